// The printer dialog's page picture without a window: papers in whole mm
// with their unprintable edges, the paper scaled into the picture, margin
// lines placed from typed margins and dragged by their handles, and the
// bitmap sizes of the raster outputs. Expected values are worked by hand:
// the longer paper side is 220 pixels, so an A4 sheet (210 x 297 mm) has
// k = 220 / 297 pixels per mm and is 156 x 220 pixels; centred in a 240 x
// 240 picture it spans x 42..198 and y 10..230.
#include <gtest/gtest.h>

#include <cmath>

#include "reports/PrintPageLayout.h"

namespace {

constexpr double kPrintLayoutK = 220.0 / 297.0;

TPrintPagePicture PrintLayoutA4(bool device = false, TPrintSides unprintable = {0, 0, 0, 0}) {
  TPrintPaperGeometry g = FixedPaperGeometry(0, false);
  g.Device = device;
  g.Unprintable = unprintable;
  return LayoutPagePicture(g, 240, 240);
}

}  // namespace

TEST(PrintPageLayoutTest, FixedPapersScaleIntoThePicture) {
  struct {
    int32_t index;
    bool landscape;
    double w, h;
    TRect paper;
  } const cases[] = {
      {0, false, 210, 297, {42, 10, 198, 230}},
      // A3 across: 420 mm is 220 pixels, 297 mm round(155.57) = 156.
      {1, true, 420, 297, {10, 42, 230, 198}},
      {5, false, 216, 279, {35, 10, 205, 230}},     // 216 * 220 / 279 = 170.3
      {11, true, 267, 184, {10, 44, 230, 196}},     // 184 * 220 / 267 = 151.6
      {99, false, 184, 267, {44, 10, 196, 230}},    // beyond the table: its last entry
  };
  EXPECT_STREQ(PrintPaperTable()[1].Name, "ISO A3 297 x 420 mm");
  for (const auto& c : cases) {
    const TPrintPaperGeometry g = FixedPaperGeometry(c.index, c.landscape);
    EXPECT_DOUBLE_EQ(g.WidthMm, c.w) << c.index;
    EXPECT_DOUBLE_EQ(g.HeightMm, c.h) << c.index;
    const TPrintPagePicture pic = LayoutPagePicture(g, 240, 240);
    EXPECT_EQ(pic.PaperRect, c.paper) << c.index;
    // Without a printer the lines may go up to the paper's edges.
    EXPECT_EQ(pic.Printable, pic.PaperRect) << c.index;
  }
}

TEST(PrintPageLayoutTest, APrintersPaperIsInWholeMillimetresWithItsUnprintableEdges) {
  // At 254 dpi a pixel is 0.1 mm.
  struct {
    const char* what;
    int32_t physW, physH, offX, offY, horzMm, vertMm;
    double w, h;
    TPrintSides edges;
  } const cases[] = {
      {"plain", 2100, 2970, 50, 40, 195, 280, 210, 297, {5, 4, 10, 13}},
      {"a part of a millimetre counts whole", 2093, 2961, 50, 40, 195, 280, 210, 297, {5, 4, 10, 13}},
      {"right edge negative: the left one", 2100, 2970, 50, 40, 208, 280, 210, 297, {5, 4, 5, 13}},
      {"bottom edge half the paper: the top one", 2100, 2970, 50, 40, 195, 100, 210, 297, {5, 4, 10, 4}},
      {"right edge more than half: the left one", 2100, 2970, 50, 40, 50, 280, 210, 297, {5, 4, 5, 13}},
  };
  for (const auto& c : cases) {
    prn::TDeviceValues dv;
    dv.DpiX = dv.DpiY = 254;
    dv.PhysicalWidth = c.physW;
    dv.PhysicalHeight = c.physH;
    dv.OffsetX = c.offX;
    dv.OffsetY = c.offY;
    dv.HorzSizeMm = c.horzMm;
    dv.VertSizeMm = c.vertMm;
    const TPrintPaperGeometry g = PrinterPaperGeometry(dv);
    EXPECT_TRUE(g.Device) << c.what;
    EXPECT_DOUBLE_EQ(g.WidthMm, c.w) << c.what;
    EXPECT_DOUBLE_EQ(g.HeightMm, c.h) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.Unprintable[size_t(i)], c.edges[size_t(i)], 1e-9) << c.what << " " << i;
  }
}

TEST(PrintPageLayoutTest, APrintersPrintableLimitsLieInsideThePaper) {
  // round(k * 5 + 1) = round(4.70) = 5; round(k * 10 + 1) = round(8.41) = 8;
  // round(k * 0 + 1) = 1: a printer's limits are inside the edge even without a margin.
  const TPrintPagePicture pic = PrintLayoutA4(true, {5, 0, 10, 10});
  EXPECT_EQ(pic.Printable, (TRect{47, 11, 190, 222}));
}

