// The nodal load table over a small model: the factory's table per case,
// rows sorted by node (a load given to a reference first) with their cells
// and status texts, the zero test, edits stored only from single-cell
// edits and the writing pass of a paste (a refused paste leaves the model
// byte for byte as it was), and rows deleted with their loads in one pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frTul2.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

std::vector<std::string>& NodalLoadBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// A global nodal load of the case on the node with the six components
// (internal units, kN and kNm).
TTeherRec NodalLoad(int32_t loadCase, int32_t node, std::initializer_list<float> components, int32_t reference = 0) {
  TTeherRec r = fixture::MakeLoad(loadCase, node, 1);
  int32_t offset = 9;
  for (float v : components) {
    SetLoadSingle(r, offset, v);
    offset += 4;
  }
  SetLoadInt(r, 33, reference);
  return r;
}

float Component(const TTeherRec& r, int32_t c) { return LoadSingle(r, 9 + 4 * (c - 1)); }

// Nodes 1..4; reference 1 a vector. Loads: 1 case 1 on node 3, Fz -10;
// 2 case 1 on node 1, Fx 5 and My 2; 3 case 2 on node 2, Fx 1; 4 case 1 on
// node 3 given to reference 1, Fx 4 and a stale Fy 7; 5 case 1, a bar
// load. Forces show in daN over the internal kN, with one decimal.
class CsTeherTblTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TCsTeherTbl* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    TMertekObj* force = GetQuantityObject(18);
    force->BaseUnit = 3;     // kN
    force->DisplayUnit = 2;  // daN
    force->Decimals = 1;
    TMertekObj* moment = GetQuantityObject(19);
    moment->DisplayUnit = moment->BaseUnit;
    moment->Decimals = 2;
    ShowErrorProc = [](const std::string& text) { NodalLoadBoxes().push_back(text); };
    AskQuestionProc = [](const std::string&) { return true; };
    NodalLoadBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
    fixture::AddLoadCases(db, 3);
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    TReferenceRec ref{};
    ref.Kind = rkVector;
    ref.P2 = {1, 0, 0};
    db.References().AddReference(ref);
    db.Loads().AddLoad(NodalLoad(1, 3, {0, 0, -10}));
    db.Loads().AddLoad(NodalLoad(1, 1, {5, 0, 0, 0, 2, 0}));
    db.Loads().AddLoad(NodalLoad(2, 2, {1}));
    db.Loads().AddLoad(NodalLoad(1, 3, {4, 7}, 1));
    db.Loads().AddLoad(fixture::MakeLoad(1, 1, 23));
    form.SetBounds(0, 0, 800, 300);
    form.Show();
  }
  void TearDown() override {
    delete grid;
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  void Open(int32_t loadCase = 1) {
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + 100 * (loadCase - 1) + 1, &form, &db);
    grid = dynamic_cast<TCsTeherTbl*>(made.get());
    ASSERT_NE(grid, nullptr);
    made.release();
    grid->SetBounds(0, 0, 780, 280);
    grid->SetParent(&form);
  }
  std::vector<int32_t> Rows() const {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= grid->RowStore->Count(); ++i) v.push_back(grid->RowStore->GetValue(i));
    return v;
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  std::string Status(int32_t row, int32_t col) {
    std::string t;
    return grid->GetStatusText(t, row, col) ? t : "(column name)";
  }
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    return r;
  }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
};

}  // namespace

TEST_F(CsTeherTblTest, TheFactoryMakesTheTableOfEachCase) {
  for (int32_t loadCase : {1, 2, 3}) {
    const int32_t id = 3000 + 100 * (loadCase - 1) + 1;
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, nullptr, &db);
    auto* t = dynamic_cast<TCsTeherTbl*>(g.get());
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->Tag, id);
    EXPECT_EQ(t->LoadCase, loadCase);
    EXPECT_EQ(t->TablaJelleg, tjTeherMod);
    EXPECT_EQ(t->HelpContext, 210);
    EXPECT_EQ(t->SelectionKinds, 0x35);
    EXPECT_TRUE(t->Filtered);
    EXPECT_EQ(t->LoadKinds, LoadKinds({1}));
  }
  // Table kinds that have no load table at all.
  for (int32_t id : {3010, 3014, 3015, 3019, 3099, 3110})
    EXPECT_EQ(CreateModelTableGrid(id, nullptr, &db), nullptr) << id;
}

