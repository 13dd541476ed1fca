// The joint calculator's text procedures: the detail text's columns land on
// the tab stops (counted in characters), the format's quantity fields take
// their argument in the given unit and show it in the display unit with
// its name, malformed fields fail loudly instead of reading past the
// arguments, and the numbered and report texts stay in their ranges.
#include "design/steel/jointcalc/JointCalc.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <thread>
#include <vector>

#include "design/steel/jointcalc/JointFormat.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/system/Exception.h"

namespace {

struct TTabCase {
  const char* text;
  std::string expected;
};

std::string Blanks(size_t n) { return std::string(n, ' '); }

class JointTabsTest : public ::testing::TestWithParam<TTabCase> {};

TEST_P(JointTabsTest, MarksMoveTheTextToTheNextStop) {
  EXPECT_EQ(TJointCalc::ExpandTabs(GetParam().text), GetParam().expected);
}

// Stops at columns 40, 50, 74 (1-based): the text after a mark starts there.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointTabsTest,
    ::testing::Values(
        TTabCase{"no marks", "no marks"},
        // "ab" fills columns 1-2, blanks 3..39 (37), "c" in column 40.
        TTabCase{"ab#TABc", "ab" + Blanks(37) + "c"},
        // First mark to 40; "cd" in 40-41; the second mark starts at 42,
        // blanks 42..49 (8), "e" in column 50.
        TTabCase{"ab#TABcd#TABe", "ab" + Blanks(37) + "cd" + Blanks(8) + "e"},
        // A mark at column 40 itself cannot use stop 40: to 50 (blanks 40..49).
        TTabCase{"123456789012345678901234567890123456789#TABx",
                 "123456789012345678901234567890123456789" + Blanks(10) + "x"},
        // Marks in a row: 39 blanks to 40, 10 to 50, 24 to 74, then no stop
        // is left and the fourth becomes one blank: x in column 76.
        TTabCase{"#TAB#TAB#TAB#TABx", Blanks(39 + 10 + 24 + 1) + "x"},
        // "m²" is two characters (three bytes): "x" still in column 40.
        TTabCase{"m\u00B2#TABx", "m\u00B2" + Blanks(37) + "x"}));

TEST(JointTabs, AMarkAtOrPastTheLastStopIsOneBlank) {
  const std::string head(73, 'a');  // the mark starts in column 74
  EXPECT_EQ(TJointCalc::ExpandTabs(head + "#TABx"), head + " x");
  EXPECT_EQ(TJointCalc::ExpandTabs(head + "b#TABx"), head + "b x");
}

TEST(JointText, PosFromSearchesFromTheStartAndCountsInTheWholeText) {
  EXPECT_EQ(TJointCalc::PosFrom(1, "ab#TABcd#TAB", "#TAB"), 3);
  EXPECT_EQ(TJointCalc::PosFrom(4, "ab#TABcd#TAB", "#TAB"), 9);
  EXPECT_EQ(TJointCalc::PosFrom(10, "ab#TABcd#TAB", "#TAB"), 0);
  EXPECT_EQ(TJointCalc::PosFrom(13, "ab#TABcd#TAB", "#TAB"), 0);
}

// The quantity objects as start-up makes them, with the units shown here
// set by the test; unit names from the document text table.
class JointFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    Show(10, 2, 2);   // section lengths in cm
    Show(1, 4, 3);    // model lengths in m
    Show(6, 2, 2);    // areas in cm2
    Show(7, 2, 2);    // volumes in cm3
    Show(8, 1, 2);    // second moments in mm4
    Show(3, 1, 2);    // angles in degrees
    Show(30, 1, 2);   // forces in N
    Show(31, 18, 3);  // moments in kNm
    Show(35, 1, 2);   // stresses in N/mm2
    Show(23, 53, 2);  // rotational stiffness in kNm/rad
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  static void Show(int32_t quantity, int32_t unit, int32_t decimals) {
    TMertekObj* q = GetQuantityObject(quantity);
    ASSERT_NE(q, nullptr);
    q->DisplayUnit = unit;
    q->Decimals = decimals;
    q->ExponentForm = false;
  }
};

