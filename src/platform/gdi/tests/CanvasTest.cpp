// Protects what the drawings see of the canvas: which pixels lines, figures, hatches, pen modes, clipping and text touch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QPainter>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"

namespace {

int Count(const TBitmap& b, TColor c, TRect r = {0, 0, -1, -1}) {
  if (r.Right < 0) r = {0, 0, b.Width(), b.Height()};
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += b.Pixel(x, y) == c;
  return n;
}

// Bounding box of the pixels that differ from white.
TRect Inked(const TBitmap& b) {
  TRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x); r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1); r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

std::vector<TColor> Row(const TBitmap& b, int y, int x0, int x1) {
  std::vector<TColor> v;
  for (int x = x0; x < x1; ++x) v.push_back(b.Pixel(x, y));
  return v;
}

}  // namespace

TEST(Canvas, LinesLeaveOutTheirLastPixel) {
  TBitmap b(20, 20);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clRed;
  c.MoveTo(2, 3);
  c.LineTo(10, 3);
  EXPECT_EQ(Count(b, clRed), 8);
  EXPECT_EQ(b.Pixel(2, 3), clRed);
  EXPECT_EQ(b.Pixel(10, 3), clWhite);
  EXPECT_EQ(c.PenPos(), Point(10, 3));
  // A closed polyline covers every corner exactly once.
  TBitmap p(20, 20);
  p.Canvas().Pen.Color = clBlue;
  p.Canvas().Polyline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}});
  EXPECT_EQ(Count(p, clBlue), 24);
}

// A line with its end pixel in one step is exactly the line and then the pixel, for every kind of pen.
TEST(Canvas, LineWithItsEndPixelIsTheLineThenThePixel) {
  struct Case {
    const char* name;
    TPenStyle style;
    int width;
    TPenMode mode;
    TPoint from, to;
  };
  const Case cases[] = {
      {"thin", TPenStyle::psSolid, 1, TPenMode::pmCopy, {2, 3}, {30, 17}},
      {"dashed, opaque gaps", TPenStyle::psDash, 1, TPenMode::pmCopy, {1, 1}, {38, 5}},
      {"wide", TPenStyle::psSolid, 3, TPenMode::pmCopy, {5, 30}, {30, 5}},
      {"no pen: the pixel alone", TPenStyle::psClear, 1, TPenMode::pmCopy, {3, 3}, {20, 20}},
      {"inverting", TPenStyle::psSolid, 1, TPenMode::pmXor, {0, 10}, {39, 12}},
      {"ending outside", TPenStyle::psSolid, 1, TPenMode::pmCopy, {10, 10}, {90, 30}},
      {"wholly outside", TPenStyle::psSolid, 1, TPenMode::pmCopy, {-50, -5}, {-10, -40}},
  };
  for (const Case& k : cases) {
    TBitmap one(40, 40), two(40, 40);
    for (TBitmap* b : {&one, &two}) {
      TCanvas& c = b->Canvas();
      c.Brush.Color = clYellow;
      c.FillRect({0, 0, 20, 40});
      c.Pen.Color = clRed;
      c.Pen.Style = k.style;
      c.Pen.Width = k.width;
      c.Pen.Mode = k.mode;
      c.SetBkMode(OPAQUE);
      c.SetBkColor(clAqua);
      c.MoveTo(k.from.x, k.from.y);
    }
    one.Canvas().LineTo(k.to.x, k.to.y);
    one.Canvas().SetPixel(k.to.x, k.to.y, clBlue);
    two.Canvas().LineToWithEnd(k.to.x, k.to.y, clBlue);
    for (int y = 0; y < 40; ++y)
      ASSERT_EQ(Row(one, y, 0, 40), Row(two, y, 0, 40)) << k.name << ", row " << y;
    EXPECT_EQ(two.Canvas().PenPos(), one.Canvas().PenPos()) << k.name;
  }
}

// A thin solid line covers the pixels of the Bresenham walk from its first end towards its last,
// which is left out: in every direction and slope from one point (ties of the error decided the
// textbook way), long ones, ones touching the edge, drawn on the picture itself and, inverting,
// on a layer of its own box.
TEST(Canvas, ThinLinesCoverTheBresenhamWalk) {
  // The walk of the textbook, every pixel but the last.
  auto walk = [](TPoint a, TPoint b) {
    std::vector<TPoint> out;
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
      out.push_back({x, y});
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
    return out;
  };
  std::vector<std::pair<TPoint, TPoint>> lines;
  for (int dy = -21; dy <= 21; ++dy)
    for (int dx = -21; dx <= 21; ++dx) lines.push_back({{40, 40}, {40 + dx, 40 + dy}});
  for (const auto& [a, b] : std::vector<std::pair<TPoint, TPoint>>{{{0, 0}, {79, 23}},
                                                                   {{79, 79}, {1, 0}},
                                                                   {{3, 79}, {76, 1}},
                                                                   {{0, 40}, {79, 40}},
                                                                   {{79, 0}, {79, 79}},
                                                                   {{78, 2}, {0, 77}}})
    lines.push_back({a, b});
  for (TPenMode mode : {TPenMode::pmCopy, TPenMode::pmXor}) {
    for (const auto& [a, b] : lines) {
      TBitmap bmp(80, 80);
      TCanvas& c = bmp.Canvas();
      c.Pen.Color = clRed;
      c.Pen.Mode = mode;
      c.MoveTo(a.x, a.y);
      c.LineTo(b.x, b.y);
      const TColor ink = mode == TPenMode::pmCopy ? clRed : clAqua;  // red over white, inverted
      std::vector<bool> want(80 * 80, false);
      for (TPoint p : walk(a, b)) want[size_t(p.y * 80 + p.x)] = true;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
          ASSERT_EQ(bmp.Pixel(x, y), want[size_t(y * 80 + x)] ? ink : clWhite)
              << "mode " << int(mode) << ", from " << a.x << "," << a.y << " to " << b.x << "," << b.y << ", pixel "
              << x << "," << y;
    }
  }
}

