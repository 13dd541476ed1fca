// The paint device: the one abstract drawing surface every drawing uses. It
// owns a pixel raster, a table of viewports (pixel rectangles bound to world
// windows) with the world-to-pixel transform of the current one, a table of
// named styles, a pen, a brush and a font, and the virtual drawing
// operations that each concrete device implements. Clipping against the
// world window, outlines and paper-length conversions are shared here.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/PolygonList.h"
#include "foundation/text/ShortString.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/LengthFactors.h"
#include "foundation/stores/SwapFile.h"
#include "platform/types/GraphicsTypes.h"

// The device draws through the canvases and bitmap it is lent or owns, held
// by pointer only.
class TBitmap;
class TCanvas;

// A point of the drawing plane, world units.
struct TPoint2D {
  double x = 0;
  double y = 0;
  friend bool operator==(const TPoint2D&, const TPoint2D&) = default;
};
using TPoint2DA = std::vector<TPoint2D>;

// One viewport: device pixels (inclusive) and the world window shown there.
// Naturally aligned at 48 bytes, so it needs no packing.
struct TViewportRec {
  int32_t Left, Top, Right, Bottom;
  double XMin, YMin, XMax, YMax;
};
static_assert(offsetof(TViewportRec, XMin) == 16);
#pragma pack(push, 1)
// One named style (a layer of the exchange files).
struct TPaintStyleRec {
  ShortString<50> Name;
  TColor Color;
  uint8_t PenStyle;
  uint8_t Flag1, Flag2;
};
#pragma pack(pop)
static_assert(sizeof(TViewportRec) == 48);
static_assert(sizeof(TPaintStyleRec) == 58);

// Output flag bits and option bits of a device.
constexpr uint8_t kOutputCanvas = 1;
constexpr uint8_t kOutputBitmap = 2;
constexpr uint8_t kOptRelativePixels = 1;
constexpr uint8_t kOptClipViewport = 2;
constexpr uint8_t kOptDepthTest = 4;
constexpr uint8_t kOptMetafile = 8;

// A surface material of the OpenGL devices: colours as red, green, blue and
// alpha from 0 to 1, and the specular exponent.
struct TGLMaterial {
  float Ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  float Diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float Specular[4] = {0, 0, 0, 1};
  float Emission[4] = {0, 0, 0, 1};
  int32_t Shininess = 0;
};

// Vertical alignment code of a text centred on its point (emulated by the devices).
constexpr int32_t kTextAlignVCenter = 6;

class TPaintDevice {
 public:
  TPaintDevice();
  virtual ~TPaintDevice();
  TPaintDevice(const TPaintDevice&) = delete;
  TPaintDevice& operator=(const TPaintDevice&) = delete;

  // The second construction step; a concrete device calls it from its own Create.
  void Create(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY, int32_t pixelMultiplier,
              double minWindow, bool flipX, bool rowsDown, bool hasBitmap);

