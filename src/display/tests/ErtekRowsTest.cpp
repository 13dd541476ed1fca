// The rows of the result value window without the window: which label,
// value and unit each fill puts on which row, the highlighted row, the "*"
// of the rows not shown, one and two columns, damaged records; the page
// sizes and the placement beside the picked point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "display/ErtekBarRows.h"
#include "display/ErtekPointRows.h"
#include "display/ErtekRows.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

namespace {

// A row split as the value list splits it: the label part, the value part,
// and whether it carries the highlight.
struct TErtekRowParts {
  std::string Left, Right;
  bool Bold = false;
};

TErtekRowParts SplitErtekRow(std::string row) {
  TErtekRowParts p;
  if (row.size() >= kErtekHighlight.size() &&
      row.compare(row.size() - kErtekHighlight.size(), kErtekHighlight.size(), kErtekHighlight) == 0) {
    p.Bold = true;
    row.resize(row.size() - kErtekHighlight.size());
  }
  const size_t bar = row.find('|');
  p.Left = row.substr(0, bar);
  p.Right = bar == std::string::npos ? std::string() : row.substr(bar + 1);
  return p;
}

std::string ErtekQtyText(int32_t q, double x) { return GetQuantityObject(q)->FormatValue(x, false); }

// Entry n of the test records: column 1 holds ErtekTestValue(n), column 2
// its negative.
float ErtekTestValue(int32_t n) { return 1.2345f * float(n); }
double ErtekV(int32_t n) { return double(ErtekTestValue(n)); }

class ErtekRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    // Each quantity its own number of decimals, so that a value in the
    // wrong quantity shows.
    for (int32_t q : {28, 29, 30, 31, 32, 33, 34, 35, 46, 47, 48, 49, 54}) GetQuantityObject(q)->Decimals = q % 7;
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // A request with values ErtekV(n) (n = 1, 2, ...) in column 1 and their
  // negatives in column 2.
  static TErtekRequest Request(int32_t columns, int32_t count, int32_t displayed, bool showAll = true) {
    TErtekRequest r;
    r.Caption = "Node 7";
    r.Columns = columns;
    r.DisplayedRow = displayed;
    r.ShowAll = showAll;
    r.CaseName1 = "LC1";
    r.CaseName2 = "LC2";
    for (int32_t n = 1; n <= count; ++n) {
      r.Values1.push_back(ErtekTestValue(n));
      r.Values2.push_back(-ErtekTestValue(n));
    }
    return r;
  }
};

using TLabelRoutine = void (*)(int32_t n, bool withUnit, std::string& result);

struct TPairFillCase {
  const char* name;
  TErtekPage (*fill)(const TErtekRequest&);
  int32_t rows;
  TLabelRoutine label;
  int32_t forceQty, momentQty;  // rows 1-3 and 7; rows 4-6 and 8
  int32_t titleWidth;
};

}  // namespace

