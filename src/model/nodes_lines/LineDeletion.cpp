// Lines deleted, or stripped of their elements, with every table that
// refers to a line renumbered and whatever cannot live without the line
// deleted with it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kErrorBadLines = 1003;
// Handed to ProcessChanges at the end of DeleteLines and of ClearElements, so that this derived
// data is brought up to date before the interfaces are validated.
constexpr TDBChangeSet kDerived{ckLineElements, ckLineFlags, ckSupports};

}  // namespace

// The stores may differ in length, so one mask is made for the longest and applied to them all.
// That keeps entry i of every store on the same line after the gaps close. A new per-line store
// has to join this list, or its entries would stay under the old numbers.
void TDBVonalObj::CompactStores(const TSwapLong& map) {
  const std::initializer_list<TSwapFile*> stores{this,     &flags_,    &flags2_,        &attrs_, &fpAttrs_,
                                                 &archRefs_, &rcParams_, &beamDesignIdx_, &joints_};
  int64_t longest = 0;
  for (TSwapFile* s : stores) longest = std::max(longest, s->Count());
  const std::vector<uint8_t> gone = GoneEntries(map, longest);
  for (TSwapFile* s : stores) s->DeleteMarked(gone);
}

// With d > 0 the one line d goes, otherwise the selected lines. loadsRenumbered says the caller
// has already moved the loads to the new numbers, so both load steps are left out here.
void TDBVonalObj::DeleteLines(int64_t d, bool loadsRenumbered) {
  TKorvDataBase& db = *owner_;
  const int64_t n = Count();
  TSwapLong& map = deleteMap_;
  // The selection is read only here; everything after goes by the map. Later steps are therefore
  // free to clear or reuse the selection flags.
  BuildDeletionMap(map, n, [&](int64_t i) { return d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected); });
  TDBFeluletObj& surfaces = db.Surfaces();
  // The edge loads of every surface that loses an edge line go to its
  // neighbours (with the loads renumbered, no kept surface loses one).
  if (!loadsRenumbered) surfaces.TransferEdgeLoadsOfLosers(map, true);

  // Lines that stay in a rigid body, to rebuild the bodies from afterwards.
  std::vector<uint8_t> inBody;
  // Noted under the old numbers, because the attribute store has not been compacted yet. A line
  // that is being deleted gets 0 even if it was in a body.
  if (db.RigidBodies().Count() > 0) {
    inBody.resize(size_t(n));
    for (int64_t i = 1; i <= n; ++i) inBody[size_t(i - 1)] = map.GetValue(i) > 0 && GetFpAttrValue(i) > 0;
  }
  db.Parts().Renumber(pmLine, map);
  db.SectionLines().Renumber(map);
  db.SteelParams().LinesDeleted(map);
  owners::LinesRenumbered(db, map);
  db.Interfaces().LinesRenumbered(map);
  if (!loadsRenumbered) db.Loads().LinesRenumbered(map);

  for (int64_t i = 1; i <= n; ++i) {
    // For SystemKind 3, Ref1 is a line number. A spring whose line is deleted cannot keep its
    // element and becomes a plain line, but is not itself deleted.
    if (GetKind(i) != lkSpring || Attr(i).Spring.SystemKind != 3) continue;
    TLineAttrRec& a = attrs_.Records()[i - 1];
    a.Spring.Ref1 = Renumbered(map, a.Spring.Ref1);
    if (a.Spring.Ref1 == 0) {
      SetKind(i, lkPlain);
      if (kindCounts_[lkSpring] > 0) --kindCounts_[lkSpring];
      ++kindCounts_[lkPlain];
    }
  }
  InvalidateInterfaceChain();
  TDBTamaszObj& supports = db.Supports();
  // A true result means supports have been left selected, and DeleteSupports(0) removes the
  // selected ones.
  if (supports.LinesRenumbered(map)) supports.DeleteSupports(0);
  db.Changed(kModelChanged);
  InvalidateSupportChains();

  surfaces.SelectAll(false);
  bool anySurface = false;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
      r.Edges[k] = Renumbered(map, r.Edges[k]);
      if (r.Edges[k] == 0) {
        surfaces.Flags().SetFlags(s, kFlagsSelected);
        anySurface = true;
        break;
      }
    }
  }
  db.Changed(kModelChanged);
  if (anySurface) surfaces.DeleteSurfaces(0, true, true, true);
  InvalidateSurfaceChain();

  // Up to here the line stores still answer to the old numbers, which the spring loop relies on
  // when it reads entry i. From here on they answer to the new ones.
  CompactStores(map);
  if (!inBody.empty()) {
    size_t k = 0;
    for (int64_t i = 1; i <= n; ++i)
      if (map.GetValue(i) != 0) inBody[k++] = inBody[size_t(i - 1)];
    inBody.resize(k);
  }
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports, ckNodeTopology, ckLinesAtNodes,
                          ckMemberLines, ckJointLookup, ckLineInterfaces} |
             kModelChanged);

  TDBRegioObj& domains = db.Domains();
  domains.SelectAll(false);
  TRegioPoliDataA edges;
  auto renumber = [&](TRegioPoliDataA& e) {
    for (TRegioPoliData& x : e) x.Line = Renumbered(map, x.Line);
    return domains.NormalizeEdgeChain(e);
  };
  for (int64_t dom = 1; dom <= domains.Count(); ++dom) {
    domains.GetOutline(dom, 0, edges);
    // A domain whose outer contour no longer forms a chain goes as a whole, so its holes are not
    // renumbered. A broken hole costs only that hole.
    if (!renumber(edges)) {
      domains.Flags().SetFlags(dom, kFlagsSelected);
      continue;
    }
    domains.SetContour(dom, 0, edges);
    for (int64_t h = 1; h <= domains.HoleCount(dom);) {
      domains.GetOutline(dom, h, edges);
      if (renumber(edges)) {
        domains.SetContour(dom, h, edges);
        ++h;
      } else {
        // h stays where it is, since the next hole moves into the freed number: if hole 2 of 3
        // goes, the former hole 3 is checked next as hole 2.
        domains.DeleteHoles(dom, h);
      }
    }
  }
  if (domains.SelectedCount() > 0) domains.DeleteDomains(0);
  InvalidateDomainChain();
  map.Clear();

  if (!inBody.empty()) {
    SelectAll(false);
    for (int64_t i = 1; i <= Count(); ++i)
      if (inBody[size_t(i - 1)]) flags_.SetFlags(i, kFlagsSelected);
    db.RigidBodies().RebuildFromSelection();
    SelectAll(false);
  }
  db.ProcessChanges(kDerived);
  ClearUnusedEdgeFlags();
  db.Interfaces().Validate();
}

