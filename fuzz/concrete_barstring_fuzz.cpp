// Bar strings as engineers type them: any text reads into at most
// maxGroups - 1 finite, non-negative groups or is refused, nothing is read
// or written outside the buffers, and a layout written back into a buffer of
// any capacity is cut and terminated inside it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "libs/concrete/qxbet318/BarString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t maxGroups = data[0] % 12;
  const double widths[] = {1000.0, 0.0, 1.0e300, 333.3};
  const double width = widths[data[1] % 4];
  const int32_t capacity = data[1] / 4;
  // The text exactly as long as it is, so that a read past its end is seen.
  const size_t n = size - 2;
  std::unique_ptr<char[]> text(new char[n + 1]);
  std::memcpy(text.get(), data + 2, n);
  text[n] = '\0';

  constexpr int kGuard = 4;
  BarGroup groups[12 + kGuard];
  for (BarGroup& g : groups) g = BarGroup{-1.0, -1.0, -1.0};
  double area = -1.0, spacing = -1.0;
  const int32_t result = QXBET_str2diam(text.get(), width, groups, maxGroups, &area, &spacing);
  if (result < -1 || result >= std::max(maxGroups, 1)) std::abort();
  if (!std::isfinite(area) || area < 0.0 || !std::isfinite(spacing)) std::abort();
  for (int32_t i = 0; i < maxGroups; ++i) {
    const BarGroup& g = groups[i];
    if (!std::isfinite(g.count) || g.count < 0.0 || !std::isfinite(g.diameter) || g.diameter < 0.0 ||
        !std::isfinite(g.bundles) || g.bundles < 0.0)
      std::abort();
  }
  for (int32_t i = maxGroups; i < 12 + kGuard; ++i)
    if (groups[i].diameter != -1.0) std::abort();

  WapComb comb;
  if (QXBET_wapstr2WapComb(text.get(), width, &comb) == 1) {
    for (int32_t form = 0; form < 2; ++form) {
      std::unique_ptr<char[]> out(new char[capacity + 1]);
      out[capacity] = 'z';
      QXBET_WapComb2wapstr(&comb, width, form, out.get(), capacity);
      if (out[capacity] != 'z') std::abort();
      if (capacity > 0 && std::strlen(out.get()) >= static_cast<size_t>(capacity)) std::abort();
    }
  }
  return 0;
}
