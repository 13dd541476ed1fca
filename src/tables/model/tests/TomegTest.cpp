// The mass table: one row per nodal mass by the starting set, the three
// mass values typed in the display unit, and a mass that never loses its
// last non-zero value (refused with a message, the model left as it was);
// a paste's check pass stores nothing and sees the cells checked before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/Tomeg.h"
#include "tables/model/frTul2.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace mass_table {

std::vector<std::string>& MassBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Nodes 1..4 on the desktop's model. Masses: 1 on node 2 (5, 0, 0), 2 on
// node 1 (1, 2, 0), 3 on node 4 (0, 0, 3). Masses shown in t over the
// internal kg, with two decimals.
class TomegTest : public ::testing::Test {
 protected:
  TProgramTextsOpen texts;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TTomeg* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    CreateQuantityObjects();
    TMertekObj* mass = GetQuantityObject(11);
    mass->BaseUnit = 1;     // kg
    mass->DisplayUnit = 3;  // t
    mass->Decimals = 2;
    CreateTaskManager();
    ShowErrorProc = [](const std::string& text) { MassBoxes().push_back(text); };
    MassBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 700, 300);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    for (int i = 0; i < 4; ++i) Db().Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    AddMass(2, {5000, 0, 0});
    AddMass(1, {1000, 2000, 0});
    AddMass(4, {0, 0, 3000});
    form->Show();
  }
  void TearDown() override {
    delete grid;
    delete form;
    frmTul2U = nullptr;
    FreeTaskManager();
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  void AddMass(int32_t node, std::initializer_list<float> values) {
    TTomegRec m{};
    m.Node = node;
    int k = 0;
    for (float v : values) m.Mass[k++] = v;
    Db().Masses().AddMass(m);
  }
  TTomegRec Mass(int64_t i) {
    TTomegRec m{};
    Db().Masses().GetMass(i, m);
    return m;
  }
  void Open() {
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(16, form, &Db());
    grid = dynamic_cast<TTomeg*>(made.get());
    ASSERT_NE(grid, nullptr);
    made.release();
    grid->SetBounds(0, 0, 680, 280);
    grid->SetParent(form);
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
};

TEST_F(TomegTest, RowsAreTheMassesWithTheirValuesInTheDisplayUnit) {
  Open();
  EXPECT_EQ(grid->DataRowCount(), 3);
  EXPECT_EQ(grid->LayoutNo, 45);
  EXPECT_EQ(grid->SelectionKinds, 1);
  EXPECT_EQ(grid->TablaTipus(), ttModosithato);
  EXPECT_EQ(grid->RowSetText, "");
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 0, "1"}, {1, 1, "2"}, {1, 2, "5.00"}, {1, 3, "0"},    {2, 0, "2"},
      {2, 1, "1"}, {2, 2, "1.00"}, {2, 3, "2.00"}, {3, 4, "3.00"}, {4, 0, ""},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_EQ(grid->ReadCellValue(2, 3), 2000.0);
  EXPECT_EQ(grid->ReadCellValue(2, 1), 0.0);
  EXPECT_EQ(grid->Columns[2].Caption, "mX [t]");
  EXPECT_FALSE(grid->Columns[1].Editable);
  EXPECT_TRUE(grid->Columns[4].Editable);
  std::string title;
  grid->GetRowTitle(3, title);
  EXPECT_EQ(title, "Mass 3");
}

