// Protects the OpenGL paint device: dots with rings, hatch masks and line stipples, filled polygons with their normals, polygons and the lines drawn among them compiled into a display list drawing what they draw one by one, lists whose polygons the device keeps in its own vertex arrays drawing the same (through buffer objects over them or from client memory) and made once, points and markers, materials, pens in millimetres, the pen and brush caches across paints, and pens and brushes that reach the current context through a device without one of its own.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "platform/gl/GlContext.h"
#include "platform/vcl/Application.h"

namespace {

constexpr TColor kBack = clWhite;

// A 64 x 64 panel looking at the X-Z plane: the centre of pixel (i, r) is
// the world point (i, 0, 63 - r), and the device's world is its pixels.
struct DevGl : ::testing::Test {
  std::unique_ptr<TGlPanel> panel;
  TGlPaintDevice dev;
  std::function<void()> draw;
  void SetUp() override {
    EnsureApplication();
    panel = std::make_unique<TGlPanel>(nullptr);
    panel->SetBounds(0, 0, 64, 64);
    panel->SetColor(kBack);
    panel->SetFrontView();
    panel->Projector()->SetWindowExact(0, 0, 63, 63);
    panel->MakeCurrent();
    panel->ReleaseCurrent();
    dev.Create(panel->Canvas(), panel->Bitmap(), panel->Context());
    panel->OnDrawGLlist = [this](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
      if (!(req & kGLListSolid) || !draw) return;
      dev.BeginPaint();
      draw();
      dev.EndPaint();
    };
  }
  void Render(std::function<void()> d) {
    draw = std::move(d);
    panel->InvalidateView();
    panel->PaintGL();
  }
  TColor Px(int x, int y) { return panel->Bitmap()->Pixel(x, y); }
  // Every pixel of a scene drawn in a polygon mode, lit or not, compiled into a display list or drawn at
  // once; with a keeper, the list is made, called and deleted through that device.
  std::vector<TColor> Pixels(const std::function<void()>& scene, GLenum mode, bool lit, bool compiled,
                             TGlPaintDevice* keeper = nullptr) {
    Render([&] {
      glPolygonMode(GL_FRONT_AND_BACK, mode);
      if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat dir[4] = {0.3f, -1, 0.5f, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
      }
      if (compiled && keeper) {
        keeper->NewList(1);
        scene();
        keeper->EndList();
        keeper->CallList(1);
        keeper->DeleteList(1);
      } else if (compiled) {
        glNewList(1, GL_COMPILE);
        scene();
        glEndList();
        glCallList(1);
        glDeleteLists(1, 1);
      } else {
        scene();
      }
      glDisable(GL_LIGHTING);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    });
    std::vector<TColor> px;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) px.push_back(Px(x, y));
    return px;
  }
  // The bounding box of the pixels of one colour; empty when there are none.
  TRect Box(TColor c, int* count = nullptr) {
    TRect r{64, 64, -1, -1};
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (Px(x, y) == c) {
          ++n;
          r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x), std::max(r.Bottom, y)};
        }
    if (count) *count = n;
    return r;
  }
  void SetPen(TColor c, TPenStyle s = TPenStyle::psSolid, int width = 1) {
    dev.Pen.Color = c;
    dev.Pen.Style = s;
    dev.Pen.Width = width;
    dev.Pen.Changed();
  }
  void SetBrush(TColor c, TBrushStyle s = TBrushStyle::bsSolid) {
    dev.Brush.Color = c;
    dev.Brush.Style = s;
    dev.Brush.Changed();
  }
};

int Side(const TRect& r) { return r.Right - r.Left + 1; }

}  // namespace

TEST_F(DevGl, CreationSettings) {
  EXPECT_EQ(dev.OutputFlags, kOutputBitmap);
  EXPECT_TRUE(dev.UseScaleFactor);
  EXPECT_EQ(dev.CoordLimit, 16383);
  EXPECT_EQ(dev.Options, kOptDepthTest);
  EXPECT_EQ(dev.Bitmap, panel->Bitmap());
  EXPECT_FALSE(dev.OwnsBitmap);
  EXPECT_EQ(dev.GLDC, &panel->Bitmap()->Canvas());
  EXPECT_EQ(dev.MinWindow, 1e-11);
  EXPECT_DOUBLE_EQ(dev.PixelLengthX, 1);
}

TEST_F(DevGl, DotsAreOddSizedWithARingWhenPenAndBrushDiffer) {
  struct Case {
    double size;
    bool ring;
    int outer, inner;  // sides of the whole dot and of its centre (0: no centre of its own)
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {2.35, false, 5, 0},  // 4.7 -> 4 -> 5
      {2.35, true, 5, 3},   // a 5-pixel ring round a 3-pixel centre
      {1.5, false, 3, 0},   // 3 stays 3
      {0.5, true, 1, 1},    // 1, and a centre of -1 drawn as 1: only the centre shows
      {0, false, 1, 0},     // 0 -> 1
      {-1.3, true, 1, 1},   // negative sizes are one pixel
      {nan, false, 1, 0},
  };
  for (const Case& c : cases) {
    Render([&] {
      SetPen(c.ring ? clBlue : clRed);
      SetBrush(clRed);
      dev.Dot3D({20, 0, 40}, c.size);
    });
    int reds = 0;
    const TRect red = Box(clRed, &reds), blue = Box(clBlue);
    const TRect all{std::min(red.Left, blue.Left), std::min(red.Top, blue.Top), std::max(red.Right, blue.Right),
                    std::max(red.Bottom, blue.Bottom)};
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Px(20, 23), clRed);  // the centre in the brush colour
    if (c.outer == 1) {
      // One pixel: a smooth point of size 1 may touch its neighbours.
      EXPECT_LE(Side(all), 2);
      EXPECT_EQ(Side(blue), -64);
      continue;
    }
    EXPECT_EQ(Side(all), c.outer);
    EXPECT_EQ(all.Left + all.Right, 40);  // centred on pixel (20, 23)
    EXPECT_EQ(all.Top + all.Bottom, 46);
    if (c.ring) {
      EXPECT_EQ(Side(red), c.inner);
      EXPECT_EQ(Side(blue), c.outer);
    }
  }
  // The point size and smoothing are put back.
  dev.BeginPaint();
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
  dev.EndPaint();
}

