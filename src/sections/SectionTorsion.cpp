#include "sections/SectionTorsion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sections/SzelvenyList.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Coordinates are singles: points this close, relative to the section's
// size, are one point.
constexpr double kRelativeTolerance = 1e-5;
// The drawing region divides arcs into 5-degree chords, which lose about
// 0.13 % of a circle's area: pieces whose areas add up to the region's within
// this share do not overlap.
constexpr double kAreaTolerance = 0.005;
constexpr double kThinWallShare = 0.2;

struct TVec {
  double y, z;
};
TVec Sub(const TStressPoint& a, const TStressPoint& b) { return {double(a.y) - b.y, double(a.z) - b.z}; }
double Dot(TVec a, TVec b) { return a.y * b.y + a.z * b.z; }
double Cross(TVec a, TVec b) { return a.y * b.z - a.z * b.y; }
double Length(TVec a) { return std::hypot(a.y, a.z); }

// The corners without those on a straight run.
std::vector<TStressPoint> Corners(const std::vector<TStressPoint>& p, double tol) {
  std::vector<TStressPoint> out;
  const size_t n = p.size();
  for (size_t k = 0; k < n; ++k) {
    const TStressPoint& prev = p[(k + n - 1) % n];
    const TStressPoint& next = p[(k + 1) % n];
    const TVec a = Sub(p[k], prev), b = Sub(next, p[k]);
    if (Length(a) <= tol) continue;  // a repeated point
    if (std::fabs(Cross(a, b)) <= tol * (Length(a) + Length(b)) && Dot(a, b) > 0) continue;
    out.push_back(p[k]);
  }
  return out;
}

double PolygonArea(const std::vector<TStressPoint>& p) {
  double s = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const TStressPoint& a = p[k];
    const TStressPoint& b = p[(k + 1) % p.size()];
    s += double(a.y) * b.z - double(b.y) * a.z;
  }
  return std::fabs(s) / 2;
}

// A rectangle's corners: its two side lengths, the long side first.
bool IsRectangle(const std::vector<TStressPoint>& c, double tol, double& b, double& t) {
  if (c.size() != 4) return false;
  TVec e[4];
  for (int k = 0; k < 4; ++k) e[k] = Sub(c[size_t((k + 1) % 4)], c[size_t(k)]);
  const double l0 = Length(e[0]), l1 = Length(e[1]);
  if (l0 <= tol || l1 <= tol) return false;
  if (std::fabs(Length(e[2]) - l0) > tol || std::fabs(Length(e[3]) - l1) > tol) return false;
  for (int k = 0; k < 4; ++k)
    if (std::fabs(Dot(e[k], e[(k + 1) % 4])) > tol * (Length(e[k]) + Length(e[(k + 1) % 4]))) return false;
  b = std::max(l0, l1);
  t = std::min(l0, l1);
  return true;
}

// The length along which edge q0-q1 lies on edge p0-p1; 0 when they are not
// on one line or only touch.
double SharedLength(const TStressPoint& p0, const TStressPoint& p1, const TStressPoint& q0, const TStressPoint& q1,
                    double tol) {
  const TVec d = Sub(p1, p0);
  const double L = Length(d);
  if (L <= tol) return 0;
  const TVec u{d.y / L, d.z / L};
  const TVec a = Sub(q0, p0), b = Sub(q1, p0);
  if (std::fabs(Cross(u, a)) > tol || std::fabs(Cross(u, b)) > tol) return 0;
  const double s0 = Dot(u, a), s1 = Dot(u, b);
  return std::max(0.0, std::min(L, std::max(s0, s1)) - std::max(0.0, std::min(s0, s1)));
}

double ConvexPolygonTorsion(std::vector<TStressPoint> corners) {
  corners.push_back(corners.front());
  return TSzelvenyList::PolygonProperties(corners).It;  // 0 for a polygon that is not convex
}

