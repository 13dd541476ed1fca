/*
 * Keeps the dimensions, bolts and stiffeners of an end-plate joint consistent with the sections
 * and with each other. A setter clamps its value, or tries it against CheckBoltLayout and goes
 * back to the last accepted state with a queued message. UpdateParameters renews the derived
 * geometry before the limits, because the limits are computed from it. Lengths are in metres, and
 * bolt rows are stored as distances down from the plate's upper edge. Setters report through
 * shared flags such as ModelChanged and ResultsValid and the Messages list.
 */
#include "design/steel/JointParams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

namespace joint {

const std::array<const char*, kBoltSizes> kBoltSizeNames = {"M 12", "M 16", "M 20", "M 22",
                                                             "M 24", "M 27", "M 30", "M 36"};
// In millimetres and square millimetres; GetBoltData converts a copy. The order must match
// kBoltSizeNames, as one index serves both, and the diameters must rise for FullReset to find the
// smallest sufficient bolt.
const std::array<TCsavarAdatRec, kBoltSizes> kBoltTableMm = {{
    {22, 23.91f, 84.3f, 12, 8, 10, 3},
    {27, 29.56f, 157, 16, 10, 13, 4},
    {32, 35.03f, 245, 20, 13, 16, 4},
    {36, 39.55f, 303, 22, 14, 18, 4},
    {41, 45.2f, 353, 24, 15, 19, 4},
    {46, 50.85f, 459, 27, 17, 22, 5},
    {50, 55.37f, 561, 30, 19, 24, 5},
    {60, 66.44f, 817, 36, 23, 29, 6},
}};
const std::array<const char*, kBoltGrades> kBoltGradeNames = {"4.6", "5.6", "8.8", "10.9"};
// In the order of kBoltGradeNames. The pairs follow from the names: 8.8 gives 800 and 0.8 of it,
// 640.
const std::array<TCsavarMinosegRec, kBoltGrades> kBoltGradeTable = {{
    {240, 400}, {300, 500}, {640, 800}, {900, 1000}}};

namespace {

// A fillet weld with throat a has legs of a times the square root of 2, so kSqrt2 * Weld() is the
// strip a weld covers beside a web or flange.
constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr int32_t kTxtNegativeSpacing = 5510, kTxtRowMoved = 5511;
constexpr int32_t kTxtWeldTitle = 5559, kTxtWeldToWeb = 5560, kTxtRowsDoNotFit = 5561;
constexpr int32_t kTxtExtAuto = 5562, kTxtExtManual = 5563;
constexpr int32_t kTxtRowStiffener = 5575;

int32_t SizeIndex(int32_t i) { return std::clamp(i, 0, kBoltSizes - 1); }

}  // namespace

// The factors are multiples of the bolt diameter. Design code 0 has its own set; every other code
// gets the second one.
TJointDistanceFactors DistanceFactors(int32_t designCode) {
  if (designCode == 0) return {1.5, 1.5, 2.0, 2.0, 3.0, 2.0, 2.0};
  return {1.2, 1.2, 1.2, 1.2, 2.2, 1.2, 1.2};
}

double RoundMm(double x) { return std::round(x * 1000.0) / 1000.0; }
// Distances are compared as whole millimetres, so floating-point noise cannot fail a distance that
// is met exactly.
int64_t WholeMm(double x) { return std::llround(x * 1000.0); }

// Single flags, and 1 with 2, have texts of their own. Of the remaining values, those containing
// kFlagOrder report the row order and the rest share one message. Zero gives an empty message.
TJointMessage BoltLayoutMessage(uint8_t flags) {
  switch (flags) {
    case 0: return {};
    case 2: return {5567, {5568}};
    case 1: return {5567, {5569}};
    case 3: return {5567, {5570}};
    case 4: return {5564, {5571}};
    case 8: return {5567, {5566}};
    default: break;
  }
  if (flags & kFlagOrder) return {5565, {5572}};
  return {5564, {5573, 5574}};
}

std::vector<std::string> JointPlateMaterialNames(const std::vector<TJointMaterialItem>& table) {
  std::vector<std::string> names;
  for (const TJointMaterialItem& m : table)
    if (m.Kind == 1 && (m.DesignCodeField == 1 || m.DesignCodeField == 2)) names.push_back(m.Name);
  return names;
}

// The result is a position in the whole table counted from 1, not in the filtered list of
// JointPlateMaterialNames. With duplicate names the first one wins.
int32_t FindPlateMaterial(const std::vector<TJointMaterialItem>& table, std::string_view text) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].Name == text) return int32_t(i) + 1;
  return -1;
}

TJointMessage PlateMaterialMessage(const std::vector<TJointMaterialItem>& table, int32_t index) {
  if (index >= 1 && size_t(index) <= table.size() && table[size_t(index - 1)].Kind == 1) return {};
  return {3883, {5558}};
}

// Min is applied last and so wins when the limits cross: with Min 0.010 and Max 0.008, a value of
// 0.009 ends at 0.010. Last follows, which makes the clamped value the accepted one.
void TJointEdit::Clamp() {
  if (Value > Max) Value = Max;
  if (Value < Min) Value = Min;
  Last = Value;
}

