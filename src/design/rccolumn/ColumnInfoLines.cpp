/*
 * Turns the two records of column data into rows of text cells, each with an alignment, borders
 * and a colour. A context with the code number, material names and unit objects is gathered first;
 * both list functions then read it beside their record and change neither. They append lines
 * through one small writer, which picks the colours from a validity flag given at its start: valid
 * check results for one list, a named cross-section for the other. The order of the calls is the
 * order of the lines.
 */
#include "design/rccolumn/ColumnInfoLines.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "results/texts/TextHelpers.h"

namespace {

// Document texts of the lists.
enum : int32_t {
  kInfoForce = 38,
  kInfoMy = 43,
  kInfoMz = 44,
  kInfoExtremes = 23,
  kInfoArea = 357,
  kInfoRatio = 358,
  kInfoSteel = 1079,
  kInfoConcrete = 1080,
  kInfoFactor1 = 1136,
  kInfoFactor2 = 1137,
  kInfoCrossSection = 1259,
  kInfoColumnSection = 1260,
  kInfoBucklingY = 1261,
  kInfoBucklingZ = 1262,
  kInfoBucklingYEc = 1263,
  kInfoBucklingZEc = 1264,
  kInfoHardening = 1265,
  kInfoStirrupSpacing = 1324,
  kInfoStirrups = 1376,
  kInfoLength = 1410,
  kInfoBuckling = 1450,
};

// Quantities of the unit settings.
constexpr int32_t kInfoCoordQuantity = 2, kInfoAreaQuantity = 6, kInfoForceQuantity = 30, kInfoMomentQuantity = 31,
                  kInfoRebarDistanceQuantity = 53;
// Compared with the context's CodeId; the record builder tests the model's design code against the
// same number before it fills the Romanian fields.
constexpr int32_t kInfoRomanianCode = 1;

// 5 draws left and right, 7 adds the top edge, so kBorderSides is more than the two sides.
constexpr uint8_t kBorderLeftRight = 1 | 4, kBorderSides = 1 | 2 | 4, kBorderTop = 2;

std::string Plain(int32_t documentText) { return ExpandLetterEscapes(DocumentText(documentText), true); }

// A null unit means a plain number with four significant digits, as for the buckling values;
// 0.69948 reads 0.6995.
std::string Value(const TMertekObj* unit, double x) {
  return unit ? unit->FormatValue(x, false) : FloatToStrF(x, TFloatFormat::ffGeneral, 4, 0);
}

std::string UnitName(const TMertekObj* unit) { return unit ? unit->GetUnitName() : std::string(); }

// Adds lines to a list, labels and values in the list's colours.
class TInfoLineWriter {
 public:
  TInfoLineWriter(std::vector<TColumnInfoLine>& lines, bool valid) : lines_(lines), valid_(valid) {}
  TColor Label() const { return valid_ ? kInfoLabelColour : kInfoInvalidColour; }
  TColor Value() const { return valid_ ? kInfoValueColour : kInfoInvalidColour; }
  // Copied into each line as it is made, so a change affects only the lines added afterwards.
  int32_t Group = 0;

  // The returned reference ends with the next call, since growing the vector may move the lines;
  // fill the cells before adding another line.
  TColumnInfoLine& Line() {
    lines_.push_back(TColumnInfoLine{});
    lines_.back().Group = Group;
    return lines_.back();
  }
  // A text centred over the list.
  void Centred(const std::string& text, uint8_t borders, bool value) {
    Line().Cells.push_back({text, 'C', borders, value ? Value() : Label()});
  }
  // The label right-aligned, the value left-aligned beside it.
  void Pair(const std::string& label, const std::string& value, uint8_t borders) {
    TColumnInfoLine& l = Line();
    l.Cells.push_back({label, 'R', borders, Label()});
    l.Cells.push_back({value, 'L', borders, Value()});
  }

