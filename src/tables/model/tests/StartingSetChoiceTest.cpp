// The starting-set dialogs' choice: defaults until the user picks, OK and
// Cancel, one remembered choice per table for the load-type tables; and the
// node, nodal support and surface result point row lists built from it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/tests/FilterFixture.h"

// A selection outranks the current part, and the current part outranks the whole structure, so
// with both flags set the default is ssSelected. One object runs through all four cases, which
// also shows that the default is worked out again on each EnableChoices while nobody has clicked.
TEST(StartingSetChoiceTest, DefaultsFollowTheViewUntilTheUserPicks) {
  struct TCase {
    bool parts, selection;
    uint8_t choice;
  };
  const TCase cases[] = {
      {false, false, ssWhole}, {true, false, ssCurrentPart}, {false, true, ssSelected}, {true, true, ssSelected}};
  TStartingSetChoice c;
  for (const TCase& k : cases) {
    c.EnableChoices(k.parts, k.selection);
    EXPECT_EQ(c.GetChoice(), k.choice) << k.parts << k.selection;
  }
  // A picked choice sticks; a disabled button cannot be picked.
  c.EnableChoices(true, false);
  // The default is ssCurrentPart at this point. Enabling the selection next would move an
  // untouched default to ssSelected, so getting ssWhole back proves that the click is what counts.
  c.Click(ssWhole);
  c.EnableChoices(true, true);
  EXPECT_EQ(c.GetChoice(), ssWhole);
  c.EnableChoices(false, false);
  // With both flags off ssSelected is not on offer, so SetChoice leaves the earlier ssWhole in
  // place instead of storing a choice the dialog could not show.
  c.SetChoice(ssSelected);
  EXPECT_EQ(c.GetChoice(), ssWhole);
}

// Show notes the choice it opens with in ShownChoice. Close(false) goes back to it, and
// Close(true) compares the checked choice with it to set ChoiceChanged.
TEST(StartingSetChoiceTest, OkRemembersAChangeAndCancelPutsTheShownChoiceBack) {
  TStartingSetChoice c;
  c.Show(true, true);
  EXPECT_EQ(c.ShownChoice, ssSelected);
  c.Click(ssCurrentPart);
  c.Close(false);
  EXPECT_EQ(c.Checked, ssSelected);
  // The cancelled click did not count as a pick, so this second Show starts from the default
  // ssSelected again, and confirming ssWhole is a real change.
  c.Show(true, true);
  c.Click(ssWhole);
  c.Close(true);
  EXPECT_TRUE(c.ChoiceChanged);
  EXPECT_TRUE(c.UserChose);
  c.Show(true, true);
  EXPECT_EQ(c.ShownChoice, ssWhole);
  // OK without a click leaves Checked equal to ShownChoice, both ssWhole, so ChoiceChanged drops
  // back to false although the user's earlier pick still holds.
  c.Close(true);
  EXPECT_FALSE(c.ChoiceChanged);
}

// The tables share one dialog state, so the order matters: SetTable brings in the choice of that
// layout number, ShowTable opens it, ClickTable changes it and CloseTable(true) stores it under
// the number set last.
TEST(StartingSetChoiceTest, LoadTablesKeepTheirOwnChoices) {
  TTableChoices d;
  d.ClearChoices();
  // Table 54 chooses the whole structure, table 55 the current part.
  for (auto [layout, choice] : {std::pair<int32_t, uint8_t>{54, ssWhole}, {55, ssCurrentPart}}) {
    d.SetTable(layout, true, true);
    d.ShowTable(true, true);
    d.ClickTable(choice);
    d.CloseTable(true);
  }
  struct TCase {
    int32_t layout;
    uint8_t choice;
  };
  // 56 was never chosen for: the default; numbers outside 5..130 are never remembered.
  const TCase cases[] = {{54, ssWhole}, {55, ssCurrentPart}, {56, ssSelected}, {4, ssSelected}, {131, ssSelected}};
  // Table 56 is asked right after 55, whose choice is ssCurrentPart. Its ssSelected shows that
  // SetTable returns to the default and does not carry over the choice of the table before.
  for (const TCase& c : cases) {
    d.SetTable(c.layout, true, true);
    EXPECT_EQ(d.GetTableChoice(), c.choice) << c.layout;
  }
  // Remember is called directly here to reach the range check itself. Numbers outside the range
  // are dropped without an error, and ChoiceFor answers 0 for -1.
  d.Choices.Remember(200, ssWhole);
  d.Choices.Remember(-1, ssWhole);
  EXPECT_FALSE(d.Choices.ChoseFor(200));
  EXPECT_EQ(d.Choices.ChoiceFor(-1), 0);
  // Cancel after a click leaves a table unchosen: it keeps its default.
  d.SetTable(60, true, true);
  d.ShowTable(true, true);
  d.ClickTable(ssWhole);
  d.CloseTable(false);
  d.SetTable(60, true, true);
  EXPECT_EQ(d.GetTableChoice(), ssSelected);
  d.ClearChoices();
  d.SetTable(54, true, true);
  EXPECT_EQ(d.GetTableChoice(), ssSelected);
}

