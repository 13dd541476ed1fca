#include "foundation/text/ListError.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string ListFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, again);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string ListErrorPrefix(const void* Location) {
  const auto code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Location));
  return ListFormat("Exception at $%08X: ", code);
}
