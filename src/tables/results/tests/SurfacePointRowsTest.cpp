// The rows of a surface result point: one "*" row where the elements that
// meet at the point agree, one row per element where they do not, and the
// extreme element of a component in the envelope modes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tables/results/SurfacePointRows.h"

namespace {

struct CaseRowsCase {
  std::string name;
  std::vector<int32_t> elements;
  std::vector<float> values;  // two values per element
  std::vector<TPointRow> rows;
};

TEST(SurfacePointRows, CaseRowsMergeOnlyWhereElementsAgree) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<CaseRowsCase> cases = {
      {"no element: no row", {}, {}, {}},
      {"one element: its own row, never *", {7}, {1.5f, 2.0f}, {{7, 0, 0}}},
      {"four agreeing elements: one * row", {1, 2, 3, 4}, {1, 2, 1, 2, 1, 2, 1, 2}, {{-1, 0, 0}}},
      {"0 and -0 agree", {1, 2}, {0.0f, 1.0f, -0.0f, 1.0f}, {{-1, 0, 0}}},
      {"the same invalid value agrees with itself", {1, 2}, {nan, 1.0f, nan, 1.0f}, {{-1, 0, 0}}},
      {"the second of four differs: four rows in chain order",
       {5, 6, 7, 8},
       {1, 2, 1, 3, 1, 2, 1, 2},
       {{5, 0, 0}, {6, 1, 1}, {7, 2, 2}, {8, 3, 3}}},
      {"only the last differs", {9, 4}, {1, 2, 1, 2.0001f}, {{9, 0, 0}, {4, 1, 1}}},
  };
  for (const CaseRowsCase& c : cases) {
    const std::vector<TPointRow> rows = PointCaseRows(c.elements, c.values, 2);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Element, c.rows[i].Element) << c.name << " row " << i;
      EXPECT_EQ(rows[i].Position, c.rows[i].Position) << c.name << " row " << i;
      EXPECT_EQ(rows[i].Source, c.rows[i].Source) << c.name << " row " << i;
    }
  }
}

TEST(SurfacePointRows, AgreementComparesValuesNotPadding) {
  // Two records of equal values whose bytes after the values differ: the
  // comparison looks only at the values it is given.
  struct Padded {
    float v[3];
    unsigned char pad[4];
  };
  Padded a{}, b{};
  std::memset(&a, 0xAB, sizeof a);
  std::memset(&b, 0x11, sizeof b);
  a.v[0] = b.v[0] = 1.0f;
  a.v[1] = b.v[1] = -2.5f;
  a.v[2] = b.v[2] = 0.0f;
  EXPECT_TRUE(PointValuesAgree(a.v, b.v, 3));
  b.v[2] = 1e-30f;
  EXPECT_FALSE(PointValuesAgree(a.v, b.v, 3));
}

struct ExtremeCase {
  std::string name;
  std::vector<float> values;
  uint8_t side;
  int32_t position;
  bool ambiguous;
};

TEST(SurfacePointRows, ExtremeElementOfAPoint) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ExtremeCase> cases = {
      {"no element", {}, 0, -1, false},
      {"minimum", {3, -1, 2, 5}, 0, 1, false},
      {"maximum", {3, -1, 2, 5}, 1, 3, false},
      // 10 and 10.005: |diff| 0.005 <= 0.001 * 10.005 = 0.010005: the same extreme.
      {"equal within 0.1 %: first in chain order, ambiguous", {10, 10.005f, 1}, 1, 1, true},
      // 10 and 10.02: 0.02 > 0.01002: a clear winner.
      {"beyond 0.1 %: a clear winner", {10, 10.02f, 1}, 1, 1, false},
      {"two exact equals: the first wins, ambiguous", {-4, 2, -4}, 0, 0, true},
      // 5e-9 and -5e-9 both read as 0.
      {"values below 1e-8 count as zero", {5e-9f, -5e-9f}, 0, 1, true},
      {"an invalid value never wins", {nan, 2, 1}, 1, 1, false},
      {"only invalid values: no winner", {nan, nan}, 0, -1, false},
  };
  for (const ExtremeCase& c : cases) {
    const TPointExtreme e = PointExtreme(c.values, c.side);
    EXPECT_EQ(e.Position, c.position) << c.name;
    EXPECT_EQ(e.Ambiguous, c.ambiguous) << c.name;
  }
}

}  // namespace
