#include "design/rcbeam/ui/SurfaceViewResults.h"

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "design/rcbeam/RepedesRec.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/VasalasRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/ScopeExit.h"

namespace {
// The result groups of the required reinforcement and of its derived values,
// and those of the check of placed reinforcement (verdicts, values).
constexpr int32_t kSurfViewRequiredGroup = 81, kSurfViewDerivedGroup = 156;
constexpr int32_t kSurfViewCheckCodesGroup = 162, kSurfViewCheckGroup = 179;
constexpr int32_t kSurfViewCrackGroup = 114;
static_assert(sizeof(TSurfaceRebarRec) == sizeof(TVasalasPontRec) * kVasalasPoints);
static_assert(sizeof(TRebarCheckRec) == sizeof(TVasalasEllRec));
static_assert(sizeof(TRebarCheckPoint) == sizeof(TVasalasEllPoint));
static_assert(sizeof(TCrackWidthRec) == sizeof(TRepedesRec));
}  // namespace

TSurfaceDesignStores* TSurfaceViewResults::Stores() const { return SurfaceDesignStoresOf(db_); }

void TSurfaceViewResults::Prepare(int32_t group, int32_t result) const {
  const bool check = group == kSurfViewCheckCodesGroup || group == kSurfViewCheckGroup;
  const bool cracks = group == kSurfViewCrackGroup;
  if (group != kSurfViewRequiredGroup && group != kSurfViewDerivedGroup && !check && !cracks) return;
  TSurfaceDesignStores* stores = Stores();
  if (!stores) return;
  // The view that asks draws what it computes: the notice of a new
  // computation would only clear the buffers it is about to fill.
  const bool suppressed = db_.SuppressDesignNotices;
  db_.SuppressDesignNotices = true;
  TScopeExit restore{[this, suppressed] { db_.SuppressDesignNotices = suppressed; }};
  const uint8_t kind = analysisKind_ == 2 ? 2 : 1;
  if (cracks)
    stores->Cracks().Update(kind, envelopeKind_, result);
  else if (check)
    stores->UpdateCheck(kind, envelopeKind_, result);
  else
    stores->Required().Update(kind, envelopeKind_, result);
}

bool TSurfaceViewResults::DesignsSurface(int64_t surface) const {
  TSurfaceDesignStores* stores = Stores();
  return stores && stores->DesignsSurface(surface);
}

bool TSurfaceViewResults::Reinforcement(int64_t surface, TSurfaceRebarRec& r) const {
  std::memset(&r, 0, sizeof r);
  TSurfaceDesignStores* stores = Stores();
  TVasalasRec rec{};
  if (!stores || !stores->Required().GetRecord(surface, rec)) return false;
  std::memcpy(&r, rec.p, sizeof r);
  return true;
}

bool TSurfaceViewResults::ReinforcementCheck(int64_t surface, TRebarCheckRec& r) const {
  std::memset(&r, 0, sizeof r);
  TSurfaceDesignStores* stores = Stores();
  TVasalasEllRec rec;
  if (!stores || !stores->Check().GetRecord(surface, rec)) return false;
  std::memcpy(&r, &rec, sizeof r);
  return true;
}

bool TSurfaceViewResults::Cracks(int64_t surface, TCrackWidthRec& r) const {
  std::memset(&r, 0, sizeof r);
  TSurfaceDesignStores* stores = Stores();
  TRepedesRec rec;
  if (!stores || !stores->Cracks().GetRecord(surface, rec)) return false;
  std::memcpy(&r, &rec, sizeof r);
  return true;
}

float TSurfaceViewResults::PlacedAmount(int64_t surface, int32_t layer) const {
  const TDBVasKiosztObj& placed = db_.Surfaces().Distribution();
  if (surface < 1 || surface > placed.Count() || layer < 1 || layer > TDBVasKiosztObj::kLayers) return 0;
  return placed.Amount(surface, layer);
}

const TViewDesignResults* BindSurfaceViewResults(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind) {
  if (!db || (analysisKind != 1 && analysisKind != 2) || envelopeKind > 6) return nullptr;
  // One reader per model, kind and envelope, as the result objects are bound.
  static std::map<std::tuple<TKorvDataBase*, uint8_t, uint8_t>, std::unique_ptr<TSurfaceViewResults>> readers;
  auto& slot = readers[{db, analysisKind, envelopeKind}];
  if (!slot) slot = std::make_unique<TSurfaceViewResults>(*db, analysisKind, envelopeKind);
  return slot.get();
}

void InstallSurfaceViewResults() { BindDesignResultsProc = &BindSurfaceViewResults; }
