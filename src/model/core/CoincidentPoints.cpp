#include "model/core/CoincidentPoints.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "solver/WorkerPool.h"

namespace {

// Points from this many on are worked in pieces of this many on worker
// threads; each piece's result goes where one pass would put it.
constexpr size_t kPiecePoints = 16384;
constexpr int32_t kPieceThreads = 8;

// body(piece, first, last) for the pieces of [0, count): on worker threads
// when there are two or more.
template <class Body>
void ForPieces(size_t count, const Body& body) {
  const size_t pieces = (count + kPiecePoints - 1) / kPiecePoints;
  auto one = [&](size_t p) { body(p, p * kPiecePoints, std::min(count, (p + 1) * kPiecePoints)); };
  if (pieces >= 2) solver::ParallelFor(int64_t(pieces), [&](int64_t p) { one(size_t(p)); }, kPieceThreads);
  else if (pieces == 1) one(0);
}

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A cell index of the grid; far-off points share the outermost cells, which
// costs time, never a wrong group.
int64_t CellOf(double v, double t) {
  const double c = std::floor(v / t);
  constexpr double lim = double(std::numeric_limits<int64_t>::max() / 4);
  return int64_t(std::clamp(c, -lim, lim));
}

struct TCell {
  int64_t x, y, z;
  bool operator==(const TCell&) const = default;
};
struct TCellHash {
  size_t operator()(const TCell& c) const {
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};

// The points' cells packed into one number each, its fields x, y and z from
// the top, so that the numbers sort as the cells do and a neighbouring cell
// is a fixed offset away. Each field holds the cell less the lowest one
// plus 1, and has room for one more, so that an offset by one cell either
// way never reaches into the next field.
struct TCellPacking {
  int64_t low[3];
  int shiftX, shiftY;  // of the x and y fields; z takes the lowest bits
  int bits;            // in all

