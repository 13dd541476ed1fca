// The merge's passes over lines, surface elements and domains: lines on the
// same two nodes, surface elements on the same corners and domains with the
// same outline each keep one survivor, which may take over the element of a
// duplicate, and every reference in the model follows it. Searches sort once
// and walk once; what the passes remember is keyed by what exists.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/LoadScan.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

// Sorts keys of which no two are equal under less (each carries its record's
// index) on worker threads: pieces sorted apart, then merged in pairs, each
// merge of a pair cut into stretches of its output merged on threads of
// their own. Such keys have one sorted order only, so the result is the one
// std::sort gives.
template <class T, class Less>
void SortDistinctKeys(std::vector<T>& keys, const Less& less) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr int64_t kPieceKeys = 32768;
  constexpr int32_t kThreads = 8;
  const int64_t n = int64_t(keys.size());
  const int64_t pieces = std::min<int64_t>(kThreads, n / kPieceKeys);
  if (pieces < 2) {
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  std::vector<int64_t> bound(size_t(pieces) + 1);
  for (int64_t k = 0; k <= pieces; ++k) bound[size_t(k)] = n * k / pieces;
  solver::ParallelFor(pieces, [&](int64_t k) {
    std::sort(keys.begin() + bound[size_t(k)], keys.begin() + bound[size_t(k + 1)], less);
  }, kThreads);
  // Every place of the buffer is written by a merge before it is read.
  const std::unique_ptr<T[]> buffer = std::make_unique_for_overwrite<T[]>(size_t(n));
  T* from = keys.data();
  T* to = buffer.get();
  // The first d keys of the merge of a and b (distinct keys) hold this many of a.
  auto takenFromA = [&](const T* a, int64_t na, const T* b, int64_t nb, int64_t d) {
    int64_t lo = std::max<int64_t>(0, d - nb), hi = std::min(d, na);
    while (lo < hi) {
      const int64_t m = lo + (hi - lo) / 2;
      if (less(b[d - m - 1], a[m])) hi = m;
      else lo = m + 1;
    }
    return lo;
  };
  for (int64_t width = 1; width < pieces; width *= 2) {
    struct TStretch {
      int64_t lo, mid, hi;  // the pair merged
      int64_t first, last;  // the stretch of its output
    };
    std::vector<TStretch> stretches;
    for (int64_t p = 0; 2 * p * width < pieces; ++p) {
      const int64_t lo = bound[size_t(2 * p * width)];
      const int64_t mid = bound[size_t(std::min(pieces, (2 * p + 1) * width))];
      const int64_t hi = bound[size_t(std::min(pieces, (2 * p + 2) * width))];
      for (int64_t first = lo; first < hi; first += kPieceKeys)
        stretches.push_back({lo, mid, hi, first, std::min(hi, first + kPieceKeys)});
    }
    solver::ParallelFor(int64_t(stretches.size()), [&](int64_t k) {
      const TStretch& s = stretches[size_t(k)];
      const T* a = from + s.lo;
      const T* b = from + s.mid;
      const int64_t na = s.mid - s.lo, nb = s.hi - s.mid;
      const int64_t a0 = takenFromA(a, na, b, nb, s.first - s.lo), a1 = takenFromA(a, na, b, nb, s.last - s.lo);
      const int64_t b0 = s.first - s.lo - a0, b1 = s.last - s.lo - a1;
      std::merge(a + a0, a + a1, b + b0, b + b1, to + s.first, less);
    }, kThreads);
    std::swap(from, to);
  }
  if (from != keys.data()) {
    solver::ParallelFor((n + kPieceKeys - 1) / kPieceKeys, [&](int64_t k) {
      const int64_t first = k * kPieceKeys, last = std::min(n, first + kPieceKeys);
      std::copy(from + first, from + last, keys.data() + first);
    }, kThreads);
  }
}