TEST_F(CsTeherTblTest, RowsAreTheCasesNodalLoadsByNodeReferencedFirst) {
  Open(1);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{2, 4, 1}));
  EXPECT_EQ(grid->DataRowCount(), 3);
  EXPECT_EQ(grid->RowSetText, "");
  EXPECT_EQ(grid->TablaTipus(), ttTorolheto);
  EXPECT_EQ(grid->ColumnCount(), 8);
  EXPECT_EQ(grid->KeyColumns, 2);
  EXPECT_EQ(grid->LayoutNo, 54);
  EXPECT_EQ(grid->RowTitleColumn, -1);
}

TEST_F(CsTeherTblTest, ACaseWithoutNodalLoadsIsAnEmptyTable) {
  Open(3);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_EQ(grid->RowSetText, "");
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_EQ(grid->ReadCellValue(1, 2), 0.0);
  // The empty table's row takes a write and stores nothing.
  const std::string before = fixture::TablesImage(db);
  EXPECT_EQ(Type(1, 2, "5"), gfCell);
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_EQ(Status(1, 2), "(column name)");
}

TEST_F(CsTeherTblTest, CellsShowTheLoadInDisplayUnitsAndInvalidComponentsOfAReference) {
  Open(1);
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 0, "1"},      {1, 1, "Global"}, {1, 2, "500.0"},      {1, 3, "0"},        {1, 6, "2.00"},
      {2, 0, "3"},      {2, 2, "400.0"},  {2, 3, kInvalidCell}, {2, 4, kInvalidCell}, {2, 5, "0"},
      {2, 6, kInvalidCell}, {2, 7, kInvalidCell}, {3, 4, "-1000.0"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  // Reference 1 is a vector: its name with the vector's image.
  EXPECT_EQ(Cell(2, 1), std::string("R1") + std::string(kCellCodeMarkUtf8) + "4");
  // Values in the internal unit.
  EXPECT_EQ(grid->ReadCellValue(3, 4), -10.0);
  EXPECT_EQ(grid->ReadCellValue(1, 6), 2.0);
  EXPECT_EQ(grid->ReadCellValue(1, 0), 0.0);
  // The value columns carry the unit on a second header line.
  std::string line1, line2;
  grid->GetColumnCaptionLines(2, line1, line2);
  EXPECT_EQ(line1, "Fx");
  EXPECT_EQ(line2, "[daN]");
}

