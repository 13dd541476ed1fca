// The two oldest model file layouts, 2.x and 2.5, brought to the 3.0 layout
// from which the rest of the chain continues. There is no way back: 3.0 is
// the oldest version a model is saved as. A 2.x file of any minor version
// may already hold some 2.5 blocks, so every conversion runs only on the
// blocks it finds.
#pragma once

#include <cstdint>

#include "foundation/geometry/VectorGeom.h"

class TPackedFile;

namespace vsteps {
class TRecordTable;
}

void Upgrade2xTo25(TPackedFile& model, TPackedFile& result);
void Upgrade25To30(TPackedFile& model, TPackedFile& result);

namespace v2x {

// Record sizes of the 2.x and 2.5 tables the steps read.
constexpr int32_t kPointSize = 24;      // M1 nodes, M8 reference points
constexpr int32_t kReferenceSize = 73;  // M23
constexpr int32_t kLine25Size = 4;      // M5: two node numbers

// The number of the first point reference (kind 0) at the point, within the
// geometry tolerance; a new one is appended when there is none.
int64_t FindOrAddPointReference(const TVector3& point, vsteps::TRecordTable& references);
// The result records of oldId go to newId unchanged, and the number table
// gets one (record number, 1) record for each.
void SplitResultTable(TPackedFile& result, uint16_t oldId, uint16_t newId, uint16_t numbersId);
void UpgradeMaterials2x(TPackedFile& model);
void WidenResultTable8To32(TPackedFile& result, uint16_t oldId, uint16_t newId);
void WidenResultTable32To48(TPackedFile& result, uint16_t oldId, uint16_t newId);
// e1 along A->B, e3 normal to the plane of A, B and P, e2 = e3 x e1, all of
// unit length; false and all zero when one of them has no length.
bool LocalTriadFromPoints(const TVector3& a, const TVector3& b, const TVector3& p, TVector3 (&triad)[3]);

}  // namespace v2x