// The second argument is the fallback: layouts that belong to no group, such as 63, 80 and 5, give
// back the 1 passed in. The pairs 62 and 63, and 79 and 80, sit on either side of a group's end.
TEST(StartingSetChoiceTest, GroupCaptionsByLayoutNumber) {
  struct TCase {
    int32_t layout, text;
  };
  const TCase cases[] = {{33, 3140}, {54, 3140}, {62, 3140}, {77, 3140}, {79, 3140}, {35, 3138}, {43, 3138},
                         {36, 3139}, {44, 3139}, {45, 3141}, {63, 1}, {80, 1}, {5, 1}};
  for (const TCase& c : cases) EXPECT_EQ(LayoutGroupText(c.layout, 1), c.text) << c.layout;
}

namespace {

class StartingSetRowsTest : public FilterTestBase {
 protected:
  // Supports are numbered from 1 in the order they are added, and the tests below rely on this
  // when they flag or expect a support by number.
  void AddSupport(uint8_t kind, int32_t node) {
    TSupportRec s{};
    s.Kind = kind;
    s.Node = node;
    s.Ref = 1;
    db.Supports().AddSupport(s);
  }
  // Returns the rows including the -2 marker rows, while total receives the number of supports
  // alone.
  std::vector<int32_t> SupportRows(uint8_t choice, int32_t& total) {
    TSwapLong rows;
    rows.Create();
    GetNodalSupportResultRows(db, view, choice, rows, total);
    return Rows(rows);
  }
};

}  // namespace

TEST_F(StartingSetRowsTest, NodesByChoice) {
  db.Nodes().SetFlag(4, kFlagsSelected, true);
  TSwapLong rows;
  rows.Create();
  GetNodeRows(db, view, ssWhole, rows);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // The same row list is filled again without being cleared here. Getting just {4} shows that
  // GetNodeRows replaces the old rows rather than appending to them.
  GetNodeRows(db, view, ssSelected, rows);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{4}));
  GetNodeRows(db, view, ssCurrentPart, rows);
  // The fake view counts its updates. One update over the three calls means that the list is not
  // refreshed from the view for every choice.
  EXPECT_EQ(view.Updates, 1);
}

TEST_F(StartingSetRowsTest, NodalSupportResultRowsBreakBetweenKinds) {
  // Starts at -1 so that the 0 expected for a model without supports must have been written by the
  // call.
  int32_t total = -1;
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{}));
  EXPECT_EQ(total, 0);
  AddSupport(skGlobal, 1);  // 1
  AddSupport(skGlobal, 2);  // 2
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{-2, 1, 2}));
  AddSupport(skEdgeNodal, 3);   // 3
  AddSupport(skLineGlobal, 4);  // 4: a line support is not listed
  AddSupport(skGlobal, 5);      // 5
  // Support 5 joins 1 and 2 under the first -2 although it was added after 3, so rows are grouped
  // by kind before number. The total is 4 for six rows, because the two markers are not counted.
  EXPECT_EQ(SupportRows(ssWhole, total), (std::vector<int32_t>{-2, 1, 2, 5, -2, 3}));
  EXPECT_EQ(total, 4);
  AddSupport(skByLine, 6);  // 6
  AddSupport(skFree, 4);    // 7: kind 4 is not listed
  db.Supports().SetFlag(3, kFlagsSelected, true);
  db.Supports().SetFlag(6, kFlagsSelected, true);
  // Group order follows the kind and not the support number: 6 comes before 3. The global supports
  // have no selected member, so their group leaves no marker behind.
  EXPECT_EQ(SupportRows(ssSelected, total), (std::vector<int32_t>{-2, 6, -2, 3}));
  EXPECT_EQ(total, 2);
}

