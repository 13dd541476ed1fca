#include "foundation/geometry/VectorGeom.h"

#include "foundation/geometry/SameValueInline.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double Pi = std::numbers::pi;

}  // namespace

// ---- Scalars ---------------------------------------------------------------

double MinDouble(double a, double b) { return a < b ? a : b; }
double MaxDouble(double a, double b) { return a > b ? a : b; }
float MinSingle(float a, float b) { return a < b ? a : b; }
float MaxSingle(float a, float b) { return a > b ? a : b; }
float MinSingleValue(float a, float b) { return a < b ? a : b; }
float MaxSingleValue(float a, float b) { return a > b ? a : b; }
float MaxAbsSingleValue(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t AbsInt(int32_t a) { return a < 0 ? -a : a; }
int32_t SignInt(int32_t a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }

int32_t MinIntArray(int32_t n, const int32_t* values) {
  if (n <= 0) return 0;
  int32_t r = values[0];
  for (int32_t i = 1; i < n; ++i)
    if (values[i] < r) r = values[i];
  return r;
}

int32_t MinIntArray(const std::vector<int32_t>& values) {
  return MinIntArray(static_cast<int32_t>(values.size()), values.data());
}

int32_t MaxIntArray(int32_t n, const int32_t* values) {
  if (n <= 0) return 0;
  int32_t r = values[0];
  for (int32_t i = 1; i < n; ++i)
    if (values[i] > r) r = values[i];
  return r;
}

double Clamp(double x, double lo, double hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

void SortPair(double& a, double& b) {
  if (a > b) {
    const double t = a;
    a = b;
    b = t;
  }
}

void UpdateMinMax(double& min, double& max, double v) {
  if (v > max)
    max = v;
  else if (v < min)
    min = v;
}

int32_t IndexOfMaxAbs(int32_t n, const double* values) {
  if (n <= 0) return 0;
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (std::fabs(values[i]) > std::fabs(values[best])) best = i;
  return best + 1;
}

int32_t IndexOfMinAbs(int32_t n, const double* values) {
  if (n < 2) return 1;
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (std::fabs(values[i]) < std::fabs(values[best])) best = i;
  return best + 1;
}

int32_t IndexOfMinSingle(int32_t n, const float* values) {
  if (n <= 0) return 0;
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (values[i] < values[best]) best = i;
  return best + 1;
}

int32_t IndexOfMaxSingle(int32_t n, const float* values) {
  if (n <= 0) return 0;
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (values[i] > values[best]) best = i;
  return best + 1;
}

int32_t IndexOfMaxAbsSingle(int32_t n, const float* values) {
  if (n <= 0) return 0;
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (std::fabs(values[i]) > std::fabs(values[best])) best = i;
  return best + 1;
}

void IndexOfMinMaxSingle(int32_t n, const float* values, int32_t& smallest, int32_t& largest) {
  if (n <= 0) {
    smallest = largest = 0;
    return;
  }
  int32_t lo = 0, hi = 0;
  for (int32_t i = 1; i < n; ++i) {
    if (values[i] > values[hi])
      hi = i;
    else if (values[i] < values[lo])
      lo = i;
  }
  smallest = lo + 1;
  largest = hi + 1;
}

int32_t WrapIndex(int32_t a, int32_t b) {
  // A cycle of no elements has no index: 0 rather than an integer division trap.
  if (b == 0) return 0;
  const int32_t r = a % b;
  return r == 0 ? b : r;
}

int32_t ThirdCoordIndex(int32_t a, int32_t b) {
  const int32_t p = a * b;
  if (p == 2) return 3;
  if (p == 3) return 2;
  return 1;
}

bool IsFiniteVector(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int32_t DominantComponent(const TVector3& v) {
  int32_t k = 1;
  double m = std::fabs(v.x);
  if (std::fabs(v.y) > m) {
    k = 2;
    m = std::fabs(v.y);
  }
  if (std::fabs(v.z) > m) k = 3;
  return k;
}

int32_t FirstNonZeroComponent(const TVector3& v, double limit) {
  if (std::fabs(v.x) >= limit) return 2;
  if (std::fabs(v.y) >= limit) return 1;
  if (std::fabs(v.z) >= limit) return 0;
  return 3;
}

int32_t CountLargeComponents(const TVector3& v, double limit) {
  int32_t n = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(v[i]) > limit) ++n;
  return n;
}

double DegToRad(double x) { return x * Pi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / Pi; }

int32_t SignTol(double x) {
  if (std::fabs(x) < GeomTolerance) return 0;
  return x > 0 ? 1 : -1;
}

int32_t SignSmall(double x) {
  if (std::fabs(x) <= 1e-8) return 0;
  return x > 0 ? 1 : -1;
}

double ArcCosTol(double x) {
  if (std::fabs(x) < GeomTolerance) return Pi / 2;
  // The dot product of two unit vectors can exceed 1 by a rounding error; such a
  // value means a zero or a straight angle, not a not-a-number.
  if (x > 1.0) x = 1.0;
  if (x < -1.0) x = -1.0;
  const double t = std::atan(std::sqrt(1.0 - x * x) / x);
  if (t > 0 || x >= 0) return t;
  return t + Pi;
}

int64_t TruncTol(double x) {
  // From 2^22 on, a double cannot hold x less the offset below to within 1e-10,
  // so rounding would turn odd whole numbers into the even one beneath them;
  // there the plain truncation is the answer (no fraction is that close to 1).
  if (!(std::fabs(x) < 4194304.0)) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2e18) return INT64_MAX;
    if (x <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(std::trunc(x));
  }
  const int32_t s = SignTol(x);
  // llrint rounds in the default mode: to nearest, halves to even.
  return static_cast<int64_t>(std::llrint(x - s * 0.4999999999));
}

double TruncTolFloat(double x) { return static_cast<double>(TruncTol(x)); }

double FracTol(double x) { return x - TruncTolFloat(x); }

double PowerFloat(double base, double exponent) {
  if (exponent == 0.0) return 1.0;
  if (base == 0.0 && exponent > 0.0) return 0.0;
  if (FracTol(exponent) == 0.0 && std::fabs(exponent) <= 2147483647.0) {
    int64_t k = TruncTol(exponent);
    const bool negative = k < 0;
    if (negative) k = -k;
    // Squaring keeps a whole power of two thousand million to about thirty
    // products instead of as many products as the exponent.
    double result = 1.0, factor = base;
    while (k > 0) {
      if (k & 1) result *= factor;
      factor *= factor;
      k >>= 1;
    }
    return negative ? 1.0 / result : result;
  }
  return std::exp(exponent * std::log(base));
}

double PowerTol(double x, double a) {
  if (std::fabs(x) <= GeomTolerance) return 0.0;
  if (x < -GeomTolerance) throw std::domain_error("Invalid floating point operation");
  return std::exp(a * std::log(x));
}

double Log10Float(double x) { return std::log(x) / std::log(10.0); }
double Log2Float(double x) { return std::log(x) / std::log(2.0); }

bool SameValueRel(double x, double y, double rel) { return SameValueRelInline(x, y, rel); }

bool LessOrSameRel(double x, double y, double rel) { return x < y || SameValueRel(x, y, rel); }

double RelativeDifference(double a, double b) {
  const double m = MaxDouble(std::fabs(a), std::fabs(b));
  if (m <= 1e-16) return 0.0;
  return std::fabs(b - a) / m;
}

double ScalarLerp(double a, double b, double t) { return a + (b - a) * t; }

bool SameBytes(const void* a, const void* b, size_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

void SwapBytes(void* a, void* b, size_t n) {
  auto* pa = static_cast<unsigned char*>(a);
  auto* pb = static_cast<unsigned char*>(b);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char t = pa[i];
    pa[i] = pb[i];
    pb[i] = t;
  }
}

// ---- Plane vectors ---------------------------------------------------------

void Vec2Set(TVector2& v, double x, double y) { v = {x, y}; }
void Vec2Add(const TVector2& a, const TVector2& b, TVector2& out) { out = {a.x + b.x, a.y + b.y}; }
void Vec2FromTo(const TVector2& a, const TVector2& b, TVector2& out) {
  out = {b.x - a.x, b.y - a.y};
}
void Vec2Negate(const TVector2& a, TVector2& out) { out = {-a.x, -a.y}; }
void Vec2Scale(const TVector2& a, TVector2& out, double s) { out = {s * a.x, s * a.y}; }
double Vec2Dot(const TVector2& a, const TVector2& b) { return a.x * b.x + a.y * b.y; }
double Vec2Cross(const TVector2& a, const TVector2& b) { return a.x * b.y - a.y * b.x; }
double Vec2Length(const TVector2& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
double Vec2Distance(const TVector2& p, const TVector2& q) {
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

bool Vec2Normalize(TVector2& a) {
  const double l = Vec2Length(a);
  if (!(l > GeomTolerance)) return false;
  a.x /= l;
  a.y /= l;
  return true;
}

double Vec2TurnMeasure(const TVector2& a, const TVector2& b) {
  TVector2 ua = a, ub = b;
  if (!Vec2Normalize(ua) || !Vec2Normalize(ub)) return 0.0;
  return (1.0 - Vec2Dot(ua, ub)) * SignTol(Vec2Cross(ua, ub));
}

// ---- Vectors in space --------------------------------------------------------

void VecSet(TVector3& v, double x, double y, double z) { v = {x, y, z}; }

void UnitVectorOf(int32_t axis, TVector3& v) {
  if (axis == 1)
    v = XUnitVector;
  else if (axis == 2)
    v = YUnitVector;
  else
    v = ZUnitVector;
}

void VecAdd(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {a.x + b.x, a.y + b.y, a.z + b.z};
}
void VecSub(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {a.x - b.x, a.y - b.y, a.z - b.z};
}
void VecNegate(const TVector3& a, TVector3& out) { out = {-a.x, -a.y, -a.z}; }
void VecFromTo(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {b.x - a.x, b.y - a.y, b.z - a.z};
}
void VecBetween(const TVector3& a, const TVector3& b, TVector3& out) { VecFromTo(a, b, out); }
void VecScale(const TVector3& a, TVector3& out, double s) { out = {s * a.x, s * a.y, s * a.z}; }
void VecScaleSingle(const TVector3S& a, TVector3& out, double s) {
  out = {s * a.x, s * a.y, s * a.z};
}
void VecScaleAdd(const TVector3& a, const TVector3& b, TVector3& out, double s) {
  out = {s * a.x + b.x, s * a.y + b.y, s * a.z + b.z};
}
void VecAddScale(const TVector3& a, const TVector3& b, TVector3& out, double s) {
  out = {s * (a.x + b.x), s * (a.y + b.y), s * (a.z + b.z)};
}
void VecLerp(const TVector3& a, const TVector3& b, TVector3& out, double t) {
  out = {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z};
}

void VecDivInt(const TVector3& a, int32_t n, TVector3& out) {
  if (n == 0) {
    out = a;
    return;
  }
  out = {a.x / n, a.y / n, a.z / n};
}

void TranslatePoints(int32_t n, const TVector3* points, const TVector3& v, TVector3* out) {
  const TVector3 d = v;  // v may be one of the points being written
  for (int32_t i = 0; i < n; ++i) out[i] = {points[i].x + d.x, points[i].y + d.y, points[i].z + d.z};
}

double VecDot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void VecCross(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double VecLength(const TVector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

bool VecNormalize(TVector3& a) {
  const double l = VecLength(a);
  if (!(l > GeomTolerance)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}

bool UnitVecFromTo(const TVector3& a, const TVector3& b, TVector3& out) {
  VecFromTo(a, b, out);
  return VecNormalize(out);
}

bool UnitCross(const TVector3& a, const TVector3& b, TVector3& out) {
  VecCross(a, b, out);
  return VecNormalize(out);
}

void VecRemoveComponent(const TVector3& n, TVector3& v) {
  const double d = VecDot(v, n);
  v = {v.x - d * n.x, v.y - d * n.y, v.z - d * n.z};
}

void VecSwap(TVector3& a, TVector3& b) {
  const TVector3 t = a;
  a = b;
  b = t;
}

double VecAngle(const TVector3& a, const TVector3& b) {
  TVector3 ua = a, ub = b;
  if (!VecNormalize(ua) || !VecNormalize(ub)) return 0.0;
  return ArcCosTol(VecDot(ua, ub));
}

bool IsZeroVec(const TVector3& v) {
  return std::fabs(v.x) <= GeomTolerance && std::fabs(v.y) <= GeomTolerance &&
         std::fabs(v.z) <= GeomTolerance;
}

bool IsNonZeroVec(const TVector3& v) { return v.x != 0.0 || v.y != 0.0 || v.z != 0.0; }

bool SamePoint(const TVector3& a, const TVector3& b) { return SamePointTol(a, b, GeomTolerance); }

bool SamePointTol(const TVector3& a, const TVector3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

double PointDistance(const TVector3& a, const TVector3& b) { return std::sqrt(PointDistanceSq(a, b)); }

double PointDistanceSq(const TVector3& a, const TVector3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return dx * dx + dy * dy + dz * dz;
}

bool AreVectorsParallel(const TVector3& a, const TVector3& b) {
  return AreVectorsParallelTol(a, b, GeomSmallTolerance);
}

bool AreVectorsParallelTol(const TVector3& a, const TVector3& b, double tol) {
  TVector3 c;
  VecCross(a, b, c);
  return VecLength(c) <= tol;
}

bool ArePointsCollinear(const TVector3& p, const TVector3& q, const TVector3& r) {
  return ArePointsCollinearTol(p, q, r, CollinearCosLimit);
}

bool ArePointsCollinearTol(const TVector3& p, const TVector3& q, const TVector3& r,
                           double cosLimit) {
  TVector3 u, v;
  if (!UnitVecFromTo(p, q, u) || !UnitVecFromTo(p, r, v)) return true;
  return std::fabs(VecDot(u, v)) >= cosLimit;
}

bool AreSegmentsParallel(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d) {
  const TVector3 e{a.x + d.x - c.x, a.y + d.y - c.y, a.z + d.z - c.z};
  return ArePointsCollinear(a, b, e);
}

void OffsetXZ(const TVector3& p, TVector3& out, double dx, double dz) {
  out = {p.x + dx, p.y, p.z + dz};
}

// ---- Plan operations -------------------------------------------------------

void PlanFromTo(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {b.x - a.x, b.y - a.y, 0.0};
}
void PlanAdd(const TVector3& a, const TVector3& b, TVector3& out) {
  out = {a.x + b.x, a.y + b.y, 0.0};
}
void PlanScale(const TVector3& a, TVector3& out, double s) { out = {s * a.x, s * a.y, 0.0}; }
void PlanPerp(const TVector3& a, TVector3& out) { out = {-a.y, a.x, 0.0}; }
double PlanDot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y; }
double PlanLength(const TVector3& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
double PlanDistance(const TVector3& p, const TVector3& q) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool PlanNormalize(TVector3& a) {
  const double l = PlanLength(a);
  if (!(l > GeomTolerance)) return false;
  a.x /= l;
  a.y /= l;
  return true;
}

void PlanFootOnLine(const TVector3& a, const TVector3& p, const TVector3& q, TVector3& out) {
  TVector3 u;
  PlanFromTo(a, p, u);
  PlanNormalize(u);  // a zero direction leaves the foot at a
  const TVector3 aq{q.x - a.x, q.y - a.y, 0.0};
  const double t = PlanDot(aq, u);
  out = {a.x + t * u.x, a.y + t * u.y, 0.0};
}

double PlanPointLineDistance(const TVector3& a, const TVector3& p, const TVector3& q) {
  TVector3 f;
  PlanFootOnLine(a, p, q, f);
  return PlanDistance(f, q);
}

int32_t PointSide2D(const TVector3& p, const TVector3& q, const TVector3& r) {
  TVector3 d, n, pr;
  PlanFromTo(p, q, d);
  PlanPerp(d, n);
  PlanFromTo(p, r, pr);
  const double x = PlanDot(n, pr);
  if (std::fabs(x) < 1e-8) return 0;
  return x > 0 ? 1 : -1;
}

bool PlanOppositeSides(const TVector3& p, const TVector3& q, const TVector3& r,
                       const TVector3& s) {
  TVector3 d, n, pr, ps;
  PlanFromTo(p, q, d);
  PlanPerp(d, n);
  PlanFromTo(p, r, pr);
  PlanFromTo(p, s, ps);
  const int32_t sr = SignSmall(PlanDot(n, pr));
  const int32_t ss = SignSmall(PlanDot(n, ps));
  return AbsInt(sr) == 1 && sr + ss == 0;
}

bool PlanSegmentsCross(const TVector3& a, const TVector3& b, const TVector3& c,
                       const TVector3& d) {
  return PlanOppositeSides(a, b, c, d) && PlanOppositeSides(c, d, a, b);
}

bool SignedAngle2D(double& angle, double x0, double y0, double x1, double y1, double x2,
                   double y2) {
  angle = 0.0;
  const double l1 = std::hypot(x1 - x0, y1 - y0);
  const double l2 = std::hypot(x2 - x0, y2 - y0);
  if (l1 * l2 < GeomTolerance) return false;
  const double ux = (x1 - x0) / l1, uy = (y1 - y0) / l1;
  const double vx = (x2 - x0) / l2, vy = (y2 - y0) / l2;
  const double z = ux * vy - uy * vx;
  const double c = ux * vx + uy * vy;
  if (std::fabs(z) >= GeomCoarseTolerance) {
    angle = ArcCosTol(c);
    if (z > 0) angle = -angle;
  } else {
    angle = c >= 0 ? 0.0 : Pi;
  }
  return true;
}

double Angle2D(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  if (std::fabs(dx) < GeomTolerance && std::fabs(dy) < GeomTolerance) return 0.0;
  const double a = std::fabs(dx) <= GeomTolerance ? Pi / 2 : std::atan(std::fabs(dy / dx));
  if (dx >= 0) return dy >= 0 ? a : 2 * Pi - a;
  return dy >= 0 ? Pi - a : Pi + a;
}

void Rotate2D(double& x, double& y, double tx, double ty, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = c * x - s * y + tx;
  const double ny = s * x + c * y + ty;
  x = nx;
  y = ny;
}

// ---- Matrices, rotations, frames and transforms ----------------------------

void MatTranspose(const TMatrix3& m, TMatrix3& t) {
  const TMatrix3 s = m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * i + j] = s[3 * j + i];
}

void MatMul(const TMatrix3& a, const TMatrix3& b, TMatrix3& c) {
  TMatrix3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  c = r;
}

void MatVecMul(const TMatrix3& m, const TVector3& v, TVector3& out) {
  out = {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
         m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

void MatVecMulSingle(const TMatrix3& m, const TVector3S& v, TVector3S& out) {
  const double x = v.x, y = v.y, z = v.z;
  out = {static_cast<float>(m[0] * x + m[1] * y + m[2] * z),
         static_cast<float>(m[3] * x + m[4] * y + m[5] * z),
         static_cast<float>(m[6] * x + m[7] * y + m[8] * z)};
}

void ElementaryRotation(int32_t axis, TMatrix3& m, double angle) {
  m.fill(0.0);
  const double c = std::cos(angle), s = std::sin(angle);
  switch (axis) {
    case 1:
      m = {1, 0, 0, 0, c, -s, 0, s, c};
      break;
    case 2:
      m = {c, 0, s, 0, 1, 0, -s, 0, c};
      break;
    case 3:
      m = {c, -s, 0, s, c, 0, 0, 0, 1};
      break;
    default:
      break;
  }
}

void RotationMatrix3(TMatrix3& m, double a1, double a2, double a3) {
  TMatrix3 r1, r2, r3, t;
  ElementaryRotation(1, r1, DegToRad(a1));
  ElementaryRotation(2, r2, DegToRad(a2));
  ElementaryRotation(3, r3, DegToRad(a3));
  MatMul(r1, r2, t);
  MatMul(t, r3, m);
}

void InverseRotationMatrix3(TMatrix3& m, double a1, double a2, double a3) {
  TMatrix3 r1, r2, r3, t;
  ElementaryRotation(1, r1, DegToRad(-a1));
  ElementaryRotation(2, r2, DegToRad(-a2));
  ElementaryRotation(3, r3, DegToRad(-a3));
  MatMul(r3, r2, t);
  MatMul(t, r1, m);
}

namespace {

void SetRows(TMatrix3& m, const TVector3& r0, const TVector3& r1, const TVector3& r2) {
  m = {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
}

// Normalises the three rows; a frame with any degenerate axis is all zeros.
void FinishFrame(TMatrix3& m, TVector3 r0, TVector3 r1, TVector3 r2) {
  if (VecNormalize(r0) && VecNormalize(r1) && VecNormalize(r2))
    SetRows(m, r0, r1, r2);
  else
    m.fill(0.0);
}

}  // namespace

void FrameFromPoints(const TVector3& origin, const TVector3& onX, const TVector3& inXZ,
                     TMatrix3& m) {
  TVector3 r0, r1, r2;
  VecFromTo(origin, onX, r0);
  VecFromTo(origin, inXZ, r2);
  VecCross(r2, r0, r1);
  VecCross(r0, r1, r2);
  FinishFrame(m, r0, r1, r2);
}

void FrameFromPointsXY(const TVector3& origin, const TVector3& onX, const TVector3& inXY,
                       TMatrix3& m) {
  TVector3 r0, r1, r2;
  VecFromTo(origin, onX, r0);
  VecFromTo(origin, inXY, r1);
  VecCross(r0, r1, r2);
  VecCross(r2, r0, r1);
  FinishFrame(m, r0, r1, r2);
}

void FrameFromNormal(const TVector3& n, TMatrix3& m) {
  const double c[3] = {n.x, n.y, n.z};
  TVector3 e, r0, r1;
  UnitVectorOf(IndexOfMinAbs(3, c), e);
  VecCross(n, e, r0);
  VecCross(n, r0, r1);
  FinishFrame(m, r0, r1, n);
}

void TransformPoints(int32_t n, const TMatrix3& m, TVector3* points) {
  for (int32_t i = 0; i < n; ++i) MatVecMul(m, points[i], points[i]);
}

void TransformPointsT(int32_t n, const TMatrix3& m, TVector3* points) {
  TMatrix3 t;
  MatTranspose(m, t);
  for (int32_t i = 0; i < n; ++i) MatVecMul(t, points[i], points[i]);
}

void TransformPointsBetween(int32_t n, const TMatrix3& a, const TMatrix3& b, TVector3* points) {
  TransformPointsT(n, a, points);
  TransformPoints(n, b, points);
}

void TransformPointsToSingle(int32_t n, const TMatrix3& m, TVector3S* points) {
  for (int32_t i = 0; i < n; ++i) MatVecMulSingle(m, points[i], points[i]);
}

void TransformPointsToSingleT(int32_t n, const TMatrix3& m, TVector3S* points) {
  TMatrix3 t;
  MatTranspose(m, t);
  for (int32_t i = 0; i < n; ++i) MatVecMulSingle(t, points[i], points[i]);
}

void TransformPointAbout(const TVector3& origin, const TMatrix3& m, const TVector3& p,
                         TVector3& out) {
  const TVector3 d{p.x - origin.x, p.y - origin.y, p.z - origin.z};
  TVector3 r;
  MatVecMul(m, d, r);
  out = {origin.x + r.x, origin.y + r.y, origin.z + r.z};
}

void TransformTensorMasked(const TMatrix3& a, const TMatrix3& b, const TMatrixMask3& mask,
                           TMatrix3& out) {
  TMatrix3 t{}, r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (mask[3 * i + j] != 0) continue;
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * j + k];  // (a·bᵀ)ij
      t[3 * i + j] = s;
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (mask[3 * i + j] != 0) continue;
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += b[3 * i + k] * t[3 * k + j];
      r[3 * i + j] = s;
    }
  out = r;
}
