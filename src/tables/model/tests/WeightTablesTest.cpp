// The weight tables add up volume and mass as the model defines them: by
// material, by surface kind and material, by cross-section and material,
// with hand-worked totals; a meshed domain counts once; an element whose
// material or section the rows do not cover writes nowhere; the selection
// is left as it was, whenever the rows are rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/TextMarks.h"
#include "platform/vcl/Form.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/WeightTables.h"
#include "tables/model/tests/WeightFixture.h"

namespace {

namespace wf = weightfixture;

const double kWeightRoot2 = std::sqrt(2.0);

// Gives each test the same small model with everything selected through the filter. The form is
// declared last, so it is destroyed before the view, the database and the program texts that its
// grids work with.
class WeightTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wf::Build(db);
    auto filter = std::make_unique<TKorvFilter>(&db, &view);
    filter->SelectAll();
    db.SetElementFilter(std::move(filter));
    form.SetBounds(0, 0, 700, 300);
  }
  // The form is passed as owner, so the tests hold a plain pointer and do not delete the grid.
  // They read WeightRows right after this call, so SetupColumns has to leave the rows built.
  template <class G>
  G* Open() {
    auto* g = new G(&form, &db);
    g->SetParent(&form);
    g->SetupColumns();
    return g;
  }
  // The selected list counts from 1. Sorting makes the comparison independent of the order in
  // which the numbers were selected.
  std::vector<int32_t> Selected(bool domains) {
    std::vector<int32_t> v;
    const auto list = domains ? db.Domains().GetSelectedList() : db.Surfaces().GetSelectedList();
    for (int64_t i = 1; i <= list->Count(); ++i) v.push_back(list->GetValue(i));
    std::sort(v.begin(), v.end());
    return v;
  }
  struct TAllView : TFilterView {
    bool PartsDisplay() const override { return false; }
    bool NodeShown(int64_t) const override { return true; }
    bool LineShown(int64_t) const override { return true; }
    bool SurfaceShown(int64_t) const override { return true; }
    bool DomainShown(int64_t) const override { return true; }
    bool InterfaceShown(int64_t) const override { return true; }
    void UpdatePartFlags() override {}
  };
  TProgramTextsOpen texts;
  TKorvDataBase db;
  TAllView view;
  TForm form{nullptr};
};

// Thicknesses are stored as singles.
constexpr double kWeightTol = 1e-6;

}  // namespace

// Three materials and the total give four rows. A material's row stands at its number minus one,
// material 3 keeps a row of zeros although nothing uses it, and the total row carries material 0.
TEST_F(WeightTablesTest, ByMaterialAddsBarsSurfacesAndTheUnmeshedDomain) {
  auto* g = Open<TSulyAGrid>();
  ASSERT_EQ(g->WeightRows.size(), 4u);
  // Hand sums: bars rho A L, surfaces rho A t, the domain rho 4 x 0.3.
  const double v1 = 2 * wf::kArea1 + 2 * wf::kArea2 + 2 * kWeightRoot2 * wf::kArea1 + 0.2 + 0.25;
  // The two surfaces of material 2 give 0.1 each and the domain 4 x 0.3 = 1.2, so 1.4 is added to
  // the volume of the bars.
  const double v2 = 4 * wf::kArea2 + 0.1 + 0.1 + 4 * 0.3;
  struct {
    int32_t material;
    double density, volume, mass;
  } want[] = {{1, wf::kRho1, v1, wf::kRho1 * v1},
              {2, wf::kRho2, v2, wf::kRho2 * v2},
              {3, wf::kRho3, 0, 0},
              {0, 0, v1 + v2, wf::kRho1 * v1 + wf::kRho2 * v2}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g->WeightRows[i].Material, want[i].material);
    EXPECT_DOUBLE_EQ(g->WeightRows[i].Density, want[i].density);
    EXPECT_NEAR(g->WeightRows[i].Volume, want[i].volume, kWeightTol);
    EXPECT_NEAR(g->WeightRows[i].Mass, want[i].mass, kWeightTol);
  }
  EXPECT_EQ(g->DataRowCount(), 4);
  EXPECT_EQ(g->MaterialCount, 3);
  std::string text;
  // Cell rows count from 1 below the title row, so cell row 1 reads WeightRows[0] and cell row 4
  // reads the total in WeightRows[3].
  g->ReadCell(1, 1, text);
  EXPECT_EQ(text, "M1");
  // The total row: its caption, empty density, every cell marked bold on silver.
  const std::string mark = std::string(kCellCodeMarkUtf8) + "-12";
  g->ReadCell(4, 1, text);
  EXPECT_EQ(text, DocumentText(752) + mark);
  g->ReadCell(4, 2, text);
  EXPECT_EQ(text, mark);
  g->ReadCell(4, 0, text);
  EXPECT_EQ(text, mark);
  // One row past the total. The string still holds the mark from the previous read, so this also
  // checks that ReadCell empties it.
  g->ReadCell(5, 1, text);
  EXPECT_EQ(text, "");
}

