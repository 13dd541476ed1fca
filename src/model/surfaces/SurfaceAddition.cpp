// Surfaces appended and replaced one by one as the geometry tools make
// them, with the node and line indexes kept valid across the appends; the
// element properties copied, and area, weight and design questions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"

int64_t TDBFeluletObj::AddSurface(const TSurfaceRec& rec) {
  const uint64_t serial = database_->ChangeSerial();
  const int64_t s = AppendSurface(rec);
  NoteSurfacesAdded(serial);
  return s;
}

uint64_t TDBFeluletObj::ChangeSerialNow() const { return database_->ChangeSerial(); }

void TDBFeluletObj::NoteSurfacesAdded(uint64_t serial) {
  database_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports, ckNodeTopology, ckDomainSurfaces,
                                  ckTriangulations} |
                     kModelChanged);
  NamingIndexKept(serial);  // nothing names the new surfaces yet
}

void TDBFeluletObj::EndSurfaceEntries() { distribution_.AddElementEntry(Count()); }

int64_t TDBFeluletObj::AppendSurface(const TSurfaceRec& rec, bool entries) {
  TKorvDataBase& db = *database_;
  TSurfaceRec r = rec;
  // Numbered as the next recount will number it: after every element
  // already counted (the recount numbers all element kinds in one run).
  if (!db.PendingChanges.Has(ckSurfaceElements)) r.ElementNumber = NextElementNumber(r);
  // The indexes are up to date when their head count is the table's; this
  // is judged before the append changes nothing of theirs.
  const bool nodeIndex = nodes_->IsSurfaceChainValid();
  TDBVonalObj& lines = db.Lines();
  const bool lineIndex = lines.IsSurfaceChainValid();
  Append(&r);
  const int32_t s = int32_t(Count());
  flags_.Add(DefaultNewRecordFlags);
  TReinforcementParamRec params{};
  std::memcpy(&params.Thickness, &r.Thickness, 4);
  params_.Append(&params);
  if (entries) distribution_.AddElementEntry(s);
  NoteAppended(r, s, nodeIndex ? &nodes_->GetSurfaceChain() : nullptr, lineIndex ? &lines.GetSurfaceChain() : nullptr);
  return s;
}

int32_t TDBFeluletObj::NextElementNumber(const TSurfaceRec& r) const {
  return r.Kind != ekPlain
             ? kindCounts_[ekPlaneStress] + kindCounts_[ekPlaneStrain] + kindCounts_[ekPlate] + kindCounts_[ekShell] + 1
             : 0;
}

void TDBFeluletObj::NoteAppended(const TSurfaceRec& r, int32_t s, TChainFile* nodeChain, TChainFile* lineChain) {
  if (foundationNumbers_.Count() == s - 1) foundationNumbers_.Add(0);
  if (r.Kind < 5) ++kindCounts_[r.Kind];
  if (elementIndexCount_ == s - 1) {
    elementIndex_.emplace(Val(r.ElementNumber), s);  // an earlier surface of the number stays first
    elementIndexCount_ = s;
  }
  const int n = CornersOf(r);
  if (nodeChain && (r.CornerCount == 3 || r.CornerCount == 4))
    for (int k = 0; k < n; ++k)
      if (r.Corners[k] >= 1 && r.Corners[k] <= nodes_->Count()) nodeChain->Append(r.Corners[k], &s);
  if (lineChain) {
    const int64_t lines = database_->Lines().Count();
    for (int k = 0; k < n; ++k)
      if (r.Edges[k] >= 1 && r.Edges[k] <= lines) lineChain->Append(r.Edges[k], &s);
  }
}

