// The surface stress table on the 2 x 2 plate slab (element 1 at nodes
// 1 2 5 4, 2 at 2 3 6 5, 3 at 4 5 8 7, 4 at 5 6 9 8): a group of three
// layer rows per element, one group ("*") where the elements agree in all
// three layers; the envelope row names the element and the layer of the
// extreme; a model of membranes only hides the shear across the thickness.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "foundation/tests/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/SurfaceStressTable.h"
#include "tables/results/SurfaceSupportForceTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

// Every element gives target + layer / 10 in every slot unless the test
// sets (point kind, target, element, layer).
class TFFeszTestGrid : public TFFeszGrid {
 public:
  using TFFeszGrid::TFFeszGrid;
  std::map<std::tuple<uint8_t, int32_t, int32_t, int32_t>, float> given;

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t, int32_t, int32_t,
                   float* values, std::string* name) override {
    if (name) *name = "C" + std::to_string(element) + "." + std::to_string(layer);
    const auto it = given.find({pointKind, target, element, layer});
    const float v = it != given.end() ? it->second : float(target) + 0.1f * float(layer);
    for (int32_t k = 0; k < kSurfaceStressCount; ++k) values[k] = v;
  }
};

// The same, with the case kind, the case (the side in the extreme modes)
// and the component asked for in every value.
class TFFeszAskedGrid : public TFFeszTestGrid {
 public:
  using TFFeszTestGrid::TFFeszTestGrid;

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind, int32_t caseNo,
                   int32_t component, float* values, std::string* name) override {
    TFFeszTestGrid::QueryValues(pointKind, target, element, layer, caseKind, caseNo, component, values, name);
    for (int32_t k = 0; k < kSurfaceStressCount; ++k)
      values[k] += 100.0f * float(caseKind) + 10.0f * float(caseNo) + 0.5f * float(component % 7);
    if (name) *name += "/" + std::to_string(caseKind) + "." + std::to_string(caseNo);
  }
};

