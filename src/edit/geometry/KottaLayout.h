// The geometry of a linear dimension under construction: which axis an
// orthogonal dimension measures in an axis view, on which side and how far
// its dimension line lies, the pieces of a chain through the nodes on the
// measured segment, and the storing of a series of records as one group.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBDimensionObj.h"

class TDBCspObj;

// Screen axes of an axis view.
enum TKottaScreenAxis : int32_t { ksaNone = 0, ksaHorizontal = 1, ksaVertical = 2 };

// The screen axis an orthogonal dimension measures, from the screen points
// (x1, y1), (x2, y2) of its ends and the cursor (xc, yc): the first choice
// follows the longer screen extent (horizontal on a tie); afterwards the
// axis along which the cursor lies strictly between the points, when it
// lies so along exactly one; else the previous choice stays.
int32_t ChooseScreenAxis(int32_t previous, double x1, double y1, double x2, double y2, double xc, double yc);

// Number of components of d whose absolute value exceeds tol (0..3).
int32_t ComponentCount(const TVector3& d, double tol);
// Unit vector of axis 1..3.
TVector3 AxisVector(int32_t axis);
// Any coordinate of a point of the record that is not a number.
bool HasNaNPoint(const TDimensionRec& r);

// Signed offset of an orthogonal dimension measuring along coord whose
// plane has the normal axis plane: the dimension line lies at the offset
// point o across both axes. Its sign follows the side of the line as the
// drawing of stored records reads it: positive along (p2 - p1) x e_plane.
double OrthogonalOffset(const TVector3& p1, const TVector3& p2, const TVector3& o, int32_t coord, int32_t plane);

// Plane normal of an aligned dimension of p1 - p2 fixed by axis k; false
// when the segment runs along k or is too short.
bool AlignedPlaneNormal(const TVector3& p1, const TVector3& p2, int32_t k, TVector3& n);
// Signed offset of an aligned dimension: (o - p1) along unit(d x n).
double AlignedOffset(const TVector3& p1, const TVector3& p2, const TVector3& n, const TVector3& o);

// The measured value of a record (orthogonal: along Coord; aligned: the length).
double MeasuredValue(const TDimensionRec& r);

// A node on the measured segment: its index and point.
struct TChainNode {
  int32_t Node;
  TVector3 Point;
};
// The nodes strictly between a and b within tol of the segment (surface
// corners left out), nearest to a first; skipped are the two given nodes
// and those shown answers false for. Nodes outside the segment's box grown
// by tol are passed over at once.
std::vector<TChainNode> NodesOnSegment(const TDBCspObj& nodes, const TVector3& a, const TVector3& b, double tol,
                                       int32_t skip1, int32_t skip2, const std::function<bool(int32_t)>& shown);

// The pieces of a chain through the nodes (in order from Point1) as copies
// of the working record; empty when no node is given.
std::vector<TDimensionRec> ChainPieces(const TDimensionRec& working, const std::vector<TChainNode>& nodes);

// Stores a series of records: one group for the whole series (0 for a
// single record), each taking layer and its text (texts[i], or the last
// text); records with a point that is not a number or shorter than the
// tolerance are dropped. The indices of the stored records.
std::vector<int64_t> StoreDimensionSeries(TDBDimensionObj& table, const std::vector<TDimensionRec>& pending,
                                          const std::vector<std::string>& texts, int32_t layer, double tolerance);

// --- Angle dimensions ---

// Whether two directions are parallel within the angle limit, or one of
// them has no length.
bool AreDirectionsParallel(const TVector3& a, const TVector3& b);

// Which of the four angles the cursor chooses, from e (the signed angle
// from the start leg to the end leg) and g (from the start leg to the
// cursor), both about the plane's normal: sector 1 between the legs, 2 with
// the start leg reversed, 3 with the end leg reversed, 4 the reflex angle.
// The signed sweep of the arc and which legs turn round.
struct TAngleSector {
  int32_t Sector = 1;
  double Sweep = 0;
  bool FlipStart = false, FlipEnd = false;
};
TAngleSector ChooseAngleSector(double e, double g);
// Straight pieces of an arc of the sweep: about one per 5 degrees, 3 to 36.
int32_t AngleArcSegments(double sweep);

// The arc of an angle dimension under construction through the cursor.
struct TAngleLayout {
  TVector3 Q3{}, Q4{};      // the second leg moved into the first leg's plane
  TVector3 Vertex{};
  TVector3 S1{}, S2{};      // the arc's ends
  TVector3 TextPoint{};     // on the bisector at the radius
  double Radius = 0;
  TAngleSector Sector{};
  int32_t ArcSegments = 3;
  int32_t E1 = 0, E2 = 0;   // the leg end an extension runs from (1, 2; 3, 4), 0 none
};
// The legs p[0]-p[1] and p[2]-p[3] in the plane through p[0] with unit
// normal n, the cursor c (taken into that plane); false when the legs do
// not meet, the cursor lies on the vertex or a leg has no direction.
bool LayoutAngle(const TVector3 p[4], const TVector3& n, const TVector3& c, double tol, TAngleLayout& out);
