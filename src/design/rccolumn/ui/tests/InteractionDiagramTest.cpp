// Protects the interaction diagrams of the column check: the tick step, the
// plane coordinates of each display mode, the curves, the level contour and
// the eccentricity curves drawn from a small surface, the design-force rows
// as circles (variant holds) or crosses (variant fails) in their colours, the
// rows kept out of a level's band, the axes, ticks and dotted grid, and a
// picture of an N-My diagram with rows in both colours on a real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/ui/InteractionDiagram.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/ui/tests/ColumnEndsCode.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "loads/data/DBSzabvanyObj.h"
#include "platform/gdi/Bitmap.h"

namespace {

// One level of the calculator's output: N in kN, the four directions' (My,
// Mz) in kNm, written in the file's N and N·mm (Sx is -Mz).
TColumnLevel Level(double N, std::initializer_list<std::pair<double, double>> moments) {
  TColumnLevel l;
  l.N = N * 1e3;
  int32_t j = 0;
  const int32_t d = int32_t(moments.size());
  for (const auto& [My, Mz] : moments) l.Points.push_back({double(j++) * 360.0 / d, My * 1e6, -Mz * 1e6});
  return l;
}

TColumnForceRow Row(int32_t element, float N, float Mya, float Mza, float Myf, float Mzf, bool r1, bool r2, bool r3) {
  TColumnForceRow r;
  std::memset(&r, 0, sizeof r);
  r.Element = element;
  r.Check.N = N;
  r.Check.Mya = Mya;
  r.Check.Mza = Mza;
  r.Check.Myf = Myf;
  r.Check.Mzf = Mzf;
  r.Check.Result1 = r1;
  r.Check.Result2 = r2;
  r.Check.Result3 = r3;
  return r;
}

class InteractionDiagram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }
  void SetUp() override {
    ownUnits = !GetQuantityObject(30);
    if (ownUnits) {
      CreateQuantityObjects();
      // The units the program shows after start-up.
      savedUnits = CurrentUnits;
      LoadDefaultUnits(CurrentUnits);
      ApplyUnitSystem();
    }
    // Four levels of four directions (0°, 90°, 180°, 270°): pure compression,
    // a diamond at -10 kN, a smaller one at exactly 0 (the panels' current
    // level) and pure tension.
    TColumnCalcOutput out;
    out.Levels = {Level(-20, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}),
                  Level(-10, {{20, 0}, {0, 10}, {-20, 0}, {0, -10}}),
                  Level(0, {{15, 0}, {0, 8}, {-15, 0}, {0, -8}}),
                  Level(5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}})};
    panel = drv.AddPanel();
    ASSERT_TRUE(drv.ReadOutputText(ColumnOutputText(out))) << drv.Error();
    rows.Add(Row(-1, -10, 0, 0, 0, 0, true, true, true), " ");   // separator: never drawn
    rows.Add(Row(5, -10, 10, 2, -5, 1, true, true, true), "LC1");  // every variant holds
    rows.Add(Row(0, -5, 4, 1, 2, 1, true, false, true), " ");     // variant 2 fails
    rows.Add(Row(7, -15, 1, 0, 1, 0, true, true, true), "LC2");   // outside the band of the 0 kN level
  }
  void TearDown() override {
    if (!ownUnits) return;
    FreeQuantityObjects();
    CurrentUnits = savedUnits;
  }
  // The device shows this world window; its log names the pen of each figure.
  static void Window(TRecordingDevice& dev, double x1, double y1, double x2, double y2) {
    dev.SetWindowEx(1, x1, y1, x2, y2);
    dev.penInLog = true;
  }

  bool ownUnits = false;
  TUnitSystem savedUnits{};
  TEUCinoutdrw drv;
  int32_t panel = 0;
  TSwapVRIge rows;
  TVboEndsCode code;
  TColumnDiagramColors colours;
};