TEST_F(JointFormatTest, QuantityKindsConvertFromTheirUnitToTheDisplayUnit) {
  struct Case {
    int32_t kind;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0, 1, ""},
      {16, 1, ""},
      {1, 123.4, "12.34 cm"},            // 123.4 mm = 12.34 cm
      {2, 150, "1.5 cm\u00B2"},          // 150 mm2 / 100 = 1.50 cm2, zero trimmed
      {3, 2.5, "2.5 cm\u00B2"},          // given in cm2
      {4, 12.5, "12.5 kNm"},             // given in kNm: 12.500 trimmed
      {5, 1.5, "1500 N"},                // 1.5 kN = 1500.00 N
      {6, 235, "235 N/mm\u00B2"},
      {7, 23.5, "235 N/mm\u00B2"},       // 23.5 kN/cm2 x 10 = 235 N/mm2
      {8, 2.5, "25000 mm\u2074"},        // 2.5 cm4 x 10^4 = 25000 mm4
      {9, 1500, "1.5 cm\u00B3"},         // 1500 mm3 / 1000 = 1.50 cm3
      {10, 5800, "5.8 m"},               // 5800 mm / 1000 = 5.800 m
      {11, 30, "30\u00B0"},              // the degree sign follows directly
      {12, 250, "2.5 kNm"},              // 250 kNcm / 100 = 2.500 kNm
      {13, 1.25, "1.25 cm"},             // given in cm
      {14, 2.5e6, "2.5 kNm"},            // 2.5e6 N mm / 1e6 = 2.500 kNm
      {15, 1234.5, "1234.5 kNm/rad"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TJointCalc::FormatQuantity(c.kind, c.value), c.expected) << "kind " << c.kind;
}

TEST_F(JointFormatTest, FieldsTakeTheirArgumentsInOrder) {
  struct Case {
    const char* format;
    std::vector<TFormatArg> args;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"%MF[4] and more", {12.5}, "12.5 kNm and more"},
      {"100%% sure", {}, "100% sure"},
      {"ends with %", {}, "ends with %"},
      {"%d rows, %s", {int32_t(3), std::string_view("8.8")}, "3 rows, 8.8"},
      // A field ends before "#" and ")", and at its first lowercase letter.
      {"(%d)#TAB%6.3f", {int32_t(7), 1.25}, "(7)#TAB 1.250"},
      {"%MF[5]#TAB%MF[6]", {2.0, 235.0}, "2000 N#TAB235 N/mm\u00B2"},
      // A quantity field without its bracket is dropped and takes no argument.
      {"a%MF[4 b %d", {int32_t(9)}, "a b 9"},
      // An integer argument of a quantity field is taken as a real.
      {"%MF[11]", {int32_t(45)}, "45\u00B0"},
      // Real fields as printf writes them: the exact binary value rounded
      // (1.0005 lies below its half, 0.25 and 0.375 are ties that go to the
      // even digit), the sign of -0 kept, a number wider than its field whole.
      {"%6.3f", {1.0005}, " 1.000"},
      {"%4.1f|%.2f", {0.25, 0.375}, " 0.2|0.38"},
      {"%9.8f", {-0.0}, "-0.00000000"},
      {"%3.2f", {-1234.5}, "-1234.50"},
      // A field with flags goes to the checked formatter as before.
      {"%-7.2f|", {1.5}, "1.50   |"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TJointCalc::FormatWithUnits(c.format, std::span<const TFormatArg>(c.args)), c.expected)
        << c.format;
}

TEST_F(JointFormatTest, MalformedFieldsFailInsteadOfReadingPastTheArguments) {
  EXPECT_THROW(TJointCalc::FormatWithUnits("%MF[X]", {1.0}), EConvertError);
  EXPECT_THROW(TJointCalc::FormatWithUnits("%MF[4.5]", {1.0}), EConvertError);
  EXPECT_THROW(TJointCalc::FormatWithUnits("%MF[]", {1.0}), EConvertError);
  EXPECT_THROW(TJointCalc::FormatWithUnits("%d %d", {int32_t(1)}), EConvertError);
  EXPECT_THROW(TJointCalc::FormatWithUnits("%MF[4]", {std::string_view("text")}), EConvertError);
  // A plain field given an argument of another kind is refused as before.
  EXPECT_THROW(TJointCalc::FormatWithUnits("%s", {int32_t(12)}), EConvertError);
  EXPECT_THROW(TJointCalc::FormatWithUnits("%6.2f", {std::string_view("x")}), EConvertError);
  // A user's text holding "%" is an argument and stays as it is.
  EXPECT_EQ(TJointCalc::FormatWithUnits("%s", {std::string_view("50%")}), "50%");
}

