/*
 * Turns the forces of surface elements into layer stresses, and from these makes envelopes over
 * results and governing values of load combinations. The per-result object stores no stresses:
 * Build notes the result count, thicknesses and point counts, and reads compute from the force
 * object, which must stay readable. The envelope folds such reads over the included results, so
 * the per-result object has to be built before Prepare. The governing object returns to the load
 * cases' forces, applies the combination rules to the five linear components and derives the other
 * four from rebuilt combinations. Both keep the minima of all surfaces first, then the maxima.
 */
#include "results/store/FelFeszObj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/EnvelopedResults.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/SurfaceGoverning.h"
#include "results/store/SurfaceValues.h"
#include "solver/WorkerPool.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kStressPhaseEnvelope = 11036, kStressPhaseGoverning = 11037;
// The largest magnitude a stored single takes.
constexpr double kStressLimit = 3e37;

// A value for a single: never an infinity, nothing for no number.
float StressSingle(double v) {
  // Tested before the clamp: comparisons with a NaN are false, so std::clamp would hand it through
  // unchanged.
  if (std::isnan(v)) return 0.0f;
  // The limit lies below the largest float, so the narrowing cannot overflow; an infinity comes
  // out as 3e37 with its sign.
  return float(std::clamp(v, -kStressLimit, kStressLimit));
}

}  // namespace

// Completes a layer in place: the first five components are inputs, the last four are overwritten
// from them. Both the per-point stresses and the summed combinations pass through here, so the two
// derive these values alike.
void SurfaceStressLayer(TFelFeszLayer& layer) {
  float* s = layer.v;
  for (int k = 0; k < kLayerForceStresses; ++k) s[k] = StressSingle(s[k]);
  // Doubles, because the squares below can reach 9e74, far beyond a float.
  const double sx = s[0], sy = s[1], txy = s[2], txz = s[3], tyz = s[4];
  const double d = sx - sy;
  // The equivalent stress of the five components. With sx = 100 and the rest zero it is sqrt(0.5 *
  // (10000 + 10000)) = 100; with txy = 10 alone it is sqrt(3 * 100), about 17.3.
  s[5] = StressSingle(std::sqrt(0.5 * (d * d + sy * sy + sx * sx) + 3 * (txy * txy + txz * txz + tyz * tyz)));
  float first = 0, second = 0, angle = 0;
  PrincipalValues2D(s[0], s[1], s[2], first, second, angle);
  s[6] = StressSingle(first);
  s[7] = StressSingle(second);
  s[8] = StressSingle(angle);
}

// Stresses at one point from its eight forces: 0..2 act in the plane, 3..5 bend, 6 and 7 are the
// transverse shears. Returns false with all layers zero when the thickness is zero, negative,
// infinite or not a number; the negated comparison is what catches the last.
bool SurfaceStressPoint(const TFelIgePont& forces, float t, TFelFeszLayer (&layers)[kStressLayers]) {
  // Cleared before the thickness test so a refusal leaves zeros, and because the outer layers'
  // transverse shears are not set below.
  for (TFelFeszLayer& l : layers) l = TFelFeszLayer{};
  // A thickness the checks would refuse (a damaged file): no stresses.
  if (!(t > 0) || !std::isfinite(t)) return false;
  const float* f = forces.v;
  // The in-plane part is force / t and the bending part 6 * moment / t². With t = 0.2, a force of
  // 100 and a moment of 10 these are 500 and 1500, so the three layers get 2000, 500 and -1000.
  const double it = 1.0 / double(t), bend = 6.0 * it * it;
  for (int k = 0; k < 3; ++k) {
    const double n = f[k] * it, m = f[3 + k] * bend;
    layers[0].v[k] = StressSingle(n + m);
    layers[1].v[k] = StressSingle(n);
    layers[2].v[k] = StressSingle(n - m);
  }
  // The peak of a parabolic shear distribution, 1.5 times the mean, which falls at mid-thickness;
  // it goes to the middle layer alone. A shear of 40 at t = 0.2 gives 300.
  layers[1].v[3] = StressSingle(1.5 * f[6] * it);
  layers[1].v[4] = StressSingle(1.5 * f[7] * it);
  // Comes last because the equivalent stress of the middle layer needs the shears just set.
  for (TFelFeszLayer& l : layers) SurfaceStressLayer(l);
  return true;
}

