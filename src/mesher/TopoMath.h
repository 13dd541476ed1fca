// Plane geometry of the mesher. It keeps a point tolerance of its own, set by
// every mesher run and independent of the rest of the program's geometry:
// one per thread, so that threads mesh domains side by side, and one run at
// a time on each thread.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

struct TTopoPoint {
  double X = 0;
  double Y = 0;
};

namespace TopoMath {

constexpr double kZeroLength = 1e-16;  // below it a segment has no direction
constexpr double kAreaLimit = 1e-10;   // smaller triangles are degenerate
constexpr double kPi = 3.14159265358979323846;

namespace detail {
inline thread_local double gTolerance = 1e-5;
}
inline double Tolerance() { return detail::gTolerance; }
inline void SetTolerance(double t) { detail::gTolerance = t; }

inline bool SamePoint(TTopoPoint P, TTopoPoint Q) {
  return std::fabs(P.X - Q.X) <= detail::gTolerance && std::fabs(P.Y - Q.Y) <= detail::gTolerance;
}
inline bool ShareEndpoint(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S) {
  return SamePoint(P, R) || SamePoint(P, S) || SamePoint(Q, R) || SamePoint(Q, S);
}
inline bool SameSegment(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S) {
  return (SamePoint(P, R) && SamePoint(Q, S)) || (SamePoint(P, S) && SamePoint(Q, R));
}
inline bool BoxesOverlap(TTopoPoint min1, TTopoPoint max1, TTopoPoint min2, TTopoPoint max2) {
  const double t = detail::gTolerance;
  return max2.X + t >= min1.X && max1.X + t >= min2.X && max2.Y + t >= min1.Y && max1.Y + t >= min2.Y;
}
inline void SegmentBox(TTopoPoint P, TTopoPoint Q, TTopoPoint& min, TTopoPoint& max) {
  min = {P.X < Q.X ? P.X : Q.X, P.Y < Q.Y ? P.Y : Q.Y};
  max = {P.X > Q.X ? P.X : Q.X, P.Y > Q.Y ? P.Y : Q.Y};
}
inline TTopoPoint VectorDiff(TTopoPoint a, TTopoPoint b) { return {a.X - b.X, a.Y - b.Y}; }
inline double Dot(TTopoPoint a, TTopoPoint b) { return a.X * b.X + a.Y * b.Y; }
inline double VectorLength(TTopoPoint v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }
inline double Distance(TTopoPoint a, TTopoPoint b) { return VectorLength(VectorDiff(a, b)); }

// Direction angle of O->P, clockwise from +y, in [0, 2pi).
double Azimuth(TTopoPoint P, TTopoPoint O);
// Azimuth(P, O) and Azimuth(O, P), each to the bit, with one arc tangent.
void Azimuths(TTopoPoint P, TTopoPoint O, double& fromO, double& fromP);
TTopoPoint PolarPoint(TTopoPoint O, double theta, double r);
// Azimuth(P, O) - Azimuth(Q, O) brought into [0, 2pi).
double AngleBetween(TTopoPoint P, TTopoPoint O, TTopoPoint Q);
// The same from the two azimuths.
inline double AngleFromAzimuths(double azP, double azQ) {
  double a = azP - azQ;
  if (a < 0) a += 2 * kPi;
  return a;
}
double AngleGap(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint O, TTopoPoint D);
// The point at distance h on the left of P1->P2 above its midpoint.
TTopoPoint OffsetMidpoint(TTopoPoint P1, TTopoPoint P2, double h);
TTopoPoint RotatedPoint(TTopoPoint A, TTopoPoint B, double delta, double r);
// Degrees; interior angles of a clockwise triangle.
void TriangleAngles(TTopoPoint A, TTopoPoint B, TTopoPoint C, double& atC, double& atB, double& atA);
// TriangleAngles from the azimuths of the three sides both ways, azXY being
// Azimuth(X, Y): the same angles, to the bit, for a caller that has them.
void TriangleAnglesOfAzimuths(double azCA, double azAC, double azBA, double azAB, double azCB, double azBC, double& atC,
                              double& atB, double& atA);
double TriangleArea(TTopoPoint A, TTopoPoint B, TTopoPoint C);
bool InsideTriangle(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint X);
bool Normalize(TTopoPoint& v);
bool ProjectOnLine(TTopoPoint A, TTopoPoint B, TTopoPoint X, TTopoPoint& foot);
double DistanceToLine(TTopoPoint A, TTopoPoint B, TTopoPoint X);
inline double MaxOf(double a, double b) { return a > b ? a : b; }
inline double MinOf(double a, double b) { return a < b ? a : b; }
bool LineIntersection(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, TTopoPoint& X);
bool Collinear(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S);
// True only where Collinear's first test finds X clearly off the line PQ,
// with room to spare for rounding, without its root and division; false
// says nothing.
// Kept inline in the crossing tests, which ask it millions of times.
__attribute__((always_inline)) inline bool SurelyOffLine(TTopoPoint P, TTopoPoint Q, TTopoPoint X) {
  const double dx = Q.X - P.X, dy = Q.Y - P.Y;
  const double len2 = dx * dx + dy * dy;
  if (!(len2 > 2e-12)) return false;
  const double rx = X.X - P.X, ry = X.Y - P.Y;
  const double cross = dx * ry - dy * rx;
  const double limit =
      2 * detail::gTolerance + 1e-9 * (std::fabs(dx) + std::fabs(dy) + std::fabs(rx) + std::fabs(ry));
  return cross * cross > 1.001 * limit * limit * len2;
}
bool SegmentsIntersect(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, bool& collinear,
                       TTopoPoint& X);
bool PointOnSegment(TTopoPoint X, TTopoPoint A, TTopoPoint B);

// Whether the segment AB crosses other segments, as TTopoClass's
// SegmentCrossesSegment answers for each (ends shared within the tolerance
// cross only where the segments overlap beyond them): what the tests of one
// segment share is worked out once, for the index that asks it about every
// line near the segment. The answers are those of the pairwise test, bit for
// bit: the same sums in the same order.
class TSegmentCrossing {
 public:
  // minAB, maxAB: the box the other segments' boxes must meet.
  TSegmentCrossing(TTopoPoint A, TTopoPoint B, TTopoPoint minAB, TTopoPoint maxAB)
      : fA(A), fB(B), fMin(minAB), fMax(maxAB), fT(detail::gTolerance), fTwoT(2 * detail::gTolerance),
        fDx(B.X - A.X), fDy(B.Y - A.Y) {
    fLen2 = fDx * fDx + fDy * fDy;
    fHasDirection = fLen2 > 2e-12;
    fSpan = std::fabs(fDx) + std::fabs(fDy);
    fMaxXT = fMax.X + fT;
    fMaxYT = fMax.Y + fT;
    SegmentBox(A, B, fBoxMin, fBoxMax);
    fAbsTwoT = 2 * std::fabs(fT);
    fP = {A.X / fT, A.Y / fT};
    fQ = {B.X / fT, B.Y / fT};
  }
  // Nearly every segment asked about shares an end with AB and leaves it at
  // an angle, or lies clear of its box: those are answered here, the rest
  // by Rest.
  __attribute__((always_inline)) bool Crosses(TTopoPoint C, TTopoPoint D) const {
    TTopoPoint mn, mx;
    SegmentBox(C, D, mn, mx);
    return BoxMeets(mn, mx) && CrossesMeeting(C, D, mn, mx);
  }
  // BoxesOverlap(minAB, maxAB, minCD, maxCD).
  __attribute__((always_inline)) bool BoxMeets(TTopoPoint minCD, TTopoPoint maxCD) const {
    return maxCD.X + fT >= fMin.X && fMaxXT >= minCD.X && maxCD.Y + fT >= fMin.Y && fMaxYT >= minCD.Y;
  }
  // BoxMeets of n boxes (n at most 32) given coordinate by coordinate: bit i
  // set where box i meets. The same sums and comparisons, two boxes at a
  // time.
  __attribute__((always_inline)) uint32_t BoxesMeet(const double* minX, const double* minY, const double* maxX,
                                                    const double* maxY, int32_t n) const {
    const __m128d t = _mm_set1_pd(fT), loX = _mm_set1_pd(fMin.X), loY = _mm_set1_pd(fMin.Y);
    const __m128d hiX = _mm_set1_pd(fMaxXT), hiY = _mm_set1_pd(fMaxYT);
    uint32_t meet = 0;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
      const __m128d a = _mm_cmpge_pd(_mm_add_pd(_mm_loadu_pd(maxX + i), t), loX);
      const __m128d b = _mm_cmpge_pd(hiX, _mm_loadu_pd(minX + i));
      const __m128d c = _mm_cmpge_pd(_mm_add_pd(_mm_loadu_pd(maxY + i), t), loY);
      const __m128d d = _mm_cmpge_pd(hiY, _mm_loadu_pd(minY + i));
      meet |= static_cast<uint32_t>(_mm_movemask_pd(_mm_and_pd(_mm_and_pd(a, b), _mm_and_pd(c, d)))) << i;
    }
    if (i < n && BoxMeets({minX[i], minY[i]}, {maxX[i], maxY[i]})) meet |= 1u << i;
    return meet;
  }
  // Crosses for a segment CD whose box (minCD, maxCD) meets the box given.
  __attribute__((always_inline)) bool CrossesMeeting(TTopoPoint C, TTopoPoint D, TTopoPoint mn, TTopoPoint mx) const {
    const bool ac = Same(fA, C), ad = Same(fA, D), bc = Same(fB, C), bd = Same(fB, D);
    if ((ac && bd) || (ad && bc)) return false;
    const bool shared = ac || ad || bc || bd;
    // The end that is not shared is the one off the line, if either is: it
    // is asked first.
    if (shared && ((ac || bc) ? OffLine(D) || OffLine(C) : OffLine(C) || OffLine(D))) return false;
    return Rest(C, D, mn, mx, ac, ad, bc, bd);
  }

