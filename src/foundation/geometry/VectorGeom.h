// Vector geometry shared by the whole program: points and vectors in space and
// in the plane, 3 x 3 matrices and local frames, and the small scalar helpers
// that go with them. Stateless; every tolerance decision on lengths, equal
// points, parallel directions and collinear points goes through the constants
// and tests declared here. A direction that cannot be normalised is reported by
// a false or zero result, never by an exception.
//
// Out-parameters may be the same variables as the inputs: every operation
// computes its result before it writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A point or a direction in space.
struct TVector3 {
  double x = 0.0, y = 0.0, z = 0.0;

  // 0-based component access (0 = x, 1 = y, 2 = z).
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  bool operator==(const TVector3&) const = default;
};

// A point or a direction in the plane.
struct TVector2 {
  double x = 0.0, y = 0.0;
  bool operator==(const TVector2&) const = default;
};

// Single-precision point, as the drawing and result stores keep them.
struct TVector3S {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  bool operator==(const TVector3S&) const = default;
};

// 3 x 3 matrix stored row by row. A frame matrix holds the unit axes of a local
// frame as its rows: M·v gives local coordinates, Mᵀ·v global ones.
using TMatrix3 = std::array<double, 9>;
// Entries that TransformTensorMasked leaves out (non-zero = skipped).
using TMatrixMask3 = std::array<int32_t, 9>;

struct TTriangle {
  TVector3 p[3];
};

using TVector3A = std::vector<TVector3>;     // a run of points, a polygon, an arc
using TVector2A = std::vector<TVector2>;
using TTriangList = std::vector<TTriangle>;
using TPoliXYList = std::vector<TVector3A>;  // an outline and its holes, or several polygons

// The tolerances are absolute and fixed: nothing may change them at run time.
inline constexpr double GeomTolerance = 1e-16;
inline constexpr double GeomSmallTolerance = 1e-8;
inline constexpr double GeomCoarseTolerance = 1e-4;
inline constexpr double CollinearCosLimit = 0.9999;
inline constexpr double Cos5Deg = 0.9961946980917455;

inline constexpr TVector3 XUnitVector{1.0, 0.0, 0.0};
inline constexpr TVector3 YUnitVector{0.0, 1.0, 0.0};
inline constexpr TVector3 ZUnitVector{0.0, 0.0, 1.0};
inline constexpr TVector3 ZeroVector{0.0, 0.0, 0.0};

// ---- Scalars ---------------------------------------------------------------

double MinDouble(double a, double b);
double MaxDouble(double a, double b);
float MinSingle(float a, float b);
float MaxSingle(float a, float b);
float MinSingleValue(float a, float b);
float MaxSingleValue(float a, float b);
float MaxAbsSingleValue(float a, float b);
int32_t MinInt(int32_t a, int32_t b);
int32_t MaxInt(int32_t a, int32_t b);
int32_t AbsInt(int32_t a);
int32_t SignInt(int32_t a);
int32_t MinIntArray(int32_t n, const int32_t* values);
int32_t MinIntArray(const std::vector<int32_t>& values);
int32_t MaxIntArray(int32_t n, const int32_t* values);
double Clamp(double x, double lo, double hi);
void SortPair(double& a, double& b);
void UpdateMinMax(double& min, double& max, double v);
int32_t IndexOfMaxAbs(int32_t n, const double* values);
int32_t IndexOfMinAbs(int32_t n, const double* values);
int32_t IndexOfMinSingle(int32_t n, const float* values);
int32_t IndexOfMaxSingle(int32_t n, const float* values);
int32_t IndexOfMaxAbsSingle(int32_t n, const float* values);
void IndexOfMinMaxSingle(int32_t n, const float* values, int32_t& smallest, int32_t& largest);
int32_t WrapIndex(int32_t a, int32_t b);
int32_t ThirdCoordIndex(int32_t a, int32_t b);
int32_t DominantComponent(const TVector3& v);
// Whether every component is a finite number (a mechanism's results are not).
bool IsFiniteVector(const TVector3& v);
int32_t FirstNonZeroComponent(const TVector3& v, double limit);
int32_t CountLargeComponents(const TVector3& v, double limit);
double DegToRad(double x);
double RadToDeg(double x);
int32_t SignTol(double x);
int32_t SignSmall(double x);
double ArcCosTol(double x);
int64_t TruncTol(double x);
double TruncTolFloat(double x);
double FracTol(double x);
double PowerFloat(double base, double exponent);
double PowerTol(double x, double a);  // throws std::domain_error for a negative base
double Log10Float(double x);
double Log2Float(double x);
bool SameValueRel(double x, double y, double rel);
bool LessOrSameRel(double x, double y, double rel);
double RelativeDifference(double a, double b);
double ScalarLerp(double a, double b, double t);
bool SameBytes(const void* a, const void* b, size_t n);
void SwapBytes(void* a, void* b, size_t n);

// ---- Plane vectors ---------------------------------------------------------

void Vec2Set(TVector2& v, double x, double y);
void Vec2Add(const TVector2& a, const TVector2& b, TVector2& out);
void Vec2FromTo(const TVector2& a, const TVector2& b, TVector2& out);
void Vec2Negate(const TVector2& a, TVector2& out);
void Vec2Scale(const TVector2& a, TVector2& out, double s);
double Vec2Dot(const TVector2& a, const TVector2& b);
double Vec2Cross(const TVector2& a, const TVector2& b);
double Vec2Length(const TVector2& a);
double Vec2Distance(const TVector2& p, const TVector2& q);
bool Vec2Normalize(TVector2& a);
double Vec2TurnMeasure(const TVector2& a, const TVector2& b);

