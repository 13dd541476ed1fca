// The lines of the column window's information lists: grey before the check,
// the colours of the extreme-point blocks by the relevant forces, the
// Romanian factors, unnamed materials and the section list by design code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/rccolumn/ColumnInfoLines.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "results/texts/TextHelpers.h"

namespace {

// Forces in kN, moments in kNm and areas in m², each shown with two
// decimals; lengths in m.
struct TInfoUnits {
  // Each quantity's base unit equals its display unit, so a number passes into the text unscaled:
  // 312.25 comes out as "312.25". The expected strings in the tests rely on this.
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TKvTeruletMertek area;
  TKvHosszMertek length;
  TInfoUnits() {
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
    area.BaseUnit = area.DisplayUnit = 4;
    length.BaseUnit = length.DisplayUnit = 4;
  }
};

// GoogleTest builds a fresh fixture for every test, so a test may overwrite any field set up here
// without affecting the next one. The defaults are a named section and column, named materials,
// and a code without Romanian factors.
class ColumnInfoLines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected strings, such as "-1250.50", are written with a dot, so the separator must be
    // fixed before any list is built.
    SetDecimalSeparator('.');
    context.CodeId = 0;
    context.CodeShortName = "MSZ";
    context.ConcreteName = "C30/37";
    context.SteelName = "B500";
    // The context only points at the unit objects. They are members of the same fixture declared
    // before it, so they outlive it. Stirrup spacing and length share one object, so changing the
    // unit of one changes both.
    context.Force = &units.force;
    context.Moment = &units.moment;
    context.Area = &units.area;
    context.StirrupSpacing = &units.length;
    context.Length = &units.length;
    result = TColumnResultInfo{};
    // All 18 values differ, so a mixed-up row or column would show: row 3, column 1 holds 31. Rows
    // go in pairs, block b using rows 2b and 2b + 1.
    for (int32_t k = 0; k < 6; ++k)
      for (int32_t j = 0; j < 3; ++j) result.Extremes[k][j] = 10.0 * k + j;
    result.Area = 0.16;
    result.Ratio = 1.57;
    result.RomanianFactor1 = result.RomanianFactor2 = 1.0f;
    section = TColumnSectionInfo{};
    section.SectionName.Set("40x40");
    section.Column.Name.Set("C1");
    section.Column.Params.StirrupSpacing = 0.2f;
    section.Column.Params.ConcreteFactor = 1.0f;
    section.BucklingY = 0.7;
    section.BucklingZ = 1;
    section.Length = 3.5;
    section.Area = 0.16;
    section.Ratio = 1.57;
  }
  // The texts of the first cells, line by line.
  static std::vector<std::string> FirstCells(const std::vector<TColumnInfoLine>& lines) {
    std::vector<std::string> texts;
    // A line without cells gives an empty string instead of being skipped, so an index in the
    // result is still the index of the line.
    for (const TColumnInfoLine& l : lines) texts.push_back(l.Cells.empty() ? std::string() : l.Cells[0].Text);
    return texts;
  }
  // The whole text of the first cell must match, so a label has to be passed with its ending, as
  // Label builds it.
  static bool HasFirstCell(const std::vector<TColumnInfoLine>& lines, const std::string& text) {
    for (const TColumnInfoLine& l : lines)
      if (!l.Cells.empty() && l.Cells[0].Text == text) return true;
    return false;
  }
  static std::string Label(int32_t text) { return ExpandLetterEscapes(DocumentText(text), true) + " ="; }

  // Declared first, so it is constructed before the other members and destroyed after them; the
  // texts are open throughout each test body.
  TProgramTextsOpen texts;
  TInfoUnits units;
  TColumnInfoContext context;
  TColumnResultInfo result{};
  TColumnSectionInfo section{};
};

}  // namespace

