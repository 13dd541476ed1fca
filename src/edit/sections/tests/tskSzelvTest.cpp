// The editor's tools on a task panel: a pick toggles a whole part whatever
// the palette shows (a single wall while the whole-part switch is off),
// select-all follows the palette's mode, a shape takes only parts wholly
// inside and never leaves a hole selected without its contour, Delete offers
// what is selected and is one undo step, the stress point tool fills slots 2
// to 9 and stops at the limit, and the modal selection answers OK or Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "edit/sections/SzelvSzerkViewInfo.h"
#include "edit/sections/tests/SzelvToolDesk.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Messages.h"
#include "sections/SzelvListUndo.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/SelectionShapes.h"
#include "ui/tasks/SzelvAzonosit.h"

namespace {

constexpr UINT kSzelvModalStep = WM_USER + 87;

class SzelvTools : public SzelvToolDesk {
 protected:
  TSzelvenyDefaultCommandProcessor* Processor(TDefaultTaszk* t) {
    return dynamic_cast<TSzelvenyDefaultCommandProcessor*>(t->Processor());
  }
  // The shape selection of an axis-aligned box in the section's plane.
  void SelectBox(TDefaultTaszk* idle, double y0, double z0, double y1, double z1) {
    TBoxShape box({y0, z0, 0}, {y1, z1, 0});
    idle->Processor()->SelectInShape(
        idle, [&](const TVector3& a, const TVector3& b) { return box.IsSegmentInside(a, b); },
        [&](const TVector3& p) { return box.IsPointInside(p); });
  }
};

struct PickCase {
  const char* name;
  bool solid;
  bool wholePart;
  uint8_t paletteMode;
  uint8_t kind;     // the hit's kind
  int32_t element;  // the element whose outline is hit (stress point: the slot)
  const char* elements;
  const char* points;
};

class SzelvPick : public SzelvTools, public ::testing::WithParamInterface<PickCase> {};

TEST_P(SzelvPick, TogglesWhatThePaletteModeCannotChange) {
  const PickCase& c = GetParam();
  if (c.solid)
    LoadSolid();
  else
    LoadThin();
  editor.WholePart = c.wholePart;
  TDefaultTaszk* idle = StartIdle();
  palette.SetMode(c.paletteMode);
  const TAzonositasRec hit =
      SzelvHit(c.kind, c.kind == kSzelvHitStressPoint ? c.element : int32_t(PolygonOf(c.element)));
  idle->PickObject(hit, true);
  EXPECT_EQ(Elements(), c.elements);
  EXPECT_EQ(Points(), c.points);
  EXPECT_EQ(palette.GetMode(), c.paletteMode) << "a pick leaves the palette's mode as it was";
  // A second pick of the same object takes it back.
  idle->PickObject(hit, true);
  EXPECT_EQ(Elements().find('1'), std::string::npos);
  EXPECT_EQ(Points().find('1'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvPick,
    ::testing::Values(
        // Shift-click on one wall of the tube: all four walls, in deselect mode too.
        PickCase{"ThinWholePart", false, true, kSzelvDeselect, kSzelvHitEdge, 2, "11110", ""},
        PickCase{"ThinSingleWall", false, false, kSzelvSelect, kSzelvHitVertex, 2, "01000", ""},
        PickCase{"SolidHole", true, true, kSzelvSelect, kSzelvHitMidpoint, 5, "000011110000", "00"},
        PickCase{"SolidContour", true, true, kSzelvToggle, kSzelvHitEdge, 1, "111100000000", "00"},
        PickCase{"StressPoint", true, true, kSzelvDeselect, kSzelvHitStressPoint, 3, "000000000000", "01"}),
    [](const auto& info) { return std::string(info.param.name); });

// The idle task's identification reads the state's outlines: a point on an
// outline edge of a wall names the wall, and a pick of it takes its part.
TEST_F(SzelvTools, TheEditorsIdentificationFindsTheStatesOutlines) {
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  auto* id = dynamic_cast<TSzelvenyAzonositoObj*>(idle->Identifier());
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->Kinds == SzelvEditorKinds());
  EXPECT_TRUE(id->Kinds.Has(31) && id->Kinds.Has(27) && id->Kinds.Has(36) && !id->Kinds.Has(37));
  id->UseExplicitPoint = 1;
  id->AbortOnMouseMove = 0;
  id->ExplicitPoint = {0, 0.3, -1.05};  // the lower face of the bottom wall
  id->ExplicitTolerance = 0.02;
  id->Search();
  ASSERT_EQ(id->Count(), 1);
  TAzonositasRec hit;
  id->GetHit(1, hit);
  EXPECT_EQ(hit.Kind, kSzelvHitEdge);
  EXPECT_EQ(PolygonElement(state.Sections, state.OutlinePolygons, hit.Index), 1);
  idle->PickObject(hit, true);
  EXPECT_EQ(Elements(), "11110");
}

// The pick radius is the aura of the editor's settings in the panel's pixels.
TEST_F(SzelvTools, ThePickRadiusIsTheAuraOnTheEditorsPanel) {
  LoadThin();
  TSzelvSzerkViewInfo info;
  ASSERT_TRUE(info.IsValid());
  TCursorViewRec rec;
  info.Fill(rec);
  EXPECT_EQ(rec.ViewControl, panel);
  EXPECT_EQ(rec.HorzAxis, 2);
  EXPECT_EQ(rec.VertAxis, 3);
  TSzelvSzerkAzonView view(&info);
  ASSERT_TRUE(view.HasView());
  EXPECT_EQ(view.Outlines, &state.OutlinePolygons);
  const double three = view.PickTolerance();
  EXPECT_GT(three, 0);
  TViewSettingsRec s = state.Settings();
  s.SnapRadius = 6;
  state.SetSettings(s);
  EXPECT_NEAR(view.PickTolerance(), 2 * three, 1e-12 * three);
  SetSzelvSzerkEditor(nullptr);
  EXPECT_FALSE(info.IsValid()) << "no editor, no view";
  EXPECT_FALSE(view.HasView());
  SetSzelvSzerkEditor(&editor);
}

TEST(SzelvSzerkViewInfo, SettingsOutOfRangeReadAsTheEditorsDefaults) {
  TViewSettingsRec d;
  DefaultViewSettingsA(d);
  TViewSettingsRec bad = d;
  bad.CursorStep[1] = 0;
  bad.GridSpacing[2] = -1;
  bad.CtrlMultiplier = std::nan("");
  bad.EditTolerance = -0.1;
  bad.SnapRadius = 0;
  bad.AngleStep = INFINITY;
  bad.CustomAngle = std::nan("");
  TCursorViewRec good, fixed;
  FillEditorCursorSettings(d, good);
  FillEditorCursorSettings(bad, fixed);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(fixed.GridSteps[k], good.GridSteps[k]);
    EXPECT_EQ(fixed.GridSettings[k], good.GridSettings[k]);
  }
  EXPECT_EQ(fixed.FineFactor, good.FineFactor);
  EXPECT_EQ(fixed.CursorStep, good.CursorStep);
  EXPECT_EQ(fixed.Aura, good.Aura);
  EXPECT_EQ(fixed.AngleStep, good.AngleStep);
  EXPECT_EQ(fixed.CustomAngle, 0);
  EXPECT_GT(good.CursorStep, 0);
}

// The idle task's click: with Shift the identified wall's part is picked,
// with the palette in deselect mode; without a modifier nothing changes.
TEST_F(SzelvTools, AShiftClickOnTheIdleTaskTogglesTheIdentifiedPart) {
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  palette.SetMode(kSzelvDeselect);
  TModellAzonositoObj* id = idle->Identifier();
  ASSERT_NE(id, nullptr);
  auto click = [&](uint8_t shift) {
    const TAzonositasRec hit = SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(4)));
    id->Clear();
    id->Append(&hit);
    idle->Shift = shift;
    idle->Execute();
    idle->Shift = 0;
  };
  click(0);
  EXPECT_EQ(Elements(), "00000") << "a plain click edits, it does not select";
  click(kTaskShift);
  EXPECT_EQ(Elements(), "11110");
  EXPECT_EQ(palette.GetMode(), kSzelvDeselect);
  click(kTaskShift);
  EXPECT_EQ(Elements(), "00000");
}

