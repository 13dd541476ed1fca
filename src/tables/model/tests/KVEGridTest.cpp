// The result-table base: the case state comes from the active view, cell
// texts and row filling follow the selection mode, the extreme rows of a
// result id are remembered for every table while the program runs (and ids
// outside are ignored), stored layouts pass through the column map, the row
// builders describe what they listed, and the title carries one note.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/MinMax.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBAcelParamObj.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frTul2.h"
#include "tables/model/tests/FilterFixture.h"
#include "ui/controls/KvCells.h"

namespace {

class TResultCaseView : public TTextContext {
 public:
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return State; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
  TKorvDataBase* db = nullptr;
  TTextViewState State;
};

// A result table of three columns that records what the base asked of it.
class TResultProbeGrid : public TKVEGrid {
 public:
  using TKVEGrid::TKVEGrid;
  std::vector<std::string> fills;
  std::map<int32_t, uint8_t> kinds;
  int rebuilds = 0;
  void SetupColumns() override {
    TKVEGrid::SetupColumns();
    SetColumnCount(3);
    for (int32_t c = 0; c < 3; ++c) SetColumn(c, true, false, okText, 6 + c, c, 1, "C", "", -1);
    UpdateVisibleColumns(true);
  }
  void RefreshRows() override { ++rebuilds; }
  void FillCaseRows() override { fills.push_back("case"); }
  void SelectionBuilt() override { fills.push_back("selection"); }
  void FillEnvelopeRows(bool envelope) override { fills.push_back(envelope ? "envelope" : "critical"); }
  void GetCaseCellText(int32_t, int32_t, std::string& t) override { t = "case"; }
  void GetEnvelopeCellText(int32_t, int32_t, std::string& t) override { t = "envelope"; }
  void GetCriticalCellText(int32_t, int32_t, std::string& t) override { t = "critical"; }
  uint8_t GetRowKind(int32_t row) override {
    const auto k = kinds.find(row);
    return k == kinds.end() ? uint8_t(rkData) : k->second;
  }
};

std::string ResultCellMark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

class KVEGridTest : public FilterTestBase {
 protected:
  TForm form{nullptr};
  TResultCaseView view;

