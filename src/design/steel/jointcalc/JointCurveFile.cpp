// The moment-rotation file: 26 points of the joint's curve, each its moment
// and secant stiffness cut to whole N m and the rotation they give; and the
// writing of both outputs of a sound run, whole.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "platform/system/AtomicFile.h"

namespace {

// value with decimals places, right-aligned in width characters; "." is the
// separator whatever the locale.
std::string Fixed(double value, int32_t width, int32_t decimals) {
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, r.ptr);
  if (int32_t(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
  return text;
}

bool WriteWhole(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  sys::AtomicFile file;
  // A work file: the joint window reads it back and deletes it.
  if (!file.OpenWorkFile(path)) return false;
  return file.Write(bytes.data(), int64_t(bytes.size())) && file.Commit();
}

}  // namespace

bool TJointCalc::CurveLine(double moment, double stiffness, std::string& line) {
  const double m = TruncReal(moment / 1000) / 1000;
  const double k = TruncReal(stiffness / 1000) / 1000;
  if (k == 0 || !std::isfinite(m) || !std::isfinite(k)) return false;
  line = Fixed(m, 16, 8) + " " + Fixed(k, 16, 8) + " " + Fixed(m / k, 17, 15);
  return true;
}

void TJointCalc::WriteMomentRotationFile() {
  RecycleLines(CurveBuffer);
  const int32_t s = Slot();
  for (int32_t i = 1; i <= kJointCurvePoints; ++i) {
    if (!CurveLine(CurveMoment[s][i], CurveStiffness[i], NewLine(CurveBuffer))) {
      // A curve that cannot be written whole is not written at all.
      RecycleLines(CurveBuffer);
      ErrorCode = jeCurveFile;
      return;
    }
  }
}

void TJointCalc::WriteOutputs() {
  if (!WriteToFiles) {
    // The lines move to the caller's lists (they were emptied at the start).
    if (ReportLines) ReportLines->swap(ReportBuffer);
    if (CurveLines) CurveLines->swap(CurveBuffer);
    return;
  }
  if (!WriteWhole(ReportFileName, ReportBuffer)) {
    ErrorCode = jeReport;
    return;
  }
  if (!WriteWhole(CurveFileName, CurveBuffer)) ErrorCode = jeCurveFile;
}
