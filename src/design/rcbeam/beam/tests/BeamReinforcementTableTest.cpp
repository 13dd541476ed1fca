// The beam reinforcement table and summary read the chain's design in place:
// two rows per point with the envelope halves in the moment sign's order, the
// summary's significant points by the turning-point rule with its relative
// tolerance, the torsion columns only with torsion, and the layout ids and
// column sets by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/TextMarks.h"

namespace {

// The display units the expected texts are worked in: lengths along the
// chain in m (3 decimals), section lengths in mm (1), areas in cm² (2),
// forces in kN (2), moments in their internal kNm (2).
class TGerTableUnits {
 public:
  TGerTableUnits() {
    own_ = GetQuantityObject(1) == nullptr;
    if (own_) CreateQuantityObjects();
    Set("BEAMLENGTH", 4, 3);
    Set("XSECTIONSIZE", 1, 1);
    Set("AREA", 2, 2);
    Set("FORCE", 3, 2);
    Set("MOMENT", 0, 2);
  }
  ~TGerTableUnits() {
    for (const TSaved& s : saved_) {
      s.Unit->BaseUnit = s.BaseUnit;
      s.Unit->DisplayUnit = s.DisplayUnit;
      s.Unit->Decimals = s.Decimals;
    }
    if (own_) FreeQuantityObjects();
  }
  TGerTableUnits(const TGerTableUnits&) = delete;
  TGerTableUnits& operator=(const TGerTableUnits&) = delete;

 private:
  struct TSaved {
    TMertekObj* Unit;
    int32_t BaseUnit, DisplayUnit, Decimals;
  };
  void Set(const char* key, int32_t unit, int32_t decimals) {
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
      const TQuantityKind* q = QuantityKind(k);
      if (!q || std::string(q->key) != key) continue;
      TMertekObj* m = GetQuantityObject(k);
      saved_.push_back({m, m->BaseUnit, m->DisplayUnit, m->Decimals});
      m->BaseUnit = q->internalUnit;
      m->DisplayUnit = unit > 0 ? unit : m->BaseUnit;
      m->Decimals = decimals;
    }
  }
  bool own_ = false;
  std::vector<TSaved> saved_;
};

// A designed chain written by hand: point k at x = k - 1, its records set
// by the test.
struct TGerHandChain {
  TBeamChain chain;
  explicit TGerHandChain(int32_t n) {
    for (int32_t k = 1; k <= n; ++k) {
      chain.PointXStore.Add(double(k - 1));
      TGerForceRec f{0, 10.0f * float(k), 0, 0};
      chain.ForceStore.Append(&f);
    }
    chain.BendingResults.assign(size_t(n), TGerBendingPair{});
    chain.ShearResults.assign(size_t(n), TGerShearRec{});
    chain.TorsionResults.assign(size_t(n), TGerTorsionRec{});
    for (TGerShearRec& s : chain.ShearResults) s.Sg = s.Smax = 0.3;
    chain.Request.MomentSign = 1;
    chain.DesignDone = true;
  }
  TGerBendingRec& Lower(int32_t k) { return chain.BendingResults[size_t(k - 1)].Lower; }
  TGerBendingRec& Upper(int32_t k) { return chain.BendingResults[size_t(k - 1)].Upper; }
};

std::string GerTop(const std::string& text) { return text + std::string(kCellCodeMarkUtf8) + "-2"; }
std::string GerBold(const std::string& text) { return text + std::string(kCellCodeMarkUtf8) + "-11"; }

class BeamReinforcementTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenTextTables(); }
  TGerTableUnits units_;
};

// The lower steel of each point (cm² shown = m² × 1e4) and the summary's
// points: the ends always, and the points where the steel turns or a
// plateau starts or ends.
struct TGerSigCase {
  const char* Name;
  std::vector<double> LowerAs;  // m², one per point
  std::vector<int32_t> Points;  // significant, 1-based
};

class GerSignificantPoints : public BeamReinforcementTableTest,
                             public ::testing::WithParamInterface<TGerSigCase> {};

