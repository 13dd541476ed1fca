// The subdivision tools: the counts of nodes and lines each pattern makes,
// the shape checks and the corner question, the click order of a square,
// the mesh marks, reuse of what lies in the region, the undo step of each
// region, AutoIntersect back after a failure, the count dialogs with their
// stored counts, and the palette that hands its pattern to the main
// window's button.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/geometry/GrafFeloTaszk.h"
#include "edit/geometry/SubdivisionGrid.h"
#include "edit/geometry/frmHalo.h"
#include "edit/geometry/frmpN.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/FlagsObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/Views.h"

namespace {

// Lets the rows of the shape table write a corner as an offset from another, as in x + Polar(10,
// 25).
TVector3 operator+(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Gives a point in the XY plane at distance r from the origin, at an angle in degrees counted from
// the X axis: Polar(10, 10) is about (9.85, 1.74, 0).
TVector3 Polar(double r, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {r * std::cos(a), r * std::sin(a), 0};
}

// Fixture for tools that open a modal dialog before they start and may ask a yes/no question while
// they work. The responder passes each form to the function in dialog, questions go to a list with
// a preset answer, and corners are given as model points in the XY view instead of pixels.
class SubdivisionTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_subdivision.ini");
    TToolDesktop::SetUp();
    Db().ModelSettings.AutoIntersect = 1;
    desktop->ActiveView()->SetViewKind(kViewXY);
    // The function in dialog is looked up each time a form is shown, so a test can replace it
    // between two starts. While none is set, the form is answered with OK.
    responder.OnShowModal = [this](TForm& f) { return dialog ? dialog(f) : int(mrOk); };
    // The lambda captures nothing; it reaches the list and the answer through the static functions
    // below.
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      return Answer();
    };
  }
  void TearDown() override {
    // Taken off before the desktop is torn down, so a question asked on the way down no longer
    // reaches the list.
    AskYesNoProc = nullptr;
    TToolDesktop::TearDown();
  }
  // A function-local static outlives the single test, so a test that counts questions has to clear
  // the list first.
  static std::vector<std::string>& Questions() {
    static std::vector<std::string> q;
    return q;
  }
  // Yes unless a test sets it. The value carries over to later tests, so whoever sets it to No
  // must end on Yes.
  static bool& Answer() {
    static bool yes = true;
    return yes;
  }
  // A tool started with its counts typed into the dialog and confirmed.
  TGrafFeloTaszk* StartTool(uint8_t pattern, int32_t n1, int32_t n2, bool recognise) {
    // The counts are captured by value because the lambda stays in dialog after StartTool has
    // returned and would answer a later form as well.
    dialog = [n1, n2, recognise](TForm& f) {
      // The triangle patterns open the form with one count, the quadrilateral patterns the one
      // with two. For the first, n2 is not used, so callers pass the same number twice.
      if (auto* d = dynamic_cast<TfrmpN*>(&f)) {
        d->spN->SetValueInt(n1);
        d->cbFeluletek->SetChecked(recognise);
      } else if (auto* d2 = dynamic_cast<TfrmpN1N2*>(&f)) {
        d2->spN1->SetValueInt(n1);
        d2->spN2->SetValueInt(n2);
        d2->cbFeluletek->SetChecked(recognise);
      }
      return int(mrOk);
    };
    EXPECT_TRUE(StartSubdivisionTool(pattern));
    // The cast gives null when the running task is not a subdivision tool.
    return dynamic_cast<TGrafFeloTaszk*>(TaskManager->CurrentTask);
  }
  // The identification is emptied first and the mark set before Execute, so that the click works
  // with the given point and not with something found earlier.
  static void ClickAt(TGrafFeloTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  // The last corner completes the region and the tool goes back to waiting for a first one, so the
  // same tool can be given another set of corners.
  static void Click(TGrafFeloTaszk* tool, const std::vector<TVector3>& corners) {
    for (const TVector3& p : corners) ClickAt(tool, p);
  }

  TTestResponder responder;
  std::function<int(TForm&)> dialog;
};

// A right triangle with angles of 90, 45 and 45 degrees, far from the sharp limit of 15, so no
// question comes up. Halving its sides gives whole coordinates.
const std::vector<TVector3> kTriangle = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
// A side of 6 divides evenly by 2 and by 3, which keeps the grid points on whole coordinates.
const std::vector<TVector3> kSquare = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}};

}  // namespace

