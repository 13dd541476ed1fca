// Protects the paint device on canvases: the same figure on a window, an off-screen bitmap and a metafile, emulated wide lines, centred text, font and brush caches, and the page generator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/devices/DevWPnl.h"
#include "graphics/devices/devWMF.h"

namespace {

// All surfaces in the figure test share this size, so they can be compared pixel by pixel without
// scaling.
constexpr int kW = 160, kH = 120;

// One figure through the device operations, in world units of viewport 1.
void Figure(TPaintDevice& d) {
  // Fields are set first and announced once by Changed(), which lets the device take up the whole
  // pen together.
  d.Pen.Color = clBlack;
  d.Pen.Width = 1;
  d.Pen.Changed();
  d.Line(10, 10, 150, 20);
  // A dashed pen wider than one pixel takes the emulated path of parallel strokes, so the figure
  // covers that path on each surface too.
  d.Pen.Style = TPenStyle::psDash;
  d.Pen.Width = 3;
  d.Pen.Changed();
  d.Line(10, 100, 150, 90);
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Width = 1;
  d.Pen.Color = clBlue;
  d.Pen.Changed();
  d.Brush.Color = clYellow;
  d.Brush.Changed();
  TPoint2D tri[3] = {{20, 30}, {70, 35}, {40, 80}};
  d.Polygon(3, tri);
  d.Brush.Style = TBrushStyle::bsCross;
  d.Brush.Color = clRed;
  d.Brush.Changed();
  d.FillRect(80, 30, 120, 60);
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = clLime;
  d.Brush.Changed();
  d.Disk(16, 130, 70, 12, 0);
  d.Circle(16, 60, 60, 15, 0);
  d.Arc(100, 90, 0, 120, 10);
  d.Dot(clFuchsia, 5, 5);
  d.Font.SetHeight(-13);
  d.Font.Color = clNavy;
  d.TextOut("Nx", 90, 110, 0);
  d.MarkupTextOut("m^2", 20, 110);
}

// Both bitmaps are read at the coordinates of the first, so the second must be at least as large.
int Differences(const TBitmap& a, const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

// The right and bottom edges of r are excluded, so {0, 0, kW, kH} covers the whole bitmap.
int Count(const TBitmap& b, TColor c, TRect r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += b.Pixel(x, y) == c;
  return n;
}

TRect Inked(const TBitmap& b) {
  // The box starts inside out, so a blank bitmap leaves Right at -1, which other tests use as the
  // sign that nothing was drawn. Otherwise Right and Bottom end one past the last inked pixel, and
  // Width() is a pixel count.
  TRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x); r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1); r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

}  // namespace

TEST(GdiPaintDevice, OneFigureOnWindowBitmapAndMetafileAlike) {
  // A window's back buffer: the device draws on the canvas itself.
  TBitmap window(kW, kH);
  {
    TPnlPaintDevice d;
    d.Create(&window.Canvas(), kW, kH, false);
    // Create leaves another viewport selected, and the figure is laid out in the units of this
    // one.
    d.SelectViewport(1);
    d.BeginPaint();
    Figure(d);
    d.EndPaint();
  }
  // An off-screen bitmap of the device's own, shown on the panel at the end.
  TBitmap panel(kW, kH);
  TBitmap offscreen;
  {
    TPnlPaintDevice d;
    d.Create(&panel.Canvas(), kW, kH, true);
    d.SetOutputFlags(kOutputBitmap);
    d.SelectViewport(1);
    d.BeginPaint();
    Figure(d);
    d.EndPaint();  // presents the bitmap
    // The copy is taken while the device still exists, because the bitmap belongs to it and the
    // block ends here.
    offscreen.Assign(*d.Bitmap);
  }
  // A metafile, played back at its own size.
  TMetafile mf;
  // The size is set before the device is created on the metafile, and is the same as that of the
  // bitmaps, so playback below neither stretches nor shrinks anything.
  mf.SetWidth(kW);
  mf.SetHeight(kH);
  {
    TWMFPaintDevice d;
    d.Create(&mf, nullptr, "Korvan", "figure");
    // Pen width 3 selects entry 3 of the table; 3 * 25.4 / 96 is 0.79375 mm, which is 3 pixels
    // again at 96 per inch. Without this the dashed line would not match the bitmaps.
    d.SetLineWidthEntry(3, 3 * 25.4 / 96);  // pen widths are millimetres here: 3 pixels
    d.BeginPaint();
    Figure(d);
    d.EndPaint();
  }
  TBitmap played(kW, kH);
  played.Canvas().StretchDraw({0, 0, kW, kH}, mf);

  // Blank surfaces would also compare equal, so enough black ink is required first.
  EXPECT_GT(Count(window, clBlack, {0, 0, kW, kH}), 100);
  EXPECT_EQ(Differences(window, offscreen), 0);
  // The panel received nothing but the presented bitmap, so equality here checks EndPaint.
  EXPECT_EQ(Differences(offscreen, panel), 0);
  EXPECT_EQ(Differences(offscreen, played), 0);
}

