/*
 * Runs the gap element tool: it makes sure that lines are selected, shows one dialog for defining
 * or modifying gaps and writes the values in an undo step. Start surveys the selection once; the
 * caption and both sets of starting values come from that survey. RunDialog then repeats the
 * dialog, so that values can be picked up from an existing gap before OK applies them. The value
 * lists must be filled before Prefill, which looks up positions in them.
 */
#include "edit/elements/KontaktTaszk.h"

#include <exception>
#include <string>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/frmKontakt.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextSelectLines = 1647, kTextPickUp = 1679, kTextDefineStep = 31, kTextModifyStep = 32,
                  kTextError = 470, kTextSkippedTitle = 1427, kTextSkipped = 1708, kTextCaption = 13431,
                  kTextGapCaption = 1678, kTextLineCaption = 1140;
const TAzonKindSet kPickLines = TAzonKindSet::Of({3});
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
// Trusses, beams, ribs, rigid bodies, plain lines, gaps, springs and lines of kind 8.
const TObjKindSet kSelectableLines = TObjKindSet::Of({3, 4, 5, 8, 9, 10, 11, 12});
// The ratios offered are fixed, whereas the other four lists are taken from the model by
// GapValueLists.
const double kRatios[] = {1, 10, 100, 1000};

// One pointer shared by all tasks of this class. Start sets it when the form is made and its guard
// clears it before the form is freed, so Dialog returns null while no dialog exists.
TfrmKontakt*& CurrentDialog() {
  static TfrmKontakt* dialog = nullptr;
  return dialog;
}

void SetValueList(TLabelMertek* field, const std::vector<double>& values) {
  CopyDoublesToValueList(*field, values);
  field->UpdateComboItems();
}

// Internal values of a stored gap into a field: its item when listed, else the value itself.
void ShowValue(TLabelMertek* field, double value) {
  const int32_t item = field->IndexOfValue(value);
  if (item >= 0) field->SetItemIndex(item);
  else field->SetValueExt(value);
}

}  // namespace

TKontaktTaszk::TKontaktTaszk(int32_t level) : TEDefTaszk(level) {}

TfrmKontakt* TKontaktTaszk::Dialog() { return CurrentDialog(); }

bool TKontaktTaszk::EnsureSelection() {
  TKorvDataBase* db = Model();
  if (!db) return false;
  // Edges go first, so a selection that consists of nothing else counts as empty and the user is
  // asked for lines.
  if (UnselectSurfaceAndDomainEdges(*db))
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
  if (db->Lines().SelectedCount() == 0) {
    const bool chosen = SelectObjectsModal(kTextSelectLines, kSelectableLines);
    if (!IsLive()) return false;
    // What the selection brought in is cleaned the same way.
    if (chosen) UnselectSurfaceAndDomainEdges(*db);
    // Counted again after the clean-up: choosing edges alone ends the tool just as a cancel does.
    if (!chosen || db->Lines().SelectedCount() == 0) return false;
  }
  Skipped = false;
  return true;
}

void TKontaktTaszk::SetCaption(TfrmKontakt& dialog) const {
  TKorvDataBase* db = Model();
  std::string caption = ProgramText(kTextCaption);
  if (db && Survey.SingleLine > 0) {
    const int64_t line = Survey.SingleLine;
    // A single gap is named by its element number in a caption of its own; another single line
    // adds its line number to the general caption.
    if (db->Lines().GetKind(line) == lkGap)
      caption = texts::Fmt(ProgramText(kTextGapCaption), int32_t(db->Lines().Attr(line).ElementNumber));
    else
      caption += " - " + texts::Fmt(ProgramText(kTextLineCaption), int32_t(line));
  }
  dialog.SetCaption(caption);
}

void TKontaktTaszk::FillValueLists(TfrmKontakt& dialog) {
  if (TKorvDataBase* db = Model()) Lists = GapValueLists(*db);
  SetValueList(dialog.lm_AM, Lists.Active);
  SetValueList(dialog.lm_IM, Lists.Inactive);
  SetValueList(dialog.lmMin, Lists.Min);
  SetValueList(dialog.lmMax, Lists.Max);
  SetValueList(dialog.lm_Adapt, std::vector<double>(std::begin(kRatios), std::end(kRatios)));
}

