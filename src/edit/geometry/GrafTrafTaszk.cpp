/*
 * Does the shared work of the transformation tools: gathers the selection into local tables,
 * copies or moves it through the tool's point mapping, and joins the result to the model at the
 * end. Start fills the tables; BeginApplyStep and EndApplyStep frame the changes for undo;
 * MakeCopy or MoveSelection makes them; SelectCopies turns the last copy into the next source;
 * ClosingWork integrates and merges. The local tables count from 1 with a filler at 0, and
 * LocalOfNode and NodeOfLocal are inverse maps that have to change together.
 */
#include "edit/geometry/GrafTrafTaszk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/GrafTrafCursor.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/ProjObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Reservations beyond this many entries are left to the lists' own growth.
constexpr size_t kReserveLimit = size_t(1) << 22;

// Dividing the limit first avoids an overflow in a * b. With a = 1000, a b of 4000 gives 4000000,
// while 10000 exceeds 4194304 / 1000 and gives the limit.
size_t SaturatedProduct(size_t a, size_t b) {
  if (a != 0 && b > kReserveLimit / a) return kReserveLimit;
  return std::min(a * b, kReserveLimit);
}

// The first point sets both ends of the box; the flag is needed because zero vectors would
// otherwise pull the origin in.
void Widen(TVector3& lo, TVector3& hi, bool& empty, const TVector3& p) {
  if (empty) {
    lo = hi = p;
    empty = false;
    return;
  }
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], p[k]);
    hi[k] = std::max(hi[k], p[k]);
  }
}

}  // namespace

// Progress ends in the destructor, so an early return closes it too. Without a database each call
// does nothing.
TTransformProgress::TTransformProgress(TKorvDataBase* db, int32_t text, double maximum) : db_(db) {
  if (db_) db_->ProgressBegin(text, maximum);
}

TTransformProgress::~TTransformProgress() {
  if (db_) db_->ProgressEnd();
}

void TTransformProgress::Step() {
  if (db_) db_->ProgressStep();
}

TViewChangeSet GeometryRedrawParts() { return {0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38}; }

TObjKindSet TGrafTrafTaszk::SelectionKinds() { return TObjKindSet::Of({0, 2, 13, 18, 22, 30, 31, 40}); }

int32_t WholeSteps(double length, double step, bool* capped) {
  if (capped) *capped = false;
  if (!(step != 0) || !(length != 0) || !std::isfinite(length) || !std::isfinite(step)) return 0;
  const double q = length / step;
  if (!(q > 0)) return 0;
  double n = std::trunc(q);
  if (q - n > 1 - 1e-10) n += 1;
  if (n > double(kMaxTransformCopies)) {
    if (capped) *capped = true;
    return kMaxTransformCopies;
  }
  return int32_t(n);
}

TGrafTrafTaszk::TGrafTrafTaszk(int32_t level) : TGeomTaszk(level) {
  // The selection is the tool's input.
  ClearSelectionOnStart = false;
}

TGrafTrafTaszk::~TGrafTrafTaszk() { ClosingWork(); }

// Runs once: the flag is set first, so the destructor does nothing after an earlier call. When the
// destructor is the caller the derived tool is already gone, so nothing here may count on its
// overrides.
void TGrafTrafTaszk::ClosingWork() {
  if (closed_) return;
  closed_ = true;
  TKorvDataBase* db = Database();
  if (Applied && db) {
    if (TTaskCursor* c = AuxCursor()) c->HideIfShown();
    if (CoordWindow) CoordWindow->Detach();
    // With as many attached lines as model lines there is no other line left to meet, and the
    // integration is skipped.
    if (db->ModelSettings.AutoIntersect && db->Lines().Count() != int64_t(AttachedLines.size())) {
      if (Moved) db->MergeCoincident(0x001, false, db->ModelTolerance());
      // A line listed twice (gathered and attached) would meet itself.
      std::vector<int32_t> touched;
      touched.reserve(TouchedLines.size());
      // The table is sized from the line count after the merge, and numbers outside it are dropped
      // before they are used as an index.
      std::vector<uint8_t> listed(size_t(db->Lines().Count()) + 1, 0);
      for (int32_t l : TouchedLines)
        if (l >= 1 && l <= db->Lines().Count() && !listed[size_t(l)]) {
          listed[size_t(l)] = 1;
          touched.push_back(l);
        }
      if (!touched.empty()) IntegrateLines(touched, false, true, false, true, false);
    }
    FinishGeometry();
    if (CoordWindow) CoordWindow->Attach();
  }
  ReleaseRelativeInput();
  ReleaseGuideConstraint();
}

// --- gathering ---

