// Surface forces read back: principal values and centres, smoothing groups
// across joined and parted elements, the per-result store with its derived
// values, spreads and envelope, the second-order bed moduli, and damaged
// blocks that read as empty.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapMngr.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysProcess.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "results/store/SurfaceValues.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "solver/WorkerPool.h"

namespace {

TEST(SurfacePointValues, PrincipalValuesAndDirections) {
  struct Row {
    float xx, yy, xy, first, second, angle;
  };
  const double r2 = std::sqrt(2.0);
  const Row rows[] = {
      {1, 0, 0, 1, 0, 0},
      {0, 1, 0, 1, 0, 90},
      {2, 2, 0, 2, 2, 0},       // equal values, no shear: direction 0
      {0, 0, 1, 1, -1, 45},     // pure shear
      {0, 0, -1, 1, -1, -45},
      {3, 1, -1, float(2 + r2), float(2 - r2), -22.5f},
      {-5, 0, 0, 0, -5, 90},
  };
  for (const Row& row : rows) {
    float a = 0, b = 0, angle = 0;
    PrincipalValues2D(row.xx, row.yy, row.xy, a, b, angle);
    EXPECT_NEAR(a, row.first, 1e-5) << row.xx << " " << row.yy << " " << row.xy;
    EXPECT_NEAR(b, row.second, 1e-5) << row.xx << " " << row.yy << " " << row.xy;
    EXPECT_NEAR(angle, row.angle, 1e-4) << row.xx << " " << row.yy << " " << row.xy;
  }
  // The centre of a constant field is the constant; of a linear one its mean.
  const float constant8[8] = {5, 5, 5, 5, 5, 5, 5, 5}, constant6[6] = {5, 5, 5, 5, 5, 5};
  EXPECT_FLOAT_EQ(SurfaceCentreQ8(constant8), 5);
  EXPECT_NEAR(SurfaceCentreT6(constant6), 5, 1e-6);
  const float linear[8] = {0, 1, 2, 2, 2, 1, 0, 0};  // x along corners 0, 2, 2, 0
  EXPECT_FLOAT_EQ(SurfaceCentreQ8(linear), 1);
}

// Two unit plates side by side (nodes 1-2-5-4 and 2-3-6-5), joined along
// line 4 (nodes 2-5).
class SurfaceSmoothingTest : public ::testing::Test {
 public:
  void SetUp() override {
    base = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = Db();
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);
    for (int64_t s = 1; s <= 2; ++s) Change(s, [](TSurfaceRec& r) {
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Material = 1;
    });
  }
  template <class F>
  void Change(int64_t s, F&& f) {
    TSurfaceRec r = Db().Surfaces().Surface(s);
    f(r);
    Db().Surfaces().PutSurface(s, r);
  }
  // Place entries of result r: node places, then line middles.
  int64_t NodeEntry(int32_t r, int32_t node) const { return int64_t(r - 1) * places + node; }
  int64_t LineEntry(int32_t r, int32_t line) const { return int64_t(r - 1) * places + 6 + line; }
  // Groups of an entry as runs of surfaces.
  static std::vector<std::vector<int32_t>> Groups(const std::vector<TSimitItem>& items) {
    std::vector<std::vector<int32_t>> g(1);
    for (const TSimitItem& it : items) {
      g.back().push_back(Val(it.Surface));
      if (it.Flag == 2) g.emplace_back();
    }
    if (g.back().empty()) g.pop_back();
    return g;
  }
  using TGroups = std::vector<std::vector<int32_t>>;
  const TGroups joined{{1, 2}}, parted{{1}, {2}};
  TKorvDataBase& Db() { return *base; }
  std::unique_ptr<TKorvDataBase> base;
  const int32_t places = 6 + 7;
};

