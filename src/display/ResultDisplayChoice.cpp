/*
 * Moves the display parameters of a result page between the active view, the model and a working
 * copy that dialogs can edit. ReadDisplayChoice fills the copy, the component and case helpers
 * keep the two in step, and CheckDisplayChoice refuses what cannot be shown. CompareDisplayChoice
 * must run before anything is applied, because it finds the changes by setting the copy against
 * the view and model that applying overwrites. ApplyDisplayChoice then writes in a fixed order:
 * case and inclusion flags, display settings, combination kind, percentage reference and, last,
 * smoothing.
 */
#include "display/ResultDisplayChoice.h"

#include <algorithm>
#include <cstring>

#include "display/ResultCaseChoice.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewData.h"

TResultPageHooks ResultPageHooks;

namespace {

// The envelope and critical texts are bases of three consecutive numbers, minimum, maximum and
// both, so CaseCaption can add the case kind's offset: 1434 to 1436, 1437 to 1439 and 1440 to
// 1442.
constexpr int32_t kTextLinearPrefix = 3926, kTextNonlinearPrefix = 3927, kTextEnvelopeMin = 1434,
                  kTextLinearCriticalMin = 1437, kTextNonlinearCriticalMin = 1440;
constexpr int32_t kTextNoSectionChecked = 3929, kTextNotShownAs = 3930, kTextBothNotShownAs = 3931,
                  kTextChooseOne = 3932, kTextNoEnvelopeValues = 3933;
constexpr int32_t kTextSmoothingTitle = 3909, kTextAnglesDropResults = 3913, kTextGoOn = 3914;
// Index in an increment record at which the load factor starts, stored as a double.
constexpr size_t kIncrementLoadFactor = 8;

// The bar separates the title from the message body; AskYesNo below is given its text in the same
// form.
std::string Error(const std::string& text) { return ProgramText(kTextErrorTitle) + "|" + text; }

// Linear surface results that changed angles smooth anew in the file.
bool HasSurfaceResultsToSmooth(const TKorvDataBase& db) {
  const TPackedFile* f = db.ResultFile();
  return f && (f->GetBlockSize(rblk::kSurfaceForces) > 0 || f->GetBlockSize(rblk::kSurfaceBeds) > 0);
}

bool HasNonlinearResults(const TKorvDataBase& db) {
  const TResultSets* s = db.ResultSets();
  return s && s->StatikaII && s->StatikaII->ResultCount() > 0;
}

void Notify(TKorvDataBase& db, std::initializer_list<int> kinds) { db.Changed(TDBChangeSet(kinds)); }

}  // namespace

void ReadSectionRows(const TViewData& view, const TKorvDataBase& db, std::vector<TSectionRow>& rows) {
  rows.clear();
  const int64_t lines = db.SectionLines().Count();
  // Lines and planes count from 1. The view's flag lists may be shorter than the model's lists, so
  // an item beyond their end is taken as unchecked instead of being read.
  for (int64_t i = 1; i <= lines; ++i)
    rows.push_back({db.SectionLines().GetName(i), int32_t(i),
                    i <= view.SectLinesShown.Count() && view.SectLinesShown.GetValue(i)});
  const TDBMetszoSikObj& planes = db.SectionPlanes();
  for (int64_t j = 1; j <= planes.Count(); ++j) {
    TSectionPlaneRec r{};
    planes.GetPlane(j, r);
    // Plane values continue after the lines: with 3 section lines, plane 2 gets value 5.
    // ApplyDisplaySettings takes the line count off again to find the plane.
    rows.push_back({TDBMetszoSikObj::PlaneName(r), int32_t(lines + j),
                    j <= view.SectPlanesShown.Count() && view.SectPlanesShown.GetValue(j)});
  }
  // After sorting, a row's position says nothing about its item; only Value does. The stable sort
  // keeps a line ahead of a plane of the same name.
  std::stable_sort(rows.begin(), rows.end(), [](const TSectionRow& a, const TSectionRow& b) { return a.Name < b.Name; });
}

bool AnySectionChecked(const std::vector<TSectionRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const TSectionRow& r) { return r.Checked; });
}

