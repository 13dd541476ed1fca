// The dimension lines, level marks and annotation of a plan view written through the DXF device in
// model coordinates and read back: the file's texts stand where the view writes them, our reader
// finds the strokes (lines, circles of the round terminators) on the drawn layer, and the strokes
// read back, drawn into a picture beside the build, cover the view's own picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/import/DXFImport.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/DevDXF.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/DxfLayers.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/DimensionScene.h"
#include "graphics/drawing/tests/FakeView.h"
#include "platform/gdi/Bitmap.h"

namespace {

// The view's window: the scene's plan with room for its texts.
constexpr double kX1 = -2, kY1 = -6, kX2 = 34, kY2 = 22;
constexpr int kWidth = 900, kHeight = 560;

struct TDxfText {
  std::string text, layer;
  double x = 0, y = 0, height = 0;
  int colour = -1;  // group 62; -1 when the layer's
};

// The TEXT entities of a written file: value, layer, colour number, insertion point and height.
std::vector<TDxfText> Texts(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<TDxfText> out;
  std::string code, value;
  bool entities = false, inText = false;
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    s.erase(0, s.find_first_not_of(' '));
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    const int c = std::stoi(code);
    if (c == 2 && value == "ENTITIES") entities = true;
    if (c == 0) {
      inText = entities && value == "TEXT";
      if (inText) out.emplace_back();
      continue;
    }
    if (!inText) continue;
    if (c == 1) out.back().text = value;
    if (c == 8) out.back().layer = value;
    if (c == 10) out.back().x = std::stod(value);
    if (c == 20) out.back().y = std::stod(value);
    if (c == 40) out.back().height = std::stod(value);
    if (c == 62) out.back().colour = std::stoi(value);
  }
  return out;
}

class DimensionDxf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }
};

}  // namespace

