// The support zones of the force diagrams: the reduced and plain point
// lists, their densification, envelopes and extremes.
#include "design/rcbeam/beam/BeamZones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "solver/WorkerPool.h"

namespace {

// Gaps the densification leaves or splits are compared with this much
// room, so that a gap of exactly one step that rounding made a hair longer
// is not split.
constexpr double kZoneGapSlack = 1e-9;
// Points per piece of the work shared out on the workers.
constexpr int64_t kZonePiece = 4096;

// A value of the walk as a combination of raw values, sum of Weight[k] x
// raw[Index[k]]: the walk runs once on these, and every case and component
// is then worked out point by point.
struct TZoneBlend {
  static constexpr int32_t kTerms = 8;
  int32_t Count = 0;
  int32_t Index[kTerms] = {};
  double Weight[kTerms] = {};
};

// The two kinds of value the walk runs on: numbers of one component, and
// combinations of raw points.
struct TZoneNumbers {
  using Value = double;
  const double* raw;
  double Raw(size_t a) const { return raw ? raw[a] : 0.0; }
  static double Mix(double a, double wa, double b, double wb) { return wa * a + wb * b; }
};
struct TZoneBlends {
  using Value = TZoneBlend;
  static TZoneBlend Raw(size_t a) {
    TZoneBlend b;
    b.Count = 1;
    b.Index[0] = int32_t(a);
    b.Weight[0] = 1;
    return b;
  }
  static TZoneBlend Mix(const TZoneBlend& a, double wa, const TZoneBlend& b, double wb) {
    TZoneBlend r = a;
    for (int32_t k = 0; k < r.Count; ++k) r.Weight[k] *= wa;
    for (int32_t k = 0; k < b.Count; ++k) {
      int32_t at = 0;
      while (at < r.Count && r.Index[at] != b.Index[k]) ++at;
      if (at == r.Count) {
        // A walk's value needs at most five raw points; the room is never
        // short.
        if (r.Count == TZoneBlend::kTerms) continue;
        r.Index[r.Count] = b.Index[k];
        r.Weight[r.Count++] = 0;
      }
      r.Weight[at] += wb * b.Weight[k];
    }
    return r;
  }
};

// The fraction of the way from xa to xb at x; 0 for two points at the same
// abscissa (touching zones with a point on the shared face), so that the
// first point's value stands.
double ZoneFraction(double x, double xa, double xb) { return xb == xa ? 0.0 : (x - xa) / (xb - xa); }

// One output point of the walk: its abscissa and value.
template <class TValue>
class TZoneOutput {
 public:
  TZoneOutput(std::vector<double>* x, TValue* values) : x_(x), values_(values) {}
  void Put(double x, const TValue& v) {
    if (x_) x_->push_back(x);
    if (values_) values_[count_] = v;
    ++count_;
    lastX_ = x;
    last_ = v;
  }
  size_t Count() const { return count_; }
  bool Any() const { return count_ > 0; }
  double LastX() const { return lastX_; }
  const TValue& Last() const { return last_; }

