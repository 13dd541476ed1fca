// The line support force table: a bar of ribs on edge supports and a bar of
// beams on an elastic bed, both free but for their supports, settle evenly
// under a uniform load, so every point's reaction is the load per length
// and the reactions along each bar add up to its load; on results a test
// states: the point an envelope extreme is found at, equal values at every
// point, a component the support leaves free, group headings that are never
// asked for results, the extremes alone, a fill that fails, and the column
// layout shared by the three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "sections/SzelvenyRec.h"
#include "tables/results/LineSupportForceTable.h"
#include "tables/results/ResultTableFactory.h"
#include "ui/controls/KvComp00.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

// A table whose results the test states, keeping every query it was asked.
class TStatedLineSupportGrid : public TVTIgGrid {
 public:
  using TVTIgGrid::TVTIgGrid;
  std::function<void(const TAzonositasRec&, uint8_t, int32_t, int32_t, TResultValues8&, std::string&)> answer;
  std::vector<TAzonositasRec> asked;

 protected:
  void QueryForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                   TResultValues8& values, std::string& name) override {
    asked.push_back(query);
    values = TResultValues8{};
    name.clear();
    if (answer) answer(query, caseKind, caseNo, component, values, name);
  }
};

// Two models, each free but for what carries it. A bar of four 1 m beams
// along x on an elastic bed stiff across the beam, under q per metre in
// global z: it does not bend, settles by q / k and its bed gives back q per
// metre at every point. A strip of four 1 m plate elements (1 m wide, no
// Poisson effect) on edge supports (kind 6) along both long edges, one of
// them a line of ribs: under a uniform load each edge carries half of it.
constexpr double kLineSupportE = 2.1e8, kLineSupportI = 8e-6, kLineSupportK = 1e4, kLineSupportQ = -3;
constexpr double kLineSupportPlateQ = -10, kLineSupportPlateK = 1e6;
constexpr int32_t kLineSupportBars = 4;
constexpr uint8_t kLineSupportPlateUnused = 0x23;

class LineSupportTableTest : public ResultTableFixture<TVTIgGrid> {
 protected:

  void AddBarSection() {
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = kLineSupportE;
    m.Poisson = 0;
    m.Density = 0;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.Ay = s.Az = 0.008, s.It = 2e-5, s.Iy = kLineSupportI, s.Iz = kLineSupportI;
    s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    fixture::AddLoadCases(db, 1);
  }