TEST(InteractionDiagramStep, NiceStepTable) {
  // b = trunc(range / n); the first of 1000, 100, 10, 5, 1 that b reaches
  // gives trunc(b / v) * v, else 1.
  const struct {
    int32_t n;
    double range, step;
  } cases[] = {
      {10, 3500, 300},     // b 350: 3 hundreds
      {10, 45, 4},         // b 4: 4 ones
      {10, 5, 1},          // b 0: 1
      {10, 12000, 1000},   // b 1200: 1 thousand
      {10, 750, 70},       // b 75: 7 tens
      {10, 99, 5},         // b 9: 1 five
      {10, 55, 5},         // b 5
      {4, 100, 20},        // b 25: 2 tens
      {10, 0, 1},          // an empty range
      {10, -300, 1},       // a reversed range
      {10, NAN, 1},        // no surface: still a step that ends a loop
      {0, 100, 1},         // no parts
      {10, 1e300, 1e299},  // far beyond any whole number type
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TInteractionDiagram::NiceStep(c.n, c.range), c.step) << c.n << " " << c.range;
}

TEST(InteractionDiagramStep, PlanePointsOfEveryMode) {
  const TDiagramScales s{0.2, 0.3, 0.5, 2};
  const double s15 = std::sin(M_PI / 12), c15 = std::cos(M_PI / 12), s45 = std::sqrt(0.5);
  const struct {
    int32_t mode;
    double N, My, Mz, x, y;
  } cases[] = {
      // Mode 1: x = 10 sv (sin15 My - sin45 Mz) - sh N, y = 10 sv (cos15 My + cos45 Mz).
      {1, -100, 3, 1, 20 * (s15 * 3 - s45) + 50, 20 * (c15 * 3 + s45)},
      {2, -100, 3, 1, 50, 60},      // (-sh N, 10 sv My)
      {3, -100, 3, 1, 50, 20},      // (-sh N, 10 sv Mz)
      {4, -100, 3, 1, 0.5, 6},      // (sh Mz, sv My)
      {5, -100, 3, 1, 0.21, 0.27},  // (oh - Mz / N, ov + My / N) = (0.2 + 0.01, 0.3 - 0.03)
      {0, -100, 3, 1, 0, 0},        // the section has no diagram point
  };
  for (const auto& c : cases) {
    const TPoint2D p = TInteractionDiagram::PlanePoint(c.mode, c.N, c.My, c.Mz, s);
    EXPECT_NEAR(p.x, c.x, 1e-12) << "mode " << c.mode;
    EXPECT_NEAR(p.y, c.y, 1e-12) << "mode " << c.mode;
  }
}

TEST_F(InteractionDiagram, NMCurvesAreClosedOutlinesOfTheLevels) {
  // x = -N, y = 10 M: up the levels on one side, down on the other, back to
  // the first entry. N-My takes the directions 0° and 180° (My 0, 20, 15, 0
  // and 0, -20, -15, 0), N-Mz the directions 90° and 270° (Mz 0, 10, 8, 0
  // and 0, -10, -8, 0).
  const struct {
    int32_t mode;
    const char* outline;
  } cases[] = {
      {kColumnModeNMy, "Polyline 20,0 10,200 0,150 -5,0 -5,0 0,-150 10,-200 20,0 20,0"},
      {kColumnModeNMz, "Polyline 20,0 10,100 0,80 -5,0 -5,0 0,-80 10,-100 20,0 20,0"},
  };
  drv.SetShowForceSymbols(panel, false);
  TInteractionDiagram d(drv, colours, &rows, &code);
  for (const auto& c : cases) {
    TRecordingDevice dev(400, 500);
    Window(dev, -100, -250, 300, 250);
    d.DrawDiagram(panel, dev, {0, 0, 1, 1}, c.mode);
    ASSERT_EQ(dev.log.size(), 1u) << c.mode;
    EXPECT_EQ(dev.log[0], std::string(c.outline) + " pen" + std::to_string(colours.Curve) + "/" +
                              std::to_string(dev.Pen.Width));
  }
}