 private:
  std::vector<double>* x_;
  TValue* values_;
  size_t count_ = 0;
  double lastX_ = 0;
  TValue last_{};
};

template <class TKind>
size_t WalkZones(const std::vector<double>& x, const std::vector<TZoneSupport>& supports, TZoneRule rule,
                 const TKind& kind, std::vector<double>* outX, typename TKind::Value* values,
                 std::vector<int32_t>* supportAt) {
  using TValue = typename TKind::Value;
  const size_t n = x.size(), ns = supports.size();
  if (outX) outX->clear();
  if (supportAt) supportAt->assign(ns, -1);
  auto lerp = [&kind](double at, double xa, const TValue& va, double xb, const TValue& vb) {
    const double t = ZoneFraction(at, xa, xb);
    return kind.Mix(va, 1 - t, vb, t);
  };
  TZoneOutput<TValue> out(outX, values);
  size_t s = 0, a = 0;
  while (a < n) {
    // A zone that lies wholly before the point was swallowed by the zone
    // before it (overlapping supports): its axis is the last output point.
    while (s < ns && x[a] > supports[s].Axis + supports[s].Right) {
      if (supportAt) (*supportAt)[s] = out.Any() ? int32_t(out.Count() - 1) : 0;
      ++s;
    }
    if (s >= ns || x[a] < supports[s].Axis - supports[s].Left) {
      out.Put(x[a], kind.Raw(a));
      ++a;
      continue;
    }
    const TZoneSupport& z = supports[s];
    const double xs = z.Axis, xL = xs - z.Left, xR = xs + z.Right;
    const bool first = s == 0, last = s + 1 == ns;
    // The first raw point beyond the zone, and the pair that brackets its
    // right face.
    size_t b = a;
    while (b < n && x[b] <= xR) ++b;
    const size_t bi = b < n ? b : n - 1;
    const TValue vR = bi >= 1 ? lerp(xR, x[bi - 1], kind.Raw(bi - 1), x[bi], kind.Raw(bi)) : kind.Raw(bi);
    const TValue vL = out.Any() ? lerp(xL, out.LastX(), out.Last(), x[a], kind.Raw(a)) : kind.Raw(a);
    auto mark = [&](size_t p) {
      if (supportAt && int32_t(p) == z.RawPoint && (*supportAt)[s] < 0) (*supportAt)[s] = int32_t(out.Count());
    };
    if (first) {
      if (supportAt) (*supportAt)[s] = 0;
      out.Put(xL, vR);
      for (size_t p = a; p < b; ++p) out.Put(x[p], rule == TZoneRule::Own ? kind.Raw(p) : vR);
      out.Put(xR, vR);
      a = b;
    } else if (last) {
      out.Put(xL, vL);
      for (size_t p = a; p < n; ++p) {
        mark(p);
        out.Put(x[p], rule == TZoneRule::Own ? kind.Raw(p) : vL);
      }
      out.Put(xR, vL);
      a = n;
    } else {
      // The straight line between the faces; their mean when they coincide.
      auto line = [&](double at) { return xL == xR ? kind.Mix(vL, 0.5, vR, 0.5) : lerp(at, xL, vL, xR, vR); };
      out.Put(xL, vL);
      for (size_t p = a; p < b; ++p) {
        mark(p);
        const bool hasNext = p + 1 < n;
        switch (rule) {
          case TZoneRule::Own: out.Put(x[p], kind.Raw(p)); break;
          // Left of the axis the left face's value; at the axis the first of
          // the node's two copies takes it and the second the right one's.
          case TZoneRule::Side:
            out.Put(x[p], x[p] < xs || (x[p] == xs && hasNext && x[p + 1] <= xs) ? vL : vR);
            break;
          case TZoneRule::Line: out.Put(x[p], line(x[p])); break;
        }
        if (hasNext && x[p] < xs && xs < x[p + 1]) {
          // The axis lies between two raw points: two points at the axis.
          if (supportAt && (*supportAt)[s] < 0) (*supportAt)[s] = int32_t(out.Count());
          switch (rule) {
            case TZoneRule::Own: {
              const TValue own = lerp(xs, x[p], kind.Raw(p), x[p + 1], kind.Raw(p + 1));
              out.Put(xs, own);
              out.Put(xs, own);
              break;
            }
            case TZoneRule::Side:
              out.Put(xs, vL);
              out.Put(xs, vR);
              break;
            case TZoneRule::Line:
              out.Put(xs, line(xs));
              out.Put(xs, line(xs));
              break;
          }
        }
      }
      out.Put(xR, vR);
      a = b;
    }
    if (supportAt && (*supportAt)[s] < 0) (*supportAt)[s] = int32_t(out.Count() - 1);
    ++s;
  }
  // Supports the walk never reached (zones beyond the last point).
  if (supportAt)
    for (; s < ns; ++s)
      if ((*supportAt)[s] < 0) (*supportAt)[s] = out.Any() ? int32_t(out.Count() - 1) : 0;
  return out.Count();
}

// body(first, end) over pieces of [0, n) on the workers.
template <class Body>
void ForZonePieces(size_t n, Body body) {
  const int64_t pieces = int64_t((n + size_t(kZonePiece) - 1) / size_t(kZonePiece));
  if (pieces <= 1) {
    body(size_t(0), n);
    return;
  }
  solver::ParallelFor(pieces, [&](int64_t piece) {
    const size_t first = size_t(piece * kZonePiece);
    body(first, std::min(n, first + size_t(kZonePiece)));
  });
}

// The four components of a case (N, V, T, M) as one vector: the records
// hold them so, and one vector step takes the minimum or maximum of all
// four (two steps of two on machines without 32-byte vectors).
typedef double TEnvelopeCase __attribute__((vector_size(32)));
static_assert(sizeof(TIgenybevRec) == sizeof(TEnvelopeCase));

// The points a gap of the densification gets: for i = 1 .. m - 1 the nc
// records of the point i / m of the way from pa to pb (as InterpolateCases
// works each out), one point after the other from q.
// The thread sanitizer's runtime starts after the loader has resolved the
// clones, too late for their chooser: that build takes the plain one.
#if defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#elif !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void InterpolateGap(const TIgenybevRec* pa, const TIgenybevRec* pb, int32_t m, int32_t nc, TIgenybevRec* q) {
  for (int32_t i = 1; i < m; ++i) {
    const double t = double(i) / double(m);
    for (int32_t c = 0; c < nc; ++c, ++q) {
      TEnvelopeCase a, b;
      std::memcpy(&a, &pa[c], sizeof a);
      std::memcpy(&b, &pb[c], sizeof b);
      const TEnvelopeCase v = a + (b - a) * t;
      std::memcpy(q, &v, sizeof v);
    }
  }
}

