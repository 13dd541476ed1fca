// The internal force tables of beams, ribs and trusses: a cantilever after a
// linear run (M = P L and V = P at the held end), a truss by the method of
// joints, and results the tests state for the rows of each section choice,
// the extreme points, deselected components, values that are not finite, a
// fill that fails, the rib's three points and the column layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/FrameModels.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Form.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/RudFeszObj.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "tables/model/BarLoadCells.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/LineStressTables.h"
#include "tables/results/ResultTableFactory.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/GridTexts.h"
#include "ui/controls/SajatGrid.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

std::string LineForceForce(double v) { return GetQuantityObject(ResultForceQty)->FormatValue(v, false); }
std::string LineForceMoment(double v) { return GetQuantityObject(ResultMomentQty)->FormatValue(v, false); }

using TLineForceAnswer =
    std::function<void(const TAzonositasRec&, uint8_t, int32_t, int32_t, TRudIgeRec&, std::string&)>;

// A beam table whose results the test states: the point count of every
// beam and the answer per (query, case kind, side, component).
class TStatedBeamForceGrid : public TRudIgeGrid {
 public:
  using TRudIgeGrid::TRudIgeGrid;
  TLineForceAnswer answer;
  int32_t points = 3;

 protected:
  void QueryBeamForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                       TRudIgeRec& record, std::string& name) override {
    record = TRudIgeRec{};
    name.clear();
    if (answer) answer(query, caseKind, caseNo, component, record, name);
  }
  int32_t ResultPointCount(int64_t) override { return points; }
};

class TStatedRibForceGrid : public TBordaIgeGrid {
 public:
  using TBordaIgeGrid::TBordaIgeGrid;
  std::function<void(const TAzonositasRec&, uint8_t, int32_t, TBordaIgeRec&, std::string&)> answer;

 protected:
  void QueryRibForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t, TBordaIgeRec& record,
                      std::string& name) override {
    record = TBordaIgeRec{};
    name.clear();
    if (answer) answer(query, caseKind, caseNo, record, name);
  }
};

class LineForceTableTest : public ResultTableFixture<TKVEGrid> {};

// ---- A cantilever after a linear run ----------------------------------------------------

// L = 3 m in three beams of 1 m (line 1 from the held end); case 1 P = 10 kN
// at the tip: the held end carries M = P L = 30 kNm and V = P = 10 kN, the
// moment falls as P (L - x), so 20 kNm at the end of the first beam. The
// local axes need not be the global ones: shear and bending by magnitude.
constexpr double kLineForceP = -kCantileverTip, kLineForceL = kCantileverLength;

double LineForceShear(const TRudIgeCacheRec& r) { return std::hypot(r.Values[1], r.Values[2]); }
double LineForceBending(const TRudIgeCacheRec& r) { return std::hypot(r.Values[4], r.Values[5]); }

class LineForceCantileverTest : public LineForceTableTest {
 protected:
  void SetUp() override {
    LineForceTableTest::SetUp();
    BuildCantilever(db, kDofAll);
    Analyse("cantilever.kvs");
  }
};

TEST_F(LineForceCantileverTest, EveryPointOfCaseOneCarriesPTimesTheLeverArm) {
  auto g = Open<TRudIgeGrid>(0, 0, [](TRudIgeGrid& t) { t.SectionChoice = 1; });
  const int32_t n = db.GetBeamResultPointCount(1, 1);
  ASSERT_EQ(n, 11);
  // Per beam a heading and the points; separators between the beams.
  ASSERT_EQ(g->DataRows, 3 * (1 + n) + 2);
  const TRudIgeCacheRec heading = g->Cache()->Record(1);
  EXPECT_EQ(Copied(heading.Element), 1);
  EXPECT_EQ(Copied(heading.Section), -1);
  for (int32_t t = 1; t <= n; ++t) {
    const TRudIgeCacheRec r = g->Cache()->Record(1 + t);
    ASSERT_EQ(Copied(r.Section), t);
    const double x = r.Position;
    EXPECT_NEAR(x, (t - 1) / 10.0, 1e-5) << t;
    EXPECT_NEAR(LineForceBending(r), kLineForceP * (kLineForceL - x), 1e-4 * kLineForceP * kLineForceL) << t;
    EXPECT_NEAR(LineForceShear(r), kLineForceP, 1e-4 * kLineForceP) << t;
    EXPECT_NEAR(r.Values[0], 0.0, 1e-4) << "no axial force";
  }
  EXPECT_EQ(g->GetRowKind(n + 2), 1) << "separator";
  // Cells: the heading names the beam, its section and its length; the
  // point rows their position.
  EXPECT_EQ(Cell(*g, 1, 0), "1");
  EXPECT_EQ(Cell(*g, 1, 1), "1");
  EXPECT_EQ(Cell(*g, 1, 2), ElementLengthText(db, 1));
  EXPECT_NE(ElementLengthText(db, 1).find(BarLengthUnit()->FormatValue(1.0, false)), std::string::npos);
  EXPECT_EQ(Cell(*g, 3, 2), BarLengthUnit()->FormatDecimals(g->Cache()->Record(3).Position, 3));
  EXPECT_EQ(Cell(*g, 2, 2), BarLengthUnit()->FormatDecimals(0.0, 3) + ResultTableMark(-2)) << "the first point";
  const TRudIgeCacheRec root = g->Cache()->Record(2);
  EXPECT_EQ(Cell(*g, 2, 3 + 4), LineForceMoment(root.Values[4]));
  EXPECT_EQ(Cell(*g, 2, 3 + 2), LineForceForce(root.Values[2]));
}

