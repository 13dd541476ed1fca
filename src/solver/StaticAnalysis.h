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

  // Bytes of the arrays per load case that an analysis allocates:
  // vectorSets vector sets of neq x CaseCount doubles, nodeArrays node
  // arrays, and per element kind its nodal forces (when nodalForces) and
  // stateStores integration-point stores, as far as these stay in memory.
  double CaseArrayBytes(int32_t vectorSets, int32_t nodeArrays, bool nodalForces, int32_t stateStores) const;
  // Whether arrays of `bytes` fit the memory a run may take; when not, the
  // error kErrOutOfMemory with the megabytes needed in Item.
  static bool MemoryFits(double bytes);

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
  // The norms of one iteration over every value of the vector sets.
  struct TNorms {
    double EdU = 0;  // |R.dU|
    double EU = 0;   // |R.U|
    double Pa = 0;   // the work of the applied loads along U
    double D = 0;    // |dU|
    double NU = 0;   // |U|, at least 1e-7
    double R = 0;    // |R|
    double P = 0;    // |P|
    double dE = 0;   // dU . R, signed
  };

  static int32_t Position(int64_t p);
  double ControlValue(int32_t k) const;
  bool Poll();
  // An error code is set or a stop was asked for.
  bool Failed();

  // The run, step by step; each step answers false when the run ends (an
  // error or a stop), and Close follows in every case.
  void Analyse();
  // Vector sets, element stores and node arrays; the matrix's plan begun.
  bool SetUp();
  // The plan finished and the stiffness matrix in memory or on ".st0" (only
  // the plan when make is false); false when the run cannot go on.
  bool SetUpMatrix(bool make);
  // The reference loads P, prescribed displacements and the load totals.
  bool AssembleLoads();
  // F of the initial strains, or on a restart the saved state.
  bool StartState();
  // The increments first_ .. last_ and the overall range.
  void SetIncrementRange();
  // One increment: Newton-Raphson iterations until convergence, then its
  // results and, when asked, its restart state.
  bool RunIncrement(int32_t k);
  // Ends the run with the singular-stiffness error for that many equations
  // (marked in the zero-pivot table); false.
  static bool Singular(int32_t equations);
  bool RenewalDue(int32_t i, bool first, int32_t grade);
  void AssembleStiffness(bool first, bool geometric);
  // K assembled, constrained and decomposed; on the first iteration the
  // zero-diagonal check and the conditioning estimator.
  bool RenewStiffness(bool first, int64_t at);
  // dU := K^-1 R; on the first iteration the estimator's check.
  bool SolveCorrection(bool first, int64_t at);
  // Displacement control: the load factor that keeps the control freedom.
  void ControlLoadFactor(int32_t i, double dl);
  bool UpdateDisplacements();
  // F of the current displacements; R follows from it.
  bool EquilibratedForces();
  TNorms Norms() const;
  bool Converged(const TNorms& n, bool first) const;
  // 2 while the iterations behave; lower grades renew the stiffness.
  static int32_t DivergenceGrade(const TNorms& n, const TNorms& previous, bool ok, bool first, int32_t i,
                                 int32_t grade);
  void ReportIncrement(int32_t k, int32_t i, bool ok, const TNorms& n);
  void SaveRestartState();
  void Close();

  TMatrixArray matrix_;
  TScratchFile file_;
  bool inMemory_ = false;
  bool planned_ = false;      // a plan of the matrix begun and not finished
  double caseBytes_ = 0;      // of the arrays per case
  double* K_ = nullptr;            // the matrix in memory, or null
  TScratchFile* kFile_ = nullptr;  // or its file
  std::vector<double> P_, F_, R_, U_, dU_, W_, UP_;
  int32_t control_ = 0;  // equation of the control freedom
  double lambda_ = 0, dLambda_ = 0;
  int32_t first_ = 1, last_ = 1;  // increments of the run
};

}  // namespace solver
