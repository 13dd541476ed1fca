// The placed reinforcement table of the Dutch code on an X display, written
// beside the build as a picture for a person to look at: an element with
// bars on both faces (face 2 first, the face symbols, the items of both
// layers), an element without bars (the dash) and the check state column
// shaded for elements never checked.
#include <gtest/gtest.h>

#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "tables/model/frmTabla.h"
#include "tables/results/PlacedReinforcementTable.h"
#include "tables/results/tests/ResultPictureFixture.h"

namespace placed_reinforcement_pictures {

struct PlacedReinforcementPicturesChild : ResultPictureChild {
  void SetUp() override {
    ResultPictureChild::SetUp();
    if (IsSkipped()) return;
    fixture::BuildGrid(db, 4, 2, false);
    TDBFeluletObj& s = db.Surfaces();
    for (int64_t i = 1; i <= 3; ++i) {
      s.SurfaceRef(i).Kind = ekPlate;
      s.SurfaceRef(i).Thickness = 0.2f;
    }
    s.CountKinds();
    db.AttachDesignCode(CreateDesignCode(db.DesignCode().Owner(), dcDutch));
    TDBVasKiosztObj& bars = s.Distribution();
    const TVasItemRec d12{0, 0.012f, 0.15f, 0, 0.035f}, d16{0, 0.016f, 0.2f, 0, 0.05f};
    bars.SetItemsArray(1, 3, {d12, d16});
    bars.SetItemsArray(1, 4, {d12});
    bars.SetItemsArray(1, 1, {d16});
    bars.SetItemsArray(1, 2, {d12, d12, d16});
    bars.SetItemsArray(3, 2, {d16});
  }
};

}  // namespace placed_reinforcement_pictures

TEST(PlacedReinforcementPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("PlacedReinforcementPicturesChild.*",
                                     "the placed reinforcement table did not show on the X display");
}

using placed_reinforcement_pictures::PlacedReinforcementPicturesChild;

TEST_F(PlacedReinforcementPicturesChild, TheTableUnderTheDutchCode) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1100, 360);
  TNENTenyVasGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1080, 340);
  grid.TablaJelleg = tjVasalas;
  // The element numbers' column in the colour the browser gives the kind.
  ASSERT_TRUE(TableKindColour(tjVasalas, grid.FixedColColor));
  grid.SetupColumns();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  EXPECT_EQ(grid.Rows().size(), 7u);  // 2 + 3, 1, 1
  table_pictures::WritePicture(&form, "tables-placed-reinforcement-dutch");
}