namespace {

// Nodes 1-3 at y 0 and 4-6 at y 1 (x 0, 1, 2), node 7 at (3, 0). Lines:
// 1 (1-2), 2 (1-4), 3 (2-3), 4 (2-5), 5 (3-6), 6 (4-5), 7 (5-6), 8 (3-7).
// Surface 1 a plate on 1 2 5 4 (edges 1 4 6 2), surface 2 a shell on
// 2 3 6 5 (edges 3 5 7 4), surface 3 a plain element on 3 7 6 (edge 8),
// which has no result points. Line i's mid-point is 10 + i, listed after
// the 7 nodes as 17 + i.
class SurfacePointRowsTest : public ::testing::Test {
 protected:
  // The loops run x inside y, which gives nodes 1 to 3 the lower row and 4 to 6 the upper one.
  // Every expected number in the tests below depends on this order of adding.
  void SetUp() override {
    db.Create();
    for (double y : {0.0, 1.0})
      for (double x : {0.0, 1.0, 2.0}) db.Nodes().AddNode({x, y, 0}, 0, false, 0);
    db.Nodes().AddNode({3, 0, 0}, 0, false, 0);
    const int32_t ends[8][2] = {{1, 2}, {1, 4}, {2, 3}, {2, 5}, {3, 6}, {4, 5}, {5, 6}, {3, 7}};
    for (const auto& e : ends) fixture::AddLine(db, e[0], e[1], lkPlainEdge);
    for (int64_t i = 1; i <= 8; ++i) db.Lines().PutFpAttrId(i, int32_t(10 + i));
    fixture::AddSurface(db, {1, 2, 5, 4}, {1, 4, 6, 2}, ekPlate);
    fixture::AddSurface(db, {2, 3, 6, 5}, {3, 5, 7, 4}, ekShell);
    fixture::AddSurface(db, {3, 7, 6}, {8, 0, 0}, ekPlain);
    for (TChainFile* c : {&nodeMap, &edgeMap, &nodeChain, &edgeChain}) c->CreateDefault();
    points.Create();
    lines.Create();
  }
  // The cases of a test share one database, so flags left by one case would change the rows of the
  // next.
  void ClearSelection() {
    for (int64_t i = 1; i <= 3; ++i) db.Surfaces().Flags().SetFlagState(i, kFlagsSelected, false);
    for (int64_t i = 1; i <= 7; ++i) db.Nodes().SetFlag(i, kFlagsSelected, false);
    for (int64_t i = 1; i <= 8; ++i) db.Lines().SetFlag2(i, kFlagsSelected, false);
  }
  void SelectSurface(int64_t i) { db.Surfaces().Flags().SetFlagState(i, kFlagsSelected, true); }
  void SelectNode(int64_t i) { db.Nodes().SetFlag(i, kFlagsSelected, true); }
  void SelectLine(int64_t i) { db.Lines().SetFlag2(i, kFlagsSelected, true); }
  // The maps must be prepared first with the same view, since GetSurfacePointRows reads them. The
  // result points at the fixture's own lists and chains, so the next call overwrites what an
  // earlier result refers to.
  TSurfacePointRows List(uint8_t choice) {
    PrepareSurfacePointMaps(db, view, nodeMap, edgeMap);
    TSurfacePointRows out;
    out.points = &points;
    out.lines = &lines;
    out.nodeChain = &nodeChain;
    out.edgeChain = &edgeChain;
    // An impossible count, so a test can tell that the call wrote the value even when it is 0.
    out.nodeRowCount = -1;
    GetSurfacePointRows(db, view, choice, nodeMap, edgeMap, out);
    return out;
  }

  TKorvDataBase db;
  TFakeView view;
  TChainFile nodeMap, edgeMap, nodeChain, edgeChain;
  TSwapLong points, lines;
};

}  // namespace

TEST_F(SurfacePointRowsTest, ASelectionCountsWhenItTouchesAShownSurfaceElement) {
  struct Case {
    const char* name;
    std::vector<int64_t> surfaces, nodes, lines;
    std::set<int64_t> shown;  // empty: the parts display is off
    bool want;
  };
  const Case cases[] = {
      {"nothing selected", {}, {}, {}, {}, false},
      {"a plain element", {3}, {}, {}, {}, true},
      {"a node of a shell", {}, {3}, {}, {}, true},
      {"a node of a plain element only", {}, {7}, {}, {}, false},
      {"an edge of a plate", {}, {}, {2}, {}, true},
      {"an edge of a hidden plate", {}, {}, {2}, {2}, false},
      {"a node of a shown shell", {}, {3}, {}, {2}, true},
      {"a line of a plain element", {}, {}, {8}, {}, false},
  };
  for (const Case& c : cases) {
    ClearSelection();
    for (int64_t i : c.surfaces) SelectSurface(i);
    for (int64_t i : c.nodes) SelectNode(i);
    for (int64_t i : c.lines) SelectLine(i);
    view.Parts = !c.shown.empty();
    view.Surfaces = c.shown;
    EXPECT_EQ(PrepareSurfacePointMaps(db, view, nodeMap, edgeMap), c.want) << c.name;
    if (c.surfaces.empty() && c.nodes.empty() && c.lines.empty()) {
      EXPECT_EQ(nodeMap.Count(), 0) << c.name;
      EXPECT_EQ(edgeMap.Count(), 0) << c.name;
    }
  }
}

