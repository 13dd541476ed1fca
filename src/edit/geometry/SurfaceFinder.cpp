/*
 * Takes each eligible line in turn as the base of a loop, searches for triangles and
 * quadrilaterals through the lines at its two ends, and writes acceptable ones to the surface
 * table at once, so later candidates are judged against them. used_ marks lines that have been a
 * base; made_ holds the numbers of the new elements still in the table. RunSurfaceFinderTool puts
 * the selection check, the undo step and the report around this search.
 */
#include "edit/geometry/SurfaceFinder.h"

#include <algorithm>
#include <string>

#include "edit/geometry/GeometryUndo.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Nodes run around the loop and Edges[k] joins Nodes[k] to the next one; the last edge is the base
// and leads back to Nodes[0].
struct TLoopCandidate {
  int Corners = 0;
  int32_t Nodes[4] = {};
  int32_t Edges[4] = {};
};

struct TLineAtEnd {
  int32_t Line;
  int32_t Far;
  bool InTriangle;
};

class TSurfaceFinder {
 public:
  explicit TSurfaceFinder(TKorvDataBase& db)
      : db_(db), nodes_(db.Nodes()), lines_(db.Lines()), surfaces_(db.Surfaces()) {}
  int32_t Run();

 private:
  bool Eligible(int32_t l) const {
    if (!lines_.HasFlag(l, kFlagsSelected)) return false;
    const uint8_t k = lines_.GetKind(l);
    return k == lkRib || k == lkSpring || k == lkElementEdge || k == lkPlainEdge || k == lkPlain;
  }
  int32_t Far(int32_t line, int32_t node) const {
    const TLineNodeRec r = lines_.Line(line);
    return r.N1 == node ? r.N2 : r.N1;
  }
  std::vector<int32_t> LinesAt(int32_t node) { return nodes_.GetLineChain().ChainValues(node); }
  std::vector<int32_t> SurfacesAt(int32_t node) { return nodes_.GetSurfaceChain().ChainValues(node); }
  // The base line is not among the results, because Run sets its used_ mark before calling
  // Candidates.
  std::vector<TLineAtEnd> FreeLinesAt(int32_t node) {
    std::vector<TLineAtEnd> out;
    for (const int32_t l : LinesAt(node))
      if (!used_[size_t(l)] && Eligible(l)) out.push_back({l, Far(l, node), false});
    return out;
  }
  void Candidates(int32_t j, std::vector<TLoopCandidate>& out);
  TVector3A Polygon(const TLoopCandidate& c) const {
    TVector3A p;
    for (int k = 0; k < c.Corners; ++k) p.push_back(nodes_.Coord(c.Nodes[k]));
    return p;
  }
  bool Acceptable(const TLoopCandidate& c);
  bool SameCornersExist(const TLoopCandidate& c);
  bool CoversSurfaceCentre(const TLoopCandidate& c);
  bool OnOneDomainContour(const TLoopCandidate& c);
  void Make(const TLoopCandidate& c);

  TKorvDataBase& db_;
  TDBCspObj& nodes_;
  TDBVonalObj& lines_;
  TDBFeluletObj& surfaces_;
  std::vector<uint8_t> used_;
  std::vector<int32_t> made_;
};

