// The steel result tables read from the model's own steel design store: the
// small frame of the steel tests (member 1: beams 1-2 and 2-3, 6 m; member 2:
// the truss 2-4, 3 m) under the Eurocode, checked by a stand-in whose values
// depend only on the section point, so that the expected rows follow by
// hand: at point p (0-based along the member) check i of member 1 is
// 0.1 i + 0.001 p, of member 2 0.2 i + 0.01 p, each against 1. Member 1's
// largest utilisation is check 6 at its last point, 0.6 + 0.001 (P1 - 1);
// member 2's is 1.2 + 0.01 (P2 - 1) > 1, so member 2 fails. Design values 7
// to 15 are a against 100, but value 7 is 1000 against 1 (above its limit).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "design/steel/tests/SteelTestModel.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/DesignResultReader.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frmTabla.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SteelMemberTables.h"
#include "tables/results/SteelSectionTables.h"
#include "ui/controls/KvComp00.h"

namespace {

// Point-only values, as the file comment gives them. zeroLimit: check 3 of
// member 1 gets limit 0; raise: the member of that tag throws (no sections).
struct TSteelTableChecks : TDesignFormulas {
  bool zeroLimit = false;
  int32_t raise = -1;
  int32_t CheckSteelMember(int32_t, const std::string&, void* handle, TMemberDesignRec& member, double) override {
    const int32_t tag = member.Params.b[steeltest::kTagByte];
    if (tag == raise) throw std::runtime_error("stand-in");
    auto* pairs = static_cast<double*>(handle);
    for (int32_t p = 0; p < member.SectionCount; ++p)
      for (int32_t c = 0; c < member.CaseCount; ++c) {
        double* at = pairs + (size_t(p) * size_t(member.CaseCount) + size_t(c)) * 15 * 2;
        for (int32_t i = 1; i <= 6; ++i) {
          at[2 * (i - 1)] = tag == 2 ? 0.2 * i + 0.01 * p : 0.1 * i + 0.001 * p;
          at[2 * (i - 1) + 1] = tag == 1 && i == 3 && zeroLimit ? 0.0 : 1.0;
        }
        for (int32_t a = 7; a <= 15; ++a) {
          at[2 * (a - 1)] = a == 7 ? 1000 : a;
          at[2 * (a - 1) + 1] = a == 7 ? 1 : 100;
        }
      }
    return 0;
  }
};

class TSteelTableShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TTextViewState state;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return state; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

std::string SteelMark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

class SteelResultTablesTest : public steeltest::SteelModelTest {
 protected:
  void SetUp() override {
    SteelModelTest::SetUp();
    auto checks = std::make_unique<TSteelTableChecks>();
    stand = checks.get();
    InstallDesignFormulas(std::move(checks));
    ownUnits = GetQuantityObject(54) == nullptr;
    if (ownUnits) CreateQuantityObjects();
    ClearLayoutRefreshSet();
    shown.db = &db();
    shown.state.AnalysisKind = 1;
    shown.state.CaseId = 1;
    SetTextContext(&shown);
    ShowErrorProc = [](const std::string&) {};
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    SetTextContext(nullptr);
    if (ownUnits) FreeQuantityObjects();
    SteelModelTest::TearDown();
  }
  template <class Grid>
  std::unique_ptr<Grid> OpenMembers(uint8_t envelopeKind = 0) {
    shown.state.EnvelopeKind = envelopeKind;
    auto g = std::make_unique<Grid>(&form, &db(), &db().DesignCode());
    g->SetParent(&form);
    g->SetupColumns();
    g->RefreshRows();
    return g;
  }
  template <class Grid>
  std::unique_ptr<Grid> OpenSections(uint8_t listMode = 2, uint8_t envelopeKind = 0) {
    shown.state.EnvelopeKind = envelopeKind;
    auto g = std::make_unique<Grid>(&form, &db());
    g->SetParent(&form);
    g->ListMode = listMode;
    g->SetupColumns();
    g->RefreshRows();
    return g;
  }
  static std::string Cell(TTmrDrawGrid& g, int32_t row, int32_t col) {
    std::string text;
    g.ReadCell(row, col, text);
    return text;
  }
  static std::string Ratio(double v) { return ResultValueText(GetQuantityObject(54), float(v)); }
  static std::string Metres(double v) { return ResultValueText(GetQuantityObject(5), float(v)); }
  // The store's section count of a member and its last section's position
  // along the member.
  int32_t Points(const std::vector<int32_t>& lines) const {
    int32_t n = 0;
    for (int32_t l : lines) n += DesignResults().SteelSectionCount(l);
    return n;
  }
  double LastPosition(const std::vector<int32_t>& lines) {
    double along = 0, last = 0;
    for (int32_t l : lines) {
      TAcelLineResult e{};
      steel().GetLineResult(l, e);
      TAcelPointResult p{};
      steel().GetPointResult(int64_t(e.First) + e.Count - 1, p);
      last = along + double(+p.Position);
      along += db().Lines().GetLength(l);
    }
    return last;
  }

