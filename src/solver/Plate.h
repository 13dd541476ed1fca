// Thick (Mindlin) plates: the nine-node quadrilateral with a deflection
// whose centre value follows the eight boundary values, and the six-node
// triangle. Bending, transverse shear and a very small drilling stiffness
// are integrated as separate parts; reinforced-concrete plates take their
// cracked stiffness from moment-curvature curves.
#pragma once

#include <vector>

#include "solver/Model.h"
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
  void Create(TModel& model) override;
  double MassFactor(int32_t index) const override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void EvaluateEquilibratedLoads() override;

  // Rigidities of element index at state point p of the current shape
  // functions; curvatures are read from Strains when the material is
  // non-linear and the part bends, and the stiffness record is kept.
  void Rigidity(int32_t index, int32_t p, bool secant, TPlateRigidity& R);
  // Strain rows of the current part at the point (xi, eta) of element
  // index: rows 1..6 (kx, ky, kxy, gxz, gyz, drilling) of each node's six
  // element-axis freedoms. Returns det J.
  virtual double StrainRows(double xi, double eta, double B[6][9][6]) = 0;
  // Element-axis displacements of element index, case c, as the strains use them.
  virtual void Displacements(int32_t index, int32_t c, double u[9][6]);
  void WriteForces(void (TModel::*hook)(const double*, int32_t), void (TModel::*stiffness)(const double*));

  std::vector<double> StiffnessData;  // Count x cases records of 6
  double ShearFactor = 1.0;           // of Gs t / 1.2, for the triangle's drilling part
};

class TPlateQ9 : public TPlate {
 public:
  TPlateQ9();
  TGaussQuadrature Rule(int32_t purpose) const override;
  void PrepareElement(int32_t index) override;
  double StrainRows(double xi, double eta, double B[6][9][6]) override;
  void Displacements(int32_t index, int32_t c, double u[9][6]) override;
  void WriteResults() override { WriteForces(&TModel::PlateQ9Results, &TModel::PlateQ9StiffnessData); }
  // Lagrange and deflection functions with their natural derivatives at (xi, eta).
  void PlateShape(double xi, double eta);

  double LagrangeN[9] = {}, LagrangeDXi[9] = {}, LagrangeDEta[9] = {};
  double DeflectionN[9] = {}, DeflectionDXi[9] = {}, DeflectionDEta[9] = {};
  double CentreWeights[8] = {};  // the centre deflection is their sum over the boundary deflections
};

class TPlateT6 : public TPlate {
 public:
  TPlateT6();
  TGaussQuadrature Rule(int32_t purpose) const override;
  double StrainRows(double xi, double eta, double B[6][9][6]) override;
  void WriteResults() override { WriteForces(&TModel::PlateT6Results, &TModel::PlateT6StiffnessData); }
};

}  // namespace solver
