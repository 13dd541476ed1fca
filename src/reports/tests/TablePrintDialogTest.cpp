// The table print dialog over a real print queue: the preview pages through
// the layout with its page label and buttons, the page choice follows the
// shown page, a range that is not valid keeps the dialog open with its
// error box, a confirmed range prints just those pages (pdfinfo, pdftotext)
// and moves the first page number on; a single page fixes the choice at
// every page; the preview off prints every page; a comment typed into an
// empty field lays the pages out once; a click on the page label shows the
// preview page in the page view window. On an X display the dialog showing
// page 2 and the page view window of that page are written as pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PageViewWindow.h"
#include "reports/Printer.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/TablePrintDialog.h"
#include "reports/tests/PrintDialogsFixture.h"
#include "ui/controls/SajatGrid.h"

namespace {

using korvan::test::PdfPageCount;
using korvan::test::PdfText;

// A table of two measured columns whose cells are "row.column".
class TablePrintDialogTestGrid : public TTmrDrawGrid {
 public:
  // The row count is set before the constructor body runs, and inside the body virtual calls
  // already reach this class's overrides. Calling Rebuild from the base constructor would not find
  // them.
  explicit TablePrintDialogTestGrid(int32_t rows) : TTmrDrawGrid(nullptr), rows_(rows) { Rebuild(); }
  void SetupColumns() override {
    SetColumnCount(2);
    for (int32_t c = 0; c < 2; ++c) SetColumn(c, true, false, okText, 10, 0, 0, "H" + std::to_string(c), "", -1);
    KeyColumns = 1;
    UpdateVisibleColumns(true);
    Title1 = "Nodes";
    PrintWidths = {300, 300};
  }
  void LoadRows() override { SetDataRowCount(rows_); }
  // The text carries its own position, so row 3 of column 0 reads "3.0" and printed text can be
  // traced back to a row.
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    text = std::to_string(row) + "." + std::to_string(column);
  }

 private:
  int32_t rows_;
};

// The list lives as long as the program and is shared by the error hook and the tests, so the
// fixture empties it before each test.
std::vector<std::string>& TablePrintDialogTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class TablePrintDialogTest : public PrintDialogsFixture {
 protected:
  // The order matters: the print server has to be up before the printer list is refreshed, or its
  // queue could be missed. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    PrintDialogsFixture::SetUp();
    EnsureApplication();
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    Printer().Refresh();
    ASSERT_TRUE(Printer().AnyPrinterReady());
    // Confirming a dialog changes the stored settings, such as the first page number, so each test
    // starts from the defaults.
    ResetPrintDialogSettings();
    TablePrintDialogTestBoxes().clear();
    // Error texts are collected here in place of a box that would wait for an answer.
    ShowErrorProc = [](const std::string& text) { TablePrintDialogTestBoxes().push_back(text); };
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    PrintDialogsFixture::TearDown();
  }
  // The dialog over the grid; the preview switched on as the user does.
  TfrmComposer* Open(TTmrDrawGrid& grid) {
    // The form has no owner, so each test frees it itself. The dialog is given the grid's address,
    // so the grid is declared first and outlives it.
    auto* d = NewForm<TfrmComposer>(nullptr);
    d->SetGrid(&grid);
    return d;
  }
  static void PreviewOn(TfrmComposer* d) {
    // Messages already waiting are handled before the box is ticked, so the preview is switched on
    // in a dialog that has caught up with its opening.
    Application->ProcessMessages();
    d->cbPreview->SetChecked(true);
  }
  // The expected label is built from the same program text and formatter, so the tests do not
  // depend on its wording.
  static std::string PageLabel(int32_t n, int32_t m) { return Format(ProgramText(3814), n, m); }

  korvan::test::TPrintServer* server_ = nullptr;
};

}  // namespace

