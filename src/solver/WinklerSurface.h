// Elastic (Winkler) beds under surface elements: per unit area a curve-law
// spring in each local translation on the displacement of the surface, under
// an eight-node quadrilateral or a six-node triangle.
#pragma once

#include "solver/Membrane.h"

namespace solver {

// What both bed kinds share; Base is the membrane kind whose nodes, frame
// and integration rules they take.
template <class Base>
class TWinklerSurfaceSupport : public Base {
 public:
  void Create(TModel& model) override;
  void ReadElements() override;
  void ReadLoads() override { TElement::ReadLoads(); }
  void StrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                    double* B) override;
  // The bed moduli of curves Wx, Wy, Wz: slopes, or secants for the stress
  // update of a non-linear run, at the point's current displacement.
  void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D) override;
  void GeometricStiffness(int32_t, TElementMatrix&) override {}
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool) override {
    this->BaseElementStiffness(index, material, K, false);
  }
  void MassMatrix(int32_t, bool, TElementMatrix&) override {}
  void EvaluateStressIncrement() override { this->EvaluateStressTotal(); }
};

class TWinklerQ8Support : public TWinklerSurfaceSupport<TMembraneQ8> {
 public:
  TWinklerQ8Support() { KindName = "WinklerQ8"; }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void WriteResults() override { WriteForces(&TModel::WinklerQ8SupportResults); }
};

class TWinklerT6Support : public TWinklerSurfaceSupport<TMembraneT6> {
 public:
  TWinklerT6Support() { KindName = "WinklerT6"; }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void WriteResults() override { WriteForces(&TModel::WinklerT6SupportResults); }
};

}  // namespace solver
