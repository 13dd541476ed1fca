// The nodal support force table: the reactions of a cantilever's fixed end
// (R = P, M = P L) and of a simply supported beam (P / 2 at each end) after a
// linear run; on results a test states: the grouping by support kind, values
// only where a support restrains, the extremes of restrained components
// only, the list options, a fill that fails and the layout maps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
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
#include "model/core/ResultQueries.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "tables/results/NodalSupportForceTable.h"
#include "tables/results/ResultTableFactory.h"
#include "ui/controls/KvComp00.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

std::string SupportForceText(double v) { return GetQuantityObject(ResultForceQty)->FormatValue(float(v), false); }
std::string SupportMomentText(double v) { return GetQuantityObject(ResultMomentQty)->FormatValue(float(v), false); }

// A support table whose reactions the test states, recording every support
// it is asked about.
class TStatedSupportGrid : public TCsTIgGrid {
 public:
  using TCsTIgGrid::TCsTIgGrid;
  std::function<void(int32_t, uint8_t, int32_t, int32_t, TResultValues8&, std::string&)> answer;
  std::vector<int32_t> asked;

 protected:
  void QueryReactions(int32_t support, uint8_t caseKind, int32_t caseNo, int32_t component, TResultValues8& values,
                      std::string& name) override {
    asked.push_back(support);
    values = TResultValues8{};
    name.clear();
    if (answer) answer(support, caseKind, caseNo, component, values, name);
  }
};

// A support at the node stiff in the directions given (1-6).
TSupportRec SupportAt(int32_t node, uint8_t kind, std::initializer_list<int> stiff) {
  TSupportRec s{};
  s.Node = node;
  s.Kind = kind;
  for (int d : stiff) s.Stiffness[d - 1] = 1e12;
  return s;
}

class SupportForceTableTest : public ResultTableFixture<TCsTIgGrid> {};

// ---- Reactions after a linear run ---------------------------------------------------------

// A support force is what the structure puts on its support, in global axes.
// The cantilever of 3 m held at node 2 (x = 0): case 1 P = -10 kN at the tip
// puts Fz = P and My = (r x F)y = -x P = +30 kNm (|M| = P L) on the support;
// case 2 q = -5 kN/m puts Fz = q L = -15, My = -q L^2 / 2 = +22.5.
TEST_F(SupportForceTableTest, TheCantileverFixedEndCarriesPAndPL) {
  BuildCantilever(db, kDofNone);
  db.Supports().AddSupport(SupportAt(2, skGlobal, {1, 2, 3, 4, 5, 6}));
  Analyse("supports.kvs");
  const double p = kCantileverTip, m = -kCantileverTip * kCantileverLength;
  auto g = Open(0, 0);
  // The group heading of kind 0, then the support.
  ASSERT_EQ(g->DataRows, 2);
  const TCsTIgRec heading = g->Cache()->Record(1);
  EXPECT_EQ(heading.Support, -2);
  EXPECT_EQ(Cell(*g, 1, 2), DocumentText(791) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 1, 0), ResultTableMark(-13));
  const TCsTIgRec r = g->Cache()->Record(2);
  ASSERT_EQ(r.Support, 1);
  EXPECT_EQ(r.Number, 1);
  EXPECT_NEAR(r.Values[2], p, 1e-4 * std::fabs(p));
  EXPECT_NEAR(r.Values[4], m, 1e-4 * std::fabs(m));
  EXPECT_NEAR(r.Values[6], std::fabs(p), 1e-4 * std::fabs(p)) << "force vector length";
  EXPECT_NEAR(r.Values[7], std::fabs(m), 1e-4 * std::fabs(m)) << "moment vector length";
  for (int k : {0, 1, 3, 5}) EXPECT_NEAR(r.Values[k], 0.0, 1e-6) << k;
  // Columns: number, node, kind, Fx Fy Fz |F|, Mx My Mz |M|.
  EXPECT_EQ(Cell(*g, 2, 0), "1");
  EXPECT_EQ(Cell(*g, 2, 1), "2");
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(791));
  EXPECT_EQ(Cell(*g, 2, 5), SupportForceText(r.Values[2]));
  EXPECT_EQ(Cell(*g, 2, 8), SupportMomentText(r.Values[4]));

  // The envelope of the two cases names the case of each extreme.
  auto e = Open(3, 0, std::function<void(TCsTIgGrid&)>([](TCsTIgGrid& t) { t.SetMinMaxFlagsText("00100100"); }));
  // Fz and My (positions 2 and 5), two sides each, under the heading.
  ASSERT_EQ(e->DataRows, 5);
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  struct TSide {
    int32_t row, code;
    uint8_t side;
    double value;
    std::string name;
  };
  for (const TSide& c : std::vector<TSide>{{2, 3, 0, -15, case2},
                                           {3, 3, 1, p, case1},
                                           {4, 5, 0, 22.5, case2},
                                           {5, 5, 1, m, case1}}) {
    const TCsTIgRec x = e->Cache()->Record(c.row);
    EXPECT_EQ(std::make_tuple(Copied(x.Code), Copied(x.Side)), std::tie(c.code, c.side)) << c.row;
    EXPECT_NEAR(x.Values[c.code - 1], c.value, 1e-4 * std::fabs(c.value)) << c.row;
    EXPECT_EQ(Cell(*e, c.row, 5), c.name) << c.row;
  }
}