// A detail-text line is written in one pass from its format's pieces; it
// must be the line that formatting and then expanding the marks gives, and
// where a mark can only form in the written text (a field that writes "#",
// plain text ending in the start of a mark) the one pass must stand back.
TEST_F(JointFormatTest, ALineWrittenInOnePassIsTheLineOfTheTwoSteps) {
  struct Case {
    const char* format;
    std::vector<TFormatArg> args;
    bool marksKnown, onePass;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // "1500 N" in columns 40-45, the next mark at 46 goes to 50.
      {"ab#TAB%MF[5]#TAB%s", {1.5, std::string_view("x")}, true, true, "ab" + Blanks(37) + "1500 N" + Blanks(4) + "x"},
      // "1.5 cm²" is 7 characters in 8 bytes: "d" in column 40.
      {"%MF[2]#TABd", {150.0}, true, true, "1.5 cm\u00B2" + Blanks(32) + "d"},
      {"100%% sure#TAB%d", {int32_t(3)}, true, true, "100% sure" + Blanks(30) + "3"},
      {"no marks %6.3f", {1.25}, true, true, "no marks  1.250"},
      // A text argument holding a mark: it is a mark as it always was.
      {"%s#TAB%s", {std::string_view("a#TABb"), std::string_view("c")}, true, false,
       "a" + Blanks(38) + "b" + Blanks(9) + "c"},
      // "#T" and "AB" around an empty field make a mark only when written.
      {"#T%sAB", {std::string_view("")}, false, false, Blanks(39)},
  };
  for (const Case& c : cases) {
    const std::span<const TFormatArg> args(c.args);
    const std::string twoSteps = TJointCalc::ExpandTabs(TJointCalc::FormatWithUnits(c.format, args));
    EXPECT_EQ(twoSteps, c.expected) << c.format;
    TJointFormat parsed;
    ParseJointFormat(c.format, true, parsed);
    EXPECT_EQ(parsed.marksKnown, c.marksKnown) << c.format;
    if (!parsed.marksKnown) continue;
    std::string line;
    TJointTabState tabs;
    const bool onePass = RunJointFormat(line, c.format, parsed.pieces, args, &tabs);
    EXPECT_EQ(onePass, c.onePass) << c.format;
    if (onePass) {
      EXPECT_EQ(line, c.expected) << c.format;
    }
  }
  // A malformed field fails in the one pass as in the two steps.
  TJointFormat parsed;
  ParseJointFormat("a#TAB%MF[X]", true, parsed);
  std::string line;
  TJointTabState tabs;
  const TFormatArg one(1.0);
  EXPECT_THROW(RunJointFormat(line, "a#TAB%MF[X]", parsed.pieces, std::span<const TFormatArg>(&one, 1), &tabs),
               EConvertError);
}

// A quantity's text loses the zeros of its mantissa, never those of its
// exponent, and "-0" is written "0".
TEST_F(JointFormatTest, QuantitiesCutTheZerosOfTheirMantissaOnly) {
  struct Case {
    bool exponentForm;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {true, 1000, "1E+3 N/mm\u00B2"},        // 1.00E+3
      {true, 1234.5, "1.23E+3 N/mm\u00B2"},
      {true, 1500, "1.5E+3 N/mm\u00B2"},      // 1.50E+3
      {true, -0.0001, "-1E-4 N/mm\u00B2"},    // -1.00E-4
      {false, -0.001, "0 N/mm\u00B2"},        // -0.00
      {false, 120.5, "120.5 N/mm\u00B2"},     // 120.50
      {false, 1.5e10, "1.5E10 N/mm\u00B2"},   // more digits than the precision of 9
      {false, 1234567890, "1.23456789E9 N/mm\u00B2"},
      {false, 10, "10 N/mm\u00B2"},           // 10.00: the whole number's zeros stay
  };
  TMertekObj* stress = GetQuantityObject(35);
  ASSERT_NE(stress, nullptr);
  stress->ExponentDigits = 3;
  for (const Case& c : cases) {
    stress->ExponentForm = c.exponentForm;
    EXPECT_EQ(TJointCalc::FormatQuantity(6, c.value), c.expected) << c.value;
  }
}

