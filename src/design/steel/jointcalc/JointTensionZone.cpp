// The tension zone of a joint pass: the effective lengths and T-stub
// resistances of the column flange and the end plate, the rows' lever arms
// and axial shares, and the force of every bolt row from the top row down as
// the smallest of the limits that apply to it.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "design/steel/jointcalc/JointCalc.h"

namespace jointtension {

constexpr double kNoLimit = 1E9;

bool IsOneOf(const std::string& s, const char* a, const char* b) { return s == a || s == b; }

// The smaller of two values, a value <= 0 counting as absent; 0 when both
// are absent.
double SmallerPresent(double a, double b) {
  if (a > 0 && b > 0) return std::min(a, b);
  if (a > 0) return a;
  if (b > 0) return b;
  return 0;
}

// The smaller non-zero of two values; 0 when both are 0.
double SmallerNonZero(double a, double b) {
  if (a != 0 && b != 0) return std::min(a, b);
  return a != 0 ? a : b;
}

size_t Index(int32_t i) { return size_t(std::clamp(i, 0, kJointGroupTable - 1)); }

}  // namespace jointtension


void TJointCalc::PrepareTensionZone() {
  const size_t slot = size_t(Slot());
  // Every pass numbers its rows from the plate kind again: the force
  // assignment may have treated the extension row as an ordinary first row.
  RowShift = Extended() ? 0 : 1;
  for (size_t e = 0; e <= 33; ++e) LeffMode1[e] = LeffMode2[e] = 0;
  for (size_t e = 1; e <= 78; ++e) {
    Mpl1[e] = Mpl2[e] = ResColumn[e] = ResPlate[e] = LeffColumnSaved[e] = 0;
  }
  RowCount[slot] = BoltRowCount;

  if (OtherSideKind == 2) {
    EffectiveLengths(AlphaColumn, mColumn, LeffMode2, LeffMode1, eColumn);
    if (Extended()) {
      const bool stiffenedAtFlange = jointtension::IsOneOf(ColumnStiffening, "a", "b");
      const bool unstiffened = jointtension::IsOneOf(ColumnStiffening, "c", "d");
      if (JointLayout == "a" && stiffenedAtFlange) {
        LeffMode2[0] = AlphaStiffener * mColumn;
        LeffMode1[0] = std::min(6.2831852 * mColumn, LeffMode2[0]);
      } else if (JointLayout == "b") {
        const double m2 = m2Column;
        const double ex = exPlate;
        double nonCircular = std::min({4 * m2 + 1.25 * ex, 2 * m2 + eColumn + 0.625 * ex, 0.5 * bTop2,
                                       0.5 * wColumn + 2 * m2 + 0.625 * ex});
        if (unstiffened) nonCircular = std::min(nonCircular, LeffMode2[0]);
        LeffMode2[0] = nonCircular;
        double circular = std::min({6.2831852 * m2, 3.1415926 * m2 + wColumn, 3.1415926 * m2 + 2 * eColumn});
        if (unstiffened && circular > LeffMode2[0]) circular = LeffMode1[0];
        LeffMode1[0] = std::min(circular, LeffMode2[0]);
      }
    }
    if (ExtensionStiffener == 1) {
      LeffMode1[0] = LeffMode1[1];
      LeffMode2[0] = LeffMode2[1];
    }
    BoltRowResistances(mColumn, eColumn, dm, tfTop2, fyFlange2, fuFlange2, kColumnSide, LeffMode1, LeffMode2);
    for (size_t e = 0; e <= 33; ++e) LeffMode1[e] = std::min(LeffMode1[e], LeffMode2[e]);
    std::copy(LeffMode1.begin(), LeffMode1.end(), LeffColumnSaved.begin());
  }

  // The end plate is evaluated as if the column had stiffeners at both beam
  // flanges and no backing plates.
  const std::string stiffening = ColumnStiffening;
  const double backing = tBacking;
  const double alphaStiffener = AlphaStiffener;
  ColumnStiffening = std::string(1, 'a');
  tBacking = 0;
  AlphaStiffener = AlphaPlate;
  EndPlateEffectiveLengths();
  BoltRowResistances(mPlate, ePlate2, dm, tp, fyPlate, fuPlate, kPlateSide, LeffMode1, LeffMode2);
  for (size_t e = 0; e <= 33; ++e) LeffMode1[e] = LeffMode2[e] = std::min(LeffMode1[e], LeffMode2[e]);
  ColumnStiffening = stiffening;
  tBacking = backing;
  AlphaStiffener = alphaStiffener;
  if (OtherSideKind == 1) {
    for (size_t e = 0; e <= 78; ++e) ResColumn[e] = ResPlate[e];
  }
}

