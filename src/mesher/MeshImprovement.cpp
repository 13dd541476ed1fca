// Improvement of a closed mesh: removal of new points with three or four
// neighbours, re-insertion of crowded points, repair of inverted triangles,
// smoothing and the optional splitting of lines that bridge input points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <type_traits>
#include <unordered_set>

#include "mesher/AFMesh.h"
#include "mesher/MeshSearch.h"
#include "mesher/MeshStoreUse.h"

using namespace TopoMath;

namespace {

// A line the mesher made: after a re-insertion the first new line index
// moves past the lines of the earlier mesh, whose lines at new points still
// count, or a new point would not see all its neighbours. r: line l's record.
[[gnu::always_inline]] inline bool OutgoingLine(const TTopoLineRec& r, int32_t l, int32_t firstNewLine,
                                                int32_t firstNewPoint) {
  const bool made = l >= firstNewLine || r.rP1id >= firstNewPoint || r.rP2id >= firstNewPoint;
  return made && !r.rDoNotUse && r.rP1id != r.rP2id && r.rPolygonIdList.Count() > 0;
}
[[gnu::always_inline]] inline bool OutgoingLine(const TTopoClass& s, int32_t l, int32_t firstNewLine, int32_t firstNewPoint) {
  return OutgoingLine(s.rLines[l], l, firstNewLine, firstNewPoint);
}

// The stars of the crowded points as the store held them when gathered: the
// re-insertion takes each point's star as it was before the first of them
// was taken out. Gathered for those points alone, which are few: one pass
// over the lines and one over the polygons.
struct TCrowdedStars {
  // By crowded point (in the order given): the lines with it as an end, in
  // the lines' order, and the polygons that list it, in theirs.
  std::vector<std::vector<int32_t>> lines, polys;

  TCrowdedStars(const TTopoClass& s, const std::vector<int32_t>& points) {
    const size_t count = points.size();
    lines.resize(count);
    polys.resize(count);
    // By point its place among the crowded ones, -1 for the others.
    TArenaVector<int32_t> slot(static_cast<size_t>(s.rPoints.Count()), -1);
    for (size_t i = 0; i < count; ++i) slot[static_cast<size_t>(points[i])] = static_cast<int32_t>(i);
    for (int32_t l = 0; l < s.rLines.Count(); ++l) {
      const TTopoLineRec& r = s.rLines[l];
      const int32_t a = slot[static_cast<size_t>(r.rP1id)], b = slot[static_cast<size_t>(r.rP2id)];
      if (a >= 0) lines[static_cast<size_t>(a)].push_back(l);
      if (b >= 0 && r.rP2id != r.rP1id) lines[static_cast<size_t>(b)].push_back(l);
    }
    for (int32_t k = 0; k < s.rPolygons.Count(); ++k) {
      const auto& pts = s.rPolygons[k].rPointIdList;
      for (int32_t i = 0; i < pts.Count(); ++i) {
        const int32_t at = slot[static_cast<size_t>(pts[i])];
        if (at < 0) continue;
        std::vector<int32_t>& v = polys[static_cast<size_t>(at)];
        if (v.empty() || v.back() != k) v.push_back(k);
      }
    }
  }
  // The polygons of the i-th point's star that list it (p) still, ascending.
  void PolysOf(const TTopoClass& s, size_t i, int32_t p, std::vector<int32_t>& r) const {
    r.clear();
    for (const int32_t k : polys[i])
      if (s.rPolygons[k].rPointIdList.IndexOf(p) >= 0) r.push_back(k);
  }
};

// How many points the lines [b, e) from one point lead to: a merge may turn
// a line from the point into a second line to the same point, which the
// compaction joins with the first.
size_t FarEnds(const TTopoClass& s, const int32_t* b, const int32_t* e) {
  size_t n = 0;
  for (const int32_t* l = b; l != e; ++l) {
    const int32_t far = s.rLines[*l].rP2id;
    bool seen = false;
    for (const int32_t* m = b; m != l && !seen; ++m) seen = s.rLines[*m].rP2id == far;
    n += seen ? 0 : 1;
  }
  return n;
}

// The lines the mesher made from p, ascending, read from p's own line list,
// which holds every line with p as an end (the merges keep it so).
void OutgoingOf(const TTopoClass& s, int32_t p, int32_t firstNewLine, int32_t firstNewPoint, std::vector<int32_t>& out) {
  out.clear();
  const auto& at = s.rPoints[p].rLineIdList;
  for (int32_t i = 0; i < at.Count(); ++i) {
    const int32_t l = at[i];
    if (s.rLines[l].rP1id == p && OutgoingLine(s, l, firstNewLine, firstNewPoint)) out.push_back(l);
  }
  if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The polygons that list p, ascending, read from p's own polygon list.
void PolysOf(const TTopoClass& s, int32_t p, std::vector<int32_t>& r) {
  r.clear();
  const auto& at = s.rPoints[p].rPolygonIdList;
  for (int32_t i = 0; i < at.Count(); ++i)
    if (s.rPolygons[at[i]].rPointIdList.IndexOf(p) >= 0) r.push_back(at[i]);
  if (!std::is_sorted(r.begin(), r.end())) std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
}

// Removes a polygon from its points' and lines' polygon lists and empties it.
// Its lines stay in their ends' line lists, as lines without a polygon.
void EmptyPolygon(TTopoClass& s, int32_t k) {
  const TTopoPolygonRec rec = s.rPolygons[k];
  for (int32_t i = 0; i < rec.rPointIdList.Count(); ++i) {
    const int32_t p = rec.rPointIdList[i];
    if (s.rPoints[p].rPolygonIdList.IndexOf(k) >= 0) s.rPoints.W(p).rPolygonIdList.Remove(k);
  }
  for (int32_t i = 0; i < rec.rLineIdList.Count(); ++i) {
    const int32_t l = rec.rLineIdList[i];
    if (s.rLines[l].rPolygonIdList.IndexOf(k) >= 0) s.rLines.W(l).rPolygonIdList.Remove(k);
  }
  s.PolyClearLines(k);
  s.PolyClearPoints(k);
  s.rPolygons.ClearCache(k);
}

// Every line end at j becomes q (the first end that matches); the lines go
// from j's line list to q's, so that each point's own list keeps holding
// the lines with it as an end.
void MoveLineEnds(TTopoClass& s, int32_t j, int32_t q) {
  const std::vector<int32_t> lines = s.rPoints[j].rLineIdList.Items();
  for (int32_t l : lines) {
    TTopoLineRec& r = s.rLines.W(l);
    if (r.rP1id == j)
      r.rP1id = q;
    else if (r.rP2id == j)
      r.rP2id = q;
    else
      continue;
    s.rPoints.W(q).rLineIdList.Add(l, false);
  }
  auto& rest = s.rPoints.W(j).rLineIdList;
  rest.Clear();
  for (int32_t l : lines)
    if ((s.rLines[l].rP1id == j || s.rLines[l].rP2id == j) && rest.IndexOf(l) < 0) rest.Add(l, true);
}

// Polygon k lists q in place of j; the two points' own polygon lists follow.
void ReplacePoint(TTopoClass& s, int32_t k, int32_t j, int32_t q) {
  const int32_t pos = s.rPolygons[k].rPointIdList.IndexOf(j);
  if (pos < 0) return;
  s.PolySetPoint(k, pos, q);
  if (s.rPolygons[k].rPointIdList.IndexOf(j) < 0) s.rPoints.W(j).rPolygonIdList.Remove(k);
  s.rPoints.W(q).rPolygonIdList.Add(k, false);
  s.rPolygons.ClearCache(k);
}

bool Contains(const TTopoClass& s, int32_t k, int32_t p) { return s.rPolygons[k].rPointIdList.IndexOf(p) >= 0; }

}  // namespace

// The smoothing of a round that changed a few points, the seeds: the
// points within kPatchRings rings of them move, those one ring further
// stay and hold them. linesOf(p, lines) gives the lines with p as an end
// (others and repeats among them are passed over).
//
// Six rings: a merge or a re-insertion changes the stars of the points
// next to it, and the shift that causes under the Laplacian rule falls off
// with the distance. A patch thirteen points across settles within a
// hundred steps: each step of the sweep takes the error of the patch's
// slowest shape down by about (pi / 14)^2, a hundred steps by a factor of
// about 170. Three, six and twelve rings give the same shapes to within
// 1e-5 of the mean quality on a square of 10^6 triangles.
template <class LinesOf>
bool TAFMesh::SmoothPatch(TTopoClass& store, const std::vector<int32_t>& seeds, LinesOf linesOf,
                          std::vector<int32_t>* moved) {
  if (fSmoothKind != 0 || rStopped) return false;
  const int32_t n = store.rPoints.Count();
  const int32_t first = std::max(0, rFirstNewPointIdx);
  const size_t limit = static_cast<size_t>(MovingPointCount(store)) / 8;
  // A line in a polygon that has lines: what the smoothing's purge of
  // emptied polygons would leave listed.
  auto usable = [&](const TTopoLineRec& r) {
    if (r.rDoNotUse || r.rP1id == r.rP2id) return false;
    for (int32_t i = 0; i < r.rPolygonIdList.Count(); ++i)
      if (store.rPolygons[r.rPolygonIdList[i]].rLineIdList.Count() != 0) return true;
    return false;
  };
  // Rings out from the seeds, each point's neighbours as Smooth finds them:
  // the far ends of its usable lines in the order of the lines, each once.
  TArenaVector<int32_t> mark(static_cast<size_t>(n), -1);  // the ring, later the place
  std::vector<int32_t> reached, start{0}, items, lines;
  for (const int32_t p : seeds)
    if (p >= 0 && p < n && mark[static_cast<size_t>(p)] < 0) {
      mark[static_cast<size_t>(p)] = 0;
      reached.push_back(p);
    }
  size_t inner = 0, moving = 0;
  for (; inner < reached.size(); ++inner) {
    const int32_t p = reached[inner], ring = mark[static_cast<size_t>(p)];
    if (ring > kPatchRings) break;
    if (p >= first && ++moving > limit) return false;
    linesOf(p, lines);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    const size_t from = items.size();
    for (const int32_t l : lines) {
      const TTopoLineRec& r = store.rLines[l];
      if ((r.rP1id != p && r.rP2id != p) || !usable(r)) continue;
      const int32_t far = r.rP1id == p ? r.rP2id : r.rP1id;
      if (std::find(items.begin() + static_cast<std::ptrdiff_t>(from), items.end(), far) != items.end()) continue;
      items.push_back(far);
      if (mark[static_cast<size_t>(far)] < 0) {
        mark[static_cast<size_t>(far)] = ring + 1;
        reached.push_back(far);
      }
    }
    start.push_back(static_cast<int32_t>(items.size()));
  }
  // The moving points ascending, as Smooth takes them; then the places of
  // all points read, the moving first.
  std::vector<int32_t> order;
  for (size_t i = 0; i < inner; ++i)
    if (reached[i] >= first) order.push_back(static_cast<int32_t>(i));
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return reached[static_cast<size_t>(a)] < reached[static_cast<size_t>(b)]; });
  std::vector<int32_t> local;  // by place, the point
  for (const int32_t i : order) local.push_back(reached[static_cast<size_t>(i)]);
  for (size_t i = 0; i < reached.size(); ++i)
    if (i >= inner || reached[i] < first) local.push_back(reached[i]);
  for (size_t k = 0; k < local.size(); ++k) mark[static_cast<size_t>(local[k])] = static_cast<int32_t>(k);
  const size_t m = order.size();
  std::vector<double> xy(2 * local.size());
  for (size_t k = 0; k < local.size(); ++k) {
    xy[2 * k] = store.rPoints[local[k]].X;
    xy[2 * k + 1] = store.rPoints[local[k]].Y;
  }
  // By moving point its neighbours' places and, near short input edges, its
  // triangles as the places of the corners after it (see Smooth).
  std::vector<int32_t> nbStart{0}, nb, guardStart{0}, guard, polygons;
  const bool guarding = !fSizeField.Empty() && AFM_LATLAG > 0;
  for (size_t k = 0; k < m; ++k) {
    const size_t i = static_cast<size_t>(order[k]);
    for (int32_t j = start[i]; j < start[i + 1]; ++j) nb.push_back(mark[static_cast<size_t>(items[static_cast<size_t>(j)])]);
    nbStart.push_back(static_cast<int32_t>(nb.size()));
    const int32_t p = local[k];
    linesOf(p, lines);
    const bool guarded = guarding && fSizeField.SizeAt(store.Pt(p)) < AFM_LATLAG;
    for (const int32_t l : lines) {
      const TTopoLineRec& r = store.rLines[l];
      for (int32_t e = 0; e < r.rPolygonIdList.Count(); ++e) {
        const int32_t poly = r.rPolygonIdList[e];
        polygons.push_back(poly);
        const auto& pts = store.rPolygons[poly].rPointIdList;
        if (!guarded || r.rP1id != p || pts.Count() != 3) continue;
        for (int32_t c = 0; c < 3; ++c)
          if (pts[c] == p) {
            guard.push_back(mark[static_cast<size_t>(pts[(c + 1) % 3])]);
            guard.push_back(mark[static_cast<size_t>(pts[(c + 2) % 3])]);
          }
      }
    }
    guardStart.push_back(static_cast<int32_t>(guard.size()));
  }
  // Each corner of a polygon at a moving point is a neighbour of it, read.
  for (const int32_t g : guard)
    if (g < 0) return false;
  for (int32_t step = 0; step < fSmoothSteps && !rStopped; ++step)
    for (size_t k = 0; k < m; ++k) {
      const int32_t b = nbStart[k], e = nbStart[k + 1];
      if (b == e) continue;
      double sx = 0, sy = 0;
      for (int32_t j = b; j < e; ++j) {
        sx += xy[2 * static_cast<size_t>(nb[static_cast<size_t>(j)])];
        sy += xy[2 * static_cast<size_t>(nb[static_cast<size_t>(j)]) + 1];
      }
      const double c = e - b, tx = sx / c, ty = sy / c;
      bool keep = true;
      for (int32_t g = guardStart[k]; g < guardStart[k + 1] && keep; g += 2) {
        const size_t q = static_cast<size_t>(guard[static_cast<size_t>(g)]), r = static_cast<size_t>(guard[static_cast<size_t>(g) + 1]);
        const double area2 = (xy[2 * q] - tx) * (xy[2 * r + 1] - ty) - (xy[2 * q + 1] - ty) * (xy[2 * r] - tx);
        keep = area2 > 2 * kAreaLimit;
      }
      if (keep) {
        xy[2 * k] = tx;
        xy[2 * k + 1] = ty;
      }
      TopoProcessMessages();
    }
  for (size_t k = 0; k < m; ++k)
    if (xy[2 * k] != store.rPoints[local[k]].X || xy[2 * k + 1] != store.rPoints[local[k]].Y) {
      TTopoPointRec& w = store.rPoints.W(local[k]);
      w.X = xy[2 * k];
      w.Y = xy[2 * k + 1];
    }
  std::sort(polygons.begin(), polygons.end());
  polygons.erase(std::unique(polygons.begin(), polygons.end()), polygons.end());
  for (const int32_t k : polygons) store.rPolygons.ClearCache(k);
  if (moved) moved->assign(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(m));
  return true;
}

