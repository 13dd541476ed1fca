// The required reinforcement table read from the model's own design store:
// the one-way strip of the reinforcement road tests (12 x 2 plates over a
// span of 6 m, 10 kN/m², Eurocode, d = 170 mm) designed for its one case.
// Hand calculation at midspan, per metre of width:
//   M = q L² / 8 = 10 · 6² / 8 = 45 kNm/m, fc = 0.85 · 25 / 1.5 = 14.17 N/mm²,
//   μ = 45e6 / (1000 · 170² · 14.17) = 0.1099, ξ = 1 − √(1 − 2μ) = 0.1167,
//   As = 45e6 / (435 · 170 · (1 − ξ/2)) = 646.2 mm²/m (3 %: the strip's
//   anticlastic bending and the mesh).
// The Dutch table is read from records written into the model's store: the
// Dutch code's own design of surfaces is not there to compute them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/tests/VasalasRoadModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/RequiredReinforcementTable.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class RequiredReinforcementTableTest : public ResultTableFixture<TVasIgeGrid> {
 protected:
  void SetUp() override {
    ownUnits = GetQuantityObject(ResultForceQty) == nullptr;
    ResultTableFixture<TVasIgeGrid>::SetUp();
    // Areas kept in mm² per metre, as the road's hand calculation.
    areaBase = GetQuantityObject(62)->BaseUnit;
    GetQuantityObject(62)->BaseUnit = 1;
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
  }
  void TearDown() override {
    owners::DesignStoreFactory = savedFactory;
    InstallDesignFormulas(nullptr);
    GetQuantityObject(62)->BaseUnit = areaBase;
    ResultTableFixture<TVasIgeGrid>::TearDown();
    if (ownUnits) FreeQuantityObjects();
  }

  void DesignStrip() {
    db.SetDesignCode(dcEurocode);
    strip = VasalasRoadStrip(db);
    Analyse("strip-table.kvs");
    VasalasRoadParameters(db, true);
  }
  int32_t StripElement(int32_t i, int32_t j) const { return strip.surfaces[size_t(j * kVasalasRoadAlong + i)]; }

  // The store's record of an element at a corner node.
  TVasIgePointRec StoreRecord(int32_t node, int32_t element, uint8_t caseKind, int32_t caseNo, int32_t component) {
    TVasIgeChainEntry entry;
    EXPECT_TRUE(ReadVasIgeEntry(db, 0, node, element, 1, caseKind, caseNo, component, entry));
    return entry.Record;
  }

  static std::vector<TSwapVasIgeRec> PointRows(const TVasIgeGrid& g, int32_t point) {
    std::vector<TSwapVasIgeRec> rows;
    const TSwapVasIge* c = g.Cache();
    for (int64_t i = c ? c->FindPoint(point) : 0; i >= 1 && i <= c->Count(); ++i) {
      const TSwapVasIgeRec r = c->Record(i);
      if (r.Point != point) break;
      rows.push_back(r);
    }
    return rows;
  }
  // The rows of the extremes' section.
  static std::vector<TSwapVasIgeRec> ExtremeRows(const TVasIgeGrid& g) {
    std::vector<TSwapVasIgeRec> rows;
    const TSwapVasIge* c = g.Cache();
    for (int64_t i = g.FirstMinMaxRow; c && i >= 1 && i <= c->Count(); ++i)
      if (c->Record(i).Rank >= 1) rows.push_back(c->Record(i));
    return rows;
  }
  static std::string Amount(float v) { return ResultValueText(GetQuantityObject(RebarAmountQty), v); }

  owners::TDesignStoreFactory savedFactory = owners::DesignStoreFactory;
  bool ownUnits = false;
  int32_t areaBase = 1;
  TSlabGrid strip;
};