TEST_F(TablePrintDialogTest, PagesThroughThePreviewAndPrintsATypedRange) {
  TablePrintDialogTestGrid grid(1200);
  TfrmComposer* d = Open(grid);
  TTestResponder responder;
  int rounds = 0;
  int32_t pages = 0;
  // The responder stands in for the user and is asked again each time the dialog stays open. Round
  // 1 confirms a bad range, round 2 a good one; any further round cancels, so a dialog that
  // refuses to close cannot loop forever.
  responder.OnShowModal = [&](TForm&) -> int {
    ++rounds;
    if (rounds == 1) {
      PreviewOn(d);
      EXPECT_FALSE(d->PaintSuspended());
      pages = d->FComposer->FLastPage;
      EXPECT_GE(pages, 3);
      EXPECT_TRUE(d->laPage->Visible());
      EXPECT_EQ(d->laPage->Caption(), PageLabel(1, pages));
      EXPECT_TRUE(d->ToolBar1->Visible());
      // On the first page there is nothing to go back to, so only the forward buttons are enabled.
      EXPECT_FALSE(d->tbStart->Enabled() || d->tbPrev->Enabled());
      EXPECT_TRUE(d->tbNext->Enabled() && d->tbFinal->Enabled());
      EXPECT_EQ(d->teTartomany->Text(), "1-" + std::to_string(pages));

      d->tbNext->Click();
      EXPECT_EQ(d->FComposer->FPreviewPage, 2);
      EXPECT_EQ(d->laPage->Caption(), PageLabel(2, pages));
      EXPECT_NE(d->FPreview.Metafile(), nullptr);
      EXPECT_TRUE(d->tbPrev->Enabled());
      // The keys page as the buttons do.
      WORD key = VK_END;
      d->FormKeyDown(d, key, 0);
      // The handler sets the key to 0 to show it has dealt with it.
      EXPECT_EQ(key, 0);
      EXPECT_EQ(d->FComposer->FPreviewPage, pages);
      EXPECT_FALSE(d->tbNext->Enabled());
      key = VK_PRIOR;
      d->FormKeyDown(d, key, 0);
      EXPECT_EQ(d->FComposer->FPreviewPage, pages - 1);
      // Start and then next lead to page 2 from wherever the keys ended, so the shown-page choice
      // below must give "2".
      d->tbStart->Click();
      d->tbNext->Click();
      EXPECT_EQ(d->FComposer->FPreviewPage, 2);

      // The shown page, then a range typed with a page that does not exist.
      d->rbAktualis->SetChecked(true);
      EXPECT_EQ(d->teTartomany->Text(), "2");
      EXPECT_FALSE(d->teTartomany->Enabled());
      EXPECT_FALSE(d->coPP->Enabled());
      d->rbTartomany->SetChecked(true);
      EXPECT_TRUE(d->teTartomany->Enabled() && d->coPP->Enabled());
      d->teTartomany->SetText("1, 0");
      // This number is typed together with the bad range and must survive the refusal, as round 2
      // does not type it again.
      d->edOldal->SetValue(5);
      return mrOk;
    }
    if (rounds == 2) {
      // Still open, with the error box.
      EXPECT_EQ(TablePrintDialogTestBoxes(),
                std::vector<std::string>{ProgramText(1427) + "|" + Format(ProgramText(3834), "1, 0")});
      d->teTartomany->SetText("1, 3");
      return mrOk;
    }
    return mrCancel;
  };
  // The print server is shared between tests, so jobs are counted first and the new one is the
  // last after waiting for one more.
  const size_t before = server_->Jobs().size();
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 2);
  const korvan::test::TPrintedJob job = server_->WaitForJobs(before + 1).back();
  EXPECT_EQ(PdfPageCount(job.File), 2);
  const std::string text = PdfText(job.File);
  // Layout page n carries the number 5 + n - 1, so pages 1 and 3 read 5 and 7. The line break in
  // the search text keeps "Page 5" from matching a page such as 50, and the missing page 6 shows
  // that page 2 was left out.
  EXPECT_NE(text.find("Page 5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 7\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 6\n"), std::string::npos) << text;
  // The next print continues the numbering.
  EXPECT_EQ(d->edOldal->Value(), 5 + pages);
  EXPECT_EQ(PrintDialogSettings().FirstPage, 5 + pages);
  d->Free();
}