TEST(HatchMasks, DiagonalsOfTheirWidthAndSpacingTopRowFirst) {
  auto row = [](const char* name, int y) {
    const THatchMask* m = HatchMask(name);
    return uint32_t((*m)[size_t(y * 4)]) << 24 | uint32_t((*m)[size_t(y * 4 + 1)]) << 16 |
           uint32_t((*m)[size_t(y * 4 + 2)]) << 8 | (*m)[size_t(y * 4 + 3)];
  };
  EXPECT_EQ(row("FDIAG", 0), 0x80808080u);
  EXPECT_EQ(row("FDIAG", 1), 0x40404040u);  // falling to the right
  EXPECT_EQ(row("BDIAG", 0), 0x80808080u);
  EXPECT_EQ(row("BDIAG", 1), 0x01010101u);  // rising to the right
  EXPECT_EQ(row("DIAGCROSS", 4), 0x08080808u);
  EXPECT_EQ(row("DIAGCROSS", 1), 0x41414141u);
  EXPECT_EQ(row("FDIAG_200DPI", 0), 0xE000E000u);  // 3 wide every 16
  EXPECT_EQ(row("FDIAG_400DPI", 0), 0xF8000000u);  // 5 wide every 32
  EXPECT_EQ(row("FDIAG_600DPI", 0), 0xFE000000u);  // 7 wide every 32
  EXPECT_EQ(row("BDIAG_600DPI", 31), 0x7F000000u);
  for (const char* n : {"FDIAG", "BDIAG", "DIAGCROSS"})
    for (const char* s : {"", "_200DPI", "_400DPI", "_600DPI"}) EXPECT_NE(HatchMask(std::string(n) + s), nullptr);
  EXPECT_EQ(HatchMask("CROSS"), nullptr);
}

TEST(HatchMasks, PatternByStyleAndResolution) {
  struct Case {
    TBrushStyle style;
    bool physical;
    int dpi;
    const char* name;
  };
  const Case cases[] = {
      {TBrushStyle::bsDiagCross, true, 300, "DIAGCROSS_400DPI"},
      {TBrushStyle::bsFDiagonal, true, 300, "FDIAG_200DPI"},
      {TBrushStyle::bsFDiagonal, true, 360, "FDIAG_200DPI"},
      {TBrushStyle::bsBDiagonal, true, 361, "BDIAG_400DPI"},
      {TBrushStyle::bsBDiagonal, true, 600, "BDIAG_600DPI"},
      {TBrushStyle::bsDiagCross, true, 200, "DIAGCROSS_200DPI"},
      {TBrushStyle::bsDiagCross, true, 600, "DIAGCROSS_600DPI"},
      {TBrushStyle::bsFDiagonal, true, 100, "FDIAG"},
      {TBrushStyle::bsFDiagonal, false, 600, "FDIAG"},
      {TBrushStyle::bsSolid, true, 600, ""},
      {TBrushStyle::bsCross, false, 96, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HatchPatternName(c.style, c.physical, c.dpi), c.name) << c.dpi;
}

TEST_F(DevGl, PenStylesAndHatchedBrushesSetTheirStipples) {
  dev.BeginPaint();
  SetPen(clBlack, TPenStyle::psDot);
  GLint pattern = 0, repeat = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  EXPECT_EQ(pattern, 0xCCCC);
  EXPECT_EQ(repeat, 1);
  SetPen(clBlack, TPenStyle::psDashDotDot);
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  EXPECT_EQ(pattern, 0xFCCC);
  SetPen(clBlack);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

  SetBrush(clRed, TBrushStyle::bsDiagCross);
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
  GLubyte mask[128];
  glGetPolygonStipple(mask);
  EXPECT_EQ(0, std::memcmp(mask, HatchMask("DIAGCROSS")->data(), 128));
  SetBrush(clRed);
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
  dev.EndPaint();
}

TEST_F(DevGl, HatchedPolygonShowsItsMaskAlignedToTheFramebuffer) {
  Render([&] {
    SetBrush(clRed, TBrushStyle::bsFDiagonal);
    SetPen(clRed);
    const TVector3 q[4] = {{8, 0, 8}, {56, 0, 8}, {56, 0, 56}, {8, 0, 56}};
    dev.Polygon3D(4, q);
  });
  const THatchMask& m = *HatchMask("FDIAG");
  int checked = 0;
  for (int r = 12; r < 52; ++r)
    for (int x = 12; x < 52; ++x) {
      // OpenGL takes mask row 0 for the framebuffer's bottom row.
      const int row = (63 - r) % 32;
      const bool set = m[size_t(row * 4 + x % 32 / 8)] & (0x80 >> (x % 8));
      ASSERT_EQ(Px(x, r), set ? clRed : kBack) << x << "," << r;
      ++checked;
    }
  EXPECT_EQ(checked, 1600);
}

TEST_F(DevGl, PolygonsSendANormalOnlyFromThreePointsAndGiveThePenBack) {
  dev.BeginPaint();
  SetPen(clBlue);
  SetBrush(clYellow);
  glNormal3f(0, 0, 7);
  const TVector3 two[2] = {{0, 0, 0}, {1, 0, 0}};
  dev.Polygon3D(2, two);
  GLfloat n[3];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_EQ(n[2], 7.0f);
  const TVector3 three[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  dev.Polygon3D(3, three);
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_NEAR(n[0], 0, 1e-6);
  EXPECT_NEAR(n[1], 0, 1e-6);
  EXPECT_NEAR(n[2], 1, 1e-6);
  EXPECT_EQ(dev.Pen.Color, clBlue);
  EXPECT_EQ(dev.PenPos3D, three[2]);
  // The fill colour stays with OpenGL while polygons follow each other; a
  // line brings the pen colour back.
  GLfloat c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[2], 0.0f);
  dev.Line3D({0, 0, 0}, {1, 1, 1});
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[2], 1.0f);
  dev.EndPaint();
}

