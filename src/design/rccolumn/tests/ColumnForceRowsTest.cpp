// The design-force rows of the column result table: the row store, the rows
// built from the beam results of an analysed frame, the cells the table shows
// and the edits it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/CaseGroups.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/ColumnRowBuilder.h"
#include "design/rccolumn/ColumnRowValues.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/SwapVRIge.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"

namespace {

TColumnForceRow RowOf(int32_t element, float n, float mya = 0, float mza = 0, float myf = 0, float mzf = 0) {
  TColumnForceRow r{};
  r.Element = element;
  r.Extreme = exNone;
  r.Index = -1;
  r.Check.N = n;
  r.Check.Mya = mya, r.Check.Mza = mza, r.Check.Myf = myf, r.Check.Mzf = mzf;
  return r;
}

// Units of the table: lengths and eccentricities stored in m, forces in kN,
// moments in kNm; the eccentricities shown in mm while the moment's length
// unit is the metre.
struct TTableUnits {
  TKvHosszMertek length, eccentricity;
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TTableUnits() {
    length.BaseUnit = length.DisplayUnit = 4;
    eccentricity.BaseUnit = 4;
    eccentricity.DisplayUnit = 1;
    eccentricity.Decimals = 1;
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
  }
  TColumnTableUnits Units() const { return {&length, &force, &moment, &eccentricity}; }
};

class ColumnTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(DocumentText(kDocUnchecked).empty());
    db.Create();
    db.SetDesignCode(0);
    table = std::make_unique<TColumnResultTable>(db, units.Units());
  }
  TProgramTextsOpen texts;
  TKorvDataBase db;
  TTableUnits units;
  std::unique_ptr<TColumnResultTable> table;
};

}  // namespace

TEST(SwapVRIgeTest, KeepsRowsAndNamesInStepAndReadsZerosOutside) {
  TSwapVRIge s;
  for (int32_t i = 1; i <= 5; ++i) s.Add(RowOf(i, -float(i)), "case " + std::to_string(i));
  s.DeleteRows(2, 2);  // rows 2 and 3 go, with their names
  ASSERT_EQ(s.Count(), 3);
  const struct {
    int32_t row, element;
    std::string name;
  } expected[] = {{1, 1, "case 1"}, {2, 4, "case 4"}, {3, 5, "case 5"}, {0, 0, ""}, {4, 0, ""}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.row);
    EXPECT_EQ(s.GetElement(e.row), e.element);
    EXPECT_EQ(s.GetName(e.row), e.name);
    EXPECT_EQ(s.GetN(e.row), -float(e.element));
  }
  // Deleting past the end or nothing changes nothing.
  s.DeleteRows(3, 10);
  EXPECT_EQ(s.Count(), 2);
  s.DeleteRows(0, 1);
  s.DeleteRows(5, 1);
  EXPECT_EQ(s.Count(), 2);

  TColumnForceRow r = s.Get(2);
  r.Kind = rkExtremeMzf, r.Position = 2.5f, r.Index = 3;
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  s.Add(r, "x");
  TColumnCheckPart p = s.GetCheckPart(1);
  p.N = -7, p.Result1 = 1, p.CodeValues[5] = 0.25f;
  s.PutCheckPart(1, p);
  s.PutCheckPart(2, p);  // outside: ignored
  const TColumnForceRow back = s.Get(1);
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(back.Check.N, -7);
  EXPECT_EQ(back.Check.CodeValues[5], 0.25f);
  EXPECT_EQ(back.Kind, rkExtremeMzf);
  EXPECT_EQ(back.Position, 2.5f);
  EXPECT_EQ(back.Index, 3);
}

TEST(SwapVRIgeTest, FindsTheFirstRowOfAnElementByItsNumber) {
  TSwapVRIge s;
  for (int32_t e : {-5, -1, 7, 7, 0, 9, -1, 9}) s.Add(RowOf(e, -1), " ");
  auto number = [](int32_t line) { return line * 10; };  // line 7 is element 70
  EXPECT_EQ(s.FindRowOfElement(70, number), 3);
  EXPECT_EQ(s.FindRowOfElement(90, number), 6);
  EXPECT_EQ(s.FindRowOfElement(0, number), -1);   // a user row is no element
  EXPECT_EQ(s.FindRowOfElement(80, number), -1);
}

