// Texts escaped for RTF: nothing a user typed can open or close a group or
// start a control word, and every character above 127 arrives as itself.
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/RtfEscape.h"

TEST(RtfEscape, TextsBecomeSafeRtfCharacters) {
  struct Case {
    const char* text;
    const char* rtf;
  };
  const Case cases[] = {
      {"Case 1", "Case 1"},
      {"LC{1}\\par", "LC\\{1\\}\\\\par"},
      {"}{\\rtf1", "\\}\\{\\\\rtf1"},
      // U+00E1 is in Latin-1; U+2014 (em dash) is byte 0x97 of Windows-1252;
      // U+0151 (o double acute) has no Windows-1252 byte.
      {"\xC3\xA1", "\\u225\\'e1"},
      {"\xE2\x80\x94", "\\u8212\\'97"},
      {"\xC5\x91", "\\u337?"},
      // Above 32767 the unit is negative: U+FB01 is 64257 - 65536.
      {"\xEF\xAC\x81", "\\u-1279?"},
      // Beyond the first plane: U+1F600 as the pair D83D DE00.
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      // A stray byte is its Windows-1252 character; an undefined one is "?".
      {"a\x96" "b", "a\\u8211\\'96b"},
      {"\x81", "?"},
      {"a\tb\r\nc\nd\x01", "a\\tab b\\line c\\line d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RtfEscaped(c.text), c.rtf);
  }
  std::string out = "{";
  AppendRtfEscaped(out, "}");
  EXPECT_EQ(out, "{\\}");
}