void TGrafTrafTaszk::ExtendSelection() {
  // The order matters: supports, domains, holes, surface elements and interface elements each add
  // lines or elements, and a last sweep over the selected lines brings in end nodes that no
  // earlier step selected. The state is recorded first, since the additions can only be found by
  // comparing with it.
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBCspObj& nodes = db->Nodes();
  TDBVonalObj& lines = db->Lines();
  TFlagsObj& nf = nodes.Flags();
  TFlagsObj& lf = lines.Flags();
  // What was selected before: what the completion adds is drawn highlighted.
  std::vector<uint8_t> nodeWas(size_t(nodes.Count()) + 1, 0), lineWas(size_t(lines.Count()) + 1, 0),
      surfaceWas(size_t(db->Surfaces().Count()) + 1, 0);
  for (int64_t n = 1; n <= nodes.Count(); ++n) nodeWas[size_t(n)] = nf.HasFlag(n, kFlagsSelected);
  for (int64_t l = 1; l <= lines.Count(); ++l) lineWas[size_t(l)] = lf.HasFlag(l, kFlagsSelected);
  for (int64_t s = 1; s <= db->Surfaces().Count(); ++s)
    surfaceWas[size_t(s)] = db->Surfaces().Flags().HasFlag(s, kFlagsSelected);
  // Selects a line together with its end nodes. Zero or a number out of range is ignored, so
  // callers can pass optional references unchecked.
  auto selectLine = [&](int64_t l) {
    if (l < 1 || l > lines.Count()) return;
    lf.SetFlags(l, kFlagsSelected);
    const TLineNodeRec e = lines.Line(l);
    nf.SetFlags(e.N1, kFlagsSelected);
    nf.SetFlags(e.N2, kFlagsSelected);
  };
  // Supports bring what carries them.
  TDBTamaszObj& sup = db->Supports();
  for (int64_t s = 1; s <= sup.Count(); ++s) {
    if (!sup.Flags().HasFlag(s, kFlagsSelected)) continue;
    const uint8_t kind = Val(sup.Support(s).Kind);
    if (IsSupportKind(kNodalSupportKinds, kind)) {
      const int32_t n = Val(sup.Support(s).Node);
      if (n >= 1 && n <= nodes.Count()) nf.SetFlags(n, kFlagsSelected);
    } else if (IsSupportKind(kLineSupportKinds, kind)) {
      selectLine(Val(sup.Support(s).Ref));
    }
  }
  // Domains bring the domains that lie in them, their contours, holes and,
  // when meshed, their elements.
  TDBRegioObj& dom = db->Domains();
  TDBFeluletObj& surf = db->Surfaces();
  if (dom.Flags().AnySelected()) {
    // The list is fixed before flags change, so a domain added as related is not searched for
    // relations of its own. It is then built again so that the steps below cover the added domains
    // too.
    std::vector<int64_t> chosen;
    for (int64_t d = 1; d <= dom.Count(); ++d)
      if (dom.Flags().HasFlag(d, kFlagsSelected)) chosen.push_back(d);
    std::vector<int32_t> related;
    for (int64_t d : chosen) {
      dom.GetRelatedDomains(d, 0x07, related);
      for (int32_t r : related)
        if (r >= 1 && r <= dom.Count()) dom.Flags().SetFlags(r, kFlagsSelected);
    }
    chosen.clear();
    for (int64_t d = 1; d <= dom.Count(); ++d)
      if (dom.Flags().HasFlag(d, kFlagsSelected)) chosen.push_back(d);
    for (int64_t d : chosen) dom.SelectContourLines(d, 0, true, true);
    for (int64_t s = 1; s <= surf.Count(); ++s) {
      const int32_t d = Val(surf.Surface(s).Domain);
      if (d >= 1 && d <= dom.Count() && dom.Flags().HasFlag(d, kFlagsSelected)) surf.Flags().SetFlags(s, kFlagsSelected);
    }
    // Lines inside a selected domain, and nodes on no line inside one
    // (not in its holes).
    const double tol = db->ModelTolerance();
    // Nodes that are ends of a line are left out of the point test below; they come in with their
    // line if that is selected.
    std::vector<uint8_t> onLine(size_t(nodes.Count()) + 1, 0);
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      const TLineNodeRec e = lines.Line(l);
      if (e.N1 >= 1 && e.N1 <= nodes.Count()) onLine[size_t(e.N1)] = 1;
      if (e.N2 >= 1 && e.N2 <= nodes.Count()) onLine[size_t(e.N2)] = 1;
    }
    auto inBox = [tol](const TBox3& b, const TVector3& p) {
      return p.x >= b.min.x - tol && p.x <= b.max.x + tol && p.y >= b.min.y - tol && p.y <= b.max.y + tol &&
             p.z >= b.min.z - tol && p.z <= b.max.z + tol;
    };
    std::vector<int64_t> inside;
    for (int64_t d : chosen) {
      TBox3 box;
      dom.GetBox(d, box);
      inside.clear();
      for (int64_t l = 1; l <= lines.Count(); ++l) {
        if (lf.HasFlag(l, kFlagsSelected)) continue;
        TVector3 a, b;
        lines.GetEndPoints(l, a, b);
        // The box test comes first and keeps the exact containment test to lines near the domain.
        if (inBox(box, a) && inBox(box, b) && dom.ContainsLine(l, d, {})) inside.push_back(l);
      }
      for (int64_t l : inside) selectLine(l);
      TDBRegioObj::TPointTest test;
      bool prepared = false;
      for (int64_t n = 1; n <= nodes.Count(); ++n) {
        if (onLine[size_t(n)] || nf.HasFlag(n, kFlagsSelected)) continue;
        const TVector3 p = nodes.Coord(n);
        if (!inBox(box, p)) continue;
        // The point test is prepared at most once per domain, and not at all if no lone unselected
        // node lies in its box.
        if (!prepared) dom.PreparePointTest(d, true, test), prepared = true;
        if (dom.ContainsPoint(p, test)) nf.SetFlags(n, kFlagsSelected);
      }
    }
  }
  // Selected holes bring their edges, also in a domain not selected.
  if (dom.SelectedHoleCount() > 0)
    for (int64_t d = 1; d <= dom.Count(); ++d)
      for (int64_t h = 1; h <= dom.HoleCount(d); ++h) {
        if (!dom.HoleHasFlag(d, h, kFlagsSelected)) continue;
        TRegioPoliDataA edges;
        dom.GetOutline(d, h, edges);
        for (const TRegioPoliData& e : edges) selectLine(Val(e.Line));
      }
  // Surface elements bring their edges; an element of no domain whose
  // edges are all selected joins.
  for (int64_t s = 1; s <= surf.Count(); ++s) {
    const TSurfaceRec r = surf.Surface(s);
    // Edges holds at most four entries here, so a larger stored corner count must not run past
    // them.
    const int corners = std::clamp(int(r.CornerCount), 0, 4);
    if (surf.Flags().HasFlag(s, kFlagsSelected)) {
      for (int k = 0; k < corners; ++k) selectLine(r.Edges[k]);
      continue;
    }
    // Elements of a domain were handled with the domain above. A free element joins only if each
    // of its three or four edges exists and is selected; one missing edge leaves it out.
    if (r.Domain != 0 || corners < 3) continue;
    bool all = true;
    for (int k = 0; k < corners && all; ++k)
      all = r.Edges[k] >= 1 && r.Edges[k] <= lines.Count() && lf.HasFlag(r.Edges[k], kFlagsSelected);
    if (all) surf.Flags().SetFlags(s, kFlagsSelected);
  }
  // Interface elements bring their lines: the joining line, the two
  // element lines and two rungs, or the edges of both surface elements and
  // the rungs at the first one's corners.
  TDBInterfaceObj& inter = db->Interfaces();
  if (inter.SelectedCount() > 0)
    for (int64_t i = 1; i <= inter.Count(); ++i) {
      if (!inter.HasFlag(i, kFlagsSelected)) continue;
      const TInterfaceRec r = inter.Interface(i);
      if (r.Kind == ikNodes) {
        selectLine(Val(r.Lines[0]));
      } else if (r.Kind == ikLines) {
        for (int32_t l : {Val(r.Side1), Val(r.Side2), Val(r.Lines[0]), Val(r.Lines[1])}) selectLine(l);
      } else if (r.Kind == ikSurfaces) {
        int corners = 0;
        for (int32_t s : {Val(r.Side1), Val(r.Side2)}) {
          if (s < 1 || s > surf.Count()) continue;
          const TSurfaceRec e = surf.Surface(s);
          const int n = e.CornerCount == 3 ? 3 : 4;
          // The first side that exists sets the number of rungs, 3 for a triangle and otherwise 4.
          // If neither does, the number stays 0 and no rung is selected.
          if (corners == 0) corners = n;
          for (int k = 0; k < n; ++k) selectLine(e.Edges[k]);
        }
        for (int k = 0; k < std::min(corners, 4); ++k) selectLine(Val(r.Lines[k]));
      }
    }
  // The contour lines just selected bring their end nodes.
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lf.HasFlag(l, kFlagsSelected)) selectLine(l);
  std::vector<int32_t> addedNodes, addedLines;
  for (int64_t n = 1; n <= nodes.Count(); ++n)
    if (!nodeWas[size_t(n)] && nf.HasFlag(n, kFlagsSelected)) addedNodes.push_back(int32_t(n));
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (!lineWas[size_t(l)] && lf.HasFlag(l, kFlagsSelected)) addedLines.push_back(int32_t(l));
  HighlightAdded(addedNodes, addedLines);
  if (TModellViewDesktop* d = Desktop())
    for (int64_t s = 1; s <= surf.Count(); ++s)
      if (!surfaceWas[size_t(s)] && surf.Flags().HasFlag(s, kFlagsSelected)) d->HighlightSurface(int32_t(s), true, true, 0);
}