TEST(NonZeroNTest, AZeroBecomesASmallCompression) {
  EXPECT_EQ(NonZeroN(0), -1e-10f);
  EXPECT_EQ(NonZeroN(5e-11), -1e-10f);
  EXPECT_EQ(NonZeroN(-5e-11), -1e-10f);
  EXPECT_EQ(NonZeroN(-2), -2.0f);
  EXPECT_EQ(NonZeroN(1e-9), 1e-9f);
}

// ---- Rows of an analysed frame ------------------------------------------------------

namespace {

class ColumnRowsFromResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    analysed::BuildFrame(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    set = m.db.ResultSets()->StatikaI.get();
    ASSERT_TRUE(set && set->BeamForces);
  }
  void Select(std::initializer_list<int32_t> lines) {
    for (int32_t l : lines) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  // The force record of a beam line in a result at a section (1 or the last).
  TRudIgeRec Force(int32_t result, int32_t line, bool last) {
    const int32_t beam = m.db.Lines().GetResultIndex(line);
    const int32_t s = set->BeamForces->GetSectionCount(beam);
    TRudIgeRec r{};
    EXPECT_TRUE(set->BeamForces->GetForce(result, beam, r, last ? s : 1));
    return r;
  }
  analysed::TAnalysedModel m;
  TStatikaIEredmObj* set = nullptr;
};

}  // namespace

TEST_F(ColumnRowsFromResultsTest, ALoadCaseGivesOneRowPerSelectedBeamAfterTheSpecialRows) {
  Select({1, 3, 5});  // line 3 is a truss: no row
  TSwapVRIge rows;
  rows.Add(RowOf(0, -1), " ");  // a build for a load case starts afresh
  const TColumnRowBuildResult r = BuildColumnRows(m.db, {0, 1, 2}, {true, true, 0}, rows);
  EXPECT_TRUE(r.Errors.empty());
  ASSERT_EQ(rows.Count(), 6);
  ASSERT_EQ(r.RowCount, 6);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(rows.GetElement(i), -6 + i);
  EXPECT_EQ(rows.GetElement(4), kRowSeparator);
  for (const int32_t line : {1, 5}) {
    SCOPED_TRACE(line);
    const int32_t row = line == 1 ? 5 : 6;
    const TColumnForceRow got = rows.Get(row);
    EXPECT_EQ(got.Element, line);
    EXPECT_EQ(got.Kind, rkLoadCase);
    EXPECT_EQ(got.Extreme, exNone);
    EXPECT_EQ(got.Index, -1);
    EXPECT_EQ(rows.GetName(row), " ");
    const TRudIgeRec a = Force(2, line, false), f = Force(2, line, true);
    // N is the smaller of the two ends' N.
    const TRudIgeRec& nEnd = a.v[0] <= f.v[0] ? a : f;
    EXPECT_EQ(got.Check.N, NonZeroN(nEnd.v[0]));
    EXPECT_EQ(got.Position, nEnd.x);
    EXPECT_EQ(got.Check.Mya, a.v[4]);
    EXPECT_EQ(got.Check.Mza, a.v[5]);
    EXPECT_EQ(got.Check.Myf, f.v[4]);
    EXPECT_EQ(got.Check.Mzf, f.v[5]);
  }
  // Case 2 loads line 1 along its axis: its N is not zero.
  EXPECT_NE(rows.Get(5).Check.N, 0.0f);
}