// The nc records of the point t of the way from pa to pb, as every
// densified list and envelope works them out.
inline void InterpolateCases(const TIgenybevRec* pa, const TIgenybevRec* pb, double t, int32_t nc, TIgenybevRec* q) {
  for (int32_t c = 0; c < nc; ++c) {
    q[c].N = pa[c].N + (pb[c].N - pa[c].N) * t;
    q[c].V = pa[c].V + (pb[c].V - pa[c].V) * t;
    q[c].T = pa[c].T + (pb[c].T - pa[c].T) * t;
    q[c].M = pa[c].M + (pb[c].M - pa[c].M) * t;
  }
}

double Blended(const TZoneBlend& b, const TIgenybevRec* const* raw, int32_t c, double TIgenybevRec::*field) {
  double v = 0;
  for (int32_t k = 0; k < b.Count; ++k) v += b.Weight[k] * (raw[b.Index[k]][c].*field);
  return v;
}

}  // namespace

double ZoneLerp(double x, double xa, double va, double xb, double vb) {
  const double t = ZoneFraction(x, xa, xb);
  return (1 - t) * va + t * vb;
}

size_t WalkSupportZones(const std::vector<double>& x, const std::vector<TZoneSupport>& supports, TZoneRule rule,
                        const double* raw, std::vector<double>* outX, double* values,
                        std::vector<int32_t>* supportAt) {
  return WalkZones(x, supports, rule, TZoneNumbers{raw}, outX, values, supportAt);
}

void TBeamChain::BuildDiagrams() {
  ReduceAtSupports();
  // The envelopes are taken while the densification writes the points;
  // only when it wrote none are they taken over the lists afterwards.
  if (!DensifyLists(0.02, false, true)) FindForceEnvelopes();
  FindForceLabels();
}

