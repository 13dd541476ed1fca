// What confirming the table print dialog does to the page composer: the
// margins (mm to 0.1 mm, in the composer's left, top, right, bottom order),
// numbering, copies, subtitle, comment and print file handed over; a typed
// range prints just its pages into a real print queue (read back by pdfinfo
// and pdftotext); the preview off prints every page; a range that is not
// valid or names no page prints nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Composer.h"
#include "reports/PageRange.h"
#include "reports/Printer.h"
#include "reports/TablePrintJob.h"
#include "reports/tests/ReporterFixture.h"
#include "ui/controls/SajatGrid.h"

namespace {

using korvan::test::PdfPageCount;
using korvan::test::PdfText;

// A table of two measured columns whose cells are "row.column".
class TablePrintJobTestGrid : public TTmrDrawGrid {
 public:
  explicit TablePrintJobTestGrid(int32_t rows) : TTmrDrawGrid(nullptr), rows_(rows) { Rebuild(); }
  void SetupColumns() override {
    SetColumnCount(2);
    for (int32_t c = 0; c < 2; ++c) SetColumn(c, true, false, okText, 10, 0, 0, "H" + std::to_string(c), "", -1);
    KeyColumns = 1;
    UpdateVisibleColumns(true);
    Title1 = "Nodes";
    PrintWidths = {300, 300};
  }
  void LoadRows() override { SetDataRowCount(rows_); }
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    text = std::to_string(row) + "." + std::to_string(column);
  }

 private:
  int32_t rows_;
};

std::vector<std::string>& TablePrintJobTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// The pages' texts in order: pdftotext ends every page with a form feed.
std::vector<std::string> TablePrintJobTestPages(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string text = PdfText(pdf);
  size_t start = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

class TablePrintJobTest : public ReporterFixture {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    savedFonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    TablePrintJobTestBoxes().clear();
    ShowErrorProc = [](const std::string& text) { TablePrintJobTestBoxes().push_back(text); };
    printer_ = std::make_unique<TPrinter>();
    printer_->SelectPrinter(-1);
    composer_ = std::make_unique<TComposer>(printer_.get());
    composer_->UpdateDevice();
    composer_->SetGrid(&grid_);
    // The dialog's preview lays the pages out.
    ASSERT_NE(composer_->RenderPreviewPage(true, false), nullptr);
    pages_ = TablePrintPageCount(*composer_);
    ASSERT_GE(pages_, 3);
  }
  void TearDown() override {
    composer_.reset();
    printer_.reset();
    ShowErrorProc = nullptr;
    ProgramFonts = savedFonts_;
  }
  std::vector<int32_t> PrintList() const {
    std::vector<int32_t> list;
    for (int64_t i = 1; i <= composer_->FPrintList->Count(); ++i) list.push_back(composer_->FPrintList->GetValue(i));
    return list;
  }

  korvan::test::TPrintServer* server_ = nullptr;
  TablePrintJobTestGrid grid_{1200};
  std::unique_ptr<TPrinter> printer_;
  std::unique_ptr<TComposer> composer_;
  int32_t pages_ = 0;
  TFontSettings savedFonts_;
};

}  // namespace

TEST_F(TablePrintJobTest, SettingsReachTheComposer) {
  TTablePrintSettings s;
  s.MarginsMm = {12.34, 15.06, 9.95, 30};
  s.FirstPageNumber = 5;
  s.Copies = 3;
  s.Subtitle = "Load case 2";
  s.Comment = "Checked";
  s.Date = 46000.5;
  s.PrintFile = "/tmp/x.prn";
  s.AppendToFile = true;
  ApplyTablePrintSettings(*composer_, s);
  EXPECT_EQ(composer_->FMargins, (std::array<int32_t, 4>{123, 151, 100, 300}));
  EXPECT_EQ(composer_->FFirstPageNumber, 5);
  EXPECT_EQ(composer_->FCopies, 3);
  EXPECT_EQ(composer_->FGridComment, "Load case 2");
  EXPECT_EQ(composer_->FComment, "Checked");
  EXPECT_EQ(composer_->FDate, 46000.5);
  EXPECT_EQ(composer_->FPrintFile, "/tmp/x.prn");
  EXPECT_TRUE(composer_->FAppendToFile);
}

TEST_F(TablePrintJobTest, ARangePrintsItsPagesIntoTheQueueWithTheirNumbers) {
  TTablePrintSettings s;
  s.FirstPageNumber = 5;
  int32_t first3 = 0, last3 = 0;
  composer_->GetPageRowRange(3, first3, last3);
  ASSERT_GT(first3, 0);
  const size_t before = server_->Jobs().size();
  ASSERT_EQ(PrintTablePages(*composer_, s, true, "1, 3", pfEveryPage), TTablePrintResult::Printed);
  EXPECT_EQ(PrintList(), (std::vector<int32_t>{1, 3}));
  const korvan::test::TPrintedJob job = server_->WaitForJobs(before + 1).back();
  EXPECT_EQ(PdfPageCount(job.File), 2);
  const std::vector<std::string> pages = TablePrintJobTestPages(job.File);
  ASSERT_EQ(pages.size(), 2u);
  // Pages 1 and 3 of the layout, numbered from 5: 5 and 7.
  EXPECT_NE(pages[0].find("Page 5\n"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("1.0"), std::string::npos);
  EXPECT_NE(pages[1].find("Page 7\n"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find(std::to_string(first3) + ".0"), std::string::npos) << pages[1];
  EXPECT_TRUE(TablePrintJobTestBoxes().empty());

  // With the preview off nothing is parsed and every page is printed.
  ASSERT_EQ(PrintTablePages(*composer_, s, false, "not a range", pfEvenPages), TTablePrintResult::Printed);
  EXPECT_EQ(PdfPageCount(server_->WaitForJobs(before + 2).back().File), pages_);
}

TEST_F(TablePrintJobTest, ARangeThatIsNotValidOrNamesNoPagePrintsNothing) {
  struct Case {
    const char* text;
    int32_t filter;
  } cases[] = {{"0", pfEveryPage}, {"1, a", pfEveryPage}, {"", pfEveryPage}, {"2-2", pfOddPages}};
  const size_t before = server_->Jobs().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    composer_->FPrintList->Add(1);
    EXPECT_EQ(PrintTablePages(*composer_, TTablePrintSettings{}, true, c.text, c.filter),
              TTablePrintResult::BadRange);
    EXPECT_EQ(composer_->FPrintList->Count(), 0);
  }
  server_->WaitUntilIdle();
  EXPECT_EQ(server_->Jobs().size(), before);
}
