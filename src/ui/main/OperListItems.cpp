/*
 * Turns an undo history into rows for a drop-down list. An OperSourceOf overload copies the ranges
 * and wraps the step lookup, and OperListItems walks one of the ranges to build the rows. The
 * ranges are a snapshot while the lookup stays live, so a source has to be made anew once the
 * history moves.
 */
#include "ui/main/OperListItems.h"

#include <algorithm>

#include "foundation/stores/DataBaseUndo.h"
#include "ui/main/DateTimeText.h"
#include "ui/views/DesktopUndo.h"

TOperSource OperSourceOf(const TDataBaseUndo& history) {
  TOperSource s;
  history.GetUndoRedoRange(s.CanUndo, s.UndoFrom, s.UndoTo, s.CanRedo, s.RedoFrom, s.RedoTo);
  // Captured by reference, so the history must outlive the source.
  s.StepInfo = [&history](int32_t i, std::string& name, TUndoTime& time) { history.GetStepInfo(i, name, time); };
  return s;
}

TOperSource OperSourceOf(const TDesktopUndo& undo) {
  TOperSource s;
  undo.GetUndoRedoRange(s.CanUndo, s.UndoFrom, s.UndoTo, s.CanRedo, s.RedoFrom, s.RedoTo);
  // Undo switched off by a running tool offers nothing, as the buttons do.
  s.CanUndo = s.CanUndo && undo.CanUndo();
  s.CanRedo = s.CanRedo && undo.CanRedo();
  s.StepInfo = [&undo](int32_t i, std::string& name, TUndoTime& time) { undo.GetUndoStepInfo(i, name, time); };
  return s;
}

namespace {

TOperItem Item(const TOperSource& s, int32_t step, int32_t target) {
  std::string name;
  TUndoTime time = 0;
  s.StepInfo(step, name, time);
  return {datetext::FormatDateTime("t  ", time) + name, target};
}

}  // namespace

std::vector<TOperItem> OperListItems(const TOperSource& s, bool redo) {
  std::vector<TOperItem> items;
  if (!s.StepInfo) return items;
  if (!redo && s.CanUndo) {
    for (int32_t a = s.UndoFrom; a >= s.UndoTo; --a) items.push_back(Item(s, a, a));
  } else if (redo && s.CanRedo) {
    // With a redo range of 6 to 8 the rows name steps 5, 6 and 7 and carry targets 6, 7 and 8.
    for (int32_t a = s.RedoFrom; a <= s.RedoTo; ++a) items.push_back(Item(s, a - 1, a));
  }
  return items;
}

int32_t OperListBoxHeight(int32_t itemCount, int32_t itemHeight) {
  // The product is taken in 64 bits so that a long list cannot overflow before the cap; 30 rows of
  // 16 give 482, cut to 480.
  const int64_t h = int64_t(std::max(itemCount, 0)) * itemHeight + 2;
  return int32_t(std::min<int64_t>(h, kOperListMaxHeight));
}

void OperListHover(int32_t& hover, int32_t item, const std::function<void(int32_t, bool)>& setSelected) {
  if (item < 0 || item == hover) return;
  if (item > hover) {
    // From hover -1, item 2 selects rows 0 to 2; going back to item 0 then deselects 1 and 2.
    for (int32_t i = hover + 1; i <= item; ++i) setSelected(i, true);
  } else {
    for (int32_t i = item + 1; i <= hover; ++i) setSelected(i, false);
  }
  hover = item;
}