  // The strip: nodes (i, j) at x = i, y = j; ribs along y = 0 (every other
  // one stored from its second node), element edges along y = 1; supports
  // 1-4 on the ribs, 5-8 on the far edges.
  void BuildRibStrip() {
    const int32_t n = kLineSupportBars;
    auto node = [n](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
    for (int32_t j = 0; j <= 1; ++j)
      for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({double(i), double(j), 0}, 0, false, 0);
    for (int32_t i = 0; i < n; ++i) {
      const bool turned = i % 2 == 1;
      const int64_t rib = fixture::AddLine(db, node(turned ? i + 1 : i, 0), node(turned ? i : i + 1, 0), lkRib, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(rib, a);
      a.Section = 1;
      db.Lines().PutAttr(rib, a);
      ribs.push_back(rib);
    }
    std::vector<int32_t> top, side;
    for (int32_t i = 0; i < n; ++i) top.push_back(int32_t(fixture::AddLine(db, node(i, 1), node(i + 1, 1))));
    for (int32_t i = 0; i <= n; ++i) side.push_back(int32_t(fixture::AddLine(db, node(i, 0), node(i, 1))));
    std::vector<int32_t> surfaces;
    for (int32_t i = 0; i < n; ++i)
      surfaces.push_back(int32_t(fixture::AddSurface(
          db, {node(i, 0), node(i + 1, 0), node(i + 1, 1), node(i, 1)},
          {int32_t(ribs[size_t(i)]), side[size_t(i + 1)], top[size_t(i)], side[size_t(i)]}, ekPlate, 1, 0.2f)));
    for (int64_t k = 1; k <= db.Nodes().Count(); ++k) db.Nodes().PutDofMask(k, kLineSupportPlateUnused);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().PutFpAttrByte(l, kLineSupportPlateUnused);
    for (int32_t pass = 0; pass < 2; ++pass)
      for (int32_t i = 0; i < n; ++i) {
        TSupportRec r{};
        r.Kind = skLineEdge;
        r.Ref = pass == 0 ? int32_t(ribs[size_t(i)]) : top[size_t(i)];
        r.Surface[0] = surfaces[size_t(i)];
        r.Stiffness[2] = kLineSupportPlateK;
        db.Supports().AddSupport(r);
      }
    for (const int32_t sfc : surfaces) {
      TTeherRec r = fixture::MakeLoad(1, sfc, 16);
      for (int k = 0; k < 4; ++k) SetLoadSingle(r, 41 + 4 * k, float(kLineSupportPlateQ));
      SetLoadByte(r, 57, 'G');
      db.Loads().Append(&r);
    }
  }

  // The bedded bar, from node first on, at y = 5.
  void BuildBeddedBeams() {
    const int32_t first = int32_t(db.Nodes().Count()) + 1;
    for (int32_t i = 0; i <= kLineSupportBars; ++i) db.Nodes().AddNode({double(i), 5, 0}, 0, false, 0);
    // Nothing else holds the bar along or about its axis.
    db.Nodes().PutDofMask(first, 0x09);
    for (int32_t i = 0; i < kLineSupportBars; ++i) {
      const bool turned = i % 2 == 1;
      const int64_t l = fixture::AddLine(db, first + i + (turned ? 1 : 0), first + i + (turned ? 0 : 1), lkBeam, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      const float k = float(kLineSupportK);
      a.Beam.Bed[1] = k;
      a.Beam.Bed[2] = k;
      db.Lines().PutAttr(l, a);
      beams.push_back(l);
      TTeherRec q = fixture::MakeLoad(1, int32_t(l), 4);
      SetLoadSingle(q, 17, float(kLineSupportQ));
      SetLoadSingle(q, 41, float(kLineSupportQ));
      SetLoadByte(q, 57, 'G');
      SetLoadSingle(q, 58, 0);
      SetLoadSingle(q, 62, float(db.Lines().GetLength(l)));
      db.Loads().Append(&q);
    }
  }

  bool RunLinear() {
    if (!db.Save(folder.File("bars.kvs"), false)) return false;
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, 0, started, params) && started && db.ResultSets();
  }

  std::set<int32_t> LineNodes(int64_t line) {
    TLineNodeRec n{};
    db.Lines().GetLine(line, n);
    return {n.N1, n.N2};
  }

  std::vector<int64_t> ribs, beams;
};

// ---- After a linear run ----------------------------------------------------------------------

TEST_F(LineSupportTableTest, ABeamOnAnElasticBedGivesBackTheLoadPerLength) {
  AddBarSection();
  BuildBeddedBeams();
  ASSERT_TRUE(RunLinear());
  auto g = Open(0, 0);
  // One group: the beds of the beams, two points each.
  ASSERT_EQ(g->DataRows, 1 + 2 * kLineSupportBars);
  const TSwapVTIg& cache = *g->Cache();
  EXPECT_EQ(std::make_tuple(Copied(cache.Record(1).Entry), cache.Record(1).Kind), std::make_tuple(-2, uint8_t(vekBeamBed)));
  double carried = 0;
  for (int32_t e = 0; e < kLineSupportBars; ++e) {
    const TVTIgRec a = cache.Record(2 + 2 * e), b = cache.Record(3 + 2 * e);
    SCOPED_TRACE("bed " + std::to_string(e));
    EXPECT_EQ(Copied(a.Entry), int32_t(db.Supports().Count() + beams[size_t(e)]));
    EXPECT_EQ(std::make_tuple(a.Kind, Copied(a.Line), Copied(a.PointIndex), Copied(b.PointIndex)), std::make_tuple(uint8_t(vekBeamBed), int32_t(beams[size_t(e)]), 1, 2));
    EXPECT_EQ(std::set<int32_t>({a.Point, b.Point}), LineNodes(beams[size_t(e)]));
    EXPECT_EQ(Copied(a.Number), e + 1) << "beds are numbered after the nodal supports, of which there are none";
    for (const TVTIgRec& r : {a, b}) {
      EXPECT_NEAR(r.Values[2], kLineSupportQ, 1e-3 * std::fabs(kLineSupportQ));
      EXPECT_NEAR(r.Values[1], 0, 1e-3 * std::fabs(kLineSupportQ));
    }
    // Along the line the force is straight: its integral is the mean of
    // its ends times the length (1 m).
    carried += (a.Values[2] + b.Values[2]) / 2;
  }
  EXPECT_NEAR(carried, kLineSupportQ * kLineSupportBars, 1e-3 * std::fabs(kLineSupportQ));
  // The heading's kind in bold; the bed's number on its first point; the
  // force along the beam, which the bed does not hold, stays empty.
  EXPECT_EQ(Cell(*g, 1, 2), DocumentText(792) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 1, 0), "");
  EXPECT_EQ(Cell(*g, 2, 0), "1" + ResultTableMark(-2));
  EXPECT_EQ(Cell(*g, 3, 0), "");
  EXPECT_EQ(Cell(*g, 3, 4), "");
  EXPECT_EQ(Cell(*g, 3, 6), GetQuantityObject(32)->FormatValue(cache.Record(3).Values[2], false));
  // Columns only for what the beds hold: forces across the beam. The force
  // vector length takes two restrained components of a line support, which
  // this model has none of.
  const std::vector<bool> visible = {true, true, true, true, false, true, true, false, false, false, false, false};
  for (int32_t col = 0; col < g->ColumnCount(); ++col) EXPECT_EQ(g->Columns[size_t(col)].Visible, visible[size_t(col)]) << col;
}

TEST_F(LineSupportTableTest, TheSupportsOfAStripCarryItsLoadHalfOnTheRibs) {
  AddBarSection();
  BuildRibStrip();
  ASSERT_TRUE(RunLinear());
  auto g = Open(0, 0);
  // One group of supports of kind 6: on element edges (supports 5-8), then
  // on ribs (1-4); three points each.
  ASSERT_EQ(g->DataRows, 1 + 3 * 2 * kLineSupportBars);
  const TSwapVTIg& cache = *g->Cache();
  EXPECT_EQ(std::make_tuple(Copied(cache.Record(1).Entry), cache.Record(1).Kind), std::make_tuple(-2, uint8_t(vekEdgeLocal)));
  EXPECT_EQ(Cell(*g, 1, 2), DocumentText(793) + ResultTableMark(-14));
  double carried[2] = {0, 0};
  for (int32_t e = 0; e < 2 * kLineSupportBars; ++e) {
    const TVTIgRec start = cache.Record(2 + 3 * e), middle = cache.Record(3 + 3 * e), end = cache.Record(4 + 3 * e);
    const bool rib = e >= kLineSupportBars;
    SCOPED_TRACE("entry " + std::to_string(start.Entry));
    EXPECT_EQ(Copied(start.Entry), rib ? e - kLineSupportBars + 1 : e + kLineSupportBars + 1);
    EXPECT_EQ(Copied(start.Kind), rib ? vekRibLocal : vekEdgeLocal);
    EXPECT_EQ(Copied(start.Number), start.Entry);
    EXPECT_EQ(std::set<int32_t>({Copied(start.Point), Copied(end.Point)}), LineNodes(start.Line));
    EXPECT_EQ(Copied(middle.Point), int32_t(db.NodeCount() + db.Lines().GetFpAttrId(start.Line)));
    if (rib) {
      EXPECT_EQ(Copied(start.Line), ribs[size_t(e - kLineSupportBars)]);
    }
    // The middle of a straight distribution; the force along z only.
    EXPECT_NEAR(middle.Values[2], (start.Values[2] + end.Values[2]) / 2, 1e-3 * std::fabs(kLineSupportPlateQ));
    EXPECT_NEAR(start.Values[6], std::fabs(start.Values[2]), 1e-6);
    carried[rib ? 1 : 0] += (start.Values[2] + end.Values[2]) / 2;
  }
  const double half = kLineSupportPlateQ * 1.0 * kLineSupportBars / 2;
  EXPECT_NEAR(carried[0] + carried[1], 2 * half, 1e-3 * std::fabs(half));
  EXPECT_NEAR(carried[1], half, 1e-2 * std::fabs(half)) << "the ribs' share";
  // Only the vertical force has a column: the supports restrain no moment.
  for (int32_t col = 4; col < g->ColumnCount(); ++col) EXPECT_EQ(g->Columns[size_t(col)].Visible, col == 6) << col;
}

// ---- Results the test states ----------------------------------------------------------------

// Per point j of each support: force z least at the end and greatest at the
// middle point, ten times larger at support 1; force x and y, which no
// support restrains, answered all the same. The beds answer the same at
// every point.
void LineSupportAnswer(const TAzonositasRec& q, uint8_t, int32_t side, int32_t, TResultValues8& v, std::string& name) {
  v.v[0] = 100;
  if (q.Kind == 3) {
    v.v[1] = 1;
    v.v[2] = 0.5f;
    name = "bed";
    return;
  }
  const int32_t j = q.Hole;
  const float lead = q.Index == 1 ? 1.0f : 0.1f;
  v.v[1] = 100;
  v.v[2] = lead * (j == 2 ? 9.0f : j == 1 ? 2.0f : -4.0f);
  name = "S" + std::to_string(q.Index) + "P" + std::to_string(j) + (side == 2 ? "max" : "min");
}

class LineSupportStatedTest : public LineSupportTableTest {
 protected:
  void SetUp() override {
    LineSupportTableTest::SetUp();
    AddBarSection();
    BuildRibStrip();
    BuildBeddedBeams();
  }
  // Rows of the envelope: a heading; per support its force z minimum and
  // maximum and a separator (edge supports 5-8, then rib supports 1-4); a
  // heading; per bed force y and z, minimum and maximum, separators between.
  static constexpr int32_t kSupport1Row = 2 + 3 * kLineSupportBars;
  static constexpr int32_t kTableRows = 1 + 2 * kLineSupportBars * 3 + 1 + 4 * kLineSupportBars + 3;
};

TEST_F(LineSupportStatedTest, EachEnvelopeExtremeIsListedAtItsPoint) {
  auto g = Open<TStatedLineSupportGrid>(3, 2, [](TStatedLineSupportGrid& t) { t.answer = LineSupportAnswer; });
  const TSwapVTIg& cache = *g->Cache();
  ASSERT_EQ(g->FirstMinMaxRow, kTableRows + 1);
  struct TPointRow {
    int32_t row, entry, code, side, pointIndex;
  };
  const int32_t bed1 = int32_t(db.Supports().Count() + beams[0]);
  for (const TPointRow& c : std::vector<TPointRow>{{kSupport1Row, 1, 3, 0, 3},
                                                   {kSupport1Row + 1, 1, 3, 1, 2},
                                                   {kSupport1Row + 2, -1, 0, 0, 0},
                                                   // Equal at both points: the first, ambiguous.
                                                   {kSupport1Row + 13, bed1, -2, 0, 1},
                                                   {kSupport1Row + 14, bed1, -2, 1, 1},
                                                   {kSupport1Row + 15, bed1, -3, 0, 1}}) {
    const TVTIgRec r = cache.Record(c.row);
    EXPECT_EQ(std::make_tuple(Copied(r.Entry), Copied(r.Code), int(r.Side), Copied(r.PointIndex)),
              std::make_tuple(c.entry, c.code, c.side, c.pointIndex))
        << c.row;
  }
  // The maximum of support 1: the middle point's number, its values (the
  // free components left out) and its case.
  const TVTIgRec peak = cache.Record(kSupport1Row + 1);
  EXPECT_EQ(Copied(peak.Point), int32_t(db.NodeCount() + db.Lines().GetFpAttrId(ribs[0])));
  EXPECT_EQ(std::make_tuple(Copied(peak.Values[0]), Copied(peak.Values[1]), Copied(peak.Values[2]), Copied(peak.Values[6])),
            std::make_tuple(0.0f, 0.0f, 9.0f, 9.0f));
  EXPECT_EQ(g->CaseNames()[size_t(peak.Serial - 1)], "S1P2max");
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  for (const TCellCase& c : std::vector<TCellCase>{
           {kSupport1Row + 1, 5, "S1P2max"},
           {kSupport1Row + 1, 6, std::to_string(peak.Point)},
           {kSupport1Row + 1, 7, ""},  // force x: no support restrains it
           {kSupport1Row + 1, 8, ""},  // force y: the beds restrain it, this support does not
           {kSupport1Row + 1, 9, GetQuantityObject(32)->FormatValue(9.0, false) + ResultTableMark(-14)},
           {kSupport1Row, 0, "1"},
           {kSupport1Row + 1, 0, ""},
           {kSupport1Row, 1, Format(DocumentText(761), db.Lines().Attr(ribs[0]).ElementNumber)},
           {kSupport1Row, 3, DocumentText(127)},
           {kSupport1Row + 1, 3, ""},
           {1, 2, DocumentText(793) + ResultTableMark(-14)},  // the group headings
           {1, 0, ResultTableMark(-13)},
           {kSupport1Row + 12, 2, DocumentText(792) + ResultTableMark(-14)},
       })
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  // No heading, separator or extreme row was ever asked for results: only
  // supports (kind 8) and bedded lines (kind 3), at their points.
  for (const TAzonositasRec& q : g->asked) {
    if (q.Kind == 8) {
      EXPECT_TRUE(q.Index >= 1 && q.Index <= 2 * kLineSupportBars) << q.Index;
      EXPECT_TRUE(q.Hole >= 1 && q.Hole <= 3);
    } else {
      EXPECT_EQ(Copied(q.Kind), 3);
      EXPECT_GE(db.Lines().GetBedNumber(q.Index), 1) << q.Index;
      EXPECT_TRUE(q.Hole >= 1 && q.Hole <= 2);
    }
  }
  // The extremes: support 1 leads force z on both sides, unambiguous; the
  // beds all give force y 1, a tie of four ambiguous rows whose other
  // value columns show "*". Force x never enters, though the store said 100.
  std::vector<std::tuple<int32_t, int32_t, int, int>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= cache.Count(); ++i) {
    const TVTIgRec r = cache.Record(i);
    section.emplace_back(Copied(r.Entry), Copied(r.Code), Copied(r.Side), Copied(r.Rank));
    EXPECT_NE(std::abs(r.Code), 1) << i;
  }
  const std::vector<std::tuple<int32_t, int32_t, int, int>> expectedHead = {
      {bed1, -2, 0, 1}, {bed1 + 1, -2, 0, 2}, {bed1 + 2, -2, 0, 3}, {bed1 + 3, -2, 0, 4},
      {bed1, -2, 1, 1}, {bed1 + 1, -2, 1, 2}, {bed1 + 2, -2, 1, 3}, {bed1 + 3, -2, 1, 4},
      {1, 3, 0, 1},     {1, 3, 1, 1}};
  ASSERT_GE(section.size(), expectedHead.size());
  EXPECT_EQ(std::vector(section.begin(), section.begin() + 10), expectedHead);
  EXPECT_EQ(Cell(*g, g->FirstMinMaxRow + 5, 9), "*");
  EXPECT_EQ(Cell(*g, g->FirstMinMaxRow + 10, 9), GetQuantityObject(32)->FormatValue(9.0, false) + ResultTableMark(-12));
  // Support 1 and the bed numbered 1: the support's first row.
  g->GoToRow(1);
  EXPECT_EQ(g->Row(), kSupport1Row + g->FixedRows() - 1);
  // One fill asks each point once per component and side.
  g->asked.clear();
  g->RefreshRows();
  EXPECT_EQ(g->asked.size(), size_t(2 * kLineSupportBars * 2 * 3 + kLineSupportBars * 4 * 2));
}

