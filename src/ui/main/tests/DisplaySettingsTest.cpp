// What the views show, through the real main window: the quick buttons'
// palettes list only what the model holds and switch the active view with a
// click (marking the model modified, repainting that view alone); the
// display settings dialog applies at once or at OK, in one view or all, and
// Cancel puts the active view back; the display mode palette follows the
// view's render mode; the load-case pop-up picks the views' case. On the X
// display pictures of the dialog's pages and of the palettes are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/main/MainWindow.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frGyResz.h"
#include "ui/main/frmDisplayPalettes.h"
#include "ui/main/frmSzimbolum.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// Four nodes, three beams; with release, the middle beam's first end is hinged.
void BuildBeams(TKorvDataBase& db, bool release) {
  for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i * 3), 0, 0}, 0, false, 0);
  for (int i = 1; i <= 3; ++i) fixture::AddLine(db, i, i + 1, lkBeam);
  if (release) {
    TLineAttrRec a = db.Lines().Attr(2);
    a.Beam.Ends[0][0].Connection = 1;
    db.Lines().PutAttr(2, a);
    db.Changed({ckLineElements, ckModified});
  }
}

std::vector<std::string> VisibleRows(const TfrmSwitchPalette& p) {
  std::vector<std::string> rows;
  for (TControl* c : p.Rows)
    if (c->Visible()) rows.push_back(c->Name() + "@" + std::to_string(c->Top()));
  return rows;
}

class DisplaySettings : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_display_settings.ini"; }
  TViewPanel& Active() const { return *window_->Desktop->ActiveView(); }
  void Unmodify() { Db().PendingChanges.Exclude(ckModified); }
  bool Modified() const { return Db().PendingChanges.Has(ckModified); }
  TfrmSwitchPalette& Roll(TQuickButtonId id) {
    window_->UpdateAllActions();
    Application->ProcessMessages();
    window_->ShowSwitchPalette(id);
    Application->ProcessMessages();
    return *window_->SwitchPalettes[size_t(id == qbSymbols ? spSymbols : id == qbNumbering ? spNumbering
                                           : id == qbLocalSystems                     ? spLocalSystems
                                           : id == qbLayersShown                      ? spLayersShown
                                                                                      : spLayersIdent)];
  }
};

}  // namespace

TEST_F(DisplaySettings, PalettesListWhatTheModelHoldsAndAClickSwitchesTheActiveViewOnly) {
  BuildBeams(Db(), false);
  window_->Desktop->SplitVertical(1, 0.5);
  window_->Desktop->MarkModelChanged();
  Application->ProcessMessages();
  struct TCase {
    bool release;
    std::vector<std::string> symbols;
  } cases[] = {
      {false, {"cbGCsomopont@0", "cbGSzelvenyAlak@16"}},
      {true, {"cbGCsomopont@0", "cbGSzelvenyAlak@16", "cbGCsuklok@32"}},
  };
  for (const TCase& c : cases) {
    if (c.release) BuildBeams(Db(), true);
    TfrmSwitchPalette& symbols = Roll(qbSymbols);
    EXPECT_EQ(VisibleRows(symbols), c.symbols) << c.release;
    symbols.HidePalette();
  }
  // One kind of local system: the button is a toggle of it and rolls nothing out.
  TfrmSwitchPalette& local = Roll(qbLocalSystems);
  EXPECT_FALSE(local.Visible());
  local.Prepare();
  EXPECT_EQ(VisibleRows(local), std::vector<std::string>{"cbLokRud@0"});
  EXPECT_EQ(local.ClientHeight(), TfrmSwitchPalette::kRowHeight) << "one row high";

  // Showing checks the boxes from the view and changes nothing.
  Active().SetSwitch(1, 1);
  Unmodify();
  const TViewSwitches before = Active().Switches;
  TfrmSwitchPalette& numbering = Roll(qbNumbering);
  EXPECT_TRUE(numbering.Box("cbCsomopont")->Checked());
  EXPECT_FALSE(numbering.Box("cbRud")->Checked());
  EXPECT_FALSE(numbering.Box("cbErtCsp")->Visible()) << "no value labels on the geometry page";
  EXPECT_TRUE(Active().Switches == before);
  EXPECT_FALSE(Modified());
  // A click: the active view's beam numbers on, the model modified, the other view untouched.
  TViewPanel* other = window_->Desktop->View(window_->Desktop->View(1) == &Active() ? 2 : 1);
  other->Validate({0});
  numbering.Box("cbRud")->SetChecked(true);
  Application->ProcessMessages();
  EXPECT_EQ(Active().GetSwitch(2), 1);
  EXPECT_EQ(other->GetSwitch(2), 0);
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(other->Invalid.Has(0)) << "only the active view repaints";
  numbering.HidePalette();

  // Value labels: the heading and the node and line rows, on a result page
  // whose display action is enabled.
  numbering.ValueLabels = [] { return true; };
  numbering.Prepare();
  const std::vector<std::string> rows = VisibleRows(numbering);
  for (const char* name : {"laErtekFeliras", "cbErtCsp", "cbErtVonal"})
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(name, 0) == 0; }))
        << name;
  EXPECT_FALSE(numbering.Box("cbErtFelulet")->Visible()) << "no surface elements";
  EXPECT_FALSE(numbering.Box("cbErtTart")->Visible()) << "never";
}