 private:
  std::vector<TColumnInfoLine>& lines_;
  bool valid_;
};

// An empty name, as a material index out of range leaves it, is replaced by the general document
// text.
std::string OrDefault(const std::string& name, int32_t documentText) {
  return name.empty() ? DocumentText(documentText) : name;
}

// Six fixed decimals hide the float's rounding: 0.85f widens to about 0.85000002 and prints as
// 0.850000.
std::string FactorText(float f) { return FloatToStrF(double(f), TFloatFormat::ffFixed, 15, 6); }
std::string FactorLabel(int32_t documentText) { return Plain(documentText) + " ="; }
std::string NameLabel(int32_t documentText) { return Plain(documentText) + " ="; }
std::string RatioLabel() { return Plain(kInfoRatio) + " [%] ="; }
// The ratio comes already rounded to two decimals, and the general format adds no trailing zeros:
// 1.4 stays 1.4.
std::string RatioText(double ratio) { return FloatToStrF(ratio, TFloatFormat::ffGeneral, 15, 0); }
std::string AreaLabel(const TColumnInfoContext& c) {
  return DocumentText(kInfoArea) + " [" + UnitName(c.Area) + "] =";
}

}  // namespace

// Indices count from 1, and one outside the table leaves its name empty instead of being looked
// up. Without a model the code number stays 0, yet the short name and the units are still
// requested.
TColumnInfoContext ColumnInfoContextOf(const TKorvDataBase* db, int32_t concrete, int32_t steel) {
  TColumnInfoContext c;
  if (db) {
    c.CodeId = db->GetDesignCode();
    if (concrete >= 1 && concrete <= db->Materials().Count()) c.ConcreteName = db->Materials().GetName(concrete);
    if (steel >= 1 && steel <= db->RebarSteels().Count()) {
      TRebarSteelRec s{};
      db->RebarSteels().GetRebarSteel(steel, s);
      c.SteelName = s.Name.Get();
    }
  }
  c.CodeShortName = GetCodeAbbrev(c.CodeId);
  c.Force = GetQuantityObject(kInfoForceQuantity);
  c.Moment = GetQuantityObject(kInfoMomentQuantity);
  c.Area = GetQuantityObject(kInfoAreaQuantity);
  c.StirrupSpacing = GetQuantityObject(kInfoRebarDistanceQuantity);
  c.Length = GetQuantityObject(kInfoCoordQuantity);
  return c;
}

std::string ColumnInfoUnitLabel(int32_t documentText, const TMertekObj* unit) {
  return Plain(documentText) + " [" + UnitName(unit) + "] =";
}

std::vector<TColumnInfoLine> ColumnResultInfoLines(const TColumnResultInfo& info, const TColumnInfoContext& c) {
  std::vector<TColumnInfoLine> lines;
  const bool valid = info.ResultsValid != 0;
  TInfoLineWriter w(lines, valid);
  // Index 0 is N, 1 is My, 2 is Mz, for the columns here and for the blocks below.
  const TMertekObj* units[3] = {c.Force, c.Moment, c.Moment};
  const bool relevant[3] = {info.NRelevant != 0, info.MyRelevant != 0, info.MzRelevant != 0};

  // The heading names the three columns with their units.
  {
    TColumnInfoLine& l = w.Line();
    const int32_t heads[3] = {kInfoForce, kInfoMy, kInfoMz};
    for (int32_t j = 0; j < 3; ++j)
      l.Cells.push_back({Plain(heads[j]) + " [" + UnitName(units[j]) + "]", 'C', kBorderLeftRight, w.Label()});
  }
  // Per block (N, My, Mz): the marker over the block's own column, then the
  // points of its smallest and largest value.
  for (int32_t b = 0; b < 3; ++b) {
    // With N and My relevant but not Mz, the N block shows its N and My cells in colour and its Mz
    // cell in grey, while the Mz block is grey throughout.
    const auto shown = [&](int32_t j) { return valid && relevant[b] && relevant[j]; };
    TColumnInfoLine& marker = w.Line();
    for (int32_t j = 0; j < 3; ++j)
      marker.Cells.push_back({j == b ? DocumentText(kInfoExtremes) : std::string(" "), 'C', kBorderSides,
                              shown(j) ? kInfoLabelColour : kInfoInvalidColour});
    for (int32_t k = 0; k < 2; ++k) {
      TColumnInfoLine& row = w.Line();
      // Two points per block: the My block (b = 1) reads entries 2 and 3, smallest then largest,
      // so this depends on the order in which the record was filled.
      const double* point = info.Extremes[2 * b + k];
      for (int32_t j = 0; j < 3; ++j) {
        const uint8_t borders = k == 0 && j == b ? kBorderSides : kBorderLeftRight;
        row.Cells.push_back({Value(units[j], point[j]), 'R', borders, shown(j) ? kInfoValueColour : kInfoInvalidColour});
      }
    }
  }
  // Before the check the general texts stand in for the names, whatever the context holds.
  const std::string concrete = valid ? c.ConcreteName : std::string();
  const std::string steel = valid ? c.SteelName : std::string();
  w.Centred(OrDefault(concrete, kInfoConcrete), kBorderTop, true);
  // The factors are read with the results: before the check the record
  // holds none.
  if (c.CodeId == kInfoRomanianCode && valid) {
    if (info.RomanianFactor1 != 1.0f) w.Pair(FactorLabel(kInfoFactor1), FactorText(info.RomanianFactor1), 0);
    if (info.RomanianFactor2 != 1.0f) w.Pair(FactorLabel(kInfoFactor2), FactorText(info.RomanianFactor2), 0);
  }
  if (!info.SectionName.Get().empty()) w.Pair(NameLabel(kInfoCrossSection), info.SectionName.Get(), kBorderTop);
  w.Pair(AreaLabel(c), Value(c.Area, info.Area), 0);
  w.Centred(OrDefault(steel, kInfoSteel), kBorderTop, true);
  // No validity test is needed: the record builder leaves this byte zero until there are results.
  if (c.CodeId == kInfoRomanianCode && info.RomanianByte != 0) w.Centred(Plain(kInfoHardening), 0, false);
  if (!info.ColumnName.Get().empty()) w.Pair(NameLabel(kInfoColumnSection), info.ColumnName.Get(), kBorderTop);
  w.Pair(RatioLabel(), RatioText(info.Ratio), 0);
  w.Centred(c.CodeShortName, kBorderTop, false);
  return lines;
}

