/*
 * Reads a DXF drawing into a wireframe of points and lines and, beside it, a list of geometry
 * items with layers and pen attributes. Read passes over the file until the blocks are complete,
 * then once more for the entities; after that it may merge the wireframe, turns both results into
 * the chosen plane and fills the file record. ReadPair supplies code and value, ReadEntityHeader
 * gathers an entity into the shared e_, and the Do methods turn e_ into items of a target, the
 * drawing or a block. Fail keeps the first error and sets stop_, which ends the loops.
 */
#include "exchange/import/DXFImport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "exchange/import/ParallelStableSort.h"
#include "foundation/settings/LengthFactors.h"
#include "foundation/stores/LargeArray.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/Utf8.h"
#include "platform/system/SysCodePage.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMaxLine = 1024;
constexpr size_t kBufferSize = size_t(1) << 20;
// Passes over the blocks: each completes the blocks whose references the
// passes before completed; a cycle never completes.
constexpr int32_t kMaxBlockPasses = 32;

constexpr int32_t kTextReadingBlocks = 2652;
constexpr int32_t kTextReadingEntities = 2653;
constexpr int32_t kTextSorting = 2654;
constexpr int32_t kTextMerging = 2655;
constexpr int32_t kTextRenumbering = 2656;
constexpr int32_t kTextRepeatedLines = 2657;

// kSecEnd stands for the EOF marker and also for a failed read, so a loop that ends on it has to
// look at error_ as well.
enum { kSecHeader = 0, kSecTables = 1, kSecBlocks = 2, kSecEntities = 3, kSecEnd = 4, kSecOther = 5 };

// Changes a to z alone, so the bytes of UTF-8 sequences pass untouched. Layer names that differ in
// the case of an accented letter therefore stay different keys.
std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The whole text has to be a number, so "12.5mm" fails. A decimal comma counts as a point, "12,5"
// giving 12.5, and a leading plus is taken off because from_chars does not accept one.
bool ParseReal(std::string_view s, double& v) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  char tmp[128];
  if (s.size() >= sizeof tmp) return false;
  for (size_t i = 0; i < s.size(); ++i) tmp[i] = s[i] == ',' ? '.' : s[i];
  const auto r = std::from_chars(tmp, tmp + s.size(), v);
  // Not-a-number and infinities are no coordinates.
  return r.ec == std::errc() && r.ptr == tmp + s.size() && std::isfinite(v);
}

// The lead byte gives the length n, 0 for a byte that cannot lead. A sequence cut off by the end
// of the text is refused before its bytes are read. ReadPair uses the answer to choose between
// UTF-8 and page 1252 when the drawing names no code page.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// \U+XXXX escapes of characters outside the drawing's code page.
std::string DecodeUnicodeEscapes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // The escape is seven characters long, so i + 6 still has to lie inside the text; "\U+0151"
    // gives ő. For 0 and for values from D800 on nothing is converted and the characters stay as
    // they stand.
    if (s[i] == '\\' && i + 6 < s.size() + 0 && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
      uint32_t cp = 0;
      const auto r = std::from_chars(s.data() + i + 3, s.data() + i + 7, cp, 16);
      if (r.ec == std::errc() && r.ptr == s.data() + i + 7 && cp > 0 && cp < 0xD800) {
        Utf8Append(out, char32_t(cp));
        i += 7;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Mul(const TVector3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(const TVector3& a) { return std::sqrt(Dot(a, a)); }
TVector3 Unit(const TVector3& a) {
  // A zero vector, or one whose length is not finite, comes back unchanged instead of being
  // divided by its length.
  const double n = Norm(a);
  return n > 0 && std::isfinite(n) ? Mul(a, 1 / n) : a;
}

// Rounding half away from zero, clamped into the segment range.
int32_t RoundSegments(double v, int32_t minimum) {
  // Written as a negated test so that not-a-number and positive infinity are caught too;
  // converting them to int32_t would be undefined. They give the largest count.
  if (!(v < double(kDXFMaxSegments))) return kDXFMaxSegments;
  const double r = std::round(v);
  return std::max(minimum, int32_t(r));
}

struct TColorRange {
  int32_t first, last, color;
};
constexpr TColorRange kColorTable[] = {
    {1, 1, 0x000000FF},     {10, 11, 0x000000FF},   {20, 21, 0x000000FF},   {230, 231, 0x000000FF},
    {2, 2, 0x0000FFFF},     {3, 3, 0x00008000},     {4, 4, 0x02FFE800},     {130, 131, 0x02FFE800},
    {5, 5, 0x00FF0000},     {160, 160, 0x00FF0000}, {170, 170, 0x00FF0000}, {180, 180, 0x00FF0000},
    {6, 6, 0x02AA00DA},     {190, 209, 0x02AA00DA}, {212, 219, 0x02AA00DA}, {8, 8, 0x00808080},
    {251, 251, 0x00808080}, {9, 9, 0x00C0C0C0},     {252, 254, 0x00C0C0C0}, {12, 19, 0x02552491},
    {22, 29, 0x02552491},   {222, 229, 0x02552491}, {232, 239, 0x02552491}, {30, 31, 0x0200B6FF},
    {32, 39, 0x02002448},   {40, 41, 0x02006DB6},   {42, 49, 0x025591DA},   {50, 51, 0x0200DAFF},
    {52, 59, 0x0291B6B6},   {60, 61, 0x0200DA24},   {62, 69, 0x0255B600},   {70, 71, 0x0200B600},
    {80, 81, 0x0200B600},   {90, 91, 0x0200B600},   {100, 101, 0x0200B600}, {110, 111, 0x0200B600},
    {72, 79, 0x02009100},   {82, 89, 0x02009100},   {92, 99, 0x02009100},   {102, 109, 0x02009100},
    {112, 119, 0x02009100}, {120, 121, 0x02AAFF00}, {122, 129, 0x00808000}, {132, 139, 0x00808000},
    {140, 141, 0x02AA2400}, {150, 151, 0x02AA2400}, {142, 149, 0x02FF9191}, {152, 159, 0x02FF9191},
    {161, 161, 0x02FFDAB6}, {171, 171, 0x02FFDAB6}, {181, 181, 0x02FFDAB6}, {162, 169, 0x02550000},
    {172, 179, 0x02550000}, {182, 189, 0x02550000}, {210, 211, 0x02E8E8FF}, {220, 221, 0x02E8E8FF},
};

}  // namespace

// ---- construction and tables ------------------------------------------------------

TDXFImportObj::TDXFImportObj(const std::string& fileName, int32_t lengthUnit, double tolerance,
                             double maxDeviation)
    : fileName_(fileName),
      lengthUnit_(lengthUnit),
      unit_(UnitFactor(lengthUnit)),
      tolerance_(tolerance),
      maxDeviation_(maxDeviation),
      geometry_(std::make_unique<TGeomList>(false)) {
  // Room for the wireframe of a drawing of this size from the start: the
  // stores then rarely copy themselves while they grow, and room that is not
  // used is never touched.
  const int32_t room = int32_t(std::clamp<int64_t>(sys::FileSize(fileName) / 4, 1024, int64_t(1) << 26));
  // A quarter of the file's bytes, so 4194304 bytes give room for 1048576 points, with 1024 and
  // 2^26 as the limits. lines_ is tied to points_, so the points are created first.
  points_.CreatePaged(room);
  lines_.Create(&points_, room);
  blockPoints_.Create();
  blockLines_.Create(&blockPoints_);
}

TDXFImportObj::~TDXFImportObj() {
  // Read closes the file itself and clears the pointer; this is for a file left open when an
  // exception ended the reading.
  if (file_) std::fclose(file_);
}

// Ownership passes to the caller. An empty list takes the old one's place, because the other
// methods use geometry_ without a test for null.
std::unique_ptr<TGeomList> TDXFImportObj::TakeGeometry() {
  auto g = std::move(geometry_);
  geometry_ = std::make_unique<TGeomList>(false);
  return g;
}

// Metres in one drawing unit: with unit 1 a length of 2500 becomes 2.5 m. A number without a case
// here, 4 among them, counts as metres.
double TDXFImportObj::UnitFactor(int32_t lengthUnit) {
  switch (lengthUnit) {
    case 1: return 0.001;
    case 2: return 0.01;
    case 3: return 0.1;
    case 5: return kMetresPerInch;
    case 6: return kMetresPerFoot;
    case 7: return kMetresPerYard;
    default: return 1.0;
  }
}

// Expects the name in upper case, as both callers pass it. The table is built at the first call,
// and a name that is not in it gives 3.
int32_t TDXFImportObj::PenStyleOfLineType(const std::string& n) {
  static const std::unordered_map<std::string, int32_t> styles = [] {
    std::unordered_map<std::string, int32_t> m;
    m["CONTINUOUS"] = 0;
    for (const char* s : {"ACAD_ISO02W100", "ACAD_ISO03W100", "ACAD_ISO08W100", "ACAD_ISO09W100",
                          "CENTER", "CENTER2", "CENTERX2", "DASHED", "DASHED2", "DASHEDX2", "HIDDEN",
                          "HIDDEN2", "HIDDENX2", "PHANTOM", "PHANTOM2", "PHANTOMX2"})
      m[s] = 1;
    for (const char* s : {"ACAD_ISO07W100", "BATTING", "FENCELINE1", "FENCELINE2", "GAS_LINE",
                          "HOT_WATER_SUPPLY", "DOT", "DOT2", "DOTX2"})
      m[s] = 2;
    for (const char* s : {"ACAD_ISO05W100", "ACAD_ISO06W100", "ACAD_ISO12W100", "ACAD_ISO13W100",
                          "ACAD_ISO14W100", "ACAD_ISO15W100", "DIVIDE", "DIVIDE2", "DIVIDEX2"})
      m[s] = 4;
    return m;
  }();
  const auto it = styles.find(n);
  return it == styles.end() ? 3 : it->second;
}

// The ranges include both ends, and the first one that fits decides. An index in no range, such as
// 7, gives -3, which stays apart from the -1 for by layer and the -2 for by block.
int32_t TDXFImportObj::ColorOfIndex(int32_t index) {
  for (const TColorRange& r : kColorTable)
    if (index >= r.first && index <= r.last) return r.color;
  return -3;
}

// ---- the file ---------------------------------------------------------------------

bool TDXFImportObj::OpenFile() {
  // A drawing is someone else's file: a pipe or a device at its name is
  // refused at once, never waited on.
  int error = 0;
  file_ = sys::OpenFileForReading(fileName_, error);
  if (!file_) return false;
  // No larger than the file: small drawings are read often (the background
  // geometry rereads them), and the buffer need not be cleared.
  const int64_t size = sys::FileSize(fileName_);
  fileBytes_ = std::max<int64_t>(size, 0);
  bufferSize_ = size_t(std::clamp<int64_t>(size, 4096, int64_t(kBufferSize)));
  buffer_.reset(new char[bufferSize_]);
  return true;
}

// Begins the next pass with fresh reading state and line count. blocks_, layerIndex_ and codePage_
// stay, since a later pass builds on what the earlier ones found. error_ stays as well; Read does
// not come back here once it is set.
void TDXFImportObj::Rewind() {
  std::rewind(file_);
  bufPos_ = bufLen_ = 0;
  bytesRead_ = 0;
  eof_ = false;
  lineCounter_ = 0;
  stop_ = false;
  lastString_.clear();
}

bool TDXFImportObj::Refill() {
  // A short read is simply a smaller buffer; eof_ is set when a read brings no bytes at all.
  bufLen_ = std::fread(buffer_.get(), 1, bufferSize_, file_);
  bufPos_ = 0;
  if (bufLen_ == 0) {
    eof_ = true;
    return false;
  }
  bytesRead_ += int64_t(bufLen_);
  if (OnPosition) OnPosition(bytesRead_, fileBytes_);
  return true;
}

// A line that runs over the end of the buffer is put together piece by piece. The carriage return
// is taken off the finished line, so it may lie in another buffer than its newline. A last line
// without a newline still counts; false means that nothing was left.
bool TDXFImportObj::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  while (line.size() < kMaxLine) {
    if (bufPos_ >= bufLen_) {
      if (eof_) break;
      if (!Refill()) break;
    }
    const char* start = buffer_.get() + bufPos_;
    const size_t avail = std::min(bufLen_ - bufPos_, kMaxLine - line.size());
    const void* nl = std::memchr(start, '\n', avail);
    any = true;
    if (nl) {
      const size_t n = size_t(static_cast<const char*>(nl) - start);
      line.append(start, n);
      bufPos_ += n + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++lineCounter_;
      return true;
    }
    line.append(start, avail);
    bufPos_ += avail;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++lineCounter_;
  return true;
}

// The first code is kept, because what fails afterwards may only follow from it. stop_ makes the
// next ReadPair return false, and so the callers unwind without tests of their own after each
// step.
void TDXFImportObj::Fail(int32_t code) {
  if (error_ == 0) error_ = code;
  stop_ = true;
}

// A pair is two lines, the group code and its value, and the range of the code decides whether the
// value goes to text, real or integer. The other members of pair_ keep older values, so a reader
// must ask for the one that belongs to the code. A code in none of the ranges passes with its
// value not interpreted.
bool TDXFImportObj::ReadPair() {
  for (;;) {
    if (stop_) return false;
    if (!ReadLine(line_)) {
      Fail(kDXFNoEOF);
      return false;
    }
    int32_t code = 0;
    // c looks into line_, so the code has to be parsed before the next ReadLine overwrites that
    // string.
    const std::string_view c = Trim(line_);
    const auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size() || code < 0) {
      Fail(kDXFBadGroupCode);
      return false;
    }
    if (!ReadLine(line_)) {
      Fail(kDXFNoEOF);
      return false;
    }
    pair_.code = code;
    std::string_view v(line_);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    const bool isString = code <= 9 || (code >= 100 && code <= 109) || (code >= 300 && code <= 369) ||
                          (code >= 390 && code <= 399) || (code >= 410 && code <= 419) ||
                          (code >= 999 && code <= 1009);
    if (code == 999) continue;  // a comment
    if (isString) {
      pair_.text.assign(v);
      const bool high = std::any_of(v.begin(), v.end(), [](char ch) { return (ch & 0x80) != 0; });
      if (high) {
        // With a known page the text is converted. With none, 0, it is taken as UTF-8 if it is
        // valid and as page 1252 otherwise. The -1 that ReadHeaderSection sets for newer releases
        // leaves it as it is.
        if (codePage_ > 0) pair_.text = sys::CodePageToUtf8(v, codePage_);
        else if (codePage_ == 0 && !IsValidUtf8(v)) pair_.text = sys::CodePageToUtf8(v, 1252);
      }
      if (pair_.text.find('\\') != std::string::npos) pair_.text = DecodeUnicodeEscapes(pair_.text);
      lastString_ = pair_.text;
    } else if ((code >= 10 && code <= 59) || (code >= 140 && code <= 149) || (code >= 210 && code <= 239) ||
               (code >= 1010 && code <= 1059)) {
      if (!ParseReal(v, pair_.real)) {
        Fail(kDXFBadReal);
        return false;
      }
    } else if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 170 && code <= 179) ||
               (code >= 270 && code <= 289) || (code >= 370 && code <= 389) ||
               (code >= 400 && code <= 409) || (code >= 1060 && code <= 1079)) {
      double d = 0;
      // Parsed as a real first, so "1.0" counts as the integer 1 while "1.5" fails. The bound
      // keeps the conversion inside int32_t.
      if (!ParseReal(v, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) {
        Fail(kDXFBadInteger);
        return false;
      }
      pair_.integer = int32_t(d);
    }
    // The end of the file must come right after its end marker.
    if (bufPos_ >= bufLen_ && !eof_) Refill();
    // The Refill just before tells an exactly used-up buffer from the end of the file. At the end
    // the last text has to be EOF, so a drawing cut off half way fails here instead of giving
    // fewer items.
    if (eof_ && bufPos_ >= bufLen_ && AsciiUpper(Trim(lastString_)) != "EOF") {
      Fail(kDXFNoEOF);
      return false;
    }
    return true;
  }
}

