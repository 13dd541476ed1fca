// Straight lines, segments, planes and axis-aligned boxes on top of the vector
// geometry: projections and mirror images, line and plane cuts, distances,
// point-on-segment and point-in-plane tests, linear distributions along a
// segment, box arithmetic. Stateless; degenerate input gives false, 0 or the
// zero vector, never an exception. Out-parameters may alias the inputs.
#pragma once

#include "foundation/geometry/VectorGeom.h"

// Axis-aligned box: six doubles, the minimum corner then the maximum corner.
struct TBox3 {
  TVector3 min, max;
  bool operator==(const TBox3&) const = default;
};

// Corners of the empty box: the first point widened into it becomes both.
inline constexpr double EmptyBoxLimit = 1.7e307;

// ---- Planes ------------------------------------------------------------------

bool PlaneFrom3Points(const TVector3& p1, const TVector3& p2, const TVector3& p3, double& nx,
                      double& ny, double& nz, double& d);
void PlaneNormal3P(const TVector3& p, const TVector3& q, const TVector3& r, TVector3& n);
bool IsPointInTrianglePlane(const TVector3& p, const TVector3& q, const TVector3& r,
                            const TVector3& s);
bool IsPointInPlane(const TVector3& n, const TVector3& p, const TVector3& s);
bool AreTrianglePlanesParallel(const TVector3& a1, const TVector3& a2, const TVector3& a3,
                               const TVector3& b1, const TVector3& b2, const TVector3& b3);
bool LinePlaneIntersection(const TVector3& n, const TVector3& q, const TVector3& a,
                           const TVector3& b, TVector3& out);
bool LineTrianglePlaneIntersection(const TVector3& p, const TVector3& q, const TVector3& r,
                                   const TVector3& a, const TVector3& b, TVector3& out);
bool PlanePlaneIntersection(const TVector3& nA, const TVector3& pA, const TVector3& nB,
                            const TVector3& pB, TVector3& point, TVector3& dir);
bool ProjectPointOnPlane3P(const TVector3& a, const TVector3& b, const TVector3& c,
                           const TVector3& p, TVector3& out);
double PointPlaneDistance3P(const TVector3& a, const TVector3& b, const TVector3& c,
                            const TVector3& p);

// ---- Lines and segments ------------------------------------------------------

bool ProjectPointOnLine(const TVector3& a, const TVector3& b, const TVector3& p, TVector3& foot);
double PointLineDistance(const TVector3& a, const TVector3& b, const TVector3& p);
double PointSegmentDistance(const TVector3& a, const TVector3& b, const TVector3& p);
bool IsPointOnSegment(const TVector3& a, const TVector3& b, const TVector3& p, double tol);
bool LineLineIntersect3D(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d, double tol, TVector3& out, bool& within);
bool SegmentsIntersect3D(const TVector3& a, const TVector3& b, const TVector3& c,
                         const TVector3& d, double tol, TVector3& out);
void PointAtDistance(const TVector3& p, const TVector3& q, TVector3& out, double dist);
void PointAlongVector(const TVector3& p, const TVector3& q, TVector3& out, double t);
bool ParallelLineThroughPoint(const TVector3& a, const TVector3& b, const TVector3& p,
                              TVector3& newA, TVector3& newB);
void ScaleSegmentAboutMidpoint(const TVector3& p, const TVector3& q, TVector3& newP,
                               double factor, TVector3& newQ);
void MirrorPointThrough(const TVector3& c, const TVector3& p, TVector3& out);
bool MirrorPointAboutLine(const TVector3& a, const TVector3& b, const TVector3& p, TVector3& out);
void PerspectiveOntoXZ(const TVector3& eye, const TVector3& p, TVector3& out);
double TrapezoidArea(const TVector3& p, const TVector3& q, double vp, double vq);
void TrapezoidCentroid(const TVector3& p, const TVector3& q, TVector3& out, double vp,
                       double vq);

// ---- Boxes ---------------------------------------------------------------------

void BoxInitEmpty(TBox3& box);
bool BoxIsEmpty(const TBox3& box);
void BoxFromPoints(const TVector3& a, const TVector3& b, TBox3& box);
void BoxExtend(TBox3& box, const TVector3& p);
void BoxExtendXY(TBox3& box, const TVector3& p);
void BoxUnion(const TBox3& box, const TVector3& p, TBox3& out);
void BoxMerge(const TBox3& a, const TBox3& b, TBox3& out);
void BoxGrow(const TBox3& box, const TVector3& margin, TBox3& out);
bool BoxIntersection(const TBox3& a, const TBox3& b, TBox3& out, double tol);
bool IsPointInBoxTol(const TVector3& p, const TBox3& box, double tol);
double BoxDiagonal(const TBox3& box);
