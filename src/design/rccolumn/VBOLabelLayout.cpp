/*
 * Turns corner and bar positions into label anchors and text-line positions by plain calculation,
 * without shared state. CornerLabelVertices picks the corners and their neighbours,
 * CornerLabelAnchor or BarLabelAnchor gives an anchor with alignment codes, and LayoutLabelBlock
 * takes such codes to place the lines.
 */
#include "design/rccolumn/VBOLabelLayout.h"

#include <cmath>
#include <numbers>

std::vector<TVector2> LayoutLabelBlock(int32_t n, double w, double h, int32_t horizontal, int32_t vertical,
                                       double anchorY, double anchorZ) {
  std::vector<TVector2> at(size_t(n > 0 ? n : 0));
  const double x = horizontal == kLabelEndsAtAnchor ? anchorY - w : anchorY;
  for (int32_t i = 0; i < n; ++i) {
    at[size_t(i)].x = x;
    // Three lines of height 2 standing on 10 have their tops at 16, 14 and 12.
    at[size_t(i)].y = vertical == kLabelStandsOnAnchor ? anchorZ + h * (n - i) : anchorZ - h * i;
  }
  return at;
}

double LabelDirectionAngle(double dy, double dz) {
  double a = std::atan2(dy, dz);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

TLabelAnchor CornerLabelAnchor(const TVector2& prev, const TVector2& p, const TVector2& next, double lx5,
                               double ly5) {
  constexpr double pi = std::numbers::pi;
  const double t1 = LabelDirectionAngle(prev.x - p.x, prev.y - p.y);
  const double t2 = LabelDirectionAngle(next.x - p.x, next.y - p.y);
  double delta = t2 - t1, mu = (t1 + t2) / 2;
  // Keeps mu halfway along the turn from t1 to t2: 270 and 90 degrees give delta 180 and mu 360.
  if (delta < 0) {
    delta += 2 * pi;
    mu += pi;
  }
  double r = std::sqrt(lx5 * lx5 + ly5 * ly5);
  const double ad = std::abs(delta);
  // At 0 and 2 pi the sine would be zero or nearly so; in between, half of delta lies below pi and
  // r stays positive.
  if (ad != 0 && ad != pi && ad != 2 * pi) r /= std::sin(delta / 2);
  TLabelAnchor a;
  a.Y = p.x + r * std::sin(mu + pi);
  a.Z = p.y + r * std::cos(mu + pi);
  a.Horizontal = a.Y >= p.x ? kLabelStartsAtAnchor : kLabelEndsAtAnchor;
  a.Vertical = a.Z >= p.y ? kLabelStandsOnAnchor : kLabelHangsBelow;
  return a;
}

TLabelAnchor BarLabelAnchor(double y, double z, double d, double ry, double rz) {
  TLabelAnchor a;
  if (y - ry >= 0) {
    a.Y = y - d / 2;
    a.Horizontal = kLabelEndsAtAnchor;
  } else {
    a.Y = y + d / 2;
    a.Horizontal = kLabelStartsAtAnchor;
  }
  if (z - rz >= 0) {
    a.Z = z - d / 2;
    a.Vertical = kLabelHangsBelow;
  } else {
    a.Z = z + d / 2;
    a.Vertical = kLabelStandsOnAnchor;
  }
  return a;
}

std::vector<TCornerVertex> CornerLabelVertices(int32_t storedCount, bool hasArc) {
  std::vector<TCornerVertex> out;
  // A closed polygon needs at least two distinct vertices and the closing one.
  if (storedCount < 3) return out;
  const int32_t last = storedCount - 1;  // the closing vertex, a copy of the first
  const int32_t labelled = hasArc ? 1 : last;
  for (int32_t i = 0; i < labelled; ++i) {
    TCornerVertex v;
    v.Index = i;
    // With 5 stored vertices, vertex 0 has 3 before it, as 4 is its own copy.
    v.Prev = i == 0 ? storedCount - 2 : i - 1;
    // The vertex after the last labelled one is the closing copy of the first.
    v.Next = i + 1;
    out.push_back(v);
  }
  return out;
}
