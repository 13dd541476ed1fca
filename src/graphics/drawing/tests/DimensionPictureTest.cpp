// Protects the dimension figures on a real screen device: every dimension kind, the nine terminators, the
// level marks and an annotation with its leader, drawn in a plan, an elevation and an oblique view into bitmaps
// (kept as pictures beside the build) whose dimension colours show where the figures stand.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/DimensionScene.h"
#include "graphics/drawing/tests/FakeView.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

// An oblique view: X to the right, Z up, Y going back up and to the right; no axis view, so
// every kind shows. The screen axes are named (2, 1), which no axis view has.
class TObliqueDimView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  void ProjectDrawPoint(const TVector3& w, TVector3& v) const override {
    v = {w.z + 0.3 * w.y, w.x + 0.45 * w.y, w.y};
  }
};

class DimensionPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }

  static void Fill(TKorvDataBase& db) { FillDimensionScene(db); }

  static void Draw(TKorvDataBase& db, TFakeView& view, TBitmap& b, double x1, double y1, double x2, double y2,
                   const std::string& file) {
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
    TPnlPaintDevice dev;
    dev.Create(&b.Canvas(), b.Width(), b.Height(), false);
    dev.SetWindowEx(1, x1, y1, x2, y2);
    for (int64_t i = 1; i <= db.Dimensions().Count(); ++i) view.dimensionsShown.push_back(i);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    for (int64_t i = 1; i <= db.Dimensions().Count(); ++i) d.DrawDimension(int32_t(i), false);
    b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../" + file);
  }

  static int Count(TBitmap& b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == (c & 0xFFFFFF);
    return n;
  }
  static bool Near(TBitmap& b, const TPoint& at, TColor c, int r = 3) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (b.Pixel(at.x + dx, at.y + dy) == (c & 0xFFFFFF)) return true;
    return false;
  }
};

}  // namespace

TEST_F(DimensionPicture, PlanViewShowsTerminatorsMarksAndAnnotation) {
  const TDrawColorTable colours = DrawColors;
  ApplyColorScheme(0, 0);
  TKorvDataBase db;
  db.Create();
  Fill(db);
  TFakeView view(&db);
  TBitmap b(900, 560);
  Draw(db, view, b, -2, -6, 34, 22, "drawing-dimensions-plan.png");
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 900, 560, false);
  dev.SetWindowEx(1, -2, -6, 34, 22);
  // Dimension lines one unit off their points, the plan marks at theirs, the annotation's leader near its anchor.
  EXPECT_TRUE(Near(b, dev.WorldToDevice(4, 1), kSceneBlue));
  EXPECT_TRUE(Near(b, dev.WorldToDevice(4, 17), kSceneBlue));
  EXPECT_TRUE(Near(b, dev.WorldToDevice(22, 4), kSceneRed));
  EXPECT_TRUE(Near(b, dev.WorldToDevice(17, 14), kSceneGreen, 6));
  // The selected one in colour 3; the elevation marks are not drawn in plan.
  EXPECT_GT(Count(b, DrawColor(3)), 100);
  EXPECT_FALSE(Near(b, dev.WorldToDevice(30, 0), kSceneRed, 4));
  DrawColors = colours;
}

TEST_F(DimensionPicture, ElevationAndObliqueViews) {
  const TDrawColorTable colours = DrawColors;
  ApplyColorScheme(0, 0);
  TKorvDataBase db;
  db.Create();
  Fill(db);
  TFakeView elevation(&db);
  elevation.axisX = 1, elevation.axisY = 3;
  TBitmap b(900, 560);
  Draw(db, elevation, b, 20, -3, 40, 16, "drawing-dimensions-elevation.png");
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 900, 560, false);
  dev.SetWindowEx(1, 20, -3, 40, 16);
  // Each elevation mark's triangle stands on its level, 5 mm right of its anchor.
  for (int s = 0; s < 5; ++s) {
    const TPoint at = dev.WorldToDevice(26 + 2.0 * s, 3.0 * s);
    EXPECT_TRUE(Near(b, {at.x + dev.MmToPixels(5), at.y - 3}, kSceneRed, 5)) << 14 + s;
  }
  TObliqueDimView oblique(&db);
  oblique.axisX = 2, oblique.axisY = 1;
  TBitmap o(900, 700);
  Draw(db, oblique, o, -2, -6, 44, 30, "drawing-dimensions-oblique.png");
  EXPECT_GT(Count(o, kSceneRed), 200);  // plan and elevation marks both
  EXPECT_GT(Count(o, kSceneBlue), 200);
  EXPECT_GT(Count(o, kSceneGreen), 100);
  DrawColors = colours;
}
