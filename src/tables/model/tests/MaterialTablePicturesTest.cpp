// The model's material table on an X display, written beside the build as a
// picture for a person to look at (parameter cells as markup, "<invalid>"
// cells, colour cells, units in the captions).
#include <gtest/gtest.h>

#include <string>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"

namespace material_table_pictures {

struct MaterialTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    struct M {
      const char* name;
      int32_t kind, code;
      double e, nu, alpha, rho;
      int32_t colour;
    };
    const M materials[] = {{"S235", mkSteel, 2, 2.1e8, 0.3, 1.2e-5, 78.5, 0x02AAB6B6},
                           {"C25/30", mkConcrete, 2, 3.1e7, 0.2, 1e-5, 25, 0x02808080},
                           {"Timber", 0, 2, 1.1e7, 0.3, 5e-6, 5, 0x0200A0FF},
                           {"St 37", mkSteel, 3, 2.1e8, 0.3, 1.2e-5, 78.5, 0x02AAB6B6}};
    for (const M& m : materials) {
      TMaterialRec r{};
      r.Standard = m.code;
      r.Kind = m.kind;
      r.Name.Set(m.name);
      r.Ex = r.Ey = m.e;
      r.Poisson = m.nu;
      r.AlphaT = m.alpha;
      r.Density = m.rho;
      r.FillColor = m.colour;
      for (int k = 0; k < 10; ++k) r.Design[k] = (235 + 10 * k) * 1000.0;
      r.Design[7] = 1.5;
      r.Design[8] = 1.0;
      r.Design[9] = 2.0;
      db.Materials().AddMaterial(r);
    }
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace material_table_pictures

TEST(MaterialTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("MaterialTablePicturesChild.*",
                                     "the material table did not show on the X display");
}

using material_table_pictures::MaterialTablePicturesChild;

TEST_F(MaterialTablePicturesChild, TheModelsMaterials) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1180, 200);
  TAnyagGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1160, 180);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  table_pictures::WritePicture(&form, "tables-materials");
}
