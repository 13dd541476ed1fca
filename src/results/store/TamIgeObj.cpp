/*
 * Keeps support forces as runs of records numbered from 1, reached through 5-byte index entries: a
 * four-byte first record number, then a count byte. The per-case object checks its file blocks
 * before serving them. The envelope and governing objects read it and fill stores of their own in
 * the same layout, where "result" 1 means minima and 2 maxima. Beside the data each keeps a second
 * store, matched record for record, that tells where an extreme came from. The per-case object
 * must therefore be filled first and cover the same number of supports.
 */
#include "results/store/TamIgeObj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseEnvelope = 11008, kPhaseGoverning = 11009;
constexpr int32_t kIndexBytes = 5;

// The results the engineer included in envelopes, in result order.
std::vector<int32_t> IncludedResults(const TStatikaIEredmObj& set) {
  // Numbers come out ascending, which lets the envelope keep the lowest result number on ties.
  // Without flags the list is empty and no envelope is built.
  std::vector<int32_t> r;
  const TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  if (!flags) return r;
  for (int32_t i = 1; i <= set.ResultCount() && i <= flags->Count(); ++i)
    if (flags->GetValue(i)) r.push_back(i);
  return r;
}

}  // namespace

int32_t SupportPointCount(uint8_t supportKind) { return IsSupportKind(kLineSupportKinds, supportKind) ? 3 : 1; }

bool TTamIgeEredoObj::GetRecord(int64_t record, TTamIgeEredoRec& r) const {
  if (Get(record, &r)) return true;
  r = TTamIgeEredoRec{};
  return false;
}

// --- Per case ---

void TTamIgeObj::Create(TPackedFile& file, int32_t supportCount, uint16_t dataBlock, uint16_t indexBlock) {
  supportCount_ = supportCount > 0 ? supportCount : 0;
  const int64_t indexBytes = std::max<int64_t>(file.GetBlockSize(indexBlock), 0);
  const int64_t dataBytes = std::max<int64_t>(file.GetBlockSize(dataBlock), 0);
  const int64_t entries = indexBytes / kIndexBytes, records = dataBytes / int64_t(sizeof(TTamIgeRec));
  // One result's records as the paging hint.
  const int64_t perResult = supportCount_ > 0 && entries >= supportCount_ ? records / (entries / supportCount_) : 0;
  // With 4 supports, 40 entries and 80 records there are 10 results, so the hint is 80 / 10 = 8
  // records. The entries >= supportCount_ test above keeps that inner quotient from being zero.
  CreateOnBlocks(file, indexBlock, kIndexBytes, 0, 0, dataBlock, int32_t(sizeof(TTamIgeRec)),
                 int32_t(std::clamp<int64_t>(perResult, 0, 4096)), 0, 0, 0);
  // Set before the checks, so that every early return below leaves an object whose getters report
  // nothing.
  resultCount_ = 0;
  valid_ = false;
  if (supportCount_ == 0 || entries == 0) return;
  if (indexBytes % kIndexBytes != 0 || dataBytes % int64_t(sizeof(TTamIgeRec)) != 0 || entries % supportCount_ != 0)
    return;
  const int64_t results = entries / supportCount_;
  const TDBTamaszObj& supports = db_.Supports();
  // The loop below looks up each support's kind by number, so the table must match the index
  // first.
  if (supports.Count() != supportCount_) return;
  for (int64_t e = 1; e <= entries; ++e) {
    uint8_t header[kIndexBytes];
    if (!GetItem(e, header)) return;
    int32_t first = 0;
    std::memcpy(&first, header, 4);
    const int32_t count = header[4];
    // Entries run support by support within a result: with 4 supports, entry 6 is support (6 - 1)
    // % 4 + 1 = 2 of result 2.
    const int64_t s = (e - 1) % supportCount_ + 1;
    if (count != SupportPointCount(supports.Support(s).Kind)) return;
    // The run first..first + count - 1 must lie within the data. The sum is taken in 64 bits,
    // since a first number near the 32-bit limit would overflow.
    if (first < 1 || int64_t(first) + count - 1 > records) return;
  }
  resultCount_ = int32_t(std::min<int64_t>(results, INT32_MAX));
  valid_ = true;
}

void TTamIgeObj::CreateInMemory(int32_t supportCount) {
  supportCount_ = supportCount > 0 ? supportCount : 0;
  CreateSimple(kIndexBytes, int32_t(sizeof(TTamIgeRec)));
  resultCount_ = 0;
  // Valid while still empty: lookups are then limited by the entries present, and resultCount_
  // stays 0 because the entries are extremes, not results.
  valid_ = true;
}

bool TTamIgeObj::GetIndexEntry(int32_t result, int32_t support, TResultIndexRec& e) const {
  e = TResultIndexRec{};
  if (!valid_ || support < 1 || support > supportCount_ || result < 1) return false;
  // With 4 supports, result 2 and support 3 give entry 1 * 4 + 3 = 7. In an envelope, result 2
  // selects the maxima.
  const int64_t at = int64_t(result - 1) * supportCount_ + support;
  if (at > Count()) return false;
  uint8_t header[kIndexBytes];
  if (!GetItem(at, header)) return false;
  std::memcpy(&e, header, kIndexBytes);
  return true;
}