void TJointCalc::RowLeverArms() {
  const size_t slot = size_t(Slot());
  if (SectionKind == 2) tfBot1 = tfTop1;
  bBot1 = bTop1;
  double depth = h1;
  if (Extended()) {
    LeverArm[1] = (depth - tfBot1 / 2) + RowPos[2];
    if (PlateHeight == h1) depth = h1 - RowPos[1] - RowPos[2];
  }
  double s = 0;
  const int32_t last = std::min(RowCount[slot] + 3, kJointRowPosTable - 1);
  for (int32_t k = 3; k <= last; ++k) {
    s += RowPos[size_t(k)];
    const double arm = (depth - tfBot1 / 2) - tfTop1 - s;
    if (arm <= 0) {
      RowCount[slot] -= 1;
      break;
    }
    LeverArm[size_t(k - 1 - RowShift)] = arm;
  }

  // Shares of the beam's axial force: rows farther from the compression
  // centre than the centroid of the beam section take it in proportion.
  RowAxialShare.fill(0);
  const double web = depth - tfTop1 - tfBot1;
  const double area = web * tWeb1 + bTop1 * tfTop1 + bBot1 * tfBot1;
  if (!(area > 0)) return;
  const double c =
      (bTop1 * tfTop1 * tfTop1 / 2 + web * tWeb1 * (tfTop1 + web / 2) + bBot1 * tfBot1 * (depth - tfBot1 / 2)) /
      area;
  const double dc = depth - tfBot1 / 2 - c;
  const int32_t rows = std::clamp(RowCount[slot], 0, kJointMaxRows);
  double sum = 0;
  for (int32_t i = 1; i <= rows; ++i) {
    if (LeverArm[size_t(i)] > dc) sum += LeverArm[size_t(i)] - dc;
  }
  if (Extended() && (JointLayout == "a" || ((JointLayout == "b" || JointLayout == "c") && ExtensionStiffener == 1))) {
    sum += c + RowPos[2];
  }
  if (!(sum > 0)) return;
  for (int32_t i = 1; i <= rows; ++i) {
    RowAxialShare[size_t(i)] = std::max(0.0, (LeverArm[size_t(i)] - dc) / sum);
  }
}

void TJointCalc::MarkColumnStiffeners() {
  TJointSlotArray& marks = RowMark[size_t(Slot())];
  if (jointtension::IsOneOf(ColumnStiffening, "a", "b")) marks[size_t(std::max(0, 1 - RowShift))] = 10;
  if (jointtension::IsOneOf(ColumnStiffening, "a", "c")) {
    marks[size_t(std::clamp(int32_t(std::lround(RowCountTotal)), 0, kJointSlotArray - 1))] = 10;
  }
}

bool TJointCalc::AssignAllRowForces() {
  GroupPass = 0;
  if (AssignRowForces()) return true;
  if (ErrorCode != 0) return false;
  SelectGroupLengths(LeffMode1, LeffMode2);
  GroupPass = 11;
  return AssignRowForces();
}

