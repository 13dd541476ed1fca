#include "graphics/devices/DevWPnl.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gdi/Metafile.h"

namespace {

// Program-wide caches: made when first used, emptied by EmptyCaches (at the
// end of the run) and otherwise kept, so devices share their fonts and brushes.
std::vector<std::unique_ptr<TGdiFontHandle>>& Fonts() {
  static std::vector<std::unique_ptr<TGdiFontHandle>> cache;
  return cache;
}
std::vector<std::unique_ptr<TGdiBrushHandle>>& Brushes() {
  static std::vector<std::unique_ptr<TGdiBrushHandle>> cache;
  return cache;
}

// Removes the oldest handle that is not selected anywhere (or the last one tried).
template <class T>
void Evict(std::vector<std::unique_ptr<T>>& cache, size_t limit) {
  if (cache.size() < limit || cache.empty()) return;
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i]->Selected == 0 || i + 1 == cache.size()) {
      if (cache[i]->Selected == 0) cache.erase(cache.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

void CopyPen(TPen& to, const TPen& from) {
  to.Color = from.Color;
  to.Width = from.Width;
  to.Style = from.Style;
  to.Mode = from.Mode;
}

void CopyFont(TFont& to, const TFont& from) {
  TNotifyChange keep = std::move(to.OnChange);
  to.OnChange = nullptr;
  to.Assign(from);
  to.OnChange = std::move(keep);
}

int32_t CanvasBkMode(uint8_t mode) { return mode ? OPAQUE : TRANSPARENT; }

// The face name a device font is made with: at most 31 characters.
std::string_view HandleFontName(const TFont& f) { return std::string_view(f.Name).substr(0, 31); }

}  // namespace

size_t TGDIPaintDevice::FontCacheCount() { return Fonts().size(); }
size_t TGDIPaintDevice::BrushCacheCount() { return Brushes().size(); }
void TGDIPaintDevice::EmptyCaches() {
  // A handle still selected by a living device stays until that device lets it go.
  std::erase_if(Fonts(), [](const auto& h) { return h->Selected == 0; });
  std::erase_if(Brushes(), [](const auto& h) { return h->Selected == 0; });
}

TGDIPaintDevice::TGDIPaintDevice() = default;

TGDIPaintDevice::~TGDIPaintDevice() {
  ReleaseFont();
  if (selectedBrush_) --selectedBrush_->Selected;
  Pen.OnChange = nullptr;
  Brush.OnChange = nullptr;
  Font.OnChange = nullptr;
}

void TGDIPaintDevice::Create(TCanvas* canvas, int32_t width, int32_t height, bool hasBitmap) {
  Canvas = canvas;
  CanvasDC = canvas;
  TPaintDevice::Create(width, height, canvas ? canvas->PixelsPerInchX : 96, canvas ? canvas->PixelsPerInchY : 96,
                       1, 1e-7, false, true, hasBitmap);
  OutputFlags |= kOutputCanvas;
  BrushCacheLimit = FontCacheLimit = 50;
  MediumKind = 0;
  DirtyFlags = 15;
  CoordLimit = 16383;
  CopyPen(EffectivePen, Pen);
  CopyPen(penSeen_, Pen);
  ClearPen.Style = TPenStyle::psClear;
  ClearPen.Width = 1;
  ClearPen.Color = clWhite;
  Ready = true;
  Pen.OnChange = [this] { PenChange(); };
  Brush.OnChange = [this] { BrushChanged(); };
  Font.OnChange = [this] { FontChanged(); };
  if (canvas) Font.Assign(canvas->Font);
  SetBkMode(0);
  SetBkColor(clWhite);
  OnTextAlign = [this](int32_t h, int32_t v) {
    // The vertical centre is emulated by TextOut, not asked of the canvas.
    uint32_t a = uint32_t(h) | uint32_t(v == kTextAlignVCenter ? 0 : v);
    ForDCs([&](TCanvas& dc) { dc.SetTextAlign(a); });
  };
  SelectObjects();
  RecalcTransform();
}

TCanvas* TGDIPaintDevice::MeasureDC() const {
  if ((OutputFlags & kOutputCanvas) && CanvasDC) return CanvasDC;
  return BitmapDC ? BitmapDC : CanvasDC;
}

// ---- objects --------------------------------------------------------------------

TGdiBrushHandle* TGDIPaintDevice::GetBrushHandle() {
  // A clear brush stays clear: it fills nothing (a disk with it is an outlined circle).
  TBrushStyle style = Brush.Style;
  for (auto& h : Brushes())
    if (h->Style == style && h->Color == Brush.Color) return h.get();
  Evict(Brushes(), size_t(std::max(1, BrushCacheLimit)));
  auto h = std::make_unique<TGdiBrushHandle>();
  h->Style = style;
  h->Color = Brush.Color;
  Brushes().push_back(std::move(h));
  return Brushes().back().get();
}

void TGDIPaintDevice::SelectObjects() {
  TGdiBrushHandle* brush = GetBrushHandle();
  if (brush != selectedBrush_) {
    if (selectedBrush_) --selectedBrush_->Selected;
    ++brush->Selected;
    selectedBrush_ = brush;
  }
  ForDCs([&](TCanvas& dc) {
    CopyPen(dc.Pen, EffectivePen);
    dc.Brush.Color = brush->Color;
    dc.Brush.Style = brush->Style;
  });
  DirtyFlags &= uint8_t(~15);
  ForDCs([&](TCanvas& dc) { dc.SetTextColor(ColorToRGB(Font.Color)); });
  SetBkMode(BkMode);
  SetBkColor(BkColor);
}

void TGDIPaintDevice::CatchUpPen() {
  if (!Ready) return;
  if (Pen.Color != penSeen_.Color || Pen.Width != penSeen_.Width || Pen.Style != penSeen_.Style ||
      Pen.Mode != penSeen_.Mode)
    PenChange();
  if (!selectedBrush_ || Brush.Color != selectedBrush_->Color || Brush.Style != selectedBrush_->Style)
    DirtyFlags |= 4;
}

void TGDIPaintDevice::CatchUp() {
  if (!Ready) return;
  CatchUpPen();
  if (Font.Color != LastTextColor) FontChanged();
  if (FontHandle && (FontHandle->Font.Height() != Font.Height() || FontHandle->Font.Style != Font.Style ||
                     FontHandle->Font.Pitch != Font.Pitch || FontHandle->Font.Name != HandleFontName(Font)))
    ReleaseFont();
}

void TGDIPaintDevice::PenChange() {
  CopyPen(penSeen_, Pen);
  CopyPen(EffectivePen, Pen);
  if (PhysicalLineWidths && !FixedLineWidth) EffectivePen.Width = MmToPixels(float(GetLineWidthEntry(Pen.Width)));
  ForDCs([&](TCanvas& dc) { CopyPen(dc.Pen, EffectivePen); });
  DirtyFlags |= 2 | 4 | 8;
}

void TGDIPaintDevice::FontChanged() {
  if (Font.Color == LastTextColor) {
    ReleaseFont();
    DirtyFlags |= 1;
    return;
  }
  LastTextColor = Font.Color;
  SelectIfDirty(8);
  ForDCs([&](TCanvas& dc) { dc.SetTextColor(ColorToRGB(Font.Color)); });
}

void TGDIPaintDevice::SelectFont(float angle) {
  FontAngle = angle;
  const std::string_view name = HandleFontName(Font);
  TGdiFontHandle* found = nullptr;
  for (auto& h : Fonts()) {
    if (std::abs(h->Angle - angle) <= 2 && h->Font.Pitch == Font.Pitch && h->Font.Height() == Font.Height() &&
        h->Font.Style == Font.Style && h->Font.Name == name) {
      found = h.get();
      break;
    }
  }
  if (!found) {
    Evict(Fonts(), size_t(std::max(1, FontCacheLimit)));
    auto h = std::make_unique<TGdiFontHandle>();
    h->Font.Name = std::string(name);
    h->Font.SetHeight(Font.Height());
    h->Font.Style = Font.Style;
    h->Font.Pitch = Font.Pitch;
    h->Font.Charset = DEFAULT_CHARSET;
    h->Font.Orientation = int32_t(std::lround(angle * 10));
    h->Angle = angle;
    Fonts().push_back(std::move(h));
    found = Fonts().back().get();
  }
  SelectObjects();
  ForDCs([&](TCanvas& dc) {
    TColor text = dc.GetTextColor();
    CopyFont(dc.Font, found->Font);
    dc.Font.Color = Font.Color;
    dc.SetTextColor(text);
  });
  if (FontHandle != found) {
    if (FontHandle) --FontHandle->Selected;
    ++found->Selected;
  }
  FontHandle = found;
}

void TGDIPaintDevice::ReleaseFont() {
  if (!FontHandle) return;
  ForDCs([&](TCanvas& dc) {
    CopyFont(dc.Font, Font);
    dc.SetTextColor(ColorToRGB(Font.Color));
  });
  --FontHandle->Selected;
  FontHandle = nullptr;
}

void TGDIPaintDevice::EnsureUprightFont() {
  if (!FontHandle || FontAngle != 0) SelectFont(0);
}

// ---- state --------------------------------------------------------------------

void TGDIPaintDevice::ApplyViewport() {
  if (Options & kOptRelativePixels)
    ForDCs([&](TCanvas& dc) {
      dc.SetViewportOrg({Vp.Left, Vp.Top});
      dc.SetViewportExt({Vp.Right - Vp.Left + 1, Vp.Bottom - Vp.Top + 1});
    });
  if (Options & kOptClipViewport) {
    TRect r{Vp.Left, Vp.Top, Vp.Right, Vp.Bottom};
    ForDCs([&](TCanvas& dc) { dc.SelectClipRect(&r); });
  }
}

TColor TGDIPaintDevice::GetPixel(int32_t x, int32_t y) {
  if ((OutputFlags & kOutputCanvas) && CanvasDC) return CanvasDC->Pixel(x, y);
  if ((OutputFlags & kOutputBitmap) && BitmapDC) return BitmapDC->Pixel(x, y);
  return 0;
}

void TGDIPaintDevice::SetBkMode(uint8_t mode) {
  TPaintDevice::SetBkMode(mode);
  if (Ready) ForDCs([&](TCanvas& dc) { dc.SetBkMode(CanvasBkMode(mode)); });
}

void TGDIPaintDevice::SetBkColor(TColor c) {
  TPaintDevice::SetBkColor(c);
  if (Ready) ForDCs([&](TCanvas& dc) { dc.SetBkColor(c); });
}

void TGDIPaintDevice::BeginPaint() {
  ReleaseFont();
  DirtyFlags = 15;
  SelectObjects();
  if (Options & kOptRelativePixels) {
    if ((OutputFlags & kOutputCanvas) && CanvasDC) {
      SavedOrgCanvas = CanvasDC->GetViewportOrg();
      SavedExtCanvas = CanvasDC->GetViewportExt();
    }
    if ((OutputFlags & kOutputBitmap) && BitmapDC) {
      SavedOrgBitmap = BitmapDC->GetViewportOrg();
      SavedExtBitmap = BitmapDC->GetViewportExt();
    }
  }
  ForDCs([this](TCanvas& dc) {
    dc.Lock();
    dc.BeginTextRun();
    textRuns_.push_back(&dc);
  });
}

void TGDIPaintDevice::EndPaint() {
  // The runs end on the canvases they began on, whatever the output flags are now.
  for (TCanvas* dc : textRuns_) dc->EndTextRun();
  textRuns_.clear();
  ForDCs([](TCanvas& dc) { dc.Unlock(); });
  if (Options & kOptRelativePixels) {
    if ((OutputFlags & kOutputCanvas) && CanvasDC) {
      CanvasDC->SetViewportOrg(SavedOrgCanvas);
      CanvasDC->SetViewportExt(SavedExtCanvas);
    }
    if ((OutputFlags & kOutputBitmap) && BitmapDC) {
      BitmapDC->SetViewportOrg(SavedOrgBitmap);
      BitmapDC->SetViewportExt(SavedExtBitmap);
    }
  }
  if (Options & kOptClipViewport) ForDCs([](TCanvas& dc) { dc.SelectClipRect(nullptr); });
  ReleaseFont();
  TPaintDevice::EndPaint();
}

void TGDIPaintDevice::Present() {
  if (!HasBitmap || !Bitmap || !CanvasDC) return;
  uint8_t flags = OutputFlags;
  OutputFlags |= kOutputCanvas;
  SelectObjects();
  OutputFlags = flags;
  TRect r = CanvasDC->ClipRect();
  uint32_t mode = CanvasDC->CopyMode;
  CanvasDC->CopyMode = cmSrcCopy;
  CanvasDC->CopyRect(r, Bitmap->Canvas(), r);
  CanvasDC->CopyMode = mode;
}

void TGDIPaintDevice::Clear() {
  int32_t old = SwitchViewport(1);
  ClearViewport();
  SelectViewport(old);
}

void TGDIPaintDevice::ClearViewport() {
  Brush.Style = TBrushStyle::bsSolid;
  Brush.Color = ClearColor;
  Brush.Changed();
  FillRect(Vp.XMin, Vp.YMin, Vp.XMax, Vp.YMax);
}

// ---- drawing --------------------------------------------------------------------

void TGDIPaintDevice::MoveTo(double x, double y) {
  CatchUpPen();
  SelectIfDirty(8);
  TPoint p = WorldToDevice(x, y);
  ForDCs([&](TCanvas& dc) { dc.MoveTo(p.x, p.y); });
}

// A canvas line leaves out its last pixel; the device adds it. In an
// inverting pen mode it goes through the same mode, so that a line drawn
// twice leaves nothing behind (a wide line already covers its ends).
void TGDIPaintDevice::LineToWithEnd(TCanvas& dc, TPoint p) {
  if (dc.Pen.Mode == TPenMode::pmCopy) {
    dc.LineToWithEnd(p.x, p.y, EffectivePen.Color);
    return;
  }
  dc.LineTo(p.x, p.y);
  if (dc.Pen.Width <= 1) {
    dc.MoveTo(p.x, p.y);
    dc.LineTo(p.x + 1, p.y);
    dc.MoveTo(p.x, p.y);
  }
}

void TGDIPaintDevice::LineTo(double x, double y) {
  CatchUpPen();
  SelectIfDirty(2 | 8);
  TPoint p = WorldToDevice(x, y);
  ForDCs([&](TCanvas& dc) { LineToWithEnd(dc, p); });
}

void TGDIPaintDevice::GetPenPos(TPoint2D& p) {
  TCanvas* dc = MeasureDC();
  if (!dc) return;
  TPoint d = dc->PenPos();
  // With pixels relative to the viewport the pen position already is.
  if (!(Options & kOptRelativePixels)) d = {d.x - Vp.Left, d.y - Vp.Top};
  DeviceToWorld(d.x, d.y, p.x, p.y);
}

void TGDIPaintDevice::Line(double x1, double y1, double x2, double y2) {
  CatchUpPen();
  SelectIfDirty(2 | 8);
  double a, b, c, d;
  if (!ClipLine(x1, y1, x2, y2, a, b, c, d)) {
    MoveTo(x2, y2);  // the pen ends where a visible line would have ended
    return;
  }
  TPoint p1 = WorldToDevice(a, b), p2 = WorldToDevice(c, d);
  auto draw = [&](int32_t ox, int32_t oy) {
    ForDCs([&](TCanvas& dc) {
      dc.MoveTo(p1.x + ox, p1.y + oy);
      LineToWithEnd(dc, {p2.x + ox, p2.y + oy});
    });
  };
  int32_t w = EffectivePen.Width;
  if (w <= 1 || (EffectivePen.Style == TPenStyle::psSolid && !StrokeWideLines)) {
    draw(0, 0);
    return;
  }
  // A wide patterned line as parallel one-pixel strokes, so it keeps its pattern.
  EffectivePen.Width = 1;
  SelectObjects();
  draw(0, 0);
  bool flat = std::abs(x2 - x1) > std::abs(y2 - y1);
  for (int32_t i = 1; i <= w / 2; ++i) {
    if (flat) { draw(0, i); draw(0, -i); }
    else { draw(i, 0); draw(-i, 0); }
  }
  EffectivePen.Width = w;
  SelectObjects();
}

void TGDIPaintDevice::Polyline(int32_t n, const TPoint2D* pts) {
  if (n < 2) return;
  CatchUpPen();
  SelectIfDirty(2 | 8);
  // Drawn as its segments one by one draw it; with one stroke per segment in the copy mode the
  // visible segments go to each canvas in one call.
  bool together = EffectivePen.Width <= 1 || (EffectivePen.Style == TPenStyle::psSolid && !StrokeWideLines);
  ForDCs([&](TCanvas& dc) { together = together && dc.Pen.Mode == TPenMode::pmCopy; });
  if (!together) {
    for (int32_t i = 0; i + 1 < n; ++i) Line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    return;
  }
  std::vector<TPoint>& segments = SegmentBuffer;
  segments.clear();
  bool lastShown = false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    double a, b, c, d;
    lastShown = ClipLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, a, b, c, d);
    if (!lastShown) continue;
    segments.push_back(WorldToDevice(a, b));
    segments.push_back(WorldToDevice(c, d));
  }
  if (!segments.empty())
    ForDCs([&](TCanvas& dc) { dc.LinesWithEnds(segments.data(), int32_t(segments.size() / 2), EffectivePen.Color); });
  if (!lastShown) MoveTo(pts[n - 1].x, pts[n - 1].y);  // the pen ends where a visible line would have ended
}

