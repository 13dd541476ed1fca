// The contents grid lists the captions of a report's listed items with
// their pages: an item whose page is 0 or below is left out, and without a
// page event every page reads "99999".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Form.h"
#include "reports/TocGrid.h"

namespace {

// Members are destroyed in reverse order, so the grid goes before the form it was built on, and
// the program texts outlive both.
class TocGridFixture : public ::testing::Test {
 protected:
  TTOCGrid& Open(std::vector<TTocEntry> entries, TTocPageEvent pages) {
    grid = std::make_unique<TTOCGrid>(&form, 3, std::move(entries), "Beams");
    grid->OnGetPage = std::move(pages);
    grid->SetParent(&form);
    grid->SetupColumns();
    return *grid;
  }
  // The text starts empty, so a cell that ReadCell does not fill comes back as "" and can be
  // compared directly.
  std::string Cell(int32_t row, int32_t column) {
    std::string text;
    grid->ReadCell(row, column, text);
    return text;
  }
  TProgramTextsOpen texts;
  TForm form{nullptr};
  std::unique_ptr<TTOCGrid> grid;
};

// The numbers are the item ids the page event is asked about, not row numbers; they have gaps so
// that a mix-up of the two shows.
const std::vector<TTocEntry> kTocGridEntries = {{"Loads", 2}, {"Cover note", 4}, {"Moments", 7}};

TEST_F(TocGridFixture, PagesFromTheEventAndUnpagedItemsLeftOut) {
  // Item 2 gives page 21, item 7 gives 71 and item 4 gives 0, so "Cover note" drops out and
  // "Moments" moves up to row 2.
  TTOCGrid& g = Open(kTocGridEntries, [](TObject*, int32_t item) { return item == 4 ? 0 : item * 10 + 1; });
  EXPECT_EQ(g.TablaTipus(), ttOlvashato);
  ASSERT_EQ(g.ColumnCount(), 2);
  EXPECT_EQ(g.KeyColumns, 1);
  EXPECT_EQ(g.Columns[0].Caption, DocumentText(1464));
  EXPECT_EQ(g.Columns[1].Caption, DocumentText(1465));
  EXPECT_FALSE(g.Columns[0].Caption.empty());
  EXPECT_EQ(g.Columns[0].MaxLength, 50);
  EXPECT_EQ(g.Columns[0].Alignment, 0);
  EXPECT_EQ(g.Columns[1].MaxLength, 15);
  EXPECT_EQ(g.Columns[1].Alignment, 1);
  EXPECT_FALSE(g.Columns[0].Editable);
  EXPECT_FALSE(g.Columns[1].Editable);
  EXPECT_EQ(g.Title1, "Beams");
  EXPECT_EQ(g.Report(), 3);
  ASSERT_EQ(g.DataRowCount(), 2);
  EXPECT_EQ(Cell(1, 0), "Loads");
  EXPECT_EQ(Cell(1, 1), "21");
  EXPECT_EQ(Cell(2, 0), "Moments");
  EXPECT_EQ(Cell(2, 1), "71");
  // Row 3 lies past the two data rows left.
  EXPECT_EQ(Cell(3, 0), "");
}

TEST_F(TocGridFixture, WithoutThePageEventEveryPageIs99999) {
  TTOCGrid& g = Open(kTocGridEntries, nullptr);
  ASSERT_EQ(g.DataRowCount(), 3);
  for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(Cell(row, 1), "99999");
  EXPECT_EQ(Cell(2, 0), "Cover note");
}

}  // namespace