TEST_F(DisplaySettings, DialogAppliesAtOnceOrAtOkAndCancelPutsTheActiveViewBack) {
  BuildBeams(Db(), false);
  window_->Desktop->SplitVertical(1, 0.5);
  Application->ProcessMessages();
  TViewPanel* other = window_->Desktop->View(window_->Desktop->View(1) == &Active() ? 2 : 1);
  struct TCase {
    bool immediate, allViews, ok;
    // Node numbers (switch 1) afterwards: in the active view, in the other.
    uint8_t active, second;
    bool duringActive;
  } cases[] = {
      {false, false, false, 0, 0, false}, {false, false, true, 1, 0, false}, {false, true, true, 1, 1, false},
      {true, false, false, 0, 0, true},   {true, false, true, 1, 0, true},   {true, true, false, 0, 1, true},
      {true, true, true, 1, 1, true},
  };
  for (const TCase& c : cases) {
    const std::string label = std::to_string(c.immediate) + std::to_string(c.allViews) + std::to_string(c.ok);
    window_->Desktop->SetDisplaySwitch(1, 0);
    ini_->SetRefreshView(c.immediate);
    const int32_t steps = window_->Desktop->Undo().History().Position();
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmSzimbolum*>(&f);
      if (!d) return int(mrCancel);
      EXPECT_EQ(d->cbFrissites->Checked(), c.immediate) << label;
      d->cbMindenhol->SetChecked(c.allViews);
      d->BoxOfSwitch(1)->SetChecked(true);
      EXPECT_EQ(Active().GetSwitch(1), c.duringActive ? 1 : 0) << label;
      (c.ok ? d->btnOK : d->btnCancel)->Click();
      return c.ok ? int(mrOk) : int(mrCancel);
    };
    window_->UpdateAllActions();
    SendKey(window_, 'Y', ssCtrl);
    Application->ProcessMessages();
    ASSERT_EQ(responder.ShownOf("ShowModal").size(), 1u) << label;
    EXPECT_EQ(Active().GetSwitch(1), c.active) << label;
    EXPECT_EQ(other->GetSwitch(1), c.second) << label;
    EXPECT_EQ(window_->Desktop->Undo().History().Position(), steps + (c.ok ? 1 : 0)) << label;
  }
  // The close box counts as OK.
  window_->Desktop->SetDisplaySwitch(1, 0);
  TTestResponder responder;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmSzimbolum*>(&f);
    if (!d) return int(mrCancel);
    d->BoxOfSwitch(1)->SetChecked(true);
    d->Close();
    return int(mrCancel);
  };
  ini_->SetSymbolsPage(1);
  window_->Action("acSzimbolum")->Execute();
  EXPECT_EQ(Active().GetSwitch(1), 1);
  // The numbering item opens the labels page.
  ini_->SetSymbolsPage(0);
  responder.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmSzimbolum*>(&f)) {
      EXPECT_EQ(d->pcMegj->ActivePageIndex(), 1);
    }
    return int(mrCancel);
  };
  window_->Action("acFeliratozas")->Execute();
  EXPECT_EQ(ini_->GetSymbolsPage(), 1);
}

