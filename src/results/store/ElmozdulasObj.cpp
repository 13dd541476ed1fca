/*
 * Stores displacements as records of six floats and derives their resultants, envelopes and
 * governing extremes from them. Per-case records run result after result; extreme stores hold all
 * minima and then all maxima, so entity e of n is found at e and n + e. Create has to precede a
 * build, because it sets the entity count and record sizes the builds rely on. The envelope and
 * TMertElmozdulasI compute their extremes from the per-case object, while TMertElmozdulasII copies
 * results that are already there. The governing objects leave their latest answer in a shared
 * descriptor and member list.
 */
#include "results/store/ElmozdulasObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"

namespace {
constexpr int32_t kRecordBytes = int32_t(sizeof(TElmozdulasRec));
// Entities built at a time by the governing build: bounds its work stores.
constexpr int32_t kGoverningChunk = 4096;
}  // namespace

bool TEredoElmozdulasObj::GetRecord(int64_t record, TEredoElmozdulasRec& r) const {
  r = TEredoElmozdulasRec{};
  return Get(record, &r);
}

// --- Per-case displacements ---

void TElmozdulasObj::Create(TPackedFile& file, int32_t entityCount, uint16_t blockId) {
  entityCount_ = std::max(entityCount, 0);
  const int64_t bytes = file.GetBlockSize(blockId);
  // A block that is not whole results of the model's entities (cut inside a
  // record, or written for another model) reads as empty.
  const bool whole = entityCount_ > 0 && bytes > 0 && bytes % kRecordBytes == 0 &&
                     (bytes / kRecordBytes) % entityCount_ == 0;
  // With 10 entities one result takes 240 bytes: a block of 480 bytes is viewed as two results,
  // while one of 360 bytes (15 records) gives an empty store.
  if (!whole) {
    TSwapFile::Create(kRecordBytes);
    return;
  }
  CreateOnBlock(file, blockId, kRecordBytes, entityCount_, 2, 5.0f);
}

void TElmozdulasObj::CreateInMemory(int32_t entityCount) {
  entityCount_ = std::max(entityCount, 0);
  TSwapFile::Create(kRecordBytes);
}

bool TElmozdulasObj::GetDisplacement(int32_t result, int32_t entity, TElmozdulasRec& r) const {
  r = TElmozdulasRec{};
  // The entity is checked here because one above the count would land in the next result's
  // records. With 10 entities, result 3 and entity 5 give record 2 x 10 + 5 = 25.
  if (result < 1 || entity < 1 || entity > entityCount_) return false;
  return Get((int64_t(result) - 1) * entityCount_ + entity, &r);
}

bool TElmozdulasObj::GetRecord(int64_t record, TElmozdulasRec& r) const {
  r = TElmozdulasRec{};
  return Get(record, &r);
}

void TElmozdulasObj::BuildResultant() {
  if (!resultant_) {
    resultant_ = std::make_unique<TEredoElmozdulasObj>();
    resultant_->Create(int32_t(sizeof(TEredoElmozdulasRec)));
  }
  // The store is made once and emptied on each call, so building again replaces the resultants
  // instead of adding to them.
  resultant_->Clear();
  TElmozdulasRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetRecord(i, r);
    // The squares are summed in double, since the square of a large float can exceed the float
    // range; only the root is narrowed. Components 3, 4, 0 give 5.
    const TEredoElmozdulasRec e{
        float(std::sqrt(double(r.v[0]) * r.v[0] + double(r.v[1]) * r.v[1] + double(r.v[2]) * r.v[2])),
        float(std::sqrt(double(r.v[3]) * r.v[3] + double(r.v[4]) * r.v[4] + double(r.v[5]) * r.v[5]))};
    resultant_->Append(&e);
  }
}

// --- Envelope ---

void TBurkElmozdulasObj::Create(int32_t entityCount) {
  CreateInMemory(entityCount);
  source_.Create(int32_t(sizeof(TEnvelopeSourceRec)));
}

// Values and sources are emptied together because they share record numbers.
void TBurkElmozdulasObj::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}

void TMertElmozdulasI::Clear() {
  TBurkElmozdulasObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  failed_ = false;
  // Dropping the cached load groups makes the next build or explanation read them from the model
  // again.
  model_.Reset();
}

bool TBurkElmozdulasObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const {
  s = TEnvelopeSourceRec{};
  return source_.Get(record, &s);
}

