// One output file of a document, written through a buffer into a sibling
// that replaces the file only when the document is finished: until then, and
// after an abort or a crash, the old file stays whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/AtomicFile.h"

namespace rtfdoc {

class TRtfOutput {
 public:
  TRtfOutput() = default;
  TRtfOutput(const TRtfOutput&) = delete;
  TRtfOutput& operator=(const TRtfOutput&) = delete;

  // Begins the replacement of path; false (with the system's words in
  // ErrorText) when it cannot be begun.
  bool Begin(const std::string& path);
  bool IsOpen() const { return open_; }
  // Text of the program (UTF-8) written as RTF characters.
  void Write(std::string_view text);
  // Bytes written as they are (a copy of an old document, a plain text).
  void WriteRaw(std::string_view bytes);
  // Makes what was written the file's content; false when any write or the
  // commit failed, the old file then staying as it was.
  bool Commit();
  // Gives up: the old file stays as it was.
  void Discard();
  std::string ErrorText() const { return file_.ErrorText(); }
  // Bytes written so far.
  size_t Size() const { return written_ + buffer_.size(); }

 private:
  void FlushIfFull();

  sys::AtomicFile file_;
  std::string buffer_;
  size_t written_ = 0;
  bool open_ = false;
  bool ok_ = true;
};

}  // namespace rtfdoc
