// Surfaces appended one by one are numbered as the recount would number
// them and keep the node and line indexes valid; replacing a record raises
// only what it changed; area, weight and copied properties; runs of another
// table's surfaces appended as the same records added together.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A triangle's record on nodes a, b, c with its three lines added (a-b,
// b-c, c-a), 0.25 thick.
TSurfaceRec LaidTriangle(TKorvDataBase& db, int32_t a, int32_t b, int32_t c, uint8_t kind) {
  TSurfaceRec r;
  TDBFeluletObj::InitSurface(r);
  r.CornerCount = 3;
  r.Corners[0] = a;
  r.Corners[1] = b;
  r.Corners[2] = c;
  r.Edges[0] = int32_t(fixture::AddLine(db, a, b));
  r.Edges[1] = int32_t(fixture::AddLine(db, b, c));
  r.Edges[2] = int32_t(fixture::AddLine(db, c, a));
  r.Kind = kind;
  r.Thickness = 0.25f;
  return r;
}

class SurfaceAdditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    grid = fixture::BuildGrid(db, 4, 3, false);  // 6 quadrilaterals
    db.ProcessChanges({ckSurfaceElements});
  }
  TSurfaceRec Triangle(int32_t a, int32_t b, int32_t c, uint8_t kind) { return LaidTriangle(db, a, b, c, kind); }
  TDBFeluletObj& s() { return db.Surfaces(); }
  TKorvDataBase db;
  fixture::TGrid grid{};
};

}  // namespace

TEST_F(SurfaceAdditionTest, AppendsKeepTheIndexesAndTheNumbering) {
  // Plates among plain surfaces: numbered after every element counted.
  for (int64_t i = 1; i <= s().Count(); i += 2) s().SurfaceRef(i).Kind = ekPlate;
  db.Changed({ckSurfaceElements});
  db.ProcessChanges({ckSurfaceElements});
  // Build the indexes, then append: they stay up to date.
  db.Nodes().GetSurfaceChain();
  TSurfaceRec plain = Triangle(1, 2, 6, ekPlain);
  TSurfaceRec plate = Triangle(2, 3, 7, ekPlate);
  db.Lines().GetSurfaceChain();
  ASSERT_TRUE(db.Lines().IsSurfaceChainValid());
  const int64_t a = s().AddSurface(plain);
  EXPECT_FALSE(db.PendingChanges.Has(ckSurfaceElements));
  const int64_t b = s().AddSurface(plate);
  EXPECT_TRUE(db.Nodes().IsSurfaceChainValid());
  EXPECT_TRUE(db.Lines().IsSurfaceChainValid());
  EXPECT_EQ(Val(s().Surface(a).ElementNumber), 0);
  EXPECT_EQ(s().Surface(b).ElementNumber, 4);
  EXPECT_EQ(s().FindByEdges(plate.Edges[0], plate.Edges[1], 0, plate.Edges[2]), b);
  EXPECT_EQ(s().FindByCorners(2, 3, 0, 7), b);
  EXPECT_EQ(s().KindCount(ekPlate), 4);
  EXPECT_EQ(s().Flags().Count(), s().Count());
  EXPECT_EQ(s().Params().Count(), s().Count());
  float t;
  std::memcpy(&t, &s().Params().Records()[b - 1].Thickness, 4);
  EXPECT_EQ(t, 0.25f);
  // The recount gives the same numbers.
  db.Changed({ckSurfaceElements});
  db.ProcessChanges({ckSurfaceElements});
  EXPECT_EQ(s().Surface(b).ElementNumber, 4);
  // What the indexes give is what a rebuild gives.
  db.Changed({ckSurfacesAtNodes, ckSurfacesOnLines});
  EXPECT_EQ(s().FindByEdges(plate.Edges[0], plate.Edges[1], 0, plate.Edges[2]), b);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

// Surfaces added together end as when each is added alone: the same
// tables and numbers, the same changes pending, and the node and line
// indexes that were current find them.
TEST(SurfaceAdding, SurfacesAddedTogetherEndAsAddedOneByOne) {
  struct TTriangle {
    int32_t a, b, c;
    uint8_t kind;
  };
  static constexpr TTriangle added[] = {{1, 2, 6, ekPlain}, {2, 3, 7, ekPlate}, {3, 4, 8, ekShell}, {5, 6, 10, ekPlate}};
  auto model = [](TKorvDataBase& db, std::vector<TSurfaceRec>& records) {
    db.Create();
    fixture::BuildGrid(db, 4, 3, false);
    for (const TTriangle& t : added) records.push_back(LaidTriangle(db, t.a, t.b, t.c, t.kind));
    db.ProcessChanges({ckSurfaceElements});
    db.Nodes().GetSurfaceChain();
    db.Lines().GetSurfaceChain();
  };
  TKorvDataBase alone, together;
  std::vector<TSurfaceRec> records, same;
  model(alone, records);
  model(together, same);
  for (const TSurfaceRec& r : records) alone.Surfaces().AddSurface(r);
  size_t next = 0;
  const int64_t before = together.Surfaces().Count();
  together.Surfaces().AddSurfaces([&](TSurfaceRec& r) {
    if (next == same.size()) return false;
    EXPECT_EQ(together.Surfaces().Count(), before + int64_t(next)) << "the new surface's index less one";
    r = same[next++];
    return true;
  });
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(together), fixture::TablesImage(alone)), "");
  EXPECT_TRUE(together.PendingChanges == alone.PendingChanges);
  ASSERT_TRUE(together.Nodes().IsSurfaceChainValid());
  ASSERT_TRUE(together.Lines().IsSurfaceChainValid());
  for (size_t k = 0; k < same.size(); ++k) {
    const TSurfaceRec& r = same[k];
    EXPECT_EQ(together.Surfaces().FindByEdges(r.Edges[0], r.Edges[1], 0, r.Edges[2]), before + int64_t(k) + 1);
    EXPECT_EQ(together.Surfaces().FindByCorners(r.Corners[0], r.Corners[1], 0, r.Corners[2]), before + int64_t(k) + 1);
  }
}