// The keyword has to be given in upper case; the file may use either case and blanks around the
// word.
bool TDXFImportObj::Is0(const char* keyword) const {
  if (pair_.code != 0) return false;
  const std::string_view t = Trim(pair_.text);
  const size_t n = std::strlen(keyword);
  if (t.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char ch = t[i];
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (ch != keyword[i]) return false;
  }
  return true;
}

// ---- sections ---------------------------------------------------------------------

int32_t TDXFImportObj::ReadSectionHeader() {
  if (!ReadPair()) return kSecEnd;
  if (Is0("SECTION")) {
    // The name has to follow at once as code 2. A section with an unknown name is kSecOther, which
    // Read skips, so new kinds of section do no harm.
    if (!ReadPair()) return kSecEnd;
    if (pair_.code != 2) {
      Fail(kDXFBadGroupCode);
      return kSecEnd;
    }
    const std::string name = AsciiUpper(Trim(pair_.text));
    if (name == "HEADER") return kSecHeader;
    if (name == "TABLES") return kSecTables;
    if (name == "BLOCKS") return kSecBlocks;
    if (name == "ENTITIES") return kSecEntities;
    return kSecOther;
  }
  if (Is0("EOF")) return kSecEnd;
  // Between two sections nothing but SECTION or EOF may stand.
  Fail(kDXFBadSection);
  return kSecEnd;
}

void TDXFImportObj::SkipSection() {
  while (ReadPair())
    if (Is0("ENDSEC")) return;
}

void TDXFImportObj::ReadHeaderSection() {
  std::string variable, version, page;
  while (ReadPair()) {
    if (Is0("ENDSEC")) break;
    if (pair_.code == 9) variable = AsciiUpper(Trim(pair_.text));
    else if (variable == "$ACADVER" && pair_.code == 1) version = AsciiUpper(Trim(pair_.text));
    else if (variable == "$DWGCODEPAGE" && pair_.code == 3) page = AsciiUpper(Trim(pair_.text));
  }
  // From release 2007 on the texts are UTF-8; before, in the code page.
  if (version >= "AC1021") {
    // The version marks compare as text: AC1015 sorts before AC1021 and AC1032 after it. A drawing
    // that names no version goes on to its code page.
    codePage_ = -1;
    return;
  }
  if (page.empty()) return;
  // Walks back over the digits at the end of the name, so ANSI_1250 gives 1250. A name without
  // digits leaves cp at 0 and falls back to 1252.
  size_t k = page.size();
  while (k > 0 && page[k - 1] >= '0' && page[k - 1] <= '9') --k;
  int32_t cp = 0;
  std::from_chars(page.data() + k, page.data() + page.size(), cp);
  codePage_ = cp > 0 && cp < 100000 ? cp : 1252;
}

