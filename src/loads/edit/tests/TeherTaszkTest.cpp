// The load tool base: the selection it starts on and the empty selection it
// leaves, its dialog loop (OK writes one undo step named with the values,
// an OK that changes nothing leaves no step, a refused OK shows the dialog
// again, the pick button picks until a load is copied or nothing is picked),
// an apply that fails halfway leaves the model as it was, a tool ended while
// its dialog is open writes nothing, and a dialog closed by its title bar
// counts as Cancel.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "foundation/stores/DataBaseUndo.h"
#include "loads/edit/TeherTaszk.h"
#include "loads/edit/tests/LoadToolFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"

namespace {

// A load tool whose dialog answers from a script: each showing takes the
// next code (and runs the step given with it), OK gives every selected
// beam a uniform load of the tool's value.
class TScriptedLoadTool : public TTeherTaszk {
 public:
  struct TShowing {
    int32_t Code;
    std::function<void()> During;
  };
  explicit TScriptedLoadTool(std::deque<TShowing> script) : TTeherTaszk(kLevelTool), Script(std::move(script)) {}

  std::deque<TShowing> Script;
  std::vector<bool> ShownAgain;
  std::deque<std::string> Refusals;
  std::deque<int32_t> Picks;  // the entities the picks end with
  std::deque<bool> Copies;    // what CopyFromPicked answers
  int32_t PickCount = 0, CopyCount = 0, ReadCount = 0;
  float Value = -10.0f;
  // The apply fails after this many loads (-1: never).
  int32_t FailAfter = -1;
  int32_t Result = -1;

  void Start() override {
    TTeherTaszk::Start();
    Result = RunDialogLoop();
    Free();
  }
  int32_t ShowLoadDialog(bool again) override {
    ShownAgain.push_back(again);
    if (Script.empty()) return kResultCancel;
    TShowing s = Script.front();
    Script.pop_front();
    if (s.During) s.During();
    return s.Code;
  }
  void ReadDialog() override { ++ReadCount; }
  std::string CheckModify() override {
    if (Refusals.empty()) return {};
    std::string r = Refusals.front();
    Refusals.pop_front();
    return r;
  }
  std::string UndoStepName() override { return "Bar loads"; }
  void ApplyLoads() override {
    StepText.clear();
    WrittenCount = 0;
    TKorvDataBase& db = *Database();
    for (int64_t line = 1; line <= db.Lines().Count(); ++line) {
      if (!db.Lines().Flags().HasFlag(line, kFlagsSelected) || db.Lines().GetKind(line) != lkBeam) continue;
      if (WrittenCount == FailAfter) throw std::runtime_error("disk full");
      TTeherRec r = fixture::MakeLoad(CurrentLoadCase(), int32_t(line), 4);
      SetLoadSingle(r, 17, Value);
      SetLoadSingle(r, 41, Value);
      SetLoadByte(r, 57, uint8_t('G'));
      SetLoadSingle(r, 62, -1.0f);
      // Equal to a load there already: written over it, unchanged.
      bool written = false;
      for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
        TTeherRec old;
        db.Loads().GetLoad(i, old);
        if (old.Entity != r.Entity || old.Kind != 4) continue;
        NoteChange(db.Loads().SetLoad(i, r));
        written = true;
      }
      if (!written) NoteChange(db.Loads().AddLoad(r) > 0);
      ++WrittenCount;
    }
    if (WrittenCount > 0) AppendStepText("pz = " + std::to_string(int(Value)));
    FinishStepText();
  }
  bool RunLoadPick(int32_t) override {
    ++PickCount;
    PickedIndex = Picks.empty() ? 0 : Picks.front();
    if (!Picks.empty()) Picks.pop_front();
    return IsLive();
  }
  bool CopyFromPicked() override {
    ++CopyCount;
    const bool ok = !Copies.empty() && Copies.front();
    if (!Copies.empty()) Copies.pop_front();
    return ok;
  }
};

class TeherTaszkTest : public LoadToolFixture {
 protected:
  // Runs the tool to its end; nothing of it may be touched afterwards.
  struct TToolRun {
    int32_t Result;
    std::vector<bool> ShownAgain;
    int32_t PickCount, CopyCount, ReadCount;
  };
  TToolRun Run(std::unique_ptr<TScriptedLoadTool> tool) {
    TScriptedLoadTool* t = tool.get();
    TToolRun run{};
    {
      TTaskManager::TDispatch hold(TaskManager);
      TaskManager->StartTask(std::move(tool));
      run = {t->Result, t->ShownAgain, t->PickCount, t->CopyCount, t->ReadCount};
    }
    return run;
  }
};

}  // namespace

