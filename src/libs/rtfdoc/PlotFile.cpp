/*
 * Reads a plot file of binary records and redraws it as a metafile. ConvertPlotFile loads the
 * bytes and gives ConvertPlotBytes a callback for the companion file, which is asked when the data
 * does not open with its own extent. The extent fixes scale, margin and picture size; the
 * remaining records then go in file order to a TPlotPainter on a recording canvas. The painter
 * holds back consecutive pen draws to join them, so it has to be flushed once the records end. A
 * damaged record makes the whole conversion return null.
 */
#include "libs/rtfdoc/PlotFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/system/SysCodePage.h"
#include "platform/system/SysFiles.h"

namespace zelrtf {

namespace {

// Bytes of a record header: a 4-byte length, then type and subtype of 2 bytes each, low byte
// first.
constexpr size_t kPlotHeader = 8;
// Metafile coordinates are kept well inside the integers the drawing code
// adds and scales: a point of a damaged file lands at the border instead.
constexpr int64_t kPlotCoordLimit = int64_t(1) << 24;
constexpr int kPlotCodePage = 1252;

// Grid offsets of the marker strokes and the strokes of the 16 markers.
constexpr double kPlotGrid[7] = {0, 0.166667, 0.333333, 0.5, -0.1666667, -0.33333, -0.5};
// The last two digits of a code index kPlotGrid, tens for x and ones for y, so they must stay
// within 0 to 6; 100 or more draws to the point, less moves there. {3, 106, 30, 160} is a plus:
// move to (0, 0.5), draw to (0, -0.5), move to (0.5, 0), draw to (-0.5, 0).
const std::vector<std::vector<int>>& PlotMarkerStrokes() {
  static const std::vector<std::vector<int>> strokes = {
      {103, 163, 166, 136, 133, 103},
      {103, 143, 161, 164, 146, 116, 134, 131, 113, 103},
      {103, 165, 135, 103},
      {3, 106, 30, 160},
      {63, 136, 33, 166},
      {103, 160, 106, 130, 103},
      {6, 103, 160, 130, 103},
      {36, 163, 133, 166},
      {40, 110, 36, 166, 133, 163},
      {133, 63, 100, 106},
      {133, 22, 152, 163, 52, 155, 166, 55, 125, 136, 25, 122},
      {33, 166, 6, 103, 63, 136, 30, 160},
      {33, 166, 136, 163, 133},
      {103, 106},
      {161, 164, 100},
      {151, 154, 100, 40, 161, 164, 140}};
  return strokes;
}

// A real number cut towards zero into an integer; NaN gives 0 and what lies
// outside the range its nearest end.
int64_t PlotCut(double v, int64_t limit) {
  // These tests come before the cast because converting NaN or an out-of-range double to an
  // integer is undefined behaviour.
  if (std::isnan(v)) return 0;
  if (v >= double(limit)) return limit;
  if (v <= -double(limit)) return -limit;
  return int64_t(v);
}
int32_t PlotClampCoord(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -kPlotCoordLimit, kPlotCoordLimit));
}