// An outline and a hole in it, both rectangles with parallel sides: a closed
// cell by Bredt's formula over the mid-line, and its walls' open part.
double BoxTorsion(const std::vector<TStressPoint>& outer, const std::vector<TStressPoint>& inner, double tol) {
  const TVec eu = Sub(outer[1], outer[0]), ev = Sub(outer[3], outer[0]);
  const double Lu = Length(eu), Lv = Length(ev);
  const TVec u{eu.y / Lu, eu.z / Lu}, v{ev.y / Lv, ev.z / Lv};
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const TStressPoint& p : inner) {
    const TVec r = Sub(p, outer[0]);
    u0 = std::min(u0, Dot(r, u)), u1 = std::max(u1, Dot(r, u));
    v0 = std::min(v0, Dot(r, v)), v1 = std::max(v1, Dot(r, v));
  }
  // The hole's sides must run along the outline's.
  for (size_t k = 0; k < 4; ++k) {
    const TVec e = Sub(inner[(k + 1) % 4], inner[k]);
    if (std::fabs(Dot(e, u)) > tol && std::fabs(Dot(e, v)) > tol) return 0;
  }
  const double left = u0, right = Lu - u1, bottom = v0, top = Lv - v1;
  if (left <= tol || right <= tol || bottom <= tol || top <= tol) return 0;
  const double Bm = Lu - (left + right) / 2, Hm = Lv - (bottom + top) / 2;
  // Bredt's formula is a thin wall's: walls thicker than a fifth of the cell's
  // width are beyond it.
  if (std::max({left, right, bottom, top}) > kThinWallShare * std::min(Bm, Hm)) return 0;
  const double Am = Bm * Hm;
  const double sOverT = Hm / left + Hm / right + Bm / bottom + Bm / top;
  const double open = (Hm * (std::pow(left, 3) + std::pow(right, 3)) + Bm * (std::pow(bottom, 3) + std::pow(top, 3))) / 3;
  return 4 * Am * Am / sOverT + open;
}

}  // namespace

double RectangleTorsion(double b, double t, int freeEnds) {
  if (b < t) std::swap(b, t);
  if (!(t > 0)) return 0;
  const double r = t / b, bt3 = b * t * t * t;
  switch (freeEnds) {
    case 0: return bt3 / 3;
    case 1: return bt3 * (1.0 / 3 - 0.105 * r * (1 - std::pow(r, 4) / 192));
    default: return bt3 * (1.0 / 3 - 0.21 * r * (1 - std::pow(r, 4) / 12));
  }
}

