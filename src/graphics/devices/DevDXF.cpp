#include "graphics/devices/DevDXF.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/LengthFactors.h"
#include "foundation/text/Utf8.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The drawing reaches its file in pieces of this size.
constexpr size_t kDXFPiece = size_t(1) << 20;

// A handle in upper-case hexadecimal digits at out (room for 8); the end.
char* DXFHexTo(char* out, int32_t h) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const uint32_t v = uint32_t(h);
  int n = 1;
  while (n < 8 && (v >> (4 * n)) != 0) ++n;
  for (int i = n - 1; i >= 0; --i) out[n - 1 - i] = kDigits[(v >> (4 * i)) & 0xF];
  return out + n;
}

std::string Hex(int32_t h) {
  char buf[8];
  return std::string(buf, DXFHexTo(buf, h));
}

// The line types of release 2000: name, description and dash pattern.
struct TLineTypeDef {
  const char* name;
  const char* description;
  const char* total;
  std::vector<const char*> elements;
};

const std::vector<TLineTypeDef>& LineTypes2000() {
  static const std::vector<TLineTypeDef> types = {
      {"ByBlock", "", "0.0", {}},
      {"ByLayer", "", "0.0", {}},
      {"CONTINUOUS", "Solid line", "0.0", {}},
      {"DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __", "30.0", {"12.0", "-18.0"}},
      {"DOT", ". . . . . . . . . . . . . . . . . . . . . .", "6.35", {"0.0", "-6.35"}},
      {"DASHDOT", "__ . __ . __ . __ . __ . __ . __ . __", "25.4", {"12.7", "-6.35", "0.0", "-6.35"}},
      {"DIVIDE", "____ . . ____ . . ____ . . ____ . . ____", "31.75",
       {"12.7", "-6.35", "0.0", "-6.35", "0.0", "-6.35"}},
  };
  return types;
}

int32_t Remap(uint8_t c) {
  switch (c) {
    case 7: return 0;
    case 8: return 7;
    case 10: return 1;
    case 14: return 9;
    case 34: return 6;
    case 40: return 10;
    case 50: return 2;
    case 90: return 3;
    case 92: return 11;
    case 123: return 12;
    case 130: return 4;
    case 140: return 14;
    case 150: return 5;
    case 182: return 13;
    default: return c;
  }
}

TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot3(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Room for an entity's groups beside its layer name: numbers, handles and
// codes of the longest one (a 3DFACE of twelve numbers).
constexpr size_t kDXFEntityRoom = 1024;

}  // namespace

// The groups of one entity written straight into the room the device gave:
// its fixed parts as prebuilt byte runs, its numbers in place.
struct TDXFEntityRun {
  char* p;
  template <size_t N>
  void Lit(const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    p += N - 1;
  }
  void Text(std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  }
  void Int(int64_t v) { p = std::to_chars(p, p + 24, v).ptr; }
};

int64_t DXFStandardColorNumber(int64_t color) {
  static const std::pair<uint32_t, int32_t> table[] = {
      {0x000000FF, 1},   {0x0000FFFF, 2},   {0x00008000, 3},   {0x02FFE800, 4},   {0x00FF0000, 5},
      {0x02AA00DA, 6},   {0xFFFFFFFD, 7},   {0x00808080, 8},   {0x00C0C0C0, 9},   {0x00808000, 122},
      {0x02AA2400, 150}, {0x02FFDAB6, 171}, {0x02E8E8FF, 220}, {0x0200B6FF, 30},  {0x02002448, 32},
      {0x02006DB6, 40},  {0x025591DA, 42},  {0x0200DAFF, 50},  {0x0200DA24, 60},  {0x0255B600, 62},
      {0x0200B600, 110}, {0x02009100, 112}, {0x02AAFF00, 120}, {0x02FF9191, 152}, {0x02550000, 182},
      {0x02552491, 222}};
  for (const auto& [value, number] : table)
    if (int64_t(value) == color || int64_t(int32_t(value)) == color) return number;
  return 7;
}

double DXFUnitFactor(int32_t unit) {
  switch (unit) {
    case 1: return 0.001;
    case 2: return 0.01;
    case 3: return 0.1;
    case 5: return kMetresPerInch;
    case 6: return kMetresPerFoot;
    case 7: return kMetresPerYard;
    default: return 1.0;
  }
}

// Exact powers of ten from 1E-5 (the nearest doubles below 1) to 1E15.
constexpr double kDXFPowers[21] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                   1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// floor(log10(a)) for 1E-5 <= a < 1E15, the logarithm asked only beside a
// power of ten, where its rounding decides.
static int DecimalExponent(double a) {
  // The binary exponent puts the power of ten at most one step off.
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int binary = int((bits >> 52) & 0x7FF) - 1023;
  int k = std::clamp(int(std::floor(binary * 0.30102999566398120)) + 5, 0, 20);
  while (k > 0 && kDXFPowers[k] > a) --k;
  while (k < 20 && kDXFPowers[k + 1] <= a) ++k;
  const double below = a / kDXFPowers[k], above = k < 20 ? kDXFPowers[k + 1] / a : 2.0;
  if (below < 1 + 1e-9 || above < 1 + 1e-9) return int(std::floor(std::log10(a)));
  return k - 5;
}

// printf's "%.*f" of v (|v| = a, a * 10^decimals below 10^15): the value
// scaled to an integer, with the product's rounding error kept exactly, so
// that the rounding is certain; beside a tie the standard conversion decides.
static char* FixedDigits(char* out, double v, double a, int decimals) {
  static constexpr double kScale[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  if (decimals < 20) {
    const double x = a * kScale[decimals];
    const double error = std::fma(a, kScale[decimals], -x);
    const double r = std::nearbyint(x);
    const double off = (x - r) + error;  // the exact product less r, to far below the margin
    if (std::fabs(off) < 0.5 - 1e-6 && r < 9.007199254740992e15) {
      char digits[24];
      const int n = int(std::to_chars(digits, digits + sizeof digits, uint64_t(r)).ptr - digits);
      if (v < 0) *out++ = '-';
      if (n <= decimals) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, decimals - n, '0');
        return std::copy(digits, digits + n, out);
      }
      out = std::copy(digits, digits + n - decimals, out);
      if (decimals == 0) return out;
      *out++ = '.';
      return std::copy(digits + n - decimals, digits + n, out);
    }
  }
  return std::to_chars(out, out + 56, v, std::chars_format::fixed, decimals).ptr;
}

// The general form of v, 1E-5 <= |v| = a < 1E15, decimals places rounded
// and trailing zeros dropped, when the rounding is certain; otherwise null.
static char* DXFFixedTrimmedTo(char* out, double v, double a, int decimals) {
  static constexpr double kScale[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  if (decimals >= 20) return nullptr;
  const double x = a * kScale[decimals];
  const double error = std::fma(a, kScale[decimals], -x);
  const double r = std::nearbyint(x);
  const double off = (x - r) + error;
  if (!(std::fabs(off) < 0.5 - 1e-6 && r < 9.007199254740992e15)) return nullptr;
  uint64_t q = uint64_t(r);
  int d = decimals;
  while (d > 0 && q % 10 == 0) {
    q /= 10;
    --d;
  }
  if (q == 0) {
    *out = '0';
    return out + 1;
  }
  char digits[24];
  const int n = int(std::to_chars(digits, digits + sizeof digits, q).ptr - digits);
  if (v < 0) *out++ = '-';
  if (d == 0) return std::copy(digits, digits + n, out);
  if (n <= d) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, d - n, '0');
    return std::copy(digits, digits + n, out);
  }
  out = std::copy(digits, digits + n - d, out);
  *out++ = '.';
  return std::copy(digits + n - d, digits + n, out);
}

