// The moment-rotation file: 26 points of the joint's curve, each its moment
// and secant stiffness cut to whole N m and the rotation they give; and the
// writing of both outputs of a sound run, whole.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/JointNumberText.h"
#include "platform/system/AtomicFile.h"

namespace {

// Writes value with decimals places, right-aligned in width characters, at
// p; the end. "." is the separator whatever the locale.
char* PutCurveField(char* p, double value, int32_t width, int32_t decimals) {
  char digits[kJointFixedTextMax];
  const size_t n = JointFixedChars(digits, value, decimals);
  if (n < size_t(width)) {
    std::memset(p, ' ', size_t(width) - n);
    p += size_t(width) - n;
  }
  std::memcpy(p, digits, n);
  return p + n;
}

bool WriteWhole(const std::string& path, const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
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
  // The line made whole first and kept in one piece.
  char text[3 * kJointFixedTextMax + 2];
  char* p = PutCurveField(text, m, 16, 8);
  *p++ = ' ';
  p = PutCurveField(p, k, 16, 8);
  *p++ = ' ';
  p = PutCurveField(p, m / k, 17, 15);
  line.assign(text, p);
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
