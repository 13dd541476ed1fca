// The model-view task base: identification stays off until a tool gives its kinds (and then also
// snaps to the background drawing), selection commands go to a replaceable processor that does
// nothing in its base form, keys reach it only where the tool's options allow, and the pointer
// shape follows what identification found.
#include "model/core/ModelRecords.h"
#include "ui/tasks/tskKorv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "ui/tasks/Azonosit.h"
#include "model/AutoSaveTimer.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/ModellViewInfo.h"
#include "ui/tasks/tests/FakeAzonView.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewKindChange.h"
#include "graphics/devices/ProjObj.h"
#include "ui/views/Views.h"

namespace {

int guideErrors = 0;

class TTool : public TKorvTaszk {
 public:
  using TKorvTaszk::TKorvTaszk;
  uint8_t options = 0;
  int selectAllHooks = 0;
  uint8_t GetOptions() override { return options; }
  void SelectAllHook() override { ++selectAllHooks; }
};

class TCountingTool : public TTool {
 public:
  using TTool::TTool;
  int passes = 0;
  void IdentificationChanged() override {
    ++passes;
    TTool::IdentificationChanged();
  }
};

void TypeFieldsOfWindow(TKoordObj& window, int32_t field, const std::string& text) {
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) window.SetFieldText(n, "0");
  window.SetFieldText(field, text);
}

class TTypedPointTool : public TTool {
 public:
  using TTool::TTool;
  int executed = 0;
  bool typed = false;
  void Execute() override {
    ++executed;
    typed = ExecutingTypedPoint;
  }
};

class TStatusTool : public TTool {
 public:
  using TTool::TTool;
  std::string status;
  void GetStatusText(std::string& text) override { text = status; }
};

class TCountingProcessor : public TCommandProcessor {
 public:
  using TCommandProcessor::TCommandProcessor;
  int deletes = 0;
  void Delete(TKorvTaszk*) override { ++deletes; }
};

class ModelTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    desktop->Database->Nodes().AddNode({4, 0, 0}, 0, false, 0);
    desktop->GeometryChanged();
    desktop->ActiveView()->FitView();
    desktop->ActiveView()->SetSwitch(swNodeSymbols, 1);
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
};

}  // namespace

TEST_F(ModelTask, IdentifiesOnlyOnceItsKindsAreGiven) {
  TTool task(2);
  ASSERT_EQ(task.Desktop(), desktop);
  ASSERT_NE(task.Identifier(), nullptr);
  ASSERT_NE(task.Processor(), nullptr);
  EXPECT_EQ(task.PopupMenuKind, TKorvTaszk::kPopupTool);
  EXPECT_TRUE(task.IgnoreCancelNotify);
  TModellAzonositoObj& id = *task.Identifier();
  TVector3 at;
  desktop->ActiveView()->ProjectPoint({4, 0, 0}, at);
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.3;
  id.Identify();
  EXPECT_FALSE(id.HasHits()) << "no kinds given yet";

  desktop->ActiveView()->SetSwitch(8, 0);
  task.SetPickKinds(TAzonKindSet::Of({0, 17}));
  EXPECT_EQ(id.Kinds, TAzonKindSet::Of({0, 9, 10, 11, 12, 13, 14, 15}));  // no architecture shown
  id.Identify();
  ASSERT_EQ(id.Count(), 1);
  EXPECT_EQ(task.PointerName(), "CSPT");
  EXPECT_EQ(task.Cursor()->WinCursor, ModelCursorNumber("CSPT"));
  id.ExplicitPoint = {at.x + 3, at.y + 3, at.z + 3};  // nothing there: the cross again
  id.Identify();
  EXPECT_EQ(task.PointerName(), "");
  EXPECT_EQ(task.Cursor()->WinCursor, crCross);

  desktop->ActiveView()->SetSwitch(8, 1);
  task.SetPickKinds(TAzonKindSet::Of({0, 17}));
  EXPECT_TRUE(id.Kinds.Has(17));
}

