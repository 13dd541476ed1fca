// Builds the design-force rows of the column result table from the beam
// results of the selected beam elements and the result case shown: one row
// per element for a load case, rows of the extremes of N and of the end
// moments for an envelope or the governing combinations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/rccolumn/SwapVRIge.h"

class TKorvDataBase;

// The result case shown in the active view.
struct TColumnResultCase {
  uint8_t Mode = 0;          // 0 one load case, 1-3 envelope kinds, 4-6 governing-combination kinds
  uint8_t AnalysisKind = 1;  // 1 linear static, otherwise second-order static
  int32_t CaseId = 0;
};

struct TColumnRowOptions {
  bool SpecialRows = true;  // rows of the code's column parameters and a separator first
  bool TwoEnds = true;
  int32_t CodeId = 0;       // design code id (1: one special row)
};

struct TColumnRowBuildResult {
  int32_t RowCount = 0;
  // One line per element that gave no row (for example one added after the
  // analysis, which has no beam results).
  std::vector<std::string> Errors;
};

// Appends the special rows (-5, or -5, -4, -3) and a separator row.
void AddSpecialRows(TSwapVRIge& rows, int32_t codeId);

// Builds the rows of the selected beam elements. Mode 0 empties the store
// first; modes 1 to 6 append; other modes build nothing. progress(i, count)
// is called per line when given. An element without results is skipped with
// a line in Errors.
TColumnRowBuildResult BuildColumnRows(TKorvDataBase& db, const TColumnResultCase& rc, const TColumnRowOptions& options,
                                      TSwapVRIge& rows, const std::function<void(int32_t, int32_t)>& progress = {});
