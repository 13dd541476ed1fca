#include "design/rcbeam/beam/BeamReinforcementTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "design/rcbeam/beam/BeamChain.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"

namespace {

// The grid's text of a cell without a value.
constexpr const char* kGerNoValue = "<invalid>";

// Units of the columns.
constexpr const char* kGerLength = "BEAMLENGTH";
constexpr const char* kGerSection = "XSECTIONSIZE";
constexpr const char* kGerMoment = "MOMENT";
constexpr const char* kGerForce = "FORCE";
constexpr const char* kGerArea = "AREA";

// Curves of the torsion results (entries of the chain's 26).
constexpr size_t kGerCurveAsl = 24, kGerCurveT = 25;

const TMertekObj* GerTableUnit(const std::string& key) {
  if (key.empty()) return nullptr;
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && key == q->key) return GetQuantityObject(k);
  return nullptr;
}

std::string GerTrimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string GerMarked(std::string text, int32_t mark) {
  text += kCellCodeMarkUtf8;
  text += std::to_string(mark);
  return text;
}

TGerTableColumn GerColumn(int32_t longName, int32_t caption, const char* quantity, int32_t width,
                          uint8_t alignment = 1, int32_t decimals = -1) {
  TGerTableColumn c;
  c.LongNameText = longName;
  c.CaptionText = caption;
  c.Quantity = quantity ? quantity : "";
  c.Width = width;
  c.Alignment = alignment;
  c.Decimals = decimals;
  return c;
}

// Text id of a code: Hungarian, Romanian, Eurocode.
int32_t ByCode(TGerTableCode code, int32_t hu, int32_t ro, int32_t eu) {
  switch (code) {
    case TGerTableCode::Hungarian: return hu;
    case TGerTableCode::Romanian: return ro;
    default: return eu;
  }
}

}  // namespace

TGerTableCode GerTableCodeOf(int32_t designCode) {
  if (designCode == 0) return TGerTableCode::Hungarian;
  if (designCode == 1) return TGerTableCode::Romanian;
  return TGerTableCode::Eurocode;
}

int32_t GerCompare(double a, double b) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (m == 0) return 0;
  const double delta = a - b;
  if (std::fabs(delta) < m * kGerSigTolerance || std::fabs(delta) < 1e-10) return 0;
  return delta > 0 ? 1 : -1;
}

TGerReinforcementTable::TGerReinforcementTable(const TBeamChain& chain, int32_t designCode, bool summary)
    : chain_(chain), summary_(summary), code_(GerTableCodeOf(designCode)) {
  // The points the design wrote: every result array holds them all.
  const size_t n = std::min({chain.BendingResults.size(), chain.ShearResults.size(), chain.TorsionResults.size(),
                             size_t(std::max<int64_t>(chain.PointXStore.Count(), 0))});
  np_ = int32_t(std::min<size_t>(n, size_t(INT32_MAX / 2 - 1)));
  length_ = np_ > 0 ? chain.PointXStore.GetValue(np_) : 0;
  positiveSign_ = chain.Request.MomentSign > 0;
  BuildColumns(chain.BendingPlane);
  if (summary_) FindSignificantPoints();
}

