// The spring and gap force tables: a spring in series with a load carries
// the load; a gap beside a spring takes its share of the load when it
// closes and nothing when it opens; on results a test states: the
// envelope's rows per component and side, the extremes, the critical
// modes without columns, the list options, a failing fill and the layout
// maps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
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
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "tables/results/ResultTableFactory.h"
#include "tables/results/SpringGapForceTables.h"
#include "ui/controls/KvComp00.h"

#include "tables/results/tests/ResultTableFixture.h"

namespace {

std::string SpringGapForceText(double v) { return GetQuantityObject(ResultForceQty)->FormatValue(float(v), false); }

using TSpringAnswer = std::function<void(int32_t, uint8_t, int32_t, int32_t, float (&)[6], std::string&)>;
using TGapAnswer = std::function<void(int32_t, uint8_t, int32_t, int32_t, float&, std::string&)>;

class TStatedSpringGrid : public TRugoIgeGrid {
 public:
  using TRugoIgeGrid::TRugoIgeGrid;
  TSpringAnswer answer;

 protected:
  void QuerySpring(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component, float (&values)[6],
                   std::string& name) override {
    for (float& v : values) v = 0;
    name.clear();
    if (answer) answer(line, caseKind, caseNo, component, values, name);
  }
};

class TStatedGapGrid : public TKontaktIgeGrid {
 public:
  using TKontaktIgeGrid::TKontaktIgeGrid;
  TGapAnswer answer;

 protected:
  void QueryGap(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t component, float& value,
                std::string& name) override {
    value = 0;
    name.clear();
    if (answer) answer(line, caseKind, caseNo, component, value, name);
  }
};

class SpringGapForceTableTest : public ResultTableFixture<TKVEGrid> {
 protected:
  int64_t AddSpring(int32_t a, int32_t b, float k) {
    const int64_t l = fixture::AddLine(db, a, b, lkSpring);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Spring.SystemKind = 1;
    // By copies: the stiffnesses lie unaligned in the packed record.
    const float all[6] = {k, k, k, k, k, k};
    static_assert(sizeof all == sizeof attr.Spring.Stiffness);
    std::memcpy(attr.Spring.Stiffness, all, sizeof all);
    db.Lines().PutAttr(l, attr);
    return l;
  }
  int64_t AddGap(int32_t a, int32_t b, uint8_t actsIn, float k) {
    const int64_t l = fixture::AddLine(db, a, b, lkGap, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Gap.ActsIn = actsIn;
    attr.Gap.ActiveStiffness = k;
    db.Lines().PutAttr(l, attr);
    return l;
  }
  void AddNodeLoad(int32_t loadCase, int32_t node, float fz) {
    TTeherRec f = fixture::MakeLoad(loadCase, node, 1);
    SetLoadSingle(f, 17, fz);
    db.Loads().Append(&f);
  }

};

// ---- A spring after a linear run ----------------------------------------------------------

// Node 1 held, a spring (k = 1000 in every direction, global axes) down to
// node 2 at z = -1; case 1 pulls node 2 down by 10 kN, case 2 pushes it up
// by 6 kN. The load passes through the spring alone: its z force is the load
// (10 and 6, of opposite senses), no other component carries anything.
TEST_F(SpringGapForceTableTest, ASpringInSeriesWithALoadCarriesTheLoad) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({0, 0, -1}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofAll);
  const int64_t spring = AddSpring(1, 2, 1000);
  fixture::AddLoadCases(db, 2);
  AddNodeLoad(1, 2, -10);
  AddNodeLoad(2, 2, 6);
  ASSERT_NO_FATAL_FAILURE(Analyse("spring.kvs"));

