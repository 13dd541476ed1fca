// Bar geometry of the column section editor: the questions every tool that
// places or moves bars asks. Does a bar of diameter D at (y, z) collide with
// another bar, lie inside the concrete, keep the cover from the contour;
// where must it stand to have exactly the cover from a contour edge or
// corner; where does the cursor snap near the contour.
//
// Positions are (y, z) in metres in the section plane, diameters D in mm.
// The coordinate resolution is 0.0001 m (RoundToBarGrid). The contour comes
// in two forms, both kept by the window (TVBOWindowData): the pick polygons
// (runs whose last vertex repeats the first, y and z of each vertex used;
// entry CurveMark 1: built from arcs, Kind 1: a hole) and the concrete
// outline of working cross-section 1 (outer and hole polygons).
//
// The collision and equal-bar tests answer from a spatial bucket of the
// section's bars (TColumnBarBucket); the plain scans over every bar are kept
// (FindSameBarScan, BarCollidesScan) and give the same answers, the tie
// rules included: touching bars overlap; an equal bar lies within 1 mm in
// both coordinates and within 0.5 mm in diameter.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"

struct TVBOWindowData;
struct TSzelvenyGraph;

// --- Grid and angles ---
constexpr double kBarGridStep = 0.0001;  // m
// v on the 0.0001 m grid (round to nearest).
double RoundToBarGrid(double v);

// Angle of the vector A - B in [0, 2*pi), measured from the +z axis towards
// the +y axis: dz = r cos(theta), dy = r sin(theta). dz = 0 gives pi/2 for
// dy >= 0 and 3*pi/2 otherwise.
double DirectionAngle(double ay, double az, double by, double bz);
// (p.y + r sin(theta), p.z + r cos(theta)); TVector2 holds y in x, z in y.
TVector2 PolarOffsetPoint(double theta, double r, const TVector2& p);
// Both coordinate differences below tol.
bool WithinBox(double tol, const TVector2& p, const TVector2& q);

// Signed distance of P from the line through A and B, all six coordinates put
// on the grid first; negative when P lies left of the direction A->B (first
// axis to the right, second up), positive otherwise; zero on the line.
// foot, when given, receives the foot of the perpendicular (B when A = B).
double SignedDistanceToLine(double py, double pz, double ay, double az, double by, double bz,
                            TVector2* foot = nullptr);

// --- The contour ---
enum : int32_t {
  kBarContourOk = 0,     // acceptable
  kBarContourCuts = 1,   // a contour edge cuts the bar
  kBarContourCover = 2,  // the cover is not kept
};
// The candidate bar against the pick polygons with cover c (mm); distances in
// whole tenths of a millimetre. The first polygon that gives a verdict ends
// the examination; within it an edge that cuts the bar outweighs the cover.
int32_t CheckBarAgainstContour(const TAzonPoliListObj& pick, const TColumnBarRec& bar, double coverMm);

// Whether the concrete lies on the right of the polygon's edges (an outer
// polygon run clockwise, a hole counter-clockwise). The services measure
// and place into the concrete either way.
bool PickPolygonMaterialRight(const TAzonPoliListObj& pick, int64_t polygon);

// The concrete outline as closed polygons of (y, z) in TVector2 (x: y, y: z).
struct TBarSectionOutline {
  std::vector<std::vector<TVector2>> Outer;
  std::vector<std::vector<TVector2>> Holes;
};
TBarSectionOutline BarOutlineOf(const TSzelvenyGraph& graph);
// The point (put on the grid) lies inside an outer polygon (even-odd) or on
// the boundary of one within 0.001 m, and not strictly inside a hole.
bool IsInsideSection(const TBarSectionOutline& outline, double y, double z);
// The same on a section's drawing outline, without a copy.
bool IsInsideSection(const TSzelvenyGraph& graph, double y, double z);

// A contour hit of the identification: kind 31 vertex, 32 edge midpoint,
// 33 edge; polygon and vertex 1-based into the pick polygons (for an edge:
// the edge runs from that vertex to the next); the hit point (the vertex,
// the midpoint, or the cursor's foot on the edge).
struct TBarContourHit {
  uint8_t Kind = 0;
  int64_t Polygon = 0;
  int32_t Vertex = 0;
  TVector2 Point;  // x: y, y: z
};
constexpr uint8_t kBarHitVertex = 31;
constexpr uint8_t kBarHitMidpoint = 32;
constexpr uint8_t kBarHitEdge = 33;
// Where a bar of diameter D (mm) stands to keep cover c (mm) from the hit
// contour element: on a corner's bisector, or along an edge's inward normal
// (for an edge hit near an end, the second position is that end's corner
// position). False, positions unchanged, for any other hit.
bool CoverPositionAtContour(const TAzonPoliListObj& pick, const TBarContourHit& hit, double d, double coverMm,
                            TVector2& first, TVector2& second);

