#include "platform/system/SysCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace sys {

namespace {

std::string PageName(int codePage) { return "CP" + std::to_string(codePage); }

// One conversion descriptor per call: the conversions run on old files only.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(::iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() { if (ok()) ::iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != iconv_t(-1); }

  // Converts as much as possible; on a byte sequence that cannot be converted
  // returns false with in/left pointing at it.
  bool Run(char*& in, size_t& left, std::string& out) {
    char buf[512];
    while (left > 0) {
      char* o = buf;
      size_t room = sizeof buf;
      size_t r = ::iconv(cd_, &in, &left, &o, &room);
      out.append(buf, size_t(o - buf));
      if (r == size_t(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string CodePageToUtf8(std::string_view bytes, int codePage) {
  std::string out;
  Converter conv("UTF-8", PageName(codePage));
  if (!conv.ok()) {
    // Without the code page only ASCII can be trusted.
    for (char c : bytes) out += (static_cast<unsigned char>(c) < 0x80) ? std::string(1, c) : "\xEF\xBF\xBD";
    return out;
  }
  std::string in(bytes);
  char* p = in.data();
  size_t left = in.size();
  while (!conv.Run(p, left, out)) {
    out += "\xEF\xBF\xBD";
    ++p;
    --left;
  }
  return out;
}

std::string Utf8ToCodePage(std::string_view text, int codePage, char replacement) {
  std::string out;
  Converter conv(PageName(codePage), "UTF-8");
  std::string in(text);
  char* p = in.data();
  size_t left = in.size();
  if (!conv.ok()) {
    for (char c : text) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x80) out += c;
      else if ((b & 0xC0) != 0x80) out += replacement;
    }
    return out;
  }
  while (!conv.Run(p, left, out)) {
    out += replacement;
    // Skip the whole character that did not convert, not just its first byte.
    do {
      ++p;
      --left;
    } while (left > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80);
  }
  return out;
}

}  // namespace sys