double SolidTorsionConstant(const std::vector<TSolidPiece>& pieces, double netArea) {
  if (pieces.empty() || !(netArea > 0)) return 0;
  double size = 0;
  for (const TSolidPiece& p : pieces) {
    for (const TStressPoint& q : p.Points) size = std::max({size, std::fabs(double(q.y)), std::fabs(double(q.z))});
    size = std::max(size, std::fabs(p.CentreY) + p.Radius);
    size = std::max(size, std::fabs(p.CentreZ) + p.Radius);
  }
  const double tol = kRelativeTolerance * std::max(size, 1e-9);

  struct TShape {
    bool hole, circle, rectangle;
    std::vector<TStressPoint> corners;
    double b = 0, t = 0, area = 0;
    int joined[4] = {0, 0, 0, 0};  // per side: something lies against it
  };
  std::vector<TShape> shapes;
  double sum = 0;
  for (const TSolidPiece& p : pieces) {
    TShape s{p.Hole, false, false, {}};
    if (p.Arcs) {
      if (!(p.Radius > 0)) return 0;
      s.circle = true;
      s.area = kPi * p.Radius * p.Radius;
    } else {
      s.corners = Corners(p.Points, tol);
      if (s.corners.size() < 3) return 0;
      s.rectangle = IsRectangle(s.corners, tol, s.b, s.t);
      s.area = PolygonArea(s.corners);
    }
    sum += s.hole ? -s.area : s.area;
    shapes.push_back(std::move(s));
  }
  // Pieces laid over one another: their sum is not the section's.
  if (std::fabs(sum - netArea) > kAreaTolerance * netArea) return 0;

  std::vector<size_t> outlines, holes;
  for (size_t k = 0; k < shapes.size(); ++k) (shapes[k].hole ? holes : outlines).push_back(k);
  if (!holes.empty()) {
    if (outlines.size() != 1 || holes.size() != 1) return 0;
    const TSolidPiece& o = pieces[outlines[0]];
    const TSolidPiece& h = pieces[holes[0]];
    const TShape& so = shapes[outlines[0]];
    const TShape& sh = shapes[holes[0]];
    if (so.circle && sh.circle) {
      if (std::hypot(o.CentreY - h.CentreY, o.CentreZ - h.CentreZ) > tol || h.Radius >= o.Radius) return 0;
      return kPi * (std::pow(2 * o.Radius, 4) - std::pow(2 * h.Radius, 4)) / 32;
    }
    if (so.rectangle && sh.rectangle) return BoxTorsion(so.corners, sh.corners, tol);
    return 0;
  }

  // Open parts: which sides of each rectangle something lies against.
  for (size_t a = 0; a < shapes.size(); ++a)
    for (size_t b = a + 1; b < shapes.size(); ++b) {
      TShape& A = shapes[a];
      TShape& B = shapes[b];
      if (A.circle || B.circle) continue;  // an arc meets a side at a point at most
      const size_t na = A.corners.size(), nb = B.corners.size();
      for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j) {
          const TStressPoint &a0 = A.corners[i], &a1 = A.corners[(i + 1) % na];
          const TStressPoint &b0 = B.corners[j], &b1 = B.corners[(j + 1) % nb];
          if (SharedLength(a0, a1, b0, b1, tol) <= tol) continue;
          // Only a rectangle's end may lie against another piece.
          if (!A.rectangle || !B.rectangle) return 0;
          const bool endOfA = Length(Sub(a1, a0)) <= A.t + tol;
          const bool endOfB = Length(Sub(b1, b0)) <= B.t + tol;
          if (!endOfA && !endOfB) return 0;  // side by side: one thicker wall, not two
          if (endOfA) A.joined[i] = 1;
          if (endOfB) B.joined[j] = 1;
        }
    }
  double it = 0;
  for (size_t k = 0; k < shapes.size(); ++k) {
    const TShape& s = shapes[k];
    if (s.circle) {
      it += kPi * std::pow(2 * pieces[k].Radius, 4) / 32;
    } else if (s.rectangle) {
      // The two ends are the short sides (for a square, the first pair).
      const bool firstPairShort = Length(Sub(s.corners[1], s.corners[0])) <= s.t + tol;
      const int e0 = firstPairShort ? 0 : 1;
      const int free = (s.joined[e0] ? 0 : 1) + (s.joined[e0 + 2] ? 0 : 1);
      it += RectangleTorsion(s.b, s.t, free);
    } else {
      const double polygon = ConvexPolygonTorsion(s.corners);
      if (!(polygon > 0)) return 0;
      it += polygon;
    }
  }
  return it;
}

double ThinWallsTorsion(const std::vector<TThinWall>& walls) {
  double size = 0;
  for (const TThinWall& w : walls)
    size = std::max({size, std::fabs(w.Y1), std::fabs(w.Z1), std::fabs(w.Y2), std::fabs(w.Z2)});
  const double tol = kRelativeTolerance * std::max(size, 1e-9);
  // Whether (y, z) lies on wall w, within its thickness and half of it beyond its ends.
  auto onWall = [tol](const TThinWall& w, double y, double z, double reach) {
    const double dy = w.Y2 - w.Y1, dz = w.Z2 - w.Z1, L = std::hypot(dy, dz);
    if (L <= tol) return false;
    const double s = ((y - w.Y1) * dy + (z - w.Z1) * dz) / L;
    const double d = std::fabs((y - w.Y1) * dz - (z - w.Z1) * dy) / L;
    const double half = std::max(w.T, reach) / 2 + tol;
    return d <= half && s >= -half && s <= L + half;
  };
  double it = 0;
  for (size_t k = 0; k < walls.size(); ++k) {
    const TThinWall& w = walls[k];
    const double L = std::hypot(w.Y2 - w.Y1, w.Z2 - w.Z1);
    if (!(w.T > 0) || L <= tol) continue;
    it += L * w.T * w.T * w.T / 3;
    for (const auto& [y, z] : {std::pair{w.Y1, w.Z1}, std::pair{w.Y2, w.Z2}}) {
      bool joined = false;
      for (size_t m = 0; m < walls.size() && !joined; ++m)
        joined = m != k && walls[m].T > 0 && onWall(walls[m], y, z, w.T);
      if (!joined) it -= 0.105 * std::pow(w.T, 4);
    }
  }
  return it;
}