// Displacements, nodal, line and surface supports and springs: every row
// its label with unit, the entry of its own number in its quantity, the
// displayed row in bold, in one and in two columns.
TEST_F(ErtekRowsTest, PointAndSupportFillsListEveryComponentWithItsLabelAndUnit) {
  const TPairFillCase cases[] = {
      {"displacement", DisplacementRows, 8, [](int32_t n, bool u, std::string& s) { GetDisplacementLabel(n, u, false, s); },
       DisplacementQty, RotationQty, 100},
      {"nodal support", NodalSupportRows, 8, [](int32_t n, bool u, std::string& s) { GetNodalSupportLabel(n, u, false, s); },
       ResultForceQty, ResultMomentQty, 95},
      {"line support", LineSupportRows, 8, [](int32_t n, bool u, std::string& s) { GetLineSupportLabel(n, u, false, s); },
       ResultLineForceQty, ResultLineMomentQty, 95},
      {"surface support", SurfaceSupportRows, 3,
       [](int32_t n, bool u, std::string& s) { GetSurfaceSupportLabel(n, u, false, s); }, ResultAreaForceQty,
       ResultAreaForceQty, 95},
      {"spring", SpringRows, 6, [](int32_t n, bool u, std::string& s) { GetSpringLabel(n, u, false, s); },
       ResultForceQty, ResultMomentQty, 95},
  };
  for (const TPairFillCase& c : cases) {
    for (int32_t columns : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(columns) + " column(s)");
      const int32_t displayed = c.rows == 3 ? 2 : 7;  // a resultant where there is one
      TErtekRequest r = Request(columns, c.rows, displayed);
      r.Title1 = "Min";
      r.Title2 = "Max";
      const TErtekPage page = c.fill(r);
      EXPECT_EQ(page.Caption, "Node 7");
      EXPECT_EQ(page.CaseName1, "LC1");
      ASSERT_EQ(page.Rows1.size(), size_t(c.rows));
      ASSERT_EQ(page.Rows2.size(), columns == 2 ? size_t(c.rows) : 0u);
      EXPECT_EQ(page.PageKind, columns == 2 ? epTwoColumns : epOneColumn);
      EXPECT_EQ(page.Title1, "Min");
      EXPECT_EQ(page.Title2, columns == 2 ? "Max" : "");
      EXPECT_EQ(page.Title1Left, columns == 2 ? 60 : 10);
      EXPECT_EQ(page.Title1Width, columns == 2 ? c.titleWidth : 140);
      for (int32_t n = 1; n <= c.rows; ++n) {
        const int32_t q = (n >= 4 && n <= 6) || n == 8 ? c.momentQty : c.forceQty;
        std::string label;
        c.label(n, true, label);
        ASSERT_NE(label.find('['), std::string::npos) << "labels carry their unit";
        const TErtekRowParts p1 = SplitErtekRow(page.Rows1[size_t(n - 1)]);
        EXPECT_EQ(p1.Left, label + " =") << n;
        EXPECT_EQ(p1.Right, ErtekQtyText(q, ErtekV(n))) << n;
        EXPECT_EQ(p1.Bold, n == displayed) << n;
        if (columns == 2) {
          const TErtekRowParts p2 = SplitErtekRow(page.Rows2[size_t(n - 1)]);
          EXPECT_EQ(p2.Left, "") << "labels stand once, in the first column";
          EXPECT_EQ(p2.Right, ErtekQtyText(q, -ErtekV(n))) << n;
          EXPECT_EQ(p2.Bold, n == displayed) << n;
        }
      }
    }
  }
  // The quantities differ, so rows in the wrong one would show.
  EXPECT_NE(ErtekQtyText(DisplacementQty, ErtekV(4)), ErtekQtyText(RotationQty, ErtekV(4)));
  EXPECT_NE(ErtekQtyText(ResultForceQty, ErtekV(4)), ErtekQtyText(ResultMomentQty, ErtekV(4)));
}

// Not every value shown: only the displayed row keeps its value, in both
// columns; the gap's single row keeps it always; a displayed row without a
// row of its own leaves every value a "*".
TEST_F(ErtekRowsTest, RowsNotShownBecomeStarsInBothColumnsExceptTheGap) {
  TErtekPage page = DisplacementRows(Request(2, 8, 3, false));
  for (size_t i = 0; i < 8; ++i) {
    const bool displayed = i == 2;
    EXPECT_EQ(SplitErtekRow(page.Rows1[i]).Right == "*", !displayed) << i;
    EXPECT_EQ(SplitErtekRow(page.Rows2[i]).Right == "*", !displayed) << i;
  }
  page = DisplacementRows(Request(1, 8, 0, false));
  for (const std::string& row : page.Rows1) {
    EXPECT_EQ(SplitErtekRow(row).Right, "*");
    EXPECT_FALSE(SplitErtekRow(row).Bold);
  }
  for (int32_t displayed : {1, 0}) {
    page = GapRows(Request(2, 1, displayed, false));
    ASSERT_EQ(page.Rows1.size(), 1u);
    EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Right, ErtekQtyText(ResultForceQty, ErtekV(1)));
    EXPECT_EQ(SplitErtekRow(page.Rows2[0]).Right, ErtekQtyText(ResultForceQty, -ErtekV(1)));
    EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Bold, displayed == 1);
    std::string label;
    GetGapLabel(true, false, label);
    EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Left, label + " =");
  }
}

