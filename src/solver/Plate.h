// Thick (Mindlin) plates: the nine-node quadrilateral with a deflection
// whose centre value follows the eight boundary values, and the six-node
// triangle. Bending, transverse shear and a very small drilling stiffness
// are integrated as separate parts; reinforced-concrete plates take their
// cracked stiffness from moment-curvature curves.
#pragma once

#include <memory>
#include <vector>

#include "solver/Model.h"
#include "solver/SharedArray.h"
#include "solver/Surface.h"

namespace solver {

// The rigidities of one integration point.
struct TPlateRigidity {
  double Bending[3][3];  // mx, my, mxy from kx, ky, kxy
  double Shear;          // qx from gxz and qy from gyz
  double Drilling;       // the drilling modulus times thickness
};

class TPlate : public TSurface {
 public:
  TPlate() = default;
  void Create(TModel& model) override;
  double MassFactor(int32_t index) const override;
  // Strain rows 1 .. 6 are kx, ky, kxy, gxz, gyz and the drilling strain;
  // each part fills some of them.
  void DofPattern(int32_t* dofMap, int32_t* stateMap) override;
  void StrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                    double* B) override;
  void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D) override;
  void GeometricStiffness(int32_t, TElementMatrix&) override {}
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool) override {
    BaseElementStiffness(index, material, K, false);
  }
  void EvaluateStressIncrement() override;
  void EvaluateEquilibratedLoads() override { BaseEquilibratedLoads(); }

  // Strain rows of node i by element-axis freedom (rows 1 .. 6, freedoms X .. ZZ).
  virtual void StrainRows(int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double R[6][6]) = 0;
  // Rigidities of element index at state point p and thickness t; curvatures
  // are read from Strains when the material is non-linear and the part
  // bends, and the stiffness record is kept.
  void Rigidity(int32_t index, int32_t p, bool secant, double t, TPlateRigidity& R);
  void WriteForces(void (TModel::*hook)(const double*, int32_t), void (TModel::*stiffness)(const double*));

  TSharedArray<double> StiffnessData;  // Count x cases records of 6

 protected:
  TPlate(const TPlate&) = default;  // worker copies
};

class TPlateQ9 : public TPlate {
 public:
  TPlateQ9();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TPlateQ9(*this)); }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void PrepareElement(int32_t index) override;
  // Serendipity functions in the record; Lagrange and deflection functions
  // of the same point in the fields below.
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void StrainRows(int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double R[6][6]) override;
  void ElementDisplacements(int32_t index, double* out, const std::vector<double>& source) override;
  void WriteResults() override { WriteForces(&TModel::PlateQ9Results, &TModel::PlateQ9StiffnessData); }

  double LagrangeN[9] = {}, LagrangeDXi[9] = {}, LagrangeDEta[9] = {};
  double DeflectionN[9] = {}, DeflectionDXi[9] = {}, DeflectionDEta[9] = {};
  double CentreWeights[8] = {};  // the centre deflection is their sum over the boundary deflections

 protected:
  TPlateQ9(const TPlateQ9&) = default;
};

class TPlateT6 : public TPlate {
 public:
  TPlateT6();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TPlateT6(*this)); }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void StrainRows(int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double R[6][6]) override;
  void WriteResults() override { WriteForces(&TModel::PlateT6Results, &TModel::PlateT6StiffnessData); }

 protected:
  TPlateT6(const TPlateT6&) = default;
};

}  // namespace solver
