// The drawing of a column section's bars: it needs a paint device, so it
// lives with the windows, above the list's data library.
#include "design/rccolumn/VBOKmtList.h"
#include "foundation/settings/IniFile.h"
#include "graphics/devices/DevStd.h"

void TVBOKmtList::DrawBars(TPaintDevice& device, int64_t section, double y0, double z0, int32_t n, int32_t style,
                           int32_t drawFlags) const {
  if (section < 1 || section > Count()) return;
  device.SelectStyle(style);
  const TColor barColor = ProgramSettings ? ProgramSettings->GetColumnBarColor() : TColor(0x000000);
  const TColor selectedColor = ProgramSettings ? ProgramSettings->GetColumnSelectedBarColor() : TColor(0x0000FF);
  const int32_t count = BarCount(section);
  for (int32_t j = 1; j <= count; ++j) {
    if (n != 0 && j != n) continue;
    const int64_t bar = BarIndex(section, j);
    TColumnBarRec b;
    GetBar(bar, b);
    const bool selected = (drawFlags & kBarDrawSelection) != 0 && BarHasFlag(bar, kBarSelected);
    const TColor c = selected ? selectedColor : barColor;
    device.Brush.Color = c;
    device.Pen.Color = c;
    const double r = double(b.D) / 2000;
    if (drawFlags & kBarDrawFilled) device.Disk(0, y0 + b.Y, z0 + b.Z, r, 0);
    else device.Circle(0, y0 + b.Y, z0 + b.Z, r, 0);
  }
}
