// The geometry page's drawing tools in a model view: what a point becomes by
// what lies under it, the node tool's undo grouping, the line tool's single
// lines and chains with their temporary node and Esc, a square with both
// diagonals joined where they cross, and the page's idle task that opens
// the node table on a click at a node.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/GrafFerdeTeglaTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/GrafTeglaTaszk.h"
#include "edit/geometry/SurfaceFinder.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Builds an identification hit by hand, so a test can state what lies under a point without a
// mouse move. Clear runs first, so the fields not set here hold their cleared state. Kind and
// FoundKind get the same value. In these tests the kinds are 0 for a node, 1 a line, 4 a surface,
// 7 a nodal support, 8 a line support and 19 a meeting place.
TAzonositasRec GeomToolHit(uint8_t kind, int32_t index, const TVector3& p) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Point = p;
  return h;
}

// The records of the geometry tables (their state flags left out).
std::string GeomToolTables(TKorvDataBase& db) {
  // Joins the four tables into one string, so a snapshot taken before an action can be compared
  // with the state after undo in a single check.
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces()) + "|" +
         fixture::Bytes(db.Supports());
}

// Shared ground of the tool tests: a desktop with its own settings file, a way to start a tool and
// keep a pointer to it, simulated clicks, and a count of the undo steps.
class GeomToolsTest : public TToolDesktop {
 protected:
  // The settings file is named before the base class sets up the desktop, and the model is touched
  // only after that. Tests that clear the database and depend on EditTolerance or AutoIntersect
  // write them again instead of counting on the values from here.
  void SetUp() override {
    UseSettingsFile("User_geom.ini");
    TToolDesktop::SetUp();
    Db().ModelSettings.AutoIntersect = 1;
  }
  // Starts a task and hands back a plain pointer for the test to drive. The pointer is taken
  // before the move, which leaves the unique_ptr empty. The task manager has the task from then
  // on, so the pointer is good only until the task ends. The check is an EXPECT because an ASSERT
  // cannot stand in a function that returns a value.
  template <class T>
  T* Start(std::unique_ptr<T> task) {
    T* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    return raw;
  }
  // A click at a point: the snap mark of the tool's cursor stands there.
  static void ClickAt(TGeomTaszk* tool, double x, double y) {
    // Earlier hits are dropped first, so the point is judged by the mark alone and not by what a
    // previous step identified. The mark has to stand before Execute, which takes the point from
    // it. A test that wants hits of its own fills the Identifier and calls Execute itself.
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark({x, y, 0});
    tool->Execute();
  }
  // Counts the steps by undoing them, so afterwards the model is back at the start of its history;
  // read UndoName and the tables beforehand. The limit of 100 ends the loop if CanUndo stays true,
  // so a result of 100 means at least that many.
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

// A beam from (0,0) to (4,0) with a line support, a triangle (plate) with a
// corner at each end of a second line, and a nodal support at node 1.
TEST_F(GeomToolsTest, APointBecomesANodeByWhatLiesThere) {
  // One point and what must come of it. The counts are totals after the call, over a model that
  // starts with 5 nodes, 4 lines and 1 surface.
  struct TCase {
    const char* what;
    TVector3 point;
    std::vector<TAzonositasRec> hits;  // from identification; empty: searched at the point
    bool acceptExisting;
    bool autoIntersect;
    int32_t result;     // -1: a new node, 0: none, else that node
    int64_t nodes;      // after
    int64_t lines;      // after
    int64_t surfaces;   // after
    const char* box;    // text of the error box, "" for none
  };
  // The first point lies on the beam a quarter of the way along. The second is inside the triangle
  // (0,2), (4,2), (2,5): at y = 3 its sides stand at x = 0.67 and x = 3.33, and x = 1 is between
  // them.
  const TVector3 onBeam{1, 0, 0}, inPlate{1, 3, 0};
  // A point behind the beam along the active view's depth.
  int32_t h = 0, v = 0, depth = 3;
  // The axes come back numbered from 1, so the depth less one is the index into the vector, and
  // the clamp keeps that index within 0 to 2. With depth 3 the far point is (1,0,5), which the
  // view shows at the same place as (1,0,0).
  ViewKindAxes(desktop->ActiveView()->GetViewKind(), h, v, depth);
  TVector3 behind = onBeam;
  behind[std::clamp(depth, 1, 3) - 1] += 5;
  // How the totals arise: a split line adds one node and one line, 5 and 4 becoming 6 and 5. A
  // point inside the triangle adds a node and three lines to the corners, giving 7 lines, and
  // three triangles take the place of one. With AutoIntersect off just the node is added.
  const std::vector<TCase> cases = {
      {"empty space", {9, 9, 0}, {}, false, true, -1, 6, 4, 1, ""},
      {"a node, not accepted", {0, 0, 0}, {}, false, true, 0, 5, 4, 1, "Error|"},
      {"a node, accepted", {0, 0, 0}, {}, true, true, 1, 5, 4, 1, ""},
      {"a nodal support: its node", {0, 0, 0}, {GeomToolHit(7, 2, {0, 0, 0})}, true, true, 1, 5, 4, 1, ""},
      {"a line, split", onBeam, {}, false, true, -1, 6, 5, 1, ""},
      {"a line, left whole", onBeam, {}, false, false, -1, 6, 4, 1, ""},
      {"a line support: its line split", onBeam, {GeomToolHit(8, 1, onBeam)}, false, true, -1, 6, 5, 1, ""},
      {"inside a triangle: three", inPlate, {GeomToolHit(4, 1, inPlate)}, false, true, -1, 6, 7, 3, ""},
      {"inside a triangle, no intersect", inPlate, {GeomToolHit(4, 1, inPlate)}, false, false, -1, 6, 4, 1, ""},
      {"a meeting place wins", onBeam,
       {GeomToolHit(19, 1, onBeam), GeomToolHit(1, 1, onBeam), GeomToolHit(4, 1, onBeam)}, false, true, -1, 6, 5, 1,
       ""},
      {"a line and a surface at one depth", onBeam, {GeomToolHit(1, 1, onBeam), GeomToolHit(4, 1, onBeam)}, false,
       true, 0, 5, 4, 1, "ambiguous"},
      {"the depth filter drops the far one", onBeam,
       {GeomToolHit(1, 1, onBeam), GeomToolHit(4, 1, behind)}, false, true, -1, 6, 5, 1, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The tool of the case before is ended before the model it works on is cleared.
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    Db().ModelSettings.AutoIntersect = c.autoIntersect;
    const int32_t a = geomtest::NodeAt(Db(), 0, 0), b = geomtest::NodeAt(Db(), 4, 0);
    const int32_t p = geomtest::NodeAt(Db(), 0, 2), q = geomtest::NodeAt(Db(), 4, 2), r = geomtest::NodeAt(Db(), 2, 5);
    fixture::AddLine(Db(), a, b, lkBeam);  // 1
    const int32_t e1 = int32_t(fixture::AddLine(Db(), p, q));
    const int32_t e2 = int32_t(fixture::AddLine(Db(), q, r));
    const int32_t e3 = int32_t(fixture::AddLine(Db(), r, p));
    // Corners and edges run in the same order: p to q is e1, q to r is e2, and r to p is e3.
    fixture::AddSurface(Db(), {p, q, r}, {e1, e2, e3});
    // A line support names its line in Ref, a nodal support its node in Node; the braces set the
    // remaining fields to zero.
    TSupportRec ls{};
    ls.Kind = skLineGlobal;
    ls.Ref = 1;
    Db().Supports().AddSupport(ls);  // 1: on the beam
    TSupportRec ns{};
    ns.Kind = skGlobal;
    ns.Node = 1;
    Db().Supports().AddSupport(ns);  // 2: at node 1
    // The tables were filled directly and not through a tool, so the desktop is told before one
    // starts. The boxes are emptied next, so that what is counted below was said by the tool.
    desktop->GeometryChanged();
    Boxes().clear();
    TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
    tool->Identifier()->Clear();
    for (const TAzonositasRec& h : c.hits) tool->Identifier()->Append(&h);
    // The second argument says whether the hits given above are to be used. With no hits in the
    // case it is false, and the tool searches at the point itself.
    const int32_t n = tool->AddPointAt(c.point, !c.hits.empty(), c.acceptExisting, true);
    // A new node goes to the end of the table, so its number equals the count. The distance check
    // makes sure it stands at the point asked for and was not drawn to something nearby.
    if (c.result < 0) {
      EXPECT_EQ(n, Db().Nodes().Count()) << "the newest node";
      const TVector3 at = Db().Nodes().Coord(n);
      EXPECT_NEAR(PointDistance(at, c.point), 0, 1e-9);
    } else {
      EXPECT_EQ(n, c.result);
    }
    EXPECT_EQ(Db().Nodes().Count(), c.nodes);
    EXPECT_EQ(Db().Lines().Count(), c.lines);
    EXPECT_EQ(Db().Surfaces().Count(), c.surfaces);
    if (*c.box) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_NE(Boxes()[0].find(c.box), std::string::npos) << Boxes()[0];
    } else {
      // The text after the check is evaluated only when the check fails, so Boxes()[0] is not read
      // from an empty list.
      EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    }
  }
}

// The beam is split at a quarter of its length with AutoIntersect on, as SetUp leaves it. Kind and
// support have to be carried over to both pieces, and one undo has to take back the node, the
// split and the second support together.
TEST_F(GeomToolsTest, SplittingABeamKeepsItsKindAndSupportOnBothPieces) {
  const int32_t a = geomtest::NodeAt(Db(), 0, 0), b = geomtest::NodeAt(Db(), 4, 0);
  fixture::AddLine(Db(), a, b, lkBeam);
  TSupportRec ls{};
  ls.Kind = skLineGlobal;
  ls.Ref = 1;
  Db().Supports().AddSupport(ls);
  desktop->GeometryChanged();
  TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
  // The beam's ends are nodes 1 and 2, so the new one is 3.
  ASSERT_EQ(tool->AddPointAt({1, 0, 0}, false, false, true), 3);
  ASSERT_EQ(Db().Lines().Count(), 2);
  for (int64_t l = 1; l <= 2; ++l) EXPECT_EQ(Db().Lines().GetKind(l), lkBeam);
  EXPECT_EQ(Db().Supports().Count(), 2) << "the support follows both pieces";
  desktop->UndoStep();
  EXPECT_EQ(Db().Lines().Count(), 1);
  EXPECT_EQ(Db().Nodes().Count(), 2);
  EXPECT_EQ(Db().Supports().Count(), 1);
}

// A run lasts from the start of the tool until it is ended. The same ten clicks are made with
// grouping on and off, and the name and the number of undo steps must follow the setting.
TEST_F(GeomToolsTest, TenNodesOfOneRunAreOneUndoStepWithGroupingAndTenWithout) {
  for (const bool group : {true, false}) {
    SCOPED_TRACE(group ? "grouped" : "one step each");
    ini->SetGroupUndo(group);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    // UndoSteps goes back to the bottom of the history, so anything left from before would be
    // counted with this run.
    desktop->Undo().History().Clear();
    TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
    // The nodes stand at x = 0 to 9, one unit apart against a tolerance of 0.001, so no click
    // falls on an earlier node.
    for (int k = 0; k < 10; ++k) ClickAt(tool, k, 0);
    EXPECT_EQ(Db().Nodes().Count(), 10);
    TaskManager->EndTasksFrom(kLevelTool);
    // The name is read before UndoSteps empties the undo side of the history.
    const std::string name = UndoName();
    if (group) {
      EXPECT_EQ(name, ProgramText(TGeomTaszk::kTextNodeStep) + " (10x)");
    } else {
      // A find from the back that may start only at position 0 tests whether the name begins with
      // the text. What stands inside the bracket is left open.
      EXPECT_EQ(name.rfind(ProgramText(TGeomTaszk::kTextNodeStep) + " [", 0), 0u) << name;
      EXPECT_EQ(name.find("(10x)"), std::string::npos);
    }
    EXPECT_EQ(UndoSteps(), group ? 1 : 10);
    EXPECT_EQ(Db().Nodes().Count(), 0);
  }
}

// The node tool does not accept an existing node as its result. The second click therefore adds
// nothing and puts up one box, while the first click puts up none.
TEST_F(GeomToolsTest, ClickingTwiceOnOneSpotMakesOneNodeAndSaysSo) {
  TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
  ClickAt(tool, 1, 1);
  ClickAt(tool, 1, 1);
  EXPECT_EQ(Db().Nodes().Count(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(kTextErrorTitle) + "|" + ProgramText(TGeomTaszk::kTextNodeExists));
}

TEST_F(GeomToolsTest, SingleLinesAndChains) {
  struct TCase {
    bool polyline;
    std::vector<std::pair<double, double>> clicks;
    std::vector<std::string> lines;
    int32_t pending;  // the pending point's node, 0 for none
  };
  // In single line mode a line uses up both its points, so the third click is a first point again:
  // nodes 1 and 2 are joined and node 3 is pending. In a chain the end of the last line stays
  // pending. The last case goes 1, 2, 1, 2, 3: both moves between nodes 1 and 2 after the first
  // find them joined, and the step from 2 to 3 draws the second line.
  const std::vector<TCase> cases = {
      {false, {{0, 0}, {1, 0}, {2, 0}}, {"(0,0)-(1,0)"}, 3},
      {true, {{0, 0}, {1, 0}, {1, 1}}, {"(0,0)-(1,0)", "(1,0)-(1,1)"}, 3},
      // A second click on the pending point ends the chain without a line.
      {true, {{0, 0}, {1, 0}, {1, 0}}, {"(0,0)-(1,0)"}, 0},
      // Two nodes already joined: no second line, the chain goes on from the second.
      {true, {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 0}}, {"(0,0)-(1,0)", "(1,0)-(2,0)"}, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.polyline ? "polyline" : "single lines");
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    Db().ModelSettings.AutoIntersect = 1;
    TGrafPoligonTaszk* tool = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, c.polyline));
    for (const auto& [x, y] : c.clicks) ClickAt(tool, x, y);
    EXPECT_EQ(geomtest::LinePicture(Db()), c.lines);
    EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
    // GetPoint(1) is asked for only while a point is pending; otherwise 0 stands for none.
    EXPECT_EQ(tool->PointCount > 0 ? tool->GetPoint(1) : 0, c.pending);
  }
}