TEST_F(InteractionDiagram, RowsAreCirclesWhereTheirVariantHoldsAndCrossesWhereItFails) {
  TRecordingDevice dev(400, 500);
  Window(dev, -100, -250, 300, 250);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawDiagram(panel, dev, {0, 0, 1, 1}, kColumnModeNMy);
  const std::string in = " pen" + std::to_string(colours.Inside), out = " pen" + std::to_string(colours.Outside);
  int circlesIn = 0, circlesOut = 0, linesIn = 0, linesOut = 0;
  for (const auto& e : dev.log) {
    circlesIn += e.rfind("Circle", 0) == 0 && e.find(in) != std::string::npos;
    circlesOut += e.rfind("Circle", 0) == 0 && e.find(out) != std::string::npos;
    linesIn += e.rfind("Line", 0) == 0 && e.find(in) != std::string::npos;
    linesOut += e.rfind("Line", 0) == 0 && e.find(out) != std::string::npos;
  }
  // Rows of elements 5, 0 and 7 (the separator is left out), two points and
  // a line to point 0 per variant. Inside: three variants of rows 5 and 7,
  // two of row 0: 8 variants x 2 circles, 8 lines. Outside: row 0's variant
  // 2, two crosses of two lines and its line to point 0.
  EXPECT_EQ(circlesIn, 16);
  EXPECT_EQ(linesIn, 8);
  EXPECT_EQ(circlesOut, 0);
  EXPECT_EQ(linesOut, 5);
  // Row 5's end a at (-N, 10 My) = (10, 100), the marker 6 pixels wide.
  EXPECT_TRUE(dev.Has("Circle 10,100 r6" + in + "/" + std::to_string(dev.Pen.Width)));
  // Row 0's failing variant: a cross over its end a (5, 40).
  EXPECT_TRUE(dev.Has("Line -1,34 11,46" + out + "/" + std::to_string(dev.Pen.Width)));
  // The device's colours are given back.
  EXPECT_EQ(dev.Pen.Color, TPen().Color);
}

TEST_F(InteractionDiagram, RowLabelsFollowTheNSwitch) {
  TRecordingDevice dev(400, 500);
  Window(dev, -100, -250, 300, 250);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawDiagram(panel, dev, {0, 0, 1, 1}, kColumnModeNMy);
  EXPECT_EQ(dev.Count("Text"), 0);  // the N labels are off in a new panel
  dev.log.clear();
  drv.SetShowForceNLabels(panel, true);
  d.DrawDiagram(panel, dev, {0, 0, 1, 1}, kColumnModeNMy);
  // Three rows, one label beside point 0 of each variant.
  EXPECT_EQ(dev.Count("Text"), 9);
  dev.log.clear();
  drv.SetShowForceSymbols(panel, false);
  d.DrawDiagram(panel, dev, {0, 0, 1, 1}, kColumnModeNMy);
  EXPECT_EQ(dev.log.size(), 1u);  // the curve alone
}

TEST_F(InteractionDiagram, LevelContourShowsOnlyTheRowsOfItsBand) {
  ASSERT_EQ(drv.GetCurrentLevel(panel), 3);  // the level of N = 0
  TRecordingDevice dev(400, 400);
  Window(dev, -200, -200, 200, 200);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawDiagram(panel, dev, {0, 0, 10, 10}, kColumnModeMyMz);
  // (sh Mz, sv My) of the 0 kN level, closed.
  EXPECT_EQ(dev.log.at(0).substr(0, dev.log[0].find(" pen")), "Polyline 0,150 80,0 0,-150 -80,0 0,150");
  // The band of level 3 runs from -10 to 5 kN: rows 5 (-10) and 0 (-5)
  // are drawn, row 7 (-15) is not. Row 5's end a: (10 Mz, 10 My) = (20, 100);
  // row 7's would be at (0, 10).
  EXPECT_EQ(dev.Count("Circle 20,100 "), 3);
  EXPECT_EQ(dev.Count("Circle 0,10 "), 0);
  EXPECT_EQ(dev.Count("Circle"), 10);  // 3 x 2 of row 5, 2 x 2 of row 0
}

TEST_F(InteractionDiagram, EccentricityCurvesOfTheShownLevels) {
  // Shown by default: the levels below 0 kN (1 and 2 of the four).
  ASSERT_TRUE(drv.GetLevelShown(panel, 0));
  ASSERT_TRUE(drv.GetLevelShown(panel, 1));
  ASSERT_FALSE(drv.GetLevelShown(panel, 2));
  drv.SetLevelShown(panel, 0, false);
  TRecordingDevice dev(400, 400);
  Window(dev, 0, 0, 200, 100);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawDiagram(panel, dev, {100, 50, 1, 1}, kColumnModeEccentricity);
  // Level 2 (-10 kN): ey = -Mz / N, ez = My / N about the offsets (100, 50).
  EXPECT_EQ(dev.log.at(0), "Polyline 100,48 101,50 100,52 99,50 100,48 pen" + std::to_string(colours.Eccentricity) +
                               "/" + std::to_string(dev.Pen.Width));
  // Rows draw lines from point 1 to point 0, no markers; every row with an
  // element, whatever its N.
  EXPECT_EQ(dev.Count("Circle"), 0);
  EXPECT_EQ(dev.Count("Line"), 9);
}

