// Loading a chain of beams from an analysed model: the points of every
// element in chain order with a node's abscissa twice (one point for an
// element of one result section), the supports with the widths the columns
// give them (reduced by the Hungarian code), zero-width supports added at
// unsupported ends, the forces of the bending plane of the parameters (and
// of the other plane when the parameters change it), the shown cases, and
// Cancel putting back each line's own parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/CaseGroups.h"
#include "design/rcbeam/beam/BeamChain.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"

namespace {

// Lines 1 (node 1-2) and 2 (node 2-3): two beams of 2 m along x.
void AddTwoChainBeams(TKorvDataBase& db) {
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{4, 0, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  analysed::AddSteel(db);
  analysed::AddBar(db, 1, 2, lkBeam);
  analysed::AddBar(db, 2, 3, lkBeam);
}

void SelectChainLines(TKorvDataBase& db, std::initializer_list<int64_t> lines) {
  for (int64_t l : lines) db.Lines().SetFlag(l, kFlagsSelected, true);
}

// Fixed at both ends, 10 down at the middle node (case 1), 3 along the
// beam there (case 2): M = P L / 8 = 10 x 4 / 8 = 5 at the ends and at the
// middle (opposite signs), V = P / 2 = 5 changing sign at the load, N =
// 3 / 2 = 1.5 pulling one beam and pushing the other.
void BuildFixedChain(TKorvDataBase& db) {
  db.SetDesignCode(2);
  AddTwoChainBeams(db);
  analysed::AddNodalSupport(db, 1);
  analysed::AddNodalSupport(db, 3);
  fixture::AddLoadCases(db, 2);
  analysed::AddNodalForce(db, 1, 2, 0, -10);
  analysed::AddNodalForce(db, 2, 2, 3, 0);
}

class FixedBeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKorvDataBase& db = model.db;
    BuildFixedChain(db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    SelectChainLines(db, {1, 2});
  }
  // The index of the first raw point at x.
  size_t At(const TBeamChain& chain, double x) {
    for (size_t i = 0; i < chain.RawPoints.Count(); ++i)
      if (std::fabs(chain.RawPoints.X[i] - x) < 1e-6) return i;
    ADD_FAILURE() << "no point at " << x;
    return 0;
  }
  analysed::TAnalysedModel model;
};

// A column (0.3 x 0.3 about its centroid) under node 2 and a free end at
// node 3 loaded by 10 downwards (case 1); Hungarian code.
class ColumnNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKorvDataBase& db = model.db;
    db.SetDesignCode(0);
    AddTwoChainBeams(db);
    TSzelvenyRec s{};
    s.Name.Set("column");
    s.A = 0.09, s.It = 1e-3, s.Iy = s.Iz = 6.75e-4;
    s.Width = s.Height = 0.3;
    s.CentroidLeft = s.CentroidBottom = 0.15;
    db.Sections().AddSection(s);
    db.Nodes().AddNode({2, 0, -3}, 0, false, 0);
    const int64_t column = analysed::AddBar(db, 4, 2, lkBeam);
    TLineAttrRec a = db.Lines().Attr(column);
    a.Section = 2;
    db.Lines().PutAttr(column, a);
    analysed::AddNodalSupport(db, 1);
    analysed::AddNodalSupport(db, 4);
    fixture::AddLoadCases(db, 1);
    analysed::AddNodalForce(db, 1, 3, 0, -10);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    SelectChainLines(db, {1, 2});
  }
  analysed::TAnalysedModel model;
};

TGerSupportRec ChainSupportRecord(const TBeamChain& chain, int64_t i) {
  TGerSupportRec r{};
  EXPECT_TRUE(chain.SupportStore.Get(i, &r));
  return r;
}

}  // namespace

