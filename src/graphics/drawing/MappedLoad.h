// One load record drawn on a canvas at the place a point mapping gives it,
// for previews of transformed loads: a polygon-load edge (kinds 32 and 34)
// solid, a polygon-load line (kind 35) dotted, a point load in a domain or
// on a surface element (kinds 31 and 33) as its arrow symbol. Other kinds
// have no position of their own and draw nothing.
#pragma once

#include <functional>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;

// A world point to a pixel; false when it has none.
using TPixelOfPoint = std::function<bool(const TVector3& p, int32_t& x, int32_t& y)>;
using TPointMapping = std::function<TVector3(const TVector3& p)>;

// Offsets of the stored positions: a point load's point, a polygon piece's ends.
constexpr int kLoadPointOffset = 33, kLoadPieceStartOffset = 50, kLoadPieceEndOffset = 74;

// Whether the kind is drawn (31 to 35).
constexpr bool HasLoadPosition(int kind) { return kind >= 31 && kind <= 35; }

// The point load's symbol through the mapping: the mapped point and, for a
// force given in global axes, the mapped unit direction of the force; the
// arrow points along it onto the point (down the screen without one).
struct TPointLoadSymbol {
  TVector3 Point{};
  TVector3 Direction{};
  bool Valid = false;
  bool HasDirection = false;
};
TPointLoadSymbol BuildPointLoadSymbol(const TTeherRec& r, const TPointMapping& map);

// Draws r with pen (the edges, lines and arrow shafts) and head (the arrow
// heads); answers whether anything was drawn.
bool DrawMappedLoad(TCanvas& c, const TTeherRec& r, TColor pen, TColor head, const TPointMapping& map,
                    const TPixelOfPoint& toPixel);
