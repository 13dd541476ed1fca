// The result processing of one pass: what the solver left in the window's
// work stores becomes blocks of the result file, with the result index and
// the per-result headers, and the display scales of what was renewed start
// anew.
#pragma once

#include <cstdint>
#include <string>

class TCalcWindow;

class TSzamFeldObj {
 public:
  explicit TSzamFeldObj(TCalcWindow& window) : window_(window) {}
  // The whole processing of the pass. Nothing can stop it; should a step
  // fail, what the pass stored so far goes again before the error passes on.
  void Run();

  // The displacement blocks of nodes, line middles and surface centres.
  void StoreDisplacements();
  // The centres of the surface elements from their corners and edge middles,
  // for every result of the pass: all six components, or for quadrilateral
  // plates and shells of a static run (allSix false) the translations only.
  void SurfaceCentreDisplacements(bool allSix);
  // Linear static: one index entry per load case, the increment headers and
  // the equilibrium records.
  void StoreLinearIndex();
  // Nonlinear static (one pass): the parameter set, index entry, equilibrium
  // and increment headers of this run, after those stored before.
  void StoreNonlinearIndex();
  // Vibration (first or second order) and buckling: the mode shapes, the
  // run's parameters, its entry, the modes and (vibration) the masses.
  void StoreVibrationModes();
  void StoreBucklingModes();
  // The message callback of the combination builder.
  void ShowMessage(int32_t textId, bool show);

 private:
  void StoreSteps();
  TCalcWindow& window_;
};
