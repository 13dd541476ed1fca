// The column check run without its window: the record handed to the result
// table (cross-section, materials, smallest bar distance, buckling data, the
// N of the surface's extreme points), the verdicts of the rows against the
// surface, rows that keep their results, what stops a check, the level
// combo's values; and the choices of the load and save dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnCheckRun.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInfoRecords.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/ColumnSectionChoice.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/stores/DBErrorList.h"
#include "sections/tests/SectionFixture.h"

namespace {

TColumnForceRow UserRow(float n, float m = 0) {
  TColumnForceRow r{};
  r.Element = kRowUser;
  r.Extreme = exNone;
  r.Index = -1;
  r.Check.N = n;
  r.Check.Mya = r.Check.Myf = m;
  return r;
}

// The units the table shows its values in (internal units throughout).
struct TUnits {
  TKvHosszMertek length, eccentricity;
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TUnits() {
    length.BaseUnit = length.DisplayUnit = 4;
    eccentricity.BaseUnit = eccentricity.DisplayUnit = 4;
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
  }
  TColumnTableUnits Units() const { return {&length, &force, &moment, &eccentricity}; }
};

// 400 x 400 mm with 4 bars of 25 mm at (+-150, +-150) mm, Hungarian code and
// rectangle law (fc = 14 N/mm², fy = 350 N/mm²), 3 m long.
class ColumnCheckRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m.sections.AddRectangle(0, true, 0.4, 0.4);
    m.Column(m.AddConcrete(colfix::HungarianConcrete()), m.AddSteel(colfix::HungarianSteel()),
             colfix::CornerBars(0.15f, 25));
    table = std::make_unique<TColumnResultTable>(m.db, units.Units());
    subject.Model = &m.db;
    subject.Sections = &m.sections;
    subject.Columns = &m.columns;
    subject.SectionIndex = 1;
    subject.BucklingY = 1;
    subject.BucklingZ = 2;
    subject.Length = 3;
    subject.NCol = 1;
  }
  ShippedTexts texts;
  colfix::TColumnModel m{0};
  TUnits units;
  std::unique_ptr<TColumnResultTable> table;
  TColumnCheckSubject subject;
  TEUCinoutdrw drv;
};

TEST_F(ColumnCheckRun, HandsTheSectionAndSurfaceToTheTable) {
  const TColumnCheckOutcome out = RunColumnCheck(drv, table.get(), subject);
  ASSERT_TRUE(out.Valid) << out.Error;
  EXPECT_EQ(out.ErrorCount, 0);
  const TColumnTableRecord& r = table->TableRecord;
  EXPECT_EQ(r.Section.Name.Get(), m.sections.GetName(1));
  EXPECT_NEAR(r.Section.A, 0.16, 1e-9);  // 0.4 x 0.4
  EXPECT_EQ(r.Concrete.Name.Get(), "Concrete 1");
  EXPECT_EQ(r.Steel.Name.Get(), "Steel 1");
  // Bar centres 50 mm from both faces.
  EXPECT_NEAR(r.BarAxisDistance, 0.05, 1e-6);
  EXPECT_EQ(r.BucklingY, 1);
  EXPECT_EQ(r.BucklingZ, 2);
  EXPECT_EQ(r.Length, 3);
  EXPECT_EQ(r.NCol, 1);
  for (double v : r.RowValues) EXPECT_EQ(v, 0);
  // Pure compression: 14 x 160 000 + 1963.50 x 350 = 2 927 225 N, within 1 %.
  EXPECT_NEAR(r.NAtMinN, -2927.22, 29.3);
  // The N of the moment extremes lie between pure compression and pure
  // tension (687.22 kN) and are the driver's.
  const double Ns[4] = {r.NAtMinMy, r.NAtMaxMy, r.NAtMinMz, r.NAtMaxMz};
  const int32_t labels[4] = {lpMyMin, lpMyMax, lpMzMin, lpMzMax};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Ns[k], drv.LabelPoint(labels[k]).N) << k;
    EXPECT_LT(Ns[k], 0) << k;
    EXPECT_GT(Ns[k], r.NAtMinN) << k;
  }
}

