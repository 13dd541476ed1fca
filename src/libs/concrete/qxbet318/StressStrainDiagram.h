// A stress-strain diagram of a concrete-library material: points from the
// most compressive strain to the most tensile, each with the curve piece that
// starts there. The clause libraries build them; the section mechanics read
// them. The point is a byte-packed record of the interface; the diagram holds
// a pointer and so has the native layout.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 1)
struct SeDiagramPunt {
  char label[26];   // at most 24 characters and a terminating zero
  int32_t code;     // point code (concrete::kPoint...)
  int32_t level;    // report level 0, 5 or 999
  double strain;
  double nextStrain;  // strain of the next point; the last point's own
  double c2;
  double c1;        // slope
  double c0;        // stress = c2·ε² + c1·ε + c0
  int16_t pieceType;  // concrete::kPieceSloped or kPieceConstant
};
#pragma pack(pop)

struct SeDiagram {
  char name[80];  // at most 79 characters and a terminating zero
  int32_t one;    // always 1
  int32_t count;
  SeDiagramPunt* points;
};

}  // extern "C"

namespace concrete {

constexpr size_t kSeDiagramPuntSize = 76;
constexpr size_t kSeDiagramSize = 96;
static_assert(sizeof(SeDiagramPunt) == kSeDiagramPuntSize);
static_assert(offsetof(SeDiagramPunt, code) == 26);
static_assert(offsetof(SeDiagramPunt, strain) == 34);
static_assert(offsetof(SeDiagramPunt, c1) == 58);
static_assert(offsetof(SeDiagramPunt, pieceType) == 74);
static_assert(sizeof(SeDiagram) == kSeDiagramSize);
static_assert(offsetof(SeDiagram, count) == 84);
static_assert(offsetof(SeDiagram, points) == 88);

// Point codes of the diagrams.
constexpr int32_t kPointOrigin = 0;
constexpr int32_t kPointConcreteTension = 1000;
constexpr int32_t kPointConcretePlastic = 1002;
constexpr int32_t kPointConcreteUltimate = 1004;
constexpr int32_t kPointSteelCompressionRupture = 1005;
constexpr int32_t kPointSteelCompressionYield = 1006;
constexpr int32_t kPointSteelTensionYield = 1007;
constexpr int32_t kPointSteelTensionRupture = 1008;

constexpr int16_t kPieceSloped = 1;
constexpr int16_t kPieceConstant = 2;

}  // namespace concrete
