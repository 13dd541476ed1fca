#include "design/rcbeam/RepedesRec.h"

int32_t GoverningCrackSide(const TRepedesOldalRec& face) { return face.W1 >= face.W2 ? 1 : 2; }

int32_t GoverningCrackSide(const TRepedesPontRec& point, int32_t face) {
  if (face < 1 || face > 2) return 1;
  return GoverningCrackSide(point.Face[face - 1]);
}