void TSurfaceFinder::Candidates(int32_t j, std::vector<TLoopCandidate>& out) {
  const TLineNodeRec r = lines_.Line(j);
  const int32_t a = r.N1, b = r.N2;
  std::vector<TLineAtEnd> atA = FreeLinesAt(a);
  if (atA.empty()) return;
  std::vector<TLineAtEnd> atB = FreeLinesAt(b);
  std::vector<TLoopCandidate> quads;
  // Two lines ending in the same third node close a triangle with the base. Both are marked and
  // stay out of the quadrilaterals below.
  for (TLineAtEnd& x : atA)
    for (TLineAtEnd& y : atB)
      if (y.Far == x.Far) {
        out.push_back({3, {a, x.Far, b}, {x.Line, y.Line, j}});
        x.InTriangle = y.InTriangle = true;
        break;
      }
  for (const TLineAtEnd& x : atA) {
    if (x.InTriangle) continue;
    for (const int32_t k : LinesAt(x.Far)) {
      if (k == x.Line || !lines_.HasFlag(k, kFlagsSelected)) continue;
      const int32_t z = Far(k, x.Far);
      if (z == a || z == b) continue;
      // With base 1-2, x from 1 to 4, k from 4 to 3 and y from 2 to 3, the loop is 1, 4, 3, 2,
      // kept only if neither 1-3 nor 4-2 is a line.
      for (const TLineAtEnd& y : atB) {
        if (y.InTriangle || y.Far != z) continue;
        // A diagonal of any kind blocks the quadrilateral.
        if (lines_.FindLineAt(a, z) == 0 && lines_.FindLineAt(x.Far, b) == 0)
          quads.push_back({4, {a, x.Far, z, b}, {x.Line, k, y.Line, j}});
        break;
      }
    }
  }
  out.insert(out.end(), quads.begin(), quads.end());
}

bool TSurfaceFinder::SameCornersExist(const TLoopCandidate& c) {
  // An element with the same corners also hangs on the first node, so its list is enough. This
  // stops a quadrilateral found again from its opposite side, since used_ is not tested for the
  // line k.
  for (const int32_t s : SurfacesAt(c.Nodes[0])) {
    const TSurfaceRec& r = surfaces_.Surface(s);
    if (r.CornerCount != c.Corners) continue;
    bool all = true;
    for (int k = 0; k < r.CornerCount && all; ++k) {
      const int32_t corner = r.Corners[k];  // by value: the record is byte-aligned
      all = std::find(c.Nodes, c.Nodes + c.Corners, corner) != c.Nodes + c.Corners;
    }
    if (all) return true;
  }
  return false;
}

bool TSurfaceFinder::CoversSurfaceCentre(const TLoopCandidate& c) {
  // Catches a loop lying over a smaller element, such as a quadrilateral around an existing
  // triangle. Only elements at the loop's corners are looked at.
  const TVector3A polygon = Polygon(c);
  for (int k = 0; k < c.Corners; ++k)
    for (const int32_t s : SurfacesAt(c.Nodes[k])) {
      TVector3 centre;
      surfaces_.GetCentre(s, centre);
      if (IsPointInPolygon3D(polygon, c.Corners - 1, centre)) return true;
    }
  return false;
}

bool TSurfaceFinder::OnOneDomainContour(const TLoopCandidate& c) {
  TChainFile& chain = lines_.GetDomainChain();
  std::vector<std::vector<TLineDomainRef>> refs(size_t(c.Corners));
  for (int k = 0; k < c.Corners; ++k) {
    TLineDomainRef ref{};
    if (chain.Count() >= c.Edges[k] && chain.First(c.Edges[k]) != 0)
      while (chain.NextPayload(&ref) != 0) refs[size_t(k)].push_back(ref);
    // An edge on no contour settles it: the loop cannot follow one contour all round.
    if (refs[size_t(k)].empty()) return false;
  }
  // A pair shared by all edges must be among those of the first edge, so only these are tried.
  for (const TLineDomainRef& first : refs[0]) {
    bool everywhere = true;
    for (int k = 1; k < c.Corners && everywhere; ++k)
      everywhere = std::any_of(refs[size_t(k)].begin(), refs[size_t(k)].end(), [&](const TLineDomainRef& r) {
        return r.Domain == first.Domain && r.Contour == first.Contour;
      });
    if (everywhere) return true;
  }
  return false;
}

bool TSurfaceFinder::Acceptable(const TLoopCandidate& c) {
  if (SameCornersExist(c) || CoversSurfaceCentre(c)) return false;
  const TVector3A p = Polygon(c);
  if (c.Corners == 3) return !ArePointsCollinear(p[0], p[1], p[2]) && !OnOneDomainContour(c);
  double longest = 0;
  for (int k = 0; k < 4; ++k) longest = std::max(longest, PointDistance(p[size_t(k)], p[size_t((k + 1) % 4)]));
  // The tolerance grows with the loop: a longest side of 5 allows 0.05.
  if (PointPlaneDistance3P(p[0], p[1], p[2], p[3]) > 0.01 * longest) return false;
  TVector3A closed = p;
  closed.push_back(p[0]);
  if (!IsPolygonConvex3D(closed, 4)) return false;
  return !OnOneDomainContour(c);
}

