// The column window's side of the cover region and bar upkeep: the region
// built with the progress window (its Cancel stops the offset), the
// diameter and cover boxes' values applied to the bars with the questions
// and messages they need, and the bars outside the concrete removed after a
// load. The data side is ColumnCoverRegion and ColumnBarUpkeep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "design/rccolumn/ColumnCoverRegion.h"

class TfrmVBOEll;

class TVBOCoverUpkeep {
 public:
  explicit TVBOCoverUpkeep(TfrmVBOEll& window);

  // The progress window of a build (the column window's own by default; a
  // test may stand in).
  std::function<std::unique_ptr<TCoverRegionProgress>()> MakeProgress;
  // RemoveInadmissibleBars reports the removed bars; cleared by the window
  // for one run after a load, set again at the end of every run.
  bool BarMessage = true;

  // Rebuilds the cover region for the cover (m) unless it holds that cover
  // already; a fault is shown under its title and leaves the region empty.
  TCoverRegionOutcome CalcBetonfedesPolyList(double cover);
  // The diameter box's value (m) given to the selected bars.
  void ApplyDiameter(double metres);
  // After the region: asks, then slides or removes the bars that break the cover (m).
  void ApplyCoverToBars(double cover);
  // The cover box changed: the region, then the bars.
  void CoverChanged(double cover);
  // The bars whose centre is outside the concrete go; their number.
  int32_t RemoveInadmissibleBars();
  // The smallest clear cover of the bars (m), which the cover box takes
  // after a column section was loaded; 0 without bars, outline or a cover
  // of at least 1 mm.
  double CoverOfBars();

 private:
  void Redraw();
  void EnsurePickPolygons();
  TfrmVBOEll& w_;
};
