// The nodal displacement table: a cantilever's tip after a linear run
// (PL^3/3EI, PL^2/2EI) in the case and envelope modes; on results a test
// states row by row: the minimum / maximum section with its ties, ranks,
// ambiguous entries, marks and labels, the list options and deselected
// components, values that are not finite, a fill that fails, the column
// layout shared by the three modes, and going to a rib's result point.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "results/store/ResultSets.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/TeherKapcsObj.h"
#include "model/core/ResultQueries.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/ResultTableFactory.h"
#include "ui/controls/KvComp00.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

bool NodalEndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A nodal table whose results the test states: values per (node or line
// query, case kind, side, component).
class TStatedNodalGrid : public TCspElGrid {
 public:
  using TCspElGrid::TCspElGrid;
  std::function<void(const TAzonositasRec&, uint8_t, int32_t, int32_t, TResultValues8&, std::string&)> answer;

 protected:
  void QueryDisplacement(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                         TResultValues8& values, std::string& name) override {
    values = TResultValues8{};
    name.clear();
    if (answer) answer(query, caseKind, caseNo, component, values, name);
  }
};

class NodalResultTableTest : public ResultTableFixture<TCspElGrid> {
 protected:

};

// ---- A cantilever after a linear run ----------------------------------------------------

// L = 3 m, E I = 2.1e8 x 8e-6 = 1680 kNm2; case 1 P = -10 kN at the tip
// (node 1), case 2 q = -5 kN/m along the bar.
constexpr double kNodalEI = kCantileverE * kCantileverI;
constexpr double kNodalTipW1 = kCantileverTip * kCantileverLength * kCantileverLength * kCantileverLength / (3 * kNodalEI);
// A deflection w(x) in z turns the bar about y by -w'(x).
constexpr double kNodalTipFy1 = -kCantileverTip * kCantileverLength * kCantileverLength / (2 * kNodalEI);
constexpr double kNodalTipW2 =
    kCantileverUniform * kCantileverLength * kCantileverLength * kCantileverLength * kCantileverLength / (8 * kNodalEI);

class NodalCantileverTest : public NodalResultTableTest {
 protected:
  void SetUp() override {
    NodalResultTableTest::SetUp();
    AnalyseFixedCantilever();
  }
};

TEST_F(NodalCantileverTest, TheTipOfCaseOneMovesByPL3Over3EIAndTurnsByPL2Over2EI) {
  auto g = Open(0, 0);
  ASSERT_EQ(g->DataRows, 4);
  const TCspElmRec tip = g->Cache()->Record(1);
  EXPECT_EQ(Copied(tip.Node), 1);
  EXPECT_NEAR(tip.Values[2], kNodalTipW1, 1e-4 * std::fabs(kNodalTipW1));
  EXPECT_NEAR(tip.Values[4], kNodalTipFy1, 1e-4 * std::fabs(kNodalTipFy1));
  EXPECT_NEAR(tip.Values[6], std::fabs(kNodalTipW1), 1e-4 * std::fabs(kNodalTipW1)) << "eR";
  EXPECT_NEAR(tip.Values[7], std::fabs(kNodalTipFy1), 1e-4 * std::fabs(kNodalTipFy1)) << "fR";
  for (int k : {0, 1, 3, 5}) EXPECT_NEAR(tip.Values[k], 0.0, 1e-9) << k;
  // The held end does not move.
  const TCspElmRec held = g->Cache()->Record(2);
  EXPECT_EQ(Copied(held.Node), 2);
  for (float v : held.Values) EXPECT_NEAR(v, 0.0, 1e-9);
  // Columns: node, eX eY eZ eR, fX fY fZ fR; the cell goes through the unit.
  EXPECT_EQ(Cell(*g, 1, 0), "1");
  EXPECT_EQ(Cell(*g, 1, 3), GetQuantityObject(28)->FormatValue(tip.Values[2], false));
  EXPECT_EQ(Cell(*g, 1, 6), GetQuantityObject(29)->FormatValue(tip.Values[4], false));
}

// The envelope of the two cases at the tip: eZ is least under the tip force
// and greatest under the uniform load (qL^4/8EI), each row naming its case.
TEST_F(NodalCantileverTest, TheEnvelopeNamesTheCaseOfEachExtreme) {
  auto g = Open<TCspElGrid>(3, 0, [](TCspElGrid& t) { t.SetMinMaxFlagsText("11111111"); });
  // Six components with an envelope, two sides each, and a separator
  // between nodes: 4 x 12 + 3.
  ASSERT_EQ(g->DataRows, 51);
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  int found = 0;
  for (int32_t row = 1; row <= 12; ++row) {
    const TCspElmRec r = g->Cache()->Record(row);
    ASSERT_EQ(Copied(r.Node), 1);
    if (r.Code != 3) continue;
    ++found;
    const double expected = r.Side == 0 ? kNodalTipW1 : kNodalTipW2;
    EXPECT_NEAR(r.Values[2], expected, 1e-4 * std::fabs(expected)) << int(r.Side);
    EXPECT_EQ(Cell(*g, row, 3), r.Side == 0 ? case1 : case2);
  }
  EXPECT_EQ(found, 2);
}

// A portal of 3 m columns fixed at their feet under a near-rigid girder,
// pushed at the top by H1 = 10 kN (case 1) and H2 = -4 kN (case 2), and the
// combination 1.5 x case 1 + case 2: both tops sway H h^3 / 24 E Ic. The
// envelope of the top's eX: least -4 / k under case 2, greatest 11 / k under
// the combination, k = 24 E Ic / h^3.
class NodalPortalTest : public NodalResultTableTest {};

TEST_F(NodalPortalTest, TheEnvelopeOfTwoCasesAndACombinationAtTheTop) {
  constexpr double kHeight = 3, kSpan = 6, kIc = 8e-6;
  BuildStiffGirderPortal(db, kHeight, kSpan, kIc);
  fixture::AddLoadCases(db, 2);
  for (const auto& [loadCase, h] : {std::pair{1, 10.0f}, std::pair{2, -4.0f}}) {
    TTeherRec push = fixture::MakeLoad(loadCase, 2, 1);
    SetLoadSingle(push, 9, h);
    db.Loads().Append(&push);
  }
  TTeherKombRec comb{};
  comb.Factors[0] = 1.5;
  comb.Factors[1] = 1;
  db.Combinations().AddCombination(comb, ctUser);
  ASSERT_NO_FATAL_FAILURE(Analyse("portal.kvs"));
  // With a combination the envelope takes only combinations by default: the
  // engineer takes the two cases in as well.
  TTeherKapcsObj& flags = db.EnvelopeFlags(false);
  ASSERT_EQ(flags.Count(), 3);
  for (int32_t r = 1; r <= 3; ++r) flags.SetValue(r, true);
  db.Changed(TDBChangeSet({ckEnvelopes}));
  const double k = 24 * kCantileverE * kIc / (kHeight * kHeight * kHeight);
  auto g = Open<TCspElGrid>(3, 2, [](TCspElGrid& t) { t.SetMinMaxFlagsText("10000000"); });
  // eX alone: per node a minimum and a maximum row, separators between.
  ASSERT_EQ(g->FirstMinMaxRow, 4 * 2 + 3 + 1);
  const TStatikaIEredmObj& linear = *db.ResultSets()->StatikaI;
  struct TTopCase {
    int32_t row;
    double eX;
    int32_t result;
  };
  for (const TTopCase& c : std::vector<TTopCase>{{4, -4 / k, 2}, {5, 11 / k, 3}, {7, -4 / k, 2}, {8, 11 / k, 3}}) {
    const TCspElmRec r = g->Cache()->Record(c.row);
    EXPECT_NEAR(r.Values[0], c.eX, 3e-3 * std::fabs(c.eX)) << c.row;
    EXPECT_EQ(g->CaseNames()[size_t(r.Serial - 1)], linear.ResultCaption(c.result)) << c.row;
  }
  // The section: the least eX at the first top reached under case 2, the
  // other top within the tolerance as a second rank; the same for the
  // greatest under the combination.
  std::vector<std::tuple<int32_t, int, int>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TCspElmRec r = g->Cache()->Record(i);
    section.emplace_back(Copied(r.Node), r.Side, Copied(r.Rank));
  }
  EXPECT_EQ(section, (std::vector<std::tuple<int32_t, int, int>>{{2, 0, 1}, {3, 0, 2}, {2, 1, 1}, {3, 1, 2}}));
}

