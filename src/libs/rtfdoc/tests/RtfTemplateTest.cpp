/*
 * Checks how pieces are taken out of an RTF template: marks and groups found by their text, style
 * prefixes and page sizes read over given defaults, and blocks copied with their "@" fields
 * filled. The string readers answer an empty string where the template has no match, the others
 * keep the default. Blocks go through RtfTplBlock, which makes each filled field visible in the
 * result. The last test feeds damaged templates and expects pieces that stay balanced and within
 * their size.
 */
#include <string>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfTemplate.h"

namespace {

using namespace rtfdoc;

// Fields shown as <letter>, so that a test sees where each one went.
std::string RtfTplBlock(int n, const std::string& tpl, bool* found = nullptr) {
  std::string out;
  const bool f = AppendRtfBlock(n, tpl, [](char c) { return std::string("<") + c + ">"; }, out);
  if (found) *found = f;
  return out;
}

TEST(RtfTemplate, MarksFromFontsAndColourSamples) {
  const std::string tpl =
      "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f12\\fnil\\fcharset2 Symbol;}}"
      "{\\cf6 Farbe01}{\\cf16 Farbe02} Farbe03 {\\b\\cf2 x Farbe04}}";
  EXPECT_EQ(RtfSymbolFontMark(tpl), "\\f12 ");
  EXPECT_EQ(RtfColourMark(tpl, 1), "\\cf6 ");
  EXPECT_EQ(RtfColourMark(tpl, 2), "\\cf16 ");
  EXPECT_EQ(RtfColourMark(tpl, 3), "");  // no colour word before it
  EXPECT_EQ(RtfColourMark(tpl, 4), "");  // "\cf2" starts six characters before the sample
  EXPECT_EQ(RtfColourMark(tpl, 5), "");
  EXPECT_EQ(RtfSymbolFontMark("{\\rtf1 Symbol}"), "");
  // The number comes back as text, so font 0 ("0") differs from a template that names no default
  // font ("").
  EXPECT_EQ(RtfDefaultFont(tpl), "0");
  EXPECT_EQ(RtfDefaultFont("{\\rtf1}"), "");
}

TEST(RtfTemplate, ShadingStylesAndPage) {
  // The piece runs from the first cell property to the "\cellx" and loses its line break;
  // "\trgaph28" before it is left out.
  EXPECT_EQ(RtfTableShading("x\\trowd\\trgaph28\\clcbpat8\\clshdng2000\n\\cellx1000 a\\cell"), "\\clcbpat8\\clshdng2000");
  EXPECT_EQ(RtfTableShading("\\cell x \\trowd\\clcbpat8\\cellx1"), "");

  TRtfStyles styles = DefaultRtfStyles();
  ReadRtfStyles(
      "{\\stylesheet{\\ql\\fs20\\lang1031\\langfe1031 Normal;}"
      "{\\s1\\sb240\\b\\fs36\\lang1031\\kerning28 \\sbasedon0 heading 1;}"
      "{\\*\\cs10 \\additive\\lang1031 Normal;}{\\s2\\b heading 2;}}",
      styles);
  EXPECT_EQ(styles[0], "{\\ql\\fs20\\lang1031 ");
  // The prefix ends with the "\lang" word and one blank, so "\kerning28" and "\sbasedon0" behind
  // it are dropped.
  EXPECT_EQ(styles[1], "{\\s1\\sb240\\b\\fs36\\lang1031 ");
  EXPECT_EQ(styles[2], DefaultRtfStyles()[2]);  // no "\lang": kept

  TRtfPage page;
  // "\marglsxn99" must not be taken for "\margl", and "\margb" without a number keeps its default
  // of 567.
  ReadRtfPage("\\marglsxn99\\paperw12240\\margl1800\\margb", page);
  EXPECT_EQ(page.paperw, 12240);
  EXPECT_EQ(page.margl, 1800);
  EXPECT_EQ(page.margb, 567);
  // Only the paper width and the left margin were read, the 1417 is the default right margin:
  // 12240 - 1800 - 1417 = 9023.
  EXPECT_EQ(page.UsableWidth(), 12240 - 1800 - 1417);
  EXPECT_EQ(page.UsableHeight(), 16838 - 567 - 567 - 1700 - 567);
}

TEST(RtfTemplate, BlocksCopyTheirTextWithFieldsFilled) {
  struct Case {
    int block;
    const char* tpl;
    const char* out;
  };
  // In the title page case the nine characters "@+\par } " are skipped, "T @A" becomes "T <A>" up
  // to the "@-", and the wrapping adds "\titlepg {{" and "}}\page ". The end page is the second
  // such block. Inside a "\pict" group "@1" is data and stays as it is.
  const Case cases[] = {
      {kRtfHeader, "x{\\header {\\b @V, @D}\\par}y", "{\\header {\\b <V>, <D>}\\par}"},
      {kRtfHeader, "{\\header a@@b@-c}", "{\\header a@b<->c}"},
      {kRtfHeader, "{\\header a{\\pict\\wmetafile8 0@1{}}b}z", "{\\header a{\\pict\\wmetafile8 0@1{}}b}"},
      {kRtfHeader, "{\\header a\\}b}c", "{\\header a\\}b}"},
      {kRtfFooter, "{\\header h}{\\footer @S}", "{\\footer <S>}"},
      {kRtfTitlePage, "@+\\par } T @A@- after", "\\titlepg {{T <A>}}\\page "},
      {kRtfEndPage, "@+\\par } T @- @+\\par } E @B@-z", "{{E <B>}}"},
      // Braces the template leaves open are closed; a lone "@" at the end goes.
      {kRtfHeader, "{\\header {\\b open", "{\\header {\\b open}}"},
      {kRtfHeader, "{\\header x@", "{\\header x}"},
      {kRtfHeader, "{\\header {\\pict 0102", "{\\header {\\pict 0102}}"},
      {kRtfTitlePage, "@+\\par } T {x", "\\titlepg {{T {x}}}"},
      {kRtfHeader, "{\\header x\\", "{\\header x}"},
      {kRtfEndPage, "@+\\par } T @- @+\\par } {a{b}@-", "{{{a{b}}}}"},
      {kRtfEndPage, "@+\\par } T @- @+\\par } a}@-", "{{a}}"},  // a lone backslash would escape the brace
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_EQ(RtfTplBlock(c.block, c.tpl, &found), c.out) << c.tpl;
    EXPECT_TRUE(found) << c.tpl;
  }
  // Starts as true, so that the false expected below must come from the call.
  bool found = true;
  EXPECT_EQ(RtfTplBlock(kRtfEndPage, "@+\\par } T @-", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(RtfTplBlock(kRtfHeader, "{\\footer x}", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(RtfTplBlock(kRtfTitlePage, "@+\\par }", &found), "");  // nothing after the nine characters
  EXPECT_FALSE(found);
}

TEST(RtfTemplate, DamagedTemplatesGiveBalancedPieces) {
  EXPECT_EQ(RtfGroupOf("x{\\fonttbl{\\f0 Arial;}{\\f1 Sym", "{\\fonttbl"), "{\\fonttbl{\\f0 Arial;}{\\f1 Sym}}");
  // The backslash at the end is dropped, since it would turn the added closing brace into a
  // literal one.
  EXPECT_EQ(RtfGroupOf("{\\colortbl;\\", "{\\colortbl"), "{\\colortbl;}");
  EXPECT_EQ(RtfGroupOf("{\\rtf1}", "{\\colortbl"), "");
  // Braces never reach a mark, a shading or a style prefix.
  EXPECT_EQ(RtfColourMark("\\cf}x Farbe01", 1), "");
  EXPECT_EQ(RtfTableShading("\\trowd\\clcbpat8}{\\cellx9\\cell"), "\\clcbpat8");
  TRtfStyles styles = DefaultRtfStyles();
  ReadRtfStyles("{\\stylesheet{\\s1{\\*\\k x}\\lang1031 heading 1;}", styles);
  EXPECT_EQ(styles[1], DefaultRtfStyles()[1]);
  // Marks and prefixes never grow beyond their fields.
  EXPECT_EQ(RtfColourMark("{\\cf12 Farbe01}", 1), "\\cf12 ");
  EXPECT_EQ(RtfColourMark("{\\cf1234 Farbe01}", 1), "");  // starts beyond the five characters
  ReadRtfStyles("{\\stylesheet{\\s1" + std::string(600, 'x') + "\\lang1031 heading 1;}}", styles);
  // The 600 filler characters are cut to the limit, but the closing blank is kept because it
  // separates the last control word from the text.
  EXPECT_EQ(styles[1].size(), kRtfStyleChars);
  EXPECT_EQ(styles[1].back(), ' ');
  TRtfPage page;
  ReadRtfPage("\\paperw99999999999999", page);
  // Fourteen digits give nine nines, which still fit a 32-bit integer.
  EXPECT_EQ(page.paperw, 999999999);
}

}  // namespace
