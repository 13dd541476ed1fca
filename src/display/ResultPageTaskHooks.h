// What the idle tasks of the result pages need of the main window and of
// the design and diagram windows that sit above the result display. Each
// unset hook does nothing or gives the neutral answer written beside it.
#pragma once

#include <cstdint>
#include <functional>

struct TResultPageTaskHooks {
  // The page's tab made the main window's active page (page kind 0 static,
  // 1 vibration, 2 buckling, 3 reinforced concrete, 4 steel).
  std::function<void(int32_t pageKind)> ShowPage;
  // The main window's result page kind.
  std::function<void(int32_t pageKind)> SetResultPageKind;
  // The page's toolbar controls enabled or disabled; off also empties the
  // scale edit.
  std::function<void(int32_t pageKind, bool on)> EnablePageControls;
  // The page's case combo refilled, then its component and display kind
  // combos (refresh: the display kind combo also refreshes the views).
  std::function<void(int32_t pageKind)> RefillCaseCombo;
  std::function<void(int32_t pageKind, bool refresh)> FillComponentAndDisplayCombos;
  // The result toolbar follows the active view.
  std::function<void()> SyncResultToolbar;
  // The save question about stale results: 6 saved, 7 not saved (both go
  // on), anything else cancels. Unset: the model file commands ask.
  std::function<int32_t()> AskSaveChanges;
  // The result diagram window of a beam or rib, shown modally; false when
  // it does not accept the line. Unset: false.
  std::function<bool(int32_t line)> ShowBarResultDiagram;
  // The utilisation diagram window of a steel design group, shown modally.
  std::function<void(int32_t group)> ShowUtilisationDiagram;
  // Whether a truss, beam or rib has steel design results. Unset: false.
  std::function<bool(int32_t line)> HasSteelDesignResults;
  // Whether a surface element has a crack width of the component (114 to
  // 119). Unset: false.
  std::function<bool(int32_t surface, int32_t component)> HasCrackWidth;
  // Whether the buckling (2) or steel (4) page's tab is enabled. Unset: true.
  std::function<bool(int32_t pageKind)> PageEnabled;
};
TResultPageTaskHooks& ResultPageTaskHooks();
