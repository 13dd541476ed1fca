// The compression and shear side of a joint pass: the shear resistance of
// the column web panel and the compression capacity of the beam flange and
// the column web, the two bounds of the sum of the row forces.
#include <algorithm>
#include <cmath>

#include "design/steel/jointcalc/JointCalc.h"

void TJointCalc::ColumnWebPanel() {
  ShearPanelRes = 0;
  ShearPanelAdd = 0;
  if (SectionKind == 2) {
    fyWeb2 = fyFlange2;
    tfBot2 = tfTop2;
  }
  PanelFactor = DiagonalStiffener == 1 ? 100 : 1;
  if (JointLayout != "c" && ColumnStiffening == "a") {
    // Stiffeners at both beam flanges: the column flanges and the
    // stiffeners form a frame that adds to the web's resistance.
    const double ds = h1 - (tfTop1 + tfBot1) / 2;
    if (!(ds > 0)) {
      ErrorCode = kErrCompressionZone;
      return;
    }
    const double f = tfTop2 * tfTop2 * bTop2 + tfBot2 * tfBot2 * bBot2;
    const double g = tfTop1 * tfTop1 * bTop1 + tfBot1 * tfBot1 * bBot1;
    const double v1 = 4 * (f * 0.25 * fyFlange2 * 0.5) / ds;
    const double v2 = (g * 0.5 * fyFlange1 * 0.5 + f * 0.5 * fyFlange2 * 0.5) / ds;
    ShearPanelAdd = std::min(v1, v2);
  }
  const double res = (0.9 * fyWeb2 * AvColumn / std::sqrt(3.0) / GammaM0 + ShearPanelAdd / GammaM0) * PanelFactor;
  if (OtherSideKind == 2) ShearPanelRes = res;
}

bool TJointCalc::BeamCompressionSide() {
  BeamShearResistance();
  BeamMomentUnderShear();
  BeamFlangeCompressionResistance(FlangeCompressionRes);
  if (!(FlangeCompressionRes > 0) && MomentSum[size_t(Slot())] != 0) {
    BoltRowCount = int32_t(std::lround(RowCountTotal));
    return true;
  }
  BeamShearResistance();
  return false;
}

void TJointCalc::CompressionZone() {
  if (OtherSideKind == 2 && (ColumnStiffening == "b" || ColumnStiffening == "d")) {
    const double t = ColumnWebPlateRatio >= 2 ? 1.5 * tWeb2 : tWeb2;
    ColumnWebCompressionResistance(ColumnWebCompressionWidth, ColumnWebCompressionRes, t);
  } else {
    ColumnWebCompressionRes = 0;
  }
  CompressionRes = 1E20;
  if (FlangeCompressionRes != 0 && FlangeCompressionRes < CompressionRes) CompressionRes = FlangeCompressionRes;
  if (ColumnWebCompressionRes != 0 && ColumnWebCompressionRes < CompressionRes) {
    CompressionRes = ColumnWebCompressionRes;
  }
  if (OtherSideKind == 1) ShearPanelRes = 10 * CompressionRes;
}