// In the critical set the last column's hint names the row and its
// combination; rows are labelled by their support or bed, extreme rows by
// their side and component, headings and separators not at all.
TEST_F(LineSupportStatedTest, TheCriticalSetExplainsItsCombinationAndLabelsItsRows) {
  auto g = Open<TStatedLineSupportGrid>(6, 2, [](TStatedLineSupportGrid& t) { t.answer = LineSupportAnswer; });
  ASSERT_EQ(g->ColumnCount(), 15);
  std::string text;
  // The hint is asked by grid column: the last one shows the combination.
  const int32_t last = g->ColCount() - 1;
  ASSERT_EQ(g->LogicalColumn(last), 14);
  ASSERT_TRUE(g->GetStatusText(text, kSupport1Row + 1, last));
  EXPECT_EQ(text, Format(ProgramText(4077), 1) + ", " + ProgramText(3562) + "\n" + "S1P2max");
  EXPECT_EQ(Cell(*g, kSupport1Row + 1, 14), "S1P2max");
  EXPECT_FALSE(g->GetStatusText(text, kSupport1Row + 1, last - 1)) << "another column";
  struct TLabelCase {
    int32_t row;
    std::string label;
  };
  const int32_t bed1 = kSupport1Row + 13;
  for (const TLabelCase& c : std::vector<TLabelCase>{
           {1, ""},
           {kSupport1Row, Format(ProgramText(4077), 1)},
           {kSupport1Row + 2, ""},
           {bed1, Format(DocumentText(760), db.Lines().Attr(beams[0]).ElementNumber)},
           {g->FirstMinMaxRow, ""},
           {g->FirstMinMaxRow + 10, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(658)) + ")"},
       }) {
    std::string label;
    g->GetRowTitle(c.row, label);
    EXPECT_EQ(label, c.label) << c.row;
  }
}

