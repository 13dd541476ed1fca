// Deleting surfaces hands their edge loads to the neighbours across the
// loaded edges, tells the user of every edge load that finds no free slot,
// and keeps the loads on the other surfaces in step with the renumbering.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/settings/ShellHooks.h"
#include "model/tests/ModelFixture.h"

namespace {

std::vector<std::string> warnings;
void Capture(const std::string& text, int32_t) { warnings.push_back(text); }

using TRec = fixture::TMemoryLoads::TRec;

// Two plate quadrilaterals side by side sharing line 2 (edge 2 of a, edge 4
// of b), and a triangle c away from them.
class SurfaceDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.LoadRecords = &loads;
    warnings.clear();
    saved = ShowWarningProc;
    ShowWarningProc = Capture;
    for (const TVector3& p : {TVector3{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {5, 5, 0},
                              {6, 5, 0}, {5, 6, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    for (auto [p, q] : {std::pair{1, 2}, {2, 5}, {5, 4}, {4, 1}, {2, 3}, {3, 6}, {6, 5}, {7, 8}, {8, 9}, {9, 7}})
      fixture::AddLine(db, p, q, lkPlainEdge);
    a = fixture::AddSurface(db, {1, 2, 5, 4}, {1, 2, 3, 4}, ekPlate, 0, 0.2f);
    b = fixture::AddSurface(db, {2, 3, 6, 5}, {5, 6, 7, 2}, ekPlate, 0, 0.2f);
    c = fixture::AddSurface(db, {7, 8, 9}, {8, 9, 10}, ekPlate, 0, 0.2f);
  }
  void TearDown() override {
    ShowWarningProc = saved;
    db.LoadRecords = nullptr;
  }
  // An edge load of the case on edge e (1-based) of surface s.
  static TRec EdgeLoad(int32_t loadCase, int64_t s, int e, uint8_t system, float value) {
    TRec r = fixture::TMemoryLoads::Make(loadCase, int32_t(s), 17);
    std::memcpy(r.data() + 1 + 8 * e, &value, 4);
    r[size_t(104 + e)] = system;
    r[size_t(108 + e)] = 1;
    return r;
  }
  static float EdgeValue(const TRec& r, int e) {
    float v;
    std::memcpy(&v, r.data() + 1 + 8 * e, 4);
    return v;
  }
  TDBFeluletObj& s() { return db.Surfaces(); }
  TKorvDataBase db;
  fixture::TMemoryLoads loads;
  TMessageBoxProc saved = nullptr;
  int64_t a = 0, b = 0, c = 0;
};

}  // namespace

TEST_F(SurfaceDeletionTest, AGlobalEdgeLoadMovesIntoTheNeighboursFreeSlot) {
  loads.Add(EdgeLoad(1, a, 2, 'G', 3.5f));
  loads.Add(EdgeLoad(1, b, 1, 'G', 1.0f));  // b's own load of the case, edge 4 free
  loads.Add(EdgeLoad(2, a, 1, 'G', 9.0f));  // on an edge no surface shares: goes
  s().DeleteSurfaces(a, true, false, true);
  ASSERT_EQ(s().Count(), 2);
  ASSERT_EQ(loads.Recs.size(), 1u);
  const TRec& r = loads.Recs[0];
  EXPECT_EQ(loads.Entity(0), 1);  // b is now surface 1
  EXPECT_EQ(r[108 + 4], 1);
  EXPECT_EQ(EdgeValue(r, 4), 3.5f);
  EXPECT_EQ(r[104 + 4], 'G');
  EXPECT_EQ(EdgeValue(r, 1), 1.0f);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SurfaceDeletionTest, ANewEdgeLoadIsMadeWhenTheNeighbourHasNoneOfTheCase) {
  loads.Add(EdgeLoad(3, b, 4, 'L', 2.0f));
  s().DeleteSurfaces(b, true, false, true);
  ASSERT_EQ(loads.Recs.size(), 1u);
  EXPECT_EQ(loads.Entity(0), int32_t(a));
  EXPECT_EQ(loads.Recs[0][108 + 2], 1);
  EXPECT_EQ(EdgeValue(loads.Recs[0], 2), 2.0f);
}

TEST_F(SurfaceDeletionTest, AnEdgeLoadThatFindsTheSlotTakenIsReported) {
  loads.Add(EdgeLoad(1, a, 2, 'G', 3.5f));
  loads.Add(EdgeLoad(1, b, 4, 'G', 1.0f));
  s().DeleteSurfaces(a, true, false, true);
  ASSERT_EQ(loads.Recs.size(), 1u);
  EXPECT_EQ(EdgeValue(loads.Recs[0], 4), 1.0f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("1 edge load"), std::string::npos) << warnings[0];
}

TEST_F(SurfaceDeletionTest, ALocalEdgeLoadNeedsTheSameKindAndAxes) {
  TSurfaceRec r = s().Surface(b);
  r.Kind = ekShell;
  s().PutSurface(b, r);
  loads.Add(EdgeLoad(1, a, 2, 'L', 3.5f));
  s().DeleteSurfaces(a, true, false, true);
  EXPECT_TRUE(loads.Recs.empty());
  EXPECT_TRUE(warnings.empty());  // no neighbour to take it: it goes with the surface

  int32_t edge = 0;
  int64_t neighbour = 0;
  EXPECT_FALSE(s().FindEdgeNeighbour(1, 4, nullptr, edge, neighbour));
}

TEST_F(SurfaceDeletionTest, NeighboursOrientationAndCorners) {
  int32_t edge = 0;
  int64_t neighbour = 0;
  EXPECT_TRUE(s().FindEdgeNeighbour(a, 2, nullptr, edge, neighbour));
  EXPECT_EQ(neighbour, b);
  EXPECT_EQ(edge, 4);
  EXPECT_FALSE(s().FindEdgeNeighbour(a, 1, nullptr, edge, neighbour));
  TSwapLong map;
  map.Create();
  for (int32_t i = 1; i <= 3; ++i) map.SetValue(i, i == b ? 0 : i);
  EXPECT_FALSE(s().FindEdgeNeighbour(a, 2, &map, edge, neighbour));
  EXPECT_TRUE(s().SameOrientation(a, b));
  EXPECT_FALSE(s().SameOrientation(a, a));
  EXPECT_TRUE(s().SharesCorner(a, b));
  EXPECT_FALSE(s().SharesCorner(a, c));
}

TEST_F(SurfaceDeletionTest, LoadsFollowTheRenumberingOrGo) {
  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(c), 15));
  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(a), 16));
  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(a), 33));  // placed again by position
  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(a), 34));  // kept, loses its polygon
  loads.Add(fixture::TMemoryLoads::Make(1, 2, 5));            // a line load stays as it is
  s().DeleteSurfaces(a, false, true, false);
  ASSERT_EQ(loads.Recs.size(), 4u);
  EXPECT_EQ(loads.Entity(0), 2);
  EXPECT_EQ(loads.Entity(1), int32_t(a));
  EXPECT_EQ(loads.Entity(2), 0);
  EXPECT_EQ(loads.Entity(3), 2);
  // Skipping the processing leaves the pending kinds to the caller.
  EXPECT_TRUE(db.PendingChanges.Has(ckSurfaceElements));
}

