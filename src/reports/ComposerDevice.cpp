// The printer's geometry as the composer's layout takes it: resolution,
// paper and unprintable offsets, or 300 dpi A4 without a printer.
#include "reports/Composer.h"

void TComposer::UpdateDevice() { SetDevice(TComposerDevice{}); }