  TProgramTextsOpen texts;
  TSteelTableShownCase shown;
  TForm form{nullptr};
  TSteelTableChecks* stand = nullptr;
  bool ownUnits = false;
};

TEST_F(SteelResultTablesTest, UtilisationRowsGiveEachMembersLargestRatioAndTheOverallOne) {
  auto g = OpenMembers<TAcelKihasznaltsagGrid>();
  const int32_t p1 = Points({1, 2}), p2 = Points({3});
  ASSERT_GT(p1, 1);
  ASSERT_GT(p2, 1);
  ASSERT_EQ(g->DataRowCount(), 4);  // two members, the blank row, the best row
  EXPECT_EQ(g->FirstMinMaxRow, 3);
  const TAcelKihasznaltsagRec m1 = g->Cache()->Record(1), m2 = g->Cache()->Record(2);
  EXPECT_EQ(+m1.Member, 1);
  EXPECT_EQ(+m1.Check, 6);
  EXPECT_NEAR(+m1.Value, 0.6 + 0.001 * (p1 - 1), 1e-6);
  EXPECT_EQ(+m1.Ok, 1);
  EXPECT_NEAR(+m1.Position, LastPosition({1, 2}), 1e-6);
  EXPECT_EQ(+m2.Check, 6);
  EXPECT_NEAR(+m2.Value, 1.2 + 0.01 * (p2 - 1), 1e-6);
  EXPECT_EQ(+m2.Ok, 0);

  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 0, "1"},
      {1, 1, "1"},
      {1, 2, "(" + DocumentText(17) + ")"},
      {1, 3, "S235"},
      {1, 4, "I100"},
      {1, 5, Metres(m1.Position)},
      {1, 6, DocumentText(1150)},
      {1, 7, Ratio(m1.Value)},
      {1, 8, "0;" + std::to_string(int(std::lround(m1.Value * 100))) + SteelMark(-20)},
      // The failing truss: the member and its ratio marked, the bar full.
      {2, 1, "2" + SteelMark(-19)},
      {2, 2, "(" + DocumentText(16) + ")"},
      {2, 7, Ratio(m2.Value) + SteelMark(-11)},
      {2, 8, "0;" + std::to_string(int(std::lround(m2.Value * 100))) + SteelMark(-20)},
      {3, 0, SteelMark(-10)},
      {3, 7, SteelMark(-10)},
      // The best row repeats member 2 without its row number.
      {4, 0, ""},
      {4, 1, "2" + SteelMark(-19)},
      {4, 7, Ratio(m2.Value) + SteelMark(-11)},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "/" << c.col;
  // The Eurocode's design parameters follow, then the case column, hidden
  // for one case.
  EXPECT_EQ(g->ColumnCount(), 18);
  EXPECT_EQ(g->CaseColumn(), 17);
  EXPECT_FALSE(g->Columns[17].Visible);
  EXPECT_EQ(g->Columns[9].Caption, DocumentText(1394));
  EXPECT_EQ(Cell(*g, 1, 16), " ");  // no stiffener spacing without transverse stiffeners
}