void TDBFeluletObj::AppendSurfacesFrom(TDBFeluletObj& from, const std::vector<std::pair<int64_t, int64_t>>& runs) {
  const uint64_t serial = ChangeSerialNow();
  TKorvDataBase& db = *database_;
  // As AppendSurface judges them: nothing of the append changes these.
  const bool numbered = !db.PendingChanges.Has(ckSurfaceElements);
  TChainFile* nodeChain = nodes_->IsSurfaceChainValid() ? &nodes_->GetSurfaceChain() : nullptr;
  TDBVonalObj& lines = db.Lines();
  TChainFile* lineChain = lines.IsSurfaceChainValid() ? &lines.GetSurfaceChain() : nullptr;
  std::vector<uint16_t> flags;
  std::vector<TReinforcementParamRec> params;
  int64_t added = 0;
  for (const auto& [first, count] : runs) {
    const int64_t n = std::min(count, from.Count() - first + 1);
    if (first < 1 || n < 1) continue;
    const int64_t at = Count() + 1;
    CopyFrom(from, first, at, n);
    flags.assign(size_t(n), DefaultNewRecordFlags);
    params.assign(size_t(n), TReinforcementParamRec{});
    for (int64_t k = 0; k < n; ++k) {
      const int32_t s = int32_t(at + k);
      TSurfaceRec& r = surfaces_[s - 1];
      if (numbered) r.ElementNumber = NextElementNumber(r);
      std::memcpy(&params[size_t(k)].Thickness, &r.Thickness, 4);
      NoteAppended(r, s, nodeChain, lineChain);
    }
    flags_.PutRange(flags_.Count() + 1, n, flags.data());
    params_.PutRange(params_.Count() + 1, n, params.data());
    added += n;
  }
  if (added == 0) return;
  EndSurfaceEntries();
  NoteSurfacesAdded(serial);
}

void TDBFeluletObj::ReserveSurfaces(int64_t surfaces) {
  Reserve(surfaces);
  flags_.Reserve(surfaces);
  params_.Reserve(surfaces);
  if (foundationNumbers_.Count() == Count()) foundationNumbers_.Reserve(surfaces);
  distribution_.Reserve(surfaces);
}

bool TDBFeluletObj::SetSurface(int64_t i, const TSurfaceRec& r) {
  const TSurfaceRec& old = Surface(i);
  if (std::memcmp(&old, &r, sizeof r) == 0) return false;
  TKorvDataBase& db = *database_;
  if (old.CornerCount != r.CornerCount || std::memcmp(old.Edges, r.Edges, 4 * size_t(CornersOf(r))) != 0)
    db.Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces});
  // A rib's design depends on the plate beside it.
  if (std::memcmp(&old.Thickness, &r.Thickness, 4) != 0)
    for (int k = 0; k < CornersOf(r); ++k)
      if (r.Edges[k] >= 1 && r.Edges[k] <= db.Lines().Count()) db.Lines().ClearBeamDesignParams(r.Edges[k]);
  Put(i, &r);
  elementIndexCount_ = -1;
  if (i <= params_.Count()) std::memcpy(&params_.Records()[i - 1].Thickness, &r.Thickness, 4);
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports} | kModelChanged);
  return true;
}

void TDBFeluletObj::CopyProperties(int64_t source, int64_t target) {
  if (source < 1 || source > Count() || target < 1 || target > Count()) return;
  const TSurfaceRec& from = Surface(source);
  TSurfaceRec r = Surface(target);
  r.Domain = from.Domain;
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset,
              reinterpret_cast<const uint8_t*>(&from) + kSurfacePropsOffset, kSurfacePropsSize);
  SetSurface(target, r);
  flags_.SetValue(target, flags_.GetValue(source));
  if (source <= params_.Count() && target <= params_.Count())
    params_.Records()[target - 1] = params_.Records()[source - 1];
  distribution_.CopyElement(source, target);
  database_->Changed({ckModified});
}

void TDBFeluletObj::CopyPropertiesToEach(int64_t source, int64_t first, int64_t count) {
  if (source < 1 || source > Count() || count < 1) return;
  if (first < 1 || first + count - 1 > Count() || (source >= first && source < first + count)) {
    for (int64_t t = first; t < first + count; ++t) CopyProperties(source, t);
    return;
  }
  const TSurfaceRec& from = Surface(source);
  const uint16_t flags = flags_.GetValue(source);
  const bool params = source <= params_.Count();
  for (int64_t t = first; t < first + count; ++t) {
    TSurfaceRec r = Surface(t);
    r.Domain = from.Domain;
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset,
                reinterpret_cast<const uint8_t*>(&from) + kSurfacePropsOffset, kSurfacePropsSize);
    SetSurface(t, r);
    flags_.SetValue(t, flags);
    if (params && t <= params_.Count()) params_.Records()[t - 1] = params_.Records()[source - 1];
  }
  distribution_.CopyElementToEach(source, first, count);
  database_->Changed({ckModified});
}

