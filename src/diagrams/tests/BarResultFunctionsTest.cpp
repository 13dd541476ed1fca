// The bar result functions through the real analysis: a simply supported
// beam of two elements, the second drawn against the chain, under a uniform
// load gives one continuous moment curve peaking at qL²/8 at midspan and
// shears of ±qL/2 at the supports; a cantilever's tip deflects PL³/(3EI);
// under an envelope every case keeps its curve beside the extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/BarResultFunctions.h"
#include "diagrams/tests/TwoElementBeam.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"

namespace {

using namespace two_element_beam;

// The set of the six whose curve moves most: the bending moment or shear that carries the load.
int32_t BarCarryingSet(const TBarResultFunctions& f, int32_t first, int32_t func) {
  int32_t best = first;
  float most = 0;
  for (int32_t i = first; i < first + 2; ++i) {
    const TFunctions& s = *f.Sets[size_t(i)];
    const float m = std::max(std::fabs(s.GetMinY(func)), std::fabs(s.GetMaxY(func)));
    if (m > most) most = m, best = i;
  }
  return best;
}

TEST(BarResultFunctions, TwoElementBeamGivesOneContinuousMomentAndShearCurve) {
  analysed::TAnalysedModel m;
  BuildTwoElementBeam(m.db, 1);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TBarResultFunctions f;
  f.Group = kBarGroupForces;
  f.Chain = {1, 2};
  TBarDiagramCase c;
  c.CaseId = 1;
  f.Build(m.db, c);
  ASSERT_EQ(f.Sets.size(), 6u);
  const double q = std::fabs(kBeamLoad), L = kBeamSpan;

  const TFunctions& moment = *f.Sets[size_t(BarCarryingSet(f, 4, 1))];
  const int32_t n = moment.GetPointCount(1);
  ASSERT_GE(n, 6);
  EXPECT_NEAR(moment.GetX(1, 1), 0, 1e-6);
  EXPECT_NEAR(moment.GetX(1, n), L, 1e-5);
  EXPECT_NEAR(std::fabs(moment.ValueAt(1, float(L / 2))), q * L * L / 8, 1e-3 * q * L * L);
  EXPECT_NEAR(moment.ValueAt(1, 0), 0, 1e-3);
  EXPECT_NEAR(moment.ValueAt(1, float(L)), 0, 1e-3);
  // One curve: positions never go back and the moment keeps its sign, the second element included.
  const float sign = moment.ValueAt(1, float(L / 2)) > 0 ? 1.0f : -1.0f;
  for (int32_t j = 2; j <= n; ++j) {
    EXPECT_GE(moment.GetX(1, j), moment.GetX(1, j - 1) - 1e-6f) << j;
    EXPECT_GE(sign * moment.GetY(1, j), -1e-3f) << j;
  }
  // At a quarter of the span, M = 3qL²/32 on either side of midspan.
  EXPECT_NEAR(std::fabs(moment.ValueAt(1, float(L / 4))), 3 * q * L * L / 32, 1e-3 * q * L * L);
  EXPECT_NEAR(std::fabs(moment.ValueAt(1, float(3 * L / 4))), 3 * q * L * L / 32, 1e-3 * q * L * L);

  const TFunctions& shear = *f.Sets[size_t(BarCarryingSet(f, 1, 1))];
  const int32_t ns = shear.GetPointCount(1);
  const float v0 = shear.GetY(1, 1), vL = shear.GetY(1, ns);
  EXPECT_NEAR(std::fabs(v0), q * L / 2, 1e-3 * q * L);
  EXPECT_NEAR(vL, -v0, 1e-3 * q * L);  // +qL/2 and -qL/2: the reversed element's shear is turned back
  EXPECT_NEAR(shear.ValueAt(1, float(L / 2)), 0, 1e-3 * q * L);
  for (int32_t j = 2; j <= ns; ++j) EXPECT_LE(v0 > 0 ? shear.GetY(1, j) - shear.GetY(1, j - 1) : 0, 1e-3f) << j;
}

TEST(BarResultFunctions, CantileverTipDeflectsByPLCubedOverThreeEI) {
  analysed::TAnalysedModel m;
  constexpr double L = 2, P = 10;
  m.db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  m.db.Nodes().AddNode({L, 0, 0}, 0, false, 0);
  analysed::AddSteel(m.db);  // E = 2.1e8, I = 8e-6
  analysed::AddBar(m.db, 2, 1, lkBeam);  // drawn from the tip: the chain starts at the tip
  analysed::AddNodalSupport(m.db, 1);
  fixture::AddLoadCases(m.db, 1);
  analysed::AddNodalForce(m.db, 1, 2, 0, float(-P));
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TBarResultFunctions f;
  f.Group = kBarGroupDisplacements;
  f.Chain = {1};
  f.Build(m.db, TBarDiagramCase{});
  ASSERT_EQ(f.Sets.size(), 6u);
  const TFunctions& w = *f.Sets[2];  // along z
  const int32_t n = w.GetPointCount(1);
  ASSERT_GE(n, 2);
  const double tip = P * L * L * L / (3 * 2.1e8 * 8e-6);
  EXPECT_NEAR(w.GetX(1, 1), 0, 1e-6);
  EXPECT_NEAR(std::fabs(w.GetY(1, 1)), tip, 1e-3 * tip);  // the tip comes first
  EXPECT_NEAR(w.GetY(1, n), 0, 1e-3 * tip);
}

TEST(BarResultFunctions, PairKindKeepsEveryCaseCurveAndBothExtremes) {
  analysed::TAnalysedModel m;
  BuildTwoElementBeam(m.db, 2);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TBarResultFunctions f;
  f.Group = kBarGroupForces;
  f.Chain = {1, 2};
  TBarDiagramCase single;
  single.CaseId = 2;
  f.Build(m.db, single);
  const int32_t set = BarCarryingSet(f, 4, 1);
  const float twice = f.Sets[size_t(set)]->ValueAt(1, float(kBeamSpan / 2));
  // Both cases take part in the linear results' envelopes.
  TBarDiagramCase pair = BarDiagramCaseOf(m.db, 1, 3, 1);
  EXPECT_EQ(pair.CaseResults, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(BarDiagramCaseOf(m.db, 1, 6, 1).CaseResults.empty());  // a governing kind draws no case curves
  f.Build(m.db, pair);
  const TFunctions& s = *f.Sets[size_t(set)];
  ASSERT_EQ(s.FunctionCount(), 4);  // two cases, minimum, maximum
  EXPECT_EQ(f.CaseCurves, 2);
  EXPECT_EQ(s.GetLineColor(1), kBarCaseCurveColor);
  EXPECT_EQ(s.GetLineColor(2), kBarCaseCurveColor);
  EXPECT_FALSE(s.GetShowLabels(1));
  const float mid = float(kBeamSpan / 2);
  EXPECT_NEAR(s.ValueAt(2, mid), twice, 1e-3f * std::fabs(twice));
  EXPECT_NEAR(s.ValueAt(1, mid), twice / 2, 1e-3f * std::fabs(twice));
  // The extremes of the two cases at every point.
  const float lo = std::min(s.ValueAt(1, mid), s.ValueAt(2, mid)), hi = std::max(s.ValueAt(1, mid), s.ValueAt(2, mid));
  EXPECT_NEAR(s.ValueAt(3, mid), lo, 1e-3f * std::fabs(twice));
  EXPECT_NEAR(s.ValueAt(4, mid), hi, 1e-3f * std::fabs(twice));
  ASSERT_EQ(s.Connections.size(), 1u);
  EXPECT_EQ(s.Connections[0], std::make_pair(3, 4));
}

}  // namespace