void ReadDisplayChoice(const TViewData& view, const TKorvDataBase& db, TDisplayChoice& choice) {
  choice = {};
  choice.DisplayKind = view.DisplayKind;
  choice.ShowOnDisplaced = view.DeformedMode;
  // ComponentScale must hold 200 floats like the copy: this copy, the comparison and the writing
  // back run over whole arrays without checking the other's length.
  std::copy(view.ComponentScale.begin(), view.ComponentScale.end(), choice.ScaleMultipliers.begin());
  choice.Component = view.Component;
  for (size_t k = 0; k < kDialogSwitches.size(); ++k) choice.Switches[k] = view.GetSwitch(kDialogSwitches[k]);
  // Any analysis kind but nonlinear static is taken as linear, and a case kind above 6 as a single
  // result. The view's own analysis kind is kept apart in ViewAnalysisKind.
  choice.AnalysisKind = view.AnalysisKind == kNonlinearStatic ? kNonlinearStatic : kLinearStatic;
  choice.CaseKind = view.EnvelopeKind <= kCriticalBoth ? view.EnvelopeKind : kCaseSingle;
  choice.FirstResult = view.ResultNumber;
  choice.ViewAnalysisKind = view.AnalysisKind;
  choice.ViewCaseId = view.CaseId;
  choice.EurocodeGroup = IsEurocodeGroup(db);
  choice.CombinationKind = ModelCombinationKind(db);
  choice.SmoothingKind = db.ModelSettings.SmoothingMode;
  choice.AngleZ = db.ModelSettings.AngleLimit1;
  choice.AngleX = db.ModelSettings.AngleLimit2;
  choice.RangeKind = db.ModelSettings.PercentReference;
  choice.CustomRange = db.ModelSettings.PercentValue;
  ReadSectionRows(view, db, choice.Sections);
}

uint8_t CaseKindPulledByComponent(int32_t component, uint8_t caseKind) {
  if (component < 37 || component > 39 || caseKind == kCaseSingle || caseKind > kCriticalBoth) return caseKind;
  const bool critical = caseKind >= kCriticalMin;
  // Components 37, 38 and 39 give extremes 1, 2 and 3, while the family stays: component 38 with a
  // critical minimum (4) gives the critical maximum (5).
  return CaseKindOf(critical, component - 36);
}

int32_t AdjustComponentToCase(int32_t component, uint8_t caseKind) {
  if (component < 37 || component > 39 || caseKind == kCaseSingle || caseKind > kCriticalBoth) return component;
  // The remainder drops the family and leaves the extreme: kind 5 gives 4 % 3 = 1 and so component
  // 38, kind 3 gives 2 and so 39.
  return 36 + (caseKind - 1) % 3 + 1;
}

void StoreScaleMultiplier(std::array<float, 200>& multipliers, int32_t component, float value) {
  if (component < 1 || component > 200) return;
  // Components count from 1 and the array from 0, so components 1 to 8 are elements 0 to 7.
  if (component <= 8) std::fill(multipliers.begin(), multipliers.begin() + 8, value);
  else multipliers[size_t(component - 1)] = value;
}

std::string CaseCaption(const TKorvDataBase& db, uint8_t analysisKind, uint8_t caseKind, int32_t firstResult) {
  const bool linear = analysisKind != kNonlinearStatic;
  std::string text;
  if (caseKind == kCaseSingle) {
    const TResultSets* sets = db.ResultSets();
    if (linear) {
      // Without a linear result set the result number itself serves as the case id, so the caption
      // can still name a load case.
      const int32_t caseId = sets && sets->StatikaI ? sets->StatikaI->GetEntryCase(firstResult) : firstResult;
      GetLoadCaseLongName(caseId, 0, text);
    } else if (sets && sets->StatikaII) {
      int32_t caseId = 0, step = 0;
      // A result that is not found leaves the case text empty, and the caption is then the prefix
      // and a space.
      if (sets->StatikaII->FindResult(firstResult, caseId, step)) {
        TStepRec inc{};
        sets->StatikaII->GetIncrement(firstResult, inc);
        double f = 0;
        // Copied bytewise because the record is not an array of doubles; a cast pointer could
        // break alignment and aliasing rules.
        std::memcpy(&f, &inc[kIncrementLoadFactor], sizeof f);
        GetLoadCaseLongNameWithFactor(caseId, text, float(f));
      }
    }
  } else if (caseKind <= kEnvelopeBoth) {
    text = ProgramText(kTextEnvelopeMin + caseKind - 1);
  } else if (caseKind <= kCriticalBoth) {
    // Kind 5 takes text 1438 for linear results and 1441 for nonlinear ones.
    text = ProgramText((linear ? kTextLinearCriticalMin : kTextNonlinearCriticalMin) + caseKind - kCriticalMin);
  }
  return ProgramText(linear ? kTextLinearPrefix : kTextNonlinearPrefix) + " " + text;
}

