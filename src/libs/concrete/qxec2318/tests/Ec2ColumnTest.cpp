// Column design by nominal curvature, against hand calculations: the
// slender braced column with its Kr iteration, a short column, the minimum
// eccentricity with the whole section compressed, unequal end moments; bad
// input and the arrangements without a rule design nothing and say so; and
// the basics library's column entry of code 2 designs and lays out the
// column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxec2318/Ec2Column.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// 300 × 300, C30/37 (fcd = 20), B500 (fyd = 434.783, εyd = 0.0021739),
// cover 30, links Ø 8, bars Ø 16: bar axes a = 46 from the faces, d = 254;
// Ac = 90000; braced, buckling factor 1.
class Ec2Column : public Ec2BoundTable {
 protected:
  void SetUp() override {
    Ec2BoundTable::SetUp();
    table_.voidSlots[4] = reinterpret_cast<void*>(&BETON_Kolwap_Add_Error_Warning);
    in_.length = 3000;
    in_.h = in_.b = 300;
    in_.memberType = 2;
    in_.shape = 1;
    in_.loadKind = 1;
    in_.arrangement = 1;
    std::memcpy(in_.concreteName, "C30/37", 7);
    in_.fck = 30;
    in_.aggregate = 16;
    in_.cover = 30;
    in_.bucklingFactor[0] = in_.bucklingFactor[1] = 1.0;
    std::memcpy(in_.steelName, "B500", 5);
    in_.fyk = 500;
    in_.steelClass = 1;
    in_.dm = 16;
    in_.ds = 8;
    in_.da = 12;
    in_.n = in_.nStorey = 1e6;
    SetMoments(50e6, 50e6, 50e6);
    out_ = KolWapResultaat{};
    // Assigned one by one: the record is packed.
    out_.percentage[0] = -1;
    out_.percentage[1] = -1;
  }
  void SetMoments(double m1, double m2, double m3) {
    const double m[3] = {m1, m2, m3};
    std::memcpy(in_.moments[0], m, sizeof m);
  }
  int16_t Message(int i) const { return out_.messageCode[i]; }

  KolWapInvoer in_{};
  KolWapResultaat out_{};
};

// Slender: l0 = 3000, i = 300/√12 = 86.603, λ = 34.641; n = 1e6/(90000·20)
// = 0.55556; equal end moments rm = 1, C = 0.7: λlim = 20·0.7·1.1·0.7/√n =
// 10.78/0.74536 = 14.463 < λ. αh = 2/√3 > 1 → 1, ei = l0/400 = 7.5.
// β = 0.35 + 30/200 − 34.641/150 = 0.26906, Kφ = 1 + 2·0.26906 = 1.53812;
// 1/r0 = 0.0021739/(0.45·254) = 1.90194e-5; e2 = Kr·1.53812·1.90194e-5·
// 3000²/10 = 26.329·Kr. First pass Kr = 1: MEd = 50 + 1000·(7.5 + 26.329)/1000
// = 83.829 kNm. The section (stress block αR = 17/21, ka = 99/238 at
// εcu2 = 3.5‰, x < h): N = 0.80952·300·x·20 + As/2·(σs2 + σs1) = 1e6,
// M = Fc·(150 − 0.41597·x) + As/2·(σs2·104 − σs1·104)... solved: As = 545.38
// (x = 193.7), ω = 545.38·434.783/1.8e6 = 0.13173, Kr = (1.13173 − 0.55556)/
// (1.13173 − 0.4) = 0.78742; repeating, Kr settles at 0.77553: e2 = 20.419,
// MEd = 77.919 kNm, As = 384.93 (x = 196.73: top bars yield at 2.68‰, bottom
// bars 1.02‰ in tension, 204 N/mm²); 0.42770 %. Minimum 9.5.2(2):
// max(0.10·1e6/434.783, 0.002·90000) = max(230.00, 180) = 230.00.
TEST_F(Ec2Column, SlenderBracedColumnByNominalCurvature) {
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_EQ(+out_.messageCount, 0);
  const int16_t slender = out_.slender[0];
  EXPECT_EQ(slender, 2);
  EXPECT_NEAR(+out_.lambda[0], 34.641, 1e-3);
  EXPECT_NEAR(+out_.lambdaMax[0], 14.463, 1e-3);
  EXPECT_NEAR(+out_.lc[0], 3000.0, 1e-9);
  EXPECT_NEAR(+out_.e1[0], 7.5, 1e-9);
  EXPECT_NEAR(+out_.e0[0], 50.0, 1e-9);
  EXPECT_NEAR(+out_.emin[0], 20.0, 1e-9);
  EXPECT_NEAR(+out_.e2[0], 20.419, 0.01);
  EXPECT_NEAR(+out_.etot[0], 77.919, 0.01);
  EXPECT_NEAR(+out_.percentage[0], 0.42770, 0.002);
  EXPECT_NEAR(+out_.requiredArea[0], 230.00, 0.01);
  EXPECT_NEAR(+out_.ac, 90000.0, 1e-9);
  // Uniaxial: the second direction is left as it was.
  EXPECT_EQ(+out_.percentage[1], -1.0);
}

