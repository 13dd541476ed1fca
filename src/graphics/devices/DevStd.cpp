/*
 * Maps world coordinates to the pixels of a raster divided into viewports, and gives drawing,
 * clipping and measuring a common base that devices override. Vp is a working copy of the selected
 * viewport's record: selecting loads it from the list, RecalcTransform derives the scales from it,
 * and StoreWindow writes it back. Create comes first, as it prepares the record lists and adds the
 * first two viewports. Figures in the base class are broken down into MoveTo and LineTo or their
 * 3D forms, so a device that supplies those gets the rest. Clipping works in world units against
 * the window in Vp; the paper functions turn metres on paper into world offsets.
 */
#include "graphics/devices/DevStd.h"

#include "graphics/devices/DevDXF.h"

#include "foundation/geometry/ArcGeom.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A direction this short or shorter counts as having no direction; Normalise then refuses it
// instead of dividing by almost nothing.
constexpr double kNormTolerance = 1e-16;

}  // namespace

TPaintDevice::TPaintDevice() {
  for (double& w : LineWidths) w = 0.1;
}

TPaintDevice::~TPaintDevice() = default;

// The order matters: the record lists must know their record size before AddViewport appends to
// them, and FitMode, Aspect and MinWindow must be set before the first window is fitted.
void TPaintDevice::Create(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY,
                          int32_t pixelMultiplier, double minWindow, bool flipX, bool rowsDown,
                          bool hasBitmap) {
  Width = width;
  Height = height;
  DpiX = dpiX;
  DpiY = dpiY;
  // Horizontal over vertical resolution: 200 by 100 dpi gives 2, pixels half as wide as they are
  // high. A vertical resolution of zero counts as square pixels.
  Aspect = dpiY ? double(dpiX) / dpiY : 1.0;
  PixelMultiplier = pixelMultiplier;
  MinWindow = minWindow;
  FlipX = flipX;
  RowsDown = rowsDown;
  CoordLimit = 32767;
  FitMode = 0;
  Color = clBlack;
  AutoPresent = true;
  DirtyFlags = 15;
  for (double& w : LineWidths) w = 0.1;
  LineWeight = 0;
  Styles.Create(int32_t(sizeof(TPaintStyleRec)));
  Viewports.Create(int32_t(sizeof(TViewportRec)));
  StyleRec = TPaintStyleRec{};
  CurrentStyle = 0;
  HasBitmap = hasBitmap;
  if (hasBitmap) {
    // A bitmap is at least one pixel each way, even for a raster of size zero; Width and Height
    // keep the numbers given.
    ownedBitmap_ = std::make_unique<TBitmap>(std::max(1, width), std::max(1, height));
    Bitmap = ownedBitmap_.get();
    OwnsBitmap = true;
    BitmapCanvas = &Bitmap->Canvas();
    // The canvas stays locked while its bitmap is attached; SetBitmap unlocks it before putting
    // another in its place.
    BitmapCanvas->Lock();
    BitmapDC = BitmapCanvas;
  }
  OutputFlags = hasBitmap ? kOutputBitmap : kOutputCanvas;
  // Viewport 1 is the whole raster; viewport 2, the same, is where drawings go.
  AddViewport(0, 0, width - 1, height - 1, 0, 0, width - 1, height - 1);
  // AddViewport selects what it adds, so viewport 2 is the current one after Create.
  AddViewport(0, 0, width - 1, height - 1, 0, 0, width - 1, height - 1);
  SetBkMode(0);
  SetBkColor(clWhite);
}

// ---- styles -------------------------------------------------------------------

int32_t TPaintDevice::AddStyle(const std::string& name, TColor color, uint8_t penStyle) {
  TPaintStyleRec r{};
  r.Name.Set(name);
  r.Color = color;
  r.PenStyle = penStyle;
  r.Flag1 = r.Flag2 = 1;
  int32_t n = int32_t(Styles.Append(&r));
  // Selecting the new style loads StyleRec and tells OnStyleChange, so adding a style also changes
  // the style in use.
  SelectStyle(n);
  return n;
}

// Styles count from 1. A number out of range leaves the selection as it is and raises no event.
// StyleRec is a copy: a later PutStyle to the same number shows in it once the style is selected
// again.
void TPaintDevice::SelectStyle(int32_t n) {
  if (n < 1 || n > StyleCount()) return;
  Styles.Get(n, &StyleRec);
  CurrentStyle = n;
  if (OnStyleChange) OnStyleChange(this);
}

// Returns the former number for the caller to switch back with. Before any style is selected that
// is 0, which SelectStyle ignores, so switching back then leaves style n selected.
int32_t TPaintDevice::SwitchStyle(int32_t n) {
  int32_t old = CurrentStyle;
  SelectStyle(n);
  return old;
}

bool TPaintDevice::GetStyle(int32_t n, TPaintStyleRec& rec) const { return Styles.Get(n, &rec); }

void TPaintDevice::PutStyle(int32_t n, const TPaintStyleRec& rec) {
  if (n >= 1) Styles.Put(n, &rec);
}

int64_t TPaintDevice::StyleColorNumber(int64_t color) const {
  // The style selected now decides, not the colour: with none selected or one up to 88 the number
  // passes through unchanged, from 89 on it becomes a DXF standard colour number.
  if (CurrentStyle <= 88) return color;
  return DXFStandardColorNumber(color);
}

// ---- viewports ----------------------------------------------------------------

static void Order(int32_t& a, int32_t& b) { if (a > b) std::swap(a, b); }
static void Order(double& a, double& b) { if (a > b) std::swap(a, b); }

