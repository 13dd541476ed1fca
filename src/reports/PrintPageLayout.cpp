/*
 * Turns a paper, fixed or read from a printer, into a picture with margin lines, and converts
 * sizes for raster output. The functions keep no state: a geometry goes into LayoutPagePicture,
 * and its picture goes into the functions that place, drag and limit the lines. Lines are whole
 * picture pixels while margins are millimetres, so the scale K is used in both directions and
 * rounding decides which value is kept. The raster functions at the end work apart from the page
 * picture.
 */
#include "reports/PrintPageLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kPrintPageMmPerInch = 25.4;

int32_t PrintPageRound(double v) { return int32_t(std::lround(v)); }

// The next whole millimetre up; a value a hair above a whole one (rounding
// of the pixel sizes) stays that whole one.
double PrintPageNextMm(double mm) { return std::ceil(mm - 1e-6); }

// A margin's distance from its paper edge, rounded to 0.1 mm.
double PrintPageTenth(double mm) { return std::round(mm * 10.0) / 10.0; }

}  // namespace

// Sheets are upright, and inch sizes are rounded to whole millimetres: 8.5 in is 215.9 mm and
// stands as 216. FixedPaperGeometry finds a paper by its position, so the order matters.
const std::array<TPrintPaperEntry, kPrintPaperCount>& PrintPaperTable() {
  static const std::array<TPrintPaperEntry, kPrintPaperCount> table{{
      {"ISO A4 210 x 297 mm", 210, 297},
      {"ISO A3 297 x 420 mm", 297, 420},
      {"ISO A2 420 x 594 mm", 420, 594},
      {"ISO A1 594 x 841 mm", 594, 841},
      {"ISO A0 841 x 1189 mm", 841, 1189},
      {"ANSI A 8.5 x 11 in", 216, 279},
      {"ANSI B 11 x 17 in", 279, 432},
      {"ANSI C 17 x 22 in", 432, 559},
      {"ANSI D 22 x 34 in", 559, 864},
      {"ANSI E 34 x 44 in", 864, 1118},
      {"Legal 8.5 x 14 in", 216, 356},
      {"Executive 7.25 x 10.5 in", 184, 267},
  }};
  return table;
}

// An index outside the table takes the nearest end: -1 gives the first entry, 12 the last.
TPrintPaperGeometry FixedPaperGeometry(int32_t index, bool landscape) {
  const TPrintPaperEntry& e = PrintPaperTable()[size_t(std::clamp(index, 0, kPrintPaperCount - 1))];
  TPrintPaperGeometry g;
  g.WidthMm = landscape ? e.HeightMm : e.WidthMm;
  g.HeightMm = landscape ? e.WidthMm : e.HeightMm;
  return g;
}

TPrintPaperGeometry PrinterPaperGeometry(const prn::TDeviceValues& dv) {
  TPrintPaperGeometry g;
  g.Device = true;
  // A missing resolution counts as 300 dpi, which keeps the divisions below from dividing by zero.
  const double dpiX = dv.DpiX > 0 ? dv.DpiX : 300, dpiY = dv.DpiY > 0 ? dv.DpiY : 300;
  // At 600 dpi, 4960 pixels are 209.97 mm and become 210.
  g.WidthMm = PrintPageNextMm(dv.PhysicalWidth / dpiX * kPrintPageMmPerInch);
  g.HeightMm = PrintPageNextMm(dv.PhysicalHeight / dpiY * kPrintPageMmPerInch);
  const double a = dv.OffsetX / dpiX * kPrintPageMmPerInch;
  const double b = dv.OffsetY / dpiY * kPrintPageMmPerInch;
  // With a width of 210, a left offset of 4 and a printable width of 202, 4 mm remain on the
  // right. A printable width of 0 would leave 206, more than half the sheet, so the left value
  // serves instead.
  double c = g.WidthMm - dv.HorzSizeMm - a;
  double d = g.HeightMm - dv.VertSizeMm - b;
  if (c < 0 || c >= g.WidthMm / 2) c = a;
  if (d < 0 || d >= g.HeightMm / 2) d = b;
  g.Unprintable = {a, b, c, d};
  return g;
}

TPrintPagePicture LayoutPagePicture(const TPrintPaperGeometry& paper, int32_t boxWidth, int32_t boxHeight) {
  TPrintPagePicture pic;
  pic.Paper = paper;
  const double longer = std::max(paper.WidthMm, paper.HeightMm);
  // A sheet of 210 x 297 gets K = 220 / 297 = 0.741 and a picture of 156 x 220 pixels. A sheet
  // without size gets 1, since K is a divisor later.
  pic.K = longer > 0 ? kPrintPageLongSide / longer : 1;
  const int32_t w = PrintPageRound(paper.WidthMm * pic.K), h = PrintPageRound(paper.HeightMm * pic.K);
  const int32_t left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
  pic.PaperRect = TRect{left, top, left + w, top + h};
  pic.Printable = pic.PaperRect;
  if (paper.Device) {
    const TPrintSides& u = paper.Unprintable;
    pic.Printable.Left += PrintPageRound(pic.K * u[psLeft] + 1);
    pic.Printable.Top += PrintPageRound(pic.K * u[psTop] + 1);
    pic.Printable.Right -= PrintPageRound(pic.K * u[psRight] + 1);
    pic.Printable.Bottom -= PrintPageRound(pic.K * u[psBottom] + 1);
  }
  return pic;
}

