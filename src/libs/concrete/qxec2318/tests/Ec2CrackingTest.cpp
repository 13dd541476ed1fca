// Crack width of a slab strip, against hand calculations of the cracked
// section and of wk = sr,max·(εsm − εcm), with either branch of the strain
// difference governing.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxec2318/Ec2Cracking.h"
#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37 slab h = 200, bar axis 35 from the tension face (d = 165, c = 30),
// Ø 10 at 150: As = 78.54·1000/150 = 523.60 per metre; Es = 200000,
// Ecm = 32837, αe = 6.09077; long-term kt = 0.4, fct,eff = fctm = 2.8965.
// Cracked section: αe·ρ = 6.09077·523.60/165000 = 0.019328;
//   x = 165·0.019328·(√(1 + 2/0.019328) − 1) = 3.18912·9.22144 = 29.408.
// hc,ef = min(2.5·35, (200 − 29.408)/3, 100) = 56.864; ρp,eff = 523.60/56864
//   = 0.0092079; sr,max = 3.4·30 + 0.8·0.5·0.425·10/0.0092079 = 102 + 184.62
//   = 286.62.
// 20 kNm/m: σs = 20e6/(523.60·(165 − 9.8027)) = 246.12; full term
//   (246.12 − 0.4·2.8965/0.0092079·(1 + 0.056083))/200000 = (246.12 − 132.88)
//   /200000 = 0.00056619 < 0.6·246.12/200000 = 0.00073836: the floor;
//   wk = 286.62·0.00073836 = 0.21163.
// 30 kNm/m: σs = 369.18; full (369.18 − 132.88)/200000 = 0.0011815 > 0.6·
//   369.18/200000 = 0.0011075; wk = 286.62·0.0011815 = 0.33864.
TEST_F(Ec2BoundTable, CrackWidthOfASlabStripByHand) {
  const auto crack = IntSlot<&EC2_4_4_2_3_h2>(105);
  struct Row {
    double M, sigmaS, wk;
  };
  for (const Row& r : {Row{20e6, 246.12, 0.21163}, Row{30e6, 369.18, 0.33864}}) {
    double sigma = 0, wk = 0, sr = 0;
    int32_t status = -1;
    ASSERT_EQ(crack(&table_, 30.0, 200.0, 35.0, 523.599, r.M, 10.0, 150.0, &sigma, &wk, &sr, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(sigma, r.sigmaS, 0.01) << r.M;
    EXPECT_NEAR(sr, 286.62, 0.01);
    EXPECT_NEAR(wk, r.wk, 1e-4) << r.M;
  }
  // Bars further apart than 5·(c + φ/2) = 175: sr,max = 1.3·(h − x) =
  // 1.3·170.592 = 221.77.
  double sigma = 0, wk = 0, sr = 0;
  int32_t status = -1;
  ASSERT_EQ(crack(&table_, 30.0, 200.0, 35.0, 523.599, 20e6, 10.0, 200.0, &sigma, &wk, &sr, &status), 1);
  EXPECT_NEAR(sr, 221.77, 0.01);
  // No steel, a bar wider than its axis distance, NaN: status 1098 and zeros.
  for (const auto& [As, diameter, M] : {std::tuple{0.0, 10.0, 20e6}, {523.6, 80.0, 20e6}, {523.6, 10.0, std::nan("")}}) {
    status = -1;
    EXPECT_EQ(crack(&table_, 30.0, 200.0, 35.0, As, M, diameter, 150.0, &sigma, &wk, &sr, &status), 0);
    EXPECT_EQ(status, ec2::kStatusBadInput);
    EXPECT_EQ(sigma + wk + sr, 0.0);
  }
}

// The crack width alone, of the same strip and the two moments above, by
// its slot and through the basics library's second crack wrapper, which
// passes fck (p1), h (p11), c1 (p15), As (p10), M (p14), φ (p12), s (p13).
TEST_F(Ec2BoundTable, CrackWidthAloneOfTheSameStrip) {
  const auto crack = IntSlot<&EC2_4_4_2_3_h2_b>(106);
  for (const auto& [M, expected] : {std::pair{20e6, 0.21163}, {30e6, 0.33864}}) {
    double wk = 0;
    ASSERT_EQ(crack(&table_, 30.0, 200.0, 35.0, 523.599, M, 10.0, 150.0, &wk), 1);
    EXPECT_NEAR(wk, expected, 1e-4) << M;
    double wrapped = 0;
    int32_t status = -1;
    ASSERT_EQ(BETON_scheur_volledig_b(&table_, 30.0, 500.0, 0, 0, 0, 0, 0, 0, 0.0, 523.599, 200.0, 10.0, 150.0, M, 35.0,
                                      0.0, 0.0, &wrapped, &status),
              0);
    EXPECT_EQ(wrapped, wk) << M;
  }
  for (const auto& [As, diameter, M] : {std::tuple{0.0, 10.0, 20e6}, {523.6, 80.0, 20e6}, {523.6, 10.0, std::nan("")}}) {
    double wk = -1;
    EXPECT_EQ(crack(&table_, 30.0, 200.0, 35.0, As, M, diameter, 150.0, &wk), 0);
    EXPECT_EQ(wk, 0.0);
  }
  double wk = -1;
  EXPECT_EQ(crack(&table_, 30.0, -200.0, 35.0, 523.6, 20e6, 10.0, 150.0, &wk), 0);
  EXPECT_EQ(crack(&table_, 30.0, 200.0, 35.0, 523.6, 20e6, 10.0, 150.0, nullptr), 0);
}

}  // namespace