TEST(Canvas, StyledPensKeepTheirPatternAndFillGapsOnlyWhenOpaque) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    TBitmap b(40, 3);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Pen.Style = TPenStyle::psDash;
    c.SetBkColor(clLime);
    c.SetBkMode(mode);
    c.MoveTo(0, 1);
    c.LineTo(40, 1);
    // 18 pixels on, 6 off, then on again.
    for (int x = 0; x < 18; ++x) EXPECT_EQ(b.Pixel(x, 1), clBlack) << x;
    for (int x = 18; x < 24; ++x) EXPECT_EQ(b.Pixel(x, 1), mode == OPAQUE ? clLime : clWhite) << x;
    EXPECT_EQ(b.Pixel(24, 1), clBlack);
  }
}

TEST(Canvas, WidePensDrawSolidAndWide) {
  TBitmap b(40, 20);
  TCanvas& c = b.Canvas();
  c.Pen.Width = 5;
  c.Pen.Style = TPenStyle::psDash;  // a wide pen cannot carry a pattern
  c.Pen.Color = clBlack;
  c.MoveTo(5, 10);
  c.LineTo(35, 10);
  for (int x = 6; x < 34; ++x) EXPECT_EQ(b.Pixel(x, 10), clBlack) << x;
  TRect ink = Inked(b);
  EXPECT_GE(ink.Height(), 5);
  EXPECT_LE(ink.Height(), 6);
}

// Short wide segments are stamped from one stroke of the same step: every
// step and width, at even and odd places, near the edges (where the clip
// cuts them) and beyond the stamps' reach, with and without the end pixel,
// give the pixels of stroking each one.
TEST(Canvas, StampedWideSegmentsAreTheStrokedOnes) {
  struct TCase {
    const char* name;
    int width;
    int x0, y0, cell;  // where the grid of steps starts and the cell of one step
    bool end;          // with the end pixel
  };
  const TCase cases[] = {
      {"width 2", 2, 20, 20, 34, false},
      {"width 2 at odd places", 2, 37, 23, 35, true},
      {"width 3", 3, 20, 20, 34, true},
      {"width 3 at odd places", 3, 21, 39, 33, false},
      {"width 4", 4, 20, 20, 36, false},
      {"width 5", 5, 25, 25, 40, true},
      // Steps whose cells cross the bitmap's edges: the clipped ones are stroked.
      {"width 3 over the edges", 3, -9, -9, 36, false},
  };
  constexpr int kSize = 940, kReach = 12;
  const auto draw = [&](const TCase& k, bool stamps) {
    auto b = std::make_unique<TBitmap>(kSize, kSize);
    TCanvas& c = b->Canvas();
    c.StampWideLines = stamps;
    c.Pen.Width = k.width;
    int n = 0;
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx, ++n) {
        const int x = k.x0 + (dx + kReach) * k.cell, y = k.y0 + (dy + kReach) * k.cell;
        c.Pen.Color = n % 3 == 0 ? clRed : n % 3 == 1 ? clBlue : clGreen;
        c.MoveTo(x, y);
        if (k.end) c.LineToWithEnd(x + dx, y + dy, clBlack);
        else c.LineTo(x + dx, y + dy);
      }
    // Long steps, within the stamps' reach and beyond it, over each other.
    const TPoint longSteps[][2] = {{{5, 470}, {5, 900}},   {{30, 900}, {31, 400}}, {{40, 10}, {552, 10}},
                                   {{60, 30}, {573, 31}},  {{900, 800}, {400, 700}}, {{700, 20}, {650, 520}},
                                   {{100, 930}, {610, 935}}};
    for (const auto& s : longSteps) {
      c.Pen.Color = clPurple;
      c.MoveTo(s[0].x, s[0].y);
      c.LineTo(s[1].x, s[1].y);
    }
    return b;
  };
  for (const TCase& k : cases) {
    const auto stamped = draw(k, true), stroked = draw(k, false);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (stamped->Pixel(x, y) != stroked->Pixel(x, y) && differ++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(differ, 0) << k.name << ": first at " << firstX << "," << firstY;
    EXPECT_GT(Count(*stamped, clRed), 0) << k.name;
  }
}

// Each figure drawn twice in an inverting mode leaves the picture as it was.
TEST(Canvas, InvertingModesDrawnTwiceRestoreThePicture) {
  struct Case {
    const char* name;
    TPenMode mode;
    std::function<void(TCanvas&)> draw;
  };
  std::vector<Case> cases = {
      {"xor line", TPenMode::pmXor, [](TCanvas& c) { c.MoveTo(1, 1); c.LineTo(30, 17); }},
      {"not line", TPenMode::pmNot, [](TCanvas& c) { c.MoveTo(30, 1); c.LineTo(1, 20); }},
      {"notxor polyline", TPenMode::pmNotXor, [](TCanvas& c) { c.Polyline({{2, 2}, {20, 5}, {5, 20}, {2, 2}}); }},
      {"xor rectangle", TPenMode::pmXor, [](TCanvas& c) { c.Rectangle(3, 4, 25, 18); }},
      {"xor ellipse", TPenMode::pmXor, [](TCanvas& c) { c.Ellipse(3, 4, 25, 18); }},
      {"xor wide line", TPenMode::pmXor, [](TCanvas& c) { c.Pen.Width = 4; c.MoveTo(2, 2); c.LineTo(28, 20); }},
      {"xor hatched polygon", TPenMode::pmXor, [](TCanvas& c) {
         c.Brush.Style = TBrushStyle::bsDiagCross;
         c.Polygon({{2, 2}, {28, 6}, {10, 22}});
       }},
  };
  for (const Case& k : cases) {
    TBitmap b(32, 24);
    TCanvas& c = b.Canvas();
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) c.SetPixel(x, y, RGB(uint8_t(x * 8), uint8_t(y * 10), 77));
    TBitmap before;
    before.Assign(b);
    c.Pen.Color = RGB(200, 30, 90);
    c.Brush.Color = RGB(10, 220, 40);
    c.Pen.Mode = k.mode;
    k.draw(c);
    int changed = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) changed += b.Pixel(x, y) != before.Pixel(x, y);
    EXPECT_GT(changed, 0) << k.name;
    k.draw(c);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(b.Pixel(x, y), before.Pixel(x, y)) << k.name << " at " << x << "," << y;
  }
}