TEST_F(SurfaceAdditionTest, FindByElementNumberAgreesWithTheScan) {
  auto scan = [&](int32_t k) -> int64_t {
    for (int64_t i = 1; i <= s().Count(); ++i)
      if (s().Surface(i).ElementNumber == k) return i;
    return 0;
  };
  for (int64_t i = 1; i <= s().Count(); ++i) s().SurfaceRef(i).Kind = ekShell;
  db.Changed({ckSurfaceElements});
  db.ProcessChanges({ckSurfaceElements});
  for (int32_t k = -1; k <= 8; ++k) EXPECT_EQ(s().FindByElementNumber(k), scan(k)) << k;
  s().AddSurface(Triangle(1, 2, 6, ekShell));
  s().SetElementNumber(2, 5);  // a duplicate: the lower surface is found
  for (int32_t k = -1; k <= 8; ++k) EXPECT_EQ(s().FindByElementNumber(k), scan(k)) << k;
  s().DeleteSurfaces(1, false, false, false);
  for (int32_t k = -1; k <= 8; ++k) EXPECT_EQ(s().FindByElementNumber(k), scan(k)) << k;
}

TEST_F(SurfaceAdditionTest, ReplacingOnlyTheThicknessKeepsTheTopology) {
  TSurfaceRec r = s().Surface(1);
  EXPECT_FALSE(s().SetSurface(1, r));
  const int32_t rib = r.Edges[0];
  db.Lines().BeamDesignIndex().SetValue(rib, 1);
  db.PendingChanges = TDBChangeSet{};
  r.Thickness = 0.3f;
  EXPECT_TRUE(s().SetSurface(1, r));
  for (const int kind : {ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces})
    EXPECT_FALSE(db.PendingChanges.Has(kind)) << kind;
  EXPECT_TRUE(db.PendingChanges.Has(ckSurfaceElements));
  EXPECT_FALSE(db.Lines().HasBeamDesignParams(rib));
  const int32_t e0 = r.Edges[0];
  r.Edges[0] = r.Edges[1];
  r.Edges[1] = e0;
  EXPECT_TRUE(s().SetSurface(1, r));
  EXPECT_TRUE(db.PendingChanges.Has(ckSurfacesOnLines) || !db.Lines().IsSurfaceChainValid());
}

