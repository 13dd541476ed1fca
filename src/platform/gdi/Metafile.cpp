/*
 * Records drawing as a list of steps and replays it, scaled, onto a canvas. TMetafileCanvas turns
 * drawing calls into TMetaRecord steps; Sync first adds steps for state that has changed, and Grow
 * widens the extent drawn so far. Finish, run by the destructor at the latest, moves the list into
 * the metafile, which must therefore outlive its canvas and holds the new picture only from then
 * on. Play walks the list with the target's state set aside and puts it back at the end. Loading
 * picks the EMF or WMF reader by content, saving picks the writer by Enhanced.
 */
#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/gdi/GraphicErrors.h"

// Points 0 and 1 are opposite corners, left-top and right-bottom; a record with fewer gives a
// default rectangle.
TRect TMetaRecord::Box() const {
  if (Pts.size() < 2) return {};
  return {Pts[0].x, Pts[0].y, Pts[1].x, Pts[1].y};
}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

// 2540 hundredths of a millimetre make an inch, so 96 pixels at 96 per inch give 2540. A
// resolution of 0 or less counts as 1, which keeps the division valid.
int32_t TMetafile::MMWidth() const { return int32_t(std::lround(width_ * 2540.0 / std::max(1, DpiX))); }
int32_t TMetafile::MMHeight() const { return int32_t(std::lround(height_ * 2540.0 / std::max(1, DpiY))); }

// Drops the steps and the size; resolution, Enhanced and the two description strings stay.
void TMetafile::Clear() {
  records_.clear();
  width_ = height_ = 0;
}