void TGerReinforcementTable::BuildColumns(int32_t plane) {
  const bool p1 = plane != 2;
  const TGerTableCode k = code_;
  const bool ro = k == TGerTableCode::Romanian;
  const auto byPlane = [p1](int32_t a, int32_t b) { return p1 ? a : b; };
  columns_.clear();
  columns_.push_back(GerColumn(2502, 0, nullptr, 5));
  columns_.push_back(GerColumn(3398, 514, kGerLength, 8, 1, 3));
  if (!summary_) {
    columns_.push_back(GerColumn(3560, 641, nullptr, 3, 0));
    columns_.push_back(GerColumn(5046, ByCode(k, byPlane(1315, 1316), byPlane(1289, 1290), byPlane(1266, 1269)),
                                 kGerMoment, 8));
    columns_.push_back(GerColumn(5048, ByCode(k, 1317, 1291, 1270), kGerArea, 6));
    columns_.push_back(GerColumn(5049, ByCode(k, 1318, 1292, 1271), kGerArea, 9));
    columns_.push_back(GerColumn(5051, ByCode(k, 1319, 1293, 1272), kGerSection, 6));
    columns_.push_back(GerColumn(0, 0, nullptr, 1));
    columns_.push_back(GerColumn(5052, ByCode(k, byPlane(1320, 1321), byPlane(1294, 1295), byPlane(1273, 1274)),
                                 kGerForce, 8));
    columns_.push_back(GerColumn(5053, ByCode(k, byPlane(1322, 1323), byPlane(1296, 1297), byPlane(1275, 1276)),
                                 kGerForce, 8));
    if (!ro) {
      const bool hu = k == TGerTableCode::Hungarian;
      columns_.push_back(GerColumn(5054, hu ? 1324 : 1277, kGerSection, 6));
      columns_.push_back(GerColumn(hu ? 5064 : 5055, hu ? 1325 : 1278, kGerForce, 9));
      columns_.push_back(GerColumn(hu ? 5065 : 5056, hu ? 1326 : 1279, kGerForce, 9));
      columns_.push_back(GerColumn(hu ? 5066 : 5057, hu ? 1327 : 1280, kGerForce, 9));
      columns_.push_back(GerColumn(5047, 1267, kGerMoment, 8));
      columns_.push_back(GerColumn(5050, 1268, kGerArea, 8));
    } else {
      columns_.push_back(GerColumn(5072, byPlane(1299, 1300), kGerSection, 6));
      columns_.push_back(GerColumn(5068, 1303, kGerSection, 9));
      columns_.push_back(GerColumn(5069, 1304, kGerForce, 9));
      columns_.push_back(GerColumn(5070, 1305, kGerForce, 9));
      columns_.push_back(GerColumn(5071, 1306, kGerForce, 9));
      columns_.push_back(GerColumn(5047, 1267, kGerMoment, 8));
      columns_.push_back(GerColumn(5050, 1268, kGerArea, 8));
      columns_.push_back(GerColumn(5073, 1301, kGerSection, 6));
      columns_.push_back(GerColumn(5074, 1302, kGerSection, 6));
      columns_.push_back(GerColumn(5054, 1298, kGerSection, 6));
    }
    return;
  }
  columns_.push_back(GerColumn(5058, ByCode(k, byPlane(1328, 1330), byPlane(1307, 1308), byPlane(1281, 1282)),
                               kGerMoment, 6));
  columns_.push_back(GerColumn(5059, ByCode(k, byPlane(1329, 1331), byPlane(1309, 1310), byPlane(1283, 1284)),
                               kGerMoment, 6));
  columns_.push_back(GerColumn(5061, ByCode(k, 1332, 1311, 1285), kGerArea, 6));
  columns_.push_back(GerColumn(5060, ByCode(k, 1333, 1312, 1286), kGerArea, 6));
  columns_.push_back(GerColumn(5063, ByCode(k, 1334, 1313, 1287), kGerArea, 9));
  columns_.push_back(GerColumn(5062, ByCode(k, 1335, 1314, 1288), kGerArea, 9));
  columns_.push_back(GerColumn(5053, ByCode(k, byPlane(1322, 1323), byPlane(1296, 1297), byPlane(1275, 1276)),
                               kGerForce, 6));
  if (!ro) {
    columns_.push_back(GerColumn(5054, k == TGerTableCode::Hungarian ? 1324 : 1277, kGerSection, 6));
    columns_.push_back(GerColumn(5047, 1267, kGerMoment, 8));
    columns_.push_back(GerColumn(5050, 1268, kGerArea, 8));
  } else {
    columns_.push_back(GerColumn(5047, 1267, kGerMoment, 8));
    columns_.push_back(GerColumn(5050, 1268, kGerArea, 8));
    columns_.push_back(GerColumn(5072, byPlane(1299, 1300), kGerSection, 6));
    columns_.push_back(GerColumn(5073, 1301, kGerSection, 6));
    columns_.push_back(GerColumn(5074, 1302, kGerSection, 6));
    columns_.push_back(GerColumn(5054, 1298, kGerSection, 6));
  }
}

