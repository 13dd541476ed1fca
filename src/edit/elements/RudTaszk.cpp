/*
 * Turns the selected lines into bar elements, or changes those they already are, through one modal
 * dialog. Start surveys the selection and prefills the dialog, RunDialog shows it again after each
 * pick in the model, and ApplyAndCommit writes the result as one undo step. The tool can end while
 * a modal call runs, so IsLive is asked after the dialog, and a false from RunDialog makes Start
 * return without calling Free. The name lists link the dialog to the model: position p holds the
 * name of model index p + 1.
 */
#include "edit/elements/RudTaszk.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/frmCsuklok.h"
#include "edit/elements/frmRud.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Buttons.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextWarningTitle = 1618, kTextAllRigid = 1648, kTextSelectLines = 1647, kTextPickUp = 1644,
                  kTextPickRef = 1645, kTextNoRef = 1646, kTextPickTitle = 1608, kTextBadPickTitle = 1642,
                  kTextBadPickRef = 1643, kTextCaption = 1650, kTextError = 470;
// The messages of a picked line that is no bar element, by its kind 3..9.
constexpr int32_t kNoBarTexts[7] = {1640, 1639, 1637, 1638, 1636, 1641, 1641};
// The rotations about the local y and z axes in a release block.
constexpr size_t kRotationY = 4;
// Picks of a line (identification kind 3).
const TAzonKindSet kPickLines = TAzonKindSet::Of({3});
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

// Converts a 1-based model index into a combo item. The search goes by name, so the combo's order
// need not be the model's. An index outside the list gives -1, no item.
int32_t IndexOfName(const TTmrCombo* combo, const std::vector<std::string>& names, int32_t index) {
  if (index < 1 || size_t(index) > names.size()) return -1;
  return combo->Items()->IndexOf(names[size_t(index - 1)]);
}

void SetValueList(TLabelMertek* label, const std::vector<double>& values) {
  CopyDoublesToValueList(*label, values);
  label->UpdateComboItems();
}

}  // namespace

TRudTaszk::TRudTaszk(int32_t level) : TEDefTaszk(level) {}

void TRudTaszk::FillSectionNames() {
  SectionNames.clear();
  TKorvDataBase* db = Model();
  if (!db) return;
  for (int32_t s = 1; s <= db->Sections().Count(); ++s) {
    std::string name;
    db->Sections().GetName(s, name);
    SectionNames.push_back(name);
  }
}

// Without an active view both lists stay empty, and RibFilters then passes no filter.
void TRudTaszk::TakeShownPlates() {
  ShownSurfaces.clear();
  ShownDomains.clear();
  TModellViewDesktop* desktop = Desktop();
  TViewPanel* view = desktop ? desktop->ActiveView() : nullptr;
  if (!view) return;
  // Index 0 stands for none.
  auto take = [](std::unique_ptr<TSwapBool> shown, std::vector<bool>& into) {
    // The extra slot also keeps the list non-empty when the view has nothing to show. RibFilters
    // tells "filter" from "no filter" by emptiness, so with a view but no surfaces a filter is
    // still passed.
    into.assign(size_t(shown->Count()) + 1, false);
    for (int64_t i = 1; i <= shown->Count(); ++i) into[size_t(i)] = shown->GetValue(i);
  };
  take(view->ShownSurfaces(), ShownSurfaces);
  take(view->ShownDomains(), ShownDomains);
}

// The result points into this tool's own lists, so it must not outlive them or be kept across
// another TakeShownPlates.
TRibFilters TRudTaszk::RibFilters() const {
  TRibFilters f;
  if (!ShownSurfaces.empty()) f.Surfaces = &ShownSurfaces;
  if (!ShownDomains.empty()) f.Domains = &ShownDomains;
  return f;
}