// Cancel has three outcomes here: a pending point whose node the tool made goes with its node, a
// pending point on a node that was there leaves that node, and with nothing pending the tool ends.
TEST_F(GeomToolsTest, EscRemovesTheLonelyFirstNodeAndASecondEscEndsTheTool) {
  geomtest::NodeAt(Db(), 5, 5);
  TGrafPoligonTaszk* tool = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false));
  ClickAt(tool, 0, 0);
  EXPECT_EQ(Db().Nodes().Count(), 2);
  tool->Cancel();
  EXPECT_EQ(Db().Nodes().Count(), 1) << "the temporary node went";
  EXPECT_EQ(TaskManager->CurrentTask, tool) << "the tool stays";
  // A first point on an existing node deletes nothing.
  ClickAt(tool, 5, 5);
  tool->Cancel();
  EXPECT_EQ(Db().Nodes().Count(), 1);
  // Nothing is pending now, so this one ends the tool. The pointer is compared afterwards only as
  // an address and is not followed.
  tool->Cancel();
  EXPECT_NE(TaskManager->CurrentTask, tool);
}

// Three tools work on the same four corners in turn. The chain and the single lines click on
// existing nodes and must reuse them, so the crossing at (2,2) is the one node added, number 5.
TEST_F(GeomToolsTest, ASquareWithBothDiagonalsBecomesFourTrianglesAndUndoesInOneStep) {
  TGrafCspTaszk* nodes = Start(std::make_unique<TGrafCspTaszk>());
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 0}, {4, 4}, {0, 4}})
    ClickAt(nodes, x, y);
  TaskManager->EndTasksFrom(kLevelTool);
  TGrafPoligonTaszk* chain = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, true));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}})
    ClickAt(chain, x, y);
  // The closing click leaves the chain pending at (0,0), and this drops it before the tool is
  // ended.
  chain->Cancel();
  TaskManager->EndTasksFrom(kLevelTool);
  TGrafPoligonTaszk* lines = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 4}, {4, 0}, {0, 4}})
    ClickAt(lines, x, y);
  TaskManager->EndTasksFrom(kLevelTool);
  EXPECT_EQ(Db().Nodes().Count(), 5) << "the diagonals cross at a new node";
  // Four sides and two diagonals cut in half give eight lines. The list is in text order and not
  // in drawing order: (0,0)-(0,4) comes first although it was the last side drawn.
  EXPECT_EQ(geomtest::LinePicture(Db()),
            (std::vector<std::string>{"(0,0)-(0,4)", "(0,0)-(2,2)", "(0,0)-(4,0)", "(0,4)-(2,2)", "(0,4)-(4,4)",
                                      "(2,2)-(4,0)", "(2,2)-(4,4)", "(4,0)-(4,4)"}));
  EXPECT_EQ(geomtest::OverlapsOrCrossings(Db(), 0.001), "");
  // The surface finder is given the whole drawing as the selection. The four halves of the
  // diagonals and the four sides enclose one triangle on each side of the square.
  Db().Lines().SelectAll(true);
  const TSurfaceFinderResult found = RunSurfaceFinderTool(Db(), nullptr);
  EXPECT_EQ(found.NewElements, 4);
  // The first undo takes back the surfaces. The second takes back both diagonals with the
  // splitting they caused, so 8 lines become 4, and the redo brings them back to 8.
  desktop->UndoStep();
  EXPECT_EQ(Db().Surfaces().Count(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Lines().Count(), 4) << "the diagonals were one step";
  desktop->RedoStep();
  EXPECT_EQ(Db().Lines().Count(), 8);
}