TEST_F(SurfaceSmoothingTest, GroupsFollowThicknessPropertiesAxesAndWhatLiesBetween) {
  struct Case {
    const char* what;
    void (*change)(SurfaceSmoothingTest& t);
    TGroups membrane, moments, shear;  // at node 2 of result 1
  };
  const Case cases[] = {
      {"alike", [](SurfaceSmoothingTest&) {}, {{1, 2}}, {{1, 2}}, {{1, 2}}},
      {"thickness 0.20 and 0.23",
       [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Thickness = 0.23f; }); },
       {{1, 2}}, {{1, 2}}, {{1, 2}}},
      {"thickness 0.20 and 0.24",
       [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Thickness = 0.24f; }); },
       {{1}, {2}}, {{1}, {2}}, {{1}, {2}}},
      {"another material", [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Material = 2; }); },
       {{1}, {2}}, {{1}, {2}}, {{1}, {2}}},
      {"another bed", [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Foundation[2] = 100; }); },
       {{1}, {2}}, {{1}, {2}}, {{1}, {2}}},
      {"shells meeting at a right angle",
       [](SurfaceSmoothingTest& t) {
         for (int64_t s = 1; s <= 2; ++s) t.Change(s, [](TSurfaceRec& r) { r.Kind = ekShell; });
         // Nodes 3 and 6 fold the second element up into the plane x = 1.
         for (const int64_t n : {3, 6}) {
           TCoordRec p;
           t.Db().Nodes().GetCoord(n, p);
           p.x = 1, p.z = 1;
           t.Db().Nodes().SetCoord(n, p);
         }
       },
       {{1}, {2}}, {{1}, {2}}, {{1}, {2}}},
      {"flat shells", [](SurfaceSmoothingTest& t) {
         for (int64_t s = 1; s <= 2; ++s) t.Change(s, [](TSurfaceRec& r) { r.Kind = ekShell; });
       },
       {{1, 2}}, {{1, 2}}, {{1, 2}}},
      {"a plate beside a shell",
       [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Kind = ekShell; }); },
       {{1}, {2}}, {{1, 2}}, {{1, 2}}},
      {"a membrane beside a plate",
       [](SurfaceSmoothingTest& t) { t.Change(2, [](TSurfaceRec& r) { r.Kind = ekPlaneStress; }); },
       {{1}, {2}}, {{1}, {2}}, {{1}, {2}}},
      {"membranes of stress and of strain",
       [](SurfaceSmoothingTest& t) {
         t.Change(1, [](TSurfaceRec& r) { r.Kind = ekPlaneStress; });
         t.Change(2, [](TSurfaceRec& r) { r.Kind = ekPlaneStrain; });
       },
       {{1, 2}}, {{1, 2}}, {{1, 2}}},
      {"a beam ending at the node parts the shear only",
       [](SurfaceSmoothingTest& t) {
         t.Db().Nodes().AddNode({1, 0, 1}, 0, false, 0);
         fixture::AddLine(t.Db(), 2, 7, lkBeam);
       },
       {{1, 2}}, {{1, 2}}, {{1}, {2}}},
      {"a line support stiff only in rotation parts the moments only",
       [](SurfaceSmoothingTest& t) {
         TSupportRec s{};
         s.Kind = skLineGlobal;
         s.Ref = 4;
         s.Node = 2;
         s.Stiffness[3] = 1e6;
         t.Db().Supports().AddSupport(s);
       },
       {{1, 2}}, {{1}, {2}}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SetUp();
    c.change(*this);
    TKorvDataBase& db = Db();
    const int32_t placeCount = int32_t(db.Nodes().Count() + db.Lines().Count());
    TSimitObj groups(Db(), rblk::kSmoothing);
    groups.Build(2, nullptr, false, 10, 10, false);
    ASSERT_EQ(groups.PlaceCount(), placeCount) << c.what;
    ASSERT_EQ(groups.EntryCount(), 2 * int64_t(placeCount)) << c.what;
    EXPECT_EQ(Groups(groups.Entry(1, 2)), c.membrane) << c.what;
    EXPECT_EQ(Groups(groups.Entry(2, 2)), c.moments) << c.what;
    EXPECT_EQ(Groups(groups.Entry(3, 2)), c.shear) << c.what;
    // The middle of the shared line: its two edge middles (points 4 and 8).
    const std::vector<TSimitItem> middle = groups.Entry(1, int64_t(placeCount) + db.Nodes().Count() + 4);
    ASSERT_EQ(middle.size(), 2u) << c.what;
    EXPECT_EQ(middle[0].Point + middle[1].Point, 12) << c.what;
    // A node of one element only: one group of one.
    EXPECT_EQ(Groups(groups.Entry(1, 1)), TGroups{{1}}) << c.what;
  }
}

