// The program's own RTF for rich text: round trips, byte stability, escapes,
// characters beyond ASCII, other writers' RTF and damaged input.
#include "platform/vcl/RichTextRtf.h"

#include <gtest/gtest.h>

namespace {

TRichRun RichRtfRun(std::string text, std::string font = "Arial", int32_t size = 20, bool b = false,
                    bool i = false, bool u = false, uint32_t color = kRichAutoColor) {
  TRichRun r;
  r.Format = TRichCharFormat{std::move(font), size, b, i, u, color};
  r.Text = std::move(text);
  return r;
}

TRichParagraph RichRtfPara(std::vector<TRichRun> runs, TRichAlign a = TRichAlign::raLeft, bool bullet = false) {
  return TRichParagraph{a, bullet, std::move(runs)};
}

TRichDocument RichRtfDoc(std::vector<TRichParagraph> paras, std::string def = "Arial") {
  TRichDocument d;
  d.DefaultFont = std::move(def);
  d.Paragraphs = std::move(paras);
  return d;
}

TRichDocument RichRtfRead(const std::string& rtf) {
  TRichDocument d;
  std::string err;
  EXPECT_TRUE(ReadRichRtf(rtf, d, &err)) << err;
  return d;
}

constexpr char kRichRtfHead[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\n";

}  // namespace

TEST(RichEditRtf, RoundTripsAreExactAndByteStable) {
  const uint32_t red = 0x0000FF, teal = 0x808000;
  struct Case {
    const char* what;
    TRichDocument doc;
  };
  const Case cases[] = {
      {"one plain paragraph", RichRtfDoc({RichRtfPara({RichRtfRun("Hello")})})},
      {"empty paragraphs between and at the end",
       RichRtfDoc({RichRtfPara({RichRtfRun("a")}), RichRtfPara({}), RichRtfPara({RichRtfRun("b")}), RichRtfPara({})})},
      {"only an empty paragraph", RichRtfDoc({RichRtfPara({})})},
      {"fonts and sizes, default font not used by the text",
       RichRtfDoc({RichRtfPara({RichRtfRun("x", "Times New Roman", 24), RichRtfRun("y", "Courier New", 17),
                                RichRtfRun("z", "Times New Roman", 72)})},
                  "Segoe UI")},
      {"bold, italic, underline in every mix",
       RichRtfDoc({RichRtfPara({RichRtfRun("b", "Arial", 20, true), RichRtfRun("i", "Arial", 20, false, true),
                                RichRtfRun("u", "Arial", 20, false, false, true),
                                RichRtfRun("biu", "Arial", 20, true, true, true), RichRtfRun(" plain")})})},
      {"colours, the automatic one between",
       RichRtfDoc({RichRtfPara({RichRtfRun("red", "Arial", 20, false, false, false, red), RichRtfRun("auto"),
                                RichRtfRun("teal", "Arial", 20, true, false, false, teal),
                                RichRtfRun("red again", "Arial", 20, false, false, false, red)})})},
      {"black is a colour, not the automatic one",
       RichRtfDoc({RichRtfPara({RichRtfRun("black", "Arial", 20, false, false, false, 0)})})},
      {"alignments and bullets",
       RichRtfDoc({RichRtfPara({RichRtfRun("l")}), RichRtfPara({RichRtfRun("c")}, TRichAlign::raCenter),
                   RichRtfPara({RichRtfRun("r")}, TRichAlign::raRight),
                   RichRtfPara({RichRtfRun("j")}, TRichAlign::raJustify),
                   RichRtfPara({RichRtfRun("item 1")}, TRichAlign::raLeft, true),
                   RichRtfPara({RichRtfRun("item 2")}, TRichAlign::raCenter, true), RichRtfPara({}, TRichAlign::raLeft, true)})},
      {"signs of RTF, tabs and line breaks in the text",
       RichRtfDoc({RichRtfPara({RichRtfRun("a\\b{c}d\\par e;f\tg\xE2\x80\xA8h"), RichRtfRun("{", "Arial", 20, true)})})},
      {"text beyond ASCII, in and beyond the first plane",
       RichRtfDoc({RichRtfPara({RichRtfRun("Sz\xC3\xA9p f\xC5\x91 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 \xEF\xBF\xBD.")})})},
      {"a blank leading a run and digits after characters beyond ASCII",
       RichRtfDoc({RichRtfPara({RichRtfRun(" 1", "Arial", 20, true), RichRtfRun("\xC3\xA9" "5 -2")})})},
      {"font names with the signs of RTF and beyond ASCII",
       RichRtfDoc({RichRtfPara({RichRtfRun("x", "My;Font {1} \\ \xC5\x91"), RichRtfRun("y", "")})}, "D\xC3\xA9" "faut")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rtf = WriteRichRtf(c.doc);
    TRichDocument back = RichRtfRead(rtf);
    EXPECT_EQ(back, c.doc);
    EXPECT_EQ(WriteRichRtf(back), rtf);
    // Only ASCII is written.
    for (char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);
  }
}

TEST(RichEditRtf, WritesTheExpectedBytes) {
  // Adjacent runs of one format are one; empty runs vanish; the formats come
  // as one group of words, a blank ending them.
  TRichDocument doc = RichRtfDoc({RichRtfPara({RichRtfRun("Hi", "Arial", 24, true), RichRtfRun(""),
                                               RichRtfRun(" there", "Arial", 24, true)},
                                              TRichAlign::raCenter),
                                  RichRtfPara({RichRtfRun("\xC3\xA9{\\}", "Times", 20, false, true, false, 0x00FF00)})});
  EXPECT_EQ(WriteRichRtf(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
            "{\\f1\\fnil\\fcharset0 Times;}}{\\colortbl ;\\red0\\green255\\blue0;}\n"
            "\\pard\\qc\\plain\\f0\\fs24\\b Hi there\\par\n"
            "\\pard\\plain\\f1\\fs20\\i\\cf1 \\u233\\'3f\\{\\\\\\}\\par\n}");
  // A character beyond the first plane as its two UTF-16 halves.
  EXPECT_EQ(WriteRichRtf(RichRtfDoc({RichRtfPara({RichRtfRun("\xF0\x9F\x98\x80")})})),
            std::string(kRichRtfHead) + "\\pard\\plain\\f0\\fs20 \\u-10179\\'3f\\u-8704\\'3f\\par\n}");
  // No paragraphs are written as one empty paragraph.
  EXPECT_EQ(WriteRichRtf(RichRtfDoc({})), std::string(kRichRtfHead) + "\\pard\\par\n}");
}

TEST(RichEditRtf, ReadsTheRtfOfOtherWriters) {
  // As an editor on a Central European system writes it: code page 1250,
  // a generator group, language words, a bullet list item and underlines.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1038{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang1038\\f0\\fs20 Sz\\'e9p \\b f\\'f5\\b0  "
      "\\cf1 red\\cf0\\par\r\n"
      "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 item\\par\r\n"
      "\\pard\\qr\\ul right\\ulnone\\par\r\n}\r\n";
  TRichDocument expect = RichRtfDoc(
      {RichRtfPara({RichRtfRun("Sz\xC3\xA9p "), RichRtfRun("f\xC5\x91", "Arial", 20, true), RichRtfRun(" "),
                    RichRtfRun("red", "Arial", 20, false, false, false, 0x0000FF)}),
       RichRtfPara({RichRtfRun("item")}, TRichAlign::raLeft, true),
       RichRtfPara({RichRtfRun("right", "Arial", 20, false, false, true)}, TRichAlign::raRight)});
  EXPECT_EQ(RichRtfRead(rtf), expect);

  // Words and groups it does not know are passed over; \uN with its fallback,
  // \ucN, field results, symbols and a font table without inner groups.
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1{\\*\\unknown {nested \\b x}secret}A{\\info{\\title T}}B\\foo123 C}", "ABC"},
      {"{\\rtf1 A{\\pict\\wmetafile8 0102ab}B{\\stylesheet{\\s0 Normal;}}C}", "ABC"},
      {"{\\rtf1 \\uc2\\u337\\'f5\\'f5x\\uc0\\u337 y{\\uc1\\u8364 ?}z}", "\xC5\x91x\xC5\x91y\xE2\x82\xACz"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} \\endash\\~\\emdash}",
       "link \xE2\x80\x93\xC2\xA0\xE2\x80\x94"},
      {"{\\rtf1{\\fonttbl\\f0\\fnil Courier;\\f1\\fnil Times;}\\f1 t}", "t"},
      {"{\\rtf1 one\\line two\\\r\nthree\\tab four}", "one\ntwo\nthree\tfour"},
      {"{\\rtf1 {\\pntext 1.\\tab}\\pard first}", "1.\tfirst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(RichPlainText(RichRtfRead(c.rtf)), c.text);
  }
  EXPECT_EQ(RichRtfRead("{\\rtf1{\\fonttbl\\f0\\fnil Courier;\\f1\\fnil Times;}\\f1 t}").Paragraphs[0].Runs[0].Format.FontName,
            "Times");
}

