// The supports of the beam reinforcement window under the mouse: the idle
// task runs while the window is open and identifies supports only; a pick
// follows the palette's mode, a support added at a chain end never changes;
// a double click on an unselected support makes it the only selected one
// before the widths dialog opens, on a selected one all selected supports
// are edited together; a shape takes a support only when both corners of
// its figure lie inside; after OK the diagrams and the design follow the new
// widths while the model keeps its own; the widths dialog refuses overlaps,
// actual widths below theoretical ones and negatives, and Cancel closes
// without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/SupportWidths.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerTam.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "design/rcbeam/ui/tskGerEll.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignFormulas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/TaskObj.h"

namespace {

std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class GerEllSupportTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    gerell_test::BuildTwoSpans(m.db, concrete, steel);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    Boxes().clear();
    ShowErrorProc = [](const std::string& t) { Boxes().push_back(t); };
    ShowWarningProc = [](const std::string& t, int32_t) { Boxes().push_back(t); };
    SelectionPalette = &palette;
    savedFormulas = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    CreateTaskManager();
    window = NewForm<TfrmGerEll>(nullptr, &m.db);
    window->Show();
    ASSERT_TRUE(window->ChainLoaded);
    // The picture drawn once: the drawing records its supports.
    window->PaintPanel();
  }
  void TearDown() override {
    if (window) window->Free();
    FreeTaskManager();
    InstallDesignFormulas(std::move(savedFormulas));
    SelectionPalette = nullptr;
    ShowErrorProc = nullptr;
    ShowWarningProc = nullptr;
  }
  TGerEllDefaultTaszk* Idle() const { return dynamic_cast<TGerEllDefaultTaszk*>(TaskManager->CurrentTask); }
  std::string Marks() const {
    std::string s;
    for (uint8_t f : window->SupportSelected) s += f ? '1' : '0';
    return s;
  }
  void SetMarks(const std::string& marks) {
    window->SupportSelected.assign(marks.size(), 0);
    for (size_t i = 0; i < marks.size(); ++i) window->SupportSelected[i] = marks[i] == '1';
  }
  static TAzonositasRec SupportHit(int32_t index) {
    TAzonositasRec h{};
    h.Kind = kGerHitSupport;
    h.Index = index;
    return h;
  }
  // The idle task sees one support under the cursor.
  void Under(int32_t index) {
    TModellAzonositoObj* id = Idle()->Identifier();
    id->Clear();
    TAzonositasRec h = SupportHit(index);
    id->Append(&h);
  }
  void Design() {
    const TBeamDesignRec rec = gerell_test::DesignableRecord(window->Params, concrete, steel);
    window->Dialogs.Parameters = [rec](TBeamDesignRec& r) {
      r = rec;
      return true;
    };
    ASSERT_TRUE(window->acGerParaExecute());
    ASSERT_TRUE(window->Chain->DesignDone);
  }

  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0;
  TTestResponder responder;
  TKijeloloState palette;
  std::unique_ptr<TDesignFormulas> savedFormulas;
  TfrmGerEll* window = nullptr;
};

TEST_F(GerEllSupportTasks, TheIdleTaskIdentifiesSupportsOnly) {
  TGerEllDefaultTaszk* idle = Idle();
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->Level, kGerIdleLevel);
  const TModellAzonositoObj* id = idle->Identifier();
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->KindsSet);
  EXPECT_TRUE(id->Kinds.Has(kGerHitSupport));
  EXPECT_FALSE(id->Kinds.Has(37));
  EXPECT_EQ(idle->GetOptions() & (kTaskDotDeletes | kTaskEditorUndo), 0) << "no Delete key, no model undo";
  // Supports at x = 0, 4 and 8: the chain's nodes 1, 3 and 5.
  ASSERT_EQ(window->Chain->Supports.size(), 3u);
  // The cursor on the middle support's axis: one hit, kind 38, index 1; in
  // mid-span none.
  const TGerSupportRefPoint axis = window->Drawing->SupportRefPoints[1];
  TModellAzonositoObj* found = idle->Identifier();
  idle->Cursor()->Point = TVector3{0, axis.X, axis.Y};
  found->Search();
  ASSERT_EQ(found->Count(), 1);
  TAzonositasRec hit{};
  found->GetHit(1, hit);
  EXPECT_EQ(hit.Kind, kGerHitSupport);
  EXPECT_EQ(hit.Index, 1);
  idle->Cursor()->Point = TVector3{0, (window->Drawing->SupportRefPoints[0].X + axis.X) / 2, axis.Y};
  found->Search();
  EXPECT_EQ(found->Count(), 0);
  EXPECT_TRUE(window->LaterAction("acKijeloles")->Enabled());
  EXPECT_TRUE(window->LaterAction("acSelectAll")->Enabled());
  // Select all through the window's action, in select mode whatever the palette's.
  palette.SetMode(TKijeloloState::kDeselect);
  window->LaterAction("acSelectAll")->Execute();
  EXPECT_EQ(Marks(), "111");
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kDeselect) << "the palette's mode comes back";
}

