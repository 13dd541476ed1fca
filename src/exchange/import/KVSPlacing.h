// Where the other model of a merge is held while it follows the cursor: its
// base point, the corner the view looks at first, goes onto the picked
// point; the box and the nodes that no line ends on are what the cursor
// draws besides the lines.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TKorvDataBase;

struct TKVSPlacing {
  TVector3 Base{};
  // The box of every node, after the move by minus the base point.
  TVector3 BoxMin{}, BoxMax{};
  // Per node (index - 1): no line ends on it.
  std::vector<bool> Isolated;
};

// viewKind: 0 X-Z, 1 X-Y, 2 Y-Z, another the perspective. The base point is
// the node of the smallest sum of the view's two axes (all three in a
// perspective), the smaller y (X-Y view) or z (the others) deciding a tie
// and then the lower index; the zero vector without nodes. The model's
// nodes are moved by minus the base point.
TKVSPlacing PlaceAtBasePoint(TKorvDataBase& model, int32_t viewKind);

// The vector that brings the base point onto the picked point.
inline TVector3 PlacementVector(const TVector3& picked, const TVector3& base) {
  return {picked.x - base.x, picked.y - base.y, picked.z - base.z};
}