void TGDIPaintDevice::PolylinePlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) {
  if (xCoord < 1 || xCoord > 3 || yCoord < 1 || yCoord > 3) return;
  for (int32_t i = 0; i + 1 < n; ++i)
    Line(pts[i][xCoord - 1], pts[i][yCoord - 1], pts[i + 1][xCoord - 1], pts[i + 1][yCoord - 1]);
}

void TGDIPaintDevice::Arc(double x, double y, double startAngle, double endAngle, double r) {
  CatchUp();
  if (!RectVisible(x - r, y - r, x + r, y + r)) return;
  SelectIfDirty(2 | 8);
  int32_t l = MapX(x - r), t = MapY(y - r), rr = MapX(x + r), b = MapY(y + r);
  double s = startAngle * M_PI / 180, e = endAngle * M_PI / 180;
  TPoint ps = WorldToDevice(x + r * std::cos(s), y + r * std::sin(s));
  TPoint pe = WorldToDevice(x + r * std::cos(e), y + r * std::sin(e));
  ForDCs([&](TCanvas& dc) { dc.Arc(l, t, rr, b, ps.x, ps.y, pe.x, pe.y); });
}

void TGDIPaintDevice::Circle(int32_t, double x, double y, double r, double) {
  CatchUp();
  if (!RectVisible(x - r, y - r, x + r, y + r)) return;
  SelectIfDirty(2 | 8);
  int32_t l = MapX(x - r), t = MapY(y + r), rr = MapX(x + r), b = MapY(y - r), m = MapY(y);
  auto ring = [&](int32_t g) {
    ForDCs([&](TCanvas& dc) { dc.Arc(l - g, t - g, rr + g, b + g, l - g, m, l - g, m); });
  };
  int32_t w = EffectivePen.Width;
  if (w <= 1 && !StrokeWideLines) {
    ring(0);
    return;
  }
  EffectivePen.Width = 1;
  SelectObjects();
  ring(0);
  for (int32_t g = 1; g <= w / 2; ++g) {
    ring(g);
    ring(-g);
  }
  EffectivePen.Width = w;
  SelectObjects();
}