// The support under a point of the drawing: its figure, or its axis at any height.
TEST_F(GerEllSupportTasks, SupportAtFindsTheFigureUnderThePoint) {
  const TGerEllRajz& d = *window->Drawing;
  ASSERT_EQ(d.SupportRefPoints.size(), 3u);
  const double x1 = d.SupportRefPoints[1].X, y = d.SupportRefPoints[1].Y;
  EXPECT_EQ(window->SupportAt(x1, y), 1);
  EXPECT_EQ(window->SupportAt(x1, y + 100), 1) << "the axis catches at any height";
  EXPECT_EQ(window->SupportAt((d.SupportRefPoints[0].X + x1) / 2, y), -1) << "mid-span";
  // A support the window added at an end is never found.
  window->Chain->EndSupportAdded = true;
  window->PaintPanel();
  EXPECT_EQ(window->SupportAt(d.SupportRefPoints[2].X, y), -1);
}

struct TGerPickCase {
  const char* name;
  uint8_t mode;
  const char* before;
  int32_t support;
  bool endAdded;
  const char* after;
};

class GerEllPick : public GerEllSupportTasks, public ::testing::WithParamInterface<TGerPickCase> {};

TEST_P(GerEllPick, APickFollowsThePalettesMode) {
  const TGerPickCase& c = GetParam();
  window->Chain->EndSupportAdded = c.endAdded;
  SetMarks(c.before);
  palette.SetMode(c.mode);
  Idle()->Processor()->PickObject(Idle(), SupportHit(c.support), 0);
  EXPECT_EQ(Marks(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GerEllPick,
    ::testing::Values(TGerPickCase{"Select", TKijeloloState::kSelect, "000", 1, false, "010"},
                      TGerPickCase{"SelectAgain", TKijeloloState::kSelect, "010", 1, false, "010"},
                      TGerPickCase{"Deselect", TKijeloloState::kDeselect, "011", 1, false, "001"},
                      TGerPickCase{"Invert", TKijeloloState::kInvert, "011", 2, false, "010"},
                      TGerPickCase{"AddedEndSupport", TKijeloloState::kInvert, "000", 2, true, "000"},
                      TGerPickCase{"NoSuchSupport", TKijeloloState::kSelect, "000", 7, false, "000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TGerModifierCase {
  const char* name;
  TShiftState shift;
  const char* before;
  const char* after;
};

class GerEllModifierClick : public GerEllSupportTasks, public ::testing::WithParamInterface<TGerModifierCase> {};

// Shift selects, Ctrl deselects, both invert the support under the cursor,
// the others staying as they are; the dialog never opens.
TEST_P(GerEllModifierClick, TheKeysSetThePalettesModeForTheClick) {
  const TGerModifierCase& c = GetParam();
  int32_t calls = 0;
  window->Dialogs.SupportWidths = [&](TSupportWidths&) {
    ++calls;
    return false;
  };
  SetMarks(c.before);
  WORD key = (c.shift & ssShift) ? VK_SHIFT : VK_CONTROL;
  TaskManager->KeyDown(window->Panel, key, c.shift);
  Under(1);
  TaskManager->Click(window->Panel);
  Under(1);
  Idle()->DblClick(window->Panel);
  key = (c.shift & ssShift) ? VK_SHIFT : VK_CONTROL;
  TaskManager->KeyUp(window->Panel, key, 0);
  EXPECT_EQ(Marks(), c.after);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kSelect) << "the palette's mode back after the key";
}

// The double click with the key held picks a second time.
INSTANTIATE_TEST_SUITE_P(Cases, GerEllModifierClick,
                         ::testing::Values(TGerModifierCase{"Shift", TShiftState(ssShift), "100", "110"},
                                           TGerModifierCase{"Ctrl", TShiftState(ssCtrl), "110", "100"},
                                           TGerModifierCase{"ShiftCtrl", TShiftState(ssShift | ssCtrl), "100", "100"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TGerDoubleClickCase {
  const char* name;
  const char* before;
  int32_t support;
  const char* edited;  // the selection while the dialog shows
};

class GerEllDoubleClick : public GerEllSupportTasks, public ::testing::WithParamInterface<TGerDoubleClickCase> {};

TEST_P(GerEllDoubleClick, EditsTheClickedSupportOrAllSelected) {
  const TGerDoubleClickCase& c = GetParam();
  SetMarks(c.before);
  std::string seen;
  int32_t calls = 0;
  window->Dialogs.SupportWidths = [&](TSupportWidths&) {
    ++calls;
    seen = Marks();
    return false;
  };
  Under(c.support);
  Idle()->Shift = 0;
  Idle()->DblClick(window->Panel);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, c.edited);
}

INSTANTIATE_TEST_SUITE_P(Cases, GerEllDoubleClick,
                         ::testing::Values(TGerDoubleClickCase{"Unselected", "101", 1, "010"},
                                           TGerDoubleClickCase{"Selected", "110", 1, "110"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A single click selects; it opens no dialog, a key does, and the added end
// support neither selects nor opens anything.
TEST_F(GerEllSupportTasks, ASingleClickSelectsWithoutTheDialog) {
  int32_t calls = 0;
  window->Dialogs.SupportWidths = [&](TSupportWidths&) {
    ++calls;
    return false;
  };
  SetMarks("100");
  Under(2);
  Idle()->Shift = 0;
  TaskManager->Click(window->Panel);
  EXPECT_EQ(Marks(), "001");
  EXPECT_EQ(calls, 0);
  // Enter or Space on the support under the cursor opens the dialog.
  Under(2);
  Idle()->Clicked = false;
  Idle()->Execute();
  EXPECT_EQ(calls, 1);
  window->Chain->EndSupportAdded = true;
  SetMarks("000");
  Under(2);
  Idle()->DblClick(window->Panel);
  EXPECT_EQ(Marks(), "000");
  EXPECT_EQ(calls, 1);
}

// A double click as the mouse gives it: the press and release of its first
// click, then the double click and its release, the pointer not moved
// between. The first click selects the support, the double click opens the
// dialog on it, and the release keeps the selection.
TEST_F(GerEllSupportTasks, TheDoubleClickAfterItsFirstClickOpensTheDialog) {
  int32_t calls = 0;
  std::string seen;
  window->Dialogs.SupportWidths = [&](TSupportWidths&) {
    ++calls;
    seen = Marks();
    return false;
  };
  SetMarks("000");
  Under(1);
  Idle()->Shift = 0;
  TaskManager->Click(window->Panel);
  EXPECT_EQ(Marks(), "010");
  EXPECT_EQ(calls, 0);
  TaskManager->DblClick(window->Panel);
  EXPECT_EQ(calls, 1) << "the support stayed under the cursor";
  EXPECT_EQ(seen, "010");
  TaskManager->Click(window->Panel);
  EXPECT_EQ(Marks(), "010");
  EXPECT_EQ(calls, 1);
}

struct TGerShapeCase {
  const char* name;
  // The shape's x range as fractions between the middle support's corners
  // (0 its left face, 1 its right face).
  double from, to;
  bool taken;
};

class GerEllShape : public GerEllSupportTasks, public ::testing::WithParamInterface<TGerShapeCase> {};

TEST_P(GerEllShape, BothCornersMustLieInside) {
  const TGerShapeCase& c = GetParam();
  // The middle support 0.3 m wide: its faces apart.
  window->ApplySupportWidthsToSelection(TSupportWidths{});  // nothing selected: no change
  SetMarks("010");
  ASSERT_TRUE(window->ApplySupportWidthsToSelection(TSupportWidths{0.15, 0.15, 0.1, 0.1}));
  window->PaintPanel();
  SetMarks("000");
  const TGerSupportRect r = window->Drawing->SupportRects[1];
  const double a = r.X1 + c.from * (r.X2 - r.X1), b = r.X1 + c.to * (r.X2 - r.X1);
  palette.SetMode(TKijeloloState::kSelect);
  Idle()->Processor()->SelectInShape(Idle(), {}, [&](const TVector3& p) { return p.x >= a && p.x <= b; });
  EXPECT_EQ(Marks(), c.taken ? "010" : "000");
}

INSTANTIATE_TEST_SUITE_P(Cases, GerEllShape,
                         ::testing::Values(TGerShapeCase{"Around", -0.1, 1.1, true},
                                           TGerShapeCase{"LeftHalf", -0.1, 0.5, false},
                                           TGerShapeCase{"RightHalf", 0.5, 1.1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// After OK: the selected support's zone changes the diagrams and the design
// runs again; the model's own widths stay.
TEST_F(GerEllSupportTasks, NewWidthsRebuildTheDiagramsAndTheDesign) {
  Design();
  const std::vector<TSupportWidthRec> modelWidths = window->Chain->ActualWidths;
  const size_t pointsBefore = window->Chain->ReducedPoints.Count();
  window->Dialogs.SupportWidths = [](TSupportWidths& w) {
    w = TSupportWidths{0.3, 0.3, 0.2, 0.2};
    return true;
  };
  Under(1);
  Idle()->Shift = 0;
  Idle()->DblClick(window->Panel);
  EXPECT_EQ(Marks(), "010");
  EXPECT_EQ(SupportWidthsOf(*window->Chain, 1), (TSupportWidths{0.3, 0.3, 0.2, 0.2}));
  TGerSupportRec r{};
  ASSERT_TRUE(window->Chain->GetSnapshotSupport(2, r));
  EXPECT_DOUBLE_EQ(r.ActualRight, 0.3);
  EXPECT_EQ(SupportWidthsOf(*window->Chain, 0).ActualRight, 0) << "the other supports keep theirs";
  // The faces of the new zone are points of the diagrams: 4 - 0.2 and 4 + 0.2.
  bool leftFace = false, rightFace = false;
  for (double x : window->Chain->ReducedPoints.X) {
    leftFace |= std::abs(x - 3.8) < 1e-9;
    rightFace |= std::abs(x - 4.2) < 1e-9;
  }
  EXPECT_TRUE(leftFace && rightFace);
  EXPECT_NE(window->Chain->ReducedPoints.Count(), pointsBefore);
  EXPECT_TRUE(window->Chain->DesignDone) << "designed again";
  EXPECT_TRUE(window->Drawing->DesignResults);
  EXPECT_EQ(window->Chain->ResultCurves[2].size(), window->Chain->ReducedPoints.Count());
  ASSERT_EQ(window->Chain->ActualWidths.size(), modelWidths.size());
  for (size_t i = 0; i < modelWidths.size(); ++i)
    EXPECT_EQ(std::memcmp(&window->Chain->ActualWidths[i], &modelWidths[i], sizeof modelWidths[i]), 0)
        << "the model's widths stay " << i;
}

// The window's selection tool runs over the idle task with the palette
// modal, its action checked; OK on the palette ends it and the idle task is
// current again with the supports picked meanwhile.
TEST_F(GerEllSupportTasks, TheSelectionToolRunsOverTheIdleTask) {
  TGerEllDefaultTaszk* idle = Idle();
  ASSERT_NE(idle, nullptr);
  window->LaterAction("acKijeloles")->Execute();
  auto* tool = dynamic_cast<TGerEllJelolTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Level, kGerSelectLevel);
  EXPECT_TRUE(palette.Modal);
  EXPECT_FALSE(palette.FilterEnabled) << "one kind only: no filter";
  EXPECT_TRUE(window->LaterAction("acKijeloles")->Checked());
  window->LaterAction("acKijeloles")->Execute();
  EXPECT_EQ(TaskManager->CurrentTask, tool) << "a busy palette starts no second tool";
  tool->Processor()->PickObject(tool, SupportHit(0), 0);
  palette.ClickOK();
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
  EXPECT_FALSE(window->LaterAction("acKijeloles")->Checked());
  EXPECT_EQ(Marks(), "100");
}

// A click on empty space with nothing selected draws the palette's shape
// (the polygon is drawn as a box); with a selection it clears it.
TEST_F(GerEllSupportTasks, AClickOnEmptySpaceStartsTheShapeOrClears) {
  SetMarks("010");
  Idle()->Identifier()->Clear();
  Idle()->Shift = 0;
  TaskManager->Click(window->Panel);
  EXPECT_EQ(Marks(), "000");
  EXPECT_EQ(TaskManager->CurrentTask, Idle());
  palette.SetShape(TKijeloloState::kPolygon);
  Idle()->Identifier()->Clear();
  TaskManager->Click(window->Panel);
  auto* shape = dynamic_cast<TParcTeglaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Level, TParcTeglaTaszk::kShapeLevel);
  EXPECT_EQ(dynamic_cast<TParcPoligonTaszk*>(shape), nullptr);
  ASSERT_TRUE(shape->PlanePoint);
  const TVector3 p = shape->PlanePoint(TVector3{9, 1.5, 2.5});
  EXPECT_EQ(p.x, 1.5);
  EXPECT_EQ(p.y, 2.5);
  shape->Cancel();
  Application->ProcessMessages();
}

// The window is modal: the program's selection palette moves into it while
// the tool runs and goes back to its place afterwards.
TEST_F(GerEllSupportTasks, ThePaletteMovesIntoTheWindowWhileTheToolRuns) {
  SelectionPalette = nullptr;
  auto* owner = NewForm<TForm>(nullptr);
  owner->SetBounds(0, 0, 800, 600);
  auto* kijelolo = NewForm<TfrmKijelolo>(owner);
  kijelolo->SetParent(owner);
  kijelolo->SetLeft(33);
  window->LaterAction("acKijeloles")->Execute();
  ASSERT_NE(dynamic_cast<TGerEllJelolTaszk*>(TaskManager->CurrentTask), nullptr);
  EXPECT_EQ(kijelolo->Parent(), window);
  EXPECT_TRUE(kijelolo->Visible());
  kijelolo->State().ClickCancel();
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, Idle());
  EXPECT_EQ(kijelolo->Parent(), owner);
  EXPECT_EQ(kijelolo->Left(), 33);
  EXPECT_FALSE(kijelolo->Visible());
  owner->Free();
  SelectionPalette = &palette;
}

// ---- the dialog ----

// The boxes' own checks: leaving a left box with an overlap sets it to 0, a
// value beyond the limits takes the limit; each with its box.
TEST_F(GerEllSupportTasks, TheBoxesChecksSetTheirValue) {
  SetMarks("010");
  auto* d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Show();
  const struct {
    const char* name;
    TSupportWidths shown;
    void (TfrmGerTam::*check)(TTmrEdit*);
    TTmrEdit* TfrmGerTam::*edit;
    int32_t text;
    TSupportWidths after;
  } cases[] = {
      // 4 - 4.5 < 0: past the first support.
      {"ExitWithOverlap", {4.5, 0.2, 0.1, 0.1}, &TfrmGerTam::teBalExit, &TfrmGerTam::teBal, 5175, {0, 0.2, 0.1, 0.1}},
      {"ExitWithoutOverlap", {0.3, 0.2, 0.1, 0.1}, &TfrmGerTam::teBalExit, &TfrmGerTam::teBal, 0, {0.3, 0.2, 0.1, 0.1}},
      {"Overflow", {0.3, 0.2, 0.1, 0.1}, &TfrmGerTam::teBalOverflow, &TfrmGerTam::teJobbElm, 5175,
       {0.3, 0.2, 0.1, 9999999}},
      {"Underflow", {0.3, -0.2, 0.1, 0.1}, &TfrmGerTam::teBalUnderflow, &TfrmGerTam::teJobb, 5176, {0.3, 0, 0.1, 0.1}},
  };
  for (const auto& c : cases) {
    Boxes().clear();
    d->Show4(c.shown);
    (d->*c.check)(d->*c.edit);
    if (c.text == 0) {
      EXPECT_TRUE(Boxes().empty()) << c.name;
    } else {
      ASSERT_EQ(Boxes().size(), 1u) << c.name;
      EXPECT_EQ(Boxes()[0], ProgramText(5172) + "|" + ProgramText(c.text)) << c.name;
    }
    EXPECT_EQ(d->Shown(), c.after) << c.name;
  }
  // A negative value typed into a box: the box's own check refuses it.
  Boxes().clear();
  d->Show4(TSupportWidths{0.3, 0.2, 0.1, 0.1});
  d->teJobb->SetText("-5");
  d->teJobb->ReflectValue();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(5172) + "|" + ProgramText(5176));
  EXPECT_EQ(d->Shown().ActualRight, 0);
  d->Free();
}

struct TGerTamCase {
  const char* name;
  TSupportWidths shown;
  int32_t text;  // 0: closes with OK
};

class GerTamDialog : public GerEllSupportTasks, public ::testing::WithParamInterface<TGerTamCase> {};

TEST_P(GerTamDialog, RefusesAndStaysOpen) {
  const TGerTamCase& c = GetParam();
  SetMarks("010");
  auto* d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Widths = TSupportWidths{0.2, 0.2, 0.1, 0.1};
  d->Show();
  Boxes().clear();
  d->Show4(c.shown);
  d->btnOK->Click();
  if (c.text == 0) {
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_EQ(d->Widths, c.shown);
  } else {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ProgramText(5172) + "|" + ProgramText(c.text));
    EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
    EXPECT_EQ(d->Widths, (TSupportWidths{0.2, 0.2, 0.1, 0.1})) << "its fields unchanged";
    EXPECT_EQ(d->Shown(), c.shown) << "the boxes keep their values";
  }
  d->Free();
}

// The middle support at x = 4, the next one at 8 (no width).
INSTANTIATE_TEST_SUITE_P(
    Cases, GerTamDialog,
    ::testing::Values(TGerTamCase{"Accepted", {0.3, 0.3, 0.2, 0.2}, 0},
                      TGerTamCase{"RightFacePastTheNextSupport", {0.2, 4.1, 0.1, 0.1}, 5175},
                      TGerTamCase{"ActualBelowTheoretical", {0.10, 0.2, 0.15, 0.1}, 4931},
                      TGerTamCase{"Negative", {-0.1, 0.2, 0, 0.1}, 5176}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GerEllSupportTasks, CancelAfterAnInvalidEntryClosesWithoutTheOverlapBox) {
  SetMarks("010");
  auto* d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Show();
  d->Show4(TSupportWidths{0.2, 4.1, 0.1, 0.1});
  Boxes().clear();
  d->btnCancel->Click();
  EXPECT_EQ(d->ModalResult(), mrCancel);
  EXPECT_TRUE(d->CloseQuery());
  EXPECT_TRUE(Boxes().empty());
  d->Free();
}

TEST_F(GerEllSupportTasks, WidthsThatOverlapAtOpeningShowAsZero) {
  SetMarks("010");
  auto* d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Widths = TSupportWidths{5, 0.2, 0.1, 0.1};  // 4 - 5 < 0: past the first support
  d->Show();
  EXPECT_EQ(d->Shown(), TSupportWidths{});
  d->Free();
  // Widths that fit are shown as they are.
  d = NewForm<TfrmGerTam>(window, window->Chain.get(), &window->SupportSelected);
  d->Widths = TSupportWidths{0.2, 0.25, 0.1, 0.15};
  d->Show();
  EXPECT_EQ(d->Shown(), (TSupportWidths{0.2, 0.25, 0.1, 0.15}));
  EXPECT_EQ(d->Caption(), ProgramText(5172));
  d->Free();
}

// The window's own opener: OK in the dialog gives the widths back.
TEST_F(GerEllSupportTasks, TheOpenerReturnsTheConfirmedWidths) {
  SetMarks("010");
  responder.OnShowModal = [](TForm& f) {
    auto& d = dynamic_cast<TfrmGerTam&>(f);
    d.Show4(TSupportWidths{0.25, 0.25, 0.2, 0.2});
    d.btnOK->Click();
    return d.ModalResult();
  };
  TSupportWidths w{0.1, 0.1, 0.1, 0.1};
  EXPECT_TRUE(ExecuteGerTam(window, *window->Chain, window->SupportSelected, w));
  EXPECT_EQ(w, (TSupportWidths{0.25, 0.25, 0.2, 0.2}));
}

}  // namespace
