#include "results/store/FeluletIgeObj.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/SmoothedCorners.h"
#include "results/store/SurfaceExtremes.h"
#include "results/store/TeherKapcsObj.h"
#include "solver/WorkerPool.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseSmoothing = 11030, kPhaseDerived = 11028, kPhaseRanges = 11029, kPhaseEnvelope = 11031;
constexpr float kMemoryShare = 28;
// Bytes of one page of a view that does not fit its share: small pages let
// a reader that walks a run of elements through every result keep each
// result's part in memory at once.
constexpr int32_t kViewPageBytes = 1 << 20;
// Records one worker derives at a time: a few hundred microseconds of work.
constexpr int64_t kDerivePieceRecords = 128;
// Bytes of forces the build of the derived values reads in one run: each
// run is shared out on the threads once, whose waking costs about what
// deriving a megabyte does now that most points need no trigonometry.
constexpr int64_t kDeriveRunBytes = int64_t(16) << 20;

// A store viewing a block, or an empty one when the block is cut inside a
// record.
std::unique_ptr<TSwapFile> ViewBlock(TPackedFile& file, uint16_t block, int32_t recordBytes, int32_t pageRecords) {
  auto s = std::make_unique<TSwapFile>();
  const int64_t bytes = file.GetBlockSize(block);
  if (bytes > 0 && bytes % recordBytes == 0)
    s->CreateOnBlock(file, block, recordBytes, std::clamp(kViewPageBytes / recordBytes, 1, std::max(pageRecords, 1)), 5,
                     kMemoryShare);
  else
    s->Create(recordBytes);
  return s;
}

}  // namespace

int32_t SurfacePointCount(int32_t corners) { return corners == 4 ? 9 : corners == 3 ? 7 : 0; }

void DeriveSurfacePoint(const TKorvDataBase& db, const TFelIgePont& in, TFelIgeDerivPont& out) {
  TSurfaceForceRec f;
  static_assert(sizeof f == sizeof in);
  std::memcpy(&f, &in, sizeof f);
  TSurfaceNodeRec d;
  db.SurfaceDerivedForces(f, d);
  static_assert(sizeof d.extra == sizeof out);
  std::memcpy(&out, &d.extra, sizeof out);
}

void DeriveSurfaceRecord(const TKorvDataBase& db, const TFelIgeRec& in, TFelIgeDerivRec& out) {
  out = TFelIgeDerivRec{};
  for (int32_t p = 0; p < kSurfacePoints; ++p) {
    bool any = false;
    for (const float v : in.p[p].v) any = any || v != 0;
    if (any) DeriveSurfacePoint(db, in.p[p], out.p[p]);
  }
}

// --- Per result ---

void TFeluletIgeObj::Open(TPackedFile& file) {
  extremesLo_.clear();
  extremesHi_.clear();
  file_ = &file;
  forcesSource_ = 0;
  forces_.reset();
  byCorners_ = false;
  cornerCounts_.clear();
  smoothing_.reset();
  ranges_.reset();
  smoothing_ = std::make_unique<TSimitObj>(db_, groupsBlock_);
  smoothing_->CreateOnBlocks(file);
  const uint8_t mode = db_.ModelSettings.SmoothingMode;
  const int32_t bytes = int32_t(sizeof(TFelIgeRec));
  if (mode == 0) {
    forces_ = ViewBlock(file, forcesBlock_, bytes, count_);
    forcesSource_ = forcesBlock_;
  } else if (mode == 1) {
    if (smoothedBlock_ == rblk::kSmoothedSurfaceForces && file.GetBlockSize(smoothedBlock_) <= 0 &&
        file.GetBlockSize(rblk::kSmoothedSurfaceCorners) > 0) {
      OpenCorners(file);
      forcesSource_ = rblk::kSmoothedSurfaceCorners;
    } else {
      forces_ = ViewBlock(file, smoothedBlock_, bytes, count_);
      forcesSource_ = smoothedBlock_;
    }
  } else if (mode == 2) {
    if (!smoothedCache_) {
      TProgressRange progress(db_, kPhaseSmoothing, 0);
      smoothedCache_ = std::make_unique<TSwapFile>();
      smoothedCache_->CreatePaged(bytes, std::max(count_, 1));
      const int64_t size = file.GetBlockSize(forcesBlock_);
      if (size > 0 && size % bytes == 0)
        smoothing_->SmoothSurfaceForces(2, file, false, 0, *smoothedCache_, forcesBlock_);
      ++smoothingRuns_;
    }
    forces_ = std::make_unique<TSwapFile>();
    forces_->CreatePaged(bytes, std::max(count_, 1));
    forces_->Assign(*smoothedCache_);
  } else {
    return;
  }
  BuildDerived();
}