// ---- geometry ------------------------------------------------------------------------

void TJointParams::SetDefaultSections() {
  // Index 0 of these arrays is unused. Kind 4 swaps the beam flanges: flange 2 is the wider one
  // otherwise (0.286 against 0.220 for beam 1), flange 1 for kind 4. Widths and depths are not
  // computed until UpdateDerivedGeometry runs.
  const int c = P.JointKind == 4 ? 2 : 1;
  const int d = 3 - c;
  auto flange = [&](int f, int b, double out, double web) {
    BeamOutL[f][b] = out, BeamWebT[f][b] = web, BeamOutR[f][b] = out;
  };
  flange(c, 1, 0.105, 0.010);
  flange(d, 1, (0.286 - 0.010) / 2, 0.010);
  flange(c, 2, 0.080, 0.025);
  flange(d, 2, (0.259 - 0.025) / 2, 0.025);
  BeamFlange2T = {0, 0.020, 0.050};
  BeamWebH = {0, 0.360, 0.400};
  BeamFlange1T = {0, 0.020, 0.050};
  ColOutL[1] = ColOutR[1] = 0.142, ColWebT[1] = 0.016;
  ColOutL[2] = ColOutR[2] = (0.450 - 0.016) / 2, ColWebT[2] = 0.016;
  ColFlange2T = 0.025, ColWebH = 0.450, ColFlange1T = 0.025;
}

int32_t TJointParams::ApplyInputData(const TFormInputData& data) {
  P.G1Lengths = data.G1Lengths;
  P.GammaM0 = data.GammaM0;
  P.GammaMb = data.GammaMb;
  Edit[kTagGammaM0].Value = Edit[kTagGammaM0].Last = data.GammaM0;
  Edit[kTagGammaMb].Value = Edit[kTagGammaMb].Last = data.GammaMb;
  // The values are taken strictly in sequence, so 27 must be there in this order: v[0] is
  // BeamOutL[1][1], v[1] BeamOutL[1][2], v[12] ColOutL[1], v[18] BeamFlange2T[1] and v[26]
  // ColFlange1T.
  const auto& v = data.Values;
  size_t k = 0;
  for (TFlangeBeam* a : {&BeamOutL, &BeamWebT, &BeamOutR})
    for (int f = 1; f <= 2; ++f)
      for (int b = 1; b <= 2; ++b) (*a)[f][b] = v[k++];
  for (TPair* a : {&ColOutL, &ColWebT, &ColOutR})
    for (int f = 1; f <= 2; ++f) (*a)[f] = v[k++];
  for (TPair* a : {&BeamFlange2T, &BeamWebH, &BeamFlange1T})
    for (int b = 1; b <= 2; ++b) (*a)[b] = v[k++];
  ColFlange2T = v[k++];
  ColWebH = v[k++];
  ColFlange1T = v[k++];
  UpdateDerivedGeometry();
  // Without tags this is a full reset: stiffeners, bolts and rows start again for the new
  // sections. Passing true keeps the kind, the slope and the lengths and factors copied above.
  UpdateParameters(kNoTag, kNoTag, true);
  return 0;
}

void TJointParams::UpdateDerivedGeometry() {
  for (int b = 1; b <= 2; ++b) {
    for (int f = 1; f <= 2; ++f) BeamFlangeWidth[f][b] = BeamOutL[f][b] + BeamWebT[f][b] + BeamOutR[f][b];
    BeamDepth[b] = BeamFlange2T[b] + BeamWebH[b] + BeamFlange1T[b];
    int w;
    // The wider flange supplies the beam's outline, web thickness included. Equal widths are
    // settled by the joint kind.
    if (BeamFlangeWidth[1][b] > BeamFlangeWidth[2][b]) w = 1;
    else if (BeamFlangeWidth[2][b] > BeamFlangeWidth[1][b]) w = 2;
    else w = P.JointKind == 4 ? 1 : 2;
    BeamWidthMax[b] = BeamFlangeWidth[w][b];
    BeamOutLMax[b] = BeamOutL[w][b], BeamWebThk[b] = BeamWebT[w][b], BeamOutRMax[b] = BeamOutR[w][b];
  }
  for (int f = 1; f <= 2; ++f) ColFlangeWidth[f] = ColOutL[f] + ColWebT[f] + ColOutR[f];
  ColDepth = ColFlange2T + ColWebH + ColFlange1T;
  const int cf = ColFlangeWidth[1] > ColFlangeWidth[2] ? 1 : 2;
  ColWidthMax = ColFlangeWidth[cf];
  ColOutLMax = ColOutL[cf], ColWebThk = ColWebT[cf], ColOutRMax = ColOutR[cf];
  Beam1Depth = BeamDepth[1];
  BeamDepthMax = std::max(BeamDepth[1], BeamDepth[2]);
  Slope = P.JointKind == 4 ? -P.BeamSlope : P.BeamSlope;
  SlopeRad = Slope * std::numbers::pi / 180.0;
  SlopeSin = std::sin(SlopeRad), SlopeCos = std::cos(SlopeRad), SlopeTan = std::tan(SlopeRad);
  H3 = (P.JointKind <= 1 ? BeamDepth[1] : BeamDepthMax) / 3.0;
  PlateTopX = RoundMm(H3 + C() + B());
  // The terms in b cancel in the sum below, so apart from rounding the column's length does not
  // change while b moves within fixed limits.
  ColumnAbove = RoundMm(H3 + Edit[kTagB].Max - B());
  ColumnLength = PlateTopX + ColumnAbove;
}