TEST_F(DisplaySettings, DisplayModePaletteFollowsTheViewAndLoadCasePopupPicksTheCase) {
  BuildBeams(Db(), false);
  window_->UpdateAllActions();
  window_->Action("acAbrModPnl")->Execute();
  Application->ProcessMessages();
  TfrmAbrMod& modes = *window_->FrmAbrMod;
  EXPECT_TRUE(modes.Visible());
  EXPECT_FALSE(modes.btnTest->Visible());
  modes.btnTakart->Click();
  Application->ProcessMessages();
  EXPECT_EQ(Active().RenderMode, 1);
  Active().SetRenderMode(2);
  modes.UpdateActions();
  EXPECT_TRUE(modes.acTest->Checked()) << "solid shows through its action";
  EXPECT_FALSE(modes.btnTakart->Down());
  modes.HidePalette();

  // Two load cases: the pop-up lists both and the second is taken by every view.
  while (Db().LoadCaseCount() < 2) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, "LC" + std::to_string(Db().LoadCaseCount() + 1));
    Db().LoadCases().AddCase(c);
  }
  window_->Desktop->SplitVertical(1, 0.5);
  window_->pmTeheresetekPopup();
  ASSERT_EQ(window_->pmTeheresetek->Items()->Count(), Db().LoadCaseCount());
  window_->pmTeheresetek->Items()->Items(1)->Click();
  for (int32_t v = 1; v <= window_->Desktop->ViewCount(); ++v) EXPECT_EQ(window_->Desktop->View(v)->CaseId, 2);

  // The sections button rolls out the parts palette over section lines and planes.
  auto* sections = dynamic_cast<TSpeedTrig*>(window_->StatusButtons->Button(qbSections));
  ASSERT_NE(sections, nullptr);
  ASSERT_TRUE(sections->OnRoll);
  sections->OnRoll(sections);
  Application->ProcessMessages();
  EXPECT_EQ(window_->FrmGyResz->Kind(), TfrmGyResz::kSections);
  window_->FrmGyResz->HidePalette();
}

TEST(DisplaySettingsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DisplaySettingsPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the display settings windows did not show on the X display";
}

namespace {
struct DisplaySettingsPicturesChild : SettingsPicturesChild {};
}  // namespace

TEST_F(DisplaySettingsPicturesChild, TheDialogsPagesAndThePalettesOnTheirButtons) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  BuildBeams(*window->Desktop->Database, true);
  window->Desktop->MarkModelChanged();
  Application->ProcessMessages();
  std::filesystem::create_directories("/tmp/lay82-pics");
  TTestResponder responder;
  int grabbed = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmSzimbolum*>(&f);
    if (!d) return int(mrCancel);
    EXPECT_TRUE(WaitUntilShown(d));
    for (int page = 0; page < 3; ++page) {
      d->pcMegj->SetActivePageIndex(page);
      Application->ProcessMessages();
      grabbed += GrabToPng(d, "/tmp/lay82-pics/display-page" + std::to_string(page) + ".png");
    }
    return int(mrCancel);
  };
  window->UpdateAllActions();
  window->Action("acSzimbolum")->Execute();
  EXPECT_EQ(grabbed, 3);
  for (TQuickButtonId id : {qbSymbols, qbNumbering, qbLocalSystems, qbLayersShown}) {
    window->UpdateAllActions();
    window->ShowSwitchPalette(id);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(window, "/tmp/lay82-pics/palette" + std::to_string(int(id)) + ".png"));
    for (TfrmSwitchPalette* p : window->SwitchPalettes) p->HidePalette();
  }
  window->Action("acAbrModPnl")->Execute();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, "/tmp/lay82-pics/display-modes.png"));
  window->FrmAbrMod->HidePalette();
  window->Free();
  Application->ProcessMessages();
}