void TBeamChain::ReduceAtSupports() {
  // The lists of an earlier build give their memory back (to the program's
  // cache of large blocks, from which the densification takes it again).
  ReducedPoints = TGerendaRecArr();
  PlainPoints = TGerendaRecArr();
  plainDense_.clear();
  const size_t n = RawPoints.Count();
  const int32_t nc = RawPoints.CaseCount();
  if (n == 0) return;
  std::vector<TZoneSupport> zones(Supports.size());
  for (size_t s = 0; s < Supports.size(); ++s) {
    const TGerTamaszRec& r = Supports[s];
    const size_t p = size_t(std::clamp<int32_t>(r.Point, 0, int32_t(n - 1)));
    zones[s] = TZoneSupport{RawPoints.X[p], r.TheoreticalLeft, r.TheoreticalRight, int32_t(p)};
  }
  if (zones.size() < 2 || n < 2) zones.clear();  // nothing to reduce over: the points as they are

  // The walk once per rule on combinations of raw points (the abscissae and
  // the support points with the first), then every case and component
  // point by point.
  // The four walks side by side on the workers: each of the three rules
  // writes its own list, sized for the most points a walk can give (every
  // raw point once, and per zone its two faces and two points at an axis
  // between raw points), and the abscissae and support points come from a
  // walk of their own; every walk gives the same count.
  std::vector<double> outX;
  std::vector<int32_t> at;
  const size_t most = n + 4 * zones.size();
  using TBlendList = std::vector<TZoneBlend, TPointListAllocator<TZoneBlend>>;
  TBlendList own(most), side(most), line(most);
  size_t u = 0;
  solver::ParallelFor(4, [&](int64_t walk) {
    const std::vector<double>& x = RawPoints.X;
    switch (walk) {
      case 0: u = WalkZones(x, zones, TZoneRule::Own, TZoneBlends{}, &outX, nullptr, &at); break;
      case 1: WalkZones(x, zones, TZoneRule::Own, TZoneBlends{}, nullptr, own.data(), nullptr); break;
      case 2: WalkZones(x, zones, TZoneRule::Side, TZoneBlends{}, nullptr, side.data(), nullptr); break;
      default: WalkZones(x, zones, TZoneRule::Line, TZoneBlends{}, nullptr, line.data(), nullptr); break;
    }
  });

  // The plain points: the raw twin of every output point (the two copies of
  // a node map to the two raw copies), interpolation between twins
  // elsewhere. Faces outside the chain, before the first twin and after the
  // last (with two twins at least), leave no point: both lists are written
  // for the points kept only.
  std::vector<int64_t> twin(u, -1);
  // The first raw point at or after each output point: the output runs
  // forward, so the search goes on from where the one before stopped (a
  // binary search should an output point ever lie before the one before).
  size_t cursor = 0;
  for (size_t l = 0; l < u; ++l) {
    const double xl = outX[l];
    if (l > 0 && xl < outX[l - 1])
      cursor = size_t(std::lower_bound(RawPoints.X.begin(), RawPoints.X.end(), xl) - RawPoints.X.begin());
    while (cursor < n && RawPoints.X[cursor] < xl) ++cursor;
    if (cursor == n || RawPoints.X[cursor] != xl) continue;
    size_t f = cursor;
    if (l > 0 && outX[l - 1] == xl && f + 1 < n && RawPoints.X[f + 1] == RawPoints.X[f]) ++f;
    twin[l] = int64_t(f);
  }
  size_t firstValid = u, lastValid = 0, valid = 0;
  for (size_t l = 0; l < u; ++l) {
    if (twin[l] < 0) continue;
    firstValid = std::min(firstValid, l);
    lastValid = l;
    ++valid;
  }
  const size_t from = valid >= 2 ? firstValid : 0, to = valid >= 2 ? lastValid + 1 : u, keep = to - from;

  ReducedPoints.ResizeForWriting(keep, nc);
  ReducedPoints.X.assign(outX.begin() + std::ptrdiff_t(from), outX.begin() + std::ptrdiff_t(to));
  std::vector<const TIgenybevRec*> rawCases(n);
  for (size_t a = 0; a < n; ++a) rawCases[a] = RawPoints.Cases(a);
  ForZonePieces(keep, [&](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      TIgenybevRec* q = ReducedPoints.Cases(i);
      const size_t w = from + i;
      for (int32_t c = 0; c < nc; ++c) {
        q[c].N = Blended(own[w], rawCases.data(), c, &TIgenybevRec::N);
        q[c].V = Blended(side[w], rawCases.data(), c, &TIgenybevRec::V);
        q[c].T = Blended(line[w], rawCases.data(), c, &TIgenybevRec::T);
        q[c].M = Blended(line[w], rawCases.data(), c, &TIgenybevRec::M);
      }
    }
  });

  // Without a twin at all the plain forces stay 0; else every kept point
  // is written below.
  if (valid == 0) PlainPoints.Resize(keep, nc);
  else PlainPoints.ResizeForWriting(keep, nc);
  PlainPoints.X = ReducedPoints.X;
  // A twin's raw forces, and between two twins the straight line from one
  // to the other; shared out on the workers, each piece finding the twins
  // around its first points itself.
  ForZonePieces(keep, [&](size_t first, size_t end) {
    size_t before = SIZE_MAX, next = 0;
    for (size_t i = first; i < end; ++i) {
      const size_t l = from + i;
      if (twin[l] >= 0) {
        std::copy_n(RawPoints.Cases(size_t(twin[l])), nc, PlainPoints.Cases(i));
        before = l;
        continue;
      }
      // With two twins at least the kept points run from the first twin to
      // the last: one lies before l and one after it.
      if (valid < 2) continue;
      if (before == SIZE_MAX)
        for (before = l; twin[before] < 0;) --before;
      if (next <= l)
        for (next = l; twin[next] < 0;) ++next;
      const double xa = outX[before], xb = outX[next];
      const double t = xb == xa ? 0.0 : (outX[l] - xa) / (xb - xa);
      InterpolateCases(RawPoints.Cases(size_t(twin[before])), RawPoints.Cases(size_t(twin[next])), t, nc,
                       PlainPoints.Cases(i));
    }
  });
  if (valid >= 2) {
    // The support indices lose the points removed before them.
    for (int32_t& p : at) p = std::clamp<int32_t>(p - int32_t(firstValid), 0, int32_t(keep - 1));
  } else if (valid == 1) {
    // Without two raw twins nothing can be interpolated: the lone twin's
    // forces stand for the whole list, at the reduced abscissae.
    for (size_t l = 0; l < u; ++l)
      if (twin[l] < 0) std::copy_n(PlainPoints.Cases(firstValid), nc, PlainPoints.Cases(l));
  }
  if (zones.empty()) {
    // Supports that cannot be reduced over keep their raw points.
    at.assign(Supports.size(), 0);
    for (size_t s = 0; s < Supports.size(); ++s) at[s] = std::clamp<int32_t>(Supports[s].Point, 0, int32_t(n - 1));
  } else {
    at[0] = 0;
  }
  SupportPoints = at;
}

