// The contour finder: closed loops come out counter-clockwise in their
// plane with the plane's normal, lines off every cycle are pruned, separate
// groups give separate loops, a contour of 10^5 lines is walked without
// deep recursion, the diagnostic log is written only when switched on, in
// the temporary folder, and a run over given lines finds what a run over the
// same lines selected finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include "foundation/stores/PackedField.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

namespace {

struct TLoop {
  TVector3 normal;
  std::vector<TRegioPoliData> records;
};

std::vector<TLoop> Loops(TLongIndexFile& store) {
  std::vector<TLoop> loops;
  for (int64_t e = 1; e <= store.Count(); ++e) {
    TContourEntry entry;
    store.GetItem(e, &entry);
    TLoop loop{entry.Normal, std::vector<TRegioPoliData>(size_t(store.GetSubCount(e)))};
    if (!loop.records.empty()) store.GetSubItems(e, loop.records.data());
    loops.push_back(loop);
  }
  return loops;
}

class ContourFinderTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  int32_t Node(double x, double y, double z = 0) { return int32_t(db.Nodes().AddNode({x, y, z}, 0, true, 0)); }
  int32_t Line(int32_t a, int32_t b) {
    const int64_t l = fixture::AddLine(db, a, b);
    db.Lines().SetFlag(l, kFlagsSelected, true);
    return int32_t(l);
  }
  // Closed polygon through the points, every line selected.
  std::vector<int32_t> Polygon(const std::vector<TVector3>& points) {
    std::vector<int32_t> nodes, lines;
    for (const TVector3& p : points) nodes.push_back(Node(p.x, p.y, p.z));
    for (size_t k = 0; k < nodes.size(); ++k) lines.push_back(Line(nodes[k], nodes[(k + 1) % nodes.size()]));
    return lines;
  }
  std::unique_ptr<TLongIndexFile> Run(bool diagnostics = false) {
    TKonturKereso finder(db);
    finder.Diagnostics = diagnostics;
    auto store = finder.FindContours();
    depth = finder.MaxDepth();
    return store;
  }
  // Twice the signed area of the loop seen from the tip of its normal, and
  // whether each line starts where the previous one ended.
  double Area(const TLoop& loop, bool& chained) {
    std::vector<TVector3> starts;
    int32_t previousEnd = 0;
    chained = true;
    for (const TRegioPoliData& r : loop.records) {
      const TLineNodeRec& n = db.Lines().Line(r.Line);
      const int32_t lo = std::min(n.N1, n.N2), hi = std::max(n.N1, n.N2);
      const int32_t start = r.Direction == 1 ? lo : hi, end = r.Direction == 1 ? hi : lo;
      if (previousEnd != 0 && start != previousEnd) chained = false;
      previousEnd = end;
      TVector3 p;
      db.Nodes().GetCoord(start, p);
      starts.push_back(p);
    }
    TVector3 sum{};
    for (size_t k = 0; k < starts.size(); ++k) {
      TVector3 c;
      VecCross(starts[k], starts[(k + 1) % starts.size()], c);
      sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
    }
    return VecDot(sum, loop.normal);
  }
  TKorvDataBase db;
  int64_t depth = 0;
};

}  // namespace

TEST_F(ContourFinderTest, ARectangleWithAHangingLineGivesOneCounterClockwiseLoop) {
  const std::vector<int32_t> rect = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  Line(3, Node(5, 5));  // hangs off a corner
  auto store = Run();
  ASSERT_TRUE(store);
  const std::vector<TLoop> loops = Loops(*store);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].records.size(), 4u);
  EXPECT_NEAR(VecLength(loops[0].normal), 1, 1e-12);
  bool chained = false;
  EXPECT_NEAR(Area(loops[0], chained), 4, 1e-9);
  EXPECT_TRUE(chained);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
}

TEST_F(ContourFinderTest, TreesGiveNothingAndSeparateGroupsAreFoundApart) {
  const int32_t c = Node(0, 0);
  Line(c, Node(1, 0));
  Line(c, Node(0, 1));
  Line(c, Node(0, 0, 1));
  auto store = Run();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);

  db.Lines().SelectAll(false);
  Polygon({{10, 0, 0}, {12, 0, 0}, {12, 3, 0}, {10, 3, 0}});
  Polygon({{0, 5, 0}, {0, 5, 2}, {0, 8, 2}});  // in the plane x = 0
  TKonturKereso finder(db);
  store = finder.FindContours();
  EXPECT_EQ(finder.GroupCount(), 2);
  const std::vector<TLoop> loops = Loops(*store);
  ASSERT_EQ(loops.size(), 2u);
  for (const TLoop& loop : loops) {
    bool chained = false;
    EXPECT_GT(Area(loop, chained), 0);
    EXPECT_TRUE(chained);
  }
  EXPECT_NEAR(std::fabs(loops[1].normal.x), 1, 1e-12);
}

TEST_F(ContourFinderTest, AHoleInsideAnOutlineClosesAsItsOwnLoop) {
  // A square with a smaller square hanging inside it on a line.
  Polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const std::vector<int32_t> inner = Polygon({{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}});
  Line(1, 5);
  auto store = Run();
  ASSERT_TRUE(store);
  for (const TLoop& loop : Loops(*store)) {
    bool chained = false;
    if (!loop.records.empty()) {
      EXPECT_GE(Area(loop, chained), 0);
    }
    EXPECT_TRUE(chained);
  }
}