// Built from single bytes, so neither the alignment of p nor the byte order of the machine
// matters. The caller has checked that 4 bytes are there.
int32_t PlotI32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                 (uint32_t(p[3]) << 24));
}
int16_t PlotI16(const uint8_t* p) { return int16_t(uint16_t(p[0]) | (uint16_t(p[1]) << 8)); }
float PlotF32(const uint8_t* p) {
  const uint32_t bits = uint32_t(PlotI32(p));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct TPlotRecord {
  int32_t Length = 0;
  int16_t Type = 0;
  int16_t Subtype = 0;
  // Points into the caller's bytes and owns nothing. PlotHeaderAt leaves it and PayloadSize alone;
  // ConvertPlotBytes sets both after checking Length.
  const uint8_t* Payload = nullptr;
  size_t PayloadSize = 0;
};

// Draws the records onto a recording canvas in metafile units.
class TPlotPainter {
 public:
  TPlotPainter(TCanvas& canvas, const TPlotExtent& e, double f, int64_t hx, int64_t hy, int64_t margin,
               const TPlotPens& pens)
      : c_(canvas), e_(e), f_(f), hx_(hx), hy_(hy), margin_(margin) {
    // An extent given the wrong way round still draws, with thin pens.
    const int64_t half = std::max<int64_t>(0, std::min(hx, hy));
    // Pen widths are thousandths of the smaller half extent: width 5 with a half of 8000 gives 40
    // units. The product is formed in 64 bits so that a large width cannot overflow before the
    // clamp.
    for (int k = 0; k < kPlotPenCount; ++k) {
      colors_[k] = pens[k].Color;
      widths_[k] = PlotClampCoord(int64_t(pens[k].Width) * half / 1000);
    }
    c_.Font.Name = "System";
    c_.Brush.Style = TBrushStyle::bsClear;
    SelectPen(1);
    c_.SetBkMode(TRANSPARENT);
    c_.SetTextAlign(TA_BASELINE | TA_LEFT);
    // The two corners that fix the picture's bounds, with the margin.
    const TPoint lo = Device(-hx_ - margin_, -hy_ - margin_), hi = Device(hx_ + margin_, hy_ + margin_);
    c_.MoveTo(lo.x, lo.y);
    c_.LineTo(lo.x, lo.y);
    c_.MoveTo(hi.x, hi.y);
    c_.LineTo(hi.x, hi.y);
    // A draw that comes before any move starts from the middle of the picture.
    pos_ = Device(0, 0);
  }

  // False when the record's fields reach past its end.
  bool Draw(const TPlotRecord& r) {
    const uint8_t* p = r.Payload;
    const size_t n = r.PayloadSize;
    if (r.Type == kPlotPenMove) {
      if (n < 12) return false;
      const TPoint q = Map(PlotF32(p), PlotF32(p + 4));
      if (r.Subtype == kPlotDraw) {
        // Lines drawn one after the other become one polyline.
        if (run_.empty()) run_.push_back(pos_);
        run_.push_back(q);
      } else if (r.Subtype == kPlotMove) {
        Flush();
        pos_ = q;
      }
      return true;
    }
    // Held lines must go out before anything else happens: they belong beneath later shapes and
    // need the pen and style in force when they were read.
    Flush();
    switch (r.Type) {
      case kPlotPenSelect:
        if (n < 12) return false;
        SelectPen(r.Subtype);
        return true;
      case kPlotText: return DrawText(r);
      case kPlotNumber: return DrawNumber(r);
      case kPlotLineStyle:
        if (n < 12) return false;
        c_.Pen.Style = r.Subtype >= 0 && r.Subtype <= 5 ? TPenStyle(r.Subtype) : TPenStyle::psSolid;
        return true;
      case kPlotCircle:
      case kPlotFilledCircle: {
        // The minimum covers the fields of the type, with the radius at offset 16 and, for the
        // filled circle, the hatch angle at 20.
        if (n < (r.Type == kPlotCircle ? 24u : 34u)) return false;
        const TPoint m = Map(PlotF32(p), PlotF32(p + 4));
        const int32_t rad = PlotClampCoord(PlotCut(double(PlotF32(p + 16)) * f_, kPlotCoordLimit));
        if (r.Type == kPlotCircle) NoFill();
        else HatchFill(PlotF32(p + 20));
        c_.Ellipse(m.x - rad, m.y - rad, m.x + rad, m.y + rad);
        AfterFill();
        return true;
      }
      case kPlotArc: {
        if (n < 32) return false;
        const double x = PlotF32(p), y = PlotF32(p + 4), rad = PlotF32(p + 16);
        // The file gives angles in degrees; cos and sin want radians.
        const double a0 = PlotF32(p + 20) * std::numbers::pi / 180, a1 = PlotF32(p + 24) * std::numbers::pi / 180;
        const TPoint m = Map(x, y);
        const int32_t rr = PlotClampCoord(PlotCut(rad * f_, kPlotCoordLimit));
        const TPoint s = Map(x + rad * std::cos(a0), y + rad * std::sin(a0));
        const TPoint t = Map(x + rad * std::cos(a1), y + rad * std::sin(a1));
        // The picture shows the drawing upright, so counter-clockwise in the
        // drawing stays counter-clockwise as the canvas draws it.
        c_.Arc(m.x - rr, m.y - rr, m.x + rr, m.y + rr, s.x, s.y, t.x, t.y);
        return true;
      }
      case kPlotPolygon:
      case kPlotFilledPolygon: {
        const size_t fixed = r.Type == kPlotPolygon ? 12 : 64;
        if (r.Subtype < 0 || n < fixed) return false;
        const size_t count = size_t(r.Subtype);
        // A 4-byte field, 8 bytes per point and 4 closing bytes follow the fixed part: an unfilled
        // triangle needs 12 + 4 + 24 + 4 = 44 bytes of payload. The subtraction cannot wrap,
        // because n < fixed was refused above.
        if (n - fixed < 4 + 8 * count + 4) return false;
        points_.clear();
        const uint8_t* q = p + fixed + 4;
        for (size_t i = 0; i < count; ++i, q += 8) points_.push_back(Map(PlotF32(q), PlotF32(q + 4)));
        if (r.Type == kPlotPolygon) NoFill();
        else HatchFill(PlotF32(p));
        if (!points_.empty()) c_.Polygon(points_);
        AfterFill();
        return true;
      }
      case kPlotLine:
      case kPlotRectangle: {
        if (n < 28) return false;
        const TPoint a = Map(PlotF32(p), PlotF32(p + 4)), b = Map(PlotF32(p + 16), PlotF32(p + 20));
        if (r.Type == kPlotLine) {
          c_.MoveTo(a.x, a.y);
          c_.LineTo(b.x, b.y);
          // Later pen draws continue from the end of this line; a rectangle leaves the position as
          // it was.
          pos_ = b;
        } else {
          NoFill();
          // Map turns y over, so the corners are sorted again before drawing.
          c_.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        }
        return true;
      }
      default: return true;  // other records are passed over by their length
    }
  }

  // Draws the lines still held; the pen stays at the last point.
  void Flush() {
    if (run_.size() >= 2) {
      c_.Polyline(run_);
      pos_ = run_.back();
    }
    run_.clear();
  }

 private:
  // Metafile point of a drawing point: the drawing centred on the picture's
  // middle, y downwards, every coordinate at or above 0.
  TPoint Map(double x, double y) const {
    // With an extent of 0 to 10 both ways the scale is 1000, hx and hy are 5000 and the margin is
    // 100: point (0, 0) lands at (100, 10100), bottom left, and (10, 10) at (10100, 100), top
    // right.
    const int64_t mx = PlotCut((x - e_.XMin) * f_, kPlotCoordLimit) - hx_;
    const int64_t my = hy_ - PlotCut((y - e_.YMin) * f_, kPlotCoordLimit);
    return Device(mx, my);
  }
  TPoint Device(int64_t mx, int64_t my) const {
    return {PlotClampCoord(mx + hx_ + margin_), PlotClampCoord(my + hy_ + margin_)};
  }

  void SelectPen(int pen) {
    // Pens count from 1; a number outside the table falls back to the first.
    if (pen < 1 || pen > kPlotPenCount) pen = 1;
    color_ = colors_[pen - 1];
    c_.Pen.Color = color_;
    c_.Pen.Width = widths_[pen - 1];
  }
  void NoFill() { c_.Brush.Style = TBrushStyle::bsClear; }
  void HatchFill(double angle) {
    // Hatch lines are drawn in the text colour.
    c_.SetTextColor(color_);
    c_.Brush.Color = color_;
    // Steps of 45 degrees: 0 gives horizontal, 50 gives index 1, 100 gives vertical, and 180
    // starts over. A remainder of -45 or below gives a negative index and so a solid fill.
    const int64_t k = (PlotCut(angle, INT32_MAX) % 180) / 45;
    static constexpr TBrushStyle kHatches[4] = {TBrushStyle::bsHorizontal, TBrushStyle::bsBDiagonal,
                                                TBrushStyle::bsVertical, TBrushStyle::bsFDiagonal};
    c_.Brush.Style = k >= 0 && k < 4 ? kHatches[k] : TBrushStyle::bsSolid;
  }
  // A solid brush makes the background opaque; texts keep a clear one.
  void AfterFill() { c_.SetBkMode(TRANSPARENT); }

  void SetFont(const char* face, double height, double angle) {
    // The scaled height is cut to a whole number first and then enlarged: 0.5 at scale 1000 gives
    // 500, then 665.
    const int32_t h = PlotClampCoord(PlotCut(1.33 * PlotCut(height * f_, kPlotCoordLimit), kPlotCoordLimit));
    c_.Font.Name = face;
    // At least 1, since GDI reads a height of 0 as a request for a default size.
    c_.Font.SetHeight(std::max(1, std::abs(h)));
    // Orientation is in tenths of a degree, so 90 becomes 900.
    c_.Font.Orientation = int32_t(PlotCut(angle * 10, 3600000));
    c_.Font.Color = color_;
    c_.SetTextColor(color_);
  }

  // Draws either a text or a marker. A positive subtype is the number of characters wanted; text
  // starting with a control byte, or no text at all, selects a marker instead.
  bool DrawText(const TPlotRecord& r) {
    const uint8_t* p = r.Payload;
    const size_t n = r.PayloadSize;
    if (n < 30) return false;
    const double x = PlotF32(p), y = PlotF32(p + 4);
    const int16_t font = PlotI16(p + 16);
    const double h = PlotF32(p + 18), angle = PlotF32(p + 22);
    std::string text;
    if (r.Subtype > 0) {
      const size_t want = size_t(r.Subtype);
      size_t at = 30;
      // One block, and a second that continues it when the first is short.
      for (int block = 0; block < 2 && text.size() < want; ++block) {
        // The block's length and its 4 closing bytes, at the least.
        if (n - at < 8) return false;
        const int32_t m = PlotI32(p + at);
        // The block length counts itself and the closing bytes: 13 means 5 characters and moves at
        // on by 4 + 5 + 4 = 13. This check also keeps at within n, which the subtraction in the
        // next round relies on.
        if (m < 8 || size_t(m - 8) > n - at - 8) return false;
        text.append(reinterpret_cast<const char*>(p + at + 4), size_t(m - 8));
        at += 4 + size_t(m - 8) + 4;
      }
      // Blocks may hold more than was asked for; the surplus is dropped.
      if (text.size() > want) text.resize(want);
    }
    const TPoint at = Map(x, y);
    // The unsigned comparison lets letters above 127, such as umlauts, count as text.
    if (!text.empty() && uint8_t(text[0]) >= 32) {
      SetFont(font == 1 ? "Symbol" : "Courier New", h, angle);
      c_.TextOut(at.x, at.y, sys::CodePageToUtf8(text, kPlotCodePage));
      return true;
    }
    // The marker number is the first text byte, or the font field when the subtype announces no
    // text. A number without strokes draws nothing, yet the record still counts as sound.
    const int symbol = r.Subtype >= 1 ? (text.empty() ? 0 : uint8_t(text[0])) : font;
    const auto& strokes = PlotMarkerStrokes();
    if (symbol < 0 || size_t(symbol) >= strokes.size()) return true;
    // Height and rotation are folded into ca and sa, so a grid offset is turned counter-clockwise
    // and scaled in one step.
    const double a = angle * std::numbers::pi / 180, ca = std::cos(a) * h, sa = std::sin(a) * h;
    c_.MoveTo(at.x, at.y);
    pos_ = at;
    for (int code : strokes[size_t(symbol)]) {
      const int g = code % 100;
      const double dx = kPlotGrid[g / 10], dy = kPlotGrid[g % 10];
      const TPoint q = Map(x + dx * ca - dy * sa, y + dx * sa + dy * ca);
      if (code < 100) c_.MoveTo(q.x, q.y);
      else c_.LineTo(q.x, q.y);
      // Keeps the held position equal to the canvas's own, so a pen draw after the marker starts
      // at its last point.
      pos_ = q;
    }
    return true;
  }

  bool DrawNumber(const TPlotRecord& r) {
    const uint8_t* p = r.Payload;
    if (r.PayloadSize < 34) return false;
    const double x = PlotF32(p), y = PlotF32(p + 4);
    const int width = std::clamp<int>(PlotI16(p + 16), 0, 255);
    const double h = PlotF32(p + 18), value = PlotF32(p + 22), angle = PlotF32(p + 26);
    char buf[512];
    // A positive subtype is the number of decimals; otherwise the value is cut to a whole number,
    // 2.9 to 2, and the width is not used. With width at most 255 and 30 decimals the text fits
    // buf: the largest float has 39 digits before the point.
    if (r.Subtype > 0)
      std::snprintf(buf, sizeof buf, "%*.*f", width, std::min<int>(r.Subtype, 30), value);
    else
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(PlotCut(value, INT32_MAX)));
    SetFont("Courier New", h, angle);
    const TPoint at = Map(x, y);
    c_.TextOut(at.x, at.y, buf);
    return true;
  }

  TCanvas& c_;
  TPlotExtent e_;
  double f_;
  int64_t hx_, hy_, margin_;
  TColor colors_[kPlotPenCount]{};
  int32_t widths_[kPlotPenCount]{};
  TColor color_ = clBlack;
  std::vector<TPoint> points_;
  // The pen's position in the drawing's sense; the canvas is moved only
  // where it draws from its own.
  TPoint pos_{};
  std::vector<TPoint> run_;
};

