// Protects the work-plane grid (dense directions, lines and points, axis colours, steps that give no grid), the background layers and the guide lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/geometry/AzonPoliList.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Figures of the log by kind and pen colour.
int Count(const TRecordingDevice& dev, const std::string& kind, int32_t colour) {
  // The leading space and the closing slash delimit the number, so colour 12 does not match pen
  // 123.
  const std::string c = " pen" + std::to_string(DrawColor(colour)) + "/";
  int n = 0;
  // Each match adds 1, since a bool converts to int. The space after the kind keeps Line from also
  // counting Line3D.
  for (const auto& e : dev.log) n += e.starts_with(kind + " ") && e.find(c) != std::string::npos;
  return n;
}

int Dots(const TRecordingDevice& dev, int32_t colour) {
  // Dots carry their colour at the end of the entry and have no pen part, so they need this
  // separate match.
  const std::string c = " c" + std::to_string(DrawColor(colour));
  int n = 0;
  for (const auto& e : dev.log) n += e.starts_with("Dot ") && e.ends_with(c);
  return n;
}

// The screen's colours, in which the grid's kinds differ (the table is the program's own and
// blank until a scheme is applied); put back afterwards.
class GridDrawing : public ::testing::Test {
 protected:
  void SetUp() override { DrawColors = SchemeTable(1, 1).drawColors; }
  void TearDown() override { DrawColors = savedColours_; }

 private:
  // Copied while the fixture is being constructed, before SetUp replaces the global table, so it
  // holds the colours to return to.
  TDrawColorTable savedColours_ = DrawColors;
};

}  // namespace

TEST_F(GridDrawing, GridByItsStepsOverTheWindow) {
  // About three pixels to the world unit over x -10..56, y -10..23: x positions every 5 are
  // -10..55 (14), y positions -10..20 (7).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    bool lines;
    double xs, ys;
    int plain, axis, crosses, dots;  // lines in colours 62 and 64, cross strokes in 63, dots in 61
  };
  // A step of 0.5 is about 1.5 pixels and too dense, while 5 is about 15. With both steps 5 there
  // are 7 horizontal and 14 vertical lines, one of each being an axis, hence 6 + 13 plain and 2
  // axis lines. In points mode 14 * 7 = 98 positions include 7 + 14 - 1 = 20 on the axes. Those
  // get crosses of two strokes, and the other 78 get dots.
  const std::vector<Case> cases = {
      {"x too dense: horizontal lines only, crosses on the y axis", true, 0.5, 5, 6, 1 + 14, 0, 0},
      {"x too dense, points mode alike", false, 0.5, 5, 6, 1 + 14, 0, 0},
      {"both too dense: nothing", true, 0.5, 0.5, 0, 0, 0, 0},
      {"lines: horizontal then vertical, the axes in their colour", true, 5, 5, 6 + 13, 2, 0, 0},
      {"points: crosses on the axes, single pixels elsewhere", false, 5, 5, 0, 0, 2 * 20, 98 - 20},
      {"step 0: nothing", true, 0, 5, 0, 0, 0, 0},
      {"step below 0: nothing", false, 5, -5, 0, 0, 0, 0},
      {"step not a number: nothing", true, nan, 5, 0, 0, 0, 0},
      {"infinite step: nothing", false, 5, std::numeric_limits<double>::infinity(), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TRecordingDevice dev(200, 100);
    dev.penInLog = true;
    // The window of 66 by 33 units on 200 by 100 pixels has the same scale in both directions, so
    // equal steps are equally dense.
    dev.SetWindowEx(1, -10, -10, 56, 23);
    TStdDrawing d(&dev, nullptr, 0);
    d.DrawGrid(44, c.lines, c.xs, c.ys);
    EXPECT_EQ(Count(dev, "Line", 62), c.plain) << c.name;
    EXPECT_EQ(Count(dev, "Line", 64), c.axis) << c.name;
    EXPECT_EQ(Count(dev, "Line", 63), c.crosses) << c.name;
    EXPECT_EQ(Dots(dev, 61), c.dots) << c.name;
    // The total must match the four counts, so a figure of another kind or colour fails the case.
    EXPECT_EQ(int(dev.log.size()), c.plain + c.axis + c.crosses + c.dots) << c.name;
  }
  // The first lines of the dense case: the line along the window, then its cross on the y axis.
  TRecordingDevice dev(200, 100);
  dev.SetWindowEx(1, -10, -10, 56, 23);
  TStdDrawing d(&dev, nullptr, 0);
  d.DrawGrid(44, true, 0.5, 5);
  // Stops the test here if the log is too short, since the next lines read its first three
  // entries.
  ASSERT_GE(dev.log.size(), 3u);
  EXPECT_EQ(dev.log[0], "Line -10,-10 56,-10");
  // The cross at 0,-10 has two strokes, each reaching one unit to either side of its centre.
  EXPECT_EQ(dev.log[1], "Line -1,-10 1,-10");
  EXPECT_EQ(dev.log[2], "Line 0,-11 0,-9");
}

