// The truss force and stress objects of a static result set.
#include <array>
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: forces (read in place), their envelope and governing
// values; stresses, their envelope and governing values.
constexpr int kRequestTrussForceEnvelope = 37, kRequestTrussForceGoverning = 38;
constexpr int kRequestTrussStresses = 39, kRequestTrussStressEnvelope = 40, kRequestTrussStressGoverning = 41;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyTrussCases = 13100;
}  // namespace

void TStatikaIEredmObj::OpenTrussObjects(TPackedFile& file, bool nonlinear) {
  std::array<int32_t, 10> kinds{};
  db_.Lines().GetKindCounts(kinds);
  const int32_t trusses = kinds[lkTruss];
  TrussForces = std::make_unique<TRacsIgeObj>(db_);
  TrussForces->Create(file, trusses, nonlinear ? rblk::kTrussForcesII : rblk::kTrussForces);
  TrussStresses = std::make_unique<TRacsFeszObj>(db_, *TrussForces);
  TrussStresses->Create(trusses);
  TrussForceEnvelope = std::make_unique<TBurkRacsIgeObj>(db_, *this, *TrussForces);
  TrussForceEnvelope->Create(trusses);
  TrussStressEnvelope = std::make_unique<TBurkRacsFeszObj>(db_, *this, *TrussForces, *TrussStresses);
  TrussStressEnvelope->Create(trusses);
  GoverningTrussForces.reset();
  GoverningTrussStresses.reset();
  if (nonlinear) return;
  GoverningTrussForces = std::make_unique<TMertRacsIgeObj>(db_, *this, *TrussForces);
  GoverningTrussForces->Create(trusses);
  GoverningTrussStresses = std::make_unique<TMertRacsFeszObj>(db_, *this, *TrussForces, *TrussStresses);
  GoverningTrussStresses->Create(trusses);
}

bool TStatikaIEredmObj::PrepareTrusses(const TDBChangeSet& request) {
  if (!TrussForces || TrussForces->TrussCount() == 0) return true;
  try {
    if (request.Has(kRequestTrussForceEnvelope) && TrussForceEnvelope && TrussForceEnvelope->Empty())
      TrussForceEnvelope->Prepare();
    // A build refused once is not tried again until the results change.
    if (request.Has(kRequestTrussForceGoverning) && GoverningTrussForces && GoverningTrussForces->Empty() &&
        !GoverningTrussForces->BuildFailed() && !GoverningTrussForces->Build())
      db_.PostErrorMessage(kErrorTooManyTrussCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningTrussForces->BuildError());
    if (request.Has(kRequestTrussStresses) && TrussStresses && TrussStresses->Empty()) TrussStresses->Build();
    if (request.Has(kRequestTrussStressEnvelope) && TrussStressEnvelope && TrussStressEnvelope->Empty())
      TrussStressEnvelope->Prepare();
    if (request.Has(kRequestTrussStressGoverning) && GoverningTrussStresses && GoverningTrussStresses->Empty() &&
        !GoverningTrussStresses->BuildFailed() && !GoverningTrussStresses->Build())
      db_.PostErrorMessage(kErrorTooManyTrussCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningTrussStresses->BuildError());
  } catch (const std::exception&) {
    // A store that failed leaves its object empty; the caller shows nothing.
    return false;
  }
  return true;
}

void TStatikaIEredmObj::ClearStresses() {
  if (TrussStresses) TrussStresses->Clear();
  if (TrussStressEnvelope) TrussStressEnvelope->Clear();
  if (GoverningTrussStresses) GoverningTrussStresses->Clear();
  ClearRibStresses();
}
