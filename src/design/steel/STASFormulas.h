// The STAS 10108 steel member check as plain formulas over plain values:
// the section data the check derives, the three buckling curves, the
// flexural-torsional factor and the critical moment, the resistances of one
// section point and case, and the five utilisation ratios. The member class
// gathers the values from the member data and writes the results and the
// report; everything here is pure and testable alone. Units: kN, m, kN/m².
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The section kinds by shape letter: 'd' I, 'g' circular hollow, 'h' solid
// circular, 'i' solid rectangle, 'o' rectangular hollow, any other general.
enum class TStasShape : uint8_t { ISection, CircularHollow, SolidCircular, SolidRectangle, RectangularHollow, General };
// The fabrication of the section record: 1 rolled, 2 cold-formed, 3 welded.
// A missing code (0) counts as welded: its curves are never the more
// favourable ones of a rolled section.
enum class TStasFabrication : uint8_t { Rolled, ColdFormed, Welded };

TStasShape StasShapeOfLetter(uint8_t letter);
TStasFabrication StasFabricationOfCode(uint8_t code);

// The section values of the check.
struct TStasSection {
  TStasShape Shape = TStasShape::General;
  TStasFabrication Fabrication = TStasFabrication::Welded;
  double A = 0, Avy = 0, Avz = 0, It = 0, Iy = 0, Iz = 0, Iw = 0;
  double h = 0, b = 0, tw = 0, tf = 0;
  double Wely = 0, Welz = 0;  // Iy/(h/2), Iz/(b/2)
};

// The section data from the record's values: the shear areas by kind (a
// general shape's record values, each 0 becoming 0.8 A) and the elastic
// moduli.
TStasSection MakeStasSection(uint8_t shapeLetter, uint8_t fabricationCode, double A, double recordAvy,
                             double recordAvz, double It, double Iy, double Iz, double Iw, double h, double b,
                             double tw, double tf);

// Whether the web checks (equivalent stress, largest web shear stress) apply.
bool StasHasWebs(const TStasSection& s);

struct TStasMaterial {
  double E = 0, nu = 0;
  double R = 0;   // design strength
  double f2 = 0;  // strength of the limit slenderness
  double Rf = 0;  // shear strength, 0.6 R
};
TStasMaterial MakeStasMaterial(double E, double nu, double R, double f2);

// The member's parameters: buckling length factors and the height of the
// load above the shear centre.
struct TStasParams {
  double ky = 1, kz = 1, kw = 1, za = 0;
};

// The buckling curves 0 to 4. Only curves 1 to 3 have coefficients of their
// own; curve 0 (cold-formed hollow sections) and curve 4 (plates over
// 40 mm) take curve 3's, which give the lowest factor over the slenderness
// range of members, and say so (Borrowed).
struct TStasCurve {
  int32_t Curve = 3;
  double a1 = 0, a2 = 0;
  bool Borrowed = false;
};
TStasCurve StasCurve(int32_t curve);

enum class TStasAxis : uint8_t { Y, Z };
int32_t StasCurveOf(const TStasSection& s, TStasAxis axis);

// The buckling factor at the relative slenderness x = lambda / lambda_E.
double StasBucklingFactor(int32_t curve, double x);

// The end moment ratio of a moment diagram: M1 the end moment of larger
// magnitude (the first on equal magnitudes), psi = M2/M1 when |M1| reaches
// the threshold, else 1.
double StasEndMomentRatio(double first, double last, double threshold);
// The largest deviation of the moments from the straight line between the
// first and the last value, the points at positions x (x[n-1] = length),
// moment i at m[i·stride].
double StasMomentDeviation(const double* x, const double* m, size_t n, size_t stride = 1);
// The moment factor of a linear moment diagram, sqrt(0.3 (1 + psi²) + 0.4 psi).
double StasMomentFactor(double psi);

// The flexural-torsional values of the member: D, A1 = 5 (kz/pi)² za and
// the factor mu (at least 1).
struct TStasTorsion {
  double D = 0, A1 = 0, mu = 1;
};
TStasTorsion StasTorsion(const TStasSection& s, const TStasMaterial& m, const TStasParams& p, double L);

// The design values of a point and case from its forces: N tension
// positive, the others taken by magnitude.
struct TStasDesignValues {
  double NtSd = 0, NcSd = 0, QySd = 0, QzSd = 0, MySd = 0, MzSd = 0, MeffySd = 0;
};
TStasDesignValues StasDesignValues(const TStasSection& s, double N, double Vy, double Vz, double My, double Mz);

// A value that would make the check divide by zero: the member gets an
// error instead of results.
enum class TStasFault : uint8_t {
  None,
  Area,            // A not positive
  ShearArea,       // a shear area not positive
  Material,        // E, R or f2 not positive
  Length,          // ky L or kz L not positive
  Torsion,         // D not positive: no torsional or warping stiffness
  CriticalMoment,  // Mcr not positive
};

// What step 5 and step 7 of the resistances read of the case: the moment
// factors and whether the case holds results of linear analysis.
struct TStasCaseValues {
  double cy = 1, cz = 1;
  bool Linear = true;
};

struct TStasResistances {
  TStasFault Fault = TStasFault::None;
  double NH = 0;
  TStasTorsion Torsion;
  double lambdaE = 0, lambdaY = 0, lambdaZ = 0, lambdaMax = 0;
  TStasCurve CurveY, CurveZ;
  double phiY = 0, phiZ = 0, phi = 0;
  double NbyH = 0, NbzH = 0, NbH = 0;
  double QyH = 0, QzH = 0, MyH = 0, MzH = 0;
  double NEy = 0, NEz = 0;
  double cy = 1, cz = 1;
  double Mcr = 0, sigmaCr = 0, lambdaG = 0, phiG = 0, MbyH = 0;
  double MyStab = 0, MzStab = 0;  // My', Mz'
  double sy = 0;                  // 1.2 QySd / QyH
  double sz = 0;                  // 1.2 QzSd / QzH
  double tauMax = 0;              // the web's largest shear stress (I and box)
  double sigmaRed = 0;            // the web's equivalent stress (I and box)
};

// The resistances no force changes, once per member: stops at the first
// fault.
TStasResistances StasMemberResistances(const TStasSection& s, const TStasMaterial& m, const TStasParams& p,
                                       double L);
// Completes the member's resistances (without a fault) for one point and
// case: the moment resistances of the stability check and the shear and web
// values.
void StasPointResistances(const TStasSection& s, const TStasDesignValues& d, const TStasCaseValues& c,
                          TStasResistances& r);
// Both steps at once.
TStasResistances StasResistances(const TStasSection& s, const TStasMaterial& m, const TStasParams& p, double L,
                                 const TStasDesignValues& d, const TStasCaseValues& c);

// The five utilisation ratios: strength, stability, shear along y and z,
// equivalent stress.
using TStasRatios = std::array<double, 5>;
TStasRatios StasRatios(const TStasSection& s, const TStasMaterial& m, const TStasDesignValues& d,
                       const TStasResistances& r);

// The twelve result pairs (value, limit) of a point and case.
constexpr int32_t kStasColumnCount = 12;
using TStasColumns = std::array<std::array<double, 2>, kStasColumnCount>;
TStasColumns StasColumns(const TStasSection& s, const TStasResistances& r, const TStasRatios& ratios);
