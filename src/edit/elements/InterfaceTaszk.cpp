/*
 * Runs the interface element tools from the selection to the undo step, in one modal loop shared
 * by the node-to-node and the line-to-line variant. Start has the variant's CheckSelection settle
 * the selection, surveys it, fills the dialog and loops until OK or cancel. On OK the dialog is
 * read into Template, tested for elements without stiffness and passed to the variant's
 * ApplyRecord inside the step. CheckSelection has to run first, because it settles AmbiguousEnds
 * and, for line-to-line elements, Candidates, which the survey, the stiffness test and the apply
 * read. The dialog and the modal selections can end the task, so IsLive is tested after them.
 */
#include "edit/elements/InterfaceTaszk.h"

#include <cstring>
#include <exception>
#include <memory>
#include <set>

#include "edit/elements/ElementStep.h"
#include "edit/elements/GapElementEdit.h"
#include "edit/elements/frmInterface.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

// The name of the modify step and the title of the zero-stiffness refusal are the same text, 82,
// so a change to that text shows in both places.
constexpr int32_t kTextDefine = 81, kTextModify = 82, kTextZeroTitle = 82, kTextCaption = 1805,
                  kTextCaptionOne = 1806, kTextPickUp = 1796, kTextError = 470;
constexpr int32_t kTextQuestionTitle = 1427, kTextAmbiguous = 1792, kTextSurfaceEdge = 1793, kTextMember = 1794,
                  kTextQuestionEnd = 225, kTextSelectLines = 1787, kTextSelectNodes = 1788, kTextReselect = 1819;
constexpr int32_t kTextLLTitle = 1816, kTextUnused = 1817, kTextUnused2 = 1818,
                  kTextLLSelectLines = 1810, kTextLLSelectNodes = 1811, kTextWarning = 472, kTextHalfway = 1795,
                  kTextNodesDoNotTell = 1820;
// What is redrawn once elements were written; a mere change of the selection invalidates entry 0
// alone.
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
const TAzonKindSet kPickInterfaces = TAzonKindSet::Of({24});
const char* const kBreak = "\n\r";

bool Ask(int32_t title, const std::string& text) { return AskYesNo(ProgramText(title) + "|" + text, 0); }

void SetValueList(TLabelMertek* label, const std::vector<double>& values) {
  CopyDoublesToValueList(*label, values);
  label->UpdateComboItems();
}

// Reads by byte offset, so the components must lie one after another as 4-byte floats: k = 2 is
// found 8 bytes after the start of Stiffness or Limit. The offset is not checked, hence k has to
// stay below kSpringComponents.
float Component(const TInterfaceRec& r, size_t k, bool limit) {
  float v;
  std::memcpy(&v,
              reinterpret_cast<const char*>(&r) + (limit ? offsetof(TInterfaceRec, Limit) : offsetof(TInterfaceRec, Stiffness)) +
                  4 * k,
              4);
  return v;
}
void SetComponent(TInterfaceRec& r, size_t k, bool limit, float v) {
  std::memcpy(reinterpret_cast<char*>(&r) + (limit ? offsetof(TInterfaceRec, Limit) : offsetof(TInterfaceRec, Stiffness)) +
                  4 * k,
              &v, 4);
}

}  // namespace

TInterfaceTaszk::TInterfaceTaszk(int32_t level, uint8_t kind) : TRugoTaszk(level), Kind(kind) {}

TInterfaceTaszk::~TInterfaceTaszk() = default;