// Mode and buckling shapes: one column on the list page whatever the
// request's columns, no case name, labels without unit, the title at the
// list page's place.
TEST_F(ErtekRowsTest, ShapesListEightRowsWithoutUnitOnTheListPage) {
  struct TShapeCase {
    TErtekPage (*fill)(const TErtekRequest&);
    void (*label)(int32_t, bool, std::string&);
  } cases[] = {{ModeShapeRows, GetModeShapeLabel}, {BucklingShapeRows, GetBucklingShapeLabel}};
  for (const TShapeCase& c : cases) {
    TErtekRequest r = Request(2, 8, 5);
    r.Title1 = "Mode 2";
    const TErtekPage page = c.fill(r);
    EXPECT_EQ(page.PageKind, epList);
    EXPECT_TRUE(page.CaseName1.empty());
    EXPECT_TRUE(page.Rows2.empty());
    EXPECT_FALSE(page.AutoSizeList);
    EXPECT_EQ(page.Title1Left, -10);
    EXPECT_EQ(page.Title1Width, 140);
    ASSERT_EQ(page.Rows1.size(), 8u);
    for (int32_t n = 1; n <= 8; ++n) {
      std::string label;
      c.label(n, false, label);
      const TErtekRowParts p = SplitErtekRow(page.Rows1[size_t(n - 1)]);
      EXPECT_EQ(p.Left, label + " =");
      EXPECT_EQ(p.Left.find('['), std::string::npos);
      EXPECT_EQ(p.Bold, n == 5);
      const int32_t q = (n >= 4 && n <= 6) || n == 8 ? 47 : 46;
      EXPECT_EQ(p.Right, ErtekQtyText(q, ErtekV(n)));
    }
  }
}

// An influence value: one row, always bold, in the ratio unit for kinds 1-3
// and the length unit of the influence settings for kinds 4-6.
TEST_F(ErtekRowsTest, AnInfluenceValueTakesTheUnitOfItsKind) {
  for (int32_t kind = 1; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    TErtekRequest r = Request(2, 1, 0);
    r.Kind = kind;
    r.Number = 3;
    r.Values1 = {0.25f};
    const TErtekPage page = InfluenceRows(r);
    EXPECT_EQ(page.PageKind, epInfluence);
    EXPECT_FALSE(page.CaseShown);
    EXPECT_TRUE(page.Title1.empty());
    ASSERT_EQ(page.Rows1.size(), 1u);
    EXPECT_TRUE(page.Rows2.empty());
    std::string label;
    GetInfluenceLabel(3, true, kind, false, label);
    const TErtekRowParts p = SplitErtekRow(page.Rows1[0]);
    EXPECT_EQ(p.Left, label + " =");
    EXPECT_TRUE(p.Bold);
    EXPECT_EQ(p.Right, ErtekQtyText(kind <= 3 ? InfluenceRatioQty : InfluenceLengthQty, 0.25));
  }
}

