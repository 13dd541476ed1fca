// Any colour scale file, however damaged, is read without a crash, and every
// set it yields is either taken as a scale of 1 to 29 finite levels or
// refused, never written past the level table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/ScaleSets.h"
#include "model/stores/SkalaObj.h"
#include "platform/system/SysFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::CreatePrivateTempFolder("colormap_fuzz");
  const std::string path = folder + TSkalaObj::kFileName;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TSkalaObj sets;
  sets.Create();
  sets.LoadColorMapsFrom(folder);
  for (int64_t i = 0; i <= sets.Count() + 1; ++i) {
    TSkalaAdatA values;
    sets.GetValues(i, values);
    TLevels levels{};
    int32_t n = 0;
    if (LoadSetValues(values, nullptr, levels, n) == TSetFault::None) {
      if (n < 1 || n > 29) std::abort();
      for (int32_t k = 1; k <= n; ++k)
        if (!std::isfinite(levels[size_t(k)])) std::abort();
      (void)FindOrderError(levels, n);
      (void)sets.FindScale(1, GetSetValues(levels, n, nullptr));
    }
  }
  std::remove(path.c_str());
  return 0;
}