// The store answers force x, which no support restrains: its cell stays
// empty in every mode; with the extremes alone there are neither group
// headings nor separators.
TEST_F(LineSupportStatedTest, TheExtremesAloneHaveNoHeadingsAndAFreeComponentNoValue) {
  for (const uint8_t mode : {0, 3, 6}) {
    SCOPED_TRACE(int(mode));
    auto g = Open<TStatedLineSupportGrid>(mode, 1, [](TStatedLineSupportGrid& t) { t.answer = LineSupportAnswer; });
    ASSERT_GT(g->DataRows, 1);
    EXPECT_EQ(g->FirstMinMaxRow, 1);
    EXPECT_EQ(g->GetRowKind(1), 2);
    const int32_t forceX = mode == 0 ? 4 : mode == 3 ? 7 : 6;
    // Nothing restrains a rotation or the force along a line: those columns
    // are hidden in every family. The supports restrain z alone, so the
    // force vector length is hidden too, though the beds hold y and z.
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(g->Columns[size_t(forceX + p)].Visible, p == 1 || p == 2) << p;
    for (int32_t row = 2; row <= g->DataRows; ++row) {
      const TVTIgRec r = g->Cache()->Record(row);
      EXPECT_GT(Copied(r.Rank), 0) << row;
      EXPECT_GT(Copied(r.Entry), 0) << row;
      EXPECT_EQ(Cell(*g, row, forceX).find("100"), std::string::npos) << row;
    }
    auto listed = Open<TStatedLineSupportGrid>(mode, 0, [](TStatedLineSupportGrid& t) { t.answer = LineSupportAnswer; });
    for (int32_t row = 1; row <= listed->DataRows; ++row) {
      std::string text = Cell(*listed, row, forceX);
      EXPECT_TRUE(text.empty() || text == ResultTableMark(-13) || text == ResultTableMark(-2) ||
                  text == ResultTableMark(-10))
          << row << " " << text;
    }
  }
}

