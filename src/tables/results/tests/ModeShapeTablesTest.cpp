// The mode shape tables: every mode of the shown result's load case in a
// block of rows per node, separated; one mode's values; the extremes of the
// resultant alone when only it is selected; the layout shared by the table
// of one mode and the table of all modes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/results/NodalResultTables.h"

namespace {

class TShapeShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = 3;
    s.ResultNumber = 12;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

std::string ShapeMark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

// Three modes (results 11-13) of the shown result's load case; the shown
// one is mode 2. The resultant eR of node n in mode m: n + 0.1 (m + 10).
template <class Base>
class TStatedShapes : public Base {
 public:
  TStatedShapes(TComponent* owner, TKorvDataBase* db, bool all) : Base(owner, db, all) {}

 protected:
  void QueryShape(const TAzonositasRec& q, int32_t result, TResultValues8& v) override {
    v = TResultValues8{};
    if (q.Kind != qoNode) return;
    v.v[0] = 0.5f * float(q.Index);
    v.v[6] = float(q.Index) + 0.1f * float(result);
  }
  void ListedModes(std::vector<int32_t>& modes, std::vector<int32_t>& results) override {
    if (this->AllModes) modes = {1, 2, 3}, results = {11, 12, 13};
    else modes = {2}, results = {12};
  }
};

class ModeShapeTableTest : public ModelRunTest {
 protected:
  void SetUp() override {
    ModelRunTest::SetUp();
    CreateQuantityObjects();
    for (int i = 0; i < 2; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    shown.db = &db;
    SetTextContext(&shown);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ModelRunTest::TearDown();
  }
  template <class Grid>
  std::unique_ptr<Grid> Open(bool all, const std::string& selected) {
    auto g = std::make_unique<Grid>(&form, &db, all);
    g->SetParent(&form);
    g->SetMinMaxFlagsText(selected);
    g->SetupColumns();
    return g;
  }
  static std::string Cell(TKVEGrid& g, int32_t row, int32_t col) {
    std::string text;
    g.ReadCell(row, col, text);
    return text;
  }
  TProgramTextsOpen texts;
  TShapeShownCase shown;
  TForm form{nullptr};
};

using TStatedVibration = TStatedShapes<TRzgElGrid>;

// Two nodes, three modes each, a separator between the nodes; only eR
// selected: its least value (node 1, mode 1: 2.1) and greatest (node 2,
// mode 3: 3.3), shaded in the eR column.
TEST_F(ModeShapeTableTest, AllModesListABlockPerNodeAndOnlyTheSelectedExtremes) {
  auto g = Open<TStatedVibration>(true, "00010000");
  ASSERT_EQ(g->FirstMinMaxRow, 8);
  ASSERT_EQ(g->DataRows, 10);
  const TMertekObj* unit = GetQuantityObject(46);
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  for (const TCellCase& c : std::vector<TCellCase>{
           {1, 0, "1"}, {1, 1, "1"}, {2, 0, ""}, {3, 1, "3"}, {4, 3, ShapeMark(-13)}, {5, 0, "2"},
           {3, 5, unit->FormatValue(1 + 0.1 * 13, false)},
           {9, 0, "1" + ShapeMark(-2)}, {9, 1, "1" + ShapeMark(-2)},
           {9, 5, unit->FormatValue(2.1, false) + ShapeMark(-12)},
           {9, 2, unit->FormatValue(0.5, false) + ShapeMark(-2)},
           {10, 0, "2"}, {10, 1, "3"}, {10, 5, unit->FormatValue(3.3, false) + ShapeMark(-12)},
       }) {
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  }
  std::string label;
  g->GetRowTitle(10, label);
  EXPECT_EQ(label, "(" + ProgramText(3557) + " " + Format(ProgramText(3558), ProgramText(563)) + ")");
}

// One mode: a row per node with the shown mode's values, no mode column.
TEST_F(ModeShapeTableTest, OneModeListsTheShownMode) {
  auto g = Open<TStatedVibration>(false, "00000000");
  ASSERT_EQ(g->ColumnCount(), 9);
  ASSERT_EQ(g->DataRows, 3);
  EXPECT_EQ(Cell(*g, 2, 0), "2");
  EXPECT_EQ(Cell(*g, 2, 4), GetQuantityObject(46)->FormatValue(2 + 0.1 * 12, false));
  g->GoToRow(2);
  EXPECT_EQ(g->Row(), 2);
}

// Widths chosen in the table of all modes come back in the table of one
// mode for the same value columns, and the other way round.
TEST_F(ModeShapeTableTest, OneModeAndAllModesShareTheirLayout) {
  for (const bool fromAll : {true, false}) {
    SCOPED_TRACE(fromAll);
    WriteColumnLayout(db.TablaParam(), 127, std::vector<TColumnLayoutRec>(TRzgElGrid::kLayoutSlots, TColumnLayoutRec{}));
    std::map<std::string, int32_t> widths;
    {
      auto g = Open<TStatedVibration>(fromAll, "00000000");
      for (int32_t col = 0; col < g->ColumnCount(); ++col) {
        g->Columns[size_t(col)].Width = 50 + 7 * col;
        widths[g->Columns[size_t(col)].Caption] = 50 + 7 * col;
      }
    }
    auto g = Open<TStatedVibration>(!fromAll, "00000000");
    int carried = 0;
    for (int32_t col = 0; col < g->ColumnCount(); ++col) {
      const auto it = widths.find(g->Columns[size_t(col)].Caption);
      if (it == widths.end()) continue;
      ++carried;
      EXPECT_EQ(g->Columns[size_t(col)].Width, it->second) << g->Columns[size_t(col)].Caption;
    }
    EXPECT_EQ(carried, 9);
  }
}

}  // namespace