  auto g = Open<TRugoIgeGrid>(0, 0);
  ASSERT_EQ(g->DataRows, 1);
  const TRugoIgeRow r = g->Cache().Record(1);
  EXPECT_EQ(Copied(r.Element), spring);
  EXPECT_NEAR(std::fabs(r.Values[2]), 10.0, 1e-3);
  for (int k : {0, 1, 3, 4, 5}) EXPECT_NEAR(r.Values[k], 0.0, 1e-6) << k;
  // Columns: number, then the six values.
  EXPECT_EQ(Cell(*g, 1, 0), std::to_string(g->ElementNumber(int32_t(spring))));
  EXPECT_EQ(Cell(*g, 1, 3), SpringGapForceText(r.Values[2]));
  const float z1 = r.Values[2];

  // The envelope of z: the case of each sense on its side.
  auto e = Open<TRugoIgeGrid>(3, 0, [](TRugoIgeGrid& t) { t.SetMinMaxFlagsText("001000"); });
  ASSERT_EQ(e->DataRows, 2);
  const float z2 = -0.6f * z1;
  const std::string case1 = db.LoadCases().CaseName(1), case2 = db.LoadCases().CaseName(2);
  const TRugoIgeRow least = e->Cache().Record(1), most = e->Cache().Record(2);
  EXPECT_NEAR(least.Values[2], std::min(z1, z2), 1e-3);
  EXPECT_NEAR(most.Values[2], std::max(z1, z2), 1e-3);
  EXPECT_EQ(Cell(*e, 1, 3), z1 < z2 ? case1 : case2);
  EXPECT_EQ(Cell(*e, 2, 3), z1 < z2 ? case2 : case1);
  // The component is named once, on the minimum row; its own column is bold.
  EXPECT_EQ(Cell(*e, 1, 1), DocumentText(119));
  EXPECT_EQ(Cell(*e, 2, 1), "");
  EXPECT_EQ(Cell(*e, 1, 6), SpringGapForceText(least.Values[2]) + ResultTableMark(-14));
}

// A gap beside a spring: node 1 held, a spring (k = 1000) down to node 2 at
// z = -1, a gap acting in compression (active stiffness 1e5, none while
// open) from node 2 down to node 3, held; 10 kN push node 2 down. A linear
// run takes a gap without opening as closed: it takes 10 x 1e5 / (1e5 +
// 1e3) = 9.90099 kN; with an opening of 0.5 m it is open and takes nothing.
TEST_F(SpringGapForceTableTest, AGapTakesItsShareWhenClosedAndNothingWhenOpen) {
  const double closed = 10 * 1e5 / (1e5 + 1e3);
  for (const float opening : {0.0f, 0.5f}) {
    SCOPED_TRACE(opening);
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({0, 0, -1}, 0, false, 0);
    db.Nodes().AddNode({0, 0, -2}, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofAll);
    db.Nodes().PutDofMask(3, kDofAll);
    AddSpring(1, 2, 1000);
    const int64_t gap = AddGap(2, 3, 1, 1e5f);
    TLineAttrRec attr{};
    db.Lines().GetAttr(gap, attr);
    attr.Gap.Opening = opening;
    db.Lines().PutAttr(gap, attr);
    fixture::AddLoadCases(db, 1);
    AddNodeLoad(1, 2, -10);
    ASSERT_NO_FATAL_FAILURE(Analyse("gap.kvs"));
    auto g = Open<TKontaktIgeGrid>(0, 0);
    ASSERT_EQ(g->DataRows, 1);
    const TKontaktIgeRow r = g->Cache().Record(1);
    EXPECT_EQ(Copied(r.Element), gap);
    EXPECT_NEAR(std::fabs(r.Force), opening == 0 ? closed : 0.0, 1e-3 * closed);
    EXPECT_EQ(Cell(*g, 1, 1), DocumentText(618));
    EXPECT_EQ(Cell(*g, 1, 2), SpringGapForceText(r.Force));
  }
}

// ---- Results the test states --------------------------------------------------------------

// Two springs; per spring and component the stated values: slot k of
// spring s is s * 10 + k on the maximum side, the negative on the minimum
// side.
class SpringGapForceStatedTest : public SpringGapForceTableTest {
 protected:
  void SetUp() override {
    SpringGapForceTableTest::SetUp();
    for (int32_t n = 0; n < 4; ++n) db.Nodes().AddNode({double(n), 0, 0}, 0, false, 0);
    springs = {AddSpring(1, 2, 1000), AddSpring(3, 4, 1000)};
  }
  static void Answer(int32_t line, uint8_t caseKind, int32_t caseNo, int32_t, float (&v)[6], std::string& name) {
    for (int k = 0; k < 6; ++k) v[k] = float(line * 10 + k + 1) * (caseKind != 0 && caseNo == 1 ? -1.0f : 1.0f);
    name = caseKind == 0 ? "" : caseNo == 1 ? "C1" : "C2";
  }
  std::unique_ptr<TStatedSpringGrid> OpenSprings(uint8_t mode, uint8_t listMode, const std::string& flags,
                                                 TSpringAnswer answer = Answer) {
    return Open<TStatedSpringGrid>(mode, listMode, [flags, answer](TStatedSpringGrid& g) {
      g.SetMinMaxFlagsText(flags);
      g.answer = answer;
    });
  }
  std::vector<int64_t> springs;
};

// All six components selected: per spring 12 rows (component by side), each
// holding all six values of the case that makes its own component extreme,
// then a separator between the springs; the extremes' section after them.
TEST_F(SpringGapForceStatedTest, TheEnvelopeListsEveryComponentBySide) {
  auto g = OpenSprings(3, 2, "111111");
  ASSERT_EQ(g->FirstMinMaxRow, 12 + 1 + 12 + 1);
  for (int32_t row = 1; row <= 12; ++row) {
    const TRugoIgeRow r = g->Cache().Record(row);
    EXPECT_EQ(std::make_tuple(Copied(r.Element), Copied(r.Code), int(r.Side), Copied(r.Rank)),
              std::make_tuple(int32_t(springs[0]), (row - 1) / 2 + 1, (row - 1) % 2, -1))
        << row;
  }
  EXPECT_EQ(g->GetRowKind(13), 1);
  EXPECT_EQ(g->Cache().Record(14).Element, springs[1]);
  // The number on the spring's first row only; the side and case on each.
  EXPECT_NE(Cell(*g, 1, 0), "");
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(22));
  EXPECT_EQ(Cell(*g, 2, 3), "C2");
  // Row 3: the minimum of slot 2 of spring 1 (-12), bold; slot 1 plain.
  EXPECT_EQ(Cell(*g, 3, 5), SpringGapForceText(-12) + ResultTableMark(-14));
  EXPECT_EQ(Cell(*g, 3, 4), SpringGapForceText(-11));
  // The section: per slot the minimum (spring 2, -(20 + k)) and the maximum
  // (spring 2, 20 + k), each alone.
  std::vector<std::tuple<int32_t, int, int, float>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache().Count(); ++i) {
    const TRugoIgeRow r = g->Cache().Record(i);
    section.emplace_back(Copied(r.Code), Copied(r.Side), Copied(r.Rank), Copied(r.Values[std::abs(r.Code) - 1]));
  }
  std::vector<std::tuple<int32_t, int, int, float>> expected;
  for (int32_t k = 1; k <= 6; ++k) {
    expected.emplace_back(k, 0, 1, -float(springs[1] * 10 + k));
    expected.emplace_back(k, 1, 1, float(springs[1] * 10 + k));
  }
  EXPECT_EQ(section, expected);
  const int32_t first = g->FirstMinMaxRow + 1;
  EXPECT_EQ(Cell(*g, first, 4), SpringGapForceText(-float(springs[1] * 10 + 1)) + ResultTableMark(-12));
  EXPECT_EQ(Cell(*g, first, 5), SpringGapForceText(-float(springs[1] * 10 + 2)) + ResultTableMark(-2));
  std::string label;
  g->GetRowTitle(first, label);
  EXPECT_NE(label.find(ProgramText(648)), std::string::npos) << label;
}

