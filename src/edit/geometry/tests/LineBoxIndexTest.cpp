/*
 * Checks TLineBoxIndex against a brute-force scan over the same random queries, first with all
 * lines present and then with a third of them deleted. A plain vector of boxes mirrors the index,
 * its element line - 1 holding the box of the 1-based line number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "edit/geometry/LineBoxIndex.h"

namespace {

// Written as "not separated", so touching boxes meet. A NaN bound makes its comparisons false and
// never separates: the box with NaN in x is expected wherever y and z meet.
bool BoxesMeet(const TBox3& a, const TBox3& b) {
  return !(a.max.x < b.min.x || a.min.x > b.max.x || a.max.y < b.min.y || a.min.y > b.max.y || a.max.z < b.min.z ||
           a.min.z > b.max.z);
}

TBox3 RandomSegmentBox(std::mt19937& rng, double spread, double length) {
  std::uniform_real_distribution<double> at(-spread, spread), step(-length, length);
  TVector3 a{at(rng), at(rng), at(rng)};
  TVector3 b{a.x + step(rng), a.y + step(rng), a.z + step(rng)};
  TBox3 box;
  BoxFromPoints(a, b, box);
  return box;
}

}  // namespace

// Whatever the mix of short, long and broken lines, and after lines left
// the index, a query finds exactly the lines a scan of every box finds.
TEST(LineBoxIndexTest, QueriesFindWhatAScanOfEveryBoxFinds) {
  std::mt19937 rng(11);
  std::vector<TBox3> boxes;
  for (int i = 0; i < 3000; ++i) boxes.push_back(RandomSegmentBox(rng, 100, i % 50 == 0 ? 150 : 2));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  boxes.push_back({{nan, 0, 0}, {nan, 1, 1}});
  boxes.push_back({{-inf, 0, 0}, {inf, 0, 0}});
  boxes.push_back({{1e300, 1e300, 0}, {1e300, 1e300, 0}});
  TLineBoxIndex index;
  index.Reset(TLineBoxIndex::CellFor(boxes, 0.001));
  for (const TBox3& b : boxes) index.Append(b);
  ASSERT_EQ(index.Count(), int32_t(boxes.size()));

  // Every third line leaves; the others move down.
  std::vector<int32_t> deleted;
  std::vector<TBox3> kept;
  for (int32_t line = 1; line <= int32_t(boxes.size()); ++line)
    if (line % 3 == 0) deleted.push_back(line);
    else kept.push_back(boxes[size_t(line - 1)]);

  // The deletion is not undone, so the full index has to be queried first.
  for (const bool afterDeletion : {false, true}) {
    SCOPED_TRACE(afterDeletion);
    if (afterDeletion) index.Delete(deleted);
    const std::vector<TBox3>& now = afterDeletion ? kept : boxes;
    ASSERT_EQ(index.Count(), int32_t(now.size()));
    std::vector<int32_t> found;
    for (int q = 0; q < 300; ++q) {
      const TBox3 query = RandomSegmentBox(rng, 110, q % 30 == 0 ? 80 : 3);
      index.Query(query, found);
      std::vector<int32_t> expected;
      for (int32_t line = 1; line <= int32_t(now.size()); ++line)
        if (BoxesMeet(now[size_t(line - 1)], query)) expected.push_back(line);
      // Order counts too: Query must give ascending numbers without repeats and drop what found
      // held from the query before.
      ASSERT_EQ(found, expected) << q;
      // Bit for bit: a broken box's NaN equals nothing.
      for (const int32_t line : found) EXPECT_EQ(std::memcmp(&index.Box(line), &now[size_t(line - 1)], sizeof(TBox3)), 0);
    }
  }
}
