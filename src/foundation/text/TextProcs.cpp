#include "foundation/text/TextProcs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/text/FloatText.h"
#include "foundation/text/Utf8.h"
#include "platform/system/SysCodePage.h"
#include "platform/system/Strings.h"
#include "platform/system/SysLocale.h"

// ---- choosing --------------------------------------------------------------

std::string IfThenStr(bool flag, const std::string& a, const std::string& b) { return flag ? a : b; }
int32_t IfThenInt(bool flag, int32_t a, int32_t b) { return flag ? a : b; }
TColor IfThenColor(bool flag, TColor a, TColor b) { return flag ? a : b; }
double IfThenDouble(bool flag, double a, double b) { return flag ? a : b; }
float IfThenSingle(bool flag, float a, float b) { return flag ? a : b; }

// ---- editing ---------------------------------------------------------------

namespace {

// First n characters of s (n <= 0 gives the empty text).
std::string_view Head(std::string_view s, int64_t n) {
  return n <= 0 ? std::string_view() : s.substr(0, Utf8Offset(s, size_t(n)));
}

// s from character n (0-based) on.
std::string_view Tail(std::string_view s, int64_t n) {
  return n <= 0 ? s : s.substr(Utf8Offset(s, size_t(n)));
}

std::string ReplaceBlanks(std::string_view s, int32_t n, char by) {
  std::string out(s);
  int32_t done = 0;
  for (char& c : out) {
    if (n != 0 && done >= n) break;
    if (c == ' ') {
      c = by;
      ++done;
    }
  }
  return out;
}

}  // namespace

void OverwriteText(std::string& s, int32_t position, std::string_view text) {
  int64_t keep = int64_t(position) - 1;
  std::string out(Head(s, keep));
  out += text;
  out += Tail(s, keep + int64_t(Utf8Length(text)));
  s = std::move(out);
}

