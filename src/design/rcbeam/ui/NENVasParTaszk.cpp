#include "design/rcbeam/ui/NENVasParTaszk.h"

#include <algorithm>
#include <cstring>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/frmNENVasPar.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr float kNenVasParAggregate = 30.0f;    // millimetres
constexpr float kNenVasParDiameter = 0.012f;    // metres
constexpr uint8_t kNenVasParGiven = 1;

std::vector<float> NenVasParSortedDistinct(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

std::vector<float> NenVasParJoined(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return NenVasParSortedDistinct(std::move(a));
}

}  // namespace

TNenVasParMerged MergeSelectedNenVasPar(TKorvDataBase& db, uint8_t designedKinds) {
  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i)
    if (surfaces.HasFlag(i, kFlagsSelected) && !VasParKindIn(designedKinds, surfaces.Surface(i).Kind))
      surfaces.SetFlag(i, kFlagsSelected, false);
  TNenVasParMerged m;
  surfaces.Params().CommonOfSelected(m.Record, m.MinThickness, m.Mask, m.Kinds);
  return m;
}

void SetNenVasParDefaults(TReinforcementParamRec& r, TParamFieldStates& mask) {
  using namespace dutch;
  auto fill = [&](int32_t state, auto set) {
    if (mask[size_t(state)] != 0) return;
    set();
    mask[size_t(state)] = kNenVasParGiven;
  };
  fill(dmCoverTop, [&] { r.SetFloatAt(kTopCover, 0.0f); });
  fill(dmCoverBottom, [&] { r.SetFloatAt(kBottomCover, 0.0f); });
  fill(dmAggregate, [&] { r.SetFloatAt(kAggregate, kNenVasParAggregate); });
  const struct {
    int32_t state, at;
  } diameters[] = {{dmDiamXTop, kTopXDiameter},
                   {dmDiamYTop, kTopYDiameter},
                   {dmDiamXBottom, kBottomXDiameter},
                   {dmDiamYBottom, kBottomYDiameter}};
  for (const auto& d : diameters) fill(d.state, [&] { r.SetFloatAt(d.at, kNenVasParDiameter); });
  fill(dmPrimaryTop, [&] { r.SetByteAt(kTopOrder, 0); });
  fill(dmPrimaryBottom, [&] { r.SetByteAt(kBottomOrder, 0); });
}

void SetNenVasParPickedStates(TParamFieldStates& mask) {
  for (int32_t s : {1, 2, 3}) mask[size_t(s)] = kNenVasParGiven;
  for (int32_t s = 5; s <= 19; ++s) mask[size_t(s)] = kNenVasParGiven;
}

std::vector<float> NenVasParThicknessPresets(TKorvDataBase& db) {
  return NenVasParJoined(VasParDistinctValues(db, rcparam::kThickness), VasParDistinctThicknesses(db));
}

std::vector<float> NenVasParAggregatePresets(TKorvDataBase& db) {
  return VasParDistinctValues(db, dutch::kAggregate);
}

std::vector<float> NenVasParCoverPresets(TKorvDataBase& db) {
  return NenVasParJoined(VasParDistinctValues(db, dutch::kTopCover), VasParDistinctValues(db, dutch::kBottomCover));
}

bool TNENVasParTaszk::EditsCode(int32_t designCodeId) const { return designCodeId == rccode::kDutch; }

void TNENVasParTaszk::MergeSelection() {
  if (TKorvDataBase* db = Model()) Merged = MergeSelectedNenVasPar(*db, DesignedKinds);
}

void TNENVasParTaszk::FillPresetLists(TfrmNENVasPar& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  CopySinglesToValueList(*dialog.laVast, NenVasParThicknessPresets(*db));
  CopySinglesToValueList(*dialog.laAdalekmeret, NenVasParAggregatePresets(*db));
  const std::vector<float> covers = NenVasParCoverPresets(*db);
  CopySinglesToValueList(*dialog.lmct, covers);
  CopySinglesToValueList(*dialog.lmcb, covers);
}

void TNENVasParTaszk::TransferToDialog(TfrmNENVasPar& dialog) {
  dialog.EnableCovers(VasParKindIn(Merged.Kinds, 3) || VasParKindIn(Merged.Kinds, 4));
  dialog.MinThickness = Merged.MinThickness;
  SetNenVasParDefaults(Merged.Record, Merged.Mask);
  dialog.Params = Merged.Record;
  dialog.Mask = Merged.Mask;
}

bool TNENVasParTaszk::PickParams(TfrmNENVasPar& dialog) {
  TReinforcementParamRec r{};
  if (!PickedRecord(r)) return false;
  dialog.Params = r;
  SetNenVasParPickedStates(dialog.Mask);
  return true;
}

void TNENVasParTaszk::Start() {
  TKorvDataBase* db = StartSelection();
  if (!db) {
    if (IsLive()) Free();
    return;
  }
  TfrmNENVasPar* dialog = NewForm<TfrmNENVasPar>(Application->MainForm(), &db->DesignCode());
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  // The minimum covers of the plate design library for the record the
  // dialog holds; 0 where the library gives none.
  dialog->MinimumCovers = [db](const TReinforcementParamRec& r, float covers[4]) {
    std::fill(covers, covers + 4, 0.0f);
    TSurfaceDesignStores* stores = SurfaceDesignStoresOf(*db);
    if (!stores) return;
    TSurfaceParamBytes bytes;
    static_assert(sizeof bytes.b == sizeof r);
    std::memcpy(bytes.b, &r, sizeof r);
    stores->Required().SetCurrentParameters(bytes);
    float found[kVasalasSlots] = {0, 0, 0, 0};
    stores->Required().MinimumCovers(found);
    std::copy(found, found + 4, covers);
  };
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
