// Automatic result scales: for each kind of result, the drawing scale of its
// result ids from the largest value over the whole model and every result
// that counts, kept in the model settings (and so saved with the model).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/DesignResultReader.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/ResultSets.h"

namespace {

// These values are handed as textId to the progress bar when a run starts. Several members share
// one: bar, spring and gap forces and the surface spring moduli all use kTextScaleBarForces.
enum TScaleText : int32_t {
  kTextScaleDisplacements = 2875, kTextScaleBarForces = 2876, kTextScaleSurfaceForces = 2877,
  kTextScaleSurfaceStresses = 2878, kTextScaleBarStresses = 2879, kTextScaleTranslations = 2880,
  kTextScaleSupports = 2881, kTextScaleModeShapes = 2882, kTextScaleBuckling = 2883,
  kTextScaleReinforcement = 2884, kTextScaleCracks = 2886, kTextScaleSteel = 2914,
};

// Start values of the running minimum and maximum: the largest single and
// the smallest positive single.
constexpr double kStartMinimum = 3.4e38, kStartMaximum = 1.4e-45;

// A closed range for Limit: values outside it are moved to the nearer end.
struct TLimits {
  double lo, hi;
};
// The M ranges bound the divisor of a scale, the scale ranges the quotient. Because the lower end
// of an M range such as kForceM is above 0, the division cannot be by zero.
constexpr TLimits kForceM{1e-10, 1e10}, kDisplacementM{1e-20, 1e20}, kWideScale{1e-30, 1e30};
constexpr TLimits kDesignScale{0, 1e10};

// NaN takes the lower limit: a scale is always finite.
double Limit(double v, TLimits l) {
  // The test is written as "not greater" so that NaN, which fails every comparison, lands here
  // too. Infinity passes it and takes the upper limit on the next line.
  if (!(v > l.lo)) return l.lo;
  return v < l.hi ? v : l.hi;
}

// The running extremes of one tracked value.
struct TExtremes {
  // With nothing added the minimum stays at 3.4e38, so M returns its upper limit and the scale
  // becomes tiny: for kForceM and a model size of 10, 10 * 0.08 / 1e10 = 8e-11.
  double minimum = kStartMinimum, maximum = kStartMaximum;
  void Add(double v) {
    // Both tests are made for each value, since the first one added may have to set both ends. NaN
    // fails both and leaves the extremes as they were.
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
  }
  // The larger magnitude of the two ends counts, so a range of -30 .. 12 gives 30. If only
  // negative values came in, the maximum is still its tiny start value and the minimum decides.
  double M(TLimits l) const { return Limit(std::max(std::fabs(minimum), std::fabs(maximum)), l); }
};

// Each factor is widened to double before multiplying, so the square of a large single, such as
// 1e30, does not overflow to infinity.
double Resultant(float x, float y, float z) {
  return std::sqrt(double(x) * x + double(y) * y + double(z) * z);
}

}  // namespace

// One run of a scale member: the progress bar from start to end (also on
// an exception), the cases that count, and the scales it stores.
struct TAutoScaleRun {
  TKorvDataBase& db;
  std::vector<uint8_t> influence;  // per load case: results that never count

  // The requested changes are processed before the load cases are read, so the influence flags
  // describe the state after them. An empty request skips that step.
  TAutoScaleRun(TKorvDataBase& d, const TDBChangeSet& request, int32_t textId, int64_t maximum) : db(d) {
    if (!request.Empty()) db.ProcessChanges(request);
    const int64_t n = db.LoadCaseCount();
    // One entry more than there are load cases, so that the 1-based case id is the index; entry 0
    // stays unused. A case that cannot be read keeps 0 and therefore counts.
    influence.assign(size_t(n) + 1, 0);
    TTeherEsetRec r{};
    for (int64_t i = 1; i <= n; ++i)
      if (db.LoadCases().GetLoadCase(i, r)) influence[size_t(i)] = r.Type == ctInfluence;
    // The total is a 64-bit sum and the bar takes 32 bits, hence the clamp. Starting the bar is
    // the last act of the constructor: if something earlier throws, the destructor does not run
    // and no bar has been started.
    db.ProgressBarStart(textId, int32_t(std::clamp<int64_t>(maximum, 0, INT32_MAX)));
  }
  ~TAutoScaleRun() { db.ProgressBarFinish(); }
  // A copy would finish the same progress bar a second time in its destructor.
  TAutoScaleRun(const TAutoScaleRun&) = delete;
  TAutoScaleRun& operator=(const TAutoScaleRun&) = delete;

  // Combinations (ids above the load cases) always count.
  bool Counts(int32_t caseId) const {
    // With 3 load cases influence has 4 entries, so id 4 is the first combination and counts
    // without a lookup. The range tests must come first, as they protect the index.
    return caseId < 1 || caseId >= int64_t(influence.size()) || !influence[size_t(caseId)];
  }
  void Step() { db.ProgressBarStep(); }

