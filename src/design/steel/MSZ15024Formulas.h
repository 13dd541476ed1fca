// The Hungarian steel member check's own formulas over plain values: the
// section data it derives, the design values of a point and case, the
// buckling, lateral buckling and plate buckling factors, the resistances,
// the eight ratios and the sixteen result columns. Units are kN, m and
// kN/m². Nothing here reads the model or writes a report: the member check
// gathers the values and writes the lines.
#pragma once

#include <cstdint>
#include <span>

namespace msz15024 {

// The shape of a cross-section as the check tells them apart by the
// record's shape letter.
enum class TShape : uint8_t { I, CircularHollow, SolidCircular, SolidRectangle, RectangularHollow, General };
// The record's fabrication code: 1 rolled, 2 cold-formed, 3 welded.
enum class TFabrication : uint8_t { None, Rolled, ColdFormed, Welded };

// What the check reads of the section record, in m, m², m⁴ and m⁶.
struct TSectionInput {
  char Letter = 0;
  int32_t Fabrication = 0;
  double A = 0, Ay = 0, Az = 0, It = 0, Iy = 0, Iz = 0, Iw = 0;
  double h = 0, b = 0, tw = 0, tf = 0;
};

struct TSection {
  TShape Shape = TShape::General;
  TFabrication Fabrication = TFabrication::None;
  double A = 0, Avy = 0, Avz = 0, It = 0, Iy = 0, Iz = 0, Iw = 0;
  double h = 0, b = 0, tw = 0, tf = 0;
  double r = 0;  // root radius of a rolled I-section
  double Wely = 0, Welz = 0, Wply = 0, Wplz = 0;
  // I-sections and rectangular hollow sections carry the web and flange
  // checks; their web count is 1 and 2.
  bool HasWebChecks() const { return Shape == TShape::I || Shape == TShape::RectangularHollow; }
  int32_t WebCount() const { return Shape == TShape::RectangularHollow ? 2 : 1; }
};

TShape ShapeOfLetter(char letter);
TSection MakeSection(const TSectionInput& in);

// E and ν, the design strength σH, the strength f2 of the limit slenderness
// and τH = σH/√3.
struct TMaterial {
  double E = 0, nu = 0, sigmaH = 0, f2 = 0, tauH = 0;
};
TMaterial MakeMaterial(double E, double nu, double sigmaH, double f2);

// The member's parameters: buckling length factors, the warping length
// factor, the height of the load above the shear centre and the stiffener
// spacing (the member length when none is given).
struct TParams {
  double ky = 1, kz = 1, kw = 1, za = 0, a = 0;
};

// The design values of a point and case.
struct TDesignValues {
  double NtSd = 0, NcSd = 0, QySd = 0, QzSd = 0, MySd = 0, MzSd = 0, MeffySd = 0;
};
// From the force group (N tension positive, Vy, Vz, T, My, Mz) and the
// case's amplification value (positive: linear results, whose moments take
// the member's own critical forces into account).
TDesignValues MakeDesignValues(const double force[6], double amplification, const TSection& s, const TMaterial& m,
                               const TParams& p, double L);

// The buckling factor: β = (1 + α(λ − 0.2) + λ²)/(2λ²), φ = β − √(β² − 1/λ²)
// at most 1, and 1 when λ ≤ 0.2.
double Beta(double lambda, double alpha);
double Phi(double lambda, double beta);
double BucklingFactor(double lambda, double alpha);
// The plate buckling factor of curve 0 or 1.
double PlateFactor(int32_t curve, double x);
// The buckling coefficient of a web in bending for a panel ratio α.
double BendingBucklingFactor(double alpha);
// The lateral buckling factor from λK and λE.
double LateralBucklingFactor(double lambdaK, double lambdaE);

// The imperfection factor of the section (the same about both axes);
// compressedWithBending from CompressedWithBending over the case's points.
double Imperfection(const TSection& s, bool compressedWithBending);
// The smallest N and the largest |My| and |Mz| of a case over the points.
bool CompressedWithBending(double minN, double maxMy, double maxMz, const TSection& s, const TMaterial& m);

// The moduli W' of bending about y and z for the design strength.
double MomentModulus(double Wel, double Wpl, double sigmaH);
// The factor of a moment resistance under a shear Q of resistance QH in a
// section that is not rolled: 1.1 − 0.3 Q/QH from Q ≥ QH/3 on, else 1.
double ShearMomentFactor(double Q, double QH);

// The ratio of the end moments: the smaller over the larger by magnitude,
// 1 when the larger is below the threshold.
double EndMomentRatio(double first, double last, double threshold);
// The largest distance of the moments from the straight line between the
// first and the last one, over the points' positions.
double MomentDeviation(std::span<const double> positions, std::span<const double> moments);
// The equivalent moment factor: max(0.4, 0.6 + 0.4ψ) when the diagram is a
// straight line (deviation at most 0.0001 MyH), else 1.
double EquivalentMomentFactor(double deviation, double firstMoment, double lastMoment, double MyH);

// The web and flange values of an I-section or a box.
struct TWebValues {
  double sigmaRed = 0;   // equivalent stress at the web's edge
  bool compressed = false;
  double s1 = 0, s2 = 0;  // web edge stresses, compression positive
  double wa = 0, wb = 0;  // web buckling values
  double k0 = 0, kb = 0, ktau = 0, kred = 0;  // the web's buckling coefficients
  double f = 0;           // flange buckling slenderness
};
TWebValues WebValues(const TSection& s, const TMaterial& m, const TDesignValues& d, double a);

// The resistances of a point and case and what the report shows of them.
struct TResistances {
  double NH = 0, NbyH = 0, NbzH = 0, NbH = 0, QyH = 0, QzH = 0, MyH = 0, MzH = 0;
  double phiY = 0, phiZ = 0, lambdaY = 0, lambdaZ = 0, lambdaE = 0, mu = 0, D = 0;
  double Mcr = 0, MbH = 0, lambdaK = 0, phiK = 0, Cm = 1;
  TWebValues web;
  double lambdaRef = 0;
};
// What depends on the member alone, the same at every point and case:
// the limit slenderness, the flexural-torsional factor μ (from D), the
// slendernesses, the lateral buckling moment and factor, and the
// reference slenderness of the flange check.
struct TMemberValues {
  double lambdaE = 0, D = 0, mu = 0, lambdaY = 0, lambdaZ = 0;
  double Mcr = 0, lambdaK = 0, phiK = 0, lambdaRef = 0;
};
TMemberValues MemberValues(const TSection& s, const TMaterial& m, const TParams& p, double L);

// What the member gives a point of a case besides its forces: the length,
// the imperfection factor of the case with its buckling factors, and the
// case's My diagram (its end values and its largest deviation from their
// straight line).
struct TMemberCase {
  double L = 0;
  double alpha = 0.49;
  double phiY = 1, phiZ = 1;
  double MyFirst = 0, MyLast = 0, MyDeviation = 0;
};
// The buckling factors of the case's imperfection factor.
void SetCaseBuckling(const TMemberValues& mv, TMemberCase& mc);

// The resistances of a point and case from the member's values and the
// case's buckling factors.
TResistances Resistances(const TSection& s, const TMaterial& m, const TParams& p, const TMemberValues& mv,
                         const TMemberCase& mc, const TDesignValues& d);
// The same for a single point and case: the member's values and the case's
// buckling factors made on the way.
TResistances Resistances(const TSection& s, const TMaterial& m, const TParams& p, const TMemberCase& mc,
                         const TDesignValues& d);

constexpr int32_t kRatioCount = 8;
constexpr int32_t kColumnCount = 16;
// The checks of a point and case, the eight ratios: 1 axial force, bending and shear, 2 compression,
// bending and buckling, 3 lateral buckling, 4 and 5 shear, 6 equivalent
// stress, 7 web buckling, 8 flange buckling (6 to 8 zero for other shapes).
void Checks(const TSection& s, const TMaterial& m, const TDesignValues& d, const TResistances& r,
            double ratios[kRatioCount]);
// The sixteen (value, limit) pairs of a point and case.
void Columns(const TDesignValues& d, const TResistances& r, const double ratios[kRatioCount],
             double pairs[2 * kColumnCount]);

}  // namespace msz15024