void TSurfaceFinder::Make(const TLoopCandidate& c) {
  TSurfaceRec r{};
  r.CornerCount = uint8_t(c.Corners);
  for (int k = 0; k < c.Corners; ++k) {
    r.Corners[k] = c.Nodes[k];
    r.Edges[k] = c.Edges[k];
  }
  const int32_t added = int32_t(surfaces_.AddSurface(r));
  made_.push_back(added);
  TVector3 centre;
  surfaces_.GetCentre(added, centre);
  // An element that the new one lies in goes.
  for (int k = 0; k < c.Corners; ++k)
    for (const int32_t s : SurfacesAt(c.Nodes[k])) {
      // The new element hangs on the same nodes, so it is passed over by its number.
      if (s == added || !surfaces_.ContainsPoint(s, centre)) continue;
      // Kept across the deletion, because Eligible reads the line selection again for the
      // remaining bases.
      lines_.SaveSelection();
      surfaces_.DeleteSurfaces(s, true, false, true);
      lines_.RestoreSelection();
      // The deleted element may itself be a new one, and higher numbers move down by one: deleting
      // 5 turns 8, 9 into 7, 8.
      made_.erase(std::remove(made_.begin(), made_.end(), s), made_.end());
      for (int32_t& m : made_)
        if (m > s) --m;
      // added may be out of date after the renumbering, so the search ends with the first
      // deletion.
      return;
    }
}

int32_t TSurfaceFinder::Run() {
  const int32_t count = int32_t(lines_.Count());
  used_.assign(size_t(count) + 1, 0);
  db_.ProgressBegin(kTextFindingSurfaces, count);
  // Ends the progress display on each way out, an exception included.
  struct TEnd {
    TKorvDataBase& db;
    ~TEnd() { db.ProgressEnd(); }
  } end{db_};
  std::vector<TLoopCandidate> candidates;
  for (int32_t j = 1; j <= count; ++j) {
    db_.ProgressStep();
    if (!Eligible(j)) continue;
    used_[size_t(j)] = 1;
    candidates.clear();
    Candidates(j, candidates);
    // One at a time, because Acceptable has to see the element made from the previous candidate.
    for (const TLoopCandidate& c : candidates)
      if (Acceptable(c)) Make(c);
  }
  db_.ChangedAndProcess({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return int32_t(made_.size());
}

}  // namespace

int32_t RunSurfaceFinder(TKorvDataBase& db) { return TSurfaceFinder(db).Run(); }

TSurfaceFinderResult RunSurfaceFinderTool(TKorvDataBase& db, const std::function<bool()>& selectModal,
                                          const std::function<void(int32_t)>& report) {
  TSurfaceFinderResult result;
  if (db.LineCount() == 0) return result;
  db.Supports().SelectSupportedLines();
  // Three lines are the least that close a loop. Outcome is set before the question, so both early
  // returns report Cancelled.
  if (db.Lines().SelectedCount() <= 2) {
    result.Outcome = TSurfaceFinderOutcome::Cancelled;
    if (!selectModal || !selectModal()) return result;
    // Selected supports count too, since their lines are selected only by the second
    // SelectSupportedLines below.
    if (db.Lines().SelectedCount() + db.Supports().SelectedCount() <= 2) return result;
  }
  db.UndoManager().AddStep(ProgramText(kTextSurfaceFinderStep), kGeometryUndoMask);
  db.Supports().SelectSupportedLines();
  result.NewElements = RunSurfaceFinder(db);
  result.Outcome = TSurfaceFinderOutcome::Done;
  if (report) report(result.NewElements);
  // The count is known only after the run, so it joins the step name last, as in (3).
  db.UndoManager().AppendToStepName("(" + std::to_string(result.NewElements) + ")");
  db.SelectAll(false);
  return result;
}