TEST_F(SteelResultTablesTest, ExtractRowsListEveryCheckAndMarkTheGoverningOne) {
  auto g = OpenMembers<TAcelKivonatGrid>();
  const int32_t p2 = Points({3});
  ASSERT_EQ(g->DataRowCount(), 2 * 6 + 2);
  for (int32_t i = 1; i <= 6; ++i) {
    const TAcelKihasznaltsagRec r1 = g->Cache()->Record(i), r2 = g->Cache()->Record(6 + i);
    EXPECT_EQ(+r1.Member, 1) << i;
    EXPECT_EQ(+r2.Member, -2) << i;  // member 2 fails
    EXPECT_EQ(+r1.Check, i == 6 ? -6 : i);
    EXPECT_NEAR(+r2.Value, 0.2 * i + 0.01 * (p2 - 1), 1e-6);
    // Check 5 of the truss reaches 1.0 + 0.01 (P2 - 1) > 1.
    EXPECT_EQ(+r2.Ok, i >= 5 ? 0 : 1) << i;
  }
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 1, "1" + SteelMark(-2)},
      {2, 1, DocumentText(196)},
      {6, 6, DocumentText(1150) + SteelMark(-14)},
      {7, 1, "2" + SteelMark(-12)},
      {8, 1, DocumentText(197) + SteelMark(-19)},
      {7, 7, Ratio(0.2 + 0.01 * (p2 - 1)) + SteelMark(-2)},
      {11, 7, Ratio(1.0 + 0.01 * (p2 - 1)) + SteelMark(-11)},
      // The bars: a top line on a member's first row.
      {7, 8, "0;" + std::to_string(int(std::lround((0.2 + 0.01 * (p2 - 1)) * 100))) + SteelMark(-21)},
      {12, 8, "0;" + std::to_string(int(std::lround((1.2 + 0.01 * (p2 - 1)) * 100))) + SteelMark(-20)},
      {7, 3, "S235" + SteelMark(-2)},
      {8, 3, ""},
      {13, 0, DocumentText(644) + SteelMark(-10)},
      {14, 1, "2" + SteelMark(-19)},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "/" << c.col;
  // The best record is the truss's check 6.
  EXPECT_EQ(+g->Cache()->Record(14).Check, -6);
  // Going to a member finds its first row, though its number is stored negated.
  g->GoToRow(2);
  EXPECT_EQ(g->Row(), 7 + g->FixedRows() - 1);
}

TEST_F(SteelResultTablesTest, CheckRowsPerSectionWithTheMaximaOfEachCheck) {
  OpenSections<TAcelVizsgGrid>(2);
  const int32_t p1 = Points({1, 2}), p2 = Points({3});
  const struct {
    uint8_t listMode;
    int32_t rows;
  } modes[] = {{0, 1 + p1 + 1 + 1 + p2}, {1, 1 + 6}, {2, 1 + p1 + 1 + 1 + p2 + 1 + 6}};
  for (const auto& m : modes) {
    SCOPED_TRACE(int(m.listMode));
    auto g = OpenSections<TAcelVizsgGrid>(m.listMode);
    EXPECT_EQ(g->DataRowCount(), m.rows);
    EXPECT_TRUE(g->MemberPasses(1));
    EXPECT_FALSE(g->MemberPasses(2));
  }
  auto g = OpenSections<TAcelVizsgGrid>(2);
  EXPECT_EQ(g->ColumnCount(), 12);
  const int32_t head2 = p1 + 3, last2 = head2 + p2;
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 1, "1"},
      {1, 2, "(" + ProgramText(3966) + ")"},
      {1, 5, Format(DocumentText(645), Metres(6.0))},
      {2, 1, DocumentText(196)},
      {2, 5, Metres(0) + SteelMark(-2)},
      {2, 11, Ratio(0.6)},
      {head2, 1, "2" + SteelMark(-11)},
      {head2 + 1, 1, DocumentText(197) + SteelMark(-11)},
      {last2, 10, Ratio(1.0 + 0.01 * (p2 - 1)) + SteelMark(-19)},
      {last2, 9, Ratio(0.8 + 0.01 * (p2 - 1))},
      // The maximum of check 1 is the truss's last section.
      {last2 + 2, 6, Ratio(0.2 + 0.01 * (p2 - 1)) + SteelMark(-12)},
      {last2 + 2, 7, Ratio(0.4 + 0.01 * (p2 - 1)) + SteelMark(-2)},
      {last2 + 2, 1, "2" + SteelMark(-2)},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "/" << c.col;
  EXPECT_EQ(g->GetRowKind(p1 + 2), rkSeparator);
  std::string label;
  g->GetRowTitle(last2 + 2, label);
  EXPECT_EQ(label, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(714)) + ")");
  g->GetRowTitle(head2, label);
  EXPECT_EQ(label, Format(ProgramText(3687), 2));
}