TEST_F(RequiredReinforcementTableTest, CaseRowsOfTheStripShowWhatTheStoreDesigned) {
  DesignStrip();
  const int32_t around[4] = {StripElement(5, 0), StripElement(6, 0), StripElement(5, 1), StripElement(6, 1)};
  // Element (5, 1) loses its parameters; so does the corner element (0, 0),
  // alone at node (0, 0).
  TReinforcementParamRec none{};
  db.Surfaces().Params().PutParams(around[2], none);
  db.Surfaces().Params().PutParams(StripElement(0, 0), none);
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  const int32_t node = strip.Node(6, 1);
  auto g = Open<TVasIgeGrid>(0, 2, [](TVasIgeGrid& t) { t.GetSurfaceKinds(); });
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());

  // The midspan node: the elements with parameters agree, one "*" row.
  std::vector<TSwapVasIgeRec> rows = PointRows(*g, node);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Element, -1);
  const TVasIgePointRec want = StoreRecord(node, around[0], 0, 1, 1);
  EXPECT_NEAR(rows[0].Value[0] / 646.2, 1, 0.03) << rows[0].Value[0];
  EXPECT_EQ(rows[0].Value[0], want.Value[0]);
  EXPECT_EQ(rows[0].Value[1], std::max(want.Value[1], 0.0f));
  // The top x distribution steel is negative in the store and listed as 0.
  EXPECT_LT(want.Value[2], 0.0f);
  EXPECT_EQ(rows[0].Value[2], 0.0f);
  EXPECT_EQ(std::memcmp(rows[0].Status, want.Status, sizeof rows[0].Status), 0);
  const int32_t row = int32_t(g->Cache()->FindPoint(node));
  EXPECT_EQ(Cell(*g, row, 0), std::to_string(node));
  EXPECT_EQ(Cell(*g, row, 1), "*");
  // Every amount of the case set is shown, with the blank of status 0.
  ASSERT_EQ(want.Status[0], 0);
  EXPECT_EQ(Cell(*g, row, 2), Amount(want.Value[0]) + " ");
  EXPECT_EQ(Cell(*g, row, 4), Amount(0) + (want.Status[2] == 0 ? " " : " (\xE2\x80\x93)"));
  // A point none of whose elements has parameters is not listed.
  EXPECT_EQ(g->Cache()->FindPoint(strip.Node(0, 0)), 0);

  // The maximum of the bottom x amount is the largest listed.
  float largest = 0;
  for (int64_t i = 1; i < g->FirstMinMaxRow; ++i) largest = std::max(largest, g->Cache()->Record(i).Value[0]);
  bool sawMaximum = false, sawMinimum = false;
  for (const TSwapVasIgeRec& r : ExtremeRows(*g)) {
    if ((r.Code == 1 || r.Code == -1) && r.Side == 1) {
      EXPECT_EQ(r.Value[0], largest);
      sawMaximum = true;
    }
    if ((r.Code == 1 || r.Code == -1) && r.Side == 0) sawMinimum = true;
  }
  EXPECT_TRUE(sawMaximum);
  EXPECT_TRUE(sawMinimum);

  // A larger cover on element (6, 1) (d = 150 mm) makes its record differ:
  // one row per element with parameters, the one without skipped.
  TReinforcementParamRec deeper{};
  db.Surfaces().Params().GetParams(around[3], deeper);
  for (int32_t offset : {21, 25, 29, 33}) deeper.SetFloatAt(offset, 0.05f);
  db.Surfaces().Params().PutParams(around[3], deeper);
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  g->RefreshRows();
  rows = PointRows(*g, node);
  std::vector<int32_t> shown;
  for (const TSwapVasIgeRec& r : rows) shown.push_back(r.Element);
  EXPECT_EQ(shown, (std::vector<int32_t>{around[0], around[1], around[3]}));
  EXPECT_GT(rows[2].Value[0], rows[0].Value[0]);
  EXPECT_EQ(rows[2].Value[0], StoreRecord(node, around[3], 0, 1, 1).Value[0]);
  // The point is named on its first row only.
  const int32_t first = int32_t(g->Cache()->FindPoint(node));
  EXPECT_EQ(Cell(*g, first, 0), std::to_string(node));
  EXPECT_EQ(Cell(*g, first + 1, 0), "");
}

