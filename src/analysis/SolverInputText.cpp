#include "analysis/SolverInputText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/text/KorvError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"

std::string ExponentText(double value, int width) {
  if (!std::isfinite(value)) throw EKorvError("A value of the solver input is not a finite number.");
  const int digits = width - 9 < 0 ? 0 : width - 9;
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", digits, std::fabs(value));
  std::string mantissa(buffer);
  const size_t e = mantissa.find('E');
  const int exponent = std::atoi(mantissa.c_str() + e + 1);
  mantissa.resize(e);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return (value < 0 ? "-" : " ") + mantissa + tail;
}

std::string IntegerText(int64_t value, int width) {
  std::string s = std::to_string(value);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

TSolverInputFile& TSolverInputFile::I(int64_t value, int width) {
  text_ += IntegerText(value, width);
  return *this;
}

TSolverInputFile& TSolverInputFile::E(double value, int width) {
  text_ += ExponentText(value, width);
  return *this;
}

TSolverInputFile& TSolverInputFile::A(char c, int width) {
  if (width > 1) text_.append(size_t(width - 1), ' ');
  text_ += c;
  return *this;
}

TSolverInputFile& TSolverInputFile::B() {
  text_ += ' ';
  return *this;
}

TSolverInputFile& TSolverInputFile::Text(std::string_view s) {
  text_ += s;
  return *this;
}

TSolverInputFile& TSolverInputFile::EndLine() {
  text_ += "\r\n";
  ++lines_;
  return *this;
}

TSolverInputFile& TSolverInputFile::Keyword(std::string_view keyword) { return Text(keyword).EndLine(); }

bool TSolverInputFile::Save(const std::string& path, std::string& error) const {
  // A link left at the work file's name goes first, so the new file is made
  // in its place instead of written where the link leads.
  sys::RemoveFile(path);
  sys::AtomicFile out;
  if (!out.Open(path) || !out.Write(text_.data(), int64_t(text_.size())) || !out.Commit()) {
    error = out.ErrorText();
    return false;
  }
  return true;
}