TEST(GdiPaintDevice, WidePatternedLinesAreParallelStrokes) {
  TBitmap b(100, 40);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 100, 40, false);
  d.SetWindowEx(1, 0, 0, 99, 39);
  d.Pen.Style = TPenStyle::psDash;
  d.Pen.Width = 5;
  d.Pen.Changed();
  d.Line(0, 20, 99, 20);  // device row 19
  // Five one-pixel dashed rows, each with the same pattern.
  for (int y = 17; y <= 21; ++y) {
    // Column 5 lies in a dash and column 20 in a gap. If the strokes did not restart the pattern
    // together, some of the rows would differ.
    EXPECT_EQ(b.Pixel(5, y), clBlack) << y;
    EXPECT_EQ(b.Pixel(20, y), clWhite) << y;
  }
  // Width 5 around row 19 is rows 17 to 21, so the rows just outside must stay blank.
  EXPECT_EQ(b.Pixel(5, 16), clWhite);
  EXPECT_EQ(b.Pixel(5, 22), clWhite);
  // The strokes are one pixel wide, yet the effective pen still reports the full width.
  EXPECT_EQ(d.EffectivePen.Width, 5);

  // A wide solid line is one canvas line, unless strokes are asked for.
  TBitmap s(100, 40);
  TPnlPaintDevice e;
  e.Create(&s.Canvas(), 100, 40, false);
  e.SetWindowEx(1, 0, 0, 99, 39);
  e.Pen.Width = 5;
  e.Pen.Changed();
  e.Line(10, 20, 90, 20);
  EXPECT_EQ(s.Pixel(50, 17), clBlack);
  EXPECT_EQ(s.Pixel(50, 21), clBlack);
  // Round ends reach past the end point; strokes stop there.
  EXPECT_EQ(s.Pixel(91, 19), clBlack);
}

TEST(GdiPaintDevice, LineOutsideTheWindowMovesThePen) {
  TBitmap b(100, 100);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 100, 100, false);
  d.SetWindowEx(1, 0, 0, 99, 99);
  // Both ends have x below 0, so the whole line is left of the window and is skipped, but the pen
  // must still move to its end.
  d.Line(-50, -50, -10, 50);
  EXPECT_EQ(Inked(b).Right, -1);
  TPoint2D p;
  d.GetPenPos(p);
  EXPECT_NEAR(p.x, -10, 1e-9);
  EXPECT_NEAR(p.y, 50, 1e-9);
  // This line continues from (-10, 50), a point off the canvas. It runs level at row 99 - 50 = 49,
  // so pixel (25, 49) proves that the pen position was kept.
  d.LineTo(50, 50);
  EXPECT_EQ(b.Pixel(25, 49), clBlack);
}

TEST(GdiPaintDevice, CoordinatesStopAtTheCanvasLimit) {
  TBitmap b(64, 48);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 64, 48, false);
  // Canvas devices use a smaller limit than the 32767 of the shared core, and their low end is
  // likewise 1 - limit, or -16382.
  EXPECT_EQ(d.CoordLimit, 16383);
  EXPECT_EQ(d.WorldToDevice(1e6, -1e6), Point(16383, 16383));
  EXPECT_EQ(d.WorldToDevice(-1e6, 1e6), Point(-16382, -16382));
  // A line from far off still reaches the canvas where it crosses it.
  d.SetWindowEx(1, 0, 0, 63, 47);
  // World y 20 is row 47 - 20 = 27, and the line must touch the first and the last column although
  // its ends lie a thousand million units away.
  d.Line(-1e9, 20, 1e9, 20);
  EXPECT_EQ(b.Pixel(0, 27), clBlack);
  EXPECT_EQ(b.Pixel(63, 27), clBlack);
}

