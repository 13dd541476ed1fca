// The surface internal force table on a square slab of 2 x 2 plate
// elements (nodes 1-9 row by row, element 1 at nodes 1 2 5 4, 2 at 2 3 6 5,
// 3 at 4 5 8 7, 4 at 5 6 9 8): the point rows, merged to "*" only where
// the elements agree; the extreme element of a point in the envelope; the
// columns of a model of membranes only; and the table of an analysed slab.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/tests/PackedField.h"
#include "model/core/ResultQueries.h"
#include "foundation/text/CheckedFormat.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/SurfacePointRows.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

// Values the test sets per (point kind, target, element); every other
// element at a point gives the point's target number in every slot.
class TFIgeTestGrid : public TFIgeGrid {
 public:
  using TFIgeGrid::TFIgeGrid;
  std::map<std::tuple<uint8_t, int32_t, int32_t>, std::array<float, kSurfaceForceCount>> given;

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t, int32_t, int32_t, float* values,
                   std::string* name) override {
    if (name) *name = "LC" + std::to_string(element);
    const auto it = given.find({pointKind, target, element});
    for (int32_t k = 0; k < kSurfaceForceCount; ++k)
      values[k] = it != given.end() ? it->second[size_t(k)] : float(target);
  }
};

std::array<float, kSurfaceForceCount> Filled(float v) {
  std::array<float, kSurfaceForceCount> a{};
  a.fill(v);
  return a;
}

class SurfaceForceTableTest : public ResultTableFixture<TFIgeTestGrid> {
 protected:
  TSlabGrid BuildPlates(uint8_t kind = ekPlate) {
    const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, kind, false);
    db.Surfaces().CountKinds();
    // Edge midpoints are numbered after the nodes by their lines' mid-node
    // numbers, as the mesher gives them: line l here, point 9 + l.
    for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
    return g;
  }
  // The cache rows of a point, from its first.
  static std::vector<TFIgeRec> PointRows(const TFIgeGrid& g, int32_t point) {
    std::vector<TFIgeRec> rows;
    const TSwapFIge* c = g.Cache();
    if (!c) return rows;
    for (int64_t i = c->FindPoint(point); i >= 1 && i <= c->Count(); ++i) {
      const TFIgeRec r = c->Record(i);
      if (r.Point != point) break;
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(SurfaceForceTableTest, CaseRowsMergeWhereTheElementsAgreeAndSplitWhereNot) {
  BuildPlates();
  auto g = Open(0, 0, std::function<void(TFIgeTestGrid&)>([](TFIgeTestGrid& t) {
                  // Node 5: the second element of four differs; node 2: both agree.
                  t.given[{0, 5, 2}] = Filled(9.0f);
                }));
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  struct Case {
    int32_t point;
    std::vector<int32_t> elements;  // -1: "*"
    std::vector<float> firstValue;
  };
  const Case cases[] = {
      {1, {1}, {1.0f}},                        // a corner of one element: never "*"
      {2, {-1}, {2.0f}},                       // two agreeing elements
      {5, {1, 2, 3, 4}, {5, 9, 5, 5}},         // the second differs: every element, chain order
      {9, {4}, {9.0f}},
  };
  for (const Case& c : cases) {
    const std::vector<TFIgeRec> rows = PointRows(*g, c.point);
    ASSERT_EQ(rows.size(), c.elements.size()) << c.point;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(Copied(rows[i].Element), c.elements[i]) << c.point << " row " << i;
      EXPECT_EQ(Copied(rows[i].Position), int32_t(i)) << c.point << " row " << i;
      EXPECT_FLOAT_EQ(rows[i].Values[0], c.firstValue[i]) << c.point << " row " << i;
    }
  }
  // The point number stands on a point's first row only; "*" for every element.
  const int64_t at5 = g->Cache()->FindPoint(5);
  EXPECT_EQ(Cell(*g, int32_t(at5), 0), "5");
  EXPECT_EQ(Cell(*g, int32_t(at5) + 1, 0), "");
  EXPECT_EQ(Cell(*g, int32_t(at5) + 1, 1), Format(DocumentText(763), 2));
  EXPECT_EQ(Cell(*g, int32_t(g->Cache()->FindPoint(2)), 1), "*");
  // 9 nodes; 12 edge lines, all listed, numbered after the nodes.
  int32_t points = 0;
  for (int64_t i = 1; i < g->FirstMinMaxRow; ++i)
    if (g->Cache()->Record(i).Position == 0) ++points;
  EXPECT_EQ(points, 21);
}

TEST_F(SurfaceForceTableTest, EnvelopeRowsHoldTheExtremeElementOfEachPoint) {
  BuildPlates();
  auto g = Open(3, 0, std::function<void(TFIgeTestGrid&)>([](TFIgeTestGrid& t) {
                  t.SetMinMaxFlagsText("1000000000000000000");
                  // nx at node 5 by element 1-4: 5, 7, 5, 5: the maximum is element
                  // 2's alone; the minimum 5 is shared by elements 1, 3, 4.
                  auto v = Filled(5.0f);
                  v[0] = 7.0f;
                  t.given[{0, 5, 2}] = v;
                }));
  ASSERT_NE(g->Cache(), nullptr);
  const std::vector<TFIgeRec> rows = PointRows(*g, 5);
  ASSERT_EQ(rows.size(), 2u);
  struct Case {
    uint8_t side;
    int32_t element, position, code;
    float value;
    std::string name;
  };
  const Case cases[] = {{0, 1, 0, -1, 5.0f, "LC1"}, {1, 2, 1, 1, 7.0f, "LC2"}};
  for (size_t i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Copied(rows[i].Side), c.side) << i;
    EXPECT_EQ(Copied(rows[i].Element), c.element) << i;
    EXPECT_EQ(Copied(rows[i].Position), c.position) << i;
    EXPECT_EQ(Copied(rows[i].Code), c.code) << i;
    EXPECT_EQ(Copied(rows[i].Rank), -1) << i;
    EXPECT_FLOAT_EQ(rows[i].Values[0], c.value) << i;
    ASSERT_GE(Copied(rows[i].Serial), 1) << i;
    EXPECT_EQ(g->CaseName(rows[i].Serial), c.name) << i;
  }
  // The ambiguous minimum's other value columns read "*"; the maximum's
  // own column is bold.
  const int32_t at = int32_t(g->Cache()->FindPoint(5));
  EXPECT_EQ(Cell(*g, at, 6), "*");
  EXPECT_NE(Cell(*g, at + 1, 5).find(ResultTableMark(-14)), std::string::npos);
  EXPECT_EQ(Cell(*g, at + 1, 4), Format(DocumentText(763), 2));
}

