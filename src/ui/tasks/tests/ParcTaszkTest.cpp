// The selection shape tasks driven as the idle task starts them: the
// palette's shape picks the task, each shape's clicks, the ignored
// degenerate clicks, and the endings that select nothing (Esc, a double
// click, the release of the modifier that holds the idle task's mode).
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/ParcTaszk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

#include "foundation/settings/ShellHooks.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Nodes 1-6 at x = 0..5 on the ground, lines 1-5 between them.
class ShapeTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    SelectionPalette = &palette;
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TKorvDataBase& db = *desktop->Database;
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int i = 1; i <= 5; ++i) fixture::AddLine(db, i, i + 1, lkBeam);
    desktop->GeometryChanged();
    desktop->ActiveView()->SetViewKind(kViewXY);  // the clicks below lie in the ground plane
    desktop->ActiveView()->FitView();
    Application->ProcessMessages();
    auto t = std::make_unique<TDefaultTaszk>(1);
    idle = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    palette.SetAllowedKinds(TObjKindSet::Of({0, 2}));
    idle->ApplyFilter();
  }
  void TearDown() override {
    TaskManager->EndTasksFrom(1);
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    SelectionPalette = nullptr;
    TaskHooks() = TTaskHooks{};
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // The idle task's press at a world point starts the palette's shape.
  TParcTeglaTaszk* StartShape(uint8_t shape, const TVector3& at) {
    palette.SetShape(shape);
    for (TTaskCursor* c : {idle->Cursor(), idle->AuxCursor()})
      if (c) c->PressPoint = at;
    idle->StartShapeTask(shape);
    return dynamic_cast<TParcTeglaTaszk*>(TaskManager->CurrentTask);
  }
  // A click of the shape task at a world point.
  void ShapeClick(TParcTeglaTaszk* s, const TVector3& at) {
    s->AuxCursor()->Point = at;
    s->Execute();
  }
  std::string Nodes() {
    std::string s;
    for (int64_t i = 1; i <= 6; ++i) s += desktop->Database->Nodes().Flags().HasFlag(i, kFlagsSelected) ? '1' : '0';
    return s;
  }
  std::string Lines() {
    std::string s;
    for (int64_t i = 1; i <= 5; ++i) s += desktop->Database->Lines().Flags().HasFlag(i, kFlagsSelected) ? '1' : '0';
    return s;
  }
  bool ShapeRuns() { return TaskManager->CurrentTask != idle; }

  TKijeloloState palette;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TDefaultTaszk* idle = nullptr;
};

}  // namespace

TEST_F(ShapeTaskTest, ThePalettesShapeStartsItsTaskAtThePress) {
  const TVector3 at{1, 1, 0};
  const struct {
    uint8_t shape;
    const std::type_info& type;
    bool dblClickCancels;
  } cases[] = {{0, typeid(TParcTeglaTaszk), true},
               {1, typeid(TParcFTeglaTaszk), true},
               {2, typeid(TParcIvTaszk), true},
               {3, typeid(TParcGyuruTaszk), true},
               {4, typeid(TParcPoligonTaszk), false}};
  for (const auto& c : cases) {
    TParcTeglaTaszk* s = StartShape(c.shape, at);
    ASSERT_NE(s, nullptr) << int(c.shape);
    EXPECT_EQ(typeid(*s), c.type);
    EXPECT_EQ(s->Level, 12);
    EXPECT_EQ(s->Points[0].x, 1);
    EXPECT_EQ(s->CancelOnDblClick, c.dblClickCancels);
    TaskManager->EndTasksFrom(12);
  }
  EXPECT_FALSE(ShapeRuns());
  idle->StartShapeTask(9);
  EXPECT_FALSE(ShapeRuns()) << "an unknown shape starts nothing";
}