// Short: l = 1000 (αh = 2 → 1, ei = 2.5), λ = 11.547 < 14.463, e2 = 0.
// a) 100 kNm: MEd = 102.5 kNm; the section solved with x = 186.57 < h:
//    As = 1031.71 (1.14635 %).
// b) 50 kNm: MEd = 52.5 kNm, below the plain section's 64.36 kNm (x =
//    205.88 with no steel): no steel, the minimum 230 governs.
// Minimum eccentricity, the whole section compressed: l = 500 (ei = 1.25),
// N = 2500 kN, n = 1.3889, λ = 5.774 < 10.78/√1.3889 = 9.147; M = 30 kNm:
// MEd = max(2500·20, 30e3 + 2500·1.25)/1000 = 50 kNm; pivot C (εc2 = 2‰ at
// 3/7·h), x = 380.1: As = 2704.7 (3.0052 %); minimum max(0.1·2.5e6/434.783,
// 180) = 575.00.
// Unequal ends in single curvature (l = 3000, ei = 7.5):
// 40 and 100 kNm: rm = 0.4, M0e = 0.6·100 + 0.4·40 = 76 kNm, C = 1.3,
//   λlim = 20·0.7·1.1·1.3/0.74536 = 26.860 < 34.641: slender, but with e2
//   about 21.7 the middle 76 + 7.5 + e2 stays below the end's 100 + 7.5:
//   MEd = 107.5 kNm.
// 70 and 100 kNm: rm = 0.7, M0e = 60 + 28 = 88 kNm, C = 1.0, λlim = 20.661:
//   MEd = 88 + 7.5 + e2 above 107.5.
TEST_F(Ec2Column, ShortColumnsAndTheMinimumEccentricityByHand) {
  struct Row {
    double length, N, m1, m3, MEd, percentage, minimum;
    int16_t slender;
  };
  const Row rows[] = {
      {1000, 1e6, 100e6, 100e6, 102.5e6, 1.14635, 230.0, 1},
      {1000, 1e6, 50e6, 50e6, 52.5e6, 0.0, 230.0, 1},
      {500, 2.5e6, 30e6, 30e6, 50e6, 3.0052, 575.0, 1},
  };
  for (const Row& r : rows) {
    in_.length = r.length;
    in_.n = r.N;
    SetMoments(r.m1, r.m1, r.m3);
    out_ = KolWapResultaat{};
    EC2_KolWap_Perc(&table_, &in_, &out_);
    const int16_t slender = out_.slender[0];
    EXPECT_EQ(slender, r.slender) << r.length;
    EXPECT_EQ(+out_.e2[0], 0.0);
    EXPECT_NEAR(+out_.etot[0] * r.N, r.MEd, 1.0) << r.length;
    EXPECT_NEAR(+out_.percentage[0], r.percentage, 0.005) << r.length << " " << r.N;
    EXPECT_NEAR(+out_.requiredArea[0], r.minimum, 0.01);
  }
  in_.length = 3000;
  in_.n = 1e6;
  SetMoments(40e6, 40e6, 100e6);
  out_ = KolWapResultaat{};
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_NEAR(+out_.lambdaMax[0], 26.860, 1e-3);
  EXPECT_NEAR(+out_.e0[0], 76.0, 1e-9);
  EXPECT_GT(+out_.e2[0], 0.0);
  EXPECT_LT(76.0 + 7.5 + out_.e2[0], 107.5);
  EXPECT_NEAR(+out_.etot[0], 107.5, 1e-9);
  EXPECT_EQ(+out_.curvature[0], 0);
  SetMoments(70e6, 70e6, 100e6);
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_NEAR(+out_.lambdaMax[0], 20.661, 1e-3);
  EXPECT_NEAR(+out_.e0[0], 88.0, 1e-9);
  EXPECT_GT(88.0 + 7.5 + out_.e2[0], 107.5);
  EXPECT_NEAR(+out_.etot[0], 88.0 + 7.5 + out_.e2[0], 1e-9);
  SetMoments(-40e6, 0, 100e6);
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_EQ(+out_.curvature[0], '-');
}

