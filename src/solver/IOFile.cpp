#include "solver/IOFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system/SysFiles.h"

namespace solver {

thread_local TErrorMessage ErrorMessage;

namespace {
constexpr size_t kBufferSize = 1 << 16;
}

void TIOFile::Create(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    Name = path;
    Folder.clear();
  } else {
    Name = path.substr(slash + 1);
    Folder = path.substr(0, slash);
    while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
    if (slash == 0) Folder = "/";
  }
  InputExt = ".IN";
  ListingExt = ".LOG";
  WorkFolder = Folder;
  if (!WorkFolder.empty() && !sys::SetCurrentFolder(WorkFolder))
    throw EInOutError(ioPathNotFound, "Folder not found: " + WorkFolder);

  // The driver writes ".in"; the file system here tells the two apart.
  std::string base = WorkFolder.empty() ? Name : (WorkFolder == "/" ? "/" : WorkFolder + "/") + Name;
  path_ = base + InputExt;
  if (!sys::FileExists(path_) && sys::FileExists(base + ".in")) path_ = base + ".in";
  if (!file_.Open(path_, sys::FileAccess::Read, sys::FileShare::DenyNone))
    throw EInOutError(ioFileNotFound, "File not found: " + path_);
  size_ = file_.Size();
  buffer_.resize(kBufferSize);
  pos_ = end_ = 0;
  bufferStart_ = 0;
  line_ = 1;
  ListingOn = false;
}

std::string TIOFile::WorkFileName(const std::string& ending) const {
  if (WorkFolder.empty()) return Name + ending;
  return (WorkFolder == "/" ? "/" : WorkFolder + "/") + Name + ending;
}

bool TIOFile::Fill() {
  if (!file_.IsOpen()) return false;
  bufferStart_ += int64_t(end_);
  pos_ = end_ = 0;
  int64_t n = file_.ReadAt(buffer_.data(), int64_t(buffer_.size()), bufferStart_);
  if (n < 0) throw EInOutError(ioDiskRead, "Read error in " + path_);
  end_ = size_t(n);
  return n > 0;
}

int TIOFile::Peek() {
  if (pos_ >= end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int TIOFile::Get() {
  int c = Peek();
  if (c >= 0) {
    ++pos_;
    if (c == '\n') ++line_;
  }
  return c;
}

void TIOFile::Fail(int32_t code, const std::string& what) const {
  throw EInOutError(code, what + " in line " + std::to_string(line_) + " of " + path_);
}

std::string TIOFile::ReadToken(const char* what) {
  int c;
  while ((c = Peek()) >= 0 && c <= 32) Get();
  if (c < 0) Fail(ioReadBeyondEnd, std::string("End of file where ") + what + " is expected");
  std::string token;
  while ((c = Peek()) > 32) {
    token.push_back(char(Get()));
    if (token.size() > 400) Fail(ioInvalidNumber, std::string("Invalid ") + what);
  }
  return token;
}

int32_t TIOFile::ReadInteger() {
  std::string t = ReadToken("an integer");
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  if (i == t.size()) Fail(ioInvalidNumber, "Invalid integer '" + t + "'");
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') Fail(ioInvalidNumber, "Invalid integer '" + t + "'");
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    Fail(ioInvalidNumber, "Integer out of range '" + t + "'");
  return int32_t(v);
}

double TIOFile::ReadReal() {
  std::string t = ReadToken("a real");
  // sign, digits, optional point and fraction, optional exponent: nothing
  // else (no hexadecimal, no infinities, no comma).
  size_t i = 0, n = t.size();
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  bool ok = digits > 0;
  if (ok && i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t e = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++e;
    ok = e > 0;
  }
  if (!ok || i != n) Fail(ioInvalidNumber, "Invalid real '" + t + "'");
  return std::strtod(t.c_str(), nullptr);
}

char TIOFile::ReadChar() {
  int c = Get();
  if (c < 0) Fail(ioReadBeyondEnd, "End of file where a character is expected");
  return char(c);
}

std::string TIOFile::ReadString() {
  std::string s;
  int c;
  while ((c = Peek()) >= 0 && c != '\r' && c != '\n') s.push_back(char(Get()));
  return s;
}

void TIOFile::SkipLine() {
  int c;
  while ((c = Get()) >= 0 && c != '\n') {
  }
}

int32_t TIOFile::ReadCount(int32_t minBytesPerItem) {
  int32_t n = ReadInteger();
  if (n > 0 && int64_t(n) > BytesLeft() / (minBytesPerItem > 0 ? minBytesPerItem : 1))
    Fail(ioReadBeyondEnd, "Count " + std::to_string(n) + " larger than the rest of the file holds");
  return n;
}

void TIOFile::CheckRange(int64_t value, int64_t lo, int64_t hi, const char* what) {
  if (value < lo || value > hi)
    Fail(ioInvalidValue, std::string(what) + " " + std::to_string(value) + " outside " +
                             std::to_string(lo) + " .. " + std::to_string(hi));
}

}  // namespace solver
