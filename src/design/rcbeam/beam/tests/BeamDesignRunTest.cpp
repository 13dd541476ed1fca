// The beam design run along a chain: the moment envelope and its shift, the
// span minimum between supports, the shear reduced beside the support faces,
// the spacing smoothing, the failures that end the run (naming their point)
// and the parallel run writing the same bytes as the serial one.
// Section and materials: BeamDesignTestChain.h (Eurocode, d = 0.45 m,
// shift al = 0.45·(0.5 − 0.05) = 0.2025 m).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/tests/BeamDesignTestChain.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "solver/WorkerPool.h"

using beamtest::TTestChain;

namespace {

// The shift takes to every point the extremes of the points whose walk
// reaches it; a walk always takes the first point at or beyond al.
TEST(BeamDesignRun, ShiftedEnvelopeByTheDistanceOfThePoints) {
  struct {
    const char* name;
    double spacing;
    float lower[4], upper[4];
  } rows[] = {
      // 1 m apart (> al): each point takes its neighbours only.
      {"spread", 1.0, {-150, -150, -150, 0}, {50, 50, 30, 30}},
      // 0.1 m apart: from point 2 the walk reaches 1 and 3 (0.1 < al) and 4
      // (0.2 < al too); so does every other walk: the whole chain's extremes.
      {"whole chain within al", 0.1, {-150, -150, -150, -150}, {50, 50, 50, 50}},
  };
  for (const auto& r : rows) {
    TTestChain c;
    c.Make(4, r.spacing);
    const float M[4] = {50, -150, 30, 20};
    for (int32_t j = 1; j <= 4; ++j) c.F(1, j).M = M[j - 1];
    ASSERT_EQ(c.Run(), 0) << r.name;
    for (int32_t j = 1; j <= 4; ++j) {
      EXPECT_FLOAT_EQ(c.Lower(j).M, r.lower[j - 1]) << r.name << " point " << j;
      EXPECT_FLOAT_EQ(c.Upper(j).M, r.upper[j - 1]) << r.name << " point " << j;
    }
  }
}

TEST(BeamDesignRun, MomentSignTurnsEveryMoment) {
  TTestChain c;
  c.Make(1, 1.0);
  c.F(1, 1).M = 80;
  c.sign = -1;
  ASSERT_EQ(c.Run(), 0);
  EXPECT_FLOAT_EQ(c.Lower(1).M, -80.0f);
  EXPECT_FLOAT_EQ(c.Upper(1).M, 0.0f);
}

// Supports at points 1 and 3 of x = 0, 5, 10 m with M = 50, −150, 50: the
// span's design moment is −150 (As = 9.5174e-4, see the bending table), so
// every point of the span gets 0.25·9.5174e-4 = 2.37935e-4 as its lower
// minimum, above the section's own 2.025e-4. Without supports (or with one)
// there is no span minimum.
TEST(BeamDesignRun, SpanMinimumBetweenSupports) {
  for (int32_t supports : {0, 1, 2}) {
    TTestChain c;
    c.Make(3, 5.0);
    c.F(1, 1).M = 50, c.F(1, 2).M = -150, c.F(1, 3).M = 50;
    if (supports >= 1) c.Support(1, 0.1, 0.1);
    if (supports >= 2) c.Support(3, 0.1, 0.1);
    ASSERT_EQ(c.Run(), 0);
    const double expected = supports == 2 ? 2.37935e-4 : 2.025e-4;
    for (int32_t j = 1; j <= 3; ++j) EXPECT_NEAR(c.Lower(j).AsMin, expected, 1e-9) << supports << " " << j;
  }
}

// A span without a negative moment is designed for 0: its span minimum is
// 0.25 × the minimum steel (5.0625e-5), below the points' own minimum.
TEST(BeamDesignRun, SpanWithoutNegativeMoment) {
  TTestChain c;
  c.Make(3, 5.0);
  c.F(1, 1).M = 50, c.F(1, 2).M = 80, c.F(1, 3).M = 50;
  c.Support(1, 0.1, 0.1);
  c.Support(3, 0.1, 0.1);
  ASSERT_EQ(c.Run(), 0);
  for (int32_t j = 1; j <= 3; ++j) EXPECT_NEAR(c.Lower(j).AsMin, 2.025e-4, 1e-9);
}

// Shear reduction: x = 0, 0.25 … 2 m, V = 100 − 100·x, a support at x = 1
// (point 5) with faces 0.1 m either side, h = 0.5: left X = 1 − 0.1 − 0.5 =
// 0.4 between points 2 and 3: V(X) = 60 for points 3..5; right Y = 1.6
// between points 7 and 8: V(Y) = −60 for points 5..7 (point 5 last from the
// right). The envelope of the reduced shear shows it.
TEST(BeamDesignRun, ShearReducedBesideTheSupportFaces) {
  struct {
    const char* name;
    double supportX;
    bool reduce;
    double vmax[9], vmin[9];
  } rows[] = {
      {"reduced", 1.0, true, {100, 75, 60, 60, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -60, -60, -60, -75, -100}},
      {"flag off", 1.0, false, {100, 75, 50, 25, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -25, -50, -75, -100}},
      // A support at x = 0.5: X = 0.5 − 0.6 ≤ x(1): no reduction on its left;
      // right Y = 1.1 between points 5 and 6: V = −10 for points 3..5.
      {"zone reaching the first point", 0.5, true, {100, 75, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, -10, -10, -10, -25, -50, -75, -100}},
  };
  for (const auto& r : rows) {
    TTestChain c;
    c.Make(9, 0.25);
    for (int32_t j = 1; j <= 9; ++j) c.F(1, j).V = float(100 - 100 * c.x[size_t(j - 1)]);
    c.Support(int32_t(r.supportX / 0.25) + 1, 0.1, 0.1);
    c.params.b[90] = r.reduce ? 1 : 0;
    ASSERT_EQ(c.Run(), 0) << r.name;
    for (int32_t j = 1; j <= 9; ++j) {
      EXPECT_NEAR(c.Shear(j).Vmax, r.vmax[j - 1], 1e-9) << r.name << " point " << j;
      EXPECT_NEAR(c.Shear(j).Vmin, r.vmin[j - 1], 1e-9) << r.name << " point " << j;
    }
  }
}

// A simply supported beam of L = 6 m under q = 30 kN/m, its chain densified
// to 0.02 m, supports 0.4 m wide at both ends, variable strut inclination
// with the shear reduced at the faces:
// - midspan: M = qL²/8 = 135 kNm (tension at the bottom): 0.2025 −
//   270/3400 = 0.123088, y = 0.45 − 0.350840 = 0.0991607,
//   As = 0.3·0.0991607·11333.3/400000 = 8.42866e-4;
// - support face at 0.2 m, zone to Y = 0.2 + h = 0.7 m: V(0.7) = 30·(3 − 0.7)
//   = 69 kN; p = −486/69: cot θ = 2, s = 16.286·2/69 = 0.472058 at the
//   support's point (the unreduced 90 kN stays for the other checks).
TEST(BeamDesignRun, SimplySupportedBeamUnderUniformLoad) {
  TTestChain c;
  c.variable = true;
  c.params.b[90] = 1;
  c.Make(301, 0.02);
  for (int32_t j = 1; j <= 301; ++j) {
    const double x = c.x[size_t(j - 1)];
    c.F(1, j).V = float(30 * (3 - x));
    c.F(1, j).M = float(-30 * x * (6 - x) / 2);
  }
  c.Support(1, 0.2, 0.2);
  c.Support(301, 0.2, 0.2);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_FLOAT_EQ(c.Lower(151).M, -135.0f);
  EXPECT_NEAR(c.Lower(151).As, 8.42866e-4, 2e-8);
  EXPECT_NEAR(c.Shear(1).S, 0.472058, 1e-5);
  EXPECT_NEAR(c.Shear(1).Vmax, 69.0, 1e-4);
  EXPECT_NEAR(c.Shear(301).Vmin, -69.0, 1e-4);
  EXPECT_NEAR(c.Shear(301).S, 0.472058, 1e-5);
}

// The shear record keeps the case with the smaller spacing; the torsion
// record the case with the larger |T|.
TEST(BeamDesignRun, GoverningCaseOfEveryPoint) {
  TTestChain c;
  c.Make(1, 1.0, 3);
  c.F(1, 1) = TGerForceRec{0, 120, 0, 0};
  c.F(2, 1) = TGerForceRec{0, 200, 0, -5};
  c.F(3, 1) = TGerForceRec{0, 60, 0, 2};
  ASSERT_EQ(c.Run(), 0);
  EXPECT_NEAR(c.Shear(1).Q, (200.0 / 486) * (200.0 / 486) + (5 / 43.98926) * (5 / 43.98926), 1e-5);
  EXPECT_DOUBLE_EQ(c.Torsion(1).T, -5.0);
  EXPECT_DOUBLE_EQ(c.Shear(1).Vmax, 200.0);
}

// Rules that answer fixed spacings per case, to watch the run's choice of
// the governing case apart from any code.
class TFixedSpacingRules : public TSzabvGerSzam {
 public:
  bool PrepareCase(int32_t c) override {
    TSzabvGerSzam::PrepareCase(c);
    v_.fc = 10000, v_.fyd = 400000, v_.EpsC = -0.0035, v_.Eps0 = -0.002, v_.EpsS1 = 0.0025;
    return true;
  }
  void DesignShear(TGerPointWork& w) const override {
    static const double sg[] = {2.0, 2.5, 3.0}, smax[] = {3.0, 4.0, 1.5};
    w.Shear.Sg = sg[w.Case - 1];
    w.Shear.Smax = smax[w.Case - 1];
    w.Shear.S = w.Case;
  }
};

// The first case always fills the shear record, even with spacings above
// the 1.0 the records start with; a later case replaces it when its sg or
// its smax is smaller (case 3's smax 1.5 < 3.0), not when both are larger.
TEST(BeamDesignRun, FirstCaseAlwaysFillsTheShearRecord) {
  TTestChain c;
  c.Make(1, 1.0, 3);
  TBeamDesignInput in = c.Input();
  c.Run();  // sizes the arrays
  TFixedSpacingRules rules;
  ASSERT_EQ(rules.Run(in, c.out), 0);
  EXPECT_DOUBLE_EQ(c.Shear(1).S, 3.0);
  EXPECT_DOUBLE_EQ(c.Shear(1).Sg, 3.0);    // smoothing: min(999, sg, sg)
  EXPECT_DOUBLE_EQ(c.Shear(1).Smax, 1.5);  // min(sg, smax)

  TTestChain two;
  two.Make(1, 1.0, 2);
  TBeamDesignInput in2 = two.Input();
  two.Run();
  TFixedSpacingRules rules2;
  ASSERT_EQ(rules2.Run(in2, two.out), 0);
  EXPECT_DOUBLE_EQ(two.Shear(1).S, 1.0);  // case 2 has both spacings larger
  EXPECT_DOUBLE_EQ(two.Shear(1).Sg, 2.0);
}

// Neighbouring spacings: a point's spacing is spread over half of it to
// either side (and always to the next points).
TEST(BeamDesignRun, SmoothedSpacings) {
  TTestChain c;
  c.Make(5, 0.05);
  for (int32_t j = 1; j <= 5; ++j) c.F(1, j).V = j == 3 ? 300 : 30;
  ASSERT_EQ(c.Run(), 0);
  // Point 3 (V = 300): Vwd = 258.22, s = 16.286/258.22 = 0.06307, which
  // reaches its neighbours 0.05 m away (0.06307/2 = 0.0315: only the next
  // points, always visited); points 1 and 5 keep the minimum-only 0.5.
  EXPECT_NEAR(c.Shear(3).Sg, 0.063070, 1e-5);
  EXPECT_NEAR(c.Shear(2).Sg, 0.063070, 1e-5);
  EXPECT_NEAR(c.Shear(4).Sg, 0.063070, 1e-5);
  EXPECT_DOUBLE_EQ(c.Shear(1).Sg, 0.5);
  EXPECT_DOUBLE_EQ(c.Shear(5).Sg, 0.5);
  for (int32_t j = 1; j <= 5; ++j) EXPECT_LE(c.Shear(j).Smax, c.Shear(j).Sg);
}

// Bad numbers end the run at their point, never an infinity in a result.
TEST(BeamDesignRun, NotFiniteValuesEndTheRunNamingThePoint) {
  TTestChain c;
  c.Make(4, 1.0, 2);
  c.F(2, 3).M = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(c.Run(), kGerNotFinite);
  EXPECT_EQ(c.out.FailedPoint, 3);
  EXPECT_EQ(c.out.FailedCase, 2);

  // A concrete without strength: its shear resistances are 0 and the
  // interaction value 0/0 is not a number; the run ends at the first point
  // and leaves only numbers in the records.
  TTestChain z;
  z.Make(2, 1.0);
  z.F(1, 2).M = -100;
  z.concrete = beamtest::TestConcrete(0);
  EXPECT_EQ(z.Run(), kGerNotFinite);
  EXPECT_EQ(z.out.FailedPoint, 1);
  EXPECT_EQ(z.Shear(1).Code, kGerNotFinite);
  for (int32_t j = 1; j <= 2; ++j) {
    const TGerShearRec& s = z.Shear(j);
    for (double v : {s.Q, s.S, s.Sg, s.Smax, s.R1, s.R2, s.R3}) EXPECT_TRUE(std::isfinite(v)) << j;
    EXPECT_TRUE(std::isfinite(z.Lower(j).As)) << j;
  }
}

// Links without legs give no spacing at all: the run ends on the point
// instead of handing a spacing of 0 to the curves.
TEST(BeamDesignRun, ZeroSpacingEndsTheRun) {
  TTestChain c;
  c.Make(3, 1.0);
  SetField<int32_t>(c.params.b, 54, 0);
  c.F(1, 2).V = 20;  // minimum links only: sρ = 0·Asw1/(ρw·b) = 0
  EXPECT_EQ(c.Run(), kGerZeroSpacing);
  EXPECT_EQ(c.out.FailedPoint, 1);
  EXPECT_EQ(c.out.FailedCase, 1);
}

TEST(BeamDesignRun, BendingFailureKeepsThePointsBeforeIt) {
  // The shift brings point 4's moment to its neighbours: point 3 is the
  // first to fail; points 4 and 5 are never designed.
  TTestChain c;
  c.Make(5, 1.0);
  c.F(1, 1).M = -100;
  c.F(1, 4).M = -1000;  // As + As2 above 0.04·b·h
  EXPECT_EQ(c.Run(), kGerSteelAboveMaximum);
  EXPECT_EQ(c.out.FailedPoint, 3);
  EXPECT_EQ(c.Lower(3).Code, kGerSteelAboveMaximum);
  EXPECT_GT(c.Lower(1).As, 0.0f);
  EXPECT_FLOAT_EQ(c.Upper(3).AsMin, 0.0f);
  EXPECT_FLOAT_EQ(c.Lower(4).As, 0.0f);
  EXPECT_FLOAT_EQ(c.Lower(5).AsMin, 0.0f);
}

// Arbitrary parameter and support values (bad sizes, NaN, no legs, widths
// beyond the chain) never hang or crash the run, and leave only numbers in
// the records: the run designs them or ends on a code.
TEST(BeamDesignRun, ArbitraryParametersLeaveOnlyNumbers) {
  std::mt19937 random(11);
  const double specials[] = {0.0, -0.3, 1e-300, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 0.5, 0.03};
  auto value = [&] {
    const uint32_t r = random();
    return r % 3 == 0 ? specials[(r / 3) % 8] : std::uniform_real_distribution<double>(-1, 2)(random);
  };
  for (int32_t round = 0; round < 300; ++round) {
    TTestChain c;
    c.Make(20, 0.1, 2);
    for (int32_t k = 1; k <= 2; ++k)
      for (int32_t j = 1; j <= 20; ++j)
        c.F(k, j) = TGerForceRec{float(50 * value()), float(100 * value()), float(100 * value()), float(5 * value())};
    c.params.b[12] = uint8_t(random());
    for (int32_t offset : {13, 21, 29, 37, 46, 58, 66}) SetField<double>(c.params.b, offset, value());
    SetField<int32_t>(c.params.b, 54, int32_t(random() % 5) - 1);
    c.params.b[90] = uint8_t(random() % 2);
    c.variable = random() % 2 == 1;
    c.Support(1 + int32_t(random() % 20), value(), value());
    c.Support(1 + int32_t(random() % 25), value(), value());
    const int32_t code = c.Run();
    EXPECT_TRUE(code == 0 || code > kGerFailureLimit) << round << " " << code;
    for (int32_t j = 1; j <= 20; ++j) {
      for (const TGerBendingRec* r : {&c.Lower(j), &c.Upper(j)})
        for (float v : {r->M, r->As, r->AsMin, r->As2, r->Asa, r->Y}) ASSERT_TRUE(std::isfinite(v)) << round;
      const TGerShearRec& s = c.Shear(j);
      for (double v : {s.Vmin, s.Vmax, s.Q, s.S, s.Sg, s.Smax, s.R1, s.R2, s.R3}) ASSERT_TRUE(std::isfinite(v)) << round;
      const TGerTorsionRec& t = c.Torsion(j);
      for (double v : {t.T, t.Q, t.ST, t.Asl}) ASSERT_TRUE(std::isfinite(v)) << round;
    }
  }
}

TEST(BeamDesignRun, EmptyAndCaselessChains) {
  TTestChain c;
  c.Make(3, 1.0, 0);
  EXPECT_EQ(c.Run(), 0);
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_DOUBLE_EQ(c.Shear(j).Sg, 1.0);
    EXPECT_DOUBLE_EQ(c.Shear(j).Smax, 1.0);
  }
  TTestChain e;
  EXPECT_EQ(e.Run(), 0);
}

