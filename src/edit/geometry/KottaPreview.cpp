/*
 * Draws a dimension under construction as canvas lines and text, and records the pixel area it
 * takes up. Model points are mapped to pixels through the cursor, while paper sizes in metres are
 * scaled by the canvas resolution. Lines and labels end in Segment and Text, which widen the
 * shared box before they test for a canvas, so without one the same calls just measure. Bounds
 * then reports the area gathered so far.
 */
#include "edit/geometry/KottaPreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "edit/geometry/KottaLayout.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/TaskCursor.h"

namespace {

constexpr double kInch = 0.0254;

TKottaPixel Minus(const TKottaPixel& a, const TKottaPixel& b) { return {a.x - b.x, a.y - b.y}; }
TKottaPixel Along(const TKottaPixel& a, const TKottaPixel& u, double t) { return {a.x + u.x * t, a.y + u.y * t}; }
double Length(const TKottaPixel& a) { return std::hypot(a.x, a.y); }
bool Unit(TKottaPixel& a) {
  const double l = Length(a);
  if (!(l > 1e-9) || !std::isfinite(l)) return false;
  a = {a.x / l, a.y / l};
  return true;
}
// Results are held within a million pixels either way and non-finite values become 0, so the
// narrowing to 32 bits stays in range.
int32_t Round(double v) { return std::isfinite(v) ? int32_t(std::clamp(std::lround(v), -1000000L, 1000000L)) : 0; }
// A size of a record in paper metres; one that is not a number counts as 0.
double Paper(float v) { return std::isfinite(v) ? double(v) : 0.0; }

}  // namespace

void UseDimensionPreviewFont(TCanvas& c) {
  const TFontSetting& f = ProgramFonts[feScreen];
  c.Font.Charset = f.charset;
  if (!f.name.empty()) c.Font.Name = f.name;
  c.Font.Pitch = f.pitch <= 2 ? TFontPitch(f.pitch) : TFontPitch::fpDefault;
  c.Font.Style = f.style & 0x0F;
  if (f.height != 0) c.Font.SetHeight(f.height);
}

TKottaPreview::TKottaPreview(const TTaskCursor& cursor, TCanvas* canvas, const TGeomList* layers)
    : cursor_(cursor), canvas_(canvas), layers_(layers) {}

bool TKottaPreview::Pixel(const TVector3& p, TKottaPixel& out) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  int32_t x = 0, y = 0;
  if (!cursor_.PointToPixel(p, x, y)) return false;
  out = {double(x), double(y)};
  return true;
}

double TKottaPreview::PixelsPerPaperX() const {
  const TCanvas* c = cursor_.GetCanvas();
  // At 96 pixels per inch this is 96 / 0.0254, about 3780 pixels per paper metre, so a 2 mm gap
  // takes about 7.6 pixels.
  return (c ? c->PixelsPerInchX : 96) / kInch;
}

double TKottaPreview::PixelsPerPaperY() const {
  const TCanvas* c = cursor_.GetCanvas();
  return (c ? c->PixelsPerInchY : 96) / kInch;
}

void TKottaPreview::Cover(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // The first point sets all four edges; starting from zeros would pull the origin into the box.
  if (!any_) {
    left_ = right_ = x;
    top_ = bottom_ = y;
    any_ = true;
    return;
  }
  left_ = std::min(left_, x);
  right_ = std::max(right_, x);
  top_ = std::min(top_, y);
  bottom_ = std::max(bottom_, y);
}

TRect TKottaPreview::Bounds() const {
  if (!any_) return TRect{};
  // The right and bottom get one more because a rectangle excludes those edges: 10..20 becomes
  // 7..24.
  return TRect{Round(left_) - 3, Round(top_) - 3, Round(right_) + 4, Round(bottom_) + 4};
}

void TKottaPreview::Line(const TVector3& a, const TVector3& b, int32_t style, int32_t layer) {
  TKottaPixel pa, pb;
  if (Pixel(a, pa) && Pixel(b, pb)) Segment(pa, pb, style, layer);
}

