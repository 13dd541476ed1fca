/*
 * Turns per-result truss forces into stresses, envelopes and governing values, kept as single
 * floats at record (result - 1) x N + truss. Forces and stresses share the same helpers, which
 * take the value to process as a callback. Create has to come first, since it sets the truss count
 * and record sizes; Prepare or Build then clears and refills the stores. Explain rebuilds a
 * governing value from its stored combination, not from the stored number.
 */
#include "results/store/RacsIgeObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/EnvelopedResults.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseTrussStresses = 11025;
constexpr int32_t kPhaseTrussForceEnvelope = 11023, kPhaseTrussStressEnvelope = 11026;
constexpr int32_t kPhaseTrussForceGoverning = 11024, kPhaseTrussStressGoverning = 11027;

using TTrussValue = std::function<float(int32_t result, int32_t truss)>;

// Minima at 1..N, maxima at N + 1..2N; a tie keeps the earlier result.
// writeSource stores the result number in the source store's own width.
void BuildTrussEnvelope(TKorvDataBase& db, const TStatikaIEredmObj& set, int32_t N, int32_t available,
                        int32_t phase, const TTrussValue& value, TSwapFile& store, TSwapFile& source,
                        const std::function<void(int64_t at, int32_t result)>& writeSource) {
  if (N < 1) return;
  const std::vector<int32_t> included = EnvelopedResults(set, available);
  if (included.empty()) return;
  TProgressRange progress(db, phase, double(included.size()));
  const float zero = 0;
  const std::vector<uint8_t> blank(size_t(source.RecordSize()), 0);
  // All 2 x N records are laid down first because the passes below write at t and N + t in turn.
  // The caller must pass cleared stores, or these blanks would land behind old records.
  for (int64_t i = 1; i <= 2 * int64_t(N); ++i) {
    store.Append(&zero);
    source.Append(blank.data());
  }
  const int32_t r0 = included.front();
  // Seeding from the first included result instead of zero avoids a false extreme: values 12 and
  // 30 give a minimum of 12, not 0.
  for (int32_t t = 1; t <= N; ++t) {
    const float v = value(r0, t);
    store.Put(t, &v);
    store.Put(int64_t(N) + t, &v);
    writeSource(t, r0);
    writeSource(int64_t(N) + t, r0);
  }
  db.ProgressStep();
  for (size_t k = 1; k < included.size(); ++k) {
    const int32_t r = included[k];
    for (int32_t t = 1; t <= N; ++t) {
      const float v = value(r, t);
      float lo = 0, hi = 0;
      store.Get(t, &lo);
      store.Get(int64_t(N) + t, &hi);
      // Both extremes start from the same seed, so each is tested on its own. For values 5, -3, 5
      // the minimum becomes -3 and the maximum keeps the first result as its source.
      if (v < lo) {
        store.Put(t, &v);
        writeSource(t, r);
      }
      if (v > hi) {
        store.Put(int64_t(N) + t, &v);
        writeSource(int64_t(N) + t, r);
      }
    }
    db.ProgressStep();
  }
}

// The governing minimum and maximum of every truss, with their combinations.
// cache: the object's governing model, read anew here.
bool BuildTrussGoverning(TKorvDataBase& db, TGoverningModelCache& cache, int32_t N, int32_t phase,
                         const TTrussValue& value, TSwapFile& store, TSwapFile& combinations, std::string& error) {
  if (N < 1) return true;
  cache.Reset();
  const TGoverningModel& model = cache.Get(db);
  if (!model.Valid) {
    error = model.Error;
    return false;
  }
  TProgressRange progress(db, phase, N);
  const float zero = 0;
  const TTrussCombRec none{};
  // A truss for which no governing point comes back below keeps these zeros and its empty
  // combination.
  for (int64_t i = 1; i <= 2 * int64_t(N); ++i) {
    store.Append(&zero);
    combinations.Append(&none);
  }
  std::vector<TGoverningPoint> points;
  for (int32_t t = 1; t <= N; ++t) {
    // Each truss goes through the general force routine as one point with one live component: the
    // callback puts its value in slot 0 and zeros in the other five, and only index 0 is read
    // back.
    BuildGoverningForces(model, 1,
                         [&](int32_t loadCase, int32_t, float (&v)[6]) {
                           std::fill(std::begin(v), std::end(v), 0.0f);
                           v[0] = value(loadCase, t);
                         },
                         points);
    if (!points.empty()) {
      const TGoverningPoint& p = points.front();
      const TTrussCombRec lo{p.MinComb.Leading[0], p.MinComb.Leading2[0], p.MinComb.Members[0]};
      const TTrussCombRec hi{p.MaxComb.Leading[0], p.MaxComb.Leading2[0], p.MaxComb.Members[0]};
      store.Put(t, &p.Min[0]);
      store.Put(int64_t(N) + t, &p.Max[0]);
      combinations.Put(t, &lo);
      combinations.Put(int64_t(N) + t, &hi);
    }
    db.ProgressStep();
  }
  return true;
}

