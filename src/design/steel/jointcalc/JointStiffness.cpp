// Rotational stiffness of the joint: the stiffness coefficients of the
// bolt rows (column web in tension, column flange, end plate, bolts), their
// equivalent lever arm and stiffness, the panel and column web coefficients
// and the 26 points of the moment-rotation curve from two thirds of the
// moment resistance up to the full resistance.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "design/steel/jointcalc/JointCalc.h"

namespace jointstiffness {

// A component that does not deform.
constexpr double kRigid = 1E15;
// Young's modulus of steel, N/mm2.
constexpr double kE = 210000;

double Series(double k3, double k4, double k5, double kb) { return 1 / (1 / k3 + 1 / k4 + 1 / k5 + 1 / kb); }

}  // namespace jointstiffness

double TJointCalc::CurveRho(int32_t j) { return (j - 1) * 4 * 3.3333333333 * 0.001 + 0.6666666666666666; }

double TJointCalc::CurveMu(int32_t j) { return std::pow(1.5 * CurveRho(j), 2.7); }

void TJointCalc::RowStiffness() {
  using jointstiffness::kRigid;
  const size_t slot = size_t(Slot());
  const TJointSlotArray& marks = RowMark[slot];
  if (!(BoltLength > 0) || !(mColumn > 0 || OtherSideKind == 1) || !(mPlate > 0)) {
    ErrorCode = kErrStiffness;
    return;
  }
  StiffBolt[slot] = 1.6 * As / BoltLength;
  const double kb = StiffBolt[slot];
  if (SectionKind == 2) tfBot2 = tfTop2;
  const double t = ColumnWebPlateRatio >= 2 ? 1.4 * tWeb2 : tWeb2;
  const double dc = h2 - tfTop2 - tfBot2;
  if (!(dc > 0)) {
    ErrorCode = kErrStiffness;
    return;
  }
  const bool splice = OtherSideKind == 1;
  const bool corner = JointLayout == "b" && Extended() && ExtensionStiffener != 1 && marks[0] == 0 && marks[1] == 0;
  auto webTension = [&](int32_t i) { return 0.7 * ColumnRowLength(i) * t / dc; };
  auto flange = [&](int32_t i) { return 0.85 * ColumnRowLength(i) * Cube(tfTop2 + tBacking) / Cube(mColumn); };
  auto plate = [&](int32_t i) { return 0.85 * PlateRowLength(i) * Cube(tp) / Cube(mPlate); };
  const int32_t rows = std::clamp(RowCount[slot], 0, kJointMaxRows);
  if (rows < 1) {
    ErrorCode = kErrStiffness;
    return;
  }

  if (rows > 1) {
    SumKh2 = 0;
    SumKh = 0;
    for (int32_t i = 1; i <= rows; ++i) {
      const size_t r = size_t(i);
      double k3 = (marks[r - 1] != 0 || marks[r] != 0) ? kRigid : webTension(i);
      const double k5 = plate(i);
      const double k4 = splice ? k5 : flange(i);
      if (i == 1 && Extended() && JointLayout != "a" && ExtensionStiffener == 2) k3 = kRigid;
      if (JointLayout == "c") k3 = kRigid;
      double keff = jointstiffness::Series(k3, k4, k5, kb);
      if (i == 1 && corner) {
        // The extension row of a corner joint: the column web beside it
        // deforms with it, and takes its share off the row.
        k3 = webTension(1);
        keff = jointstiffness::Series(k3, k4, k5, kb) * (1 - k3 / (k3 + k4 + k5 + kb));
      }
      StiffColumnWebTens[r] = k3;
      StiffColumnFlange[r] = k4;
      StiffPlate[r] = k5;
      StiffRow[r] = keff;
      const double h = LeverArm[r];
      SumKh2 += keff * h * h;
      SumKh += keff * h;
    }
    if (!(SumKh > 0) || !(SumKh2 > 0)) {
      ErrorCode = kErrStiffness;
      return;
    }
    JointLeverArm[slot] = SumKh2 / SumKh;
    StiffEq[slot] = SumKh / JointLeverArm[slot];
    return;
  }

  // One row: its coefficients enter the series of the whole joint.
  const bool rigidWeb = marks[0] != 0 || marks[1] != 0 ||
                        (JointLayout == "b" && Extended() && ExtensionStiffener != 1) || JointLayout == "c";
  const double k5 = plate(1);
  StiffColumnWebTens[1] = rigidWeb ? kRigid : webTension(1);
  StiffColumnFlange[1] = splice ? k5 : flange(1);
  StiffPlate[1] = k5;
  JointLeverArm[slot] = Extended() ? (h1 - tfBot1 / 2) + RowPos[2] : (h1 - tfBot1 / 2) - tfTop1 - RowPos[3];
}

