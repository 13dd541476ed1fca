// Any plot file, however damaged, is converted without a crash, an endless
// loop or a read past its bytes: it gives a picture whose points stay within
// reach of its frame, or none. An input whose first 100 bytes hold a line end
// is a companion file's line and the plot file after it, so both readers are
// reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libs/rtfdoc/PlotFile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string head(reinterpret_cast<const char*>(data), size < 100 ? size : 100);
  const size_t end = head.find('\n');
  const std::string line = end == std::string::npos ? std::string() : head.substr(0, end);
  if (end != std::string::npos) data += end + 1, size -= end + 1;
  auto companion = [&line]() { return zelrtf::ParsePlotCompanionLine(line); };
  zelrtf::TPlotPens pens{};
  for (int k = 0; k < zelrtf::kPlotPenCount; ++k) pens[size_t(k)] = {RGB(uint8_t(k * 16), 0, 0), uint32_t(k)};
  std::unique_ptr<TMetafile> mf = zelrtf::ConvertPlotBytes(data, size, pens, companion);
  if (!mf) return 0;
  // Points stay within 2^24 of the origin, the box round a circle within
  // twice that: far from where the drawing code's integers overflow.
  constexpr int32_t reach = 1 << 25;
  for (const TMetaRecord& r : mf->Records())
    for (const TPoint& p : r.Pts)
      if (p.x < -reach || p.x > reach || p.y < -reach || p.y > reach) std::abort();
  TBitmap bmp;
  bmp.SetSize(64, 48);
  bmp.Canvas().StretchDraw(TRect{0, 0, 64, 48}, *mf);
  return 0;
}
