// The support zones of the force diagrams: the reduced and plain point
// lists, their densification, envelopes and extremes.
#include "design/rcbeam/beam/BeamZones.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/rcbeam/beam/BeamChain.h"

namespace {

// Gaps the densification leaves or splits are compared with this much
// room, so that a gap of exactly one step that rounding made a hair longer
// is not split.
constexpr double kZoneGapSlack = 1e-9;

// One output point of the walk: its abscissa and value.
class TZoneOutput {
 public:
  TZoneOutput(std::vector<double>* x, double* values) : x_(x), values_(values) {}
  void Put(double x, double v) {
    if (x_) x_->push_back(x);
    if (values_) values_[count_] = v;
    ++count_;
    lastX_ = x;
    lastV_ = v;
  }
  size_t Count() const { return count_; }
  bool Any() const { return count_ > 0; }
  double LastX() const { return lastX_; }
  double LastV() const { return lastV_; }

 private:
  std::vector<double>* x_;
  double* values_;
  size_t count_ = 0;
  double lastX_ = 0, lastV_ = 0;
};

}  // namespace

double ZoneLerp(double x, double xa, double va, double xb, double vb) {
  if (xb == xa) return va;
  return va + (vb - va) * (x - xa) / (xb - xa);
}

size_t WalkSupportZones(const std::vector<double>& x, const std::vector<TZoneSupport>& supports, TZoneRule rule,
                        const double* raw, std::vector<double>* outX, double* values,
                        std::vector<int32_t>* supportAt) {
  const size_t n = x.size(), ns = supports.size();
  if (outX) outX->clear();
  if (supportAt) supportAt->assign(ns, -1);
  auto rawValue = [raw](size_t a) { return raw ? raw[a] : 0.0; };
  TZoneOutput out(outX, values);
  size_t s = 0, a = 0;
  while (a < n) {
    // A zone that lies wholly before the point was swallowed by the zone
    // before it (overlapping supports): its axis is the last output point.
    while (s < ns && x[a] > supports[s].Axis + supports[s].Right) {
      if (supportAt) (*supportAt)[s] = out.Any() ? int32_t(out.Count() - 1) : 0;
      ++s;
    }
    if (s >= ns || x[a] < supports[s].Axis - supports[s].Left) {
      out.Put(x[a], rawValue(a));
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
    const double vR = bi >= 1 ? ZoneLerp(xR, x[bi - 1], rawValue(bi - 1), x[bi], rawValue(bi)) : rawValue(bi);
    const double vL = out.Any() ? ZoneLerp(xL, out.LastX(), out.LastV(), x[a], rawValue(a)) : rawValue(a);
    auto mark = [&](size_t p) {
      if (supportAt && int32_t(p) == z.RawPoint && (*supportAt)[s] < 0) (*supportAt)[s] = int32_t(out.Count());
    };
    if (first) {
      if (supportAt) (*supportAt)[s] = 0;
      out.Put(xL, vR);
      for (size_t p = a; p < b; ++p) out.Put(x[p], rule == TZoneRule::Own ? rawValue(p) : vR);
      out.Put(xR, vR);
      a = b;
    } else if (last) {
      out.Put(xL, vL);
      for (size_t p = a; p < n; ++p) {
        mark(p);
        out.Put(x[p], rule == TZoneRule::Own ? rawValue(p) : vL);
      }
      out.Put(xR, vL);
      a = n;
    } else {
      auto line = [&](double at) { return xL == xR ? (vL + vR) / 2 : vL + (vR - vL) * (at - xL) / (xR - xL); };
      out.Put(xL, vL);
      for (size_t p = a; p < b; ++p) {
        mark(p);
        const bool hasNext = p + 1 < n;
        double v = 0;
        switch (rule) {
          case TZoneRule::Own: v = rawValue(p); break;
          // Left of the axis the left face's value; at the axis the first of
          // the node's two copies takes it and the second the right one's.
          case TZoneRule::Side: v = x[p] < xs || (x[p] == xs && hasNext && x[p + 1] <= xs) ? vL : vR; break;
          case TZoneRule::Line: v = line(x[p]); break;
        }
        out.Put(x[p], v);
        if (hasNext && x[p] < xs && xs < x[p + 1]) {
          // The axis lies between two raw points: two points at the axis.
          if (supportAt && (*supportAt)[s] < 0) (*supportAt)[s] = int32_t(out.Count());
          const double own = ZoneLerp(xs, x[p], rawValue(p), x[p + 1], rawValue(p + 1));
          switch (rule) {
            case TZoneRule::Own:
              out.Put(xs, own);
              out.Put(xs, own);
              break;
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

void TBeamChain::BuildDiagrams() {
  ReduceAtSupports();
  Densify(0.02);
  FindForceExtremes();
}

void TBeamChain::ReduceAtSupports() {
  ReducedPoints.Clear();
  PlainPoints.Clear();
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

  // The output abscissae and the support points, then every case and
  // component through the same walk.
  std::vector<double> outX;
  std::vector<int32_t> at;
  const size_t u = WalkSupportZones(RawPoints.X, zones, TZoneRule::Own, nullptr, &outX, nullptr, &at);
  ReducedPoints.Resize(u, nc);
  ReducedPoints.X = outX;
  std::vector<double> raw(n), value(u);
  struct TPass {
    TZoneRule Rule;
    double TIgenybevRec::*Field;
  };
  const TPass passes[] = {{TZoneRule::Own, &TIgenybevRec::N},
                          {TZoneRule::Side, &TIgenybevRec::V},
                          {TZoneRule::Line, &TIgenybevRec::T},
                          {TZoneRule::Line, &TIgenybevRec::M}};
  for (int32_t c = 1; c <= nc; ++c)
    for (const TPass& pass : passes) {
      for (size_t a = 0; a < n; ++a) raw[a] = RawPoints.At(a, c).*pass.Field;
      WalkSupportZones(RawPoints.X, zones, pass.Rule, raw.data(), nullptr, value.data(), nullptr);
      for (size_t i = 0; i < u; ++i) ReducedPoints.At(i, c).*pass.Field = value[i];
    }

  // The plain points: the raw twin of every output point (the two copies of
  // a node map to the two raw copies), interpolation between twins
  // elsewhere.
  std::vector<int64_t> twin(u, -1);
  for (size_t l = 0; l < u; ++l) {
    const double xl = ReducedPoints.X[l];
    auto it = std::lower_bound(RawPoints.X.begin(), RawPoints.X.end(), xl);
    if (it == RawPoints.X.end() || *it != xl) continue;
    size_t f = size_t(it - RawPoints.X.begin());
    if (l > 0 && ReducedPoints.X[l - 1] == xl && f + 1 < n && RawPoints.X[f + 1] == RawPoints.X[f]) ++f;
    twin[l] = int64_t(f);
  }
  PlainPoints.Resize(u, nc);
  PlainPoints.X = ReducedPoints.X;
  size_t firstValid = u, lastValid = 0, valid = 0;
  for (size_t l = 0; l < u; ++l) {
    if (twin[l] < 0) continue;
    std::copy_n(RawPoints.Cases(size_t(twin[l])), nc, PlainPoints.Cases(l));
    firstValid = std::min(firstValid, l);
    lastValid = l;
    ++valid;
  }
  if (valid >= 2) {
    size_t before = firstValid;
    for (size_t l = firstValid + 1; l <= lastValid; ++l) {
      if (twin[l] < 0) continue;
      const double xa = PlainPoints.X[before], xb = PlainPoints.X[l];
      for (size_t m = before + 1; m < l; ++m) {
        const double t = xb == xa ? 0.0 : (PlainPoints.X[m] - xa) / (xb - xa);
        const TIgenybevRec* pa = PlainPoints.Cases(before);
        const TIgenybevRec* pb = PlainPoints.Cases(l);
        TIgenybevRec* pm = PlainPoints.Cases(m);
        for (int32_t c = 0; c < nc; ++c) {
          pm[c].N = pa[c].N + (pb[c].N - pa[c].N) * t;
          pm[c].V = pa[c].V + (pb[c].V - pa[c].V) * t;
          pm[c].T = pa[c].T + (pb[c].T - pa[c].T) * t;
          pm[c].M = pa[c].M + (pb[c].M - pa[c].M) * t;
        }
      }
      before = l;
    }
    // Faces outside the chain leave no point; the support indices lose the
    // points removed before them.
    const size_t keep = lastValid - firstValid + 1;
    for (TGerendaRecArr* list : {&ReducedPoints, &PlainPoints}) {
      list->X.erase(list->X.begin() + std::ptrdiff_t(lastValid + 1), list->X.end());
      list->X.erase(list->X.begin(), list->X.begin() + std::ptrdiff_t(firstValid));
      list->Forces.erase(list->Forces.begin() + std::ptrdiff_t((lastValid + 1) * size_t(nc)), list->Forces.end());
      list->Forces.erase(list->Forces.begin(), list->Forces.begin() + std::ptrdiff_t(firstValid * size_t(nc)));
    }
    for (int32_t& p : at) p = std::clamp<int32_t>(p - int32_t(firstValid), 0, int32_t(keep - 1));
  } else {
    // Without two raw twins nothing can be interpolated: the lone twin's
    // forces stand for the whole list, at the reduced abscissae.
    for (size_t l = 0; l < u; ++l)
      if (twin[l] < 0 && valid == 1) std::copy_n(PlainPoints.Cases(firstValid), nc, PlainPoints.Cases(l));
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

void TBeamChain::Densify(double step) {
  const size_t n = ReducedPoints.Count();
  const int32_t nc = ReducedPoints.CaseCount();
  if (n < 2 || !(step > 0)) return;
  const double limit = step * (1 + kZoneGapSlack);
  // The sub-interval count of every gap, and where each old point goes.
  std::vector<int32_t> parts(n - 1, 1);
  std::vector<size_t> moved(n);
  size_t total = 1;
  moved[0] = 0;
  for (size_t j = 0; j + 1 < n; ++j) {
    const double d = ReducedPoints.X[j + 1] - ReducedPoints.X[j];
    if (d > limit) {
      double m = std::nearbyint(d / step);  // halves to the even one
      if (d > m * limit) m += 1;
      parts[j] = int32_t(std::max(1.0, m));
    }
    total += size_t(parts[j]);
    moved[j + 1] = total - 1;
  }
  if (total == n) return;
  for (TGerendaRecArr* list : {&ReducedPoints, &PlainPoints}) {
    if (list->Count() != n) continue;
    TGerendaRecArr dense;
    dense.Resize(total, nc);
    size_t k = 0;
    for (size_t j = 0; j < n; ++j) {
      dense.X[k] = list->X[j];
      std::copy_n(list->Cases(j), nc, dense.Cases(k));
      ++k;
      if (j + 1 == n) break;
      const int32_t m = parts[j];
      const double x0 = list->X[j], d = list->X[j + 1] - x0;
      const TIgenybevRec* pa = list->Cases(j);
      const TIgenybevRec* pb = list->Cases(j + 1);
      for (int32_t i = 1; i < m; ++i, ++k) {
        const double t = double(i) / double(m);
        dense.X[k] = x0 + double(i) * d / double(m);
        TIgenybevRec* q = dense.Cases(k);
        for (int32_t c = 0; c < nc; ++c) {
          q[c].N = pa[c].N + (pb[c].N - pa[c].N) * t;
          q[c].V = pa[c].V + (pb[c].V - pa[c].V) * t;
          q[c].T = pa[c].T + (pb[c].T - pa[c].T) * t;
          q[c].M = pa[c].M + (pb[c].M - pa[c].M) * t;
        }
      }
    }
    *list = std::move(dense);
  }
  for (size_t s = 1; s < SupportPoints.size(); ++s) {
    const int32_t p = SupportPoints[s];
    if (p >= 0 && size_t(p) < n) SupportPoints[s] = int32_t(moved[size_t(p)]);
  }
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

void ChainEnvelopes(const TGerendaRecArr& list, std::vector<TForceEnvelopeRec>& envelope, TDiagramExtremes& extremes) {
  const size_t n = list.Count();
  const int32_t nc = list.CaseCount();
  envelope.assign(n, TForceEnvelopeRec{});
  extremes = TDiagramExtremes{};
  if (n == 0) return;
  constexpr double kBig = std::numeric_limits<double>::max();
  extremes.Min.fill(kBig);
  extremes.Max.fill(-kBig);
  for (size_t i = 0; i < n; ++i) {
    const TIgenybevRec* p = list.Cases(i);
    double lo[4] = {kBig, kBig, kBig, kBig}, hi[4] = {-kBig, -kBig, -kBig, -kBig};
    for (int32_t c = 0; c < nc; ++c) {
      const double v[4] = {p[c].N, p[c].V, p[c].T, p[c].M};
      for (int k = 0; k < 4; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
    if (nc == 0)
      for (int k = 0; k < 4; ++k) lo[k] = hi[k] = 0;
    // min N, max N, min V, max V, min V, max V, min T, max T, min M, max M,
    // min M, max M.
    std::array<double, kForceDiagrams>& e = envelope[i].v;
    e = {lo[0], hi[0], lo[1], hi[1], lo[1], hi[1], lo[2], hi[2], lo[3], hi[3], lo[3], hi[3]};
    for (int32_t k = 0; k < kForceDiagrams; ++k) {
      extremes.Min[size_t(k)] = std::min(extremes.Min[size_t(k)], e[size_t(k)]);
      extremes.Max[size_t(k)] = std::max(extremes.Max[size_t(k)], e[size_t(k)]);
    }
  }
}

}  // namespace

void TBeamChain::FindForceEnvelopes() {
  ChainEnvelopes(ReducedPoints, ForceEnvelopeReduced, ReducedExtremes);
  ChainEnvelopes(PlainPoints, ForceEnvelopePlain, PlainExtremes);
}
