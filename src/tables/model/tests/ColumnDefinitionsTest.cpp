// Column definitions from descriptors: what each descriptor character sets,
// the header with its unit on one or two lines, the unit's decimals.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Form.h"
#include "tables/model/ColumnDefinitions.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Each test runs the Define functions on a fresh four-column grid and reads the column record
// back. The quantity objects must exist before GetQuantityObject is called, and TearDown frees
// them, so unit is only borrowed and must not be used afterwards. The form is the grid's owner, so
// no test deletes the grid.
class ColumnDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    grid = new TTmrDrawGrid(&form);
    grid->SetColumnCount(4);
    unit = GetQuantityObject(1);
    ASSERT_NE(unit, nullptr);
  }
  void TearDown() override { FreeQuantityObjects(); }

  TProgramTextsOpen texts;
  TForm form{nullptr};
  TTmrDrawGrid* grid = nullptr;
  const TMertekObj* unit = nullptr;
};

}  // namespace

TEST_F(ColumnDefinitionsTest, DescriptorCharacters) {
  struct TCase {
    const char* descriptor;
    bool visible, editable;
    uint8_t alignment, kind;
  };
  // Position decides the meaning: a capital T first makes the column visible, a capital T second
  // makes it editable, and the third character aligns it, with C giving 2, R 1 and L or nothing 0.
  // A plus turns okFloat into okFloatP, and in "TT+" it stands in the third place and leaves the
  // alignment 0.
  const TCase cases[] = {
      {"TTC", true, true, 2, okFloat},  {"TFR", true, false, 1, okFloat}, {"FTL", false, true, 0, okFloat},
      {"TTR+", true, true, 1, okFloatP}, {"TT+", true, true, 0, okFloatP}, {"T", true, false, 0, okFloat},
      {"", false, false, 0, okFloat},   {"tTC", false, true, 2, okFloat},
  };
  // Every case redefines column 2, so "T" after "TT+" also proves that the editable flag and the
  // kind are reset.
  for (const TCase& c : cases) {
    DefineColumn(*grid, 2, c.descriptor, " ", "long", "Cap", 7, unit);
    const TOszlop& col = grid->Columns[2];
    EXPECT_EQ(col.Visible, c.visible) << c.descriptor;
    EXPECT_EQ(col.Editable, c.editable) << c.descriptor;
    EXPECT_EQ(col.Alignment, c.alignment) << c.descriptor;
    EXPECT_EQ(col.Kind, c.kind) << c.descriptor;
    EXPECT_EQ(col.MaxLength, 7) << c.descriptor;
    EXPECT_EQ(col.Width, -1) << c.descriptor;
    EXPECT_EQ(col.Decimals, unit->Decimals) << c.descriptor;
    EXPECT_EQ(col.LongName, "long") << c.descriptor;
  }
}

TEST_F(ColumnDefinitionsTest, HeadersWithTheirUnit) {
  const std::string symbol = "[" + unit->GetUnitName() + "]";
  DefineColumnTwoLine(*grid, 0, "TTR", 3108, 386, 8, unit);
  EXPECT_EQ(grid->Columns[0].Caption, DocumentText(386) + "|" + symbol);
  EXPECT_EQ(grid->Columns[0].LongName, ProgramText(3108));
  // A long name number of 0 gives an empty long name instead of a program text.
  DefineColumnOneLine(*grid, 1, "TTR", 0, 386, 8, unit);
  EXPECT_EQ(grid->Columns[1].Caption, DocumentText(386) + " " + symbol);
  EXPECT_EQ(grid->Columns[1].LongName, "");
  DefineLengthColumn(*grid, 3, "TF", 3109, 385, 6, *unit);
  EXPECT_EQ(grid->Columns[3].Caption, DocumentText(385) + " " + symbol);
  EXPECT_EQ(grid->Columns[3].LongName, ProgramText(3109));
  EXPECT_FALSE(grid->Columns[3].Editable);
}