TEST_F(TablePrintDialogTest, OnePageFixesTheChoiceAndThePreviewOffPrintsEveryPage) {
  // Five rows fit on one page, so there is nothing to choose: the range is fixed at "1-1", and the
  // tool bar and the odd/even filter are out of use.
  TablePrintDialogTestGrid one(5);
  TfrmComposer* d = Open(one);
  TTestResponder responder;
  responder.OnShowModal = [&](TForm&) -> int {
    PreviewOn(d);
    EXPECT_EQ(d->FComposer->FLastPage, 1);
    EXPECT_FALSE(d->ToolBar1->Visible());
    EXPECT_FALSE(d->rbTartomany->Enabled());
    EXPECT_FALSE(d->coPP->Enabled());
    EXPECT_EQ(d->coPP->ItemIndex(), 0);
    EXPECT_EQ(d->teTartomany->Text(), "1-1");
    EXPECT_EQ(d->laPage->Caption(), PageLabel(1, 1));
    return mrCancel;
  };
  EXPECT_EQ(d->ShowModal(), mrCancel);
  d->Free();

  TablePrintDialogTestGrid many(1200);
  d = Open(many);
  // The same responder gets a new script for the second dialog. It captures d by reference, so it
  // works on the form just assigned.
  responder.OnShowModal = [&](TForm&) -> int {
    PreviewOn(d);
    d->rbTartomany->SetChecked(true);
    // The text is invalid on purpose. With the preview off the range is not read, so confirming
    // must succeed without an error box.
    d->teTartomany->SetText("not a range");
    d->cbPreview->SetChecked(false);
    EXPECT_FALSE(d->laPage->Visible());
    EXPECT_FALSE(d->rbOsszes->Enabled() || d->rbTartomany->Enabled() || d->teTartomany->Enabled());
    return mrOk;
  };
  const size_t before = server_->Jobs().size();
  EXPECT_EQ(d->ShowModal(), mrOk);
  // The page count is read after the dialog has closed but before it is freed, because the
  // composer belongs to the form.
  const int32_t pages = d->FComposer->FLastPage;
  EXPECT_GE(pages, 3);
  EXPECT_EQ(PdfPageCount(server_->WaitForJobs(before + 1).back().File), pages);
  EXPECT_TRUE(TablePrintDialogTestBoxes().empty());
  d->Free();
}

TEST_F(TablePrintDialogTest, ACommentInAnEmptyFieldLaysThePagesOutOnce) {
  TablePrintDialogTestGrid grid(300);
  TfrmComposer* d = Open(grid);
  TTestResponder responder;
  responder.OnShowModal = [&](TForm&) -> int {
    // The field is emptied before the first layout, so that layout has no comment to make room
    // for.
    d->edMegjegyzes->SetText("");
    PreviewOn(d);
    EXPECT_FALSE(d->FLayoutNeeded);
    // Going from no comment to some comment changes the layout, so it is only marked as needed
    // here; PreviewReady then does the work and clears the mark.
    d->edMegjegyzes->SetText("A");
    EXPECT_TRUE(d->FLayoutNeeded);
    EXPECT_TRUE(d->PreviewReady());
    EXPECT_FALSE(d->FLayoutNeeded);
    EXPECT_EQ(d->FComposer->FComment, "A");
    // Going from "A" to "AB" leaves the layout valid and only the preview picture has to be drawn
    // again.
    d->edMegjegyzes->SetText("AB");
    EXPECT_FALSE(d->FLayoutNeeded);
    EXPECT_FALSE(d->FPreviewValid);
    // The subtitle the same way, and it reaches the grid.
    d->edMegj2->SetText("Load case 2");
    EXPECT_TRUE(d->FLayoutNeeded);
    d->PreviewReady();
    EXPECT_EQ(grid.Title2, "Load case 2");
    return mrCancel;
  };
  EXPECT_EQ(d->ShowModal(), mrCancel);
  d->Free();
}

TEST_F(TablePrintDialogTest, ReportModeHidesTheSubtitleAndPrintsTheReport) {
  // The factory is a global, so it is saved here and put back at the end. The inner block destroys
  // the database before that happens.
  const owners::TReportStoreFactory factory = owners::ReportStoreFactory;
  InstallReportStore();
  {
    TKorvDataBase db;
    db.Create();
    TReporter& store = *ModelReporter(db);
    const int32_t r = store.AddReport("Static");
    for (const char* words : {"First chapter", "Second chapter"}) {
      // The break is added only when the report already has an item, so it falls between the two
      // chapters and not before the first. That is what gives the two pages expected below.
      if (store.ItemCount(r) > 0) store.AddPageBreak(r, 1);
      const int32_t key = store.RTFManager().AddRtf(std::string("{\\rtf1 ") + words + "}", words, 1);
      store.AppendItem(r, TReportItemRec{rikText, key, {}});
    }
    auto* d = NewForm<TfrmComposer>(nullptr);
    // Setting a reporter in place of a grid puts the dialog into report mode, and the report index
    // tells the composer which report to lay out.
    d->FReporter = &store;
    d->FComposer->FReportIndex = r;
    TTestResponder responder;
    responder.OnShowModal = [&](TForm&) -> int {
      EXPECT_FALSE(d->gbMegj2->Visible());
      EXPECT_EQ(d->FComposer->FReporter, &store);
      PreviewOn(d);
      EXPECT_NE(d->FPreview.Metafile(), nullptr);
      EXPECT_GE(d->FComposer->FLastPage, 2);
      return mrOk;
    };
    const size_t before = server_->Jobs().size();
    EXPECT_EQ(d->ShowModal(), mrOk);
    const std::string text = PdfText(server_->WaitForJobs(before + 1).back().File);
    EXPECT_NE(text.find("First chapter"), std::string::npos) << text;
    EXPECT_NE(text.find("Second chapter"), std::string::npos) << text;
    d->Free();
  }
  owners::ReportStoreFactory = factory;
}

