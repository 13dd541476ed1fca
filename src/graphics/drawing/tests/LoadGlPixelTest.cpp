// Protects the OpenGL figures of surface-element and domain loads by their pixels: the loaded area filled in the load's fill colour, the in-plane arrows in its pen colour, and nothing at all for a load whose element or domain the view hides or the model lacks.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/LoadFixture.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"

namespace {

// A 64 x 64 OpenGL panel looking down on the X-Y plane, its world its pixels: the centre of
// pixel (i, r) is the world point (i, 63 - r). One square 8..56 lies in the plane, as a surface
// element or as a domain; the loads of case 1 on it are drawn in both passes.
struct LoadGlPixels : ::testing::Test {
  std::unique_ptr<TGlPanel> panel;
  TGlPaintDevice dev;
  TKorvDataBase db;
  TFakeView view{&db};
  TDrawColorTable colours = DrawColors;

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
    db.Create();
    view.shownCase = 1;
    view.switches[14] = true;
  }
  void TearDown() override { DrawColors = colours; }
  // The square as a surface element or as a domain of its own (a domain with an element would be meshed).
  void Square(bool domain) {
    db.Clear();
    db.Create();
    // Symbols short enough to stay within the panel's depth range.
    db.ModelSettings.SurfaceLoadFactor = 0.02f;
    for (TCoordRec p : {TCoordRec{8, 8, 0}, {56, 8, 0}, {56, 56, 0}, {8, 56, 0}}) db.Nodes().AddNode(p, 0, false, 0);
    TRegioPoliDataA outline;
    for (int k = 0; k < 4; ++k)
      outline.push_back({int32_t(fixture::AddLine(db, 1 + k, 1 + (k + 1) % 4, lkPlainEdge)), 1});
    if (domain) fixture::AddDomain(db, outline, ekPlate);
    else fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate);
    db.Changed({ckModified});
  }
  void Render(const TTeherRec& load) {
    db.Loads().Clear();
    const int64_t i = db.Loads().AddLoad(load);
    db.LoadCases().ComputeLoadDrawingScales();
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = kPartDetails | kPartLoads | kPartSymbols;
    panel->OnDrawGLlist = [&](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
      if (!(req & kGLListSolid)) return;
      // As the view draws its lists: fills pushed back, lines passing at equal depth.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 1.5f);
      glDepthFunc(GL_LEQUAL);
      dev.BeginPaint();
      d.DrawLoad(1, int32_t(i), false, 1);
      d.DrawLoad(2, int32_t(i), false, 1);
      dev.EndPaint();
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDepthFunc(GL_LESS);
    };
    panel->InvalidateView();
    panel->PaintGL();
    panel->OnDrawGLlist = nullptr;
  }
  TColor At(int x, int y) { return panel->Bitmap()->Pixel(x, 63 - y); }
  int Count(TColor c) {
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) n += panel->Bitmap()->Pixel(x, y) == c;
    return n;
  }
  // Colours as the picture holds them (without the palette flag of the colour table).
  // The fill and pen colours of the square's loads as a surface element or as a domain.
  TColor Fill(bool domain) {
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    return (domain ? d.DomainLoadColor(2, 1) : d.SurfaceLoadColor(2, 1)) & 0xFFFFFF;
  }
  TColor Pen(bool domain) {
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    return (domain ? d.DomainLoadColor(0, 1) : d.SurfaceLoadColor(0, 1)) & 0xFFFFFF;
  }
};

}  // namespace

TEST_F(LoadGlPixels, ANormalLoadFillsItsAreaInTheFillColour) {
  struct Case {
    const char* name;
    TTeherRec load;
    bool domain;
  };
  const Case cases[] = {
      {"surface element, global Z", Load(16, 1, {{41, -4}, {45, -4}, {49, -4}, {53, -4}}), false},
      {"domain, global Z", Load(26, 1, {{41, -4}}), true},
  };
  for (const Case& c : cases) {
    Square(c.domain);
    Render(c.load);
    const TColor fill = Fill(c.domain);
    EXPECT_EQ(At(32, 32), fill) << c.name << ": the middle of the area";
    EXPECT_EQ(At(12, 50), fill) << c.name << ": near a corner";
    EXPECT_EQ(At(4, 32), clWhite) << c.name << ": beside the area";
    // The lifted outline in the pen colour along the edges.
    EXPECT_GT(Count(Pen(c.domain)), 4 * 40) << c.name;
  }
}

TEST_F(LoadGlPixels, AnInPlaneLoadShowsItsArrowsOverTheFilledArea) {
  struct Case {
    const char* name;
    TTeherRec load;
    bool domain;
  };
  TTeherRec surface = Load(16, 1, {{9, 3}, {13, 3}, {17, 3}, {21, 3}});
  TTeherRec domain = Load(26, 1, {{9, 3}});
  SetLoadByte(surface, 57, 'L');
  SetLoadByte(domain, 57, 'L');
  for (const Case& c : {Case{"surface element, local x", surface, false}, Case{"domain, local x", domain, true}}) {
    Square(c.domain);
    Render(c.load);
    const TColor pen = Pen(c.domain);
    // Three arrows along local x about the middle: the first from 9 before it to 27 after it,
    // the others 36 long and 10.8 to either side.
    int along = 0;
    for (int x = 24; x <= 58; ++x) along += At(x, 32) == pen;
    EXPECT_GE(along, 30) << c.name << ": the first arrow's shaft";
    for (int y : {21, 43}) {
      int side = 0;
      for (int x = 15; x <= 49; ++x) side += At(x, y) == pen;
      EXPECT_GE(side, 28) << c.name << ": the arrow at y " << y;
    }
    EXPECT_EQ(At(4, 32), clWhite) << c.name;
    EXPECT_NE(At(12, 12), clWhite) << c.name << ": the area filled under the arrows";
  }
}

TEST_F(LoadGlPixels, ALoadOnAHiddenOrMissingElementDrawsNothing) {
  struct Case {
    const char* name;
    TTeherRec load;
    bool hide;
    bool domain;
  };
  const Case cases[] = {
      {"hidden surface element", Load(16, 1, {{41, -4}, {45, -4}, {49, -4}, {53, -4}}), true, false},
      {"missing surface element", Load(16, 2, {{41, -4}, {45, -4}, {49, -4}, {53, -4}}), false, false},
      {"hidden domain", Load(26, 1, {{41, -4}}), true, true},
      {"missing domain", Load(26, 3, {{41, -4}}), false, true},
  };
  for (const Case& c : cases) {
    Square(c.domain);
    view.hiddenSurfaces = c.hide ? std::vector<int64_t>{1} : std::vector<int64_t>{};
    view.hiddenDomains = view.hiddenSurfaces;
    Render(c.load);
    EXPECT_EQ(Count(clWhite), 64 * 64) << c.name;
  }
}
