// The gallery in the report window: the list shows the images folder's
// pictures with their columns, a header click and the menu sort it, a
// selected file shows on the picture page with its natural size, the add
// command puts it after the selected item with the page's caption and size,
// width and height follow each other by the picture's aspect, and deleting
// a gallery file takes its items out of the tree. The picture page with the
// gallery sorted by type is saved as a picture under the virtual display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ImageManager.h"
#include "reports/ReportGallery.h"
#include "reports/ReportGalleryView.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "ui/controls/LabelMertek.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

namespace fs = std::filesystem;

// Builds a main form, a model desktop and an images folder with three pictures, and lets tests
// drive the report window through Open(). gtest calls TearDown even after a skipped SetUp, so form
// starts null and deleting it then does nothing. store() goes through the desktop and needs SetUp
// to have made it.
class ReportGalleryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallReportStore();
    CreateQuantityObjects();
    CreateTaskManager();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    images = dir.Path() + "Images_frame/";
    fs::create_directories(images);
    store().ImageManager().ImagesFolderSource = [this] { return images; };
    // Files in an order that no sort gives: by name a, b, c; by type b, c, a.
    PutBitmap("b.bmp", 320, 160);
    // These hold a single x: enough to be listed by their extension, but no picture that could be
    // decoded, so b.bmp alone has a natural size. notes.txt must stay out of the list.
    Put("a.wmf");
    Put("c.jpg");
    Put("notes.txt");
    // Items count from 1 and an insert names the item it goes after, 0 meaning the front: the
    // breaks become items 1 and 2, the picture item 3.
    const int32_t r = store().AddReport("Statics");
    store().AddPageBreak(r, 0);
    store().AddPageBreak(r, 1);
    store().AddPicture(r, 2, 0, images + "a.wmf", "Plan", 0, 0, 0);
    store().SetCurrentReport(r);
    store().SetModified(false);
  }
  void TearDown() override {
    // The form owns the desktop and takes it along, so it goes first, while the task manager and
    // the quantity objects still exist.
    delete form;
    // The hooks are global and may hold a lambda over a test's local variables, as in the deletion
    // test, so they are emptied for the next test.
    ReportGalleryHooks() = TReportGalleryHooks{};
    FreeTaskManager();
    FreeQuantityObjects();
    owners::ReportStoreFactory = factory_;
  }
  TReporter& store() { return *ModelReporter(*desktop->Database); }
  void Put(const std::string& name) const { dir.Write("Images_frame/" + name, "x"); }
  void PutBitmap(const std::string& name, int32_t w, int32_t h) const {
    TBitmap bmp(w, h);
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.Canvas().Brush.Color = clTeal;
    bmp.Canvas().FillRect({0, 0, w, h});
    bmp.Canvas().Brush.Color = clYellow;
    bmp.Canvas().FillRect({w / 4, h / 4, 3 * w / 4, 3 * h / 4});
    bmp.SaveToFile(images + name);
  }
  static std::vector<std::string> Captions(const TReportGalleryView& g) {
    std::vector<std::string> c;
    for (int i = 0; i < g.lvImages->Items()->Count(); ++i) c.push_back(g.lvImages->Items()->Item(i)->Caption());
    return c;
  }
  // The first pass leaves only the matching entry selected, the second makes it the list's own
  // selected item, and the pending messages are handled before the caller checks the page.
  // Captions carry no extension; an unknown one leaves nothing selected.
  static void Select(TReportGalleryView& g, const std::string& caption) {
    for (int i = 0; i < g.lvImages->Items()->Count(); ++i) {
      TListItem* item = g.lvImages->Items()->Item(i);
      item->SetSelected(item->Caption() == caption);
    }
    for (int i = 0; i < g.lvImages->Items()->Count(); ++i)
      if (g.lvImages->Items()->Item(i)->Caption() == caption) g.lvImages->SetSelected(g.lvImages->Items()->Item(i));
    Application->ProcessMessages();
  }
  // Opens the window modally, runs steps on it once it is set up.
  int32_t Open(const std::function<int32_t(TfrmReport&, TReportGalleryView&)>& steps) {
    // The hook is handed the window when it is shown modally, and the value it returns is the
    // modal result. It holds steps by reference, so it serves this call only and is set anew by
    // the next one.
    responder.OnShowModal = [&](TForm& f) -> int {
      auto* w = dynamic_cast<TfrmReport*>(&f);
      if (!w) return int(mrCancel);
      Application->ProcessMessages();
      auto* g = dynamic_cast<TReportGalleryView*>(w->FPictureSide.get());
      EXPECT_NE(g, nullptr);
      return g ? steps(*w, *g) : int(mrCancel);
    };
    return ShowReportWindow(form, *desktop);
  }

  TProgramTextsOpen texts;
  TTestResponder responder;
  ScratchFolder dir;
  std::string images;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

 private:
  // Taken when the fixture is constructed, before SetUp calls InstallReportStore(), so TearDown
  // puts back what was there earlier.
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;
};

}  // namespace

