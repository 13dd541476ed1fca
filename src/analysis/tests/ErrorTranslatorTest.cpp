#include "analysis/ErrorTranslator.h"

#include <gtest/gtest.h>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class ErrorTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 6; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    // Lines 1-3 truss, beam, rib; 4 and 5 further edges of the quadrilateral.
    const uint8_t kinds[] = {lkTruss, lkBeam, lkRib, lkPlain, lkPlain};
    const int32_t ends[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}};
    for (int k = 0; k < 5; ++k) {
      const int64_t l = fixture::AddLine(db, ends[k][0], ends[k][1], kinds[k]);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.ElementNumber = 40 + k;
      db.Lines().PutAttr(l, attr);
      db.Lines().PutFpAttrId(l, 10 + k);
    }
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate);
    TSurfaceRec s{};
    db.Surfaces().GetSurface(1, s);
    s.ElementNumber = 77;
    db.Surfaces().Put(1, &s);
    TMaterialRec m{};
    m.Name.Set("C25%s");
    db.Materials().AddMaterial(m);
  }

  std::string Message(int32_t code, int32_t p1 = 0, int32_t p2 = 0, const std::string& text = "",
                      bool keepSuffix = true) {
    TErrorRec r;
    r.Id = code;
    r.Value = p1;
    r.SecondValue = p2;
    r.Text = text;
    std::string message;
    TErrorTranslator(&db).Translate(r, keepSuffix, message);
    return message;
  }

  TKorvDataBase db;
};

TEST_F(ErrorTranslatorTest, CodesFillTheirTextsWithTheEntitiesAndMarkTheirWeight) {
  struct Case {
    int32_t code, p1, p2;
    std::string text, expected;
  };
  const Case cases[] = {
      {101, 3, 0, "", FormatTextArgs(ProgramText(5087), {"3"}) + "|1"},
      {302, 1, 0, "", FormatTextArgs(ProgramText(5093), {"40"}) + "|1"},
      {302, 2, 0, "", FormatTextArgs(ProgramText(5094), {"41"}) + "|1"},
      {306, 3, 0, "", FormatTextArgs(ProgramText(5098), {"42"}) + "|1"},
      {302, 4, 0, "", ""},   // not a bar: no text
      {302, 99, 0, "", ""},  // past the line table
      {303, 1, 0, "", FormatTextArgs(ProgramText(5099), {"77"}) + "|1"},
      {501, 0, 0, "IPE 200", FormatTextArgs(ProgramText(5104), {"IPE 200"}) + "|0"},
      {912, 0, 0, "b", FormatTextArgs(ProgramText(5028) + "\r\n" + ProgramText(5029), {"b"}) + "|0"},
      {1000, 5, 0, "", FormatTextArgs(ProgramText(5107) + " " + ProgramText(5110), {"5"}) + "|1"},
      {1011, 12, 2, "", FormatTextArgs(ProgramText(1216), {"12", ProgramText(237)}) + "|0"},
      {1100, 1, 0, "", FormatTextArgs(ProgramText(5118), {ProgramText(495)}) + "|1"},
      {1200, 1, 0, "", FormatTextArgs(ProgramText(5122), {"C25%s"}) + "|0"},
      {1200, 9, 0, "", FormatTextArgs(ProgramText(5122), {""}) + "|0"},
      {1151, 1, 9, "", FormatTextArgs(ProgramText(2833), {"77"}) + "|1"},
      {1151, 1, 0, "", FormatTextArgs(ProgramText(2833), {"77"}) + "|1"},
      {1151, 1, 3, "", FormatTextArgs(ProgramText(2837), {"77", "2"}) + "|1"},
      {1151, 1, 4, "", FormatTextArgs(ProgramText(2837), {"77", std::to_string(6 + 11)}) + "|1"},
      {2003, 1, 1, "", FormatTextArgs(ProgramText(5140), {"77", "1"}) + "|1"},
      {2010, 1, 0, "", FormatTextArgs(ProgramText(5138), {"77"}) + "|1"},
      {2501, 0, 0, "", ProgramText(4912)},
      {2645, 0, 0, "", ProgramText(4913) + "\n\r(TM/TH + MtM/MtH) > 1"},
      {10000, 0, 0, "abc", "abc|0"},
      {10001, 0, 0, "50%d", "50%d|1"},
      {10004, 0, 0, "lib.so|Entry", FormatTextArgs(ProgramText(5126), {"Entry", "lib.so"}) + "|0"},
      {7, 0, 0, "", ""},
      // What opening a damaged file repaired, by number.
      {kErrorBadInterfaces, 2, 0, "", FormatTextArgs(ProgramText(12850), {"2"}) + "|1"},
      {kErrorBadDimensions, 3, 0, "", FormatTextArgs(ProgramText(12851), {"3"}) + "|1"},
      // Surface design refusals of the program's own: by element number, or plain.
      {16220, 1, 0, "", FormatTextArgs(ProgramText(16220), {"77"}) + "|0"},
      {16221, 0, 0, "", ProgramText(16221) + "|0"},
      {16140, 1, 0, "", ProgramText(16140) + "|0"},
      {2690, 0, 0, "", ProgramText(47750)},  // a beam design without a design strength
      {2691, 0, 0, "", ProgramText(47751)},  // torsion without a core
      // A steel member whose check met a zero divisor, by its section's name.
      {923, 0, 0, "HEA 200", FormatTextArgs(ProgramText(48220), {"HEA 200"}) + "|0"},
  };
  ASSERT_NE(ProgramText(48220).find("%s"), std::string::npos);
  ASSERT_FALSE(ProgramText(5087).empty());
  ASSERT_FALSE(ProgramText(12850).empty());
  ASSERT_FALSE(ProgramText(12851).empty());
  ASSERT_NE(ProgramText(16220).find("%s"), std::string::npos);
  for (const Case& c : cases) {
    EXPECT_EQ(Message(c.code, c.p1, c.p2, c.text), c.expected) << "code " << c.code << " p2 " << c.p2;
  }
}

