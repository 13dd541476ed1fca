// The drawing print dialog over a portal frame on an X display: the page
// picture with the drawing's preview and the dotted margin lines, written
// beside the build as a picture for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "foundation/text/FloatText.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/PrintDialogSettings.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

// Two bays of a portal frame, 12 m wide and 6 m high, with a pitched roof.
class DrawingPrintDialogPicturesFrame : public TMetafileGenerator {
 public:
  void DrawPanel(int32_t, TPaintDevice& d) override {
    for (double x : {0.0, 6.0, 12.0}) d.Line(x, 0, x, 5);
    d.Line(0, 5, 6, 6);
    d.Line(6, 6, 12, 5);
    d.Line(0, 2.5, 12, 2.5);
    d.Line(0, 0, 6, 2.5);
    d.Line(12, 0, 6, 2.5);
  }
  int32_t PanelCount() override { return 1; }
  void GetPageSize(int32_t& w, int32_t& h) override {
    w = 700;
    h = 400;
  }
  // One unit of space around the 12 x 6 frame gives a window of 14 x 8; on 700 x 400 pixels that
  // is 50 pixels per unit both ways, so the frame keeps its proportions.
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = -1;
    xMax = 13;
    yMin = -1;
    yMax = 7;
  }
  void GetPanelPlacement(int32_t, float& l, float& t, float& r, float& b) override {
    l = t = 0;
    r = b = 1;
  }
  bool IncludePanel(int32_t) override { return true; }
  int32_t UsesScale() override { return 0; }
  double ScaleX() override { return 1; }
  double ScaleY() override { return 1; }
  uint8_t PanelFitMode() override { return 0; }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

struct DrawingPrintDialogPicturesChild : PrintDialogsFixture {
  void SetUp() override {
    // Skipping returns from SetUp at once, but googletest still calls TearDown, which therefore
    // asks the same question.
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    PrintDialogsFixture::SetUp();
    ResetPrintDialogSettings();
    finders_ = DrawingSourceHooks.Finders;
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = [this](TDrawingSource& s) {
      s.Generator = &frame;
      s.DesktopWidth = 700;
      s.DesktopHeight = 400;
      return true;
    };
  }
  void TearDown() override {
    // Without this, a skipped run would copy finders_, never filled, over the global table and
    // tear down a base that was never set up.
    if (!OnVirtualDisplay()) return;
    DrawingSourceHooks.Finders = finders_;
    PrintDialogsFixture::TearDown();
  }
  DrawingPrintDialogPicturesFrame frame;

 private:
  std::array<TDrawingSourceFinder, kDrawingSourceKinds> finders_;
};

}  // namespace

TEST(DrawingPrintDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // The pattern has to match the name of the fixture above. If it matched nothing, googletest
  // would by default run no test and report success. A negative code means the run itself did not
  // take place, and why is printed as the reason.
  const int code = RunOnVirtualDisplay("DrawingPrintDialogPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the drawing print dialog did not show on the X display";
}

TEST_F(DrawingPrintDialogPicturesChild, ThePagePictureWithItsMarginLines) {
  TKorvDataBase db;
  db.Create();
  db.ModelName = "portal_frame";
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  dialog->FDataBase = &db;
  dialog->SetSource(kDrawingSourceModelView);
  dialog->btnDXF->SetChecked(true);
  dialog->btnLandscape->SetChecked(true);
  dialog->Show();
  ASSERT_TRUE(WaitUntilShown(dialog));
  dialog->cbPreview->SetChecked(true);
  EXPECT_TRUE(dialog->PreviewReady());
  // Handles the messages still waiting, so that the checks below see the dialog after it has had a
  // chance to paint. The preview must still be ready then.
  Application->ProcessMessages();
  dialog->db->Repaint();
  Application->ProcessMessages();
  EXPECT_FALSE(dialog->PaintSuspended());
  EXPECT_TRUE(dialog->PreviewReady());
  dialog->db->Repaint();
  dialog->Repaint();
  // Repaints can queue further messages; several rounds let them settle before the picture is
  // taken.
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../print-drawing-dialog.png";
  EXPECT_TRUE(GrabToPng(dialog, file)) << file;
  // A file can be written from a window that painted nothing, so the shown pixels are counted too.
  // Both checks are EXPECTs, so a failure still reaches Free.
  EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
  dialog->Free();
}
