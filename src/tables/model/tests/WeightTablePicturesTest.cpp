// The three weight tables of a small model on an X display, written beside
// the build as a picture for a person to look at (units in the captions, the
// sum sign, total rows bold on silver, navy grid lines).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/WeightTables.h"
#include "tables/model/tests/WeightFixture.h"

namespace weight_table_pictures {

struct TWeightPictureView : TFilterView {
  bool PartsDisplay() const override { return false; }
  bool NodeShown(int64_t) const override { return true; }
  bool LineShown(int64_t) const override { return true; }
  bool SurfaceShown(int64_t) const override { return true; }
  bool DomainShown(int64_t) const override { return true; }
  void UpdatePartFlags() override {}
};

struct WeightTablePicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units = CurrentUnits;
  std::string programDir = ProgramDir;
  TKorvDataBase db;
  TWeightPictureView view;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ClearLayoutRefreshSet();
    weightfixture::Build(db);
    auto filter = std::make_unique<TKorvFilter>(&db, &view);
    filter->SelectAll();
    db.SetElementFilter(std::move(filter));
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    FreeQuantityObjects();
    CurrentUnits = units;
    ProgramDir = programDir;
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace weight_table_pictures

TEST(WeightTablePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("WeightTablePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the weight tables did not show on the X display";
}

using weight_table_pictures::WeightTablePicturesChild;

TEST_F(WeightTablePicturesChild, ByMaterialSurfaceKindAndSection) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 760, 560);
  TSulyAGrid byMaterial(&form, &db);
  TSulyFGrid bySurface(&form, &db);
  TSulySzGrid bySection(&form, &db);
  int32_t top = 0;
  for (TKorvGrid* g : std::initializer_list<TKorvGrid*>{&byMaterial, &bySurface, &bySection}) {
    g->SetParent(&form);
    g->SetBounds(0, top, 740, 170);
    top += 180;
  }
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  EXPECT_EQ(byMaterial.DataRowCount(), 4);
  EXPECT_EQ(bySurface.DataRowCount(), 5);
  EXPECT_EQ(bySection.DataRowCount(), 4);
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../tables-weights.png";
  EXPECT_TRUE(GrabToPng(&form, file)) << file;
  EXPECT_GE(Grab(&form).ShownPixels(), 50) << file << " shows nothing";
}