void TMetafile::Play(TCanvas& c, const TRect& dest) const {
  // Nothing is drawn for an empty picture or target, and the divisions by width_ and height_ below
  // rely on this check.
  if (width_ <= 0 || height_ <= 0 || records_.empty() || dest.Width() == 0 || dest.Height() == 0)
    return;
  // The target's state is put back as it was: playing a picture changes
  // nothing a caller set, and no change notices are fired.
  struct TSaved {
    TColor penColor; int32_t penWidth; TPenStyle penStyle; TPenMode penMode;
    TColor brushColor; TBrushStyle brushStyle;
    std::string fontName; int32_t fontHeight; TFontStyles fontStyle; int32_t fontOrient;
    uint8_t fontCharset; TFontPitch fontPitch;
    TNotifyChange penChange, brushChange, fontChange;
  } s{c.Pen.Color, c.Pen.Width, c.Pen.Style, c.Pen.Mode, c.Brush.Color, c.Brush.Style,
      c.Font.Name, c.Font.Height(), c.Font.Style, c.Font.Orientation, c.Font.Charset,
      c.Font.Pitch, c.Pen.OnChange, c.Brush.OnChange, c.Font.OnChange};
  // The handlers are detached before the first value changes, and were copied into s beforehand.
  c.Pen.OnChange = nullptr;
  c.Brush.OnChange = nullptr;
  c.Font.OnChange = nullptr;
  TPoint savedPos = c.penPos_;
  TColor savedText = c.textColor_, savedBk = c.bkColor_;
  int32_t savedBkMode = c.bkMode_;
  uint32_t savedAlign = c.textAlign_;
  TPoint savedOrg = c.viewportOrg_;
  std::optional<TRect> savedClip = c.clip_, savedPlayClip = c.playClip_;
  TCanvas::TPlayTransform savedPlay = c.play_;

  // The canvas may already be playing another picture. Its transform o maps x to x * sx + ox, and
  // the new one is composed with it rather than replacing it.
  const TCanvas::TPlayTransform& o = savedPlay;
  std::optional<TRect> box = savedPlayClip;
  if (savedClip) {
    // The caller's clip is in the canvas's own coordinates, so it goes through o. savedPlayClip
    // has already been converted, so it is intersected as it stands.
    TRect r{int32_t(std::lround(savedClip->Left * o.sx + o.ox)), int32_t(std::lround(savedClip->Top * o.sy + o.oy)),
            int32_t(std::lround(savedClip->Right * o.sx + o.ox)), int32_t(std::lround(savedClip->Bottom * o.sy + o.oy))};
    if (box) r = {std::max(r.Left, box->Left), std::max(r.Top, box->Top), std::min(r.Right, box->Right),
                  std::min(r.Bottom, box->Bottom)};
    box = r;
  }
  TCanvas::TPlayTransform t;
  double sx = double(dest.Width()) / width_, sy = double(dest.Height()) / height_;
  // Example: a picture 100 wide played into dest from 10 to 60, with o.sx 2, o.ox 5 and no
  // viewport origin, gets sx = 0.5 * 2 = 1 and ox = 10 * 2 + 5 = 25. Its right edge lands at 125,
  // the same as (10 + 50) * 2 + 5.
  t.sx = sx * o.sx;
  t.sy = sy * o.sy;
  t.ox = (dest.Left + savedOrg.x) * o.sx + o.ox;
  t.oy = (dest.Top + savedOrg.y) * o.sy + o.oy;
  c.play_ = t;
  c.playClip_ = box;
  // The caller's clip now lives in playClip_, so Clip and NoClip steps can set or clear clip_
  // without drawing beyond what the caller allowed.
  c.clip_.reset();
  // The caller's origin is already part of t.ox and t.oy; leaving it here would shift the picture
  // twice.
  c.viewportOrg_ = {0, 0};
  // Fixed starting values, so that steps drawn before a state is recorded do not depend on what
  // the caller had set. The font is not reset and stays the caller's until a Font step.
  c.textColor_ = clBlack;
  c.bkColor_ = clWhite;
  c.bkMode_ = OPAQUE;
  c.textAlign_ = TA_LEFT | TA_TOP;
  c.Pen.Color = clBlack; c.Pen.Width = 1; c.Pen.Style = TPenStyle::psSolid; c.Pen.Mode = TPenMode::pmCopy;
  c.Brush.Color = clWhite; c.Brush.Style = TBrushStyle::bsSolid;

  for (const TMetaRecord& r : records_) {
    switch (r.Op) {
      case TMetaOp::Pen:
        c.Pen.Color = r.Color; c.Pen.Width = r.Value; c.Pen.Style = TPenStyle(r.Style);
        break;
      case TMetaOp::Brush: c.Brush.Color = r.Color; c.Brush.Style = TBrushStyle(r.Style); break;
      case TMetaOp::Font:
        c.Font.Name = r.Text; c.Font.SetHeight(r.FontHeight); c.Font.Style = r.Style;
        c.Font.Orientation = r.FontOrientation; c.Font.Charset = r.FontCharset;
        c.Font.Pitch = TFontPitch(r.FontPitch);
        break;
      case TMetaOp::TextColor: c.textColor_ = r.Color; break;
      case TMetaOp::BkColor: c.bkColor_ = r.Color; break;
      case TMetaOp::BkMode: c.bkMode_ = r.Value; break;
      case TMetaOp::Rop2: c.Pen.Mode = TPenMode(r.Value); break;
      case TMetaOp::TextAlign: c.textAlign_ = uint32_t(r.Value); break;
      case TMetaOp::ViewportOrg: if (!r.Pts.empty()) c.viewportOrg_ = r.Pts[0]; break;
      case TMetaOp::Clip: c.clip_ = r.Box(); break;
      case TMetaOp::NoClip: c.clip_.reset(); break;
      // penPos_ is kept up to date here because a LineTo step stores only its end point and starts
      // from wherever the last move or line stopped.
      case TMetaOp::MoveTo: c.penPos_ = r.Pts[0]; c.DoMoveTo(r.Pts[0]); break;
      case TMetaOp::LineTo: c.DoLineTo(c.penPos_, r.Pts[0]); c.penPos_ = r.Pts[0]; break;
      case TMetaOp::Polyline: c.DoPolyline(r.Pts.data(), int32_t(r.Pts.size())); break;
      case TMetaOp::Polygon: c.DoPolygon(r.Pts.data(), int32_t(r.Pts.size())); break;
      case TMetaOp::Rectangle: c.DoRectangle(r.Box()); break;
      case TMetaOp::Ellipse: c.DoEllipse(r.Box()); break;
      // An arc needs four points: the two box corners, then start and end.
      case TMetaOp::Arc: c.DoArc(r.Box(), r.Pts[2], r.Pts[3]); break;
      case TMetaOp::FillRect: c.DoFillRect(r.Box()); break;
      case TMetaOp::SetPixel: c.DoSetPixel(r.Pts[0], r.Color); break;
      case TMetaOp::TextOut: c.DoTextOut(r.Pts[0], r.Text); break;
      case TMetaOp::Bitmap:
        if (!r.Picture) break;
        // A plain copy, also meant by 0, can honour the picture's transparency; other raster
        // operations go through CopyRect.
        if (r.Rop == cmSrcCopy || r.Rop == 0) {
          c.DoStretchBitmap(r.Box(), *r.Picture, r.Picture->Transparent);
        } else {
          // CopyMode is not among the values saved at the top, so it is put back right after use.
          uint32_t mode = c.CopyMode;
          c.CopyMode = r.Rop;
          c.CopyRect(r.Box(), r.Picture->Canvas(), {0, 0, r.Picture->Width(), r.Picture->Height()});
          c.CopyMode = mode;
        }
        break;
    }
  }

  c.Pen.Color = s.penColor; c.Pen.Width = s.penWidth; c.Pen.Style = s.penStyle; c.Pen.Mode = s.penMode;
  c.Brush.Color = s.brushColor; c.Brush.Style = s.brushStyle;
  c.Font.Name = s.fontName; c.Font.SetHeight(s.fontHeight); c.Font.Style = s.fontStyle;
  c.Font.Orientation = s.fontOrient; c.Font.Charset = s.fontCharset; c.Font.Pitch = s.fontPitch;
  // Handlers return only after the values are restored; earlier, SetHeight and the like could
  // notify the caller.
  c.Pen.OnChange = s.penChange;
  c.Brush.OnChange = s.brushChange;
  c.Font.OnChange = s.fontChange;
  c.penPos_ = savedPos;
  c.textColor_ = savedText;
  c.bkColor_ = savedBk;
  c.bkMode_ = savedBkMode;
  c.textAlign_ = savedAlign;
  c.viewportOrg_ = savedOrg;
  c.clip_ = savedClip;
  c.playClip_ = savedPlayClip;
  c.play_ = savedPlay;
}

