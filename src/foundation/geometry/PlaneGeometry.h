// Plane (x-y) geometry with the coarse 1e-6 tolerance of the point, segment and
// polygon lists and of the cross-section geometry. Stateless procedures.
#pragma once

#include <cstdint>

// A point or vector of the plane.
struct TPoint2d {
  double x = 0.0;
  double y = 0.0;
};

// A three-component point whose z is normally 0; the Flat operations take it.
struct TFlatPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline constexpr double PlaneTolerance = 1e-6;
inline constexpr double PlaneNormalizeLimit = 1e-6;
inline constexpr double PlaneTinyTolerance = 1e-10;
// 1e-5 degrees: the angle tolerance of VertexAngle2D and of the signed distance.
inline constexpr double PlaneAngleTolerance = 1.7453292519943297e-7;

// Flat three-component operations.
void FlatVecFromTo(const TFlatPoint& a, const TFlatPoint& b, TFlatPoint& out);
double FlatVecDot(const TFlatPoint& a, const TFlatPoint& b);
double FlatVecLength(const TFlatPoint& a);
double FlatPointDistance(const TFlatPoint& a, const TFlatPoint& b);
bool FlatVecNormalize(TFlatPoint& a);
bool FlatProjectPointOnLine(const TFlatPoint& a, const TFlatPoint& b, const TFlatPoint& p,
                            TFlatPoint& foot);
double FlatPointLineDistance(const TFlatPoint& a, const TFlatPoint& b, const TFlatPoint& p);

// Plan operations.
double Min2(double a, double b);
double Max2(double a, double b);
void PointMin2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& out);
void PointMax2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& out);
void OrderCorners2D(const TPoint2d& a, const TPoint2d& b, TPoint2d& min, TPoint2d& max);
bool BoxesOverlap2D(const TPoint2d& minA, const TPoint2d& maxA, const TPoint2d& minB,
                    const TPoint2d& maxB);
bool SamePoint2D(const TPoint2d& a, const TPoint2d& b);
double Distance2D(const TPoint2d& a, const TPoint2d& b);
int32_t SignExact(double x);
// Bearing of P0->P1, clockwise from +y, in [0, 2*pi).
double Bearing2D(double x0, double y0, double x1, double y1);
void PolarPoint2D(TPoint2d& p, double cx, double cy, double r, double bearing);
// Turn angle at b of the path a->b->c, in (0, 2*pi]: pi straight on, 2*pi straight back.
double VertexAngle2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c);
bool IsPointOnSegment2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& p, double tol);
double PointLineDistance2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& p,
                           TPoint2d& foot, bool& onSegment, bool isSigned);
void CollinearSegments2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                         const TPoint2d& d, bool& collinear, bool& sameDirection);
bool SameDirection2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d);
bool LineIntersection2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                        const TPoint2d& d, TPoint2d& out);
bool SegmentIntersection2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c,
                           const TPoint2d& d, double tol, TPoint2d& point, bool& collinear,
                           bool& sameDirection);
bool SegmentsMeet2D(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d,
                    TPoint2d& point, bool& collinear, bool& sameDirection);