TEST_F(InteractionDiagram, ModesWithoutADiagram) {
  TRecordingDevice dev(200, 100);
  Window(dev, 0, 0, 200, 100);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawDiagram(panel, dev, {0, 0, 1, 1}, kColumnModeSurface);
  EXPECT_TRUE(dev.log.empty());  // the panel renders the surface itself
  for (int32_t mode : {int32_t(kColumnModeSection), 6}) {
    dev.log.clear();
    d.DrawDiagram(panel, dev, {0, 0, 1, 1}, mode);
    ASSERT_EQ(dev.log.size(), 3u) << mode;
    EXPECT_EQ(dev.Count("Line"), 2) << mode;  // both diagonals of the window
    EXPECT_EQ(dev.log[2].rfind("Text '" + ProgramText(4380) + "'", 0), 0u) << dev.log[2];
  }
}

TEST_F(InteractionDiagram, AxesTicksAndGridOfTheNMyDiagram) {
  TRecordingDevice dev(400, 500);
  Window(dev, -100, -250, 300, 250);
  TInteractionDiagram d(drv, colours, &rows, &code);
  d.DrawAxes(panel, dev, {0, 0, 1, 1}, kColumnModeNMy);
  // N from -5 to 20 (x = -N), the axis 10 pixels beyond; arrow at its right end.
  EXPECT_TRUE(dev.Has("Line -15,0 30,0" + std::string(" pen") + std::to_string(colours.Axes) + "/1"));
  EXPECT_TRUE(dev.Has("Line 30,0 23,-3 pen" + std::to_string(colours.Axes) + "/1"));
  // A 10-pixel tick at the N of each level: x = 20, 10, 0, -5.
  for (int x : {20, 10, 0, -5})
    EXPECT_TRUE(dev.Has("Line " + std::to_string(x) + ",-5 " + std::to_string(x) + ",5 pen" + std::to_string(colours.Axes) + "/1"))
        << x;
  // My from -20 to 20: NiceStep(10, 40) = 4; ticks at y = 10 x 4k for k =
  // ±1 .. ±5, none at the axis.
  for (int k = -5; k <= 5; ++k) {
    const std::string y = std::to_string(40 * k);
    EXPECT_EQ(dev.Has("Line -5," + y + " 5," + y + " pen" + std::to_string(colours.Axes) + "/1"), k != 0) << k;
  }
  // The titles name the display units.
  std::string level, third, h, v;
  d.GetDiagramTitles(panel, kColumnModeNMy, level, third, h, v);
  EXPECT_EQ(v, ProgramText(4381) + " [" + GetQuantityObject(31)->GetUnitName() + "]");
  EXPECT_EQ(h, ProgramText(4383) + " [" + GetQuantityObject(30)->GetUnitName() + "]");
  EXPECT_NE(dev.Count("Text '" + v + "'"), 0);

  dev.log.clear();
  dev.styleInLog = true;
  d.DrawGrid(panel, dev, kColumnModeNMy, {0, 0, 1, 1});
  // Dotted lines at the shown levels (-20 and -10 kN) across the moments,
  // and at the eleven multiples of 4 kNm across the N range.
  const std::string dotted = " pen" + std::to_string(colours.Grid) + "/1 style" + std::to_string(int(TPenStyle::psDot));
  EXPECT_TRUE(dev.Has("Line 20,-200 20,200" + dotted));
  EXPECT_TRUE(dev.Has("Line 10,-200 10,200" + dotted));
  EXPECT_FALSE(dev.Has("Line 0,-200 0,200" + dotted));
  int across = 0;
  for (const auto& e : dev.log) across += e.rfind("Line -5,", 0) == 0 && e.find(dotted) != std::string::npos;
  EXPECT_EQ(across, 11);
  EXPECT_EQ(dev.Count("Text"), 2 + 11);
  EXPECT_EQ(dev.Pen.Style, TPenStyle::psSolid);
}