  uint64_t Key(const TVector3& p, double t) const {
    return (uint64_t(CellOf(p.x, t) - low[0] + 1) << shiftX) | (uint64_t(CellOf(p.y, t) - low[1] + 1) << shiftY) |
           uint64_t(CellOf(p.z, t) - low[2] + 1);
  }
  // The offset of the cell dx, dy, dz away (a negative one wraps round).
  uint64_t Offset(int64_t dx, int64_t dy, int64_t dz) const {
    return (uint64_t(dx) << shiftX) + (uint64_t(dy) << shiftY) + uint64_t(dz);
  }
};

int BitsToHold(uint64_t v) { return v == 0 ? 1 : 64 - __builtin_clzll(v); }

// False when the cells of the finite points span too much to pack in 64 bits.
bool PackCells(std::span<const TVector3> points, double t, TCellPacking& packing) {
  // The extremes of each piece, then of the pieces: only the cells of the
  // extremes are taken, and a cell is the same for either zero.
  struct TBox {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    void Add(const double (&l)[3], const double (&h)[3]) {
      for (int a = 0; a < 3; ++a) {
        lo[a] = any ? std::min(lo[a], l[a]) : l[a];
        hi[a] = any ? std::max(hi[a], h[a]) : h[a];
      }
      any = true;
    }
  };
  std::vector<TBox> boxes((points.size() + kPiecePoints - 1) / kPiecePoints);
  ForPieces(points.size(), [&](size_t piece, size_t first, size_t last) {
    TBox box;  // here, not beside the other pieces' in memory
    for (size_t i = first; i < last; ++i) {
      const TVector3& p = points[i];
      if (!Finite(p)) continue;
      const double v[3] = {p.x, p.y, p.z};
      box.Add(v, v);
    }
    boxes[piece] = box;
  });
  TBox whole;
  for (const TBox& b : boxes)
    if (b.any) whole.Add(b.lo, b.hi);
  if (!whole.any) return false;
  const double(&lo)[3] = whole.lo;
  const double(&hi)[3] = whole.hi;
  int bits[3];
  for (int a = 0; a < 3; ++a) {
    // The cell of a point rises with its coordinate: the extreme cells are those of the extremes.
    packing.low[a] = CellOf(lo[a], t);
    bits[a] = BitsToHold(uint64_t(CellOf(hi[a], t) - packing.low[a]) + 2);
  }
  packing.bits = bits[0] + bits[1] + bits[2];
  packing.shiftY = bits[2];
  packing.shiftX = bits[1] + bits[2];
  return packing.bits <= 64;
}

struct TPackedPoint {
  uint64_t key;
  int32_t index;
};

// Sorts by key, stably, eleven bits a pass; a pass in which every key has
// the same digit moves nothing and is left out. Each piece counts its own
// digits and moves its own entries to where they go: each bucket takes the
// pieces' entries in the pieces' order, as one pass would.
void SortPackedPoints(std::vector<TPackedPoint>& a, int bits) {
  constexpr int kDigitBits = 11;
  constexpr size_t kBuckets = size_t(1) << kDigitBits;
  const size_t pieces = (a.size() + kPiecePoints - 1) / kPiecePoints;
  std::vector<TPackedPoint> other(a.size());
  std::vector<size_t> start(pieces * kBuckets);
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    std::fill(start.begin(), start.end(), 0);
    ForPieces(a.size(), [&](size_t piece, size_t first, size_t last) {
      size_t* count = start.data() + piece * kBuckets;
      for (size_t k = first; k < last; ++k) ++count[(a[k].key >> shift) & (kBuckets - 1)];
    });
    bool moves = true;
    for (size_t b = 0; b < kBuckets && moves; ++b) {
      size_t inBucket = 0;
      for (size_t p = 0; p < pieces; ++p) inBucket += start[p * kBuckets + b];
      moves = inBucket != a.size();
    }
    if (!moves) continue;
    size_t at = 0;
    for (size_t b = 0; b < kBuckets; ++b)
      for (size_t p = 0; p < pieces; ++p) {
        const size_t c = start[p * kBuckets + b];
        start[p * kBuckets + b] = at;
        at += c;
      }
    ForPieces(a.size(), [&](size_t piece, size_t first, size_t last) {
      size_t* to = start.data() + piece * kBuckets;
      for (size_t k = first; k < last; ++k) other[to[(a[k].key >> shift) & (kBuckets - 1)]++] = a[k];
    });
    a.swap(other);
  }
}

// The grouping on packed cells: the same steps as the general one below,
// on single numbers in place of triples of cells.
void GroupPackedPoints(std::span<const TVector3> points, double t, const TCellPacking& packing,
                       std::vector<int32_t>& map) {
  const size_t n = points.size();
  // The finite points' keys in the order of the points: each piece counts
  // its own, then writes them after those of the pieces before.
  std::vector<size_t> finiteBefore((n + kPiecePoints - 1) / kPiecePoints + 1, 0);
  ForPieces(n, [&](size_t piece, size_t first, size_t last) {
    size_t c = 0;
    for (size_t i = first; i < last; ++i) c += Finite(points[i]) ? 1 : 0;
    finiteBefore[piece + 1] = c;
  });
  for (size_t p = 1; p < finiteBefore.size(); ++p) finiteBefore[p] += finiteBefore[p - 1];
  std::vector<TPackedPoint> sorted(finiteBefore.back());
  ForPieces(n, [&](size_t piece, size_t first, size_t last) {
    size_t k = finiteBefore[piece];
    for (size_t i = first; i < last; ++i)
      if (Finite(points[i])) sorted[k++] = {packing.Key(points[i], t), int32_t(i)};
  });
  SortPackedPoints(sorted, packing.bits);
  // Runs of one cell: their keys side by side, and where each begins.
  // Each piece counts the runs that begin in it, then writes them after
  // those of the pieces before.
  auto begins = [&](size_t k) { return k == 0 || sorted[k].key != sorted[k - 1].key; };
  std::vector<size_t> runsBefore((sorted.size() + kPiecePoints - 1) / kPiecePoints + 1, 0);
  ForPieces(sorted.size(), [&](size_t piece, size_t first, size_t last) {
    size_t c = 0;
    for (size_t k = first; k < last; ++k) c += begins(k) ? 1 : 0;
    runsBefore[piece + 1] = c;
  });
  for (size_t p = 1; p < runsBefore.size(); ++p) runsBefore[p] += runsBefore[p - 1];
  const size_t runs = runsBefore.back();
  std::vector<uint64_t> runKey(runs);
  std::vector<int32_t> runBegin(runs + 1);
  ForPieces(sorted.size(), [&](size_t piece, size_t first, size_t last) {
    size_t r = runsBefore[piece];
    for (size_t k = first; k < last; ++k)
      if (begins(k)) {
        runKey[r] = sorted[k].key;
        runBegin[r++] = int32_t(k);
      }
  });
  runBegin[runs] = int32_t(sorted.size());
  // A run is crowded when it holds two points or a neighbouring cell holds one.
  std::vector<uint8_t> crowded(runs, 0);
  ForPieces(runs, [&](size_t, size_t first, size_t last) {
    for (size_t r = first; r < last; ++r) crowded[r] = runBegin[r + 1] - runBegin[r] > 1;
  });
  // The forward half of the neighbours, a column at a time: the cells
  // z - 1 .. z + 1 of a column follow on in the order of the keys (of the
  // cell's own column only the one above).
  // Each piece of the runs marks its own runs and lists the others it
  // finds, marked after it.
  std::vector<std::vector<uint32_t>> found((runs + kPiecePoints - 1) / kPiecePoints);
  ForPieces(runs, [&](size_t piece, size_t from, size_t to) {
    for (const auto& [dx, dy] : {std::pair<int64_t, int64_t>{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}) {
      const uint64_t low = packing.Offset(dx, dy, dx == 0 && dy == 0 ? 1 : -1), high = packing.Offset(dx, dy, 1);
      size_t b = size_t(std::lower_bound(runKey.begin(), runKey.end(), runKey[from] + low) - runKey.begin());
      for (size_t a = from; a < to; ++a) {
        const uint64_t first = runKey[a] + low, last = runKey[a] + high;
        while (b < runs && runKey[b] < first) ++b;
        if (b == runs) break;
        for (size_t c = b; c < runs && runKey[c] <= last; ++c) {
          crowded[a] = 1;
          if (c >= from && c < to) crowded[c] = 1;
          else found[piece].push_back(uint32_t(c));
        }
      }
    }
  });
  for (const std::vector<uint32_t>& f : found)
    for (const uint32_t c : f) crowded[c] = 1;
  // The crowded runs in key order, and the columns of cells (same x and y)
  // among them by an open hash table: a point's candidates lie in nine
  // columns, each a stretch of crowded runs in which its three cells follow on.
  std::vector<uint32_t> busy;
  for (size_t r = 0; r < runs; ++r)
    if (crowded[r]) busy.push_back(uint32_t(r));
  if (busy.empty()) return;
  struct TColumn {
    uint64_t column;
    int32_t begin;  // in busy; -1: a free slot
    int32_t end;
  };
  const int shiftZ = packing.shiftY;
  size_t slots = 16;
  while (slots < 2 * busy.size()) slots *= 2;
  std::vector<TColumn> table(slots, TColumn{0, -1, -1});
  auto slotOf = [&](uint64_t column) { return size_t((column * 0x9E3779B97F4A7C15ull) >> 20) & (slots - 1); };
  for (size_t k = 0; k < busy.size();) {
    const uint64_t column = runKey[busy[k]] >> shiftZ;
    size_t e = k + 1;
    while (e < busy.size() && (runKey[busy[e]] >> shiftZ) == column) ++e;
    size_t h = slotOf(column);
    while (table[h].begin >= 0) h = (h + 1) & (slots - 1);
    table[h] = {column, int32_t(k), int32_t(e)};
    k = e;
  }
  auto find = [&](uint64_t column) -> const TColumn* {
    for (size_t h = slotOf(column); table[h].begin >= 0; h = (h + 1) & (slots - 1))
      if (table[h].column == column) return &table[h];
    return nullptr;
  };
  // The openers in the order of their exact coordinates, then index.
  struct TKeyedPoint {
    TVector3 p;
    int32_t index;
    uint64_t key;
  };
  std::vector<TKeyedPoint> openers;
  for (uint32_t r : busy)
    for (int32_t k = runBegin[r]; k < runBegin[r + 1]; ++k)
      openers.push_back({points[size_t(sorted[size_t(k)].index)], sorted[size_t(k)].index, sorted[size_t(k)].key});
  // They were taken in the order of their cells, and a point in a lower x
  // cell has the lower x: only the openers of one x cell are sorted among
  // themselves, which puts the whole in the same order as one sort.
  auto exactly = [](const TKeyedPoint& a, const TKeyedPoint& b) {
    if (a.p.x != b.p.x) return a.p.x < b.p.x;
    if (a.p.y != b.p.y) return a.p.y < b.p.y;
    if (a.p.z != b.p.z) return a.p.z < b.p.z;
    return a.index < b.index;
  };
  for (size_t s = 0; s < openers.size();) {
    const uint64_t xCell = openers[s].key >> packing.shiftX;
    size_t e = s + 1;
    while (e < openers.size() && (openers[e].key >> packing.shiftX) == xCell) ++e;
    std::sort(openers.begin() + ptrdiff_t(s), openers.begin() + ptrdiff_t(e), exactly);
    s = e;
  }
  const uint64_t zMask = (uint64_t(1) << shiftZ) - 1;
  std::vector<uint8_t> grouped(n, 0);
  for (const TKeyedPoint& o : openers) {
    const int32_t i = o.index;
    if (grouped[size_t(i)]) continue;
    grouped[size_t(i)] = 1;
    const TVector3& base = o.p;
    const uint64_t z = o.key & zMask;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const uint64_t column = (o.key >> shiftZ) + (uint64_t(dx) << (packing.shiftX - shiftZ)) + uint64_t(dy);
        const TColumn* c = find(column);
        if (!c) continue;
        const uint64_t first = (column << shiftZ) | (z - 1), last = (column << shiftZ) | (z + 1);
        const auto end = busy.begin() + c->end;
        auto it = std::lower_bound(busy.begin() + c->begin, end, first,
                                   [&](uint32_t r, uint64_t key) { return runKey[r] < key; });
        for (; it != end && runKey[*it] <= last; ++it)
          for (int32_t k = runBegin[*it]; k < runBegin[*it + 1]; ++k) {
            const int32_t j = sorted[size_t(k)].index;
            const TVector3& q = points[size_t(j)];
            if (grouped[size_t(j)] ||
                !(std::fabs(base.x - q.x) <= t && std::fabs(base.y - q.y) <= t && std::fabs(base.z - q.z) <= t))
              continue;
            grouped[size_t(j)] = 1;
            map[size_t(j)] = i + 1;
          }
      }
  }
}

}  // namespace