// The items 1..n in the order of less (a strict order of item numbers that
// orders first by first(k), an integer, of item k + 1), where the firsts lie
// within a span not much larger than n: the items are counted out by their
// first one after another, so that the items of one first come in the order
// of their numbers, and only the runs of more than one are sorted, on the
// rest (a run this short is mostly in order already). False, and order left
// as it is, where the firsts spread wider: the caller sorts whole.
template <class First, class Less>
bool CountOutByFirst(size_t n, const First& first, const Less& less, std::vector<int32_t>& order) {
  order.assign(n, 0);
  if (n == 0) return true;
  int64_t lo = first(0), hi = lo;
  for (size_t k = 1; k < n; ++k) {
    lo = std::min<int64_t>(lo, first(k));
    hi = std::max<int64_t>(hi, first(k));
  }
  if (hi - lo >= 4 * int64_t(n) + 1024) return false;
  std::vector<uint32_t> start(size_t(hi - lo) + 2, 0);
  for (size_t k = 0; k < n; ++k) ++start[size_t(first(k) - lo) + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t k = 0; k < n; ++k) order[next[size_t(first(k) - lo)]++] = int32_t(k + 1);
  }
  for (size_t c = 0; c + 1 < start.size(); ++c) {
    const auto from = order.begin() + start[c], to = order.begin() + start[c + 1];
    if (to - from < 2) continue;
    if (to - from <= 16) {
      for (auto at = from + 1; at != to; ++at)
        for (auto k = at; k != from && less(*k, *(k - 1)); --k) std::iter_swap(k, k - 1);
    } else {
      std::sort(from, to, less);
    }
  }
  return true;
}

// The lines (numbered from 1) in the order of their lower end, their higher
// end and their number: counted out by their lower end, or sorted whole
// where the lower ends spread far wider than the table.
std::vector<int32_t> LinesByEnds(const std::vector<TLineNodeRec>& pairs) {
  const size_t n = pairs.size();
  auto low = [&](size_t k) { return std::min(Val(pairs[k].N1), Val(pairs[k].N2)); };
  auto high = [&](size_t k) { return std::max(Val(pairs[k].N1), Val(pairs[k].N2)); };
  std::vector<int32_t> order;
  if (CountOutByFirst(
          n, [&](size_t k) { return int64_t(low(k)); },
          [&](int32_t a, int32_t b) {
            const int32_t x = high(size_t(a - 1)), y = high(size_t(b - 1));
            return x != y ? x < y : a < b;
          },
          order))
    return order;
  // Sorted by one word per line holding both ends, so that comparing two
  // reads no line record: the sign bit flipped keeps the order of signed
  // node numbers.
  struct TLineSortKey {
    uint64_t ends;
    int32_t line;
  };
  std::vector<TLineSortKey> sortKeys(n);
  for (size_t k = 0; k < n; ++k) {
    const uint64_t p = uint32_t(low(k)) ^ 0x80000000u, q = uint32_t(high(k)) ^ 0x80000000u;
    sortKeys[k] = TLineSortKey{(p << 32) | q, int32_t(k + 1)};
  }
  SortDistinctKeys(sortKeys, [](const TLineSortKey& a, const TLineSortKey& b) {
    return a.ends != b.ends ? a.ends < b.ends : a.line < b.line;
  });
  for (size_t k = 0; k < n; ++k) order[k] = sortKeys[k].line;
  return order;
}

bool IsBarLoadKind(uint8_t k) { return (k >= 3 && k <= 13) || (k >= 20 && k <= 24); }
// Line loads of which a survivor keeps those of one line only per case.
bool IsOneLineLoadKind(uint8_t k) { return k == 3 || k == 4 || k == 23 || k == 24; }
bool IsSurfaceLoadKind(uint8_t k) { return (k >= 15 && k <= 19) || k == 33 || k == 34; }

// Part members of one kind follow the map.
void FollowPartMembers(TDBReszletObj& parts, uint8_t kind, const TSwapLong& map) {
  TReszletAdat member;
  for (int64_t m = 1; m <= parts.SubItemTotal(); ++m) {
    parts.GetMember(m, member);
    if (member.Kind != kind || member.Index < 1 || map.GetValue(member.Index) == 0) continue;
    member.Index = map.GetValue(member.Index);
    parts.PutMember(m, member);
  }
}