void TKottaPreview::Segment(const TKottaPixel& a, const TKottaPixel& b, int32_t style, int32_t layer) {
  Cover(a.x, a.y);
  Cover(b.x, b.y);
  if (!canvas_) return;
  const int32_t resolved = layers_ ? layers_->ResolveLineType(layer, style) : std::max(style, 0);
  canvas_->Pen.Style = resolved >= 0 && resolved <= int32_t(TPenStyle::psDashDotDot) ? TPenStyle(resolved)
                                                                                       : TPenStyle::psSolid;
  canvas_->MoveTo(Round(a.x), Round(a.y));
  canvas_->LineTo(Round(b.x), Round(b.y));
  canvas_->Pen.Style = TPenStyle::psSolid;
}

double TKottaPreview::TextWidth(const std::string& text) const {
  const TCanvas* c = canvas_ ? canvas_ : cursor_.GetCanvas();
  return c ? c->TextWidth(text) : 0;
}

double TKottaPreview::TextHeight(const std::string& text) const {
  const TCanvas* c = canvas_ ? canvas_ : cursor_.GetCanvas();
  return c ? c->TextHeight(text.empty() ? std::string("0") : text) : 0;
}

void TKottaPreview::Text(const std::string& text, double x, double y, double angle) {
  if (text.empty()) return;
  const double w = TextWidth(text), h = TextHeight(text);
  // Corners of the box turned counter-clockwise on the screen (y down).
  const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  // u runs along the reading direction and v down from the top edge. At 90 degrees the corner (w,
  // 0) lands at (x, y - w), so the text climbs from its anchor.
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) Cover(x + u * c + v * s, y - u * s + v * c);
  if (!canvas_) return;
  // The font takes tenths of a degree, so 90 becomes 900; it returns to 0 below so that later text
  // stays level.
  canvas_->Font.Orientation = Round(angle * 10);
  canvas_->SetTextAlign(TA_LEFT | TA_TOP);
  canvas_->TextOut(Round(x), Round(y), text);
  canvas_->Font.Orientation = 0;
}

void TKottaPreview::CentredText(const std::string& text, double x, double y, double angle) {
  const double w = TextWidth(text), h = TextHeight(text);
  const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  // The top-left corner of the box whose centre is (x, y).
  const double u = -w / 2, v = -h / 2;
  // At 90 degrees with w 40 and h 10 the anchor becomes (x - 5, y + 20).
  Text(text, x + u * c + v * s, y - u * s + v * c, angle);
}

