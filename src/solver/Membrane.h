// Membranes: the eight-node quadrilateral and the six-node triangle in plane
// stress or plane strain, carrying in-plane forces per unit length, with the
// geometric stiffness of those forces on all three translations.
#pragma once

#include "solver/Model.h"
#include "solver/Surface.h"

namespace solver {

class TMembrane : public TSurface {
 public:
  void Create(TModel& model) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void EvaluateEquilibratedLoads() override;

  // Elasticity with the thickness built in (forces per unit length) of
  // element index at the point of the current shape functions.
  void Elasticity(int32_t index, double D[3][3]) const;
  // Writes the forces of every element in element-node layout to the hook.
  void WriteForces(void (TModel::*hook)(const double*, int32_t));
};

class TMembraneQ8 : public TMembrane {
 public:
  TMembraneQ8();
  TGaussQuadrature Rule(int32_t purpose) const override;
  void WriteResults() override { WriteForces(&TModel::MembraneQ8Results); }
};

class TMembraneT6 : public TMembrane {
 public:
  TMembraneT6();
  TGaussQuadrature Rule(int32_t purpose) const override;
  void WriteResults() override { WriteForces(&TModel::MembraneT6Results); }
};

}  // namespace solver