// Edge e (1..4) of an edge load: three start/end pairs and three bytes.
struct TEdgeLoadPart {
  float pairs[3][2];
  uint8_t bytes[3];
};

TEdgeLoadPart EdgeLoadPart(const TTeherRec& r, int e) {
  TEdgeLoadPart p;
  for (int k = 0; k < 3; ++k) {
    p.pairs[k][0] = LoadSingle(r, 1 + 32 * k + 8 * e);
    p.pairs[k][1] = LoadSingle(r, 1 + 32 * k + 8 * e + 4);
    p.bytes[k] = LoadByte(r, 104 + 4 * k + e);
  }
  return p;
}

void PutEdgeLoadPart(TTeherRec& r, int e, const TEdgeLoadPart& p) {
  for (int k = 0; k < 3; ++k) {
    SetLoadSingle(r, 1 + 32 * k + 8 * e, p.pairs[k][0]);
    SetLoadSingle(r, 1 + 32 * k + 8 * e + 4, p.pairs[k][1]);
    SetLoadByte(r, 104 + 4 * k + e, p.bytes[k]);
  }
}

// The edge (1..n) of a surface that runs between nodes a and b either way.
int EdgeBetween(const TSurfaceRec& s, int32_t a, int32_t b) {
  const int n = TDBFeluletObj::CornersOf(s);
  for (int k = 0; k < n; ++k) {
    const int32_t p = s.Corners[k], q = s.Corners[(k + 1) % n];
    if ((p == a && q == b) || (p == b && q == a)) return k + 1;
  }
  return 0;
}

// A load moved from a merged surface element onto its survivor: per-corner
// values stay with their nodes, per-edge data with their edges (turned when
// the edge runs the other way in the survivor).
void FitSurfaceLoad(TTeherRec& r, const TSurfaceRec& from, const TSurfaceRec& to) {
  const int n = TDBFeluletObj::CornersOf(to);
  const int m = TDBFeluletObj::CornersOf(from);
  if (r.Kind == 16) {
    float old[3][4];
    for (int a = 0; a < 3; ++a)
      for (int k = 0; k < 4; ++k) old[a][k] = LoadSingle(r, 9 + 16 * a + 4 * k);
    for (int i = 0; i < 4; ++i) {
      int k = 0;
      if (i < n)
        for (int c = 0; c < m; ++c)
          if (from.Corners[c] == to.Corners[i]) k = c + 1;
      for (int a = 0; a < 3; ++a) SetLoadSingle(r, 9 + 16 * a + 4 * i, k > 0 ? old[a][k - 1] : 0.0f);
    }
  } else if (r.Kind == 17) {
    std::array<TEdgeLoadPart, 5> old{};
    for (int e = 1; e <= 4; ++e) old[size_t(e)] = EdgeLoadPart(r, e);
    for (int i = 1; i <= 4; ++i) {
      TEdgeLoadPart part{};
      if (i <= n) {
        const int32_t start = to.Corners[i - 1], end = to.Corners[i % n];
        // By the edge line; where the lines were not merged, by the corners.
        int k = 0;
        for (int c = 0; c < m && k == 0; ++c)
          if (from.Edges[c] == to.Edges[i - 1]) k = c + 1;
        if (k == 0) k = EdgeBetween(from, start, end);
        if (k > 0) {
          part = old[size_t(k)];
          if (from.Corners[k - 1] != start)
            for (auto& pair : part.pairs) std::swap(pair[0], pair[1]);
        }
      }
      PutEdgeLoadPart(r, i, part);
    }
  }
}

struct TVectorHash {
  size_t operator()(const std::vector<int32_t>& v) const {
    uint64_t h = 1469598103934665603ull;
    for (int32_t x : v) h = (h ^ uint32_t(x)) * 1099511628211ull;
    return size_t(h);
  }
};