TEST_F(FixedBeamTest, PointsOfBothBeamsInChainOrderWithTheNodeTwice) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  EXPECT_EQ(chain.ChainKind, lkBeam);
  ASSERT_EQ(chain.ChainLines.Count(), 2);
  EXPECT_EQ(chain.ChainLines.GetValue(1), 1);
  EXPECT_EQ(chain.ChainLines.GetValue(2), 2);
  EXPECT_DOUBLE_EQ(chain.ChainLength, 4);
  const TRudIgeObj& forces = *model.db.ResultSets()->StatikaI->BeamForces;
  const int32_t s1 = forces.GetSectionCount(model.db.Lines().GetResultIndex(1));
  const int32_t s2 = forces.GetSectionCount(model.db.Lines().GetResultIndex(2));
  const size_t np = size_t(s1 + s2);
  ASSERT_EQ(chain.RawPoints.Count(), np);
  EXPECT_EQ(chain.PointXStore.Count(), int64_t(np));
  EXPECT_EQ(chain.ForceStore.Count(), int64_t(np));
  EXPECT_EQ(chain.ForceStore.RowLength, int32_t(np));
  EXPECT_NEAR(chain.RawPoints.X.front(), 0, 1e-6);
  EXPECT_NEAR(chain.RawPoints.X.back(), 4, 1e-6);
  for (size_t i = 1; i < np; ++i) EXPECT_LE(chain.RawPoints.X[i - 1], chain.RawPoints.X[i]) << i;
  EXPECT_NEAR(chain.RawPoints.X[size_t(s1 - 1)], 2, 1e-6);
  EXPECT_EQ(chain.RawPoints.X[size_t(s1 - 1)], chain.RawPoints.X[size_t(s1)]);
  // Nodal supports at both ends, nothing at the middle node.
  ASSERT_EQ(chain.SupportStore.Count(), 2);
  EXPECT_EQ(ChainSupportRecord(chain, 1).Point, 1);
  EXPECT_EQ(ChainSupportRecord(chain, 2).Point, int32_t(np));
  EXPECT_FALSE(chain.StartSupportAdded);
  EXPECT_FALSE(chain.EndSupportAdded);
  EXPECT_EQ(chain.SupportPoints, (std::vector<int32_t>{0, int32_t(np) - 1}));
  // The result arrays wait for the design, one zeroed record per point.
  EXPECT_EQ(chain.BendingResults.size(), np);
  EXPECT_EQ(chain.ShearResults.size(), np);
  EXPECT_EQ(chain.TorsionResults.size(), np);
  EXPECT_FALSE(chain.DesignDone);
}

TEST_F(FixedBeamTest, ForcesOfTheBendingPlaneAndOfTheOtherPlaneOnReload) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  ASSERT_EQ(chain.BendingPlane, 1);
  ASSERT_EQ(chain.RawPoints.CaseCount(), 1);
  const size_t end = chain.RawPoints.Count() - 1;
  const size_t mid = At(chain, 2);
  const TIgenybevRec& a = chain.RawPoints.At(0, 1);
  const TIgenybevRec& b = chain.RawPoints.At(mid, 1);
  const TIgenybevRec& c = chain.RawPoints.At(mid + 1, 1);
  const TIgenybevRec& d = chain.RawPoints.At(end, 1);
  const double tol = 1e-3;
  for (const TIgenybevRec* r : {&a, &b, &c, &d}) {
    EXPECT_NEAR(std::fabs(r->M), 5, tol);
    EXPECT_NEAR(std::fabs(r->V), 5, tol);
    EXPECT_NEAR(r->N, 0, tol);
    EXPECT_NEAR(r->T, 0, tol);
  }
  EXPECT_LT(a.M * b.M, 0) << "hogging at the ends, sagging at the load";
  EXPECT_NEAR(b.M, c.M, tol) << "the moment is continuous at the node";
  EXPECT_LT(b.V * c.V, 0) << "the shear force changes sign at the load";
  // The other plane bends nothing; its forces are read when the plane
  // changes, and the first plane's come back with it.
  ASSERT_TRUE(chain.ReloadForces(model.db, 2));
  EXPECT_EQ(chain.BendingPlane, 2);
  for (size_t i = 0; i < chain.RawPoints.Count(); ++i) {
    EXPECT_NEAR(chain.RawPoints.At(i, 1).M, 0, tol) << i;
    EXPECT_NEAR(chain.RawPoints.At(i, 1).V, 0, tol) << i;
  }
  chain.BuildDiagrams();
  for (const TForceEnvelopeRec& e : chain.ForceEnvelopeReduced) EXPECT_NEAR(e.v[9], 0, tol);
  ASSERT_TRUE(chain.ReloadForces(model.db, 1));
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(mid, 1).M), 5, tol);
  EXPECT_FALSE(chain.ReloadForces(model.db, 3));
  EXPECT_EQ(chain.BendingPlane, 1);
}