TEST_F(SzelvTools, SelectAllFollowsThePaletteModeAndFilter) {
  LoadSolid();
  TDefaultTaszk* idle = StartIdle();
  EXPECT_TRUE(palette.AllowedKinds() == SzelvPaletteKinds()) << "the editor's palette offers its two kinds";
  EXPECT_TRUE(palette.Filter() == SzelvPaletteKinds());
  paletteShown = true;
  palette.SetMode(kSzelvSelect);
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Elements(), "111111111111");
  EXPECT_EQ(Points(), "11");
  EXPECT_EQ(palette.GetMode(), kSzelvDeselect) << "the next press deselects";
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Elements(), "000000000000");
  EXPECT_EQ(Points(), "00");
  EXPECT_EQ(palette.GetMode(), kSzelvSelect);

  // Invert: the one selected part goes, the rest comes; the mode stays.
  idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(1))), true);
  palette.SetMode(kSzelvToggle);
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Elements(), "000011111111");
  EXPECT_EQ(Points(), "11");
  EXPECT_EQ(palette.GetMode(), kSzelvToggle);

  // Without stress points in the filter they keep their state.
  palette.SetFilter(TObjKindSet::Of({kSzelvPaletteElements}));
  palette.SetMode(kSzelvDeselect);
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Elements(), "000000000000");
  EXPECT_EQ(Points(), "11");
  EXPECT_TRUE(idle->HasSelection());
}

