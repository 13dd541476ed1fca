/*
 * Keeps N values per element for each result and condenses them into minima and maxima. The
 * per-case store is the source; the envelope store scans its included results and notes which one
 * gave each extreme, while the governing store passes the values in chunks of six to the
 * combination rules and keeps the member sets. Records are numbered from 1, with the result or
 * extreme as the outer index and the element as the inner. Prepare and Build fill nothing unless
 * their element count matches the per-case store's, and an explanation needs the combinations of
 * an earlier Build.
 */
#include "results/store/ElementValueObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"

namespace {

// The results the engineer included in envelopes, in result order.
std::vector<int32_t> ElementValueIncluded(const TStatikaIEredmObj& set, int32_t available) {
  // The list ends at the shortest of the result set, the flags and the stored results, so a
  // flagged result without values is never read. Without flags it is empty.
  std::vector<int32_t> r;
  const TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  if (!flags) return r;
  for (int32_t i = 1; i <= set.ResultCount() && i <= flags->Count() && i <= available; ++i)
    if (flags->GetValue(i)) r.push_back(i);
  return r;
}

}  // namespace

// --- Per case ---

template <int32_t N>
void TElementValueObj<N>::Create(TPackedFile& file, int32_t elementCount, uint16_t blockId) {
  elementCount_ = elementCount > 0 ? elementCount : 0;
  const int64_t bytes = std::max<int64_t>(file.GetBlockSize(blockId), 0);
  const int64_t recBytes = int64_t(sizeof(TRec));
  // The block must hold whole records and whole results. With 10 elements, 30 records make three
  // results, but 25 leave a remainder of 5 and the block is ignored, since its records could not
  // be assigned to elements reliably.
  if (elementCount_ == 0 || bytes == 0 || bytes % recBytes != 0 || (bytes / recBytes) % elementCount_ != 0) {
    // Absent or damaged: nothing to read.
    TSwapFile::Create(int32_t(recBytes));
    return;
  }
  CreateOnBlock(file, blockId, int32_t(recBytes), int32_t(std::clamp<int64_t>(elementCount_, 1, 4096)), 0, 0);
}

template <int32_t N>
void TElementValueObj<N>::CreateInMemory(int32_t elementCount) {
  elementCount_ = elementCount > 0 ? elementCount : 0;
  TSwapFile::Create(int32_t(sizeof(TRec)));
}

// The element needs its own upper check because the numbering runs on into the next result: with
// 10 elements, element 11 of result 1 would be record 11, which is element 1 of result 2. The
// upper limit of the result is left to Get.
template <int32_t N>
bool TElementValueObj<N>::GetValues(int32_t result, int32_t element, TRec& r) const {
  if (result >= 1 && element >= 1 && element <= elementCount_ &&
      Get(int64_t(result - 1) * elementCount_ + element, &r))
    return true;
  r = TRec{};
  return false;
}

// --- Envelope ---

template <int32_t N>
void TBurkElementValueObj<N>::Create(int32_t elementCount) {
  this->CreateInMemory(elementCount);
  source_.Create(int32_t(sizeof(TSourceRec)));
}

template <int32_t N>
void TBurkElementValueObj<N>::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}

// Kind 1 is the minimum and 2 the maximum. With 10 elements, the maximum of element 3 is record
// 13, the same position as its values.
template <int32_t N>
bool TBurkElementValueObj<N>::GetSource(int32_t extremeKind, int32_t element, TSourceRec& s) const {
  if ((extremeKind == 1 || extremeKind == 2) && element >= 1 && element <= this->elementCount_ &&
      source_.Get(int64_t(extremeKind - 1) * this->elementCount_ + element, &s))
    return true;
  s = TSourceRec{};
  return false;
}