// ---- Results the test states ------------------------------------------------------------

// Four nodes; values per node in slot order eX eY eZ fX fY fZ eR fR.
const float kNodalNaN = std::numeric_limits<float>::quiet_NaN();
const std::map<int32_t, std::vector<float>> kNodalStated = {
    {1, {5.0f, 0, -3.0f, 0, 0, 0, 6, 0}},
    {2, {5.004f, 0, -1.0f, 0, 0, 0, 6, 0}},
    {3, {-2.0f, 0, -3.002f, 0, 0, 0, 4, 0}},
    {4, {kNodalNaN, 0, 1.0f, 0, 0, 0, 1, 0}},
};

class NodalStatedTest : public NodalResultTableTest {
 protected:
  void SetUp() override {
    NodalResultTableTest::SetUp();
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  }
  static void CaseAnswer(const TAzonositasRec& q, uint8_t, int32_t, int32_t, TResultValues8& v, std::string&) {
    const auto it = kNodalStated.find(Copied(q.Index));
    if (it == kNodalStated.end() || q.Kind != qoNode) return;
    for (size_t k = 0; k < 8; ++k) v.v[k] = it->second[k];
  }
  std::unique_ptr<TStatedNodalGrid> OpenStated(uint8_t envelopeKind, uint8_t listMode,
                                               const std::string& selected = "11111111") {
    return Open<TStatedNodalGrid>(envelopeKind, listMode, [&](TStatedNodalGrid& g) {
      g.answer = CaseAnswer;
      g.SetMinMaxFlagsText(selected);
    });
  }
  struct TExtremeRow {
    int32_t node, code;
    int side, rank;
    bool operator==(const TExtremeRow&) const = default;
  };
  static std::vector<TExtremeRow> ExtremeRows(TCspElGrid& g) {
    std::vector<TExtremeRow> rows;
    for (int64_t i = g.FirstMinMaxRow + 1; i <= g.Cache()->Count(); ++i) {
      const TCspElmRec r = g.Cache()->Record(i);
      rows.push_back({r.Node, r.Code, r.Side, r.Rank});
    }
    return rows;
  }
};

