// Shared text procedures: fields, notes, size and number texts, settings names, versions, old DOS texts and accent folding keep their exact results on UTF-8 texts.
#include "foundation/text/TextProcs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/text/FloatText.h"
#include "foundation/text/Utf8.h"
#include "platform/system/Strings.h"

namespace {

// Sets the program's decimal separator for one test and restores it.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(char c) : old_(DecimalSeparator()) { SetDecimalSeparator(c); }
  ~SeparatorGuard() { SetDecimalSeparator(old_); }

 private:
  char old_;
};

TEST(TextProcs, OverwriteCountsCharactersNotBytes) {
  std::string s = "abcdef";
  OverwriteText(s, 3, "XY");
  EXPECT_EQ(s, "abXYef");
  s = "árvíztűrő";
  OverwriteText(s, 2, "RV");
  EXPECT_EQ(s, "áRVíztűrő");
  s = "ab";
  OverwriteText(s, 2, "xyz");  // runs past the end: the text grows
  EXPECT_EQ(s, "axyz");
  s = "ab";
  OverwriteText(s, 5, "x");
  EXPECT_EQ(s, "abx");
}

// Characters, not bytes, also in texts long enough to be counted eight
// bytes at a time: a multi-byte letter at every place of a block, a lead
// byte without its continuation and continuation bytes on their own (one
// character each).
TEST(TextProcs, Utf8LengthCountsCharactersInLongTexts) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("m\u00B2"), 2u);
  EXPECT_EQ(Utf8Length(std::string(20, 'a')), 20u);
  for (size_t k = 0; k < 10; ++k) {
    EXPECT_EQ(Utf8Length(std::string(k, 'a') + "\u00B2" + std::string(10, 'b')), k + 11) << k;
    EXPECT_EQ(Utf8Length(std::string(k, 'a') + "\u20AC" + std::string(9, 'b')), k + 10) << k;      // 3 bytes
    EXPECT_EQ(Utf8Length(std::string(k, 'a') + "\U0001F600" + std::string(9, 'b')), k + 10) << k;  // 4 bytes
  }
  EXPECT_EQ(Utf8Length(std::string(9, '\x80')), 9u);
  EXPECT_EQ(Utf8Length("\xE2" + std::string(10, 'a')), 11u);
  EXPECT_EQ(Utf8Length(std::string(10, 'a') + "\xE2\x82"), 12u);  // cut short at the end
}

TEST(TextProcs, CharacterEdits) {
  EXPECT_EQ(RemoveChar("a&b&&c", "&"), "abc");
  EXPECT_EQ(RemoveBlanks(" a b  c "), "abc");
  EXPECT_EQ(RemoveChar("főtő", "ő"), "ft");
  EXPECT_EQ(ReplaceCharBy("a,b,c", ",", ", "), "a, b, c");
  EXPECT_EQ(ReplaceCharBy("1°2°", "°", " deg"), "1 deg2 deg");
  EXPECT_EQ(BlanksToTabs("a b c d", 2), "a\tb\tc d");
  EXPECT_EQ(BlanksToTabs("a b c d", 0), "a\tb\tc\td");
  EXPECT_EQ(BlanksToUnderscores("a b c", 1), "a_b c");
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
  EXPECT_EQ(CountOccurrences("őrőr", "őr"), 2);
}

TEST(TextProcs, CapitalizeFirstHandlesAccentedLetters) {
  const std::pair<std::string, std::string> cases[] = {
      {"beam", "Beam"}, {"ábra", "Ábra"}, {"őr", "Őr"}, {"über", "Über"}, {"", ""}, {"1a", "1a"}};
  for (const auto& [in, expected] : cases) {
    std::string s = in;
    CapitalizeFirst(s);
    EXPECT_EQ(s, expected) << in;
  }
}

