// The crack width table read from the model's own crack store: a square
// slab of 2 x 2 plates held along its rim (nodes 1-9 row by row, element 1
// at nodes 1 2 5 4, 2 at 2 3 6 5, 3 at 4 5 8 7, 4 at 5 6 9 8), analysed
// under the Eurocode with bars placed in its four layers, cracks under the
// load. Its rows show each face of each point as the store computed it,
// top face first at a corner and bottom face first at an edge midpoint; its
// envelope gives per point the largest widths; the concrete's tensile
// stress is a column of the Hungarian code only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/CrackWidthTable.h"
#include "tables/results/ReinforcementCheckTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class CrackWidthTableTest : public ResultTableFixture<TRepedesGrid> {
 protected:
  void SetUp() override {
    // The tables' fixture makes the program's units; the other tests of
    // this program make their own when none are there.
    ownUnits = GetQuantityObject(ResultForceQty) == nullptr;
    ResultTableFixture<TRepedesGrid>::SetUp();
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
  }
  void TearDown() override {
    owners::DesignStoreFactory = savedFactory;
    InstallDesignFormulas(nullptr);
    ResultTableFixture<TRepedesGrid>::TearDown();
    if (ownUnits) FreeQuantityObjects();
  }

  // The slab, 4 m square and 200 mm thick, under 40 kN/m² downwards in
  // case 1: at the middle about 0.048 q a² ≈ 31 kNm/m, above the cracking
  // moment of the section (fctm h² / 6 = 2.6 · 200² / 6 ≈ 17 kNm/m), so the
  // bottom cracks there. C25/30 with Φ16/100 (2011 mm²/m) 30 mm from each
  // face in all four layers.
  // With groups, case 1 permanent and case 2 (10 kN/m² down) variable,
  // for the critical combinations.
  void AnalyseCrackedSlab(bool groups = false) {
    db.SetDesignCode(dcEurocode);
    slab = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false);
    HoldSlabEdges(db, slab);
    fixture::AddLoadCases(db, groups ? 2 : 1);
    LoadSlabUniformly(db, slab, 1, -40.0f);
    if (groups) {
      LoadSlabUniformly(db, slab, 2, -10.0f);
      SetPermanentAndVariableCases(db, 2);
    }
    Analyse("cracked-slab.kvs");
    TMaterialRec m{};
    db.Materials().GetMaterial(1, m);
    m.Standard = db.DesignCode().OwnMaterialCodeNumber();
    m.Kind = kMaterialConcrete;
    SetMaterialValue(m, 221, 25000);  // fck 25 N/mm²
    SetMaterialValue(m, 229, 1.5);    // γc
    SetMaterialValue(m, 237, 0.85);   // α
    db.Materials().PutMaterial(1, m);
    TRebarSteelRec steel{};
    steel.Standard = m.Standard;
    steel.Name.Set("B500");
    steel.E = 2e8;
    steel.Strength = 435000;
    const int64_t steelIndex = db.RebarSteels().AddRebarSteel(steel);
    TVasItemRec bar{};
    bar.Diameter = 0.016f, bar.Spacing = 0.10f, bar.Distance = 0.03f;
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      TReinforcementParamRec p{};
      p.Defined = 1;
      p.Thickness = 0.2f;
      p.Concrete = 1;
      p.RebarSteel = int32_t(steelIndex);
      for (int32_t offset : {21, 25, 29, 33}) p.SetFloatAt(offset, 0.03f);
      db.Surfaces().Params().PutParams(i, p);
      for (int layer = 1; layer <= 4; ++layer) db.Surfaces().Distribution().SetItems(i, layer, &bar, 1);
    }
  }

  // The face values the store gives for an element at a corner node.
  std::vector<float> StoreFace(int32_t node, int32_t element, int32_t face, uint8_t caseKind, int32_t caseNo,
                               int32_t component) {
    TAzonositasRec q = EmptyHit();
    q.Kind = qoNode;
    q.Index = node;
    q.Hole = element;
    TCrackWidthPointRec record{};
    std::string name;
    db.GetCrackWidth(q, 1, caseKind, caseNo, component, record, name);
    float v[kCrackValueCount];
    TakeCrackFaceValues(record, face, v);
    return std::vector<float>(std::begin(v), std::end(v));
  }

  static std::vector<TRepSzamRec> PointRows(const TRepedesGrid& g, int32_t point) {
    std::vector<TRepSzamRec> rows;
    const TSwapRepSzam* c = g.Cache();
    for (int64_t i = c ? c->FindPoint(point) : 0; i >= 1 && i <= c->Count(); ++i) {
      const TRepSzamRec r = c->Record(i);
      if (r.Point != point) break;
      rows.push_back(r);
    }
    return rows;
  }

  owners::TDesignStoreFactory savedFactory = owners::DesignStoreFactory;
  bool ownUnits = false;
  TSlabGrid slab;
};