// The held end's moment is the case's extreme: the min/max section finds it
// on beam 1 at its first point.
TEST_F(LineForceCantileverTest, TheHeldEndHoldsTheCasesExtremeMoment) {
  auto g = Open<TRudIgeGrid>(0, 2, [](TRudIgeGrid& t) {
    t.SectionChoice = 0;
    t.SetMinMaxFlagsText("000011");
  });
  bool found = false;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TRudIgeCacheRec r = g->Cache()->Record(i);
    const int32_t slot = r.Code < 0 ? -r.Code : r.Code;
    ASSERT_TRUE(slot == 5 || slot == 6) << slot;
    if (std::fabs(r.Values[slot - 1]) < 0.5 * kLineForceP * kLineForceL) continue;
    found = true;
    EXPECT_NEAR(std::fabs(r.Values[slot - 1]), kLineForceP * kLineForceL, 1e-4 * kLineForceP * kLineForceL);
    EXPECT_EQ(Copied(r.Element), 1);
    EXPECT_EQ(Copied(r.Section), 1);
    EXPECT_EQ(Copied(r.Rank), 1);
  }
  EXPECT_TRUE(found);
}

// The envelope of the tip force (case 1) and the uniform load q = 5 kN/m
// (case 2) on the first beam (0 to 1 m): both bend the bar the same way,
// so one side's extreme is P L = 30 kNm at the held end under case 1, the
// other the least bending, at x = 1 m under case 2: q (L - 1)^2 / 2 = 10
// kNm (case 1 gives P (L - 1) = 20 there).
TEST_F(LineForceCantileverTest, TheEnvelopeOfTheFirstBeamTakesEachSidesPointAndCase) {
  auto g = Open<TRudIgeGrid>(3, 0, [](TRudIgeGrid& t) {
    t.SectionChoice = 0;
    t.SetMinMaxFlagsText("000011");
  });
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  const double q = -kCantileverUniform;
  int checked = 0;
  for (int32_t row = 2; row <= 5; ++row) {
    const TRudIgeCacheRec r = g->Cache()->Record(row);
    ASSERT_EQ(Copied(r.Element), 1);
    const int32_t slot = r.Code < 0 ? -r.Code : r.Code;
    const double m = std::fabs(r.Values[slot - 1]);
    if (m < 1) continue;  // the moment about the other axis
    ++checked;
    const bool strong = m > 20;
    const double expected = strong ? kLineForceP * kLineForceL : q * (kLineForceL - 1) * (kLineForceL - 1) / 2;
    EXPECT_NEAR(m, expected, 1e-3 * 30) << row;
    EXPECT_EQ(Copied(r.Section), strong ? 1 : 11) << row;
    EXPECT_EQ(Cell(*g, row, 4), strong ? case1 : case2) << row;
  }
  EXPECT_EQ(checked, 2);
  // Going to beam 2 lands on its heading.
  g->SetMode(0);
  g->GoToRow(2);
  const TRudIgeCacheRec at = g->Cache()->Record(g->Row() - g->FixedRows() + 1);
  EXPECT_EQ(Copied(at.Element), 2);
  EXPECT_EQ(Copied(at.Section), -1);
}

// Table 2004 (both ends) of the same run: per beam the heading and two
// points, at 0 and at the beam's length.
TEST_F(LineForceCantileverTest, TheEndsTableListsTheTwoEndsOfEveryBeam) {
  std::unique_ptr<TTmrDrawGrid> made = CreateResultTableGrid(2004, &form, &db);
  auto* g = dynamic_cast<TRudIgeGrid*>(made.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->SectionChoice, 2);
  g->SetParent(&form);
  g->ListMode = 0;
  g->SetupColumns();
  ASSERT_EQ(g->DataRows, 3 * 3 + 2);
  const TRudIgeCacheRec start = g->Cache()->Record(2), end = g->Cache()->Record(3);
  EXPECT_EQ(Copied(start.Section), 1);
  EXPECT_EQ(Copied(end.Section), 11);
  EXPECT_NEAR(end.Position, 1.0, 1e-5);
  EXPECT_NEAR(LineForceBending(start), kLineForceP * kLineForceL, 1e-4 * kLineForceP * kLineForceL);
  EXPECT_NEAR(LineForceBending(end), kLineForceP * (kLineForceL - 1), 1e-4 * kLineForceP * kLineForceL);
}

TEST(LineForceFactoryTest, EachIdMakesItsTableAndSectionChoice) {
  TProgramTextsOpen texts;
  TForm form{nullptr};
  TKorvDataBase db;
  db.Create();
  struct TIdCase {
    int32_t id;
    int kind;  // 0 beam, 1 rib, 2 truss
    int32_t choice, help;
  };
  for (const TIdCase& c : std::vector<TIdCase>{{2003, 0, 0, 236}, {2103, 0, 0, 236}, {2033, 0, 1, 236},
                                               {2124, 0, 1, 236}, {2004, 0, 2, 236}, {2104, 0, 2, 236},
                                               {2005, 1, 0, 237}, {2105, 1, 0, 237}, {2002, 2, 0, 236},
                                               {2102, 2, 0, 236}}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(c.id, &form, &db);
    ASSERT_NE(g, nullptr) << c.id;
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->HelpContext, c.help) << c.id;
    if (c.kind == 2) {
      EXPECT_NE(dynamic_cast<TRacsIgeGrid*>(g.get()), nullptr) << c.id;
      continue;
    }
    auto* beams = dynamic_cast<TRudIgeGrid*>(g.get());
    ASSERT_NE(beams, nullptr) << c.id;
    EXPECT_EQ(dynamic_cast<TBordaIgeGrid*>(g.get()) != nullptr, c.kind == 1) << c.id;
    EXPECT_EQ(beams->SectionChoice, c.choice) << c.id;
  }
}

// ---- A truss by the method of joints ----------------------------------------------------