TEST(Canvas, HatchesTakeTheTextColourAndTheBackgroundMode) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    TBitmap b(16, 16);
    TCanvas& c = b.Canvas();
    c.FillRect({0, 0, 16, 16});
    c.Brush.Color = clRed;  // not the hatch colour
    c.Brush.Style = TBrushStyle::bsCross;
    c.SetTextColor(clBlue);
    c.SetBkColor(clYellow);
    c.SetBkMode(mode);
    c.FillRect({0, 0, 16, 16});
    EXPECT_EQ(Count(b, clRed), 0);
    // Two lines each way per 8 x 8 cell: 15 of 64 pixels.
    EXPECT_EQ(Count(b, clBlue), 4 * 15);
    EXPECT_EQ(Count(b, mode == OPAQUE ? clYellow : clWhite), 4 * 49);
  }
  // Every style draws its own lines; diagonals run the right way.
  TBitmap f(8, 8);
  f.Canvas().SetTextColor(clBlack);
  f.Canvas().Brush.Style = TBrushStyle::bsFDiagonal;
  f.Canvas().FillRect({0, 0, 8, 8});
  EXPECT_EQ(f.Pixel(0, 0), clBlack);
  EXPECT_EQ(f.Pixel(7, 7), clBlack);
  EXPECT_EQ(f.Pixel(7, 0), clWhite);
}

TEST(Canvas, ANewBrushOrFontSetsTheBackgroundAndTextStateOnce) {
  TBitmap b(4, 4);
  TCanvas& c = b.Canvas();
  c.Brush.Color = clAqua;
  EXPECT_EQ(c.GetBkColor(), clAqua);
  EXPECT_EQ(c.GetBkMode(), OPAQUE);
  c.Brush.Style = TBrushStyle::bsCross;
  EXPECT_EQ(c.GetBkMode(), TRANSPARENT);
  // A mode set after the brush stays for the drawing.
  c.SetBkMode(OPAQUE);
  c.FillRect({0, 0, 4, 4});
  EXPECT_EQ(c.GetBkMode(), OPAQUE);
  c.Font.Color = clMaroon;
  EXPECT_EQ(c.GetTextColor(), clMaroon);
  c.SetTextColor(clNavy);
  c.TextOut(0, 0, "x");
  EXPECT_EQ(c.GetTextColor(), clNavy);
}

// The canvas learns of a changed font on the next primitive however the font was changed: each
// change brings the font's colour back as the text colour; the same values again change nothing.
TEST(Canvas, EveryWayOfChangingTheFontIsRealised) {
  struct TFontChange {
    const char* what;
    std::function<void(TFont&)> change;
    bool realised;
  };
  const std::vector<TFontChange> changes = {
      {"name", [](TFont& f) { f.Name = "DejaVu Serif"; }, true},
      {"name from a string", [](TFont& f) { f.Name = std::string("DejaVu Sans Mono"); }, true},
      {"name from another font's name", [](TFont& f) { TFont o; o.Name = "Serif"; f.Name = o.Name; }, true},
      {"the same name", [](TFont& f) { f.Name = "DejaVu Sans"; }, false},
      {"height", [](TFont& f) { f.SetHeight(-20); }, true},
      {"size", [](TFont& f) { f.SetSize(14); }, true},
      {"style", [](TFont& f) { f.Style = fsBold; }, true},
      {"orientation", [](TFont& f) { f.Orientation = 900; }, true},
      {"charset", [](TFont& f) { f.Charset = EASTEUROPE_CHARSET; }, true},
      {"pitch", [](TFont& f) { f.Pitch = TFontPitch::fpFixed; }, true},
      {"colour", [](TFont& f) { f.Color = clGreen; }, true},
      {"assigned another font", [](TFont& f) { TFont o; o.Color = f.Color; o.Name = "Serif"; f.Assign(o); }, true},
      {"copied from another font", [](TFont& f) { TFont o; o.Color = f.Color; o.Name = "Serif"; f = o; }, true},
      {"moved from another font", [](TFont& f) { TFont o; o.Color = f.Color; o.Name = "Serif"; f = std::move(o); }, true},
      {"copied from an equal font", [](TFont& f) { TFont o = f; f = o; }, false},
  };
  for (const TFontChange& k : changes) {
    TBitmap b(4, 4);
    TCanvas& c = b.Canvas();
    c.Font.Color = clMaroon;
    c.FillRect({0, 0, 1, 1});
    c.SetTextColor(clNavy);
    k.change(c.Font);
    c.FillRect({0, 0, 1, 1});
    const TColor expected = k.realised ? c.Font.Color : clNavy;
    EXPECT_EQ(c.GetTextColor(), expected) << k.what;
  }
}