std::string ReplaceCharBy(std::string_view s, std::string_view c, std::string_view text) {
  if (c.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  // UTF-8 never matches a character inside another one, so a plain search is safe.
  for (size_t p; (p = s.find(c, i)) != std::string_view::npos; i = p + c.size()) {
    out += s.substr(i, p - i);
    out += text;
  }
  out += s.substr(i);
  return out;
}

std::string RemoveChar(std::string_view s, std::string_view c) { return ReplaceCharBy(s, c, {}); }
std::string RemoveBlanks(std::string_view s) { return RemoveChar(s, " "); }
std::string BlanksToTabs(std::string_view s, int32_t n) { return ReplaceBlanks(s, n, '\t'); }
std::string BlanksToUnderscores(std::string_view s, int32_t n) { return ReplaceBlanks(s, n, '_'); }

void CapitalizeFirst(std::string& s) {
  if (s.empty()) return;
  size_t n = Utf8CharLen(s, 0);
  s = sys::UpperCase(std::string_view(s).substr(0, n)) + s.substr(n);
}

int32_t CountOccurrences(std::string_view s, std::string_view sub) {
  if (sub.empty()) return 0;
  int32_t count = 0;
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++count;
  return count;
}

std::string TruncateText(std::string_view s, int32_t maxLength, bool withEllipsis) {
  if (int64_t(Utf8Length(s)) <= maxLength) return std::string(s);
  if (withEllipsis) return std::string(Head(s, int64_t(maxLength) - 3)) + "...";
  return std::string(Head(s, maxLength));
}

void FitTextToWidth(std::string& s, int32_t width, const TTextWidthFunc& textWidth) {
  if (textWidth(s) <= width) return;
  int32_t room = width - textWidth("...");
  if (room < 0) {
    s.clear();
    return;
  }
  while (!s.empty() && textWidth(s) > room) s.resize(Utf8LastCharStart(s));
  s += "...";
}

bool SplitAtFirst(std::string_view s, std::string_view separator, std::string& left, std::string& right) {
  size_t p = separator.empty() ? std::string_view::npos : s.find(separator);
  if (p == std::string_view::npos) {
    left = s;
    right.clear();
    return false;
  }
  left = s.substr(0, p);
  right = s.substr(p + separator.size());
  return true;
}

std::string TextBefore(std::string_view separator, std::string_view s) {
  size_t p = separator.empty() ? std::string_view::npos : s.find(separator);
  return std::string(p == std::string_view::npos ? s : s.substr(0, p));
}

std::string TextAfter(std::string_view separator, std::string_view s) {
  size_t p = separator.empty() ? std::string_view::npos : s.find(separator);
  if (p == std::string_view::npos) return std::string(s);
  // Only the separator's first character goes with the text before it.
  return std::string(s.substr(p + Utf8CharLen(separator, 0)));
}

std::string GetField(std::string_view s, char separator, int32_t n) {
  if (n <= 0) return {};
  for (int32_t i = 1; i < n; ++i) {
    size_t p = s.find(separator);
    if (p == std::string_view::npos) break;
    s = s.substr(p + 1);
  }
  return std::string(s.substr(0, s.find(separator)));
}

std::string GetCommaField(std::string_view s, int32_t n) { return GetField(s, ',', n); }

void AppendBracketNote(std::string& s, std::string_view note) {
  if (note.empty()) return;
  if (s.find('[') == std::string::npos) {
    s += " [";
    s += note;
    s += ']';
    return;
  }
  size_t close = s.find(']');
  if (close == std::string::npos) return;
  s = s.substr(0, close) + ", " + std::string(note) + "]";
}

void StripBracketNote(std::string& s) {
  size_t p = s.find('[');
  if (p == std::string::npos) return;
  s.resize(p);
  if (!s.empty() && s.back() == ' ') s.pop_back();
}

void StripParenNote(std::string_view s, std::string& result) {
  size_t p = s.find('(');
  if (p == std::string_view::npos) return;
  result = s.substr(0, p);
  if (!result.empty() && result.back() == ' ') result.pop_back();
}

std::string BreakBeforeLastDash(std::string_view s, std::string_view c) {
  size_t p = s.rfind('-');
  if (p == std::string_view::npos) return std::string(s);
  return std::string(s.substr(0, p + 1)) + std::string(c) + std::string(s.substr(p));
}

std::string BreakAfterLastBlank(std::string_view s, std::string_view c) {
  size_t p = s.rfind(' ');
  if (p == std::string_view::npos) return std::string(s);
  return std::string(s.substr(0, p + 1)) + std::string(c) + std::string(s.substr(p + 1));
}

namespace {

bool SameText(const std::string& a, const std::string& b, bool caseSensitive) {
  return caseSensitive ? a == b : sys::UpperCase(a) == sys::UpperCase(b);
}

}  // namespace

bool SameStringLists(const TStrings& a, const TStrings& b, bool caseSensitive) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a.Objects(i) != b.Objects(i) || !SameText(a[i], b[i], caseSensitive)) return false;
  return true;
}

bool SameStringLists(const std::vector<TStringItem>& a, const std::vector<TStringItem>& b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Object != b[i].Object || !SameText(a[i].Text, b[i].Text, caseSensitive)) return false;
  }
  return true;
}

// ---- numbers and sizes -----------------------------------------------------

namespace {

bool IsNumberChar(char c) {
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' ||
         c == DecimalSeparator();
}

}  // namespace

std::string FactorPrefix(std::string_view name, double factor) {
  if (factor == 0) return {};
  if (factor == 1) return std::string(name);
  return FloatToStrF(factor, TFloatFormat::ffGeneral, 3, 0) + "*" + std::string(name);
}

std::string BlankIfZero(std::string_view s) {
  char sep = DecimalSeparator();
  for (char c : s)
    if (!(c == '+' || c == '-' || c == '.' || c == '0' || c == 'E' || c == 'e' || c == sep))
      return std::string(s);
  return {};
}

void ExtractNumberText(std::string_view s, std::string& result) {
  size_t i = 0;
  while (i < s.size() && !IsNumberChar(s[i])) ++i;
  size_t start = i;
  while (i < s.size() && IsNumberChar(s[i])) ++i;
  result = i > start ? std::string(s.substr(start, i - start)) : "0";
}