// The general form into out (room for 56 characters); the end of the text.
static char* DXFGeneralTo(char* out, double v) {
  if (v == 0 || !std::isfinite(v)) {
    *out = '0';
    return out + 1;
  }
  const double a = std::fabs(v);
  if (a < 0.00001 || a >= 1e15) {
    // Exponent form without leading exponent zeros: 1.5E-6.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.14E", v);
    char* e = std::find(buf, buf + n, 'E');
    char* mantEnd = e;
    if (std::find(buf, e, '.') != e) {
      while (mantEnd[-1] == '0') --mantEnd;
      if (mantEnd[-1] == '.') --mantEnd;
    }
    out = std::copy(buf, mantEnd, out);
    *out++ = 'E';
    return std::to_chars(out, out + 8, std::atoi(e + 1)).ptr;
  }
  const int digits = DecimalExponent(a);
  const int decimals = std::max(0, 14 - digits);
  if (char* end = DXFFixedTrimmedTo(out, v, a, decimals)) return end;
  char* end = FixedDigits(out, v, a, decimals);
  if (std::find(out, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - out == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    return out + 1;
  }
  return end;
}

TDXFNumber DXFGeneralNumber(double v) {
  TDXFNumber n;
  n.Size = uint8_t(DXFGeneralTo(n.Text, v) - n.Text);
  return n;
}

TDXFNumber DXFCoord2000Number(double v) {
  TDXFNumber n = DXFGeneralNumber(v);
  if (n.Size == 1 && n.Text[0] == '0') {
    std::memcpy(n.Text, "0.0", 3);
    n.Size = 3;
  }
  return n;
}

TDXFNumberCache::TDXFNumberCache() : slots_(std::make_unique<TDXFNumberSlot[]>(size_t(1) << kBits)) {}

char* TDXFNumberCache::GeneralTo(char* out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  TDXFNumberSlot& slot = slots_[size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
  if (slot.Bits != bits) {
    char text[64];
    const size_t n = size_t(DXFGeneralTo(text, v) - text);
    if (n > sizeof slot.Text) return std::copy(text, text + n, out);
    slot.Bits = bits;
    slot.Size = uint8_t(n);
    std::memcpy(slot.Text, text, n);
  }
  std::memcpy(out, slot.Text, sizeof slot.Text);
  return out + slot.Size;
}

std::string DXFGeneral(double v) { return DXFGeneralNumber(v).Str(); }
std::string DXFCoord2000(double v) { return DXFCoord2000Number(v).Str(); }

std::string DXFReal2000(double v) {
  if (v == 0) return "0.0";
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5).ptr);
}

// Characters beyond ASCII as \U+XXXX escapes: the file stays plain ASCII and
// every reader, whatever code page it assumes, gets the same text.
static std::string EscapeText(const std::string& value) {
  if (std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; })) return value;
  std::string out;
  for (size_t i = 0; i < value.size();) {
    const size_t n = Utf8CharLen(value, i);
    const char32_t cp = Utf8Decode(value, i);
    if (cp < 0x80) {
      out += char(cp);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\U+%04X", unsigned(cp));
      out += buf;
    }
    i += n;
  }
  return out;
}

// ---- the shared device ------------------------------------------------------------

TDXFPaintDevice::~TDXFPaintDevice() { Discard(); }

void TDXFPaintDevice::OpenFile(const std::string& fileName) {
  Discard();
  FileName = fileName;
  written_ = 0;
  // A planted link is replaced, never followed: the drawing is a new file.
  if (!file_.OpenDerived(fileName, std::string())) {
    const int error = file_.Error();
    file_.Discard();
    throw std::system_error(error ? error : EIO, std::generic_category(), fileName);
  }
  open_ = true;
  failed_ = 0;
  unwinding_ = std::uncaught_exceptions();
  used_ = 0;
  // Large drawings are written in large pieces.
  if (!buffer_) buffer_ = std::make_unique<char[]>(kDXFPiece + kRoomLimit);
}

void TDXFPaintDevice::Fail() {
  const int error = file_.Error();
  Discard();
  // Kept, so that a close after a swallowed failure does not report success.
  failed_ = error ? error : EIO;
  throw std::system_error(error ? error : EIO, std::generic_category(), FileName);
}

void TDXFPaintDevice::Flush() {
  if (!open_ || used_ == 0) return;
  if (!file_.Write(buffer_.get(), int64_t(used_))) Fail();
  written_ += int64_t(used_);
  used_ = 0;
}

char* TDXFPaintDevice::Room(size_t n) {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kDXFPiece + kRoomLimit);
  if (!open_) return buffer_.get();
  // The piece is full, or the bytes would run past the room behind it.
  if (used_ >= kDXFPiece || used_ + n > kDXFPiece + kRoomLimit) Flush();
  return buffer_.get() + used_;
}

std::string_view TDXFPaintDevice::LayerText() {
  const uint8_t length = std::min<uint8_t>(+StyleRec.Name.len, 50);
  if (length != layerLength_ || std::memcmp(layerName_, StyleRec.Name.text, length) != 0) {
    layerLength_ = length;
    std::memcpy(layerName_, StyleRec.Name.text, length);
    // Drawings switch between a few plain ASCII layers entity by entity.
    if (std::all_of(layerName_, layerName_ + length, [](char c) { return (c & 0x80) == 0; }))
      layerText_.assign(layerName_, length);
    else
      layerText_ = EscapeText(std::string(layerName_, length));
  }
  return layerText_;
}

void TDXFPaintDevice::Patch(int64_t position, const std::string& bytes) {
  if (!open_ || position < 0) return;
  if (position >= written_) {
    const size_t at = size_t(position - written_);
    if (at + bytes.size() <= used_) std::memcpy(buffer_.get() + at, bytes.data(), bytes.size());
    return;
  }
  Flush();
  if (!file_.WriteAt(position, bytes.data(), int64_t(bytes.size()))) Fail();
}

bool TDXFPaintDevice::Unwinding() const { return std::uncaught_exceptions() > unwinding_; }

void TDXFPaintDevice::Discard() {
  if (open_) file_.Discard();
  open_ = false;
  used_ = 0;
  buffer_.reset();
}

void TDXFPaintDevice::CreatePage(bool remapColors, const std::string& fileName, double pageWidth,
                                 double pageHeight, int32_t unit) {
  OpenFile(fileName);
  Create(int32_t(std::lround(pageWidth * 100)), int32_t(std::lround(pageHeight * 100)), 2540, 2540, 24, 1e-20,
         false, false, false);
  MediumKind = 1;
  CoordLimit = 2147483647;
  UseScaleFactor = false;
  RemapColors = remapColors;
  Unit = unit;
  // Text sizes are kept as the font's size in 1/96 inch.
  Font.PixelsPerInch = 72;
  PenPos = {};
  ExtMin = {};
  ExtMax = {ToUnit(pageWidth * 0.001), ToUnit(pageHeight * 0.001), 0};
}

void TDXFPaintDevice::CreateWorld(bool remapColors, const std::string& fileName, const TVector3& extMin,
                                  const TVector3& extMax, const TVector3&, const TVector3&, double, double,
                                  double, double, int32_t unit) {
  OpenFile(fileName);
  Create(1000, 1000, 96, 96, 1, 1e-20, false, false, false);
  MediumKind = 1;
  CoordLimit = 2147483647;
  UseScaleFactor = true;
  RemapColors = remapColors;
  Unit = unit;
  Font.PixelsPerInch = 72;
  PenPos = {};
  ExtMin = {ToUnit(extMin.x), ToUnit(extMin.y), ToUnit(extMin.z)};
  ExtMax = {ToUnit(extMax.x), ToUnit(extMax.y), ToUnit(extMax.z)};
}

void TDXFPaintDevice::Close() {
  if (failed_) {
    const int error = failed_;
    failed_ = 0;
    throw std::system_error(error, std::generic_category(), FileName);
  }
  if (!open_) return;
  Flush();
  open_ = false;
  if (!file_.Commit()) {
    const int error = file_.Error();
    used_ = 0;
    throw std::system_error(error ? error : EIO, std::generic_category(), FileName);
  }
}

void TDXFPaintDevice::PlainGroup(int32_t code, std::string_view value) {
  if (!open_) return;
  // The code, the value, each ending CR LF; a value too long for the room
  // behind the piece goes to the file as it stands.
  if (value.size() > kRoomLimit - 32) {
    char head[16];
    char* end = std::to_chars(head, head + sizeof head - 2, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    Flush();
    const char tail[2] = {'\r', '\n'};
    if (!file_.Write(head, end - head) || !file_.Write(value.data(), int64_t(value.size())) ||
        !file_.Write(tail, 2))
      Fail();
    written_ += int64_t(end - head) + int64_t(value.size()) + 2;
    return;
  }
  char* out = Room(value.size() + 32);
  out = std::to_chars(out, out + 16, code).ptr;
  *out++ = '\r';
  *out++ = '\n';
  if (!value.empty()) std::memcpy(out, value.data(), value.size());
  out += value.size();
  out[0] = '\r';
  out[1] = '\n';
  Advance(out + 2);
}

void TDXFPaintDevice::Group(int32_t code, std::string_view value) {
  if (std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; })) {
    PlainGroup(code, value);
    return;
  }
  PlainGroup(code, EscapeText(std::string(value)));
}

