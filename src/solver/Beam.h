// The two-node space frame element: axial force, torsion and bending about
// both element axes (cubic transverse displacements). Its reported end
// forces include the loads along its span.
#pragma once

#include "solver/LineElement.h"

namespace solver {

class TBeam : public TLineElement {
 public:
  TBeam();
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(3, 6); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  void InitAnalysis() override;
  void AssembleElementLoads(double* P) override;
  void EvaluateEquilibratedLoads() override;
  void ApplyLoadFactor(double lambda) override;
  void WriteResults() override;

  // Element matrices of 12 x 12 in element axes (u, v, w, θx, θy, θz of
  // node 1, then node 2) of the element prepared last.
  void MaterialMatrix(double* K) const;
  void GeometricMatrix(double N, double* K) const;
  // Initial strains (axial, Mz and My curvature rows) of the temperature
  // loads of element index, case c, at the two stress points.
  void ThermalStrains(int32_t index, int32_t c, double e0[2][3]) const;
  // Axial force of element index, case c, from its stored state.
  double AxialForce(int32_t index, int32_t c) const;

 private:
  static void Scatter(const double* K12, TElementMatrix& K);
  void DistributedLoad(const TLoadRecord& rec, double d[2][6]) const;
};

}  // namespace solver
