// Detailing limits, bond conditions, the moment line shift and bar
// quantities through their slots, by the clauses' recommended values.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// Slabs: principal min(3h, 400), secondary min(3.5h, 450); walls: vertical
// min(3h, 400), horizontal 400; beams and columns: no limit (0).
TEST_F(Ec2BoundTable, LargestBarSpacing) {
  struct Row {
    int32_t type;
    double h;
    int32_t flag;
    double smax;
  };
  for (const Row& r : {Row{1, 100, 0, 300}, Row{1, 200, 0, 400}, Row{1, 100, 1, 350}, Row{1, 200, 1, 450},
                       Row{3, 120, 0, 360}, Row{3, 200, 1, 400}, Row{0, 500, 0, 0}, Row{2, 400, 0, 0}}) {
    double smax = -1.0;
    EXPECT_EQ(IntSlot<&EC2_max_hoh>(135)(&table_, r.type, 1000.0, r.h, 10.0, r.flag, &smax), 1);
    EXPECT_DOUBLE_EQ(smax, r.smax) << r.type << " " << r.h << " " << r.flag;
  }
  double smax = -1.0;
  EXPECT_EQ(IntSlot<&EC2_max_hoh>(135)(&table_, 1, 1000.0, -200.0, 10.0, 0, &smax), 0);
  EXPECT_EQ(smax, 0.0);
}

// Good bond (0): inclined 45° or more, members up to 250 deep, bars within
// 250 of the bottom of members up to 600, and all but the top 300 of deeper
// ones; the rest poor (1).
TEST_F(Ec2BoundTable, BondConditions) {
  struct Row {
    double h, y, angle;
    int32_t poor;
  };
  for (const Row& r : {Row{240, 200, 0, 0}, Row{400, 250, 8, 0}, Row{400, 350, 8, 1}, Row{400, 350, 60, 0},
                       Row{800, 500, 0, 0}, Row{800, 550, 0, 1}}) {
    int32_t poor = -1;
    VoidSlot<&EC2_5_2_2_1_aanhechting_boven>(30)(&table_, r.h, r.y, r.angle, &poor);
    EXPECT_EQ(poor, r.poor) << r.h << " " << r.y << " " << r.angle;
  }
  int32_t poor = 7;
  VoidSlot<&EC2_5_2_2_1_aanhechting_boven>(30)(&table_, std::nan(""), 100, 0, &poor);
  EXPECT_EQ(poor, 7);
}

// al = 0.9·(h − c)·cot θ/2: h = 500, c = 50, θ = 45° (cot 1): al = 202.5;
// side 0 from x = 1000 gives 797.5 (above the support face limit xs + b/2
// = 0 + 150); side 1 gives 1202.5 (below xs + span − b/2 = 5850); near the
// support, x = 300 on side 0 stops at 150. θ = 0 counts as cot θ = 1.
TEST_F(Ec2BoundTable, MomentLineShift) {
  const auto shift = IntSlot<&EC2_5_4_2_1_3_h1>(124);
  struct Row {
    int32_t side;
    double x, theta, out;
  };
  for (const Row& r : {Row{0, 1000, 45, 797.5}, Row{1, 1000, 45, 1202.5}, Row{0, 300, 45, 150}, Row{0, 1000, 0, 797.5},
                       Row{2, 1000, 45, 1000}}) {
    double out = 0.0;
    EXPECT_EQ(shift(&table_, 0, 500, 50, 0, 300, r.side, r.x, 0, 6000, 0, r.theta, &out), 1);
    EXPECT_NEAR(out, r.out, 1e-9) << r.side << " " << r.x;
  }
}