TEST_F(GeomToolsTest, TheIdleTaskOpensTheNodeTableAtAClickedNodeOnly) {
  geomtest::LineBetween(Db(), 0, 0, 1, 0);
  geomtest::NodeAt(Db(), 2, 0);  // 3
  desktop->GeometryChanged();
  std::vector<std::string> opened;
  // Stands in for opening a table window. It notes the table's number and one digit for each node,
  // 1 if selected, at the moment of the call, because the selection checked here lasts only while
  // the table shows.
  TaskHooks().ShowTable = [&](int32_t table) {
    std::string sel;
    for (int64_t i = 1; i <= Db().Nodes().Count(); ++i)
      sel += Db().Nodes().HasFlag(i, kFlagsSelected) ? '1' : '0';
    opened.push_back(std::to_string(table) + ":" + sel);
  };
  TGeomDefaultTaszk* idle = Start(std::make_unique<TGeomDefaultTaszk>());
  Db().ModelSettings.ActivePage = 0;
  Db().Nodes().SetFlag(3, kFlagsSelected, true);
  Db().Lines().SetFlag(1, kFlagsSelected, true);
  idle->EditObject(GeomToolHit(0, 2, {1, 0, 0}));
  ASSERT_EQ(opened, std::vector<std::string>{"2:010"}) << "the node alone is selected while the table shows";
  EXPECT_FALSE(Db().Nodes().HasFlag(2, kFlagsSelected)) << "and no longer afterwards";
  EXPECT_FALSE(Db().Lines().HasFlag(1, kFlagsSelected)) << "the selection before was cleared";
  idle->EditObject(GeomToolHit(1, 1, {0.5, 0, 0}));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(Db().Lines().HasFlag(1, kFlagsSelected)) << "a line is not picked by a click here";
  Db().ModelSettings.ActivePage = 1;
  idle->EditObject(GeomToolHit(0, 2, {1, 0, 0}));
  EXPECT_EQ(opened.size(), 1u) << "only on the geometry page";
}