 private:
  __attribute__((always_inline)) bool Same(TTopoPoint P, TTopoPoint Q) const {
    return std::fabs(P.X - Q.X) <= fT && std::fabs(P.Y - Q.Y) <= fT;
  }
  // SurelyOffLine(A, B, X).
  __attribute__((always_inline)) bool OffLine(TTopoPoint X) const {
    if (!fHasDirection) return false;
    const double rx = X.X - fA.X, ry = X.Y - fA.Y;
    const double cross = fDx * ry - fDy * rx;
    const double limit = fTwoT + 1e-9 * (fSpan + std::fabs(rx) + std::fabs(ry));
    return cross * cross > 1.001 * limit * limit * fLen2;
  }
  // The segments on one line past a shared end, and those without one;
  // ac: C is the same point as A, and so on.
  bool Rest(TTopoPoint C, TTopoPoint D, TTopoPoint minCD, TTopoPoint maxCD, bool ac, bool ad, bool bc, bool bd) const;
  // PointOnSegment(X, A, B) for an X that is the same point as A or B where
  // atEnd says so: the same sums in the same order, with what depends on AB
  // alone worked out once.
  inline bool OnSegment(TTopoPoint X, bool atEnd) const;
  // LineIntersection(A, B, C, D, X), AB's quotients by the tolerance worked
  // out once.
  inline bool LinesMeet(TTopoPoint C, TTopoPoint D, TTopoPoint& X) const;

  TTopoPoint fA, fB, fMin, fMax;
  // SegmentBox of AB, and A and B divided by the tolerance.
  TTopoPoint fBoxMin, fBoxMax, fP, fQ;
  double fT, fTwoT, fDx, fDy, fLen2 = 0, fSpan = 0, fMaxXT = 0, fMaxYT = 0, fAbsTwoT = 0;
  bool fHasDirection = false;
};

// |60 - a| + |60 - b| + |60 - c| of a triangle's angles in degrees.
double TriangleQuality(TTopoPoint A, TTopoPoint B, TTopoPoint C);
// The same of the angles at A, B and C from TriangleAngles.
inline double QualityOfAngles(double atA, double atB, double atC) {
  return std::fabs(60 - atA) + std::fabs(60 - atB) + std::fabs(60 - atC);
}
// Nearest integer, halves to the even neighbour. Adding and taking away 2^52
// rounds in the default rounding mode, which the program never changes,
// without the library's saving and restoring of the floating-point state.
inline double RoundEven(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  const double a = std::fabs(x);
  if (!(a < kTwo52)) return x;  // already whole, or not a number
  return std::copysign((a + kTwo52) - kTwo52, x);
}

}  // namespace TopoMath