void TGrafTrafTaszk::HighlightAdded(const std::vector<int32_t>& addedNodes, const std::vector<int32_t>& addedLines) {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  DrawLines(addedLines);
  // The call gets the last index rather than the count; an empty list would give -1 and is left
  // out.
  if (!addedNodes.empty()) d->HighlightNodes(addedNodes.data(), int32_t(addedNodes.size()) - 1, true, true, 0);
}

// Returns 0 if nothing was found, 1 if something was gathered and 2 if some gathered nodes are
// marked as well. The tables are built anew when something is found, so Start can call it a second
// time after its prompt.
int32_t TGrafTrafTaszk::CollectSelection() {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  ExtendSelection();
  TDBCspObj& nodes = db->Nodes();
  TDBVonalObj& lines = db->Lines();
  TDBTeherObj& loads = db->Loads();
  // Loads on the selection.
  GatheredLoads.clear();
  GatheredLoadIndices.clear();
  LoadCountAtStart = loads.Count();
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    TTeherRec r;
    if (!loads.GetLoad(i, r)) continue;
    bool take = loads.Flags().HasFlag(i, kFlagsSelected);
    // Kinds 31 and 32 name a domain in Entity, kinds 33 and 34 a surface element. Such a load
    // follows its carrier even when it is not selected itself.
    if (!take && (r.Kind == 31 || r.Kind == 32))
      take = r.Entity >= 1 && r.Entity <= db->Domains().Count() && db->Domains().Flags().HasFlag(r.Entity, kFlagsSelected);
    if (!take && (r.Kind == 33 || r.Kind == 34))
      take = r.Entity >= 1 && r.Entity <= db->Surfaces().Count() &&
             db->Surfaces().Flags().HasFlag(r.Entity, kFlagsSelected);
    if (!take) continue;
    loads.Flags().SetFlags(i, kFlagsSelected);
    GatheredLoads.push_back(r);
    GatheredLoadIndices.push_back(int32_t(i));
  }
  // An uncovered piece of a polygon load goes with the pieces it runs
  // between: each neighbour it names is none or a gathered piece.
  if (loads.Polygons().Count() > 0) {
    std::set<std::tuple<int32_t, int32_t, int32_t>> gathered;  // (polygon, kind, entity)
    for (const TTeherRec& g : GatheredLoads)
      if (g.Kind == 32 || g.Kind == 34) gathered.emplace(LoadInt(g, line_piece::kPolygon), g.Kind, Val(g.Entity));
    for (int64_t i = 1; i <= LoadCountAtStart; ++i) {
      TTeherRec r;
      if (loads.Flags().HasFlag(i, kFlagsSelected) || !loads.GetLoad(i, r) || r.Kind != 35) continue;
      const int32_t polygon = LoadInt(r, line_piece::kPolygon);
      // An entity of 0 means no neighbour on that side and counts as known. A piece of polygon 5
      // between (32, 3) and nothing is taken if (5, 32, 3) was gathered; if it also names (34, 7)
      // and that was not gathered, it stays behind.
      auto known = [&](int kindOffset, int entityOffset) {
        const int32_t entity = LoadInt(r, entityOffset);
        return entity == 0 || gathered.count({polygon, LoadByte(r, kindOffset), entity}) > 0;
      };
      if (!known(line_piece::kPrevKind, line_piece::kPrevEntity) || !known(line_piece::kNextKind, line_piece::kNextEntity))
        continue;
      loads.Flags().SetFlags(i, kFlagsSelected);
      GatheredLoads.push_back(r);
      GatheredLoadIndices.push_back(int32_t(i));
    }
  }
  if (nodes.Flags().SelectedCount() == 0 && lines.Flags().SelectedCount() == 0 && GatheredLoads.empty()) return 0;
  db->SaveSelection();
  // Local tables: the ends of the selected lines first, then the lone nodes.
  LocalOfNode.assign(size_t(nodes.Count()) + 1, 0);
  NodeOfLocal.assign(1, 0);
  LocalCoords.assign(1, TVector3{});
  CopiedWithLine.assign(1, 0);
  LineOfLocal.assign(1, 0);
  LocalLines.assign(1, {0, 0});
  std::vector<int32_t> newlySelected;
  // Numbers a node at its first use and returns the same number later. Lines (7, 3) and (3, 9)
  // make node 7 local 1, node 3 local 2 and node 9 local 3, so LocalLines holds {1, 2} and {2, 3}.
  // As lines go first, a later call with withLine 0 cannot change an end's mark.
  auto local = [&](int32_t n, uint8_t withLine) {
    if (n < 1 || n > nodes.Count()) return 0;
    if (LocalOfNode[size_t(n)] == 0) {
      LocalOfNode[size_t(n)] = int32_t(NodeOfLocal.size());
      NodeOfLocal.push_back(n);
      LocalCoords.push_back(nodes.Coord(n));
      CopiedWithLine.push_back(withLine);
      if (!nodes.Flags().HasFlag(n, kFlagsSelected)) newlySelected.push_back(n);
      nodes.Flags().SetFlags(n, kFlagsSelected);
    }
    return LocalOfNode[size_t(n)];
  };
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.Flags().HasFlag(l, kFlagsSelected)) continue;
    const TLineNodeRec e = lines.Line(l);
    const int32_t a = local(e.N1, 1), b = local(e.N2, 1);
    // A line with an end that does not exist is left out, so LocalLines has no zero after its
    // filler.
    if (a == 0 || b == 0) continue;
    LineOfLocal.push_back(int32_t(l));
    LocalLines.push_back({a, b});
  }
  for (int64_t n = 1; n <= nodes.Count(); ++n)
    if (nodes.Flags().HasFlag(n, kFlagsSelected)) local(int32_t(n), 0);
  HighlightAdded(newlySelected, {});
  GatheredNodeCount = int32_t(NodeOfLocal.size()) - 1;
  GatheredLineCount = int32_t(LineOfLocal.size()) - 1;
  // The copy tables keep the same numbering as the source tables, filler included, so one local
  // number serves both.
  CopyNodeOfLocal.assign(NodeOfLocal.size(), 0);
  CopyLineOfLocal.assign(LineOfLocal.size(), 0);
  ConnectFlag.assign(NodeOfLocal.size(), 0);
  ComputeSelectionBox();
  GatherResult = CollectMarkedNodes() > 0 ? 2 : 1;
  return GatherResult;
}