int32_t StaticCaseIdOf(const TKorvDataBase& db, uint8_t analysisKind, int32_t result) {
  const TResultSets* s = db.ResultSets();
  if (!s) return 0;
  if (analysisKind == kNonlinearStatic) return s->StatikaII ? s->StatikaII->GetResultCase(result) : 0;
  return s->StatikaI ? s->StatikaI->GetEntryCase(result) : 0;
}

bool CaseDiffersFromView(const TDisplayChoice& choice, const TViewData& view, const TKorvDataBase& db,
                         const TSwapBool& linearFlags, const TSwapBool& nonlinearFlags) {
  // Compared with the view's own analysis kind, not the one ReadDisplayChoice reduced to linear or
  // nonlinear: a view showing another kind of analysis differs even if the user touched nothing.
  return choice.AnalysisKind != view.AnalysisKind || !linearFlags.SameAs(db.EnvelopeFlags(false)) ||
         !nonlinearFlags.SameAs(db.EnvelopeFlags(true)) || choice.CaseKind != view.EnvelopeKind ||
         choice.FirstResult != view.ResultNumber;
}

std::string CheckDisplayChoice(const TDisplayChoice& choice, const std::string& componentCaption,
                               const std::string& displayCaption) {
  if (choice.DisplayKind == kDisplaySections && !AnySectionChecked(choice.Sections))
    return Error(ProgramText(kTextNoSectionChecked));
  // With no component chosen there is nothing further to test, so only the section check above
  // applies.
  if (choice.Component <= 0) return std::string();
  if (choice.CaseKind != kCaseSingle && !IsResultIdOutsideSet(choice.Component))
    return Error(texts::Fmt(ProgramText(kTextNoEnvelopeValues), componentCaption));
  if (!IsDisplayKindAllowed(choice.Component, choice.CaseKind, choice.DisplayKind)) {
    // The "both" kinds get their own message with a second line, since the minimum or maximum
    // alone may be allowed where both together are not.
    if (choice.CaseKind == kEnvelopeBoth || choice.CaseKind == kCriticalBoth)
      return Error(texts::Fmt(ProgramText(kTextBothNotShownAs), displayCaption) + "\r\n" +
                   ProgramText(kTextChooseOne));
    return Error(texts::Fmt(ProgramText(kTextNotShownAs), componentCaption, displayCaption));
  }
  return std::string();
}

TDisplayChanges CompareDisplayChoice(const TDisplayChoice& choice, const TViewData& view, const TKorvDataBase& db,
                                     bool sectionsChanged) {
  TDisplayChanges c;
  const TModelSettingsRec& m = db.ModelSettings;
  c.SmoothingKind = choice.SmoothingKind != m.SmoothingMode;
  // The model's limits are narrowed to float, the type the copy holds, so that a limit merely read
  // and handed back does not count as changed by rounding.
  c.SmoothingAngles = choice.AngleZ != float(m.AngleLimit1) || choice.AngleX != float(m.AngleLimit2);
  // The custom percentage counts only under range kind 2; otherwise an edited value is ignored.
  c.Range = choice.RangeKind != m.PercentReference || (choice.RangeKind == 2 && choice.CustomRange != float(m.PercentValue));
  bool switches = false;
  for (size_t k = 0; k < kDialogSwitches.size(); ++k)
    switches = switches || choice.Switches[k] != view.GetSwitch(kDialogSwitches[k]);
  // Smoothing and range changes set Display too. ApplyDisplayChoice returns early when neither
  // Display nor the case changed and one window is meant, and would otherwise never reach them.
  c.Display = choice.DisplayKind != view.DisplayKind || choice.ShowOnDisplaced != view.DeformedMode || switches ||
              (choice.Component > 0 && choice.Component != view.Component) ||
              !std::equal(choice.ScaleMultipliers.begin(), choice.ScaleMultipliers.end(), view.ComponentScale.begin()) ||
              sectionsChanged || c.SmoothingKind || c.SmoothingAngles || c.Range;
  return c;
}