double TextToNumber(std::string_view s) {
  std::string t;
  ExtractNumberText(s, t);
  return StrToFloatDef(t, 0);
}

std::string DecimalSeparatorToPoint(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), DecimalSeparator(), '.');
  return out;
}

std::string PointToDecimalSeparator(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '.', DecimalSeparator());
  return out;
}

std::string FormatWithPoint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = sys::FormatCLocale(format, args);
  va_end(args);
  return out;
}

std::string SizeText(int32_t bytes) {
  if (bytes < 0) return {};
  if (bytes == 0) return "---";
  if (bytes < 1048576) return std::to_string(bytes / 1024 + 1) + " k";
  return FloatToStrF(bytes / 1048576.0, TFloatFormat::ffGeneral, 4, 0) + " M";
}

std::string SizeText64(int64_t bytes) {
  if (bytes < 0) return {};
  if (bytes == 0) return "---";
  if (bytes < 1048576) return std::to_string(bytes / 1024 + 1) + " k";
  int64_t k = bytes / 1024;
  if (k <= 1023999) return FloatToStrF(k / 1024.0, TFloatFormat::ffGeneral, 3, 0) + " M";
  if (k <= 1048575) return FloatToStrF(k / 1024.0, TFloatFormat::ffGeneral, 4, 0) + " M";
  return FloatToStrF(double(bytes / 1048576) / 1024.0, TFloatFormat::ffGeneral, 3, 0) + " G";
}

std::string Hex8(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", unsigned(uint32_t(n)));
  return buf;
}

std::string Hex4(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(uint32_t(n) & 0xFFFFu));
  return buf;
}

int32_t HexToIntDef(std::string_view s, int32_t def) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return def;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10
          : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) return def;
    v = v * 16 + uint64_t(d);
    if (v > 0xFFFFFFFFu) return def;
  }
  // Eight digits fill all 32 bits: "FFFFFFFF" reads as -1.
  return int32_t(uint32_t(v));
}

int32_t HexToInt(std::string_view s) { return HexToIntDef(s, 0); }

std::string NumberSuffix(int32_t n) { return n > 0 ? " (" + std::to_string(n) + ")" : std::string(); }

// ---- menus -----------------------------------------------------------------

namespace {

std::string KeyName(uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x70 + 1);
  switch (key) {
    case 0x08: return "BkSp";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "PgUp";
    case 0x22: return "PgDn";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: return {};
  }
}

std::string ShortCutText(uint16_t shortCut) {
  std::string name = KeyName(shortCut & 0x00FF);
  if (name.empty()) return {};
  std::string out;
  if (shortCut & 0x2000) out += "Shift+";
  if (shortCut & 0x4000) out += "Ctrl+";
  if (shortCut & 0x8000) out += "Alt+";
  return out + name;
}

}  // namespace

std::string StripMenuCaption(std::string_view s) {
  std::string out = RemoveChar(s, "&");
  if (Utf8Length(out) > 3 && out.ends_with("...")) out.resize(out.size() - 3);
  return out;
}

std::string NumberedMenuCaption(int32_t n, std::string_view s) {
  if (n < 1 || n > 9) return {};
  return "&" + std::to_string(n) + ": " + std::string(s);
}

std::string CaptionWithShortCut(uint16_t shortCut, std::string_view s) {
  return std::string(s) + " (" + ShortCutText(shortCut) + ")";
}

// ---- names of settings values ---------------------------------------------

