// The bar displacement table: a cantilever of three beams after a linear
// run, its deflection w(x) = P x^2 (3L - x) / 6EI and slope at every result
// point in the beams' own axes, the envelope of the tip force and a uniform
// load per beam; on results a test states: an extreme reached at two points
// of a beam, a beam without result points, the resultants as partners only,
// marks and labels, a fill that fails, going to a beam, and the column
// layout of the three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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
#include "model/core/LocalFrame.h"
#include "model/core/ResultQueries.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "foundation/stores/MinMax.h"
#include "tables/results/BarDisplacementTable.h"
#include "tables/results/ElementResultRows.h"
#include "tables/results/ResultTableFactory.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/SajatGrid.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

// A table whose result points and values the test states.
class TStatedBarDispGrid : public TRudElGrid {
 public:
  using TRudElGrid::TRudElGrid;
  std::function<int32_t(int32_t)> points;
  std::function<void(const TAzonositasRec&, uint8_t, int32_t, int32_t, TResultValues8&, float&, std::string&)> answer;

 protected:
  int32_t PointCount(int32_t line) override { return points ? points(line) : 0; }
  void QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                         TResultValues8& values, float& position, std::string& name) override {
    values = TResultValues8{};
    position = 0;
    name.clear();
    if (answer) answer(query, caseKind, caseNo, component, values, position, name);
  }
};

class BarDispTableTest : public ResultTableFixture<TRudElGrid> {
 protected:
  template <class Grid = TRudElGrid>
  std::unique_ptr<Grid> Open(uint8_t envelopeKind, uint8_t listMode, const std::string& selected,
                             const std::function<void(Grid&)>& before = nullptr) {
    return ResultTableFixture::Open<Grid>(envelopeKind, listMode, [&](Grid& g) {
      g.SetMinMaxFlagsText(selected);
      if (before) before(g);
    });
  }
  static std::string Disp(double v) { return GetQuantityObject(28)->FormatValue(v, false); }

};

// ---- A cantilever after a linear run ----------------------------------------------------

// L = 3 m along x, held at x = 0, E I = 1680 kNm2; case 1 P = -10 kN (z) at
// the tip, case 2 q = -5 kN/m. Beams 1, 2, 3 run from x = 0, 1, 2 m.
constexpr double kBarDispEI = kCantileverE * kCantileverI;
double BarDispW1(double x) {
  return kCantileverTip * x * x * (3 * kCantileverLength - x) / (6 * kBarDispEI);
}
double BarDispSlope1(double x) { return kCantileverTip * x * (2 * kCantileverLength - x) / (2 * kBarDispEI); }
double BarDispW2(double x) {
  const double l = kCantileverLength;
  return kCantileverUniform * x * x * (6 * l * l - 4 * l * x + x * x) / (24 * kBarDispEI);
}

class BarDispCantileverTest : public BarDispTableTest {
 protected:
  void SetUp() override {
    BarDispTableTest::SetUp();
    AnalyseFixedCantilever();
  }
  // A global vector in the beam's axes.
  TVector3 Local(int32_t line, const TVector3& v) const {
    TLocalFrame f{};
    db.Lines().GetLocalSystem(line, f);
    TVector3 out;
    for (int k = 0; k < 3; ++k) out[k] = f[size_t(k)].x * v.x + f[size_t(k)].y * v.y + f[size_t(k)].z * v.z;
    return out;
  }
};