// A negative index means the current bolt size, and one past the table is clamped to the last
// entry. Lengths come back in metres and the area in square metres.
TCsavarAdatRec TJointParams::GetBoltData(int32_t index) const {
  TCsavarAdatRec r = kBoltTableMm[size_t(SizeIndex(index < 0 ? P.BoltSize : index))];
  for (float* f : {&r.s, &r.e, &r.d, &r.k, &r.m, &r.t}) *f /= 1000.0f;
  r.As /= 1.0e6f;
  return r;
}

// ---- defaults and limits ---------------------------------------------------------------

void TJointParams::ApplyLimitsA() {
  // From the narrower of beam and column flange up to 1.5 times the wider. The default sections,
  // 0.286 and 0.300 wide, give 0.286 to 0.450. Kind 4 looks at the beam alone.
  if (P.JointKind == 4)
    Edit[kTagA].SetLimits(BeamWidthMax[1], 1.5 * BeamWidthMax[1]);
  else
    Edit[kTagA].SetLimits(std::min(BeamWidthMax[1], ColFlangeWidth[1]),
                          1.5 * std::max(BeamWidthMax[1], ColFlangeWidth[1]));
  Edit[kTagA].Clamp();
}

void TJointParams::ApplyLimitsB() {
  // The upper limit here and the lower limit of c express one condition: b, the sloped beam depth
  // and a weld leg must fit into c. A change of either edit therefore calls for new limits on the
  // other.
  Edit[kTagB].SetLimits(kSqrt2 * Weld(), C() - (kSqrt2 * Weld() + Beam1Depth / SlopeCos));
  Edit[kTagB].Clamp();
}

void TJointParams::ApplyLimitsC() {
  Edit[kTagC].SetLimits(B() + Beam1Depth / SlopeCos + kSqrt2 * Weld(), kUnlimited);
  Edit[kTagC].Clamp();
}

void TJointParams::ApplyLimitsD() {
  const TJointDistanceFactors k = DistanceFactors(DesignCode);
  const double db = BoltDiameter();
  // The lower limit leaves room on both sides of the web for a weld leg and the bolt's distance
  // from it. The upper one keeps the edge distance on both sides of the plate or, unless the kind
  // is 4, of a narrower column flange.
  const double lo = 2 * kSqrt2 * Weld() + 2 * k.Web * db + BeamWebThk[1];
  const double base = P.JointKind == 4 ? A() : std::min(ColFlangeWidth[1], A());
  Edit[kTagD].SetLimits(lo, base - 2 * k.Edge * db);
  Edit[kTagD].Clamp();
}

// The two switches act independently: value recomputes the area, limits renews its range and
// clamps it. P.WebShearArea is brought up to date in either case.
void TJointParams::ApplyWebShear(bool value, bool limits) {
  const double t2 = (P.WebPlateFlags & 2) ? Edit[kTagT2].Value : 0.0;
  TJointEdit& e = Edit[kTagWebShear];
  if (value) {
    // A 25th of the rolled height is taken off both ends of the web, nothing when that height is
    // zero. A web of 0.010 by 0.360 without a plate then gives 0.0036.
    const double r = G1RolledHeight > 0 ? G1RolledHeight / 25.0 : 0.0;
    e.Value = e.Last = (BeamWebThk[1] + t2) * (BeamWebH[1] - 2 * r);
  }
  if (limits) {
    e.SetLimits(0.00001, (BeamWebThk[1] + t2) * BeamWebH[1] + BeamFlangeWidth[2][1] * BeamFlange2T[1] +
                             BeamFlangeWidth[1][1] * BeamFlange1T[1]);
    e.Clamp();
  }
  P.WebShearArea = e.Value;
}