std::vector<int32_t> TGerReinforcementTable::SplitColumns() const {
  const bool ro = code_ == TGerTableCode::Romanian;
  if (!summary_) {
    std::vector<int32_t> c{3, 5, 6, 7, 9, 10};
    if (ro) c.insert(c.end(), {11, 14, 16});
    return c;
  }
  std::vector<int32_t> c{3, 5, 7, 9};
  if (ro) c.insert(c.end(), {10, 11});
  return c;
}

std::vector<int32_t> TGerReinforcementTable::TorsionColumns() const {
  const bool ro = code_ == TGerTableCode::Romanian;
  if (!summary_) return ro ? std::vector<int32_t>{15, 16, 17, 18} : std::vector<int32_t>{14, 15};
  return ro ? std::vector<int32_t>{9, 10} : std::vector<int32_t>{10, 11};
}

uint16_t TGerReinforcementTable::LayoutId() const {
  const uint16_t base = summary_ ? 123 : 120;
  switch (code_) {
    case TGerTableCode::Hungarian: return uint16_t(base + 1);
    case TGerTableCode::Romanian: return uint16_t(base + 2);
    default: return base;
  }
}

bool TGerReinforcementTable::TorsionShown() const {
  for (size_t c : {kGerCurveAsl, kGerCurveT})
    if (chain_.ResultMin[c] != 0 || chain_.ResultMax[c] != 0) return true;
  return false;
}

int32_t TGerReinforcementTable::DataRows() const {
  return summary_ ? int32_t(significant_.size()) + 1 : 2 * np_ + 1;
}

int32_t TGerReinforcementTable::RowOfPoint(int32_t n) const {
  if (summary_) return n >= 1 && n <= int32_t(significant_.size()) ? n + 1 : 0;
  return n >= 1 && n <= np_ ? 2 * n : 0;
}

// ---- Values of a point ----

double TGerReinforcementTable::AsShown(int32_t k, bool upper) const {
  const TGerBendingPair& b = chain_.BendingResults[size_t(k - 1)];
  const TGerBendingRec& h = upper ? b.Upper : b.Lower;
  return std::max(double(h.As), double(h.AsMin));
}

double TGerReinforcementTable::As2Shown(int32_t k, bool upper) const {
  const TGerBendingPair& b = chain_.BendingResults[size_t(k - 1)];
  const TGerBendingRec& h = upper ? b.Upper : b.Lower;
  return std::max(double(h.As2), double(h.Asa));
}

double TGerReinforcementTable::VShown(int32_t k) const {
  const TGerShearRec& s = chain_.ShearResults[size_t(k - 1)];
  return std::fabs(s.Vmin) > std::fabs(s.Vmax) ? s.Vmin : s.Vmax;
}

double TGerReinforcementTable::SpacingShown(int32_t k) const {
  const TGerShearRec& s = chain_.ShearResults[size_t(k - 1)];
  return std::min(s.Sg, s.Smax);
}

double TGerReinforcementTable::Asl(int32_t k) const { return chain_.TorsionResults[size_t(k - 1)].Asl; }

double TGerReinforcementTable::FirstCaseV(int32_t k) const {
  TGerForceRec f{};
  return chain_.ForceStore.Get(k, &f) ? f.V : 0;
}

double TGerReinforcementTable::FirstCaseT(int32_t k) const {
  TGerForceRec f{};
  return chain_.ForceStore.Get(k, &f) ? f.T : 0;
}

// ---- Significant points ----

