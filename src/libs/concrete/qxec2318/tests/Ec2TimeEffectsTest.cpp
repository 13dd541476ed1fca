// Creep, shrinkage, relaxation and the losses of a pretensioned member,
// against hand calculations of the annex's and the clauses' formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxec2318/Ec2TimeEffects.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37 (fcm = 38 > 35), RH = 50 %, h0 = 200, t0 = 28 days:
// α1 = (35/38)^0.7 = 0.94406, α2 = (35/38)^0.2 = 0.98369, α3 = (35/38)^0.5
// = 0.95971; φRH = (1 + 0.5/(0.1·200^⅓)·α1)·α2 = (1 + 0.85499·0.94406)·0.98369
// = 1.77768; β(fcm) = 16.8/√38 = 2.72532; β(t0) = 1/(0.1 + 28^0.2) =
// 1/2.04715 = 0.48845; φ0 = 1.77768·2.72532·0.48845 = 2.36641 (the final
// value). At t = 365: βH = 1.5·(1 + 0.6^18)·200 + 250·α3 = 539.96;
// βc = (337/876.96)^0.3 = 0.75058; φ = 1.77617.
TEST(Ec2TimeEffects, CreepCoefficientOfTheAnnex) {
  EXPECT_NEAR(ec2::CreepCoefficient(30.0, 50.0, 200.0, 28.0, HUGE_VAL), 2.36641, 1e-5);
  EXPECT_NEAR(ec2::CreepCoefficient(30.0, 50.0, 200.0, 28.0, 365.0), 1.77617, 1e-5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [RH, h0, t0, t] : {std::tuple{120.0, 200.0, 28.0, 365.0}, {50.0, 0.0, 28.0, 365.0},
                                       {50.0, 200.0, 0.0, 365.0}, {50.0, 200.0, 28.0, 7.0}, {50.0, 200.0, 28.0, nan}})
    EXPECT_LT(ec2::CreepCoefficient(30.0, RH, h0, t0, t), 0.0) << RH << " " << h0 << " " << t0 << " " << t;
  EXPECT_LT(ec2::CreepCoefficient(95.0, 50.0, 200.0, 28.0, 365.0), 0.0);
}

// The creep coefficient asked for without conditions: C20/25 (fcm = 28 ≤ 35),
// RH = 50 %, h0 = 100, t0 = 7 days: φRH = 1 + 0.5/(0.1·100^⅓) = 1 + 0.5/0.464159
// = 2.07722; β(fcm) = 16.8/√28 = 3.17490; β(t0) = 1/(0.1 + 7^0.2) = 1/1.575770
// = 0.634609; φ0 = 2.07722·3.17490·0.634609 = 4.1852 (the final value),
// the same through the basics library's wrapper whatever its two inputs.
TEST_F(Ec2BoundTable, CreepCoefficientOfTheStandardConditions) {
  double phi = 0;
  ASSERT_EQ(IntSlot<&EC2_3_1_2_5_5_tabel_3_3>(77)(&table_, &phi), 1);
  EXPECT_NEAR(phi, 4.1852, 1e-4);
  EXPECT_EQ(IntSlot<&EC2_3_1_2_5_5_tabel_3_3>(77)(&table_, nullptr), 0);
  double wrapped = 0;
  ASSERT_EQ(BETON_bep_max_kruipcoefficient(&table_, 60.0, 400.0, &wrapped), 0);
  EXPECT_EQ(wrapped, phi);
}