TEST_F(TomegTest, TheLastNonZeroValueOfAMassIsKept) {
  Open();
  int notices = 0;
  Db().OnChangeNotify = [&](TDBChangeSet& changes) {
    if (changes == TDBChangeSet{19, 24}) ++notices;
  };
  // Mass 1 has only its first value.
  EXPECT_EQ(Type(1, 2, "0"), gfRefused);
  ASSERT_EQ(MassBoxes().size(), 1u);
  EXPECT_EQ(MassBoxes()[0], ProgramText(470) + "|" + ProgramText(3546));
  EXPECT_EQ(Mass(1).Mass[0], 5000.0f);
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(notices, 0);
  // Mass 2 keeps its second value: the first may go; 1.5 t is 1500 kg.
  EXPECT_EQ(Type(2, 2, "0"), gfCell);
  EXPECT_EQ(Mass(2).Mass[0], 0.0f);
  EXPECT_EQ(Type(2, 4, "1.5"), gfCell);
  EXPECT_EQ(Mass(2).Mass[2], 1500.0f);
  EXPECT_TRUE(grid->Modified);
  EXPECT_EQ(notices, 2);
  // Now the second value of mass 2 may go, the third stays.
  EXPECT_EQ(Type(2, 3, "0"), gfCell);
  EXPECT_EQ(Type(2, 4, "0"), gfRefused);
  EXPECT_EQ(Mass(2).Mass[2], 1500.0f);
  // The same value again stores nothing.
  EXPECT_EQ(Type(3, 4, "3"), gfCell);
  EXPECT_EQ(notices, 3);
  // A text that is no number.
  EXPECT_EQ(Type(3, 4, "abc"), gfRefused);
  EXPECT_EQ(MassBoxes().back(), ProgramText(2411) + "|" + ProgramText(2412));
  EXPECT_EQ(Mass(3).Mass[2], 3000.0f);
  Db().OnChangeNotify = nullptr;
}

TEST_F(TomegTest, OnlyEditsAndThePasteWritingPassStore) {
  Open();
  const std::string before = fixture::TablesImage(Db());
  // A check pass sees its own cells: mass 1 gets a second value first, so
  // its first may go; nothing is stored and no box is shown.
  grid->BulkState = 2;
  EXPECT_EQ(grid->WriteCell(1, 3, "7"), gfCell);
  EXPECT_EQ(grid->WriteCell(1, 2, "0"), gfCell);
  // A refusal ends the paste; the next check pass starts from the model.
  EXPECT_EQ(grid->WriteCell(1, 2, "x"), gfRefused);
  grid->BulkState = 3;
  EXPECT_EQ(grid->WriteCell(1, 2, "0"), gfRefused);
  // Values in the table's own format are internal, stored only by the
  // writing pass over existing rows.
  for (uint8_t state : {0, 2, 3, 5}) {
    grid->BulkState = state;
    EXPECT_EQ(grid->WriteCellValue(3, 2, 9.0), gfCell) << int(state);
  }
  EXPECT_TRUE(MassBoxes().empty());
  EXPECT_EQ(fixture::TablesImage(Db()), before);
  grid->BulkState = 4;
  EXPECT_EQ(grid->WriteCellValue(3, 2, 9.0), gfCell);
  EXPECT_EQ(Mass(3).Mass[0], 9.0f);
  EXPECT_EQ(grid->WriteCellValue(3, 3, std::nan("")), gfRefused);
  EXPECT_EQ(Mass(3).Mass[1], 0.0f);
  grid->BulkState = 0;
  // A row past the masses takes the write and stores nothing.
  EXPECT_EQ(Type(9, 2, "4"), gfCell);
}

TEST_F(TomegTest, WithSelectedNodesTheRowsAreTheirMasses) {
  frmTul2U = NewForm<TfrmTul2U>(form);
  Db().Nodes().SetFlag(4, kFlagsSelected, true);
  Open();
  ASSERT_EQ(grid->DataRowCount(), 1);
  EXPECT_EQ(grid->RowSetText, ProgramText(3541));
  EXPECT_EQ(Cell(1, 0), "3");
  EXPECT_EQ(Cell(1, 1), "4");
  EXPECT_EQ(Cell(1, 2), "0");
  EXPECT_EQ(Cell(1, 4), "3.00");
  EXPECT_EQ(grid->ReadCellValue(1, 4), 3000.0);
  // An edit of row 1 changes mass 3.
  EXPECT_EQ(Type(1, 3, "2"), gfCell);
  EXPECT_EQ(Mass(3).Mass[1], 2000.0f);
  EXPECT_EQ(Mass(1).Mass[1], 0.0f);
}

}  // namespace mass_table