TEST(Canvas, FiguresCoverTheirBoxLessTheRightAndBottomEdge) {
  TBitmap b(20, 20);
  TCanvas& c = b.Canvas();
  c.Brush.Color = clLime;
  c.FillRect({2, 2, 6, 6});
  EXPECT_EQ(Count(b, clLime), 16);
  EXPECT_EQ(Inked(b), Rect(2, 2, 6, 6));

  TBitmap r(20, 20);
  r.Canvas().Pen.Color = clRed;
  r.Canvas().Brush.Color = clLime;
  r.Canvas().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(Inked(r), Rect(2, 2, 8, 8));
  EXPECT_EQ(Count(r, clRed), 20);
  EXPECT_EQ(Count(r, clLime), 16);

  // Without a pen the fill stops one pixel short.
  TBitmap n(20, 20);
  n.Canvas().Pen.Style = TPenStyle::psClear;
  n.Canvas().Brush.Color = clLime;
  n.Canvas().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(Inked(n), Rect(2, 2, 7, 7));

  TBitmap e(20, 20);
  e.Canvas().Ellipse(2, 2, 12, 12);
  EXPECT_EQ(Inked(e), Rect(2, 2, 12, 12));
}

// Small plain figures are filled in spans, long outlines by the toolkit: both
// fill the pixels whose centres lie inside, by the even-odd rule.
TEST(Canvas, PolygonsFillTheirInsideByTheEvenOddRuleHoweverManyVertices) {
  struct Case {
    const char* name;
    std::vector<TPoint> pts;
    int pixels;  // -1: not known exactly
    TPoint empty;  // a pixel left unfilled, or {-1, -1}
  };
  const Case cases[] = {
      {"square", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, 100, {-1, -1}},
      {"arrowhead", {{20, 30}, {4, 24}, {4, 36}}, -1, {-1, -1}},
      {"pentagram", {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}}, -1, {20, 21}},
  };
  for (const Case& k : cases) {
    // The same outline with every edge cut into twelve pieces: over the span limit.
    std::vector<TPoint> many;
    for (size_t i = 0; i < k.pts.size(); ++i) {
      const TPoint a = k.pts[i], b = k.pts[(i + 1) % k.pts.size()];
      for (int j = 0; j < 12; ++j) many.push_back({a.x + (b.x - a.x) * j / 12, a.y + (b.y - a.y) * j / 12});
    }
    ASSERT_GT(many.size(), 32u);
    int counts[2];
    for (int variant = 0; variant < 2; ++variant) {
      TBitmap b(40, 40);
      TCanvas& c = b.Canvas();
      c.Pen.Style = TPenStyle::psClear;
      c.Brush.Color = clBlue;
      c.Polygon(variant ? many : k.pts);
      counts[variant] = Count(b, clBlue);
      if (k.pixels >= 0) {
        EXPECT_EQ(counts[variant], k.pixels) << k.name << variant;
      }
      if (k.empty.x >= 0) {
        EXPECT_EQ(b.Pixel(k.empty.x, k.empty.y), clWhite) << k.name << variant;
      }
    }
    EXPECT_GT(counts[0], 0) << k.name;
    // Cut edges move by whole pixels; the rest may differ only where an edge meets a pixel centre.
    EXPECT_NEAR(counts[0], counts[1], counts[0] / 10) << k.name;
  }
}

// A small figure filled without a pen covers exactly the pixels whose centres lie inside it by the
// even-odd rule (a centre on an edge counts when the edge is its left one), worked out here with
// whole numbers: triangles of every turn and slant, slivers, flat tops and bottoms, a concave
// arrow, crossing outlines, figures partly and wholly off the picture, and seeded random ones.
TEST(Canvas, SmallFiguresFillThePixelCentresInsideThem) {
  auto inside = [](const std::vector<TPoint>& f, int px, int py) {
    // Doubled coordinates: the centre (px + 1/2, py + 1/2) becomes whole.
    const int64_t cx = 2 * int64_t(px) + 1, cy = 2 * int64_t(py) + 1;
    int left = 0;
    for (size_t i = 0; i < f.size(); ++i) {
      const TPoint a = f[i], b = f[(i + 1) % f.size()];
      const int64_t ax = 2 * int64_t(a.x), ay = 2 * int64_t(a.y), bx = 2 * int64_t(b.x), by = 2 * int64_t(b.y);
      if ((ay < cy) == (by < cy)) continue;
      // The edge's crossing of the centre's row lies left of the centre.
      const int64_t lhs = (cy - ay) * (bx - ax), rhs = (cx - ax) * (by - ay);
      left += by > ay ? lhs < rhs : lhs > rhs;
    }
    return left % 2 == 1;
  };
  std::vector<std::vector<TPoint>> figures = {
      {{10, 10}, {30, 14}, {16, 33}},
      {{16, 33}, {30, 14}, {10, 10}},
      {{2, 2}, {37, 3}, {3, 4}},
      {{5, 5}, {35, 5}, {20, 30}},
      {{20, 4}, {35, 30}, {5, 30}},
      {{20, 30}, {4, 24}, {4, 36}},
      {{2, 2}, {12, 2}, {12, 12}, {2, 12}},
      {{4, 20}, {20, 4}, {36, 20}, {20, 12}},
      {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}},
      {{3, 3}, {30, 30}, {30, 3}, {3, 30}},
      {{-10, -6}, {25, 8}, {6, 50}},
      {{30, 20}, {60, 5}, {55, 45}},
      {{-20, -20}, {-5, -20}, {-5, -3}},
      {{7, 9}, {8, 9}, {8, 10}},
      {{10, 10}, {11, 30}, {10, 31}},
  };
  uint32_t seed = 12345;
  auto next = [&]() {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % 50) - 5;
  };
  for (int k = 0; k < 300; ++k) {
    std::vector<TPoint> f;
    for (int j = 0; j < 3 + k % 4; ++j) f.push_back({next(), next()});
    figures.push_back(f);
  }
  for (size_t k = 0; k < figures.size(); ++k) {
    const std::vector<TPoint>& f = figures[k];
    TBitmap b(40, 40);
    TCanvas& c = b.Canvas();
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clBlue;
    c.Polygon(f);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(b.Pixel(x, y), inside(f, x, y) ? clBlue : clWhite) << "figure " << k << ", pixel " << x << "," << y;
  }
}