// eX: 5.004 lies within 0.1 % of 5 and is a second maximum; eZ: -3.002
// within 0.1 % of -3 a second minimum; eY and the rotations all zero: one
// ambiguous row each; eR only from the stated lengths; the NaN of node 4
// reads invalid and takes no part.
TEST_F(NodalStatedTest, TheCaseExtremesKeepTiesAsFurtherRanksAndMarkAmbiguousRows) {
  auto g = OpenStated(0, 2);
  ASSERT_EQ(g->FirstMinMaxRow, 5);
  EXPECT_EQ(g->GetRowKind(5), 2);
  const std::vector<TExtremeRow> expected = {
      {3, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 1, 2},    // eX
      {1, -2, 0, 1}, {1, -2, 1, 1},                // eY
      {1, 3, 0, 1}, {3, 3, 0, 2}, {4, 3, 1, 1},    // eZ
      {4, 7, 0, 1}, {1, 7, 1, 1}, {2, 7, 1, 2},    // eR
      {1, -4, 0, 1}, {1, -4, 1, 1}, {1, -5, 0, 1}, {1, -5, 1, 1},
      {1, -6, 0, 1}, {1, -6, 1, 1}, {1, -8, 0, 1}, {1, -8, 1, 1},
  };
  EXPECT_EQ(ExtremeRows(*g), expected);
  ASSERT_EQ(g->DataRows, 5 + int32_t(expected.size()));
  EXPECT_EQ(Cell(*g, 4, 1), kInvalidCell);
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  const std::string eX5 = GetQuantityObject(28)->FormatValue(5.0, false);
  for (const TCellCase& c : std::vector<TCellCase>{
           {6, 1, GetQuantityObject(28)->FormatValue(-2.0, false) + ResultTableMark(-12)},  // own column, rank 1
           {6, 0, "3" + ResultTableMark(-2)},                                              // a minimum block starts
           {6, 2, GetQuantityObject(28)->FormatValue(0.0, false) + ResultTableMark(-2)},
           {7, 1, eX5 + ResultTableMark(-12)},
           {7, 2, GetQuantityObject(28)->FormatValue(0.0, false)},                   // maximum: no line
           {8, 1, GetQuantityObject(28)->FormatValue(5.004, false) + ResultTableMark(-11)},  // further rank
           {9, 2, GetQuantityObject(28)->FormatValue(0.0, false) + ResultTableMark(-12)},   // eY's own value
           {9, 1, "*" + ResultTableMark(-2)},                                              // ambiguous: the others
           {10, 1, "*"},
       }) {
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  }
  std::string label;
  g->GetRowTitle(1, label);
  EXPECT_EQ(label, Format(ProgramText(2217), 1));
  g->GetRowTitle(8, label);
  EXPECT_EQ(label, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(557)) + ")");
  g->GetRowTitle(int32_t(g->Cache()->Count()) + 1, label);
  EXPECT_EQ(label, "");
}