// A polygon is lit by the unit normal of its plane by the right-hand rule of its corners'
// order: in a plane of the axes exactly that axis either way round (with or without a
// repeated first corner, far from the origin, small or large), elsewhere the plane's unit
// normal.
TEST_F(DevGl, PolygonsAreLitByTheUnitNormalOfTheirPlane) {
  struct Case {
    const char* name;
    std::vector<TVector3> corners;
    TVector3 normal;
  };
  const double r = 1 / std::sqrt(3.0);
  const Case cases[] = {
      {"plan", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}},
      {"plan the other way", {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {0, 0, -1}},
      {"plan, far away, four corners", {{1e6, 1e6, 5}, {1e6 + 3, 1e6, 5}, {1e6 + 3, 1e6 + 1, 5}, {1e6, 1e6 + 1, 5}},
       {0, 0, 1}},
      {"plan, first corner repeated", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {0, 0, 1}},
      {"plan, a micrometre", {{0, 0, 0}, {1e-6, 0, 0}, {0, 1e-6, 0}}, {0, 0, 1}},
      {"plan, 1e20 wide", {{0, 0, 0}, {1e20, 0, 0}, {0, 1e20, 0}}, {0, 0, 1}},
      {"wall along y", {{0, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {1, 0, 0}},
      {"wall along y the other way", {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}}, {-1, 0, 0}},
      {"wall along x", {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}, {0, 1, 0}},
      {"wall along x the other way", {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, {0, -1, 0}},
      {"oblique", {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {r, r, r}},
      {"sloped roof", {{0, 0, 0}, {4, 0, 3}, {4, 1, 3}, {0, 1, 0}}, {-0.6, 0, 0.8}},
  };
  dev.BeginPaint();
  SetBrush(clYellow);
  for (const Case& c : cases) {
    glNormal3f(0.5f, 0.5f, 0.5f);
    dev.Polygon3D(int32_t(c.corners.size()), c.corners.data());
    GLfloat n[3];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_NEAR(n[0], c.normal.x, 1e-6) << c.name;
    EXPECT_NEAR(n[1], c.normal.y, 1e-6) << c.name;
    EXPECT_NEAR(n[2], c.normal.z, 1e-6) << c.name;
  }
  dev.EndPaint();
}

TEST_F(DevGl, FiguresInPenAndBrushColours) {
  Render([&] {
    SetPen(clBlue);
    SetBrush(clYellow);
    dev.Line(2, 0, 30, 0);  // two dimensions are world x and y: here y is the depth
    dev.Rectangle(40, 40, 60, 60, 0);
    dev.Point3D({50, 0, 10}, 5, clGreen);
    dev.Marker3D({10, 0, 50}, 4);
  });
  EXPECT_EQ(Px(16, 63), clBlue);
  EXPECT_EQ(Px(2, 62), kBack);
  int greens = 0;
  EXPECT_EQ(Side(Box(clGreen, &greens)), 5);
  EXPECT_EQ(greens, 25);
  // The sphere's lines around (10, 50), within its radius.
  int blues = 0;
  for (int y = 9; y <= 17; ++y)
    for (int x = 6; x <= 14; ++x) blues += Px(x, y) == clBlue;
  EXPECT_GT(blues, 10);
  EXPECT_EQ(Px(1, 13), kBack);
  // The point size and the model-view matrix are what they were.
  panel->MakeCurrent();
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 1.0f);
  panel->ReleaseCurrent();
  EXPECT_EQ(dev.PenPos3D, (TVector3{50, 0, 10}));
  EXPECT_EQ(dev.Pen.Color, clBlue);

  // Seen from above the plane of the disks: the brush inside, the pen round it.
  panel->SetTopView();
  Render([&] {
    SetPen(clBlue);
    SetBrush(clYellow);
    dev.Disk(32, 32, 32, 10, 0);
    SetPen(clRed);
    dev.Circle(32, 32, 32, 14, 0);
  });
  EXPECT_EQ(Px(32, 31), clYellow);
  int ring = 0, circle = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x - 32, (63 - y) - 32);
      if (Px(x, y) == clBlue) {
        ++ring;
        EXPECT_NEAR(r, 10, 1.5);
      }
      if (Px(x, y) == clRed) {
        ++circle;
        EXPECT_NEAR(r, 14, 1.5);
      }
    }
  EXPECT_GT(ring, 20);
  EXPECT_GT(circle, 60);
}