void TFeluletIgeObj::OpenCorners(TPackedFile& file) {
  // Whole results of corner records, for elements that all work out their
  // records from their corners; anything else reads as no results.
  cornerCounts_ = SmoothedCornerCounts(db_.Surfaces());
  const int64_t bytes = file.GetBlockSize(rblk::kSmoothedSurfaceCorners);
  if (count_ > 0 && int64_t(cornerCounts_.size()) == int64_t(count_) + 1 && CornersGiveEveryRecord(cornerCounts_) &&
      bytes % (int64_t(kCornerRecordBytes) * count_) == 0) {
    forces_ = ViewBlock(file, rblk::kSmoothedSurfaceCorners, kCornerRecordBytes, count_);
    byCorners_ = true;
  } else {
    forces_ = std::make_unique<TSwapFile>();
    forces_->Create(int32_t(sizeof(TFelIgeRec)));
    cornerCounts_.clear();
  }
}

bool TFeluletIgeObj::ReadForces(int64_t first, int64_t n, TFelIgeRec* r, bool streamed) const {
  if (!forces_ || first < 1 || n < 1 || first + n - 1 > forces_->Count()) return false;
  if (!byCorners_) return streamed ? forces_->GetRangeStreamed(first, n, r) : forces_->GetRange(first, n, r);
  // One record (the readers that go element by element) needs no heap.
  float one[kCornerRecordFloats];
  std::vector<float> run(n > 1 ? size_t(n) * kCornerRecordFloats : 0);
  float* corners = n > 1 ? run.data() : one;
  if (!(streamed ? forces_->GetRangeStreamed(first, n, corners) : forces_->GetRange(first, n, corners))) return false;
  static_assert(sizeof(TFelIgeRec) == kForceRecordFloats * sizeof(float));
  UnpackSmoothedCorners(corners, first - 1, n, count_, cornerCounts_, reinterpret_cast<float*>(r));
  return true;
}

TKeptExtremesKey TFeluletIgeObj::ExtremesKey() const {
  TKeptExtremesKey key;
  key.Source = forcesSource_;
  key.RecordBytes = byCorners_ ? kCornerRecordBytes : int32_t(sizeof(TFelIgeRec));
  key.Surfaces = count_;
  key.Results = forces_ && count_ > 0 ? int32_t(forces_->Count() / count_) : 0;
  key.DesignCode = db_.DesignCode().CodeId();
  key.ByCorners = byCorners_;
  key.CornerHash = byCorners_ ? KeptCornerHash(cornerCounts_) : 0;
  return key;
}

bool TFeluletIgeObj::ExtremesCurrent() const { return extremesCode_ == int32_t(db_.DesignCode().CodeId()); }

void TFeluletIgeObj::KeepExtremes(TPackedFile& file) const {
  if (!forces_ || forcesSource_ == 0 || &file != file_ || !ExtremesCurrent()) return;
  const TKeptExtremesKey key = ExtremesKey();
  if (key.Results > 0 && int64_t(extremesLo_.size()) == int64_t(key.Results) * kResultExtremeValues)
    WriteKeptExtremes(file, key, kResultExtremeValues, extremesLo_, extremesHi_);
}