class SurfaceStressTableTest : public ResultTableFixture<TFFeszTestGrid> {
 protected:
  void BuildPlates(uint8_t kind = ekPlate) {
    const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, kind, false);
    db.Surfaces().CountKinds();
    for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
  }
  static std::vector<TFIgeRec> PointRows(const TSurfacePointGrid& g, int32_t point) {
    std::vector<TFIgeRec> rows;
    const TSwapFIge* c = g.Cache();
    for (int64_t i = c ? c->FindPoint(point) : 0; i >= 1 && i <= c->Count(); ++i) {
      const TFIgeRec r = c->Record(i);
      if (r.Point != point) break;
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(SurfaceStressTableTest, ElementsGiveGroupsOfThreeLayers) {
  BuildPlates();
  auto g = Open(0, 0, std::function<void(TFFeszTestGrid&)>([](TFFeszTestGrid& t) {
                  // Node 5: element 4 differs in the bottom layer only.
                  t.given[{0, 5, 4, 3}] = 8.0f;
                }));
  struct Case {
    int32_t point;
    std::vector<int32_t> elements;  // one per group, -1 "*"
  };
  const Case cases[] = {{1, {1}}, {2, {-1}}, {5, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    const std::vector<TFIgeRec> rows = PointRows(*g, c.point);
    ASSERT_EQ(rows.size(), 3 * c.elements.size()) << c.point;
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t layer = int32_t(i % 3) + 1;
      EXPECT_EQ(Copied(rows[i].Element), c.elements[i / 3]) << c.point << " row " << i;
      EXPECT_EQ(Copied(rows[i].Layer), layer) << c.point << " row " << i;
      // Element 4's bottom layer is its own 8; every other row point + layer / 10.
      const float want = c.point == 5 && rows[i].Element == 4 && layer == 3 ? 8.0f : float(c.point) + 0.1f * float(layer);
      EXPECT_FLOAT_EQ(rows[i].Values[0], want) << c.point << " row " << i;
    }
  }
  // Columns: point, element, layer, nine values; the element named on its
  // group's first row, the layer on every row.
  EXPECT_EQ(g->Columns.size(), 12u);
  const int32_t at = int32_t(g->Cache()->FindPoint(5));
  // A line above the point, and above each further element's group but
  // for the point column.
  const std::string line = ResultTableMark(-2);
  EXPECT_EQ(Cell(*g, at, 0), "5" + line);
  EXPECT_EQ(Cell(*g, at, 1), Format(DocumentText(763), 1) + line);
  EXPECT_EQ(Cell(*g, at, 2), DocumentText(48475) + line);
  EXPECT_EQ(Cell(*g, at + 1, 1), "");
  EXPECT_EQ(Cell(*g, at + 2, 2), DocumentText(48477));
  EXPECT_EQ(Cell(*g, at + 3, 0), "");
  EXPECT_EQ(Cell(*g, at + 3, 1), Format(DocumentText(763), 2) + line);
}

TEST_F(SurfaceStressTableTest, EnvelopeRowNamesTheElementAndLayerOfTheExtreme) {
  BuildPlates();
  auto g = Open(3, 0, std::function<void(TFFeszTestGrid&)>([](TFFeszTestGrid& t) {
                  t.SetMinMaxFlagsText("100000000");
                  // Node 5: the greatest value 20 in element 3's middle layer,
                  // the least -20 in element 2's top and element 4's bottom.
                  t.given[{0, 5, 3, 2}] = 20.0f;
                  t.given[{0, 5, 2, 1}] = -20.0f;
                  t.given[{0, 5, 4, 3}] = -20.0f;
                }));
  const std::vector<TFIgeRec> rows = PointRows(*g, 5);
  ASSERT_EQ(rows.size(), 2u);
  struct Case {
    int32_t element, layer, position, code;
    float value;
    std::string name;
  };
  const Case cases[] = {{2, 1, 1, -1, -20.0f, "C2.1"}, {3, 2, 2, 1, 20.0f, "C3.2"}};
  for (size_t i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Copied(rows[i].Element), c.element) << i;
    EXPECT_EQ(Copied(rows[i].Layer), c.layer) << i;
    EXPECT_EQ(Copied(rows[i].Position), c.position) << i;
    EXPECT_EQ(Copied(rows[i].Code), c.code) << i;
    EXPECT_FLOAT_EQ(rows[i].Values[0], c.value) << i;
    EXPECT_EQ(g->CaseName(rows[i].Serial), c.name) << i;
  }
  // Envelope columns: point, component, side, case, element, layer, nine values.
  EXPECT_EQ(g->Columns.size(), 15u);
  const int32_t at = int32_t(g->Cache()->FindPoint(5));
  EXPECT_EQ(Cell(*g, at + 1, 5), DocumentText(48476));
}

// The listed rows keep only which element and layer they show and read
// the values back from the store when shown; the extreme section keeps the
// records the fill made. Both must show the same: every extreme row equals
// the listed row it came from (in the extreme modes the row its serial
// names, in the case set the point's row of the same element and layer),
// also when the rows are read from the last to the first.
TEST_F(SurfaceStressTableTest, ListedRowsReadBackWhatTheFillKeptOfThem) {
  BuildPlates();
  for (const uint8_t mode : {uint8_t(0), uint8_t(3)}) {
    auto g = Open<TFFeszAskedGrid>(mode, 2, std::function<void(TFFeszAskedGrid&)>([](TFFeszAskedGrid& t) {
                    t.SetMinMaxFlagsText("111111111");
                    t.given[{0, 5, 3, 2}] = 20.0f;
                    t.given[{0, 5, 2, 1}] = -20.0f;
                    t.given[{1, 4, 1, 3}] = 30.0f;
                    t.given[{0, 2, 2, 3}] = -7.5f;
                  }));
    const TSwapFIge* c = g->Cache();
    ASSERT_NE(c, nullptr) << int(mode);
    ASSERT_GT(c->Count(), g->FirstMinMaxRow) << int(mode);
    std::vector<TFIgeRec> forward;
    for (int64_t i = 1; i <= c->Count(); ++i) forward.push_back(c->Record(i));
    for (int64_t i = c->Count(); i >= 1; --i) {
      const TFIgeRec again = c->Record(i);
      EXPECT_EQ(std::memcmp(&again, &forward[size_t(i - 1)], sizeof again), 0) << int(mode) << " row " << i;
    }
    int32_t checked = 0;
    for (int64_t row = g->FirstMinMaxRow + 1; row <= c->Count(); ++row) {
      const TFIgeRec extreme = c->Record(row);
      ASSERT_GE(Copied(extreme.Rank), 1) << int(mode) << " row " << row;
      int64_t from = 0;
      if (mode != 0) {
        from = extreme.Serial;
      } else {
        for (int64_t i = c->FindPoint(extreme.Point); i >= 1 && i < g->FirstMinMaxRow; ++i) {
          const TFIgeRec r = c->Record(i);
          if (r.Point != extreme.Point) break;
          if (r.Element == extreme.Element && r.Layer == extreme.Layer) from = i;
        }
      }
      ASSERT_TRUE(from >= 1 && from < g->FirstMinMaxRow) << int(mode) << " row " << row;
      const TFIgeRec listed = c->Record(from);
      EXPECT_EQ(Copied(listed.Point), extreme.Point) << int(mode) << " row " << row;
      EXPECT_EQ(Copied(listed.Element), extreme.Element) << int(mode) << " row " << row;
      EXPECT_EQ(Copied(listed.Layer), extreme.Layer) << int(mode) << " row " << row;
      EXPECT_EQ(Copied(listed.Position), extreme.Position) << int(mode) << " row " << row;
      EXPECT_EQ(std::memcmp(listed.Values, extreme.Values, sizeof listed.Values), 0) << int(mode) << " row " << row;
      if (mode != 0) {
        EXPECT_EQ(Copied(listed.Side), extreme.Side) << int(mode) << " row " << row;
        EXPECT_EQ(std::abs(listed.Code), std::abs(extreme.Code)) << int(mode) << " row " << row;
        EXPECT_EQ(g->CaseName(listed.Serial), g->CaseName(extreme.Serial)) << int(mode) << " row " << row;
      }
      ++checked;
    }
    // Nine components, both sides, at least one row each.
    EXPECT_GE(checked, 18) << int(mode);
  }
}

TEST_F(SurfaceStressTableTest, MembranesHideTheShearAcrossTheThickness) {
  BuildPlates(ekPlaneStress);
  for (const uint8_t mode : {uint8_t(0), uint8_t(3), uint8_t(6)}) {
    auto g = Open(mode, 2);
    g->GetSurfaceKinds();
    std::string offered, preselected;
    for (bool b : g->ComponentFlags) offered += b ? '1' : '.';
    for (bool b : g->MinMaxFlags) preselected += b ? '1' : '.';
    EXPECT_EQ(offered, "111..1111");
    EXPECT_EQ(preselected, "111..1...");
    g->SetupColumns();
    std::string shown;
    for (int32_t s = 0; s < kSurfaceStressCount; ++s)
      shown += g->Columns[size_t(g->FirstValueColumn() + s)].Visible ? '1' : '.';
    EXPECT_EQ(shown, "111..1111") << int(mode);
  }
}

}  // namespace

