// The arc tools, the perpendicular and parallel construction and the arc
// resolution: the sweep that follows the cursor round (half and full turns,
// either way, a jump onto the start's line), the arc's nodes, lines and
// member with what exists reused, its own undo step, the three-point circle,
// the resolution's range from typing and from the settings file, and the
// reference direction handed to the drawing tool below.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/GeoMerolegesTaszk.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/KorivTask.h"
#include "edit/geometry/frmKorIvFeloszt.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/geometry/ArcGeom.h"
#include "graphics/devices/ProjObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string ArcTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + std::to_string(db.Members().Count());
}

class ArcToolsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_arc.ini");
    TToolDesktop::SetUp();
    desktop->ActiveView()->SetViewKind(kViewXY);
    Db().ModelSettings.AutoIntersect = 1;
  }
  template <class T>
  T* Start(std::unique_ptr<T> task) {
    T* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    return raw;
  }
  static void MoveTo(TKorivTask* tool, double x, double y) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark({x, y, 0});
    tool->ArcCursor()->UpdateArc();
  }
  static void ClickAt(TKorvTaszk* tool, double x, double y) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark({x, y, 0});
    tool->Execute();
  }
  // Moves round the centre (0, 0) at radius 1 from angle a to b (degrees) in steps.
  static void MoveRound(TKorivTask* tool, double a, double b, double step) {
    const int n = int(std::fabs(b - a) / step + 0.5);
    for (int i = 1; i <= n; ++i) {
      const double t = (a + (b - a) * i / n) * kPi / 180;
      MoveTo(tool, std::cos(t), std::sin(t));
    }
  }
  // The turn of each segment about the z axis from the centre, in degrees.
  std::vector<double> SegmentTurns(const TVector3& centre) {
    std::vector<double> turns;
    TKorvDataBase& db = Db();
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      TVector3 a, b;
      db.Lines().GetEndPoints(l, a, b);
      const double ax = a.x - centre.x, ay = a.y - centre.y, bx = b.x - centre.x, by = b.y - centre.y;
      turns.push_back(std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * 180 / kPi);
    }
    return turns;
  }
  // The active view in perspective from the given angles, showing the unit
  // circle some hundred pixels across.
  const TProjector* LookInPerspective(float alfa, float beta, float gamma) {
    TViewPanel* view = desktop->ActiveView();
    view->SetViewKind(kViewPersp);
    TPerspectiveRec rec = view->PerspectiveSettings;
    rec.Angles[0] = alfa;
    rec.Angles[1] = beta;
    rec.Angles[2] = gamma;
    rec.Mode = proPersp;
    rec.Distance = 20;
    view->SetPerspective(rec);
    view->Projector()->SetWindow(-0.03, -0.02, 0.03, 0.02);
    return view->Projector();
  }
  static TPoint PixelOf(const TProjector* pr, const TVector3& p) {
    TPoint q;
    double depth = 0;
    pr->ProjectToPixel(p, q.x, depth, q.y);
    return q;
  }
  // The cursor on a pixel with no model point under it.
  static void HoverUnsnapped(TKorivTask* tool, TPoint pixel) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetHasMark(false);
    if (tool->Cursor()) tool->Cursor()->SetHasMark(false);
    tool->ArcCursor()->X = pixel.x;
    tool->ArcCursor()->Y = pixel.y;
    tool->ArcCursor()->UpdateArc();
  }
  int32_t UndoSteps() {
    int32_t n = 0;
    while (desktop->CanUndo() && n < 100) {
      desktop->UndoStep();
      ++n;
    }
    return n;
  }
};

}  // namespace