TEST_F(BarDispCantileverTest, EveryResultPointOfTheTipCaseFollowsTheDeflectionLine) {
  auto g = Open(0, 0, "11111111");
  const int32_t n = db.GetBeamResultPointCount(1, 1);
  ASSERT_GE(n, 2);
  // Per beam a heading and its points; a separator between beams.
  ASSERT_EQ(g->DataRows, 3 * (n + 1) + 2);
  int32_t row = 0;
  for (int32_t beam = 1; beam <= 3; ++beam) {
    const TRudElmRec heading = g->Cache()->Record(++row);
    ASSERT_EQ(Copied(heading.Element), beam);
    EXPECT_EQ(Copied(heading.Section), -1);
    EXPECT_EQ(Cell(*g, row, 0), std::to_string(db.Lines().Attr(beam).ElementNumber));
    EXPECT_EQ(Cell(*g, row, 1), "1");
    EXPECT_EQ(Cell(*g, row, 3), "");
    for (int32_t t = 1; t <= n; ++t) {
      const TRudElmRec r = g->Cache()->Record(++row);
      SCOPED_TRACE(std::to_string(beam) + "/" + std::to_string(t));
      ASSERT_EQ(std::make_tuple(Copied(r.Element), Copied(r.Section)), std::tie(beam, t));
      const double x = beam - 1 + r.Position;
      const TVector3 e = Local(beam, {0, 0, BarDispW1(x)});
      // A deflection w(x) in z turns the bar about y by -w'(x).
      const TVector3 f = Local(beam, {0, -BarDispSlope1(x), 0});
      const double tol = 1e-4 * std::fabs(BarDispW1(kCantileverLength));
      const double ftol = 1e-4 * std::fabs(BarDispSlope1(kCantileverLength));
      EXPECT_NEAR(r.Values[0], e.x, tol);
      EXPECT_NEAR(r.Values[1], e.y, tol);
      EXPECT_NEAR(r.Values[2], e.z, tol);
      EXPECT_NEAR(r.Values[3], f.x, ftol);
      EXPECT_NEAR(r.Values[4], f.y, ftol);
      EXPECT_NEAR(r.Values[5], f.z, ftol);
      EXPECT_NEAR(r.Values[6], std::fabs(BarDispW1(x)), tol) << "eR";
      EXPECT_NEAR(r.Values[7], std::fabs(BarDispSlope1(x)), ftol) << "fR";
      EXPECT_EQ(Cell(*g, row, 0), "");
      EXPECT_EQ(Cell(*g, row, 5), Disp(r.Values[2])) << "eZ column";
      EXPECT_EQ(Cell(*g, row, 6), Disp(r.Values[6])) << "eR column";
    }
    // The beam's points run from its start to its end.
    EXPECT_NEAR(g->Cache()->Record(row - n + 1).Position, 0.0, 1e-6);
    EXPECT_NEAR(g->Cache()->Record(row).Position, 1.0, 1e-6);
    if (beam < 3) {
      EXPECT_EQ(g->GetRowKind(++row), 1);
    }
  }
}

// The envelope of eZ per beam: the least along the last beam at the tip
// under the force (PL^3/3EI), the greatest at its start under the uniform
// load (q x^2 (6L^2 - 4Lx + x^2) / 24EI at x = 2); each row names its case.
TEST_F(BarDispCantileverTest, TheEnvelopeOfTwoCasesPerBeam) {
  auto g = Open(3, 2, "00100000");
  // Per beam: heading, minimum, maximum; separators between.
  ASSERT_EQ(g->FirstMinMaxRow, 3 * 3 + 2 + 1);
  const int32_t n = db.GetBeamResultPointCount(3, 1);
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  struct TExtremeCase {
    int32_t row, section;
    uint8_t side;
    double w;
    std::string name;
  };
  for (const TExtremeCase& c : std::vector<TExtremeCase>{{10, n, 0, BarDispW1(3), case1}, {11, 1, 1, BarDispW2(2), case2}}) {
    const TRudElmRec r = g->Cache()->Record(c.row);
    SCOPED_TRACE(c.row);
    EXPECT_EQ(std::make_tuple(Copied(r.Element), Copied(r.Section), Copied(r.Code), int(r.Side), Copied(r.Rank)),
              std::make_tuple(3, c.section, 3, int(c.side), -1));
    EXPECT_NEAR(r.Values[2], Local(3, {0, 0, c.w}).z, 1e-4 * std::fabs(c.w));
    EXPECT_EQ(Cell(*g, c.row, 4), c.name);
    EXPECT_TRUE(Cell(*g, c.row, 8).ends_with(ResultTableMark(-14))) << "its own column is bold";
  }
  EXPECT_EQ(Cell(*g, 10, 2), DocumentText(34));
  EXPECT_EQ(Cell(*g, 11, 2), "") << "the component on the minimum row only";
  // The extremes of the table: the tip (beam 3) and the held end (beam 1).
  const TRudElmRec least = g->Cache()->Record(g->FirstMinMaxRow + 1);
  EXPECT_EQ(std::make_tuple(Copied(least.Element), Copied(least.Section), int(least.Side), Copied(least.Rank)), std::make_tuple(3, n, 0, 1));
}