// Corners may come in either order; sorting them keeps Right - Left and the window extents from
// being negative, which the transform and the clipping count on. The record is appended before it
// is selected because SelectViewport reads it from the list.
int32_t TPaintDevice::AddViewport(int32_t left, int32_t top, int32_t right, int32_t bottom, double x1,
                                  double y1, double x2, double y2) {
  Order(left, right);
  Order(top, bottom);
  Order(x1, x2);
  Order(y1, y2);
  TViewportRec r{left, top, right, bottom, x1, y1, x2, y2};
  int32_t n = int32_t(Viewports.Append(&r));
  SelectViewport(n);
  SetWindow(x1, y1, x2, y2);
  return n;
}

// Takes pixels counted from the left and from the top and mirrors them where the device counts the
// other way. With Height 100 and rows counted upwards, rows 0 to 9 become 99 to 90, which
// AddViewport then sorts.
int32_t TPaintDevice::AddViewportScreen(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        double x1, double y1, double x2, double y2) {
  if (FlipX) { left = Width - left - 1; right = Width - right - 1; }
  if (!RowsDown) { top = Height - top - 1; bottom = Height - bottom - 1; }
  return AddViewport(left, top, right, bottom, x1, y1, x2, y2);
}

// Rows and columns count from 1; a second row or column of 0 means the same as the first. Returns
// 0, and adds nothing, when the grid is not set or a cell lies outside it.
int32_t TPaintDevice::AddGridViewport(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  if (row2 == 0) row2 = row1;
  if (col2 == 0) col2 = col1;
  if (GridRows < 1 || GridCols < 1 || col1 < 1 || col1 > GridCols || col2 < 1 || col2 > GridCols ||
      row1 < 1 || row1 > GridRows || row2 < 1 || row2 > GridRows)
    return 0;
  TViewportRec v1{};
  GetViewport(1, v1);
  int32_t w1 = v1.Right - v1.Left, h1 = v1.Bottom - v1.Top;
  Order(row1, row2);
  Order(col1, col2);
  // Whole pixels per cell, so a remainder stays free at the far edges. An extent of 800 in 4
  // columns gives cells of 200, and column 2 spans 200 to 399 from the left edge of viewport 1.
  int32_t cellW = w1 / GridCols, cellH = h1 / GridRows;
  double x2, y2;
  // The longer side of the whole raster, not of the cell, becomes 1000 units: 800 by 400 gives a
  // window of 1000 by 500.
  if (h1 > w1) { y2 = 1000; x2 = 1000.0 * w1 / h1; }
  else { x2 = 1000; y2 = w1 ? 1000.0 * h1 / w1 : 1000; }
  // The window is to be taken exactly as given; the mode stays in force for later windows too.
  FitMode = 1;
  return AddViewportScreen(v1.Left + (col1 - 1) * cellW, v1.Top + (row1 - 1) * cellH,
                           v1.Left + col2 * cellW - 1, v1.Top + row2 * cellH - 1, 0, 0, x2, y2);
}

void TPaintDevice::DeleteViewport(int32_t n) {
  if (n >= 1 && n <= ViewportCount()) Viewports.Delete(n);
}

bool TPaintDevice::GetViewport(int32_t n, TViewportRec& rec) const { return Viewports.Get(n, &rec); }

void TPaintDevice::PutViewport(int32_t n, const TViewportRec& rec) {
  if (n >= 1) Viewports.Put(n, &rec);
}

void TPaintDevice::GetViewportWindow(int32_t n, double& xMin, double& yMin, double& xMax, double& yMax) const {
  TViewportRec r{};
  GetViewport(n, r);
  xMin = r.XMin; yMin = r.YMin; xMax = r.XMax; yMax = r.YMax;
}

// Loads Vp from the list, so changes made to Vp but not stored are lost here. The transform is
// renewed before ApplyViewport so that a handler finds scales that fit the new viewport. A number
// out of range changes nothing.
void TPaintDevice::SelectViewport(int32_t n) {
  if (n < 1 || n > ViewportCount()) return;
  Viewports.Get(n, &Vp);
  CurrentViewport = n;
  RecalcTransform();
  ApplyViewport();
}

int32_t TPaintDevice::SwitchViewport(int32_t n) {
  int32_t old = CurrentViewport;
  SelectViewport(n);
  return old;
}

// Works through the selection: viewport n becomes current, its rectangle and window are replaced
// in Vp, and the viewport current before is selected again.
void TPaintDevice::DefineViewport(int32_t n, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  double x1, double y1, double x2, double y2) {
  int32_t old = CurrentViewport;
  SelectViewport(n);
  Order(left, right);
  Order(top, bottom);
  Order(x1, x2);
  Order(y1, y2);
  Vp.Left = left; Vp.Top = top; Vp.Right = right; Vp.Bottom = bottom;
  Vp.XMin = x1; Vp.YMin = y1; Vp.XMax = x2; Vp.YMax = y2;
  // The window is fitted to the new rectangle, so the rectangle has to be in Vp by now.
  RecalcTransform();
  SetWindow(x1, y1, x2, y2);
  // Needed even when n was current already: it announces the new rectangle through ApplyViewport.
  SelectViewport(old);
}

void TPaintDevice::DefineViewportScreen(int32_t n, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        double x1, double y1, double x2, double y2) {
  // The same mirroring as in AddViewportScreen; DefineViewport puts the swapped edges in order.
  if (FlipX) { left = Width - left - 1; right = Width - right - 1; }
  if (!RowsDown) { top = Height - top - 1; bottom = Height - bottom - 1; }
  DefineViewport(n, left, top, right, bottom, x1, y1, x2, y2);
}

// ---- window -------------------------------------------------------------------

uint8_t TPaintDevice::SetFitMode(uint8_t mode) {
  // The former mode is returned for the caller to restore. Windows already set stay as they are.
  uint8_t old = FitMode;
  FitMode = mode;
  return old;
}

