// Dimension lines of the model: orthogonal, aligned and angle dimensions with
// their extension lines, texts and terminators, on plane devices (projected
// points) and on the OpenGL device (world points, with pick outlines). Sizes
// of a dimension are lengths on paper; records come from model files, so
// every field is checked before it steers the drawing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "graphics/devices/DevDXF.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DimensionShared.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"

using namespace drawpts;
using namespace dimdraw;

namespace {

// An edge-on test compares this with the component of a plane's unit normal along the line of
// sight. A plane tilted 0.3 degrees out of the view direction gives 0.0052, which is below the
// limit, so its dimension is skipped.
constexpr double kEdgeOnSine = 0.008726535498373935;  // sin of half a degree
// About five degrees. ArcSegments divides the angle by it, so a smaller value gives smoother arcs
// until the cap there is reached.
constexpr double kArcStep = 0.08726;                  // radians per arc segment
// Horizontal alignments for SetTextAlign. The drawing routines here put the left one back after a
// text, because the alignment stays on the device.
constexpr int32_t kAlignLeft = 0, kAlignCentre = 6;

// World end points of a linear dimension: a bound node's shown position, else the stored point.
bool LinearEnds(TStdDrawing& d, const TDimensionRec& r, TVector3& p1, TVector3& p2) {
  TKorvDataBase* db = d.View->DrawModel();
  const int64_t nodes = db->Nodes().Count();
  for (int j = 1; j <= 2; ++j) {
    const int32_t ref = DimRef(r, j);
    TVector3 p = DimPoint(r, j);
    if (ref >= 1) {
      // A reference past the node count or to a hidden node drops the whole dimension. It does not
      // fall back to the stored point, which may no longer match the model.
      if (ref > nodes || !d.View->NodeShown(ref)) return false;
      p = d.View->NodePosition(ref);
    }
    // Tested after the node lookup, so stored points and node positions pass the same check. On a
    // false return p1 may already be written, so callers must not use either point.
    if (!Finite(p)) return false;
    (j == 1 ? p1 : p2) = p;
  }
  return true;
}

// The depth axis (1..3) of an axis view, 0 in a general view.
int32_t DepthAxis(const TStdDrawing& d) {
  // View kind 3 is the general view, where no single axis is the line of sight; callers test for 0
  // before they index a coordinate with the result.
  if (d.ViewKind() == 3) return 0;
  int32_t h = 1, v = 2;
  d.View->ScreenAxes(h, v);
  // The axis numbers 1, 2 and 3 add up to 6, so taking away the two on screen leaves the third:
  // with h = 1 and v = 3 the depth axis is 2.
  return 6 - h - v;
}

// Gives a direction of length 1, or exactly (0, 0) for a vector with no usable length. Callers
// detect that case with IsZero2 and choose another direction.
TPoint2D Unit2(const TPoint2D& a) {
  const double l = std::hypot(a.x, a.y);
  // Written as a negated comparison so that a NaN length is caught as well as zero.
  if (!(l > 0) || !std::isfinite(l)) return {0, 0};
  return {a.x / l, a.y / l};
}
TPoint2D Minus(const TPoint2D& a, const TPoint2D& b) { return {a.x - b.x, a.y - b.y}; }
double Dist(const TPoint2D& a, const TPoint2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool IsZero2(const TPoint2D& a) { return a.x == 0 && a.y == 0; }

// Direction in degrees of a screen vector, atan(dy / dx) (90 for a vertical one).
double FoldedAngle(double dx, double dy) {
  if (dx == 0) return 90;
  return std::atan(dy / dx) * 180 / 3.14159265358979323846;
}

}  // namespace

namespace dimdraw {

// Rounds to the nearest integer and clamps at the int32 limits. The range tests must come before
// the cast, since converting an out-of-range double to an integer is undefined in C++; NaN becomes
// 0.
int32_t SaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(std::nearbyint(v));
}

// A right angle gives 1.5708 / 0.08726, rounded to 18 segments. Tiny angles still get 3, and
// beyond roughly half a turn the cap of 36 holds, so the steps grow longer instead of more
// numerous. The sign of the angle does not matter.
int32_t ArcSegments(double angle) {
  const int32_t n = SaturatedInt(std::fabs(angle) / kArcStep);
  return std::clamp(n, 3, 36);
}

// Rodrigues' rotation formula about an axis through the origin. The axis must have unit length, or
// the result is distorted; a point turning about another centre has to be passed relative to that
// centre, as AngleArc does.
TVector3 Rotated(const TVector3& p, const TVector3& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double k = Dot3(axis, p) * (1 - c);
  const TVector3 x = Cross3(axis, p);
  return {p.x * c + x.x * s + axis.x * k, p.y * c + x.y * s + axis.y * k, p.z * c + x.z * s + axis.z * k};
}

}  // namespace dimdraw

// Converts a paper length to world units. In 3D the symbol scale is applied on top, so offsets,
// gaps and terminators on the OpenGL device must all pass through here to keep their proportions.
double TStdDrawing::PaperWorld(double metres) const {
  const double w = Device->MetresToWorldX(metres);
  return Is3D() ? w * SymbolScale() : w;
}

// Opens a pick outline for the dimension in CurIndex, which BeginDimension has set. It returns 0
// when picking is off or there is no list, and AddDimensionPickPoint ignores such an entry, so
// callers need no test of their own.
int64_t TStdDrawing::DimensionPickEntry(bool annotation) {
  if (!PickDimensions || !View) return 0;
  TAzonPoliListObj* list = View->PickPolygons(TDrawingView::plDimensions);
  if (!list) return 0;
  return list->AddPolyline(CurIndex, 0, annotation ? kPickAnnotation : kPickDimension);
}

void TStdDrawing::AddDimensionPickPoint(int64_t entry, const TVector3& p) {
  if (entry <= 0 || !View) return;
  if (TAzonPoliListObj* list = View->PickPolygons(TDrawingView::plDimensions)) list->AddVertex(entry, p);
}

// ---- the entry points ----