void TMetafile::SaveToFile(const std::string& path) const { WriteWholeFile(path, SaveToBytes()); }

void TMetafile::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadFromBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> TMetafile::SaveToBytes() const { return Enhanced ? SaveToEmf() : SaveToWmf(); }

void TMetafile::LoadFromBytes(const uint8_t* data, size_t size) {
  if (!data || size < 4) throw EInvalidGraphic("Invalid metafile: the file is too short");
  uint32_t first = uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) |
                   (uint32_t(data[3]) << 24);
  // An EMF starts with record type 1, read as a little-endian number, and carries the signature "
  // EMF" at byte 40. The size test comes first so that bytes 40 to 43 exist. Everything else goes
  // to the WMF reader.
  if (first == 1 && size >= 44 && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' && data[43] == 'F')
    ReadEmf(data, size);
  else
    ReadWmf(data, size);
}

// ---- recording ----------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, const TCanvas* reference,
                                 const std::string& createdBy, const std::string& description)
    : metafile_(&metafile) {
  // Resolution and descriptions reach the metafile at once, while its earlier steps stay until
  // Finish replaces them.
  if (reference) {
    PixelsPerInchX = reference->PixelsPerInchX;
    PixelsPerInchY = reference->PixelsPerInchY;
  }
  metafile.DpiX = PixelsPerInchX;
  metafile.DpiY = PixelsPerInchY;
  metafile.CreatedBy = createdBy;
  metafile.Description = description;
}

TMetafileCanvas::~TMetafileCanvas() { Finish(); }

void TMetafileCanvas::Finish() {
  // Makes a second call harmless, such as the destructor's after an explicit Finish, which would
  // otherwise overwrite the picture with the emptied list.
  if (finished_) return;
  finished_ = true;
  // A metafile without a size takes the extent of what was drawn.
  if (metafile_->width_ <= 0 || metafile_->height_ <= 0) {
    // bounds_ holds the last pixel inclusively, hence + 1: a fill from 0 to 100 grows Right to 99
    // and gives a width of 100. The frame starts at 0, so anything drawn at negative coordinates
    // does not enlarge it. With nothing drawn the size is 0.
    metafile_->width_ = any_ ? std::max(1, bounds_.Right + 1) : 0;
    metafile_->height_ = any_ ? std::max(1, bounds_.Bottom + 1) : 0;
  }
  metafile_->records_ = std::move(records_);
}

TSize TMetafileCanvas::SurfaceSize() const { return {metafile_->width_, metafile_->height_}; }

// A recording has steps but no pixels to read back.
TColor TMetafileCanvas::DoGetPixel(TPoint) const { return CLR_INVALID; }

void TMetafileCanvas::Add(TMetaRecord r) { records_.push_back(std::move(r)); }

// Widens bounds_ by a square of margin around p. The viewport origin is added because steps store
// points relative to it, while the bounds are in picture coordinates. The first point sets the
// bounds outright, or the initial 0, 0 would always be included.
void TMetafileCanvas::Grow(TPoint p, int32_t margin) {
  int32_t x = p.x + viewportOrg_.x, y = p.y + viewportOrg_.y;
  if (!any_) {
    bounds_ = {x - margin, y - margin, x + margin, y + margin};
    any_ = true;
    return;
  }
  bounds_.Left = std::min(bounds_.Left, x - margin);
  bounds_.Top = std::min(bounds_.Top, y - margin);
  bounds_.Right = std::max(bounds_.Right, x + margin);
  bounds_.Bottom = std::max(bounds_.Bottom, y + margin);
}