// Meshing takes the domain's own 4 x 0.3 out of material 2, and the total area of the surface
// table falls from 8 to 4. Counting both the domain and its elements would leave these sums too
// high.
TEST_F(WeightTablesTest, AMeshedDomainCountsThroughItsElementsOnly) {
  wf::MeshDomain(db);
  auto* g = Open<TSulyAGrid>();
  const double v2 = 4 * wf::kArea2 + 0.1 + 0.1;
  EXPECT_NEAR(g->WeightRows[1].Volume, v2, kWeightTol);
  EXPECT_NEAR(g->WeightRows[1].Mass, wf::kRho2 * v2, kWeightTol);
  auto* f = Open<TSulyFGrid>();
  double area = 0;
  // The last row is the total and is left out of the sum. Writing i + 1 < size() instead of i <
  // size() - 1 avoids the unsigned wrap on an empty vector.
  for (size_t i = 0; i + 1 < f->WeightRows.size(); ++i) area += f->WeightRows[i].Value2;
  EXPECT_NEAR(area, 4.0, kWeightTol) << "four unit elements, the domain not again";
  EXPECT_NEAR(f->WeightRows.back().Value2, 4.0, kWeightTol);
}

// Only pairs of kind and material that hold something get a row, so there is none for a plate of
// material 2. The areas 1 + 2 + 1 + 4 give 8, and the volumes 0.2 + 0.2 + 0.25 + 1.2 give 1.85, of
// which 0.45 is material 1 and 1.4 is material 2.
TEST_F(WeightTablesTest, BySurfaceKindSharesTheMembraneGroupAndDropsEmptyRows) {
  auto* g = Open<TSulyFGrid>();
  struct {
    int32_t key, material, rowNo;
    double density, area, volume, mass;
  } want[] = {
      {ekPlate, 1, 1, wf::kRho1, 1, 0.2, wf::kRho1 * 0.2},
      {ekPlaneStress, 2, 2, wf::kRho2, 2, 0.2, wf::kRho2 * 0.2},  // kinds 1 and 2 in one row
      {ekShell, 1, 3, wf::kRho1, 1, 0.25, wf::kRho1 * 0.25},
      {ekShell, 2, 4, wf::kRho2, 4, 1.2, wf::kRho2 * 1.2},  // the unmeshed domain
      {0, 0, 5, 0, 8, 1.85, wf::kRho1 * 0.45 + wf::kRho2 * 1.4},
  };
  ASSERT_EQ(g->WeightRows.size(), std::size(want));
  // Counts the kind groups plate, plane stress and shell, not the rows; the shell group has two
  // rows.
  EXPECT_EQ(g->KindGroupCount, 3);
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const TGroupWeightRow& r = g->WeightRows[i];
    EXPECT_EQ(r.Key, want[i].key);
    EXPECT_EQ(r.Material, want[i].material);
    EXPECT_EQ(r.RowNo, want[i].rowNo);
    EXPECT_DOUBLE_EQ(r.Value1, want[i].density);
    EXPECT_NEAR(r.Value2, want[i].area, kWeightTol);
    EXPECT_NEAR(r.Value3, want[i].volume, kWeightTol);
    EXPECT_NEAR(r.Mass, want[i].mass, kWeightTol);
  }
  std::string text;
  // The caption in column 1 belongs to the group in Key, while column 0 shows the row's number.
  g->ReadCell(2, 1, text);
  EXPECT_EQ(text, DocumentText(754));
  g->ReadCell(3, 1, text);
  EXPECT_EQ(text, DocumentText(756));
  g->ReadCell(2, 0, text);
  EXPECT_EQ(text, "2");
}