  // --- fields ---
  TPoint2D PaperVecV{0, 1};
  TPoint2D PaperOrigin{};
  TPoint2D PaperVecU{1, 0};
  double ScaleFactor = 1;
  int32_t CurrentStyle = 0;
  int32_t CurrentViewport = 0;
  TBrush Brush;
  int32_t Width = 0, Height = 0;
  TPaintStyleRec StyleRec{};
  TSwapFile Styles;
  TFont Font;
  double MinWindow = 1e-7;
  TPen Pen;
  int32_t PixelMultiplier = 1;
  TSwapFile Viewports;
  int32_t DpiX = 96, DpiY = 96;
  double Aspect = 1;
  uint8_t FitMode = 0;
  float ColorAlpha = 1;
  bool FixedLineWidth = false;
  uint8_t DrawMode = 0;
  TColor Color = clBlack;
  // The canvases stand for the device contexts of the target and the bitmap.
  TCanvas* CanvasDC = nullptr;
  TCanvas* BitmapDC = nullptr;
  TCanvas* Canvas = nullptr;
  TCanvas* BitmapCanvas = nullptr;
  TBitmap* Bitmap = nullptr;
  bool OwnsBitmap = false;
  uint8_t OutputFlags = 0;
  std::function<void(TPaintDevice*)> OnOutputChange, OnStyleChange, OnViewportChange;
  std::function<void(int32_t h, int32_t v)> OnTextAlign;
  uint8_t BkMode = 0;
  TColor BkColor = clWhite;
  TColor ClearColor = clWhite;
  bool AutoPresent = true;
  bool NoPenMaterial = false;
  double ScaleX = 1, OffsetX = 0, ScaleY = 1, OffsetY = 0;
  double WorldPerPixelX = 1, WorldPerPixelY = 1;
  double PixelLengthX = 1, PixelLengthY = 1;
  int32_t CoordLimit = 32767;
  int32_t VpWidth = 1, VpHeight = 1;
  TViewportRec Vp{};
  bool UseScaleFactor = false;
  bool HasBitmap = false;
  int32_t TextAlignV = 0, TextAlignH = 0;
  uint8_t MediumKind = 0;
  // 0: the device takes points projected into the view plane; 1: world points.
  uint8_t Dimension = 0;
  // The factor of symbol sizes that the drawing sets for each pass.
  double SymbolScale = 1;
  // The last finished picture is kept and can be shown again without drawing.
  bool ImageKept = false;
  bool IsPrinter = false;  // a printer page rather than a screen
  uint8_t Options = 0;
  double LineWidths[16];
  bool StrokeWideLines = false;
  float LineWeight = 0;
  uint8_t DirtyFlags = 15;
  bool FlipX = false;
  bool RowsDown = true;
  int32_t GridRows = 0, GridCols = 0;
  bool PhysicalLineWidths = false;
  double FrameInfo[4] = {0, 0, 0, 0};

  // --- styles ---
  int32_t AddStyle(const std::string& name, TColor color, uint8_t penStyle);
  void SelectStyle(int32_t n);
  int32_t SwitchStyle(int32_t n);
  bool GetStyle(int32_t n, TPaintStyleRec& rec) const;
  void PutStyle(int32_t n, const TPaintStyleRec& rec);
  int32_t StyleCount() const { return int32_t(Styles.Count()); }
  int64_t StyleColorNumber(int64_t color) const;

  // --- viewports ---
  int32_t AddViewport(int32_t left, int32_t top, int32_t right, int32_t bottom, double x1, double y1,
                      double x2, double y2);
  int32_t AddViewportScreen(int32_t left, int32_t top, int32_t right, int32_t bottom, double x1,
                            double y1, double x2, double y2);
  int32_t AddGridViewport(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void DeleteViewport(int32_t n);
  int32_t ViewportCount() const { return int32_t(Viewports.Count()); }
  bool GetViewport(int32_t n, TViewportRec& rec) const;
  void PutViewport(int32_t n, const TViewportRec& rec);
  void GetViewportWindow(int32_t n, double& xMin, double& yMin, double& xMax, double& yMax) const;
  void SelectViewport(int32_t n);
  int32_t SwitchViewport(int32_t n);
  void DefineViewport(int32_t n, int32_t left, int32_t top, int32_t right, int32_t bottom, double x1,
                      double y1, double x2, double y2);
  void DefineViewportScreen(int32_t n, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            double x1, double y1, double x2, double y2);

  // --- world window of the current viewport ---
  uint8_t SetFitMode(uint8_t mode);
  void SetWindow(double x1, double y1, double x2, double y2) { SetWindowEx(FitMode, x1, y1, x2, y2); }
  void SetWindowEx(uint8_t mode, double x1, double y1, double x2, double y2);
  void PlaceWindow(double x0, double y0);
  void PanWindow(double dx, double dy);
  void ZoomWindow(double w, double h, double scale);
  void ZoomWindowEx(double w, double h, double scaleX, double scaleY);
  double AspectRatio() const;

  // --- transform ---
  int32_t MapX(double x) const;
  int32_t MapY(double y) const;
  double UnmapX(int32_t px) const;
  double UnmapY(int32_t py) const;
  TPoint WorldToDevice(double x, double y) const { return {MapX(x), MapY(y)}; }
  void DeviceToWorld(int32_t px, int32_t py, double& x, double& y) const { x = UnmapX(px); y = UnmapY(py); }
  void WorldToDevicePoints(const TPoint2D* pts, int32_t n, std::vector<TPoint>& dest) const;
  void WorldToDeviceXY(const TPoint2D& p, int32_t& px, int32_t& py) const { px = MapX(p.x); py = MapY(p.y); }
  // Coordinates xCoord and yCoord (1..3) of points in space as the plane's x and y.
  void WorldToDevicePointsPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord,
                                std::vector<TPoint>& dest) const;
  double PixelsToWorldX(double n) const { return n * PixelLengthX; }
  double PixelsToWorldY(double n) const { return n * PixelLengthY; }
  double OffsetWorldX(double n, double x) const { return x + n * PixelLengthX; }
  double OffsetWorldY(double n, double y) const { return y + n * PixelLengthY; }
  int32_t WorldToPixelsX(double l) const;
  int32_t WorldToPixelsY(double l) const;
  double WorldLengthToPixelsX(double l) const { return l / WorldPerPixelX; }
  double WorldLengthToPixelsY(double l) const { return l / WorldPerPixelY; }

