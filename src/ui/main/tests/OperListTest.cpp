// The undo and redo lists: rows from a history (the present step down, the redo rows naming the step undone), the
// capped height, the hover marking the steps a click takes, a click walking the history to its row's step, and
// an editor's events never reaching a later opening by the main window, and the main window's list moving the model
// through its desktop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/DateTimeText.h"
#include "ui/main/OperListItems.h"
#include "ui/main/frOperList.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// A history over one text; the clock gives each step its own minute.
struct History : ::testing::Test {
  TDataBaseUndo undo;
  std::string state = "s0";
  // Keeps every state handed back, in order, so a test can tell a walk step by step from one jump
  // to the end.
  std::vector<std::string> restored;
  double clock = 46000.5;  // noon

  void SetUp() override {
    // The text is written and read under the same block number, 1; the two callbacks must agree on
    // it.
    undo.OnSave = [this](TDataBaseUndo*, TUndoStepRec& s) { s.Snapshot->WriteStringBlock(1, state); };
    undo.OnRestore = [this](TDataBaseUndo*, TUndoStepRec& s) {
      s.Snapshot->ReadStringBlock(1, state);
      restored.push_back(state);
    };
    undo.Clock = [this] { return clock; };
    undo.Create(50);
  }
  // The step is saved before the state changes, so step k holds the state without operation k:
  // undoing "op 3" brings back "s2".
  void Do(int n) {
    for (int i = 0; i < n; ++i) {
      const int k = undo.StepCount() + 1;
      // A day has 1440 minutes, so step 3 is stamped 12:03 and each row's time shows which step it
      // came from.
      clock = 46000.5 + k / 1440.0;
      undo.AddStepDefault("op " + std::to_string(k));
      state = "s" + std::to_string(k);
    }
  }
  std::vector<std::string> Texts(bool redo) {
    std::vector<std::string> t;
    for (const TOperItem& i : OperListItems(OperSourceOf(undo), redo)) t.push_back(i.Text);
    return t;
  }
};

}  // namespace

// Times are days since 30 December 1899 with the time of day as the fraction, so day 0 is the
// Saturday expected at the end and 46083 is 2 March 2026.
TEST(DateTimeText, FormatsByTheClassLibrarysPatterns) {
  // 2 March 2026, a Monday, 09:05:07.
  const double t = 46083 + (9 * 3600 + 5 * 60 + 7) / 86400.0;
  // The cases cover letters whose meaning hangs on their place: "mm" is the month in "yyyy.mm.dd"
  // but the minutes after "hh", and quoted text is copied as it stands.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"t  ", "09:05  "},
      {"tt", "09:05:07"},
      {"yyyy.mm.dd", "2026.03.02"},
      {"d/m/yy", "2/3/26"},
      {"hh:mm", "09:05"},
      {"h:n:s", "9:5:7"},
      {"dddddd\", \"dddd\" - \"t", "2 March 2026, Monday - 09:05"},
      {"ddd mmm", "Mon Mar"},
      {"ddddd", "2026-03-02"},
      {"'at' hh", "at 09"},
  };
  for (const Case& c : cases) EXPECT_EQ(datetext::FormatDateTime(c.format, t), c.text) << c.format;
  // The fraction is some 10 microseconds short of midnight, so rounding to whole seconds would
  // carry over into the next day.
  EXPECT_EQ(datetext::FormatDateTime("hh:nn:ss", 46083 + 0.9999999999), "23:59:59") << "no 24:00:00";
  EXPECT_EQ(datetext::FormatDateTime("dddd", 0), "Saturday");
}

