// What the drop-down list beside the undo and redo buttons offers: one row
// per step of an undo history (its time and name) with the step that a click
// on the row moves the history to, the list's height, and the rows a hover
// marks. Kept apart from the list window, so that it is tested on a history
// alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stores/DataBaseUndoFwd.h"

class TDesktopUndo;

// 0 the model's undo list, 1 its redo list, 2 and 3 those of a given history.
enum class TOperListMode : uint8_t { ModelUndo = 0, ModelRedo = 1, HistoryUndo = 2, HistoryRedo = 3 };

inline bool IsRedoMode(TOperListMode m) { return m == TOperListMode::ModelRedo || m == TOperListMode::HistoryRedo; }
inline bool IsModelMode(TOperListMode m) { return m == TOperListMode::ModelUndo || m == TOperListMode::ModelRedo; }

struct TOperItem {
  std::string Text;  // short time, two blanks, the step name
  int32_t Target;    // the step a click undoes or redoes to
};

// The ranges and steps of one history, as the model's desktop or the history
// itself answers them.
struct TOperSource {
  bool CanUndo = false, CanRedo = false;
  int32_t UndoFrom = 0, UndoTo = 0, RedoFrom = 0, RedoTo = 0;
  std::function<void(int32_t, std::string&, TUndoTime&)> StepInfo;
};
TOperSource OperSourceOf(const TDataBaseUndo& history);
TOperSource OperSourceOf(const TDesktopUndo& undo);

// Undo: the present step down to step 1, each row naming its own step. Redo:
// the targets upwards, each row naming the step below its target (the
// operation that redoing repeats). Empty when the history cannot move.
std::vector<TOperItem> OperListItems(const TOperSource& source, bool redo);

constexpr int32_t kOperListMaxHeight = 480;
// The list box: the rows and its 2-pixel frame, at most 480 pixels; the
// window adds 6.
int32_t OperListBoxHeight(int32_t itemCount, int32_t itemHeight);
constexpr int32_t OperListFormHeight(int32_t listBoxHeight) { return listBoxHeight + 6; }

// The hover marks every row from the first down to the one under the mouse:
// moving down selects the rows passed, moving up deselects them. item is -1
// off the rows (nothing changes); hover is updated.
void OperListHover(int32_t& hover, int32_t item, const std::function<void(int32_t, bool)>& setSelected);