TEST_F(SteelResultTablesTest, DesignValueRowsShowLimitsOnTheHeadRowAndMarkValuesAboveThem) {
  auto g = OpenSections<TAcelEllenGrid>(2);
  const int32_t p1 = Points({1, 2});
  EXPECT_EQ(g->ColumnCount(), 9 + 6);
  const TMertekObj* unit7 = db().DesignCode().ComponentUnit(7);
  const TMertekObj* unit8 = db().DesignCode().ComponentUnit(8);
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 6, ResultValueText(unit7, 1)},  // the head row carries the limits
      {1, 7, ResultValueText(unit8, 100)},
      {2, 6, ResultValueText(unit7, 1000) + SteelMark(-12)},
      {3, 6, ResultValueText(unit7, 1000) + SteelMark(-11)},
      {2, 7, ResultValueText(unit8, 8) + SteelMark(-2)},
      {3, 7, ResultValueText(unit8, 8)},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "/" << c.col;
  // Every section of both members has value 7 equal: one maximum row kept,
  // marked as not unique ("*" elsewhere).
  const TAcelIgeRec first = g->Cache()->Record(g->FirstMinMaxRow + 1);
  EXPECT_EQ(+first.Component, -1);
  EXPECT_EQ(Cell(*g, g->FirstMinMaxRow + 1, 7), "*" + SteelMark(-2));
  EXPECT_EQ(+g->Cache()->Record(p1 + 2).Member, -1);
}

TEST_F(SteelResultTablesTest, AModelWithoutMembersShowsOnlyTheBlankRows) {
  db().SteelParams().SelectAll(true);
  db().SteelParams().DeleteParams(0);
  auto u = OpenMembers<TAcelKihasznaltsagGrid>();
  EXPECT_EQ(u->DataRowCount(), 2);
  EXPECT_EQ(u->GetRowKind(1), rkMinMaxHeading);
  EXPECT_EQ(u->GetRowKind(2), rkMinMaxHeading);  // the all-zero best row
  auto e = OpenMembers<TAcelKivonatGrid>();
  EXPECT_EQ(e->DataRowCount(), 2);
  auto c = OpenSections<TAcelVizsgGrid>(2);
  EXPECT_EQ(c->DataRowCount(), 1);
  auto s = OpenSections<TAcelEllenGrid>(2);
  EXPECT_EQ(s->DataRowCount(), 1);
}

TEST_F(SteelResultTablesTest, AMemberWithoutSectionsIsShownAsNotChecked) {
  stand->raise = 1;
  auto u = OpenMembers<TAcelKihasznaltsagGrid>();
  ASSERT_EQ(+u->Cache()->Record(1).Check, 0);
  EXPECT_EQ(Cell(*u, 1, 1), "1" + SteelMark(-19));
  EXPECT_EQ(Cell(*u, 1, 6), "");
  EXPECT_EQ(Cell(*u, 1, 7), std::string(kInvalidCell) + SteelMark(-11));
  EXPECT_EQ(Cell(*u, 1, 8), "0;0" + SteelMark(-20));
  auto e = OpenMembers<TAcelKivonatGrid>();
  EXPECT_EQ(Cell(*e, 1, 1), "1" + SteelMark(-12));
  EXPECT_EQ(Cell(*e, 1, 7), std::string(kInvalidCell) + SteelMark(-12));
  // The check table: the head row alone, not counted as passing.
  auto c = OpenSections<TAcelVizsgGrid>(0);
  EXPECT_EQ(+c->Cache()->Record(1).Section, -1);
  EXPECT_EQ(+c->Cache()->Record(2).Member, -1);
  EXPECT_FALSE(c->MemberPasses(1));
  EXPECT_EQ(Cell(*c, 1, 1), "1" + SteelMark(-11));
  // The design value table has no head row for it.
  auto s = OpenSections<TAcelEllenGrid>(0);
  EXPECT_EQ(+s->Cache()->Record(1).Member, -1);
  EXPECT_EQ(+s->Cache()->Record(2).Member, 2);
}