// NodesToConnect holds local numbers and PreviousNode, at the same index, the model node where the
// next connecting line starts. ConnectFlag is set but not cleared here, so it must be all zero
// before the call.
int32_t TGrafTrafTaszk::CollectMarkedNodes() {
  NodesToConnect.clear();
  PreviousNode.clear();
  TKorvDataBase* db = Database();
  if (!db || !db->Nodes().Flags().AnyMarked()) return 0;
  for (int32_t i = 1; i <= GatheredNodeCount; ++i)
    if (db->Nodes().Flags().HasFlag(NodeOfLocal[size_t(i)], kFlagsMarked)) {
      NodesToConnect.push_back(i);
      PreviousNode.push_back(NodeOfLocal[size_t(i)]);
      ConnectFlag[size_t(i)] = 1;
    }
  return int32_t(NodesToConnect.size());
}

// The three connection tables are filled even without a database; only the marks and the highlight
// need one.
void TGrafTrafTaszk::MarkAllNodes() {
  TKorvDataBase* db = Database();
  std::vector<int32_t> newlyMarked;
  NodesToConnect.clear();
  PreviousNode.clear();
  for (int32_t i = 1; i <= GatheredNodeCount; ++i) {
    NodesToConnect.push_back(i);
    PreviousNode.push_back(NodeOfLocal[size_t(i)]);
    ConnectFlag[size_t(i)] = 1;
    const int32_t n = NodeOfLocal[size_t(i)];
    if (!db || db->Nodes().Flags().HasFlag(n, kFlagsMarked)) continue;
    db->Nodes().Flags().SetFlags(n, kFlagsMarked);
    newlyMarked.push_back(n);
  }
  // A node newly marked shows as doubly selected.
  HighlightAdded(newlyMarked, {});
}

void TGrafTrafTaszk::CollectAttachedLines() {
  TKorvDataBase* db = Database();
  AttachedLines.clear();
  AttachedEnds.clear();
  if (!db) return;
  TDBVonalObj& lines = db->Lines();
  const TViewPanel* v = ActiveView();
  auto gathered = [&](int32_t n) { return n >= 1 && size_t(n) < LocalOfNode.size() && LocalOfNode[size_t(n)] != 0; };
  // One pass over the lines finds every line with a gathered end.
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec e = lines.Line(l);
    const bool a = gathered(e.N1), b = gathered(e.N2);
    if (!a && !b) continue;
    // A line the active view does not show is not listed: the preview leaves it out, and
    // MoveSelection puts it on TouchedLines only if it was gathered itself.
    if (v && !v->IsLineShown(l)) continue;
    AttachedLines.push_back(int32_t(l));
    // The code tells which ends are gathered. With only node 4 gathered, line (4, 9) gets 1 and
    // line (2, 4) gets 2; with both ends gathered it is 3.
    AttachedEnds.push_back(a && b ? '3' : a ? '1' : '2');
  }
}