TEST_F(DevGl, PensInMillimetresAndMaterials) {
  dev.BeginPaint();
  dev.PhysicalLineWidths = true;
  dev.SetLineWidthEntry(3, 0.5);
  SetPen(clBlack, TPenStyle::psSolid, 3);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, float(dev.MmToPixels(0.5f)));
  EXPECT_EQ(dev.PenWidthIndex, 3);
  dev.PhysicalLineWidths = false;
  SetPen(clBlack, TPenStyle::psSolid, 4);
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 4.0f);
  SetPen(clBlack, TPenStyle::psSolid, 0);  // one pixel, as on a canvas, not the width before
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  // The pen colour is also the material, unless the drawing says otherwise.
  SetPen(clRed);
  GLfloat m[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
  EXPECT_EQ(m[0], 1.0f);
  dev.NoPenMaterial = true;
  SetPen(clLime);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
  EXPECT_EQ(m[0], 1.0f);
  TGLMaterial mat;
  mat.Diffuse[1] = 0.25f;
  mat.Emission[2] = 0.5f;
  mat.Shininess = 20;
  dev.SetMaterial(GL_FRONT_AND_BACK, mat);
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, m);
  EXPECT_EQ(m[1], 0.25f);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, m);
  EXPECT_EQ(m[2], 0.5f);
  GLint shininess = 0;
  glGetMaterialiv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_EQ(shininess, 20);
  dev.EndPaint();
}

TEST_F(DevGl, ChangesWithoutAContextWaitForTheNextPaint) {
  TGlPaintDevice loose;
  TBitmap b(32, 32);
  loose.Create(nullptr, &b, nullptr);
  loose.Pen.Style = TPenStyle::psDash;
  loose.Pen.Changed();  // nothing to apply to
  loose.Brush.Style = TBrushStyle::bsBDiagonal;
  loose.Brush.Changed();
  loose.SetGLRC(panel->Context());
  loose.BeginPaint();
  GLint pattern = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  EXPECT_EQ(pattern, 0xC7C7);
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
  // State another drawing left behind is applied again at the next paint.
  glDisable(GL_LINE_STIPPLE);
  loose.EndPaint();
  loose.BeginPaint();
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  loose.EndPaint();
  EXPECT_FALSE(panel->Context()->IsCurrent());
}

// The views' device owns no context: it draws into its panel's, compiled
// into a display list as the views compile theirs, and the pen's width and
// pattern and the brush's hatch must reach OpenGL all the same.
TEST_F(DevGl, PenAndBrushReachThePanelsContextThroughADeviceWithoutOne) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  ASSERT_EQ(view.GLRC, nullptr);
  auto reds = [&](TPenStyle pen, int width, TBrushStyle brush, bool polygon) {
    Render([&] {
      glNewList(1, GL_COMPILE);
      view.BeginPaint();
      view.Pen.Color = clRed;
      view.Pen.Style = pen;
      view.Pen.Width = width;
      view.Pen.Changed();
      view.Brush.Color = clRed;
      view.Brush.Style = brush;
      view.Brush.Changed();
      const TVector3 square[4] = {{8, 0, 8}, {56, 0, 8}, {56, 0, 56}, {8, 0, 56}};
      if (polygon) view.Polygon3D(4, square);
      else view.Line3D({4, 0, 32}, {60, 0, 32});
      view.EndPaint();
      glEndList();
      glCallList(1);
      glDeleteLists(1, 1);
    });
    int n = 0;
    Box(clRed, &n);
    return n;
  };
  const int thin = reds(TPenStyle::psSolid, 1, TBrushStyle::bsSolid, false);
  const int filled = reds(TPenStyle::psSolid, 1, TBrushStyle::bsSolid, true);
  ASSERT_GT(thin, 50);
  ASSERT_GT(filled, 2000);
  struct Case {
    const char* name;
    TPenStyle pen;
    int width;
    TBrushStyle brush;
    bool polygon;
    double low, high;  // red pixels against the thin solid line or the solid fill
  };
  const Case cases[] = {
      {"a wide pen", TPenStyle::psSolid, 5, TBrushStyle::bsSolid, false, 4.5, 5.5},
      {"a dotted pen leaves gaps", TPenStyle::psDot, 1, TBrushStyle::bsSolid, false, 0.4, 0.6},
      {"a dashed pen", TPenStyle::psDash, 1, TBrushStyle::bsSolid, false, 0.55, 0.7},
      {"a hatched brush leaves unfilled pixels", TPenStyle::psSolid, 1, TBrushStyle::bsFDiagonal, true, 0.1, 0.15},
      {"a cross-hatched brush", TPenStyle::psSolid, 1, TBrushStyle::bsDiagCross, true, 0.18, 0.27},
  };
  for (const Case& c : cases) {
    const double ratio = double(reds(c.pen, c.width, c.brush, c.polygon)) / (c.polygon ? filled : thin);
    EXPECT_GE(ratio, c.low) << c.name;
    EXPECT_LE(ratio, c.high) << c.name;
  }
  // Pen and brush put back to thin and solid leave no stipple or width of the paints before.
  EXPECT_EQ(reds(TPenStyle::psSolid, 1, TBrushStyle::bsSolid, false), thin);
}