// A beam or rib shows its six forces (entries 2 to 7); a truss only its
// axial force, never hidden and bold only when the axial force is shown.
TEST_F(ErtekRowsTest, BeamsListSixForcesAndATrussItsAxialForceAlone) {
  for (int32_t kind : {1, 2}) {
    for (int32_t columns : {1, 2}) {
      TErtekRequest r = Request(columns, 7, 5);
      r.Kind = kind;
      const TErtekPage page = BarForceRows(r);
      ASSERT_EQ(page.Rows1.size(), 6u);
      ASSERT_EQ(page.Rows2.size(), columns == 2 ? 6u : 0u);
      for (int32_t n = 1; n <= 6; ++n) {
        std::string label;
        GetBarForceLabel(n, true, false, label);
        const int32_t q = n <= 3 ? ResultForceQty : ResultMomentQty;
        const TErtekRowParts p = SplitErtekRow(page.Rows1[size_t(n - 1)]);
        EXPECT_EQ(p.Left, label + " =");
        EXPECT_EQ(p.Right, ErtekQtyText(q, ErtekV(n + 1)));
        EXPECT_EQ(p.Bold, n == 5);
        if (columns == 2) {
          EXPECT_EQ(SplitErtekRow(page.Rows2[size_t(n - 1)]).Right, ErtekQtyText(q, -ErtekV(n + 1)));
        }
      }
    }
  }
  // A truss while the view shows a bending moment, not every value shown.
  for (int32_t displayed : {5, 1}) {
    TErtekRequest r = Request(1, 7, displayed, false);
    r.Kind = 0;
    const TErtekPage page = BarForceRows(r);
    ASSERT_EQ(page.Rows1.size(), 1u);
    const TErtekRowParts p = SplitErtekRow(page.Rows1[0]);
    EXPECT_EQ(p.Right, ErtekQtyText(ResultForceQty, ErtekV(2)));
    EXPECT_EQ(p.Bold, displayed == 1);
  }
}

// Stresses: the largest and smallest normal stress where the index bytes
// point, then entries 11 and 12; a truss (all bytes at its one stress)
// repeats it and shows zeros below; bytes or entries the record lacks show
// the formatted zero.
TEST_F(ErtekRowsTest, BarStressesFollowTheIndexBytes) {
  TErtekRequest r = Request(2, 12, 3);
  r.Bytes1 = {4, 7, 0};
  r.Bytes2 = {2, 9, 0};
  TErtekPage page = BarStressRows(r);
  ASSERT_EQ(page.Rows1.size(), 4u);
  ASSERT_EQ(page.Rows2.size(), 4u);
  const int32_t ids[4] = {37, 38, 40, 41};
  const int32_t entries1[4] = {5, 8, 11, 12}, entries2[4] = {3, 10, 11, 12};
  for (size_t i = 0; i < 4; ++i) {
    std::string label;
    GetBarStressLabel(ids[i], true, false, label);
    const TErtekRowParts p1 = SplitErtekRow(page.Rows1[i]), p2 = SplitErtekRow(page.Rows2[i]);
    EXPECT_EQ(p1.Left, label + " =");
    EXPECT_EQ(p1.Right, ErtekQtyText(StressQty, ErtekV(entries1[i])));
    EXPECT_EQ(p2.Right, ErtekQtyText(StressQty, -ErtekV(entries2[i])));
    EXPECT_EQ(p1.Bold, i == 2);
    EXPECT_EQ(p2.Bold, i == 2);
  }
  // Id 39 with two columns highlights no row.
  r.DisplayedRow = 0;
  page = BarStressRows(r);
  for (const std::string& row : page.Rows1) EXPECT_FALSE(SplitErtekRow(row).Bold);

  TErtekRequest truss = Request(1, 0, 1);
  truss.Values1.assign(12, 0.0f);
  truss.Values1[1] = 0.5f;
  truss.Bytes1 = {1, 1, 1};
  page = BarStressRows(truss);
  EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Right, ErtekQtyText(StressQty, 0.5));
  EXPECT_EQ(SplitErtekRow(page.Rows1[1]).Right, ErtekQtyText(StressQty, 0.5));
  EXPECT_EQ(SplitErtekRow(page.Rows1[2]).Right, ErtekQtyText(StressQty, 0));
  EXPECT_EQ(SplitErtekRow(page.Rows1[3]).Right, ErtekQtyText(StressQty, 0));

  TErtekRequest damaged = Request(1, 3, 1);
  damaged.Bytes1 = {250, 2};
  page = BarStressRows(damaged);
  EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Right, ErtekQtyText(StressQty, 0)) << "an index beyond the record";
  EXPECT_EQ(SplitErtekRow(page.Rows1[1]).Right, ErtekQtyText(StressQty, ErtekV(3)));
  EXPECT_EQ(SplitErtekRow(page.Rows1[2]).Right, ErtekQtyText(StressQty, 0)) << "an entry the record lacks";
}

