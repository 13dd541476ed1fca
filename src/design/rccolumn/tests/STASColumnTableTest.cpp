// The Romanian column result table without its window: two lines per row
// built from the results, one per later row, the code values typed per end,
// the columns derived from them and the deletion that keeps the rows built
// from the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/STASColumnTable.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"

namespace {

// Forces in kN, moments in kNm, lengths in m; eccentricities kept in m and
// shown in mm.
struct TSTASUnits {
  TKvHosszMertek length, eccentricity;
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TSTASUnits() {
    length.BaseUnit = length.DisplayUnit = 4;
    eccentricity.BaseUnit = 4;
    eccentricity.DisplayUnit = 1;
    eccentricity.Decimals = 1;
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
  }
  TColumnTableUnits Units() const { return {&length, &force, &moment, &eccentricity}; }
};

TColumnForceRow STASRow(int32_t element, float n, float mya, float myf, float mza, float mzf) {
  TColumnForceRow r{};
  r.Element = element;
  r.Check.N = n;
  r.Check.Mya = mya;
  r.Check.Myf = myf;
  r.Check.Mza = mza;
  r.Check.Mzf = mzf;
  r.Extreme = exNone;
  r.Index = -1;
  return r;
}

class STASColumnTable : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    // Two rows built from the results, then one row of the user.
    table.Rows.Add(STASRow(1, -1000, 10, 20, -5, -8), "LC1");
    table.Rows.Add(STASRow(2, -800, 0, 40, 0, 12), "LC1");
    table.ResultRowCount = 2;
    table.Rows.Add(STASRow(0, -500, 30, 30, 6, 6), " ");
  }
  std::string Text(int32_t line, int32_t column) { return table.LineText(line, column); }
  static std::string Marked(const std::string& text) { return text + std::string(kCellCodeMarkUtf8) + "-2"; }

  TProgramTextsOpen texts;
  colfix::TColumnModel model{1};
  TSTASUnits units;
  TSTASColumnTable table{model.db, units.Units()};
};

}  // namespace

TEST_F(STASColumnTable, RowsFromTheResultsTakeTwoLinesLaterRowsOne) {
  EXPECT_FALSE(table.SpecialRows);
  EXPECT_FALSE(table.TwoEnds);
  EXPECT_EQ(table.LineCount(), 5);
  struct Case {
    int32_t line, row;
    TSTASLineKind kind;
  };
  for (const Case& c : {Case{1, 1, slFirst}, Case{2, 1, slSecond}, Case{3, 2, slFirst}, Case{4, 2, slSecond},
                        Case{5, 3, slSingle}, Case{6, 4, slSingle}}) {
    const TSTASLine l = table.LineAt(c.line);
    EXPECT_EQ(l.Row, c.row) << c.line;
    EXPECT_EQ(l.Kind, c.kind) << c.line;
  }
  for (auto [row, line] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 5}, std::pair{4, 6}})
    EXPECT_EQ(table.FirstLineOfRow(row), line) << row;
}

TEST_F(STASColumnTable, EachLineShowsItsEnd) {
  // Row 1: N -1000, My f 20, My a 10, Mz f -8, Mz a -5.
  struct Case {
    int32_t line, column;
    std::string text;
  };
  const std::string up = std::string(kMarkupTextMarkUtf8) + "\\\xC2\xAD";
  const std::string down = std::string(kMarkupTextMarkUtf8) + "\\\xC2\xAF";
  const Case cases[] = {
      {1, 4, Marked("-1000.00")}, {2, 4, "<invalid>"},      {5, 4, Marked("-500.00")},
      {1, 5, Marked(up)},         {2, 5, down},             {5, 5, Marked("<invalid>")},
      {1, 6, Marked("20.00")},    {2, 6, "10.00"},          {1, 7, Marked("-8.00")},
      {2, 7, "-5.00"},
      // -Mz / N: -(-8) / -1000 = -0.008 m = -8.0 mm; My / N: 20 / -1000 m = -20.0 mm.
      {1, 8, Marked("-8.0")},     {1, 9, Marked("-20.0")},
      // End a: -(-5) / -1000 = -5.0 mm; 10 / -1000 = -10.0 mm.
      {2, 8, "-5.0"},             {2, 9, "-10.0"},
      // Only the first line names where the row comes from.
      {2, 15, ""},                {2, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.line, c.column), c.text) << c.line << "/" << c.column;
  EXPECT_EQ(Text(1, 15), Marked("LC1"));
  // Verdicts: result 1 on the first line, result 3 on the second.
  EXPECT_EQ(Text(2, 14), DocumentText(kDocUnchecked));
  table.ResultsValid = true;
  TColumnCheckPart p = table.Rows.GetCheckPart(1);
  p.Result1 = 1;
  p.Result3 = 0;
  table.Rows.PutCheckPart(1, p);
  EXPECT_EQ(Text(1, 14), Marked(DocumentText(kDocPassed)));
  EXPECT_EQ(Text(2, 14), DocumentText(kDocFailed));
  // A line past the rows shows nothing.
  EXPECT_EQ(Text(7, 4), "");
}

