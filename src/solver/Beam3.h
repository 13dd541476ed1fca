// The three-node space beam with shear deformation (ribs): quadratic
// displacements and rotations, shear terms under-integrated so that thin
// ribs do not lock; temperature loads act as initial strains.
#pragma once

#include <memory>

#include "solver/LineElement.h"

namespace solver {

class TTBeam : public TLineElement {
 public:
  TTBeam();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TTBeam(*this)); }
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(3, 6); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  // Quadratic functions along the rib, for geometry, loads and mass.
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void Gravity(int32_t index, const TShapeRecord& S, double* g) override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // Position of each node along the chord from N1 to N3.
  double S[3] = {};
  void Positions(int32_t index);

  // 18 x 18 matrices of the element prepared last, element axes.
  void MaterialMatrix(double* K) const;
  void GeometricMatrix(const double* N, double* K) const;  // N at the two stress points
  // Initial strains of the temperature loads of element index, case c, at
  // the two stress points: axial strain and the curvatures of rows 2 and 3.
  using TLineElement::ThermalStrains;
  void ThermalStrains(int32_t index, int32_t c, double e0[2][3]) const;
  // The state of the element prepared last and its end forces in element
  // axes from its node displacements u (as ElementDisplacements gives them)
  // and the initial strains e0 of its temperature loads (per case, as
  // ThermalStrains gives them): stresses per case, stress point and value,
  // forces per node, case and freedom.
  void EndForces(const double* u, const double* e0, double* stresses, double* forces) const;

 protected:
  TTBeam(const TTBeam&) = default;  // worker copies
  // Shape values, ξ-derivatives, the Jacobian and the strain rows at ξ.
  struct Point {
    double N[3], dN[3], J;
  };
  Point At(double xi) const;
  void PointStrains(const Point& p, const double* u, double* eps) const;
};

}  // namespace solver