void TGDIPaintDevice::FillHatched(const std::vector<TPoint>& pts) {
  bool hatched = Brush.Style != TBrushStyle::bsSolid;
  std::vector<TColor> saved;
  if (hatched) ForDCs([&](TCanvas& dc) { saved.push_back(dc.SetTextColor(ColorToRGB(Brush.Color))); });
  ForDCs([&](TCanvas& dc) {
    TPen keep;
    CopyPen(keep, dc.Pen);
    CopyPen(dc.Pen, ClearPen);
    dc.Polygon(pts);
    CopyPen(dc.Pen, keep);
  });
  if (hatched) {
    size_t i = 0;
    ForDCs([&](TCanvas& dc) { dc.SetTextColor(saved[i++]); });
  }
}

void TGDIPaintDevice::FillSelected(const std::vector<TPoint>& pts) {
  const bool selecting = (DirtyFlags & (4 | 8)) != 0;
  SelectIfDirty(4 | 8);
  FillHatched(pts);
  // The fill gives back the pen and text colour it swaps, so objects it was just given are still
  // in place: selecting them again would set each canvas to what it holds (filled arrowheads come
  // by the ten thousand, each after a brush change).
  if (!selecting) SelectObjects();
}

void TGDIPaintDevice::Polygon(int32_t n, const TPoint2D* pts) {
  CatchUp();
  TPoint2DA& clipped = ClipBuffer;
  ClipPolygon(n, pts, clipped);
  if (clipped.size() <= 2) return;
  WorldToDevicePoints(clipped.data(), int32_t(clipped.size()), PointBuffer);
  FillSelected(PointBuffer);
}