void TGerReinforcementTable::FindSignificantPoints() {
  significant_.clear();
  flags_.clear();
  if (np_ <= 2) {
    for (int32_t k = 1; k <= np_; ++k) {
      significant_.push_back(k);
      flags_.push_back(0);
    }
    return;
  }
  // The six quantities of a point, each read once: a window of three
  // points slides along the chain.
  constexpr uint8_t kFlags[6] = {kGerSigAsLower, kGerSigAsUpper, kGerSigAs2Lower,
                                 kGerSigAs2Upper, kGerSigAsl,    kGerSigSpacing};
  const auto values = [this](int32_t k, double (&v)[6]) {
    const TGerBendingPair& b = chain_.BendingResults[size_t(k - 1)];
    const TGerShearRec& s = chain_.ShearResults[size_t(k - 1)];
    v[0] = std::max(double(b.Lower.As), double(b.Lower.AsMin));
    v[1] = std::max(double(b.Upper.As), double(b.Upper.AsMin));
    v[2] = std::max(double(b.Lower.As2), double(b.Lower.Asa));
    v[3] = std::max(double(b.Upper.As2), double(b.Upper.Asa));
    v[4] = chain_.TorsionResults[size_t(k - 1)].Asl;
    v[5] = std::min(s.Sg, s.Smax);
  };
  double a[6], b[6], c[6];
  values(1, a);
  values(2, b);
  significant_.push_back(1);
  flags_.push_back(0);
  for (int32_t p = 2; p < np_; ++p) {
    values(p + 1, c);
    uint8_t flags = 0;
    for (int32_t q = 0; q < 6; ++q) {
      const int32_t d = GerCompare(b[q], c[q]), e = GerCompare(a[q], b[q]);
      if (d * e < 0 || (d * e == 0 && (d != 0 || e != 0))) flags |= kFlags[q];
    }
    std::copy(b, b + 6, a);
    std::copy(c, c + 6, b);
    if (flags == 0) continue;
    significant_.push_back(p);
    flags_.push_back(flags);
  }
  significant_.push_back(np_);
  flags_.push_back(0);
}

// ---- Cells ----

std::string TGerReinforcementTable::Value(int32_t c, double v) const {
  const TGerTableColumn& col = columns_[size_t(c)];
  const TMertekObj* unit = GerTableUnit(col.Quantity);
  if (!unit) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  return GerTrimmed(col.Decimals >= 0 ? unit->FormatDecimals(v, col.Decimals) : unit->FormatValue(v, false));
}

std::string TGerReinforcementTable::CellText(int32_t r, int32_t c) const {
  if (r < 1 || c < 0 || c >= int32_t(columns_.size())) return {};
  if (r == 1) {
    if (c != 1) return {};
    const TMertekObj* unit = GerTableUnit(kGerLength);
    const std::string length = unit ? GerTrimmed(unit->FormatValue(length_, true)) : Value(1, length_);
    return Format(DocumentText(kGerDocChainLength), length);
  }
  const auto compression = [](std::string v) { return v == "0" ? v : v + " (-)"; };
  if (summary_) {
    const int32_t j = r - 1;
    if (j > int32_t(significant_.size())) return {};
    const int32_t k = significant_[size_t(j - 1)];
    double v = 0;
    uint8_t flag = 0;
    if (c == 0) return std::to_string(k);
    if (!SummaryValue(j, c, v, flag)) return {};
    std::string text = Value(c, v);
    if (c == 6 || c == 7) text = compression(std::move(text));
    return (flags_[size_t(j - 1)] & flag) != 0 ? GerMarked(std::move(text), kGerCellSignificant) : text;
  }
  const int32_t k = (r - 2) / 2 + 1;
  if (k > np_) return {};
  const bool first = (r - 2) % 2 == 0;
  std::string text;
  double v = 0;
  if (c >= 8 && !first) {
    text = kGerNoValue;
  } else if (c == 0) {
    text = first ? std::to_string(k) : std::string();
  } else if (c == 2) {
    text = DocumentText(first ? kGerDocFirstRow : kGerDocSecondRow);
  } else if (c == 7) {
    text = " ";
  } else if (c == 1 && !first) {
    text.clear();
  } else if (TableValue(k, first, c, v)) {
    text = Value(c, v);
    if (c == 5) text = compression(std::move(text));
  }
  return first ? GerMarked(std::move(text), kGerCellTopLine) : text;
}

double TGerReinforcementTable::CellValue(int32_t r, int32_t c) const {
  if (r < 2 || c < 0 || c >= int32_t(columns_.size())) return 0;
  double v = 0;
  if (summary_) {
    const int32_t j = r - 1;
    uint8_t flag = 0;
    if (j > int32_t(significant_.size())) return 0;
    if (c == 0) return significant_[size_t(j - 1)];
    return SummaryValue(j, c, v, flag) ? v : 0;
  }
  const int32_t k = (r - 2) / 2 + 1;
  if (k > np_) return 0;
  const bool first = (r - 2) % 2 == 0;
  if (c == 0) return first ? k : 0;
  if (c >= 8 && !first) return 0;
  return TableValue(k, first, c, v) ? v : 0;
}