// The header at pos; false when fewer than its 8 bytes are left.
bool PlotHeaderAt(const uint8_t* data, size_t size, size_t pos, TPlotRecord& r) {
  // Needs pos <= size, or the unsigned difference wraps. Length is handed back unchecked; the
  // caller tests it before moving on by it.
  if (size - pos < kPlotHeader) return false;
  r.Length = PlotI32(data + pos);
  r.Type = PlotI16(data + pos + 4);
  r.Subtype = PlotI16(data + pos + 6);
  return true;
}

bool PlotFinite(const TPlotExtent& e) {
  return std::isfinite(e.XMin) && std::isfinite(e.YMin) && std::isfinite(e.XMax) && std::isfinite(e.YMax);
}

}  // namespace

// Reads up to four whole numbers, red, green, blue and width: "255 0 0 5" is red with width 5.
// Reading stops at the first thing that is no number, and the rest stay 0.
TPlotPen ParsePlotPen(const std::string& text) {
  uint32_t v[4] = {0, 0, 0, 0};
  const char* s = text.c_str();
  for (uint32_t& x : v) {
    char* end = nullptr;
    const long long n = std::strtoll(s, &end, 10);
    if (end == s) break;
    x = uint32_t(n);
    s = end;
  }
  return {RGB(uint8_t(v[0] % 256), uint8_t(v[1] % 256), uint8_t(v[2] % 256)), v[3]};
}