TEST_F(DevGl, CachesCountOnlyWithinAPaintOfTheContextTheyWereFilledIn) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  auto width = [] {
    GLfloat w = 0;
    glGetFloatv(GL_LINE_WIDTH, &w);
    return w;
  };
  auto pen = [&](int w) {
    view.Pen.Width = w;
    view.Pen.Changed();
  };
  panel->MakeCurrent();
  view.BeginPaint();
  pen(4);
  EXPECT_EQ(width(), 4.0f);
  glLineWidth(2);  // within a paint the device's own value stands: nothing goes out again
  pen(4);
  EXPECT_EQ(width(), 2.0f);
  view.EndPaint();
  // Between paints (a highlight drawn straight into the picture) other
  // drawing may have changed anything: the pen goes out again.
  glLineWidth(1);
  pen(4);
  EXPECT_EQ(width(), 4.0f);
  glLineWidth(1);
  view.Brush.Style = TBrushStyle::bsBDiagonal;
  view.Brush.Changed();
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
  panel->ReleaseCurrent();
  // Without any context current nothing is applied, and the next paint applies it.
  view.Pen.Style = TPenStyle::psDash;
  view.Pen.Changed();
  panel->MakeCurrent();
  glDisable(GL_LINE_STIPPLE);
  view.BeginPaint();
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  EXPECT_EQ(width(), 4.0f);
  view.EndPaint();
  panel->ReleaseCurrent();
}

TEST_F(DevGl, TextsAreMeasuredInWorldUnits) {
  dev.Font.SetHeight(-20);
  const double one = dev.TextWidth("M"), four = dev.TextWidth("MMMM");
  EXPECT_GT(one, 5);
  EXPECT_NEAR(four, 4 * one, 1.01);
  EXPECT_GT(dev.TextHeight("Mg"), 15);
  double a, b, c;
  dev.GetCharWidths('M', a, b, c);
  EXPECT_NEAR(a + b + c, one, 1e-9);
  // Twice the world per pixel, twice the length.
  dev.SetWindowEx(1, 0, 0, 126, 126);
  EXPECT_NEAR(dev.TextWidth("M"), 2 * one, 1e-9);
  // The bitmap's own font is left as it was.
  EXPECT_NE(dev.GLDC->Font.Height(), -20);
}

// Polygons compiled into a display list go out together; the list must draw
// the very pixels the polygons drawn one by one do: filled and lit with their
// colours as materials, with the pen's colour as material or without, in
// wireframe (only the polygons' own sides) and as corner points, overlapping
// in depth, with lines and a hatch between them and a pen change at the end.
TEST_F(DevGl, PolygonsCompiledIntoAListDrawTheSamePixelsAsDrawnOneByOne) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, TColor(0x336699), TColor(0x80C040)};
  auto scene = [&](bool noPenMaterial) {
    view.BeginPaint();
    view.NoPenMaterial = noPenMaterial;
    for (int k = 0; k < 40; ++k) {
      const int n = 3 + k % 4;
      const double cx = 6 + (k * 13) % 52, cz = 6 + (k * 29) % 52, r = 5 + k % 7, depth = (k % 5) - 2.5;
      TVector3 pts[6];
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n + 0.3 * k;
        pts[i] = {cx + r * std::cos(a), depth + 0.4 * std::sin(a + k), cz + r * std::sin(a)};
      }
      view.Brush.Color = colours[k % 8];
      view.Brush.Style = k == 17 ? TBrushStyle::bsFDiagonal : TBrushStyle::bsSolid;
      view.Brush.Changed();
      view.Pen.Color = view.Brush.Color;
      view.Pen.Changed();
      view.ColorAlpha = k % 9 == 4 ? 0.5f : 1.0f;
      view.Polygon3D(n, pts);
      if (k % 11 == 10) view.Line3D({0, -3, double(k)}, {63, 3, double(63 - k)});
    }
    view.Pen.Color = clBlack;
    view.Pen.Changed();
    view.EndPaint();
  };
  struct Case {
    const char* name;
    GLenum mode;
    bool lit, noPenMaterial;
  };
  const Case cases[] = {
      {"filled", GL_FILL, false, false},
      {"filled and lit", GL_FILL, true, false},
      {"lit without pen material", GL_FILL, true, true},
      {"wireframe", GL_LINE, false, false},
      {"corner points", GL_POINT, false, false},
  };
  for (const Case& c : cases) {
    auto grab = [&](bool compiled) { return Pixels([&] { scene(c.noPenMaterial); }, c.mode, c.lit, compiled); };
    const std::vector<TColor> one = grab(false), list = grab(true);
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < one.size(); ++i) {
      differ += one[i] != list[i];
      drawn += one[i] != kBack;
    }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_GT(drawn, 200) << c.name;
  }
}

// A band piece whose level crossing falls on a corner repeats that corner first: it is lit by
// its own plane all the same, not by the normal the polygon before it left, drawn at once or
// compiled into a list.
TEST_F(DevGl, APolygonRepeatingItsFirstCornerIsLitByItsOwnPlane) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  auto scene = [&](bool repeated) {
    view.BeginPaint();
    // A dark colour: light does not saturate it, so every normal shows.
    view.Brush.Color = TColor(0x204060);
    view.Brush.Changed();
    view.Pen.Color = view.Brush.Color;
    view.Pen.Changed();
    const TVector3 tilted[3] = {{4, -3, 4}, {24, 3, 4}, {4, 3, 24}};
    view.Polygon3D(3, tilted);
    const TVector3 square[5] = {{30, 0, 30}, {30, 0, 30}, {60, 0, 30}, {60, 0, 60}, {30, 0, 60}};
    view.Polygon3D(repeated ? 5 : 4, repeated ? square : square + 1);
    view.EndPaint();
  };
  for (bool compiled : {false, true}) {
    const std::vector<TColor> plain = Pixels([&] { scene(false); }, GL_FILL, true, compiled);
    const std::vector<TColor> repeated = Pixels([&] { scene(true); }, GL_FILL, true, compiled);
    EXPECT_NE(plain[size_t(20 * 64 + 45)], kBack);
    EXPECT_TRUE(plain == repeated) << (compiled ? "compiled" : "drawn at once");
  }
}

