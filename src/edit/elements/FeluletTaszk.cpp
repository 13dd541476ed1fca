/*
 * Edits the properties of the selected surface elements or domains through one shared dialog. Each
 * tool's Start checks or asks for a selection, surveys it, presets the dialog and hands it with a
 * TElementStep to RunDialog. That loop shows the dialog again after picks in the views and ends in
 * the tool's ApplyAndCommit on OK or a rollback on Cancel. The tool can end while a modal call
 * runs, so IsLive or a false return is checked before its members are used again. Skipped stays
 * true until a selection is accepted; after that the destructor clears the selection.
 */
#include "edit/elements/FeluletTaszk.h"

#include <algorithm>
#include <exception>

#include "edit/elements/ElementStep.h"
#include "edit/elements/SurfaceElementEdit.h"
#include "edit/elements/frmFelulet.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kTextWarningTitle = 1618, kTextAllRigid = 1619, kTextSelectSurfaces = 1617,
                  kTextSelectDomains = 1680, kTextNoDomainTitle = 1683, kTextNoDomain = 1684;
constexpr int32_t kTextPickTitle = 1608, kTextPickUpTitle = 1605, kTextNoKind = 1606, kTextBadX = 1607,
                  kTextBadZ = 1609, kTextError = 470, kTextThin = 1610, kTextNegative = 1611;
constexpr int32_t kTextPickUp = 1612, kTextPickX = 1613, kTextNoX = 1614, kTextPickZ = 1615, kTextNoZ = 1616,
                  kTextDomainPickUp = 1682;
constexpr int32_t kTextSurfacesCaption = 1620, kTextDomainsCaption = 1621, kTextDomainCaption = 1622;
constexpr uint8_t kPickSurface = 4, kPickDomain = 5, kPickReference = 25;
const TViewChangeSet kElementViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
const char* const kMessageBreak = "\n\r";

// Material numbers start at 1, so material 3 is names[2]. The combo is searched by name, so its
// item order need not follow the material numbers; a number outside the list gives -1, no item.
int32_t IndexOfName(const TfrmFelulet& d, const std::vector<std::string>& names, int32_t material) {
  if (material < 1 || size_t(material) > names.size()) return -1;
  return d.coAnyag->Items()->IndexOf(names[size_t(material - 1)]);
}

// What the two surveys share for the dialog's preparation.
template <class Survey>
void PrefillDialog(TfrmFelulet& d, const Survey& s, const std::vector<std::string>& materials,
                   const std::vector<double>& thicknesses, bool allKindZero) {
  d.AllPlanar = s.AllParallel;
  d.coAnyag->Items()->Clear();
  for (const std::string& name : materials) d.coAnyag->Items()->Add(name);
  CopyDoublesToValueList(*d.lmVast, thicknesses);
  d.lmVast->UpdateComboItems();
  // Summaries 2 to 5 map to radio items 0 to 3, so 4 selects item 2. Summary 0 clears the choice,
  // and other values leave the group as it was.
  if (s.KindSummary >= 2 && s.KindSummary <= 5) d.rgTipus->SetItemIndex(s.KindSummary - 2);
  else if (s.KindSummary == 0) d.rgTipus->SetItemIndex(-1);
  // Without a defined kind there is nothing to modify, so the dialog is held in define mode. The
  // callers detect this by different summaries: 1 for surface elements, 6 for domains.
  if (allKindZero) {
    d.rbDef->SetChecked(true);
    d.rbMod->SetEnabled(false);
  }
  // A common material presets both modes. Otherwise modify starts with no item, while define falls
  // back to the survey's LastMaterial, then to the first item, and to -1 when the model has no
  // materials.
  if (s.Material > 0) {
    d.ModMaterial = d.DefMaterial = IndexOfName(d, materials, s.Material);
  } else {
    d.ModMaterial = -1;
    d.DefMaterial = s.LastMaterial > 0 ? IndexOfName(d, materials, s.LastMaterial) : materials.empty() ? -1 : 0;
  }
  // Compares in float because the thickness arrives as float: 0.2f widened to double is about
  // 0.200000003 and would not equal a listed 0.2. No match gives -1.
  auto indexOf = [&](float t) {
    const auto it = std::find_if(thicknesses.begin(), thicknesses.end(), [t](double v) { return float(v) == t; });
    return it == thicknesses.end() ? -1 : int32_t(it - thicknesses.begin());
  };
  if (s.Thickness > 0) {
    d.ModThickItem = d.DefThickItem = indexOf(s.Thickness);
  } else {
    d.ModThickItem = -1;
    d.DefThickItem = s.LastThickness > 0 ? indexOf(s.LastThickness) : thicknesses.empty() ? -1 : 0;
  }
}

}  // namespace