TEST_F(ErrorTranslatorTest, ACountOfElementsNamesTheirNumbersOnALineOfItsOwn) {
  std::vector<int32_t> many;
  for (int32_t k = 1; k <= 25; ++k) many.push_back(k);
  std::string first20;
  for (int32_t k = 1; k <= 20; ++k) first20 += (k > 1 ? ", " : "") + std::to_string(k);
  const struct {
    int32_t code;
    std::vector<int32_t> numbers;
    int32_t text;
    std::string listed;  // empty: no line of numbers
  } cases[] = {
      {101, {3, 7}, 5087, "3, 7"},
      {100, {12}, 5088, "12"},
      {103, many, 5090, first20 + ", ..."},
      {104, {2}, 5091, "2"},
      {101, {}, 5087, ""},
  };
  ASSERT_FALSE(ProgramText(15100).empty());
  for (const auto& c : cases) {
    TErrorRec r;
    r.Id = c.code;
    r.Value = int32_t(c.numbers.size());
    r.Integers = c.numbers;
    std::string message;
    TErrorTranslator(&db).Translate(r, true, message);
    std::string expected = FormatTextArgs(ProgramText(c.text), {std::to_string(c.numbers.size())});
    if (!c.listed.empty()) expected += "\r\n" + FormatTextArgs(ProgramText(15100), {c.listed});
    EXPECT_EQ(message, expected + "|1") << c.code;
  }
}

TEST_F(ErrorTranslatorTest, WithoutSuffixTheMessageEndsBeforeItsFirstBar) {
  EXPECT_EQ(Message(10000, 0, 0, "left|right", false), "left");
  EXPECT_EQ(Message(101, 3, 0, "", false), FormatTextArgs(ProgramText(5087), {"3"}));
  const auto all = TErrorTranslator(&db).TranslateAll({TErrorRec{10000, 0, 0, "a", {}, {}}, TErrorRec{7, 0, 0, "", {}, {}}}, true);
  EXPECT_EQ(all, (std::vector<std::string>{"a|0", ""}));
  EXPECT_TRUE(TErrorTranslator(&db).TranslateAll({}, true).empty());
}

TEST_F(ErrorTranslatorTest, GetErrorTextFallsBackToTheCode) {
  EXPECT_EQ(GetErrorText(10000, 0, 0, "abc", &db), "abc");
  EXPECT_EQ(GetErrorText(4242, 0, 0, "", &db), "Error code: 4242");
  // Without a model the entity values read empty rather than fail.
  EXPECT_EQ(GetErrorText(302, 1, 0, "", nullptr), "Error code: 302");
}

TEST(ProgressPhaseText, CodesMapToTheirTexts) {
  OpenProgramTexts();
  const std::pair<int32_t, std::string> cases[] = {
      {11001, ProgramText(2830)}, {11028, ProgramText(2804)}, {11029, ProgramText(2813)},
      {11040, ProgramText(2799)}, {11041, ProgramText(4116) + "..."}, {12003, ProgramText(2774)},
      {12500, ProgramText(2909)}, {11000, ""}, {11042, ""}};
  for (const auto& [code, expected] : cases) {
    std::string text = "old";
    GetProgressPhaseText(code, text);
    EXPECT_EQ(text, expected) << code;
    if (code != 11000 && code != 11042) {
      EXPECT_FALSE(text.empty()) << code;
    }
  }
}

TEST(MessageLines, SplitAtTheBarThenAtLineBreaks) {
  const auto lines = MessageLines({"one\r\ntwo|1", "plain", "bad|x", "empty|", "three|0"});
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"one", 1}, {"two", -2}, {"plain", -2}, {"bad", -2}, {"empty", -2}, {"three", 0}};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].Text, expected[k].first) << k;
    EXPECT_EQ(lines[k].Image, expected[k].second) << k;
  }
}

}  // namespace
