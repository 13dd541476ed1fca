// Eurocode 2 concrete and reinforcing steel: the material values of the
// strength classes (recommended partial factors), the records the basics
// library wraps as materials of kind 11 and 12, and their stress-strain
// diagrams: parabola-rectangle and linear-elastic concrete, bilinear steel
// with a horizontal top branch up to the design strain limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/StressStrainDiagram.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

extern "C" {

// Byte-packed records of the interface: the basics library reads the grade,
// the moduli and the diagrams of the concrete, the design strength, the
// modulus and the diagrams of the steel at fixed offsets.
#pragma pack(push, 1)
struct Ec2BetonGegevens {
  double grade;      // fck, the class's characteristic cylinder strength
  char name[22];     // "C30/37"
  double fck;
  double fcd;        // αcc·fck/γc
  double fctm;
  double fctk005;
  double fcm;
  double Ecm;
  double epsC2;      // strain at the top of the parabola (positive ratio)
  double epsCu2;     // ultimate compressive strain (positive ratio)
  double exponent;   // n of the parabola
  double gammaC;
  double alphaCC;
  double creep;      // φ given at creation
  // Modulus belonging to diagram kind i: strength, short-term, long-term,
  // cracking, ultimate limit state, serviceability.
  double moduli[concrete::kConcreteDiagramKinds];
  int32_t mode;      // 1: representative values (γc = 1)
  int32_t reserved;
  SeDiagram* diagrams[concrete::kConcreteDiagramKinds];
};

struct Ec2BetonStaalGegevens {
  double grade;      // fyk
  char name[22];     // "B500"
  double fyk;
  double fyd;        // fyk/γs
  double gammaS;
  double epsYd;      // fyd/Es
  double epsUd;      // 0.9·εuk
  double epsUk;
  double reserved1;
  double Es;
  int32_t mode;
  int32_t reserved2;
  SeDiagram* diagrams[concrete::kSteelDiagramKinds];  // design, service
};
#pragma pack(pop)

}  // extern "C"

namespace ec2 {

static_assert(offsetof(Ec2BetonGegevens, grade) == 0);
static_assert(offsetof(Ec2BetonGegevens, moduli) == 126);
static_assert(offsetof(Ec2BetonGegevens, diagrams) == 182);
static_assert(offsetof(Ec2BetonStaalGegevens, fyd) == 38);
static_assert(offsetof(Ec2BetonStaalGegevens, Es) == 86);
static_assert(offsetof(Ec2BetonStaalGegevens, diagrams) == 102);

inline constexpr double kGammaC = 1.5;
inline constexpr double kGammaS = 1.15;
inline constexpr double kAlphaCC = 1.0;
inline constexpr double kSteelModulus = 200000.0;
inline constexpr double kDefaultEpsUk = 0.05;  // ductility class B
inline constexpr double kLowestFck = 12.0;     // C12/15
inline constexpr double kHighestFck = 90.0;    // C90/105
inline constexpr double kLowestFyk = 400.0;
inline constexpr double kHighestFyk = 600.0;

// Values of a strength class that follow from fck alone.
struct ConcreteClass {
  double fck, fcm, fctm, fctk005, Ecm;
  double epsC2, epsCu2, exponent;  // parabola-rectangle
  double lambda, eta;              // rectangular stress block
};

// False for fck outside C12/15 to C90/105 or not a number.
bool ConcreteClassOf(double fck, ConcreteClass* out);
bool UsableSteelStrength(double fyk);

// Design values with the recommended factors (γc 1.5, αcc 1.0, γs 1.15).
inline double DesignConcreteStrength(double fck) { return kAlphaCC * fck / kGammaC; }
inline double DesignSteelStrength(double fyk) { return fyk / kGammaS; }

// Stress of the parabola-rectangle diagram (compression negative) at a
// strain, for a peak strength f.
double ParabolaRectangleStress(const ConcreteClass& c, double f, double eps);

void FreeEc2Diagram(SeDiagram* diagram);

}  // namespace ec2

// Creates the concrete of class fck (grade), mode 1 for representative
// values (γc 1.0), other modes design values; moduli of the ultimate and
// the serviceability limit state (0: the code's), creep coefficient φ ≥ 0.
// 1 with *out set, or 0 with *out null.
EC2_EXPORT int32_t EC2_Create_Beton(BetonDllTable* table, double grade, int32_t mode, double modulusUls,
                                    double modulusSls, double creep, void** out);
// Creates the reinforcing steel of strength fyk (400 to 600), mode as for
// concrete, εuk the characteristic strain at maximum force (0: class B's
// 0.05; at least class A's 0.025). 1 with *out set, or 0 with *out null.
EC2_EXPORT int32_t EC2_Create_BetonStaal(BetonDllTable* table, double fyk, int32_t mode, double epsUk, void** out);
// Free the data and its diagrams and set *data to null; null is accepted.
EC2_EXPORT void EC2_Delete_Beton(BetonDllTable* table, void** data);
EC2_EXPORT void EC2_Delete_BetonStaal(BetonDllTable* table, void** data);
// Modulus Ecm of the class fck into *modulus; 1, or 0 with 0.0.
EC2_EXPORT int32_t EC2_3_1_2_5_2_h3(BetonDllTable* table, double fck, double* modulus);
// Release number of the library.
EC2_EXPORT void Rel_Info_QXEC2(float* release);

// The basics library calls these through the function table by the types it
// declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&EC2_3_1_2_5_2_h3), beton::wrap::Ec2Value>);
static_assert(std::is_same_v<decltype(&EC2_Create_Beton), concrete::clause::Ec2CreateBetonFn>);
static_assert(std::is_same_v<decltype(&EC2_Create_BetonStaal), concrete::clause::Ec2CreateSteelFn>);
static_assert(std::is_same_v<decltype(&EC2_Delete_Beton), concrete::clause::DeleteDataFn<void>>);
static_assert(std::is_same_v<decltype(&EC2_Delete_BetonStaal), concrete::clause::DeleteDataFn<void>>);
