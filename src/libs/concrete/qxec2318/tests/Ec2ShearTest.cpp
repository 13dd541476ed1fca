// Shear resistance without shear reinforcement and punching at the basic
// control perimeter, against hand calculations with the recommended values
// (CRd,c = 0.18/1.5 = 0.12, k1 = 0.15 for members, 0.1 for punching).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxec2318/Ec2Shear.h"
#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37, bw = 300, Ac = 300·500 unless said:
// a) d = 450, Asl = 1256.64 (4 Ø 20): k = 1 + √(200/450) = 1.66667;
//    ρ = 1256.64/135000 = 0.0093084; (100·0.0093084·30)^⅓ = 27.925^⅓ =
//    3.03307; v = 0.12·1.66667·3.03307 = 0.60661; vmin = 0.035·1.66667^1.5·√30
//    = 0.035·2.15166·5.47723 = 0.41248; VRd,c = 0.60661·135000 = 81.915 kN.
// b) d = 150: 1 + √(200/150) = 2.155 → k = 2; ρ = 1256.64/45000 = 0.0279 →
//    0.02; v = 0.12·2·(60)^⅓ = 0.24·3.91487 = 0.93957; VRd,c = 0.93957·45000
//    = 42.281 kN.
// c) d = 450, Asl = 4000: ρ = 0.0296 → 0.02; v = 0.12·1.66667·60^⅓ = 0.78297;
//    VRd,c = 105.701 kN.
// d) d = 450, Asl = 100: ρ = 0.00074074; v = 0.2·2.22222^⅓ = 0.2·1.30477 =
//    0.26095 < vmin = 0.41248: VRd,c = 0.41248·135000 = 55.685 kN.
// e) a) with NEd = −300 kN: σcp = 300000/150000 = 2.0 ≤ 0.2·fcd = 4;
//    VRd,c = (0.60661 + 0.15·2.0)·135000 = 122.415 kN.
// f) a) with NEd = −3000 kN: σcp = 20 → 0.2·fcd = 4.0;
//    VRd,c = (0.60661 + 0.6)·135000 = 162.915 kN.
TEST(Ec2Shear, WithoutShearReinforcementByHand) {
  struct Row {
    double d, Asl, NEd, k, rho, sigmaCp, VRdc;
  };
  const Row rows[] = {
      {450, 1256.64, 0, 1.66667, 0.0093084, 0, 81915},     {150, 1256.64, 0, 2.0, 0.02, 0, 42281},
      {450, 4000, 0, 1.66667, 0.02, 0, 105701},            {450, 100, 0, 1.66667, 0.00074074, 0, 55685},
      {450, 1256.64, -300e3, 1.66667, 0.0093084, 2.0, 122415}, {450, 1256.64, -3000e3, 1.66667, 0.0093084, 4.0, 162915},
  };
  for (const Row& r : rows) {
    ec2::ShearResistance s;
    ASSERT_TRUE(ec2::ShearWithoutReinforcement(30.0, 1.5, 300.0, r.d, r.Asl, r.NEd, 150000.0, &s));
    EXPECT_NEAR(s.k, r.k, 1e-5) << r.d;
    EXPECT_NEAR(s.rho, r.rho, 1e-7) << r.Asl;
    EXPECT_NEAR(s.sigmaCp, r.sigmaCp, 1e-12) << r.NEd;
    EXPECT_NEAR(s.VRdc, r.VRdc, 1.0) << r.d << " " << r.Asl << " " << r.NEd;
  }
}

// Through the slot of the basics library's concrete shear stress: the
// rectangle 300 × 500 with its steel at c = 50 from the tension face is row
// a); unusable sizes, NaN and classes outside the code give 0 and 0.0.
TEST_F(Ec2BoundTable, ShearResistanceThroughTheTable) {
  const auto vrdc = IntSlot<&EC2_4_3_2_3_h_1>(91);
  double V = -1.0;
  ASSERT_EQ(vrdc(&table_, 30.0, 0.0, 1256.64, 300.0, 500.0, 50.0, 0.0, &V), 1);
  EXPECT_NEAR(V, 81915.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    double fck, As, b, h, c, N;
  };
  for (const Bad& r : {Bad{30, 1256, 0, 500, 50, 0}, Bad{30, 1256, 300, -500, 50, 0}, Bad{30, -1, 300, 500, 50, 0},
                       Bad{30, 1256, 300, 500, 600, 0}, Bad{30, 1256, 300, 500, 50, nan}, Bad{100, 1256, 300, 500, 50, 0},
                       Bad{nan, 1256, 300, 500, 50, 0}}) {
    V = -1.0;
    EXPECT_EQ(vrdc(&table_, r.fck, 0.0, r.As, r.b, r.h, r.c, r.N, &V), 0) << r.fck << " " << r.b << " " << r.h;
    EXPECT_EQ(V, 0.0);
  }
}

