// Intersection of the selected lines with each other: wherever two of them
// cross, or a free node lies on one of them, within the editing tolerance,
// a node is placed (or one there reused) and the lines are split there.
// Lines carrying a selected line support count as selected.
#pragma once

#include <cstdint>
#include <functional>

class TKorvDataBase;
class TLineIntegration;

// The undo step's name.
constexpr int32_t kTextIntersectionStep = 15;

enum class TIntersectionOutcome : uint8_t {
  NoLines,    // the model has no line: nothing happened
  Cancelled,  // nothing was selected (or the selection was cancelled): nothing happened
  Done,       // an undo step was recorded and the selected lines intersected
};

// selectModal: asks the user for lines (or line supports) when none is
// selected; true when the selection closed with OK. The selection is empty
// afterwards whenever the lines were intersected.
TIntersectionOutcome RunLineIntersection(TKorvDataBase& db, TLineIntegration& engine,
                                         const std::function<bool()>& selectModal);