// The rib from (0,0) to (4,0) is an edge of the triangles above and below it. Splitting it at
// (1,0) must cut each triangle in two, making four, all with the new node 5 as a corner. A
// triangle handled twice, or one still resting on the old rib, would show in the counts or in the
// loop.
TEST_F(GeomToolsTest, ARibSharedByTwoElementsRebuildsEachOnceAndUndoBringsThemBack) {
  const int32_t a = geomtest::NodeAt(Db(), 0, 0), b = geomtest::NodeAt(Db(), 4, 0);
  const int32_t up = geomtest::NodeAt(Db(), 2, 2), down = geomtest::NodeAt(Db(), 2, -2);
  const int32_t rib = int32_t(fixture::AddLine(Db(), a, b, lkRib));
  const int32_t e1 = int32_t(fixture::AddLine(Db(), b, up)), e2 = int32_t(fixture::AddLine(Db(), up, a));
  const int32_t e3 = int32_t(fixture::AddLine(Db(), a, down)), e4 = int32_t(fixture::AddLine(Db(), down, b));
  fixture::AddSurface(Db(), {a, b, up}, {rib, e1, e2});
  fixture::AddSurface(Db(), {a, down, b}, {e3, e4, rib});
  desktop->GeometryChanged();
  const std::string before = GeomToolTables(Db());
  // The progress calls are counted in pairs, so a way out of the split that leaves a progress bar
  // open would show as a difference.
  int32_t begun = 0, ended = 0;
  Db().OnProgressBegin = [&](TKorvDataBase*, int32_t, double) { ++begun; };
  Db().OnProgressEnd = [&](TKorvDataBase*) { ++ended; };
  TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
  const int32_t n = tool->AddPointAt({1, 0, 0}, false, false, true);
  ASSERT_EQ(n, 5);
  EXPECT_GT(begun, 0);
  EXPECT_EQ(begun, ended) << "every progress bar closed";
  EXPECT_EQ(Db().Surfaces().Count(), 4) << "each element rebuilt on the two pieces, once";
  for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) {
    EXPECT_GT(Db().Surfaces().IndexOfCorner(s, n), 0) << "element " << s << " uses the new node";
    const TLineNodeRec old{a, b};
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l)
      EXPECT_FALSE(Db().Lines().Line(l).N1 == old.N1 && Db().Lines().Line(l).N2 == old.N2) << "the rib went";
  }
  EXPECT_EQ(fixture::Inconsistency(Db(), false), "");
  // The handlers refer to the local counters, so they are taken off the database before the
  // counters go out of scope.
  Db().OnProgressBegin = nullptr;
  Db().OnProgressEnd = nullptr;
  desktop->UndoStep();
  EXPECT_EQ(GeomToolTables(Db()), before);
}

// The line tool places its point without splitting the line under it and must put the setting back
// however the placing ends. Both ways are tried: hits that decide nothing and leave no point, and
// a point that becomes a node.
TEST_F(GeomToolsTest, TheLineToolGivesAutoIntersectBackWhateverThePointBecomes) {
  const int32_t a = geomtest::NodeAt(Db(), 0, 0), b = geomtest::NodeAt(Db(), 4, 0);
  fixture::AddLine(Db(), a, b);
  desktop->GeometryChanged();
  TGrafPoligonTaszk* tool = Start(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false));
  // Ambiguous hits: no point at all.
  const TVector3 p{1, 0, 0};
  // ClickAt would clear the hits, so its steps are done by hand here with a line and a surface at
  // the same depth put into the Identifier.
  tool->AuxCursor()->SetMark(p);
  tool->Identifier()->Clear();
  for (const TAzonositasRec& h : {GeomToolHit(1, 1, p), GeomToolHit(4, 1, p)}) tool->Identifier()->Append(&h);
  tool->Execute();
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
  EXPECT_EQ(tool->PointCount, 0);
  // On the line: the clicked point itself splits nothing, the setting comes back.
  ClickAt(tool, 1, 0);
  EXPECT_EQ(Db().Lines().Count(), 1);
  EXPECT_EQ(Db().ModelSettings.AutoIntersect, 1);
  EXPECT_EQ(tool->PointCount, 1);
}