// Support widths the engineer changes go into the snapshot; the raw
// supports follow it, and so they stay when the other plane's forces are
// read.
TEST_F(FixedBeamTest, ChangedSupportWidthsSurviveAReloadOfTheForces) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  TGerSupportRec r{};
  ASSERT_TRUE(chain.GetSnapshotSupport(1, r));
  r.ActualRight = r.TheoreticalRight = 0.25;
  chain.PutSnapshotSupport(1, r);
  chain.PutSnapshotSupport(7, r);  // no such support: nothing happens
  EXPECT_EQ(chain.SnapshotSupports.Count(), 2);
  chain.RebuildFromSnapshot();
  EXPECT_EQ(chain.Supports[0].ActualRight, 0.25);
  EXPECT_EQ(chain.Supports[0].TheoreticalRight, 0.25);
  ASSERT_TRUE(chain.ReloadForces(model.db, 2));
  EXPECT_EQ(chain.Supports[0].TheoreticalRight, 0.25);
  TGerSupportRec store{};
  ASSERT_TRUE(chain.SupportStore.Get(1, &store));
  EXPECT_EQ(store.ActualRight, 0.25);
  chain.BuildDiagrams();
  // The first zone now reaches 0.25 into the chain: a point at its face.
  bool face = false;
  for (double x : chain.ReducedPoints.X) face |= std::fabs(x - 0.25) < 1e-12;
  EXPECT_TRUE(face);
}

// Results that are no numbers (a damaged result file) make no diagram: the
// reading stops naming the element, and the forces read before stay.
TEST_F(FixedBeamTest, AResultThatIsNoNumberStopsTheReadingAndNamesTheElement) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  EXPECT_EQ(chain.LoadError, 0);
  EXPECT_EQ(chain.LoadErrorText(), "");
  const std::vector<double> x = chain.RawPoints.X;
  const double m = chain.RawPoints.At(0, 1).M;
  chain.CaseBlocks[0].Factors[0] = std::nanf("");
  EXPECT_FALSE(chain.ReloadForces(model.db, 2));
  EXPECT_EQ(chain.LoadError, 47600);
  EXPECT_EQ(chain.LoadErrorElement, model.db.Lines().Attr(1).ElementNumber);
  EXPECT_NE(chain.LoadErrorText().find(std::to_string(chain.LoadErrorElement)), std::string::npos);
  EXPECT_NE(chain.LoadErrorText().find("not a number"), std::string::npos);
  EXPECT_EQ(chain.BendingPlane, 1);
  EXPECT_EQ(chain.RawPoints.X, x);
  EXPECT_EQ(chain.RawPoints.At(0, 1).M, m);
  EXPECT_EQ(chain.SupportStore.Count(), 2);
}

TEST_F(FixedBeamTest, TheParametersChooseThePlaneAndCancelPutsBackEachLinesOwn) {
  TKorvDataBase& db = model.db;
  TBeamDesignRec own{};
  db.Lines().GetBeamDesignParams(2, own);
  own.Bytes[45] = 1;  // Qy-Mz
  db.Lines().SetBeamDesignParams(2, own);
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(db, TBeamChainView{1, 0, 1}));
  EXPECT_EQ(std::memcmp(chain.Request.Params.b, own.Bytes, sizeof own.Bytes), 0) << "the first line with a record";
  EXPECT_EQ(chain.BendingPlane, 2);
  EXPECT_NEAR(chain.RawPoints.At(At(chain, 2), 1).M, 0, 1e-3) << "plane 2's forces";
  // The window writes its record to every line; Cancel puts back what each
  // had: line 1 none, line 2 its own.
  TBeamDesignRec changed = own;
  changed.Bytes[45] = 0;
  changed.Bytes[13] ^= 0xFF;
  db.Lines().SetBeamDesignParams(1, changed);
  db.Lines().SetBeamDesignParams(2, changed);
  chain.RestoreLineParams(db);
  EXPECT_FALSE(db.Lines().HasBeamDesignParams(1));
  ASSERT_TRUE(db.Lines().HasBeamDesignParams(2));
  TBeamDesignRec back{};
  db.Lines().GetBeamDesignParams(2, back);
  EXPECT_EQ(std::memcmp(back.Bytes, own.Bytes, sizeof own.Bytes), 0);
}

