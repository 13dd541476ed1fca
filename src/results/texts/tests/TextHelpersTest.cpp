// The shared text operations: result id levels, groups and display kinds, labelled entity texts, letter escapes spelled out or turned into RTF, stripped marks, font descriptions and the names of small codes from the language tables.
#include "results/texts/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"

namespace {

// The texts come from the language tables as built beside the program.
class TextHelpers : public ::testing::Test {
 protected:
  // The folder is set before the tables are opened because they are looked up beneath it; the
  // trailing slash lets file names be appended directly.
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  // Undoes the setup in reverse order. The tables and the folder are global, so whatever stayed
  // behind would reach the next test.
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

}  // namespace

TEST(ResultIds, GroupsLevelsAndSets) {
  // Each pair is an id and the first id of its group: 80 belongs to the group starting at 69, and
  // 0 falls back to the first group.
  const int32_t groups[][2] = {{8, 1},     {9, 9},     {68, 68},   {69, 69},   {80, 69},   {81, 81},  {155, 155},
                               {156, 156}, {162, 162}, {170, 169}, {178, 171}, {179, 179}, {190, 179}, {0, 1}};
  for (const auto& g : groups) EXPECT_EQ(ResultIdGroupStart(g[0]), g[1]) << g[0];
  // Ids 87 to 113 form three levels of nine positions, id = 87 + 9 * (level - 1) + (position - 1).
  // So 113 is 87 + 18 + 8, level 3 and position 9. The neighbours 86 and 114 lie outside and give
  // level 1, position 1.
  const int32_t split[][3] = {{95, 1, 9}, {96, 2, 1}, {113, 3, 9}, {86, 1, 1}, {114, 1, 1}};
  for (const auto& s : split) {
    int32_t level = 0, position = 0;
    SplitResultId(s[0], level, position);
    EXPECT_EQ(level, s[1]) << s[0];
    EXPECT_EQ(position, s[2]) << s[0];
  }
  // MakeResultId must invert the split for all 27 ids of the range.
  for (int32_t id = 87; id <= 113; ++id) {
    int32_t level, position;
    SplitResultId(id, level, position);
    EXPECT_EQ(MakeResultId(level, position), id);
  }
  // False does not mean that an id is valid: 0 and -5 give it as well.
  for (int32_t id : {0, -5, 7, 8, 125, 170}) EXPECT_FALSE(IsResultIdOutsideSet(id)) << id;
  for (int32_t id : {1, 9, 171, 175, 188}) EXPECT_TRUE(IsResultIdOutsideSet(id)) << id;
  EXPECT_EQ(IsResultIdOutsideGoverningSet(48), IsResultIdOutsideSet(48));
}

TEST(ResultIds, DisplayKinds) {
  struct TCase {
    int32_t id;
    uint8_t envelope, display;
    bool allowed;
  };
  // The answer depends on all three inputs. Component 20 allows display 2 without an envelope but
  // not with envelope 3, and envelope 6 rules out display 3 for 180 but not for 140. The unlisted
  // display 9 is allowed.
  const TCase cases[] = {
      {162, 0, 1, false}, {39, 0, 3, false}, {62, 3, 3, true},   {1, 0, 0, true},    {163, 0, 2, false},
      {85, 0, 2, false},  {84, 0, 2, true},  {20, 3, 2, false},  {20, 0, 2, true},   {40, 0, 2, false},
      {183, 0, 3, false}, {180, 6, 3, false}, {180, 0, 3, true}, {140, 6, 3, true},  {20, 6, 3, false},
      {118, 0, 4, false}, {117, 0, 4, true}, {88, 0, 5, true},   {1, 0, 5, false},   {1, 0, 9, true},
      {167, 0, 3, false}, {166, 0, 3, true}};
  for (const TCase& c : cases)
    EXPECT_EQ(IsDisplayKindAllowed(c.id, c.envelope, c.display), c.allowed)
        << c.id << " " << int(c.envelope) << " " << int(c.display);
}

// The output order differs from the argument order: the fourth argument comes second. A lone third
// part keeps its leading blank, while the other parts stand without one.
TEST(EntityLabel, PartsInTheirOrderWithSingleBlanks) {
  EXPECT_EQ(FormatEntityLabel("", "", "", "d"), "<d>");
  EXPECT_EQ(FormatEntityLabel("", "", "p", ""), " (p)");
  EXPECT_EQ(FormatEntityLabel("a", "b", "c", "d"), "[a] <d> {b} (c)");
  EXPECT_EQ(FormatEntityLabel("", "b", "", ""), "{b}");
}

// Uses the fixture because the letter names are read from the language tables. Marks and unknown
// escapes such as \1 disappear, and so does a backslash at the end with no letter after it.
TEST_F(TextHelpers, LetterEscapesAreSpelledOut) {
  EXPECT_EQ(ExpandLetterEscapes("M_y", false), "My");
  EXPECT_EQ(ExpandLetterEscapes("\\s", false), "sigma");
  EXPECT_EQ(ExpandLetterEscapes("\\S", false), "Sigma");
  EXPECT_EQ(ExpandLetterEscapes("\\s_x", true), "sigmax");
  EXPECT_EQ(ExpandLetterEscapes("x\\", false), "x");
  EXPECT_EQ(ExpandLetterEscapes("a\\1b", false), "ab");
  // Past the end of the list the last name stands.
  EXPECT_EQ(ExpandLetterEscapes("\\z", false), "zeta");
}

TEST(MarkupTexts, RtfGroupsAndStrippedMarks) {
  // A mark takes just the one character after it into its group, so "2" needs a mark of its own.
  EXPECT_EQ(MarkupToRtf("x_1^2"), "x{\\sub 1}{\\super 2}");
  // A doubled mark opens a single group, and a mark at the end, as in the next check, still gives
  // a closed, empty one.
  EXPECT_EQ(MarkupToRtf("a__b"), "a{\\sub b}");
  EXPECT_EQ(MarkupToRtf("A_"), "A{\\sub }");
  EXPECT_EQ(MarkupToRtf("\\a"), "{\\f3 a}");
  // The characters themselves are RTF text: a brace cannot close the group,
  // and non-ASCII letters become Unicode escapes.
  EXPECT_EQ(MarkupToRtf("f_{k}"), "f{\\sub \\{}k\\}");
  // The bytes C3 86 are U+00C6, decimal 198, and the fallback after the escape is its Latin-1
  // byte. Sigma below, U+03C3 or 963, has no such byte and falls back to a question mark.
  EXPECT_EQ(MarkupToRtf("\\\xC3\x86"), "{\\f3 \\u198\\'c6}");
  EXPECT_EQ(MarkupToRtf("\xCF\x83_x"), "\\u963?{\\sub x}");
  EXPECT_EQ(StripMarks("x_1^2", false, false), "x_1^2");
  // The first flag removes the superscript mark only; StripSubscriptMarks below does the opposite.
  EXPECT_EQ(StripMarks("x_1^2", true, false), "x_12");
  EXPECT_EQ(StripSubscriptMarks("x_1^2"), "x1^2");
}

TEST_F(TextHelpers, FontsAndSmallCodesAreNamed) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(10);
  font.Style = fsBold | fsItalic;
  EXPECT_EQ(FontDescription(font), "DejaVu Sans 10 pt, " + ProgramTexts->GetText(3716) + ", " + ProgramTexts->GetText(3717));
  std::string s = "keep";
  GetBarKindName(3, s);
  // A code without a name leaves the caller's text alone, so callers must not expect it to be
  // cleared.
  EXPECT_EQ(s, "keep");
  GetBarKindName(1, s);
  EXPECT_EQ(s, ProgramTexts->GetText(3966));
  GetBarKindNameDoc(2, s);
  EXPECT_EQ(s, DocumentTexts->GetText(18));
  GetBehaviourText(2, s);
  EXPECT_EQ(s, ProgramTexts->GetText(2170));
  GetSurfaceKindName(2, s);
  EXPECT_EQ(s, ProgramTexts->GetText(493));
  // A surface kind beyond the known ones reads the same name as kind 2.
  GetSurfaceKindName(9, s);
  EXPECT_EQ(s, ProgramTexts->GetText(493));
  GetReferenceText(0, s);
  EXPECT_EQ(s, ProgramTexts->GetText(2163));
  GetReferenceText(7, s);
  EXPECT_NE(s.find('7'), std::string::npos);
  GetReferenceText2(7, s);
  EXPECT_NE(s.find('7'), std::string::npos);
  // The text must differ from the raw table entry, which shows that the number was put into it.
  EXPECT_NE(s, ProgramTexts->GetText(4104));
}
