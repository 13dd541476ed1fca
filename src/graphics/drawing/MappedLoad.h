// One load record drawn on a canvas at the place a point mapping gives it,
// for previews of transformed loads: a polygon-load edge (kinds 32 and 34)
// solid, a polygon-load line (kind 35) dotted, a concentrated load in a
// domain or on a surface element (kinds 31 and 33) as its force and moment
// vectors along the load's own axes (global, the local system of its domain
// or element, or a reference's direction), the axes mapped too. Other kinds
// have no position of their own and draw nothing.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TKorvDataBase;

// A world point to a pixel; false when it has none.
using TPixelOfPoint = std::function<bool(const TVector3& p, int32_t& x, int32_t& y)>;
using TPointMapping = std::function<TVector3(const TVector3& p)>;
// Three unit axes; a zero axis is one a load has no component along.
using TLoadAxes = std::array<TVector3, 3>;

// Offsets of the stored positions: a point load's point, a polygon piece's ends.
constexpr int kLoadPointOffset = 33, kLoadPieceStartOffset = 50, kLoadPieceEndOffset = 74;

// Whether the kind is drawn (31 to 35).
constexpr bool HasLoadPosition(int kind) { return kind >= 31 && kind <= 35; }

// The axes a concentrated load of kind 31 or 33 acts along, by its axis byte:
// 0 the global ones, 1 the local system of its domain (31) or surface element
// (33), 2 the one direction of its reference (towards a point reference, along
// a vector one; the other two zero). False for other kinds, an entity or
// reference out of range, or a reference that gives no direction.
bool PointLoadAxes(const TKorvDataBase& db, const TTeherRec& r, TLoadAxes& axes);
// The global axes where the load's own are global, else none.
bool GlobalPointLoadAxes(const TTeherRec& r, TLoadAxes& axes);

// One component of a concentrated load: its mapped unit axis and its value
// (the sign gives the sense); moments draw with a double head.
struct TPointLoadVector {
  TVector3 Direction{};
  double Value = 0;
  bool Moment = false;
};
// The symbol of a concentrated load through the mapping: the mapped point and
// its non-zero components (forces Fx, Fy, Fz, then moments Mx, My, Mz) along
// the mapped axes.
struct TPointLoadSymbol {
  TVector3 Point{};
  bool Valid = false;
  std::vector<TPointLoadVector> Vectors;
};
TPointLoadSymbol BuildPointLoadSymbol(const TTeherRec& r, const TLoadAxes& axes, const TPointMapping& map);

// Draws r with pen (the edges, lines and arrow shafts) and head (the arrow
// heads); a concentrated load's vectors along axes (without them: a plain
// arrow down the screen onto its point). Answers whether anything was drawn.
bool DrawMappedLoad(TCanvas& c, const TTeherRec& r, TColor pen, TColor head, const TPointMapping& map,
                    const TPixelOfPoint& toPixel, const TLoadAxes* axes = nullptr);