// Free is called on the ways out where the task still lives. Where IsLive is false, or PickUp or
// RunPick returns false, the method leaves at once and touches no member.
void TInterfaceTaszk::Start() {
  TEDefTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db) return Free();
  // The node-to-node check assigns this only when it reduces the selection, so it has to start as
  // false.
  AmbiguousEnds = false;
  if (!CheckSelection()) {
    // Nothing changes; the tool leaves no selection behind.
    if (!IsLive()) return;
    if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
    return Free();
  }
  if (!IsLive()) return;
  Skipped = false;
  // Must follow CheckSelection, which may change the selection and, for line-to-line elements,
  // fills Candidates. The node-to-node tool leaves the store null.
  Survey = SurveyInterfaceSelection(*db, Kind, Candidates.get());
  Tfrm_Interface* dialog = NewForm<Tfrm_Interface>(nullptr);
  // Frees the dialog on every way out of the loop. It captures the dialog and not the task,
  // because it also runs on returns where the task has already ended.
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  dialog->Model = db;
  dialog->SetElementType(Kind);
  // When the selection does not tell the first node or line A, there is no side to measure the
  // position from. The elements then stay halfway, and TakeOverValues leaves the field alone.
  dialog->FixedPosition = AmbiguousEnds;
  // A number appears in the caption just when exactly one interface is selected; with none or
  // several, one is 0 and the general caption is used.
  const int64_t one = db->Interfaces().SelectedCount() == 1 ? db->Interfaces().GetSelectedList()->GetValue(1) : 0;
  dialog->SetCaption(one > 0 ? texts::Fmt(ProgramText(kTextCaptionOne), int32_t(one)) : ProgramText(kTextCaption));
  FillDialog(*dialog);
  for (;;) {
    // Cancel is the answer unless a button sets another action and closes with mrOk. Without this
    // reset, the action of an earlier round could be carried out again.
    dialog->CloseAction = rcaCancel;
    const uint8_t action = dialog->ShowModal() == mrOk ? dialog->CloseAction : uint8_t(rcaCancel);
    if (!IsLive()) return;
    // Set ahead of the branches, because a refusal, a pick-up and a pick in the views all lead to
    // another ShowModal of the same form.
    dialog->Reshown = true;
    if (action == rcaOk) {
      Template = ReadDialog(*dialog);
      const std::string zero = ZeroStiffnessMessage(*db, Template, Candidates.get());
      if (!zero.empty()) {
        // Refused before any step is opened: the dialog comes back as it was.
        ShowError(ProgramText(kTextZeroTitle) + "|" + zero);
        dialog->CloseAction = rcaShowAgain;
        continue;
      }
      // The loop ends after this call even when the apply failed: the error has been shown by then
      // and the dialog does not come back.
      ApplyInStep(*db);
      break;
    }
    if (action == rcaCancel) break;
    if (action == rcaPickUp) {
      if (!PickUp(*dialog)) return;
      continue;
    }
    // Every action not handled above is a pick in the views, after which the same dialog is shown
    // again.
    if (!RunPick(*dialog, action)) return;
  }
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  Free();
}

void TInterfaceTaszk::FillDialog(Tfrm_Interface& d) {
  TKorvDataBase& db = *Model();
  // The lists go into the fields first, because the Mod set below stores list positions, and
  // IndexOfValue can find only what the field already holds.
  const TInterfaceValueLists lists = InterfaceValueLists(db, Kind);
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    SetValueList(d.Stiffness[k], k < 3 ? lists.Stiffnesses : lists.RotStiffnesses);
    SetValueList(d.Limit[k], k < 3 ? lists.LimitForces : lists.LimitMoments);
  }
  const TInterfaceSurvey& s = Survey;
  d.rbMod->SetEnabled(s.Direction != 7);
  d.Def = TSpringStart{};
  // The survey's markers -2 (none seen) and -1 (the elements differ) both become 0 here, so define
  // mode starts with a reference only when the selection agrees on one.
  d.Def.RefX = s.RefX > 0 ? s.RefX : 0;
  d.Def.RefZ = s.RefZ > 0 ? s.RefZ : 0;
  // A mixed selection (6) is no axis rule, so InterfaceRuleToDialog gives -1 and no mode is
  // preset; with no interface seen (7) mode 0 is used.
  d.Mod.DirMode = s.Direction == 7 ? 0 : InterfaceRuleToDialog(s.Direction);
  d.Mod.ElementKind = s.Direction == 4 ? 1 : 0;
  d.Mod.LocalX = 0;
  d.Mod.RefX = s.RefX;
  d.Mod.RefZ = s.RefZ;
  d.Mod.ElementOrNodeX = s.ElementOrNodeX;
  d.Mod.NodeZ = s.NodeZ;
  d.Mod.Follow = s.Follow;
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    d.Mod.StiffnessItems[k] = d.Stiffness[k]->IndexOfValue(s.Stiffness[k]);
    d.Mod.LimitItems[k] = d.Limit[k]->IndexOfValue(s.Limit[k]);
    // State -1 stands for limits that differ between the elements. A common limit and the
    // none-seen marker -2 both give 0.
    d.Mod.LimitStates[k] = s.Limit[k] == -1 ? -1 : 0;
  }
  d.CommonPosition = s.Position;
  d.DefinePosition = 0.5f;
  // One selected line without an interface is enough for define mode: with three lines and two
  // interfaces the dialog opens in define, although modify can still be chosen.
  d.Mode = s.NeedsDefine || s.CollectedCount == 0 ? 0 : 1;
  d.SingleSelection = s.CollectedCount == 1;
  d.WarnCount = s.RigidBodyCount;
  d.ForeignCount = s.ForeignCount;
  d.HasReferences = db.References().Count() > 0;
  bool elements = false;
  // Relies on the order of the line kinds, where everything up to lkRib counts as an element. Both
  // loops stop at the first hit, since only existence matters.
  for (int64_t i = 1; i <= db.Lines().Count() && !elements; ++i) elements = db.Lines().GetKind(i) <= lkRib;
  for (int64_t i = 1; i <= db.Surfaces().Count() && !elements; ++i) elements = db.Surfaces().Surface(i).Kind != 0;
  d.HasElements = elements;
  d.HasNodes = db.Nodes().Count() > 1;
  // Overwriting is offered for node-to-node elements when a selected line already carries
  // something else. ReadDialog ignores the tick while the box is disabled.
  d.cbFelulDef->SetEnabled(Kind == ikNodes && s.NotPlain);
}