// A support and a bed whose lines have the same index as the support are
// two entities: equal extremes of both are both listed.
TEST_F(LineSupportTableTest, ASupportAndABedOfTheSameIndexTieAsTwoEntries) {
  AddBarSection();
  for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
  TLineAttrRec a{};
  db.Lines().GetAttr(beam, a);
  const float k = float(kLineSupportK);
  a.Beam.Bed[2] = k;
  db.Lines().PutAttr(beam, a);
  const int64_t rib = fixture::AddLine(db, 2, 3, lkRib, 1);
  TSupportRec r{};
  r.Kind = skLineGlobal;
  r.Ref = int32_t(rib);
  r.Stiffness[2] = kLineSupportK;
  db.Supports().AddSupport(r);
  ASSERT_EQ(beam, 1);
  auto g = Open<TStatedLineSupportGrid>(3, 2, [](TStatedLineSupportGrid& t) {
    t.answer = [](const TAzonositasRec&, uint8_t, int32_t, int32_t, TResultValues8& v, std::string&) { v.v[2] = 7; };
  });
  std::vector<std::tuple<int32_t, int, int>> maxima;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TVTIgRec row = g->Cache()->Record(i);
    if (std::abs(row.Code) == 3 && row.Side == 1) maxima.emplace_back(Copied(row.Entry), Copied(row.Code), Copied(row.Rank));
  }
  EXPECT_EQ(maxima, (std::vector<std::tuple<int32_t, int, int>>{{1, -3, 1}, {2, -3, 2}}));
}