// Each step uses the ones before it: the weld's minimum needs the plate thickness, b and c need
// the weld, the bolt needs the thickness, d needs the bolt diameter, and the rows need them all.
void TJointParams::FullReset(bool keepKind) {
  if (!keepKind) P.BeamSlope = 0, P.JointKind = 3;
  UpdateDerivedGeometry();
  P.HorizStiffener = P.DiagStiffener = P.WebPlateFlags = 0;
  LastHoriz = LastDiag = LastPlateFlags = 0;
  Edit[kTagT1].SetLimits(0, kUnlimited);
  Edit[kTagT1].Value = Edit[kTagT1].Last = ColWebThk;
  Edit[kTagT2].SetLimits(0, kUnlimited);
  Edit[kTagT2].Value = Edit[kTagT2].Last = BeamWebThk[1];
  P.PlateMaterial = -1;

  TJointEdit& tp = Edit[kTagThickness];
  tp.SetLimits(P.JointKind == 4 ? std::max(BeamFlange1T[1], BeamFlange2T[1]) : ColFlange1T, kUnlimited);
  tp.Value = tp.Last = tp.Min;
  TJointEdit& w = Edit[kTagWeld];
  w.SetLimits(std::min({BeamFlange1T[1], BeamFlange2T[1], tp.Value}) / 2, kUnlimited);
  w.Value = w.Last = std::max(BeamFlange1T[1], BeamFlange2T[1]) / 2;

  Edit[kTagA].Value = P.JointKind == 4 ? BeamWidthMax[1] : std::min(BeamWidthMax[1], ColFlangeWidth[1]);
  ApplyLimitsA();
  // These values put c exactly on its lower limit and leave b no room to grow until c is raised.
  // With a weld of 0.010 and a level beam 0.400 deep, b is about 0.0141 and c about 0.4283.
  Edit[kTagC].Value = 2 * kSqrt2 * Weld() + Beam1Depth / SlopeCos;
  Edit[kTagB].Value = kSqrt2 * Weld();
  ApplyLimitsC();

  P.ExtBoltRow = P.ExtStiffener = false;
  P.BoltSize = 0;
  // Running downwards leaves the smallest bolt at least as thick as the plate: 0.025 selects M 27.
  // The small tolerance absorbs the error of the division.
  for (int32_t i = kBoltSizes - 1; i >= 0; --i)
    if (kBoltTableMm[size_t(i)].d / 1000.0 >= tp.Value - 1e-12) P.BoltSize = i;
  LastBoltSize = P.BoltSize;
  P.BoltGrade = 2;  // "8.8"
  RowCountMin = 2, RowCountMax = 8;
  P.RowCount = LastRowCount = 2;

  ApplyLimitsB();
  Edit[kTagD].Value = (A() + BeamWebThk[1]) / 2;
  ApplyLimitsD();

  // Both vectors keep kMaxRows entries whatever the row count, so a row index only has to stay
  // below kMaxRows.
  P.RowPos.assign(kMaxRows, 0.0);
  P.RowStiffener.assign(kMaxRows, false);
  P.AutoPosition = true;
  AutoPlaceBoltRows();

  P.SwayFrame = true;
  if (!keepKind) std::fill(P.G1Lengths.begin(), P.G1Lengths.end(), 0.0);
  if (!keepKind) {
    P.GammaM0 = DesignCode == 0 ? 1.0 : 1.1;
    P.GammaMb = DesignCode == 0 ? 1.44 : 1.25;
    Edit[kTagGammaM0].Value = Edit[kTagGammaM0].Last = P.GammaM0;
    Edit[kTagGammaMb].Value = Edit[kTagGammaMb].Last = P.GammaMb;
  }
  Edit[kTagGammaM0].SetLimits(0, kUnlimited);
  Edit[kTagGammaMb].SetLimits(0, kUnlimited);
  ApplyWebShear(true, true);
}

// changed names an edit whose limits are renewed; reset names one that goes back to its computed
// default. With reset alone, the limits of a, b, d and the shear area are renewed as well. With
// neither, everything is reset, including the bolt rows.
void TJointParams::UpdateParameters(int32_t changed, int32_t reset, bool keepKind) {
  if (changed == kNoTag && reset == kNoTag) {
    FullReset(keepKind);
    return;
  }
  UpdateDerivedGeometry();
  const bool all = changed == kNoTag;
  if (all || changed == kTagA) ApplyLimitsA();
  // b is set before the c limits and limited after them.
  if (all && reset == kTagB) Edit[kTagB].Value = kSqrt2 * Weld();
  // This sets c without limiting it; the renewal of its limits takes a separate call with changed
  // as kTagC, after b is settled.
  if (all && reset == kTagC) Edit[kTagC].Value = 2 * kSqrt2 * Weld() + Beam1Depth / SlopeCos;
  if ((all || changed == kTagC) && reset == kNoTag) ApplyLimitsC();
  if (all || (changed == kTagB && reset == kNoTag)) ApplyLimitsB();
  if (all && reset == kTagD) Edit[kTagD].Value = (A() + BeamWebThk[1]) / 2;
  if (all || (changed == kTagD && reset == kNoTag)) ApplyLimitsD();
  ApplyWebShear(all && reset == kTagWebShear,
                all || (changed == kTagWebShear && reset == kNoTag));
}

// ---- bolt rows ----------------------------------------------------------------------------

