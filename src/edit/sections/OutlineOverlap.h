// The overlap and containment tests of the cross-section editor's tools: does
// a shape being moved cross the edited section, and does each of its holes lie
// wholly inside a solid part? They work on outline polygon lists in the
// editor's plane (the second and third coordinates of the stored points), on
// coordinates rounded to the editing precision, and reject by bounding boxes
// at every level because they run on every mouse move.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"

class TSzelvenyList;

// Results of TestOutlineOverlap.
enum : int32_t { kOutlinesApart = 0, kOutlinesCross = 1, kOutlinesInside = 2 };

// An arc outline is walked in steps so that it gives at most about this many
// edges.
inline constexpr int64_t kArcSampleEdges = 48;

// Vertex positions (0-based) that the walk over a polygon visits: every
// vertex, or for an arc outline of many vertices every (n div 48)-th, the last
// step shortened so that the walk ends on the last vertex.
void SampleVertices(int64_t n, bool arc, std::vector<int64_t>& out);

// Rounds both plane coordinates of p to the editing precision.
TVector3 SnapToPrecision(const TVector3& p);

// Box A shifted by (dx, dy) against box B, corners rounded; boxes that only
// touch do not overlap.
bool BoxesOverlap(const TVector3& aMin, const TVector3& aMax, const TVector3& bMin,
                  const TVector3& bMax, double dx, double dy);

// Does the segment p1-p2 cross an edge of the outlines (set box given)?
// skipSource (not 0) names the source of polygons to leave out: the wall of a
// thin-walled section that is being drawn.
bool SegmentCrossesOutlines(const TVector3& p1, const TVector3& p2,
                            const TAzonPoliListObj& outlines, const TVector3& setMin,
                            const TVector3& setMax, int32_t skipSource = 0);

// The same test for each side of an open chain of points, the outlines read
// once: the index of the first side that crosses, -1 when none does.
int64_t ChainCrossesOutlines(const std::vector<TVector3>& chain, const TAzonPoliListObj& outlines,
                             const TVector3& setMin, const TVector3& setMax);
// Does every point lie inside the outlines (as PointInOutlines with nothing
// skipped)? The outlines are read once.
bool AllPointsInOutlines(const std::vector<TVector3>& points, const TAzonPoliListObj& outlines);

// Ray cast toward increasing x on a grid of 0.00001: is the point inside?
// skipped: a polygon left out, -1 for none; only: the one polygon tested, -1
// for all.
bool PointInOutlines(const TVector3& point, const TAzonPoliListObj& outlines, int64_t skipped,
                     int64_t only);

// The same ray cast on the vertices of one polygon (an arc outline walked in
// steps as everywhere): the answer PointInOutlines gives restricted to it.
bool PointInPolygon(const TVector3& point, const std::vector<TVector3>& vertices, bool arc);

// The moving outlines shifted by (dx, dy) against the fixed ones: 0, 1 when
// an edge crosses, 2 when containment was asked, nothing crosses and every
// moving hole lies inside the fixed set. The lists receive part numbers of
// the moving polygons, looked up in section `section` of `list` (the section
// the moving outlines were built from; without a list, the polygons' own item
// numbers): parts that cross (once per crossed polygon with collect; without
// it the test ends at the first crossing) and holes not inside.
struct TOverlapQuery {
  const TAzonPoliListObj* Moving = nullptr;
  const TAzonPoliListObj* Fixed = nullptr;
  TVector3 MovingMin, MovingMax, FixedMin, FixedMax;
  double Dx = 0, Dy = 0;
  bool SkipSameIndex = false;  // a set tested against a copy of itself
  bool Containment = false;
  const TSzelvenyList* List = nullptr;
  int32_t Section = 1;
  bool Collect = false;
};
int32_t TestOutlineOverlap(const TOverlapQuery& q, std::vector<int32_t>& crossingParts,
                           std::vector<int32_t>& partsNotInside);