  // Every result of the static set that counts, one progress step each.
  template <typename F>
  void ForResults(const TStatikaIEredmObj* set, F&& f) {
    // A missing set is passed over without steps. Otherwise f receives 1-based result numbers, not
    // case ids; the case id serves only to decide whether the result counts.
    if (!set) return;
    for (int32_t r = 1; r <= set->ResultCount(); ++r) {
      if (Counts(set->GetResultCase(r))) f(r);
      // The step is taken for a skipped influence result as well, because the bar's total includes
      // these results.
      Step();
    }
  }
  template <typename F>
  void ForModes(const TRezgesIEredmObj* set, F&& f) {
    // Same scheme as ForResults, with modes in place of results: skipped modes still take their
    // step.
    if (!set) return;
    for (int32_t m = 1; m <= set->ModeTotal(); ++m) {
      if (Counts(set->GetResultCase(m))) f(m);
      Step();
    }
  }

  void Store(int32_t id, double scale) {
    // An id outside the scale table is dropped silently, so the copy below stays within the
    // settings record.
    if (id < 1 || id > kResultIdCount) return;
    const float v = float(scale);
    // The scales lie in the settings record as consecutive singles, id 1 first, so id 9 is found
    // 32 bytes into the table. Copying bytes makes no demand on the alignment of the field.
    std::memcpy(reinterpret_cast<uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                    size_t(id - 1) * sizeof(float),
                &v, sizeof v);
  }
  // Reads back what Store wrote, already rounded to single. Unlike Store it does not test the id,
  // so callers must pass one from 1 to kResultIdCount.
  double Stored(int32_t id) const {
    float v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                        size_t(id - 1) * sizeof(float),
                sizeof v);
    return v;
  }
  // id := the smaller of two stored scales.
  void StoreSmaller(int32_t id, int32_t a, int32_t b) { Store(id, std::min(Stored(a), Stored(b))); }
  // Reports the model as modified, and so belongs after the last Store. It is kept apart from the
  // destructor: a member left by an exception ends the bar but does not send this notice.
  void Finish() { db.Changed({ckModified}); }
};

namespace {

// The progress total for the sets that StaticSets returns. Both must be called with the same
// nonlinearToo, or the steps no longer match the total. When sets is given, the static sets asked
// for must exist, as they are used untested.
int64_t StaticResultTotal(const TResultSets* sets, bool nonlinearToo) {
  if (!sets) return 0;
  return int64_t(sets->StatikaI->ResultCount()) + (nonlinearToo ? sets->StatikaII->ResultCount() : 0);
}

// The pointers are borrowed and valid only as long as the result sets are. StatikaI comes before
// StatikaII, an order AutoScaleSurfaceBedForces relies on to pick its file block.
std::vector<const TStatikaIEredmObj*> StaticSets(const TResultSets* sets, bool nonlinearToo) {
  std::vector<const TStatikaIEredmObj*> v;
  if (!sets) return v;
  v.push_back(sets->StatikaI.get());
  if (nonlinearToo) v.push_back(sets->StatikaII.get());
  return v;
}

// Records first .. first + n - 1 of a store, read a chunk at a time; a store
// shorter than asked gives what it holds.
template <typename Rec, typename F>
void ForRecords(const TSwapFile& store, int64_t first, int64_t n, F&& f) {
  // Records are numbered from 1. With 10 records stored, first = 9 and n = 5, only 10 - 9 + 1 = 2
  // are read. A start beyond the end gives n <= 0 and ends on the next line.
  n = std::min(n, store.Count() - first + 1);
  if (n <= 0 || first < 1) return;
  // Limits the memory to 4096 records whatever the size of the store: 10000 records are read as
  // 4096, 4096 and 1808.
  constexpr int64_t kChunk = 4096;
  std::vector<Rec> chunk(size_t(std::min(n, kChunk)));
  for (int64_t at = 0; at < n; at += kChunk) {
    const int64_t m = std::min(kChunk, n - at);
    // A failed read ends the scan quietly; the chunks already given to f remain counted in the
    // caller's extremes.
    if (!store.GetRange(first + at, m, chunk.data())) return;
    for (int64_t i = 0; i < m; ++i) f(chunk[size_t(i)]);
  }
}

// Every record of result r of a per-entity store.
template <typename F>
void ForEntities(const TElmozdulasObj* o, int32_t r, F&& f) {
  if (!o || o->EntityCount() <= 0) return;
  // The store holds one record per entity, result after result. With 500 entities, result 3 starts
  // at record 2 * 500 + 1 = 1001 and ends at 1500. The product is formed in 64 bits.
  const int64_t E = o->EntityCount();
  ForRecords<TElmozdulasRec>(*o, int64_t(r - 1) * E + 1, E, f);
}

// Every section record of result r of an indexed beam store.
template <typename Obj, typename Rec, typename F>
void ForSections(const Obj* o, int32_t r, int32_t beams, F&& f) {
  if (!o) return;
  TResultIndexRec e{};
  Rec rec{};
  for (int32_t b = 1; b <= beams; ++b) {
    // The number of sections varies from beam to beam, so the index gives the first record and the
    // count for each. A beam without an entry in this result is skipped, as is a single record
    // that cannot be read.
    if (!o->GetIndexEntry(r, b, e)) continue;
    const int64_t first = e.First;
    const int32_t count = e.Count;
    for (int32_t k = 0; k < count; ++k)
      if (o->GetRecord(first + k, rec)) f(rec);
  }
}

template <int32_t N, typename F>
void ForElementValues(const TElementValueObj<N>* o, int32_t r, F&& f) {
  if (!o || o->ElementCount() <= 0) return;
  // Same layout as in ForEntities: E records per result, one for each element, with N values in a
  // record.
  const int64_t E = o->ElementCount();
  ForRecords<typename TElementValueObj<N>::TRec>(*o, int64_t(r - 1) * E + 1, E, f);
}

// Running extremes of n values side by side (a loop the compiler vectorises).
template <int N>
void TrackExtremes(const float* __restrict v, float* __restrict lo, float* __restrict hi) {
  // The three arrays must not overlap, as __restrict promises. A NaN in v fails both comparisons
  // and keeps the old extreme.
  for (int i = 0; i < N; ++i) {
    lo[i] = v[i] < lo[i] ? v[i] : lo[i];
    hi[i] = v[i] > hi[i] ? v[i] : hi[i];
  }
}

// The beam count is taken from the beam force store and also bounds the scans of displacements and
// stresses. Without that store it is 0 and ForSections visits nothing.
int32_t BeamCountOf(const TStatikaIEredmObj* set) { return set->BeamForces ? set->BeamForces->BeamCount() : 0; }

// The surface elements the design code designs and that have reinforcement
// parameters.
std::vector<int64_t> DesignedSurfaces(TKorvDataBase& db) {
  // Collects 1-based surface ids in ascending order, so the scans of design results visit only
  // surfaces that pass both tests.
  std::vector<int64_t> v;
  TDBFeluletObj& s = db.Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i)
    if (s.IsDesignedKind(i) && s.HasDesignParams(i)) v.push_back(i);
  return v;
}

}  // namespace

