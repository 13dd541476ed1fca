// Membranes: the eight-node quadrilateral and the six-node triangle in plane
// stress or plane strain, carrying in-plane forces per unit length, with the
// geometric stiffness of those forces on all three translations.
#pragma once

#include <memory>

#include "solver/Model.h"
#include "solver/Surface.h"

namespace solver {

class TMembrane : public TSurface {
 public:
  TMembrane() = default;
  void Create(TModel& model) override;
  void DofPattern(int32_t* dofMap, int32_t* stateMap) override;
  void StrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                    double* B) override;
  void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D) override;
  void GradientOperator(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                        double* G) override;
  void StressMatrix(int32_t index, int32_t point, double* S) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override {
    BaseElementStiffness(index, material, K, geometric);
  }
  void EvaluateStressIncrement() override { BaseStressIncrement(); }
  void EvaluateEquilibratedLoads() override { BaseEquilibratedLoads(); }

  // Elasticity with the thickness built in (forces per unit length) of
  // element index at the point of a shape record.
  void Elasticity(int32_t index, const TShapeRecord& S, double D[3][3]) const;

 protected:
  TMembrane(const TMembrane&) = default;  // worker copies
};

class TMembraneQ8 : public TMembrane {
 public:
  TMembraneQ8();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TMembraneQ8(*this)); }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void WriteResults() override { WriteForces(&TModel::MembraneQ8Results); }

 protected:
  TMembraneQ8(const TMembraneQ8&) = default;
};

class TMembraneT6 : public TMembrane {
 public:
  TMembraneT6();
  std::unique_ptr<TElement> WorkerCopy() const override { return std::unique_ptr<TElement>(new TMembraneT6(*this)); }
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void WriteResults() override { WriteForces(&TModel::MembraneT6Results); }

 protected:
  TMembraneT6(const TMembraneT6&) = default;
};

}  // namespace solver
