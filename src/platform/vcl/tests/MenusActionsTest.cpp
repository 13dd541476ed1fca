// Menus and actions: linked items follow their action, idle updates enable and disable, shortcuts reach menu items and actions, pop-up menus are answered in tests, shortcut texts read back.
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"

#include <QAction>

#include <gtest/gtest.h>

TEST(Actions, LinkedClientsFollowTheActionAndIdleUpdatesRunOnUpdate) {
  TForm form(nullptr);
  auto* list = new TActionList(&form);
  auto* save = new TAction(&form);
  save->SetActionList(list);
  save->SetCaption("&Save");
  save->SetShortCut(ShortCut('S', ssCtrl));
  int executed = 0;
  bool canSave = false;
  save->OnExecute = [&](TObject*) { ++executed; };
  save->OnUpdate = [&](TObject*) { save->SetEnabled(canSave); };
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* item = new TMenuItem(&form);
  item->SetAction(save);
  file->Add(item);
  form.SetMenu(menu);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetAction(save);
  EXPECT_EQ(item->Caption(), "&Save");
  EXPECT_EQ(button->Caption(), "&Save");
  EXPECT_EQ(item->NativeAction()->text().toStdString(), "&Save\tCtrl+S");

  Application->Idle();
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(button->Enabled());
  canSave = true;
  Application->Idle();
  EXPECT_TRUE(item->Enabled());
  EXPECT_TRUE(button->Enabled());

  item->Click();
  button->Click();
  EXPECT_EQ(executed, 2);
  // The shortcut reaches the action through the menu, once.
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  form.Show();
  edit->SetFocus();
  SendKey(edit, 'S', ssCtrl);
  EXPECT_EQ(executed, 3);
  // So does a key of the brackets.
  save->SetShortCut(TextToShortCut("Ctrl+]"));
  SendKey(edit, 0xDD, ssCtrl);
  EXPECT_EQ(executed, 4);
  save->SetShortCut(ShortCut('S', ssCtrl));
  // A disabled action does not run from its shortcut.
  canSave = false;
  SendKey(edit, 'S', ssCtrl);
  EXPECT_EQ(executed, 4);
  // Freeing the action clears the links.
  delete save;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(button->Action(), nullptr);
}

TEST(Actions, ShortCutTextsReadBack) {
  const std::pair<TShortCut, const char*> cases[] = {
      {ShortCut('S', ssCtrl), "Ctrl+S"}, {ShortCut(VK_F5, ssShift), "Shift+F5"},
      {ShortCut(VK_DELETE, 0), "Del"}, {ShortCut(VK_F12, ssCtrl | ssAlt), "Ctrl+Alt+F12"},
      {ShortCut(0xBF, ssCtrl), "Ctrl+/"}, {ShortCut(0xBF, ssCtrl | ssShift), "Shift+Ctrl+/"},
      {ShortCut(0xDB, ssCtrl), "Ctrl+["}, {ShortCut(0xDD, ssCtrl), "Ctrl+]"}};
  for (auto& [sc, text] : cases) {
    EXPECT_EQ(ShortCutToText(sc), text);
    EXPECT_EQ(TextToShortCut(text), sc);
  }
  EXPECT_EQ(TextToShortCut("nonsense"), 0);
}

TEST(Menus, ItemsNestAndRadioItemsCheckOneAtATime) {
  TForm form(nullptr);
  TPopupMenu popup(&form);
  auto* a = new TMenuItem(&form);
  a->SetCaption("A");
  auto* b = new TMenuItem(&form);
  b->SetCaption("B");
  auto* sep = new TMenuItem(&form);
  sep->SetCaption("-");
  popup.Items()->Add(a);
  popup.Items()->Add(sep);
  popup.Items()->Add(b);
  EXPECT_TRUE(sep->IsLine());
  EXPECT_EQ(b->MenuIndex(), 2);
  EXPECT_EQ(popup.Items()->Find("b"), nullptr);
  EXPECT_EQ(popup.Items()->Find("B"), b);
  a->SetRadioItem(true);
  b->SetRadioItem(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  int changes = 0;
  popup.OnChange = [&](TMenu*, TMenuItem*, bool) { ++changes; };
  b->SetVisible(false);
  EXPECT_EQ(changes, 1);
  popup.Items()->Delete(0);
  EXPECT_EQ(popup.Items()->Count(), 2);
  EXPECT_EQ(form.ComponentCount(), 3);  // popup, separator, B: A was freed
}

TEST(Menus, PopupMenusOfControlsAreAnsweredByTheResponder) {
  TTestResponder r;
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* popup = new TPopupMenu(&form);
  auto* cut = new TMenuItem(&form);
  cut->SetCaption("Cut");
  popup->Items()->Add(cut);
  edit->SetPopupMenu(popup);
  int cuts = 0;
  cut->OnClick = [&](TObject*) { ++cuts; };
  int popups = 0;
  popup->OnPopup = [&](TObject*) { ++popups; };
  r.OnPopup = [&](TPopupMenu& m) { return m.Items()->Find("Cut"); };
  edit->Perform(WM_CONTEXTMENU, 0, MakeLParam(10, 10));
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(popup->PopupComponent, edit);
  ASSERT_EQ(r.ShownOf("PopupMenu").size(), 1u);
  EXPECT_EQ(r.ShownOf("PopupMenu")[0].Text, "Cut");
  delete popup;
  EXPECT_EQ(edit->PopupMenu(), nullptr);
}

TEST(Menus, ToolButtonsAndSpeedButtonsOfAGroupAreDownOneAtATime) {
  TForm form(nullptr);
  auto* bar = new TToolBar(&form);
  bar->SetParent(&form);
  TToolButton* b[3];
  for (auto*& x : b) {
    x = new TToolButton(&form);
    x->SetStyle(TToolButtonStyle::tbsCheck);
    x->Grouped = true;
    x->SetParent(bar);
  }
  EXPECT_EQ(bar->ButtonCount(), 3);
  EXPECT_LT(b[0]->Left(), b[1]->Left());
  b[0]->Click();
  b[2]->Click();
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[2]->Down());

  auto* s1 = new TSpeedButton(&form);
  auto* s2 = new TSpeedButton(&form);
  for (auto* s : {s1, s2}) {
    s->SetParent(&form);
    s->SetGroupIndex(1);
  }
  s1->Click();
  s2->Click();
  EXPECT_FALSE(s1->Down());
  EXPECT_TRUE(s2->Down());
  s2->Click();  // the last one down stays down
  EXPECT_TRUE(s2->Down());
}

TEST(Timers, OnTimerRunsWhileEnabled) {
  TTimer t(nullptr);
  int ticks = 0;
  t.OnTimer = [&](TObject*) { ++ticks; };
  t.Timer();
  EXPECT_EQ(ticks, 1);
  t.SetEnabled(false);
  EXPECT_FALSE(t.Enabled());
}