// The reader lists a place's surfaces group by group as the smoothing mode
// asks; families listed together are grouped only where they agree.
TEST_F(SurfaceSmoothingTest, TheGroupReaderFollowsTheSmoothingMode) {
  // A beam at node 2 parts the shear forces there, nothing else.
  Db().Nodes().AddNode({1, 0, 1}, 0, false, 0);
  fixture::AddLine(Db(), 2, 7, lkBeam);
  TSimitObj groups(Db(), rblk::kSmoothing);
  groups.Build(2, nullptr, false, 10, 10, false);
  std::vector<int32_t> surfaces;
  EXPECT_EQ(groups.GetPlaceSurfaces(2, surfaces), 2);
  EXPECT_EQ(surfaces, (std::vector<int32_t>{1, 2}));
  struct Case {
    uint8_t mode;
    std::vector<int32_t> families;
    TGroups read;  // at node 2 of result 2
  };
  const Case cases[] = {
      {0, {1}, {{1}, {2}}},
      {1, {1}, {{1, 2}}},
      {2, {1}, {{1, 2}}},
      {1, {3}, {{1}, {2}}},
      {2, {3}, {{1, 2}}},
      {1, {1, 2}, {{1, 2}}},
      {1, {1, 3}, {{1}, {2}}},  // they disagree: no grouping
      {2, {1, 3}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    Db().ModelSettings.SmoothingMode = c.mode;
    groups.BeginGroupsChecked(2, 2, c.families, false);
    TGroups read;
    int32_t count = 0, items = 0;
    std::vector<int32_t> list;
    while (groups.NextGroup(count, items, list)) {
      read.push_back(list);
      EXPECT_EQ(count, int32_t(list.size()));
      EXPECT_EQ(items, 2);
      list.clear();
    }
    EXPECT_EQ(read, c.read) << +c.mode << " " << c.families.size() << " " << c.families.back();
  }
  // A place without items lists nothing.
  groups.BeginGroups(places + 1, 5, 1, false);
  int32_t count = 0, items = 0;
  EXPECT_FALSE(groups.NextGroup(count, items, surfaces = {}));
  EXPECT_EQ(items, 0);
}

// An edge load of case 2 on the shared edge parts membrane and shear forces
// in result 2 only; a nonlinear build parts them in every result.
TEST_F(SurfaceSmoothingTest, AnEdgeLoadPartsItsOwnCaseOnly) {
  TSwapFile loads;
  loads.Create(int32_t(sizeof(TTeherRec)));
  TTeherRec edge{};
  edge.Case = 2;
  edge.Entity = 1;
  edge.Kind = 17;
  SetLoadByte(edge, 108 + 2, 1);  // edge 2 of element 1 is line 4
  loads.Append(&edge);
  for (const bool nonlinear : {false, true}) {
    TSimitObj groups(Db(), rblk::kSmoothing);
    groups.Build(3, &loads, nonlinear, 10, 10, false);
    for (int32_t r = 1; r <= 3; ++r) {
      const bool parts = nonlinear || r == 2;
      EXPECT_EQ(Groups(groups.Entry(1, NodeEntry(r, 2))), parts ? parted : joined) << nonlinear << r;
      EXPECT_EQ(Groups(groups.Entry(2, NodeEntry(r, 2))), joined) << nonlinear << r;
      EXPECT_EQ(Groups(groups.Entry(3, NodeEntry(r, 5))), parts ? parted : joined) << nonlinear << r;
    }
  }
}

// Result r of element s: every component at every point is value(s, r).
std::vector<uint8_t> UniformForces(int32_t results, int32_t surfaces, float (*value)(int32_t s, int32_t r)) {
  std::vector<uint8_t> block;
  for (int32_t r = 1; r <= results; ++r)
    for (int32_t s = 1; s <= surfaces; ++s) {
      TFelIgeRec rec;
      for (TFelIgePont& p : rec.p)
        for (float& v : p.v) v = value(s, r);
      const auto* b = reinterpret_cast<const uint8_t*>(&rec);
      block.insert(block.end(), b, b + sizeof rec);
    }
  return block;
}

TFelIgeRec ForceRecord(const TSwapFile& store, int64_t i) {
  TFelIgeRec r{};
  store.Get(i, &r);
  return r;
}

TEST_F(SurfaceSmoothingTest, SmoothingAveragesJoinedElementsAndKeepsAConstantField) {
  TPackedFile file;
  file.Create();
  // Result 1: element 1 holds 1, element 2 holds 3; result 2 constant 5.
  const std::vector<uint8_t> block =
      UniformForces(2, 2, [](int32_t s, int32_t r) { return r == 2 ? 5.0f : s == 1 ? 1.0f : 3.0f; });
  file.WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size()));
  TSimitObj groups(Db(), rblk::kSmoothing);
  groups.Build(2, nullptr, false, 10, 10, false);
  TSwapFile smoothed;
  smoothed.Create(288);
  groups.SmoothSurfaceForces(1, file, false, 0, smoothed, rblk::kSurfaceForces);
  ASSERT_EQ(smoothed.Count(), 4);
  const TFelIgeRec a = ForceRecord(smoothed, 1), b = ForceRecord(smoothed, 2);
  for (int c = 0; c < 8; ++c) {
    // Element 1: corners 1-2-5-4; nodes 2 and 5 shared.
    EXPECT_FLOAT_EQ(a.p[0].v[c], 1) << c;
    EXPECT_FLOAT_EQ(a.p[2].v[c], 2) << c;
    EXPECT_FLOAT_EQ(a.p[4].v[c], 2) << c;
    EXPECT_FLOAT_EQ(a.p[6].v[c], 1) << c;
    // Every edge middle is the mean of its corners, the centre follows them.
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(a.p[2 * k + 1].v[c], 0.5f * (a.p[2 * k].v[c] + a.p[(2 * k + 2) % 8].v[c])) << k;
      EXPECT_FLOAT_EQ(b.p[2 * k + 1].v[c], 0.5f * (b.p[2 * k].v[c] + b.p[(2 * k + 2) % 8].v[c])) << k;
    }
    EXPECT_FLOAT_EQ(a.p[8].v[c], 1.5f) << c;
    EXPECT_FLOAT_EQ(b.p[0].v[c], 2) << c;  // node 2
    EXPECT_FLOAT_EQ(b.p[2].v[c], 3) << c;  // node 3, its own
    for (const int64_t constant : {3, 4}) {
      const TFelIgeRec r = ForceRecord(smoothed, constant);
      for (const TFelIgePont& p : r.p) EXPECT_FLOAT_EQ(p.v[c], 5) << constant;
    }
  }
  // Parted by thickness: mode 1 leaves each element its own values, mode 2
  // averages every element at the place whatever the groups.
  Change(2, [](TSurfaceRec& r) { r.Thickness = 0.3f; });
  groups.Build(2, nullptr, false, 10, 10, false);
  for (const int32_t mode : {1, 2}) {
    groups.SmoothSurfaceForces(mode, file, false, 1, smoothed, rblk::kSurfaceForces);
    EXPECT_FLOAT_EQ(ForceRecord(smoothed, 1).p[2].v[0], mode == 1 ? 1.0f : 2.0f) << mode;
    EXPECT_FLOAT_EQ(ForceRecord(smoothed, 2).p[0].v[7], mode == 1 ? 3.0f : 2.0f) << mode;
  }
  // Mode 0 copies.
  groups.SmoothSurfaceForces(0, file, false, 0, smoothed, rblk::kSurfaceForces);
  EXPECT_FLOAT_EQ(ForceRecord(smoothed, 1).p[2].v[0], 1);
  EXPECT_FLOAT_EQ(ForceRecord(smoothed, 1).p[8].v[0], 1);
}

