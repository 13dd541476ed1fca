#include "results/store/FelFeszObj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/SurfaceGoverning.h"
#include "results/store/SurfaceValues.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kStressPhaseEnvelope = 11036, kStressPhaseGoverning = 11037;
constexpr float kStressMemoryShare = 28;
constexpr int32_t kStressPages = 5;
// The largest magnitude a stored single takes.
constexpr double kStressLimit = 3e37;

// A value for a single: never an infinity, nothing for no number.
float StressSingle(double v) {
  if (std::isnan(v)) return 0.0f;
  return float(std::clamp(v, -kStressLimit, kStressLimit));
}

}  // namespace

void SurfaceStressLayer(TFelFeszLayer& layer) {
  float* s = layer.v;
  for (int k = 0; k < kLayerForceStresses; ++k) s[k] = StressSingle(s[k]);
  const double sx = s[0], sy = s[1], txy = s[2], txz = s[3], tyz = s[4];
  const double d = sx - sy;
  s[5] = StressSingle(std::sqrt(0.5 * (d * d + sy * sy + sx * sx) + 3 * (txy * txy + txz * txz + tyz * tyz)));
  float first = 0, second = 0, angle = 0;
  PrincipalValues2D(s[0], s[1], s[2], first, second, angle);
  s[6] = StressSingle(first);
  s[7] = StressSingle(second);
  s[8] = StressSingle(angle);
}

bool SurfaceStressPoint(const TFelIgePont& forces, float t, TFelFeszLayer (&layers)[kStressLayers]) {
  for (TFelFeszLayer& l : layers) l = TFelFeszLayer{};
  // A thickness the checks would refuse (a damaged file): no stresses.
  if (!(t > 0) || !std::isfinite(t)) return false;
  const float* f = forces.v;
  const double it = 1.0 / double(t), bend = 6.0 * it * it;
  for (int k = 0; k < 3; ++k) {
    const double n = f[k] * it, m = f[3 + k] * bend;
    layers[0].v[k] = StressSingle(n + m);
    layers[1].v[k] = StressSingle(n);
    layers[2].v[k] = StressSingle(n - m);
  }
  layers[1].v[3] = StressSingle(1.5 * f[6] * it);
  layers[1].v[4] = StressSingle(1.5 * f[7] * it);
  for (TFelFeszLayer& l : layers) SurfaceStressLayer(l);
  return true;
}

