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

void AppendExportReal(std::string& buffer_, double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  char buf[400];
  // Most values are far from a tie of their last digit: their digits follow
  // from the scaled value rounded to an integer, as the exact conversion
  // gives them, many times faster. Ties and large values take the exact way.
  if (decimals >= 0 && decimals <= 9) {
    const double scaled = std::fabs(v) * kScale[decimals];
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    // The product is within half a unit of its last place of the exact one.
    if (scaled < 4e15 && std::fabs(frac - 0.5) > scaled * 1e-15 + 1e-12) {
      const uint64_t n = uint64_t(whole) + (frac > 0.5 ? 1 : 0);
      const uint64_t p = uint64_t(kScale[decimals]);
      char* at = buf;
      // "-0.000000" reads as a value of its own in some programs.
      if (v < 0 && n != 0) *at++ = '-';
      at = std::to_chars(at, buf + sizeof buf, n / p).ptr;
      if (decimals > 0) {
        *at++ = '.';
        uint64_t rest = n % p;
        for (int k = decimals - 1; k >= 0; --k) {
          at[k] = char('0' + rest % 10);
          rest /= 10;
        }
        at += decimals;
      }
      buffer_.append(buf, size_t(at - buf));
      return;
    }
  }
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
  const char* start = buf;
  if (buf[0] == '-') {
    bool zero = true;
    for (const char* p = buf + 1; p < end && zero; ++p) zero = *p == '0' || *p == '.';
    if (zero) ++start;
  }
  buffer_.append(start, size_t(end - start));
}

void AppendExportInt(std::string& buffer_, int64_t v) {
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
