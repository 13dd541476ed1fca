#include "design/steel/SteelDesignStores.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/store/ResultSets.h"

namespace {
// The factory that was installed before the steel stores' own.
owners::TDesignStoreFactory wrappedFactory = nullptr;

std::unique_ptr<TDesignStoreOwner> MakeSteelDesignStores(TKorvDataBase& db) {
  return std::make_unique<TSteelDesignStores>(db, wrappedFactory ? wrappedFactory(db) : nullptr);
}
}  // namespace

TSteelDesignStores::TSteelDesignStores(TKorvDataBase& db, std::unique_ptr<TDesignStoreOwner> inner)
    : db_(db), inner_(std::move(inner)), steel_(db) {
  next_ = dynamic_cast<const TDesignResultReader*>(inner_.get());
  InstallDesignResultReader(this);
}

TSteelDesignStores::~TSteelDesignStores() {
  // The wrapped stores take the reader back; they give it up themselves.
  if (&DesignResults() == this) InstallDesignResultReader(next_);
}

void TSteelDesignStores::Clear(bool required, bool check, bool cracks, bool steel) {
  if (inner_) inner_->Clear(required, check, cracks, steel);
  if (steel) steel_.Clear();
}

bool TSteelDesignStores::Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
                              std::string& caseName) {
  if (ask.Kind != drkSteel) return inner_ && inner_->Read(ask, record, bytes, value, caseName);
  value = 0;
  caseName.clear();
  steel_.Update(ask.ResultSet, ask.CaseKind, ask.Case);
  TAcelLineResult e{};
  if (!steel_.GetLineResult(ask.Entity, e) || e.Count == 0 || ask.Point < 1 || ask.Point > int32_t(e.Count))
    return false;
  TAcelPointResult point{};
  if (!steel_.GetPointResult(int64_t(e.First) + ask.Point - 1, point)) return false;
  std::memcpy(record, &point, size_t(std::clamp<int32_t>(bytes, 0, int32_t(sizeof point))));
  value = SteelRatioBits(e.Ratio);
  const int32_t slot = ask.Component - kFirstSteelComponent + 1;
  if (ask.Component == kSteelRatioComponent || IsGoverningCaseKind(ask.CaseKind) || slot < 1 ||
      slot > kSteelColumns) {
    caseName = steel_.GetCaseName(ask.Entity);
  } else if (const int32_t number = point.Cases[slot - 1]; number > 0) {
    TResultSets* sets = db_.ResultSets();
    const TStatikaIEredmObj* set = !sets ? nullptr : ask.ResultSet == 1 ? sets->StatikaI.get() : sets->StatikaII.get();
    if (set) caseName = set->ResultCaption(number);
  }
  return true;
}

bool TSteelDesignStores::RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                                               uint8_t& status) const {
  if (next_) return next_->RequiredReinforcement(surface, point, group, values, status);
  return TDesignResultReader::RequiredReinforcement(surface, point, group, values, status);
}

bool TSteelDesignStores::CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const {
  if (next_) return next_->CrackWidths(surface, point, half, values);
  return TDesignResultReader::CrackWidths(surface, point, half, values);
}

bool TSteelDesignStores::ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16],
                                            uint8_t& status) const {
  if (next_) return next_->ReinforcementCheck(surface, point, pairs, status);
  return TDesignResultReader::ReinforcementCheck(surface, point, pairs, status);
}

int32_t TSteelDesignStores::SteelSectionCount(int64_t line) const {
  TAcelLineResult e{};
  return steel_.GetLineResult(line, e) ? int32_t(e.Count) : 0;
}

bool TSteelDesignStores::SteelSlot(int64_t line, int32_t section, int32_t slot, float (&values)[2]) const {
  values[0] = values[1] = 0;
  TAcelLineResult e{};
  TAcelPointResult p{};
  if (!steel_.GetLineResult(line, e) || section < 1 || section > int32_t(e.Count) || slot < 1 ||
      slot > kSteelColumns || !steel_.GetPointResult(int64_t(e.First) + section - 1, p))
    return false;
  values[0] = p.Pairs[slot - 1][0];
  values[1] = p.Pairs[slot - 1][1];
  return true;
}

bool TSteelDesignStores::SteelBarValue(int64_t line, float& value) const {
  TAcelLineResult e{};
  value = 0;
  if (!steel_.GetLineResult(line, e) || e.Count == 0) return false;
  value = e.Ratio;
  return true;
}

TAcelMeretezoObj* SteelDesignOf(TKorvDataBase& db) {
  auto* stores = dynamic_cast<TSteelDesignStores*>(db.DesignStores());
  return stores ? &stores->Steel() : nullptr;
}

int32_t SteelRatioBits(float ratio) { return std::bit_cast<int32_t>(ratio); }
float SteelRatioOfBits(int32_t bits) { return std::bit_cast<float>(bits); }

void InstallSteelDesignStores() {
  if (owners::DesignStoreFactory == &MakeSteelDesignStores) return;
  wrappedFactory = owners::DesignStoreFactory;
  owners::DesignStoreFactory = &MakeSteelDesignStores;
}