TEST_F(ColumnRowsFromResultsTest, AnElementAddedAfterTheAnalysisIsLeftOutWithALine) {
  const int64_t added = fixture::AddLine(m.db, 2, 6, lkBeam, 1);
  ASSERT_GT(m.db.ResultSets()->StatikaI->ResultCount(), 0) << "the added line kept the results";
  Select({1, int32_t(added), 5});
  TSwapVRIge rows;
  const TColumnRowBuildResult r = BuildColumnRows(m.db, {0, 1, 1}, {true, true, 0}, rows);
  ASSERT_EQ(r.Errors.size(), 1u);
  const std::string number = std::to_string(m.db.Lines().Attr(added).ElementNumber);
  EXPECT_NE(r.Errors[0].find(number), std::string::npos) << r.Errors[0];
  ASSERT_EQ(rows.Count(), 6);
  EXPECT_EQ(rows.GetElement(5), 1);
  EXPECT_EQ(rows.GetElement(6), 5);

  // The extreme rows leave it out the same way.
  rows.Clear();
  const TColumnRowBuildResult e = BuildColumnRows(m.db, {1, 1, 0}, {true, true, 0}, rows);
  EXPECT_EQ(e.Errors.size(), 1u);
  for (int32_t i = 1; i <= rows.Count(); ++i) EXPECT_NE(rows.GetElement(i), added);
}

TEST_F(ColumnRowsFromResultsTest, TheEnvelopeGivesTheExtremesOfNAndOfTheEndMomentsWithTheirCases) {
  Select({1});
  TSwapVRIge rows;
  rows.Add(RowOf(0, -3), " ");  // extreme rows are appended
  const TColumnRowBuildResult r = BuildColumnRows(m.db, {1, 1, 0}, {false, true, 2}, rows);
  EXPECT_TRUE(r.Errors.empty());
  ASSERT_GE(rows.Count(), 11);  // the old row, then two extremes of five blocks at least
  EXPECT_EQ(rows.GetElement(1), 0);
  // Expected extremes over the two cases, from the per-case records.
  const TRudIgeRec a[2] = {Force(1, 1, false), Force(2, 1, false)};
  const TRudIgeRec f[2] = {Force(1, 1, true), Force(2, 1, true)};
  int32_t kindsSeen[6] = {};
  for (int32_t i = 2; i <= rows.Count(); ++i) {
    const TColumnForceRow row = rows.Get(i);
    SCOPED_TRACE(i);
    ASSERT_EQ(row.Element, 1);
    ASSERT_GE(row.Kind, rkExtremeN);
    ASSERT_LE(row.Kind, rkExtremeMzf);
    ++kindsSeen[row.Kind];
    EXPECT_NE(rows.GetName(i), " ");
    const bool max = row.Extreme == exMaximum;
    auto pick = [max](float x, float y) { return max ? std::max(x, y) : std::min(x, y); };
    switch (row.Kind) {
      case rkExtremeN:
        EXPECT_EQ(row.Check.N, NonZeroN(pick(pick(a[0].v[0], f[0].v[0]), pick(a[1].v[0], f[1].v[0]))));
        break;
      case rkExtremeMya: EXPECT_EQ(row.Check.Mya, pick(a[0].v[4], a[1].v[4])); break;
      case rkExtremeMza: EXPECT_EQ(row.Check.Mza, pick(a[0].v[5], a[1].v[5])); break;
      case rkExtremeMyf: EXPECT_EQ(row.Check.Myf, pick(f[0].v[4], f[1].v[4])); break;
      case rkExtremeMzf: EXPECT_EQ(row.Check.Mzf, pick(f[0].v[5], f[1].v[5])); break;
    }
    // The moments of a row come from one and the same case.
    const int32_t c = row.Kind == rkExtremeN ? -1 : (row.Check.Mya == a[0].v[4] && row.Check.Myf == f[0].v[4] &&
                                                     row.Check.Mza == a[0].v[5] && row.Check.Mzf == f[0].v[5])
                                                        ? 0
                                                        : 1;
    if (c >= 0) {
      EXPECT_EQ(row.Check.Mya, a[c].v[4]);
      EXPECT_EQ(row.Check.Mzf, f[c].v[5]);
      EXPECT_EQ(row.Check.N, NonZeroN(a[c].v[0]));
    }
  }
  for (int32_t k = rkExtremeN; k <= rkExtremeMzf; ++k) EXPECT_GE(kindsSeen[k], 2) << "kind " << k;
}

