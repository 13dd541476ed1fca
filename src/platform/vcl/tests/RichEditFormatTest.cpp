// The rich edit's page formatting: a text paginated into rectangles breaks
// between lines where the canvas's own line heights put the breaks, and a
// rendered range reaches a metafile as text runs with their fonts.
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/PrintSystem.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/tests/support/PrintServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// 360 pixels per inch: four twips a pixel, so rectangles convert exactly.
constexpr int32_t kRichFmtTestDpi = 360;
constexpr int32_t kRichFmtTestTwips = 1440 / kRichFmtTestDpi;

TRichRun RichFmtRun(std::string text, int32_t halfPt = 20, bool bold = false, bool underline = false,
                    uint32_t color = kRichAutoColor) {
  return TRichRun{TRichCharFormat{"Arial", halfPt, bold, false, underline, color}, std::move(text)};
}

TRichParagraph RichFmtPara(std::vector<TRichRun> runs, TRichAlign align = TRichAlign::raLeft, bool bullet = false) {
  return TRichParagraph{align, bullet, std::move(runs)};
}

struct RichEditFormat : ::testing::Test {
  TRichEdit edit{nullptr};
  TCanvas ref;
  void SetUp() override {
    ref.PixelsPerInchX = kRichFmtTestDpi;
    ref.PixelsPerInchY = kRichFmtTestDpi;
  }
  // The canvas's own height of a line of Arial at that many half points.
  int32_t LineHeight(int32_t halfPt, TFontStyles style = 0) {
    ref.Font.Name = "Arial";
    ref.Font.Style = style;
    ref.Font.SetHeight(-(halfPt * kRichFmtTestDpi + 72) / 144);
    return ref.TextHeight("fg");
  }
  // A line of Arial at that size holding regular and bold runs: the higher
  // ascent and the deeper descent of the two.
  int32_t MixedLineHeight(int32_t halfPt) {
    int32_t asc[2], desc[2], leading = 0;
    for (int k = 0; k < 2; ++k) {
      LineHeight(halfPt, k ? fsBold : 0);
      ref.GetTextMetrics(asc[k], desc[k], leading);
    }
    return std::max(asc[0], asc[1]) + std::max(desc[0], desc[1]);
  }
  int32_t Width(const std::string& s, int32_t halfPt = 20, TFontStyles style = 0) {
    ref.Font.Name = "Arial";
    ref.Font.Style = style;
    ref.Font.SetHeight(-(halfPt * kRichFmtTestDpi + 72) / 144);
    return ref.TextWidth(s);
  }
  void SetParagraphs(std::vector<TRichParagraph> paras) {
    TRichDocument doc;
    doc.Paragraphs = std::move(paras);
    edit.SetDocument(doc);
  }
  static TFormatRange Range(int32_t widthPx, int32_t heightPx, int32_t first = 0, int32_t last = -1,
                            int32_t leftPx = 0, int32_t topPx = 0) {
    TFormatRange r;
    r.PageTwips = {0, 0, 8 * 1440, 11 * 1440};
    r.RectTwips = {leftPx * kRichFmtTestTwips, topPx * kRichFmtTestTwips, (leftPx + widthPx) * kRichFmtTestTwips,
                   (topPx + heightPx) * kRichFmtTestTwips};
    r.First = first;
    r.Last = last;
    return r;
  }
  // Renders range into a metafile at the test resolution; the text outputs.
  std::vector<TMetaRecord> Render(const TFormatRange& r, int32_t* result = nullptr, int32_t* bottom = nullptr) {
    TMetafile mf;
    int32_t f = 0, b = 0;
    {
      TMetafileCanvas mc(mf, &ref);
      f = edit.FormatRange(&mc, r, true, b);
    }
    if (result) *result = f;
    if (bottom) *bottom = b;
    return mf.Records();
  }
  static std::vector<TMetaRecord> TextOuts(const std::vector<TMetaRecord>& recs) {
    std::vector<TMetaRecord> out;
    for (const TMetaRecord& r : recs)
      if (r.Op == TMetaOp::TextOut) out.push_back(r);
    return out;
  }
};

}  // namespace