// The first c numbers of key ascending, as sorting them gives: by a network
// of compare-exchanges for three and four.
void SortCorners(std::array<int32_t, 5>& key, int c) {
  auto exchange = [&key](size_t a, size_t b) {
    if (key[b] < key[a]) std::swap(key[a], key[b]);
  };
  if (c == 4) {
    exchange(0, 1);
    exchange(2, 3);
    exchange(0, 2);
    exchange(1, 3);
    exchange(1, 2);
  } else if (c == 3) {
    exchange(0, 1);
    exchange(1, 2);
    exchange(0, 1);
  } else {
    std::sort(key.begin(), key.begin() + c);
  }
}

// The elements 1..n in the order of their keys (the corners ascending, then
// the element's number): counted out by their smallest corner, or sorted
// whole where the smallest corners spread far wider than the table (numbers
// no node has). The order is the one sorting every key gives.
std::vector<int32_t> SurfacesInKeyOrder(const std::vector<std::array<int32_t, 5>>& keys) {
  const size_t n = keys.size();
  auto less = [&keys](int32_t a, int32_t b) {
    const std::array<int32_t, 5>& x = keys[size_t(a - 1)];
    const std::array<int32_t, 5>& y = keys[size_t(b - 1)];
    for (size_t k = 0; k < 4; ++k)
      if (x[k] != y[k]) return x[k] < y[k];
    return a < b;
  };
  std::vector<int32_t> order;
  if (CountOutByFirst(n, [&keys](size_t k) { return int64_t(keys[k][0]); }, less, order)) return order;
  for (size_t k = 0; k < n; ++k) order[k] = int32_t(k + 1);
  std::sort(order.begin(), order.end(), less);
  return order;
}

}  // namespace