namespace {

// Reads the record and its text and sets the drawing attributes; false when nothing is to be drawn.
bool BeginDimension(TStdDrawing& d, int32_t index, TDimensionRec& r, std::string& text, bool threeD) {
  // One of the two parts is enough to go on; the drawing routines test symbols and labels
  // separately later.
  if (!(d.Parts & (kPartSymbols | kPartLabels)) || !d.View || !d.View->DrawModel()) return false;
  TKorvDataBase& db = *d.View->DrawModel();
  TDBDimensionObj& dims = db.Dimensions();
  // Dimension indices start at 1, so 0 is rejected here along with anything past the count.
  if (index < 1 || index > dims.Count() || !d.View->DimensionShown(index)) return false;
  if (!dims.GetDimension(index, r)) return false;
  // Must be set before any drawing, because the pick entries are filed under this index.
  d.CurIndex = index;
  // The OpenGL device writes no texts: there only elevation marks and annotations measure theirs.
  if (!threeD || r.Kind == dkElevationLevel || r.Kind == dkAnnotation || r.Kind == dkResultLabel) {
    // The text builder reads which view it builds for; the field is cleared on every way out.
    const auto& hook = DrawingHooks().CurrentView;
    // A destructor does the clearing so that the hook is reset even if building the text throws.
    // It holds the hook by reference and calls it only when one is installed.
    struct TReset {
      const std::function<void(const TDrawingView*)>& hook;
      ~TReset() {
        if (hook) hook(nullptr);
      }
    } reset{hook};
    if (hook) hook(d.View);
    dims.GetValueText(index, text);
  }
  TGeomList& layers = db.Background();
  const int32_t layer = r.Layer;
  // Selection overrides the colour of both record and layer, and further down it replaces the pen
  // widths too.
  if (r.Selected) {
    d.DimColor = DrawColor(3);
  } else {
    d.DimColor = TColor(layers.ResolveColor(layer, r.Color));
    // A DXF file takes colour numbers, and under the layers of the drawn kinds the device writes a
    // colour as it is given: the record's colour value goes out as its standard number.
    if (d.Device->MediumKind == 1 && d.Device->CurrentStyle <= 88)
      d.DimColor = TColor(DXFStandardColorNumber(int64_t(d.DimColor)));
  }
  // A device drawing in one colour (black and white output) draws the dimensions in it too.
  if (d.Device->DrawMode == 2) d.DimColor = d.Device->Color;
  // Line types are resolved through the layer first. A result outside the pen styles becomes 0, so
  // the later cast to TPenStyle gets a value in range.
  auto style = [&](int32_t s) {
    const int32_t t = layers.ResolveLineType(layer, s);
    return uint8_t(t >= 0 && t <= int32_t(TPenStyle::psInsideFrame) ? t : 0);
  };
  d.DimPenStyle = style(r.MainPenStyle);
  d.ExtPenStyle = style(r.ExtPenStyle);
  // A width that is NaN, infinite, negative or 100 and above falls back to 0.25; zero is accepted
  // as it is.
  auto weight = [&](float w) {
    const double v = layers.ResolveWidth(layer, w);
    return std::isfinite(v) && v >= 0 && v < 100 ? v : 0.25;
  };
  d.DimWeight = weight(r.MainPenWidth);
  d.ExtWeight = weight(r.ExtPenWidth);
  // The selection width is given in pixels and converted to millimetres for the device, as
  // DimWeight and ExtWeight are kept as line weights.
  if (r.Selected) d.DimWeight = d.ExtWeight = d.Device->PixelsToMm(SelLineWidth);
  return true;
}

}  // namespace

// Draws one dimension on a plane device. BeginDimension fills the record, text and pens, and the
// kind then picks the routine; an unknown kind from a damaged record draws nothing.
void TStdDrawing::DrawDimension(int32_t index, bool highlight) {
  TDimensionRec r{};
  std::string text;
  if (!BeginDimension(*this, index, r, text, false)) return;
  TDBDimensionObj& dims = View->DrawModel()->Dimensions();
  const int32_t depth = DepthAxis(*this);
  const int32_t vertical = View->DrawModel()->VerticalDirectionIndex();
  switch (r.Kind) {
    case dkOrthogonal:
      // Without a depth axis the dimension is built in world space and projected; in an axis view
      // it is laid out directly on the screen axes.
      if (depth == 0) DrawOrthoDimensionGeneral(r, text);
      else DrawOrthoDimension(r, text);
      break;
    case dkAligned:
      DrawAlignedDimension(r, text);
      break;
    case dkAngle: {
      TDimensionAngleGeometry g;
      dims.GetAngleGeometry(index, g);
      DrawAngleDimension(r, text, g);
      break;
    }
    case dkPlanLevel:
      // Plan level marks belong to views looking along the vertical axis and elevation marks to
      // the other axis views, while a general view shows both.
      if (depth == 0 || depth == vertical) DrawPlanLevelMark(r, text);
      break;
    case dkElevationLevel:
      if (depth == 0 || depth != vertical) DrawElevationMark(r, text);
      break;
    case dkAnnotation:
    case dkResultLabel: {
      TFontDef font{};
      dims.GetLabelFont(index, font);
      DrawAnnotation(r, text, font);
      break;
    }
    default:
      break;
  }
  DimHighlight = highlight;
}

// The OpenGL counterpart of DrawDimension. Here the text stays empty for the linear, angle and
// plan level kinds, because BeginDimension measures only those texts this device needs.
void TStdDrawing::DrawDimension3D(int32_t index, bool highlight) {
  TDimensionRec r{};
  std::string text;
  if (!BeginDimension(*this, index, r, text, true)) return;
  TDBDimensionObj& dims = View->DrawModel()->Dimensions();
  const int32_t depth = DepthAxis(*this);
  const int32_t vertical = View->DrawModel()->VerticalDirectionIndex();
  switch (r.Kind) {
    case dkOrthogonal:
      // No depth test is needed at this point: DrawOrthoDimension3D itself rejects an axis view
      // that does not look along the record's plane axis.
      DrawOrthoDimension3D(r, text);
      break;
    case dkAligned:
      DrawAlignedDimension3D(r, text);
      break;
    case dkAngle: {
      TDimensionAngleGeometry g;
      dims.GetAngleGeometry(index, g);
      DrawAngleDimension3D(r, text, g);
      break;
    }
    case dkPlanLevel:
      if (depth == 0 || depth == vertical) DrawPlanLevelMark3D(r, text);
      break;
    case dkElevationLevel:
      if (depth == 0 || depth != vertical) DrawElevationMark3D(r, text);
      break;
    case dkAnnotation:
    case dkResultLabel: {
      TFontDef font{};
      dims.GetLabelFont(index, font);
      DrawAnnotation3D(r, text, font);
      break;
    }
    default:
      break;
  }
  DimHighlight = highlight;
}