// Option 1 lists the heading and the extremes only, every row from the
// heading on labelled as an extreme; a component not selected gets no
// extremes yet still shows its column in the case rows.
TEST_F(NodalStatedTest, TheSectionAloneAndADeselectedComponent) {
  auto g = OpenStated(0, 1, "10000000");
  EXPECT_EQ(g->FirstMinMaxRow, 1);
  EXPECT_EQ(g->GetRowKind(1), 2);
  EXPECT_EQ(ExtremeRows(*g), (std::vector<TExtremeRow>{{3, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 1, 2}}));
  std::string label;
  g->GetRowTitle(1, label);
  EXPECT_EQ(label.front(), '(');
  auto listed = OpenStated(0, 2, "00100000");
  EXPECT_EQ(listed->DataRows, 4 + 1 + 3);
  EXPECT_EQ(Cell(*listed, 1, 1), GetQuantityObject(28)->FormatValue(5.0, false)) << "eX still listed";
}

// Envelope maximum only (mode 2) still lists both sides per component; eR
// has no envelope of its own: no rows of its own, yet its extremes come
// from the rows made for the others. Names stand beside their rows, the
// component name on the minimum row only, the node on its first row only.
TEST_F(NodalStatedTest, TheEnvelopeListsBothSidesAndTheResultantOnlyAsAPartner) {
  auto g = Open<TStatedNodalGrid>(2, 2, [](TStatedNodalGrid& t) {
    t.SetMinMaxFlagsText("10110000");  // eX, eZ, eR
    t.answer = [](const TAzonositasRec& q, uint8_t kind, int32_t side, int32_t component, TResultValues8& v,
                  std::string& name) {
      if (kind != 1 || q.Kind != qoNode) return;
      // The extreme of the component on the side at the node, and the
      // others of the same case.
      for (size_t k = 0; k < 8; ++k) v.v[k] = float(q.Index * 10 + int(k));
      v.v[component - 1] = float(side == 1 ? q.Index : 100 + q.Index);
      v.v[6] = float(q.Index + side);
      name = "case " + std::to_string(q.Index) + "/" + std::to_string(component) + "/" + std::to_string(side);
    };
  });
  // Per node: eX min, eX max, eZ min, eZ max; a separator between nodes.
  ASSERT_EQ(g->FirstMinMaxRow, 4 * 4 + 3 + 1);
  struct TRowCase {
    int32_t row, node, code, side;
  };
  for (const TRowCase& c : std::vector<TRowCase>{{1, 1, 1, 0}, {2, 1, 1, 1}, {3, 1, 3, 0}, {4, 1, 3, 1}, {5, -1, 0, 0},
                                                 {6, 2, 1, 0}}) {
    const TCspElmRec r = g->Cache()->Record(c.row);
    EXPECT_EQ(std::make_tuple(Copied(r.Node), Copied(r.Code), Copied(r.Side)), std::tie(c.node, c.code, c.side)) << c.row;
  }
  EXPECT_EQ(Cell(*g, 1, 0), "1");
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 1, 1), DocumentText(24));
  EXPECT_EQ(Cell(*g, 2, 1), "");
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(22));
  EXPECT_EQ(Cell(*g, 4, 3), "case 1/3/2");
  EXPECT_EQ(Cell(*g, 5, 4), ResultTableMark(-13));
  // eZ's own column (column 6) is bold on its own rows.
  EXPECT_TRUE(NodalEndsWith(Cell(*g, 3, 6), ResultTableMark(-14)));
  EXPECT_FALSE(NodalEndsWith(Cell(*g, 3, 4), ResultTableMark(-14)));
  // Extremes: eX min node 1 (1), max node 4 (104); eZ the same; eR
  // (index + side) least at node 1's minimum rows, greatest at node 4's
  // maximum rows, ties between the two rows of a node counted once.
  std::vector<std::tuple<int32_t, int32_t, int, int>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TCspElmRec r = g->Cache()->Record(i);
    section.emplace_back(Copied(r.Node), Copied(r.Code), r.Side, Copied(r.Rank));
  }
  const std::vector<std::tuple<int32_t, int32_t, int, int>> expected = {
      {1, 1, 0, 1}, {4, 1, 1, 1}, {1, 3, 0, 1}, {4, 3, 1, 1}, {1, -7, 0, 1}, {4, -7, 1, 1}};
  EXPECT_EQ(section, expected);
  EXPECT_EQ(g->CaseNames().size(), size_t(4 * 4 + 3 + 1));
}