TEST_F(SurfaceSmoothingTest, SavedGroupsReadBackAndDamagedOnesReadAsNone) {
  TSimitObj built(Db(), rblk::kSmoothing);
  built.Build(2, nullptr, false, 10, 10, false);
  // Both results group alike: saved once for both, or once per result.
  for (const bool perResult : {false, true}) {
    SCOPED_TRACE(perResult);
    TPackedFile file;
    file.Create();
    built.SaveGroups(file, 0, perResult);
    uint8_t marker = 0;
    ASSERT_TRUE(file.ReadBlock(rblk::kSmoothingMarker, &marker, 1));
    EXPECT_EQ(marker, perResult ? 1 : 2);
    TSimitObj read(Db(), rblk::kSmoothing);
    ASSERT_TRUE(read.CreateOnBlocks(file));
    EXPECT_EQ(read.SharedByEveryResult(), !perResult);
    if (perResult) {
      EXPECT_EQ(read.EntryCount(), built.EntryCount());
    }
    for (int32_t f = 1; f <= 3; ++f)
      for (int64_t e = 1; e <= built.EntryCount(); ++e) {
        const std::vector<TSimitItem> x = built.Entry(f, e), y = read.Entry(f, e);
        ASSERT_EQ(x.size(), y.size());
        EXPECT_EQ((x.empty() ? 0 : std::memcmp(x.data(), y.data(), x.size() * sizeof(TSimitItem))), 0) << f << " " << e;
      }
  }
  struct Damage {
    const char* what;
    uint16_t block;
    int32_t offset;  // -1: cut the last byte
    uint8_t value;
  };
  const Damage damages[] = {
      {"an index cut inside a record", rblk::kSmoothing, -1, 0},
      {"items cut inside a record", rblk::kSmoothing + 3, -1, 0},
      {"a run beyond the items", rblk::kSmoothing + 2, 5, 0x7f},
      {"a surface beyond the table", rblk::kSmoothing + 1, 0, 99},
      {"a point beyond nine", rblk::kSmoothing + 5, 4, 10},
      {"a flag of 3", rblk::kSmoothing + 1, 5, 3},
  };
  for (const Damage& d : damages)
    for (const bool perResult : {false, true}) {
      SCOPED_TRACE(perResult);
      TPackedFile damaged;
      damaged.Create();
      built.SaveGroups(damaged, 0, perResult);
      std::vector<uint8_t> bytes(size_t(damaged.GetBlockSize(d.block)));
      ASSERT_TRUE(damaged.ReadBlock(d.block, bytes.data(), int32_t(bytes.size())));
      if (d.offset < 0)
        bytes.pop_back();
      else
        bytes[size_t(d.offset)] = d.value;
      damaged.WriteBlock(d.block, bytes.data(), int32_t(bytes.size()));
      TSimitObj groups(Db(), rblk::kSmoothing);
      EXPECT_FALSE(groups.CreateOnBlocks(damaged)) << d.what;
      EXPECT_EQ(groups.EntryCount(), 0) << d.what;
      EXPECT_TRUE(groups.Entry(1, 1).empty()) << d.what;
    }
  {
    // Groups that claim to stand for every result but hold two runs.
    TPackedFile damaged;
    damaged.Create();
    built.SaveGroups(damaged, 0, true);
    damaged.WriteBlock(rblk::kSmoothingMarker, &rblk::kGroupsShared, 1);
    TSimitObj groups(Db(), rblk::kSmoothing);
    EXPECT_FALSE(groups.CreateOnBlocks(damaged));
    EXPECT_TRUE(groups.Entry(1, 1).empty());
  }
  // Appending doubles the entries and keeps the first run's items in place.
  TPackedFile appended;
  appended.Create();
  TSimitObj first(Db(), rblk::kSmoothingII), second(Db(), rblk::kSmoothingII);
  first.Build(1, nullptr, true, 10, 10, false);
  first.AppendGroups(appended);
  second.Build(1, nullptr, true, 10, 10, false);
  second.AppendGroups(appended);
  ASSERT_EQ(second.EntryCount(), 2 * int64_t(places));
  const std::vector<TSimitItem> one = second.Entry(1, 2), two = second.Entry(1, places + 2);
  ASSERT_EQ(one.size(), two.size());
  EXPECT_EQ((one.empty() ? 0 : std::memcmp(one.data(), two.data(), one.size() * sizeof(TSimitItem))), 0);
}

