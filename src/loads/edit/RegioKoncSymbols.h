// The symbols of concentrated loads on domains and surface elements as the
// placing tools draw them straight onto a view: each non-zero force an
// arrow along its axis ending at the load's point (a small rhombus with its
// diagonals when the axis points at the viewer), each moment a double
// arrow (an arc with a head when end-on), in screen sizes whatever the
// zoom. The symbol is built as a list of screen shapes, which a canvas then
// paints in the force and moment pens.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"

class TCanvas;
class TKorvDataBase;

struct TSymbolShape {
  enum TKind : uint8_t { Line, Polygon, Arc };
  TKind Kind = Line;
  bool Moment = false;  // drawn in the moment pen and brush
  bool Filled = false;
  bool Dotted = false;  // in the dotted style whatever the pen's
  int32_t Width = 0;    // pen width; 0 keeps the pen's
  std::vector<TVector2> Points;  // line: its two ends; polygon: its corners
  // Arc: centre, radius and the angles (degrees, counter-clockwise on the
  // screen, whose y grows downwards) between which it runs.
  TVector2 Centre{};
  double Radius = 0, From = 0, To = 0;
};

// World points to the view: screen x, y in pixels and the depth (growing
// towards the viewer); false when the point cannot be shown.
struct TSymbolView {
  std::function<bool(const TVector3& world, TVector3& screen)> Project;
  // Which of the view's own three coordinates is its depth (0, 1 or 2);
  // it decides which way an end-on moment's arc turns.
  int DepthIndex = 2;
  // The view's scale: pixels of one world unit in the screen plane.
  double PixelsPerUnit = 0;
};

// The three axis points (position + axis) of a kind 31 or 33 record by its
// direction mode; a zero axis (the unused two along a reference) gives the
// position itself.
std::array<TVector3, 3> ConcentratedLoadAxisPoints(const TKorvDataBase& db, const TTeherRec& r);

// The position and axis points of the record mapped through a point
// transform (a move, rotation or mirror preview): global axes stay global,
// local axes follow the region, a reference direction follows the reference.
void MapConcentratedLoadAxes(const TKorvDataBase& db, const TTeherRec& r,
                             const std::function<TVector3(const TVector3&)>& transform, TVector3& position,
                             std::array<TVector3, 3>& axisPoints);

// The shapes of the record's six components at position along the axis points.
std::vector<TSymbolShape> ConcentratedLoadSymbol(const TTeherRec& r, const TVector3& position,
                                                 const std::array<TVector3, 3>& axisPoints, const TSymbolView& view,
                                                 bool fill);

// The shapes of one line-load piece (kind 32 or 34): its base line A-B;
// per component px, py, pz the outline of its ordinates (ordinatePixels of
// a value, the screen length of its ordinate, drawn against its sign), or,
// for a component that acts along the piece, arrowheads along it every 40
// pixels; the line moment as double heads along it.
std::vector<TSymbolShape> LineLoadPieceSymbol(const TKorvDataBase& db, const TTeherRec& r, const TSymbolView& view,
                                              const std::function<double(double value)>& ordinatePixels, bool fill);
// A piece of a polyline over no region (kind 35): its line, dotted.
std::vector<TSymbolShape> EmptyLinePieceSymbol(const TTeherRec& r, const TSymbolView& view);

// Paints the shapes: forces in forcePen, moments in momentPen; filled
// shapes take a brush of the pen's colour.
void PaintSymbolShapes(TCanvas& canvas, const std::vector<TSymbolShape>& shapes, uint32_t forcePen,
                       uint32_t momentPen);