// --- Base ---

TEDefTaszk::TEDefTaszk(int32_t level) : TElemTaszk(level) {
  // The tool works on the selection as it finds it.
  ClearSelectionOnStart = false;
  PickedIndex = 0;
  Changed = false;
}

TEDefTaszk::~TEDefTaszk() {
  if (Skipped) return;
  if (TModellViewDesktop* d = Desktop()) {
    d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

TKorvDataBase* TEDefTaszk::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

// Has to run before a derived Start presets its dialog, since PrefillDialog looks materials up in
// MaterialNames.
void TEDefTaszk::Start() {
  TElemTaszk::Start();
  if (TKorvDataBase* db = Model(); db && db->Materials().Count() > 0) FillMaterialNames();
}

void TEDefTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

void TEDefTaszk::FillMaterialNames() {
  MaterialNames.clear();
  TKorvDataBase* db = Model();
  if (!db) return;
  for (int64_t m = 1; m <= db->Materials().Count(); ++m) MaterialNames.push_back(db->Materials().GetName(m));
}

bool TEDefTaszk::PickReference(int32_t prompt) {
  return PickObjectModal(TAzonKindSet::Of({kPickReference}), ProgramText(prompt));
}

void TEDefTaszk::CloseUndoOwner() {
  if (Manager) Manager->CloseUndoOwner();
}

// --- The dialog's loop ---

bool TFeluletDialogTool::RunDialog(TfrmFelulet& dialog, TElementStep& step) {
  // Each turn shows the same dialog once. OK and Cancel leave the loop with true, and the caller
  // then frees the tool; a finished pick falls out of the switch and shows the dialog again. False
  // means the tool has already ended, so the caller returns without calling Free.
  for (;;) {
    dialog.CloseAction = scaCancel;
    // A close that no button made (the title bar) is a Cancel.
    const uint8_t action = dialog.ShowModal() == mrOk ? dialog.CloseAction : uint8_t(scaCancel);
    if (!IsLive()) return false;
    dialog.Reshown = true;
    switch (action) {
      case scaOk:
        ApplyAndCommit(dialog, step);
        return true;
      case scaCancel: step.RollBack(); return true;
      case scaPickUp:
        // Repeats the pick until a surface element or domain can be taken over or the user picks
        // nothing (PickedIndex 0); either way the dialog comes back.
        for (;;) {
          const int32_t prompt = dialog.DomainMode ? kTextDomainPickUp : kTextPickUp;
          if (!PickObjectModal(TAzonKindSet::Of({kPickSurface, kPickDomain}), ProgramText(prompt))) return false;
          if (PickedIndex == 0 || TakeFromPicked(dialog)) break;
        }
        break;
      case scaPickX:
      case scaPickZ: {
        const bool x = action == scaPickX;
        // A reference the combo does not offer is refused with a message and the pick repeats. A
        // found one is selected in the combo and also kept in RefXValue or RefZValue, so that both
        // agree.
        for (;;) {
          if (!PickReference(x ? kTextPickX : kTextPickZ)) return false;
          if (PickedIndex == 0) break;
          if (TfrmFelulet::SelectReference(x ? dialog.coRefx : dialog.coRefz, PickedIndex)) {
            (x ? dialog.RefXValue : dialog.RefZValue) = PickedIndex;
            break;
          }
          ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(x ? kTextNoX : kTextNoZ));
        }
        break;
      }
      default: step.RollBack(); return true;
    }
  }
}

bool TFeluletDialogTool::TakeFromPicked(TfrmFelulet& d) {
  TKorvDataBase* db = Model();
  if (!db) return false;
  // Starts zeroed, so a pick of another kind or an index past the end leaves Kind at 0 and is
  // refused below, along with elements that have no kind yet.
  TDomainProps block{};
  if (PickedKind == kPickSurface && PickedIndex <= db->Surfaces().Count()) {
    const TSurfaceRec& r = db->Surfaces().Surface(PickedIndex);
    block.Thickness = r.Thickness;
    block.Kind = r.Kind;
    block.ZReference = r.ZReference;
    block.XReference = r.XReference;
    block.Material = r.Material;
  } else if (PickedKind == kPickDomain && PickedIndex <= db->Domains().Count()) {
    TDomainRec r;
    db->Domains().GetDomain(PickedIndex, r);
    block = r.Props;
  }
  if (block.Kind == 0) {
    ShowError(ProgramText(kTextPickUpTitle) + "|" + ProgramText(kTextNoKind));
    return false;
  }
  // In mode 0 the check boxes are ignored; otherwise a property counts when its box is checked.
  // The tests below come before the first write, so a refused pick leaves the dialog unchanged.
  const bool all = d.Mode == 0;
  const int32_t xRef = block.XReference, zRef = block.ZReference, material = block.Material;
  const float thickness = block.Thickness;
  if ((all || d.cbRefx->Checked()) && d.coRefx->IndexOfItemId(xRef) < 0) {
    ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(kTextBadX));
    return false;
  }
  if ((all || d.cbRefz->Checked()) && d.coRefz->IndexOfItemId(zRef) < 0) {
    ShowError(ProgramText(kTextPickTitle) + "|" + ProgramText(kTextBadZ));
    return false;
  }
  // Also catches zero and negative values: 0 brings the kTextThin message, -0.1 the kTextNegative
  // one.
  if ((all || d.cbVastagsag->Checked()) && thickness < 1e-6f) {
    ShowError(ProgramText(kTextError) + "|" + ProgramText(thickness < 0 ? kTextNegative : kTextThin));
    return false;
  }
  if (all || d.cbTipus->Checked()) d.rgTipus->SetItemIndex(PickedSurfaceKind(d.AllPlanar, block.Kind) - 1);
  if ((all || d.cbAnyag->Checked()) && material >= 1 && size_t(material) <= MaterialNames.size())
    d.coAnyag->SetItemIndex(d.coAnyag->Items()->IndexOf(MaterialNames[size_t(material - 1)]));
  if (all || d.cbVastagsag->Checked()) d.lmVast->SetValueExt(thickness);
  if (all || d.cbRefx->Checked()) TfrmFelulet::SelectReference(d.coRefx, xRef);
  if (all || d.cbRefz->Checked()) TfrmFelulet::SelectReference(d.coRefz, zRef);
  return true;
}