// Three results of two plates and a plate triangle (nodes 1-2-5).
class SurfaceForceReadTest : public SurfaceSmoothingTest {
 public:
  void SetUp() override {
    SurfaceSmoothingTest::SetUp();
    fixture::AddSurface(Db(), {1, 2, 5}, {1, 4, 1}, ekPlate, 1, 0.2f);
    fixture::AddLoadCases(Db(), 3);
    results.Create();
    std::vector<uint8_t> index;
    for (int32_t r = 1; r <= 3; ++r) {
      const int32_t one = 1;
      index.insert(index.end(), reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + 4);
      index.insert(index.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
    }
    results.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size()));
    // Every value 1, but: result 2 lowers nx at point 1 of element 1 to -2
    // and ties my there; result 3 raises it to 4 and puts 100 at point 8
    // of the triangle, which it does not use.
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t s = 1; s <= 3; ++s) {
        TFelIgeRec rec;
        for (TFelIgePont& p : rec.p)
          for (float& v : p.v) v = 1;
        if (s == 3) rec.p[7] = rec.p[8] = TFelIgePont{};
        if (s == 1 && r == 2) rec.p[0].v[0] = -2;
        if (s == 1 && r == 3) rec.p[0].v[0] = 4;
        if (s == 3 && r == 3) rec.p[7].v[0] = 100;
        const auto* b = reinterpret_cast<const uint8_t*>(&rec);
        block.insert(block.end(), b, b + sizeof rec);
      }
    results.WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size()));
  }
  TPackedFile results;
  std::vector<uint8_t> block;
};

TEST_F(SurfaceForceReadTest, ForcesDerivedValuesAndSpreadsPerResult) {
  TStatikaIEredmObj set(Db());
  set.Open(results);
  Db().ModelSettings.SmoothingMode = 0;
  ASSERT_TRUE(set.Prepare({48}));
  ASSERT_TRUE(set.SurfaceForces);
  TFeluletIgeObj& f = *set.SurfaceForces;
  ASSERT_TRUE(f.HasDerived());
  ASSERT_TRUE(f.HasRanges());
  ASSERT_EQ(f.ResultCount(), 3);
  TFelIgeRec r;
  ASSERT_TRUE(f.GetForces(3, 1, r));
  EXPECT_EQ(r.p[0].v[0], 4.0f);
  struct Outside {
    int32_t result, surface;
  };
  for (const Outside o : {Outside{0, 1}, Outside{4, 1}, Outside{1, 0}, Outside{1, 4}}) {
    r.p[0].v[0] = 9;
    EXPECT_FALSE(f.GetForces(o.result, o.surface, r)) << o.result << " " << o.surface;
    EXPECT_EQ(r.p[0].v[0], 0.0f);
  }
  // Derived: shear resultant, principal forces of nx = ny, nxy = 1.
  TFelIgeDerivRec d;
  ASSERT_TRUE(f.GetDerivedForces(1, 1, d));
  EXPECT_FLOAT_EQ(d.p[0].v[0], std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(d.p[0].v[1], 2);
  EXPECT_FLOAT_EQ(d.p[0].v[2], 0);
  EXPECT_FLOAT_EQ(d.p[0].v[3], 45);
  // A triangle's points 8 and 9 are zero, their derived values too.
  ASSERT_TRUE(f.GetDerivedForces(1, 3, d));
  for (const float v : d.p[7].v) EXPECT_EQ(v, 0.0f);
  for (const float v : d.p[8].v) EXPECT_EQ(v, 0.0f);
  // Spreads over the element's own points: the triangle ignores point 8.
  TFelIgeRangeRec g;
  ASSERT_TRUE(f.GetRange(3, 1, g));
  EXPECT_FLOAT_EQ(g.v[0], 3);
  EXPECT_FLOAT_EQ(g.v[1], 0);
  ASSERT_TRUE(f.GetRange(3, 3, g));
  EXPECT_FLOAT_EQ(g.v[0], 0);
  // Smoothed by the analysis: the other block.
  std::vector<uint8_t> other = block;
  float seven = 7;
  std::memcpy(other.data(), &seven, 4);
  results.WriteBlock(rblk::kSmoothedSurfaceForces, other.data(), int32_t(other.size()));
  Db().ModelSettings.SmoothingMode = 1;
  f.Open(results);
  ASSERT_TRUE(f.GetForces(1, 1, r));
  EXPECT_EQ(r.p[0].v[0], 7.0f);
  // Smoothed on request: once until cleared.
  Db().ModelSettings.SmoothingMode = 2;
  f.Open(results);
  f.Open(results);
  EXPECT_EQ(f.SmoothingRuns(), 1);
  EXPECT_EQ(f.ResultCount(), 3);
  f.Clear();
  f.Open(results);
  EXPECT_EQ(f.SmoothingRuns(), 2);
  // A block cut inside a record reads as empty.
  Db().ModelSettings.SmoothingMode = 0;
  results.WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size() - 5));
  f.Open(results);
  EXPECT_EQ(f.ResultCount(), 0);
  EXPECT_FALSE(f.GetForces(1, 1, r));
  EXPECT_FALSE(f.GetDerivedForces(1, 1, d));
}