// The expected numbers follow from the pattern. Triangles with N = 2 have 3 + 2 + 1 = 6 nodes, 3 *
// (1 + 2) = 9 lines and 2 * 2 = 4 cells. A 2 x 3 grid has 3 * 4 = 12 nodes, 2 * 4 + 3 * 3 = 17
// lines and 6 cells; one diagonal in each cell makes that 23 lines and 12 cells.
TEST_F(SubdivisionTest, EachPatternMakesItsNodesAndLines) {
  struct TCase {
    const char* what;
    uint8_t pattern;
    int32_t n1, n2;
    const std::vector<TVector3>* corners;
    int64_t nodes, lines, surfaces;
  };
  const TCase cases[] = {
      {"triangles, N = 1: the sides only", spTriTriangles, 1, 1, &kTriangle, 3, 3, 1},
      {"triangles, N = 2", spTriTriangles, 2, 2, &kTriangle, 6, 9, 4},
      {"parallelograms, N = 2", spTriQuads, 2, 2, &kTriangle, 6, 8, 3},
      {"quadrilaterals, 2 x 3", spQuadQuads, 2, 3, &kSquare, 12, 17, 6},
      {"quadrilaterals cut, 2 x 3: six diagonals more", spQuadTriangles, 2, 3, &kSquare, 12, 23, 12},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The tool of the previous row is ended before the model it worked on is emptied.
    TaskManager->EndTasksFrom(kLevelTool);
    Db().Clear();
    TGrafFeloTaszk* tool = StartTool(c.pattern, c.n1, c.n2, true);
    ASSERT_NE(tool, nullptr);
    Click(tool, *c.corners);
    EXPECT_EQ(Db().Nodes().Count(), c.nodes);
    EXPECT_EQ(Db().Lines().Count(), c.lines);
    // CreatedLines also lists lines that were reused, so it agrees with the model's line count
    // here because the model was empty before the region.
    EXPECT_EQ(int64_t(tool->CreatedLines.size()), SubdivisionLineCount(c.pattern, c.n1, c.n2));
    EXPECT_EQ(Db().Surfaces().Count(), c.surfaces);
    // The helper returns a text, and an empty one means that it found nothing; otherwise the
    // failure message shows what it found.
    EXPECT_EQ(geomtest::OverlapsOrCrossings(Db(), 1e-6), "");
    EXPECT_EQ(tool->PointCount, 0) << "the tool waits for the next region";
    EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
  }
}

TEST_F(SubdivisionTest, ParallelogramsHaveTheirTrianglesAlongTheSideFromTheSecondCornerToTheFirst) {
  // With N = 2 the side midpoints are (2,0), (2,2) and (0,2). The line (0,2)-(2,2) that the
  // triangle pattern would have is left out, which joins two triangles into the parallelogram
  // (0,2), (2,0), (2,2), (0,4) and leaves 8 lines of 9.
  TGrafFeloTaszk* tool = StartTool(spTriQuads, 2, 2, false);
  Click(tool, kTriangle);
  // P1 (0,0), P2 (4,0), P3 (0,4): a parallelogram at P3 and two triangles
  // on the side from P2 to P1.
  EXPECT_EQ(geomtest::LinePicture(Db()),
            (std::vector<std::string>{"(0,0)-(0,2)", "(0,0)-(2,0)", "(0,2)-(0,4)", "(0,2)-(2,0)", "(0,4)-(2,2)",
                                      "(2,0)-(2,2)", "(2,0)-(4,0)", "(2,2)-(4,0)"}));
}

