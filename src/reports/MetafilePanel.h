// A panel that shows one metafile page at a zoom factor: a percentage, the
// page width fitted to the view, or the whole page fitted. It keeps its own
// horizontal and vertical scroll bars and paints through a back buffer, so
// that the page does not flicker while it is scrolled or zoomed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Panels.h"

// What the panel reads of a page's header: the reference device's size in
// pixels and in millimetres.
struct TMetafilePanelHeader {
  int32_t DevicePixelsX = 0;
  int32_t DevicePixelsY = 0;
  int32_t DeviceMillimetresX = 0;
  int32_t DeviceMillimetresY = 0;
};

class TMetafilePanel : public TPanel {
 public:
  // The screen as the panel measures it: 82 pixels per inch.
  static constexpr int32_t kScreenPixelsPerTenInches = 820;

  explicit TMetafilePanel(TComponent* AOwner);
  ~TMetafilePanel() override;

  // The page shown; the caller keeps it (nullptr: none).
  void SetMetafile(TMetafile* metafile);
  // A positive value is a percentage, 0 fits the page width, a negative
  // value fits the whole page.
  void SetZoom(int32_t zoom);
  // Computes the zoom in effect, the page rectangle and the scroll bars.
  void UpdateLayout();
  // The visible area for a panel of the size: the scroll bars are placed
  // along its lower and right edges.
  void SetViewSize(int32_t width, int32_t height);
  // A scroll bar's event: the page follows the bar unless the thumb is
  // being dragged or the position is unchanged.
  void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  // The view painted into the back buffer: white, the page played into
  // the play rectangle, the panel's colour right of and below the page, a
  // black frame round it all.
  void PaintBuffer();
  void SetBounds(int l, int t, int w, int h) override;

  TMetafile* FMetafile = nullptr;
  TMetafilePanelHeader FHeader;
  int32_t FPageWidthMM = 0;
  int32_t FPageHeightMM = 0;
  int32_t FZoom = 100;
  int32_t FActualZoom = 100;
  int32_t FViewWidth = 0;
  int32_t FViewHeight = 0;
  TRect FPageRect{0, 0, 0, 0};
  TRect FPlayRect{0, 0, 0, 0};
  int32_t FHScrollPos = 0;
  int32_t FVScrollPos = 0;
  TScrollBar* FHScrollBar = nullptr;
  TScrollBar* FVScrollBar = nullptr;
  std::unique_ptr<TBitmap> FBuffer;

 protected:
  void Paint() override;
  void Resize() override;
};