void TGDIPaintDevice::PolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) {
  CatchUp();
  TVector3A& clipped = ClipBufferPlane;
  ClipPolygonPlane(n, pts, xCoord, yCoord, clipped);
  if (clipped.size() <= 2) return;
  WorldToDevicePointsPlane(int32_t(clipped.size()), clipped.data(), xCoord, yCoord, PointBuffer);
  FillSelected(PointBuffer);
  if (CanvasDC) CanvasDC->MoveTo(0, 0);
}

void TGDIPaintDevice::FillRect(double x1, double y1, double x2, double y2) {
  CatchUp();
  if (!RectVisible(x1, y1, x2, y2)) return;
  if (Brush.Style != TBrushStyle::bsSolid) {
    TPoint2D p[4] = {{x1 - PixelLengthX, y1}, {x1 - PixelLengthX, y2 + PixelLengthY}, {x2, y2 + PixelLengthY}, {x2, y1}};
    Polygon(4, p);
    return;
  }
  SelectIfDirty(4 | 8);
  int32_t l = MapX(x1), t = MapY(y1), r = MapX(x2), b = MapY(y2);
  TRect rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  ForDCs([&](TCanvas& dc) { dc.FillRect(rect); });
}

void TGDIPaintDevice::Disk(int32_t, double x, double y, double r, double) {
  CatchUp();
  if (!RectVisible(x - r, y - r, x + r, y + r)) return;
  SelectIfDirty(2 | 4 | 8);
  int32_t l = MapX(x - r), t = MapY(y - r), rr = MapX(x + r), b = MapY(y + r);
  bool hatched = Brush.Style != TBrushStyle::bsSolid;
  std::vector<TColor> saved;
  if (hatched) ForDCs([&](TCanvas& dc) { saved.push_back(dc.SetTextColor(ColorToRGB(Brush.Color))); });
  ForDCs([&](TCanvas& dc) { dc.Ellipse(l, t, rr, b); });
  if (hatched) {
    size_t i = 0;
    ForDCs([&](TCanvas& dc) { dc.SetTextColor(saved[i++]); });
  }
}