namespace {

constexpr double kEnvelopeBig = std::numeric_limits<double>::max();

// The envelopes of count points of nc cases each, their records one after
// the other from p, into out[0 .. count - 1], the extremes x widened by
// them. Two points at a time: their running extremes are
// independent, so the steps of one fill the waits of the other. The
// minimum and maximum are std::min(lo, v) and std::max(hi, v) lane by
// lane, ties and all. Vectors are passed by reference only, so that the
// machine's vector width never shows in a call.
// The thread sanitizer's runtime starts after the loader has resolved the
// clones, too late for their chooser: that build takes the plain one.
#if defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#elif !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void RunEnvelopes(const TIgenybevRec* p, size_t count, int32_t nc, TForceEnvelopeRec* out, TDiagramExtremes& x) {
  if (count == 0) return;
  auto load = [](const TIgenybevRec& r, TEnvelopeCase& v) { std::memcpy(&v, &r, sizeof v); };
  // The extremes over the run of the points' minima (lo) and maxima (hi),
  // kept in registers and joined into x once the run ends: minima and
  // maxima taken in order keep the first of equal values, whether folded
  // point by point or run by run.
  TEnvelopeCase minLo{}, maxLo{}, minHi{}, maxHi{};
  bool first = true;
  auto put = [&](const TEnvelopeCase& lo, const TEnvelopeCase& hi, TForceEnvelopeRec& e) {
    // min N, max N, min V, max V, min V, max V, min T, max T, min M, max M,
    // min M, max M.
    e.v = {lo[0], hi[0], lo[1], hi[1], lo[1], hi[1], lo[2], hi[2], lo[3], hi[3], lo[3], hi[3]};
    if (first) {
      minLo = maxLo = lo;
      minHi = maxHi = hi;
      first = false;
      return;
    }
    minLo = lo < minLo ? lo : minLo;
    maxLo = maxLo < lo ? lo : maxLo;
    minHi = hi < minHi ? hi : minHi;
    maxHi = maxHi < hi ? hi : maxHi;
  };
  if (nc <= 0) {
    const TEnvelopeCase zero{0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) put(zero, zero, out[i]);
  } else {
    const size_t stride = size_t(nc);
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
      const TIgenybevRec* a = p + i * stride;
      const TIgenybevRec* b = a + stride;
      TEnvelopeCase aLo, bLo;
      load(a[0], aLo);
      load(b[0], bLo);
      TEnvelopeCase aHi = aLo, bHi = bLo;
      for (int32_t c = 1; c < nc; ++c) {
        TEnvelopeCase av, bv;
        load(a[c], av);
        load(b[c], bv);
        aLo = av < aLo ? av : aLo;
        aHi = aHi < av ? av : aHi;
        bLo = bv < bLo ? bv : bLo;
        bHi = bHi < bv ? bv : bHi;
      }
      put(aLo, aHi, out[i]);
      put(bLo, bHi, out[i + 1]);
    }
    if (i < count) {
      const TIgenybevRec* a = p + i * stride;
      TEnvelopeCase lo;
      load(a[0], lo);
      TEnvelopeCase hi = lo;
      for (int32_t c = 1; c < nc; ++c) {
        TEnvelopeCase v;
        load(a[c], v);
        lo = v < lo ? v : lo;
        hi = hi < v ? v : hi;
      }
      put(lo, hi, out[i]);
    }
  }
  // Entry k of the envelope is lane kLane[k] of the minima (even k) or the
  // maxima (odd k), as put lays it out.
  constexpr int kLane[kForceDiagrams] = {0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3};
  for (size_t k = 0; k < size_t(kForceDiagrams); ++k) {
    const bool ofMaxima = k % 2 == 1;
    const double lowest = ofMaxima ? minHi[kLane[k]] : minLo[kLane[k]];
    const double highest = ofMaxima ? maxHi[kLane[k]] : maxLo[kLane[k]];
    x.Min[k] = std::min(x.Min[k], lowest);
    x.Max[k] = std::max(x.Max[k], highest);
  }
}