TEST_F(SubdivisionTest, TheSquareClickedInZOrderStillMakesAProperGrid) {
  TGrafFeloTaszk* tool = StartTool(spQuadQuads, 2, 2, false);
  // Corners 1, 2, 4, 3 around the square.
  Click(tool, {{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, {6, 6, 0}});
  // Order 1 means that the fourth click comes between the second and the third on the way round.
  // Taken as clicked, the sides (6,0)-(0,6) and (6,6)-(0,0) would cross in the middle of the
  // square.
  EXPECT_EQ(dynamic_cast<TGraf4Taszk*>(tool)->CornerOrder, 1);
  EXPECT_EQ(geomtest::LinePicture(Db()),
            (std::vector<std::string>{"(0,0)-(0,3)", "(0,0)-(3,0)", "(0,3)-(0,6)", "(0,3)-(3,3)", "(0,6)-(3,6)",
                                      "(3,0)-(3,3)", "(3,0)-(6,0)", "(3,3)-(3,6)", "(3,3)-(6,3)", "(3,6)-(6,6)",
                                      "(6,0)-(6,3)", "(6,3)-(6,6)"}));
}

TEST_F(SubdivisionTest, RecogniseSurfacesMarksTheInnerNodesAndLinesAsMesh) {
  for (const bool recognise : {true, false}) {
    SCOPED_TRACE(recognise);
    TaskManager->EndTasksFrom(kLevelTool);
    Db().Clear();
    TGrafFeloTaszk* tool = StartTool(spQuadQuads, 2, 2, recognise);
    Click(tool, kSquare);
    for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) {
      const TVector3 p = Db().Nodes().Coord(n);
      // Exact comparison will do, as the grid coordinates are 0, 3 and 6.
      const bool corner = (p.x == 0 || p.x == 6) && (p.y == 0 || p.y == 6);
      // The flag is expected on every node except the four corners of the region: 5 of the 9, the
      // middles of the sides included and not just the centre.
      EXPECT_EQ(Db().Nodes().HasFlag(n, kNodeSurfaceCorner), recognise && !corner) << n;
    }
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l) {
      TVector3 a, b;
      Db().Lines().GetEndPoints(l, a, b);
      // A line belongs to the outline when both its ends share an x or a y of 0 or 6. That holds
      // for 8 of the 12 lines; the 4 that meet at the centre are left to be marked.
      const bool side = (a.x == b.x && (a.x == 0 || a.x == 6)) || (a.y == b.y && (a.y == 0 || a.y == 6));
      // The two bits are tested one by one, so a line that carries just one of them fails.
      for (const uint16_t bit : {kLine2SurfaceEdge, kLine2MeshLine})
        EXPECT_EQ(Db().Lines().HasFlag2(l, bit), recognise && !side) << l;
    }
    EXPECT_EQ(Db().Surfaces().Count(), recognise ? 4 : 0);
  }
}

TEST_F(SubdivisionTest, WhatLiesInTheRegionIsReusedAndWhatCrossesItIsJoined) {
  // A node on a grid point (within the tolerance), a line on two grid
  // points, and a line across the square outside the grid.
  const int64_t onGrid = Db().Nodes().AddNode({3.0004, 3, 0}, 0, false, 0);
  // Lies exactly on the first half of the square's bottom side, so the grid needs no new line
  // there.
  const int32_t side = geomtest::LineBetween(Db(), 0, 0, 3, 0);
  // At x = 1 the line passes between the grid columns 0 and 3. It meets the rows y = 0, 3 and 6
  // away from the grid points, so the region has to be joined to it with extra nodes.
  geomtest::LineBetween(Db(), 1, -2, 1, 8);
  TGrafFeloTaszk* tool = StartTool(spQuadQuads, 2, 2, false);
  Click(tool, kSquare);
  // Index 4 counts from 0 through three rows of three points: 1 * 3 + 1 is the centre (3,3). The
  // node 0.0004 beside it is taken over instead of a second one being made.
  EXPECT_EQ(tool->GridNodes[4], onGrid);
  EXPECT_EQ(tool->CreatedLines.front(), side) << "the first row's first line is the line that was there";
  EXPECT_EQ(geomtest::OverlapsOrCrossings(Db(), 1e-6), "");
  EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
}