void TFeluletIgeObj::BuildDerived() {
  derived_.reset();
  derivedOnRead_ = true;
  extremesLo_.clear();
  extremesHi_.clear();
  extremesKept_ = false;
  extremesCode_ = db_.DesignCode().CodeId();
  if (!forces_) return;
  // Extremes kept beside the forces they were folded from, while they still
  // match them, spare the pass over every record.
  if (forcesSource_ != 0 && file_ &&
      ReadKeptExtremes(*file_, ExtremesKey(), kResultExtremeValues, extremesLo_, extremesHi_)) {
    extremesKept_ = true;
    return;
  }
  TProgressRange progress(db_, kPhaseDerived, double(forces_->Count()));
  constexpr int32_t kForces = kSurfacePoints * kSurfaceForceValues, kValues = kResultExtremeValues;
  const int64_t whole = count_ > 0 ? forces_->Count() / count_ : 0;
  std::vector<float> lo(size_t(whole) * kValues, std::numeric_limits<float>::infinity());
  std::vector<float> hi(size_t(whole) * kValues, -std::numeric_limits<float>::infinity());
  static_assert(sizeof(TFelIgeRec) == kForces * sizeof(float));
  static_assert(sizeof(TFelIgeDerivRec) == (kValues - kForces) * sizeof(float));
  // The forces are read a run at a time: a store viewing a block of a saved
  // model reads each record on its own from the file otherwise. Streamed:
  // what no page holds is read straight into the run, so that a view larger
  // than its pages fills no fresh page of memory for this one pass.
  const int64_t total = forces_->Count();
  const int64_t run = std::max<int64_t>(kDeriveRunBytes / int64_t(sizeof(TFelIgeRec)), 1);
  // Two runs' room: the calling thread reads the next run while the
  // others fold the one read before.
  std::vector<TFelIgeRec> forces[2];
  for (auto& f : forces) f.resize(size_t(std::min(run, total)));
  const int64_t threads = solver::SolverThreadCount();
  // A piece runs through its records in order, its running extremes soon
  // sparing most points their derivation: long pieces, a few per thread.
  const int64_t pieceRecords =
      std::max<int64_t>(kDerivePieceRecords, (int64_t(forces[0].size()) + 4 * threads - 1) / (4 * threads));
  // Each piece folds the extremes of its records per result they fall in;
  // the pieces are then folded in record order. A value replaces an extreme
  // only when strictly beyond it, so this keeps the value one pass in
  // record order keeps, to the bit (the sign of a zero included).
  struct TPieceExtremes {
    int64_t result;
    float lo[kValues], hi[kValues];
  };
  std::vector<std::vector<TPieceExtremes>> pieceExtremes(
      size_t((int64_t(forces[0].size()) + pieceRecords - 1) / pieceRecords));
  const int64_t perResult = std::max(count_, 1);
  // A copy by corners is read as it is stored; each piece works out its
  // records' edge middles and centres on its own thread.
  std::vector<float> packed[2];
  for (auto& p : packed) p.resize(byCorners_ ? forces[0].size() * size_t(kCornerRecordFloats) : 0);
  // Reads run `first` into room `at`; true where its records are yet to be unpacked.
  auto readRun = [&](int64_t first, int32_t at) {
    const int64_t n = std::min(run, total - first + 1);
    const bool unpack = byCorners_ && forces_->GetRangeStreamed(first, n, packed[at].data());
    if (!unpack && !(!byCorners_ && ReadForces(first, n, forces[at].data(), true)))
      std::memset(static_cast<void*>(forces[at].data()), 0, size_t(n) * sizeof(TFelIgeRec));
    return unpack;
  };
  int32_t at = 0;
  bool unpack = total > 0 && readRun(1, at);
  for (int64_t first = 1; first <= total; first += run) {
    const int64_t n = std::min(run, total - first + 1);
    const bool more = first + run <= total;
    bool unpackNext = false;
    std::vector<TFelIgeRec>& f = forces[at];
    const std::vector<float>& p = packed[at];
    // Each record's values depend on its forces alone, so the run is derived on every core in pieces.
    const int64_t pieces = (n + pieceRecords - 1) / pieceRecords;
    std::atomic<int64_t> nextPiece{0};
    auto foldPiece = [&](int64_t piece) {
      std::vector<TPieceExtremes>& out = pieceExtremes[size_t(piece)];
      out.clear();
      const int64_t begin = piece * pieceRecords, end = std::min(n, begin + pieceRecords);
      if (unpack)
        UnpackSmoothedCorners(&p[size_t(begin) * kCornerRecordFloats], first - 1 + begin, end - begin, count_,
                              cornerCounts_, reinterpret_cast<float*>(&f[size_t(begin)]));
      for (int64_t k = begin; k < end; ++k) {
        const int64_t r = (first + k - 1) / perResult;
        if (r >= whole) break;
        if (out.empty() || out.back().result != r) {
          out.emplace_back();
          out.back().result = r;
          std::fill(std::begin(out.back().lo), std::end(out.back().lo), std::numeric_limits<float>::infinity());
          std::fill(std::begin(out.back().hi), std::end(out.back().hi), -std::numeric_limits<float>::infinity());
        }
        // The result's extremes from the runs before are values its records
        // reach: a point whose principal values stay within them is not derived.
        FoldSurfaceRecordExtremes(db_, f[size_t(k)], out.back().lo, out.back().hi, &lo[size_t(r) * kValues],
                                  &hi[size_t(r) * kValues]);
      }
    };
    // Worker 0 is the calling thread: it reads the next run first, then
    // takes pieces like the others (a worker that has not begun by then is
    // not called at all).
    solver::RunOnThreads(int32_t(std::min(threads, pieces + (more ? 1 : 0))), [&](int32_t worker) {
      if (worker == 0 && more) unpackNext = readRun(first + run, 1 - at);
      for (int64_t piece; (piece = nextPiece.fetch_add(1, std::memory_order_relaxed)) < pieces;) foldPiece(piece);
    });
    for (int64_t piece = 0; piece < pieces; ++piece)
      for (const TPieceExtremes& e : pieceExtremes[size_t(piece)]) {
        float* rlo = &lo[size_t(e.result) * kValues];
        float* rhi = &hi[size_t(e.result) * kValues];
        for (int32_t k = 0; k < kValues; ++k) {
          rlo[k] = e.lo[k] < rlo[k] ? e.lo[k] : rlo[k];
          rhi[k] = e.hi[k] > rhi[k] ? e.hi[k] : rhi[k];
        }
      }
    for (int64_t k = 0; k < n; ++k) db_.ProgressStep();
    at = 1 - at;
    unpack = unpackNext;
  }
  extremesLo_ = std::move(lo);
  extremesHi_ = std::move(hi);
}

