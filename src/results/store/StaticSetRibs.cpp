// The rib force and stress objects of a static result set.
#include <array>
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: the forces, their envelope and governing values; the
// stresses, their envelope and governing values.
constexpr int kRequestRibForces = 36, kRequestRibForceEnvelope = 37, kRequestRibForceGoverning = 38;
// PrepareBeamStresses answers the same three kinds, so one request of 39 builds the stresses of
// beams and ribs alike.
constexpr int kRequestRibStresses = 39, kRequestRibStressEnvelope = 40, kRequestRibStressGoverning = 41;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyRibCases = 13100;
}  // namespace

// Opening again replaces all the objects. They are made in order of dependence: forces, then the
// force envelope and the stresses, then what is built on both.
void TStatikaIEredmObj::OpenRibObjects(TPackedFile& file, bool nonlinear) {
  // The old objects go in the reverse order, so that none outlives the forces or stresses it was
  // constructed on. The old RibForces goes last, when the new one is assigned.
  GoverningRibStresses.reset();
  RibStressEnvelope.reset();
  RibStresses.reset();
  GoverningRibForces.reset();
  RibForceEnvelope.reset();
  std::array<int32_t, 10> kinds{};
  db_.Lines().GetKindCounts(kinds);
  const int32_t ribs = kinds[lkRib];
  RibForces = std::make_unique<TBordaIgeObj>(db_, &file, nonlinear ? rblk::kRibForcesII : rblk::kRibForces,
                                             nonlinear ? rblk::kRibJointsII : rblk::kRibJoints, ribs, this);
  RibForceEnvelope = std::make_unique<TBurkBordaIgeObj>(db_, ribs, *this, *RibForces);
  RibStresses = std::make_unique<TBordaFeszObj>(db_, ribs, *RibForces);
  RibStressEnvelope = std::make_unique<TBurkBordaFeszObj>(db_, ribs, *this, *RibForces, *RibStresses);
  // In the nonlinear set both governing pointers stay null from the resets above, and requests for
  // them do nothing.
  if (nonlinear) return;
  GoverningRibForces = std::make_unique<TMertBordaIgeObj>(db_, ribs, *this, *RibForces);
  GoverningRibStresses = std::make_unique<TMertBordaFeszObj>(db_, ribs, *this, *RibForces, *RibStresses);
}

// The forces are left as they are, so the stresses can be built from them again at the next
// request.
void TStatikaIEredmObj::ClearRibStresses() {
  if (RibStresses) RibStresses->Clear();
  if (RibStressEnvelope) RibStressEnvelope->Clear();
  if (GoverningRibStresses) GoverningRibStresses->Clear();
}

// Returns false only when a step throws; a refused governing build posts its message and still
// counts as success. A set without ribs has nothing to prepare.
bool TStatikaIEredmObj::PrepareRibs(const TDBChangeSet& request) {
  if (!RibForces || RibForces->RibCount() == 0) return true;
  try {
    // The stress envelope and governing values rest on the per-case stresses, and those on the
    // forces. A request of 40 alone therefore sets this flag, loads the forces, builds the
    // stresses and only then prepares the envelope.
    const bool stresses = request.Has(kRequestRibStresses) || request.Has(kRequestRibStressEnvelope) ||
                          request.Has(kRequestRibStressGoverning);
    if ((request.Has(kRequestRibForces) || stresses) && !RibForces->Loaded()) RibForces->Load();
    if (request.Has(kRequestRibForceEnvelope) && RibForceEnvelope && !RibForceEnvelope->Loaded())
      RibForceEnvelope->Prepare();
    // A build refused once is not tried again until the results change.
    if (request.Has(kRequestRibForceGoverning) && GoverningRibForces && !GoverningRibForces->Loaded() &&
        !GoverningRibForces->BuildFailed() && !GoverningRibForces->Build())
      db_.PostErrorMessage(kErrorTooManyRibCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningRibForces->BuildError());
    // This has to come after the forces are loaded and before the two steps below, which use
    // RibStresses.
    if (stresses && RibStresses && RibStresses->Empty()) RibStresses->Build();
    if (request.Has(kRequestRibStressEnvelope) && RibStressEnvelope && RibStressEnvelope->Empty())
      RibStressEnvelope->Prepare();
    // Tried only while empty and not yet refused, so the message is not posted again at every
    // request.
    if (request.Has(kRequestRibStressGoverning) && GoverningRibStresses && GoverningRibStresses->Empty() &&
        !GoverningRibStresses->BuildFailed() && !GoverningRibStresses->Build())
      db_.PostErrorMessage(kErrorTooManyRibCases, int32_t(db_.LoadCaseCount()), kMemberSetCases,
                           GoverningRibStresses->BuildError());
  } catch (const std::exception&) {
    // A store that failed leaves its object empty; the caller shows nothing.
    return false;
  }
  return true;
}