TPlotPens PlotPensFrom(const std::function<std::string(int pen)>& read) {
  TPlotPens pens{};
  // Without a reader, each pen is parsed from an empty text and comes out black with width 0.
  for (int k = 1; k <= kPlotPenCount; ++k) pens[k - 1] = ParsePlotPen(read ? read(k) : std::string());
  return pens;
}

std::string PlotCompanionPath(const std::string& plotPath) {
  const size_t slash = plotPath.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Cuts at the first dot of the file name, not the last: /p/plan.1.plt gives /p/plana. Without a
  // dot the "a" is simply added.
  const size_t dot = plotPath.find('.', nameStart);
  return plotPath.substr(0, dot) + "a";
}

std::optional<TPlotExtent> ParsePlotCompanionLine(const std::string& line) {
  double v[4];
  // The four numbers start at fixed columns, 19 apart, so a line of 65 characters or fewer is
  // refused. They are stored in the order of TPlotExtent's fields.
  const size_t starts[4] = {8, 27, 46, 65};
  for (int i = 0; i < 4; ++i) {
    if (starts[i] >= line.size()) return std::nullopt;
    const char* s = line.c_str() + starts[i];
    char* end = nullptr;
    v[i] = std::strtod(s, &end);
    if (end == s || !std::isfinite(v[i])) return std::nullopt;
  }
  return TPlotExtent{v[0], v[1], v[2], v[3]};
}