// Loads of kinds 32 and 34 are grouped by kind, entity and case, and a group stays only if each of
// its records is selected: with three of four edges selected, all three are dropped. Other kinds
// are kept. The model's loads are searched anew for each such load, and the box is computed again
// because dropped loads no longer count.
void TGrafTrafTaszk::ReduceLoadPolygons() {
  // A polygon load moves only with every edge of its polygon.
  std::vector<TTeherRec> keptLoads;
  std::vector<int32_t> keptIndices;
  for (size_t i = 0; i < GatheredLoads.size(); ++i) {
    const TTeherRec& r = GatheredLoads[i];
    if (r.Kind == 32 || r.Kind == 34) {
      bool whole = true;
      if (TKorvDataBase* db = Database())
        for (int64_t j = 1; j <= db->Loads().Count() && whole; ++j) {
          TTeherRec o;
          if (!db->Loads().GetLoad(j, o) || o.Kind != r.Kind || o.Entity != r.Entity || o.Case != r.Case) continue;
          whole = db->Loads().Flags().HasFlag(j, kFlagsSelected);
        }
      if (!whole) continue;
    }
    keptLoads.push_back(r);
    keptIndices.push_back(GatheredLoadIndices[i]);
  }
  GatheredLoads.swap(keptLoads);
  GatheredLoadIndices.swap(keptIndices);
  ComputeSelectionBox();
}

