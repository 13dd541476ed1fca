// Condensing one section point's check results over the design cases: per
// column the pair of the largest ratio (ties keep the earlier case), the
// member's governing ratio from the ratio columns only.
#include <gtest/gtest.h>

#include <vector>

#include "design/steel/AcelCondense.h"

namespace {

// A buffer of one point, `cases` cases and three columns, the first two
// ratio columns; pairs given per case as {v1, l1, v2, l2, v3, l3}.
struct TCondenseCase {
  const char* what;
  std::vector<std::vector<double>> pairs;
  int32_t ratioCount;
  // Expected: per column the case number kept and the pair's value; the
  // member's ratio and case index.
  uint8_t cases[3];
  float values[3];
  double ratio;
  int32_t governing;
};

TEST(AcelCondenseTest, PairsAndTheGoverningRatioFollowTheRules) {
  // Case numbers 7, 8, 9 for cases 1..3.
  const std::vector<uint8_t> numbers{7, 8, 9};
  const TCondenseCase rows[] = {
      // 5/10 = 0.5 then 6/10 = 0.6: the second case governs column 1 and the member.
      {"larger ratio replaces", {{5, 10, 0, 1, 0, 1}, {6, 10, 0, 1, 0, 1}}, 2, {8, 7, 7}, {6, 0, 0}, 0.6, 1},
      // 5/10 = 0.5 and 2/4 = 0.5: equal, the earlier case stays.
      {"ties keep the earlier case", {{5, 10, 0, 1, 0, 1}, {2, 4, 0, 1, 0, 1}}, 2, {7, 7, 7}, {5, 0, 0}, 0.5, 0},
      // Column 3 reaches 9/1 = 9 but lies past the two ratio columns: it keeps
      // its pair but the member's ratio is column 2's 3/4 = 0.75.
      {"columns past the ratio count never govern", {{1, 10, 3, 4, 9, 1}}, 2, {7, 7, 7}, {1, 3, 9}, 0.75, 0},
      // A zero limit gives ratio 0, whatever the value: 0.1 of case 2 wins.
      {"zero limit is ratio 0", {{50, 0, 0, 1, 0, 1}, {1, 10, 0, 1, 0, 1}}, 2, {8, 7, 7}, {1, 0, 0}, 0.1, 1},
      // Every ratio 0: ratio 0, the first case governs.
      {"all zero: the first case", {{0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0}}, 2, {7, 7, 7},
       {0, 0, 0}, 0.0, 0},
      // Negative ratios: -0.2 of case 1 starts, -0.1 of case 2 is larger.
      {"negative ratios", {{-2, 10, -5, 1, 0, 1}, {-1, 10, -6, 1, 0, 1}}, 2, {8, 7, 7}, {-1, -5, 0}, -0.1, 1},
  };
  for (const TCondenseCase& row : rows) {
    SCOPED_TRACE(row.what);
    const int32_t cases = int32_t(row.pairs.size());
    std::vector<double> buffer;
    for (const auto& c : row.pairs) buffer.insert(buffer.end(), c.begin(), c.end());
    TAcelPointResult point;
    TSteelGoverning member;
    MergePointResults(buffer.data(), 0, cases, 3, row.ratioCount, numbers, point, member);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(point.Cases[k], row.cases[k]) << "column " << k + 1;
      EXPECT_EQ(point.Pairs[k][0], row.values[k]) << "column " << k + 1;
    }
    for (int k = 3; k < kSteelColumns; ++k) EXPECT_EQ(point.Pairs[k][1], 0.0f);
    EXPECT_DOUBLE_EQ(member.Ratio, row.ratio);
    EXPECT_EQ(member.Case, row.governing);
  }
}

TEST(AcelCondenseTest, TheMemberRatioRunsOverItsPoints) {
  // Two points, one case, one ratio column: 0.3 at point 1, 0.2 at point 2.
  // The second point's smaller first pair does not lower the member's ratio.
  const std::vector<double> buffer{3, 10, 2, 10};
  const std::vector<uint8_t> numbers{1};
  TAcelPointResult point;
  TSteelGoverning member;
  MergePointResults(buffer.data(), 0, 1, 1, 1, numbers, point, member);
  MergePointResults(buffer.data(), 1, 1, 1, 1, numbers, point, member);
  EXPECT_DOUBLE_EQ(member.Ratio, 0.3);
  EXPECT_EQ(point.Pairs[0][0], 2.0f);
}

}  // namespace