// --- Surface elements ---

TFeluletTaszk::TFeluletTaszk(int32_t level) : TFeluletDialogTool(level) {}

void TFeluletTaszk::Start() {
  TEDefTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db) return Free();
  // An empty selection opens a modal selection; the tool may end during it, so IsLive comes before
  // the second count. If there is still nothing selected, the tool ends with Skipped true and the
  // destructor leaves the selection alone.
  if (db->Surfaces().SelectedCount() == 0) {
    SelectObjectsModal(kTextSelectSurfaces, TObjKindSet::Of({13, 14, 15, 16, 17}));
    if (!IsLive()) return;
    if (db->Surfaces().SelectedCount() == 0) return Free();
  }
  Skipped = false;
  const TSurfaceSurvey s = SurveySurfaceSelection(*db);
  if (!s.Editable()) {
    ShowWarning(ProgramText(kTextWarningTitle) + "|" + ProgramText(kTextAllRigid), 0);
    return Free();
  }
  TfrmFelulet* dialog = NewForm<TfrmFelulet>(nullptr);
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  dialog->ModelMaterialNames = [this] {
    FillMaterialNames();
    return MaterialNames;
  };
  if (s.Selected == 1) {
    int64_t one = 0;
    for (int64_t i = 1; i <= db->Surfaces().Count() && !one; ++i)
      if (db->Surfaces().HasFlag(i, kFlagsSelected)) one = i;
    const TSurfaceRec& r = db->Surfaces().Surface(one);
    const uint8_t kind = r.Kind;
    // Kinds 1 and 2 share text 1628; 3 and 4 give 1627 + kind, so 1630 and 1631. Higher kinds also
    // use 1631 but show the index in the model instead of the element number.
    if (kind == 0) dialog->SetCaption(ProgramText(1632));
    else if (kind <= 4) dialog->SetCaption(texts::Fmt(ProgramText(kind <= 2 ? 1628 : 1627 + kind), int32_t(r.ElementNumber)));
    else dialog->SetCaption(texts::Fmt(ProgramText(1631), int32_t(one)));
  } else {
    dialog->SetCaption(ProgramText(kTextSurfacesCaption));
  }
  PrefillDialog(*dialog, s, MaterialNames, ThicknessList(*db), s.KindSummary == 1);
  dialog->WarnCount = s.RigidCount;
  dialog->HasSurfaceElements = db->Surfaces().Presence().Elements > 0;
  FillSurfaceReferenceCombo('X', 31, dialog->DefineRefX);
  FillSurfaceReferenceCombo('Z', 31, dialog->DefineRefZ);
  FillSurfaceReferenceCombo('X', 30, dialog->ModifyRefX);
  FillSurfaceReferenceCombo('Z', 30, dialog->ModifyRefZ);
  dialog->Mode = uint8_t(s.Mode());
  dialog->SingleSelection = s.Selected == 1;
  // With an element of no kind in the selection the dialog starts from the last references;
  // otherwise from the common ones, where a negative survey value, which is no reference number,
  // becomes 0.
  dialog->RefXValue = s.HasKindZero ? s.LastXReference : std::max(0, s.XReference);
  dialog->RefZValue = s.HasKindZero ? s.LastZReference : std::max(0, s.ZReference);
  TElementStep step(db->UndoManager(), "", kElementUndoMask, [this] { CloseUndoOwner(); });
  if (!RunDialog(*dialog, step)) return;
  Free();
}