void TDXFImportObj::ReadTables() {
  while (ReadPair()) {
    if (Is0("ENDSEC")) return;
    if (!Is0("TABLE")) continue;
    if (!ReadPair()) return;
    if (pair_.code == 2 && AsciiUpper(Trim(pair_.text)) == "LAYER") {
      ReadLayers();
      SkipSection();
      return;
    }
    while (!Is0("ENDTAB") && !Is0("ENDSEC") && ReadPair()) {
    }
    if (Is0("ENDSEC")) return;
  }
}

void TDXFImportObj::ReadLayers() {
  while (!Is0("LAYER") && !Is0("ENDTAB")) {
    if (!ReadPair()) return;
  }
  int32_t running = 0;
  while (Is0("LAYER") && !stop_) {
    std::string name;
    int32_t color = 0, penStyle = 0;
    float weight = 0.15f;
    uint16_t flags = 0;
    // The pair that ends one record is the first of the next, so the loop stops on it and the
    // outer test looks at that same pair.
    while (ReadPair()) {
      if (Is0("LAYER") || Is0("ENDTAB")) break;
      if (pair_.code == 0 && Is0("ENDSEC")) break;
      switch (pair_.code) {
        case 2:
          name = pair_.text;
          if (Utf8Length(name) > 32) name.resize(Utf8Offset(name, 32));
          break;
        case 6: penStyle = PenStyleOfLineType(AsciiUpper(Trim(pair_.text))); break;
        case 62:
          // In DXF a negative color number marks a layer that is switched off. The color is
          // therefore taken from the absolute value, and the sign decides about the flag bits.
          color = ColorOfIndex(std::abs(pair_.integer));
          if (pair_.integer >= 0) flags |= 9;
          break;
        case 70:
          if (!((pair_.integer & 1) && !(pair_.integer & 4))) flags |= 2;
          break;
        // The file gives hundredths of a millimetre, so 35 becomes 0.35; zero and the negative
        // special values become 0.25.
        case 370: weight = pair_.integer <= 0 ? 0.25f : float(pair_.integer) / 100.0f; break;
        default: break;
      }
    }
    ++running;
    const std::string key = AsciiUpper(name);
    // The tables are read again in each pass for the blocks, so a layer that is already known must
    // not be added a second time.
    if (layerIndex_.find(key) == layerIndex_.end())
      layerIndex_[key] = geometry_->AddLayer(running, name, color, uint8_t(penStyle), weight, flags);
    if (Is0("ENDSEC")) return;
  }
}

// A name that is not in the index gets a layer on the spot, so an entity in a drawing without a
// layer table still has one to lie on.
int32_t TDXFImportObj::LayerIndex(const std::string& name) {
  const std::string key = AsciiUpper(name);
  const auto it = layerIndex_.find(key);
  if (it != layerIndex_.end()) return it->second;
  std::string cut = name;
  if (Utf8Length(cut) > 32) cut.resize(Utf8Offset(cut, 32));
  const int32_t i = geometry_->AddLayer(0, cut, 0, 0, 1.0f, 1);
  layerIndex_[key] = i;
  return i;
}

int32_t TDXFImportObj::FindBlock(const std::string& name) const {
  const auto it = blockIndex_.find(name);
  return it == blockIndex_.end() ? -1 : it->second;
}

// The blocks lie one after another in blockPoints_ and blockLines_, and each record keeps its
// range there for DoInsert to copy from. A block that inserts one not yet complete is taken back
// out and left to the next pass. Pass 1 has recorded the names it met, so an unknown name later on
// is an error.
void TDXFImportObj::ReadBlocks(int32_t pass) {
  if (!ReadPair()) return;
  while (!stop_) {
    if (Is0("ENDSEC")) return;
    if (!Is0("BLOCK")) {
      if (!ReadPair()) return;
      continue;
    }
    // ReadEntityHeader does not clear g70; without this the block would take over the flags of an
    // earlier entity.
    e_.g70 = 0;
    const bool hasBase = ReadEntityHeader(1) && !e_.vertices.empty();
    if (stop_) return;
    // Copied now, because the entities inside the block overwrite e_.
    std::string name(Trim(e_.name));
    const int32_t found = FindBlock(name);
    if (found < 0 && pass > 1) {
      Fail(kDXFBadBlock);
      return;
    }
    const bool anonymous = (e_.g70 & 1) != 0;
    // A completed block is passed over in later passes: its range is fixed, and reading it again
    // would append its items twice. An anonymous block, flag bit 1, is recorded as defined, so it
    // does not keep the passes going.
    if ((found >= 0 && blocks_[size_t(found)].defined) || anonymous || !hasBase) {
      // Skipped; a block without a base point is kept empty like an anonymous one.
      if (found < 0) {
        TBlockRec rec;
        rec.defined = true;
        rec.name = name;
        if (hasBase) rec.base = Scaled(e_.vertices[0]);
        rec.geometry = int32_t(blockGeometry_.size());
        blockGeometry_.push_back(std::make_unique<TGeomList>(false));
        blockIndex_[name] = int32_t(blocks_.size());
        blocks_.push_back(std::move(rec));
      }
      while (!stop_ && !Is0("ENDBLK") && !Is0("ENDSEC")) ReadPair();
      if (Is0("ENDBLK")) ReadPair();
      continue;
    }
    TBlockRec rec;
    rec.defined = true;
    rec.name = name;
    rec.base = Scaled(e_.vertices[0]);
    rec.firstPoint = blockPoints_.Count() + 1;
    rec.firstLine = blockLines_.Count() + 1;
    if (found >= 0 && blocks_[size_t(found)].geometry >= 0) {
      rec.geometry = blocks_[size_t(found)].geometry;
      blockGeometry_[size_t(rec.geometry)] = std::make_unique<TGeomList>(false);
    } else {
      rec.geometry = int32_t(blockGeometry_.size());
      blockGeometry_.push_back(std::make_unique<TGeomList>(false));
    }
    currentBlock_ = found >= 0 ? found : int32_t(blocks_.size());
    // DoInsert clears this flag when it meets a block it cannot expand yet.
    currentDefined_ = true;
    TTarget t{&blockPoints_, &blockLines_, blockGeometry_[size_t(rec.geometry)].get(), true};
    while (!stop_) {
      if (pair_.code == 0) {
        if (Is0("ENDBLK") || Is0("ENDSEC")) break;
        DispatchEntity(t);
        continue;
      }
      if (!ReadPair()) break;
    }
    rec.lastPoint = blockPoints_.Count();
    rec.lastLine = blockLines_.Count();
    rec.defined = currentDefined_;
    if (!rec.defined) {
      // Redone in a later pass, when the blocks it refers to are complete.
      blockPoints_.TruncateAt(rec.firstPoint);
      blockLines_.TruncateAt(rec.firstLine);
      blockGeometry_[size_t(rec.geometry)].reset();
      rec.firstPoint = rec.lastPoint = rec.firstLine = rec.lastLine = 0;
      rec.geometry = -1;
    }
    // The record enters blocks_ only after its items are read. A block that inserts itself
    // therefore finds no completed block of its name, and stays undefined in every pass.
    if (found >= 0) {
      blocks_[size_t(found)] = std::move(rec);
    } else {
      blockIndex_[name] = int32_t(blocks_.size());
      blocks_.push_back(std::move(rec));
    }
    currentBlock_ = -1;
    if (stop_) return;
    if (Is0("ENDBLK")) ReadPair();
  }
}

void TDXFImportObj::ReadEntities() {
  TTarget t{&points_, &lines_, geometry_.get(), false};
  inEntities_ = true;
  bool ended = false;
  if (ReadPair()) {
    while (!stop_) {
      if (pair_.code == 0) {
        if (Is0("ENDSEC")) {
          ended = true;
          break;
        }
        DispatchEntity(t);
        continue;
      }
      if (!ReadPair()) break;
    }
  }
  inEntities_ = false;
  // Faults of the pair reader become 7 here; a wrong vertex count keeps its 1.
  if (stop_ && !ended && error_ >= kDXFBadGroupCode && error_ <= kDXFBadInteger && !vertexCountError_)
    error_ = kDXFBadEntities;
}

void TDXFImportObj::DispatchEntity(TTarget& t) {
  // Set here and not in ReadEntityHeader, so that the VERTEX records of a polyline keep the
  // direction of their POLYLINE. The z axis is DXF's default.
  e_.extrusion = {0, 0, 1};
  // A handler starts on the code 0 pair of its entity and leaves the next code 0 pair in pair_, so
  // the calling loops must not read on after it. For a type without a handler, SEQEND for example,
  // one pair is read and those loops skip the rest.
  const std::string k = AsciiUpper(Trim(pair_.text));
  if (k == "LINE" || k == "3DLINE") DoLine(t);
  else if (k == "POINT") DoPoint(t);
  else if (k == "CIRCLE") DoCircle(t);
  else if (k == "ARC") DoArc(t);
  else if (k == "TRACE" || k == "SOLID") DoSolid(t);
  else if (k == "INSERT") DoInsert(t);
  else if (k == "POLYLINE") DoPolyline(t);
  else if (k == "LWPOLYLINE") DoLwPolyline(t);
  else if (k == "3DFACE") DoFace(t);
  else ReadPair();
}