// In the case set: no case column, rows of serial 0, no separators; equal
// values in two springs make a second rank, the ambiguous entry shows "*".
TEST_F(SpringGapForceStatedTest, TheCaseSetAndItsExtremes) {
  auto g = OpenSprings(0, 2, "100000", [](int32_t, uint8_t, int32_t, int32_t, float (&v)[6], std::string&) {
    for (float& x : v) x = 5;
  });
  EXPECT_EQ(g->ColumnCount(), 7);
  ASSERT_EQ(g->FirstMinMaxRow, 3);
  for (int32_t row : {1, 2}) EXPECT_EQ(g->Cache().Record(row).Serial, 0);
  std::vector<std::tuple<int32_t, int, int>> section;
  for (int64_t i = g->FirstMinMaxRow + 1; i <= g->Cache().Count(); ++i) {
    const TRugoIgeRow r = g->Cache().Record(i);
    section.emplace_back(Copied(r.Element), r.Side, Copied(r.Rank));
  }
  EXPECT_EQ(section, (std::vector<std::tuple<int32_t, int, int>>{{int32_t(springs[0]), 0, 1},
                                                                 {int32_t(springs[1]), 0, 2},
                                                                 {int32_t(springs[0]), 1, 1},
                                                                 {int32_t(springs[1]), 1, 2}}));
  const int32_t first = g->FirstMinMaxRow + 1;
  if (g->Cache().Record(first).Code < 0) {
    EXPECT_EQ(Cell(*g, first, 2), "*" + ResultTableMark(-2));
  }
  EXPECT_EQ(Cell(*g, first + 1, 1), SpringGapForceText(5) + ResultTableMark(-11));
}

