// The force diagrams as the window builds them in one go: the plain list
// stays as the reduction made it and only its envelope is taken at the
// densified points. Everything read afterwards must be what the steps run
// one by one give, with both lists densified.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"

namespace {

TGerTamaszRec DiagramSupport(int32_t point, double left, double right) {
  TGerTamaszRec r;
  r.Point = point;
  r.TheoreticalLeft = r.ActualLeft = left;
  r.TheoreticalRight = r.ActualRight = right;
  return r;
}

// Three elements along x = 0 .. 3 with raw points every 0.25 m (the
// interior nodes twice), three cases of different forces: a first support
// reaching 0.1 m before the chain, a support 0.3 m wide at the first node,
// one of no width at the second node, the last reaching past the end.
void DiagramChain(TBeamChain& chain) {
  constexpr int32_t kCases = 3;
  std::vector<double> x;
  for (int32_t e = 0; e < 3; ++e)
    for (int32_t k = 0; k <= 4; ++k) x.push_back(e + 0.25 * k);
  chain.RawPoints.Resize(x.size(), kCases);
  for (size_t i = 0; i < x.size(); ++i) {
    chain.RawPoints.X[i] = x[i];
    const double element = double(i / 5);
    for (int32_t c = 1; c <= kCases; ++c) {
      const double u = x[i] - element;
      chain.RawPoints.At(i, c) = TIgenybevRec{c - 2.0 * element, 10 * c * (0.5 - u) + element,
                                              0.5 * c - u * element, c * u * (1 - u) * (element + 1) - 3 * element};
    }
  }
  chain.Supports = {DiagramSupport(0, 0.1, 0.05), DiagramSupport(4, 0.15, 0.15), DiagramSupport(9, 0, 0),
                    DiagramSupport(14, 0.05, 0.2)};
  chain.SupportPoints.clear();
  for (const TGerTamaszRec& s : chain.Supports) chain.SupportPoints.push_back(s.Point);
}

void ExpectSameList(const TGerendaRecArr& a, const TGerendaRecArr& b) {
  ASSERT_EQ(a.Count(), b.Count());
  ASSERT_EQ(a.CaseCount(), b.CaseCount());
  EXPECT_EQ(a.X, b.X);
  for (size_t i = 0; i < a.Count(); ++i)
    for (int32_t c = 1; c <= a.CaseCount(); ++c)
      for (int32_t k = 1; k <= kForceComponents; ++k)
        ASSERT_EQ(a.At(i, c).Component(k), b.At(i, c).Component(k)) << "point " << i << " case " << c << " k " << k;
}

void ExpectSameEnvelope(const TForceEnvelopeList& a, const TForceEnvelopeList& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].v, b[i].v) << "point " << i;
}

void ExpectSameDiagrams(const TBeamChain& steps, const TBeamChain& built) {
  ExpectSameList(steps.ReducedPoints, built.ReducedPoints);
  EXPECT_EQ(steps.SupportPoints, built.SupportPoints);
  ExpectSameEnvelope(steps.ForceEnvelopeReduced, built.ForceEnvelopeReduced);
  ExpectSameEnvelope(steps.ForceEnvelopePlain, built.ForceEnvelopePlain);
  EXPECT_EQ(steps.ReducedExtremes.Min, built.ReducedExtremes.Min);
  EXPECT_EQ(steps.ReducedExtremes.Max, built.ReducedExtremes.Max);
  EXPECT_EQ(steps.PlainExtremes.Min, built.PlainExtremes.Min);
  EXPECT_EQ(steps.PlainExtremes.Max, built.PlainExtremes.Max);
  for (size_t k = 0; k < size_t(kForceDiagrams); ++k) {
    const TLokMinMaxList &a = steps.ForceLabels[k], &b = built.ForceLabels[k];
    ASSERT_EQ(a.size(), b.size()) << "diagram " << k + 1;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].X, b[i].X);
      EXPECT_EQ(a[i].Value, b[i].Value);
      EXPECT_EQ(a[i].Kind, b[i].Kind);
      EXPECT_EQ(a[i].Point, b[i].Point);
    }
  }
}

}  // namespace

// Built in one go, again (nothing of the first build may linger), and the
// plain list densified afterwards on its own: always the diagrams of the
// steps run one by one.
TEST(BeamDiagramsTest, BuildingInOneGoGivesTheDiagramsOfTheStepsOneByOne) {
  TBeamChain steps;
  DiagramChain(steps);
  steps.ReduceAtSupports();
  const size_t reduced = steps.PlainPoints.Count();
  steps.Densify(0.02);
  steps.FindForceExtremes();
  ASSERT_GT(steps.ReducedPoints.Count(), 3 * reduced);  // 0.25 m gaps in 0.02 m steps

  TBeamChain built;
  DiagramChain(built);
  for (int32_t run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    built.BuildDiagrams();
    ExpectSameDiagrams(steps, built);
    // Only the envelope of the plain list is densified.
    EXPECT_EQ(built.PlainPoints.Count(), reduced);
  }
  built.Densify(0.02);
  ExpectSameList(steps.PlainPoints, built.PlainPoints);
  built.FindForceEnvelopes();
  ExpectSameEnvelope(steps.ForceEnvelopePlain, built.ForceEnvelopePlain);
}

// A gap of 0.06 m between two raw points of two cases: M from 0 to 6 in
// case 1 and from 3 to -3 in case 2. Split in three, the inserted points
// at 0.02 and 0.04 carry M = 2 and 4 (case 1) and 1 and -1 (case 2), so
// the plain envelope of M is [1, 2] and [-1, 4] there.
TEST(BeamDiagramsTest, ThePlainEnvelopeAtInsertedPointsIsThatOfTheInterpolatedCases) {
  TBeamChain chain;
  chain.RawPoints.Resize(2, 2);
  chain.RawPoints.X = {0, 0.06};
  chain.RawPoints.At(0, 1) = {0, 0, 0, 0};
  chain.RawPoints.At(1, 1) = {0, 0, 0, 6};
  chain.RawPoints.At(0, 2) = {0, 0, 0, 3};
  chain.RawPoints.At(1, 2) = {0, 0, 0, -3};
  chain.Supports = {DiagramSupport(0, 0, 0), DiagramSupport(1, 0, 0)};
  chain.SupportPoints = {0, 1};
  chain.BuildDiagrams();
  // Three points at each end (face, point, face) and two inserted between.
  ASSERT_EQ(chain.ReducedPoints.Count(), 8u);
  ASSERT_EQ(chain.ForceEnvelopePlain.size(), 8u);
  EXPECT_EQ(chain.PlainPoints.Count(), 6u);
  struct TAt {
    size_t point;
    double minM, maxM;
  };
  const TAt cases[] = {{2, 0, 3}, {3, 1, 2}, {4, -1, 4}, {5, -3, 6}};
  for (const TAt& a : cases) {
    // Diagrams 9 and 10 (min M, max M) and their repeats 11 and 12.
    const auto& v = chain.ForceEnvelopePlain[a.point].v;
    EXPECT_NEAR(v[8], a.minM, 1e-12) << a.point;
    EXPECT_NEAR(v[9], a.maxM, 1e-12) << a.point;
    EXPECT_EQ(v[10], v[8]);
    EXPECT_EQ(v[11], v[9]);
  }
  EXPECT_EQ(chain.PlainExtremes.Min[8], -3);
  EXPECT_EQ(chain.PlainExtremes.Max[9], 6);
  EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, 6}));
}