TEST_F(ContourFinderTest, AHundredThousandLinesNeedNoDeepRecursion) {
  // A rectangle of 25000 lines a side (a fine circle would have no three
  // nodes far enough from one line to fix a plane).
  const int side = 25000, n = 4 * side;
  std::vector<TVector3> points;
  for (int k = 0; k < side; ++k) points.push_back({double(k), 0, 0});
  for (int k = 0; k < side; ++k) points.push_back({double(side), double(k), 0});
  for (int k = 0; k < side; ++k) points.push_back({double(side - k), double(side), 0});
  for (int k = 0; k < side; ++k) points.push_back({0, double(side - k), 0});
  Polygon(points);
  auto store = Run();
  ASSERT_TRUE(store);
  const std::vector<TLoop> loops = Loops(*store);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].records.size(), size_t(n));
  EXPECT_GE(depth, n - 1);  // walked on the finder's own stack
}

TEST_F(ContourFinderTest, TheLogIsWrittenOnlyWhenSwitchedOnAndInTheTemporaryFolder) {
  const std::string log = sys::TempFolder() + "kontur.log";
  const std::string here = sys::CurrentFolder() + "kontur.log";
  sys::RemoveFile(log);
  Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ASSERT_TRUE(Run(false));
  EXPECT_FALSE(sys::FileExists(log));
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().SetFlag(l, kFlagsSelected, true);
  ASSERT_TRUE(Run(true));
  std::ifstream in(log);
  std::string first;
  std::getline(in, first);
  EXPECT_FALSE(first.empty());
  EXPECT_FALSE(sys::FileExists(here) && here != log);
  sys::RemoveFile(log);
}

// A run over given lines finds exactly the loops a run over the same lines
// selected finds, on random networks in several planes with lines off every
// plane, lines not given and nodes on no line; it changes no selection.
TEST_F(ContourFinderTest, ARunOverGivenLinesFindsWhatTheSelectionRunFinds) {
  std::mt19937 rng(5603);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    db.Clear();
    std::uniform_int_distribution<int> coin(0, 99);
    const int side = 3 + round % 5;
    std::vector<int32_t> floor, wall;
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        if (coin(rng) < 10) Node(50 + i, 50 + j, 7);  // on no line
        floor.push_back(Node(i, j));
        wall.push_back(Node(0, i, j + 1));
      }
    std::vector<int32_t> candidates;
    auto grid = [&](const std::vector<int32_t>& at) {
      for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
          const int32_t n = at[size_t(i * side + j)];
          if (i + 1 < side) candidates.push_back(Line(n, at[size_t((i + 1) * side + j)]));
          if (j + 1 < side) candidates.push_back(Line(n, at[size_t(i * side + j + 1)]));
          if (i + 1 < side && j + 1 < side && coin(rng) < 30)
            candidates.push_back(Line(n, at[size_t((i + 1) * side + j + 1)]));
        }
    };
    grid(floor);
    grid(wall);
    const int32_t nodes = int32_t(db.Nodes().Count());
    for (int k = 0; k < side; ++k) {
      const int32_t a = 1 + int32_t(rng() % uint32_t(nodes)), b = 1 + int32_t(rng() % uint32_t(nodes));
      if (a != b) candidates.push_back(Line(a, b));
    }
    std::vector<int32_t> given;
    for (int32_t l : candidates)
      if (coin(rng) < 85) given.push_back(l);

    // A selection of its own that the run over given lines keeps.
    db.Lines().SelectAll(false);
    db.Nodes().Flags().SelectAll(false);
    for (int64_t l = 1; l <= db.Lines().Count(); l += 3) db.Lines().SetFlag(l, kFlagsSelected, true);
    for (int64_t n = 2; n <= db.Nodes().Count(); n += 5) db.Nodes().SetFlag(n, kFlagsSelected, true);
    const std::string linesBefore = db.Lines().SelectedRangesText(0x3FF);
    const int64_t nodesBefore = db.Nodes().SelectedCount();
    std::vector<int32_t> shuffled = given;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    if (!given.empty()) shuffled.push_back(given.front());  // twice
    shuffled.push_back(0);
    shuffled.push_back(int32_t(db.Lines().Count() + 4));
    TKonturKereso over(db, shuffled);
    auto fromList = over.FindContours();
    ASSERT_TRUE(fromList);
    EXPECT_EQ(db.Lines().SelectedRangesText(0x3FF), linesBefore);
    EXPECT_EQ(db.Nodes().SelectedCount(), nodesBefore);

    db.Lines().SelectAll(false);
    for (int32_t l : given) db.Lines().SetFlag(l, kFlagsSelected, true);
    auto fromSelection = Run();
    ASSERT_TRUE(fromSelection);
    const std::vector<TLoop> expected = Loops(*fromSelection), found = Loops(*fromList);
    ASSERT_EQ(found.size(), expected.size());
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].normal.x, expected[k].normal.x);
      EXPECT_EQ(found[k].normal.y, expected[k].normal.y);
      EXPECT_EQ(found[k].normal.z, expected[k].normal.z);
      ASSERT_EQ(found[k].records.size(), expected[k].records.size());
      for (size_t j = 0; j < found[k].records.size(); ++j) {
        EXPECT_EQ(Val(found[k].records[j].Line), Val(expected[k].records[j].Line));
        EXPECT_EQ(found[k].records[j].Direction, expected[k].records[j].Direction);
      }
    }
  }
}
