// What the two-node line kinds (truss, beam) share: reading their element
// and load lines, their frame from the end nodes and a reference point, and
// the material and section constants of an element. Records hold the
// nodes, then the reference point; material and section in entries 12, 13.
#pragma once

#include <cstdint>

#include "solver/Element.h"

namespace solver {

class TLineElement : public TElement {
 public:
  TLineElement() = default;
  void ReadElements() override;
  // Reads the load lines of F, G, T and V; tValues and vValues are the
  // number of values a T or V line gives per node.
  void ReadLineLoads(int32_t tValues, int32_t vValues);
  // Frame and lengths of element index: from N1 along the chord, y normal
  // to the plane of the reference point. With corotational set, the frame
  // follows the current translations of case 1 of the end nodes, and with
  // rotations also their twist about the chord.
  void LineFrame(int32_t index, bool corotational, bool rotations = false);
  // E (tangent of the first modulus curve at 0), G, A, density and thermal
  // coefficient of element index.
  void Constants(int32_t index);

  double InitialLength = 0;  // undeformed
  double Length = 0;         // current, equal to InitialLength unless displaced
  int32_t GCurve = 0;  // the material's shear modulus curve, 0 = none
  double E = 0, G = 0, A = 0, Ay = 0, Az = 0, It = 0, Iy = 0, Iz = 0, Rho = 0, Alpha = 0;

 protected:
  TLineElement(const TLineElement&) = default;  // worker copies
};

}  // namespace solver
