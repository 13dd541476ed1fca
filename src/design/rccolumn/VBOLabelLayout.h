// Where the column drawing puts its coordinate labels: a label is a block
// of text lines at an anchor, beside a corner of the cross-section's outline
// (on the bisector, outside a convex corner) or beside a bar (from the bar's
// edge towards the section's reference point). World coordinates: y to the
// right, z upwards.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

// Alignment codes of a label block.
constexpr int32_t kLabelStartsAtAnchor = 0, kLabelEndsAtAnchor = 2;   // horizontal
constexpr int32_t kLabelHangsBelow = 0, kLabelStandsOnAnchor = 8;     // vertical

struct TLabelAnchor {
  double Y = 0, Z = 0;
  int32_t Horizontal = kLabelStartsAtAnchor;
  int32_t Vertical = kLabelHangsBelow;
};

// The top-left corner of each of n lines of a block whose widest line is w
// and tallest line h: x = anchor y - w for a block that ends at the anchor;
// a block standing on the anchor has its last line's top at anchor z + h and
// each earlier line h higher, a hanging block its first line's top at anchor
// z and each later one h lower.
std::vector<TVector2> LayoutLabelBlock(int32_t n, double w, double h, int32_t horizontal, int32_t vertical,
                                       double anchorY, double anchorZ);

// The angle in [0, 2 pi) of the direction (dy, dz), measured from z towards y.
double LabelDirectionAngle(double dy, double dz);

// The anchor of a corner label at p between its neighbours prev and next of
// the outline; lx5, ly5: the world lengths of 5 pixels along y and z. The
// distance is the 5-pixel diagonal, divided by sin of half the corner's angle
// unless that angle is 0, pi or 2 pi.
TLabelAnchor CornerLabelAnchor(const TVector2& prev, const TVector2& p, const TVector2& next, double lx5, double ly5);

// The anchor of a bar's label: at the bar's edge (d: its diameter in world
// units) on the side of the reference point (ry, rz), the block reaching
// towards it.
TLabelAnchor BarLabelAnchor(double y, double z, double d, double ry, double rz);

// The vertices of a closed stored polygon (last vertex = first) that get a
// corner label: every vertex but the closing one, or only the first when the
// polygon has an arc edge. With them the neighbours' indices: the vertex
// before the first is the second-to-last stored.
struct TCornerVertex {
  int32_t Index = 0, Prev = 0, Next = 0;
};
std::vector<TCornerVertex> CornerLabelVertices(int32_t storedCount, bool hasArc);
