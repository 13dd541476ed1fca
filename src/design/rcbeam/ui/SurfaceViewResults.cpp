#include "design/rcbeam/ui/SurfaceViewResults.h"

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/VasalasRecords.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/ScopeExit.h"

namespace {
// The result groups of the required reinforcement and of its derived values.
constexpr int32_t kSurfViewRequiredGroup = 81, kSurfViewDerivedGroup = 156;
static_assert(sizeof(TSurfaceRebarRec) == sizeof(TVasalasPontRec) * kVasalasPoints);
}  // namespace

TSurfaceDesignStores* TSurfaceViewResults::Stores() const { return SurfaceDesignStoresOf(db_); }

void TSurfaceViewResults::Prepare(int32_t group, int32_t result) const {
  if (group != kSurfViewRequiredGroup && group != kSurfViewDerivedGroup) return;
  TSurfaceDesignStores* stores = Stores();
  if (!stores) return;
  // The view that asks draws what it computes: the notice of a new
  // computation would only clear the buffers it is about to fill.
  const bool suppressed = db_.SuppressDesignNotices;
  db_.SuppressDesignNotices = true;
  TScopeExit restore{[this, suppressed] { db_.SuppressDesignNotices = suppressed; }};
  stores->Required().Update(analysisKind_ == 2 ? 2 : 1, envelopeKind_, result);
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

const TViewDesignResults* BindSurfaceViewResults(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind) {
  if (!db || (analysisKind != 1 && analysisKind != 2) || envelopeKind > 6) return nullptr;
  // One reader per model, kind and envelope, as the result objects are bound.
  static std::map<std::tuple<TKorvDataBase*, uint8_t, uint8_t>, std::unique_ptr<TSurfaceViewResults>> readers;
  auto& slot = readers[{db, analysisKind, envelopeKind}];
  if (!slot) slot = std::make_unique<TSurfaceViewResults>(*db, analysisKind, envelopeKind);
  return slot.get();
}

void InstallSurfaceViewResults() { BindDesignResultsProc = &BindSurfaceViewResults; }