TEST_F(SurfaceForceTableTest, ExtremeSectionHoldsTheChosenComponent) {
  BuildPlates();
  // mx only. Every element gives the number of its point's node or line:
  // nodes 1-9, lines 1-12; element 2 gives 100 at node 5. Least mx: 1, at
  // node 1 and at the midpoint of line 1 (point 9 + 1 = 10), both kept,
  // each by element 1 alone; greatest: 100 at node 5, element 2.
  auto g = Open(0, 2, std::function<void(TFIgeTestGrid&)>([](TFIgeTestGrid& t) {
                  t.SetMinMaxFlagsText("0001000000000000000");
                  t.given[{0, 5, 2}] = Filled(100.0f);
                }));
  ASSERT_NE(g->Cache(), nullptr);
  ASSERT_EQ(g->Cache()->Count(), g->FirstMinMaxRow + 3);
  EXPECT_EQ(g->GetRowKind(g->FirstMinMaxRow), rkMinMaxHeading);
  struct Case {
    uint8_t side;
    int32_t rank, point, element;
    float value;
  };
  const Case cases[] = {{0, 1, 1, 1, 1.0f}, {0, 2, 10, 1, 1.0f}, {1, 1, 5, 2, 100.0f}};
  for (int32_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    const int32_t row = g->FirstMinMaxRow + 1 + i;
    const TFIgeRec r = g->Cache()->Record(row);
    EXPECT_EQ(Copied(r.Code), 4) << i;
    EXPECT_EQ(Copied(r.Side), c.side) << i;
    EXPECT_EQ(Copied(r.Rank), c.rank) << i;
    EXPECT_EQ(Copied(r.Point), c.point) << i;
    EXPECT_EQ(Copied(r.Element), c.element) << i;
    EXPECT_FLOAT_EQ(r.Values[3], c.value) << i;
    // The own column (mx, column 5 of the case set) carries the extreme's mark.
    EXPECT_NE(Cell(*g, row, 5).find(ResultTableMark(c.rank == 1 ? -12 : -11)), std::string::npos) << i;
    EXPECT_EQ(Cell(*g, row, 4).find(ResultTableMark(-12)), std::string::npos) << i;
  }
}