// Extremes that any value widens.
TDiagramExtremes EmptyExtremes() {
  TDiagramExtremes x;
  x.Min.fill(kEnvelopeBig);
  x.Max.fill(-kEnvelopeBig);
  return x;
}

// The extremes of the pieces joined (minima and maxima are exact, so the
// result is the same however the points were shared out); all zeros for
// no points.
TDiagramExtremes JoinExtremes(const std::vector<TDiagramExtremes>& partial, size_t points) {
  if (points == 0 || partial.empty()) return TDiagramExtremes{};
  TDiagramExtremes extremes = partial[0];
  for (size_t q = 1; q < partial.size(); ++q)
    for (size_t k = 0; k < size_t(kForceDiagrams); ++k) {
      extremes.Min[k] = std::min(extremes.Min[k], partial[q].Min[k]);
      extremes.Max[k] = std::max(extremes.Max[k], partial[q].Max[k]);
    }
  return extremes;
}

// Where a densification sends the points of a list, and the envelopes it
// takes on the way (none when envelope is null): the envelope of every
// dense point and the extremes over them.
struct TDenseEnvelope {
  TForceEnvelopeList* envelope = nullptr;
  TDiagramExtremes* extremes = nullptr;
};

// The list with points inserted between its points j and j + 1 so that
// point j moves to moved[j], each inserted point at equal steps with all
// cases and components on the straight line between its two neighbours.
// The dense list is written into spare and the two change places; the old
// list's memory goes back to the program's cache of large blocks, from
// which the next densification takes it without mapping it anew.
void DensifyList(TGerendaRecArr& list, const std::vector<size_t>& moved, TGerendaRecArr& spare,
                 TDenseEnvelope sink = {}) {
  const size_t n = list.Count();
  const int32_t nc = list.CaseCount();
  if (n == 0 || moved.size() != n) return;
  TGerendaRecArr& dense = spare;
  dense.ResizeForWriting(moved.back() + 1, nc);
  // The envelope of each point is taken as soon as its records are written,
  // while they are still at hand, instead of in a second pass over the
  // whole dense list.
  TForceEnvelopeRec* envelope = nullptr;
  std::vector<TDiagramExtremes> partial;
  if (sink.envelope) {
    sink.envelope->resize(dense.Count());
    envelope = sink.envelope->data();
    partial.assign((n + size_t(kZonePiece) - 1) / size_t(kZonePiece), EmptyExtremes());
  }
  ForZonePieces(n, [&](size_t first, size_t end) {
    TDiagramExtremes* x = envelope ? &partial[first / size_t(kZonePiece)] : nullptr;
    for (size_t j = first; j < end; ++j) {
      const size_t k0 = moved[j];
      size_t k = k0;
      dense.X[k] = list.X[j];
      std::copy_n(list.Cases(j), nc, dense.Cases(k));
      if (j + 1 < n) {
        const int32_t m = int32_t(moved[j + 1] - moved[j]);
        const double x0 = list.X[j], d = list.X[j + 1] - x0;
        const TIgenybevRec* pa = list.Cases(j);
        const TIgenybevRec* pb = list.Cases(j + 1);
        for (int32_t i = 1; i < m; ++i) dense.X[++k] = x0 + double(i) * d / double(m);
        if (m > 1) InterpolateGap(pa, pb, m, nc, dense.Cases(k0 + 1));
      }
      // The point and the ones inserted after it, just written.
      if (x) RunEnvelopes(dense.Cases(k0), k - k0 + 1, nc, envelope + k0, *x);
    }
  });
  if (sink.extremes) *sink.extremes = JoinExtremes(partial, dense.Count());
  std::swap(list, dense);
  dense = TGerendaRecArr();
}

