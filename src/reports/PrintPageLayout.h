// The page picture of the printer dialog without a window: the fixed paper
// sizes, the paper of a printer in whole millimetres with its unprintable
// widths, the paper scaled into the picture, the four margin lines placed
// from typed margins or dragged by their handles (kept inside the printable
// area and at least 8 pixels apart), and the size of a raster output in
// its units, kept to sizes a bitmap can have.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/PrintSystem.h"

// The fixed papers of DXF output and of a printer that is not ready.
struct TPrintPaperEntry {
  const char* Name;
  int32_t WidthMm, HeightMm;
};
constexpr int32_t kPrintPaperCount = 12;
const std::array<TPrintPaperEntry, kPrintPaperCount>& PrintPaperTable();

// The longer paper side in the page picture, in pixels.
constexpr int32_t kPrintPageLongSide = 220;
// The least distance between opposite margin lines, in pixels.
constexpr int32_t kPrintMarginGap = 8;

// Sides in the order left, top, right, bottom.
enum TPrintSide : int32_t { psLeft = 0, psTop = 1, psRight = 2, psBottom = 3 };
using TPrintSides = std::array<double, 4>;

// A paper in mm with its unprintable widths (left, top, right, bottom).
struct TPrintPaperGeometry {
  double WidthMm = 210, HeightMm = 297;
  TPrintSides Unprintable{0, 0, 0, 0};
  bool Device = false;  // a ready printer's paper: its printable area limits the lines
};
// A fixed paper, width and height swapped for landscape; no unprintable widths.
TPrintPaperGeometry FixedPaperGeometry(int32_t index, bool landscape);
// A printer's paper from its device values: the sheet in whole mm (the
// next whole millimetre up), the left and top unprintable widths from the
// printable area's offset, the right and bottom ones what remains (the left
// or top one instead when that is negative or at least half the paper).
TPrintPaperGeometry PrinterPaperGeometry(const prn::TDeviceValues& dv);

// The paper scaled into a page picture of the given size.
struct TPrintPagePicture {
  TPrintPaperGeometry Paper;
  double K = 1;        // picture pixels per mm
  TRect PaperRect;     // the sheet in the picture
  TRect Printable;     // the lines may not leave it
};
// For a printer's paper the printable limits lie round(k w + 1) pixels
// inside each edge (w its unprintable width); otherwise they are the edges.
TPrintPagePicture LayoutPagePicture(const TPrintPaperGeometry& paper, int32_t boxWidth, int32_t boxHeight);

// The four margin lines, in picture pixels (x of left and right, y of top and bottom).
struct TPrintMarginLines {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Lines and margins (mm) after placing or dragging.
struct TPrintMarginState {
  TPrintMarginLines Lines;
  TPrintSides Margins{0, 0, 0, 0};
};
// Places the lines from typed margins (mm): at the paper edges plus
// round(margin k), inside the printable limits, opposite lines at least
// kPrintMarginGap apart (the left or top line gives way, or the right or
// bottom one when the first cannot). A margin below its side's unprintable
// width is raised to it; the margins of lines that moved follow them.
TPrintMarginState PlaceMarginLines(const TPrintPagePicture& pic, const TPrintSides& margins);
// The drag handles: 0 top-left, 1 top, 2 top-right, 3 left, 4 right,
// 5 bottom-left, 6 bottom, 7 bottom-right; 8 the middle area.
constexpr int32_t kPrintHandleMiddle = 8;
// The lines with handle h dropped at point p: the lines of that handle
// follow p inside the printable limits and the gap; the margins are the
// lines' distances to the paper edges / k.
TPrintMarginState DragMarginLines(const TPrintPagePicture& pic, const TPrintMarginLines& lines, int32_t handle,
                                  TPoint p);
// The largest margin (mm) of each side that leaves the opposite line where
// it is and the gap between: (distance to the opposite line - gap) / k,
// measured from the side's paper edge.
TPrintSides MarginMaximums(const TPrintPagePicture& pic, const TPrintMarginLines& lines);
// The margins in 0.1 mm as handed to the composer: round(mm x 10).
std::array<int32_t, 4> MarginsInTenths(const TPrintSides& margins);
// The nine hot rectangles of the lines: the eight handles (5 x 5 squares
// around their points) and the middle area (half the margin rectangle
// around its centre).
std::array<TRect, 9> MarginHotRects(const TPrintMarginLines& lines);

// ---- Raster outputs --------------------------------------------------------

// Units of the bitmap size fields.
enum TPrintBitmapUnit : int32_t { pbuPixel = 0, pbuMm = 1, pbuCm = 2, pbuInch = 3 };
// The fields' limits and the resolution's.
constexpr double kPrintBitmapFieldMin = 1;
constexpr double kPrintBitmapFieldMax = 5000;
constexpr int32_t kPrintDpiMin = 10;
constexpr int32_t kPrintDpiMax = 1000;
// The largest bitmap side and area the raster outputs make, in pixels.
constexpr int32_t kPrintBitmapMaxSide = 32767;
constexpr int64_t kPrintBitmapMaxPixels = int64_t(1) << 28;

int32_t ClampPrintDpi(int32_t dpi);
// A size in a unit as pixels (pixels and mm as integers; cm and in as decimals).
int32_t BitmapUnitToPixels(double value, int32_t unit, int32_t dpi);
// Pixels in a unit: whole numbers for pixels and mm.
double BitmapPixelsToUnit(int32_t pixels, int32_t unit, int32_t dpi);
// The text of a field: integers for pixels and mm, "%f" for cm and inches.
std::string BitmapFieldText(double value, int32_t unit);
// The other side from one side at the ratio width / height.
double BitmapHeightFromWidth(double width, double ratio, int32_t unit);
double BitmapWidthFromHeight(double height, double ratio, int32_t unit);
// A field value kept inside the fields' limits.
double ClampBitmapField(double value);
// A requested bitmap size kept to what a bitmap can have (each side 1 to
// kPrintBitmapMaxSide, the area at most kPrintBitmapMaxPixels, the ratio
// kept when it shrinks); true when it had to shrink.
bool ClampBitmapPixels(TSize& size);
