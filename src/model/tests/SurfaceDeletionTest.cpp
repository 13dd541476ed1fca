// Deleting surfaces hands their edge loads to the neighbours across the
// loaded edges, tells the user of every edge load that finds no free slot,
// and keeps the loads on the other surfaces in step with the renumbering.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

std::vector<std::string> deletionWarnings;
void CaptureWarning(const std::string& text, int32_t) { deletionWarnings.push_back(text); }

using fixture::MakeLoad;

// Two plate quadrilaterals side by side sharing line 2 (edge 2 of a, edge 4
// of b), and a triangle c away from them.
class SurfaceDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::AddLoadCases(db, 3);
    deletionWarnings.clear();
    saved = ShowWarningProc;
    ShowWarningProc = CaptureWarning;
    for (const TVector3& p : {TVector3{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {5, 5, 0},
                              {6, 5, 0}, {5, 6, 0}})
      db.Nodes().AddNode(p, 0, true, 0);
    for (auto [p, q] : {std::pair{1, 2}, {2, 5}, {5, 4}, {4, 1}, {2, 3}, {3, 6}, {6, 5}, {7, 8}, {8, 9}, {9, 7}})
      fixture::AddLine(db, p, q, lkPlainEdge);
    a = fixture::AddSurface(db, {1, 2, 5, 4}, {1, 2, 3, 4}, ekPlate, 0, 0.2f);
    b = fixture::AddSurface(db, {2, 3, 6, 5}, {5, 6, 7, 2}, ekPlate, 0, 0.2f);
    c = fixture::AddSurface(db, {7, 8, 9}, {8, 9, 10}, ekPlate, 0, 0.2f);
  }
  void TearDown() override { ShowWarningProc = saved; }
  // An edge load of the case on edge e (1-based) of surface s.
  static TTeherRec EdgeLoad(int32_t loadCase, int64_t s, int e, uint8_t system, float value) {
    TTeherRec r = MakeLoad(loadCase, int32_t(s), 17);
    SetLoadSingle(r, 1 + 8 * e, value);
    SetLoadByte(r, 104 + e, system);
    SetLoadByte(r, 108 + e, 1);
    return r;
  }
  static float EdgeValue(const TTeherRec& r, int e) { return LoadSingle(r, 1 + 8 * e); }
  static uint8_t EdgeFlag(const TTeherRec& r, int e) { return LoadByte(r, 108 + e); }
  void Add(const TTeherRec& r) { db.Loads().AddLoad(r); }
  std::vector<TTeherRec> Loads() { return fixture::AllLoads(db); }
  TDBFeluletObj& s() { return db.Surfaces(); }
  TKorvDataBase db;
  TMessageBoxProc saved = nullptr;
  int64_t a = 0, b = 0, c = 0;
};

}  // namespace

TEST_F(SurfaceDeletionTest, AGlobalEdgeLoadMovesIntoTheNeighboursFreeSlot) {
  Add(EdgeLoad(1, a, 2, 'G', 3.5f));
  Add(EdgeLoad(1, b, 1, 'G', 1.0f));  // b's own load of the case, edge 4 free
  Add(EdgeLoad(2, a, 1, 'G', 9.0f));  // on an edge no surface shares: goes
  s().DeleteSurfaces(a, true, false, true);
  ASSERT_EQ(s().Count(), 2);
  const auto loads = Loads();
  ASSERT_EQ(loads.size(), 1u);
  const TTeherRec& r = loads[0];
  EXPECT_EQ(r.Entity, 1);  // b is now surface 1
  EXPECT_EQ(EdgeFlag(r, 4), 1);
  EXPECT_EQ(EdgeValue(r, 4), 3.5f);
  EXPECT_EQ(LoadByte(r, 104 + 4), 'G');
  EXPECT_EQ(EdgeValue(r, 1), 1.0f);
  EXPECT_TRUE(deletionWarnings.empty());
  // The load cases count what the table holds.
  TTeherEsetRec c;
  db.LoadCases().GetLoadCase(1, c);
  EXPECT_EQ(c.LoadCount, 1);
  db.LoadCases().GetLoadCase(2, c);
  EXPECT_EQ(c.LoadCount, 0);
}