TEST_F(ColumnRowsFromResultsTest, NoResultsOrAnUnknownModeBuildOnlyWhatTheyMay) {
  Select({1});
  TSwapVRIge rows;
  // The second-order set holds nothing: only the special rows.
  EXPECT_EQ(BuildColumnRows(m.db, {0, 2, 1}, {true, true, 1}, rows).RowCount, 2);
  EXPECT_EQ(rows.GetElement(1), -5);  // one special row for the code of id 1
  EXPECT_EQ(rows.GetElement(2), kRowSeparator);
  rows.Clear();
  EXPECT_EQ(BuildColumnRows(m.db, {7, 1, 1}, {true, true, 0}, rows).RowCount, 0);
}

// ---- Cells and edits ---------------------------------------------------------------

TEST_F(ColumnTableTest, SpecialAndSeparatorRowsShowOnlyWhatTheyHave) {
  AddSpecialRows(table->Rows, 0);
  table->Rows.Add(RowOf(0, -100, 1, 2, 3, 4), " ");
  ASSERT_EQ(table->Rows.Count(), 5);
  const std::string separator = std::string("<invalid>") + "\xE2\x80\xA1" + "-13";
  for (int32_t c = 0; c < kColumnTableColumns; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(table->CellText(4, c), separator);
    const std::string special = table->CellText(1, c);
    if (c >= 5 && c <= 9) {
      EXPECT_EQ(special, "<invalid>");
    } else if (c != 1) {
      EXPECT_EQ(special, "");
    }
    for (int32_t row : {1, 2, 3, 4}) EXPECT_EQ(table->CellValue(row, c), 0.0);
  }
  // The Hungarian code names the buckling factors and the length.
  table->TableRecord.BucklingY = 2;
  EXPECT_NE(table->CellText(1, 1).find(ProgramText(4609)), std::string::npos);
  EXPECT_NE(table->CellText(3, 1).find(ProgramText(4612)), std::string::npos);
  // A user row: a dash where an element would have something.
  for (int32_t c : {0, 2, 3, 4, 21}) EXPECT_EQ(table->CellText(5, c), "\xE2\x80\x93") << c;
  EXPECT_EQ(table->CellValue(5, 5), -100);
  EXPECT_EQ(table->CellValue(5, 7), 2);
}

TEST_F(ColumnTableTest, ElementNumbersShowOnTheFirstRowOfARunAndEccentricitiesInTheirOwnUnit) {
  const int32_t a = int32_t(fixture::AddLine(db, 1, 2, lkBeam)), b = int32_t(fixture::AddLine(db, 2, 3, lkBeam));
  TLineAttrRec attr{};
  db.Lines().GetAttr(b, attr);
  attr.ElementNumber = 42;
  db.Lines().PutAttr(b, attr);
  const int32_t numberA = db.Lines().Attr(a).ElementNumber;
  // N = -200 kN, Mz a = 10 kNm, My a = -5 kNm, Mz f = -4, My f = 8.
  table->Rows.Add(RowOf(a, -200, -5, 10, 8, -4), " ");
  table->Rows.Add(RowOf(a, -100), " ");
  table->Rows.Add(RowOf(b, -50), " ");
  EXPECT_EQ(table->CellText(1, 0), std::to_string(numberA));
  EXPECT_EQ(table->CellText(2, 0), "");
  EXPECT_EQ(table->CellText(3, 0), "42");
  // -Mz a / N = 10 / 200 = 0.05 m = 50 mm; My a / N = -5 / -200 = 0.025 m;
  // -Mz f / N = -4 / 200 = -0.02 m; My f / N = 8 / -200 = -0.04 m.
  const struct {
    int32_t column;
    double metres;
    const char* shown;
  } ecc[] = {{10, 0.05, "50.0"}, {11, 0.025, "25.0"}, {12, -0.02, "-20.0"}, {13, -0.04, "-40.0"}};
  for (const auto& e : ecc) {
    SCOPED_TRACE(e.column);
    EXPECT_NEAR(table->CellValue(1, e.column), e.metres, 1e-7);
    EXPECT_EQ(table->CellText(1, e.column), e.shown);
  }
  // The captions of the eccentricities and code values name millimetres, the
  // unit they are shown in, not the moment's metre.
  const std::vector<TColumnTableColumn> columns = table->Columns();
  ASSERT_EQ(columns.size(), size_t(kColumnTableColumns));
  EXPECT_EQ(table->MomentLengthUnitName(), units.length.GetUnitNameOf(4));
  const std::string mm = "|[" + units.length.GetUnitNameOf(1) + "]";
  for (int32_t c = 10; c <= 19; ++c) {
    EXPECT_NE(columns[size_t(c)].Caption.find(mm), std::string::npos) << columns[size_t(c)].Caption;
    EXPECT_FALSE(columns[size_t(c)].Editable);
  }
  EXPECT_NE(columns[5].Caption.find("|[" + units.force.GetUnitNameOf(3) + "]"), std::string::npos);
  EXPECT_EQ(columns[2].Caption, DocumentText(514) + "|[" + units.length.GetUnitNameOf(4) + "]");
  for (int32_t c = 5; c <= 9; ++c) EXPECT_TRUE(columns[size_t(c)].Editable);
}