void TKorvDataBase::MergeLines(TMergeWork& work) {
  TDBVonalObj& lines = *lines_;
  const int64_t n = lines.Count();
  if (n == 0) return;
  TSwapLong& map = work.lineMap;

  // 1, 2. Lines by their node pair, then index. (The loads follow later,
  // with those of the surface elements.)
  // The pairs lie side by side in the table: copied as one run.
  const std::vector<TLineNodeRec> pairs(&lines.Line(1), &lines.Line(1) + n);
  auto low = [&](int64_t i) { return std::min(Val(pairs[size_t(i - 1)].N1), Val(pairs[size_t(i - 1)].N2)); };
  auto high = [&](int64_t i) { return std::max(Val(pairs[size_t(i - 1)].N1), Val(pairs[size_t(i - 1)].N2)); };
  const std::vector<int32_t> order = LinesByEnds(pairs);

  // 3, 4. Walk; a survivor may take over a duplicate's element.
  auto copyElement = [&](int64_t from, int64_t to) {
    lines.PutAttr(to, lines.Attr(from));
    TLineFpAttrRec fp;
    lines.GetFpAttr(from, fp);
    lines.PutFpAttr(to, fp);
    lines.SetKind(to, lines.GetKind(from));
  };
  TDBInterfaceObj& joints = *interfaces_;
  auto takeOver = [&](int64_t c, int64_t g) {
    if (lines.GetFpAttrValue(c) == 0) {
      const uint8_t gk = lines.GetKind(g), ck = lines.GetKind(c);
      if ((gk == lkTruss || gk == lkBeam || gk == lkSpring || gk == lkGap) && ck == lkPlain) {
        copyElement(g, c);
      } else if (gk == lkRib && (ck == lkElementEdge || ck == lkPlainEdge || ck == lkPlain)) {
        copyElement(g, c);
      } else if (gk == lkInterface0 && ck == lkPlain) {
        TChainFile& chain = lines.GetInterfaceChain();
        const std::vector<int32_t> on = chain.ChainValues(g);
        if (!on.empty() && on[0] >= 1 && on[0] <= joints.Count() && joints.Interface(on[0]).Kind == ikNodes) {
          copyElement(g, c);
          TInterfaceRec ir = joints.Interface(on[0]);
          ir.Lines[0] = int32_t(c);
          joints.PutInterface(on[0], ir);
          lines.InvalidateInterfaceChain();
        }
      }
      if (lines.GetKind(c) >= lkElementEdge) lines.PutFpAttrValue(c, lines.GetFpAttrValue(g));
    }
    if (!lines.HasFlag(c, kLineElementEdge) && lines.HasFlag(g, kLineElementEdge)) copyElement(g, c);
  };
  bool any = false;
  int32_t survivor = 0, a = 0, b = 0;
  for (const int32_t i : order) {
    const int32_t p = low(i), q = high(i);
    if (p == q) {
      map.SetValue(i, i);
      any = true;
    } else if (survivor > 0 && p == a && q == b) {
      map.SetValue(i, survivor);
      any = true;
      takeOver(survivor, i);
    } else {
      survivor = i;
      a = p;
      b = q;
    }
  }
  if (!any) return;

  // 5. References follow.
  TDBFeluletObj& surfaces = *surfaces_;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& sr = surfaces.SurfaceRef(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(sr); ++k) sr.Edges[k] = MergeSurvivor(map, sr.Edges[k]);
  }

  // Line-to-line interfaces: one already on the survivors keeps them, this
  // one stays on its own lines (and goes with them).
  std::unordered_multimap<int32_t, int64_t> onLine;  // side line -> interface
  for (int64_t k = 1; k <= joints.Count(); ++k) {
    const TInterfaceRec& ir = joints.Interface(k);
    if (ir.Kind != ikLines) continue;
    onLine.emplace(Val(ir.Side1), k);
    onLine.emplace(Val(ir.Side2), k);
  }
  auto linesOf = [](const TInterfaceRec& ir) {
    return std::array<int32_t, 4>{Val(ir.Side1), Val(ir.Side2), Val(ir.Lines[0]), Val(ir.Lines[1])};
  };
  auto kindIn = [&](int32_t l, std::initializer_list<uint8_t> kinds) {
    if (l < 1 || l > lines.Count()) return false;
    const uint8_t k = lines.GetKind(l);
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
  };
  for (int64_t k = 1; k <= joints.Count(); ++k) {
    TInterfaceRec ir = joints.Interface(k);
    if (ir.Kind != ikLines) continue;
    std::array<int32_t, 4> s = linesOf(ir);
    bool merged = false;
    for (int32_t& l : s) {
      const int32_t to = MergeSurvivor(map, l);
      merged |= to != l;
      l = to;
    }
    if (!merged) continue;
    bool present = false;
    const auto range = onLine.equal_range(s[0]);
    for (auto it = range.first; it != range.second && !present; ++it) {
      if (it->second == k) continue;
      const TInterfaceRec& other = joints.Interface(it->second);
      if (other.Kind != ikLines || (other.Side1 != s[0] && other.Side2 != s[0])) continue;
      const std::array<int32_t, 4> o = linesOf(other);
      present = std::all_of(o.begin(), o.end(), [&](int32_t x) { return std::find(s.begin(), s.end(), x) != s.end(); });
    }
    if (present) continue;
    if (!kindIn(s[0], {lkRib, lkElementEdge, lkPlainEdge, lkPlain}) ||
        !kindIn(s[1], {lkRib, lkElementEdge, lkPlainEdge, lkPlain}) || !kindIn(s[2], {lkPlain, lkInterface1}) ||
        !kindIn(s[3], {lkPlain, lkInterface1}))
      continue;
    ir.Side1 = s[0];
    ir.Side2 = s[1];
    ir.Lines[0] = s[2];
    ir.Lines[1] = s[3];
    joints.PutInterface(k, ir);
    onLine.emplace(s[0], k);
    onLine.emplace(s[1], k);
  }
  lines.InvalidateInterfaceChain();

  TDBRegioObj& domains = *domains_;
  TRegioPoliDataA edges;
  for (int64_t d = 1; d <= domains.Count(); ++d)
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      bool moved = false;
      for (TRegioPoliData& e : edges) {
        const int32_t to = MergeSurvivor(map, e.Line);
        moved |= to != e.Line;
        e.Line = to;
      }
      if (moved) domains.SetContour(d, c, edges);
    }

  TDBMetszetObj& sections = *sectionLines_;
  for (int64_t m = 1; m <= sections.SubItemTotal(); ++m) {
    const int32_t l = sections.GetEntry(m);
    if (l >= 1 && map.GetValue(l) > 0) sections.PutMemberLine(m, map.GetValue(l));
  }
  FollowPartMembers(*parts_, pmLine, map);

  TDBTamaszObj& supports = *supports_;
  TSupportRec sr;
  for (int64_t k = 1; k <= supports.Count(); ++k) {
    supports.GetSupport(k, sr);
    const uint8_t kind = uint8_t(sr.Kind & 0x7F);
    if (kind != 1 && kind != 2 && kind != 5 && kind != 6) continue;
    sr.Ref = MergeSurvivor(map, sr.Ref);
    supports.PutSupportRaw(k, sr);
  }

  work.linesMerged = true;
  dimensions_->RenumberLinesMerged(map);
  Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckLinesAtNodes, ckSurfacesOnLines, ckSupports, ckMemberLines,
                       ckLineInterfaces, ckLineDomains} |
          kModelChanged);
}

