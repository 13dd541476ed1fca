// Surfaces found by their corners, edges and points.
#include <algorithm>
#include <cmath>

#include "foundation/geometry/LineGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

// Corners count from 1, while the record's array starts at 0. A corner number outside the
// surface's own count yields a default point instead of an error, so a caller that needs a real
// position must check the number first.
void TDBFeluletObj::GetCornerPoint(int64_t i, int corner, TVector3& p) const {
  const TSurfaceRec& r = Surface(i);
  if (corner < 1 || corner > CornersOf(r)) {
    p = TVector3{};
    return;
  }
  nodes_->GetCoord(r.Corners[corner - 1], p);
}

// Appends to edges without clearing it, so hits from several surfaces can be gathered in one list;
// the result tells whether this call added one.
bool TDBFeluletObj::FindEdgesAtPoint(const TVector3& p, int64_t i, std::vector<int32_t>& edges) const {
  const double tol = database_->ModelTolerance();
  const TDBVonalObj& lines = database_->Lines();
  const TSurfaceRec& r = Surface(i);
  bool found = false;
  for (int k = 0; k < CornersOf(r); ++k) {
    const int32_t e = r.Edges[k];
    if (e < 1 || e > lines.Count()) continue;
    TVector3 a, b, foot;
    lines.GetEndPoints(e, a, b);
    if (!ProjectPointOnLine(a, b, p, foot)) continue;
    const bool nearEnd = PointDistance(foot, a) <= tol || PointDistance(foot, b) <= tol;
    // The foot lies on the unbounded line through a and b. This test keeps it within the edge's
    // extent, widened by the tolerance on each axis; the distance from foot to p is then checked
    // separately.
    const bool inBox = foot.x >= std::min(a.x, b.x) - tol && foot.x <= std::max(a.x, b.x) + tol &&
                       foot.y >= std::min(a.y, b.y) - tol && foot.y <= std::max(a.y, b.y) + tol &&
                       foot.z >= std::min(a.z, b.z) - tol && foot.z <= std::max(a.z, b.z) + tol;
    if ((nearEnd || inBox) && PointDistance(foot, p) < tol) {
      edges.push_back(e);
      found = true;
    }
  }
  return found;
}

// The plane goes through corners 1 and 2 and the centre, not through three corners. The result is
// that of PlaneFrom3Points, so it has to be checked before the coefficients are used.
bool TDBFeluletObj::GetPlane(int64_t i, double& nx, double& ny, double& nz, double& d) const {
  TVector3 a, b, m;
  GetCornerPoint(i, 1, a);
  GetCornerPoint(i, 2, b);
  GetCentre(i, m);
  return PlaneFrom3Points(a, b, m, nx, ny, nz, d);
}

namespace {

bool InRange(int32_t i, int64_t n) { return i >= 1 && i <= n; }

// The lowest surface in the chains of the keys that passes the test; the
// chains list their surfaces in ascending order.
template <class Test>
int64_t LowestInChains(TChainFile& chain, std::initializer_list<int32_t> keys, const Test& test) {
  int64_t best = 0;
  for (const int32_t key : keys) {
    if (key == 0) continue;
    int32_t s = 0;
    // The position in the chain is kept in the chain object itself, so the test must not walk the
    // same chain.
    chain.First(key);
    while (chain.NextPayload(&s) != 0) {
      // A later chain can only improve on best with a smaller number. If the first key gave 12 and
      // the next chain lists 7 and 12, then 7 is tested, and at 12 the walk stops.
      if (best != 0 && s >= best) break;
      if (test(s)) {
        best = s;
        break;
      }
    }
  }
  return best;
}

template <class Test>
int64_t LowestInScan(int64_t count, const Test& test) {
  for (int64_t i = 1; i <= count; ++i)
    if (test(i)) return i;
  return 0;
}

}  // namespace

// The searches go through the node and line indexes when every key is a
// record of their table; any other key (a damaged record may hold one) is
// answered by the full scan, so both give the same lowest surface.

int64_t TDBFeluletObj::FindQuadByDiagonal(int32_t a, int32_t b) const {
  auto same = [a, b](int32_t p, int32_t q) { return (p == a && q == b) || (p == b && q == a); };
  auto test = [&](int64_t i) {
    const TSurfaceRec& r = Surface(i);
    return r.CornerCount == 4 && (same(r.Corners[0], r.Corners[2]) || same(r.Corners[1], r.Corners[3]));
  };
  // A match has a as a corner, so the chain of a alone holds all candidates, and b needs no range
  // check.
  if (!InRange(a, nodes_->Count())) return LowestInScan(Count(), test);
  return LowestInChains(nodes_->GetSurfaceChain(), {a}, test);
}

int64_t TDBFeluletObj::FindByCorners(int32_t a, int32_t b, int32_t c, int32_t d) const {
  auto test = [&](int64_t i) {
    const TSurfaceRec& r = Surface(i);
    // As the node index lists them: only triangles and quadrilaterals.
    const int n = r.CornerCount;
    if (n != 3 && n != 4) return false;
    for (int k = 0; k < n; ++k) {
      const int32_t x = r.Corners[k];
      // For a triangle the keys are a, b and d; c counts for quadrilaterals, and 0 there means not
      // given.
      if (!(x == a || x == b || x == d || (n == 4 && c != 0 && x == c))) return false;
    }
    return true;
  };
  const int64_t nodeCount = nodes_->Count();
  if (!InRange(a, nodeCount) || !InRange(b, nodeCount) || !InRange(d, nodeCount) ||
      (c != 0 && !InRange(c, nodeCount)))
    return LowestInScan(Count(), test);
  return LowestInChains(nodes_->GetSurfaceChain(), {a, b, c, d}, test);
}

int64_t TDBFeluletObj::FindByEdges(int32_t e1, int32_t e2, int32_t e3, int32_t e4) const {
  const int zeros = (e3 == 0) + (e4 == 0);
  auto test = [&](int64_t i) {
    const TSurfaceRec& r = Surface(i);
    const int n = CornersOf(r);
    // An edge given as 0 counts as a hit in advance. Triangle 11, 12, 13 asked for as (11, 12, 0,
    // 13) starts at 1 and reaches 4 with its three edges. At most two hits come free, so a match
    // contains a given edge and lies in its chain.
    int hits = zeros;
    for (int k = 0; k < n; ++k) {
      const int32_t e = r.Edges[k];
      hits += e == e1 || e == e2 || (e4 != 0 && e == e4) || (n == 4 && e3 != 0 && e == e3);
    }
    return hits == 4;
  };
  TDBVonalObj& lines = database_->Lines();
  const int64_t lineCount = lines.Count();
  if (!InRange(e1, lineCount) || !InRange(e2, lineCount) || (e3 != 0 && !InRange(e3, lineCount)) ||
      (e4 != 0 && !InRange(e4, lineCount)))
    return LowestInScan(Count(), test);
  return LowestInChains(lines.GetSurfaceChain(), {e1, e2, e3, e4}, test);
}