TEST(TextProcs, TruncateNeverSplitsACharacter) {
  EXPECT_EQ(TruncateText("abcdefgh", 6, true), "abc...");
  EXPECT_EQ(TruncateText("abcdefgh", 6, false), "abcdef");
  EXPECT_EQ(TruncateText("abcdef", 6, true), "abcdef");
  EXPECT_EQ(TruncateText("őőőőőőőő", 6, true), "őőő...");
  EXPECT_EQ(TruncateText("éééé", 3, false), "ééé");
  EXPECT_EQ(TruncateText("abcdef", 2, true), "...");
}

TEST(TextProcs, FitTextToWidthCutsWholeCharacters) {
  // Every character is 10 pixels wide.
  TTextWidthFunc width = [](const std::string& t) { return int32_t(10 * Utf8Length(t)); };
  std::string s = "árvíztűrő";
  FitTextToWidth(s, 100, width);
  EXPECT_EQ(s, "árvíztűrő");
  FitTextToWidth(s, 60, width);
  EXPECT_EQ(s, "árv...");
  s = "abcdef";
  FitTextToWidth(s, 25, width);
  EXPECT_EQ(s, "");
  s = "abcdef";
  FitTextToWidth(s, 30, width);
  EXPECT_EQ(s, "...");
}

TEST(TextProcs, SplittingAndFields) {
  std::string left, right;
  EXPECT_TRUE(SplitAtFirst("key=value=x", "=", left, right));
  EXPECT_EQ(left, "key");
  EXPECT_EQ(right, "value=x");
  EXPECT_FALSE(SplitAtFirst("plain", "=", left, right));
  EXPECT_EQ(left, "plain");
  EXPECT_EQ(right, "");
  EXPECT_EQ(TextBefore(": ", "a: b"), "a");
  EXPECT_EQ(TextBefore(": ", "ab"), "ab");
  EXPECT_EQ(TextAfter(": ", "a: b"), " b");  // only the first character of the separator goes
  EXPECT_EQ(TextAfter(":", "ab"), "ab");

  const struct {
    const char* s;
    int32_t n;
    const char* field;
  } fields[] = {{"a,b,c", 2, "b"}, {"a,b,c", 1, "a"}, {"a,b,c", 5, "c"}, {"a,b,", 5, ""},
                {"a,b,c", 0, ""},  {"a,b,c", -1, ""}, {"", 1, ""},       {"abc", 3, "abc"}};
  for (const auto& f : fields) EXPECT_EQ(GetCommaField(f.s, f.n), f.field) << f.s << " " << f.n;
  EXPECT_EQ(GetField("6.0.6a", '.', 3), "6a");
}

TEST(TextProcs, BracketAndParenNotes) {
  const std::pair<std::string, std::string> appended[] = {
      {"Beam [1]", "Beam [1, 2]"}, {"Beam", "Beam [2]"}, {"Beam [1] x", "Beam [1, 2]"}, {"Beam [1", "Beam [1"}};
  for (const auto& [in, expected] : appended) {
    std::string s = in;
    AppendBracketNote(s, "2");
    EXPECT_EQ(s, expected) << in;
  }
  std::string s = "Beam";
  AppendBracketNote(s, "");
  EXPECT_EQ(s, "Beam");

  s = "Beam [1, 2]";
  StripBracketNote(s);
  EXPECT_EQ(s, "Beam");
  s = "Beam";
  StripBracketNote(s);
  EXPECT_EQ(s, "Beam");

  std::string result = "unchanged";
  StripParenNote("Node", result);
  EXPECT_EQ(result, "unchanged");
  StripParenNote("Node (12)", result);
  EXPECT_EQ(result, "Node");
}

TEST(TextProcs, TwoLineHeaderBreaks) {
  EXPECT_EQ(BreakBeforeLastDash("Ed-Rd", "|"), "Ed-|-Rd");
  EXPECT_EQ(BreakBeforeLastDash("a-b-c", "|"), "a-b-|-c");
  EXPECT_EQ(BreakBeforeLastDash("abc", "|"), "abc");
  EXPECT_EQ(BreakAfterLastBlank("max N force", "|"), "max N |force");
  EXPECT_EQ(BreakAfterLastBlank("force", "|"), "force");
}