TEST_F(ReportGalleryViewTest, ListSortsByHeaderAndMenu) {
  Open([&](TfrmReport& w, TReportGalleryView& g) -> int32_t {
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g.lvImages->ColumnCount(), 4);
    // ASSERT macros return void and cannot stand in a lambda with a result, so checks that guard
    // later indexing are an EXPECT followed by an early return.
    if (g.lvImages->ColumnCount() != 4 || g.lvImages->Items()->Count() != 3) return int32_t(mrCancel);
    EXPECT_EQ(g.lvImages->Columns(3)->Caption(), ProgramText(5283));
    TListItem* a = g.lvImages->Items()->Item(0);
    EXPECT_EQ(a->SubItems()->Strings(0), "WMF");
    EXPECT_EQ(a->SubItems()->Strings(2), ProgramText(5284));  // the report shows it
    EXPECT_EQ(g.lvImages->Items()->Item(1)->SubItems()->Strings(2), "");
    EXPECT_EQ(a->ImageIndex(), 4);

    // The type header's first click sorts ascending, the next descending.
    g.lvImagesColumnClick(gscType);
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"b", "c", "a"}));
    g.lvImagesColumnClick(gscType);
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"a", "c", "b"}));
    // Opening the menu sets the check marks from the sort in effect, so it has to come before they
    // are read.
    g.Gallery1Click();
    EXPECT_TRUE(g.miByType->Checked());
    EXPECT_FALSE(g.miByName->Checked());
    EXPECT_TRUE(g.miReverse->Checked());
    g.ReverseClick();
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"b", "c", "a"}));
    g.SortMenuClick(gscName);
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(w.Gallery1->Caption(), "&" + ProgramText(5287));
    return int32_t(mrCancel);
  });
}

