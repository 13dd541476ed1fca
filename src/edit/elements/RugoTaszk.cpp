/*
 * Makes springs of the selected lines, or changes selected springs, through one modal dialog.
 * Start prefills it from a survey and shows it until OK passes the zero-spring check or the user
 * cancels; in between RunPick serves the dialog's requests to pick in the model. Picks change only
 * the dialog, whose Current record holds the chosen references, element and nodes. ApplyAndCommit
 * alone opens an undo step and writes the springs. A false from RunPick makes Start return without
 * calling Free.
 */
#include "edit/elements/RugoTaszk.h"

#include <array>
#include <exception>

#include "edit/elements/ElementStep.h"
#include "edit/elements/SpringElementEdit.h"
#include "edit/elements/frmRugo.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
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

// The title of the zero-spring message and the name of the modify step share text 30.
constexpr int32_t kTextSelect = 1647, kTextPickTitle = 1608, kTextZeroTitle = 30, kTextDefine = 29, kTextModify = 30,
                  kTextSkippedTitle = 1427, kTextSkipped = 1707, kTextCaption = 1675, kTextSpring = 1676,
                  kTextLine = 1140, kTextError = 470;
constexpr int32_t kTextPickUp = 1667, kTextPickRefX = 1668, kTextNoRefX = 1669, kTextPickRefZ = 1670,
                  kTextNoRefZ = 1671, kTextPickElement = 1672, kTextPickNodeX = 1673, kTextPickNodeZ = 1674;
constexpr int32_t kTextBadZ = 1663, kTextBadX = 1664, kTextBadNodeX = 1665, kTextBadNodeZ = 1666;
constexpr int32_t kTextNoElement = 13401, kTextNoNodeX = 13402, kTextNoNodeZ = 13403;
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
// Picks of a line, of a bar or surface element, of a node.
const TAzonKindSet kPickLines = TAzonKindSet::Of({3});
const TAzonKindSet kPickElements = TAzonKindSet::Of({3, 4});
const TAzonKindSet kPickNodes = TAzonKindSet::Of({0});

void SetValueList(TLabelMertek* label, const std::vector<double>& values) {
  CopyDoublesToValueList(*label, values);
  label->UpdateComboItems();
}

void Refuse(int32_t text) { ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(text)); }

}  // namespace

TRugoTaszk::TRugoTaszk(int32_t level) : TEDefTaszk(level) {}

void TRugoTaszk::Start() {
  TEDefTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db) return Free();
  // Done before the lines are counted: if surface edges were all that was selected, the count
  // falls to zero and the user is asked to select.
  if (UnselectSurfaceEdges(*db) > 0)
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({0});
  if (db->Lines().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelect, TObjKindSet::Of({3, 4, 5, 8, 9, 10, 11, 12}));
    if (!IsLive()) return;
    if (db->Lines().SelectedCount() == 0) return Free();
  }
  Skipped = false;
  const TSpringSurvey s = SurveySpringSelection(*db);
  TfrmRugo* dialog = NewForm<TfrmRugo>(nullptr);
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  dialog->Model = db;
  SetCaption(*dialog, s);
  // The value lists must be filled before Prefill, which looks up the items of the common
  // stiffnesses and limits in them.
  FillValueLists(*dialog);
  Prefill(*dialog, s);
  for (;;) {
    // Reset before each showing, so that closing the dialog in another way counts as cancel and
    // not as the last action.
    dialog->CloseAction = rcaCancel;
    const uint8_t action = dialog->ShowModal() == mrOk ? dialog->CloseAction : uint8_t(rcaCancel);
    if (!IsLive()) return;
    dialog->Reshown = true;
    if (action == rcaOk) {
      const TSpringValues v = dialog->Values();
      // The check runs on the values before an undo step exists, so a refusal has nothing to take
      // back.
      const TZeroSpringCheck zero = CheckZeroSprings(*db, v);
      if (zero.Refused()) {
        // Nothing is written; the dialog comes back as the user left it.
        ShowError(ProgramText(kTextZeroTitle) + "|" + zero.Message());
        dialog->CloseAction = rcaShowAgain;
        continue;
      }
      ApplyAndCommit(v);
      break;
    }
    if (action == rcaCancel) break;
    if (!RunPick(*dialog, action)) return;
  }
  Free();
}