// A chain of many points, cases and supports, with shear reduction, the
// variable strut inclination and torsion: the parallel run writes the same
// bytes as the serial one, also when failures at several points and cases
// end it.
TEST(BeamDesignRun, ParallelRunEqualsTheSerialRun) {
  const int32_t saved = solver::ForcedThreadCount;
  solver::ForcedThreadCount = 4;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  TTestChain c;
  c.variable = true;
  c.params.b[90] = 1;
  const int32_t n = 3000, cases = 5;
  c.Make(n, 0.02, cases);
  for (int32_t j = 1; j <= n; j += 150) c.Support(j, 0.1, 0.15);
  for (int32_t k = 1; k <= cases; ++k)
    for (int32_t j = 1; j <= n; ++j) {
      const double s = std::sin(j * 0.01 + k);
      c.F(k, j) = TGerForceRec{30 * unit(random), float(150 * s), float(-120 * std::cos(j * 0.01 + k)),
                               float(8 * unit(random))};
    }
  auto same = [&](const char* what) {
    TTestChain serial = c, parallel = c;
    const int32_t a = serial.Run(true), b = parallel.Run(false);
    EXPECT_EQ(a, b) << what;
    EXPECT_EQ(serial.out.FailedPoint, parallel.out.FailedPoint) << what;
    EXPECT_EQ(serial.out.FailedCase, parallel.out.FailedCase) << what;
    EXPECT_EQ(0, std::memcmp(serial.bending.data(), parallel.bending.data(), serial.bending.size() * 64)) << what;
    EXPECT_EQ(0, std::memcmp(serial.shear.data(), parallel.shear.data(), serial.shear.size() * 80)) << what;
    EXPECT_EQ(0, std::memcmp(serial.torsion.data(), parallel.torsion.data(), serial.torsion.size() * 36)) << what;
    return a;
  };
  EXPECT_EQ(same("designed"), 0);
  // Shear failures at a late point of case 2 and an early point of case 4:
  // the serial run meets case 2's first.
  c.F(2, 2500).V = 900;
  c.F(4, 40).V = 900;
  EXPECT_EQ(same("shear failures"), kGerShearTorsionFailure);
  // A bending failure ends the run before any shear.
  c.F(1, 1700).M = -1500;
  EXPECT_EQ(same("bending failure"), kGerSteelAboveMaximum);
  solver::ForcedThreadCount = saved;
}