// Gathers the pairs up to the next code 0. n is the number of points the entity must have, 0 for
// no test; an entity without any point passes too, so the handlers check the size themselves.
// False means an error or an entity of paper space, whose pairs have been read all the same.
bool TDXFImportObj::ReadEntityHeader(int32_t n) {
  TEntity& e = e_;
  e.vertices.clear();
  e.bulges.clear();
  e.name.clear();
  e.named = false;
  e.radius = 0;
  // Scales, angles, elevation, g70 and g90 are not cleared here and keep the value of an earlier
  // entity. A handler that relies on a default has to set it before the call, as DoInsert does.
  e.g71 = e.g72 = e.g73 = e.g74 = 0;
  e.lineType = -1;
  e.color = -1;
  e.weight = -1.0f;
  e.paper = false;
  // The point list the next y and z belong to.
  std::vector<TVector3>* last = nullptr;
  TVector3* target = nullptr;
  while (ReadPair()) {
    const int32_t c = pair_.code;
    if (c == 0) break;
    switch (c) {
      case 2:
      case 3:
        if (!e.named) {
          e.name = pair_.text;
          e.named = true;
        }
        break;
      case 6: {
        const std::string u = AsciiUpper(Trim(pair_.text));
        e.lineType = u == "BYBLOCK" ? -2 : u == "BYLAYER" ? -1 : PenStyleOfLineType(u);
        break;
      }
      case 8: e.layer = LayerIndex(pair_.text); break;
      case 10: case 11: case 12: case 13:
        // An x opens a point, and the y and z after it go to that point whatever their last digit.
        // target is taken anew after each push_back, which may have moved the vector; a y or z
        // before the first x is an error.
        e.vertices.push_back({pair_.real, 0, 0});
        e.bulges.push_back(0);
        last = &e.vertices;
        target = &e.vertices.back();
        break;
      case 20: case 21: case 22: case 23:
        if (!target) Fail(kDXFBadGroupCode);
        else target->y = pair_.real;
        break;
      case 30: case 31: case 32: case 33:
        if (!target) Fail(kDXFBadGroupCode);
        else target->z = pair_.real;
        break;
      case 38: e.elevation = pair_.real; break;
      case 40: e.radius = pair_.real; break;
      case 41: e.s41 = pair_.real; break;
      case 42:
        e.s42 = pair_.real;
        // Code 42 is a scale in an INSERT and a bulge in a polyline, so it is kept both ways. A
        // bulge belongs to the vertex opened last.
        if (!e.bulges.empty()) e.bulges.back() = pair_.real;
        break;
      case 43: e.s43 = pair_.real; break;
      case 44: e.s44 = pair_.real; break;
      case 45: e.s45 = pair_.real; break;
      case 50: e.a50 = pair_.real; break;
      case 51: e.a51 = pair_.real; break;
      case 62: {
        const int32_t i = std::abs(pair_.integer);
        // 256 means by layer and 0 by block, kept as -1 and -2. DoInsert later replaces the -2
        // with the color of the insert.
        e.color = i == 256 ? -1 : i == 0 ? -2 : ColorOfIndex(i);
        break;
      }
      case 66: e.g66 = pair_.integer; break;
      case 67: e.paper = pair_.integer == 1; break;
      case 70: e.g70 = pair_.integer; break;
      case 71: e.g71 = pair_.integer; break;
      case 72: e.g72 = pair_.integer; break;
      case 73: e.g73 = pair_.integer; break;
      case 74: e.g74 = pair_.integer; break;
      case 75: e.g75 = pair_.integer; break;
      case 90: e.g90 = pair_.integer; break;
      case 210: e.extrusion.x = pair_.real; break;
      case 220: e.extrusion.y = pair_.real; break;
      case 230: e.extrusion.z = pair_.real; break;
      case 370: {
        const int32_t w = pair_.integer;
        e.weight = w == -3 ? 0.25f : w == -2 ? -2.0f : w == -1 ? -1.0f : float(w) / 100.0f;
        break;
      }
      default: break;
    }
    (void)last;
    if (stop_) break;
  }
  if (n > 0 && !e.vertices.empty() && int32_t(e.vertices.size()) != n) {
    Fail(kDXFBadGroupCode);
    vertexCountError_ = true;
  }
  if (stop_) return false;
  // The object system of the entity (the arbitrary-axis rule).
  const TVector3 N = Unit(e.extrusion);
  // An N within 1/64 of the z axis in both x and y is crossed with world y, another one with world
  // z. Extrusion (0,0,1) gives the world axes. (0,0,-1) gives X = (-1,0,0) and Y = (0,1,0), so
  // ToWorld takes (2,3,0) to (-2,3,0).
  const TVector3 ax = (std::fabs(N.x) < 1.0 / 64 && std::fabs(N.y) < 1.0 / 64) ? Cross({0, 1, 0}, N)
                                                                                : Cross({0, 0, 1}, N);
  ocsX_ = Unit(ax);
  ocsY_ = Unit(Cross(N, ocsX_));
  ocsN_ = N;
  return !e.paper;
}

// Uses the axes of the last ReadEntityHeader, so a point has to be turned before the next header
// is read.
void TDXFImportObj::ToWorld(TVector3& p) const {
  p = Add(Add(Mul(ocsX_, p.x), Mul(ocsY_, p.y)), Mul(ocsN_, p.z));
}

// ---- results ----------------------------------------------------------------------

bool TDXFImportObj::TooMany(const TTarget& t, int64_t more) {
  // Asked before the items of an entity are added, so one that would pass the limit is refused as
  // a whole. The same number is held against the points and against the geometry items.
  if (more < 0 || t.points->Count() + more > kDXFMaxItems ||
      t.geometry->TotalCount() + more > kDXFMaxItems) {
    Fail(kDXFBadBlock);
    return true;
  }
  return false;
}

int32_t TDXFImportObj::ItemLayer() {
  // Before the first layer name the drawing's default layer "0" holds the items.
  if (e_.layer == 0) e_.layer = LayerIndex("0");
  return e_.layer;
}

int64_t TDXFImportObj::AddPoint(TTarget& t, const TVector3& p) {
  if (t.points->Count() >= kDXFMaxItems) {
    Fail(kDXFBadBlock);
    // 0 is no point number, as points count from 1; AddLine drops a line that has it as an end.
    return 0;
  }
  return t.points->AppendCoord(p);
}

void TDXFImportObj::AddLine(TTarget& t, int64_t a, int64_t b) {
  // A line from a point to itself is dropped. The ends are stored lower number first, the same
  // order that MergeWireframe restores after renumbering.
  if (a < 1 || b < 1 || a == b) return;
  TLineNodeRec r{int32_t(std::min(a, b)), int32_t(std::max(a, b))};
  t.lines->Append(&r);
}

void TDXFImportObj::AddGeomPoint(TTarget& t, const TVector3& p) {
  // Layer, color, line type and weight come from e_, so e_ still has to hold the entity being
  // drawn. -1 and -2 are stored as they are, since a block's items get their final values only
  // when it is inserted.
  TGeomPointRec r{{ItemLayer(), e_.color, e_.lineType, e_.weight}, p};
  t.geometry->Points().AppendRecord(&r);
}

void TDXFImportObj::AddGeomLine(TTarget& t, const TVector3& a, const TVector3& b) {
  TGeomLineRec r{{ItemLayer(), e_.color, e_.lineType, e_.weight}, a, b};
  t.geometry->Lines().AppendRecord(&r);
}

void TDXFImportObj::AddGeomArc(TTarget& t, const TVector3& start, double sweep, const TVector3& centre,
                               const TVector3& normal) {
  TGeomArcRec r{{ItemLayer(), e_.color, e_.lineType, e_.weight}, start, sweep, centre, normal};
  t.geometry->Arcs().AppendRecord(&r);
}

// geometryLines is false for an arc: its geometry item is the arc itself, and only the wireframe
// gets the chords.
void TDXFImportObj::AddPolyline(TTarget& t, const std::vector<TVector3>& pts, bool geometryLines) {
  if (TooMany(t, int64_t(pts.size()))) return;
  int64_t prev = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const int64_t k = AddPoint(t, pts[i]);
    if (i > 0) {
      AddLine(t, prev, k);
      if (geometryLines) AddGeomLine(t, pts[i - 1], pts[i]);
    }
    prev = k;
  }
}

int32_t TDXFImportObj::ArcSegments(double r, double sweepDegrees) const {
  const double d = maxDeviation_;
  // The angle whose cosine is (r - d) / r is half of what a chord with deviation d may span, so
  // the chords stay well within d. With r = 1 and d = 0.01 the step is 8.11 degrees; a sweep of 90
  // gives 11.1 + 1, rounded to 12 segments. Callers come here only when 2d is below r.
  const double step = std::acos((r - d) / r) * 180.0 / kPi;
  return RoundSegments(std::fabs(sweepDegrees) / step + 1, 1);
}

// ---- handlers ---------------------------------------------------------------------

void TDXFImportObj::DoLine(TTarget& t) {
  if (!ReadEntityHeader(2) || e_.vertices.size() != 2) return;
  const TVector3 a = Scaled(e_.vertices[0]), b = Scaled(e_.vertices[1]);
  if (TooMany(t, 2)) return;
  const int64_t i = AddPoint(t, a);
  AddLine(t, i, AddPoint(t, b));
  AddGeomLine(t, a, b);
}

void TDXFImportObj::DoPoint(TTarget& t) {
  if (!ReadEntityHeader(1) || e_.vertices.size() != 1) return;
  const TVector3 p = Scaled(e_.vertices[0]);
  if (AddPoint(t, p) > 0) AddGeomPoint(t, p);
}

