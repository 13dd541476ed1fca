// Printing laid-out pages: each listed page rendered once and played on the
// printer of a print server of the test's own; copies made by the queue or
// by repeating the pages in order; page numbers from the first page number;
// print files made, replaced and appended page by page; a failed append and
// a cancelled job leave the print file as it was. The PDFs are read by
// pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "graphics/devices/devWMF.h"
#include "reports/Composer.h"
#include "reports/DrawingSources.h"
#include "reports/PageList.h"
#include "reports/PrintAbortDialog.h"
#include "reports/Printer.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"
#include "ui/controls/SajatGrid.h"

namespace {

using korvan::test::PdfPageCount;
using korvan::test::PdfText;

std::pair<TComposer*, std::string>& ComposerPrintTestCancel() {
  static std::pair<TComposer*, std::string> cancel;
  return cancel;
}

std::vector<std::string>& ComposerPrintTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// The pages' texts in order: pdftotext ends every page with a form feed.
std::vector<std::string> ComposerPrintTestPages(const std::string& pdf) {
  std::vector<std::string> pages;
  std::string text = PdfText(pdf);
  size_t start = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

// Which sheet ("Sheet A", "Sheet B" ...) each page shows, as one string ("ABCABC").
std::string ComposerPrintTestSheets(const std::string& pdf) {
  std::string order;
  for (const std::string& page : ComposerPrintTestPages(pdf)) {
    const size_t at = page.find("Sheet ");
    order += at == std::string::npos ? '?' : page[at + 6];
  }
  return order;
}

// A table of fixed column widths (pixels) whose cells are "row.column".
class ComposerPrintTestGrid : public TTmrDrawGrid {
 public:
  ComposerPrintTestGrid(std::vector<int32_t> widths, int32_t rows)
      : TTmrDrawGrid(nullptr), widths_(std::move(widths)), rows_(rows) {
    Rebuild();
  }
  void SetupColumns() override {
    SetColumnCount(int32_t(widths_.size()));
    for (int32_t c = 0; c < int32_t(widths_.size()); ++c)
      SetColumn(c, true, false, okText, 10, 0, 0, "Col" + std::to_string(c), "", -1);
    KeyColumns = 1;
    UpdateVisibleColumns(true);
    Title1 = "Nodes";
    PrintWidths = widths_;
  }
  void LoadRows() override { SetDataRowCount(rows_); }
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    text = std::to_string(row) + "." + std::to_string(column);
  }

 private:
  std::vector<int32_t> widths_;
  int32_t rows_;
};

// A drawing of one panel with a labelled diagonal.
class ComposerPrintTestGenerator : public TMetafileGenerator {
 public:
  void DrawPanel(int32_t, TPaintDevice& device) override {
    device.Line(0, 0, 60, 40);
    device.TextOutAt("Diagonal", 30, 20);
  }
  void GetPageSize(int32_t& w, int32_t& h) override {
    w = 600;
    h = 400;
  }
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = 0;
    xMax = 60;
    yMin = 0;
    yMax = 40;
  }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

class ComposerPrintTest : public ReporterFixture {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    ComposerPrintTestBoxes().clear();
    ShowErrorProc = [](const std::string& text) { ComposerPrintTestBoxes().push_back(text); };
    // A printer object of the test's own: the program's one may have listed
    // the printers before this server was there.
    printer_ = std::make_unique<TPrinter>();
    printer_->SelectPrinter(-1);
    composer_ = std::make_unique<TComposer>(printer_.get());
    composer_->UpdateDevice();
    composer_->FReporter = &store();
    // One text block per page, three pages.
    for (const char* sheet : {"A", "B", "C"}) {
      const std::string text = std::string("Sheet ") + sheet;
      const int32_t b = store().RTFManager().AddRtf("{\\rtf1 " + text + "}", text, 0);
      TComposerPiece piece{};
      piece.Page = int32_t(composer_->FPieces.Count()) + 1;
      piece.X = composer_->LeftEdge();
      piece.Y = composer_->TopEdge() + composer_->TenthsToPixelsY(600);
      piece.Kind = cpkText;
      piece.Source = b;
      piece.First = 0;
      piece.Second = int32_t(text.size());
      composer_->FPieces.Add(piece);
    }
    composer_->FLastPage = 3;
    composer_->FFirstPageNumber = 5;
  }
  void TearDown() override {
    NoCancel();
    composer_.reset();
    printer_.reset();
    ShowErrorProc = nullptr;
  }

  // Prints the listed pages with the given copies into the print file (empty: the queue).
  bool PrintList(const std::vector<int32_t>& pages, int32_t copies, const std::string& file, bool append) {
    composer_->FPrintList->Clear();
    for (int32_t p : pages) composer_->FPrintList->Add(p);
    composer_->FCopies = copies;
    composer_->FPrintFile = file;
    composer_->FAppendToFile = append;
    return composer_->PrintPages();
  }