void TRugoTaszk::SetCaption(TfrmRugo& dialog, const TSpringSurvey& s) {
  TKorvDataBase& db = *Model();
  std::string caption = ProgramText(kTextCaption);
  // A single spring is named by its element number, another single line by its line index after
  // the general caption. Several lines leave the general caption alone.
  if (s.Selected == 1)
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      if (!db.Lines().HasFlag(i, kFlagsSelected)) continue;
      if (db.Lines().GetKind(i) == lkSpring)
        caption = texts::Fmt(ProgramText(kTextSpring), int32_t(db.Lines().Attr(i).ElementNumber));
      else
        caption += " - " + texts::Fmt(ProgramText(kTextLine), int32_t(i));
    }
  dialog.SetCaption(caption);
}

void TRugoTaszk::FillValueLists(TfrmRugo& d) {
  const TSpringValueLists lists = SpringValueLists(*Model());
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    // Components 0..2 take the translational stiffnesses and forces, the others the rotational
    // stiffnesses and moments.
    SetValueList(d.Stiffness[k], k < 3 ? lists.Stiffnesses : lists.RotStiffnesses);
    SetValueList(d.Limit[k], k < 3 ? lists.LimitForces : lists.LimitMoments);
  }
}

void TRugoTaszk::Prefill(TfrmRugo& d, const TSpringSurvey& s) {
  TKorvDataBase& db = *Model();
  d.rbMod->SetEnabled(s.Direction != 7);
  d.Mod.DirMode = SpringDirModeToDialog(s.Direction);
  // Direction 4 stands for a surface element, the same code TakePickedElement stores as kind 1.
  d.Mod.ElementKind = s.Direction == 4 ? 1 : 0;
  // The define side starts from defaults and takes over only the two references.
  d.Def = TSpringStart{};
  d.Def.RefX = s.RefX;
  d.Def.RefZ = s.RefZ;
  // StartEnd counts from 1, so 1 becomes item 0 and 0 becomes -1, no choice.
  d.Mod.LocalX = s.StartEnd - 1;
  d.Mod.RefX = s.RefX;
  d.Mod.RefZ = s.RefZ;
  d.Mod.ElementOrNodeX = s.ElementOrNodeX;
  d.Mod.NodeZ = s.NodeZ;
  d.Mod.Follow = s.Follow;
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    d.Mod.StiffnessItems[k] = d.Stiffness[k]->IndexOfValue(s.Stiffness[k]);
    // A limit state of -1 leaves the combo without an item, whatever the limit value says.
    d.Mod.LimitItems[k] = s.LimitState[k] == -1 ? -1 : d.Limit[k]->IndexOfValue(s.Limit[k]);
    d.Mod.LimitStates[k] = s.LimitState[k];
  }
  // A single selected line that is not a spring puts the whole selection in define mode.
  d.Mode = s.HasNonSprings ? 0 : 1;
  d.SingleSelection = s.Selected == 1;
  d.WarnCount = s.RigidCount;
  d.HasReferences = db.References().Count() > 0;
  // True once the model has a bar element or a surface with a nonzero kind, the same test
  // TakePickedElement applies. Both loops stop at the first hit.
  bool elements = false;
  for (int64_t i = 1; i <= db.Lines().Count() && !elements; ++i) elements = db.Lines().GetKind(i) <= lkRib;
  for (int64_t i = 1; i <= db.Surfaces().Count() && !elements; ++i) elements = db.Surfaces().Surface(i).Kind != 0;
  d.HasElements = elements;
  d.HasNodes = db.Nodes().Count() > 1;
}