// Mode 0 fits the wished window into the viewport about its centre at one scale for both
// directions; mode 1 takes it as given, distorted if need be; any other mode leaves the window
// alone.
void TPaintDevice::SetWindowEx(uint8_t mode, double x1, double y1, double x2, double y2) {
  double w = Vp.Right - Vp.Left, h = Vp.Bottom - Vp.Top;
  if (mode == 0) {
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // World units per pixel that each direction would need, the horizontal one corrected for
    // pixels that are not square. For w 200, h 100, Aspect 1 and a window 0 to 100 both ways, rx
    // is 0.5 and ry is 1.
    double rx = float((x2 - x1) * Aspect / w), ry = float((y2 - y1) / h);
    // The larger need wins so that the whole window fits: here 1, which widens x to -50 to 150 and
    // leaves y at 0 to 100. MinWindow is the smallest scale allowed and gives a window without
    // extent a size.
    double g = std::max(std::max(rx, ry), MinWindow);
    Vp.XMin = cx - w * g / 2 / Aspect;
    Vp.YMin = cy - h * g / 2;
    Vp.XMax = w * g / Aspect + Vp.XMin;
    Vp.YMax = h * g + Vp.YMin;
  } else if (mode == 1) {
    Vp.XMin = x1; Vp.YMin = y1; Vp.XMax = x2; Vp.YMax = y2;
  }
  StoreWindow();
}

// Every change to Vp's window has to end up in the list, or the next SelectViewport would bring
// the old one back. Unlike a selection, this raises no viewport event.
void TPaintDevice::StoreWindow() {
  PutViewport(CurrentViewport, Vp);
  RecalcTransform();
}

// Puts the window's lower left corner at the given point at the present scale. The far corner
// comes from the old world units per pixel, so it has to be worked out before StoreWindow derives
// them anew.
void TPaintDevice::PlaceWindow(double x0, double y0) {
  Vp.XMax = x0 + (VpWidth - 1) * WorldPerPixelX;
  Vp.YMax = y0 + (VpHeight - 1) * WorldPerPixelY;
  Vp.XMin = x0;
  Vp.YMin = y0;
  StoreWindow();
}

// Both ends move alike, so the scale stays and the offsets change.
void TPaintDevice::PanWindow(double dx, double dy) {
  Vp.XMin += dx; Vp.XMax += dx; Vp.YMin += dy; Vp.YMax += dy;
  StoreWindow();
}

// Sets a window of w by h, times scale in thousandths, about the present centre. Half of 1/1000
// gives the 2000: w 400 at scale 500 reaches 100 to each side, a window 200 wide.
void TPaintDevice::ZoomWindow(double w, double h, double scale) {
  double cx = (Vp.XMin + Vp.XMax) / 2, cy = (Vp.YMin + Vp.YMax) / 2;
  double hw = w * scale / 2000, hh = h * scale / 2000;
  SetWindow(cx - hw, cy - hh, cx + hw, cy + hh);
}

void TPaintDevice::ZoomWindowEx(double w, double h, double scaleX, double scaleY) {
  double cx = (Vp.XMin + Vp.XMax) / 2, cy = (Vp.YMin + Vp.YMax) / 2;
  double hw = w * scaleX / 2000, hh = h * scaleY / 2000;
  SetWindow(cx - hw, cy - hh, cx + hw, cy + hh);
}

// World units per pixel, vertical over horizontal, from the stored record rather than Vp. A window
// fitted in mode 0 gives Aspect back, as its horizontal scale was divided by it.
double TPaintDevice::AspectRatio() const {
  TViewportRec r{};
  GetViewport(CurrentViewport, r);
  double wx = (r.XMax - r.XMin) / (r.Right - r.Left), wy = (r.YMax - r.YMin) / (r.Bottom - r.Top);
  return std::abs(wy / wx);
}

// Has to follow every change of Vp or PixelMultiplier. The pixel count is one more than the
// difference of the edges, but the scales use the difference, so that XMin falls on the first
// pixel and XMax on the last.
void TPaintDevice::RecalcTransform() {
  double w = Vp.Right - Vp.Left, h = Vp.Bottom - Vp.Top;
  VpWidth = int32_t(w) + 1;
  VpHeight = int32_t(h) + 1;
  double dx = Vp.XMax - Vp.XMin, dy = Vp.YMax - Vp.YMin;
  ScaleX = w / dx;
  OffsetX = -Vp.XMin * w / dx;
  // Negative because rows run down while y runs up. For h 100 and y from 0 to 50, ScaleY is -2 and
  // OffsetY 100: y 50 lands on row 0 and y 0 on row 100.
  ScaleY = -h / dy;
  OffsetY = Vp.YMax * h / dy;
  WorldPerPixelX = dx / w;
  WorldPerPixelY = dy / h;
  // The world length of PixelMultiplier pixels, not of a single one.
  PixelLengthX = PixelMultiplier * WorldPerPixelX;
  PixelLengthY = PixelMultiplier * WorldPerPixelY;
}

// ---- mapping ------------------------------------------------------------------

int32_t TPaintDevice::ClampFarCoordinate(double v) const {
  // The tests before the clamp are needed because a value that is not a number passes through
  // std::clamp, and converting it, or one beyond the int32_t range, is undefined. What remains is
  // cut towards zero, so 12.9 becomes 12.
  double lo = 1.0 - CoordLimit, hi = CoordLimit;
  if (!(v == v)) return 1 - CoordLimit;  // not a number
  if (v > 2e9) return CoordLimit - 1;    // too large to round
  if (v < -2e9) return 1 - CoordLimit;
  return int32_t(std::clamp(v, lo, hi));
}