TEST_F(ColumnInfoLines, ResultListIsGreyBeforeTheCheck) {
  result.ResultsValid = 0;
  // All three forces are flagged relevant, so a grey cell in the blocks can only be due to
  // ResultsValid being 0.
  result.NRelevant = result.MyRelevant = result.MzRelevant = 1;
  const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
  // Heading, three blocks of a marker and two points, concrete, area,
  // steel, ratio, design code.
  ASSERT_EQ(lines.size(), 15u);
  for (const TColumnInfoLine& l : lines)
    for (const TColumnInfoCell& c : l.Cells) EXPECT_EQ(c.Colour, kInfoInvalidColour) << c.Text;
  // Before the check the record names no material: the list says what it is.
  EXPECT_EQ(lines[10].Cells[0].Text, DocumentText(1080));
  // The context does hold the names "C30/37" and "B500" here, yet the unchecked list must show the
  // general texts instead of them.
  EXPECT_EQ(lines[12].Cells[0].Text, DocumentText(1079));
}

// A cell is coloured only when the force of its block and the force of its column are both
// relevant. With N and My set and Mz not, that is 2 x 2 block and column pairs of three cells
// each, so 12 coloured cells.
TEST_F(ColumnInfoLines, OnlyTheRelevantBlocksAndColumnsAreColoured) {
  result.ResultsValid = 1;
  struct Case {
    uint8_t n, my, mz;
  };
  for (const Case& k : {Case{0, 1, 0}, Case{1, 1, 0}, Case{1, 1, 1}, Case{0, 0, 1}}) {
    result.NRelevant = k.n;
    result.MyRelevant = k.my;
    result.MzRelevant = k.mz;
    const bool relevant[3] = {k.n != 0, k.my != 0, k.mz != 0};
    const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
    ASSERT_GE(lines.size(), 10u);
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(lines[0].Cells[size_t(j)].Colour, kInfoLabelColour);
    for (int32_t b = 0; b < 3; ++b) {
      const TColumnInfoLine& marker = lines[size_t(1 + 3 * b)];
      ASSERT_EQ(marker.Cells.size(), 3u);
      EXPECT_EQ(marker.Cells[size_t(b)].Text, DocumentText(23));
      for (int32_t j = 0; j < 3; ++j) {
        const bool coloured = relevant[b] && relevant[j];
        EXPECT_EQ(marker.Cells[size_t(j)].Colour, coloured ? kInfoLabelColour : kInfoInvalidColour) << b << j;
        EXPECT_EQ(marker.Cells[size_t(j)].Borders, 7);
        for (int32_t k2 = 0; k2 < 2; ++k2) {
          const TColumnInfoCell& v = lines[size_t(2 + 3 * b + k2)].Cells[size_t(j)];
          EXPECT_EQ(v.Colour, coloured ? kInfoValueColour : kInfoInvalidColour) << b << j << k2;
          EXPECT_EQ(v.Alignment, 'R');
          // The block's first point draws the top of its own column's cell.
          EXPECT_EQ(v.Borders, k2 == 0 && j == b ? 7 : 5) << b << j << k2;
        }
      }
    }
  }
  // Only the My block with the My column set: marker and values of the My
  // column of the My block.
  result.NRelevant = 0;
  result.MyRelevant = 1;
  result.MzRelevant = 0;
  const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
  // Counting starts after the heading, whose cells keep the label colour whatever the flags. The
  // expected 3 is one marker cell and two values.
  int32_t coloured = 0;
  for (size_t i = 1; i <= 9; ++i)
    for (const TColumnInfoCell& c : lines[i].Cells) coloured += c.Colour != kInfoInvalidColour;
  EXPECT_EQ(coloured, 3);
}

TEST_F(ColumnInfoLines, ExtremePointsAreShownInTheUnitsOfTheirColumns) {
  result.ResultsValid = 1;
  result.Extremes[3][0] = -1250.5;  // N of the largest My, kN
  result.Extremes[3][1] = 312.25;   // kNm
  const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
  // Block My (lines 4 to 6): its second point is line 6.
  EXPECT_EQ(lines[6].Cells[0].Text, "-1250.50");
  EXPECT_EQ(lines[6].Cells[1].Text, "312.25");
  EXPECT_EQ(lines[0].Cells[0].Text, ExpandLetterEscapes(DocumentText(38), true) + " [" + units.force.GetUnitName() + "]");
  EXPECT_EQ(lines[0].Cells[1].Text, ExpandLetterEscapes(DocumentText(43), true) + " [" + units.moment.GetUnitName() + "]");
}