bool TGerReinforcementTable::TableValue(int32_t k, bool first, int32_t c, double& v) const {
  const TGerBendingPair& b = chain_.BendingResults[size_t(k - 1)];
  // The first row shows the lower envelope for a positive moment sign.
  const bool upper = first != positiveSign_;
  const TGerBendingRec& h = upper ? b.Upper : b.Lower;
  const TGerShearRec& s = chain_.ShearResults[size_t(k - 1)];
  const TGerTorsionRec& t = chain_.TorsionResults[size_t(k - 1)];
  switch (c) {
    case 1: v = chain_.PointXStore.GetValue(k); return true;
    case 3: v = h.M; return true;
    case 4: v = AsShown(k, upper); return true;
    case 5: v = As2Shown(k, upper); return true;
    case 6: v = h.Y; return true;
    case 8: v = FirstCaseV(k); return true;
    case 9: v = VShown(k); return true;
    default: break;
  }
  if (code_ != TGerTableCode::Romanian) {
    switch (c) {
      case 10: v = SpacingShown(k); return true;
      case 11: v = s.R1; return true;
      case 12: v = s.R2; return true;
      case 13: v = s.R3; return true;
      case 14: v = FirstCaseT(k); return true;
      case 15: v = t.Asl; return true;
      default: return false;
    }
  }
  switch (c) {
    case 10: v = s.S; return true;
    case 11: v = s.R1; return true;
    case 12: v = s.R2; return true;
    case 13: v = s.R3; return true;
    case 14: v = s.R2 + s.R3; return true;
    case 15: v = FirstCaseT(k); return true;
    case 16: v = t.Asl; return true;
    case 17: v = t.ST; return true;
    case 18: v = s.Smax; return true;
    case 19: v = SpacingShown(k); return true;
    default: return false;
  }
}

bool TGerReinforcementTable::SummaryValue(int32_t j, int32_t c, double& v, uint8_t& flag) const {
  const int32_t k = significant_[size_t(j - 1)];
  const TGerBendingPair& b = chain_.BendingResults[size_t(k - 1)];
  const TGerShearRec& s = chain_.ShearResults[size_t(k - 1)];
  const TGerTorsionRec& t = chain_.TorsionResults[size_t(k - 1)];
  flag = 0;
  // The lower half first for a positive moment sign.
  const TGerBendingRec& m1 = positiveSign_ ? b.Lower : b.Upper;
  const TGerBendingRec& m2 = positiveSign_ ? b.Upper : b.Lower;
  switch (c) {
    case 1: v = chain_.PointXStore.GetValue(k); return true;
    case 2: v = m1.M; return true;
    case 3: v = m2.M; return true;
    case 4: v = AsShown(k, true), flag = kGerSigAsUpper; return true;
    case 5: v = AsShown(k, false), flag = kGerSigAsLower; return true;
    case 6: v = As2Shown(k, true), flag = kGerSigAs2Upper; return true;
    case 7: v = As2Shown(k, false), flag = kGerSigAs2Lower; return true;
    case 8: v = VShown(k); return true;
    default: break;
  }
  if (code_ != TGerTableCode::Romanian) {
    switch (c) {
      case 9: v = SpacingShown(k), flag = kGerSigSpacing; return true;
      case 10: v = FirstCaseT(k); return true;
      case 11: v = t.Asl, flag = kGerSigAsl; return true;
      default: return false;
    }
  }
  switch (c) {
    case 9: v = FirstCaseT(k); return true;
    case 10: v = t.Asl, flag = kGerSigAsl; return true;
    case 11: v = s.S; return true;
    case 12: v = t.ST; return true;
    case 13: v = s.Smax; return true;
    case 14: v = SpacingShown(k), flag = kGerSigSpacing; return true;
    default: return false;
  }
}
