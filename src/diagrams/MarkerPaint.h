// The position marker of a diagram's drawings, painted on a given device
// (the screen's overlay or a printer): for its lifetime the drawing paints
// there in the marker's colour and the inverting pen, dotted on a printer;
// the drawing's own device and the pen's mode and style come back however
// the marker ends.
#pragma once

#include <cstdint>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

class TMarkerPaint {
 public:
  TMarkerPaint(TStdDrawing& drawing, TPaintDevice& device, int32_t viewport, TColor color);
  ~TMarkerPaint();
  TMarkerPaint(const TMarkerPaint&) = delete;
  TMarkerPaint& operator=(const TMarkerPaint&) = delete;

 private:
  TStdDrawing& drawing_;
  TPaintDevice* own_;
  TPenMode mode_;
  TPenStyle style_;
};
