// The small dialogs of the table window: the column dialog lists every
// column but the row titles and never lets the last shown one go, the
// common value cannot be confirmed empty, and values are offered in the
// order of their numbers.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "tables/model/StringSorter.h"
#include "tables/model/frmGoTo.h"
#include "tables/model/frmKozosErtek.h"
#include "tables/model/frmTablaFormatum.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

class SmallTableDialogsTest : public ::testing::Test {
 protected:
  TForm owner{nullptr};
  TTmrDrawGrid* table = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    SetDecimalSeparator('.');
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    table = new TTmrDrawGrid(&owner);
    table->SetColumnCount(4);
    table->SetColumn(0, true, false, okText, 4, 0, 1, "No.", "", -1);
    table->SetColumn(1, true, true, okFloat, 9, 3, 1, "X|[m]", "", -1);
    table->SetColumn(2, false, true, okFloat, 9, 3, 1, "Y|[m]", "", -1);
    table->SetColumn(3, false, true, okFloat, 9, 3, 1, "Z|[m]", "", -1);
    table->UpdateVisibleColumns(true);
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
    SetDecimalSeparator(oldSeparator);
  }
};

TEST_F(SmallTableDialogsTest, TheColumnDialogKeepsOneColumnShown) {
  TfrmTablaFormatum dialog(nullptr);
  dialog.SetGrid(table);
  ASSERT_EQ(dialog.ShownFlags.size(), 3u);  // the row titles are not listed
  EXPECT_EQ(dialog.GRead(1, 0), "X [m]");
  EXPECT_EQ(dialog.GRead(1, 1), "1");
  EXPECT_EQ(dialog.GRead(2, 1), "0");
  EXPECT_EQ(dialog.CountShown(), 1);

  EXPECT_EQ(dialog.GWriting(1, 1, "0"), gfRow);  // the only shown column stays
  EXPECT_TRUE(dialog.ShownFlags[0]);
  dialog.GWriting(3, 1, "1");
  dialog.GWriting(1, 1, "0");  // now another one is shown
  EXPECT_FALSE(dialog.ShownFlags[0]);
  EXPECT_TRUE(dialog.ShownFlags[2]);
  EXPECT_EQ(dialog.GWriting(3, 0, "x"), gfCell);
  EXPECT_EQ(dialog.GRead(9, 1), "");  // no such row
}

TEST_F(SmallTableDialogsTest, AOneColumnTableOpensTheColumnDialogEmpty) {
  table->SetColumnCount(1);
  table->UpdateVisibleColumns(true);
  TfrmTablaFormatum dialog(nullptr);
  dialog.SetGrid(table);
  EXPECT_TRUE(dialog.ShownFlags.empty());
  EXPECT_EQ(dialog.CountShown(), 0);
  EXPECT_EQ(dialog.GRead(1, 0), "");
}

TEST_F(SmallTableDialogsTest, TheCommonValueNeedsAValue) {
  TfrmKozosErtek dialog(nullptr);
  dialog.coErtek->SetText("");
  dialog.UpdateOkButton();
  EXPECT_FALSE(dialog.btnOK->Enabled());
  dialog.coErtek->SetText("2.5");
  dialog.coErtekChange(dialog.coErtek);
  EXPECT_TRUE(dialog.btnOK->Enabled());
}

TEST_F(SmallTableDialogsTest, ValuesAreOfferedByTheirNumbers) {
  TfrmKozosErtek dialog(nullptr);
  for (const char* v : {"10", "beam", "9.5", "-1", "ab", "9.5e0"}) dialog.coErtek->Items()->Add(v);
  dialog.SortNumeric();
  std::string order;
  for (int i = 0; i < dialog.coErtek->Items()->Count(); ++i) order += (*dialog.coErtek->Items())[i] + ";";
  // Numbers first by value (equal ones in their order), then the others as they came.
  EXPECT_EQ(order, "-1;9.5;9.5e0;10;beam;ab;");

  TStringList list;
  list.Add("10");
  list.Add("x");
  list.Add("9.5");
  TStringSorter sorter(list);
  EXPECT_TRUE(sorter.Less(2, 0));
  EXPECT_FALSE(sorter.Less(0, 2));
  EXPECT_FALSE(sorter.Less(1, 0));
  EXPECT_FALSE(sorter.Less(0, 1));
}

TEST_F(SmallTableDialogsTest, GoToStartsAtRowOneWithItsTexts) {
  TfrmGoTo dialog(nullptr);
  dialog.FormCreate(&dialog);
  EXPECT_EQ(dialog.teRange->Text(), "1");
  EXPECT_EQ(dialog.Caption(), ProgramText(2480));
  EXPECT_FALSE(dialog.Caption().empty());
}

}  // namespace
