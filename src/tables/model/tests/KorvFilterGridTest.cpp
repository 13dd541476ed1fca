// The filtered table base: the row stores its builders make from the model's
// element filter, the row-set description with the joined notes of the
// families, and the inclusion arrays sized from the present counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Form.h"
#include "tables/model/KorvFilterGrid.h"
#include "tables/model/tests/FilterFixture.h"

namespace {

std::vector<int32_t> StoreRows(const std::unique_ptr<TSwapLong>& store) {
  return store ? Rows(*store) : std::vector<int32_t>{};
}

std::vector<int32_t> Included(const std::vector<bool>& flags) {
  std::vector<int32_t> v;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) v.push_back(int32_t(i));
  return v;
}

class KorvFilterGridTest : public FilterTestBase {
 protected:
  void SetUp() override {
    FilterTestBase::SetUp();
    auto made = std::make_unique<TKorvFilter>(&db, &view);
    model = made.get();
    model->SelectAll();
    db.SetElementFilter(std::move(made));
    form.SetBounds(0, 0, 400, 200);
    grid = new TKorvFilterGrid(&form, &db);
    // The table hands its kinds to the filter when it gets its window.
    grid->ObjectKinds = TObjKindSet::Of({2, 5, 11, 13, 18});
    grid->SetParent(&form);
  }
  TProgramTextsOpen texts;
  TForm form{nullptr};
  TKorvFilter* model = nullptr;
  TKorvFilterGrid* grid = nullptr;
};

}  // namespace

TEST(FilterNotesTest, FamilyNotesJoinOnceEach) {
  struct {
    const char *first, *second, *want;
  } pairs[] = {
      {"", "", ""}, {"material", "material", "material"}, {"material", "", "material"},
      {"", "thickness", "thickness"}, {"material", "thickness", "material / thickness"},
  };
  for (const auto& c : pairs) EXPECT_EQ(JoinFilterNotes(c.first, c.second), c.want) << c.first << "|" << c.second;
  // Domains, surfaces, lines.
  struct {
    const char *d, *s, *l, *want;
  } triples[] = {
      {"", "", "", ""},
      {"m", "m", "m", "m"},
      {"m", "m", "length", "m / length"},
      {"", "", "length", "length"},
      {"m", "", "length", "m / length"},
      {"", "t", "", "t"},
      {"m", "t", "length", "m / t / length"},
      // Unequal domain and surface notes: a line note like the joined text
      // is added all the same.
      {"m", "", "m", "m / m"},
  };
  for (const auto& c : triples)
    EXPECT_EQ(JoinAllFilterNotes(c.d, c.s, c.l), c.want) << c.d << "|" << c.s << "|" << c.l;
}

