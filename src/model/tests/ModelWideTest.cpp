// Operations over the whole model: the selection of every table is asked,
// set, saved and restored as one; the gravity axis is read and set by its
// signed axis; the model check keeps the change kinds its repairs raise.
#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

int64_t CountWith(TFlagsObj& f, uint16_t bit) {
  int64_t n = 0;
  for (int64_t i = 1; i <= f.Count(); ++i) n += (f.GetValue(i) & bit) != 0;
  return n;
}

class ModelWideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::FillEveryTable(db);
    db.SelectAll(false);
    db.Nodes().Flags().MarkAll(false);
  }
  std::vector<std::vector<uint16_t>> Words() {
    std::vector<std::vector<uint16_t>> all;
    for (TFlagsObj* f : db.SelectionFlags()) {
      all.emplace_back();
      for (int64_t i = 1; i <= f->Count(); ++i) all.back().push_back(f->GetValue(i));
    }
    return all;
  }
  TKorvDataBase db;
};

TEST_F(ModelWideTest, SelectionOverEveryTable) {
  EXPECT_FALSE(db.HasSelection());
  // Any one table's selection or mark counts, loads and supports included.
  for (TFlagsObj* f : db.SelectionFlags()) {
    ASSERT_GT(f->Count(), 0);
    for (uint16_t bit : {kFlagsSelected, kFlagsMarked}) {
      f->SetFlags(f->Count(), bit);
      EXPECT_TRUE(db.HasSelection());
      f->ClearFlags(f->Count(), bit);
    }
  }
  db.Loads().SetFlag(1, kFlagsSelected, true);
  db.Nodes().SetFlag(2, kFlagsMarked, true);
  const auto before = Words();
  db.SaveSelection();
  db.SelectAll(true);
  for (TFlagsObj* f : db.SelectionFlags()) EXPECT_EQ(f->SelectedCount(), f->Count());
  EXPECT_EQ(db.Nodes().Flags().MarkedCount(), db.Nodes().Count());
  db.RestoreSelection();
  for (size_t t = 0; t < before.size(); ++t)
    for (size_t i = 0; i < before[t].size(); ++i)
      EXPECT_EQ(Words()[t][i] & (kFlagsSelected | kFlagsMarked), before[t][i] & (kFlagsSelected | kFlagsMarked));
  db.SelectAll(false);
  EXPECT_FALSE(db.HasSelection());
}

TEST_F(ModelWideTest, StateBitInTheLinesSecondWordOnlyOnRibsAndElementEdges) {
  constexpr uint16_t kState = 0x2000;
  db.SetStateBitAll(true);
  for (TFlagsObj* f : db.SelectionFlags()) EXPECT_EQ(CountWith(*f, kState), f->Count());
  const TDBVonalObj& l = db.Lines();
  int ribsAndEdges = 0;
  for (int64_t i = 1; i <= l.Count(); ++i) {
    const uint8_t kind = l.GetKind(i);
    const bool wanted = kind == lkRib || kind == lkElementEdge;
    ribsAndEdges += wanted;
    EXPECT_EQ(db.Lines().Flags2().HasFlag(i, kState), wanted) << i;
    EXPECT_EQ(l.GetKind(i), kind);  // the kind bits are untouched
  }
  EXPECT_GT(ribsAndEdges, 0);
  db.SetStateBitAll(false);
  for (TFlagsObj* f : db.SelectionFlags()) EXPECT_EQ(CountWith(*f, kState), 0);
  EXPECT_EQ(CountWith(db.Lines().Flags2(), kState), 0);
  EXPECT_EQ(CountWith(db.Domains().HoleFlags(), kState), 0);
}

TEST(ModelWideGravityTest, SignedAxisOfTheLargestComponent) {
  TKorvDataBase db;
  db.Create();
  EXPECT_EQ(db.VerticalDirection(), -3);  // the default points down z
  const struct {
    double d[3];
    int32_t axis;
  } cases[] = {{{0.7, -0.7, 0}, 1}, {{0, -2, 1}, -2}, {{0, 0, 0}, 0}, {{-0.1, 0, 0.1}, -1}, {{0, 0, 5}, 3}};
  for (const auto& c : cases) {
    std::copy(c.d, c.d + 3, db.Gravity.Direction);
    EXPECT_EQ(db.VerticalDirection(), c.axis) << c.d[0] << " " << c.d[1] << " " << c.d[2];
    EXPECT_EQ(db.VerticalDirectionIndex(), std::abs(c.axis));
  }
  db.SetVerticalDirection(-2);
  EXPECT_EQ(Val(db.Gravity.Direction[0]), 0);
  EXPECT_EQ(Val(db.Gravity.Direction[1]), -1);
  EXPECT_EQ(Val(db.Gravity.Direction[2]), 0);
  for (int32_t ignored : {0, 4, -7}) {
    db.SetVerticalDirection(ignored);
    EXPECT_EQ(db.VerticalDirection(), -2);
  }
}

// A repair raises kinds the derived data must follow; what was pending on
// entry stays pending even where a check processed it.
TEST(ModelWideCheckTest, CheckKeepsPendingKindsAndThoseItsRepairsRaise) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 2, false);
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P2 = {0, 2, 0};  // not a unit vector: the check rescales it
  db.References().AddReference(r);
  const int64_t beam = fixture::AddLine(db, 1, 5, lkBeam);
  TLineAttrRec a = db.Lines().Attr(beam);
  a.ZReference = 1;
  db.Lines().PutAttr(beam, a);
  db.Lines().SetFlag(2, kFlagsSelected, true);
  db.PendingChanges = {ckLineElements};
  db.CheckModel();
  EXPECT_TRUE(db.PendingChanges.Has(ckLineElements));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_TRUE(db.PendingChanges.Has(ckAllResults));
  EXPECT_TRUE(db.Lines().Flags().HasFlag(2, kFlagsSelected));
  EXPECT_FALSE(db.Lines().Flags().HasFlag(1, kFlagsSelected));
}

}  // namespace
