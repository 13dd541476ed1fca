// The table base: rows map to entity numbers only inside the row store, the
// refresh marks rebuild exactly the tables of a marked layout, a stored
// column layout from the model file (sane or not) never keeps a table from
// opening, the remembered cell is clamped into the grid, and the title keeps
// one row-set note.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/PackedField.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/ListItemTexts.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "ui/controls/KvCells.h"

namespace {

std::vector<std::string>& ErrorBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// A table of n rows over four columns (the row title and three numbers),
// counting its row rebuilds.
class TCountingGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  int rebuilds = 0;
  int32_t rows = 5;
  void SetupColumns() override {
    SetColumnCount(4);
    SetColumn(0, true, false, okText, 4, 0, 1, "No.", "", -1);
    for (int32_t c = 1; c < 4; ++c) SetColumn(c, true, true, okFloat, 9, 3, 1, "X", "", -1);
    UpdateVisibleColumns(true);
  }
  void RefreshRows() override {
    ++rebuilds;
    SetDataRowCount(rows);
  }
};

class KorvGridTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TCountingGrid* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ShowErrorProc = [](const std::string& text) { ErrorBoxes().push_back(text); };
    ErrorBoxes().clear();
    ClearLayoutRefreshSet();
    db.Create();
    SetDecimalSeparator('.');
    form.SetBounds(0, 0, 600, 300);
    form.Show();
    grid = new TCountingGrid(&form, &db);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 580, 280);
    grid->LayoutNo = 7;
    grid->SetupColumns();
    grid->RefreshRows();
    grid->rebuilds = 0;
  }
  void TearDown() override {
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }
  // A row store of the given entity numbers.
  void Rows(std::vector<int32_t> entities) {
    grid->Filtered = true;
    grid->RowStore = std::make_unique<TSwapLong>();
    grid->RowStore->Create();
    for (int32_t e : entities) grid->RowStore->Add(e);
    grid->rows = int32_t(entities.size());
    grid->RefreshRows();
    grid->SetMode(entities.empty() ? 2 : 0);
  }
};

TEST_F(KorvGridTest, RowsMapToEntitiesOnlyInsideTheRowStore) {
  EXPECT_EQ(grid->RowToEntity(0), 0);  // unfiltered: the row itself
  EXPECT_EQ(grid->RowToEntity(9), 9);
  Rows({12, 4, 30});
  struct Case {
    int32_t row, entity;
  } cases[] = {{0, -1}, {1, 12}, {2, 4}, {3, 30}, {4, -1}, {-5, -1}};
  for (const Case& c : cases) EXPECT_EQ(grid->RowToEntity(c.row), c.entity) << "row " << c.row;
  Rows({});
  EXPECT_EQ(grid->RowToEntity(1), -1);  // the empty table's placeholder row
}

TEST_F(KorvGridTest, RowTitlesNameEntitiesAndNothingBelowOne) {
  Rows({12, 0, 30});
  std::string text;
  grid->RowTitleFormat = "Node";
  for (int32_t row : {1, 2, 3}) {
    grid->GetRowTitle(row, text);
    EXPECT_EQ(text, "Node");
  }
  grid->RowTitleFormat = "N%d";
  grid->GetRowTitle(1, text);
  EXPECT_EQ(text, "N12");
  grid->GetRowTitle(2, text);
  EXPECT_EQ(text, "");
  grid->GetRowTitle(4, text);
  EXPECT_EQ(text, "");
}

TEST_F(KorvGridTest, ALayoutRebuildsItsRowsOnlyWhenMarked) {
  Rows({1, 2, 3});
  grid->ObjectKinds.Include(0);
  grid->rebuilds = 0;
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 0);
  MarkLayoutsDirty({6, 8});
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 0);
  MarkLayoutDirty(7);
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 1);
  EXPECT_FALSE(IsLayoutDirty(7));  // cleared by its rebuild
  EXPECT_TRUE(IsLayoutDirty(8));
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 1);

  // A table of no object kinds rebuilds every time; one above the set never
  // counts as marked.
  grid->ObjectKinds.Exclude(0);
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 2);
  MarkLayoutDirty(136);
  EXPECT_FALSE(IsLayoutDirty(136));
  ClearLayoutRefreshSet();
  EXPECT_FALSE(IsLayoutDirty(8));
}

