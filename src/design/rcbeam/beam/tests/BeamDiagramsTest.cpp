// The force diagrams as the window builds them in one go: the plain list
// stays as the reduction made it and only its envelope is taken at the
// densified points. Everything read afterwards must be what the steps run
// one by one give, with both lists densified. After a change of support
// widths the window rebuilds only the zones over the raw points it holds:
// the diagrams must be those of a chain built afresh with the new widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/SupportWidths.h"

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

namespace {

// A chain as its snapshot holds it: spans of the given length with a
// result section every `step` metres (each interior node twice, the end of
// one element and the start of the next), a support at every node with
// actual half widths 0.2 m and theoretical ones 0.15 m, and `cases` cases.
// Forces of span e (0-based) and case c at u metres into it: a two-span
// beam under q = 10 c kN/m (R = 3qL/8 at the end supports, mirrored on the
// second span) when twoSpans, else made-up values that differ from span to
// span, so that no two zones look alike.
struct TWidthChain {
  int32_t spans = 2;
  double length = 4;
  double step = 0.1;
  int32_t cases = 2;
  bool twoSpans = true;
};

TGerForceRec WidthChainForces(const TWidthChain& w, int32_t e, int32_t c, double u) {
  if (w.twoSpans) {
    const double q = 10.0 * c, L = w.length;
    const double a = e == 0 ? u : L - u;  // from the end support
    const double v = 3 * q * L / 8 - q * a, m = 3 * q * L * a / 8 - q * a * a / 2;
    return TGerForceRec{float(0.5 * c), float(e == 0 ? v : -v), float(m), float(0.1 * c * a)};
  }
  const double f = u / w.length;
  return TGerForceRec{float(c - 0.3 * e), float(10 * c * (0.5 - f) + e), float(c * f * (1 - f) * (e + 1) * 20 - 3 * e),
                      float(0.5 * c - f * e)};
}

void SetWidthChain(TBeamChain& chain, const TWidthChain& w, const std::vector<TSupportWidths>& widths) {
  const int32_t perSpan = int32_t(std::lround(w.length / w.step)) + 1;
  std::vector<double> x;
  std::vector<int32_t> span;
  for (int32_t e = 0; e < w.spans; ++e)
    for (int32_t k = 0; k < perSpan; ++k) {
      x.push_back(e * w.length + k * w.step);
      span.push_back(e);
    }
  const int32_t np = int32_t(x.size());
  chain.SnapshotPointX.Clear();
  chain.SnapshotForces.Clear();
  chain.SnapshotSupports.Clear();
  for (double v : x) chain.SnapshotPointX.Add(v);
  for (int32_t c = 1; c <= w.cases; ++c)
    for (int32_t j = 0; j < np; ++j) {
      const TGerForceRec f = WidthChainForces(w, span[size_t(j)], c, x[size_t(j)] - span[size_t(j)] * w.length);
      chain.SnapshotForces.Append(&f);
    }
  chain.SnapshotForces.RowLength = np;
  // Node 0 at the first point, node e at the last section of span e - 1.
  for (int32_t node = 0; node <= w.spans; ++node) {
    const TSupportWidths& s = widths[size_t(node)];
    TGerSupportRec r{};
    r.Point = node == 0 ? 1 : node * perSpan;
    r.ActualLeft = s.ActualLeft;
    r.ActualRight = s.ActualRight;
    r.TheoreticalLeft = s.TheoreticalLeft;
    r.TheoreticalRight = s.TheoreticalRight;
    chain.SnapshotSupports.Append(&r);
  }
  chain.SnapshotNP = np;
  chain.SnapshotNC = w.cases;
  chain.SnapshotNS = w.spans + 1;
  chain.RebuildFromSnapshot();
  chain.BuildDiagrams();
}

void ExpectSameSupports(const TBeamChain& a, const TBeamChain& b) {
  ASSERT_EQ(a.Supports.size(), b.Supports.size());
  for (size_t s = 0; s < a.Supports.size(); ++s) {
    EXPECT_EQ(a.Supports[s].Point, b.Supports[s].Point) << s;
    EXPECT_EQ(SupportWidthsOf(a, s), SupportWidthsOf(b, s)) << s;
  }
}

}  // namespace