// Clears c before the checks, so a failed lookup still leaves no leading case and no members. With
// N = 10, the maximum (kind 2) of truss 3 is record 10 + 3 = 13.
bool TrussCombination(const TSwapFile& combinations, int32_t N, int32_t extremeKind, int32_t truss,
                      TTrussCombRec& c) {
  c = TTrussCombRec{};
  if ((extremeKind != 1 && extremeKind != 2) || truss < 1 || truss > N) return false;
  return combinations.Get(int64_t(extremeKind - 1) * N + truss, &c);
}

// The truss element number of a model line; 0 for another kind of line.
int32_t TrussOfLine(TKorvDataBase& db, int64_t line) {
  // The range test comes first so that GetKind is asked only about a line in the table.
  // TrussCombination rejects the 0 returned here, which gives an empty label and value 0.
  if (line < 1 || line > db.Lines().Count() || db.Lines().GetKind(line) != lkTruss) return 0;
  return db.Lines().GetResultIndex(line);
}

// Puts the stored leading cases and member set into slot 0 of a full record and lets ExplainForces
// fetch the case values again through the callback. The outputs are reset before the first return,
// so an unknown truss or invalid model leaves no stale label, value or descriptor. d may be null
// when no descriptor is wanted.
void ExplainTruss(TKorvDataBase& db, TGoverningModelCache& cache, const TSwapFile& combinations, int32_t N,
                  int32_t extremeKind, int32_t truss, int32_t results, const TTrussValue& value, std::string& text,
                  float& out, TEredmBlokkV* d) {
  text.clear();
  out = 0;
  if (d) {
    InitResultBlock(results, *d);
  }
  TTrussCombRec c;
  if (!TrussCombination(combinations, N, extremeKind, truss, c)) return;
  const TGoverningModel& model = cache.Get(db);
  if (!model.Valid) return;
  TGoverningCombRec comb{};
  comb.Leading[0] = c.Leading;
  comb.Leading2[0] = c.Leading2;
  comb.Members[0] = c.Members;
  TExplained e;
  ExplainForces(model, comb, extremeKind, 1, results,
                [&](int32_t loadCase, float (&v)[6]) {
                  std::fill(std::begin(v), std::end(v), 0.0f);
                  v[0] = value(loadCase, truss);
                },
                e);
  text = e.Text;
  out = e.v[0];
  if (d) {
    *d = e.Descriptor;
    // Set after the assignment, which overwrites the whole block. Component 1 is the truss value
    // in slot 0.
    d->ExtremeKind = extremeKind;
    d->Component = 1;
    d->Text = e.Text;
  }
}

// The truss bound matters because results follow each other without gaps: with N = 5, truss 6 of
// result 1 would read record 6, which is truss 1 of result 2. A result past the end makes Get fail
// and gives 0.
float ReadTrussValue(const TSwapFile& store, int32_t N, int32_t result, int32_t truss) {
  float v = 0;
  if (result < 1 || truss < 1 || truss > N) return 0;
  if (!store.Get(int64_t(result - 1) * N + truss, &v)) return 0;
  return v;
}

}  // namespace

// --- Forces per result ---

void TRacsIgeObj::Create(TPackedFile& file, int32_t trussCount, uint16_t blockId) {
  trussCount_ = std::max(trussCount, 0);
  const int64_t bytes = file.GetBlockSize(blockId);
  constexpr int32_t kBytes = int32_t(sizeof(float));
  // The bytes must divide into floats and the floats into whole results. For 3 trusses, 24 bytes
  // are 6 floats or 2 results, while 20 bytes are 5 floats and are refused. Testing the count
  // first avoids a remainder by zero.
  const bool whole = trussCount_ > 0 && bytes > 0 && bytes % kBytes == 0 && (bytes / kBytes) % trussCount_ == 0;
  if (!whole) {
    TSwapFile::Create(kBytes);
    return;
  }
  CreateOnBlock(file, blockId, kBytes, trussCount_, 5, 5.0f);
}