TEST_F(SurfacePointRowsTest, PointsByChoice) {
  struct Case {
    const char* name;
    uint8_t choice;
    std::vector<int64_t> surfaces, nodes, lines;
    std::set<int64_t> shown;
    std::vector<int32_t> points, lines_;
    int32_t nodeRows;
  };
  const Case cases[] = {
      {"whole", ssWhole, {}, {}, {}, {}, {1, 2, 3, 4, 5, 6, 18, 19, 20, 21, 22, 23, 24}, {1, 2, 3, 4, 5, 6, 7}, 6},
      {"current part", ssCurrentPart, {}, {}, {}, {2}, {2, 3, 5, 6, 20, 21, 22, 24}, {3, 4, 5, 7}, 4},
      {"a selected plate", ssSelected, {1}, {}, {}, {}, {1, 2, 4, 5, 18, 19, 21, 23}, {1, 2, 4, 6}, 4},
      {"a selected node", ssSelected, {}, {3}, {}, {}, {3}, {}, 1},
      {"a selected edge", ssSelected, {}, {}, {4}, {}, {21}, {4}, 0},
      {"a plate and a node beside it", ssSelected, {1}, {2, 3}, {}, {}, {1, 2, 3, 4, 5, 18, 19, 21, 23}, {1, 2, 4, 6},
       5},
      {"a node of a hidden shell", ssSelected, {}, {3}, {}, {1}, {}, {}, 0},
      {"nothing selected", ssSelected, {}, {}, {}, {}, {}, {}, 0},
  };
  // In the whole list node 7 and mid-point 25 (17 + 8) are absent, because they touch nothing but
  // the plain element. With surface 2 shown, corners 2, 3, 5, 6 come first, then 17 + 3, 4, 5 and
  // 7.
  for (const Case& c : cases) {
    ClearSelection();
    for (int64_t i : c.surfaces) SelectSurface(i);
    for (int64_t i : c.nodes) SelectNode(i);
    for (int64_t i : c.lines) SelectLine(i);
    view.Parts = !c.shown.empty();
    view.Surfaces = c.shown;
    const TSurfacePointRows out = List(c.choice);
    EXPECT_EQ(Rows(points), c.points) << c.name;
    EXPECT_EQ(Rows(lines), c.lines_) << c.name;
    // The row count marks where corner nodes end and mid-points begin in points: for the selected
    // plate it is 4 of 8 rows.
    EXPECT_EQ(out.nodeRowCount, c.nodeRows) << c.name;
    // Plate (3) and shell (4) are in the model whatever is listed.
    EXPECT_EQ(out.surfaceKinds, (1u << ekPlate) | (1u << ekShell)) << c.name;
    // There is a chain for every node and line of the model, listed or not, so a chain can be
    // looked up directly by node or line number.
    EXPECT_EQ(nodeChain.Count(), 7) << c.name;
    EXPECT_EQ(edgeChain.Count(), 8) << c.name;
  }
}

TEST_F(SurfacePointRowsTest, ASelectedNodeBringsEveryShownElementAroundIt) {
  // Node 2 comes with the selected plate only; node 3, outside it, brings
  // the shell; edge 4 of the plate keeps the plate alone.
  SelectSurface(1);
  SelectNode(2);
  SelectNode(3);
  SelectLine(4);
  List(ssSelected);
  EXPECT_EQ(nodeChain.ChainValues(2), (std::vector<int32_t>{1}));
  EXPECT_EQ(nodeChain.ChainValues(3), (std::vector<int32_t>{2}));
  EXPECT_EQ(edgeChain.ChainValues(4), (std::vector<int32_t>{1}));
  // The whole structure: every element at its corners and edges.
  List(ssWhole);
  // Edge 4 held {1} after the first call and now holds {1, 2} without a repeated 1, so the chains
  // are rebuilt on each call. Node 7 has a chain, but an empty one.
  EXPECT_EQ(nodeChain.ChainValues(5), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(edgeChain.ChainValues(4), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(nodeChain.ChainValues(7), (std::vector<int32_t>{}));
}

TEST_F(SurfacePointRowsTest, CornersAndEdgesOutsideTheModelAreSkipped) {
  TSurfaceRec r = db.Surfaces().Surface(2);
  r.Corners[1] = 99;
  r.Edges[2] = -5;
  r.CornerCount = 200;
  // The record edited above is a copy, so it has to be written back through SurfaceRef before List
  // can see the changes.
  db.Surfaces().SurfaceRef(2) = r;
  List(ssWhole);
  EXPECT_EQ(Rows(points), (std::vector<int32_t>{1, 2, 4, 5, 6, 18, 19, 20, 21, 22, 23}));
}
