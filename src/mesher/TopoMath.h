// Plane geometry of the mesher. It keeps a point tolerance of its own, set by
// every mesher run and independent of the rest of the program's geometry; the
// mesher is therefore not reentrant: one run at a time.
#pragma once

#include <cstdint>

struct TTopoPoint {
  double X = 0;
  double Y = 0;
};

namespace TopoMath {

constexpr double kZeroLength = 1e-16;  // below it a segment has no direction
constexpr double kAreaLimit = 1e-10;   // smaller triangles are degenerate
constexpr double kPi = 3.14159265358979323846;

double Tolerance();
void SetTolerance(double t);

// Direction angle of O->P, clockwise from +y, in [0, 2pi).
double Azimuth(TTopoPoint P, TTopoPoint O);
TTopoPoint PolarPoint(TTopoPoint O, double theta, double r);
// Azimuth(P, O) - Azimuth(Q, O) brought into [0, 2pi).
double AngleBetween(TTopoPoint P, TTopoPoint O, TTopoPoint Q);
double AngleGap(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint O, TTopoPoint D);
bool SamePoint(TTopoPoint P, TTopoPoint Q);
bool ShareEndpoint(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S);
bool SameSegment(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S);
bool BoxesOverlap(TTopoPoint min1, TTopoPoint max1, TTopoPoint min2, TTopoPoint max2);
void SegmentBox(TTopoPoint P, TTopoPoint Q, TTopoPoint& min, TTopoPoint& max);
// The point at distance h on the left of P1->P2 above its midpoint.
TTopoPoint OffsetMidpoint(TTopoPoint P1, TTopoPoint P2, double h);
TTopoPoint RotatedPoint(TTopoPoint A, TTopoPoint B, double delta, double r);
// Degrees; interior angles of a clockwise triangle.
void TriangleAngles(TTopoPoint A, TTopoPoint B, TTopoPoint C, double& atC, double& atB, double& atA);
double TriangleArea(TTopoPoint A, TTopoPoint B, TTopoPoint C);
bool InsideTriangle(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint X);
TTopoPoint VectorDiff(TTopoPoint a, TTopoPoint b);
double Dot(TTopoPoint a, TTopoPoint b);
double VectorLength(TTopoPoint v);
double Distance(TTopoPoint a, TTopoPoint b);
bool Normalize(TTopoPoint& v);
bool ProjectOnLine(TTopoPoint A, TTopoPoint B, TTopoPoint X, TTopoPoint& foot);
double DistanceToLine(TTopoPoint A, TTopoPoint B, TTopoPoint X);
inline double MaxOf(double a, double b) { return a > b ? a : b; }
inline double MinOf(double a, double b) { return a < b ? a : b; }
bool LineIntersection(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, TTopoPoint& X);
bool Collinear(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S);
bool SegmentsIntersect(TTopoPoint P, TTopoPoint Q, TTopoPoint R, TTopoPoint S, bool& collinear,
                       TTopoPoint& X);
bool PointOnSegment(TTopoPoint X, TTopoPoint A, TTopoPoint B);

// |60 - a| + |60 - b| + |60 - c| of a triangle's angles in degrees.
double TriangleQuality(TTopoPoint A, TTopoPoint B, TTopoPoint C);
// Nearest integer, halves to the even neighbour.
double RoundEven(double x);

}  // namespace TopoMath
