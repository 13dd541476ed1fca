/*
 * Computes the points and lines of triangle and quadrilateral grids and tests whether a cursor
 * point may become the next corner. Points and lines come from separate functions that meet only
 * in the grid index, so the push order of the points has to match the index formulas. The shape
 * checks stop at the first failing test. For a quadrilateral the check also picks a corner order,
 * which OrderQuadCorners applies to the clicks.
 */
#include "edit/geometry/SubdivisionGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geometry/LineGeom.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// The limits of the corner angles: 15 and 30 degrees sharp, 150 blunt.
constexpr int32_t kLimit15 = 15, kLimit30 = 30, kLimit150 = 150;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The angle at p between the sides towards q and r, 0 to pi.
double CornerAngle(const TVector3& p, const TVector3& q, const TVector3& r) { return VecAngle(Sub(q, p), Sub(r, p)); }

// Steps 1 to 3 of both checks: on a given corner, on the line of two.
bool NearCornerOrLine(const TVector3* given, int32_t count, const TVector3& s, double tol, TShapeCheck& r) {
  // Distance comes first, because a point on a corner also lies on the lines through it and would
  // otherwise be reported as srCollinear.
  for (int32_t k = 0; k < count; ++k)
    if (PointDistance(given[k], s) <= tol) {
      r.Result = srOnCorner;
      return true;
    }
  for (int32_t a = 0; a < count; ++a)
    for (int32_t b = a + 1; b < count; ++b)
      if (ArePointsCollinear(given[a], given[b], s)) {
        r.Result = srCollinear;
        return true;
      }
  return false;
}

// The click positions (0-based: P1, P2, P3, S) in polygon order.
constexpr int32_t kOrderPositions[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 3, 1, 2}};

// The corner angles of an order, listed by click position.
void AnglesByPosition(const TVector3 p[4], int32_t order, double angles[4]) {
  const int32_t* seq = kOrderPositions[order];
  for (int32_t k = 0; k < 4; ++k) {
    const TVector3& here = p[seq[k]];
    // (k + 3) % 4 is the previous corner without a negative index. In order 1, k = 2 is S between
    // P2 and P3, and its angle goes to S's own slot, angles[3].
    angles[seq[k]] = CornerAngle(here, p[seq[(k + 3) % 4]], p[seq[(k + 1) % 4]]);
  }
}

}  // namespace

int32_t ClampSubdivisionCount(int32_t n) { return std::clamp(n, kMinSubdivisionCount, kMaxSubdivisionCount); }

// Row i holds n + 1 - i points. With n = 4, point (2, 1) follows rows of 5 and 4 points: 10 - 1 +
// 1 = 10.
int32_t TriangleGridIndex(int32_t n, int32_t i, int32_t j) { return i * (n + 1) - i * (i - 1) / 2 + j; }

std::vector<TVector3> TriangleGridPoints(const TVector3& a, const TVector3& b, const TVector3& c, int32_t n) {
  std::vector<TVector3> out;
  if (n <= 0) return out;
  out.reserve(size_t(n + 1) * size_t(n + 2) / 2);
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n - i; ++j) {
      // The weights add up to 1. The first point, (0, 0), is c, index n is b and the last point is
      // a.
      const double wa = double(i) / n, wb = double(j) / n, wc = double(n - i - j) / n;
      out.push_back({wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y, wa * a.z + wb * b.z + wc * c.z});
    }
  return out;
}

std::vector<TGridLine> TriangleGridLines(int32_t n, bool diagonals) {
  std::vector<TGridLine> out;
  if (n <= 0) return out;
  out.reserve(size_t(SubdivisionLineCount(diagonals ? spTriTriangles : spTriQuads, n, n)));
  const auto at = [n](int32_t i, int32_t j) { return TriangleGridIndex(n, i, j); };
  // Row 0 has no share of a, so it lies on the side from c to b and is not inner.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n - i; ++j) out.push_back({at(i, j), at(i, j + 1), i > 0});
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n - j; ++i) out.push_back({at(i, j), at(i + 1, j), j > 0});
  for (int32_t i = 0; i < n; ++i) out.push_back({at(i, n - i), at(i + 1, n - i - 1), false});
  // Lines parallel to the side from a to b; that side, i + j = n, is already in the list.
  if (diagonals)
    for (int32_t s = 1; s < n; ++s)
      for (int32_t i = 0; i < s; ++i) out.push_back({at(i, s - i), at(i + 1, s - i - 1), true});
  return out;
}