TEST_F(GeomToolsTest, TheNodeToolTurnsTheNodeSymbolsOnAtItsFirstClick) {
  TViewPanel* v = desktop->ActiveView();
  // Switched off first, so the result does not rest on what the view starts with.
  v->SetSwitch(swNodeSymbols, 0);
  TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TGrafCspTaszk::kTextStatus));
  ClickAt(tool, 2, 3);
  EXPECT_TRUE(v->Switches.On(swNodeSymbols));
  EXPECT_EQ(Db().Nodes().Count(), 1);
}

// ---- the rectangle tool ----

TEST_F(GeomToolsTest, TwoCornersMakeARectangleAlongTheViewsAxesEachItsOwnUndoStep) {
  // Grouping is switched on to show that rectangles stay separate steps even then. The XY view is
  // set because the sides follow the view's axes and ClickAt gives points in the plane z = 0.
  ini->SetGroupUndo(true);
  desktop->ActiveView()->SetViewKind(kViewXY);
  desktop->Undo().History().Clear();
  TGrafTeglaTaszk* tool = Start(std::make_unique<TGrafTeglaTaszk>());
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TGrafTeglaTaszk::kTextFirstCorner));
  ClickAt(tool, 0, 0);
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TGrafTeglaTaszk::kTextOppositeCorner));
  ClickAt(tool, 4, 3);
  EXPECT_EQ(geomtest::LinePicture(Db()),
            (std::vector<std::string>{"(0,0)-(0,3)", "(0,0)-(4,0)", "(0,3)-(4,3)", "(4,0)-(4,3)"}));
  EXPECT_EQ(Db().Nodes().Count(), 4);
  EXPECT_EQ(tool->PointCount, 0) << "the next click starts a new rectangle";
  ClickAt(tool, 10, 0);
  ClickAt(tool, 12, 2);
  // The second rectangle starts at x = 10, clear of the first, which ends at x = 4, so nothing is
  // shared and the lines simply double. Its sizes in the step's name are 12 - 10 and 2 - 0.
  EXPECT_EQ(Db().Lines().Count(), 8);
  EXPECT_EQ(UndoName(), ProgramText(TGrafTeglaTaszk::kTextStep) + " (2 x 2)");
  TaskManager->EndTasksFrom(kLevelTool);
  EXPECT_EQ(UndoSteps(), 2) << "grouping joins no rectangles";
  EXPECT_EQ(Db().Nodes().Count(), 0);
}