// Define mode reads every field whatever its change box says, apart from the limit boxes, which
// decide whether there is a limit. Modify mode writes a keep marker for each value whose box is
// not ticked.
TInterfaceTemplate TInterfaceTaszk::ReadDialog(const Tfrm_Interface& d) const {
  TInterfaceTemplate t;
  const bool define = d.Mode == 0;
  t.Modify = !define;
  t.Overwrite = d.cbFelulDef->Enabled() && d.cbFelulDef->Checked();
  TInterfaceRec& r = t.Rec;
  r.Kind = Kind;
  const int32_t m = d.GetDirMode();
  t.DirectionUndefined = m < 0;
  if (m >= 0) {
    // Mode 3 first falls through to iarLine; the element kind then turns it into iarSurface for 1,
    // leaves it for 0 and makes the direction undefined for another value.
    r.AxisRule = m == 0 ? iarGlobal : m == 1 ? iarGeometry : m == 2 ? iarReferences : m == 4 ? iarNodes : iarLine;
    if (m == 3) {
      if (d.Current.ElementKind == 1) r.AxisRule = iarSurface;
      else if (d.Current.ElementKind != 0) t.DirectionUndefined = true;
    }
  }
  r.Position = define || d.cbIntLoc->Checked() ? float(d.lmIntLoc->GetValueExt()) : -1.0f;
  r.PositionIsDistance = 0;
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    const TLabelMertek* f = d.Stiffness[k];
    // In modify mode a ticked box with an empty field still counts as not given, so the stiffness
    // gets -3 and not a zero.
    const bool given = define || (d.StiffnessBox[k]->Checked() && f->HasSisterText());
    SetComponent(r, k, false, given ? float(f->ValueExt()) : -3.0f);
    float limit = -3;
    const TCheckBox* box = d.LimitBox[k];
    // In modify mode an unticked box gives -3, a ticked one with 12.5 gives 12.5, and a ticked one
    // with an empty field or 0 gives -2. In define mode an unticked box gives -2 as well, because
    // a new element has no value to keep.
    if ((box->Checked() && box->Enabled()) || define) {
      const double v = box->Checked() && d.Limit[k]->HasSisterText() ? d.Limit[k]->ValueExt() : 0;
      limit = v != 0 ? float(v) : -2.0f;
    }
    SetComponent(r, k, true, limit);
  }
  auto ticked = [define](const TCheckBox* b) { return define || b->Checked(); };
  switch (r.AxisRule) {
    case iarGeometry: r.ZReference = ticked(d.cbRefz) ? d.ChosenRefZ() : 0; break;
    case iarReferences:
      r.XReference = ticked(d.cbRefx) ? d.ChosenRefX() : 0;
      r.ZReference = ticked(d.cbRefz) ? d.ChosenRefZ() : 0;
      break;
    case iarLine:
    case iarSurface:
      r.AxisRef = ticked(d.cbEx) ? d.Current.Element : 0;
      r.AxisRefZ = 0;
      break;
    case iarNodes:
      r.AxisRef = ticked(d.cbEx) ? d.Current.NodeX : 0;
      r.AxisRefZ = ticked(d.cbEz) ? d.Current.NodeZ : 0;
      // A grayed box in either mode, or a disabled one in modify mode, is no answer to the
      // question, and KeepFollow records that.
      t.KeepFollow = d.cbFollowGeo->State() == TCheckBoxState::cbGrayed || (!define && !d.cbFollowGeo->Enabled());
      if (define || d.cbFoll->Checked()) r.FollowGeometry = d.cbFollowGeo->Checked() ? 1 : 0;
      break;
    default: break;
  }
  // A line-to-line element always takes its local system from its element.
  if (Kind == ikLines) {
    // Placed after the switch so that it overrides whatever mode the dialog returned, a missing
    // one included.
    r.AxisRule = iarLine;
    t.DirectionUndefined = false;
  }
  return t;
}

