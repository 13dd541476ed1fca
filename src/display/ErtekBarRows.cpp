/*
 * Turns a value request into the window page for a truss, beam or rib. Force rows go through a
 * list of items and the shared FillValuePage, while stress rows are put together here because the
 * record entry of a row can differ between the two columns. The three steel groups share SteelPage
 * and differ in where their components start in the numbering over all groups. The utilisation
 * page borrows only the header of SteelPage. Nothing is kept between calls.
 */
#include "display/ErtekBarRows.h"

#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBSzabvanyObj.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

namespace {

// Entries 11 and 12 of a stress record: the two further stress components.
constexpr int32_t kStressEntryA = 11, kStressEntryB = 12;

// The record entry (1-based) that index byte b names; 0 when the record has
// no such byte.
int32_t IndexedEntry(const std::vector<uint8_t>& bytes, size_t b) {
  // The byte counts from 0 and ErtekEntry from 1, so byte 4 names entry 5. The 0 for a missing
  // byte is outside ErtekEntry's range and reads as the value 0.
  return b < bytes.size() ? int32_t(bytes[b]) + 1 : 0;
}

std::string StressText(const TErtekRequest& r, const std::vector<float>& values, int32_t entry, int32_t row) {
  if (!r.ShowAll && row != r.DisplayedRow) return kErtekHidden;
  return ErtekValueText(StressQty, ErtekEntry(values, entry));
}

// The steel rows of components first..last (over all groups), value k of the
// group for component first + k - 1.
TErtekPage SteelPage(const TErtekRequest& r, int32_t first, int32_t count, bool withUnit, bool onlyShown) {
  TErtekPage page;
  page.PageKind = epList;
  page.Caption = r.Caption;
  page.CaseName1 = r.CaseName1;
  page.AutoSizeList = true;
  page.Title1 = r.Title1;
  page.Title1Left = -10;
  page.Title1Width = 140;
  // Without a design code the page keeps its caption and title but has no rows.
  if (!r.Code) return page;
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t m = first + k - 1;
    // A skipped component still uses up its k, so the values after it stay with their own
    // components. Renumbering k here would shift them.
    if (onlyShown && !r.Code->IsComponentAvailable(129 + m)) continue;
    std::string label;
    r.Code->ComponentName(m, withUnit, label, true);
    const bool shown = m == r.DisplayedRow;
    std::string text = !r.ShowAll && !shown ? std::string(kErtekHidden)
                                            : ErtekValueText(r.Code->ComponentUnit(m), ErtekEntry(r.Values1, k));
    page.Rows1.push_back(ErtekRow(label, text, shown));
  }
  return page;
}

}  // namespace

TErtekPage BarForceRows(const TErtekRequest& r) {
  std::vector<TErtekItem> items;
  const bool truss = r.Kind == 0;
  for (int32_t n = 1; n <= (truss ? 1 : 6); ++n) {
    TErtekItem item;
    GetBarForceLabel(n, true, false, item.Label);
    item.Quantity = GetQuantityObject(n <= 3 ? ResultForceQty : ResultMomentQty);
    // The values start at entry 2: force row 1 reads entry 2 and row 6 reads entry 7.
    item.Entry = n + 1;
    item.Number = n;
    items.push_back(std::move(item));
  }
  TErtekPage page;
  FillValuePage(page, r, items, !truss);
  return page;
}

TErtekPage BarStressRows(const TErtekRequest& r) {
  TErtekPage page;
  page.Caption = r.Caption;
  page.CaseName1 = r.CaseName1;
  page.CaseName2 = r.CaseName2;
  const bool two = r.Columns == 2;
  static constexpr int32_t kLabelIds[4] = {37, 38, 40, 41};
  for (int32_t row = 1; row <= 4; ++row) {
    std::string label;
    GetBarStressLabel(kLabelIds[row - 1], true, false, label);
    // Takes the index bytes of the column being filled. If Bytes1 starts with 4 and Bytes2 with 6,
    // row 1 shows entry 5 of Values1 beside entry 7 of Values2.
    auto entryOf = [&](const std::vector<uint8_t>& bytes) {
      switch (row) {
        case 1: return IndexedEntry(bytes, 0);
        case 2: return IndexedEntry(bytes, 1);
        case 3: return kStressEntryA;
        default: return kStressEntryB;
      }
    };
    const bool shown = row == r.DisplayedRow;
    page.Rows1.push_back(ErtekRow(label, StressText(r, r.Values1, entryOf(r.Bytes1), row), shown));
    if (two) page.Rows2.push_back(ErtekRow2(StressText(r, r.Values2, entryOf(r.Bytes2), row), shown));
  }
  page.PageKind = two ? epTwoColumns : epOneColumn;
  page.Title1 = r.Title1;
  page.Title2 = two && !r.Title1.empty() ? r.Title2 : std::string();
  page.Title1Left = two ? 60 : 10;
  page.Title1Width = two ? 100 : 140;
  return page;
}

TErtekPage SteelCheckFirstRows(const TErtekRequest& r) {
  return SteelPage(r, 1, r.Code ? r.Code->Group1Count() : 0, false, false);
}

TErtekPage SteelCheckSecondRows(const TErtekRequest& r) {
  // With 5 components in the first group this one starts at component 6, whose value is entry 1 of
  // Values1.
  return r.Code ? SteelPage(r, r.Code->Group1Count() + 1, r.Code->Group2Count(), true, false)
                : SteelPage(r, 1, 0, true, false);
}

TErtekPage SteelCheckThirdRows(const TErtekRequest& r) {
  // With groups of 5 and 4 components the third starts at component 10.
  return r.Code ? SteelPage(r, r.Code->Group1Count() + r.Code->Group2Count() + 1, r.Code->Group3Count(), true, true)
                : SteelPage(r, 1, 0, true, true);
}

TErtekPage SteelUtilisationRows(const TErtekRequest& r) {
  // A count of 0 gives the header alone. The one row added below is highlighted and shows its
  // value whatever ShowAll says.
  TErtekPage page = SteelPage(r, 1, 0, true, false);
  std::string label;
  GetSteelUtilisationLongLabel(true, false, label);
  page.Rows1.push_back(ErtekRow(label, ErtekValueText(UtilisationQty, ErtekEntry(r.Values1, 1)), true));
  return page;
}
