// The records that the plate design library shares with its caller: the
// input of one strip point with its two reinforcement faces, and the
// result. Byte-packed little-endian formats without pointers, so their
// layout is the same on every ABI; the caller's side declares its own copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rcplate {

constexpr int32_t kRdPlateMaxLayers = 5;
constexpr int32_t kRdPlateMaxPoints = 15;
constexpr int32_t kRdPlateSteelNameSize = 20;
constexpr int32_t kRdPlateMaxBars = 20;

}  // namespace rcplate

extern "C" {

#pragma pack(push, 1)
// A bar layer the caller gives: kind 1 counts as design bars (bar type 2).
struct RDPlateLayer {
  int32_t kind;
  double diameter;
  double spacing;
  double distance;  // from the face to the bar surface
};

struct RDPlateFace {
  double nominalCover;  // checked against the minimum; the cover of crack control
  double designCover;   // from the face to the surface of the design bars
  int16_t coverClass[3];  // handed unchanged to the minimum-cover rule
  int16_t crackControl;   // 0 off, 1 on
  double designDiameter;
  int32_t layerCount;     // 0 to 5
  RDPlateLayer layers[rcplate::kRdPlateMaxLayers];
};

struct RDPlateInput {
  double h;      // plate thickness
  double b;      // strip width
  double grade;  // concrete grade number (25 for B 25)
  double creep;  // creep factor of the concrete record
  char steel[rcplate::kRdPlateSteelNameSize];  // zero-terminated, any letter case
  double M1, N1;  // strength design
  double M2, N2;  // crack control
  double aggregate;  // largest grain size
  RDPlateFace faces[2];  // upper (y = 0), lower (y = -h)
};

struct RDPlateDiagram {
  int32_t count;
  double points[rcplate::kRdPlateMaxPoints][2];  // moment, curvature
};

// Moments are N·mm per strip. The crack-check moments are the admissible
// moments of the crack control rules for the given bars, one per direction.
struct RDPlateResult {
  double minCoverUpper;
  double areaUpper;
  double spacingUpper;
  double capacityPositive;
  double crackMomentPositive;
  double minCoverLower;
  double areaLower;
  double spacingLower;
  double capacityNegative;
  double crackMomentNegative;
  RDPlateDiagram diagrams[2];
  int16_t status;
  uint8_t unused[2];
};
#pragma pack(pop)

}  // extern "C"

namespace rcplate {

static_assert(sizeof(RDPlateLayer) == 28);
static_assert(sizeof(RDPlateFace) == 176);
static_assert(offsetof(RDPlateFace, coverClass) == 16 && offsetof(RDPlateFace, crackControl) == 22);
static_assert(offsetof(RDPlateFace, designDiameter) == 24 && offsetof(RDPlateFace, layers) == 36);
static_assert(sizeof(RDPlateInput) == 444);
static_assert(offsetof(RDPlateInput, steel) == 32 && offsetof(RDPlateInput, M1) == 52);
static_assert(offsetof(RDPlateInput, N2) == 76 && offsetof(RDPlateInput, aggregate) == 84);
static_assert(offsetof(RDPlateInput, faces) == 92);
static_assert(sizeof(RDPlateDiagram) == 244);
static_assert(sizeof(RDPlateResult) == 572);
static_assert(offsetof(RDPlateResult, capacityPositive) == 24 && offsetof(RDPlateResult, crackMomentPositive) == 32);
static_assert(offsetof(RDPlateResult, capacityNegative) == 64 && offsetof(RDPlateResult, crackMomentNegative) == 72);
static_assert(offsetof(RDPlateResult, diagrams) == 80 && offsetof(RDPlateResult, status) == 568);

// Modes of a call.
constexpr int16_t kModeCovers = -1;
constexpr int16_t kModeDesign = 0;
constexpr int16_t kModeCheck = 1;
constexpr int16_t kModeDiagrams = 2;

// Result codes.
constexpr int32_t kDone = 0;
constexpr int32_t kNoConcrete = -1;
constexpr int32_t kUnknownSteel = -2;
constexpr int32_t kNoSteel = -3;
constexpr int32_t kNoOutline = -4;
constexpr int32_t kNoQuantities = -5;
constexpr int32_t kNoArea = -6;
constexpr int32_t kDesignFailed = -7;
constexpr int32_t kNoCrackType = -8;
constexpr int32_t kNoCrackWidth = -9;
constexpr int32_t kBadInput = -10;
constexpr int32_t kCheckWithoutBars = -19;
constexpr int32_t kCheckNoQuantities = -20;
constexpr int32_t kCheckNoCapacity = -21;
constexpr int32_t kCheckNoCrackType = -22;
constexpr int32_t kCheckNoCrackWidth = -23;
constexpr int32_t kDiagramsWithoutBars = -29;
constexpr int32_t kDiagramTooLong = -30;

// Status words of the library itself.
constexpr int16_t kStatusUnknownSteel = 101;
constexpr int16_t kStatusUpperCover = 2001;
constexpr int16_t kStatusLowerCover = 2002;
constexpr int32_t kStatusMinimumGoverns = 1007;

}  // namespace rcplate