void TRudTaszk::Start() {
  TEDefTaszk::Start();
  FillSectionNames();
  TKorvDataBase* db = Model();
  if (!db) return Free();
  // With no line selected the user is asked to select; if there is still none afterwards, the tool
  // ends.
  if (db->Lines().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectLines, TObjKindSet::Of({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 19, 20, 21}));
    if (!IsLive()) return;
    if (db->Lines().SelectedCount() == 0) return Free();
  }
  Skipped = false;
  // Must come before the survey, which already uses the rib filters.
  TakeShownPlates();
  const TBarSurvey s = SurveyBarSelection(*db, RibFilters());
  if (!s.Editable()) {
    ShowWarning(ProgramText(kTextWarningTitle) + "|" + ProgramText(kTextAllRigid), 0);
    return Free();
  }
  TfrmRud* dialog = NewForm<TfrmRud>(nullptr);
  // Frees the dialog on each way out of Start below this line, including the return for a tool
  // that is no longer live.
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  // The dialog fetches names through these two calls, so it can show materials and sections added
  // while it is open. They refill the tool's own lists as well, which keeps both sides in step.
  dialog->ModelMaterialNames = [this] {
    FillMaterialNames();
    return MaterialNames;
  };
  dialog->ModelSectionNames = [this] {
    FillSectionNames();
    return SectionNames;
  };
  if (s.Selected != 1) dialog->SetCaption(ProgramText(kTextCaption));
  std::array<int32_t, 10> counts{};
  db->Lines().CountByKind(counts, false);
  dialog->HasLineElements = counts[0] + counts[1] + counts[2] > 0;
  dialog->WarnCount = s.RigidCount;
  for (const std::string& name : MaterialNames) dialog->coAnyag->Items()->Add(name);
  for (const std::string& name : SectionNames) dialog->coSzelv->Items()->Add(name);
  // Fills the modify and define choices of one combo. A positive summary is the common index and
  // serves both. Otherwise modify shows nothing and define falls back to the first index found,
  // then to the model's first entry: summary 0 and first 3 give mod -1 and def the item of the
  // third name.
  auto common = [](const TTmrCombo* combo, const std::vector<std::string>& names, int32_t summary, int32_t first,
                   int32_t& mod, int32_t& def) {
    if (summary > 0) {
      mod = def = IndexOfName(combo, names, summary);
    } else {
      mod = -1;
      def = first > 0 ? IndexOfName(combo, names, first) : names.empty() ? -1 : IndexOfName(combo, names, 1);
    }
  };
  common(dialog->coAnyag, MaterialNames, s.Material, s.FirstMaterial, dialog->ModMaterial, dialog->DefMaterial);
  common(dialog->coSzelv, SectionNames, s.Section, s.FirstSection, dialog->ModSection, dialog->DefSection);
  // The survey counts from 1 and the combo from 0. Without a common value modify shows no choice
  // and define takes item 2.
  dialog->ModLocalX = s.StartEnd > 0 ? s.StartEnd - 1 : -1;
  dialog->DefLocalX = dialog->ModLocalX >= 0 ? dialog->ModLocalX : 2;
  dialog->RibOnly = s.RibOnly;
  // ModCodes holds the four start codes at 0..3 and the matching end codes at 4..7, which is why
  // the end's default below is read from index 4.
  for (size_t i = 0; i < 4; ++i) {
    dialog->ReleaseSets[i] = s.Sets[i].Values;
    dialog->ModCodes[i] = ReleaseCodeOfSet(s.Sets[i], false);
    dialog->ModCodes[i + 4] = ReleaseCodeOfSet(s.Sets[i], true);
  }
  // A blank first character is taken as "no common code", and define then starts from fully rigid.
  dialog->DefStartCode = dialog->ModCodes[0][0] == ' ' ? "000000" : dialog->ModCodes[0];
  dialog->DefEndCode = dialog->ModCodes[4][0] == ' ' ? "000000" : dialog->ModCodes[4];
  FillLineReferenceCombo(0x7, 0, dialog->RefItems);
  dialog->KindAllowed = {!s.RibOnly, !s.RibOnly, true};
  dialog->ModKind = s.ModKind();
  dialog->DefKind = s.DefKind();
  if (s.KindSummary == 0) {
    dialog->rbDef->SetChecked(true);
    dialog->rbMod->SetEnabled(false);
  }
  const TBarValueLists lists = BarValueLists(*db);
  TfrmCsuklok& releases = *dialog->frmCsuklok;
  for (TLabelMertek* l : {releases.lmThy, releases.lmThz, releases.lmjThy, releases.lmjThz})
    SetValueList(l, lists.Stiffnesses);
  for (TLabelMertek* l : {releases.laHyyi, releases.laHzzi, releases.laHyyj, releases.laHzzj})
    SetValueList(l, lists.LimitMoments);
  SetValueList(dialog->lmExc, lists.Eccentricities);
  SetValueList(dialog->lmNhatar, lists.ForceLimits);
  dialog->ShowReleaseValues(s.Sets[0].Values);
  if (s.EccentricityState == 0) dialog->lmExc->SetValueExt(s.Eccentricity);
  if (s.ForceLimit > 0) dialog->lmNhatar->SetValueExt(s.ForceLimit);
  dialog->EccAllowed = {s.EccAllowedDefine, s.EccAllowedModify};
  // The fallbacks differ: an unexpected nonlinear summary becomes 0, an unexpected tension summary
  // becomes -1.
  dialog->NonlinearState = s.Nonlinear == 1 ? 1 : s.Nonlinear == -1 ? -1 : 0;
  dialog->TensionState = s.TensionOnly == 1 ? 1 : s.TensionOnly == 0 ? 0 : -1;
  dialog->LimitState = s.ForceLimit > 0 ? 1 : s.ForceLimit == -1 ? 2 : 0;
  dialog->Mode = uint8_t(s.Mode());
  dialog->SingleSelection = s.Selected == 1;
  // In mode 0 a negative first reference is raised to 0; in the other mode the summary is passed
  // on unchanged.
  dialog->RefValue = s.Mode() == 0 ? std::max(0, s.FirstZReference) : s.ZReference;
  // The step opens before the dialog is shown, so the picks happen inside it. Its name stays empty
  // until the commit, because the mode is known only once the dialog is accepted.
  TElementStep step(db->UndoManager(), "", kElementUndoMask, [this] { CloseUndoOwner(); });
  if (!RunDialog(*dialog, step)) return;
  Free();
}