TEST_F(ColumnInfoLines, RomanianFactorsOfOneGiveNoLine) {
  result.ResultsValid = 1;
  struct Case {
    int32_t code;
    float first, second;
    bool firstLine, secondLine;
  };
  // Each factor is tested on its own, so a line must depend on its own factor and not on the other
  // one. The last case has both factors away from one and still expects no line.
  const Case cases[] = {
      {1, 1.0f, 1.0f, false, false},
      {1, 0.85f, 1.0f, true, false},
      {1, 1.0f, 0.9f, false, true},
      {2, 0.85f, 0.9f, false, false},  // the factors are the Romanian code's only
  };
  for (const Case& c : cases) {
    context.CodeId = c.code;
    result.RomanianFactor1 = c.first;
    result.RomanianFactor2 = c.second;
    const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
    EXPECT_EQ(HasFirstCell(lines, Label(1136)), c.firstLine) << c.code << " " << c.first;
    EXPECT_EQ(HasFirstCell(lines, Label(1137)), c.secondLine) << c.code << " " << c.second;
    for (const TColumnInfoLine& l : lines) {
      if (!l.Cells.empty() && l.Cells[0].Text == Label(1136)) {
        // The only case that shows the first factor has 0.85, so one fixed text is enough. Factors
        // in the result list are written with six decimals.
        EXPECT_EQ(l.Cells[1].Text, "0.850000");
      }
    }
  }
  // Before the check the record carries no factors (zeros): no line.
  context.CodeId = 1;
  result.ResultsValid = 0;
  // Zero is not one, so comparing the factor with one would not be enough to keep these lines out.
  result.RomanianFactor1 = result.RomanianFactor2 = 0.0f;
  EXPECT_FALSE(HasFirstCell(ColumnResultInfoLines(result, context), Label(1136)));
  EXPECT_FALSE(HasFirstCell(ColumnResultInfoLines(result, context), Label(1137)));
  section.Column.Params.ConcreteFactor = 1.0f;
  EXPECT_FALSE(HasFirstCell(ColumnSectionInfoLines(section, context), Label(1136)));
  // The section list takes its factor from the column's parameters, not from the result record, so
  // it shows the line even though ResultsValid is 0 here. CodeId is still 1 from above.
  section.Column.Params.ConcreteFactor = 0.75f;
  EXPECT_TRUE(HasFirstCell(ColumnSectionInfoLines(section, context), Label(1136)));
}

TEST_F(ColumnInfoLines, UnnamedMaterialsShowTheirKindInBothLists) {
  context.ConcreteName.clear();
  context.SteelName.clear();
  // With valid results, the general texts can come only from the cleared names and not from the
  // grey state before the check.
  result.ResultsValid = 1;
  for (const std::vector<TColumnInfoLine>& lines :
       {ColumnResultInfoLines(result, context), ColumnSectionInfoLines(section, context)}) {
    EXPECT_TRUE(HasFirstCell(lines, DocumentText(1080)));
    EXPECT_TRUE(HasFirstCell(lines, DocumentText(1079)));
  }
}

TEST_F(ColumnInfoLines, ResultListNamesSectionsOnlyWhenTheyHaveNames) {
  result.ResultsValid = 1;
  EXPECT_FALSE(HasFirstCell(ColumnResultInfoLines(result, context), Label(1259)));
  result.SectionName.Set("40x40");
  result.ColumnName.Set("C1");
  // The byte is set while CodeId is still 0, so the missing hardening line shows that the byte
  // alone does not bring it in.
  result.RomanianByte = 1;
  const std::vector<TColumnInfoLine> lines = ColumnResultInfoLines(result, context);
  EXPECT_TRUE(HasFirstCell(lines, Label(1259)));
  EXPECT_TRUE(HasFirstCell(lines, Label(1260)));
  // The hardening steel is the Romanian code's.
  EXPECT_FALSE(HasFirstCell(lines, ExpandLetterEscapes(DocumentText(1265), true)));
  // The end of the list is addressed from the back, because the optional name lines shift the
  // positions counted from the front.
  EXPECT_EQ(lines.back().Cells[0].Text, "MSZ");
  EXPECT_EQ(lines[lines.size() - 2].Cells[0].Text, ExpandLetterEscapes(DocumentText(358), true) + " [%] =");
  EXPECT_EQ(lines[lines.size() - 2].Cells[1].Text, "1.57");
}