// ---- Results the test states ------------------------------------------------------------

class BarDispStatedTest : public BarDispTableTest {
 protected:
  void SetUp() override {
    BarDispTableTest::SetUp();
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int i = 1; i <= 3; ++i) fixture::AddLine(db, i, i + 1, lkBeam, 0);
  }
  // Beam 1: eZ -2 at both of its points (a tie), eX 1, 3; beam 2: no
  // result points; beam 3: eZ -1, 4 and eX 2, 2.
  static void Stated(const TAzonositasRec& q, uint8_t, int32_t, int32_t, TResultValues8& v, float& position,
                     std::string& name) {
    const int32_t t = q.Hole;
    position = 0.5f * float(t - 1);
    name = "LC" + std::to_string(q.Index) + "." + std::to_string(t);
    if (q.Kind != qoBarPoint3) return;
    if (q.Index == 1) {
      v.v[0] = t == 1 ? 1.0f : 3.0f;
      v.v[2] = -2.0f;
    } else if (q.Index == 3) {
      v.v[0] = 2.0f;
      v.v[2] = t == 1 ? -1.0f : 4.0f;
    }
    v.v[6] = std::sqrt(v.v[0] * v.v[0] + v.v[2] * v.v[2]);
  }
  std::unique_ptr<TStatedBarDispGrid> OpenStated(uint8_t envelopeKind, uint8_t listMode, const std::string& selected) {
    return Open<TStatedBarDispGrid>(envelopeKind, listMode, selected, [](TStatedBarDispGrid& g) {
      g.points = [](int32_t line) { return line == 2 ? 0 : 2; };
      g.answer = Stated;
    });
  }
  struct TRowCase {
    int32_t element, section, code, side, rank;
    bool operator==(const TRowCase&) const = default;
  };
  static std::vector<TRowCase> Rows(TRudElGrid& g, int64_t from, int64_t to) {
    std::vector<TRowCase> rows;
    for (int64_t i = from; i <= to; ++i) {
      const TRudElmRec r = g.Cache()->Record(i);
      rows.push_back({r.Element, r.Section, r.Code, r.Side, r.Rank});
    }
    return rows;
  }
};