// The whole record is zeroed first, so points past the count, or all of them when the thickness is
// refused, read as zero. Callers here ignore the return value and rely on those zeros.
bool SurfaceStresses(const TFelIgeRec& forces, float t, int32_t points, TFelFeszRec& out) {
  std::memset(&out, 0, sizeof out);
  if (!(t > 0) || !std::isfinite(t)) return false;
  // Keeps a count from outside within the record's fixed array of points.
  const int32_t n = std::clamp(points, 0, kSurfacePoints);
  for (int32_t p = 0; p < n; ++p) SurfaceStressPoint(forces.p[p], t, out.p[p]);
  return true;
}

// --- Per result ---

TFelFeszObj::TFelFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFeluletIgeObj& forces, int32_t surfaceCount)
    : db_(db), set_(set), forces_(forces), count_(std::max(surfaceCount, 0)) {}

TFelFeszObj::~TFelFeszObj() = default;

void TFelFeszObj::MakeMemoryStore() {
  store_ = std::make_unique<TSwapFile>();
  store_->Create(int32_t(sizeof(TFelFeszRec)));
}

// Dropping worked_ sends later reads to the store branch, which fails without a store. The surface
// count is fixed at construction and stays.
void TFelFeszObj::Clear() {
  store_.reset();
  worked_ = false;
  results_ = 0;
  info_.clear();
}

// Without worked_ the count follows from the records: an envelope of 1000 surfaces holds 2000
// records and so reports 2, its two extreme kinds. The cap is applied in 64 bits, before the
// narrowing.
int32_t TFelFeszObj::ResultCount() const {
  if (worked_) return results_;
  return count_ > 0 && store_ ? int32_t(std::min<int64_t>(store_->Count() / count_, INT32_MAX)) : 0;
}

// Has two sources: after TFelFeszObj::Build the stresses are computed from the forces on every
// call, while the envelope and governing objects read their memory store. Arguments count from 1.
bool TFelFeszObj::GetStresses(int32_t result, int32_t surface, TFelFeszRec& r) const {
  if (worked_) {
    if (result >= 1 && result <= results_ && surface >= 1 && surface <= count_) {
      const TStressSurfaceInfo& s = info_[size_t(surface - 1)];
      TFelIgeRec f;
      if (s.StressPoints > 0 && forces_.GetForces(result, surface, f))
        SurfaceStresses(f, s.Thickness, s.StressPoints, r);
      else
        std::memset(&r, 0, sizeof r);
      // A result and surface in range count as found even when the surface has no stress points or
      // its forces could not be read; the record is then zero.
      return true;
    }
  } else if (store_ && result >= 1 && surface >= 1 && surface <= count_ &&
             store_->Get(int64_t(result - 1) * count_ + surface, &r)) {
    // With 100 surfaces, result 2 of surface 3 is record 103; the product is formed in 64 bits.
    return true;
  }
  std::memset(&r, 0, sizeof r);
  return false;
}

// The bulk form of GetStresses for consecutive surfaces, writing n records to out. Runs that leave
// the valid range, and objects that read from a store, go record by record, so entries outside
// come back as zeros.
void TFelFeszObj::GetStressesRun(int32_t result, int32_t first, int32_t n, TFelFeszRec* out) const {
  if (n <= 0) return;
  if (!worked_ || result < 1 || result > results_ || first < 1 || int64_t(first) + n - 1 > count_) {
    for (int32_t i = 0; i < n; ++i) GetStresses(result, first + i, out[i]);
    return;
  }
  std::vector<TFelIgeRec> in(static_cast<size_t>(n));
  // The forces are read on the calling thread in one go; the pieces below then touch just their
  // own elements of the two arrays and read info_.
  forces_.GetForcesRun(result, first, n, in.data());
  constexpr int32_t kPiece = 64;
  // The piece count is rounded up: 100 surfaces make 2 pieces, 0..63 and 64..99, the inner minimum
  // ending the second one.
  solver::ParallelFor((n + kPiece - 1) / kPiece, [&](int64_t piece) {
    for (int64_t i = piece * kPiece; i < std::min<int64_t>(n, (piece + 1) * kPiece); ++i) {
      const TStressSurfaceInfo& s = info_[size_t(first - 1 + i)];
      if (s.StressPoints > 0) SurfaceStresses(in[size_t(i)], s.Thickness, s.StressPoints, out[i]);
      else std::memset(&out[i], 0, sizeof out[i]);
    }
  });
}