TEST_F(STASColumnTable, CodeValuesAreTypedPerEndAndTheMomentsFollow) {
  std::vector<int32_t> notified;
  table.OnRow = [&](int32_t row) {
    notified.push_back(row);
    return 0;
  };
  // The second line is end a (code values 1 and 2), the first end f (3 and 4).
  EXPECT_EQ(table.WriteLineValue(2, 10, 0.010, false, false), kRefreshRow);
  EXPECT_EQ(table.WriteLineValue(2, 11, 0.030, false, false), kRefreshRow);
  EXPECT_EQ(table.WriteLineValue(1, 10, 0.020, false, false), kRefreshRow);
  EXPECT_EQ(table.WriteLineValue(1, 11, 0.050, false, false), kRefreshRow);
  const TColumnCheckPart p = table.Rows.GetCheckPart(1);
  EXPECT_FLOAT_EQ(p.CodeValues[0], 0.010f);
  EXPECT_FLOAT_EQ(p.CodeValues[1], 0.030f);
  EXPECT_FLOAT_EQ(p.CodeValues[2], 0.020f);
  EXPECT_FLOAT_EQ(p.CodeValues[3], 0.050f);
  EXPECT_EQ(p.CodeValues[4], 0.0f);
  EXPECT_EQ(p.CodeValues[5], 0.0f);
  EXPECT_TRUE(table.Modified);
  EXPECT_EQ(notified, (std::vector<int32_t>{1, 1, 1, 1}));
  // Column 12 = N x code value 4 (end f) or 2 (end a); column 13 = -N x code
  // value 3 or 1: -1000 x 0.05 = -50; -1000 x 0.03 = -30; 1000 x 0.02 = 20;
  // 1000 x 0.01 = 10 (kNm).
  EXPECT_NEAR(table.LineValue(1, 12), -50, 1e-4);
  EXPECT_NEAR(table.LineValue(2, 12), -30, 1e-4);
  EXPECT_NEAR(table.LineValue(1, 13), 20, 1e-4);
  EXPECT_NEAR(table.LineValue(2, 13), 10, 1e-4);
  EXPECT_EQ(Text(1, 12), Marked("-50.00"));
  EXPECT_EQ(Text(2, 10), "10.0");  // mm
  EXPECT_EQ(table.LineValue(2, 4), 0);
  // The code values the user gave survive the preparation before a check.
  EXPECT_TRUE(table.PrepareAllRows());
  EXPECT_FLOAT_EQ(table.Rows.GetCheckPart(1).CodeValues[1], 0.030f);
  // The same value again changes nothing.
  table.Modified = false;
  notified.clear();
  table.WriteLineValue(1, 11, 0.050, false, false);
  EXPECT_FALSE(table.Modified);
  EXPECT_TRUE(notified.empty());
}

TEST_F(STASColumnTable, EditsReachTheLinesEnd) {
  struct Case {
    int32_t line, column;
    double value;
    float n, mya, myf, mza, mzf;
  };
  // Rows 1 and 3 as set up: (-1000, 10, 20, -5, -8) and (-500, 30, 30, 6, 6).
  const Case cases[] = {
      {1, 4, -1200, -1200, 10, 20, -5, -8},  // N on the first line
      {2, 4, -1200, -1000, 10, 20, -5, -8},  // the second line shows no N
      {1, 6, 25, -1000, 10, 25, -5, -8},     // My f
      {2, 6, 25, -1000, 25, 20, -5, -8},     // My a
      {2, 7, 4, -1000, 10, 20, 4, -8},       // Mz a
      // A later row's single line stands for both ends.
      {5, 6, 44, -500, 44, 44, 6, 6},
      {5, 7, -2, -500, 30, 30, -2, -2},
      {5, 4, -700, -700, 30, 30, 6, 6},
  };
  for (const Case& c : cases) {
    table.Rows.Clear();
    table.Rows.Add(STASRow(1, -1000, 10, 20, -5, -8), "LC1");
    table.Rows.Add(STASRow(2, -800, 0, 40, 0, 12), "LC1");
    table.Rows.Add(STASRow(0, -500, 30, 30, 6, 6), " ");
    const int32_t row = table.LineAt(c.line).Row;
    table.WriteLineValue(c.line, c.column, c.value, false, false);
    const TColumnCheckPart p = table.Rows.GetCheckPart(row);
    EXPECT_FLOAT_EQ(p.N, c.n) << c.line << "/" << c.column;
    EXPECT_FLOAT_EQ(p.Mya, c.mya) << c.line << "/" << c.column;
    EXPECT_FLOAT_EQ(p.Myf, c.myf) << c.line << "/" << c.column;
    EXPECT_FLOAT_EQ(p.Mza, c.mza) << c.line << "/" << c.column;
    EXPECT_FLOAT_EQ(p.Mzf, c.mzf) << c.line << "/" << c.column;
  }
  // Other columns are not edited; a paste being validated writes nothing;
  // a line past the rows fills the row being entered.
  table.Modified = false;
  EXPECT_EQ(table.WriteLineValue(1, 8, 1, false, false), kRefreshCell);
  EXPECT_EQ(table.WriteLineValue(1, 12, 1, false, false), kRefreshCell);
  EXPECT_EQ(table.WriteLineValue(1, 6, 99, false, true), kRefreshRow);
  EXPECT_FLOAT_EQ(table.Rows.GetCheckPart(1).Myf, 20);
  EXPECT_FALSE(table.Modified);
  table.WriteLineValue(table.LineCount() + 1, 10, 0.04, true, false);
  EXPECT_FLOAT_EQ(table.NewRow.Check.CodeValues[0], 0.04f);
  EXPECT_FLOAT_EQ(table.NewRow.Check.CodeValues[2], 0.04f);
  EXPECT_EQ(table.Rows.Count(), 3);
}