TEST_F(ColumnCheckRun, RowsGetTheirVerdictsAndRowsApartKeepTheirs) {
  table->Rows.Add(UserRow(-1000), " ");  // well inside: 1000 kN of 2927 kN
  table->Rows.Add(UserRow(-5000), " ");  // beyond pure compression
  table->Rows.Add(UserRow(1000), " ");   // beyond pure tension, 687 kN
  TColumnForceRow separator = UserRow(-1);
  separator.Element = kRowSeparator;
  separator.Check.Result1 = separator.Check.Result2 = separator.Check.Result3 = 7;
  table->Rows.Add(separator, " ");

  const TColumnCheckOutcome out = RunColumnCheck(drv, table.get(), subject);
  ASSERT_TRUE(out.Valid) << out.Error;
  EXPECT_EQ(out.RefusedRow, 0);
  EXPECT_TRUE(out.RefusedMessage.empty());
  EXPECT_EQ(out.RowsChecked, 3);
  EXPECT_EQ(out.RowsPassed, 1);
  EXPECT_TRUE(table->ResultsValid);
  EXPECT_TRUE(RowPasses(table->Rows.GetCheckPart(1)));
  EXPECT_FALSE(RowPasses(table->Rows.GetCheckPart(2)));
  EXPECT_FALSE(RowPasses(table->Rows.GetCheckPart(3)));
  const TColumnCheckPart kept = table->Rows.GetCheckPart(4);
  EXPECT_EQ(kept.Result1, 7);
  EXPECT_EQ(kept.Result2, 7);
  EXPECT_EQ(kept.Result3, 7);
}

// A row the design code cannot prepare is reported once and the rows are
// still checked.
TEST_F(ColumnCheckRun, ARefusedRowIsReportedAndTheCheckGoesOn) {
  // l x buckling / d = 3 x 30 / 0.35 is beyond the Hungarian method.
  subject.BucklingZ = 30;
  table->Rows.Add(UserRow(-1000), " ");
  table->Rows.Add(UserRow(-5000), " ");
  const TColumnCheckOutcome out = RunColumnCheck(drv, table.get(), subject);
  EXPECT_EQ(out.RefusedRow, 1);
  EXPECT_NE(out.RefusedMessage.find('|'), std::string::npos);
  EXPECT_NE(out.RefusedMessage.find("MSZ"), std::string::npos) << out.RefusedMessage;
  EXPECT_EQ(out.RowsChecked, 2);
  EXPECT_FALSE(RowPasses(table->Rows.GetCheckPart(2)));
}

