// Two-node contact springs along their local x: one stiffness while closed,
// another while open, with an initial opening and a closed stiffness that is
// raised or lowered to keep the penetration within bounds.
#pragma once

#include <vector>

#include "solver/Element.h"

namespace solver {

struct TGapData {
  int32_t Direction = 1;  // +1 acts on positive, -1 on negative relative displacement
  double KInactive = 0;
  double KActive = 0;
  double InitialOpening = 0;
  int32_t RefI = 0, RefJ = 0, RefK = 0;
  double PenetrationMin = 0;
  double PenetrationMax = 0;
  double Factor = 1;
  double AdjustMax = 0;
  uint8_t Active = 0;
  int32_t GeomUpdate = 0;
};

class TGap : public TElement {
 public:
  TGap();
  void Create(TModel& model) override;
  void ReadElements() override;
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // The contact law at strain s (relative displacement less the opening):
  // mode 0 for the stiffness, 1 for a stress evaluation (which may adjust
  // the closed stiffness). Switches Active and sets StateChanged.
  double ContactStiffness(TGapData& g, double s, int32_t mode);

  std::vector<TGapData> GapData;
};

}  // namespace solver