TEST(RichEditRtf, BinarySkipsExactlyItsBytes) {
  // The bytes after \binN are no RTF, whatever they hold; the rest is read.
  EXPECT_EQ(RichPlainText(RichRtfRead("{\\rtf1 A\\bin4 }{\\xB{\\b C}}")), "ABC");
  EXPECT_EQ(RichPlainText(RichRtfRead("{\\rtf1 A{\\*\\blip\\bin3 }}}}B}")), "AB");
  // Past the end, or negative: the input ends, or nothing is skipped.
  EXPECT_EQ(RichPlainText(RichRtfRead("{\\rtf1 A\\bin999 xyz")), "A");
  EXPECT_EQ(RichPlainText(RichRtfRead("{\\rtf1 A\\bin-5 B}")), "AB");
}

TEST(RichEditRtf, DamagedInputFailsClearlyOrReadsWhatItCan) {
  // Not RTF: refused, the document untouched.
  for (const char* bad : {"", "hello", "{\\rt", "{rtf1 x}", "\\rtf1 x"}) {
    SCOPED_TRACE(bad);
    TRichDocument doc = RichRtfDoc({RichRtfPara({RichRtfRun("kept")})});
    std::string err;
    EXPECT_FALSE(ReadRichRtf(bad, doc, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(RichPlainText(doc), "kept");
  }
  // Nesting beyond reason is refused, not followed down.
  {
    TRichDocument doc;
    std::string err;
    EXPECT_FALSE(ReadRichRtf("{\\rtf1 " + std::string(200000, '{') + "x", doc, &err));
    EXPECT_FALSE(err.empty());
  }
  // Truncated or with stray signs: what was there, nothing more.
  struct Case {
    std::string rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 abc {\\b def", "abc def"},
      {"{\\rtf1 a}}}b{c", "a"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 a\\'", "a"},
      {"{\\rtf1 a\\'zzb}", "azzb"},
      {"{\\rtf1 a\\'4", "a4"},
      {"{\\rtf1 a\\u", "a"},
      // Clamped to the lowest 32-bit number, whose low 16 bits are 0: no
      // character, and "b" is its fallback.
      {"{\\rtf1 a\\u-99999999999999999999 b}", "a"},
      {"{\\rtf1 \\fs99999999999999999 \\uc2147483647\\cf-5 \\f-3 x}", "x"},
      {"{\\rtf1 " + std::string(40, 'q').insert(0, "\\") + " y}", "y"},
      {std::string("{\\rtf1 a\0b\x01" "c}", 13), "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(RichPlainText(RichRtfRead(c.rtf)), c.text);
  }
}
