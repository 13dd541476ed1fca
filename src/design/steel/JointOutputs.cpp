/*
 * Turns the raw bytes of a calculation's files into lines, curve points and UTF-8 text. Reading,
 * splitting, parsing and converting are separate steps that the caller chains. The point parser
 * refuses a bad input as a whole and the reader hands back no partial bytes, so a caller only has
 * to test the returned bool.
 */
#include "design/steel/JointOutputs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/system/SysFiles.h"
#include "platform/system/Utf8Encode.h"

namespace joint {

namespace {

bool JoBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the line is well-formed UTF-8 (no overlong forms, no surrogates).
bool JoWellFormed(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    // The sequence occupies bytes i to i + n, so i + n itself must still be inside the line.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong two-byte forms are already stopped by the lead byte starting at C2; the longer
    // forms need the decoded value. E0 80 80, for example, decodes to 0 and is refused.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> JointTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair; otherwise the pair would end two lines and leave an empty
    // one between them.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool ParseJointPoints(const std::vector<std::string>& lines, TOutputFileData& out) {
  // Points are gathered here and moved into out only after the last line has passed, which keeps
  // out untouched on failure.
  std::vector<TJointCurvePoint> points;
  for (const std::string& line : lines) {
    double v[3];
    int count = 0;
    const char* p = line.data();
    const char* end = p + line.size();
    for (;;) {
      while (p < end && JoBlank(*p)) ++p;
      if (p == end) break;
      if (count == 3) return false;
      // from_chars reads no leading "+", always "." and never the locale.
      const auto r = std::from_chars(p, end, v[count]);
      // A number must end at a blank or at the line's end: in "1,5" the parse stops at the comma
      // and the file is refused. from_chars also accepts "inf" and "nan", hence the test for
      // finite values.
      if (r.ec != std::errc() || (r.ptr < end && !JoBlank(*r.ptr)) || !std::isfinite(v[count])) return false;
      ++count;
      p = r.ptr;
    }
    if (count == 0) continue;
    if (count < 3) return false;
    points.push_back({v[0], v[1], v[2]});
  }
  if (points.empty()) return false;
  out.Points = std::move(points);
  out.PointCount = int32_t(out.Points.size());
  out.LastMoment = out.Points.back().M;
  out.LastStiffness = out.Points.back().S;
  out.LastRotation = out.Points.back().Phi;
  out.InitialStiffness = out.Points.front().S;
  return true;
}

bool ReadJointOutputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int error = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> f(sys::OpenFileForReading(path, error), &std::fclose);
  if (!f) return false;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // Tested before appending, so bytes does not grow past the limit even for a moment.
    if (int64_t(bytes.size() + got) > kJointOutputLimit) {
      bytes.clear();
      return false;
    }
    bytes.append(buf, got);
  }
  if (std::ferror(f.get())) {
    bytes.clear();
    return false;
  }
  return true;
}

void ConvertOutsideText(std::vector<std::string>& lines, const std::string& alphaText,
                        const std::string& sumText) {
  for (std::string& line : lines) {
    // The encoding is decided line by line, so one text may mix converted and untouched lines.
    if (JoWellFormed(line)) {
      for (char& c : line)
        if (c == '\f') c = ' ';
      continue;
    }
    std::string out;
    out.reserve(line.size() + 8);
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      char32_t cp = c;
      switch (c) {
        case 0x0C: cp = ' '; break;
        case 0x81: cp = 0xFC; break;
        case 0x94: cp = 0xF6; break;
        case 0x9A: cp = 0xDC; break;
        case 0xB9: case 0xBA: case 0xDD: cp = '|'; break;
        case 0xBB: case 0xBC: case 0xC8: case 0xC9: cp = ' '; break;
        case 0xC4: case 0xCD: cp = '-'; break;
        // Here continue goes on with the next byte of the line, passing over the append below the
        // switch, since the word is already in out.
        case 0xE0: out += alphaText; continue;
        case 0xE4: out += sumText; continue;
        case 0xE1: {
          // The sharp s standing alone; inside a word it is a letter of its own.
          const bool alone = i == 0 || i + 1 == line.size() || (line[i - 1] == ' ' && line[i + 1] == ' ');
          cp = alone ? 0xDF : 0xE1;
          break;
        }
        case 0xF8: cp = 0xB0; break;
        default: break;
      }
      sys::Utf8Append(out, cp);
    }
    line = std::move(out);
  }
}

}  // namespace joint