void TKontaktTaszk::Prefill(TfrmKontakt& d) const {
  const TGapSurvey& s = Survey;
  // Class 0 opens the dialog in modify mode, class 1 opens it in define mode but lets the user
  // switch, and with another class modify is disabled.
  d.rbMod->SetEnabled(s.Class == 0 || s.Class == 1);
  TGapDialogSet& def = d.Def;
  def.Kind = 0;
  def.LocalX = 0;
  def.Active = d.lm_AM->IndexOfValue(kGapActiveStiffness);
  def.Inactive = d.lm_IM->IndexOfValue(kGapInactiveStiffness);
  def.Gap = 0;
  def.GeoState = 0;
  def.GeoGap = s.AllLength;
  def.AdaptState = 2;
  def.Min = d.lmMin->IndexOfValue(kGapMinPenetration);
  def.Max = d.lmMax->IndexOfValue(kGapMaxPenetration);
  def.Ratio = d.lm_Adapt->IndexOfValue(kGapAdaptationRatio);
  TGapDialogSet& mod = d.Mod;
  mod.Kind = s.Class == 1 ? -1 : s.KindState;
  // The survey counts from 1 and the combo from 0, so 2 becomes item 1, while -1 stays -1 and
  // selects nothing.
  mod.LocalX = s.StartEnd == -1 ? -1 : s.StartEnd - 1;
  mod.Active = d.lm_AM->IndexOfValue(s.Active);
  mod.Inactive = d.lm_IM->IndexOfValue(s.Inactive);
  mod.GeoState = s.GeoState;
  mod.GeoGap = s.GapLength;
  mod.Gap = s.Gap;
  mod.AdaptState = s.AdaptState;
  // With AdaptState 0 the survey's penetrations and ratio are not used. The fields get the define
  // defaults, so switching adaptation on starts from those.
  if (s.AdaptState == 0) {
    mod.Min = def.Min;
    mod.Max = def.Max;
    mod.Ratio = def.Ratio;
  } else {
    mod.Min = d.lmMin->IndexOfValue(s.Min);
    mod.Max = d.lmMax->IndexOfValue(s.Max);
    mod.Ratio = s.RatioState == 0 ? d.lm_Adapt->IndexOfValue(s.Ratio) : -1;
  }
  d.Mode = s.Class == 0 ? 1 : 0;
  d.SingleSelection = s.Selected == 1;
  d.WarnCount = s.RigidCount;
}

// Whatever is not given keeps the starting value of TGapValues or gets a marker. Define mode reads
// type, direction, stiffnesses and opening without regard to their change boxes.
TGapValues TKontaktTaszk::ReadDialog(const TfrmKontakt& d) {
  TGapValues v;
  const bool define = d.Mode == 0;
  v.Mode = d.Mode;
  TLineAttrRec& rec = v.Rec;
  const TCheckBoxState grey = TCheckBoxState::cbGrayed;
  // An unticked change box keeps each gap's own kind.
  const int32_t kind = d.GetGapKind();
  if ((kind == 0 || kind == 1) && (define || d.cbTipus->Checked())) v.Kind = kind;
  // The record stores the direction from 1, so item 0 is written as 1; with no item chosen the
  // field is left as it was.
  if ((define || d.cbLokx->Checked()) && d.coLokx->ItemIndex() >= 0) rec.Direction = uint8_t(d.coLokx->ItemIndex() + 1);
  auto stiffness = [define](const TCheckBox* box, const TLabelMertek* field) {
    if (define) return float(field->GetValueExt());
    // In modify mode -1 marks a stiffness that was not given, and a ticked box with an empty field
    // counts as that too.
    return box->Checked() && field->HasSisterText() ? float(field->GetValueExt()) : -1.0f;
  };
  TGapPart g{};
  g.ActiveStiffness = stiffness(d.cbAM, d.lm_AM);
  g.InactiveStiffness = stiffness(d.cbIM, d.lm_IM);
  // A grayed geometry box is no answer in modify mode, so GapGiven stays unset. An opening taken
  // from the geometry is stored as 0 next to its flag.
  if ((d.cbHezag->Checked() && d.cbGeo->State() != grey) || define) {
    v.GapGiven = true;
    g.OpeningFromGeometry = d.cbGeo->Checked() ? 1 : 0;
    g.Opening = d.cbGeo->Checked() ? 0.0f : float(d.lm_Hezag->GetValueExt());
  }
  // Unlike the opening, adaptation has no exception for define mode: its box must be ticked there
  // as well. When it is switched off, the three numbers stay 0.
  if (d.cbAdapt->Checked() && d.cbMA->State() != grey) {
    v.AdaptGiven = true;
    g.Adaptive = d.cbMA->Checked() ? 1 : 0;
    if (g.Adaptive) {
      g.MinPenetration = float(d.lmMin->GetValueExt());
      g.MaxPenetration = float(d.lmMax->GetValueExt());
      g.AdaptationRatio = float(d.lm_Adapt->GetValueExt());
    }
  }
  rec.Gap = g;
  return v;
}