TEST_F(SurfaceAdditionTest, AreaVolumeWeightAndProperties) {
  TMaterialRec m{};
  m.Name.Set("C");
  m.Density = 25;
  const int32_t mat = int32_t(db.Materials().AddMaterial(m));
  TSurfaceRec& q = s().SurfaceRef(1);
  q.Kind = ekPlate;
  q.Material = mat;
  q.Thickness = 0.2f;
  EXPECT_NEAR(s().GetArea(1), 1.0, 1e-12);
  EXPECT_NEAR(s().GetVolume(1), 0.2, 1e-6);
  EXPECT_NEAR(s().GetWeight(1), 5.0, 1e-5);
  EXPECT_NEAR(s().GetArea(2), 1.0, 1e-12);  // a plain surface by its plane's axes
  EXPECT_EQ(s().GetWeight(2), 0);
  // The element's z axis follows its corner order, so either winding is
  // counterclockwise in its own axes.
  const int64_t t = s().AddSurface(Triangle(1, 5, 2, ekPlate));
  const int64_t u = s().AddSurface(Triangle(1, 2, 5, ekPlate));
  EXPECT_NEAR(s().GetArea(t), 0.5, 1e-12);
  EXPECT_NEAR(s().GetArea(u), 0.5, 1e-12);
  s().SetFlag(1, kFlagsSelected, true);
  s().CopyProperties(1, 3);
  EXPECT_EQ(s().Surface(3).Kind, ekPlate);
  EXPECT_EQ(s().Surface(3).Material, mat);
  EXPECT_TRUE(s().HasFlag(3, kFlagsSelected));
  EXPECT_EQ(s().DiffersFromDomain(3), -1);
  EXPECT_EQ(s().GetCodeOptions(), db.DesignCode().SurfaceKindMask71());
  EXPECT_FALSE(s().AnyReinforcementParams());
}

namespace {

// Runs (first surface, count) of another table's surfaces, appended with or
// without the recount of the elements pending.
struct TAppendedRuns {
  const char* name;
  std::vector<std::pair<int64_t, int64_t>> runs;
  bool recountPending;
  friend void PrintTo(const TAppendedRuns& c, std::ostream* os) { *os << c.name; }
};

class SurfacesFromAnotherTable : public ::testing::TestWithParam<TAppendedRuns> {};

}  // namespace