// Stored records override the first columns; a block of more records than
// columns applies only as many; values no table writes are clamped or leave
// the column's own.
TEST_F(KorvGridTest, StoredLayoutsApplyWithinSaneRanges) {
  std::vector<TColumnLayoutRec> stored = {
      {0, 6, 2, 0, 80},               // column 0: taken as it is
      {1, 9999, -5, 7, 2000000000},   // wide, negative decimals, unknown alignment, huge pixels
      {3, -3, 400, 2, -77},           // any non-zero shows it
      {1, 256, 3, 255, 0},
      {1, 12, 1, 1, 50},              // a fifth record for a table of four columns
  };
  WriteColumnLayout(db.TablaParam(), 7, stored);
  grid->RestoreColumnLayout();
  struct Want {
    bool visible;
    int32_t chars, decimals;
    uint8_t alignment;
    int32_t pixels;
  } want[] = {{false, 6, 2, 0, 80}, {true, 255, 0, 1, -1}, {true, 0, 15, 2, -1}, {true, 255, 3, 1, 0}};
  ASSERT_EQ(grid->ColumnCount(), 4);
  for (int32_t c = 0; c < 4; ++c) {
    const TOszlop& col = grid->Columns[size_t(c)];
    EXPECT_EQ(col.Visible, want[c].visible) << c;
    EXPECT_EQ(col.MaxLength, want[c].chars) << c;
    EXPECT_EQ(col.Decimals, want[c].decimals) << c;
    EXPECT_EQ(col.Alignment, want[c].alignment) << c;
    // Automatic widths are worked out by the grid from the characters.
    if (want[c].pixels >= 0) EXPECT_EQ(col.Width, want[c].pixels) << c;
    else EXPECT_LT(col.Width, 2000) << c;
  }
  // The records as they apply, before the grid sizes anything.
  TOszlop column;
  column.Alignment = 1;
  ApplyLayoutRecord(stored[1], column);
  EXPECT_EQ(column.Width, -1);
  ApplyLayoutRecord(stored[2], column);
  EXPECT_EQ(column.Width, -1);
  EXPECT_EQ(Copied(LayoutRecordOf(column).pixelWidth), -1);
}

TEST_F(KorvGridTest, ShortOrRaggedLayoutsChangeOnlyWholeRecords) {
  // One whole record and nine bytes of a second: only column 0 changes.
  std::string bytes(14 + 9, '\0');
  const TColumnLayoutRec first{1, 3, 1, 0, -1};
  std::memcpy(bytes.data(), &first, sizeof first);
  std::memset(bytes.data() + 14, 0x7F, 9);
  db.TablaParam().WriteBlock(7, bytes.data(), int32_t(bytes.size()));
  grid->RestoreColumnLayout();
  EXPECT_EQ(grid->Columns[0].MaxLength, 3);
  EXPECT_EQ(grid->Columns[1].MaxLength, 9);
  EXPECT_EQ(grid->Columns[1].Decimals, 3);

  // No block at all: the definitions stand.
  db.TablaParam().DeleteBlock(7);
  grid->SetupColumns();
  grid->RestoreColumnLayout();
  EXPECT_EQ(grid->Columns[0].MaxLength, 4);
}

TEST_F(KorvGridTest, StoredLayoutAndCellComeBackClamped) {
  grid->Columns[2].Visible = false;
  grid->Columns[3].MaxLength = 14;
  grid->UpdateVisibleColumns(false);
  ASSERT_TRUE(grid->MoveToCell(4, 1, false));
  grid->StoreColumnLayout();
  EXPECT_EQ(db.TablaParam().GetBlockSize(7), 4 * 14);

  grid->SetupColumns();
  grid->rows = 2;  // fewer rows now than when it was stored
  grid->RefreshRows();
  grid->RestoreColumnLayout();
  EXPECT_FALSE(grid->Columns[2].Visible);
  EXPECT_EQ(grid->Columns[3].MaxLength, 14);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 1);

  CellList().SetCell(7, TPoint{50, -3});
  grid->RestoreColumnLayout();
  EXPECT_EQ(grid->Col(), grid->ColCount() - 1);
  EXPECT_EQ(grid->Row(), grid->FixedRows());
}

TEST_F(KorvGridTest, GoingToAnElementTheTableDoesNotListMovesNothing) {
  grid->TablaJelleg = tjElemSzur;
  Rows({12, 4, 30});
  ASSERT_TRUE(grid->MoveToCell(1, 1, false));
  grid->GoToRow(30);
  EXPECT_EQ(grid->Row(), 3);
  grid->GoToRow(5);
  EXPECT_EQ(grid->Row(), 3);
}