// Pixels count from the viewport's own edge, not the raster's. With FlipX pixel 0 lies at XMax:
// (VpWidth - 1) * WorldPerPixelX is the whole width of the window.
double TPaintDevice::UnmapX(int32_t px) const {
  if (FlipX) return (VpWidth - px - 1) * WorldPerPixelX + Vp.XMin;
  return px * WorldPerPixelX + Vp.XMin;
}

// With rows running down, row 0 gives YMax and row VpHeight - 1 gives YMin.
double TPaintDevice::UnmapY(int32_t py) const {
  if (RowsDown) return (VpHeight - py - 1) * WorldPerPixelY + Vp.YMin;
  return py * WorldPerPixelY + Vp.YMin;
}

void TPaintDevice::WorldToDevicePoints(const TPoint2D* pts, int32_t n, std::vector<TPoint>& dest) const {
  // A negative count gives an empty result rather than a huge size.
  dest.resize(size_t(std::max(0, n)));
  for (int32_t i = 0; i < n; ++i) dest[size_t(i)] = {MapX(pts[i].x), MapY(pts[i].y)};
}

int32_t TPaintDevice::WorldToPixelsX(double l) const { return Clamp(std::lround(l / WorldPerPixelX)); }
int32_t TPaintDevice::WorldToPixelsY(double l) const { return Clamp(std::lround(l / WorldPerPixelY)); }

// ---- settings -----------------------------------------------------------------

void TPaintDevice::SetTextAlign(int32_t h, int32_t v) {
  TextAlignH = h;
  TextAlignV = v;
  if (OnTextAlign) OnTextAlign(h, v);
}

// Aspect follows the resolution at once, but a window already fitted keeps its extent until it is
// set again.
void TPaintDevice::SetDpiX(int32_t n) { DpiX = n; Aspect = DpiY ? double(DpiX) / DpiY : 1.0; }
void TPaintDevice::SetDpiY(int32_t n) { DpiY = n; Aspect = DpiY ? double(DpiX) / DpiY : 1.0; }

void TPaintDevice::SetPixelMultiplier(int32_t n) {
  PixelMultiplier = n;
  RecalcTransform();
}

void TPaintDevice::SetOutputInfo(bool physicalLineWidths, uint8_t mediumKind, int32_t multiplier,
                                 const double frame[4], uint8_t drawMode) {
  PhysicalLineWidths = physicalLineWidths;
  MediumKind = mediumKind;
  for (int i = 0; i < 4; ++i) FrameInfo[i] = frame[i];
  // Stored without DrawModeChanged, unlike in SetDrawMode. The multiplier goes through its setter
  // because the pixel lengths depend on it.
  DrawMode = drawMode;
  SetPixelMultiplier(multiplier);
}

void TPaintDevice::SetDrawMode(uint8_t mode) {
  DrawMode = mode;
  DrawModeChanged(mode);
}

void TPaintDevice::SetCanvas(TCanvas* canvas) {
  Canvas = canvas;
  CanvasDC = canvas;
  OutputChanged();
}

// Attaches a bitmap the caller keeps owning; nullptr detaches the present one. The old canvas is
// unlocked first because it belongs to the bitmap that may be freed on the next line.
void TPaintDevice::SetBitmap(TBitmap* bitmap) {
  if (BitmapCanvas) BitmapCanvas->Unlock();
  if (OwnsBitmap) ownedBitmap_.reset();
  OwnsBitmap = false;
  Bitmap = bitmap;
  BitmapCanvas = bitmap ? &bitmap->Canvas() : nullptr;
  BitmapDC = BitmapCanvas;
  if (BitmapCanvas) BitmapCanvas->Lock();
  HasBitmap = bitmap != nullptr;
  OutputFlags = HasBitmap ? uint8_t(OutputFlags | kOutputBitmap) : uint8_t(OutputFlags & ~kOutputBitmap);
  // The raster takes the bitmap's size and the viewports are scaled with it, all before
  // OutputChanged tells anyone.
  if (bitmap) Resize(bitmap->Width(), bitmap->Height());
  OutputChanged();
}

void TPaintDevice::SetOutputFlags(uint8_t flags) {
  // The bitmap bit cannot be switched on while there is no bitmap to draw into.
  OutputFlags = HasBitmap ? flags : uint8_t(flags & ~kOutputBitmap);
  OutputChanged();
}

void TPaintDevice::SetHasBitmap(bool value) {
  // Switching on takes effect only with a bitmap attached; switching off keeps the bitmap, so it
  // can be switched on again.
  HasBitmap = value && Bitmap;
  OutputFlags = HasBitmap ? uint8_t(OutputFlags | kOutputBitmap) : uint8_t(OutputFlags & ~kOutputBitmap);
  OutputChanged();
}

// Pen widths 1 to 16 pick an entry of the table, others get 0.1. While FixedLineWidth is set, the
// table is passed over and each width gives LineWeight.
double TPaintDevice::GetLineWidthEntry(int32_t penWidth) const {
  if (FixedLineWidth) return LineWeight;
  if (penWidth <= 0 || penWidth > 16) return 0.1;
  return LineWidths[penWidth - 1];
}

void TPaintDevice::SetLineWidthEntry(int32_t penWidth, double width) {
  if (penWidth >= 1 && penWidth <= 16) LineWidths[penWidth - 1] = width;
}

int32_t TPaintDevice::MmToPixels(float mm) const {
  float s = float(DpiX + DpiY) / 2;
  return std::max(1, int32_t(std::lround(s * mm / 25.4f)));
}

// ---- base behaviour of the virtual operations ---------------------------------

void TPaintDevice::ApplyViewport() {
  if (OnViewportChange) OnViewportChange(this);
}

void TPaintDevice::OutputChanged() {
  if (OnOutputChange) OnOutputChange(this);
}

void TPaintDevice::SetBitmapSize(int32_t width, int32_t height) {
  if (HasBitmap && Bitmap) Bitmap->SetSize(std::max(1, width), std::max(1, height));
}