double PlotScale(const TPlotExtent& e) {
  const double d = std::max(e.XMax - e.XMin, e.YMax - e.YMin);
  // Takes the largest of 1000, 100, 10 and so on that keeps the longer side within 16383 units: a
  // side of 10 keeps 1000, a side of 20 would give 20000 and gets 100. A side of zero or less
  // keeps 1000 too.
  double f = 1000;
  // Bounded for any finite extent: f reaches 0 at the latest.
  while (f * d > 16383) f /= 10;
  return f;
}

std::unique_ptr<TMetafile> ConvertPlotBytes(
    const uint8_t* data, size_t size, const TPlotPens& pens,
    const std::function<std::optional<TPlotExtent>()>& companion) {
  // Null data counts as an empty file; with an extent from the companion it still gives a picture,
  // one without any records drawn.
  if (!data) size = 0;
  TPlotExtent e;
  size_t pos = 0;
  TPlotRecord r;
  // An extent in the data takes two records: the first, exactly 20 bytes long, holds the minima,
  // and the one at offset 20 the maxima at 28 and 32. Of the second only the length is checked,
  // not the type.
  if (PlotHeaderAt(data, size, 0, r) && r.Length == 20 && r.Type == kPlotExtent && r.Subtype == 0 &&
      size >= 20) {
    e.XMin = PlotF32(data + 8);
    e.YMin = PlotF32(data + 12);
    TPlotRecord second;
    if (!PlotHeaderAt(data, size, 20, second) || second.Length < 20 ||
        size_t(second.Length) > size - 20)
      return nullptr;
    e.XMax = PlotF32(data + 28);
    e.YMax = PlotF32(data + 32);
    pos = 20 + size_t(second.Length);
  } else {
    std::optional<TPlotExtent> from = companion ? companion() : std::nullopt;
    if (!from) return nullptr;
    e = *from;
  }
  // NaN or infinity in the extent would spoil the scale and all points derived from it.
  if (!PlotFinite(e)) return nullptr;

  const double f = PlotScale(e);
  const int64_t hx = PlotCut(f * (e.XMax - e.XMin) / 2, kPlotCoordLimit);
  const int64_t hy = PlotCut(f * (e.YMax - e.YMin) / 2, kPlotCoordLimit);
  const int64_t margin = PlotCut(f * std::max(e.XMax - e.XMin, e.YMax - e.YMin) / 100, kPlotCoordLimit);

  // The description: its length field counts the text, which 4 bytes follow.
  std::string description;
  if (PlotHeaderAt(data, size, pos, r) && r.Type == kPlotExtent && r.Subtype == kPlotDescription &&
      r.Length >= 1) {
    const size_t n = size_t(r.Length);
    // The first test guards the subtraction in the second from wrapping. Unlike other records,
    // this one's length leaves out the header: a text of 10 takes 8 + 10 + 4 = 22 bytes.
    if (n > size - pos - kPlotHeader || size - pos - kPlotHeader - n < 4) return nullptr;
    description.assign(reinterpret_cast<const char*>(data + pos + kPlotHeader), n);
    description = sys::CodePageToUtf8(description.substr(0, description.find('\0')), kPlotCodePage);
    pos += kPlotHeader + n + 4;
  }

  auto metafile = std::make_unique<TMetafile>();
  // Twice the half extent plus margin, and one for the middle: 5000 and 100 give 10201. The
  // absolute values keep a reversed extent from making the size negative.
  const int64_t w = 2 * (std::abs(hx) + std::abs(margin)) + 1;
  const int64_t h = 2 * (std::abs(hy) + std::abs(margin)) + 1;
  metafile->SetWidth(PlotClampCoord(std::max<int64_t>(w, 1)));
  metafile->SetHeight(PlotClampCoord(std::max<int64_t>(h, 1)));
  bool sound = true;
  {
    // The canvas records into the metafile, so this inner block ends painter and canvas before the
    // metafile is handed out.
    TMetafileCanvas canvas(*metafile, nullptr, "", description);
    // A record of the file makes at most a few steps, most one or none.
    canvas.Reserve(std::min<size_t>((size - pos) / 20, size_t(1) << 22) + 16);
    TPlotPainter painter(canvas, e, f, hx, hy, margin, pens);
    while (PlotHeaderAt(data, size, pos, r)) {
      // A length below 8 could leave pos standing still or move it backwards, and one beyond the
      // data would be read past its end. Fewer than 8 bytes after the last record simply end the
      // loop.
      if (r.Length < int32_t(kPlotHeader) || size_t(r.Length) > size - pos) {
        sound = false;
        break;
      }
      r.Payload = data + pos + kPlotHeader;
      r.PayloadSize = size_t(r.Length) - kPlotHeader;
      if (!painter.Draw(r)) {
        sound = false;
        break;
      }
      pos += size_t(r.Length);
    }
    painter.Flush();
  }
  if (!sound) return nullptr;
  return metafile;
}

