// Protects the leaving out of loads outside the window of a screen device: a load whose figure and labels cannot reach the window is not built at all, one that reaches in is drawn, and a picture drawn with loads left out is, pixel for pixel, the picture with every load drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/LoadFixture.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

// A screen device that counts what it is asked to draw; told to, it keeps every figure.
class TCountingDevice : public TPnlPaintDevice {
 public:
  int calls = 0;
  bool keepAll = false;
  void Line(double x1, double y1, double x2, double y2) override {
    ++calls;
    TPnlPaintDevice::Line(x1, y1, x2, y2);
  }
  void Polygon(int32_t n, const TPoint2D* pts) override {
    ++calls;
    TPnlPaintDevice::Polygon(n, pts);
  }
  void PolygonPlane(int32_t n, const TVector3* pts, int32_t x, int32_t y) override {
    ++calls;
    TPnlPaintDevice::PolygonPlane(n, pts, x, y);
  }
  void Arc(double x, double y, double a, double b, double r) override {
    ++calls;
    TPnlPaintDevice::Arc(x, y, a, b, r);
  }
  void TextOut(const std::string& text, double x, double y, double angle) override {
    ++calls;
    TPnlPaintDevice::TextOut(text, x, y, angle);
  }
  bool VisibleWorldBox(double& x1, double& y1, double& x2, double& y2) const override {
    return !keepAll && TPnlPaintDevice::VisibleWorldBox(x1, y1, x2, y2);
  }
};

// The loads passes of the model drawing alone: no structure, axes symbol or origin marker.
class TLoadsOnly : public TStdDrawing {
 public:
  using TStdDrawing::TStdDrawing;
  void DrawStructure() override {}
  void ShowAxesSymbol() override {}
  void ShowOriginMarker() override {}
};

// A bitmap of w x h pixels on white with a device whose window runs from (x0, y0) at pixels per unit.
struct TLoadScreen {
  TBitmap bitmap;
  TCountingDevice dev;
  TLoadScreen(int w, int h, double x0, double y0, double pixelsPerUnit) : bitmap(w, h) {
    bitmap.Canvas().Brush.Color = clWhite;
    bitmap.Canvas().FillRect(TRect{0, 0, w, h});
    dev.Create(&bitmap.Canvas(), w, h, false);
    dev.SetWindowEx(1, x0, y0, x0 + (w - 1) / pixelsPerUnit, y0 + (h - 1) / pixelsPerUnit);
  }
};

class LoadWindow : public ::testing::Test {
 protected:
  TKorvDataBase db;
  TFakeView view{&db};
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }
  void SetUp() override {
    db.Create();
    view.shownCase = 1;
    for (int s : {14, 43}) view.switches[size_t(s)] = true;
  }
  // Both loads passes, as a view's paint runs them.
  void Paint(TLoadScreen& s) {
    db.LoadCases().RecountLoads();
    db.LoadCases().ComputeLoadDrawingScales();
    TLoadsOnly d(&s.dev, nullptr, 0);
    d.View = &view;
    d.Parts = kPartGeometry | kPartDetails | kPartLoads | kPartSymbols | kPartLabels;
    d.Draw();
  }
};

bool SamePixels(TBitmap& a, TBitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y)) return false;
  return true;
}

bool AllWhite(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas().Pixel(x, y) != clWhite) return false;
  return true;
}

}  // namespace

