// Surface elements deleted, or stripped of their element properties, with
// the ribs, springs and everything else that names a surface renumbered.
#include <algorithm>
#include <cstring>
#include <utility>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint16_t kRibAndSpring = (1u << lkRib) | (1u << lkSpring);

int32_t Renumbered(const TSwapLong& map, int32_t i) {
  return i >= 1 && i <= map.Count() ? map.GetValue(i) : 0;
}

// Ribs and springs follow the surface map; the springs that lose their
// surface are selected. withDomain: a rib keeps its eccentricities while a
// plate domain holds it.
void RenumberLineSurfaces(TDBVonalObj& lines, const TSwapLong& map, bool withDomain) {
  lines.SelectAll(false);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const uint8_t kind = lines.GetKind(l);
    if (kind == lkRib) {
      TLineAttrRec& a = lines.Attrs().Records()[l - 1];
      TRibPart& rib = a.Rib;
      rib.Surface[0] = Renumbered(map, rib.Surface[0]);
      rib.Surface[1] = Renumbered(map, rib.Surface[1]);
      if (rib.Surface[0] == 0 && rib.Surface[1] > 0) {
        rib.Surface[0] = rib.Surface[1];
        rib.Surface[1] = 0;
      }
      if (rib.Surface[0] == 0 && (!withDomain || rib.Domain[0] == 0))
        rib.Reserved = rib.EccentricityY = rib.EccentricityZ = 0;
    } else if (kind == lkSpring) {
      TLineAttrRec& a = lines.Attrs().Records()[l - 1];
      if (a.Spring.SystemKind != 4) continue;
      a.Spring.Ref1 = Renumbered(map, a.Spring.Ref1);
      if (a.Spring.Ref1 == 0) lines.Flags().SetFlags(l, kFlagsSelected);
    }
  }
}

}  // namespace

void TDBFeluletObj::CompactStores(const TSwapLong& map) {
  auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
  DeleteWhere(nullptr, gone);
  flags_.DeleteWhere(nullptr, gone);
  params_.DeleteWhere(nullptr, gone);
  owners::CompactSurfaceDistribution(*database_, map);
  if (foundationNumbers_.Count() == map.Count()) foundationNumbers_.DeleteWhere(nullptr, gone);
  else foundationNumbers_.Clear();
}

void TDBFeluletObj::DeleteSurfaces(int64_t d, bool transferEdgeLoads, bool skipProcessing,
                                   bool dimensions) {
  TKorvDataBase& db = *database_;
  TSwapLong& map = surfaceMap_;
  map.Clear();
  for (int64_t i = 1, k = 0; i <= Count(); ++i) {
    const bool go = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.SetValue(i, go ? 0 : int32_t(++k));
  }
  if (transferEdgeLoads) owners::TransferEdgeLoads(db, map);
  TDBVonalObj& lines = db.Lines();
  RenumberLineSurfaces(lines, map, true);
  owners::SurfacesRenumbered(db, map, dimensions);
  db.Loads().SurfacesRenumbered(map);
  db.Parts().Renumber(pmSurface, map);
  if (db.Supports().SurfacesRenumbered(map)) db.Supports().DeleteSupports(0);
  CompactStores(map);
  map.Clear();
  if (lines.SelectedCount() > 0) lines.ClearElements(0, kRibAndSpring);
  db.Changed(TDBChangeSet{ckLineFlags, ckSurfaceElements, ckSupports, ckNodeTopology, ckSurfacesAtNodes,
                          ckSurfacesOnLines, ckDomainSurfaces, ckTriangulations} |
             kModelChanged);
  if (skipProcessing) return;
  db.ProcessChanges({ckLineFlags, ckSurfaceElements, ckSupports});
  db.Nodes().ClearUnusedSurfaceFlags();
  lines.ClearUnusedEdgeFlags();
  owners::ValidateInterfaces(db);
}

void TDBFeluletObj::ClearElementProperties(int64_t d) {
  TKorvDataBase& db = *database_;
  TSwapLong& map = surfaceMap_;
  map.Clear();
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool concerned = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.SetValue(i, concerned ? 0 : int32_t(i));
    any |= concerned;
  }
  owners::TransferEdgeLoads(db, map);
  for (int64_t i = 1; i <= Count(); ++i) {
    if (map.GetValue(i) != 0) continue;
    TSurfaceRec r = Surface(i);
    std::memset(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset, 0, kSurfacePropsSize);
    PutSurface(i, r);
    if (i <= params_.Count()) std::memset(&params_.Records()[i - 1], 0, sizeof(TReinforcementParamRec));
    owners::ClearSurfaceDistributionOf(db, i);
  }
  if (any) {
    owners::SurfaceElementsCleared(db, map);
    db.Loads().SurfaceElementsCleared(map);
    if (db.Supports().SurfacesRenumbered(map)) db.Supports().DeleteSupports(0);
  }
  TDBVonalObj& lines = db.Lines();
  RenumberLineSurfaces(lines, map, false);
  if (lines.SelectedCount() > 0) lines.ClearElements(0, kRibAndSpring);
  map.Clear();
  db.Changed(TDBChangeSet{ckLineFlags, ckSurfaceElements, ckSupports, ckNodeTopology} | kModelChanged);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  SelectAll(false);
  owners::ValidateInterfaces(db);
}
