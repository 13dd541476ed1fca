// The thin-walled I and box dialog: OK only with dimensions its builders
// take, the first bad edit reported and focused; a preview that is the real
// section (blank for refused values, rebuilt at once for the other process),
// stress points that turn with it and are picked with the mouse; and the
// opening by the editor that hands the remembered values in and out. The
// accepted welded box has the torsion constant of its closed cell.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/frSZVFIZ.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyList.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& ThinErrors() {
  static std::vector<std::string> shown;
  return shown;
}

struct ThinWalledDialogTest : ::testing::Test {
  TProgramTextsOpen texts;
  TErrorBoxProc savedError = ShowErrorProc;
  void SetUp() override {
    CreateQuantityObjects();
    ThinErrors().clear();
    ShowErrorProc = [](const std::string& text) { ThinErrors().push_back(text); };
  }
  void TearDown() override {
    ShowErrorProc = savedError;
    FreeQuantityObjects();
  }
  // A dialog shown in a mode with the given values.
  TfrmVFI_Zart* Open(bool boxMode, double tf, double tw, double b, double h, double angle) {
    auto* d = NewForm<TfrmVFI_Zart>(nullptr);
    d->SetMode(!boxMode);
    d->Tf = tf, d->Tw = tw, d->B = b, d->H = h, d->Angle = angle;
    d->LoadValues();
    d->Show();
    return d;
  }
  static int32_t SegmentsShown(TfrmVFI_Zart* d) {
    const TSzelvenyList* l = d->PreviewList();
    return l->Count() < 1 ? 0 : l->SegmentCount(1);
  }
};

}  // namespace

TEST_F(ThinWalledDialogTest, OkTakesOnlyDimensionsTheBuildersTake) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* what;
    bool box;
    double tf, tw, b, h;
    int32_t bad;
  } cases[] = {
      {"box", true, 0.005, 0.005, 0.05, 0.1, 0},
      {"box b = 2 t_w", true, 0.005, 0.005, 0.01, 0.1, 3},
      {"I b = t_w", false, 0.01, 0.01, 0.01, 0.3, 3},
      {"I b just above t_w", false, 0.01, 0.01, 0.0101, 0.3, 0},
      {"box h = 2 t_f", true, 0.01, 0.005, 0.05, 0.02, 4},
      {"I h = 2 t_f", false, 0.01, 0.01, 0.15, 0.02, 4},
      {"t_f 0", false, 0, 0.01, 0.15, 0.3, 1},
      {"t_w negative, b too", true, 0.01, -1, -1, 0.3, 2},
      {"not a number", true, 0.01, 0.01, nan, 0.3, 3},
  };
  for (const TCase& c : cases) EXPECT_EQ(FirstInvalidThinDimension(c.box, c.tf, c.tw, c.b, c.h), c.bad) << c.what;

  // Through the dialog: the error box, the dialog stays, the bad edit has
  // the focus; corrected, OK closes.
  auto* d = Open(true, 0.005, 0.005, 0.05, 0.1, 0);
  d->Hide();
  TTestResponder r;
  int rounds = 0;
  TWinControl* focused = nullptr;
  r.OnShowModal = [&](TForm&) {
    if (++rounds == 1) {
      d->lmTF->SetValueExt(0);
      EXPECT_EQ(SegmentsShown(d), 0) << "a zero t_f blanks the preview";
      d->SetActiveControl(d->teH);
      SendKey(d->teH, VK_RETURN);  // the default button: OK
      return mrNone;
    }
    focused = d->ActiveControl();
    d->lmTF->SetValueExt(0.006);
    return mrOk;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(focused, d->teTF);
  ASSERT_EQ(ThinErrors().size(), 1u);
  EXPECT_EQ(ThinErrors()[0], ProgramText(470) + "|" + ProgramText(TfrmVFI_Zart::kTextInvalid));
  EXPECT_DOUBLE_EQ(d->Tf, 0.006);
  d->Free();
}

TEST_F(ThinWalledDialogTest, ThePreviewIsTheSectionTurnedWithItsPoints) {
  auto* d = Open(true, 0.005, 0.005, 0.05, 0.1, 0);
  EXPECT_EQ(SegmentsShown(d), 8) << "welded: two flanges, two webs, four corner links";
  d->sbHajlitott->Click();
  EXPECT_EQ(d->GetProcess(), kThinColdFormed);
  EXPECT_EQ(SegmentsShown(d), 4) << "cold-formed: four walls at once";
  EXPECT_DOUBLE_EQ(d->B, 0.05) << "the values stay";
  d->lmB->SetValueExt(0.01);
  EXPECT_EQ(SegmentsShown(d), 0) << "b = 2 t_w: blank";
  d->Free();

  // Turned 90 degrees: point 2, the upper left corner, lies at the lower
  // left; the middle is point 1.
  d = Open(true, 0.005, 0.005, 0.05, 0.1, 90);
  ASSERT_EQ(d->PointPositions.size(), 5u);
  const TPoint mid = d->PointPositions[0];
  EXPECT_LT(d->PointPositions[1].x, mid.x);
  EXPECT_GT(d->PointPositions[1].y, mid.y);
  EXPECT_GT(d->PointPositions[3].x, mid.x) << "point 4, lower right, goes to the upper right";
  EXPECT_LT(d->PointPositions[3].y, mid.y);
  // Picked with the mouse: the hovered point becomes the insertion point.
  const TPoint p4 = d->PointPositions[3];
  d->DrawBox1MouseMove(p4.x + 5, p4.y - 5);
  EXPECT_EQ(d->HoveredPoint, 4);
  EXPECT_EQ(d->DrawBox1->Cursor(), crHandPoint);
  d->DrawBox1MouseDown(p4.x, p4.y);
  EXPECT_EQ(d->InsertPoint, 4);
  d->DrawBox1MouseMove(p4.x + 6, p4.y);
  EXPECT_EQ(d->HoveredPoint, -1);
  EXPECT_EQ(d->DrawBox1->Cursor(), crDefault);
  d->Free();

  // A very flat I-section: its corners lie within reach of each other and the
  // lower number wins.
  d = Open(false, 0.0001, 0.0001, 1.0, 0.0003, 0);
  ASSERT_EQ(d->PointPositions.size(), 5u);
  ASSERT_LT(std::abs(d->PointPositions[1].y - d->PointPositions[4].y), TfrmVFI_Zart::kPickReach);
  d->DrawBox1MouseMove(d->PointPositions[4].x, d->PointPositions[4].y);
  EXPECT_EQ(d->HoveredPoint, 2);
  d->Free();
}