namespace {

// A point's own line list, for SmoothPatch.
auto OwnLines(const TTopoClass& store) {
  return [&store](int32_t p, std::vector<int32_t>& lines) {
    const auto& at = store.rPoints[p].rLineIdList;
    lines.assign(at.begin(), at.end());
  };
}

// Adds to points the moving points and the far ends of their lines, sorted
// and each once.
void AddPatchAndBeyond(const TTopoClass& store, const std::vector<int32_t>& moving, std::vector<int32_t>& points) {
  for (const int32_t p : moving) {
    points.push_back(p);
    const auto& at = store.rPoints[p].rLineIdList;
    for (int32_t i = 0; i < at.Count(); ++i) {
      const TTopoLineRec& r = store.rLines[at[i]];
      points.push_back(r.rP1id == p ? r.rP2id : r.rP1id);
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

}  // namespace

bool TAFMesh::SmoothAround(TTopoClass& store, const std::vector<int32_t>& seeds, std::vector<int32_t>* moved) {
  store.PurgeEmptyReferences();
  return SmoothPatch(store, seeds, OwnLines(store), moved);
}

bool TAFMesh::RemoveLowValencePoints(TTopoClass& store, double s, bool* smoothed,
                                     std::unique_ptr<TLowValenceScan>* carry) {
  if (smoothed) *smoothed = false;
  std::unique_ptr<TLowValenceScan> held;
  if (carry) held = std::move(*carry);
  if (rStopped) return false;
  store.PurgeEmptyReferences();
  const double A0s = s * s * std::sqrt(3.0) / 4;
  // The scan after one that smoothed only around its merges, or after a
  // re-insertion smoothed only around its points, looks only at the points
  // handed on (see RemeshAfterReinsertion for those). A point's verdict --
  // whether it goes, and whether it is reported as an error -- depends only
  // on the polygons that list it, the lines the mesher made from it (their
  // far ends are its neighbours), the point lists of those polygons, and
  // its own and its neighbours' coordinates. The scan before left every
  // point it did not hand on with the verdict of its last look: no merge
  // and no report (a report stops the run, so a scan that made one has no
  // successor). A merge changes the polygons and lines only of the point
  // merged away and its neighbours, and empties polygons of theirs alone,
  // so the purge of emptied references changes only their lines; the
  // smoothing moves only the patch, which changes the neighbours'
  // coordinates of the points one line beyond it. Those are the points
  // handed on. Within this scan a merge changes again only the merged
  // point and its neighbours: those before it are looked at again at once,
  // as in the whole scan, and those after it join the points still to
  // visit. The points are visited in ascending order, so the points
  // looked at, and what they do, are those of the whole scan but for the
  // ones whose look changes nothing.
  //
  // The scan reads each point's polygons and lines from the point's own
  // lists, which the merges keep current, so it needs no lookups of its own.
  const bool partial = held != nullptr;
  if (!held) held = std::make_unique<TLowValenceScan>();
  const int32_t count = store.rPoints.Count();
  bool merged = false;
  std::vector<int32_t> q, polys, outgoing;
  // Merges point j away where it can go; its neighbours then in q.
  auto mergeAt = [&](int32_t j) -> bool {
    // Only points with three or four polygons can go: the others are passed
    // over before their neighbours are gathered.
    if (store.rPoints[j].rPolygonIdList.Count() < 3) return false;
    PolysOf(store, j, polys);
    if (polys.size() != 3 && polys.size() != 4) return false;
    // Neighbours are told apart by point: a merge earlier in this scan may
    // have turned a line to j into a second line to the same neighbour, or
    // into a line from a point to itself.
    q.clear();
    OutgoingOf(store, j, fFirstNewLineIdx, rFirstNewPointIdx, outgoing);
    for (const int32_t l : outgoing) {
      const int32_t far = store.rLines[l].rP2id;
      if (far != j && std::find(q.begin(), q.end(), far) == q.end()) q.push_back(far);
    }
    const size_t v = q.size();
    // Near short input edges the triangles are meant to be small.
    double A0 = A0s;
    if (!fSizeField.Empty()) {
      const double local = std::min(s, fSizeField.SizeAt(store.Pt(j)));
      A0 = local * local * std::sqrt(3.0) / 4;
    }
    if (polys.size() == 3) {
      if (v < 3) {
        ReportError(1101, {store.Pt(j)});
        return false;
      }
      const double area = TriangleArea(store.Pt(q[0]), store.Pt(q[1]), store.Pt(q[2]));
      if (!(area > 0 && area / A0 <= 1.5)) return false;
      if (v != 3) {
        ReportError(1101, {store.Pt(j)});
        return false;
      }
      const int32_t p0 = polys[0];
      int32_t keep = q[0];
      if (Contains(store, p0, q[0])) keep = Contains(store, p0, q[1]) ? q[2] : q[1];
      ReplacePoint(store, p0, j, keep);
      EmptyPolygon(store, polys[1]);
      EmptyPolygon(store, polys[2]);
      MoveLineEnds(store, j, keep);
      for (int32_t k : polys) store.rPolygons.ClearCache(k);
      return true;
    } else if (polys.size() == 4) {
      if (v != 4) {
        ReportError(1103, {store.Pt(j)});
        return false;
      }
      std::vector<double> az;
      for (int32_t p : q) az.push_back(Azimuth(store.Pt(p), store.Pt(j)));
      for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
          if (az[b] < az[a]) {
            std::swap(az[a], az[b]);
            std::swap(q[a], q[b]);
          }
      int32_t at[4];
      bool missing = false;
      for (size_t k = 0; k < 4; ++k) {
        at[k] = -1;
        for (int32_t m : polys)
          if (Contains(store, m, q[k]) && Contains(store, m, q[(k + 1) % 4]) && Contains(store, m, j)) {
            at[k] = m;
            break;
          }
        missing = missing || at[k] < 0;
      }
      if (missing) {
        ReportError(1102, {store.Pt(j), store.Pt(q[0]), store.Pt(q[1]), store.Pt(q[2]), store.Pt(q[3])});
        return false;
      }
      const TTopoPoint Q0 = store.Pt(q[0]), Q1 = store.Pt(q[1]), Q2 = store.Pt(q[2]), Q3 = store.Pt(q[3]);
      const double qa1 = TriangleQuality(Q0, Q1, Q2), qa2 = TriangleQuality(Q0, Q2, Q3);
      const double qb1 = TriangleQuality(Q0, Q1, Q3), qb2 = TriangleQuality(Q1, Q2, Q3);
      const double aa1 = TriangleArea(Q0, Q1, Q2), aa2 = TriangleArea(Q0, Q2, Q3);
      const double ab1 = TriangleArea(Q0, Q1, Q3), ab2 = TriangleArea(Q1, Q2, Q3);
      bool splitA = std::min(qa1, qa2) < std::min(qb1, qb2);
      const double otherQ = splitA ? std::max(qa1, qa2) : std::max(qb1, qb2);
      if (otherQ >= 240 - Tolerance()) splitA = !splitA;
      const double ar1 = splitA ? aa1 : ab1, ar2 = splitA ? aa2 : ab2;
      if (ar1 / A0 >= 1.5 || ar2 / A0 >= 1.5) return false;
      const int32_t keep = splitA ? q[0] : q[3];
      // at[k] holds (q_k, q_k+1): A keeps 1 and 2, B keeps 0 and 1.
      const int32_t kept[2] = {splitA ? at[1] : at[0], splitA ? at[2] : at[1]};
      const int32_t gone[2] = {splitA ? at[0] : at[2], splitA ? at[3] : at[3]};
      for (int32_t k : gone) EmptyPolygon(store, k);
      for (int32_t k : kept) ReplacePoint(store, k, j, keep);
      MoveLineEnds(store, j, keep);
      for (int32_t k : polys) store.rPolygons.ClearCache(k);
      return true;
    }
    return false;
  };
  // A merge leaves its neighbours with fewer triangles: those before j in
  // the scan are looked at again at once, so that a chain of them along a
  // row goes in one scan instead of one link per scan, each scan followed
  // by a compaction and smoothing of the whole mesh.
  const int32_t first = std::max(0, rFirstNewPointIdx);
  std::vector<int32_t> again, seeds, gone;
  // The points still to visit in a partial scan, smallest on top.
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> ahead;
  auto chain = [&](int32_t j) {
    merged = true;
    gone.push_back(j);
    seeds.insert(seeds.end(), q.begin(), q.end());
    for (int32_t p : q)
      if (p >= first && p < j) again.push_back(p);
      else if (partial && p > j) ahead.push(p);
    while (!again.empty()) {
      const int32_t k = again.back();
      again.pop_back();
      if (!mergeAt(k)) continue;
      gone.push_back(k);
      seeds.insert(seeds.end(), q.begin(), q.end());
      for (int32_t p : q)
        if (p >= first && p < j) again.push_back(p);
        else if (partial && p > j) ahead.push(p);
    }
  };
  if (!partial) {
    for (int32_t j = first; j < count; ++j)
      if (mergeAt(j)) chain(j);
  } else {
    for (const int32_t p : held->points) ahead.push(p);
    int32_t last = first - 1;
    while (!ahead.empty()) {
      const int32_t j = ahead.top();
      ahead.pop();
      if (j <= last || j >= count) continue;
      last = j;
      if (mergeAt(j)) chain(j);
    }
  }
  // Without fronts the clean-up has nothing to clean: it would only mark the
  // lines for a purge of emptied polygons from their lists, which the
  // merges leave in none, and each scan that follows an uncompacted round
  // would purge them all again for nothing.
  if (!store.LargePolygons().empty()) store.CleanUp(nullptr);
  std::vector<int32_t> moving;
  if (smoothed && merged && !rStopped) *smoothed = SmoothPatch(store, seeds, OwnLines(store), &moving);
  if (smoothed && *smoothed) fCompactPending = true;
  // The points to hand on: the merged, their neighbours, the patch and the
  // points one line beyond it. A clean-up of fronts may change any point's
  // polygons: the next scan is then a whole one.
  if (carry && smoothed && *smoothed && store.LargePolygons().empty()) {
    std::vector<int32_t>& next = held->points;
    next = std::move(gone);
    next.insert(next.end(), seeds.begin(), seeds.end());
    AddPatchAndBeyond(store, moving, next);
    *carry = std::move(held);
  }
  return merged;
}

bool TAFMesh::ReinsertCrowdedPoints(TTopoClass& store, TReinsertion* changed) {
  if (rStopped) return false;
  // The points to re-insert, known before the first: the counts are those
  // of the store as it was, and the points keep their places.
  std::vector<int32_t> crowded;
  auto findCrowded = [&] {
    store.PurgeEmptyReferences();
    crowded.clear();
    const int32_t n = store.rPoints.Count(), first = std::max(0, rFirstNewPointIdx);
    if (first >= n) return;
    // By point the number of lines the mesher made from it; only a point
    // with more than eight of them can be crowded, and those are few: their
    // lines are gathered in a second pass, for them alone.
    TArenaVector<int32_t> made(static_cast<size_t>(n), 0);
    for (int32_t l = 0; l < store.rLines.Count(); ++l) {
      const TTopoLineRec& r = store.rLines[l];
      if (OutgoingLine(r, l, fFirstNewLineIdx, rFirstNewPointIdx)) ++made[static_cast<size_t>(r.rP1id)];
    }
    std::vector<int32_t> many;
    for (int32_t j = first; j < n; ++j)
      if (made[static_cast<size_t>(j)] > 8) many.push_back(j);
    if (many.empty()) return;
    // The same array, now by point its place among those, -1 for the others.
    std::fill(made.begin(), made.end(), -1);
    for (size_t i = 0; i < many.size(); ++i) made[static_cast<size_t>(many[i])] = static_cast<int32_t>(i);
    std::vector<std::vector<int32_t>> from(many.size());
    for (int32_t l = 0; l < store.rLines.Count(); ++l) {
      const TTopoLineRec& r = store.rLines[l];
      if (!OutgoingLine(r, l, fFirstNewLineIdx, rFirstNewPointIdx)) continue;
      const int32_t at = made[static_cast<size_t>(r.rP1id)];
      if (at >= 0) from[static_cast<size_t>(at)].push_back(l);
    }
    for (size_t i = 0; i < many.size(); ++i) {
      const int32_t j = many[i];
      const std::vector<int32_t>& v = from[i];
      if (FarEnds(store, v.data(), v.data() + v.size()) <= 8) continue;
      // Near short input edges a point meets many small triangles by design.
      if (!fSizeField.Empty() && fSizeField.SizeAt(store.Pt(j)) < AFM_LATLAG) continue;
      crowded.push_back(j);
    }
  };
  // A store that rounds smoothed only around their merges left uncompacted
  // holds the points merged away, which no polygon lists, and the lines and
  // polygons the merges emptied; its lines in use and their points are
  // those of the compacted store, in the same order (the compaction keeps
  // the order of what it keeps), but for a line that a merge turned into a
  // second one between the same points in the same direction, which the
  // compaction joins with the first (so a point's lines are counted by the
  // points they lead to), and the points' own lists are current. So
  // the points are counted and re-inserted there as in the compacted store
  // (InsertSinglePoints passes over the points merged away), and no
  // compaction is needed first.
  findCrowded();
  if (changed) {
    changed->points = crowded;
    changed->pointsBefore = store.rPoints.Count();
    changed->polygonsBefore = store.rPolygons.Count();
    changed->around.clear();
  }
  std::unique_ptr<TCrowdedStars> stars;
  std::unique_ptr<TMeshSearch> search;
  bool any = false;
  std::vector<int32_t> polys;
  for (size_t i = 0; i < crowded.size(); ++i) {
    const int32_t j = crowded[i];
    if (rStopped) break;
    if (!stars) {
      stars = std::make_unique<TCrowdedStars>(store, crowded);
      // The re-insertions search the mesh around each point.
      if (!store.Accelerator()) {
        const double cell = SearchCell(store);
        std::vector<std::pair<TTopoPoint, TTopoPoint>> region;
        for (int32_t q : crowded) {
          const TTopoPoint at = store.Pt(q);
          region.push_back({{at.X - 2 * cell, at.Y - 2 * cell}, {at.X + 2 * cell, at.Y + 2 * cell}});
        }
        search = std::make_unique<TMeshSearch>(store, cell, region);
      }
    }
    std::vector<int32_t> ring;
    double sum = 0;
    int32_t sides = 0;
    stars->PolysOf(store, i, j, polys);
    for (int32_t m : polys) {
      const TTopoPolygonRec& rec = store.rPolygons[m];
      const int32_t c = rec.rPointIdList.IndexOf(j);
      const int32_t cnt = rec.rLineIdList.Count();
      if (c < 0 || cnt == 0) continue;
      ring.push_back(rec.rLineIdList[(c + 1) % cnt]);
      if (changed) changed->around.insert(changed->around.end(), rec.rPointIdList.begin(), rec.rPointIdList.end());
      for (int32_t k : {c, (c + 2) % cnt}) {
        const int32_t l = rec.rLineIdList[k];
        sum += Distance(store.LineP1(l), store.LineP2(l));
        ++sides;
      }
      store.DeletePolygon(m);
    }
    store.rPoints.W(j).rLineIdList.Clear();
    store.rPoints.W(j).rPolygonIdList.Clear();
    for (const int32_t l : stars->lines[i]) {
      TTopoLineRec& r = store.rLines.W(l);
      if (r.rP1id == j) r.rP2id = j;
      if (r.rP2id == j) r.rP1id = j;
      if (search) search->LineEndsChanged(l);
    }
    store.AddPolygonFromLines(ring, false);
    InsertSinglePoints(store, j, j, sides > 0 ? sum / sides / 2 : AFM_LATLAG);
    any = true;
  }
  return any;
}

bool TAFMesh::RemeshAfterReinsertion(const TReinsertion& reinserted, std::unique_ptr<TLowValenceScan>* carry) {
  if (carry) carry->reset();
  if (rStopped) return false;
  rNewTopoData->rFirstNewLineIdx = rNewTopoData->rLines.Count();
  rNewTopoData->rFirstInnerPointIdx = rNewTopoData->rFirstNewPointIdx;
  rTopoData->Assign(rNewTopoData.get(), false);
  InitFront(false, false);
  if (!rStopped) MeshFront();
  if (rStopped) return false;
  // The points of the polygons made since the re-insertion began, and of
  // those it deleted, before the compaction numbers them anew.
  std::vector<int32_t> touched = reinserted.around;
  {
    const TTopoClass& t = *rTopoData;
    for (int32_t k = std::max(0, reinserted.polygonsBefore); k < t.rPolygons.Count(); ++k) {
      const auto& pts = t.rPolygons[k].rPointIdList;
      touched.insert(touched.end(), pts.begin(), pts.end());
    }
  }
  // Where compacting would only drop what no triangle uses, the store is
  // left as it stands (see CompactsInPlace): its kept records are then in
  // the compaction's order, and what follows works on it as on its
  // compaction, the smoothing counting only the points in use.
  TStoreUse use;
  if (carry && CompactsInPlace(*rTopoData, std::max(0, rFirstNewPointIdx), std::max(0, reinserted.polygonsBefore), use))
    return SmoothAfterReinsertion(reinserted, touched, use, carry);
  std::vector<int32_t> pointMap;
  Compact(&pointMap);
  // The re-inserted points and those the new front made, as the compaction
  // numbered them; and whether it kept every point in use as a point of its
  // own (it joins points at the same place).
  std::vector<int32_t> seeds;
  int32_t kept = 0;
  for (size_t p = 0; p < pointMap.size(); ++p) {
    if (pointMap[p] < 0) continue;
    ++kept;
    if (p >= static_cast<size_t>(reinserted.pointsBefore) ||
        std::binary_search(reinserted.points.begin(), reinserted.points.end(), static_cast<int32_t>(p)))
      seeds.push_back(pointMap[p]);
  }
  std::vector<int32_t> moved;
  if (rStopped) return false;
  if (!SmoothAround(*rNewTopoData, seeds, &moved)) {
    Smooth(fSmoothKind, *rNewTopoData, false, fSmoothSteps);
    return false;
  }
  // The scan that follows need look only at the points whose verdict the
  // re-insertion, the meshing of its fronts and the smoothing may have
  // changed: the last scan before found nothing to merge or report in the
  // store as it stood (else the re-insertion would not have begun, see
  // Run), and a verdict reads only a point's polygons, the lines the mesher
  // made from it, the points of those polygons and the places of the point
  // and of the far ends of its lines (see RemoveLowValencePoints). The
  // re-insertion deletes the polygons around each crowded point, whose
  // points it records, and adds polygons; the fronts it leaves are new
  // polygons, and meshing them changes only them and adds polygons, so a
  // point whose polygons, or the lines from it, changed is a point of a
  // polygon deleted or of one made since it began. The compaction drops
  // what no triangle uses and keeps the order of the rest, so the verdicts
  // it leaves are those before, but where it joins points at the same
  // place: then every point is looked at. The smoothing moves only the
  // points it hands back, which changes the verdicts of those and of the
  // far ends of their lines alone.
  if (carry && kept == rNewTopoData->rPoints.Count()) {
    auto next = std::make_unique<TLowValenceScan>();
    for (const int32_t p : touched)
      if (p >= 0 && static_cast<size_t>(p) < pointMap.size() && pointMap[static_cast<size_t>(p)] >= 0)
        next->points.push_back(pointMap[static_cast<size_t>(p)]);
    AddPatchAndBeyond(*rNewTopoData, moved, next->points);
    *carry = std::move(next);
  }
  return true;
}

bool TAFMesh::SmoothAfterReinsertion(const TReinsertion& reinserted, const std::vector<int32_t>& touched,
                                     const TStoreUse& use, std::unique_ptr<TLowValenceScan>* carry) {
  // The store's marks as the compaction sets them: no point is an inner one
  // still to insert, no polygon an input one, and the lines from the first
  // made since the re-insertion began are new.
  TTopoClass& t = *rNewTopoData;
  t.rFirstInnerPointIdx = t.rPoints.Count();
  t.rFirstNewPolyIdx = 0;
  fFirstNewLineIdx = t.rFirstNewLineIdx;
  // The reference store lets go of its share: the smoothing writes to the
  // points, and each chunk written while shared would be copied first.
  rTopoData->Clear();
  DropStalePolygonsOfLines(t, std::max(0, reinserted.polygonsBefore));
  fCompactPending = true;
  fUnusedNewPoints = use.unusedFrom;
  std::vector<int32_t> seeds;
  const int32_t n = t.rPoints.Count();
  for (int32_t p = 0; p < n; ++p)
    if (use.point[static_cast<size_t>(p)] &&
        (p >= reinserted.pointsBefore || std::binary_search(reinserted.points.begin(), reinserted.points.end(), p)))
      seeds.push_back(p);
  std::vector<int32_t> moved;
  if (rStopped) return false;
  if (!SmoothAround(t, seeds, &moved)) {
    CompactAndSmooth();
    return false;
  }
  // As RemeshAfterReinsertion hands on, from the lines of triangles alone,
  // which are all a compacted point's own lines.
  auto next = std::make_unique<TLowValenceScan>();
  for (const int32_t p : touched)
    if (p >= 0 && p < n && use.point[static_cast<size_t>(p)]) next->points.push_back(p);
  for (const int32_t p : moved) {
    next->points.push_back(p);
    for (const int32_t l : t.rPoints[p].rLineIdList) {
      const TTopoLineRec& r = t.rLines[l];
      if (use.line[static_cast<size_t>(l)] && (r.rP1id == p || r.rP2id == p)) next->points.push_back(r.rP1id == p ? r.rP2id : r.rP1id);
    }
  }
  std::sort(next->points.begin(), next->points.end());
  next->points.erase(std::unique(next->points.begin(), next->points.end()), next->points.end());
  *carry = std::move(next);
  return true;
}

bool TAFMesh::RepairInvertedTriangles(TTopoClass& store) {
  store.PurgeEmptyReferences();
  std::vector<int32_t> bad;
  if (!store.FindBadTriangles(bad)) return false;
  // The repair looks lines up by their ends, which an uncompacted store may
  // hold twice.
  if (fCompactPending && &store == rNewTopoData.get()) {
    SettleStore();
    if (rStopped || !store.FindBadTriangles(bad)) return false;
  }
  std::vector<int32_t> rest;
  for (int32_t k : bad) {
    if (std::fabs(store.rPolygons.Cache(k).area) < kAreaLimit)
      store.DeletePolygon(k);
    else
      rest.push_back(k);
  }
  auto cornerAfter = [&](int32_t poly, int32_t p) -> int32_t {
    const auto& pts = store.rPolygons[poly].rPointIdList;
    const int32_t n = pts.Count();
    if (n == 0) return -1;
    int32_t at = pts.IndexOf(p);
    if (at < 0)
      for (int32_t i = n - 1; i >= 0 && at < 0; --i)
        if (SamePoint(store.Pt(pts[i]), store.Pt(p))) at = i;
    return at < 0 ? -1 : pts[(at + 1) % n];
  };
  for (size_t i = 0; i < rest.size(); ++i) {
    const int32_t T = rest[i];
    const TTopoPolygonRec rec = store.rPolygons[T];
    std::vector<TTopoPoint> tp;
    for (int32_t k = 0; k < rec.rPointIdList.Count(); ++k) tp.push_back(store.Pt(rec.rPointIdList[k]));
    int32_t side = -1;
    for (int32_t k = 0; k < rec.rLineIdList.Count() && side < 0; ++k) {
      const int32_t l = rec.rLineIdList[k];
      if (store.SegmentCrossesLines(store.LineP1(l), store.LineP2(l), nullptr, true)) side = l;
    }
    if (side < 0) {
      ReportError(1501, tp);
      continue;
    }
    const int32_t A = store.rLines[side].rP1id, B = store.rLines[side].rP2id;
    std::vector<TTopoPoint> abt{store.Pt(A), store.Pt(B)};
    abt.insert(abt.end(), tp.begin(), tp.end());
    if (side < store.rFirstNewLineIdx) {
      ReportError(1502, abt);
      continue;
    }
    const int32_t opposite = store.rLines.FindLine(B, A);
    if (opposite < 0) {
      ReportError(1503, abt);
      continue;
    }
    if (store.rLines[opposite].rPolygonIdList.Count() != 1) {
      ReportError(1504, {store.Pt(A), store.Pt(B)});
      continue;
    }
    const int32_t N = store.rLines[opposite].rPolygonIdList[0];
    for (size_t k = i + 1; k < rest.size(); ++k)
      if (rest[k] == N) {
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    const int32_t X = cornerAfter(T, B);
    if (X < 0) {
      ReportError(1505, {store.Pt(B)});
      continue;
    }
    const int32_t Y = cornerAfter(N, A);
    if (Y < 0) {
      ReportError(1505, {store.Pt(A)});
      continue;
    }
    store.DeletePolygon(T);
    store.DeletePolygon(N);
    store.AddPolygonFromPoints({B, X, Y}, false);
    store.AddPolygonFromPoints({X, A, Y}, false);
  }
  return true;
}

namespace {

// Whether a corner's angle is below the limit, without inverse functions:
// the scans over all triangles ask it of each.
bool HasAngleBelow(TTopoPoint A, TTopoPoint B, TTopoPoint C, double cosLimit) {
  const TTopoPoint v[3] = {A, B, C};
  for (int i = 0; i < 3; ++i) {
    const TTopoPoint p = v[i], q = v[(i + 1) % 3], r = v[(i + 2) % 3];
    const double ux = q.X - p.X, uy = q.Y - p.Y, wx = r.X - p.X, wy = r.Y - p.Y;
    const double dot = ux * wx + uy * wy;
    if (dot > 0 && dot * dot > cosLimit * cosLimit * (ux * ux + uy * uy) * (wx * wx + wy * wy)) return true;
  }
  return false;
}

// Degrees, whichever way round the corners run.
double SmallestAngle(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  auto at = [](TTopoPoint p, TTopoPoint q, TTopoPoint r) {
    const double ux = q.X - p.X, uy = q.Y - p.Y, vx = r.X - p.X, vy = r.Y - p.Y;
    return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180 / kPi;
  };
  return std::min({at(A, B, C), at(B, C, A), at(C, A, B)});
}

// The triangles around a point as a compacted store lists them: once each,
// in the order of their numbers. A store that rounds smoothed only around
// their merges left uncompacted may still list polygons the merges emptied,
// and lists the rest as a set; the compaction keeps only the triangles, in
// order, so the mending reads the same triangles in the same order whether
// the store was compacted first or not.
void TrianglesAround(const TTopoClass& store, int32_t p, std::vector<int32_t>& out) {
  out.clear();
  const auto& polys = store.rPoints[p].rPolygonIdList;
  for (int32_t i = 0; i < polys.Count(); ++i)
    if (store.rPolygons[polys[i]].rPointIdList.Count() == 3) out.push_back(polys[i]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

bool TAFMesh::HasTriangleBelowMinimum(const TTopoClass& store) const {
  // As the mending of thin triangles tells them.
  const double cosLimit = std::cos((AFM_MINSZOG_FOK + 0.01) * kPi / 180);
  for (int32_t T = 0; T < store.rPolygons.Count(); ++T) {
    const auto& pts = store.rPolygons[T].rPointIdList;
    if (pts.Count() != 3) continue;
    const TTopoPoint a = store.Pt(pts[0]), b = store.Pt(pts[1]), c = store.Pt(pts[2]);
    if (HasAngleBelow(a, b, c, cosLimit) && SmallestAngle(a, b, c) < AFM_MINSZOG_FOK) return true;
  }
  return false;
}

bool TAFMesh::HasTriangleToMend(const TTopoClass& store) const {
  // The first test of each step of the mending.
  const double cosLimit = std::cos((AFM_MINSZOG_FOK + 0.01) * kPi / 180);
  for (int32_t T = 0; T < store.rPolygons.Count(); ++T) {
    const auto& pts = store.rPolygons[T].rPointIdList;
    if (pts.Count() == 3 && HasAngleBelow(store.Pt(pts[0]), store.Pt(pts[1]), store.Pt(pts[2]), cosLimit)) return true;
  }
  return false;
}

bool TAFMesh::SwapThinTriangles(TTopoClass& store) {
  if (rStopped) return false;
  store.PurgeEmptyReferences();
  bool swapped = false;
  // A little wide, so that rounding lets no triangle below the limit by.
  const double cosLimit = std::cos((AFM_MINSZOG_FOK + 0.01) * kPi / 180);
  const int32_t count = store.rPolygons.Count();
  for (int32_t T = 0; T < count; ++T) {
    const TTopoPolygonRec& t = store.rPolygons[T];
    if (t.rPointIdList.Count() != 3 || t.rLineIdList.Count() != 3) continue;
    const int32_t c[3] = {t.rPointIdList[0], t.rPointIdList[1], t.rPointIdList[2]};
    if (!HasAngleBelow(store.Pt(c[0]), store.Pt(c[1]), store.Pt(c[2]), cosLimit)) continue;
    const double worst = SmallestAngle(store.Pt(c[0]), store.Pt(c[1]), store.Pt(c[2]));
    if (!(worst < AFM_MINSZOG_FOK)) continue;
    // The side whose swap gives the pair the largest smallest angle.
    double best = -1;
    int32_t bestN = -1, bestA = -1, bestB = -1, bestX = -1, bestY = -1;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t l = t.rLineIdList[k];
      if (l < store.rFirstNewLineIdx) continue;
      const int32_t A = store.rLines[l].rP1id, B = store.rLines[l].rP2id;
      int32_t X = -1;
      for (int32_t p : c)
        if (p != A && p != B) X = p;
      if (X < 0) continue;
      // The triangle across: the one polygon of the line from B to A.
      int32_t N = -1;
      const auto& lines = store.rPoints[A].rLineIdList;
      for (int32_t i = 0; i < lines.Count() && N < 0; ++i) {
        const TTopoLineRec& o = store.rLines[lines[i]];
        if (o.rP1id == B && o.rP2id == A && lines[i] >= store.rFirstNewLineIdx && o.rPolygonIdList.Count() == 1)
          N = o.rPolygonIdList[0];
      }
      if (N < 0 || N == T) continue;
      const TTopoPolygonRec& n = store.rPolygons[N];
      if (n.rPointIdList.Count() != 3 || n.rLineIdList.Count() != 3) continue;
      int32_t Y = -1;
      bool hasA = false, hasB = false;
      for (int32_t i = 0; i < 3; ++i) {
        const int32_t p = n.rPointIdList[i];
        hasA = hasA || p == A;
        hasB = hasB || p == B;
        if (p != A && p != B) Y = p;
      }
      if (!hasA || !hasB || Y < 0 || Y == X) continue;
      const TTopoPoint a = store.Pt(A), b = store.Pt(B), x = store.Pt(X), y = store.Pt(Y);
      // Only a convex pair can swap its diagonal.
      auto area2 = [](TTopoPoint u, TTopoPoint v, TTopoPoint w) {
        return (v.X - u.X) * (w.Y - u.Y) - (v.Y - u.Y) * (w.X - u.X);
      };
      if (!(area2(b, x, y) > 2 * kAreaLimit && area2(x, a, y) > 2 * kAreaLimit)) continue;
      const double before = std::min(worst, SmallestAngle(b, a, y));
      const double after = std::min(SmallestAngle(b, x, y), SmallestAngle(x, a, y));
      if (after > before + 1e-9 && after > best) {
        best = after;
        bestN = N;
        bestA = A;
        bestB = B;
        bestX = X;
        bestY = Y;
      }
    }
    if (bestN < 0) continue;
    store.DeletePolygon(T);
    store.DeletePolygon(bestN);
    store.AddPolygonFromPoints({bestB, bestX, bestY}, false);
    store.AddPolygonFromPoints({bestX, bestA, bestY}, false);
    swapped = true;
  }
  return swapped;
}

bool TAFMesh::MergeThinThreeStars(TTopoClass& store) {
  if (rStopped) return false;
  store.PurgeEmptyReferences();
  bool merged = false;
  const double cosLimit = std::cos((AFM_MINSZOG_FOK + 0.01) * kPi / 180);
  const int32_t count = store.rPolygons.Count();
  std::vector<int32_t> polys;
  for (int32_t T = 0; T < count; ++T) {
    const TTopoPolygonRec& t = store.rPolygons[T];
    if (t.rPointIdList.Count() != 3 || t.rLineIdList.Count() != 3) continue;
    const int32_t c[3] = {t.rPointIdList[0], t.rPointIdList[1], t.rPointIdList[2]};
    if (!HasAngleBelow(store.Pt(c[0]), store.Pt(c[1]), store.Pt(c[2]), cosLimit)) continue;
    for (int32_t p : c) {
      if (p < rFirstNewPointIdx) continue;
      TrianglesAround(store, p, polys);
      if (polys.size() != 3) continue;
      // Three triangles whose far sides close a ring around p.
      int32_t star[3], a[3], b[3];
      bool plain = true;
      for (int32_t i = 0; i < 3 && plain; ++i) {
        star[i] = polys[i];
        const TTopoPolygonRec& q = store.rPolygons[star[i]];
        const int32_t at = q.rPointIdList.Count() == 3 && q.rLineIdList.Count() == 3 ? q.rPointIdList.IndexOf(p) : -1;
        plain = at >= 0;
        if (plain) {
          a[i] = q.rPointIdList[(at + 1) % 3];
          b[i] = q.rPointIdList[(at + 2) % 3];
        }
      }
      if (!plain || star[0] == star[1] || star[1] == star[2] || star[0] == star[2]) continue;
      // The ring: b of one triangle is a of the next.
      int32_t next1 = -1;
      for (int32_t i = 1; i < 3; ++i)
        if (a[i] == b[0]) next1 = i;
      if (next1 < 0) continue;
      const int32_t next2 = 3 - next1;
      if (a[next2] != b[next1] || b[next2] != a[0]) continue;
      const int32_t ring[3] = {a[0], b[0], b[next1]};
      const TTopoPoint r0 = store.Pt(ring[0]), r1 = store.Pt(ring[1]), r2 = store.Pt(ring[2]);
      const double area2 = (r1.X - r0.X) * (r2.Y - r0.Y) - (r1.Y - r0.Y) * (r2.X - r0.X);
      if (!(area2 > 2 * kAreaLimit)) continue;
      double worst = 180;
      for (int32_t k : star) {
        const auto& pts = store.rPolygons[k].rPointIdList;
        worst = std::min(worst, SmallestAngle(store.Pt(pts[0]), store.Pt(pts[1]), store.Pt(pts[2])));
      }
      if (!(SmallestAngle(r0, r1, r2) > worst + 1e-9)) continue;
      for (int32_t k : star) store.DeletePolygon(k);
      store.AddPolygonFromPoints({ring[0], ring[1], ring[2]}, false);
      merged = true;
      break;
    }
  }
  return merged;
}

bool TAFMesh::MoveThinCorners(TTopoClass& store) {
  if (rStopped) return false;
  bool moved = false;
  const double cosLimit = std::cos((AFM_MINSZOG_FOK + 0.01) * kPi / 180);
  std::vector<int32_t> star, polys;
  const int32_t count = store.rPolygons.Count();
  for (int32_t T = 0; T < count; ++T) {
    const TTopoPolygonRec& t = store.rPolygons[T];
    if (t.rPointIdList.Count() != 3) continue;
    const int32_t c[3] = {t.rPointIdList[0], t.rPointIdList[1], t.rPointIdList[2]};
    if (!HasAngleBelow(store.Pt(c[0]), store.Pt(c[1]), store.Pt(c[2]), cosLimit)) continue;
    if (!(SmallestAngle(store.Pt(c[0]), store.Pt(c[1]), store.Pt(c[2])) < AFM_MINSZOG_FOK)) continue;
    for (int32_t p : c) {
      if (p < rFirstNewPointIdx) continue;
      // The triangles around p; a point with anything else around it stays.
      star.clear();
      bool plain = true;
      TrianglesAround(store, p, polys);
      for (size_t i = 0; i < polys.size() && plain; ++i) {
        const TTopoPolygonRec& q = store.rPolygons[polys[i]];
        plain = q.rPointIdList.Count() == 3 && q.rPointIdList.IndexOf(p) >= 0;
        if (std::find(star.begin(), star.end(), polys[i]) == star.end()) star.push_back(polys[i]);
      }
      if (!plain || star.size() < 3) continue;
      // The far sides must close a ring around p: then no triangle at p is
      // missing from its list and moving it inside the ring keeps the mesh.
      std::vector<int32_t> after, before;
      for (int32_t k : star) {
        const auto& pts = store.rPolygons[k].rPointIdList;
        const int32_t at = pts.IndexOf(p);
        after.push_back(pts[(at + 1) % 3]);
        before.push_back(pts[(at + 2) % 3]);
      }
      std::sort(after.begin(), after.end());
      std::sort(before.begin(), before.end());
      if (after != before || std::adjacent_find(after.begin(), after.end()) != after.end()) continue;
      // The largest cosine of an angle of the star with p at a place (the
      // cosine of its smallest angle: no triangle's smallest angle passes 60
      // degrees), 2 when a triangle turns over.
      auto worstAt = [&](TTopoPoint at) {
        double worst = -1;
        for (int32_t k : star) {
          const auto& pts = store.rPolygons[k].rPointIdList;
          TTopoPoint v[3];
          for (int32_t i = 0; i < 3; ++i) v[i] = pts[i] == p ? at : store.Pt(pts[i]);
          const double area2 = (v[1].X - v[0].X) * (v[2].Y - v[0].Y) - (v[1].Y - v[0].Y) * (v[2].X - v[0].X);
          if (!(area2 > 2 * kAreaLimit)) return 2.0;
          for (int32_t i = 0; i < 3; ++i) {
            const TTopoPoint a = v[i], b = v[(i + 1) % 3], c = v[(i + 2) % 3];
            const double ux = b.X - a.X, uy = b.Y - a.Y, wx = c.X - a.X, wy = c.Y - a.Y;
            worst = std::max(worst, (ux * wx + uy * wy) / std::sqrt((ux * ux + uy * uy) * (wx * wx + wy * wy)));
          }
        }
        return worst;
      };
      const TTopoPoint from = store.Pt(p);
      double edge = 0;
      for (int32_t k : star)
        for (int32_t i = 0; i < 3; ++i) edge = std::max(edge, Distance(from, store.Pt(store.rPolygons[k].rPointIdList[i])));
      TTopoPoint best = from;
      double bestWorst = worstAt(from);
      const double start = bestWorst;
      // A pattern search: eight directions, the step halved when none helps.
      static const double kDir[8][2] = {{1, 0}, {0.70710678118654752, 0.70710678118654752}, {0, 1},
                                        {-0.70710678118654752, 0.70710678118654752}, {-1, 0},
                                        {-0.70710678118654752, -0.70710678118654752}, {0, -1},
                                        {0.70710678118654752, -0.70710678118654752}};
      for (double step = edge / 8; step > edge * 1e-3;) {
        bool better = false;
        for (const auto& d : kDir) {
          const TTopoPoint at{best.X + step * d[0], best.Y + step * d[1]};
          const double w = worstAt(at);
          if (w < bestWorst - 1e-12) {
            bestWorst = w;
            best = at;
            better = true;
          }
        }
        if (!better) step /= 2;
      }
      if (bestWorst < start - 1e-12) {
        TTopoPointRec& w = store.rPoints.W(p);
        w.X = best.X;
        w.Y = best.Y;
        moved = true;
        // The area and box of a polygon follow from the places of its
        // corners: only those of the polygons at p change, and p's own list
        // holds them all.
        const auto& own = store.rPoints[p].rPolygonIdList;
        for (int32_t i = 0; i < own.Count(); ++i) store.rPolygons.ClearCache(own[i]);
      }
    }
  }
  return moved;
}

namespace {

typedef double TPair __attribute__((vector_size(16)));

// The data of the Laplacian smoothing's steps over the moved points i = 0,
// 1, ... (point first + i), each point its x and y in one register: the
// same sums, in the same order. Nearly every point takes the mean of at
// most kSlots neighbours from its own kSlots places, its list padded in
// front with the zero place past the points, so that the loop over a
// point's neighbours keeps one length from point to point and the
// processor runs ahead into the next points instead of stalling on a
// mispredicted end. Adding +0 changes no sum here: a sum started at +0 is
// never -0. The others, the odd points, have no neighbours, or more, or
// have their moves checked against turning a triangle over; a cursor over
// them walks along with each step.
struct TLaplaceSweep {
  static constexpr int32_t kSlots = 8;
  // kSlots for each point i (unused at an odd point), as byte offsets into
  // xy: a neighbour's place is then one load and one add, with no widening
  // or scaling of an index.
  const uint32_t* slots;
  const TPair* divisor;    // the number of neighbours of point i, twice
  TPair* xy;               // every point, and the zero place past them
  TPair* moved;            // xy + first
  const size_t* odd;       // the odd points ascending, then one past them all
  const int32_t* oddStart; // the neighbours of the k-th odd point in oddItems
  const int32_t* oddItems;
  // The triangles of the k-th odd point whose moves are checked, as the
  // pairs of corners after it.
  const int32_t* guardStart;
  const int32_t* guardItems;

  // Where a step is: the next odd point and its place in `odd`.
  struct TCursor {
    size_t k, next;
  };
  TCursor Start() const { return {0, odd[0]}; }

  [[gnu::always_inline]] void Update(size_t i, TCursor& c) const {
    if (i == c.next) [[unlikely]] {
      Odd(i, c.k);
      c.next = odd[++c.k];
      return;
    }
    const uint32_t* v = slots + static_cast<size_t>(kSlots) * i;
    const char* base = reinterpret_cast<const char*>(xy);
    TPair sum = {0, 0};
    // Unrolled: the sums keep their order, and the loop's own counting
    // would take half of the instructions of a point's move.
#pragma GCC unroll 8
    for (int32_t j = 0; j < kSlots; ++j) sum += *reinterpret_cast<const TPair*>(base + v[j]);
    moved[i] = sum / divisor[i];
    TopoProcessMessages();
  }
  [[gnu::noinline]] void Odd(size_t i, size_t k) const {
    const int32_t b = oddStart[k], e = oddStart[k + 1];
    if (b == e) return;
    TPair sum = {0, 0};
    for (int32_t j = b; j < e; ++j) sum += xy[oddItems[j]];
    const TPair to = sum / divisor[i];
    for (int32_t g = guardStart[k]; g < guardStart[k + 1]; g += 2) {
      const TPair q = xy[guardItems[g]], r = xy[guardItems[g + 1]];
      const double area2 = (q[0] - to[0]) * (r[1] - to[1]) - (q[1] - to[1]) * (r[0] - to[0]);
      if (!(area2 > 2 * kAreaLimit)) {
        TopoProcessMessages();
        return;
      }
    }
    moved[i] = to;
    TopoProcessMessages();
  }
  // One step over points 0 .. count - 1.
  void Step(size_t count) const {
    const TLaplaceSweep s = *this;
    TCursor c = s.Start();
    for (size_t i = 0; i < count; ++i) s.Update(i, c);
  }
};

}  // namespace

void TAFMesh::Smooth(int32_t kind, TTopoClass& store, bool withProgress, int32_t steps) {
  store.PurgeEmptyReferences();
  for (int32_t k = 0; k < store.rPolygons.Count(); ++k) store.rPolygons.ClearCache(k);
  if (kind != 0 && kind != 1) return;
  const int32_t n = store.rPoints.Count();
  const int32_t first = std::max(0, rFirstNewPointIdx);
  TArenaVector<double> xy(static_cast<size_t>(2 * n));
  for (int32_t p = 0; p < n; ++p) {
    xy[static_cast<size_t>(2 * p)] = store.rPoints[p].X;
    xy[static_cast<size_t>(2 * p + 1)] = store.rPoints[p].Y;
  }
  // Neighbours (kind 0) or triangles (kind 1) of each point, in one array.
  TArenaVector<int32_t> start(static_cast<size_t>(n) + 1, 0), items;
  if (kind == 0) {
    // Room for every line end first, then each point's neighbours in the
    // order of the lines, without duplicates, packed.
    auto usable = [&](const TTopoLineRec& r) {
      return !r.rDoNotUse && r.rP1id != r.rP2id && r.rPolygonIdList.Count() != 0;
    };
    TArenaVector<int32_t> room(static_cast<size_t>(n) + 1, 0), fill(static_cast<size_t>(n), 0);
    for (int32_t l = 0; l < store.rLines.Count(); ++l) {
      const TTopoLineRec& r = store.rLines[l];
      if (!usable(r)) continue;
      ++room[static_cast<size_t>(r.rP1id) + 1];
      ++room[static_cast<size_t>(r.rP2id) + 1];
    }
    for (int32_t p = 0; p < n; ++p) room[static_cast<size_t>(p) + 1] += room[static_cast<size_t>(p)];
    TArenaVector<int32_t> all(static_cast<size_t>(room[static_cast<size_t>(n)]));
    auto add = [&](int32_t a, int32_t b) {
      int32_t* v = all.data() + room[static_cast<size_t>(a)];
      int32_t& count = fill[static_cast<size_t>(a)];
      for (int32_t i = 0; i < count; ++i)
        if (v[i] == b) return;
      v[count++] = b;
    };
    for (int32_t l = 0; l < store.rLines.Count(); ++l) {
      const TTopoLineRec& r = store.rLines[l];
      if (!usable(r)) continue;
      add(r.rP1id, r.rP2id);
      add(r.rP2id, r.rP1id);
    }
    items.reserve(all.size());
    for (int32_t p = 0; p < n; ++p) {
      const int32_t* v = all.data() + room[static_cast<size_t>(p)];
      items.insert(items.end(), v, v + fill[static_cast<size_t>(p)]);
      start[static_cast<size_t>(p) + 1] = static_cast<int32_t>(items.size());
    }
  } else {
    std::vector<std::vector<int32_t>> tri(static_cast<size_t>(n));
    for (int32_t k = 0; k < store.rPolygons.Count(); ++k) {
      const auto& pts = store.rPolygons[k].rPointIdList;
      if (pts.Count() != 3) continue;
      for (int32_t i = 0; i < 3; ++i)
        if (pts[i] >= first) {
          auto& v = tri[static_cast<size_t>(pts[i])];
          if (v.empty() || v.back() != k) v.push_back(k);
        }
    }
    for (int32_t p = 0; p < n; ++p) {
      const auto& v = tri[static_cast<size_t>(p)];
      start[static_cast<size_t>(p) + 1] = start[static_cast<size_t>(p)] + 3 * static_cast<int32_t>(v.size());
      for (int32_t k : v)
        for (int32_t i = 0; i < 3; ++i) items.push_back(store.rPolygons[k].rPointIdList[i]);
    }
  }
  if (kind == 0) {
    const size_t moved = static_cast<size_t>(std::max(0, n - first));
    constexpr int32_t kSlots = TLaplaceSweep::kSlots;
    TArenaVector<TPair> at(static_cast<size_t>(n) + 1);
    for (int32_t p = 0; p < n; ++p) at[static_cast<size_t>(p)] = TPair{xy[2 * static_cast<size_t>(p)], xy[2 * static_cast<size_t>(p) + 1]};
    at[static_cast<size_t>(n)] = TPair{0, 0};
    // Near short input edges the sizes change fast, and the mean of a
    // point's neighbours can lie beyond a short edge: there a move that
    // would turn one of the point's triangles over is left out. Each such
    // point lists its triangles as the pairs of corners after it.
    TArenaVector<int32_t> guardStart, guardItems;
    if (!fSizeField.Empty() && AFM_LATLAG > 0) {
      guardStart.assign(moved + 1, 0);
      std::vector<char> guarded(moved, 0);
      for (size_t i = 0; i < moved; ++i)
        guarded[i] = fSizeField.SizeAt(store.Pt(first + static_cast<int32_t>(i))) < AFM_LATLAG;
      auto corners = [&](auto&& visit) {
        for (int32_t k = 0; k < store.rPolygons.Count(); ++k) {
          const auto& pts = store.rPolygons[k].rPointIdList;
          if (pts.Count() != 3) continue;
          for (int32_t c = 0; c < 3; ++c) {
            const int32_t p = pts[c];
            if (p >= first && guarded[static_cast<size_t>(p - first)]) visit(static_cast<size_t>(p - first), pts[(c + 1) % 3], pts[(c + 2) % 3]);
          }
        }
      };
      corners([&](size_t i, int32_t, int32_t) { guardStart[i + 1] += 2; });
      for (size_t i = 0; i < moved; ++i) guardStart[i + 1] += guardStart[i];
      guardItems.resize(static_cast<size_t>(guardStart[moved]));
      TArenaVector<int32_t> fillAt(guardStart.begin(), guardStart.end() - 1);
      corners([&](size_t i, int32_t q, int32_t r) {
        guardItems[static_cast<size_t>(fillAt[i]++)] = q;
        guardItems[static_cast<size_t>(fillAt[i]++)] = r;
      });
    }
    // Each point's places, and the lists of the odd points.
    // Every offset, up to the zero place's, must fit in 32 bits; a mesh
    // too large for that takes every point the general way.
    const bool offsetsFit = (static_cast<uint64_t>(n) + 1) * sizeof(TPair) <= UINT32_MAX;
    auto offsetOf = [](int32_t p) { return static_cast<uint32_t>(static_cast<size_t>(p) * sizeof(TPair)); };
    TArenaVector<uint32_t> slots(offsetsFit ? static_cast<size_t>(kSlots) * moved : 0, offsetsFit ? offsetOf(n) : 0);
    TArenaVector<TPair> divisor(moved);
    TArenaVector<size_t> odd;
    TArenaVector<int32_t> oddStart(1, 0), oddItems, oddGuardStart(1, 0), oddGuardItems;
    for (size_t i = 0; i < moved; ++i) {
      const size_t p = static_cast<size_t>(first) + i;
      const int32_t b = start[p], e = start[p + 1], c = e - b;
      const double k = c;
      divisor[i] = TPair{k, k};
      const bool guarded = !guardStart.empty() && guardStart[i + 1] > guardStart[i];
      if (c > 0 && c <= kSlots && !guarded && offsetsFit) {
        std::transform(items.begin() + b, items.begin() + e, slots.begin() + static_cast<ptrdiff_t>(kSlots * i + static_cast<size_t>(kSlots - c)), offsetOf);
        continue;
      }
      odd.push_back(i);
      oddItems.insert(oddItems.end(), items.begin() + b, items.begin() + e);
      oddStart.push_back(static_cast<int32_t>(oddItems.size()));
      if (guarded)
        oddGuardItems.insert(oddGuardItems.end(), guardItems.begin() + guardStart[i], guardItems.begin() + guardStart[i + 1]);
      oddGuardStart.push_back(static_cast<int32_t>(oddGuardItems.size()));
    }
    odd.push_back(SIZE_MAX);
    const TLaplaceSweep sweep{slots.data(), divisor.data(), at.data(), at.data() + first, odd.data(),
                              oddStart.data(), oddItems.data(), oddGuardStart.data(), oddGuardItems.data()};
    // Several steps run at once, each `lag` points behind the one before,
    // where no point has a moving neighbour further than `lag` places from
    // it: every update then reads the very values it reads when the steps
    // run one after another, while the steps' chains of sums and divisions
    // overlap in the processor.
    size_t lag = 0;
    for (size_t i = 0; i < moved; ++i) {
      const size_t p = static_cast<size_t>(first) + i;
      for (int32_t j = start[p]; j < start[p + 1]; ++j) {
        const int32_t q = items[static_cast<size_t>(j)];
        if (q < first || q >= n) continue;
        const size_t qs = static_cast<size_t>(q);
        lag = std::max(lag, p > qs ? p - qs : qs - p);
      }
    }
    // Two at once gain most here; more outgrow the caches.
    const int32_t together = lag * 8 <= moved ? 2 : 1;
    // A pair of steps: the first alone over its first `lag` points, then
    // point t of the first and point t - lag of the second in turn, then the
    // second alone over its last `lag`; the second starts after the first's
    // point `lag` (lag < moved / 8 here), where it told its progress.
    auto steps2 = [&](int32_t step) {
      if (withProgress) Notify(2, static_cast<double>(step) / steps);
      const TLaplaceSweep s = sweep;
      TLaplaceSweep::TCursor a = s.Start(), b = s.Start();
      for (size_t t = 0; t < lag; ++t) s.Update(t, a);
      s.Update(lag, a);
      if (withProgress) Notify(2, static_cast<double>(step + 1) / steps);
      s.Update(0, b);
      for (size_t t = lag + 1; t < moved; ++t) {
        s.Update(t, a);
        s.Update(t - lag, b);
      }
      for (size_t t = moved; t < moved + lag; ++t) s.Update(t - lag, b);
    };
    for (int32_t step = 0; step < steps && !rStopped; step += together) {
      if (moved == 0) continue;
      if (together == 2 && steps - step >= 2) {
        steps2(step);
      } else {
        if (withProgress) Notify(2, static_cast<double>(step) / steps);
        sweep.Step(moved);
      }
    }
    for (int32_t p = 0; p < n; ++p) {
      xy[2 * static_cast<size_t>(p)] = at[static_cast<size_t>(p)][0];
      xy[2 * static_cast<size_t>(p) + 1] = at[static_cast<size_t>(p)][1];
    }
  }
  for (int32_t step = 0; kind != 0 && step < steps && !rStopped; ++step) {
    if (withProgress) Notify(2, static_cast<double>(step) / steps);
    for (int32_t p = first; p < n; ++p) {
      const int32_t b = start[static_cast<size_t>(p)], e = start[static_cast<size_t>(p) + 1];
      if (b == e) continue;
      if (kind == 0) {
        double sx = 0, sy = 0;
        for (int32_t i = b; i < e; ++i) {
          sx += xy[static_cast<size_t>(2 * items[static_cast<size_t>(i)])];
          sy += xy[static_cast<size_t>(2 * items[static_cast<size_t>(i)] + 1)];
        }
        xy[static_cast<size_t>(2 * p)] = sx / (e - b);
        xy[static_cast<size_t>(2 * p + 1)] = sy / (e - b);
      } else {
        double sw = 0, sx = 0, sy = 0;
        for (int32_t i = b; i < e; i += 3) {
          const int32_t a = items[static_cast<size_t>(i)], c = items[static_cast<size_t>(i) + 1],
                        d = items[static_cast<size_t>(i) + 2];
          const TTopoPoint A{xy[static_cast<size_t>(2 * a)], xy[static_cast<size_t>(2 * a + 1)]};
          const TTopoPoint B{xy[static_cast<size_t>(2 * c)], xy[static_cast<size_t>(2 * c + 1)]};
          const TTopoPoint C{xy[static_cast<size_t>(2 * d)], xy[static_cast<size_t>(2 * d + 1)]};
          const double w = TriangleArea(A, B, C);
          sw += w;
          sx += w * (A.X + B.X + C.X) / 3;
          sy += w * (A.Y + B.Y + C.Y) / 3;
        }
        // A point whose triangles have no area stays where it is.
        if (sw > 0) {
          xy[static_cast<size_t>(2 * p)] = sx / sw;
          xy[static_cast<size_t>(2 * p + 1)] = sy / sw;
        }
      }
      TopoProcessMessages();
    }
  }
  for (int32_t p = first; p < n; ++p) {
    const double x = xy[static_cast<size_t>(2 * p)], y = xy[static_cast<size_t>(2 * p + 1)];
    if (x != store.rPoints[p].X || y != store.rPoints[p].Y) {
      TTopoPointRec& w = store.rPoints.W(p);
      w.X = x;
      w.Y = y;
    }
  }
}

bool TAFMesh::SplitBoundaryBridges() {
  if (rStopped) return false;
  TTopoClass& nt = *rNewTopoData;
  nt.PurgeEmptyReferences();
  // Whether two boundary points share an input polygon, compared by place.
  auto shareInput = [&](TTopoPoint a, TTopoPoint b) {
    const TTopoClass& it = *rInitialTopo;
    std::unordered_set<int32_t> pa;
    for (int32_t p = 0; p < it.rPoints.Count(); ++p)
      if (SamePoint(it.Pt(p), a))
        for (int32_t i = 0; i < it.rPoints[p].rPolygonIdList.Count(); ++i) pa.insert(it.rPoints[p].rPolygonIdList[i]);
    for (int32_t p = 0; p < it.rPoints.Count(); ++p)
      if (SamePoint(it.Pt(p), b))
        for (int32_t i = 0; i < it.rPoints[p].rPolygonIdList.Count(); ++i)
          if (pa.count(it.rPoints[p].rPolygonIdList[i])) return true;
    return false;
  };
  std::vector<int32_t> newPoints;
  bool any = false;
  for (bool again = true; again && !rStopped;) {
    again = false;
    for (int32_t k = 0; k < nt.rPolygons.Count() && !again; ++k) {
      const int32_t cnt = nt.rPolygons[k].rLineIdList.Count();
      for (int32_t i = 0; i < cnt && !again; ++i) {
        const int32_t l = nt.rPolygons[k].rLineIdList[i];
        const int32_t A = nt.rLines[l].rP1id, B = nt.rLines[l].rP2id;
        if (A >= nt.rFirstNewPointIdx || B >= nt.rFirstNewPointIdx || A == B) continue;
        const bool single = A >= nt.rFirstInnerPointIdx || B >= nt.rFirstInnerPointIdx;
        if (!single && !(l >= nt.rFirstNewLineIdx && !shareInput(nt.Pt(A), nt.Pt(B)))) continue;
        const int32_t o = nt.rLines.FindLine(B, A);
        if (o < 0 || nt.rLines[o].rPolygonIdList.Count() == 0) continue;
        const int32_t k2 = nt.rLines[o].rPolygonIdList[0];
        const TTopoPoint a = nt.Pt(A), b = nt.Pt(B);
        const int32_t M = nt.AddPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        newPoints.push_back(M);
        // In each polygon the line is replaced by its halves, M between.
        for (const auto& [poly, line] : {std::pair{k, l}, std::pair{k2, o}}) {
          const int32_t pos = nt.rPolygons[poly].rLineIdList.IndexOf(line);
          if (pos < 0) continue;
          const int32_t s = nt.rLines[line].rP1id, e = nt.rLines[line].rP2id;
          const int32_t h1 = nt.AddLine(s, M), h2 = nt.AddLine(M, e);
          for (int32_t h : {h1, h2}) {
            nt.rLines.W(h).rPolygonIdList.Add(poly, false);
            nt.rPoints.W(M).rLineIdList.Add(h, true);
          }
          nt.rPoints.W(s).rLineIdList.Add(h1, true);
          nt.rPoints.W(e).rLineIdList.Add(h2, true);
          nt.rPoints.W(M).rPolygonIdList.Add(poly, false);
          nt.PolySetLine(poly, pos, h1);
          nt.PolyInsertLine(poly, pos + 1, h2);
          nt.PolyInsertPoint(poly, pos + 1, M);
          nt.rPolygons.ClearCache(poly);
          TTopoLineRec& old = nt.rLines.W(line);
          old.rP2id = old.rP1id;
          old.rPolygonIdList.Clear();
        }
        any = again = true;
      }
    }
  }
  // The reference store takes the split mesh once, after the search: nothing
  // here reads it, and a copy of the working store taken at each split would
  // share its chunks, so that every later write to the working store first
  // copied the chunk it fell in.
  if (!any) return false;
  const std::unordered_set<int32_t> made(newPoints.begin(), newPoints.end());
  const int32_t polys = nt.rPolygons.Count();
  for (int32_t k = 0; k < polys && !rStopped; ++k) {
    const int32_t n = nt.rPolygons[k].rPointIdList.Count();
    if (n < 4 || n > 6) continue;
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i)
      if (made.count(nt.rPolygons[k].rPointIdList[i])) at = i;
    if (at < 0) continue;
    auto line = [&](int32_t pos) { return nt.rPolygons[k].rLineIdList[((pos % n) + n) % n]; };
    auto point = [&](int32_t pos) { return nt.rPolygons[k].rPointIdList[((pos % n) + n) % n]; };
    if (n == 4) {
      nt.AddTriangleAtLine(k, line(at), point(at + 2), {});
    } else if (n == 5) {
      if (point(at + 2) < nt.rFirstNewPointIdx)
        nt.AddTriangleAtLine(k, line(at - 2), point(at), {});
      else
        nt.AddTriangleAtLine(k, line(at), point(at + 2), {});
    } else {
      int32_t pos = at;
      for (int c = 0; c < 3; ++c) {
        const int32_t m = nt.rPolygons[k].rPointIdList.Count();
        if (m < 3) break;
        const int32_t l = nt.rPolygons[k].rLineIdList[pos % m];
        const int32_t apex = nt.rPolygons[k].rPointIdList[(pos + 2) % m];
        nt.AddTriangleAtLine(k, l, apex, {});
        ++pos;
      }
    }
  }
  rTopoData->Assign(&nt, false);
  InitFront(false, true);
  TTopoClass& fresh = *rNewTopoData;
  for (int32_t k : std::vector<int32_t>(rFrontPolys)) {
    const auto& pts = fresh.rPolygons[k].rPointIdList;
    if (pts.Count() != 4) continue;
    const TTopoPoint p0 = fresh.Pt(pts[0]), p1 = fresh.Pt(pts[1]), p2 = fresh.Pt(pts[2]), p3 = fresh.Pt(pts[3]);
    const double qa = std::min(TriangleQuality(p0, p3, p2), TriangleQuality(p0, p2, p1));
    const double qb = std::min(TriangleQuality(p0, p3, p1), TriangleQuality(p1, p3, p2));
    const int32_t apex = qa >= qb ? pts[3] : pts[2];
    fresh.AddTriangleAtLine(k, fresh.rPolygons[k].rLineIdList[0], apex, {});
  }
  return true;
}