TEST_F(ModelTask, CommandsGoToItsProcessorWhereTheOptionsAllow) {
  TTool task(2);
  auto counting = std::make_unique<TCountingProcessor>(&task);
  TCountingProcessor* processor = counting.get();
  task.SetCommandProcessor(std::move(counting));
  task.DeleteKey();
  EXPECT_EQ(processor->deletes, 0);
  task.options = kTaskDotDeletes;
  task.DeleteKey();
  EXPECT_EQ(processor->deletes, 1);

  task.SelectAll();
  EXPECT_EQ(task.selectAllHooks, 0);
  task.options = kTaskCtrlASelectsAll;
  task.SelectAll();
  EXPECT_EQ(task.selectAllHooks, 1);

  task.SetCommandProcessor(nullptr);  // a base processor: Delete does nothing
  ASSERT_NE(task.Processor(), nullptr);
  task.options = kTaskDotDeletes;
  task.DeleteKey();
  bool unselected = true;
  task.Processor()->IsUnselected(&task, EmptyHit(), unselected);
  EXPECT_FALSE(unselected);
  EXPECT_FALSE(task.Processor()->HasSelection(&task));
  EXPECT_TRUE(task.Processor()->PrepareDrag(TAzonKindSet::None()));

  EXPECT_FALSE(task.ActionEnabled(1, nullptr, 0, 0));
  task.GoToPoint({1, 2, 3});
  EXPECT_EQ(desktop->CursorPoint, (TVector3{1, 2, 3}));
}

TEST_F(ModelTask, UndoStepsNameTheTaskAndCancelForgetsTheSnapPoint) {
  desktop->Database->ModelSettings.EditTolerance = 0.002;
  auto* task = new TTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  EXPECT_TRUE(task->Active);
  EXPECT_EQ(task->AuxCursor()->Step, 0.002) << "the snap mark steps by the editing precision";
  EXPECT_NE(dynamic_cast<TViewCursor*>(task->Cursor()), nullptr);
  task->SaveUndoStep("step", 0xFFFF);
  EXPECT_EQ(TaskManager->UndoOwner, task);
  EXPECT_TRUE(desktop->CanUndo());
  task->Identifier()->SetSnapPoint({1, 1, 1});
  task->Cancel();
  EXPECT_FALSE(task->Identifier()->HasSnapPoint);
}

// A move is identified only when no later move waits farther than 4 pixels, 3 while a constraint holds.
TEST_F(ModelTask, MovesAreIdentifiedOnlyWhileTheMouseKeepsUp) {
  TTool task(2);
  TViewCursor cursor(&task, task.ViewInfo());
  struct TCase {
    TPoint pointer;
    bool constraint, settled;
  };
  const TCase cases[] = {{{103, 104}, false, true}, {{105, 100}, false, false}, {{100, 96}, false, true},
                         {{103, 103}, true, true},  {{104, 100}, true, false}};
  TKenyszerObj constraint;
  constraint.SetSphere({0, 0, 0}, 1);
  for (const TCase& c : cases) {
    SetLastMessageCursorPos({100, 100});
    SetCursorPos(c.pointer);
    PostMessage(form->Handle(), WM_MOUSEMOVE, 0, 0);
    ProgramConstraint = c.constraint ? &constraint : nullptr;
    EXPECT_EQ(cursor.MouseSettled(), c.settled) << c.pointer.x << "," << c.pointer.y << (c.constraint ? " held" : "");
    Application->ProcessMessages();
  }
  ProgramConstraint = nullptr;
  EXPECT_TRUE(cursor.MouseSettled()) << "nothing waits";
}

TEST_F(ModelTask, HintTextIsTheStatusWithoutItsMark) {
  TStatusTool task(2);
  std::string hint;
  for (const auto& [status, expected] : {std::pair{"!Pick a node", "Pick a node"}, std::pair{"?Where", "Where"},
                                         std::pair{"Plain", "Plain"}, std::pair{"", ""}}) {
    task.status = status;
    task.GetHintText(hint);
    EXPECT_EQ(hint, expected);
  }
  task.ShowIdentifiedText = true;  // no identified text yet: the status
  task.status = "!Go";
  task.GetHintText(hint);
  EXPECT_EQ(hint, "Go");
}