// A beam of 4 m on two supports, a pin at node 1 (x, y, z and the twist) and
// a roller at node 3 (y, z), P = -10 kN at mid-span (node 2): each end
// takes P / 2 = -5; no support restrains My, Mz, so they and the moment vector
// length are hidden in every mode.
class SupportBeamTest : public SupportForceTableTest {
 protected:
  void SetUp() override {
    SupportForceTableTest::SetUp();
    for (const double x : {0.0, 2.0, 4.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
    TMaterialRec mat{};
    mat.Name.Set("S235");
    mat.Ex = kCantileverE;
    mat.Poisson = 0.3;
    db.Materials().AddMaterial(mat);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.It = 2e-5, s.Iy = kCantileverI, s.Iz = kCantileverI, s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    fixture::AddLoadCases(db, 1);
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    TTeherRec load = fixture::MakeLoad(1, 2, 1);
    SetLoadSingle(load, 17, -10.0f);
    db.Loads().Append(&load);
    db.Supports().AddSupport(SupportAt(1, skGlobal, {1, 2, 3, 4}));
    db.Supports().AddSupport(SupportAt(3, skGlobal, {2, 3}));
    Analyse("supports.kvs");
  }
};

TEST_F(SupportBeamTest, EachEndTakesHalfTheLoadAndFreeDirectionsStayEmpty) {
  for (const uint8_t mode : {0, 3, 4}) {
    SCOPED_TRACE(int(mode));
    auto g = Open(mode, 2);
    const int32_t first = g->FirstValueColumn();
    // Fx Fy Fz |F| Mx shown, My Mz |M| hidden.
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(g->Columns[size_t(first + p)].Visible, p <= 4) << p;
    // The display options offer only the restrained components.
    EXPECT_EQ(g->ComponentFlags, (std::vector<bool>{true, true, true, true, true, false, false, false}));
  }
  auto g = Open(0, 2);
  // Heading, the pin, the roller, then the extremes' heading.
  ASSERT_EQ(g->FirstMinMaxRow, 4);
  for (int32_t row : {2, 3}) {
    const TCsTIgRec r = g->Cache()->Record(row);
    EXPECT_NEAR(r.Values[2], -5.0, 1e-4) << row;
    EXPECT_EQ(Cell(*g, row, 5), SupportForceText(r.Values[2])) << row;
  }
  // The roller restrains neither x nor a rotation: those cells are empty.
  EXPECT_EQ(Cell(*g, 3, 3), "");
  EXPECT_EQ(Cell(*g, 3, 7), "");
  EXPECT_NE(Cell(*g, 2, 3), "");
  // The extremes of Fz: both supports carry -5, the equal extreme kept as a
  // second rank on each side (the case fill matches no entity); the roller
  // never enters the lists of Fx or Mx, which it leaves free.
  int fzRows[2][3] = {};
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TCsTIgRec r = g->Cache()->Record(i);
    const int32_t slot = r.Code < 0 ? -r.Code : r.Code;
    if (slot == 1 || slot == 4) {
      EXPECT_EQ(r.Support, 1) << i;
    }
    if (slot != 3) continue;
    if (r.Rank >= 1 && r.Rank <= 2) ++fzRows[r.Side][r.Rank];
    EXPECT_NEAR(r.Values[2], -5.0, 1e-4) << i;
  }
  for (int side = 0; side < 2; ++side)
    EXPECT_EQ(std::make_pair(fzRows[side][1], fzRows[side][2]), std::make_pair(1, 1)) << side;
}

// ---- Results the test states --------------------------------------------------------------

class SupportStatedTest : public SupportForceTableTest {
 protected:
  std::unique_ptr<TStatedSupportGrid> OpenStated(
      uint8_t mode, uint8_t listMode,
      std::function<void(int32_t, uint8_t, int32_t, int32_t, TResultValues8&, std::string&)> answer =
          [](int32_t, uint8_t, int32_t, int32_t, TResultValues8& v, std::string& name) {
            for (float& x : v.v) x = 7;
            name = "C";
          }) {
    return Open<TStatedSupportGrid>(mode, listMode,
                                    [answer](TStatedSupportGrid& g) { g.answer = answer; });
  }
};

// Supports of kinds 2, 0, 3, 1, 0 (in that order) are listed by kind, each
// non-empty group under one heading row; no heading or separator asks for
// results; going to a number finds its support.
TEST_F(SupportStatedTest, SupportsAreGroupedByKindUnderHeadingRows) {
  for (int32_t n = 1; n <= 5; ++n) db.Nodes().AddNode({double(n), 0, 0}, 0, false, 0);
  const uint8_t kinds[] = {skEdgeNodal, skGlobal, skByReference, skByLine, skGlobal};
  for (int32_t i = 0; i < 5; ++i) db.Supports().AddSupport(SupportAt(i + 1, kinds[i], {3}));
  auto g = OpenStated(0, 0);
  // (support, kind) per row: headings -2.
  std::vector<std::pair<int32_t, int>> rows;
  for (int64_t i = 1; i <= g->Cache()->Count(); ++i) {
    const TCsTIgRec r = g->Cache()->Record(i);
    rows.emplace_back(Copied(r.Support), Copied(r.Kind));
  }
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int>>{
                      {-2, 0}, {2, 0}, {5, 0}, {-2, 1}, {4, 1}, {-2, 2}, {1, 2}, {-2, 3}, {3, 3}}));
  EXPECT_EQ(std::set<int32_t>(g->asked.begin(), g->asked.end()), (std::set<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(g->SupportCount(), 5);
  // Each heading's kind cell is bold and names the kind; the number of a
  // support is its place among the nodal supports.
  EXPECT_EQ(Cell(*g, 4, 2), DocumentText(792) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 8, 2), DocumentText(794) + ResultTableMark(-14));
  EXPECT_EQ(g->Cache()->Record(7).Number, 1);
  g->GoToRow(4);
  EXPECT_EQ(g->Row(), 5);

  // The envelope: headings and separators neither ask nor list; the list
  // option 1 makes neither.
  for (const uint8_t listMode : {0, 1}) {
    SCOPED_TRACE(int(listMode));
    auto e = OpenStated(3, listMode);
    for (const int32_t s : e->asked) EXPECT_GT(s, 0);
    int headings = 0, separators = 0;
    for (int64_t i = 1; i <= e->Cache()->Count(); ++i) {
      headings += e->Cache()->Record(i).Support == -2;
      separators += e->Cache()->Record(i).Support == -1;
    }
    EXPECT_EQ(headings, listMode == 1 ? 0 : 4);
    EXPECT_EQ(separators, listMode == 1 ? 0 : 4) << "after every support but the last";
  }
}

