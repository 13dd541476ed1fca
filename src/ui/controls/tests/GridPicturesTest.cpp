// The table grid shows on an X display with every cell kind and cell code, a combo over a combo cell and a range selection: pictures are written beside the build for a person to look at, and the test checks the cells that must differ in colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatGrid.h"
#include "ui/controls/tests/GridOwner.h"

namespace {

std::string GridPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../grid-" + name + ".png"; }

// Check and error marks, each with its selected twin after it.
void AddMarks(TImageList& images) {
  images.SetWidth(12);
  images.SetHeight(12);
  auto mark = [&](TColor ink, bool cross, TColor back) {
    std::vector<uint32_t> px(144, back);
    // The corner pixels stay the background: the list leaves that colour out.
    for (int i = 0; i < 12; ++i) {
      if (cross && i >= 2 && i < 10) {
        px[size_t(i * 12 + i)] = ink;
        px[size_t(i * 12 + 11 - i)] = ink;
      } else if (i >= 2 && i < 5) {
        px[size_t((5 + i) * 12 + i)] = px[size_t((6 + i) * 12 + i)] = ink;
      } else if (i >= 5 && i < 11) {
        px[size_t((14 - i) * 12 + i)] = px[size_t((15 - i) * 12 + i)] = ink;
      }
    }
    images.AddPixels(12, 12, px.data());
  };
  mark(RGB(0, 128, 0), false, clWhite);
  mark(RGB(255, 255, 255), false, RGB(0, 120, 215));
  mark(RGB(200, 0, 0), true, clWhite);
  mark(RGB(255, 255, 255), true, RGB(0, 120, 215));
}

}  // namespace

TEST(GridPictures, CellKindsComboAndRangeOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("GridPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the grid did not show as it should on the X display";
}

TEST(GridPicturesChild, Grid) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  SetDecimalSeparator('.');
  TForm form(nullptr);
  form.SetCaption("Table grid: cell kinds, codes, combo, range");
  form.SetBounds(10, 10, 1000, 330);
  TImageList images(&form);
  AddMarks(images);
  auto* grid = new TTmrDrawGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(5, 5, 985, 310);
  grid->SetImages(&images);
  grid->CheckImage = 0;
  grid->ErrorImage = 2;
  grid->FixedColColor = clBtnFace;
  TGridOwner owner;
  owner.Attach(grid, 8);
  const std::string code(kCellCodeMarkUtf8);
  auto& r = owner.rows;
  r[1][1] = "bold" + code + "-14";
  r[1][2] = "20;80" + code + "-20";
  r[2][1] = kInvalidCell;
  r[2][2] = "a very long text that overflows";
  r[2][7] = std::string(kMarkupTextMarkUtf8) + "\\s_x^2";
  r[3][1] = "silver" + code + "-12";
  r[3][2] = "12.5" + code + "-10";
  r[4][1] = "marked" + code + "-3";
  r[4][2] = "-5;150" + code + "-21";
  r[5][9] = "1";
  r[5][11] = "0";
  r[6][8] = "16711680";
  r[6][5] = "7" + code + "0";
  auto* combo = new TTmrCombo(&form);
  combo->SetParent(&form);
  combo->Hide();
  grid->SetCombo(combo);
  grid->OnCombo = [&](TObject*, int32_t) { combo->Items()->SetCommaText("beam,column,truss"); };
  form.Show();
  grid->SetFocus();
  ASSERT_TRUE(WaitUntilShown(&form));

  // Every cell kind and code, the current cell in the name column.
  grid->MoveToCell(1, 1, false);
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, GridPicture("cells")));
  TGrab g = Grab(grid);
  auto centre = [&](int c, int row) {
    TRect rc = grid->CellRect(c, row);
    return g.Pixel((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
  };
  const TColor window = centre(1, 4);
  EXPECT_NE(centre(1, 3), window) << "an invalid cell shows as the window";
  EXPECT_NE(centre(0, 4), window) << "the row header shows as the window";
  EXPECT_NE(centre(8, 7), window) << "the colour cell shows no colour";
  EXPECT_NE(centre(11, 6), centre(11, 8)) << "the error mark does not show";
  TRect bar = grid->CellRect(2, 2);
  EXPECT_NE(g.Pixel(bar.Left + bar.Width() / 2, bar.Top + 3), g.Pixel(bar.Left + 4, bar.Top + 3)) << "the bar does not show";

  // A combo over a combo cell, dropped down.
  grid->MoveToCell(2, 12, false);
  Application->ProcessMessages();
  ASSERT_TRUE(combo->Visible());
  combo->SetDroppedDown(true);
  WaitUntilShown(combo, 300);
  EXPECT_TRUE(GrabScreenToPng(GridPicture("combo")));
  const TRect cell = grid->CellRect(12, 2);
  const TPoint at = grid->ClientToScreen(Point(cell.Left, cell.Top));
  const TPoint comboAt = combo->ClientToScreen(Point(0, 0));
  EXPECT_LE(std::abs(at.x - 1 - comboAt.x), 1);
  EXPECT_LE(std::abs(at.y - 1 - comboAt.y), 1);
  combo->SetDroppedDown(false);
  grid->SetFocus();
  Application->ProcessMessages();

  // A range dragged with the mouse.
  const TRect a = grid->CellRect(2, 2), b = grid->CellRect(6, 5);
  SendMouseDown(grid, TMouseButton::mbLeft, a.Left + 5, a.Top + 5);
  SendMouseMove(grid, b.Left + 5, b.Top + 5, ssLeft);
  SendMouseUp(grid, TMouseButton::mbLeft, b.Left + 5, b.Top + 5);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 6, 5}));
  ASSERT_TRUE(GrabToPng(&form, GridPicture("range")));
  TGrab h = Grab(grid);
  const TRect in = grid->CellRect(4, 4), out = grid->CellRect(4, 7);
  EXPECT_NE(h.Pixel(in.Left + 2, in.Top + 2), h.Pixel(out.Left + 2, out.Top + 2)) << "the range is not highlighted";
}