void TDXFPaintDevice::Group(int32_t code, int64_t value) {
  char text[24];
  PlainGroup(code, std::string_view(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
}

double TDXFPaintDevice::GetTextSize() { return std::abs(Font.Size()) * 25.40005 / 96; }

void TDXFPaintDevice::SetTextSize(double size) {
  Font.SetSize(int32_t(std::lround(size * 0.001 / kMetresPerInch * 96)));
}

void TDXFPaintDevice::FlatPoint(int32_t codeX, double x, double y) {
  Group(codeX, FlatX(x));
  Group(codeX + 10, FlatY(y));
}

TDXFNumber TDXFPaintDevice::FlatX(double x) { return PageMode() ? Device(MapX(x)) : World(x); }
TDXFNumber TDXFPaintDevice::FlatY(double y) { return PageMode() ? Device(MapY(y)) : World(y); }

void TDXFPaintDevice::LineTypeGroup() {
  if (uint8_t(Pen.Style) != StyleRec.PenStyle) {
    std::string name;
    LineTypeName(uint8_t(Pen.Style), name);
    Group(6, name);
  }
}

void TDXFPaintDevice::BeginPaint() {
  StyleRec = TPaintStyleRec{};
  StyleRec.Name.Set("0");
  StyleRec.Color = clBlack;
  StyleRec.PenStyle = 0;
  StyleRec.Flag1 = 1;
}

void TDXFPaintDevice::MoveTo(double x, double y) {
  PenPos.x = x;
  PenPos.y = y;
}

void TDXFPaintDevice::MoveTo3D(const TVector3& p) { PenPos = p; }

double TDXFPaintDevice::TextHeight(const std::string&) {
  const double s = GetTextSize();
  return PageMode() ? 140 * s * WorldPerPixelY : 1.4 * s / 1000;
}

double TDXFPaintDevice::TextWidth(const std::string& text) {
  const double s = GetTextSize();
  const double n = double(text.size());
  return PageMode() ? n * s * 100 * 0.85 * WorldPerPixelX : s / 1000 * n * 0.85;
}

void TDXFPaintDevice::GetCharWidths(uint32_t, double& a, double& b, double& c) {
  // A character is 0.85 text sizes wide, without overhangs.
  a = c = 0;
  b = TextWidth("x");
}

void TDXFPaintDevice::MarkupTextOut(const std::string& text, double x, double y) {
  const int32_t h = TextAlignH, v = TextAlignV;
  SetTextAlign(0, 0);
  TextOut(text, x, y, 0);
  SetTextAlign(h, v);
}

void TDXFPaintDevice::TextPoint(const std::string& text, double x, double y, double angle, double& px,
                                double& py) {
  const double hf = TextAlignH == 2 ? -2 : TextAlignH == 6 ? -1 : 0;
  const double vf = TextAlignV == 0 ? -2 : TextAlignV == 6 ? -1 : 0;
  double ox = hf * TextWidth(text) / 2, oy = vf * TextHeight(text) / 2;
  Rotate2D(ox, oy, x, y, angle * kPi / 180);
  px = ox;
  py = oy;
}

void TDXFPaintDevice::TextPlanePoint(const TVector3& p, int32_t xCoord, int32_t yCoord, const std::string& text,
                                     TVector3& out) {
  const double sm = GetTextSize() / 1000;
  const double w = double(text.size()) * 0.85 * sm, h = 1.4 * sm;
  const double hf = TextAlignH == 2 ? -2 : TextAlignH == 6 ? -1 : 0;
  const double vf = TextAlignV == 0 ? -2 : TextAlignV == 6 ? -1 : 0;
  const double c[3] = {p.x, p.y, p.z};
  auto at = [&c](int32_t k) { return k >= 1 && k <= 3 ? c[k - 1] : 0.0; };
  const int32_t k = xCoord == 1 ? (yCoord == 2 ? 3 : 2) : 1;
  out = {at(xCoord) + hf * w / 2, at(yCoord) + vf * h / 2, at(k)};
}

// ---- release 12 ---------------------------------------------------------------------

// The type and the layer's code of the entities written in one run.
constexpr std::string_view kR12Line = "0\r\nLINE\r\n8\r\n";
constexpr std::string_view kR12Point = "0\r\nPOINT\r\n8\r\n";
constexpr std::string_view kR12Face = "0\r\n3DFACE\r\n8\r\n";

TDXFPaintDeviceR12::~TDXFPaintDeviceR12() {
  // Freed while an exception leaves the drawing: the drawing is not whole.
  if (Unwinding()) return;
  try {
    Close();
  } catch (...) {
  }
}

void TDXFPaintDeviceR12::Close() {
  if (EntitiesOpen) {
    EntitiesOpen = false;
    Group(0, "ENDSEC");
    Group(0, "EOF");
  }
  TDXFPaintDevice::Close();
}

TDXFNumber TDXFPaintDeviceR12::DeviceCoord(int32_t value) { return DXFGeneralNumber(ToUnit(value / 100.0 * 0.001)); }

TDXFNumber TDXFPaintDeviceR12::WorldCoord(double x) { return DXFGeneralNumber(ToUnit(x)); }

int32_t TDXFPaintDeviceR12::ColorIndex(uint8_t color) { return RemapColors ? Remap(color) : color; }

void TDXFPaintDeviceR12::LineTypeName(uint8_t penStyle, std::string& name) {
  name = penStyle == 0 ? "CONTINUOUS" : "DASHED";
}

void TDXFPaintDeviceR12::WriteHeader() {
  Group(0, "SECTION");
  Group(2, "HEADER");
  Group(9, "$EXTMIN");
  Group(10, DXFGeneralNumber(ExtMin.x));
  Group(20, DXFGeneralNumber(ExtMin.y));
  Group(30, DXFGeneralNumber(ExtMin.z));
  Group(9, "$EXTMAX");
  Group(10, DXFGeneralNumber(ExtMax.x));
  Group(20, DXFGeneralNumber(ExtMax.y));
  Group(30, DXFGeneralNumber(ExtMax.z));
  Group(9, "$LIMMIN");
  Group(10, DXFGeneralNumber(ExtMin.x));
  Group(20, DXFGeneralNumber(ExtMin.y));
  Group(9, "$LIMMAX");
  Group(10, DXFGeneralNumber(ExtMax.x));
  Group(20, DXFGeneralNumber(ExtMax.y));
  Group(9, "$PDMODE");
  Group(70, 32);
  Group(9, "$PDSIZE");
  Group(40, " 1.50000000000000E-0002");
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR12::WriteTables() {
  Group(0, "SECTION");
  Group(2, "TABLES");
  WriteLayers();
  WriteLineTypes();
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR12::WriteLayers() {
  Group(0, "TABLE");
  Group(2, "LAYER");
  Group(70, StyleCount());
  for (int32_t i = 1; i <= StyleCount(); ++i) {
    TPaintStyleRec s;
    GetStyle(i, s);
    std::string lt;
    LineTypeName(s.PenStyle, lt);
    Group(0, "LAYER");
    Group(2, s.Name.Get());
    Group(62, ColorIndex(uint8_t(s.Color & 0xFF)));
    Group(6, lt);
    Group(70, 0);
  }
  Group(0, "ENDTAB");
}

void TDXFPaintDeviceR12::WriteLineTypes() {
  Group(0, "TABLE");
  Group(2, "LTYPE");
  Group(70, 2);
  Group(0, "LTYPE");
  Group(2, "CONTINUOUS");
  Group(70, 64);
  Group(3, "Solid line");
  Group(72, 65);
  Group(73, 0);
  Group(40, "0.0");
  Group(0, "LTYPE");
  Group(2, "DASHED");
  Group(70, 64);
  Group(3, "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __");
  Group(72, 65);
  Group(73, 2);
  Group(40, 5);
  Group(49, 2);
  Group(49, -3);
  Group(0, "ENDTAB");
}

void TDXFPaintDeviceR12::BeginEntities() {
  WriteHeader();
  WriteTables();
  Group(0, "SECTION");
  Group(2, "ENTITIES");
  EntitiesOpen = true;
}

void TDXFPaintDeviceR12::ColorGroup(TColor color) {
  if (color != StyleRec.Color) Group(62, ColorIndex(uint8_t(color & 0xFF)));
}

void TDXFPaintDeviceR12::Line(double x1, double y1, double x2, double y2) {
  PenPos.x = x2;
  PenPos.y = y2;
  if (!PageMode()) {
    TDXFEntityRun run = EntityHead(kR12Line, Pen.Color, true);
    run.p = WorldGeneralTo(run.p, x1);
    run.Lit("\r\n20\r\n");
    run.p = WorldGeneralTo(run.p, y1);
    run.Lit("\r\n30\r\n0\r\n11\r\n");
    run.p = WorldGeneralTo(run.p, x2);
    run.Lit("\r\n21\r\n");
    run.p = WorldGeneralTo(run.p, y2);
    run.Lit("\r\n31\r\n0\r\n");
    Advance(run.p);
    return;
  }
  if (!ClipLine(x1, y1, x2, y2, x1, y1, x2, y2)) return;
  Group(0, "LINE");
  Group(8, StyleRec.Name.Get());
  if (PageMode()) Group(39, DXFGeneralNumber(ToUnit(GetLineWidthEntry(Pen.Width) * 0.001)));
  ColorGroup(Pen.Color);
  LineTypeGroup();
  FlatPoint(10, x1, y1);
  Group(30, 0);
  FlatPoint(11, x2, y2);
  Group(31, 0);
}

void TDXFPaintDeviceR12::Line3D(const TVector3& a, const TVector3& b) {
  PenPos = b;
  TDXFEntityRun run = EntityHead(kR12Line, Pen.Color, true);
  WorldPoint(run, a, "\r\n20\r\n\r\n30\r\n");
  run.Lit("11\r\n");
  WorldPoint(run, b, "\r\n21\r\n\r\n31\r\n");
  Advance(run.p);
}

TDXFEntityRun TDXFPaintDeviceR12::EntityHead(std::string_view type, TColor color, bool lineType) {
  const std::string_view layer = LayerText();
  std::string lineTypeText;
  if (lineType && uint8_t(Pen.Style) != StyleRec.PenStyle) {
    LineTypeName(uint8_t(Pen.Style), lineTypeText);
    lineTypeText = EscapeText(lineTypeText);
  }
  TDXFEntityRun run{Room(kDXFEntityRoom + layer.size() + lineTypeText.size())};
  run.Text(type);
  run.Text(layer);
  run.Lit("\r\n");
  if (color != StyleRec.Color) {
    run.Lit("62\r\n");
    run.Int(ColorIndex(uint8_t(color & 0xFF)));
    run.Lit("\r\n");
  }
  if (lineType && uint8_t(Pen.Style) != StyleRec.PenStyle) {
    run.Lit("6\r\n");
    run.Text(lineTypeText);
    run.Lit("\r\n");
  }
  run.Lit("10\r\n");
  return run;
}

void TDXFPaintDeviceR12::WorldPoint(TDXFEntityRun& run, const TVector3& p, const char* codes) {
  // codes: CR LF, the code of y, CR LF, then the same for z.
  run.p = WorldGeneralTo(run.p, p.x);
  std::memcpy(run.p, codes, 6);
  run.p = WorldGeneralTo(run.p + 6, p.y);
  std::memcpy(run.p, codes + 6, 6);
  run.p = WorldGeneralTo(run.p + 6, p.z);
  run.Lit("\r\n");
}

void TDXFPaintDeviceR12::Dot(TColor color, double x, double y) {
  PenPos.x = x;
  PenPos.y = y;
  if (!PageMode()) {
    TDXFEntityRun run = EntityHead(kR12Point, color, false);
    run.p = WorldGeneralTo(run.p, x);
    run.Lit("\r\n20\r\n");
    run.p = WorldGeneralTo(run.p, y);
    run.Lit("\r\n30\r\n0\r\n");
    Advance(run.p);
    return;
  }
  if (!PointInWindow(x, y)) return;
  Group(0, "POINT");
  Group(8, StyleRec.Name.Get());
  ColorGroup(color);
  FlatPoint(10, x, y);
  Group(30, 0);
}

void TDXFPaintDeviceR12::Point3D(const TVector3& p, int32_t, TColor color) {
  PenPos = p;
  TDXFEntityRun run = EntityHead(kR12Point, color, false);
  WorldPoint(run, p, "\r\n20\r\n\r\n30\r\n");
  Advance(run.p);
}

void TDXFPaintDeviceR12::Circle(int32_t, double x, double y, double r, double) {
  PenPos.x = x + r;
  PenPos.y = y;
  if (PageMode() && !SegmentInWindow(x - r, y - r, x + r, y + r)) return;
  Group(0, "CIRCLE");
  Group(8, StyleRec.Name.Get());
  ColorGroup(Pen.Color);
  FlatPoint(10, x, y);
  // World mode keeps the model's scale for the radius too.
  Group(40, PageMode() ? Device(int32_t(std::lround(r / WorldPerPixelX))) : World(r));
}

void TDXFPaintDeviceR12::Arc(double x, double y, double startAngle, double endAngle, double r) {
  PenPos.x = x + r * std::cos(endAngle * kPi / 180);
  PenPos.y = y + r * std::sin(endAngle * kPi / 180);
  if (PageMode() && !SegmentInWindow(x - r, y - r, x + r, y + r)) return;
  Group(0, "ARC");
  Group(8, StyleRec.Name.Get());
  ColorGroup(Pen.Color);
  FlatPoint(10, x, y);
  Group(40, PageMode() ? Device(int32_t(std::lround(r / WorldPerPixelX))) : World(r));
  Group(50, DXFGeneralNumber(startAngle));
  Group(51, DXFGeneralNumber(endAngle));
}

void TDXFPaintDeviceR12::FillRect(double x1, double y1, double x2, double y2) {
  PenPos.x = x2;
  PenPos.y = y2;
  if (PageMode() && !ClipRect(x1, y1, x2, y2, x1, y1, x2, y2)) return;
  Group(0, "SOLID");
  Group(8, StyleRec.Name.Get());
  ColorGroup(Brush.Color);
  const double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  for (int i = 0; i < 4; ++i) {
    FlatPoint(10 + i, xs[i], ys[i]);
    Group(30 + i, 0);
  }
}

void TDXFPaintDeviceR12::Polygon(int32_t n, const TPoint2D* pts) { TPaintDevice::Polyline(n, pts); }

void TDXFPaintDeviceR12::Polygon3D(int32_t n, const TVector3* pts) {
  if (n > 0) PenPos = pts[n - 1];
}

void TDXFPaintDeviceR12::PolygonPlane(int32_t n, const TVector3* pts, int32_t, int32_t) {
  if (n > 0) PenPos = pts[n - 1];
}

void TDXFPaintDeviceR12::Face3D(const TVector3& p1, const TVector3& p2, const TVector3& p3, const TVector3& p4) {
  TDXFEntityRun run = EntityHead(kR12Face, Pen.Color, false);
  WorldPoint(run, p1, "\r\n20\r\n\r\n30\r\n");
  run.Lit("11\r\n");
  WorldPoint(run, p2, "\r\n21\r\n\r\n31\r\n");
  run.Lit("12\r\n");
  WorldPoint(run, p3, "\r\n22\r\n\r\n32\r\n");
  run.Lit("13\r\n");
  WorldPoint(run, p4, "\r\n23\r\n\r\n33\r\n");
  Advance(run.p);
}

void TDXFPaintDeviceR12::TextOut(const std::string& text, double x, double y, double angle) {
  if (!PageMode()) return;
  double px, py;
  TextPoint(text, x, y, angle, px, py);
  Group(0, "TEXT");
  Group(8, StyleRec.Name.Get());
  ColorGroup(Font.Color);
  FlatPoint(10, px, py);
  Group(40, Device(int32_t(std::lround(GetTextSize() * 100))));
  Group(50, DXFGeneralNumber(angle));
  Group(1, text);
}

void TDXFPaintDeviceR12::TextOutPlane(const TVector3& p, int32_t xCoord, int32_t yCoord, const std::string& text) {
  TVector3 q;
  TextPlanePoint(p, xCoord, yCoord, text, q);
  Group(0, "TEXT");
  Group(8, StyleRec.Name.Get());
  ColorGroup(Font.Color);
  Group(10, World(q.x));
  Group(20, World(q.y));
  Group(30, World(q.z));
  Group(40, World(GetTextSize() / 1000));
  Group(50, "0");
  Group(1, text);
}

// ---- release 2000: the file ---------------------------------------------------------

TDXFPaintDeviceR2000::~TDXFPaintDeviceR2000() {
  if (Unwinding()) return;
  try {
    Close();
  } catch (...) {
  }
}

void TDXFPaintDeviceR2000::SetView(double xMin, double yMin, double xMax, double yMax) {
  ViewXMin = xMin;
  ViewYMin = yMin;
  ViewXMax = xMax;
  ViewYMax = yMax;
  DrawingSize = std::max({std::fabs(ExtMax.x - ExtMin.x), std::fabs(ExtMax.y - ExtMin.y),
                          std::fabs(ExtMax.z - ExtMin.z)});
  HandleCounter = 3;
  PlotStyleHandle = NewHandle();
}

void TDXFPaintDeviceR2000::CreatePage(bool remapColors, const std::string& fileName, double pageWidth,
                                      double pageHeight, int32_t unit) {
  TDXFPaintDevice::CreatePage(remapColors, fileName, pageWidth, pageHeight, unit);
  ViewDir = {0, 0, 1};
  ViewTarget = {};
  OwnsClipRegion = true;
  SetView(0, 0, ExtMax.x, ExtMax.y);
}

void TDXFPaintDeviceR2000::CreateWorld(bool remapColors, const std::string& fileName, const TVector3& extMin,
                                       const TVector3& extMax, const TVector3& target, const TVector3& eye,
                                       double winXMin, double winYMin, double winXMax, double winYMax,
                                       int32_t unit) {
  TDXFPaintDevice::CreateWorld(remapColors, fileName, extMin, extMax, target, eye, winXMin, winYMin, winXMax,
                               winYMax, unit);
  ViewDir = {ToUnit(eye.x - target.x), ToUnit(eye.y - target.y), ToUnit(eye.z - target.z)};
  ViewTarget = {ToUnit(target.x), ToUnit(target.y), ToUnit(target.z)};
  OwnsClipRegion = false;
  SetView(ToUnit(winXMin), ToUnit(winYMin), ToUnit(winXMax), ToUnit(winYMax));
}

void TDXFPaintDeviceR2000::Close() {
  const bool open = EntitiesOpen;
  if (open) {
    EntitiesOpen = false;
    Group(0, "ENDSEC");
    WriteObjects();
    Group(0, "EOF");
    FinishSeed();
  }
  seedPosition_ = -1;
  ClipRegion.reset();
  TDXFPaintDevice::Close();
  FileName.clear();
}

// The handle seed, known only now, into the room the header left for it.
void TDXFPaintDeviceR2000::FinishSeed() {
  if (seedPosition_ < 0) return;
  char seed[32];
  std::snprintf(seed, sizeof seed, "%16s", Hex(NewHandle()).c_str());
  Patch(seedPosition_, std::string(seed, 16));
}

TDXFNumber TDXFPaintDeviceR2000::DeviceCoord(int32_t value) {
  return DXFCoord2000Number(ToUnit(value / 100.0 * 0.001));
}

TDXFNumber TDXFPaintDeviceR2000::WorldCoord(double x) { return DXFCoord2000Number(ToUnit(x)); }

int32_t TDXFPaintDeviceR2000::ColorIndex(uint8_t color) { return RemapColors ? Remap(color) : color; }

void TDXFPaintDeviceR2000::LineTypeName(uint8_t penStyle, std::string& name) {
  switch (penStyle) {
    case 0: name = "CONTINUOUS"; break;
    case 2: name = "DOT"; break;
    case 3: name = "DASHDOT"; break;
    case 4: name = "DIVIDE"; break;
    default: name = "DASHED"; break;
  }
}

void TDXFPaintDeviceR2000::Handle(int32_t code, int32_t handle) {
  char text[8];
  Group(code, std::string_view(text, size_t(DXFHexTo(text, handle) - text)));
}

void TDXFPaintDeviceR2000::WriteHeader() {
  Group(0, "SECTION");
  Group(2, "HEADER");
  Group(9, "$ACADVER");
  Group(1, "AC1015");
  Group(9, "$ACADMAINTVER");
  Group(70, 6);
  Group(9, "$HANDSEED");
  seedPosition_ = WritePosition() + 3;  // after "5" CR LF
  Group(5, std::string(16, ' '));
  if (DrawingSize / 4000 != 0) {
    Group(9, "$LTSCALE");
    Real(40, DrawingSize / 4000);
  }
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR2000::WriteClasses() {
  Group(0, "SECTION");
  Group(2, "CLASSES");
  const struct {
    const char* record;
    const char* name;
    int32_t flags;
  } classes[] = {{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0},
                 {"ACDBPLACEHOLDER", "AcDbPlaceHolder", 32768},
                 {"LAYOUT", "AcDbLayout", 0}};
  for (const auto& c : classes) {
    Group(0, "CLASS");
    Group(1, c.record);
    Group(2, c.name);
    Group(3, "AutoCAD 2000");
    Group(90, c.flags);
    Group(280, 0);
    Group(281, 0);
  }
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR2000::TableHead(const char* name, int32_t count, int32_t& table) {
  Group(0, "TABLE");
  Group(2, name);
  table = NewHandle();
  Handle(5, table);
  Group(330, 0);
  Group(100, "AcDbSymbolTable");
  Group(70, count);
}

void TDXFPaintDeviceR2000::RecordHead(const char* name, int32_t table, const char* marker, int32_t codeOfHandle) {
  Group(0, name);
  Handle(codeOfHandle, NewHandle());
  Handle(330, table);
  Group(100, "AcDbSymbolTableRecord");
  Group(100, marker);
}

void TDXFPaintDeviceR2000::WriteTables() {
  Group(0, "SECTION");
  Group(2, "TABLES");
  int32_t t = 0;
  // VPORT
  TableHead("VPORT", 2, t);
  RecordHead("VPORT", t, "AcDbViewportTableRecord");
  Group(2, "*Active");
  Group(70, 0);
  Real(10, 0);
  Real(20, 0);
  Real(11, 1);
  Real(21, 1);
  Real(12, (ViewXMin + ViewXMax) / 2);
  Real(22, (ViewYMin + ViewYMax) / 2);
  Real(13, 0);
  Real(23, 0);
  Real(14, 10);
  Real(24, 10);
  Real(15, 10);
  Real(25, 10);
  Real(16, ViewDir.x);
  Real(26, ViewDir.y);
  Real(36, ViewDir.z);
  Real(17, ViewTarget.x);
  Real(27, ViewTarget.y);
  Real(37, ViewTarget.z);
  Real(40, std::fabs(ViewYMax - ViewYMin));
  Real(41, 1.7416);
  Real(42, 50);
  Real(43, 0);
  Real(44, 0);
  Real(50, 0);
  Real(51, 0);
  Group(71, 0);
  Group(72, 100);
  Group(73, 1);
  Group(74, 3);
  Group(75, 0);
  Group(76, 0);
  Group(77, 0);
  Group(78, 0);
  Group(281, 0);
  Group(65, 1);
  Real(110, 0);
  Real(120, 0);
  Real(130, 0);
  Real(111, 1);
  Real(121, 0);
  Real(131, 0);
  Real(112, 0);
  Real(122, 1);
  Real(132, 0);
  Group(79, 0);
  Real(146, 0);
  Group(0, "ENDTAB");
  WriteLineTypes();
  WriteLayers();
  // STYLE
  TableHead("STYLE", 1, t);
  TextStyleHandle = HandleCounter + 1;
  RecordHead("STYLE", t, "AcDbTextStyleTableRecord");
  Group(2, "Standard");
  Group(70, 0);
  Real(40, 0);
  Real(41, 1);
  Real(50, 0);
  Group(71, 0);
  Real(42, 0);
  Group(3, "txt");
  Group(4, "");
  Group(0, "ENDTAB");
  TableHead("VIEW", 0, t);
  Group(0, "ENDTAB");
  TableHead("UCS", 0, t);
  Group(0, "ENDTAB");
  TableHead("APPID", 1, t);
  RecordHead("APPID", t, "AcDbRegAppTableRecord");
  Group(2, "ACAD");
  Group(70, 0);
  Group(0, "ENDTAB");
  // DIMSTYLE
  TableHead("DIMSTYLE", 1, t);
  Group(100, "AcDbDimStyleTable");
  Group(71, 0);
  RecordHead("DIMSTYLE", t, "AcDbDimStyleTableRecord", 105);
  Group(2, "STANDARD");
  Group(70, 0);
  Group(3, "");
  Group(4, "");
  const double g40[] = {1, 2.5, 0.0625, 3.75, 1.25, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) Real(40 + i, g40[i]);
  const double g140[] = {2.5, 2.5, 0, 0.0394, 1, 0, 1, 0.625, 0};
  for (int i = 0; i < 9; ++i) Real(140 + i, g140[i]);
  const int g71[] = {0, 0, 0, 0, 0, 0, 1, 8, 0};
  for (int i = 0; i < 9; ++i) Group(71 + i, g71[i]);
  const int g170[] = {0, 2, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) Group(170 + i, g170[i]);
  const int g271[] = {4, 4, 8, 2, 0, 1, 6, 46, 0};
  for (int i = 0; i < 9; ++i) Group(271 + i, g271[i]);
  const int g280[] = {0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 7; ++i) Group(280 + i, g280[i]);
  Group(288, 0);
  Handle(340, TextStyleHandle);
  for (int i = 0; i < 4; ++i) Group(341 + i, 0);
  Group(371, -3);
  Group(372, -3);
  Group(0, "ENDTAB");
  // BLOCK_RECORD
  TableHead("BLOCK_RECORD", 0, t);
  ModelSpaceHandle = HandleCounter + 1;
  RecordHead("BLOCK_RECORD", t, "AcDbBlockTableRecord");
  Group(2, "*MODEL_SPACE");
  ModelLayoutHandle = NewHandle();
  Handle(340, ModelLayoutHandle);
  PaperSpaceHandle = HandleCounter + 1;
  RecordHead("BLOCK_RECORD", t, "AcDbBlockTableRecord");
  Group(2, "*PAPER_SPACE");
  PaperLayoutHandle = NewHandle();
  Handle(340, PaperLayoutHandle);
  Group(0, "ENDTAB");
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR2000::WriteLineTypes() {
  int32_t t = 0;
  TableHead("LTYPE", 2, t);
  for (const TLineTypeDef& lt : LineTypes2000()) {
    RecordHead("LTYPE", t, "AcDbLinetypeTableRecord");
    Group(2, lt.name);
    Group(70, 0);
    Group(3, lt.description);
    Group(72, 65);
    Group(73, int64_t(lt.elements.size()));
    Group(40, lt.total);
    for (const char* e : lt.elements) {
      Group(49, e);
      Group(74, 0);
    }
  }
  Group(0, "ENDTAB");
}

void TDXFPaintDeviceR2000::WriteLayers() {
  int32_t t = 0;
  TableHead("LAYER", StyleCount() + 1, t);
  auto layer = [&](const std::string& name, int32_t color, uint8_t penStyle) {
    RecordHead("LAYER", t, "AcDbLayerTableRecord");
    std::string lt;
    LineTypeName(penStyle, lt);
    Group(2, name);
    Group(70, 0);
    Group(62, color);
    Group(6, lt);
    if (name == "DEFPOINTS") Group(290, 0);
    Group(370, -3);
    Handle(390, PlotStyleHandle);
  };
  layer("0", 7, 0);
  for (int32_t i = 1; i <= StyleCount(); ++i) {
    TPaintStyleRec s;
    GetStyle(i, s);
    layer(s.Name.Get(), ColorIndex(uint8_t(s.Color & 0xFF)), s.PenStyle);
  }
  Group(0, "ENDTAB");
}

void TDXFPaintDeviceR2000::WriteBlocks() {
  Group(0, "SECTION");
  Group(2, "BLOCKS");
  for (const bool paper : {false, true}) {
    const int32_t owner = paper ? PaperSpaceHandle : ModelSpaceHandle;
    const char* name = paper ? "*PAPER_SPACE" : "*MODEL_SPACE";
    Group(0, "BLOCK");
    Handle(5, NewHandle());
    Handle(330, owner);
    Group(100, "AcDbEntity");
    if (paper) Group(67, 1);
    Group(8, "0");
    Group(100, "AcDbBlockBegin");
    Group(2, name);
    Group(70, 0);
    Real(10, 0);
    Real(20, 0);
    Real(30, 0);
    Group(3, name);
    Group(1, "");
    Group(0, "ENDBLK");
    Handle(5, NewHandle());
    Handle(330, owner);
    Group(100, "AcDbEntity");
    if (paper) Group(67, 1);
    Group(8, "0");
    Group(100, "AcDbBlockEnd");
  }
  Group(0, "ENDSEC");
}

void TDXFPaintDeviceR2000::BeginEntities() {
  WriteHeader();
  WriteClasses();
  WriteTables();
  WriteBlocks();
  Group(0, "SECTION");
  Group(2, "ENTITIES");
  EntitiesOpen = true;
}

void TDXFPaintDeviceR2000::Reactors(int32_t owner) {
  Group(102, "{ACAD_REACTORS");
  Handle(330, owner);
  Group(102, "}");
}

void TDXFPaintDeviceR2000::PlotSettings(int32_t flags, int32_t paperUnits, int32_t plotType) {
  Group(100, "AcDbPlotSettings");
  Group(1, "");
  Group(2, "None");
  Group(4, "");
  Group(6, "");
  for (int i = 40; i <= 49; ++i) Real(i, 0);
  Real(140, 0);
  Real(141, 0);
  Real(142, 1);
  Real(143, 1);
  Group(70, flags);
  Group(72, 1);
  Group(73, 0);
  Group(74, paperUnits);
  Group(7, "");
  Group(75, plotType);
  Real(147, 1);
  Real(148, 0);
  Real(149, 0);
}

void TDXFPaintDeviceR2000::WriteObjects() {
  Group(0, "SECTION");
  Group(2, "OBJECTS");
  const int32_t R = NewHandle();
  Group(0, "DICTIONARY");
  Handle(5, R);
  Group(330, 0);
  Group(100, "AcDbDictionary");
  Group(281, 1);
  int32_t entries[5];
  const char* keys[5] = {"ACAD_GROUP", "ACAD_PLOTSTYLENAME", "ACAD_MLINESTYLE", "ACAD_PLOTSETTINGS",
                         "ACAD_LAYOUT"};
  for (int i = 0; i < 5; ++i) {
    entries[i] = NewHandle();
    Group(3, keys[i]);
    Handle(350, entries[i]);
  }
  const int32_t G = entries[0], P = entries[1], M = entries[2], S = entries[3], L = entries[4];
  auto dictionary = [&](const char* type, int32_t h) {
    Group(0, type);
    Handle(5, h);
    Reactors(R);
    Handle(330, R);
    Group(100, "AcDbDictionary");
    Group(281, 1);
  };
  dictionary("DICTIONARY", G);
  dictionary("ACDBDICTIONARYWDFLT", P);
  Group(3, "Normal");
  Handle(350, PlotStyleHandle);
  Group(100, "AcDbDictionaryWithDefault");
  Handle(340, PlotStyleHandle);
  dictionary("DICTIONARY", M);
  const int32_t MS = NewHandle();
  Group(3, "STANDARD");
  Handle(350, MS);
  dictionary("DICTIONARY", S);
  dictionary("DICTIONARY", L);
  Group(3, "Model");
  Handle(350, ModelLayoutHandle);
  Group(3, "Layout1");
  Handle(350, PaperLayoutHandle);
  // The multiline style.
  Group(0, "MLINESTYLE");
  Handle(5, MS);
  Reactors(M);
  Handle(330, M);
  Group(100, "AcDbMlineStyle");
  Group(2, "Standard");
  Group(70, 0);
  Group(3, "");
  Group(62, 256);
  Real(51, 90);
  Real(52, 90);
  Group(71, 2);
  Real(49, 0.5);
  Group(62, 256);
  Group(6, "BYLAYER");
  Real(49, -0.5);
  Group(62, 256);
  Group(6, "BYLAYER");
  // The layouts.
  for (const bool paper : {false, true}) {
    Group(0, "LAYOUT");
    Handle(5, paper ? PaperLayoutHandle : ModelLayoutHandle);
    Reactors(L);
    Handle(330, L);
    if (paper) PlotSettings(688, 5, 16);
    else PlotSettings(1712, 1, 0);
    Group(100, "AcDbLayout");
    Group(1, paper ? "Layout1" : "Model");
    Group(70, 1);
    Group(71, paper ? 1 : 0);
    Real(10, paper ? 0 : 1e-20);
    Real(20, paper ? 0 : 1e-20);
    Real(11, paper ? 420 : 1e20);
    Real(21, paper ? 297 : 1e20);
    Real(12, 0);
    Real(22, 0);
    Real(32, 0);
    const double lo = paper ? 1e20 : 0, hi = paper ? -1e20 : 0;
    Real(14, lo);
    Real(24, lo);
    Real(34, lo);
    Real(15, hi);
    Real(25, hi);
    Real(35, hi);
    Real(146, 0);
    Real(13, 0);
    Real(23, 0);
    Real(33, 0);
    Real(16, 1);
    Real(26, 0);
    Real(36, 0);
    Real(17, 0);
    Real(27, 1);
    Real(37, 0);
    Group(76, 0);
    Handle(330, paper ? PaperSpaceHandle : ModelSpaceHandle);
  }
  Group(0, "ENDSEC");
}

// ---- release 2000: the entities ---------------------------------------------------

// The type of the entities written in one run and the code of their handle.
constexpr std::string_view kR2000Line = "0\r\nLINE\r\n5\r\n";
constexpr std::string_view kR2000Point = "0\r\nPOINT\r\n5\r\n";
constexpr std::string_view kR2000Face = "0\r\n3DFACE\r\n5\r\n";

int32_t TDXFPaintDeviceR2000::SnapLineWeight(double w) {
  static const float weights[] = {0.0f,  0.05f, 0.09f, 0.13f, 0.15f, 0.18f, 0.20f, 0.25f,
                                  0.30f, 0.35f, 0.40f, 0.50f, 0.53f, 0.60f, 0.70f, 0.80f,
                                  0.90f, 1.00f, 1.06f, 1.20f, 1.40f, 1.58f, 2.00f, 2.11f};
  float best = weights[0];
  double dist = std::fabs(w - double(weights[0]));
  for (float v : weights) {
    const double d = std::fabs(w - double(v));
    if (d <= dist) {
      dist = d;
      best = v;
    }
  }
  return int32_t(std::lround(double(best) * 100));
}

void TDXFPaintDeviceR2000::RecalcTransform() {
  TPaintDevice::RecalcTransform();
  if (!OwnsClipRegion) return;
  ClipRegion = std::make_unique<TPolygonList>();
  ClipRegion->AddRectangle({Vp.XMin, Vp.YMin}, {Vp.XMax, Vp.YMax}, 0);
}

void TDXFPaintDeviceR2000::StyleColorGroup(TColor color) {
  const int64_t n = StyleColorNumber(color);
  if (n != int64_t(StyleRec.Color)) Group(62, n);
}

void TDXFPaintDeviceR2000::PlainColorGroup(TColor color) {
  if (color != StyleRec.Color) Group(62, ColorIndex(uint8_t(color & 0xFF)));
}

int32_t TDXFPaintDeviceR2000::LineWeightValue() {
  // The last weight snapped is asked again for entity after entity.
  const auto snap = [this](double w) {
    if (!(w == lastWeight_)) {
      lastWeight_ = w;
      lastSnapped_ = SnapLineWeight(w);
    }
    return lastSnapped_;
  };
  if (CurrentStyle >= 89) {
    const int32_t v = snap(LineWeight);
    return v >= 1 ? v : 0;
  }
  const int32_t v = snap(GetLineWidthEntry(Pen.Width) / 2);
  if (v < 1 || Pen.Width < 2) return 0;
  return std::max(v, 30);
}

void TDXFPaintDeviceR2000::WriteLineWeight() {
  if (const int32_t v = LineWeightValue()) Group(370, v);
}

char* TDXFPaintDeviceR2000::WorldCoordTo(char* out, double metres) {
  char* end = WorldGeneralTo(out, metres);
  if (end - out == 1 && *out == '0') {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  return end;
}

TDXFEntityRun TDXFPaintDeviceR2000::EntityHead(std::string_view type, bool owned, std::string_view lineType) {
  const std::string_view layer = LayerText();
  TDXFEntityRun run{Room(kDXFEntityRoom + layer.size() + lineType.size())};
  run.Text(type);
  run.p = DXFHexTo(run.p, NewHandle());
  if (owned) {
    run.Lit("\r\n330\r\n");
    run.p = DXFHexTo(run.p, ModelSpaceHandle);
  }
  run.Lit("\r\n100\r\nAcDbEntity\r\n8\r\n");
  run.Text(layer);
  run.Lit("\r\n");
  if (!lineType.empty()) {
    run.Lit("6\r\n");
    run.Text(lineType);
    run.Lit("\r\n");
  }
  return run;
}

std::string TDXFPaintDeviceR2000::LineTypeText() {
  if (uint8_t(Pen.Style) == StyleRec.PenStyle) return {};
  std::string name;
  LineTypeName(uint8_t(Pen.Style), name);
  return EscapeText(name);
}

void TDXFPaintDeviceR2000::StyleColorRun(TDXFEntityRun& run, TColor color) {
  // The standard colour's number is looked up once for a run of one colour.
  const bool standard = CurrentStyle > 88;
  if (color != lastStyleColor_ || standard != lastStandard_) {
    lastStyleColor_ = color;
    lastStandard_ = standard;
    lastStyleNumber_ = StyleColorNumber(color);
  }
  const int64_t n = lastStyleNumber_;
  if (n == int64_t(StyleRec.Color)) return;
  run.Lit("62\r\n");
  run.Int(n);
  run.Lit("\r\n");
}

void TDXFPaintDeviceR2000::LineWeightRun(TDXFEntityRun& run) {
  const int32_t v = LineWeightValue();
  if (v == 0) return;
  run.Lit("370\r\n");
  run.Int(v);
  run.Lit("\r\n");
}

void TDXFPaintDeviceR2000::WorldPoint(TDXFEntityRun& run, const TVector3& p, const char* codes) {
  // codes: the code of x, CR LF, then the same for y and z.
  std::memcpy(run.p, codes, 4);
  run.p = WorldCoordTo(run.p + 4, p.x);
  std::memcpy(run.p, "\r\n", 2);
  std::memcpy(run.p + 2, codes + 4, 4);
  run.p = WorldCoordTo(run.p + 6, p.y);
  std::memcpy(run.p, "\r\n", 2);
  std::memcpy(run.p + 2, codes + 8, 4);
  run.p = WorldCoordTo(run.p + 6, p.z);
  run.Lit("\r\n");
}

void TDXFPaintDeviceR2000::Line(double x1, double y1, double x2, double y2) {
  PenPos.x = x2;
  PenPos.y = y2;
  if (!PageMode()) {
    TDXFEntityRun run = EntityHead(kR2000Line, true, LineTypeText());
    StyleColorRun(run, Pen.Color);
    run.Lit("100\r\nAcDbLine\r\n");
    LineWeightRun(run);
    run.Lit("10\r\n");
    run.p = WorldCoordTo(run.p, x1);
    run.Lit("\r\n20\r\n");
    run.p = WorldCoordTo(run.p, y1);
    run.Lit("\r\n30\r\n0.0\r\n11\r\n");
    run.p = WorldCoordTo(run.p, x2);
    run.Lit("\r\n21\r\n");
    run.p = WorldCoordTo(run.p, y2);
    run.Lit("\r\n31\r\n0.0\r\n");
    Advance(run.p);
    return;
  }
  if (!ClipLine(x1, y1, x2, y2, x1, y1, x2, y2)) return;
  Group(0, "LINE");
  Handle(5, NewHandle());
  Handle(330, ModelSpaceHandle);
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  LineTypeGroup();
  StyleColorGroup(Pen.Color);
  Group(100, "AcDbLine");
  WriteLineWeight();
  FlatPoint(10, x1, y1);
  Group(30, "0.0");
  FlatPoint(11, x2, y2);
  Group(31, "0.0");
}

void TDXFPaintDeviceR2000::Line3D(const TVector3& a, const TVector3& b) {
  PenPos = b;
  TDXFEntityRun run = EntityHead(kR2000Line, true, LineTypeText());
  StyleColorRun(run, Pen.Color);
  LineWeightRun(run);
  run.Lit("100\r\nAcDbLine\r\n");
  WorldPoint(run, a, "10\r\n20\r\n30\r\n");
  WorldPoint(run, b, "11\r\n21\r\n31\r\n");
  Advance(run.p);
}

void TDXFPaintDeviceR2000::Dot(TColor color, double x, double y) {
  PenPos.x = x;
  PenPos.y = y;
  if (!PageMode()) {
    TDXFEntityRun run = EntityHead(kR2000Point, false, {});
    run.Lit("100\r\nAcDbPoint\r\n");
    StyleColorRun(run, color);
    run.Lit("10\r\n");
    run.p = WorldCoordTo(run.p, x);
    run.Lit("\r\n20\r\n");
    run.p = WorldCoordTo(run.p, y);
    run.Lit("\r\n30\r\n0.0\r\n");
    Advance(run.p);
    return;
  }
  if (!PointInWindow(x, y)) return;
  Group(0, "POINT");
  Handle(5, NewHandle());
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  Group(100, "AcDbPoint");
  StyleColorGroup(color);
  FlatPoint(10, x, y);
  Group(30, "0.0");
}

void TDXFPaintDeviceR2000::Point3D(const TVector3& p, int32_t, TColor color) {
  PenPos = p;
  TDXFEntityRun run = EntityHead(kR2000Point, false, {});
  run.Lit("100\r\nAcDbPoint\r\n");
  StyleColorRun(run, color);
  WorldPoint(run, p, "10\r\n20\r\n30\r\n");
  Advance(run.p);
}

void TDXFPaintDeviceR2000::Circle(int32_t, double x, double y, double r, double) {
  PenPos.x = x + r;
  PenPos.y = y;
  if (PageMode() && !SegmentInWindow(x - r, y - r, x + r, y + r)) return;
  Group(0, "CIRCLE");
  Handle(5, NewHandle());
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  Group(100, "AcDbCircle");
  StyleColorGroup(Pen.Color);
  FlatPoint(10, x, y);
  Group(40, PageMode() ? Device(int32_t(std::lround(r / WorldPerPixelX))) : World(r));
}

void TDXFPaintDeviceR2000::Arc(double x, double y, double startAngle, double endAngle, double r) {
  PenPos.x = x + r * std::cos(endAngle * kPi / 180);
  PenPos.y = y + r * std::sin(endAngle * kPi / 180);
  if (PageMode() && !SegmentInWindow(x - r, y - r, x + r, y + r)) return;
  Group(0, "ARC");
  Handle(5, NewHandle());
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  Group(100, "AcDbCircle");
  StyleColorGroup(Pen.Color);
  FlatPoint(10, x, y);
  Group(40, PageMode() ? Device(int32_t(std::lround(r / WorldPerPixelX))) : World(r));
  Group(50, DXFGeneralNumber(startAngle));
  Group(51, DXFGeneralNumber(endAngle));
}

void TDXFPaintDeviceR2000::TextOut(const std::string& text, double x, double y, double angle) {
  if (!PageMode()) return;
  double px, py;
  TextPoint(text, x, y, angle, px, py);
  Group(0, "TEXT");
  Handle(5, NewHandle());
  Handle(330, ModelSpaceHandle);
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  Group(100, "AcDbText");
  StyleColorGroup(Font.Color);
  FlatPoint(10, px, py);
  Group(40, Device(int32_t(std::lround(GetTextSize() * 100))));
  Group(50, DXFGeneralNumber(angle));
  Group(1, text);
  Group(100, "AcDbText");
}

void TDXFPaintDeviceR2000::TextOutPlane(const TVector3& p, int32_t xCoord, int32_t yCoord,
                                        const std::string& text) {
  TVector3 q;
  TextPlanePoint(p, xCoord, yCoord, text, q);
  Group(0, "TEXT");
  Handle(5, NewHandle());
  Handle(330, ModelSpaceHandle);
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  Group(100, "AcDbText");
  StyleColorGroup(Font.Color);
  Group(10, World(q.x));
  Group(20, World(q.y));
  Group(30, World(q.z));
  Group(40, World(GetTextSize() / 1000));
  Group(50, "0");
  Group(1, text);
  Group(100, "AcDbText");
}

void TDXFPaintDeviceR2000::Face3D(const TVector3& p1, const TVector3& p2, const TVector3& p3,
                                  const TVector3& p4) {
  TDXFEntityRun run = EntityHead(kR2000Face, true, {});
  run.Lit("100\r\nAcDbFace\r\n");
  if (Pen.Color != StyleRec.Color) {
    run.Lit("62\r\n");
    run.Int(ColorIndex(uint8_t(Pen.Color & 0xFF)));
    run.Lit("\r\n");
  }
  WorldPoint(run, p1, "10\r\n20\r\n30\r\n");
  WorldPoint(run, p2, "11\r\n21\r\n31\r\n");
  WorldPoint(run, p3, "12\r\n22\r\n32\r\n");
  WorldPoint(run, p4, "13\r\n23\r\n33\r\n");
  Advance(run.p);
}

// ---- release 2000: fills ----------------------------------------------------------

void TDXFPaintDeviceR2000::FillRect(double x1, double y1, double x2, double y2) {
  PenPos.x = x2;
  PenPos.y = y2;
  FlatFill({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void TDXFPaintDeviceR2000::Polygon(int32_t n, const TPoint2D* pts) {
  if (n < 1) return;
  PenPos.x = pts[n - 1].x;
  PenPos.y = pts[n - 1].y;
  FlatFill(std::vector<TPoint2D>(pts, pts + n));
}

void TDXFPaintDeviceR2000::PolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) {
  if (n < 1) return;
  PenPos = pts[n - 1];
  std::vector<TPoint2D> flat;
  for (int32_t i = 0; i < n; ++i) {
    const double c[3] = {pts[i].x, pts[i].y, pts[i].z};
    auto at = [&c](int32_t k) { return k >= 1 && k <= 3 ? c[k - 1] : 0.0; };
    flat.push_back({at(xCoord), at(yCoord)});
  }
  FlatFill(std::move(flat));
}

namespace {

// Drops the first of two equal neighbours, then a last point equal to the first.
template <class Same>
void DropRepeats(std::vector<size_t>& keep, Same same) {
  for (size_t i = 0; i + 1 < keep.size();) {
    if (same(keep[i], keep[i + 1])) keep.erase(keep.begin() + std::ptrdiff_t(i));
    else ++i;
  }
  if (keep.size() > 1 && same(keep.back(), keep.front())) keep.pop_back();
}

}  // namespace

void TDXFPaintDeviceR2000::FlatFill(std::vector<TPoint2D> pts) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  auto clean = [this](const std::vector<TPoint2D>& in) {
    std::vector<size_t> keep(in.size());
    for (size_t i = 0; i < in.size(); ++i) keep[i] = i;
    DropRepeats(keep, [&](size_t a, size_t b) {
      if (PageMode()) return MapX(in[a].x) == MapX(in[b].x) && MapY(in[a].y) == MapY(in[b].y);
      return in[a].x == in[b].x && in[a].y == in[b].y;
    });
    std::vector<TPoint2D> out;
    for (size_t k : keep) out.push_back(in[k]);
    return out;
  };
  pts = clean(pts);
  if (pts.size() < 3) return;
  auto write = [this](const std::vector<TPoint2D>& p) {
    std::vector<std::pair<TDXFNumber, TDXFNumber>> values;
    for (const TPoint2D& q : p) values.push_back({FlatX(q.x), FlatY(q.y)});
    Hatch(values, 0, {0, 0, 1}, PageMode() ? DrawingSize / 400 : DrawingSize / 20, true);
  };
  if (!PageMode() || !ClipRegion) {
    write(pts);
    return;
  }
  bool wasClipped = false;
  std::unique_ptr<TPolygonList> pieces;
  if (!ClipPolygonToRegion(int32_t(pts.size()), pts.data(), *ClipRegion, wasClipped, pieces)) return;
  if (!wasClipped) {
    write(pts);
    return;
  }
  if (!pieces) return;
  for (int32_t i = 0; i < pieces->Count(); ++i) {
    TPolygon* poly = pieces->GetPolygon(i);
    if (!poly) continue;
    std::vector<TPoint2D> piece;
    for (int32_t k = 0; k < poly->Count(); ++k) {
      TPoint2d a, b;
      poly->GetLine(k, a, b);
      piece.push_back({a.x, a.y});
    }
    piece = clean(piece);
    if (piece.size() >= 3) write(piece);
  }
}

void TDXFPaintDeviceR2000::Polygon3D(int32_t n, const TVector3* pts) {
  if (n < 1) return;
  PenPos = pts[n - 1];
  if (Brush.Style == TBrushStyle::bsClear || n < 3) return;
  const TVector3& A = pts[0];
  int32_t b = 1;
  while (b < n && SamePoint(pts[b], A)) ++b;
  if (b >= n) return;
  int32_t c = b + 1;
  while (c < n && ArePointsCollinear(A, pts[b], pts[c])) ++c;
  if (c >= n) return;
  TVector3 N;
  PlaneNormal3P(A, pts[b], pts[c], N);
  if (!VecNormalize(N)) return;
  TVector3 OX = (std::fabs(N.x) < 1.0 / 64 && std::fabs(N.y) < 1.0 / 64) ? Cross({0, 1, 0}, N) : Cross({0, 0, 1}, N);
  VecNormalize(OX);
  TVector3 OY = Cross(N, OX);
  std::vector<std::pair<double, double>> local(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) local[size_t(i)] = {Dot3(OX, pts[i]), Dot3(OY, pts[i])};
  std::vector<size_t> keep(static_cast<size_t>(n));
  for (size_t i = 0; i < keep.size(); ++i) keep[i] = i;
  DropRepeats(keep, [&](size_t a, size_t d) { return local[a] == local[d]; });
  if (keep.size() <= 2) return;
  std::vector<std::pair<TDXFNumber, TDXFNumber>> values;
  for (size_t k : keep) values.push_back({World(local[k].first), World(local[k].second)});
  const double e = SignTol(Dot3(N, A)) == 0 ? 0 : Dot3(N, A);
  Hatch(values, e, N, DrawingSize * 5 / 400, false);
}

void TDXFPaintDeviceR2000::Hatch(const std::vector<std::pair<TDXFNumber, TDXFNumber>>& pts, double elevation,
                                 const TVector3& normal, double spacing, bool flat) {
  Group(0, "HATCH");
  Handle(5, NewHandle());
  Group(100, "AcDbEntity");
  Group(8, StyleRec.Name.Get());
  PlainColorGroup(Brush.Color);
  Group(100, "AcDbHatch");
  Group(10, "0.0");
  Group(20, "0.0");
  if (flat) {
    Group(30, "0.0");
    Group(210, "0.0");
    Group(220, "0.0");
    Group(230, "1.00000");
  } else {
    Group(30, World(elevation));
    Real(210, normal.x);
    Real(220, normal.y);
    Real(230, normal.z);
  }
  const bool solid = Brush.Style == TBrushStyle::bsSolid;
  Group(2, solid ? "SOLID" : "_USER");
  Group(70, solid ? 1 : 0);
  Group(71, 0);
  Group(91, 1);
  Group(92, 7);
  Group(72, 0);
  Group(73, 1);
  Group(93, int64_t(pts.size()));
  for (const auto& [x, y] : pts) {
    Group(10, x);
    Group(20, y);
  }
  Group(97, 0);
  Group(75, 0);
  Group(76, solid ? 1 : 0);
  if (!solid) {
    double angle = 45;
    bool twice = false;
    switch (Brush.Style) {
      case TBrushStyle::bsHorizontal: angle = 0; break;
      case TBrushStyle::bsVertical: angle = 90; break;
      case TBrushStyle::bsFDiagonal: angle = 315; break;
      case TBrushStyle::bsBDiagonal: angle = 45; break;
      case TBrushStyle::bsCross: angle = 0; twice = true; break;
      case TBrushStyle::bsDiagCross: angle = 45; twice = true; break;
      default: break;
    }
    Real(52, angle);
    Real(41, spacing);
    Group(77, twice ? 1 : 0);
    Group(78, twice ? 2 : 1);
    for (int k = 0; k < (twice ? 2 : 1); ++k) {
      double a = angle + 90 * k;
      if (a > 360) a -= 360;
      const double rad = a * kPi / 180;
      Real(53, a);
      Real(43, 0);
      Real(44, 0);
      Real(45, -std::sin(rad) * spacing);
      Real(46, std::cos(rad) * spacing);
      Group(79, 0);
    }
  }
  Real(47, PixelMultiplier);
  Group(98, 1);
  Group(10, pts.front().first);
  Group(20, pts.front().second);
}