void TGrafTrafTaszk::ComputeSelectionBox() {
  TVector3 lo{}, hi{};
  bool empty = true;
  for (size_t i = 1; i < LocalCoords.size(); ++i) Widen(lo, hi, empty, LocalCoords[i]);
  // Loads with a position are drawn as symbols reaching 71 pixels out.
  const double reach = LoadSymbolReach();
  for (const TTeherRec& r : GatheredLoads) {
    if (r.Kind < 31 || r.Kind > 35) continue;
    std::vector<TVector3> at;
    // Kinds 31 and 33 have one position; 32, 34 and 35 have a start and an end.
    if (r.Kind == 31 || r.Kind == 33) {
      at.push_back(LoadPoint(r, 33));
    } else {
      at.push_back(LoadPoint(r, line_piece::kStart));
      at.push_back(LoadPoint(r, line_piece::kEnd));
    }
    for (const TVector3& p : at) {
      // A NaN or infinity would spoil the minimum and maximum for the whole box.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      Widen(lo, hi, empty, TVector3{p.x - reach, p.y - reach, p.z - reach});
      Widen(lo, hi, empty, TVector3{p.x + reach, p.y + reach, p.z + reach});
    }
  }
  for (int k = 0; k < 8; ++k)
    PreviewCorners[size_t(k)] = TVector3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

// Converts 71 pixels into a length at the view's present zoom: 0.01 per pixel and a symbol scale
// of 1 give 0.71. The box keeps the reach of the moment it was computed. Without a projector, or
// for a non-finite result, the reach is 0 and load positions count as bare points.
double TGrafTrafTaszk::LoadSymbolReach() const {
  const TViewPanel* v = ActiveView();
  const TProjector* p = v ? v->Projector() : nullptr;
  if (!p) return 0;
  TVector3 a, b;
  p->PixelToWindow(0, 0, a);
  p->PixelToWindow(71, 0, b);
  const double length = std::fabs(b.x - a.x) * p->GetSymbolScale();
  return std::isfinite(length) ? length : 0;
}

// --- copies ---

void TGrafTrafTaszk::WidenCopyBox(int32_t node) {
  TKorvDataBase* db = Database();
  if (db && node >= 1 && node <= db->Nodes().Count()) Widen(CopyBoxMin, CopyBoxMax, CopyBoxEmpty, db->Nodes().Coord(node));
}

// A copy that falls on an existing node within the tolerance uses that node, including one made
// earlier in the same copy. CreatedNodes can therefore hold nodes that were in the model before,
// and the same node more than once.
int32_t TGrafTrafTaszk::AddCopyNode(const TVector3& p) {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  TDBCspObj& nodes = db->Nodes();
  const TCoordRec q{p.x, p.y, p.z};
  int64_t n = nodes.FindCoord(q, 1, nodes.Count(), db->ModelTolerance());
  if (n == 0) {
    n = nodes.AddNode(q, 0, false, 0);
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(GeometryRedrawParts());
  }
  CreatedNodes.push_back(int32_t(n));
  return int32_t(n);
}

// Returns 0 if both ends fell on the same node or one is missing. The smaller node goes first for
// both the search and the new line. A line already there is returned, but it is not listed as
// created and does not widen the copy box.
int32_t TGrafTrafTaszk::AddCopyLine(int32_t a, int32_t b) {
  TKorvDataBase* db = Database();
  if (!db || a == b || a < 1 || b < 1) return 0;
  if (a > b) std::swap(a, b);
  TDBVonalObj& lines = db->Lines();
  if (const int32_t found = lines.FindLineAt(a, b)) return found;
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  const int32_t l = int32_t(lines.AddLine(TLineNodeRec{a, b}, lkPlain, false, fp, attr));
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(GeometryRedrawParts());
  CreatedLines.push_back(l);
  WidenCopyBox(a);
  WidenCopyBox(b);
  return l;
}

void TGrafTrafTaszk::ConnectCopies() {
  for (size_t i = 0; i < NodesToConnect.size() && i < PreviousNode.size(); ++i) {
    const int32_t copy = CopyNodeOfLocal[size_t(NodesToConnect[i])];
    if (copy == 0 || copy == PreviousNode[i]) continue;
    AddCopyLine(PreviousNode[i], copy);
    PreviousNode[i] = copy;
  }
}

TPointTransform TGrafTrafTaszk::CurrentTransform() {
  TPointTransform t;
  t.Tool = TTransformTool(ToolKind);
  // The map holds a pointer to the tool and reads its state at each call, so the transform must
  // not outlive the tool or be kept for a later copy.
  t.Map = [this](const TVector3& p) {
    TVector3 r;
    TransformPoint(p, r);
    return r;
  };
  return t;
}

// Makes one copy per call. Nodes and lines come first, then the connecting lines, and last the
// attached data and loads, which need the finished maps from source to copy.
void TGrafTrafTaszk::MakeCopy() {
  TKorvDataBase* db = Database();
  if (!db) return;
  // A copy adds many objects: the results they make stale are cleared once.
  TDBChangeBatch batch(*db);
  TDBCspObj& nodes = db->Nodes();
  TDBVonalObj& lines = db->Lines();
  CopyBoxEmpty = true;
  // Built once from the shown nodes and then grown by each copy, so a later copy is also tested
  // against the earlier ones.
  if (PreviousBoxEmpty) {
    const TViewPanel* v = ActiveView();
    for (int64_t n = 1; n <= nodes.Count(); ++n)
      if (!v || v->IsNodeShown(n)) Widen(PreviousBoxMin, PreviousBoxMax, PreviousBoxEmpty, nodes.Coord(n));
  }
  // Taken before anything is added: these counts size the maps, and a higher index belongs to
  // something new, not to a source.
  NodeCountBefore = int32_t(nodes.Count());
  LineCountBefore = int32_t(lines.Count());
  SurfaceCountBefore = int32_t(db->Surfaces().Count());
  const size_t firstCreated = CreatedLines.size();
  // The maps the copy engine reads: source -> copy by model index.
  TCopyMaps maps;
  maps.NodeCount = NodeCountBefore;
  maps.LineCount = LineCountBefore;
  maps.Node.assign(size_t(NodeCountBefore) + 1, 0);
  maps.Line.assign(size_t(LineCountBefore) + 1, 0);
  maps.Reversed.assign(size_t(LineCountBefore) + 1, 0);
  std::fill(CopyNodeOfLocal.begin(), CopyNodeOfLocal.end(), 0);
  // Maps a local node once and keeps the result, so lines that share an end share its copy. The
  // reference stays valid because nothing called here resizes CopyNodeOfLocal.
  auto copyOf = [&](int32_t local) {
    int32_t& c = CopyNodeOfLocal[size_t(local)];
    if (c == 0) {
      TVector3 q;
      TransformPoint(LocalCoords[size_t(local)], q);
      c = AddCopyNode(q);
      const int32_t src = NodeOfLocal[size_t(local)];
      if (src >= 1 && src <= NodeCountBefore) maps.Node[size_t(src)] = c;
    }
    return c;
  };
  for (int32_t i = 1; i <= GatheredLineCount; ++i) {
    const int32_t a = copyOf(LocalLines[size_t(i)][0]), b = copyOf(LocalLines[size_t(i)][1]);
    const int32_t l = AddCopyLine(a, b);
    CopyLineOfLocal[size_t(i)] = l;
    const int32_t src = LineOfLocal[size_t(i)];
    if (l == 0 || src < 1 || src > LineCountBefore) continue;
    maps.Line[size_t(src)] = l;
    const TLineNodeRec e = lines.Line(l);
    // AddCopyLine puts the smaller node first, so a copy can run against its source. If source
    // ends 4 and 9 are copied to 21 and 15, the line is stored as 15 to 21 and marked reversed,
    // because its first node is not the copy of node 4.
    maps.Reversed[size_t(src)] = e.N1 != a;
  }
  for (int32_t i = 1; i <= GatheredNodeCount; ++i)
    if (!CopiedWithLine[size_t(i)]) copyOf(i);
  ConnectCopies();
  // Lines of this copy that reach into geometry already there are joined
  // to it when the tool ends.
  if (!CopyBoxEmpty && !PreviousBoxEmpty) {
    const double half = db->ModelTolerance() / 2;
    bool overlap = true;
    TVector3 lo, hi;
    for (int k = 0; k < 3; ++k) {
      // The common part of both boxes, grown by half the tolerance at each end. With the further
      // half in the test, boxes up to one and a half tolerances apart still count: at 0.001, a gap
      // of 0.0012 does and one of 0.002 does not.
      lo[k] = std::max(PreviousBoxMin[k], CopyBoxMin[k]) - half;
      hi[k] = std::min(PreviousBoxMax[k], CopyBoxMax[k]) + half;
      if (lo[k] > hi[k] + half) overlap = false;
    }
    if (overlap)
      for (size_t i = firstCreated; i < CreatedLines.size(); ++i) {
        TVector3 p, q;
        lines.GetEndPoints(CreatedLines[i], p, q);
        bool meets = true;
        // Only the line's own box is compared with the common part, so a listed line may still
        // miss the old geometry; integration works that out.
        for (int k = 0; k < 3 && meets; ++k)
          meets = std::min(p[k], q[k]) <= hi[k] + half && std::max(p[k], q[k]) >= lo[k] - half;
        if (meets) TouchedLines.push_back(CreatedLines[i]);
      }
  }
  // The boxes are joined after the test, since the copy would otherwise overlap itself.
  if (!CopyBoxEmpty) {
    Widen(PreviousBoxMin, PreviousBoxMax, PreviousBoxEmpty, CopyBoxMin);
    Widen(PreviousBoxMin, PreviousBoxMax, PreviousBoxEmpty, CopyBoxMax);
  }
  if (CopyAttached || CopyLoads || CopyDimensions) {
    const TPointTransform t = CurrentTransform();
    TCopyOptions options{CopyAttached, CopyLoads, CopyDimensions};
    // These counts come from BeginApplyStep, not from the present stores, so that call has to come
    // before the first copy.
    options.SupportSources = SupportSources;
    options.LoadSources = LoadSources;
    TCopyAttached copy(*db, t);
    copy.Run(maps, GatheredNodes(), GatheredLines(), options);
    AddToShownParts(pmDomain, copy.NewDomains());
    AddToShownParts(pmSurface, copy.NewSurfaces());
    // Replaced by each copy, so SelectCopies finds only the loads of the last one.
    LastCopyLoads = {};
    if (CopyLoads && !GatheredLoads.empty()) {
      TCopyAttached::TMadeLoads made = copy.GatheredLoads(GatheredLoads);
      LastCopyLoads.Records = std::move(made.Records);
      LastCopyLoads.Indices = std::move(made.Indices);
      if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(GeometryRedrawParts());
    }
  }
}

void TGrafTrafTaszk::AddToShownParts(uint8_t kind, const std::vector<int32_t>& objects) {
  TKorvDataBase* db = Database();
  TViewPanel* v = ActiveView();
  if (!db || !v || objects.empty() || !db->ModelSettings.AutoParts || !v->Switches.On(swPartsDisplay)) return;
  v->AddListToShownParts(int32_t(objects.size()), kind, objects.data());
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({7});
}

void TGrafTrafTaszk::CopyAttachedData() {
  // Reached through MakeCopy, which holds the maps of the copy.
}

std::vector<int32_t> TGrafTrafTaszk::GatheredNodes() const {
  // Leaves out the filler at 0 and returns plain model numbers; the test keeps the start within an
  // empty table.
  return std::vector<int32_t>(NodeOfLocal.begin() + (NodeOfLocal.empty() ? 0 : 1), NodeOfLocal.end());
}

std::vector<int32_t> TGrafTrafTaszk::GatheredLines() const {
  return std::vector<int32_t>(LineOfLocal.begin() + (LineOfLocal.empty() ? 0 : 1), LineOfLocal.end());
}

void TGrafTrafTaszk::MoveSelection() {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBChangeBatch batch(*db);
  // Each node's coordinates are saved before the move, node n at index n - 1.
  NodeBackup.resize(size_t(db->Nodes().Count()));
  for (int64_t n = 1; n <= db->Nodes().Count(); ++n) NodeBackup[size_t(n - 1)] = db->Nodes().Coord(n);
  const TPointTransform t = CurrentTransform();
  const std::vector<int32_t> nodes = GatheredNodes();
  TMoveAttached move(*db, t);
  // Orientations are handled on the old coordinates and the follow-up update on the new ones,
  // after the change has been announced, so these calls cannot trade places.
  move.PinOrientations(nodes);
  move.MoveNodes(nodes);
  for (int32_t i = 1; i <= GatheredLineCount; ++i) TouchedLines.push_back(LineOfLocal[size_t(i)]);
  TouchedLines.insert(TouchedLines.end(), AttachedLines.begin(), AttachedLines.end());
  Moved = true;
  db->Changed(TDBChangeSet{19, 20, 21, 22, 23, 24, 25, 26});
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(GeometryRedrawParts());
  move.UpdateAfterMove(nodes);
}

// --- bookkeeping ---

void TGrafTrafTaszk::ReserveCreatedLists(bool moving) {
  if (moving) {
    TouchedLines.reserve(KeptCounts[2] + std::min(kReserveLimit, AttachedLines.size() + size_t(GatheredLineCount)));
    return;
  }
  // Only capacity is set, no entry is added. Five copies of 20 lines with 4 connected nodes
  // reserve room for 120 more lines, since each connected node can add one line per copy.
  const size_t copies = size_t(std::clamp(CopyCount, 0, kMaxTransformCopies));
  const size_t lines = size_t(GatheredLineCount) + NodesToConnect.size();
  CreatedNodes.reserve(KeptCounts[0] + SaturatedProduct(copies, size_t(GatheredNodeCount)));
  CreatedLines.reserve(KeptCounts[1] + SaturatedProduct(copies, lines));
  TouchedLines.reserve(KeptCounts[2] + SaturatedProduct(copies, lines));
}

// Records how much of each list belongs to finished steps; the next reservation adds to these
// sizes. After a move they stay as they were.
void TGrafTrafTaszk::FixCreatedLists() {
  if (Moved) return;
  KeptCounts = {CreatedNodes.size(), CreatedLines.size(), TouchedLines.size()};
}

// Cuts the list from its first 0 to its end, including later numbers. Without a 0 the search
// returns the end and nothing is erased.
void TGrafTrafTaszk::TrimCreatedLines() {
  const auto zero = std::find(CreatedLines.begin(), CreatedLines.end(), 0);
  CreatedLines.erase(zero, CreatedLines.end());
}

// Makes the last copy the source of the next one. Local numbers stay the same and only the model
// numbers and coordinates behind them change, so LocalLines and NodesToConnect remain valid.
void TGrafTrafTaszk::SelectCopies() {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& nf = db->Nodes().Flags();
  TFlagsObj& lf = db->Lines().Flags();
  std::fill(LocalOfNode.begin(), LocalOfNode.end(), 0);
  LocalOfNode.resize(size_t(db->Nodes().Count()) + 1, 0);
  for (int32_t i = 1; i <= GatheredNodeCount; ++i) {
    const int32_t c = CopyNodeOfLocal[size_t(i)];
    if (c == 0) continue;
    NodeOfLocal[size_t(i)] = c;
    LocalOfNode[size_t(c)] = i;
    LocalCoords[size_t(i)] = db->Nodes().Coord(c);
    nf.SetFlags(c, kFlagsSelected);
    // The connect choice goes over to the copy as its mark, so a marked source node has a marked
    // copy.
    nf.SetFlagState(c, kFlagsMarked, ConnectFlag[size_t(i)] != 0);
  }
  nf.SaveSelection();
  for (int32_t i = 1; i <= GatheredLineCount; ++i) {
    const int32_t c = CopyLineOfLocal[size_t(i)];
    if (c == 0) continue;
    LineOfLocal[size_t(i)] = c;
    lf.SetFlags(c, kFlagsSelected);
  }
  lf.SaveSelection();
  // The corners are mapped one by one, so after a rotation they need not form a box along the axes
  // any more; the bounds of the preview take them as eight separate points.
  for (int k = 0; k < 8; ++k) {
    TVector3 q;
    TransformPoint(PreviewCorners[size_t(k)], q);
    PreviewCorners[size_t(k)] = q;
  }
  // The next click copies the loads the last copy made.
  if (CopyLoads && !GatheredLoads.empty()) {
    GatheredLoads.swap(LastCopyLoads.Records);
    GatheredLoadIndices.swap(LastCopyLoads.Indices);
    LastCopyLoads = {};
  }
  if (UseBackground) BackgroundCopyTotal += BackgroundCopyStep;
}

void TGrafTrafTaszk::MergeBackground() {
  // The background option is never offered; nothing to place.
  if (!UseBackground) return;
}

void TGrafTrafTaszk::FinishGeometry() {
  TKorvDataBase* db = Database();
  if (!db) return;
  TTransformProgress progress(db, 0);
  // The merge comes before the geometry update and the member check, so both see the merged model.
  // A copy without loads needs no merge here because AddCopyNode and AddCopyLine already use what
  // they find in place.
  if (Moved)
    db->MergeCoincident(0x0FF, true, db->ModelTolerance());
  else if (CopyLoads)
    db->MergeCoincident(0x080, true, 0);
  db->UpdateGeometry();
  db->SteelParams().ValidateMembers();
  if (TModellViewDesktop* d = Desktop()) d->GeometryChanged();
}

// --- undo frame ---

void TGrafTrafTaszk::BeginApplyStep() {
  // The counts are taken and the undo step saved before the model changes. The coordinate window
  // is detached for the duration, so each call needs its EndApplyStep to attach it again.
  if (TKorvDataBase* db = Database()) {
    SupportSources = db->Supports().Count();
    LoadSources = db->Loads().Count();
  }
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  if (d->IsModified()) SaveUndoStep(UndoName, UseBackground ? 0x18BE : kGeometryUndoMask);
  d->MarkSaved();
  if (CoordWindow) CoordWindow->Detach();
}

void TGrafTrafTaszk::EndApplyStep() {
  FixCreatedLists();
  // Marking the change makes the next BeginApplyStep open a step of its own.
  if (TModellViewDesktop* d = Desktop()) d->MarkModelChanged();
  if (CoordWindow) CoordWindow->Attach();
  NotifyHint();
  MergeBackground();
}

void TGrafTrafTaszk::TakeRelativeInput(const TVector3& base) {
  FixSnapPoint(base, true);
  // FixSnapPoint switched the window to relative input once.
  CoordRelative = CoordWindow != nullptr;
}

void TGrafTrafTaszk::ReleaseRelativeInput() {
  // The flag makes the release happen once, although both Cancel and ClosingWork call this.
  if (CoordRelative && CoordWindow) CoordWindow->RestoreRelative();
  CoordRelative = false;
}

// --- task events ---

void TGrafTrafTaszk::Start() {
  TGeomTaszk::Start();
  GatherResult = CollectSelection();
  if (GatherResult == 0 && !NoPrompt) {
    TKorvDataBase* db = Database();
    const bool ok = SelectObjectsModal(SelectionPromptText, SelectionKinds());
    // The tool can be ended while the prompt is open, so Ended is asked before the selection is
    // gathered again.
    if (ok && db && !Ended()) {
      const int64_t sum = db->Nodes().Flags().SelectedCount() + db->Lines().Flags().SelectedCount() +
                          db->Surfaces().Flags().SelectedCount() + db->Domains().Flags().SelectedCount() +
                          db->Domains().SelectedHoleCount() + db->Loads().Flags().SelectedCount();
      if (sum > 0) GatherResult = CollectSelection();
    }
  }
  if (GatherResult == 0 && !Ended()) {
    // Nothing may be done with the tool after Free, hence the return.
    Free();
    return;
  }
  // The background option hands the outline of the marked drawing to the cursor.
  if (UseBackground)
    if (auto* c = dynamic_cast<TGrafTrafCursor*>(AuxCursor())) c->LoadBackgroundOutline();
}

void TGrafTrafTaszk::Activate() {
  TGeomTaszk::Activate();
  if (ClickCount >= 1) {
    TAzonKindSet kinds = GeometryPickKinds();
    kinds.Exclude(26);
    SetPickKinds(kinds);
  }
}

// Works in two stages. Before the first click it clears the selection and frees the tool; after
// it, only the click is taken back and the gathered tables stay, so the user can give a new base
// point. The cursor is hidden before ClickCount changes because that count decides what it draws.
void TGrafTrafTaszk::Cancel() {
  if (ClickCount == 0) {
    if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
    Free();
    return;
  }
  TTaskCursor* c = AuxCursor();
  if (c) c->HideIfShown();
  ClickCount = 0;
  NotifyHint();
  if (Identifier()) Identifier()->SetHasSnapPoint(false);
  ReleaseGuideConstraint();
  ReleaseRelativeInput();
  if (c) c->ShowIfHidden();
}

void TGrafTrafTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { Execute(); });
}