TEST_F(JointFormatTest, FormatRealCutsNothingItself) {
  std::string s;
  TJointCalc::FormatReal("%16.8f", s, 123.456);
  EXPECT_EQ(s, "    123.45600000");
  TJointCalc::FormatReal("%MF[4]", s, 0.5);
  EXPECT_EQ(s, "0.5 kNm");
}

TEST_F(JointFormatTest, ReportTextsAreDocumentTexts1473To1604) {
  EXPECT_EQ(TJointCalc::ReportText(0), "");
  EXPECT_EQ(TJointCalc::ReportText(133), "");
  EXPECT_EQ(TJointCalc::ReportText(-5), "");
  EXPECT_EQ(TJointCalc::ReportText(1), DocumentTexts->GetText(1473));
  EXPECT_EQ(TJointCalc::ReportText(132), DocumentTexts->GetText(1604));
}

TEST(JointText, TruncAndFloorCutTowardsZeroAndDown) {
  struct Case {
    double x, trunc, floor;
  };
  const Case cases[] = {{2.99, 2, 2}, {-2.99, -2, -3}, {0.0, 0, 0}, {-0.5, 0, -1}, {123456.0, 123456, 123456}};
  for (const Case& c : cases) {
    EXPECT_EQ(TJointCalc::TruncReal(c.x), c.trunc) << c.x;
    EXPECT_EQ(TJointCalc::FloorReal(c.x), c.floor) << c.x;
  }
  EXPECT_EQ(TJointCalc::Cube(-3), -27);
}

TEST(JointText, NumberedTextJoinsPrefixNumberAndSuffix) {
  TJointCalc calc;
  std::string s;
  calc.NumberedText("(", 12, s, ")");
  EXPECT_EQ(s, "(12)");
  calc.NumberedText("row ", -3, s, "");
  EXPECT_EQ(s, "row -3");
  EXPECT_EQ(calc.ErrorCode, 0);
}

}  // namespace

namespace {

// Calculators of a batch run on several threads: each thread takes the
// texts and unit names once, and all agree with the table's own.
TEST_F(JointFormatTest, ThreadsTakeTheSameTexts) {
  const std::string expected = TJointCalc::ReportText(20) + TJointCalc::FormatQuantity(4, 12.5);
  std::vector<std::string> got(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t)
    threads.emplace_back([&got, t] {
      for (int32_t i = 0; i < 200; ++i) got[t] = TJointCalc::ReportText(20) + TJointCalc::FormatQuantity(4, 12.5);
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& s : got) EXPECT_EQ(s, expected);
  EXPECT_EQ(TJointCalc::FormatQuantity(4, 12.5), "12.5 kNm");
  // A unit changed between calculations is seen at once.
  GetQuantityObject(31)->DisplayUnit = 1;
  EXPECT_EQ(TJointCalc::FormatQuantity(4, 0.5), "500000 Nmm");
}

}  // namespace

namespace {

TEST_F(JointFormatTest, ResultCodesReadAsMessagesWithTheirLine) {
  EXPECT_EQ(JointResultText(jrInputShort, 51), "The joint input ends early: line 51 is missing.");
  EXPECT_EQ(JointResultText(jrInputTooManyRows, 36),
            "Line 36 of the joint input gives a number of bolt rows outside 1 to 9.");
  EXPECT_EQ(JointResultText(jrInputMissing, 0), "The joint input file cannot be read.");
  EXPECT_EQ(JointResultText(jrNotConverged, 0), "The joint calculation did not converge.");
  EXPECT_EQ(JointResultText(jrOk, 0), "");
  EXPECT_EQ(JointResultText(jeReport, 0), "");
}

}  // namespace