TEST_F(ColumnTableTest, CaseColumnsShowOnlyForEnvelopesAndGoverningCombinations) {
  const struct {
    uint8_t mode;
    bool shown;
    int32_t nameCaption;
  } cases[] = {{0, false, 0}, {1, true, 642}, {3, true, 642}, {4, true, 643}, {6, true, 643}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    table->ResultCase.Mode = c.mode;
    const std::vector<TColumnTableColumn> columns = table->Columns();
    for (int32_t k : {2, 3, 4, 21}) EXPECT_EQ(columns[size_t(k)].Visible, c.shown) << k;
    EXPECT_EQ(columns[21].Caption, c.nameCaption ? DocumentText(c.nameCaption) : std::string());
  }
  // The code-value captions follow the code.
  EXPECT_EQ(table->Columns()[16].Caption.substr(0, DocumentText(227).size()), DocumentText(227));
  db.SetDesignCode(2);
  EXPECT_EQ(table->Columns()[16].Caption.substr(0, DocumentText(229).size()), DocumentText(229));
  EXPECT_EQ(table->Columns()[19].Caption.substr(0, DocumentText(232).size()), DocumentText(232));
}

TEST_F(ColumnTableTest, TheVerdictWaitsForTheFirstCheck) {
  TColumnForceRow passed = RowOf(0, -1), failed = RowOf(0, -1);
  passed.Check.Result1 = passed.Check.Result2 = passed.Check.Result3 = 1;
  failed.Check.Result1 = failed.Check.Result3 = 1;  // variant 2 fails
  table->Rows.Add(passed, " ");
  table->Rows.Add(failed, " ");
  EXPECT_EQ(table->CellText(1, 20), DocumentText(198));
  EXPECT_EQ(table->CellText(2, 20), DocumentText(198));
  table->ResultsValid = true;
  EXPECT_EQ(table->CellText(1, 20), DocumentText(196));
  EXPECT_EQ(table->CellText(2, 20), DocumentText(197));
}