// A query that raises in the middle of a fill leaves no rows and no cache,
// says why, and finishes the progress bar.
TEST_F(NodalStatedTest, AFillThatFailsLeavesNoRowsAndSaysWhy) {
  for (uint8_t mode : {0, 3}) {
    SCOPED_TRACE(int(mode));
    errors.clear();
    int calls = 0;
    auto g = Open<TStatedNodalGrid>(mode, 2, [&](TStatedNodalGrid& t) {
      t.SetMinMaxFlagsText("11111111");
      t.answer = [&calls](const TAzonositasRec& q, uint8_t k, int32_t s, int32_t c, TResultValues8& v, std::string& n) {
        if (++calls == 3) throw std::runtime_error("result file unreadable");
        CaseAnswer(q, k, s, c, v, n);
      };
    });
    // The grid shows its empty state: one blank row outside any record.
    EXPECT_EQ(g->Mode(), 2);
    EXPECT_EQ(g->Cache(), nullptr);
    EXPECT_EQ(g->GetRowKind(1), 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("result file unreadable"), std::string::npos) << errors[0];
    EXPECT_EQ(bar->Depth(), 0);
  }
}

// A rib's result point is listed after the nodes under node count + its
// point id, and found under that number.
TEST_F(NodalStatedTest, ARibPointIsFoundUnderItsNumber) {
  const int64_t rib = fixture::AddLine(db, 1, 2, lkRib);
  db.Lines().PutFpAttrId(rib, 3);
  const int32_t number = int32_t(db.NodeCount() + db.Lines().GetFpAttrId(rib));
  auto g = Open<TStatedNodalGrid>(0, 0, [&](TStatedNodalGrid& t) {
    t.answer = [rib](const TAzonositasRec& q, uint8_t, int32_t, int32_t, TResultValues8& v, std::string&) {
      if (q.Kind == qoLine && q.Index == rib) v.v[2] = -7;
    };
  });
  ASSERT_EQ(g->DataRows, 5);
  const TCspElmRec r = g->Cache()->Record(5);
  EXPECT_EQ(Copied(r.Node), number);
  EXPECT_EQ(Copied(r.Values[2]), -7.0f);
  g->GoToRow(number);
  EXPECT_EQ(g->Row(), 5);
  EXPECT_EQ(number, 7);
}

// Widths, decimals and visibility chosen in one mode come back in the
// others for the columns of the same quantity (found by caption); a map
// entry outside the slots writes nothing.
TEST_F(NodalStatedTest, TheColumnLayoutIsSharedByTheThreeModes) {
  struct TModeCase {
    uint8_t from, to;
  };
  for (const TModeCase& c : std::vector<TModeCase>{{0, 3}, {3, 6}, {6, 0}, {0, 4}}) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    WriteColumnLayout(db.TablaParam(), 18, std::vector<TColumnLayoutRec>(TCspElGrid::kLayoutSlots, TColumnLayoutRec{}));
    std::map<std::string, TOszlop> chosen;
    {
      auto g = OpenStated(c.from, 2);
      for (int32_t col = 0; col < g->ColumnCount(); ++col) {
        TOszlop& o = g->Columns[size_t(col)];
        o.MaxLength = 20 + col;
        o.Decimals = col % 7;
        o.Width = 60 + col;
        o.Visible = col != 5;
        chosen[o.Caption] = o;
      }
    }
    auto g = OpenStated(c.to, 2);
    int carried = 0;
    for (int32_t col = 0; col < g->ColumnCount(); ++col) {
      const TOszlop& o = g->Columns[size_t(col)];
      const auto it = chosen.find(o.Caption);
      if (it == chosen.end()) continue;
      ++carried;
      EXPECT_EQ(std::make_tuple(Copied(o.MaxLength), Copied(o.Decimals), Copied(o.Width), Copied(o.Visible)),
                std::tie(it->second.MaxLength, it->second.Decimals, it->second.Width, it->second.Visible))
          << o.Caption;
    }
    EXPECT_GE(carried, 9);
  }
  auto g = OpenStated(0, 2);
  const std::vector<TColumnLayoutRec> before = ReadColumnLayout(db.TablaParam(), 18, TCspElGrid::kLayoutSlots);
  g->Columns[1].Width = 999;
  g->StoreColumnLayoutMapped({0, TCspElGrid::kLayoutSlots});
  const std::vector<TColumnLayoutRec> after = ReadColumnLayout(db.TablaParam(), 18, TCspElGrid::kLayoutSlots);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Copied(before[i].pixelWidth), Copied(after[i].pixelWidth)) << i;
}