// Node 1 (0, 0, 0) held, node 2 (4, 0, 0) on rollers, apex 3 (2, 0, 2);
// lines 1 the chord 1-2, 2 the leg 1-3, 3 the leg 3-2. Case 1 -10 kN in z
// at the apex: N = 5, -10/sqrt2, -10/sqrt2; case 2 6 kN in x there:
// N = 3, 3 sqrt2, -3 sqrt2 (tension positive).
class LineForceTrussTest : public LineForceTableTest {
 protected:
  void SetUp() override {
    LineForceTableTest::SetUp();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{2, 0, 2}})
      db.Nodes().AddNode(p, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofTranslations);
    db.Nodes().PutDofMask(2, 0x06);
    db.Nodes().PutDofMask(3, 0x02);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("rod");
    s.A = 0.002;
    s.Iy = s.Iz = 1e-6;
    s.It = 2e-6;
    s.Width = s.Height = 0.05;
    db.Sections().AddSection(s);
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{3, 2}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkTruss, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    fixture::AddLoadCases(db, 2);
    TTeherRec down = fixture::MakeLoad(1, 3, 1);
    SetLoadSingle(down, 17, -10.0f);
    db.Loads().Append(&down);
    TTeherRec side = fixture::MakeLoad(2, 3, 1);
    SetLoadSingle(side, 9, 6.0f);
    db.Loads().Append(&side);
    Analyse("truss.kvs");
  }
  const double r2 = std::sqrt(2.0);
};

TEST_F(LineForceTrussTest, TheCaseRowsHoldTheForcesOfTheMethodOfJoints) {
  auto g = Open<TRacsIgeGrid>(0, 0);
  ASSERT_EQ(g->DataRows, 3);
  const double expected[3] = {5, -10 / r2, -10 / r2};
  for (int32_t t = 1; t <= 3; ++t) {
    const TRacsIgeCacheRec r = g->Cache().Record(t);
    EXPECT_EQ(Copied(r.Element), t);
    EXPECT_NEAR(r.Values[0], expected[t - 1], 1e-3) << t;
    EXPECT_EQ(Cell(*g, t, 3), LineForceForce(r.Values[0])) << t;
  }
  // Element, cross-section and length; the leg is 2 sqrt2 long.
  EXPECT_EQ(Cell(*g, 2, 0), "2");
  EXPECT_EQ(Cell(*g, 2, 1), "1");
  EXPECT_EQ(Cell(*g, 2, 2), BarLengthUnit()->FormatDecimals(2 * r2, 3));
  std::string label;
  g->GetRowTitle(2, label);
  EXPECT_EQ(label, Format(ProgramText(1135), 2));
}

// Envelope of both cases: a minimum and a maximum row per truss, no
// heading and no separator, the element only on the minimum row; the least
// force -10/sqrt2 on both legs (a tie: two ranks), the greatest 5 on the
// chord.
TEST_F(LineForceTrussTest, TheEnvelopeListsBothSidesAndTheTiedLegsAsRanks) {
  auto g = Open<TRacsIgeGrid>(3, 2, [](TRacsIgeGrid& t) { t.SetMinMaxFlagsText("1"); });
  ASSERT_EQ(g->FirstMinMaxRow, 7);
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  struct TEnvelopeRow {
    int32_t element;
    int side;
    double force;
    std::string name;
  };
  const std::vector<TEnvelopeRow> expected = {{1, 0, 3, case2},       {1, 1, 5, case1},
                                              {2, 0, -10 / r2, case1}, {2, 1, 3 * r2, case2},
                                              {3, 0, -10 / r2, case1}, {3, 1, -3 * r2, case2}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const int32_t row = int32_t(i + 1);
    const TRacsIgeCacheRec r = g->Cache().Record(row);
    EXPECT_EQ(Copied(r.Element), expected[i].element) << row;
    EXPECT_EQ(Copied(r.Side), expected[i].side) << row;
    EXPECT_NEAR(r.Values[0], expected[i].force, 1e-3) << row;
    EXPECT_EQ(Cell(*g, row, 4), expected[i].name) << row;
    EXPECT_EQ(Cell(*g, row, 0), r.Side == 0 ? std::to_string(r.Element) : std::string()) << row;
    EXPECT_EQ(Cell(*g, row, 5), LineForceForce(r.Values[0])) << "no mark outside the extremes";
  }
  EXPECT_EQ(g->GetRowKind(7), 2);
  std::vector<std::tuple<int32_t, int, int>> section;
  for (int64_t i = 8; i <= g->Cache().Count(); ++i) {
    const TRacsIgeCacheRec r = g->Cache().Record(i);
    section.emplace_back(Copied(r.Element), r.Side, Copied(r.Rank));
  }
  EXPECT_EQ(section, (std::vector<std::tuple<int32_t, int, int>>{{2, 0, 1}, {3, 0, 2}, {1, 1, 1}}));
  // The first minimum is shaded and topped by a line; the further rank only
  // shaded.
  EXPECT_EQ(Cell(*g, 8, 5), LineForceForce(-10 / r2) + ResultTableMark(-12));
  EXPECT_EQ(Cell(*g, 8, 0), "2" + ResultTableMark(-2));
  EXPECT_EQ(Cell(*g, 9, 5), LineForceForce(-10 / r2) + ResultTableMark(-11));
  EXPECT_EQ(Cell(*g, 9, 0), "3");
  EXPECT_EQ(Cell(*g, 10, 4), case1);
  std::string label;
  g->GetRowTitle(10, label);
  EXPECT_EQ(label, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(571)) + ")");
  // Going to truss 3 lands on its minimum row.
  g->GoToRow(3);
  EXPECT_EQ(g->Row() - g->FixedRows() + 1, 5);
}

// The axial force deselected: no row at all.
TEST_F(LineForceTrussTest, ADeselectedForceGivesNoEnvelopeRows) {
  auto g = Open<TRacsIgeGrid>(3, 2, [](TRacsIgeGrid& t) { t.SetMinMaxFlagsText("0"); });
  EXPECT_EQ(g->FirstMinMaxRow, 1);
  EXPECT_EQ(g->Cache().Count(), 1) << "the heading of an empty section";
}

// ---- Results the test states ------------------------------------------------------------

// Three beams of the cantilever (no run), three points each; each value
// slot k of point t of line e reads 100 e + 10 t + k, and the minimum side
// (caseNo 1) the negative; point 2 of line 2 is NaN for the case.
const float kLineForceNaN = std::numeric_limits<float>::quiet_NaN();