// Slides the bar onto the line at cover distance (cover in metres) when
// (y, z) comes near the contour; corners put it on the bisector. invalid
// tells whether the new place fails CheckBarAgainstContour. False, nothing
// changed, when no contour element is near.
bool SnapToCoverLine(const TAzonPoliListObj& pick, const TBarSectionOutline& outline, const TColumnBarRec& bar,
                     double coverM, double& y, double& z, bool& invalid);

// --- The bars ---
// Equal bar: centres within 0.001 m in both coordinates, diameters within 0.5 mm.
bool SameBar(const TColumnBarRec& a, const TColumnBarRec& b);
// Overlap as TVBOKmtList::BarOverlaps decides it: centres no farther apart
// than (Da + Db)/2/1000, touching included.
bool BarsOverlap(const TColumnBarRec& existing, const TColumnBarRec& candidate);

// The plain scans over every bar of the section in bar order. Results are
// the section's bar number (1..BarCount) or -1.
int32_t FindSameBarScan(const TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool skipSelected);
bool BarCollidesScan(const TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool skipSelected);

// A uniform grid of the bars of one section, rebuilt by itself whenever the
// list's revision moved on; selection flags are read from the list at the
// time of the question.
class TColumnBarBucket {
 public:
  TColumnBarBucket() = default;
  TColumnBarBucket(const TVBOKmtList* list, int64_t section) { Attach(list, section); }
  void Attach(const TVBOKmtList* list, int64_t section);
  const TVBOKmtList* List() const { return list_; }
  int64_t Section() const { return section_; }

  // As the scans, from the grid.
  int32_t FindSameBar(const TColumnBarRec& bar, bool skipSelected) const;
  bool BarCollides(const TColumnBarRec& bar, bool skipSelected) const;

 private:
  void Refresh() const;
  // Cell range of a box around (y, z); false when it misses the grid.
  bool CellRange(double y, double z, double reach, int32_t& i0, int32_t& i1, int32_t& j0, int32_t& j1) const;

  const TVBOKmtList* list_ = nullptr;
  int64_t section_ = 0;
  // Grid state, rebuilt in Refresh.
  mutable uint64_t revision_ = ~uint64_t(0);
  mutable bool built_ = false;
  mutable double y0_ = 0, z0_ = 0, cell_ = 1;
  mutable int32_t ny_ = 0, nz_ = 0;
  mutable double maxD_ = 0;  // mm
  mutable int64_t firstBar_ = 0;  // store index of the section's bar 1
  mutable std::vector<int32_t> cellStart_;  // ny*nz + 1 offsets into bars_
  mutable std::vector<int32_t> cellBars_;   // section bar numbers, ascending within a cell
  mutable std::vector<TColumnBarRec> bars_;  // copy of the section's bars, bar order
};

// The section's bars with the window's contour: what the tools ask.
// AddBarUnlessPresent appends the bar (flag word 0) unless an equal one is
// present, or when moving and the equal one is selected (it is one of the
// bars being moved); an append clears the results-valid flag. Returns the
// appended bar's section number, 0 when nothing was added.
int32_t AddBarUnlessPresent(TVBOKmtList& list, int64_t section, const TColumnBarRec& bar, bool moving,
                            const TColumnBarBucket* bucket = nullptr, bool* resultsValid = nullptr);

// The window's forms of the services above, on section 1 of its lists; the
// bar grid is the window's own (TVBOWindowData::BarBucket), so that it lasts
// from one question to the next while the bars stay as they are.
class TColumnBarGeometry {
 public:
  explicit TColumnBarGeometry(TVBOWindowData& data);
  int32_t CheckBarAgainstContour(const TColumnBarRec& bar, double coverMm) const;
  bool IsInsideSection(double y, double z) const;
  int32_t FindSameBar(const TColumnBarRec& bar, bool skipSelected) const;
  bool BarCollides(const TColumnBarRec& bar, bool skipSelected) const;
  int32_t AddBarUnlessPresent(const TColumnBarRec& bar, bool moving);
  bool CoverPositionAtContour(const TBarContourHit& hit, double d, double coverMm, TVector2& first,
                              TVector2& second) const;
  bool SnapToCoverLine(const TColumnBarRec& bar, double coverM, double& y, double& z, bool& invalid) const;
  // The outline of working cross-section 1 (built again when asked).
  TBarSectionOutline Outline() const;

 private:
  TColumnBarBucket& Bucket() const;
  TVBOWindowData& data_;
};
