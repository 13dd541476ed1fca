// The placed reinforcement table on a small plate: the layer rows of the
// model's placed bars (face 2 first), the element's own columns on its first
// row only with the separating line, the face symbol on each face's first
// row, the dash where an element has no parameters or no bars, the check
// state of an element never checked shaded; and the table exists only under
// the code that places reinforcement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "tables/results/PlacedReinforcementTable.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class PlacedReinforcementTableTest : public ResultTableFixture<TNENTenyVasGrid> {
 protected:
  void SetUp() override {
    ResultTableFixture::SetUp();
    fixture::BuildGrid(db, 4, 2, false);  // three quadrilaterals in a row, made plates
    TDBFeluletObj& s = db.Surfaces();
    for (int64_t i = 1; i <= 3; ++i) {
      s.SurfaceRef(i).Kind = ekPlate;
      s.SurfaceRef(i).Thickness = 0.2f;
    }
    s.CountKinds();
    db.AttachDesignCode(CreateDesignCode(db.DesignCode().Owner(), dcDutch));
  }
};

const char* const kDash = "\xE2\x80\x94";

}  // namespace

TEST_F(PlacedReinforcementTableTest, LayerRowsAndTheirCells) {
  TDBVasKiosztObj& bars = db.Surfaces().Distribution();
  const TVasItemRec bar{0, 0.012f, 0.15f, 0, 0.03f};
  // Element 1: face 2 two rows (layer 3), face 1 one row (layers 1 and 2).
  bars.SetItemsArray(1, 3, std::vector<TVasItemRec>(2, bar));
  bars.SetItemsArray(1, 1, std::vector<TVasItemRec>(1, bar));
  bars.SetItemsArray(1, 2, std::vector<TVasItemRec>(1, bar));
  // Element 3: face 1, layer 2 only.
  bars.SetItemsArray(3, 2, std::vector<TVasItemRec>(1, bar));

  auto g = Open(0);
  ASSERT_EQ(g->Rows().size(), 5u);  // 3 + 1 (no bars) + 1
  const std::string line = ResultTableMark(-2);
  EXPECT_EQ(Cell(*g, 1, 0), std::to_string(db.Surfaces().Surface(1).ElementNumber) + line);
  EXPECT_EQ(Cell(*g, 2, 0), "");  // element columns on the first row only
  // The kind's name with the line above and no second mark, which the grid
  // would show as text.
  EXPECT_EQ(Cell(*g, 1, 1), ProgramText(495) + line);
  EXPECT_EQ(Cell(*g, 2, 1), "");
  EXPECT_EQ(Cell(*g, 1, 3), std::string("\xC2\xA4\\\xC2\xAD") + line);  // face 2 symbol
  EXPECT_EQ(Cell(*g, 2, 3), kDash);                                    // second row of face 2
  EXPECT_EQ(Cell(*g, 3, 3), "\xC2\xA4\\\xC2\xAF");                      // face 1 symbol
  EXPECT_EQ(Cell(*g, 1, 5), std::string(kDash) + line);  // no parameters: no material
  EXPECT_EQ(Cell(*g, 1, 7), std::string(kDash) + line);
  // Face 2, row 2: layer 3 has its second item, layer 4 none.
  EXPECT_NE(Cell(*g, 2, 8), "");
  EXPECT_EQ(Cell(*g, 2, 10), "");
  EXPECT_EQ(Cell(*g, 2, 11), "");
  // Element 2 without bars: the face dash, no items.
  EXPECT_EQ(Cell(*g, 4, 3), std::string(kDash) + line);
  EXPECT_EQ(Cell(*g, 4, 8), line);
  // Element 3: face 1, the first layer empty, the second holds the item.
  EXPECT_EQ(Cell(*g, 5, 8), line);
  EXPECT_NE(Cell(*g, 5, 10), line);
  // Element 3 with parameters: its concrete (none beyond the table), its
  // steel and the aggregate size (16 mm, in the thickness unit).
  TRebarSteelRec steel{};
  steel.Name.Set("B500B");
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Concrete = 99;
  p.RebarSteel = int32_t(db.RebarSteels().AddRebarSteel(steel));
  p.SetFloatAt(13, 0.016f);
  db.Surfaces().Params().PutParams(3, p);
  EXPECT_EQ(Cell(*g, 5, 5), line);  // a concrete the table lacks: no name, no failure
  EXPECT_EQ(Cell(*g, 5, 7), "B500B" + line);
  EXPECT_NE(Cell(*g, 5, 6), std::string(kDash) + line);
  // Never checked: shaded and bold on the first and the later rows.
  EXPECT_EQ(Cell(*g, 1, 12), DocumentText(198) + ResultTableMark(-12));
  EXPECT_EQ(Cell(*g, 2, 12), DocumentText(198) + ResultTableMark(-11));
  EXPECT_EQ(g->RowToEntity(4), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PlacedReinforcementTableTest, OnlyUnderTheDutchCode) {
  TForm owner{nullptr};
  for (int32_t id : {2036, 2117}) EXPECT_NE(CreateResultTableGrid(id, &owner, &db), nullptr) << id;
  db.AttachDesignCode(CreateDesignCode(db.DesignCode().Owner(), dcEurocode));
  for (int32_t id : {2036, 2117}) EXPECT_EQ(CreateResultTableGrid(id, &owner, &db), nullptr) << id;
}
