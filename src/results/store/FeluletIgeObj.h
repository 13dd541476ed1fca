// The internal forces of the surface elements for every static result:
// nine points per element (corners and edge middles in turn, then the
// centre; a triangle's centroid is point 7 and points 8 and 9 stay zero),
// eight forces per point in the element's local system, per unit length.
// On request: the derived values of every point (worked out from the forces
// as they are read: they are cheap per point, and a store of them would be
// larger than the forces), the spread of each force over an element, and the
// envelope over the results included in envelopes. The nonlinear bed moduli of the second-order results read
// alongside.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/KeptSurfaceExtremes.h"
#include "results/store/SimitObj.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

#pragma pack(push, 1)
// nx, ny, nxy, mx, my, mxy, vx, vy.
struct TFelIgePont {
  float v[kSurfaceForceValues];
};
struct TFelIgeRec {
  TFelIgePont p[kSurfacePoints];
};
// vR, n1, n2, alphaN, m1, m2, alphaM, nxD, nyD, mxD, myD.
struct TFelIgeDerivPont {
  float v[11];
};
struct TFelIgeDerivRec {
  TFelIgeDerivPont p[kSurfacePoints];
};
// Largest minus smallest value of each force over the element's points.
struct TFelIgeRangeRec {
  float v[kSurfaceForceValues];
};
// Per point the result that gave the extreme of each of the 19 values.
struct TFelIgeSourceRec {
  int16_t Result[kSurfacePoints][19];
};
// The two values the solver gives per plate element in a second-order run:
// its bed moduli in local x and y. (It hands six: the two moduli, two curve
// values and two Poisson ratios; the first two are kept.)
struct TFelNLRugModRec {
  float v[2];
};
#pragma pack(pop)
static_assert(sizeof(TFelIgePont) == 32);
static_assert(sizeof(TFelIgeRec) == 288);
static_assert(sizeof(TFelIgeDerivPont) == 44);
static_assert(sizeof(TFelIgeDerivRec) == 396);
static_assert(sizeof(TFelIgeRangeRec) == 32);
static_assert(sizeof(TFelIgeSourceRec) == 342);
static_assert(sizeof(TFelNLRugModRec) == 8);

// The derived values of one point: resultant shear, principal membrane
// forces and moments with their directions, and the design membrane forces
// and moments of the model's design code, as the model's result queries
// derive them (so that an envelope names the result its values come from).
void DeriveSurfacePoint(const TKorvDataBase& db, const TFelIgePont& in, TFelIgeDerivPont& out);
// Every point of a record; points no element uses (all forces zero) stay zero.
void DeriveSurfaceRecord(const TKorvDataBase& db, const TFelIgeRec& in, TFelIgeDerivRec& out);
// The points an element of this corner count uses (7 or 9); 0 otherwise.
int32_t SurfacePointCount(int32_t corners);

class TFeluletIgeObj {
 public:
  // The linear set passes blocks 362, 364, 174; the nonlinear 363, 365, 376.
  TFeluletIgeObj(TKorvDataBase& db, int32_t surfaceCount, uint16_t forcesBlock, uint16_t smoothedBlock,
                 uint16_t groupsBlock)
      : db_(db), count_(std::max(surfaceCount, 0)), forcesBlock_(forcesBlock), smoothedBlock_(smoothedBlock),
        groupsBlock_(groupsBlock) {}
  virtual ~TFeluletIgeObj() = default;

  // The force store for the model's smoothing mode (0 as computed, 1 as
  // smoothed by the analysis, 2 smoothed now, once until Clear) and the
  // derived values. A block cut inside a record reads as empty.
  void Open(TPackedFile& file);
  // Makes the derived values readable and gathers each whole result's
  // extremes in one pass over the forces; nothing is stored per record.
  void BuildDerived();
  void BuildRanges();
  void Clear();