int64_t TDBFeluletObj::FindByElementNumber(int32_t number) const {
  for (int pass = 0; pass < 2; ++pass) {
    if (elementIndexCount_ != Count()) {
      elementIndex_.clear();
      for (int64_t i = 1; i <= Count(); ++i) elementIndex_.emplace(Val(Surface(i).ElementNumber), int32_t(i));
      elementIndexCount_ = Count();
    }
    const auto hit = elementIndex_.find(number);
    if (hit == elementIndex_.end()) return 0;
    if (hit->second <= Count() && Surface(hit->second).ElementNumber == number) return hit->second;
    elementIndexCount_ = -1;  // changed behind the index's back: built anew
  }
  return 0;
}

int32_t TDBFeluletObj::DiffersFromDomain(int64_t i) const {
  const TSurfaceRec& r = Surface(i);
  if (r.Domain <= 0 || r.Domain > database_->Domains().Count()) return -1;
  TDomainRec d;
  database_->Domains().GetDomain(r.Domain, d);
  return std::memcmp(&d.Props, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, kSurfacePropsSize) != 0;
}

double TDBFeluletObj::GetArea(int64_t i) const {
  const TSurfaceRec& r = Surface(i);
  const int n = CornersOf(r);
  if (n < 3) return 0;
  TLocalSystem m;
  if (r.Kind != ekPlain) {
    GetLocalSystem(i, m);
  } else {
    // A plain surface has no element axes: its plane's default ones.
    TVector3 z, x, y;
    GetNormal(i, z);
    GetDefaultLocalX(i, x);
    VecCross(z, x, y);
    m = {x, y, z};
  }
  double x[4], y[4];
  TVector3 p[4];
  CornerPoints(r, p);
  for (int k = 0; k < n; ++k) {
    x[k] = VecDot(p[k], m[0]);
    y[k] = VecDot(p[k], m[1]);
  }
  auto tri = [&](int a, int b, int c) {
    return 0.5 * (x[a] * y[b] + x[b] * y[c] + x[c] * y[a] - x[a] * y[c] - x[b] * y[a] - x[c] * y[b]);
  };
  return n == 3 ? tri(0, 1, 2) : tri(0, 1, 2) + tri(0, 2, 3);
}

double TDBFeluletObj::GetVolume(int64_t i) const { return GetArea(i) * Surface(i).Thickness; }

double TDBFeluletObj::GetWeight(int64_t i) const {
  const TSurfaceRec& r = Surface(i);
  if (r.Kind == ekPlain || r.Material < 1 || r.Material > database_->Materials().Count()) return 0;
  TMaterialRec m;
  database_->Materials().GetMaterial(r.Material, m);
  return GetVolume(i) * m.Density;
}

bool TDBFeluletObj::IsDesignedKind(int64_t i) const {
  return database_->DesignCode().DesignsSurfaceKind(Surface(i).Kind);
}

uint8_t TDBFeluletObj::GetCodeOptions() const {
  uint8_t options = 0;
  for (int k = 0; k <= 4; ++k)
    if (database_->DesignCode().DesignsSurfaceKind(k)) options = uint8_t(options | (1u << k));
  return options;
}

bool TDBFeluletObj::HasDesignParams(int64_t i) const {
  return i <= params_.Count() && params_.Records()[i - 1].Defined != 0 && IsDesignedKind(i);
}

TDBFeluletObj::TPresence TDBFeluletObj::Presence() const {
  TPresence p;
  const uint8_t designed = GetCodeOptions();
  const int64_t n = Count(), withParams = std::min(n, params_.Count());
  for (int64_t i = 1; i <= n; ++i) {
    const TSurfaceRec& r = Surface(i);
    if (!p.Reinforcement && i <= withParams && params_.Records()[i - 1].Defined != 0)
      p.Reinforcement = r.Kind <= ekShell ? ((designed >> r.Kind) & 1u) != 0 : IsDesignedKind(i);
    if (r.Kind == ekPlain) continue;
    ++p.Elements;
    p.Beds += r.Foundation[0] != 0 || r.Foundation[1] != 0 || r.Foundation[2] != 0;
  }
  return p;
}

bool TDBFeluletObj::AnyReinforcementParams() const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (HasDesignParams(i)) return true;
  return false;
}