TEST(PrintPageLayoutTest, TypedMarginsPlaceTheLinesWithinLimitsAndGap) {
  struct {
    const char* what;
    bool device;
    TPrintSides unprintable, typed;
    TPrintMarginLines lines;
    TPrintSides margins;
  } const cases[] = {
      // 20 mm: round(14.81) = 15; 10 mm: round(7.41) = 7.
      {"at their places", false, {0, 0, 0, 0}, {20, 10, 10, 10}, {57, 17, 191, 223}, {20, 10, 10, 10}},
      {"exactly the gap apart", false, {0, 0, 0, 0}, {100, 10, 100, 10}, {116, 17, 124, 223}, {100, 10, 100, 10}},
      // 105 mm: round(77.78) = 78 from each side: both at 120; the left line
      // gives way to 112, which is (112 - 42) / k = 94.5 mm.
      {"too close: the left line gives way", false, {0, 0, 0, 0}, {105, 10, 105, 10}, {112, 17, 120, 223},
       {94.5, 10, 105, 10}},
      // Right 207 mm puts its line at 198 - 153 = 45, three pixels from the
      // left edge: the left line cannot give way, the right one goes to 50,
      // which is 148 / k = 199.8 mm.
      {"at the edge: the right line gives way", false, {0, 0, 0, 0}, {0, 10, 207, 10}, {42, 17, 50, 223},
       {0, 10, 199.8, 10}},
      // A margin below the unprintable 5 mm is raised to it; its line
      // (42 + round(3.70) = 46) is still outside the printable limit 47, so
      // it goes there: 5 / k = 6.75, shown to a tenth. The right and bottom
      // lines (191 and 223) are moved in to the limits too: 8 / k = 10.8.
      {"below the printer's least", true, {5, 0, 10, 10}, {2, 10, 10, 10}, {47, 17, 190, 222}, {6.75, 10, 10.8, 10.8}},
  };
  for (const auto& c : cases) {
    const TPrintPagePicture pic = PrintLayoutA4(c.device, c.unprintable);
    const TPrintMarginState st = PlaceMarginLines(pic, c.typed);
    EXPECT_EQ(st.Lines.Left, c.lines.Left) << c.what;
    EXPECT_EQ(st.Lines.Top, c.lines.Top) << c.what;
    EXPECT_EQ(st.Lines.Right, c.lines.Right) << c.what;
    EXPECT_EQ(st.Lines.Bottom, c.lines.Bottom) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(st.Margins[size_t(i)], c.margins[size_t(i)], 0.0501) << c.what << " " << i;
  }
}

TEST(PrintPageLayoutTest, DraggedLinesGiveMarginsThatPlaceThemAgain) {
  const TPrintPagePicture pic = PrintLayoutA4(true, {5, 5, 5, 5});  // printable 47..193, 15..225
  const TPrintMarginLines start{57, 17, 191, 223};
  struct {
    const char* what;
    int32_t handle;
    TPoint to;
    TPrintMarginLines lines;
  } const cases[] = {
      {"top-left corner", 0, {70, 40}, {70, 40, 191, 223}},
      {"top edge", 1, {10, 30}, {57, 30, 191, 223}},
      {"top-right corner", 2, {150, 16}, {57, 16, 150, 223}},
      {"left edge", 3, {100, 0}, {100, 17, 191, 223}},
      {"right edge", 4, {170, 0}, {57, 17, 170, 223}},
      {"bottom-left corner", 5, {60, 200}, {60, 17, 191, 200}},
      {"bottom edge", 6, {0, 210}, {57, 17, 191, 210}},
      {"bottom-right corner", 7, {180, 190}, {57, 17, 180, 190}},
      {"left onto the right line: held 8 pixels off", 3, {189, 0}, {183, 17, 191, 223}},
      {"left past the right line: held 8 pixels off", 3, {230, 0}, {183, 17, 191, 223}},
      {"bottom above the top line: held 8 pixels off", 6, {0, 5}, {57, 17, 191, 25}},
      {"left out of the printable area", 3, {0, 0}, {47, 17, 191, 223}},
      {"bottom-right out of the printable area", 7, {239, 239}, {57, 17, 193, 225}},
  };
  for (const auto& c : cases) {
    const TPrintMarginState st = DragMarginLines(pic, start, c.handle, c.to);
    EXPECT_EQ(st.Lines.Left, c.lines.Left) << c.what;
    EXPECT_EQ(st.Lines.Top, c.lines.Top) << c.what;
    EXPECT_EQ(st.Lines.Right, c.lines.Right) << c.what;
    EXPECT_EQ(st.Lines.Bottom, c.lines.Bottom) << c.what;
    // The margins shown are the lines' distances in mm ...
    EXPECT_NEAR(st.Margins[psLeft], (c.lines.Left - 42) / kPrintLayoutK, 0.0501) << c.what;
    EXPECT_NEAR(st.Margins[psBottom], (230 - c.lines.Bottom) / kPrintLayoutK, 0.0501) << c.what;
    // ... and typed back they put the lines where they were dropped.
    const TPrintMarginState again = PlaceMarginLines(pic, st.Margins);
    EXPECT_EQ(again.Lines.Left, st.Lines.Left) << c.what;
    EXPECT_EQ(again.Lines.Top, st.Lines.Top) << c.what;
    EXPECT_EQ(again.Lines.Right, st.Lines.Right) << c.what;
    EXPECT_EQ(again.Lines.Bottom, st.Lines.Bottom) << c.what;
  }
}

