// The template reader: the shipped template's page, fonts, colours and
// styles as they stand in the file; text blocks reduced to text, paragraph
// marks and the kept formatting; malformed input ends with a code, keeps
// what was read, and never runs past its end.
#include "reports/RtfParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "platform/system/SysFiles.h"

namespace {

// Checks an RTF reader in its two uses: reading a template file for its page, fonts, colours and
// styles, and reducing a text block to plain characters or simple RTF. The conversion sets the
// options, gives the input, parses, and then reads the output together with a result code. Convert
// takes a new reader for every case, while one test keeps a single reader over several blocks to
// show what carries over. Each test works in its own temporary folder, which is removed
// afterwards.
class RtfParserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    folder_ = sys::CreatePrivateTempFolder("rtfparser");
    // Has to come before the next line, since back() needs a text that is not empty.
    ASSERT_FALSE(folder_.empty());
    // WriteFile and the tests join folder and file name directly, so the folder must end with a
    // slash.
    if (folder_.back() != '/') folder_ += '/';
  }
  void TearDown() override { sys::RemoveFolderTree(folder_); }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Returns the output even when parsing ends with a fault, so that a case can check the code and
  // the text kept up to that point.
  static std::string Convert(const std::string& rtf, int32_t mask, int32_t* code = nullptr) {
    TRTFParser p;
    p.SetOptions(mask);
    p.SetInput(rtf);
    const int32_t r = p.Parse();
    if (code) *code = r;
    return p.Output();
  }

  std::string folder_;
};

