// The grid of domain boxes answers every domain whose box meets the asked
// one, in domain order and each once, so that a pass that looks only at
// these sees what a search through all domains sees: for small, flat and
// building-wide boxes, the markers of empty boxes, boxes that are not
// finite or lie inside out, and boxes changed or appended after the build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "model/domains/DomainBoxGrid.h"

namespace {

// The test the passes make of two boxes.
bool GridTestMeet(const TBox3& a, const TBox3& b) {
  return !(a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y || a.min.z > b.max.z ||
           b.min.z > a.max.z);
}

class GridTestRandom {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(state_ >> 11) / double(1ull << 53);
  }

 private:
  uint64_t state_ = 12345;
};

TBox3 GridTestBox(double x, double y, double z, double dx, double dy, double dz) {
  return TBox3{{x, y, z}, {x + dx, y + dy, z + dz}};
}

// Every domain whose box meets the query is answered; the answer ascends
// without repeats and holds only domains of the grid.
void ExpectGridAnswers(TDomainBoxGrid& grid, const std::vector<TBox3>& boxes, const TBox3& query) {
  std::vector<int32_t> found;
  grid.Query(query, found);
  for (size_t k = 1; k < found.size(); ++k) ASSERT_LT(found[k - 1], found[k]);
  for (int32_t d : found) ASSERT_TRUE(d >= 1 && d <= int32_t(boxes.size()));
  size_t at = 0;
  for (size_t d = 1; d <= boxes.size(); ++d) {
    while (at < found.size() && found[at] < int32_t(d)) ++at;
    if (GridTestMeet(boxes[d - 1], query)) {
      ASSERT_TRUE(at < found.size() && found[at] == int32_t(d))
          << "domain " << d << " query " << query.min.x << " " << query.min.y << " " << query.min.z;
    }
  }
}

std::vector<TBox3> GridTestBuilding() {
  GridTestRandom r;
  std::vector<TBox3> boxes;
  for (int k = 0; k < 2000; ++k) {
    const double x = 100 * r.Next(), y = 100 * r.Next(), z = 3 * std::floor(10 * r.Next());
    switch (k % 4) {
      case 0: boxes.push_back(GridTestBox(x, y, z, 5, 0.3, 3)); break;   // wall
      case 1: boxes.push_back(GridTestBox(x, y, z, 5, 5, 0)); break;     // slab, flat
      case 2: boxes.push_back(GridTestBox(x, y, z, 0, 0, 3)); break;     // a line's box
      default: boxes.push_back(GridTestBox(x, y, z, 0.4 * r.Next(), 0.4 * r.Next(), 0.4 * r.Next()));
    }
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  TBox3 empty;
  BoxInitEmpty(empty);
  boxes.push_back(empty);
  boxes.push_back(TBox3{{inf, inf, inf}, {-inf, -inf, -inf}});
  boxes.push_back(TBox3{{nan, 0, 0}, {1, 1, 1}});
  boxes.push_back(TBox3{{10, 10, 10}, {5, 20, 20}});          // inside out along x
  boxes.push_back(GridTestBox(-50, -50, -50, 200, 200, 200));  // the whole building
  boxes.push_back(GridTestBox(1e6, 1e6, 0, 1, 1, 1));          // far away
  return boxes;
}

TEST(DomainBoxGridTest, QueriesAnswerEveryMeetingBoxInDomainOrder) {
  const std::vector<TBox3> boxes = GridTestBuilding();
  TDomainBoxGrid grid;
  grid.Build(boxes);
  ASSERT_TRUE(grid.Built());
  EXPECT_EQ(grid.Count(), int64_t(boxes.size()));
  GridTestRandom r;
  for (int k = 0; k < 300; ++k) {
    const double size = k % 3 == 0 ? 30 * r.Next() : r.Next();
    ExpectGridAnswers(grid, boxes,
                      GridTestBox(120 * r.Next() - 10, 120 * r.Next() - 10, 32 * r.Next() - 1, size, size, size * r.Next()));
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  TBox3 empty;
  BoxInitEmpty(empty);
  for (const TBox3& q : {boxes[3], GridTestBox(-1e9, -1e9, -1e9, 2e9, 2e9, 2e9), GridTestBox(1e6, 1e6, 0, 0, 0, 0),
                         TBox3{{-inf, -inf, -inf}, {inf, inf, inf}}, TBox3{{nan, 0, 0}, {1, 1, 1}},
                         TBox3{{40, 0, 0}, {30, 100, 30}}, empty})
    ExpectGridAnswers(grid, boxes, q);
  // A small box in a corner is not answered with most of the building.
  std::vector<int32_t> found;
  grid.Query(GridTestBox(1, 1, 1, 0.1, 0.1, 0.1), found);
  EXPECT_LT(found.size(), boxes.size() / 10);
}

TEST(DomainBoxGridTest, ChangedAndAppendedBoxesAreAnswered) {
  std::vector<TBox3> boxes = GridTestBuilding();
  TDomainBoxGrid grid;
  grid.Build(boxes);
  boxes[10] = GridTestBox(70, 70, 27, 1, 1, 1);  // moved
  grid.Changed(11);
  boxes.push_back(GridTestBox(0, 0, 0, 1, 1, 1));
  grid.Changed(int64_t(boxes.size()));
  EXPECT_EQ(grid.Count(), int64_t(boxes.size()));
  EXPECT_EQ(grid.ChangedCount(), 2u);
  for (const TBox3& q : {GridTestBox(70.5, 70.5, 27.5, 0, 0, 0), GridTestBox(0.5, 0.5, 0.5, 0, 0, 0),
                         GridTestBox(20, 20, 0, 10, 10, 10)})
    ExpectGridAnswers(grid, boxes, q);
  grid.Reset();
  EXPECT_FALSE(grid.Built());
}

}  // namespace
