// The library's entry for plot files: pens from the settings, the picture
// handed to the caller as a metafile of the library's own.
#include <string>

#include "libs/rtfdoc/PlotFile.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "platform/system/MemIniFile.h"

namespace zelrtf {

TPlotPens PlotPensFromSettings() {
  TMemIniFile ini(ZelIniFile());
  return PlotPensFrom([&ini](int pen) { return ini.ReadString("start", "Farbe" + std::to_string(pen), "000 000 000 0"); });
}

}  // namespace zelrtf

extern "C" ZELRTF_EXPORT void* pltf2emf(const char* path) {
  if (!path || !*path) return nullptr;
  return zelrtf::ConvertPlotFile(path, zelrtf::PlotPensFromSettings()).release();
}
