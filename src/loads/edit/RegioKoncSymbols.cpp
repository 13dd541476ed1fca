/*
 * Turns load records into lists of screen shapes and paints such lists on a canvas. The builders
 * project world points through the view's Project function and return segments, polygons and arcs
 * in pixels; nothing is drawn until PaintSymbolShapes runs. For a concentrated load the three axis
 * points are worked out first, at the load's own place or through a transform, and the symbol
 * builder takes directions and visible lengths from them. A builder returns an empty list when
 * Project is absent or fails on the load's base points.
 */
#include "loads/edit/RegioKoncSymbols.h"

#include <algorithm>
#include <cmath>

#include "loads/data/ConcentratedLoadAxes.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/gdi/Canvas.h"

namespace {

// The six components are 4-byte values, component k at 9 + 4k: the last, k = 5, starts at 29, and
// the position follows at 33.
constexpr int kValues = 9, kPosition = 33, kReference = 57, kDirection = 61;
// Screen sizes in pixels.
constexpr double kArrowPixels = 71, kEndOnPixels = 2, kMarkHalf = 6, kMarkShift = 10, kArcRadius = 12,
                 kShortestArrow = 3;
// Line pieces: one mark per 40 pixels of the piece; heads of 8 pixels.
constexpr double kPieceStep = 40, kPieceHead = 8;
// A component within 5 degrees of the piece acts along it.
constexpr double kAlongCosine = 0.9961946980917455;

// An exact test without tolerance; zero and NaN both give 0.
int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

TVector3 Plus(const TVector3& a, const TVector3& b) {
  TVector3 r;
  VecAdd(a, b, r);
  return r;
}

TVector3 Minus(const TVector3& a, const TVector3& b) {
  TVector3 r;
  VecSub(a, b, r);
  return r;
}

TVector2 Along(const TVector2& from, const TVector2& unit, double length) {
  return {from.x + unit.x * length, from.y + unit.y * length};
}

// A head with its tip at tip, pointing along unit, length long and width
// wide on each side of the axis.
TSymbolShape Head(const TVector2& tip, const TVector2& unit, double length, double width, bool moment, bool filled) {
  // With the tip at (0, 0), unit (1, 0), length 8 and width 4, the base centre is (-8, 0) and the
  // other two corners are (-8, 4) and (-8, -4).
  const TVector2 base = Along(tip, unit, -length);
  const TVector2 normal{-unit.y, unit.x};
  TSymbolShape s;
  s.Kind = TSymbolShape::Polygon;
  s.Moment = moment;
  s.Filled = filled;
  s.Points = {tip, Along(base, normal, width), Along(base, normal, -width)};
  return s;
}

TSymbolShape Segment(const TVector2& a, const TVector2& b, bool moment) {
  TSymbolShape s;
  s.Moment = moment;
  s.Points = {a, b};
  return s;
}

}  // namespace

std::array<TVector3, 3> ConcentratedLoadAxisPoints(const TKorvDataBase& db, const TTeherRec& r) {
  const TVector3 p = LoadPoint(r, kPosition);
  const TLocalSystem axes = ConcentratedLoadAxes(db, r);
  std::array<TVector3, 3> out;
  for (size_t k = 0; k < 3; ++k) {
    TVector3 u = axes[k];
    // A direction that cannot be normalised becomes zero, so its axis point falls on the position
    // and the symbol builder skips it. In the other modes the axes are used as they come.
    if (LoadByte(r, kDirection) == 2 && !VecNormalize(u)) u = ZeroVector;  // a unit reference direction
    out[k] = Plus(p, u);
  }
  return out;
}