// Records that are short, empty, or hold values that are no numbers give
// rows all the same: never a read past the record.
TEST_F(ErtekRowsTest, ShortAndInvalidRecordsStillGiveEveryRow) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  TErtekPage (*fills[])(const TErtekRequest&) = {DisplacementRows, NodalSupportRows, LineSupportRows,
                                                 SurfaceSupportRows, SpringRows, GapRows, ModeShapeRows,
                                                 BucklingShapeRows, InfluenceRows, BarForceRows, BarStressRows};
  const std::vector<std::vector<float>> records = {{}, {nan, inf, -inf, 3e38f}, {nan}};
  for (auto fill : fills) {
    for (const auto& values : records) {
      TErtekRequest r = Request(2, 0, 1);
      r.Values1 = values;
      r.Kind = 1;
      r.Bytes1 = {200, 0};
      const TErtekPage page = fill(r);
      EXPECT_FALSE(page.Rows1.empty());
      EXPECT_EQ(page.Rows2.size(), page.PageKind == epTwoColumns ? page.Rows1.size() : 0u);
      for (const std::string& row : page.Rows1) EXPECT_NE(SplitErtekRow(row).Right, "") << row;
    }
  }
  EXPECT_EQ(ErtekEntry({1.0f, 2.0f}, 0), 0.0f);
  EXPECT_EQ(ErtekEntry({1.0f, 2.0f}, 3), 0.0f);
  EXPECT_EQ(ErtekEntry({1.0f, 2.0f}, -7), 0.0f);
  EXPECT_EQ(ErtekEntry({1.0f, 2.0f}, 2), 2.0f);
}

namespace {

// A code with fixed groups, and two components of its third group that it
// does not show, as the Dutch code has them.
class TFixedSteelCode : public TDBSzabvanyObj {
 public:
  TFixedSteelCode(int32_t n1, int32_t n2, int32_t n3, std::vector<int32_t> hidden)
      : TDBSzabvanyObj(nullptr, dcDutch), hidden_(std::move(hidden)) {
    group1_ = n1;
    group2_ = n2;
    group3_ = n3;
  }
  bool IsComponentAvailable(int32_t id) const override {
    for (int32_t h : hidden_)
      if (h == id) return false;
    return true;
  }
  void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override {
    text = "C" + std::to_string(k) + (nameOnly ? "" : " long") + (addUnit ? " [u]" : "");
  }
  const TMertekObj* ComponentUnit(int32_t k) const override {
    return GetQuantityObject(k % 2 ? ResultForceQty : ResultMomentQty);
  }

 private:
  std::vector<int32_t> hidden_;
};

std::vector<std::string> SteelLefts(const TErtekPage& page) {
  std::vector<std::string> lefts;
  for (const std::string& row : page.Rows1) lefts.push_back(SplitErtekRow(row).Left);
  return lefts;
}

}  // namespace

