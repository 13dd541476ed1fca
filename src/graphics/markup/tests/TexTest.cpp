// Protects the markup text renderer: where exponents, indices and symbol letters go and how wide the texts measure.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Bitmap.h"
#include "graphics/markup/uTEX.h"

namespace {

struct TFixture {
  TBitmap bmp{200, 60};
  TTEX tex;
  explicit TFixture(int32_t height) {
    bmp.Canvas().Font.SetHeight(height);
    tex.SetDC(&bmp.Canvas());
  }
  // Width of text in one of the renderer's fonts.
  int32_t Plain(const TFont& f, const std::string& s) {
    TCanvas c;
    c.Font.Assign(f);
    return c.TextWidth(s);
  }
};

TRect Inked(const TBitmap& b, int x0, int x1) {
  TRect r{x1, b.Height(), x0, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (b.Pixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x); r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1); r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

}  // namespace

TEST(Tex, FontSizesFollowTheMainFont) {
  TFixture big(-16);
  EXPECT_EQ(big.tex.IndexSize, 70);
  EXPECT_EQ(big.tex.SuperOffset, -35);
  EXPECT_EQ(big.tex.SubOffset, 20);
  EXPECT_EQ(big.tex.IndexFontDef.Height(), -11);
  EXPECT_EQ(big.tex.SymbolFontDef.Name, "Symbol");
  EXPECT_EQ(big.tex.SymbolFontDef.Height(), -18);
  TFixture small(-12);
  EXPECT_EQ(small.tex.IndexSize, 80);
  EXPECT_EQ(small.tex.SuperOffset, -33);
  EXPECT_EQ(small.tex.SubOffset, 33);
  EXPECT_EQ(small.tex.LineHeight(), 18);
}

TEST(Tex, WidthsOfMarkedTexts) {
  TFixture f(-16);
  const TFont& m = f.tex.MainFont;
  const TFont& i = f.tex.IndexFontDef;
  EXPECT_EQ(f.tex.TextWidth(""), 0);
  // An exponent at the end: no gap after it.
  EXPECT_EQ(f.tex.TextWidth("m^2"), f.Plain(m, "m") + f.Plain(i, "2"));
  EXPECT_EQ(f.tex.TextWidth("m^2x"), f.Plain(m, "m") + f.Plain(i, "2") + 2 + f.Plain(m, "x"));
  // An exponent after an index stands above it.
  EXPECT_EQ(f.tex.TextWidth("x_i^2"), f.Plain(m, "x") + f.Plain(i, "2"));
  // Two indices side by side, then the gap.
  EXPECT_EQ(f.tex.TextWidth("A_s_a/"), f.Plain(m, "A") + f.Plain(i, "s") + f.Plain(i, "a") + 2 + f.Plain(m, "/"));
  // Trailing markers and colour markers draw nothing.
  EXPECT_EQ(f.tex.TextWidth("ab^"), f.Plain(m, "ab"));
  EXPECT_EQ(f.tex.TextWidth("a~b"), f.Plain(m, "a") + f.Plain(m, "b"));
  // A symbol letter is the Greek one at 110 percent.
  EXPECT_EQ(f.tex.TextWidth("\\a"), f.Plain(f.tex.SymbolFontDef, "a"));
  f.tex.IndexMarkup = false;
  EXPECT_EQ(f.tex.TextWidth("a_1"), f.Plain(m, "a") + f.Plain(m, "_1"));
}

TEST(Tex, ExponentIsDrawnRaisedAndIndexLowered) {
  TFixture f(-24);
  f.tex.TextOut(10, 5, "m^2");
  int32_t mw = f.Plain(f.tex.MainFont, "m");
  TRect base = Inked(f.bmp, 10, 10 + mw), up = Inked(f.bmp, 10 + mw, 200);
  ASSERT_GT(up.Right, up.Left);
  EXPECT_LT(up.Top, base.Top);
  TFixture g(-24);
  g.tex.TextOut(10, 5, "m_2");
  TRect down = Inked(g.bmp, 10 + mw, 200);
  EXPECT_GT(down.Bottom, base.Bottom);
}

TEST(Tex, TextsTooWideAreCutWithDots) {
  TFixture f(-14);
  std::string s = "A rather long caption for a narrow field";
  f.tex.TruncateToWidth(60, s);
  EXPECT_EQ(s.substr(s.size() - 3), "...");
  EXPECT_LE(f.tex.TextWidth(s), 60);
  std::string tiny = "Wide";
  f.tex.TruncateToWidth(2, tiny);
  EXPECT_EQ(tiny, "...");
  std::string fits = "ok";
  f.tex.TruncateToWidth(500, fits);
  EXPECT_EQ(fits, "ok");

  TFixture d(-14);
  d.bmp.Canvas().SetTextColor(clBlack);
  d.bmp.Canvas().SetBkColor(clYellow);
  int32_t w = d.tex.DrawInRect({20, 10, 80, 40}, "A rather long caption for a narrow field", 0);
  EXPECT_LE(w, 60);
  TRect ink = Inked(d.bmp, 0, 200);
  EXPECT_GE(ink.Left, 20);
  EXPECT_LE(ink.Right, 80);
  EXPECT_EQ(d.bmp.Pixel(20, 39), clYellow);  // the background of the copied area
}
