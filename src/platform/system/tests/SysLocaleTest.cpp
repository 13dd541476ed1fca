// Locale and code-page services: formatting ignores the process locale, upper-casing knows accented letters, and code-page conversion replaces what it cannot hold instead of failing.
#include "platform/system/SysCodePage.h"
#include "platform/system/SysLocale.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = sys::FormatCLocale(format, args);
  va_end(args);
  return s;
}

TEST(SysLocale, DecimalSeparatorIsOneCharacter) {
  char c = sys::DecimalSeparator();
  EXPECT_TRUE(c == '.' || c == ',' || c == '\'') << int(c);
}

TEST(SysLocale, FormatUsesPointAndGrowsPastItsBuffer) {
  EXPECT_EQ(Format("%.3f", 2.5), "2.500");
  std::string longText(1000, 'x');
  EXPECT_EQ(Format("%s|%d", longText.c_str(), 7), longText + "|7");
}

TEST(SysLocale, UpperCaseOfAccentedLetters) {
  EXPECT_EQ(sys::UpperCase("árvíztűrő tükörfúrógép"), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
  EXPECT_EQ(sys::UpperCase("straße"), "STRAßE");  // one letter stays one letter
  EXPECT_EQ(sys::UpperCase(std::string("a\xC3")), std::string("A\xC3"));  // a broken tail stays
}

TEST(SysCodePage, ConvertsBothWaysAndReplacesTheRest) {
  EXPECT_EQ(sys::CodePageToUtf8("\xF5\xFB\xE1", 1250), "őűá");
  EXPECT_EQ(sys::Utf8ToCodePage("őűá", 1250), "\xF5\xFB\xE1");
  EXPECT_EQ(sys::Utf8ToCodePage("a中b", 1250), "a?b");
  EXPECT_EQ(sys::Utf8ToCodePage(std::string("a\xE1z"), 1250), "a?z");  // malformed UTF-8
  EXPECT_EQ(sys::CodePageToUtf8("a\x98z", 1250), "a\xEF\xBF\xBDz");  // a code the page leaves undefined
}

}  // namespace