TEST_F(FixedBeamTest, TheShownCasesGiveTheBlocks) {
  TBeamChain chain;
  // Case 2 alone: the axial force 1.5 of opposite signs in the two beams.
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 2}));
  ASSERT_EQ(chain.CaseBlocks.size(), 1u);
  const size_t mid = At(chain, 2);
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(mid, 1).N), 1.5, 1e-3);
  EXPECT_NEAR(chain.RawPoints.At(mid, 1).N, -chain.RawPoints.At(mid + 1, 1).N, 1e-3);
  // An envelope shows every result: case 1 then case 2.
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 1, 0}));
  ASSERT_EQ(chain.RawPoints.CaseCount(), 2);
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(0, 1).M), 5, 1e-3);
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(mid, 2).N), 1.5, 1e-3);
  EXPECT_EQ(chain.ForceStore.Count(), 2 * int64_t(chain.RawPoints.Count()));
  // A case the results do not hold, or no results of that set: no chain.
  EXPECT_FALSE(chain.LoadChain(model.db, TBeamChainView{1, 0, 3}));
  EXPECT_TRUE(chain.RawPoints.Empty());
  EXPECT_FALSE(chain.LoadChain(model.db, TBeamChainView{2, 0, 1}));
  EXPECT_TRUE(chain.RawPoints.Empty());
}

TEST_F(FixedBeamTest, NoChainWithoutASelectionThatFormsOne) {
  TBeamChain chain;
  model.db.Lines().SetFlag(1, kFlagsSelected, false);
  model.db.Lines().SetFlag(2, kFlagsSelected, false);
  EXPECT_FALSE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  EXPECT_TRUE(chain.RawPoints.Empty());
  // A single selected beam is the chain, its nodal supports at its ends.
  model.db.Lines().SetFlag(2, kFlagsSelected, true);
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  EXPECT_EQ(chain.ChainLines.Count(), 1);
  EXPECT_NEAR(chain.RawPoints.X.front(), 0, 1e-6);
  EXPECT_NEAR(chain.RawPoints.X.back(), 2, 1e-6);
  // Node 2 carries no support: a zero-width one is added there.
  EXPECT_TRUE(chain.StartSupportAdded);
  EXPECT_FALSE(chain.EndSupportAdded);
  EXPECT_EQ(chain.AddedStartCount, 1);
  ASSERT_EQ(chain.Supports.size(), 2u);
  EXPECT_EQ(chain.Supports[0].Point, 0);
  EXPECT_EQ(chain.Supports[0].ActualRight, 0);
}

