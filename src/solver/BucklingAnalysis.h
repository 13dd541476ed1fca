// Linear buckling: the lowest critical factors of the stress state saved by
// a static run, K phi = lambda (-Kg) phi, and their buckling shapes.
#pragma once

#include <cstdint>
#include <memory>

#include "solver/StaticAnalysis.h"

namespace solver {

class TBucklingControl {
 public:
  explicit TBucklingControl(TModel& model);  // reads the line after the block's title

  TModel& Model;
  bool Nonlinear = false;  // chooses only the title of a listing
  int32_t MaxIterations = 0;
  int32_t EigenvalueCount = 0;
  int32_t SubspaceSize = 0;
  int32_t SolutionMethod = 1;
  double EigenvalueTolerance = 0;
  double EigenvectorTolerance = 0;
};

class TBuckling : public TAnalysis {
 public:
  explicit TBuckling(TModel& model);
  void Run() override;

  std::unique_ptr<TBucklingControl> Control;
  static bool ForceMatrixFile;
};

}  // namespace solver