TSwappedInclusionFlags::TSwappedInclusionFlags(TKorvDataBase& db, bool nonlinear, TSwapBool& copy)
    : flags_(db.EnvelopeFlags(nonlinear)) {
  // The set's flags must be saved before the copy overwrites them. The object holds a reference
  // into the model, so it must not outlive it.
  kept_.Create();
  kept_.Assign(flags_);
  flags_.Assign(copy);
}

// Runs on early returns and exceptions as well. Changes made to the set's flags in the meantime
// are lost and do not reach the caller's copy.
TSwappedInclusionFlags::~TSwappedInclusionFlags() { flags_.Assign(kept_); }

void ApplyCaseChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                     TSwapBool& linearFlags, TSwapBool& nonlinearFlags) {
  Notify(db, {ckModified});
  for (const bool nonlinear : {false, true}) {
    TSwapBool& copy = nonlinear ? nonlinearFlags : linearFlags;
    TTeherKapcsObj& flags = db.EnvelopeFlags(nonlinear);
    // Equal flags are skipped, so an unchanged set sends no envelope notice.
    if (flags.SameAs(copy)) continue;
    Notify(db, {ckEnvelopes});
    flags.Assign(copy);
  }
  const TResultSets* sets = db.ResultSets();
  for (TViewData* v : views) {
    // Linear results and all envelope or critical kinds pass the result number on as it stands,
    // with step 1.
    if (choice.AnalysisKind == kLinearStatic || choice.CaseKind != kCaseSingle) {
      v->SetResultCase(choice.AnalysisKind, choice.FirstResult, false, choice.CaseKind, 1);
    } else if (sets && sets->StatikaII) {
      int32_t caseId = 0, step = 1;
      // A single nonlinear result is numbered across all increments, while the view wants a case
      // entry and a step, so the number is split into case id and step and the id turned into its
      // entry.
      sets->StatikaII->FindResult(choice.FirstResult, caseId, step);
      v->SetResultCase(kNonlinearStatic, sets->StatikaII->GetCaseEntry(caseId), false, kCaseSingle, step);
    }
    v->Invalidate({vcRepaint, vcResultBuffers, vcRanges});
  }
  Notify(db, {ckModified});
}

void ApplyDisplaySettings(TKorvDataBase& db, TViewData& view, const TDisplayChoice& choice) {
  const int64_t lines = db.SectionLines().Count();
  for (const TSectionRow& r : choice.Sections) {
    // The line count must be the one the rows were read with, or a plane's value would point to
    // another item.
    if (r.Value <= lines) view.SectLinesShown.SetValue(r.Value, r.Checked);
    else view.SectPlanesShown.SetValue(r.Value - lines, r.Checked);
  }
  view.Invalidate({vcSectionFlags});
  if (ResultPageHooks.RefillCaseCombo) ResultPageHooks.RefillCaseCombo(false);
  if (ResultPageHooks.FillComponentCombo) ResultPageHooks.FillComponentCombo(false);
  // The component goes in before the display combo is filled and the display kind set, since which
  // display kinds are allowed depends on the component.
  if (choice.Component > 0) view.SetComponent(choice.Component);
  if (ResultPageHooks.FillDisplayCombo) ResultPageHooks.FillDisplayCombo(false);
  view.SetDisplayKind(choice.DisplayKind);
  view.SetDeformedMode(choice.ShowOnDisplaced);
  for (size_t k = 0; k < kDialogSwitches.size(); ++k) view.SetSwitch(kDialogSwitches[k], choice.Switches[k]);
  std::copy(choice.ScaleMultipliers.begin(), choice.ScaleMultipliers.end(), view.ComponentScale.begin());
  // The controls are synchronised only after all settings are in the view, so they can take up the
  // final state.
  if (ResultPageHooks.SyncResultControls) ResultPageHooks.SyncResultControls();
  view.Invalidate({vcRepaint, vcPositions});
}

