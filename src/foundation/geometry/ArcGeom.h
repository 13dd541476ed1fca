// Circles, arcs and cones in space: the points of an arc for drawing, how many
// segments an arc needs, whether a point lies on an arc, and the cuts of lines,
// planes, arcs and cones with each other (used by identification and snapping).
// Stateless; missing or degenerate results are reported through the Boolean or
// count result. The two iterative searches are bounded.
//
// An arc is its centre, its start point (the radius is their distance), a
// normal (direction only) and a sweep in radians, counter-clockwise about the
// normal. Its frame is FrameFromPoints(centre, start, centre + normal).
#pragma once

#include "foundation/geometry/VectorGeom.h"

// ---- Arc points and segment counts --------------------------------------------

void ArcPoints(const TVector3& centre, const TVector3& start, const TVector3& normal, double sweep,
               int32_t count, TVector3A& points);
void CirclePoints(const TVector3& centre, const TVector3& normal, int32_t count, double radius,
                  TVector3A& points);
void ArcPointsByChord(const TVector3& centre, const TVector3& start, const TVector3& normal,
                      double sweep, double chord, TVector3A& points);
// radius and unit in the same length (the drawing's model length per screen unit).
int32_t ArcSegmentCount(double sweep, double radius, double unit);
void PointOnCircleAtAngle(const TVector3& centre, const TVector3& start, const TVector3& normal,
                          double angle, TVector3& out);
void ArcChordMidpoint(const TVector3& centre, const TVector3& normal, const TVector3& a,
                      const TVector3& b, TVector3& mid);
bool IsPointOnArc(const TVector3& centre, const TVector3& start, const TVector3& normal,
                  double sweep, const TVector3& p, double tol);

// ---- Intersections ---------------------------------------------------------------

bool LineCircleIntersection(const TVector3& centre, const TVector3& a, const TVector3& b,
                            double radius, TVector3& out1, TVector3& out2);
bool CirclePlaneIntersection(const TVector3& nP, const TVector3& pP, const TVector3& circleNormal,
                             const TVector3& circleCentre, double radius, TVector3& out1,
                             TVector3& out2);
bool CircleTangentPoints(const TVector3& centre, const TVector3& start, const TVector3& normal,
                         const TVector3& p, double tol, TVector3& t1, TVector3& t2);
// axis: 1 x, 2 y, 3 z.
bool PointsAtTwoDistances(const TVector3& p, const TVector3& q, int32_t axis, double distP,
                          double distQ, TVector3& out1, TVector3& out2);
bool LineCylinderIntersection(const TVector3& a, int32_t axis, const TVector3& b, double radius,
                              const TVector3& c, TVector3& out1, TVector3& out2);
bool ArcLineIntersection(const TVector3& centre, const TVector3& start, const TVector3& normal,
                         double sweep, const TVector3& a, const TVector3& b, double tol,
                         TVector3& p1, TVector3& p2, bool& on1, bool& on2);
bool ArcArcIntersection(const TVector3& centre1, const TVector3& start1, const TVector3& normal1,
                        double sweep1, const TVector3& centre2, const TVector3& start2,
                        const TVector3& normal2, double sweep2, double tol, TVector3& p1,
                        TVector3& p2, bool& on1, bool& on2);
// -1 when the line lies on the cone, else the number of points (0..2).
int32_t LineConeIntersection(const TVector3& apex, const TVector3& axisDir, const TVector3& p,
                             const TVector3& q, double halfAngle, bool allowBack, bool allowFront,
                             TVector3& first, TVector3& second);