TEST_F(SzelvTools, AShapeTakesOnlyPartsWhollyInside) {
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  // The box reaches over the bottom wall and half the tube: not the whole part.
  SelectBox(idle, -2, -2, 2, 0);
  EXPECT_EQ(Elements(), "00000");
  SelectBox(idle, -2, -2, 2, 2);
  EXPECT_EQ(Elements(), "11110");
  EXPECT_FALSE(painted.empty()) << "a thin-walled section is drawn anew";

  // Picking the walls of a closed cell: single walls wholly inside.
  palette.SetMode(kSzelvSelect);
  idle->ClearSelection();
  editor.WholePart = false;
  SelectBox(idle, -2, -2, 2, -0.5);
  EXPECT_EQ(Elements(), "10000");
}

TEST_F(SzelvTools, DeselectingAHoleTakesItsSelectedContourAlong) {
  LoadSolid();
  ASSERT_EQ(editor.ContourHoles.size(), 1u);
  EXPECT_EQ(editor.ContourHoles[0].Contour, 1);
  EXPECT_EQ(editor.ContourHoles[0].Holes, std::vector<int32_t>{2});
  TDefaultTaszk* idle = StartIdle();
  palette.SetMode(kSzelvSelect);
  SelectBox(idle, -1.5, -1.5, 3.5, 1.5);
  EXPECT_EQ(Elements(), "111111111111");
  EXPECT_EQ(Points(), "11");
  // Only the hole is covered: its contour goes too, the block stays.
  palette.SetMode(kSzelvDeselect);
  SelectBox(idle, -0.3, -0.3, 0.3, 0.3);
  EXPECT_EQ(Elements(), "000000001111");
  // A hole alone (its contour not selected) is deselected by itself.
  palette.SetMode(kSzelvSelect);
  SelectBox(idle, -0.3, -0.3, 0.3, 0.3);
  EXPECT_EQ(Elements(), "000011111111");
  palette.SetMode(kSzelvDeselect);
  SelectBox(idle, -0.3, -0.3, 0.3, 0.3);
  EXPECT_EQ(Elements(), "000000001111");
}

TEST_F(SzelvTools, AClickOnEmptySpaceStartsTheEditorsShape) {
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  EXPECT_TRUE(dynamic_cast<TSzelvenyAzonositoObj*>(idle->Identifier()));
  palette.SetShape(TKijeloloState::kPolygon);  // not offered: the box
  idle->PickUnderCursor(true);
  auto* shape = dynamic_cast<TParcTeglaTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Level, kSzelvShapeLevel);
  EXPECT_EQ(typeid(*shape), typeid(TParcTeglaTaszk));
  EXPECT_TRUE(dynamic_cast<TSzelvenyAzonositoObj*>(shape->Identifier()));
  ASSERT_TRUE(bool(shape->PlanePoint));
  const TVector3 p = shape->ToView({0, 1.5, -2.5});
  EXPECT_EQ(p.x, 1.5);
  EXPECT_EQ(p.y, -2.5);
  shape->Cancel();
  EXPECT_EQ(TaskManager->CurrentTask, idle);
}

