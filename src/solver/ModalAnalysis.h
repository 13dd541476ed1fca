// Natural vibrations: the lowest eigenpairs of K phi = omega^2 M phi with a
// lumped or consistent mass, on the plain stiffness or, in second order, on
// the stiffness with the geometric stiffness of a saved static state.
#pragma once

#include <cstdint>
#include <memory>

#include "solver/IOFile.h"
#include "solver/StaticAnalysis.h"

namespace solver {

class TModalControl {
 public:
  explicit TModalControl(TModel& model);  // reads the line after the block's title

  TModel& Model;
  bool SecondOrder = false;
  int32_t MaxIterations = 0;
  int32_t EigenvalueCount = 0;
  int32_t SubspaceSize = 0;
  bool LoadsToMasses = false;
  int32_t MassDefinition = 1;  // 0 none, 1 lumped, 2 consistent
  int32_t SolutionMethod = 1;  // kept only: subspace iteration serves every method
  double EigenvalueTolerance = 0;
  double EigenvectorTolerance = 0;
};

class TModal : public TAnalysis {
 public:
  explicit TModal(TModel& model);
  void Run() override;

  std::unique_ptr<TModalControl> Control;
  // Set by tests to put the matrices on scratch files whatever the free memory.
  static bool ForceMatrixFile;
};

// Reads the eigen-analysis counts shared by the modal and buckling controls
// and refuses counts the subspace iteration cannot work with.
void CheckEigenCounts(TIOFile& f, int32_t& p, int32_t& q, int32_t& iterations);

// Hands the eigenvalues, their errors and the mode shapes (q vectors of the
// set X) of a finished modal or buckling run to the model's hooks.
void HandOverEigenResults(TModel& m, int32_t iterations, int32_t q, const double* eigenvalues,
                          const double* errors, const double* X);

}  // namespace solver