void MapConcentratedLoadAxes(const TKorvDataBase& db, const TTeherRec& r,
                             const std::function<TVector3(const TVector3&)>& transform, TVector3& position,
                             std::array<TVector3, 3>& axisPoints) {
  const TVector3 p = LoadPoint(r, kPosition);
  position = transform(p);
  const uint8_t mode = LoadByte(r, kDirection);
  if (mode == 1) {
    const TLocalSystem axes = ConcentratedLoadAxes(db, r);
    // Subtracting the mapped position cancels any shift in the transform. y is not mapped but
    // rebuilt as z cross x, which keeps the frame right-handed under a mirror: mirroring x turns
    // (1, 0, 0) into (-1, 0, 0), z stays (0, 0, 1), and y becomes (0, -1, 0).
    const TVector3 x = Minus(transform(Plus(p, axes[0])), position), z = Minus(transform(Plus(p, axes[2])), position);
    TVector3 y;
    VecCross(z, x, y);
    axisPoints = {Plus(position, x), Plus(position, y), Plus(position, z)};
    return;
  }
  if (mode == 2) {
    TVector3 d = ZeroVector;
    TReferenceRec ref{};
    if (db.References().GetReference(LoadInt(r, kReference), ref)) {
      // The top bit of the kind is masked off before the comparison.
      if ((ref.Kind & 0x7F) == rkPoint) {
        // For a point reference the direction runs from the mapped position to the mapped
        // reference point, so it has to be taken after both are transformed.
        d = Minus(transform(TVector3(ref.P1)), position);
      } else {
        const TVector3 a = TVector3(ref.P1), v = TVector3(ref.P2);
        // Mapping both ends of the vector and subtracting cancels a pure shift, which leaves v as
        // it was. If the mapped vector collapses to nothing, the unmapped v is used.
        d = Minus(transform(Plus(a, v)), transform(a));
        if (!VecNormalize(d)) d = v;
      }
    }
    // A missing reference leaves d at zero, and it stays zero here, so nothing is drawn for the
    // load.
    if (!VecNormalize(d)) d = ZeroVector;
    // Only the first axis has a direction; the other two points equal the position, which makes
    // the symbol builder skip their components.
    axisPoints = {Plus(position, d), position, position};
    return;
  }
  // In the remaining modes the components stay on the global axes, whatever the transform does to
  // directions.
  axisPoints = {Plus(position, {1, 0, 0}), Plus(position, {0, 1, 0}), Plus(position, {0, 0, 1})};
}