// The critical modes define no columns and show nothing, while the rows
// still hold the envelope's extremes; the list option 1 keeps only the
// section; no layout is stored or restored in the critical modes.
TEST_F(SpringGapForceStatedTest, CriticalModesAndListOptions) {
  auto g = OpenSprings(5, 0, "100000");
  EXPECT_EQ(g->ColumnCount(), 0);
  EXPECT_TRUE(g->StoreMap().empty());
  ASSERT_EQ(g->Cache().Count(), 5);
  EXPECT_EQ(g->Cache().Record(1).Values[0], -float(springs[0] * 10 + 1));
  EXPECT_EQ(Cell(*g, 1, 0), "");

  auto only = OpenSprings(3, 1, "100000");
  for (int64_t i = 1; i <= only->Cache().Count(); ++i) EXPECT_NE(only->Cache().Record(i).Element, -1) << i;
  EXPECT_EQ(only->FirstMinMaxRow, 1);
  EXPECT_EQ(only->Cache().Count(), 3);
}

// A query that raises leaves no rows and says why; a value that is not
// finite reads as invalid and stays out of the extremes.
TEST_F(SpringGapForceStatedTest, AFailingFillAndAnInvalidValue) {
  int calls = 0;
  auto g = OpenSprings(3, 2, "111111", [&calls](int32_t, uint8_t, int32_t, int32_t, float (&)[6], std::string&) {
    if (++calls == 4) throw std::runtime_error("spring results unreadable");
  });
  EXPECT_EQ(g->Cache().Count(), 0);
  EXPECT_EQ(g->GetRowKind(1), 4);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("spring results unreadable"), std::string::npos);
  EXPECT_EQ(bar->Depth(), 0);

  const int64_t first = springs[0];
  auto n = OpenSprings(0, 2, "100000", [first](int32_t line, uint8_t, int32_t, int32_t, float (&v)[6], std::string&) {
    v[0] = line == first ? std::numeric_limits<float>::quiet_NaN() : 3.0f;
  });
  EXPECT_EQ(Cell(*n, 1, 1), kInvalidCell);
  for (int64_t i = n->FirstMinMaxRow + 1; i <= n->Cache().Count(); ++i)
    EXPECT_EQ(n->Cache().Record(i).Element, springs[1]) << i;
}

