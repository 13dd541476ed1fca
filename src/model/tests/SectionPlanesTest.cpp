// Section planes: the cut elements are chained end to end and stop at a kink, a cut along element sides keeps to
// one side, untouched or merely touched elements are not cut, a ring is written as one chain, a long strip chains
// without deep recursion, and planes keep their names, views and file records.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/CodeRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A strip of shell elements between y = 0 and y = 1 along a profile of
// points in the x-z plane; closed: the last element joins the first nodes.
void Strip(TKorvDataBase& db, const std::vector<TVector3>& profile, bool closed = false) {
  const int32_t n = int32_t(profile.size());
  std::vector<int32_t> low, high, rungs, along0, along1;
  for (const TVector3& p : profile) {
    low.push_back(int32_t(db.Nodes().AddNode({p.x, 0, p.z}, 0, true, 0)));
    high.push_back(int32_t(db.Nodes().AddNode({p.x, 1, p.z}, 0, true, 0)));
    rungs.push_back(int32_t(fixture::AddLine(db, low.back(), high.back(), lkPlainEdge)));
  }
  const int32_t elements = closed ? n : n - 1;
  for (int32_t i = 0; i < elements; ++i) {
    const int32_t j = (i + 1) % n;
    const int32_t a = int32_t(fixture::AddLine(db, low[size_t(i)], low[size_t(j)], lkPlainEdge));
    const int32_t b = int32_t(fixture::AddLine(db, high[size_t(i)], high[size_t(j)], lkPlainEdge));
    fixture::AddSurface(db, {low[size_t(i)], low[size_t(j)], high[size_t(j)], high[size_t(i)]},
                        {a, rungs[size_t(j)], b, rungs[size_t(i)]}, ekShell);
  }
}

TSectionPlaneRec Plane(const std::string& name, TVector3 point, TVector3 normal) {
  TSectionPlaneRec r{};
  TDBMetszoSikObj::SetName(r, name);
  r.Point = point;
  r.Normal = normal;
  return r;
}

class SectionPlanesTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  TDBMetszoSikObj& planes() { return db.SectionPlanes(); }
  // The chains of plane 1 as element lists.
  std::vector<std::vector<int32_t>> Chains() {
    planes().RebuildChains();
    TSectionPlaneRec r;
    planes().GetPlane(1, r);
    std::vector<std::vector<int32_t>> out;
    TMetszesDataA points;
    for (int32_t k = 1; k <= r.ChainCount; ++k) {
      planes().GetChainPoints(1, k, points);
      out.emplace_back();
      for (const TSectionPointRec& p : points) out.back().push_back(p.Surface);
      // Each cut starts where the one before it ends.
      for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_LT(PointDistance(At(points[i], false), At(points[i + 1], true)), 1e-9) << "chain " << k;
    }
    return out;
  }
  TVector3 At(const TSectionPointRec& p, bool first) {
    const TSurfaceRec& s = db.Surfaces().Surface(p.Surface);
    const int32_t k = first ? p.K1 : p.K2;
    const double t = first ? p.T1 : p.T2;
    const TVector3 a = db.Nodes().Coord(s.Corners[k - 1]), b = db.Nodes().Coord(s.Corners[k % 4]);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(SectionPlanesTest, AStraightStripIsOneChainEndToEnd) {
  Strip(db, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  planes().AddPlane(Plane("A", {0, 0.5, 0}, {0, 1, 0}));
  const auto chains = Chains();
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0], (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Each element's cut through the surface index, the ends marked.
  TChainFile& index = planes().SurfaceIndex();
  TSectionSurfaceRef ref{};
  index.First(1);
  ASSERT_NE(index.NextPayload(&ref), 0);
  EXPECT_EQ(ref.Plane, 1);
  EXPECT_EQ(ref.End, 1);
  index.First(3);
  ASSERT_NE(index.NextPayload(&ref), 0);
  EXPECT_EQ(ref.End, 0);
  EXPECT_EQ(planes().SideOfCut(ref.Point), 0);
  TMetszesDataA none;
  planes().GetChainPoints(1, 0, none);
  EXPECT_TRUE(none.empty());
}

TEST_F(SectionPlanesTest, AKinkBeyondTheContourAngleStartsANewChain) {
  for (const auto& [degrees, expected] : {std::pair{20.0, 2u}, std::pair{5.0, 1u}}) {
    db.Clear();
    const double a = degrees * M_PI / 180;
    Strip(db, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2 + std::cos(a), 0, std::sin(a)},
               {2 + 2 * std::cos(a), 0, 2 * std::sin(a)}});
    planes().AddPlane(Plane("K", {0, 0.5, 0}, {0, 1, 0}));
    size_t records = 0;
    const auto chains = Chains();
    for (const auto& c : chains) records += c.size();
    EXPECT_EQ(chains.size(), expected) << degrees;
    EXPECT_EQ(records, 4u) << degrees;
  }
}

