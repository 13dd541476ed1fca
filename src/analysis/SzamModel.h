// The solver as the calculation window runs it: progress and messages go to
// the window, the stop test to its stop state, and every result the solver
// hands over becomes records of the window's work stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/Model.h"

class TCalcWindow;

// Error-list codes, and texts, of a vibration or buckling run whose
// subspace iteration converged fewer modes than asked: the modes stored in
// the record's Value, those asked in its SecondValue.
constexpr int32_t kErrorFewerModes = 12651, kErrorFewerFactors = 12652;

class TSzamModel : public solver::TModel {
 public:
  // baseName: the input's path without extension.
  TSzamModel(TCalcWindow& window, std::string baseName);
  // Reads the input (apart from construction, so that the hooks below are
  // reached while reading).
  void Open() { Create(baseName_); }

  // Progress, messages, the stop test and the step texts.
  void StepProgress(int32_t position) override;
  void ShowStep(const std::string& text, int32_t count, int32_t interval) override;
  void SetOverallRange(int32_t total, int32_t interval) override;
  void OverallProgress(int32_t position) override;
  bool Stopped() override;
  void GetText(int32_t id, std::string& text) override;

  // The hand-over, in the solver's slot order.
  void NodalDisplacements(const double* values) override;
  void BeamResults(const double* values) override;
  void WinklerBeamSupportResults(const double* values, int32_t index) override;
  void WinklerTBeamSupportResults(const double* values, int32_t index) override;
  void TrussResults(const double* values, int32_t index) override;
  void TBeamResults(const double* values, int32_t index) override;
  void SpringResults(const double* values) override;
  void GapResults(const double* values) override;
  void MembraneQ8Results(const double* values, int32_t index) override;
  void MembraneT6Results(const double* values, int32_t index) override;
  void PlateQ9Results(const double* values, int32_t index) override;
  void PlateT6Results(const double* values, int32_t index) override;
  void PlateQ9StiffnessData(const double* values) override;
  void WinklerQ8SupportResults(const double* values, int32_t index) override;
  void WinklerT6SupportResults(const double* values, int32_t index) override;
  void PlateT6StiffnessData(const double* values) override;
  void IncrementResults(const solver::TIncrementRecord& record) override;
  void EigenResults(int32_t iterations, int32_t modeCount, const double* eigenvalues,
                    const double* errors) override;
  void ConstrainedLoadTotals(const double* values) override;
  void LoadResultants(const double* values) override;
  void SeismicMasses(const double* values) override;

  // The nonlinear run's increment under way; 0 outside one.
  virtual int32_t CurrentIncrement() const;
  // Result cases the hooks store: the linear input's extra case is left out.
  int32_t ResultCases() const;
  // The program's text of a solver step code; empty for codes it has none of.
  static int32_t StepTextId(int32_t code);

 private:
  // Static runs only, and of a nonlinear run only the increments it keeps.
  bool StaticKind() const;
  bool KeptIncrement() const;
  // Where a nonlinear run that keeps every increment puts this one's block.
  int32_t IncrementBase(int32_t block) const;
  // A hand-over that puts records at a computed place first zero-fills the
  // case's block when it lies beyond the store's end.
  // The support's reaction of case c with the loads it takes directly
  // taken off, into the support force store (a support along an edge once
  // its third spring is in).
  void TakeSupportForce(int32_t c, int32_t support, int32_t position, const double* values);
  // The support force entry of case c, after zero entries for every
  // support of each case up to it.
  int64_t SupportEntry(int32_t c, int32_t support);
  // An edge support on an elastic bed: its three linearised records of
  // forces per unit length, every case.
  void TakeEdgeBedForces(const double* values, int32_t support);
  // One surface element's forces into its record of each case: a membrane
  // fills nx, ny, nxy; a plate mx, my, mxy (sign reversed), vx, vy.
  void TakeSurfaceForces(const double* values, int32_t index, const std::vector<int32_t>& surfaces,
                         int32_t nodes, bool plate);
  // The first two of the six values per plate element and case (its bed
  // moduli in x and y) of a second-order run.
  void TakeSurfaceModuli(const double* values, const std::vector<int32_t>& surfaces);
  // A surface bed's three reactions at its nodes, the whole record anew.
  void TakeSurfaceBedForces(const double* values, int32_t index, const std::vector<int32_t>& surfaces,
                            int32_t nodes);
  void PutInBlock(class TSwapFile& store, int32_t c, int32_t block, int32_t index, const void* record);

  TCalcWindow& window_;
  std::string baseName_;
  int32_t range_ = 100, step_ = 1, phaseStep_ = 1;
  int32_t bandOffset_ = 5;
  int32_t modes_ = 0;  // the modes an eigenvalue run stored
  double edge_[3][6] = {};  // the three springs of a support along an edge
  double bandScale_ = 0.9;
};
