// The change notice: every change of the model arrives here as a set of
// change kinds. Caches that depend on a kind are dropped at once, results it
// makes stale are cleared, and expensive derived data are rebuilt only when
// a reader asks for them.
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/MertKombListObj.h"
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

  if (PendingChanges.Has(ckSectionProperties)) {
    ResetResultScales(37, 41);
    owners::ClearStressResults(*this);
    PendingChanges.Exclude(ckSectionProperties);
  }
  drop(ckTriangulations, [&] { domains_->InvalidateCaches(0); });

  if (incoming.Has(ckPlacedReinforcement)) {
    ResetResultScales(163, 168);
    surfaces_->Distribution().Invalidate();
    domains_->Distribution().Invalidate();
    PendingChanges.Exclude(ckPlacedReinforcement);
  }
  if (incoming.Has(ckRequiredReinforcement)) {
    owners::ClearDesignStores(*this, true, true, false, false);
    PendingChanges -= TDBChangeSet{ckRequiredReinforcement, ckReinforcementCheck};
  }
  if (incoming.Has(ckCrackWidths)) {
    owners::ClearDesignStores(*this, false, true, true, false);
    PendingChanges -= TDBChangeSet{ckReinforcementCheck, ckCrackWidths};
  }
  if (incoming.Has(ckReinforcementCheck)) {
    owners::ClearDesignStores(*this, false, true, false, false);
    PendingChanges.Exclude(ckReinforcementCheck);
  }
  if (incoming.Has(ckSteelDesign)) {
    owners::ClearDesignStores(*this, false, false, false, true);
    PendingChanges.Exclude(ckSteelDesign);
  }

  if (incoming.Meets(TDBChangeSet{ckSurfaceResults46, ckSurfaceResults47})) {
    PendingChanges -= TDBChangeSet{ckSurfaceResults46, ckSurfaceResults47};
    owners::ClearSurfaceResults(*this);
  }
  if (incoming.Has(ckEnvelopes)) {
    PendingChanges.Exclude(ckEnvelopes);
    owners::ClearEnvelopeResults(*this);
    owners::ClearDesignStores(*this, true, true, true, true);
  }
  if (incoming.Has(ckCriticalList)) {
    CriticalCombinations().Clear();
    Changed({ckGoverning});
  }
  if (incoming.Has(ckGoverning)) {
    PendingChanges.Exclude(ckGoverning);
    owners::ClearGoverningResults(*this);
    owners::ClearDesignStores(*this, true, true, true, true);
  }
  if (incoming.Meets(kModelChanged)) PendingChanges.Include(ckModified);

  if (grew) DoChanged();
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