TEST_F(TablePrintDialogTest, TypedRangesReachThePrintListOrAreRefusedWithTheirBox) {
  // The cases name pages up to 7 and need at least 9 in the layout, which the large row count
  // provides.
  TablePrintDialogTestGrid grid(4000);
  TfrmComposer* d = Open(grid);
  TTestResponder responder;
  responder.OnShowModal = [&](TForm&) -> int {
    PreviewOn(d);
    const int32_t pages = d->FComposer->FLastPage - d->FComposer->FFirstPage + 1;
    EXPECT_GE(pages, 9);
    // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value, so
    // the early exit is written out.
    if (pages < 9) return mrCancel;
    struct Case {
      std::string text;
      int32_t filter;  // 0 every, 1 odd, 2 even page
      bool ok;
      std::vector<int32_t> printed;
    };
    // A reversed range is accepted: "7-5" covers 5, 6 and 7, and the even filter leaves 6. The
    // filter applies to ranges but not to single pages, so "4" stays with the odd filter set. A
    // trailing comma is tolerated, a leading one is not, and the page just past the last is
    // refused.
    const std::vector<Case> cases = {
        {"1, 3 ,5-7", 0, true, {1, 3, 5, 6, 7}},
        {"7-5", 2, true, {6}},
        {"4", 1, true, {4}},
        {"2,", 0, true, {2}},
        {"0", 0, false, {}},
        {std::to_string(pages + 1), 0, false, {}},
        {"-3", 0, false, {}},
        {"3-", 0, false, {}},
        {"a", 0, false, {}},
        {",2", 0, false, {}},
    };
    d->rbTartomany->SetChecked(true);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      TablePrintDialogTestBoxes().clear();
      d->coPP->SetItemIndex(c.filter);
      EXPECT_EQ(d->ParsePageRange(c.text), c.ok);
      std::vector<int32_t> printed;
      // The print list counts from 1 and holds the composer's own page numbers; subtracting the
      // first page turns them back into the numbers typed.
      for (int64_t i = 1; i <= d->FComposer->FPrintList->Count(); ++i)
        printed.push_back(d->FComposer->FPrintList->GetValue(i) - d->FComposer->FFirstPage + 1);
      if (c.ok) {
        EXPECT_EQ(printed, c.printed);
        EXPECT_TRUE(TablePrintDialogTestBoxes().empty());
      } else {
        EXPECT_EQ(TablePrintDialogTestBoxes(),
                  std::vector<std::string>{ProgramText(1427) + "|" + Format(ProgramText(3834), c.text)});
      }
    }
    return mrCancel;
  };
  EXPECT_EQ(d->ShowModal(), mrCancel);
  d->Free();
}