bool IsTriangleGridCorner(int32_t n, int32_t k) {
  return k == TriangleGridIndex(n, 0, 0) || k == TriangleGridIndex(n, 0, n) || k == TriangleGridIndex(n, n, 0);
}

TVector3 BilinearPoint(const TVector3 c[4], double u, double v) {
  const double w1 = (1 - u) * (1 - v), w2 = u * (1 - v), w3 = u * v, w4 = (1 - u) * v;
  return {w1 * c[0].x + w2 * c[1].x + w3 * c[2].x + w4 * c[3].x, w1 * c[0].y + w2 * c[1].y + w3 * c[2].y + w4 * c[3].y,
          w1 * c[0].z + w2 * c[1].z + w3 * c[2].z + w4 * c[3].z};
}

std::vector<TVector3> QuadGridPoints(const TVector3 c[4], int32_t n1, int32_t n2) {
  std::vector<TVector3> out;
  if (n1 <= 0 || n2 <= 0) return out;
  out.reserve(size_t(n1 + 1) * size_t(n2 + 1));
  for (int32_t j = 0; j <= n2; ++j)
    for (int32_t i = 0; i <= n1; ++i) out.push_back(BilinearPoint(c, double(i) / n1, double(j) / n2));
  return out;
}

std::vector<TGridLine> QuadGridLines(int32_t n1, int32_t n2, bool diagonals, bool firstDiagonalLonger) {
  std::vector<TGridLine> out;
  if (n1 <= 0 || n2 <= 0) return out;
  out.reserve(size_t(SubdivisionLineCount(diagonals ? spQuadTriangles : spQuadQuads, n1, n2)));
  const auto at = [n1](int32_t i, int32_t j) { return j * (n1 + 1) + i; };
  for (int32_t j = 0; j <= n2; ++j)
    for (int32_t i = 0; i < n1; ++i) out.push_back({at(i, j), at(i + 1, j), j > 0 && j < n2});
  for (int32_t i = 0; i <= n1; ++i)
    for (int32_t j = 0; j < n2; ++j) out.push_back({at(i, j), at(i, j + 1), i > 0 && i < n1});
  // A longer c1-c3 gives cuts in the c2-c4 direction, so the cells are split along the shorter
  // way.
  if (diagonals)
    for (int32_t j = 0; j < n2; ++j)
      for (int32_t i = 0; i < n1; ++i)
        out.push_back(firstDiagonalLonger ? TGridLine{at(i + 1, j), at(i, j + 1), true}
                                          : TGridLine{at(i, j), at(i + 1, j + 1), true});
  return out;
}

bool IsQuadGridCorner(int32_t n1, int32_t n2, int32_t k) {
  const int32_t i = k % (n1 + 1), j = k / (n1 + 1);
  return (i == 0 || i == n1) && (j == 0 || j == n2);
}

int64_t SubdivisionLineCount(uint8_t pattern, int32_t n1, int32_t n2) {
  const int64_t a = n1, b = n2;
  switch (pattern) {
    // Three directions of n (n + 1) / 2 lines each, 30 for n = 4. Without diagonals two directions
    // and the n pieces of the third side remain, 24.
    case spTriTriangles: return 3 * a * (a + 1) / 2;
    case spTriQuads: return a * (a + 2);
    // Rows and columns make 2 n1 n2 + n1 + n2 lines and the cuts add one per cell: 17 or 23 for a
    // 3 by 2 grid.
    case spQuadTriangles: return 3 * a * b + a + b;
    default: return 2 * a * b + a + b;
  }
}

int32_t WholeDegrees(double radians) {
  // The division can leave 30 degrees a rounding error short, which truncation alone would show as
  // 29.
  const double deg = radians / kDeg;
  const double whole = std::trunc(deg);
  // A value just short of a whole number counts as that number.
  if (deg >= 0 && whole + 1 - deg < 1e-10) return int32_t(whole) + 1;
  return int32_t(whole);
}