std::vector<TColumnInfoLine> ColumnSectionInfoLines(const TColumnSectionInfo& info, const TColumnInfoContext& c) {
  std::vector<TColumnInfoLine> lines;
  const std::string crossSection = info.SectionName.Get();
  TInfoLineWriter w(lines, !crossSection.empty());
  const TColumnParamBlock& p = info.Column.Params;
  const bool romanian = c.CodeId == kInfoRomanianCode;

  w.Centred(OrDefault(c.ConcreteName, kInfoConcrete), kBorderTop, true);
  if (romanian && p.ConcreteFactor != 1.0f) w.Pair(FactorLabel(kInfoFactor1), FactorText(p.ConcreteFactor), 0);
  // The cross-section's name may be long: its line keeps its own widths.
  w.Group = 1;
  w.Pair(NameLabel(kInfoCrossSection), crossSection, kBorderTop);
  // Back to the common group, so the lines below share widths with those above the name.
  w.Group = 0;
  w.Pair(AreaLabel(c), Value(c.Area, info.Area), 0);
  w.Centred(OrDefault(c.SteelName, kInfoSteel), kBorderTop, true);
  if (romanian && p.HardeningSteel != 0) w.Centred(Plain(kInfoHardening), 0, false);
  w.Pair(NameLabel(kInfoColumnSection), info.Column.Name.Get(), 0);
  w.Pair(RatioLabel(), RatioText(info.Ratio), 0);
  w.Centred(Plain(kInfoStirrups), kBorderTop, false);
  w.Pair(ColumnInfoUnitLabel(kInfoStirrupSpacing, c.StirrupSpacing), Value(c.StirrupSpacing, p.StirrupSpacing),
         kBorderTop);
  if (!romanian) {
    // Codes 2 and 3 have their own buckling labels; other codes that reach this point take the
    // general ones.
    const bool ec = c.CodeId == 2 || c.CodeId == 3;
    w.Centred(Plain(kInfoBuckling), 0, false);
    w.Pair(Plain(ec ? kInfoBucklingYEc : kInfoBucklingY) + " =", Value(nullptr, info.BucklingY), kBorderTop);
    w.Pair(Plain(ec ? kInfoBucklingZEc : kInfoBucklingZ) + " =", Value(nullptr, info.BucklingZ), 0);
    w.Pair(ColumnInfoUnitLabel(kInfoLength, c.Length), Value(c.Length, info.Length), 0);
  }
  w.Centred(c.CodeShortName, kBorderTop, false);
  return lines;
}
