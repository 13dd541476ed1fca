// A diagram handed out: the metafile keeps the screen's proportions within
// 190 x 277 mm, carries its frame 2 pixels inside its lower and right edges,
// copies to the clipboard the same twice and leaves the screen diagram as it
// was; the print dialog draws the open window as its source and the window
// is no source once closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/tests/SteelTestModel.h"
#include "diagrams/FunctionWindowCore.h"
#include "diagrams/ui/DiagramSources.h"
#include "diagrams/ui/frmFuncKihasznaltsag.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "ui/controls/DrawBox.h"

namespace {

TEST(DiagramMetafileSize, FitsTheScreensProportionsIntoThePageArea) {
  const struct {
    int32_t w, h;
    double dpi;
    int32_t mw, mh;
  } cases[] = {
      {800, 600, 96, 718, 538},   // 190 mm wide governs: factor 0.8976
      {400, 1000, 96, 418, 1046},  // 277 mm high governs: factor 1.0469
      {0, 600, 96, 0, 0},
  };
  for (const auto& c : cases) {
    const TDiagramPictureSize s = DiagramMetafileSize(c.w, c.h, c.dpi, c.dpi);
    EXPECT_EQ(s.Width, c.mw) << c.w << " x " << c.h;
    EXPECT_EQ(s.Height, c.mh) << c.w << " x " << c.h;
  }
}

struct DiagramOutputModel : steeltest::SteelModelTest {
  TfrmFuncKihasznaltsag* w = nullptr;
  // The settings are in place before the base class builds its model, and the window comes last
  // because it opens on that model.
  void SetUp() override {
    OpenTextTables();
    ApplyColorScheme(0, 0);
    CreateQuantityObjects();
    ApplyUnitSystem();
    SteelModelTest::SetUp();
    InstallFunctionDiagramSources();
    w = NewForm<TfrmFuncKihasznaltsag>(nullptr);
    w->SetBounds(0, 0, 1000, 720);
    TBarDiagramCase c;
    c.CaseId = 1;
    w->Open(db(), c);
    w->SetMember(2);
    w->Rebuild();
  }
  // Runs in the reverse order of SetUp. A test that frees the window itself must null w, or it
  // would be freed twice here.
  void TearDown() override {
    if (w) w->Free();
    UninstallFunctionDiagramSources();
    SteelModelTest::TearDown();
    FreeQuantityObjects();
    CloseTextTables();
  }
  // The screen picture as painted anew.
  std::vector<TColor> Screen() {
    w->SetRepaint();
    w->PaintBox();
    const TBitmap& b = w->Picture();
    std::vector<TColor> pixels;
    // Every seventh pixel both ways is enough to compare two pictures; a difference lying wholly
    // between the samples goes unnoticed.
    for (int32_t y = 0; y < b.Height(); y += 7)
      for (int32_t x = 0; x < b.Width(); x += 7) pixels.push_back(b.Pixel(x, y));
    return pixels;
  }
};

TEST_F(DiagramOutputModel, TheMetafileIsFramedInsideItsEdgesAndTheScreenStaysAsItWas) {
  // Taken before the metafile is made, so that the later comparison shows whether drawing
  // elsewhere left a trace on the screen.
  const std::vector<TColor> before = Screen();
  const double position = w->Position;
  std::unique_ptr<TMetafile> m = w->MakeMetafile();
  ASSERT_TRUE(m);
  const TCanvas& canvas = w->dbPaint->DrCanvas();
  const TDiagramPictureSize size =
      DiagramMetafileSize(w->dbPaint->Width(), w->dbPaint->Height(), canvas.PixelsPerInchX, canvas.PixelsPerInchY);
  EXPECT_EQ(m->Width(), size.Width);
  EXPECT_EQ(m->Height(), size.Height);
  EXPECT_FALSE(w->PrintMode);
  EXPECT_DOUBLE_EQ(w->Position, position);
  EXPECT_EQ(w->FunctionDrawings.size(), 7u);
  EXPECT_EQ(Screen(), before);

  // Played at its own size: the frame's right edge 2 pixels in, nothing beyond it.
  TBitmap played(m->Width(), m->Height());
  // A metafile paints only what was recorded, so the ground is filled first to give the untouched
  // pixels a known colour.
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(TRect{0, 0, played.Width(), played.Height()});
  m->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  // Only the low 24 bits hold the colour; the top byte is masked off on both sides of the
  // comparison.
  const TColor frame = DrawColor(68) & 0xFFFFFF;
  const int32_t mid = played.Height() / 2, right = played.Width() - 1;
  bool framed = false;
  // Halfway down, only the frame's vertical line is sought. The scan allows one pixel either side
  // of its place: 718 wide, right is 717 and columns 714 to 716 are tried around 715.
  for (int32_t x = right - 3; x <= right - 1; ++x) framed = framed || (played.Canvas().Pixel(x, mid) & 0xFFFFFF) == frame;
  EXPECT_TRUE(framed) << "the frame 2 pixels inside the right edge";
  EXPECT_NE(played.Canvas().Pixel(right, mid) & 0xFFFFFF, frame);
}

TEST_F(DiagramOutputModel, CopyingTwiceGivesTheSamePicture) {
  const uint16_t png = sys::RegisterClipboardFormat("image/png");
  std::vector<uint8_t> first, second;
  w->tbCopyClick();
  ASSERT_TRUE(sys::GetClipboardData(png, first));
  w->tbCopyClick();
  ASSERT_TRUE(sys::GetClipboardData(png, second));
  EXPECT_FALSE(first.empty());
  // Equal bytes mean that the first copy changed nothing the second one draws from.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(sys::ClipboardHasFormat(sys::RegisterClipboardFormat("image/emf")));
  EXPECT_FALSE(w->PrintMode);
}

TEST_F(DiagramOutputModel, ThePrintDialogDrawsTheOpenWindowAndAClosedOneIsNoSource) {
  TTestResponder responder;
  int32_t dialogs = 0;
  // Stands in for the user while the dialog is modal, so its checks run inside acDiagPrintExecute;
  // the value returned becomes the dialog's result.
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmDrawing*>(&f);
    if (!d) return int(mrCancel);
    ++dialogs;
    EXPECT_EQ(+d->FSource, 9);
    EXPECT_EQ(d->FDrawingTitle, w->PrintTitle);
    // Print mode holds while the dialog is up and must be gone once the call returns, even after
    // Cancel.
    EXPECT_TRUE(w->PrintMode);
    TDrawingSource source;
    EXPECT_TRUE(FindDrawingSource(9, source));
    EXPECT_EQ(source.Generator, w->Generator.get());
    EXPECT_EQ(source.WindowCaption, w->Caption());
    return int(mrCancel);
  };
  w->acDiagPrintExecute();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(w->PrintMode);
  EXPECT_EQ(w->FunctionDrawings.size(), 7u);
  w->Free();
  // Keeps TearDown from freeing the window again.
  w = nullptr;
  TDrawingSource source;
  // The sources are still installed here, so the lookup fails because the window is gone.
  EXPECT_FALSE(FindDrawingSource(9, source));
}

}  // namespace
