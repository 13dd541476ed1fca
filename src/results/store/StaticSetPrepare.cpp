// The derived results of a static set, built on request: each step only
// when its kind is asked for and its store is still empty.
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int32_t kProgressResultants = 11038, kProgressEnvelopes = 11039, kProgressGoverning = 11040;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;

}  // namespace

bool TStatikaIEredmObj::Prepare(const TDBChangeSet& request) {
  const int resultants = nonlinear_ ? 32 : 29;
  const int envelopes = nonlinear_ ? 33 : 30;
  const int governing = nonlinear_ ? 34 : 31;
  try {
    const bool wantResultants = request.Has(resultants) || (!nonlinear_ && request.Has(35));
    if ((wantResultants || request.Has(envelopes) || request.Has(governing)) && Displacements[deNodes] &&
        !Displacements[deNodes]->Resultant() && Displacements[deNodes]->Count() > 0) {
      TProgressRange progress(db_, kProgressResultants, 5);
      for (auto& d : Displacements) {
        d->BuildResultant();
        db_.ProgressStep();
      }
    }
    // A query asks for the derived results on every call: the progress is
    // shown only when something is still to be built (an envelope of
    // entities with no records stays empty).
    bool envelopesWaiting = false, governingWaiting = false;
    for (size_t k = 0; k < Displacements.size(); ++k) {
      const TElmozdulasObj* perCase = Displacements[k].get();
      const TBurkElmozdulasObj* e = DisplacementEnvelopes[k].get();
      const TMertElmozdulasObj* g = GoverningDisplacements[k].get();
      envelopesWaiting = envelopesWaiting || (e && perCase && perCase->Count() > 0 && e->Empty());
      governingWaiting = governingWaiting || (g && g->EntityCount() > 0 && g->Empty() && !g->BuildFailed());
    }
    if (request.Has(envelopes) && Displacements[deNodes] && Displacements[deNodes]->Count() > 0 && envelopesWaiting) {
      TProgressRange progress(db_, kProgressEnvelopes, 6);
      for (auto& e : DisplacementEnvelopes) {
        if (e && e->Empty()) e->Build();
        db_.ProgressStep();
      }
    }
    if (request.Has(governing)) {
      if (nonlinear_) {
        // What the run stored, read once until the governing results are
        // dropped: a query must not copy the whole store.
        for (auto& g : GoverningDisplacements)
          if (g && g->Empty()) g->Refresh();
      } else if (governingWaiting) {
        TProgressRange progress(db_, kProgressGoverning, 6);
        for (auto& g : GoverningDisplacements) {
          if (g && g->Empty() && !g->BuildFailed() && !g->Build())
            db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases, g->BuildError());
          db_.ProgressStep();
        }
      }
    }
    if (request.Has(37) && BeamForceEnvelope && BeamForceEnvelope->Empty()) BeamForceEnvelope->Prepare();
    if (request.Has(38) && GoverningBeamForces && GoverningBeamForces->Empty() &&
        !GoverningBeamForces->BuildFailed() && !GoverningBeamForces->Build())
      db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningBeamForces->BuildError());
  } catch (...) {
    return false;
  }
  const bool bars = PrepareBarDisplacements(request);
  const bool surfaces = PrepareSurfaces(request);
  const bool trusses = PrepareTrusses(request);
  const bool values = PrepareElementValues(request);
  const bool stresses = PrepareBeamStresses(request);
  const bool ribs = PrepareRibs(request);
  const bool beds = PrepareSurfaceBeds(request);
  const bool surfaceStresses = PrepareSurfaceStresses(request);
  return PrepareSupports(request) && bars && surfaces && trusses && values && stresses && ribs && beds &&
         surfaceStresses;
}