TEST_F(SurfaceDeletionTest, ANewEdgeLoadIsMadeWhenTheNeighbourHasNoneOfTheCase) {
  Add(EdgeLoad(3, b, 4, 'L', 2.0f));
  s().DeleteSurfaces(b, true, false, true);
  const auto loads = Loads();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].Entity, int32_t(a));
  EXPECT_EQ(loads[0].Case, 3);
  EXPECT_EQ(EdgeFlag(loads[0], 2), 1);
  EXPECT_EQ(EdgeValue(loads[0], 2), 2.0f);
}

TEST_F(SurfaceDeletionTest, AnEdgeLoadThatFindsTheSlotTakenIsReported) {
  const TProgramTextsOpen texts;  // the warning's words come from the table
  Add(EdgeLoad(1, a, 2, 'G', 3.5f));
  Add(EdgeLoad(1, b, 4, 'G', 1.0f));
  s().DeleteSurfaces(a, true, false, true);
  ASSERT_EQ(Loads().size(), 1u);
  EXPECT_EQ(EdgeValue(Loads()[0], 4), 1.0f);
  ASSERT_EQ(deletionWarnings.size(), 1u);
  EXPECT_EQ(deletionWarnings[0].rfind("Edge loads|1 edge loads were dropped", 0), 0u) << deletionWarnings[0];
}

TEST_F(SurfaceDeletionTest, DeletingALineHandsTheEdgeLoadsOfItsSurfacesOn) {
  Add(EdgeLoad(2, a, 2, 'G', 3.5f));
  db.Lines().DeleteLines(1);  // a's edge 1: a goes, its load on the shared edge stays
  ASSERT_EQ(s().Count(), 2);
  const auto loads = Loads();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].Entity, 1);  // b
  EXPECT_EQ(EdgeValue(loads[0], 4), 3.5f);
}

TEST_F(SurfaceDeletionTest, ALocalEdgeLoadNeedsTheSameKindAndAxes) {
  TSurfaceRec r = s().Surface(b);
  r.Kind = ekShell;
  s().PutSurface(b, r);
  Add(EdgeLoad(1, a, 2, 'L', 3.5f));
  s().DeleteSurfaces(a, true, false, true);
  EXPECT_EQ(db.Loads().Count(), 0);
  EXPECT_TRUE(deletionWarnings.empty());  // no neighbour to take it: it goes with the surface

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
  // A polygon load with one piece on a and one on c.
  TPoliListRec head{};
  const int32_t polygon = int32_t(db.Loads().Polygons().Add(&head));
  TTeherRec piece = MakeLoad(1, int32_t(a), 34);
  SetLoadInt(piece, 42, polygon);
  Add(MakeLoad(1, int32_t(c), 15));
  Add(MakeLoad(1, int32_t(a), 16));
  Add(MakeLoad(1, int32_t(a), 33));  // placed again by position: left as it is
  Add(piece);
  piece.Entity = int32_t(c);
  Add(piece);
  Add(MakeLoad(1, 2, 5));  // a line load stays as it is
  s().DeleteSurfaces(a, false, true, false);
  std::vector<std::pair<int, int32_t>> left;  // kind, entity
  for (const TTeherRec& r : Loads()) left.emplace_back(r.Kind, Val(r.Entity));
  // The polygon is laid again over what remains: its old pieces go, on c as well.
  EXPECT_EQ(left, (std::vector<std::pair<int, int32_t>>{{15, 2}, {33, int32_t(a)}, {5, 2}}));
  EXPECT_EQ(db.Loads().Polygons().Count(), 0);
  // Skipping the processing leaves the pending kinds to the caller.
  EXPECT_TRUE(db.PendingChanges.Has(ckSurfaceElements));

  // With the flag set a point load follows its surface too; clearing the
  // element of a surface drops its loads.
  Add(MakeLoad(1, 2, 16));
  s().DeleteSurfaces(1, false, true, true);
  left.clear();
  for (const TTeherRec& r : Loads()) left.emplace_back(r.Kind, Val(r.Entity));
  EXPECT_EQ(left, (std::vector<std::pair<int, int32_t>>{{15, 1}, {5, 2}, {16, 1}}));
  s().ClearElementProperties(1);
  EXPECT_EQ(db.Loads().Count(), 1);
}

// In a table of many pieces of work every load is renumbered as its kind
// asks, the first and last of each piece too: loads on surfaces follow
// their surface or go, a point load only when asked (the first parameter),
// and loads on nodes and lines whose numbers match a deleted surface stay
// as they are, all in their order, on any number of threads (the second).
class SurfaceDeletionOfManyLoadsTest : public SurfaceDeletionTest,
                                       public ::testing::WithParamInterface<std::tuple<bool, int32_t>> {};