// Values read by hand from data/templates/NormalSablon.rtf.
TEST_F(RtfParserFixture, ShippedTemplate) {
  TRTFParser p;
  std::string message;
  ASSERT_TRUE(p.ReadTemplate(std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf", message)) << message;
  EXPECT_EQ(message, "");
  const TRTFPageProps& page = p.PageProps();
  EXPECT_EQ(page.PaperW, 11906);
  EXPECT_EQ(page.PaperH, 16838);
  EXPECT_EQ(page.MargL, 1417);
  EXPECT_EQ(page.MargR, 1134);
  EXPECT_EQ(page.MargT, 1700);
  EXPECT_EQ(page.MargB, 1134);
  EXPECT_EQ(p.TextWidth(), 11906 - 1417 - 1134);  // 9355, the template's right tab
  EXPECT_EQ(p.Output(), "");  // read with no output options

  // An assertion that stops the test, because the loop below indexes three fonts.
  ASSERT_EQ(p.Fonts().size(), 3u);
  const struct { int32_t number; const char* name; int32_t charset; } fonts[] = {
      {0, "Arial", 0}, {1, "Times New Roman", 0}, {2, "Symbol", 2}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(p.Fonts()[k].Number, fonts[k].number);
    EXPECT_EQ(p.Fonts()[k].Name, fonts[k].name);
    EXPECT_EQ(p.Fonts()[k].Charset, fonts[k].charset);
  }

  // The automatic entry, then red + 256 green + 65536 blue.
  const TColorA colours = {-1,       0,        0,        16711680, 40960,  10526720, 200,
                           10485920, 24736,    6316128,  10526880, 16728128, 51200, 13158400,
                           4210943,  14418140, 46300,    8388608,  14277081};
  // The place in the table counts as well as the value. For example, 10526720 is 160 x 65536 + 160
  // x 256, equal parts of blue and green without red.
  EXPECT_EQ(p.GetColorTable(), colours);

  TRTFStyleEntry normal;
  ASSERT_TRUE(p.GetNormalStyle(normal));
  EXPECT_EQ(normal.Number, 0);
  EXPECT_EQ(normal.Font, 0);
  // Style entries keep the size in half points, as \fs gives it; the font made from this entry
  // below has 10 points.
  EXPECT_EQ(normal.Size, 20);
  EXPECT_EQ(normal.Language, 1031);
  EXPECT_EQ(normal.BasedOn, -1);
  EXPECT_EQ(p.GetNormalFontText(), "\\fs20\\b0\\i0\\ul0 ");
  TFont font;
  // Set beforehand to see which styles GetNormalFont overwrites and which it leaves alone.
  font.Style = fsUnderline;
  ASSERT_TRUE(p.GetNormalFont(font));
  EXPECT_EQ(font.Name, "Arial");
  EXPECT_EQ(font.Charset, 0);
  EXPECT_EQ(font.Size(), 10);
  EXPECT_EQ(font.Style, fsUnderline);  // bold and italic off, the rest kept

  // Kind 0 is the Normal style and 1 to 3 are the headings. Sizes here are in points, unlike the
  // half points of a style entry, and flags of 3 are bold 1 plus italic 2.
  const struct { int32_t kind; bool found; const char* name; int32_t size, flags; } styles[] = {
      {0, true, "Arial", 10, 0}, {1, true, "Arial", 14, 1}, {2, true, "Arial", 12, 1},
      {3, true, "Arial", 11, 3}, {4, false, "", 0, 0},  // the template has no heading 4
      {5, false, "", 0, 0},      {-1, false, "", 0, 0}};
  for (const auto& s : styles) {
    TRTFStyleFont d;
    EXPECT_EQ(p.GetStyleFont(s.kind, d), s.found) << s.kind;
    // For a kind that is not found, just the return value is checked.
    if (!s.found) continue;
    EXPECT_EQ(d.Name, s.name) << s.kind;
    EXPECT_EQ(d.Size, s.size) << s.kind;
    EXPECT_EQ(d.Flags, s.flags) << s.kind;
  }
  TRTFStyleEntry foot;
  ASSERT_TRUE(p.FindStyle("footnote text", foot));
  EXPECT_EQ(foot.Number, 17);
  EXPECT_EQ(foot.Size, 16);
  EXPECT_EQ(foot.BasedOn, 0);
  EXPECT_FALSE(p.FindStyle("normal", foot));  // names match with case
}

TEST_F(RtfParserFixture, TemplateRefusedWithMessage) {
  TRTFParser p;
  std::string message;
  const std::string missing = folder_ + "Nincs.rtf";
  EXPECT_FALSE(p.ReadTemplate(missing, message));
  EXPECT_NE(message.find(missing), std::string::npos) << message;
  // A failed read leaves the reader without input, which has a code of its own. Empty input that
  // was set is different: the conversion table expects code 0 for it.
  EXPECT_FALSE(p.HasInput());
  EXPECT_EQ(p.Parse(), TRTFParser::rprNoInput);

  // Margins that eat the page, and a template that never sets one.
  const struct { const char* rtf; } cases[] = {
      {"{\\rtf1\\paperw2000\\margl1000\\margr1000 x}"},
      {"{\\rtf1\\paperw2000\\margl1500\\margr1000 x}"},
      {"{\\rtf1 {\\fonttbl{\\f0 Arial;}} x}"},
  };
  // The first case leaves 2000 - 1000 - 1000 = 0 and the second 2000 - 1500 - 1000 = -500. Both
  // are refused, so a text width must be at least 1.
  for (const auto& c : cases) {
    TRTFParser t;
    const std::string path = WriteFile("Keskeny.rtf", c.rtf);
    EXPECT_FALSE(t.ReadTemplate(path, message)) << c.rtf;
    EXPECT_LE(t.TextWidth(), 0) << c.rtf;
    EXPECT_NE(message.find(path), std::string::npos) << message;
  }
}

TEST_F(RtfParserFixture, TablesFromTemplateText) {
  // Keyword defaults, case, the page copy outliving its group, styles based
  // on another by its number (not its place in the table), names cut.
  const std::string longName(100, 'x');
  TRTFParser p;
  // The page keywords have no parameters and so take their defaults. Style 5 stands first in the
  // table and style 0 second, so a base looked up by place would give the wrong entry. Style 4
  // does not exist.
  p.SetInput("{\\rtf1{\\PAPERW\\margl{\\margr}}"
             "{\\fonttbl{\\f3\\fcharset238 " + longName + ";}{\\f7 Courier;}}"
             "{\\colortbl;\\red255;\\blue1\\green2;}"
             "{\\stylesheet{\\s5\\f7\\fs30\\b\\i\\ul Base;}{\\s0\\fs18 Normal;}"
             "{\\s9\\sbasedon5\\i0 Derived;}{\\s1\\sbasedon0 heading 1;}{\\s2\\sbasedon4\\f3 heading 2;}}"
             "}");
  ASSERT_EQ(p.Parse(), TRTFParser::rprOk);
  EXPECT_EQ(p.PageProps().PaperW, 11906);
  EXPECT_EQ(p.PageProps().MargL, 1800);
  EXPECT_EQ(p.PageProps().MargR, 1800);
  EXPECT_EQ(p.TextWidth(), 11906 - 3600);
  ASSERT_EQ(p.Fonts().size(), 2u);
  EXPECT_EQ(p.Fonts()[0].Name, std::string(60, 'x'));
  EXPECT_EQ(p.Fonts()[0].Charset, 238);
  // An empty entry is the automatic colour, -1. In the last one blue stands before green, and the
  // value is still 1 x 65536 + 2 x 256.
  EXPECT_EQ(p.GetColorTable(), (TColorA{-1, 255, 65536 + 512}));

  const struct { const char* name; int32_t font, size; uint8_t bold, italic, underline; } styles[] = {
      {"Base", 7, 30, 1, 1, 1},      {"Normal", -1, 18, 0, 0, 0},
      {"Derived", 7, 30, 0, 0, 0},   // font and size of style 5; flags its own
      {"heading 1", -1, 18, 0, 0, 0},  // size of Normal, which has no font
      {"heading 2", 3, 0, 0, 0, 0},    // no style 4: nothing taken
  };
  for (const auto& s : styles) {
    TRTFStyleEntry e;
    ASSERT_TRUE(p.FindStyle(s.name, e)) << s.name;
    EXPECT_EQ(e.Font, s.font) << s.name;
    EXPECT_EQ(e.Size, s.size) << s.name;
    EXPECT_EQ(e.Bold, s.bold) << s.name;
    EXPECT_EQ(e.Italic, s.italic) << s.name;
    EXPECT_EQ(e.Underline, s.underline) << s.name;
  }
  TFont f;
  ASSERT_TRUE(p.GetNormalFont(f));
  // Without a font in the style, GetNormalFont falls back on the table, although the style entry
  // itself keeps -1.
  EXPECT_EQ(f.Name, std::string(60, 'x'));  // Normal names no font: the table's first
  EXPECT_EQ(f.Size(), 9);
  TRTFStyleFont d;
  // Heading 2 names font 3, which is the number of the table's first entry and not its place.
  ASSERT_TRUE(p.GetStyleFont(2, d));
  EXPECT_EQ(d.Name, std::string(60, 'x'));
}

TEST_F(RtfParserFixture, TextBlockConversion) {
  // The reader writes this text in place of \plain, so the expected output is built from the
  // constant and follows it when it changes.
  const std::string plain = TRTFParser::kDefaultPlainText;
  const struct {
    const char* what;
    // A std::string and not a plain pointer, because one case has a zero byte in the middle of its
    // text.
    std::string rtf;
    // With 31 the output is RTF: marks stay keywords and special bytes are escaped. With 1 it is
    // bare characters: \par becomes a line end and \'e9 the byte itself.
    int32_t mask;
    std::string out;
    // In these cases 1 is a closing brace too many, 4 a character that is no hex digit, and 7
    // input that ends inside an escape. Groups left open, and binary data running past the end,
    // still give 0.
    int32_t code;
  } cases[] = {
      {"paragraph", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\fs20 Hello\\par}", 31,
       "\\qj " + plain + "\\fs20 Hello\\par ", 0},
      {"alignment and marks", "{\\qc a\\ql\\qr\\QJ\\par b}", 31, "\\qc a\\ql \\qr \\qj \\par b", 0},
      {"marks as line ends", "{a\\par b}", 1, "a\r\nb", 0},
      {"formatting off", "{\\b a\\b0\\i\\i0\\ul\\ul0 b}", 31, "\\b a\\b0 \\i \\i0 \\ul \\ul0 b", 0},
      {"no format bits", "{\\b\\qc\\fs30 a\\par}", 1, "a\r\n", 0},
      {"line breaks and zero bytes ignored", std::string("{a\r\nb\0c}", 9), 31, "abc", 0},
      {"nested groups", "{a{\\b b{\\i c}}d}", 31, "a\\b b\\i cd", 0},
      {"escaped braces and backslash", "{a\\{b\\}c\\\\d}", 31, "a\\{b\\}c\\\\d", 0},
      {"other symbols dropped", "{a\\~b\\-c\\_d}", 31, "abcd", 0},
      {"hex escape", "{\\'e9\\'E9\\'41}", 31, "\\'e9\\'e9\\'41", 0},
      {"hex escape as byte", "{\\'e9\\'E9}", 1, "\xe9\xe9", 0},
      {"raw byte escaped", "{caf\xe9}", 31, "caf\\'e9", 0},
      {"raw byte kept", "{caf\xe9}", 1, "caf\xe9", 0},
      {"not a hex digit", "{a\\'g1b}", 31, "a", 4},
      {"hex cut short", "{a\\'e", 31, "a", 7},
      {"binary skipped", "{A\\bin4 }}\\{B}", 31, "AB", 0},
      {"binary past the end", "{A\\bin99 xy", 31, "A", 0},
      {"binary without count", "{A\\bin B}", 31, "AB", 0},
      {"binary negative", "{A\\bin-5 B}", 31, "AB", 0},
      {"skipped destination", "{a{\\*\\generator Word;}b}", 31, "ab", 0},
      {"known keyword after star", "{a{\\*\\b x}b}", 31, "a\\b xb", 0},
      {"picture dropped", "{a{\\pict\\wmetafile8 0102ff\\par}b}", 31, "ab", 0},
      {"tables give no text", "{{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\stylesheet{\\s1 S;}}x}", 31, "x", 0},
      {"unknown keywords dropped", "{\\rtf1\\ansi\\deff0\\viewkind4 x}", 31, "x", 0},
      {"parameter saturates", "{\\fs99999999999999999999 x}", 31, "\\fs2147483647 x", 0},
      {"negative parameter", "{\\fs-4 x}", 31, "\\fs-4 x", 0},
      {"delimiter other than blank", "{\\b;x}", 31, "\\b ;x", 0},
      {"unbalanced closing brace", "a}b", 31, "a", 1},
      {"closing brace after the groups", "{a}}b", 31, "a", 1},
      {"groups left open", "{a{b", 31, "ab", 0},
      {"backslash at the end", "{a\\", 31, "a", 7},
      {"keyword at the end", "{a\\par", 31, "a\\par ", 0},
      {"empty input", "", 31, "", 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a code that was never stored cannot pass as
    // success.
    int32_t code = -1;
    EXPECT_EQ(Convert(c.rtf, c.mask, &code), c.out) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
}

TEST_F(RtfParserFixture, BlocksOfOneReport) {
  // One reader for all blocks of a report: the tables grow, the output is
  // handed over per block, a fault in one block leaves the next whole.
  TRTFParser p;
  p.SetOptions(TRTFParser::rpoAll);
  // Replaces the default text for \plain, as the first block's output shows.
  p.SetPlainText("\\fs20\\b0\\i0\\ul0 ");
  // Two closing braces too many: parsing ends at the first of them, with the font and the text
  // before it kept.
  p.SetInput("{{\\fonttbl{\\f0 Arial;}}\\plain a}}}");
  EXPECT_EQ(p.Parse(), TRTFParser::rprUnbalanced);
  // Taking the output also empties it; otherwise the next block's text would begin with this one.
  EXPECT_EQ(p.TakeOutput(), "\\fs20\\b0\\i0\\ul0 a");
  p.SetInput("{{\\fonttbl{\\f1 Times;}}b\\par}");
  EXPECT_EQ(p.Parse(), TRTFParser::rprOk);
  EXPECT_EQ(p.TakeOutput(), "b\\par ");
  // One font from the faulty block and one from the block after it.
  EXPECT_EQ(p.Fonts().size(), 2u);
  p.SetOptions(TRTFParser::rpoAll);  // the same mask keeps the output
  p.SetInput("{c}");
  // The output is left in place this time, so that the change of mask below has something to drop.
  p.Parse();
  p.SetOptions(TRTFParser::rpoText);
  EXPECT_EQ(p.Output(), "");  // a new mask starts a new output
}

// The reduced text is RTF an independent reader takes: unrtf finds the
// words, the bold run and the accented letter.
TEST_F(RtfParserFixture, ConvertedBlockReadByUnrtf) {
  TRTFParser p;
  p.SetOptions(TRTFParser::rpoAll);
  // The picture's \bin3 covers three closing braces as data, and the fourth one ends the group. A
  // reader that took them as braces would stop before the last word.
  p.SetInput("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator Riched20;}\\pard\\plain\\f0\\fs24 "
             "Terhel\\'e9s \\b Vastag\\b0  sz\\{\\}\\\\veg\\par{\\pict\\bin3 }}}}Vege\\par}");
  ASSERT_EQ(p.Parse(), TRTFParser::rprOk);
  // The output has no header of its own, so it is wrapped in one here. The code page tells the
  // other program that byte e9 is an accented e.
  const std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}" + p.Output() + "}";
  const std::string path = WriteFile("blokk.rtf", doc);
  const std::string out = folder_ + "blokk.html";
  const int rc = std::system(("unrtf --html '" + path + "' > '" + out + "' 2>/dev/null").c_str());
  // The shell exits with 127 when it cannot find a command, and system() returns that code shifted
  // up by 8 bits. Tested before the general check, so that a missing program gets its own message.
  ASSERT_NE(rc, 127 << 8) << "unrtf is not installed (scripts/install-deps installs it)";
  ASSERT_EQ(rc, 0);
  std::ifstream in(out, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("Terhel&eacute;s"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>Vastag"), std::string::npos) << html;
  // The escaped braces and backslash come back as single characters, so they were passed on as
  // text and not as groups.
  EXPECT_NE(html.find("sz{}\\veg"), std::string::npos) << html;
  EXPECT_NE(html.find("Vege"), std::string::npos) << html;
  // The generator group is a skipped destination, and its text must not reach the output.
  EXPECT_EQ(html.find("Riched"), std::string::npos) << html;
}

}  // namespace
