// The beam stress objects of a static result set.
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: the per-case stresses, their envelope, their governing values.
constexpr int kRequestStresses = 39, kRequestEnvelope = 40, kRequestGoverning = 41;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;
}  // namespace

void TStatikaIEredmObj::OpenBeamStressObjects(int32_t beams, bool nonlinear) {
  BeamStresses = std::make_unique<TRudFeszObj>(db_, *BeamForces);
  BeamStresses->Create(beams);
  BeamStressEnvelope = std::make_unique<TBurkRudFeszObj>(db_, *this, *BeamStresses, *BeamForces);
  BeamStressEnvelope->Create(beams);
  GoverningBeamStresses.reset();
  if (nonlinear) return;
  GoverningBeamStresses = std::make_unique<TMertRudFeszObj>(db_, *this, *BeamStresses, *BeamForces);
  GoverningBeamStresses->Create(beams);
}

void TStatikaIEredmObj::ClearBeamStresses() {
  if (BeamStresses) BeamStresses->Clear();
  if (BeamStressEnvelope) BeamStressEnvelope->Clear();
  if (GoverningBeamStresses) GoverningBeamStresses->Clear();
}

bool TStatikaIEredmObj::PrepareBeamStresses(const TDBChangeSet& request) {
  if (!BeamStresses) return true;
  try {
    if ((request.Has(kRequestStresses) || request.Has(kRequestEnvelope) || request.Has(kRequestGoverning)) &&
        BeamStresses->Empty())
      BeamStresses->Build();
    if (request.Has(kRequestEnvelope) && BeamStressEnvelope && BeamStressEnvelope->Empty())
      BeamStressEnvelope->Prepare();
    // A build refused once is not tried again until the results change.
    if (request.Has(kRequestGoverning) && GoverningBeamStresses && GoverningBeamStresses->Empty() &&
        !GoverningBeamStresses->BuildFailed() && !GoverningBeamStresses->Build())
      db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningBeamStresses->BuildError());
  } catch (const std::exception&) {
    // A store that failed leaves its object empty; the caller shows nothing.
    return false;
  }
  return true;
}

void TResultSets::ClearBeamStresses() {
  StatikaI->ClearBeamStresses();
  StatikaII->ClearBeamStresses();
}
