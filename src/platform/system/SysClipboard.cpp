#include "platform/system/SysClipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

namespace sys {

namespace {

struct Registry {
  std::vector<std::string> names;           // format 0xC000 + i
  std::map<uint16_t, std::vector<uint8_t>> data;
  ClipboardBackend* backend = nullptr;
};

Registry& Reg() {
  static Registry r;
  return r;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

}  // namespace

uint16_t RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  auto& r = Reg();
  const std::string key = Upper(name);
  if (key == Upper(kTextFormatName)) return CF_TEXT;
  for (size_t i = 0; i < r.names.size(); ++i)
    if (Upper(r.names[i]) == key) return uint16_t(0xC000 + i);
  if (r.names.size() >= 0x3FFF) return 0;
  r.names.push_back(name);
  return uint16_t(0xC000 + r.names.size() - 1);
}

std::string ClipboardFormatName(uint16_t format) {
  auto& r = Reg();
  if (format == CF_TEXT) return kTextFormatName;
  if (format < 0xC000 || size_t(format - 0xC000) >= r.names.size()) return {};
  return r.names[format - 0xC000];
}

bool SetClipboardData(uint16_t format, std::vector<uint8_t> data) {
  auto& r = Reg();
  if (r.backend) {
    std::string name = ClipboardFormatName(format);
    return !name.empty() && r.backend->Set(name, std::move(data));
  }
  r.data[format] = std::move(data);
  return true;
}

bool GetClipboardData(uint16_t format, std::vector<uint8_t>& data) {
  auto& r = Reg();
  if (r.backend) {
    std::string name = ClipboardFormatName(format);
    return !name.empty() && r.backend->Get(name, data);
  }
  auto it = r.data.find(format);
  if (it == r.data.end()) return false;
  data = it->second;
  return true;
}

bool ClipboardHasFormat(uint16_t format) {
  auto& r = Reg();
  if (r.backend) {
    std::string name = ClipboardFormatName(format);
    return !name.empty() && r.backend->Has(name);
  }
  return r.data.count(format) != 0;
}

void EmptyClipboard() {
  auto& r = Reg();
  if (r.backend) r.backend->Clear();
  r.data.clear();
}

void SetClipboardBackend(ClipboardBackend* backend) { Reg().backend = backend; }

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool SetClipboardText(const std::string& text) {
  // One copy, in runs between line feeds: a table copied whole is large.
  std::vector<uint8_t> data;
  data.reserve(text.size() + 2);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* stop = lf ? lf : end;
    data.insert(data.end(), p, stop);
    if (!lf) break;
    if (lf == text.data() || lf[-1] != '\r') data.push_back('\r');
    data.push_back('\n');
    p = lf + 1;
  }
  return SetClipboardData(CF_TEXT, std::move(data));
}

bool GetClipboardText(std::string& text) {
  std::vector<uint8_t> data;
  if (!GetClipboardData(CF_TEXT, data)) return false;
  text = ToCrLf(std::string(data.begin(), data.end()));
  return true;
}

bool ClipboardHasText() { return ClipboardHasFormat(CF_TEXT); }

}  // namespace sys