// The lines stay and keep their numbers; only their elements go. Bit k of kinds admits kind k, so
// 1 << lkRib clears ribs alone. The scope is line d, or the selection when d is 0, and the
// selection is empty afterwards.
void TDBVonalObj::ClearElements(int64_t d, uint16_t kinds) {
  TKorvDataBase& db = *owner_;
  const int64_t n = Count();
  // Not deleteMap_: a line deletion that takes a spring's surface clears
  // the spring while its own map is still in use.
  TSwapLong map;
  map.Create();
  std::vector<int64_t> cleared;
  for (int64_t i = 1; i <= n; ++i) {
    const bool inScope = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    if (inScope && (kinds >> GetKind(i)) & 1) {
      SetKind(i, lkPlain);
      map.SetValue(i, 0);
      cleared.push_back(i);
    } else {
      map.SetValue(i, int32_t(i));
    }
  }
  for (int64_t i : cleared) {
    ClearBeamDesignParams(i);
    ClearRCColumnParams(i);
  }
  // A second pass, because a spring may refer to a line with a higher number than its own, whose
  // map entry is not known until the first loop ends.
  for (int64_t i = 1; i <= n; ++i) {
    if (GetKind(i) != lkSpring || Attr(i).Spring.SystemKind != 3) continue;
    TLineAttrRec& a = attrs_.Records()[i - 1];
    if (Renumbered(map, a.Spring.Ref1) != 0) continue;
    a.Spring.Ref1 = 0;
    SetKind(i, lkPlain);
  }
  db.SteelParams().LinesCleared(map);
  owners::LineElementsCleared(db, map);
  db.Interfaces().LineElementsCleared(map);
  db.Loads().LineElementsCleared(map);
  if (db.Supports().LineElementsCleared(map)) db.Supports().DeleteSupports(0);
  // Only where the line has a joints record: a table read without its
  // design stores has none to clear.
  for (int64_t i : cleared)
    if (i <= joints_.Count()) PutJoints(i, TLineJointRec{});
  map.Clear();
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports} | kModelChanged);
  db.ProcessChanges(kDerived);
  SelectAll(false);
  db.Interfaces().Validate();
}