// The browser opens the nodal table for both of its ids.
TEST_F(NodalStatedTest, TheFactoryMakesTheNodalTableForBothIds) {
  for (int32_t id : {2000, 2100}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultOrModelTableGrid(id, &form, &db);
    ASSERT_NE(dynamic_cast<TCspElGrid*>(g.get()), nullptr) << id;
    EXPECT_EQ(g->Tag, id);
    EXPECT_EQ(g->TablaJelleg, tjElmozd);
    EXPECT_EQ(g->HelpContext, 235);
  }
  EXPECT_EQ(CreateResultTableGrid(2, &form, &db), nullptr);
  EXPECT_NE(CreateResultOrModelTableGrid(2, &form, &db), nullptr) << "the node table";
}

}  // namespace

namespace {

// Refuses every run when cellByCell, so that the exports read cell by cell;
// counts the runs read otherwise (from the exports' workers).
class TRunsNodalGrid : public TStatedNodalGrid {
 public:
  using TStatedNodalGrid::TStatedNodalGrid;
  bool cellByCell = false;
  std::atomic<int64_t> runs{0};
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !TStatedNodalGrid::ReadColumnRun(firstRow, count, logicalColumn, run)) return false;
    ++runs;
    return true;
  }
};

std::string NodalFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

// The exports read the nodal table's columns by runs of rows on worker
// threads: each run a column gives holds the texts of its cells (a row past
// the table's empty), and the files keep the bytes of the reading cell by
// cell, for a case with its extremes, an envelope and critical
// combinations over several chunks of rows with separators, negative and
// undefined values and the case names.
TEST_F(NodalStatedTest, ExportsByRunsKeepTheBytesOfTheCellByCellReading) {
  constexpr int32_t kNodes = 3000;
  for (int32_t i = 4; i < kNodes; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  const auto answer = [](const TAzonositasRec& q, uint8_t kind, int32_t side, int32_t component, TResultValues8& v,
                         std::string& name) {
    for (size_t k = 0; k < 8; ++k) v.v[k] = float(q.Index % 113) * 0.37f - 20.0f + float(k) - float(side * component);
    if (q.Index % 97 == 0) v.v[2] = kNodalNaN;
    if (kind != 0) name = "case " + std::to_string(q.Index % 7) + "/" + std::to_string(side);
  };
  for (const uint8_t envelopeKind : {0, 3, 6}) {
    SCOPED_TRACE(int(envelopeKind));
    auto g = Open<TRunsNodalGrid>(envelopeKind, 2, [&](TRunsNodalGrid& t) {
      t.SetMinMaxFlagsText("11111111");
      t.answer = answer;
    });
    const int32_t last = g->RowCount() - 1;
    ASSERT_GT(last, kNodes);
    int32_t byRuns = 0;
    for (int32_t c = 0; c < int32_t(g->Columns.size()); ++c) {
      TCellRun run;
      if (!g->ReadColumnRun(1, last + 1, c, run)) continue;
      ++byRuns;
      ASSERT_EQ(run.Count(), size_t(last + 1));
      for (int32_t r = 1; r <= last + 1; ++r) ASSERT_EQ(run.Text(size_t(r - 1)), Cell(*g, r, c)) << r << " " << c;
    }
    // The values at least; the node column's run over the extremes' heading is refused.
    EXPECT_GE(byRuns, 8);
    const std::string runsName = folder.File("runs"), cellsName = folder.File("cells");
    g->ExportText(runsName + ".txt");
    g->ExportDbf(runsName + ".dbf");
    EXPECT_GT(g->runs.load(), 8);
    g->cellByCell = true;
    g->ExportText(cellsName + ".txt");
    g->ExportDbf(cellsName + ".dbf");
    for (const char* extension : {".txt", ".dbf"}) {
      const std::string runs = NodalFileBytes(runsName + extension), cells = NodalFileBytes(cellsName + extension);
      EXPECT_GT(cells.size(), size_t(last) * 50) << extension;
      EXPECT_TRUE(runs == cells) << extension;
    }
    // A report's frozen copy of the table is read cell by cell, from the copy.
    g->cellByCell = false;
    ASSERT_TRUE(g->LoadFromStringList(*g->SaveToStringList()));
    TCellRun run;
    EXPECT_FALSE(g->ReadColumnRun(1, 1, 4, run));
  }
}