TEST_F(CrackWidthTableTest, CaseRowsShowEachFaceAsTheStoreComputedIt) {
  AnalyseCrackedSlab();
  auto g = Open(0, 0);
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());
  // Every element has bars in both directions of both faces.
  for (int32_t e = 1; e <= 4; ++e) {
    EXPECT_TRUE(DesignHintSource().HasCrackWidth(e, 114)) << e;
    EXPECT_TRUE(DesignHintSource().HasCrackWidth(e, 115)) << e;
  }
  // Node 1, a corner of element 1 alone: its own rows, top face first.
  const std::vector<TRepSzamRec> corner = PointRows(*g, 1);
  ASSERT_EQ(corner.size(), 2u);
  EXPECT_EQ(corner[0].Face, 2);
  EXPECT_EQ(corner[1].Face, 1);
  for (const TRepSzamRec& r : corner) {
    EXPECT_EQ(r.Element, 1);
    const std::vector<float> want = StoreFace(1, 1, r.Face, 0, 1, 1);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), r.Values)) << "face " << r.Face;
  }
  // Node 5, the middle, alike for its four elements: one row per face, top
  // first, each standing for all four ("*"); the bottom cracks under the
  // sagging moments.
  const std::vector<TRepSzamRec> middle = PointRows(*g, 5);
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0].Face, 2);
  EXPECT_EQ(middle[1].Face, 1);
  for (const TRepSzamRec& r : middle) EXPECT_EQ(r.Element, -1);
  EXPECT_GT(middle[1].Values[2], 0.0f);
  const std::vector<float> bottom = StoreFace(5, 3, 1, 0, 1, 1);
  EXPECT_TRUE(std::equal(bottom.begin(), bottom.end(), middle[1].Values));
  // Edge midpoints follow the nodes: the bottom face comes first there.
  const TSwapRepSzam& c = *g->Cache();
  bool sawMidpoint = false;
  for (int64_t i = 1; i <= c.Count(); ++i) {
    const TRepSzamRec r = c.Record(i);
    if (r.Point <= 9 || (i > 1 && c.Record(i - 1).Point == r.Point)) continue;
    EXPECT_EQ(r.Face, 1) << "point " << r.Point;
    sawMidpoint = true;
  }
  EXPECT_TRUE(sawMidpoint);
  // The cells: point 1 on its first row only, the element, the face symbol.
  EXPECT_EQ(Cell(*g, 1, 0), "1");
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 1, 2), std::string(kMarkupTextMarkUtf8) + "\\\xC2\xAD");
  EXPECT_EQ(Cell(*g, 2, 2), std::string(kMarkupTextMarkUtf8) + "\\\xC2\xAF");
}

