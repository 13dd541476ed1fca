// The change notice: every change of the model arrives here as a set of
// change kinds. Caches that depend on a kind are dropped at once, results it
// makes stale are cleared (once per batch of notices), and expensive derived
// data are rebuilt only when a reader asks for them.
#include <exception>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBJointObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {
// Every model change sends these through: built once, not per notice.
constexpr TDBChangeSet kNoticeCacheKinds = TDBChangeSet::Range(ckLinesAtNodes, ckTriangulations);
constexpr TDBChangeSet kNoticeGoverning{ckGoverning};
constexpr TDBChangeSet kNoticeCheckSources{ckRequiredReinforcement, ckCrackWidths};
constexpr TDBChangeSet kNoticeSurfaceResults{ckSurfaceResults46, ckSurfaceResults47};
}  // namespace

void TKorvDataBase::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TKorvDataBase::Changed(const TDBChangeSet& changes) {
  ++changeSerial_;
  TDBChangeSet incoming = changes;
  if (OnChangeNotify) OnChangeNotify(incoming);

  const TDBChangeSet before = PendingChanges;
  PendingChanges |= incoming;
  const bool grew = !(PendingChanges == before);

  // Lazily built lists: dropped now, rebuilt by their next reader.
  if (incoming.Meets(kNoticeCacheKinds)) {
    auto drop = [&](int kind, auto&& action) {
      if (!incoming.Has(kind)) return;
      action();
      PendingChanges.Exclude(kind);
    };
    drop(ckLineInterfaces, [&] { lines_->InvalidateInterfaceChain(); });
    drop(ckLinesAtNodes, [&] { nodes_->InvalidateLineChain(); });
    drop(ckMemberLines, [&] {
      if (members_) members_->Invalidate();
    });
    drop(ckSurfacesAtNodes, [&] { nodes_->InvalidateSurfaceChain(); });
    drop(ckSurfacesOnLines, [&] { lines_->InvalidateSurfaceChain(); });
    drop(ckJointLookup, [&] { joints_->ClearCache(); });
    drop(ckDomainSurfaces, [&] { domains_->ClearSurfaceChains(); });
    drop(ckLineDomains, [&] { lines_->InvalidateDomainChain(); });
    drop(ckNodeSupports, [&] { nodes_->InvalidateSupportChain(); });
    drop(ckLineSupports, [&] { lines_->InvalidateSupportChains(); });
    drop(ckSupportLoads, [&] { supports_->ClearDisplacementLoadChain(); });
    drop(ckTriangulations, [&] { domains_->InvalidateCaches(0); });
  }

  if (incoming.Has(ckPlacedReinforcement)) {
    ResetResultScales(163, 168);
    surfaces_->Distribution().Invalidate();
    domains_->Distribution().Invalidate();
    PendingChanges.Exclude(ckPlacedReinforcement);
  }
  if (incoming.Has(ckCriticalList)) {
    CriticalCombinations().Clear();
    Changed(kNoticeGoverning);
  }

  // The stored results this notice makes stale leave the pending set now;
  // the stores themselves are cleared now or when the open batch ends.
  TDBChangeSet stale = incoming & kStoredResultKinds;
  if (PendingChanges.Has(ckSectionProperties)) stale.Include(ckSectionProperties);
  if (!stale.Empty()) {
    PendingChanges -= stale;
    if (stale.Meets(kNoticeCheckSources)) PendingChanges.Exclude(ckReinforcementCheck);
    if (stale.Meets(kNoticeSurfaceResults)) PendingChanges -= kNoticeSurfaceResults;
    if (changeBatchDepth_ > 0) batchStale_ |= stale;
    else ClearStaleResults(stale);
  }
  if (incoming.Meets(kModelChanged)) PendingChanges.Include(ckModified);

  if (grew) DoChanged();
}

void TKorvDataBase::ClearStaleResults(const TDBChangeSet& stale) {
  if (stale.Has(ckSectionProperties)) {
    ResetResultScales(37, 41);
    owners::ClearStressResults(*this);
  }
  // The design stores each kind empties; an envelope or governing change
  // empties all four.
  const bool all = stale.Meets({ckEnvelopes, ckGoverning});
  const bool required = all || stale.Has(ckRequiredReinforcement);
  const bool check = all || stale.Meets({ckRequiredReinforcement, ckCrackWidths, ckReinforcementCheck});
  const bool cracks = all || stale.Has(ckCrackWidths);
  const bool steel = all || stale.Has(ckSteelDesign);
  if (required || check || cracks || steel) owners::ClearDesignStores(*this, required, check, cracks, steel);
  if (stale.Meets({ckSurfaceResults46, ckSurfaceResults47})) owners::ClearSurfaceResults(*this);
  if (stale.Has(ckEnvelopes)) owners::ClearEnvelopeResults(*this);
  if (stale.Has(ckGoverning)) owners::ClearGoverningResults(*this);
}

TDBChangeBatch::TDBChangeBatch(TKorvDataBase& db) : db_(db), exceptions_(std::uncaught_exceptions()) {
  ++db_.changeBatchDepth_;
}

TDBChangeBatch::~TDBChangeBatch() noexcept(false) {
  if (std::uncaught_exceptions() == exceptions_) {
    db_.EndChangeBatch();
    return;
  }
  // Unwinding: the operation's own exception is the one reported.
  try {
    db_.EndChangeBatch();
  } catch (...) {
  }
}

void TKorvDataBase::EndChangeBatch() {
  if (--changeBatchDepth_ > 0) return;
  const TDBChangeSet stale = batchStale_;
  batchStale_ = {};
  if (stale.Empty()) return;
  // What was read from the results during the batch is stale as well.
  ++changeSerial_;
  ClearStaleResults(stale);
}

bool TKorvDataBase::ProcessChanges(const TDBChangeSet& request) {
  try {
    auto due = [&](int kind) { return request.Has(kind) && PendingChanges.Has(kind); };
    if (due(ckLoadExtremes)) loadCases_->ComputeLoadDrawingScales();
    if (due(ckLoadData)) loads_->MarkDomainDerivedLoads();
    if (due(ckLineElements)) lines_->RenumberElements();
    if (due(ckSupports)) {
      supports_->NumberSupports();
      lines_->NumberBedElements();
      surfaces_->NumberFoundations();
      ClearChanges({ckSupports});
    }
    if (due(ckNodeTopology)) sectionPlanes_->RebuildChains();
    if (due(ckLineFlags)) lines_->UpdateEdgeFlags();
    if (due(ckSurfaceElements)) surfaces_->CountKinds();
    if (resultSets_) owners::RequestResults(*this, request);
    if (request.Has(ckSurfaceResults47)) RebuildSmoothedSurfaceResults();
  } catch (...) {
    // The kinds whose rebuild failed stay pending and are tried again.
    return false;
  }
  return true;
}

void TKorvDataBase::ClearChanges(const TDBChangeSet& kinds) {
  PendingChanges -= kinds;
  if (kinds.Has(ckModified)) PendingChanges -= kModelChanged;
}

bool TKorvDataBase::ChangedAndProcess(const TDBChangeSet& changes) {
  Changed(changes);
  return ProcessChanges(changes);
}