template <int32_t N>
void TBurkElementValueObj<N>::Prepare() {
  // Clearing comes before the checks, so an early return leaves an empty envelope and not a stale
  // one.
  Clear();
  const int32_t M = this->elementCount_;
  if (M < 1 || perCase_.ElementCount() != M) return;
  const std::vector<int32_t> included = ElementValueIncluded(set_, perCase_.ResultCount());
  if (included.empty()) return;
  TProgressRange progress(this->db_, progressText_, double(included.size()));
  const int32_t r0 = included.front();
  // Both halves start from the first included result. Starting from zero would give a false
  // minimum of 0 wherever all values are positive. Appending all minima and then all maxima
  // creates the 2 x M positions that the later passes update in place.
  for (int part = 0; part < 2; ++part)
    for (int32_t e = 1; e <= M; ++e) {
      TRec r;
      perCase_.GetValues(r0, e, r);
      this->Append(&r);
      TSourceRec src;
      for (int16_t& s : src.Result) s = int16_t(r0);
      source_.Append(&src);
    }
  this->db_.ProgressStep();
  for (size_t i = 1; i < included.size(); ++i) {
    const int32_t res = included[i];
    for (int32_t e = 1; e <= M; ++e) {
      TRec in;
      perCase_.GetValues(res, e, in);
      for (int part = 0; part < 2; ++part) {
        const int64_t at = int64_t(part) * M + e;
        TRec out;
        TSourceRec src;
        this->Get(at, &out);
        source_.Get(at, &src);
        bool changed = false;
        // Each value is judged alone, so one record can mix results and its values need not occur
        // together. If a value is 3, -1, -1 in results 1, 2 and 4, the minimum is -1 with source
        // 2.
        for (int32_t k = 0; k < N; ++k) {
          // Strictly: on equal values the earlier result stays.
          if (part == 0 ? in.v[k] < out.v[k] : in.v[k] > out.v[k]) {
            out.v[k] = in.v[k];
            src.Result[k] = int16_t(res);
            changed = true;
          }
        }
        if (!changed) continue;
        this->Put(at, &out);
        source_.Put(at, &src);
      }
    }
    this->db_.ProgressStep();
  }
}

// --- Governing ---

template <int32_t N>
void TMertElementValueObj<N>::Create(int32_t elementCount) {
  this->CreateInMemory(elementCount);
  combinations_.Create(int32_t(sizeof(TCombRec)));
}

// The cached model is not dropped here; Build resets it itself.
template <int32_t N>
void TMertElementValueObj<N>::Clear() {
  TSwapFile::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

template <int32_t N>
bool TMertElementValueObj<N>::GetCombination(int32_t extremeKind, int32_t element, TCombRec& c) const {
  if ((extremeKind == 1 || extremeKind == 2) && element >= 1 && element <= this->elementCount_ &&
      combinations_.Get(int64_t(extremeKind - 1) * this->elementCount_ + element, &c))
    return true;
  c = TCombRec{};
  return false;
}

namespace {

// Values of chunk `point` (from 1) of a record as six components.
template <int32_t N>
void ElementValueChunk(const TElementValueRec<N>& r, int32_t point, float (&v)[6]) {
  // A last chunk that is only partly used is padded with zeros: for N = 9, chunk 2 takes values 7
  // to 9 and its last three components are 0.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t at = (point - 1) * 6 + k;
    v[k] = at < N ? r.v[at] : 0.0f;
  }
}

}  // namespace