// The steel checks: the first group's labels without unit, the second and
// third with; component m of the value k of its group in the code's unit of
// m; a third group without the components the code hides; the list sizes
// itself; the displayed component bold, the others "*" when not all shown.
TEST_F(ErtekRowsTest, SteelGroupsFollowTheDesignCode) {
  const TFixedSteelCode dutch(5, 4, 4, {139, 140});
  TErtekRequest r = Request(1, 5, 2);
  r.Code = &dutch;
  r.Title1 = "Beam 4";
  TErtekPage page = SteelCheckFirstRows(r);
  EXPECT_EQ(page.PageKind, epList);
  EXPECT_TRUE(page.AutoSizeList);
  EXPECT_EQ(page.CaseName1, "LC1");
  EXPECT_EQ(page.Title1Left, -10);
  EXPECT_EQ(SteelLefts(page), (std::vector<std::string>{"C1 =", "C2 =", "C3 =", "C4 =", "C5 ="}));
  EXPECT_TRUE(SplitErtekRow(page.Rows1[1]).Bold);
  EXPECT_EQ(SplitErtekRow(page.Rows1[2]).Right, ErtekQtyText(ResultForceQty, ErtekV(3)));
  EXPECT_EQ(SplitErtekRow(page.Rows1[3]).Right, ErtekQtyText(ResultMomentQty, ErtekV(4)));

  r = Request(1, 4, 7, false);
  r.Code = &dutch;
  page = SteelCheckSecondRows(r);
  EXPECT_EQ(SteelLefts(page), (std::vector<std::string>{"C6 [u] =", "C7 [u] =", "C8 [u] =", "C9 [u] ="}));
  EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Right, "*");
  EXPECT_TRUE(SplitErtekRow(page.Rows1[1]).Bold);
  EXPECT_EQ(SplitErtekRow(page.Rows1[1]).Right, ErtekQtyText(ResultForceQty, ErtekV(2)));

  // Components 10 and 11 are ids 139 and 140: no rows; value k stays that of
  // component 9 + k.
  r = Request(1, 4, 12);
  r.Code = &dutch;
  page = SteelCheckThirdRows(r);
  EXPECT_EQ(SteelLefts(page), (std::vector<std::string>{"C12 [u] =", "C13 [u] ="}));
  EXPECT_TRUE(SplitErtekRow(page.Rows1[0]).Bold);
  EXPECT_EQ(SplitErtekRow(page.Rows1[0]).Right, ErtekQtyText(ResultMomentQty, ErtekV(3)));
  EXPECT_EQ(SplitErtekRow(page.Rows1[1]).Right, ErtekQtyText(ResultForceQty, ErtekV(4)));

  // Without a code object nothing is listed.
  r.Code = nullptr;
  EXPECT_TRUE(SteelCheckFirstRows(r).Rows1.empty());
  EXPECT_TRUE(SteelCheckThirdRows(r).Rows1.empty());
}

// The real codes: the groups they have, and the Romanian third group with its
// volumes shown in the unit its labels name.
TEST_F(ErtekRowsTest, SteelGroupsOfTheNationalCodes) {
  struct TCodeCase {
    int32_t code, n1, n2, n3;
  } cases[] = {{dcHungarian, 8, 8, 0}, {dcEurocode, 6, 9, 0}, {dcRomanian, 5, 0, 7}};
  for (const TCodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    auto code = CreateDesignCode(nullptr, c.code);
    code->Create();
    TErtekRequest r = Request(1, 9, 0);
    r.Code = code.get();
    EXPECT_EQ(SteelCheckFirstRows(r).Rows1.size(), size_t(c.n1));
    EXPECT_EQ(SteelCheckSecondRows(r).Rows1.size(), size_t(c.n2));
    const TErtekPage third = SteelCheckThirdRows(r);
    ASSERT_EQ(third.Rows1.size(), size_t(c.n3));
    for (const std::string& row : SteelCheckFirstRows(r).Rows1)
      EXPECT_EQ(SplitErtekRow(row).Left.find('['), std::string::npos) << row;
    for (int32_t k = 1; k <= c.n3; ++k) {
      const int32_t m = c.n1 + c.n2 + k;
      std::string label;
      code->ComponentName(m, true, label, true);
      const TErtekRowParts p = SplitErtekRow(third.Rows1[size_t(k - 1)]);
      EXPECT_EQ(p.Left, label + " =");
      EXPECT_EQ(p.Right, code->ComponentUnit(m)->FormatValue(ErtekV(k), false));
      if (const TMertekObj* unit = code->ComponentUnit(m); unit && !unit->GetUnitName().empty()) {
        EXPECT_NE(label.find("[" + unit->GetUnitName() + "]"), std::string::npos) << label;
      }
    }
  }
}