// Same concrete, drying from ts = 7: εcd,0 = 0.85·(220 + 110·4)·e^(−0.12·3.8)
// ·10^-6·1.55·(1 − 0.5³) = 0.85·660·0.63381·1.35625·10^-6 = 482.24e-6;
// kh(200) = 0.85; final εcd = 409.91e-6, εca(∞) = 2.5·(30 − 10)·10^-6 = 50e-6,
// εcs = 459.91e-6. At t = 365: βds = 358/(358 + 0.04·200^1.5) = 358/471.14 =
// 0.75986, εcd = 311.47e-6; βas = 1 − e^(−0.2·√365) = 0.97809, εca = 48.90e-6;
// εcs = 360.38e-6.
TEST(Ec2TimeEffects, DryingAndAutogenousShrinkage) {
  struct Row {
    double t, drying, autogenous, total;
  };
  for (const Row& r : {Row{HUGE_VAL, 409.91e-6, 50.0e-6, 459.91e-6}, Row{365.0, 311.47e-6, 48.90e-6, 360.38e-6}}) {
    ec2::Shrinkage s;
    ASSERT_TRUE(ec2::ShrinkageStrains(30.0, 50.0, 200.0, 7.0, r.t, &s));
    EXPECT_NEAR(s.drying, r.drying, 0.01e-6) << r.t;
    EXPECT_NEAR(s.autogenous, r.autogenous, 0.01e-6) << r.t;
    EXPECT_NEAR(s.total, r.total, 0.01e-6) << r.t;
  }
  ec2::Shrinkage s;
  EXPECT_FALSE(ec2::ShrinkageStrains(30.0, -5.0, 200.0, 7.0, 365.0, &s));
  EXPECT_FALSE(ec2::ShrinkageStrains(10.0, 50.0, 200.0, 7.0, 365.0, &s));
}

// Pretensioned beam: Ap = 1000, Ep = 195000, fpk = 1860, σpi = 1300,
// Ac = 200000, Ic = 1.0e10, zcp = 200, Ecm = 35000, no self-weight moment;
// Ep/Ecm = 5.57143.
// Elastic shortening: P = 1.3e6; σc = 1.3e6/2e5 + 1.3e6·200²/1e10 = 6.5 + 5.2
//   = 11.7; Δσel = 5.57143·11.7 = 65.186.
// Relaxation, class 2 (ρ1000 = 2.5 %), 500000 h: μ = 1300/1860 = 0.69892;
//   e^(9.1μ) = 578.371; 500^(0.75·0.30108) = 4.06860; Δσpr = 1300·0.66·2.5·
//   578.371·4.06860·10^-5 = 50.475.
// Creep, shrinkage and relaxation with φ = 2.0, εcs = 400e-6, σc,QP = 8.0:
//   numerator 400e-6·195000 + 0.8·50.475 + 5.57143·2.0·8.0 = 78 + 40.380 +
//   89.143 = 207.523; denominator 1 + 5.57143·0.005·(1 + 2e5·4e4/1e10)·(1 +
//   1.6) = 1 + 5.57143·0.005·1.8·2.6 = 1.130371; Δσ = 183.588.
TEST(Ec2TimeEffects, LossesOfAPretensionedBeam) {
  ec2::PrestressInput in{};
  in.Ap = 1000, in.Ep = 195000, in.fpk = 1860, in.sigmaPi = 1300;
  in.Ac = 2e5, in.Ic = 1e10, in.zcp = 200, in.Ecm = 35000, in.Mg = 0;
  in.sigmaCQp = 8.0, in.phi = 2.0, in.epsCs = 400e-6, in.hours = 500000, in.rho1000 = 2.5;
  ec2::PrestressLosses losses;
  ASSERT_TRUE(ec2::PretensionedLosses(in, &losses));
  EXPECT_NEAR(losses.elastic, 65.186, 1e-3);
  EXPECT_NEAR(losses.relaxation, 50.475, 1e-3);
  EXPECT_NEAR(losses.longTerm, 183.588, 1e-3);
  // A self-weight moment of 260 kNm lifts the concrete stress at the tendon
  // by 260e6·200/1e10 = 5.2: Δσel = 5.57143·6.5 = 36.214.
  in.Mg = 260e6;
  ASSERT_TRUE(ec2::PretensionedLosses(in, &losses));
  EXPECT_NEAR(losses.elastic, 36.214, 1e-3);
  ec2::PrestressInput bad = in;
  bad.sigmaPi = 2000.0;  // above fpk
  EXPECT_FALSE(ec2::PretensionedLosses(bad, &losses));
  bad = in;
  bad.Ac = 0.0;
  EXPECT_FALSE(ec2::PretensionedLosses(bad, &losses));
  bad = in;
  bad.phi = std::nan("");
  EXPECT_FALSE(ec2::PretensionedLosses(bad, &losses));
}

}  // namespace
