// NEN 6720 design of bending reinforcement and the minimum reinforcement of
// 9.9.2.1: the closed formula of a slab strip with and without compression
// steel, xmax, the cracking load and the minimum area, the raise of the
// design to the minimum by section kind, the single-precision formula with
// its limit, and what the formula cannot answer (no positions, no zone).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxn20318/NenReinforcementDesign.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

using nenclause::NenStripFixture;

// Strip 1000 × 200, B 25 (f'b = 15, fbm = 2.254), FeB 500 HK (fs = 500/1.15
// = 434.78, Es = 200 000), Ø12 at 25 cover: the bar axis 31 from the face,
// d = 169.
constexpr double kNenDesignB = 1000, kNenDesignD = 169, kNenDesignFb = 15;
const double kNenDesignFs = 500 / 1.15;

// The closed formula by hand: As = 27·f'b·b/(28·fs)·(d − √(d² − 56·M/(27·f'b·b))).
double NenDesignByHand(double M) {
  return 27 * kNenDesignFb * kNenDesignB / (28 * kNenDesignFs) *
         (kNenDesignD - std::sqrt(kNenDesignD * kNenDesignD - 56 * M / (27 * kNenDesignFb * kNenDesignB)));
}

struct NenDesignFixture : NenStripFixture {
  void Strip(double position2 = 31) {
    MakeStrip(200);
    Finish(169, position2);
  }
  int32_t Design(double M, double* As1, double* As2, int32_t* status, int32_t noMinimum = 0) {
    return NEN6720_Bereken_Wapening(&table, &drsn, 0, M, 0, noMinimum, M, M, steelRecord, 1, 0, 999999, 999999, 0,
                                    As1, As2, status);
  }
};

