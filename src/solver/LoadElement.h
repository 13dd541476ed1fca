// Elements that only carry loads: they add no stiffness, mass or state and
// enter an analysis through their element loads alone. The three-node line
// load spreads distributed forces and moments along a line of nodes.
#pragma once

#include "solver/Element.h"

namespace solver {

class TLoadElement : public TElement {
 public:
  void Stiffness(int32_t, bool, TElementMatrix&, bool) override {}
  void AssembleEquilibratedLoads(double*) override {}
  void EvaluateStressIncrement() override {}
  void EvaluateStrains(TSwapDouble&) override {}
  void EvaluateInitialStrains(TSwapDouble&) override {}
  void EvaluateEquilibratedLoads() override {}
  void WriteResults() override {}
};

class TLine3Load : public TLoadElement {
 public:
  TLine3Load();
  void Create(TModel& model) override;
  // Element number, N1, N2, N3 and the reference point.
  void ReadElements() override;
  // Only "V" lines carry values: six per node.
  void ReadLoads() override;
  // Local x from N1 to N3, local z towards the reference point.
  void PrepareElement(int32_t index) override;
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void DofPattern(int32_t* dofMap, int32_t* stateMap) override;
};

}  // namespace solver