  void SetUp() override {
    FilterTestBase::SetUp();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ClearLayoutRefreshSet();
    ClearMinMaxMemory();
    fixture::AddLoadCases(db, 2);
    view.db = &db;
    view.State.AnalysisKind = 1;
    view.State.CaseId = 1;
    SetTextContext(&view);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ClearMinMaxMemory();
  }
  // A table placed on the form, its columns made.
  TResultProbeGrid* Placed(uint16_t layout = 40) {
    auto* g = new TResultProbeGrid(&form, &db);
    g->SetParent(&form);
    g->LayoutNo = layout;
    g->Title = "Beam forces";
    g->SetupColumns();
    g->fills.clear();
    g->rebuilds = 0;
    return g;
  }
  static std::vector<TColumnLayoutRec> Stored(TKorvDataBase& d, uint16_t layout, int32_t n) {
    return ReadColumnLayout(d.TablaParam(), layout, n);
  }
};

TEST_F(KVEGridTest, TakesTheCaseOfTheActiveView) {
  struct Case {
    uint8_t analysis, envelope;
    int32_t caseId, resultNumber;
    int32_t wantCaseId;
  };
  // Static linear results are named by case id, the other sets by result
  // number.
  const Case cases[] = {{1, 0, 2, 7, 2}, {1, 3, 1, 7, 1}, {2, 0, 2, 5, 5}, {3, 0, 1, 4, 4}, {5, 6, 1, 3, 3}, {0, 0, 1, 9, 1}};
  for (const Case& c : cases) {
    view.State.AnalysisKind = c.analysis;
    view.State.EnvelopeKind = c.envelope;
    view.State.CaseId = c.caseId;
    view.State.ResultNumber = c.resultNumber;
    TResultProbeGrid g(nullptr, &db);
    EXPECT_EQ(g.AnalysisKind, c.analysis);
    EXPECT_EQ(g.CaseMode, c.envelope);
    EXPECT_EQ(g.CaseId, c.wantCaseId) << int(c.analysis);
    EXPECT_EQ(g.ListMode, 2);
    EXPECT_EQ(g.SurfaceKindMask, 0);
    ASSERT_NE(g.RowStore, nullptr);
  }
  SetTextContext(nullptr);
  TResultProbeGrid none(nullptr, &db);
  EXPECT_EQ(none.CaseMode, 0);
  EXPECT_EQ(none.AnalysisKind, 0);
}

TEST_F(KVEGridTest, CellTextsAndRowFillingFollowTheMode) {
  TResultProbeGrid* g = Placed();
  const char* cell[] = {"case", "envelope", "envelope", "envelope", "critical", "critical", "critical", ""};
  const std::vector<std::string> fill[] = {{"case"},     {"envelope"}, {"envelope"}, {"envelope"},
                                           {"critical"}, {"critical"}, {"critical"}, {}};
  for (uint8_t mode = 0; mode <= 7; ++mode) {
    g->CaseMode = mode;
    std::string text = "left over";
    g->ReadCell(1, 1, text);
    EXPECT_EQ(text, cell[mode]) << int(mode);
    g->fills.clear();
    g->RefreshResults();
    EXPECT_EQ(g->fills, fill[mode]) << int(mode);
  }
}

TEST_F(KVEGridTest, SpecialRowsAreCellMarksWhateverTheMode) {
  TResultProbeGrid* g = Placed();
  g->kinds = {{2, rkSeparator}, {3, rkMinMaxHeading}, {4, rkEmpty}};
  struct Case {
    int32_t row, col;
    std::string want;
  };
  const Case cases[] = {{2, 0, ResultCellMark(-13)}, {2, 2, ResultCellMark(-13)}, {3, 0, "Extreme values" + ResultCellMark(-10)},
                        {3, 1, ResultCellMark(-10)}, {4, 0, ""},        {5, 1, "critical"}};
  g->CaseMode = 5;
  for (const Case& c : cases) {
    std::string text = "left over";
    g->ReadCell(c.row, c.col, text);
    EXPECT_EQ(text, c.want) << c.row << "," << c.col;
  }
  std::string label;
  TKVEGrid::GetMinMaxLabel(0, label);
  EXPECT_EQ(label, "minimum");
  TKVEGrid::GetMinMaxLabel(7, label);
  EXPECT_EQ(label, "maximum");
}

TEST_F(KVEGridTest, ComponentSetUpAndItsTexts) {
  TResultProbeGrid g(nullptr, &db);
  g.SetComponents({11, 12, 13});
  EXPECT_EQ(g.ComponentCount, 3);
  EXPECT_EQ(g.ComponentColumns, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(g.ComponentSlots, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(g.DisplayIds, (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(g.ComponentFlags, (std::vector<bool>{true, true, true}));
  const std::vector<std::vector<bool>> identity{{true, false, false}, {false, true, false}, {false, false, true}};
  EXPECT_EQ(g.Companions, identity);
  EXPECT_EQ(g.Companions2, identity);

  // Components from 1; 0 and 4 lie outside and are ignored.
  g.SetCompanions({0, 3, 4});
  EXPECT_EQ(g.Companions, (std::vector<std::vector<bool>>{{true, false, true}, {false, true, true}, {false, false, true}}));
  EXPECT_EQ(g.Companions2, identity);
  g.SetComponentColumns({4, 5, 6, 7});
  EXPECT_EQ(g.ComponentColumns, (std::vector<int32_t>{4, 5, 6}));
  g.SetDisplayIds({21});
  EXPECT_EQ(g.DisplayIds, (std::vector<int32_t>{21, 12, 13}));

  struct Case {
    std::string text;
    std::vector<bool> want;
  };
  const Case cases[] = {{"101", {true, false, true}}, {"10", {true, false, true}}, {"1010", {true, false, true}},
                        {"x1x", {false, true, false}}, {"", {false, true, false}}};
  for (const Case& c : cases) {
    g.SetMinMaxFlagsText(c.text);
    EXPECT_EQ(g.MinMaxFlags, c.want) << c.text;
  }
  g.SetComponentFlagsText("011");
  EXPECT_EQ(g.ComponentFlags, (std::vector<bool>{false, true, true}));
  g.SetComponentFlagsText("0");
  EXPECT_EQ(g.ComponentFlags, (std::vector<bool>{false, true, true}));
}

TEST_F(KVEGridTest, ColumnVisibilityTextMustCoverEveryColumn) {
  TResultProbeGrid* g = Placed();
  g->SetColumnVisibilityText("01");
  EXPECT_TRUE(g->Columns[0].Visible);
  g->SetColumnVisibilityText("010");
  EXPECT_FALSE(g->Columns[0].Visible);
  EXPECT_TRUE(g->Columns[1].Visible);
  EXPECT_FALSE(g->Columns[2].Visible);
}

TEST_F(KVEGridTest, ExtremeRowsOfAResultIdAreRememberedForEveryTable) {
  TResultProbeGrid* first = Placed();
  // At start every component lists its extremes.
  first->SetComponents({3, 4, 150});
  EXPECT_EQ(first->MinMaxFlags, (std::vector<bool>{true, true, true}));

  // A flag array of another length changes nothing, the list mode neither.
  first->SetMinMaxOptions(1, {true, true});
  EXPECT_EQ(first->ListMode, 2);
  EXPECT_EQ(first->rebuilds, 0);

  first->SetMinMaxOptions(2, {false, true, false});
  EXPECT_EQ(first->MinMaxFlags, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(first->rebuilds, 1);
  first->SetMinMaxOptions(2, {false, true, false});
  EXPECT_EQ(first->rebuilds, 1) << "nothing changed, nothing rebuilt";
  first->SetMinMaxOptions(0, {false, true, false});
  EXPECT_EQ(first->ListMode, 0);
  EXPECT_EQ(first->rebuilds, 2);

  // A later table of the same id lists its extremes; a table not placed on
  // a window only keeps the choice.
  TResultProbeGrid later(nullptr, &db);
  later.SetComponents({4, 5});
  EXPECT_EQ(later.MinMaxFlags, (std::vector<bool>{true, true})) << "4 kept, 5 never turned off";
  later.SetMinMaxOptions(2, {false, true});
  EXPECT_EQ(later.rebuilds, 0);
  TResultProbeGrid third(nullptr, &db);
  third.SetComponents({5, 4});
  EXPECT_EQ(third.MinMaxFlags, (std::vector<bool>{true, false}));

  // Ids no result has are ignored, never indexed.
  TResultProbeGrid odd(nullptr, &db);
  odd.SetComponents({-1, kResultIdCount + 1, 1 << 30});
  odd.SetMinMaxOptions(2, {true, true, true});
  EXPECT_EQ(odd.MinMaxFlags, (std::vector<bool>{true, true, true}));
  TResultProbeGrid again(nullptr, &db);
  again.SetComponents({-1, kResultIdCount + 1, 1 << 30, kResultIdCount});
  EXPECT_EQ(again.MinMaxFlags, (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(MinMaxRemembered(kResultIdCount + 1));
  EXPECT_TRUE(MinMaxRemembered(0));

  // Forgetting the choices turns every id on again, as at start.
  ClearMinMaxMemory();
  TResultProbeGrid fresh(nullptr, &db);
  fresh.SetComponents({3, 4, 150});
  EXPECT_EQ(fresh.MinMaxFlags, (std::vector<bool>{true, true, true}));
}

TEST_F(KVEGridTest, LayoutThroughTheColumnMap) {
  TResultProbeGrid* g = Placed(41);
  const TOszlop before = g->Columns[1];

  // No layout kept: storing writes nothing, restoring leaves the columns.
  g->StoreColumnLayoutMapped({0, 1, 2});
  EXPECT_TRUE(Stored(db, 41, 10).empty());
  g->StoredColumnCount = 5;
  g->RestoreColumnLayoutMapped({0, 1, -1, 2, -1});
  EXPECT_EQ(g->Columns[1].MaxLength, before.MaxLength);
  EXPECT_EQ(g->Columns[1].Visible, before.Visible);

  // Another mode's columns 1 and 4 were stored before; this mode shows
  // stored columns 0, 2 and 3.
  WriteColumnLayout(db.TablaParam(), 41,
                    {TColumnLayoutRec{1, 1, 0, 0, 10}, TColumnLayoutRec{1, 11, 1, 1, 11}, TColumnLayoutRec{},
                     TColumnLayoutRec{}, TColumnLayoutRec{0, 44, 4, 2, 44}});
  g->Columns[0].MaxLength = 20;
  g->Columns[1].MaxLength = 22;
  g->Columns[1].Visible = false;
  g->Columns[2].MaxLength = 23;
  g->Columns[2].Width = 70;
  g->StoreColumnLayoutMapped({0, 2, 3});
  const std::vector<TColumnLayoutRec> stored = Stored(db, 41, 5);
  ASSERT_EQ(stored.size(), 5u);
  const int32_t widths[] = {20, 11, 22, 23, 44};
  // Packed records: fields are read by value, never bound by reference.
  for (int i = 0; i < 5; ++i) {
    const int32_t width = stored[size_t(i)].width;
    EXPECT_EQ(width, widths[i]) << i;
  }
  const uint8_t shown = stored[2].shown;
  const int32_t pixels = stored[3].pixelWidth;
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(pixels, 70);

  // An entry past the stored columns, or a column the table lacks, ends the
  // store without saving.
  g->Columns[0].MaxLength = 30;
  g->StoreColumnLayoutMapped({0, 5, 3});
  g->StoreColumnLayoutMapped({0, 2, 3, 4});
  const int32_t kept = Stored(db, 41, 5)[0].width;
  EXPECT_EQ(kept, 20);

  // Back in another mode: stored column 1 becomes column 0, 4 becomes 2;
  // stored column 3 has a pixel width of 0 here and restores nothing.
  WriteColumnLayout(db.TablaParam(), 41,
                    {TColumnLayoutRec{1, 1, 0, 0, 10}, TColumnLayoutRec{1, 11, 1, 1, 11}, TColumnLayoutRec{},
                     TColumnLayoutRec{1, 33, 3, 0, 0}, TColumnLayoutRec{0, 44, 4, 2, 44}});
  g->RestoreColumnLayoutMapped({-1, 0, -1, 1, 2});
  EXPECT_EQ(g->Columns[0].MaxLength, 11);
  EXPECT_EQ(g->Columns[0].Width, 11);
  EXPECT_EQ(g->Columns[1].MaxLength, 22) << "a zero pixel width restores nothing";
  EXPECT_EQ(g->Columns[2].MaxLength, 44);
  EXPECT_FALSE(g->Columns[2].Visible);
  EXPECT_EQ(g->Columns[2].Alignment, 2);

  // A map naming columns the table lacks, or shorter than the stored ones,
  // is read as far as it goes.
  g->RestoreColumnLayoutMapped({7, -5});
  EXPECT_EQ(g->Columns[0].MaxLength, 11);

  // A first stored record that is hidden restores nothing at all.
  WriteColumnLayout(db.TablaParam(), 41, {TColumnLayoutRec{0, 1, 0, 0, 10}, TColumnLayoutRec{1, 66, 1, 1, 66}});
  g->RestoreColumnLayoutMapped({-1, 0});
  EXPECT_EQ(g->Columns[0].MaxLength, 11);
}

TEST_F(KVEGridTest, RowBuildersDescribeWhatTheyListed) {
  struct Case {
    const char* name;
    void (TKVEGrid::*build)();
    uint8_t startingSet;
    std::vector<int64_t> selected;
    std::vector<int32_t> rows;
    std::string text;
  };
  // Lines 1-4: truss, beam, rib, beam.
  const Case cases[] = {
      {"beams", &TKVEGrid::BuildBeamRows, ssWhole, {}, {2, 4}, ""},
      {"trusses", &TKVEGrid::BuildTrussRows, ssWhole, {}, {1}, ""},
      {"ribs", &TKVEGrid::BuildRibRows, ssWhole, {}, {3}, ""},
      {"two beams", &TKVEGrid::BuildBeamRows, ssSelected, {1, 2, 4}, {2, 4}, "2 selected beams"},
      {"one beam", &TKVEGrid::BuildBeamRows, ssSelected, {2, 3}, {2}, "1 selected beam"},
      {"no beam", &TKVEGrid::BuildBeamRows, ssSelected, {1, 3}, {}, "No beam is selected"},
      {"one rib", &TKVEGrid::BuildRibRows, ssSelected, {3}, {3}, "1 selected rib"},
      {"no truss", &TKVEGrid::BuildTrussRows, ssSelected, {2}, {}, "No truss is selected"},
      // Members 1 (lines 1, 2) and 2 (lines 3, 4): a member is selected
      // when all its lines are.
      {"members", &TKVEGrid::BuildMemberRows, ssWhole, {}, {1, 2}, ""},
      {"one member", &TKVEGrid::BuildMemberRows, ssSelected, {1, 3, 4}, {2}, "1 selected structural member"},
      {"no member", &TKVEGrid::BuildMemberRows, ssSelected, {1, 3}, {}, "No structural member is selected"},
  };
  const int32_t first[2] = {1, 2}, second[2] = {3, 4};
  db.SteelParams().AddParams(TSteelParamBytes{}, first, 2);
  db.SteelParams().AddParams(TSteelParamBytes{}, second, 2);
  for (const Case& c : cases) {
    for (int64_t i = 1; i <= 5; ++i) db.Lines().SetFlag(i, kFlagsSelected, false);
    for (const int64_t i : c.selected) Select(i);
    TKorvFilter& model = EnsureModelFilter(db);
    model.SetObjectKinds(TObjKindSet::Of({2}));
    model.StartingSet = c.startingSet;
    model.SetMemberMode(c.build == &TKVEGrid::BuildMemberRows);
    model.Rebuild(true);
    TResultProbeGrid g(nullptr, &db);
    (g.*c.build)();
    EXPECT_EQ(Rows(*g.RowStore), c.rows) << c.name;
    EXPECT_EQ(g.RowSetText, c.text) << c.name;
    EXPECT_EQ(g.StartMode, c.startingSet) << c.name;
    EXPECT_EQ(g.fills, c.rows.empty() ? std::vector<std::string>{} : std::vector<std::string>{"case"}) << c.name;
  }
}

TEST_F(KVEGridTest, TitleCarriesOneNoteOfCaseAndRowSet) {
  struct Case {
    uint8_t analysis;
    int32_t caseId;
    uint8_t startMode;
    bool criteria;
    std::string want;
  };
  // The fixture's case 1 is the model's first load case, case 2 is "C2".
  const std::string first = db.LoadCases().CaseName(1);
  const Case cases[] = {
      {1, 1, 0, false, "Beam forces [linear, " + first + "]"},
      {1, 2, 2, false, "Beam forces [linear, C2, selection]"},
      {1, 2, 0, true, "Beam forces [linear, C2, criteria]"},
      {0, 0, 2, true, "Beam forces [selection, criteria]"},
      {0, 0, 0, false, "Beam forces"},
  };
  TResultProbeGrid* g = Placed();
  // Made with the view's case (linear, case 1) over the whole model.
  EXPECT_EQ(g->Title, "Beam forces [linear, " + first + "]");
  EXPECT_TRUE(g->Filtered);
  EXPECT_EQ(g->LineColor, clNavy);
  int changes = 0;
  g->OnTitleChanged = [&](TObject*) { ++changes; };
  for (const Case& c : cases) {
    g->AnalysisKind = c.analysis;
    g->CaseMode = 0;
    g->CaseId = c.caseId;
    g->StartMode = c.startMode;
    g->PropertyFilterActive = c.criteria;
    changes = 0;
    g->LoadRows();
    EXPECT_EQ(g->Title, c.want);
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(KVEGridTest, BroughtUpToDateOnlyWhenMarkedOrTheStartingSetChanged) {
  TResultProbeGrid* g = Placed(42);
  g->ObjectKinds = TObjKindSet::Of({2});
  g->SaveFilterState();
  g->RowSetText = "kept";

  g->LoadRows();
  EXPECT_EQ(g->rebuilds, 0);
  EXPECT_TRUE(g->fills.empty());

  MarkLayoutDirty(42);
  g->LoadRows();
  EXPECT_EQ(g->rebuilds, 1);
  EXPECT_EQ(g->fills, std::vector<std::string>{"case"});
  EXPECT_FALSE(IsLayoutDirty(42));

  ModelFilter(db)->StartingSet = ssSelected;
  g->LoadRows();
  EXPECT_EQ(g->rebuilds, 2);

  // A table without object kinds is not rebuilt by the base.
  TResultProbeGrid* bare = Placed(43);
  MarkLayoutDirty(43);
  bare->LoadRows();
  EXPECT_EQ(bare->rebuilds, 0);
}

TEST(KVEFGridTest, SurfaceResultRowsAreThePointsOfTheElements) {
  EnsureApplication();
  ClearLayoutRefreshSet();
  struct Case {
    const char* name;
    std::vector<uint8_t> kinds;  // of the grid's two quadrilaterals
    bool dialog;                 // the surface starting-set dialog exists
    std::vector<int32_t> points, lines;
    int32_t nodeRows;
  };
  // A 3 x 2 grid of nodes (1-3 at y 0, 4-6 at y 1): lines 1 (1-2), 2 (1-4),
  // 3 (2-3), 4 (2-5), 5 (3-6), 6 (4-5), 7 (5-6); quadrilateral 1 on
  // 1 2 5 4, 2 on 2 3 6 5. Line i's mid-point is 20 + i, listed as 26 + i.
  const Case cases[] = {
      {"plate and shell", {ekPlate, ekShell}, true, {1, 2, 3, 4, 5, 6, 27, 28, 29, 30, 31, 32, 33}, {1, 2, 3, 4, 5, 6, 7}, 6},
      {"without the dialog", {ekPlaneStress, ekPlaneStrain}, false, {1, 2, 3, 4, 5, 6, 27, 28, 29, 30, 31, 32, 33},
       {1, 2, 3, 4, 5, 6, 7}, 6},
      {"one membrane", {ekPlaneStress, ekPlain}, true, {1, 2, 4, 5, 27, 28, 30, 32}, {1, 2, 4, 6}, 4},
      {"plain elements only", {ekPlain, ekPlain}, true, {}, {}, 0},
  };
  for (const Case& c : cases) {
    TForm form{nullptr};
    if (c.dialog) CreateStartingSetDialogs(&form);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);
    for (int64_t i = 1; i <= 7; ++i) db.Lines().PutFpAttrId(i, int32_t(20 + i));
    for (int64_t i = 1; i <= 2; ++i) db.Surfaces().SurfaceRef(i).Kind = c.kinds[size_t(i - 1)];
    TResultProbeGrid g(nullptr, &db);
    g.PropertyFilterActive = true;
    g.RowSetText = "old";
    // Built twice: the second build replaces the first, chains and all.
    for (int pass = 0; pass < 2; ++pass) {
      g.fills.clear();
      g.BuildSurfaceResultRows();
    }
    EXPECT_EQ(Rows(*g.RowStore), c.points) << c.name;
    ASSERT_NE(g.NodeRows, nullptr);
    EXPECT_EQ(Rows(*g.NodeRows), c.lines) << c.name;
    EXPECT_EQ(g.SurfaceCount, c.nodeRows) << c.name;
    ASSERT_NE(g.NodeSurfaces, nullptr);
    ASSERT_NE(g.LineSurfaces, nullptr);
    EXPECT_EQ(g.NodeSurfaces->Count(), 6) << c.name;
    EXPECT_EQ(g.LineSurfaces->Count(), 7) << c.name;
    EXPECT_EQ(g.StartMode, ssWhole) << c.name;
    EXPECT_FALSE(g.PropertyFilterActive) << c.name;
    EXPECT_EQ(g.RowSetText, "") << c.name;
    // The selection hook runs before the results are filled, and they are
    // filled even when no point is listed.
    EXPECT_EQ(g.fills, (std::vector<std::string>{"selection", "case"})) << c.name;
    if (c.nodeRows == 6) {
      EXPECT_EQ(g.NodeSurfaces->ChainValues(5), (std::vector<int32_t>{1, 2})) << c.name;
      EXPECT_EQ(g.LineSurfaces->ChainValues(4), (std::vector<int32_t>{1, 2})) << c.name;
    }
  }
}

TEST(KVEFGridTest, SurfaceKindsOfTheModel) {
  EnsureApplication();
  struct Case {
    std::vector<uint8_t> kinds;
    uint8_t want;
  };
  const Case cases[] = {{{}, 0},
                        {{ekPlain}, 0},
                        {{ekPlaneStress}, 1},
                        {{ekPlaneStrain}, 1},
                        {{ekPlate}, 2},
                        {{ekShell, ekShell}, 4},
                        {{ekPlaneStrain, ekShell}, 5},
                        {{ekPlate, ekPlaneStress, ekShell}, 7}};
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    for (double x : {0.0, 1.0, 2.0}) db.Nodes().AddNode({x, x * x, 0}, 0, false, 0);
    for (const uint8_t k : c.kinds) fixture::AddSurface(db, {1, 2, 3}, {}, k);
    db.Surfaces().CountKinds();
    TKVEFGrid g(nullptr, &db);
    EXPECT_EQ(g.SurfaceResults, 1);
    g.SurfaceKindMask = 0xFF;
    g.GetSurfaceKinds();
    EXPECT_EQ(g.SurfaceKindMask, c.want) << c.kinds.size();
  }
}

}  // namespace