// In the envelope each row shows only its own amount: per amount and side
// the element extreme at the point, which the store answers for the
// envelope's side.
TEST_F(RequiredReinforcementTableTest, EnvelopeRowsShowTheirOwnAmountOnly) {
  DesignStrip();
  const int32_t node = strip.Node(6, 1);
  auto g = Open<TVasIgeGrid>(3, 2, [](TVasIgeGrid& t) { t.GetSurfaceKinds(); });
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());
  const std::vector<TSwapVasIgeRec> rows = PointRows(*g, node);
  ASSERT_EQ(rows.size(), 8u);
  const int32_t row = int32_t(g->Cache()->FindPoint(node));
  for (size_t i = 0; i < rows.size(); ++i) {
    const TSwapVasIgeRec& r = rows[i];
    const int32_t k = int32_t(i / 2) + 1;
    SCOPED_TRACE(testing::Message() << "amount " << k << " side " << int(r.Side));
    EXPECT_EQ(r.Code, k);
    EXPECT_EQ(r.Side, uint8_t(i % 2));
    float extreme = r.Side == 0 ? 1e30f : -1e30f;
    for (const int32_t e : {StripElement(5, 0), StripElement(6, 0), StripElement(5, 1), StripElement(6, 1)}) {
      const float v = std::max(StoreRecord(node, e, uint8_t(1 + r.Side), r.Side + 1, 80 + k).Value[k - 1], 0.0f);
      extreme = r.Side == 0 ? std::min(extreme, v) : std::max(extreme, v);
    }
    EXPECT_EQ(r.Value[k - 1], extreme);
    for (int32_t j = 1; j <= 4; ++j) {
      const std::string cell = Cell(*g, row + int32_t(i), 4 + j);
      if (j == k) EXPECT_EQ(cell, Amount(r.Value[k - 1]) + " ");
      else EXPECT_EQ(cell, "");
    }
  }
  EXPECT_EQ(Cell(*g, row, 1), g->GetComponentName(1));
  EXPECT_EQ(Cell(*g, row + 1, 1), "");
}

// Membranes carry one amount per direction: once the display options have
// looked at a model of membranes only, amounts 1 and 2 take the membrane
// captions; a fresh table and the other amounts keep the face captions.
TEST_F(RequiredReinforcementTableTest, MembraneModelNamesItsAmountsByDirection) {
  BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlaneStress, false);
  db.Surfaces().CountKinds();
  auto g = Open(0, 2);
  EXPECT_EQ(g->GetComponentName(1), DocumentText(137));
  g->GetSurfaceKinds();
  g->SetupColumns();
  EXPECT_EQ(g->GetComponentName(1), DocumentText(149));
  EXPECT_EQ(g->GetComponentName(2), DocumentText(150));
  EXPECT_EQ(g->GetComponentName(3), DocumentText(139));
  EXPECT_EQ(g->Columns[2].Caption.rfind(DocumentText(149) + "|", 0), 0u) << g->Columns[2].Caption;
  EXPECT_EQ(g->Columns[3].Caption.rfind(DocumentText(150) + "|", 0), 0u) << g->Columns[3].Caption;
  // The Dutch table keeps the face captions.
  db.SetDesignCode(dcDutch);
  auto dutch = Open<TVasIgeNENGrid>(6, 2);
  dutch->GetSurfaceKinds();
  EXPECT_EQ(dutch->GetComponentName(1), DocumentText(137));
}

// The required reinforcement written into the model's store by hand, per
// element and point.
class TWrittenRequired : public TDesignStoreOwner {
 public:
  std::map<std::pair<int32_t, int32_t>, TVasIgePointRec> records;
  void Clear(bool, bool, bool, bool) override {}
  bool Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
            std::string& caseName) override {
    value = 0;
    caseName = "Co " + std::to_string(ask.Case);
    const auto it = records.find({ask.Entity, ask.Point});
    if (ask.Kind != drkReinforcement || bytes != int32_t(sizeof(TVasIgePointRec)) || it == records.end()) return false;
    std::memcpy(record, &it->second, sizeof it->second);
    return true;
  }
};