TEST_F(GeomToolsTest, ARectangleReusesNodesAndSidesAndSplitsWhatItCrosses) {
  desktop->ActiveView()->SetViewKind(kViewXY);
  struct TCase {
    const char* what;
    std::function<void(TKorvDataBase&)> before;
    std::vector<std::string> lines;  // after
    int64_t nodes;
  };
  const std::vector<std::string> plain{"(0,0)-(0,3)", "(0,0)-(4,0)", "(0,3)-(4,3)", "(4,0)-(4,3)"};
  // The node at 4.0004 is 0.0004 from the corner, within the tolerance of 0.001, so it serves as
  // the corner and the nodes stay at 4; its empty list means that just the number of lines is
  // checked. The line at x = 2 crosses the sides at y = 0 and y = 3: it falls into three pieces
  // and those sides into two each, 3 + 4 + 2 = 9 lines, with 2 + 4 + 2 = 8 nodes.
  const std::vector<TCase> cases = {
      {"a node within the tolerance of a corner",
       [](TKorvDataBase& db) { db.Nodes().AddNode({4.0004, 0, 0}, 0, false, 0); }, {}, 4},
      {"a side that is there", [](TKorvDataBase& db) { geomtest::LineBetween(db, 0, 3, 4, 3); }, plain, 4},
      {"a line across two sides",
       [](TKorvDataBase& db) { geomtest::LineBetween(db, 2, -1, 2, 4); },
       {"(0,0)-(0,3)", "(0,0)-(2,0)", "(0,3)-(2,3)", "(2,-1)-(2,0)", "(2,0)-(2,3)", "(2,0)-(4,0)", "(2,3)-(2,4)",
        "(2,3)-(4,3)", "(4,0)-(4,3)"},
       8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskManager->EndTasksFrom(kLevelPage);
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    Db().ModelSettings.AutoIntersect = 1;
    c.before(Db());
    desktop->GeometryChanged();
    // What was there before the rectangle must not count as a step, so the history starts empty
    // and the snapshot is taken at the same point.
    desktop->Undo().History().Clear();
    const std::string before = GeomToolTables(Db());
    TGrafTeglaTaszk* tool = Start(std::make_unique<TGrafTeglaTaszk>());
    ClickAt(tool, 0, 0);
    ClickAt(tool, 4, 3);
    if (!c.lines.empty()) {
      EXPECT_EQ(geomtest::LinePicture(Db()), c.lines);
    }
    EXPECT_EQ(Db().Nodes().Count(), c.nodes);
    EXPECT_EQ(Db().Lines().Count(), int64_t(c.lines.empty() ? 4 : c.lines.size()));
    EXPECT_EQ(geomtest::OverlapsOrCrossings(Db(), 1e-6), "");
    TaskManager->EndTasksFrom(kLevelTool);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(GeomToolTables(Db()), before) << "undo brings back what the rectangle split";
  }
}

// A first corner alone can be dropped with Cancel. A second click on the same corner would give a
// rectangle of no size, so it adds nothing and leaves the corner waiting for a proper opposite
// one.
TEST_F(GeomToolsTest, TheRectangleKeepsASecondClickOnItsCornerAndRefusesPerspective) {
  desktop->ActiveView()->SetViewKind(kViewXY);
  TGrafTeglaTaszk* tool = Start(std::make_unique<TGrafTeglaTaszk>());
  ClickAt(tool, 1, 1);
  tool->Cancel();
  EXPECT_EQ(Db().Nodes().Count(), 0) << "the lonely first corner went";
  EXPECT_EQ(TaskManager->CurrentTask, tool);
  ClickAt(tool, 1, 1);
  ClickAt(tool, 1, 1);
  EXPECT_EQ(Db().Nodes().Count(), 1);
  EXPECT_EQ(Db().Lines().Count(), 0);
  EXPECT_EQ(tool->PointCount, 1) << "the corner stays pending";
  tool->Cancel();

  desktop->ActiveView()->SetViewKind(kViewPersp);
  // Emptied here so that the single box expected below belongs to the click in the perspective
  // view.
  Boxes().clear();
  ClickAt(tool, 3, 3);
  EXPECT_EQ(Db().Nodes().Count(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(kTextErrorTitle) + "|" + ProgramText(TGrafTeglaTaszk::kTextAxisViewsOnly));
}

// ---- the tools' cursor pens ----

namespace {
// Opens the rubber pen of the geometry cursors to a plain canvas.
struct TGeomPenProbe : TGrafCspCursor {
  using TGrafCspCursor::TGrafCspCursor;
  void Pen(TCanvas& c, bool valid) const { SetRubberPen(c, valid); }
  static void Reset(TCanvas& c) { ResetRubberPen(c); }
};
}  // namespace

// The colour table and the pen settings belong to the whole program, so they are copied first and
// put back at the end. The checks in between are EXPECTs, which let the test run on to the
// restoring after a failure.
TEST(GeomCursorPens, TakeTheCursorColoursAndTheLoosePenStyleOfTheSettings) {
  const TDrawColorTable colours = DrawColors;
  const TPenSettings pens = ProgramPens;
  // Two different colours are used, so taking the wrong entry for a state would show.
  DrawColors[TGrafCspCursor::kCursorColorEntry] = 0x123456;
  DrawColors[TGrafCspCursor::kLooseColorEntry] = 0x654321;
  ProgramPens.invalidCursorPen = uint8_t(TPenStyle::psDashDot);
  // Both arguments are null because the test uses the probe for nothing but its pen calls, on a
  // small bitmap's canvas.
  TGeomPenProbe probe(nullptr, nullptr);
  TBitmap bitmap(8, 8);
  TCanvas& c = bitmap.Canvas();
  struct TCase {
    bool valid;
    TColor colour;
    int width;
    TPenStyle style;
  };
  for (const TCase& k : {TCase{true, 0x123456, 2, TPenStyle::psSolid}, TCase{false, 0x654321, 1, TPenStyle::psDashDot}}) {
    SCOPED_TRACE(k.valid);
    probe.Pen(c, k.valid);
    EXPECT_EQ(c.Pen.Color, k.colour);
    EXPECT_EQ(c.Pen.Width, k.width);
    EXPECT_EQ(c.Pen.Style, k.style);
    // The reset must bring back a plain pen, copying, one wide and solid, so that what is drawn
    // next on the canvas does not inherit the rubber line.
    TGeomPenProbe::Reset(c);
    EXPECT_EQ(c.Pen.Mode, TPenMode::pmCopy);
    EXPECT_EQ(c.Pen.Width, 1);
    EXPECT_EQ(c.Pen.Style, TPenStyle::psSolid);
  }
  DrawColors = colours;
  ProgramPens = pens;
}

// The nodes are clicked far outside the line from (0,0) to (2,1), where a view that fitted itself
// to the model again would change its radius. The screen positions must still cover the new node,
// and FitDepth must come out as it went in.
TEST_F(GeomToolsTest, ANewNodeIsDrawnWithTheViewsPositionsUpToDateAndTheirExtentKept) {
  for (const uint8_t kind : {kViewXY, kViewPersp}) {
    SCOPED_TRACE(int(kind));
    TViewPanel* v = desktop->ActiveView();
    v->SetViewKind(kind);
    Db().Clear();
    geomtest::LineBetween(Db(), 0, 0, 2, 1);
    desktop->GeometryChanged();
    v->UpdateGeometry(true);
    const double radius = v->Projector()->Radius;
    for (const bool follows : {true, false}) {
      v->FitDepth = follows;
      TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
      // The second click is 5 units from the first, so it makes a node of its own and does not
      // meet the one left from the pass before.
      ClickAt(tool, 40 + (follows ? 0 : 5), 30);
      EXPECT_EQ(v->NodeScr.Count(), Db().Nodes().Count()) << "the new node has its place on the screen";
      EXPECT_EQ(v->Projector()->Radius, radius) << "the view kept its extent";
      EXPECT_EQ(v->FitDepth, follows);
      TaskManager->EndTasksFrom(kLevelTool);
    }
  }
}

// The lines under a typed point come from the integration's index, which
// follows what the model did between two points.
TEST_F(GeomToolsTest, ATypedPointFindsItsLineAfterTheModelChangedBetweenPoints) {
  Db().ModelSettings.AutoIntersect = 0;  // a node on the line, the line left whole
  geomtest::LineBetween(Db(), 0, 0, 4, 0);  // 1
  geomtest::LineBetween(Db(), 0, 2, 4, 2);  // 2
  desktop->GeometryChanged();
  TGrafCspTaszk* tool = Start(std::make_unique<TGrafCspTaszk>());
  struct TCase {
    const char* what;
    std::function<void(TKorvDataBase&)> change;
    TVector3 point;
    uint8_t kind;  // of the first hit
    int32_t index;
  };
  const std::vector<TCase> cases = {
      {"as built", [](TKorvDataBase&) {}, {1, 0, 0}, 1, 1},
      {"a line added", [](TKorvDataBase& db) { geomtest::LineBetween(db, 0, 5, 4, 5); }, {2, 5, 0}, 1, 3},
      {"a line's end moved", [](TKorvDataBase& db) { db.Nodes().SetCoord(db.Lines().Line(2).N2, {4, 6, 0}); },
       {2, 4, 0}, 1, 2},
      {"a line deleted, the others renumbered", [](TKorvDataBase& db) { db.Lines().DeleteLines(1); }, {1, 5, 0}, 1,
       2},
      {"nothing there any more", [](TKorvDataBase&) {}, {3, 0, 0}, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The change goes straight into the tables with no GeometryChanged after it, so the search has
    // to notice it by itself.
    c.change(Db());
    const int64_t nodes = Db().Nodes().Count();
    const int32_t n = tool->AddPointAt(c.point, false, true, false);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, Db().Nodes().Count()) << "a new node";
    EXPECT_EQ(Db().Nodes().Count(), nodes + 1);
    if (c.index == 0) {
      EXPECT_TRUE(tool->HitList.empty());
    } else {
      ASSERT_EQ(tool->HitList.size(), 1u);
      EXPECT_EQ(tool->HitList[0].Kind, c.kind);
      EXPECT_EQ(int32_t(tool->HitList[0].Index), c.index);
    }
  }
}

// ---- the skew rectangle tool ----

TEST(GeomSkewRectangle, TheFourthCornerAndTheSquarePlaneFollowTheFirstSide) {
  struct TCase {
    const char* what;
    TVector3 p1, p2, p;
    TVector3 fourth;
  };
  // The width is what remains of the third point's offset from p2 once the part along the side is
  // taken off, and the fourth corner is p1 plus that width. In the last case the offset is
  // (3,2,1), the part along x is 3, and (0,2,1) is left.
  const std::vector<TCase> cases = {
      {"along x, width along y", {0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}},
      {"along z, width along x", {1, 1, 0}, {1, 1, 5}, {3, 1, 5}, {3, 1, 0}},
      {"skew in the plane", {0, 0, 0}, {4, 4, 0}, {2, 6, 0}, {-2, 2, 0}},
      {"a third point off the square: its offset from the side", {0, 0, 0}, {4, 0, 0}, {7, 2, 1}, {0, 2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TVector3 q = TGrafFerdeTeglaTaszk::FourthCorner(c.p1, c.p2, c.p);
    EXPECT_NEAR(PointDistance(q, c.fourth), 0, 1e-12);
    TMatrix3 frame{};
    ASSERT_TRUE(TGrafFerdeTeglaTaszk::SquarePlane(c.p1, c.p2, frame));
    // The side is brought to length 1, so the tolerance below means the same for sides of
    // different lengths. The frame is read row by row: axis 0 is elements 0 to 2 and axis 1
    // elements 3 to 5.
    TVector3 side{c.p1.x - c.p2.x, c.p1.y - c.p2.y, c.p1.z - c.p2.z};
    VecNormalize(side);
    for (int row = 0; row < 2; ++row)
      EXPECT_NEAR(frame[size_t(3 * row)] * side.x + frame[size_t(3 * row + 1)] * side.y +
                      frame[size_t(3 * row + 2)] * side.z,
                  0, 1e-9)
          << "the plane's axis " << row << " is square to the side";
  }
  // Two equal points give no direction to be square to, so the function must return false.
  TMatrix3 frame{};
  EXPECT_FALSE(TGrafFerdeTeglaTaszk::SquarePlane({1, 1, 1}, {1, 1, 1}, frame)) << "a side of no length";
}

// The program's constraint is replaced by a local one so that the test can see the tool set and
// release it. Clicks that would give a side or a width of no length are put in between and must
// leave the pending points as they are.
TEST_F(GeomToolsTest, ThreePointsMakeASkewRectangleHeldSquareByTheCursorConstraint) {
  TKenyszerObj constraint;
  TKenyszerObj* const before = ProgramConstraint;
  ProgramConstraint = &constraint;
  TGrafFerdeTeglaTaszk* tool = Start(std::make_unique<TGrafFerdeTeglaTaszk>());
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TGrafFerdeTeglaTaszk::kTextFirstPoint));
  ClickAt(tool, 0, 0);
  ClickAt(tool, 0, 0);
  EXPECT_EQ(tool->PointCount, 1) << "the second end on the first is no side";
  ClickAt(tool, 4, 4);
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TGrafFerdeTeglaTaszk::kTextOppositeEdge));
  EXPECT_TRUE(constraint.Defined && constraint.Kind == TKenyszerObj::kPlane &&
              constraint.Holder == TGrafFerdeTeglaTaszk::kSquareHolder)
      << "the width is taken square to the first side";
  ClickAt(tool, 4, 4);
  EXPECT_EQ(tool->PointCount, 2) << "a third point on the second makes nothing";
  EXPECT_EQ(Db().Lines().Count(), 0);
  // From (4,4) to (2,6) is (-2,2), square to the side's direction (1,1), so the point is itself a
  // corner and the fourth is (-2,2).
  ClickAt(tool, 2, 6);
  EXPECT_EQ(geomtest::LinePicture(Db()),
            (std::vector<std::string>{"(-2,2)-(0,0)", "(-2,2)-(2,6)", "(0,0)-(4,4)", "(2,6)-(4,4)"}));
  EXPECT_EQ(tool->PointCount, 0);
  EXPECT_FALSE(constraint.Defined) << "released after the rectangle";
  // The sides are about 5.657 and 2.828 long. The check covers the step's text, the opening
  // bracket and the sign between the sizes, but not their digits.
  const std::string name = UndoName();
  EXPECT_EQ(name.rfind(ProgramText(TGrafFerdeTeglaTaszk::kTextStep) + " (", 0), 0u) << name;
  EXPECT_NE(name.find(" x "), std::string::npos) << name;
  // Esc with two points pending drops them and lets the constraint go.
  ClickAt(tool, 10, 0);
  ClickAt(tool, 14, 0);
  ASSERT_TRUE(constraint.Defined);
  tool->Cancel();
  EXPECT_FALSE(constraint.Defined);
  EXPECT_EQ(Db().Nodes().Count(), 4) << "both lonely points went";
  // The tool is ended while the local constraint is still in place; then the program's own pointer
  // returns, before the local object goes out of scope.
  TaskManager->EndTasksFrom(kLevelTool);
  ProgramConstraint = before;
}