void GroupCoincidentPoints(std::span<const TVector3> points, double tolerance, std::vector<int32_t>& map) {
  const size_t n = points.size();
  map.assign(n, 0);
  // Points in the order of their exact coordinates, then index; sorted by
  // value, since an order of indices reads the points at random.
  struct TKeyed {
    TVector3 p;
    int32_t index;
  };
  auto byCoordinates = [](const TKeyed& a, const TKeyed& b) {
    if (a.p.x != b.p.x) return a.p.x < b.p.x;
    if (a.p.y != b.p.y) return a.p.y < b.p.y;
    if (a.p.z != b.p.z) return a.p.z < b.p.z;
    return a.index < b.index;
  };
  auto sortedOrder = [&](auto take) {
    std::vector<TKeyed> keyed;
    for (size_t i = 0; i < n; ++i)
      if (take(i)) keyed.push_back({points[i], int32_t(i)});
    std::sort(keyed.begin(), keyed.end(), byCoordinates);
    std::vector<int32_t> order(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].index;
    return order;
  };
  const double t = std::isnan(tolerance) ? 0.0 : std::max(tolerance, 0.0);
  auto near = [&](const TVector3& p, const TVector3& q) {
    return std::fabs(p.x - q.x) <= t && std::fabs(p.y - q.y) <= t && std::fabs(p.z - q.z) <= t;
  };
  if (std::isinf(t) || t == 0) {
    const std::vector<int32_t> order = sortedOrder([&](size_t i) { return Finite(points[i]); });
    if (order.empty()) return;
    if (std::isinf(t)) {
      for (size_t k = 1; k < order.size(); ++k) map[size_t(order[k])] = order[0] + 1;
      return;
    }
    // Only equal points: they stand side by side in the order.
    size_t open = 0;
    for (size_t k = 1; k < order.size(); ++k) {
      if (near(points[size_t(order[open])], points[size_t(order[k])])) map[size_t(order[k])] = order[open] + 1;
      else open = k;
    }
    return;
  }
  // A cell is as wide as the tolerance: a point's candidates lie in its own
  // cell and the 26 around it. Where the cells pack into single numbers
  // they are sorted and compared as such; otherwise the points lie sorted
  // by cell triples, and an open hash table finds a cell's run among them.
  TCellPacking packing;
  if (PackCells(points, t, packing)) {
    GroupPackedPoints(points, t, packing, map);
    return;
  }
  struct TEntry {
    TCell cell;
    int32_t index;
  };
  auto cellOf = [&](const TVector3& p) { return TCell{CellOf(p.x, t), CellOf(p.y, t), CellOf(p.z, t)}; };
  std::vector<TEntry> byCell;
  byCell.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (Finite(points[i])) byCell.push_back({cellOf(points[i]), int32_t(i)});
  if (byCell.empty()) return;
  std::sort(byCell.begin(), byCell.end(), [](const TEntry& a, const TEntry& b) {
    if (a.cell.x != b.cell.x) return a.cell.x < b.cell.x;
    if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
    if (a.cell.z != b.cell.z) return a.cell.z < b.cell.z;
    return a.index < b.index;
  });
  // Most points have no other point in their own or a neighbouring cell;
  // they are found by walking the sorted runs against themselves shifted by
  // each forward neighbour offset. Such a point neither joins nor gathers a
  // group, so only the others are ordered and looked up.
  auto less = [](const TCell& a, const TCell& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  };
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (size_t k = 0; k < byCell.size();) {
    size_t e = k + 1;
    while (e < byCell.size() && byCell[e].cell == byCell[k].cell) ++e;
    runs.emplace_back(int32_t(k), int32_t(e));
    k = e;
  }
  std::vector<uint8_t> crowded(n, 0);
  auto markRun = [&](const std::pair<int32_t, int32_t>& r) {
    for (int32_t k = r.first; k < r.second; ++k) crowded[size_t(byCell[size_t(k)].index)] = 1;
  };
  for (const auto& r : runs)
    if (r.second - r.first > 1) markRun(r);
  for (int64_t dx = 0; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && (dy < 0 || (dy == 0 && dz <= 0))) continue;  // the backward half and the cell itself
        size_t b = 0;
        for (const auto& a : runs) {
          const TCell& ca = byCell[size_t(a.first)].cell;
          const TCell target{ca.x + dx, ca.y + dy, ca.z + dz};
          while (b < runs.size() && less(byCell[size_t(runs[b].first)].cell, target)) ++b;
          if (b < runs.size() && byCell[size_t(runs[b].first)].cell == target) {
            markRun(a);
            markRun(runs[b]);
          }
        }
      }
  // The columns of cells (same x and y) that hold a crowded run, by an
  // open hash table: a point's candidates lie in nine columns, each a
  // stretch of the sorted entries in which its three cells follow on.
  struct TColumn {
    int64_t x, y;
    int32_t begin;  // -1: empty
    int32_t end;
  };
  size_t slots = 16;
  size_t crowdedCount = 0;
  for (uint8_t c : crowded) crowdedCount += c;
  if (crowdedCount == 0) return;
  while (slots < 2 * crowdedCount) slots *= 2;
  std::vector<TColumn> table(slots, TColumn{0, 0, -1, -1});
  const TCellHash hash;
  for (size_t k = 0; k < byCell.size();) {
    const TCell& c = byCell[k].cell;
    bool any = crowded[size_t(byCell[k].index)] != 0;
    size_t e = k + 1;
    for (; e < byCell.size() && byCell[e].cell.x == c.x && byCell[e].cell.y == c.y; ++e)
      any |= crowded[size_t(byCell[e].index)] != 0;
    if (any) {
      size_t h = hash(TCell{c.x, c.y, 0}) & (slots - 1);
      while (table[h].begin >= 0) h = (h + 1) & (slots - 1);
      table[h] = {c.x, c.y, int32_t(k), int32_t(e)};
    }
    k = e;
  }
  auto find = [&](int64_t x, int64_t y) -> const TColumn* {
    size_t h = hash(TCell{x, y, 0}) & (slots - 1);
    while (table[h].begin >= 0) {
      if (table[h].x == x && table[h].y == y) return &table[h];
      h = (h + 1) & (slots - 1);
    }
    return nullptr;
  };
  std::vector<uint8_t> grouped(n, 0);
  for (int32_t i : sortedOrder([&](size_t i) { return crowded[i] != 0; })) {
    if (grouped[size_t(i)]) continue;
    grouped[size_t(i)] = 1;
    const TVector3& base = points[size_t(i)];
    const TCell c = cellOf(base);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const TColumn* column = find(c.x + dx, c.y + dy);
        if (!column) continue;
        const auto end = byCell.begin() + column->end;
        auto it = std::lower_bound(byCell.begin() + column->begin, end, c.z - 1,
                                   [](const TEntry& e, int64_t z) { return e.cell.z < z; });
        for (; it != end && it->cell.z <= c.z + 1; ++it) {
          const int32_t j = it->index;
          if (grouped[size_t(j)] || !near(base, points[size_t(j)])) continue;
          grouped[size_t(j)] = 1;
          map[size_t(j)] = i + 1;
        }
      }
  }
}