// The cursor's sweep follows it round: the arc drawn is the one last shown.
TEST_F(ArcToolsTest, TheArcFollowsTheCursorRoundAndBecomesNodesLinesAndOneMember) {
  ini->SetArcDivision(24);
  struct TCase {
    const char* what;
    double from, to, step;  // degrees, the cursor's way round from the start
    double endX, endY;      // the click
    int64_t segments;
    double turn;            // degrees of each segment
    int64_t nodes;
    double sweepDeg;        // the sweep drawn, signed
  };
  const std::vector<TCase> cases = {
      {"a half circle", 0, 170, 10, -1, 0, 24, 7.5, 25, 180},
      {"a half circle the other way", 0, -170, 10, -1, 0, 24, 7.5, 25, -180},
      {"a full circle: back at the start", 0, 350, 10, 1, 0, 24, 15, 24, 360},
      {"a full circle the other way", 0, -340, 20, 1, 0, 24, 15, 24, -360},
      {"three quarters", 0, 270, 10, 0, -1, 24, 11.25, 25, 270},
      {"a quarter the other way", 0, -90, 10, 0, -1, 24, 3.75, 25, -90},
      // Onto the start's line far from any half turn: the sweep stays.
      {"a jump onto the start's line keeps the sweep", 0, 90, 10, -1, 0, 24, 3.75, 25, 90},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    desktop->Undo().History().Clear();
    TKorivTask* tool = Start(std::make_unique<TKorivTask>());
    ClickAt(tool, 0, 0);
    MoveTo(tool, 1, 0);
    EXPECT_EQ(tool->ArcCursor()->Points.size(), 25u) << "the full circle through the cursor";
    ClickAt(tool, 1, 0);
    ASSERT_EQ(tool->Step, 3);
    MoveRound(tool, c.from, c.to, c.step);
    MoveTo(tool, c.endX, c.endY);
    EXPECT_NEAR(tool->ArcCursor()->Arc.DrawSweep * 180 / kPi, c.sweepDeg, 1e-6);
    ClickAt(tool, c.endX, c.endY);
    EXPECT_EQ(Db().Lines().Count(), c.segments);
    EXPECT_EQ(Db().Nodes().Count(), c.nodes) << "a full circle's first and last share a node";
    for (double t : SegmentTurns({0, 0, 0})) EXPECT_NEAR(t, c.turn, 1e-6);
    EXPECT_EQ(Db().Members().Count(), 1);
    EXPECT_EQ(tool->Step, 1);
    EXPECT_EQ(UndoName(), ProgramText(TKorivTask::kTextStepCentre) + " / 24; R = " + GeomLengthText(1));
  }
}

