// The parts dialog, the logical part calculator, the quick parts palette on
// its button and the view picker show on an X display: each is written
// beside the build as a picture for a person to look at, and the test checks
// that each shows more than its background.
#include <gtest/gtest.h>

#include <string>

#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frGyResz.h"
#include "ui/main/frN3.h"
#include "ui/main/frResz.h"
#include "ui/main/frmNezet.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Pictures land one folder above the build's binary folder: the name "dialog" gives
// parts-dialog.png there. A second run writes to the same names.
std::string PartsPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../parts-" + name + ".png"; }

// The fixture adds nothing; it exists for its own suite name, so that the filter
// "PartsPicturesChild.*" starts this child test and no other suite's.
struct PartsPicturesChild : PicturesChild {};

// The ASSERT leaves only this helper, not the calling test: a window that doesn't show is reported
// by name and the remaining pictures are still tried.
void Grabbed(TControl* c, const std::string& name) {
  ASSERT_TRUE(WaitUntilShown(c)) << name;
  EXPECT_TRUE(GrabToPng(c, PartsPicture(name))) << name;
  EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
}

}  // namespace

TEST(PartsPictures, OnAnXDisplay) {
  // Already on the virtual display, so no further child is started from here.
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("PartsPicturesChild.*", why);
  // A negative code means that the child could not be run, with the reason in why; that skips the
  // test. Other non-zero codes fail it.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the parts windows did not all show on the X display";
}

TEST_F(PartsPicturesChild, DialogCalculatorPaletteAndViewPicker) {
  TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
  w->SetWindowState(TWindowState::wsNormal);
  w->SetBounds(0, 0, 1000, 700);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  TKorvDataBase& db = *w->Desktop->Database;
  fixture::BuildGrid(db, 5, 4);
  // Part i takes every third node from 1 + i up to 20: the first holds 1, 4, ... 19, the last (i =
  // 13) only 14, 17 and 20.
  for (int i = 0; i < 14; ++i) {
    TReszletAdatA m;
    for (int32_t n = 1 + i; n <= 20; n += 3) m.push_back({pmNode, n});
    db.Parts().AddNamedPart(i == 0 ? "Floor 1" : i == 1 ? "Core (walls)" : "Part " + std::to_string(i), m);
  }
  TViewPanel* view = w->Desktop->ActiveView();
  view->PerspectiveSettings.Angles[0] = 30;
  view->PerspectiveSettings.Angles[1] = 25;
  view->SetViewKind(kViewPersp);
  view->ZoomAll();
  // Checks parts 1, 4, 7, 10 and 13, so the lists show both checked and unchecked entries.
  for (int64_t p = 1; p <= db.Parts().Count(); ++p) view->PartsShown.SetValue(p, p % 3 == 1);
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();

  TTestResponder r;
  TReszRun run;
  // Stands in for the user at each modal form: it picks by the form's type, and its return value
  // serves as the modal result.
  r.OnShowModal = [&](TForm& f) -> int {
    if (auto* calc = dynamic_cast<TfrmReszSzamito*>(&f)) {
      // The part's name has brackets and a space of its own, hence the quotes round it in the
      // formula.
      calc->eFormula->SetCaption("% - \"Core (walls)\"");
      calc->eNev->SetCaption("Floors");
      calc->btnCreateClick();
      Grabbed(calc, "calculator");
      return mrOk;
    }
    if (auto* parts = dynamic_cast<TfrmResz*>(&f)) {
      parts->chlReszletek->SetItemIndex(1);
      Grabbed(parts, "dialog");
      // Opens the calculator from inside the dialog, so this handler is entered a second time
      // before the first call returns.
      parts->btnLogicalClick();
      return mrCancel;
    }
    if (auto* picker = dynamic_cast<TfrmN3*>(&f)) {
      picker->PictureMouseMove(TfrmN3::kPerspective);
      Grabbed(picker, "viewpicker");
      return TfrmN3::kCancel;
    }
    return mrCancel;
  };
  {
    TfrmResz dialog(w, *w->Desktop, run);
    dialog.ShowModal();
  }
  {
    TfrmN3 picker(w, *w->Desktop);
    picker.ShowModal();
  }
  auto* button = dynamic_cast<TSpeedTrig*>(w->StatusButtons->Button(qbParts));
  ASSERT_NE(button, nullptr);
  w->ShowPartsPalette(TfrmGyResz::kParts, button);
  // (120 - 4) div 16 = 7 rows fit, so the 14 parts and the "all" box fall into three columns of
  // five. The new limit takes effect only with Build.
  w->FrmGyResz->MaxHeight = 120;
  w->FrmGyResz->Build();
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
  Grabbed(w->FrmGyResz, "palette");
  // Here only the writing of the picture is checked, not its contents.
  EXPECT_TRUE(GrabToPng(w, PartsPicture("palette-window")));
  w->FrmGyResz->HidePalette();
  w->Free();
  Application->ProcessMessages();
}
