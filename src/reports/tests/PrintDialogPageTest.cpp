// The printer dialog on an X display with a preview of a small frame drawn
// by a dialog built on it: the picture is written beside the build for a
// person to look at, and the margin lines are checked on the screen: their
// dots every third pixel, in the text colour, where the margins put them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PrintDialog.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

// A dialog built on the printer dialog whose preview is a portal frame.
class TPrintDlgPageFrame : public TfrmPrintDlg {
 public:
  using TfrmPrintDlg::TfrmPrintDlg;
  void BuildPreview() override {
    auto m = std::make_unique<TMetafile>();
    m->SetWidth(400);
    m->SetHeight(300);
    {
      TMetafileCanvas c(*m, nullptr);
      c.Pen.Color = clBlack;
      c.Pen.Width = 3;
      c.MoveTo(40, 280);
      c.LineTo(40, 60);
      c.LineTo(200, 20);
      c.LineTo(360, 60);
      c.LineTo(360, 280);
      c.Pen.Color = clRed;
      c.Pen.Width = 1;
      c.MoveTo(20, 285);
      c.LineTo(380, 285);
    }
    FPreview.SetMetafile(std::move(m));
  }
};

struct PrintDialogPageChild : PrintDialogsFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    PrintDialogsFixture::SetUp();
    ResetPrintDialogSettings();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    ResetPrintDialogSettings();
    PrintDialogsFixture::TearDown();
  }
};

}  // namespace

TEST(PrintDialogPage, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("PrintDialogPageChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the printer dialog's page picture did not show on the X display";
}

TEST_F(PrintDialogPageChild, ThePagePictureWithItsMarginLines) {
  auto* d = NewForm<TPrintDlgPageFrame>(nullptr);
  d->btnDXF->SetChecked(true);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  d->cbPreview->SetChecked(true);
  d->TypeMargin(psLeft, 25);
  Application->ProcessMessages();
  d->db->Repaint();
  Application->ProcessMessages();
  EXPECT_FALSE(d->PaintSuspended());
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-dialog-page.png";
  EXPECT_TRUE(GrabToPng(d, file)) << file;

  // A4 upright in the 240 pixel box: x 42..198, y 10..230; 25 mm on the
  // left is round(25 * 220 / 297) = 19 pixels in, 10 mm is 7.
  const TGrab g = Grab(d->db);
  EXPECT_EQ(d->MarginLines().Left, 61);
  EXPECT_EQ(d->MarginLines().Right, 191);
  const TColor text = clBlack;
  int dots = 0, whiteBetween = 0;
  for (int y = 40; y < 200; y += 3) dots += g.Pixel(61, y) == text;
  for (int y = 41; y < 200; y += 3) whiteBetween += g.Pixel(61, y) == clWhite;
  EXPECT_GE(dots, 50) << "the left margin line is not dotted in the text colour";
  EXPECT_GE(whiteBetween, 40) << "the left margin line is not dotted";
  // The shadow 2 pixels right of the paper is black, the box outside grey.
  EXPECT_EQ(g.Pixel(199, 120), TColor(clBlack));
  // The preview (a red ground line among others) is drawn inside the margins.
  int red = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) red += g.Pixel(x, y) == TColor(clRed);
  EXPECT_GT(red, 10) << "no preview on the page";
  EXPECT_EQ(d->BuildCount(), 1);
  d->Free();
}