// Ten one-line paragraphs "Line 1" .. "Line 10": paragraph k starts at 7 (k - 1);
// the text is 9 x 7 + 7 = 70 characters long.
TEST_F(RichEditFormat, PagesBreakBetweenLinesAtTheCanvasLineHeight) {
  std::vector<TRichParagraph> paras;
  for (int k = 1; k <= 10; ++k) paras.push_back(RichFmtPara({RichFmtRun("Line " + std::to_string(k))}));
  SetParagraphs(paras);
  ASSERT_EQ(edit.GetTextLen(), 70);
  const int32_t lh = LineHeight(20);
  ASSERT_GT(lh, 0);
  struct Case {
    int32_t heightPx;
    int32_t linesPerPage;
  } cases[] = {
      {lh, 1}, {lh * 7 / 2, 3}, {lh * 4, 4}, {lh * 4 - 1, 3}, {lh * 20, 10}, {lh / 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heightPx);
    for (bool render : {false, true}) {
      std::vector<int32_t> starts;
      int32_t first = 0;
      for (int guard = 0; guard < 20 && (starts.empty() || first < 70); ++guard) {
        starts.push_back(first);
        int32_t bottom = 0;
        TMetafile mf;
        TMetafileCanvas mc(mf, &ref);
        const int32_t f = edit.FormatRange(&mc, Range(3000, c.heightPx, first), render, bottom);
        const int32_t lines = std::min(c.linesPerPage, 10 - int32_t(starts.size() - 1) * c.linesPerPage);
        EXPECT_EQ(bottom, lines * lh * kRichFmtTestTwips);
        ASSERT_GT(f, first);
        first = f;
      }
      std::vector<int32_t> expected;
      for (int32_t line = 0; line < 10; line += c.linesPerPage) expected.push_back(7 * line);
      EXPECT_EQ(starts, expected) << "render " << render;
      EXPECT_EQ(first, 70);
    }
  }
}

TEST_F(RichEditFormat, NothingIsPlacedForAnEmptyRangeOrWhereNoLineFits) {
  SetParagraphs({RichFmtPara({RichFmtRun("Line 1")}), RichFmtPara({RichFmtRun("Line 2")})});
  const int32_t lh = LineHeight(20);
  int32_t result = -1, bottom = -1;
  // An empty range, a range past the end, and a range turned round.
  for (auto [first, last] : {std::pair{3, 3}, std::pair{20, -1}, std::pair{9, 4}}) {
    SCOPED_TRACE(first);
    auto recs = Render(Range(3000, lh * 5, first, last, 0, 100), &result, &bottom);
    EXPECT_EQ(result, std::min(first, edit.GetTextLen()));
    EXPECT_EQ(bottom, 100 * kRichFmtTestTwips);
    EXPECT_TRUE(TextOuts(recs).empty());
  }
  // The rest of a page lower than a line, for a flow that moves on to a fresh page.
  TFormatRange r = Range(3000, lh - 1, 7, -1, 0, 100);
  r.KeepFirstLine = false;
  EXPECT_EQ(edit.FormatRange(nullptr, r, false, bottom), 7);
  EXPECT_EQ(bottom, 100 * kRichFmtTestTwips);
  // An empty text.
  SetParagraphs({});
  EXPECT_EQ(edit.FormatRange(nullptr, Range(3000, lh * 5), false, bottom), 0);
}

TEST_F(RichEditFormat, WordsWrapAtSpacesAndLongWordsAtCharacters) {
  // "aaaa bbbb cccc dddd eeee": a rectangle wider than two words and narrower
  // than three takes two a line; a line ends after its trailing space.
  SetParagraphs({RichFmtPara({RichFmtRun("aaaa bbbb cccc dddd eeee")})});
  const int32_t w2 = Width("aaaa bbbb"), w3 = Width("aaaa bbbb cccc");
  const int32_t lh = LineHeight(20);
  int32_t bottom = 0;
  EXPECT_EQ(edit.FormatRange(&ref, Range((w2 + w3) / 2, lh * 2), false, bottom), 20);
  EXPECT_EQ(edit.FormatRange(&ref, Range((w2 + w3) / 2, lh * 2, 20), false, bottom), 24);
  EXPECT_EQ(bottom, lh * kRichFmtTestTwips);
  int32_t result = 0;
  auto outs = TextOuts(Render(Range((w2 + w3) / 2, lh * 3), &result, &bottom));
  EXPECT_EQ(result, 24);
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[0].Text, "aaaa bbbb");
  EXPECT_EQ(outs[2].Text, "eeee");
  EXPECT_EQ(outs[1].Pts[0].y - outs[0].Pts[0].y, lh);

  // One word three times as wide as the rectangle: cut into lines that each fit.
  const std::string word(30, 'W');
  SetParagraphs({RichFmtPara({RichFmtRun(word)})});
  const int32_t width = Width(word) / 3 + 2;
  outs = TextOuts(Render(Range(width, lh * 10), &result, &bottom));
  EXPECT_EQ(result, 30);
  ASSERT_GE(outs.size(), 3u);
  ASSERT_LE(outs.size(), 4u);
  std::string joined;
  for (const TMetaRecord& o : outs) {
    EXPECT_LE(Width(o.Text), width) << o.Text;
    joined += o.Text;
  }
  EXPECT_EQ(joined, word);
  EXPECT_EQ(bottom, int32_t(outs.size()) * lh * kRichFmtTestTwips);
}

