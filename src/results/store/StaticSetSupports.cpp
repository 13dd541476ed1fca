// The support force objects of a static result set.
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: the magnitudes, the envelope, the governing forces.
constexpr int kRequestMagnitudes = 49, kRequestEnvelope = 50, kRequestGoverning = 51;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;
}  // namespace

void TStatikaIEredmObj::OpenSupportObjects(TPackedFile& file, bool nonlinear) {
  const int32_t N = int32_t(db_.Supports().Count());
  SupportForces = std::make_unique<TTamIgeObj>(db_);
  SupportForces->Create(file, N, nonlinear ? rblk::kSupportForcesII : rblk::kSupportForces,
                        nonlinear ? rblk::kSupportIndexII : rblk::kSupportIndex);
  SupportForceEnvelope = std::make_unique<TBurkTamIgeObj>(db_, *this, *SupportForces);
  SupportForceEnvelope->Create(N);
  GoverningSupportForces.reset();
  if (nonlinear) return;
  GoverningSupportForces = std::make_unique<TMertTamIgeObj>(db_, *this, *SupportForces);
  GoverningSupportForces->Create(N);
}

bool TStatikaIEredmObj::PrepareSupports(const TDBChangeSet& request) {
  if (!SupportForces) return true;
  try {
    if (request.Has(kRequestMagnitudes) && !SupportForces->Resultants()) SupportForces->BuildResultants();
    if (request.Has(kRequestEnvelope) && SupportForceEnvelope && SupportForceEnvelope->Empty())
      SupportForceEnvelope->Prepare();
    // A build refused once is not tried again until the results change.
    if (request.Has(kRequestGoverning) && GoverningSupportForces && GoverningSupportForces->Empty() &&
        !GoverningSupportForces->BuildFailed() && !GoverningSupportForces->Build())
      db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningSupportForces->BuildError());
  } catch (const std::exception&) {
    // A store that failed leaves its object empty; the caller shows nothing.
    return false;
  }
  return true;
}
