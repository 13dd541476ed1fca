// The column check as the column window runs it: the progress window is shown
// while the driver of the result desktop computes the interaction surface,
// the result table's rows are checked (RunColumnCheck), what stopped the
// check or a row the design code refused is shown, the N level combo takes
// the driver's levels and the result panels are framed and drawn again.
#pragma once

#include <cstdint>
#include <functional>

#include "design/rccolumn/ColumnCheckRun.h"

class TComboBox;
class TComponent;
class TEUCinoutdrw;
class TLabelMertek;
class TVBOMultiTaskDesktop;

// The N level combo of the check page: its label's value list becomes the
// driver's levels and the combo's items are built from it; the item of the
// panel's current level is selected (none when that level is not listed).
void FillColumnLevelCombo(const TEUCinoutdrw& driver, int32_t panel, TLabelMertek* label, TComboBox* combo);

// The check run. The progress window exists only while the driver runs and
// is freed in every case (an exception goes on to the caller). A row the
// design code refused gives one message and the rows are still checked; a
// check that left entries in the model's error list shows them, and its
// outcome is not valid, so the window stays on the input page. With a valid
// outcome the level combo is filled and every result panel is framed and
// drawn again. `desktop` may be null (no result panels yet); then only the
// driver given runs.
TColumnCheckOutcome ExecuteColumnCheck(TEUCinoutdrw& driver, TVBOMultiTaskDesktop* desktop, TColumnResultTable* table,
                                       const TColumnCheckSubject& subject, TLabelMertek* levelLabel,
                                       TComboBox* levelCombo);

// The display dialog of the active result panel. When the results are not
// valid and the window has a cross-section and a column section, runCheck
// comes first (a failed check still opens the dialog on the view data there
// is). After OK the dialog's switches are in the driver (copied to every
// panel with apply to all), the level combo shows the chosen level, the
// panels are framed again and the chosen mode goes to the active panel, or
// to every panel with apply to all. True for OK.
bool ExecuteColumnDisplayDialog(TVBOMultiTaskDesktop& desktop, bool resultsValid, bool canCheck,
                                const std::function<bool()>& runCheck, TComboBox* levelCombo,
                                TComponent* owner = nullptr);

// The level combo's choice (closing, changing or clicking it): when item + 1
// differs from the active panel's level, it becomes that level and the panel
// is drawn again. True when the level changed.
bool ChooseColumnLevel(TVBOMultiTaskDesktop& desktop, int32_t item);