bool TJointCalc::AssignRowForces() {
  const size_t slot = size_t(Slot());
  TJointSlotArray& marks = RowMark[slot];
  TJointRowTable& force = RowForce[slot];
  const int32_t rows = std::clamp(RowCount[slot], 0, kJointMaxRows);
  const int32_t lastRow = std::clamp(int32_t(std::lround(RowCountTotal)), 0, kJointMaxRows);
  const bool groups = GroupPass == 11;
  const bool unstiffened = jointtension::IsOneOf(ColumnStiffening, "c", "d");
  auto mark = [&](int32_t i) { return i < 0 ? 0.0 : marks[size_t(i)]; };
  auto beamWebThickness = [&] { return BeamWebPlateRatio >= 2 ? 1.4 * tWeb1 : tWeb1; };
  auto columnWebThickness = [&] { return ColumnWebPlateRatio >= 2 ? 1.4 * tWeb2 : tWeb2; };
  // The row whose beam web is not checked (next to a flange).
  auto beamWebExcluded = [&](int32_t i) {
    return i == 1 || i == lastRow || (i == 2 && unstiffened && Extended());
  };

  // Web resistances of the rows alone.
  if (groups) {
    for (int32_t i = 1; i <= rows; ++i) {
      if (mark(i - 1) != 0 || mark(i) != 0) continue;
      const size_t r = size_t(i);
      RowAxialShare[r + 10] = RowAxialShare[r];
      RowAxialFactor = RowAxialShare[r];
      const double beamLength = (i == 1 && Extended() && ExtensionStiffener != 1) ? 0 : PlateRowLength(i);
      BeamWebTensionResistance(beamLength, beamWebThickness(), BeamWebTension[r]);
      if (beamWebExcluded(i)) BeamWebTension[r] = 0;
      if (OtherSideKind == 2) {
        ColumnWebTensionResistance(columnWebThickness(), ColumnRowLength(i), ColumnWebTension[r]);
        if (i == 1 && ExtensionStiffener != 1 && Extended() && JointLayout != "a") ColumnWebTension[r] = 0;
      }
      if (i == 1 && Extended() && ExtensionStiffener == 2) {
        if (JointLayout == "b") BeamWebTension[r] = ColumnWebTension[r] = 0;
        if (JointLayout == "a") BeamWebTension[r] = 0;
      }
      const double web = jointtension::SmallerPresent(BeamWebTension[r], ColumnWebTension[r]);
      WebRes[r] = web > 0 ? web : BeamWebTension[r];
    }
  }

  for (size_t i = 1; i <= size_t(kJointMaxRows); ++i) force[i] = 0;
  if (!groups) {
    RowGovernMark.fill(0);
    if (OtherSideKind == 2) {
      std::copy(LeffColumnSaved.begin(), LeffColumnSaved.begin() + kJointLeffTable, LeffMode1.begin());
      LeffColumnSaved.fill(0);
    }
    SelectRowResistances();
  }
  if (unstiffened) RowShift = 1;
  if (jointtension::IsOneOf(ColumnStiffening, "a", "c")) marks[size_t(lastRow)] = 10;

  // Pair rule: a row alone between two stiffeners, or the extension row
  // treated as a first row, shares its pair's resistance by lever arm.
  for (int32_t i = 1 - RowShift; i <= BoltRowCount - 2; ++i) {
    if (!((mark(i) == 10 && mark(i + 1) == 10) || (i == 0 && unstiffened))) continue;
    const size_t g = jointtension::Index(10 * (i + 1) + (i + 2));
    const double pair = jointtension::SmallerNonZero(ResColumn[g], ResPlate[g]);
    if (pair == 0) continue;
    const double h = LeverArm[size_t(i + 1)];
    const double h2 = LeverArm[size_t(i + 2)];
    if (!(h + h2 > 0)) continue;
    PairShare[size_t(i + 1)] = pair * h / (h + h2);
    if (RowRes[size_t(i + 1)] > PairShare[size_t(i + 1)]) {
      RowRes[size_t(i + 1)] = PairShare[size_t(i + 1)];
      RowGovernMark[size_t(i + 1)] = 12;
    }
  }

  if (!(Beta > 0)) {
    ErrorCode = kErrTensionZone;
    return false;
  }
  const double panel = ShearPanelRes / Beta;
  // Row 1.
  double first = ShearPanelRes > 0 ? panel : 0;
  first = std::min(first, CompressionRes);
  if (WebRes[1] != 0) first = std::min(first, WebRes[1]);
  first = std::min(first, RowRes[1]);
  force[1] = first;
  if (!groups) RowGovernMark[1] = RowGovernMark[1] == 12 ? 0 : 10;
  if (!(force[1] > 0)) {
    // A joint whose first row carries nothing has no moment resistance.
    ErrorCode = kErrTensionZone;
    return false;
  }

  GroupBase = 0;
  GroupSizeLimit = 0;
  for (int32_t i = 2; i <= rows; ++i) {
    const size_t r = size_t(i);
    double above = 0;
    for (size_t k = 1; k < r; ++k) above += force[k];
    PanelRemainder = panel - above;
    CompressionRemainder = CompressionRes - above;
    if (std::abs(PanelRemainder) < 0.1) PanelRemainder = 0;
    if (std::abs(CompressionRemainder) < 0.1) CompressionRemainder = 0;

    // Groups closing at row i start below the nearest stiffener above it.
    if (mark(i - 1) == 10) {
      GroupSizeLimit = 0;
      GroupBase = i == rows ? i : i - 2 + RowShift;
    }
    const int32_t firstStart = 2 - RowShift + int32_t(GroupBase);
    const int32_t bayTop = std::max(firstStart, 1);

    // The bay's web resistances in the group pass.
    double bayBeam = 0;
    double bayColumn = 0;
    double bayShare = 0;
    if (groups && firstStart <= i - 1) {
      for (int32_t k = bayTop; k <= i; ++k) bayShare += RowAxialShare[size_t(k)];
      RowAxialFactor = bayShare;
      if (!beamWebExcluded(i) && RowGovernMark[r] != 10) {
        double length = 0;
        for (int32_t k = bayTop + ((Extended() && RowShift == 1) ? 1 : 0); k <= i; ++k) length += PlateRowLength(k);
        BeamWebTensionResistance(length, beamWebThickness(), bayBeam);
      }
      if (OtherSideKind == 2 && RowGovernMark[r] != 10) {
        const bool later = Extended() && JointLayout != "a" && RowShift == 1 && ExtensionStiffener == 2;
        double length = 0;
        for (int32_t k = bayTop + (later ? 1 : 0); k <= i; ++k) length += ColumnRowLength(k);
        ColumnWebTensionResistance(columnWebThickness(), length, bayColumn);
      }
      // The extension row's force counts in the beam web's bay when it is a
      // first row like the others (only where the beam web is checked).
      if (bayBeam != 0 && unstiffened && Extended() && RowGovernMark[1] != 10) bayBeam += force[1];
    }
    const double bayWeb = jointtension::SmallerNonZero(bayBeam, bayColumn);

    for (int32_t s = firstStart; s <= i - 1; ++s) {
      if (s < 1 || !(i - s > GroupSizeLimit)) continue;
      if (groups) {
        double given = 0;
        for (int32_t k = s; k < i; ++k) given += force[size_t(k)];
        BeamWebTension[r] = bayBeam > 0 ? bayBeam - given : bayBeam;
        ColumnWebTension[r] = bayColumn > 0 ? bayColumn - given : bayColumn;
        RowAxialShare[r + 10] = bayShare;
      }
      const size_t g = jointtension::Index(10 * s + i);
      LeffColumnSaved[g] = jointtension::SmallerNonZero(ResColumn[g], ResPlate[g]);
    }

    // What the groups closing at row i have left, and the smallest of it.
    GroupLimit = jointtension::kNoLimit;
    GroupWebLimit = 0;
    int32_t limitingStart = 0;
    for (int32_t s = std::max(2 - RowShift, 1); s <= i - 1; ++s) {
      const size_t g = jointtension::Index(10 * s + i);
      for (int32_t k = s; k < i; ++k) LeffColumnSaved[g] -= force[size_t(k)];
      const double left = LeffColumnSaved[g];
      if (!(left > 0)) continue;
      limitingStart = s;
      if (left < GroupLimit) {
        GroupLimit = left;
        GroupSizeLimit = i - s;
      }
    }
    if (groups && limitingStart > 0) {
      double given = 0;
      for (int32_t k = limitingStart; k < i; ++k) given += force[size_t(k)];
      GroupWebLimit = bayWeb - given;
      if (GroupWebLimit != 0) GroupLimit = std::min(GroupLimit, GroupWebLimit);
    }

    double f = PanelRemainder;
    if (WebRes[r] != 0) f = std::min(f, WebRes[r]);
    f = std::min(f, CompressionRemainder);
    if (GroupLimit != 0) f = std::min(f, GroupLimit);
    if (RowRes[r] != 0 && f >= RowRes[r]) {
      f = RowRes[r];
      if (RowGovernMark[r] != 12) RowGovernMark[r] = 10;
    }

    // Below a row that reaches 1.9 times the bolt's tension resistance the
    // forces fall off in proportion to the lever arm.
    BoltTensionRes = std::min(1.88495556 * dm * std::min(tfTop2 * fuFlange2, tp * fuPlate) / GammaM2,
                              0.9 * fub * As / GammaM2);
    if (force[r - 1] >= 1.9 * BoltTensionRes) {
      PlasticLimitRow = i - 1;
      PlasticLimitFlag = 10;
    }
    if (PlasticLimitFlag == 10) {
      const size_t x = size_t(std::clamp(int32_t(PlasticLimitRow), 1, kJointMaxRows));
      if (LeverArm[x] > 0) f = std::min(f, force[x] * LeverArm[r] / LeverArm[x]);
    }
    force[r] = f;
    if (!(f > 0)) {
      BoltRowCount = i - 1;
      return true;
    }
  }
  return false;
}