// Define mode takes over every value of the picked gap, modify mode those whose change box is
// ticked.
void TKontaktTaszk::TakeFromPicked(TfrmKontakt& d) const {
  TKorvDataBase* db = Model();
  if (!db || PickedIndex < 1 || PickedIndex > db->Lines().Count()) return;
  const TLineAttrRec a = db->Lines().Attr(PickedIndex);
  const TGapPart g = a.Gap;
  const bool all = d.Mode == 0;
  if (all || d.cbTipus->Checked()) d.SetGapKind(g.ActsIn == 1 ? 1 : 0);
  // A direction outside 1 to 2 has no item, so the combo is cleared instead of being given a wrong
  // choice.
  if (all || d.cbLokx->Checked()) d.coLokx->SetItemIndex(a.Direction >= 1 && a.Direction <= 2 ? a.Direction - 1 : -1);
  if (all || d.cbAM->Checked()) ShowValue(d.lm_AM, g.ActiveStiffness);
  if (all || d.cbIM->Checked()) ShowValue(d.lm_IM, g.InactiveStiffness);
  if (all || d.cbHezag->Checked()) {
    d.cbGeo->SetState(g.OpeningFromGeometry == 1 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    // From the geometry the field shows the selection's length, as a click would.
    if (g.OpeningFromGeometry != 1) d.lm_Hezag->SetValueExt(g.Opening);
  }
  if (all || d.cbAdapt->Checked()) {
    d.cbMA->SetState(g.Adaptive == 1 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    // A gap without adaptation leaves the three fields as they are, so earlier entries survive the
    // pick.
    if (g.Adaptive == 1) {
      ShowValue(d.lmMin, g.MinPenetration);
      ShowValue(d.lmMax, g.MaxPenetration);
      ShowValue(d.lm_Adapt, g.AdaptationRatio);
    }
  }
  d.UpdateOk();
}

void TKontaktTaszk::Start() {
  TEDefTaszk::Start();
  if (!EnsureSelection()) {
    if (IsLive()) Free();
    return;
  }
  bool live = true;
  try {
    Survey = SurveyGapSelection(*Model());
    TfrmKontakt* dialog = NewForm<TfrmKontakt>(nullptr);
    CurrentDialog() = dialog;
    // The guard lives inside the try block, so the dialog is gone before either Free below ends
    // the task.
    TScopeExit freeDialog{[dialog] {
      CurrentDialog() = nullptr;
      dialog->Free();
    }};
    SetCaption(*dialog);
    FillValueLists(*dialog);
    Prefill(*dialog);
    live = RunDialog(*dialog);
  } catch (...) {
    // The task goes with its dialog, whatever left the loop.
    if (IsLive()) Free();
    throw;
  }
  // After false from RunDialog the task must not be touched any more, so Free is skipped.
  if (live) Free();
}

bool TKontaktTaszk::RunDialog(TfrmKontakt& dialog) {
  for (;;) {
    dialog.CloseAction = gcaCancel;
    // A close that no button made (the title bar) is a Cancel.
    const uint8_t action = dialog.ShowModal() == mrOk ? dialog.CloseAction : uint8_t(gcaCancel);
    if (!IsLive()) return false;
    dialog.Reshown = true;
    switch (action) {
      case gcaOk: ApplyInStep(dialog); break;
      case gcaPickUp:
        // False means that the pick did not return to the dialog. After Esc PickGap returns true
        // with no index, and the fields stay as they were.
        if (!PickGap()) return false;
        if (PickedIndex > 0) TakeFromPicked(dialog);
        break;
      default: break;
    }
    // Rests on the order of the actions: those up to gcaCancel end the dialog, the later ones show
    // it again.
    if (action <= gcaCancel) return true;
  }
}

bool TKontaktTaszk::PickGap() {
  TKorvDataBase* db = Model();
  for (;;) {
    if (!PickObjectModal(kPickLines, ProgramText(kTextPickUp))) return false;
    // Esc: back to the dialog as it was.
    if (PickedIndex <= 0 || !db) return true;
    // The pick offers lines of other kinds too; anything but a gap is passed over and the pick
    // starts again.
    if (PickedIndex <= db->Lines().Count() && db->Lines().GetKind(PickedIndex) == lkGap) return true;
  }
}

void TKontaktTaszk::ApplyInStep(TfrmKontakt& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  // Cleared before the work starts, so that after an error the task reports no change, count or
  // summary from before.
  Changed = false;
  WrittenCount = 0;
  StepText.clear();
  Values = ReadDialog(dialog);
  const std::string name = ProgramText(Values.Mode == 0 ? kTextDefineStep : kTextModifyStep).substr(0, 255);
  TGapApplyResult r;
  {
    // The block ends the step before the message on skipped lines appears, so no step is open
    // while the user reads it.
    TElementStep step(db->UndoManager(), name, kElementUndoMask, [this] { CloseUndoOwner(); });
    try {
      RunAllOrNothing(step, [&] { r = ApplyGapValues(*db, Values); });
    } catch (const std::exception& e) {
      ShowError(ProgramText(kTextError) + "|" + e.what());
      return;
    }
    NoteChange(r.Changed);
    WrittenCount = r.Count;
    StepText = r.Summary;
    if (!Changed) {
      step.Drop();
    } else {
      // Done before Commit so that this follow-up work belongs to the same undo step as the gaps.
      FinishBarChanges(*db);
      if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
      step.Commit("", StepText);
    }
  }
  // Shown even when nothing was changed, because skipped lines may be the very reason; after an
  // error the method has already returned.
  if (r.Skipped > 0) ShowError(ProgramText(kTextSkippedTitle) + "|" + ProgramText(kTextSkipped));
}
