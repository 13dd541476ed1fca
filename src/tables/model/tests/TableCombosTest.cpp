// The material and section drop-downs of the model tables: one numbered
// item per entity, hidden over the grid's form until a cell is edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "tables/model/TableCombos.h"
#include "tables/model/tests/FilterFixture.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Copies the strings out in list order, so a whole list is compared at once and a failure prints
// both sides.
std::vector<std::string> ListItems(const TStrings& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}
std::vector<std::string> ComboItems(const TTmrCombo& combo) { return ListItems(*combo.Items()); }

// Takes the model with its two materials and two sections, as db, from the filter tests' base.
class TableCombosTest : public FilterTestBase {};

}  // namespace

TEST_F(TableCombosTest, MaterialAndSectionCombosListTheModel) {
  TForm form(nullptr);
  // The form owns the grid and frees it when it goes out of scope, so the test never deletes it.
  auto* grid = new TTmrDrawGrid(&form);
  grid->SetParent(&form);
  struct TCase {
    const char* what;
    TTmrCombo* combo;
    std::vector<std::string> items;
  };
  // Each item starts with the entity's number and a bar, then repeats the number before the name,
  // which stands between \xA4 marks.
  const TCase cases[] = {
      {"materials", CreateMaterialCombo(*grid, db), {"1|1\xA4 M1\xA4", "2|2\xA4 M2\xA4"}},
      {"sections", CreateSectionCombo(*grid, db), {"1|1\xA4 S1\xA4", "2|2\xA4 S2\xA4"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ComboItems(*c.combo), c.items) << c.what;
    EXPECT_EQ(c.combo->Columns(), "][") << c.what;
    EXPECT_EQ(c.combo->EditType(), edtChar) << c.what;
    EXPECT_EQ(c.combo->Style(), TComboBoxStyle::csOwnerDrawFixed) << c.what;
    EXPECT_EQ(c.combo->ItemHeight, 15) << c.what;
    EXPECT_FALSE(c.combo->Visible()) << c.what;
    EXPECT_EQ(c.combo->Parent(), &form) << c.what;
    // Parent and owner differ: the combo is placed on the form but belongs to the grid, so it goes
    // when the grid does.
    EXPECT_EQ(c.combo->Owner(), grid) << c.what;
  }
  // A model without materials must give an empty list, with no placeholder item.
  TKorvDataBase empty;
  empty.Create();
  EXPECT_TRUE(ComboItems(*CreateMaterialCombo(*grid, empty)).empty());
}

TEST_F(TableCombosTest, YesAndNo) {
  // Has to be open before the combo and the list are made, as their words come from the program
  // texts.
  TProgramTextsOpen texts;
  TForm form(nullptr);
  auto* grid = new TTmrDrawGrid(&form);
  grid->SetParent(&form);
  const std::vector<std::string> yesNo{"Yes", "No"};
  EXPECT_EQ(ComboItems(*CreateYesNoCombo(*grid)), yesNo);
  // The plain list must match the combo in order as well as wording, so an index means the same
  // answer in both.
  EXPECT_EQ(ListItems(*CreateYesNoList()), yesNo);
}