TEST_P(SurfaceDeletionOfManyLoadsTest, EveryLoadFollowsTheRenumberingAsItsKindAsks) {
  const bool points = std::get<0>(GetParam());
  const fixture::TForcedThreadsReset restore;
  solver::ForcedThreadCount = std::get<1>(GetParam());
  // kind, entity: surface a goes, b becomes 1 and c 2.
  const std::pair<uint8_t, int64_t> made[] = {{15, c}, {16, a}, {5, a}, {33, b}, {1, a}, {33, a}, {18, b}};
  constexpr int64_t kLoads = 140003;  // pieces of 65 536 loads and a part
  for (int64_t i = 0; i < kLoads; ++i) {
    const auto [kind, entity] = made[size_t(i) % std::size(made)];
    TTeherRec r = MakeLoad(1 + int32_t(i % 3), int32_t(entity), kind);
    SetLoadSingle(r, 9, float(i));
    Add(r);
  }
  s().DeleteSurfaces(a, false, true, points);
  std::vector<std::pair<float, int32_t>> expected, left;  // value, entity
  for (int64_t i = 0; i < kLoads; ++i) {
    const auto [kind, entity] = made[size_t(i) % std::size(made)];
    const bool onSurface = kind >= 15 && (kind != 33 || points);
    if (onSurface && entity == a) continue;
    expected.emplace_back(float(i), !onSurface ? int32_t(entity) : entity == b ? 1 : 2);
  }
  for (const TTeherRec& r : Loads()) left.emplace_back(LoadSingle(r, 9), Val(r.Entity));
  ASSERT_EQ(left.size(), expected.size());
  EXPECT_TRUE(left == expected);
  int32_t inCase[3] = {0, 0, 0};
  for (const auto& [value, entity] : expected) ++inCase[int64_t(value) % 3];
  for (int32_t k = 1; k <= 3; ++k) {
    TTeherEsetRec rec;
    db.LoadCases().GetLoadCase(k, rec);
    EXPECT_EQ(rec.LoadCount, inCase[k - 1]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(PointLoadsLeftOrFollowing, SurfaceDeletionOfManyLoadsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 3, 8)));

TEST_F(SurfaceDeletionTest, SurfaceAndPointLoadsAreDeletedByCaseKindAndLine) {
  TTeherRec twoEdges = EdgeLoad(1, a, 1, 'G', 1);
  SetLoadByte(twoEdges, 108 + 2, 1);
  Add(twoEdges);
  Add(EdgeLoad(1, b, 1, 'G', 1));
  Add(EdgeLoad(2, b, 1, 'G', 1));
  Add(MakeLoad(1, int32_t(c), 16));
  // Loads on surface c, and edge loads along line 2 (a's edge 2).
  EXPECT_EQ(s().DeleteSurfaceLoads(c, 2, 1, (1ull << 16) | (1ull << 17)), 1);
  ASSERT_EQ(Loads().size(), 3u);
  EXPECT_EQ(EdgeFlag(Loads()[0], 2), 0);
  EXPECT_EQ(EdgeFlag(Loads()[0], 1), 1);
  EXPECT_EQ(s().DeleteSurfaceLoads(b, 2, 0, 1ull << 17), 2);

  Add(MakeLoad(1, int32_t(a), 33));
  Add(MakeLoad(2, int32_t(a), 33));
  db.Loads().SetSelected(db.Loads().Count(), true);
  EXPECT_EQ(s().DeletePointLoads(0, 0), 1);
  EXPECT_EQ(s().DeletePointLoads(2, 2), 0);
  EXPECT_EQ(s().DeletePointLoads(2, 1), 1);
  EXPECT_EQ(db.Loads().Count(), 1);
}

TEST_F(SurfaceDeletionTest, FoundationsAreCleared) {
  TSurfaceRec r = s().Surface(a);
  r.Foundation[2] = 10;
  s().PutSurface(a, r);
  s().SetFlag(a, kFlagsSelected, true);
  s().ClearFoundations(0);
  EXPECT_EQ(Val(s().Surface(a).Foundation[2]), 0);
  EXPECT_EQ(s().SelectedCount(), 0);
  EXPECT_EQ(s().SupportedCount(), 0);
}
