/*
 * Carries result choices between the page controls and the views, and works out where the views go
 * after an analysis run. ViewChoice takes a snapshot of a view, and the small setters pass single
 * changes back to it. After a run, ResultMoveAfterRun derives one target from the result sets, and
 * MoveViewAfterRun applies it to each view, filling in what the view may keep of its own.
 */
#include "ui/main/ResultPageViews.h"

#include <algorithm>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "results/store/ResultSets.h"
#include "ui/views/ViewData.h"

namespace {

enum TSectionText : int32_t {
  kTextSectionTitle = 1463,
  kTextNoSections = 1464,
  kTextNoSectionShown = 1465,
};

// Flags are numbered from 1; an empty list counts as nothing shown.
bool AnyShown(const TSwapBool& flags) {
  for (int64_t i = 1; i <= flags.Count(); ++i)
    if (flags.GetValue(i)) return true;
  return false;
}

}  // namespace

TViewChoice ViewChoice(const TViewData& view, int32_t page) {
  TViewChoice c;
  c.AnalysisKind = view.AnalysisKind;
  c.EnvelopeKind = view.EnvelopeKind;
  c.DisplayKind = view.DisplayKind;
  c.CaseId = view.CaseId;
  c.Component = view.Component;
  c.Scale = view.GetScaleFactor(view.Component);
  // A page outside the records leaves the default record in place.
  if (page >= 0 && page < int32_t(view.PageRecords.size())) c.Page = view.PageRecords[size_t(page)];
  return c;
}

// Passes false for the forced flag, unlike the move after a run, which passes true.
void SetViewResultCase(TViewData& view, uint8_t kind, int32_t entry, uint8_t special, int32_t step) {
  view.SetResultCase(kind, entry, false, special, step);
}

void SetViewComponent(TViewData& view, int32_t component) { view.SetComponent(component); }
void SetViewDisplayKind(TViewData& view, uint8_t kind) { view.SetDisplayKind(kind); }
// The scale belongs to the component shown at this moment, so a component change has to be made
// before it.
void SetViewScale(TViewData& view, float scale) { view.SetScaleFactor(view.Component, scale); }
void InvalidateView(TViewData& view) { view.Invalidate({0}); }

uint8_t CheckSectionDisplayKind(TKorvDataBase& db, const TViewData& view, uint8_t requested, std::string& message) {
  message.clear();
  if (requested != 4) return requested;
  // The model is tested before the view, so a model without sections gets that message and not the
  // one about hidden sections. Title and body are joined by a bar.
  if (db.SectionLines().Count() == 0 && db.SectionPlanes().Count() == 0)
    message = ProgramText(kTextSectionTitle) + "|" + ProgramText(kTextNoSections);
  else if (!AnyShown(view.SectLinesShown) && !AnyShown(view.SectPlanesShown))
    message = ProgramText(kTextSectionTitle) + "|" + ProgramText(kTextNoSectionShown);
  if (message.empty()) return requested;
  // A refused view keeps its kind, except that 4 falls back to 1: a view at 3 stays at 3, one at 4
  // goes to 1.
  return view.DisplayKind == 4 ? 1 : view.DisplayKind;
}

// ---- the views after a run ----

TResultMove ResultMoveAfterRun(const TResultSets* sets, uint8_t runType) {
  TResultMove m;
  if (!sets) return m;
  switch (runType) {
    case 0:
      if (!sets->StatikaI || sets->StatikaI->EntryCount() <= 0) break;
      m.Move = true;
      m.AnalysisKind = 1;
      m.KeepEntry = m.KeepSpecial = true;
      break;
    case 1: {
      const TStatikaIIEredmObj* set = sets->StatikaII.get();
      if (!set || set->EntryCount() <= 0) break;
      // Starts from the last entry of the set. With 6 entries where the sixth is a maximum (5),
      // the target becomes entry 5 with special kind 4.
      int32_t e = set->EntryCount();
      int32_t s = SpecialCaseIndex(set->GetEntryCase(e));
      // The maximum of a pair follows its minimum; a set that starts with
      // the maximum has no minimum before it.
      if (s == 5 && e > 1) {
        --e;
        s = 4;
      }
      m.Move = true;
      m.AnalysisKind = 2;
      m.Entry = e;
      m.Special = uint8_t(s);
      // The last increment is shown; a count of 0 still gives step 1.
      m.Step = std::max(set->GetResultCount(e), 1);
      m.DesignCombination = set->GetCaseParamFlag(e) != 0;
      break;
    }
    case 2:
    case 3: {
      const TRezgesIEredmObj* set =
          runType == 2 ? sets->RezgesI.get() : static_cast<const TRezgesIEredmObj*>(sets->RezgesII.get());
      if (!set || set->EntryCount() <= 0) break;
      m.Move = true;
      m.AnalysisKind = runType == 2 ? 3 : 4;
      // Step keeps its default, so the newest case opens at mode 1.
      m.Entry = set->EntryCount();
      break;
    }
    case 4:
      if (!sets->Stabilitas || sets->Stabilitas->EntryCount() <= 0) break;
      m.Move = true;
      m.AnalysisKind = 5;
      m.Entry = sets->Stabilitas->EntryCount();
      break;
    default: break;
  }
  return m;
}

void MoveViewAfterRun(TViewData& view, const TResultMove& move, const TResultSets* sets) {
  if (!move.Move) return;
  int32_t entry = move.Entry;
  if (move.KeepEntry) {
    const int32_t entries = sets && sets->StatikaI ? sets->StatikaI->EntryCount() : 0;
    // With 3 entries a view at case 2 stays there, while one at case 5 or 0 goes to case 1.
    // Without a static set the entry is 1.
    entry = view.CaseId >= 1 && view.CaseId <= entries ? view.CaseId : 1;
  }
  const uint8_t special = move.KeepSpecial ? view.EnvelopeKind : move.Special;
  view.SetResultCase(move.AnalysisKind, entry, true, special, move.Step);
  if (move.DesignCombination) {
    view.SetComponent(3);
    view.SetDisplayKind(3);
  }
}
