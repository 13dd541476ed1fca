// Any typed text either evaluates to a finite number, fails with false and 0,
// or overflows the bounded stacks with EStackOverflow; nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/text/ExpressionEvaluator.h"
#include "foundation/text/FloatText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses the decimal separator, so both kinds are explored.
  if (size > 0) {
    SetDecimalSeparator(data[0] & 1 ? ',' : '.');
    ++data;
    --size;
  }
  std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = -1;
  try {
    bool ok = EvaluateExpression(text, value);
    if (ok ? !std::isfinite(value) : value != 0) std::abort();
  } catch (const EStackOverflow&) {
  }
  return 0;
}
