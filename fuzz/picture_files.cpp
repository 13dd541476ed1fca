// Picture files from outside: BMP, JPEG, EMF and WMF readers, and the
// playback of whatever a metafile reader accepted.
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  try {
    TBitmap b;
    b.LoadFromBytes(data, size);
  } catch (const EInvalidGraphic&) {
  }
  try {
    TJPEGImage j;
    j.LoadFromBytes(data, size);
  } catch (const EInvalidGraphic&) {
  }
  try {
    TMetafile m;
    m.LoadFromBytes(data, size);
    TBitmap target(64, 64);
    target.Canvas().StretchDraw({0, 0, 64, 64}, m);
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
