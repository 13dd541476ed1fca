// The drawing surface of the program: a canvas with pen, brush and font that
// draws lines, figures, text and pictures onto a raster image (a bitmap, a
// window's back buffer) or, in a subclass, into a metafile. It carries the
// device-context state the drawings rely on: text and background colours,
// background mode, text alignment, the viewport origin and a clip rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types/GraphicsTypes.h"

class TBitmap;
class TMetafile;
struct TRasterTarget;

// Copy modes of CopyRect and Draw (the raster operations the program uses).
constexpr uint32_t cmSrcCopy = 0x00CC0020;
constexpr uint32_t cmSrcInvert = 0x00660046;
constexpr uint32_t cmSrcAnd = 0x008800C6;
constexpr uint32_t cmSrcPaint = 0x00EE0086;
constexpr uint32_t cmNotSrcCopy = 0x00330008;
constexpr uint32_t cmDstInvert = 0x00550009;
constexpr uint32_t cmBlackness = 0x00000042;
constexpr uint32_t cmWhiteness = 0x00FF0062;

class TCanvas {
 public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  uint32_t CopyMode = cmSrcCopy;

  // Figures. Coordinates are logical: the viewport origin is added to reach
  // the device. Lines leave out their last pixel; Rectangle and Ellipse
  // cover Left..Right-1 and Top..Bottom-1.
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  // LineTo and then SetPixel(x, y, end): the line with its last pixel, in one step.
  void LineToWithEnd(int32_t x, int32_t y, TColor end);
  TPoint PenPos() const { return penPos_; }
  // Lines from pts[2k] to pts[2k + 1] for k < lines, each as MoveTo and LineToWithEnd draw it,
  // in one step: the segments of a figure cost one operation, not one each.
  void LinesWithEnds(const TPoint* pts, int32_t lines, TColor end);
  void Polyline(const TPoint* pts, int32_t count);
  void Polyline(const std::vector<TPoint>& pts) { Polyline(pts.data(), int32_t(pts.size())); }
  void Polygon(const TPoint* pts, int32_t count);
  void Polygon(const std::vector<TPoint>& pts) { Polygon(pts.data(), int32_t(pts.size())); }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b);
  // Counter-clockwise arc of the ellipse in the box (x1, y1)-(x2, y2), from
  // the ray towards (x3, y3) to the ray towards (x4, y4); equal rays make a
  // full turn.
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);
  // Fills with the brush only, no outline; covers Left..Right-1.
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  TColor Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, TColor c);

  // Text at the reference point given by the text alignment, turned by the
  // font's orientation.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  TSize TextExtent(const std::string& text) const;
  int32_t TextWidth(const std::string& text) const { return TextExtent(text).cx; }
  int32_t TextHeight(const std::string& text) const { return TextExtent(text).cy; }
  bool GetCharABCWidths(uint32_t ch, TABC& abc) const;
  // Ascent, descent and internal leading of the current font, in pixels.
  void GetTextMetrics(int32_t& ascent, int32_t& descent, int32_t& internalLeading) const;

  // Pictures.
  void Draw(int32_t x, int32_t y, const TBitmap& bmp);
  void StretchDraw(const TRect& dest, const TBitmap& bmp);
  void StretchDraw(const TRect& dest, const TMetafile& mf);
  void CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect);

  // Device-context state.
  TColor SetTextColor(TColor c);
  TColor GetTextColor();
  TColor SetBkColor(TColor c);
  TColor GetBkColor();
  int32_t SetBkMode(int32_t mode);
  int32_t GetBkMode();
  uint32_t SetTextAlign(uint32_t align);
  uint32_t GetTextAlign() const { return textAlign_; }
  TPoint SetViewportOrg(TPoint org);
  TPoint GetViewportOrg() const { return viewportOrg_; }
  // The extent is kept for callers that save and restore it; one logical
  // unit stays one pixel.
  TSize SetViewportExt(TSize ext);
  TSize GetViewportExt() const { return viewportExt_; }
  // Clip rectangle in device pixels (the viewport origin does not move it);
  // nullptr removes it.
  void SelectClipRect(const TRect* r);
  // The visible area in logical coordinates.
  TRect ClipRect() const;
  // Size of the surface in pixels (0 x 0 when there is none).
  virtual TSize SurfaceSize() const;
  // Resolution the canvas reports for pixels-per-inch queries.
  int32_t PixelsPerInchX = 96;
  int32_t PixelsPerInchY = 96;
  // Short wide solid segments are stamped from one stroke of the same step
  // (the same pixels, at a fraction of the cost); off: each one stroked.
  bool StampWideLines = true;

  void Lock() {}
  void Unlock() {}
  // Between these (nested) the canvas keeps one painter open for its texts on
  // its surface: a paint device brackets each drawing pass so.
  void BeginTextRun();
  void EndTextRun();

  // Playback transform of a metafile: device = (logical + origin) * scale + offset.
  struct TPlayTransform {
    double sx = 1, sy = 1, ox = 0, oy = 0;
  };

 protected:
  // Around every operation that changes the surface: a window's canvas
  // shows what was drawn outside a paint event.
  virtual void Changing() {}
  virtual void Changed() {}

  // The drawing primitives, after the pen, brush and font are realised.
  // The base draws onto its raster target; a recording canvas keeps them.
  virtual void DoMoveTo(TPoint p);
  virtual void DoLineTo(TPoint from, TPoint to);
  virtual void DoLineToEnd(TPoint from, TPoint to, TColor end);
  // The base draws the lines in one raster operation; a recording canvas takes each as
  // DoMoveTo and DoLineToEnd.
  virtual void DoLinesWithEnds(const TPoint* pts, int32_t lines, TColor end);
  virtual void DoPolyline(const TPoint* pts, int32_t count);
  virtual void DoPolygon(const TPoint* pts, int32_t count);
  virtual void DoRectangle(const TRect& r);
  virtual void DoEllipse(const TRect& r);
  virtual void DoArc(const TRect& box, TPoint start, TPoint end);
  virtual void DoFillRect(const TRect& r);
  virtual void DoSetPixel(TPoint p, TColor c);
  virtual void DoTextOut(TPoint p, const std::string& text);
  virtual void DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent);
  virtual TColor DoGetPixel(TPoint p) const;

  // Applies a changed pen, brush or font the way a device context does:
  // a new font brings its colour as the text colour, a new solid brush its
  // colour as background in opaque mode, any other brush transparent mode.
  void Realize();

  void SetRasterTarget(TRasterTarget* target);
  friend class TMetafile;
  friend class TBitmap;
  friend void BindCanvas(TCanvas&, TRasterTarget*);

  TPoint penPos_{};
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
  int32_t bkMode_ = OPAQUE;
  uint32_t textAlign_ = TA_LEFT | TA_TOP;
  TPoint viewportOrg_{};
  TSize viewportExt_{1, 1};
  std::optional<TRect> clip_;
  TPlayTransform play_;
  std::optional<TRect> playClip_;  // device pixels, set while a metafile plays

 private:
  struct TRealized {
    TColor brushColor = 0xFFFFFFFF;
    TBrushStyle brushStyle = TBrushStyle::bsSolid;
    uint64_t fontNameChanges = ~uint64_t(0);
    int32_t fontHeight = 0;
    TColor fontColor = 0xFFFFFFFF;
    TFontStyles fontStyle = 0;
    int32_t fontOrientation = 0;
    uint8_t fontCharset = 0;
    TFontPitch fontPitch = TFontPitch::fpDefault;
  } realized_;
  TRasterTarget* target_ = nullptr;
  int32_t textRuns_ = 0;
};

// Binds a canvas to a raster target of the platform layer (a bitmap's image
// or a window's back buffer); only the platform layer makes targets.
void BindCanvas(TCanvas& canvas, TRasterTarget* target);