TEST_F(ErtekRowsTest, TheUtilisationIsOneBoldRow) {
  TErtekRequest r = Request(2, 1, 0, false);
  r.Values1 = {0.87f};
  const TErtekPage page = SteelUtilisationRows(r);
  EXPECT_EQ(page.PageKind, epList);
  ASSERT_EQ(page.Rows1.size(), 1u);
  std::string label;
  GetSteelUtilisationLongLabel(true, false, label);
  const TErtekRowParts p = SplitErtekRow(page.Rows1[0]);
  EXPECT_EQ(p.Left, label + " =");
  EXPECT_EQ(p.Right, ErtekQtyText(UtilisationQty, 0.87));
  EXPECT_TRUE(p.Bold);
}

// The page sizes: the one-column window with a title is 169 x 226 with OK
// at 48; two columns 280 wide; the list page at least 119 wide with OK in
// the middle; the parameters page places both buttons.
TEST(ErtekArrangement, PageSizes) {
  struct TCase {
    int32_t kind, rows, notebookTop, listWidth;
    const char* page;
    int32_t width, button, notebookHeight, buttonTop, height;
  } cases[] = {
      {1, 8, 17, 106, "EgyOszlopos", 169, 48, 168, 193, 226},
      {1, 8, 0, 106, "EgyOszlopos", 169, 48, 168, 176, 209},
      {2, 6, 17, 106, "KetOszlopos", 280, 104, 136, 161, 194},
      {3, 1, 0, 106, "Hatasabra", 169, 48, 24, 32, 65},
      {4, 8, 0, 50, "Rezges", 119, 22, 136, 144, 177},
      {4, 8, 17, 200, "Rezges", 214, 69, 136, 161, 194},
      {5, 4, 0, 106, "Egyoszlopos", 177, 94, 104, 112, 145},
      {6, 3, 0, 106, "Egyoszlopos", 177, 55, 88, 96, 129},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    TErtekMetrics m;
    m.NotebookTop = c.notebookTop;
    m.ListWidth = c.listWidth;
    const TErtekArrangement a = ArrangeErtekPage(c.kind, c.rows, m);
    EXPECT_TRUE(a.PageChanged);
    EXPECT_EQ(a.PageName, c.page);
    EXPECT_EQ(a.ClientWidth, c.width);
    EXPECT_EQ(a.ButtonLeft, c.button);
    EXPECT_EQ(a.NotebookHeight, c.notebookHeight);
    EXPECT_EQ(a.ButtonTop, c.buttonTop);
    EXPECT_EQ(a.ClientHeight, c.height);
    EXPECT_EQ(a.ParamLeft, c.kind == 5 ? 8 : -1);
  }
  // Another kind leaves the page and width and counts one row.
  const TErtekArrangement a = ArrangeErtekPage(9, 12, TErtekMetrics{});
  EXPECT_FALSE(a.PageChanged);
  EXPECT_FALSE(a.WidthChanged);
  EXPECT_FALSE(a.ButtonMoved);
  EXPECT_EQ(a.NotebookHeight, 56);
}

// Beside the point: right and below it; left of it (its right edge 5 pixels
// from the point) near the right edge; above near the bottom.
TEST(ErtekArrangement, PlaceNearTheScreenEdges) {
  struct TCase {
    int32_t x, y, left, top;
  } cases[] = {
      {100, 100, 105, 105},   {1800, 100, 1625, 105}, {100, 900, 105, 669},
      {1800, 900, 1625, 669}, {1744, 100, 1749, 105}, {1745, 100, 1570, 105},
      {100, 848, 105, 853},   {100, 849, 105, 618},
  };
  for (const TCase& c : cases) {
    int32_t left = 0, top = 0;
    PlaceErtekNear(c.x, c.y, 170, 226, 1920, 1080, left, top);
    EXPECT_EQ(left, c.left) << c.x;
    EXPECT_EQ(top, c.top) << c.y;
  }
}