void TKorvDataBase::MergeSurfaces(TMergeWork& work) {
  TDBFeluletObj& surfaces = *surfaces_;
  const int64_t n = surfaces.Count();
  if (n == 0) return;
  TSwapLong& map = work.surfaceMap;

  // 1, 2. Each element by its corners in ascending order, then index.
  // Each key is made of its own element alone: in pieces on worker threads.
  std::vector<std::array<int32_t, 5>> keys(static_cast<size_t>(n));
  constexpr int64_t kKeyPiece = 16384;
  solver::ParallelFor((n + kKeyPiece - 1) / kKeyPiece, [&](int64_t piece) {
    const int64_t last = std::min(n, (piece + 1) * kKeyPiece);
    for (int64_t i = piece * kKeyPiece + 1; i <= last; ++i) {
      const TSurfaceRec& s = surfaces.Surface(i);
      std::array<int32_t, 5>& key = keys[size_t(i - 1)];
      key.fill(0);
      const int c = TDBFeluletObj::CornersOf(s);
      for (int k = 0; k < c; ++k) key[size_t(k)] = s.Corners[k];
      SortCorners(key, c);
      key[4] = Val(s.CornerCount);
    }
  });
  const std::vector<int32_t> order = SurfacesInKeyOrder(keys);

  // 3. Walk: an element of the same corner count and key is a duplicate;
  // a survivor without an element takes the record of one that has it.
  bool any = false;
  int32_t survivor = 0;
  for (const int32_t i : order) {
    if (survivor > 0 && keys[size_t(i - 1)] == keys[size_t(survivor - 1)]) {
      map.SetValue(i, survivor);
      any = true;
      if (surfaces.Surface(survivor).Kind == ekPlain && surfaces.Surface(i).Kind != ekPlain) {
        const TSurfaceRec taken = surfaces.Surface(i);
        surfaces.PutSurface(survivor, taken);
      }
    } else {
      survivor = i;
    }
  }
  if (!any) return;

  // 4. References follow.
  TDBVonalObj& lines = *lines_;
  for (const int64_t l : lines.LinesOfKinds(uint16_t(1u << lkRib), lines.Count())) {
    TLineAttrRec a = lines.Attr(l);
    for (int k = 0; k < 2; ++k) a.Rib.Surface[k] = MergeSurvivor(map, a.Rib.Surface[k]);
    lines.PutAttr(l, a);
  }
  TDBTamaszObj& supports = *supports_;
  TSupportRec sr;
  for (int64_t k = 1; k <= supports.Count(); ++k) {
    supports.GetSupport(k, sr);
    const uint8_t kind = uint8_t(sr.Kind & 0x7F);
    if (kind != 2 && kind != 5 && kind != 6) continue;
    for (int j = 0; j < 2; ++j) sr.Surface[j] = MergeSurvivor(map, sr.Surface[j]);
    supports.PutSupportRaw(k, sr);
  }
  FollowPartMembers(*parts_, pmSurface, map);
  work.surfacesMerged = true;
  dimensions_->RenumberSurfacesMerged(map);
  Changed(TDBChangeSet{ckSurfaceElements, ckSurfacesAtNodes, ckSurfacesOnLines, ckSupports, ckLineElements} |
          kModelChanged);
}

