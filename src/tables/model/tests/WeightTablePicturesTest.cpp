// The three weight tables of a small model on an X display, written beside
// the build as a picture for a person to look at (units in the captions, the
// sum sign, total rows bold on silver, navy grid lines).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/WeightTables.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/model/tests/WeightFixture.h"

namespace weight_table_pictures {

// Answers yes for each node, line, surface and domain asked about, so visibility gives the filter
// no reason to leave an element out of the pictures.
struct TWeightPictureView : TFilterView {
  bool PartsDisplay() const override { return false; }
  bool NodeShown(int64_t) const override { return true; }
  bool LineShown(int64_t) const override { return true; }
  bool SurfaceShown(int64_t) const override { return true; }
  bool DomainShown(int64_t) const override { return true; }
  void UpdatePartFlags() override {}
};

struct WeightTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  TWeightPictureView view;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    weightfixture::Build(db);
    auto filter = std::make_unique<TKorvFilter>(&db, &view);
    filter->SelectAll();
    db.SetElementFilter(std::move(filter));
  }
  // gtest calls TearDown even after a skip in SetUp, so Close also runs when Open was not reached.
  void TearDown() override { settings.Close(); }
};

}  // namespace weight_table_pictures

TEST(WeightTablePictures, OnAnXDisplay) {
  // The pattern repeats the fixture's name as text, so renaming the fixture without changing it
  // here would select no child test.
  table_pictures::RunPictureChildren("WeightTablePicturesChild.*", "the weight tables did not show on the X display");
}

using weight_table_pictures::WeightTablePicturesChild;

TEST_F(WeightTablePicturesChild, ByMaterialSurfaceKindAndSection) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 760, 560);
  // The grids are declared after the form and are therefore destroyed before it.
  TSulyAGrid byMaterial(&form, &db);
  TSulyFGrid bySurface(&form, &db);
  TSulySzGrid bySection(&form, &db);
  int32_t top = 0;
  // The tops are 0, 180 and 360, so the last grid ends at 530, inside the form's height of 560.
  for (TKorvGrid* g : std::initializer_list<TKorvGrid*>{&byMaterial, &bySurface, &bySection}) {
    g->SetParent(&form);
    g->SetBounds(0, top, 740, 170);
    top += 180;
  }
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  // Each count includes the total row: three materials, four pairs of surface kind and material,
  // and three pairs of section and material, plus one each.
  EXPECT_EQ(byMaterial.DataRowCount(), 4);
  EXPECT_EQ(bySurface.DataRowCount(), 5);
  EXPECT_EQ(bySection.DataRowCount(), 4);
  table_pictures::WritePicture(&form, "tables-weights");
}