// True sends Start back to the dialog, also when nothing was picked; false makes it return at
// once.
bool TInterfaceTaszk::PickUp(Tfrm_Interface& d) {
  TKorvDataBase& db = *Model();
  for (;;) {
    if (!PickObjectModal(kPickInterfaces, ProgramText(kTextPickUp))) return false;
    if (PickedIndex <= 0) return true;
    // The pick accepts interfaces of both kinds, so one of the other kind is passed over here and
    // the pick starts again.
    if (PickedIndex <= db.Interfaces().Count() && db.Interfaces().Interface(PickedIndex).Kind == Kind) {
      TakeOverValues(d, db.Interfaces().Interface(PickedIndex));
      return true;
    }
  }
}

void TInterfaceTaszk::TakeOverValues(Tfrm_Interface& d, const TInterfaceRec& r) {
  const bool define = d.Mode == 0;
  if ((define || d.cbIntLoc->Checked()) && !d.FixedPosition) d.lmIntLoc->SetValueExt(r.Position);
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    // In modify mode an unticked stiffness box also keeps its limit from being taken over.
    if (!define && !d.StiffnessBox[k]->Checked()) continue;
    const float s = Component(r, k, false), l = Component(r, k, true);
    // The lists were built from every interface of this kind, which is why the picked value can be
    // chosen by its position.
    d.Stiffness[k]->SetItemIndex(d.Stiffness[k]->IndexOfValue(s));
    // Has to run between the new stiffness and the limit box, whose Enabled state is read in the
    // next statement.
    d.UpdateLimits();
    d.LimitBox[k]->SetChecked(l > 0 && d.LimitBox[k]->Enabled());
    d.Limit[k]->SetItemIndex(l > 0 ? d.Limit[k]->IndexOfValue(l) : -1);
  }
  // Modify mode leaves the direction as it is, and line-to-line elements have no choice of
  // direction to fill.
  if (define && Kind == ikNodes) {
    const int32_t m = InterfaceRuleToDialog(r.AxisRule);
    if (m == 1 || m == 2) d.Current.RefZ = r.ZReference;
    if (m == 2) d.Current.RefX = r.XReference;
    if (m == 3) {
      d.Current.Element = r.AxisRef;
      d.Current.ElementKind = r.AxisRule == iarSurface ? 1 : 0;
    }
    if (m == 4) {
      d.Current.NodeX = r.AxisRef;
      d.Current.NodeZ = r.AxisRefZ;
      d.Current.Follow = r.FollowGeometry ? 1 : 0;
    }
    if (m >= 0) d.SetDirMode(m);
  }
  d.UpdateOk();
}