bool TRudTaszk::RunDialog(TfrmRud& dialog, TElementStep& step) {
  for (;;) {
    // Reset before each showing, so that a dialog closed in another way does not repeat the last
    // pick.
    dialog.CloseAction = bcaCancel;
    const uint8_t action = dialog.ShowModal() == mrOk ? dialog.CloseAction : uint8_t(bcaCancel);
    if (!IsLive()) return false;
    dialog.Reshown = true;
    switch (action) {
      case bcaOk: ApplyAndCommit(dialog, step); return true;
      case bcaPickUp:
        // Asks again until a line is accepted or nothing is picked. The breaks leave only this
        // inner loop, and the outer loop then shows the dialog again.
        for (;;) {
          if (!PickObjectModal(kPickLines, ProgramText(kTextPickUp))) return false;
          if (PickedIndex == 0 || TakeFromPicked(dialog)) break;
        }
        break;
      case bcaPickRef:
        for (;;) {
          if (!PickReference(kTextPickRef)) return false;
          if (PickedIndex == 0) break;
          // A reference is accepted only if the combo offers it; another one is refused with a
          // message and the pick repeats.
          const int i = dialog.coRefz->IndexOfItemId(PickedIndex);
          if (i >= 0) {
            dialog.coRefz->SetItemIndex(i);
            break;
          }
          ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(kTextNoRef));
        }
        break;
      default: step.RollBack(); return true;
    }
  }
}

