// Typed numbers: any text either reads as a finite number or is refused, and
// every finite number written with 17 significant digits reads back exactly,
// in each form and with either separator.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/text/FloatText.h"

namespace {

void CheckRoundTrip(double x, char sep) {
  if (!std::isfinite(x)) return;
  for (TFloatFormat f : {TFloatFormat::ffGeneral, TFloatFormat::ffExponent}) {
    std::string s = FloatToStrF(x, f, 17, 0, sep);
    double back;
    if (!TryStrToFloat(s, back, sep) || back != x) std::abort();
  }
  // Fixed form at any decimals must at least read back as a number.
  for (int d : {0, 2, 18}) {
    double back;
    if (!TryStrToFloat(FloatToStrF(x, TFloatFormat::ffFixed, 9, d, sep), back, sep)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  char sep = data[0] & 1 ? ',' : '.';
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  double v;
  if (TryStrToFloat(text, v, sep)) {
    if (!std::isfinite(v)) std::abort();
    CheckRoundTrip(v, sep);
  }
  if (size >= 9) {  // the raw bits of a double
    double x;
    std::memcpy(&x, data + 1, sizeof x);
    CheckRoundTrip(x, sep);
  }
  return 0;
}