void LineForceStated(const TAzonositasRec& q, uint8_t caseKind, int32_t caseNo, int32_t, TRudIgeRec& rec,
                     std::string& name) {
  if (q.Kind != qoBarPoint3) return;
  const float sign = caseKind != 0 && caseNo == 1 ? -1.0f : 1.0f;
  rec.x = float(0.5 * (q.Hole - 1));
  for (int k = 0; k < 6; ++k) rec.v[k] = sign * float(100 * q.Index + 10 * q.Hole + k + 1);
  if (caseKind == 0 && q.Index == 2 && q.Hole == 2) rec.v[0] = kLineForceNaN;
  name = "case " + std::to_string(q.Hole) + (caseNo == 1 ? "-" : "+");
}

class LineForceStatedTest : public LineForceTableTest {
 protected:
  void SetUp() override {
    LineForceTableTest::SetUp();
    BuildCantilever(db, kDofAll);
  }
  std::unique_ptr<TStatedBeamForceGrid> OpenStated(uint8_t envelopeKind, uint8_t listMode, int32_t choice,
                                                   const std::string& selected, int32_t points = 3) {
    return Open<TStatedBeamForceGrid>(envelopeKind, listMode, [&](TStatedBeamForceGrid& g) {
      g.answer = LineForceStated;
      g.points = points;
      g.SectionChoice = choice;
      g.SetMinMaxFlagsText(selected);
    });
  }
  struct TRowKey {
    int32_t element, section, code, side, rank;
    bool operator==(const TRowKey&) const = default;
  };
  static std::vector<TRowKey> Rows(const TRudIgeGrid& g, int64_t from, int64_t to) {
    std::vector<TRowKey> rows;
    for (int64_t i = from; i <= to; ++i) {
      const TRudIgeCacheRec r = g.Cache()->Record(i);
      rows.push_back({r.Element, r.Section, r.Code, r.Side, r.Rank});
    }
    return rows;
  }
};

// The element column's widest text, which the exports lay out by before
// they read the rows, is the widest number of the listed beams (three
// digits for 123 beams numbered in order), the widest text the column shows
// in every mode that lists the table rows; unknown where the extremes alone
// are listed and for the other columns.
TEST_F(LineForceStatedTest, TheElementColumnsWidestTextIsKnownBeforeItsRowsAreRead) {
  const int32_t first = int32_t(db.Nodes().Count()) + 1;
  for (int32_t i = 0; i <= 120; ++i) db.Nodes().AddNode({double(i), 7.0, 0}, 0, false, 0);
  for (int32_t i = 0; i < 120; ++i) fixture::AddLine(db, first + i, first + i + 1, lkBeam);
  struct TKnownCase {
    uint8_t envelopeKind, listMode;
    int32_t choice;
    size_t known;
  };
  for (const TKnownCase& k : {TKnownCase{0, 2, 1, 3}, TKnownCase{0, 0, 2, 3}, TKnownCase{3, 2, 0, 3},
                              TKnownCase{3, 1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.envelopeKind) + " " + std::to_string(k.listMode) + " " + std::to_string(k.choice));
    auto g = OpenStated(k.envelopeKind, k.listMode, k.choice, "111111");
    EXPECT_EQ(g->KnownColumnTextWidth(0), k.known);
    EXPECT_EQ(g->KnownColumnTextWidth(1), 0u);
    if (k.known == 0) continue;
    size_t widest = 0;
    for (int32_t r = 1; r < g->RowCount(); ++r) {
      std::string text = Cell(*g, r, 0);
      int32_t code;
      SplitIndexSuffix(text, code);
      // The extremes' heading row shows its title there, no element.
      if (r != g->FirstMinMaxRow) widest = std::max(widest, text.size());
    }
    EXPECT_EQ(widest, k.known);
  }
}

// Choice 0 in the envelope: per component and side the row of the extreme
// point (the far end gives the largest values, the minimum side the most
// negative), named by the case of that point; Vy deselected gives no rows.
TEST_F(LineForceStatedTest, ExtremePointRowsPerComponentAndSideAndNoneForADeselectedComponent) {
  auto g = OpenStated(3, 2, 0, "101000");
  // Per beam: heading, N min and max, Vz min and max; two separators.
  ASSERT_EQ(g->FirstMinMaxRow, 3 * 5 + 2 + 1);
  EXPECT_EQ(Rows(*g, 1, 6), (std::vector<TRowKey>{{1, -1, 0, 0, 0}, {1, 3, 1, 0, -1}, {1, 3, 1, 1, -1},
                                                  {1, 3, 3, 0, -1}, {1, 3, 3, 1, -1}, {-1, 0, 0, 0, 0}}));
  const TRudIgeCacheRec nMin = g->Cache()->Record(2);
  EXPECT_FLOAT_EQ(nMin.Values[0], -131);
  EXPECT_EQ(Cell(*g, 2, 4), "case 3-");
  EXPECT_EQ(Cell(*g, 3, 4), "case 3+");
  // The own column bold; the position column of the block's first row
  // topped by a line; component and side.
  EXPECT_EQ(Cell(*g, 2, 6), LineForceForce(-131) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 2, 7), LineForceForce(-132));
  EXPECT_EQ(Cell(*g, 2, 5), BarLengthUnit()->FormatDecimals(1.0, 3) + ResultTableMark(-2));
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(39));
  EXPECT_EQ(Cell(*g, 3, 2), "") << "the maximum row of the same component";
  EXPECT_EQ(Cell(*g, 2, 3), DocumentText(21));
  EXPECT_EQ(Cell(*g, 4, 8), LineForceForce(-133) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 2, 0), "") << "the element only on its heading";
  // The section: N and Vz only, from beam 3 (line 3).
  EXPECT_EQ(Rows(*g, g->FirstMinMaxRow + 1, g->Cache()->Count()),
            (std::vector<TRowKey>{{3, 3, 1, 0, 1}, {3, 3, 1, 1, 1}, {3, 3, 3, 0, 1}, {3, 3, 3, 1, 1}}));
}