TEST_F(CrackWidthTableTest, EnvelopeGivesThePointsLargestWidthsAndOnlyMaxima) {
  AnalyseCrackedSlab();
  auto g = Open(3, 2);
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());
  // Node 5 has four elements and two faces: the rows of slots 3 and 4 hold
  // the largest of the eight candidates' values, on the maximum side.
  const std::vector<TRepSzamRec> rows = PointRows(*g, 5);
  ASSERT_EQ(rows.size(), 2u);
  for (const TRepSzamRec& r : rows) {
    const int32_t slot = r.Code < 0 ? -r.Code : r.Code;
    ASSERT_TRUE(slot == 3 || slot == 4) << r.Code;
    EXPECT_EQ(r.Side, 1);
    float largest = -1;
    for (int32_t e = 1; e <= 4; ++e)
      for (int32_t face = 1; face <= 2; ++face)
        largest = std::max(largest, StoreFace(5, e, face, 2, 2, face == 1 ? 114 : 115)[size_t(slot - 1)]);
    EXPECT_EQ(r.Values[slot - 1], largest);
    EXPECT_GT(largest, 0.0f);
  }
  // No separators, no minima anywhere.
  const TSwapRepSzam& c = *g->Cache();
  for (int64_t i = 1; i <= c.Count(); ++i) {
    const TRepSzamRec r = c.Record(i);
    EXPECT_NE(r.Point, -1) << i;
    if (r.Point != 0) {
      EXPECT_EQ(r.Side, 1) << i;
    }
  }
  ASSERT_GT(g->FirstMinMaxRow, 1);
  EXPECT_EQ(c.Record(g->FirstMinMaxRow).Point, 0);
  EXPECT_GT(c.Count(), g->FirstMinMaxRow);
}

TEST_F(CrackWidthTableTest, ConcreteTensileStressIsAColumnOfTheHungarianCodeOnly) {
  BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false);
  struct TStressColumnCase {
    uint8_t code;
    uint8_t envelopeKind;
    int32_t column;
    bool visible;
  };
  const TStressColumnCase cases[] = {
      {dcHungarian, 0, 9, true},  {dcHungarian, 3, 12, true}, {dcHungarian, 6, 11, true},
      {dcEurocode, 0, 9, false},  {dcEurocode, 3, 12, false}, {dcEurocode, 6, 11, false},
      {dcDutch, 0, 9, false},
  };
  for (const TStressColumnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " kind " << int(c.envelopeKind));
    db.SetDesignCode(c.code);
    auto g = Open(c.envelopeKind, 2);
    ASSERT_GT(int32_t(g->Columns.size()), c.column);
    EXPECT_EQ(g->Columns[size_t(c.column)].Visible, c.visible);
    // Its neighbours stay.
    EXPECT_TRUE(g->Columns[size_t(c.column - 1)].Visible);
    EXPECT_TRUE(g->Columns[size_t(c.column + 1)].Visible);
  }
}

// A model of membranes only (or of plates only) offers the two crack widths
// alone for the extremes; once the display options have looked at the
// model, the columns of the forces it has no part of are hidden: the
// moments (slots 12-14) of membranes, the normal forces (slots 9-11) of
// plates. A fresh table shows every column.
TEST_F(CrackWidthTableTest, ColumnsFollowTheElementFamilyOnceTheOptionsLooked) {
  struct TFamilyColumnsCase {
    uint8_t kind;
    uint8_t envelopeKind;
    int32_t firstHidden;  // the first of three hidden columns
  };
  const TFamilyColumnsCase cases[] = {
      {ekPlaneStress, 0, 14}, {ekPlaneStress, 3, 17}, {ekPlaneStress, 6, 16},
      {ekPlate, 0, 11},       {ekPlate, 3, 14},       {ekPlate, 6, 13},
  };
  for (const TFamilyColumnsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " mode " << int(c.envelopeKind));
    db.Create();
    db.SetDesignCode(dcHungarian);
    BuildSquareSlab(db, 2, 4.0, 0.2f, c.kind, false);
    db.Surfaces().CountKinds();
    auto g = Open(c.envelopeKind, 2);
    for (size_t col = 0; col < g->Columns.size(); ++col) EXPECT_TRUE(g->Columns[col].Visible) << col;
    g->GetSurfaceKinds();
    std::vector<bool> offered(14, false);
    offered[2] = offered[3] = true;
    EXPECT_EQ(g->ComponentFlags, offered);
    EXPECT_EQ(g->MinMaxFlags, offered);
    g->SetupColumns();
    for (size_t col = 0; col < g->Columns.size(); ++col) {
      const bool hidden = int32_t(col) >= c.firstHidden && int32_t(col) < c.firstHidden + 3;
      EXPECT_EQ(g->Columns[col].Visible, !hidden) << col;
    }
  }
}