TEST_F(LoadWindow, ALoadOutsideIsNotBuiltAndOneReachingInIsDrawn) {
  // The window shows 0..199 x 0..149, a pixel a unit; each load stands alone in the model.
  struct Case {
    const char* name;
    std::vector<TCoordRec> nodes;  // a bar between the first two when there are two
    TTeherRec load;
    bool drawn;
  };
  TTeherRec udl = Load(4, 1, {{13, -10}, {37, -10}, {58, -0.0f}, {62, -1}});  // Y, down: the figure stands up
  SetLoadByte(udl, 57, 'G');
  const Case cases[] = {
      {"a nodal force far to the left", {{-100000, 75, 0}}, Load(1, 1, {{9, -10}}), false},
      {"a nodal force whose arrow reaches in from the left", {{-30, 75, 0}}, Load(1, 1, {{9, -10}}), true},
      {"a nodal force inside", {{100, 75, 0}}, Load(1, 1, {{9, -10}}), true},
      {"a bar load far below", {{20, -100000, 0}, {180, -100000, 0}}, udl, false},
      {"a bar load standing up into the window from a bar below it", {{20, -20, 0}, {180, -20, 0}}, udl, true},
      {"a self-weight on a bar crossing the window", {{-100000, 75, 0}, {100000, 75, 0}}, Load(9, 1, {}), true},
  };
  for (bool labels : {true, false}) {
    for (const Case& c : cases) {
      db.Clear();
      db.Create();
      for (const TCoordRec& p : c.nodes) db.Nodes().AddNode(p, 0, false, 0);
      if (c.nodes.size() == 2) fixture::AddLine(db, 1, 2, lkBeam);
      db.Loads().AddLoad(c.load);
      view.switches[43] = labels;
      TLoadScreen s(200, 150, 0, 0, 1);
      Paint(s);
      TLoadScreen all(200, 150, 0, 0, 1);
      all.dev.keepAll = true;
      Paint(all);
      const std::string name = std::string(c.name) + (labels ? ", with values" : "");
      EXPECT_EQ(s.dev.calls > 0, c.drawn) << name;
      EXPECT_TRUE(SamePixels(s.bitmap, all.bitmap)) << name;
      EXPECT_EQ(!AllWhite(s.bitmap), c.drawn) << name << ": something shows";
    }
  }
}

// The mixed loads of a large grid in a view zoomed onto a few of its elements: most loads are
// left out, and the picture is the one with all of them drawn.
TEST_F(LoadWindow, LeavingLoadsOutKeepsThePicture) {
  fixture::BuildGrid(db, 40, 40, false);
  TDBTeherObj& loads = db.Loads();
  const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count(), surfaces = db.Surfaces().Count();
  for (int64_t k = 0; k < 800; ++k)
    loads.AddLoad(Load(1, int32_t(1 + k * 2 % nodes), {{17, -float(1 + k % 7)}, {21, 2}}));
  for (int64_t k = 0; k < 400; ++k) loads.AddLoad(Load(3, int32_t(1 + k * 7 % lines), {{17, -5}, {33, -0.5f}}));
  for (int64_t k = 0; k < 400; ++k) {
    TTeherRec r = Load(4, int32_t(1 + k * 5 % lines), {{17, -2}, {41, -float(1 + k % 5)}, {58, -0.0f}, {62, -1}});
    SetLoadByte(r, 57, 'G');
    loads.AddLoad(r);
  }
  for (int64_t k = 0; k < 200; ++k) loads.AddLoad(Load(9, int32_t(1 + k * 11 % lines), {}));
  for (int64_t k = 0; k < 200; ++k)
    loads.AddLoad(Load(16, int32_t(1 + k * 3 % surfaces), {{41, -3}, {45, -3}, {49, -4}, {53, -4}}));
  for (bool labels : {true, false}) {
    view.switches[43] = labels;
    // 1000 pixels a unit: the window shows about a third by a quarter of one element.
    TLoadScreen s(400, 300, 19.8, 19.9, 1000);
    Paint(s);
    TLoadScreen all(400, 300, 19.8, 19.9, 1000);
    all.dev.keepAll = true;
    Paint(all);
    EXPECT_LT(s.dev.calls * 4, all.dev.calls) << "most loads left out, labels " << labels;
    EXPECT_TRUE(SamePixels(s.bitmap, all.bitmap)) << "labels " << labels;
    EXPECT_FALSE(AllWhite(s.bitmap)) << "labels " << labels;
  }
}