namespace {

// Keeps a pair of opposite lines (low, high) inside [lo, hi] and at least
// the gap apart: the low line gives way first, the high one when the low
// one would leave the limits. Answers which lines moved.
void PrintPageKeepPair(int32_t& low, int32_t& high, int32_t lo, int32_t hi, bool& lowMoved, bool& highMoved) {
  const int32_t low0 = low, high0 = high;
  // std::clamp needs an upper limit that is not below the lower one, hence the inner max.
  low = std::clamp(low, lo, std::max(lo, hi));
  high = std::clamp(high, lo, std::max(lo, hi));
  // With limits 10 to 100, the pair 50 and 53 becomes 45 and 53; the pair 12 and 14 would put low
  // at 6, so it becomes 10 and 18.
  if (high - low < kPrintMarginGap) {
    low = high - kPrintMarginGap;
    if (low < lo) {
      low = lo;
      high = low + kPrintMarginGap;
    }
  }
  lowMoved = low != low0;
  highMoved = high != high0;
}

TPrintSides PrintPageLineMargins(const TPrintPagePicture& pic, const TPrintMarginLines& l) {
  const TRect& p = pic.PaperRect;
  return {PrintPageTenth(std::abs(l.Left - p.Left) / pic.K), PrintPageTenth(std::abs(l.Top - p.Top) / pic.K),
          PrintPageTenth(std::abs(p.Right - l.Right) / pic.K), PrintPageTenth(std::abs(p.Bottom - l.Bottom) / pic.K)};
}

}  // namespace

TPrintMarginState PlaceMarginLines(const TPrintPagePicture& pic, const TPrintSides& margins) {
  TPrintMarginState st;
  for (int i = 0; i < 4; ++i) st.Margins[size_t(i)] = std::max(margins[size_t(i)], pic.Paper.Unprintable[size_t(i)]);
  const TRect& p = pic.PaperRect;
  TPrintMarginLines& l = st.Lines;
  l.Left = p.Left + PrintPageRound(st.Margins[psLeft] * pic.K);
  l.Top = p.Top + PrintPageRound(st.Margins[psTop] * pic.K);
  l.Right = p.Right - PrintPageRound(st.Margins[psRight] * pic.K);
  l.Bottom = p.Bottom - PrintPageRound(st.Margins[psBottom] * pic.K);
  bool moved[4];
  PrintPageKeepPair(l.Left, l.Right, pic.Printable.Left, pic.Printable.Right, moved[psLeft], moved[psRight]);
  PrintPageKeepPair(l.Top, l.Bottom, pic.Printable.Top, pic.Printable.Bottom, moved[psTop], moved[psBottom]);
  const TPrintSides fromLines = PrintPageLineMargins(pic, l);
  // Lines that stayed keep the typed margin, since a pixel is coarser than 0.1 mm: on a sheet 297
  // mm long, 14 mm lands 10 pixels from the edge, which would read back as 13.5.
  for (int i = 0; i < 4; ++i)
    if (moved[i]) st.Margins[size_t(i)] = fromLines[size_t(i)];
  return st;
}

TPrintMarginState DragMarginLines(const TPrintPagePicture& pic, const TPrintMarginLines& lines, int32_t handle,
                                  TPoint p) {
  TPrintMarginState st;
  TPrintMarginLines& l = st.Lines;
  l = lines;
  // A corner handle moves two lines, a side handle one; the middle handle 8 matches none, so the
  // lines stay and only the margins are worked out again.
  const bool left = handle == 0 || handle == 3 || handle == 5;
  const bool right = handle == 2 || handle == 4 || handle == 7;
  const bool top = handle == 0 || handle == 1 || handle == 2;
  const bool bottom = handle == 5 || handle == 6 || handle == 7;
  const TRect& lim = pic.Printable;
  // The dragged line stops at the gap and the opposite one stays put: with Right at 100, a drop at
  // 97 puts Left at 92.
  if (left) l.Left = std::clamp(std::min(p.x, l.Right - kPrintMarginGap), lim.Left, std::max(lim.Left, lim.Right));
  if (right) l.Right = std::clamp(std::max(p.x, l.Left + kPrintMarginGap), lim.Left, std::max(lim.Left, lim.Right));
  if (top) l.Top = std::clamp(std::min(p.y, l.Bottom - kPrintMarginGap), lim.Top, std::max(lim.Top, lim.Bottom));
  if (bottom) l.Bottom = std::clamp(std::max(p.y, l.Top + kPrintMarginGap), lim.Top, std::max(lim.Top, lim.Bottom));
  st.Margins = PrintPageLineMargins(pic, l);
  return st;
}