// The Dutch table for the critical combinations: eight columns of values,
// the amounts with their status marks ("???" where the direction could not
// be designed), the lengths without; a length that is 0 everywhere adds no
// extreme rows. The single case lists nothing.
TEST_F(RequiredReinforcementTableTest, DutchTableListsAmountsAndLengthsOfTheCriticalCombinations) {
  db.SetDesignCode(dcDutch);
  const TSlabGrid slab = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false);
  HoldSlabEdges(db, slab);
  fixture::AddLoadCases(db, 2);
  LoadSlabUniformly(db, slab, 1, -40.0f);
  LoadSlabUniformly(db, slab, 2, -10.0f);
  SetPermanentAndVariableCases(db, 2);
  Analyse("dutch-slab.kvs");
  auto written = std::make_unique<TWrittenRequired>();
  TWrittenRequired& store = *written;
  for (int32_t e = 1; e <= 4; ++e) {
    TReinforcementParamRec p{};
    p.Defined = 1;
    p.Thickness = 0.2f;
    db.Surfaces().Params().PutParams(e, p);
    for (int32_t point = 1; point <= 9; ++point) {
      TVasIgePointRec r{};
      for (int32_t k = 0; k < 4; ++k) r.Value[k] = float(100 * e + 10 * point + k);
      r.Value[3] = -5;  // distribution steel: 0
      r.Status[1] = kVasIgeCompressionY;
      r.Status[2] = e == 1 ? kVasIgeFailedX : 0;
      r.Length[0] = 0.001f * float(e);
      r.Length[1] = 0.002f;
      r.Length[2] = -0.003f;  // listed as 0
      r.Length[3] = 0;        // no length anywhere
      store.records[{e, point}] = r;
    }
  }
  db.SetDesignStores(std::move(written));

  auto single = Open<TVasIgeNENGrid>(0, 2);
  single->RefreshRows();
  EXPECT_TRUE(single->Cache() == nullptr || single->Cache()->Count() == 0);
  EXPECT_EQ(single->ColumnCount(), 13);
  EXPECT_TRUE(errors.empty());

  auto g = Open<TVasIgeNENGrid>(6, 2, [](TVasIgeNENGrid& t) { t.SetMinMaxFlagsText("11111111"); });
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(g->ColumnCount(), 13);
  EXPECT_EQ(g->KeyColumns, 5);
  // Node 1 is corner 1 (point 1) of element 1 alone: two rows per value.
  const std::vector<TSwapVasIgeRec> rows = PointRows(*g, 1);
  ASSERT_EQ(rows.size(), 16u);
  const int32_t row = int32_t(g->Cache()->FindPoint(1));
  const TVasIgePointRec& r1 = store.records[{1, 1}];
  const TMertekObj* length = GetQuantityObject(CrackWidthQty);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t k = int32_t(i / 2) + 1;
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[i].Element, 1);
    EXPECT_EQ(rows[i].Code, k);
    for (int32_t col = 4; col <= 11; ++col) {
      const std::string cell = Cell(*g, row + int32_t(i), col);
      if (col - 3 != k) {
        EXPECT_EQ(cell, "") << col;
      } else if (k == 1) {
        EXPECT_EQ(cell, Amount(r1.Value[0]) + " ");
      } else if (k == 2) {
        EXPECT_EQ(cell, Amount(r1.Value[1]) + " (\xE2\x80\x93)");
      } else if (k == 3) {
        EXPECT_EQ(cell, "???");
      } else if (k == 4) {
        EXPECT_EQ(cell, Amount(0) + " ");
      } else {
        const float want[4] = {0.001f, 0.002f, 0, 0};
        EXPECT_EQ(cell, ResultValueText(length, want[k - 5]));
      }
    }
    EXPECT_EQ(Cell(*g, row + int32_t(i), 12), "Co " + std::to_string(rows[i].Side + 1));
  }
  // Extreme rows of the lengths only where a length is not 0: those of the
  // first two, none of the third (negative, listed as 0) and the fourth.
  std::map<int32_t, int32_t> extremes;
  for (const TSwapVasIgeRec& r : ExtremeRows(*g)) ++extremes[r.Code < 0 ? -r.Code : r.Code];
  for (int32_t k = 1; k <= 6; ++k) EXPECT_GT(extremes[k], 0) << k;
  EXPECT_EQ(extremes[7], 0);
  EXPECT_EQ(extremes[8], 0);
  // The largest first length is element 4's.
  for (const TSwapVasIgeRec& r : ExtremeRows(*g)) {
    if (r.Code == 5 && r.Side == 1) {
      EXPECT_EQ(r.Length[0], 0.004f);
    }
  }
}

// The factory makes the table of the model's code for both analyses.
TEST_F(RequiredReinforcementTableTest, FactoryMakesTheTableOfTheModelsCode) {
  for (const int32_t id : {2023, 2115}) {
    SCOPED_TRACE(id);
    db.SetDesignCode(dcEurocode);
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(id, &form, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(dynamic_cast<TVasIgeGrid*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TVasIgeNENGrid*>(g.get()), nullptr);
    EXPECT_EQ(g->Tag, id);
    EXPECT_EQ(g->TablaJelleg, tjVasalas);
    db.SetDesignCode(dcDutch);
    g = CreateResultTableGrid(id, &form, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(dynamic_cast<TVasIgeNENGrid*>(g.get()), nullptr);
    EXPECT_EQ(g->Tag, id);
  }
}

}  // namespace
