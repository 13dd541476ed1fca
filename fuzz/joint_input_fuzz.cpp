// Any joint input, however damaged, is either refused with a code (an input
// refusal names a line inside the text) or calculated to 26 curve points of
// finite numbers; never a crash, a hang or a write past the tables. The
// input is the text of a joint input file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> report, curve;
  TJointCalc calc;
  const int32_t code = calc.ExecuteText(text, &report, &curve, 0);
  if (code >= kJointFirstInputCode && code <= kJointLastInputCode) {
    // Every refusal but the missing file names its line; nothing is made.
    if (code != jrInputMissing && calc.ErrorLine < 1) std::abort();
    if (!report.empty() || !curve.empty()) std::abort();
    return 0;
  }
  if (code != jrOk) {
    if (!report.empty() || !curve.empty()) std::abort();
    return 0;
  }
  if (curve.size() != size_t(kJointCurvePoints)) std::abort();
  for (const std::string& line : curve) {
    std::istringstream in(line);
    double m = 0, k = 0, phi = 0;
    if (!(in >> m >> k >> phi) || !std::isfinite(m) || !std::isfinite(k) || !std::isfinite(phi)) std::abort();
  }
  return 0;
}