// Interior column 400 × 400, dy = dz = 200, ρly = ρlz = 0.01, C30/37,
// VEd = 500 kN, β = 1.15: u1 = 2·(400 + 400) + 4π·200 = 4113.27;
// vEd = 1.15·500000/(4113.27·200) = 0.69896; k = 1 + √(200/200) = 2;
// vRd,c = 0.12·2·(100·0.01·30)^⅓ = 0.24·3.10723 = 0.74574 (vmin = 0.035·2^1.5
// ·√30 = 0.54222 lower): satisfied. 600 kN: vEd = 0.83875 > 0.74574.
// With σcp = 2.0: vRd,c = 0.74574 + 0.1·2.0 = 0.94574.
TEST(Ec2Shear, PunchingOfAnInteriorColumnByHand) {
  struct Row {
    double VEd, sigmaCp, vEd, vRdc;
    int32_t status;
  };
  for (const Row& r : {Row{500e3, 0, 0.69896, 0.74574, ec2::kStatusOk}, Row{600e3, 0, 0.83875, 0.74574, ec2::kStatusNotSatisfied},
                       Row{600e3, 2.0, 0.83875, 0.94574, ec2::kStatusOk}}) {
    ec2::PunchingCheck p;
    ASSERT_TRUE(ec2::PunchingInteriorColumn(30.0, 1.5, 400, 400, 200, 200, 0.01, 0.01, r.VEd, 0.0, r.sigmaCp, &p));
    EXPECT_NEAR(p.u1, 4113.27, 0.01);
    EXPECT_NEAR(p.vEd, r.vEd, 1e-5) << r.VEd;
    EXPECT_NEAR(p.vRdc, r.vRdc, 1e-5) << r.sigmaCp;
    EXPECT_EQ(p.status, r.status) << r.VEd;
  }
  ec2::PunchingCheck p;
  EXPECT_FALSE(ec2::PunchingInteriorColumn(30.0, 1.5, 0, 400, 200, 200, 0.01, 0.01, 500e3, 0, 0, &p));
  EXPECT_FALSE(ec2::PunchingInteriorColumn(30.0, 1.5, 400, 400, 200, 200, -0.01, 0.01, 500e3, 0, 0, &p));
  EXPECT_FALSE(ec2::PunchingInteriorColumn(30.0, 1.5, 400, 400, 200, std::nan(""), 0.01, 0.01, 500e3, 0, 0, &p));
}

// τ = 1.0 on b = 300: flow 300 N/mm; B500 links, fywd = 434.783:
// vertical Asw/s = 300/434.783 = 0.69000 mm²/mm; at 45°: 300/(434.783·(1 +
// 1)·0.707107) = 0.48790.
TEST_F(Ec2BoundTable, LinksForAShearStress) {
  double flow = 0;
  ASSERT_EQ(IntSlot<&EC2_4_3_2_b>(90)(&table_, 1.0, 300.0, &flow), 1);
  EXPECT_DOUBLE_EQ(flow, 300.0);
  for (const auto& [alpha, asw] : {std::pair{0.0, 0.69000}, {90.0, 0.69000}, {45.0, 0.48790}}) {
    double out = 0;
    ASSERT_EQ(IntSlot<&EC2_4_3_2_4_3_h_3a>(95)(&table_, 500.0, alpha, flow, &out), 1);
    EXPECT_NEAR(out, asw, 1e-5) << alpha;
  }
  double out = 1;
  EXPECT_EQ(IntSlot<&EC2_4_3_2_4_3_h_3a>(95)(&table_, 500.0, 30.0, flow, &out), 0);
  EXPECT_EQ(IntSlot<&EC2_4_3_2_4_3_h_3a>(95)(&table_, 300.0, 90.0, flow, &out), 0);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(IntSlot<&EC2_4_3_2_b>(90)(&table_, 1.0, 0.0, &flow), 0);
}

