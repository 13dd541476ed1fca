/*
 * Converts a bar diameter to pixels through the device's own mapping and paints the disc on the
 * cursor's canvas between Lock and Unlock.
 */
#include "design/rccolumn/ui/ColumnBarMark.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/settings/IniFile.h"
#include "graphics/devices/DevStd.h"
#include "platform/gdi/Canvas.h"
#include "platform/types/GraphicsTypes.h"
#include "ui/views/TaskCursor.h"

int32_t BarRadiusPixels(const TPaintDevice& device, double diameter) {
  // From diameter in mm to radius in m: 25 gives 0.0125.
  const double half = diameter / 2 / 1000;
  // Pixel rows grow downwards: the vertical length is measured below 0.
  const int32_t rx = std::abs(device.MapX(half) - device.MapX(0));
  const int32_t ry = std::abs(device.MapY(-half) - device.MapY(0));
  return std::max(rx, ry);
}

void DrawBarMark(TTaskCursor& cursor, int32_t x, int32_t y, bool invalid, int32_t r) {
  if (!cursor.HasView()) return;
  TCanvas* c = cursor.GetCanvas();
  if (!c) return;
  c->Lock();
  const TColor color = invalid ? clRed : (ProgramSettings ? ProgramSettings->GetColumnBarColor() : TColor(0x000000));
  c->Brush.Color = color;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Pen.Color = color;
  c->Pen.Style = TPenStyle::psSolid;
  // The + 1 makes the box 2r + 1 pixels wide, 9 for r = 4, so it keeps some extent at r = 0.
  c->Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  c->Unlock();
}