// Choice 1: n rows per component and side; only the first carries the
// element, the component and the side, its cells topped by a line and its
// own column bold with the line.
TEST_F(LineForceStatedTest, EveryPointChoiceMarksTheFirstRowOfEachGroup) {
  auto g = OpenStated(3, 0, 1, "100000");
  EXPECT_EQ(Rows(*g, 1, 8), (std::vector<TRowKey>{{1, -1, 0, 0, 0}, {1, 1, 1, 0, -1}, {1, 2, 1, 0, -1},
                                                  {1, 3, 1, 0, -1}, {1, 1, 1, 1, -1}, {1, 2, 1, 1, -1},
                                                  {1, 3, 1, 1, -1}, {-1, 0, 0, 0, 0}}));
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  for (const TCellCase& c : std::vector<TCellCase>{
           {2, 0, "1" + ResultTableMark(-2)},
           {2, 2, DocumentText(39) + ResultTableMark(-2)},
           {2, 3, DocumentText(21) + ResultTableMark(-2)},
           {2, 6, LineForceForce(-111) + ResultTableMark(-22)},
           {2, 7, LineForceForce(-112) + ResultTableMark(-2)},
           {3, 0, ""},
           {3, 2, ""},
           {3, 6, LineForceForce(-121) + ResultTableMark(-14)},
           {3, 7, LineForceForce(-122)},
           {5, 3, DocumentText(22) + ResultTableMark(-2)},
       }) {
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  }
}

// Choice 2 on beams of one result point: that point twice per component
// and side.
TEST_F(LineForceStatedTest, TheEndsChoiceShowsASinglePointTwice) {
  auto g = OpenStated(3, 0, 2, "100000", 1);
  EXPECT_EQ(Rows(*g, 1, 6), (std::vector<TRowKey>{{1, -1, 0, 0, 0}, {1, 1, 1, 0, -1}, {1, 1, 1, 0, -1},
                                                  {1, 1, 1, 1, -1}, {1, 1, 1, 1, -1}, {-1, 0, 0, 0, 0}}));
}

// The case: a value that is not finite reads invalid and takes no part in
// the extremes; N's least value is then the first point of beam 1.
TEST_F(LineForceStatedTest, AValueThatIsNotFiniteReadsInvalidAndIsNoExtreme) {
  auto g = OpenStated(0, 2, 1, "100000");
  // Beam 2's point 2: heading and 3 points of beam 1, separator, heading, point 1.
  const int32_t row = 4 + 1 + 1 + 2;
  ASSERT_EQ(g->Cache()->Record(row).Element, 2);
  ASSERT_EQ(g->Cache()->Record(row).Section, 2);
  EXPECT_EQ(Cell(*g, row, 3), kInvalidCell);
  EXPECT_EQ(Rows(*g, g->FirstMinMaxRow + 1, g->Cache()->Count()),
            (std::vector<TRowKey>{{1, 1, 1, 0, 1}, {3, 3, 1, 1, 1}}));
}

// Extreme rows only (option 1): no element rows are kept, but each kept
// row still reads the case of its own point; in the critical set the last
// column names the combination and its info text says so.
TEST_F(LineForceStatedTest, ExtremeRowsAloneKeepTheirCaseNamesAndTheCriticalInfoText) {
  auto g = OpenStated(6, 1, 0, "100000");
  ASSERT_EQ(g->FirstMinMaxRow, 1);
  EXPECT_EQ(g->GetRowKind(1), 2);
  EXPECT_EQ(Rows(*g, 2, g->Cache()->Count()), (std::vector<TRowKey>{{3, 3, 1, 0, 1}, {3, 3, 1, 1, 1}}));
  EXPECT_EQ(Cell(*g, 2, 11), "case 3-" + ResultTableMark(-2)) << "the first minimum topped by a line";
  EXPECT_EQ(Cell(*g, 3, 11), "case 3+");
  EXPECT_EQ(Cell(*g, 2, 5), LineForceForce(-331) + ResultTableMark(-12));
  std::string info, label;
  g->GetRowTitle(3, label);
  EXPECT_EQ(label, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(571)) + ")");
  EXPECT_TRUE(g->GetStatusText(info, 3, g->ColCount() - 1));
  EXPECT_EQ(info, label + ", " + ProgramText(3562) + "\ncase 3+");
  // The cross-section column of a kept row names the element's section.
  EXPECT_TRUE(g->GetStatusText(info, 2, 1));
  EXPECT_EQ(info, "(" + ProgramText(3556) + " " + Format(ProgramText(3558), ProgramText(571)) + "), " +
                      ProgramText(542) + " = bar");
}

TEST_F(LineForceStatedTest, AFailingFillLeavesNoRowsAndSaysWhy) {
  auto g = Open<TStatedBeamForceGrid>(3, 2, [](TStatedBeamForceGrid& t) {
    t.SetMinMaxFlagsText("111111");
    t.answer = [](const TAzonositasRec& q, uint8_t, int32_t, int32_t, TRudIgeRec&, std::string&) {
      if (q.Index == 2) throw std::runtime_error("result file unreadable");
    };
  });
  EXPECT_EQ(g->Mode(), 2);
  EXPECT_EQ(g->Cache(), nullptr);
  EXPECT_EQ(g->GetRowKind(1), 4);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("result file unreadable"), std::string::npos);
}

// ---- Ribs -------------------------------------------------------------------------------

