// NEN 6720 shear without shear reinforcement: transmission lengths of
// 9.7.3, the normal-stress term of 8.2.3.2, the principal tensile stress of
// 8.2.3.3, τ1 of 8.2.3.1 with and without the unit kλ, and the check of a
// slab strip cracked and uncracked in bending and in its end zone, by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxn20318/NenShear.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

using nenclause::NenStripFixture;

TEST(NenShearClauses, TransmissionLengths) {
  // Ø12.5, f'b = 27, f'b0 = 30, fpd = 1400, fpu,d = 1600, σp0 = 1100:
  // lbpd = α·1400·12.5/√27·β = 2357.51·α/0.7·β; f = min(20.25, 18) = 18;
  // lt = 0.5·1100/1400·√(27/18)·lbpd; ltot = (1100/1600 + 1)·lbpd + lt.
  struct {
    int32_t kind, top;
    double alpha, beta;
  } const cases[] = {{2, 0, 0.7, 1.0}, {4, 1, 0.7, 1.25}, {5, 0, 0.5, 1.0}, {6, 1, 0.5, 1.25}};
  for (const auto& c : cases) {
    double lt = 0, lbpd = 0, ltot = 0;
    ASSERT_EQ(NEN6720_9_7_3(nullptr, 12.5, c.kind, c.top, 27, 30, 1400, 1600, 1100, &lt, &lbpd, &ltot), 1);
    const double l = c.alpha * 1400 * 12.5 / std::sqrt(27.0) * c.beta;
    const double t = 0.5 * 1100 / 1400 * std::sqrt(27.0 / 18) * l;
    EXPECT_NEAR(lbpd, l, 1e-9) << c.kind;
    EXPECT_NEAR(lt, t, 1e-9);
    EXPECT_NEAR(ltot, 1.6875 * l + t, 1e-9);
  }
  double lt = 0, lbpd = 0, ltot = 0;
  ASSERT_EQ(NEN6720_9_7_3(nullptr, 12.5, 2, 0, 27, 30, 1400, 1600, 1100, &lt, &lbpd, &ltot), 1);
  EXPECT_NEAR(lbpd, 2357.51, 0.01);
  EXPECT_NEAR(lt, 1134.3, 0.1);
  EXPECT_EQ(NEN6720_9_7_3(nullptr, 12.5, 3, 0, 27, 30, 1400, 1600, 1100, &lt, &lbpd, &ltot), 0);
  EXPECT_EQ(lt, 0.0);
  EXPECT_EQ(lbpd, 0.0);
  EXPECT_EQ(ltot, 0.0);
  EXPECT_EQ(NEN6720_9_7_3(nullptr, 12.5, 2, 2, 27, 30, 1400, 1600, 1100, &lt, &lbpd, &ltot), 0);
}

TEST(NenShearClauses, NormalStressTermAndPrincipalStress) {
  double tau = 1.0, delta = 0;
  NEN6720_8_2_3_2(nullptr, -5, &tau, &delta);  // compression raises by 0.15·5
  EXPECT_DOUBLE_EQ(delta, 0.75);
  EXPECT_DOUBLE_EQ(tau, 1.75);
  NEN6720_8_2_3_2(nullptr, 1, &tau, &delta);  // tension lowers by 0.5·1
  EXPECT_DOUBLE_EQ(delta, -0.5);
  EXPECT_DOUBLE_EQ(tau, 1.25);
  // I/(d·S)·√(fb² + |σN|·fb) = 6.6667e8/(169·5e6)·√(1.44 + 2.4) = 1.5460.
  NEN6720_8_2_3_3(nullptr, 1.2, -2, 1000 * 200.0 * 200 * 200 / 12, 5e6, 169, &tau);
  EXPECT_NEAR(tau, 1.5460, 0.0001);
}

struct NenShearFixture : NenStripFixture {
  // 5 Ø12 at y = 169 (ΣA = 565.5, d = 169) in a 1000 × 200 B 25 strip.
  void Strip() {
    MakeStrip(200);
    AddBars(169, 12, 5);
    Finish(169, 31);
  }
  double fb() const { return +concrete::NenConcreteData(concreteRecord)->fb; }
};