TEST_F(ColumnTableTest, EditsStoreTheValueReportTheRowAndKeepNFinite) {
  AddSpecialRows(table->Rows, 0);
  table->Rows.Add(RowOf(0, -100, 1, 2, 3, 4), " ");
  std::vector<int32_t> reported;
  table->OnRow = [&](int32_t row) {
    reported.push_back(row);
    return 0;
  };
  const int32_t row = 5;
  // Columns outside N and the moments take nothing.
  EXPECT_EQ(table->WriteValue(row, 10, 7, false, false), kRefreshCell);
  EXPECT_EQ(table->WriteValue(row, 4, 7, false, false), kRefreshCell);
  EXPECT_FALSE(table->Modified);
  // A special or separator row holds no forces.
  EXPECT_EQ(table->WriteValue(1, 5, -7, false, false), kRefreshCell);
  EXPECT_EQ(table->Rows.GetN(1), 0.0f);

  const struct {
    int32_t column;
    double value;
    float TColumnCheckPart::*field;
  } edits[] = {{6, 11, &TColumnCheckPart::Mya},
               {7, 12, &TColumnCheckPart::Mza},
               {8, 13, &TColumnCheckPart::Myf},
               {9, 14, &TColumnCheckPart::Mzf},
               {5, -250, &TColumnCheckPart::N}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.column);
    reported.clear();
    EXPECT_EQ(table->WriteValue(row, e.column, e.value, false, false), kRefreshRow);
    EXPECT_EQ(table->Rows.GetCheckPart(row).*e.field, float(e.value));
    EXPECT_EQ(reported, std::vector<int32_t>{row});
  }
  EXPECT_TRUE(table->Modified);
  // The same value again reports nothing.
  reported.clear();
  table->WriteValue(row, 9, 14, false, false);
  EXPECT_TRUE(reported.empty());
  // A paste being tried changes nothing.
  table->WriteValue(row, 6, 99, false, true);
  EXPECT_EQ(table->Rows.GetCheckPart(row).Mya, 11.0f);

  // An N of 0 typed in a cell is kept as a very small compression, so that
  // the eccentricities stay finite (of the order of M x 1e10).
  table->WriteValue(row, 5, 0, false, false);
  EXPECT_EQ(table->Rows.GetN(row), -1e-10f);
  const double e = table->CellValue(row, 10);
  EXPECT_TRUE(std::isfinite(e));
  EXPECT_NEAR(e, 12 / 1e-10, 12 / 1e-10 * 1e-6);

  // Into the row being entered: the buffer takes it, the store does not.
  reported.clear();
  table->WriteValue(table->Rows.Count() + 1, 5, -30, true, false);
  EXPECT_EQ(table->NewRow.Check.N, -30.0f);
  EXPECT_EQ(table->Rows.Count(), 5);
  EXPECT_TRUE(reported.empty());
}

TEST_F(ColumnTableTest, TheEntryFormsRowAppendsWithAFiniteNAndOneEndWhenAsked) {
  std::vector<int32_t> reported;
  table->OnRow = [&](int32_t row) {
    reported.push_back(row);
    return 0;
  };
  table->SetNewRowForces(0, 1, 2, 3, 4);
  EXPECT_EQ(table->NewRow.Check.N, -1e-10f);
  EXPECT_EQ(table->NewRow.Check.Myf, 3.0f);
  EXPECT_EQ(table->AppendNewRow(), 1);
  EXPECT_EQ(reported, std::vector<int32_t>{1});
  EXPECT_EQ(table->Rows.GetName(1), " ");
  EXPECT_EQ(table->Rows.GetElement(1), 0);
  EXPECT_TRUE(table->Modified);
  // Eccentricity of the entered row: -Mz a / N = -2 / -1e-10 = 2e10 m.
  EXPECT_NEAR(table->CellValue(1, 10), 2e10, 2e10 * 1e-6);

  table->TwoEnds = false;
  table->SetNewRowForces(-10, 1, 2, 3, 4);
  EXPECT_EQ(table->NewRow.Check.Myf, 1.0f);
  EXPECT_EQ(table->NewRow.Check.Mzf, 2.0f);
}

TEST_F(ColumnTableTest, DeletingAndFindingRows) {
  const int32_t line = int32_t(fixture::AddLine(db, 1, 2, lkBeam));
  AddSpecialRows(table->Rows, 0);
  table->Rows.Add(RowOf(line, -1), " ");
  EXPECT_EQ(table->FindRowOfElement(db.Lines().Attr(line).ElementNumber), 5);
  EXPECT_EQ(table->FindRowOfElement(12345), -1);
  EXPECT_FALSE(table->DeleteRows(9, 2));
  EXPECT_FALSE(table->Modified);
  EXPECT_TRUE(table->DeleteRows(4, 2));
  EXPECT_TRUE(table->Modified);
  EXPECT_EQ(table->Rows.Count(), 3);
}

// ---- The design code's values of a row --------------------------------------------

namespace {

// A column of 0.4 x 0.6 m (0.4 along y), bar axes 0.05 m from the outline,
// 3 m long, buckling factor 2 about z and 1 about y, steel of 435 N/mm²
// (435000 kN/m² as the model keeps it).
TColumnTableRecord HandColumn() {
  TColumnTableRecord t{};
  t.Section.A = 0.24;
  t.Section.Width = 0.4;
  t.Section.Height = 0.6;
  t.Section.Iy = 0.4 * 0.6 * 0.6 * 0.6 / 12;
  t.Section.Iz = 0.6 * 0.4 * 0.4 * 0.4 / 12;
  t.BarAxisDistance = 0.05;
  t.Length = 3;
  t.BucklingZ = 2;
  t.BucklingY = 1;
  t.Steel.Strength = 435000;
  t.Steel.E = 2e8;
  return t;
}

}  // namespace

