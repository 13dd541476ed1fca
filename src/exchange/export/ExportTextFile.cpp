#include "exchange/export/ExportTextFile.h"

#include <charconv>
#include <cmath>

bool TExportTextFile::Open(const std::string& fileName) {
  buffer_.clear();
  buffer_.reserve(kPiece + 4096);
  ok_ = file_.OpenDerived(fileName, std::string());
  if (!ok_) error_ = file_.ErrorText();
  return ok_;
}

void TExportTextFile::Real(double v, int decimals) {
  char buf[400];
  if (!std::isfinite(v)) v = 0;
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
  const char* start = buf;
  // "-0.000000" reads as a value of its own in some programs.
  if (buf[0] == '-') {
    bool zero = true;
    for (const char* p = buf + 1; p < end && zero; ++p) zero = *p == '0' || *p == '.';
    if (zero) ++start;
  }
  buffer_.append(start, size_t(end - start));
}

void TExportTextFile::Int(int64_t v) {
  char buf[24];
  buffer_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void TExportTextFile::Flush() {
  if (ok_ && !buffer_.empty() && !file_.Write(buffer_.data(), int64_t(buffer_.size()))) {
    ok_ = false;
    error_ = file_.ErrorText();
  }
  buffer_.clear();
}

bool TExportTextFile::Commit() {
  Flush();
  if (ok_ && !file_.Commit()) {
    ok_ = false;
    error_ = file_.ErrorText();
  }
  if (!ok_) file_.Discard();
  return ok_;
}