bool TTamIgeObj::GetRecord(int64_t record, TTamIgeRec& r) const {
  if (valid_ && record >= 1 && record <= SubItemTotal() && DataStore().Get(record, &r)) return true;
  r = TTamIgeRec{};
  return false;
}

bool TTamIgeObj::GetPoint(int32_t result, int32_t support, int32_t point, TTamIgeRec& r) const {
  TResultIndexRec e;
  if (!GetIndexEntry(result, support, e) || point < 1 || point > e.Count) {
    r = TTamIgeRec{};
    return false;
  }
  return GetRecord(int64_t(e.First) + point - 1, r);
}

// Magnitudes are appended in record order, one per data record, so both stores share their
// numbering. A record that cannot be read counts as zeros instead of being skipped, which would
// shift all later ones.
void TTamIgeObj::BuildResultants() {
  if (!resultants_) {
    resultants_ = std::make_unique<TTamIgeEredoObj>();
    resultants_->Create();
  }
  resultants_->Clear();
  if (!valid_) return;
  for (int64_t n = 1; n <= SubItemTotal(); ++n) {
    TTamIgeRec r;
    GetRecord(n, r);
    const long double f = std::sqrt((long double)r.v[0] * r.v[0] + (long double)r.v[1] * r.v[1] +
                                    (long double)r.v[2] * r.v[2]);
    const long double m = std::sqrt((long double)r.v[3] * r.v[3] + (long double)r.v[4] * r.v[4] +
                                    (long double)r.v[5] * r.v[5]);
    const TTamIgeEredoRec out{float(f), float(m)};
    resultants_->Append(&out);
  }
}

// --- Envelope ---

void TBurkTamIgeObj::Create(int32_t supportCount) {
  CreateInMemory(supportCount);
  source_.Create(int32_t(sizeof(TEnvelopeSourceRec)));
}

// Both stores are emptied together, because source record n describes data record n.
void TBurkTamIgeObj::Clear() {
  TByteIndexFile::Clear();
  source_.Clear();
}

bool TBurkTamIgeObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const {
  if (source_.Get(record, &s)) return true;
  s = TEnvelopeSourceRec{};
  return false;
}

// Copies the first included result as both minima and maxima, then folds the other included
// results into them one at a time. Returning early leaves the envelope empty.
void TBurkTamIgeObj::Prepare() {
  if (!perCase_.Resultants()) perCase_.BuildResultants();
  Clear();
  const int32_t N = supportCount_;
  if (N < 1 || perCase_.SupportCount() != N) return;
  const std::vector<int32_t> included = IncludedResults(set_);
  if (included.empty() || perCase_.ResultCount() < 1) return;
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  // Layout from the first included result: minima, then maxima.
  const int32_t r0 = included.front();
  // Runs on through both parts: supports with 1 and 3 points get minima in records 1 to 4 and
  // maxima in 5 to 8.
  int64_t next = 1;
  for (int part = 0; part < 2; ++part)
    for (int32_t s = 1; s <= N; ++s) {
      TResultIndexRec e;
      perCase_.GetIndexEntry(r0, s, e);
      uint8_t header[kIndexBytes] = {};
      const int32_t first = int32_t(next);
      std::memcpy(header, &first, 4);
      header[4] = e.Count;
      IndexStore().Append(header);
      for (int32_t p = 1; p <= e.Count; ++p) {
        TTamIgeRec r;
        perCase_.GetRecord(int64_t(e.First) + p - 1, r);
        DataStore().Append(&r);
        TEnvelopeSourceRec src;
        // Until another result goes beyond it, each component's extreme belongs to the first
        // included result.
        for (int16_t& v : src.Result) v = int16_t(r0);
        source_.Append(&src);
        ++next;
      }
    }
  db_.ProgressStep();
  for (size_t i = 1; i < included.size(); ++i) {
    const int32_t r = included[i];
    for (int part = 0; part < 2; ++part)
      for (int32_t s = 1; s <= N; ++s) {
        TResultIndexRec e;
        if (!perCase_.GetIndexEntry(r, s, e)) continue;
        TResultIndexRec mine;
        GetIndexEntry(part + 1, s, mine);
        // Limited to the points both runs have, so a differing count cannot reach into the next
        // support's records.
        for (int32_t p = 1; p <= std::min<int32_t>(e.Count, mine.Count); ++p) {
          TTamIgeRec in, out;
          perCase_.GetRecord(int64_t(e.First) + p - 1, in);
          const int64_t at = int64_t(mine.First) + p - 1;
          DataStore().Get(at, &out);
          TEnvelopeSourceRec src;
          source_.Get(at, &src);
          bool changed = false;
          // Components are judged separately, so one record may mix results: values 3 in result 2
          // and -1 in result 5 leave a minimum of -1 from 5 and a maximum of 3 from 2.
          for (size_t k = 0; k < 6; ++k) {
            // Strictly: on equal values the earlier result stays.
            if (part == 0 ? in.v[k] < out.v[k] : in.v[k] > out.v[k]) {
              out.v[k] = in.v[k];
              src.Result[k] = int16_t(r);
              changed = true;
            }
          }
          if (!changed) continue;
          DataStore().Put(at, &out);
          source_.Put(at, &src);
        }
      }
    db_.ProgressStep();
  }
}

