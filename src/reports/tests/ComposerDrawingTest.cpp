// The composer's drawing outputs: which window a source kind binds, the
// scale a drawing gets on its paper (a 1:100 drawing on a panel 150 mm wide
// shows 15 world units), DXF pages as an outside reader sees them, bitmaps
// of a drawing and the box when none can be made.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/devWMF.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "reports/Composer.h"
#include "reports/DrawingSources.h"

namespace {

// One panel of 600 x 400 pixels showing the world window 0..60 x 0..40 with
// its diagonal; it notes the window it was drawn with.
class ComposerDrawingTestGenerator : public TMetafileGenerator {
 public:
  int32_t twoScale = 0;
  double unitX = 1, unitY = 1;
  int32_t panels = 1;
  std::vector<std::array<double, 4>> windows;  // xMin, yMin, xMax, yMax per drawn panel

  void DrawPanel(int32_t, TPaintDevice& device) override {
    windows.push_back({device.Vp.XMin, device.Vp.YMin, device.Vp.XMax, device.Vp.YMax});
    device.Line(0, 0, 60, 40);
  }
  int32_t PanelCount() override { return panels; }
  void GetPageSize(int32_t& w, int32_t& h) override {
    w = 600;
    h = 400;
  }
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = 0;
    xMax = 60;
    yMin = 0;
    yMax = 40;
  }
  void GetPanelPlacement(int32_t i, float& l, float& t, float& r, float& b) override {
    // Side by side in all-windows mode.
    l = float(i - 1) / float(panels);
    r = float(i) / float(panels);
    t = 0;
    b = 1;
  }
  bool IncludePanel(int32_t i) override { return i == 1; }
  int32_t UsesScale() override { return twoScale; }
  double ScaleX() override { return unitX; }
  double ScaleY() override { return unitY; }
  uint8_t PanelFitMode() override { return twoScale ? 1 : 0; }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

std::vector<std::string>& ComposerDrawingTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// The whole application comes first: a font made before it would leave a
// plain GUI application behind, on which no window can be made.
struct ComposerDrawingTestApplication {
  ComposerDrawingTestApplication() { EnsureApplication(); }
};

class ComposerDrawingTest : public ::testing::Test {
 protected:
  ComposerDrawingTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ComposerDrawingTestBoxes().clear();
    ShowWarningProc = [](const std::string& text, int32_t) { ComposerDrawingTestBoxes().push_back(text); };
    finders_ = DrawingSourceHooks.Finders;
    DrawingSourceHooks.Finders[7] = [this](TDrawingSource& s) {
      s.Generator = &generator;
      s.WindowCaption = "Section 1";
      return true;
    };
    composer.SetDevice(TComposerDevice{});
    composer.FMargins = {0, 0, 0, 0};
  }
  ~ComposerDrawingTest() override {
    DrawingSourceHooks.Finders = finders_;
    ShowWarningProc = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }

  ComposerDrawingTestApplication application;
  ComposerDrawingTestGenerator generator;
  TComposer composer;

 private:
  std::array<TDrawingSourceFinder, kDrawingSourceKinds> finders_;
};

}  // namespace

TEST_F(ComposerDrawingTest, SourceKindsBindTheirWindowByTheLowSevenBits) {
  struct Case {
    int32_t kind;
    bool bound;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {7, true, "Drawing of Section 1"},
      {7 | 0x80, true, "Drawing of Section 1"},  // high bit: another use of the same window
      {3, false, ""},                             // a diagram window not open
      {11, false, ""},                            // no such window
      {0x7F, false, ""},
  };
  for (const Case& c : cases) {
    composer.SetSource(c.kind);
    EXPECT_EQ(composer.FSource, uint8_t(c.kind)) << c.kind;
    EXPECT_EQ(composer.FGenerator, c.bound ? &generator : nullptr) << c.kind;
    EXPECT_EQ(composer.FCaption, c.caption) << c.kind;
  }
  // Kind 4 keeps the generator and clears the caption.
  composer.SetSource(7);
  composer.SetSource(4);
  EXPECT_EQ(composer.FGenerator, &generator);
  EXPECT_EQ(composer.FCaption, "");
  // Nothing bound: nothing is rendered.
  composer.SetSource(11);
  EXPECT_EQ(composer.RenderDrawingMetafile(), nullptr);
}