bool TFeluletIgeObj::GetResultExtremes(int32_t result, const float*& lo, const float*& hi) const {
  lo = hi = nullptr;
  if (result < 1 || int64_t(result) * kResultExtremeValues > int64_t(extremesLo_.size())) return false;
  lo = &extremesLo_[size_t(result - 1) * kResultExtremeValues];
  hi = &extremesHi_[size_t(result - 1) * kResultExtremeValues];
  return true;
}

void TFeluletIgeObj::BuildRanges() {
  ranges_ = std::make_unique<TSwapFile>();
  ranges_->CreatePaged(int32_t(sizeof(TFelIgeRangeRec)), std::max(count_, 1));
  if (!forces_ || count_ <= 0) return;
  const int32_t R = ResultCount();
  const TDBFeluletObj& surfaces = db_.Surfaces();
  TProgressRange progress(db_, kPhaseRanges, R);
  for (int32_t r = 1; r <= R; ++r) {
    db_.ProgressPosition(r);
    for (int32_t s = 1; s <= count_; ++s) {
      TFelIgeRangeRec out{};
      const TSurfaceRec* rec = s <= surfaces.Count() ? &surfaces.Surface(s) : nullptr;
      if (rec && rec->Kind != ekPlain) {
        TFelIgeRec f;
        GetForces(r, s, f);
        const int32_t points = SurfacePointCount(TDBFeluletObj::CornersOf(*rec));
        for (int c = 0; c < kSurfaceForceValues && points > 0; ++c) {
          float lo = f.p[0].v[c], hi = lo;
          for (int32_t p = 1; p < points; ++p) {
            lo = std::min(lo, f.p[p].v[c]);
            hi = std::max(hi, f.p[p].v[c]);
          }
          out.v[c] = hi - lo;
        }
      }
      ranges_->Append(&out);
    }
  }
}