TEST_F(RichEditFormat, RenderedTextReachesTheMetafileAsRunsWithTheirFonts) {
  const uint32_t red = 0x0000FF;
  SetParagraphs({
      RichFmtPara({RichFmtRun("Plain "), RichFmtRun("Bold", 20, true), RichFmtRun(" Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC")}),
      RichFmtPara({RichFmtRun("Under", 28, false, true, red)}),
      RichFmtPara({RichFmtRun("Item")}, TRichAlign::raLeft, true),
  });
  const int32_t lh = LineHeight(20), lhBig = LineHeight(28), lhMixed = MixedLineHeight(20);
  const int32_t left = 50, top = 80;
  int32_t result = 0, bottom = 0;
  auto recs = Render(Range(3000, lh * 10, 0, -1, left, top), &result, &bottom);
  EXPECT_EQ(result, edit.GetTextLen());
  EXPECT_EQ(bottom, (top + lhMixed + lhBig + lh) * kRichFmtTestTwips);
  EXPECT_LE(bottom, (top + lh * 10) * kRichFmtTestTwips);

  // Each text output with the font in force when it was drawn.
  struct Out {
    std::string text;
    uint8_t style;
    int32_t height;
    TColor color;
    TPoint at;
  };
  std::vector<Out> outs;
  uint8_t style = 0;
  int32_t height = 0;
  TColor color = 0;
  for (const TMetaRecord& r : recs) {
    if (r.Op == TMetaOp::Font) {
      style = r.Style;
      height = r.FontHeight;
    }
    if (r.Op == TMetaOp::TextColor) color = r.Color;
    if (r.Op == TMetaOp::TextOut) outs.push_back({r.Text, style, height, color, r.Pts[0]});
  }
  ASSERT_EQ(outs.size(), 6u);
  const Out expected[] = {
      {"Plain", 0, -50, clBlack, {left, 0}},
      {"Bold", fsBold, -50, clBlack, {left + Width("Plain "), 0}},
      {" Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC", 0, -50, clBlack, {left + Width("Plain ") + Width("Bold", 20, fsBold), 0}},
      {"Under", fsUnderline, -70, TColor(red), {left, 0}},
      {"\xE2\x80\xA2", 0, -50, clBlack, {left, 0}},
      {"Item", 0, -50, clBlack, {left + 360 / kRichFmtTestTwips, 0}},
  };
  for (size_t k = 0; k < outs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(outs[k].text, expected[k].text);
    EXPECT_EQ(outs[k].style, expected[k].style);
    EXPECT_EQ(outs[k].height, expected[k].height);
    EXPECT_EQ(outs[k].color, expected[k].color);
    EXPECT_NEAR(outs[k].at.x, expected[k].at.x, 1);
    EXPECT_GT(outs[k].at.y, top);
    EXPECT_LT(outs[k].at.y, bottom / kRichFmtTestTwips);
  }
  // The bold run and its neighbours stand on one baseline, each line below the last.
  EXPECT_EQ(outs[0].at.y, outs[1].at.y);
  EXPECT_EQ(outs[1].at.y, outs[2].at.y);
  EXPECT_GT(outs[3].at.y, outs[2].at.y);
  EXPECT_EQ(outs[4].at.y, outs[5].at.y);
  EXPECT_GT(outs[4].at.y, outs[3].at.y);

  // Only the second paragraph's characters [21, 26): its line alone.
  auto part = TextOuts(Render(Range(3000, lh * 10, 21, 26, left, top), &result, &bottom));
  ASSERT_EQ(part.size(), 1u);
  EXPECT_EQ(part[0].Text, "Under");
  EXPECT_EQ(result, 26);
  EXPECT_EQ(bottom, (top + lhBig) * kRichFmtTestTwips);
}