// Surfaces appended in runs from another table end as when the same records
// are added together: the same tables, numbers and kind counts, the same
// changes pending, and the node and line indexes and the element index that
// were current find them; a run past the other table's end stops there.
TEST_P(SurfacesFromAnotherTable, EndAsTheSameRecordsAddedTogether) {
  const TAppendedRuns& c = GetParam();
  struct TTriangle {
    int32_t a, b, c;
    uint8_t kind;
  };
  static constexpr TTriangle triangles[] = {
      {1, 2, 6, ekPlain}, {2, 3, 7, ekPlate}, {3, 4, 8, ekShell}, {5, 6, 10, ekPlate}};
  // The grid's 6 plates, and the triangles' lines; the triangles are the
  // records the other table adds after its grid.
  auto model = [](TKorvDataBase& db, std::vector<TSurfaceRec>& records) {
    db.Create();
    fixture::BuildGrid(db, 4, 3, false);
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(i);
      r.Kind = ekPlate;
      r.Thickness = 0.2f + 0.01f * float(i);
    }
    db.Changed({ckSurfaceElements});
    for (const TTriangle& t : triangles) records.push_back(LaidTriangle(db, t.a, t.b, t.c, t.kind));
    db.ProcessChanges({ckSurfaceElements});
    db.Nodes().GetSurfaceChain();
    db.Lines().GetSurfaceChain();
    db.Surfaces().SupportedCount();  // the foundation numbers in step
  };
  TKorvDataBase from, together, appended;
  std::vector<TSurfaceRec> records, unused;
  model(from, records);
  for (const TSurfaceRec& r : records) from.Surfaces().AddSurface(r);
  model(together, unused);
  model(appended, unused);
  if (c.recountPending)
    for (TKorvDataBase* db : {&together, &appended}) db->Changed({ckSurfaceElements});
  const int64_t before = together.Surfaces().Count();
  std::vector<int64_t> taken;
  for (const auto& [first, count] : c.runs)
    for (int64_t i = first; i < first + count && i <= from.Surfaces().Count(); ++i) taken.push_back(i);
  size_t next = 0;
  together.Surfaces().AddSurfaces([&](TSurfaceRec& r) {
    if (next == taken.size()) return false;
    from.Surfaces().GetSurface(taken[next++], r);
    return true;
  });
  appended.Surfaces().AppendSurfacesFrom(from.Surfaces(), c.runs);

  ASSERT_EQ(appended.Surfaces().Count(), before + int64_t(taken.size()));
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(appended), fixture::TablesImage(together)), "");
  EXPECT_TRUE(appended.PendingChanges == together.PendingChanges);
  for (uint8_t kind = ekPlain; kind <= ekShell; ++kind)
    EXPECT_EQ(appended.Surfaces().KindCount(kind), together.Surfaces().KindCount(kind)) << int(kind);
  EXPECT_EQ(appended.Surfaces().FoundationNumbers().Count(), together.Surfaces().FoundationNumbers().Count());
  ASSERT_TRUE(appended.Nodes().IsSurfaceChainValid());
  ASSERT_TRUE(appended.Lines().IsSurfaceChainValid());
  for (int64_t s = before + 1; s <= appended.Surfaces().Count(); ++s) {
    SCOPED_TRACE(s);
    const TSurfaceRec& r = appended.Surfaces().Surface(s);
    const int32_t d = r.CornerCount == 4 ? int32_t(r.Corners[3]) : 0, e = r.CornerCount == 4 ? int32_t(r.Edges[3]) : 0;
    const int64_t byEdges = appended.Surfaces().FindByEdges(r.Edges[0], r.Edges[1], e, r.Edges[2]);
    const int64_t byCorners = appended.Surfaces().FindByCorners(r.Corners[0], r.Corners[1], d, r.Corners[2]);
    EXPECT_EQ(byEdges, together.Surfaces().FindByEdges(r.Edges[0], r.Edges[1], e, r.Edges[2]));
    EXPECT_EQ(byCorners, together.Surfaces().FindByCorners(r.Corners[0], r.Corners[1], d, r.Corners[2]));
    if (r.Kind != ekPlain) {
      EXPECT_EQ(appended.Surfaces().FindByElementNumber(r.ElementNumber),
                together.Surfaces().FindByElementNumber(r.ElementNumber));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SurfacesFromAnotherTable,
    ::testing::Values(TAppendedRuns{"TheWholeTable", {{1, 10}}, false},
                      TAppendedRuns{"RunsWithGaps", {{2, 2}, {5, 1}, {7, 3}}, false},
                      TAppendedRuns{"ARunPastTheEnd", {{8, 20}}, false},
                      TAppendedRuns{"TheRecountPending", {{1, 3}, {8, 3}}, true}),
    [](const ::testing::TestParamInfo<TAppendedRuns>& info) { return std::string(info.param.name); });