void TKottaPreview::Linear(const TDimensionRec& r, const TVector3& d1, const TVector3& d2, const std::string& label,
                           bool axisView) {
  TKottaPixel a1, a2, e1, e2;
  if (!Pixel(DimPoint(r, 1), a1) || !Pixel(DimPoint(r, 2), a2) || !Pixel(d1, e1) || !Pixel(d2, e2)) return;
  const double kx = PixelsPerPaperX();
  const double overshoot = Paper(r.EndY) * kx, extension = Paper(r.EndX) * kx, gap = Paper(r.Gap) * kx;
  const int32_t layer = r.Layer, main = r.MainPenStyle, ext = r.ExtPenStyle;
  TKottaPixel along = Minus(e2, e1);
  const bool hasLine = Unit(along);
  // The extension lines run from the measured points to the dimension line.
  TKottaPixel u1 = Minus(e1, a1), u2 = Minus(e2, a2);
  TKottaPixel across{-along.y, along.x};
  // A measured point lying on the dimension line gives no direction, so the other end's is
  // borrowed, or else the perpendicular to the line.
  if (!Unit(u1)) u1 = Unit(u2) ? u2 : across;
  if (!Unit(u2)) u2 = u1;
  const auto extensionLine = [&](const TKottaPixel& a, const TKottaPixel& e, const TKottaPixel& u) {
    const TKottaPixel inner = Along(e, u, -overshoot), outer = Along(e, u, overshoot);
    if (gap >= 0 && Length(Minus(e, a)) > gap + overshoot) Segment(Along(a, u, gap), inner, ext, layer);
    Segment(inner, outer, main, layer);
  };
  extensionLine(a1, e1, u1);
  extensionLine(a2, e2, u2);
  if (hasLine) Segment(Along(e1, along, -extension), Along(e2, along, extension), main, layer);
  else Segment(e1, e2, main, layer);
  if (label.empty()) return;
  // The label at the middle of the line, TextGap towards the measured points
  // (LabelPos 0) or away from them (1).
  const TKottaPixel m{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
  double distance = Paper(r.TextGap);
  if (distance == 0 && !axisView) distance = 0.00001;
  TKottaPixel side = r.LabelPos == 1 ? u1 : TKottaPixel{-u1.x, -u1.y};
  const TKottaPixel t = Along(m, side, distance * kx);
  const double dx = e2.x - e1.x, dy = e2.y - e1.y;
  const bool flat = std::fabs(dx) >= std::fabs(dy);
  int32_t orientation = r.LabelOrientation;
  if (orientation == 3 && axisView && r.Kind == dkOrthogonal) orientation = 0;
  if (orientation == 0) orientation = flat ? 1 : 2;
  const double w = TextWidth(label), h = TextHeight(label);
  switch (orientation) {
    case 1:
      // Screen y grows downwards: with side.y above 0 the box hangs below t, otherwise it stands
      // on t.
      if (flat) Text(label, t.x - w / 2, side.y > 0 ? t.y : t.y - h, 0);
      else Text(label, side.x > 0 ? t.x : t.x - w, t.y - h / 2, 0);
      break;
    case 2:
      // Reads upwards: the box spans h across and w up from its corner.
      if (flat) Text(label, t.x - h / 2, side.y > 0 ? t.y + w : t.y, 90);
      else Text(label, side.x > 0 ? t.x : t.x - h, t.y + w / 2, 90);
      break;
    default: {
      // The minus turns downward y into a counter-clockwise angle: dx 10, dy 10 gives -45. The
      // arctangent stays within 90 degrees either way, so the label is not upside down, and a
      // steep line rounded to -90 becomes 90.
      double angle = dx == 0 ? 90 : std::round(-std::atan(dy / dx) * 180 / std::numbers::pi);
      if (angle == -90) angle = 90;
      // Half the text height along side puts the edge of the box, not its centre, at t.
      const TKottaPixel c = Along(t, side, h / 2);
      CentredText(label, c.x, c.y, angle);
      break;
    }
  }
}

void TKottaPreview::AngleLabel(const TDimensionRec& r, const TAngleLayout& l, const std::string& label) {
  TKottaPixel a, t, s1, s2;
  if (label.empty() || !Pixel(l.Vertex, a) || !Pixel(l.TextPoint, t) || !Pixel(l.S1, s1) || !Pixel(l.S2, s2)) return;
  // Points outwards from the vertex through the text point, so a positive sign moves the label
  // outside the arc.
  TKottaPixel b = Minus(t, a);
  if (!Unit(b)) return;
  double distance = Paper(r.TextGap);
  if (distance == 0) distance = 0.00001;
  const double sign = r.LabelPos == 1 ? 1 : -1;
  t = Along(t, b, sign * distance * PixelsPerPaperX());
  const auto screenAngle = [](double dx, double dy) {
    if (dx == 0) return 90.0;
    double angle = std::round(-std::atan(dy / dx) * 180 / std::numbers::pi);
    return angle == -90 ? 90.0 : angle;
  };
  const double w = TextWidth(label), h = TextHeight(label);
  switch (r.LabelOrientation) {
    case 4:
      // The text runs along the radius here, so half its width clears the distance; in case 5 it
      // follows the chord and half its height does.
      CentredText(label, t.x + b.x * sign * w / 2, t.y + b.y * sign * w / 2, screenAngle(b.x, b.y));
      break;
    case 5: {
      const TKottaPixel c = Along(t, b, sign * h / 2);
      CentredText(label, c.x, c.y, screenAngle(s2.x - s1.x, s2.y - s1.y));
      break;
    }
    default: {
      // Horizontal, centred on the point's height, reaching away from the
      // arc outside it and towards the vertex inside it.
      const bool left = (b.x < 0 && r.LabelPos == 1) || (b.x > 0 && r.LabelPos == 0);
      Text(label, left ? t.x - w : t.x, t.y - h / 2, 0);
      break;
    }
  }
}