TEST_F(SectionPlanesTest, ACutAlongSidesKeepsToOneSide) {
  fixture::BuildGrid(db, 5, 3, false);  // 4 x 2 elements
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Kind = ekShell;
  planes().AddPlane(Plane("X", {2, 0, 0}, {1, 0, 0}));
  const auto chains = Chains();
  size_t records = 0;
  for (const auto& c : chains) {
    records += c.size();
    int side = 0;
    for (const int32_t s : c) {
      TVector3 centre;
      db.Surfaces().GetCentre(s, centre);
      const int here = centre.x < 2 ? -1 : 1;
      if (side == 0) side = here;
      EXPECT_EQ(here, side) << "a chain crosses the plane";
    }
  }
  EXPECT_EQ(records, 4u);  // both columns are cut
  TSectionPointRec p;
  ASSERT_TRUE(planes().GetChainPoint(1, p));
  EXPECT_NE(planes().SideOfCut(1), 0);
}

TEST_F(SectionPlanesTest, ElementsInThePlaneOrTouchingItAtACornerAreNotCut) {
  fixture::BuildGrid(db, 3, 3, false);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Kind = ekShell;
  planes().AddPlane(Plane("Z", {0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Chains().empty());
  planes().DeletePlane(1);
  const double r = std::sqrt(0.5);
  planes().AddPlane(Plane("C", {0, 0, 0}, {r, r, 0}));  // through the corner node only
  EXPECT_TRUE(Chains().empty());
  // Plain surfaces are never cut.
  planes().DeletePlane(1);
  planes().AddPlane(Plane("Y", {0, 0.5, 0}, {0, 1, 0}));
  EXPECT_EQ(Chains().size(), 1u);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Kind = ekPlain;
  EXPECT_TRUE(Chains().empty());
}

TEST_F(SectionPlanesTest, AClosedTubeIsOneChain) {
  Strip(db, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true);
  // The contour angle lets the square's corners through.
  db.ModelSettings.ContourAngle = 95;
  planes().AddPlane(Plane("T", {0, 0.5, 0}, {0, 1, 0}));
  const auto chains = Chains();
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].size(), 4u);
}

TEST_F(SectionPlanesTest, ALongStripChainsWithoutDeepRecursion) {
  std::vector<TVector3> profile;
  for (int i = 0; i <= 50000; ++i) profile.push_back({double(i), 0, 0});
  Strip(db, profile);
  planes().AddPlane(Plane("L", {0, 0.5, 0}, {0, 1, 0}));
  const auto chains = Chains();
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].size(), 50000u);
}

TEST_F(SectionPlanesTest, NamesViewsAndTheModelFile) {
  TSwapFile& views = db.ViewStore(TKorvDataBase::vsViewStates);
  const std::vector<uint8_t> view(size_t(views.RecordSize()), 0);
  views.Append(view.data());
  views.Append(view.data());
  EXPECT_EQ(planes().AddPlane(Plane("North", {0, 0, 0}, {0, 1, 0})), 1);
  EXPECT_EQ(planes().AddPlane(Plane("South", {0, 5, 0}, {0, 1, 0})), 2);
  TSwapFile& shown = db.ViewStore(TKorvDataBase::vsSectionPlanesShown);
  EXPECT_EQ(shown.Count(), 4);
  uint8_t b = 0;
  shown.Put(1, &b);  // the first view hides North
  // A plane named like another, ignoring case, replaces it.
  EXPECT_EQ(planes().AddPlane(Plane("NORTH", {0, 1, 0}, {0, 1, 0})), 2);
  EXPECT_EQ(planes().Count(), 2);
  EXPECT_EQ(planes().IndexOfName("north"), 2);
  std::vector<uint8_t> rows(4);
  shown.GetRange(1, 4, rows.data());
  EXPECT_EQ(rows, (std::vector<uint8_t>{1, 1, 1, 1}));
  planes().SetPlaneName(1, "A very long plane name indeed");
  TSectionPlaneRec r;
  planes().GetPlane(1, r);
  EXPECT_EQ(TDBMetszoSikObj::PlaneName(r), "A very long plane ");
  TLocalFrame frame;
  planes().GetPlaneFrame(1, frame);
  EXPECT_NEAR(std::fabs(frame[1].y), 1, 1e-12);  // y along the normal
  EXPECT_NEAR(frame[0].y, 0, 1e-12);

  // Read back, the chain fields are zero until the geometry change is
  // processed.
  Strip(db, {{0, 0, 0}, {1, 0, 0}});
  planes().AddPlane(Plane("Cut", {0, 0.5, 0}, {0, 1, 0}));
  planes().RebuildChains();
  TPackedFile file;
  file.Create();
  planes().SaveToPacked(file);
  TKorvDataBase other;
  other.Create();
  other.SectionPlanes().LoadFromPacked(file);
  ASSERT_EQ(other.SectionPlanes().Count(), 3);
  other.SectionPlanes().GetPlane(3, r);
  EXPECT_EQ(r.ChainCount, 0);
  EXPECT_EQ(TDBMetszoSikObj::PlaneName(r), "Cut");
  EXPECT_TRUE(other.PendingChanges.Has(ckNodeTopology));
}