bool ApplySmoothingChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, uint8_t kind, float angleZ,
                          float angleX, int32_t pageKind) {
  TModelSettingsRec& m = db.ModelSettings;
  const bool kindChanged = kind != m.SmoothingMode;
  const bool anglesChanged = angleZ != float(m.AngleLimit1) || angleX != float(m.AngleLimit2);
  if (!kindChanged && !anglesChanged) return false;
  const bool nonlinear = HasNonlinearResults(db);
  // Only changed angles with nonlinear results present need the user's consent. A refusal returns
  // before anything is written.
  if (anglesChanged && nonlinear &&
      !AskYesNo(StripMenuCaption(ProgramText(kTextSmoothingTitle)) + "|" + ProgramText(kTextAnglesDropResults) +
                    "\r\n" + ProgramText(kTextGoOn),
                0))
    return false;
  if (anglesChanged && (nonlinear || HasSurfaceResultsToSmooth(db))) {
    // The results that the new angles make stale are dropped or smoothed
    // anew in the result file: when it cannot be written (the user was
    // told), the old settings stay with the results that belong to them.
    if (!db.ReopenForWrite()) return false;
    // The guard reopens the file as current at the end of this block, even if the removal throws,
    // and so before the new settings are stored. With linear surface results alone nothing is
    // removed here, and opening only proves that the file can be written.
    struct TReopen {
      TKorvDataBase& db;
      ~TReopen() { db.ReopenCurrent(); }
    } reopen{db};
    if (nonlinear) RemoveNonlinearStaticResults(*db.ResultFile(), 0, false);
  }
  // Stored before the notices below, so that whatever recomputes on them finds the new kind and
  // angles.
  m.SmoothingMode = kind;
  m.AngleLimit1 = angleZ;
  m.AngleLimit2 = angleX;
  if (!anglesChanged) {
    Notify(db, {ckEnvelopes, ckGoverning});
    // The repaint mark is taken off before the surface results are processed and set again
    // afterwards together with buffers and ranges, so that the views redraw from the new values.
    for (TViewData* v : views) v->Validate({vcRepaint});
    db.ChangedAndProcess({ckSurfaceResults46});
    for (TViewData* v : views) v->Invalidate({vcRepaint, vcResultBuffers, vcRanges});
  } else {
    Notify(db, {ckEnvelopes, ckGoverning});
    db.ChangedAndProcess({ckSurfaceResults47});
    // After an angle change the page's task is started anew instead of the views being marked
    // here.
    if (ResultPageHooks.RestartPageTask) ResultPageHooks.RestartPageTask(pageKind);
  }
  return true;
}

void ApplyDisplayChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                        const TDisplayChanges& changes, TSwapBool& linearFlags, TSwapBool& nonlinearFlags,
                        bool allWindows, int32_t pageKind) {
  if (views.empty()) return;
  // The case goes to every view even when the display settings are meant for the active one alone.
  if (choice.CaseChanged) ApplyCaseChoice(db, views, choice, linearFlags, nonlinearFlags);
  if (!changes.Display && !choice.CaseChanged && !allWindows) return;
  const std::vector<TViewData*> targets = allWindows ? views : std::vector<TViewData*>{views.front()};
  for (TViewData* v : targets) ApplyDisplaySettings(db, *v, choice);
  Notify(db, {ckModified});
  // With a single target the other views were not reached by the loop above, so all are marked
  // here. With all windows each has been marked already, and the active one is marked once more.
  for (TViewData* v : allWindows ? std::vector<TViewData*>{views.front()} : views) v->Invalidate({vcSectionFlags});
  // The combination kind is stored only for critical cases under a Eurocode model; in other cases
  // a differing choice is dropped.
  if (choice.CaseKind >= kCriticalMin && choice.CaseKind <= kCriticalBoth && choice.EurocodeGroup &&
      choice.CombinationKind != ModelCombinationKind(db)) {
    SetModelCombinationKind(db, choice.CombinationKind);
    Notify(db, {ckCriticalList, ckGoverning});
  }
  if (changes.Range) {
    db.ModelSettings.PercentReference = choice.RangeKind;
    // For the other range kinds the model keeps its earlier custom percentage.
    if (choice.RangeKind == 2) db.ModelSettings.PercentValue = choice.CustomRange;
    for (TViewData* v : views) v->Invalidate({vcResultBuffers});
  }
  // Comes last because it can end without effect, on a refusal or an unwritable file; everything
  // applied above stays in force then.
  if (changes.SmoothingKind || changes.SmoothingAngles)
    ApplySmoothingChoice(db, views, choice.SmoothingKind, choice.AngleZ, choice.AngleX, pageKind);
  Notify(db, {ckModified});
}
