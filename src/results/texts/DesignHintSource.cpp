#include "results/texts/DesignHintSource.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
TDesignHintSource noResults_;
TDesignHintSource* source_ = nullptr;
}  // namespace

TDesignHintSource& DesignHintSource() { return source_ ? *source_ : noResults_; }
void InstallDesignHintSource(TDesignHintSource* source) { source_ = source; }

float CheckPointValue(const TVasalasEllPoint& point, int32_t component, bool maximum) {
  static constexpr int32_t kIds[8] = {179, 180, 181, 182, 185, 186, 187, 188};
  for (int32_t i = 0; i < 8; ++i) {
    if (kIds[i] != component) continue;
    float v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&point) + offsetof(TVasalasEllPoint, Pairs) +
                        sizeof(float) * size_t(2 * i + (maximum ? 1 : 0)),
                sizeof v);
    return std::isfinite(v) ? v : 0.0f;
  }
  return 0;
}
