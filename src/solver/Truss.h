// The two-node space bar: axial force only, stiffness on the three
// translations of its nodes, self-weight, distributed and temperature loads,
// a frame that follows the displaced nodes in second-order analysis, and an
// elastic-plastic material from its stress-strain curve when asked.
#pragma once

#include <memory>

#include "solver/LineElement.h"

namespace solver {

class TTruss : public TLineElement {
 public:
  TTruss();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TTruss(*this)); }
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(1, 3); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  // Linear shapes along the bar; the element loads are integrated by the
  // base with one point, the mass with two.
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  // Weight per length along gravity, in element axes.
  void Gravity(int32_t index, const TShapeRecord& S, double* g) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;
  // E A on the axial strain; the stored axial force is handed to the
  // plastic return as a stress and written back as a force.
  void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& shape, int32_t point, double* D) override;
  void ReadState(int32_t index, int32_t point, double* values, const TSwapDouble& store) const override;
  void WriteState(int32_t index, int32_t point, const double* values, TSwapDouble& store) const override;
  void ToStressBasis(int32_t index, double* D) override;
  void FromStressBasis(int32_t index, double* D) override;

  // The axial force of element index, case c (positive in tension).
  double AxialForce(int32_t index, int32_t c) const;

 protected:
  TTruss(const TTruss&) = default;  // worker copies
};

}  // namespace solver
