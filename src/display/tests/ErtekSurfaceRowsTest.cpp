// The surface value pages: which internal forces a membrane, plate or shell
// lists for the shown component, the percentages, the stresses of a stress
// group and the bed moduli, with the highlighted row, the "*" rule and both
// columns; records with invalid or missing values build their rows all the same.
#include <cmath>
#include <limits>

#include "display/ErtekSurfaceRows.h"
#include "display/tests/ErtekSurfaceFixture.h"
#include "loads/data/DesignCodeTable.h"
#include "results/texts/ResultLabels.h"

namespace {

// Component k holds k + 0.25 thousand, so every row shows a value of its own.
std::vector<float> SurfaceForceRecord(float scale = 1) {
  // The element at index k - 1 belongs to component k, so component 1 is 1250 and component 19 is
  // 19250. A scale of -1 gives the same sizes with the sign turned, which lets a second column be
  // told from the first.
  std::vector<float> v;
  for (int32_t k = 1; k <= kSurfaceForceCount; ++k) v.push_back(scale * (1000.0f * float(k) + 250.0f));
  return v;
}

// Columns and ShowAll keep their defaults here. The tests that leave them alone count on one
// column with every value written out, so changing those defaults in TErtekRequest would break
// them.
TErtekRequest SurfaceRequest(int32_t kind, int32_t shown) {
  TErtekRequest r;
  r.Caption = "Element 7";
  r.Kind = kind;
  r.DisplayedRow = shown;
  r.Values1 = SurfaceForceRecord();
  r.CaseName1 = "LC1";
  return r;
}

// The expected label comes from the label routine itself. The comparisons therefore prove which
// component stands in a row and in what order, not the wording of the label.
std::string SurfaceForceLabelText(int32_t k) {
  std::string s;
  GetSurfaceForceLabel(k, true, false, s);
  return s;
}

}  // namespace

using SurfaceValuePages = TErtekSurfaceTest;

TEST_F(SurfaceValuePages, EachKindListsTheBlockOfTheShownComponent) {
  struct Case {
    int32_t kind, shown;
    std::vector<int32_t> components;
    std::vector<int32_t> marked;  // rows, 1-based
  } cases[] = {
      {kShellKind, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {5}},
      {kShellKind, 11, {10, 11, 12, 13, 14, 15}, {2}},
      {kShellKind, 19, {16, 17, 18, 19}, {4}},
      {kPlateKind, 8, {4, 5, 6, 7, 8, 9}, {5}},
      {kPlateKind, 15, {13, 14, 15}, {3}},
      {kPlateKind, 18, {18, 19}, {1}},
      {kMembraneKind1, 11, {10, 11, 12}, {2}},
      {kMembraneKind2, 3, {1, 2, 3}, {3}},
      {kMembraneKind2, 16, {16, 17}, {1}},
      // A membrane picked while a plate component is shown: its own block A
      // rows, none of them the shown one.
      {kMembraneKind1, 5, {1, 2, 3}, {}},
      {kPlateKind, 2, {4, 5, 6, 7, 8, 9}, {}},
      // Kinds that are no surface kind list nothing.
      {0, 5, {}, {}},
      {5, 5, {}, {}},
  };
  // A marked row is the position within the block, not the component number: with component 11
  // shown, a shell lists 10 to 15, so 11 stands in row 2.
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", component " + std::to_string(c.shown));
    TErtekPage page;
    page = SurfaceForceRows(SurfaceRequest(c.kind, c.shown));
    EXPECT_EQ(page.PageKind, epOneColumn);
    EXPECT_EQ(page.Caption, "Element 7");
    EXPECT_EQ(page.CaseName1, "LC1");
    EXPECT_TRUE(page.Rows2.empty());
    // The sizes must agree before the loop below, which indexes the page's rows by the expected
    // components; an ASSERT ends the test here instead of reading past the end.
    ASSERT_EQ(page.Rows1.size(), c.components.size());
    for (size_t i = 0; i < c.components.size(); ++i) {
      const int32_t k = c.components[i];
      EXPECT_EQ(LeftOf(page.Rows1[i]), SurfaceForceLabelText(k) + " =");
      // The value is looked up by component, not by row. In the block that starts at 10, the first
      // row has to show 10250, so a builder that read the record from its start would fail.
      EXPECT_EQ(RightOf(page.Rows1[i]), Shown(SurfaceForceQuantity(k), 1000.0f * float(k) + 250.0f));
    }
    EXPECT_EQ(MarkedRows(page.Rows1), c.marked);
  }
}

