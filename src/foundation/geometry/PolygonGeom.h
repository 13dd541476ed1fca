// Polygons given as runs of points: point and segment tests against a polygon,
// convexity, orientation and normal, area and bounds, validity (coincident
// vertices, crossing edges), offsetting, the relation of two coplanar polygons
// and small list utilities. Stateless.
//
// Most operations expect a closed run (its last point repeats its first); the
// edges are then the pairs (i, i + 1) for i = 0 .. high - 1, where high is the
// index of the last point. Tests "in plan" use x and y only. A high beyond the
// end of the run is taken as the last index.
#pragma once

#include "foundation/geometry/VectorGeom.h"

#include <cstdint>

struct TBox3;

// ---- Points and segments against a polygon ----------------------------------

bool PointInPolygonXY(const TVector3A& points, int32_t high, const TVector3& p);
bool IsPointOnPolygonXY(const TVector3A& points, int32_t high, const TVector3& p, double tol);
bool IsPointInOrOnPolygonXY(const TVector3A& points, int32_t high, const TVector3& p, double tol);
bool IsPointStrictlyInPolygonXY(const TVector3A& points, int32_t high, const TVector3& p,
                                double tol);
bool IsPointInPolygon3D(const TVector3A& points, int32_t high, const TVector3& p);
// 0-based index of the first point nearer than tol in plan; -1 when none.
int32_t IndexOfNearVertexXY(const TVector3A& points, int32_t high, const TVector3& p, double tol);
bool IsPolygonSide(const TVector3A& points, int32_t high, const TVector3& a, const TVector3& b,
                   double tol);
bool SegmentCrossesNoEdge(const TVector3A& points, int32_t high, const TVector3& a,
                          const TVector3& b, double tol);
bool SegmentCrossesSomeEdge(const TVector3A& points, int32_t high, const TVector3& a,
                            const TVector3& b, double tol);

// ---- Polygon properties ---------------------------------------------------------

bool IsPolygonConvex3D(const TVector3A& points, int32_t high);
void PolygonNormal(const TVector3A& points, TVector3& n);
double PolygonAreaXY(const TVector3A& points);
void PolygonBoxXY(const TVector3A& points, TBox3& box);
// indices: 0-based point of min x, min y, min z, max x, max y, max z.
void PolygonExtremes(const TVector3A& points, TBox3& box, int32_t (&indices)[6]);
bool IsPolygonSelfIntersectingXY(const TVector3A& points, double tol);

// Relation of two closed polygons lying in one plane.
enum : int32_t {
  prDisjoint = 0,
  prTouching = 1,
  prAWithinBTouching = 2,
  prBWithinATouching = 3,
  prCoincident = 4,
  prAInsideB = 5,
  prBInsideA = 6,
  prOverlapping = 7,
};
int32_t PolygonRelation(const TVector3A& a, const TVector3A& b, const TVector3& normal, double tol);

// ---- Construction and list utilities ------------------------------------------

bool OffsetPolygon(const TVector3A& points, const TVector3& normal, TVector3A& result,
                   double distance, double tol);
void RemoveCollinearPoints(const TVector3A& points, TVector3A& result);
void ReverseVectorArray(TVector3A& points);
void CopyVectorArray(const TVector3A& points, TVector3A& result);
void AddPolygonToList(TPoliXYList& set, const TVector3A& points);
void AddPolygonsToList(TPoliXYList& set, const TPoliXYList& other);