void TGDIPaintDevice::Dot(TColor color, double x, double y) {
  CatchUp();
  SelectIfDirty(8);
  if (PixelMultiplier == 1) {
    TPoint p = WorldToDevice(x, y);
    ForDCs([&](TCanvas& dc) { dc.SetPixel(p.x, p.y, color); });
    return;
  }
  double hx = PixelsToWorldX(PixelMultiplier / 4), hy = PixelsToWorldY(PixelMultiplier / 4);
  TColor keep = Brush.Color;
  TBrushStyle style = Brush.Style;
  Brush.Color = color;
  Brush.Style = TBrushStyle::bsSolid;
  Brush.Changed();
  FillRect(x - hx, y - hy, x + hx, y + hy);
  Brush.Color = keep;
  Brush.Style = style;
  Brush.Changed();
}

// ---- text -------------------------------------------------------------------

void TGDIPaintDevice::TextOut(const std::string& text, double x, double y, double angle) {
  CatchUp();
  if (!FontHandle || std::abs(FontAngle - angle) > 2) SelectFont(float(angle));
  SelectIfDirty(8);
  TPoint p = WorldToDevice(x, y);
  if (TextAlignV == kTextAlignVCenter) {
    int32_t hh = std::abs(Font.Height()) / 2;
    double a = angle * M_PI / 180;
    p.x -= int32_t(std::lround(std::sin(a) * hh));
    p.y -= int32_t(std::lround(std::cos(a) * hh));
  }
  ForDCs([&](TCanvas& dc) { dc.TextOut(p.x, p.y, text); });
}