// The Hungarian code takes 0.025 x the clear span off every support width
// in the chain query: the column's 0.15 becomes 0.15 - 0.025 x (2 - 0.15)
// = 0.10375 on both sides of node 2 (the actual widths). The chain takes
// as much again off them for the zones: 0.10375 - 0.025 x (2 - 0.10375) =
// 0.05634375 (the theoretical widths) -- also beside the free end, whose
// missing support must not lengthen the span.
TEST_F(ColumnNodeTest, TheColumnGivesTheNodeItsWidthsAndTheFreeEndAZeroSupport) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  const int64_t np = chain.PointXStore.Count();
  ASSERT_EQ(chain.SupportStore.Count(), 3);
  const TGerSupportRec first = ChainSupportRecord(chain, 1);
  EXPECT_EQ(first.Point, 1);
  EXPECT_EQ(first.ActualLeft, 0);
  EXPECT_EQ(first.ActualRight, 0);
  const TGerSupportRec node = ChainSupportRecord(chain, 2);
  EXPECT_NEAR(chain.PointXStore.GetValue(node.Point), 2, 1e-6);
  EXPECT_NEAR(chain.PointXStore.GetValue(node.Point + 1), 2, 1e-6) << "the support is at the first beam's last point";
  EXPECT_NEAR(node.ActualLeft, 0.10375, 1e-9);
  EXPECT_NEAR(node.ActualRight, 0.10375, 1e-9);
  EXPECT_NEAR(node.TheoreticalLeft, 0.05634375, 1e-9);
  EXPECT_NEAR(node.TheoreticalRight, 0.05634375, 1e-9);
  const TGerSupportRec end = ChainSupportRecord(chain, 3);
  EXPECT_EQ(end.Point, int32_t(np));
  EXPECT_EQ(end.ActualLeft, 0);
  EXPECT_EQ(end.TheoreticalLeft, 0);
  EXPECT_FALSE(chain.StartSupportAdded);
  EXPECT_TRUE(chain.EndSupportAdded);
  EXPECT_EQ(chain.AddedEndCount, 1);
  // The cantilever: M = 10 x 2 = 20 at the node, 0 at the free end, V = 10.
  const size_t second = size_t(node.Point);  // the second copy of node 2, 0-based
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(second, 1).M), 20, 1e-3);
  EXPECT_NEAR(chain.RawPoints.At(size_t(np - 1), 1).M, 0, 1e-3);
  EXPECT_NEAR(std::fabs(chain.RawPoints.At(size_t(np - 1), 1).V), 10, 1e-3);
  // The zone of the node in the reduced diagrams: its faces at the
  // theoretical widths.
  chain.BuildDiagrams();
  const TGerendaRecArr& r = chain.ReducedPoints;
  const double xs = 2;
  bool left = false, right = false;
  for (size_t i = 0; i < r.Count(); ++i) {
    left |= std::fabs(r.X[i] - (xs - 0.05634375)) < 1e-9;
    right |= std::fabs(r.X[i] - (xs + 0.05634375)) < 1e-9;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  EXPECT_NEAR(r.X[size_t(chain.SupportPoints[1])], 2, 1e-9);
  for (size_t i = 1; i < r.Count(); ++i) EXPECT_LE(r.X[i] - r.X[i - 1], 0.02 + 1e-9) << i;
}

// The governing combinations of the code (case 1 permanent, case 2
// variable): every section's minimum and maximum of every component asks
// for a combination, and the chain keeps each distinct one once. Their
// envelope at a section is the governing extreme there.
TEST(BeamChainGoverningTest, EachDistinctCombinationOnceAndTheirEnvelopeGoverns) {
  analysed::TAnalysedModel model;
  TKorvDataBase& db = model.db;
  BuildFixedChain(db);
  SetPermanentAndVariableCases(db, 2);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  SelectChainLines(db, {1, 2});
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(db, TBeamChainView{1, 4, 0}));
  const TEredmBlokkList& blocks = chain.CaseBlocks;
  ASSERT_FALSE(blocks.empty());
  for (size_t a = 0; a < blocks.size(); ++a)
    for (size_t b = a + 1; b < blocks.size(); ++b) EXPECT_NE(blocks[a].Factors, blocks[b].Factors) << a << " " << b;
  TStatikaIEredmObj* set = db.ResultSets()->StatikaI.get();
  const int32_t beam = db.Lines().GetResultIndex(1);
  const int32_t sections = set->BeamForces->GetSectionCount(beam);
  EXPECT_LT(blocks.size(), size_t(2 * 12 * sections));
  ASSERT_EQ(chain.RawPoints.CaseCount(), int32_t(blocks.size()));
  // Beam 1, every section: the largest and smallest My over the chain's
  // cases are the governing ones (component 5).
  for (int32_t g = 1; g <= sections; ++g) {
    double lo = 1e300, hi = -1e300;
    for (int32_t c = 1; c <= chain.RawPoints.CaseCount(); ++c) {
      lo = std::min(lo, chain.RawPoints.At(size_t(g - 1), c).M);
      hi = std::max(hi, chain.RawPoints.At(size_t(g - 1), c).M);
    }
    std::string text;
    TRudIgeRec min{}, max{};
    set->GoverningBeamForces->Explain(1, 5, g, 1, text, min);
    set->GoverningBeamForces->Explain(1, 5, g, 2, text, max);
    EXPECT_NEAR(lo, min.v[4], 1e-4) << g;
    EXPECT_NEAR(hi, max.v[4], 1e-4) << g;
  }
}

