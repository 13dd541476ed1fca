/*
 * Holds what the page builders share: the row format, reading record entries that may be absent,
 * formatting values, and the common filling of one-column, two-column and list pages. A second
 * part works out window sizes from the page kind and row count, and the window's place beside a
 * point. It also finds the surface element behind a picked object. The functions work on their
 * arguments and keep no state.
 */
#include "display/ErtekRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "ui/views/ResultValueWindow.h"

// Built during program start-up, so static initialisers in other source files must not rely on it.
const std::string kErtekHighlight = std::string(kCellCodeMarkUtf8) + "2";

std::string ErtekRow(const std::string& label, const std::string& value, bool highlighted) {
  return label + " =|" + value + (highlighted ? kErtekHighlight : std::string());
}

std::string ErtekRow2(const std::string& value, bool highlighted) {
  return "|" + value + (highlighted ? kErtekHighlight : std::string());
}

float ErtekEntry(const std::vector<float>& values, int32_t n) {
  return n >= 1 && size_t(n) <= values.size() ? values[size_t(n - 1)] : 0.0f;
}

std::string ErtekValueText(const TMertekObj* quantity, float value) {
  if (quantity) return quantity->FormatValue(double(value), false);
  char buf[32];
  // to_chars gives the shortest text that reads back as the same float, whatever the locale; a
  // failed conversion gives an empty text.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string ErtekValueText(int32_t quantityKind, float value) {
  return ErtekValueText(GetQuantityObject(quantityKind), value);
}

namespace {

void SetTitles(TErtekPage& page, const TErtekRequest& r, int32_t left, int32_t width) {
  page.Title1 = r.Title1;
  // Reads PageKind, so the page kind must be set before the titles.
  page.Title2 = page.PageKind == epTwoColumns && !r.Title1.empty() ? r.Title2 : std::string();
  page.Title1Left = left;
  page.Title1Width = width;
}

std::string ItemText(const TErtekItem& item, const std::vector<float>& values, const TErtekRequest& r,
                     bool applyShowAll) {
  // Hiding goes by Number and not by Entry, since the two may differ, as in the bar forces.
  if (applyShowAll && !r.ShowAll && item.Number != r.DisplayedRow) return kErtekHidden;
  return ErtekValueText(item.Quantity, ErtekEntry(values, item.Entry));
}

}  // namespace

void FillValuePage(TErtekPage& page, const TErtekRequest& r, const std::vector<TErtekItem>& items, bool applyShowAll,
                   int32_t oneColumnKind, int32_t twoColumnTitleWidth) {
  page.Caption = r.Caption;
  page.CaseName1 = r.CaseName1;
  page.CaseName2 = r.CaseName2;
  // Emptied so that a page filled before does not keep its old rows. Fields not set here, such as
  // CaseShown and ParamButton, stay as the caller left them.
  page.Rows1.clear();
  page.Rows2.clear();
  bool two = r.Columns == 2;
  for (const TErtekItem& item : items) {
    bool shown = item.Number == r.DisplayedRow;
    page.Rows1.push_back(ErtekRow(item.Label, ItemText(item, r.Values1, r, applyShowAll), shown));
    if (two) page.Rows2.push_back(ErtekRow2(ItemText(item, r.Values2, r, applyShowAll), shown));
  }
  page.PageKind = two ? epTwoColumns : oneColumnKind;
  if (two)
    SetTitles(page, r, 60, twoColumnTitleWidth);
  else
    SetTitles(page, r, 10, 140);
}

void FillListPage(TErtekPage& page, const TErtekRequest& r, const std::vector<TErtekItem>& items, bool applyShowAll,
                  int32_t pageKind) {
  // Works on a copy with one column, so a request for two columns still fills a single list and
  // the caller's request is unchanged.
  TErtekRequest one = r;
  one.Columns = 1;
  FillValuePage(page, one, items, applyShowAll, pageKind);
  page.CaseName2.clear();
  // Replaces the title position 10 that FillValuePage has just set.
  if (pageKind == epList) SetTitles(page, one, -10, 140);
}

TErtekArrangement ArrangeErtekPage(int32_t pageKind, int32_t rowCount, const TErtekMetrics& m) {
  TErtekArrangement a;
  int32_t listTop = m.ValueListTop;
  auto page = [&](const char* name, int32_t width, int32_t button) {
    a.PageChanged = a.WidthChanged = a.ButtonMoved = true;
    a.PageName = name;
    a.ClientWidth = width;
    a.ButtonLeft = button;
  };
  switch (pageKind) {
    case epOneColumn: page("EgyOszlopos", 169, 48); break;
    case epTwoColumns: page("KetOszlopos", 280, 104); break;
    case epInfluence:
      page("Hatasabra", 169, 48);
      listTop = m.InfluenceTop;
      break;
    case epList: {
      // With the default sizes the list page is max(106 + 14, 119) = 120 wide, and its button
      // stands at (120 - 75) / 2 = 22.
      int32_t width = std::max(m.ListWidth + 2 * m.ListLeft, 119);
      page("Rezges", width, (width - m.ButtonWidth) / 2);
      listTop = m.InfluenceTop;
      break;
    }
    case epParamColumn:
      page("Egyoszlopos", 177, 94);
      a.ParamLeft = 8;
      break;
    case epCrackColumn: page("Egyoszlopos", 177, 55); break;
    // An unknown kind leaves the change flags false and is sized for one row, whatever the list
    // holds.
    default: rowCount = 1; break;
  }
  // Eight rows on the one-column page with the default sizes: notebook 8 * 16 + 40 = 168, button
  // top 168 + 8 = 176, client height 176 + 25 + 8 = 209.
  a.NotebookHeight = rowCount * m.RowHeight + listTop;
  a.ButtonTop = m.NotebookTop + a.NotebookHeight + 8;
  a.ClientHeight = a.ButtonTop + m.ButtonHeight + 8;
  return a;
}

void PlaceErtekNear(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight,
                    int32_t& left, int32_t& top) {
  // In 64 bits: an anchor far off the screen must not wrap round.
  int64_t xx = x, yy = y;
  // For x = 1800, width 169 and a screen of 1920 the right edge would be 1974, so the window goes
  // left to 1626. An edge exactly at the screen width also switches sides.
  left = xx + width + 5 < screenWidth ? x + 5 : x - width - 5;
  top = yy + height + 5 < screenHeight ? y + 5 : y - height - 5;
}

// Which index holds the surface element depends on the kind: SubIndex for 0 and 1, Index for 4.
// Negative values become 0, the answer for nothing to open.
int32_t ParamSurfaceOfHit(const TAzonositasRec& hit) {
  switch (hit.Kind) {
    case 0:
    case 1: return std::max<int32_t>(0, Val(hit.SubIndex));
    case 4: return std::max<int32_t>(0, Val(hit.Index));
    default: return 0;
  }
}