// Force per unit width: 150 kN over b = 300 is 500 N/mm, sign kept; no
// width gives 1.0e10.
// VRd,max (θ = 45°, αcw = 1, z = 0.9·(h − c)):
// a) C30/37, b = 300, h = 500, c = 50: z = 405, ν1 = 0.6·(1 − 30/250) = 0.528,
//    fcd = 20; 300·405·0.528·20/2 = 641520 N.
// b) C50/60, b = 250, h = 600, c = 40: z = 504, ν1 = 0.6·0.8 = 0.48,
//    fcd = 33.3333; 250·504·0.48·33.3333/2 = 1008000 N.
// Links 0.5 mm²/mm of B500 (fywd = 434.7826): vertical 0.5·434.7826 =
// 217.3913 N/mm; at 45°: 217.3913·(1 + 1)·0.7071068 = 307.4377 N/mm.
TEST_F(Ec2BoundTable, ShearForcePerWidthCrushingLimitAndLinkFlowByHand) {
  const auto perWidth = IntSlot<&EC2_4_3_2>(89);
  const auto crushing = IntSlot<&EC2_4_3_2_3_h_3>(92);
  const auto flow = IntSlot<&EC2_4_3_2_4_3_h_3>(94);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct WidthRow {
    double b, F, expected;
  };
  for (const WidthRow& r : {WidthRow{300, 150e3, 500}, {300, -150e3, -500}, {0, 150e3, 1.0e10}, {-5, 1, 1.0e10}}) {
    double out = -1;
    ASSERT_EQ(perWidth(&table_, r.b, r.F, &out), 1) << r.b;
    EXPECT_DOUBLE_EQ(out, r.expected) << r.b << " " << r.F;
  }
  for (const auto& [b, F] : {std::pair{nan, 1.0}, {300.0, nan}}) {
    double out = -1;
    EXPECT_EQ(perWidth(&table_, b, F, &out), 0);
    EXPECT_EQ(out, 0.0);
  }

  struct CrushRow {
    double fck, b, h, c, VRdmax;
  };
  for (const CrushRow& r : {CrushRow{30, 300, 500, 50, 641520}, {50, 250, 600, 40, 1008000}}) {
    double out = -1;
    ASSERT_EQ(crushing(&table_, r.fck, r.b, r.h, r.c, &out), 1) << r.fck;
    EXPECT_NEAR(out, r.VRdmax, 1e-6 * r.VRdmax) << r.fck;
  }
  for (const CrushRow& r : {CrushRow{100, 300, 500, 50, 0}, {30, 0, 500, 50, 0}, {30, 300, 500, 500, 0},
                            {30, 300, -500, 50, 0}, {30, 300, 500, -1, 0}, {nan, 300, 500, 50, 0}}) {
    double out = -1;
    EXPECT_EQ(crushing(&table_, r.fck, r.b, r.h, r.c, &out), 0) << r.fck << " " << r.b << " " << r.h << " " << r.c;
    EXPECT_EQ(out, 0.0);
  }

  struct FlowRow {
    double fyk, AswPerS, alpha, flow;
  };
  for (const FlowRow& r : {FlowRow{500, 0.5, 90, 217.3913}, {500, 0.5, 0, 217.3913}, {500, 0.5, 45, 307.4377}}) {
    double out = -1;
    ASSERT_EQ(flow(&table_, r.fyk, r.AswPerS, r.alpha, r.alpha, &out), 1) << r.alpha;
    EXPECT_NEAR(out, r.flow, 1e-4) << r.alpha;
    // The links that the flow needs are the ones given.
    double back = -1;
    ASSERT_EQ(IntSlot<&EC2_4_3_2_4_3_h_3a>(95)(&table_, r.fyk, r.alpha, out, &back), 1);
    EXPECT_NEAR(back, r.AswPerS, 1e-12) << r.alpha;
  }
  for (const FlowRow& r : {FlowRow{500, 0.5, 30, 0}, {300, 0.5, 90, 0}, {500, -0.5, 90, 0}, {500, nan, 90, 0},
                           {500, 0.5, nan, 0}}) {
    double out = -1;
    EXPECT_EQ(flow(&table_, r.fyk, r.AswPerS, r.alpha, r.alpha, &out), 0) << r.fyk << " " << r.alpha;
    EXPECT_EQ(out, 0.0);
  }
}

// The four shear wrappers of code 2 give forces per unit web width from the
// values above: acting 150 kN on b = 300 (its b is p4, V p6) 500 N/mm;
// VRd,max of a) 641520/300 = 2138.4 N/mm; VRd,c of the 300 × 500 rectangle
// with 4 Ø 20 at c = 50 (81915 N, the first hand case) 81915/300 = 273.05
// N/mm; and the vertical links 0.5 mm²/mm 217.3913/300 = 0.724638 N/mm².
TEST_F(Ec2BoundTable, ShearWrappersOfCodeTwoGiveForcesPerUnitWidth) {
  double acting = 0, limit = 0, concrete = 0, links = 0;
  ASSERT_EQ(BETON_tau_optredend(&table_, 6000, 3000, 500, 300, 50, 150e3, &acting), 0);
  EXPECT_DOUBLE_EQ(acting, 500.0);
  ASSERT_EQ(BETON_bepaal_tau_max(&table_, 30, 0, 0, 0, 0, 0, 0, 0, 300, 500, 50, 0, 0, &limit), 0);
  EXPECT_NEAR(limit, 2138.4, 1e-6);
  ASSERT_EQ(BETON_bepaal_tau_staal(&table_, 500, 0, 0, 0, 0, 0, 0, 0, 300, 500, 50, 90, 0.5, &links), 0);
  EXPECT_NEAR(links, 0.724638, 1e-6);
  int32_t s24 = -1, s25 = -1;
  ASSERT_EQ(BETON_tau_opneembaar_beton(&table_, 30, 0, 0, 0, 0, 0, 300, 500, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1256.64, 0,
                                       0, 0, &concrete, &s24, &s25),
            0);
  EXPECT_NEAR(concrete, 273.05, 0.01);
  EXPECT_LT(acting, limit);
}

}  // namespace
