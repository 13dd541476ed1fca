// The line-load table of a case with a line load of two points and one
// with an inner point, and the concentrated-load table, on an X display,
// written beside the build as pictures for a person to look at (one row per
// point, the inner-point columns, invalid cells on the end and inner points).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/FelKoncTeherTbl.h"
#include "tables/model/FelVonTeherTbl.h"
#include "tables/model/tests/SurfaceLoadFixture.h"
#include "tables/model/tests/TablePictures.h"

namespace surface_load_pictures {

struct SurfaceLoadPicturesChild : surface_load_fixture::SurfaceLoadFixture {
  table_pictures::PictureSettings settings;
  TUnitSystem units = CurrentUnits;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    SurfaceLoadFixture::SetUp();
    settings.Open(table_pictures::kPicturePointSeparator);
    // The units an engineer first sees, in place of the fixture's internal ones.
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  void TearDown() override {
    CurrentUnits = units;
    settings.Close();
    SurfaceLoadFixture::TearDown();
  }
  void Picture(TKorvGrid& grid, const std::string& name) {
    TForm window(nullptr);
    window.SetBounds(0, 0, 900, 240);
    grid.SetParent(&window);
    grid.SetBounds(0, 0, 880, 220);
    grid.SetupColumns();
    grid.LoadRows();
    window.Show();
    ASSERT_TRUE(WaitUntilShown(&window));
    Application->ProcessMessages();
    table_pictures::WritePicture(&window, "tables-" + name);
    grid.SetParent(nullptr);
  }
};

}  // namespace surface_load_pictures

TEST(SurfaceLoadPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SurfaceLoadPicturesChild.*",
                                     "the surface load tables did not show on the X display");
}

using surface_load_pictures::SurfaceLoadPicturesChild;

TEST_F(SurfaceLoadPicturesChild, LineLoadsWithInnerPointsAndConcentratedLoads) {
  LineLoad(1, {{0.2, 0.5, 0}, {1.8, 0.5, 0}}, -2, -4);
  LineLoad(1, {{0.5, 0.2, 0}, {0.5, 0.8, 0}, {2.5, 0.8, 0}}, -1, -3);
  {
    TFelVonTeherTbl grid(nullptr, &db);
    grid.LoadCase = 1;
    Picture(grid, "line-loads");
    EXPECT_EQ(grid.DataRowCount(), 5);
    EXPECT_TRUE(grid.InnerColumnsShown());
  }
  db.Loads().AddLoad(PointLoad(1, 33, S1, {2.5, 0.5, 0}, {0, 0, -10}));
  db.Loads().AddLoad(PointLoad(1, 33, S1, {2.25, 0.25, 0}, {4, 0, 0, 2}, 2, 0));
  TFelKoncTeherTbl grid(nullptr, &db);
  grid.LoadCase = 1;
  Picture(grid, "surface-concentrated-loads");
  EXPECT_EQ(grid.DataRowCount(), 2);
}