std::vector<TSymbolShape> ConcentratedLoadSymbol(const TTeherRec& r, const TVector3& position,
                                                 const std::array<TVector3, 3>& axisPoints, const TSymbolView& view,
                                                 bool fill) {
  std::vector<TSymbolShape> out;
  TVector3 p;
  if (!view.Project || !view.Project(position, p)) return out;
  const TVector2 at{p.x, p.y};
  const int depth = std::clamp(view.DepthIndex, 0, 2);
  for (int k = 0; k < 6; ++k) {
    // Forces are k = 0 to 2 and moments k = 3 to 5, on the same three axes: k = 4 is read at
    // offset 25 and is the moment on axis 1.
    const double value = LoadSingle(r, kValues + 4 * k);
    if (value == 0) continue;
    const bool moment = k >= 3;
    const size_t axis = size_t(k % 3);
    if (PointDistance(axisPoints[axis], position) <= 0) continue;  // a zero axis draws nothing
    TVector3 q;
    if (!view.Project(axisPoints[axis], q)) continue;
    const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    const double screen = std::hypot(dx, dy);
    // An axis that covers at most 2 pixels both ways points at or away from the viewer and gives
    // no usable arrow direction, so a mark replaces the arrow.
    if (std::fabs(dx) <= kEndOnPixels && std::fabs(dy) <= kEndOnPixels) {
      if (!moment) {
        // A rhombus with both diagonals, behind the point for a push.
        TVector2 c = at;
        // The shift follows what little direction is visible; with none, the mark stays on the
        // point and the division by zero is avoided.
        if (value > 0 && screen > 0) c = Along(at, {dx / screen, dy / screen}, kMarkShift);
        const TVector2 m[4] = {{c.x - kMarkHalf, c.y}, {c.x, c.y - kMarkHalf}, {c.x + kMarkHalf, c.y},
                               {c.x, c.y + kMarkHalf}};
        // Each pair of the four corners is joined once, which gives four sides and two diagonals:
        // six segments.
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j) out.push_back(Segment(m[i], m[j], false));
      } else {
        // The turning sense depends on the sign of the moment, on whether the axis tip lies deeper
        // than the point, and on the depth axis, where index 2 uses the opposite rule. It selects
        // one of two half circles, 225 to 45 or 135 to -45 degrees, and mirror flips the head's x
        // offsets to match.
        const bool same = Sign(value) == Sign(dz);
        const bool first = depth == 2 ? same : !same;
        const double mirror = first ? 1 : -1;
        TSymbolShape arc;
        arc.Kind = TSymbolShape::Arc;
        arc.Moment = true;
        arc.Centre = at;
        arc.Radius = kArcRadius;
        arc.From = first ? 225 : 135;
        arc.To = first ? 45 : -45;
        out.push_back(arc);
        TSymbolShape head;
        head.Kind = TSymbolShape::Polygon;
        head.Moment = true;
        head.Filled = true;
        head.Points = {{at.x + mirror * 1, at.y + 8}, {at.x + mirror * 8, at.y + 10}, {at.x + mirror * 3, at.y + 16}};
        out.push_back(head);
      }
      continue;
    }
    // An arrow of 71 pixels per unit of axis length lying in the screen
    // plane, shorter as the axis turns towards the viewer; its head at the point.
    const double units = view.PixelsPerUnit > 0 ? view.PixelsPerUnit * PointDistance(axisPoints[axis], position) : screen;
    // Units is the length in pixels that the axis would have if it lay in the screen plane. At 50
    // pixels per unit, a unit axis seen 25 pixels long gives 25 / 50 * 71 = 35.5 pixels. Without a
    // scale the arrow gets the full 71.
    const double length = screen / units * kArrowPixels;
    // The end-on case has been dealt with above, so screen is more than 2 and can be divided by.
    const TVector2 unit{dx / screen, dy / screen};
    // A negative value turns the arrow round, but its tip stays at the load point; only the tail
    // changes sides.
    const TVector2 dir = value > 0 ? unit : TVector2{-unit.x, -unit.y};
    const TVector2 tail = Along(at, dir, -length);
    const double headLength = length / 4, headWidth = length / 16;
    // The head is dropped when the arrow covers less than 3 pixels both ways; a shaft is still
    // drawn.
    const bool drawHead = std::fabs(unit.x * length) >= kShortestArrow || std::fabs(unit.y * length) >= kShortestArrow;
    if (!moment) {
      out.push_back(Segment(tail, at, false));
      if (drawHead) out.push_back(Head(at, dir, headLength, headWidth, false, fill));
      continue;
    }
    // A force of the same sign on the axis gives the shaft and front head.
    const double force = LoadSingle(r, kValues + 4 * int(axis));
    if (force != 0 && Sign(force) == Sign(value)) {
      // The moment then adds just its second head, one head length behind the force's. Without
      // such a force it draws its own shaft and both heads below.
      if (drawHead) out.push_back(Head(Along(at, dir, -headLength), dir, headLength, headWidth, true, true));
      continue;
    }
    out.push_back(Segment(tail, at, true));
    if (drawHead) {
      out.push_back(Head(at, dir, headLength, headWidth, true, fill));
      out.push_back(Head(Along(at, dir, -headLength), dir, headLength, headWidth, true, fill));
    }
  }
  return out;
}

