#include "design/steel/ui/AcelParTaszk.h"

#include "design/steel/SteelChains.h"
#include "design/steel/ui/frmAcPar.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextUndo = 100, kTextSelectPrompt = 1821, kTextPickPrompt = 5042;
constexpr uint16_t kUndoMask = 6302;
constexpr uint8_t kPickLine = 3;
const TDBChangeSet kAcelParChanges{ckModified, ckSteelDesign, 74};
// Made once: building a set of one size inlined beside a set of the other
// size misleads the compiler's bounds check.
const TAzonKindSet& LinePickKinds() {
  static const TAzonKindSet kinds = TAzonKindSet::Of({kPickLine});
  return kinds;
}
const TViewChangeSet kAcelParViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

bool IsSteelBar(const TDBVonalObj& lines, int64_t l) {
  const uint8_t kind = lines.GetKind(l);
  return kind == lkTruss || kind == lkBeam || kind == lkRib;
}

}  // namespace

TAcelParTaszk::TAcelParTaszk(int32_t level) : TElemTaszk(level) { ClearSelectionOnStart = false; }

TAcelParTaszk::~TAcelParTaszk() {
  if (TModellViewDesktop* d = Desktop()) {
    d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

TKorvDataBase* TAcelParTaszk::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

void TAcelParTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

bool TAcelParTaszk::EnsureSelection() {
  TKorvDataBase* db = Model();
  if (!db || db->Lines().Count() == 0) return false;
  auto anySelected = [db] {
    const TDBVonalObj& lines = db->Lines();
    for (int64_t l = 1; l <= lines.Count(); ++l)
      if (lines.HasFlag(l, kFlagsSelected)) return true;
    return false;
  };
  if (anySelected()) return true;
  const bool ok = SelectObjectsModal(kTextSelectPrompt, TObjKindSet::Of({3, 4, 5}));
  if (!IsLive()) return false;
  return ok && anySelected();
}

void TAcelParTaszk::FillDialog(TfrmAcPar& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  const int32_t code = db->DesignCode().CodeId();
  std::vector<std::vector<double>> lists = AcParValueLists(*db, ParamCount);
  Merged = MergeSelectedAcelPar(*db, ParamCount);
  if (size_t(acpar::kZa) < lists.size()) AddLoadHeights(lists[acpar::kZa], Merged.HalfHeights, code);
  dialog.SetValueLists(lists);
  dialog.FillMode = Merged.NoMember ? afmDefaults : afmMerged;
  dialog.Merged = AcParFormOfMerged(code, Merged, lists);
  dialog.DefaultTorsion = AcParTorsionForDialog(Merged.Torsion);
  const TDBVonalObj& lines = db->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected) || !IsSteelBar(lines, l)) continue;
    TMaterialRec m{};
    const int32_t material = lines.Attr(l).Material;
    if (material >= 1 && material <= db->Materials().Count()) db->Materials().GetMaterial(material, m);
    dialog.SetMaterial(m);
    TSzelvenyRec s{};
    const int32_t section = lines.Attr(l).Section;
    if (section >= 1) db->Sections().GetSection(section, s);
    dialog.SetSection(s);
    break;
  }
}

bool TAcelParTaszk::TakeFromElement(TfrmAcPar& dialog) {
  for (;;) {
    if (!PickObjectModal(LinePickKinds(), ProgramText(kTextPickPrompt))) return false;
    if (PickCancelled || PickedIndex == 0) {
      // Nothing picked: the dialog comes back with what the user had typed.
      dialog.Merged = dialog.ReadForm();
      dialog.FillMode = afmPicked;
      return true;
    }
    TKorvDataBase* db = Model();
    if (!db) return false;
    const TDBVonalObj& lines = db->Lines();
    if (PickedKind != kPickLine || PickedIndex > lines.Count() || !IsSteelBar(lines, PickedIndex)) continue;
    const int32_t member = lines.Attr(PickedIndex).SteelParams;
    if (member < 1 || member > db->SteelParams().Count()) continue;
    PickedLine = PickedIndex;
    TSteelParamBytes r;
    db->SteelParams().GetParams(member, r);
    const int32_t code = db->DesignCode().CodeId();
    // The parameter values and the web option of the picked member; the
    // grouping and the Dutch flags stay as the dialog has them.
    const TAcParForm picked = AcParFormOfRecord(code, r);
    TAcParForm f = dialog.ReadForm();
    for (int32_t k = 1; k <= ParamCount && k <= acpar::kControls; ++k) f.Value[size_t(k)] = picked.Value[size_t(k)];
    f.Web = picked.Web;
    f.AutoC1 = picked.AutoC1;
    dialog.Merged = f;
    dialog.FillMode = afmPicked;
    return true;
  }
}

void TAcelParTaszk::Accept(TfrmAcPar& dialog) {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Model();
  if (!d || !db) return;
  d->SaveUndoStep(ProgramText(kTextUndo), kUndoMask);
  const TSteelParamBytes r = dialog.Record;
  const TAcParApplied applied = ApplyAcelParams(*db, r, FindSteelChains(*db, r.b[acpar::kGroupingByte]));
  Created = applied.Members;
  Description = applied.Description;
  db->Changed(kAcelParChanges);
  d->InvalidateAllViews(kAcelParViewParts);
  if (!Description.empty()) d->AppendUndoStepName(Description);
}

void TAcelParTaszk::Start() {
  TElemTaszk::Start();
  TKorvDataBase* db = Model();
  if (db) ParamCount = db->DesignCode().SteelParamCount() > 0 ? db->DesignCode().SteelParamCount()
                                                                : AcParControlCount(db->DesignCode().CodeId());
  if (!db || !EnsureSelection()) {
    Cancelled = true;
    if (IsLive()) Free();
    return;
  }
  TfrmAcPar* dialog = NewForm<TfrmAcPar>(Application->MainForm(), db);
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  FillDialog(*dialog);
  for (;;) {
    dialog->CloseMode = acmCancel;
    dialog->ShowModal();
    Application->ProcessMessages();
    if (!IsLive()) return;
    if (dialog->CloseMode == acmOk) Accept(*dialog);
    if (dialog->CloseMode != acmPick) break;
    if (!TakeFromElement(*dialog)) {
      if (IsLive()) Free();
      return;
    }
  }
  Free();
}
