#include "model/properties/DBVasParObj.h"

#include <algorithm>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// What a parameter record's change makes stale.
constexpr TDBChangeSet kParamChanges{ckModified, ckMaterialResults, ckRequiredReinforcement,
                                     ckReinforcementCheck, ckCrackWidths, ckRequiredMessages, ckCheckMessages, ckCrackMessages};

// One field of a many-element edit: the first value sets it, a different
// later one marks it mixed.
void Merge(TReinforcementParamRec& common, TParamFieldStates& states, int state, int32_t offset, int32_t size,
           const void* value) {
  uint8_t* field = reinterpret_cast<uint8_t*>(&common) + offset;
  uint8_t& s = states[size_t(state)];
  if (s == 0) {
    std::memcpy(field, value, size_t(size));
    s = 1;
  } else if (std::memcmp(field, value, size_t(size)) != 0) {
    s = 2;
  }
}

void MergeFrom(TReinforcementParamRec& common, TParamFieldStates& states, int state, int32_t offset, int32_t size,
               const TReinforcementParamRec& r) {
  Merge(common, states, state, offset, size, reinterpret_cast<const uint8_t*>(&r) + offset);
}

void FollowSmallest(float& thickness, float t) {
  if (thickness == 0 || t < thickness) thickness = t;
}

// Copies the field of values into r when its flag says it changed; whether
// the field's value changed (an equal value leaves the record unwritten).
bool Take(TReinforcementParamRec& r, const TReinforcementParamRec& values, const TParamFieldStates& changed,
          int flag, int32_t offset, int32_t size) {
  if (changed[size_t(flag)] != 1) return false;
  if (std::memcmp(reinterpret_cast<const uint8_t*>(&r) + offset, reinterpret_cast<const uint8_t*>(&values) + offset,
                  size_t(size)) == 0)
    return false;
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, reinterpret_cast<const uint8_t*>(&values) + offset,
              size_t(size));
  return true;
}

}  // namespace

void TDBVasParObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::CreatePaged(kReinforcementParamSize, 10);
}

void TDBVasParObj::PutParams(int64_t i, const TReinforcementParamRec& r) {
  Put(i, &r);
  database_->Changed(kParamChanges);
}

void TDBVasParObj::ClearAll() {
  for (int64_t i = 1; i <= Count(); ++i) records_[i - 1].Defined = 0;
  database_->Changed(kParamChanges);
}

void TDBVasParObj::ClearSelected() {
  TDBFeluletObj& surfaces = database_->Surfaces();
  const int64_t n = std::min(Count(), surfaces.Count());
  for (int64_t i = 1; i <= n; ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    records_[i - 1].Defined = 0;
    database_->Changed(kParamChanges);
  }
}

int64_t TDBVasParObj::DefinedCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i) n += records_[i - 1].Defined != 0;
  return n;
}

void TDBVasParObj::CommonOfSelected(TReinforcementParamRec& common, float& thickness, TParamFieldStates& states,
                                    uint8_t& kinds) const {
  std::memset(&common, 0, sizeof common);
  states.fill(0);
  thickness = 0;
  kinds = 0;
  TDBFeluletObj& surfaces = database_->Surfaces();
  if (surfaces.SelectedCount() == 0) return;
  const int32_t standard = database_->DesignCode().OwnMaterialCodeNumber();
  TDBAnyagObj& materials = database_->Materials();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    const TSurfaceRec& s = surfaces.Surface(i);
    if (s.Kind < 1 || s.Kind > 4) continue;
    kinds = uint8_t(kinds | (1u << s.Kind));
    TReinforcementParamRec p;
    Get(i, &p);
    MergeFrom(common, states, 0, 0, 1, p);
    if (p.Defined == 0) {
      const float t = s.Thickness;
      Merge(common, states, 1, 1, 4, &t);
      FollowSmallest(thickness, t);
      const int32_t material = s.Material;
      if (material >= 1 && material <= materials.Count()) {
        TMaterialRec m;
        materials.GetMaterial(material, m);
        if (m.Kind == mkConcrete && m.Standard == standard) Merge(common, states, 2, 5, 4, &material);
      }
      continue;
    }
    MergeFrom(common, states, 1, 1, 4, p);
    FollowSmallest(thickness, p.Thickness);
    MergeFrom(common, states, 2, 5, 4, p);
    MergeFrom(common, states, 3, 9, 4, p);
    if (standard == 1) {
      for (int k = 0; k < 6; ++k) MergeFrom(common, states, 5 + k, 13 + 4 * k, 4, p);
      MergeFrom(common, states, 11, 37, 1, p);
    } else if (standard == 5) {
      MergeFrom(common, states, 5, 13, 4, p);
      for (int k = 0; k < 6; ++k) MergeFrom(common, states, 6 + k, 17 + k, 1, p);
      for (int k = 0; k < 4; ++k) MergeFrom(common, states, 12 + k, 39 + 4 * k, 4, p);
      for (int k = 0; k < 4; ++k) MergeFrom(common, states, 16 + k, 55 + k, 1, p);
      MergeFrom(common, states, 20, 59, 4, p);
      MergeFrom(common, states, 21, 63, 4, p);
    } else {
      for (int k = 0; k < 15; ++k) MergeFrom(common, states, 5 + k, 13 + 4 * k, 4, p);
    }
  }
}