TEST_F(SzelvTools, APressOnAnUnselectedPartReplacesOrWithCtrlAddsToTheSelection) {
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(5))), true);
  ASSERT_EQ(Elements(), "00001");
  bool result = true;
  idle->Processor()->IsUnselected(idle, SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(1))), result);
  EXPECT_FALSE(result);
  EXPECT_EQ(Elements(), "11110");
  SetCurrentShiftState(ssCtrl);
  idle->Processor()->IsUnselected(idle, SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(5))), result);
  SetCurrentShiftState(0);
  EXPECT_EQ(Elements(), "11111");
  // A press on a selected part changes nothing.
  idle->Processor()->IsUnselected(idle, SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(2))), result);
  EXPECT_EQ(Elements(), "11111");
}

struct DeleteCase {
  const char* name;
  bool elements, points;                  // selected before
  bool answer, takeElements, takePoints;  // the dialog's answer
  bool dialog;                            // shown
  int32_t segmentsAfter, pointsAfter;     // -1: the list is empty
};

class SzelvDelete : public SzelvTools, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SzelvDelete, OffersWhatIsSelectedAndIsOneUndoStep) {
  const DeleteCase& c = GetParam();
  LoadThin();
  TSzelvenyRec rec;
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  ASSERT_TRUE(AddStressPoint(rec, 0.5, 0.5));
  ASSERT_TRUE(AddStressPoint(rec, 2.5, 0));
  state.Sections.PutSection(1, rec);
  TDefaultTaszk* idle = StartIdle();
  if (c.elements) idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(1))), true);
  if (c.points) state.Sections.SelectAllStressPoints(1, true);
  bool asked = false;
  bool offered[3] = {false, false, false};
  editor.AskDelete = [&](bool& e, bool& cells, bool& p) {
    asked = true;
    offered[0] = e, offered[1] = cells, offered[2] = p;
    e = c.takeElements;
    p = c.takePoints;
    return c.answer;
  };
  const int32_t steps = state.Sections.Undo().StepCount();
  idle->DeleteKey();
  EXPECT_EQ(asked, c.dialog);
  if (asked) {
    EXPECT_EQ(offered[0], c.elements);
    EXPECT_FALSE(offered[1]);
    EXPECT_EQ(offered[2], c.points);
  }
  if (c.segmentsAfter < 0) {
    EXPECT_EQ(state.Sections.Count(), 0);
    return;
  }
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  EXPECT_EQ(state.Sections.SegmentCount(1), c.segmentsAfter);
  EXPECT_EQ(rec.StressPointCount - 1, c.pointsAfter);
  if (!c.answer) {
    EXPECT_EQ(state.Sections.Undo().StepCount(), steps) << "Cancel records nothing";
    return;
  }
  EXPECT_FALSE(idle->HasSelection());
  ASSERT_TRUE(state.Sections.Undo().UndoStep());
  EXPECT_EQ(state.Sections.SegmentCount(1), 5);
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  EXPECT_EQ(rec.StressPointCount, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvDelete,
    ::testing::Values(DeleteCase{"ElementsAlone", true, false, true, true, true, false, 1, 2},
                      DeleteCase{"PointsAlone", false, true, true, true, true, false, 5, 0},
                      DeleteCase{"BothTakePoints", true, true, true, false, true, true, 5, 0},
                      DeleteCase{"BothTakeBoth", true, true, true, true, true, true, 1, 0},
                      DeleteCase{"Cancelled", true, true, false, true, true, true, 5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The tube as a closed cell: its walls offer the cell beside themselves.
TEST_F(SzelvTools, AClosedCellIsOfferedWithItsWalls) {
  std::vector<TSzelvSzakaszRec> segs;
  SzelvDeskWall(segs, 1, -1, -1, 1, -1);
  SzelvDeskWall(segs, 1, 1, -1, 1, 1);
  SzelvDeskWall(segs, 1, 1, 1, -1, 1);
  SzelvDeskWall(segs, 1, -1, 1, -1, -1);
  SzelvDeskWall(segs, 2, 2, 0, 3, 0);
  Load(kGeomComposed, segs, {TestContour{kContourCell, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}});
  TDefaultTaszk* idle = StartIdle();
  idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(3))), true);
  bool offered[3] = {false, false, false};
  editor.AskDelete = [&](bool& e, bool& cells, bool& p) {
    offered[0] = e, offered[1] = cells, offered[2] = p;
    e = false;  // the cell only
    return true;
  };
  idle->DeleteKey();
  EXPECT_TRUE(offered[0] && offered[1] && !offered[2]);
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  ASSERT_TRUE(state.Sections.GetGeometryHeader(rec.GeomIndex, g));
  EXPECT_EQ(Val(g.ContourCount), 0);
  EXPECT_EQ(Val(g.SegmentCount), 5);
  ASSERT_TRUE(state.Sections.Undo().UndoStep());
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  ASSERT_TRUE(state.Sections.GetGeometryHeader(rec.GeomIndex, g));
  EXPECT_EQ(Val(g.ContourCount), 1);
}

