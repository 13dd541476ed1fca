/*
 * Checks the three ways text enters or leaves RTF: characters beyond ASCII escaped with a fallback
 * byte, numbers put into a cell's format, and control words stripped to get plain text back. The
 * tables pair an input with its exact output.
 */
#include <string>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfText.h"

namespace {

using rtfdoc::AppendRtfText;
using rtfdoc::FormatCellNumber;
using rtfdoc::PlainTextOf;

std::string RtfTextOf(const std::string& s) {
  std::string out;
  AppendRtfText(out, s);
  return out;
}

TEST(RtfText, CharactersAboveAsciiBecomeUnicodeWithCodePageFallback) {
  struct Case {
    const char* utf8;
    const char* rtf;
  };
  // Each escape is the UTF-16 unit as a signed decimal, then a fallback byte in hex, "3f" (a
  // question mark) where Windows-1252 has none. U+FF21 is 65313, less 65536 gives -223.
  const Case cases[] = {
      {"plain {\\b x}", "plain {\\b x}"},
      {"\xC3\xA4", "\\u228\\'e4"},                // ä, in Windows-1252 as E4
      {"\xC5\x91\xC5\xB1", "\\u337\\'3f\\u369\\'3f"},     // ő ű, not in Windows-1252
      {"\xCE\xB1\xCE\xA9", "\\u945\\'3f\\u937\\'3f"},     // α Ω
      {"\xE2\x82\xAC", "\\u8364\\'80"},           // € is 80 in Windows-1252
      {"\xEF\xBC\xA1", "\\u-223\\'3f"},               // U+FF21 above 32767: signed
      {"\xF0\x9F\x98\x80", "\\u-10179\\'3f\\u-8704\\'3f"},  // U+1F600 as a surrogate pair
      {"a\xE4z", "a\\u228\\'e4z"},                // a lone byte is read as Windows-1252
      {"\xC3", "\\u195\\'c3"},                    // a cut sequence likewise
  };
  for (const Case& c : cases) EXPECT_EQ(RtfTextOf(c.utf8), c.rtf) << c.utf8;
}

TEST(RtfText, NumberCellsRoundAndNeverShowMinusZero) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // "@2" means two decimals and "@e3" an exponent form with three. Only the last mark is replaced:
  // "@2@e1" keeps "@2" as text and puts "1.0e+00" behind it.
  const Case cases[] = {
      {"@2", -0.004, "0.00"},
      {"@2", 12.345, "12.35"},  // the double lies just above 12.345
      {"@2", -0.006, "-0.01"},
      {"@0", -0.4, "0"},
      {"x = @1 m", 2.26, "x = 2.3 m"},
      {"@e3", 1234.56, "1.235e+03"},
      {"@e3", -0.000123456, "-1.235e-04"},
      {"@e2", -0.0, "0.00e+00"},
      {"@2@e1", 1.0, "@21.0e+00"},
      {"kN", 5.0, "kN"},
      {"@", 3.0, "@"},
      {"@x@3", 0.5, "@x0.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCellNumber(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(RtfText, PlainTextDropsBracesAndControlWords) {
  // The blank that ends a control word goes with it, hence "textx".
  EXPECT_EQ(PlainTextOf("{\\b Bold} text\\par x", 126), "Bold textx");
  // The limit counts characters, not bytes: two umlauts are four bytes.
  EXPECT_EQ(PlainTextOf("\xC3\xA4\xC3\xB6\xC3\xBC", 2), "\xC3\xA4\xC3\xB6");
  EXPECT_EQ(PlainTextOf("ab\\", 126), "ab");
  EXPECT_EQ(rtfdoc::CutText("\xC5\x91x", 1), "\xC5\x91");
  EXPECT_EQ(rtfdoc::EscapeRtfPlain("a{b}\\c"), "a\\{b\\}\\\\c");
}

}  // namespace