namespace {

std::vector<int32_t> Slots(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t i = from; i <= to; ++i) v.push_back(i);
  return v;
}
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The stored layout of a surface point table keeps every mode's columns in
// one list of slots: point, component, side, case, element, [layer],
// values, critical combination.
class SurfacePointLayoutTest : public ResultTableFixture<TFIgeGrid> {};

TEST_F(SurfacePointLayoutTest, ColumnsMapOntoTheStoredSlotsInEveryMode) {
  struct Case {
    std::string table;
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  // Forces: 19 values, slots 5-23, combination 24; stresses: layer 5,
  // values 6-14, combination 15; supports: values 5-7, combination 8.
  const Case cases[] = {
      {"forces", 0, Join({0}, Slots(4, 23)), Join(Join({0, -1, -1, -1}, Slots(1, 20)), {-1})},
      {"forces", 3, Slots(0, 23), Join(Slots(0, 23), {-1})},
      {"forces", 6, Join({0, 1, 2}, Slots(4, 24)), Join({0, 1, 2, -1}, Slots(3, 23))},
      {"stresses", 0, Join({0}, Slots(4, 14)), Join(Join({0, -1, -1, -1}, Slots(1, 11)), {-1})},
      {"stresses", 3, Slots(0, 14), Join(Slots(0, 14), {-1})},
      {"stresses", 6, Join({0, 1, 2}, Slots(4, 15)), Join({0, 1, 2, -1}, Slots(3, 14))},
      {"supports", 0, {0, 4, 5, 6, 7}, {0, -1, -1, -1, 1, 2, 3, 4, -1}},
      {"supports", 3, Slots(0, 7), Join(Slots(0, 7), {-1})},
      {"supports", 6, {0, 1, 2, 4, 5, 6, 7, 8}, {0, 1, 2, -1, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TSurfacePointGrid> g;
    if (c.table == "forces") g = Open<TFIgeGrid>(c.mode, 0);
    else if (c.table == "stresses") g = Open<TFFeszGrid>(c.mode, 0);
    else g = Open<TFTIgeGrid>(c.mode, 0);
    EXPECT_EQ(g->StoreMap(), c.store) << c.table << " " << int(c.mode);
    EXPECT_EQ(g->RestoreMap(), c.restore) << c.table << " " << int(c.mode);
    EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount()) << c.table << " " << int(c.mode);
    EXPECT_EQ(int32_t(g->RestoreMap().size()), g->LayoutSlots()) << c.table << " " << int(c.mode);
  }
}

TEST_F(SurfacePointLayoutTest, TheBrowserMakesTheSurfacePointTablesByTheirIds) {
  struct Case {
    int32_t id;
    int table;  // 0 forces, 1 stresses, 2 support forces
    uint8_t content;
    int32_t help;
  };
  const Case cases[] = {{2010, 0, tjIgeny, 238}, {2110, 0, tjIgeny, 238}, {2011, 1, tjFesz, 241},
                        {2111, 1, tjFesz, 241},  {2014, 2, tjIgeny, 0},   {2114, 2, tjIgeny, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(c.id, &form, &db);
    ASSERT_NE(g, nullptr) << c.id;
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->HelpContext, c.help) << c.id;
    auto* k = dynamic_cast<TKorvGrid*>(g.get());
    ASSERT_NE(k, nullptr) << c.id;
    EXPECT_EQ(k->TablaJelleg, c.content) << c.id;
    EXPECT_EQ(dynamic_cast<TFIgeGrid*>(g.get()) != nullptr, c.table == 0) << c.id;
    EXPECT_EQ(dynamic_cast<TFFeszGrid*>(g.get()) != nullptr, c.table == 1) << c.id;
    EXPECT_EQ(dynamic_cast<TFTIgeGrid*>(g.get()) != nullptr, c.table == 2) << c.id;
  }
}

}  // namespace