TEST(GdiPaintDevice, PenPositionIsRelativeToTheViewport) {
  TBitmap b(300, 200);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 300, 200, false);
  // The viewport starts at pixel (100, 50) and has one unit per pixel. A position read back
  // without taking off that origin would be out by 100 across.
  d.AddViewport(100, 50, 199, 149, 0, 0, 99, 99);
  d.SetWindowEx(1, 0, 0, 99, 99);
  d.MoveTo(10, 20);
  TPoint2D p;
  d.GetPenPos(p);
  EXPECT_NEAR(p.x, 10, 1e-9);
  EXPECT_NEAR(p.y, 20, 1e-9);
}

TEST(GdiPaintDevice, VerticallyCentredTextMovesAcrossAtNinetyDegrees) {
  TRect boxes[2];
  // The loop value is both the setting and the index: box 0 is the plain text, box 1 the centred
  // one.
  for (int centred : {0, 1}) {
    TBitmap b(200, 200);
    TPnlPaintDevice d;
    d.Create(&b.Canvas(), 200, 200, false);
    d.SetWindowEx(1, 0, 0, 199, 199);
    d.Font.SetHeight(-20);
    d.SetTextAlign(0, centred ? kTextAlignVCenter : 0);
    d.TextOut("HHH", 100, 100, 90);
    boxes[centred] = Inked(b);
  }
  // At ninety degrees the text runs up the page, so its own vertical direction is across. Centring
  // by half the height of 20 therefore moves it 10 pixels to the left and leaves its top where it
  // was.
  EXPECT_EQ(boxes[0].Left - boxes[1].Left, 10);
  EXPECT_EQ(boxes[0].Top, boxes[1].Top);
}

TEST(GdiPaintDevice, FontsAreCachedWithinTwoDegrees) {
  // The caches are static and shared by all devices, so exact counts need an empty start.
  TGDIPaintDevice::EmptyCaches();
  TBitmap b(50, 50);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 50, 50, false);
  d.TextOut("a", 10, 10, 10);
  // Eleven degrees is within two of the cached font at 10 and reuses it; 13 is three away and gets
  // a font of its own.
  d.TextOut("a", 10, 10, 11);
  EXPECT_EQ(TGDIPaintDevice::FontCacheCount(), 1u);
  d.TextOut("a", 10, 10, 13);
  EXPECT_EQ(TGDIPaintDevice::FontCacheCount(), 2u);
}

TEST(GdiPaintDevice, BrushCacheEvictsTheOldestUnselected) {
  TGDIPaintDevice::EmptyCaches();
  TBitmap b(50, 50);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 50, 50, false);  // selects the white brush: first in the cache
  // The 49 colours and the white brush make 50, which is the capacity: the next colour has to push
  // one out, and the count stays the same.
  for (int i = 1; i < 50; ++i) {
    d.Brush.Color = TColor(i);
    d.GetBrushHandle();
  }
  EXPECT_EQ(TGDIPaintDevice::BrushCacheCount(), 50u);
  d.Brush.Color = TColor(1000);
  d.GetBrushHandle();
  EXPECT_EQ(TGDIPaintDevice::BrushCacheCount(), 50u);
  // The selected white brush stayed; the oldest unselected (colour 1) went.
  d.Brush.Color = clWhite;
  size_t before = TGDIPaintDevice::BrushCacheCount();
  d.GetBrushHandle();
  EXPECT_EQ(TGDIPaintDevice::BrushCacheCount(), before);
  d.Brush.Color = TColor(1);
  d.GetBrushHandle();
  EXPECT_EQ(TGDIPaintDevice::BrushCacheCount(), before);  // made anew, evicting the next one
  // The caches outlive this test, so they are emptied again for whatever runs next.
  TGDIPaintDevice::EmptyCaches();
}