TEST(Canvas, ViewportOriginMovesDrawingAndClippingStaysOnDevicePixels) {
  TBitmap b(40, 40);
  TCanvas& c = b.Canvas();
  c.SetViewportOrg({10, 10});
  TRect clip{10, 10, 30, 30};
  c.SelectClipRect(&clip);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 20, 20));
  c.Pen.Color = clBlack;
  c.MoveTo(-100, 5);
  c.LineTo(100, 5);  // device row 15
  EXPECT_EQ(b.Pixel(9, 15), clWhite);
  EXPECT_EQ(b.Pixel(10, 15), clBlack);
  EXPECT_EQ(b.Pixel(29, 15), clBlack);
  EXPECT_EQ(b.Pixel(30, 15), clWhite);
  c.Brush.Color = clRed;
  c.FillRect({-50, -50, 50, 50});
  EXPECT_EQ(Inked(b), Rect(10, 10, 30, 30));
  c.SelectClipRect(nullptr);
  c.SetViewportOrg({0, 0});
  c.SetPixel(0, 0, clBlue);
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
}

TEST(Canvas, FarOffCoordinatesDrawTheirVisiblePart) {
  TBitmap b(50, 50);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clBlack;
  c.Pen.Style = TPenStyle::psDot;
  c.MoveTo(-2000000000, 25);
  c.LineTo(2000000000, 25);
  EXPECT_GT(Count(b, clBlack, {0, 25, 50, 26}), 20);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 3;
  c.Brush.Color = clGreen;
  c.Polygon({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}});
  EXPECT_EQ(Count(b, clWhite), 0);
}

TEST(Canvas, ArcRunsCounterClockwiseFromStartToEnd) {
  TBitmap b(41, 41);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clBlack;
  // From the ray to the right round to the ray upwards: the upper right quarter.
  c.Arc(0, 0, 41, 41, 40, 20, 20, 0);
  EXPECT_GT(Count(b, clBlack, {21, 0, 41, 20}), 10);
  EXPECT_EQ(Count(b, clBlack, {0, 22, 41, 41}), 0);
  EXPECT_EQ(Count(b, clBlack, {0, 0, 18, 41}), 0);
}

TEST(Canvas, TextIsMeasuredWithARealFont) {
  TBitmap b(4, 4);
  TCanvas& c = b.Canvas();
  c.Font.SetHeight(-20);
  TSize w = c.TextExtent("W"), i = c.TextExtent("i");
  EXPECT_GT(w.cx, i.cx);  // empty boxes would be alike
  EXPECT_GE(w.cy, 20);
  EXPECT_EQ(c.TextWidth("WWW"), 3 * w.cx);
  EXPECT_EQ(c.TextWidth(""), 0);
  TABC abc;
  ASSERT_TRUE(c.GetCharABCWidths('W', abc));
  EXPECT_EQ(abc.abcA + int32_t(abc.abcB) + abc.abcC, w.cx);
  int32_t asc, desc, lead;
  c.GetTextMetrics(asc, desc, lead);
  EXPECT_EQ(asc + desc, w.cy);
  // A positive height is the cell height.
  c.Font.SetHeight(30);
  EXPECT_NEAR(c.TextHeight("x"), 30, 1);
  // The widths kept for a character belong to the font they were measured in.
  for (int twice = 0; twice < 2; ++twice) {
    ASSERT_TRUE(c.GetCharABCWidths('W', abc));
    EXPECT_EQ(abc.abcA + int32_t(abc.abcB) + abc.abcC, c.TextWidth("W"));
  }
}

TEST(Canvas, TextSitsAtItsReferencePointAtAnyAngle) {
  struct Case {
    int32_t orientation;
    uint32_t align;
    // Expected ink box relative to the reference point (100, 100), in the text's own size.
    std::function<TRect(TSize)> box;
  };
  std::vector<Case> cases = {
      {0, TA_LEFT | TA_TOP, [](TSize s) { return Rect(100, 100, 100 + s.cx, 100 + s.cy); }},
      {0, TA_RIGHT | TA_BOTTOM, [](TSize s) { return Rect(100 - s.cx, 100 - s.cy, 100, 100); }},
      {900, TA_LEFT | TA_TOP, [](TSize s) { return Rect(100, 100 - s.cx, 100 + s.cy, 100); }},
      {900, TA_CENTER | TA_TOP, [](TSize s) { return Rect(100, 100 - s.cx / 2, 100 + s.cy, 100 + s.cx / 2); }},
      {-900, TA_LEFT | TA_TOP, [](TSize s) { return Rect(100 - s.cy, 100, 100, 100 + s.cx); }},
  };
  for (const Case& k : cases) {
    TBitmap b(200, 200);
    TCanvas& c = b.Canvas();
    c.Font.SetHeight(-24);
    c.Font.Orientation = k.orientation;
    c.SetBkMode(TRANSPARENT);
    c.SetTextAlign(k.align);
    c.TextOut(100, 100, "HHHH");
    TSize s = c.TextExtent("HHHH");
    TRect want = k.box(s), got = Inked(b);
    // The ink lies inside the text cell, and fills most of it along the text.
    EXPECT_GE(got.Left, want.Left - 2) << k.orientation;
    EXPECT_GE(got.Top, want.Top - 2) << k.orientation;
    EXPECT_LE(got.Right, want.Right + 2) << k.orientation;
    EXPECT_LE(got.Bottom, want.Bottom + 2) << k.orientation;
    EXPECT_GT(std::max(got.Width(), got.Height()), s.cx * 3 / 4) << k.orientation;
  }
}