void TJointParams::AutoPlaceBoltRows() {
  // Spreads the rows evenly between the beam flanges. PlateTopX serves only as an origin that is
  // subtracted again, so the stored positions do not depend on it.
  UpdateDerivedGeometry();
  const TJointDistanceFactors k = DistanceFactors(DesignCode);
  const double db = BoltDiameter();
  const int32_t n = P.RowCount;
  int32_t first = 0, nDepth = n;
  if (P.ExtBoltRow) {
    P.RowPos[0] = B() / 2;
    first = 1;
    nDepth = n - 1;
  }
  int32_t checked = 0;
  for (int32_t j = 0; j < StiffenerItems(); ++j) checked += P.RowStiffener[size_t(j)] ? 1 : 0;
  // Each checked rib takes a web thickness out of the height to be shared; the loop below adds it
  // back to the gap that holds the rib.
  const double s = BeamWebThk[1] * checked;
  const double e = (BeamWebH[1] / SlopeCos - (k.Top + k.Bottom) * db - s - 2 * kSqrt2 * Weld()) /
                   double(std::max(nDepth - 1, 1));
  const double t0 = kSqrt2 * Weld() + BeamFlange2T[1] / SlopeCos + B() + k.Top * db;
  // Starts one spacing above the first row because the loop subtracts before storing. With
  // PlateTopX 0.600, t0 0.100 and e 0.050, r starts at 0.549 and the rows land at 0.101 and 0.151.
  // The millimetre taken off offsets the rounding.
  double r = RoundMm(PlateTopX - t0 + e + 0.0001) - 0.001;
  for (int32_t i = first; i < n; ++i) {
    r -= e;
    if (i > first && P.RowStiffener[size_t(i - first - 1)]) r -= BeamWebThk[1];
    P.RowPos[size_t(i)] = RoundMm(PlateTopX - r);
  }
  const int64_t freeMm = WholeMm((BeamFlange2T[1] + BeamWebH[1]) / SlopeCos + B() - P.RowPos[size_t(n - 1)]);
  const int64_t needMm = WholeMm(kSqrt2 * Weld() + k.Bottom * db);
  // Lifts the last row by the shortfall plus one millimetre: with 40 free and 42 needed it moves
  // up by 3.
  if (freeMm < needMm) P.RowPos[size_t(n - 1)] -= double(needMm - freeMm + 1) / 1000.0;
}

int32_t TJointParams::StiffenerItems() const {
  // Counts the gaps between rows within the beam depth. The gap across the flange to the extension
  // row takes no rib, so four rows with an extension row have two.
  return std::max(0, P.RowCount - 1 - (P.ExtBoltRow ? 1 : 0));
}

void TJointParams::GetVerticalDistances(std::array<double, kVerticalDistances>& out, int32_t& first,
                                        int32_t& count) const {
  // Slots 0 and 1 lie on either side of the extension row, slot 2 runs from the upper flange to
  // the first row below it, the row spacings follow, and slot count - 1 reaches the lower flange.
  // Three rows without an extension fill slots 2 to 5 and give a count of 6.
  out.fill(-1.0);
  int32_t f = 0;
  if (P.ExtBoltRow) {
    out[0] = P.RowPos[0];
    out[1] = B() - P.RowPos[0];
    f = 1;
  }
  double prev = BeamFlange2T[1] / SlopeCos + B();
  for (int32_t i = f; i < P.RowCount; ++i) {
    out[size_t(i + 2 - f)] = P.RowPos[size_t(i)] - prev;
    prev = P.RowPos[size_t(i)];
  }
  count = P.RowCount + 3 - f;
  out[size_t(count - 1)] = (BeamFlange2T[1] + BeamWebH[1]) / SlopeCos + B() - prev;
  first = P.ExtBoltRow ? 1 : 3;
  // A tenth of a millimetre tips borderline distances upwards when they are rounded. Unused slots
  // stay negative.
  for (double& v : out) v += 0.0001;
}

uint8_t TJointParams::CheckBoltLayout() {
  const TJointDistanceFactors k = DistanceFactors(DesignCode);
  const double dMm = std::round(BoltDiameter() * 1000.0);
  uint8_t flags = 0;
  if (std::llround(k.Web * dMm) > WholeMm((D() - BeamWebThk[1]) / 2 - kSqrt2 * Weld())) flags |= kFlagWebWeld;
  if (std::llround(k.Edge * dMm) > WholeMm((A() - D()) / 2)) flags |= kFlagPlateEdge;
  // With automatic positions the check itself moves the rows, so a caller that rejects the result
  // must place them again after restoring its values.
  if (P.AutoPosition) AutoPlaceBoltRows();
  std::array<double, kVerticalDistances> dist{};
  int32_t first = 0, count = 0;
  GetVerticalDistances(dist, first, count);
  const double sqrt2WeldMm = kSqrt2 * Weld() * 1000.0;
  for (int32_t j = 2; j < count; ++j) {
    const int64_t have = WholeMm(dist[size_t(j)]);
    int64_t need;
    if (j == 2) need = std::llround(sqrt2WeldMm + k.Top * dMm);
    else if (j == count - 1) need = std::llround(sqrt2WeldMm + k.Bottom * dMm);
    else {
      // Slot 3 is the first gap between two rows within the depth and belongs to RowStiffener[0].
      // A rib there adds its thickness to the required spacing.
      const bool rib = P.RowStiffener[size_t(j - 3)];
      need = std::llround(k.Pitch * dMm + (rib ? double(WholeMm(BeamWebThk[1])) : 0.0));
    }
    if (need > have) flags |= kFlagRowsInDepth;
  }
  if (P.ExtBoltRow && (std::llround(k.ExtEdge * dMm) > WholeMm(dist[0]) ||
                       std::llround(sqrt2WeldMm + k.ExtFlange * dMm) > WholeMm(dist[1])))
    flags |= kFlagExtension;
  for (int32_t i = 1; i < P.RowCount; ++i)
    if (P.RowPos[size_t(i - 1)] >= P.RowPos[size_t(i)]) flags |= kFlagOrder;
  return flags;
}