TEST(GdiPaintDevice, PhysicalLineWidthsWhenPrinting) {
  TBitmap b(50, 50);
  TPnlPaintDevice d;
  // The resolution is set on the canvas before Create, so that the device starts out with 600
  // pixels per inch.
  b.Canvas().PixelsPerInchX = b.Canvas().PixelsPerInchY = 600;
  d.Create(&b.Canvas(), 50, 50, false);
  double frame[4] = {0, 0, 1, 1};
  d.SetOutputInfo(true, 3, 6, frame, 0);
  d.Pen.Width = 3;
  d.Pen.Changed();
  // While printing, width 3 is an entry in the millimetre table and not a pixel count, so the
  // result depends on the resolution.
  EXPECT_EQ(d.EffectivePen.Width, 2);
  d.SetOutputInfo(false, 0, 1, frame, 0);
  // Nothing is drawn here, so the change notice is what brings the effective pen up to date with
  // the new output settings. The width is then plain pixels again.
  d.Pen.Changed();
  EXPECT_EQ(d.EffectivePen.Width, 3);
}

TEST(MetafileDevice, PenWidthsAreAlwaysMillimetres) {
  TMetafile mf;
  mf.SetWidth(100);
  mf.SetHeight(100);
  TWMFPaintDevice d;
  d.Create(&mf, nullptr, "", "");
  d.SetLineWidthEntry(3, 1.0);
  d.Pen.Width = 3;
  d.Pen.Changed();
  EXPECT_FALSE(d.PhysicalLineWidths);
  // 96 / 25.4 is 3.78, rounded to 4. The conversion happens although PhysicalLineWidths is false,
  // so on a metafile it does not hang on that flag.
  EXPECT_EQ(d.EffectivePen.Width, 4);  // 1 mm at 96 pixels per inch
}

namespace {

class TTestGenerator : public TMetafileGenerator {
 public:
  std::vector<int32_t> drawn;
  std::vector<TRect> rects;
  // Panels are numbered from 1, so 0 excludes none.
  int32_t excluded = 0;
  int32_t PanelCount() override { return 3; }
  bool IncludePanel(int32_t p) override { return p != excluded; }
  void DrawPanel(int32_t panel, TPaintDevice& d) override {
    drawn.push_back(panel);
    TViewportRec r{};
    d.GetViewport(UseViewport1 ? 1 : 2, r);
    rects.push_back({r.Left, r.Top, r.Right, r.Bottom});
    d.Brush.Color = clRed;
    d.Brush.Changed();
    // Filling the whole window leaves something in the metafile, so the test can tell a finished
    // page from an empty one.
    d.FillRect(d.Vp.XMin, d.Vp.YMin, d.Vp.XMax, d.Vp.YMax);
  }
  void GetPageSize(int32_t& w, int32_t& h) override { w = 800; h = 600; }
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = 0; xMax = 100; yMin = 0; yMax = 100;
  }
  void GetPanelPlacement(int32_t p, float& l, float& t, float& r, float& b) override {
    // Places are fractions of the page. Panel 1 has the lower left quarter: on 800 by 600, 0.5 *
    // 600 = 300 is its top and 0.5 * 800 = 400 its right edge.
    l = 0; t = p == 1 ? 0.5f : 0; r = 0.5f; b = 1;
  }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

}  // namespace