// A query that raises in the middle of a fill leaves no rows and no cache,
// says why, and finishes the progress bar.
TEST_F(LineSupportStatedTest, AFillThatFailsLeavesNoRowsAndSaysWhy) {
  for (const uint8_t mode : {0, 3}) {
    SCOPED_TRACE(int(mode));
    errors.clear();
    int calls = 0;
    auto g = Open<TStatedLineSupportGrid>(mode, 2, [&](TStatedLineSupportGrid& t) {
      t.answer = [&calls](const TAzonositasRec& q, uint8_t k, int32_t s, int32_t c, TResultValues8& v, std::string& n) {
        if (++calls == 5) throw std::runtime_error("result file unreadable");
        LineSupportAnswer(q, k, s, c, v, n);
      };
    });
    EXPECT_EQ(g->Cache(), nullptr);
    EXPECT_EQ(g->GetRowKind(1), 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("result file unreadable"), std::string::npos) << errors[0];
    EXPECT_EQ(bar->Depth(), 0);
  }
}

// The stored layout: per mode the slot of each column and the column of
// each slot; a column keeps its caption through every mode that has it.
TEST_F(LineSupportStatedTest, TheLayoutMapsOfTheThreeModes) {
  struct TMapCase {
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  const std::vector<TMapCase> cases = {
      {0, {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 1, 2, -1, -1, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}},
      {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1}},
      {6, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  std::map<int32_t, std::string> captionOfSlot;
  for (const TMapCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    auto g = Open<TStatedLineSupportGrid>(c.mode, 0);
    EXPECT_EQ(g->StoreMap(), c.store);
    EXPECT_EQ(g->RestoreMap(), c.restore);
    ASSERT_EQ(int32_t(c.store.size()), g->ColumnCount());
    for (int32_t col = 0; col < g->ColumnCount(); ++col) {
      const int32_t slot = c.store[size_t(col)];
      EXPECT_EQ(c.restore[size_t(slot)], col);
      const std::string& caption = g->Columns[size_t(col)].Caption;
      const auto [it, added] = captionOfSlot.emplace(slot, caption);
      EXPECT_EQ(it->second, caption) << "slot " << slot;
    }
  }
  EXPECT_EQ(captionOfSlot.size(), size_t(TVTIgGrid::kLayoutSlots));
}

TEST_F(LineSupportTableTest, TheFactoryMakesTheTableForBothIds) {
  for (const int32_t id : {2013, 2113}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultTableGrid(id, &form, &db);
    ASSERT_NE(dynamic_cast<TVTIgGrid*>(g.get()), nullptr) << id;
    EXPECT_EQ(g->Tag, id);
    EXPECT_EQ(g->TablaJelleg, tjIgeny);
  }
}

}  // namespace