// Case rows: a heading and the points per beam, beam 2 a heading alone; the
// extremes: eZ's least (-2) at both points of beam 1 is one ambiguous row.
TEST_F(BarDispStatedTest, TheCaseRowsAndAnExtremeReachedAtTwoPoints) {
  auto g = OpenStated(0, 2, "10100000");
  ASSERT_EQ(g->FirstMinMaxRow, 3 + 1 + 1 + 1 + 3 + 1);
  EXPECT_EQ(Rows(*g, 1, 8), (std::vector<TRowCase>{{1, -1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {-1, 0, 0, 0, 0},
                                                    {2, -1, 0, 0, 0}, {-1, 0, 0, 0, 0}, {3, -1, 0, 0, 0}, {3, 1, 0, 0, 0}}));
  EXPECT_EQ(g->GetRowKind(9), 0);
  EXPECT_EQ(g->GetRowKind(10), 2);
  const std::vector<TRowCase> section = {
      {1, 1, 1, 0, 1}, {1, 2, 1, 1, 1},   // eX 1 .. 3 on beam 1
      {1, 1, -3, 0, 1}, {3, 2, 3, 1, 1},  // eZ -2 twice on beam 1, 4 on beam 3
  };
  EXPECT_EQ(Rows(*g, 11, g->Cache()->Count()), section);
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  const std::string topLine = ResultTableMark(-2);
  for (const TCellCase& c : std::vector<TCellCase>{
           {1, 2, ElementLengthText(db, 1)},                          // heading: the length
           {2, 2, GetQuantityObject(5)->FormatValue(0.0, false) + topLine},  // the first point
           {3, 2, GetQuantityObject(5)->FormatValue(0.5, false)},
           {2, 3, Disp(1.0)},
           {5, 3, ""},                                                // beam 2: nothing to show
           {13, 5, Disp(-2.0) + ResultTableMark(-12)},                    // own column, rank 1
           {13, 3, "*" + topLine},                                    // ambiguous: the others
           {13, 0, "1" + topLine},
           {14, 5, Disp(4.0) + ResultTableMark(-12)},
           {14, 3, Disp(2.0)},
       }) {
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  }
  std::string label;
  g->GetRowTitle(2, label);
  EXPECT_EQ(label, Format(ProgramText(1136), db.Lines().Attr(1).ElementNumber));
  g->GetRowTitle(13, label);
  EXPECT_EQ(label, "(" + ProgramText(3556) + " " + Format(ProgramText(3558), ProgramText(567)) + ")");
  g->GetRowTitle(4, label);
  EXPECT_EQ(label, "") << "separator";
}

// Envelope: per beam and chosen component the extreme point on each side;
// beam 2 without points shows its heading alone; eZ reached at both points
// of beam 1 gives one row with the other values hidden; eR enters the
// extremes only through the rows of the others.
TEST_F(BarDispStatedTest, TheEnvelopeRowsPerBeamAndTheResultantAsAPartner) {
  auto g = OpenStated(3, 2, "00110000");  // eZ and eR
  ASSERT_EQ(g->FirstMinMaxRow, 3 + 1 + 1 + 1 + 3 + 1);
  EXPECT_EQ(Rows(*g, 1, 9), (std::vector<TRowCase>{{1, -1, 0, 0, 0}, {1, 1, -3, 0, -1}, {1, 1, -3, 1, -1},
                                                    {-1, 0, 0, 0, 0}, {2, -1, 0, 0, 0}, {-1, 0, 0, 0, 0},
                                                    {3, -1, 0, 0, 0}, {3, 1, 3, 0, -1}, {3, 2, 3, 1, -1}}));
  EXPECT_EQ(g->CaseNames()[size_t(g->Cache()->Record(9).Serial - 1)], "LC3.2");
  EXPECT_EQ(Cell(*g, 9, 4), "LC3.2");
  EXPECT_EQ(Cell(*g, 2, 6), "*") << "eX of an ambiguous row";
  EXPECT_EQ(Cell(*g, 2, 8), Disp(-2.0) + ResultTableMark(-14));
  // eR: least sqrt(5) at the first points of beams 1 and 3, a tie kept as
  // a second rank, beam 1's row ambiguous (its eZ row was); greatest
  // sqrt(20) at beam 3's second point.
  const std::vector<TRowCase> section = {{1, 1, -3, 0, 1}, {3, 2, 3, 1, 1}, {1, 1, -7, 0, 1}, {3, 1, 7, 0, 2},
                                         {3, 2, 7, 1, 1}};
  EXPECT_EQ(Rows(*g, 11, g->Cache()->Count()), section);
  // Only eR: headings and separators, and a section of its heading alone.
  auto only = OpenStated(3, 2, "00010000");
  EXPECT_EQ(only->FirstMinMaxRow, 6);
  EXPECT_EQ(only->Cache()->Count(), 6);
}

// A value that is not finite reads invalid and takes no part in the
// extremes: beam 3's eX is infinite at its second point.
TEST_F(BarDispStatedTest, AValueThatIsNotFiniteReadsInvalidAndIsNoExtreme) {
  auto g = Open<TStatedBarDispGrid>(0, 2, "10000000", [](TStatedBarDispGrid& t) {
    t.points = [](int32_t line) { return line == 2 ? 0 : 2; };
    t.answer = [](const TAzonositasRec& q, uint8_t k, int32_t s, int32_t c, TResultValues8& v, float& p,
                  std::string& n) {
      Stated(q, k, s, c, v, p, n);
      if (q.Index == 3 && q.Hole == 2) v.v[0] = std::numeric_limits<float>::infinity();
    };
  });
  EXPECT_EQ(Cell(*g, 9, 3), kInvalidCell);
  EXPECT_EQ(Rows(*g, 11, g->Cache()->Count()), (std::vector<TRowCase>{{1, 1, 1, 0, 1}, {1, 2, 1, 1, 1}}));
}

// Option 1 keeps the section alone; a failing query leaves no rows and
// says why; the progress bar is finished either way.
TEST_F(BarDispStatedTest, TheSectionAloneAndAFillThatFails) {
  auto g = OpenStated(0, 1, "00100000");
  EXPECT_EQ(g->FirstMinMaxRow, 1);
  EXPECT_EQ(Rows(*g, 1, g->Cache()->Count()), (std::vector<TRowCase>{{0, 0, 0, 0, 0}, {1, 1, -3, 0, 1}, {3, 2, 3, 1, 1}}));
  for (uint8_t mode : {0, 3, 6}) {
    SCOPED_TRACE(int(mode));
    errors.clear();
    int calls = 0;
    auto failing = Open<TStatedBarDispGrid>(mode, 2, "11111111", [&](TStatedBarDispGrid& t) {
      t.points = [](int32_t) { return 2; };
      t.answer = [&calls](const TAzonositasRec& q, uint8_t k, int32_t s, int32_t c, TResultValues8& v, float& p,
                          std::string& n) {
        if (++calls == 4) throw std::runtime_error("result file unreadable");
        Stated(q, k, s, c, v, p, n);
      };
    });
    EXPECT_EQ(failing->Cache()->Count(), 0);
    EXPECT_EQ(failing->GetRowKind(1), 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("result file unreadable"), std::string::npos) << errors[0];
    EXPECT_EQ(bar->Depth(), 0);
  }
}

// Going to a beam by its element number; the info texts of the
// cross-section and the position; the critical set's combination.
TEST_F(BarDispStatedTest, GoingToABeamAndTheInfoTexts) {
  auto g = OpenStated(0, 2, "00100000");
  const int32_t number = db.Lines().Attr(3).ElementNumber;
  g->GoToRow(number);
  EXPECT_EQ(g->Row(), 7 + g->FixedRows() - 1);
  EXPECT_EQ(g->Cache()->FindElement(99), -1);
  std::string label, text;
  g->GetRowTitle(7, label);
  EXPECT_TRUE(g->GetStatusText(text, 7, 1));
  EXPECT_EQ(text, label + ", " + ProgramText(542) + " = " + SectionNameOfLine(db, 3));
  EXPECT_TRUE(g->GetStatusText(text, 7, 2));
  EXPECT_EQ(text, label + ", " + ProgramText(1850));
  EXPECT_FALSE(g->GetStatusText(text, 8, 2)) << "a point's position";
  auto critical = OpenStated(6, 2, "00100000");
  const int32_t last = critical->ColCount() - 1;
  critical->GetRowTitle(2, label);
  EXPECT_TRUE(critical->GetStatusText(text, 2, last));
  EXPECT_EQ(text, label + ", " + ProgramText(3562) + "\nLC1.1");
}

// The layout slots of the three column sets: column -> slot when storing,
// slot -> column when restoring.
TEST_F(BarDispStatedTest, TheLayoutMapsOfTheThreeModes) {
  struct TMapCase {
    uint8_t mode;
    int32_t columns;
    std::vector<int32_t> store, restore;
  };
  for (const TMapCase& c : std::vector<TMapCase>{
           {0, 11, {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 1, -1, -1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
           {3, 14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}},
           {6, 14, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
       }) {
    SCOPED_TRACE(int(c.mode));
    auto g = OpenStated(c.mode, 0, "00100000");
    EXPECT_EQ(g->ColumnCount(), c.columns);
    EXPECT_EQ(g->StoreMap(), c.store);
    EXPECT_EQ(g->RestoreMap(), c.restore);
  }
  // The critical combination's width survives a visit to the case set.
  WriteColumnLayout(db.TablaParam(), 19, std::vector<TColumnLayoutRec>(TRudElGrid::kLayoutSlots, TColumnLayoutRec{}));
  {
    auto g = OpenStated(6, 0, "00100000");
    g->Columns[13].Width = 177;
  }
  { auto g = OpenStated(0, 0, "00100000"); }
  auto g = OpenStated(6, 0, "00100000");
  EXPECT_EQ(g->Columns[13].Width, 177);
}

// The browser opens the bar displacement table for both of its ids.
TEST_F(BarDispStatedTest, TheFactoryMakesTheTableForBothIds) {
  for (int32_t id : {2001, 2101}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(id, &form, &db);
    ASSERT_NE(dynamic_cast<TRudElGrid*>(g.get()), nullptr) << id;
    EXPECT_EQ(g->Tag, id);
    EXPECT_EQ(g->TablaJelleg, tjElmozd);
    EXPECT_EQ(g->HelpContext, 235);
  }
}

}  // namespace