namespace {

struct NamedValue {
  int32_t value;
  const char* name;
};

constexpr NamedValue kPitches[] = {{0, "Default"}, {1, "Variable"}, {2, "Fixed"}};
constexpr NamedValue kStyles[] = {{1, "Bold"}, {2, "Italic"}, {4, "Underline"}, {8, "StrikeOut"}};
constexpr NamedValue kPens[] = {{0, "Solid"}, {1, "Dash"}, {2, "Dot"}, {3, "DashDot"},
                                {4, "DashDotDot"}, {5, "Clear"}, {6, "InsideFrame"}};
constexpr NamedValue kBrushes[] = {{0, "Solid"}, {1, "Clear"}, {2, "Horizontal"}, {3, "Vertical"},
                                   {4, "FDiagonal"}, {5, "BDiagonal"}, {6, "Cross"}, {7, "DiagCross"}};
constexpr NamedValue kCharsets[] = {
    {0, "ANSI"}, {1, "DEFAULT"}, {2, "SYMBOL"}, {77, "MAC"}, {128, "SHIFTJIS"}, {129, "HANGEUL"},
    {130, "JOHAB"}, {134, "GB2312"}, {136, "CHINESEBIGS"}, {161, "GREEK"}, {162, "TURKISH"},
    {163, "VIETNAMESE"}, {177, "HEBREW"}, {178, "ARABIC"}, {186, "BALTIC"}, {204, "RUSSIAN"},
    {222, "THAI"}, {238, "EASTEUROPE"}, {255, "OEM"}};

template <size_t N>
const char* NameOf(const NamedValue (&table)[N], int32_t value, const char* otherwise) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return otherwise;
}

template <size_t N>
int32_t ValueOf(const NamedValue (&table)[N], std::string_view name, int32_t otherwise) {
  for (const auto& e : table)
    if (name == e.name) return e.value;
  return otherwise;
}

}  // namespace

std::string FontPitchName(int32_t pitch) { return NameOf(kPitches, pitch, "?"); }
int32_t FontPitchFromName(std::string_view name) { return ValueOf(kPitches, name, 0); }

std::string FontStyleName(int32_t style) {
  std::string out;
  for (const auto& e : kStyles)
    if (style & e.value) out += e.name;
  return out.empty() ? "Normal" : out;
}

int32_t FontStyleFromName(std::string_view name) {
  if (name == "Normal") return 0;
  int32_t style = 0;
  for (const auto& e : kStyles)
    if (name.find(e.name) != std::string_view::npos) style |= e.value;
  return style;
}

std::string PenStyleName(int32_t style) { return NameOf(kPens, style & ~0x80, "Solid"); }
int32_t PenStyleFromName(std::string_view name) { return ValueOf(kPens, name, 0); }
std::string BrushStyleName(int32_t style) { return NameOf(kBrushes, style & ~0x80, "Solid"); }
int32_t BrushStyleFromName(std::string_view name) { return ValueOf(kBrushes, name, 0); }
std::string CharsetName(int32_t charset) { return NameOf(kCharsets, charset, "?"); }
int32_t CharsetFromName(std::string_view name) { return ValueOf(kCharsets, name, 1); }

// ---- versions --------------------------------------------------------------

namespace {

// A whole text read as a signed 32-bit decimal number.
bool ToInt(std::string_view s, int64_t& v) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t r = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    r = r * 10 + (s[i] - '0');
    if (r > 2147483648LL) return false;
  }
  r = neg ? -r : r;
  if (r > 2147483647LL) return false;
  v = r;
  return true;
}

}  // namespace

std::string FormatVersion(int32_t major, int32_t minor, std::string_view build) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::string(build);
}

void ParseVersion(std::string_view s, int32_t& major, int32_t& minor, std::string& build) {
  int64_t v;
  major = ToInt(GetField(s, '.', 1), v) ? int32_t(v) : 0;
  minor = ToInt(GetField(s, '.', 2), v) ? int32_t(v) : 0;
  build = GetField(s, '.', 3);
}

int64_t BuildNumber(std::string_view build) {
  if (build.empty()) return 0;
  size_t last = Utf8LastCharStart(build);
  char32_t c = Utf8Decode(build, last);
  int64_t n;
  if (c >= '0' && c <= '9') return ToInt(build, n) ? n * 1000 : 0;
  return ToInt(build.substr(0, last), n) ? n * 1000 + int64_t(c) : 0;
}

int32_t CompareVersion(int32_t major, int32_t minor, std::string_view build,
                       std::string_view storedBuild, int32_t storedMinor, int32_t storedMajor) {
  auto order = [](int64_t given, int64_t stored) { return stored < given ? 1 : stored > given ? 2 : 0; };
  if (int32_t r = order(major, storedMajor)) return r;
  if (int32_t r = order(minor, storedMinor)) return r;
  return order(BuildNumber(build), BuildNumber(storedBuild));
}