// A left paper edge at 42 and the right line at 180 leave 180 - 8 - 42 = 130 pixels for the left
// margin, 175.5 mm at K = 220 / 297.
TPrintSides MarginMaximums(const TPrintPagePicture& pic, const TPrintMarginLines& l) {
  const TRect& p = pic.PaperRect;
  auto mm = [&](int32_t px) { return std::max(0.0, px / pic.K); };
  return {mm(l.Right - kPrintMarginGap - p.Left), mm(l.Bottom - kPrintMarginGap - p.Top),
          mm(p.Right - (l.Left + kPrintMarginGap)), mm(p.Bottom - (l.Top + kPrintMarginGap))};
}

std::array<int32_t, 4> MarginsInTenths(const TPrintSides& m) {
  return {PrintPageRound(m[0] * 10), PrintPageRound(m[1] * 10), PrintPageRound(m[2] * 10), PrintPageRound(m[3] * 10)};
}

std::array<TRect, 9> MarginHotRects(const TPrintMarginLines& l) {
  const int32_t cx = (l.Left + l.Right) / 2, cy = (l.Top + l.Bottom) / 2;
  // The order must match the handle numbers DragMarginLines tests for.
  const TPoint pts[8] = {{l.Left, l.Top},  {cx, l.Top},      {l.Right, l.Top}, {l.Left, cy},
                         {l.Right, cy},    {l.Left, l.Bottom}, {cx, l.Bottom},  {l.Right, l.Bottom}};
  std::array<TRect, 9> r;
  for (int i = 0; i < 8; ++i) r[size_t(i)] = TRect{pts[i].x - 2, pts[i].y - 2, pts[i].x + 3, pts[i].y + 3};
  const int32_t hw = (l.Right - l.Left) / 4, hh = (l.Bottom - l.Top) / 4;
  r[8] = TRect{cx - hw, cy - hh, cx + hw, cy + hh};
  return r;
}

// ---- Raster outputs --------------------------------------------------------

int32_t ClampPrintDpi(int32_t dpi) { return std::clamp(dpi, kPrintDpiMin, kPrintDpiMax); }

int32_t BitmapUnitToPixels(double value, int32_t unit, int32_t dpi) {
  double px = 0;
  switch (unit) {
    case pbuPixel: px = value; break;
    case pbuMm: px = value * dpi / kPrintPageMmPerInch; break;
    case pbuCm: px = value * dpi / (kPrintPageMmPerInch / 10); break;
    case pbuInch: px = value * dpi; break;
    default: return -1;
  }
  // The negated test also catches NaN, and the cut-off keeps the rounded result inside int32_t.
  if (!(px < 2e9)) return std::numeric_limits<int32_t>::max();
  return PrintPageRound(std::max(0.0, px));
}

double BitmapPixelsToUnit(int32_t pixels, int32_t unit, int32_t dpi) {
  const double d = dpi > 0 ? dpi : 96;
  switch (unit) {
    case pbuPixel: return pixels;
    case pbuMm: return std::round(pixels * kPrintPageMmPerInch / d);
    case pbuCm: return pixels * (kPrintPageMmPerInch / 10) / d;
    case pbuInch: return pixels / d;
    default: return pixels;
  }
}

std::string BitmapFieldText(double value, int32_t unit) {
  if (unit == pbuPixel || unit == pbuMm) return std::to_string(int64_t(std::llround(value)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", value);
  return buf;
}

double BitmapHeightFromWidth(double width, double ratio, int32_t unit) {
  const double h = ratio > 0 ? width / ratio : width;
  return unit == pbuPixel || unit == pbuMm ? std::round(h) : h;
}

double BitmapWidthFromHeight(double height, double ratio, int32_t unit) {
  const double w = ratio > 0 ? height * ratio : height;
  return unit == pbuPixel || unit == pbuMm ? std::round(w) : w;
}

double ClampBitmapField(double value) {
  // NaN is the one value not equal to itself; std::clamp would hand it through.
  if (!(value == value)) return kPrintBitmapFieldMin;
  return std::clamp(value, kPrintBitmapFieldMin, kPrintBitmapFieldMax);
}

bool ClampBitmapPixels(TSize& size) {
  bool shrunk = false;
  if (size.cx < 1) size.cx = 1;
  if (size.cy < 1) size.cy = 1;
  double f = 1;
  const double side = std::max(size.cx, size.cy);
  if (side > kPrintBitmapMaxSide) f = kPrintBitmapMaxSide / side;
  const double area = double(size.cx) * f * double(size.cy) * f;
  // Both sides shrink by the same factor, so the area's excess goes in as a square root. 40000 x
  // 20000 is first scaled to a long side of 32767 and then on to 23170 x 11585.
  if (area > double(kPrintBitmapMaxPixels)) f *= std::sqrt(double(kPrintBitmapMaxPixels) / area);
  if (f < 1) {
    shrunk = true;
    // Rounding down keeps the result within the limits; a very thin picture such as 100000 x 1
    // still keeps 1 pixel.
    size.cx = std::max(1, int32_t(std::floor(size.cx * f)));
    size.cy = std::max(1, int32_t(std::floor(size.cy * f)));
  }
  return shrunk;
}
