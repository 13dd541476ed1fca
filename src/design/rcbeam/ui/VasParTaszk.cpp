#include "design/rcbeam/ui/VasParTaszk.h"

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/ui/frmVasPar.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "ui/views/ScopeExit.h"

void TVasParTaszk::MergeSelection() {
  if (TKorvDataBase* db = Model()) Merged = MergeSelectedVasPar(*db, DesignedKinds);
}

void TVasParTaszk::FillPresetLists(TfrmVasPar& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  const int32_t offsets[] = {kVasParEccPos, kVasParEccNeg, kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop,
                             kVasParCoverYBottom};
  if (TLabelMertek* l = dialog.ValueLabel(6)) CopySinglesToValueList(*l, VasParDistinctThicknesses(*db));
  for (int32_t i = 0; i < 6; ++i)
    if (TLabelMertek* l = dialog.ValueLabel(7 + i)) CopySinglesToValueList(*l, VasParDistinctValues(*db, offsets[i]));
}

void TVasParTaszk::TransferToDialog(TfrmVasPar& dialog) {
  const bool shells = VasParKindIn(Merged.Kinds, 4);
  dialog.EnableEccentricities(shells);
  dialog.EnableCovers(shells || VasParKindIn(Merged.Kinds, 3));
  TKorvDataBase* db = Model();
  dialog.MinThickness = Merged.MinThickness;
  dialog.Params = VasParDialogRecord(Merged, db ? db->DesignCode().CodeId() : 0);
  dialog.SetParams(dialog.Params);
}

bool TVasParTaszk::PickParams(TfrmVasPar& dialog) {
  TReinforcementParamRec r{};
  if (!PickedRecord(r)) return false;
  dialog.Params = VasParPickedRecord(r, dialog.EccentricitiesEnabled(), dialog.CoversEnabled());
  dialog.SetParams(dialog.Params);
  return true;
}

// The Dutch code's records have a layout of their own, edited by its own tool.
bool TVasParTaszk::EditsCode(int32_t designCodeId) const { return designCodeId != rccode::kDutch; }

void TVasParTaszk::Start() {
  TKorvDataBase* db = StartSelection();
  if (!db) {
    if (IsLive()) Free();
    return;
  }
  TfrmVasPar* dialog = NewForm<TfrmVasPar>(Application->MainForm(), &db->DesignCode());
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  FillPresetLists(*dialog);
  MergeSelection();
  TransferToDialog(*dialog);
  const bool live = RunDialog(*dialog, {[dialog]() -> uint8_t& { return dialog->CloseMode; },
                                        [this, dialog] {
                                          AcceptRecord([dialog](TReinforcementParamRec& r) { dialog->GetParams(r); });
                                        },
                                        [this, dialog] { return PickParams(*dialog); },
                                        [this, dialog] { FillPresetLists(*dialog); }});
  if (live) Free();
}
