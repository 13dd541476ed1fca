// The printer's geometry as the composer's layout takes it: resolution,
// paper and unprintable offsets of the selected printer, or 300 dpi A4
// without one.
#include "reports/Composer.h"

#include "platform/vcl/PrintSystem.h"
#include "reports/Printer.h"

void TComposer::UpdateDevice() {
  TComposerDevice device;
  try {
    if (!FPrinter) FPrinter = &Printer();
    const prn::TDeviceValues& v = FPrinter->InfoHandle();
    if (v.DpiX > 0 && v.DpiY > 0 && v.PhysicalWidth > 0 && v.PhysicalHeight > 0)
      device = {v.DpiX, v.DpiY, v.PhysicalWidth, v.PhysicalHeight, v.OffsetX, v.OffsetY};
  } catch (...) {
    // A printer that cannot answer leaves the layout on the fallback geometry.
  }
  SetDevice(device);
}