// Serves one pick request. True shows the dialog again, also when nothing was picked; false ends
// Start at once. An unsuitable pick is refused with a message and asked for again.
bool TRugoTaszk::RunPick(TfrmRugo& d, uint8_t action) {
  TKorvDataBase& db = *Model();
  switch (action) {
    case rcaPickUp:
      for (;;) {
        // Only a spring can be picked up: another line is asked for again.
        do {
          if (!PickObjectModal(kPickLines, ProgramText(kTextPickUp))) return false;
        } while (PickedIndex > 0 && (PickedIndex > db.Lines().Count() || db.Lines().GetKind(PickedIndex) != lkSpring));
        if (PickedIndex == 0 || TakeFromPicked(d)) return true;
      }
    case rcaPickRefX:
    case rcaPickRefZ: {
      const bool x = action == rcaPickRefX;
      for (;;) {
        if (!PickReference(x ? kTextPickRefX : kTextPickRefZ)) return false;
        if (PickedIndex == 0) return true;
        // The lookup in the dialog's own list decides: a reference that it does not offer gives a
        // negative index and is refused.
        const int i = x ? d.IndexOfRefX(PickedIndex) : d.IndexOfRefZ(PickedIndex);
        if (i >= 0) {
          (x ? d.Current.RefX : d.Current.RefZ) = PickedIndex;
          (x ? d.coRefx : d.coRefz)->SetItemIndex(i);
          // The choice on one axis affects what the other may offer, so the opposite combo is
          // rebuilt after the new reference is stored.
          if (x) d.RefreshRefZ();
          else d.RefreshRefX();
          return true;
        }
        Refuse(x ? kTextNoRefX : kTextNoRefZ);
      }
    }
    case rcaPickElement:
      // Esc (nothing picked) gives the dialog back, also when no element fits.
      for (;;) {
        if (!PickObjectModal(kPickElements, ProgramText(kTextPickElement))) return false;
        if (PickedIndex == 0 || TakePickedElement(d)) return true;
        Refuse(kTextNoElement);
      }
    case rcaPickNodeX:
    case rcaPickNodeZ: {
      const bool x = action == rcaPickNodeX;
      for (;;) {
        if (!PickObjectModal(kPickNodes, ProgramText(x ? kTextPickNodeX : kTextPickNodeZ))) return false;
        if (PickedIndex == 0) return true;
        // The dialog's check decides before the node is stored, so a refused node leaves the
        // former one in place.
        if (x ? d.CheckNodeX(PickedIndex) : d.CheckNodeZ(PickedIndex)) {
          (x ? d.Current.NodeX : d.Current.NodeZ) = PickedIndex;
          return true;
        }
        Refuse(x ? kTextNoNodeX : kTextNoNodeZ);
      }
    }
    default: return true;
  }
}

// Accepts a truss, beam or rib as kind 0 and a surface with a nonzero kind as kind 1. Other picks
// return false and leave Current unchanged.
bool TRugoTaszk::TakePickedElement(TfrmRugo& d) {
  TKorvDataBase& db = *Model();
  int32_t kind = -1;
  if (PickedKind == 3 && PickedIndex <= db.Lines().Count() && db.Lines().GetKind(PickedIndex) <= lkRib) kind = 0;
  if (PickedKind == 4 && PickedIndex <= db.Surfaces().Count() && db.Surfaces().Surface(PickedIndex).Kind != 0) kind = 1;
  if (kind < 0) return false;
  d.Current.ElementKind = kind;
  d.Current.Element = PickedIndex;
  return true;
}