TEST_F(ShapeTaskTest, EachShapeSelectsWhatItsClicksEnclose) {
  struct TCase {
    const char* what;
    uint8_t shape;
    std::vector<TVector3> clicks;  // the press first
    const char *nodes, *lines;
  };
  const TCase cases[] = {
      {"box from lower right to upper left", 0, {{2.5, -1, 0}, {-0.5, 1, 0}}, "111000", "11000"},
      {"box the other way", 0, {{-0.5, 1, 0}, {2.5, -1, 0}}, "111000", "11000"},
      {"skew box along x, width toward +y", 1, {{0.5, -0.5, 0}, {3.5, -0.5, 0}, {0, 0.5, 0}}, "011100", "01100"},
      {"quarter sector round node 1", 2, {{0, 0, 0}, {2.5, 0, 0}, {0, 2, 0}}, "111000", "11000"},
      {"ring round node 1 leaving it out", 3, {{0, 0, 0}, {3.5, 0, 0}, {3.5, 0.01, 0}, {0.5, 0, 0}}, "011100",
       "01100"},
      {"polygon closed on vertex 1", 4, {{1.5, -1, 0}, {4.5, -1, 0}, {4.5, 1, 0}, {1.5, 1, 0}, {1.5, -1, 0}},
       "001110", "00110"},
  };
  for (const TCase& c : cases) {
    desktop->ClearSelection(false);
    TParcTeglaTaszk* s = StartShape(c.shape, c.clicks[0]);
    ASSERT_NE(s, nullptr) << c.what;
    for (size_t i = 1; i < c.clicks.size(); ++i) {
      ASSERT_TRUE(ShapeRuns()) << c.what << ": ended before click " << i;
      ShapeClick(s, c.clicks[i]);
    }
    EXPECT_FALSE(ShapeRuns()) << c.what;
    EXPECT_EQ(Nodes(), c.nodes) << c.what;
    EXPECT_EQ(Lines(), c.lines) << c.what;
  }
}