// A rib along the edge of a shell (surface kind 4) with an eccentricity of
// 0.2 m, pulled along its axis: at each of its three sections the axial
// force leaves and its moment e x Nx joins My; the chain says so once.
// Along a plain surface nothing changes.
class RibChainTest : public ::testing::TestWithParam<uint8_t> {};

TEST_P(RibChainTest, TheEccentricAxialForceOfARibOnAShellBecomesMoment) {
  analysed::TAnalysedModel model;
  TKorvDataBase& db = model.db;
  db.SetDesignCode(2);
  const TVector3 at[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec section{};
  section.Name.Set("rib");
  section.A = 0.08, section.It = 1e-3, section.Iy = 1e-3, section.Iz = 4e-4, section.Width = 0.2, section.Height = 0.4;
  db.Sections().AddSection(section);
  const int32_t rib = int32_t(fixture::AddLine(db, 1, 2, lkRib, 1));
  TLineAttrRec attr{};
  db.Lines().GetAttr(rib, attr);
  attr.Section = 1;
  attr.Rib.EccentricityZ = 0.2f;
  db.Lines().PutAttr(rib, attr);
  const int32_t e2 = int32_t(fixture::AddLine(db, 2, 3)), e3 = int32_t(fixture::AddLine(db, 3, 4)),
                e4 = int32_t(fixture::AddLine(db, 4, 1));
  const uint8_t kind = GetParam();
  fixture::AddSurface(db, {1, 2, 3, 4}, {rib, e2, e3, e4}, kind, 1, kind == ekShell ? 0.2f : 0.0f);
  TSupportRec edge{};
  edge.Kind = skLineGlobal;
  edge.Ref = rib;
  edge.Surface[0] = 1;
  for (double& k : edge.Stiffness) k = 1e5;
  db.Supports().AddSupport(edge);
  analysed::AddNodalSupport(db, 1);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 2, 100, -10);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  db.Lines().SetFlag(rib, kFlagsSelected, true);
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(db, TBeamChainView{1, 0, 1}));
  EXPECT_EQ(chain.ChainKind, lkRib);
  ASSERT_EQ(chain.RawPoints.Count(), 3u);
  EXPECT_EQ(chain.RawPoints.X, (std::vector<double>{0, 2, 4}));
  const bool shell = kind == ekShell;
  EXPECT_EQ(chain.EccentricRibs, shell);
  TBordaIgeRec r{};
  ASSERT_TRUE(db.ResultSets()->StatikaI->RibForces->GetForce(1, db.Lines().GetResultIndex(rib), r));
  double pulled = 0;
  for (size_t h = 0; h < 3; ++h) {
    const float nx = r.v[h][0], my = r.v[h][4];
    pulled = std::max(pulled, std::fabs(double(nx)));
    const TIgenybevRec& f = chain.RawPoints.At(h, 1);
    EXPECT_NEAR(f.N, shell ? 0.0 : nx, 1e-4) << h;
    EXPECT_NEAR(f.M, shell ? my + 0.2f * nx : my, 1e-3) << h;
  }
  EXPECT_GT(pulled, 1.0) << "the rib must carry an axial force for the test to mean anything";
}

INSTANTIATE_TEST_SUITE_P(SurfaceKinds, RibChainTest, ::testing::Values(uint8_t(ekShell), uint8_t(ekPlain)));

