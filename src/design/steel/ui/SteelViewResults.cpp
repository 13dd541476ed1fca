#include "design/steel/ui/SteelViewResults.h"

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "design/steel/SteelDesignStores.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/ScopeExit.h"

namespace {
// The result groups of the steel check columns and of the governing ratio.
constexpr int32_t kSteelColumnsGroup = 130, kSteelRatioGroup = 155;
static_assert(sizeof(TSteelLineEntry) == sizeof(TAcelLineResult));
static_assert(sizeof(TSteelDesignRec) == sizeof(TAcelPointResult));

TBindDesignResultsProc wrappedBind = nullptr;
}  // namespace

void TSteelViewResults::Prepare(int32_t group, int32_t result) const {
  if (group != kSteelColumnsGroup && group != kSteelRatioGroup) {
    Next().Prepare(group, result);
    return;
  }
  TAcelMeretezoObj* steel = SteelDesignOf(db_);
  if (!steel) return;
  // The view that asks draws what it computes: the notice of a new
  // computation would only clear the buffers it is about to fill.
  const bool suppressed = db_.SuppressDesignNotices;
  db_.SuppressDesignNotices = true;
  TScopeExit restore{[this, suppressed] { db_.SuppressDesignNotices = suppressed; }};
  steel->Update(analysisKind_ == 2 ? 2 : 1, envelopeKind_, result);
}

bool TSteelViewResults::DesignsSurface(int64_t surface) const { return Next().DesignsSurface(surface); }
bool TSteelViewResults::Reinforcement(int64_t surface, TSurfaceRebarRec& r) const {
  return Next().Reinforcement(surface, r);
}
bool TSteelViewResults::Cracks(int64_t surface, TCrackWidthRec& r) const { return Next().Cracks(surface, r); }
bool TSteelViewResults::ReinforcementCheck(int64_t surface, TRebarCheckRec& r) const {
  return Next().ReinforcementCheck(surface, r);
}
float TSteelViewResults::PlacedAmount(int64_t surface, int32_t layer) const {
  return Next().PlacedAmount(surface, layer);
}

bool TSteelViewResults::SteelLineEntry(int64_t line, TSteelLineEntry& e) const {
  std::memset(&e, 0, sizeof e);
  const TAcelMeretezoObj* steel = SteelDesignOf(db_);
  TAcelLineResult r{};
  if (!steel || !steel->GetLineResult(line, r)) return false;
  std::memcpy(&e, &r, sizeof e);
  return true;
}

bool TSteelViewResults::SteelRecord(int64_t record, TSteelDesignRec& r) const {
  std::memset(&r, 0, sizeof r);
  const TAcelMeretezoObj* steel = SteelDesignOf(db_);
  TAcelPointResult p{};
  if (!steel || !steel->GetPointResult(record, p)) return false;
  std::memcpy(&r, &p, sizeof r);
  return true;
}

bool TSteelViewResults::ShowsSecondValue(int32_t id) const { return db_.DesignCode().IsNotSteelComponent(id); }

bool TSteelViewResults::SteelCheckGroups(std::array<int32_t, 3>& counts) const {
  const TDBSzabvanyObj& code = db_.DesignCode();
  counts = {code.Group1Count(), code.Group2Count(), code.Group3Count()};
  if (code.GetFlags().Has(cfSteelDesign)) return true;
  counts = {};
  return false;
}

const TViewDesignResults* BindSteelViewResults(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind) {
  const TViewDesignResults* next = wrappedBind ? wrappedBind(db, analysisKind, envelopeKind) : nullptr;
  if (!db || (analysisKind != 1 && analysisKind != 2) || envelopeKind > 6) return next;
  // One reader per model, kind and envelope, as the result objects are bound.
  static std::map<std::tuple<TKorvDataBase*, uint8_t, uint8_t>, std::unique_ptr<TSteelViewResults>> readers;
  auto& slot = readers[{db, analysisKind, envelopeKind}];
  if (!slot) slot = std::make_unique<TSteelViewResults>(*db, analysisKind, envelopeKind, next);
  return slot.get();
}

void InstallSteelViewResults() {
  if (BindDesignResultsProc == &BindSteelViewResults) return;
  wrappedBind = BindDesignResultsProc;
  BindDesignResultsProc = &BindSteelViewResults;
}