TEST_F(ColumnTableTest, TheHungarianCodeGivesTheEccentricitiesOfItsClauses) {
  table->TableRecord = HandColumn();
  TColumnCheckPart p{};
  p.N = -1000, p.Mza = 100, p.Mzf = -50, p.Mya = 20, p.Myf = 40;
  ASSERT_TRUE(table->PrepareCheckValues(p));
  // The row's forces reach the record in the order N, My f, Mz f, My a, Mz a.
  const double rv[5] = {-1000, 40, -50, 20, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->TableRecord.RowValues[i], rv[i]) << i;
  // Along y (Mz): ea = -Mz a / N = 0.1, eb = -Mz f / N = -0.05;
  //   e01 = 0.6 * 0.1 + 0.4 * (-0.05) = 0.04 (not below 0.4 * 0.1).
  // Along z (My): 20 / -1000 = -0.02, 40 / -1000 = -0.04;
  //   e02 = 0.6 * (-0.04) + 0.4 * (-0.02) = -0.032.
  // d1 = 0.4 - 0.05 = 0.35, d2 = 0.6 - 0.05 = 0.55; fy = 435 >= 400: k = 5.
  // ea1 = 0.06 * 0.35 + 2 * 3 / 300 = 0.041; ea2 = 0.06 * 0.55 + 1 * 3 / 300 = 0.043.
  // e2,1 = (2 * 3 / 100)^2 * 5 / 0.35 = 0.0514286; e2,2 = (3 / 100)^2 * 5 / 0.55 = 0.0081818.
  const double expected[6] = {0.04, -0.032, 0.041, 0.043, 0.0036 * 5 / 0.35, 0.0009 * 5 / 0.55};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.CodeValues[i], expected[i], 1e-6) << i;
  // The values show in the eccentricity unit: e01 = 40 mm.
  table->Rows.Add(RowOf(0, -1000), " ");
  table->Rows.PutCheckPart(1, p);
  EXPECT_EQ(table->CellText(1, 14), "40.0");
  EXPECT_NEAR(table->CellValue(1, 14), 0.04, 1e-7);
}

TEST_F(ColumnTableTest, PreparingAllRowsStopsAtTheFirstRowTheCodeRefuses) {
  table->TableRecord = HandColumn();
  AddSpecialRows(table->Rows, 0);
  table->Rows.Add(RowOf(0, -1000, 20, 100, 40, -50), " ");
  table->Rows.Add(RowOf(0, -500, 10, 10, 10, 10), " ");
  ASSERT_TRUE(table->PrepareAllRows());
  EXPECT_NEAR(table->Rows.GetCheckPart(5).CodeValues[0], 0.04, 1e-6);
  EXPECT_NE(table->Rows.GetCheckPart(6).CodeValues[2], 0.0f);
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(table->Rows.GetCheckPart(r).CodeValues[2], 0.0f);
  // l b1 / d1 = 3 * 6 / 0.35 > 50: too slender for the method.
  table->TableRecord.BucklingZ = 6;
  EXPECT_FALSE(table->PrepareAllRows());
  EXPECT_EQ(table->RefusedRow(), 5);
  EXPECT_NEAR(table->Rows.GetCheckPart(5).CodeValues[0], 0.04, 1e-6);  // kept
}

TEST_F(ColumnTableTest, ACodeWithoutColumnValuesKeepsTheRowsValues) {
  db.SetDesignCode(3);
  table->TableRecord = HandColumn();
  TColumnCheckPart p{};
  p.N = -10;
  p.CodeValues[3] = 0.5f;
  EXPECT_TRUE(table->PrepareCheckValues(p));
  EXPECT_EQ(p.CodeValues[3], 0.5f);
}