TEST_F(CsTeherTblTest, StatusTextsNameTheNodeAndTheComponent) {
  Open(1);
  const struct {
    int32_t row, col;
    std::string text;
  } cases[] = {
      {1, 0, "(column name)"},
      {1, 1, "(column name)"},
      {1, 2, "Node 1, Force in the global X direction"},
      {1, 7, "Node 1, Moment about the global Z axis"},
      {2, 2, "Node 3, Force in the local x direction (of the reference for a nodal load)"},
      {2, 3, "Node 3"},
      {2, 5, "Node 3, Moment about the local x axis (of the reference for a nodal load)"},
      {2, 7, "Node 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Status(c.row, c.col), c.text) << c.row << "," << c.col;
}

TEST(NodalLoadNonZero, ALoadKeepsANonZeroComponentThatApplies) {
  const struct {
    const char* name;
    TTeherRec load;
    int32_t component;
    float value;
    bool expected;
  } cases[] = {
      {"a non-zero value", NodalLoad(1, 1, {0, 0, -10}), 3, 2, true},
      {"the only component set to zero", NodalLoad(1, 1, {0, 0, -10}), 3, 0, false},
      {"another component stays", NodalLoad(1, 1, {0, 1, -10}), 3, 0, true},
      {"a moment stays", NodalLoad(1, 1, {0, 0, -10, 0, 0, 3}), 3, 0, true},
      {"referenced: Fy does not count", NodalLoad(1, 1, {4, 7}, 1), 1, 0, false},
      {"referenced: Mz does not count", NodalLoad(1, 1, {4, 0, 0, 0, 0, 5}, 1), 1, 0, false},
      {"referenced: Mx counts", NodalLoad(1, 1, {4, 0, 0, 1}, 1), 1, 0, true},
      {"referenced: Fx counts for Mx", NodalLoad(1, 1, {4, 0, 0, 1}, 1), 4, 0, true},
      {"a negative reference number counts as one", NodalLoad(1, 1, {4, 7}, -1), 1, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TTeherModGrid::NodalLoadNonZero(c.load, c.component, c.value), c.expected) << c.name;
}

TEST_F(CsTeherTblTest, TypedValuesAreStoredAndTheLastNonZeroComponentIsKept) {
  Open(1);
  // Fz of load 1 is its only component: refused with the message.
  EXPECT_EQ(Type(3, 4, "0"), gfRefused);
  ASSERT_EQ(NodalLoadBoxes().size(), 1u);
  EXPECT_EQ(NodalLoadBoxes()[0], ProgramText(470) + "|" + ProgramText(3658));
  EXPECT_EQ(Component(Load(1), 3), -10.0f);
  EXPECT_FALSE(grid->Modified);
  // Fx raised first (150 daN = 1.5 kN), then Fz may go.
  EXPECT_EQ(Type(3, 2, "150"), gfCell);
  EXPECT_EQ(Component(Load(1), 1), 1.5f);
  EXPECT_TRUE(grid->Modified);
  EXPECT_EQ(Type(3, 4, "0"), gfCell);
  EXPECT_EQ(Component(Load(1), 3), 0.0f);
  EXPECT_EQ(NodalLoadBoxes().size(), 1u);
  // Given to a reference: Fx to zero with Mx zero is refused, the stale Fy
  // notwithstanding.
  EXPECT_EQ(Type(2, 2, "0"), gfRefused);
  EXPECT_EQ(Component(Load(4), 1), 4.0f);
  EXPECT_EQ(NodalLoadBoxes().size(), 2u);
  // Text that is no number.
  EXPECT_EQ(Type(1, 2, "abc"), gfRefused);
  ASSERT_EQ(NodalLoadBoxes().size(), 3u);
  EXPECT_EQ(NodalLoadBoxes()[2], ProgramText(2411) + "|" + ProgramText(2412));
  // A value in the table's own format is internal: no conversion.
  EXPECT_EQ(grid->WriteCellValue(1, 6, 3.5), gfCell);
  EXPECT_EQ(Component(Load(2), 5), 3.5f);
  EXPECT_EQ(grid->WriteCellValue(1, 6, std::nan("")), gfRefused);
  EXPECT_EQ(Component(Load(2), 5), 3.5f);
}

TEST_F(CsTeherTblTest, TheSameValueTypedAgainStoresNothing) {
  Open(1);
  int notices = 0;
  db.OnChanged = [&](TKorvDataBase*) { ++notices; };
  const std::string before = fixture::TablesImage(db);
  EXPECT_EQ(Type(1, 2, "500"), gfCell);
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(fixture::TablesImage(db), before);
  db.OnChanged = nullptr;
}

TEST_F(CsTeherTblTest, CheckPassesAndNewRowsStoreNothingAndShowNoMessage) {
  Open(1);
  const std::string before = fixture::TablesImage(db);
  for (uint8_t origin : {2, 3, 5}) {
    grid->BulkState = origin;
    EXPECT_EQ(grid->WriteCell(1, 2, "900"), gfCell) << int(origin);
    EXPECT_EQ(grid->WriteCellValue(1, 3, 4.0), gfCell) << int(origin);
    EXPECT_EQ(grid->WriteCell(3, 4, "0"), gfRefused) << int(origin);
    EXPECT_EQ(grid->WriteCell(3, 4, "x"), gfRefused) << int(origin);
  }
  grid->BulkState = 0;
  EXPECT_TRUE(NodalLoadBoxes().empty());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(grid->Modified);
}

TEST_F(CsTeherTblTest, APasteWhoseLastCellIsRefusedLeavesTheModelAsItWas) {
  Open(1);
  const std::string before = fixture::TablesImage(db);
  // Fx, Fy, Fz over the three rows: the referenced row's Fy and Fz are not
  // its components; the last cell would leave load 1 with no component.
  Clipboard()->SetAsText("100\t200\t300\r\n100\t9\t9\r\n0\t0\t0");
  grid->SetSelection(TGridRect{2, 1, 4, 3});
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(NodalLoadBoxes().empty()) << "the check pass shows no message";
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(grid->BulkState, 0);
  // The same block with a force left on load 1 goes in whole.
  Clipboard()->SetAsText("100\t200\t300\r\n100\t9\t9\r\n0\t0\t-50");
  grid->SetSelection(TGridRect{2, 1, 4, 3});
  EXPECT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(Component(Load(2), 1), 1.0f);
  EXPECT_EQ(Component(Load(2), 2), 2.0f);
  EXPECT_EQ(Component(Load(2), 3), 3.0f);
  EXPECT_EQ(Component(Load(4), 1), 1.0f);
  EXPECT_EQ(Component(Load(4), 2), 7.0f) << "a component that does not apply is kept";
  EXPECT_EQ(Component(Load(1), 3), -0.5f);
  EXPECT_TRUE(grid->Modified);
  EXPECT_TRUE(NodalLoadBoxes().empty());
}

TEST_F(CsTeherTblTest, DeletingRowsDeletesTheirLoadsInOnePassAndMarksTheLoadTables) {
  Open(1);
  int notices = 0;
  db.OnChanged = [&](TKorvDataBase*) { ++notices; };
  int deletedEvents = 0;
  grid->OnRecordsDeleted = [&](TObject*) { ++deletedEvents; };
  // Rows 1 and 2: loads 2 and 4.
  EXPECT_TRUE(grid->DeleteRows(1, 2));
  db.OnChanged = nullptr;
  ASSERT_EQ(db.Loads().Count(), 3);
  EXPECT_EQ(Load(1).Entity, 3);
  EXPECT_EQ(Load(2).Case, 2);
  EXPECT_EQ(Load(3).Kind, 23);
  EXPECT_GE(notices, 1);
  EXPECT_EQ(deletedEvents, 1);
  EXPECT_TRUE(grid->Modified);
  for (int32_t layout : {33, 54, 55, 56, 57, 58, 59, 60, 61, 62}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
  EXPECT_FALSE(IsLayoutDirty(7));
  // The rows are rebuilt at once.
  EXPECT_EQ(Rows(), (std::vector<int32_t>{1}));
  EXPECT_EQ(grid->DataRowCount(), 1);
  EXPECT_EQ(Cell(1, 0), "3");
  // A row whose load went meanwhile deletes nothing for it.
  grid->DeleteList = {9, 0, -1};
  int32_t count = 3;
  grid->TTeherModGrid::DeleteRowData(1, count);
  EXPECT_EQ(db.Loads().Count(), 3);
}

// The rows of the current part and of the selection come through the load
// starting-set dialog, on a real desktop.
class CsTeherTblStartingSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    CreateTaskManager();
    ClearLayoutRefreshSet();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    db.Loads().AddLoad(NodalLoad(1, 3, {0, 0, -10}));
    db.Loads().AddLoad(NodalLoad(1, 1, {5}));
    db.Loads().AddLoad(NodalLoad(1, 3, {0, 1}));
    CreateStartingSetDialogs(form);
  }
  void TearDown() override {
    delete grid;
    delete form;
    FreeTaskManager();
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TCsTeherTbl* grid = nullptr;
};

TEST_F(CsTeherTblStartingSetTest, SelectedNodesNarrowTheRowsAndSayHowMany) {
  TKorvDataBase& db = *desktop->Database;
  const struct {
    std::vector<int32_t> selected;
    std::vector<int32_t> rows;
    uint8_t mode;
    std::string text;
  } cases[] = {
      {{}, {2, 1, 3}, 0, ""},
      {{3}, {1, 3}, 2, "2 selected loads"},
      {{1}, {2}, 2, "1 selected load"},
  };
  for (const auto& c : cases) {
    db.Nodes().SelectAll(false);
    for (int32_t n : c.selected) db.Nodes().SetFlag(n, kFlagsSelected, true);
    // A new dialog choice per case: the default the selection gives.
    frmTul2U->ClearChoices();
    delete grid;
    grid = new TCsTeherTbl(form, &db);
    grid->LoadCase = 1;
    grid->SetParent(form);
    std::vector<int32_t> rows;
    for (int64_t i = 1; i <= grid->RowStore->Count(); ++i) rows.push_back(grid->RowStore->GetValue(i));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(grid->StartMode, c.mode);
    EXPECT_EQ(grid->RowSetText, c.text);
    EXPECT_EQ(frmTul2U->CaseNumber(), 1);
    EXPECT_EQ(frmTul2U->LayoutNumber(), 54);
  }
}

TEST_F(CsTeherTblTest, APasteThatClearsEveryComponentOfALoadIsRefusedBeforeAnythingIsWritten) {
  Open(1);
  const std::string before = fixture::TablesImage(db);
  // Row 1 is load 2 (Fx 5, My 2): each zero alone leaves the other
  // component, all six together leave none.
  Clipboard()->SetAsText("0\t0\t0\t0\t0\t0");
  grid->SetSelection(TGridRect{2, 1, 7, 1});
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(NodalLoadBoxes().empty()) << "refused in the check pass, without a message";
  EXPECT_FALSE(grid->Modified);
  // A writing pass refused after it stored cells puts them back.
  grid->BulkState = 4;
  EXPECT_EQ(grid->WriteCell(1, 2, "0"), gfCell);
  EXPECT_EQ(Component(Load(2), 1), 0.0f);
  EXPECT_EQ(grid->WriteCell(1, 6, "0"), gfRefused);
  grid->BulkState = 0;
  EXPECT_EQ(fixture::TablesImage(db), before);
}