TEST_F(InteractionDiagram, LevelTitleOfTheContourNamesItsN) {
  TInteractionDiagram d(drv, colours, &rows, &code);
  drv.SetCurrentLevel(panel, 2);
  std::string level, third, h, v;
  d.GetDiagramTitles(panel, kColumnModeMyMz, level, third, h, v);
  EXPECT_EQ(level, DocumentText(38) + " = " + GetQuantityObject(30)->FormatValue(-10, true));
  EXPECT_EQ(v, ProgramText(4381) + " [" + GetQuantityObject(31)->GetUnitName() + "]");
  EXPECT_EQ(h, ProgramText(4382) + " [" + GetQuantityObject(31)->GetUnitName() + "]");
  drv.SetCurrentLevel(panel, 9);  // no such level: no title
  d.GetDiagramTitles(panel, kColumnModeMyMz, level, third, h, v);
  EXPECT_TRUE(level.empty());
  d.GetDiagramTitles(panel, kColumnModeSurface, level, third, h, v);
  EXPECT_EQ(third, ProgramText(4383) + " [" + GetQuantityObject(30)->GetUnitName() + "]");
}

TEST_F(InteractionDiagram, NoSurfaceDrawsNoAxes) {
  TEUCinoutdrw empty;
  const int32_t p = empty.AddPanel();
  TRecordingDevice dev(200, 100);
  Window(dev, 0, 0, 200, 100);
  TInteractionDiagram d(empty, colours, &rows, &code);
  for (int32_t mode : {kColumnModeNMy, kColumnModeNMz, kColumnModeMyMz, kColumnModeEccentricity}) {
    d.DrawAxes(p, dev, {0, 0, 1, 1}, mode);
    d.DrawGrid(p, dev, mode, {0, 0, 1, 1});
  }
  EXPECT_TRUE(dev.log.empty());
}

// The picture: an N-My diagram of a rounded surface of 21 levels and 72
// directions, its grid and axes, and rows in both colours.
TEST_F(InteractionDiagram, PictureOfAnNMyDiagramWithRows) {
  TColumnCalcOutput out;
  for (int32_t i = 0; i <= 20; ++i) {
    const double N = -3000 + i * 3800.0 / 20;  // kN
    const double t = (N + 1100) / 1900;        // -1 .. 1 around the balanced point
    const double M = (i == 0 || i == 20) ? 0 : 250 * (1 - t * t);
    TColumnLevel l;
    l.N = N * 1e3;
    for (int32_t j = 0; j < 72; ++j) {
      const double a = j * 5 * M_PI / 180;
      l.Points.push_back({j * 5.0, M * std::cos(a) * 1e6, -0.8 * M * std::sin(a) * 1e6});
    }
    out.Levels.push_back(l);
  }
  TEUCinoutdrw big;
  const int32_t p = big.AddPanel();
  ASSERT_TRUE(big.ReadOutputText(ColumnOutputText(out))) << big.Error();
  big.SetShowForceNLabels(p, true);
  TSwapVRIge many;
  many.Add(Row(1, -1500, 120, 0, 80, 0, true, true, true), "LC1");
  many.Add(Row(2, -800, 150, 0, -60, 0, true, true, true), "LC2");
  many.Add(Row(3, -2200, 260, 0, 140, 0, false, true, false), "LC3");
  many.Add(Row(4, 200, -180, 0, -20, 0, true, false, true), "LC4");

  TBitmap b;
  b.SetSize(640, 480);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), b.Width(), b.Height(), false);
  // x = -N (kN), y = 10 x 0.7 My (kNm): 10 world units a pixel both ways,
  // as a panel scales its diagram.
  dev.SetWindowEx(1, -1600, -2400, 4800, 2400);
  TInteractionDiagram d(big, colours, &many, &code);
  const TDiagramScales s{0, 0, 1, 0.7};
  d.DrawGrid(p, dev, kColumnModeNMy, s);
  d.DrawDiagram(p, dev, s, kColumnModeNMy);
  d.DrawAxes(p, dev, s, kColumnModeNMy);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../rccolumn-diagram-nmy.png");

  int curve = 0, inside = 0, outside = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.Pixel(x, y);
      curve += c == (colours.Curve & 0xFFFFFF);
      inside += c == (colours.Inside & 0xFFFFFF);
      outside += c == (colours.Outside & 0xFFFFFF);
    }
  EXPECT_GT(curve, 500);
  EXPECT_GT(inside, 50);
  EXPECT_GT(outside, 20);
}

}  // namespace
