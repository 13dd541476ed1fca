// Static analysis: first or second order, linear or non-linear, in load
// increments along a control curve with Newton-Raphson iterations, results
// to the model's hooks after every increment, and restart from the saved
// state of an earlier run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/MatrixArray.h"
#include "solver/ScratchFile.h"

namespace solver {

class TModel;

// Results of one increment, handed to the hook IncrementResults.
struct TIncrementRecord {
  int32_t Increment = 0;
  int32_t Iterations = 0;
  double LoadFactor = 0;
  double ForceNorm = 0;
  double DisplacementNorm = 0;
  double EnergyNorm = 0;
  double ConditionError = 0;
  double ControlCurveValue = 0;
  bool Converged = false;
};

// The common root of the analyses: lays out the profile of the model.
class TAnalysis {
 public:
  explicit TAnalysis(TModel& model);
  virtual ~TAnalysis() = default;
  TAnalysis(const TAnalysis&) = delete;
  TAnalysis& operator=(const TAnalysis&) = delete;
  virtual void Run() = 0;

  TModel& Model;
};

class TStaticControl {
 public:
  // Largest number of increments and of iterations an input may ask for.
  static constexpr int32_t kMaxIncrements = 1000000;
  static constexpr int32_t kMaxIterations = 1000000;

  // Reads the line after the title of the control block.
  explicit TStaticControl(TModel& model);

  TModel& Model;
  bool GeometricNonlinearity = false;
  bool MaterialNonlinearity = false;
  bool AnyCriterion = false;
  int32_t ControlMethod = 2;  // 1 displacement, 2 load control
  int32_t MaxIterations = 1;
  int32_t UpdateInterval = 0;
  double DisplacementTolerance = 0, ForceTolerance = 0, EnergyTolerance = 0;
  int32_t ControlCurve = 0;
  int32_t ControlNode = 0;
  int32_t ControlDirection = 0;
};

class TStatic : public TAnalysis {
 public:
  explicit TStatic(TModel& model);
  void Run() override;

  void ReadRestartFile();
  void WriteRestartFile() const;

  double LoadFactor = 0;
  std::unique_ptr<TStaticControl> Control;
  TIncrementRecord IncrementRecord;

  // Set by tests to put the stiffness matrix on the scratch file whatever
  // the free memory.
  static bool ForceMatrixFile;

 private:
  double ControlValue(int32_t k) const;
  void Analyse();
  void Close();
  bool Poll();

  TMatrixArray matrix_;
  TScratchFile file_;
  std::vector<double> P_, F_, R_, U_, dU_, W_, UP_;
};

}  // namespace solver
