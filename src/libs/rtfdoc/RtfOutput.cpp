/*
 * Collects a document's bytes in memory and hands them to the replacement file once 1 MiB has
 * gathered, the remainder at Commit. Writes count only after a successful Begin; otherwise they
 * are dropped. A failed write is remembered in ok_, and Commit is where the caller learns of it.
 */
#include "libs/rtfdoc/RtfOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "libs/rtfdoc/RtfText.h"

namespace rtfdoc {

namespace {
constexpr size_t kRtfOutputFlushBytes = size_t(1) << 20;
}

bool TRtfOutput::Begin(const std::string& path) {
  Discard();
  ok_ = true;
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(kRtfOutputFlushBytes + kRtfOutputFlushBytes / 4);
  open_ = file_.Open(path);
  return open_;
}

void TRtfOutput::FlushIfFull() {
  if (buffer_.size() < kRtfOutputFlushBytes) return;
  if (ok_ && !file_.Write(buffer_.data(), int64_t(buffer_.size()))) ok_ = false;
  // Counted after a failed write too: Size tells what was handed over, not what reached the file.
  written_ += buffer_.size();
  buffer_.clear();
}

void TRtfOutput::Write(std::string_view text) {
  if (!open_) return;
  AppendRtfText(buffer_, text);
  FlushIfFull();
}

void TRtfOutput::WriteRaw(std::string_view bytes) {
  if (!open_) return;
  buffer_.append(bytes);
  FlushIfFull();
}

bool TRtfOutput::Commit() {
  if (!open_) return false;
  open_ = false;
  if (ok_ && !buffer_.empty() && !file_.Write(buffer_.data(), int64_t(buffer_.size()))) ok_ = false;
  buffer_.clear();
  if (!ok_) {
    file_.Discard();
    return false;
  }
  return file_.Commit();
}

void TRtfOutput::Discard() {
  if (open_) file_.Discard();
  open_ = false;
  buffer_.clear();
}

}  // namespace rtfdoc