TEST_F(SurfaceDeletionTest, SurfaceAndPointLoadsAreDeletedByCaseKindAndLine) {
  TRec twoEdges = EdgeLoad(1, a, 1, 'G', 1);
  twoEdges[108 + 2] = 1;
  loads.Add(twoEdges);
  loads.Add(EdgeLoad(1, b, 1, 'G', 1));
  loads.Add(EdgeLoad(2, b, 1, 'G', 1));
  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(c), 16));
  // Loads on surface c, and edge loads along line 2 (a's edge 2).
  EXPECT_EQ(s().DeleteSurfaceLoads(c, 2, 1, (1ull << 16) | (1ull << 17)), 1);
  ASSERT_EQ(loads.Recs.size(), 3u);
  EXPECT_EQ(loads.Recs[0][108 + 2], 0);
  EXPECT_EQ(loads.Recs[0][108 + 1], 1);
  EXPECT_EQ(s().DeleteSurfaceLoads(b, 2, 0, 1ull << 17), 2);

  loads.Add(fixture::TMemoryLoads::Make(1, int32_t(a), 33));
  loads.Add(fixture::TMemoryLoads::Make(2, int32_t(a), 33));
  loads.Selected.back() = true;
  EXPECT_EQ(s().DeletePointLoads(0, 0), 1);
  EXPECT_EQ(s().DeletePointLoads(2, 2), 0);
  EXPECT_EQ(s().DeletePointLoads(2, 1), 1);
  EXPECT_EQ(loads.Recs.size(), 1u);
}

TEST_F(SurfaceDeletionTest, FoundationsAreCleared) {
  TSurfaceRec r = s().Surface(a);
  r.Foundation[2] = 10;
  s().PutSurface(a, r);
  s().SetFlag(a, kFlagsSelected, true);
  s().ClearFoundations(0);
  EXPECT_EQ(s().Surface(a).Foundation[2], 0);
  EXPECT_EQ(s().SelectedCount(), 0);
  EXPECT_EQ(s().SupportedCount(), 0);
}
