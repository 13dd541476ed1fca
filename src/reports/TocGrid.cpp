/*
 * Shows a list of captions with page numbers as grid rows. SetupColumns defines the columns, drops
 * entries without a page and sets the row count; ReadCell then serves the cells from the remaining
 * entries. OnGetPage should be set before SetupColumns, since the dropping depends on it.
 */
#include "reports/TocGrid.h"

#include <algorithm>
#include <utility>

#include "foundation/settings/ShellHooks.h"

namespace {

constexpr int32_t kTocGridCaptionText = 1464;  // document text: the caption column
constexpr int32_t kTocGridPageText = 1465;     // document text: the page column

}  // namespace

TTOCGrid::TTOCGrid(TComponent* owner, int32_t report, std::vector<TTocEntry> contents, std::string reportName)
    : TTmrDrawGrid(owner), report_(report), contents_(std::move(contents)), reportName_(std::move(reportName)) {}

TTOCGrid::~TTOCGrid() = default;

void TTOCGrid::DropUnpaged() {
  // Without a page source every entry stays, and ReadCell shows the placeholder text instead of a
  // number.
  if (!OnGetPage) return;
  contents_.erase(std::remove_if(contents_.begin(), contents_.end(),
                                 [this](const TTocEntry& e) { return OnGetPage(this, e.Item) <= 0; }),
                  contents_.end());
}

void TTOCGrid::SetupColumns() {
  TTmrDrawGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  SetColumnCount(2);
  KeyColumns = 1;
  SetColumn(0, true, false, okText, 50, 0, 0, DocumentText(kTocGridCaptionText), std::string(), -1);
  SetColumn(1, true, false, okInteger, 15, 0, 1, DocumentText(kTocGridPageText), std::string(), -1);
  Title1 = reportName_;
  // Must precede the row count below, which would otherwise include rows whose entries are gone.
  DropUnpaged();
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(std::min<size_t>(contents_.size(), size_t(INT32_MAX))));
}

void TTOCGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  // Data rows count from 1, so row 3 reads entry 2; rows outside the list give an empty text.
  if (row < 1 || size_t(row) > contents_.size()) return;
  const TTocEntry& e = contents_[size_t(row) - 1];
  if (logicalColumn == 0) {
    text = e.Caption;
  } else if (logicalColumn == 1) {
    text = OnGetPage ? std::to_string(OnGetPage(this, e.Item)) : std::string(kTocNoPageText);
  }
}