TEST_F(SurfaceForceReadTest, TheEnvelopeTakesStrictExtremesOfTheIncludedResults) {
  TStatikaIEredmObj set(Db());
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  ASSERT_EQ(flags->Count(), 3);
  Db().ModelSettings.SmoothingMode = 0;
  ASSERT_TRUE(set.SurfaceForceEnvelope);
  TBurkFeluletIgeObj& env = *set.SurfaceForceEnvelope;
  struct Case {
    std::array<bool, 3> included;
    float min, max;               // nx at point 1 of element 1
    int16_t minFrom, maxFrom;     // and the results that gave them
    int16_t tieFrom;              // ny there, equal in every result
  };
  const Case cases[] = {
      {{true, true, true}, -2, 4, 2, 3, 1},
      {{false, true, true}, -2, 4, 2, 3, 2},
      {{true, false, false}, 1, 1, 1, 1, 1},
      {{true, true, false}, -2, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    for (int32_t i = 1; i <= 3; ++i) flags->SetValue(i, c.included[size_t(i - 1)]);
    set.ClearEnvelopes();
    ASSERT_TRUE(set.Prepare({43}));
    TFelIgeRec lo, hi;
    ASSERT_TRUE(env.GetForces(1, 1, lo));
    ASSERT_TRUE(env.GetForces(2, 1, hi));
    EXPECT_EQ(lo.p[0].v[0], c.min);
    EXPECT_EQ(hi.p[0].v[0], c.max);
    TFelIgeSourceRec slo, shi;
    ASSERT_TRUE(env.GetSource(1, 1, slo));
    ASSERT_TRUE(env.GetSource(2, 1, shi));
    EXPECT_EQ(slo.Result[0][0], c.minFrom);
    EXPECT_EQ(shi.Result[0][0], c.maxFrom);
    EXPECT_EQ(shi.Result[0][1], c.tieFrom);
    // The triangle's unused point stays out of the envelope.
    ASSERT_TRUE(env.GetForces(2, 3, hi));
    EXPECT_EQ(hi.p[7].v[0], 0.0f);
    EXPECT_FALSE(env.GetForces(3, 1, hi));
  }
  for (int32_t i = 1; i <= 3; ++i) flags->SetValue(i, false);
  set.ClearEnvelopes();
  ASSERT_TRUE(set.Prepare({43}));
  TFelIgeRec r;
  EXPECT_FALSE(env.GetForces(1, 1, r));
  TFelIgeDerivRec d;
  EXPECT_FALSE(env.GetDerivedForces(2, 1, d));
}

// A new smoothing mode takes effect once the surface results are cleared.
TEST_F(SurfaceForceReadTest, ANewSmoothingModeReadsTheOtherBlockAfterTheClear) {
  std::vector<uint8_t> other = block;
  const float seven = 7;
  std::memcpy(other.data(), &seven, 4);
  results.WriteBlock(rblk::kSmoothedSurfaceForces, other.data(), int32_t(other.size()));
  TResultSets sets(Db(), results);
  Db().ModelSettings.SmoothingMode = 0;
  ASSERT_TRUE(sets.Prepare({42}));
  TFelIgeRec r;
  ASSERT_TRUE(sets.StatikaI->SurfaceForces->GetForces(1, 1, r));
  EXPECT_EQ(r.p[0].v[0], 1.0f);
  Db().ModelSettings.SmoothingMode = 1;
  ASSERT_TRUE(sets.Prepare({42}));
  sets.StatikaI->SurfaceForces->GetForces(1, 1, r);
  EXPECT_EQ(r.p[0].v[0], 1.0f);
  sets.ClearSurfaceForces();
  EXPECT_FALSE(sets.StatikaI->SurfaceForces->GetForces(1, 1, r));
  ASSERT_TRUE(sets.Prepare({42}));
  ASSERT_TRUE(sets.StatikaI->SurfaceForces->GetForces(1, 1, r));
  EXPECT_EQ(r.p[0].v[0], 7.0f);
  // The second-order set has no blocks here: it reads nothing.
  ASSERT_TRUE(sets.StatikaII->SurfaceForces);
  EXPECT_FALSE(sets.StatikaII->SurfaceForces->GetForces(1, 1, r));
}

// Many results of the two plates and the triangle in a result file on disk,
// as a saved model's: more records than the derived values' build reads in
// one run, so that the runs end inside a result, derived on several threads,
// with the forces kept in memory and paged past their share.
TEST_F(SurfaceSmoothingTest, DerivedValuesAndExtremesOfASavedModelMatchThoseOfEachRecord) {
  namespace fs = std::filesystem;
  // More records than the build reads in one run (about 58,000), so that it
  // reads the next run while folding one.
  constexpr int32_t kSurfaces = 3, kResults = 20000;
  fixture::AddSurface(Db(), {1, 2, 5}, {1, 4, 1}, ekPlate, 1, 0.2f);
  fixture::AddLoadCases(Db(), kResults);
  const std::string folder = fs::temp_directory_path() / ("korvan-surface-runs-" + std::to_string(sys::ProcessId()));
  fs::create_directories(folder);
  const std::string name = folder + "/results.kve";
  {
    TPackedFile written;
    written.CreateOpen(name, 0, 0);
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= kResults; ++r) index.insert(index.end(), {r, 1});
    written.WriteBlock(rblk::kResultIndex, index.data(), int64_t(index.size()) * 4);
    // Values of both signs; the triangle's points 8 and 9 and now and then a
    // whole point are zero, and one value is not a number.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-50, 50);
    std::vector<TFelIgeRec> forces(size_t(kSurfaces) * kResults);
    for (size_t i = 0; i < forces.size(); ++i)
      for (int32_t p = 0; p < kSurfacePoints; ++p)
        for (float& v : forces[i].p[p].v)
          v = (i % kSurfaces == 2 && p >= 7) || (i + size_t(p)) % 11 == 0 ? 0.0f : value(random);
    forces[1234].p[3].v[2] = std::numeric_limits<float>::quiet_NaN();
    written.WriteBlock(rblk::kSurfaceForces, forces.data(), int64_t(forces.size() * sizeof(TFelIgeRec)));
  }
  for (const bool paged : {false, true}) {
    SCOPED_TRACE(paged ? "forces paged" : "forces in memory");
    TPackedFile results;
    results.CreateOpenRead(name, 65536, 4);
    // A budget whose share is smaller than the forces' block: the view of
    // the forces pages, and the build streams its runs past the pages.
    const int64_t budget = SwapMngr().Budget();
    if (paged) SwapMngr().SetBudget(int64_t(kSurfaces) * kResults * int64_t(sizeof(TFelIgeRec)) / 2);
    TStatikaIEredmObj set(Db());
    set.Open(results);
    Db().ModelSettings.SmoothingMode = 0;
    // The build derives its runs on several threads, which must change nothing.
    solver::ForcedThreadCount = 4;
    solver::ForcedSharing = true;
    const bool prepared = set.Prepare({48});
    solver::ForcedThreadCount = 0;
    solver::ForcedSharing = false;
    SwapMngr().SetBudget(budget);
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(set.SurfaceForces);
    const TFeluletIgeObj& f = *set.SurfaceForces;
    ASSERT_TRUE(f.HasDerived());
    EXPECT_EQ(f.ForcesPaged(), paged);
    ASSERT_EQ(f.ResultCount(), kResults);
    // Each record read on its own, its derived values and the extremes of
    // each result built from them.
    constexpr int32_t kValues = TFeluletIgeObj::kResultExtremeValues;
    constexpr int32_t kForces = kSurfacePoints * kSurfaceForceValues;
    for (int32_t r = 1; r <= kResults; ++r) {
      std::vector<float> lo(kValues, std::numeric_limits<float>::infinity());
      std::vector<float> hi(kValues, -std::numeric_limits<float>::infinity());
      for (int32_t s = 1; s <= kSurfaces; ++s) {
        TFelIgeRec in;
        ASSERT_TRUE(f.GetForces(r, s, in));
        TFelIgeDerivRec expected{};
        for (int32_t p = 0; p < kSurfacePoints; ++p) {
          bool any = false;
          for (const float v : in.p[p].v) any = any || v != 0;
          if (any) DeriveSurfacePoint(Db(), in.p[p], expected.p[p]);
        }
        TFelIgeDerivRec got;
        ASSERT_TRUE(f.GetDerivedForces(r, s, got));
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "result " << r << " surface " << s;
        float values[kValues];
        std::memcpy(values, &in, sizeof in);
        std::memcpy(values + kForces, &expected, sizeof expected);
        for (int32_t k = 0; k < kValues; ++k) {
          lo[size_t(k)] = values[k] < lo[size_t(k)] ? values[k] : lo[size_t(k)];
          hi[size_t(k)] = values[k] > hi[size_t(k)] ? values[k] : hi[size_t(k)];
        }
      }
      const float *gotLo = nullptr, *gotHi = nullptr;
      ASSERT_TRUE(f.GetResultExtremes(r, gotLo, gotHi));
      ASSERT_EQ(std::memcmp(gotLo, lo.data(), sizeof(float) * kValues), 0) << "result " << r;
      ASSERT_EQ(std::memcmp(gotHi, hi.data(), sizeof(float) * kValues), 0) << "result " << r;
    }
  }
  fs::remove_all(folder);
}

