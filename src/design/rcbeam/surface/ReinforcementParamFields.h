// The fields of the surface reinforcement parameter record as the two
// parameter dialogs write them: the general layout (every code but the
// Dutch one) with its code-dependent tail, the merged-value states of a
// many-element edit, and the rules of the Dutch layout that need no window
// (the rounded minimum covers, the clash test of the four bar layers).
#pragma once

#include <cstdint>

#include "model/properties/DBVasParObj.h"

// Design code ids of the model's design-code object.
namespace rccode {
constexpr uint8_t kHungarian = 0, kRomanian = 1, kEurocode = 2, kDutch = 4, kEurocodeVariant = 8;
}

// Offsets of the general layout.
namespace rcparam {
constexpr int32_t kThickness = 1, kEccPos = 13, kEccNeg = 17;
constexpr int32_t kCoverXTop = 21, kCoverXBottom = 25, kCoverYTop = 29, kCoverYBottom = 33;
// Hungarian: the crack parameter "compute psi"; Eurocode: beta and beta2.
constexpr int32_t kCrackAutoPsi = 37, kCrackBeta = 37, kCrackBeta2 = 41;
// Romanian: working-condition factors of the concrete and the limit of the
// relative compression-zone depth.
constexpr int32_t kRomanMbc = 37, kRomanMbt = 41, kRomanXi0 = 45;
// The dialogs write bytes 0..48; the rest belongs to the crack parameters.
constexpr int32_t kDialogBytes = 49;
// A merged value: the selected elements differ / none has a value.
constexpr double kMixed = -1.0, kNone = -2.0;
constexpr int32_t kMixedIndex = -1, kNoneIndex = -2;
}  // namespace rcparam

// Offsets of the Dutch layout beyond those of DBVasParObj.h.
namespace dutch {
constexpr int32_t kAggregate = 13, kEnvTop = 17, kEnvBottom = 18, kSurfTop = 19, kSurfBottom = 20;
constexpr int32_t kReduceTop = 21, kReduceBottom = 22, kCrackTop = 55, kCrackBottom = 56;
// Indices into the field states (TParamFieldStates) of the Dutch layout.
enum TDutchMask : int32_t {
  dmAssigned = 0, dmThickness = 1, dmConcrete = 2, dmSteel = 3, dmAggregate = 5, dmEnvTop = 6, dmEnvBottom = 7,
  dmSurfTop = 8, dmSurfBottom = 9, dmReduceTop = 10, dmReduceBottom = 11, dmDiamXTop = 12, dmDiamYTop = 13,
  dmDiamXBottom = 14, dmDiamYBottom = 15, dmCrackTop = 16, dmCrackBottom = 17, dmPrimaryTop = 18,
  dmPrimaryBottom = 19, dmCoverTop = 20, dmCoverBottom = 21
};
}  // namespace dutch

// Writes the code-dependent bytes 37..72 of a record read from the general
// dialog (the Romanian factors are the dialog's own and are left alone):
// Hungarian: the byte at 37 is 1; Eurocode and its variant: beta 1.7 and
// beta2 0.5; every code: bytes 49..72 zero.
void WriteReinforcementParamTail(TReinforcementParamRec& r, uint8_t codeId);

// A minimum cover raised to whole tenths of a millimetre above it (m in
// metres): trunc(m * 10000 + 1) / 10000; a minimum of 0 becomes 0.1 mm.
double RoundedMinimumCover(double m);

// The minimum covers of the two faces from the four values of the plate
// design library (bottom first, bottom second, top first, top second).
struct TFaceMinimumCovers {
  double Top = 0, Bottom = 0;
};
TFaceMinimumCovers FaceMinimumCovers(const float minCovers[4]);

// The first pair of bar layers of a Dutch record that overlap (1..6, in the
// order x top/y top, x bottom/y bottom, x top/x bottom, y top/y bottom,
// x top/y bottom, y top/x bottom), or 0 when none does. The distances and
// half sums are compared in whole units of 0.1 mm. h is the thickness the
// record is designed with.
struct TLayerClash {
  int32_t Pair = 0;
  double DistanceA = 0, DistanceB = 0;  // the two distances compared
  double DiameterA = 0, DiameterB = 0;
};
TLayerClash FindLayerClash(const TReinforcementParamRec& r, double h);