TEST(MetafileGenerator, PanelsOverThePageOrInTheirPlaces) {
  TTestGenerator g;
  g.excluded = 2;
  std::unique_ptr<TMetafile> mf = g.Generate();
  EXPECT_EQ(g.drawn, (std::vector<int32_t>{1, 3}));
  // Without a layout each included panel gets the whole page, and excluded ones are skipped.
  EXPECT_EQ(g.rects[0], Rect(0, 0, 800, 600));
  ASSERT_TRUE(mf);
  EXPECT_FALSE(mf->Empty());
  EXPECT_EQ(mf->Width(), 800);

  TTestGenerator layout;
  layout.excluded = 2;
  layout.UseLayout = true;
  layout.Generate();
  // With a layout the exclusion does not apply: panel 2 is drawn as well, in its own place.
  EXPECT_EQ(layout.drawn, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(layout.rects[0], Rect(0, 300, 400, 600));
}

TEST(MetafileGenerator, StripsStackDownwardsAtTheDeviceResolution) {
  TTestGenerator g;
  TBitmap target(200, 700);
  // The height of 0 leaves the rectangle open downwards: the width of 100 is fixed and each strip
  // brings its own height.
  g.RenderPanel(1, target.Canvas(), {0, 0, 100, 0});
  g.StripDpiY = 192;
  g.StripRefDpiY = 96;
  TBitmap strip(10, 100);
  strip.Canvas().Brush.Color = clBlue;
  strip.Canvas().FillRect({0, 0, 10, 100});
  std::vector<int32_t> tops;
  for (int i = 0; i < 3; ++i) {
    // The top is read before the call, because AddBitmapStrip moves the rectangle on. Each strip
    // is 100 * 192 / 96 = 200 pixels high, so the tops are 0, 200 and 400 and row 599 is the last
    // one painted.
    tops.push_back(g.StripRect.Top);
    g.AddBitmapStrip(strip);
  }
  EXPECT_EQ(tops, (std::vector<int32_t>{0, 200, 400}));
  EXPECT_EQ(g.StripTotal, 600);
  EXPECT_EQ(target.Pixel(50, 599), clBlue);
  EXPECT_EQ(target.Pixel(50, 600), clWhite);

  TMetaBitmap store;
  store.OriginX = 10;
  g.UseStrips = true;
  // Strips are now stored instead of painted. The generator holds a plain pointer, so the store
  // must stay alive while strips are added.
  g.Strips = &store;
  g.RenderPanel(1, target.Canvas(), {0, 0, 50, 0});
  g.StripDpiY = 96;
  TBitmap small(5, 20);
  g.AddBitmapStrip(small);
  ASSERT_EQ(store.Count(), 1);
  TMetaBitmapRec r{};
  store.Get(1, &r);
  // The origin moves the strip 10 to the right, so 0 to 50 becomes 10 to 60; at equal resolutions
  // the height stays 20.
  EXPECT_EQ(r.Rect, Rect(10, 0, 60, 20));
  TBitmap out(100, 100);
  // The strip is white, so the target is painted black first to make its edge between columns 9
  // and 10 visible.
  out.Canvas().Brush.Color = clBlack;
  out.Canvas().FillRect({0, 0, 100, 100});
  store.DrawAll(out.Canvas());
  EXPECT_EQ(out.Pixel(10, 0), clWhite);
  EXPECT_EQ(out.Pixel(9, 0), clBlack);
}

TEST(GdiPaintDevice, PlaneFiguresUseTwoOfThreeCoordinates) {
  TBitmap b(50, 50);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 50, 50, false);
  d.SetWindowEx(1, 0, 0, 49, 49);
  d.Brush.Color = clRed;
  d.Brush.Changed();
  // The unused second coordinate is 99, outside the window, so a mix-up of the axes would leave
  // the checked pixel unpainted.
  TVector3 square[4] = {{10, 99, 10}, {30, 99, 10}, {30, 99, 30}, {10, 99, 30}};
  d.PolygonPlane(4, square, 1, 3);
  EXPECT_EQ(b.Pixel(20, 29), clRed);
  // Filling a polygon must not move the pen.
  EXPECT_EQ(b.Canvas().PenPos(), Point(0, 0));
  d.PolylinePlane(2, square, 1, 3);
  EXPECT_EQ(b.Pixel(20, 39), clBlack);
  // Figures in space draw nothing on a canvas device.
  d.Circle3D({25, 25, 0}, {0, 0, 1}, 10, 16);
  EXPECT_EQ(b.Pixel(35, 24), clWhite);
}

TEST(GdiPaintDevice, ClearBrushFillsNothing) {
  TBitmap b(60, 60);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 60, 60, false);
  d.SetWindowEx(1, 0, 0, 59, 59);
  d.Brush.Style = TBrushStyle::bsClear;
  d.Brush.Changed();
  d.Disk(16, 30, 30, 20, 0);
  // World y 30 is row 29, the centre of the disk. The outline alone gives the box its width of
  // twice the radius, 40.
  EXPECT_EQ(b.Pixel(30, 29), clWhite);  // inside: untouched
  EXPECT_EQ(Inked(b).Width(), 40);      // the outline is there
  TPoint2D tri[3] = {{5, 5}, {50, 5}, {25, 50}};
  d.Polygon(3, tri);
  EXPECT_EQ(b.Pixel(25, 45), clWhite);
}