  // --- settings ---
  void SetTextAlign(int32_t h, int32_t v);
  void SetDpiX(int32_t n);
  void SetDpiY(int32_t n);
  void SetPixelMultiplier(int32_t n);
  void SetOutputInfo(bool physicalLineWidths, uint8_t mediumKind, int32_t multiplier,
                     const double frame[4], uint8_t drawMode);
  void SetDrawMode(uint8_t mode);
  void SetCanvas(TCanvas* canvas);
  void SetBitmap(TBitmap* bitmap);
  void SetOutputFlags(uint8_t flags);
  void SetHasBitmap(bool value);
  double GetLineWidthEntry(int32_t penWidth) const;
  void SetLineWidthEntry(int32_t penWidth, double width);
  int32_t MmToPixels(float mm) const;
  void TextOutAt(const std::string& text, double x, double y) { TextOut(text, x, y, 0); }

  // --- clipping against the world window ---
  uint8_t OutCode(double x, double y) const;
  bool ClipLine(double x1, double y1, double x2, double y2, double& cx1, double& cy1, double& cx2,
                double& cy2) const;
  bool LineVisible(double x1, double y1, double x2, double y2) const;
  bool PointInWindow(double x, double y) const { return OutCode(x, y) == 0; }
  bool SegmentInWindow(double x1, double y1, double x2, double y2) const {
    return OutCode(x1, y1) == 0 && OutCode(x2, y2) == 0;
  }
  bool ClipRect(double x1, double y1, double x2, double y2, double& cx1, double& cy1, double& cx2,
                double& cy2) const;
  bool RectVisible(double x1, double y1, double x2, double y2) const;
  void ClipPolygon(int32_t n, const TPoint2D* pts, TPoint2DA& res) const;
  void ClipPolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord, TVector3A& res) const;
  // For areas that must be cut exactly (hatches of exchange files): the part of
  // the polygon inside the region. False when nothing can be visible; true
  // with wasClipped false when the polygon lies wholly in the window (clipped
  // is then left alone), else clipped receives the intersection.
  bool ClipPolygonToRegion(int32_t n, const TPoint2D* pts, const TPolygonList& region, bool& wasClipped,
                           std::unique_ptr<TPolygonList>& clipped) const;

  // --- texts and paper lengths ---
  bool MeasureTextLines(const std::vector<std::string>& lines, double& leftOverhang, double& maxWidth,
                        double& rightOverhang, double& totalHeight);
  double InchesToWorldX(double l) const { return K() * l * DpiX * WorldPerPixelX; }
  double InchesToWorldY(double l) const { return K() * l * DpiY * WorldPerPixelY; }
  double MetresToWorldX(double l) const { return InchesToWorldX(l / kMetresPerInch); }
  double MetresToWorldY(double l) const { return InchesToWorldY(l / kMetresPerInch); }
  double WorldToInchesX(double l) const { return l / (K() * DpiX * WorldPerPixelX); }
  double WorldToInchesY(double l) const { return l / (K() * DpiY * WorldPerPixelY); }
  double WorldToMmX(double l) const { return 25.4 * WorldToInchesX(l); }
  double WorldToMmY(double l) const { return 25.4 * WorldToInchesY(l); }
  double MmToWorldX(double l) const { return DpiX * l * WorldPerPixelX / 25.4; }
  double MmToWorldY(double l) const { return DpiY * l * WorldPerPixelY / 25.4; }
  double InchesToWorldXScaled(double l) const { return ScaleFactor * l * DpiX * WorldPerPixelX; }
  double MmToWorldXScaled(double l) const { return InchesToWorldXScaled(l / 25.4); }
  double MetresToWorldXScaled(double l) const { return InchesToWorldXScaled(l / kMetresPerInch); }
  double MetresToPixelsX(double l) const { return DpiX * l / kMetresPerInch; }
  double MetresToPixelsY(double l) const { return DpiY * l / kMetresPerInch; }
  double PixelsToMm(double p) const { return p * 25.4 / DpiX; }
  void SetPaperOrigin(const TPoint2D& p) { PaperOrigin = p; }
  bool SetPaperVecU(const TPoint2D& d);
  bool SetPaperVecV(const TPoint2D& d);
  void OffsetByPaper(const TPoint2D& dir, double l, TPoint2D& v) const;
  void PaperToWorld(TPoint2D& p, double u, double v) const;
  void PaperVector(TPoint2D& p, double u, double v) const;
  void PaperToWorldEx(TPoint2D& p, double up, double vp, double u, double v) const;
  void PointAtPaper(const TPoint2D& from, const TPoint2D& towards, double l, TPoint2D& p) const;
  void PointAtDistance(const TPoint2D& from, const TPoint2D& towards, double l, TPoint2D& p) const;
  void PointAtDistance3D(const TVector3& from, const TVector3& towards, double l, TVector3& p) const;

  // --- the virtual operations ---
  virtual bool GetIndexMarkup() { return false; }
  virtual void SetIndexMarkup(bool) {}
  virtual void SetColor(TColor c) { Color = c; }
  virtual void RecalcTransform();
  virtual void ApplyViewport();
  virtual void DrawModeChanged(int32_t) {}
  virtual void OutputChanged();
  virtual void PenChanged(float) {}
  virtual TColor GetPixel(int32_t, int32_t) { return 0; }
  virtual void SetBitmapSize(int32_t width, int32_t height);
  virtual void SetBkMode(uint8_t mode) { BkMode = mode; }
  virtual void SetBkColor(TColor c) { BkColor = c; }
  virtual void SetLineWeight(float weight);
  virtual void Resize(int32_t width, int32_t height);
  virtual void EndPaint();
  virtual void BeginPaint() {}
  virtual void Present() {}
  virtual void Clear() {}
  virtual void ClearViewport() {}
  // face: the OpenGL face constant (front, back or both); only the OpenGL device has materials.
  virtual void SetMaterial(int32_t, const TGLMaterial&) {}
  virtual void Arc(double, double, double, double, double) {}
  virtual void Circle(int32_t, double, double, double, double) {}
  virtual void Marker3D(const TVector3&, double) {}
  virtual void Circle3D(const TVector3& centre, const TVector3& normal, double r, int32_t segments);
  virtual void Disk3D(const TVector3& centre, const TVector3& normal, double r, int32_t segments);
  // sweep in radians, counter-clockwise in the plane through the three points.
  virtual void Arc3D(const TVector3& centre, const TVector3& start, const TVector3& planePoint, double sweep,
                     int32_t segments);
  virtual void Polyline(int32_t n, const TPoint2D* pts);
  virtual void Polyline3D(int32_t n, const TVector3* pts);
  virtual void PolylinePlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord);
  virtual void Polygon(int32_t, const TPoint2D*) {}
  virtual void Polygon3D(int32_t, const TVector3*) {}
  virtual void PolygonPlane(int32_t, const TVector3*, int32_t, int32_t) {}
  virtual void FillRect(double, double, double, double) {}
  virtual void Disk(int32_t, double, double, double, double) {}
  virtual void Dot3D(const TVector3&, double) {}
  virtual double FontHeightX() { return std::abs(Font.Height()) * WorldPerPixelX; }
  virtual double FontHeightY() { return std::abs(Font.Height()) * WorldPerPixelY; }
  virtual void GetCharWidths(uint32_t ch, double& a, double& b, double& c) = 0;
  virtual void Line(double x1, double y1, double x2, double y2);
  virtual void Line3D(const TVector3& a, const TVector3& b);
  virtual void LineTo(double, double) {}
  virtual void LineTo3D(const TVector3&) {}
  virtual void MoveTo(double, double) {}
  virtual void MoveTo3D(const TVector3&) {}
  virtual void GetPenPos(TPoint2D&) {}
  virtual void Dot(TColor, double, double) {}
  virtual void Point3D(const TVector3&, int32_t, TColor) {}
  virtual void Rectangle(double x1, double y1, double x2, double y2, double z);
  // i and j (1..3, different) name the two coordinates of the plane; the third is w.
  virtual void RectanglePlane(int32_t i, int32_t j, double u1, double v1, double u2, double v2, double w);
  virtual void TextOut(const std::string&, double, double, double) {}
  virtual void TextOutPlane(const TVector3&, int32_t, int32_t, const std::string&) {}
  virtual double TextHeight(const std::string&) { return std::abs(Font.Height()) * WorldPerPixelY; }
  virtual double TextWidth(const std::string& text);
  virtual void MarkupTextOut(const std::string&, double, double) {}
  virtual double MarkupTextWidth(const std::string&) { return 0; }
  virtual void RectEdges(uint8_t edges, double x1, double y1, double x2, double y2);
  // The world box (x1 <= x2, y1 <= y2) outside which nothing the device is given can be seen:
  // a raster target shows only its surface. False when the device keeps all it is given
  // (files, recordings) or cannot tell; then every figure must be drawn.
  virtual bool VisibleWorldBox(double& /*x1*/, double& /*y1*/, double& /*x2*/, double& /*y2*/) const {
    return false;
  }

 protected:
  double K() const { return UseScaleFactor ? ScaleFactor : 1.0; }
  void StoreWindow();
  int32_t Clamp(double v) const;

 private:
  // Clamp's values beyond the limits or not a number.
  int32_t ClampFarCoordinate(double v) const;
  std::unique_ptr<TBitmap> ownedBitmap_;
};

// Every corner of every figure is mapped: inline, with the values beyond the limits out of line.
inline int32_t TPaintDevice::Clamp(double v) const {
  if (v >= 1.0 - CoordLimit && v <= double(CoordLimit) && v >= -2e9 && v <= 2e9) return int32_t(v);
  return ClampFarCoordinate(v);
}

inline int32_t TPaintDevice::MapX(double x) const {
  double px = std::nearbyint(ScaleX * x + OffsetX);  // halves to even
  if (FlipX) px = VpWidth - px - 1;
  if (!(Options & kOptRelativePixels)) px += Vp.Left;
  return Clamp(px);
}

inline int32_t TPaintDevice::MapY(double y) const {
  double py = std::nearbyint(ScaleY * y + OffsetY);
  if (!RowsDown) py = VpHeight - py - 1;
  if (!(Options & kOptRelativePixels)) py += Vp.Top;
  return Clamp(py);
}