TShapeCheck CheckTriangleShape(const TVector3* given, int32_t count, const TVector3& s, double tol) {
  TShapeCheck r;
  if (count <= 0) return r;
  if (NearCornerOrLine(given, std::min(count, 2), s, tol, r)) return r;
  if (count < 2) return r;
  const TVector3 &p1 = given[0], &p2 = given[1];
  const double angles[3] = {CornerAngle(p1, p2, s), CornerAngle(p2, p1, s), CornerAngle(s, p1, p2)};
  // Exactly 15 degrees passes. No blunt test is needed: with two angles of at least 15 degrees the
  // third cannot exceed 150.
  for (int32_t k = 0; k < 3; ++k)
    if (angles[k] < kLimit15 * kDeg) {
      r.Result = srSharp;
      r.Angle = WholeDegrees(angles[k]);
      r.Limit = kLimit15;
      r.Corner = k + 1;
      return r;
    }
  return r;
}

int32_t QuadCornerNumber(int32_t order, int32_t position) {
  // Position 1 keeps its number because each order starts at P1; positions outside 1..4 come back
  // unchanged.
  if (order == 0 || position == 1 || position < 1 || position > 4) return position;
  const char* digits = order == 1 ? "1243" : "1423";
  return digits[position - 1] - '0';
}

void OrderQuadCorners(int32_t order, const TVector3 clicks[4], TVector3 c[4]) {
  // An order out of range is clamped to a valid row. c must not be the clicks array: in order 1,
  // c[2] would overwrite P3 before c[3] reads it.
  const int32_t* seq = kOrderPositions[std::clamp(order, 0, 2)];
  for (int32_t k = 0; k < 4; ++k) c[k] = clicks[seq[k]];
}

TShapeCheck CheckQuadShape(const TVector3* given, int32_t count, const TVector3& s, double tol, uint8_t pattern) {
  TShapeCheck r;
  if (count <= 0) return r;
  if (NearCornerOrLine(given, std::min(count, 3), s, tol, r)) return r;
  if (count < 3) return r;
  const TVector3 p[4] = {given[0], given[1], given[2], s};
  r.Order = 0;
  r.Coplanar = IsPointInTrianglePlane(p[0], p[1], p[2], s);
  double angles[4];
  if (r.Coplanar) {
    // Corner angles stop at pi, so only a convex order reaches 360 degrees. A square in its proper
    // order gives four times 90, in a crossed order four times 45.
    double best = -1;
    for (int32_t order = 0; order < 3; ++order) {
      double a[4];
      AnglesByPosition(p, order, a);
      const double sum = a[0] + a[1] + a[2] + a[3];
      // A later order wins only with a strictly greater sum.
      if (sum > best) {
        best = sum;
        r.Order = order;
      }
    }
    // Slightly under 2 pi, which leaves about 0.18 degrees for rounding.
    if (best < 6.28) {
      r.Result = srNotConvex;
      return r;
    }
  } else {
    r.DiagonalFlag = PointDistance(p[2], p[0]) >= PointDistance(s, p[1]);
  }
  AnglesByPosition(p, r.Order, angles);
  const auto offend = [&r](uint8_t result, int32_t position, double angle, int32_t limit) {
    r.Result = result;
    r.Angle = WholeDegrees(angle);
    r.Limit = limit;
    r.Corner = QuadCornerNumber(r.Order, position);
    return r;
  };
  if (pattern == spQuadQuads) {
    // Sharp corners are looked for at all positions before blunt ones, and exactly 30 or 150
    // degrees is refused.
    for (int32_t k = 0; k < 4; ++k)
      if (angles[k] <= kLimit30 * kDeg) return offend(srSharp, k + 1, angles[k], kLimit30);
    for (int32_t k = 0; k < 4; ++k)
      if (angles[k] >= kLimit150 * kDeg) return offend(srBlunt, k + 1, angles[k], kLimit150);
    return r;
  }
  // The corners at the ends of the cells' cutting direction allow 15 degrees.
  const int32_t sharpSecond = r.Order == 0 ? 3 : (r.Order == 1 ? 4 : 2);
  // sharpSecond is the click position opposite P1. In order 1 that is S, so 20 degrees passes at
  // P1 and S but fails at P2 and P3.
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t limit = (k + 1 == 1 || k + 1 == sharpSecond) ? kLimit15 : kLimit30;
    if (angles[k] <= limit * kDeg) return offend(srSharp, k + 1, angles[k], limit);
  }
  // Only P1 and the corner opposite have a blunt limit here, and exactly 150 degrees passes.
  if (angles[0] > kLimit150 * kDeg) return offend(srBlunt, 1, angles[0], kLimit150);
  if (angles[sharpSecond - 1] > kLimit150 * kDeg)
    return offend(srBlunt, sharpSecond, angles[sharpSecond - 1], kLimit150);
  return r;
}
