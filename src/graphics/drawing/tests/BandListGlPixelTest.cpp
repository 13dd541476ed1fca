// Protects the colour bands of surface results on the OpenGL device by their pixels: a band map
// kept by the device in its own vertex arrays (drawn through buffer objects, or from client
// memory where the context has none) shows exactly what the same map shows compiled into a plain
// display list and drawn at once: flat and curved, lit or not, opaque or half transparent, filled,
// as a wireframe and as corner points, with band pieces that repeat a corner where a level falls
// on it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "platform/vcl/Application.h"

namespace {

// The OpenGL device, counting the band pieces that repeat a corner.
class TBandNotingGlDevice : public TGlPaintDevice {
 public:
  int32_t repeatedCorners = 0;
  void Polygon3D(int32_t n, const TVector3* pts) override {
    for (int32_t i = 0; i < n; ++i)
      if (pts[i] == pts[(i + 1) % n]) {
        ++repeatedCorners;
        break;
      }
    TGlPaintDevice::Polygon3D(n, pts);
  }
};

// How a scene's map reaches the framebuffer.
enum class TBandPath { AtOnce, PlainList, KeptList };

// A 64 x 64 panel looking down on the X-Y plane, its world its pixels. A plate of 2 x 2
// quadrilaterals from 8 to 56 carries the bands of a scale of levels 0, 1, ..., 10; the values
// on the grid of corners and side midpoints fall on levels at many corners.
struct BandListGlPixels : ::testing::Test {
  std::unique_ptr<TGlPanel> panel;
  TBandNotingGlDevice dev;
  TResultFakeView view;

  void SetUp() override {
    EnsureApplication();
    ApplyColorScheme(0, 0);
    panel = std::make_unique<TGlPanel>(nullptr);
    panel->SetBounds(0, 0, 64, 64);
    panel->SetColor(clWhite);
    panel->SetTopView();
    panel->Projector()->SetWindowExact(0, 0, 63, 63);
    panel->MakeCurrent();
    panel->ReleaseCurrent();
    dev.Create(panel->Canvas(), panel->Bitmap(), panel->Context());
    view.displayKind = 3;
    view.results = TFakeResults(0, 1, 11);
  }
  void TearDown() override { panel->OnDrawGLlist = nullptr; }

  // The value at half-step grid point (i, j), 0..4 each way.
  static double Value(int i, int j) { return i + 0.75 * j + 0.25 * (i - 2) * (j - 2); }

  void DrawMap(bool curved) {
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = kPartFaces;
    const double h = 12;  // half an element
    auto at = [&](int i, int j) {
      const double x = 8 + i * h, y = 8 + j * h;
      return TVector3{x, y, curved ? ((x - 32) * (x - 32) - (y - 32) * (y - 32)) / 200 : 0};
    };
    // Corners and side midpoints of an element in half steps, in drawing order.
    const int half[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        std::array<float, 9> values{};
        for (int k = 0; k < 8; ++k) {
          const int i = 2 * a + half[k][0], j = 2 * b + half[k][1];
          d.WorldPts[size_t(k + 1)] = at(i, j);
          values[size_t(k)] = float(Value(i, j));
        }
        d.WorldPts[9] = at(2 * a + 1, 2 * b + 1);
        values[8] = float(Value(2 * a + 1, 2 * b + 1));
        d.ScreenPts = d.WorldPts;
        d.CornerCount = 8;
        d.CurSurface[0] = 4;
        d.DrawSurfaceMap(values, 0, 1);
      }
  }

  // Every pixel of the map drawn along one path in a polygon mode, lit or not, with an alpha.
  std::vector<TColor> Pixels(TBandPath path, GLenum mode, bool lit, bool curved, float alpha) {
    panel->OnDrawGLlist = [&](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
      if (!(req & kGLListSolid)) return;
      glPolygonMode(GL_FRONT_AND_BACK, mode);
      if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat dir[4] = {0.3f, -0.5f, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
      }
      if (alpha < 1) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      dev.ColorAlpha = alpha;
      auto paint = [&] {
        dev.BeginPaint();
        DrawMap(curved);
        dev.EndPaint();
      };
      switch (path) {
        case TBandPath::AtOnce: paint(); break;
        case TBandPath::PlainList:
          glNewList(1, GL_COMPILE);
          paint();
          glEndList();
          glCallList(1);
          glDeleteLists(1, 1);
          break;
        case TBandPath::KeptList:
          dev.NewList(1);
          paint();
          dev.EndList();
          dev.CallList(1);
          dev.DeleteList(1);
          break;
      }
      dev.ColorAlpha = 1;
      glDisable(GL_BLEND);
      glDisable(GL_LIGHTING);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    };
    panel->InvalidateView();
    panel->PaintGL();
    std::vector<TColor> px;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) px.push_back(panel->Bitmap()->Pixel(x, y));
    return px;
  }
};

}  // namespace

TEST_F(BandListGlPixels, KeptBandsDrawThePixelsOfAPlainListAndOfDrawingAtOnce) {
  struct Case {
    const char* name;
    GLenum mode;
    bool lit, curved;
    float alpha;
    int drawn;  // at least this many pixels show the map
  };
  const Case cases[] = {
      {"flat, filled", GL_FILL, false, false, 1, 47 * 47},
      {"flat, filled and lit", GL_FILL, true, false, 1, 47 * 47},
      {"curved, filled and lit", GL_FILL, true, true, 1, 47 * 47},
      {"curved, lit, half transparent", GL_FILL, true, true, 0.5f, 47 * 47},
      {"flat, half transparent", GL_FILL, false, false, 0.5f, 47 * 47},
      {"curved, wireframe", GL_LINE, false, true, 1, 400},
      {"curved, corner points", GL_POINT, false, true, 1, 40},
  };
  for (const Case& c : cases) {
    dev.repeatedCorners = 0;
    const std::vector<TColor> once = Pixels(TBandPath::AtOnce, c.mode, c.lit, c.curved, c.alpha);
    EXPECT_GT(dev.repeatedCorners, 0) << c.name << ": the map has pieces that repeat a corner";
    const std::vector<TColor> list = Pixels(TBandPath::PlainList, c.mode, c.lit, c.curved, c.alpha);
    const std::vector<TColor> kept = Pixels(TBandPath::KeptList, c.mode, c.lit, c.curved, c.alpha);
    int toList = 0, toOnce = 0, drawn = 0;
    for (size_t i = 0; i < once.size(); ++i) {
      toList += kept[i] != list[i];
      toOnce += kept[i] != once[i];
      drawn += once[i] != clWhite;
    }
    EXPECT_EQ(toList, 0) << c.name << ": kept against the plain list";
    EXPECT_EQ(toOnce, 0) << c.name << ": kept against drawing at once";
    EXPECT_GE(drawn, c.drawn) << c.name;
  }
  EXPECT_EQ(dev.KeptBatchCount(), 0u) << "the deleted lists keep nothing";
  EXPECT_GT(dev.BatchesKept(), 0u) << "the kept path packed the bands in the device's arrays";
}

// Where the context cannot draw from the device's memory through a buffer object, the kept bands
// are drawn from client memory: the test above again, in a child whose OpenGL lacks that (the
// filter runs only that test there).
TEST(BandListGlPixelsWithoutBuffers, KeptBandsDrawThePixelsOfAPlainList) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "MESA_EXTENSION_OVERRIDE=-GL_AMD_pinned_memory '" + self +
                              "' --gtest_filter=BandListGlPixels.KeptBandsDrawThePixelsOfAPlainListAndOfDrawingAtOnce"
                              " --gtest_brief=1 > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