TEST_F(SurfaceValuePages, ForcesTakeTheUnitOfTheirQuantity) {
  for (int32_t k = 1; k <= kSurfaceForceCount; ++k) {
    const int32_t q = SurfaceForceQuantity(k);
    // Moments are components 4 to 6, 13, 14, 18 and 19, angles are 12 and 15, and whatever is left
    // is a force per length. Swapping two components of different quantities in the mapping fails
    // here.
    const bool moment = (k >= 4 && k <= 6) || k == 13 || k == 14 || k == 18 || k == 19;
    const bool angle = k == 12 || k == 15;
    EXPECT_EQ(q, moment ? ResultLineMomentQty : angle ? AngleQty : ResultLineForceQty) << k;
    // The label's unit is the unit of the same quantity.
    EXPECT_TRUE(SurfaceForceLabelText(k).ends_with("[" + GetQuantityObject(q)->GetUnitName() + "]")) << SurfaceForceLabelText(k);
  }
}

TEST_F(SurfaceValuePages, TwoColumnsAndTheStarRule) {
  struct Case {
    int32_t columns;
    bool showAll;
  } cases[] = {{1, true}, {1, false}, {2, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, show all " + std::to_string(c.showAll));
    TErtekRequest r = SurfaceRequest(kShellKind, 13);  // block B, row 4
    r.Columns = c.columns;
    r.ShowAll = c.showAll;
    // The negated record makes component 13 read 13250 in the first column and -13250 in the
    // second, so a page that filled both columns from Values1 would be noticed.
    r.Values2 = SurfaceForceRecord(-1);
    r.CaseName2 = "LC2";
    r.Title1 = "Minimum";
    r.Title2 = "Maximum";
    TErtekPage page;
    page = SurfaceForceRows(r);
    ASSERT_EQ(page.Rows1.size(), 6u);
    EXPECT_EQ(page.PageKind, c.columns == 2 ? epTwoColumns : epOneColumn);
    EXPECT_EQ(page.Rows2.size(), c.columns == 2 ? 6u : 0u);
    EXPECT_EQ(page.Title1, "Minimum");
    // Title2 is set in the request in all four cases, yet it may reach the page only when there is
    // a second column to stand over.
    EXPECT_EQ(page.Title2, c.columns == 2 ? "Maximum" : "");
    EXPECT_EQ(page.Title1Left, c.columns == 2 ? 60 : 10);
    EXPECT_EQ(page.Title1Width, c.columns == 2 ? 100 : 140);
    for (size_t i = 0; i < 6; ++i) {
      const int32_t k = 10 + int32_t(i);
      const bool shown = k == 13;
      const std::string v1 = Shown(SurfaceForceQuantity(k), 1000.0f * float(k) + 250.0f);
      // The condition groups as (showAll or shown) ? value : star, so the shown component keeps
      // its value even when the others are hidden.
      EXPECT_EQ(RightOf(page.Rows1[i]), c.showAll || shown ? v1 : "*");
      EXPECT_EQ(Marked(page.Rows1[i]), shown);
      // Rows2 is empty for one column, so the checks below must be skipped before they index it.
      if (c.columns != 2) continue;
      // The second column has no label of its own.
      EXPECT_EQ(LeftOf(page.Rows2[i]), "");
      const std::string v2 = Shown(SurfaceForceQuantity(k), -(1000.0f * float(k) + 250.0f));
      EXPECT_EQ(RightOf(page.Rows2[i]), c.showAll || shown ? v2 : "*");
      EXPECT_EQ(Marked(page.Rows2[i]), shown);
    }
  }
}

TEST_F(SurfaceValuePages, AMembraneUnderAPlateComponentHidesAllItsValues) {
  // Component 5 is outside the membrane's rows 1 to 3. The star rule spares only the shown
  // component, so here no row is spared and none is highlighted.
  TErtekRequest r = SurfaceRequest(kMembraneKind1, 5);
  r.ShowAll = false;
  TErtekPage page;
  page = SurfaceForceRows(r);
  ASSERT_EQ(page.Rows1.size(), 3u);
  for (const std::string& row : page.Rows1) EXPECT_EQ(RightOf(row), "*");
  EXPECT_TRUE(MarkedRows(page.Rows1).empty());
}

TEST_F(SurfaceValuePages, PercentagesListTheKindsComponentsInOneColumn) {
  struct Case {
    int32_t kind, shown;
    bool showAll;
    std::vector<int32_t> components;
  } cases[] = {
      {kShellKind, 6, true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {kMembraneKind1, 2, false, {1, 2, 3}},
      {kMembraneKind2, 1, true, {1, 2, 3}},
      {kPlateKind, 4, false, {4, 5, 6, 7, 8}},
      {0, 1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    TErtekRequest r;
    r.Kind = c.kind;
    r.DisplayedRow = c.shown;
    r.ShowAll = c.showAll;
    // Component k reads entry k - 1, which holds 10 * k percent. A plate's first row is component
    // 4 and must show 40, not the 10 at the start of the record.
    r.Values1 = {10, 20, 30, 40, 50, 60, 70, 80};
    // The caller always asks for one column; a second one is never shown.
    r.Columns = 2;
    r.Values2 = r.Values1;
    r.Title1 = "Minimum";
    r.Title2 = "Maximum";
    r.CaseName1 = "LC1";
    TErtekPage page;
    page = SurfaceRatioRows(r);
    EXPECT_EQ(page.PageKind, epOneColumn);
    EXPECT_TRUE(page.Rows2.empty());
    EXPECT_EQ(page.Title1, "Minimum");
    EXPECT_EQ(page.Title2, "");
    ASSERT_EQ(page.Rows1.size(), c.components.size());
    for (size_t i = 0; i < c.components.size(); ++i) {
      const int32_t k = c.components[i];
      std::string label;
      GetSurfaceForceRatioLabel(k, true, false, label);
      EXPECT_EQ(LeftOf(page.Rows1[i]), label + " =");
      const bool shown = k == c.shown;
      EXPECT_EQ(RightOf(page.Rows1[i]), c.showAll || shown ? Shown(PercentQty, float(10 * k)) : "*");
      EXPECT_EQ(Marked(page.Rows1[i]), shown);
    }
  }
}

TEST_F(SurfaceValuePages, StressesOfAGroupNeverShowTitles) {
  for (int32_t group = 1; group <= 3; ++group) {
    for (int32_t columns : {1, 2}) {
      SCOPED_TRACE("group " + std::to_string(group) + ", columns " + std::to_string(columns));
      TErtekRequest r;
      r.Number = group;
      // For stresses the shown row counts within the group, from 1 to 9, and is not the running
      // label number used below.
      r.DisplayedRow = 9;
      r.Columns = columns;
      r.Values1 = {1, 2, 3, 4, 5, 6, 7, 8, 45};
      r.Values2 = {-1, -2, -3, -4, -5, -6, -7, -8, -45};
      r.Title1 = "Minimum";
      r.Title2 = "Maximum";
      TErtekPage page;
      page = SurfaceStressRows(r);
      EXPECT_EQ(page.Title1, "");
      EXPECT_EQ(page.Title2, "");
      EXPECT_EQ(page.PageKind, columns == 2 ? epTwoColumns : epOneColumn);
      ASSERT_EQ(page.Rows1.size(), 9u);
      EXPECT_EQ(page.Rows2.size(), columns == 2 ? 9u : 0u);
      for (int32_t k = 1; k <= 9; ++k) {
        std::string label;
        GetSurfaceStressLabel(77 + 9 * group + k, true, false, label);
        // Each group takes nine consecutive label numbers: group 1 has 87 to 95, group 2 has 96 to
        // 104 and group 3 has 105 to 113.
        EXPECT_EQ(LeftOf(page.Rows1[size_t(k - 1)]), label + " =");
        // The ninth entry is an angle and the eight before it are stresses, so the last row is
        // formatted with another unit. Its value of 45 goes with that.
        const int32_t q = k == 9 ? AngleQty : StressQty;
        EXPECT_EQ(RightOf(page.Rows1[size_t(k - 1)]), Shown(q, r.Values1[size_t(k - 1)]));
        if (columns == 2) {
          EXPECT_EQ(RightOf(page.Rows2[size_t(k - 1)]), Shown(q, r.Values2[size_t(k - 1)]));
        }
      }
      EXPECT_EQ(MarkedRows(page.Rows1), std::vector<int32_t>{9});
    }
  }
  // A group that is none of the three lists nothing.
  TErtekRequest r;
  r.Number = 4;
  TErtekPage page;
  page = SurfaceStressRows(r);
  EXPECT_TRUE(page.Rows1.empty());
}

TEST_F(SurfaceValuePages, BedModuliOnlyUnderTheLayerDesignCode) {
  for (uint8_t code : {uint8_t(0), uint8_t(1), uint8_t(3), uint8_t(dcDutch), uint8_t(5)}) {
    SCOPED_TRACE("design code " + std::to_string(code));
    TErtekRequest r;
    r.Caption = "Element 3";
    r.DisplayedRow = 2;
    r.ShowAll = false;  // not applied: both values stand
    r.Values1 = {1.5e6f, 2.5e6f};
    r.Title1 = "Minimum";
    TErtekPage page;
    // The design code is an argument of its own and is not read from the request.
    page = BedModulusRows(r, code);
    EXPECT_EQ(page.PageKind, epParamColumn);
    EXPECT_FALSE(page.ParamButton);
    EXPECT_EQ(page.Caption, "Element 3");
    EXPECT_EQ(page.Title1, "Minimum");
    // Under another code only the rows are missing. The page kind, caption and title were already
    // checked above, because they are filled in for each code.
    if (code != dcDutch) {
      EXPECT_TRUE(page.Rows1.empty());
      continue;
    }
    ASSERT_EQ(page.Rows1.size(), 2u);
    for (int32_t k = 1; k <= 2; ++k) {
      std::string label;
      GetBedModulusLabel(k, true, false, label);
      EXPECT_EQ(LeftOf(page.Rows1[size_t(k - 1)]), label + " =");
      EXPECT_EQ(RightOf(page.Rows1[size_t(k - 1)]), Shown(BedModulusQty, r.Values1[size_t(k - 1)]));
    }
    EXPECT_EQ(MarkedRows(page.Rows1), std::vector<int32_t>{2});
  }
}

TEST_F(SurfaceValuePages, InvalidAndMissingValuesStillBuildEveryRow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The records are empty, too short, longer than the 19 components, infinite, close to the lowest
  // float, and so small that they are subnormal.
  const std::vector<std::vector<float>> records = {
      {}, {nan}, std::vector<float>(40, nan), std::vector<float>(19, inf), std::vector<float>(19, -3.4e38f),
      std::vector<float>(19, 1e-40f)};
  for (const auto& values : records) {
    // The values -5, 0, 20 and 1000 lie outside components 1 to 19. The force page must still
    // settle on some block for them.
    for (int32_t shown : {-5, 0, 1, 12, 19, 20, 1000}) {
      TErtekRequest r = SurfaceRequest(kShellKind, shown);
      r.Columns = 2;
      r.Values1 = values;
      r.Values2 = values;
      // The stress page needs a group from 1 to 3 to list anything; the other pages built here are
      // not expected to depend on it.
      r.Number = 2;
      TErtekPage page;
      page = SurfaceForceRows(r);
      // The number of force rows changes with the block of the shown component, so only equal
      // columns and a non-empty list are required. The other three pages have fixed counts for a
      // shell under this design code.
      EXPECT_EQ(page.Rows1.size(), page.Rows2.size());
      EXPECT_FALSE(page.Rows1.empty());
      page = SurfaceRatioRows(r);
      EXPECT_EQ(page.Rows1.size(), 8u);
      page = SurfaceStressRows(r);
      EXPECT_EQ(page.Rows1.size(), 9u);
      page = BedModulusRows(r, dcDutch);
      EXPECT_EQ(page.Rows1.size(), 2u);
    }
  }
  // A missing entry counts as zero.
  TErtekRequest r = SurfaceRequest(kShellKind, 1);
  // Only component 1 has a value. Showing component 1 selects the block 1 to 9, so rows 2 to 9
  // have no entry behind them.
  r.Values1 = {5};
  TErtekPage page;
  page = SurfaceForceRows(r);
  ASSERT_EQ(page.Rows1.size(), 9u);
  // Row 9 is component 9, a force per length, so the missing entry must read as a formatted zero
  // in that unit and not as a blank or a star.
  EXPECT_EQ(RightOf(page.Rows1[8]), Shown(ResultLineForceQty, 0));
}