void TGDIPaintDevice::GetCharWidths(uint32_t ch, double& a, double& b, double& c) {
  CatchUp();
  if (!FontHandle) SelectFont(FontAngle);
  TABC abc;
  TCanvas* dc = MeasureDC();
  if (!dc || !dc->GetCharABCWidths(ch, abc)) abc = {};
  a = abc.abcA * WorldPerPixelX;
  b = abc.abcB * WorldPerPixelX;
  c = abc.abcC * WorldPerPixelX;
}

double TGDIPaintDevice::TextHeight(const std::string& text) {
  CatchUp();
  EnsureUprightFont();
  TCanvas* dc = MeasureDC();
  return dc ? dc->TextExtent(text).cy * WorldPerPixelY : 0;
}

double TGDIPaintDevice::TextWidth(const std::string& text) {
  CatchUp();
  EnsureUprightFont();
  TCanvas* dc = MeasureDC();
  return dc ? dc->TextExtent(text).cx * WorldPerPixelX : 0;
}

void TGDIPaintDevice::MarkupTextOut(const std::string& text, double x, double y) {
  CatchUp();
  EnsureUprightFont();
  TPoint p = WorldToDevice(x, y);
  ForDCs([&](TCanvas& dc) {
    Markup.SetDC(&dc);
    Markup.TextOut(p.x, p.y, text);
  });
}

