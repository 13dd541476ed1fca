/*
 * Reads curves from the model's input and evaluates those given by points along straight lines.
 * Curves are read one after another from one stream, so each must consume exactly its own lines.
 * Evaluation finds the segment around the argument, extending the first or last one where the
 * points end, and derives the result from its two ends. Points starting at x = 0 describe an odd
 * law, mirrored for negative arguments.
 */
#include "solver/Curve.h"

#include <cmath>

#include "solver/Model.h"

namespace solver {

TPriCurve::TPriCurve(TModel& model) {
  TIOFile& f = *model.IOFile;
  f.ReadInteger();  // the curve number, kept only for a listing
  char letter;
  while ((letter = f.ReadChar()) == ' ') {
  }
  // The point count stands on the letter's own line, so it is read before that line is skipped.
  if (letter == 'D') PointCount = f.ReadCount(4);
  f.SkipLine();
  switch (letter) {
    case 'D':
      CurveType = 0;
      if (PointCount < 0) PointCount = 0;
      Points.resize(size_t(PointCount));
      for (auto& p : Points) {
        p.x = f.ReadReal();
        p.y = f.ReadReal();
        f.SkipLine();
      }
      break;
    case 'P':
      CurveType = 1;
      for (int i = 0; i < 3; ++i) Parameters[i] = f.ReadReal();
      f.SkipLine();
      break;
    case 'E':
    case 'R':
      CurveType = letter == 'E' ? 2 : 3;
      for (int i = 0; i < 4; ++i) Parameters[i] = f.ReadReal();
      f.SkipLine();
      break;
    default:
      PointCount = 0;  // a discrete curve without points
      break;
  }
}

TCurve::TCurve(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Count = f.ReadCount(3);
  f.SkipLine();
  for (int32_t k = 0; k < Count; ++k) Items.push_back(std::make_unique<TPriCurve>(model));
  if (Count < 0) Count = 0;
}

namespace {

struct Segment {
  double x1, y1, x2, y2;
};

double Interpolate(bool symmetric, const Segment& s, double e) {
  double a = e, sign = 1.0;
  // With points (0, 0) and (10, 20), e = -5 is looked up as 5 and gives -10.
  if (symmetric && e < 0) a = -e, sign = -1.0;
  if (std::fabs(s.x2 - s.x1) < 1e-10) return sign * (s.y1 + s.y2) / 2;
  return sign * (s.y1 + (s.y2 - s.y1) * (a - s.x1) / (s.x2 - s.x1));
}

double Interpolate(bool symmetric, const TCurvePoint& p, const TCurvePoint& q, double e) {
  return Interpolate(symmetric, Segment{p.x, p.y, q.x, q.y}, e);
}

Segment FindSegment(const std::vector<TCurvePoint>& P, bool symmetric, double x) {
  const size_t n = P.size();
  double a = symmetric ? std::fabs(x) : x;
  Segment s{};
  size_t lower = n;  // largest i with P[i].x < a
  for (size_t i = 0; i < n; ++i)
    if (P[i].x < a) lower = i;
  if (lower == n) {
    // No point lies below a, so the lower end is set a tenth of the first segment before it: (0,
    // 0) and (10, 20) at x = 0 give (-1, -2), hence a tangent of 2.
    s.x1 = P[0].x - 0.1 * (P[1].x - P[0].x);
    s.y1 = Interpolate(symmetric, P[0], P[1], s.x1);
  } else {
    s.x1 = P[lower].x, s.y1 = P[lower].y;
  }
  size_t upper = n;  // first j with P[j].x >= a
  for (size_t j = 0; j < n; ++j)
    if (P[j].x >= a) {
      upper = j;
      break;
    }
  if (upper == n) {
    // Rounding and adding 1 puts the end beyond a in any case: 12.3 gives 13.
    s.x2 = std::nearbyint(a) + 1;
    s.y2 = Interpolate(symmetric, P[n - 2], P[n - 1], s.x2);
  } else {
    s.x2 = P[upper].x, s.y2 = P[upper].y;
  }
  return s;
}

double Tangent(const std::vector<TCurvePoint>& P, bool symmetric, double x) {
  Segment s = FindSegment(P, symmetric, x);
  return (s.y2 - s.y1) / (s.x2 - s.x1);
}

}  // namespace

double CurveValue(const TPriCurve& curve, uint8_t kind, double x) {
  const auto& P = curve.Points;
  // Evaluation needs the first segment; a curve of fewer points has no law.
  if (curve.CurveType != 0 || P.size() < 2) return 0.0;
  bool symmetric = P[0].x == 0.0;
  switch (kind) {
    case 1: return Interpolate(symmetric, FindSegment(P, symmetric, x), x);
    case 2:
      // The secant y / x has no value at zero; its limit, the initial tangent, is taken.
      if (std::fabs(x) < 1e-20) return Tangent(P, symmetric, 0.0);
      return Interpolate(symmetric, FindSegment(P, symmetric, x), x) / x;
    case 3: return Tangent(P, symmetric, x);
    case 4: return P[1].y;
    case 5: {
      double et = Tangent(P, symmetric, x), e0 = Tangent(P, symmetric, 0.0);
      // Initial tangent 200 and current tangent 20 give 20 / (1 - 0.1) = 22.2. While both tangents
      // agree the divisor would vanish, so a huge modulus replaces the quotient.
      double h = (e0 * 1e-10 > std::fabs(e0 - et)) ? e0 * 1e20 : et / (1 - et / e0);
      return std::fabs(h) <= 1e-7 ? 0.0 : h;
    }
    default: return 0.0;
  }
}

}  // namespace solver