void TGrafTrafTaszk::UndoStepClosed() {
  if (RepeatCount > 1) AppendCount(CopyCount);
  TGeomTaszk::UndoStepClosed();
}

void TGrafTrafTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  // The call goes straight to TKorvTaszk, so nothing that TGeomTaszk may add to Notify runs. The
  // test on Ended below prevents a second Free.
  TKorvTaszk::Notify(code, sender, a, b);
  if (code == 1 && !Ended()) Free();
}

bool TGrafTrafTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  return action == 1 || TGeomTaszk::ActionEnabled(action, form, a, b);
}

void TGrafTrafTaszk::TakeCopyBoxes(bool elements, bool loads, bool dimensions) {
  CopyAttached = elements;
  CopyLoads = loads;
  CopyDimensions = dimensions;
  if (!CopyLoads) {
    // Both lists share one index and are cleared together. Turning loads on again later does not
    // bring them back; that takes a new CollectSelection.
    GatheredLoads.clear();
    GatheredLoadIndices.clear();
  }
}

// 0 connects nothing, 1 the marked nodes and 2 all gathered nodes. With 0 the flags are zeroed
// too, or SelectCopies would go on marking the copies. With 1 the user is asked only if gathering
// found no marked node; refusing the prompt leaves the lists as they were.
void TGrafTrafTaszk::TakeConnectChoice(int32_t connect) {
  if (connect == 0) {
    NodesToConnect.clear();
    PreviousNode.clear();
    std::fill(ConnectFlag.begin(), ConnectFlag.end(), 0);
  } else if (connect == 1) {
    if (GatherResult == 1) {
      const bool ok = SelectObjectsModal(TObjKindSet::Of({0}), 1, ProgramText(kTextConnectPrompt), false, false, false);
      if (ok && !Ended()) CollectMarkedNodes();
    }
  } else if (connect == 2) {
    MarkAllNodes();
  }
}