TEST_F(SzelvTools, DeletingTheLastOfASectionEmptiesIt) {
  // Thin-walled: every element and every stress point.
  LoadThin();
  TDefaultTaszk* idle = StartIdle();
  palette.SetMode(kSzelvSelect);
  idle->Processor()->SelectAll(idle);
  editor.AskDelete = [](bool&, bool&, bool&) { return true; };
  idle->DeleteKey();
  EXPECT_EQ(state.Sections.Count(), 0);

  // Solid: the two solid parts go, the hole left alone clears the section.
  LoadSolid();
  palette.SetMode(kSzelvSelect);
  idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(1))), true);
  idle->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(9))), true);
  ASSERT_EQ(Elements(), "111100001111");
  idle->DeleteKey();
  EXPECT_EQ(state.Sections.Count(), 0);
}

TEST_F(SzelvTools, DeleteWithoutSelectionAsksFirstAndCancelChangesNothing) {
  LoadSolid();
  TDefaultTaszk* idle = StartIdle();
  std::string prompt;
  Processor(idle)->SelectModal = [&](const std::string& p) {
    prompt = p;
    return false;
  };
  const int32_t steps = state.Sections.Undo().StepCount();
  idle->DeleteKey();
  EXPECT_EQ(prompt, ProgramText(kTextSzelvSelectToDelete));
  EXPECT_FALSE(prompt.empty());
  EXPECT_EQ(state.Sections.SegmentCount(1), 12);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
  EXPECT_EQ(Elements(), "000000000000");
}

TEST_F(SzelvTools, TheStressPointToolFillsSlotsTwoToNineThenStops) {
  LoadThin();
  StartIdle();
  auto t = std::make_unique<TSzelvFeszPontTaszk>();
  TSzelvFeszPontTaszk* tool = t.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
  ASSERT_NE(tool->Cursor(), nullptr);
  std::string status;
  for (int k = 2; k <= 9; ++k) {
    tool->GetStatusText(status);
    EXPECT_EQ(status, FormatTextArgs(ProgramText(kTextSzelvStressPointNext), {std::to_string(k)})) << k;
    tool->Cursor()->Point = {0, 0.1 * k, -0.1 * k};
    tool->Execute();
  }
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextSzelvStressPointsFull));
  TSzelvenyRec rec;
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  EXPECT_EQ(rec.StressPointCount, 9);
  EXPECT_FLOAT_EQ(Val(rec.StressPoints[8].y), 0.9f);
  EXPECT_FLOAT_EQ(Val(rec.StressPoints[8].z), -0.9f);
  // Undo takes back the last point only.
  ASSERT_TRUE(state.Sections.Undo().UndoStep());
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  EXPECT_EQ(rec.StressPointCount, 8);
  ASSERT_TRUE(state.Sections.Undo().RedoStep());
  const int32_t steps = state.Sections.Undo().StepCount();
  // The ninth click: the limit's message, no change, the tool ends.
  EXPECT_TRUE(Boxes().empty());
  tool->Execute();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find('9'), std::string::npos);
  EXPECT_NE(TaskManager->CurrentTask, static_cast<TTaskObj*>(tool));
  ASSERT_TRUE(state.Sections.GetSection(1, rec));
  EXPECT_EQ(rec.StressPointCount, 9);
  EXPECT_EQ(state.Sections.Undo().StepCount(), steps);
}

namespace {
// A task whose start runs a step while the manager still handles the start.
class TSzelvTestHostTaszk : public TTaskObj {
 public:
  explicit TSzelvTestHostTaszk(std::function<void()> step) : TTaskObj(kLevelEditor), step_(std::move(step)) {}
  void Start() override {
    TTaskObj::Start();
    step_();
  }

 private:
  std::function<void()> step_;
};
}  // namespace

