/*
 * Turns figures of a run into label texts, bar positions and storage estimates, keeping no state
 * between calls. PassCaption extends RunCaption, and TotalStorageMB adds ResultStorageMB to its
 * own sum. A zero range or an unreadable text gives a fixed answer, not an error.
 */
#include "analysis/CalcProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"

namespace {
const char* const kEmDash = "\xE2\x80\x94";
constexpr int32_t kTextCaptionLinear = 1168;
constexpr double kBlockLimit = 2097152;  // a result block's part of the estimate, in bytes
}  // namespace

std::string CountText(int32_t n) { return n == 0 ? std::string(kEmDash) : std::to_string(n); }

int32_t CountFromText(const std::string& text) {
  if (text.empty() || text == kEmDash) return 0;
  int32_t value = 0;
  for (const char c : text) {
    // Tested before the multiplication: 214748363 still takes one more digit, as 2147483639 fits,
    // while 214748364 gives 0. A minus sign ends here too.
    if (c < '0' || c > '9' || value > (INT32_MAX - 9) / 10) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string RunCaption(uint8_t kind, const std::string& modelName) {
  return FormatTextArgs(ProgramText(kTextCaptionLinear + std::min<int32_t>(kind, 4)), {modelName});
}

std::string PassCaption(uint8_t kind, const std::string& modelName, int32_t pass, int32_t passCount) {
  std::string caption = RunCaption(kind, modelName);
  if (passCount > 1) caption += " (" + std::to_string(pass) + "/" + std::to_string(passCount) + ")";
  return caption;
}

int32_t PhaseBarPosition(int32_t position, int32_t range) {
  if (range == 0) return 100;
  const double v = std::round(double(position) / range * 100);
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e9, 1e9)) : 100;
}

int32_t OverallBarPosition(int32_t position, int32_t range, int32_t pass, int32_t passCount) {
  if (range == 0 || passCount == 0) return 100;
  // At range 100, which Execute sets, finished passes count as whole ones: position 50 in pass 2
  // of 2 gives (0.5 + 1) * 100 / 2 = 75.
  const double v = std::round((double(position) / range + (pass - 1) * double(range) / 100) * 100 / passCount);
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e9, 1e9)) : 100;
}

std::string ElapsedText(double seconds) {
  // NaN fails the comparison and counts as 0, like a negative time; 90061 seconds show as
  // 25:01:01.
  const int64_t s = seconds > 0 ? int64_t(seconds) : 0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%2.2lld:%2.2lld:%2.2lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buffer;
}

double ResultStorageMB(int32_t n, const int64_t surfaces[5]) {
  auto capped = [](double bytes) { return std::min(bytes, kBlockLimit); };
  // Each product is capped on its own, then doubled: 10 cases of 1000 kind-3 surfaces make 4320000
  // bytes, cut to 2097152, so 4 MB. Kind 4 counts both as plate and as membrane.
  const double plates = capped(432.0 * n * surfaces[3]) + capped(432.0 * n * surfaces[4]);
  const double membranes = capped(96.0 * n * double(surfaces[1] + surfaces[2])) + capped(96.0 * n * surfaces[4]);
  return (2 * plates + 2 * membranes) / 1024 / 1024;
}

double TotalStorageMB(double equationMB, int32_t n, const int64_t surfaces[5], int64_t equations, int64_t nodes,
                      int64_t lines) {
  const double other = 8.0 * equations * (n + 1) + 432.0 * n * double(surfaces[3] + surfaces[4]) +
                       432.0 * n * double(surfaces[1] + surfaces[2] + surfaces[4]) + 144.0 * n * double(nodes + lines) +
                       48.0 * n * equations;
  return other / 1024 / 1024 + 1.2 * equationMB + ResultStorageMB(n, surfaces);
}
