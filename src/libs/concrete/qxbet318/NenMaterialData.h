// The NEN 6720 material data that the clause library creates and that the
// basics library and its callers read: concrete, reinforcing steel and
// prestressing steel. Byte-packed records of the interface; each keeps its
// fields in order with pointer-sized diagram slots, so the offsets the
// basics library reads are the named constants below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/StressStrainDiagram.h"

namespace concrete {

constexpr int kConcreteDiagramKinds = 6;
constexpr int kSteelDiagramKinds = 2;

}  // namespace concrete

extern "C" {

#pragma pack(push, 1)
struct NenBetonGegevens {
  double grade;        // B, the nominal class number
  char name[22];       // "B 25" or "B 25 - Lytag"
  double gradeAgain;   // compared by callers that reuse a record
  double fck;          // f'ck
  double fbCompr;      // f'b, design compressive strength
  double factorCompr;
  double epsPlastic;   // ε'bpl
  double epsUltimate;  // ε'bu
  double fbRep;
  double fb;
  double fbm;
  double fbmFlexural;
  double fbFlexuralDesign;  // 0 until the kind-0 diagram of factor mode 1 is built
  double factorTension;
  double creep;        // φ given at creation
  double reserved;     // 2.7
  // Modulus belonging to diagram kind i: design, short-term Eb, long-term,
  // cracking, ultimate limit state, serviceability.
  double moduli[concrete::kConcreteDiagramKinds];
  double density;      // kg/m³
  double unitWeight;   // kN/m³
  SeDiagram* diagrams[concrete::kConcreteDiagramKinds];
};

struct NenBetonStaalGegevens {
  double grade;        // fs,rep
  char name[22];
  double fsRep;
  double fs;
  double gammaS;
  double epsPlastic;   // εs,pl = fs / Es
  double epsUltimate;  // εsu
  double modulus;      // Es
  double zero;
  SeDiagram* diagrams[concrete::kSteelDiagramKinds];  // "Sterkte", "Gebruik"
};

struct NenVoorspanStaalGegevens {
  double grade;        // fpk
  char name[22];
  int32_t form;        // steel form code
  double fpRep;
  double fpd;
  double fpk;
  double fpud;
  double gammaP;
  double epsLinear;    // 0.9·fpu,d / Ep
  double epsUltimate;  // εpu
  double modulus;      // Ep
  double zero;
  double prestressOverstress;  // largest initial prestress with overstress
  double prestressMax;         // largest initial prestress
  SeDiagram* diagrams[concrete::kSteelDiagramKinds];
};
#pragma pack(pop)

}  // extern "C"

namespace concrete {

constexpr size_t kNenConcreteGradeOffset = 0;
constexpr size_t kNenConcreteModulusOffset = 142;   // + 8·i
constexpr size_t kNenConcreteDiagramOffset = 206;   // + 8·i
constexpr size_t kNenConcreteSize = 254;
constexpr size_t kNenSteelStrengthOffset = 38;
constexpr size_t kNenSteelModulusOffset = 70;
constexpr size_t kNenSteelDiagramOffset = 86;       // + 8·i
constexpr size_t kNenSteelSize = 102;
constexpr size_t kNenPrestressModulusOffset = 90;
constexpr size_t kNenPrestressDiagramOffset = 122;  // + 8·i
constexpr size_t kNenPrestressSize = 138;

static_assert(offsetof(NenBetonGegevens, grade) == kNenConcreteGradeOffset);
static_assert(offsetof(NenBetonGegevens, gradeAgain) == 30);
static_assert(offsetof(NenBetonGegevens, fbFlexuralDesign) == 110);
static_assert(offsetof(NenBetonGegevens, creep) == 126);
static_assert(offsetof(NenBetonGegevens, moduli) == kNenConcreteModulusOffset);
static_assert(offsetof(NenBetonGegevens, density) == 190);
static_assert(offsetof(NenBetonGegevens, diagrams) == kNenConcreteDiagramOffset);
static_assert(sizeof(NenBetonGegevens) == kNenConcreteSize);
static_assert(offsetof(NenBetonStaalGegevens, fs) == kNenSteelStrengthOffset);
static_assert(offsetof(NenBetonStaalGegevens, modulus) == kNenSteelModulusOffset);
static_assert(offsetof(NenBetonStaalGegevens, diagrams) == kNenSteelDiagramOffset);
static_assert(sizeof(NenBetonStaalGegevens) == kNenSteelSize);
static_assert(offsetof(NenVoorspanStaalGegevens, fpRep) == 34);
static_assert(offsetof(NenVoorspanStaalGegevens, modulus) == kNenPrestressModulusOffset);
static_assert(offsetof(NenVoorspanStaalGegevens, prestressOverstress) == 106);
static_assert(offsetof(NenVoorspanStaalGegevens, diagrams) == kNenPrestressDiagramOffset);
static_assert(sizeof(NenVoorspanStaalGegevens) == kNenPrestressSize);

// Diagram kinds of concrete.
constexpr int kDiagramStrength = 0;
constexpr int kDiagramShortTerm = 1;
constexpr int kDiagramLongTerm = 2;
constexpr int kDiagramCracking = 3;
constexpr int kDiagramUltimate = 4;
constexpr int kDiagramService = 5;

}  // namespace concrete