TEST_F(STASColumnTable, DeletingKeepsTheRowsBuiltFromTheResults) {
  // Lines 1 to 4: rows 1 and 2 built from the results; lines 5 to 7: three
  // later rows (named A, B, C).
  struct Case {
    int32_t first, count, removed;
    std::vector<std::string> left;  // names of the later rows left
  };
  const Case cases[] = {
      {3, 4, 2, {"C"}},          // lines 3 to 6: only lines 5 and 6 go
      {1, 4, 0, {"A", "B", "C"}},  // only lines of the rows built from the results
      {2, 2, 0, {"A", "B", "C"}},
      {6, 1, 1, {"A", "C"}},
      {8, 1, 0, {"A", "B", "C"}},  // beyond the last line
      {4, 10, 3, {}},
  };
  for (const Case& c : cases) {
    table.Rows.Clear();
    table.Rows.Add(STASRow(1, -1000, 10, 20, -5, -8), "LC1");
    table.Rows.Add(STASRow(2, -800, 0, 40, 0, 12), "LC1");
    for (const char* name : {"A", "B", "C"}) table.Rows.Add(STASRow(0, -500, 30, 30, 6, 6), name);
    table.Modified = false;
    EXPECT_EQ(table.DeleteLines(c.first, c.count), c.removed) << c.first << "+" << c.count;
    EXPECT_EQ(table.Modified, c.removed > 0);
    ASSERT_EQ(table.Rows.Count(), 2 + int32_t(c.left.size())) << c.first << "+" << c.count;
    EXPECT_EQ(table.Rows.GetElement(1), 1);
    EXPECT_EQ(table.Rows.GetElement(2), 2);
    for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(table.Rows.GetName(int32_t(3 + i)), c.left[i]);
  }
}

TEST_F(STASColumnTable, ColumnsOfTheRomanianTable) {
  const std::vector<TColumnTableColumn> columns = table.STASColumns();
  ASSERT_EQ(columns.size(), size_t(kSTASTableColumns));
  for (int32_t c : {4, 6, 7, 10, 11}) EXPECT_TRUE(columns[size_t(c)].Editable) << c;
  for (int32_t c : {0, 1, 2, 3, 5, 8, 9, 12, 13, 14, 15}) EXPECT_FALSE(columns[size_t(c)].Editable) << c;
  // A load case: where a row comes from is not shown.
  for (int32_t c : {1, 2, 3, 15}) EXPECT_FALSE(columns[size_t(c)].Visible) << c;
  // Typed eccentricities are read in the unit they are shown in (mm here),
  // not in the length unit (m).
  EXPECT_EQ(table.InputUnit(10), &units.eccentricity);
  EXPECT_EQ(table.InputUnit(11), &units.eccentricity);
  EXPECT_EQ(table.InputUnit(4), &units.force);
  EXPECT_EQ(table.InputUnit(7), &units.moment);
  EXPECT_EQ(table.InputUnit(8), nullptr);
  EXPECT_NE(columns[10].Caption.find("[" + units.eccentricity.GetUnitName() + "]"), std::string::npos);
  table.ResultCase.Mode = 4;
  for (int32_t c : {1, 2, 3, 15}) EXPECT_TRUE(table.STASColumns()[size_t(c)].Visible) << c;
  EXPECT_EQ(table.STASColumns()[15].Caption, DocumentText(kDocCriticalName));
}
