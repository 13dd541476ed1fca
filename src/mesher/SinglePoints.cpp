// Single interior points become mesh nodes: each is surrounded by a small star
// of triangles whose outer ring becomes a front polygon.
#include <algorithm>
#include <cmath>

#include "mesher/AFMesh.h"

using namespace TopoMath;

namespace {

// A candidate for the ring around a single point, with its direction and distance as seen from
// there.
struct TEntry {
  int32_t point;
  double azimuth;
  double distance;
};

// The turn from one direction to the next, wrapped past the full circle: from 350 to 10 degrees
// gives 20. With addWhenZero, equal directions count as a full turn instead of none.
double Gap(double from, double to, bool addWhenZero) {
  double g = to - from;
  if (g < 0 || (addWhenZero && g == 0)) g += 2 * kPi;
  return g;
}

}  // namespace

// Surrounds those points of first..last that have no lines yet; -1 for either bound takes the
// single points of the input. An empty range, a failed star or a stop gives false.
bool TAFMesh::InsertSinglePoints(TTopoClass& store, int32_t first, int32_t last, double c) {
  if (rStopped) return false;
  if (first == -1 || last == -1) {
    first = store.rFirstInnerPointIdx;
    last = rFirstNewPointIdx - 1;
  }
  last = std::min(last, store.rPoints.Count() - 1);
  if (first < 0 || first > last) return false;
  // With star points at distance c, a point farther away than this is more than AFM_MINDIST * c
  // from each of them.
  const double R = (AFM_MINDIST + 1) * c;
  // The whole range is tested before the first star is made, so a refusal here comes before
  // anything is added.
  for (int32_t p = first; p <= last; ++p)
    if (store.SegmentCrossesLines(store.Pt(p), store.Pt(p), nullptr, true)) {
      ReportError(1301, {store.Pt(p)});
      return false;
    }
  bool ok = true;
  std::vector<int32_t> near;
  for (int32_t s = first; s <= last && ok; ++s) {
    // A point with lines is in the mesh already, for example through the ring of an earlier star.
    if (store.rPoints[s].rLineIdList.Count() != 0) continue;
    const TTopoPoint S = store.Pt(s);
    // Near short input edges the star is as small as the triangles there.
    const double cs = fSizeField.Empty() ? c : std::min(c, fSizeField.SizeAt(S));
    const double Rs = cs == c ? R : (AFM_MINDIST + 1) * cs;
    std::vector<TEntry> e;
    if (TTopoAccelerator* index = store.Accelerator()) {
      // A point within Rs lies in the square of half side Rs, give or take
      // the rounding of the distance.
      const double r = Rs * (1 + 1e-9) + 1e-300;
      index->PointsInBox({S.X - r, S.Y - r}, {S.X + r, S.Y + r}, near);
      // Sorting gives the candidates the same ascending order as the full scan below.
      std::sort(near.begin(), near.end());
    } else {
      near.resize(static_cast<size_t>(store.rPoints.Count()));
      for (int32_t p = 0; p < store.rPoints.Count(); ++p) near[static_cast<size_t>(p)] = p;
    }
    for (int32_t p : near) {
      // A point the mesher made that no polygon lists was merged away in a
      // store not compacted since: it is no longer part of the mesh.
      if (p == s || (p >= rFirstNewPointIdx && store.rPoints[p].rPolygonIdList.Count() == 0)) continue;
      const double d = Distance(store.Pt(p), S);
      if (d <= Rs) e.push_back({p, Azimuth(store.Pt(p), S), d});
    }
    if (e.empty()) {
      for (int k = 0; k < 6; ++k) {
        const TTopoPoint q = PolarPoint(S, k * kPi / 3, cs);
        e.push_back({store.AddPoint(q.X, q.Y), k * kPi / 3, cs});
      }
    } else if (e.size() == 1) {
      // A lone neighbour is entered twice, so that the gap from it to itself can be filled as one
      // full turn.
      e.push_back(e[0]);
    }
    for (size_t i = 0; i < e.size(); ++i)
      for (size_t j = i + 1; j < e.size(); ++j)
        if (e[j].azimuth < e[i].azimuth) std::swap(e[i], e[j]);
    // Thin out entries closer in direction than the minimum angle.
    for (size_t i = 0; i < e.size() && e.size() > 1;) {
      const size_t n = (i + 1) % e.size();
      if (Gap(e[i].azimuth, e[n].azimuth, false) < AFM_MINSZOG && e[i].point != e[n].point) {
        // The farther entry goes and i stays, so the survivor is measured against its new
        // neighbour. If n has wrapped to 0 and that entry goes, i moves down with the rest.
        const size_t drop = e[n].distance > e[i].distance ? n : i;
        e.erase(e.begin() + static_cast<std::ptrdiff_t>(drop));
        if (drop < i) --i;
      } else {
        ++i;
      }
    }
    // Fill wide gaps with new points.
    const bool twin = e.size() == 2 && e[0].point == e[1].point;
    {
      std::vector<TEntry> filled;
      const size_t n0 = e.size();
      for (size_t i = 0; i < n0; ++i) {
        filled.push_back(e[i]);
        if (twin && i == 1) break;
        const TEntry& next = e[(i + 1) % n0];
        const double gap = Gap(e[i].azimuth, next.azimuth, true);
        if (gap <= kPi / 2) continue;
        // A gap of 120 degrees gets 2 points, 40 degrees apart. A twin's full turn gives 6 less 1,
        // so 5 points at steps of 60 degrees.
        double D = RoundEven(gap / (kPi / 3));
        if (twin) D -= 1;
        const double r = (cs + e[i].distance + next.distance) / 3;
        for (int32_t k = 1; k <= static_cast<int32_t>(D); ++k) {
          double az = e[i].azimuth + k * gap / (D + 1);
          if (az >= 2 * kPi) az -= 2 * kPi;
          const TTopoPoint q = PolarPoint(S, az, r);
          filled.push_back({store.AddPoint(q.X, q.Y), az, r});
        }
      }
      if (twin) filled.pop_back();
      e.swap(filled);
    }
    // Entries that the centre reaches only across a line cannot be joined to it by a triangle.
    e.erase(std::remove_if(e.begin(), e.end(),
                           [&](const TEntry& x) {
                             return store.SegmentCrossesLines(S, store.Pt(x.point), nullptr, true);
                           }),
            e.end());
    if (e.size() < 2) {
      ReportError(1302, {S});
      ok = false;
      break;
    }
    if (e.size() == 2 &&
        store.SegmentCrossesLines(store.Pt(e[0].point), store.Pt(e[1].point), nullptr, true)) {
      ReportError(1303, {S, store.Pt(e[0].point), store.Pt(e[1].point)});
      ok = false;
      break;
    }
    std::vector<int32_t> ring;
    for (size_t i = 0; i < e.size(); ++i) {
      const TEntry& next = e[(i + 1) % e.size()];
      ring.push_back(e[i].point);
      const TTopoPoint a = store.Pt(e[i].point), b = store.Pt(next.point);
      // Where two neighbours cannot form a triangle with the centre, as with a gap of 190 degrees,
      // the ring passes through the centre itself.
      if (Gap(e[i].azimuth, next.azimuth, true) >= kPi || store.SegmentCrossesLines(a, b, nullptr, true) ||
          store.TriangleHoldsPoint(a, b, S))
        ring.push_back(s);
    }
    // The ring needs at least four points, so a ring of three is split at the middle of its
    // longest side. Side 2 closes the ring, hence its new point may stand at the front.
    if (ring.size() == 3) {
      size_t longest = 0;
      double len = -1;
      for (size_t i = 0; i < 3; ++i) {
        const double d = Distance(store.Pt(ring[i]), store.Pt(ring[(i + 1) % 3]));
        if (d > len) {
          len = d;
          longest = i;
        }
      }
      const TTopoPoint a = store.Pt(ring[longest]), b = store.Pt(ring[(longest + 1) % 3]);
      const int32_t m = store.AddPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
      if (longest == 2)
        ring.insert(ring.begin(), m);
      else
        ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(longest + 1), m);
    }
    for (size_t i = 0; i < ring.size(); ++i) {
      const int32_t a = ring[i], b = ring[(i + 1) % ring.size()];
      // The triangle runs its outer side from b to a, against the ring's direction from a to b.
      if (a != s && b != s) store.AddPolygonFromPoints({s, b, a}, false);
    }
    // An entry between two visits to the centre has no triangle, and the ring would only run out
    // to it and back. A, B, C, S, D, S becomes A, B, C, S. The higher index is erased first to
    // keep the lower one valid.
    for (bool again = true; again && ring.size() >= 3;) {
      again = false;
      for (size_t i = 0; i < ring.size(); ++i)
        if (ring[i] == s && ring[(i + 2) % ring.size()] == s) {
          const size_t after = (i + 1) % ring.size();
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(std::max(i, after)));
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(std::min(i, after)));
          again = true;
          break;
        }
    }
    if (ring.size() < 4) {
      std::vector<TTopoPoint> pts{S};
      for (int32_t p : ring) pts.push_back(store.Pt(p));
      ReportError(1304, pts);
      ok = false;
      break;
    }
    store.AddPolygonFromPoints(ring, false);
  }
  // A failed star breaks out of the loop and so gets here too.
  store.CleanUp(nullptr);
  return ok && !rStopped;
}
