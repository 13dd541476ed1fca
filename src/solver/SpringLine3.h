// The line spring: a distributed spring between two three-node lines
// (nodes 1-3 and 4-6, node k + 3 facing node k), per unit length a curve
// law on each of the six relative displacements of the second line against
// the first, in the element's axes.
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
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  // The springs' modulus diagonal: slopes for the stiffness (mode 0),
  // secants for the forces (mode 1).
  void ElasticityMatrix(int32_t index, int32_t mode, const double* shape, int32_t point, double* D) override;
  // Strains (relative displacements) and forces per length of every point
  // from the total displacements.
  void EvaluateStressIncrement() override;
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;

  // Shape values (first line negative) and ξ-derivatives of the six nodes.
  static void ShapeAt(double xi, double* N, double* dN);
  // Length per unit ξ of the middle line at ξ, from the node coordinates.
  double LineJacobian(const double* dN) const;

  std::vector<int32_t> GeomUpdateFlags;  // as read; no operation uses them
};

}  // namespace solver