  // The "._pr" files left in the folder.
  static int ComposerPrintTestLeftOver(const std::string& folder) {
    int n = 0;
    for (const sys::FolderEntry& e : sys::ListFolder(folder))
      if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, "._pr") == 0) ++n;
    return n;
  }

  // Cancels the job from its progress window when the waiting messages are
  // let run and its operation text begins with the given words.
  void CancelWhen(const std::string& operation) {
    ComposerPrintTestCancel() = {composer_.get(), operation};
    ProcessMessagesProc = [] {
      const auto& [composer, words] = ComposerPrintTestCancel();
      TfrmAbort* w = composer ? composer->FAbortDialog : nullptr;
      if (w && w->laOperation->Caption().rfind(words, 0) == 0) w->btnCancelClick(nullptr);
      Application->ProcessMessages();
    };
  }
  void NoCancel() {
    ProcessMessagesProc = nullptr;
    ComposerPrintTestCancel() = {};
  }

  korvan::test::TPrintServer* server_ = nullptr;
  std::unique_ptr<TPrinter> printer_;
  std::unique_ptr<TComposer> composer_;
  ScratchFolder folder_;
};

}  // namespace

TEST_F(ComposerPrintTest, CopiesComeFromTheQueueOrAsRepeatedPagesWithTheirNumbers) {
  // To the queue: the queue makes the copies of the three pages.
  const size_t before = server_->Jobs().size();
  ASSERT_TRUE(PrintList({1, 2, 3}, 2, "", false));
  const std::vector<korvan::test::TPrintedJob> jobs = server_->WaitForJobs(before + 1);
  const korvan::test::TPrintedJob& job = jobs.back();
  EXPECT_EQ(job.Copies, 2);
  EXPECT_EQ(PdfPageCount(job.File), 3);
  EXPECT_EQ(ComposerPrintTestSheets(job.File), "ABC");

  // Into a print file the copies are the pages repeated in order, and the
  // first page printed carries number 5.
  const std::string file = folder_.File("copies.prn");
  ASSERT_TRUE(PrintList({1, 2, 3}, 2, file, false));
  EXPECT_EQ(PdfPageCount(file), 6);
  EXPECT_EQ(ComposerPrintTestSheets(file), "ABCABC");
  const std::vector<std::string> pages = ComposerPrintTestPages(file);
  ASSERT_EQ(pages.size(), 6u);
  const char* numbers[] = {"5", "6", "7", "5", "6", "7"};
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(pages[i].find(std::string("Page ") + numbers[i] + "\n"), std::string::npos) << i << ":\n" << pages[i];

  // A print list of its own pages.
  ASSERT_TRUE(PrintList({3, 1}, 1, file, false));
  EXPECT_EQ(ComposerPrintTestSheets(file), "CA");
  EXPECT_TRUE(ComposerPrintTestBoxes().empty());
}

TEST_F(ComposerPrintTest, PrintFilesAreMadeReplacedAndAppendedPageByPage) {
  struct Case {
    const char* name;
    bool existing;        // the print file holds pages A and B before
    const char* content;  // or these bytes (not a document)
    bool append;
    bool cancelRender, cancelPrint;
    bool result;
    const char* sheets;  // the print file's pages afterwards; "" untouched
    int boxes;
    int leftOver;  // "._pr" files kept
  };
  const Case cases[] = {
      {"new file", false, nullptr, false, false, false, true, "ABC", 0, 0},
      {"replaced", true, nullptr, false, false, false, true, "ABC", 0, 0},
      {"appended 2 + 3", true, nullptr, true, false, false, true, "ABABC", 0, 0},
      {"appended to a missing file", false, nullptr, true, false, false, true, "ABC", 0, 0},
      {"append to a file that is no document", false, "not a PDF\n", true, false, false, false, "", 1, 1},
      {"cancelled while rendering", true, nullptr, true, true, false, false, "AB", 0, 0},
      {"cancelled while printing", true, nullptr, true, false, true, false, "AB", 0, 0},
      {"cancelled, no append", true, nullptr, false, false, true, false, "AB", 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComposerPrintTestBoxes().clear();
    const std::string dir = folder_.File("case" + std::to_string(++n)) + "/";
    ASSERT_TRUE(sys::MakePrivateFolder(dir));
    const std::string file = dir + "job.prn";
    if (c.existing) {
      ASSERT_TRUE(PrintList({1, 2}, 1, file, false));
    }
    if (c.content) {
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.content, f);
      std::fclose(f);
    }
    const std::string before = korvan::test::ReadWholeFile(file);
    NoCancel();
    if (c.cancelRender) CancelWhen("Preparing");
    if (c.cancelPrint) CancelWhen("Printing");
    EXPECT_EQ(PrintList({1, 2, 3}, 1, file, c.append), c.result);
    NoCancel();
    if (std::string(c.sheets).empty()) {
      EXPECT_EQ(korvan::test::ReadWholeFile(file), before);
    } else {
      EXPECT_EQ(PdfPageCount(file), int(std::string(c.sheets).size()));
      EXPECT_EQ(ComposerPrintTestSheets(file), c.sheets);
    }
    EXPECT_EQ(int(ComposerPrintTestBoxes().size()), c.boxes);
    EXPECT_EQ(ComposerPrintTestLeftOver(dir), c.leftOver);
    if (c.boxes == 1 && c.leftOver == 1) {
      // The box names the job's own file, which holds the job's pages.
      const std::string& box = ComposerPrintTestBoxes()[0];
      EXPECT_EQ(box.rfind("Help|The printed pages could not be added to the print file.", 0), 0u) << box;
      const size_t at = box.find(dir);
      ASSERT_NE(at, std::string::npos) << box;
      const std::string kept = box.substr(at, box.find("._pr", at) + 4 - at);
      EXPECT_EQ(ComposerPrintTestSheets(kept), "ABC");
    }
  }
}