void TPaintDevice::SetLineWeight(float weight) {
  LineWeight = weight;
  // Set just around the pen's change, so that whoever asks GetLineWidthEntry during it gets this
  // weight and not the table entry for the pixel width.
  FixedLineWidth = true;
  Pen.Width = MmToPixels(weight);
  Pen.Changed();
  FixedLineWidth = false;
}

// Viewport 1 becomes the new raster with a window in pixels. The others keep their share of it: an
// edge at 0 stays there, one at the old far edge goes to the new far edge, and those between are
// scaled.
void TPaintDevice::Resize(int32_t width, int32_t height) {
  TViewportRec v1{};
  GetViewport(1, v1);
  int32_t oldRight = v1.Right, oldBottom = v1.Bottom;
  // A raster of one pixel across gives no factor; it grows as from one pixel.
  double kx = double(width) / std::max(1, v1.Right - v1.Left), ky = double(height) / std::max(1, v1.Bottom - v1.Top);
  int32_t current = CurrentViewport;
  SetBitmapSize(width, height);
  Width = width;
  Height = height;
  v1.Right = width - 1;
  v1.Bottom = height - 1;
  v1.XMax = width - 1;
  v1.YMax = height - 1;
  // Written straight to the list, so Vp stays as it is until the loop selects viewport 2.
  PutViewport(1, v1);
  // For a raster growing from 101 to 201 pixels the factor is 201 / 100, so an edge at 40 moves to
  // 80. The clamp keeps edges on the raster.
  auto scale = [](int32_t v, double k, int32_t size) {
    return std::clamp(int32_t(std::lround(v * k)), 0, size - 1);
  };
  for (int32_t n = 2; n <= ViewportCount(); ++n) {
    SelectViewport(n);
    double x1 = Vp.XMin, y1 = Vp.YMin, x2 = Vp.XMax, y2 = Vp.YMax;
    if (Vp.Left > 0) Vp.Left = scale(Vp.Left, kx, width);
    if (Vp.Top > 0) Vp.Top = scale(Vp.Top, ky, height);
    Vp.Right = Vp.Right < oldRight ? scale(Vp.Right, kx, width) : width - 1;
    Vp.Bottom = Vp.Bottom < oldBottom ? scale(Vp.Bottom, ky, height) : height - 1;
    // The former window is fitted into the new rectangle, so what was in view stays in view.
    if (FitMode == 0) {
      RecalcTransform();
      SetWindow(x1, y1, x2, y2);
    } else if (FitMode == 1) {
      RecalcTransform();
      // Keep the scale: the window grows or shrinks with the rectangle.
      double wx = WorldPerPixelX, wy = WorldPerPixelY;
      (void)wx; (void)wy;
      // The list still holds the rectangle from before, since only Vp has changed, and so gives
      // the old scale. A window of 100 units over 100 pixels grows to 150 units when the rectangle
      // grows to 150 pixels; XMin and YMin stay.
      TViewportRec old{};
      GetViewport(n, old);
      double ox = (old.XMax - old.XMin) / std::max(1, old.Right - old.Left);
      double oy = (old.YMax - old.YMin) / std::max(1, old.Bottom - old.Top);
      Vp.XMax = Vp.XMin + (Vp.Right - Vp.Left) * ox;
      Vp.YMax = Vp.YMin + (Vp.Bottom - Vp.Top) * oy;
      StoreWindow();
    }
  }
  // Loads the caller's viewport again with its new rectangle and raises its change event.
  SelectViewport(current);
}

void TPaintDevice::EndPaint() {
  // Presents by itself only when the bitmap is the sole target; a paint that also goes to the
  // canvas is left as it is.
  if (HasBitmap && !(OutputFlags & kOutputCanvas) && AutoPresent) Present();
}

void TPaintDevice::Polyline(int32_t n, const TPoint2D* pts) {
  // A single point just moves the pen; from two on, the pen ends at the last point.
  if (n < 1) return;
  MoveTo(pts[0].x, pts[0].y);
  for (int32_t i = 1; i < n; ++i) LineTo(pts[i].x, pts[i].y);
}

