// The table of contents of one report as a read-only grid of two columns:
// the caption of each listed item and the page it is printed on. The page
// composer makes one for a layout and tells the pages through OnGetPage.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/SajatGrid.h"

class TComponent;
class TObject;

// One entry of the contents: the caption shown and the number of the
// report item it stands for.
struct TTocEntry {
  std::string Caption;
  int32_t Item = 0;
};

// The page number of report item `item`; 0 or below: not on a page.
using TTocPageEvent = std::function<int32_t(TObject* Sender, int32_t item)>;

inline constexpr const char* kTocNoPageText = "99999";

class TTOCGrid : public TTmrDrawGrid {
 public:
  // The contents are taken at creation (the report store's contents list
  // of report `report`, named `reportName`).
  TTOCGrid(TComponent* owner, int32_t report, std::vector<TTocEntry> contents, std::string reportName);
  ~TTOCGrid() override;

  TTocPageEvent OnGetPage;

  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  // With OnGetPage set, the entries not on a page (page 0 or below) go.
  void DropUnpaged();

  int32_t Report() const { return report_; }
  const std::vector<TTocEntry>& Contents() const { return contents_; }

 private:
  int32_t report_;
  std::vector<TTocEntry> contents_;
  std::string reportName_;
};
