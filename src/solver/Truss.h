// The two-node space bar: axial force only, stiffness on the three
// translations of its nodes, self-weight, distributed and temperature loads,
// and a frame that follows the displaced nodes in second-order analysis.
#pragma once

#include "solver/LineElement.h"

namespace solver {

class TTruss : public TLineElement {
 public:
  TTruss();
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(1, 3); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  void AssembleElementLoads(double* P) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // The axial force of element index, case c (positive in tension).
  double AxialForce(int32_t index, int32_t c) const;
};

}  // namespace solver