// Seeds both halves with the first included result, then lets each further result lower the minima
// and raise the maxima, noting its number per component.
void TBurkElmozdulasObj::Build() {
  Clear();
  set_.Prepare({29, 32});
  const TTeherKapcsObj* flags = set_.GetEnvelopeFlags();
  const int32_t n = entityCount_;
  if (!flags || n < 1 || perCase_.Count() == 0) return;
  // Results beyond those stored (a combination whose results were not
  // formed) have no records and take no part.
  const int64_t stored = perCase_.Count() / n;
  std::vector<int32_t> included;
  for (int64_t r = 1; r <= std::min<int64_t>(flags->Count(), stored); ++r)
    if (flags->GetValue(r)) included.push_back(int32_t(r));
  // Leaves the store without records, so Empty() tells that there is no envelope.
  if (included.empty()) return;
  const int32_t first = included.front();
  const TEnvelopeSourceRec firstSource{
      {int16_t(first), int16_t(first), int16_t(first), int16_t(first), int16_t(first), int16_t(first)}};
  TElmozdulasRec rec, env;
  // Both halves are laid out in full first, because the loop below writes to them alternately by
  // record number.
  ZeroRange(1, 2 * int64_t(n));
  source_.ZeroRange(1, 2 * int64_t(n));
  // The start values come from a real result, not from zero: displacements 2 and 5 must give the
  // minimum 2, which a zero start would hide.
  for (int32_t e = 1; e <= n; ++e) {
    perCase_.GetDisplacement(first, e, rec);
    Put(e, &rec);
    Put(int64_t(n) + e, &rec);
    source_.Put(e, &firstSource);
    source_.Put(int64_t(n) + e, &firstSource);
  }
  TEnvelopeSourceRec src;
  for (size_t i = 1; i < included.size(); ++i) {
    const int32_t r = included[i];
    for (int side = 0; side < 2; ++side)
      for (int32_t e = 1; e <= n; ++e) {
        const int64_t own = int64_t(side) * n + e;
        perCase_.GetDisplacement(r, e, rec);
        Get(own, &env);
        source_.Get(own, &src);
        bool changed = false;
        // The comparisons are strict, so on a tie the earlier result stays the source. If results
        // 1, 4 and 6 give 2, -1 and -1, the minimum is -1 from result 4.
        for (int k = 0; k < 6; ++k)
          if (side == 0 ? rec.v[k] < env.v[k] : rec.v[k] > env.v[k]) {
            env.v[k] = rec.v[k];
            src.Result[k] = int16_t(r);
            changed = true;
          }
        if (changed) {
          Put(own, &env);
          source_.Put(own, &src);
        }
      }
  }
}

// --- Governing displacements ---

void TMertElmozdulasObj::GetGoverning(int32_t, int32_t component, TElmozdulasRec& r, std::string& text,
                                      int32_t side) {
  // Empties the previous answer. The overrides call this first, so their early returns leave
  // zeros, no text and no members.
  r = TElmozdulasRec{};
  text.clear();
  members_.clear();
  ResetResultBlock(descriptor_);
  descriptor_.ExtremeKind = side;
  descriptor_.Component = component;
}

void TMertElmozdulasObj::GetMembers(int32_t entity, int32_t component, TAutoKombA& members, int32_t side) {
  TElmozdulasRec r;
  std::string text;
  // The call is virtual, so it also replaces the descriptor and member list of the previous query.
  GetGoverning(entity, component, r, text, side);
  members = members_;
}

void TMertElmozdulasI::Create(int32_t entityCount) {
  TBurkElmozdulasObj::Create(entityCount);
  combinations_.Create(int32_t(sizeof(TGoverningDispCombRec)));
  InitResultBlock(set_.ResultCount(), descriptor_);
}

bool TMertElmozdulasI::GetCombinationRecord(int64_t record, TGoverningDispCombRec& c) const {
  c = TGoverningDispCombRec{};
  ++combinationReads_;
  return combinations_.Get(record, &c);
}

bool TMertElmozdulasI::Build() {
  db_.ProcessChanges({29});
  Clear();
  const int32_t n = entityCount_;
  // Having no entities counts as success, with empty stores and no error text.
  if (n < 1) return true;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    failed_ = true;
    return false;
  }
  ZeroRange(1, 2 * int64_t(n));
  combinations_.ZeroRange(1, 2 * int64_t(n));
  std::vector<TGoverningDispPoint> points;
  TElmozdulasRec rec;
  // Works through the entities in chunks: 10000 of them are built from 1, 4097 and 8193, the last
  // chunk holding 1808.
  for (int32_t from = 1; from <= n; from += kGoverningChunk) {
    const int32_t count = std::min(kGoverningChunk, n - from + 1);
    BuildGoverningDisplacements(
        model, count,
        [&](int32_t c, int32_t p, float (&v)[6]) {
          // Point p of the chunk is entity from + p - 1. A case without a stored record yields
          // zeros, since GetDisplacement clears the record before reading.
          perCase_.GetDisplacement(c, from + p - 1, rec);
          std::memcpy(v, rec.v, sizeof v);
        },
        points);
    for (int32_t p = 1; p <= count; ++p) {
      const TGoverningDispPoint& g = points[size_t(p - 1)];
      const int32_t e = from + p - 1;
      TElmozdulasRec out;
      std::memcpy(out.v, g.Min, sizeof out.v);
      // The extreme and its combination go to the same record number in their two stores;
      // GetGoverning finds the combination by that number.
      Put(e, &out);
      combinations_.Put(e, &g.MinComb);
      std::memcpy(out.v, g.Max, sizeof out.v);
      Put(int64_t(n) + e, &out);
      combinations_.Put(int64_t(n) + e, &g.MaxComb);
    }
  }
  return true;
}

