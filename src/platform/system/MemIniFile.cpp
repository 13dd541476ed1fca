#include "platform/system/MemIniFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Exception.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) { Load(); }

void TMemIniFile::Load() {
  Clear();
  // Read whole with the C library: a short program that reads only its
  // settings never starts the stream library's locale for them.
  std::FILE* in = std::fopen(fileName_.c_str(), "rb");
  if (!in) return;
  std::string text;
  char buffer[8192];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  std::fclose(in);
  // Lines as getline gives them: split at each line feed, a last line
  // without one kept, nothing after a final line feed.
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  SetStrings(lines);
}

void TMemIniFile::SetStrings(const std::vector<std::string>& lines) {
  Clear();
  Section* current = nullptr;
  for (const std::string& rawLine : lines) {
    std::string line = Trim(rawLine);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      current = &FindOrAdd(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    if (!current) current = &FindOrAdd("");
    size_t eq = line.find('=');
    if (line[0] == ';' || eq == std::string::npos || eq == 0) {
      current->Add(Entry{"", line, true});
      continue;
    }
    std::string key = Trim(line.substr(0, eq));
    // A repeated key keeps its first value, as lookups would find it first.
    if (!current->FindKey(key)) current->Add(Entry{std::move(key), line.substr(eq + 1), false});
  }
}

std::vector<std::string> TMemIniFile::GetStrings() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) {
    if (!s.name.empty() || &s != &sections_.front()) out.push_back("[" + s.name + "]");
    for (const Entry& e : s.entries) out.push_back(e.raw ? e.value : e.key + "=" + e.value);
    out.push_back("");
  }
  return out;
}

size_t TMemIniFile::NameHash::operator()(const std::string& s) const {
  // FNV-1a over the folded bytes.
  uint64_t h = 14695981039346656037ull;
  for (char c : s) h = (h ^ uint8_t(FoldCase(c))) * 1099511628211ull;
  return size_t(h);
}

bool TMemIniFile::NameEqual::operator()(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

const TMemIniFile::Entry* TMemIniFile::Section::FindKey(const std::string& key) const {
  auto it = keys.find(key);
  return it == keys.end() ? nullptr : &entries[it->second];
}

TMemIniFile::Entry* TMemIniFile::Section::FindKey(const std::string& key) {
  auto it = keys.find(key);
  return it == keys.end() ? nullptr : &entries[it->second];
}

void TMemIniFile::Section::Add(Entry entry) {
  if (!entry.raw) keys.emplace(entry.key, entries.size());
  entries.push_back(std::move(entry));
}

void TMemIniFile::Section::Reindex() {
  keys.clear();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].raw) keys.emplace(entries[i].key, i);
}

TMemIniFile::Section* TMemIniFile::Find(const std::string& name) {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const TMemIniFile::Section* TMemIniFile::Find(const std::string& name) const {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TMemIniFile::Section& TMemIniFile::FindOrAdd(const std::string& name) {
  if (Section* s = Find(name)) return *s;
  sectionIndex_.emplace(name, sections_.size());
  sections_.push_back(Section{name, {}, {}});
  return sections_.back();
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
  if (const Section* s = Find(section))
    if (const Entry* e = s->FindKey(key)) return e->value;
  return defaultValue;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  std::string k = Trim(key);
  if (k.empty()) return;
  // Line breaks would split the entry when the file is read back.
  std::string v = value;
  for (char& c : v)
    if (c == '\n' || c == '\r') c = ' ';
  Section& s = FindOrAdd(section);
  if (Entry* e = s.FindKey(k))
    e->value = std::move(v);
  else
    s.Add(Entry{std::move(k), std::move(v), false});
}

int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key,
                                 int32_t defaultValue) {
  std::string text = Trim(ReadString(section, key, ""));
  if (text.empty()) return defaultValue;
  const char* p = text.c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int base = 10;
  if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  int64_t v = 0;
  auto [end, ec] = std::from_chars(p, text.c_str() + text.size(), v, base);
  if (ec != std::errc() || end != text.c_str() + text.size() || p == end) return defaultValue;
  if (negative) v = -v;
  if (base == 16 && !negative && v >= 0x80000000LL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;
  if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
  return int32_t(v);
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TMemIniFile::FloatToText(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool TMemIniFile::TextToFloat(const std::string& raw, double& value) {
  std::string text = Trim(raw);
  if (text.empty()) return false;
  // Files written under a locale with a decimal comma read back alike.
  for (char& c : text)
    if (c == ',') c = '.';
  const char* b = text.c_str();
  if (*b == '+') ++b;
  auto [end, ec] = std::from_chars(b, text.c_str() + text.size(), value);
  return ec == std::errc() && end == text.c_str() + text.size();
}

double TMemIniFile::ReadFloat(const std::string& section, const std::string& key,
                              double defaultValue) {
  double v = 0;
  return TextToFloat(ReadString(section, key, ""), v) ? v : defaultValue;
}

void TMemIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatToText(value));
}

bool TMemIniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  return s && s->FindKey(key);
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (!e.raw) out.push_back(e.key);
  return out;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_)
    if (!s.name.empty()) out.push_back(s.name);
  return out;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (!e.raw) out.push_back(e.key + "=" + e.value);
  return out;
}

void TMemIniFile::EraseSection(const std::string& section) {
  auto it = sectionIndex_.find(section);
  if (it == sectionIndex_.end()) return;
  sections_.erase(sections_.begin() + std::ptrdiff_t(it->second));
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i].name, i);
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = Find(section);
  if (!s) return;
  auto it = s->keys.find(key);
  if (it == s->keys.end()) return;
  s->entries.erase(s->entries.begin() + std::ptrdiff_t(it->second));
  s->Reindex();
}

void TMemIniFile::Clear() {
  sections_.clear();
  sectionIndex_.clear();
}

void TMemIniFile::UpdateFile() {
  std::string text;
  for (const std::string& line : GetStrings()) {
    text += line;
    text += '\n';
  }
  const sys::FileWriteResult r = sys::WriteFileWhole(fileName_, text.data(), int64_t(text.size()));
  if (r.ok) return;
  if (r.createFailed) throw EFCreateError("Cannot create file \"" + fileName_ + "\". " + r.error);
  throw EWriteError("Cannot write file \"" + fileName_ + "\". " + r.error);
}

void TMemIniFile::Rename(const std::string& fileName, bool reload) {
  fileName_ = fileName;
  if (reload) Load();
}
