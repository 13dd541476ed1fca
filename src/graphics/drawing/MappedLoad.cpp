#include "graphics/drawing/MappedLoad.h"

#include <algorithm>
#include <cmath>

#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/gdi/Canvas.h"

namespace {

// A vector's arrow in pixels: shaft length and head size; a vector whose
// arrow would be shorter than its least length on the screen is seen end-on.
constexpr int32_t kArrowLength = 24, kHeadLength = 6, kHeadHalfWidth = 3;
constexpr double kLeastForce = 6, kLeastMoment = 12;
// The byte saying in which axes a concentrated load's components are.
constexpr int kLoadAxesOffset = 61, kLoadReferenceOffset = 57;
constexpr double kPi = 3.14159265358979323846;

TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Times(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Norm(const TVector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

bool Unit(TVector3& a) {
  const double l = Norm(a);
  if (!(l > 0) || !std::isfinite(l)) return false;
  a = Times(a, 1 / l);
  return true;
}

int32_t Round(double v) { return int32_t(std::lround(std::clamp(v, -1e6, 1e6))); }

// How a world direction at a point shows: the projection of the unit vector
// in pixels per pixel-metre of the view, so that its length is the cosine to
// the screen (1 lying in it, 0 seen end-on). Measured from the projections
// of the global axes, which for a parallel view hold twice the squared scale.
class TScreenDirections {
 public:
  TScreenDirections(const TVector3& p, const TPixelOfPoint& toPixel) : p_(p), toPixel_(toPixel) {
    if (!toPixel_(p_, x_, y_)) return;
    for (int pass = 0; pass < 2; ++pass) {
      double probe = 1;
      if (pass == 1) {
        // Far out, a metre may be a pixel or two: measure on a longer probe.
        if (scale_ >= 50 || !(scale_ > 0)) break;
        probe = 50 / scale_;
      }
      double sum = 0;
      bool all = true;
      for (const TVector3& e : {TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}}) {
        double dx = 0, dy = 0;
        if (!Project(e, probe, dx, dy)) all = false;
        sum += dx * dx + dy * dy;
      }
      if (!all) return;
      probe_ = probe;
      scale_ = std::sqrt(sum / 2);
    }
    ok_ = scale_ > 0;
  }
  bool Ok() const { return ok_; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  // The screen components of unit direction d (y down), each within -1..1.
  bool Of(const TVector3& d, double& sx, double& sy) const {
    double dx = 0, dy = 0;
    if (!ok_ || !Project(d, probe_, dx, dy)) return false;
    sx = dx / scale_;
    sy = dy / scale_;
    return true;
  }

 private:
  bool Project(const TVector3& d, double t, double& dx, double& dy) const {
    int32_t x, y;
    if (!toPixel_(Plus(p_, Times(d, t)), x, y)) return false;
    dx = (x - x_) / t;
    dy = (y - y_) / t;
    return true;
  }
  TVector3 p_;
  const TPixelOfPoint& toPixel_;
  int32_t x_ = 0, y_ = 0;
  double scale_ = 0, probe_ = 1;
  bool ok_ = false;
};

void Stroke(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// An arrow onto (x, y) from (x, y) - length * (ux, uy); a moment's has a
// second head one head length further back.
void Arrow(TCanvas& c, int32_t x, int32_t y, double ux, double uy, double length, bool moment, TColor pen,
           TColor head) {
  auto at = [&](double along, double across, int32_t& px, int32_t& py) {
    px = x - Round(along * ux - across * uy);
    py = y - Round(along * uy + across * ux);
  };
  int32_t px, py, qx, qy;
  c.Pen.Color = pen;
  at(length, 0, px, py);
  Stroke(c, px, py, x, y);
  c.Pen.Color = head;
  for (int k = 0; k < (moment ? 2 : 1); ++k) {
    const double back = k * kHeadLength;
    int32_t tx, ty;
    at(back, 0, tx, ty);
    at(back + kHeadLength, -kHeadHalfWidth, px, py);
    at(back + kHeadLength, kHeadHalfWidth, qx, qy);
    c.MoveTo(px, py);
    c.LineTo(tx, ty);
    c.LineTo(qx, qy);
  }
}

// A force seen end-on: a diamond with both diagonals.
void EndOnForce(TCanvas& c, int32_t x, int32_t y, TColor pen) {
  constexpr int32_t d = 6;
  c.Pen.Color = pen;
  c.MoveTo(x, y - d);
  c.LineTo(x - d, y);
  c.LineTo(x, y + d);
  c.LineTo(x + d, y);
  c.LineTo(x, y - d);
  Stroke(c, x, y - d, x, y + d);
  Stroke(c, x - d, y, x + d, y);
}

// A moment seen end-on: a turning arrow round the point, its sense by the sign.
void EndOnMoment(TCanvas& c, int32_t x, int32_t y, bool positive, TColor pen, TColor head) {
  constexpr double r = 10;
  const double from = positive ? -45 : 45;
  c.Pen.Color = pen;
  for (int k = 0; k <= 12; ++k) {
    const double a = (from + 15 * k) * kPi / 180;
    const int32_t px = x + Round(r * std::cos(a)), py = y - Round(r * std::sin(a));
    if (k == 0) c.MoveTo(px, py);
    else c.LineTo(px, py);
  }
  // The head at the arc's end (screen offsets with y up).
  const int s = positive ? 1 : -1;
  c.Pen.Color = head;
  Stroke(c, x - 8 * s, y - 7, x, y - 7);
  Stroke(c, x - 8 * s, y - 7, x - 3 * s, y - 14);
  Stroke(c, x - 1 * s, y - 7, x - 3 * s, y - 14);
}

}  // namespace

bool GlobalPointLoadAxes(const TTeherRec& r, TLoadAxes& axes) {
  if ((r.Kind != 31 && r.Kind != 33) || LoadByte(r, kLoadAxesOffset) != 0) return false;
  axes = {TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}};
  return true;
}

bool PointLoadAxes(const TKorvDataBase& db, const TTeherRec& r, TLoadAxes& axes) {
  if (r.Kind != 31 && r.Kind != 33) return false;
  switch (LoadByte(r, kLoadAxesOffset)) {
    case 0: return GlobalPointLoadAxes(r, axes);
    case 1: {
      TLocalFrame frame{};
      if (r.Kind == 31) {
        if (r.Entity < 1 || r.Entity > db.Domains().Count()) return false;
        TMatrix3 m{};
        db.Domains().GetLocalSystem(r.Entity, m);
        frame = FrameOfMatrix(m);
      } else {
        if (r.Entity < 1 || r.Entity > db.Surfaces().Count()) return false;
        db.Surfaces().GetLocalSystem(r.Entity, frame);
      }
      bool any = false;
      for (size_t k = 0; k < 3; ++k) {
        axes[k] = frame[k];
        if (!Unit(axes[k])) axes[k] = TVector3{};
        else any = true;
      }
      return any;
    }
    case 2: {
      TReferenceRec ref{};
      if (!db.References().GetReference(LoadInt(r, kLoadReferenceOffset), ref)) return false;
      TVector3 d{};
      if (ref.Kind == rkPoint) d = Minus(TVector3(ref.P1), LoadPoint(r, kLoadPointOffset));
      else if (ref.Kind == rkVector) d = TVector3(ref.P2);
      else return false;
      if (!Unit(d)) return false;
      // The load acts along the one direction.
      axes = {d, TVector3{}, TVector3{}};
      return true;
    }
    default: return false;
  }
}

TPointLoadSymbol BuildPointLoadSymbol(const TTeherRec& r, const TLoadAxes& axes, const TPointMapping& map) {
  TPointLoadSymbol s;
  if (r.Kind != 31 && r.Kind != 33) return s;
  const TVector3 p = LoadPoint(r, kLoadPointOffset);
  s.Point = map ? map(p) : p;
  s.Valid = true;
  TLoadAxes mapped{};
  for (size_t k = 0; k < 3; ++k) {
    if (!(Norm(axes[k]) > 0)) continue;
    const TVector3 tip = Plus(p, axes[k]);
    TVector3 d = Minus(map ? map(tip) : tip, s.Point);
    if (Unit(d)) mapped[k] = d;
  }
  for (int i = 0; i < 6; ++i) {
    const double v = LoadSingle(r, 9 + 4 * i);
    const TVector3& d = mapped[size_t(i % 3)];
    if (v == 0 || !std::isfinite(v) || !(Norm(d) > 0)) continue;
    s.Vectors.push_back({d, v, i >= 3});
  }
  return s;
}

bool DrawMappedLoad(TCanvas& c, const TTeherRec& r, TColor pen, TColor head, const TPointMapping& map,
                    const TPixelOfPoint& toPixel, const TLoadAxes* axes) {
  if (!HasLoadPosition(r.Kind) || !toPixel) return false;
  const TPenStyle style = c.Pen.Style;
  const TColor colour = c.Pen.Color;
  bool drawn = false;
  if (r.Kind == 32 || r.Kind == 34 || r.Kind == 35) {
    auto at = [&](int offset) { return map ? map(LoadPoint(r, offset)) : LoadPoint(r, offset); };
    int32_t x1, y1, x2, y2;
    if (toPixel(at(kLoadPieceStartOffset), x1, y1) && toPixel(at(kLoadPieceEndOffset), x2, y2)) {
      c.Pen.Color = pen;
      c.Pen.Style = r.Kind == 35 ? TPenStyle::psDot : TPenStyle::psSolid;
      Stroke(c, x1, y1, x2, y2);
      drawn = true;
    }
  } else {
    TLoadAxes own{};
    const bool hasAxes = axes ? true : GlobalPointLoadAxes(r, own);
    const TPointLoadSymbol s = BuildPointLoadSymbol(r, axes ? *axes : own, map);
    const TScreenDirections screen(s.Point, toPixel);
    if (s.Valid && screen.Ok()) {
      c.Pen.Style = TPenStyle::psSolid;
      const int32_t x = screen.X(), y = screen.Y();
      if (!hasAxes) {
        // Nothing known of its way: straight down the screen onto the point.
        Arrow(c, x, y, 0, 1, kArrowLength, false, pen, head);
        drawn = true;
      }
      for (const TPointLoadVector& v : s.Vectors) {
        double sx, sy;
        if (!screen.Of(v.Direction, sx, sy)) continue;
        const double sign = v.Value > 0 ? 1 : -1;
        const double dx = kArrowLength * sx, dy = kArrowLength * sy;
        const double least = v.Moment ? kLeastMoment : kLeastForce;
        if (std::fabs(dx) <= least && std::fabs(dy) <= least) {
          if (v.Moment) EndOnMoment(c, x, y, v.Value > 0, pen, head);
          else EndOnForce(c, x, y, pen);
          drawn = true;
          continue;
        }
        const double l = std::hypot(dx, dy);
        Arrow(c, x, y, sign * dx / l, sign * dy / l, l, v.Moment, pen, head);
        drawn = true;
      }
    }
  }
  c.Pen.Style = style;
  c.Pen.Color = colour;
  return drawn;
}
