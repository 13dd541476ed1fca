// The line spring: a distributed spring between two three-node lines
// (nodes 1-3 and 4-6, node k + 3 facing node k), per unit length a curve
// law on each of the six relative displacements of the second line against
// the first, in the element's axes. Its matrices and forces come from the
// element base's integration loops.
#pragma once

#include <vector>

#include "solver/Element.h"

namespace solver {

class TSpringLine3 : public TElement {
 public:
  TSpringLine3();
  void Create(TModel& model) override;
  void ReadElements() override;
  void PrepareElement(int32_t index) override;
  // Shape values with the first line negative, so that the strain matrix
  // gives the relative displacement; derivatives half of each line's, so
  // that the Jacobian runs along the middle line.
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) override;
  void DofPattern(int32_t* dofMap, int32_t* stateMap) override;
  void StrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                    double* B) override;
  // The springs' moduli: slopes for the stiffness (mode 0), secants for
  // the forces (mode 1), at the point's strains in a nonlinear run.
  void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void EvaluateStressIncrement() override { EvaluateStressTotal(); }
  void EvaluateEquilibratedLoads() override { BaseEquilibratedLoads(); }
  void EvaluateInitialStrains(TSwapDouble&) override {}
  void WriteResults() override;

  std::vector<int32_t> GeomUpdateFlags;  // as read; no operation uses them
};

}  // namespace solver