TEST_F(TeherTaszkTest, StartingKeepsTheSelectionAndTheEndLeavesNothingSelected) {
  SelectLine(Beam1);
  SelectLine(Beam2);
  int64_t selectedAtStart = -1;
  auto tool = std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{
      {TTeherTaszk::kResultCancel, [&] { selectedAtStart = Db().Lines().Flags().SelectedCount(); }}});
  EXPECT_EQ(Run(std::move(tool)).Result, TTeherTaszk::kResultCancel);
  EXPECT_EQ(selectedAtStart, 2);
  EXPECT_EQ(SelectedCount(), 0);
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(TeherTaszkTest, AnOkWritesOneUndoStepNamedWithTheValuesAndUndoTakesItBack) {
  SelectLine(Beam1);
  SelectLine(Beam2);
  SelectLine(Rib);
  Run(std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{{TTeherTaszk::kResultOK, {}}}));
  EXPECT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(UndoDepth(), 1);
  EXPECT_EQ(UndoName(), "Bar loads 2x (pz = -10)");
  EXPECT_EQ(SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
}

TEST_F(TeherTaszkTest, AnOkThatChangesNothingLeavesNoUndoStep) {
  SelectLine(Beam1);
  auto first = std::make_unique<TScriptedLoadTool>(
      std::deque<TScriptedLoadTool::TShowing>{{TTeherTaszk::kResultOK, {}}});
  Run(std::move(first));
  ASSERT_EQ(UndoDepth(), 1);
  EXPECT_EQ(UndoName(), "Bar loads (pz = -10)");
  SelectLine(Beam1);
  Run(std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{{TTeherTaszk::kResultOK, {}}}));
  EXPECT_EQ(UndoDepth(), 1) << "the same load written again";
  EXPECT_EQ(Db().Loads().Count(), 1);
  // Nothing selected to write on.
  Run(std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{{TTeherTaszk::kResultOK, {}}}));
  EXPECT_EQ(UndoDepth(), 1);
  EXPECT_FALSE(Db().UndoManager().HasPending());
}

