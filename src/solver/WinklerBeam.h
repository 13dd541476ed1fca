// Elastic (Winkler) foundations along beams and ribs: per unit length a
// curve-law spring in each local direction on the member's displacement.
#pragma once

#include "solver/Beam.h"
#include "solver/Beam3.h"

namespace solver {

class TWinklerBeamSupport : public TBeam {
 public:
  TWinklerBeamSupport();
  void Create(TModel& model) override;
  void ReadElements() override;
  void ReadLoads() override { TElement::ReadLoads(); }
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t, bool, TElementMatrix&) override {}
  void InitAnalysis() override {}
  void AssembleElementLoads(double*) override {}
  void EvaluateEquilibratedLoads() override;
  void ApplyLoadFactor(double) override {}
  void WriteResults() override;

 private:
  // Rows u, v, w, θx (θy, θz zero) of the beam's interpolation at ξ:
  // L[6 * row + column] for node a.
  void Interpolation(double xi, int a, double* L) const;
};

class TWinklerTBeamSupport : public TTBeam {
 public:
  TWinklerTBeamSupport();
  void Create(TModel& model) override;
  void ReadElements() override;
  void PrepareElement(int32_t index) override;
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override;
  void MassMatrix(int32_t, bool, TElementMatrix&) override {}
  void AssembleElementLoads(double*) override {}
  void EvaluateEquilibratedLoads() override;
  void WriteResults() override;
};

// Foundation stiffness of direction j (0-based) of element index at strain x.
double FoundationModulus(const TElement& kind, int32_t index, int j, double x, uint8_t curveKind);

}  // namespace solver
