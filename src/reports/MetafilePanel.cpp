/*
 * Shows one metafile page, scaled by a percentage or fitted to the view. SetMetafile derives the
 * page size in millimetres and SetViewSize the area the scroll bars leave; UpdateLayout combines
 * both with the zoom into an unscrolled page rectangle and a play rectangle shifted by the bar
 * positions. ScrollBarScroll then moves just the play rectangle, and Paint has the back buffer
 * filled from it before copying it to the canvas. The view size has to be set before the layout,
 * since fitted zoom and bar ranges depend on it.
 */
#include "reports/MetafilePanel.h"

#include <algorithm>

#include "platform/gdi/Canvas.h"
#include "reports/Composer.h"

namespace {

// Thickness of the panel's scroll bars, in pixels.
constexpr int32_t kMetafilePanelBarSize = 16;

// A zero divisor gives 0, so a metafile without pixels ends up with a page size of 0, which
// UpdateLayout and PaintBuffer treat as no page.
int32_t MetafilePanelMulDiv(int32_t a, int32_t b, int32_t c) { return c == 0 ? 0 : TComposer::MulDiv(a, b, c); }

}  // namespace

TMetafilePanel::TMetafilePanel(TComponent* AOwner) : TPanel(AOwner) {
  SetColor(clBtnFace);
  SetBevelOuter(TBevelCut::bvNone);
  FBuffer = std::make_unique<TBitmap>();
  FHScrollBar = new TScrollBar(this);
  FVScrollBar = new TScrollBar(this);
  FHScrollBar->SetKind(TScrollBarKind::sbHorizontal);
  FVScrollBar->SetKind(TScrollBarKind::sbVertical);
  FHScrollBar->SetBounds(0, 0, 100, kMetafilePanelBarSize);
  FVScrollBar->SetBounds(0, 0, kMetafilePanelBarSize, 100);
  for (TScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->SetTabStop(false);
    bar->SetParent(this);
    bar->SetParams(0, 0, 0);
    bar->SetEnabled(false);
    bar->OnScroll = [this](TObject* s, TScrollCode code, int& pos) { ScrollBarScroll(s, code, pos); };
  }
  // The page is painted on the panel's own canvas through the back buffer;
  // nothing is erased under it.
  EnsureControlCanvas(this);
  paintsOnCanvas_ = true;
  SetViewSize(Width(), Height());
}

TMetafilePanel::~TMetafilePanel() = default;

void TMetafilePanel::SetMetafile(TMetafile* metafile) {
  FMetafile = metafile;
  FHeader = TMetafilePanelHeader{};
  FPageWidthMM = 0;
  FPageHeightMM = 0;
  if (FMetafile) {
    // The reference device is the page's own: its pixels at the page's
    // resolution, its size in millimetres from the same.
    FHeader.DevicePixelsX = FMetafile->Width();
    FHeader.DevicePixelsY = FMetafile->Height();
    // The metafile gives its size in hundredths of a millimetre: 21000 becomes 210.
    FHeader.DeviceMillimetresX = MetafilePanelMulDiv(FMetafile->MMWidth(), 1, 100);
    FHeader.DeviceMillimetresY = MetafilePanelMulDiv(FMetafile->MMHeight(), 1, 100);
    FPageWidthMM = MetafilePanelMulDiv(FMetafile->Width(), FHeader.DeviceMillimetresX, FHeader.DevicePixelsX);
    FPageHeightMM = MetafilePanelMulDiv(FMetafile->Height(), FHeader.DeviceMillimetresY, FHeader.DevicePixelsY);
  }
  UpdateLayout();
  Invalidate();
}

void TMetafilePanel::SetZoom(int32_t zoom) {
  FZoom = zoom;
  UpdateLayout();
  Invalidate();
}

void TMetafilePanel::SetViewSize(int32_t width, int32_t height) {
  const int32_t barHeight = FHScrollBar->Height();
  // Each bar stops short of the corner, and the view ends one pixel before the bars. With 16-pixel
  // bars, a 400 x 300 panel gets a horizontal bar 384 wide and a vertical one 284 high, leaving a
  // view of 383 x 283.
  FHScrollBar->SetBounds(0, height - barHeight, std::max(0, width - barHeight), barHeight);
  FViewWidth = std::max(0, FHScrollBar->Width() - 1);
  const int32_t barWidth = FVScrollBar->Width();
  FVScrollBar->SetBounds(FViewWidth + 1, 0, barWidth, std::max(0, height - barWidth));
  FViewHeight = std::max(0, FVScrollBar->Height() - 1);
}

void TMetafilePanel::SetBounds(int l, int t, int w, int h) {
  const bool sized = w != Width() || h != Height();
  TPanel::SetBounds(l, t, w, h);
  // SetViewSize uses both bars, so nothing is laid out until they exist.
  if (!sized || !FHScrollBar || !FVScrollBar) return;
  SetViewSize(Width(), Height());
  UpdateLayout();
  Invalidate();
}

void TMetafilePanel::Resize() {
  TPanel::Resize();
  SetViewSize(Width(), Height());
  UpdateLayout();
  Invalidate();
}