// What cannot be designed: 0 percentage and minimum with a message, and the
// search is bounded whatever the input.
TEST_F(Ec2Column, BadInputAndUnservedArrangementsDesignNothing) {
  struct Case {
    const char* what;
    void (*change)(KolWapInvoer&);
    int16_t code, level;
  };
  const Case cases[] = {
      {"NaN fck", [](KolWapInvoer& in) { in.fck = std::numeric_limits<double>::quiet_NaN(); }, 49, 9},
      {"negative length", [](KolWapInvoer& in) { in.length = -3000; }, 49, 9},
      {"NaN moment", [](KolWapInvoer& in) { in.moments[0][1] = std::numeric_limits<double>::quiet_NaN(); }, 49, 9},
      {"class outside the code", [](KolWapInvoer& in) { in.fck = 100; }, 49, 9},
      {"circular", [](KolWapInvoer& in) { in.shape = 2; }, 49, 9},
      {"bars outside the section", [](KolWapInvoer& in) { in.cover = 200; }, 49, 9},
      {"sway frame", [](KolWapInvoer& in) { in.arrangement = 2; }, 93, 10},
      {"force beyond the section", [](KolWapInvoer& in) { in.n = 50e6; }, 41, 9},
      {"moment beyond the section", [](KolWapInvoer& in) { in.moments[0][0] = in.moments[0][2] = 5e9; }, 42, 9},
  };
  for (const Case& c : cases) {
    SetUp();
    c.change(in_);
    EC2_KolWap_Perc(&table_, &in_, &out_);
    EXPECT_EQ(+out_.percentage[0], 0.0) << c.what;
    EXPECT_EQ(+out_.requiredArea[0], 0.0) << c.what;
    ASSERT_EQ(+out_.messageCount, 1) << c.what;
    EXPECT_EQ(Message(0), c.code) << c.what;
    EXPECT_EQ(+out_.messageLevel[0], c.level) << c.what;
  }
  // Above 4 % of the section: designed, with the warning of the maximum.
  SetUp();
  SetMoments(200e6, 200e6, 200e6);
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_GT(+out_.percentage[0], 4.0);
  ASSERT_EQ(+out_.messageCount, 1);
  EXPECT_EQ(Message(0), 37);
  // No records: nothing happens.
  EC2_KolWap_Perc(&table_, nullptr, &out_);
  EC2_KolWap_Perc(&table_, &in_, nullptr);
}

