// A text file written for another program: buffered, with numbers in fixed
// notation and a decimal point whatever the locale, and committed whole.
// The text goes into a sibling of its own and replaces the target only when
// all of it is written; a symbolic link standing at the target's name is
// replaced, never written through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/AtomicFile.h"

// decimals digits after the point, as the exact conversion gives them; a
// value that rounds to zero has no sign.
void AppendExportReal(std::string& text, double v, int decimals);
void AppendExportInt(std::string& text, int64_t v);

class TExportTextFile {
 public:
  // False when the sibling cannot be made (the folder is missing or may not
  // be written, the target is a folder or may not be written).
  bool Open(const std::string& fileName);
  void Text(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= kPiece) Flush();
  }
  void Char(char c) { buffer_.push_back(c); }
  void Real(double v, int decimals) { AppendExportReal(buffer_, v, decimals); }
  void Int(int64_t v) { AppendExportInt(buffer_, v); }
  void EndLine() { Text("\r\n"); }
  // Writes what is left and replaces the target; false, with the target as it
  // was, when any write failed.
  bool Commit();
  const std::string& ErrorText() const { return error_; }

 private:
  static constexpr size_t kPiece = 1 << 20;
  void Flush();
  sys::AtomicFile file_;
  std::string buffer_;
  std::string error_;
  bool ok_ = false;
};