// A file page of 150 mm x 100 mm without margins at 254 dpi: the drawing of
// 600 x 400 pixels fills it, so the panel is 150 mm wide on paper.
TEST_F(ComposerDrawingTest, ScaleSetsTheWorldWindowFromThePaperWidth) {
  struct Case {
    const char* name;
    int32_t twoScale;
    double unitX, unitY;
    int32_t scale;
    double scaleX, scaleY;
    bool allWindows;
    double width, height;  // world window drawn
    int32_t actual, actualX, actualY;
  };
  const Case cases[] = {
      {"1:100", 0, 1, 1, 100, 0, 0, false, 15, 10, 100, 1, 1},
      {"fit", 0, 1, 1, 0, 0, 0, false, 60, 40, 400, 1, 1},
      // Unit factor 1000: a world unit is 1000 paper units of the scale.
      {"1:100, unit factor 1000", 0, 1000, 1000, 100, 0, 0, false, 0.015, 0.010, 100, 1, 1},
      {"two scales", 1, 1, 1, 0, 50, 200, false, 7.5, 20, 100, 50, 200},
      // In all-windows mode no scale applies and the panel keeps its window.
      {"all windows", 0, 1, 1, 100, 0, 0, true, 60, 40, 100, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TComposer out;
    out.SetDevice(TComposerDevice{});
    out.FMargins = {0, 0, 0, 0};
    generator.windows.clear();
    generator.twoScale = c.twoScale;
    generator.unitX = c.unitX;
    generator.unitY = c.unitY;
    out.SetSource(7);
    generator.UseLayout = c.allWindows;
    out.FOutputMode = 2;
    out.FDpi = 254;
    out.FOutputWidth = 1500;
    out.FOutputHeight = 1000;
    out.SetScale(c.scale);
    out.SetScaleX(c.scaleX);
    out.SetScaleY(c.scaleY);
    TMetafile* mf = out.RenderDrawingMetafile();
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(mf->Width(), 1500);
    EXPECT_EQ(mf->Height(), 1000);
    ASSERT_EQ(generator.windows.size(), 1u);
    const std::array<double, 4>& w = generator.windows[0];
    EXPECT_NEAR(w[2] - w[0], c.width, c.width * 1e-5);
    EXPECT_NEAR(w[3] - w[1], c.height, c.height * 1e-5);
    // The window stays centred on the panel's.
    EXPECT_NEAR((w[0] + w[2]) / 2, 30, 1e-5);
    EXPECT_EQ(out.GetActualScale(), c.actual);
    EXPECT_EQ(out.GetActualScaleX(), c.actualX);
    EXPECT_EQ(out.GetActualScaleY(), c.actualY);
    generator.UseLayout = false;
  }
}

TEST_F(ComposerDrawingTest, PaperPageFitsTheDrawingBelowTheHeaderAndKeepsItsWindow) {
  composer.SetSource(7);
  composer.FOutputMode = 0;
  composer.FMargins = {200, 200, 200, 200};
  TMetafile* page = composer.RenderDrawingMetafile();
  ASSERT_NE(page, nullptr);
  // A4 at 300 dpi less no offsets.
  EXPECT_EQ(page->Width(), composer.PageMetafileWidth());
  EXPECT_EQ(page->Height(), composer.PageMetafileHeight());
  ASSERT_EQ(generator.windows.size(), 1u);
  // Fitted: the page width between the margins is the narrower side, 170 mm
  // for 600 pixels; the window keeps the drawing's proportions.
  const std::array<double, 4> w = generator.windows[0];
  EXPECT_NEAR(w[2] - w[0], 60, 1e-4);
  EXPECT_NEAR(w[3] - w[1], 40, 0.2);
  EXPECT_EQ(composer.FViewWindow[0], w[0]);
  EXPECT_EQ(composer.FViewWindow[2], w[2]);
  // 170 mm for 60 units: 1:2833.
  EXPECT_NEAR(composer.GetActualScale(), 60.0 * 1000 / 170, 3);
  EXPECT_FALSE(page->Empty());

  // Offsets move the drawing right and down on the paper: the window moves
  // the other way by as many world units as the millimetres stand for.
  generator.windows.clear();
  composer.ClearViewWindow();
  composer.SetOffsetX(10);
  composer.SetOffsetY(5);
  ASSERT_NE(composer.RenderDrawingMetafile(), nullptr);
  ASSERT_EQ(generator.windows.size(), 1u);
  // The shift goes in whole steps of the pen multiplier (300 dpi / 120 = 2
  // pixels): 10 mm are 2 x 59 pixels, 5 mm 2 x 30 pixels.
  const double unitsPerPixel = 60.0 / 2008;
  EXPECT_NEAR(generator.windows[0][0], -118 * unitsPerPixel, 0.005);
  EXPECT_NEAR(generator.windows[0][2], 60 - 118 * unitsPerPixel, 0.005);
  EXPECT_NEAR(generator.windows[0][1], w[1] + 60 * unitsPerPixel, 0.005);
}

TEST_F(ComposerDrawingTest, DxfPagesAreReadByAnOutsideReader) {
  ScratchFolder folder;
  for (int32_t version : {0, 1}) {
    SCOPED_TRACE(version);
    const std::string file = folder.File(version == 0 ? "r12.dxf" : "r2000.dxf");
    composer.SetSource(7);
    composer.FOutputWidth = 2970;
    composer.FOutputHeight = 2100;
    composer.FMargins = {100, 100, 100, 100};
    ASSERT_TRUE(composer.ExportDXFPage(file, version));
    const std::string cmd =
        "/usr/bin/python3 -c \"import ezdxf,sys\n"
        "d=ezdxf.readfile(sys.argv[1])\n"
        "print(d.dxfversion, len(d.audit().errors))\n"
        "for e in d.modelspace().query('LINE'):\n"
        " print(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\" " +
        file + " 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ASSERT_EQ(::pclose(p), 0) << out;
    std::istringstream in(out);
    std::string dxfVersion;
    int errors = -1;
    in >> dxfVersion >> errors;
    EXPECT_EQ(dxfVersion, version == 0 ? "AC1009" : "AC1015");
    EXPECT_EQ(errors, 0) << out;
    // The diagonal and the frame lies within the page; the diagonal rises
    // to the right, as the world's y axis does.
    double x1, y1, x2, y2;
    bool diagonal = false;
    while (in >> x1 >> y1 >> x2 >> y2) {
      for (double x : {x1, x2}) EXPECT_TRUE(x >= 10 - 1e-6 && x <= 287 + 1e-6) << x;
      for (double y : {y1, y2}) EXPECT_TRUE(y >= 10 - 1e-6 && y <= 200 + 1e-6) << y;
      if (x1 != x2 && y1 != y2) {
        diagonal = true;
        // 600 x 400 fitted into 277 x 190 mm: 277 mm wide, 184.7 mm high, centred.
        EXPECT_NEAR(std::abs(x2 - x1), 277, 0.1);
        EXPECT_NEAR(std::abs(y2 - y1), 277.0 * 40 / 60, 0.1);
        EXPECT_GT((y2 - y1) * (x2 - x1), 0);
      }
    }
    EXPECT_TRUE(diagonal) << out;
  }
  // A file that cannot be made: the box, and False.
  composer.SetSource(7);
  EXPECT_FALSE(composer.ExportDXFPage(folder.File("missing/folder/x.dxf"), 0));
  ASSERT_EQ(ComposerDrawingTestBoxes().size(), 1u);
  EXPECT_EQ(ComposerDrawingTestBoxes()[0], "DXF export|The DXF file could not be written.");
}

TEST_F(ComposerDrawingTest, BitmapOfTheDrawingOrTheBoxWithItsSize) {
  composer.SetSource(7);
  composer.FOutputMode = 1;
  std::unique_ptr<TBitmap> bitmap = composer.RenderBitmap(300, 200);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 300);
  EXPECT_EQ(bitmap->Height(), 200);
  // The diagonal runs through the middle; the frame along the edge.
  EXPECT_NE(bitmap->Canvas().Pixel(150, 100) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(bitmap->Canvas().Pixel(0, 100) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(bitmap->Canvas().Pixel(150, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(ComposerDrawingTestBoxes().empty());

  composer.SetSource(11);
  EXPECT_EQ(composer.RenderBitmap(300, 200), nullptr);
  ASSERT_EQ(ComposerDrawingTestBoxes().size(), 1u);
  EXPECT_EQ(ComposerDrawingTestBoxes()[0], "Picture|A picture of 300 x 200 pixels could not be made.");
}