TEST(TextProcs, SameStringListsComparesTextsAndObjects) {
  int a = 0, b = 0;
  std::vector<TStringItem> x = {{"Ábra", &a}, {"b", nullptr}};
  std::vector<TStringItem> y = {{"ÁBRA", &a}, {"B", nullptr}};
  EXPECT_TRUE(SameStringLists(x, y, false));
  EXPECT_FALSE(SameStringLists(x, y, true));
  y[0].Object = &b;
  EXPECT_FALSE(SameStringLists(x, y, false));
  EXPECT_FALSE(SameStringLists(x, {{"Ábra", &a}}, false));
  EXPECT_TRUE(SameStringLists(std::vector<TStringItem>{}, std::vector<TStringItem>{}, true));

  TObject o1, o2;
  TStringList p, q;
  p.AddObject("Őr", &o1);
  p.Add("x");
  q.AddObject("őR", &o1);
  q.Add("X");
  EXPECT_TRUE(SameStringLists(p, q, false));
  EXPECT_FALSE(SameStringLists(p, q, true));
  q.SetObject(0, &o2);
  EXPECT_FALSE(SameStringLists(p, q, false));
  q.Delete(0);
  EXPECT_FALSE(SameStringLists(p, q, false));
}

TEST(TextProcs, NumberTextsFollowTheDecimalSeparator) {
  SeparatorGuard comma(',');
  EXPECT_EQ(BlankIfZero("0,000"), "");
  EXPECT_EQ(BlankIfZero("-0.0E+00"), "");
  EXPECT_EQ(BlankIfZero("0,5"), "0,5");
  EXPECT_EQ(BlankIfZero("0.5"), "0.5");

  std::string t;
  ExtractNumberText("x = 12,5 m", t);
  EXPECT_EQ(t, "12,5");
  ExtractNumberText("[mm]", t);
  EXPECT_EQ(t, "0");
  EXPECT_DOUBLE_EQ(TextToNumber("L = 1,5E3 mm"), 1500);
  EXPECT_DOUBLE_EQ(TextToNumber("1.5"), 0);  // a point is no separator here and does not convert
  EXPECT_DOUBLE_EQ(TextToNumber("--"), 0);

  EXPECT_EQ(DecimalSeparatorToPoint("1,5;2,5"), "1.5;2.5");
  EXPECT_EQ(PointToDecimalSeparator("1.5"), "1,5");
  EXPECT_EQ(FormatWithPoint("%.2f|%g|%s", 1.5, 0.25, "x"), "1.50|0.25|x");
  EXPECT_EQ(FactorPrefix("G", 1.35), "1,35*G");
}

TEST(TextProcs, FactorPrefix) {
  SeparatorGuard point('.');
  EXPECT_EQ(FactorPrefix("G", 0), "");
  EXPECT_EQ(FactorPrefix("G", 1), "G");
  EXPECT_EQ(FactorPrefix("G", 1.3333), "1.33*G");
  EXPECT_EQ(FactorPrefix("Q", -0.5), "-0.5*Q");
}

TEST(TextProcs, SizeTexts) {
  SeparatorGuard point('.');
  const std::pair<int32_t, const char*> sizes[] = {
      {-1, ""}, {0, "---"}, {1, "1 k"}, {1023, "1 k"}, {1024, "2 k"}, {1048575, "1024 k"},
      {1048576, "1 M"}, {1572864, "1.5 M"}, {INT32_MAX, "2048 M"}};
  for (const auto& [n, text] : sizes) EXPECT_EQ(SizeText(n), text) << n;

  const int64_t KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB;
  const std::pair<int64_t, const char*> sizes64[] = {
      {-5, ""}, {0, "---"}, {1, "1 k"}, {1024, "2 k"}, {MiB, "1 M"}, {MiB * 3 / 2, "1.5 M"},
      {1023999 * KiB, "1E3 M"}, {1000 * MiB, "1000 M"}, {1048575 * KiB, "1024 M"}, {5 * GiB, "5 G"},
      {INT64_MAX, "8.59E9 G"}};
  for (const auto& [n, text] : sizes64) EXPECT_EQ(SizeText64(n), text) << n;
}