void TFeluletTaszk::ApplyAndCommit(TfrmFelulet& dialog, TElementStep& step) {
  TKorvDataBase& db = *Model();
  // Values reads the dialog against this list, which must match the model's materials at this
  // moment.
  FillMaterialNames();
  const TSurfaceValues v = dialog.Values(MaterialNames);
  TSurfaceApplyResult r;
  try {
    // An exception from the apply step ends in a message: Changed stays false, Commit is not
    // reached, and RunDialog still returns true so the tool ends.
    RunAllOrNothing(step, [&] { r = ApplySurfaceValues(db, v); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  if (!r.Changed) return step.Drop();
  Changed = true;
  WrittenCount = r.Count;
  FinishSurfaceChanges(db);
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
  step.Commit(ProgramText(v.Mode == 1 ? 24 : 23), r.Summary);
}

// --- Domains ---

TTartomanyTaszk::TTartomanyTaszk(int32_t level) : TFeluletDialogTool(level) {}

void TTartomanyTaszk::Start() {
  TEDefTaszk::Start();
  TKorvDataBase* db = Model();
  if (!db) return Free();
  // A selected domain or hole is enough by itself. Without one, lines count, including those
  // selected through their supports: 2 lines fail, 3 pass. The line selection is saved and
  // restored, so the test leaves it as it was.
  auto enough = [db] {
    if (db->Domains().SelectedCount() > 0 || db->Domains().SelectedHoleCount() > 0) return true;
    std::vector<bool> lines;
    db->Lines().GetSelection(lines);
    db->Supports().SelectSupportedLines();
    const bool more = db->Lines().SelectedCount() > 2;
    db->Lines().SetSelection(lines);
    return more;
  };
  if (!enough()) {
    SelectObjectsModal(kTextSelectDomains, TObjKindSet::Of({2, 18, 22, 25}));
    if (!IsLive()) return;
    if (!enough()) return Free();
  }
  db->Supports().SelectSupportedLines();
  Skipped = false;
  TfrmFelulet* dialog = NewForm<TfrmFelulet>(nullptr);
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  dialog->ModelMaterialNames = [this] {
    FillMaterialNames();
    return MaterialNames;
  };
  // Taken before the domains are built, so that Cancel takes them away again.
  TElementStep step(db->UndoManager(), "", kElementUndoMask, [this] { CloseUndoOwner(); });
  dialog->DomainMode = true;
  TDomainSurvey s;
  try {
    RunAllOrNothing(step, [&] { s = PrepareDomainSelection(*db); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return Free();
  }
  if (!s.Result) {
    std::string text = ProgramText(kTextNoDomain) + kMessageBreak;
    for (int32_t t = 1685; t <= 1690; ++t) text += kMessageBreak + ProgramText(t);
    ShowWarning(ProgramText(kTextNoDomainTitle) + "|" + text, 0);
    step.RollBack();
    return Free();
  }
  if (s.Selected == 1) {
    int64_t one = 0;
    for (int64_t d = 1; d <= db->Domains().Count() && !one; ++d)
      if (db->Domains().HasFlag(d, kFlagsSelected)) one = d;
    dialog->SetCaption(texts::Fmt(ProgramText(kTextDomainCaption), int32_t(one)));
  } else {
    dialog->SetCaption(ProgramText(kTextDomainsCaption));
  }
  PrefillDialog(*dialog, s, MaterialNames, ThicknessList(*db), s.KindSummary == 6);
  dialog->HasSurfaceElements = db->Domains().Count() > 0 || db->Surfaces().Presence().Elements > 0;
  FillDomainReferenceCombo('X', 31, dialog->DefineRefX);
  FillDomainReferenceCombo('Z', 31, dialog->DefineRefZ);
  FillDomainReferenceCombo('X', 31, dialog->ModifyRefX);
  FillDomainReferenceCombo('Z', 31, dialog->ModifyRefZ);
  dialog->Mode = uint8_t(s.Mode());
  dialog->SingleSelection = s.Selected == 1;
  // Selected domains give their common references, with a negative value turned into 0. Without
  // any, the survey's last references serve.
  dialog->RefXValue = s.DomainsSelected ? std::max(0, s.XReference) : s.LastXReference;
  dialog->RefZValue = s.DomainsSelected ? std::max(0, s.ZReference) : s.LastZReference;
  if (!RunDialog(*dialog, step)) return;
  Free();
}

void TTartomanyTaszk::ApplyAndCommit(TfrmFelulet& dialog, TElementStep& step) {
  TKorvDataBase& db = *Model();
  FillMaterialNames();
  const TSurfaceValues v = dialog.Values(MaterialNames);
  TElementApplyResult r;
  try {
    RunAllOrNothing(step, [&] { r = ApplyDomainValues(db, v); });
  } catch (const std::exception& e) {
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  // Domains built from loops are a change of their own.
  if (!r.Changed && v.Mode == 1) return step.Drop();
  // Mode 0 arrives here even with r.Changed false, so a define that raised no exception is
  // committed as a step.
  Changed = true;
  WrittenCount = r.Count;
  FinishDomainChanges(db);
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kElementViewParts);
  step.Commit(ProgramText(v.Mode == 1 ? 98 : 96), r.Summary);
}