void TPaintDevice::Line(double x1, double y1, double x2, double y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

// The outline returns to its first corner, where the pen is left. The last parameter, a height,
// has no meaning in the plane and is ignored.
void TPaintDevice::Rectangle(double x1, double y1, double x2, double y2, double) {
  MoveTo(x1, y1);
  LineTo(x2, y1);
  LineTo(x2, y2);
  LineTo(x1, y2);
  LineTo(x1, y1);
}

double TPaintDevice::TextWidth(const std::string& text) {
  // An estimate for devices without measuring of their own: each byte counts as wide as the font
  // is high. Three bytes at height 10 and 0.5 units per pixel give 15.
  return std::abs(Font.Height()) * double(text.size()) * WorldPerPixelX;
}

// Bit 1 is the left edge, 2 the top, 4 the right and 8 the bottom, top being the larger y. Corners
// may come in either order.
void TPaintDevice::RectEdges(uint8_t edges, double x1, double y1, double x2, double y2) {
  double xl = std::min(x1, x2), xr = std::max(x1, x2), yb = std::min(y1, y2), yt = std::max(y1, y2);
  if (edges & 1) Line(xl, yt, xl, yb);
  if (edges & 4) Line(xr, yt, xr, yb);
  if (edges & 2) Line(xl, yt, xr, yt);
  if (edges & 8) Line(xl, yb, xr, yb);
}

// ---- clipping -----------------------------------------------------------------

uint8_t TPaintDevice::OutCode(double x, double y) const {
  // Bits 1 and 2 mean left and right of the window, 4 and 8 below and above; the border itself is
  // inside. The negated tests make a value that is not a number count as outside.
  uint8_t c = 0;
  if (!(x >= Vp.XMin)) c |= 1;
  else if (x > Vp.XMax) c |= 2;
  if (!(y >= Vp.YMin)) c |= 4;
  else if (y > Vp.YMax) c |= 8;
  return c;
}

// Cohen-Sutherland clipping: the ends are moved onto the borders they lie beyond until both are
// inside. With a window of 0 to 10, the line (-5, 0) to (5, 10) is cut at x 0, y 5. The results
// are written only on success.
bool TPaintDevice::ClipLine(double x1, double y1, double x2, double y2, double& cx1, double& cy1,
                            double& cx2, double& cy2) const {
  uint8_t c1 = OutCode(x1, y1), c2 = OutCode(x2, y2);
  // Each pass moves one end onto a border; a few passes always settle it,
  // and a coordinate that is not a number can never get inside.
  for (int guard = 0; (c1 | c2) && guard < 8; ++guard) {
    // Both ends lie beyond the same border, so nothing can cross the window. Past this test the
    // ends differ in the coordinate divided by below, so that difference is not zero.
    if (c1 & c2) return false;
    uint8_t c = c1 ? c1 : c2;
    double x, y;
    if (c & 1) { x = Vp.XMin; y = y1 + (y2 - y1) * (Vp.XMin - x1) / (x2 - x1); }
    else if (c & 2) { x = Vp.XMax; y = y1 + (y2 - y1) * (Vp.XMax - x1) / (x2 - x1); }
    else {
      double border = (c & 4) ? Vp.YMin : Vp.YMax;
      x = x1 + (x2 - x1) * (border - y1) / (y2 - y1);
      y = border;
    }
    // Tells which end was moved: c is c2 only when c1 is 0, so the two cannot be confused.
    if (c == c1) { x1 = x; y1 = y; c1 = OutCode(x1, y1); }
    else { x2 = x; y2 = y; c2 = OutCode(x2, y2); }
  }
  if (c1 | c2) return false;
  cx1 = x1; cy1 = y1; cx2 = x2; cy2 = y2;
  return true;
}

bool TPaintDevice::LineVisible(double x1, double y1, double x2, double y2) const {
  double a, b, c, d;
  return ClipLine(x1, y1, x2, y2, a, b, c, d);
}

bool TPaintDevice::ClipRect(double x1, double y1, double x2, double y2, double& cx1, double& cy1,
                            double& cx2, double& cy2) const {
  Order(x1, x2);
  Order(y1, y2);
  // Rectangles that merely touch the window count as visible and give a result without width or
  // height.
  if (x2 < Vp.XMin || x1 > Vp.XMax || y2 < Vp.YMin || y1 > Vp.YMax) return false;
  cx1 = std::max(x1, Vp.XMin); cy1 = std::max(y1, Vp.YMin);
  cx2 = std::min(x2, Vp.XMax); cy2 = std::min(y2, Vp.YMax);
  return true;
}

bool TPaintDevice::RectVisible(double x1, double y1, double x2, double y2) const {
  double a, b, c, d;
  return ClipRect(x1, y1, x2, y2, a, b, c, d);
}

// Adds the points where edges cross the window but keeps the corners outside it, so the result can
// reach beyond. With a window of 0 to 10, (5,5), (15,5), (5,8) becomes (5,5), (10,5), (15,5),
// (10,6.5), (5,8), (5,5). That form repeats the first corner at the end; a polygon wholly inside
// is copied as it is, and one whose bounds miss the window gives an empty result.
void TPaintDevice::ClipPolygon(int32_t n, const TPoint2D* pts, TPoint2DA& res) const {
  res.clear();
  if (n < 3) return;
  double minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = std::min(minX, pts[i].x); maxX = std::max(maxX, pts[i].x);
    minY = std::min(minY, pts[i].y); maxY = std::max(maxY, pts[i].y);
  }
  if (minX > Vp.XMax || maxX < Vp.XMin || minY > Vp.YMax || maxY < Vp.YMin) return;
  if (minX >= Vp.XMin && maxX <= Vp.XMax && minY >= Vp.YMin && maxY <= Vp.YMax) {
    res.assign(pts, pts + n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const TPoint2D& a = pts[i];
    const TPoint2D& b = pts[(i + 1) % n];
    if (i == 0) res.push_back(a);
    double x1, y1, x2, y2;
    if (ClipLine(a.x, a.y, b.x, b.y, x1, y1, x2, y2)) {
      if (x1 != a.x || y1 != a.y) res.push_back({x1, y1});
      if (x2 != b.x || y2 != b.y) res.push_back({x2, y2});
    }
    res.push_back(b);
  }
}

// False means nothing is to be drawn. True with wasClipped false means the caller's own points
// serve and `clipped` is left untouched; with wasClipped true the outcome is in `clipped`. The
// region is consulted only when the polygon's bounds cross the window's border.
bool TPaintDevice::ClipPolygonToRegion(int32_t n, const TPoint2D* pts, const TPolygonList& region,
                                       bool& wasClipped, std::unique_ptr<TPolygonList>& clipped) const {
  wasClipped = false;
  if (n < 3) return false;
  double minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = std::min(minX, pts[i].x); maxX = std::max(maxX, pts[i].x);
    minY = std::min(minY, pts[i].y); maxY = std::max(maxY, pts[i].y);
  }
  if (minX > Vp.XMax || maxX < Vp.XMin || minY > Vp.YMax || maxY < Vp.YMin) return false;
  if (minX >= Vp.XMin && maxX <= Vp.XMax && minY >= Vp.YMin && maxY <= Vp.YMax) return true;
  wasClipped = true;
  auto p2 = [&](int32_t i) { return TPoint2d{pts[i].x, pts[i].y}; };
  // The edges run against the given order (point i + 1 to point i), one after
  // the other; `forward` takes them the given way round instead.
  auto build = [&](TPolygon& poly, bool forward) {
    poly.Clear();
    // For four points the backward edges are 0 to 3, 3 to 2, 2 to 1 and 1 to 0: each starts where
    // the one before ended, and the last closes the outline.
    for (int32_t k = 0; k < n; ++k) {
      if (forward) poly.Add(p2(k), p2((k + 1) % n), true, false, 0, nullptr, false);
      else poly.Add(p2((n - k) % n), p2(n - 1 - k), true, false, 0, nullptr, false);
    }
  };
  TPolygonList list;
  TPolygon& poly = *list.GetPolygon(list.Add());
  build(poly, false);
  // Material runs counter-clockwise: a clockwise outline is turned round.
  if (poly.Get_Terulet() < 0) {
    TPolygon turned;
    build(turned, true);
    poly.Assign(turned);
  }
  // AndOr delivers two results; this one is dropped on return.
  std::unique_ptr<TPolygonList> orPoly;
  clipped.reset();
  list.AndOr(&region, clipped, orPoly);
  return true;
}

