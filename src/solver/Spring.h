// Two-node springs with a force-displacement curve in each of their six
// local directions, and the frame that links of two nodes share.
#pragma once

#include <array>
#include <vector>

#include "solver/Element.h"

namespace solver {

// The frame of a link element from its own reference points: x from refI
// to refJ, y normal to the plane of refK, each axis then turned to point
// from N1 towards N2. With displaced, refI and refJ move with their
// current translations.
void LinkFrame(TElement& kind, int32_t index, int32_t refI, int32_t refJ, int32_t refK, bool displaced);

class TSpring : public TElement {
 public:
  TSpring();
  void Create(TModel& model) override;
  void ReadElements() override;
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // Kx .. Kzz, Ref-I, Ref-J, Ref-K, Geom Update of each element.
  std::vector<std::array<int32_t, 10>> SpringData;
};

}  // namespace solver
