/*
 * Builds the pages for reinforced concrete results from one result point record. OneColumnPage
 * supplies the header for the reinforcement, plate length, applied and crack pages, which then
 * adjust it and add their rows. The crack page first cuts the values of one face out of the raw
 * bytes, then picks the governing direction and reads its values. The check page first settles
 * which value sets the request asks for and stays without rows when they do not fit the number of
 * columns.
 */
#include "display/ErtekReinforcementRows.h"

#include <cmath>
#include <cstring>

#include "loads/data/DesignCodeTable.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

namespace {

// The crack rows leave two blanks before the column split.
const char* const kCrackSeparator = " =  | ";

TErtekPage OneColumnPage(const TErtekRequest& r, int32_t pageKind) {
  TErtekPage page;
  page.PageKind = pageKind;
  page.Caption = r.Caption;
  page.CaseName1 = r.CaseName1;
  page.Title1 = r.Title1;
  page.Title1Left = 10;
  page.Title1Width = 140;
  return page;
}

// The row to compare with is a parameter because the crack page works it out from the id instead
// of taking DisplayedRow.
std::string ShownOrHidden(const TErtekRequest& r, int32_t row, int32_t shown, std::string text) {
  return !r.ShowAll && row != shown ? std::string(kErtekHidden) : text;
}

}  // namespace

std::string DecorateReinforcementValue(const std::string& text, int32_t k, const std::vector<uint8_t>& record) {
  // Turns the 1-based byte position into an index: k = 1 gives 76 and k = 4 gives 79. The range of
  // k is tested before the index is used, and a record too short for the status byte leaves the
  // text unmarked.
  const size_t at = size_t(kRebarStatusByte - 1 + k - 1);
  const uint8_t s = k >= 1 && k <= kRebarComponents && at < record.size() ? record[at] : 0;
  if (s == 3 || s == 4) return "???";
  if (s == 1 || s == 2) return "(-) " + text;
  return text;
}

// NaN needs its own test because v < 0 is false for it.
float ShownAmount(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }

TErtekPage SurfaceReinforcementRows(const TErtekRequest& r) {
  TErtekPage page = OneColumnPage(r, epParamColumn);
  page.ParamButton = true;
  page.Title1 = r.Title2;
  for (int32_t k = 1; k <= kRebarComponents; ++k) {
    std::string text = ErtekValueText(RebarAmountQty, ShownAmount(ErtekEntry(r.Values1, k)));
    // The mark is applied before hiding, so a hidden row shows "*" whatever its design status.
    text = ShownOrHidden(r, k, r.DisplayedRow, DecorateReinforcementValue(text, k, r.Bytes1));
    std::string label;
    GetReinforcementLabel(k, true, false, label);
    page.Rows1.push_back(ErtekRow(label, text, k == r.DisplayedRow));
  }
  return page;
}

TErtekPage PlateDesignLengthRows(const TErtekRequest& r, uint8_t designCode) {
  TErtekPage page = OneColumnPage(r, epParamColumn);
  page.ParamButton = true;
  // Under another code the page still has its header and parameters button, but no rows.
  if (designCode != dcDutch) return page;
  for (int32_t k = 1; k <= kRebarComponents; ++k) {
    const float v = ShownAmount(ErtekEntry(r.Values1, kPlateLengthEntry + k - 1));
    std::string label;
    GetPlateDesignLengthLabel(k, true, false, label);
    page.Rows1.push_back(ErtekRow(label, ErtekValueText(RebarLengthQty, v), k == r.DisplayedRow));
  }
  return page;
}

TErtekPage AppliedReinforcementRows(const TErtekRequest& r, uint8_t designCode) {
  TErtekPage page = OneColumnPage(r, epParamColumn);
  // The applied reinforcement belongs to no case.
  page.CaseShown = false;
  // OneColumnPage has already copied the case name, so it is taken out again here.
  page.CaseName1.clear();
  page.ParamButton = false;
  if (designCode != dcDutch) return page;
  for (int32_t k = 1; k <= kRebarComponents; ++k) {
    std::string label;
    GetAppliedReinforcementLabel(k, true, false, label);
    page.Rows1.push_back(
        ErtekRow(label, ErtekValueText(RebarAmountQty, ErtekEntry(r.Values1, k)), k == r.DisplayedRow));
  }
  return page;
}

int32_t CrackFaceOfId(int32_t id) { return id % 2 == 0 ? 1 : 2; }

// Integer division puts both faces on one row: 118 and 119 give 4 / 2 + 1 and 5 / 2 + 1, both 3.
// The 0 for an id outside the range tells CrackWidthRows to use DisplayedRow.
int32_t CrackRowOfId(int32_t id) { return id >= 114 && id <= 119 ? (id - 114) / 2 + 1 : 0; }

std::vector<float> CrackFaceValues(const std::vector<uint8_t>& record, int32_t face) {
  // The second face starts off the four-byte grid: read it byte by byte.
  const size_t first = size_t(face - 1) * kCrackFaceBytes;
  std::vector<float> values;
  // A face of 103 bytes holds 25 whole singles and 3 bytes over. The first test stops at byte 100,
  // so face 1 does not run into face 2; the second ends the list early for a short record, and
  // ErtekEntry then reads the absent values as 0.
  for (size_t at = first; at + sizeof(float) <= first + kCrackFaceBytes && at + sizeof(float) <= record.size();
       at += sizeof(float)) {
    float v = 0;
    std::memcpy(&v, record.data() + at, sizeof v);
    values.push_back(v);
  }
  return values;
}

int32_t GoverningCrackDirection(const std::vector<float>& face) {
  // Equal widths, and a face without values, give direction 1.
  return ErtekEntry(face, 13) >= ErtekEntry(face, 14) ? 1 : 2;
}