// ---- Vectors in space --------------------------------------------------------

void VecSet(TVector3& v, double x, double y, double z);
void UnitVectorOf(int32_t axis, TVector3& v);
void VecAdd(const TVector3& a, const TVector3& b, TVector3& out);
void VecSub(const TVector3& a, const TVector3& b, TVector3& out);
void VecNegate(const TVector3& a, TVector3& out);
void VecFromTo(const TVector3& a, const TVector3& b, TVector3& out);
void VecBetween(const TVector3& a, const TVector3& b, TVector3& out);
void VecScale(const TVector3& a, TVector3& out, double s);
void VecScaleSingle(const TVector3S& a, TVector3& out, double s);
void VecScaleAdd(const TVector3& a, const TVector3& b, TVector3& out, double s);
void VecAddScale(const TVector3& a, const TVector3& b, TVector3& out, double s);
void VecLerp(const TVector3& a, const TVector3& b, TVector3& out, double t);
void VecDivInt(const TVector3& a, int32_t n, TVector3& out);
void TranslatePoints(int32_t n, const TVector3* points, const TVector3& v, TVector3* out);
double VecDot(const TVector3& a, const TVector3& b);
void VecCross(const TVector3& a, const TVector3& b, TVector3& out);
double VecLength(const TVector3& a);
bool VecNormalize(TVector3& a);
bool UnitVecFromTo(const TVector3& a, const TVector3& b, TVector3& out);
bool UnitCross(const TVector3& a, const TVector3& b, TVector3& out);
void VecRemoveComponent(const TVector3& n, TVector3& v);
void VecSwap(TVector3& a, TVector3& b);
double VecAngle(const TVector3& a, const TVector3& b);
bool IsZeroVec(const TVector3& v);
bool IsNonZeroVec(const TVector3& v);
bool SamePoint(const TVector3& a, const TVector3& b);
bool SamePointTol(const TVector3& a, const TVector3& b, double tol);
double PointDistance(const TVector3& a, const TVector3& b);
double PointDistanceSq(const TVector3& a, const TVector3& b);
bool AreVectorsParallel(const TVector3& a, const TVector3& b);
bool AreVectorsParallelTol(const TVector3& a, const TVector3& b, double tol);
bool ArePointsCollinear(const TVector3& p, const TVector3& q, const TVector3& r);
bool ArePointsCollinearTol(const TVector3& p, const TVector3& q, const TVector3& r,
                           double cosLimit);
bool AreSegmentsParallel(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d);
void OffsetXZ(const TVector3& p, TVector3& out, double dx, double dz);

// ---- Plan operations (x and y of space vectors; a vector result gets z = 0) --

void PlanFromTo(const TVector3& a, const TVector3& b, TVector3& out);
void PlanAdd(const TVector3& a, const TVector3& b, TVector3& out);
void PlanScale(const TVector3& a, TVector3& out, double s);
void PlanPerp(const TVector3& a, TVector3& out);
double PlanDot(const TVector3& a, const TVector3& b);
double PlanLength(const TVector3& a);
double PlanDistance(const TVector3& p, const TVector3& q);
bool PlanNormalize(TVector3& a);
void PlanFootOnLine(const TVector3& a, const TVector3& p, const TVector3& q, TVector3& out);
double PlanPointLineDistance(const TVector3& a, const TVector3& p, const TVector3& q);
int32_t PointSide2D(const TVector3& p, const TVector3& q, const TVector3& r);
bool PlanOppositeSides(const TVector3& p, const TVector3& q, const TVector3& r,
                       const TVector3& s);
bool PlanSegmentsCross(const TVector3& a, const TVector3& b, const TVector3& c,
                       const TVector3& d);
bool SignedAngle2D(double& angle, double x0, double y0, double x1, double y1, double x2,
                   double y2);
double Angle2D(double x0, double y0, double x1, double y1);
void Rotate2D(double& x, double& y, double tx, double ty, double angle);

// ---- Matrices, rotations, frames and transforms ----------------------------

void MatTranspose(const TMatrix3& m, TMatrix3& t);
void MatMul(const TMatrix3& a, const TMatrix3& b, TMatrix3& c);
void MatVecMul(const TMatrix3& m, const TVector3& v, TVector3& out);
void MatVecMulSingle(const TMatrix3& m, const TVector3S& v, TVector3S& out);
void ElementaryRotation(int32_t axis, TMatrix3& m, double angle);  // radians
void RotationMatrix3(TMatrix3& m, double a1, double a2, double a3);  // degrees
void InverseRotationMatrix3(TMatrix3& m, double a1, double a2, double a3);
void FrameFromPoints(const TVector3& origin, const TVector3& onX, const TVector3& inXZ,
                     TMatrix3& m);
void FrameFromPointsXY(const TVector3& origin, const TVector3& onX, const TVector3& inXY,
                       TMatrix3& m);
void FrameFromNormal(const TVector3& n, TMatrix3& m);
void TransformPoints(int32_t n, const TMatrix3& m, TVector3* points);
void TransformPointsT(int32_t n, const TMatrix3& m, TVector3* points);
void TransformPointsBetween(int32_t n, const TMatrix3& a, const TMatrix3& b, TVector3* points);
void TransformPointsToSingle(int32_t n, const TMatrix3& m, TVector3S* points);
void TransformPointsToSingleT(int32_t n, const TMatrix3& m, TVector3S* points);
void TransformPointAbout(const TVector3& origin, const TMatrix3& m, const TVector3& p,
                         TVector3& out);
void TransformTensorMasked(const TMatrix3& a, const TMatrix3& b, const TMatrixMask3& mask,
                           TMatrix3& out);