TEST_F(SteelResultTablesTest, ACheckWithoutALimitIsShownAsFailed) {
  stand->zeroLimit = true;
  auto u = OpenMembers<TAcelKihasznaltsagGrid>();
  const TAcelKihasznaltsagRec m1 = u->Cache()->Record(1);
  EXPECT_EQ(+m1.Check, 3);
  EXPECT_EQ(+m1.Ok, 0);
  EXPECT_EQ(Cell(*u, 1, 7), std::string(kInvalidCell) + SteelMark(-11));
  EXPECT_EQ(Cell(*u, 1, 8), "0;100" + SteelMark(-20));
  auto e = OpenMembers<TAcelKivonatGrid>();
  EXPECT_EQ(+e->Cache()->Record(1).Member, -1);
  EXPECT_EQ(+e->Cache()->Record(3).Ok, 0);
  auto c = OpenSections<TAcelVizsgGrid>(0);
  EXPECT_FALSE(c->MemberPasses(1));
  EXPECT_EQ(Cell(*c, 2, 8), Ratio(0.3) + SteelMark(-19));
}

TEST_F(SteelResultTablesTest, EnvelopeAndCriticalModesAskForTheMaximumSideAndShowTheCase) {
  auto g = OpenMembers<TAcelKihasznaltsagGrid>(1);
  const int32_t p2 = Points({3});
  EXPECT_EQ(steel().CaseKind(), 2);
  EXPECT_EQ(steel().CaseIndex(), 2);
  EXPECT_TRUE(g->Columns[size_t(g->CaseColumn())].Visible);
  EXPECT_EQ(g->Columns[size_t(g->CaseColumn())].Caption, DocumentText(642));
  EXPECT_NEAR(+g->Cache()->Record(2).Value, 1.2 + 0.01 * (p2 - 1), 1e-6);
  EXPECT_EQ(Cell(*g, 2, g->CaseColumn()), steel().GetCaseName(3).empty() ? " " : steel().GetCaseName(3));
  // The critical combinations: the maximum side whatever side the view shows.
  for (const uint8_t kind : {uint8_t(4), uint8_t(5), uint8_t(6)}) {
    g = OpenMembers<TAcelKihasznaltsagGrid>(kind);
    EXPECT_EQ(steel().CaseKind(), 5) << int(kind);
    EXPECT_EQ(steel().CaseIndex(), 2) << int(kind);
    EXPECT_EQ(g->Columns[size_t(g->CaseColumn())].Caption, DocumentText(643));
  }
}

TEST_F(SteelResultTablesTest, TheCheckTablesLayoutSurvivesClosingUnderEveryCode) {
  const struct {
    uint8_t code;
    int32_t columns, column;  // the check column whose width is kept
  } codes[] = {{0, 14, 13}, {1, 11, 10}, {2, 12, 11}, {4, 10, 6}};
  for (const auto& c : codes) {
    SCOPED_TRACE(int(c.code));
    db().SetDesignCode(c.code);
    {
      TAcelVizsgGrid g(&form, &db());
      g.SetParent(&form);
      g.SetupColumns();
      ASSERT_EQ(g.ColumnCount(), c.columns);
      g.Columns[size_t(c.column)].Width = 91;
    }
    TAcelVizsgGrid g(&form, &db());
    g.SetParent(&form);
    g.SetupColumns();
    EXPECT_EQ(g.Columns[size_t(c.column)].Width, 91);
  }
}