TEST(TextProcs, HexTexts) {
  EXPECT_EQ(Hex8(255), "000000FF");
  EXPECT_EQ(Hex8(-1), "FFFFFFFF");
  EXPECT_EQ(Hex4(0x12345678), "5678");
  const std::pair<const char*, int32_t> hex[] = {
      {"ff", 255}, {"7FFFFFFF", INT32_MAX}, {"FFFFFFFF", -1}, {"", 99}, {"x1", 99}, {"100000000", 99}, {" 1A", 26}};
  for (const auto& [s, v] : hex) EXPECT_EQ(HexToIntDef(s, 99), v) << s;
  EXPECT_EQ(HexToInt("zz"), 0);
  EXPECT_EQ(NumberSuffix(3), " (3)");
  EXPECT_EQ(NumberSuffix(0), "");
}

TEST(TextProcs, MenuCaptions) {
  EXPECT_EQ(StripMenuCaption("&Open..."), "Open");
  EXPECT_EQ(StripMenuCaption("&..."), "...");
  EXPECT_EQ(StripMenuCaption("Save &as"), "Save as");
  EXPECT_EQ(NumberedMenuCaption(1, "a.kvs"), "&1: a.kvs");
  EXPECT_EQ(NumberedMenuCaption(10, "a.kvs"), "");
  EXPECT_EQ(NumberedMenuCaption(0, "a.kvs"), "");
  EXPECT_EQ(CaptionWithShortCut(0x4000 | 'S', "Save"), "Save (Ctrl+S)");
  EXPECT_EQ(CaptionWithShortCut(0x2000 | 0x4000 | 0x70, "Help"), "Help (Shift+Ctrl+F1)");
  EXPECT_EQ(CaptionWithShortCut(0x2E, "Delete"), "Delete (Del)");
}

TEST(TextProcs, SettingsNamesRoundTrip) {
  EXPECT_EQ(FontPitchName(2), "Fixed");
  EXPECT_EQ(FontPitchName(7), "?");
  EXPECT_EQ(FontPitchFromName("Fixed"), 2);
  EXPECT_EQ(FontPitchFromName("fixed"), 0);
  EXPECT_EQ(FontStyleName(0), "Normal");
  EXPECT_EQ(FontStyleName(5), "BoldUnderline");
  EXPECT_EQ(FontStyleName(15), "BoldItalicUnderlineStrikeOut");
  EXPECT_EQ(FontStyleFromName("BoldUnderline"), 5);
  EXPECT_EQ(FontStyleFromName("Normal"), 0);
  EXPECT_EQ(FontStyleFromName("ItalicStrikeOut"), 10);
  for (int32_t s = 0; s <= 6; ++s) EXPECT_EQ(PenStyleFromName(PenStyleName(s | 0x80)), s);
  EXPECT_EQ(PenStyleName(9), "Solid");
  EXPECT_EQ(PenStyleFromName("Wavy"), 0);
  for (int32_t s = 0; s <= 7; ++s) EXPECT_EQ(BrushStyleFromName(BrushStyleName(s)), s);
  EXPECT_EQ(BrushStyleName(0x86), "Cross");
  EXPECT_EQ(CharsetFromName("BALTIC"), 186);
  EXPECT_EQ(CharsetFromName("KLINGON"), 1);
  EXPECT_EQ(CharsetName(238), "EASTEUROPE");
  EXPECT_EQ(CharsetName(3), "?");
}