TEST_F(ShapeTaskTest, DegenerateClicksAreIgnored) {
  // A radius point at the centre: the prompt stays.
  TParcTeglaTaszk* s = StartShape(TKijeloloState::kSector, {0, 0, 0});
  std::string before, after;
  s->GetStatusText(before);
  ShapeClick(s, {0.0001, 0, 0});
  s->GetStatusText(after);
  EXPECT_EQ(s->Points.size(), 1u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(before, ProgramText(2722));
  TaskManager->EndTasksFrom(12);

  // A polygon's vertex 2 clicked again does nothing; a double click closes.
  auto* p = dynamic_cast<TParcPoligonTaszk*>(StartShape(TKijeloloState::kPolygon, {1.5, -1, 0}));
  ASSERT_NE(p, nullptr);
  ShapeClick(p, {5.5, -1, 0});
  ShapeClick(p, {5.5, -1, 0});
  EXPECT_EQ(p->Vertices.size(), 2u);
  ShapeClick(p, {5.5, 1, 0});
  ShapeClick(p, {1.5, 1, 0});
  EXPECT_EQ(p->Vertices.size(), 4u);
  p->DblClick(nullptr);
  EXPECT_FALSE(ShapeRuns());
  EXPECT_EQ(Nodes(), "001111");
}

TEST_F(ShapeTaskTest, EndingsBeforeTheShapeIsDoneSelectNothing) {
  desktop->ClearSelection(false);
  // Esc.
  TParcTeglaTaszk* s = StartShape(TKijeloloState::kBox, {-1, -1, 0});
  TaskManager->CancelCurrent();
  EXPECT_FALSE(ShapeRuns());
  // A double click while a sector is drawn: its first click placed a point.
  s = StartShape(TKijeloloState::kSector, {0, 0, 0});
  ShapeClick(s, {5, 0, 0});
  ASSERT_TRUE(ShapeRuns());
  s->DblClick(nullptr);
  EXPECT_FALSE(ShapeRuns());
  // Releasing Shift that holds the idle task's mode gives the palette its mode back.
  palette.SetMode(TKijeloloState::kInvert);
  WORD key = 16;
  idle->KeyDown(nullptr, key, TShiftState(ssShift));
  ASSERT_EQ(palette.GetMode(), TKijeloloState::kSelect);
  s = StartShape(TKijeloloState::kSkewBox, {-1, -1, 0});
  ShapeClick(s, {6, -1, 0});
  key = 16;
  TaskManager->KeyUp(nullptr, key, TShiftState());
  EXPECT_FALSE(ShapeRuns());
  EXPECT_EQ(palette.GetMode(), TKijeloloState::kInvert);
  EXPECT_EQ(idle->TemporaryMode, TDefaultTaszk::kTempNone);
  // Releasing Ctrl in Shift mode goes on drawing.
  idle->KeyDown(nullptr, key = 16, TShiftState(ssShift));
  s = StartShape(TKijeloloState::kBox, {-1, -1, 0});
  key = 17;
  TaskManager->KeyUp(nullptr, key, TShiftState(ssShift));
  EXPECT_TRUE(ShapeRuns());
  TaskManager->EndTasksFrom(12);
  EXPECT_EQ(Nodes(), "000000");
}

// While a shape is drawn Shift starts no guide; once the skew box's edge is
// placed, a guide the coordinate window sets becomes the width guide across
// the edge, a typed value is taken along the line from the edge's end to the
// cursor, and Esc releases the guide and allows Shift again.
TEST_F(ShapeTaskTest, TheSkewBoxTakesTheWidthGuideAndTypedValuesAlongTheCursorLine) {
  TKoordObj window;
  window.Constraint.Enabled = 1;  // as a tool below would have it
  auto* s = dynamic_cast<TParcFTeglaTaszk*>(StartShape(TKijeloloState::kSkewBox, {0, 0, 0}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(window.Constraint.ShiftAllowed, 0);
  s->BeginConstraint();
  EXPECT_FALSE(window.Constraint.Defined) << "Shift starts no guide";
  bool handled = true, result = false;
  TVector3 typed;
  s->QueryCoordInput(TKoordObj::fY, typed, handled, result);
  EXPECT_FALSE(handled) << "before the edge the window resolves typing itself";
  window.Constraint.SetFixY(0, 2.0);
  EXPECT_EQ(window.Constraint.Kind, TKenyszerObj::kFixY) << "before the edge a guide stays the window's";
  window.Constraint.Release();

  ShapeClick(s, {4, 0, 0});
  window.Constraint.SetFixY(0, 2.0);
  ASSERT_TRUE(window.Constraint.Defined);
  EXPECT_EQ(window.Constraint.Kind, TKenyszerObj::kPlane);
  EXPECT_EQ(window.Constraint.Holder, TParcFTeglaTaszk::kWidthGuideHolder);
  EXPECT_EQ(window.Constraint.RefPoint, (TVector3{4, 0, 0}));
  const TMatrix3& f = window.Constraint.Frame;
  EXPECT_NEAR(f[3], -1, 1e-12) << "y along the edge toward point 1";
  EXPECT_NEAR(f[0], 0, 1e-12) << "x across the edge";
  EXPECT_NEAR(std::hypot(f[0], f[1], f[2]), 1, 1e-12);

  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) window.SetFieldText(n, "0");
  window.SetFieldText(TKoordObj::fY, "2.5");
  s->AuxCursor()->Point = {4, 2, 0};
  s->QueryCoordInput(TKoordObj::fY, typed, handled, result);
  EXPECT_TRUE(handled && result);
  EXPECT_NEAR(typed.x, 4, 1e-9);
  EXPECT_NEAR(typed.y, 2.5, 1e-9);
  EXPECT_NEAR(typed.z, 0, 1e-9);
  window.ViewKind = kViewPersp;
  s->QueryCoordInput(TKoordObj::fY, typed, handled, result);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(result) << "a perspective view resolves no typed point";
  window.ViewKind = kViewXY;

  TaskManager->CancelCurrent();
  EXPECT_FALSE(ShapeRuns());
  EXPECT_FALSE(window.Constraint.Defined) << "Esc releases the width guide";
  EXPECT_EQ(window.Constraint.ShiftAllowed, 1);

  // An edge of no length gives no guide, and nothing is divided by zero.
  s = dynamic_cast<TParcFTeglaTaszk*>(StartShape(TKijeloloState::kSkewBox, {1, 1, 0}));
  ASSERT_NE(s, nullptr);
  ShapeClick(s, {1, 1, 0});
  ASSERT_EQ(s->Points.size(), 2u);
  window.Constraint.SetFixY(0, 2.0);
  EXPECT_FALSE(window.Constraint.Defined);
  TaskManager->EndTasksFrom(12);
  EXPECT_EQ(window.Constraint.ShiftAllowed, 1);
}

TEST_F(ShapeTaskTest, InASideViewTheBoxTestsTheViewsOwnAxes) {
  // Nodes 1-6 at x = 0..5 on the ground; lift nodes 4-6 by 3 along z and view
  // them from the side (x across, z up): a box round the ground takes 1-3.
  TKorvDataBase& db = *desktop->Database;
  for (int32_t i = 4; i <= 6; ++i) db.Nodes().SetCoord(i, {double(i - 1), 0, 3});
  desktop->GeometryChanged();
  desktop->ActiveView()->SetViewKind(kViewXZ);
  desktop->ActiveView()->FitView();
  TParcTeglaTaszk* s = StartShape(0, {-0.5, 0, -1});
  ASSERT_NE(s, nullptr);
  ShapeClick(s, {5.5, 0, 1});
  EXPECT_EQ(Nodes(), "111000");
  EXPECT_EQ(Lines(), "11000");
}
