// The two-node space frame element: axial force, torsion and bending about
// both element axes (cubic transverse displacements). Its reported end
// forces include the loads along its span.
#pragma once

#include <memory>
#include <vector>

#include "solver/LineElement.h"

namespace solver {

class TBeam : public TLineElement {
 public:
  TBeam();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TBeam(*this)); }
  void Create(TModel& model) override;
  void ReadLoads() override { ReadLineLoads(3, 6); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  void InitAnalysis() override;
  // Linear functions for the geometry; with them the cubic translation and
  // rotation functions into the Hermite fields, which the load
  // interpolation reads (PrepareElement sets the length first).
  void GeometryShape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  // u, v, w and the twist of node i from its six freedoms; distributed
  // moments about y and z give no load.
  void LoadInterpolation(int32_t node, const TShapeRecord& S, double* L) override;
  void Gravity(int32_t index, const TShapeRecord& S, double* g) override;
  // The span loads are kept to turn nodal forces into end forces.
  void AfterLoadAssembly(int32_t index, const std::vector<double>& v) override;
  void EvaluateEquilibratedLoads() override;
  void ApplyLoadFactor(double lambda) override;
  void WriteResults() override;

  // Element matrices of 12 x 12 in element axes (u, v, w, θx, θy, θz of
  // node 1, then node 2) of the element prepared last.
  void MaterialMatrix(double* K) const;
  void GeometricMatrix(double N, double* K) const;
  // Initial strains (axial, Mz and My curvature rows) of the temperature
  // loads of element index, case c, at the two stress points.
  using TLineElement::ThermalStrains;
  void ThermalStrains(int32_t index, int32_t c, double e0[2][3]) const;
  // Axial force of element index, case c, from its stored state.
  double AxialForce(int32_t index, int32_t c) const;
  // The state of the element prepared last and its end forces in element
  // axes from its node displacements u (as ElementDisplacements gives them)
  // and the initial strains e0 of its temperature loads (per case, as
  // ThermalStrains gives them): stresses per case, stress point and value,
  // forces per node, case and freedom.
  void EndForces(const double* u, const double* e0, double* stresses, double* forces) const;

 protected:
  TBeam(const TBeam&) = default;  // worker copies

 private:
  // H1, H2 and R1, R2 with their first and second ξ-derivatives at the
  // point of the last Shape (entries 1 and 2 used).
  double HermiteU[9] = {}, HermiteU1[9] = {}, HermiteU2[9] = {};
  double HermiteR[9] = {}, HermiteR1[9] = {}, HermiteR2[9] = {};

 private:
  static void Scatter(const double* K12, TElementMatrix& K);
};

}  // namespace solver