double TGDIPaintDevice::MarkupTextWidth(const std::string& text) {
  CatchUp();
  EnsureUprightFont();
  TCanvas* dc = MeasureDC();
  if (!dc) return 0;
  Markup.SetDC(dc);
  return Markup.TextWidth(text) * WorldPerPixelX;
}

// ---- what can be seen -------------------------------------------------------

bool TGDIPaintDevice::VisibleWorldBox(double& x1, double& y1, double& x2, double& y2) const {
  // A metafile or a printer keeps what lies outside its page; only pixels are cut.
  if (!Ready || (Options & kOptMetafile) || IsPrinter || ScaleX == 0 || ScaleY == 0) return false;
  bool any = false, raster = true;
  TRect box{};
  auto add = [&](const TCanvas* dc) {
    const TSize size = dc->SurfaceSize();
    if (dynamic_cast<const TMetafileCanvas*>(dc) || size.cx <= 0 || size.cy <= 0) {
      raster = false;
      return;
    }
    const TRect r = dc->ClipRect();
    box = any ? TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                      std::max(box.Bottom, r.Bottom)}
              : r;
    any = true;
  };
  if ((OutputFlags & kOutputCanvas) && CanvasDC) add(CanvasDC);
  if ((OutputFlags & kOutputBitmap) && BitmapDC) add(BitmapDC);
  if (!any || !raster) return false;
  // The inverse of MapX and MapY, a pixel wider on every side for their rounding.
  auto worldX = [&](double px) {
    if (!(Options & kOptRelativePixels)) px -= Vp.Left;
    if (FlipX) px = VpWidth - px - 1;
    return (px - OffsetX) / ScaleX;
  };
  auto worldY = [&](double py) {
    if (!(Options & kOptRelativePixels)) py -= Vp.Top;
    if (!RowsDown) py = VpHeight - py - 1;
    return (py - OffsetY) / ScaleY;
  };
  const double ax = worldX(box.Left - 2.0), bx = worldX(box.Right + 2.0);
  const double ay = worldY(box.Top - 2.0), by = worldY(box.Bottom + 2.0);
  x1 = std::min(ax, bx);
  x2 = std::max(ax, bx);
  y1 = std::min(ay, by);
  y2 = std::max(ay, by);
  return std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2);
}