void TJointCalc::StiffnessCurve() {
  using jointstiffness::kE;
  using jointstiffness::kRigid;
  const size_t slot = size_t(Slot());
  const TJointSlotArray& marks = RowMark[slot];
  if (SectionKind == 2) tfBot2 = tfTop2;
  const double dc = h2 - tfTop2 - tfBot2;
  const double z = JointLeverArm[slot];
  const bool splice = OtherSideKind == 1;
  const int32_t rows = RowCount[slot];
  if (!(dc > 0) || !(z > 0) || !(Beta > 0) || (rows > 1 && !(StiffEq[slot] > 0))) {
    ErrorCode = kErrStiffness;
    return;
  }

  const bool webInCompression = !splice && (ColumnStiffening == "b" || ColumnStiffening == "d");
  const double tc = ColumnWebPlateRatio >= 2 ? 1.5 * tWeb2 : tWeb2;
  StiffColumnWebComp[slot] = webInCompression ? 0.7 * ColumnWebCompressionWidth * tc / dc : kRigid;
  PanelStiffness[slot] = (DiagonalStiffener == 1 || splice) ? kRigid : 0.38 * AvColumn / (Beta * z);
  StiffBeamWeb[slot] = kRigid;
  const double k1 = PanelStiffness[slot];
  const double k2 = StiffColumnWebComp[slot];
  const double kb = StiffBolt[slot];
  const double k4 = StiffColumnFlange[1];
  const double k5 = StiffPlate[1];

  SingleRowFactor = 1;
  if (rows == 1 && JointLayout == "b" && Extended() && ExtensionStiffener != 1 && marks[0] == 0 && marks[1] == 0) {
    const double t = ColumnWebPlateRatio >= 2 ? 1.4 * tWeb2 : tWeb2;
    const double k3 = 0.7 * ColumnRowLength(1) * t / dc;
    SingleRowFactor = 1 - k3 / (k1 + k3 + k2 + k4 + kb + k5);
    StiffColumnWebTens[1] = kRigid;
  }
  const double k3 = StiffColumnWebTens[1];

  TJointSlotArray& moments = CurveMoment[slot];
  for (int32_t j = 1; j <= kJointCurvePoints; ++j) {
    const double mu = CurveMu(j);
    moments[size_t(j)] = MomentSum[slot] * CurveRho(j);
    const double s =
        rows > 1 ? z * z * kE / (mu * (1 / StiffEq[slot] + 1 / k1 + 1 / k2 + 1 / StiffBeamWeb[slot]))
                 : z * z * SingleRowFactor * kE /
                       (mu * (1 / k1 + 1 / k3 + 1 / k2 + 1 / StiffBeamWeb[slot] + 1 / k4 + 1 / kb + 1 / k5));
    CurveStiffness[size_t(j)] = s;
    if (j == 1) InitialStiffness[slot] = s;
  }
  if (!(InitialStiffness[slot] > 0) || !std::isfinite(InitialStiffness[slot])) ErrorCode = kErrStiffness;
}
