/*
 * Holds the bed reactions of surfaces per result, and forms from them the envelope over the
 * included results and the extremes of the governing combinations. Per-case records run result by
 * result with one record per surface; extreme stores hold the minima of all surfaces and then the
 * maxima. The per-case object must be opened before either build, since both read it through
 * GetReactions. Each build fills a memory store and, under the same record numbers, a second store
 * with the source results or the combinations. Explain turns such a combination record back into
 * the reactions of one point.
 */
#include "results/store/FelAgyReaObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/EnvelopedResults.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/SurfaceGoverning.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kBedPhaseSmoothing = 11030, kBedPhaseEnvelope = 11034, kBedPhaseGoverning = 11035;
constexpr float kBedMemoryShare = 28;
constexpr int32_t kBedPages = 5;

// A store viewing a block of whole records, or an empty one.
std::unique_ptr<TSwapFile> ViewBedBlock(TPackedFile& file, uint16_t block, int32_t pageRecords) {
  constexpr int32_t bytes = int32_t(sizeof(TFelAgyReaRec));
  auto s = std::make_unique<TSwapFile>();
  const int64_t size = file.GetBlockSize(block);
  if (size > 0 && size % bytes == 0)
    s->CreateOnBlock(file, block, bytes, std::max(pageRecords, 1), kBedPages, kBedMemoryShare);
  else
    s->Create(bytes);
  return s;
}

}  // namespace

// --- Per result ---

TFelAgyReaObj::TFelAgyReaObj(TKorvDataBase& db, TStatikaIEredmObj& set, int32_t surfaceCount, uint16_t block,
                             uint16_t smoothedBlock)
    : db_(db), set_(set), count_(std::max(surfaceCount, 0)), block_(block), smoothedBlock_(smoothedBlock) {}

TFelAgyReaObj::~TFelAgyReaObj() = default;

// Chooses the store by smoothing mode: the raw block for 0, the smoothed block for 1, averages
// formed here for 2. In another mode no store is made and the object reads as having no results.
void TFelAgyReaObj::Open(TPackedFile& file, const TFeluletIgeObj& forces) {
  store_.reset();
  const uint8_t mode = db_.ModelSettings.SmoothingMode;
  if (mode == 0) {
    store_ = ViewBedBlock(file, block_, count_);
  } else if (mode == 1) {
    store_ = ViewBedBlock(file, smoothedBlock_, count_);
  } else if (mode == 2) {
    constexpr int32_t bytes = int32_t(sizeof(TFelAgyReaRec));
    // The averages are kept from one Open to the next, so switching modes back and forth does not
    // form them again. Only Clear drops them, which is needed before Open can pick up changed
    // reactions.
    if (!smoothedCache_) {
      TProgressRange progress(db_, kBedPhaseSmoothing, 0);
      auto cache = std::make_unique<TSwapFile>();
      cache->CreatePaged(bytes, std::max(count_, 1));
      const int64_t size = file.GetBlockSize(block_);
      // Without the surface forces' groups nothing is averaged: a copy.
      const TSimitObj* groups = forces.Smoothing();
      if (size > 0 && size % bytes == 0) {
        if (groups) {
          groups->SmoothBedReactions(2, file, false, *cache, block_);
        } else {
          auto raw = ViewBedBlock(file, block_, count_);
          cache->Assign(*raw);
        }
      }
      // The cache is taken over only once it is complete; an exception while filling it leaves
      // none behind.
      smoothedCache_ = std::move(cache);
      ++smoothingRuns_;
    }
    store_ = std::make_unique<TSwapFile>();
    store_->CreatePaged(bytes, std::max(count_, 1));
    // The working store is a copy, so the cache outlives the reset at the next Open.
    store_->Assign(*smoothedCache_);
  }
}

void TFelAgyReaObj::MakeMemoryStore() {
  store_ = std::make_unique<TSwapFile>();
  store_->Create(int32_t(sizeof(TFelAgyReaRec)));
}

void TFelAgyReaObj::Clear() {
  store_.reset();
  smoothedCache_.reset();
}

int32_t TFelAgyReaObj::ResultCount() const {
  // An incomplete last result is not counted: 25 records of 10 surfaces are two results.
  return count_ > 0 && store_ ? int32_t(std::min<int64_t>(store_->Count() / count_, INT32_MAX)) : 0;
}

// With 10 surfaces, result 2 and surface 3 are record 13. A failed read gives zeros, and the
// builds rely on that because they ignore the return value.
bool TFelAgyReaObj::GetReactions(int32_t result, int32_t surface, TFelAgyReaRec& r) const {
  if (store_ && result >= 1 && surface >= 1 && surface <= count_ &&
      store_->Get(int64_t(result - 1) * count_ + surface, &r))
    return true;
  r = TFelAgyReaRec{};
  return false;
}

