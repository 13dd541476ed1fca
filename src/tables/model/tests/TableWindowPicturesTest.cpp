// The table window on an X display with a small table of points: written
// beside the build as a picture for a person to look at (tool bar, title,
// selection label, grid, OK and Cancel), and checked to show its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmTabla.h"
#include "tables/model/tests/TablePictures.h"

namespace {

// Shows one table window with four points and writes its picture. The parent test OnAnXDisplay
// starts this fixture's test by its filter through RunPictureChildren; met without the virtual
// display, the fixture skips itself. SetUp asks for the decimal point alone, as the test opens the
// program texts itself, and TearDown puts the settings back.
struct TableWindowPicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPicturePointSeparator);
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace

TEST(TableWindowPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("TableWindowPicturesChild.*", "the table window did not show on the X display");
}

TEST_F(TableWindowPicturesChild, ASmallTableOfPoints) {
  const TProgramTextsOpen texts;
  const std::vector<std::vector<std::string>> rows = {
      {"", "Support A", "0", "0"}, {"", "Mid span", "3.5", "0.25"}, {"", "Support B", "7", "0"},
      {"", "Cantilever & <tip>", "9.25", "-0.125"}};
  auto* w = NewForm<TfrmTabla>(nullptr);
  TTmrDrawGrid* g = w->Grid;
  g->SetColumnCount(4);
  g->SetColumn(0, true, false, okText, 4, 0, 1, "No.", "Row number", -1);
  g->SetColumn(1, true, true, okText, 20, 0, 0, "Name", "Name of the point", -1);
  g->SetColumn(2, true, true, okFloat, 9, 3, 1, "X|[m]", "Coordinate X", -1);
  g->SetColumn(3, true, true, okFloat, 9, 3, 1, "Z|[m]", "Coordinate Z", -1);
  g->UpdateVisibleColumns(true);
  g->SetDataRowCount(int32_t(rows.size()));
  g->SetMode(0);
  // Grid row 1 is rows[0], so row 2, column 1 reads "Mid span". Column 0 is made from the row
  // number, which leaves the first string of an entry unread. The handler holds `rows` by
  // reference, so the list has to stay alive while the window can still ask for cells.
  w->OnReadCell = [&rows](TObject*, int32_t r, int32_t c) -> std::string {
    if (r < 1 || size_t(r) > rows.size() || c < 0 || c > 3) return {};
    return c == 0 ? std::to_string(r) : rows[size_t(r - 1)][size_t(c)];
  };
  w->SetTitle("Points of the frame");
  w->SetTableKind(tjElem);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  // Left, top, right, bottom, with both ends included: rows 2 to 3 and columns 2 to 3 make the "2
  // rows x 2 columns" expected below.
  g->SetSelection(TGridRect{2, 2, 3, 3});
  w->UpdateSelectionLabel();
  Application->ProcessMessages();
  EXPECT_TRUE(w->laSel->Visible());
  EXPECT_EQ(w->laSel->Caption(), "2 rows x 2 columns");
  table_pictures::WritePicture(w, "tables-table-window");
  w->Free();
}
