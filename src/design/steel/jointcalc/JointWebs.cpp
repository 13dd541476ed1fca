// The web and flange components of a joint: the beam flange and web in
// compression, the column web in transverse compression and tension with
// its shear interaction, the beam web in tension, and the column's largest
// longitudinal stress at the joint. Units N, mm; member-end forces in kN
// and kNm as read.
//
// A step whose arithmetic fails (a web without thickness, a column without
// area) stores its error number and leaves its result as it was.
#include <cmath>
#include <cstdint>

#include "design/steel/jointcalc/JointCalc.h"

namespace joint_webs {

constexpr double kSqrt2 = 1.4142135623730950488;
constexpr double kTwoSqrt2 = 2.8284271247461900975;
constexpr double kDegreesPerRadian = 57.29577951;
constexpr double kE = 210000;

}  // namespace joint_webs


double TJointCalc::BeamAxialAlong() const {
  const double a = BeamAngle / joint_webs::kDegreesPerRadian;
  return std::cos(a) * EndForce[1].N - std::sin(a) * EndForce[1].V;
}

double TJointCalc::BeamShearAcross() const {
  const double a = BeamAngle / joint_webs::kDegreesPerRadian;
  return std::cos(a) * EndForce[1].V + std::sin(a) * EndForce[1].N;
}

void TJointCalc::BeamFlangeCompressionResistance(double& result) {
  if (SectionKind == 2) AxialShare1 = 0.5;
  const double z = JointLeverArm[Slot()] != 0 ? JointLeverArm[Slot()] : h1 - (tfTop1 + tfBot1) / 2;
  ReducedMoment = MomentRes1[NextSlot()];
  const double r = ReducedMoment / z - EndForce[1].N * 1000 * AxialShare1;
  // A lever arm of zero leaves the flange without a force to carry.
  if (!std::isfinite(r)) {
    ErrorCode = jrFailed;
    return;
  }
  result = r;
}

void TJointCalc::ShearInteractionOmega(double& result, double b, double t) {
  const double x = b * t / AvColumn;
  const double omega1 = 1 / std::sqrt(1 + 1.3 * x * x);
  const double omega2 = 1 / std::sqrt(1 + 5.2 * x * x);
  if (Beta >= 0 && Beta <= 0.5) result = 1;
  else if (Beta > 0.5 && Beta < 1) result = omega1 + 2 * (1 - Beta) * (1 - omega1);
  else if (Beta == 1) result = omega1;
  else if (Beta > 1 && Beta < 2) result = omega1 + (Beta - 1) * (omega2 - omega1);
  else if (Beta >= 2) result = omega2;
}

void TJointCalc::ShearInteractionOmegaReport(double& result, double b, double t) {
  ShearInteractionOmega(result, b, t);
}

void TJointCalc::ColumnWebCompressionResistance(double& width, double& result, double t) {
  const bool rolled = SectionKind == 2;
  if (rolled) {
    fyWeb2 = fyFlange2;
    tfBot1 = tfTop1;
    AxialShare1 = 0.5;
  }
  const double s = rolled ? aw2 : joint_webs::kSqrt2 * aw2;
  const double beff = joint_webs::kTwoSqrt2 * awWeb + tfBot1 + 2 * tp + 5 * (tfTop2 + s);
  const double dwc = h2 - tfTop2 - tfBot2 - (rolled ? 2 * aw2 : joint_webs::kTwoSqrt2 * aw2);
  const double lambda = 0.932 * std::sqrt(beff * dwc * fyWeb2 / joint_webs::kE / (t * t));
  const double rho = PlateReduction(lambda);
  double omega = 1;
  ShearInteractionOmega(omega, beff, t);
  const double r = omega * rho * fyWeb2 * t * beff / GammaM0 - BeamAxialAlong() * 1000 * AxialShare1;
  // A web without thickness or without depth between its flanges has no
  // slenderness, so no resistance can be formed.
  if (!(t > 0) || !(dwc >= 0) || !std::isfinite(r) || !std::isfinite(beff)) {
    ErrorCode = jeColumnWebCompression;
    return;
  }
  width = beff;
  result = r;
}

namespace joint_webs {

double ColumnWebTension(TJointCalc& c, double t, double b, bool report, bool& ok) {
  if (c.SectionKind == 2) c.fyWeb2 = c.fyFlange2;
  double omega = 1;
  if (report) c.ShearInteractionOmegaReport(omega, t, b);
  else c.ShearInteractionOmega(omega, t, b);
  const double r =
      omega * c.fyWeb2 * b * t / c.GammaM0 + (1 - c.AxialShare1) * c.BeamAxialAlong() * 1000 * c.RowAxialFactor;
  ok = std::isfinite(r);
  return r;
}

double BeamWebTension(TJointCalc& c, double b, double t, bool& ok) {
  if (c.SectionKind == 2) c.fyWeb1 = c.fyFlange1;
  const double r =
      c.fyWeb1 * b * t / c.GammaM0 + (1 - c.AxialShare1) * c.BeamAxialAlong() * 1000 * c.RowAxialFactor;
  ok = std::isfinite(r);
  return r;
}

}  // namespace joint_webs

void TJointCalc::ColumnWebTensionResistance(double t, double b, double& result) {
  bool ok = false;
  const double r = joint_webs::ColumnWebTension(*this, t, b, false, ok);
  if (!ok) {
    ErrorCode = jeColumnWebTension;
    return;
  }
  result = r;
}

void TJointCalc::ColumnWebTensionResistanceReport(double t, double b, double& result) {
  bool ok = false;
  const double r = joint_webs::ColumnWebTension(*this, t, b, true, ok);
  if (!ok) {
    ErrorCode = jeColumnWebTensionReport;
    return;
  }
  result = r;
}

void TJointCalc::BeamWebTensionResistance(double b, double t, double& result) {
  bool ok = false;
  const double r = joint_webs::BeamWebTension(*this, b, t, ok);
  if (!ok) {
    ErrorCode = jeBeamWebTension;
    return;
  }
  result = r;
}

void TJointCalc::BeamWebTensionResistanceReport(double b, double t, double& result) {
  bool ok = false;
  const double r = joint_webs::BeamWebTension(*this, b, t, ok);
  if (!ok) {
    ErrorCode = jeBeamWebTensionReport;
    return;
  }
  result = r;
}

void TJointCalc::ColumnStress(double& result) {
  if (JointLayout == "c") return;
  const double s1 = MomentSum[Slot()] / SecondMoment2 * Centroid2;
  const double t1 = BeamShearAcross() * 1000 / Area2;
  double stress = std::sqrt(std::fabs(s1 * s1 + t1 * t1));
  for (const int32_t end : {2, 4}) {
    const TJointEndForces& f = EndForce[end];
    const double c = f.M >= 0 ? Centroid2 : h2 - Centroid2;
    const double sk = f.M * 1e6 / SecondMoment2 * c;
    const double nk = f.N * 1000 / Area2;
    const double candidate = std::sqrt(std::fabs(sk * sk + nk * nk));
    if (candidate > stress) stress = candidate;
  }
  // A column without area or second moment has no stress to report.
  if (!(Area2 > 0) || !(SecondMoment2 > 0) || !std::isfinite(stress)) {
    ErrorCode = jeColumnStress;
    return;
  }
  result = stress;
}