// Each envelope record is the strict extreme, over results 2 .. results,
// of what the per-case store gives one record at a time, and names the
// result it came from.
void ExpectStrictEnvelopeFromResult2(const TKorvDataBase& db, const TStatikaIEredmObj& set, int32_t S,
                                     int32_t kResults) {
  ASSERT_TRUE(set.SurfaceForces && set.SurfaceForceEnvelope);
  const TFeluletIgeObj& perCase = *set.SurfaceForces;
  const TBurkFeluletIgeObj& env = *set.SurfaceForceEnvelope;
  for (int32_t side = 1; side <= 2; ++side)
    for (int32_t s = 1; s <= S; ++s) {
      const int32_t points = SurfacePointCount(TDBFeluletObj::CornersOf(db.Surfaces().Surface(s)));
      TFelIgeRec ef{};
      TFelIgeDerivRec ed{};
      TFelIgeSourceRec es{};
      for (int32_t r = 2; r <= kResults; ++r) {
        TFelIgeRec f;
        TFelIgeDerivRec d;
        ASSERT_TRUE(perCase.GetForces(r, s, f));
        ASSERT_TRUE(perCase.GetDerivedForces(r, s, d));
        auto take = [&](float in, float& out, int16_t& from) {
          if (r == 2 || (side == 1 ? in < out : in > out)) out = in, from = int16_t(r);
        };
        if (r == 2) ef = f, ed = d;
        for (int32_t p = 0; p < kSurfacePoints; ++p) {
          if (r > 2 && p >= points) continue;
          for (int c = 0; c < kSurfaceForceValues; ++c) take(f.p[p].v[c], ef.p[p].v[c], es.Result[p][c]);
          for (int c = 0; c < 11; ++c) take(d.p[p].v[c], ed.p[p].v[c], es.Result[p][kSurfaceForceValues + c]);
        }
      }
      TFelIgeRec gf;
      TFelIgeDerivRec gd;
      TFelIgeSourceRec gs;
      ASSERT_TRUE(env.GetForces(side, s, gf));
      ASSERT_TRUE(env.GetDerivedForces(side, s, gd));
      ASSERT_TRUE(env.GetSource(side, s, gs));
      ASSERT_EQ(std::memcmp(&gf, &ef, sizeof gf), 0) << "side " << side << " surface " << s;
      ASSERT_EQ(std::memcmp(&gd, &ed, sizeof gd), 0) << "side " << side << " surface " << s;
      ASSERT_EQ(std::memcmp(&gs, &es, sizeof gs), 0) << "side " << side << " surface " << s;
    }
}