// Texts are shaped once and drawn again from their glyphs: the pixels must be
// the toolkit's own text output, at fractional (centred) positions and turned.
TEST(Canvas, TextDrawnAgainMatchesTheToolkitsTextOutput) {
  struct Case {
    const char* text;
    int32_t orientation;
    uint32_t align;
  };
  const Case cases[] = {{"-12.5 kN", 0, TA_LEFT | TA_TOP},   {"z: -5", 0, TA_CENTER | TA_BASELINE},
                        {"proj. x: 2", 300, TA_CENTER | TA_BOTTOM}, {"x': 3", 900, TA_RIGHT | TA_TOP},
                        {"\u00c1rv\u00edzt\u0171r\u0151 kNm/m\u00b2", 1537, TA_CENTER | TA_TOP}};
  for (const Case& k : cases) {
    TBitmap ours(220, 220), theirs(220, 220);
    TCanvas& c = ours.Canvas();
    c.Font.SetHeight(-15);
    c.Font.Orientation = k.orientation;
    c.SetBkMode(TRANSPARENT);
    c.SetTextAlign(k.align);
    for (int pass = 0; pass < 2; ++pass) c.TextOut(110, 110, k.text);  // the second from the cache
    int32_t asc, desc, lead;
    c.GetTextMetrics(asc, desc, lead);
    const int32_t w = c.TextWidth(k.text);
    QFont f(QString::fromStdString(c.Font.Name));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setPixelSize(15);
    QPainter p(&RasterOf(theirs).image);
    p.translate(110, 110);
    p.rotate(-k.orientation / 10.0);
    p.setFont(f);
    p.setPen(Qt::black);
    const double dx = (k.align & TA_CENTER) == TA_CENTER ? -w / 2.0 : (k.align & TA_CENTER) == TA_RIGHT ? -w : 0;
    const double dy = (k.align & TA_BASELINE) == TA_BASELINE ? 0 : (k.align & TA_BASELINE) == TA_BOTTOM ? -desc : asc;
    for (int pass = 0; pass < 2; ++pass) p.drawText(QPointF(dx, dy), QString::fromUtf8(k.text));
    p.end();
    EXPECT_GT(Count(ours, clWhite), 0) << k.text;
    EXPECT_LT(Count(ours, clWhite), 220 * 220 - 20) << k.text;
    EXPECT_TRUE(RasterOf(ours).image == RasterOf(theirs).image) << k.text;
  }
}

// Within a text run the canvas keeps one painter for its texts: what it draws,
// mixed with lines, fills and pictures, at angles, opaque, in colours kept and
// changed from one text to the next and under a changing clip, is what every
// text drawn by a painter of its own gives; a bitmap resized in the middle of
// a run keeps drawing.
TEST(Canvas, TextsOfARunAreTheTextsDrawnOneByOne) {
  auto scene = [](TCanvas& c, TBitmap& b) {
    TBitmap picture(6, 6);
    picture.Canvas().Brush.Color = clLime;
    picture.Canvas().FillRect({0, 0, 6, 6});
    c.Font.SetHeight(-13);
    const TColor inks[] = {clNavy, clNavy, clBlack, clMaroon, clMaroon};
    for (int k = 0; k < 12; ++k) {
      c.Font.Color = inks[k % 5];
      c.Font.Orientation = (k % 4) * 300;
      c.SetBkMode(k % 3 == 0 ? OPAQUE : TRANSPARENT);
      c.SetBkColor(clAqua);
      c.SetTextAlign(k % 2 ? TA_CENTER | TA_BASELINE : TA_LEFT | TA_TOP);
      c.TextOut(20 + 13 * k, 30 + 9 * k, "-" + std::to_string(k) + ".5 kN");
      c.Pen.Color = clRed;
      c.Pen.Width = k % 5 == 0 ? 3 : 1;
      c.MoveTo(5 * k, 0);
      c.LineTo(200 - 7 * k, 180);
      c.Brush.Color = clBlue;
      if (k % 4 == 1) c.Polygon({{10 * k, 100}, {10 * k + 30, 110}, {10 * k + 5, 140}});
      if (k % 4 == 2) c.Ellipse(10 * k, 20, 10 * k + 25, 40);
      if (k % 4 == 3) c.Draw(7 * k, 150, picture);
      if (k == 6) {
        const TRect clip{0, 0, 120, 200};
        c.SelectClipRect(&clip);
      }
      if (k == 9) c.SelectClipRect(nullptr);
      if (k == 10) b.SetSize(260, 220);
    }
  };
  TBitmap plain(220, 200), run(220, 200);
  scene(plain.Canvas(), plain);
  run.Canvas().BeginTextRun();
  scene(run.Canvas(), run);
  run.Canvas().EndTextRun();
  EXPECT_TRUE(RasterOf(plain).image == RasterOf(run).image);
  // After the run, the picture is free for any other painter.
  QPainter other;
  EXPECT_TRUE(other.begin(&RasterOf(run).image));
}

// An upright text is the same picture wherever it stands (half pixels of a
// centred text included), opaque or not, in a run or not, and also right
// after a turned text of the same run.
TEST(Canvas, UprightTextIsTheSamePictureWhereverItStands) {
  const uint32_t aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_TOP};
  constexpr int32_t kX = 110, kY = 50, kShiftX = 17, kShiftY = 21, kW = 240, kH = 120;
  for (uint32_t align : aligns)
    for (int32_t bk : {TRANSPARENT, OPAQUE})
      for (const char* text : {"-1.5 kN", "-12.25 kNm", "W"}) {
        auto draw = [&](int32_t x, int32_t y, bool inRun) {
          auto b = std::make_unique<TBitmap>(kW, kH);
          TCanvas& c = b->Canvas();
          if (inRun) c.BeginTextRun();
          c.Font.SetHeight(-13);
          c.SetBkColor(clAqua);
          c.SetBkMode(bk);
          if (inRun) {
            // Turned, and wholly off the picture: it only leaves the run's painter turned.
            c.Font.Orientation = 450;
            c.TextOut(-20, -20, "x");
            c.Font.Orientation = 0;
          }
          c.SetTextAlign(align);
          c.TextOut(x, y, text);
          if (inRun) c.EndTextRun();
          return b;
        };
        const auto here = draw(kX, kY, true), there = draw(kX + kShiftX, kY + kShiftY, false);
        const QImage& a = RasterOf(*here).image;
        EXPECT_LT(Count(*here, clWhite), kW * kH) << text;
        EXPECT_TRUE(a.copy(0, 0, kW - kShiftX, kH - kShiftY) ==
                    RasterOf(*there).image.copy(kShiftX, kShiftY, kW - kShiftX, kH - kShiftY))
            << text << " align " << align << " bk " << bk;
      }
}