bool SurfaceStresses(const TFelIgeRec& forces, float t, int32_t points, TFelFeszRec& out) {
  std::memset(&out, 0, sizeof out);
  if (!(t > 0) || !std::isfinite(t)) return false;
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

void TFelFeszObj::Clear() { store_.reset(); }

int32_t TFelFeszObj::ResultCount() const {
  return count_ > 0 && store_ ? int32_t(std::min<int64_t>(store_->Count() / count_, INT32_MAX)) : 0;
}

bool TFelFeszObj::GetStresses(int32_t result, int32_t surface, TFelFeszRec& r) const {
  if (store_ && result >= 1 && surface >= 1 && surface <= count_ &&
      store_->Get(int64_t(result - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

void TFelFeszObj::Build() {
  store_.reset();
  const int32_t R = count_ > 0 && forces_.SurfaceCount() == count_
                        ? std::min(set_.ResultCount(), forces_.ResultCount())
                        : 0;
  // One result's records to a page; past the memory share the pages go to
  // a swap file.
  auto store = std::make_unique<TSwapFile>();
  store->CreateSwapped(int32_t(sizeof(TFelFeszRec)), std::max(count_, 1), std::max(R, kStressPages),
                       kStressMemoryShare);
  store_ = std::move(store);
  if (R <= 0) return;
  // Per surface its thickness and points; 0 points for no stresses.
  const TDBFeluletObj& surfaces = db_.Surfaces();
  std::vector<float> thickness(size_t(count_), 0.0f);
  std::vector<int32_t> points(size_t(count_), 0);
  for (int32_t s = 1; s <= count_ && s <= surfaces.Count(); ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    if (rec.Kind == ekPlain) continue;
    thickness[size_t(s - 1)] = rec.Thickness;
    points[size_t(s - 1)] = SurfacePointCount(TDBFeluletObj::CornersOf(rec));
  }
  TFelIgeRec f;
  TFelFeszRec out;
  for (int32_t r = 1; r <= R; ++r)
    for (int32_t s = 1; s <= count_; ++s) {
      const size_t i = size_t(s - 1);
      if (points[i] > 0) {
        forces_.GetForces(r, s, f);
        SurfaceStresses(f, thickness[i], points[i], out);
      } else {
        std::memset(&out, 0, sizeof out);
      }
      store_->Append(&out);
    }
}

// --- Envelope ---

TBurkFelFeszObj::TBurkFelFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFelFeszObj& perCase,
                                 TFeluletIgeObj& forces, int32_t surfaceCount)
    : TFelFeszObj(db, set, forces, surfaceCount), perCase_(perCase) {}

void TBurkFelFeszObj::Clear() {
  TFelFeszObj::Clear();
  source_.reset();
}

bool TBurkFelFeszObj::GetSource(int32_t extreme, int32_t surface, TFelFeszSourceRec& r) const {
  if (source_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      source_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

void TBurkFelFeszObj::Prepare() {
  Clear();
  MakeMemoryStore();
  source_ = std::make_unique<TSwapFile>();
  source_->Create(int32_t(sizeof(TFelFeszSourceRec)));
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return;
  const std::vector<int32_t> included = SurfaceEnvelopeResults(set_, perCase_.ResultCount());
  if (included.empty()) return;
  const std::vector<int32_t> points = SurfaceResultPoints(db_, count_);
  TProgressRange progress(db_, kStressPhaseEnvelope, double(included.size()));
  const int32_t first = included.front();
  TFelFeszSourceRec seed;
  for (auto& point : seed.Result)
    for (int16_t& v : point) v = int16_t(first);
  TFelFeszRec r;
  for (int half = 0; half < 2; ++half)
    for (int32_t s = 1; s <= count_; ++s) {
      perCase_.GetStresses(first, s, r);
      store_->Append(&r);
      source_->Append(&seed);
    }
  db_.ProgressStep();
  TFelFeszRec in, out;
  TFelFeszSourceRec src;
  for (size_t k = 1; k < included.size(); ++k) {
    const int32_t res = included[k];
    for (int32_t s = 1; s <= count_; ++s) {
      perCase_.GetStresses(res, s, in);
      for (int half = 0; half < 2; ++half) {
        const int64_t at = int64_t(half) * count_ + s;
        store_->Get(at, &out);
        source_->Get(at, &src);
        bool changed = false;
        for (int32_t p = 0; p < points[size_t(s - 1)]; ++p)
          for (int32_t l = 0; l < kStressLayers; ++l)
            for (int32_t c = 0; c < kLayerStresses; ++c) {
              const float v = in.p[p][l].v[c];
              float& e = out.p[p][l].v[c];
              if (half == 0 ? v < e : v > e) {
                e = v;
                src.Result[p][l * kLayerStresses + c] = int16_t(res);
                changed = true;
              }
            }
        if (!changed) continue;
        store_->Put(at, &out);
        source_->Put(at, &src);
      }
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
  SurfaceStressLayer(layer);
  if (text) *text = out.Text;
}

}  // namespace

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

bool TMertFelFeszObj::Build() {
  Clear();
  MakeMemoryStore();
  combinations_ = std::make_unique<TSwapFile>();
  combinations_->Create(int32_t(sizeof(TFelFeszKombRec)));
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return true;
  TGoverningModel model;
  if (!model.Load(db_)) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  TGoverningModel rebuild = model;
  LeadingAlwaysLeads(rebuild);
  const std::vector<int32_t> points = SurfaceResultPoints(db_, count_);
  const int32_t results = perCase_.ResultCount();
  const TCaseSet13 permanent = model.PermanentSet();
  TProgressRange progress(db_, kStressPhaseGoverning, count_);
  store_->ZeroRange(1, 2 * int64_t(count_));
  combinations_->ZeroRange(1, 2 * int64_t(count_));
  std::vector<TFelFeszRec> cases(size_t(model.CaseCount) + 1);
  std::vector<TGoverningPoint> out;
  auto lo = std::make_unique<TFelFeszRec>(), hi = std::make_unique<TFelFeszRec>();
  auto loComb = std::make_unique<TFelFeszKombRec>(), hiComb = std::make_unique<TFelFeszKombRec>();
  constexpr int32_t entries = kSurfacePoints * kStressLayers * kLayerStresses;
  for (int32_t s = 1; s <= count_; ++s) {
    for (int32_t c = 1; c <= model.CaseCount; ++c) perCase_.GetStresses(c, s, cases[size_t(c)]);
    const int32_t P = points[size_t(s - 1)];
    // The rules run over every (point, layer) as a point of five values.
    BuildGoverningForces(model, P * kStressLayers,
                         [&](int32_t loadCase, int32_t at, float (&v)[6]) {
                           const TFelFeszLayer& q =
                               cases[size_t(loadCase)].p[(at - 1) / kStressLayers][(at - 1) % kStressLayers];
                           for (int k = 0; k < 6; ++k) v[k] = k < kLayerForceStresses ? q.v[k] : 0.0f;
                         },
                         out);
    std::memset(lo.get(), 0, sizeof *lo);
    std::memset(hi.get(), 0, sizeof *hi);
    FillSurfaceCombinations(&loComb->Leading[0][0][0], &loComb->Leading2[0][0][0], &loComb->Members[0][0][0],
                            entries, permanent);
    FillSurfaceCombinations(&hiComb->Leading[0][0][0], &hiComb->Leading2[0][0][0], &hiComb->Members[0][0][0],
                            entries, permanent);
    for (int32_t p = 0; p < P; ++p)
      for (int32_t l = 0; l < kStressLayers; ++l) {
        const TGoverningPoint& g = out[size_t(p * kStressLayers + l)];
        for (int32_t c = 0; c < kLayerForceStresses; ++c) {
          lo->p[p][l].v[c] = g.Min[c];
          hi->p[p][l].v[c] = g.Max[c];
          loComb->Leading[p][l][c] = g.MinComb.Leading[c];
          loComb->Leading2[p][l][c] = g.MinComb.Leading2[c];
          loComb->Members[p][l][c] = g.MinComb.Members[c];
          hiComb->Leading[p][l][c] = g.MaxComb.Leading[c];
          hiComb->Leading2[p][l][c] = g.MaxComb.Leading2[c];
          hiComb->Members[p][l][c] = g.MaxComb.Members[c];
        }
      }
    // Components 6..9 from the rebuilt combinations of components 1..5.
    for (int32_t extreme = 1; extreme <= 2; ++extreme) {
      TFelFeszRec& rec = extreme == 1 ? *lo : *hi;
      TFelFeszKombRec& comb = extreme == 1 ? *loComb : *hiComb;
      for (int32_t p = 0; p < P; ++p)
        for (int32_t l = 0; l < kStressLayers; ++l) {
          TFelFeszLayer rebuilt[kLayerForceStresses];
          for (int32_t c = 0; c < kLayerForceStresses; ++c)
            ExplainStressLayer(
                rebuild, comb, extreme, p, l, c, results,
                [&](int32_t loadCase) -> const TFelFeszLayer& {
                  return cases[size_t(loadCase >= 1 && loadCase <= model.CaseCount ? loadCase : 0)].p[p][l];
                },
                rebuilt[c], nullptr);
          const auto better = [&](float a, float b) { return extreme == 1 ? a < b : a > b; };
          // sigmaE among all five, the principal values and direction among
          // the in-plane three; the first wins on ties.
          for (int32_t d = kLayerForceStresses; d < kLayerStresses; ++d) {
            const int32_t candidates = d == 5 ? kLayerForceStresses : 3;
            int32_t best = 0;
            for (int32_t c = 1; c < candidates; ++c)
              if (better(rebuilt[c].v[d], rebuilt[best].v[d])) best = c;
            rec.p[p][l].v[d] = rebuilt[best].v[d];
            comb.Leading[p][l][d] = comb.Leading[p][l][best];
            comb.Leading2[p][l][d] = comb.Leading2[p][l][best];
            comb.Members[p][l][d] = comb.Members[p][l][best];
          }
        }
    }
    store_->Put(s, lo.get());
    store_->Put(int64_t(count_) + s, hi.get());
    combinations_->Put(s, loComb.get());
    combinations_->Put(int64_t(count_) + s, hiComb.get());
    db_.ProgressStep();
  }
  return true;
}

void TMertFelFeszObj::Explain(int32_t surface, int32_t component, TFelFeszLayer& layer, std::string& text,
                              int32_t extreme, int32_t layerNo, int32_t pointNo) {
  layer = TFelFeszLayer{};
  text.clear();
  if (component < 1 || component > kLayerStresses || layerNo < 1 || layerNo > kStressLayers || pointNo < 1 ||
      pointNo > kSurfacePoints)
    return;
  auto comb = std::make_unique<TFelFeszKombRec>();
  if (!GetCombination(extreme, surface, *comb)) return;
  TGoverningModel model;
  if (!model.Load(db_)) return;
  LeadingAlwaysLeads(model);
  const int32_t p = pointNo - 1, l = layerNo - 1;
  auto rec = std::make_unique<TFelFeszRec>();
  TFelFeszLayer current{};
  int32_t currentCase = -1;
  ExplainStressLayer(
      model, *comb, extreme, p, l, component - 1, perCase_.ResultCount(),
      [&](int32_t loadCase) -> const TFelFeszLayer& {
        if (loadCase != currentCase) {
          perCase_.GetStresses(loadCase, surface, *rec);
          current = rec->p[p][l];
          currentCase = loadCase;
        }
        return current;
      },
      layer, &text);
}