TEST_F(ColumnInfoLines, SectionListFollowsTheDesignCode) {
  const std::string concrete = "C30/37", steel = "B500", stirrups = ExpandLetterEscapes(DocumentText(1376), true);
  const std::string buckling = ExpandLetterEscapes(DocumentText(1450), true);
  const std::string spacing = ColumnInfoUnitLabel(1324, &units.length);
  const std::string area = DocumentText(357) + " [" + units.area.GetUnitName() + "] =";
  const std::string length = ColumnInfoUnitLabel(1410, &units.length);
  const std::string ratio = ExpandLetterEscapes(DocumentText(358), true) + " [%] =";
  struct Case {
    int32_t code;
    uint8_t hardening;
    std::vector<std::string> first;
  };
  // The whole order is compared, so a missing, extra or moved line fails. Code 0 has its own pair
  // of buckling labels, codes 2 and 3 share another, and code 1 has neither the buckling lines nor
  // the length. The last entry stays "MSZ" throughout because only CodeId changes, not the short
  // name.
  const Case cases[] = {
      {0, 0, {concrete, Label(1259), area, steel, Label(1260), ratio, stirrups, spacing, buckling, Label(1261),
              Label(1262), length, "MSZ"}},
      {2, 0, {concrete, Label(1259), area, steel, Label(1260), ratio, stirrups, spacing, buckling, Label(1263),
              Label(1264), length, "MSZ"}},
      {3, 0, {concrete, Label(1259), area, steel, Label(1260), ratio, stirrups, spacing, buckling, Label(1263),
              Label(1264), length, "MSZ"}},
      {1, 1, {concrete, Label(1259), area, steel, ExpandLetterEscapes(DocumentText(1265), true), Label(1260), ratio,
              stirrups, spacing, "MSZ"}},
      {1, 0, {concrete, Label(1259), area, steel, Label(1260), ratio, stirrups, spacing, "MSZ"}},
  };
  for (const Case& c : cases) {
    context.CodeId = c.code;
    section.Column.Params.HardeningSteel = c.hardening;
    const std::vector<TColumnInfoLine> lines = ColumnSectionInfoLines(section, context);
    EXPECT_EQ(FirstCells(lines), c.first) << c.code;
    for (const TColumnInfoLine& l : lines) {
      // The cross-section's line keeps its own widths.
      EXPECT_EQ(l.Group, l.Cells[0].Text == Label(1259) ? 1 : 0) << l.Cells[0].Text;
      for (const TColumnInfoCell& cell : l.Cells) EXPECT_NE(cell.Colour, kInfoInvalidColour);
    }
  }
  // Values: the stirrup spacing in its unit, factors with four digits.
  context.CodeId = 0;
  const std::vector<TColumnInfoLine> lines = ColumnSectionInfoLines(section, context);
  EXPECT_EQ(lines[7].Cells[1].Text, "0.20");
  // The factor is written without trailing zeros, unlike the lengths beside it, which are padded
  // to two decimals.
  EXPECT_EQ(lines[9].Cells[1].Text, "0.7");
  EXPECT_EQ(lines[11].Cells[1].Text, "3.50");
  EXPECT_EQ(lines[4].Cells[1].Text, "C1");
  // Without a cross-section the list is grey.
  section.SectionName.Set("");
  for (const TColumnInfoLine& l : ColumnSectionInfoLines(section, context))
    for (const TColumnInfoCell& cell : l.Cells) EXPECT_EQ(cell.Colour, kInfoInvalidColour);
}
