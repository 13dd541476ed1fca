// The rows of the result value window, apart from the window: what each fill
// puts on which page (caption, case fields, the rows of each list, titles),
// the common row format, and the page sizes and placement that follow from
// it. The window only applies a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMertekObj;
struct TAzonositasRec;
struct TErtekRequest;

// The pages of the window, as ArrangePage numbers them.
enum TErtekPageKind : int32_t {
  epOneColumn = 1,     // "EgyOszlopos"
  epTwoColumns = 2,    // "KetOszlopos"
  epInfluence = 3,     // "Hatasabra"
  epList = 4,          // "Rezges": no case field
  epParamColumn = 5,   // "EgyOszlopos", with the parameters button
  epCrackColumn = 6,   // "EgyOszlopos", wider
};

// The two characters after a row's text that make the list draw it bold.
extern const std::string kErtekHighlight;
// The value text of every row but the displayed one when not all are shown.
inline constexpr const char* kErtekHidden = "*";

// A filled page, ready for the window.
struct TErtekPage {
  int32_t PageKind = epOneColumn;
  std::string Caption;
  // The case fields of the page: edEsetEdit11 and edEsetEdit21 get case
  // name 1, edEsetEdit22 case name 2.
  std::string CaseName1;
  std::string CaseName2;
  // False: the case labels and fields of the pages are hidden.
  bool CaseShown = true;
  // The rows of the page's list; with two columns the first column (labels
  // and values) and the second (values only).
  std::vector<std::string> Rows1;
  std::vector<std::string> Rows2;
  // The lists size themselves to their rows (the steel checks) instead of
  // only measuring their columns.
  bool AutoSizeList = false;
  // Title labels over the columns: none when Title1 is empty; Title2 only on
  // the two-column page.
  std::string Title1;
  std::string Title2;
  int32_t Title1Left = 10;
  int32_t Title1Width = 140;
  bool ParamButton = false;
  // The titles stand in the pages' own caption labels, right-aligned over
  // their columns, and the notebook stays where it is: Title1 over the one
  // column, or with a Title2 both over the two columns.
  bool ColumnCaptions = false;
};

// "label =|value" with the highlight on the displayed row.
std::string ErtekRow(const std::string& label, const std::string& value, bool highlighted);
// "|value" of the second column, with the highlight on the displayed row.
std::string ErtekRow2(const std::string& value, bool highlighted);
// Entry n (1-based) of a record; 0 for an entry the record lacks.
float ErtekEntry(const std::vector<float>& values, int32_t n);
// A value in the quantity's display unit, without unit name; without a
// quantity the plain number.
std::string ErtekValueText(const TMertekObj* quantity, float value);
std::string ErtekValueText(int32_t quantityKind, float value);

// One row of a value list before formatting: its label, the quantity and the
// record entries of both columns, and the number the displayed row is
// compared with.
struct TErtekItem {
  std::string Label;
  const TMertekObj* Quantity = nullptr;
  int32_t Entry = 0;  // 1-based in the record
  int32_t Number = 0;
};

// The common course of the fills with one or two columns: caption and case
// names, the value texts of the items from both records, "*" for every item
// but the displayed one when not all are shown (and applyShowAll), the rows
// into the one-column or the two-column lists, the page kind, and the
// titles with the two-column title width.
void FillValuePage(TErtekPage& page, const TErtekRequest& r, const std::vector<TErtekItem>& items, bool applyShowAll,
                   int32_t oneColumnKind = epOneColumn, int32_t twoColumnTitleWidth = 100);
// The same for the pages with one list and no second column.
void FillListPage(TErtekPage& page, const TErtekRequest& r, const std::vector<TErtekItem>& items, bool applyShowAll,
                  int32_t pageKind);

// ---- Sizes and placement ---------------------------------------------------

// The design sizes of the controls that the arrangement reads.
struct TErtekMetrics {
  int32_t RowHeight = 16;
  int32_t ValueListTop = 40;  // tlErtekek11
  int32_t ListTop = 9;        // tlErtekek4
  int32_t ListLeft = 7;
  int32_t ListWidth = 106;
  int32_t InfluenceTop = 8;   // tlErtekek3
  int32_t NotebookTop = 0;    // 17 with titles
  int32_t ButtonWidth = 75;
  int32_t ButtonHeight = 25;
};

struct TErtekArrangement {
  bool PageChanged = false;
  std::string PageName;  // as asked for: names compare without regard to case
  bool WidthChanged = false;
  int32_t ClientWidth = 0;
  bool ButtonMoved = false;
  int32_t ButtonLeft = 0;
  int32_t ParamLeft = -1;  // -1: the parameters button stays
  int32_t NotebookHeight = 0;
  int32_t ButtonTop = 0;
  int32_t ClientHeight = 0;
};

// The arrangement of a page kind for a list of rowCount rows.
TErtekArrangement ArrangeErtekPage(int32_t pageKind, int32_t rowCount, const TErtekMetrics& m);

// The top-left corner of a window of the given size beside the point (x, y):
// right and below it, or left or above it when the screen ends there.
void PlaceErtekNear(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight,
                    int32_t& left, int32_t& top);

// The surface element whose reinforcement parameters the parameters button
// opens for a picked object: the element itself for a surface element, the
// element a node or line point lies on; 0 (nothing to open) for line
// elements, supports, other kinds and points on no element.
int32_t ParamSurfaceOfHit(const TAzonositasRec& hit);