// φeq = Σnφ²/Σnφ: 4 Ø 20 of which one pair, and 2 Ø 12: Σnφ² = 1600 + 288 =
// 1888; Σnφ = 2·20 + √2·20 + 2·12 = 92.2843; φeq = 20.4585. Area = π/4·1888
// = 1482.83.
TEST_F(Ec2BoundTable, BarQuantities) {
  int32_t counts1[1] = {4}, pairs1[1] = {1}, counts2[1] = {2}, pairs2[1] = {0};
  double d1[1] = {20}, d2[1] = {12};
  double out = 0.0;
  ASSERT_EQ(IntSlot<&EC2_kendiameter>(150)(&table_, 1, counts1, d1, pairs1, 1, counts2, d2, pairs2, &out), 1);
  EXPECT_NEAR(out, 20.4585, 1e-4);
  ASSERT_EQ(IntSlot<&EC2_opp_diameter>(151)(&table_, 1, counts1, d1, 1, counts2, d2, &out), 1);
  EXPECT_NEAR(out, 1482.83, 0.01);
  // More pairs than half the bars, a negative count, a missing array.
  pairs1[0] = 3;
  EXPECT_EQ(IntSlot<&EC2_kendiameter>(150)(&table_, 1, counts1, d1, pairs1, 1, counts2, d2, pairs2, &out), 0);
  EXPECT_EQ(out, 0.0);
  counts1[0] = -4;
  EXPECT_EQ(IntSlot<&EC2_opp_diameter>(151)(&table_, 1, counts1, d1, 1, counts2, d2, &out), 0);
  EXPECT_EQ(IntSlot<&EC2_opp_diameter>(151)(&table_, 1, nullptr, d1, 0, counts2, d2, &out), 0);
}

// Columns: at least 4 bars in a circle, bars of 8 and links of max(6, φ/4);
// largest steel 0.04·Ac (0.08·Ac at laps) in columns and 0.04·b·h in beams.
TEST_F(Ec2BoundTable, ColumnAndBeamLimits) {
  EXPECT_EQ(IntSlot<&EC2_5_4_1_2_1_h4>(156)(&table_), 4);
  EXPECT_EQ(DoubleSlot<&EC2_5_4_1_2_1_h1>(23)(&table_), 8.0);
  const auto link = DoubleSlot<&EC2_5_4_1_2_2_h1>(25);
  EXPECT_EQ(link(&table_, 16.0, 0), 6.0);
  EXPECT_EQ(link(&table_, 32.0, 0), 8.0);
  double most = 0, lap = 0;
  VoidSlot<&EC2_5_4_1_2_1_h3>(33)(&table_, 160000.0, &most, &lap);
  EXPECT_DOUBLE_EQ(most, 6400.0);
  EXPECT_DOUBLE_EQ(lap, 12800.0);
  double beam = 0;
  EXPECT_EQ(IntSlot<&EC2_5_4_2_1_1_h2>(123)(&table_, 0, 300, 500, &beam), 1);
  EXPECT_DOUBLE_EQ(beam, 6000.0);
  EXPECT_EQ(IntSlot<&EC2_5_4_2_1_1_h2>(123)(&table_, 2, 300, 500, &beam), 0);
}

// Clear spacing max(φ, dg + 5, 20): Ø 16 with 16 aggregate 21, Ø 25 with 8
// aggregate 25, Ø 10 with 8 aggregate 20.
TEST_F(Ec2BoundTable, LeastClearSpacing) {
  for (const auto& [phi, dg, clear] : {std::tuple{16.0, 16.0, 21.0}, {25.0, 8.0, 25.0}, {10.0, 8.0, 20.0}}) {
    double out = 0;
    EXPECT_EQ(IntSlot<&EC2_5_2_1_1_h3>(113)(&table_, 0, phi, dg, &out), 1);
    EXPECT_EQ(out, clear) << phi << " " << dg;
  }
  double out = 1;
  EXPECT_EQ(IntSlot<&EC2_5_2_1_1_h3>(113)(&table_, 0, -16.0, 16.0, &out), 0);
  EXPECT_EQ(out, 0.0);
}

