/*
 * Reads the current case and display state out of a view, compares it with a dialog's choice and
 * writes the choice back. GetModeCase turns a list item into a case record through a page hook,
 * and FindShownModeItem runs over the items with it to find the one the view shows.
 * ApplyModeShapeChoice puts settings and case into the views first, then reports the model change,
 * and invalidates last.
 */
#include "display/ModeShapeChoice.h"

#include <algorithm>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewData.h"

namespace {
// The switches of the value labels; the section-plane contours stay the view's.
constexpr size_t kModeSwitches = 4;
}  // namespace

int32_t ModeDisplayRow(uint8_t displayKind) {
  for (size_t r = 0; r < kModeDisplayKinds.size(); ++r)
    if (kModeDisplayKinds[r] == displayKind) return int32_t(r);
  return -1;
}

void StoreModeScale(std::array<float, 200>& multipliers, bool buckling, float value) {
  // The scale numbers count from 1 while the array counts from 0. For buckling, 69 fills indexes
  // 68 to 75; otherwise 171 fills 170 to 177. The end passed to the fill is exclusive.
  const size_t first = buckling ? 69 : 171;
  std::fill(multipliers.begin() + (first - 1), multipliers.begin() + (first + 7), value);
}

bool GetModeCase(int32_t pageKind, int32_t item, TModeCase& c) {
  c = {};
  // Without the hook, or for an item below 1, the result is false and the record stays zeroed.
  return ResultPageHooks.CaseRecord && item >= 1 &&
         ResultPageHooks.CaseRecord(pageKind, item, c.AnalysisKind, c.CaseKind, c.Entry, c.Mode);
}

int32_t FindShownModeItem(const TViewData& view, int32_t pageKind, int32_t itemCount) {
  // A page kind outside the records must leave here, before it is used as an index.
  if (pageKind < 0 || pageKind >= int32_t(view.PageRecords.size())) return -1;
  const TPageRecord& page = view.PageRecords[size_t(pageKind)];
  const int32_t entry = page.Case, mode = page.Step;
  for (int32_t i = 1; i <= itemCount; ++i) {
    TModeCase c;
    if (GetModeCase(pageKind, i, c) && c.AnalysisKind == view.AnalysisKind && c.Entry == entry && c.Mode == mode)
      return i;
  }
  return -1;
}

bool ModeSettingsChanged(const TDisplayChoice& choice, const TViewData& view, bool caseChanged,
                         bool sectionsChanged) {
  bool switches = false;
  for (size_t k = 0; k < kModeSwitches; ++k) switches = switches || choice.Switches[k] != view.GetSwitch(kDialogSwitches[k]);
  // A component of 0 or less means none was chosen, so it does not count as a difference;
  // ApplySettings skips it likewise.
  return caseChanged || (choice.Component > 0 && choice.Component != view.Component) ||
         choice.DisplayKind != view.DisplayKind || switches || choice.ShowOnDisplaced != view.DeformedMode ||
         !std::equal(choice.ScaleMultipliers.begin(), choice.ScaleMultipliers.end(), view.ComponentScale.begin()) ||
         sectionsChanged;
}

namespace {

void ApplySettings(TKorvDataBase& db, TViewData& v, const TDisplayChoice& choice) {
  if (choice.Component > 0) v.SetComponent(choice.Component);
  v.SetDisplayKind(choice.DisplayKind);
  v.SetDeformedMode(choice.ShowOnDisplaced);
  for (size_t k = 0; k < kModeSwitches; ++k) v.SetSwitch(kDialogSwitches[k], choice.Switches[k]);
  std::copy(choice.ScaleMultipliers.begin(), choice.ScaleMultipliers.end(), v.ComponentScale.begin());
  const int64_t lines = db.SectionLines().Count();
  for (const TSectionRow& r : choice.Sections) {
    if (r.Value <= lines) v.SectLinesShown.SetValue(r.Value, r.Checked);
    else v.SectPlanesShown.SetValue(r.Value - lines, r.Checked);
  }
}

void ApplyCase(TViewData& v, const TModeCase& c) { v.SetResultCase(c.AnalysisKind, c.Entry, false, c.CaseKind, c.Mode); }

}  // namespace

void ApplyModeShapeChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                          const TModeCase* chosen, bool allWindows) {
  if (views.empty()) return;
  const TViewChangeSet parts{vcRepaint, vcPositions, vcSectionFlags, vcResultBuffers};
  if (allWindows) {
    for (TViewData* v : views) {
      ApplySettings(db, *v, choice);
      if (chosen) ApplyCase(*v, *chosen);
    }
    db.Changed({ckModified});
    for (TViewData* v : views) v->Invalidate(parts);
    return;
  }
  ApplySettings(db, *views.front(), choice);
  if (chosen) {
    for (TViewData* v : views) ApplyCase(*v, *chosen);
    // The combo is refilled only after the case is set in the views, and only when a mode was
    // picked.
    if (ResultPageHooks.FillComponentCombo) ResultPageHooks.FillComponentCombo(true);
  }
  db.Changed({ckModified});
  views.front()->Invalidate(parts);
}
