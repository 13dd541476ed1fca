// Vector pictures: a metafile keeps what a recording canvas drew, plays it
// back at any size onto another canvas, and is written and read as an
// enhanced metafile (EMF) or a placeable Windows metafile (WMF).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/types/GraphicsTypes.h"

enum class TMetaOp : uint8_t {
  Pen, Brush, Font, TextColor, BkColor, BkMode, Rop2, TextAlign, ViewportOrg, Clip, NoClip,
  MoveTo, LineTo, Polyline, Polygon, Rectangle, Ellipse, Arc, FillRect, SetPixel, TextOut, Bitmap
};

// One drawing step with the values it needs; state steps carry the new state.
struct TMetaRecord {
  TMetaRecord() = default;
  explicit TMetaRecord(TMetaOp op, std::vector<TPoint> pts = {}) : Op(op), Pts(std::move(pts)) {}
  TMetaOp Op = TMetaOp::MoveTo;
  std::vector<TPoint> Pts;  // points; two for a box; box, start and end of an arc
  TColor Color = 0;         // pen, brush, text, background or pixel colour
  int32_t Value = 0;        // pen width, background mode, pen mode, alignment
  uint8_t Style = 0;        // pen or brush style; font style bits
  std::string Text;         // text, or the font's face name
  int32_t FontHeight = 0;
  int32_t FontOrientation = 0;
  uint8_t FontCharset = 0;
  uint8_t FontPitch = 0;
  std::shared_ptr<TBitmap> Picture;  // a bitmap step
  uint32_t Rop = 0;                        // raster operation of a bitmap step
  TRect Box() const;
};

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // Size in pixels of the reference device, and in hundredths of a millimetre.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetWidth(int32_t w) { width_ = w; }
  void SetHeight(int32_t h) { height_ = h; }
  int32_t MMWidth() const;
  int32_t MMHeight() const;
  // Saved as EMF when set, else as placeable WMF.
  bool Enhanced = true;
  // Resolution of the reference device; a placeable WMF stores it as its units per inch.
  int32_t DpiX = 96;
  int32_t DpiY = 96;
  std::string CreatedBy;
  std::string Description;

  bool Empty() const { return records_.empty(); }
  void Clear();
  const std::vector<TMetaRecord>& Records() const { return records_; }

  // Plays the picture so that its frame (0, 0, Width, Height) fills dest.
  void Play(TCanvas& canvas, const TRect& dest) const;

  // Files: the format is told by its content on reading. A damaged file
  // raises EInvalidGraphic and leaves the metafile as it was.
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);
  std::vector<uint8_t> SaveToBytes() const;
  void LoadFromBytes(const uint8_t* data, size_t size);
  std::vector<uint8_t> SaveToEmf() const;
  std::vector<uint8_t> SaveToWmf() const;

 private:
  friend class TMetafileCanvas;
  void ReadEmf(const uint8_t* data, size_t size);
  void ReadWmf(const uint8_t* data, size_t size);
  std::vector<TMetaRecord> records_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// A canvas that records into a metafile; the picture is handed to the
// metafile when the canvas is destroyed (or Finish is called). Text is
// measured as on the reference canvas, or at 96 pixels per inch without one.
class TMetafileCanvas : public TCanvas {
 public:
  TMetafileCanvas(TMetafile& metafile, const TCanvas* reference, const std::string& createdBy = {},
                  const std::string& description = {});
  ~TMetafileCanvas() override;
  void Finish();
  // Room for about that many steps, for a long recording whose size is known.
  void Reserve(size_t steps) { records_.reserve(steps); }
  TSize SurfaceSize() const override;

 protected:
  void DoMoveTo(TPoint p) override;
  void DoLineTo(TPoint from, TPoint to) override;
  // Kept as the two records it stands for.
  void DoLineToEnd(TPoint from, TPoint to, TColor end) override {
    DoLineTo(from, to);
    DoSetPixel(to, end);
  }
  void DoLinesWithEnds(const TPoint* pts, int32_t lines, TColor end) override {
    for (int32_t k = 0; k < lines; ++k) {
      DoMoveTo(pts[2 * k]);
      DoLineToEnd(pts[2 * k], pts[2 * k + 1], end);
    }
  }
  void DoPolyline(const TPoint* pts, int32_t count) override;
  void DoPolygon(const TPoint* pts, int32_t count) override;
  void DoRectangle(const TRect& r) override;
  void DoEllipse(const TRect& r) override;
  void DoArc(const TRect& box, TPoint start, TPoint end) override;
  void DoFillRect(const TRect& r) override;
  void DoSetPixel(TPoint p, TColor c) override;
  void DoTextOut(TPoint p, const std::string& text) override;
  void DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent) override;
  TColor DoGetPixel(TPoint p) const override;

 private:
  void Sync(bool pen, bool brush, bool font);
  void Add(TMetaRecord r);
  void Grow(TPoint p, int32_t margin);
  TMetafile* metafile_;
  std::vector<TMetaRecord> records_;
  bool finished_ = false;
  // What the recording last set, to record only changes.
  bool synced_ = false;
  TMetaRecord pen_, brush_, font_;
  TColor textColor_r_ = 0, bkColor_r_ = 0;
  int32_t bkMode_r_ = 0;
  uint32_t textAlign_r_ = 0;
  TPenMode rop_r_ = TPenMode::pmCopy;
  TPoint vorg_r_{};
  std::optional<TRect> clip_r_;
  TRect bounds_{0, 0, 0, 0};
  bool any_ = false;
};