// --- Governing ---

void TMertTamIgeObj::Create(int32_t supportCount) {
  CreateInMemory(supportCount);
  combinations_.Create(int32_t(sizeof(TGoverningCombRec)));
}

void TMertTamIgeObj::Clear() {
  // Bypasses the envelope's Clear: source_ is not created for governing objects, which keep
  // combinations_ in its place. Resetting the failure flag lets a build be tried again.
  TByteIndexFile::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertTamIgeObj::GetCombinationRecord(int64_t record, TGoverningCombRec& c) const {
  if (combinations_.Get(record, &c)) return true;
  c = TGoverningCombRec{};
  return false;
}

// Works support by support: lays out both index entries, has the extremes combined from the
// per-case values, then stores them with their combinations. Having nothing to build counts as
// success and leaves the object empty.
bool TMertTamIgeObj::Build() {
  if (!perCase_.Resultants()) perCase_.BuildResultants();
  Clear();
  const int32_t N = supportCount_;
  if (N < 1 || perCase_.SupportCount() != N || perCase_.ResultCount() < 1) return true;
  // Dropped so that the build starts from the database's present load groups; Explain later reuses
  // the model fetched here.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  TProgressRange progress(db_, kPhaseGoverning, N);
  // Record counts of result 1: minima numbered from 1, maxima from S + 1.
  int64_t S = 0;
  for (int32_t s = 1; s <= N; ++s) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(1, s, e);
    S += e.Count;
  }
  // A support's minima and maxima are written together though they lie S records apart, so the
  // full ranges are laid out before any Put.
  DataStore().ZeroRange(1, 2 * S);
  combinations_.ZeroRange(1, 2 * S);
  IndexStore().ZeroRange(1, 2 * int64_t(N));
  int64_t next = 1;
  for (int32_t s = 1; s <= N; ++s) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(1, s, e);
    for (int part = 0; part < 2; ++part) {
      uint8_t header[kIndexBytes] = {};
      // For supports with 1 and 3 points S is 4, so the second support's minima start at record 2
      // and its maxima at 6.
      const int32_t first = int32_t(next + part * S);
      std::memcpy(header, &first, 4);
      header[4] = e.Count;
      IndexStore().Put(int64_t(part) * N + s, header);
    }
    std::vector<TGoverningPoint> points;
    // Load case numbers serve directly as result numbers; a point that cannot be read enters as
    // zeros.
    BuildGoverningForces(model, e.Count,
                         [&](int32_t loadCase, int32_t point, float (&v)[6]) {
                           TTamIgeRec r;
                           perCase_.GetPoint(loadCase, s, point, r);
                           std::memcpy(v, r.v, sizeof v);
                         },
                         points);
    for (int32_t p = 0; p < e.Count && size_t(p) < points.size(); ++p) {
      TTamIgeRec lo, hi;
      std::memcpy(lo.v, points[size_t(p)].Min, sizeof lo.v);
      std::memcpy(hi.v, points[size_t(p)].Max, sizeof hi.v);
      DataStore().Put(next + p, &lo);
      DataStore().Put(next + p + S, &hi);
      combinations_.Put(next + p, &points[size_t(p)].MinComb);
      combinations_.Put(next + p + S, &points[size_t(p)].MaxComb);
    }
    // Advances by the indexed count even if fewer points came back, keeping later runs in step
    // with their headers.
    next += e.Count;
    db_.ProgressStep();
  }
  return true;
}

// Reads the stored combination, then works out the concurrent values anew from the per-case
// forces. Output is cleared first, so a bad argument or an object not yet built yields empty text
// and zeros.
void TMertTamIgeObj::Explain(int32_t support, int32_t component, int32_t point, int32_t extremeKind,
                             std::string& text, TTamIgeRec& record) {
  text.clear();
  record = TTamIgeRec{};
  TResultIndexRec e;
  if (component < 1 || component > 6 || (extremeKind != 1 && extremeKind != 2) ||
      !GetIndexEntry(extremeKind, support, e) || point < 1 || point > e.Count)
    return;
  TGoverningCombRec comb;
  if (!GetCombinationRecord(int64_t(e.First) + point - 1, comb)) return;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) return;
  TExplained out;
  ExplainForces(model, comb, extremeKind, component, perCase_.ResultCount(),
                [&](int32_t loadCase, float (&v)[6]) {
                  TTamIgeRec r;
                  perCase_.GetPoint(loadCase, support, point, r);
                  std::memcpy(v, r.v, sizeof v);
                },
                out);
  text = out.Text;
  std::memcpy(record.v, out.v, sizeof record.v);
}