// The store answers every component, free or not: a support restraining only
// z shows Fz and the force vector length from Fz alone, nothing else, and
// takes part only in the lists of those two components.
TEST_F(SupportStatedTest, AFreeComponentShowsNothingWhateverTheStoreAnswers) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  db.Supports().AddSupport(SupportAt(1, skGlobal, {3}));
  db.Supports().AddSupport(SupportAt(2, skGlobal, {1, 2, 3}));
  auto g = OpenStated(0, 2, [](int32_t s, uint8_t, int32_t, int32_t, TResultValues8& v, std::string&) {
    for (float& x : v.v) x = s == 1 ? 7.0f : 2.0f;
    v.v[6] = v.v[7] = 99;
  });
  // Heading, support 1, support 2.
  ASSERT_EQ(g->FirstMinMaxRow, 4);
  // Columns: 3 Fx, 4 Fy, 5 Fz, 6 |F|, 7 Mx ... 10 |M|.
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  for (const TCellCase& c : std::vector<TCellCase>{{2, 3, ""},
                                                   {2, 4, ""},
                                                   {2, 5, SupportForceText(7)},
                                                   {2, 6, SupportForceText(7)},
                                                   {2, 7, ""},
                                                   {2, 10, ""},
                                                   {3, 3, SupportForceText(2)},
                                                   {3, 6, SupportForceText(2 * std::sqrt(3.0))},
                                                   {3, 8, ""}})
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  // The lists: Fx and Fy only support 2, Fz both; |F| both (rank order by
  // value); no moment list (no support restrains a rotation).
  std::vector<std::tuple<int32_t, int32_t, int>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i) {
    const TCsTIgRec r = g->Cache()->Record(i);
    if (r.Side == 0) section.emplace_back(r.Code < 0 ? -r.Code : r.Code, Copied(r.Support), Copied(r.Rank));
  }
  EXPECT_EQ(section, (std::vector<std::tuple<int32_t, int32_t, int>>{{1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {7, 2, 1}}));
  // No support restrains a rotation: the four moment columns are hidden in
  // every family, the force columns shown.
  for (const uint8_t mode : {0, 2, 6}) {
    auto t = OpenStated(mode, 2);
    const int32_t first = t->FirstValueColumn();
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(t->Columns[size_t(first + p)].Visible, p < 4) << int(mode) << "," << p;
  }
}