TEST_F(SurfaceForceTableTest, AnAnalysedPlateOnABedListsTheStoresValuesPerPoint) {
  // A free 4 m square plate on a bed of k = 5000 kN/m3 under q = 10 kN/m2
  // sinks evenly (w = q / k) without bending: every moment and shear force
  // is 0 (well below 1e-3 q a^2 = 0.16 kNm/m and 1e-3 q a = 0.04 kN/m).
  constexpr float q = 10.0f, k = 5000.0f;
  const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false, k);
  db.Surfaces().CountKinds();
  for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -q);
  Analyse("bedded.kvs");
  // The table as it asks the store itself.
  auto t = Open<TFIgeGrid>(0, 0);
  ASSERT_NE(t->Cache(), nullptr);
  int32_t points = 0;
  for (int64_t i = 1; i < t->FirstMinMaxRow; ++i) {
    const TFIgeRec r = t->Cache()->Record(i);
    if (r.Position == 0) ++points;
    for (const int32_t slot : {4, 5, 6}) EXPECT_NEAR(r.Values[slot - 1], 0.0f, 0.16f) << i << " slot " << slot;
    for (const int32_t slot : {7, 8}) EXPECT_NEAR(r.Values[slot - 1], 0.0f, 0.04f) << i << " slot " << slot;
    // Each row shows what the store gives for its element there; a "*" row
    // what the first element of the point gives.
    const bool node = r.Point <= 9;
    const int32_t target = node ? r.Point : r.Point - 9;
    const std::vector<int32_t> chain = node ? t->NodeSurfaces->ChainValues(target) : t->LineSurfaces->ChainValues(target);
    ASSERT_FALSE(chain.empty()) << i;
    TAzonositasRec query = EmptyHit();
    query.Kind = node ? qoNode : qoLine;
    query.Index = target;
    query.Hole = r.Element > 0 ? r.Element : chain.front();
    TSurfaceNodeRec own{};
    std::string name;
    db.GetSurfaceForces(query, 1, 0, 1, 1, own, false, name);
    EXPECT_EQ(std::memcmp(&own, r.Values, sizeof own), 0) << i;
    if (r.Element == -1) {
      EXPECT_GT(chain.size(), 1u) << i;
    }
  }
  EXPECT_EQ(points, 21);
}

// The 2 x 2 plate held along its edges under a uniform load of 10 kN/m2,
// analysed: a point of one element (a corner, the midpoint of a rim line)
// has its own row; where several elements meet, one "*" row stands only
// where the store gives every element the very same values there, else each
// element has its row with its own values, in chain order. By symmetry the
// middle node carries the same mx from its four elements (within 0.1 %).
TEST_F(SurfaceForceTableTest, AnAnalysedPlateMergesAPointOnlyWhereItsElementsAgree) {
  const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false);
  db.Surfaces().CountKinds();
  for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -10.0f);
  Analyse("uniform.kvs");
  auto t = Open<TFIgeGrid>(0, 0);
  ASSERT_NE(t->Cache(), nullptr);
  int32_t merged = 0, split = 0;
  for (int32_t point = 1; point <= 21; ++point) {
    SCOPED_TRACE(point);
    const bool node = point <= 9;
    const int32_t target = node ? point : point - 9;
    const std::vector<int32_t> chain = node ? t->NodeSurfaces->ChainValues(target) : t->LineSurfaces->ChainValues(target);
    ASSERT_FALSE(chain.empty());
    // Each element's values there as the store gives them.
    std::vector<std::array<float, kSurfaceForceCount>> own(chain.size());
    for (size_t e = 0; e < chain.size(); ++e) {
      TAzonositasRec query = EmptyHit();
      query.Kind = node ? qoNode : qoLine;
      query.Index = target;
      query.Hole = chain[e];
      std::string name;
      TSurfaceNodeRec record;
      std::memset(&record, 0, sizeof record);
      db.GetSurfaceForces(query, 1, 0, 1, 1, record, false, name);
      std::memcpy(own[e].data(), &record, sizeof record);
    }
    if (point == 5) {
      ASSERT_EQ(chain.size(), 4u);
      // About 0.048 q a^2 = 7.7 kNm/m by plate theory; the coarse mesh only
      // has to bend the plate.
      EXPECT_GT(std::fabs(own[0][3]), 0.1f) << "the plate bends at its middle";
      for (size_t e = 1; e < 4; ++e)
        EXPECT_NEAR(own[e][3], own[0][3], 1e-3f * std::fabs(own[0][3])) << "mx of element " << chain[e];
    }
    bool agree = chain.size() > 1;
    for (size_t e = 1; e < chain.size() && agree; ++e)
      agree = PointValuesAgree(own[0].data(), own[e].data(), kSurfaceForceCount);
    const std::vector<TFIgeRec> rows = PointRows(*t, point);
    if (agree) {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(Copied(rows[0].Element), -1);
      ++merged;
      continue;
    }
    ASSERT_EQ(rows.size(), chain.size());
    for (size_t e = 0; e < rows.size(); ++e) {
      EXPECT_EQ(Copied(rows[e].Element), chain[e]) << "row " << e;
      EXPECT_EQ(std::memcmp(rows[e].Values, own[e].data(), sizeof own[e]), 0) << "row " << e;
    }
    if (chain.size() > 1) ++split;
  }
  // Several elements meet at the four nodes in the middle of the rim, the
  // middle node and the midpoints of the four inner lines.
  EXPECT_EQ(merged + split, 9) << merged << " merged";
}

