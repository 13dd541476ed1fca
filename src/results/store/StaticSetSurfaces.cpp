// The surface force objects of a static result set.
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: the forces with their derived values, the envelope, the
// spreads over each element.
constexpr int kRequestForces = 42, kRequestEnvelope = 43, kRequestRanges = 48;
// The governing forces with and without partial factors.
constexpr int kRequestGoverning[2] = {44, 45};
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;
}  // namespace

void TStatikaIEredmObj::OpenSurfaceObjects(TPackedFile& file, bool nonlinear) {
  const int32_t S = int32_t(db_.SurfaceCount());
  surfaceFile_ = &file;
  SurfaceForceEnvelope.reset();
  SurfaceForces = std::make_unique<TFeluletIgeObj>(
      db_, S, nonlinear ? rblk::kSurfaceForcesII : rblk::kSurfaceForces,
      nonlinear ? rblk::kSmoothedSurfaceForcesII : rblk::kSmoothedSurfaceForces,
      nonlinear ? rblk::kSmoothingII : rblk::kSmoothing);
  SurfaceForceEnvelope = std::make_unique<TBurkFeluletIgeObj>(db_, *this, *SurfaceForces, S);
  for (uint8_t v = 0; v < 2; ++v)
    GoverningSurfaceForces[v] = nonlinear ? nullptr : std::make_unique<TMertFeluletIgeObj>(db_, v, *this, *SurfaceForces, S);
  // The linear set keeps one record per result, which nothing reads.
  SurfaceBedModuli = std::make_unique<TFelNLRugModObj>(nonlinear ? S : 1);
  SurfaceBedModuli->Open(file);
  OpenSurfaceBedObjects(S, nonlinear);
  OpenSurfaceStressObjects(S, nonlinear);
}

void TStatikaIEredmObj::ClearSurfaceForces() {
  for (auto& g : GoverningSurfaceForces)
    if (g) g->Clear();
  if (SurfaceForceEnvelope) SurfaceForceEnvelope->Clear();
  if (SurfaceForces) SurfaceForces->Clear();
  // What is read or worked out from the surface results goes with them.
  ClearSurfaceBedsAndStresses(true, true);
  if (SurfaceBedReactions) SurfaceBedReactions->Clear();
  if (SurfaceStresses) SurfaceStresses->Clear();
}

bool TStatikaIEredmObj::PrepareSurfaces(const TDBChangeSet& request) {
  if (!SurfaceForces || !surfaceFile_) return true;
  try {
    const bool governing = request.Has(kRequestGoverning[0]) || request.Has(kRequestGoverning[1]);
    if (request.Has(kRequestForces) || request.Has(kRequestEnvelope) || request.Has(kRequestRanges) || governing) {
      if (!SurfaceForces->Opened()) SurfaceForces->Open(*surfaceFile_);
      // The extremes hold design forces: a model that took another design
      // code since they were gathered gathers them again.
      if (!SurfaceForces->HasDerived() || !SurfaceForces->ExtremesCurrent()) SurfaceForces->BuildDerived();
    }
    // The envelope holds design forces too.
    if (request.Has(kRequestEnvelope) && SurfaceForceEnvelope &&
        (!SurfaceForceEnvelope->Opened() || !SurfaceForceEnvelope->DesignCodeCurrent()))
      SurfaceForceEnvelope->Prepare();
    if (request.Has(kRequestRanges) && !SurfaceForces->HasRanges()) SurfaceForces->BuildRanges();
    for (int v = 0; v < 2; ++v) {
      TMertFeluletIgeObj* g = GoverningSurfaceForces[size_t(v)].get();
      if (request.Has(kRequestGoverning[v]) && g && g->Empty() && !g->BuildFailed() && !g->Build())
        db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases, g->BuildError());
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