void TMetafilePanel::UpdateLayout() {
  if (!FMetafile || FPageWidthMM <= 0 || FPageHeightMM <= 0) return;
  // The visible area in millimetres at 82 pixels per inch.
  const int32_t widthMM = std::max(1, MetafilePanelMulDiv(FViewWidth, 254, kScreenPixelsPerTenInches));
  // At least 1, as both view sizes serve as divisors below.
  const int32_t heightMM = std::max(1, MetafilePanelMulDiv(FViewHeight, 254, kScreenPixelsPerTenInches));
  if (FZoom > 0) {
    FActualZoom = FZoom;
  } else {
    // A view of 254 mm and a page 127 mm wide give 200 percent. For a negative zoom the smaller of
    // the two ratios wins, so that neither side of the page exceeds the view.
    FActualZoom = MetafilePanelMulDiv(widthMM, 100, FPageWidthMM);
    if (FZoom < 0) FActualZoom = std::min(FActualZoom, MetafilePanelMulDiv(heightMM, 100, FPageHeightMM));
    FActualZoom = std::max(1, FActualZoom);
  }
  // Right and Bottom are the page's last pixels, hence the - 1. A view of 820 pixels (254 mm) with
  // a 127 mm page at 100 percent gives 820 * 12700 / 25400 - 1 = 409.
  FPageRect = Rect(0, 0, MetafilePanelMulDiv(FViewWidth, FActualZoom * FPageWidthMM, widthMM * 100) - 1,
                   MetafilePanelMulDiv(FViewHeight, FActualZoom * FPageHeightMM, heightMM * 100) - 1);
  // Starts again from the unscrolled rectangle, because the bars below subtract their positions
  // from it; otherwise the offsets would add up with each layout.
  FPlayRect = FPageRect;
  // A bar scrolls the part of the page beyond the view; its steps follow
  // that length.
  auto place = [](TScrollBar* bar, int32_t edge, int32_t view, int32_t& lo, int32_t& hi, int32_t& taken) {
    const bool beyond = edge > view;
    bar->SetEnabled(beyond);
    if (!beyond) {
      bar->SetParams(0, 0, 0);
      taken = 0;
      return;
    }
    const int32_t max = edge - view;
    // The position survives a zoom or resize as far as the new range allows. With the edge at 1000
    // and a view of 400 the range is 0 to 600, so 700 becomes 600; the large step is 150 and the
    // small one 9.
    bar->SetParams(std::clamp(bar->Position(), 0, max), 0, max);
    const int32_t large = std::max(1, max / 4);
    bar->SetLargeChange(large);
    bar->SetSmallChange(std::max(1, large / 16));
    taken = bar->Position();
    lo -= taken;
    hi -= taken;
  };
  place(FHScrollBar, FPageRect.Right, FViewWidth, FPlayRect.Left, FPlayRect.Right, FHScrollPos);
  place(FVScrollBar, FPageRect.Bottom, FViewHeight, FPlayRect.Top, FPlayRect.Bottom, FVScrollPos);
}

void TMetafilePanel::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  if (ScrollCode == TScrollCode::scTrack || ScrollCode == TScrollCode::scEndScroll) return;
  if (Sender == FHScrollBar) {
    if (ScrollPos == FHScrollPos) return;
    // Taken from the page rectangle rather than moved by the difference, so the result depends on
    // the new position alone: a right edge of 1000 at position 150 lands at 850.
    FPlayRect.Left = FPageRect.Left - ScrollPos;
    FPlayRect.Right = FPageRect.Right - ScrollPos;
    FHScrollPos = ScrollPos;
  } else if (Sender == FVScrollBar) {
    if (ScrollPos == FVScrollPos) return;
    FPlayRect.Top = FPageRect.Top - ScrollPos;
    FPlayRect.Bottom = FPageRect.Bottom - ScrollPos;
    FVScrollPos = ScrollPos;
  } else {
    return;
  }
  Invalidate();
}

void TMetafilePanel::PaintBuffer() {
  // Resized before the early return, so that an empty view does not leave a picture of the former
  // size for Paint to copy.
  if (FBuffer->Width() != FViewWidth || FBuffer->Height() != FViewHeight) FBuffer->SetSize(FViewWidth, FViewHeight);
  if (FViewWidth <= 0 || FViewHeight <= 0) return;
  TCanvas& cv = FBuffer->Canvas();
  cv.Brush.Style = TBrushStyle::bsSolid;
  cv.Brush.Color = clWhite;
  cv.FillRect(Rect(0, 0, FViewWidth, FViewHeight));
  if (FMetafile && FPageWidthMM > 0 && FPageHeightMM > 0) {
    // The page's last pixel is inside the play rectangle.
    FMetafile->Play(cv, Rect(FPlayRect.Left, FPlayRect.Top, FPlayRect.Right + 1, FPlayRect.Bottom + 1));
    // Set anew after playback, so the fills do not depend on the brush the page's drawing leaves
    // behind.
    cv.Brush.Style = TBrushStyle::bsSolid;
    cv.Brush.Color = Color();
    if (FPlayRect.Right + 1 < FViewWidth) cv.FillRect(Rect(FPlayRect.Right + 1, 0, FViewWidth, FViewHeight));
    if (FPlayRect.Bottom + 1 < FViewHeight) cv.FillRect(Rect(0, FPlayRect.Bottom + 1, FViewWidth, FViewHeight));
  }
  cv.Brush.Style = TBrushStyle::bsSolid;
  cv.Brush.Color = clBlack;
  // Drawn last, so that neither the page nor the fills cover the frame.
  cv.FrameRect(Rect(0, 0, FViewWidth, FViewHeight));
}

void TMetafilePanel::Paint() {
  TCanvas* cv = Canvas();
  if (!cv) return;
  PaintBuffer();
  if (!FBuffer->Empty()) cv->Draw(0, 0, *FBuffer);
  // The corner between the two bars.
  cv->Brush.Style = TBrushStyle::bsSolid;
  cv->Brush.Color = Color();
  cv->FillRect(Rect(FViewWidth + 1, FViewHeight + 1, Width(), Height()));
}