void FollowMergedLoads(TKorvDataBase& db, const TSwapLong* lineMap, const TSwapLong* surfaceMap) {
  TDBTeherObj& loads = db.Loads();
  const int64_t lineCount = db.Lines().Count();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t surfaceCount = surfaces.Count();
  // Which line's loads of kinds 3, 4, 23, 24 a line holds per case: its
  // own, else those of the first duplicate whose loads come to it. The
  // loads that come wait for the end of the pass, when every line's own
  // loads have been seen.
  auto slotKey = [](int32_t loadCase, int32_t line, uint8_t kind) {
    return (uint64_t(uint32_t(loadCase)) << 40) ^ (uint64_t(uint32_t(line)) << 8) ^ kind;
  };
  std::unordered_map<uint64_t, int32_t> slots;
  std::vector<int64_t> coming;
  TTeherRec r;
  const TMergedBits mergedLines(lineMap), mergedSurfaces(surfaceMap);
  // The loads this pass looks at, found by their heads on worker threads:
  // the bar loads a line keeps per case, and the loads on merged lines and
  // surface elements. They are taken in table order; the whole record is
  // read only for a load that moves.
  const std::vector<int32_t> candidates = StoredLoadsWhere(loads, [&](const uint8_t* record) {
    const uint8_t kind = record[offsetof(TTeherRec, Kind)];
    int32_t entity;
    std::memcpy(&entity, record + offsetof(TTeherRec, Entity), sizeof entity);
    if (IsBarLoadKind(kind)) return lineMap && (IsOneLineLoadKind(kind) || mergedLines.Has(entity));
    return surfaceMap && IsSurfaceLoadKind(kind) && mergedSurfaces.Has(entity);
  });
  for (const int64_t k : candidates) {
    std::memcpy(&r, loads.GetRecordPtr(k), offsetof(TTeherRec, Kind) + 1);
    if (lineMap && IsBarLoadKind(r.Kind)) {
      const bool oneLine = IsOneLineLoadKind(r.Kind);
      if (oneLine && r.Entity >= 1 && r.Entity <= lineCount) slots[slotKey(r.Case, r.Entity, r.Kind)] = r.Entity;
      if (r.Entity < 1 || !mergedLines.Has(r.Entity)) continue;
      const int32_t to = MergeSurvivor(*lineMap, r.Entity);
      if (to == r.Entity) continue;
      if (oneLine) {
        coming.push_back(k);
        continue;
      }
      loads.GetLoad(k, r);
      r.Entity = to;
      loads.PutLoad(k, r);
    } else if (surfaceMap && IsSurfaceLoadKind(r.Kind)) {
      if (r.Entity < 1 || r.Entity > surfaceCount || !mergedSurfaces.Has(r.Entity)) continue;
      loads.GetLoad(k, r);
      const int32_t to = surfaceMap->GetValue(r.Entity);
      FitSurfaceLoad(r, surfaces.Surface(r.Entity), surfaces.Surface(to));
      r.Entity = to;
      loads.PutLoad(k, r);
    }
  }
  for (const int64_t k : coming) {
    loads.GetLoad(k, r);
    const int32_t to = MergeSurvivor(*lineMap, r.Entity);
    int32_t& slot = slots[slotKey(r.Case, to, r.Kind)];
    if (slot != 0 && slot != r.Entity) continue;
    slot = r.Entity;
    r.Entity = to;
    loads.PutLoad(k, r);
  }
}

