/*
 * Reads and changes the selected bit of the bars in a column section, and wraps a change of the
 * bars in an undo step. Callers give a bar's 1-based number within its section, which is turned
 * into the list's own index before a flag or record is touched. The selection lives in the list's
 * flags, so nothing is kept here between calls.
 */
#include "design/rccolumn/VBOBarSelection.h"

#include <cmath>

#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOListUndo.h"

namespace {

int64_t StoreIndex(const TVBOKmtList& list, int64_t section, int32_t j) { return list.BarIndex(section, j); }

// Coordinates and diameters are compared exactly and in order, so two different bars that swapped
// places in the list count as a change.
bool SameBars(const std::vector<TColumnBarRec>& a, const std::vector<TColumnBarRec>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Y != b[i].Y || a[i].Z != b[i].Z || a[i].D != b[i].D) return false;
  return true;
}

}  // namespace

std::vector<TColumnBarRec> SectionBars(const TVBOKmtList& list, int64_t section) {
  const int32_t n = list.BarCount(section);
  std::vector<TColumnBarRec> bars(size_t(n > 0 ? n : 0));
  for (int32_t j = 1; j <= n; ++j) list.GetBar(StoreIndex(list, section, j), bars[size_t(j - 1)]);
  return bars;
}

bool BarSelected(const TVBOKmtList& list, int64_t section, int32_t j) {
  const int64_t b = StoreIndex(list, section, j);
  // An index of 0 or less stands for no bar and reads as unselected; SetBarSelected ignores it in
  // the same way.
  return b > 0 && list.BarHasFlag(b, kBarSelected);
}

void SetBarSelected(TVBOKmtList& list, int64_t section, int32_t j, bool on) {
  if (const int64_t b = StoreIndex(list, section, j); b > 0) list.SetBarFlag(b, kBarSelected, on);
}

void ToggleBarSelection(TVBOKmtList& list, int64_t section, int32_t j) {
  SetBarSelected(list, section, j, !BarSelected(list, section, j));
}

// A mode other than invert and select clears the bit, so an unknown value acts as deselect.
void ApplyModeToBar(TVBOKmtList& list, int64_t section, int32_t j, uint8_t mode) {
  if (mode == kVBOInvertMode)
    ToggleBarSelection(list, section, j);
  else
    SetBarSelected(list, section, j, mode == kVBOSelectMode);
}

void SelectAllBars(TVBOKmtList& list, int64_t section, uint8_t mode) {
  const int32_t n = list.BarCount(section);
  if (mode == kVBOInvertMode) {
    for (int32_t j = 1; j <= n; ++j) ToggleBarSelection(list, section, j);
    return;
  }
  list.SelectAll(mode == kVBOSelectMode);
}

void SelectBarsWhere(TVBOKmtList& list, int64_t section, uint8_t mode,
                     const std::function<bool(double y, double z)>& inside) {
  const int32_t n = list.BarCount(section);
  for (int32_t j = 1; j <= n; ++j) {
    TColumnBarRec r{};
    if (!list.GetBar(StoreIndex(list, section, j), r)) continue;
    if (inside(r.Y, r.Z)) ApplyModeToBar(list, section, j, mode);
  }
}

bool PickBarForDrag(TVBOKmtList& list, int64_t section, int32_t j, bool shiftOrCtrl) {
  if (j < 1 || j > list.BarCount(section) || BarSelected(list, section, j)) return false;
  // The old selection has to go first; clearing it after the next line would drop bar j as well.
  if (!shiftOrCtrl) list.SelectAll(false);
  SetBarSelected(list, section, j, true);
  return true;
}

TVBOSelectedDiameter SelectedDiameter(const TVBOKmtList& list, int64_t section) {
  TVBOSelectedDiameter out;
  const int32_t n = list.BarCount(section);
  for (int32_t j = 1; j <= n; ++j) {
    if (!BarSelected(list, section, j)) continue;
    TColumnBarRec r{};
    list.GetBar(StoreIndex(list, section, j), r);
    if (out.Kind == TVBOSelectedDiameter::kNone) {
      out.Kind = TVBOSelectedDiameter::kCommon;
      // Later bars are compared with this first diameter: 16, 16 and 20 mm give kMixed with D 0 at
      // the third bar, and the loop ends there.
      out.D = r.D;
    } else if (std::fabs(double(r.D) - out.D) > 1e-6) {
      out.Kind = TVBOSelectedDiameter::kMixed;
      out.D = 0;
      return out;
    }
  }
  return out;
}

std::vector<int32_t> SelectedBars(const TVBOKmtList& list, int64_t section) {
  std::vector<int32_t> out;
  const int32_t n = list.BarCount(section);
  for (int32_t j = 1; j <= n; ++j)
    if (BarSelected(list, section, j)) out.push_back(j);
  return out;
}

bool ChangeSectionBars(TVBOEllSession& session, const std::string& stepName,
                       const std::function<void(TVBOKmtList& columns)>& change) {
  TVBOKmtList& list = session.Columns;
  // The copy must be taken before change runs, because the comparison below needs the old bars.
  // The pending step is then closed on each path: cancelled on a throw, dropped when the bars
  // match, committed otherwise.
  const std::vector<TColumnBarRec> before = SectionBars(list, 1);
  list.Undo().BeginStepDefault(stepName);
  try {
    change(list);
  } catch (...) {
    list.Undo().CancelPending();
    throw;
  }
  // A change that touches just the selection flags compares equal here, so it leaves no undo step
  // and does not make the results stale.
  if (SameBars(before, SectionBars(list, 1))) {
    list.Undo().DropPending();
    return false;
  }
  list.Undo().CommitStep("");
  session.Data.ResultsValid = false;
  return true;
}