void TDXFImportObj::DoCircle(TTarget& t) {
  if (!ReadEntityHeader(1) || e_.vertices.size() != 1) return;
  const TVector3 c = Scaled(e_.vertices[0]);
  const double r = e_.radius * unit_, d = maxDeviation_;
  // The same step as in ArcSegments over the full turn: r = 1 and d = 0.01 give 44.4 + 1, rounded
  // to 45 chords. A circle no larger than twice the deviation gets 4, so it keeps an area.
  const int32_t n = 2 * d >= r ? 4 : RoundSegments(2 * kPi / std::acos((r - d) / r) + 1, 4);
  if (TooMany(t, n)) return;
  std::vector<TVector3> pts(size_t(n) + 1);
  for (int32_t k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n;
    TVector3 p{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
    ToWorld(p);
    pts[size_t(k)] = p;
  }
  pts[size_t(n)] = pts[0];
  // The closing chord goes back to the first point, not to a copy of it.
  const int64_t first = t.points->Count() + 1;
  int64_t prev = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int64_t i = AddPoint(t, pts[size_t(k)]);
    if (k > 0) AddLine(t, prev, i);
    prev = i;
  }
  AddLine(t, prev, first);
  TVector3 centre = c;
  ToWorld(centre);
  AddGeomArc(t, pts[0], 2 * kPi, centre, ocsN_);
}

