// The index of drawn positions finds exactly what a pass over everything
// finds: the same hits in the same order at every cursor (objects, their
// middles, the plane under the cursor, empty space, a radius's very edge, a
// long line crossing many buckets, hidden objects), after a zoom and after
// an edit; and the grid under it never misses a box.
#include "ui/tasks/AzonIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ui/tasks/Azonosit.h"
#include "ui/tasks/ScreenGrid.h"
#include "ui/tasks/tests/FakeAzonView.h"
#include "ui/tasks/tests/HitsText.h"

namespace {

// A deterministic sequence in [0, 1).
struct TSequence {
  uint64_t state = 12345;
  double Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state >> 11) / double(uint64_t(1) << 53);
  }
};

// A 10 x 10 grid of nodes 2 apart with its lines, a square surface element
// in every other cell, a long line along y = 7 and a long diagonal, a node
// whose place is not a number, and two nodes the view does not draw.
struct TIndexedView : TFakeAzonView {
  TIndexedView() {
    tolerance = 0.3;
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) AddNode({2.0 * i, 2.0 * j, 0});
    auto node = [](int i, int j) { return int64_t(j * 10 + i + 1); };
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) {
        if (i + 1 < 10) lines.push_back({node(i, j), node(i + 1, j), 1});
        if (j + 1 < 10) lines.push_back({node(i, j), node(i, j + 1), 1});
        if (i + 1 < 10 && j + 1 < 10 && (i + j) % 2 == 0)
          surfaces.push_back({{{2.0 * i, 2.0 * j, 0}, {2.0 * i + 2, 2.0 * j, 0}, {2.0 * i + 2, 2.0 * j + 2, 0},
                               {2.0 * i, 2.0 * j + 2, 0}}});
      }
    AddLine({-1, 7, 0}, {21, 7, 0});
    AddLine({0.5, 0, 0}, {19, 18.5, 0});
    AddNode({std::numeric_limits<double>::quiet_NaN(), 3, 0});
    for (int64_t n = 1; n <= NodeCount(); ++n)
      if (n != node(3, 3) && n != node(6, 2)) visibleNodes.push_back(n);
  }
};

std::string HitsOfPass(TFakeAzonView& view, bool indexed, const TVector3& cursor) {
  view.keepsIndex = indexed;
  view.cursor = cursor;
  TModellAzonositoObj obj(&view);
  obj.Kinds = kDefaultAzonKinds;
  obj.Identify();
  return HitsText(obj);
}

// Every cursor of the table and of a sweep gives the same answer indexed and scanned.
void ExpectSameEverywhere(TFakeAzonView& view, const std::vector<std::pair<const char*, TVector3>>& cases) {
  for (const auto& [name, at] : cases) EXPECT_EQ(HitsOfPass(view, true, at), HitsOfPass(view, false, at)) << name;
  TSequence r;
  for (int k = 0; k < 1500; ++k) {
    const TVector3 at{-2 + 24 * r.Next(), -2 + 24 * r.Next(), 0};
    ASSERT_EQ(HitsOfPass(view, true, at), HitsOfPass(view, false, at)) << at.x << ' ' << at.y;
  }
  // At the very edge of the radius around every node, on each side.
  const double t = view.tolerance;
  for (const TVector3& p : view.nodes)
    for (const TVector3 d : {TVector3{t, 0, 0}, TVector3{-t, 0, 0}, TVector3{0, t, 0}, TVector3{0, -t, 0}}) {
      const TVector3 at{p.x + d.x, p.y + d.y, 0};
      ASSERT_EQ(HitsOfPass(view, true, at), HitsOfPass(view, false, at)) << at.x << ' ' << at.y;
    }
}

}  // namespace