// Bodies are not edited but rebuilt from the lines that remain in one. These are gathered in a
// vector first, since the selection is both the input and the means of passing the result to
// RebuildFromSelection.
void TDBVonalObj::RemoveFromRigidBodies(int64_t d) {
  TKorvDataBase& db = *owner_;
  std::vector<uint8_t> inBody(size_t(Count()), 0);
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool leaves = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    inBody[size_t(i - 1)] = !leaves && GetFpAttrValue(i) > 0;
  }
  for (int64_t i = 1; i <= Count(); ++i) flags_.SetFlagState(i, kFlagsSelected, inBody[size_t(i - 1)] != 0);
  db.RigidBodies().RebuildFromSelection();
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags} | kModelChanged);
  db.ProcessChanges({ckLineElements, ckLineFlags});
  SelectAll(false);
}

void TDBVonalObj::ClearLineBeds(int64_t d) {
  for (int64_t i = 1; i <= Count(); ++i) {
    // No kind is tested: the first 12 bytes of Raw are zeroed on any line in scope, so the caller
    // must choose lines that keep their bed values there.
    if (d >= 1 ? i != d : !flags_.HasFlag(i, kFlagsSelected)) continue;
    std::memset(attrs_.Records()[i - 1].Raw, 0, 12);
  }
  owner_->Changed(TDBChangeSet{ckSupports} | kModelChanged);
  SelectAll(false);
}

int64_t TDBVonalObj::DeleteLineLoads(int64_t d, uint64_t loadKinds, int32_t loadCase) {
  loadKinds_ = loadKinds;
  // Borrows the map that DeleteLines works with, so this must not run in the middle of a line
  // deletion. No line is removed: 0 only marks the lines whose loads go, and d = 2 of three lines
  // gives {1, 0, 3}.
  TSwapLong& map = deleteMap_;
  map.Clear();
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool go = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.SetValue(i, go ? 0 : int32_t(i));
  }
  const int64_t removed = owner_->Loads().DeleteLineLoads(map, loadKinds, loadCase);
  map.Clear();
  return removed;
}

void TDBVonalObj::ValidateLines() {
  flags_.SaveSelection();
  try {
    flags_.SelectAll(false);
    const int64_t nodes = owner_->Nodes().Count();
    int32_t bad = 0;
    for (int64_t i = 1; i <= Count(); ++i) {
      const TLineNodeRec& r = Line(i);
      // Node numbers start at 1, so with 8 nodes both 0 and 9 are bad. These lines go before
      // ValidateAttributes, which then sees only lines with existing end nodes.
      if (r.N1 < 1 || r.N1 > nodes || r.N2 < 1 || r.N2 > nodes) {
        flags_.SetFlags(i, kFlagsSelected);
        ++bad;
      }
    }
    if (bad > 0) {
      DeleteLines(0);
      owner_->Errors().Add(kErrorBadLines, bad, {}, {}, std::string(), 0);
    }
    ValidateAttributes();
  } catch (...) {
    // Both ways out restore the selection, as DeleteLines and ValidateAttributes overwrite it.
    flags_.RestoreSelection();
    throw;
  }
  flags_.RestoreSelection();
}

void TDBVonalObj::ClearUnusedEdgeFlags() {
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  // One entry more than there are lines, so that line numbers index it directly; entry 0 is
  // unused. Edge numbers outside the table are passed over.
  std::vector<uint8_t> used(size_t(Count() + 1), 0);
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
      if (r.Edges[k] >= 1 && r.Edges[k] <= Count()) used[size_t(r.Edges[k])] = 1;
  }
  // Written only where a bit is set: a cut runs this at every deletion.
  constexpr uint16_t kEdgeBits = kLine2SurfaceEdge | kLine2MeshLine;
  for (int64_t i = 1; i <= Count(); ++i)
    if (!used[size_t(i)] && flags2_.HasFlag(i, kEdgeBits)) flags2_.ClearFlags(i, kEdgeBits);
}