// A value that is not finite reads as invalid and never enters the lists;
// a fill that fails keeps no rows and says why.
TEST_F(SupportStatedTest, AnInvalidValueAndAFailingFill) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  db.Supports().AddSupport(SupportAt(1, skGlobal, {3}));
  db.Supports().AddSupport(SupportAt(2, skGlobal, {3}));
  auto g = OpenStated(0, 2, [](int32_t s, uint8_t, int32_t, int32_t, TResultValues8& v, std::string&) {
    v.v[2] = s == 1 ? std::numeric_limits<float>::infinity() : -4.0f;
  });
  EXPECT_EQ(Cell(*g, 2, 5), kInvalidCell);
  EXPECT_EQ(Cell(*g, 3, 5), SupportForceText(-4));
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache()->Count(); ++i)
    EXPECT_EQ(g->Cache()->Record(i).Support, 2) << i;

  int calls = 0;
  auto f = OpenStated(3, 2, [&calls](int32_t, uint8_t, int32_t, int32_t, TResultValues8&, std::string&) {
    if (++calls == 3) throw std::runtime_error("support results unreadable");
  });
  // The grid shows its empty state: one blank row outside any record.
  EXPECT_EQ(f->Mode(), 2);
  EXPECT_EQ(f->Cache(), nullptr);
  EXPECT_EQ(f->GetRowKind(1), 4);
  EXPECT_EQ(bar->Depth(), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("support results unreadable"), std::string::npos) << errors[0];
}

// Per mode, the layout slot of each column and the column of each slot.
TEST_F(SupportStatedTest, TheLayoutMapsOfTheThreeModes) {
  struct TMapCase {
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  const std::vector<TMapCase> cases = {
      {0, {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 1, 2, -1, -1, -1, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
      {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}},
      {5, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const TMapCase& c : cases) {
    auto g = OpenStated(c.mode, 2);
    EXPECT_EQ(g->StoreMap(), c.store) << int(c.mode);
    EXPECT_EQ(g->RestoreMap(), c.restore) << int(c.mode);
    EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount()) << int(c.mode);
  }
}

// In the critical set the last column's status text names the row and its
// critical combination; other columns and sets leave it to the grid.
TEST_F(SupportStatedTest, TheCriticalCombinationColumnExplainsItsRow) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Supports().AddSupport(SupportAt(1, skGlobal, {3}));
  auto g = OpenStated(5, 0, [](int32_t, uint8_t, int32_t side, int32_t, TResultValues8& v, std::string& name) {
    v.v[2] = side == 1 ? -1.0f : 1.0f;
    name = side == 1 ? "K-min" : "K-max";
  });
  // The heading, then the minimum and maximum rows of Fz (the force vector
  // length has no extremes of its own).
  ASSERT_EQ(g->DataRows, 3);
  // The grid's last column, behind the hidden value columns.
  int32_t last = -1;
  for (int32_t c = 0; c < g->ColCount(); ++c)
    if (g->LogicalColumn(c) == g->ColumnCount() - 1) last = c;
  ASSERT_GE(last, 0);
  std::string text;
  EXPECT_TRUE(g->GetStatusText(text, 2, last));
  EXPECT_EQ(text, Format(ProgramText(4073), 1) + ", " + ProgramText(3562) + "\n" + "K-min");
  EXPECT_EQ(Cell(*g, 3, 13), "K-max");
  EXPECT_FALSE(g->GetStatusText(text, 2, 0));
}

TEST_F(SupportStatedTest, TheFactoryMakesTheSupportTableForBothIds) {
  for (int32_t id : {2012, 2112}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultOrModelTableGrid(id, &form, &db);
    ASSERT_NE(dynamic_cast<TCsTIgGrid*>(g.get()), nullptr) << id;
    EXPECT_EQ(g->TablaJelleg, tjIgeny);
  }
}

}  // namespace