void TFeluletIgeObj::Clear() {
  derivedOnRead_ = false;
  extremesLo_.clear();
  extremesHi_.clear();
  extremesCode_ = -1;
  extremesKept_ = false;
  file_ = nullptr;
  forcesSource_ = 0;
  smoothing_.reset();
  forces_.reset();
  byCorners_ = false;
  cornerCounts_.clear();
  smoothedCache_.reset();
  derived_.reset();
  ranges_.reset();
}

bool TFeluletIgeObj::GetRecord(const TSwapFile* store, int32_t result, int32_t surface, void* r, size_t bytes) const {
  if (store && result >= 1 && surface >= 1 && surface <= count_ &&
      store->Get(int64_t(result - 1) * count_ + surface, r))
    return true;
  std::memset(r, 0, bytes);
  return false;
}

namespace {
bool GetRun(const TSwapFile* store, int32_t count, int32_t result, int32_t first, int32_t n, void* r) {
  if (!store || result < 1 || first < 1 || n < 1 || int64_t(first) + n - 1 > count) return false;
  const int64_t at = int64_t(result - 1) * count + first;
  return at + n - 1 <= store->Count() && store->GetRange(at, n, r);
}
}  // namespace

bool TFeluletIgeObj::GetDerivedRun(int32_t result, int32_t first, int32_t n, TFelIgeDerivRec* r) const {
  if (derived_ || !derivedOnRead_) return GetRun(derived_.get(), count_, result, first, n, r);
  std::vector<TFelIgeRec> forces(size_t(std::max(n, 0)));
  if (!GetForcesRun(result, first, n, forces.data())) return false;
  solver::ParallelFor((n + kDerivePieceRecords - 1) / kDerivePieceRecords, [&](int64_t piece) {
    const int64_t end = std::min<int64_t>(n, (piece + 1) * kDerivePieceRecords);
    for (int64_t k = piece * kDerivePieceRecords; k < end; ++k) DeriveSurfaceRecord(db_, forces[size_t(k)], r[k]);
  });
  return true;
}

bool TFeluletIgeObj::GetDerivedPoint(int32_t result, int32_t surface, int32_t point, TFelIgeDerivPont& r) const {
  r = TFelIgeDerivPont{};
  if (point < 0 || point >= kSurfacePoints) return false;
  if (derived_ || !derivedOnRead_) {
    TFelIgeDerivRec d;
    const bool read = GetDerivedForces(result, surface, d);
    r = d.p[point];
    return read;
  }
  TFelIgeRec f;
  if (!GetForces(result, surface, f)) return false;
  bool any = false;
  for (const float v : f.p[point].v) any = any || v != 0;
  if (any) DeriveSurfacePoint(db_, f.p[point], r);
  return true;
}