// Rows are ordered by section and then by material, so section 2 takes two rows, one for each of
// its materials. The mass of a row is its length times its mass per length. The total row adds
// volume and mass only and leaves length and mass per length at 0.
TEST_F(WeightTablesTest, ByCrossSectionTakesTheFirstLinesMassPerLength) {
  auto* g = Open<TSulySzGrid>();
  struct {
    int32_t section, material;
    double length, volume, perLength, mass;
  } want[] = {
      {1, 1, 2 + 2 * kWeightRoot2, (2 + 2 * kWeightRoot2) * wf::kArea1, wf::kRho1 * wf::kArea1,
       wf::kRho1 * wf::kArea1 * (2 + 2 * kWeightRoot2)},
      {2, 1, 2, 2 * wf::kArea2, wf::kRho1 * wf::kArea2, wf::kRho1 * wf::kArea2 * 2},
      {2, 2, 4, 4 * wf::kArea2, wf::kRho2 * wf::kArea2, wf::kRho2 * wf::kArea2 * 4},
      {0, 0, 0, (2 + 2 * kWeightRoot2) * wf::kArea1 + 6 * wf::kArea2, 0,
       wf::kRho1 * wf::kArea1 * (2 + 2 * kWeightRoot2) + wf::kRho1 * wf::kArea2 * 2 + wf::kRho2 * wf::kArea2 * 4},
  };
  ASSERT_EQ(g->WeightRows.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const TGroupWeightRow& r = g->WeightRows[i];
    EXPECT_EQ(r.Key, want[i].section);
    EXPECT_EQ(r.Material, want[i].material);
    EXPECT_EQ(r.RowNo, int32_t(i + 1));
    EXPECT_NEAR(r.Value1, want[i].length, kWeightTol);
    EXPECT_NEAR(r.Value2, want[i].volume, kWeightTol);
    EXPECT_NEAR(r.Value3, want[i].perLength, kWeightTol);
    EXPECT_NEAR(r.Mass, want[i].mass, kWeightTol);
  }
  std::string text;
  // Cell row 3 is the pair of section 2 and material 2, so the two names show that Key and
  // Material are each looked up in their own list.
  g->ReadCell(3, 1, text);
  EXPECT_EQ(text, "S2");
  g->ReadCell(3, 2, text);
  EXPECT_EQ(text, "M2");
}

// Without materials, sections or elements each table still has its total row, with the caption in
// column 1 marked as in a filled table.
TEST_F(WeightTablesTest, EmptyModelsGiveTheTotalRowAlone) {
  TKorvDataBase empty;
  empty.Create();
  auto filter = std::make_unique<TKorvFilter>(&empty, &view);
  filter->SelectAll();
  empty.SetElementFilter(std::move(filter));
  // The array is declared after the empty model, so the grids are destroyed before the database
  // they point to.
  std::unique_ptr<TKorvGrid> grids[] = {std::make_unique<TSulyFGrid>(&form, &empty),
                                        std::make_unique<TSulySzGrid>(&form, &empty),
                                        std::make_unique<TSulyAGrid>(&form, &empty)};
  for (const auto& g : grids) {
    g->SetParent(&form);
    g->SetupColumns();
    EXPECT_EQ(g->DataRowCount(), 1);
    std::string text;
    g->ReadCell(1, 1, text);
    EXPECT_EQ(text, DocumentText(752) + std::string(kCellCodeMarkUtf8) + "-12");
  }
}