// Computes no stresses, only what the reads need. Thicknesses and point counts are a snapshot, so
// a change to the model's surfaces shows after the next Build.
void TFelFeszObj::Build() {
  Clear();
  // No results when the force object covers another number of surfaces, since its record numbering
  // would not match; otherwise the smaller of the two counts, so 12 results with forces for 10
  // give 10.
  results_ = count_ > 0 && forces_.SurfaceCount() == count_ ? std::max(std::min(set_.ResultCount(), forces_.ResultCount()), 0)
                                                            : 0;
  info_ = SurfaceInfo();
  worked_ = true;
}

// --- Envelope ---

TBurkFelFeszObj::TBurkFelFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFelFeszObj& perCase,
                                 TFeluletIgeObj& forces, int32_t surfaceCount)
    : TFelFeszObj(db, set, forces, surfaceCount), perCase_(perCase) {}

void TBurkFelFeszObj::Clear() {
  TFelFeszObj::Clear();
  source_.reset();
}

// Reads the result numbers behind the extremes: kind 1 for the minima, 2 for the maxima. The
// record numbering is that of the value store, so both are addressed alike.
bool TBurkFelFeszObj::GetSource(int32_t extreme, int32_t surface, TFelFeszSourceRec& r) const {
  if (source_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      source_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

// Seeds both halves with the first included result, then folds the others in. With no surfaces,
// differing surface counts or nothing included, it returns with both stores made but empty.
void TBurkFelFeszObj::Prepare() {
  Clear();
  MakeMemoryStore();
  source_ = std::make_unique<TSwapFile>();
  source_->Create(int32_t(sizeof(TFelFeszSourceRec)));
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return;
  const std::vector<int32_t> included = EnvelopedResults(set_, perCase_.ResultCount());
  if (included.empty()) return;
  const std::vector<int32_t> points = SurfaceResultPoints(db_, count_);
  TProgressRange progress(db_, kStressPhaseEnvelope, double(included.size()));
  const int32_t first = included.front();
  TFelFeszSourceRec seed;
  for (auto& point : seed.Result)
    for (int16_t& v : point) v = int16_t(first);
  // Runs of surfaces: worked out and folded on the kernels' threads, each
  // surface by one thread in result order, so ties keep the earlier result
  // whatever the threads.
  constexpr int32_t kRun = 8192, kPiece = 64;
  std::vector<TFelFeszRec> run(static_cast<size_t>(std::min(count_, kRun)));
  // The append order is the layout the fold below indexes: all minima, then all maxima. With 1000
  // surfaces, surface 5 sits at indexes 4 and 1004.
  for (int half = 0; half < 2; ++half)
    for (int32_t s = 1; s <= count_; s += kRun) {
      const int32_t n = std::min(kRun, count_ - s + 1);
      perCase_.GetStressesRun(first, s, n, run.data());
      for (int32_t i = 0; i < n; ++i) {
        store_->Append(&run[size_t(i)]);
        source_->Append(&seed);
      }
    }
  db_.ProgressStep();
  // Both stores are in memory, each in one page.
  auto* env = reinterpret_cast<TFelFeszRec*>(store_->PageMemory());
  auto* src = reinterpret_cast<TFelFeszSourceRec*>(source_->PageMemory());
  for (size_t k = 1; k < included.size(); ++k) {
    const int32_t res = included[k];
    for (int32_t s = 1; s <= count_; s += kRun) {
      const int32_t n = std::min(kRun, count_ - s + 1);
      perCase_.GetStressesRun(res, s, n, run.data());
      solver::ParallelFor((n + kPiece - 1) / kPiece, [&](int64_t piece) {
        for (int64_t i = piece * kPiece; i < std::min<int64_t>(n, (piece + 1) * kPiece); ++i) {
          const int32_t surface = s + int32_t(i);
          const TFelFeszRec& in = run[size_t(i)];
          for (int half = 0; half < 2; ++half) {
            TFelFeszRec& out = env[int64_t(half) * count_ + surface - 1];
            TFelFeszSourceRec& from = src[int64_t(half) * count_ + surface - 1];
            // Points beyond the surface's own count are not compared and keep the first included
            // result's values and number.
            for (int32_t p = 0; p < points[size_t(surface - 1)]; ++p)
              for (int32_t l = 0; l < kStressLayers; ++l)
                for (int32_t c = 0; c < kLayerStresses; ++c) {
                  const float v = in.p[p][l].v[c];
                  float& e = out.p[p][l].v[c];
                  // Strict comparisons implement the tie rule: values 3, -1, -1 in results 1, 2, 3
                  // leave the minimum's source at 2.
                  if (half == 0 ? v < e : v > e) {
                    e = v;
                    // The source record runs layers and components together: with nine components,
                    // layer index 1 and component index 2 give entry 11.
                    from.Result[p][l * kLayerStresses + c] = int16_t(res);
                  }
                }
          }
        }
      });
    }
    db_.ProgressStep();
  }
}

// --- Governing ---

namespace {

// The combination entries of one (point, layer, component) as the rules'
// record of one point, at component slot `slot` (0..5).
void StressCombinationEntry(const TFelFeszKombRec& comb, int32_t p, int32_t l, int32_t c, int32_t slot,
                            TGoverningCombRec& g) {
  g.Leading[slot] = comb.Leading[p][l][c];
  g.Leading2[slot] = comb.Leading2[p][l][c];
  g.Members[slot] = comb.Members[p][l][c];
}

// Rebuilds the combination of component c (0..8) at (p, l): the layer's
// summed components 1..5 and those that follow from them. The factor chosen
// by sign reads the case's own value of the asked component, which a
// derived component hands over in the sixth slot; the seismic rule then
// treats every summed component as another component.
void ExplainStressLayer(const TGoverningModel& m, const TFelFeszKombRec& comb, int32_t extreme, int32_t p, int32_t l,
                        int32_t c, int32_t resultCount,
                        const std::function<const TFelFeszLayer&(int32_t)>& caseLayer, TFelFeszLayer& layer,
                        std::string* text) {
  // Component index 2 keeps slot 2 and is asked for as component 3; a derived index such as 7
  // takes slot 5 and is asked for as component 6.
  const int32_t slot = c < kLayerForceStresses ? c : kLayerForceStresses;
  TGoverningCombRec g{};
  StressCombinationEntry(comb, p, l, c, slot, g);
  TExplained out;
  ExplainForces(m, g, extreme, slot + 1, resultCount,
                [&](int32_t loadCase, float (&v)[6]) {
                  const TFelFeszLayer& q = caseLayer(loadCase);
                  for (int k = 0; k < kLayerForceStresses; ++k) v[k] = q.v[k];
                  v[kLayerForceStresses] = c < kLayerForceStresses ? 0.0f : q.v[c];
                },
                out);
  layer = TFelFeszLayer{};
  for (int k = 0; k < kLayerForceStresses; ++k) layer.v[k] = out.v[k];
  // The derived components follow from the sums and are not summed themselves: sx = 100 and sx =
  // -100 in two cases cancel to an equivalent stress of 0, where adding the cases' own values
  // would give 200.
  SurfaceStressLayer(layer);
  if (text) *text = out.Text;
}

}  // namespace

// The cached load groups in model_ stay; Build resets them itself, and Explain stops earlier
// because no combinations are left.
void TMertFelFeszObj::Clear() {
  TBurkFelFeszObj::Clear();
  combinations_.reset();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertFelFeszObj::GetCombination(int32_t extreme, int32_t surface, TFelFeszKombRec& r) const {
  if (combinations_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      combinations_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

namespace {

// The governing minima and maxima of one surface from its load cases'
// forces (case c at c - 1), as the per-result store works them out.
void GoverningStressSurface(const TGoverningModel& model, const TGoverningModel& rebuild, const TCaseSet13& permanent,
                            int32_t results, const TStressSurfaceInfo& surface, const TFelIgeRec* forces,
                            TFelFeszRec& lo, TFelFeszRec& hi, TFelFeszKombRec& loComb, TFelFeszKombRec& hiComb) {
  const int32_t C = model.CaseCount;
  // Indexed directly by case number; element 0 stays zero and serves as the layer for case numbers
  // outside 1..C in the rebuild below.
  std::vector<TFelFeszRec> cases(size_t(C) + 1);
  std::memset(cases.data(), 0, cases.size() * sizeof(TFelFeszRec));
  if (surface.StressPoints > 0)
    for (int32_t c = 1; c <= C; ++c)
      SurfaceStresses(forces[c - 1], surface.Thickness, surface.StressPoints, cases[size_t(c)]);
  // A surface with rule points but no stress points still goes through the rules, on zero
  // stresses, so its combination entries are filled as well.
  const int32_t P = surface.RulePoints;
  std::vector<TGoverningPoint> out;
  // The rules run over every (point, layer) as a point of five values.
  BuildGoverningForces(model, P * kStressLayers,
                       [&](int32_t loadCase, int32_t at, float (&v)[6]) {
                         // The rules count points from 1: with three layers, at = 5 means point
                         // index 1, layer index 1. The results come back in the same order, that
                         // one in out[4].
                         const TFelFeszLayer& q =
                             cases[size_t(loadCase)].p[(at - 1) / kStressLayers][(at - 1) % kStressLayers];
                         for (int k = 0; k < 6; ++k) v[k] = k < kLayerForceStresses ? q.v[k] : 0.0f;
                       },
                       out);
  std::memset(&lo, 0, sizeof lo);
  std::memset(&hi, 0, sizeof hi);
  constexpr int32_t entries = kSurfacePoints * kStressLayers * kLayerStresses;
  // Covers the entire record, including points and derived components, before the loops overwrite
  // the entries of the first P points.
  FillSurfaceCombinations(&loComb.Leading[0][0][0], &loComb.Leading2[0][0][0], &loComb.Members[0][0][0], entries,
                          permanent);
  FillSurfaceCombinations(&hiComb.Leading[0][0][0], &hiComb.Leading2[0][0][0], &hiComb.Members[0][0][0], entries,
                          permanent);
  for (int32_t p = 0; p < P; ++p)
    for (int32_t l = 0; l < kStressLayers; ++l) {
      const TGoverningPoint& g = out[size_t(p * kStressLayers + l)];
      for (int32_t c = 0; c < kLayerForceStresses; ++c) {
        lo.p[p][l].v[c] = g.Min[c];
        hi.p[p][l].v[c] = g.Max[c];
        loComb.Leading[p][l][c] = g.MinComb.Leading[c];
        loComb.Leading2[p][l][c] = g.MinComb.Leading2[c];
        loComb.Members[p][l][c] = g.MinComb.Members[c];
        hiComb.Leading[p][l][c] = g.MaxComb.Leading[c];
        hiComb.Leading2[p][l][c] = g.MaxComb.Leading2[c];
        hiComb.Members[p][l][c] = g.MaxComb.Members[c];
      }
    }
  // Components 6..9 from the rebuilt combinations of components 1..5.
  for (int32_t extreme = 1; extreme <= 2; ++extreme) {
    // These four components are not linear in the cases, so the rules cannot run on them. Instead
    // the combinations governing the five linear components are rebuilt as full layers, and the
    // most extreme derived value among them is taken.
    TFelFeszRec& rec = extreme == 1 ? lo : hi;
    TFelFeszKombRec& comb = extreme == 1 ? loComb : hiComb;
    for (int32_t p = 0; p < P; ++p)
      for (int32_t l = 0; l < kStressLayers; ++l) {
        TFelFeszLayer rebuilt[kLayerForceStresses];
        for (int32_t c = 0; c < kLayerForceStresses; ++c)
          ExplainStressLayer(
              rebuild, comb, extreme, p, l, c, results,
              [&](int32_t loadCase) -> const TFelFeszLayer& {
                return cases[size_t(loadCase >= 1 && loadCase <= C ? loadCase : 0)].p[p][l];
              },
              rebuilt[c], nullptr);
        const auto better = [&](float a, float b) { return extreme == 1 ? a < b : a > b; };
        // sigmaE among all five, the principal values and direction among
        // the in-plane three; the first wins on ties.
        for (int32_t d = kLayerForceStresses; d < kLayerStresses; ++d) {
          // Index 5 is the equivalent stress. For its minimum, candidates 120, 80, 80, 150, 90
          // choose index 1, the first 80.
          const int32_t candidates = d == 5 ? kLayerForceStresses : 3;
          int32_t best = 0;
          for (int32_t c = 1; c < candidates; ++c)
            if (better(rebuilt[c].v[d], rebuilt[best].v[d])) best = c;
          rec.p[p][l].v[d] = rebuilt[best].v[d];
          // The winner's combination is recorded with the value, so GetCombination and Explain
          // have an entry for derived components too. Candidates lie below index 5, so these
          // writes do not disturb later choices.
          comb.Leading[p][l][d] = comb.Leading[p][l][best];
          comb.Leading2[p][l][d] = comb.Leading2[p][l][best];
          comb.Members[p][l][d] = comb.Members[p][l][best];
        }
      }
  }
}

}  // namespace

// One entry per surface of this object, at surface - 1. Entries beyond the model's own surface
// count keep their initial values.
std::vector<TStressSurfaceInfo> TFelFeszObj::SurfaceInfo() const {
  std::vector<TStressSurfaceInfo> info(static_cast<size_t>(count_));
  const TDBFeluletObj& surfaces = db_.Surfaces();
  for (int32_t s = 1; s <= count_ && s <= surfaces.Count(); ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    TStressSurfaceInfo& i = info[size_t(s - 1)];
    // Set before the plain kind is skipped: such surfaces get rule points but neither a thickness
    // nor stress points, and so read as zero stresses.
    i.RulePoints = SurfacePointCount(TDBFeluletObj::CornersOf(rec));
    if (rec.Kind == ekPlain) continue;
    i.Thickness = rec.Thickness;
    i.StressPoints = i.RulePoints;
  }
  return info;
}

// Returns false only for an invalid load model, with the reason in buildError_. Missing surfaces
// or differing surface counts return true with empty stores.
bool TMertFelFeszObj::Build() {
  Clear();
  MakeMemoryStore();
  combinations_ = std::make_unique<TSwapFile>();
  combinations_->Create(int32_t(sizeof(TFelFeszKombRec)));
  if (count_ <= 0 || perCase_.SurfaceCount() != count_ || forces_.SurfaceCount() != count_) return true;
  // Forces the load groups to be read afresh; Explain later takes them from the same cache without
  // a reset.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  // A copy, because the rules below need the model as read while the rebuilds need it changed by
  // LeadingAlwaysLeads. Explain makes the same change on its own copy.
  TGoverningModel rebuild = model;
  LeadingAlwaysLeads(rebuild);
  const std::vector<TStressSurfaceInfo> info = SurfaceInfo();
  const int32_t results = forces_.ResultCount(), C = model.CaseCount;
  const TCaseSet13 permanent = model.PermanentSet();
  TProgressRange progress(db_, kStressPhaseGoverning, count_);
  // All records exist before the loop, which writes a surface's minimum at s and its maximum at
  // count_ + s rather than appending in order.
  store_->ZeroRange(1, 2 * int64_t(count_));
  combinations_->ZeroRange(1, 2 * int64_t(count_));
  // Each case's stresses are worked out again from its forces, as the
  // per-result store holds them: read in blocks case after case here, and
  // governed on the kernels' threads, each surface on its own.
  const int32_t B = GoverningBlockSurfaces(count_, C, int32_t(sizeof(TFelIgeRec)));
  constexpr int32_t kPiece = 64;
  // Room for at least one case per surface, so the address taken of a surface's forces stays valid
  // when there are no load cases.
  std::vector<TFelIgeRec> forces(size_t(B) * size_t(std::max(C, 1)));
  std::vector<TFelFeszRec> lo(kPiece), hi(kPiece);
  std::vector<TFelFeszKombRec> loComb(kPiece), hiComb(kPiece);
  for (int32_t first = 1; first <= count_; first += B) {
    const int32_t n = std::min(B, count_ - first + 1);
    // Read case by case but stored surface by surface, so each surface's cases lie side by side
    // for GoverningStressSurface. With 4 cases, surface index 2 and case 3 go to element 10.
    for (int32_t c = 1; c <= C; ++c)
      for (int32_t i = 0; i < n; ++i) forces_.GetForces(c, first + i, forces[size_t(i) * size_t(C) + size_t(c - 1)]);
    for (int32_t from = 0; from < n; from += kPiece) {
      const int32_t m = std::min(kPiece, n - from);
      // The threads fill separate elements of the four piece buffers; the stores and the progress
      // count are touched on the calling thread afterwards.
      solver::ParallelFor(m, [&](int64_t k) {
        const size_t i = size_t(from + k);
        GoverningStressSurface(model, rebuild, permanent, results, info[size_t(first - 1) + i],
                               &forces[i * size_t(C)], lo[size_t(k)], hi[size_t(k)], loComb[size_t(k)],
                               hiComb[size_t(k)]);
      });
      for (int32_t k = 0; k < m; ++k) {
        const int32_t s = first + from + k;
        store_->Put(s, &lo[size_t(k)]);
        store_->Put(int64_t(count_) + s, &hi[size_t(k)]);
        combinations_->Put(s, &loComb[size_t(k)]);
        combinations_->Put(int64_t(count_) + s, &hiComb[size_t(k)]);
        db_.ProgressStep();
      }
    }
  }
  return true;
}

// Rebuilds one governing combination on request, for component, layer and point numbers counted
// from 1. Needs a successful Build; otherwise the layer stays zero and the text empty.
void TMertFelFeszObj::Explain(int32_t surface, int32_t component, TFelFeszLayer& layer, std::string& text,
                              int32_t extreme, int32_t layerNo, int32_t pointNo) {
  layer = TFelFeszLayer{};
  text.clear();
  if (component < 1 || component > kLayerStresses || layerNo < 1 || layerNo > kStressLayers || pointNo < 1 ||
      pointNo > kSurfacePoints)
    return;
  auto comb = std::make_unique<TFelFeszKombRec>();
  // Also rejects a surface number out of range, which the indexing of info below relies on.
  if (!GetCombination(extreme, surface, *comb)) return;
  // The rebuild's own reading of the groups, on a copy.
  TGoverningModel model = model_.Get(db_);
  if (!model.Valid) return;
  LeadingAlwaysLeads(model);
  const int32_t p = pointNo - 1, l = layerNo - 1;
  const std::vector<TStressSurfaceInfo> info = SurfaceInfo();
  const TStressSurfaceInfo& at = info[size_t(surface - 1)];
  auto rec = std::make_unique<TFelFeszRec>();
  TFelIgeRec f;
  TFelFeszLayer current{};
  // Remembers the last case worked out, so repeated requests for it skip the forces. The returned
  // layer is overwritten by the next different case; ExplainStressLayer copies its values at once.
  int32_t currentCase = -1;
  ExplainStressLayer(
      model, *comb, extreme, p, l, component - 1, forces_.ResultCount(),
      [&](int32_t loadCase) -> const TFelFeszLayer& {
        if (loadCase != currentCase) {
          // Cleared first so that a case whose forces cannot be read contributes zeros and not the
          // previous case's stresses.
          std::memset(rec.get(), 0, sizeof *rec);
          if (at.StressPoints > 0 && forces_.GetForces(loadCase, surface, f))
            SurfaceStresses(f, at.Thickness, at.StressPoints, *rec);
          current = rec->p[p][l];
          currentCase = loadCase;
        }
        return current;
      },
      layer, &text);
}