// The rib of the supported edge (4 m): its three points lie at 0, L/2 and L
// whatever the element's result points; the case answer holds all three,
// an extreme is asked point by point.
TEST_F(LineForceTableTest, ARibsThreePointsLieAtItsStartMiddleAndEnd) {
  analysed::BuildRibOnSupportedEdge(db);
  std::vector<int32_t> asked;
  auto answer = [&asked](const TAzonositasRec& q, uint8_t caseKind, int32_t, TBordaIgeRec& rec, std::string& name) {
    asked.push_back(caseKind == 0 ? 0 : q.Hole);
    for (int t = 0; t < 3; ++t)
      for (int k = 0; k < 6; ++k) rec.v[t][k] = float(10 * (t + 1) + k + 1) * (caseKind == 0 ? 1.0f : float(q.Hole));
    name = "case";
  };
  auto g = Open<TStatedRibForceGrid>(0, 0, [&](TStatedRibForceGrid& t) { t.answer = answer; });
  ASSERT_EQ(g->DataRows, 4);
  EXPECT_EQ(asked, std::vector<int32_t>{0}) << "one query per rib";
  const double at[3] = {0, analysed::kRibEdge / 2, analysed::kRibEdge};
  for (int32_t t = 1; t <= 3; ++t) {
    EXPECT_EQ(Cell(*g, 1 + t, 2), BarLengthUnit()->FormatDecimals(at[t - 1], 3) + (t == 1 ? ResultTableMark(-2) : ""));
    EXPECT_EQ(Cell(*g, 1 + t, 3 + 5), LineForceMoment(10 * t + 6)) << t;
  }
  std::string label;
  g->GetRowTitle(2, label);
  EXPECT_EQ(label, Format(ProgramText(1137), 1));
  // The envelope of N: the points asked one by one, each row taking its
  // own point's values from the answer (10 t + 1) x t: the maximum at the
  // end.
  asked.clear();
  auto e = Open<TStatedRibForceGrid>(3, 0, [&](TStatedRibForceGrid& t) {
    t.answer = answer;
    t.SetMinMaxFlagsText("100000");
  });
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  const TRudIgeCacheRec max = e->Cache()->Record(3);
  EXPECT_EQ(Copied(max.Section), 3);
  EXPECT_FLOAT_EQ(max.Values[0], 31 * 3);
}

// ---- Column layouts ---------------------------------------------------------------------

TEST_F(LineForceTableTest, LayoutMapsOfEachModeMatchTheStoredSlots) {
  struct TMapCase {
    int table;  // 0 beam, 2 truss
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  const std::vector<TMapCase> cases = {
      {0, 0, {0, 1, 5, 6, 7, 8, 9, 10, 11}, {0, 1, -1, -1, -1, 2, 3, 4, 5, 6, 7, 8, -1}},
      {0, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}},
      {0, 6, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9, 10, 11}},
      {2, 0, {0, 1, 2, 5}, {0, 1, 2, -1, -1, 3, -1}},
      {2, 1, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, -1}},
      {2, 4, {0, 1, 2, 3, 5, 6}, {0, 1, 2, 3, -1, 4, 5}},
  };
  for (const TMapCase& c : cases) {
    if (c.table == 0) {
      auto g = Open<TRudIgeGrid>(c.mode, 0);
      EXPECT_EQ(g->StoreMap(), c.store) << int(c.mode);
      EXPECT_EQ(g->RestoreMap(), c.restore) << int(c.mode);
      EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount()) << int(c.mode);
      EXPECT_EQ(int32_t(g->RestoreMap().size()), TRudIgeGrid::kLayoutSlots);
    } else {
      auto g = Open<TRacsIgeGrid>(c.mode, 0);
      EXPECT_EQ(g->StoreMap(), c.store) << int(c.mode);
      EXPECT_EQ(g->RestoreMap(), c.restore) << int(c.mode);
      EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount()) << int(c.mode);
      EXPECT_EQ(int32_t(g->RestoreMap().size()), TRacsIgeGrid::kLayoutSlots);
    }
  }
}

// A width set in the envelope set comes back in the case set through the
// shared slot of the force column, and the critical set's combination
// column keeps its own.
TEST_F(LineForceTableTest, AWidthOfTheTrussForceColumnOutlivesTheModeChange) {
  {
    auto g = Open<TRacsIgeGrid>(1, 0);
    g->Columns[5].Width = 123;
    g->StoreColumnLayout();
  }
  auto c = Open<TRacsIgeGrid>(0, 0);
  EXPECT_EQ(c->Columns[3].Width, 123);
  auto k = Open<TRacsIgeGrid>(4, 0);
  EXPECT_EQ(k->Columns[4].Width, 123);
  EXPECT_NE(k->Columns[5].Width, 123);
}

// ---- Stress tables ----------------------------------------------------------------------

// A point's row takes the normal stress at the stress points the store
// names as the least and the greatest, then the two shear stresses; a
// section of one stress point shows it twice, one without any shows zeros.
TEST(LineStressCopyTest, TheRowTakesTheStressesOfTheNamedStressPoints) {
  struct TCopyCase {
    const char* what;
    uint8_t count, minPoint, maxPoint;
    std::vector<float> expected;
  };
  for (const TCopyCase& c : std::vector<TCopyCase>{{"four points", 4, 2, 3, {-20, 30, 1.5f, -2.5f}},
                                                   {"one point", 1, 1, 1, {10, 10, 1.5f, -2.5f}},
                                                   {"no point", 0, 0, 0, {0, 0, 1.5f, -2.5f}},
                                                   {"a point past the slots", 4, 12, 3, {0, 30, 1.5f, -2.5f}}}) {
    TRudFeszRec rec{};
    rec.x = 0.75f;
    const float stresses[4] = {10, -20, 30, 5};
    for (int k = 0; k < c.count; ++k) rec.Stress[k] = stresses[k];
    rec.TauY = 1.5f;
    rec.TauZ = -2.5f;
    rec.MinPoint = c.minPoint;
    rec.MaxPoint = c.maxPoint;
    rec.PointCount = c.count;
    TRudIgeCacheRec point{};
    TRudFeszGrid::CopyStresses(rec, point);
    EXPECT_FLOAT_EQ(point.Position, 0.75f) << c.what;
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(point.Values[k], c.expected[k]) << c.what << " " << k;
  }
}