TEST_F(ThinWalledDialogTest, TheEditorHandsTheRememberedValuesInAndOut) {
  TSzerkShapeMemory memory;
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVFI_Zart&>(f);
    EXPECT_EQ(d.Caption(), ProgramText(TfrmVFI_Zart::kTextCaptionBox));
    EXPECT_TRUE(d.gbGyartas->Visible());
    EXPECT_DOUBLE_EQ(d.lmH->ValueExt(), 0.1) << "the first opening's box";
    EXPECT_EQ(d.GetProcess(), kThinWelded);
    d.lmB->SetValueExt(0.2);
    d.lmH->SetValueExt(0.3);
    d.lmTF->SetValueExt(0.012);
    d.lmTW->SetValueExt(0.008);
    d.lmSzog->SetValueExt(-30);
    d.InsertPoint = 3;
    return mrOk;
  };
  ASSERT_TRUE(RunThinWalledDialog(true, memory));
  EXPECT_DOUBLE_EQ(memory.box.W, 0.2);
  EXPECT_DOUBLE_EQ(memory.box.H, 0.3);
  EXPECT_DOUBLE_EQ(memory.box.Tf, 0.012);
  EXPECT_DOUBLE_EQ(memory.box.Tw, 0.008);
  EXPECT_DOUBLE_EQ(memory.box.Angle, -30);
  EXPECT_EQ(memory.box.Index, 3);
  EXPECT_EQ(memory.box.Forming, kThinWelded);
  EXPECT_DOUBLE_EQ(memory.thinI.H, 0.3) << "the other mode's values are its own";

  // Cancel hands nothing back; the I mode has no process.
  r.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmVFI_Zart&>(f);
    EXPECT_EQ(d.Caption(), ProgramText(TfrmVFI_Zart::kTextCaptionI));
    EXPECT_FALSE(d.gbGyartas->Visible());
    d.lmH->SetValueExt(0.5);
    return mrCancel;
  };
  EXPECT_FALSE(RunThinWalledDialog(false, memory));
  EXPECT_DOUBLE_EQ(memory.thinI.H, 0.3);

  // The welded box as accepted: its torsion constant is the closed cell's
  // (Bredt, on the mid-line) with the walls' own.
  TSzelvenyList list;
  list.CreatePlain();
  const auto& m = memory.box;
  list.AddThinBox(true, m.Forming, m.Tw, m.Tf, m.H, m.W);
  TSzelvenyRec rec;
  ASSERT_TRUE(list.GetSection(1, rec));
  const double wm = m.W - m.Tw, hm = m.H - m.Tf;
  const double bredt = 4 * (wm * hm) * (wm * hm) / (2 * wm / m.Tf + 2 * hm / m.Tw);
  const double walls = 2 * m.W * std::pow(m.Tf, 3) / 3 + 2 * (m.H - 2 * m.Tf) * std::pow(m.Tw, 3) / 3;
  EXPECT_NEAR(double(rec.It), bredt + walls, 1e-6 * (bredt + walls));
  EXPECT_LT(walls, 0.01 * bredt) << "the cell carries the torsion";
}

// The dialog in box mode turned 90 degrees on the X display, written beside
// the build for a person to look at.
namespace {

struct ThinWalledPicturesChild : ::testing::Test {
  TUnitSystem units = CurrentUnits;
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);  // as the program starts
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = units;
    ProgramFonts = fonts;
  }
  TProgramTextsOpen texts;
};

}  // namespace

TEST(ThinWalledPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ThinWalledPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the thin-walled dialog did not show on the X display";
}

TEST_F(ThinWalledPicturesChild, TheBoxTurnedNinetyDegrees) {
  for (const bool box : {true, false}) {
    auto* d = NewForm<TfrmVFI_Zart>(nullptr);
    d->SetMode(!box);
    d->Tf = box ? 0.008 : 0.012, d->Tw = box ? 0.006 : 0.008, d->B = box ? 0.12 : 0.15, d->H = box ? 0.2 : 0.3;
    d->Angle = 90;
    d->InsertPoint = 2;
    d->LoadValues();
    d->Show();
    ASSERT_TRUE(WaitUntilShown(d));
    Application->ProcessMessages();
    const std::string name =
        std::string(KORVAN_BIN_DIR) + "/../sections-thin-walled-" + (box ? "box" : "i") + "-90.png";
    EXPECT_TRUE(GrabToPng(d, name)) << name;
    EXPECT_GE(Grab(d->DrawBox1).ShownPixels(), 200) << name << " shows no section";
    d->Free();
  }
}