TEST_F(ReportGalleryViewTest, AddPutsTheSelectedFileAfterTheItemWithThePageValues) {
  Open([&](TfrmReport& w, TReportGalleryView& g) -> int32_t {
    const int32_t r = store().CurrentReport();
    w.SelectItem(r, 1);
    Select(g, "b");
    EXPECT_EQ(w.Notebook1->PageIndex(), int(rpPicture));
    // PaintBox1's Tag tells what the page shows: -1 for a gallery file, the picture's key for an
    // item of the report, as checked after the add.
    EXPECT_EQ(g.PaintBox1->Tag, -1);
    EXPECT_EQ(g.edCaption->Caption(), "b.bmp");
    EXPECT_EQ(g.laName->Caption(), "b.bmp  (320 x 160)");
    // 320 x 160 pixels at 160 per inch: 50.8 x 25.4 mm.
    EXPECT_NEAR(g.laW->ValueExt(), 50.8, 0.05);
    EXPECT_NEAR(g.laH->ValueExt(), 25.4, 0.05);
    g.edCaption->SetCaption("Beam");
    g.rbCenter->SetChecked(true);
    EXPECT_EQ(store().ItemCount(r), 3);  // nothing written while a file is shown

    g.acAddImages->Execute();
    EXPECT_EQ(store().ItemCount(r), 4);
    EXPECT_EQ(store().GetItemKind(r, 2), rikPicture);
    if (store().GetItemKind(r, 2) != rikPicture) return int32_t(mrCancel);
    const int32_t key = store().GetItemKey(r, 2);
    TImageManager& pictures = store().ImageManager();
    EXPECT_EQ(pictures.GetFileName(key), "b.bmp");
    EXPECT_EQ(pictures.GetCaption(key), "Beam");
    // Sizes are stored in tenths of a millimetre, here rounded to whole millimetres: 50.8 becomes
    // 51, stored as 510, and 25.4 becomes 25, stored as 250.
    EXPECT_EQ(pictures.GetWidth(key), 510);
    EXPECT_EQ(pictures.GetHeight(key), 250);
    EXPECT_EQ(pictures.GetAlignment(key), 2);
    EXPECT_EQ(w.CurrentPosition(), 2);
    EXPECT_EQ(g.PaintBox1->Tag, key);
    EXPECT_EQ(g.laName->Caption(), "Statics: b.bmp  (320 x 160)");

    // The width typed: the height follows by the picture's 2 : 1.
    g.laW->SetValueExt(100);
    // The stored 510 x 250 would give 49.0 here, outside the tolerance, so 50 shows that the
    // aspect comes from the picture itself. With an item shown, the edit also reaches the store at
    // once, without waiting for OK.
    EXPECT_NEAR(g.laH->ValueExt(), 50, 0.05);
    EXPECT_EQ(pictures.GetWidth(key), 1000);
    EXPECT_EQ(pictures.GetHeight(key), 500);
    g.cbFitToPage->SetChecked(true);
    EXPECT_FALSE(g.teW->Enabled());
    EXPECT_EQ(pictures.GetSizeMode(key), 2);
    return int32_t(mrOk);
  });
  EXPECT_EQ(store().ItemCount(store().CurrentReport()), 4);
}

TEST_F(ReportGalleryViewTest, TheUnitListSetsThePageMarginUnitForEveryControlBoundToIt) {
  Open([&](TfrmReport&, TReportGalleryView& g) -> int32_t {
    EXPECT_NE(MarginsUnit(), nullptr);
    if (!MarginsUnit()) return int32_t(mrCancel);
    EXPECT_EQ(g.coUnits->Items()->Count(), 3);
    EXPECT_EQ(g.coUnits->ItemIndex(), 0);  // millimetres
    Select(g, "b");
    g.coUnits->SetItemIndex(2);
    // Setting the index in code does not raise OnChange, so the handler is called by hand. The
    // unit's number is not the list index: entry 2 gives DisplayUnit 5.
    g.coUnits->OnChange(g.coUnits);
    EXPECT_EQ(MarginsUnit()->DisplayUnit, 5);
    // The value stays 50.8 mm, shown as 2 in.
    EXPECT_NEAR(g.laW->ValueExt(), 50.8, 0.05);
    EXPECT_EQ(g.teW->Caption().substr(0, 4), "2.00");
    EXPECT_EQ(g.laW->Mertek(), MarginsUnit());
    return int32_t(mrCancel);
  });
}