TEST_F(NenShearFixture, ShearStrengthTau1) {
  Strip();
  // ω = max(100·565.5/(1000·169) = 0.335, 0.7 − 0.5·r); kh = 1.6 − 0.2 = 1.4.
  const double area = 5 * M_PI * 36;
  const double omega0 = 100 * area / (1000 * 169);
  struct {
    int32_t unit;
    double M, V, g, kLambda, omega;
  } const cases[] = {
      {1, 30e6, 100e3, 0, 1, 0.7},  // unit kλ: r = 0, ω = 0.7
      // r = 30e6/(100e3·169) = 1.775: g = r² + 1 = 4.151, kλ = 12/g = 2.891
      {0, 30e6, 100e3, 1.775 * 1.775 + 1, 12 / (1.775 * 1.775 + 1), omega0},
      {0, 0.6 * 100e3 * 169, 100e3, 1.36, 12 / 1.36, 0.4},  // r = 0.6: g = 0.36 + 1
      {0, 0.5 * 100e3 * 169, 100e3, 1.36, 12 / 1.36, 0.45},  // r = 0.5: max(1.0, 1.36)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.M);
    Nen8231Record rec{};
    ASSERT_EQ(NEN6720_8_2_3_1(&table, &drsn, 0, -5, c.M, c.V, c.unit, 1000, 0, &rec), 1);
    EXPECT_NEAR(+rec.g, c.g, 0.001);
    EXPECT_NEAR(+rec.kLambda, c.kLambda, 0.001);
    EXPECT_DOUBLE_EQ(+rec.kh, 1.4);
    EXPECT_NEAR(+rec.tensionArea, area, 1e-6);
    EXPECT_NEAR(+rec.omega, c.omega, 1e-9);
    const double tau = std::max(0.4 * fb() * rec.kLambda * 1.4 * std::cbrt(c.omega), 0.4 * fb());
    EXPECT_NEAR(+rec.tau1, tau + 0.75, 1e-9);  // σN = −5: + 0.75
  }
}

TEST_F(NenShearFixture, CheckCrackedUncrackedAndInTheEndZone) {
  Strip();
  // M = 30e6: σ = 30e6/(1000·200²/6) = 4.5 ≥ 0.25·fb: cracked, τu = τ1 with
  // the unit kλ = 0.4·fb·1.4·0.7^(1/3); Vu = 1000·169·τu.
  const double tauCracked = 0.4 * fb() * 1.4 * std::cbrt(0.7);
  const double vuCracked = 1000 * 169 * tauCracked;
  NenShearResult rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, 0.99 * vuCracked, 1000, 1000, 0, 20, &rec, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+rec.clause, concrete::kNenClauseShearCracked);
  EXPECT_NEAR(+rec.sigma, 4.5, 0.01);
  EXPECT_NEAR(+rec.tauU, tauCracked, 1e-9);
  EXPECT_NEAR(+rec.Vu, vuCracked, 1e-6);
  ASSERT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, 1.01 * vuCracked, 1000, 1000, 0, 20, &rec, &status),
            1);
  EXPECT_EQ(status, 1);
  // M = 0.1e6: σ = 0.015 < 0.25·fb: uncracked, τ = I/(d·S)·fb with
  // I = 6.667e8, S = 1000·100·50 = 5e6.
  ASSERT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 0.1e6, 50e3, 1000, 1000, 0, 20, &rec, &status), 1);
  EXPECT_EQ(+rec.clause, concrete::kNenClauseShearUncracked);
  EXPECT_NEAR(+rec.S, 5e6, 1);
  EXPECT_NEAR(+rec.tauU, 1000 * 200.0 * 200 * 200 / 12 / (169 * 5e6) * fb(), 1e-6);
  // The end zone: x < h/2 + a − 0.5 = 99.5 is not checked; 99.5 is.
  ASSERT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, 1e9, 99.4, 1000, 0, 20, &rec, &status), 1);
  EXPECT_EQ(status, 2);
  ASSERT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, 1e9, 99.5, 1000, 0, 20, &rec, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, std::nan(""), 99.5, 1000, 0, 20, &rec, &status), 0);
  EXPECT_EQ(NEN6720_Controleer_Dwarskracht(&table, &drsn, 0, 30e6, 1e3, 99.5, 0, 0, 20, &rec, &status), 0);
}

}  // namespace