TEST(PositionIndex, FindsWhatTheFullScanFindsBeforeAndAfterAZoomAndAnEdit) {
  TIndexedView view;
  // The first pass over unchanged positions marks them, the second builds the index.
  HitsOfPass(view, true, {});
  HitsOfPass(view, true, {});
  auto* index = dynamic_cast<TAzonIndex*>(view.indexSlot.get());
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(index->Built && index->Indexed && index->HasLines);

  const std::vector<std::pair<const char*, TVector3>> cases = {
      {"node", {4, 6, 0}},
      {"node at the radius's edge", {4.3, 6, 0}},
      {"node the view does not draw", {6, 6, 0}},
      {"line middle", {5, 4, 0}},
      {"line body", {4.6, 4.1, 0}},
      {"inside a surface element", {0.5, 1.5, 0}},
      {"surface centre", {1, 1, 0}},
      {"empty cell", {3.1, 1.2, 0}},
      {"long line far from its ends", {9, 7.1, 0}},
      {"long diagonal far from its ends", {9, 8.55, 0}},
      {"outside everything", {-5, -5, 0}},
      {"beyond the right", {30, 9, 0}},
  };
  // The cases find what they name when scanned.
  EXPECT_NE(HitsOfPass(view, false, {4, 6, 0}).find("kind 0 index 33 "), std::string::npos);
  EXPECT_NE(HitsOfPass(view, false, {9, 7.1, 0}).find("kind 3 index 181 "), std::string::npos);
  EXPECT_NE(HitsOfPass(view, false, {9, 8.55, 0}).find("kind 3 index 182 "), std::string::npos);
  EXPECT_NE(HitsOfPass(view, false, {0.5, 1.5, 0}).find("plane 4 1 "), std::string::npos);
  EXPECT_EQ(HitsOfPass(view, false, {3.1, 1.2, 0}).find('|'), std::string::npos);

  // The index reads a few node points where the scan reads them all.
  view.nodeReads = 0;
  HitsOfPass(view, true, {4, 6, 0});
  const int64_t indexedReads = view.nodeReads;
  view.nodeReads = 0;
  HitsOfPass(view, false, {4, 6, 0});
  EXPECT_LT(indexedReads * 10, view.nodeReads);

  ExpectSameEverywhere(view, cases);

  // A zoom: the same drawing with another radius in view units.
  view.tolerance = 1.1;
  ExpectSameEverywhere(view, cases);
  view.tolerance = 0.3;

  // An edit the view has not yet told its slot about: a line more, a node
  // moved onto an empty cell. The index no longer fits and is not used.
  view.AddLine({3, 0.5, 0}, {3, 1.5, 0});
  view.nodes[0] = {3.1, 1.3, 0};
  EXPECT_NE(HitsOfPass(view, true, {3.1, 1.3, 0}).find("kind 0 index 1 "), std::string::npos);
  ExpectSameEverywhere(view, cases);
}

TEST(PositionIndex, GridNeverMissesAnOverlappingBox) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct TBox {
    double x0, y0, x1, y1;
  };
  struct TCase {
    const char* name;
    std::vector<TBox> boxes;
  };
  TSequence r;
  std::vector<TBox> scattered, line;
  for (int k = 0; k < 400; ++k) {
    const double x = 100 * r.Next(), y = 50 * r.Next();
    scattered.push_back({x, y, x + 3 * r.Next(), y + 3 * r.Next()});
    line.push_back({x, 5, x, 5});
  }
  scattered.push_back({0, 0, 100, 50});           // over every bucket
  scattered.push_back({-inf, 2, 3, 4});           // not finite
  scattered.push_back({nan, nan, nan, nan});      // not a number
  const std::vector<TCase> cases = {
      {"scattered boxes", scattered},
      {"points on one horizontal", line},
      {"one point many times", std::vector<TBox>(50, TBox{7, 7, 7, 7})},
      {"nothing", {}},
  };
  for (const TCase& c : cases) {
    TScreenGrid grid;
    grid.Build([&](auto add) {
      for (size_t i = 0; i < c.boxes.size(); ++i) add(uint32_t(i + 1), c.boxes[i].x0, c.boxes[i].y0, c.boxes[i].x1, c.boxes[i].y1);
    });
    EXPECT_EQ(grid.Size(), c.boxes.size()) << c.name;
    std::vector<uint32_t> found;
    for (int k = 0; k < 300; ++k) {
      const double x = -10 + 120 * r.Next(), y = -10 + 70 * r.Next(), w = 2 * r.Next();
      grid.Query(x - w, y - w, x + w, y + w, found);
      ASSERT_TRUE(std::is_sorted(found.begin(), found.end())) << c.name;
      ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << c.name;
      for (size_t i = 0; i < c.boxes.size(); ++i) {
        const TBox& b = c.boxes[i];
        const bool overlaps = b.x0 <= x + w && b.x1 >= x - w && b.y0 <= y + w && b.y1 >= y - w;
        if (overlaps) {
          ASSERT_TRUE(std::binary_search(found.begin(), found.end(), uint32_t(i + 1))) << c.name << ' ' << i;
        }
      }
    }
  }
}