TEST_F(WeightTablesTest, RowsFollowTheCountsOfEachRebuildAndUncoveredNumbersWriteNowhere) {
  auto* a = Open<TSulyAGrid>();
  auto* f = Open<TSulyFGrid>();
  auto* s = Open<TSulySzGrid>();
  // A material added while the tables are open, taken by a bar and a plate;
  // another bar and a surface name numbers no material has.
  wf::AddMaterial(db, "M4", 10.0);
  const int64_t truss = db.Lines().Count() - 5;  // the first bar; the spring is last
  // The attributes are edited in a local record, and the model changes only with PutAttr.
  TLineAttrRec bar = db.Lines().Attr(truss);
  bar.Material = 4;
  db.Lines().PutAttr(truss, bar);
  TLineAttrRec stray = db.Lines().Attr(truss + 1);
  // Material 9 and section 7 lie above the four materials and two sections, and the -3 below lies
  // under the range, so both ends of the row index are tried.
  stray.Material = 9;
  stray.Section = 7;
  db.Lines().PutAttr(truss + 1, stray);
  wf::SetSurface(db, 1, ekPlate, 4, 0.2f);
  wf::SetSurface(db, 2, ekPlaneStress, -3, 0.1f);
  // Each table rebuilt as the one shown, its kinds in the model's filter,
  // which takes every element again.
  auto& filter = dynamic_cast<TKorvFilter&>(*db.ElementFilter());
  // The three tables share one filter, so its kinds are set and its elements taken again before
  // each refresh; otherwise a table would be built with the kinds of the one before it.
  for (TKorvGrid* g : std::initializer_list<TKorvGrid*>{a, f, s}) {
    filter.SetObjectKinds(g->ObjectKinds);
    filter.Rebuild(false);
    filter.SelectAll();
    g->RefreshRows();
  }
  ASSERT_EQ(a->WeightRows.size(), 5u);
  EXPECT_EQ(a->DataRowCount(), 5);
  // The first bar gives 2 * kArea1 and the plate 1 x 0.2, and the mass is that volume times the
  // density of 10.
  EXPECT_NEAR(a->WeightRows[3].Volume, 2 * wf::kArea1 + 0.2, kWeightTol);
  EXPECT_NEAR(a->WeightRows[3].Mass, 10.0 * (2 * wf::kArea1 + 0.2), kWeightTol);
  double mass = 0;
  for (size_t i = 0; i + 1 < a->WeightRows.size(); ++i) mass += a->WeightRows[i].Mass;
  // The total equals the sum of the rows above it, so the bar with material 9 and the surface with
  // -3 are missing from the total as well.
  EXPECT_DOUBLE_EQ(a->WeightRows.back().Mass, mass);
  EXPECT_EQ(f->MaterialCount, 4);
  // Surface 1 was the only plate, so its move to material 4 makes that pair the first row, with a
  // mass of 10 x 0.2 = 2.
  EXPECT_EQ(f->WeightRows.front().Material, 4);
  EXPECT_NEAR(f->WeightRows.front().Mass, 10.0 * 0.2, kWeightTol);
  EXPECT_EQ(s->MaterialCount, 4);
  // No row may carry section 7; the total row passes with Key 0.
  for (const TGroupWeightRow& r : s->WeightRows) EXPECT_LE(r.Key, 2);
}

TEST_F(WeightTablesTest, RebuildingTwiceGivesTheSameRows) {
  auto* f = Open<TSulyFGrid>();
  // A copy, because the refresh changes the grid's own vector. Rows appended instead of replaced
  // would fail the size check, and the masses are compared exactly since the same items are added
  // again.
  const std::vector<TGroupWeightRow> first = f->WeightRows;
  f->RefreshRows();
  ASSERT_EQ(f->WeightRows.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(f->WeightRows[i].RowNo, first[i].RowNo);
    EXPECT_EQ(f->WeightRows[i].Mass, first[i].Mass);
  }
}