void TInterfaceTaszk::ApplyInStep(TKorvDataBase& db) {
  std::string name = ProgramText(Template.Modify ? kTextModify : kTextDefine);
  if (name.size() > 255) name.resize(255);
  TElementStep step(db.UndoManager(), name, kElementUndoMask, [this] { CloseUndoOwner(); });
  TElementApplyResult r;
  try {
    // An error puts the model back to the step's snapshot before it is reported.
    RunAllOrNothing(step, [&] {
      r = ApplyRecord(db, Template);
      // Part of the all-or-nothing block, so an error in this follow-up work also takes back the
      // elements just written.
      if (r.Changed) FinishBarChanges(db);
    });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  WrittenCount = r.Count;
  StepText = r.Summary;
  // The count and summary are stored before this test, so they are up to date even when nothing
  // changed and the step is dropped.
  if (!r.Changed) return step.Drop();
  Changed = true;
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
  step.Commit("", r.Summary);
}

// --- node-to-node ---

bool TInterfaceTaszk_NN::CheckSelection() {
  TKorvDataBase& db = *Model();
  auto redraw = [this] {
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
  };
  auto linesSelected = [&db] { return db.Lines().SelectedCount() > 0; };
  if (SyncNodeInterfaceSelection(db)) redraw();
  // A selected node-to-node element is enough to go on; neither the lines nor the nodes are
  // examined then.
  if (db.Interfaces().CountSelectedOfKinds(1) > 0) return true;
  if (linesSelected()) {
    const int32_t problem = NodeInterfaceProblem(db);
    if (problem == 0) return true;
    if (problem == 1 && Ask(kTextQuestionTitle, ProgramText(kTextAmbiguous) + ProgramText(kTextQuestionEnd) + "?")) {
      AmbiguousEnds = ReduceNodeInterfaceSelection(db);
      redraw();
      // The reduction may have unselected the last line, and then the tool ends.
      return linesSelected();
    }
  }
  for (;;) {
    const bool chosen = SelectObjectsModal(kTextSelectLines, TObjKindSet::Of({2, 3, 4, 5, 8, 9, 10, 11, 12, 27}));
    if (!IsLive()) return false;
    // Runs before the lines are counted, so a selection made up of surface edges alone counts as
    // empty.
    if (SyncNodeInterfaceSelection(db)) redraw();
    if (!chosen || !linesSelected()) return false;
    if (db.Interfaces().CountSelectedOfKinds(1) > 0) return true;
    if (!SelectObjectsModal(kTextSelectNodes, TObjKindSet::Of({0})) || !IsLive()) return false;
    const int32_t problem = NodeInterfaceProblem(db);
    if (problem == 0) return true;
    bool reduce = false;
    if (problem == 1) {
      reduce = Ask(kTextQuestionTitle, ProgramText(kTextAmbiguous) + ProgramText(kTextQuestionEnd) + "?");
    } else {
      const int32_t text = problem == 2 ? kTextSurfaceEdge : kTextMember;
      // The answer is turned round: this question offers a new selection, so yes starts the loop
      // again and no keeps the rest by reducing. For problem 1 it is yes that reduces.
      reduce = !Ask(kTextQuestionTitle, ProgramText(text) + kBreak + ProgramText(kTextReselect));
    }
    if (!reduce) continue;
    AmbiguousEnds = ReduceNodeInterfaceSelection(db);
    redraw();
    if (!linesSelected()) return false;
    // Tested again because dropping member lines can uncover a lesser problem. With one member
    // line and one ambiguous line, 3 becomes 1, which is accepted since AmbiguousEnds is now set.
    const int32_t left = NodeInterfaceProblem(db);
    if (left == 0 || (left == 1 && AmbiguousEnds)) return true;
  }
}

TElementApplyResult TInterfaceTaszk_NN::ApplyRecord(TKorvDataBase& db, const TInterfaceTemplate& t) {
  return ApplyNodeInterfaces(db, t);
}

// --- line-to-line ---

namespace {

// Every line-to-line element whose four lines are selected becomes selected.
void SelectCompleteElements(TKorvDataBase& db) {
  TDBInterfaceObj& faces = db.Interfaces();
  TDBVonalObj& lines = db.Lines();
  // A line number of 0 or beyond the count is taken as not selected, so an element with such a
  // line does not count as complete.
  auto sel = [&lines](int32_t l) { return l >= 1 && l <= lines.Count() && lines.HasFlag(l, kFlagsSelected); };
  for (int64_t i = 1; i <= faces.Count(); ++i) {
    const TInterfaceRec& r = faces.Interface(i);
    if (r.Kind == ikLines && sel(r.Side1) && sel(r.Side2) && sel(r.Lines[0]) && sel(r.Lines[1]))
      faces.SetFlag(i, kFlagsSelected, true);
  }
}

}  // namespace

bool TInterfaceTaszk_LL::TryOwnPairs() {
  Candidates = FindLinePairs(*Model());
  return CandidatesCoverSelection(*Model(), *Candidates);
}

bool TInterfaceTaszk_LL::TryBySelection() {
  Candidates = Model()->Interfaces().FindLineCandidates();
  // Both are reset on each call, since CheckSelection calls this repeatedly and an earlier verdict
  // must not outlive a better node selection.
  AmbiguousEnds = false;
  Problem = 0;
  if (Candidates->Count() == 0) {
    // The nodes oriented nothing, so the search goes by the lines alone. Candidates of existing
    // elements carry their record number; a single one with 0 is a new element and marks the whole
    // run as halfway.
    const bool own = TryOwnPairs();
    for (int64_t c = 1; c <= Candidates->Count(); ++c) {
      TInterfaceCandidate cand{};
      Candidates->Get(c, &cand);
      if (cand.Interface == 0) {
        // The nodes did not orient the new elements: they sit halfway.
        AmbiguousEnds = true;
        Problem = 1;
        break;
      }
    }
    return own;
  }
  return CandidatesCoverSelection(*Model(), *Candidates);
}

void TInterfaceTaszk_LL::UnselectOtherKinds() {
  TDBInterfaceObj& faces = Model()->Interfaces();
  for (int64_t i = 1; i <= faces.Count(); ++i)
    if (faces.Interface(i).Kind != ikLines && faces.HasFlag(i, kFlagsSelected)) faces.SetFlag(i, kFlagsSelected, false);
}

// Clears every line and selects again those named by the candidates. With six selected lines and
// one quadrilateral four stay, so the coverage test can then succeed. Without candidates no line
// stays selected.
bool TInterfaceTaszk_LL::ReduceToCandidates() {
  TDBVonalObj& lines = Model()->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) lines.SetFlag(i, kFlagsSelected, false);
  UnselectOtherKinds();
  const int64_t n = Candidates ? Candidates->Count() : 0;
  for (int64_t c = 1; c <= n; ++c) {
    TInterfaceCandidate cand{};
    Candidates->Get(c, &cand);
    for (const int32_t l : {cand.Side1, cand.Side2, cand.StartRung, cand.EndRung})
      if (l >= 1 && l <= lines.Count()) lines.SetFlag(l, kFlagsSelected, true);
  }
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
  return n > 0;
}