void TFeluletIgeObj::GetForcesAndDerivedRun(int32_t result, int32_t first, int32_t n, TFelIgeRec* forces,
                                            TFelIgeDerivRec* derived) const {
  if (n <= 0) return;
  if (!GetForcesRun(result, first, n, forces))
    for (int32_t i = 0; i < n; ++i) GetForces(result, first + i, forces[i]);
  if (derived_ || !derivedOnRead_) {
    for (int32_t i = 0; i < n; ++i) GetDerivedForces(result, first + i, derived[i]);
    return;
  }
  // A record outside reads as zero forces, whose derived values are zero too.
  solver::ParallelFor((n + kDerivePieceRecords - 1) / kDerivePieceRecords, [&](int64_t piece) {
    const int64_t end = std::min<int64_t>(n, (piece + 1) * kDerivePieceRecords);
    for (int64_t k = piece * kDerivePieceRecords; k < end; ++k) DeriveSurfaceRecord(db_, forces[k], derived[k]);
  });
}

bool TFeluletIgeObj::GetForces(int32_t result, int32_t surface, TFelIgeRec& r) const {
  if (!byCorners_) return GetRecord(forces_.get(), result, surface, &r, sizeof r);
  if (result >= 1 && surface >= 1 && surface <= count_ &&
      ReadForces(int64_t(result - 1) * count_ + surface, 1, &r, false))
    return true;
  r = TFelIgeRec{};
  return false;
}
bool TFeluletIgeObj::GetForcesRun(int32_t result, int32_t first, int32_t n, TFelIgeRec* r) const {
  if (n <= 0) return false;
  if (!byCorners_ && GetRun(forces_.get(), count_, result, first, n, r)) return true;
  if (byCorners_ && result >= 1 && first >= 1 && int64_t(first) + n - 1 <= count_ &&
      ReadForces(int64_t(result - 1) * count_ + first, n, r, false))
    return true;
  std::memset(static_cast<void*>(r), 0, size_t(n) * sizeof(TFelIgeRec));
  return false;
}
bool TFeluletIgeObj::GetDerivedForces(int32_t result, int32_t surface, TFelIgeDerivRec& r) const {
  if (derived_ || !derivedOnRead_) return GetRecord(derived_.get(), result, surface, &r, sizeof r);
  TFelIgeRec f;
  if (!GetForces(result, surface, f)) {
    r = TFelIgeDerivRec{};
    return false;
  }
  DeriveSurfaceRecord(db_, f, r);
  return true;
}
bool TFeluletIgeObj::GetRange(int32_t result, int32_t surface, TFelIgeRangeRec& r) const {
  return GetRecord(ranges_.get(), result, surface, &r, sizeof r);
}

// --- Envelope ---

void TBurkFeluletIgeObj::Clear() {
  TFeluletIgeObj::Clear();
  source_.reset();
  preparedCode_ = -1;
}

bool TBurkFeluletIgeObj::DesignCodeCurrent() const { return preparedCode_ == int32_t(db_.DesignCode().CodeId()); }