TEST_F(TablePrintDialogTest, ClickingThePageLabelShowsThePreviewPageInThePageViewWindow) {
  TablePrintDialogTestGrid grid(1200);
  // The page view window takes the application's main form as its owner, so the test supplies one.
  // It is a local object, so the previous main form is put back before the test ends.
  TForm mainWindow(nullptr);
  TForm* const previousMain = Application->MainForm();
  Application->SetMainForm(&mainWindow);
  TfrmComposer* d = Open(grid);
  TTestResponder responder;
  int views = 0;
  // This is entered twice, one call inside the other: first for the dialog, then for the page view
  // window that the click below opens. The cast tells them apart.
  responder.OnShowModal = [&](TForm& f) -> int {
    if (auto* view = dynamic_cast<TfrmPreview*>(&f)) {
      ++views;
      // The picture of the shown page, modal, owned by the main window.
      EXPECT_EQ(view->FPageGraphic, d->FPreview.Metafile());
      EXPECT_EQ(view->Owner(), &mainWindow);
      EXPECT_TRUE(view->Visible());
      EXPECT_EQ(view->Caption(), "Page view");
      const TMetafile* m = d->FPreview.Metafile();
      // The aspect is height over width, so a page 2970 high and 2100 wide gives about 1.414.
      // Without the casts the integer division would give 1.
      EXPECT_DOUBLE_EQ(view->FAspect, double(m->Height()) / double(m->Width()));
      return mrOk;
    }
    PreviewOn(d);
    d->tbNext->Click();
    EXPECT_EQ(d->FComposer->FPreviewPage, 2);
    // The click returns only after the modal window has closed, so the count can be checked on the
    // next line.
    SendClick(d->laPage, 5, 5);
    EXPECT_EQ(views, 1);
    // The dialog stays on the page it showed.
    EXPECT_EQ(d->FComposer->FPreviewPage, 2);
    return mrCancel;
  };
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_EQ(views, 1);
  d->Free();
  Application->SetMainForm(previousMain);
}

// ---- The picture -----------------------------------------------------------------------

namespace {

// The display is checked before the base SetUp, so an ordinary run skips these tests without
// starting a print server. gtest still calls the inherited TearDown after a skip, so that has to
// work without the base SetUp.
struct TablePrintDialogPictureChild : TablePrintDialogTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    TablePrintDialogTest::SetUp();
  }
};

}  // namespace

// Starts the child tests in a run of their own on a virtual display. A negative code means the run
// could not be made, with the reason in the text; any other code than 0 means that a child test
// failed.
TEST(TablePrintDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("TablePrintDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the table print dialog did not show on the X display";
}

TEST_F(TablePrintDialogPictureChild, ThePreviewOfPageTwo) {
  TablePrintDialogTestGrid grid(1200);
  TfrmComposer* d = Open(grid);
  // Show does not block as ShowModal does, so the test drives the form itself and needs no
  // responder.
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  PreviewOn(d);
  d->tbNext->Click();
  ASSERT_EQ(d->FComposer->FPreviewPage, 2);
  d->edMegj2->SetText("Load case 1 \u2013 Dead load");
  // The subtitle only marks work to be done, so messages are handled before the picture is taken.
  // The label check then confirms that page 2 is still shown.
  Application->ProcessMessages();
  // The thresholds are low bars that tell a drawn page from an empty one; they do not compare the
  // picture with a reference.
  EXPECT_GE(Grab(d->db).ShownPixels(), 2000) << "the page picture shows nothing";
  EXPECT_EQ(d->laPage->Caption(), PageLabel(2, d->FComposer->FLastPage));
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-table-page2.png";
  EXPECT_TRUE(GrabToPng(d, file)) << file;
  EXPECT_GE(Grab(d).ShownPixels(), 50) << file << " shows nothing";
  d->Free();
}

TEST_F(TablePrintDialogPictureChild, ThePageViewWindowOfPageTwo) {
  TablePrintDialogTestGrid grid(1200);
  TfrmComposer* d = Open(grid);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  PreviewOn(d);
  d->tbNext->Click();
  ASSERT_EQ(d->FComposer->FPreviewPage, 2);
  TTestResponder responder;
  bool shown = false;
  // Only the page view window can arrive here, because the dialog was opened with Show. If the
  // cast fails, the call cancels so that the modal window still ends.
  responder.OnShowModal = [&](TForm& f) -> int {
    auto* view = dynamic_cast<TfrmPreview*>(&f);
    EXPECT_NE(view, nullptr);
    if (!view) return mrCancel;
    EXPECT_TRUE(WaitUntilShown(view));
    Application->ProcessMessages();
    shown = true;
    EXPECT_GE(Grab(view->opDraw).ShownPixels(), 2000) << "the page view window shows no page";
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-page-view.png";
    EXPECT_TRUE(GrabToPng(view, file)) << file;
    return mrOk;
  };
  // The click handler is called directly and returns once the page view window has closed, so the
  // flag is already set when it is checked.
  d->laPageClick(d->laPage);
  EXPECT_TRUE(shown);
  d->Free();
}