TEST_F(KorvFilterGridTest, BuildersFillTheirStoresAndDescribeTheRows) {
  EXPECT_TRUE(grid->Filtered);
  EXPECT_EQ(grid->LineKinds, 7);
  EXPECT_EQ(grid->SurfaceKinds, 30);
  enum Builder { kLines, kSurfaces, kSurfacesAndDomains, kAll };
  struct TCase {
    Builder builder;
    uint8_t set;
    std::vector<int64_t> selected;
    std::vector<bool> materials;
    bool length;  // lengths 2 to 3 only
    std::vector<int32_t> domains, surfaces, lines;
    std::string text;
    bool criteria;
  };
  // Lines 1-4 of lengths 1-4, materials 1, 2, 1, 2 (line 5 a spring, never
  // a row: not of the kinds 7); surface 1 of material 1, surface 2 and the
  // domain of material 2.
  const TCase cases[] = {
      {kLines, ssWhole, {}, {false, false}, false, {}, {}, {1, 2, 3, 4}, "", false},
      {kLines, ssWhole, {}, {true, false}, false, {}, {}, {1, 3}, "2 elements - criteria: material", true},
      {kLines, ssSelected, {2}, {false, false}, false, {}, {}, {2}, "1 selected element", false},
      {kLines, ssSelected, {2, 3, 4}, {false, false}, true, {}, {}, {2, 3},
       "2 selected elements - criteria: length", true},
      // Nothing passes: the mode's no-element text, the criteria flag as it was.
      {kLines, ssSelected, {}, {false, false}, false, {}, {}, {}, "No selected element", true},
      {kLines, ssWhole, {}, {false, false}, true, {}, {}, {2, 3}, "2 elements - criteria: length", true},
      {kSurfaces, ssWhole, {}, {true, false}, false, {}, {1}, {}, "1 element - criteria: material", true},
      {kSurfacesAndDomains, ssWhole, {}, {false, true}, false, {1}, {2}, {},
       "2 elements - criteria: material", true},
      {kSurfacesAndDomains, ssWhole, {}, {false, false}, false, {1}, {1, 2}, {}, "", false},
      {kAll, ssWhole, {}, {true, false}, false, {}, {1}, {1, 3}, "3 elements - criteria: material", true},
      {kAll, ssWhole, {}, {false, false}, true, {1}, {1, 2}, {2, 3}, "5 elements - criteria: length", true},
  };
  for (const TCase& c : cases) {
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) db.Lines().SetFlag(i, kFlagsSelected, false);
    for (int64_t i : c.selected) Select(i);
    model->SetStartingSet(c.set);
    model->Rebuild(true);
    model->MaterialChecked = c.materials;
    model->LengthCriterion = c.length;
    model->RangeLow = 2;
    model->RangeHigh = 3;
    grid->DomainRows.reset();
    grid->SurfaceRows.reset();
    grid->LineRows.reset();
    grid->PropertyFilterActive = c.criteria;
    grid->RowSetText = "old";
    switch (c.builder) {
      case kLines: grid->BuildLineRows(); break;
      case kSurfaces: grid->BuildSurfaceRows(); break;
      case kSurfacesAndDomains: grid->BuildSurfaceAndDomainRows(); break;
      case kAll: grid->BuildAllRows(); break;
    }
    const std::string label = c.text + " (builder " + std::to_string(c.builder) + ")";
    EXPECT_EQ(StoreRows(grid->DomainRows), c.domains) << label;
    EXPECT_EQ(StoreRows(grid->SurfaceRows), c.surfaces) << label;
    EXPECT_EQ(StoreRows(grid->LineRows), c.lines) << label;
    EXPECT_EQ(grid->RowSetText, c.text) << label;
    EXPECT_EQ(grid->PropertyFilterActive, c.criteria) << label;
    EXPECT_EQ(grid->StartMode, c.set) << label;
    // The criteria went with the table.
    EXPECT_EQ(grid->MaterialChecks, c.materials) << label;
    EXPECT_EQ(grid->SavedStartMode, c.set) << label;
  }
}

TEST_F(KorvFilterGridTest, TheRowSetTextAnswersWhetherThereAreRows) {
  grid->StartMode = ssCurrentPart;
  EXPECT_FALSE(grid->SetFilterRowSetText("material", 0));
  EXPECT_EQ(grid->RowSetText, "No element in the current part");
  EXPECT_TRUE(grid->SetFilterRowSetText("", 4));
  EXPECT_EQ(grid->RowSetText, "4 elements in the current part");
  grid->StartMode = ssWhole;
  EXPECT_FALSE(grid->SetFilterRowSetText("", 0));
  EXPECT_EQ(grid->RowSetText, "");
}

TEST_F(KorvFilterGridTest, InclusionFollowsTheStoresWithinThePresentCounts) {
  // Five lines and two surfaces in the model.
  struct TCase {
    std::vector<int32_t> lines, surfaces;  // store contents; {-1}: no store
    std::vector<int32_t> includedLines, includedSurfaces;
  };
  const TCase cases[] = {
      {{-1}, {-1}, {0, 1, 2, 3, 4, 5}, {0, 1, 2}},
      {{}, {}, {0, 1, 2, 3, 4, 5}, {0, 1, 2}},
      {{2, 4}, {1}, {2, 4}, {1}},
      // A store built before elements went away names numbers past the end.
      {{3, 9, 40000}, {2, 7}, {3}, {2}},
  };
  auto store = [](const std::vector<int32_t>& v) {
    if (v == std::vector<int32_t>{-1}) return std::unique_ptr<TSwapLong>();
    auto s = std::make_unique<TSwapLong>();
    s->Create();
    for (int32_t n : v) s->Add(n);
    return s;
  };
  for (const TCase& c : cases) {
    grid->LineRows = store(c.lines);
    grid->SurfaceRows = store(c.surfaces);
    grid->UpdateInclusion();
    EXPECT_EQ(grid->LineIncluded.size(), 6u);
    EXPECT_EQ(grid->SurfaceIncluded.size(), 3u);
    EXPECT_EQ(Included(grid->LineIncluded), c.includedLines);
    EXPECT_EQ(Included(grid->SurfaceIncluded), c.includedSurfaces);
  }
  // A line drawn since: the arrays grow with the model.
  fixture::AddLine(db, 1, 3, lkBeam);
  grid->LineRows.reset();
  grid->UpdateInclusion();
  EXPECT_EQ(grid->LineIncluded.size(), 7u);
}
