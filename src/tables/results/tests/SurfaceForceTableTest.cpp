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
#include "foundation/text/CheckedFormat.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

// Values the test sets per (point kind, target, element); every other
// element at a point gives the point's target number in every slot.
class TFIgeTestGrid : public TFIgeGrid {
 public:
  using TFIgeGrid::TFIgeGrid;
  std::map<std::tuple<uint8_t, int32_t, int32_t>, std::array<float, kSurfaceForceCount>> given;

 protected:
  void QueryForces(uint8_t pointKind, int32_t target, int32_t element, uint8_t, int32_t, int32_t,
                   float (&values)[kSurfaceForceCount], std::string& name) override {
    name = "LC" + std::to_string(element);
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
      EXPECT_EQ(rows[i].Element, c.elements[i]) << c.point << " row " << i;
      EXPECT_EQ(rows[i].Position, int32_t(i)) << c.point << " row " << i;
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
    EXPECT_EQ(rows[i].Side, c.side) << i;
    EXPECT_EQ(rows[i].Element, c.element) << i;
    EXPECT_EQ(rows[i].Position, c.position) << i;
    EXPECT_EQ(rows[i].Code, c.code) << i;
    EXPECT_EQ(rows[i].Rank, -1) << i;
    EXPECT_FLOAT_EQ(rows[i].Values[0], c.value) << i;
    ASSERT_GE(rows[i].Serial, 1) << i;
    EXPECT_EQ(g->CaseNames()[size_t(rows[i].Serial - 1)], c.name) << i;
  }
  // The ambiguous minimum's other value columns read "*"; the maximum's
  // own column is bold.
  const int32_t at = int32_t(g->Cache()->FindPoint(5));
  EXPECT_EQ(Cell(*g, at, 6), "*");
  EXPECT_NE(Cell(*g, at + 1, 5).find(ResultTableMark(-14)), std::string::npos);
  EXPECT_EQ(Cell(*g, at + 1, 4), Format(DocumentText(763), 2));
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