TEST_F(LineForceTableTest, EachStressTableStoresItsLayoutUnderItsOwnId) {
  struct TStressIdCase {
    int32_t id, layout, columns;
  };
  for (const TStressIdCase& c : std::vector<TStressIdCase>{
           {2007, 24, 7}, {2107, 24, 7}, {2034, 89, 7}, {2125, 89, 7}, {2008, 90, 7}, {2009, 25, 7}, {2006, 23, 4}}) {
    std::unique_ptr<TTmrDrawGrid> made = CreateResultTableGrid(c.id, &form, &db);
    auto* g = dynamic_cast<TKVEGrid*>(made.get());
    ASSERT_NE(g, nullptr) << c.id;
    EXPECT_EQ(g->HelpContext, 240) << c.id;
    EXPECT_EQ(g->TablaJelleg, tjFesz) << c.id;
    g->SetParent(&form);
    g->SetupColumns();
    EXPECT_EQ(g->LayoutNo, c.layout) << c.id;
    EXPECT_EQ(g->ColumnCount(), c.columns) << c.id;
  }
  // The stress maps: four values between the position and the combination.
  struct TStressMapCase {
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  for (const TStressMapCase& c : std::vector<TStressMapCase>{
           {0, {0, 1, 5, 6, 7, 8, 9}, {0, 1, -1, -1, -1, 2, 3, 4, 5, 6, -1}},
           {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}},
           {5, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9}}}) {
    auto g = Open<TRudFeszGrid>(c.mode, 0);
    EXPECT_EQ(g->StoreMap(), c.store) << int(c.mode);
    EXPECT_EQ(g->RestoreMap(), c.restore) << int(c.mode);
    EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount()) << int(c.mode);
    const std::string caption = g->Columns.back().Caption;
    const std::string last = "Sigma v|[" + GetQuantityObject(StressQty)->GetUnitName() + "]";
    EXPECT_EQ(caption, c.mode == 5 ? DocumentText(643) : last);
  }
}

// The truss's axial stresses N / A (A = 0.002 m2) in the case; in the
// envelope two rows per truss.
TEST_F(LineForceTrussTest, TheStressTableListsNOverA) {
  auto g = Open<TRacsFeszGrid>(0, 0);
  ASSERT_EQ(g->DataRows, 3);
  const double expected[3] = {5, -10 / r2, -10 / r2};
  for (int32_t t = 1; t <= 3; ++t) {
    const double sigma = expected[t - 1] / 0.002;
    EXPECT_NEAR(g->Cache().Record(t).Values[0], sigma, 1e-3 * std::fabs(sigma)) << t;
    EXPECT_EQ(Cell(*g, t, 3), GetQuantityObject(StressQty)->FormatValue(g->Cache().Record(t).Values[0], false));
  }
  auto e = Open<TRacsFeszGrid>(1, 0, [](TRacsFeszGrid& t) { t.SetMinMaxFlagsText("1"); });
  ASSERT_EQ(e->DataRows, 6);
  EXPECT_NEAR(e->Cache().Record(2).Values[0], 5 / 0.002, 1e-3 * 2500) << "the chord's greatest";
  EXPECT_EQ(Cell(*e, 2, 0), "");
  EXPECT_EQ(Cell(*e, 1, 0), "1");
}

// A rib's stress row per point: the point's least and greatest normal
// stress by the store's indices and its shear stresses, at 0, L/2, L.
TEST_F(LineForceTableTest, ARibsStressRowsTakeEachPointsOwnStressPoints) {
  analysed::BuildRibOnSupportedEdge(db);
  class TStatedRibStressGrid : public TBordaFeszGrid {
   public:
    using TBordaFeszGrid::TBordaFeszGrid;

   protected:
    void QueryRibStresses(const TAzonositasRec&, uint8_t, int32_t, int32_t, TBordaFeszRec& rec,
                          std::string& name) override {
      rec = TBordaFeszRec{};
      for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 4; ++k) rec.v[t][k] = float(100 * (t + 1) + k);
        rec.v[t][9] = float(t + 1);
        rec.v[t][10] = -float(t + 1);
        rec.MinPoint[t] = uint8_t(t + 1);
        rec.MaxPoint[t] = 4;
      }
      name = "case";
    }
  };
  auto g = Open<TStatedRibStressGrid>(0, 0);
  ASSERT_EQ(g->DataRows, 4);
  for (int32_t t = 1; t <= 3; ++t) {
    const TRudIgeCacheRec r = g->Cache()->Record(1 + t);
    EXPECT_FLOAT_EQ(r.Position, float(analysed::kRibEdge * (t - 1) / 2)) << t;
    EXPECT_FLOAT_EQ(r.Values[0], float(100 * t + t - 1)) << t;
    EXPECT_FLOAT_EQ(r.Values[1], float(100 * t + 3)) << t;
    EXPECT_FLOAT_EQ(r.Values[2], float(t)) << t;
    EXPECT_FLOAT_EQ(r.Values[3], -float(t)) << t;
  }
  EXPECT_EQ(g->LayoutNo, 25);
}

// Refuses every run when cellByCell, so that the exports read cell by cell;
// counts the runs read otherwise (from the exports' workers, and those of
// the exporting thread's own columns apart).
class TRunsBeamForceGrid : public TStatedBeamForceGrid {
 public:
  using TStatedBeamForceGrid::TStatedBeamForceGrid;
  bool cellByCell = false;
  // The rows of the widest texts not named.
  bool untold = false;
  std::atomic<int64_t> runs{0};
  int64_t hereRuns = 0;
  bool WidestTextRows(int32_t logicalColumn, std::vector<int32_t>& rows) override {
    return !untold && TStatedBeamForceGrid::WidestTextRows(logicalColumn, rows);
  }
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !TStatedBeamForceGrid::ReadColumnRun(firstRow, count, logicalColumn, run)) return false;
    ++runs;
    return true;
  }
  bool ReadColumnRunHere(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !TStatedBeamForceGrid::ReadColumnRunHere(firstRow, count, logicalColumn, run)) return false;
    ++hereRuns;
    return true;
  }
};

std::string LineForceFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

