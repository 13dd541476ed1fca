// The nonlinear elastic support table: one row per filtered surface element
// whose kind the design code designs, in element order; an element without
// results shows the store's empty answer (zero moduli and moments) rather
// than failing; a filter that leaves no element leaves no data rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/NonlinearSupportTable.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class NonlinearSupportTableTest : public ResultTableFixture<TNLRugModGrid> {
 protected:
  void SetUp() override {
    ResultTableFixture::SetUp();
    fixture::BuildGrid(db, 4, 2, false);  // three quadrilaterals in a row
    TDBFeluletObj& s = db.Surfaces();
    const uint8_t kinds[3] = {ekPlate, ekPlaneStress, ekShell};
    for (int64_t i = 1; i <= 3; ++i) {
      s.SurfaceRef(i).Kind = kinds[i - 1];
      s.SurfaceRef(i).Thickness = 0.2f;
    }
    s.CountKinds();
  }
};

}  // namespace

TEST_F(NonlinearSupportTableTest, RowsOfTheDesignedKindsWithoutResults) {
  size_t listed = 0;
  for (int32_t code : {dcHungarian, dcEurocode, dcDutch}) {
    db.AttachDesignCode(CreateDesignCode(db.DesignCode().Owner(), code));
    std::vector<int32_t> expected;
    for (int32_t e = 1; e <= 3; ++e)
      if (db.DesignCode().DesignsSurfaceKind(db.Surfaces().Surface(e).Kind)) expected.push_back(e);
    auto g = Open(0);
    ASSERT_EQ(g->Records().size(), expected.size()) << code;
    listed += expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
      const int32_t row = int32_t(i + 1);
      EXPECT_EQ(g->RowToEntity(row), expected[i]) << code;
      EXPECT_EQ(Cell(*g, row, 0), std::to_string(db.Surfaces().Surface(expected[i]).ElementNumber));
      // No analysis yet: the empty answer of the store, zero everywhere.
      EXPECT_EQ(Cell(*g, row, 2), ResultValueText(GetQuantityObject(BedModulusQty), 0.0f));
      EXPECT_EQ(Cell(*g, row, 6), ResultValueText(GetQuantityObject(ResultLineMomentQty), 0.0f));
    }
    EXPECT_EQ(Cell(*g, int32_t(expected.size()) + 1, 0), "");  // beyond the rows: empty
  }
  EXPECT_GT(listed, 0u);  // some code designs some of the three kinds
  EXPECT_TRUE(errors.empty());
}

TEST_F(NonlinearSupportTableTest, AFilterThatEmptiesTheRowsLeavesNoData) {
  auto g = Open(0);
  // Every element taken out of the model's element kinds: the next refresh
  // finds none.
  for (int64_t i = 1; i <= 3; ++i) db.Surfaces().SurfaceRef(i).Kind = ekPlain;
  db.Surfaces().CountKinds();
  g->RefreshRows();
  EXPECT_TRUE(g->Records().empty());
  EXPECT_EQ(Cell(*g, 1, 0), "");
  TForm owner{nullptr};
  EXPECT_NE(CreateResultTableGrid(2037, &owner, &db), nullptr);
  EXPECT_NE(CreateResultTableGrid(2122, &owner, &db), nullptr);
}
