// The report maker window on a real X display: a report of a table, a text,
// a picture, a picture whose file is gone (drawn in red) and a page break,
// with the table page and the text page shown; saved as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Pixels of a grab that are plainly red (the missing picture's row).
int ReportWindowPicturesRed(const TGrab& g) {
  int n = 0;
  for (const uint32_t p : g.Pixels) {
    // Red sits in the lowest byte of a pixel, green in the next and blue in the third. 0x000000FF
    // gives 255, 0, 0 and counts; white, 0x00FFFFFF, fails on its green of 255.
    const uint32_t r = p & 0xFF, gr = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    if (r > 180 && gr < 80 && b < 80) ++n;
  }
  return n;
}

std::string ReportWindowPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../" + name;
}

// Its tests run in a child process on the virtual display, picked by a filter on this class name,
// so a rename must also change the filter string given to RunOnVirtualDisplay.
class ReportWindowPictureChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    InstallReportStore();
    CreateQuantityObjects();
    CreateTaskManager();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
  }
  void TearDown() override {
    // TearDown runs even when SetUp has skipped, so the same check keeps it from undoing a set-up
    // that never happened.
    if (!OnVirtualDisplay()) return;
    delete form;
    ProgramFonts = fonts_;
    FreeTaskManager();
    FreeQuantityObjects();
    owners::ReportStoreFactory = factory_;
  }
  TReporter& store() { return *ModelReporter(*desktop->Database); }

  TProgramTextsOpen texts;
  ScratchFolder dir;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

 private:
  // Both initialisers run when the fixture is built, before SetUp replaces the globals, so they
  // hold the earlier values that TearDown puts back.
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;
  TFontSettings fonts_ = ProgramFonts;
};

}  // namespace

TEST(ReportWindowPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // A negative code stops the test with the reason in why. Zero means the child passed, and a code
  // above zero is reported as a failure of the window test.
  const int code = RunOnVirtualDisplay("ReportWindowPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the report window did not show on the X display";
}

TEST_F(ReportWindowPictureChild, AReportOfATableATextPicturesAndAPageBreak) {
  const std::string images = dir.Path() + "Images_hall/";
  std::filesystem::create_directories(images);
  // The path is captured by value because the store keeps this function after the local string has
  // gone out of scope.
  store().ImageManager().ImagesFolderSource = [images] { return images; };
  TBitmap bmp(320, 200);
  bmp.SetPixelFormat(TPixelFormat::pf24bit);
  bmp.Canvas().Brush.Color = clTeal;
  bmp.Canvas().FillRect({0, 0, 320, 200});
  bmp.Canvas().Brush.Color = clYellow;
  // The yellow field covers half the width and half the height in the middle: 80 to 240 of 320 and
  // 50 to 150 of 200.
  bmp.Canvas().FillRect({80, 50, 240, 150});
  bmp.SaveToFile(images + "Front view.bmp");

  TReporter& s = store();
  const int32_t r = s.AddReport("Statics");
  TSnapshotRec rec{};
  rec.TableId = 4;
  rec.TitleRequired = 1;
  TGridInfoRec info;
  // Ten columns start with flag 1. Indexes 3 and 9 are then cleared, which leaves eight flagged.
  info.ColumnVisibility = std::vector<uint8_t>(10, 1);
  info.ColumnVisibility[3] = 0;
  info.ColumnVisibility[9] = 0;
  const int32_t table = s.GridManager().AddSnapshot(rec, info, "Trusses", "Load case 1 - dead load", "");
  s.AppendItem(r, TReportItemRec{rikTable, table, {}});
  const int32_t text = s.RTFManager().AddRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28\\b Foundations\\b0\\par\\fs20 The footings carry the "
      "column loads into the ground.\\par}",
      "Foundations", 1);
  s.AppendItem(r, TReportItemRec{rikText, text, {}});
  // The position is the number of items in front, so 2 puts the picture third, after the table and
  // the text. Its size of 120 by 75 keeps the 1.6 ratio of the 320 by 200 bitmap.
  s.AddPicture(r, 2, 0, images + "Front view.bmp", "Front view", 120, 75, 2);
  // No file is written under this name, so item 4 becomes the row that the red pixel count looks
  // for.
  s.AddPicture(r, 3, 0, images + "Section A-A.bmp", "Section A-A", 0, 0, 0);
  s.AddPageBreak(r, 4);
  const int32_t d = s.AddReport("Dynamics");
  s.AddPageBreak(d, 0);
  s.SetCurrentReport(r);

  auto* w = NewForm<TfrmReport>(form, desktop);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  Application->ProcessMessages();
  ASSERT_TRUE(w->SelectItem(r, 1));
  Application->ProcessMessages();
  EXPECT_EQ(w->Notebook1->PageIndex(), rpTable);
  EXPECT_NE(w->RichEdit1->Text().find(ProgramText(2603)), std::string::npos) << w->RichEdit1->Text();
  EXPECT_EQ(w->teMegj->Caption(), "Load case 1 - dead load");
  const std::string first = ReportWindowPicture("report-window-table.png");
  EXPECT_TRUE(GrabToPng(w, first)) << first;
  // Grabbing the tree alone keeps red elsewhere in the window out of the count.
  EXPECT_GE(ReportWindowPicturesRed(Grab(w->tvReport)), 20) << "the missing picture is not drawn in red";
  ASSERT_TRUE(w->SelectItem(r, 2));
  Application->ProcessMessages();
  EXPECT_EQ(w->Notebook1->PageIndex(), rpText);
  EXPECT_NE(w->reText->Text().find("Foundations"), std::string::npos);
  const std::string second = ReportWindowPicture("report-window-text.png");
  EXPECT_TRUE(GrabToPng(w, second)) << second;
  EXPECT_GE(Grab(w).ShownPixels(), 500) << second << " shows nothing";
  w->Free();
}