// Copies a picked spring into the dialog. New references, element and nodes are gathered in a copy
// of Current and stored at the end, so a refusal on the way does not leave them half replaced.
// False asks for another spring; an unsuitable node returns true and gives the dialog back.
bool TRugoTaszk::TakeFromPicked(TfrmRugo& d) {
  TKorvDataBase& db = *Model();
  const TLineAttrRec a = db.Lines().Attr(PickedIndex);
  const bool define = d.Mode == 0;
  const int32_t picked = SpringDirModeToDialog(a.Spring.SystemKind);
  // Define mode adopts the picked spring's direction mode. Modify keeps the dialog's, and then
  // references, element and nodes are taken only if the two modes agree.
  const int32_t m = define ? picked : d.GetDirMode();
  const bool same = picked == m;
  auto ticked = [](const TCheckBox* b) { return b->Checked(); };
  // The checks use the picked spring's start node; a refusal puts the choice back.
  const int keptItem = d.coLokx->ItemIndex();
  const int32_t start = a.Direction;
  d.coLokx->SetItemIndex(start == 1 || start == 2 ? start - 1 : -1);
  const int32_t refX = a.Spring.XReference, refZ = a.ZReference;
  const int32_t ref1 = a.Spring.Ref1, ref2 = a.Spring.Ref2;
  auto refuse = [&](int32_t text) {
    d.coLokx->SetItemIndex(keptItem);
    Refuse(text);
  };
  // Copied before the checks, which change fields of Current for a moment and put them back.
  TSpringCurrent taken = d.Current;
  switch (m) {
    case 1:
      if (ticked(d.cbRefz) && same && !d.RefZQualifies(1, refZ)) return refuse(kTextBadZ), false;
      break;
    case 2: {
      if (ticked(d.cbRefx) && same) {
        // The x reference is checked without a z reference chosen.
        const int keptZ = d.coRefz->ItemIndex();
        if (ticked(d.cbRefz)) d.coRefz->SetItemIndex(-1);
        if (!d.RefXQualifies(2, refX)) {
          d.coRefz->SetItemIndex(keptZ);
          return refuse(kTextBadX), false;
        }
        d.coRefz->SetItemIndex(keptZ);
        // The accepted x reference is shown before z is examined, so that the z check can work
        // with the new x.
        const int i = d.IndexOfRefX(refX);
        if (i >= 0) d.coRefx->SetItemIndex(i);
      }
      if (ticked(d.cbRefz) && same && !d.RefZQualifies(2, refZ)) return refuse(kTextBadZ), false;
      break;
    }
    case 4: {
      if (ticked(d.cbEx) && same) {
        const int32_t keptZ = d.Current.NodeZ;
        // The old z node is set aside, so that the new x node is not judged against a node about
        // to be replaced.
        if (ticked(d.cbEz)) d.Current.NodeZ = -1;
        const bool ok = d.CheckNodeX(ref1);
        d.Current.NodeZ = keptZ;
        if (!ok) return refuse(kTextBadNodeX), true;
        taken.NodeX = ref1;
      }
      if (ticked(d.cbEz) && same) {
        const int32_t keptX = d.Current.NodeX;
        // The z node is checked against the x node that will be in force: the picked spring's if
        // it was just accepted, else the present one.
        d.Current.NodeX = taken.NodeX;
        const bool ok = d.CheckNodeZ(ref2);
        d.Current.NodeX = keptX;
        if (!ok) return refuse(kTextBadNodeZ), true;
        taken.NodeZ = ref2;
      }
      if (same) taken.Follow = a.Spring.FollowsGeometry ? 1 : 0;
      break;
    }
    default: break;
  }
  // Taking the values.
  if (!define && !ticked(d.cbLokx)) d.coLokx->SetItemIndex(keptItem);
  // Define takes each component, modify only the ticked ones.
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    if (!define && !ticked(d.StiffnessBox[k])) continue;
    const float s = a.Spring.Stiffness[k], l = a.Spring.Limits[k];
    d.Stiffness[k]->SetItemIndex(d.Stiffness[k]->IndexOfValue(s));
    // Must follow the stiffness and precede the limit, because the next line reads whether the
    // limit box is enabled.
    d.UpdateLimits();
    d.LimitBox[k]->SetChecked(l > 0 && d.LimitBox[k]->Enabled());
    // A limit of 0 means none: the box is unticked and the combo is left without an item.
    d.Limit[k]->SetItemIndex(l > 0 ? d.Limit[k]->IndexOfValue(l) : -1);
  }
  if (same) {
    if ((m == 1 || m == 2) && ticked(d.cbRefz)) taken.RefZ = refZ;
    if (m == 2 && ticked(d.cbRefx)) taken.RefX = refX;
    if (m == 3 && ticked(d.cbEx)) {
      taken.Element = ref1;
      // Dialog mode 3 serves bar and surface elements alike, so the kind comes from the spring's
      // own system code, where 4 is the surface.
      taken.ElementKind = a.Spring.SystemKind == 4 ? 1 : 0;
    }
  }
  // Stored before the mode is set and OK is updated, so that both find the new choices in place.
  d.Current = taken;
  d.SetDirMode(m);
  d.UpdateOk();
  return true;
}

void TRugoTaszk::ApplyAndCommit(const TSpringValues& v) {
  TKorvDataBase& db = *Model();
  std::string name = ProgramText(v.Mode == 0 ? kTextDefine : kTextModify);
  if (name.size() > 255) name.resize(255);
  // The step opens right before the apply: picks are not part of it.
  TElementStep step(db.UndoManager(), name, kElementUndoMask, [this] { CloseUndoOwner(); });
  TSpringApplyResult r;
  try {
    // The follow-up work runs inside the same all-or-nothing block, so an exception there is
    // handled like one from the apply itself.
    RunAllOrNothing(step, [&] {
      r = ApplySpringValues(db, v);
      if (r.Changed) FinishBarChanges(db);
    });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  // Comes before the test for changes, so the user hears of skipped lines even when nothing was
  // written.
  if (r.Skipped > 0) ShowError(ProgramText(kTextSkippedTitle) + "|" + ProgramText(kTextSkipped));
  if (!r.Changed) return step.Drop();
  Changed = true;
  WrittenCount = r.Count;
  StepText = r.Summary;
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
  // The step got its name when it was opened, so the commit passes an empty one and adds only the
  // summary.
  step.Commit("", r.Summary);
}