TEST(TextProcs, Versions) {
  EXPECT_EQ(FormatVersion(6, 0, "6a"), "6.0.6a");
  int32_t major = -1, minor = -1;
  std::string build;
  ParseVersion("6.0.6a", major, minor, build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(build, "6a");
  ParseVersion("x.y", major, minor, build);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(build, "y");  // fewer fields than asked: the last one

  const std::pair<const char*, int64_t> builds[] = {
      {"2b", 2098}, {"6", 6000}, {"", 0}, {"b", 0}, {"x2", 0}, {"12é", 12233}, {"99999999", 99999999000LL}};
  for (const auto& [b, n] : builds) EXPECT_EQ(BuildNumber(b), n) << b;

  EXPECT_EQ(CompareVersion(6, 0, "6a", "6", 0, 6), 1);   // stored 6.0.6 is older than 6.0.6a
  EXPECT_EQ(CompareVersion(6, 0, "6", "6a", 0, 6), 2);
  EXPECT_EQ(CompareVersion(6, 0, "6", "6", 0, 6), 0);
  EXPECT_EQ(CompareVersion(6, 1, "1", "9", 0, 6), 1);
  EXPECT_EQ(CompareVersion(5, 9, "9", "1", 0, 6), 2);
}

TEST(TextProcs, OldDosTextsConvertHungarianAndRomanianLetters) {
  // The Hungarian letters of the old DOS code page, lower then upper case where it has them.
  const std::string dos = "\xA0\x82\xA1\xA2\x94\x93\xA3\x81\x96 \x8F\x90\x9A";
  EXPECT_EQ(DosToWindowsText(dos), "áéíóöőúüű ÁÉÜ");
  EXPECT_EQ(DosToWindowsText("\xB6\xC6\xC7\xD7\xDD\xEE\xB8\xAD\x83\x8C"), "ÂĂăÎŢţŞşâî");
  EXPECT_EQ(DosToWindowsText("plain text 123"), "plain text 123");

  EXPECT_EQ(WindowsToDosText("áéíóöőúüű"), "\xA0\x82\xA1\xA2\x94\x93\xA3\x81\x96");
  // Upper-case letters the old code page lacks become their nearest neighbours.
  EXPECT_EQ(WindowsToDosText("ÁÉÍÓÖŐÚÜŰ"), "\x8F\x90I\xA2\x94\x93\xA3\x9A\x96");
  EXPECT_EQ(WindowsToDosText("x€y"), "x\x80y");
  // Byte for byte, every other byte kept.
  EXPECT_EQ(ConvertDosAccents("\xA0\x82\x81\xEE\x88z"), "\xE1\xE9\xFC\xFE\x88z");
  EXPECT_EQ(RestoreDosAccents("\xE1\xE9\xFC\xCD\xF5\x88z"), "\xA0\x82\x81I\x93\x88z");
  EXPECT_EQ(WindowsToDosText("中"), "?");
  // Round trip of the letters that exist on both sides.
  EXPECT_EQ(DosToWindowsText(WindowsToDosText("árvíztűrő tükörfúrógép")), "árvíztűrő tükörfúrógép");
}

TEST(TextProcs, FoldAccentsMakesASafeFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"áéíóöőúüű ÁÉÍÓÖŐÚÜŰ", "aeiooouuu AEIOOOUUU"},
      {"Jürgen Groß", "Jurgen Gross"},
      {"äöüß", "aouss"},
      {"kovács.péter-2", "kovacspeter2"},
      {"a/b\\c:d", "abcd"},
      {"snake_case", "snake_case"},
      {"Ñandú", "Nandu"},
      {"中文", ""},
      {std::string("a\xFF" "b"), "ab"},
  };
  for (const auto& [in, expected] : cases) {
    std::string s = in;
    FoldAccents(s);
    EXPECT_EQ(s, expected) << in;
  }
}

TEST(TextProcs, IfThen) {
  EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
  EXPECT_EQ(IfThenInt(false, 1, 2), 2);
  EXPECT_EQ(IfThenColor(true, clRed, clBlue), clRed);
  EXPECT_EQ(IfThenDouble(false, 1.5, 2.5), 2.5);
  EXPECT_EQ(IfThenSingle(true, 1.5f, 2.5f), 1.5f);
}

}  // namespace