TEST_F(TeherTaszkTest, TheDialogLoopAnswersEachCode) {
  using S = TScriptedLoadTool::TShowing;
  const struct {
    const char* name;
    std::deque<S> script;
    std::deque<std::string> refusals;
    std::deque<int32_t> picks;
    std::deque<bool> copies;
    size_t showings;
    int32_t pickCount, copyCount, readCount;
    int64_t loads;
    size_t boxes;
  } cases[] = {
      {"cancel", {{1, {}}}, {}, {}, {}, 1, 0, 0, 0, 0, 0},
      {"refused, then OK", {{0, {}}, {0, {}}}, {"all zero"}, {}, {}, 2, 0, 0, 2, 1, 1},
      {"refused, then cancel", {{0, {}}, {1, {}}}, {"all zero"}, {}, {}, 2, 0, 0, 1, 0, 1},
      {"a pick copies", {{2, {}}, {0, {}}}, {}, {1}, {true}, 2, 1, 1, 1, 1, 0},
      {"a pick goes on until a load is copied", {{2, {}}, {1, {}}}, {}, {1, 1, 2}, {false, false, true}, 2, 3, 3, 0,
       0, 0},
      {"a pick of nothing ends the pick", {{3, {}}, {1, {}}}, {}, {1, 0}, {false}, 2, 2, 1, 0, 0, 0},
      {"an unknown code is a cancel", {{7, {}}}, {}, {}, {}, 1, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SelectLine(Beam1);
    LoadToolBoxes().clear();
    const int64_t before = Db().Loads().Count();
    auto tool = std::make_unique<TScriptedLoadTool>(c.script);
    tool->Refusals = c.refusals;
    tool->Picks = c.picks;
    tool->Copies = c.copies;
    const TToolRun run = Run(std::move(tool));
    EXPECT_EQ(run.ShownAgain.size(), c.showings) << c.name;
    for (size_t i = 0; i < run.ShownAgain.size(); ++i) EXPECT_EQ(run.ShownAgain[i], i > 0) << c.name;
    EXPECT_EQ(run.PickCount, c.pickCount) << c.name;
    EXPECT_EQ(run.CopyCount, c.copyCount) << c.name;
    EXPECT_EQ(run.ReadCount, c.readCount) << c.name;
    EXPECT_EQ(Db().Loads().Count() - before, c.loads) << c.name;
    ASSERT_EQ(LoadToolBoxes().size(), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(LoadToolBoxes()[0], "Load not written|all zero") << c.name;
    }
    Db().Loads().Clear();
  }
}

TEST_F(TeherTaszkTest, AnApplyThatFailsHalfwayLeavesTheModelAsItWasAndNoStep) {
  const int32_t kept = AddBarLoad(Beam2, -3, -3);
  SelectLine(Beam1);
  SelectLine(Beam2);
  const std::vector<TTeherRec> before = fixture::AllLoads(Db());
  auto tool = std::make_unique<TScriptedLoadTool>(
      std::deque<TScriptedLoadTool::TShowing>{{TTeherTaszk::kResultOK, {}}});
  tool->FailAfter = 1;  // the first beam's load is written, then the failure
  Run(std::move(tool));
  const std::vector<TTeherRec> after = fixture::AllLoads(Db());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(TDBTeherObj::LoadsEqual(after[size_t(kept - 1)], before[size_t(kept - 1)]));
  EXPECT_EQ(UndoDepth(), 0);
  EXPECT_FALSE(Db().UndoManager().HasPending());
  ASSERT_EQ(LoadToolBoxes().size(), 1u);
  EXPECT_EQ(LoadToolBoxes()[0], ProgramText(13000) + "|disk full");
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(TeherTaszkTest, AToolEndedWhileItsDialogIsOpenWritesNothing) {
  SelectLine(Beam1);
  Run(std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{
      {TTeherTaszk::kResultOK, [] { TaskManager->EndTasksFrom(kLevelTool); }}}));
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_EQ(UndoDepth(), 0);
  // Ended during a pick: nothing copied, the dialog not shown again.
  SelectLine(Beam1);
  auto picking = std::make_unique<TScriptedLoadTool>(std::deque<TScriptedLoadTool::TShowing>{
      {TTeherTaszk::kResultPick, [] { TaskManager->EndTasksFrom(kLevelTool); }}, {TTeherTaszk::kResultOK, {}}});
  picking->Picks = {1};
  const TToolRun run = Run(std::move(picking));
  EXPECT_EQ(run.ShownAgain.size(), 1u);
  EXPECT_EQ(run.CopyCount, 0);
  EXPECT_EQ(Db().Loads().Count(), 0);
}

TEST_F(TeherTaszkTest, EscEndsTheToolAndLeavesNothingSelected) {
  SelectLine(Beam1);
  struct TWaitingTool : TTeherTaszk {
    TWaitingTool() : TTeherTaszk(kLevelTool) {}
  };
  auto tool = std::make_unique<TWaitingTool>();
  TWaitingTool* t = tool.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(tool)));
  const uint64_t serial = TTaskManager::SerialOf(t);
  EXPECT_EQ(SelectedCount(), 1);
  TaskManager->CancelCurrent();
  EXPECT_FALSE(TaskManager->IsLive(t, serial));
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(TeherTaszkTest, ADialogClosedWithoutAButtonIsACancel) {
  TForm* dialog = new TForm(form);
  int32_t code = TTeherTaszk::kResultOK;  // left by an earlier showing
  TTestResponder responder;
  const struct {
    const char* name;
    int32_t button;  // the code a button leaves; -1: closed by the title bar
    int32_t result;
  } cases[] = {
      {"title bar", -1, TTeherTaszk::kResultCancel},
      {"OK", TTeherTaszk::kResultOK, TTeherTaszk::kResultOK},
      {"title bar after OK", -1, TTeherTaszk::kResultCancel},
      {"pick", TTeherTaszk::kResultPick, TTeherTaszk::kResultPick},
  };
  for (const auto& c : cases) {
    responder.OnShowModal = [&](TForm&) {
      if (c.button >= 0) code = c.button;
      return int(mrCancel);
    };
    EXPECT_EQ(ShowLoadDialogModal(*dialog, code), c.result) << c.name;
    EXPECT_EQ(code, c.result) << c.name;
  }
}