// A tool that ends while an event is still handled (the editor opened modally from a tool of
// the main window) is freed only when that event returns, after the editor's window and its
// actions are gone. Its action is unchecked as it ends; before, the freed tool unchecked an
// action freed with the window, which could abort the program.
TEST_F(SzelvTools, AToolEndedInsideAnEventUnchecksItsActionAsItEnds) {
  LoadThin();
  auto action = std::make_unique<TAction>();
  editor.FindAction = [&action](const std::string& name) { return name == "acFeszPont" ? action.get() : nullptr; };
  bool checkedWhileRunning = false, checkedAfterEnd = true;
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TSzelvTestHostTaszk>([&] {
    auto t = std::make_unique<TSzelvFeszPontTaszk>();
    TSzelvFeszPontTaszk* tool = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    checkedWhileRunning = action->Checked();
    tool->Free();
    checkedAfterEnd = action->Checked();
    action.reset();  // the editor's window closes
  })));
  EXPECT_TRUE(checkedWhileRunning);
  EXPECT_FALSE(checkedAfterEnd);
  editor.FindAction = nullptr;
}

class SzelvModal : public SzelvTools {
 protected:
  void SetUp() override {
    SzelvTools::SetUp();
    form->SetMessageHandler(kSzelvModalStep, [this](TMessage& m) { steps.at(size_t(m.WParam))(); });
  }
  void PostSteps(std::vector<std::function<void()>> s) {
    steps = std::move(s);
    steps.push_back([this] {
      if (palette.Modal) palette.ClickCancel();
    });
    for (size_t i = 0; i < steps.size(); ++i) PostMessage(form->Handle(), kSzelvModalStep, WPARAM(i), 0);
  }
  TJelolTaszk* Tool() { return dynamic_cast<TSzelvJelolTaszk*>(TaskManager->CurrentTask); }
  std::vector<std::function<void()>> steps;
};

TEST_F(SzelvModal, OKKeepsThePicksAndCancelClearsThem) {
  LoadThin();
  StartIdle();
  palette.SetAllowedKinds(TObjKindSet::Of({0, 2}));
  bool filterEnabled = true, lent = false, buttonDown = false;
  editor.LendPalettes = [&](bool toEditor) { lent = toEditor; };
  editor.SelectButtonDown = [&](bool down) { buttonDown = down; };
  bool sawButton = false;
  PostSteps({[&] {
               ASSERT_NE(Tool(), nullptr);
               filterEnabled = palette.FilterEnabled;
               sawButton = buttonDown && lent;
               Tool()->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(5))), true);
             },
             [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectInEditorModal("Pick"));
  EXPECT_FALSE(filterEnabled) << "the editor has no element filter";
  EXPECT_TRUE(sawButton);
  EXPECT_FALSE(lent) << "the palettes go back to the main window";
  EXPECT_FALSE(buttonDown);
  EXPECT_EQ(Elements(), "00001");
  EXPECT_TRUE(palette.AllowedKinds() == TObjKindSet::Of({0, 2})) << "the caller's kinds come back";

  PostSteps({[&] { Tool()->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(1))), true); },
             [&] { palette.ClickCancel(); }});
  EXPECT_FALSE(SelectInEditorModal("Pick"));
  EXPECT_EQ(Elements(), "00000");
}

TEST_F(SzelvModal, DeleteWithNothingSelectedCancelledLeavesAllAsItWas) {
  LoadSolid();
  TDefaultTaszk* idle = StartIdle();
  std::string prompt;
  PostSteps({[&] {
               ASSERT_NE(Tool(), nullptr);
               Tool()->GetStatusText(prompt);
               Tool()->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(9))), true);
             },
             [&] { palette.ClickCancel(); }});
  idle->DeleteKey();
  EXPECT_EQ(prompt, ProgramText(kTextSzelvSelectToDelete));
  EXPECT_EQ(state.Sections.SegmentCount(1), 12);
  EXPECT_EQ(Elements(), "000000000000");
  EXPECT_EQ(TaskManager->CurrentTask, idle);

  // With OK the picked part goes.
  PostSteps({[&] { Tool()->PickObject(SzelvHit(kSzelvHitEdge, int32_t(PolygonOf(9))), true); },
             [&] { palette.ClickOK(); }});
  idle->DeleteKey();
  EXPECT_EQ(state.Sections.SegmentCount(1), 8);
}

}  // namespace
