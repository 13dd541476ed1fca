// The three-node space beam with shear deformation (ribs): quadratic
// displacements and rotations, shear terms under-integrated so that thin
// ribs do not lock.
#pragma once

#include "solver/LineElement.h"

namespace solver {

class TTBeam : public TLineElement {
 public:
  TTBeam();
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(3, 6); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  void AssembleElementLoads(double* P) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // Position of each node along the element axis, from N1.
  double S[3] = {};

  // 18 x 18 matrices of the element prepared last, element axes.
  void MaterialMatrix(double* K) const;
  void GeometricMatrix(const double* N, double* K) const;  // N at the two stress points

 private:
  // Shape values, ξ-derivatives, the Jacobian and the strain rows at ξ.
  struct Point {
    double N[3], dN[3], J;
  };
  Point At(double xi) const;
  void Strains(const Point& p, const double* u, double* eps) const;
};

}  // namespace solver