void TKorvDataBase::AutoScaleDisplacements(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {29, 32}, kTextScaleDisplacements, StaticResultTotal(sets, true));
  // A single pair of extremes over resultant lengths, shared by both static sets, by every
  // displacement store and by the bar sections.
  TExtremes x;
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) {
    const int32_t beams = BeamCountOf(set);
    run.ForResults(set, [&](int32_t r) {
      for (const auto& o : set->Displacements)
        ForEntities(o.get(), r, [&](const TElmozdulasRec& d) { x.Add(Resultant(d.v[0], d.v[1], d.v[2])); });
      ForSections<TRudElmozObj, TRudIgeRec>(set->BarDisplacements.get(), r, beams, [&](const TRudIgeRec& d) {
        x.Add(Resultant(d.v[0], d.v[1], d.v[2]));
      });
    });
  }
  // The largest displacement is drawn at 6 % of the model size: for a size of 10 and a largest
  // value of 0.02 the scale is 10 * 0.06 / 0.02 = 30. Ids 1 to 8 all receive this one scale.
  const double scale = Limit(modelSize * 0.06 / x.M(kDisplacementM), kWideScale);
  for (int32_t id = 1; id <= 8; ++id) run.Store(id, scale);
  run.Finish();
}

void TKorvDataBase::AutoScaleBarForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {}, kTextScaleBarForces, StaticResultTotal(sets, true));
  TExtremes x[6];
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) {
    const int32_t beams = BeamCountOf(set);
    run.ForResults(set, [&](int32_t r) {
      // The truss store holds a single value per truss, which shares x[0] with the first component
      // of the beam records. The scale of id 9 therefore suits trusses and beams alike.
      if (const TRacsIgeObj* t = set->TrussForces.get(); t && t->TrussCount() > 0)
        ForRecords<float>(*t, int64_t(r - 1) * t->TrussCount() + 1, t->TrussCount(), [&](float f) { x[0].Add(f); });
      ForSections<TRudIgeObj, TRudIgeRec>(set->BeamForces.get(), r, beams, [&](const TRudIgeRec& f) {
        for (int k = 0; k < 6; ++k) x[k].Add(f.v[k]);
      });
    });
  }
  // Each component has a scale of its own that draws its largest value at 8 % of the model size:
  // size 20 and largest 400 give 1.6 / 400 = 0.004.
  for (int k = 0; k < 6; ++k) run.Store(9 + k, Limit(modelSize * 0.08 / x[k].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleTranslations(double modelSize) {
  const TResultSets* sets = ResultSets();
  // Only the first static set is used here; the false must agree with the one given to StaticSets
  // below.
  TAutoScaleRun run(*this, {29}, kTextScaleTranslations, StaticResultTotal(sets, false));
  // Narrower than the shared ranges. With a model size of 20 a vanishing translation gives 1.6 /
  // 1e-10 = 1.6e10, which is cut to 1e8.
  constexpr TLimits kTranslationM{1e-10, 1e8}, kTranslationScale{1e-10, 1e8};
  // The three components are tracked apart, not as a resultant, so each of the ids 15 to 17 gets a
  // scale from its own largest value.
  TExtremes x[3];
  for (const TStatikaIEredmObj* set : StaticSets(sets, false)) {
    const int32_t beams = BeamCountOf(set);
    run.ForResults(set, [&](int32_t r) {
      for (const auto& o : set->Displacements)
        ForEntities(o.get(), r, [&](const TElmozdulasRec& d) {
          for (int k = 0; k < 3; ++k) x[k].Add(d.v[k]);
        });
      ForSections<TRudElmozObj, TRudIgeRec>(set->BarDisplacements.get(), r, beams, [&](const TRudIgeRec& d) {
        for (int k = 0; k < 3; ++k) x[k].Add(d.v[k]);
      });
    });
  }
  for (int k = 0; k < 3; ++k)
    run.Store(15 + k, Limit(modelSize * 0.08 / x[k].M(kTranslationM), kTranslationScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleSurfaceForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {42}, kTextScaleSurfaceForces, StaticResultTotal(sets, true));
  // Ids 18..25 the eight forces, 26..36 the derived values; the extremes run
  // per point and value and are folded at the end.
  constexpr int kForces = kSurfacePoints * kSurfaceForceValues, kDerived = kSurfacePoints * 11;
  // lo and hi hold the forces of all points first and the derived values after them. Extremes
  // gathered by the store are merged index by index, so its array must have the same length and
  // order.
  static_assert(kForces + kDerived == TFeluletIgeObj::kResultExtremeValues);
  float lo[kForces + kDerived], hi[kForces + kDerived];
  std::fill(std::begin(lo), std::end(lo), float(kStartMinimum));
  std::fill(std::begin(hi), std::end(hi), float(kStartMaximum));
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) {
    const TFeluletIgeObj* f = set->SurfaceForces.get();
    if (!f) continue;
    constexpr int32_t kChunk = 1024;
    // Allocated once per set and reused for every result, as a run over many results would
    // otherwise allocate them again each time.
    std::vector<float> forces(size_t(kChunk) * kForces), derived(size_t(kChunk) * kDerived);
    run.ForResults(set, [&](int32_t r) {
      // A whole result's extremes were gathered when its derived values were
      // built; only a result the stores hold in part is read here.
      if (const float *rlo, *rhi; f->GetResultExtremes(r, rlo, rhi)) {
        for (int k = 0; k < kForces + kDerived; ++k) {
          lo[k] = rlo[k] < lo[k] ? rlo[k] : lo[k];
          hi[k] = rhi[k] > hi[k] ? rhi[k] : hi[k];
        }
        // Leaves only the function for this result; ForResults still takes the progress step and
        // goes on to the next one.
        return;
      }
      // Surfaces are read in runs of up to 1024: for 2500 surfaces the runs start at 1, 1025 and
      // 2049, the last with 452.
      for (int32_t first = 1; first <= f->SurfaceCount(); first += kChunk) {
        const int32_t n = std::min(kChunk, f->SurfaceCount() - first + 1);
        // The derived values are worked out from the forces just read.
        auto* read = reinterpret_cast<TFelIgeRec*>(forces.data());
        // The same memory is used as records and as plain singles, so a record must consist of
        // exactly kForces or kDerived singles. TrackExtremes steps through the buffers by those
        // lengths.
        auto* derivedRun = reinterpret_cast<TFelIgeDerivRec*>(derived.data());
        // A run that cannot be read is left out and the following runs are still tried. Its
        // derived values must be skipped too, as the buffer may hold forces of an earlier run.
        if (!f->GetForcesRun(r, first, n, read)) continue;
        for (int32_t i = 0; i < n; ++i) TrackExtremes<kForces>(&forces[size_t(i) * kForces], lo, hi);
        if (!f->HasDerived()) continue;
        for (int32_t i = 0; i < n; ++i) DeriveSurfaceRecord(*this, read[i], derivedRun[i]);
        for (int32_t i = 0; i < n; ++i) TrackExtremes<kDerived>(&derived[size_t(i) * kDerived], lo + kForces, hi + kForces);
      }
    });
  }
  // Folds the points together: x[3], for example, takes the lower and upper extreme of the fourth
  // force at every point. Entries 0 to 7 are forces, 8 to 18 derived values, matching ids 18 to
  // 36.
  TExtremes x[19];
  for (int p = 0; p < kSurfacePoints; ++p) {
    for (int k = 0; k < kSurfaceForceValues; ++k) {
      x[k].Add(lo[p * kSurfaceForceValues + k]);
      x[k].Add(hi[p * kSurfaceForceValues + k]);
    }
    for (int k = 0; k < 11; ++k) {
      x[8 + k].Add(lo[kForces + p * 11 + k]);
      x[8 + k].Add(hi[kForces + p * 11 + k]);
    }
  }
  for (int k = 0; k < 19; ++k) run.Store(18 + k, Limit(modelSize * 0.08 / x[k].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleBarStresses(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {39}, kTextScaleBarStresses, StaticResultTotal(sets, true));
  // The five values: the normal stresses at the stress points, two unused
  // places of a beam record, then the two shear stresses.
  TExtremes x[5];
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) {
    const int32_t beams = BeamCountOf(set);
    run.ForResults(set, [&](int32_t r) {
      if (const TRacsFeszObj* t = set->TrussStresses.get(); t && t->TrussCount() > 0)
        ForRecords<float>(*t, int64_t(r - 1) * t->TrussCount() + 1, t->TrussCount(), [&](float f) { x[0].Add(f); });
      ForSections<TRudFeszObj, TRudFeszRec>(set->BeamStresses.get(), r, beams, [&](const TRudFeszRec& s) {
        // The count is capped at the stress point slots, because the shear stresses lie behind
        // them and would otherwise be mixed into the normal stresses.
        const int32_t points = std::min<int32_t>(s.PointCount, kStressPointSlots);
        for (int32_t p = 1; p <= points; ++p) x[0].Add(StressSlot(s, p));
        x[3].Add(StressSlot(s, kStressPointSlots + 1));
        x[4].Add(StressSlot(s, kStressPointSlots + 2));
      });
    });
  }
  // The normal stresses of trusses and beams share one scale, stored for three ids; the two shear
  // stresses get their own, as their size may be quite different.
  const double common = Limit(modelSize * 0.08 / x[0].M(kForceM), kWideScale);
  for (int32_t id = 37; id <= 39; ++id) run.Store(id, common);
  run.Store(40, Limit(modelSize * 0.08 / x[3].M(kForceM), kWideScale));
  run.Store(41, Limit(modelSize * 0.08 / x[4].M(kForceM), kWideScale));
  run.Finish();
}

namespace {

// The eight support components of a record: six along and about the
// support's axes, the resultant force and the resultant moment.
void AddSupportRecord(const TTamIgeRec& f, TExtremes (&x)[8]) {
  for (int k = 0; k < 6; ++k) x[k].Add(f.v[k]);
  // The resultant is formed for each record, where the components belong together: forces 3, 4 and
  // 0 give 5. Combining the separate largest components would mix values from different records.
  x[6].Add(Resultant(f.v[0], f.v[1], f.v[2]));
  x[7].Add(Resultant(f.v[3], f.v[4], f.v[5]));
}

void AddSupports(TKorvDataBase& db, const TStatikaIEredmObj* set, int32_t r, bool nodalOnly, TExtremes (&x)[8]) {
  const TTamIgeObj* o = set->SupportForces.get();
  if (!o) return;
  const int64_t table = db.Supports().Count();
  TResultIndexRec e{};
  TTamIgeRec rec{};
  for (int32_t s = 1; s <= o->SupportCount(); ++s) {
    // The number is compared with the support table before the kind is looked up, so a result for
    // a support beyond the table is skipped and never used as an index.
    if (nodalOnly && (s > table || !IsSupportKind(kNodalSupportKinds, db.Supports().Support(s).Kind))) continue;
    if (!o->GetIndexEntry(r, s, e)) continue;
    const int64_t first = e.First;
    const int32_t count = e.Count;
    for (int32_t k = 0; k < count; ++k)
      if (o->GetRecord(first + k, rec)) AddSupportRecord(rec, x);
  }
}

}  // namespace

void TKorvDataBase::AutoScaleSupportForces(double /*modelSize*/) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {49}, kTextScaleSupports, StaticResultTotal(sets, true));
  // Six components and two resultants, for ids 42 to 49. The size 50 stands in place of the 8 % of
  // the model: a largest force of 250 gives 50 / 250 = 0.2.
  TExtremes x[8];
  for (const TStatikaIEredmObj* set : StaticSets(sets, true))
    run.ForResults(set, [&](int32_t r) { AddSupports(*this, set, r, true, x); });
  // Drawn at a size of their own, whatever the model's size.
  for (int k = 0; k < 8; ++k) run.Store(42 + k, Limit(50 / x[k].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleSupportAndBedForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {49}, kTextScaleSupports, StaticResultTotal(sets, true));
  TExtremes x[8];
  for (const TStatikaIEredmObj* set : StaticSets(sets, true))
    run.ForResults(set, [&](int32_t r) {
      AddSupports(*this, set, r, false, x);
      // Bed reactions: points of three components along the bar's axes.
      auto bed = [&](const float* v, int points) {
        for (int p = 0; p < points; ++p) {
          // The moments stay zero, so a bed point adds 0 to them. In a model with bed reactions
          // only, their M is then the lower limit 1e-10, not the upper limit that an empty scan
          // gives.
          TTamIgeRec f{};
          for (int k = 0; k < 3; ++k) f.v[k] = v[3 * p + k];
          AddSupportRecord(f, x);
        }
      };
      // The template argument is the number of values per element: 6 for two points of three
      // components, 9 for three points. The count passed to bed must agree with it.
      ForElementValues<6>(set->BeamBedReactions.get(), r, [&](const TRudAgyReaRec& b) { bed(b.v, 2); });
      ForElementValues<9>(set->RibBedReactions.get(), r, [&](const TBordaAgyReaRec& b) { bed(b.v, 3); });
    });
  for (int k = 0; k < 8; ++k) run.Store(50 + k, Limit(modelSize * 0.08 / x[k].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleSurfaceBedForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {58}, kTextScaleSurfaceForces, StaticResultTotal(sets, true));
  TExtremes x[3];
  // Nine points of three reactions per surface element and result, read
  // from the result file's blocks of the two static sets.
  const int32_t S = int32_t(SurfaceCount());
  // In the order of StaticSets, since i moves on once for each set of the loop below.
  const uint16_t blocks[] = {rblk::kSurfaceBeds, rblk::kSurfaceBedsII};
  std::vector<float> chunk(size_t(std::max(S, 0)) * 27);
  int i = 0;
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) {
    const uint16_t block = blocks[i++];
    // 9 points * 3 reactions * 4 bytes = 108 bytes per surface, which equals the 27 singles per
    // surface in chunk.
    const int64_t bytes = int64_t(S) * 108;
    // The number of whole results in the block; the integer division drops an incomplete last one.
    // Without a result file or surfaces it is 0, and the test r > stored then ends the function
    // for each result before resultFile_ is used.
    const int64_t stored = resultFile_ && S > 0 ? resultFile_->GetBlockSize(block) / bytes : 0;
    run.ForResults(set, [&](int32_t r) {
      if (r > stored || !resultFile_->ReadBlockPart(block, (r - 1) * bytes + 1, bytes, chunk.data()))
        return;
      // The values run x[0], x[1], x[2] and again from x[0], so the remainder by 3 gives the
      // component at every point.
      for (size_t k = 0; k < chunk.size(); ++k) x[k % 3].Add(chunk[k]);
    });
  }
  // The lower limit 0 does not lead to a division by zero: the running maximum starts just above
  // 0. If all reactions are 0, the quotient is huge and is cut to 1e30.
  for (int k = 0; k < 3; ++k) run.Store(58 + k, Limit(modelSize * 0.08 / x[k].M({0, 1e10}), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleSpringForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {}, kTextScaleBarForces, StaticResultTotal(sets, true));
  TExtremes x[6];
  for (const TStatikaIEredmObj* set : StaticSets(sets, true))
    run.ForResults(set, [&](int32_t r) {
      ForElementValues<6>(set->SpringForces.get(), r, [&](const TRugoIgeRec& f) {
        for (int k = 0; k < 6; ++k) x[k].Add(f.v[k]);
      });
    });
  for (int k = 0; k < 6; ++k) run.Store(62 + k, Limit(modelSize * 0.08 / x[k].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleGapForces(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {}, kTextScaleBarForces, StaticResultTotal(sets, true));
  TExtremes x;
  for (const TStatikaIEredmObj* set : StaticSets(sets, true))
    run.ForResults(set, [&](int32_t r) {
      ForElementValues<1>(set->ContactForces.get(), r, [&](const TKontaktIgeRec& f) { x.Add(f.v[0]); });
    });
  run.Store(68, Limit(modelSize * 0.08 / x.M(kForceM), kWideScale));
  run.Finish();
}

namespace {

// The resultant translations of every mode of the sets.
template <typename Sets>
void ScaleModes(TAutoScaleRun& run, const Sets& modeSets, TExtremes& x) {
  // All sets passed in are folded into the same extremes, so the modes of different sets end up
  // with one common scale.
  for (const TRezgesIEredmObj* set : modeSets)
    run.ForModes(set, [&](int32_t m) {
      for (const auto& o : set->ModeShapes)
        ForEntities(o.get(), m, [&](const TElmozdulasRec& d) { x.Add(Resultant(d.v[0], d.v[1], d.v[2])); });
    });
}

}  // namespace

void TKorvDataBase::AutoScaleBucklingShapes(double modelSize) {
  const TResultSets* sets = ResultSets();
  std::vector<const TRezgesIEredmObj*> modeSets;
  // Without result sets the list stays empty and the scan does nothing, yet the scales are still
  // stored, from the upper limit of the divisor.
  if (sets) modeSets.push_back(sets->Stabilitas.get());
  TAutoScaleRun run(*this, {65}, kTextScaleBuckling, sets ? sets->Stabilitas->ModeTotal() : 0);
  TExtremes x;
  ScaleModes(run, modeSets, x);
  const double scale = Limit(modelSize * 0.06 / x.M(kDisplacementM), kWideScale);
  for (int32_t id = 69; id <= 76; ++id) run.Store(id, scale);
  run.Finish();
}

void TKorvDataBase::AutoScaleModeShapes(double modelSize) {
  const TResultSets* sets = ResultSets();
  std::vector<const TRezgesIEredmObj*> modeSets;
  // Both vibration sets go into one scale, and the bar's total below is the sum of their modes to
  // match.
  if (sets) modeSets = {sets->RezgesI.get(), sets->RezgesII.get()};
  TAutoScaleRun run(*this, {64}, kTextScaleModeShapes,
                    sets ? int64_t(sets->RezgesI->ModeTotal()) + sets->RezgesII->ModeTotal() : 0);
  TExtremes x;
  ScaleModes(run, modeSets, x);
  const double scale = Limit(modelSize * 0.06 / x.M(kDisplacementM), kWideScale);
  for (int32_t id = 171; id <= 178; ++id) run.Store(id, scale);
  run.Finish();
}

void TKorvDataBase::AutoScaleSurfaceStresses(double modelSize) {
  const TResultSets* sets = ResultSets();
  TAutoScaleRun run(*this, {61}, kTextScaleSurfaceStresses, StaticResultTotal(sets, true));
  // The result sets keep no surface stresses yet: nothing is scanned and
  // each component's largest value takes the upper limit.
  TExtremes x[9];
  // Only the progress steps are taken. The ids written afterwards run from 9 * 1 + 1 + 77 = 87 to
  // 9 * 3 + 9 + 77 = 113.
  for (const TStatikaIEredmObj* set : StaticSets(sets, true)) run.ForResults(set, [](int32_t) {});
  // Layer j, stress k: id 9 j + k + 77.
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t k = 1; k <= 9; ++k)
      run.Store(9 * j + k + 77, Limit(modelSize * 0.08 / x[k - 1].M(kForceM), kWideScale));
  run.Finish();
}

void TKorvDataBase::AutoScaleSurfaceSpringModulus(double modelSize) {
  const TResultSets* sets = ResultSets();
  const TStatikaIIEredmObj* set = sets ? sets->StatikaII.get() : nullptr;
  TAutoScaleRun run(*this, {}, kTextScaleBarForces, set ? set->ResultCount() : 0);
  TExtremes x[2];
  // Both the second static set and its store of moduli may be missing; the scales are then still
  // written from untouched extremes.
  if (set && set->SurfaceBedModuli) {
    const int32_t S = int32_t(SurfaceCount());
    TFelNLRugModRec rec{};
    run.ForResults(set, [&](int32_t r) {
      for (int32_t s = 1; s <= S; ++s)
        if (set->SurfaceBedModuli->GetModuli(r, s, rec)) {
          x[0].Add(rec.v[0]);
          x[1].Add(rec.v[1]);
        }
    });
  }
  // The divisor may reach 1e30 here. With no values and a model size of 10 the quotient 8e-31
  // falls below the range and is raised to 1e-30.
  for (int k = 0; k < 2; ++k) run.Store(169 + k, Limit(modelSize * 0.08 / x[k].M(kWideScale), kWideScale));
  run.Finish();
}

namespace {

// The required reinforcement of one group over the designed surfaces: ids
// first .. first + 3, then first + 4 := smaller of first + 2 and first,
// first + 5 := smaller of first + 3 and first + 1.
void ScaleRequiredGroup(TKorvDataBase& db, int32_t group, int32_t first, double modelSize) {
  const std::vector<int64_t> surfaces = DesignedSurfaces(db);
  TAutoScaleRun run(db, {}, kTextScaleReinforcement, db.SurfaceCount());
  // Starting at 0 means negative values never count. With nothing found the divisor becomes 1e-20
  // and the scale its upper limit 1e10, the opposite of the tiny scale that empty TExtremes give.
  double largest[4] = {0, 0, 0, 0};
  const TDesignResultReader& design = DesignResults();
  float v[4];
  uint8_t status = 0;
  for (const int64_t s : surfaces)
    for (int32_t p = 1; p <= 9; ++p) {
      // Points whose result cannot be read, or whose status is 3 or 4, take no part, so their
      // values cannot determine the scale.
      if (!design.RequiredReinforcement(s, p, group, v, status) || status == 3 || status == 4) continue;
      for (int k = 0; k < 4; ++k) largest[k] = std::max(largest[k], double(v[k]));
    }
  for (int k = 0; k < 4; ++k)
    run.Store(first + k, Limit(modelSize * 0.08 / Limit(largest[k], kDisplacementM), kDesignScale));
  // Needs the four scales stored just above. The smaller scale belongs to the larger amount, so
  // both fit when drawn together: 0.8 / 4 = 0.2 and 0.8 / 8 = 0.1 give 0.1. For first = 81, id 85
  // becomes the smaller of 83 and 81.
  run.StoreSmaller(first + 4, first + 2, first);
  run.StoreSmaller(first + 5, first + 3, first + 1);
  run.Finish();
}

}  // namespace

void TKorvDataBase::AutoScaleRequiredReinforcement(double modelSize) { ScaleRequiredGroup(*this, 1, 81, modelSize); }

// Fills ids 156 to 161 in the same pattern as 81 to 86 for group 1.
void TKorvDataBase::AutoScaleReinforcementSecond(double modelSize) { ScaleRequiredGroup(*this, 2, 156, modelSize); }

void TKorvDataBase::AutoScaleCrackWidths(double modelSize) {
  const std::vector<int64_t> surfaces = DesignedSurfaces(*this);
  TAutoScaleRun run(*this, {}, kTextScaleCracks, SurfaceCount());
  // [pair][half]: the largest of the first and of the second pair of values.
  double largest[2][2] = {{0, 0}, {0, 0}};
  const TDesignResultReader& design = DesignResults();
  float v[4];
  for (const int64_t s : surfaces)
    for (int32_t p = 1; p <= 9; ++p)
      for (int32_t half = 1; half <= 2; ++half) {
        if (!design.CrackWidths(s, p, half, v)) continue;
        // The two values of a pair share one maximum, kept separately for each half. Starting from
        // 0, a surface without values leaves it unchanged.
        largest[0][half - 1] = std::max({largest[0][half - 1], double(v[0]), double(v[1])});
        largest[1][half - 1] = std::max({largest[1][half - 1], double(v[2]), double(v[3])});
      }
  // No range for the largest value: a model without crack widths divides
  // by 0, which the scale's upper limit catches.
  auto scale = [&](double m) { return Limit(modelSize * 0.08 / m, kDesignScale); };
  // A largest value of 0 gives infinity and so the limit 1e10; if the model size is 0 as well, the
  // quotient is NaN and the scale 0. Ids 118 and 119 repeat the scales of 114 and 115.
  run.Store(114, scale(largest[0][0]));
  run.Store(115, scale(largest[0][1]));
  run.Store(116, scale(largest[1][0]));
  run.Store(117, scale(largest[1][1]));
  run.Store(118, scale(largest[0][0]));
  run.Store(119, scale(largest[0][1]));
  run.Finish();
}

void TKorvDataBase::AutoScaleSteelDesign(double modelSize) {
  TAutoScaleRun run(*this, {}, kTextScaleSteel, 0);
  const TDesignResultReader& design = DesignResults();
  // Ids 130 .. 154: the first n slots, n the code's check components.
  const int32_t slots = std::clamp(DesignCode().GetResultComponentCount(), 0, 25);
  // There are at most 25 slots, so 129 + k stays within 130 to 154 and never overwrites id 155,
  // which holds the scale of the bar value.
  std::vector<TExtremes> x(size_t(slots) + 1);
  bool found = false;
  TExtremes bar;
  for (int64_t l = 1; l <= LineCount(); ++l) {
    const uint8_t kind = Lines().GetKind(l);
    if (kind > 2) continue;
    const int32_t sections = design.SteelSectionCount(l);
    float v[2];
    for (int32_t j = 1; j <= sections; ++j)
      for (int32_t k = 1; k <= slots; ++k)
        if (design.SteelSlot(l, j, k, v)) {
          found = true;
          // Both values of a slot go into the same extremes, so the larger magnitude of the two
          // decides its scale.
          x[size_t(k - 1)].Add(v[0]);
          x[size_t(k - 1)].Add(v[1]);
        }
    float b = 0;
    // Asked once per line, and only if the line has design sections.
    if (sections > 0 && design.SteelBarValue(l, b)) bar.Add(b);
  }
  // Cleared first, so that slots the current design code does not use do not keep scales from an
  // earlier run. If no slot value is found, all 26 ids remain 0.
  for (int32_t id = 130; id <= 155; ++id) run.Store(id, 0);
  if (found) {
    auto scale = [&](const TExtremes& e) {
      const double m = std::max(std::fabs(e.minimum), std::fabs(e.maximum));
      // An untouched minimum means that no value came in for this slot. It then gets scale 0,
      // where M would have returned its upper limit and led to a tiny scale.
      return e.minimum == kStartMinimum || m == 0 ? 0.0 : Limit(modelSize * 0.08 / Limit(m, kForceM), kWideScale);
    };
    for (int32_t k = 1; k <= slots; ++k) run.Store(129 + k, scale(x[size_t(k - 1)]));
    run.Store(155, scale(bar));
  }
  run.Finish();
}

void TKorvDataBase::AutoScalePlacedReinforcement(double modelSize) {
  TAutoScaleRun run(*this, {}, kTextScaleReinforcement, SurfaceCount());
  double largest[4] = {0, 0, 0, 0};
  TDBVasKiosztObj& placed = Surfaces().Distribution();
  float a[4];
  // All surfaces are visited, not only the designed ones, because the amounts come from the placed
  // reinforcement and not from design results.
  for (int64_t s = 1; s <= SurfaceCount(); ++s) {
    placed.Amounts(s, a);
    for (int k = 0; k < 4; ++k) largest[k] = std::max(largest[k], double(a[k]));
  }
  for (int k = 0; k < 4; ++k) {
    // Nothing placed: drawn at scale 1.
    const double scale = largest[k] <= GeomSmallTolerance
                             ? 1.0
                             : Limit(modelSize * 0.08 / Limit(largest[k], kDisplacementM), kDesignScale);
    run.Store(163 + k, scale);
  }
  // Reads scales back from the settings, so it must follow the loop that stores ids 163 to 166.
  run.StoreSmaller(167, 165, 163);
  run.StoreSmaller(168, 166, 164);
  run.Finish();
}

void TKorvDataBase::AutoScaleReinforcementCheck(double modelSize) {
  const std::vector<int64_t> surfaces = DesignedSurfaces(*this);
  TAutoScaleRun run(*this, {}, kTextScaleReinforcement, SurfaceCount());
  // Per pair the larger absolute value of its lower and upper value.
  double largest[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const TDesignResultReader& design = DesignResults();
  float pairs[16];
  uint8_t status = 0;
  for (const int64_t s : surfaces)
    for (int32_t p = 1; p <= 9; ++p) {
      if (!design.ReinforcementCheck(s, p, pairs, status) || status == 3 || status == 4) continue;
      // Pair k lies at places 2k and 2k + 1, so pair 3 is read from 6 and 7. Absolute values let
      // the lower side decide too: -12 and 5 give 12.
      for (int k = 0; k < 8; ++k)
        largest[k] = std::max({largest[k], std::fabs(double(pairs[2 * k])), std::fabs(double(pairs[2 * k + 1]))});
    }
  // The gaps in the list, 183 and 184, and the two ids after its end, 189 and 190, are filled
  // below with the smaller of two stored scales.
  const int32_t ids[8] = {179, 180, 181, 182, 185, 186, 187, 188};
  for (int k = 0; k < 8; ++k) {
    // Values up to the tolerance give scale 1 and never reach the division. For larger ones only
    // the upper end of the divisor's range can take effect.
    const double scale = largest[k] <= GeomSmallTolerance
                             ? 1.0
                             : Limit(modelSize * 0.08 / Limit(largest[k], {-1e20, 1e20}), kDesignScale);
    run.Store(ids[k], scale);
  }
  run.StoreSmaller(183, 181, 179);
  run.StoreSmaller(184, 182, 180);
  run.StoreSmaller(189, 187, 185);
  run.StoreSmaller(190, 188, 186);
  run.Finish();
}