// ---- pens ----

namespace dimdraw {

// Loads the attributes resolved by BeginDimension into the device pen. Call it again at each
// change between extension and dimension lines, since both share one pen.
void DimPen(TStdDrawing& d, bool extension) {
  TPaintDevice& dev = *d.Device;
  dev.Pen.Color = d.DimColor;
  dev.Pen.Style = TPenStyle(extension ? d.ExtPenStyle : d.DimPenStyle);
  dev.SetLineWeight(float(extension ? d.ExtWeight : d.DimWeight));
}

// Puts back a solid pen of width 1 so that a dashed or heavy dimension style does not carry over
// to the next drawing. The colour stays as DimPen set it.
void RestorePen(TStdDrawing& d) {
  d.Device->Pen.Style = TPenStyle::psSolid;
  d.Device->Pen.Width = 1;
  d.Device->Pen.Changed();
}

}  // namespace dimdraw

// ---- the linear kinds on plane devices ----

namespace {

// Steps shared by the aligned and the general orthogonal kind once their screen points are known:
// extension lines, the dimension line with its ends, and the text at the world point textAt.
void FinishLinear(TStdDrawing& d, const TDimensionRec& r, const std::string& text, const TPoint2D& a1,
                  const TPoint2D& a2, const TPoint2D& e1, const TPoint2D& e2, const TPoint2D& t0,
                  const TPoint2D& pm, const TVector3& textAt) {
  TPaintDevice& dev = *d.Device;
  const double overshoot = Paper(r.EndY), extension = Paper(r.EndX), gap = Paper(r.Gap);
  TPoint2D b1, c1, d1, g1, b2, c2, d2, g2;
  // Distances run from the first point towards the second, so a negative one goes the other way.
  // With an overshoot of 2, c1 lies 2 from the dimension line on the measured side and b1 lies 2
  // beyond it.
  dev.PointAtPaper(a1, e1, -overshoot, b1);
  dev.PointAtPaper(a1, e1, overshoot, c1);
  dev.PointAtPaper(a1, a2, -extension, d1);
  dev.PointAtPaper(a2, e2, -overshoot, b2);
  dev.PointAtPaper(a2, e2, overshoot, c2);
  dev.PointAtPaper(a2, a1, -extension, d2);
  auto gapPoint = [&](const TPoint2D& e, const TPoint2D& a, const TPoint2D& c) {
    // A negative gap means no extension line: returning c makes both its ends the same point.
    if (gap < 0) return c;
    TPoint2D g;
    dev.PointAtPaper(e, a, gap, g);
    // When the gap is longer than the way to the dimension line, the extension line would run
    // backwards. With a gap of 2 and a distance of 1.5 it shrinks to the point c instead.
    return Dist(a, e) < Dist(g, e) ? c : g;
  };
  g1 = gapPoint(e1, a1, c1);
  g2 = gapPoint(e2, a2, c2);
  const bool symbols = d.Parts & kPartSymbols, labels = d.Parts & kPartLabels;
  if (symbols) {
    DimPen(d, true);
    // Each extension line stops at c, and the short stroke from c across the dimension line to b
    // takes the dimension pen, so the two styles do not overlap.
    d.Line2D(g1, c1);
    d.Line2D(g2, c2);
    DimPen(d, false);
    d.Line2D(c1, b1);
    d.Line2D(c2, b2);
    d.Line2D(d1, d2);
  }
  TPoint2D t = t0;
  double angle = 0;
  const double dx = a2.x - a1.x, dy = a2.y - a1.y;
  if (labels) {
    // pm lies on the measured side, so a positive distance puts the text between line and model,
    // and label position 1 puts it on the far side.
    const double s = r.LabelPos == 1 ? -1 : 1;
    dev.PointAtPaper(t0, pm, s * TextDistance(r), t);
    double theta = FoldedAngle(dx, dy);
    // Directions just short of -90 are turned to their positive twin, so near-vertical lines on
    // either side of vertical read the same way: -89.5 becomes 89.5.
    if (std::fabs(theta + 90) < 1) theta = -theta;
    int32_t orientation = r.LabelOrientation;
    // Orientation 0 follows the line: level text for a mostly horizontal one, upright text
    // otherwise, including an exact 45 degree slope.
    if (orientation == 0) orientation = std::fabs(dx) > std::fabs(dy) ? 1 : 2;
    const double w = dev.TextWidth(text), h = dev.TextHeight(text);
    dev.SetTextAlign(kAlignLeft, 0);
    switch (orientation) {
      case 1:
        // The shifts treat the anchor as the text's upper left corner with y growing upward.
        // Beside a steep line the text is centred in height and moved left by its width if it lies
        // on the left; with h = 2 it spans from t.y + 1 to t.y - 1.
        if (std::fabs(theta) >= 45) {
          if (t.x < t0.x) t.x -= w;
          t.y += h / 2;
        } else {
          t.x -= w / 2;
          if (t.y > t0.y) t.y += h;
        }
        break;
      case 2:
        angle = 90;
        // Turned by 90 degrees, the text runs upward from its anchor, so width and height swap
        // their roles in the shifts.
        if (std::fabs(theta) >= 45) {
          if (t.x < t0.x) t.x -= h;
          t.y -= w / 2;
        } else {
          t.x -= h / 2;
          if (t.y < t0.y) t.y -= w;
        }
        break;
      case 3: {
        angle = theta;
        // Centred text would reach back over the line by half its height. Moving it that much
        // further out keeps its near edge at the text distance.
        const TPoint2D away = Unit2(Minus(t, t0));
        t = {t.x + away.x * h / 2, t.y + away.y * h / 2};
        dev.SetTextAlign(kAlignCentre, kTextAlignVCenter);
        break;
      }
      default:
        break;
    }
  }
  if (symbols) {
    // The terminators need a direction across the line. If the first point lies on the line the
    // second side supplies it, and failing both, the perpendicular of the line itself.
    TPoint2D ext = Unit2(Minus(e1, a1));
    if (IsZero2(ext)) ext = Unit2(Minus(e2, a2));
    if (IsZero2(ext)) ext = Unit2({-dy, dx});
    d.DrawDimensionEnds(r, a1, ext, a2);
  }
  if (labels) {
    dev.Font.Color = d.DimColor;
    d.TextAtPoint(text, textAt, 0, angle, t.x, t.y);
    dev.SetTextAlign(kAlignLeft, 0);
  }
  RestorePen(d);
}

// u, n and v of an aligned dimension (world); false when the plane cannot be formed or is seen edge-on.
bool AlignedFrame(const TDimensionRec& r, const TVector3& p1, const TVector3& p2, int32_t depth, TVector3& u,
                  TVector3& v) {
  const int32_t k = r.Plane;
  if (k < 1 || k > 3) return false;
  // With u along x and plane axis 2, n becomes z and v becomes -y, so a positive offset moves the
  // line against the plane axis. A dimension parallel to the plane axis has no such plane, and the
  // second normalisation fails.
  u = Sub(p2, p1);
  if (!Normalise3(u)) return false;
  TVector3 n = Cross3(u, AxisVector(k));
  if (!Normalise3(n)) return false;
  if (depth != 0 && std::fabs(n[depth - 1]) < kEdgeOnSine) return false;
  v = Cross3(u, n);
  return Normalise3(v);
}

// Keeps a tiny offset instead of zero, so that the direction from dimension line to measured point
// still exists. Any value below the limit becomes positive, even a slightly negative one.
double SafeOffset(float offset) {
  const double d = Paper(offset);
  return std::fabs(d) < 1e-6 ? 1e-6 : d;
}

}  // namespace