// --- Envelope ---

TBurkFelAgyReaObj::TBurkFelAgyReaObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFelAgyReaObj& perCase,
                                     int32_t surfaceCount)
    : TFelAgyReaObj(db, set, surfaceCount, 0, 0), perCase_(perCase) {}

void TBurkFelAgyReaObj::Clear() {
  TFelAgyReaObj::Clear();
  source_.reset();
}

bool TBurkFelAgyReaObj::GetSource(int32_t extreme, int32_t surface, TFelAgyReaSourceRec& r) const {
  if (source_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      source_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  r = TFelAgyReaSourceRec{};
  return false;
}

void TBurkFelAgyReaObj::Prepare() {
  Clear();
  MakeMemoryStore();
  source_ = std::make_unique<TSwapFile>();
  source_->Create(int32_t(sizeof(TFelAgyReaSourceRec)));
  // Record numbers are computed from the surface count, so a per-case object with another count
  // would mix up surfaces; the envelope then stays empty.
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return;
  const std::vector<int32_t> included = EnvelopedResults(set_, perCase_.ResultCount());
  if (included.empty()) return;
  const std::vector<int32_t> points = SurfaceResultPoints(db_, count_);
  TProgressRange progress(db_, kBedPhaseEnvelope, double(included.size()));
  const int32_t first = included.front();
  TFelAgyReaSourceRec seed;
  for (auto& point : seed.Result)
    for (int16_t& v : point) v = int16_t(first);
  // The append order makes the layout: all minima, then all maxima, both starting as the first
  // included result.
  for (int half = 0; half < 2; ++half)
    for (int32_t s = 1; s <= count_; ++s) {
      TFelAgyReaRec r;
      perCase_.GetReactions(first, s, r);
      store_->Append(&r);
      source_->Append(&seed);
    }
  db_.ProgressStep();
  for (size_t k = 1; k < included.size(); ++k) {
    const int32_t res = included[k];
    for (int32_t s = 1; s <= count_; ++s) {
      TFelAgyReaRec in;
      perCase_.GetReactions(res, s, in);
      // One read of the per-case record serves both halves, the minimum and the maximum.
      for (int half = 0; half < 2; ++half) {
        const int64_t at = int64_t(half) * count_ + s;
        TFelAgyReaRec out;
        TFelAgyReaSourceRec src;
        store_->Get(at, &out);
        source_->Get(at, &src);
        bool changed = false;
        // Only the points this surface has are compared; the others keep the values and source of
        // the first included result.
        for (int32_t p = 0; p < points[size_t(s - 1)]; ++p)
          for (int32_t c = 0; c < kBedComponents; ++c) {
            const float v = in.p[p].v[c];
            // A tie keeps the earlier result as the source, because the comparisons are strict.
            if (half == 0 ? v < out.p[p].v[c] : v > out.p[p].v[c]) {
              out.p[p].v[c] = v;
              src.Result[p][c] = int16_t(res);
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

void TMertFelAgyReaObj::Clear() {
  TBurkFelAgyReaObj::Clear();
  combinations_.reset();
  buildError_.clear();
  buildFailed_ = false;
}

// The record is zeroed on failure, so an unknown surface or extreme shows no leading case and no
// members.
bool TMertFelAgyReaObj::GetCombination(int32_t extreme, int32_t surface, TFelAgyReaKombRec& r) const {
  if (combinations_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      combinations_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

bool TMertFelAgyReaObj::Build() {
  Clear();
  MakeMemoryStore();
  combinations_ = std::make_unique<TSwapFile>();
  combinations_->Create(int32_t(sizeof(TFelAgyReaKombRec)));
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return true;
  // Clear leaves the cached model alone, so it is dropped here to build from the current load
  // groups.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  // The stores already exist at this point but are empty, so later queries return zeros while the
  // error text gives the reason.
  if (!model.Valid) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  const std::vector<int32_t> points = SurfaceResultPoints(db_, count_);
  TProgressRange progress(db_, kBedPhaseGoverning, count_);
  store_->ZeroRange(1, 2 * int64_t(count_));
  combinations_->ZeroRange(1, 2 * int64_t(count_));
  const int32_t C = model.CaseCount;
  const TCaseSet13 permanent = model.PermanentSet();
  const int32_t B = GoverningBlockSurfaces(count_, C, int32_t(sizeof(TFelAgyReaRec)));
  // Holds all cases of B surfaces at once, the C cases of a surface side by side. With C = 5, case
  // 4 of the third surface (i = 2) is at index 2 x 5 + 3 = 13.
  std::vector<TFelAgyReaRec> cases(size_t(B) * size_t(std::max(C, 1)));
  std::vector<TGoverningPoint> out;
  for (int32_t first = 1; first <= count_; first += B) {
    const int32_t n = std::min(B, count_ - first + 1);
    // The case is the outer loop, so each pass reads consecutive records of the per-case store.
    for (int32_t c = 1; c <= C; ++c)
      for (int32_t i = 0; i < n; ++i) perCase_.GetReactions(c, first + i, cases[size_t(i) * size_t(C) + size_t(c - 1)]);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t s = first + i;
      const TFelAgyReaRec* own = &cases[size_t(i) * size_t(C)];
      const int32_t P = points[size_t(s - 1)];
      BuildGoverningForces(model, P,
                           [&](int32_t loadCase, int32_t point, float (&v)[6]) {
                             // Case and point numbers start at 1 and the arrays at 0. The
                             // governing rules take six components per point, so those beyond the
                             // bed's are passed as zero.
                             const TFelAgyReaPont& q = own[loadCase - 1].p[point - 1];
                             for (int k = 0; k < 6; ++k) v[k] = k < kBedComponents ? q.v[k] : 0.0f;
                           },
                           out);
      TFelAgyReaRec lo{}, hi{};
      TFelAgyReaKombRec loComb, hiComb;
      // loComb and hiComb start uninitialised, and the loop below sets only the surface's own
      // points, so all entries are filled beforehand.
      FillSurfaceCombinations(&loComb.Leading[0][0], &loComb.Leading2[0][0], &loComb.Members[0][0],
                              kSurfacePoints * kBedComponents, permanent);
      FillSurfaceCombinations(&hiComb.Leading[0][0], &hiComb.Leading2[0][0], &hiComb.Members[0][0],
                              kSurfacePoints * kBedComponents, permanent);
      for (int32_t p = 0; p < P && size_t(p) < out.size(); ++p)
        for (int32_t c = 0; c < kBedComponents; ++c) {
          const TGoverningPoint& g = out[size_t(p)];
          lo.p[p].v[c] = g.Min[c];
          hi.p[p].v[c] = g.Max[c];
          loComb.Leading[p][c] = g.MinComb.Leading[c];
          loComb.Leading2[p][c] = g.MinComb.Leading2[c];
          loComb.Members[p][c] = g.MinComb.Members[c];
          hiComb.Leading[p][c] = g.MaxComb.Leading[c];
          hiComb.Leading2[p][c] = g.MaxComb.Leading2[c];
          hiComb.Members[p][c] = g.MaxComb.Members[c];
        }
      // Minimum and maximum go to records s and count_ + s in both stores, the places that
      // GetReactions and GetCombination compute for extremes 1 and 2.
      store_->Put(s, &lo);
      store_->Put(int64_t(count_) + s, &hi);
      combinations_->Put(s, &loComb);
      combinations_->Put(int64_t(count_) + s, &hiComb);
      db_.ProgressStep();
    }
  }
  return true;
}

void TMertFelAgyReaObj::Explain(int32_t surface, int32_t component, TFelAgyReaPont& point, std::string& text,
                                int32_t extreme, int32_t pointNo) {
  point = TFelAgyReaPont{};
  text.clear();
  if (component < 1 || component > kBedComponents || pointNo < 1 || pointNo > kSurfacePoints) return;
  TFelAgyReaKombRec comb;
  if (!GetCombination(extreme, surface, comb)) return;
  // The rebuild's own reading of the groups, on a copy.
  TGoverningModel model = model_.Get(db_);
  if (!model.Valid) return;
  // Changes the model, which is why a copy is used: the cached one must keep the state the next
  // build or explanation expects.
  LeadingAlwaysLeads(model);
  const int32_t p = pointNo - 1;
  // Takes the chosen point's entries out of the surface record into the six-component form that
  // ExplainForces works on; the unused components stay zero.
  TGoverningCombRec g{};
  for (int32_t c = 0; c < kBedComponents; ++c) {
    g.Leading[c] = comb.Leading[p][c];
    g.Leading2[c] = comb.Leading2[p][c];
    g.Members[c] = comb.Members[p][c];
  }
  TExplained out;
  ExplainForces(model, g, extreme, component, perCase_.ResultCount(),
                [&](int32_t loadCase, float (&v)[6]) {
                  TFelAgyReaRec r;
                  // Reads the surface's reactions in the given case and passes on the chosen point
                  // only; a case without a record counts as zero.
                  perCase_.GetReactions(loadCase, surface, r);
                  for (int k = 0; k < 6; ++k) v[k] = k < kBedComponents ? r.p[p].v[k] : 0.0f;
                },
                out);
  text = out.Text;
  // Returns all bed components under the combination that governs the requested one, not each
  // component's own extreme.
  for (int32_t c = 0; c < kBedComponents; ++c) point.v[c] = out.v[c];
}
