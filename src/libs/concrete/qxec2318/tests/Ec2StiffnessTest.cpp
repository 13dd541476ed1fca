// The cracking and yield moments of a rectangle for deflections, short-term
// and with creep, against hand calculations of the transformed uncracked
// and cracked sections.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37 300 × 500, 3 Ø 20 (942.478) at c1 = 50, no compression steel.
// Short-term, E = Ecm = 32836.6: (Es/E − 1)·As = 5.09077·942.478 = 4797.94;
// A = 154797.94; depth of the centroid = (37.5e6 + 4797.94·450)/154797.94 =
// 256.199; I = 3.125e9 + 150000·6.199² + 4797.94·193.801² = 3.31097e9;
// Mcr = 2.8965·3.31097e9/243.801 = 39.336 kNm; κ = Mcr/(E·I) = 3.6181e-7.
// Long-term, φ = 2, E = 10945.5: (Es/E − 1) = 17.2723, 16278.77 added;
// depth 269.580, I = 3.71240e9, Mcr = 46.666 kNm, κ = 1.14845e-6.
TEST_F(Ec2BoundTable, CrackingMomentOfTheRectangle) {
  struct Row {
    int32_t shortTerm;
    double depth, Mcr, kappa;
  };
  for (const Row& r : {Row{1, 256.199, 39.336e6, 3.6181e-7}, Row{0, 269.580, 46.666e6, 1.14845e-6}}) {
    double mr = 0, kappa = 0, x = 0;
    int32_t status = -1;
    ASSERT_EQ(IntSlot<&EC2_a_4_3_h_3_mr>(131)(&table_, 30, r.shortTerm, 2.0, 500, 300, 50, 50, 942.478, 0, &mr, &kappa,
                                              &x, &status),
              1);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, r.depth, 1e-3) << r.shortTerm;
    EXPECT_NEAR(mr, r.Mcr, 1e3) << r.shortTerm;
    EXPECT_NEAR(kappa, r.kappa, 1e-11) << r.shortTerm;
  }
  double mr = 1, kappa = 1, x = 1;
  int32_t status = -1;
  EXPECT_EQ(
      IntSlot<&EC2_a_4_3_h_3_mr>(131)(&table_, 30, 1, -1.0, 500, 300, 50, 50, 942.478, 0, &mr, &kappa, &x, &status), 0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  EXPECT_EQ(mr + kappa + x, 0.0);
  EXPECT_EQ(
      IntSlot<&EC2_a_4_3_h_3_mr>(131)(&table_, 30, 1, 0.0, 500, 300, 600, 50, 942.478, 0, &mr, &kappa, &x, &status), 0);
}

// Cracked, short-term (n = 6.09077), 3 Ø 20 at d = 450, B500: b·x²/2 =
// n·As·(d − x) gives x = 113.483 (as for the crack width); Icr = 300·113.483³/3
// + 5740.47·336.517² = 7.96214e8; κ = 0.0025/336.517 = 7.42904e-6;
// Me = 32836.6·7.42904e-6·7.96214e8 = 194.232 kNm = As·fyk·(d − x/3);
// z = 412.172; edge stress 32836.6·7.42904e-6·113.483 = 27.683.
TEST_F(Ec2BoundTable, YieldMomentOfTheRectangle) {
  double me = 0, kappa = 0, x = 0, z = 0, sc = 0;
  int32_t status = -1;
  ASSERT_EQ(IntSlot<&EC2_a_4_3_h_3_me>(133)(&table_, 30, 500, 1, 0, 500, 300, 50, 50, 942.478, 0, &me, &kappa, &x, &z,
                                            &sc, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(x, 113.483, 1e-3);
  EXPECT_NEAR(kappa, 7.42904e-6, 1e-11);
  EXPECT_NEAR(me, 194.232e6, 1e3);
  EXPECT_NEAR(z, 412.172, 1e-3);
  EXPECT_NEAR(sc, 27.683, 1e-3);
  EXPECT_EQ(IntSlot<&EC2_a_4_3_h_3_me>(133)(&table_, 30, 500, 1, 0, 500, 300, 50, 50, 0, 0, &me, &kappa, &x, &z, &sc,
                                            &status),
            0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  EXPECT_EQ(me + kappa + x + z + sc, 0.0);
}

}  // namespace

namespace {

// 3 Ø 20 in 300 × 500, C30/37, B500, φ = 2:
// long-term at 100 kNm, E = 10945.5: II = 3.71240e9, Mcr = 46.666 kNm;
//   cracked (n = 18.2723) x = 177.029, III = 300·177.029³/3 + 17221.3·272.971²
//   = 1.83801e9; ζ = 1 − 0.5·(46.666/100)² = 0.891113;
//   EI = 1/(ζ/(E·III) + (1 − ζ)/(E·II)) = 2.12883e13.
// short-term at 100 kNm, E = 32836.6: II = 3.31097e9, Mcr = 39.336 kNm;
//   III = 7.96214e8; ζ = 1 − (39.336/100)² = 0.845269; EI = 2.96267e13.
// short-term at 30 kNm, below Mcr: E·II = 32836.6·3.31097e9 = 1.08721e14.
TEST_F(Ec2BoundTable, FlexuralStiffnessOfTheRectangle) {
  struct Row {
    double M1, M3, EI, EI3;
  };
  for (const Row& r : {Row{100e6, 100e6, 2.12883e13, 2.96267e13}, Row{100e6, 30e6, 2.12883e13, 1.08721e14}}) {
    double EI = 0, EI3 = 0;
    int32_t status = -1;
    ASSERT_EQ(IntSlot<&EC2_a_4_3_h_3>(130)(&table_, 30, 500, 2.0, 500, 300, 0, 50, 50, 942.478, 0, r.M1, 0, r.M3, &EI,
                                           &EI3, &status),
              1);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(EI / r.EI, 1.0, 1e-5) << r.M1;
    EXPECT_NEAR(EI3 / r.EI3, 1.0, 1e-5) << r.M3;
  }
  double EI = 1, EI3 = 1;
  int32_t status = -1;
  EXPECT_EQ(IntSlot<&EC2_a_4_3_h_3>(130)(&table_, 30, 500, 2.0, 500, 300, 0, 50, 50, 942.478, 0, std::nan(""), 0, 1e6,
                                         &EI, &EI3, &status),
            0);
  EXPECT_EQ(status, ec2::kStatusBadInput);
  EXPECT_EQ(EI + EI3, 0.0);
}

}  // namespace