// With the first side placed, a value typed in the coordinate window gives
// the width along the line from the side's end towards the cursor, square to
// the side; a cursor that gives no such line refuses the input and keeps the
// side.
TEST_F(GeomToolsTest, AValueTypedForTheSkewRectangleGivesTheWidthTowardsTheCursor) {
  TKoordObj window;
  TGrafFerdeTeglaTaszk* tool = Start(std::make_unique<TGrafFerdeTeglaTaszk>());
  // Starts as true, so the false expected below must have been set by the call.
  bool handled = true, result = false;
  TVector3 typed;
  tool->QueryCoordInput(TKoordObj::fL, typed, handled, result);
  EXPECT_FALSE(handled) << "before the side the window resolves typing itself";
  struct TCase {
    const char* what;
    // Given for a side that starts at x = 0, like the expected sides; the loop moves it along with
    // the case.
    TVector3 cursor;
    int32_t field;
    const char* text;
    std::vector<std::string> sides;  // none: refused
  };
  // The side runs from (x, 0) to (x + 4, 0).
  const std::vector<TCase> cases = {
      {"a length towards the cursor", {4, 2, 0}, TKoordObj::fL, "3",
       {"(0,0)-(0,3)", "(0,0)-(4,0)", "(0,3)-(4,3)", "(4,0)-(4,3)"}},
      {"a length, the cursor past the side's end and below it", {6, -1, 0}, TKoordObj::fL, "2",
       {"(0,-2)-(0,0)", "(0,-2)-(4,-2)", "(0,0)-(4,0)", "(4,-2)-(4,0)"}},
      {"a coordinate, its point brought onto the line", {3, 1, 0}, TKoordObj::fY, "2.5",
       {"(0,0)-(0,2.5)", "(0,0)-(4,0)", "(0,2.5)-(4,2.5)", "(4,0)-(4,2.5)"}},
      {"the cursor on the side's line", {7, 0, 0}, TKoordObj::fL, "3", {}},
      {"the cursor at the side's end", {4, 0, 0}, TKoordObj::fL, "3", {}},
  };
  // Each case works 20 units further along x, so its rectangle, 4 units long, does not touch those
  // before it.
  double x = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TVector3 shift{x, 0, 0};
    auto at = [&](const TVector3& p) { return TVector3{p.x + x, p.y, p.z}; };
    ClickAt(tool, shift.x, 0);
    ClickAt(tool, shift.x + 4, 0);
    ASSERT_EQ(tool->PointCount, 2);
    // Counted once the side is placed. The side is not yet a line in the table, so a finished
    // rectangle is exactly the lines numbered after this count.
    const int64_t lines = Db().Lines().Count(), nodes = Db().Nodes().Count();
    // All fields are filled with 0 first, so no text from the case before is left beside the one
    // typed.
    for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) window.SetFieldText(n, "0");
    window.SetFieldText(c.field, c.text);
    // The cursor gives the direction only. From the side's end (4,0) to (6,-1) is (2,-1); without
    // the part along the side it points down, so a length of 2 puts the far edge at y = -2. A
    // cursor at (7,0) or (4,0) leaves nothing square to the side, and the input is refused.
    tool->AuxCursor()->SetMark(at(c.cursor));
    const bool taken = window.EnterField(c.field);
    EXPECT_EQ(taken, !c.sides.empty());
    if (c.sides.empty()) {
      EXPECT_EQ(tool->PointCount, 2) << "the side stays for the next try";
      EXPECT_EQ(Db().Lines().Count(), lines);
      EXPECT_EQ(Db().Nodes().Count(), nodes);
      // The refused side is still pending and would otherwise take the next case's first click as
      // its third point.
      tool->Cancel();
      ASSERT_EQ(tool->PointCount, 0);
    } else {
      EXPECT_EQ(tool->PointCount, 0);
      // Only the new lines are gathered, with the shift taken off again. The ends of a line and
      // then the lines themselves are put in text order, so neither the direction nor the order of
      // drawing matters.
      std::vector<std::string> made;
      for (int64_t l = lines + 1; l <= Db().Lines().Count(); ++l) {
        const TVector3 a = Db().Nodes().Coord(Db().Lines().Line(l).N1),
                       b = Db().Nodes().Coord(Db().Lines().Line(l).N2);
        auto text = [&](const TVector3& p) {
          std::ostringstream s;
          s << "(" << p.x - x << "," << p.y << ")";
          return s.str();
        };
        const std::string ta = text(a), tb = text(b);
        made.push_back(ta < tb ? ta + "-" + tb : tb + "-" + ta);
      }
      std::sort(made.begin(), made.end());
      EXPECT_EQ(made, c.sides);
    }
    x += 20;
  }
  TaskManager->EndTasksFrom(kLevelTool);
}

