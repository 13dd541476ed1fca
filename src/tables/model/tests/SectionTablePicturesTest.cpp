// The model's cross-section table on an X display, written beside the build
// as a picture for a person to look at (two-line captions with units, the
// code list texts, the stress point column).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/SectionTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"

namespace section_table_pictures {

// Sets up a model with three sections, a rectangle, a circle and a thin I, for the test that draws
// them. These tests need the virtual display and are skipped elsewhere; the test below names them
// by a filter.
struct SectionTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    // The picture settings are opened before the model is filled and the table is built.
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    TDBSzelvenyObj& s = db.Sections();
    s.AddRectangle(0, true, 0.3, 0.5);
    s.AddCircle(0, true, 0, true, 0.4);
    s.AddThinI(true, 1, 0.0056, 0.0085, 0.2, 0.1);
    const char* names[] = {"R 300x500", "D 400", "I 200"};
    const uint8_t families[] = {105, 104, 100};
    // Sections count from 1 and the arrays from 0. Each record is read, given its name and profile
    // type, and written back whole.
    for (int32_t i = 1; i <= 3; ++i) {
      TSzelvenyRec r;
      s.GetSection(i, r);
      r.Name.Set(names[i - 1]);
      r.Family = families[i - 1];
      s.PutSection(i, r);
    }
  }
  // Runs after a skipped SetUp as well, so Close is also called when Open was not.
  void TearDown() override { settings.Close(); }
};

}  // namespace section_table_pictures

TEST(SectionTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SectionTablePicturesChild.*", "the section table did not show on the X display");
}

using section_table_pictures::SectionTablePicturesChild;

TEST_F(SectionTablePicturesChild, TheModelsSections) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1180, 240);
  // Declared after the form, so it is destroyed before its parent.
  TSzelvenyGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1160, 220);
  grid.SetupColumns();
  grid.LoadRows();
  grid.SetMode(0);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  // Lets pending messages, painting among them, be handled before the picture is taken.
  Application->ProcessMessages();
  table_pictures::WritePicture(&form, "tables-sections");
}