// The envelopes of the list as DensifyList would densify it, taken point by
// point without writing the dense list.
void DenseEnvelopes(const TGerendaRecArr& list, const std::vector<size_t>& moved, TForceEnvelopeList& envelope,
                    TDiagramExtremes& extremes) {
  const size_t n = list.Count();
  const int32_t nc = list.CaseCount();
  envelope.resize(n == 0 || moved.size() != n ? 0 : moved.back() + 1);
  extremes = TDiagramExtremes{};
  if (envelope.empty()) return;
  std::vector<TDiagramExtremes> partial((n + size_t(kZonePiece) - 1) / size_t(kZonePiece), EmptyExtremes());
  ForZonePieces(n, [&](size_t first, size_t end) {
    TDiagramExtremes& x = partial[first / size_t(kZonePiece)];
    // The points inserted into one gap, written here only.
    std::vector<TIgenybevRec> scratch;
    for (size_t j = first; j < end; ++j) {
      const size_t k = moved[j];
      const TIgenybevRec* pa = list.Cases(j);
      RunEnvelopes(pa, 1, nc, envelope.data() + k, x);
      if (j + 1 == n) break;
      const int32_t m = int32_t(moved[j + 1] - moved[j]);
      if (m < 2) continue;
      const TIgenybevRec* pb = list.Cases(j + 1);
      const size_t records = size_t(std::max(nc, 0));
      scratch.resize(size_t(m - 1) * records);
      InterpolateGap(pa, pb, m, nc, scratch.data());
      RunEnvelopes(scratch.data(), size_t(m - 1), nc, envelope.data() + k + 1, x);
    }
  });
  extremes = JoinExtremes(partial, envelope.size());
}

}  // namespace

void TBeamChain::Densify(double step) { DensifyLists(step, true, false); }