// On an A4 page in millimetres, as drawings are exported, under the layer of a drawn kind as the
// steps before the dimensions leave one current.
TEST_F(DimensionDxf, PlanViewWrittenAndReadBack) {
  const TDrawColorTable colours = DrawColors;
  ApplyColorScheme(1, 0);
  TKorvDataBase db;
  db.Create();
  FillDimensionScene(db);
  TFakeView view(&db);
  const int64_t count = db.Dimensions().Count();
  for (int64_t i = 1; i <= count; ++i) view.dimensionsShown.push_back(i);
  ScratchFolder folder;
  const std::string file = folder.File("dimensions.dxf");
  std::string layer;
  // Paper millimetres of world points.
  std::vector<double> rowY;
  double middleX = 0;
  {
    TDXFPaintDeviceR2000 dev;
    dev.CreatePage(false, file, 297, 210, 1);
    dev.SetWindowEx(1, kX1, kY1, kX2, kY2);
    dev.BeginPaint();
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    DefineDxfLayers(d, dev);
    dev.SelectStyle(5);
    TPaintStyleRec style{};
    ASSERT_TRUE(dev.GetStyle(5, style));
    layer = style.Name.Get();
    dev.BeginEntities();
    for (int64_t i = 1; i <= count; ++i) d.DrawDimension(int32_t(i), false);
    middleX = dev.MapX(4) / 100.0;
    for (int k = 0; k <= 9; ++k) rowY.push_back(dev.MapY(2.0 * k) / 100.0);
  }
  DrawColors = colours;

  // Texts: the nine measured values, the selected one's, the orthogonal and the angle values, five
  // plan marks and the annotation's two lines (elevation marks stay out of a plan).
  const std::vector<TDxfText> texts = Texts(file);
  EXPECT_EQ(texts.size(), 19u);
  int values = 0, levels = 0;
  const TDxfText *corner = nullptr, *detail = nullptr;
  for (const TDxfText& t : texts) {
    EXPECT_EQ(t.layer, layer) << t.text;
    EXPECT_TRUE(t.x >= 0 && t.x <= 297 && t.y >= 0 && t.y <= 210) << t.text << " at " << t.x << ", " << t.y;
    // Colour numbers, not colour values: blue 5 and green 3 of the records, red 1.
    EXPECT_TRUE(t.colour >= -1 && t.colour <= 256) << t.text << " " << t.colour;
    if (t.text == "8.00") {
      // Centred on its line's middle, between the measured points and the line one unit off them.
      const double width = 4 * 0.85 * t.height;  // as the device measures a text
      EXPECT_NEAR(t.x + width / 2, middleX, 1.5) << values;
      ASSERT_LT(size_t(values), rowY.size() - 1);
      EXPECT_GT(t.y, rowY[size_t(values)]);
      EXPECT_LT(t.y, (rowY[size_t(values)] + rowY[size_t(values) + 1]) / 2);
      EXPECT_EQ(t.colour, 5);
      ++values;
    }
    if (t.text == "+0.00") {
      EXPECT_EQ(t.colour, 1);
      ++levels;
    }
    if (t.text == "dX = 6.00") {
      EXPECT_EQ(t.colour, 3);
    }
    if (t.text == "Corner column") corner = &t;
    if (t.text == "see detail 4") detail = &t;
  }
  EXPECT_EQ(values, 9);
  EXPECT_EQ(levels, 5);
  ASSERT_TRUE(corner && detail);
  // The annotation's lines one under the other, left-aligned.
  EXPECT_DOUBLE_EQ(corner->x, detail->x);
  EXPECT_GT(corner->y, detail->y);

  // Our reader: the strokes on the layer, the blue ones in the records' blue.
  TDXFImportObj r(file, 1, 1e-9, 0.01);
  ASSERT_EQ(r.Read(false), 0);
  TGeomList& g = r.Geometry();
  EXPECT_GT(g.Layers().IndexOfName(layer), 0);
  const int64_t lines = g.Lines().Count(), arcs = g.Arcs().Count();
  int64_t blue = 0;
  for (int64_t i = 1; i <= lines; ++i) {
    TGeomLineRec l{};
    g.Lines().Records().Get(i, &l);
    blue += l.Head.Color == TDXFImportObj::ColorOfIndex(5);
  }
  // Each of the nine blue dimensions: two extension lines, their overshoots and the dimension line.
  EXPECT_GE(blue, 9 * 5);
  EXPECT_GE(arcs, 2);  // the open and the filled round terminator

  // The strokes read back, drawn as a picture beside the view's own (page millimetres, y up).
  TBitmap b(kWidth, kHeight);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), kWidth, kHeight, false);
  dev.SetWindowEx(1, 0, 0, 297, 210);
  auto pen = [&](int32_t colour) {
    dev.Pen.Color = TColor(colour < 0 ? 0 : colour);
    dev.Pen.Changed();
  };
  for (int64_t i = 1; i <= lines; ++i) {
    TGeomLineRec l{};
    g.Lines().Records().Get(i, &l);
    pen(l.Head.Color);
    dev.Line(l.P1.x * 1000, l.P1.y * 1000, l.P2.x * 1000, l.P2.y * 1000);
  }
  for (int64_t i = 1; i <= arcs; ++i) {
    TGeomArcRec a{};
    g.Arcs().Records().Get(i, &a);
    pen(a.Head.Color);
    const double cx = a.Centre.x * 1000, cy = a.Centre.y * 1000, sx = a.Start.x * 1000 - cx,
                 sy = a.Start.y * 1000 - cy, turn = a.Normal.z < 0 ? -a.Sweep : a.Sweep;
    double px = cx + sx, py = cy + sy;
    for (int k = 1; k <= 48; ++k) {
      const double t = turn * k / 48, x = cx + sx * std::cos(t) - sy * std::sin(t),
                   y = cy + sx * std::sin(t) + sy * std::cos(t);
      dev.Line(px, py, x, y);
      px = x, py = y;
    }
  }
  // The texts, which the reader leaves out, from the file on their base lines.
  dev.Font.Color = clGray;
  dev.SetTextAlign(0, int32_t(TA_BASELINE));
  for (const TDxfText& t : texts) dev.TextOut(t.text, t.x, t.y, 0);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-dimensions-dxf.png");
}