// Outlined polygons, as terminators and marks draw them, keep their lines and dots in the list's batch:
// the outlines, lines between them (3D and plane), dots with and without a ring and a wide pen draw the very pixels they draw one by
// one, lit or not, with or without the pen's colour as material, in depth over and under each other.
// A patterned pen draws its lines after a waiting polygon as it does before one.
TEST_F(DevGl, OutlinedPolygonsAndLinesCompiledIntoAListDrawAsDrawnOneByOne) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  const TColor fills[] = {clWhite, clLime, clYellow, TColor(0x80C040)};
  const TColor pens[] = {clBlue, clRed, TColor(0x336699)};
  auto scene = [&](bool noPenMaterial) {
    view.NoPenMaterial = noPenMaterial;
    view.BeginPaint();
    for (int k = 0; k < 36; ++k) {
      const double cx = 6 + (k * 17) % 52, cz = 6 + (k * 23) % 52, r = 4 + k % 6, depth = (k % 5) - 2.5;
      const TVector3 tri[4] = {{cx, depth, cz}, {cx + r, depth + 0.3, cz + r / 2}, {cx - r / 2, depth - 0.2, cz + r},
                               {cx, depth, cz}};
      view.Pen.Color = pens[k % 3];
      view.Pen.Width = k % 10 == 3 ? 3 : 1;
      view.Pen.Changed();
      view.Brush.Color = fills[k % 4];
      if (k % 4 != 1) view.Polygon3D(3, tri);
      view.Polyline3D(4, tri);
      view.Line3D({cx - r, depth + 1, cz}, {cx + r, depth - 1, cz - r});
      if (k % 6 == 5) view.Line(cx, cz + 2, cx + 2 * r, cz - 3);
      if (k % 5 == 2) {
        view.Brush.Color = k % 2 ? view.Pen.Color : fills[(k + 1) % 4];
        view.Dot3D({cx + 1, depth - 0.5, cz + 1}, 1.5 + k % 3);
      }
    }
    view.EndPaint();
  };
  struct Case {
    const char* name;
    GLenum mode;
    bool lit, noPenMaterial;
  };
  const Case cases[] = {
      {"filled", GL_FILL, false, false},
      {"filled and lit", GL_FILL, true, false},
      {"lit without pen material", GL_FILL, true, true},
      {"wireframe", GL_LINE, false, false},
      {"corner points", GL_POINT, false, false},
  };
  for (const Case& c : cases) {
    auto grab = [&](bool compiled) { return Pixels([&] { scene(c.noPenMaterial); }, c.mode, c.lit, compiled); };
    const std::vector<TColor> one = grab(false), list = grab(true);
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < one.size(); ++i) {
      differ += one[i] != list[i];
      drawn += one[i] != kBack;
    }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_GT(drawn, 300) << c.name;
  }
  auto dashed = [&](bool polygonFirst) {
    const TVector3 zigzag[6] = {{4, 0, 40}, {20, 0, 60}, {36, 0, 40}, {52, 0, 60}, {60, 0, 44}, {10, 0, 44}};
    const TVector3 square[4] = {{4, 0, 4}, {16, 0, 4}, {16, 0, 16}, {4, 0, 16}};
    return Pixels(
        [&] {
          view.BeginPaint();
          view.Brush.Color = clLime;
          view.Pen.Color = clBlue;
          view.Pen.Style = TPenStyle::psDash;
          view.Pen.Changed();
          if (polygonFirst) view.Polygon3D(4, square);
          view.Polyline3D(6, zigzag);
          view.Line3D({4, 0, 28}, {60, 0, 30});
          if (!polygonFirst) view.Polygon3D(4, square);
          view.Pen.Style = TPenStyle::psSolid;
          view.Pen.Changed();
          view.EndPaint();
        },
        GL_FILL, false, true);
  };
  const std::vector<TColor> after = dashed(true), before = dashed(false);
  int blue = 0;
  for (TColor c : after) blue += c == clBlue;
  EXPECT_GT(blue, 60);
  EXPECT_TRUE(after == before);
}