// The whole road through the design code object: the request with the
// chain, the input the code builds (its γs from the code's parameters, γc of
// the concrete), the formula set installed at start-up.
TEST(BeamDesignRun, DesignCodeHandsTheRequestToTheRun) {
  InstallDesignFormulas(nullptr);
  InstallBeamDesignFormulas();
  TFakeCodeModel model;
  model.materials.push_back(beamtest::TestConcrete());
  model.steels.push_back(beamtest::TestSteel());
  TTestChain c;
  c.Make(1, 1.0);
  c.F(1, 1) = TGerForceRec{0, 120, -150, 0};
  TGerDesignRequest request;
  request.Params = c.params;
  request.PointCount = 1;
  request.CaseCount = 1;
  request.PointX = c.x.data();
  request.Forces = c.forces.data();
  request.MomentSign = 1;
  TGerBendingPair bending{};
  TGerShearRec shear{};
  TGerTorsionRec torsion{};
  TGerSzamOutput out;
  out.Bending = &bending, out.Shear = &shear, out.Torsion = &torsion;
  std::string text = "x";
  for (int32_t id : {2, 8}) {
    auto code = CreateDesignCode(&model, id);
    EXPECT_EQ(code->DesignBeam(request, &out, text), 0) << id;
    EXPECT_TRUE(text.empty());
    EXPECT_NEAR(bending.Lower.As, 9.5174e-4, 2e-8) << id;  // see the bending table
    EXPECT_GT(shear.R1, 0) << id;
  }
  // Codes without beam design leave the arrays alone.
  bending = TGerBendingPair{};
  auto din = CreateDesignCode(&model, 3);
  EXPECT_EQ(din->DesignBeam(request, &out, text), 0);
  EXPECT_FLOAT_EQ(bending.Lower.As, 0.0f);
  InstallDesignFormulas(nullptr);
}

}  // namespace