// Adds state steps for what differs from the last recorded values, and must run before the drawing
// step that depends on them. Pen, brush and font are compared only when the caller draws with
// them; colours, modes, alignment, origin and clip are compared on every call, and all of them are
// written the first time.
void TMetafileCanvas::Sync(bool pen, bool brush, bool font) {
  bool all = !synced_;
  synced_ = true;
  if (pen) {
    // The Op test catches a pen that was never recorded, which happens when the first Sync came
    // from a step without a pen and has already used up the all flag.
    if (all || pen_.Op != TMetaOp::Pen || pen_.Color != Pen.Color || pen_.Value != Pen.Width || pen_.Style != uint8_t(Pen.Style)) {
      pen_ = TMetaRecord{};
      pen_.Op = TMetaOp::Pen;
      pen_.Color = Pen.Color;
      pen_.Value = Pen.Width;
      pen_.Style = uint8_t(Pen.Style);
      Add(pen_);
    }
    // Without that first full pass, pmCopy can go unrecorded: rop_r_ starts with it, and so does
    // Play.
    if (all || rop_r_ != Pen.Mode) {
      rop_r_ = Pen.Mode;
      TMetaRecord r;
      r.Op = TMetaOp::Rop2;
      r.Value = int32_t(Pen.Mode);
      Add(r);
    }
  }
  if (brush && (all || brush_.Color != Brush.Color || brush_.Style != uint8_t(Brush.Style) ||
                brush_.Op != TMetaOp::Brush)) {
    brush_ = TMetaRecord{};
    brush_.Op = TMetaOp::Brush;
    brush_.Color = Brush.Color;
    brush_.Style = uint8_t(Brush.Style);
    Add(brush_);
  }
  // font_ starts with Op MoveTo, so the first text records its font whatever the values are.
  if (font && (font_.Op != TMetaOp::Font || font_.Text != Font.Name || font_.FontHeight != Font.Height() ||
               font_.Style != Font.Style || font_.FontOrientation != Font.Orientation ||
               font_.FontCharset != Font.Charset || font_.FontPitch != uint8_t(Font.Pitch))) {
    font_ = TMetaRecord{};
    font_.Op = TMetaOp::Font;
    font_.Text = Font.Name;
    font_.FontHeight = Font.Height();
    font_.Style = Font.Style;
    font_.FontOrientation = Font.Orientation;
    font_.FontCharset = Font.Charset;
    font_.FontPitch = uint8_t(Font.Pitch);
    Add(font_);
  }
  // Shared by the four simple values; last is a reference to the remembered one, and colours go to
  // Color, the rest to Value.
  auto value = [&](TMetaOp op, auto& last, auto now) {
    if (!all && last == now) return;
    last = now;
    TMetaRecord r;
    r.Op = op;
    if (op == TMetaOp::TextColor || op == TMetaOp::BkColor) r.Color = TColor(now);
    else r.Value = int32_t(now);
    Add(r);
  };
  value(TMetaOp::TextColor, textColor_r_, textColor_);
  value(TMetaOp::BkColor, bkColor_r_, bkColor_);
  value(TMetaOp::BkMode, bkMode_r_, bkMode_);
  value(TMetaOp::TextAlign, textAlign_r_, textAlign_);
  if (all || vorg_r_ != viewportOrg_) {
    vorg_r_ = viewportOrg_;
    TMetaRecord r;
    r.Op = TMetaOp::ViewportOrg;
    r.Pts = {viewportOrg_};
    Add(r);
  }
  if (all || clip_r_ != clip_) {
    clip_r_ = clip_;
    TMetaRecord r;
    r.Op = clip_ ? TMetaOp::Clip : TMetaOp::NoClip;
    if (clip_) r.Pts = {{clip_->Left, clip_->Top}, {clip_->Right, clip_->Bottom}};
    Add(r);
  }
}

void TMetafileCanvas::DoMoveTo(TPoint p) {
  // A move draws nothing, so it does not grow the bounds; DoLineTo adds the start point if a line
  // follows.
  Sync(false, false, false);
  Add(TMetaRecord{TMetaOp::MoveTo, {p}});
}