// Per mode of each table, the layout slot of each column and the column of
// each slot.
TEST_F(SpringGapForceStatedTest, TheLayoutMaps) {
  struct TMapCase {
    bool gap;
    uint8_t mode;
    std::vector<int32_t> store, restore;
  };
  const std::vector<TMapCase> cases = {
      {false, 0, {0, 4, 5, 6, 7, 8, 9}, {0, -1, -1, -1, 1, 2, 3, 4, 5, 6}},
      {false, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {false, 6, {}, {}},
      {true, 0, {0, 1, 4}, {0, 1, -1, -1, 2}},
      {true, 1, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {true, 4, {}, {}},
  };
  for (const TMapCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap) + "/" + std::to_string(c.mode));
    std::unique_ptr<TSpringGapGridBase> g;
    if (c.gap) g = Open<TKontaktIgeGrid>(c.mode, 2);
    else g = Open<TRugoIgeGrid>(c.mode, 2);
    EXPECT_EQ(g->StoreMap(), c.store);
    EXPECT_EQ(g->RestoreMap(), c.restore);
    EXPECT_EQ(int32_t(g->StoreMap().size()), g->ColumnCount());
  }
}

// Gaps: no separators, the number and kind on the minimum row only, a
// one-line force caption, the kind's description in the status text.
TEST_F(SpringGapForceStatedTest, TheGapTableShowsNoSeparators) {
  const int64_t tension = AddGap(1, 3, 0, 1e5f), compression = AddGap(2, 4, 1, 1e5f);
  auto g = Open<TStatedGapGrid>(3, 2, [](TStatedGapGrid& t) {
    t.SetMinMaxFlagsText("1");
    t.answer = [](int32_t line, uint8_t, int32_t caseNo, int32_t component, float& v, std::string& name) {
      EXPECT_EQ(component, 68);
      v = float(line) * (caseNo == 1 ? -1.0f : 1.0f);
      name = caseNo == 1 ? "C1" : "C2";
    };
  });
  ASSERT_EQ(g->FirstMinMaxRow, 5);
  for (int32_t row = 1; row <= 4; ++row) EXPECT_GT(g->Cache().Record(row).Element, 0) << row;
  EXPECT_EQ(g->Cache().Record(1).Element, tension);
  EXPECT_EQ(Cell(*g, 1, 1), DocumentText(617));
  EXPECT_EQ(Cell(*g, 2, 1), "");
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 3, 1), DocumentText(618));
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(22));
  EXPECT_EQ(Cell(*g, 4, 4), SpringGapForceText(double(compression)));
  EXPECT_EQ(g->Columns[4].Caption.find('|'), std::string::npos) << g->Columns[4].Caption;
  // The extremes: the compression gap's -line and +line.
  const TKontaktIgeRow least = g->Cache().Record(6);
  EXPECT_EQ(std::make_tuple(Copied(least.Element), int(least.Side), Copied(least.Rank)), std::make_tuple(int32_t(compression), 0, 1));
  EXPECT_EQ(Cell(*g, 6, 4), SpringGapForceText(-double(compression)) + ResultTableMark(-12));
  EXPECT_EQ(Cell(*g, 6, 0), std::to_string(g->ElementNumber(int32_t(compression))) + ResultTableMark(-2));
  std::string status;
  EXPECT_TRUE(g->GetStatusText(status, 1, 1));
  std::string label;
  g->GetRowTitle(1, label);
  EXPECT_EQ(status, label + ": " + ProgramText(3463));
  g->GoToRow(g->ElementNumber(int32_t(compression)));
  EXPECT_EQ(g->Row(), 3);
}

TEST_F(SpringGapForceStatedTest, TheFactoryMakesBothTablesForTheirIds) {
  for (int32_t id : {2015, 2126, 2016, 2127}) {
    std::unique_ptr<TTmrDrawGrid> g = CreateResultOrModelTableGrid(id, &form, &db);
    const bool spring = id == 2015 || id == 2126;
    EXPECT_EQ(dynamic_cast<TRugoIgeGrid*>(g.get()) != nullptr, spring) << id;
    EXPECT_EQ(dynamic_cast<TKontaktIgeGrid*>(g.get()) != nullptr, !spring) << id;
    EXPECT_EQ(g->TablaJelleg, tjIgeny);
  }
}

}  // namespace