// What stops a check leaves the table alone, an entry in the model's error
// list and no valid results.
TEST_F(ColumnCheckRun, StoppedChecksAreNotValid) {
  struct TCase {
    const char* name;
    uint8_t code;
    bool bars;
  };
  const TCase cases[] = {{"no bars", 0, false}, {"a code without a column check", 6, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    colfix::TColumnModel mm(c.code);
    mm.sections.AddRectangle(0, true, 0.4, 0.4);
    mm.Column(mm.AddConcrete(colfix::HungarianConcrete()), mm.AddSteel(colfix::HungarianSteel()),
              c.bars ? colfix::CornerBars(0.15f, 25) : std::vector<TColumnBarRec>{});
    TColumnResultTable t(mm.db, units.Units());
    TColumnForceRow row = UserRow(-100);
    row.Check.Result1 = 1;
    t.Rows.Add(row, " ");
    TColumnCheckSubject s = subject;
    s.Model = &mm.db;
    s.Sections = &mm.sections;
    s.Columns = &mm.columns;
    TEUCinoutdrw d;
    const TColumnCheckOutcome out = RunColumnCheck(d, &t, s);
    EXPECT_FALSE(out.Valid);
    EXPECT_GE(out.ErrorCount, 1);
    EXPECT_EQ(mm.db.Errors().Count(), out.ErrorCount);
    EXPECT_FALSE(t.ResultsValid);
    EXPECT_EQ(t.Rows.GetCheckPart(1).Result1, 1);
    EXPECT_EQ(out.RowsChecked, 0);
  }
}

// Earlier entries of the error list are not taken for this check's.
TEST_F(ColumnCheckRun, EntriesLeftFromBeforeDoNotStopTheCheck) {
  m.db.Errors().AddText(10000, "left from before");
  EXPECT_TRUE(RunColumnCheck(drv, table.get(), subject).Valid);
}

TEST_F(ColumnCheckRun, LevelComboTakesTheDriversLevels) {
  ASSERT_TRUE(RunColumnCheck(drv, nullptr, subject).Valid);
  const std::vector<double> levels = ColumnNLevels(drv);
  ASSERT_EQ(int32_t(levels.size()), drv.LevelCount());
  ASSERT_GT(levels.size(), 2u);
  for (int32_t i = 0; i < drv.LevelCount(); ++i) EXPECT_EQ(levels[size_t(i)], drv.LevelN(i));
  const int32_t p = drv.AddPanel();
  drv.SetCurrentLevel(p, 2);
  EXPECT_EQ(ColumnNLevelItem(drv, p), 1);
  drv.SetCurrentLevel(p, drv.LevelCount() + 1);
  EXPECT_EQ(ColumnNLevelItem(drv, p), -1) << "a level beyond the list selects nothing";
  EXPECT_EQ(ColumnNLevelItem(drv, 99), 0) << "a missing panel has the default level 1";
}

TEST(ColumnBarEdgeDistance, SmallestDistanceFromTheOutline) {
  struct TCase {
    const char* name;
    std::vector<TColumnBarRec> bars;
    double expected;  // m
  };
  const TCase cases[] = {
      {"no bars", {}, 0.035},
      {"centre of the 400 mm square", {{0, 0, 20}}, 0.2},
      {"nearest the upper face", {{0.02f, 0.17f, 20}, {0, 0, 20}}, 0.03},
      {"nearest a side face", {{-0.185f, 0.1f, 20}}, 0.015},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    colfix::TColumnModel m(0);
    m.sections.AddRectangle(0, true, 0.4, 0.4);
    m.Column(1, 1, c.bars);
    EXPECT_NEAR(MinBarEdgeDistance(m.sections, m.columns, 1), c.expected, 1e-6);
  }
}

// ---- Load and save choices ----------------------------------------------------

TColumnSectionRec NamedSection(const std::string& name, int32_t crossSection) {
  TColumnSectionRec r{};
  r.Name.Set(name);
  r.CrossSection = crossSection;
  return r;
}

TEST(ColumnSectionChoice, ColumnSectionsOfACrossSectionComparedAsWholeNumbers) {
  TVBOKmtList list(nullptr);
  const std::pair<const char*, int32_t> sections[] = {
      {"free", 0}, {"on 3", 3}, {"on 300", 300}, {"on 44", 44}, {"on 256", 256}};
  int64_t i = 0;
  for (const auto& [name, cs] : sections) list.PutSection(++i, NamedSection(name, cs));
  struct TCase {
    int32_t crossSection;
    std::vector<std::string> names;
  };
  const TCase cases[] = {
      {3, {"free", "on 3"}},
      {300, {"free", "on 300"}},  // the 0..255 set of old listed only "free"
      {44, {"free", "on 44"}},    // 300 = 256 + 44 must not pass as 44
      {256, {"free", "on 256"}},
      {7, {"free"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.crossSection);
    std::vector<std::string> got;
    for (const TColumnChoiceItem& it : ColumnSectionsFor(list, c.crossSection)) got.push_back(it.Name);
    EXPECT_EQ(got, c.names);
  }
  const std::vector<TColumnChoiceItem> on3 = ColumnSectionsFor(list, 3);
  EXPECT_EQ(ChoiceItemOf(on3, 2), 1);
  EXPECT_EQ(ChoiceItemOf(on3, 3), -1) << "a section of another cross-section is not offered";
}

TEST(ColumnSectionChoice, SaveTargetOfATypedName) {
  TVBOKmtList list(nullptr);
  list.PutSection(1, NamedSection("Corner", 1));
  list.PutSection(2, NamedSection("ABCDEFGHIJKLMNOPQR", 1));  // 18 letters
  list.PutSection(3, NamedSection("Oszlop", 1));
  struct TCase {
    const char* typed;
    TColumnSaveTarget::TKind kind;
    int32_t target;
    const char* name;
  };
  const TCase cases[] = {
      {"", TColumnSaveTarget::skEmptyName, -1, ""},
      {"   \t ", TColumnSaveTarget::skEmptyName, -1, ""},
      {"corner", TColumnSaveTarget::skOverwrite, 1, "corner"},
      {"  CORNER  ", TColumnSaveTarget::skOverwrite, 1, "CORNER"},
      {"oszlop", TColumnSaveTarget::skOverwrite, 3, "oszlop"},
      {"Corner 2", TColumnSaveTarget::skAppend, 4, "Corner 2"},
      {" New ", TColumnSaveTarget::skAppend, 4, "New"},
      // A stored name keeps 18 bytes: a longer name that is cut to an
      // existing one overwrites that one, after the question.
      {"abcdefghijklmnopqrST", TColumnSaveTarget::skOverwrite, 2, "abcdefghijklmnopqr"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const TColumnSaveTarget t = ColumnSaveTargetOf(list, c.typed);
    EXPECT_EQ(t.Kind, c.kind);
    EXPECT_EQ(t.Target, c.target);
    EXPECT_EQ(t.Name, c.name);
  }
  EXPECT_EQ(ColumnSectionStoredName("abcdefghijklmnopq rst"), "abcdefghijklmnopq");
}

TEST(ColumnSectionChoice, OnlyConcreteCrossSectionsAreOffered) {
  TSzelvenyList sections;
  sections.CreatePlain();
  sections.AddRectangle(0, true, 0.4, 0.4);
  TSzelvenyRec plain{};
  plain.Name.Set("no geometry");
  plain.A = 0.01;
  sections.PutSection(sections.Count() + 1, plain);
  sections.AddRectangle(0, true, 0.3, 0.5);
  const std::vector<TColumnChoiceItem> items = ConcreteCrossSections(sections);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Index, 1);
  EXPECT_EQ(items[1].Index, 3);
  EXPECT_EQ(items[1].Name, sections.GetName(3));
}

// ---- Information list records ------------------------------------------------

TEST(ColumnInfoRecords, ReinforcementRatioInPercentToTwoDecimals) {
  struct TCase {
    const char* name;
    std::vector<TColumnBarRec> bars;
    double area;
    double expected;
  };
  const TCase cases[] = {
      // 4 x pi x 0.025² / 4 = 1.9635e-3 m² of 0.16 m²: 1.2272 %.
      {"4 bars of 25", colfix::CornerBars(0.15f, 25), 0.16, 1.23},
      // 16 x pi x 0.02² / 4 + 4 x pi x 0.016² / 4 = 5.0265e-3 + 8.0425e-4
      //   = 5.8308e-3 m² of 0.16 m²: 3.6442 %.
      {"20 bars", colfix::TwentyBars(), 0.16, 3.64},
      {"no bars", {}, 0.16, 0},
      {"no area", colfix::CornerBars(0.15f, 25), 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    colfix::TColumnModel m(0);
    m.Column(1, 1, c.bars);
    EXPECT_DOUBLE_EQ(ColumnReinforcementRatio(m.columns, 1, c.area), c.expected);
  }
}

TEST_F(ColumnCheckRun, SectionInfoOfAColumnWithoutBars) {
  colfix::TColumnModel mm(0);
  mm.sections.AddRectangle(0, true, 0.4, 0.4);
  mm.Column(1, 1, {});
  subject.Sections = &mm.sections;
  subject.Columns = &mm.columns;
  TColumnSectionInfo info;
  BuildColumnSectionInfo(subject, info);
  EXPECT_EQ(info.SectionName.Get(), mm.sections.GetName(1));
  EXPECT_EQ(info.Column.Name.Get(), "C1");
  EXPECT_NEAR(info.Area, 0.16, 1e-9);
  EXPECT_EQ(info.Ratio, 0);
  EXPECT_EQ(info.BucklingZ, 2);
  EXPECT_EQ(info.Length, 3);
  EXPECT_EQ(info.NCol, 1);
  EXPECT_EQ(MinBarEdgeDistance(mm.sections, mm.columns, 1), 0.035);
}

TEST_F(ColumnCheckRun, ResultInfoFollowsValidityCodeAndMode) {
  TColumnResultInfo info;
  BuildColumnResultInfo(drv, subject, false, 4, info);
  EXPECT_EQ(info.ColumnName.Get(), "C1");
  EXPECT_EQ(info.SectionName.Get(), m.sections.GetName(1));
  EXPECT_EQ(info.ResultsValid, 0);
  EXPECT_EQ(info.Area, 0) << "only the names without valid results";
  EXPECT_EQ(info.MyRelevant, 0);

  ASSERT_TRUE(RunColumnCheck(drv, nullptr, subject).Valid);
  struct TCase {
    int32_t mode;
    uint8_t n, my, mz;
  };
  const TCase cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 1, 0}, {3, 1, 0, 1}, {4, 0, 1, 1}, {5, 1, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    BuildColumnResultInfo(drv, subject, true, c.mode, info);
    EXPECT_EQ(info.NRelevant, c.n);
    EXPECT_EQ(info.MyRelevant, c.my);
    EXPECT_EQ(info.MzRelevant, c.mz);
  }
  EXPECT_EQ(info.ResultsValid, 1);
  EXPECT_DOUBLE_EQ(info.Ratio, 1.23);
  EXPECT_EQ(info.Concrete, 1);
  EXPECT_EQ(info.RebarSteel, 1);
  EXPECT_EQ(info.Extremes[0][0], drv.Nmin());
  EXPECT_EQ(info.Extremes[1][0], drv.Nmax());
  EXPECT_EQ(info.Extremes[3][1], drv.MyMax());
  EXPECT_EQ(info.Extremes[4][2], drv.MzMin());
  // The Romanian factors only for the Romanian code (this model is Hungarian).
  EXPECT_EQ(info.RomanianFactor1, 0.0f);
  m.db.SetDesignCode(1);
  BuildColumnResultInfo(drv, subject, true, 1, info);
  EXPECT_EQ(info.RomanianFactor1, 1.0f);
  EXPECT_EQ(info.RomanianFactor2, 1.0f);
}

}  // namespace