// Links, d = h − c: h = 500, c = 50: vertical links 0.75·450 = 337.5 along
// and across; at 45° along 0.75·450·(1 + 1) = 675; h = 1000: across
// min(0.75·950, 600) = 600.
TEST_F(Ec2BoundTable, LargestLinkSpacing) {
  struct Row {
    double h, alpha, along, across;
  };
  for (const Row& r : {Row{500, 0, 337.5, 337.5}, Row{500, 90, 337.5, 337.5}, Row{500, 45, 675, 337.5},
                       Row{1000, 0, 712.5, 600}}) {
    double along = 0, across = 0;
    EXPECT_EQ(IntSlot<&EC2_5_4_2_2_a>(125)(&table_, r.h, 50, 300, r.alpha, 2, 0, &along, &across), 1);
    EXPECT_NEAR(along, r.along, 1e-9) << r.h << " " << r.alpha;
    EXPECT_NEAR(across, r.across, 1e-9) << r.h;
  }
  double along = 1, across = 1;
  EXPECT_EQ(IntSlot<&EC2_5_4_2_2_a>(125)(&table_, 500, 50, 300, 30, 2, 0, &along, &across), 0);
  EXPECT_EQ(along + across, 0.0);
}

// C30/37: fctk,0.05 = 0.7·2.8965 = 2.02753, fctd = 2.02753/1.5 = 1.35169,
// fbd = 2.25·1.35169 = 3.04129 (good bond); Ø 16 at fyd = 434.783:
// lb,rqd = 16/4·434.783/3.04129 = 571.84; poor bond 571.84/0.7 = 816.91;
// a tenth of the stress: 57.18 < 10·16 = 160, the minimum.
TEST_F(Ec2BoundTable, AnchorageLength) {
  struct Row {
    int32_t bond;
    double sigma, length;
  };
  for (const Row& r : {Row{0, 434.783, 571.84}, Row{1, 434.783, 816.91}, Row{0, 43.4783, 160.0}}) {
    double length = 0;
    EXPECT_EQ(IntSlot<&EC2_5_2_3_4_1_h1>(118)(&table_, 30, 500, 0, r.bond, 0, 0, 16, r.sigma, 434.783, 30, &length), 1);
    EXPECT_NEAR(length, r.length, 0.01) << r.bond << " " << r.sigma;
  }
  double length = 1;
  EXPECT_EQ(IntSlot<&EC2_5_2_3_4_1_h1>(118)(&table_, 30, 500, 0, 0, 0, 0, 0.0, 434.783, 434.783, 30, &length), 0);
  EXPECT_EQ(length, 0.0);
}

// cnom = max(φ (+5 over 32 aggregate), cmin,dur, 10) + 10: XC1 S4 Ø 12 →
// 15 + 10 = 25; XC3 S4 Ø 32 with 40 aggregate → 37 + 10 = 47; XS3 S6 Ø 16 →
// 55 + 10 = 65; X0 S1 Ø 8 with Δcdev 5 → 10 + 5 = 15.
TEST_F(Ec2BoundTable, NominalCover) {
  struct Row {
    int32_t exposure, structural;
    double diameter, dev, aggregate, cover;
  };
  for (const Row& r : {Row{1, 0, 12, 0, 16, 25}, Row{3, 4, 32, 0, 40, 47}, Row{10, 6, 16, 0, 16, 65},
                       Row{0, 1, 8, 5, 16, 15}}) {
    double cover = 0;
    EXPECT_EQ(
        IntSlot<&EC2_4_1_3_3>(80)(&table_, 0, r.exposure, r.structural, 0, 0, r.diameter, r.dev, r.aggregate, &cover),
        1);
    EXPECT_EQ(cover, r.cover) << r.exposure << " " << r.structural;
  }
  double cover = 1;
  EXPECT_EQ(IntSlot<&EC2_4_1_3_3>(80)(&table_, 0, 11, 0, 0, 0, 12, 0, 16, &cover), 0);
  EXPECT_EQ(IntSlot<&EC2_4_1_3_3>(80)(&table_, 0, 1, 7, 0, 0, 12, 0, 16, &cover), 0);
  EXPECT_EQ(cover, 0.0);
}

}  // namespace