bool TInterfaceTaszk_LL::AcceptHalfway() {
  // A no here makes CheckSelection fail, so the tool ends and Start clears the selection.
  return Problem != 1 || Ask(kTextWarning, ProgramText(kTextHalfway) + ProgramText(kTextQuestionEnd) + "?");
}

bool TInterfaceTaszk_LL::CheckSelection() {
  TKorvDataBase& db = *Model();
  TDBVonalObj& lines = db.Lines();
  const TObjKindSet lineKinds = TObjKindSet::Of({2, 27});
  SelectCompleteElements(db);
  if (TryBySelection()) return AcceptHalfway();
  // With anything usable selected this request is skipped, and the loop below asks about the lines
  // left over.
  if (lines.SelectedCount() == 0 && db.Interfaces().CountSelectedOfKinds(2) == 0) {
    if (!SelectObjectsModal(kTextLLSelectLines, lineKinds) || !IsLive()) return false;
  }
  // The lines: every selected one must belong to a quadrilateral.
  while (!TryOwnPairs()) {
    const std::string question = ProgramText(kTextUnused) + kBreak + ProgramText(kTextUnused2) + kBreak + kBreak +
                                 ProgramText(kTextReselect);
    // Yes selects anew, no drops the unused lines; either way the loop searches again before going
    // on.
    if (Ask(kTextLLTitle, question)) {
      if (!SelectObjectsModal(kTextLLSelectLines, lineKinds) || !IsLive()) return false;
    } else if (!ReduceToCandidates()) {
      return false;
    }
  }
  // The nodes: they tell line A of each quadrilateral.
  SelectCompleteElements(db);
  Candidates = db.Interfaces().FindLineCandidates();
  if (db.Nodes().SelectedCount() == 0) {
    if (!SelectObjectsModal(kTextLLSelectNodes, TObjKindSet::Of({0})) || !IsLive()) return false;
  }
  while (!TryBySelection()) {
    // Comes up when the nodes orient some quadrilaterals but not all: with two selected and nodes
    // for one, the store holds one candidate and the lines of the other are not covered. No keeps
    // just the oriented ones.
    if (Ask(kTextLLTitle, ProgramText(kTextNodesDoNotTell) + kBreak + kBreak + ProgramText(kTextReselect))) {
      if (!SelectObjectsModal(kTextLLSelectNodes, TObjKindSet::Of({0})) || !IsLive()) return false;
    } else if (!ReduceToCandidates()) {
      return false;
    }
  }
  return Candidates->Count() > 0 && AcceptHalfway();
}

TElementApplyResult TInterfaceTaszk_LL::ApplyRecord(TKorvDataBase& db, const TInterfaceTemplate& t) {
  // Uses the store of the last search, the same one the survey and the stiffness test saw, so what
  // is written matches what the dialog showed.
  return ApplyLineInterfaces(db, t, Candidates.get());
}
