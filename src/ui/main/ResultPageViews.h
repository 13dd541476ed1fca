// What the result pages' controls read of the views and change in them, and
// where every view goes after an analysis run. Kept apart from the controls'
// module: the views' headers and the tree combo's cannot meet in one unit.
#pragma once

#include <cstdint>
#include <string>

#include "ui/views/ResultDisplayState.h"

class TKorvDataBase;
class TViewData;
struct TResultSets;

// A view's result choice as the page controls read it.
struct TViewChoice {
  uint8_t AnalysisKind = 0;
  uint8_t EnvelopeKind = 0;
  uint8_t DisplayKind = 0;
  int32_t CaseId = 0;
  int32_t Component = 1;
  float Scale = 0;  // of the shown component
  TPageRecord Page{};  // the record of the page asked for
};
TViewChoice ViewChoice(const TViewData& view, int32_t page);
void SetViewResultCase(TViewData& view, uint8_t kind, int32_t entry, uint8_t special, int32_t step);
void SetViewComponent(TViewData& view, int32_t component);
void SetViewDisplayKind(TViewData& view, uint8_t kind);
// The scale of the view's shown component.
void SetViewScale(TViewData& view, float scale);
void InvalidateView(TViewData& view);

// Display kind 4 (along section lines and planes) needs a section line or
// plane in the model and one switched on in the view: otherwise the kind
// the view keeps (its present one, 1 when that is 4) and the refusing text.
// Other kinds pass unchanged with an empty text.
uint8_t CheckSectionDisplayKind(TKorvDataBase& db, const TViewData& view, uint8_t requested, std::string& message);

// Where every view goes after an analysis run (the parameter record's
// first byte gives the type that ran: 0 linear static, 1 nonlinear static,
// 2 / 3 vibration first / second order, 4 buckling).
struct TResultMove {
  bool Move = false;  // the result set of the run has cases
  uint8_t AnalysisKind = 0;
  int32_t Entry = 1;
  uint8_t Special = 0;
  int32_t Step = 1;
  bool KeepSpecial = false;        // linear: each view keeps its own special kind
  bool KeepEntry = false;          // linear: each view keeps its case, the first when out of range
  bool DesignCombination = false;  // nonlinear design combination: component 3, display kind 3
};
TResultMove ResultMoveAfterRun(const TResultSets* sets, uint8_t runType);
// Moves one view (forced) as the run asks.
void MoveViewAfterRun(TViewData& view, const TResultMove& move, const TResultSets* sets);
