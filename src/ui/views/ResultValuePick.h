// What a pick on a view that shows results reads and shows: for each result
// component the view's change bit that brings its family up to date, the
// value window's fill, whether a second extreme is read, and the records
// of the model's result queries turned into a fill request.
#pragma once

#include <cstdint>

class TResultValueWindow;
struct TErtekRequest;

enum class TValueFill : uint8_t {
  None, Displacement, Influence, NodalSupport, LineSupport, SurfaceSupport, Spring, Gap, BucklingShape,
  ModeShape, BarForces, BarStresses, SteelFirst, SteelSecond, SteelThird, SteelUtilisation, SurfaceForces,
  SurfaceStresses, SurfaceForceRatios, BedModulus, SurfaceReinforcement, PlateDesignLengths,
  AppliedReinforcement, CrackWidth, ReinforcementCheck, ReinforcementCheckSecond,
};

struct TResultValueFamily {
  int32_t Bit = -1;          // the view's change bit; -1 none
  TValueFill Fill = TValueFill::None;
  bool SecondSet = false;    // both extremes read as two value sets
  bool QueryOnly = false;    // queried, but no window (component 61)
  bool NeedsRebarParams = false;  // nothing without reinforcement parameters
};

// The family of a result component id; Fill None for ids without a window.
TResultValueFamily ResultValueFamilyOf(int32_t id);

// Calls the window's fill operation of the family (nothing for None).
void CallValueFill(TResultValueWindow& window, TValueFill fill, const TErtekRequest& request);
