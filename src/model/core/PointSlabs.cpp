#include "model/core/PointSlabs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/core/CoincidentPoints.h"
#include "solver/WorkerPool.h"

namespace {

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Points so close to a cut that a pair across it may be near are compared
// pair by pair; a cut with more of them than this is given up.
constexpr size_t kMostAtCut = 512;

// The passes over every point go in pieces of at least this many on worker
// threads; what each piece finds is joined in the pieces' order, as one pass
// in point order finds it. Pieces grow beyond it so that there are at most
// kMostPieces of them: each keeps its own counts of the fine bins, whose
// number grows with the points, so that a piece count growing with the
// points too would make those counts grow as their square.
constexpr size_t kPiecePoints = size_t(1) << 15;
constexpr size_t kMostPieces = 64;

size_t PieceOf(size_t n) { return std::max(kPiecePoints, (n + kMostPieces - 1) / kMostPieces); }

TPointSlabs OneSlab(size_t n) {
  TPointSlabs slabs;
  slabs.places.resize(n);
  for (size_t i = 0; i < n; ++i) slabs.places[i] = int32_t(i);
  slabs.begin = {0, n};
  return slabs;
}

}  // namespace

TPointSlabs SlabsForGrouping(std::span<const TVector3> points, double tolerance, size_t slabPoints) {
  const size_t n = points.size();
  // The tolerance as the grouping takes it.
  const double t = std::isnan(tolerance) ? 0.0 : std::max(tolerance, 0.0);
  if (slabPoints == 0 || n <= slabPoints || std::isinf(t)) return OneSlab(n);
  const size_t piece = PieceOf(n), pieces = (n + piece - 1) / piece;
  // body(k, first, end) for each piece k of the points, on the workers.
  auto forEachPiece = [&](const auto& body) {
    solver::ParallelFor(int64_t(pieces), [&](int64_t k) {
      body(size_t(k), size_t(k) * piece, std::min(n, (size_t(k) + 1) * piece));
    });
  };
  // The least and greatest x of the finite points, each the first such in
  // point order (as a pass in that order keeps it, a zero of either sign).
  struct TRange {
    double low = 0, high = 0;
    size_t finite = 0;
    void Take(double lo, double hi, size_t count) {
      if (count == 0) return;
      low = finite == 0 ? lo : std::min(low, lo);
      high = finite == 0 ? hi : std::max(high, hi);
      finite += count;
    }
  };
  std::vector<TRange> ranges(pieces);
  forEachPiece([&](size_t k, size_t first, size_t end) {
    TRange& r = ranges[k];
    for (size_t i = first; i < end; ++i)
      if (Finite(points[i])) r.Take(points[i].x, points[i].x, 1);
  });
  TRange all;
  for (const TRange& r : ranges) all.Take(r.low, r.high, r.finite);
  const double low = all.low, high = all.high;
  const size_t finite = all.finite;
  const double span = high - low;
  if (finite <= slabPoints || !(span > 0) || !std::isfinite(span)) return OneSlab(n);
  // Cuts proposed where a fine count of the points along x passes each
  // multiple of the slab size.
  const size_t wanted = (finite + slabPoints - 1) / slabPoints;
  const size_t bins = 16 * wanted;
  const double width = span / double(bins);
  auto binOf = [&](double x) { return std::min(bins - 1, size_t((x - low) / width)); };
  std::vector<size_t> inBin(bins, 0);
  {
    // Made here, so that the workers only count.
    std::vector<std::vector<size_t>> counted(pieces, std::vector<size_t>(bins, 0));
    forEachPiece([&](size_t k, size_t first, size_t end) {
      std::vector<size_t>& mine = counted[k];
      for (size_t i = first; i < end; ++i)
        if (Finite(points[i])) ++mine[binOf(points[i].x)];
    });
    for (const std::vector<size_t>& mine : counted)
      for (size_t b = 0; b < bins; ++b) inBin[b] += mine[b];
  }
  // A cut stands at the lower edge of its bin.
  std::vector<double> cuts;
  std::vector<size_t> cutBin;
  for (size_t b = 0, sum = 0; b + 1 < bins; ++b) {
    sum += inBin[b];
    const double edge = low + double(b + 1) * width;
    if (sum >= (cuts.size() + 1) * slabPoints && finite - sum >= slabPoints / 2 &&
        (cuts.empty() || edge > cuts.back())) {
      cuts.push_back(edge);
      cutBin.push_back(b + 1);
    }
  }
  if (cuts.empty()) return OneSlab(n);
  // The cuts at or below a point: those at or below its bin's lower edge
  // but for rounding, which the comparisons after mend.
  auto below = [&](const std::vector<size_t>& bin) {
    std::vector<uint32_t> atOrBelow(bins, 0);
    for (size_t b = 0, c = 0; b < bins; ++b) {
      while (c < bin.size() && bin[c] <= b) ++c;
      atOrBelow[b] = uint32_t(c);
    }
    return atOrBelow;
  };
  auto cutsAtOrBelow = [&](const std::vector<double>& at, const std::vector<uint32_t>& atOrBelow, double x) {
    size_t c = atOrBelow[binOf(x)];
    while (c < at.size() && at[c] <= x) ++c;
    while (c > 0 && at[c - 1] > x) --c;
    return c;
  };
  const std::vector<uint32_t> belowBin = below(cutBin);
  // The points on either side of each cut that may be near one across it:
  // a pair (l, r) with l.x < cut <= r.x is near only when r.x - l.x is at
  // most the tolerance, and then so are cut - l.x and r.x - cut, rounded
  // as they are (rounding never reverses an order).
  struct TAtCut {
    std::vector<TVector3> left, right;
    bool givenUp = false;
  };
  auto note = [](TAtCut& a, const TVector3& p, bool right) {
    if (a.givenUp) return;
    (right ? a.right : a.left).push_back(p);
    if (a.left.size() + a.right.size() > kMostAtCut) {
      a.givenUp = true;
      std::vector<TVector3>().swap(a.left);
      std::vector<TVector3>().swap(a.right);
    }
  };
  // Each piece notes its own points; a cut is then given up where the
  // pieces together noted more than the most (a piece that noted more gave
  // it up itself). Whether a near pair lies across a cut does not hang on
  // the order its points were noted in.
  std::vector<std::vector<TAtCut>> atInPiece(pieces, std::vector<TAtCut>(cuts.size()));
  forEachPiece([&](size_t k, size_t first, size_t end) {
    std::vector<TAtCut>& mine = atInPiece[k];
    for (size_t i = first; i < end; ++i) {
      const TVector3& p = points[i];
      if (!Finite(p)) continue;
      // Cuts may stand closer together than the tolerance: a point is noted
      // at every cut it may reach across.
      const size_t above = cutsAtOrBelow(cuts, belowBin, p.x);
      for (size_t c = above; c > 0 && p.x - cuts[c - 1] <= t; --c) note(mine[c - 1], p, true);
      for (size_t c = above; c < cuts.size() && cuts[c] - p.x <= t; ++c) note(mine[c], p, false);
    }
  });
  std::vector<TAtCut> at(cuts.size());
  for (size_t c = 0; c < cuts.size(); ++c) {
    TAtCut& a = at[c];
    size_t noted = 0;
    for (const std::vector<TAtCut>& mine : atInPiece) {
      a.givenUp = a.givenUp || mine[c].givenUp;
      noted += mine[c].left.size() + mine[c].right.size();
    }
    a.givenUp = a.givenUp || noted > kMostAtCut;
    if (a.givenUp) continue;
    for (const std::vector<TAtCut>& mine : atInPiece) {
      a.left.insert(a.left.end(), mine[c].left.begin(), mine[c].left.end());
      a.right.insert(a.right.end(), mine[c].right.begin(), mine[c].right.end());
    }
  }
  std::vector<std::vector<TAtCut>>().swap(atInPiece);
  std::vector<double> kept;
  std::vector<size_t> keptBin;
  for (size_t c = 0; c < cuts.size(); ++c) {
    bool stands = !at[c].givenUp;
    for (const TVector3& l : at[c].left) {
      for (const TVector3& r : at[c].right)
        if (std::fabs(l.x - r.x) <= t && std::fabs(l.y - r.y) <= t && std::fabs(l.z - r.z) <= t) {
          stands = false;
          break;
        }
      if (!stands) break;
    }
    if (stands) {
      kept.push_back(cuts[c]);
      keptBin.push_back(cutBin[c]);
    }
  }
  if (kept.empty()) return OneSlab(n);
  // Each point's slab: the cuts at or below it.
  const size_t count = kept.size() + 1;
  const std::vector<uint32_t> keptBelowBin = below(keptBin);
  // Each piece counts its points of every slab, and then places them after
  // those of the pieces before it: each slab's places in increasing order.
  std::vector<uint32_t> slabOf(n);
  std::vector<std::vector<size_t>> inSlab(pieces, std::vector<size_t>(count, 0));
  forEachPiece([&](size_t k, size_t first, size_t end) {
    std::vector<size_t>& mine = inSlab[k];
    for (size_t i = first; i < end; ++i) {
      const TVector3& p = points[i];
      const size_t s = Finite(p) ? cutsAtOrBelow(kept, keptBelowBin, p.x) : 0;
      slabOf[i] = uint32_t(s);
      ++mine[s];
    }
  });
  TPointSlabs slabs;
  slabs.begin.assign(count + 1, 0);
  for (const std::vector<size_t>& mine : inSlab)
    for (size_t s = 0; s < count; ++s) slabs.begin[s + 1] += mine[s];
  for (size_t s = 1; s <= count; ++s) slabs.begin[s] += slabs.begin[s - 1];
  // Where each piece's first point of each slab goes.
  std::vector<size_t> next(slabs.begin.begin(), slabs.begin.end() - 1);
  for (std::vector<size_t>& mine : inSlab)
    for (size_t s = 0; s < count; ++s) {
      const size_t here = mine[s];
      mine[s] = next[s];
      next[s] += here;
    }
  slabs.places.resize(n);
  forEachPiece([&](size_t k, size_t first, size_t end) {
    std::vector<size_t>& at = inSlab[k];
    for (size_t i = first; i < end; ++i) slabs.places[at[slabOf[i]]++] = int32_t(i);
  });
  return slabs;
}

void GroupSlab(std::span<const TVector3> points, const TPointSlabs& slabs, size_t s, double tolerance,
               std::vector<int32_t>& map) {
  const size_t first = slabs.begin[s], end = slabs.begin[s + 1];
  if (first == end) return;
  if (slabs.Count() == 1) {
    GroupCoincidentPoints(points, tolerance, map);
    return;
  }
  std::vector<TVector3> mine(end - first);
  for (size_t k = first; k < end; ++k) mine[k - first] = points[size_t(slabs.places[k])];
  std::vector<int32_t> local;
  GroupCoincidentPoints(mine, tolerance, local);
  for (size_t k = first; k < end; ++k) {
    const int32_t o = local[k - first];
    map[size_t(slabs.places[k])] = o == 0 ? 0 : slabs.places[first + size_t(o - 1)] + 1;
  }
}
