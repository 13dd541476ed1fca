// The surface internal force table of a 2 x 2 plate slab on an X display,
// written beside the build as a picture for a person to look at: one row
// with "*" where the elements meeting at a point agree, one row per
// element at node 5 where the second element differs, the point number on
// a point's first row only, then the minimum / maximum section.
#include <gtest/gtest.h>

#include <string>

#include "analysis/tests/SlabModels.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/tests/ResultPictureFixture.h"

namespace surface_table_pictures {

// A plate's bending under a uniform load: mx and my greatest at the middle
// node 5; element 2 differs there.
class TPictureSurfaceGrid : public TFIgeGrid {
 public:
  using TFIgeGrid::TFIgeGrid;

 protected:
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t, int32_t, int32_t,
                   float* values, std::string* name) override {
    for (int32_t k = 0; k < kSurfaceForceCount; ++k) values[k] = 0;
    const float centre = pointKind == 0 && target == 5 ? 1.0f : pointKind == 0 && target % 2 == 0 ? 0.5f : 0.2f;
    values[3] = -12.5f * centre;
    values[4] = -12.5f * centre;
    values[5] = pointKind == 0 && target != 5 ? 3.1f * (target < 5 ? 1.0f : -1.0f) : 0.0f;
    values[6] = 4.0f * (1.0f - centre);
    if (pointKind == 0 && target == 5 && element == 2) values[3] = -11.9f;
    if (name) *name = "LC1";
  }
};

struct SurfaceTablePicturesChild : ResultPictureChild {
  void SetUp() override {
    ResultPictureChild::SetUp();
    if (IsSkipped()) return;
    shown.state.EnvelopeKind = 0;
    const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false);
    db.Surfaces().CountKinds();
    for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
  }
};

}  // namespace surface_table_pictures

TEST(SurfaceTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SurfaceTablePicturesChild.*",
                                     "the surface force table did not show on the X display");
}

using surface_table_pictures::SurfaceTablePicturesChild;

TEST_F(SurfaceTablePicturesChild, TheSurfaceForceTableWithMergedAndSplitPoints) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1100, 760);
  surface_table_pictures::TPictureSurfaceGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1080, 740);
  grid.SetMinMaxFlagsText("0001110000000000000");  // mx, my, mxy
  grid.ListMode = 2;
  grid.TablaJelleg = tjIgeny;
  grid.FixedColColor = kPaletteFlag | RGB(182, 218, 255);
  grid.SetupColumns();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  ASSERT_GT(grid.FirstMinMaxRow, 1);
  table_pictures::WritePicture(&form, "tables-surface-forces");
}
