// The page view window: one page picture of the print preview shown large,
// the full width of the window, under a tool bar with a repaint button. The
// page is dragged up and down with the mouse; when the window is resized the
// page keeps its place relative to its height.
#pragma once

#include <cmath>
#include <cstdint>

#include "graphics/devices/OpenGlPanel.h"
#include "platform/gdi/Metafile.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Bars.h"
#include "ui/controls/frDefaul.h"

class TfrmPreview : public TfrmDefault {
 public:
  explicit TfrmPreview(TComponent* AOwner);
  ~TfrmPreview() override;

  // ---- Fields ----
  // The page rectangle in the panel.
  TRect FPageRect{0, 0, 0, 0};
  // Page height / width; an A-series page until a picture is set.
  double FAspect = std::sqrt(2.0);
  // The picture shown; the caller keeps it alive while the window is open.
  const TMetafile* FPageGraphic = nullptr;
  bool FDragging = false;
  TPoint FDragStart{0, 0};
  // How far the page is moved down (negative: up).
  int32_t FScrollOffset = 0;
  // The vertical movement of the drag under way.
  int32_t FDragDelta = 0;

  // ---- Controls ----
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TOpenGlPanel* opDraw = nullptr;

  // ---- Operations ----
  // Keeps the picture and takes its aspect; a picture without an extent
  // leaves the aspect as it is.
  void SetPage(const TMetafile* graphic);
  // The page rectangle for the panel's width; a page already moved keeps
  // its place in proportion to the new page height.
  void LayoutPage();

  // ---- Event handlers ----
  void FormCreate(TObject* Sender);
  void opDrawPaint(TObject* Sender);
  void opDrawResize(TObject* Sender);
  void opDrawMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void opDrawMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void opDrawMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ToolButton1Click(TObject* Sender);
};