TEST_F(RichEditFormat, AlignmentsPlaceTheLineInTheRectangle) {
  const int32_t width = 2000, w = Width("Centre me");
  struct Case {
    TRichAlign align;
    int32_t x;
  } cases[] = {{TRichAlign::raLeft, 0}, {TRichAlign::raCenter, (width - w) / 2}, {TRichAlign::raRight, width - w}};
  for (const Case& c : cases) {
    SetParagraphs({RichFmtPara({RichFmtRun("Centre me")}, c.align)});
    auto outs = TextOuts(Render(Range(width, 1000, 0, -1, 10, 0)));
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_NEAR(outs[0].Pts[0].x, 10 + c.x, 2) << int(c.align);
  }
  // Justified: the words of a line that is not the paragraph's last spread to
  // both edges; the last line stays at the left.
  SetParagraphs({RichFmtPara({RichFmtRun("aaaa bbbb cccc dddd eeee")}, TRichAlign::raJustify)});
  const int32_t narrow = (Width("aaaa bbbb cccc") + Width("aaaa bbbb cccc dddd")) / 2;
  auto outs = TextOuts(Render(Range(narrow, 1000, 0, -1, 10, 0)));
  ASSERT_EQ(outs.size(), 4u);
  EXPECT_EQ(outs[0].Text, "aaaa");
  EXPECT_EQ(outs[0].Pts[0].x, 10);
  EXPECT_EQ(outs[2].Text, "cccc");
  EXPECT_NEAR(outs[2].Pts[0].x + Width("cccc"), 10 + narrow, 2);
  EXPECT_EQ(outs[3].Text, "dddd eeee");
  EXPECT_EQ(outs[3].Pts[0].x, 10);
  // Tabs stop every half inch (180 pixels at 360 per inch).
  SetParagraphs({RichFmtPara({RichFmtRun("ab\tcd\t\tef")})});
  outs = TextOuts(Render(Range(width, 1000, 0, -1, 10, 0)));
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[0].Pts[0].x, 10);
  EXPECT_EQ(outs[1].Text, "cd");
  EXPECT_EQ(outs[1].Pts[0].x, 10 + 180);
  EXPECT_EQ(outs[2].Text, "ef");
  EXPECT_EQ(outs[2].Pts[0].x, 10 + 540);
}

TEST_F(RichEditFormat, AChangedTextIsFormattedAfresh) {
  SetParagraphs({RichFmtPara({RichFmtRun("one")})});
  int32_t bottom = 0;
  EXPECT_EQ(edit.FormatRange(nullptr, Range(3000, 1000), false, bottom), 3);
  edit.SetText("one\ntwo three");
  EXPECT_EQ(edit.FormatRange(nullptr, Range(3000, 1000), false, bottom), 13);
  edit.SetSelStart(13);
  edit.SetSelText(" four");
  EXPECT_EQ(edit.FormatRange(nullptr, Range(3000, 1000), false, bottom), 18);
}

// Forty paragraphs "Para 1" .. "Para 40" in 10 point type paged on the print
// canvas of a job (300 dpi) into rectangles of 25 lines, the job printed to
// a PDF file: two pages, the text read back from the PDF as text.
TEST_F(RichEditFormat, PagesPrintedToPdfKeepTheirTextAsText) {
  std::vector<TRichParagraph> paras;
  for (int k = 1; k <= 40; ++k) {
    std::vector<TRichRun> runs{RichFmtRun("Para " + std::to_string(k) + " ")};
    if (k == 40) runs = {RichFmtRun("Para 40 "), RichFmtRun("Bold", 20, true), RichFmtRun(" Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC")};
    paras.push_back(RichFmtPara(runs));
  }
  SetParagraphs(paras);
  const std::string folder = sys::CreatePrivateTempFolder("richfmt");
  const std::string pdf = folder + "pages.pdf";
  prn::TPrintJob job;
  ASSERT_TRUE(job.Start("", "Rich text", pdf, prn::TDeviceMode{})) << job.ErrorText();
  TCanvas& canvas = job.Canvas();
  ASSERT_EQ(canvas.PixelsPerInchY, 300);
  canvas.Font.Name = "Arial";
  canvas.Font.SetHeight(-(20 * 300 + 72) / 144);
  const int32_t lh = canvas.TextHeight("fg");
  TFormatRange r;
  r.PageTwips = {0, 0, 11906, 16838};
  r.RectTwips = {720, 720, 720 + 6 * 1440, 720 + lh * 25 * 1440 / 300};
  int32_t first = 0, bottom = 0, pages = 0;
  std::vector<int32_t> starts;
  while (first < edit.GetTextLen() && pages < 10) {
    if (pages++ > 0) {
      ASSERT_TRUE(job.NewPage());
    }
    starts.push_back(first);
    r.First = first;
    first = edit.FormatRange(&canvas, r, true, bottom);
    EXPECT_LE(bottom, r.RectTwips.Bottom);
  }
  ASSERT_TRUE(job.Finish()) << job.ErrorText();
  // "Para 1 " .. "Para 9 " take 8 characters with their ends, the rest 9.
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 9 * 8 + 16 * 9}));
  EXPECT_EQ(korvan::test::PdfPageCount(pdf), 2);
  const std::string text = korvan::test::PdfText(pdf);
  const size_t feed = text.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_LT(text.find("Para 25"), feed);
  EXPECT_GT(text.find("Para 26"), feed);
  EXPECT_NE(text.find("Para 40 Bold Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC"), std::string::npos) << text;
  sys::RemoveFolderTree(folder);
}