bool TBeamChain::DensifyLists(double step, bool plainToo, bool envelopes) {
  // A plain list an earlier build left as it was is densified first, so
  // that both lists have their points in step again.
  if (!plainDense_.empty()) {
    DensifyList(PlainPoints, plainDense_, densePlain_);
    plainDense_.clear();
  }
  const size_t n = ReducedPoints.Count();
  if (n < 2 || !(step > 0)) return false;
  const double limit = step * (1 + kZoneGapSlack);
  // Where each old point goes: after the sub-intervals of every gap before
  // it.
  std::vector<size_t> moved(n);
  size_t total = 1;
  moved[0] = 0;
  for (size_t j = 0; j + 1 < n; ++j) {
    const double d = ReducedPoints.X[j + 1] - ReducedPoints.X[j];
    int32_t parts = 1;
    if (d > limit) {
      double m = std::nearbyint(d / step);  // halves to the even one
      if (d > m * limit) m += 1;
      parts = int32_t(std::max(1.0, m));
    }
    total += size_t(parts);
    moved[j + 1] = total - 1;
  }
  if (total == n) return false;
  const bool plainInStep = PlainPoints.Count() == n;
  const bool both = envelopes && plainInStep;
  DensifyList(ReducedPoints, moved, denseReduced_,
              both ? TDenseEnvelope{&ForceEnvelopeReduced, &ReducedExtremes} : TDenseEnvelope{});
  if (plainInStep) {
    // Left as it is unless asked for: only its envelope is read, taken at
    // the new points from their two neighbours as DensifyList would write
    // them.
    if (plainToo) {
      DensifyList(PlainPoints, moved, densePlain_,
                  both ? TDenseEnvelope{&ForceEnvelopePlain, &PlainExtremes} : TDenseEnvelope{});
    } else {
      if (both) DenseEnvelopes(PlainPoints, moved, ForceEnvelopePlain, PlainExtremes);
      plainDense_ = std::move(moved);
    }
  }
  const std::vector<size_t>& at = plainDense_.empty() ? moved : plainDense_;
  for (size_t s = 1; s < SupportPoints.size(); ++s) {
    const int32_t p = SupportPoints[s];
    if (p >= 0 && size_t(p) < n) SupportPoints[s] = int32_t(at[size_t(p)]);
  }
  return both;
}

void TBeamChain::ShiftSupportPoints(int32_t point, int32_t count) {
  for (size_t s = 1; s < SupportPoints.size(); ++s)
    if (SupportPoints[s] >= point) SupportPoints[s] += count;
}

void TBeamChain::FindForceExtremes() {
  FindForceEnvelopes();
  FindForceLabels();
}

namespace {

// The envelopes of the points of a list as it stands.
void ChainEnvelopes(const TGerendaRecArr& list, TForceEnvelopeList& envelope, TDiagramExtremes& extremes) {
  const size_t n = list.Count();
  const int32_t nc = list.CaseCount();
  envelope.resize(n);
  extremes = TDiagramExtremes{};
  if (n == 0) return;
  // Per piece its own extremes, joined afterwards.
  std::vector<TDiagramExtremes> partial((n + size_t(kZonePiece) - 1) / size_t(kZonePiece), EmptyExtremes());
  ForZonePieces(n, [&](size_t first, size_t end) {
    TDiagramExtremes& x = partial[first / size_t(kZonePiece)];
    RunEnvelopes(list.Cases(first), end - first, nc, envelope.data() + first, x);
  });
  extremes = JoinExtremes(partial, n);
}

}  // namespace

void TBeamChain::FindForceEnvelopes() {
  ChainEnvelopes(ReducedPoints, ForceEnvelopeReduced, ReducedExtremes);
  const size_t n = PlainPoints.Count();
  if (plainDense_.size() != n || n < 2) {
    ChainEnvelopes(PlainPoints, ForceEnvelopePlain, PlainExtremes);
    return;
  }
  // At the densified points: point k of the dense list lies i steps of m
  // after plain point j, its forces those of the straight line between
  // points j and j + 1, worked out as the densification works them out.
  DenseEnvelopes(PlainPoints, plainDense_, ForceEnvelopePlain, PlainExtremes);
}