// A mesh's edges and nodes drawn without polygons waiting (lines, dots and square points in
// several colours, widths and sizes, polygons after them) wait in a batch of their own: compiled
// into a list, plain or kept in arrays, they draw the very pixels drawn one by one, lit with the
// normal current where the list is called, and leave the point size as they found it.
TEST_F(DevGl, EdgesAndNodesWithoutPolygonsCompiledIntoAListDrawAsDrawnOneByOne) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  const TColor pens[] = {clBlue, clRed, TColor(0x336699), clBlack};
  auto scene = [&](bool noPenMaterial) {
    glNormal3f(0.2f, 0.9f, 0.4f);
    view.NoPenMaterial = noPenMaterial;
    view.BeginPaint();
    for (int k = 0; k < 40; ++k) {
      const double x = 4 + (k * 7) % 56, z = 4 + (k * 11) % 56, depth = (k % 5) - 2.5;
      view.Pen.Color = pens[k % 4];
      view.Pen.Width = k % 9 == 4 ? 3 : 1;
      view.Pen.Changed();
      view.Line3D({x, depth, z}, {x + 6, depth + 0.5, z + 3});
      view.LineTo3D({x + 2, depth, z + 7});
      view.Point3D({x + 1, depth - 1, z + 1}, 1 + k % 4, pens[(k + 1) % 4]);
      if (k % 7 == 3) {
        view.Brush.Color = k % 2 ? view.Pen.Color : clLime;
        view.Dot3D({x + 3, depth - 1, z + 2}, 1.5 + k % 3);
      }
      if (k % 10 == 6) {
        const TVector3 tri[3] = {{x, depth, z}, {x + 5, depth + 0.3, z + 2}, {x + 1, depth - 0.2, z + 5}};
        view.Brush.Color = clYellow;
        view.Polygon3D(3, tri);
      }
    }
    view.EndPaint();
    // What comes after the device's drawing finds the point size it had.
    glColor3f(0, 0, 0);
    glBegin(GL_POINTS);
    glVertex3d(60, 0, 2);
    glEnd();
  };
  struct Case {
    const char* name;
    bool lit, noPenMaterial;
  };
  const Case cases[] = {{"plain", false, false}, {"lit", true, false}, {"lit without pen material", true, true}};
  for (const Case& c : cases) {
    const std::vector<TColor> one = Pixels([&] { scene(c.noPenMaterial); }, GL_FILL, c.lit, false);
    const std::vector<TColor> list = Pixels([&] { scene(c.noPenMaterial); }, GL_FILL, c.lit, true);
    const std::vector<TColor> kept = Pixels([&] { scene(c.noPenMaterial); }, GL_FILL, c.lit, true, &view);
    int differ = 0, differKept = 0, drawn = 0;
    for (size_t i = 0; i < one.size(); ++i) {
      differ += one[i] != list[i];
      differKept += one[i] != kept[i];
      drawn += one[i] != kBack;
    }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_EQ(differKept, 0) << c.name;
    EXPECT_GT(drawn, 300) << c.name;
    if (c.lit) continue;
    EXPECT_EQ(one[size_t(61 * 64 + 60)], clBlack) << "the point after the device's drawing";
    EXPECT_NE(one[size_t(61 * 64 + 61)], clBlack) << "...one pixel wide";
  }
  // Only lines and points in a list: they are kept in arrays, not as one primitive each.
  panel->MakeCurrent();
  view.NewList(3);
  view.BeginPaint();
  for (int k = 0; k < 20; ++k) {
    view.Line3D({double(k), 0, 0}, {double(k), 0, 30});
    view.Point3D({double(k), 0, 40}, 2, clRed);
  }
  view.EndPaint();
  view.EndList();
  EXPECT_EQ(view.KeptBatchCount(), 1u);
  view.DeleteList(3);
  panel->ReleaseCurrent();
}

// A result drawing's elements, each a fill, its outline and its nodes as square points larger
// than one pixel, wait in one batch: kept in arrays and drawn, or compiled into a plain list, they
// draw the very pixels drawn at once in every polygon mode (drawn as their corners, polygons take
// the point size current for them, not the nodes' one), and what comes after finds the point
// size as it was.
TEST_F(DevGl, ElementsWithTheirNodesInOneBatchDrawAsDrawnAtOnceInEveryPolygonMode) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, TColor(0x336699)};
  auto scene = [&] {
    view.BeginPaint();
    for (int k = 0; k < 36; ++k) {
      const double x = 2 + (k % 6) * 10, z = 2 + (k / 6) * 10, depth = (k % 5) - 2.5;
      const TVector3 quad[4] = {{x, depth, z}, {x + 8, depth, z}, {x + 8, depth + 0.3, z + 8}, {x, depth + 0.3, z + 8}};
      view.Brush.Color = colours[k % 6];
      view.Pen.Color = clBlack;
      view.Polygon3D(4, quad);
      view.Polyline3D(4, quad);
      for (const TVector3& corner : quad) view.Point3D({corner.x, corner.y - 1, corner.z}, 2 + k % 3, clNavy);
    }
    view.EndPaint();
    // What comes after the device's drawing finds the point size it had.
    glColor3f(0, 0, 0);
    glBegin(GL_POINTS);
    glVertex3d(63, 0, 63);
    glEnd();
  };
  for (GLenum mode : {GLenum(GL_FILL), GLenum(GL_LINE), GLenum(GL_POINT)}) {
    const std::vector<TColor> once = Pixels(scene, mode, false, false);
    const std::vector<TColor> list = Pixels(scene, mode, false, true);
    const std::vector<TColor> kept = Pixels(scene, mode, false, true, &view);
    int differList = 0, differKept = 0, drawn = 0;
    for (size_t i = 0; i < once.size(); ++i) {
      differList += once[i] != list[i];
      differKept += once[i] != kept[i];
      drawn += once[i] != kBack;
    }
    EXPECT_EQ(differList, 0) << "polygon mode " << mode;
    EXPECT_EQ(differKept, 0) << "polygon mode " << mode;
    EXPECT_GT(drawn, 300) << "polygon mode " << mode;
    // World (63, 0, 63) is the top right pixel.
    EXPECT_EQ(kept[63], clBlack) << "the point after the device's drawing, polygon mode " << mode;
    EXPECT_NE(kept[62], clBlack) << "...one pixel wide, polygon mode " << mode;
  }
  // A plain list compiled with polygons filled and called with them drawn as their corners.
  const std::vector<TColor> once = Pixels(scene, GL_POINT, false, false);
  Render([&] {
    glNewList(1, GL_COMPILE);
    scene();
    glEndList();
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glCallList(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDeleteLists(1, 1);
  });
  int differ = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differ += Px(x, y) != once[size_t(y * 64 + x)];
  EXPECT_EQ(differ, 0) << "a list compiled in one polygon mode and called in another";
}