// The geometry tools show the drawing pointer, not the cross, and keep a
// main cursor that a tool installed for itself.
struct TGeomOwnCursor : TTaskCursor {
  using TTaskCursor::TTaskCursor;
};
// Installs its main cursor in the constructor, so the cursor is already there when the task is
// started and must survive the start.
struct TGeomOwnCursorTool : TGeomTaszk {
  TGeomOwnCursorTool() : TGeomTaszk(kLevelTool) { SetCursor(std::make_unique<TGeomOwnCursor>(this, ViewInfo())); }
};

TEST_F(GeomToolsTest, TheToolsShowTheDrawingPointerOnTheirOwnMainCursor) {
  struct TCase {
    const char* what;
    std::function<TGeomTaszk*()> start;
    bool ownCursor;
  };
  const std::vector<TCase> cases = {
      {"the node and line tool", [this] { return Start(std::make_unique<TGrafCspTaszk>()); }, false},
      {"the skew rectangle", [this] { return Start(std::make_unique<TGrafFerdeTeglaTaszk>()); }, false},
      {"a tool with a main cursor of its own", [this] { return Start(std::make_unique<TGeomOwnCursorTool>()); },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGeomTaszk* tool = c.start();
    TTaskCursor* cursor = tool->Cursor();
    ASSERT_NE(cursor, nullptr);
    // The pointer must be the named drawing pointer, and the cursor object must not paint a cross
    // of its own, whichever class it is.
    EXPECT_EQ(cursor->WinCursor, ModelCursorNumber("NORMAL_URES"));
    EXPECT_FALSE(cursor->PaintEnabled);
    EXPECT_EQ(dynamic_cast<TGeomOwnCursor*>(cursor) != nullptr, c.ownCursor);
    if (!c.ownCursor) {
      EXPECT_NE(dynamic_cast<TViewCursor*>(cursor), nullptr);
    }
    // Asked to set up its cursor again, the tool must keep the same object, which the comparison
    // of addresses shows.
    tool->InitCursor();
    EXPECT_EQ(tool->Cursor(), cursor) << "the cursor object stays";
    TaskManager->EndTasksFrom(kLevelTool);
  }
}