void TKorvDataBase::MergeDomains(TMergeWork& work) {
  TDBRegioObj& domains = *domains_;
  const int64_t n = domains.Count();
  if (n < 2) return;
  TSwapLong& map = work.domainMap;

  // The contours of the domains already walked, by their sorted lines; each
  // key lists its (domain, contour) in the order a search from the first
  // domain would meet them.
  using TKey = std::vector<int32_t>;
  std::unordered_map<TKey, std::set<std::pair<int64_t, int64_t>>, TVectorHash> seen;
  std::vector<std::vector<TKey>> holeKeys(static_cast<size_t>(n) + 1);  // of the walked domains
  TRegioPoliDataA edges;
  auto keyOf = [&](int64_t d, int64_t c) {
    domains.GetOutline(d, c, edges);
    TKey key;
    key.reserve(edges.size());
    for (const TRegioPoliData& e : edges) key.push_back(Val(e.Line));
    std::sort(key.begin(), key.end());
    return key;
  };
  auto remember = [&](int64_t d) {
    const int64_t holes = domains.HoleCount(d);
    holeKeys[size_t(d)].resize(size_t(holes));
    for (int64_t c = 0; c <= holes; ++c) {
      TKey key = keyOf(d, c);
      if (key.empty()) continue;
      seen[key].emplace(d, c);
      if (c > 0) holeKeys[size_t(d)][size_t(c - 1)] = std::move(key);
    }
  };
  // Hole b of a walked domain a goes; the holes after it move up one.
  auto forgetHole = [&](int64_t a, int64_t b) {
    std::vector<TKey>& keys = holeKeys[size_t(a)];
    for (size_t h = size_t(b); h <= keys.size(); ++h) {
      if (keys[h - 1].empty()) continue;
      auto& at = seen[keys[h - 1]];
      at.erase({a, int64_t(h)});
      if (h > size_t(b)) at.emplace(a, int64_t(h) - 1);
    }
    keys.erase(keys.begin() + (b - 1));
    domains.DeleteHoles(a, b);
  };

  bool any = false;
  remember(1);
  for (int64_t i = 2; i <= n; ++i) {
    for (int64_t j = 0; j <= domains.HoleCount(i);) {
      const auto found = seen.find(keyOf(i, j));
      if (found == seen.end() || found->second.empty()) {
        ++j;
        continue;
      }
      const auto [a, b] = *found->second.begin();
      if (j > 0) {
        domains.DeleteHoles(i, j);
        continue;
      }
      if (b > 0) {
        forgetHole(a, b);
      } else {
        map.SetValue(i, int32_t(a));
        any = true;
      }
      ++j;
    }
    remember(i);
  }
  if (!any) return;

  TDBVonalObj& lines = *lines_;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (lines.GetKind(l) != lkRib) continue;
    TLineAttrRec a = lines.Attr(l);
    for (int k = 0; k < 2; ++k) a.Rib.Domain[k] = MergeSurvivor(map, a.Rib.Domain[k]);
    lines.PutAttr(l, a);
  }
  TDBFeluletObj& surfaces = *surfaces_;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& sr = surfaces.SurfaceRef(s);
    sr.Domain = MergeSurvivor(map, sr.Domain);
  }
  TDBTamaszObj& supports = *supports_;
  TSupportRec sr;
  for (int64_t k = 1; k <= supports.Count(); ++k) {
    supports.GetSupport(k, sr);
    const uint8_t kind = uint8_t(sr.Kind & 0x7F);
    if (kind != 2 && kind != 5 && kind != 6) continue;
    for (int j = 0; j < 2; ++j) sr.Domain[j] = MergeSurvivor(map, sr.Domain[j]);
    supports.PutSupportRaw(k, sr);
  }
  FollowPartMembers(*parts_, pmDomain, map);
  dimensions_->RenumberDomainsMerged(map);
  Changed(TDBChangeSet{ckDomainSurfaces, ckLineDomains, ckSupports, ckLineElements} | kModelChanged);
}