TEST_P(GerSignificantPoints, FollowTheTurningPointRule) {
  const TGerSigCase& c = GetParam();
  TGerHandChain h(int32_t(c.LowerAs.size()));
  for (size_t i = 0; i < c.LowerAs.size(); ++i) h.Lower(int32_t(i + 1)).As = float(c.LowerAs[i]);
  TGerReinforcementTable t(h.chain, 2, true);
  EXPECT_EQ(t.SignificantPoints(), c.Points);
  EXPECT_EQ(t.DataRows(), int32_t(c.Points.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GerSignificantPoints,
    ::testing::Values(
        // One or two points: all of them.
        TGerSigCase{"OnePoint", {1e-3}, {1}}, TGerSigCase{"TwoPoints", {1e-3, 2e-3}, {1, 2}},
        // Rising steadily: only the ends.
        TGerSigCase{"Monotone", {1e-4, 2e-4, 3e-4, 4e-4, 5e-4}, {1, 5}},
        // A peak at point 3.
        TGerSigCase{"Peak", {1e-4, 2e-4, 5e-4, 2e-4, 1e-4}, {1, 3, 5}},
        // A plateau over points 2 to 4: its start and its end.
        TGerSigCase{"Plateau", {1e-4, 5e-4, 5e-4, 5e-4, 1e-4}, {1, 2, 4, 5}},
        // Point 3 differs from both neighbours by 0.00005 relative: equal
        // within 0.0001, so point 3 is no turning point; 2 and 4 still are
        // (2 ends the rise, 4 starts the fall) as plateau ends.
        TGerSigCase{"WithinTolerance", {1e-4, 5e-4, 5.00025e-4, 5e-4, 1e-4}, {1, 2, 4, 5}},
        // 0.0002 relative is a difference: the steel rises to point 3 and
        // falls after it, a peak of its own; 2 and 4 lie on the slopes.
        TGerSigCase{"BeyondTolerance", {1e-4, 5e-4, 5.001e-4, 5e-4, 1e-4}, {1, 3, 5}},
        // All equal: only the ends.
        TGerSigCase{"Flat", {3e-4, 3e-4, 3e-4, 3e-4}, {1, 4}}),
    [](const ::testing::TestParamInfo<TGerSigCase>& i) { return std::string(i.param.Name); });

TEST_F(BeamReinforcementTableTest, CompareIsRelativeWithAnAbsoluteFloor) {
  // a, b, expected: |δ| < m·0.0001 or |δ| < 1e-10 is equal.
  struct {
    double a, b;
    int32_t expected;
  } cases[] = {{0, 0, 0},         {1, 1.00009, 0},  {1, 1.0002, -1},   {1.0002, 1, 1},
               {1e-12, 5e-11, 0}, {-2, -2.001, 1},  {0, 1e-9, -1}};
  for (const auto& c : cases) EXPECT_EQ(GerCompare(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// The table: row 1 the chain length, then two rows per point; the first
// row of a point shows the lower half for a positive moment sign and every
// cell of it carries the line mark; from column 8 on the second row has
// no values.
TEST_F(BeamReinforcementTableTest, TwoRowsPerPointInTheMomentSignsOrder) {
  TGerHandChain h(2);
  h.Lower(2).M = -50;
  h.Lower(2).As = 4.5e-4f;   // 4.50 cm²
  h.Lower(2).As2 = 1e-4f;    // 1.00 cm² compression steel
  h.Lower(2).Y = 0.0625f;    // 62.5 mm
  h.Upper(2).M = 20;
  h.Upper(2).As = 1e-4f;
  h.Upper(2).AsMin = 2e-4f;  // shown: max(As, As,min) = 2.00
  h.chain.ShearResults[1].Vmin = -30;
  h.chain.ShearResults[1].Vmax = 20;  // shown: -30 (larger magnitude)
  h.chain.ShearResults[1].Sg = 0.2;
  h.chain.ShearResults[1].Smax = 0.15;  // shown: min = 150.0 mm
  TGerReinforcementTable t(h.chain, 2, false);
  ASSERT_EQ(t.DataRows(), 5);
  ASSERT_EQ(t.Columns().size(), 16u);
  EXPECT_EQ(t.CellText(1, 1), "L = 1.000 m");
  EXPECT_EQ(t.CellText(1, 3), "");
  // Point 2 has rows 4 and 5.
  EXPECT_EQ(t.RowOfPoint(2), 4);
  EXPECT_EQ(t.CellText(4, 0), GerTop("2"));
  EXPECT_EQ(t.CellText(4, 1), GerTop("1.000"));
  EXPECT_EQ(t.CellText(4, 3), GerTop("-50.00"));
  EXPECT_EQ(t.CellText(4, 4), GerTop("4.50"));
  EXPECT_EQ(t.CellText(4, 5), GerTop("1.00 (-)"));
  EXPECT_EQ(t.CellText(4, 6), GerTop("62.5"));
  EXPECT_EQ(t.CellText(4, 8), GerTop("20.00"));  // V of case 1 at point 2: 10·2
  EXPECT_EQ(t.CellText(4, 9), GerTop("-30.00"));
  EXPECT_EQ(t.CellText(4, 10), GerTop("150.0"));
  EXPECT_EQ(t.CellText(5, 0), "");
  EXPECT_EQ(t.CellText(5, 3), "20.00");
  EXPECT_EQ(t.CellText(5, 4), "2.00");
  EXPECT_EQ(t.CellText(5, 5), "0");
  for (int32_t c = 8; c < 16; ++c) EXPECT_EQ(t.CellText(5, c), "<invalid>") << c;
  // A copy carries the numbers in the internal units beside the texts.
  EXPECT_DOUBLE_EQ(t.CellValue(4, 4), double(4.5e-4f));
  EXPECT_DOUBLE_EQ(t.CellValue(4, 9), -30);
  EXPECT_DOUBLE_EQ(t.CellValue(4, 0), 2);
  EXPECT_DOUBLE_EQ(t.CellValue(5, 9), 0);

  // A negative moment sign puts the upper half first.
  h.chain.Request.MomentSign = -1;
  TGerReinforcementTable u(h.chain, 2, false);
  EXPECT_EQ(u.CellText(4, 3), GerTop("20.00"));
  EXPECT_EQ(u.CellText(5, 3), "-50.00");
}

// Summary cells: the lower half's moment first for a positive sign, the
// upper steel before the lower one, significant values bold.
TEST_F(BeamReinforcementTableTest, SummaryMarksTheQuantitiesThatTurn) {
  TGerHandChain h(3);
  h.Lower(2).As = 5e-4f;  // a peak of the lower steel at point 2
  h.Lower(2).M = -80;
  h.Upper(2).M = 10;
  TGerReinforcementTable t(h.chain, 2, true);
  ASSERT_EQ(t.SignificantPoints(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(t.SignificantFlags()[1], kGerSigAsLower);
  EXPECT_EQ(t.CellText(3, 0), "2");
  EXPECT_EQ(t.CellText(3, 2), "-80.00");
  EXPECT_EQ(t.CellText(3, 3), "10.00");
  EXPECT_EQ(t.CellText(3, 4), "0");
  EXPECT_EQ(t.CellText(3, 5), GerBold("5.00"));
  EXPECT_EQ(t.RowOfPoint(2), 3);
  EXPECT_EQ(t.RowOfPoint(4), 0);
}

// Column sets, layout ids, print cut columns and the torsion columns by
// code: Hungarian 121, Romanian 122, Eurocode 120; the summaries 124, 125,
// 123.
TEST_F(BeamReinforcementTableTest, ColumnSetsAndLayoutIdsByCode) {
  TGerHandChain h(3);
  struct {
    int32_t Code;
    bool Summary;
    size_t Columns;
    uint16_t Layout;
    std::vector<int32_t> Torsion;
  } cases[] = {
      {0, false, 16, 121, {14, 15}},         {1, false, 20, 122, {15, 16, 17, 18}},
      {2, false, 16, 120, {14, 15}},         {8, false, 16, 120, {14, 15}},
      {0, true, 12, 124, {10, 11}},          {1, true, 15, 125, {9, 10}},
      {2, true, 12, 123, {10, 11}},
  };
  for (const auto& c : cases) {
    TGerReinforcementTable t(h.chain, c.Code, c.Summary);
    EXPECT_EQ(t.Columns().size(), c.Columns) << c.Code << c.Summary;
    EXPECT_EQ(t.LayoutId(), c.Layout) << c.Code << c.Summary;
    EXPECT_EQ(t.TorsionColumns(), c.Torsion) << c.Code << c.Summary;
  }
  // The Romanian table's columns 11 to 14: c, Qb, Qsw and their sum.
  h.chain.ShearResults[0].R1 = 0.4;
  h.chain.ShearResults[0].R2 = 30;
  h.chain.ShearResults[0].R3 = 12.5;
  TGerReinforcementTable ro(h.chain, 1, false);
  EXPECT_EQ(ro.CellText(2, 11), GerTop("400.0"));
  EXPECT_EQ(ro.CellText(2, 14), GerTop("42.50"));
}

// Without torsion the torsion columns stay hidden; a torsion curve with a
// value shows them.
TEST_F(BeamReinforcementTableTest, TorsionColumnsFollowTheTorsionCurves) {
  TGerHandChain h(3);
  TGerReinforcementTable none(h.chain, 2, false);
  EXPECT_FALSE(none.TorsionShown());
  h.chain.ResultMax[24] = 1e-4;  // Asl
  EXPECT_TRUE(TGerReinforcementTable(h.chain, 2, false).TorsionShown());
  h.chain.ResultMax[24] = 0;
  h.chain.ResultMin[25] = -3;  // T
  EXPECT_TRUE(TGerReinforcementTable(h.chain, 2, true).TorsionShown());
}

}  // namespace