TEST_F(SubdivisionTest, AnAngleBelowItsLimitIsAskedAboutWithTheAngleAndTheLimit) {
  // A triangle with a 10 degree corner at P1.
  const std::vector<TVector3> narrow = {{0, 0, 0}, Polar(10, 10), {10, 0, 0}};
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    TaskManager->EndTasksFrom(kLevelTool);
    Db().Clear();
    // The list and the answer are shared by both rounds, so each round sets them before its tool
    // starts.
    Questions().clear();
    Answer() = yes;
    TGrafFeloTaszk* tool = StartTool(spTriTriangles, 2, 2, false);
    Click(tool, narrow);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find("10°"), std::string::npos) << Questions()[0];
    EXPECT_NE(Questions()[0].find("15°"), std::string::npos) << Questions()[0];
    EXPECT_NE(Questions()[0].find(ProgramText(1073)), std::string::npos) << "the first corner";
    // Yes gives the full N = 2 pattern of 9 lines and 6 nodes, and No leaves the model as empty as
    // it was before the first click.
    EXPECT_EQ(Db().Lines().Count(), yes ? 9 : 0);
    EXPECT_EQ(Db().Nodes().Count(), yes ? 6 : 0) << "No drops the corners made for the region";
    EXPECT_EQ(tool->PointCount, 0);
    EXPECT_EQ(TaskManager->CurrentTask, tool) << "the tool stays";
  }
}