double TJointParams::ParseSpacing(std::string_view text, double metresPerUnit) {
  std::string s;
  // Blanks go even from the middle, so "1 200" reads as 1200. Text that is not wholly a finite
  // number, such as "12,5", counts as 0.
  for (char ch : text)
    if (ch != ' ' && ch != '\t') s += ch;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) v = 0;
  return v * metresPerUnit;
}

bool TJointParams::SetBoltRowPosition(int32_t p, double spacing, bool report) {
  ResultsValid = false;
  if (p < 0 || p >= kMaxRows) return false;
  if (spacing < 0) {
    Message(kTxtError, {kTxtNegativeSpacing});
    return false;
  }
  // The spacing counts from the row above, or from the plate's upper edge for row 0, so the
  // earlier rows must be in place first.
  double y = p > 0 ? spacing + P.RowPos[size_t(p - 1)] : spacing;
  const TCsavarAdatRec bolt = GetBoltData(-1);
  const double half = bolt.e / 2.0;
  const double k = DesignCode == 0 ? 2.0 : 1.2;
  const double highest = P.ExtBoltRow ? half : B() + BeamFlange2T[1] / SlopeCos + half;
  const double lowest = B() + (BeamFlange2T[1] + BeamWebH[1]) / SlopeCos - half;
  bool moved = false;
  if (y > lowest) y = lowest, moved = true;
  if (y < highest) y = highest, moved = true;
  // The row is moved in any case, but the warning is reserved for a limit position that falls
  // short of the required bolt distance.
  const bool flagged = moved && half < k * bolt.d;
  if (report && flagged) Message(kTxtWarning, {kTxtRowMoved});
  if (y != P.RowPos[size_t(p)]) {
    AppliedJointType.clear();
    CaptionChanged = true;
  }
  // Later rows keep their positions, so moving this one also changes the spacing below it.
  P.RowPos[size_t(p)] = y;
  ModelChanged = true;
  return true;
}

double TJointParams::RowSpacing(int32_t i) const {
  return i == 0 ? P.RowPos[0] : P.RowPos[size_t(i)] - P.RowPos[size_t(i - 1)];
}

std::string TJointParams::RowLabel(int32_t i, std::string_view unitName) {
  return "e" + std::to_string(i + 1) + " [" + std::string(unitName) + "]";
}

// ---- reactions -------------------------------------------------------------------------------

void TJointParams::Changed() {
  AppliedJointType.clear();
  CaptionChanged = true;
  ResultsValid = false;
}

void TJointParams::Message(int32_t title, std::vector<int32_t> texts, bool number) {
  // The row count is captured now, so a message about rows that do not fit must be queued before
  // the count is put back.
  TJointMessage m{title, std::move(texts), number, number ? P.RowCount : 0};
  Messages.push_back(std::move(m));
}

void TJointParams::PlaceOrShow() {
  if (P.AutoPosition) AutoPlaceBoltRows();
}

void TJointParams::SetEditValue(int32_t tag, double value) {
  if (tag == kTagWeld) {
    SetWeldThroat(value);
    return;
  }
  if (tag < 1 || tag >= kEditTags) return;
  TJointEdit& e = Edit[size_t(tag)];
  if (value > e.Max || value < e.Min) {
    // Overflow and underflow: the edit takes the limit as accepted.
    e.Value = e.Last = value > e.Max ? e.Max : e.Min;
    Changed();
    if (tag == kTagT2) {
      // The first call fits the range to the new t2, the second computes the area afresh,
      // replacing a value entered by hand.
      UpdateParameters(kTagWebShear, kNoTag, true);
      UpdateParameters(kNoTag, kTagWebShear, true);
    } else if (tag == kTagB) {
      UpdateParameters(kTagC, kNoTag, true);
      PlaceOrShow();
    } else if (tag == kTagC) {
      UpdateParameters(kTagB, kNoTag, true);
    }
    ModelChanged = true;
    return;
  }
  if (value == e.Last) return;
  e.Value = e.Last = value;
  if (tag == kTagGammaM0 || tag == kTagGammaMb) {
    (tag == kTagGammaM0 ? P.GammaM0 : P.GammaMb) = value;
    // The factors affect results but no geometry, so the model and the applied joint type stay.
    ResultsValid = false;
    return;
  }
  Changed();
  switch (tag) {
    case kTagT2:
      UpdateParameters(kTagWebShear, kNoTag, true);
      UpdateParameters(kNoTag, kTagWebShear, true);
      break;
    case kTagA: UpdateParameters(kTagD, kNoTag, true); break;
    case kTagB:
      // b raises or lowers the least c, and the rows, measured from the plate's upper edge, shift
      // with it.
      UpdateParameters(kTagC, kNoTag, true);
      PlaceOrShow();
      break;
    case kTagC: UpdateParameters(kTagB, kNoTag, true); break;
    // The shear area is not drawn, so the model needs no rebuilding.
    case kTagWebShear: P.WebShearArea = value; return;
    default: break;
  }
  ModelChanged = true;
}

