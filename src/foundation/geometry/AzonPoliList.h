// A list of identified polylines: one 69-byte entry per polyline (its vertex
// run, bounding box and the owner's own fields), the vertices as points of
// three doubles in the runs of an indexed file.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/geometry/VectorGeom.h"

#pragma pack(push, 1)
struct TAzonPoliRec {
  int32_t FirstVertex;  // the store's run head
  int32_t VertexCount;
  double Min[3];  // bounding box
  double Max[3];
  int32_t ItemNumber;  // owner's fields from here on
  uint8_t CurveMark;   // 1: built from arcs, or a hole
  uint8_t Kind;
  uint8_t Reserved[7];
};
#pragma pack(pop)
static_assert(sizeof(TAzonPoliRec) == 69);
static_assert(offsetof(TAzonPoliRec, Min) == 8);
static_assert(offsetof(TAzonPoliRec, Max) == 32);
static_assert(offsetof(TAzonPoliRec, Kind) == 61);

class TAzonPoliListObj : public TLongIndexFile {
 public:
  void Create() { CreatePaged(int32_t(sizeof(TAzonPoliRec)), 64, int32_t(sizeof(TVector3)), 256); }
  // Appends an entry without vertices; its index.
  int64_t AddPolyline(int32_t itemNumber, uint8_t curveMark, uint8_t kind);
  void AddVertex(int64_t polyline, const TVector3& p) { AddSubItem(polyline, &p); }
  using TLongIndexFile::GetEntry;
  bool GetEntry(int64_t i, TAzonPoliRec& entry) const;
  int64_t GetPolygon(int64_t i, std::vector<TVector3>& points) const;
  // Recomputes the box of polyline p, or of every polyline for 0.
  void UpdateBounds(int64_t p);
};