TEST(ColumnRowsTiesTest, ResultsReachingTheSameExtremeGiveARowEachWithTheirIndices) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  // Case 3 repeats case 1: every extreme of case 1 is reached twice.
  fixture::AddLoadCases(m.db, 3);
  analysed::AddNodalForce(m.db, 3, 2, 0, -10);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  m.db.Lines().SetFlag(1, kFlagsSelected, true);
  TSwapVRIge rows;
  BuildColumnRows(m.db, {1, 1, 0}, {false, true, 0}, rows);
  ASSERT_GT(rows.Count(), 0);
  int32_t tied = 0;
  for (int32_t i = 1; i <= rows.Count(); ++i) {
    const TColumnForceRow r = rows.Get(i);
    if (r.Index != 1) continue;
    // Index 1 follows index 0 of the same block and extreme, with the same
    // forces and another case's name.
    ++tied;
    const TColumnForceRow before = rows.Get(i - 1);
    EXPECT_EQ(before.Index, 0);
    EXPECT_EQ(before.Kind, r.Kind);
    EXPECT_EQ(before.Extreme, r.Extreme);
    EXPECT_EQ(before.Check.N, r.Check.N);
    EXPECT_EQ(before.Check.Mya, r.Check.Mya);
    EXPECT_NE(rows.GetName(i - 1), rows.GetName(i));
  }
  EXPECT_GT(tied, 0);
}

TEST(ColumnRowsGoverningTest, TheGoverningCombinationsGiveTheExtremesOfNOverBothEnds) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  SetPermanentAndVariableCases(m.db, 2);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  m.db.Lines().SetFlag(1, kFlagsSelected, true);
  TSwapVRIge rows;
  const TColumnRowBuildResult r = BuildColumnRows(m.db, {4, 1, 0}, {false, true, 2}, rows);
  EXPECT_TRUE(r.Errors.empty());
  TStatikaIEredmObj* set = m.db.ResultSets()->StatikaI.get();
  ASSERT_TRUE(set->GoverningBeamForces);
  const int32_t s = set->BeamForces->GetSectionCount(m.db.Lines().GetResultIndex(1));
  // The governing N at each end, minimum (1) and maximum (2): no
  // combination of the list goes beyond them.
  auto governing = [&](int32_t section, int32_t extremeKind) {
    std::string text;
    TRudIgeRec x{};
    set->GoverningBeamForces->Explain(1, 1, section, extremeKind, text, x);
    return x.v[0];
  };
  const float minN = std::min(governing(1, 1), governing(s, 1));
  const float maxN = std::max(governing(1, 2), governing(s, 2));
  int32_t seen = 0;
  for (int32_t i = 1; i <= rows.Count(); ++i) {
    const TColumnForceRow row = rows.Get(i);
    if (row.Kind != rkExtremeN) continue;
    ++seen;
    EXPECT_NEAR(row.Check.N, NonZeroN(row.Extreme == exMinimum ? minN : maxN), 1e-4) << i;
    EXPECT_NE(rows.GetName(i), " ");
  }
  EXPECT_GE(seen, 2);
}

TEST_F(ColumnTableTest, TheCheckFillsTheRowsOfElementsAndUsersAndTheVerdictsFollow) {
  AddSpecialRows(table->Rows, 0);
  table->Rows.Add(RowOf(0, -50), " ");
  table->Rows.Add(RowOf(0, -500), " ");
  std::vector<float> checked;
  // A stand-in for the interaction surface: |N| up to 100 is inside.
  const int32_t passed = table->CheckAllRows([&](TColumnCheckPart& p) {
    checked.push_back(p.N);
    const uint8_t inside = std::fabs(p.N) <= 100 ? 1 : 0;
    p.Result1 = p.Result2 = p.Result3 = inside;
  });
  EXPECT_EQ(checked, (std::vector<float>{-50, -500}));  // no special or separator row
  EXPECT_EQ(passed, 1);
  EXPECT_TRUE(table->ResultsValid);
  EXPECT_EQ(table->CellText(5, 20), DocumentText(kDocPassed));
  EXPECT_EQ(table->CellText(6, 20), DocumentText(kDocFailed));
  EXPECT_EQ(table->CellText(1, 20), "");
}