// ---- texts and paper ----------------------------------------------------------

bool TPaintDevice::MeasureTextLines(const std::vector<std::string>& lines, double& leftOverhang,
                                    double& maxWidth, double& rightOverhang, double& totalHeight) {
  leftOverhang = maxWidth = rightOverhang = 0;
  // One sample height serves all lines, empty ones included. A height of zero means there is
  // nothing to measure with, and the outputs stay zero.
  totalHeight = TextHeight("fg");
  if (totalHeight == 0) return false;
  totalHeight *= double(lines.size());
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    double a, b, c;
    // A negative lead-in of the first character, or lead-out of the last, is ink beyond the text's
    // box: -2 gives an overhang of 2. The cast keeps bytes above 127 from turning into huge codes.
    GetCharWidths(uint8_t(line.front()), a, b, c);
    leftOverhang = std::max(leftOverhang, -a);
    GetCharWidths(uint8_t(line.back()), a, b, c);
    rightOverhang = std::max(rightOverhang, -c);
    maxWidth = std::max(maxWidth, TextWidth(line));
  }
  return true;
}

static bool Normalise(TPoint2D& d) {
  double l = std::sqrt(d.x * d.x + d.y * d.y);
  if (l <= kNormTolerance) return false;
  d.x /= l;
  d.y /= l;
  return true;
}

// Works on a copy, so a direction without length is refused and the former unit vector stays.
bool TPaintDevice::SetPaperVecU(const TPoint2D& d) {
  TPoint2D v = d;
  if (!Normalise(v)) return false;
  PaperVecU = v;
  return true;
}

bool TPaintDevice::SetPaperVecV(const TPoint2D& d) {
  TPoint2D v = d;
  if (!Normalise(v)) return false;
  PaperVecV = v;
  return true;
}

static double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

// Splits a paper length in metres along dir into its axis parts and converts each with its own
// scale, as the two may differ. dir needs no unit length; without any direction the offset is
// zero.
void TPaintDevice::OffsetByPaper(const TPoint2D& dir, double l, TPoint2D& v) const {
  double dx = dir.x, dy = dir.y;
  if (dx != 0 && dy != 0) {
    // For dir (3, 4) and l 5, r is 0.75, vy is 5 / 1.25 = 4 and vx is 3. Directions along an axis
    // are handled apart, since dy 0 would divide by zero.
    double r = std::abs(dx / dy);
    double vy = l / std::sqrt(r * r + 1), vx = r * vy;
    v = {Sign(dx) * MetresToWorldX(vx), Sign(dy) * MetresToWorldY(vy)};
  } else if (dx != 0) {
    v = {Sign(dx) * MetresToWorldX(l), 0};
  } else if (dy != 0) {
    v = {0, Sign(dy) * MetresToWorldY(l)};
  } else {
    v = {0, 0};
  }
}

// u and v are metres on paper along the two paper directions; PaperOrigin is already in world
// units.
void TPaintDevice::PaperToWorld(TPoint2D& p, double u, double v) const {
  TPoint2D a, b;
  OffsetByPaper(PaperVecU, u, a);
  OffsetByPaper(PaperVecV, v, b);
  p = {PaperOrigin.x + a.x + b.x, PaperOrigin.y + a.y + b.y};
}

// Here u and v are plain world lengths: neither the paper scale nor the origin enters.
void TPaintDevice::PaperVector(TPoint2D& p, double u, double v) const {
  p = {u * PaperVecU.x + v * PaperVecV.x, u * PaperVecU.y + v * PaperVecV.y};
}

// Joins the two: up and vp are measured on paper from the origin, u and v are added in world
// units.
void TPaintDevice::PaperToWorldEx(TPoint2D& p, double up, double vp, double u, double v) const {
  TPoint2D a, b;
  PaperToWorld(a, up, vp);
  PaperVector(b, u, v);
  p = {a.x + b.x, a.y + b.y};
}

void TPaintDevice::PointAtPaper(const TPoint2D& from, const TPoint2D& towards, double l, TPoint2D& p) const {
  TPoint2D v;
  OffsetByPaper({towards.x - from.x, towards.y - from.y}, l, v);
  p = {from.x + v.x, from.y + v.y};
}

// l is a world length, in contrast to PointAtPaper. It is not bounded by the distance to
// `towards`, and a negative one leads away from it. Coinciding points give `from`.
void TPaintDevice::PointAtDistance(const TPoint2D& from, const TPoint2D& towards, double l, TPoint2D& p) const {
  TPoint2D d{towards.x - from.x, towards.y - from.y};
  if (!Normalise(d)) {
    p = from;
    return;
  }
  p = {from.x + l * d.x, from.y + l * d.y};
}