std::vector<TSymbolShape> LineLoadPieceSymbol(const TKorvDataBase& db, const TTeherRec& r, const TSymbolView& view,
                                              const std::function<double(double value)>& ordinatePixels, bool fill) {
  std::vector<TSymbolShape> out;
  const TVector3 a = LoadPoint(r, line_piece::kStart), b = LoadPoint(r, line_piece::kEnd);
  TVector3 pa, pb;
  if (!view.Project || !view.Project(a, pa) || !view.Project(b, pb)) return out;
  const TVector2 sa{pa.x, pa.y}, sb{pb.x, pb.y};
  // Added before any test of length or values, so a piece with nothing on it still shows its base
  // line.
  out.push_back(Segment(sa, sb, false));
  const TVector3 ab = Minus(b, a);
  const double length = VecLength(ab);
  // Written as a negation so that NaN is turned away too; the cosine below divides by this length.
  if (!(length > 0)) return out;
  const double screen = std::hypot(sb.x - sa.x, sb.y - sa.y);
  // A piece seen end on has no screen direction. Its heads and moment marks are skipped further
  // down, but ordinate diagrams can still appear.
  const TVector2 along = screen > 0 ? TVector2{(sb.x - sa.x) / screen, (sb.y - sa.y) / screen} : TVector2{0, 0};
  // The division is cut to a whole number and the step stretched to fit: 130 pixels give 3 steps
  // of 43.3, and 30 pixels give a single step.
  const int count = std::max(1, int(screen / kPieceStep));
  const double step = screen / count;
  // The value between the two ends at the middle of step i.
  auto middle = [&](double start, double end, int i) { return start + (end - start) * ((i + 0.5) / count); };
  // Local components run along the frame with x along the piece and the
  // region's normal in its x-z plane.
  std::array<TVector3, 3> axes = {TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}};
  if (LoadByte(r, line_piece::kDirection) == 1) {
    TVector3 n = ZeroVector;
    // Entity counts from 1 and is tested against the table before the lookup. If neither table
    // applies, n stays zero and the global axes set above remain in force.
    if (r.Kind == kDomainLinePiece && r.Entity >= 1 && r.Entity <= db.Domains().Count())
      db.Domains().GetNormal(r.Entity, n);
    else if (r.Kind == kSurfaceLinePiece && r.Entity >= 1 && r.Entity <= db.Surfaces().Count())
      db.Surfaces().GetNormal(r.Entity, n);
    if (VecLength(n) > 0) {
      TMatrix3 m;
      FrameFromPoints(a, b, Plus(a, n), m);
      // Row k of the frame matrix serves as axis k.
      for (size_t k = 0; k < 3; ++k) axes[k] = {m[3 * k], m[3 * k + 1], m[3 * k + 2]};
    }
  }
  // Ordinates come in pixels but are laid off in world units, so that they foreshorten with the
  // view: 100 pixels at 50 pixels per unit become 2 units. Without a scale the diagram collapses
  // onto the piece.
  const double perPixel = view.PixelsPerUnit > 0 ? 1 / view.PixelsPerUnit : 0;
  for (size_t c = 0; c < 3; ++c) {
    // Each component is a pair of 4-byte end values, 8 bytes from the next: component 2 sits at
    // +16 and +20, and the moment pair follows at +24 and +28.
    const double v1 = LoadSingle(r, line_piece::kValues + 8 * int(c)), v2 = LoadSingle(r, line_piece::kValues + 8 * int(c) + 4);
    if (v1 == 0 && v2 == 0) continue;
    const double cosine = VecDot(axes[c], ab) / length;
    if (std::fabs(cosine) > kAlongCosine) {
      if (!(screen > 0)) continue;
      for (int i = 0; i < count; ++i) {
        // The sense is found for each step, so heads turn round where the value changes sign. From
        // -3 to 1 over four steps the middle values are -2.5, -1.5, -0.5 and 0.5, and the last
        // head points against the other three. The cosine's sign covers an axis running from end
        // to start.
        const int sense = Sign(middle(v1, v2, i)) * Sign(cosine);
        if (sense == 0) continue;
        const TVector2 dir{along.x * sense, along.y * sense};
        // Tips sit an eighth of the way into each step: at 5, 45 and 85 pixels for steps of 40.
        out.push_back(Head(Along(sa, along, step / 8 + i * step), dir, kPieceHead, kPieceHead / 1.5, false, fill));
      }
      continue;
    }
    // The ordinate diagram: against the sign of each end's value.
    auto ordinate = [&](const TVector3& at, double value) {
      // A zero value, or no callback, puts this corner of the diagram on the piece itself.
      const double world = value == 0 || !ordinatePixels ? 0 : ordinatePixels(value) * perPixel;
      TVector3 q, offset;
      VecScale(axes[c], offset, -SignTol(value) * world);
      // If the offset point cannot be projected, the piece's own end is used. Comparing with a is
      // enough to tell the ends apart, because the length test above rules out equal ends.
      if (!view.Project(Plus(at, offset), q)) q = at == a ? pa : pb;
      return TVector2{q.x, q.y};
    };
    TSymbolShape outline;
    outline.Kind = TSymbolShape::Polygon;
    outline.Width = 1;
    // The ordinates are listed end first, so the outline runs round the diagram without crossing
    // itself when both values have the same sign.
    outline.Points = {sa, sb, ordinate(b, v2), ordinate(a, v1)};
    out.push_back(outline);
  }
  const double m1 = LoadSingle(r, line_piece::kValues + 24), m2 = LoadSingle(r, line_piece::kValues + 28);
  if ((m1 != 0 || m2 != 0) && screen > 0) {
    for (int i = 0; i < count; ++i) {
      const int sense = Sign(middle(m1, m2, i));
      if (sense == 0) continue;
      // The moment acts along the piece itself, so its sign alone sets the direction and no cosine
      // is needed.
      const TVector2 dir{along.x * sense, along.y * sense};
      const TVector2 tip = Along(sa, along, 0.475 * step + i * step);
      // Two heads, one behind the other, mark a moment. With steps of 40 pixels and a positive
      // value the first pair has its tips at 19 and 11 pixels from the start.
      for (const TVector2& t : {tip, Along(tip, dir, -kPieceHead)}) {
        TSymbolShape h = Head(t, dir, kPieceHead, 2 * kPieceHead / 3, true, fill);
        h.Width = 1;
        out.push_back(h);
      }
    }
  }
  return out;
}