// Labels anchored outside the surface are left out early; those whose cell
// still reaches in must be drawn.
TEST(Canvas, TextAnchoredOutsideIsDrawnWhereItReachesIn) {
  struct Case {
    int32_t x, y, orientation;
    uint32_t align;
    bool inked;
  };
  const Case cases[] = {{130, 10, 0, TA_RIGHT | TA_TOP, true},    {-40, 10, 0, TA_CENTER | TA_TOP, true},
                        {10, 90, 900, TA_LEFT | TA_TOP, true},     {10, -20, 0, TA_LEFT | TA_BOTTOM, false},
                        {-5000, 40, 0, TA_LEFT | TA_TOP, false},   {40, 1 << 28, 900, TA_LEFT | TA_TOP, false}};
  for (const Case& k : cases) {
    TBitmap b(100, 60);
    TCanvas& c = b.Canvas();
    c.Font.SetHeight(-14);
    c.Font.Orientation = k.orientation;
    c.SetTextAlign(k.align);
    c.SetBkMode(TRANSPARENT);
    c.TextOut(k.x, k.y, "WWWWWWWWWWWW");
    EXPECT_EQ(Count(b, clWhite) < 100 * 60, k.inked) << k.x << "," << k.y;
  }
}

TEST(Canvas, OpaqueTextFillsItsCell) {
  TBitmap b(100, 40);
  TCanvas& c = b.Canvas();
  c.Font.SetHeight(-16);
  c.SetBkColor(clYellow);
  c.SetBkMode(OPAQUE);
  c.TextOut(5, 5, "ab");
  TSize s = c.TextExtent("ab");
  EXPECT_EQ(b.Pixel(5, 5), clYellow);
  EXPECT_EQ(b.Pixel(5 + s.cx - 1, 5 + s.cy - 1), clYellow);
  EXPECT_EQ(b.Pixel(5 + s.cx, 5), clWhite);
}

TEST(Canvas, BitmapsDrawStretchedAndWithATransparentColour) {
  TBitmap src(4, 4);
  src.Canvas().Brush.Color = clFuchsia;
  src.Canvas().FillRect({0, 0, 4, 4});
  src.Canvas().Brush.Color = clNavy;
  src.Canvas().FillRect({1, 1, 3, 3});
  TBitmap b(20, 20);
  b.Canvas().StretchDraw({0, 0, 8, 8}, src);
  EXPECT_EQ(Count(b, clNavy), 16);
  EXPECT_EQ(Count(b, clFuchsia), 48);
  TBitmap t(20, 20);
  src.Transparent = true;  // the bottom-left pixel names the colour
  t.Canvas().Draw(10, 10, src);
  EXPECT_EQ(Count(t, clNavy), 4);
  EXPECT_EQ(Count(t, clFuchsia), 0);
  src.TransparentMode = TTransparentMode::tmFixed;
  src.TransparentColor = clNavy;
  TBitmap u(20, 20);
  u.Canvas().Draw(0, 0, src);
  EXPECT_EQ(Count(u, clNavy), 0);
  EXPECT_EQ(Count(u, clFuchsia), 12);
}

TEST(Canvas, CopyRectWithInversionTwiceRestores) {
  TBitmap src(10, 10), dst(10, 10);
  src.Canvas().Brush.Color = RGB(12, 200, 99);
  src.Canvas().FillRect({0, 0, 5, 10});
  dst.Canvas().Brush.Color = RGB(70, 7, 150);
  dst.Canvas().FillRect({3, 0, 10, 10});
  TBitmap before;
  before.Assign(dst);
  dst.Canvas().CopyMode = cmSrcInvert;
  dst.Canvas().CopyRect({0, 0, 10, 10}, src.Canvas(), {0, 0, 10, 10});
  EXPECT_NE(dst.Pixel(4, 4), before.Pixel(4, 4));
  dst.Canvas().CopyRect({0, 0, 10, 10}, src.Canvas(), {0, 0, 10, 10});
  for (int y = 0; y < 10; ++y) EXPECT_EQ(Row(dst, y, 0, 10), Row(before, y, 0, 10));
}

TEST(Canvas, CanvasWithoutSurfaceDrawsNothingAndReadsNoPixel) {
  TCanvas c;
  c.MoveTo(0, 0);
  c.LineTo(10, 10);
  c.Rectangle(0, 0, 5, 5);
  c.TextOut(0, 0, "x");
  EXPECT_EQ(c.Pixel(0, 0), CLR_INVALID);
  EXPECT_EQ(c.SurfaceSize(), (TSize{0, 0}));
  TBitmap b(3, 3);
  EXPECT_EQ(b.Canvas().Pixel(3, 0), CLR_INVALID);
}

TEST(Canvas, SymbolFaceDrawsGreekLetters) {
  TBitmap b(4, 4);
  TCanvas& c = b.Canvas();
  c.Font.SetHeight(-20);
  c.Font.Name = "Symbol";
  TSize alpha = c.TextExtent("a");
  c.Font.Name = "DejaVu Sans";
  EXPECT_EQ(alpha, c.TextExtent("\u03b1"));
  EXPECT_NE(c.TextExtent("a").cx, c.TextExtent("\u03c9").cx);
  // The face's 0xC6, the diameter sign of reinforcement labels, is the
  // empty set sign and not the Latin letter of that code.
  c.Font.Name = "Symbol";
  const TSize diameter = c.TextExtent("\u00c6");
  c.Font.Name = "DejaVu Sans";
  EXPECT_EQ(diameter, c.TextExtent("\u2205"));
  EXPECT_NE(diameter, c.TextExtent("\u00c6"));
}