// ---- space and plane operations -------------------------------------------------

void TPaintDevice::WorldToDevicePointsPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord,
                                            std::vector<TPoint>& dest) const {
  dest.resize(size_t(std::max(0, n)));
  // Coordinates are numbered 1 to 3 for x, y and z, so the index is one less.
  for (int32_t i = 0; i < n; ++i) dest[size_t(i)] = {MapX(pts[i][xCoord - 1]), MapY(pts[i][yCoord - 1])};
}

// ClipPolygon for two chosen coordinates of points in space, with the same rules for corners
// outside and for the repeated first corner. A coordinate number outside 1 to 3 gives an empty
// result.
void TPaintDevice::ClipPolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord,
                                    TVector3A& res) const {
  res.clear();
  if (n < 3 || xCoord < 1 || xCoord > 3 || yCoord < 1 || yCoord > 3) return;
  const int xi = xCoord - 1, yi = yCoord - 1;
  double minX = pts[0][xi], maxX = minX, minY = pts[0][yi], maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = std::min(minX, pts[i][xi]); maxX = std::max(maxX, pts[i][xi]);
    minY = std::min(minY, pts[i][yi]); maxY = std::max(maxY, pts[i][yi]);
  }
  if (minX > Vp.XMax || maxX < Vp.XMin || minY > Vp.YMax || maxY < Vp.YMin) return;
  if (minX >= Vp.XMin && maxX <= Vp.XMax && minY >= Vp.YMin && maxY <= Vp.YMax) {
    res.assign(pts, pts + n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const TVector3& a = pts[i];
    const TVector3& b = pts[(i + 1) % n];
    if (i == 0) res.push_back(a);
    double x1, y1, x2, y2;
    if (ClipLine(a[xi], a[yi], b[xi], b[yi], x1, y1, x2, y2)) {
      // An inserted point keeps the third coordinate of the end it was cut from.
      if (x1 != a[xi] || y1 != a[yi]) {
        TVector3 p = a;
        p[xi] = x1;
        p[yi] = y1;
        res.push_back(p);
      }
      if (x2 != b[xi] || y2 != b[yi]) {
        TVector3 p = b;
        p[xi] = x2;
        p[yi] = y2;
        res.push_back(p);
      }
    }
    res.push_back(b);
  }
}

void TPaintDevice::PointAtDistance3D(const TVector3& from, const TVector3& towards, double l, TVector3& p) const {
  TVector3 d{towards.x - from.x, towards.y - from.y, towards.z - from.z};
  // Without a direction to follow, the answer is the starting point itself.
  if (!VecNormalize(d)) {
    p = from;
    return;
  }
  p = {from.x + l * d.x, from.y + l * d.y, from.z + l * d.z};
}

void TPaintDevice::Circle3D(const TVector3& centre, const TVector3& normal, double r, int32_t segments) {
  TVector3A pts;
  CirclePoints(centre, normal, segments, r, pts);
  // Goes out through the virtual Polyline3D, so a device with its own polyline draws the circle as
  // one figure.
  Polyline3D(int32_t(pts.size()), pts.data());
}

void TPaintDevice::Disk3D(const TVector3& centre, const TVector3& normal, double r, int32_t segments) {
  TVector3A pts;
  CirclePoints(centre, normal, segments, r, pts);
  Polygon3D(int32_t(pts.size()), pts.data());
}

void TPaintDevice::Arc3D(const TVector3& centre, const TVector3& start, const TVector3& planePoint, double sweep,
                         int32_t segments) {
  TVector3 a{start.x - centre.x, start.y - centre.y, start.z - centre.z};
  TVector3 b{planePoint.x - centre.x, planePoint.y - centre.y, planePoint.z - centre.z};
  // The cross product of the two arms: (1,0,0) and (0,1,0) give (0,0,1). planePoint thus fixes the
  // plane and its side, while the arc's length comes from sweep alone.
  TVector3 normal{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  TVector3A pts;
  ArcPoints(centre, start, normal, sweep, segments, pts);
  Polyline3D(int32_t(pts.size()), pts.data());
}

void TPaintDevice::Polyline3D(int32_t n, const TVector3* pts) {
  if (n < 1) return;
  MoveTo3D(pts[0]);
  for (int32_t i = 1; i < n; ++i) LineTo3D(pts[i]);
}

void TPaintDevice::PolylinePlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) {
  // The third coordinate is dropped, which is a view along that axis.
  if (n < 1 || xCoord < 1 || xCoord > 3 || yCoord < 1 || yCoord > 3) return;
  MoveTo(pts[0][xCoord - 1], pts[0][yCoord - 1]);
  for (int32_t i = 1; i < n; ++i) LineTo(pts[i][xCoord - 1], pts[i][yCoord - 1]);
}

void TPaintDevice::Line3D(const TVector3& a, const TVector3& b) {
  MoveTo3D(a);
  LineTo3D(b);
}

void TPaintDevice::RectanglePlane(int32_t i, int32_t j, double u1, double v1, double u2, double v2, double w) {
  if (i < 1 || i > 3 || j < 1 || j > 3 || i == j) return;
  // The axis left over, as 1 * 2 * 3 is 6: axes 1 and 3 give 2. Equal axes are refused above
  // because they leave no single third one.
  int32_t k = 6 / (i * j);
  auto at = [&](double u, double v) {
    TVector3 p;
    p[i - 1] = u;
    p[j - 1] = v;
    p[k - 1] = w;
    return p;
  };
  MoveTo3D(at(u1, v1));
  LineTo3D(at(u2, v1));
  LineTo3D(at(u2, v2));
  LineTo3D(at(u1, v2));
  LineTo3D(at(u1, v1));
}
