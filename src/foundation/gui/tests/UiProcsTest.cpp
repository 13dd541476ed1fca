// Shared interface procedures: menu separators, check-box states, combo choices, mouse settings, copying actions, floating tool references.
#include "foundation/gui/UiProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

namespace {
std::string Shown(TMenuItem* level) {
  std::string r;
  for (int i = 0; i < level->Count(); ++i)
    if (level->Items(i)->Visible()) r += level->Items(i)->Caption();
  return r;
}
}  // namespace

TEST(UiProcs, RedundantSeparatorsAreHidden) {
  const std::pair<const char*, const char*> cases[] = {
      {"-A--B-", "A-B"}, {"AB", "AB"}, {"--", ""}, {"A-", "A"}, {"-A", "A"}, {"A-B-C", "A-B-C"}};
  for (auto& [items, expected] : cases) {
    TForm owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    int notices = 0;
    menu->OnChange = [&](TMenu*, TMenuItem*, bool) { ++notices; };
    for (const char* p = items; *p; ++p) {
      auto* m = new TMenuItem(&owner);
      m->SetCaption(std::string(1, *p));
      menu->Items()->Add(m);
    }
    notices = 0;
    HideRedundantSeparators(menu);
    EXPECT_EQ(Shown(menu->Items()), expected) << items;
    EXPECT_EQ(notices, 0);  // detached while the work ran
    EXPECT_TRUE(bool(menu->OnChange));
  }
}

TEST(UiProcs, SubMenusAreTidiedToo) {
  TForm owner(nullptr);
  TPopupMenu menu(&owner);
  auto* sub = new TMenuItem(&owner);
  sub->SetCaption("Sub");
  menu.Items()->Add(sub);
  for (const char* c : {"-", "X", "-"}) {
    auto* m = new TMenuItem(&owner);
    m->SetCaption(c);
    sub->Add(m);
  }
  HideRedundantSeparators(&menu);
  EXPECT_EQ(Shown(sub), "X");
}

TEST(UiProcs, CheckBoxHelpers) {
  EXPECT_EQ(CheckStateFromValue(-1), TCheckBoxState::cbGrayed);
  EXPECT_EQ(CheckStateFromValue(1), TCheckBoxState::cbChecked);
  EXPECT_EQ(CheckStateFromValue(0), TCheckBoxState::cbUnchecked);
  EXPECT_EQ(CheckStateFromValue(2), TCheckBoxState::cbUnchecked);
  TForm f(nullptr);
  auto* cb = new TCheckBox(&f);
  cb->SetParent(&f);
  CheckAndHide(cb);
  EXPECT_TRUE(cb->Checked());
  EXPECT_FALSE(cb->Visible());
  cb->SetEnabled(false);
  SetCheckAndShow(cb, true);
  EXPECT_FALSE(cb->Checked());  // a disabled box is cleared
  EXPECT_TRUE(cb->Visible());
  cb->SetState(TCheckBoxState::cbGrayed);
  EXPECT_TRUE(CheckBoxMarked(cb));
}

TEST(UiProcs, ComboHasChoiceWithMoreThanOneOrAnUnchosenSingleItem) {
  TForm f(nullptr);
  auto* c = new TComboBox(&f);
  c->SetParent(&f);
  EXPECT_FALSE(ComboHasChoice(c));
  c->Items()->Add("only");
  EXPECT_TRUE(ComboHasChoice(c));
  c->SetItemIndex(0);
  EXPECT_FALSE(ComboHasChoice(c));
  c->Items()->Add("second");
  EXPECT_TRUE(ComboHasChoice(c));
}

TEST(UiProcs, MouseSettingsAndCursor) {
  DisableMouseAcceleration();
  EXPECT_EQ(SystemMouseParameters().Acceleration, 0);
  MouseSettingReader = nullptr;
  RestoreMouseAcceleration();
  TMouseParameters p = SystemMouseParameters();
  EXPECT_EQ((std::vector<int>{p.Threshold1, p.Threshold2, p.Acceleration}), (std::vector<int>{4, 0, 1}));
  MouseSettingReader = [](const std::string& name, int32_t& v) {
    if (name != "MouseSpeed") return false;
    v = 2;
    return true;
  };
  RestoreMouseAcceleration();
  EXPECT_EQ(SystemMouseParameters().Acceleration, 2);
  EXPECT_EQ(SystemMouseParameters().Threshold1, 4);
  MouseSettingReader = nullptr;
  SetSystemArrowCursor(crHourGlass);
  EXPECT_EQ(RememberedArrowCursor(), crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  RestoreSystemArrowCursor();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  int32_t dx = 9, dy = 9;
  EXPECT_FALSE(PendingMouseDelta(dx, dy));
  EXPECT_EQ(dx, 0);
  EXPECT_GE(ScreenColorCount(), int64_t(1) << 16);
  EXPECT_FALSE(ScreenHasPalette());
}

TEST(UiProcs, ShiftBitsFollowTheLastKeyMessage) {
  TForm f(nullptr);
  f.Show();
  SendKey(&f, 'A', ssShift | ssCtrl);
  EXPECT_EQ(GetShiftStateBits(), 5);
  SendKey(&f, 'A', 0);
  EXPECT_EQ(GetShiftStateBits(), 0);
}

TEST(UiProcs, CopyActionStripsTheCaptionAndCopiesEventsOnRequest) {
  TAction src(nullptr), dst(nullptr);
  src.SetCaption("&Open...");
  src.SetShortCut(ShortCut('O', ssCtrl));
  src.SetImageIndex(3);
  src.SetHelpContext(12);
  src.SetHint("Opens");
  src.Tag = 5;
  int runs = 0;
  src.OnExecute = [&](TObject*) { ++runs; };
  CopyAction(&dst, &src, false);
  EXPECT_EQ(dst.Caption(), "Open");
  EXPECT_EQ(dst.GetShortCut(), src.GetShortCut());
  EXPECT_EQ(dst.ImageIndex(), 3);
  EXPECT_EQ(dst.HelpContext(), 12);
  EXPECT_EQ(dst.Tag, 5);
  EXPECT_FALSE(dst.Execute());
  CopyAction(&dst, &src, true);
  EXPECT_TRUE(dst.Execute());
  EXPECT_EQ(runs, 1);
}

TEST(UiProcs, FloatingToolReferencesAreForgottenForTheirWindow) {
  TForm a(nullptr), b(nullptr);
  SetActiveFloatingTools(&a, &b);
  ForgetFloatingTools(&a, nullptr);
  EXPECT_EQ(ActiveFloatingTool, nullptr);
  EXPECT_EQ(ActiveAutoHideTool, &b);
  SetActiveFloatingTools(&b, nullptr);
  ForgetFloatingTools(&b, &b);
  EXPECT_EQ(ActiveFloatingTool, nullptr);
}