std::unique_ptr<TMetafile> ConvertPlotFile(const std::string& path, const TPlotPens& pens) {
  int error = 0;
  std::FILE* f = sys::OpenFileForReading(path, error);
  if (!f) return nullptr;
  std::vector<uint8_t> bytes;
  // The size is just a hint for the reservation; the loop reads until the file ends, whatever it
  // said.
  if (const int64_t known = sys::FileSize(path); known > 0) bytes.reserve(size_t(known));
  uint8_t buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return nullptr;
  // Captures path by reference, which holds because ConvertPlotBytes calls it before returning.
  // The companion file is not opened when the plot carries its own extent.
  auto companion = [&path]() -> std::optional<TPlotExtent> {
    int err = 0;
    std::FILE* c = sys::OpenFileForReading(PlotCompanionPath(path), err);
    if (!c) return std::nullopt;
    // The first line, of at most 99 characters.
    char line[100] = {};
    const bool got = std::fgets(line, sizeof line, c) != nullptr;
    std::fclose(c);
    if (!got) return std::nullopt;
    // Line ends are cut off so that they do not count towards the length the column check looks
    // at.
    return ParsePlotCompanionLine(std::string(line, std::strcspn(line, "\r\n")));
  };
  return ConvertPlotBytes(bytes.data(), bytes.size(), pens, companion);
}

}  // namespace zelrtf