void TMertElmozdulasI::GetGoverning(int32_t entity, int32_t component, TElmozdulasRec& r, std::string& text,
                                    int32_t side) {
  // Works the answer out again from the stored combination and the per-case displacements instead
  // of reading the stored extreme.
  TMertElmozdulasObj::GetGoverning(entity, component, r, text, side);
  // The reset above keeps the number of factors, so the descriptor is sized here to the current
  // result count.
  InitResultBlock(set_.ResultCount(), descriptor_);
  descriptor_.ExtremeKind = side;
  descriptor_.Component = component;
  TGoverningDispCombRec comb;
  if (side < 1 || side > 2 || entity < 1 || entity > entityCount_ ||
      !GetCombinationRecord((int64_t(side) - 1) * entityCount_ + entity, comb))
    return;
  TExplained out;
  TElmozdulasRec rec;
  ExplainDisplacements(model_.Get(db_), comb, side, component, set_.ResultCount(),
                       [&](int32_t c, float (&v)[6]) {
                         perCase_.GetDisplacement(c, entity, rec);
                         std::memcpy(v, rec.v, sizeof v);
                       },
                       out);
  descriptor_ = std::move(out.Descriptor);
  members_ = std::move(out.Members);
  text = out.Text;
  std::memcpy(r.v, out.v, sizeof r.v);
}

void TMertElmozdulasII::Create(TPackedFile& file, int32_t entityCount, int32_t baseResult, uint16_t blockId) {
  TBurkElmozdulasObj::Create(entityCount);
  file_ = &file;
  base_ = baseResult;
  blockId_ = blockId;
  InitResultBlock(set_.ResultCount(), descriptor_);
  // Refresh reads the file, base result and block number, so it has to come after they are set.
  Refresh();
}

void TMertElmozdulasII::Refresh() {
  TSwapFile::Clear();
  source_.Clear();
  numbers_.reset();
  const int32_t n = entityCount_;
  if (!file_ || n < 1) return;
  numbers_ = std::make_unique<TSwapFile>();
  const int64_t bytes = file_->GetBlockSize(blockId_);
  // A record is six 32-bit combination numbers, one per component, with the minima's records
  // before the maxima's.
  if (bytes > 0 && bytes % 24 == 0) numbers_->CreateOnBlock(*file_, blockId_, 24, 2 * n, 2, 5.0f);
  else numbers_->Create(24);
  // Without a base result there are no displacements to copy, but the combination numbers stay
  // available.
  if (base_ <= 0) return;
  TElmozdulasRec rec;
  // Copies two successive results, the minima and then the maxima. With base 7 and 10 entities
  // these are per-case records 61 to 80. A record that cannot be read is appended as zeros, which
  // keeps the later ones in place.
  for (int64_t i = 1; i <= 2 * int64_t(n); ++i) {
    perCase_.GetRecord((int64_t(base_) - 1) * n + i, rec);
    Append(&rec);
  }
}

void TMertElmozdulasII::GetGoverning(int32_t entity, int32_t component, TElmozdulasRec& r, std::string& text,
                                     int32_t side) {
  TMertElmozdulasObj::GetGoverning(entity, component, r, text, side);
  InitResultBlock(set_.ResultCount(), descriptor_);
  descriptor_.ExtremeKind = side;
  descriptor_.Component = component;
  if (!numbers_ || side < 1 || side > 2 || entity < 1 || entity > entityCount_ || component < 1 || component > 6)
    return;
  const int64_t i = (int64_t(side) - 1) * entityCount_ + entity;
  int32_t numbers[6] = {};
  if (!numbers_->Get(i, numbers)) return;
  const int32_t b = numbers[component - 1];
  // A number outside the list of critical combinations means that no combination is known, and the
  // cleared answer stands.
  if (b <= 0 || b > db_.CriticalCombinations().Count()) return;
  db_.CriticalCombinations().GetPairs(b, members_);
  // Spreads the members over the factors by case number, case 3 going to index 2. Cases beyond the
  // descriptor's length stay in the member list only.
  for (const TAutoKombItem& m : members_)
    if (m.Case >= 1 && m.Case <= int32_t(descriptor_.Factors.size()))
      descriptor_.Factors[size_t(m.Case - 1)] = float(m.Factor);
  db_.CriticalCombinations().ListName(b, text);
  descriptor_.Text = text;
  GetRecord(i, r);
}
