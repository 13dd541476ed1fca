// The table window on an X display with a small table of points: written
// beside the build as a picture for a person to look at (tool bar, title,
// selection label, grid, OK and Cancel), and checked to show its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmTabla.h"

namespace {

struct TableWindowPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  char separator = DecimalSeparator();
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    SetDecimalSeparator('.');
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    ProgramFonts = fonts;
    SetDecimalSeparator(separator);
  }
};

}  // namespace

TEST(TableWindowPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("TableWindowPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the table window did not show on the X display";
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
  w->OnReadCell = [&rows](TObject*, int32_t r, int32_t c) -> std::string {
    if (r < 1 || size_t(r) > rows.size() || c < 0 || c > 3) return {};
    return c == 0 ? std::to_string(r) : rows[size_t(r - 1)][size_t(c)];
  };
  w->SetTitle("Points of the frame");
  w->SetTableKind(tjElem);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  g->SetSelection(TGridRect{2, 2, 3, 3});
  w->UpdateSelectionLabel();
  Application->ProcessMessages();
  EXPECT_TRUE(w->laSel->Visible());
  EXPECT_EQ(w->laSel->Caption(), "2 rows x 2 columns");
  const std::string name = std::string(KORVAN_BIN_DIR) + "/../tables-table-window.png";
  EXPECT_TRUE(GrabToPng(w, name)) << name;
  EXPECT_GE(Grab(w).ShownPixels(), 50) << name << " shows nothing";
  w->Free();
}
