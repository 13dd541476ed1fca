// The Romanian shear and torsion design of one point against hand
// calculations of its clauses: the relative stress and its limits, the
// stirrup spacing found by stepping down (which always ends, at the last
// step above zero at the latest), the torsion steel, the critical-zone rules,
// and the code's smoothing of the maximum spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "design/rcbeam/beam/RomanianBeamRules.h"

namespace {

// 300 × 500 mm, bars 50 mm from both faces (d = 0.45 m, b·d = 0.135 m²),
// Rt = 1 N/mm², Ra = 300 N/mm², Rat = 200 N/mm², two legs of φ8:
//   Asw1 = π·0.008²/4 = 5.026548e-5 m², nw·Asw1·Rat = 20.10619 kN
//   Wt = 0.3²·0.5·(3 − 0.3/0.5)/6 = 0.018 m³
//   a = (0.05 + 0.05 − 0.01)/2 = 0.045: Ak = 0.21·0.41 = 0.0861 m², uk = 2·(0.21 + 0.41) = 1.24 m
TStasShearValues StasSection(double h = 0.5, int32_t nw = 2, double phiW = 0.008, double Rat = 200000) {
  TStasShearValues v;
  v.b = 0.3, v.h = h, v.ua = 0.05, v.uf = 0.05, v.nw = nw;
  v.Asw1 = std::numbers::pi * phiW * phiW / 4;
  v.Rt = 1000, v.Ra = 300000, v.Rat = Rat;
  return v;
}

struct TStasCase {
  const char* name;
  TStasShearValues values;
  double V, T, Agov;
  bool critical;
  double tauR, s, sg, smax, c, Qb, Qsw, sT, Asl;
  int32_t code;
};

// With Agov = 0.001 m²: p = 100·0.001/0.135 = 0.7407407, Qb0 = √p·b·d²·Rt = 0.8606630·0.3·0.2025·1000
// = 52.28528 kN·m. While c = √(Qb0/qsw) lies within [0.5·d, 2.5·d] = [0.225, 1.125],
// Qb + Qsw = 2·√(Qb0·qsw).
const TStasCase kStasCases[] = {
    // τr = (30/0.135 + 1/0.018)/1000 = 0.2777778 ≤ 0.5: s = smax = min(0.3, 0.75·0.5) = 0.3, c = 0,
    // Qb = b·d·Rt = 135, Qsw = 0, and no torsion steel although T ≠ 0.
    {"low stress", StasSection(), 30, 1, 0.001, false, 0.2777778, 0.3, 0.3, 0.3, 0, 135, 0, 999, 0, 0},
    // τr = 200/0.135/1000 = 1.481481. Qb + Qsw > 200 needs qsw > 200²/(4·52.28528) = 191.2584, i.e.
    // s < 20.10619/191.2584 = 0.105126: the first step below is 0.3 − 39·0.005 = 0.105;
    // qsw = 191.4875, c = √(52.28528/191.4875) = 0.5225399, Qb = Qsw = 100.0599.
    {"spacing found by stepping", StasSection(), 200, 0, 0.001, false, 1.481481, 0.105, 0.105, 0.3, 0.5225399,
     100.0599, 100.0599, 999, 0, 0},
    // No longitudinal steel: Qb0 = 0, c = 0.5·d = 0.225 at every step; qsw·0.225 > 200 needs
    // s < 20.10619·0.225/200 = 0.0226195: s = 0.02, Qsw = 20.10619/0.02·0.225 = 226.1947.
    {"no longitudinal steel", StasSection(), 200, 0, 0, false, 1.481481, 0.02, 0.02, 0.3, 0.225, 0, 226.1947, 999, 0,
     0},
    // One leg of φ6 at Rat = 10 N/mm²: even s = 0.005 gives only 2.827433e-5·10000/0.005·0.225
    // = 12.72345 < 200: the search stops at the last step, s = 0.005.
    {"weak stirrups: the last step", StasSection(0.5, 1, 0.006, 10000), 200, 0, 0, false, 1.481481, 0.005, 0.005, 0.3,
     0.225, 0, 12.72345, 999, 0, 0},
    // h = 0.3004: smax = 0.75·0.3004 = 0.2253, not a whole number of steps; the last step above
    // zero is 0.2253 − 45·0.005 = 0.0003 (d = 0.2504, c = 0.1252, Qsw = 942.4778·0.1252 = 117.9982);
    // τr = 200/(0.3·0.2504)/1000 = 2.662407.
    {"weak stirrups, smax between steps", StasSection(0.3004, 1, 0.006, 10000), 200, 0, 0, false, 2.662407, 0.0003,
     0.0003, 0.2253, 0.1252, 0, 117.9982, 999, 0, 0},
    // τr = 600/0.135/1000 = 4.444444 > 4: failure.
    {"stress beyond the limit", StasSection(), 600, 0, 0.001, false, 4.444444, 0.3, 0.3, 0.3, 0, 135, 0, 999, 0,
     kGerShearFailure2645},
    // τr = (100/0.135 + 10/0.018)/1000 = 1.296296. smax alone: qsw = 20.10619/0.3 = 67.02064,
    // c = √(52.28528/67.02064) = 0.8832536, Qb = Qsw = 59.19622, together 118.39 > 100: s = 0.3.
    // sT = 2·5.026548e-5·0.0861·200000/10 = 0.1731143; Asl = 10·1.24/(2·0.0861·300000) = 2.400310e-4;
    // sg = 1/(1/0.3 + 1/0.1731143) = 0.1097711.
    {"torsion; smax already enough", StasSection(), 100, 10, 0.001, false, 1.296296, 0.3, 0.1097711, 0.3, 0.8832536,
     59.19622, 59.19622, 0.1731143, 2.400310e-4, 0},
    // Critical zone: smax = min(0.2, 0.5/4, 2·5.026548e-5/(0.002·0.3)) = min(0.2, 0.125, 0.1675516)
    // = 0.125; Qb0 = 52.28528·min((3 − 1.481481)/2, 1) = 52.28528·0.7592593 = 39.69808;
    // 2·√(39.69808·qsw) > 200 needs qsw > 251.9014, s < 0.0798177: s = 0.125 − 10·0.005 = 0.075,
    // qsw = 268.0826, c = √(39.69808/268.0826) = 0.3848136, Qb = Qsw = 103.1618.
    {"critical zone", StasSection(), 200, 0, 0.001, true, 1.481481, 0.075, 0.075, 0.125, 0.3848136, 103.1618,
     103.1618, 999, 0, 0},
    // Critical zone limit 2: τr = 337.5/0.135/1000 = 2.5 fails there (it would pass elsewhere).
    {"critical zone stress limit", StasSection(), 337.5, 0, 0.001, true, 2.5, 0.125, 0.125, 0.125, 0, 135, 0, 999, 0,
     kGerShearFailure2645},
};

class StasShearTable : public testing::TestWithParam<TStasCase> {};

TEST_P(StasShearTable, MatchesTheHandCalculation) {
  const TStasCase& c = GetParam();
  TGerPointWork w;
  w.V = c.V, w.Vr = 0.5 * c.V, w.Mv = 50, w.T = c.T, w.Agov = c.Agov;  // the reduced shear is not read
  DesignStasShear(c.values, w, c.critical);
  auto near = [](double expected) { return 1e-6 * std::max(1.0, std::fabs(expected)); };
  EXPECT_NEAR(w.Torsion.Q, c.tauR, 1e-6);
  EXPECT_NEAR(w.Shear.S, c.s, 1e-9);
  EXPECT_GT(w.Shear.S, 0);
  EXPECT_NEAR(w.Shear.Sg, c.sg, 1e-7);
  EXPECT_NEAR(w.Shear.Smax, c.smax, 1e-12);
  EXPECT_NEAR(w.Shear.R1, c.c, 1e-7);
  EXPECT_NEAR(w.Shear.R2, c.Qb, 1e-4);
  EXPECT_NEAR(w.Shear.R3, c.Qsw, 1e-4);
  EXPECT_EQ(w.Shear.Q, 0);  // not used by this code
  EXPECT_EQ(w.Shear.Code, c.code);
  EXPECT_NEAR(w.Torsion.ST, c.sT, near(c.sT));
  EXPECT_NEAR(w.Torsion.Asl, c.Asl, 1e-10);
  EXPECT_EQ(w.Torsion.T, c.T);
}

INSTANTIATE_TEST_SUITE_P(RomanianBeamRules, StasShearTable, testing::ValuesIn(kStasCases),
                         [](const testing::TestParamInfo<TStasCase>& info) { return "case" + std::to_string(info.index); });

// The search ends even where no spacing of the steps could carry the shear
// and the section is so low that smax is below one step: s = smax.
TEST(RomanianBeamRules, SearchBelowOneStepEnds) {
  TGerPointWork w;
  w.V = 1, w.Mv = 50, w.Agov = 0;  // τr = 1/(0.3·0.003)/1000 = 1.11
  TStasShearValues v = StasSection(0.5, 1, 0.006, 1);
  v.h = 0.004, v.ua = v.uf = 0.001;  // smax = 0.75·0.004 = 0.003
  DesignStasShear(v, w);
  EXPECT_DOUBLE_EQ(w.Shear.S, 0.003);
}

// The first step that carries the shear, found by halving the steps, is the
// one the clause's walk down from smax meets first: a sweep of shears,
// longitudinal steels and section heights against the walk itself.
TEST(RomanianBeamRules, SpacingSearchMeetsTheWalk) {
  for (double h : {0.3004, 0.5, 0.9})
    for (double Agov : {0.0, 0.0004, 0.002, 0.01})
      for (double V = 5; V <= 4.0 * 1000 * 0.3 * (h - 0.05); V *= 1.37) {
        const TStasShearValues v = StasSection(h, 1, 0.006, 100000);
        TGerPointWork w;
        w.V = V, w.Mv = 10, w.Agov = Agov;
        DesignStasShear(v, w);
        // The walk: s = smax, smax − 0.005, ... while s > 0; the first with Qb + Qsw > |V|.
        const double d = h - 0.05, smax = std::min(0.3, 0.75 * h);
        const double Qb0 = std::sqrt(100 * Agov / (0.3 * d)) * 0.3 * d * d * 1000;
        double s = smax, c = 0;
        for (int32_t k = 0; smax - k * 0.005 > 1e-9; ++k) {
          s = smax - k * 0.005;
          const double q = v.nw * v.Asw1 * v.Rat / s;
          c = std::max(0.5 * d, std::min(2.5 * d, std::sqrt(Qb0 / q)));
          if (Qb0 / c + q * c > V) break;
        }
        if (V / (0.3 * d) / 1000 <= 0.5) s = smax, c = 0;
        EXPECT_DOUBLE_EQ(w.Shear.S, s) << h << " " << Agov << " " << V;
        EXPECT_DOUBLE_EQ(w.Shear.R1, c) << h << " " << Agov << " " << V;
      }
}

// Torsion on a narrow section whose bar distances leave no core inside the
// stirrups: b = 0.12, ua = uf = 0.07, a = (0.07 + 0.07 − 0.01)/2 = 0.065, b − 2a = −0.01.
// The point fails instead of taking a negative torsion spacing; without
// torsion the same section is designed.
TEST(RomanianBeamRules, TorsionWithoutCoreFails) {
  TStasShearValues v = StasSection();
  v.b = 0.12, v.ua = v.uf = 0.07;
  TGerPointWork w;
  w.V = 60, w.Mv = 50, w.Agov = 0.0005, w.T = 2;  // τr = (60/(0.12·0.43) + 2/Wt)/1000 > 0.5
  DesignStasShear(v, w);
  EXPECT_EQ(w.Shear.Code, kGerNoTorsionCore);
  w.T = 0;
  DesignStasShear(v, w);
  EXPECT_EQ(w.Shear.Code, 0);
  EXPECT_GT(w.Shear.Sg, 0);
}

// The beam types of the seismic classes whose critical zones the run leaves
// out: they are named in the run's warnings.
TEST(RomanianBeamRules, BeamTypesAskingForCriticalZones) {
  const struct {
    int32_t type;
    bool asks;
  } cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, true}, {6, true}, {7, true}};
  for (const auto& c : cases) EXPECT_EQ(StasBeamTypeAsksCriticalZones(c.type), c.asks) << c.type;
}

