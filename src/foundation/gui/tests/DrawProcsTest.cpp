// Drawing procedures: stretched bitmaps are copied whole (no transparent colour), bitmaps become metafiles of their size, turned text centres on its point and leaves the canvas as it was, text blocks are measured line by line.
#include "foundation/gui/DrawProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/Strings.h"

#include <gtest/gtest.h>

namespace {
void Fill(TBitmap& b, TColor c) {
  b.Canvas().Brush.Color = c;
  b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
}

// Bounding box of the pixels that are not the given background.
TRect Ink(TBitmap& b, TColor background) {
  TRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas().Pixel(x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}
}  // namespace

TEST(DrawProcs, StretchedBitmapIsCopiedWithItsTransparentColour) {
  TBitmap src(2, 2);
  Fill(src, clRed);
  src.Canvas().SetPixel(0, 0, clWhite);
  src.Transparent = true;
  src.TransparentColor = clWhite;
  src.TransparentMode = TTransparentMode::tmFixed;
  TBitmap dst(40, 40);
  Fill(dst, clBlue);
  StretchBitmapToRect(dst.Canvas(), Rect(10, 10, 30, 30), src);
  EXPECT_EQ(dst.Canvas().Pixel(12, 12), clWhite);  // copied, not see-through
  EXPECT_EQ(dst.Canvas().Pixel(25, 25), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(29, 29), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(30, 30), clBlue);
  EXPECT_EQ(dst.Canvas().Pixel(9, 9), clBlue);
  EXPECT_TRUE(src.Transparent);
  // Height comes before width in the argument list.
  Fill(dst, clBlue);
  StretchBitmapToDC(dst.Canvas(), 0, 0, src, 10, 30);
  EXPECT_EQ(dst.Canvas().Pixel(29, 9), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(29, 10), clBlue);
  EXPECT_EQ(dst.Canvas().Pixel(30, 9), clBlue);
}

TEST(DrawProcs, BitmapToMetafileHoldsTheBitmapAtItsSize) {
  TBitmap src(8, 6);
  Fill(src, clLime);
  src.Canvas().SetPixel(7, 5, clRed);
  std::unique_ptr<TMetafile> mf = BitmapToMetafile(src);
  ASSERT_TRUE(mf);
  EXPECT_EQ(mf->Width(), 8);
  EXPECT_EQ(mf->Height(), 6);
  TBitmap out(8, 6);
  Fill(out, clBlack);
  out.Canvas().StretchDraw(Rect(0, 0, 8, 6), *mf);
  EXPECT_EQ(out.Canvas().Pixel(0, 0), clLime);
  EXPECT_EQ(out.Canvas().Pixel(7, 5), clRed);
}

TEST(DrawProcs, TurnedTextIsCentredOnItsPointAndTheCanvasIsRestored) {
  TBitmap b(200, 200);
  Fill(b, clWhite);
  TCanvas& c = b.Canvas();
  c.Font.SetHeight(-20);
  c.Font.Color = clBlack;
  c.SetBkMode(TRANSPARENT);
  c.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  TextOutRotated(c, 100, 100, true, 0, "HHHH");
  EXPECT_EQ(c.GetTextAlign(), uint32_t(TA_RIGHT | TA_BOTTOM));
  EXPECT_EQ(c.Font.Orientation, 0);
  EXPECT_EQ(c.Font.Height(), -20);
  TRect ink = Ink(b, clWhite);
  // The cell's top at y minus half the font height: capitals start a little below it.
  EXPECT_GE(ink.Top, 90);
  EXPECT_LT(ink.Top, 100);
  EXPECT_LE(std::abs((ink.Left + ink.Right) / 2 - 100), 2);

  // Upright: the text runs upward, centred on the point both ways.
  Fill(b, clWhite);
  c.Font.Orientation = 0;
  TextOutRotated(c, 100, 100, true, 90, "HHHH");
  ink = Ink(b, clWhite);
  EXPECT_GT(ink.Bottom - ink.Top, ink.Right - ink.Left);
  EXPECT_LE(std::abs((ink.Top + ink.Bottom) / 2 - 100), 2);
  EXPECT_LE(std::abs((ink.Left + ink.Right) / 2 - 100), 4);
  EXPECT_EQ(c.Font.Orientation, 0);
}

TEST(DrawProcs, TextBlockIsTheWidestLineByTheLineHeightTimesTheLines) {
  TBitmap b(10, 10);
  TCanvas& c = b.Canvas();
  c.Font.SetHeight(-16);
  TStringList lines;
  lines.Add("short");
  lines.Add("a much longer line");
  lines.Add("");
  TTextBlockExtent e;
  int32_t h = -1;
  ASSERT_TRUE(MeasureTextBlock(c, lines, e, h));
  EXPECT_EQ(h, 3 * c.TextHeight("fg"));
  EXPECT_EQ(e.Width, c.TextWidth("a much longer line"));
  EXPECT_GE(e.LeftOverhang, 0);
  EXPECT_GE(e.RightOverhang, 0);

  TStringList none;
  ASSERT_TRUE(MeasureTextBlock(c, none, e, h));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(e.Width, 0);
}

TEST(DrawProcs, KeptAspectRectangleFillsTheTighterSideAndCentresTheOther) {
  struct Case {
    int32_t w, h;
    TRect area, expected;
  };
  const Case cases[] = {
      {200, 100, Rect(10, 20, 110, 220), Rect(10, 95, 110, 145)},  // wide picture in a tall box
      {100, 200, Rect(0, 0, 400, 100), Rect(175, 0, 225, 100)},    // tall picture in a wide box
      {30, 20, Rect(5, 5, 65, 45), Rect(5, 5, 65, 45)},            // same proportions: the whole box
      {3, 1, Rect(0, 0, 10, 10), Rect(0, 3, 10, 6)},               // 10/3 rounds to 3, centred at 3
      {0, 50, Rect(7, 8, 70, 80), Rect(7, 8, 7, 8)},               // no picture size
      {50, 50, Rect(7, 8, 7, 80), Rect(7, 8, 7, 8)},               // empty box
  };
  for (const Case& c : cases) {
    TRect r{};
    FitRectKeepAspect(c.w, c.h, c.area, r);
    EXPECT_EQ(r.Left, c.expected.Left) << c.w << "x" << c.h;
    EXPECT_EQ(r.Top, c.expected.Top) << c.w << "x" << c.h;
    EXPECT_EQ(r.Right, c.expected.Right) << c.w << "x" << c.h;
    EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.w << "x" << c.h;
  }
}