TEST_F(ReportGalleryViewTest, DeletingAFileTakesItsItemsOutOfTheTree) {
  std::vector<std::string> asked;
  // Answers Yes in place of the question box and records the text, so the test can tell that one
  // file led to one question.
  ReportGalleryHooks().AskYesNoCancelAll = [&](const std::string& text) {
    asked.push_back(text);
    return int32_t(mrYes);
  };
  Open([&](TfrmReport& w, TReportGalleryView& g) -> int32_t {
    const int32_t r = store().CurrentReport();
    Select(g, "a");
    g.acGalleryDeleteExecute(nullptr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(fs::exists(images + "a.wmf"));
    EXPECT_EQ(store().ItemCount(r), 2);
    EXPECT_EQ(store().CountItemsOfKind(r, rikPicture), 0);
    // Refilled in the folder's order until the next sort.
    std::vector<std::string> left = Captions(g);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(g.lvImages->SelCount(), 1);
    TTreeNode* report = w.tvReport->Items()->GetFirstNode();
    EXPECT_EQ(report ? report->Count() : -1, 2);
    return int32_t(mrOk);
  });
}

TEST_F(ReportGalleryViewTest, ADragFromTheGalleryOntoAnItemInsertsAfterIt) {
  Open([&](TfrmReport& w, TReportGalleryView& g) -> int32_t {
    const int32_t r = store().CurrentReport();
    w.Show();
    Application->ProcessMessages();
    // The row of gallery entry "c" and the tree row of the first page break.
    int rowY = -1;
    // Walks down the list pixel by pixel to the first line that hits c, so the test does not
    // depend on the row height.
    for (int y = 0; y < g.lvImages->Height() && rowY < 0; ++y) {
      TListItem* item = g.lvImages->GetItemAt(20, y);
      if (item && item->Caption() == "c") rowY = y;
    }
    TTreeNode* report = w.tvReport->Items()->GetFirstNode();
    EXPECT_TRUE(rowY >= 0 && report && report->Count() == 3);
    if (rowY < 0 || !report || report->Count() != 3) return int32_t(mrCancel);
    const TRect first = report->Item(0)->DisplayRect(true);
    // The mouse events go to the list, even for the drop, so the middle of the tree row is turned
    // into screen and then into list coordinates; the point may lie outside the list.
    const TPoint target = g.lvImages->ScreenToClient(
        w.tvReport->ClientToScreen(TPoint{first.Left + 4, (first.Top + first.Bottom) / 2}));
    SendMouseDown(g.lvImages, TMouseButton::mbLeft, 20, rowY + 2);
    SendMouseMove(g.lvImages, 21, rowY + 3, ssLeft);  // within 3 pixels: no drag yet
    SendMouseMove(g.lvImages, target.x, target.y, ssLeft);
    SendMouseUp(g.lvImages, TMouseButton::mbLeft, target.x, target.y);
    Application->ProcessMessages();
    EXPECT_EQ(store().ItemCount(r), 4);
    // Dropped on the first page break, item 1, the file becomes item 2; the tree's own Item(0)
    // counts from 0.
    EXPECT_EQ(store().GetItemKind(r, 2), rikPicture);
    EXPECT_EQ(store().ImageManager().GetFileName(store().GetItemKey(r, 2)), "c.jpg");
    EXPECT_EQ(w.CurrentPosition(), 2);
    EXPECT_FALSE(g.IsGalleryDrag(g.lvImages));
    return int32_t(mrOk);
  });
}

// ---- The picture ---------------------------------------------------------------------

namespace {

// The filter passed to RunOnVirtualDisplay() picks this fixture by name, so a renaming must be
// done in both places. The skip returns before the base SetUp, so no window is built without the
// display.
struct ReportGalleryViewPictureChild : ReportGalleryViewTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ReportGalleryViewTest::SetUp();
  }
};

}  // namespace

// Runs the picture test in a child on a virtual display. A negative code is reported with the
// reason in why; otherwise 0 means success. The skip keeps the child from starting a child of its
// own.
TEST(ReportGalleryViewPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ReportGalleryViewPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the picture page did not show on the X display";
}

TEST_F(ReportGalleryViewPictureChild, ThePicturePageWithTheGallerySortedByType) {
  const int32_t r = store().CurrentReport();
  // Goes in after item 3 and so becomes item 4, the one selected below; 600 x 300 is 60 x 30 mm,
  // the bitmap's 2 : 1, and the last 2 is centred.
  store().AddPicture(r, 3, 0, images + "b.bmp", "Front view", 600, 300, 2);
  Open([&](TfrmReport& w, TReportGalleryView& g) -> int32_t {
    w.Show();
    EXPECT_TRUE(WaitUntilShown(&w));
    // Chosen through the menu the type sort starts descending.
    g.SortMenuClick(gscType);
    w.SelectItem(r, 4);
    Application->ProcessMessages();
    EXPECT_EQ(w.Notebook1->PageIndex(), int(rpPicture));
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_GE(Grab(g.PaintBox1).ShownPixels(), 500) << "the preview shows nothing";
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../report-gallery-picture-page.png";
    EXPECT_TRUE(GrabToPng(&w, file)) << file;
    return int32_t(mrOk);
  });
}