// A text drawn is converted for its face: the same characters written in the "Symbol" face and in
// a plain one, one after the other and again (the second time from what was kept), are the Greek
// letters and the Latin ones each time.
TEST(Canvas, TheSameCharactersDrawnInTheSymbolFaceAndAPlainOneStayApart) {
  auto draw = [](const std::string& face, const std::string& text, TBitmap& b) {
    TCanvas& c = b.Canvas();
    c.Font.SetHeight(-20);
    c.Font.Name = face;
    c.SetBkMode(TRANSPARENT);
    c.TextOut(4, 4, text);
  };
  TBitmap greek(40, 40), latin(40, 40);
  draw("DejaVu Sans", "\u03b1\u2205", greek);
  draw("DejaVu Sans", "a\u00c6", latin);
  ASSERT_FALSE(RasterOf(greek).image == RasterOf(latin).image);
  TBitmap mixed(40, 40);
  mixed.Canvas().BeginTextRun();
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* face : {"Symbol", "DejaVu Sans", "Symbol"}) {
      TBitmap b(40, 40);
      draw(face, "a\u00c6", b);
      const bool symbol = face[0] == 'S';
      EXPECT_TRUE(RasterOf(b).image == RasterOf(symbol ? greek : latin).image) << face << " pass " << pass;
      // The same on a canvas that keeps its painter for the texts of a run.
      mixed.Canvas().Brush.Color = clWhite;
      mixed.Canvas().FillRect({0, 0, 40, 40});
      draw(face, "a\u00c6", mixed);
      EXPECT_TRUE(RasterOf(mixed).image == RasterOf(symbol ? greek : latin).image) << face << " run, pass " << pass;
    }
  }
  mixed.Canvas().EndTextRun();
}

TEST(Canvas, ColoursAreRgbWordsWithThePaletteFlag) {
  TBitmap b(4, 1);
  TCanvas& c = b.Canvas();
  c.SetPixel(0, 0, kPaletteFlag | RGB(10, 20, 30));  // palette-relative: the same colour on true colour
  c.SetPixel(1, 0, clWindowText);                     // a system colour
  c.Brush.Color = kPaletteFlag | clRed;
  c.FillRect({2, 0, 4, 1});
  EXPECT_EQ(b.Pixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetRValue(b.Pixel(0, 0)), 10);
  EXPECT_EQ(GetBValue(b.Pixel(0, 0)), 30);
  EXPECT_EQ(b.Pixel(1, 0), clBlack);
  EXPECT_EQ(b.Pixel(3, 0), clRed);
}

// Lines with their ends drawn in one call are the lines drawn one by one: thin, wide, dotted in an
// opaque background, inverting and clear pens, in colours that overlap, under a clip and a moved
// viewport, wholly and partly off the picture, of no length; the pen ends where the last one ends.
TEST(Canvas, LinesWithEndsAreTheLinesDrawnOneByOne) {
  const std::vector<TPoint> pts = {{2, 3},   {60, 41},  {60, 41},  {10, 70}, {-30, -8}, {25, 12}, {33, 33},
                                   {33, 33}, {79, 2},   {140, 90}, {5, 78},  {5, 10},   {70, 60}, {12, 60},
                                   {-50, 20}, {-10, 30}, {40, 2},  {44, 76}};
  const int32_t lines = int32_t(pts.size() / 2);
  struct TCase {
    TPenStyle style;
    int32_t width;
    TPenMode mode;
  };
  const TCase cases[] = {{TPenStyle::psSolid, 1, TPenMode::pmCopy},  {TPenStyle::psSolid, 3, TPenMode::pmCopy},
                         {TPenStyle::psDot, 1, TPenMode::pmCopy},    {TPenStyle::psSolid, 1, TPenMode::pmXor},
                         {TPenStyle::psClear, 1, TPenMode::pmCopy},  {TPenStyle::psDash, 2, TPenMode::pmNotXor}};
  for (const TCase& k : cases) {
    for (bool clipped : {false, true}) {
      auto prepare = [&](TCanvas& c) {
        c.Brush.Color = clYellow;
        c.FillRect({0, 0, 80, 80});
        c.SetBkMode(OPAQUE);
        c.SetBkColor(clAqua);
        c.Pen.Style = k.style;
        c.Pen.Width = k.width;
        c.Pen.Mode = k.mode;
        c.Pen.Color = clRed;
        if (clipped) {
          const TRect clip{8, 6, 64, 70};
          c.SelectClipRect(&clip);
          c.SetViewportOrg({3, -2});
        }
      };
      TBitmap single(80, 80), together(80, 80);
      prepare(single.Canvas());
      for (int32_t i = 0; i < lines; ++i) {
        single.Canvas().MoveTo(pts[size_t(2 * i)].x, pts[size_t(2 * i)].y);
        single.Canvas().LineToWithEnd(pts[size_t(2 * i + 1)].x, pts[size_t(2 * i + 1)].y, clBlue);
      }
      prepare(together.Canvas());
      together.Canvas().LinesWithEnds(pts.data(), lines, clBlue);
      EXPECT_TRUE(RasterOf(single).image == RasterOf(together).image)
          << "style " << int(k.style) << " width " << k.width << " mode " << int(k.mode) << " clipped " << clipped;
      EXPECT_EQ(together.Canvas().PenPos(), single.Canvas().PenPos());
      EXPECT_EQ(together.Canvas().PenPos(), pts.back());
    }
  }
}
