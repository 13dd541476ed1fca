// The surface bed reaction and surface stress objects of a static result
// set: both read the surface forces' set-up (the smoothing mode and its
// groups, the forces themselves), so each request opens the forces first.
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: the surface forces; the bed reactions, their envelope,
// their governing values; the stresses, their envelope, their governing
// values.
constexpr int kRequestSurfaceForces = 42;
constexpr int kRequestBeds = 58, kRequestBedEnvelope = 59, kRequestBedGoverning = 60;
constexpr int kRequestSurfaceStresses = 61, kRequestStressEnvelope = 62, kRequestStressGoverning = 63;
// A model with more load cases than a member set holds.
constexpr int32_t kSurfaceErrorTooManyCases = 13100;
}  // namespace

void TStatikaIEredmObj::OpenSurfaceBedObjects(int32_t surfaces, bool nonlinear) {
  GoverningSurfaceBeds.reset();
  SurfaceBedEnvelope.reset();
  SurfaceBedReactions = std::make_unique<TFelAgyReaObj>(
      db_, *this, surfaces, nonlinear ? rblk::kSurfaceBedsII : rblk::kSurfaceBeds,
      nonlinear ? rblk::kSmoothedSurfaceBedsII : rblk::kSmoothedSurfaceBeds);
  SurfaceBedEnvelope = std::make_unique<TBurkFelAgyReaObj>(db_, *this, *SurfaceBedReactions, surfaces);
  if (!nonlinear) GoverningSurfaceBeds = std::make_unique<TMertFelAgyReaObj>(db_, *this, *SurfaceBedReactions, surfaces);
}

void TStatikaIEredmObj::OpenSurfaceStressObjects(int32_t surfaces, bool nonlinear) {
  GoverningSurfaceStresses.reset();
  SurfaceStressEnvelope.reset();
  SurfaceStresses = std::make_unique<TFelFeszObj>(db_, *this, *SurfaceForces, surfaces);
  SurfaceStressEnvelope =
      std::make_unique<TBurkFelFeszObj>(db_, *this, *SurfaceStresses, *SurfaceForces, surfaces);
  if (!nonlinear)
    GoverningSurfaceStresses =
        std::make_unique<TMertFelFeszObj>(db_, *this, *SurfaceStresses, *SurfaceForces, surfaces);
}

void TStatikaIEredmObj::ClearSurfaceBedsAndStresses(bool envelopes, bool governing) {
  if (envelopes) {
    if (SurfaceBedEnvelope) SurfaceBedEnvelope->Clear();
    if (SurfaceStressEnvelope) SurfaceStressEnvelope->Clear();
  }
  if (governing) {
    if (GoverningSurfaceBeds) GoverningSurfaceBeds->Clear();
    if (GoverningSurfaceStresses) GoverningSurfaceStresses->Clear();
  }
}

bool TStatikaIEredmObj::PrepareSurfaceBeds(const TDBChangeSet& request) {
  if (!SurfaceBedReactions || !surfaceFile_ ||
      !(request.Has(kRequestBeds) || request.Has(kRequestBedEnvelope) || request.Has(kRequestBedGoverning)))
    return true;
  if (!PrepareSurfaces({kRequestSurfaceForces})) return false;
  try {
    if (!SurfaceBedReactions->Opened()) SurfaceBedReactions->Open(*surfaceFile_, *SurfaceForces);
    if (request.Has(kRequestBedEnvelope) && SurfaceBedEnvelope && !SurfaceBedEnvelope->Opened())
      SurfaceBedEnvelope->Prepare();
    // A build refused once is not tried again until the results change.
    if (request.Has(kRequestBedGoverning) && GoverningSurfaceBeds && !GoverningSurfaceBeds->Opened() &&
        !GoverningSurfaceBeds->BuildFailed() && !GoverningSurfaceBeds->Build())
      db_.PostErrorMessage(kSurfaceErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningSurfaceBeds->BuildError());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TStatikaIEredmObj::PrepareSurfaceStresses(const TDBChangeSet& request) {
  if (!SurfaceStresses || !surfaceFile_ ||
      !(request.Has(kRequestSurfaceStresses) || request.Has(kRequestStressEnvelope) || request.Has(kRequestStressGoverning)))
    return true;
  if (!PrepareSurfaces({kRequestSurfaceForces})) return false;
  try {
    if (!SurfaceStresses->Built()) SurfaceStresses->Build();
    if (request.Has(kRequestStressEnvelope) && SurfaceStressEnvelope && !SurfaceStressEnvelope->Built())
      SurfaceStressEnvelope->Prepare();
    if (request.Has(kRequestStressGoverning) && GoverningSurfaceStresses && !GoverningSurfaceStresses->Built() &&
        !GoverningSurfaceStresses->BuildFailed() && !GoverningSurfaceStresses->Build())
      db_.PostErrorMessage(kSurfaceErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningSurfaceStresses->BuildError());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
