// Layouts of one or two diameters for a required area, the spacing of their
// bars across a member and their bundling: every request ends, a request that
// could not end is refused with result 0, and the list is the caller's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libs/concrete/qxbet318/BarLayout.h"

namespace {

constexpr double kLayoutTestPi = 3.141592653589793;

struct BarLayoutRow {
  double count1, diam1, count2, diam2;
};

std::vector<BarLayoutRow> CreateBarLayouts(std::vector<double> diameters, int32_t form, int32_t mixing, int32_t range,
                                     double width, double a1, double a2, double step = 50.0,
                                     int32_t* result = nullptr) {
  WapComb* list = reinterpret_cast<WapComb*>(1);
  int32_t n = -1;
  const int32_t r = QXBET_wap_create_Wapcomb(diameters.data(), static_cast<int32_t>(diameters.size()), form, 0,
                                             mixing, range, width, 25, 8, 25, step, a1, a2, &list, &n);
  if (result) *result = r;
  std::vector<BarLayoutRow> rows;
  for (int32_t i = 0; i < n; ++i) {
    rows.push_back({list[i].count1, list[i].diam1, list[i].count2, list[i].diam2});
    if (i > 0) {
      EXPECT_LE(+list[i - 1].area, +list[i].area);
    }
  }
  if (r == 0 || n == 0) {
    EXPECT_EQ(list, nullptr);
  }
  QXBET_wap_delete_Wapcomb(&list);
  EXPECT_EQ(list, nullptr);
  return rows;
}

TEST(BarStringLayoutTest, CountFormListsEachDiameterOnceSortedByArea) {
  // Width 300, cover 25, stirrup 8, clear 25: ceil((300 - 78) / 37) = 6 bars
  // of 12 and ceil((300 - 82) / 41) = 6 of 16, one layout per count.
  const auto rows = CreateBarLayouts({16, 12, 12}, 0, 0, 0, 300, 0, 1e9);
  ASSERT_EQ(rows.size(), 12u);
  int twelves = 0;
  for (const BarLayoutRow& r : rows) twelves += r.diam1 == 12;
  EXPECT_EQ(twelves, 6);
  EXPECT_EQ(rows.front().count1, 1);
  EXPECT_EQ(rows.front().diam1, 12);
  EXPECT_EQ(rows.back().count1, 6);
  EXPECT_EQ(rows.back().diam1, 16);
}

TEST(BarStringLayoutTest, CountFormMixesNeighbours) {
  // Width 140: two bars of 12 (ceil(62 / 37)) and two of 16 (ceil(58 / 41));
  // areas 36 pi and 64 pi. Of a 12 one to m bars of the larger 16 join; of a
  // 16 one to m - 1 bars of the smaller 12.
  const std::vector<BarLayoutRow> expected = {
      {1, 12, 0, 0},  {1, 16, 0, 0},   {2, 12, 0, 0},  {1, 12, 1, 16},
      {2, 16, 0, 0},  {2, 12, 1, 16},  {2, 16, 1, 12}, {2, 12, 2, 16},
  };
  const auto rows = CreateBarLayouts({12, 16}, 0, 1, 1, 140, 0, 1e9);
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].count1, expected[i].count1);
    EXPECT_EQ(rows[i].diam1, expected[i].diam1);
    EXPECT_EQ(rows[i].count2, expected[i].count2);
    EXPECT_EQ(rows[i].diam2, expected[i].diam2);
  }
  // Bounds in either order: 314.16, 402.12 and 427.26 lie between 300 and 500.
  EXPECT_EQ(CreateBarLayouts({12, 16}, 0, 1, 1, 140, 500, 300).size(), 3u);
  // A range past the list is the whole list; a negative one reaches nothing.
  EXPECT_EQ(CreateBarLayouts({12, 16}, 0, 1, 2147483647, 140, 0, 1e9).size(), expected.size());
  EXPECT_TRUE(CreateBarLayouts({12, 16}, 0, 1, -2147483647 - 1, 140, 0, 1e9).empty());
}

TEST(BarStringLayoutTest, SpacingFormStepsFrom300To50) {
  const auto rows = CreateBarLayouts({10}, 1, 0, 0, 1000, 0, 1e9);
  const double spacings[] = {300, 250, 200, 150, 100, 50};
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(rows[i].count1, 1000 / spacings[i]);
    EXPECT_EQ(rows[i].count2, 0);
  }
  // With mixing, s2 runs from 300 down to s1 - 1 for each neighbour.
  EXPECT_EQ(CreateBarLayouts({10}, 1, 1, 0, 1000, 0, 1e9).size(), 6u + (1 + 2 + 3 + 4 + 5 + 6));
}