std::vector<TSymbolShape> EmptyLinePieceSymbol(const TTeherRec& r, const TSymbolView& view) {
  std::vector<TSymbolShape> out;
  TVector3 pa, pb;
  // Only the two end points are read from the record; the symbol is the same whatever values it
  // holds.
  if (!view.Project || !view.Project(LoadPoint(r, line_piece::kStart), pa) ||
      !view.Project(LoadPoint(r, line_piece::kEnd), pb))
    return out;
  TSymbolShape s = Segment({pa.x, pa.y}, {pb.x, pb.y}, false);
  s.Dotted = true;
  out.push_back(s);
  return out;
}

void PaintSymbolShapes(TCanvas& canvas, const std::vector<TSymbolShape>& shapes, uint32_t forcePen,
                       uint32_t momentPen) {
  auto pt = [](const TVector2& v) { return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))}; };
  // These three settings are put back after the loop. The pen and brush colours are not, so they
  // stay as the last shapes set them.
  const TBrushStyle brush = canvas.Brush.Style;
  const TPenStyle style = canvas.Pen.Style;
  const int32_t width = canvas.Pen.Width;
  for (const TSymbolShape& s : shapes) {
    const TColor color = TColor(s.Moment ? momentPen : forcePen);
    canvas.Pen.Color = color;
    canvas.Pen.Style = s.Dotted ? TPenStyle::psDot : style;
    // A shape width of 0 means the width the canvas had on entry, not a width left by an earlier
    // shape.
    canvas.Pen.Width = s.Width > 0 ? s.Width : width;
    switch (s.Kind) {
      case TSymbolShape::Line:
        // A line shape must carry two points, since both are read by index.
        canvas.MoveTo(pt(s.Points[0]).x, pt(s.Points[0]).y);
        canvas.LineTo(pt(s.Points[1]).x, pt(s.Points[1]).y);
        break;
      case TSymbolShape::Polygon: {
        std::vector<TPoint> pts;
        for (const TVector2& v : s.Points) pts.push_back(pt(v));
        if (s.Filled) {
          canvas.Brush.Color = color;
          canvas.Brush.Style = TBrushStyle::bsSolid;
          canvas.Polygon(pts);
        } else {
          // Polyline leaves the figure open, so the first point is repeated to close it; a polygon
          // shape therefore needs at least one point.
          pts.push_back(pts.front());
          canvas.Polyline(pts);
        }
        break;
      }
      case TSymbolShape::Arc: {
        // Angles are in degrees, and the sine is subtracted because y grows downwards on the
        // canvas. With radius 12, 225 degrees gives a point 8 pixels left of the centre and 8
        // below it.
        const double r = s.Radius, a = s.From * M_PI / 180, b = s.To * M_PI / 180;
        const TPoint c = pt(s.Centre);
        // Counter-clockwise on the screen from From to To.
        canvas.Arc(c.x - int32_t(r), c.y - int32_t(r), c.x + int32_t(r), c.y + int32_t(r),
                   c.x + int32_t(std::lround(r * std::cos(a))), c.y - int32_t(std::lround(r * std::sin(a))),
                   c.x + int32_t(std::lround(r * std::cos(b))), c.y - int32_t(std::lround(r * std::sin(b))));
        break;
      }
    }
  }
  canvas.Brush.Style = brush;
  canvas.Pen.Style = style;
  canvas.Pen.Width = width;
}