TEST(GdiPaintDevice, InvertedLinesDrawnTwiceLeaveNothing) {
  for (int32_t width : {1, 4}) {
    TBitmap b(60, 60);
    TPnlPaintDevice d;
    d.Create(&b.Canvas(), 60, 60, false);
    d.SetWindowEx(1, 0, 0, 59, 59);
    // Drawing with exclusive-or twice gives back the old pixels, provided both passes touch
    // exactly the same ones, for wide lines as well as thin.
    d.Pen.Mode = TPenMode::pmXor;
    d.Pen.Color = clYellow;
    d.Pen.Width = width;
    d.Pen.Changed();
    for (int pass = 0; pass < 2; ++pass) {
      d.Line(5, 5, 50, 40);
      d.MoveTo(10, 50);
      d.LineTo(50, 50);
      if (pass == 0) {
        // Row 59 - 50 = 9 is the end of the level line. Checking it after the first pass also
        // shows that something was drawn before the second pass takes it away.
        EXPECT_NE(b.Pixel(50, 9), clWhite) << width;  // the end pixel is drawn
      }
    }
    EXPECT_EQ(Inked(b).Right, -1) << width;
  }
}

TEST(GdiPaintDevice, FieldsAssignedWithoutNoticeAreTakenUp) {
  TBitmap b(60, 60);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), 60, 60, false);
  d.SetWindowEx(1, 0, 0, 59, 59);
  d.Pen.Color = clRed;  // no change notice
  // The device has to compare the fields when it draws, since no notice told it of the new colour.
  // World y 30 is row 29.
  d.Line(0, 30, 59, 30);
  EXPECT_EQ(b.Pixel(30, 29), clRed);
  d.Brush.Color = clBlue;
  d.FillRect(10, 40, 20, 50);
  EXPECT_EQ(b.Pixel(15, 15), clBlue);
  d.Font.SetHeight(-12);
  double before = d.TextWidth("MMMM");
  // Measuring has to notice the change as well, or it would return the width of the regular font.
  d.Font.Style = fsBold;
  EXPECT_GT(d.TextWidth("MMMM"), before);
}

// A polyline is its segments drawn one by one, whatever the pen: thin, dashed, wide, wide in
// strokes, inverting; partly and wholly outside the window, the pen ending where its last segment ends.
TEST(GdiPaintDevice, PolylineIsItsSegmentsDrawnOneByOne) {
  // The points cover the hard cases: a segment wholly outside, (120, -30) to (150, -10); one that
  // crosses the window with both ends outside; and a repeated point, (30, 55), whose segment has
  // no length.
  const TPoint2D pts[] = {{5, 5}, {50, 40}, {70, 10}, {120, -30}, {150, -10}, {-40, 60}, {30, 55}, {30, 55}, {55, 20}, {-20, -20}};
  struct TCase {
    TPenStyle style;
    int32_t width;
    TPenMode mode;
    bool strokes;
  };
  // The inverting case is the strictest: a joint pixel drawn by two segments flips back, so the
  // polyline must reproduce even such double drawing.
  const TCase cases[] = {{TPenStyle::psSolid, 1, TPenMode::pmCopy, false}, {TPenStyle::psDash, 1, TPenMode::pmCopy, false},
                         {TPenStyle::psSolid, 3, TPenMode::pmCopy, false}, {TPenStyle::psSolid, 3, TPenMode::pmCopy, true},
                         {TPenStyle::psSolid, 1, TPenMode::pmXor, false}};
  for (const TCase& k : cases) {
    for (int32_t n : {10, 9, 5, 2}) {  // ending partly outside, inside, wholly outside
      // The bitmaps are declared before the devices and so are destroyed after them, which keeps
      // the canvases valid for as long as the devices use them.
      TBitmap one(80, 70), all(80, 70);
      TPnlPaintDevice a, b;
      TPoint2D endOne, endAll;
      for (auto [d, bmp] : {std::pair<TPnlPaintDevice*, TBitmap*>{&a, &one}, {&b, &all}}) {
        d->Create(&bmp->Canvas(), 80, 70, false);
        d->SetWindowEx(1, 0, 0, 79, 69);
        d->StrokeWideLines = k.strokes;
        d->Pen.Style = k.style;
        d->Pen.Width = k.width;
        d->Pen.Mode = k.mode;
        d->Pen.Color = clMaroon;
        d->Pen.Changed();
      }
      // There are n - 1 segments for n points, so 10 ends at (-20, -20), 9 at (55, 20) and 5 at
      // (150, -10).
      for (int32_t i = 0; i + 1 < n; ++i) a.Line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
      b.Polyline(n, pts);
      a.GetPenPos(endOne);
      b.GetPenPos(endAll);
      EXPECT_EQ(Differences(one, all), 0) << int(k.style) << " " << k.width << " " << n;
      EXPECT_NEAR(endAll.x, endOne.x, 1e-9) << n;
      EXPECT_NEAR(endAll.y, endOne.y, 1e-9) << n;
    }
  }
}