// The exports read the beam table's value and case name columns by runs of
// rows on worker threads, the others by runs on the exporting thread: each
// run a column gives holds the texts of its cells (a row past the table's
// empty), and the files keep the bytes of the reading cell by cell, for every point of a case, of the envelope and of
// the critical combinations, over several chunks of rows with headings,
// separators, negative and undefined values and the case names.
TEST_F(LineForceStatedTest, ExportsByRunsKeepTheBytesOfTheCellByCellReading) {
  constexpr int32_t kBeams = 1300;
  const int32_t first = int32_t(db.Nodes().Count()) + 1;
  for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({double(i), 5.0, 0}, 0, false, 0);
  for (int32_t i = 0; i < kBeams; ++i) fixture::AddLine(db, first + i, first + i + 1, lkBeam);
  const TLineForceAnswer answer = [](const TAzonositasRec& q, uint8_t caseKind, int32_t caseNo, int32_t component,
                                     TRudIgeRec& rec, std::string& name) {
    if (q.Kind != qoBarPoint3) return;
    rec.x = float(0.25 * (q.Hole - 1));
    for (int k = 0; k < 6; ++k)
      rec.v[k] = float(q.Index % 113) * 0.37f - 20.0f + float(k) + 0.5f * float(q.Hole) - float(caseNo * component);
    if (q.Index % 97 == 0) rec.v[2] = kLineForceNaN;
    if (caseKind != 0) name = "case " + std::to_string(q.Index % 7) + "/" + std::to_string(caseNo);
  };
  for (const uint8_t envelopeKind : {0, 3, 6}) {
    SCOPED_TRACE(int(envelopeKind));
    auto g = Open<TRunsBeamForceGrid>(envelopeKind, 2, [&](TRunsBeamForceGrid& t) {
      t.answer = answer;
      t.points = 5;
      t.SectionChoice = 1;
      t.SetMinMaxFlagsText("010000");
    });
    const int32_t last = g->RowCount() - 1;
    ASSERT_GT(last, 8192);
    // Every column is read by the workers' runs or by the exporting
    // thread's, never by both; the latter over the extremes' heading too.
    int32_t byRuns = 0, here = 0;
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) {
      TCellRun run, other;
      const bool onWorkers = g->ReadColumnRun(1, last + 1, c, run);
      const bool onThisThread = g->ReadColumnRunHere(1, last + 1, c, onWorkers ? other : run);
      EXPECT_NE(onWorkers, onThisThread) << c;
      byRuns += onWorkers;
      here += onThisThread;
      ASSERT_EQ(run.Count(), size_t(last + 1));
      for (int32_t r = 1; r <= last + 1; ++r) ASSERT_EQ(run.Text(size_t(r - 1)), Cell(*g, r, c)) << r << " " << c;
    }
    EXPECT_GE(byRuns, 6) << "the values at least";
    EXPECT_GE(here, 2) << "the element and position at least";
    // Over a run the exporting thread prepared, the workers read the
    // element, section and position columns too, the texts of the cells;
    // the columns of the text tables (component, side) stay on this thread.
    // Once the exports end their reading, the model's columns are refused
    // on the workers again.
    g->PrepareColumnRuns(1, last + 1);
    int32_t prepared = 0;
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) {
      TCellRun run;
      if (!g->ReadColumnRun(1, last + 1, c, run)) continue;
      ++prepared;
      ASSERT_EQ(run.Count(), size_t(last + 1));
      for (int32_t r = 1; r <= last + 1; ++r) ASSERT_EQ(run.Text(size_t(r - 1)), Cell(*g, r, c)) << r << " " << c;
    }
    EXPECT_EQ(prepared, byRuns + 3);
    g->EndColumnRuns();
    TCellRun refused;
    EXPECT_FALSE(g->ReadColumnRun(1, last + 1, 0, refused));
    const std::string runsName = folder.File("runs"), cellsName = folder.File("cells");
    const int64_t hereBefore = g->hereRuns;
    g->ExportText(runsName + ".txt");
    g->ExportDbf(runsName + ".dbf");
    EXPECT_GT(g->runs.load(), 6);
    // A case's columns are all read on the workers; the envelopes' and
    // critical combinations' component and side columns here, in two chunks
    // or more of each export.
    if (envelopeKind == 0) EXPECT_EQ(g->hereRuns, hereBefore);
    else EXPECT_GE(g->hereRuns, 4);
    // A case's table names the rows of its columns' widest texts, and its
    // exports are written as they are read: each reads every run once, as
    // many as where the file is laid out after the reading, never the
    // table again.
    if (envelopeKind == 0)
      for (const bool dbase : {false, true}) {
        int64_t runsRead[2] = {};
        for (const bool untold : {false, true}) {
          g->untold = untold;
          const int64_t before = g->runs.load();
          if (dbase) g->ExportDbf(folder.File("once.dbf"));
          else g->ExportText(folder.File("once.txt"));
          runsRead[untold] = g->runs.load() - before;
        }
        g->untold = false;
        EXPECT_EQ(runsRead[0], runsRead[1]) << (dbase ? "dBASE" : "text");
      }
    g->cellByCell = true;
    g->ExportText(cellsName + ".txt");
    g->ExportDbf(cellsName + ".dbf");
    for (const char* extension : {".txt", ".dbf"}) {
      const std::string runs = LineForceFileBytes(runsName + extension);
      const std::string cells = LineForceFileBytes(cellsName + extension);
      EXPECT_GT(cells.size(), size_t(last) * 40) << extension;
      EXPECT_TRUE(runs == cells) << extension;
    }
    // A report's frozen copy of the table is read cell by cell, from the copy.
    g->cellByCell = false;
    ASSERT_TRUE(g->LoadFromStringList(*g->SaveToStringList()));
    TCellRun run;
    EXPECT_FALSE(g->ReadColumnRun(1, 1, int32_t(g->Columns.size()) - 2, run));
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) EXPECT_FALSE(g->ReadColumnRunHere(1, 1, c, run)) << c;
  }
}

}  // namespace
