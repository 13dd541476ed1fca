/*
 * Describes the results of points and supports as lists of items and has the shared fill functions
 * turn them into pages. PairItems and ShapeItems produce the lists, ValuePage passes them on for
 * one or two columns, and ShapePage for the single list of the mode and buckling shapes. The
 * influence page is built directly, since it has one row and neither case field nor title.
 */
#include "display/ErtekPointRows.h"

#include "foundation/settings/QuantityObjects.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

namespace {

// The normalised shapes have quantities of their own, outside the result
// quantities' list.
constexpr int32_t kShapeTranslationQty = 46, kShapeRotationQty = 47;

using TLabelOf = void (*)(int32_t n, bool withUnit, bool document, std::string& result);

// Rows 1 to count: label n of the group, entry n, the force quantity for
// rows 1-3 and 7, the moment quantity for 4-6 and 8.
std::vector<TErtekItem> PairItems(TLabelOf label, int32_t count, int32_t forceQty, int32_t momentQty) {
  std::vector<TErtekItem> items;
  for (int32_t n = 1; n <= count; ++n) {
    TErtekItem item;
    label(n, true, false, item.Label);
    item.Quantity = GetQuantityObject((n >= 4 && n <= 6) || n == 8 ? momentQty : forceQty);
    // The row number is also the record entry, so DisplayedRow 5 marks the row that reads entry 5.
    item.Entry = item.Number = n;
    items.push_back(std::move(item));
  }
  return items;
}

// Separate from PairItems because these label functions take no unit flag, and the quantities and
// the count of 8 rows are fixed.
std::vector<TErtekItem> ShapeItems(void (*label)(int32_t n, bool document, std::string& result)) {
  std::vector<TErtekItem> items;
  for (int32_t n = 1; n <= 8; ++n) {
    TErtekItem item;
    label(n, false, item.Label);
    item.Quantity = GetQuantityObject((n >= 4 && n <= 6) || n == 8 ? kShapeRotationQty : kShapeTranslationQty);
    item.Entry = item.Number = n;
    items.push_back(std::move(item));
  }
  return items;
}

// The support, spring and gap windows have narrower first titles.
constexpr int32_t kSupportTitleWidth = 95;

TErtekPage ValuePage(const TErtekRequest& r, const std::vector<TErtekItem>& items, bool applyShowAll,
                     int32_t titleWidth) {
  TErtekPage page;
  // The title width matters with two columns only; a one-column page gets FillValuePage's fixed
  // 140.
  FillValuePage(page, r, items, applyShowAll, epOneColumn, titleWidth);
  return page;
}

TErtekPage ShapePage(const TErtekRequest& r, const std::vector<TErtekItem>& items) {
  TErtekPage page;
  FillListPage(page, r, items, true, epList);
  // The list page has no case field.
  page.CaseName1.clear();
  return page;
}

}  // namespace

TErtekPage DisplacementRows(const TErtekRequest& r) {
  return ValuePage(r, PairItems(GetDisplacementLabel, 8, DisplacementQty, RotationQty), true, 100);
}

TErtekPage NodalSupportRows(const TErtekRequest& r) {
  return ValuePage(r, PairItems(GetNodalSupportLabel, 8, ResultForceQty, ResultMomentQty), true,
                   kSupportTitleWidth);
}

TErtekPage LineSupportRows(const TErtekRequest& r) {
  return ValuePage(r, PairItems(GetLineSupportLabel, 8, ResultLineForceQty, ResultLineMomentQty), true,
                   kSupportTitleWidth);
}

TErtekPage SurfaceSupportRows(const TErtekRequest& r) {
  // Both quantities are the same because three rows never reach row 4, where the moment quantity
  // would begin.
  return ValuePage(r, PairItems(GetSurfaceSupportLabel, 3, ResultAreaForceQty, ResultAreaForceQty), true,
                   kSupportTitleWidth);
}

TErtekPage SpringRows(const TErtekRequest& r) {
  return ValuePage(r, PairItems(GetSpringLabel, 6, ResultForceQty, ResultMomentQty), true, kSupportTitleWidth);
}

TErtekPage GapRows(const TErtekRequest& r) {
  TErtekItem item;
  GetGapLabel(true, false, item.Label);
  item.Quantity = GetQuantityObject(ResultForceQty);
  item.Entry = item.Number = 1;
  // With applyShowAll false, Number decides the highlight alone: a DisplayedRow other than 1
  // leaves the value visible but not bold.
  return ValuePage(r, {item}, false, kSupportTitleWidth);
}

TErtekPage ModeShapeRows(const TErtekRequest& r) { return ShapePage(r, ShapeItems(GetModeShapeLabel)); }

TErtekPage BucklingShapeRows(const TErtekRequest& r) { return ShapePage(r, ShapeItems(GetBucklingShapeLabel)); }

TErtekPage InfluenceRows(const TErtekRequest& r) {
  TErtekPage page;
  page.PageKind = epInfluence;
  page.Caption = r.Caption;
  page.CaseShown = false;
  std::string label;
  GetInfluenceLabel(r.Number, true, r.Kind, false, label);
  // Kinds 1 to 3 are shown as ratios; another kind, such as 0 or 4, takes the length quantity.
  const int32_t qty = r.Kind >= 1 && r.Kind <= 3 ? InfluenceRatioQty : InfluenceLengthQty;
  page.Rows1.push_back(ErtekRow(label, ErtekValueText(qty, ErtekEntry(r.Values1, 1)), true));
  return page;
}