TEST_F(History, RowsRunFromThePresentStepDownAndRedoRowsNameTheUndoneStep) {
  // A history without steps gives no rows in either direction.
  EXPECT_TRUE(Texts(false).empty());
  EXPECT_TRUE(Texts(true).empty());
  Do(3);
  EXPECT_EQ(Texts(false), (std::vector<std::string>{"12:03  op 3", "12:02  op 2", "12:01  op 1"}));
  std::vector<TOperItem> items = OperListItems(OperSourceOf(undo), false);
  EXPECT_EQ(items.front().Target, 3);
  EXPECT_EQ(items.back().Target, 1);
  EXPECT_TRUE(Texts(true).empty());

  // Goes from position 3 to 1, leaving one step to undo and two to redo.
  undo.UndoSteps(2);
  EXPECT_EQ(state, "s1");
  EXPECT_EQ(Texts(false), (std::vector<std::string>{"12:01  op 1"}));
  items = OperListItems(OperSourceOf(undo), true);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Text, "12:02  op 2") << "the first redo row names the step undone last";
  // Target is one more than the position the history ends at, in both lists: undoing "op 3" has
  // target 3 and ends at 2, and redoing "op 2" has target 3 and also ends at 2. Hence a redo row's
  // target is one above its operation's number.
  EXPECT_EQ(items[0].Target, 3);
  EXPECT_EQ(items[1].Text, "12:03  op 3");
  EXPECT_EQ(items[1].Target, 4);
}

TEST(OperListLayout, HeightIsCappedAndTheHoverMarksFromTheTopDown) {
  EXPECT_EQ(OperListBoxHeight(40, 20), 480) << "not 802: the rows scroll";
  // The rows plus 2 pixels: 3 * 16 + 2 = 50. The form then adds 6 around the box, which gives 56.
  EXPECT_EQ(OperListBoxHeight(3, 16), 50);
  EXPECT_EQ(OperListFormHeight(50), 56);

  std::vector<bool> selected(8, false);
  auto set = [&](int32_t i, bool on) { selected[size_t(i)] = on; };
  // -1 stands for no row. OperListHover updates this variable, and the next call needs it to know
  // which marks to take back.
  int32_t hover = -1;
  OperListHover(hover, 4, set);
  EXPECT_EQ(selected, (std::vector<bool>{true, true, true, true, true, false, false, false}));
  OperListHover(hover, -1, set);
  EXPECT_EQ(hover, 4) << "off the rows nothing changes";
  // Moving up from row 4 to row 1 has to clear rows 2 to 4, not just mark rows 0 and 1.
  OperListHover(hover, 1, set);
  EXPECT_EQ(selected, (std::vector<bool>{true, true, false, false, false, false, false, false}));
  EXPECT_EQ(hover, 1);
}

TEST_F(History, AClickWalksTheHistoryToItsRowAndCallsTheEditorsEvent) {
  Do(10);
  ASSERT_EQ(undo.Position(), 10);
  // Two forms are needed: the list belongs to main but is shown for the editor, and must come back
  // to main later.
  TForm editor(nullptr);
  editor.SetBounds(0, 0, 600, 500);
  editor.Show();
  TForm main(nullptr);
  main.SetBounds(0, 0, 600, 500);
  main.Show();
  auto* list = NewForm<TfrmOperList>(&main);
  EXPECT_EQ(list->Parent(), &main);
  EXPECT_EQ(list->MouseBorder, 2);
  EXPECT_TRUE(list->AutoHide);
  EXPECT_FALSE(list->HideOnClick);

  int afterUndo = 0, afterRedo = 0;
  list->ShowForHistory(false, undo, &editor, Point(10, 10), nullptr, [&](TObject*) { ++afterUndo; },
                       [&](TObject*) { ++afterRedo; });
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->lbOper->Items()->Count(), 10);
  // Ten rows stay under the cap, so the box has its full height.
  EXPECT_EQ(list->lbOper->Height(), 10 * list->lbOper->ItemHeight() + 2);
  EXPECT_EQ(list->ClientHeight(), list->lbOper->Height() + 6);
  EXPECT_GT(list->lbOper->Width(), 0);

  // Hover to the fifth row, back to the third: three rows marked.
  const int h = list->lbOper->ItemHeight();
  // The extra 3 pixels put the pointer inside the row below the box's edge: 4 * h + 3 is row index
  // 4, the fifth.
  SendMouseMove(list->lbOper, 5, 4 * h + 3);
  SendMouseMove(list->lbOper, 5, 2 * h + 3);
  EXPECT_EQ(list->lbOper->SelCount(), 3);

  // The third row is "op 8", so operations 10, 9 and 8 are undone and the history ends at 7. The
  // editor's event comes once for the click, not once for each step.
  SendClick(list->lbOper, 5, 2 * h + 3);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(restored, (std::vector<std::string>{"s9", "s8", "s7"})) << "one step at a time";
  EXPECT_EQ(undo.Position(), 7);
  EXPECT_EQ(afterUndo, 1);
  EXPECT_EQ(afterRedo, 0);

  // The redo list of the same history, first row: redo the step undone last.
  restored.clear();
  list->ShowForHistory(true, undo, &editor, Point(10, 10), nullptr, [&](TObject*) { ++afterUndo; },
                       [&](TObject*) { ++afterRedo; });
  ASSERT_EQ(list->lbOper->Items()->Count(), 3);
  // Skips the five characters of the time and the two spaces after it, so "12:08  op 8" leaves "op
  // 8".
  EXPECT_EQ(list->lbOper->Items()->Strings(0).substr(7), "op 8");
  SendClick(list->lbOper, 5, 3);
  EXPECT_EQ(undo.Position(), 8);
  EXPECT_EQ(state, "s8");
  EXPECT_EQ(afterRedo, 1);

  // The main window's opening drops the editor's events and takes the list back.
  list->ShowForModel(false, Point(20, 20), nullptr);
  EXPECT_EQ(list->Mode, TOperListMode::ModelUndo);
  EXPECT_EQ(list->Parent(), &main);
  EXPECT_EQ(list->lbOper->Items()->Count(), 0) << "no desktop, nothing to list";
  // The handlers refer to this test's counters and belong to the editor's opening; left in place,
  // they would be called for the model's steps.
  EXPECT_FALSE(list->OnAfterUndo);
  EXPECT_FALSE(list->OnAfterRedo);
  // Freed while main, which it was created for, still exists; main goes at the end of the scope.
  list->Free();
}