// Copies a picked bar's properties into the dialog; false asks for another pick. The refusals come
// before the first write to the dialog, so a refused line leaves it as it was.
bool TRudTaszk::TakeFromPicked(TfrmRud& d) {
  TKorvDataBase* db = Model();
  if (!db || PickedIndex < 1 || PickedIndex > db->Lines().Count()) return false;
  const uint8_t kind = db->Lines().GetKind(PickedIndex);
  if (kind > lkRib) {
    // The table starts at kind 3: kind 5 reads entry 2, and kinds of 9 and above share the last
    // entry.
    ShowError(ProgramText(kTextBadPickTitle) + "|" + ProgramText(kNoBarTexts[std::min<int>(kind, 9) - 3]));
    return false;
  }
  const TLineAttrRec a = db->Lines().Attr(PickedIndex);
  // In mode 0 each property is taken; otherwise only those whose box is ticked.
  const bool all = d.Mode == 0;
  if (all || d.cbRefz->Checked()) {
    const int i = d.coRefz->IndexOfItemId(a.ZReference);
    if (i < 0) {
      ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(kTextBadPickRef));
      return false;
    }
    d.coRefz->SetItemIndex(i);
  }
  if (all || d.cbLokx->Checked()) d.coLokx->SetItemIndex(a.Direction >= 1 && a.Direction <= 3 ? a.Direction - 1 : -1);
  if (all || d.cbAnyag->Checked()) d.coAnyag->SetItemIndex(IndexOfName(d.coAnyag, MaterialNames, a.Material));
  if (all || d.cbSzelv->Checked()) d.coSzelv->SetItemIndex(IndexOfName(d.coSzelv, SectionNames, a.Section));
  // When only ribs are allowed, a picked truss or beam does not change the kind, though its
  // material and section have been taken. Kind-specific values follow only if the kinds agree and
  // the further properties are open for change.
  if (all && !(d.RibOnly && kind != lkRib)) d.SetElementKind(kind);
  else if (int32_t(kind) != d.GetElementKind() || !d.cbMore->Checked()) return true;
  switch (kind) {
    case lkTruss:
      d.cbNonlinear->SetChecked(a.Truss.Behaviour != 0);
      d.rbHuzas->SetChecked(a.Truss.Behaviour == 1);
      d.rbNyomas->SetChecked(a.Truss.Behaviour == 2);
      if (a.Truss.Behaviour != 0) d.lmNhatar->SetValueExt(a.Truss.LimitForce);
      break;
    case lkBeam: {
      // With direction 2 the stored ends are read in reverse, so Ends[1] fills the dialog's start.
      const bool forward = a.Direction != 2;
      auto code = [](const TEndReleaseRec (&b)[6]) {
        std::string c(6, '0');
        // Connections 0, 0, 0, 0, 1, 2 become "0000XF"; a value above 2 is read as "F".
        for (int k = 0; k < 6; ++k) c[size_t(k)] = "0XF"[std::min<int>(b[k].Connection, 2)];
        return c;
      };
      const TReleaseBlock& start = a.Beam.Ends[forward ? 0 : 1];
      const TReleaseBlock& end = a.Beam.Ends[forward ? 1 : 0];
      d.StartCode = code(start);
      d.EndCode = code(end);
      // Stiffnesses y, z then limit moments y, z, at the start then at the end.
      std::array<double, 8> values{};
      for (size_t q = 0; q < 2; ++q) {
        values[q] = start[kRotationY + q].Stiffness;
        values[2 + q] = start[kRotationY + q].LimitMoment;
        values[4 + q] = end[kRotationY + q].Stiffness;
        values[6 + q] = end[kRotationY + q].LimitMoment;
      }
      d.ShowReleaseValues(values);
      break;
    }
    case lkRib: d.lmExc->SetValueExt(a.Rib.EccentricityZ); break;
    default: break;
  }
  d.ShowKindPanel();
  return true;
}

void TRudTaszk::ApplyAndCommit(TfrmRud& dialog, TElementStep& step) {
  TKorvDataBase& db = *Model();
  // Refreshed before Values, which resolves the chosen names to model indices through these lists.
  FillMaterialNames();
  FillSectionNames();
  const TBarValues v = dialog.Values(MaterialNames, SectionNames);
  TElementApplyResult r;
  try {
    RunAllOrNothing(step, [&] { r = ApplyBarValues(db, v, RibFilters()); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  // Nothing was written, so no undo step is left behind and the views are not redrawn.
  if (!r.Changed) return step.Drop();
  Changed = true;
  WrittenCount = r.Count;
  // Comes before the commit, while the undo step is still open.
  FinishBarChanges(db);
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
  step.Commit(ProgramText(v.Mode == 1 ? 26 : 25), r.Summary);
}