// The window's chain opened with its supports' own widths, the widths of
// some supports changed and only the zones rebuilt, against a chain built
// afresh from a snapshot that holds the new widths: the same points, forces,
// support points, envelopes, extremes and labels, value for value; on the
// two-span beam and on a chain of 60 spans (more points than one piece of
// the work shared out on the workers), the widths widened, narrowed and set
// to zero, for one support and for all of them, twice in a row.
TEST(BeamDiagramsTest, RebuildingTheZonesAfterAWidthChangeGivesTheDiagramsOfAFreshChain) {
  const TSupportWidths own{0.2, 0.2, 0.15, 0.15};
  struct TCase {
    const char* name;
    TWidthChain chain;
    TSupportWidths given;
    bool middleOnly;
  };
  const TWidthChain two{}, many{60, 4, 0.05, 3, false};
  const TCase cases[] = {
      {"two spans, middle widened", two, {0.35, 0.3, 0.3, 0.25}, true},
      {"two spans, all narrowed", two, {0.1, 0.1, 0.05, 0.05}, false},
      {"two spans, middle zero", two, {0, 0, 0, 0}, true},
      {"two spans, all zero", two, {0, 0, 0, 0}, false},
      {"60 spans, middle widened", many, {0.4, 0.35, 0.33, 0.27}, true},
      {"60 spans, all widened", many, {0.4, 0.35, 0.33, 0.27}, false},
      {"60 spans, all narrowed", many, {0.07, 0.12, 0.03, 0.06}, false},
      {"60 spans, all zero", many, {0, 0, 0, 0}, false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    const size_t ns = size_t(t.chain.spans) + 1;
    TBeamChain window;
    SetWidthChain(window, t.chain, std::vector<TSupportWidths>(ns, own));
    ASSERT_EQ(window.Supports.size(), ns);
    std::vector<uint8_t> selected(ns, t.middleOnly ? 0 : 1);
    selected[ns / 2] = 1;
    std::vector<TSupportWidths> widths(ns, own);
    for (size_t s = 0; s < ns; ++s)
      if (selected[s]) widths[s] = t.given;
    // Back and forth: the new widths, the old ones again, the new ones.
    for (int32_t run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      const std::vector<TSupportWidths> now = run == 2 ? std::vector<TSupportWidths>(ns, own) : widths;
      ASSERT_TRUE(ApplySupportWidths(window, selected, run == 2 ? own : t.given));
      window.RebuildZones();
      TBeamChain fresh;
      SetWidthChain(fresh, t.chain, now);
      ExpectSameSupports(fresh, window);
      ExpectSameDiagrams(fresh, window);
      ExpectSameList(fresh.PlainPoints, window.PlainPoints);
    }
  }
}

// The envelopes the densification takes on the way, on a chain of more
// points than one piece of the work (so that the pieces' extremes are
// joined): those of the steps run one by one. The plain list, written a
// piece at a time, holds at the faces (0.13 m from the nodes, between
// result sections 0.05 m apart) the straight line between the sections
// around them: T = 0.5 c - f e of span e, c the case and f the fraction of
// the span, straight within a span.
TEST(BeamDiagramsTest, EnvelopesTakenWhileDensifyingALongChainAreThoseOfTheSteps) {
  const TWidthChain many{60, 4, 0.05, 3, false};
  const std::vector<TSupportWidths> widths(61, TSupportWidths{0.2, 0.2, 0.13, 0.13});
  TBeamChain built, steps;
  SetWidthChain(built, many, widths);
  SetWidthChain(steps, many, widths);
  steps.ReduceAtSupports();
  ASSERT_GT(steps.ReducedPoints.Count(), 4096u);
  size_t faces = 0;
  for (size_t i = 0; i < steps.PlainPoints.Count(); ++i) {
    const double x = steps.PlainPoints.X[i], nodes = x / many.length;
    if (std::fabs(nodes - std::round(nodes)) < 1e-9) continue;  // at a node: its two sections
    const double e = std::floor(nodes), f = nodes - e;
    const double grid = x / many.step;
    if (std::fabs(grid - std::round(grid)) > 1e-6) ++faces;
    for (int32_t c = 1; c <= many.cases; ++c)
      ASSERT_NEAR(steps.PlainPoints.At(i, c).T, 0.5 * c - f * e, 1e-5) << "x " << x << " case " << c;
  }
  EXPECT_EQ(faces, 2u * 60u);  // both faces of the 59 interior supports, the right one of the first, the left of the last
  steps.Densify(0.02);
  steps.FindForceExtremes();
  ExpectSameDiagrams(steps, built);
}