// The envelope of more surfaces than it reads in one run, the per-case
// derived values worked out on several threads: each record is the strict
// extreme, over the included results, of what the per-case store gives one
// record at a time.
TEST(SurfaceForceEnvelopeRunsTest, EachRecordIsTheStrictExtremeOfThePerCaseRecords) {
  TKorvDataBase db;
  db.Create();
  const int32_t S = surffix::AddPlates(db, 37, 37, 2);
  ASSERT_GT(S, 1024);
  constexpr int32_t kResults = 4;
  fixture::AddLoadCases(db, kResults);
  db.ModelSettings.SmoothingMode = 0;
  TPackedFile results;
  results.Create();
  surffix::WriteSurfaceForces(results, db, kResults);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  ASSERT_EQ(flags->Count(), kResults);
  // Result 1 left out: the envelope starts from result 2.
  for (int32_t i = 1; i <= kResults; ++i) flags->SetValue(i, i > 1);
  solver::ForcedThreadCount = 4;
  solver::ForcedSharing = true;
  const bool prepared = set.Prepare({43});
  solver::ForcedThreadCount = 0;
  solver::ForcedSharing = false;
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(set.SurfaceForces && set.SurfaceForceEnvelope);
  ExpectStrictEnvelopeFromResult2(db, set, S, kResults);
}

// The envelope holds design forces, worked out by the design code the model
// had when it was built: after the model takes another code, the next
// request builds it again from the per-case values of the new code.
TEST(SurfaceForceEnvelopeRunsTest, AnotherDesignCodeBuildsTheEnvelopeAgain) {
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcHungarian);
  const int32_t S = surffix::AddPlates(db, 6, 6, 2);
  constexpr int32_t kResults = 3;
  fixture::AddLoadCases(db, kResults);
  db.ModelSettings.SmoothingMode = 0;
  TPackedFile results;
  results.Create();
  // Now and then a first force 0 beside a large negative third one, where
  // the two codes' design forces differ.
  surffix::WriteSurfaceForces(results, db, kResults, [](int32_t r, int32_t s, int32_t p, int32_t k) {
    const float v = surffix::Force(r, s, p, k);
    if ((s + p) % 5 != 0) return v;
    return k == 1 ? 0.0f : k == 3 ? -std::fabs(v) - 60 : v;
  });
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t i = 1; i <= kResults; ++i) flags->SetValue(i, i > 1);
  ASSERT_TRUE(set.Prepare({43}));
  std::vector<TFelIgeDerivRec> before(size_t(2 * S));
  for (int32_t side = 1; side <= 2; ++side)
    for (int32_t s = 1; s <= S; ++s) ASSERT_TRUE(set.SurfaceForceEnvelope->GetDerivedForces(side, s, before[size_t((side - 1) * S + s - 1)]));
  db.SetDesignCode(dcDutch);
  ASSERT_TRUE(set.Prepare({43}));
  ExpectStrictEnvelopeFromResult2(db, set, S, kResults);
  // The fixture's forces do tell the two codes apart.
  bool differs = false;
  for (int32_t side = 1; side <= 2; ++side)
    for (int32_t s = 1; s <= S; ++s) {
      TFelIgeDerivRec now;
      ASSERT_TRUE(set.SurfaceForceEnvelope->GetDerivedForces(side, s, now));
      differs = differs || std::memcmp(&now, &before[size_t((side - 1) * S + s - 1)], sizeof now) != 0;
    }
  EXPECT_TRUE(differs);
}

TEST(SurfaceBedModuli, ReadPerResultAndSurfaceAndZeroWithoutTheBlock) {
  TPackedFile file;
  file.Create();
  TFelNLRugModObj moduli(3);
  moduli.Open(file);
  TFelNLRugModRec m;
  EXPECT_FALSE(moduli.GetModuli(1, 1, m));
  EXPECT_EQ(m.v[0], 0.0f);
  std::vector<float> values;
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t s = 1; s <= 3; ++s) values.insert(values.end(), {float(10 * r + s), float(-(10 * r + s))});
  file.WriteBlock(rblk::kSurfaceBedModuli, values.data(), int32_t(values.size() * 4));
  moduli.Open(file);
  ASSERT_TRUE(moduli.GetModuli(2, 1, m));
  EXPECT_EQ(m.v[0], 21.0f);
  EXPECT_EQ(m.v[1], -21.0f);
  EXPECT_FALSE(moduli.GetModuli(3, 1, m));
  EXPECT_FALSE(moduli.GetModuli(1, 4, m));
  file.WriteBlock(rblk::kSurfaceBedModuli, values.data(), int32_t(values.size() * 4 - 3));
  moduli.Open(file);
  EXPECT_FALSE(moduli.GetModuli(1, 1, m));
}

}  // namespace
