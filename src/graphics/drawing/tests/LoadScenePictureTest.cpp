// Protects the picture of a grid full of mixed loads (nodal forces and moments, bar point and distributed loads, self-weights, surface loads) across changes to how fast it is drawn: without value texts, which depend on the fonts installed, its pixels in three windows (the whole model, a few elements, a fraction of one) hash to the values the drawing gave before its loads pass, canvas and device were made faster.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

TTeherRec SceneLoad(uint8_t kind, int64_t entity, std::initializer_list<std::pair<int, float>> singles) {
  TTeherRec r = fixture::MakeLoad(1, int32_t(entity), kind);
  for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
  return r;
}

// FNV-1a over the pixels, row by row.
uint64_t PictureHash(TBitmap& b) {
  uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.Pixel(x, y);
      for (int k = 0; k < 3; ++k) h = (h ^ ((c >> (8 * k)) & 0xFF)) * 1099511628211ull;
    }
  return h;
}

}  // namespace

TEST(LoadScenePicture, MixedLoadsDrawTheirPicture) {
  const TDrawColorTable colours = DrawColors;
  ApplyColorScheme(0, 0);
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 40, 40, false);
  TDBTeherObj& loads = db.Loads();
  const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count(), surfaces = db.Surfaces().Count();
  for (int64_t k = 0; k < 1600; ++k)
    loads.AddLoad(SceneLoad(1, 1 + k * 2 % nodes, {{17, -float(1 + k % 7)}, {21, 2}, {9, float(k % 3)}}));
  for (int64_t k = 0; k < 800; ++k) loads.AddLoad(SceneLoad(3, 1 + k * 7 % lines, {{17, -5}, {13, 3}, {33, -0.5f}}));
  for (int64_t k = 0; k < 800; ++k) {
    TTeherRec r = SceneLoad(4, 1 + k * 5 % lines, {{13, -2}, {37, -float(1 + k % 5)}, {58, -0.0f}, {62, -1}});
    SetLoadByte(r, 57, 'G');
    loads.AddLoad(r);
  }
  for (int64_t k = 0; k < 400; ++k) loads.AddLoad(SceneLoad(9, 1 + k * 11 % lines, {}));
  for (int64_t k = 0; k < 400; ++k)
    loads.AddLoad(SceneLoad(16, 1 + k * 3 % surfaces,
                            {{41, -3}, {45, -3}, {49, -4}, {53, -4}, {9, 1}, {13, 1}, {17, 1}, {21, 1}}));
  db.LoadCases().RecountLoads();
  db.LoadCases().ComputeLoadDrawingScales();
  TFakeView view(&db);
  view.shownCase = 1;
  for (int s : {12, 13, 14, 22}) view.switches[size_t(s)] = true;
  const std::tuple<double, double, double, double, uint64_t> windows[] = {
      {-1.0, -1.0, 40.0, 31.0, 9643547831089316600ull},
      {18.0, 18.0, 22.0, 21.0, 2897567113466500527ull},
      {19.8, 19.9, 20.2, 20.2, 15154962956076507292ull}};
  for (const auto& [x0, y0, x1, y1, expected] : windows) {
    TBitmap b(600, 450);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, 600, 450});
    TPnlPaintDevice dev;
    dev.Create(&b.Canvas(), 600, 450, false);
    dev.SetWindowEx(1, x0, y0, x1, y1);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = 0xFFFFFFFF & ~(kPartBackground | kPartSeparate | kPartLabels);
    dev.BeginPaint();
    d.Draw();
    dev.EndPaint();
    EXPECT_EQ(PictureHash(b), expected) << "window " << x0 << ", " << y0 << " to " << x1 << ", " << y1;
  }
  DrawColors = colours;
}