TErtekPage CrackWidthRows(const TErtekRequest& r) {
  TErtekPage page = OneColumnPage(r, epCrackColumn);
  const std::vector<float> face = CrackFaceValues(r.Bytes1, CrackFaceOfId(r.Number));
  // The id fixes the row; a request with another id keeps its own row.
  const int32_t shown = CrackRowOfId(r.Number) ? CrackRowOfId(r.Number) : r.DisplayedRow;
  std::string texts[3] = {"--", "--", "--"};
  // Both entries must be above zero; a missing or NaN entry also leaves the dashes.
  if (ErtekEntry(face, 1) > 0 && ErtekEntry(face, 2) > 0) {
    const int32_t d = GoverningCrackDirection(face);
    // Direction 1 reads entries 13, 15 and 11 for the three rows, direction 2 entries 14, 16 and
    // 12.
    texts[0] = ErtekValueText(CrackWidthQty, ErtekEntry(face, 12 + d));
    texts[1] = ErtekValueText(CrackWidthQty, ErtekEntry(face, 14 + d));
    texts[2] = ErtekValueText(AngleQty, ErtekEntry(face, 10 + d));
  }
  const int32_t firstId = CrackFaceOfId(r.Number) == 1 ? 114 : 115;
  for (int32_t row = 1; row <= 3; ++row) {
    std::string label;
    // The labels go by result id in steps of 2, so the face keeps its parity: 114, 116, 118 or
    // 115, 117, 119.
    GetCrackLabel(firstId + 2 * (row - 1), true, false, label);
    const std::string text = ShownOrHidden(r, row, shown, texts[row - 1]);
    // Joined by hand because ErtekRow would put its own separator without the blanks.
    page.Rows1.push_back(label + kCrackSeparator + text + (row == shown ? kErtekHighlight : std::string()));
  }
  return page;
}

TCheckSets ReinforcementCheckSets(int32_t minMaxKind, int32_t envelopeKind) {
  // The min / max kind goes first; the envelope kind counts only when it is 0. Thus kinds 0 and 4
  // give the minimum, but 2 and 4 the maximum.
  if (minMaxKind == 1) return TCheckSets::Minimum;
  if (minMaxKind == 2) return TCheckSets::Maximum;
  if (minMaxKind != 0) return TCheckSets::None;
  switch (envelopeKind) {
    case 1: case 4: return TCheckSets::Minimum;
    case 2: case 5: return TCheckSets::Maximum;
    case 3: case 6: return TCheckSets::Both;
    default: return TCheckSets::None;
  }
}

float ReinforcementCheckMinimum(const std::vector<float>& values, int32_t n) {
  // Minimum and maximum alternate from entry 2 on. Labels 1 to 4 read 2, 4, 6, 8 and labels 7 to
  // 10 go on with 10, 12, 14, 16; each maximum is one entry further, up to 17.
  return ErtekEntry(values, n <= 4 ? 2 * n : 2 * n - 4);
}

float ReinforcementCheckMaximum(const std::vector<float>& values, int32_t n) {
  return ErtekEntry(values, n <= 4 ? 2 * n + 1 : 2 * n - 3);
}

bool ReinforcementCheckHighlights(int32_t n, int32_t shown) {
  // Displayed rows 5 and 6 (11 and 12) stand for the pairs of labels 1 and 3
  // and of 2 and 4 (7 and 9, 8 and 10).
  const int32_t base = n >= 7 ? 6 : 0;
  const int32_t k = n - base;
  if (k < 1 || k > 4) return false;
  // For shown = 11, labels 7 and 9 (k = 1 and 3) match, while 8 and 10 wait for 12.
  return shown == n || shown == base + (k % 2 == 1 ? 5 : 6);
}

TErtekPage ReinforcementCheckRows(const TErtekRequest& r, bool second) {
  const bool two = r.Columns == 2;
  TErtekPage page;
  page.PageKind = two ? epTwoColumns : epOneColumn;
  page.Caption = r.Caption;
  page.CaseShown = false;
  page.ColumnCaptions = true;
  page.Title1 = r.Title1;
  page.Title2 = two ? r.Title2 : std::string();
  const TCheckSets sets = ReinforcementCheckSets(r.MinMaxKind, r.EnvelopeKind);
  // Each set goes into its own list: one that the page does not show stays
  // out of sight.
  if (sets == TCheckSets::None || (sets == TCheckSets::Both) != two) return page;
  const int32_t base = second ? 6 : 0;
  const int32_t shown = second && r.DisplayedRow >= 1 && r.DisplayedRow <= 6 ? r.DisplayedRow + 6 : r.DisplayedRow;
  // This order keeps the labels of a pair next to each other, so a displayed row 5 or 6 marks two
  // neighbouring rows.
  for (int32_t k : {1, 3, 2, 4}) {
    const int32_t n = base + k;
    const bool marked = ReinforcementCheckHighlights(n, shown);
    // The first column takes the maximum only when it is the sole set; with both sets it holds the
    // minimum and Rows2 the maximum.
    const float first = sets == TCheckSets::Maximum ? ReinforcementCheckMaximum(r.Values1, n)
                                                    : ReinforcementCheckMinimum(r.Values1, n);
    std::string label;
    GetReinforcementCheckLabel(n, true, false, label);
    page.Rows1.push_back(ErtekRow(label, ErtekValueText(ResultLineMomentQty, first), marked));
    if (two)
      page.Rows2.push_back(ErtekRow2(ErtekValueText(ResultLineMomentQty, ReinforcementCheckMaximum(r.Values1, n)),
                                     marked));
  }
  return page;
}