bool TBurkFeluletIgeObj::GetSource(int32_t extreme, int32_t surface, TFelIgeSourceRec& r) const {
  if (extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      source_ && source_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  r = TFelIgeSourceRec{};
  return false;
}

void TBurkFeluletIgeObj::Prepare() {
  Clear();
  forces_ = std::make_unique<TSwapFile>();
  forces_->Create(int32_t(sizeof(TFelIgeRec)));
  derived_ = std::make_unique<TSwapFile>();
  derived_->Create(int32_t(sizeof(TFelIgeDerivRec)));
  source_ = std::make_unique<TSwapFile>();
  source_->Create(int32_t(sizeof(TFelIgeSourceRec)));
  preparedCode_ = db_.DesignCode().CodeId();
  if (count_ <= 0 || perCase_.SurfaceCount() != count_) return;
  std::vector<int32_t> included;
  if (const TTeherKapcsObj* flags = set_.GetEnvelopeFlags())
    for (int32_t i = 1; i <= perCase_.ResultCount() && i <= flags->Count(); ++i)
      if (flags->GetValue(i)) included.push_back(i);
  if (included.empty()) return;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  // The per-case records are read a run of surfaces at a time, their derived
  // values worked out on every core.
  constexpr int32_t kEnvelopeRun = 1024;
  std::vector<TFelIgeRec> forcesRun(size_t(std::min(count_, kEnvelopeRun)));
  std::vector<TFelIgeDerivRec> derivedRun(forcesRun.size());
  const int32_t first = included.front();
  for (int half = 0; half < 2; ++half)
    for (int32_t s0 = 1; s0 <= count_; s0 += kEnvelopeRun) {
      const int32_t n = std::min(kEnvelopeRun, count_ - s0 + 1);
      perCase_.GetForcesAndDerivedRun(first, s0, n, forcesRun.data(), derivedRun.data());
      TFelIgeSourceRec src;
      for (auto& point : src.Result)
        for (int16_t& v : point) v = int16_t(first);
      for (int32_t i = 0; i < n; ++i) {
        forces_->Append(&forcesRun[size_t(i)]);
        derived_->Append(&derivedRun[size_t(i)]);
        source_->Append(&src);
      }
    }
  db_.ProgressStep();
  for (size_t k = 1; k < included.size(); ++k) {
    const int32_t r = included[k];
    for (int32_t s0 = 1; s0 <= count_; s0 += kEnvelopeRun) {
      const int32_t n = std::min(kEnvelopeRun, count_ - s0 + 1);
      perCase_.GetForcesAndDerivedRun(r, s0, n, forcesRun.data(), derivedRun.data());
      for (int half = 0; half < 2; ++half)
        for (int32_t i = 0; i < n; ++i) {
          const int32_t s = s0 + i;
          const int32_t points =
              s <= surfaces.Count() ? SurfacePointCount(TDBFeluletObj::CornersOf(surfaces.Surface(s))) : 0;
          const int64_t at = int64_t(half) * count_ + s;
          const TFelIgeRec& f = forcesRun[size_t(i)];
          const TFelIgeDerivRec& d = derivedRun[size_t(i)];
          TFelIgeRec ef;
          TFelIgeDerivRec ed;
          TFelIgeSourceRec src;
          forces_->Get(at, &ef);
          derived_->Get(at, &ed);
          source_->Get(at, &src);
          bool changed = false;
          auto take = [&](float in, float& out, int16_t& from) {
            if (half == 0 ? in < out : in > out) {
              out = in;
              from = int16_t(r);
              changed = true;
            }
          };
          for (int32_t p = 0; p < points; ++p) {
            for (int c = 0; c < kSurfaceForceValues; ++c) take(f.p[p].v[c], ef.p[p].v[c], src.Result[p][c]);
            for (int c = 0; c < 11; ++c) take(d.p[p].v[c], ed.p[p].v[c], src.Result[p][kSurfaceForceValues + c]);
          }
          if (!changed) continue;
          forces_->Put(at, &ef);
          derived_->Put(at, &ed);
          source_->Put(at, &src);
        }
    }
    db_.ProgressStep();
  }
}

// --- Nonlinear bed moduli ---

void TFelNLRugModObj::Open(TPackedFile& file) {
  store_ = ViewBlock(file, rblk::kSurfaceBedModuli, int32_t(sizeof(TFelNLRugModRec)), perResult_);
}

bool TFelNLRugModObj::AnyModulus(int32_t result) const {
  TFelNLRugModRec r;
  for (int32_t surface = 1; surface <= perResult_; ++surface) {
    if (!GetModuli(result, surface, r)) return false;
    if (r.v[0] != 0 || r.v[1] != 0) return true;
  }
  return false;
}

bool TFelNLRugModObj::GetModuli(int32_t result, int32_t surface, TFelNLRugModRec& r) const {
  if (result >= 1 && surface >= 1 && surface <= perResult_ && store_ && store_->Get(int64_t(result - 1) * perResult_ + surface, &r))
    return true;
  r = TFelNLRugModRec{};
  return false;
}