TEST_F(ArcToolsTest, AnArcOverWhatExistsReusesItAndMakesNoMember) {
  ini->SetArcDivision(6);
  TKorivTask* tool = Start(std::make_unique<TKorivTask>());
  auto halfCircle = [&] {
    ClickAt(tool, 0, 0);
    ClickAt(tool, 1, 0);
    MoveRound(tool, 0, 170, 10);
    ClickAt(tool, -1, 0);
  };
  halfCircle();
  ASSERT_EQ(Db().Lines().Count(), 6);
  ASSERT_EQ(Db().Members().Count(), 1);
  const std::string once = ArcTables(Db());
  halfCircle();
  EXPECT_EQ(ArcTables(Db()), once) << "the same nodes and lines, no second member";
  TaskManager->EndTasksFrom(kLevelTool);
  EXPECT_EQ(UndoSteps(), 2) << "each arc is a step of its own";
  EXPECT_EQ(Db().Nodes().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(ArcTables(Db()), once);
}

TEST_F(ArcToolsTest, ThreePointsGiveTheirCircleAndTheArcRunsByTheSecond) {
  TVector3 m;
  ASSERT_TRUE(CircleCentre({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, m));
  EXPECT_NEAR(PointDistance(m, {0, 0, 0}), 0, 1e-9);
  ASSERT_TRUE(CircleCentre({3, 1, 2}, {1, 3, 2}, {-1, 1, 2}, m));
  EXPECT_NEAR(PointDistance(m, {1, 1, 2}), 0, 1e-9);
  EXPECT_FALSE(CircleCentre({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, m)) << "collinear points";
  EXPECT_EQ(PreviewCircleSegments(1), 32);

  ini->SetArcDivision(8);
  struct TCase {
    const char* what;
    TVector3 b;
    double sweepDeg;
  };
  const std::vector<TCase> cases = {
      {"by way of the upper half", {0, 1, 0}, 180},
      {"by way of the lower half", {0, -1, 0}, -180},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    desktop->Undo().History().Clear();
    TKoriv3PTask* tool = Start(std::make_unique<TKoriv3PTask>());
    ClickAt(tool, 1, 0);
    ClickAt(tool, 1, 0);
    EXPECT_EQ(tool->Step, 2) << "a second point on the first is ignored";
    ClickAt(tool, c.b.x, c.b.y);
    EXPECT_EQ(tool->Step, 4);
    ClickAt(tool, -1, 0);
    ASSERT_EQ(tool->Step, 3);
    EXPECT_NEAR(PointDistance(tool->Centre, {0, 0, 0}), 0, 1e-9);
    EXPECT_NEAR(tool->ArcCursor()->Arc.DrawSweep * 180 / kPi, c.sweepDeg, 1e-6);
    ClickAt(tool, -1, 0);
    EXPECT_EQ(Db().Lines().Count(), 8);
    for (double t : SegmentTurns({0, 0, 0})) EXPECT_NEAR(t, 22.5, 1e-6);
    EXPECT_EQ(UndoName(), ProgramText(TKorivTask::kTextStepThreePoint) + " / 8; R = " + GeomLengthText(1));
  }
  // The whole circle: on round to the first point.
  TaskManager->EndTasksFrom(kLevelPage);
  Db().Clear();
  TKoriv3PTask* tool = Start(std::make_unique<TKoriv3PTask>());
  ClickAt(tool, 1, 0);
  ClickAt(tool, 0, 1);
  ClickAt(tool, -1, 0);
  MoveRound(tool, 180, 350, 10);
  ClickAt(tool, 1, 0);
  EXPECT_EQ(Db().Lines().Count(), 8);
  EXPECT_EQ(Db().Nodes().Count(), 8);
  for (double t : SegmentTurns({0, 0, 0})) EXPECT_NEAR(t, 45, 1e-6);
}

// A centre picked on a surface element puts the arc in that element's plane,
// whatever the view shows.
TEST_F(ArcToolsTest, ACentreOnASurfaceElementPutsTheArcInItsPlane) {
  ini->SetArcDivision(12);
  TKorivTask* tool = Start(std::make_unique<TKorivTask>());
  TAzonositasRec h;
  h.Clear();
  h.Kind = 4;
  h.Form = kHitPlanar;
  h.Index = 1;
  h.Normal = TVector3{0, 1, 0};
  tool->Identifier()->Clear();
  tool->Identifier()->Append(&h);
  tool->AuxCursor()->SetMark({0, 0, 0});
  tool->Execute();
  ASSERT_TRUE(tool->PlaneFromSurface);
  auto at = [&](double deg) {
    const double t = deg * kPi / 180;
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark({std::cos(t), 0, std::sin(t)});
  };
  at(0);
  tool->Execute();
  for (int a = 10; a <= 170; a += 10) {
    at(a);
    tool->ArcCursor()->UpdateArc();
  }
  at(180);
  tool->Execute();
  ASSERT_EQ(Db().Lines().Count(), 12);
  for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) {
    const TVector3 p = Db().Nodes().Coord(n);
    EXPECT_NEAR(p.y, 0, 1e-12) << "node " << n;
    EXPECT_NEAR(std::hypot(p.x, p.z), 1, 1e-9) << "node " << n;
  }
}

// Esc at the end or the start goes back to the centre; at the centre it ends the tool.
TEST_F(ArcToolsTest, EscStepsBackAndTheResolutionWindowLivesWithTheTool) {
  TKorivTask* tool = Start(std::make_unique<TKorivTask>());
  ASSERT_NE(tool->ResolutionWindow, nullptr);
  EXPECT_TRUE(tool->ResolutionWindow->Visible());
  ClickAt(tool, 0, 0);
  ClickAt(tool, 2, 0);
  tool->Cancel();
  EXPECT_EQ(tool->Step, 1);
  EXPECT_EQ(TaskManager->CurrentTask, tool);
  EXPECT_EQ(Db().Nodes().Count(), 0) << "the centre and start make no node";
  // The window's Cancel ends the tool at the next mouse move.
  ClickAt(tool, 0, 0);
  tool->ResolutionWindow->btnCancelClick();
  EXPECT_TRUE(tool->FinishRequested);
  tool->MouseMove(nullptr, {}, 5, 5);
  Application->ProcessMessages();
  EXPECT_NE(TaskManager->CurrentTask, tool);
}

// Typed and stored resolutions alike end up between 2 and the maximum; the
// preview computes resolution + 1 points.
TEST_F(ArcToolsTest, TheResolutionIsBoundedWhetherTypedOrStored) {
  struct TStored {
    int32_t stored, read;
  };
  for (const TStored& s : std::vector<TStored>{{24, 24}, {0, 2}, {-7, 2}, {1, 2}, {3600, 3600}, {2000000000, 3600}}) {
    ini->SetArcDivision(s.stored);
    EXPECT_EQ(StoredArcDivision(), s.read) << s.stored;
  }
  ini->SetArcDivision(2000000000);
  TKorivTask* tool = Start(std::make_unique<TKorivTask>());
  ClickAt(tool, 0, 0);
  ClickAt(tool, 1, 0);
  MoveTo(tool, 0, 1);
  EXPECT_EQ(tool->ArcCursor()->Points.size(), size_t(kArcDivisionMax) + 1);
  struct TTyped {
    const char* text;
    int32_t stored;
  };
  TfrmKorIvFeloszt* w = tool->ResolutionWindow;
  ASSERT_NE(w, nullptr);
  for (const TTyped& t : std::vector<TTyped>{{"1", 2}, {"0", 2}, {"36", 36}, {"999999", kArcDivisionMax}}) {
    SCOPED_TRACE(t.text);
    w->edFeloszt->SetText(t.text);
    w->edFelosztExit();
    EXPECT_EQ(ini->GetArcDivision(), t.stored);
    EXPECT_EQ(w->edFeloszt->ValueInt(), t.stored);
    EXPECT_EQ(tool->Resolution(), t.stored);
  }
  MoveTo(tool, -1, 0.2);
  EXPECT_EQ(tool->ArcCursor()->Points.size(), size_t(kArcDivisionMax) + 1);
}

// In a general view the arc's plane shows its viewer's side: the normal is
// turned towards the eye whatever side it had before, so the way round the
// arc goes is the way the mouse went on the screen. A cursor that snapped to
// nothing is followed on the screen about the centre's pixel.
TEST_F(ArcToolsTest, InAGeneralViewTheArcFacesTheViewerAndFollowsAnUnsnappedCursor) {
  ini->SetArcDivision(12);
  struct TCase {
    const char* what;
    float alfa, beta, gamma;
    bool snapped;  // the cursor holds a model point on the way round
  };
  const std::vector<TCase> cases = {
      {"seen from one side, snapped", 30, 20, 30, true},
      {"seen from the other side, snapped", -30, -20, -30, true},
      {"seen from one side, on the screen only", 30, 20, 30, false},
      {"seen from the other side, on the screen only", -30, -20, -30, false},
  };
  double sideSeen[2] = {0, 0};
  for (size_t k = 0; k < cases.size(); ++k) {
    const TCase& c = cases[k];
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    desktop->Undo().History().Clear();
    TViewPanel* view = desktop->ActiveView();
    view->SetViewKind(kViewPersp);
    TPerspectiveRec rec = view->PerspectiveSettings;
    rec.Angles[0] = c.alfa;
    rec.Angles[1] = c.beta;
    rec.Angles[2] = c.gamma;
    rec.Mode = proPersp;
    rec.Distance = 20;
    view->SetPerspective(rec);
    // A window that shows the unit circle some hundred pixels across.
    view->Projector()->SetWindow(-0.03, -0.02, 0.03, 0.02);
    const TProjector* pr = view->Projector();
    TVector3 eye{};
    pr->CameraToWorld({0, 0, 0}, eye);
    ASSERT_GT(std::fabs(eye.z), 1) << "the eye off the arc's plane";
    sideSeen[k % 2] = eye.z;

    TKorivTask* tool = Start(std::make_unique<TKorivTask>());
    ClickAt(tool, 0, 0);
    ClickAt(tool, 1, 0);
    ASSERT_EQ(tool->Step, 3);
    TKorivCursor* cursor = tool->ArcCursor();
    // The side kept from before faces away from the eye.
    cursor->Normal = {0, 0, eye.z > 0 ? -1.0 : 1.0};
    // From the start by way of (0, 1) round to (-1, 0).
    for (int a = 10; a <= 180; a += 10) {
      const double t = a * kPi / 180;
      const TVector3 p{std::cos(t), std::sin(t), 0};
      tool->Identifier()->Clear();
      if (c.snapped) {
        tool->AuxCursor()->SetMark(p);
      } else {
        tool->AuxCursor()->SetHasMark(false);
        int32_t px = 0, py = 0;
        double depth = 0;
        pr->ProjectToPixel(p, px, depth, py);
        cursor->X = px;
        cursor->Y = py;
      }
      cursor->UpdateArc();
      if (a == 90) {
        ASSERT_EQ(cursor->Points.size(), 13u) << "the preview follows the cursor";
        EXPECT_GT(PointDistance(cursor->Points.back(), {1, 0, 0}), 0.5);
      }
    }
    // Half a turn the positive way about +z: from below, the way back
    // round the normal that faces the eye; unsnapped, about the normal kept.
    EXPECT_NEAR(cursor->Arc.DrawSweep * cursor->Normal.z, kPi, c.snapped ? 1e-6 : 0.05);
    EXPECT_NEAR(PointDistance(cursor->Points.back(), {-1, 0, 0}), 0, c.snapped ? 1e-9 : 0.05);
    if (c.snapped) {
      EXPECT_NEAR(cursor->Normal.z, eye.z > 0 ? 1 : -1, 1e-12) << "the normal faces the eye";
    }
    ClickAt(tool, -1, 0);
    EXPECT_EQ(Db().Lines().Count(), 12);
    for (double t : SegmentTurns({0, 0, 0})) EXPECT_NEAR(t, 15, 1e-6);
    for (int64_t n = 1; n <= Db().Nodes().Count(); ++n)
      EXPECT_GE(Db().Nodes().Coord(n).y, -1e-9) << "the half by way of (0, 1), node " << n;
  }
  EXPECT_LT(sideSeen[0] * sideSeen[1], 0) << "both sides of the plane were seen";
  TaskManager->EndTasksFrom(kLevelPage);
  desktop->ActiveView()->SetViewKind(kViewXY);
}

// With nothing under the cursor in a general view the three-point preview
// finds its circle on the screen, through the pixels of the first two points
// and the cursor's: 32 chords from the first point, repainted within the
// circle's box.
TEST_F(ArcToolsTest, InAGeneralViewTheThreePointCircleOfAnUnsnappedCursorIsFoundOnTheScreen) {
  const TProjector* pr = LookInPerspective(30, 20, 30);
  TKoriv3PTask* tool = Start(std::make_unique<TKoriv3PTask>());
  ClickAt(tool, 1, 0);
  ClickAt(tool, 0, 1);
  ASSERT_EQ(tool->Step, 4);
  auto* cursor = dynamic_cast<TKoriv3PCursor*>(tool->ArcCursor());
  ASSERT_NE(cursor, nullptr);
  const TPoint a = PixelOf(pr, {1, 0, 0}), b = PixelOf(pr, {0, 1, 0}), c = PixelOf(pr, {-0.6, -0.8, 0});
  HoverUnsnapped(tool, c);
  EXPECT_TRUE(cursor->Circle.empty()) << "no model circle without a model point";
  ASSERT_EQ(cursor->CirclePixels.size(), 33u);
  const std::vector<TPoint>& px = cursor->CirclePixels;
  EXPECT_TRUE(px.front().x == a.x && px.front().y == a.y) << "it starts at the first point";
  EXPECT_TRUE(px.back().x == a.x && px.back().y == a.y) << "and closes there";
  double mx = 0, my = 0;
  for (size_t i = 0; i + 1 < px.size(); ++i) mx += px[i].x / 32.0, my += px[i].y / 32.0;
  const auto from = [&](TPoint q) { return std::hypot(q.x - mx, q.y - my); };
  const double r = from(a);
  ASSERT_GT(r, 50) << "a circle some hundred pixels across";
  for (const TPoint& q : px) EXPECT_NEAR(from(q), r, 1.5);
  EXPECT_NEAR(from(b), r, 1.5) << "through the second point's pixel";
  EXPECT_NEAR(from(c), r, 1.5) << "through the cursor";

  TRect client, box;
  ASSERT_TRUE(cursor->GetClientRect(client));
  cursor->GetBoundsRect(box);
  TRect want{px[0].x, px[0].y, px[0].x, px[0].y};
  for (const TPoint& q : px) {
    want.Left = std::min(want.Left, q.x - 2), want.Top = std::min(want.Top, q.y - 2);
    want.Right = std::max(want.Right, q.x + 2), want.Bottom = std::max(want.Bottom, q.y + 2);
  }
  EXPECT_EQ(box.Left, std::max(want.Left, client.Left));
  EXPECT_EQ(box.Top, std::max(want.Top, client.Top));
  EXPECT_EQ(box.Right, std::min(want.Right, client.Right));
  EXPECT_EQ(box.Bottom, std::min(want.Bottom, client.Bottom));
  cursor->Draw();

  // On the screen line through the two points there is no circle.
  HoverUnsnapped(tool, {2 * b.x - a.x, 2 * b.y - a.y});
  EXPECT_TRUE(cursor->CirclePixels.empty());
  // A model point again: the circle in the model.
  MoveTo(tool, -0.6, -0.8);
  EXPECT_TRUE(cursor->CirclePixels.empty());
  EXPECT_EQ(cursor->Circle.size(), 33u);
  TaskManager->EndTasksFrom(kLevelPage);
  desktop->ActiveView()->SetViewKind(kViewXY);
}

// A typed end in a general view: the cursor's model point when it holds one;
// otherwise the typed point taken along its line of sight onto the arc's
// plane, where the arc then ends.
TEST_F(ArcToolsTest, InAGeneralViewATypedEndIsTheCursorsPointOrLiesOnTheArcsPlane) {
  ini->SetArcDivision(12);
  const TProjector* pr = LookInPerspective(30, 20, 30);
  TKoordObj* const keptWindow = CoordWindow;
  TKenyszerObj* const keptConstraint = ProgramConstraint;
  struct TCase {
    const char* what;
    bool snapped;  // the cursor holds (0, 1, 0)
  };
  for (const TCase& c : {TCase{"the cursor's point", true}, TCase{"on the screen only", false}}) {
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    TKorivTask* tool = Start(std::make_unique<TKorivTask>());
    ClickAt(tool, 0, 0);
    TVector3 point{};
    bool handled = false, result = false;
    tool->QueryCoordInput(TKoordObj::fX, point, handled, result);
    EXPECT_FALSE(handled) << "nothing typed is taken before the end";
    ClickAt(tool, 1, 0);
    ASSERT_EQ(tool->Step, 3);
    {
      TKoordObj window;
      window.SetViewPlane(kViewPersp);
      window.SetXYZAbsolute(true);
      // Typed off the plane z = 0 of the arc.
      const TVector3 typed{-0.3, 0.8, 0.6};
      window.SetFieldText(TKoordObj::fX, "-0.3");
      window.SetFieldText(TKoordObj::fY, "0.8");
      window.SetFieldText(TKoordObj::fZ, "0.6");
      if (c.snapped) MoveTo(tool, 0, 1);
      else HoverUnsnapped(tool, PixelOf(pr, {0, 1, 0}));
      ASSERT_TRUE(window.EnterField(TKoordObj::fZ));
      const TVector3 q = window.CurrentPoint;
      if (c.snapped) {
        EXPECT_NEAR(PointDistance(q, {0, 1, 0}), 0, 1e-12);
        EXPECT_NEAR(PointDistance(tool->EndPoint, {0, 1, 0}), 0, 1e-12);
      } else {
        EXPECT_NEAR(q.z, 0, 1e-9) << "on the arc's plane";
        const TPoint want = PixelOf(pr, typed), got = PixelOf(pr, q);
        EXPECT_LE(std::abs(got.x - want.x) + std::abs(got.y - want.y), 1) << "where the typed point shows";
      }
      EXPECT_EQ(tool->Step, 1) << "the arc was made";
      ASSERT_EQ(Db().Lines().Count(), 12);
      for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) EXPECT_NEAR(Db().Nodes().Coord(n).z, 0, 1e-9);
      // The arc ends in the direction of the point taken.
      const double len = std::hypot(q.x, q.y);
      double nearest = 1e9;
      for (int64_t n = 1; n <= Db().Nodes().Count(); ++n)
        nearest = std::min(nearest, PointDistance(Db().Nodes().Coord(n), {q.x / len, q.y / len, 0}));
      EXPECT_NEAR(nearest, 0, 1e-6);
    }
    CoordWindow = keptWindow;
    ProgramConstraint = keptConstraint;
  }
  TaskManager->EndTasksFrom(kLevelPage);
  desktop->ActiveView()->SetViewKind(kViewXY);
}

// ---- the perpendicular and parallel construction ----

TEST_F(ArcToolsTest, TheConstructionHandsItsDirectionToTheToolBelow) {
  const bool undoBefore = desktop->UndoEnabled();
  EXPECT_FALSE(CanStartGeoMeroleges()) << "no tool runs";
  // Neither the node tool nor the page answers for a construction.
  Start(std::make_unique<TGrafCspTaszk>());
  EXPECT_FALSE(CanStartGeoMeroleges());
  EXPECT_FALSE(StartGeoMeroleges(false));
  struct TCase {
    const char* what;
    bool parallel;
    std::vector<TVector3> clicks;  // free points; none: a line clicked
    uint8_t guideKind;
    TVector3 a, b;
  };
  const std::vector<TCase> cases = {
      {"a line clicked once, perpendicular", false, {}, 0, {0, 0, 0}, {3, 4, 0}},
      {"two free points, parallel", true, {{1, 1, 0}, {2, 3, 0}}, 1, {1, 1, 0}, {2, 3, 0}},
      // Too close to give a direction: the third point starts again.
      {"two points too close, then two more", false, {{1, 1, 0}, {1.0001, 1, 0}, {5, 5, 0}, {6, 5, 0}}, 0,
       {5, 5, 0}, {6, 5, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    TGrafPoligonTaszk* line = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false));
    ClickAt(line, 10, 10);
    ASSERT_TRUE(CanStartGeoMeroleges());
    ASSERT_TRUE(StartGeoMeroleges(c.parallel));
    auto* task = dynamic_cast<TGeoMerolegesTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(desktop->UndoEnabled()) << "no undo while the reference is taken";
    if (c.clicks.empty()) {
      TAzonositasRec h;
      h.Clear();
      h.Kind = 1;
      h.Form = kHitSegment;
      h.Index = 1;
      h.EndA = c.a;
      h.EndB = c.b;
      task->Identifier()->Clear();
      task->Identifier()->Append(&h);
      task->Execute();
    } else {
      for (size_t i = 0; i < c.clicks.size(); ++i) {
        ASSERT_EQ(TaskManager->CurrentTask, task) << "still taking points at " << i;
        task->Identifier()->Clear();
        task->AuxCursor()->SetMark(c.clicks[i]);
        task->Execute();
      }
    }
    Application->ProcessMessages();
    EXPECT_EQ(TaskManager->CurrentTask, line) << "the construction ended";
    EXPECT_EQ(line->PointCount, 1) << "the line's pending point stays";
    EXPECT_EQ(line->GuideKind, c.guideKind);
    EXPECT_NEAR(PointDistance(line->GuidePointA, c.a), 0, 1e-12);
    EXPECT_NEAR(PointDistance(line->GuidePointB, c.b), 0, 1e-12);
    EXPECT_EQ(desktop->UndoEnabled(), undoBefore);
  }
  // Esc ends it with the tool below untouched.
  TGrafPoligonTaszk* line = dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(line, nullptr);
  line->GuidePending = false;
  ASSERT_TRUE(StartGeoMeroleges(false));
  TaskManager->CancelCurrent();
  Application->ProcessMessages();
  EXPECT_EQ(TaskManager->CurrentTask, line);
  EXPECT_EQ(desktop->UndoEnabled(), undoBefore);
}
