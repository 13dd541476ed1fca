/*
 * Gives selected lines, surface elements and domains a self-weight load where the case has none.
 * AppendSelfWeightLoads builds a chain for each of the three tables, then walks each table and
 * appends a record for every suitable entity whose chain is empty. CountSelfWeightCandidates
 * counts by selection and kind only, so it can exceed the number appended.
 */
#include "loads/edit/OnsulyTeherLoads.h"

#include <memory>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadChainOfKinds.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int kFactor = 9;
constexpr uint16_t kBarKinds = (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib);
constexpr uint8_t kElementKinds = (1u << ekPlaneStress) | (1u << ekPlaneStrain) | (1u << ekPlate) | (1u << ekShell);

// An index beyond the chain's count has no entry to ask for, so it is tested first and taken as
// unloaded.
bool Unloaded(const TChainFile& chain, int64_t entity) { return entity > chain.Count() || chain.GetChainCount(entity) == 0; }

}  // namespace

int64_t CountSelfWeightCandidates(const TKorvDataBase& db) {
  // The cast only gives access to the tables through a const database; nothing but counts is taken
  // from them.
  auto& d = const_cast<TKorvDataBase&>(db);
  return d.Lines().CountSelectedOfKinds(kBarKinds) + d.Surfaces().CountSelectedOfKinds(kElementKinds) +
         d.Domains().SelectedCount();
}

int64_t AppendSelfWeightLoads(TKorvDataBase& db, int32_t loadCase) {
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBRegioObj& domains = db.Domains();
  // Presence through one chain per table: the loads are read once, not
  // once per entity.
  const std::unique_ptr<TChainFile> lineChain =
      LoadChainOfKinds(lines, loadCase, {kBeamWeightKind, kTrussWeightKind, kRibWeightKind});
  const std::unique_ptr<TChainFile> surfaceChain = surfaces.BuildLoadChain(loadCase, LoadKinds({kSurfaceWeightKind}));
  const std::unique_ptr<TChainFile> domainChain = domains.BuildLoadChain(loadCase, LoadKinds({kDomainWeightKind}));
  // One record serves all appends: the case and factor are set once, and append changes only the
  // entity and kind.
  TTeherRec r{};
  r.Case = loadCase;
  SetLoadSingle(r, kFactor, 1.0f);
  int64_t added = 0;
  auto append = [&](int64_t entity, uint8_t kind) {
    r.Entity = int32_t(entity);
    r.Kind = kind;
    db.Loads().AddLoad(r);
    ++added;
  };
  // The chains do not see loads appended below, but each entity is visited once, so none gets two.
  // A later call builds new chains and skips the entities loaded here.
  const int64_t lineCount = lines.Count();
  for (int64_t l = 1; l <= lineCount; ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    const uint8_t kind = lines.GetKind(l);
    if (kind > lkRib || !Unloaded(*lineChain, l)) continue;
    // Kinds above lkRib were skipped already, so what is neither beam nor rib takes the truss
    // kind.
    append(l, kind == lkBeam ? kBeamWeightKind : kind == lkRib ? kRibWeightKind : kTrussWeightKind);
  }
  const int64_t surfaceCount = surfaces.Count();
  for (int64_t s = 1; s <= surfaceCount; ++s)
    if (surfaces.HasFlag(s, kFlagsSelected) && surfaces.Surface(s).Kind != ekPlain && Unloaded(*surfaceChain, s))
      append(s, kSurfaceWeightKind);
  const int64_t domainCount = domains.Count();
  for (int64_t d = 1; d <= domainCount; ++d)
    if (domains.HasFlag(d, kFlagsSelected) && Unloaded(*domainChain, d)) append(d, kDomainWeightKind);
  return added;
}