TEST(BarStringLayoutTest, RefusesRequestsThatWouldNotEnd) {
  struct Case {
    const char* what;
    std::vector<double> diameters;
    int32_t form;
    double width, step;
    int32_t result;
  };
  const Case cases[] = {
      {"no step in the spacing form", {10}, 1, 1000, 0, 0},
      {"a negative step", {10}, 3, 1000, -50, 0},
      {"a step too fine to list", {10}, 1, 1000, 0.01, 0},
      {"more than 1000 bars across", {10}, 0, 1e6, 50, 0},
      {"no pitch of bars (zero diameter and clear spacing)", {0}, 0, 1000, 50, 0},
      {"a negative diameter", {-12}, 0, 1000, 50, 0},
      {"a diameter that is no number", {NAN}, 0, 1000, 50, 0},
      {"a width that is no number", {12}, 0, NAN, 50, 0},
      {"an unknown form: no list, result 1", {12}, 7, 1000, 50, 1},
      {"the count form needs no step", {12}, 0, 300, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t result = -1;
    WapComb* list = nullptr;
    int32_t n = -1;
    if (std::string(c.what).find("zero diameter") != std::string::npos) {
      result = QXBET_wap_create_Wapcomb(c.diameters.data(), 1, c.form, 0, 0, 0, c.width, 0, 0, 0, c.step, 0, 1e9,
                                        &list, &n);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(list, nullptr);
      continue;
    }
    const auto rows = CreateBarLayouts(c.diameters, c.form, 0, 0, c.width, 0, 1e9, c.step, &result);
    EXPECT_EQ(result, c.result);
    if (c.result == 0 || c.form == 7) {
      EXPECT_TRUE(rows.empty());
    }
  }
}

struct BarSpacingCase {
  const char* what;
  WapComb comb;
  int32_t form, kind;
  double width, gap, clear, centre;
};

// Width 300, cover 25, stirrup 8: 234 mm inside the stirrups.
const BarSpacingCase kBarSpacingCases[] = {
    {"one position", {1, 16, 0, 0, 0, 0, 0}, 0, 0, 300, 0, 1000, 0},
    {"four bars", {4, 16, 0, 0, 0, 0, 0}, 0, 0, 300, 0, 170.0 / 3, 218.0 / 3},
    {"a pouring gap kept free", {4, 16, 0, 0, 0, 0, 0}, 0, 0, 300, 60, 55, 71},
    {"form 4 as form 0", {4, 16, 0, 0, 0, 0, 0}, 4, 0, 300, 60, 55, 71},
    {"form 2 without the gap", {4, 16, 0, 0, 0, 0, 0}, 2, 0, 300, 60, 170.0 / 3, 218.0 / 3},
    {"two bundles take two positions", {4, 16, 2, 0, 0, 0, 0}, 0, 0, 300, 0, 170, 218},
    {"spacing form", {5, 10, 0, 0, 0, 0, 0}, 1, 0, 1000, 0, 190, 200},
    {"form 2 of kind 26 as the spacing form", {5, 10, 0, 0, 0, 0, 0}, 2, 26, 1000, 0, 190, 200},
    {"unknown form", {5, 10, 0, 0, 0, 0, 0}, 6, 0, 1000, 0, 0, 0},
};

TEST(BarStringLayoutTest, SpacingOfTheBarsOfALayout) {
  for (const BarSpacingCase& c : kBarSpacingCases) {
    SCOPED_TRACE(c.what);
    double clear = -1, centre = -1;
    QXBET_wap_bepaal_tussen_hoh(c.comb, c.form, c.kind, c.width, 25, 8, c.gap, &clear, &centre);
    EXPECT_NEAR(clear, c.clear, 1e-9);
    EXPECT_NEAR(centre, c.centre, 1e-9);
  }
}

TEST(BarStringLayoutTest, BundlesUntilTheClearSpacingIsMet) {
  // Three bars of 25 in 60 mm: one bundle at most, which is not enough.
  WapComb three{3, 25, 0, 0, 0, 0, 3 * 625 * kLayoutTestPi / 4};
  int32_t failed = -1;
  QXBET_wap_bundel(&three, 0, 0, 100, 20, 0, 0, 25, &failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(+three.bundles1, 1);
  // Six bars of 16 and two of 12 across 234 mm with 35 mm clear between:
  // (234 - 96 - 24) / (u - 1) >= 35 needs u <= 4.26, so four positions:
  // three bundles of 16 (half of them), then one of 12.
  WapComb mixed{6, 16, 0, 2, 12, 0, 0};
  QXBET_wap_bundel(&mixed, 0, 0, 300, 25, 8, 0, 35, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(+mixed.bundles1, 3);
  EXPECT_EQ(+mixed.bundles2, 1);
  WapComb endless{1e300, 16, 0, 0, 0, 0, 0};
  QXBET_wap_bundel(&endless, 0, 0, 300, 25, 8, 0, 40, &failed);
  EXPECT_EQ(failed, 1);
}

}  // namespace
