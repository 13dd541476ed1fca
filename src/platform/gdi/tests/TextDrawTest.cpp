// Protects the layout of text in a rectangle: measured size, breaking at blanks, alignment and accelerator marks; and text drawn on a one-bit picture as wide as it measures.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/TextDraw.h"

namespace {

// Columns and rows that hold a pixel other than white.
TRect InkedText(const TBitmap& b) {
  TRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

struct Surface {
  TBitmap bmp{300, 120};
  Surface() {
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(Rect(0, 0, 300, 120));
    bmp.Canvas().Font.SetHeight(-12);
    bmp.Canvas().SetBkMode(TRANSPARENT);
  }
  TCanvas& c() { return bmp.Canvas(); }
  int LineHeight() {
    int a, d, l;
    c().GetTextMetrics(a, d, l);
    return a + d;
  }
};

}  // namespace

TEST(TextDraw, MeasuresWithoutDrawing) {
  Surface s;
  TRect r = Rect(10, 10, 10, 10);
  int h = DrawText(s.c(), "Span length", r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(h, s.LineHeight());
  EXPECT_EQ(r.Width(), s.c().TextWidth("Span length"));
  EXPECT_EQ(r.Height(), s.LineHeight());
  EXPECT_EQ(InkedText(s.bmp).Right, -1) << "measuring draws nothing";
  // Line breaks count as lines.
  r = Rect(0, 0, 0, 0);
  EXPECT_EQ(DrawText(s.c(), "one\ntwo\r\nthree", r, DT_CALCRECT | DT_NOPREFIX), 3 * s.LineHeight());
  EXPECT_EQ(r.Width(), s.c().TextWidth("three"));
}

TEST(TextDraw, BreaksAtBlanksAndKeepsLongWordsWhole) {
  Surface s;
  const int w = s.c().TextWidth("alpha beta");
  TRect r = Rect(0, 0, w, 0);
  EXPECT_EQ(DrawText(s.c(), "alpha beta gamma", r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), 2 * s.LineHeight());
  // A word wider than the rectangle is not cut.
  r = Rect(0, 0, 5, 0);
  EXPECT_EQ(DrawText(s.c(), "construction", r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), s.LineHeight());
  EXPECT_EQ(r.Width(), s.c().TextWidth("construction"));
}

TEST(TextDraw, AlignsRightAndCentresVertically) {
  Surface s;
  TRect r = Rect(20, 0, 280, 120);
  DrawText(s.c(), "Load", r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  TRect ink = InkedText(s.bmp);
  EXPECT_LE(ink.Right, 280);
  EXPECT_GE(ink.Right, 275);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 60, s.LineHeight() / 2);
}

TEST(TextDraw, AmpersandsAreMarksUnlessNoPrefix) {
  Surface a, b;
  TRect r1 = Rect(0, 0, 300, 40), r2 = r1;
  DrawText(a.c(), "&Save", r1, DT_SINGLELINE);
  DrawText(b.c(), "&Save", r2, DT_SINGLELINE | DT_NOPREFIX);
  TRect inkA = InkedText(a.bmp), inkB = InkedText(b.bmp);
  EXPECT_LT(inkA.Right, inkB.Right) << "the mark itself is not drawn";
  EXPECT_GT(inkA.Bottom, inkB.Bottom) << "the marked letter is underlined";
  TRect m = Rect(0, 0, 0, 0);
  DrawText(a.c(), "R&&D", m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.Width(), a.c().TextWidth("R&D"));
}

// Unsmoothed glyphs are hinted wider than smoothed ones: laid out with their
// own widths, a text on a one-bit picture outgrew what it measured, and a
// label cut to its measured width lost its last letter.
TEST(TextDraw, TextOnAOneBitPictureKeepsToItsMeasuredWidth) {
  const struct {
    const char* text;
    int height;
    const char* face;
  } cases[] = {
      {"Design code", -12, "Arial"},
      {": Hungarian code", -12, "Arial"},
      {"Load case of the longest name we write", -11, "DejaVu Sans"},
      {"Wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", -13, "DejaVu Sans"},
      {"Verdana the bold face", -10, "Verdana"},
  };
  for (const auto& c : cases) {
    for (bool bold : {false, true}) {
      TBitmap smooth(600, 40), mono(600, 40);
      mono.SetMonochrome(true);
      for (TBitmap* b : {&smooth, &mono}) {
        TCanvas& k = b->Canvas();
        k.Brush.Color = clWhite;
        k.FillRect(Rect(0, 0, 600, 40));
        k.Font.Name = c.face;
        k.Font.Style = bold ? fsBold : 0;
        k.Font.SetHeight(c.height);
        k.Font.Color = clBlack;
        k.SetBkMode(TRANSPARENT);
        k.TextOut(10, 5, c.text);
      }
      const int measured = mono.Canvas().TextWidth(c.text);
      EXPECT_EQ(measured, smooth.Canvas().TextWidth(c.text)) << c.text;
      const TRect ink = InkedText(mono);
      ASSERT_GT(ink.Right, 10) << c.text << ": nothing drawn";
      // The last glyph may reach a pixel past its advance, no more.
      EXPECT_LE(ink.Right, 10 + measured + 1) << c.text << (bold ? " (bold)" : "");
      EXPECT_GE(ink.Right, 10 + measured - measured / 10) << c.text << ": drawn much narrower than measured";
    }
  }
}
