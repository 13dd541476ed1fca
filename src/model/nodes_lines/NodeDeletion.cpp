// Nodes deleted with every table that refers to a node renumbered, and the
// lines, surfaces and domains that lose a node deleted with them.
#include <algorithm>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

void TDBCspObj::DeleteNodes(int64_t d, bool loadsRenumbered) {
  TKorvDataBase& db = *owner_;
  const int64_t n = Count();
  TSwapLong& map = deleteMap_;
  BuildDeletionMap(map, n, [&](int64_t i) { return d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected); });

  TDBFeluletObj& surfaces = db.Surfaces();
  // With the loads renumbered, no kept surface loses a corner.
  if (!loadsRenumbered) surfaces.TransferEdgeLoadsOfLosers(map, false);
  db.Parts().Renumber(pmNode, map);

  TDBVonalObj& lines = db.Lines();
  lines.SelectAll(false);
  bool anySpring = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (lines.GetKind(l) != lkSpring || lines.Attr(l).Spring.SystemKind != 5) continue;
    TLineAttrRec a = lines.Attr(l);
    a.Spring.Ref1 = Renumbered(map, a.Spring.Ref1);
    a.Spring.Ref2 = Renumbered(map, a.Spring.Ref2);
    lines.PutAttr(l, a);
    if (a.Spring.Ref1 == 0 || a.Spring.Ref2 == 0) {
      lines.Flags().SetFlags(l, kFlagsSelected);
      anySpring = true;
    }
  }
  if (anySpring) lines.ClearElements(0, 1u << lkSpring);
  db.Interfaces().NodesRenumbered(map);
  const bool anySupport = db.Supports().NodesRenumbered(map);

  lines.SelectAll(false);
  bool anyLine = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& r = lines.Line(l);
    const TLineNodeRec renumbered{Renumbered(map, r.N1), Renumbered(map, r.N2)};
    if (renumbered.N1 != 0 && renumbered.N2 != 0) {
      lines.PutLine(l, renumbered);
    } else {
      lines.Flags().SetFlags(l, kFlagsSelected);
      anyLine = true;
    }
  }
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) r.Corners[k] = Renumbered(map, r.Corners[k]);
  }
  owners::NodeTablesRenumbered(db, map);

  // The nodes that go leave their bodies, in their order; then the three
  // stores lose them by marks, the kept records moving down in runs.
  const std::vector<uint8_t> gone = GoneEntries(map, std::max({Count(), attrs_.Count(), flags_.Count()}));
  TNodeAttrRec attr;
  for (int64_t i = 1; i <= attrs_.Count(); ++i) {
    if (!gone[size_t(i)]) continue;
    attrs_.Get(i, &attr);
    if (attr.RigidBody > 0) db.RigidBodies().MembersChanged(attr.RigidBody, -1);
  }
  attrs_.DeleteMarked(gone);
  DeleteMarked(gone);
  flags_.DeleteMarked(gone);
  owners::NodesDeleted(db, map);
  if (!loadsRenumbered) db.Loads().NodesRenumbered(map);
  db.Masses().NodesRenumbered(map);
  map.Clear();

  db.Changed(TDBChangeSet{ckNodeTopology} | kModelChanged);
  InvalidateSurfaceChain();
  InvalidateLineChain();
  InvalidateSupportChain();
  if (anySupport) db.Supports().DeleteSupports(0);
  if (anyLine) lines.DeleteLines(0);
  DeleteSurfacesWithoutCorner();
  ClearUnusedSurfaceFlags();
}

void TDBCspObj::DeleteSurfacesWithoutCorner() {
  // A surface loses its edge lines with a corner node, and goes with them;
  // one whose edges do not run through that corner (a damaged file) would
  // stay behind with no node there, so it goes here.
  TDBFeluletObj& surfaces = owner_->Surfaces();
  auto cornerless = [&surfaces](int64_t s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
      if (r.Corners[k] == 0) return true;
    return false;
  };
  int64_t first = 1;
  while (first <= surfaces.Count() && !cornerless(first)) ++first;
  if (first > surfaces.Count()) return;
  surfaces.SelectAll(false);
  for (int64_t s = first; s <= surfaces.Count(); ++s)
    if (cornerless(s)) surfaces.Flags().SetFlags(s, kFlagsSelected);
  surfaces.DeleteSurfaces(0, true, true, true);
}