void TDXFImportObj::DoArc(TTarget& t) {
  if (!ReadEntityHeader(1) || e_.vertices.size() != 1) return;
  const TVector3 c = Scaled(e_.vertices[0]);
  const double r = e_.radius * unit_, d = maxDeviation_;
  double start = e_.a50, end = e_.a51;
  // The arc runs counter-clockwise from start to end. From 350 to 10 degrees the end becomes 370
  // and the sweep 20, not -340.
  if (start > end) end += 360;
  int32_t n = 3;
  if (2 * d < r) n = std::max(3, ArcSegments(r, end - start));
  if (TooMany(t, int64_t(n) + 1)) return;
  std::vector<TVector3> pts;
  pts.reserve(size_t(n) + 1);
  for (int32_t j = 0; j <= n; ++j) {
    const double a = (start + j * (end - start) / n) * kPi / 180;
    TVector3 p{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
    ToWorld(p);
    pts.push_back(p);
  }
  AddPolyline(t, pts, false);
  TVector3 centre = c;
  ToWorld(centre);
  AddGeomArc(t, pts[0], (end - start) * kPi / 180, centre, ocsN_);
}

void TDXFImportObj::DoSolid(TTarget& t) {
  if (!ReadEntityHeader(4) || e_.vertices.size() != 4) return;
  TVector3 v[4];
  for (int k = 0; k < 4; ++k) {
    v[k] = Scaled(e_.vertices[size_t(k)]);
    ToWorld(v[k]);
  }
  if (TooMany(t, 4)) return;
  int64_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = AddPoint(t, v[k]);
  // A SOLID gives its third and fourth corner crosswise: for a square they come as (0,0), (1,0),
  // (0,1), (1,1). Joining them in file order would draw the diagonals.
  static const int kEdges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
  for (const auto& ed : kEdges) {
    AddLine(t, i[ed[0]], i[ed[1]]);
    AddGeomLine(t, v[ed[0]], v[ed[1]]);
  }
}

void TDXFImportObj::DoFace(TTarget& t) {
  if (!ReadEntityHeader(4) || e_.vertices.size() != 4) return;
  TVector3 v[4];
  // The corners of a 3DFACE are world coordinates already, so there is no ToWorld as in DoSolid,
  // and they follow one another round the edge.
  for (int k = 0; k < 4; ++k) v[k] = Scaled(e_.vertices[size_t(k)]);
  if (TooMany(t, 4)) return;
  int64_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = AddPoint(t, v[k]);
  for (int k = 0; k < 4; ++k) {
    AddLine(t, i[k], i[(k + 1) % 4]);
    AddGeomLine(t, v[k], v[(k + 1) % 4]);
  }
}

void TDXFImportObj::AddBulge(TTarget&, const TVector3& a, const TVector3& b, double bulge,
                             const TVector3& normal, std::vector<TVector3>& out) {
  const TVector3 chord = Sub(b, a);
  const double c = Norm(chord);
  // A bulge is the tangent of a quarter of the arc's angle, positive for counter-clockwise: 1
  // gives a half circle, 0 a straight line. The points appended run from the first one after a up
  // to b; a itself is the caller's.
  const double theta = 4 * std::atan(bulge);
  if (c <= 0 || !std::isfinite(theta) || theta == 0) {
    out.push_back(b);
    return;
  }
  const TVector3 u = Mul(chord, 1 / c);
  const TVector3 left = Cross(normal, u);
  // The signed distance of the centre from the chord's middle, to the left of the direction a to
  // b. From (0,0) to (2,0) with bulge 1 the centre is (1,0) and the arc passes through (1,-1).
  const double h = (c / 2) / std::tan(theta / 2);
  const TVector3 centre = Add(Mul(Add(a, b), 0.5), Mul(left, h));
  const TVector3 w = Sub(a, centre);
  const double r = Norm(w);
  const int32_t n = 2 * maxDeviation_ >= r ? 3 : std::max(3, ArcSegments(r, theta * 180 / kPi));
  const TVector3 w2 = Cross(normal, w);
  for (int32_t j = 1; j < n; ++j) {
    const double phi = theta * j / n;
    out.push_back(Add(centre, Add(Mul(w, std::cos(phi)), Mul(w2, std::sin(phi)))));
  }
  out.push_back(b);
  // Noted only for a real arc; the early return above leaves nothing here. Callers that match arcs
  // to segments have to allow for that.
  pendingArcs_.push_back({a, theta, centre});
}

void TDXFImportObj::DoLwPolyline(TTarget& t) {
  // Defaults for fields that ReadEntityHeader leaves alone; a polyline without these codes would
  // otherwise get the flags or the height of an earlier one.
  e_.g90 = 0;
  e_.g70 = 0;
  e_.elevation = 0;
  if (!ReadEntityHeader(0) || e_.vertices.empty()) return;
  const double z = e_.elevation * unit_;
  std::vector<TVector3> v;
  v.reserve(e_.vertices.size());
  for (const TVector3& raw : e_.vertices) {
    TVector3 p{raw.x * unit_, raw.y * unit_, z};
    ToWorld(p);
    v.push_back(p);
  }
  std::vector<double> bulges = e_.bulges;
  bool closed = (e_.g70 & 1) && v.size() >= 2;
  const TVector3& f = e_.vertices.front();
  const TVector3& l = e_.vertices.back();
  // A closed polyline that repeats its first vertex at the end already has its closing segment;
  // another one would have no length.
  if (closed && f.x == l.x && f.y == l.y) closed = false;
  // Every vertex once; a straight segment joins two of them, a bulged one
  // runs through the chords of its arc.
  pendingArcs_.clear();
  std::vector<TVector3> pts{v[0]};
  std::vector<size_t> vertexAt{0};
  const size_t segments = closed ? v.size() : v.size() - 1;
  for (size_t s = 0; s < segments; ++s) {
    const TVector3& a = v[s];
    const TVector3& b = v[(s + 1) % v.size()];
    if (bulges[s] != 0) AddBulge(t, a, b, bulges[s], ocsN_, pts);
    else pts.push_back(b);
    vertexAt.push_back(pts.size() - 1);
  }
  if (TooMany(t, int64_t(pts.size()))) return;
  const int64_t first = t.points->Count() + 1;
  int64_t prev = 0;
  // When closed, the last entry of pts repeats the first and is not added as a point. A triangle
  // gives pts of 4 entries, 3 points, two lines in the loop and a third back to first.
  const size_t count = closed ? pts.size() - 1 : pts.size();
  for (size_t i = 0; i < count; ++i) {
    const int64_t k = AddPoint(t, pts[i]);
    if (i > 0) AddLine(t, prev, k);
    prev = k;
  }
  if (closed) AddLine(t, prev, first);
  size_t arc = 0;
  for (size_t s = 0; s < segments; ++s) {
    const TVector3& a = v[s];
    const TVector3& b = v[(s + 1) % v.size()];
    // Tests the length as AddBulge does: a bulged segment between equal points left no pending
    // arc, and taking one here would shift the arcs of the segments after it.
    if (bulges[s] != 0 && arc < pendingArcs_.size() && Norm(Sub(b, a)) > 0) {
      const TPendingArc& pa = pendingArcs_[arc++];
      AddGeomArc(t, pa.start, pa.sweep, pa.centre, ocsN_);
    } else {
      AddGeomLine(t, a, b);
    }
  }
}

void TDXFImportObj::DoPolyline(TTarget& t) {
  e_.g70 = 0;
  if (!ReadEntityHeader(0)) {
    // The vertices of a polyline that is not read are skipped with it.
    while (!stop_ && Is0("VERTEX")) ReadEntityHeader(0);
    return;
  }
  // Copied out, because the header of each VERTEX overwrites e_ and the object axes.
  const int32_t flags = e_.g70, m = e_.g71, nn = e_.g72;
  const int32_t layer = e_.layer, color = e_.color, lineType = e_.lineType;
  const float weight = e_.weight;
  const TVector3 normal = ocsN_;
  const bool mesh = (flags & 16) != 0, face = (flags & 64) != 0;
  std::vector<TVector3> coords;
  std::vector<double> bulges;
  vertexList_.clear();
  auto readVertex = [&](bool keep) {
    if (!ReadEntityHeader(1)) return false;
    if (keep && e_.vertices.size() == 1) {
      const TVector3 p = Scaled(e_.vertices[0]);
      const int64_t k = AddPoint(t, p);
      if (k < 1) return false;
      vertexList_.push_back(k);
      coords.push_back(p);
      bulges.push_back(e_.bulges[0]);
    }
    return true;
  };
  // The geometry items take their attributes from e_, which after the vertices holds those of the
  // last VERTEX. This puts the polyline's own back.
  auto restore = [&] {
    e_.layer = layer;
    e_.color = color;
    e_.lineType = lineType;
    e_.weight = weight;
  };
  // A segment between the vertices at positions i and j (1-based).
  auto segment = [&](int64_t i, int64_t j) {
    if (i < 1 || j < 1 || i > int64_t(coords.size()) || j > int64_t(coords.size())) return;
    AddLine(t, vertexList_[size_t(i - 1)], vertexList_[size_t(j - 1)]);
    AddGeomLine(t, coords[size_t(i - 1)], coords[size_t(j - 1)]);
  };
  if (face) {
    // In a polyface the header's code 71 counts the vertices and 72 the faces. The vertex records
    // come first, then the face records, whose codes 71 to 74 are positions in the vertex list.
    const int32_t vcount = m;
    while (!stop_ && Is0("VERTEX") && int32_t(coords.size()) < vcount) readVertex(true);
    restore();
    const int64_t nv = int64_t(coords.size());
    for (int32_t f = 0; f < nn && !stop_ && Is0("VERTEX"); ++f) {
      if (!ReadEntityHeader(1)) continue;
      const int32_t A = e_.g71, B = e_.g72, C = e_.g73, D = e_.g74;
      restore();
      auto edge = [&](int32_t from, int32_t to) {
        // The sign belongs to the edge that starts at a position, negative for an invisible one.
        // As the far end only the absolute value counts, and a position past the vertices read is
        // ignored.
        if (std::abs(to) <= nv) segment(from, std::abs(to));
      };
      if (A > 0 && B != 0) edge(A, B);
      if (B > 0 && C != 0) edge(B, C);
      if (D == 0) {
        // Without a fourth corner the face is a triangle, and its last edge runs from the third
        // corner back to the first.
        if (C > 0 && A != 0) edge(C, A);
      } else {
        if (C > 0) edge(C, D);
        if (D > 0 && A != 0) edge(D, A);
      }
    }
    return;
  }
  while (!stop_ && Is0("VERTEX")) readVertex(true);
  restore();
  if (stop_) return;
  const int64_t count = int64_t(coords.size());
  if (mesh) {
    const int64_t M = m, N = nn;
    // Vertices come row by row, so position a * N + c + 1 is column c of row a. M = 3 and N = 4
    // need exactly 12 vertices and give 9 lines along the rows and 8 across; with another count
    // the positions would mean nothing.
    if (M * N != count) {
      Fail(kDXFBadMesh);
      return;
    }
    for (int64_t a = 0; a < M; ++a)
      for (int64_t c = 0; c + 1 < N; ++c) segment(a * N + c + 1, a * N + c + 2);
    for (int64_t c = 0; c < N; ++c)
      for (int64_t a = 0; a + 1 < M; ++a) segment(a * N + c + 1, (a + 1) * N + c + 1);
    // Flag 1 joins the last row to the first, flag 32 the last column to the first: 4 and 3 more
    // lines for a mesh of 3 by 4.
    if (flags & 1)
      for (int64_t c = 0; c < N; ++c) segment(c + 1, (M - 1) * N + c + 1);
    if (flags & 32)
      for (int64_t a = 0; a < M; ++a) segment(a * N + 1, (a + 1) * N);
    return;
  }
  const bool polyline3d = (flags & 8) != 0;
  const bool closed = (flags & 1) != 0 && count >= 2;
  const int64_t segments = closed ? count : count - 1;
  for (int64_t s = 0; s < segments; ++s) {
    const int64_t i = s + 1, j = s + 1 < count ? s + 2 : 1;
    // The bulge stored with a vertex shapes the segment that starts there. For a 3D polyline it is
    // ignored.
    const double bulge = polyline3d ? 0 : bulges[size_t(s)];
    if (bulge == 0) {
      segment(i, j);
      continue;
    }
    // A bulged segment of a flat polyline: the chords of its arc.
    std::vector<TVector3> arcPts{coords[size_t(i - 1)]};
    pendingArcs_.clear();
    AddBulge(t, coords[size_t(i - 1)], coords[size_t(j - 1)], bulge, normal, arcPts);
    if (TooMany(t, int64_t(arcPts.size()))) return;
    int64_t prev = vertexList_[size_t(i - 1)];
    // Only the points between the ends are new; both ends are vertices that already have numbers,
    // so neighbouring segments stay joined.
    for (size_t k = 1; k + 1 < arcPts.size(); ++k) {
      const int64_t q = AddPoint(t, arcPts[k]);
      AddLine(t, prev, q);
      prev = q;
    }
    AddLine(t, prev, vertexList_[size_t(j - 1)]);
    if (!pendingArcs_.empty())
      AddGeomArc(t, pendingArcs_[0].start, pendingArcs_[0].sweep, pendingArcs_[0].centre, normal);
    else
      AddGeomLine(t, coords[size_t(i - 1)], coords[size_t(j - 1)]);
  }
}

void TDXFImportObj::DoInsert(TTarget& t) {
  // ReadEntityHeader leaves these alone: full size, no spacing, one column and no rotation hold
  // when the file says nothing.
  e_.s41 = e_.s42 = e_.s43 = 1;
  e_.s44 = e_.s45 = 0;
  e_.g70 = 1;
  e_.a50 = 0;
  if (!ReadEntityHeader(1) || e_.vertices.size() != 1) return;
  const int32_t idx = FindBlock(std::string(Trim(e_.name)));
  // A block that is unknown, or known but not complete (it waits for
  // another, or takes part in a cycle), cannot be expanded yet.
  if (idx < 0 || !blocks_[size_t(idx)].defined) {
    // Inside a block this only puts the block off to a later pass. Among the entities there is no
    // later pass, so there it is an error.
    if (t.inBlocks) currentDefined_ = false;
    else Fail(kDXFBadBlock);
    return;
  }
  const TBlockRec& rec = blocks_[size_t(idx)];
  // A block without points adds nothing. The reference stays good to the end, because blocks_
  // grows only in ReadBlocks, after the entities of a block.
  if (rec.firstPoint < 1 || rec.lastPoint < rec.firstPoint) return;
  const int64_t cols = e_.g70 < 1 ? 1 : e_.g70, rows = e_.g71 < 1 ? 1 : e_.g71;
  TGeomList* bg = rec.geometry >= 0 ? blockGeometry_[size_t(rec.geometry)].get() : nullptr;
  const int64_t items = rec.lastPoint - rec.firstPoint + 1 + (bg ? bg->TotalCount() : 0);
  if (cols > kDXFMaxItems || rows > kDXFMaxItems || TooMany(t, cols * rows * items)) {
    Fail(kDXFBadBlock);
    return;
  }
  const TVector3 ins = Scaled(e_.vertices[0]);
  const double sx = e_.s41, sy = e_.s42, sz = e_.s43;
  const double phi = e_.a50 * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
  const double dx = e_.s44 * unit_, dy = e_.s45 * unit_;
  const TVector3 base = rec.base;

  // The block's by-block attributes and items on layer "0" take the insert's.
  TLayerRec insLayer{};
  geometry_->GetLayerRecord(e_.layer, insLayer);
  // An insert that is itself by layer hands on its layer's values, because an item by block would
  // otherwise end up with -1 and look at its own layer instead.
  const int32_t color = e_.color == -1 ? int32_t(insLayer.Color) : e_.color;
  const int32_t lineType = e_.lineType == -1 ? int32_t(insLayer.PenStyle) : e_.lineType;
  const float weight = e_.weight == -1.0f ? insLayer.LineWeight : e_.weight;
  const auto zero = layerIndex_.find("0");
  const int32_t layerZero = zero == layerIndex_.end() ? -1 : zero->second;
  const int32_t layer = e_.layer;

  TVector3 I{};
  const TGeomTransform transform = [&](TVector3& p) {
    const double a = (p.x - base.x) * sx, b = (p.y - base.y) * sy;
    TVector3 q{a * cs - b * sn + I.x, a * sn + b * cs + I.y, (p.z - base.z) * sz + I.z};
    ToWorld(q);
    p = q;
  };
  union {
    GeomItemHeader head;
    TGeomPointRec point;
    TGeomLineRec line;
    TGeomArcRec arc;
  } buf{};
  for (int64_t r = 1; r <= rows && !stop_; ++r)
    for (int64_t c = 1; c <= cols && !stop_; ++c) {
      // The columns and rows run along the reference's turned axes.
      const double ox = double(c - 1) * dx, oy = double(r - 1) * dy;
      I = {ins.x + ox * cs - oy * sn, ins.y + ox * sn + oy * cs, ins.z};
      const int64_t before = t.points->Count();
      // Inside a block the source and the target are the same store. That works because the range
      // of a completed block lies before what is appended, and its end is fixed in rec.
      for (int64_t k = rec.firstPoint; k <= rec.lastPoint; ++k) {
        TVector3 p;
        blockPoints_.GetCoord(k, p);
        transform(p);
        AddPoint(t, p);
      }
      // Moves the block's point numbers to the new copies: with block points 5 to 8 and 20 points
      // in the target before, the shift is 16, and 5 becomes 21.
      const int64_t shift = before - rec.firstPoint + 1;
      for (int64_t k = rec.firstLine; k >= 1 && k <= rec.lastLine; ++k) {
        TLineNodeRec l;
        blockLines_.GetLine(k, l);
        AddLine(t, l.N1 + shift, l.N2 + shift);
      }
      if (!bg) continue;
      for (int32_t kind = kGeomPoints; kind <= kGeomArcs; ++kind) {
        TGeomClass* from = bg->GetKind(kind);
        TGeomClass* to = t.geometry->GetKind(kind);
        for (int64_t i = 1; i <= from->Count(); ++i) {
          // The record is copied first and the copy transformed in its new list, so the block
          // keeps its own geometry for the next insert. The header comes first in each kind of
          // record, so it can be changed through head without knowing the kind.
          from->Records().Get(i, &buf);
          if (buf.head.Color == -2) buf.head.Color = color;
          if (buf.head.LineType == -2) buf.head.LineType = lineType;
          if (buf.head.Width == -2.0f) buf.head.Width = weight;
          if (buf.head.Layer == layerZero) buf.head.Layer = layer;
          const int64_t j = to->AppendRecord(&buf);
          to->Transform(j, transform);
        }
      }
    }
}

// ---- reading ----------------------------------------------------------------------

int32_t TDXFImportObj::Read(bool merge) {
  error_ = 0;
  if (!OpenFile()) {
    error_ = kDXFCannotOpen;
    return error_;
  }
  if (OnProgress) OnProgress(kTextReadingBlocks);
  // No count can equal -1, so the first pass is not taken for one without progress.
  int32_t undefinedBefore = -1;
  for (int32_t pass = 1; pass <= kMaxBlockPasses; ++pass) {
    Rewind();
    for (bool more = true; more && !stop_;) {
      switch (ReadSectionHeader()) {
        case kSecHeader: ReadHeaderSection(); break;
        case kSecTables: ReadTables(); break;
        case kSecBlocks: ReadBlocks(pass); more = false; break;
        case kSecEntities:
        case kSecEnd: more = false; break;
        default: SkipSection(); break;
      }
    }
    if (error_) break;
    // If A inserts B and B is defined after A, pass 1 completes B alone and pass 2 completes A. A
    // chain of blocks in that order needs a pass for each link.
    const int32_t undefined =
        int32_t(std::count_if(blocks_.begin(), blocks_.end(), [](const TBlockRec& b) { return !b.defined; }));
    if (undefined == 0) break;
    // Another pass only while the last one completed something.
    if (undefined == undefinedBefore || pass == kMaxBlockPasses) {
      Fail(kDXFBadBlock);
      break;
    }
    undefinedBefore = undefined;
  }
  if (!error_) {
    // Starts again from the top, now skipping everything but the entities. codePage_ and the
    // layers are known from the earlier passes.
    Rewind();
    for (bool more = true; more && !stop_;) {
      switch (ReadSectionHeader()) {
        case kSecEntities:
          if (OnProgress) OnProgress(kTextReadingEntities);
          ReadEntities();
          break;
        case kSecEnd: more = false; break;
        default: SkipSection(); break;
      }
    }
  }
  if (!error_) {
    // The wireframe is merged in the drawing's own axes and turned afterwards; the file record
    // comes last, when the layers are complete.
    if (merge) MergeWireframe();
    ApplyPlane();
    FillFileRecord();
  }
  std::fclose(file_);
  file_ = nullptr;
  return error_;
}

namespace {

// Runs its step when the scope is left, also by an exception.
template <class F>
struct TDxfOnExit {
  F f;
  ~TDxfOnExit() { f(); }
};
template <class F>
TDxfOnExit(F) -> TDxfOnExit<F>;

}  // namespace

int32_t TDXFImportObj::Read(bool merge, TUndoProgress* bar) {
  if (!bar) return Read(merge);
  // The passes over the file show how much of it is read; the stages after
  // them only their caption.
  bool running = false, reading = false;
  int32_t percent = -1;
  auto stage = OnProgress;
  auto position = OnPosition;
  // Puts back the caller's handlers, which would otherwise refer to locals that are gone. It is
  // declared after the variables it captures, so it runs while they still exist.
  TDxfOnExit restored{[&] {
    OnProgress = stage;
    OnPosition = position;
    if (running) bar->Finish();
  }};
  auto show = [&](int64_t done, int64_t total) {
    if (!running || !reading || total <= 0) return;
    // Capped, since the file may grow while it is read, and in whole percent: 50 of 200 bytes give
    // 25. The bar is touched only when that number changes.
    const int32_t now = int32_t(std::min<int64_t>(done, total) * 100 / total);
    if (now == percent) return;
    percent = now;
    bar->SetPosition(now);
  };
  OnProgress = [&](int32_t text) {
    if (stage) stage(text);
    if (running) bar->Finish();
    reading = text == kTextReadingBlocks || text == kTextReadingEntities;
    bar->Start(ProgramText(text), true, reading ? 100 : 0);
    running = true;
    percent = 0;
    // A stage may begin inside a pass: what is read of it so far.
    show(bytesRead_, fileBytes_);
  };
  OnPosition = [&](int64_t done, int64_t total) {
    if (position) position(done, total);
    show(done, total);
  };
  return Read(merge);
}

void TDXFImportObj::GetErrorText(std::string& text) const {
  text.clear();
  if (error_ == 0) return;
  std::string message;
  // Codes 1 to 9 have the texts 2639 to 2647. The line number in the message is that of the
  // current pass, because Rewind starts the count again.
  if (error_ >= 1 && error_ <= 9) {
    message = ProgramText(2638 + error_);
  } else if (error_ == kDXFCannotOpen) {
    message = FormatTextArgs(ProgramText(2648), {fileName_}) + "\n\r" + ProgramText(2649);
  } else {
    message = ProgramText(2644);
  }
  text = ProgramText(kTextErrorTitle) + "|" + FormatTextArgs(ProgramText(2650), {std::to_string(lineCounter_)}) + ": " + message;
}

void TDXFImportObj::Translate(const TVector3& v) {
  offset_ = v;
  // The wireframe and the geometry are moved by the same vector, so they go on covering each
  // other.
  for (int64_t i = 1; i <= points_.Count(); ++i) {
    TVector3 p;
    points_.GetCoord(i, p);
    points_.SetCoord(i, Add(p, v));
  }
  geometry_->TransformAll([&v](TVector3& p) { p = Add(p, v); });
}

namespace {

// A point's x in whole tolerances, so that most comparisons of the merge's
// order are decided without reading the points: cells three or more apart
// hold x values more than a tolerance apart, in the cells' order. kNoCell
// (no positive finite tolerance, or x not a number) always asks the points.
constexpr int32_t kNoCell = INT32_MIN;

struct TCellIndex {
  int32_t cell;
  int32_t index;
};

// With a tolerance of 0.01 an x of 0.025 lies in cell 2 and one of 0.056 in cell 5: three apart,
// so their order is settled without the points. 0.035 lies in cell 3, too near to tell. INT32_MIN
// is kept for kNoCell, so the lowest real cell is one above it.
int32_t XCell(double x, double tol) {
  if (!(tol > 0) || !std::isfinite(tol) || std::isnan(x)) return kNoCell;
  const double c = std::floor(x / tol);
  // Clamped cells stay at the ends of the order, which is all the test needs.
  if (!(c > double(INT32_MIN + 1))) return INT32_MIN + 1;
  if (!(c < double(INT32_MAX))) return INT32_MAX;
  return int32_t(c);
}

// -1 when a lies more than a tolerance below b in x, 1 when above, 0 when the
// cells cannot tell.
int CellOrder(int32_t a, int32_t b) {
  if (a == kNoCell || b == kNoCell) return 0;
  // Taken in 64 bits, because the difference of two cells at opposite ends does not fit into 32.
  const int64_t d = int64_t(b) - int64_t(a);
  return d >= 3 ? -1 : d <= -3 ? 1 : 0;
}

}  // namespace

void TDXFImportObj::MergeWireframe() {
  const int64_t n = points_.Count();
  if (n == 0) return;
  const double tol = tolerance_;
  // The points where they lie when the store is in memory, else a copy.
  TLargeVector<TVector3> copy;
  if (!points_.InMemory()) {
    copy.resize(size_t(n));
    for (int64_t i = 1; i <= n; ++i) points_.GetCoord(i, copy[size_t(i - 1)]);
  }
  // n is above 0 here, so an empty copy means that the store is in memory. pts then points into
  // the store, which must stay unchanged until the runs have been read.
  const TVector3* pts = copy.empty() ? &points_.Coord(1) : copy.data();
  if (OnProgress) OnProgress(kTextSorting);
  TLargeVector<TCellIndex> order(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) order[size_t(i)] = {XCell(pts[size_t(i)].x, tol), int32_t(i)};
  // Coordinates within the tolerance count as equal. That order is not
  // transitive, so only a merge sort, which never leaves its ranges, may use
  // it; the cells answer each comparison as the coordinates would.
  auto less = [pts, tol](const TCellIndex& a, const TCellIndex& b) {
    if (const int o = CellOrder(a.cell, b.cell)) return o < 0;
    const TVector3& p = pts[size_t(a.index)];
    const TVector3& q = pts[size_t(b.index)];
    if (std::fabs(p.x - q.x) > tol) return p.x < q.x;
    if (std::fabs(p.y - q.y) > tol) return p.y < q.y;
    if (std::fabs(p.z - q.z) > tol) return p.z < q.z;
    return false;
  };
  // The points lie in the file's order, far apart in memory from where the
  // sorted order reads them: the merges announce the ones they compare next.
  auto ahead = [pts](const TCellIndex& a) { __builtin_prefetch(&pts[size_t(a.index)]); };
  ParallelStableSort(order, less, 0, ahead);
  if (OnProgress) OnProgress(kTextMerging);
  TLargeVector<int32_t> root(static_cast<size_t>(n), -1);
  std::vector<std::pair<int32_t, TVector3>> average;  // a run's first point and the run's mean
  bool any = false;
  // The runs read the points in the sorted order too: fetched this far ahead.
  constexpr size_t kAhead = 16;
  size_t fetched = 0;
  for (size_t i = 0; i < order.size();) {
    for (; fetched < std::min(order.size(), i + kAhead); ++fetched) __builtin_prefetch(&pts[size_t(order[fetched].index)]);
    const TCellIndex r = order[i];
    size_t j = i + 1;
    // A point whose next one lies cells away starts and ends its run alone.
    if (j < order.size() && CellOrder(r.cell, order[j].cell) != 0) {
      i = j;
      continue;
    }
    const TVector3 R = pts[size_t(r.index)];
    TVector3 sum = R;
    for (; j < order.size(); ++j) {
      if (CellOrder(r.cell, order[j].cell) != 0) break;
      const TVector3& q = pts[size_t(order[j].index)];
      // Each point is compared with the first of the run, not with its neighbour. A row of close
      // points can therefore not drift along and collapse into one.
      if (std::fabs(q.x - R.x) > tol || std::fabs(q.y - R.y) > tol || std::fabs(q.z - R.z) > tol) break;
      root[size_t(order[j].index)] = r.index;
      sum = Add(sum, q);
    }
    if (j - i > 1) {
      any = true;
      // The mean is only noted here and goes into the store after the numbering, while the old
      // point numbers still hold.
      average.push_back({r.index, Mul(sum, 1.0 / double(j - i))});
    }
    i = j;
  }
  order = TLargeVector<TCellIndex>();
  if (OnProgress) OnProgress(kTextRenumbering);
  // Merged points take their run's number; then every line runs from its
  // lower end to its higher one. Lines are written only where they change.
  TLargeVector<int32_t> number;
  if (any) {
    // Two loops, because a run's first point in sorted order can come later in the file than a
    // point merged into it. Of five points, with the fourth merged into the second, the numbers
    // are 1, 2, 3, 2, 4. A run's first point has no root itself, so one look-up is enough.
    number.assign(static_cast<size_t>(n), 0);
    int32_t next = 0;
    for (int64_t i = 0; i < n; ++i)
      if (root[size_t(i)] < 0) number[size_t(i)] = ++next;
    for (int64_t i = 0; i < n; ++i)
      if (root[size_t(i)] >= 0) number[size_t(i)] = number[size_t(root[size_t(i)])];
    // The means have to go in before the deletion, which shifts the point numbers.
    for (const auto& [r, p] : average) points_.SetCoord(r + 1, p);
    points_.DeleteWhere(nullptr, [&root](int64_t i, void*, void*) { return root[size_t(i - 1)] >= 0; });
  }
  root = TLargeVector<int32_t>();
  const int64_t m = lines_.Count();
  int64_t highest = 0;
  for (int64_t k = 1; k <= m; ++k) {
    TLineNodeRec l;
    lines_.GetLine(k, l);
    const TLineNodeRec old = l;
    if (any) {
      if (l.N1 >= 1 && l.N1 <= n) l.N1 = number[size_t(l.N1 - 1)];
      if (l.N2 >= 1 && l.N2 <= n) l.N2 = number[size_t(l.N2 - 1)];
    }
    // Renumbering can turn the ends round, and the search for repeated lines below needs the lower
    // one first.
    if (l.N1 > l.N2) std::swap(l.N1, l.N2);
    if (l.N1 != old.N1 || l.N2 != old.N2) lines_.PutLine(k, l);
    if (l.N1 >= 1 && l.N2 <= n) highest = std::max<int64_t>(highest, l.N2);
  }
  number = TLargeVector<int32_t>();
  if (OnProgress) OnProgress(kTextRepeatedLines);
  // A line whose ends are equal goes, and of the lines with the same ends
  // only the lowest index stays: what walking them sorted by first end,
  // second end and index gives. The lines are taken by first end in index
  // order, and each group marks the second ends it has met.
  TLargeVector<uint8_t> gone(static_cast<size_t>(m), 0);
  bool drop = false;
  auto mark = [&gone, &drop](int32_t k) {
    gone[size_t(k)] = 1;
    drop = true;
  };
  if (m > 0) {
    // Lines with an end outside the points (only in a damaged drawing) are
    // sorted apart, as they were; the rest are grouped by first end.
    auto inside = [highest](const TLineNodeRec& l) { return l.N1 >= 1 && l.N2 <= highest; };
    TLargeVector<int32_t> start(size_t(highest) + 2, 0);
    std::vector<std::pair<TLineNodeRec, int32_t>> odd;
    for (int64_t k = 1; k <= m; ++k) {
      TLineNodeRec l;
      lines_.GetLine(k, l);
      if (inside(l)) ++start[size_t(l.N1)];
      else odd.push_back({l, int32_t(k - 1)});
    }
    // Running sums turn the counts into group ends. Two lines with first end 1 and one with first
    // end 3 give start[1] = 2, start[2] = 2 and start[3] = 3; the backward fill then lowers them
    // to 0, 2 and 2.
    for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    // Filled from the last line back, so that each group keeps index order
    // and start[g] ends as where group g begins.
    TLargeVector<int32_t> byFirst(size_t(start.back()));
    for (int64_t k = m; k >= 1; --k) {
      TLineNodeRec l;
      lines_.GetLine(k, l);
      if (inside(l)) byFirst[size_t(--start[size_t(l.N1)])] = int32_t(k - 1);
    }
    // The second ends met in the current group, cleared after it.
    TLargeVector<uint8_t> met(size_t(highest) + 1, 0);
    for (size_t g = 1; g + 1 < start.size(); ++g) {
      const int32_t* first = byFirst.data() + start[g];
      const int32_t* last = byFirst.data() + start[g + 1];
      for (const int32_t* k = first; k != last; ++k) {
        TLineNodeRec l;
        lines_.GetLine(*k + 1, l);
        // Within a group the lines have the same first end, so a second end already met means a
        // repeated line. Index order makes the earliest one stay.
        if (l.N1 == l.N2 || met[size_t(l.N2)]) mark(*k);
        else met[size_t(l.N2)] = 1;
      }
      // Clears only the marks this group has set; clearing the whole array for each group would
      // cost groups times points.
      for (const int32_t* k = first; k != last; ++k) {
        TLineNodeRec l;
        lines_.GetLine(*k + 1, l);
        met[size_t(l.N2)] = 0;
      }
    }
    std::sort(odd.begin(), odd.end(), [](const auto& a, const auto& b) {
      if (a.first.N1 != b.first.N1) return a.first.N1 < b.first.N1;
      if (a.first.N2 != b.first.N2) return a.first.N2 < b.first.N2;
      return a.second < b.second;
    });
    // Sorted by ends and index, equal lines stand together, so a look at the last one kept is
    // enough. The pointer refers to an element of odd, which does not change in this loop.
    const TLineNodeRec* kept = nullptr;
    for (const auto& [l, k] : odd) {
      if (l.N1 == l.N2 || (kept && kept->N1 == l.N1 && kept->N2 == l.N2)) {
        mark(k);
      } else {
        kept = &l;
      }
    }
  }
  if (drop) lines_.DeleteWhere(nullptr, [&gone](int64_t i, void*, void*) { return gone[size_t(i - 1)] != 0; });
}

void TDXFImportObj::ApplyPlane() {
  if (Plane != kDXFPlaneXZ && Plane != kDXFPlaneYZ) return;
  const uint8_t plane = Plane;
  auto map = [plane](TVector3& p) {
    // Both are rotations without mirroring. The drawing's point (3,4,0) goes to (3,0,4) in the XZ
    // case and to (0,4,3) in the YZ case.
    p = plane == kDXFPlaneXZ ? TVector3{p.x, -p.z, p.y} : TVector3{-p.z, p.y, p.x};
  };
  for (int64_t i = 1; i <= points_.Count(); ++i) {
    TVector3 p;
    points_.GetCoord(i, p);
    map(p);
    points_.SetCoord(i, p);
  }
  geometry_->TransformAll(map);
}

void TDXFImportObj::FillFileRecord() {
  TDXFFileRec& rec = geometry_->ImportRecord();
  rec.FileName = fileName_;
  const int64_t size = sys::FileSize(fileName_);
  rec.FileSize = int32_t(std::min<int64_t>(size, INT32_MAX));
  sys::FileModifiedTime(fileName_, rec.FileTime);
  rec.ChordTolerance = maxDeviation_;
  // Scale carries the merge tolerance, and ReadDXFForBackground hands it back to the constructor
  // as such.
  rec.Scale = tolerance_;
  rec.LengthUnit = lengthUnit_;
  rec.Option = Plane;
  // Zero at this point, because a shift comes after Read; ReadDXFForBackground enters the offset
  // itself.
  rec.Offset = TVector3{};
  rec.Layers.Clear();
  for (int64_t l = 1; l <= geometry_->Layers().Count(); ++l) rec.Layers.Add(int32_t(l));
}

// ---- the background geometry's reread ---------------------------------------------

std::unique_ptr<TGeomList> ReadDXFForBackground(const TDXFFileRec& rec, std::string& error) {
  TDXFImportObj reader(rec.FileName, rec.LengthUnit, rec.Scale, rec.ChordTolerance);
  // Has to be set before Read, which turns the drawing at its end. Nothing is merged here, since
  // only the geometry is taken and the wireframe goes with the reader.
  reader.Plane = rec.Option;
  if (reader.Read(false) != 0) {
    reader.GetErrorText(error);
    return nullptr;
  }
  reader.Translate(rec.Offset);
  auto g = reader.TakeGeometry();
  g->ImportRecord().Offset = rec.Offset;
  return g;
}

// Sets the hook through which the background geometry has its drawing read again; until this has
// run, DXFReadProc does not lead here.
void InstallDXFReader() { DXFReadProc = ReadDXFForBackground; }
