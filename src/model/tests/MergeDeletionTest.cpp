// The merge's deletions with the loads renumbered once for all three tables
// leave the loads each deletion would leave renumbering them in turn, and
// the single pass stands back wherever a deletion does more to the loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/MergeWork.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

// What merged away: the entries above 0 go.
struct TMarks {
  std::vector<int32_t> surfaces, lines, nodes;
};

// A 4 x 4 grid with loose duplicates the merge would delete (nodes on no
// line, lines on no surface or outline, surfaces repeating a grid one) and
// loads of every entity kind, also on what goes and with faulty entities.
void BuildModel(TKorvDataBase& m, uint32_t seed, TMarks& marks) {
  std::mt19937 rng(seed);
  m.Create();
  fixture::BuildGrid(m, 4, 4);
  fixture::AddLoadCases(m, 2);
  const int32_t gridNodes = int32_t(m.Nodes().Count()), gridSurfaces = int32_t(m.Surfaces().Count());
  for (int k = 0; k < 5; ++k) m.Nodes().AddNode({0.5 * k, 7, 0}, 0, false, 0);
  for (int k = 0; k < 6; ++k) {
    const int32_t a = int32_t(1 + rng() % uint32_t(gridNodes)), b = a % gridNodes + 1;
    fixture::AddLine(m, a, b, k % 2 ? lkBeam : lkPlain);
  }
  for (int k = 0; k < 3; ++k) {
    const TSurfaceRec s = m.Surfaces().Surface(int64_t(1 + rng() % uint32_t(gridSurfaces)));
    fixture::AddSurface(m, {s.Corners[0], s.Corners[1], s.Corners[2], s.Corners[3]},
                        {s.Edges[0], s.Edges[1], s.Edges[2], s.Edges[3]}, ekPlate, 0, 0.2f);
  }
  const int32_t nodes = int32_t(m.Nodes().Count()), lines = int32_t(m.Lines().Count()),
                surfaces = int32_t(m.Surfaces().Count());
  auto mark = [&](std::vector<int32_t>& to, int32_t n, int32_t from) {
    to.assign(size_t(n) + 1, 0);
    for (int32_t i = from; i <= n; ++i) to[size_t(i)] = rng() % 2 ? 1 : 0;
  };
  mark(marks.nodes, nodes, gridNodes + 1);
  mark(marks.lines, lines, lines - 5);
  mark(marks.surfaces, surfaces, 1);
  const uint8_t kinds[] = {1, 3, 4, 10, 15, 16, 17, 17, 21, 23, 33};
  for (int k = 0; k < 60; ++k) {
    const uint8_t kind = kinds[rng() % std::size(kinds)];
    const TLoadEntity e = LoadEntityOf(kind);
    const int32_t n = e == TLoadEntity::Node ? nodes : e == TLoadEntity::Line ? lines : surfaces;
    // Now and then an entity outside its table, or none.
    const int32_t entity = k % 13 == 0 ? n + 2 : k % 17 == 0 ? 0 : int32_t(1 + rng() % uint32_t(n));
    TTeherRec r = fixture::MakeLoad(int32_t(1 + rng() % 2), entity, kind);
    SetLoadSingle(r, 9, float(k));
    if (kind == 17)
      for (int edge = 1; edge <= 4; ++edge) SetLoadByte(r, 108 + edge, uint8_t(rng() % 3 == 0));
    m.Loads().AddLoad(r);
  }
}

// The merge's maps from the marks, as the single pass takes them.
struct TMaps {
  TSwapLong surfaces, lines, nodes;
  explicit TMaps(const TMarks& marks) {
    auto fill = [](TSwapLong& map, const std::vector<int32_t>& on) {
      map.Create();
      for (size_t i = 1; i < on.size(); ++i) map.SetValue(int64_t(i), on[i]);
    };
    fill(surfaces, marks.surfaces);
    fill(lines, marks.lines);
    fill(nodes, marks.nodes);
  }
  bool RenumberLoads(TKorvDataBase& m) const { return RenumberLoadsForMergeDeletions(m, surfaces, lines, nodes); }
};

// The deletions as the merge runs them, each table's marks set just before.
void Delete(TKorvDataBase& m, const TMarks& marks, bool loadsRenumbered) {
  auto select = [](TFlagsObj& flags, const std::vector<int32_t>& on) {
    flags.SelectAll(false);
    bool any = false;
    for (size_t i = 1; i < on.size(); ++i)
      if (on[i] > 0) {
        flags.SetFlags(int64_t(i), kFlagsSelected);
        any = true;
      }
    return any;
  };
  if (select(m.Surfaces().Flags(), marks.surfaces)) m.Surfaces().DeleteSurfaces(0, false, false, true, loadsRenumbered);
  if (select(m.Lines().Flags(), marks.lines)) m.Lines().DeleteLines(0, loadsRenumbered);
  if (select(m.Nodes().Flags(), marks.nodes)) m.Nodes().DeleteNodes(0, loadsRenumbered);
  if (loadsRenumbered) m.Loads().EndPolygonEdit();
}

