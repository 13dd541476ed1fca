// The interaction surface as a three-dimensional scene: the check driver's
// levels and directions mapped into scene points, the quadrilaterals of the
// surface between the levels a panel shows, the wireframe of level contours
// and meridians, the three force axes with their arrow heads, and the
// design-force rows as points with their symbol and label records. Only
// geometry lives here; the result panel draws it into its OpenGL lists or,
// projected, onto a flat device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TDBSzabvanyObj;
class TEUCinoutdrw;
class TSwapVRIge;

// --- records ---

// A force-row point: the scene point and whether its check is satisfied (1).
struct TNMMPtSymbolRec {
  TVector3 P;
  uint8_t Verdict = 0;
};
// A force-row label: the scene point, the text and the verdict.
struct TNMMSzovegRec {
  TVector3 P;
  std::string Text;
  uint8_t Verdict = 0;
};
using TNMMPtSymbolRecArray = std::vector<TNMMPtSymbolRec>;
using TNMMSzovegRecArray = std::vector<TNMMSzovegRec>;

// One surface quadrilateral: level j-1 point h-1, level j-1 point h, level j
// point h, level j point h-1.
struct TVBOSurfaceQuad {
  TVector3 V[4];
};
using TVBOSurfaceQuads = std::vector<TVBOSurfaceQuad>;

// Polylines kept end to end: line i runs over Points[Starts[i]] up to
// Points[Starts[i + 1] - 1].
struct TVBOPolylines {
  std::vector<TVector3> Points;
  std::vector<int32_t> Starts{0};
  int32_t Count() const { return int32_t(Starts.size()) - 1; }
  int32_t Length(int32_t i) const { return Starts[size_t(i) + 1] - Starts[size_t(i)]; }
  const TVector3* Line(int32_t i) const { return Points.data() + Starts[size_t(i)]; }
  // Ends the line begun by the points appended since the last call.
  void EndLine() { Starts.push_back(int32_t(Points.size())); }
  void Clear() {
    Points.clear();
    Starts.assign(1, 0);
  }
};

// An arrow head: its tip and the four corners of its base, +u, +v, -u, -v
// about the axis (u and v the arrow's local cross axes).
struct TVBOArrowHead {
  TVector3 Tip;
  TVector3 Base[4];
};
// One axis of the scene: the line through the origin and the arrow at its
// positive end.
struct TVBOSceneAxis {
  TVector3 From, To;
  TVector3 ArrowFrom, ArrowTo;
  TVBOArrowHead Head;
};
struct TVBOSceneAxes {
  double E = 0;  // the overhang of the axes beyond the scene box
  TVBOSceneAxis Axis[3];
};

// One check of a force row: its run of points (the first is the row's own
// point, the others join it) and its verdict.
struct TVBOForceCheck {
  int32_t First = 0, Count = 0;
  uint8_t Verdict = 0;
};
struct TVBOForcePoints {
  std::vector<TVector3> Points;
  std::vector<TVBOForceCheck> Checks;
  TNMMPtSymbolRecArray Symbols;
  TNMMSzovegRecArray Labels;
  void Clear();
};

// What the scene of one result panel is built from.
struct TVBOSurfaceSource {
  const TEUCinoutdrw* Driver = nullptr;
  int32_t View = -1;            // the panel's entry in the driver
  bool ResultsValid = false;    // the window's check results are valid
  double H1 = 1, V1 = 1;        // the panel's scales of the surface mode
  const TSwapVRIge* Rows = nullptr;
  const TDBSzabvanyObj* Code = nullptr;
  // The label of a row: its axial force formatted (empty: no label).
  std::function<std::string(double N)> ForceText;
};

// --- operations ---

// The scene point of a force or surface point (internal units): x = 10 H1
// Mz, y = 10 H1 My, z = -V1 N.
TVector3 VBOScenePoint(double N, double My, double Mz, double h1, double v1);

// The directions (1-based) the meridians and the quads use: 1, 1 + d,
// 1 + 2d, ... up to n with d = n div 12 (at least 1, so that fewer than 12
// directions still give meridians). The first is not repeated.
std::vector<int32_t> VBOMeridianDirections(int32_t n);

// The levels (0-based) the panel shows, in level order.
std::vector<int32_t> VBOShownLevels(const TEUCinoutdrw& driver, int32_t view);

// The quads of the surface between consecutive shown levels; none without
// valid results or with fewer than two shown levels. Their count.
int32_t VBOBuildSurfaceQuads(const TVBOSurfaceSource& s, TVBOSurfaceQuads& quads);

// The wireframe: for each shown level its closed contour through all
// directions (back to direction 1), then for each meridian direction a line
// through the shown levels. Drawn from whatever the driver holds.
void VBOBuildWireframe(const TVBOSurfaceSource& s, TVBOPolylines& lines);

// An arrow head with its tip at `tip` on the line from p0 (length L = the
// arrow's |P1 - P0|): base L/4 back along the axis, corners L/16 off it in
// the frame built from p0, p1 and the default reference point of a bar.
TVBOArrowHead VBOArrowHead(const TVector3& p0, const TVector3& p1, const TVector3& tip);

// The three axes of a scene box: e = 0.1 x the largest of |min| and max
// over the three axes; each axis from (min - e) to (max + e) through the
// origin, its arrow from (max - e) to (max + e).
TVBOSceneAxes VBOBuildSceneAxes(const TVector3& sceneMin, const TVector3& sceneMax);

// The force-row points: for each row whose element field is not negative,
// its three checks (verdict bytes 1, 2, 0 of the check part) with the
// points the design code gives, a symbol per point and, with labels on and
// a text, one label at the first point. Nothing without valid results or
// with the panel's force points off.
void VBOBuildForcePoints(const TVBOSurfaceSource& s, TVBOForcePoints& out);