// The checks are plain functions of the corners given so far and the cursor point S, so they run
// without a desktop or a model.
TEST(SubdivisionShapes, TheChecksOfTheCursorPoint) {
  const double tol = 0.001;
  struct TCase {
    const char* what;
    bool quad;
    uint8_t pattern;
    std::vector<TVector3> given;
    TVector3 s;
    uint8_t result;
    // An angle, limit or corner of 0 means that the row does not compare it. The order is compared
    // for each accepted shape, even when it is 0.
    int32_t angle, limit, corner, order;
  };
  const TVector3 o{0, 0, 0}, x{10, 0, 0};
  // Angles are cut to whole degrees: S at (5, 60) over a base of 10 sees it under about 9.5
  // degrees, reported as 9. The two rows with 20 degrees use the same rhombus started from
  // neighbouring corners: with the sharp corners at P1 and P3 it passes, with one at P2 the limit
  // of 30 applies.
  const TCase cases[] = {
      {"no corner", false, 0, {}, {5, 5, 0}, srOk, 0, 0, 0, 0},
      {"on a corner", false, 0, {o}, {0.0005, 0, 0}, srOnCorner, 0, 0, 0, 0},
      {"on the line of two", false, 0, {o, x}, {20, 0, 0}, srCollinear, 0, 0, 0, 0},
      {"10 degrees at P1", false, 0, {o, x}, Polar(10, 10), srSharp, 10, 15, 1, 0},
      {"a far point: 9 degrees at S", false, 0, {o, x}, {5, 60, 0}, srSharp, 9, 15, 3, 0},
      {"a sound triangle", false, 0, {o, x}, {3, 8, 0}, srOk, 0, 0, 0, 0},
      {"a square in order", true, spQuadQuads, {o, {6, 0, 0}, {6, 6, 0}}, {0, 6, 0}, srOk, 0, 0, 0, 0},
      {"a square in Z order", true, spQuadQuads, {o, {6, 0, 0}, {0, 6, 0}}, {6, 6, 0}, srOk, 0, 0, 0, 1},
      {"a square, P1 S P2 P3", true, spQuadQuads, {o, {6, 6, 0}, {0, 6, 0}}, {6, 0, 0}, srOk, 0, 0, 0, 2},
      {"concave: no order is convex", true, spQuadQuads, {o, {6, 0, 0}, {0, 6, 0}}, {1, 1, 0}, srNotConvex, 0, 0, 0, 0},
      {"25 degrees, quadrilateral cells", true, spQuadQuads, {o, x, x + Polar(10, 25)}, Polar(10, 25), srSharp, 25, 30,
       1, 0},
      {"20 degrees at P1, triangle cells: the diagonal's corner allows 15", true, spQuadTriangles,
       {o, x, x + Polar(10, 20)}, Polar(10, 20), srOk, 0, 0, 0, 0},
      {"20 degrees at P2, triangle cells: 30 there", true, spQuadTriangles, {Polar(10, 20), o, x},
       x + Polar(10, 20), srSharp, 20, 30, 2, 0},
      {"160 degrees at P2", true, spQuadQuads, {o, x, x + Polar(10, 20)}, {5, 10, 0}, srBlunt, 0, 150, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of corners goes along with the pointer, since data() of an empty vector may be
    // null, as in the row without corners.
    const TShapeCheck r = c.quad ? CheckQuadShape(c.given.data(), int32_t(c.given.size()), c.s, tol, c.pattern)
                                 : CheckTriangleShape(c.given.data(), int32_t(c.given.size()), c.s, tol);
    EXPECT_EQ(r.Result, c.result);
    if (c.angle) { EXPECT_EQ(r.Angle, c.angle); }
    if (c.limit) { EXPECT_EQ(r.Limit, c.limit); }
    if (c.corner) { EXPECT_EQ(r.Corner, c.corner); }
    if (c.result == srOk || c.order) { EXPECT_EQ(r.Order, c.order); }
  }
  // Cutting down allows for rounding noise, so an angle computed a hair below 15 still counts as
  // 15, while 14.7 becomes 14.
  EXPECT_EQ(WholeDegrees(15 * std::numbers::pi / 180 - 1e-13), 15) << "just short of a whole number";
  EXPECT_EQ(WholeDegrees(14.7 * std::numbers::pi / 180), 14);
  // Turns a place on the way round into the number of the click. Order 1 runs P1, P2, S, P3, so
  // place 3 is click 4; order 2 runs P1, S, P2, P3, so place 2 is click 4 and place 4 is click 3.
  EXPECT_EQ(QuadCornerNumber(1, 3), 4);
  EXPECT_EQ(QuadCornerNumber(2, 2), 4);
  EXPECT_EQ(QuadCornerNumber(2, 4), 3);
}

TEST_F(SubdivisionTest, EachRegionIsOneUndoStepNamedWithItsCounts) {
  // From here on the history holds just what the regions below add.
  desktop->Undo().History().Clear();
  TGrafFeloTaszk* tool = StartTool(spQuadQuads, 2, 3, true);
  Click(tool, kSquare);
  EXPECT_EQ(UndoName(), ProgramText(TGrafFeloTaszk::kTextQuadStep) + " / (2 x 3)");
  // The whole contents of the three stores are kept, so undo and redo must restore the same data
  // and not merely the same counts.
  const std::string one = fixture::Bytes(Db().Nodes()) + fixture::Bytes(Db().Lines()) + fixture::Bytes(Db().Surfaces());
  // Stands clear of the first square, which ends at x = 6, so nothing is shared and the lines add
  // up to 17 + 17 = 34.
  Click(tool, {{10, 0, 0}, {16, 0, 0}, {16, 6, 0}, {10, 6, 0}});
  EXPECT_EQ(Db().Lines().Count(), 34);
  TaskManager->EndTasksFrom(kLevelTool);
  desktop->UndoStep();
  EXPECT_EQ(fixture::Bytes(Db().Nodes()) + fixture::Bytes(Db().Lines()) + fixture::Bytes(Db().Surfaces()), one);
  desktop->UndoStep();
  EXPECT_EQ(Db().Lines().Count(), 0);
  EXPECT_EQ(Db().Nodes().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(fixture::Bytes(Db().Nodes()) + fixture::Bytes(Db().Lines()) + fixture::Bytes(Db().Surfaces()), one);
  // The triangle patterns have a single count, so the step's name ends in one number instead of a
  // pair.
  TGrafFeloTaszk* tri = StartTool(spTriTriangles, 3, 3, false);
  Click(tri, {{20, 0, 0}, {26, 0, 0}, {20, 6, 0}});
  EXPECT_EQ(UndoName(), ProgramText(TGrafFeloTaszk::kTextTriangleStep) + " / 3");
}

TEST_F(SubdivisionTest, AutoIntersectIsBackAfterAFailureInTheGrid) {
  // Throws at the progress text of the subdivision alone, so the failure comes in the middle of
  // making the grid and not at some other work of the model.
  Db().OnProgressBegin = [](TKorvDataBase*, int32_t text, double) {
    if (text == TGrafFeloTaszk::kTextProgress) throw std::runtime_error("no room");
  };
  TGrafFeloTaszk* tool = StartTool(spTriTriangles, 2, 2, false);
  // The first two corners are clicked outside EXPECT_THROW: the failure has to come with the
  // third, which completes the region.
  ClickAt(tool, kTriangle[0]);
  ClickAt(tool, kTriangle[1]);
  EXPECT_THROW(ClickAt(tool, kTriangle[2]), std::runtime_error);
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
  Db().OnProgressBegin = nullptr;
}

// ---- the count dialogs ----

TEST_F(SubdivisionTest, TheCountsComeFromTheSettingsIntoTheDialogsRange) {
  struct TCase {
    int32_t stored, shown;
  };
  // Stored counts are brought into 1 to 200: 0 and -5 become 1, 999999 becomes 200 and 7 stays.
  for (const TCase c : {TCase{0, 1}, TCase{-5, 1}, TCase{7, 7}, TCase{999999, 200}}) {
    SCOPED_TRACE(c.stored);
    ini->SetDivisionN(c.stored);
    ini->SetDivisionN1(c.stored);
    ini->SetDivisionN2(c.stored);
    int32_t n = 0, n1 = 0, n2 = 0;
    // The lambda holds references to this round's variables; the next round puts a new one in its
    // place before it starts a tool.
    dialog = [&](TForm& f) {
      if (auto* d = dynamic_cast<TfrmpN*>(&f)) n = d->spN->ValueInt();
      if (auto* d = dynamic_cast<TfrmpN1N2*>(&f)) {
        n1 = d->spN1->ValueInt();
        n2 = d->spN2->ValueInt();
      }
      // Cancel starts the tool all the same, so its N1 shows that the stored count is limited for
      // the tool as well as for the form.
      return int(mrCancel);
    };
    ASSERT_TRUE(StartSubdivisionTool(spTriTriangles));
    EXPECT_EQ(n, c.shown);
    EXPECT_EQ(dynamic_cast<TGrafFeloTaszk*>(TaskManager->CurrentTask)->N1, c.shown);
    TaskManager->EndTasksFrom(kLevelTool);
    ASSERT_TRUE(StartSubdivisionTool(spQuadQuads));
    EXPECT_EQ(n1, c.shown);
    EXPECT_EQ(n2, c.shown);
    TaskManager->EndTasksFrom(kLevelTool);
  }
}

TEST_F(SubdivisionTest, ACancelledDialogStartsWithTheStoredCountsAndOkKeepsThem) {
  ini->SetDivisionN1(5);
  ini->SetDivisionN2(6);
  dialog = [](TForm& f) {
    auto* d = dynamic_cast<TfrmpN1N2*>(&f);
    // The 9s must get neither into the tool nor into the settings, as the form is cancelled.
    d->spN1->SetValueInt(9);
    d->spN2->SetValueInt(9);
    return int(mrCancel);
  };
  ASSERT_TRUE(StartSubdivisionTool(spQuadTriangles));
  auto* tool = dynamic_cast<TGrafFeloTaszk*>(TaskManager->CurrentTask);
  EXPECT_EQ(tool->N1, 5);
  EXPECT_EQ(tool->N2, 6);
  TaskManager->EndTasksFrom(kLevelTool);
  StartTool(spQuadTriangles, 8, 3, true);
  EXPECT_EQ(ini->GetDivisionN1(), 8);
  EXPECT_EQ(ini->GetDivisionN2(), 3);
  TaskManager->EndTasksFrom(kLevelTool);
  // Both triangle patterns share one stored count: the 12 confirmed here is offered by the other
  // pattern below.
  StartTool(spTriQuads, 12, 12, true);
  TaskManager->EndTasksFrom(kLevelTool);
  int32_t offered = 0;
  dialog = [&offered](TForm& f) {
    offered = dynamic_cast<TfrmpN*>(&f)->spN->ValueInt();
    return int(mrCancel);
  };
  StartSubdivisionTool(spTriTriangles);
  EXPECT_EQ(offered, 12) << "a confirmed count is offered again";
}

TEST_F(SubdivisionTest, ACountAboveTheLimitResetsTheFieldThatHeldIt) {
  int32_t n1 = 0, n2 = 0;
  dialog = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmpN1N2*>(&f);
    d->spN1->SetValueInt(7);
    // Goes in as text, the way a user types it; ReflectValue then turns the text into a value and
    // limits it.
    d->spN2->SetText("250");
    d->spN2->ReflectValue();
    // Both values are read before the next entry changes the second field. The first field keeps
    // its 7, so the limit touched just the field that broke it.
    n1 = d->spN1->ValueInt();
    n2 = d->spN2->ValueInt();
    d->spN2->SetText("0");
    d->spN2->ReflectValue();
    return int(mrCancel);
  };
  ASSERT_TRUE(StartSubdivisionTool(spQuadQuads));
  EXPECT_EQ(n1, 7);
  EXPECT_EQ(n2, 200);
  // One message for 250 and one for 0: the two share text 470 and differ in the second part, for
  // the upper and the lower end of the range.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], ProgramText(470) + "|" + ProgramText(1278));
  EXPECT_EQ(Boxes()[1], ProgramText(470) + "|" + ProgramText(1279));
}

// ---- the palette ----

TEST_F(SubdivisionTest, ThePaletteHandsItsPatternToTheMainWindowsButton) {
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  auto* button = new TToolButton(form);
  button->SetParent(bar);
  // Set before the palette is made, because the palette takes its pressed button from this
  // picture.
  button->SetImageIndex(TFrmHalo::kQuadTriangleImage);
  auto* palette = new TFrmHalo(form, button);
  EXPECT_TRUE(palette->btnHalo43->Down()) << "the button's picture chooses the pressed one";
  palette->UpdateActions(true);
  dialog = [](TForm&) { return int(mrOk); };
  palette->acHalo33->Execute();
  EXPECT_EQ(button->ImageIndex(), TFrmHalo::kTriangleImage);
  EXPECT_EQ(button->Hint(), palette->acHalo33->Hint());
  EXPECT_TRUE(palette->btnHalo33->Down());
  EXPECT_FALSE(palette->btnHalo43->Down());
  auto* first = dynamic_cast<TGraf3Taszk*>(TaskManager->CurrentTask);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Pattern, spTriTriangles);
  // The first tool has to end here, or the check below could find it still running and pass
  // without the button having started anything.
  TaskManager->EndTasksFrom(kLevelTool);
  // The test gave the button no handler of its own; what runs here was attached by the palette.
  button->OnClick(button);
  auto* again = dynamic_cast<TGraf3Taszk*>(TaskManager->CurrentTask);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Pattern, spTriTriangles) << "the button repeats the pattern";
}