bool SameLoads(TKorvDataBase& a, TKorvDataBase& b) {
  const std::vector<TTeherRec> x = fixture::AllLoads(a), y = fixture::AllLoads(b);
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(TTeherRec)) == 0);
}

}  // namespace

TEST(MergeDeletionTest, OnePassLeavesTheLoadsTheDeletionsLeaveInTurn) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    TMarks marks;
    TKorvDataBase inTurn, atOnce;
    BuildModel(inTurn, seed, marks);
    BuildModel(atOnce, seed, marks);
    ASSERT_TRUE(SameLoads(inTurn, atOnce));
    const int64_t loads = inTurn.Loads().Count();
    Delete(inTurn, marks, false);
    ASSERT_TRUE(TMaps(marks).RenumberLoads(atOnce));
    Delete(atOnce, marks, true);
    EXPECT_LT(inTurn.Loads().Count(), loads);  // loads on what went, and faulty ones, went
    EXPECT_TRUE(SameLoads(inTurn, atOnce));
    EXPECT_EQ(atOnce.Lines().Count(), inTurn.Lines().Count());
    EXPECT_EQ(atOnce.Surfaces().Count(), inTurn.Surfaces().Count());
    EXPECT_EQ(atOnce.Nodes().Count(), inTurn.Nodes().Count());
  }
}

// A kept element losing an edge line or a corner hands its edge loads on in
// the deletion itself, a kept line losing a node goes with it: the single
// pass stands back and leaves the loads as they were.
TEST(MergeDeletionTest, APassThatWouldMissADeletionsOwnLoadWorkIsNotTaken) {
  struct TCase {
    const char* what;
    int32_t line, node;  // marked to go
  };
  const TCase cases[] = {{"an element's edge line", 1, 0}, {"an element's corner", 0, 6}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMarks marks;
    TKorvDataBase m;
    BuildModel(m, 3, marks);
    std::fill(marks.surfaces.begin(), marks.surfaces.end(), 0);
    std::fill(marks.lines.begin(), marks.lines.end(), 0);
    std::fill(marks.nodes.begin(), marks.nodes.end(), 0);
    if (c.line > 0) marks.lines[size_t(c.line)] = 1;
    if (c.node > 0) marks.nodes[size_t(c.node)] = 1;
    const std::vector<TTeherRec> before = fixture::AllLoads(m);
    EXPECT_FALSE(TMaps(marks).RenumberLoads(m));
    const std::vector<TTeherRec> after = fixture::AllLoads(m);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(TTeherRec)), 0);
  }
}

// The look for a deletion's own load work goes through every kept element
// and line of a model of many pieces: a loss in the last of them is found as
// in the first, on any number of threads. Loose nodes and a line between two
// of them follow a grid; what goes is a loose line, an edge of the last
// element, a corner of it, or a loose node the kept loose line ends at.
TEST(MergeDeletionTest, ALossAnywhereInALargeModelIsFoundOnAnyNumberOfThreads) {
  struct TCase {
    const char* what;
    int32_t line, node;  // marked to go: the last line of the grid + line, the last node of the grid + node
    bool renumbered;
  };
  const TCase cases[] = {
      {"a loose line", 2, 0, true},
      {"the last element's last edge line", 0, 0, false},
      {"the last element's last corner", 0, -1, false},
      {"a loose line's end", 0, 2, false},
  };
  TKorvDataBase m;
  m.Create();
  fixture::BuildGrid(m, 260, 260, false);
  const int32_t gridNodes = int32_t(m.Nodes().Count()), gridLines = int32_t(m.Lines().Count());
  ASSERT_GT(m.Surfaces().Count(), 2 * 32768);
  for (int k = 0; k < 3; ++k) m.Nodes().AddNode({0.5 * k, -7, 0}, 0, false, 0);
  fixture::AddLine(m, gridNodes + 1, gridNodes + 2);
  fixture::AddLine(m, gridNodes + 2, gridNodes + 3);
  const TSurfaceRec last = m.Surfaces().Surface(m.Surfaces().Count());
  const fixture::TForcedThreadsReset restore;
  for (const TCase& c : cases)
    for (const int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(threads) + " threads");
      solver::ForcedThreadCount = threads;
      TMarks marks;
      marks.surfaces.assign(size_t(m.Surfaces().Count()) + 1, 0);
      marks.lines.assign(size_t(m.Lines().Count()) + 1, 0);
      marks.nodes.assign(size_t(m.Nodes().Count()) + 1, 0);
      if (c.line > 0) marks.lines[size_t(gridLines + c.line)] = 1;
      if (c.line == 0 && c.node == 0 && !c.renumbered) marks.lines[size_t(last.Edges[3])] = 1;
      if (c.node > 0) marks.nodes[size_t(gridNodes + c.node)] = 1;
      if (c.node < 0) marks.nodes[size_t(last.Corners[3])] = 1;
      EXPECT_EQ(TMaps(marks).RenumberLoads(m), c.renumbered);
    }
}
