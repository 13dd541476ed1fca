// The main window's menus and keys as data: the pop-up menu's items by task role, default task, hit and page; a
// menu without stray separators; one target per key, each reachable; help file kinds, preferences pages and the
// caption and hint texts built from two-part texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "ui/main/MainMenus.h"

namespace {

using P = TDefaultTaskPage;

TPopupContext Context(int32_t role, P task, int32_t hits, int32_t kind) {
  TPopupContext c;
  c.TaskRole = role;
  c.DefaultTask = task;
  c.HitCount = hits;
  c.HitKind = kind;
  c.TaskOptions = kTaskEscCancels | kTaskAllowsUndo;
  c.UndoEnabled = c.RedoEnabled = c.SelectAllEnabled = c.DeleteEnabled = true;
  c.HasSelection = true;
  return c;
}

}  // namespace

TEST(PopupMenu, ModifyByDefaultTaskAndHit) {
  struct {
    const char* what;
    P task;
    int32_t hits, kind, caption;
  } const cases[] = {
      {"geometry, a node", P::Geometry, 1, 0, 1580},
      {"geometry, a line", P::Geometry, 1, 2, 0},
      {"elements, a node", P::Elements, 1, 0, 1581},
      {"elements, a line", P::Elements, 1, 2, 1576},
      {"elements, kind 41", P::Elements, 1, 41, 1577},
      {"elements, kind 42", P::Elements, 1, 42, 1583},
      {"elements, kind 8", P::Elements, 1, 8, 1578},
      {"elements, kind 24", P::Elements, 1, 24, 1584},
      {"elements, kind 25", P::Elements, 1, 25, 1582},
      {"elements, kind 9", P::Elements, 1, 9, 0},
      {"loads, kind 25", P::Loads, 1, 25, 1582},
      {"loads, kind 26", P::Loads, 1, 26, 1579},
      {"loads, kind 5", P::Loads, 1, 5, 0},
      {"two coinciding hits", P::Geometry, 2, 0, 0},
      {"no hit", P::Elements, 0, 0, 0},
      {"a tool, not a default task", P::None, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const TPopupDecision d = DecidePopup(Context(1, c.task, c.hits, c.kind));
    EXPECT_EQ(d.ModifyCaption, c.caption) << c.what;
    EXPECT_EQ(d.Modify.Visible, c.caption != 0) << c.what;
  }
}

TEST(PopupMenu, ItemsByRolePageAndSelection) {
  // A result page's default task: Display (enabled as the page's action), never undo or redo.
  TPopupContext c = Context(1, P::None, 0, -1);
  c.ResultPage = true;
  c.DisplayEnabled = true;
  TPopupDecision d = DecidePopup(c);
  EXPECT_TRUE(d.Display.Visible && d.Display.Enabled);
  EXPECT_FALSE(d.Undo.Visible);
  EXPECT_FALSE(d.Redo.Visible);

  // A model page's default task: undo and redo when the task allows undo, Delete with a selection.
  d = DecidePopup(Context(1, P::Geometry, 0, -1));
  EXPECT_TRUE(d.Undo.Visible && d.Undo.Enabled);
  EXPECT_FALSE(d.Display.Visible);
  EXPECT_TRUE(d.Delete.Visible);
  EXPECT_TRUE(d.SelectAll.Visible);
  EXPECT_FALSE(d.Filter.Visible || d.FinishSelection.Visible);
  c = Context(1, P::Geometry, 0, -1);
  c.TaskOptions = kTaskEscCancels;
  c.HasSelection = false;
  d = DecidePopup(c);
  EXPECT_FALSE(d.Undo.Visible) << "a task without the undo option";
  EXPECT_FALSE(d.Delete.Visible) << "an empty selection";
  EXPECT_TRUE(d.Cancel.Visible);

  // The modal selection: select all, filter and finish selection; no delete, no undo.
  d = DecidePopup(Context(2, P::None, 0, -1));
  EXPECT_TRUE(d.SelectAll.Visible && d.Filter.Visible && d.FinishSelection.Visible);
  EXPECT_FALSE(d.Delete.Visible || d.Undo.Visible);

  // An ordinary tool: neither select all nor delete; Cancel only when Esc cancels it.
  c = Context(0, P::None, 0, -1);
  c.TaskOptions = 0;
  d = DecidePopup(c);
  EXPECT_FALSE(d.SelectAll.Visible || d.Delete.Visible || d.Cancel.Visible);
  EXPECT_TRUE(d.Parts.Visible && d.Symbols.Visible && d.Views[3].Visible);
  EXPECT_FALSE(d.Views[0].Enabled) << "view items follow their main actions";
}

TEST(MainMenu, EveryMenuIsWellFormedAndEveryKeyHasOneReachableTarget) {
  const std::vector<TMenuRow>& rows = MainMenuRows();
  std::set<std::string> shown;  // actions and item names the menu carries
  // Within each menu: no separator first, last or next to another.
  for (size_t i = 0; i < rows.size(); ++i) {
    const TMenuRow& r = rows[i];
    if (*r.Action) {
      EXPECT_TRUE(shown.insert(r.Action).second) << "action twice in the menu: " << r.Action;
    }
    if (*r.Name) shown.insert(r.Name);
    if (r.Kind != TMenuRowKind::Separator) continue;
    ASSERT_GT(i, 0u);
    const TMenuRow& before = rows[i - 1];
    EXPECT_FALSE(before.Kind == TMenuRowKind::Separator || (before.Kind == TMenuRowKind::Menu && before.Level < r.Level))
        << "separator first or doubled at row " << i;
    ASSERT_LT(i + 1, rows.size());
    EXPECT_GE(rows[i + 1].Level, r.Level) << "separator last in its menu at row " << i;
  }
  int recent = 0;
  for (const TMenuRow& r : rows) recent += r.Tag > 0;
  EXPECT_EQ(recent, 9);

  std::set<TShortCut> keys;
  const std::set<std::string> outsideTheMenu = {"acRedraw", "acAutoMetszShort", "FormKeyDown"};
  for (const TKeyRow& k : MainKeyRows()) {
    EXPECT_TRUE(keys.insert(k.Key).second) << ShortCutToText(k.Key) << " twice";
    EXPECT_TRUE(shown.count(k.Target) || outsideTheMenu.count(k.Target)) << k.Target;
  }
  std::map<std::string, std::string> byTarget;
  for (const TKeyRow& k : MainKeyRows()) byTarget[k.Target] = ShortCutToText(k.Key);
  EXPECT_EQ(byTarget["acRedo"], "Shift+Ctrl+Z");
  EXPECT_EQ(byTarget["acDelete"], "Del");
  EXPECT_EQ(byTarget["acTablak"], "F12");
}

TEST(MainMenu, HelpPreferencesAndTexts) {
  struct {
    const char* file;
    bool winHelp;
  } const helps[] = {{"/opt/korvan/Korvan7Hu.htm", false}, {"/opt/korvan/KORVAN.hlp", true},
                     {"/opt/k.hlp/help", false},            {"help.HLP", true}, {"", false}};
  for (const auto& h : helps) EXPECT_EQ(IsWinHelpFile(h.file), h.winHelp) << h.file;

  EXPECT_EQ(PreferencesPageOf("acAdatbiztonsag"), 0);
  EXPECT_EQ(PreferencesPageOf("acNyelv"), 3) << "the language command opens the fourth page";
  EXPECT_EQ(PreferencesPageOf("acUj"), -1);

  EXPECT_EQ(ShortPart("&Zoom in...|Enlarges the view"), "Zoom in");
  EXPECT_EQ(ShortPart("Fit"), "Fit");
  EXPECT_EQ(CaptionHint("&Open...", "Opens a model"), "Open|Opens a model");
  EXPECT_EQ(kPageHelpContexts[0], 172);
  EXPECT_EQ(kPageHelpContexts[7], 232);
}