// An element with a single result section adds one point; the element after
// it starts at the end of the first (2 m), not at that point (1 m).
TEST(BeamChainSectionsTest, AnElementWithOneSectionAddsOnePoint) {
  TKorvDataBase db;
  db.Create();
  TStatikaIEredmObj set(db);
  TBurkRudIgeObj forces(db, set);
  forces.Create(2);
  // Beam 1: one section at 1 m (of 2 m); beam 2: three at 0, 1 and 2 m.
  const TResultIndexRec one{1, 1}, three{2, 3};
  forces.IndexStore().Put(1, &one);
  forces.IndexStore().Put(2, &three);
  const TRudIgeRec records[] = {{1, {1, 2, 3, 4, 5, 6}}, {0, {0, 0, 7, 0, 8, 0}}, {1, {0, 0, 9, 0, 10, 0}},
                                {2, {0, 0, 11, 0, 12, 0}}};
  for (int64_t i = 0; i < 4; ++i) forces.DataStore().Put(i + 1, &records[i]);
  TBeamChain chain;
  TEredmBlokkV block;
  block.Factors = {1};
  chain.CaseBlocks = {block};
  chain.ActualWidths = chain.TheoreticalWidths = {{0, 0}, {kNoSupportWidth, kNoSupportWidth}, {0, 0}};
  chain.ForceStore.RowLength = 4;
  chain.ForceStore.ZeroRange(1, 4);
  chain.AddSupport(1, 0, 0, 0, 0);
  chain.AddBeamSections(forces, 1, 0);
  ASSERT_EQ(chain.PointXStore.Count(), 1);
  chain.ChainLength = 2;
  chain.AddBeamSections(forces, 2, 1);
  ASSERT_EQ(chain.PointXStore.Count(), 4);
  EXPECT_EQ(chain.PointXStore.GetValue(1), 1);
  EXPECT_EQ(chain.PointXStore.GetValue(2), 2);
  EXPECT_EQ(chain.PointXStore.GetValue(4), 4);
  // Plane 1: N = Nx, V = Vz, M = My, T = Tx.
  TGerForceRec f{};
  chain.ForceStore.Get(1, &f);
  EXPECT_EQ(f.N, 1);
  EXPECT_EQ(f.V, 3);
  EXPECT_EQ(f.M, 5);
  EXPECT_EQ(f.T, 4);
  chain.ForceStore.Get(4, &f);
  EXPECT_EQ(f.M, 12);
  // Supports: the first point and the last point of beam 2 (node 2); node 1
  // carries none.
  ASSERT_EQ(chain.SupportStore.Count(), 2);
  TGerSupportRec s{};
  chain.SupportStore.Get(2, &s);
  EXPECT_EQ(s.Point, 4);
}

// A cantilever of two beams held at node 1, 10 down at its free end node 3:
// |M| = 10 x the distance from the free end (40 at the support, 20 at node
// 2). Beams whose local x runs from node 3 to node 1 turn the chain round,
// so that every element's diagram stays in its place.
TEST(BeamChainDirectionTest, TheChainRunsAlongTheElementsLocalX) {
  for (const uint8_t direction : {uint8_t(1), uint8_t(2)}) {
    analysed::TAnalysedModel model;
    TKorvDataBase& db = model.db;
    db.SetDesignCode(2);
    AddTwoChainBeams(db);
    for (int64_t l = 1; l <= 2; ++l) {
      TLineAttrRec a = db.Lines().Attr(l);
      a.Direction = direction;
      db.Lines().PutAttr(l, a);
    }
    analysed::AddNodalSupport(db, 1);
    fixture::AddLoadCases(db, 1);
    analysed::AddNodalForce(db, 1, 3, 0, -10);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    SelectChainLines(db, {1, 2});
    TBeamChain chain;
    ASSERT_TRUE(chain.LoadChain(db, TBeamChainView{1, 0, 1}));
    const bool turned = direction == 2;
    EXPECT_EQ(chain.ChainLines.GetValue(1), turned ? 2 : 1) << int(direction);
    const TGerendaRecArr& r = chain.RawPoints;
    const size_t np = r.Count();
    // |M| at each point from its distance to the free end.
    for (size_t i = 0; i < np; ++i) {
      const double fromFree = turned ? r.X[i] : 4 - r.X[i];
      EXPECT_NEAR(std::fabs(r.At(i, 1).M), 10 * fromFree, 1e-3) << int(direction) << " x " << r.X[i];
    }
    // The nodal support at node 1 is a real support at its end of the
    // chain; the free end gets an added one.
    EXPECT_EQ(chain.StartSupportAdded, turned);
    EXPECT_EQ(chain.EndSupportAdded, !turned);
  }
}