// A filled polygon leaves each canvas holding the objects the device selects: the pen, brush, text
// colour and background that later dashed lines and opaque texts draw with, after the brush swap of
// a filled arrowhead as after a polygon with nothing to select, whatever the brush and background.
TEST(GdiPaintDevice, PolygonLeavesTheSelectedObjectsOnTheCanvas) {
  struct TCase {
    TBrushStyle style;
    uint8_t bkMode;
    bool swapBrush;
  };
  const TCase cases[] = {{TBrushStyle::bsSolid, 1, true},  {TBrushStyle::bsSolid, 0, true},
                         {TBrushStyle::bsCross, 1, true},  {TBrushStyle::bsClear, 1, true},
                         {TBrushStyle::bsSolid, 1, false}, {TBrushStyle::bsCross, 0, false}};
  struct TState {
    TColor pen, brush, text, bk;
    int32_t penWidth, bkMode;
    TPenStyle penStyle;
    TBrushStyle brushStyle;
    // The default comparison covers each field, so a field added to the state is checked without
    // further work.
    bool operator==(const TState&) const = default;
  };
  for (const TCase& c : cases) {
    TBitmap b(60, 60);
    TPnlPaintDevice d;
    d.Create(&b.Canvas(), 60, 60, false);
    d.SetWindowEx(1, 0, 0, 59, 59);
    d.SetBkMode(c.bkMode);
    // Background, pen, text and brush each get a different colour, so an object left in the place
    // of another shows up in the comparison.
    d.SetBkColor(clAqua);
    d.Pen.Color = clRed;
    d.Pen.Style = TPenStyle::psDash;
    d.Pen.Changed();
    d.Font.Color = clNavy;
    d.Font.Changed();
    d.Brush.Style = c.style;
    d.Brush.Color = clYellow;
    d.Brush.Changed();
    const TPoint2D tri[3] = {{5, 5}, {50, 5}, {25, 50}};
    d.Polygon(3, tri);
    if (c.swapBrush) {
      // This is the arrowhead sequence: a solid brush in the pen's colour, a fill, then the old
      // brush put back.
      d.Brush.Style = TBrushStyle::bsSolid;
      d.Brush.Color = d.Pen.Color;
      d.Brush.Changed();
      d.Polygon(3, tri);
      d.Brush.Style = c.style;
      d.Brush.Color = clYellow;
      d.Brush.Changed();
    }
    // Nothing has changed since the last notice, so this polygon may take a shorter path; it must
    // leave the same state behind.
    d.Polygon(3, tri);
    TCanvas& dc = b.Canvas();
    auto state = [&] {
      return TState{dc.Pen.Color,    dc.Brush.Color, dc.GetTextColor(), dc.GetBkColor(),
                    dc.Pen.Width,    dc.GetBkMode(), dc.Pen.Style,      dc.Brush.Style};
    };
    // The state is taken before SelectObjects, which then selects everything anew; any difference
    // is something the polygon left wrong on the canvas.
    const TState drawn = state();
    d.SelectObjects();
    EXPECT_TRUE(drawn == state()) << int(c.style) << ' ' << int(c.bkMode) << ' ' << c.swapBrush;
  }
}