TEST_F(GridDrawing, WorkPlaneGridOnlyInAxisViewsOnPlaneDevicesWithItsSwitch) {
  struct Case {
    const char* name;
    bool gridSwitch;
    uint8_t dimension;
    bool drawn;
  };
  for (const Case& c : std::vector<Case>{{"shown", true, 0, true},
                                         {"switch 4 off", false, 0, false},
                                         {"an OpenGL device", true, 3, false}}) {
    TKorvDataBase db;
    db.Create();
    // Equal spacings of 5 over the same window as above should give the same grid as the direct
    // call.
    db.ModelSettings.GridSpacing[0] = db.ModelSettings.GridSpacing[1] = 5;
    db.ModelSettings.GridType = 1;
    TFakeView view(&db);
    view.switches[4] = c.gridSwitch;
    TRecordingDevice dev(200, 100);
    dev.Dimension = c.dimension;
    dev.SetWindowEx(1, -10, -10, 56, 23);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawWorkPlaneGrid();
    // The 21 lines are the 19 plain and 2 axis lines of lines mode. Points mode would give 40
    // cross strokes, so the count also shows that GridType 1 was read as lines.
    EXPECT_EQ(dev.Count("Line "), c.drawn ? 21 : 0) << c.name;
  }
}

TEST_F(GridDrawing, GuideLinesRunThroughTheirPointsAndAreClippedByTheView) {
  TKorvDataBase db;
  db.Create();
  db.Rulers().AddRuler({{0, 0, 0}, {10, 10, 0}});
  db.Rulers().AddRuler({{3, 3, 3}, {3, 3, 3}});  // no direction
  TFakeView view(&db);
  view.switches[39] = true;
  TRecordingDevice dev;
  dev.penInLog = dev.styleInLog = true;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.DrawRulers();
  // Two guide lines exist but the view is asked about one: the ruler whose points coincide is
  // dropped before clipping. The assertion also protects the read of entry 0 below.
  ASSERT_EQ(view.guideAsked.size(), 1u);
  const auto& [a, b] = view.guideAsked[0];
  // The line is extended to about 5e10 on both sides of its points. Tolerances are scaled to that
  // size, and y must equal x because the ruler runs along the diagonal.
  EXPECT_NEAR(a.x, 5 - 5e10, 1e-3 * 5e10);
  EXPECT_NEAR(a.y, a.x, 1e-6 * 5e10);
  EXPECT_NEAR(b.x, 5 + 5e10, 1e-3 * 5e10);
  EXPECT_EQ(dev.log, (std::vector<std::string>{"Line 1,2 3,4 pen" + std::to_string(DrawColor(110)) + "/1 style" +
                                               std::to_string(int(TPenStyle::psDot))}));
  EXPECT_EQ(dev.Pen.Style, TPenStyle::psSolid);
  // The highlight pen; never on the OpenGL device; nothing with the switch off.
  dev.log.clear();
  // Drawn singly with false, the ruler takes colour 1 where the ordinary drawing used 110.
  d.DrawRuler(1, false);
  ASSERT_EQ(dev.log.size(), 1u);
  EXPECT_NE(dev.log[0].find(" pen" + std::to_string(DrawColor(1)) + "/"), std::string::npos);
  dev.log.clear();
  dev.Dimension = 3;
  d.DrawRulers();
  EXPECT_TRUE(dev.log.empty());
  // Returns to a plane device first, so that the switch alone explains the empty log that follows.
  dev.Dimension = 0;
  view.switches[39] = false;
  d.DrawRulers();
  EXPECT_TRUE(dev.log.empty());
}