template <int32_t N>
bool TMertElementValueObj<N>::Build() {
  Clear();
  const int32_t M = this->elementCount_;
  TElementValueObj<N>& perCase = this->perCase_;
  // Having nothing to build counts as success; false is kept for a model that cannot be used.
  if (M < 1 || perCase.ElementCount() != M || perCase.ResultCount() < 1) return true;
  // The reset makes the build read the current model, and the explanations that follow reuse that
  // copy.
  this->model_.Reset();
  const TGoverningModel& model = this->model_.Get(this->db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  constexpr int32_t chunks = ElementValueChunks(N);
  TProgressRange progress(this->db_, this->progressText_, M);
  // Zeroing both stores over 2 x M records first gives every element its two positions before the
  // loop writes to e and M + e.
  this->ZeroRange(1, 2 * int64_t(M));
  combinations_.ZeroRange(1, 2 * int64_t(M));
  std::vector<TGoverningPoint> points;
  for (int32_t e = 1; e <= M; ++e) {
    BuildGoverningForces(model, chunks,
                         [&](int32_t loadCase, int32_t point, float (&v)[6]) {
                           TRec r;
                           perCase.GetValues(loadCase, e, r);
                           ElementValueChunk(r, point, v);
                         },
                         points);
    TRec lo{}, hi{};
    TCombRec loComb{}, hiComb{};
    for (int32_t c = 0; c < chunks && size_t(c) < points.size(); ++c) {
      // The second condition drops the padding again: for N = 9, chunk 2 copies back only k = 0 to
      // 2.
      for (int32_t k = 0; k < 6 && c * 6 + k < N; ++k) {
        lo.v[c * 6 + k] = points[size_t(c)].Min[k];
        hi.v[c * 6 + k] = points[size_t(c)].Max[k];
      }
      loComb[size_t(c)] = points[size_t(c)].MinComb;
      hiComb[size_t(c)] = points[size_t(c)].MaxComb;
    }
    this->Put(e, &lo);
    this->Put(int64_t(M) + e, &hi);
    combinations_.Put(e, &loComb);
    combinations_.Put(int64_t(M) + e, &hiComb);
    this->db_.ProgressStep();
  }
  return true;
}

template <int32_t N>
void TMertElementValueObj<N>::Explain(int32_t line, int32_t value, int32_t extremeKind, std::string& text,
                                      TRec& record) {
  TDBVonalObj& lines = this->db_.Lines();
  int32_t element = 0;
  // A line of another kind, or outside the model, leaves element 0, which the combination lookup
  // refuses, so the caller gets an empty text and zeros.
  if (line >= 1 && line <= lines.Count() && lines.GetKind(line) == this->lineKind_) element = lines.GetResultIndex(line);
  ExplainElement(element, value, extremeKind, text, record);
}

template <int32_t N>
void TMertElementValueObj<N>::ExplainElement(int32_t element, int32_t value, int32_t extremeKind, std::string& text,
                                      TRec& record) {
  // Both outputs are emptied before any check, so no early return leaves the previous answer in
  // them.
  text.clear();
  record = TRec{};
  if (value < 1 || value > N) return;
  TCombRec comb;
  if (!GetCombination(extremeKind, element, comb)) return;
  const TGoverningModel& model = this->model_.Get(this->db_);
  if (!model.Valid) return;
  // Value 8, for example, is component 2 of chunk 2: 7 / 6 + 1 = 2 and 7 % 6 + 1 = 2.
  const int32_t chunk = (value - 1) / 6 + 1;
  const int32_t component = (value - 1) % 6 + 1;
  TExplained out;
  TElementValueObj<N>& perCase = this->perCase_;
  ExplainForces(model, comb[size_t(chunk - 1)], extremeKind, component, perCase.ResultCount(),
                [&](int32_t loadCase, float (&v)[6]) {
                  TRec r;
                  perCase.GetValues(loadCase, element, r);
                  ElementValueChunk(r, chunk, v);
                },
                out);
  text = out.Text;
  // Only the explained chunk is filled with concurrent values. For N = 9 and value 8 these are
  // v[6] to v[8], while v[0] to v[5] stay zero.
  for (int32_t k = 0; k < 6 && (chunk - 1) * 6 + k < N; ++k) record.v[(chunk - 1) * 6 + k] = out.v[k];
}

// The member definitions are in this source file, so a further value count must be instantiated
// here for all three classes or it will not link.
template class TElementValueObj<1>;
template class TElementValueObj<6>;
template class TElementValueObj<9>;
template class TBurkElementValueObj<1>;
template class TBurkElementValueObj<6>;
template class TBurkElementValueObj<9>;
template class TMertElementValueObj<1>;
template class TMertElementValueObj<6>;
template class TMertElementValueObj<9>;