void TRacsIgeObj::CreateInMemory(int32_t trussCount) {
  trussCount_ = std::max(trussCount, 0);
  TSwapFile::Create(int32_t(sizeof(float)));
}

float TRacsIgeObj::GetForce(int32_t result, int32_t truss) const {
  return ReadTrussValue(*this, trussCount_, result, truss);
}

float TRacsIgeObj::Combine(const TEredmBlokkV& d, int32_t truss) const {
  float sum = 0;
  // Factor i belongs to result i + 1: factors 1.35, 0 and 1.5 on forces 10, 7 and 4 give 13.5 + 6
  // = 19.5. A result outside the store adds 0.
  for (size_t i = 0; i < d.Factors.size(); ++i)
    if (d.Factors[i] != 0) sum += d.Factors[i] * GetForce(int32_t(i) + 1, truss);
  return sum;
}

// --- Stresses per result ---

void TRacsFeszObj::Create(int32_t trussCount) {
  trussCount_ = std::max(trussCount, 0);
  TSwapFile::Create(int32_t(sizeof(float)));
}

void TRacsFeszObj::Build() {
  Clear();
  db_.ProcessChanges({ckLineElements});
  const int32_t N = trussCount_;
  const int32_t results = forces_.ResultCount();
  if (N < 1 || results < 1 || forces_.TrussCount() != N) return;
  // The area of each truss's section, by element number.
  std::vector<double> area(size_t(N) + 1, 0.0);
  TDBVonalObj& lines = db_.Lines();
  int32_t t = 0;
  for (int64_t i = 1; i <= lines.Count() && t < N; ++i) {
    if (lines.GetKind(i) != lkTruss) continue;
    ++t;
    TLineAttrRec attr{};
    lines.GetAttr(i, attr);
    TSzelvenyRec s{};
    if (db_.Sections().GetSection(Val(attr.Section), s)) area[size_t(t)] = Val(s.A);
  }
  TProgressRange progress(db_, kPhaseTrussStresses, results);
  // Append fixes the record number, so results must be the outer loop: with N = 3, truss 2 of
  // result 2 is the fifth value, matching (2 - 1) x 3 + 2.
  for (int32_t r = 1; r <= results; ++r) {
    for (int32_t k = 1; k <= N; ++k) {
      const double a = area[size_t(k)];
      // A section that never passed the model checks gives no stress.
      const double v = std::isfinite(a) && a != 0 ? forces_.GetForce(r, k) / a : 0.0;
      // Nor does a force beyond what a single's stress can hold (a damaged
      // block): no infinity is stored.
      const float f = std::isfinite(float(v)) ? float(v) : 0.0f;
      Append(&f);
    }
    db_.ProgressStep();
  }
}

float TRacsFeszObj::GetStress(int32_t result, int32_t truss) const {
  return ReadTrussValue(*this, trussCount_, result, truss);
}

// --- Envelopes ---

void TBurkRacsIgeObj::Create(int32_t trussCount) {
  // Values and sources are two stores with the same record numbering, so they are created, cleared
  // and filled together.
  CreateInMemory(trussCount);
  source_.Create(int32_t(sizeof(int16_t)));
}

void TBurkRacsIgeObj::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}

void TBurkRacsIgeObj::Prepare() {
  db_.ProcessChanges({ckLineElements});
  Clear();
  if (perCase_.TrussCount() != trussCount_) return;
  BuildTrussEnvelope(
      db_, set_, trussCount_, perCase_.ResultCount(), kPhaseTrussForceEnvelope,
      [this](int32_t r, int32_t t) { return perCase_.GetForce(r, t); }, *this, source_,
      [this](int64_t at, int32_t r) {
        // A number too large for int16 is stored as 0, meaning no source: 40000 would otherwise
        // wrap to -25536.
        const int16_t v = r >= 1 && r <= INT16_MAX ? int16_t(r) : int16_t(0);
        source_.Put(at, &v);
      });
}

int32_t TBurkRacsIgeObj::GetSource(int32_t extremeKind, int32_t truss) const {
  int16_t v = 0;
  if ((extremeKind != 1 && extremeKind != 2) || truss < 1 || truss > trussCount_) return 0;
  source_.Get(int64_t(extremeKind - 1) * trussCount_ + truss, &v);
  return v;
}

void TBurkRacsFeszObj::Create(int32_t trussCount) {
  TRacsFeszObj::Create(trussCount);
  source_.Create(int32_t(sizeof(uint8_t)));
}

void TBurkRacsFeszObj::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}