TEST_F(GridDrawing, BackgroundLayersInTheirItemsStylesAndLayers) {
  TKorvDataBase db;
  db.Create();
  TGeomList& bg = db.Background();
  const int32_t walls = bg.AddLayer(7, "WALLS", 0x00FF00, 0, 0.5f, 1);
  // The item is red, because TColor keeps red in the low byte, while its layer is green. The
  // expected red pen therefore shows that the item's own colour is used.
  const TGeomLineRec line{{walls, 0x0000FF, int32_t(TPenStyle::psDash), 0.35f}, {10, 20, 0}, {30, 20, 0}};
  bg.Lines().AppendRecord(&line);
  const TGeomPointRec point{{walls, 0x0000FF, 0, 0.25f}, {50, 40, 0}};
  bg.Points().AppendRecord(&point);
  // The test owns this list and the view gets only a pointer, so it must stay alive until the last
  // drawing below.
  std::unique_ptr<TAzonPoliListObj> polys = bg.BuildPolylineList(0, 2, 0);
  ASSERT_EQ(polys->Count(), 2);
  TFakeView view(&db);
  view.layerPolys = polys.get();
  view.switches[38] = true;
  const std::string red = " pen" + std::to_string(TColor(0x0000FF)) + "/1";
  // Runs the same items on a plane device and on an OpenGL one, which draw them with different
  // figures.
  for (uint8_t dimension : {0, 3}) {
    TRecordingDevice dev;
    dev.Dimension = dimension;
    dev.penInLog = dev.styleInLog = true;
    // Styles are registered up to 90 + walls, so that the one belonging to this layer exists when
    // an item selects it.
    for (int k = 1; k <= 90 + walls; ++k) dev.AddStyle("L" + std::to_string(k), 0, 0);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawBackgroundLayers(45);
    std::vector<std::string> want;  // the list holds the points first
    if (dimension == 0)
      want = {"Rect 49,39 51,41" + red, "Dot 50,40 c" + std::to_string(TColor(0x0000FF)),
              "Line 10,20 30,20" + red + " style" + std::to_string(int(TPenStyle::psDash))};
    else
      want = {"Point3D 50,40,0 s3 c" + std::to_string(TColor(0x0000FF)),
              "Polyline3D 10,20,0 30,20,0" + red + " style" + std::to_string(int(TPenStyle::psDash))};
    // The cast makes the message print a number, as a uint8_t would be written as a character.
    EXPECT_EQ(dev.log, want) << int(dimension);
    EXPECT_EQ(dev.CurrentStyle, 90 + walls) << "each item selects the style of its layer";
    EXPECT_EQ(dev.Pen.Style, TPenStyle::psSolid);
    // Switch 38 off: nothing.
    view.switches[38] = false;
    dev.log.clear();
    d.DrawBackgroundLayers(45);
    EXPECT_TRUE(dev.log.empty());
    // The view is shared by both passes and by the single-colour device afterwards, so the switch
    // must be on again.
    view.switches[38] = true;
  }
  // A device drawing in one colour draws the layers in that colour.
  TRecordingDevice mono;
  mono.penInLog = true;
  // Draw mode 2 is the single-colour mode: the red of the items must give way to the device's own
  // colour, for both the pen and the dot.
  mono.SetDrawMode(2);
  mono.Color = clFuchsia;
  TStdDrawing d(&mono, nullptr, 0);
  d.View = &view;
  d.DrawBackgroundLayers(45);
  const std::string one = std::to_string(clFuchsia);
  EXPECT_EQ(mono.log, (std::vector<std::string>{"Rect 49,39 51,41 pen" + one + "/1", "Dot 50,40 c" + one,
                                                "Line 10,20 30,20 pen" + one + "/1"}));
}