// Two points give a guide through the fixed point: parallel to them, or perpendicular to their line;
// a guide held is released by the next request, and points that give no direction show an error.
TEST_F(ModelTask, GuidesThroughTheFixedPoint) {
  TKenyszerObj constraint;
  ProgramConstraint = &constraint;
  guideErrors = 0;
  ShowErrorProc = [](const std::string&) { ++guideErrors; };
  TTool task(2);
  TCursorViewRec rec;
  task.ViewInfo()->Fill(rec);
  ASSERT_EQ(rec.ViewKind, kViewXZ);
  task.Identifier()->SetSnapPoint({5, 0, 3});

  task.SetGuidePoints(1, {0, 0, 0}, {2, 0, 1});
  ASSERT_TRUE(constraint.Defined);
  EXPECT_EQ(constraint.Holder, TKorvTaszk::kParallelHolder);
  EXPECT_EQ(constraint.LineA, (TVector3{5, 0, 3}));
  EXPECT_EQ(constraint.LineB, (TVector3{7, 0, 4}));
  EXPECT_FALSE(task.GuidePending);

  task.SetGuidePoints(0, {0, 0, 0}, {10, 0, 0});  // the guide held is released first, nothing else
  EXPECT_FALSE(constraint.Defined);
  task.SetGuidePoints(0, {0, 0, 0}, {10, 0, 0});
  ASSERT_TRUE(constraint.Defined);
  EXPECT_EQ(constraint.Holder, TKorvTaszk::kPerpendicularHolder);
  EXPECT_EQ(constraint.LineB, (TVector3{5, 0, 0}));  // the foot on AB
  EXPECT_TRUE(task.ReleaseGuideConstraint());
  EXPECT_FALSE(task.ReleaseGuideConstraint());

  task.Identifier()->SetSnapPoint({5, 0, 0});  // on AB: AB turned a quarter turn in the view plane
  task.SetGuidePoints(0, {0, 0, 0}, {10, 0, 0});
  ASSERT_TRUE(constraint.Defined);
  EXPECT_EQ(constraint.LineB, (TVector3{5, 0, -10}));
  task.ReleaseGuideConstraint();

  task.SetGuidePoints(0, {1, 1, 1}, {1, 1, 1});  // no line
  EXPECT_FALSE(constraint.Defined);
  EXPECT_EQ(guideErrors, 1);
  task.Identifier()->SetHasSnapPoint(false);  // no fixed point: nothing, and nothing pending
  task.SetGuidePoints(1, {0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(constraint.Defined);
  EXPECT_FALSE(task.GuidePending);
  ProgramConstraint = nullptr;
}

TEST_F(ModelTask, KeysThatStepTheCursorIdentifyAgain) {
  auto* task = new TCountingTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  task->SetPickKinds(TAzonKindSet::Of({0}));
  task->Identifier()->UseExplicitPoint = 1;  // the point does not matter here
  TTaskPanel* panel = desktop->ActiveView();
  for (WORD key : {WORD(35), WORD(36), WORD(37), WORD(38), WORD(39), WORD(40), WORD(65), WORD(16)}) {
    const int before = task->passes;
    WORD k = key;
    task->KeyDown(panel, k, 0);
    EXPECT_EQ(task->passes - before, key >= 35 && key <= 40 ? 1 : 0) << key;
  }
}

// The coordinate window shows the snap mark: on the node identified, on the cursor-step grid over
// empty space, and on the constraint line while one holds.
TEST_F(ModelTask, TheSnapMarkFollowsTheCursorAndTheCoordinateWindowShowsIt) {
  TKoordObj window;
  desktop->Database->ModelSettings.MouseGrid = 1;
  desktop->Database->ModelSettings.CursorStep[0] = desktop->Database->ModelSettings.CursorStep[2] = 0.5;
  desktop->Database->Nodes().AddNode({0, 0, 4}, 0, false, 0);  // the view shows x and z from 0 to 4
  desktop->GeometryChanged();
  desktop->ActiveView()->FitView();
  auto* task = new TTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  window.SetViewPlane(kViewXZ);
  TTaskCursor* mark = task->AuxCursor();
  mark->GridSnap = true;

  task->CursorMoved(task->Cursor(), {1.3, 0, 2.2});  // identification off: the grid about the origin
  EXPECT_TRUE(mark->HasMark);
  EXPECT_EQ(mark->MarkPoint, (TVector3{1.5, 0, 2}));
  EXPECT_EQ(window.CurrentPoint, mark->MarkPoint);
  EXPECT_TRUE(window.XYZEditable && window.PolarEditable);

  TModellAzonositoObj& id = *task->Identifier();
  task->SetPickKinds(TAzonKindSet::Of({0}));
  TVector3 at;
  desktop->ActiveView()->ProjectPoint({4, 0, 0}, at);
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.3;
  id.Identify();  // the node: its point, whatever the grid
  ASSERT_EQ(id.Count(), 1);
  EXPECT_EQ(mark->MarkPoint, (TVector3{4, 0, 0}));
  EXPECT_EQ(window.CurrentPoint, (TVector3{4, 0, 0}));

  // A line constraint through the origin along x: the point moves onto it in whole steps.
  id.KindsSet = 0;
  window.Constraint.Enabled = 1;
  window.Constraint.SetLine({0, 0, 0}, {1, 0, 0}, true, 0, 0, 3, 1, {1, 0, 0}, {0, 0, 0});
  ASSERT_TRUE(window.Constraint.IsActive());
  task->CursorMoved(task->Cursor(), {2.2, 0, 3.1});
  EXPECT_EQ(mark->MarkPoint, (TVector3{2, 0, 0}));
  window.Constraint.Release();
}

// Shift holds the cursor on the line through the origin and the identified node; releasing it
// ends the hold (not while a field is locked), and Alt+Shift takes the node as the relative origin.
TEST_F(ModelTask, ShiftHoldsTheCursorOnALineThroughTheHit) {
  TKoordObj window;
  // The cursor shows only over the focused view: the pointer is put there, not left where the
  // test before put it.
  TViewPanel* view = desktop->ActiveView();
  view->SetFocus();
  Application->ProcessMessages();
  SetCursorPos(view->ClientToScreen(Point(view->Width() / 2, view->Height() / 2)));
  auto* task = new TTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  task->Cursor()->ShowIfHidden();
  ASSERT_TRUE(task->Cursor()->Shown);
  window.Constraint.Enabled = 1;
  window.SetXYZAbsolute(true);
  window.SetPolarAbsolute(true);
  TModellAzonositoObj& id = *task->Identifier();
  task->SetPickKinds(TAzonKindSet::Of({0}));
  TVector3 at;
  desktop->ActiveView()->ProjectPoint({4, 0, 0}, at);
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.3;
  id.Identify();
  ASSERT_EQ(id.Count(), 1);
  TTaskPanel* panel = desktop->ActiveView();

  KeypadNumLock = 1;
  WORD key = VK_SHIFT;
  task->KeyDown(panel, key, ssShift | ssCtrl);
  EXPECT_FALSE(window.Constraint.Defined) << "Ctrl with Shift holds nothing";
  key = VK_SHIFT;
  task->KeyDown(panel, key, ssShift);
  ASSERT_TRUE(window.Constraint.Defined);
  EXPECT_EQ(window.Constraint.Kind, TKenyszerObj::kLine);
  EXPECT_EQ(window.Constraint.Holder, TKenyszerObj::kShiftHolder);
  EXPECT_EQ(window.Constraint.LineB, (TVector3{4, 0, 0}));
  EXPECT_EQ(KeypadNumLock, 0) << "the keypad moves the cursor meanwhile";
  key = VK_SHIFT;
  task->KeyUp(panel, key, 0);
  EXPECT_FALSE(window.Constraint.Defined);
  EXPECT_EQ(KeypadNumLock, 1);

  key = VK_SHIFT;
  task->KeyDown(panel, key, ssShift | ssAlt);
  EXPECT_FALSE(window.Constraint.Defined);
  EXPECT_EQ(window.Origin, (TVector3{4, 0, 0}));
  EXPECT_FALSE(window.XYZAbsolute || window.PolarAbsolute) << "shown relative to the point taken";
  EXPECT_EQ(desktop->CursorPoint, (TVector3{4, 0, 0}));
}

TEST_F(ModelTask, LettersReachTheCoordinateWindowsFields) {
  TKoordObj window;
  TTool task(2);
  window.Constraint.Enabled = 1;
  const struct {
    uint8_t kind;
    char32_t letter;
    TShiftState shift;
    int32_t locked;
    bool consumed;
  } cases[] = {
      {0, U'x', ssAlt, 1, true},  {0, U'h', ssAlt, 7, true}, {1, U'h', ssAlt, 0, true},
      {0, U'B', ssAlt, 0, true},  {1, U'b', ssAlt, 9, true}, {0, U' ', ssAlt, 0, true},
      {0, U'x', ssCtrl, 0, false}, {1, U'h', 0, 0, false},  {0, U'q', ssAlt, 0, false},
  };
  for (const auto& c : cases) {
    window.SetCoordKind(c.kind);
    window.SetLock(window.LockedField(), false);
    char32_t ch = c.letter;
    task.KeyPress(nullptr, ch, c.shift);
    EXPECT_EQ(window.LockedField(), c.locked) << char(c.letter) << " kind " << int(c.kind);
    EXPECT_EQ(ch == 0, c.consumed) << char(c.letter) << " kind " << int(c.kind);
  }
}

TEST_F(ModelTask, TypedPointsAndPanelsMoveTheCursor) {
  TKoordObj window;
  auto* task = new TTypedPointTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  window.SetCurrentPoint({1, 2, 3});
  task->CoordinatesEntered(nullptr);
  EXPECT_EQ(task->Cursor()->MarkPoint, (TVector3{1, 2, 3}));
  EXPECT_EQ(task->AuxCursor()->MarkPoint, (TVector3{1, 2, 3}));
  EXPECT_EQ(desktop->CursorPoint, (TVector3{1, 2, 3}));
  EXPECT_EQ(task->executed, 0);
  task->ExecuteTypedPoints = true;
  task->CoordinatesEntered(nullptr);
  EXPECT_EQ(task->executed, 1);
  EXPECT_TRUE(task->typed);
  EXPECT_FALSE(task->ExecutingTypedPoint);

  // A typed point outside the shown window: the view is centred on it, its window's size kept.
  TProjector* projector = desktop->ActiveView()->Projector();
  TRealRect before, after;
  projector->GetFrame(before);
  window.SetCurrentPoint({500, 0, 300});
  task->CoordinatesEntered(nullptr);
  projector->GetFrame(after);
  EXPECT_TRUE(projector->WindowContains(500, 300));
  EXPECT_NEAR(after.X2 - after.X1, before.X2 - before.X1, 1e-9);
  EXPECT_NEAR(after.Y2 - after.Y1, before.Y2 - before.Y1, 1e-9);
  window.SetCurrentPoint({1, 2, 3});

  // A panel of the x-y view at depth 7: z follows, unless z or h is locked.
  // The cursor is hidden, as with the pointer outside the view (a shown one
  // takes the pointer's place when it shows again).
  task->Cursor()->HideIfShown();
  task->PanelEntered(kViewXY, 7);
  EXPECT_EQ(window.ViewKind, kViewXY);
  EXPECT_EQ(window.CurrentPoint, (TVector3{1, 2, 7}));
  window.Constraint.Enabled = 1;
  window.SetXYZAbsolute(true);
  window.SetLock(TKoordObj::fZ, true);
  task->PanelEntered(kViewXY, 9);
  EXPECT_EQ(window.CurrentPoint.z, 7);
}

static std::string IdentifiedTextOfHit(int32_t page, const TAzonositasRec& hit) {
  return "page " + std::to_string(page) + " kind " + std::to_string(hit.Kind);
}

TEST_F(ModelTask, TheIdentifiedObjectNamesItself) {
  OpenProgramTexts();
  TTool task(2);
  TModellAzonositoObj& id = *task.Identifier();
  task.SetPickKinds(TAzonKindSet::Of({0}));
  TVector3 at;
  desktop->ActiveView()->ProjectPoint({4, 0, 0}, at);
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.3;
  id.Identify();
  ASSERT_EQ(id.Count(), 1);
  std::string text;
  task.GetIdentifiedText(text);
  EXPECT_EQ(text, "Node 1(4; 0; 0)");
  desktop->Database->ModelSettings.ActivePage = 1;
  const TIdentifiedObjectTextProc described = IdentifiedObjectTextProc;
  IdentifiedObjectTextProc = IdentifiedTextOfHit;
  task.GetIdentifiedText(text);
  EXPECT_EQ(text, "page 1 kind 0");
  IdentifiedObjectTextProc = nullptr;
  task.GetIdentifiedText(text);
  EXPECT_EQ(text, "") << "without descriptions the element page shows none";
  IdentifiedObjectTextProc = described;
  CloseTextTables();
}

// The autosave paused for a tool resumes also when the task that paused it goes while paused.
TEST_F(ModelTask, APausedAutosaveResumesWhenThePausingTaskGoes) {
  TAutoSaveTimer timer;
  TaskAutoSaveTimer = &timer;
  auto* task = new TTool(1);
  task->PauseAutoSave();
  EXPECT_TRUE(timer.Suspended());
  delete task;
  EXPECT_FALSE(timer.Suspended());
  TTool other(1);
  timer.Suspend();
  other.ResumeAutoSave();  // also a pause this task did not make
  EXPECT_FALSE(timer.Suspended());
  TaskAutoSaveTimer = nullptr;
}

// Under an active constraint a line shows its pointer only where the constraint meets it within
// the pick radius; the hit then moves there, else it stays and the pointer is the empty one.
TEST_F(ModelTask, UnderAConstraintALineCountsWhereTheConstraintMeetsIt) {
  TKoordObj window;
  window.Constraint.Enabled = 1;
  TTool task(2);  // the desktop's x-z view
  TFakeAzonView view;
  view.kind = 0;
  view.AddLine({0, 0, 0}, {10, 0, 0});
  view.cursor = {5, 0, 0.05};
  auto identifier = std::make_unique<TModellAzonositoObj>(&view);
  TModellAzonositoObj* id = identifier.get();
  task.SetIdentifier(std::move(identifier));
  task.SetPickKinds(TAzonKindSet::Of({3}));
  const struct {
    double guideX;
    const char* shape;
    double hitX;
  } cases[] = {{5, "VONAL", 5}, {5.02, "VONAL", 5.02}, {8, "NORMAL_URES", 5}};
  for (const auto& c : cases) {
    window.Constraint.SetLine({c.guideX, 0, -5}, {c.guideX, 0, 5}, true, 0, 0, 3, 1, {c.guideX, 0, 5},
                              {c.guideX, 0, -5});
    ASSERT_TRUE(window.Constraint.IsActive());
    id->Identify();
    ASSERT_EQ(id->Count(), 1) << c.guideX;
    EXPECT_EQ(task.PointerName(), c.shape) << c.guideX;
    TAzonositasRec hit;
    id->GetHit(1, hit);
    EXPECT_NEAR(TVector3(hit.Point).x, c.hitX, 1e-9) << c.guideX;
  }
  window.Constraint.Release();
}

// A fixed snap point becomes the relative origin, shown relative, and the desktop's cursor point;
// it stays fixed only when asked, and a field holding a distance from the origin keeps the origin.
TEST_F(ModelTask, AFixedSnapPointBecomesTheRelativeOrigin) {
  TKoordObj window;
  window.SetXYZAbsolute(true);
  window.SetPolarAbsolute(true);
  TTool task(2);
  task.FixSnapPoint({1, 2, 3}, false);
  EXPECT_EQ(window.Origin, (TVector3{1, 2, 3}));
  EXPECT_FALSE(window.XYZAbsolute || window.PolarAbsolute);
  EXPECT_EQ(desktop->CursorPoint, (TVector3{1, 2, 3}));
  EXPECT_FALSE(task.Identifier()->HasSnapPoint);
  task.FixSnapPoint({4, 5, 6}, true);
  EXPECT_TRUE(task.Identifier()->HasSnapPoint);
  EXPECT_EQ(task.Identifier()->SnapPoint, (TVector3{4, 5, 6}));

  window.Constraint.Enabled = 1;
  TypeFieldsOfWindow(window, TKoordObj::fL, "2");
  window.SetLock(TKoordObj::fL, true);
  task.FixSnapPoint({7, 7, 7}, false);
  EXPECT_EQ(window.Origin, (TVector3{4, 5, 6})) << "L holds a distance from the origin";
}

// In a perspective view with nothing under the cursor a plane constraint holds the snap mark
// where the view ray through the cursor meets the plane.
TEST_F(ModelTask, InPerspectiveAPlaneConstraintTakesTheViewRaysPoint) {
  TKoordObj window;
  auto* task = new TTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  ASSERT_TRUE(ChangeViewKind(desktop->ActiveView(), kViewPersp, true));
  Application->ProcessMessages();
  window.Constraint.Enabled = 1;
  window.Constraint.SetPlane3P({0, 0, 1}, {1, 0, 1}, {0, 1, 1});  // z = 1
  TModellAzonositoObj& id = *task->Identifier();
  task->SetPickKinds(TAzonKindSet::Of({0}));
  TVector3 at;
  desktop->ActiveView()->ProjectPoint({2, 0, 1}, at);  // away from the node: no hit
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 1e-9;
  id.Identify();
  ASSERT_FALSE(id.HasHits());
  task->CursorMoved(task->Cursor(), at);
  TTaskCursor* mark = task->AuxCursor();
  ASSERT_TRUE(mark->HasMark);
  EXPECT_NEAR(mark->MarkPoint.x, 2, 1e-6);
  EXPECT_NEAR(mark->MarkPoint.y, 0, 1e-6);
  EXPECT_NEAR(mark->MarkPoint.z, 1, 1e-9);
  EXPECT_EQ(window.CurrentPoint, mark->MarkPoint);
  window.Constraint.Release();
}

// The window system can report the pointer's entry while the pointer still
// lies elsewhere, so the cursor refuses to show on activation; the first move
// over the focused view shows it, and moves identify from then on.
TEST_F(ModelTask, TheCursorRefusedAtActivationShowsAtTheFirstMoveOverTheView) {
  TViewPanel* view = desktop->ActiveView();
  view->SetFocus();
  Application->ProcessMessages();
  SetCursorPos(form->ClientToScreen(Point(-20, -20)));  // off the view
  auto* task = new TTool(2);
  TaskManager->StartTask(std::unique_ptr<TTaskObj>(task));
  ASSERT_TRUE(task->Active);
  EXPECT_FALSE(task->Cursor()->Shown) << "the pointer is not over the view";
  const TPoint inside{view->Width() / 2, view->Height() / 2};
  SetCursorPos(view->ClientToScreen(inside));
  SetLastMessageCursorPos(view->ClientToScreen(inside));
  TaskManager->MouseMove(view, 0, inside.x, inside.y);
  EXPECT_TRUE(task->Cursor()->Shown);
  task->Deactivate();
  EXPECT_FALSE(task->Cursor()->Shown) << "an inactive task hides its cursor";
  TaskManager->MouseMove(view, 0, inside.x + 5, inside.y);
  EXPECT_FALSE(task->Cursor()->Shown) << "and a move does not bring it back";
  TaskManager->EndTasksFrom(2);
}