// Uses a real desktop and its database, so a click is judged by the number of nodes in the model
// rather than by the history's position.
TEST(OperListModel, TheMainWindowsListWalksTheModelThroughTheDesktop) {
  CreateTaskManager();
  auto* form = new TForm(nullptr);
  form->SetBounds(30, 30, 804, 604);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  form->Show();
  TKorvDataBase& db = *desktop->Database;
  desktop->Undo().History().SetDepth(21);
  for (int k = 1; k <= 3; ++k) {
    // Saved before the node is added, so undoing "node 3" brings back the model with two nodes.
    desktop->SaveUndoStep("node " + std::to_string(k), TDataBaseUndo::kAllGroups);
    db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  }
  auto* list = NewForm<TfrmOperList>(form);
  // The list reaches the model through this pointer; without a desktop it would stay empty.
  list->Desktop = desktop;
  list->ShowForModel(false, Point(10, 10), nullptr);
  ASSERT_EQ(list->lbOper->Items()->Count(), 3);
  EXPECT_EQ(list->lbOper->Items()->Strings(0).substr(7), "node 3");
  // The y lies in the second row, "node 2", so two operations are undone and 3 - 2 = 1 node is
  // left.
  SendClick(list->lbOper, 5, list->lbOper->ItemHeight() + 3);
  EXPECT_EQ(db.NodeCount(), 1) << "the second row undoes the last two operations";
  EXPECT_TRUE(desktop->CanRedo());

  list->ShowForModel(true, Point(10, 10), nullptr);
  ASSERT_EQ(list->lbOper->Items()->Count(), 2);
  // The second redo row takes both undone steps at once, from one node back to three.
  SendClick(list->lbOper, 5, list->lbOper->ItemHeight() + 3);
  EXPECT_EQ(db.NodeCount(), 3);

  // A tool that switched undo off leaves the list empty.
  desktop->SetUndoEnabled(false);
  // All three steps were redone just before, so the empty list comes from the switch and not from
  // an empty history.
  list->ShowForModel(false, Point(10, 10), nullptr);
  EXPECT_EQ(list->lbOper->Items()->Count(), 0);
  // Taken down in the reverse order of making: the list, the form with its desktop, then the task
  // manager.
  list->Free();
  form->Free();
  FreeTaskManager();
  Application->ProcessMessages();
}