TEST_F(SubdivisionTest, TheStatusLineAsksForTheNextCornerOrSaysWhyAPointIsRefused) {
  TGrafFeloTaszk* tri = StartTool(spTriTriangles, 2, 2, false);
  std::string text;
  // The text numbers do not follow the order of the corners: the first corner has 1082, the next
  // two 1080 and 1081. The four of the quadrilateral run on from 1102.
  const int32_t triTexts[] = {1082, 1080, 1081};
  for (int32_t k = 0; k < 3; ++k) {
    tri->GetStatusText(text);
    EXPECT_EQ(text, ProgramText(triTexts[k])) << k;
    // The last corner is not clicked, as it would complete the region and send the status back to
    // the first corner.
    if (k < 2) ClickAt(tri, kTriangle[size_t(k)]);
  }
  // The refusal is set by hand, so the text is tested apart from the cursor handling. It takes the
  // place of the prompt and starts with an exclamation mark.
  tri->CheckState = srCollinear;
  tri->GetStatusText(text);
  EXPECT_EQ(text, "!" + ProgramText(1078));
  TaskManager->EndTasksFrom(kLevelTool);
  TGrafFeloTaszk* quad = StartTool(spQuadQuads, 2, 2, false);
  for (int32_t k = 0; k < 4; ++k) {
    quad->GetStatusText(text);
    EXPECT_EQ(text, ProgramText(1102 + k)) << k;
    if (k < 3) ClickAt(quad, kSquare[size_t(k)]);
  }
  // A fourth point inside the triangle of the three: no convex quadrilateral.
  quad->AuxCursor()->SetMark({4, 2, 0});
  EXPECT_EQ(quad->CheckShape().Result, srNotConvex);
  quad->CheckState = srNotConvex;
  quad->GetStatusText(text);
  EXPECT_EQ(text, "!" + ProgramText(1101));
  const int64_t nodes = Db().Nodes().Count();
  ClickAt(quad, {4, 2, 0});
  // Accepted corners can leave nodes in the model, so an unchanged count together with three kept
  // corners shows that the refused point left no trace.
  EXPECT_EQ(Db().Nodes().Count(), nodes) << "the click is ignored";
  EXPECT_EQ(quad->PointCount, 3);
}
