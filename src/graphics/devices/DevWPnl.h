// The paint device on canvases: a target canvas (a window's back buffer, a
// printer page, a metafile canvas) and optionally an off-screen bitmap. It
// maps world coordinates to pixels through the base device, emulates what
// the canvas lacks (wide patterned lines, vertically centred text, pen widths
// in millimetres when printing), keeps program-wide caches of the fonts and
// brushes it makes, and draws markup texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/markup/uTEX.h"

// A font made for the devices: the face at one escapement.
struct TGdiFontHandle {
  TFont Font;
  float Angle = 0;
  int32_t Selected = 0;  // how many canvases have it selected; those cannot be deleted
};

// A brush made for the devices.
struct TGdiBrushHandle {
  TBrushStyle Style = TBrushStyle::bsSolid;
  TColor Color = clWhite;
  int32_t Selected = 0;
};

class TGDIPaintDevice : public TPaintDevice {
 public:
  TGDIPaintDevice();
  ~TGDIPaintDevice() override;
  // The construction step: the canvas stands for the target device context.
  void Create(TCanvas* canvas, int32_t width, int32_t height, bool hasBitmap);

  bool Ready = false;
  TColor LastTextColor = clBlack;
  int32_t BrushCacheLimit = 50, FontCacheLimit = 50;
  TPen EffectivePen;
  TPen ClearPen;
  TTEX Markup;
  float FontAngle = 0;
  TGdiFontHandle* FontHandle = nullptr;
  std::vector<TPoint> PointBuffer;
  // The visible segments of a polyline, in pairs of device points, kept from polyline to polyline.
  std::vector<TPoint> SegmentBuffer;
  // The clipped outline of the figure being filled, kept from figure to figure.
  TPoint2DA ClipBuffer;
  TVector3A ClipBufferPlane;
  TPoint SavedOrgCanvas{}, SavedOrgBitmap{};
  TSize SavedExtCanvas{}, SavedExtBitmap{};

  void SelectFont(float angle);
  void ReleaseFont();
  TGdiBrushHandle* GetBrushHandle();

  // The program-wide caches (shared by every device).
  static size_t FontCacheCount();
  static size_t BrushCacheCount();
  // Deletes every handle no device has selected (all of them at the end of the run).
  static void EmptyCaches();

  bool GetIndexMarkup() override { return Markup.IndexMarkup; }
  void SetIndexMarkup(bool v) override { Markup.IndexMarkup = v; }
  void ApplyViewport() override;
  void OutputChanged() override { SelectObjects(); }
  TColor GetPixel(int32_t x, int32_t y) override;
  void SetBkMode(uint8_t mode) override;
  void SetBkColor(TColor c) override;
  void EndPaint() override;
  void BeginPaint() override;
  void Present() override;
  void Clear() override;
  void ClearViewport() override;
  void Arc(double x, double y, double startAngle, double endAngle, double r) override;
  void Circle(int32_t segments, double x, double y, double r, double z) override;
  void Polyline(int32_t n, const TPoint2D* pts) override;
  void PolylinePlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) override;
  void Polygon(int32_t n, const TPoint2D* pts) override;
  void PolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) override;
  void FillRect(double x1, double y1, double x2, double y2) override;
  void Disk(int32_t segments, double x, double y, double r, double z) override;
  void GetCharWidths(uint32_t ch, double& a, double& b, double& c) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void LineTo(double x, double y) override;
  void MoveTo(double x, double y) override;
  void GetPenPos(TPoint2D& p) override;
  void Dot(TColor color, double x, double y) override;
  void TextOut(const std::string& text, double x, double y, double angle) override;
  double TextHeight(const std::string& text) override;
  double TextWidth(const std::string& text) override;
  void MarkupTextOut(const std::string& text, double x, double y) override;
  double MarkupTextWidth(const std::string& text) override;
  bool VisibleWorldBox(double& x1, double& y1, double& x2, double& y2) const override;
  // Change events of the brush, the font and the pen, and the re-selection.
  virtual void BrushChanged() { DirtyFlags |= 4; }
  virtual void FontChanged();
  virtual void PenChange();
  virtual void SelectObjects();

 protected:
  template <class F>
  void ForDCs(F f) {
    if ((OutputFlags & kOutputCanvas) && CanvasDC) f(*CanvasDC);
    if ((OutputFlags & kOutputBitmap) && BitmapDC) f(*BitmapDC);
  }
  // The canvas that answers measuring questions.
  TCanvas* MeasureDC() const;
  void SelectIfDirty(uint8_t bits) {
    if (DirtyFlags & bits) SelectObjects();
  }
  void EnsureUprightFont();
  // A line to p with its end pixel: in the copy mode in the pen's colour, else through the mode.
  void LineToWithEnd(TCanvas& dc, TPoint p);
  // Pen, brush and font fields may be assigned without a change notice (the
  // notices come from the setters); each operation first catches up with them.
  void CatchUp();
  // The pen and brush part alone, for the operations that draw with the pen only: the font
  // is caught up by the next operation that writes or fills.
  void CatchUpPen();
  void FillHatched(const std::vector<TPoint>& pts);
  // The fill of a polygon's device points with the selected objects, which it leaves selected.
  void FillSelected(const std::vector<TPoint>& pts);

 private:
  TGdiBrushHandle* selectedBrush_ = nullptr;
  TPen penSeen_;
  std::vector<TCanvas*> textRuns_;  // the canvases whose text runs BeginPaint began
};

// The device of ordinary panels: dialog previews, diagram windows, cursors.
class TPnlPaintDevice : public TGDIPaintDevice {};