// The smoothing reaches c/2 around a point (the crack's projection), not
// sg/2, and rewrites only the maximum spacing.
class StasSmoothProbe : public TSTAS_GerSzam {
 public:
  void Attach(const std::vector<double>& x, TGerSzamOutput& out) {
    np_ = int32_t(x.size());
    x_ = x.data();
    out_ = &out;
  }
};

TEST(RomanianBeamRules, SmoothingReachesHalfTheCrackProjection) {
  // Five points 0.1 m apart; point 3 has sg = 0.1 and c = 0.5: it reaches 0.25 m to each side, so
  // to the left points 2 and 1 (x ≥ 0.2 − 0.25) and to the right 3, 4 and 5 (x(4) = 0.3 ≤ 0.45).
  // Every point's smax becomes min(P1, P2) = 0.1; sg stays as it was. With sg/2 = 0.05 as reach
  // points 1 and 5 would have kept 0.3.
  const std::vector<double> x = {0, 0.1, 0.2, 0.3, 0.4};
  std::vector<TGerShearRec> shear(5);
  for (auto& s : shear) s.Sg = 0.3, s.Smax = 0.3;
  shear[2].Sg = 0.1, shear[2].R1 = 0.5;
  TGerSzamOutput out;
  out.Shear = shear.data();
  StasSmoothProbe probe;
  probe.Attach(x, out);
  probe.SmoothSpacings();
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_DOUBLE_EQ(shear[k].Smax, 0.1) << k;
    EXPECT_DOUBLE_EQ(shear[k].Sg, k == 2 ? 0.1 : 0.3) << k;
  }
}

TEST(RomanianBeamRules, SmoothingWithoutCracksTakesTheNeighbours) {
  // c = 0 everywhere: each point reaches its neighbours only. Point 3's sg = 0.1 lowers the
  // smax of points 2, 3 and 4; points 1 and 5 keep min(sg, smax) of their own neighbourhood, 0.3.
  const std::vector<double> x = {0, 0.1, 0.2, 0.3, 0.4};
  std::vector<TGerShearRec> shear(5);
  for (auto& s : shear) s.Sg = 0.3, s.Smax = 0.3;
  shear[2].Sg = 0.1;
  TGerSzamOutput out;
  out.Shear = shear.data();
  StasSmoothProbe probe;
  probe.Attach(x, out);
  probe.SmoothSpacings();
  const double expected[] = {0.3, 0.1, 0.1, 0.1, 0.3};
  for (size_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(shear[k].Smax, expected[k]) << k;
}

}  // namespace