TEST_F(WeightTablesTest, TheSelectionStaysAsItWasAtEachRebuild) {
  // A selected domain marks its elements while the rows are built; the
  // selection is the user's again afterwards, also one made while the
  // table was open, and a selection a caller saved stays saved.
  wf::MeshDomain(db);
  db.Surfaces().SelectAll(false);
  db.Domains().SelectAll(false);
  db.Domains().SetFlag(1, kFlagsSelected, true);
  db.Surfaces().SaveSelection();  // a caller's saved selection: none
  db.Surfaces().SetFlag(2, kFlagsSelected, true);
  auto* a = Open<TSulyAGrid>();
  EXPECT_EQ(Selected(false), std::vector<int32_t>{2});
  EXPECT_EQ(Selected(true), std::vector<int32_t>{1});
  // Stands for a user's change while the table is open: the refresh must give back surfaces 2 and
  // 3 and no domain, not the selection seen when the table was opened.
  db.Surfaces().SetFlag(3, kFlagsSelected, true);
  db.Domains().SelectAll(false);
  a->RefreshRows();
  EXPECT_EQ(Selected(false), (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(Selected(true).empty());
  // The selection saved before the table was opened was empty. Getting it back here shows that the
  // rebuilds neither used it up nor left one of their own in its place.
  db.Surfaces().RestoreSelection();
  EXPECT_TRUE(Selected(false).empty());
}

TEST_F(WeightTablesTest, TheFactoryGivesTheWeightTables) {
  struct {
    int32_t id;
    uint16_t layout;
  } cases[] = {{18, 15}, {20, 16}, {30, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, &form, &db);
    ASSERT_NE(dynamic_cast<TWeightGrid*>(g.get()), nullptr);
    EXPECT_EQ(g->TablaJelleg, tjSuly);
    EXPECT_EQ(g->HelpContext, 0);
    EXPECT_EQ(g->Tag, c.id);
    g->SetParent(&form);
    g->SetupColumns();
    EXPECT_EQ(static_cast<TKorvGrid*>(g.get())->LayoutNo, c.layout);
    EXPECT_EQ(g->TablaTipus(), ttOlvashato);
    EXPECT_EQ(g->LineColor, clNavy);
    EXPECT_EQ(g->RowTitleColumn, 1);
    // The first and the last plus sign are both at index 2, so the mask has exactly one.
    EXPECT_EQ(g->PrintMask.find('+'), 2u);
    EXPECT_EQ(g->PrintMask.rfind('+'), 2u);
    g->FreeRows();
  }
}

// The mark for the sum sign becomes the word and the unit stays; a caption without the mark passes
// through unchanged.
TEST(WeightCaptionText, TheSumSignReadsAsSum) {
  TProgramTextsOpen texts;
  EXPECT_EQ(WeightCaptionPlainText("\\S [m]"), "sum [m]");
  EXPECT_EQ(WeightCaptionPlainText("Total"), "Total");
}

TEST(WeightSumsTest, AnyNumberOfThreadsGivesTheSameSums) {
  // Numbers whose sums round: the block order decides the last bits.
  std::vector<TWeightItem> items;
  // The slots run from -1 to 5 while the sums have places 0 to 4, so items fall outside at both
  // ends.
  for (int32_t i = 0; i < 300000; ++i) items.push_back({i % 7 - 1, 0.1 * (i % 13), 1.0 / (1 + i % 11), 1e-3 * i});
  std::vector<TWeightSum> one(5), many(5), two(5);
  SumWeightItems(items, one, 1);
  SumWeightItems(items, many, 0);
  SumWeightItems(items, two, 2);
  for (size_t r = 0; r < 5; ++r) {
    // Compared without a tolerance: the thread count may change who adds a block, but not how the
    // items are divided or the order in which the blocks are joined.
    EXPECT_EQ(one[r].Amount, many[r].Amount);
    EXPECT_EQ(one[r].Mass, many[r].Mass);
    EXPECT_EQ(two[r].Volume, many[r].Volume);
  }
  // Slots -1 and 5 add to none; the others each take their items.
  double mass = 0;
  for (const TWeightItem& it : items)
    if (it.Slot == 2) mass += it.Mass;
  // This reference adds the items one after another, so its rounding may differ from the block
  // sums and a relative tolerance is needed.
  EXPECT_NEAR(one[2].Mass, mass, 1e-6 * mass);
}