void TDBVasParObj::ApplyChanged(int64_t i, const TReinforcementParamRec& values, const TParamFieldStates& changed) {
  TReinforcementParamRec r;
  Get(i, &r);
  bool any = false;
  auto floats = [&](int firstFlag, int32_t firstOffset, int n) {
    for (int k = 0; k < n; ++k) any |= Take(r, values, changed, firstFlag + k, firstOffset + 4 * k, 4);
  };
  auto bytes = [&](int firstFlag, int32_t firstOffset, int n) {
    for (int k = 0; k < n; ++k) any |= Take(r, values, changed, firstFlag + k, firstOffset + k, 1);
  };
  switch (database_->GetDesignCode()) {
    case dcHungarian:
      floats(5, 13, 6);
      bytes(11, 37, 1);
      break;
    case dcRomanian:
      floats(5, 13, 12);
      break;
    case dcEurocode:
    case dcEurocodeD:
      floats(5, 13, 15);
      break;
    case dcDutch:
      any |= Take(r, values, changed, 3, 9, 4);
      floats(5, 13, 1);
      bytes(6, 17, 6);
      floats(12, 39, 4);
      bytes(16, 55, 4);
      ReinforcementLayerDistances(r);
      break;
    default:
      return;
  }
  if (any) PutParams(i, r);
}

void TDBVasParObj::ReinforcementLayerDistances(TReinforcementParamRec& r) {
  using namespace dutch;
  auto face = [&](int32_t order, int32_t cover, int32_t dx, int32_t dy, int32_t xAt, int32_t yAt) {
    const float c = r.FloatAt(cover), x = r.FloatAt(dx), y = r.FloatAt(dy);
    if (r.ByteAt(order) == 0) {
      r.SetFloatAt(xAt, c + x / 2);
      r.SetFloatAt(yAt, c + x + y / 2);
    } else {
      r.SetFloatAt(yAt, c + y / 2);
      r.SetFloatAt(xAt, c + y + x / 2);
    }
  };
  face(kTopOrder, kTopCover, kTopXDiameter, kTopYDiameter, kTopXDistance, kTopYDistance);
  face(kBottomOrder, kBottomCover, kBottomXDiameter, kBottomYDiameter, kBottomXDistance, kBottomYDistance);
}

void TDBVasParObj::LoadFromFile(TPackedFile& file, uint16_t id) { LoadFromPacked(file, id); }

void TDBVasParObj::SaveToFile(TPackedFile& file, uint16_t id) { SaveToPacked(file, id); }

int64_t TDBVasParObj::DropMissingMaterials(int64_t materials, int64_t rebarSteels) {
  int64_t changed = 0;
  TReinforcementParamRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &r);
    const bool concrete = r.Concrete < 0 || r.Concrete > materials;
    const bool steel = r.RebarSteel < 0 || r.RebarSteel > rebarSteels;
    if (!concrete && !steel) continue;
    if (concrete) r.Concrete = 0;
    if (steel) r.RebarSteel = 0;
    Put(i, &r);
    ++changed;
  }
  return changed;
}

// --- The distinct sets of the selection ---

void TSelVasParListObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::CreatePaged(kReinforcementParamSize, 10);
}

void TSelVasParListObj::Build() {
  Clear();
  database_->DesignCode().InitParamDifference(mask_);
  TDBFeluletObj& surfaces = database_->Surfaces();
  TDBVasParObj& params = surfaces.Params();
  TDBVasKiosztObj& bars = surfaces.Distribution();
  const int64_t n = std::min(surfaces.Count(), params.Count());
  for (int64_t i = 1; i <= n; ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    TReinforcementParamRec r;
    params.GetParams(i, r);
    if (r.Defined == 0) continue;
    if (bars.HasReinforcement(i)) {
      using namespace dutch;
      r.SetFloatAt(kTopXDiameter, bars.MaxDiameter(i, 3));
      r.SetFloatAt(kTopYDiameter, bars.MaxDiameter(i, 4));
      r.SetFloatAt(kBottomXDiameter, bars.MaxDiameter(i, 1));
      r.SetFloatAt(kBottomYDiameter, bars.MaxDiameter(i, 2));
    }
    AddIfNew(r);
  }
}

int64_t TSelVasParListObj::IndexOfEqual(const TReinforcementParamRec& r) const {
  const TDBSzabvanyObj& code = database_->DesignCode();
  TSurfaceParamBytes a, b;
  std::memcpy(b.b, &r, sizeof r);
  for (int64_t i = 1; i <= Count(); ++i) {
    std::memcpy(a.b, &records_[i - 1], sizeof r);
    std::vector<bool> flags = mask_;
    if (!code.CompareParams(a, b, flags)) return i;
  }
  return 0;
}

void TSelVasParListObj::AddIfNew(const TReinforcementParamRec& r) {
  if (IndexOfEqual(r) == 0) Append(&r);
}

void TSelVasParListObj::SetCommonValues(const TReinforcementParamRec& r) {
  using namespace dutch;
  for (int64_t i = 1; i <= Count(); ++i) {
    TReinforcementParamRec& listed = records_[i - 1];
    for (int32_t at : {kTopXDiameter, kTopYDiameter, kBottomXDiameter, kBottomYDiameter})
      if (r.FloatAt(at) > 0) listed.SetFloatAt(at, r.FloatAt(at));
    if (r.RebarSteel > 0) listed.RebarSteel = r.RebarSteel;
  }
}
