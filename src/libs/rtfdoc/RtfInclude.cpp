// Other documents in the document: RTF files copied in (their headings
// shifted below this document's), and RTF, text or Word files linked by a
// field that the word processor fills.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "libs/rtfdoc/RtfDocument.h"

namespace rtfdoc {

namespace {

enum TRtfIncludeKind { kRtfIncludeNone, kRtfIncludeRtf, kRtfIncludeText, kRtfIncludeWord };

TRtfIncludeKind RtfIncludeKindOf(const std::string& path) {
  if (path.size() < 3) return kRtfIncludeNone;
  std::string end = path.substr(path.size() - 3);
  for (char& c : end)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (end == "rtf") return kRtfIncludeRtf;
  if (end == "txt") return kRtfIncludeText;
  if (end == "doc") return kRtfIncludeWord;
  return kRtfIncludeNone;
}

// The file's name without its folder (either separator) and extension.
std::string RtfIncludeStem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Reads the whole file; false when it cannot be read. Not enough memory
// raises std::bad_alloc.
bool RtfIncludeRead(const std::string& path, std::string& text, int64_t& size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff n = in.tellg();
  if (n < 0) return false;
  size = int64_t(n);
  text.resize(size_t(n));
  in.seekg(0);
  return bool(in.read(text.data(), n));
}

bool RtfIncludeDigit(char c) { return c >= '0' && c <= '9'; }

// The included file from its page header on, with its headings 1 to 5
// shifted by level below this document's: each "\sK\" takes the prefix of
// this document's style K + level, and the file's own style words after it
// (up to its "\lang" word and a blank) go. Picture bytes after "\binN" are
// copied without being looked at; a count past the end copies the rest.
std::string ShiftIncludedHeadings(std::string_view text, const TRtfStyles& styles, int32_t level) {
  std::string out;
  out.reserve(text.size() + 64);
  size_t from = 0, i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    if (text.compare(i, 4, "\\bin") == 0) {
      size_t k = i + 4;
      uint64_t count = 0;
      while (k < text.size() && RtfIncludeDigit(text[k]) && count < (uint64_t(1) << 62))
        count = count * 10 + uint64_t(text[k++] - '0');
      if (k > i + 4) {
        if (k < text.size() && text[k] == ' ') ++k;
        const uint64_t rest = text.size() - k;
        i = k + size_t(count < rest ? count : rest);
        continue;
      }
    }
    if (i + 3 < text.size() && text[i + 1] == 's' && text[i + 2] >= '1' && text[i + 2] <= '5' && text[i + 3] == '\\') {
      const size_t lang = text.find("\\lang", i + 3);
      int64_t entry = int64_t(text[i + 2] - '0') + level;
      // A shift past the headings stays at the nearest heading.
      if (entry < 1) entry = 1;
      if (entry > 9) entry = 9;
      if (lang != std::string_view::npos) {
        out.append(text.data() + from, i - from);
        const std::string& prefix = styles[size_t(entry)];
        if (!prefix.empty()) out.append(prefix, 1, std::string::npos);
        size_t k = lang + 5;
        while (k < text.size() && k < lang + 9 && RtfIncludeDigit(text[k])) ++k;
        if (k < text.size() && text[k] == ' ') ++k;
        from = i = k;
        continue;
      }
    }
    i += 2;  // a control word or an escaped character: never a backslash of its own
  }
  out.append(text.data() + from, text.size() - from);
  return out;
}

}  // namespace

int32_t TRtfDocument::IncludeDocumentEx(const std::string& path, const char* caption, int32_t s, int32_t v) {
  if (!Writable()) return 0;
  if (path.size() <= 4) return 0;
  std::string tpl;
  ReadTemplate(tpl);
  std::string head = "\\endnhere\\sect\\sectd";
  if (s >= 0) head += "\\sbknone";
  head += PageBorderText(tpl);
  out_.Write(head);
  if (caption) {
    std::string title = caption;
    const size_t at = title.find('@');
    if (at != std::string::npos) title = title.substr(0, at) + RtfIncludeStem(path);
    Absc(v <= 0 ? 1 : (v > 12 ? 12 : v), title);
  }
  std::string text;
  int64_t size = 0;
  try {
    if (RtfIncludeRead(path, text, size)) {
      const size_t header = text.find("{\\header");
      if (header == std::string::npos) {
        out_.WriteRaw(text);
      } else {
        out_.WriteRaw("{");
        out_.WriteRaw(ShiftIncludedHeadings(std::string_view(text).substr(header), styles_, v));
      }
    }
  } catch (const std::bad_alloc&) {
    std::string().swap(text);
    char buf[64];
    std::snprintf(buf, sizeof buf, " einzubinden (%lld byte)", static_cast<long long>(size));
    const std::string message = "W Zuwenig Speicher, um " + path + buf;
    if (env_.Mesg) env_.Mesg(message);
    Absc(0, message.substr(2));
  }
  if (s > 0) out_.Write("\\page ");
  return 1;
}

int32_t TRtfDocument::IncludeDocument(const std::string& path, int32_t m) {
  if (!Writable()) return 0;
  if (path.size() <= 4) return 0;
  const TRtfIncludeKind kind = RtfIncludeKindOf(path);
  if (kind == kRtfIncludeNone) return 0;
  const int32_t am = m < 0 ? -m : m;
  if (kind == kRtfIncludeRtf && am == 3) return IncludeDocumentEx(path, "Position: @", m > 0 ? -1 : 0, 1);
  if (kind == kRtfIncludeRtf && am >= 2) {
    out_.Write(m < 0 ? "\\endnhere\\sect\\sectd\\sbknone" : "\\endnhere\\sect\\sectd");
    try {
      std::string text;
      int64_t size = 0;
      if (RtfIncludeRead(path, text, size)) out_.WriteRaw(text);
    } catch (const std::bad_alloc&) {
      Absc(0, "Zuwenig Speicher, um Datei einzubinden!");
    }
    return 1;
  }
  if (am <= 1) {
    out_.Write(m == -1 ? "\\par\\pard\\keepn\\page " : "\\par\\pard\\keepn");
  } else {
    Sect(m < 0 ? -3 : 3, {"@P=" + RtfIncludeStem(path), "@T=" + projectRtf_});
    if (am == 3) Absc(1, RtfIncludeStem(path));
  }
  std::string s = "{\\field\\fldedit{\\*\\fldinst { INCLUDETEXT \"";
  for (char c : path) {
    if (c == '\\')
      s += "\\\\\\\\";
    else
      s += c;
  }
  s += '"';
  if (kind == kRtfIncludeRtf)
    s += " \\\\c MSRTF }}";
  else if (kind == kRtfIncludeText)
    s += " \\\\c MSTXT }}";
  else
    s += " }}";
  s += "{\\fldrslt {\\lang1024}}}\\par\\pard\\plain";
  if (m == 1) s += "\\page ";
  out_.Write(s);
  return 1;
}

}  // namespace rtfdoc