TEST_F(NenDesignFixture, SlabStripByTheClosedFormula) {
  Strip();
  // M = 30 kNm/m: 56·30e6/405 000 = 4148.1, √(28 561 − 4148.1) = 156.246,
  // 33.268·(169 − 156.246) = 424.3, + 0.1 = 424.4 mm²/m.
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  ASSERT_EQ(Design(30e6, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, 424.4, 0.05);
  EXPECT_NEAR(As1, NenDesignByHand(30e6) + 0.1, 1e-9);
  EXPECT_EQ(As2, 0.0);
  // The other face for the other sign.
  ASSERT_EQ(Design(-30e6, &As1, &As2, &status), 1);
  EXPECT_EQ(As1, 0.0);
  EXPECT_NEAR(As2, 424.4, 0.05);

  // xmax = ξ·d = 500/(434.78 + 500)·169 = 0.53488·169 = 90.4.
  Nen813Record limit{};
  ASSERT_EQ(NEN6720_8_1_3_d(&table, &drsn, 0, 0, 30e6, 30e6, steelRecord, &limit), 1);
  EXPECT_NEAR(+limit.x, 90.4, 0.05);
  EXPECT_EQ(+limit.d, 169.0);
  double xmax = 0, At = 0;
  ASSERT_EQ(NEN6720_Bepaal_Atrek_bij_xmax(&table, &drsn, 0, 0, 30e6, 30e6, 0, steelRecord, &xmax, &At, &status), 1);
  EXPECT_NEAR(xmax, 90.4, 0.05);
  // The zone 0.75·f'b·b·xmax balanced by the yielding steel.
  EXPECT_NEAR(At, 0.75 * 15 * 1000 * xmax / kNenDesignFs, 0.01 * At);
}

TEST_F(NenDesignFixture, MinimumReinforcementFromTheCrackingLoad) {
  Strip();
  // Mr = 1.4·fbm·W = 1.4·2.254·1000·200²/6 = 21.04e6 N·mm/m; designed for
  // it: 56·21.04e6/405 000 = 2909, √25 652 = 160.16, 33.268·8.84 = 294.1,
  // + 0.1; then min(294.2, 1.25·424.4) + 0.5 = 294.6 < 424.4: not governing.
  double Amin = -1;
  Nen9921Record rec{};
  int32_t status = -1;
  ASSERT_EQ(NEN6720_9_9_2_1_d(&table, &drsn, 0, 30e6, 0, 30e6, 30e6, steelRecord, 424.4, 1, 0, 999999, 999999, 0,
                              &Amin, &rec, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(+rec.Mr, 21.04e6, 0.005e6);
  EXPECT_EQ(+rec.Nr, 0.0);
  EXPECT_EQ(+rec.k, 1e99);
  EXPECT_NEAR(+rec.W, 1000 * 200.0 * 200 / 6, 1e-3);
  EXPECT_NEAR(Amin, 294.6, 0.1);
  double As1 = 0, As2 = 0;
  ASSERT_EQ(Design(30e6, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 0);

  // M = 10 kNm/m: As = 33.268·(169 − √(28 561 − 1382.7)) + 0.1 = 137.9; the
  // minimum min(294.2, 1.25·137.9 = 172.4) + 0.5 = 172.9 governs (1007).
  const double Areq = NenDesignByHand(10e6) + 0.1;
  ASSERT_EQ(Design(10e6, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 1007);
  EXPECT_NEAR(As1, 1.25 * Areq + 0.5, 1e-9);
  EXPECT_NEAR(As1, 172.9, 0.1);
  EXPECT_EQ(As2, 0.0);
  // Switched off, the design alone.
  ASSERT_EQ(Design(10e6, &As1, &As2, &status, 1), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, Areq, 1e-9);

  // A required area below 0.1 has no minimum.
  ASSERT_EQ(NEN6720_9_9_2_1_d(&table, &drsn, 0, 1.0, 0, 1, 1, steelRecord, 0.09, 1, 0, 999999, 999999, 0, &Amin,
                              &rec, &status),
            1);
  EXPECT_EQ(Amin, 0.0);
}

TEST_F(NenDesignFixture, CompressionSteelBeyondTheLimitDepth) {
  Strip();
  // x = 90.395: A0 = 0.75·15·1000·x/fs = 2339.0, M0 = (169 − 7/18·x)·A0·fs
  // = 136.1e6. M = 150e6: ΔM = 13.9e6 over d − a' = 169 − 31 = 138;
  // ε's = 0.0035·(x − 31)/x = 0.0023 → σ's = fs, σs = fs.
  const double x = 500 / (kNenDesignFs + 500) * 169;
  const double A0 = 0.75 * 15 * 1000 * x / kNenDesignFs;
  const double M0 = (169 - 7.0 / 18.0 * x) * A0 * kNenDesignFs;
  ASSERT_NEAR(M0, 136.1e6, 0.05e6);
  double As1 = 0, As2 = 0;
  int32_t status = -1;
  ASSERT_EQ(Design(150e6, &As1, &As2, &status, 1), 1);
  EXPECT_EQ(status, 0);
  const double extra = (150e6 - M0) / 138 / kNenDesignFs;
  EXPECT_NEAR(As1, A0 + extra, 1e-6);
  EXPECT_NEAR(As2, extra, 1e-6);
}

TEST_F(NenDesignFixture, CompressionSteelAboveTheZoneHasNoAnswer) {
  // a' = 100 > x = 90.4: ε's = 0, no stress, A's = 1e10.
  Strip(100);
  double As1 = 0, As2 = 0;
  int32_t status = -1;
  ASSERT_EQ(Design(150e6, &As1, &As2, &status, 1), 1);
  EXPECT_EQ(As2, 1e10);
}

TEST_F(NenDesignFixture, TheFormulaNeedsItsPositionsAndAZone) {
  MakeStrip(200);
  const double positions[][2] = {{169, concrete::kDrsnNoPosition}, {169, 250}, {-5, 31},
                                 {169, std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& p : positions) {
    SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
    Finish(p[0], p[1]);
    double As1 = -1, As2 = -1;
    int32_t status = -1;
    ASSERT_EQ(Design(30e6, &As1, &As2, &status), 1);
    EXPECT_EQ(status, concrete::kAbenPositionMissing);
    EXPECT_EQ(As1, 0.0);
    EXPECT_EQ(As2, 0.0);
  }
  // Tension steel at the compressed edge: d = 0, no zone (xmax = 0), so the
  // search answers instead of a division by the depth.
  Finish(0, 31);
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  ASSERT_EQ(Design(30e6, &As1, &As2, &status, 1), 1);
  EXPECT_TRUE(std::isfinite(As1));
  EXPECT_TRUE(std::isfinite(As2));
  EXPECT_NE(As1, 1e10);
}

TEST_F(NenDesignFixture, SectionKindDecidesWhichFacesTheMinimumRaises) {
  Strip();
  double As1 = 0, As2 = 0;
  int32_t status = -1;
  drsn.kind = 2;  // a column: both faces
  ASSERT_EQ(Design(10e6, &As1, &As2, &status), 1);
  EXPECT_EQ(status, 1007);
  EXPECT_EQ(As1, As2);
  EXPECT_GT(As1, 0.0);
  drsn.kind = 4;
  EXPECT_EQ(Design(10e6, &As1, &As2, &status), 0);
  drsn.kind = 0;
  EXPECT_EQ(Design(std::nan(""), &As1, &As2, &status), 0);
}

TEST(NenDesignSinglePrecision, WapbenAndWappctWithTheirLimit) {
  float fb = 15, fs = 500 / 1.15f, b = 1000, d = 169, M = 30e6f;
  // 424.4 without the 0.1 allowance, and 100·424.3/(1000·169) = 0.2511 %.
  EXPECT_NEAR(WAPBEN(&fb, &fs, &b, &d, &M), 424.3, 0.05);
  EXPECT_NEAR(WAPPCT(&fb, &fs, &b, &d, &M), 0.2511, 0.0001);
  // At 27·f'b·b·d²/56 = 206.56e6 the root vanishes: 27·f'b·b·d/(28·fs) = 5622.3.
  float limit = 27.0f * 15 * 1000 * 169 * 169 / 56;
  EXPECT_NEAR(WAPBEN(&fb, &fs, &b, &d, &limit), 5622.3, 0.5);
  float beyond = limit * 1.001f;
  EXPECT_EQ(WAPBEN(&fb, &fs, &b, &d, &beyond), -1.0f);
  EXPECT_EQ(WAPPCT(&fb, &fs, &b, &d, &beyond), -1.0f);
  float zero = 0, nan = std::nanf("");
  EXPECT_EQ(WAPBEN(&fb, &zero, &b, &d, &M), -1.0f);
  EXPECT_EQ(WAPBEN(&fb, &fs, &b, &nan, &M), -1.0f);
  EXPECT_EQ(WAPBEN(nullptr, &fs, &b, &d, &M), -1.0f);
}

// The minimum-reinforcement check of given bars: the cracking moment
// Mr = 21.04e6 (or 1.25·M when smaller) must be carried, else 80 % of the
// bars must still carry M.
TEST_F(NenDesignFixture, MinimumReinforcementCheckOfGivenBars) {
  MakeStrip(200);
  // 2 Ø12 at d = 169: T = 226.2·434.78 = 98 353 N, x = T/11 250 = 8.74,
  // Mu = T·(169 − 7/18·8.74) = 16.29e6 < Mr. With 80 %: T = 78 682,
  // x = 6.99, Mu = 78 682·(169 − 2.72) = 13.08e6.
  AddBars(169, 12, 2);
  Finish(169, 31);
  const double t80 = 0.8 * 2 * M_PI * 36 * kNenDesignFs;
  const double mu80 = t80 * (169 - 7.0 / 18 * (t80 / 11250));
  struct {
    double M, governing;
    int32_t status;
  } const cases[] = {
      {12e6, 15e6, 0},         // 1.25·M = 15e6 < 16.29e6 is carried
      {17e6, 21.04e6, 1011},   // Mr governs; 80 % carry 13.08e6 < 17e6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.M);
    double Mu = 0;
    Nen9921Record rec{};
    int32_t status = -1;
    ASSERT_EQ(NEN6720_Controleer_Minimum_Wapening(&table, &drsn, 0, c.M, 1, 0, 999999, 999999, 0, &Mu, &rec, &status),
              1);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(+rec.governingMr, c.governing, 0.005e6);
    if (c.status == 1011) {
      EXPECT_NEAR(Mu, mu80, 0.01 * mu80);
    }
    // The bars are given back as they were.
    EXPECT_EQ(bars[0].count2, 2.0);
  }
  double Mu = 0;
  Nen9921Record rec{};
  int32_t status = -1;
  EXPECT_EQ(NEN6720_9_9_2_1(&table, &drsn, std::nan(""), 1e6, 1, 0, 999999, 999999, 0, &Mu, &rec, &status), 0);
}

}  // namespace
