// Combined shear and torsion of a solid rectangle by the thin-walled closed
// section with θ = 45°, against hand calculations: no reinforcement where
// the concrete takes the combination, the crushing limit, the torsion and
// shear links with the longitudinal torsion steel, and the link limit that
// moves shear to the second reinforcement or stops the design.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/Ec2Torsion.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37, B500, b = 300, h = 500, torsion bars Ø 10 with cover 30, tension
// steel 4 Ø 20 (1256.64) at c = 50, N = 0, vertical links:
// tef = max(150000/1600, 2·(30 + 5)) = 93.75; Ak = 206.25·406.25 = 83789.06;
// uk = 2·(206.25 + 406.25) = 1225; ν = 0.528, fcd = 20, fctd = 0.7·2.89647
// /1.5 = 1.35169; TRd,max = 0.528·20·83789.06·93.75 = 82.951 kNm; TRd,c =
// 2·83789.06·93.75·1.35169 = 21.236 kNm; VRd,c = 81.915 kN (the shear tests'
// first case), VRd,max = 641.52 kN; z = 405, fywd = 434.783.
// a) T = 5 kNm, V = 30 kN: 5/21.236 + 30/81.915 = 0.602 ≤ 1: nothing.
// b) T = 20 kNm, V = 150 kN: 2.77 > 1; 20/82.951 + 150/641.52 = 0.475 ≤ 1:
//    AswT = 20e6/(2·83789.06·434.783) = 0.274499 per leg; Asl = 0.274499·1225
//    = 336.261; AswV = 150000/(405·434.783) = 0.851852.
// c) b) with Amax = 0.5 per leg and 2 legs: cap (0.5 − 0.274499)·2 =
//    0.451002; rest 370.370 − 0.451002·434.783 = 174.282 N/mm to the second
//    reinforcement at 45°: 174.282/(434.783·2·0.707107) = 0.283443.
// d) b) with Amax = 0.2 < 0.274499: status 2, nothing.
// e) T = 60 kNm, V = 400 kN: 60/82.951 + 400/641.52 = 1.347 > 1: status 1.
TEST_F(Ec2BoundTable, CombinedShearAndTorsionByHand) {
  const auto wap = IntSlot<&EC2_4_3_3_wap>(97);
  struct Row {
    double T, V, Amax;
    int32_t status;
    double AswT, AswV, Asb, Asl;
  };
  const Row rows[] = {
      {5e6, 30e3, 0, 0, 0, 0, 0, 0},
      {20e6, 150e3, 0, 0, 0.274499, 0.851852, 0, 336.261},
      {20e6, 150e3, 0.5, 0, 0.274499, 0.451002, 0.283443, 336.261},
      {20e6, 150e3, 0.2, 2, 0, 0, 0, 0},
      {60e6, 400e3, 0, 1, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    double AswT = -1, AswV = -1, Asb = -1, Asl = -1;
    int32_t deep = -1, over = -1, status = -1;
    ASSERT_EQ(wap(&table_, 30, 500, 300, 500, 30, 50, r.T, r.V, 0, 45, 90, r.Amax, 2, 10, 1256.64, &AswT, &AswV, &Asb,
                  &Asl, &deep, &over, &status),
              1)
        << r.T;
    EXPECT_EQ(status, r.status) << r.T << " " << r.Amax;
    EXPECT_NEAR(AswT, r.AswT, 1e-6) << r.T << " " << r.Amax;
    EXPECT_NEAR(AswV, r.AswV, 1e-6) << r.T << " " << r.Amax;
    EXPECT_NEAR(Asb, r.Asb, 1e-6) << r.T << " " << r.Amax;
    EXPECT_NEAR(Asl, r.Asl, 1e-3) << r.T << " " << r.Amax;
    EXPECT_EQ(deep, 0);
    EXPECT_EQ(over, 0);
  }
  // The signs of T and V do not matter.
  ec2::ShearTorsionDesign plus, minus;
  ASSERT_TRUE(ec2::DesignShearTorsion({30, 500, 300, 500, 30, 10, 50, 20e6, 150e3, 0, 1256.64, 90, 45, 0, 2}, &plus));
  ASSERT_TRUE(ec2::DesignShearTorsion({30, 500, 300, 500, 30, 10, 50, -20e6, -150e3, 0, 1256.64, 90, 45, 0, 2}, &minus));
  EXPECT_EQ(plus.AswT, minus.AswT);
  EXPECT_EQ(plus.AswV, minus.AswV);
  EXPECT_NEAR(plus.TRdmax, 82.951e6, 1e3);
  EXPECT_NEAR(plus.TRdc, 21.236e6, 1e3);

  // Unusable input: 0, status 1098, zeros.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    double fck, b, h, ct, T, alpha1;
    int32_t m;
  };
  for (const Bad& r : {Bad{100, 300, 500, 30, 20e6, 90, 2}, {30, -300, 500, 30, 20e6, 90, 2}, {30, 300, 500, 30, nan, 90, 2},
                       {30, 300, 500, 30, 20e6, 30, 2}, {30, 300, 500, 30, 20e6, 90, -1}, {30, 300, 500, 160, 20e6, 90, 2},
                       {nan, 300, 500, 30, 20e6, 90, 2}}) {
    double AswT = -1, AswV = -1, Asb = -1, Asl = -1;
    int32_t deep = -1, over = -1, status = -1;
    EXPECT_EQ(wap(&table_, r.fck, 500, r.b, r.h, r.ct, 50, r.T, 150e3, 0, 45, r.alpha1, 0, r.m, 10, 1256.64, &AswT,
                  &AswV, &Asb, &Asl, &deep, &over, &status),
              0)
        << r.fck << " " << r.b << " " << r.ct << " " << r.alpha1;
    EXPECT_EQ(status, ec2::kStatusBadInput);
    EXPECT_EQ(AswT + AswV + Asb + Asl, 0.0);
  }
}

// Through the basics library's combined wrapper with the table of code 2:
// case b) again, its inputs at the positions the design reads.
TEST_F(Ec2BoundTable, CombinedShearAndTorsionWrapperOfCodeTwo) {
  double AswT = -1, AswV = -1, Asb = -1, Asl = -1;
  int32_t deep = -1, over = -1, status = -1;
  ASSERT_EQ(BETON_bep_a_dwkwrgwap(&table_, 30, 500, 0, 0, 0, 0, 6000, 3000, 0, 0, 300, 500, 30, 50, 0, 0, 0, 150000,
                                  20e6, 150e3, 0, 0, 0, 0, 45, 90, 0, 2, 10, 1256.64, 0, 0, 0, 0, &AswT, &AswV, &Asb,
                                  &Asl, &deep, &over, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(AswT, 0.274499, 1e-6);
  EXPECT_NEAR(AswV, 0.851852, 1e-6);
  EXPECT_EQ(Asb, 0.0);
  EXPECT_NEAR(Asl, 336.261, 1e-3);
}

}  // namespace