// ---- old DOS texts ---------------------------------------------------------

namespace {

// The old DOS texts and the Windows texts of the Hungarian and Romanian
// letters they stand for, both as bytes; the Windows side is the Central
// European code page.
constexpr int kWindowsPage = 1250;

constexpr uint8_t kDosToWin[][2] = {
    {129, 252}, {130, 233}, {131, 226}, {140, 238}, {143, 193}, {144, 201}, {147, 245}, {148, 246},
    {150, 251}, {154, 220}, {160, 225}, {161, 237}, {162, 243}, {163, 250}, {173, 186}, {182, 194},
    {184, 170}, {198, 195}, {199, 227}, {215, 206}, {221, 222}, {238, 254}};

constexpr uint8_t kWinToDos[][2] = {
    {170, 184}, {186, 173}, {193, 143}, {194, 182}, {195, 198}, {201, 144}, {205, 73},  {206, 215},
    {211, 162}, {212, 147}, {213, 147}, {214, 148}, {218, 163}, {219, 150}, {220, 154}, {222, 221},
    {225, 160}, {226, 131}, {227, 199}, {233, 130}, {237, 161}, {238, 140}, {243, 162}, {244, 147},
    {245, 147}, {246, 148}, {250, 163}, {251, 150}, {252, 129}, {254, 238}};

template <size_t N>
std::string MapBytes(std::string_view s, const uint8_t (&table)[N][2]) {
  std::string out(s);
  for (char& c : out)
    for (const auto& e : table)
      if (static_cast<uint8_t>(c) == e[0]) {
        c = char(e[1]);
        break;
      }
  return out;
}

}  // namespace

std::string DosToWindowsText(std::string_view dosBytes) {
  return sys::CodePageToUtf8(MapBytes(dosBytes, kDosToWin), kWindowsPage);
}

std::string WindowsToDosText(std::string_view s) {
  return MapBytes(sys::Utf8ToCodePage(s, kWindowsPage), kWinToDos);
}

std::string ConvertDosAccents(std::string_view dosBytes) { return MapBytes(dosBytes, kDosToWin); }

std::string RestoreDosAccents(std::string_view windowsBytes) { return MapBytes(windowsBytes, kWinToDos); }

namespace {

// Plain form of the accented letters U+00C0..U+00FF; empty for dropped ones.
const char* const kLatin1Fold[64] = {
    "A", "A", "A", "A", "A", "A", "A", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // C0
    "",  "N", "O", "O", "O", "O", "O", "",  "0", "U", "U", "U", "U", "Y", "",  "ss", // D0
    "a", "a", "a", "a", "a", "a", "a", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // E0
    "",  "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",  "y",  // F0
};

// Letters of the Central European code page that stand at the same codes as
// their Latin-1 counterparts above and fold to the same plain letter
// (Hungarian double-accent o and u among them).
constexpr struct {
  char32_t cp;
  char plain;
} kCentralFold[] = {{0x102, 'A'}, {0x103, 'a'}, {0x118, 'E'}, {0x119, 'e'}, {0x143, 'N'}, {0x144, 'n'},
                    {0x150, 'O'}, {0x151, 'o'}, {0x16E, 'U'}, {0x16F, 'u'}, {0x170, 'U'}, {0x171, 'u'}};

}  // namespace

void FoldAccents(std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i += Utf8CharLen(s, i)) {
    char32_t c = Utf8CharLen(s, i) == 1 && static_cast<unsigned char>(s[i]) >= 0x80 ? 0xFFFD : Utf8Decode(s, i);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ' ') {
      out += char(c);
    } else if (c >= 0xC0 && c <= 0xFF) {
      out += kLatin1Fold[c - 0xC0];
    } else {
      for (const auto& e : kCentralFold)
        if (e.cp == c) out += e.plain;
    }
  }
  s = std::move(out);
}

std::string FormatTextArgs(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const char k = format[i + 1];
    if (k == '%') {
      out += '%';
      ++i;
    } else if ((k == 's' || k == 'd' || k == 'u') && next < args.size()) {
      out += args[next++];
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}