void TJointParams::SetWeldThroat(double value) {
  const TJointDistanceFactors k = DistanceFactors(DesignCode);
  const double db = BoltDiameter();
  TJointEdit& w = Edit[kTagWeld];
  // Estimates the room beside the web, between the flanges for two rows, and in the extension. The
  // smallest caps the entry; CheckBoltLayout, which counts weld legs instead of throats, makes the
  // final decision.
  const double l1 = A() / 2 - BeamWebThk[1] / 2 - (k.Edge + k.Web) * db;
  const double l2 = ((Beam1Depth - BeamFlange2T[1] - BeamFlange1T[1]) / SlopeCos -
                     (k.Top + k.Bottom + k.Pitch) * db) / 2;
  double l = std::min(l1, l2);
  if (l < 0) l = B();
  const double l3 = P.ExtBoltRow ? B() - (k.ExtEdge + k.ExtFlange) * db : B();
  l = std::min(l3, l);
  if (l < 0) l = B();
  if (value > l) value = l;
  if (value < w.Min) {
    // Underflow: the minimum is accepted, the extension and the plate height
    // start again from it.
    w.Value = w.Last = w.Min;
    Changed();
    // b and c are first both set back from the new weld, then limited against each other; limiting
    // b earlier would use the old c.
    UpdateParameters(kNoTag, kTagB, true);
    UpdateParameters(kNoTag, kTagC, true);
    UpdateParameters(kTagB, kNoTag, true);
    UpdateParameters(kTagC, kNoTag, true);
    PlaceOrShow();
    ModelChanged = true;
    return;
  }
  if (value == w.Last) {
    w.Value = value;
    return;
  }
  // Only Value changes for the trial. Last keeps the accepted throat until the layout passes and
  // is what a refusal returns to.
  w.Value = value;
  PlaceOrShow();
  const uint8_t flags = CheckBoltLayout();
  if (flags != 0) {
    w.Value = w.Last;
    PlaceOrShow();
    if ((flags & (kFlagRowsInDepth | kFlagExtension | kFlagOrder)) == 0)
      Message(kTxtError, {kTxtWeldTitle, kTxtWeldToWeb});
    else
      Message(kTxtError, {kTxtRowsDoNotFit}, true);
    return;
  }
  w.Last = value;
  Changed();
  UpdateParameters(kTagA, kNoTag, true);
  if (B() < Weld()) {
    UpdateParameters(kNoTag, kTagB, true);
    UpdateParameters(kNoTag, kTagC, true);
  }
  UpdateParameters(kTagB, kNoTag, true);
  UpdateParameters(kTagC, kNoTag, true);
  PlaceOrShow();
  ModelChanged = true;
}

void TJointParams::SetBoltSize(int32_t size) {
  size = SizeIndex(size);
  Changed();
  const double keptD = D();
  P.BoltSize = size;
  PlaceOrShow();
  uint8_t flags = CheckBoltLayout();
  bool recomputed = false;
  // Flags up to 3 concern distances across the plate, which new limits on d may cure, since they
  // follow the bolt diameter. Row faults are not helped by that.
  if (flags != 0 && flags <= 3) {
    UpdateParameters(kTagD, kNoTag, true);
    recomputed = true;
    flags = CheckBoltLayout();
  }
  if (flags == 0) {
    LastBoltSize = size;
    ModelChanged = true;
    return;
  }
  Messages.push_back(BoltLayoutMessage(flags));
  P.BoltSize = LastBoltSize;
  PlaceOrShow();
  // d goes back before its limits are renewed, so the old bolt gets its old gauge again.
  if (recomputed) Edit[kTagD].Value = Edit[kTagD].Last = keptD;
  UpdateParameters(kTagD, kNoTag, true);
  ModelChanged = true;
}

void TJointParams::SetBoltGrade(int32_t grade) {
  P.BoltGrade = std::clamp(grade, 0, kBoltGrades - 1);
  Changed();
}

void TJointParams::SetRowCount(int32_t count) {
  if (count != LastRowCount) {
    AppliedJointType.clear();
    CaptionChanged = true;
  }
  ResultsValid = false;
  count = std::clamp(count, RowCountMin, RowCountMax);
  const int32_t old = P.RowCount;
  // New gaps start without a rib.
  for (int32_t j = StiffenerItems(); j < kMaxRows; ++j) P.RowStiffener[size_t(j)] = false;
  // Assigned after the loop above, because StiffenerItems had to count the gaps of the old number
  // of rows.
  P.RowCount = count;
  if (!P.AutoPosition) {
    if (!ApplyingJointType)
      for (int32_t p = old; p < count; ++p) {
        // In manual mode a new row starts on top of the one above, with spacing 0, until it is
        // given its own distance. While a joint type is being applied, the positions are left
        // alone.
        P.RowPos[size_t(p)] = P.RowPos[size_t(p - 1)];
        SetBoltRowPosition(p, 0.0, false);
      }
  } else {
    AutoPlaceBoltRows();
    const uint8_t flags = CheckBoltLayout();
    if (flags & kFlagOrder) Messages.push_back({5565, {5572}});
    else if (flags & kFlagRowsInDepth) Message(kTxtError, {kTxtRowsDoNotFit}, true);
    if (flags & (kFlagOrder | kFlagRowsInDepth)) P.RowCount = LastRowCount;
  }
  LastRowCount = P.RowCount;
  PlaceOrShow();
  ModelChanged = true;
}