// The check table of the same slab for the critical combinations, once the
// check has computed: per point and element two rows, the first and the
// second values of the record's pairs in the column order 1 3 2 4 5 7 6 8;
// an element whose record repeats one listed at the point adds no rows and
// the listed pair shows "*". The single case lists nothing.
class CheckTableTest : public CrackWidthTableTest {};

TEST_F(CheckTableTest, RowsPairTheRecordsOfEachPointAndMergeRepeatedOnes) {
  AnalyseCrackedSlab(true);
  TVasalasEllPoint first{};
  int32_t value = 0;
  std::string name;
  ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcementCheck, 1, 6, 2, 179, 1, 1}, &first, int32_t(sizeof first),
                                       value, name));
  auto single = Open<TVasEllGrid>(0, 2);
  single->RefreshRows();
  EXPECT_TRUE(single->Cache() == nullptr || single->Cache()->Count() == 0);

  auto g = Open<TVasEllGrid>(6, 0);
  g->RefreshRows();
  ASSERT_NE(g->Cache(), nullptr);
  EXPECT_TRUE(errors.empty());
  const TSwapVasEll& c = *g->Cache();
  ASSERT_GT(c.Count(), 0);
  const int32_t order[8] = {1, 3, 2, 4, 5, 7, 6, 8};
  // Node 1 is corner 1 of element 1 alone: point record 1, two rows.
  int64_t at = c.FindPoint(1);
  ASSERT_EQ(at, 1);
  TVasalasEllRec record;
  ASSERT_TRUE(DesignHintSource().CheckRecord(1, record));
  for (uint8_t half = 0; half <= 1; ++half) {
    const TVasEllRec r = c.Record(at + half);
    EXPECT_EQ(r.Point, 1);
    EXPECT_EQ(r.Element, 1);
    EXPECT_EQ(r.Half, half);
    for (int32_t s = 0; s < 8; ++s)
      EXPECT_EQ(r.Values[s], record.Points[0].Pairs[2 * (order[s] - 1) + half]) << "slot " << s + 1;
  }
  // The corner of a plate held along its rim twists: its design moment
  // |mx| + |mxy| is not zero.
  EXPECT_NE(c.Record(at).Values[0], 0.0f);
  EXPECT_EQ(c.Record(at + 2).Point, -1);  // a separator before node 2
  // Node 5, the middle, a corner of all four elements: one pair of rows per
  // distinct record, "*" on a pair that stands for several elements.
  std::vector<std::vector<uint8_t>> distinct;
  std::vector<int32_t> counts;
  for (int32_t e = 1; e <= 4; ++e) {
    const int32_t k = db.Surfaces().IndexOfCorner(e, 5);
    ASSERT_GE(k, 1);
    ASSERT_TRUE(DesignHintSource().CheckRecord(e, record));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record.Points[2 * k - 2]);
    std::vector<uint8_t> bytes(p, p + sizeof(TVasalasEllPoint));
    const auto it = std::find(distinct.begin(), distinct.end(), bytes);
    if (it == distinct.end()) {
      distinct.push_back(bytes);
      counts.push_back(1);
    } else {
      ++counts[size_t(it - distinct.begin())];
    }
  }
  // The middle of the square slab is alike for its four elements: their
  // records agree, and one pair of rows marked "*" stands for all.
  EXPECT_EQ(distinct.size(), 1u);
  at = c.FindPoint(5);
  ASSERT_GE(at, 1);
  for (size_t v = 0; v < distinct.size(); ++v)
    for (int64_t h = 0; h < 2; ++h) {
      const TVasEllRec r = c.Record(at + 2 * int64_t(v) + h);
      EXPECT_EQ(r.Point, 5);
      EXPECT_EQ(r.Element == -1, counts[v] > 1) << "record " << v;
    }
  EXPECT_NE(c.Record(at + 2 * int64_t(distinct.size())).Point, 5);
  // The cells: the point on its first row, the half, a value.
  EXPECT_EQ(Cell(*g, 1, 0), "1");
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 2, 1), "");  // the element once per pair
}

}  // namespace