TEST_F(SurfaceForceTableTest, ExtremesAloneStillNameTheirCases) {
  BuildPlates();
  // The extremes only (list mode 1), nx in the envelope: the greatest, 100,
  // by element 2 at node 5 (case "LC2"); the least, 1, at node 1 and at the
  // midpoint of line 1, both by element 1 (case "LC1").
  auto g = Open(3, 1, std::function<void(TFIgeTestGrid&)>([](TFIgeTestGrid& t) {
                  t.SetMinMaxFlagsText("1000000000000000000");
                  t.given[{0, 5, 2}] = Filled(100.0f);
                }));
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_EQ(g->FirstMinMaxRow, 1);
  ASSERT_EQ(g->Cache()->Count(), 4);
  EXPECT_EQ(g->GetRowKind(1), rkMinMaxHeading);
  const std::string names[] = {"LC1", "LC1", "LC2"};
  for (int32_t row = 2; row <= 4; ++row) {
    const TFIgeRec r = g->Cache()->Record(row);
    ASSERT_GE(Copied(r.Serial), 1) << row;
    ASSERT_LE(size_t(r.Serial), g->CaseNameCount()) << row;
    EXPECT_EQ(g->CaseName(r.Serial), names[row - 2]) << row;
    EXPECT_EQ(Cell(*g, row, 3).substr(0, 3), names[row - 2]) << row;
  }
}

TEST_F(SurfaceForceTableTest, MembraneModelsShowTheirOwnComponents) {
  struct Case {
    uint8_t kind;
    uint8_t mask;
    std::string visible;    // case set: point, element, 19 values
    std::string offered;    // display options
    std::string preselected;
  };
  const Case cases[] = {
      {ekPlaneStress, 1, "11111......111...11..", "111......111...11..", "111............11.."},
      {ekPlate, 2, "11...111111...111..11", "...111111...111..11", "...111..1........11"},
      {ekShell, 4, "111111111111111111111", "1111111111111111111", "111111..1......11.."},
  };
  for (const Case& c : cases) {
    db.Clear();
    db.Create();
    BuildPlates(c.kind);
    auto g = Open(0, 0);
    // A fresh table shows every column.
    for (size_t k = 0; k < g->Columns.size(); ++k) EXPECT_TRUE(g->Columns[k].Visible) << int(c.kind) << " " << k;
    g->GetSurfaceKinds();
    EXPECT_EQ(g->SurfaceKindMask, c.mask);
    std::string offered, preselected;
    for (bool b : g->ComponentFlags) offered += b ? '1' : '.';
    for (bool b : g->MinMaxFlags) preselected += b ? '1' : '.';
    if (c.mask != 4) {
      EXPECT_EQ(offered, c.offered) << int(c.kind);
    }
    EXPECT_EQ(preselected, c.preselected) << int(c.kind);
    g->SetupColumns();
    std::string visible;
    for (const auto& col : g->Columns) visible += col.Visible ? '1' : '.';
    EXPECT_EQ(visible, c.visible) << int(c.kind);
  }
}

}  // namespace