// The criteria saved with a table come back into the filter; ticks saved
// for another number of materials or sections clear the filter's instead
// of ticking the wrong ones.
TEST_F(KorvGridTest, SavedCriteriaComeBackOnlyWhereTheyStillFit) {
  grid->RestoreFilterState();  // nothing saved, no filter: nothing happens
  TKorvFilter& filter = EnsureModelFilter(db);
  filter.MaterialChecked = {true, false, true};
  filter.SectionChecked = {false, true};
  filter.RangeLow = 1.5;
  filter.RangeHigh = 6;
  filter.ThicknessLow = 0.1f;
  filter.ThicknessHigh = 0.3f;
  filter.StartingSet = ssSelected;
  EXPECT_EQ(grid->SaveFilterState(), ssSelected);
  EXPECT_EQ(grid->SavedStartMode, ssSelected);

  filter.MaterialChecked = {false, false, false};
  filter.SectionChecked = {true, true, true};  // a section came since
  filter.RangeLow = filter.RangeHigh = 0;
  filter.ThicknessLow = filter.ThicknessHigh = 0;
  grid->RestoreFilterState();
  EXPECT_EQ(filter.MaterialChecked, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(filter.SectionChecked, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(filter.RangeLow, 1.5);
  EXPECT_EQ(filter.RangeHigh, 6.0);
  EXPECT_EQ(filter.ThicknessLow, 0.1f);
  EXPECT_EQ(filter.ThicknessHigh, 0.3f);
}

// Another starting set in the filter than the one the rows were built for
// rebuilds them even without a mark; the title then carries the new note.
TEST_F(KorvGridTest, AnotherStartingSetRebuildsTheRows) {
  Rows({1, 2});
  grid->ObjectKinds.Include(0);
  grid->TablaJelleg = tjElemSzur;
  grid->Title = "Trusses [old note]";
  grid->rebuilds = 0;
  TKorvFilter& filter = EnsureModelFilter(db);
  filter.StartingSet = ssSelected;
  grid->SavedStartMode = ssWhole;
  grid->StartMode = ssSelected;
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 1);
  EXPECT_EQ(grid->Title, "Trusses [selection]");
  grid->SavedStartMode = ssSelected;
  grid->LoadRows();
  EXPECT_EQ(grid->rebuilds, 1);
}

TEST_F(KorvGridTest, AResultCaseRecordSetsKindModeAndCase) {
  // Nonlinear entries 1 to 3 of one increment each, starting at results
  // 1, 2 and 3, over a model of one node.
  ASSERT_NE(db.ResultSets(), nullptr);
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  const TEredmenyIndexRec entries[3] = {{1, 1}, {2, 1}, {3, 1}};
  db.ResultFile()->WriteBlock(rblk::kResultIndexII, entries, sizeof entries);
  db.ResultSets()->StatikaII->Open(*db.ResultFile());
  struct Case {
    TResultCaseEntry record;
    uint8_t kind, mode;
    int32_t caseId;
  };
  const Case cases[] = {
      {{1, 0, 4, 9, 9}, 1, 0, 4},   // linear: the case itself
      {{1, 3, 2, 0, 0}, 1, 3, 2},   // an envelope kind
      {{0, 0, 7, 1, 1}, 0, 0, 7},
      {{2, 0, 8, 3, 1}, 2, 0, 3},   // entry 3, its first increment
      {{2, 0, 8, 9, 1}, 2, 0, 0},   // an entry the set does not have
      {{6, 2, 8, 1, 1}, 6, 2, 11},  // an unknown kind keeps the case
  };
  for (const Case& c : cases) {
    grid->CaseId = 11;
    grid->SetResultCase(c.record);
    EXPECT_EQ(grid->AnalysisKind, c.kind) << int(c.record.AnalysisKind);
    EXPECT_EQ(grid->CaseMode, c.mode) << int(c.record.AnalysisKind);
    EXPECT_EQ(grid->CaseId, c.caseId) << int(c.record.AnalysisKind) << " " << c.record.Entry;
  }
}

TEST(TableTextsTest, TheTitleKeepsOneNote) {
  struct Case {
    const char* title;
    const char* note;
    const char* want;
  } cases[] = {
      {"Nodes", "", "Nodes"},
      {"Nodes", "selection", "Nodes [selection]"},
      {"Nodes [selection]", "Storey 2", "Nodes [Storey 2]"},
      {"Nodes [selection]", "", "Nodes"},
      {"Loads [G] x", "criteria", "Loads [G] x [criteria]"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithTitleNote(c.title, c.note), c.want) << c.title;
}

TEST_F(KorvGridTest, TheRowSetSuffixNamesPartSelectionAndCriteria) {
  std::string text;
  struct Case {
    uint8_t mode;
    bool criteria;
    const char* want;
  } cases[] = {{0, false, ""}, {0, true, "criteria"}, {2, false, "selection"}, {2, true, "selection, criteria"},
               {1, false, ""}};
  for (const Case& c : cases) {
    grid->StartMode = c.mode;
    grid->PropertyFilterActive = c.criteria;
    grid->GetRowSetSuffix(text);
    EXPECT_EQ(text, c.want) << int(c.mode) << c.criteria;
  }
  grid->StartMode = 1;
  grid->PropertyFilterActive = false;
  TReszletAdatA none;
  const int64_t first = db.Parts().AddNamedPart("Storey 1", none);
  const int64_t second = db.Parts().AddNamedPart("Storey 2", none);
  db.Parts().SetPartShown(first, true);
  db.Parts().SetPartShown(second, false);
  grid->GetRowSetSuffix(text);
  EXPECT_EQ(text, "Storey 1");
  db.Parts().SetPartShown(second, true);
  grid->GetRowSetSuffix(text);
  EXPECT_EQ(text, "several parts");
}

TEST_F(KorvGridTest, RowSetTextsByModeCountAndCriteria) {
  const TRowSetTexts texts{4036, 4037, 4038, 4039, 4040, 4044, 4045, 4046};
  struct Case {
    uint8_t mode;
    int64_t count;
    const char* note;
    const char* want;
    bool criteria;
  } cases[] = {
      {0, 0, "", "", false},
      {0, 1, "", "", false},
      {0, 7, "steel", "7 elements - criteria: steel", true},
      {0, 1, "steel", "1 element - criteria: steel", true},
      {1, 0, "steel", "No element in the current part", false},
      {1, 1, "", "1 element in the current part", false},
      {1, 7, "", "7 elements in the current part", false},
      {2, 0, "", "No selected element", false},
      {2, 1, "L > 2", "1 selected element - criteria: L > 2", true},
      {2, 7, "", "7 selected elements", false},
  };
  for (const Case& c : cases) {
    bool criteria = false;
    EXPECT_EQ(RowSetText(texts, c.mode, c.count, c.note, criteria), c.want) << int(c.mode) << " " << c.count;
    EXPECT_EQ(criteria, c.criteria) << int(c.mode) << " " << c.count;
  }
}

TEST_F(KorvGridTest, CellTextsThatAreNoNumbersAreRefusedWithABox) {
  double d = 1.5;
  EXPECT_EQ(TKorvGrid::ParseFloat("2.25", d, gfRow), gfRow);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(TKorvGrid::ParseFloat("2,x", d, gfRow), gfRefused);
  EXPECT_EQ(d, 2.25);
  int32_t i = 4;
  for (const char* bad : {"1.5", "1e3", "abc", "99999999999", ""}) {
    EXPECT_EQ(TKorvGrid::ParseInt(bad, i, gfCell), gfRefused) << bad;
    EXPECT_EQ(i, 4);
  }
  EXPECT_EQ(TKorvGrid::ParseInt("-12", i, gfCell), gfCell);
  EXPECT_EQ(i, -12);
  float f = 0;
  EXPECT_EQ(TKorvGrid::ParseSingle("1e300", f, gfCell), gfRefused);
  EXPECT_EQ(TKorvGrid::ParseSingle("0.5", f, gfCell), gfCell);
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(TKorvGrid::ShowEntryError("Node 3 does not exist"), gfRefused);
  ASSERT_EQ(ErrorBoxes().size(), 8u);
  EXPECT_EQ(ErrorBoxes()[0], "Invalid number|The value entered is not a valid number.");
  EXPECT_EQ(ErrorBoxes()[1], "Invalid number|The value entered is not a valid whole number.");
  EXPECT_EQ(ErrorBoxes().back(), "Error|Node 3 does not exist");
}

TEST(TableTextsTest, CodeListsMapBothWays) {
  struct Case {
    int32_t code, index;
  } four[] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
  for (const Case& c : four) {
    EXPECT_EQ(Code4ToIndex(c.code), c.index);
    EXPECT_EQ(IndexToCode4(c.index), c.code);
  }
  EXPECT_EQ(Code4ToIndex(4), -1);
  EXPECT_EQ(IndexToCode4(-1), 0);
  for (int32_t index = 0; index < 13; ++index) EXPECT_EQ(Code13ToIndex(IndexToCode13(index)), index);
  EXPECT_EQ(IndexToCode13(12), 0);
  EXPECT_EQ(IndexToCode13(0), 100);
  EXPECT_EQ(TextBeforeBar("Beam|16"), "Beam");
  EXPECT_EQ(TextBeforeBar("Beam"), "Beam");
}

}  // namespace