// A list made through the device keeps its polygons in vertex arrays, in pieces wherever the
// drawing changes pen width, pattern or hatch between them: it draws the very pixels the scene
// draws at once, lit or not, in every polygon mode; drawn again it packs nothing, and made
// again it replaces its arrays rather than adding to them.
TEST_F(DevGl, ListsKeptInVertexArraysDrawAsDrawnAtOnceAndAreMadeOnce) {
  TGlPaintDevice view;
  view.Create(panel->Canvas(), panel->Bitmap(), nullptr);
  const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, TColor(0x336699)};
  auto scene = [&](bool noPenMaterial) {
    view.NoPenMaterial = noPenMaterial;
    view.BeginPaint();
    for (int k = 0; k < 48; ++k) {
      const int n = 3 + k % 4;
      const double cx = 6 + (k * 13) % 52, cz = 6 + (k * 29) % 52, r = 4 + k % 6, depth = (k % 5) - 2.5;
      TVector3 pts[6];
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n + 0.3 * k;
        pts[i] = {cx + r * std::cos(a), depth + 0.4 * std::sin(a + k), cz + r * std::sin(a)};
      }
      view.Brush.Color = colours[k % 6];
      view.Brush.Style = k % 16 == 9 ? TBrushStyle::bsDiagCross : TBrushStyle::bsSolid;
      view.Brush.Changed();
      view.Pen.Color = k % 3 ? view.Brush.Color : clBlack;
      view.Pen.Width = k % 12 == 7 ? 3 : 1;
      view.Pen.Changed();
      view.ColorAlpha = k % 10 == 4 ? 0.5f : 1.0f;
      view.Polygon3D(n, pts);
      if (k % 3 == 0) view.Polyline3D(n, pts);
      if (k % 7 == 2) view.Dot3D({cx, depth - 1, cz}, 1.5);
    }
    view.Pen.Color = clBlack;
    view.Pen.Width = 1;
    view.Pen.Changed();
    view.EndPaint();
  };
  struct Case {
    const char* name;
    GLenum mode;
    bool lit, noPenMaterial;
  };
  const Case cases[] = {
      {"filled", GL_FILL, false, false},
      {"filled and lit", GL_FILL, true, false},
      {"lit without pen material", GL_FILL, true, true},
      {"wireframe", GL_LINE, false, false},
      {"corner points", GL_POINT, false, false},
  };
  for (const Case& c : cases) {
    const std::vector<TColor> once = Pixels([&] { scene(c.noPenMaterial); }, c.mode, c.lit, false);
    const std::vector<TColor> kept = Pixels([&] { scene(c.noPenMaterial); }, c.mode, c.lit, true, &view);
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < once.size(); ++i) {
      differ += once[i] != kept[i];
      drawn += once[i] != kBack;
    }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_GT(drawn, 300) << c.name;
    EXPECT_EQ(view.KeptBatchCount(), 0u) << c.name << ": the deleted list keeps nothing";
  }

  // Kept over paints: the second paint draws the same from the same arrays.
  std::vector<TColor> frames[2];
  size_t made[2] = {}, held[2] = {};
  panel->MakeCurrent();
  view.NewList(2);
  scene(false);
  view.EndList();
  panel->ReleaseCurrent();
  for (int i = 0; i < 2; ++i) {
    Render([&] { view.CallList(2); });
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) frames[i].push_back(Px(x, y));
    made[i] = view.BatchesKept();
    held[i] = view.KeptBatchCount();
  }
  EXPECT_GT(held[0], 1u) << "pieces around the changes of pen and hatch";
  EXPECT_TRUE(frames[0] == frames[1]);
  EXPECT_EQ(made[1], made[0]);
  EXPECT_EQ(held[1], held[0]);
  // Made again, the list's arrays are replaced.
  panel->MakeCurrent();
  view.NewList(2);
  scene(false);
  view.EndList();
  EXPECT_EQ(view.KeptBatchCount(), held[0]);
  EXPECT_EQ(view.BatchesKept(), made[0] + held[0]);
  view.DeleteList(2);
  EXPECT_EQ(view.KeptBatchCount(), 0u);
  EXPECT_FALSE(glIsList(2));
  panel->ReleaseCurrent();
}

// Where the context cannot draw from the device's memory through a buffer object, a kept list
// draws its arrays from client memory, with the same pixels: the test above again, in a child
// whose OpenGL lacks that.
TEST(DevGlWithoutBuffers, ListsKeptInVertexArraysDrawAsDrawnAtOnce) {
  const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
  if (override && std::string(override).find("-GL_AMD_pinned_memory") != std::string::npos)
    GTEST_SKIP() << "running as the child";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "MESA_EXTENSION_OVERRIDE=-GL_AMD_pinned_memory '" + self +
                              "' --gtest_filter=DevGl.ListsKeptInVertexArraysDrawAsDrawnAtOnceAndAreMadeOnce"
                              " --gtest_brief=1 > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