// Biaxial, short (l = 1000, ei = 2.5), N = 1000 kN:
// a) 40 kNm about both axes: MEd = 42.5 kNm each, which the plain section
//    carries alone (64.36 kNm); λ equal and relative eccentricities equal,
//    so (5.39) applies: with no steel NRd = 90000·20 = 1800 kN, NEd/NRd =
//    0.5556, a = 1 + 0.5·0.4556/0.6 = 1.3796; 2·(42.5/64.36)^1.3796 = 1.128
//    > 1. Both directions' steel raised from half the minimum (115.00) in
//    proportion until 2·(42.5/MRd)^a = 1: As = 201.13 per direction (MRd =
//    71.33 kNm at x = 200.73, NRd = 1974.9 kN, a = 1.3386), 0.22348 %.
// b) 100 kNm about the first axis only: MEd = 102.5 and, by the minimum
//    eccentricity, 20 kNm; (102.5/300)/(20/300) = 5.125 ≥ 5: no check; the
//    first direction keeps the uniaxial 1.14635 %, the second needs none.
TEST_F(Ec2Column, BiaxialLoadByTheInteractionOfBothDirections) {
  in_.length = 1000;
  in_.loadKind = 2;
  in_.biaxialN = 1.5;
  SetMoments(40e6, 40e6, 40e6);
  const double second[3] = {40e6, 40e6, 40e6};
  std::memcpy(in_.moments[1], second, sizeof second);
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_EQ(+out_.messageCount, 0);
  EXPECT_NEAR(+out_.etot[0], 42.5, 1e-9);
  EXPECT_NEAR(+out_.percentage[0], 0.22348, 0.001);
  EXPECT_NEAR(+out_.percentage[1], 0.22348, 0.001);

  const double none[3] = {0, 0, 0};
  std::memcpy(in_.moments[1], none, sizeof none);
  SetMoments(100e6, 100e6, 100e6);
  out_ = KolWapResultaat{};
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_NEAR(+out_.etot[1], 20.0, 1e-9);
  EXPECT_NEAR(+out_.percentage[0], 1.14635, 0.005);
  EXPECT_EQ(+out_.percentage[1], 0.0);
}

// A wall 1000 long and 200 thick bends about its thickness only: the
// minimum 0.002·200000 = 400 of 9.6.2(1), vertical bars at most
// min(3·200, 400) = 400 apart, no least bar diameter; l0 = 3000,
// λ = 3000/(200/√12) = 51.96 > 20·0.7·1.1·0.7/√0.25 = 21.56: slender.
TEST_F(Ec2Column, WallBendsAboutItsThickness) {
  in_.memberType = 3;
  in_.b = 1000;
  in_.h = 200;
  SetMoments(20e6, 20e6, 20e6);
  EC2_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_EQ(+out_.messageCount, 0);
  EXPECT_NEAR(+out_.requiredArea[0], 400.0, 1e-9);
  EXPECT_NEAR(+out_.smax, 400.0, 1e-9);
  EXPECT_EQ(+out_.dr, 0.0);
  EXPECT_NEAR(+out_.lambda[0], 51.962, 1e-3);
  EXPECT_NEAR(+out_.lambdaMax[0], 21.56, 1e-3);
  const int16_t slender = out_.slender[0];
  EXPECT_EQ(slender, 2);
  EXPECT_GE(+out_.percentage[0], 0.0);
  EXPECT_EQ(+out_.percentage[1], -1.0);
}

// Through the basics library with the table of code 2: the input check
// passes, the column routine designs the slender column above, and the bar
// layout covers the percentage with four Ø 16 and additional Ø 12 bars.
TEST_F(Ec2Column, BasicsLibraryDesignsTheColumnForCodeTwo) {
  table_.voidSlots[1] = reinterpret_cast<void*>(&BETON_KolWap_Perc);
  BETON_KolWap_Perc(&table_, &in_, &out_);
  EXPECT_EQ(+out_.messageCount, 0);
  EXPECT_NEAR(+out_.percentage[0], 0.42770, 0.002);
  BETON_KolWap_Ontwerp_Wap(&table_, &in_, &out_);
  for (int i = 0; i < out_.messageCount; ++i) EXPECT_LT(+out_.messageLevel[i], 10) << +out_.messageCode[i];
  EXPECT_GE(+out_.totalArea, out_.percentage[0] * 90000.0 / 100.0);
  EXPECT_GE(+out_.totalArea, +out_.requiredArea[0]);
}

}  // namespace