TEST(PrintPageLayoutTest, AMarginsMaximumLeavesTheGapToTheOppositeLine) {
  const TPrintPagePicture pic = PrintLayoutA4();
  const TPrintSides max = MarginMaximums(pic, TPrintMarginLines{57, 17, 191, 223});
  EXPECT_NEAR(max[psLeft], (191 - 8 - 42) / kPrintLayoutK, 1e-9);
  EXPECT_NEAR(max[psTop], (223 - 8 - 10) / kPrintLayoutK, 1e-9);
  EXPECT_NEAR(max[psRight], (198 - 57 - 8) / kPrintLayoutK, 1e-9);
  EXPECT_NEAR(max[psBottom], (230 - 17 - 8) / kPrintLayoutK, 1e-9);
  EXPECT_EQ(MarginsInTenths({20, 10.04, 9.96, 0.25}), (std::array<int32_t, 4>{200, 100, 100, 3}));
}

TEST(PrintPageLayoutTest, HandlesSitOnTheMarginRectangle) {
  const std::array<TRect, 9> hot = MarginHotRects(TPrintMarginLines{50, 20, 150, 220});
  EXPECT_EQ(hot[0], (TRect{48, 18, 53, 23}));     // top-left, 5 x 5
  EXPECT_EQ(hot[4], (TRect{148, 118, 153, 123}));  // right edge's middle
  EXPECT_EQ(hot[7], (TRect{148, 218, 153, 223}));  // bottom-right
  EXPECT_EQ(hot[8], (TRect{75, 70, 125, 170}));    // half the rectangle round its centre
}

TEST(PrintPageLayoutTest, BitmapSizesInTheirUnits) {
  struct {
    double value;
    int32_t unit, dpi, pixels;
    double back;
  } const cases[] = {
      {640, pbuPixel, 96, 640, 640},
      {100, pbuMm, 96, 378, 100},     // 100 / 25.4 * 96 = 377.95
      {2.54, pbuCm, 100, 100, 2.54},
      {1.5, pbuInch, 300, 450, 1.5},
      {10, pbuMm, 1000, 394, 10},     // 393.7
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitmapUnitToPixels(c.value, c.unit, c.dpi), c.pixels) << c.value << " " << c.unit;
    EXPECT_NEAR(BitmapPixelsToUnit(c.pixels, c.unit, c.dpi), c.back, 1e-9) << c.value << " " << c.unit;
  }
  // An unknown unit leaves the size as it was.
  EXPECT_EQ(BitmapUnitToPixels(10, 7, 96), -1);
  EXPECT_EQ(BitmapFieldText(377.6, pbuMm), "378");
  EXPECT_EQ(BitmapFieldText(2.5, pbuCm), "2.500000");
  EXPECT_DOUBLE_EQ(BitmapHeightFromWidth(400, 4.0 / 3.0, pbuPixel), 300);
  EXPECT_DOUBLE_EQ(BitmapWidthFromHeight(3, 1.5, pbuInch), 4.5);
  EXPECT_DOUBLE_EQ(BitmapHeightFromWidth(101, 2, pbuMm), 51);  // 50.5 rounds up
}

TEST(PrintPageLayoutTest, FieldsResolutionAndPixelsStayWithinWhatABitmapCanHave) {
  EXPECT_EQ(ClampPrintDpi(5), 10);
  EXPECT_EQ(ClampPrintDpi(96), 96);
  EXPECT_EQ(ClampPrintDpi(5000), 1000);
  EXPECT_DOUBLE_EQ(ClampBitmapField(0), 1);
  EXPECT_DOUBLE_EQ(ClampBitmapField(6000), 5000);
  EXPECT_DOUBLE_EQ(ClampBitmapField(std::nan("")), 1);
  struct {
    TSize asked;
    bool shrinks;
  } const cases[] = {
      {{800, 600}, false},  {{0, -5}, false},        {{32767, 100}, false},
      {{100000, 100000}, true}, {{100000, 10}, true}, {{20000, 20000}, true},
  };
  for (const auto& c : cases) {
    TSize s = c.asked;
    EXPECT_EQ(ClampBitmapPixels(s), c.shrinks) << c.asked.cx << "x" << c.asked.cy;
    EXPECT_GE(s.cx, 1);
    EXPECT_GE(s.cy, 1);
    EXPECT_LE(s.cx, kPrintBitmapMaxSide);
    EXPECT_LE(s.cy, kPrintBitmapMaxSide);
    EXPECT_LE(int64_t(s.cx) * s.cy, kPrintBitmapMaxPixels);
    if (c.shrinks && c.asked.cy > 100) {  // the proportions are kept
      EXPECT_NEAR(double(s.cx) / s.cy, double(c.asked.cx) / c.asked.cy, 1e-3);
    }
    if (!c.shrinks && c.asked.cx > 0) {
      EXPECT_EQ(s, c.asked);
    }
  }
}