void TBurkRacsFeszObj::Prepare() {
  // Has to precede the ResultCount call below, since an empty store counts 0 results and would
  // give no envelope. Stresses already present are used as they stand.
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  if (perCase_.TrussCount() != trussCount_) return;
  BuildTrussEnvelope(
      db_, set_, trussCount_, perCase_.ResultCount(), kPhaseTrussStressEnvelope,
      [this](int32_t r, int32_t t) { return perCase_.GetStress(r, t); }, *this, source_,
      [this](int64_t at, int32_t r) {
        // One byte names results 1 to 255; a later one is named by none
        // rather than by another result's number.
        const uint8_t v = r >= 1 && r <= 255 ? uint8_t(r) : 0;
        source_.Put(at, &v);
      });
}

int32_t TBurkRacsFeszObj::GetSource(int32_t extremeKind, int32_t truss) const {
  uint8_t v = 0;
  if ((extremeKind != 1 && extremeKind != 2) || truss < 1 || truss > trussCount_) return 0;
  source_.Get(int64_t(extremeKind - 1) * trussCount_ + truss, &v);
  return v;
}

// --- Governing ---

void TMertRacsIgeObj::Create(int32_t trussCount) {
  TBurkRacsIgeObj::Create(trussCount);
  combinations_.Create(int32_t(sizeof(TTrussCombRec)));
}

void TMertRacsIgeObj::Clear() {
  TBurkRacsIgeObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertRacsIgeObj::Build() {
  db_.ProcessChanges({ckLineElements});
  Clear();
  // Having nothing to combine is no refusal: the stores stay empty and BuildFailed stays false.
  if (perCase_.TrussCount() != trussCount_ || perCase_.ResultCount() < 1) return true;
  if (BuildTrussGoverning(db_, model_, trussCount_, kPhaseTrussForceGoverning,
                          [this](int32_t r, int32_t t) { return perCase_.GetForce(r, t); }, *this, combinations_,
                          buildError_))
    return true;
  // Refused before anything was stored.
  buildFailed_ = true;
  return false;
}

bool TMertRacsIgeObj::GetCombinationRecord(int32_t extremeKind, int32_t truss, TTrussCombRec& c) const {
  return TrussCombination(combinations_, trussCount_, extremeKind, truss, c);
}

void TMertRacsIgeObj::Explain(int64_t line, int32_t extremeKind, std::string& text, float& value) {
  ExplainTruss(db_, model_, combinations_, trussCount_, extremeKind, TrussOfLine(db_, line), perCase_.ResultCount(),
               [this](int32_t r, int32_t t) { return perCase_.GetForce(r, t); }, text, value, &descriptor_);
}

// Runs Explain for its effect on descriptor_ and copies that out, so Descriptor() shows this
// combination afterwards too.
void TMertRacsIgeObj::GetCombination(int64_t line, int32_t extremeKind, TEredmBlokkV& d) {
  std::string text;
  float value = 0;
  Explain(line, extremeKind, text, value);
  CopyResultBlock(descriptor_, d);
}

void TMertRacsFeszObj::Create(int32_t trussCount) {
  TBurkRacsFeszObj::Create(trussCount);
  combinations_.Create(int32_t(sizeof(TTrussCombRec)));
}

void TMertRacsFeszObj::Clear() {
  TBurkRacsFeszObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

// Combines the per-result stresses directly instead of dividing governing forces by the area. The
// stresses must therefore exist before the count checks.
bool TMertRacsFeszObj::Build() {
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  if (perCase_.TrussCount() != trussCount_ || perCase_.ResultCount() < 1) return true;
  if (BuildTrussGoverning(db_, model_, trussCount_, kPhaseTrussStressGoverning,
                          [this](int32_t r, int32_t t) { return perCase_.GetStress(r, t); }, *this, combinations_,
                          buildError_))
    return true;
  // Refused before anything was stored.
  buildFailed_ = true;
  return false;
}

bool TMertRacsFeszObj::GetCombinationRecord(int32_t extremeKind, int32_t truss, TTrussCombRec& c) const {
  return TrussCombination(combinations_, trussCount_, extremeKind, truss, c);
}

// Passes no descriptor, so only the label and the value come back.
void TMertRacsFeszObj::Explain(int64_t line, int32_t extremeKind, std::string& text, float& value) {
  ExplainTruss(db_, model_, combinations_, trussCount_, extremeKind, TrussOfLine(db_, line), perCase_.ResultCount(),
               [this](int32_t r, int32_t t) { return perCase_.GetStress(r, t); }, text, value, nullptr);
}