  int32_t SurfaceCount() const { return count_; }
  int32_t ResultCount() const { return count_ > 0 && forces_ ? int32_t(forces_->Count() / count_) : 0; }
  bool Opened() const { return forces_ != nullptr; }
  bool HasDerived() const { return derived_ != nullptr || derivedOnRead_; }
  // Whether the view of the forces reads from disk (past its memory share).
  bool ForcesPaged() const { return forces_ && !forces_->InMemory(); }
  bool HasRanges() const { return ranges_ != nullptr; }
  // Record (result - 1) * surfaces + surface; zeros and false outside.
  bool GetForces(int32_t result, int32_t surface, TFelIgeRec& r) const;
  bool GetDerivedForces(int32_t result, int32_t surface, TFelIgeDerivRec& r) const;
  bool GetDerivedRun(int32_t result, int32_t first, int32_t n, TFelIgeDerivRec* r) const;
  // One point (0-based) of GetDerivedForces' record, worked out alone.
  bool GetDerivedPoint(int32_t result, int32_t surface, int32_t point, TFelIgeDerivPont& r) const;
  bool GetRange(int32_t result, int32_t surface, TFelIgeRangeRec& r) const;
  // Records of surfaces first .. first + n - 1 of one result, read as a run
  // (a scan over the model); zeros and false when any lies outside.
  bool GetForcesRun(int32_t result, int32_t first, int32_t n, TFelIgeRec* r) const;
  // The same run's forces and derived values, each as GetForces and
  // GetDerivedForces give it.
  void GetForcesAndDerivedRun(int32_t result, int32_t first, int32_t n, TFelIgeRec* forces,
                              TFelIgeDerivRec* derived) const;
  // The smallest and largest of each of the kResultExtremeValues values
  // (the forces of every point, then the derived values of every point) over
  // the elements of one whole result, gathered while the derived values are
  // built so that a scan over all results reads neither store; false (and
  // null) for a result not covered or before the build.
  static constexpr int32_t kResultExtremeValues = kSurfacePoints * (kSurfaceForceValues + 11);
  bool GetResultExtremes(int32_t result, const float*& lo, const float*& hi) const;
  // Whether the extremes were gathered with the model's design code, which
  // derives the design forces among them.
  bool ExtremesCurrent() const;
  // Whether BuildDerived took the extremes from the result file's kept
  // block instead of folding the forces.
  bool ExtremesFromKept() const { return extremesKept_; }
  // The extremes of a force block the file holds kept beside it (see
  // KeptSurfaceExtremes.h); nothing for the forces smoothed now, or before
  // the build.
  void KeepExtremes(TPackedFile& file) const;
  int64_t SmoothingRuns() const { return smoothingRuns_; }
  // The smoothing groups read by Open (null before), which the bed
  // reactions smooth with too.
  const TSimitObj* Smoothing() const { return smoothing_.get(); }
  // The same to walk its groups (the walk keeps its position in the object).
  TSimitObj* Smoothing() { return smoothing_.get(); }

 protected:
  bool GetRecord(const TSwapFile* store, int32_t result, int32_t surface, void* r, size_t bytes) const;
  // The linear set's smoothed copy kept by the corners (block
  // kSmoothedSurfaceCorners) as the force store.
  void OpenCorners(TPackedFile& file);
  // Force records first .. first + n - 1 (over every result) whole: the
  // edge middles and centres of a copy by corners worked out.
  bool ReadForces(int64_t first, int64_t n, TFelIgeRec* r, bool streamed) const;
  TKorvDataBase& db_;
  int32_t count_;
  uint16_t forcesBlock_, smoothedBlock_, groupsBlock_;
  std::unique_ptr<TSimitObj> smoothing_;
  // derived_ is held by the envelopes only (their extremes are not derived
  // from their forces); the per-result values are derived on read.
  std::unique_ptr<TSwapFile> forces_, smoothedCache_, derived_, ranges_;
  bool derivedOnRead_ = false;
  int64_t smoothingRuns_ = 0;
  // forces_ holds corner records; the corners of each surface (from 1).
  bool byCorners_ = false;
  std::vector<int8_t> cornerCounts_;
  // Per whole result kResultExtremeValues minima and maxima, kept only while
  // they match the stores.
  std::vector<float> extremesLo_, extremesHi_;
  int32_t extremesCode_ = -1;
  bool extremesKept_ = false;
  // The file Open viewed the forces in, and the block they come from (0:
  // smoothed now, in memory).
  const TPackedFile* file_ = nullptr;
  uint16_t forcesSource_ = 0;
  TKeptExtremesKey ExtremesKey() const;
};

// Minima as result 1, maxima as result 2, each value on its own: a value
// strictly beyond the envelope's replaces it, so ties keep the earlier
// result; the source names the result of each.
class TBurkFeluletIgeObj : public TFeluletIgeObj {
 public:
  TBurkFeluletIgeObj(TKorvDataBase& db, TStatikaIEredmObj& set, TFeluletIgeObj& perCase, int32_t surfaceCount)
      : TFeluletIgeObj(db, surfaceCount, 0, 0, 0), set_(set), perCase_(perCase) {}
  void Prepare();
  void Clear();
  bool GetSource(int32_t extreme, int32_t surface, TFelIgeSourceRec& r) const;
  // Whether the design forces it holds were worked out by the model's
  // design code: an envelope built before the model took another code is
  // built again.
  bool DesignCodeCurrent() const;

 private:
  TStatikaIEredmObj& set_;
  TFeluletIgeObj& perCase_;
  std::unique_ptr<TSwapFile> source_;
  int32_t preparedCode_ = -1;
};

// The nonlinear bed moduli of every second-order result and surface,
// viewed in the result file.
class TFelNLRugModObj {
 public:
  explicit TFelNLRugModObj(int32_t perResult) : perResult_(std::max(perResult, 1)) {}
  // A block cut inside a record reads as empty.
  void Open(TPackedFile& file);
  int64_t Count() const { return store_ ? store_->Count() : 0; }
  bool GetModuli(int32_t result, int32_t surface, TFelNLRugModRec& r) const;
  // Whether some surface rests on a bed in the result: a modulus not 0.
  bool AnyModulus(int32_t result) const;

 private:
  int32_t perResult_;
  std::unique_ptr<TSwapFile> store_;
};