TEST_F(SteelResultTablesTest, ColumnsFollowTheDesignCode) {
  const struct {
    uint8_t code;
    int32_t checks, values, memberColumns;
    uint16_t utilisation, extract, check, summary;
    int32_t firstName;  // document text of check 1
  } codes[] = {{0, 8, 8, 15, 75, 73, 65, 97, 1175},
               {1, 5, 0, 15, 105, 106, 104, 0, 1236},
               {2, 6, 9, 18, 76, 74, 67, 98, 1140},
               {4, 4, 5, 23, 95, 96, 94, 99, 1207}};
  for (const auto& c : codes) {
    SCOPED_TRACE(int(c.code));
    db().SetDesignCode(c.code);
    TAcelKihasznaltsagGrid u(&form, &db(), &db().DesignCode());
    u.SetupColumns();
    EXPECT_EQ(u.ColumnCount(), c.memberColumns);
    EXPECT_EQ(u.LayoutNo, c.utilisation);
    TAcelKivonatGrid e(&form, &db(), &db().DesignCode());
    e.SetupColumns();
    EXPECT_EQ(e.LayoutNo, c.extract);
    TAcelVizsgGrid v(&form, &db());
    v.SetupColumns();
    EXPECT_EQ(v.ColumnCount(), c.checks + 6);
    EXPECT_EQ(v.LayoutNo, c.check);
    EXPECT_EQ(v.ComponentCount, c.checks);
    EXPECT_EQ(v.ComponentIds.front(), 130);
    TAcelEllenGrid s(&form, &db());
    s.SetupColumns();
    EXPECT_EQ(s.ColumnCount(), c.values + 6);
    EXPECT_EQ(s.LayoutNo, c.summary);
    EXPECT_EQ(s.ComponentCount, c.values);
    if (c.values > 0) {
      EXPECT_EQ(s.ComponentIds.front(), 130 + c.checks);
    }
    // The caption of the check after the broken ones stays on one line.
    const int32_t whole = c.code == 1 ? 3 : 4;
    EXPECT_EQ(v.Columns[size_t(5 + whole)].Caption, DocumentText(c.firstName + 2 * (whole - 1)));
  }
  // The Eurocode's second check breaks after its last hyphen, which starts
  // the second line too; its design values carry their units.
  db().SetDesignCode(2);
  TAcelVizsgGrid v(&form, &db());
  v.SetupColumns();
  EXPECT_EQ(v.Columns[7].Caption, "N-M-|-buckling");
  TAcelEllenGrid s(&form, &db());
  s.SetupColumns();
  const TMertekObj* unit = db().DesignCode().ComponentUnit(8);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(s.Columns[7].Caption, DocumentText(1154) + "|[" + unit->GetUnitName() + "]");
  EXPECT_EQ(s.Columns[7].LongName, ProgramText(729) + " (" + ProgramText(728) + ")");
}

TEST_F(SteelResultTablesTest, TheFactoryMakesTheSteelTablesWithTheCodesHelp) {
  for (const int32_t id : {2029, 2030, 2031, 2032, 2118, 2119, 2120, 2121}) {
    SCOPED_TRACE(id);
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(id, &form, &db());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->TablaJelleg, tjAcel);
    EXPECT_EQ(g->HelpContext, 288);
    EXPECT_EQ(g->Tag, id);
  }
  EXPECT_NE(dynamic_cast<TAcelKihasznaltsagGrid*>(CreateResultTableGrid(2121, &form, &db()).get()), nullptr);
  EXPECT_NE(dynamic_cast<TAcelEllenGrid*>(CreateResultTableGrid(2030, &form, &db()).get()), nullptr);
}

// ---- Picture -------------------------------------------------------------------------------

class SteelResultTablesPictureChild : public SteelResultTablesTest {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    SteelResultTablesTest::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    SteelResultTablesTest::TearDown();
    settings.Close();
  }
  table_pictures::PictureSettings settings;
};

TEST(SteelResultTablesPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SteelResultTablesPictureChild.*",
                                     "the steel utilisation table did not show on the X display");
}

TEST_F(SteelResultTablesPictureChild, TheUtilisationTableWithItsBars) {
  form.SetBounds(0, 0, 1100, 200);
  shown.state.EnvelopeKind = 1;
  TAcelKihasznaltsagGrid grid(&form, &db(), &db().DesignCode());
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1080, 180);
  grid.TablaJelleg = tjAcel;
  // The row numbers' column in the colour the browser gives the kind.
  ASSERT_TRUE(TableKindColour(tjAcel, grid.FixedColColor));
  grid.SetupColumns();
  grid.RefreshRows();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  EXPECT_EQ(grid.DataRowCount(), 4);
  table_pictures::WritePicture(&form, "tables-steel-utilisation");
}

}  // namespace