void TMetafileCanvas::DoLineTo(TPoint from, TPoint to) {
  Sync(true, false, false);
  if (records_.empty() || records_.back().Op != TMetaOp::MoveTo) {
    // The recorded pen position must be where the canvas's pen is.
    bool known = false;
    // Looks back past state and shape steps to the latest move or line. After a line to (10, 0)
    // and a rectangle, a line from (10, 0) needs no extra move; one from (5, 5) gets a MoveTo
    // first.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
      if (it->Op == TMetaOp::MoveTo || it->Op == TMetaOp::LineTo) {
        known = it->Pts[0] == from;
        break;
      }
    }
    if (!known) Add(TMetaRecord{TMetaOp::MoveTo, {from}});
  }
  Add(TMetaRecord{TMetaOp::LineTo, {to}});
  Grow(from, Pen.Width);
  Grow(to, Pen.Width);
}

void TMetafileCanvas::DoPolyline(const TPoint* pts, int32_t count) {
  Sync(true, false, false);
  TMetaRecord r{TMetaOp::Polyline, std::vector<TPoint>(pts, pts + count)};
  for (const TPoint& p : r.Pts) Grow(p, Pen.Width);
  Add(std::move(r));
}

void TMetafileCanvas::DoPolygon(const TPoint* pts, int32_t count) {
  Sync(true, true, false);
  TMetaRecord r{TMetaOp::Polygon, std::vector<TPoint>(pts, pts + count)};
  for (const TPoint& p : r.Pts) Grow(p, Pen.Width);
  Add(std::move(r));
}

void TMetafileCanvas::DoRectangle(const TRect& b) {
  Sync(true, true, false);
  Add(TMetaRecord{TMetaOp::Rectangle, {{b.Left, b.Top}, {b.Right, b.Bottom}}});
  Grow({b.Left, b.Top}, Pen.Width);
  Grow({b.Right, b.Bottom}, Pen.Width);
}

void TMetafileCanvas::DoEllipse(const TRect& b) {
  Sync(true, true, false);
  Add(TMetaRecord{TMetaOp::Ellipse, {{b.Left, b.Top}, {b.Right, b.Bottom}}});
  Grow({b.Left, b.Top}, Pen.Width);
  Grow({b.Right, b.Bottom}, Pen.Width);
}

void TMetafileCanvas::DoArc(const TRect& b, TPoint start, TPoint end) {
  // The brush is left out, since an arc is an outline. The bounds take the whole box, even if the
  // arc covers only part of it.
  Sync(true, false, false);
  Add(TMetaRecord{TMetaOp::Arc, {{b.Left, b.Top}, {b.Right, b.Bottom}, start, end}});
  Grow({b.Left, b.Top}, Pen.Width);
  Grow({b.Right, b.Bottom}, Pen.Width);
}

void TMetafileCanvas::DoFillRect(const TRect& b) {
  Sync(false, true, false);
  Add(TMetaRecord{TMetaOp::FillRect, {{b.Left, b.Top}, {b.Right, b.Bottom}}});
  Grow({b.Left, b.Top}, 0);
  // Right and Bottom are exclusive for a fill, so the last painted pixel is one less.
  Grow({b.Right - 1, b.Bottom - 1}, 0);
}

void TMetafileCanvas::DoSetPixel(TPoint p, TColor c) {
  Sync(false, false, false);
  TMetaRecord r{TMetaOp::SetPixel, {p}};
  r.Color = c;
  Add(std::move(r));
  Grow(p, 0);
}

void TMetafileCanvas::DoTextOut(TPoint p, const std::string& text) {
  Sync(false, false, true);
  TMetaRecord r{TMetaOp::TextOut, {p}};
  r.Text = text;
  Add(std::move(r));
  TSize e = TextExtent(text);
  // The larger text side is used as a margin in every direction, because alignment may place the
  // text on either side of p. Text of 80 x 16 at (10, 10) extends the bounds from -70 to 90.
  Grow(p, std::max(e.cx, e.cy));
}

void TMetafileCanvas::DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent) {
  Sync(false, false, false);
  // The step owns a TBitmap of its own, so playing it does not need the caller's object to exist
  // any longer.
  auto copy = std::make_shared<TBitmap>();
  copy->Assign(bmp);
  copy->Transparent = transparent;
  if (transparent) {
    copy->TransparentMode = TTransparentMode::tmFixed;
    // The colour is settled now and stored as fixed, so playback need not work it out again.
    copy->TransparentColor = bmp.EffectiveTransparentColor();
  }
  TMetaRecord r{TMetaOp::Bitmap, {{dest.Left, dest.Top}, {dest.Right, dest.Bottom}}};
  r.Picture = std::move(copy);
  r.Rop = cmSrcCopy;
  Add(std::move(r));
  Grow({dest.Left, dest.Top}, 0);
  Grow({dest.Right - 1, dest.Bottom - 1}, 0);
}