void TStdDrawing::DrawAlignedDimension(const TDimensionRec& r, const std::string& text) {
  TVector3 p1, p2;
  if (!LinearEnds(*this, r, p1, p2)) return;
  const int32_t depth = DepthAxis(*this);
  // Both points are moved to depth 0, so in an axis view the dimension follows the projected
  // distance. This has to come before the length test: two points one behind the other then count
  // as coincident and draw nothing.
  if (depth != 0) p1[depth - 1] = p2[depth - 1] = 0;
  const double tol = View->DrawModel()->ModelTolerance();
  // The negated form also rejects a length that is NaN.
  if (!(Length3(Sub(p2, p1)) >= tol)) return;
  TVector3 u, v;
  if (!AlignedFrame(r, p1, p2, depth, u, v)) return;
  const TVector3 o = Scaled(v, SafeOffset(r.Offset));
  const TVector3 m = Lerp(p1, p2, 0.5);
  FinishLinear(*this, r, text, Flat(Add(p1, o)), Flat(Add(p2, o)), Flat(p1), Flat(p2), Flat(Add(m, o)), Flat(m),
               Add(m, o));
}

void TStdDrawing::DrawOrthoDimension(const TDimensionRec& r, const std::string& text) {
  const int32_t depth = DepthAxis(*this);
  // In an axis view an orthogonal dimension appears only when the view looks along its plane axis.
  if (depth == 0 || r.Plane != depth) return;
  int32_t h = 1, vAxis = 2;
  View->ScreenAxes(h, vAxis);
  const int32_t c = r.Coord;
  // The measured axis must be one of the two on screen, because the layout below knows only a
  // horizontal and a vertical case.
  if (c != h && c != vAxis) return;
  TVector3 p1, p2;
  if (!LinearEnds(*this, r, p1, p2)) return;
  const double tol = View->DrawModel()->ModelTolerance();
  // Only the measured component counts here; points that differ just across the axis have nothing
  // to measure.
  if (!(std::fabs(p2[c - 1] - p1[c - 1]) >= tol)) return;
  const TPoint2D e1 = Flat(p1), e2 = Flat(p2);
  const bool horizontal = c == h;
  // The offset's side: across the measured axis, as u x e_k points.
  TVector3 u = Sub(p2, p1);
  u[depth - 1] = 0;
  double d = SafeOffset(r.Offset);
  if (Normalise3(u)) {
    const TVector3 od = Cross3(u, AxisVector(depth));
    // The side depends on the order of the points. With x to the right, y up and depth axis 3,
    // measuring from left to right makes the cross product point down, so a positive offset puts
    // the line below; with the points swapped it lies above. OrthoWorld repeats this rule and has
    // to stay in step.
    if (od[(horizontal ? vAxis : h) - 1] < 0) d = -d;
  }
  // The offset counts from the middle between the points, not from either one. For (0, 0) and (4,
  // 2) with d = -3 the horizontal line runs at y = 1 - 3 = -2.
  const TPoint2D mid{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
  TPoint2D a1, a2;
  if (horizontal) {
    a1 = {e1.x, mid.y + d};
    a2 = {e2.x, mid.y + d};
  } else {
    a1 = {mid.x + d, e1.y};
    a2 = {mid.x + d, e2.y};
  }
  const TPoint2D across = horizontal ? TPoint2D{0, 1} : TPoint2D{1, 0};
  const double overshoot = Paper(r.EndY), extension = Paper(r.EndX), gap = Paper(r.Gap);
  auto alongAcross = [&](const TPoint2D& p, double s, const TPoint2D& dir) {
    TPoint2D o;
    Device->OffsetByPaper(dir, s, o);
    return TPoint2D{p.x + o.x, p.y + o.y};
  };
  const bool symbols = Parts & kPartSymbols;
  if (symbols) {
    for (int side = 0; side < 2; ++side) {
      const TPoint2D& e = side == 0 ? e1 : e2;
      const TPoint2D& a = side == 0 ? a1 : a2;
      // The direction is found for each side, since the line can pass between the points. At
      // heights 0 and 4 with d = 1 the line is at 3, so one extension line goes up by 3 and the
      // other down by 1. A point lying on the line takes the side of the offset.
      const double toLine = horizontal ? a.y - e.y : a.x - e.x;
      const TPoint2D dir = toLine < 0 ? TPoint2D{-across.x, -across.y} : toLine > 0 ? across
                          : (d < 0 ? TPoint2D{-across.x, -across.y} : across);
      const TPoint2D beyond = alongAcross(a, overshoot, dir);
      if (gap >= 0) {
        TPoint2D g = alongAcross(e, gap, dir);
        // A gap longer than the extension line is cut back to the dimension line, leaving a line
        // of no length.
        if (Dist(g, e) > std::fabs(toLine)) g = a;
        DimPen(*this, true);
        Line2D(g, a);
      }
      DimPen(*this, false);
      Line2D(a, beyond);
    }
    const TPoint2D along = Unit2(Minus(a2, a1));
    DimPen(*this, false);
    Line2D(alongAcross(a1, extension, {-along.x, -along.y}), alongAcross(a2, extension, along));
    TPoint2D ext = Unit2(Minus(e1, a1));
    if (IsZero2(ext)) ext = Unit2(Minus(e2, a2));
    if (IsZero2(ext)) ext = across;
    DrawDimensionEnds(r, a1, ext, a2);
  }
  if (Parts & kPartLabels) {
    int32_t o = r.LabelOrientation;
    // Text runs along the line by default; only orientation 2 on a horizontal line or 1 on a
    // vertical one turns it across. Every other value falls back to the default.
    const double angle = horizontal ? (o == 2 ? 90 : 0) : (o == 1 ? 0 : 90);
    const TPoint2D am{(a1.x + a2.x) / 2, (a1.y + a2.y) / 2};
    // Toward the measured points on text side 0, away on side 1.
    const double toLine = horizontal ? am.y - mid.y : am.x - mid.x;
    TPoint2D towards = toLine > 0 ? TPoint2D{-across.x, -across.y} : across;
    if (r.LabelPos == 1) towards = {-towards.x, -towards.y};
    // Half of the text's extent across the line: its height when it runs along the line, its width
    // when it is turned. Added to the text distance, it keeps the near edge clear of the line.
    const double halfText = (angle == 0) == horizontal ? Device->TextHeight(text) / 2 : Device->TextWidth(text) / 2;
    TPoint2D t = alongAcross(am, TextDistance(r), towards);
    t = {t.x + towards.x * halfText, t.y + towards.y * halfText};
    Device->SetTextAlign(kAlignCentre, kTextAlignVCenter);
    Device->Font.Color = DimColor;
    TVector3 world = Lerp(p1, p2, 0.5);
    TextAtPoint(text, world, 0, angle, t.x, t.y);
    Device->SetTextAlign(kAlignLeft, 0);
  }
  RestorePen(*this);
}

namespace {

// The general form of an orthogonal dimension in world space: the dimension line parallel to the
// measured axis c, offset along the plane axis k; the second extension line may break at q.
bool OrthoWorld(TStdDrawing& d, const TDimensionRec& r, TVector3& p1, TVector3& p2, TVector3& a1, TVector3& a2,
                TVector3& q, bool& broken) {
  const int32_t c = r.Coord, k = r.Plane;
  // The two axes must differ, otherwise the remaining axis computed from them below would be wrong
  // and could fall outside 1 to 3.
  if (c < 1 || c > 3 || k < 1 || k > 3 || c == k) return false;
  if (!LinearEnds(d, r, p1, p2)) return false;
  const double tol = d.View->DrawModel()->ModelTolerance();
  if (!(std::fabs(p2[c - 1] - p1[c - 1]) >= tol)) return false;
  // As in an axis view looking along the plane axis: the line lies at the first point's level along
  // that axis, offset across the measured axis from the middle of the points.
  const int32_t across = 6 - c - k;
  double off = SafeOffset(r.Offset);
  TVector3 u = Sub(p2, p1);
  u[k - 1] = 0;
  if (Normalise3(u) && Cross3(u, AxisVector(k))[across - 1] < 0) off = -off;
  // For c = 1, k = 3, points (0, 0, 0) and (4, 2, 5) and offset 3, the side rule gives off = -3.
  // Then a1 = (0, -2, 0) and a2 = (4, -2, 0), differing only along the measured axis.
  a1 = p1;
  a1[across - 1] = (p1[across - 1] + p2[across - 1]) / 2 + off;
  a2 = a1;
  a2[c - 1] = p2[c - 1];
  // The second point brought to the first one's level along the plane axis, (4, 2, 0) in the
  // example above. The callers draw the leg from p2 to q themselves when broken is set.
  q = p2;
  q[k - 1] = p1[k - 1];
  broken = std::fabs(p2[k - 1] - p1[k - 1]) > tol;
  return true;
}

}  // namespace

void TStdDrawing::DrawOrthoDimensionGeneral(const TDimensionRec& r, const std::string& text) {
  TVector3 p1, p2, a1, a2, q;
  bool broken = false;
  if (!OrthoWorld(*this, r, p1, p2, a1, a2, q, broken)) return;
  // From here q stands in for the second point, so the remaining extension line lies in the same
  // plane as the dimension line.
  const TVector3 e2 = broken ? q : p2;
  if (broken && (Parts & kPartSymbols)) {
    DimPen(*this, true);
    Line2D(Flat(p2), Flat(q));
  }
  const TVector3 m = Lerp(p1, e2, 0.5), am = Lerp(a1, a2, 0.5);
  FinishLinear(*this, r, text, Flat(a1), Flat(a2), Flat(p1), Flat(e2), Flat(am), Flat(m), am);
}

// ---- the linear kinds on the OpenGL device ----

namespace {

// Draws the lines, terminators and pick outline of a linear dimension; e1 and e2 are the measured
// points, a1 and a2 the ends of the dimension line. u must be the unit direction along that line
// and v a unit direction across it, as DrawTerminator3D uses them as its axes.
void Linear3D(TStdDrawing& d, const TDimensionRec& r, const TVector3& e1, const TVector3& a1, const TVector3& e2,
              const TVector3& a2, const TVector3& u, const TVector3& v) {
  TPaintDevice& dev = *d.Device;
  const double overshoot = d.PaperWorld(Paper(r.EndY)), extension = d.PaperWorld(Paper(r.EndX));
  const double gap = d.PaperWorld(Paper(r.Gap));
  auto toward = [&](const TVector3& from, const TVector3& to, double l) {
    TVector3 p;
    dev.PointAtDistance3D(from, to, l, p);
    return p;
  };
  if (d.Parts & kPartSymbols) {
    TVector3 b[2], c[2], dd[2], g[2];
    for (int side = 0; side < 2; ++side) {
      const TVector3& e = side == 0 ? e1 : e2;
      const TVector3& a = side == 0 ? a1 : a2;
      const TVector3& other = side == 0 ? a2 : a1;
      b[side] = toward(a, e, -overshoot), c[side] = toward(a, e, overshoot), dd[side] = toward(a, other, -extension);
      g[side] = c[side];
      if (r.Gap >= 0) {
        g[side] = toward(e, a, gap);
        // If the gap reaches past the dimension line, the extension line collapses to a point, as
        // on the plane devices.
        if (Length3(Sub(a, e)) < Length3(Sub(g[side], e))) g[side] = c[side];
      }
    }
    DimPen(d, true);
    for (int side = 0; side < 2; ++side) dev.Line3D(g[side], c[side]);
    DimPen(d, false);
    for (int side = 0; side < 2; ++side) {
      dev.Line3D(c[side], b[side]);
      dev.Line3D(side == 0 ? a1 : a2, dd[side]);
    }
    dev.Brush.Color = d.DimColor;
    dev.Line3D(a1, a2);
    // The terminators' width runs toward the screen's left.
    TVector3 w = v;
    if (d.View) {
      const TPoint2D s0 = d.Flat(a1), s1 = d.Flat(Add(a1, v));
      if (s1.x - s0.x > 0) w = Scaled(v, -1);
    }
    const double size = Paper(r.TickSize);
    d.DrawTerminator3D(r.Mark, a1, 0, size, w, u);
    d.DrawTerminator3D(r.Mark, a2, 1, size, w, u);
    // The pick outline is the bare dimension line, without extension lines, and exists only when
    // symbols are drawn.
    const int64_t entry = d.DimensionPickEntry();
    d.AddDimensionPickPoint(entry, a1);
    d.AddDimensionPickPoint(entry, a2);
  }
  RestorePen(d);
}

}  // namespace

void TStdDrawing::DrawAlignedDimension3D(const TDimensionRec& r, const std::string&) {
  TVector3 p1, p2;
  if (!LinearEnds(*this, r, p1, p2)) return;
  // Unlike on plane devices the points keep their depth coordinate, so the true length in space is
  // tested here.
  if (!(Length3(Sub(p2, p1)) >= View->DrawModel()->ModelTolerance())) return;
  // Axis views drawn through OpenGL skip what the plane devices skip there: planes seen edge-on.
  TVector3 u, v;
  if (!AlignedFrame(r, p1, p2, DepthAxis(*this), u, v)) return;
  const TVector3 o = Scaled(v, SafeOffset(r.Offset));
  Linear3D(*this, r, p1, Add(p1, o), p2, Add(p2, o), u, v);
}

void TStdDrawing::DrawOrthoDimension3D(const TDimensionRec& r, const std::string&) {
  const int32_t depth = DepthAxis(*this);
  if (depth != 0 && r.Plane != depth) return;
  TVector3 p1, p2, a1, a2, q;
  bool broken = false;
  if (!OrthoWorld(*this, r, p1, p2, a1, a2, q, broken)) return;
  if (broken && (Parts & kPartSymbols)) {
    DimPen(*this, true);
    Device->Line3D(p2, q);
  }
  TVector3 u = Sub(a2, a1), v = Sub(a1, p1);
  Normalise3(u);
  // a1 can coincide with p1 when the offset cancels half the height difference: points at 0 and 6
  // with off = -3 put the line at 3 - 3 = 0. The plane axis then serves, being at right angles to
  // the measured one.
  if (!Normalise3(v)) v = AxisVector(r.Plane);
  Linear3D(*this, r, p1, a1, broken ? q : p2, a2, u, v);
}

// ---- angle dimensions ----

namespace {

// The arc of an angle dimension as world points; empty when its geometry is missing or damaged.
std::vector<TVector3> AngleArc(const TDimensionAngleGeometry& g) {
  std::vector<TVector3> pts;
  // A normal of nearly no length has no plane to turn in. Callers recognise all these cases by the
  // empty result.
  if (!Finite(g.V) || !Finite(g.A) || !Finite(g.N) || !std::isfinite(g.Angle) || Length3(g.N) < 0.5) return pts;
  const int32_t n = ArcSegments(g.Angle);
  const TVector3 r0 = Sub(g.A, g.V);
  pts.reserve(size_t(n) + 1);
  // Each point is turned from the start of the arc rather than from its neighbour, so rounding
  // errors do not add up. Both ends are included: 18 segments give 19 points.
  for (int32_t i = 0; i <= n; ++i) pts.push_back(Add(g.V, Rotated(r0, g.N, g.Angle * i / n)));
  return pts;
}

// An angle dimension hangs on up to four nodes, and one hidden or invalid reference suppresses it
// entirely. References below 1 are free points and are passed over.
bool AngleNodesShown(TStdDrawing& d, const TDimensionRec& r) {
  const int64_t nodes = d.View->DrawModel()->Nodes().Count();
  for (int j = 1; j <= 4; ++j) {
    const int32_t ref = DimRef(r, j);
    if (ref >= 1 && (ref > nodes || !d.View->NodeShown(ref))) return false;
  }
  return true;
}

}  // namespace

void TStdDrawing::DrawAngleDimension(const TDimensionRec& r, const std::string& text,
                                     const TDimensionAngleGeometry& g) {
  if (!AngleNodesShown(*this, r)) return;
  const int32_t depth = DepthAxis(*this);
  if (depth != 0 && std::fabs(g.N[depth - 1]) < kEdgeOnSine) return;
  const std::vector<TVector3> arc = AngleArc(g);
  // The terminators below take their directions from the first and last pair of arc points, so two
  // points are the least that will do.
  if (arc.size() < 2) return;
  std::vector<TPoint2D> s;
  s.reserve(arc.size());
  for (const TVector3& p : arc) s.push_back(Flat(p));
  const TPoint2D centre = Flat(g.V);
  const double gap = Paper(r.Gap);
  if (Parts & kPartSymbols) {
    DimPen(*this, true);
    // Where a flag is set, the side of the angle is drawn as a line of its own in the extension
    // pen.
    if (g.FirstNotLine) Line2D(Flat(g.P[0]), Flat(g.P[1]));
    if (g.SecondNotLine) Line2D(Flat(g.Q3), Flat(g.Q4));
    auto extension = [&](int32_t base, const TVector3& end) {
      // The base number selects the side's point from which the extension line starts; a value
      // outside 1 to 4 means the arc end needs none.
      if (base < 1 || base > 4) return;
      const TVector3 bw = base == 1 ? g.P[0] : base == 2 ? g.P[1] : base == 3 ? g.Q3 : g.Q4;
      if (!Finite(bw)) return;
      const TPoint2D b = Flat(bw), e = Flat(end);
      TPoint2D p;
      Device->PointAtPaper(b, e, gap, p);
      // Nothing is drawn when the gap uses up the whole way to the arc end.
      if (Dist(b, e) > Dist(b, p)) Line2D(p, e);
    };
    extension(g.E1, g.A);
    extension(g.E2, g.B);
    DimPen(*this, false);
    Device->Polyline(int32_t(s.size()), s.data());
    Device->Brush.Color = DimColor;
    const size_t n = s.size();
    const double size = Paper(r.TickSize);
    // Both ends pass the direction in which the arc runs, taken from the nearest chord, and the
    // side argument turns the second terminator round. The width axis points to the vertex.
    DrawTerminator(r.Mark, s[0], 0, size, Unit2(Minus(centre, s[0])), Unit2(Minus(s[1], s[0])));
    DrawTerminator(r.Mark, s[n - 1], 1, size, Unit2(Minus(centre, s[n - 1])), Unit2(Minus(s[n - 1], s[n - 2])));
  }
  if (Parts & kPartLabels) {
    const TPoint2D tp = Flat(g.W);
    const bool far = r.LabelPos == 1;
    TPoint2D t;
    Device->PointAtPaper(tp, centre, far ? -TextDistance(r) : TextDistance(r), t);
    const double w = Device->TextWidth(text), h = Device->TextHeight(text);
    double angle = 0;
    const TPoint2D toCentre = Unit2(Minus(centre, t));
    const double sign = far ? -1 : 1;
    Device->SetTextAlign(kAlignLeft, 0);
    // Orientation 4 sets the text along the radius, so it is pushed on by half its width to keep
    // its end at the text distance. The angle is rounded to whole degrees.
    if (r.LabelOrientation == 4) {
      angle = std::nearbyint(FoldedAngle(centre.x - t.x, centre.y - t.y));
      t = {t.x + sign * toCentre.x * w / 2, t.y + sign * toCentre.y * w / 2};
      Device->SetTextAlign(kAlignCentre, kTextAlignVCenter);
    } else if (r.LabelOrientation == 5) {
      // Orientation 5 sets the text parallel to the chord between the arc's ends, where half the
      // height is enough as the extra distance.
      const TPoint2D a = s.front(), b = s.back();
      angle = std::nearbyint(FoldedAngle(b.x - a.x, b.y - a.y));
      t = {t.x + sign * toCentre.x * h / 2, t.y + sign * toCentre.y * h / 2};
      Device->SetTextAlign(kAlignCentre, kTextAlignVCenter);
    } else {
      // Level text is anchored at its left edge. Inside the arc and right of the vertex it has to
      // grow leftwards, away from the arc, hence the shift by its full width; outside the arc the
      // sides swap.
      if ((!far && t.x > centre.x) || (far && t.x < centre.x)) t.x -= w;
      t.y += h / 2;
    }
    Device->Font.Color = DimColor;
    TextAtPoint(text, g.W, 0, angle, t.x, t.y);
    Device->SetTextAlign(kAlignLeft, 0);
  }
  RestorePen(*this);
}

void TStdDrawing::DrawAngleDimension3D(const TDimensionRec& r, const std::string&, const TDimensionAngleGeometry& g) {
  // This device draws no angle text, so without the symbols part there is nothing to do.
  if (!AngleNodesShown(*this, r) || !(Parts & kPartSymbols)) return;
  const int32_t depth = DepthAxis(*this);
  if (depth != 0 && std::fabs(g.N[depth - 1]) < kEdgeOnSine) return;
  const std::vector<TVector3> arc = AngleArc(g);
  if (arc.size() < 2) return;
  const double gap = PaperWorld(Paper(r.Gap));
  DimPen(*this, true);
  if (g.FirstNotLine) Device->Line3D(g.P[0], g.P[1]);
  if (g.SecondNotLine) Device->Line3D(g.Q3, g.Q4);
  auto extension = [&](int32_t base, const TVector3& end) {
    if (base < 1 || base > 4) return;
    const TVector3 b = base == 1 ? g.P[0] : base == 2 ? g.P[1] : base == 3 ? g.Q3 : g.Q4;
    TVector3 p;
    Device->PointAtDistance3D(b, end, gap, p);
    // As on the plane devices, an extension line shorter than its gap is left out.
    if (Length3(Sub(end, b)) > Length3(Sub(p, b))) Device->Line3D(p, end);
  };
  extension(g.E1, g.A);
  extension(g.E2, g.B);
  DimPen(*this, false);
  Device->Polyline3D(int32_t(arc.size()), arc.data());
  Device->Brush.Color = DimColor;
  const size_t n = arc.size();
  const double size = Paper(r.TickSize);
  auto unit = [](TVector3 a) {
    Normalise3(a);
    return a;
  };
  DrawTerminator3D(r.Mark, arc[0], 0, size, unit(Sub(g.V, arc[0])), unit(Sub(arc[1], arc[0])));
  DrawTerminator3D(r.Mark, arc[n - 1], 1, size, unit(Sub(g.V, arc[n - 1])), unit(Sub(arc[n - 1], arc[n - 2])));
  const int64_t entry = DimensionPickEntry();
  // The pick outline follows the arc point by point, so the curve itself can be picked and not
  // just its chord.
  for (const TVector3& p : arc) AddDimensionPickPoint(entry, p);
  RestorePen(*this);
}

// ---- ends and terminators ----

void TStdDrawing::DrawDimensionEnds(const TDimensionRec& r, const TPoint2D& a1, const TPoint2D& ext,
                                    const TPoint2D& a2) {
  DimPen(*this, false);
  Device->Brush.Color = DimColor;
  Device->Brush.Style = TBrushStyle::bsSolid;
  Device->Brush.Changed();
  const TPoint2D v = Unit2(Minus(a2, a1));
  TPoint2D u = ext;
  // The width axis is turned to the left of the line's direction, so slanted ticks lean the same
  // way whichever side the extension lines are on. For v = (1, 0) and ext = (0, -1) the cross
  // product is -1 and u becomes (0, 1).
  if (v.x * ext.y - v.y * ext.x < 0) u = {-u.x, -u.y};
  Line2D(a1, a2);
  const double size = Paper(r.TickSize);
  DrawTerminator(r.Mark, a1, 0, size, u, v);
  DrawTerminator(r.Mark, a2, 1, size, u, v);
}

// Draws one end mark in a local paper frame with its origin at the point, u as width and v along
// the line. Filled kinds change the device's brush and do not restore it.
void TStdDrawing::DrawTerminator(int32_t kind, const TPoint2D& point, int32_t side, double size, const TPoint2D& u,
                                 const TPoint2D& v) {
  if (!(Parts & kPartSymbols) || kind < 0 || kind > 8 || !(size > 0) || !std::isfinite(size)) return;
  TPaintDevice& dev = *Device;
  // Origin and both axes must be set before L is used, as PaperToWorld works in this frame. If the
  // device refuses an axis, no mark is drawn.
  dev.SetPaperOrigin(point);
  if (!dev.SetPaperVecU(u) || !dev.SetPaperVecV(v)) return;
  // Arrow shapes extend from the tip into the line: with size 3 the base lies at +3 along v on the
  // first end and at -3 on the second, so both heads point outward.
  const double s = size, b = side == 0 ? s : -s;
  auto L = [&](double a, double c) {
    TPoint2D p;
    dev.PaperToWorld(p, a, c);
    return p;
  };
  auto triangle = [&](double length, bool fill, TColor colour) {
    const TPoint2D t[3] = {point, L(s / 2, length), L(-s / 2, length)};
    if (fill) {
      dev.Brush.Color = colour;
      dev.Brush.Style = TBrushStyle::bsSolid;
      dev.Brush.Changed();
      dev.Polygon(3, t);
    }
    // The outline follows the fill, so the edge stays visible in the pen colour; its fourth point
    // repeats the tip to close it.
    const TPoint2D outline[4] = {t[0], t[1], t[2], t[0]};
    dev.Polyline(4, outline);
  };
  switch (kind) {
    case 0:
      Line2D(L(-s / 2, -s / 2), L(s / 2, s / 2));
      break;
    case 1: {
      // The heavy tick doubles the current weight, or uses pen width 3 when there is none, and
      // then sets the old weight again so that later lines are not thickened.
      const float weight = dev.LineWeight;
      if (weight > 0) dev.SetLineWeight(weight * 2);
      else {
        dev.Pen.Width = 3;
        dev.Pen.Changed();
      }
      Line2D(L(-s / 2, -s / 2), L(s / 2, s / 2));
      dev.SetLineWeight(weight);
      break;
    }
    case 2:
      Line2D(point, L(s / 2, b));
      Line2D(point, L(-s / 2, b));
      break;
    case 3:
      triangle(b, true, DrawColor(1));
      break;
    case 4:
      triangle(b, false, 0);
      break;
    case 5:
      // Twice as long as the other triangles and filled in the pen's colour: size 3 gives a head 3
      // wide and 6 long.
      triangle(2 * b, true, dev.Pen.Color);
      break;
    case 6:
    case 7: {
      const TPoint2D e = L(s / 2, 0);
      // The radius is measured between converted points, so it is already in world units like the
      // centre.
      const double radius = Dist(e, point);
      if (kind == 6) {
        dev.Circle(28, point.x, point.y, radius, 0);
      } else {
        dev.Brush.Color = dev.Pen.Color;
        dev.Brush.Changed();
        dev.Disk(28, point.x, point.y, radius, 0);
      }
      break;
    }
    case 8:
      Line2D(L(-s / 2, 0), L(s / 2, 0));
      Line2D(L(0, -s / 2), L(0, s / 2));
      break;
    default:
      break;
  }
}

// The same marks as DrawTerminator, built from world vectors. w and d are used as they come, so
// they must have unit length for the mark to get its proper size.
void TStdDrawing::DrawTerminator3D(int32_t kind, const TVector3& point, int32_t side, double size,
                                   const TVector3& w, const TVector3& d) {
  if (!(Parts & kPartSymbols) || kind < 0 || kind > 8 || !(size > 0) || !std::isfinite(size)) return;
  TPaintDevice& dev = *Device;
  const double s = PaperWorld(size), b = side == 0 ? s : -s;
  auto L = [&](double a, double c) { return Add(point, Add(Scaled(w, a), Scaled(d, c))); };
  auto triangle = [&](double length, bool fill, TColor colour) {
    // The polygon takes the first three points, and the polyline uses all four to return to the
    // tip.
    const TVector3 t[4] = {point, L(s / 2, length), L(-s / 2, length), point};
    if (fill) {
      dev.Brush.Color = colour;
      dev.Polygon3D(3, t);
    }
    dev.Polyline3D(4, t);
  };
  switch (kind) {
    case 0:
    case 1: {
      const float weight = dev.LineWeight;
      if (kind == 1) {
        if (weight > 0) dev.SetLineWeight(weight * 2);
        else {
          dev.Pen.Width = 3;
          dev.Pen.Changed();
        }
      }
      dev.Line3D(L(-s / 2, -s / 2), L(s / 2, s / 2));
      if (kind == 1) dev.SetLineWeight(weight);
      break;
    }
    case 2:
      dev.Line3D(point, L(s / 2, b));
      dev.Line3D(point, L(-s / 2, b));
      break;
    case 3:
      triangle(b, true, DrawColor(1));
      break;
    case 4:
      triangle(b, false, 0);
      break;
    case 5:
      triangle(2 * b, true, dev.Pen.Color);
      break;
    case 6: {
      // The circle lies in the plane of w and d. If they are parallel or one is zero, there is no
      // plane and the circle is left out.
      TVector3 n = Cross3(w, d);
      if (Normalise3(n)) dev.Circle3D(point, n, s / 2, 28);
      break;
    }
    case 7:
      dev.Dot3D(point, s);
      break;
    case 8:
      dev.Line3D(L(-s / 2, 0), L(s / 2, 0));
      dev.Line3D(L(0, -s / 2), L(0, s / 2));
      break;
    default:
      break;
  }
}