void TJointParams::SetExtBoltRow(bool on) {
  if (on == P.ExtBoltRow) return;
  Changed();
  if (on) {
    P.ExtBoltRow = true;
    RowCountMin = 3, RowCountMax = 9;
    // The extension row is counted in RowCount and is row 0, so the number of rows within the
    // depth stays the same and the permitted range moves up by one.
    P.RowCount += 1;
    PlaceOrShow();
    if (CheckBoltLayout() & kFlagExtension) {
      Message(kTxtError, {kTxtWeldTitle, P.AutoPosition ? kTxtExtAuto : kTxtExtManual});
      P.ExtBoltRow = false;
      RowCountMin = 2, RowCountMax = 8;
      P.RowCount = LastRowCount;
    }
  } else {
    P.ExtBoltRow = false;
    RowCountMin = 2, RowCountMax = 8;
    P.RowCount -= 1;
    if (!P.AutoPosition) {
      // Drops the extension row from the front, which moves the others to their new indices; the
      // zero at the end keeps the vector at its length.
      P.RowPos.erase(P.RowPos.begin());
      P.RowPos.push_back(0.0);
    }
  }
  P.RowCount = std::clamp(P.RowCount, RowCountMin, RowCountMax);
  LastRowCount = P.RowCount;
  PlaceOrShow();
  if (!P.ExtBoltRow) P.ExtStiffener = false;
  ModelChanged = true;
}

void TJointParams::SetExtStiffener(bool on) {
  P.ExtStiffener = on && P.ExtBoltRow;
  Changed();
  ModelChanged = true;
}

void TJointParams::SetAutoPosition(bool on) {
  ResultsValid = false;
  P.AutoPosition = on;
  // Switching off leaves the rows where the automatic placing put them, as a start for manual
  // changes.
  if (!on) return;
  Changed();
  AutoPlaceBoltRows();
  ModelChanged = true;
  uint8_t flags = CheckBoltLayout();
  if (flags & kFlagOrder) {
    Messages.push_back({5565, {5572}});
    P.RowCount = LastRowCount;
  } else if (flags & kFlagRowsInDepth) {
    Message(kTxtError, {kTxtRowsDoNotFit}, true);
    // Takes rows away one at a time until they fit or the minimum is reached. The message queued
    // before names the count that did not fit.
    while ((flags & kFlagRowsInDepth) && P.RowCount > RowCountMin) {
      P.RowCount -= 1;
      AutoPlaceBoltRows();
      flags = CheckBoltLayout();
    }
  }
  LastRowCount = P.RowCount;
  AutoPlaceBoltRows();
}

void TJointParams::SetRowStiffeners(const std::vector<bool>& checks) {
  ResultsValid = false;
  const std::vector<bool> previous = P.RowStiffener;
  auto copy = [&](const std::vector<bool>& from) {
    for (size_t j = 0; j < from.size() && j < P.RowStiffener.size(); ++j) P.RowStiffener[j] = from[j];
  };
  copy(checks);
  // Ribs need room between the rows, so automatic placing can fail with them and the earlier set
  // is then restored. In manual mode they are accepted without this check.
  if (P.AutoPosition) {
    AutoPlaceBoltRows();
    if (CheckBoltLayout() & kFlagRowsInDepth) {
      Message(kTxtError, {kTxtRowStiffener});
      P.RowStiffener = previous;
      AutoPlaceBoltRows();
    }
  }
  ModelChanged = true;
}

void TJointParams::SetStiffenerButtons(uint8_t horiz, uint8_t diag, uint8_t plateFlags) {
  P.HorizStiffener = horiz, P.DiagStiffener = diag, P.WebPlateFlags = plateFlags;
  if (horiz == LastHoriz && diag == LastDiag && plateFlags == LastPlateFlags) return;
  LastHoriz = horiz, LastDiag = diag, LastPlateFlags = plateFlags;
  Changed();
  // A web plate with flag 2 adds t2 to the shear area, so both its range and its value are
  // computed again.
  UpdateParameters(kTagWebShear, kNoTag, true);
  UpdateParameters(kNoTag, kTagWebShear, true);
  ModelChanged = true;
}

TJointParameters TJointParams::GatherParameters() const {
  // The edits hold the current dimensions, so they are laid over a copy of P, which itself stays
  // unchanged.
  TJointParameters r = P;
  r.ColWebPlateT = Edit[kTagT1].Value;
  r.BeamWebPlateT = Edit[kTagT2].Value;
  r.PlateThickness = Thickness();
  r.WeldThroat = Weld();
  r.PlateWidth = A();
  r.PlateExt = B();
  r.PlateHeight = C();
  r.BoltGauge = D();
  r.ExtStiffener = P.ExtStiffener && P.ExtBoltRow;
  r.GammaM0 = Edit[kTagGammaM0].Value;
  r.GammaMb = Edit[kTagGammaMb].Value;
  r.WebShearArea = Edit[kTagWebShear].Value;
  return r;
}

}  // namespace joint