TEST_F(ComposerPrintTest, DrawingsArePrintedOnAPaperPageOncePerCopy) {
  ComposerPrintTestGenerator generator;
  const auto finders = DrawingSourceHooks.Finders;
  DrawingSourceHooks.Finders[8] = [&generator](TDrawingSource& s) {
    s.Generator = &generator;
    s.WindowCaption = "Beam 1";
    return true;
  };
  composer_->SetSource(8);
  composer_->FCopies = 2;
  // Into a print file: one page per copy, each under the page header.
  const std::string file = folder_.File("drawing.prn");
  composer_->FPrintFile = file;
  EXPECT_TRUE(composer_->PrintDrawing());
  const std::vector<std::string> pages = ComposerPrintTestPages(file);
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("Diagonal"), std::string::npos) << page;
    EXPECT_NE(page.find("Page 5"), std::string::npos) << page;
  }
  // To the queue: the queue makes the copies of the one page.
  const size_t before = server_->Jobs().size();
  composer_->FPrintFile.clear();
  EXPECT_TRUE(composer_->PrintDrawing());
  const korvan::test::TPrintedJob job = server_->WaitForJobs(before + 1).back();
  EXPECT_EQ(job.Copies, 2);
  EXPECT_EQ(PdfPageCount(job.File), 1);
  EXPECT_NE(PdfText(job.File).find("Diagonal"), std::string::npos);
  // Nothing bound: nothing is printed.
  composer_->SetSource(11);
  EXPECT_FALSE(composer_->PrintDrawing());
  EXPECT_EQ(server_->Jobs().size(), before + 1);
  DrawingSourceHooks.Finders = finders;
  EXPECT_TRUE(ComposerPrintTestBoxes().empty());
}

TEST_F(ComposerPrintTest, ATableIsLaidOutAndEveryPagePrintedOrNothingWhenTheLayoutFails) {
  ComposerPrintTestGrid table({300, 400, 400}, 300);
  table.TitleRequired = true;
  composer_->FReporter = nullptr;
  composer_->FFirstPageNumber = 1;
  composer_->SetGrid(&table);
  composer_->FPrintList->Clear();
  const std::string file = folder_.File("table.prn");
  composer_->FPrintFile = file;
  ASSERT_TRUE(composer_->Print());
  // The empty print list became every page of the layout.
  ASSERT_GT(composer_->FLastPage, 1);
  EXPECT_EQ(composer_->FPrintList->Count(), composer_->FLastPage);
  const std::vector<std::string> pages = ComposerPrintTestPages(file);
  ASSERT_EQ(int(pages.size()), composer_->FLastPage);
  EXPECT_NE(pages.front().find("Nodes"), std::string::npos) << pages.front();
  EXPECT_NE(pages.front().find("1.0"), std::string::npos) << pages.front();
  EXPECT_NE(pages.back().find("300.2"), std::string::npos) << pages.back();
  EXPECT_NE(pages.back().find("Page " + std::to_string(composer_->FLastPage)), std::string::npos) << pages.back();

  // A key column wider than the page: the layout's box, and nothing printed.
  ComposerPrintTestBoxes().clear();
  ComposerPrintTestGrid wide({40000, 300}, 3);
  composer_->SetGrid(&wide);
  composer_->FPrintList->Clear();
  const std::string before = korvan::test::ReadWholeFile(file);
  const size_t jobs = server_->Jobs().size();
  EXPECT_FALSE(composer_->Print());
  EXPECT_TRUE(korvan::test::ReadWholeFile(file) == before);
  EXPECT_EQ(server_->Jobs().size(), jobs);
  EXPECT_EQ(ComposerPrintTestBoxes().size(), 1u);
}
