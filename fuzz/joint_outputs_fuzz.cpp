// Any bytes as the calculator's point file and as its detail text: the
// points are read whole or refused whole (every point read is finite, the
// last values are the last point's), and the detail text's conversion
// leaves only well-formed UTF-8 behind in a line that was not already so;
// never a crash or a read past the text. The input is one file's bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "design/steel/JointOutputs.h"

namespace {

bool JofWellFormed(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (n == 0 || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = joint::JointTextLines(text);
  for (const std::string& l : lines)
    if (l.find('\n') != std::string::npos || l.find('\r') != std::string::npos) std::abort();

  joint::TOutputFileData out;
  if (joint::ParseJointPoints(lines, out)) {
    if (out.PointCount <= 0 || size_t(out.PointCount) != out.Points.size()) std::abort();
    for (const joint::TJointCurvePoint& p : out.Points)
      if (!std::isfinite(p.M) || !std::isfinite(p.S) || !std::isfinite(p.Phi)) std::abort();
    if (out.LastMoment != out.Points.back().M || out.LastRotation != out.Points.back().Phi) std::abort();
  } else if (out.PointCount != 0 || !out.Points.empty()) {
    std::abort();
  }

  std::vector<std::string> detail = lines;
  joint::ConvertOutsideText(detail, "alpha", "Sum");
  if (detail.size() != lines.size()) std::abort();
  for (const std::string& l : detail)
    if (!JofWellFormed(l) || l.find('\f') != std::string::npos) std::abort();
  return 0;
}
