#include "loads/data/DBTeherKombObj.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/StoredResultSets.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "results/store/KvEredmFile.h"

void TDBTeherKombObj::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TTeherKombRec)));
  types_.Create();
  map_.Create(int32_t(sizeof(TCaseMapRec)));
}

void TDBTeherKombObj::Clear() {
  TSwapFile::Clear();
  types_.Clear();
  map_.Clear();
}

int32_t TDBTeherKombObj::CaseCount() const {
  return db_ ? int32_t(std::min<int64_t>(db_->LoadCases().Count(), kMaxCombinationCases)) : kMaxCombinationCases;
}

int64_t TDBTeherKombObj::AddCombination(const TTeherKombRec& r, uint8_t type) {
  const int64_t i = Append(&r);
  types_.PutZeroGap(i, &type);
  if (db_) db_->Changed({ckModified, ckCombinationResults});
  return i;
}

void TDBTeherKombObj::SetCombination(int64_t i, const TTeherKombRec& r) {
  if (i < 1 || i > Count()) return;
  Put(i, &r);
  MarkChanged(i);
}

void TDBTeherKombObj::MarkChanged(int64_t i) {
  MarkEntryChanged(i);
  if (db_) db_->Changed({ckModified, ckCombinationResults});
}

void TDBTeherKombObj::MarkEntryChanged(int64_t i) {
  TCaseMapRec m;
  auto mark = [&](int64_t k) {
    if (!map_.Get(k, &m) || m.Current != int32_t(i)) return false;
    m.Changed = 1;
    map_.Put(k, &m);
    return true;
  };
  // The entry of combination i; until a deletion moves them it is entry i.
  if (!mark(i))
    for (int64_t k = 1; k <= map_.Count(); ++k)
      if (mark(k)) break;
}

void TDBTeherKombObj::DeleteCombination(int64_t i) {
  if (i < 1 || i > Count()) return;
  const int32_t caseId = CaseCount() + int32_t(i);
  Delete(i);
  if (i <= types_.Count()) types_.Delete(i);
  TCaseMapRec m;
  for (int64_t k = 1; k <= map_.Count(); ++k) {
    map_.Get(k, &m);
    if (m.Current == int32_t(i)) m.Current = 0;
    else if (m.Current > int32_t(i)) --m.Current;
    map_.Put(k, &m);
  }
  if (!db_) return;
  db_->Changed({ckModified, ckCombinationResults});
  owners::RemoveGridCase(*db_, caseId);
  db_->AnalysisParams().RemoveCase(caseId);
}

void TDBTeherKombObj::FactorsToPairs(const TTeherKombRec& r, TAutoKombA& pairs) const {
  pairs.clear();
  const int32_t n = CaseCount();
  for (int32_t c = 1; c <= n; ++c)
    if (r.Factors[c - 1] != 0) pairs.push_back({c, r.Factors[c - 1]});
}

int32_t TDBTeherKombObj::CriticalToUserCombinations() {
  TDBSzabvanyObj& code = db_->DesignCode();
  const int32_t error = TDBMertKombListObj::Generate(code, code.Owner(), true, 3);
  // A generation that failed or that the engineer gave up leaves the
  // combinations generated last time; only new lists replace them.
  if (error != 0) return error;
  DeleteGeneratedCombinations();
  const TDBMertKombListObj& lists = db_->CriticalCombinations();
  // Room for every list in one step: appended one by one, the stores would
  // move their pages at each growth step, copying all records before.
  Reserve(Count() + lists.Count());
  types_.Reserve(Count() + lists.Count());
  // One buffer of pairs for every list.
  TAutoKombA pairs;
  TTeherKombRec r;
  for (int64_t i = 1; i <= lists.Count(); ++i) {
    lists.GetPairs(i, pairs);
    TDBMertKombListObj::PairsToFactors(pairs, r.Factors);
    AddCombination(r, ctGenerated);
  }
  return 0;
}

void TDBTeherKombObj::DeleteCombinationsOfType(uint8_t type) {
  for (int64_t i = Count(); i >= 1; --i)
    if (GetType(i) == type) DeleteCombination(i);
}

void TDBTeherKombObj::RemoveEmptyCombinations() {
  const size_t bytes = size_t(CaseCount()) * sizeof(double);
  TTeherKombRec r;
  for (int64_t i = Count(); i >= 1; --i) {
    GetCombination(i, r);
    const auto* p = reinterpret_cast<const uint8_t*>(r.Factors);
    bool empty = true;
    for (size_t k = 0; k < bytes && empty; ++k) empty = p[k] == 0;
    if (empty) DeleteCombination(i);
  }
}

bool TDBTeherKombObj::TypeUsesCase(int32_t loadCase, uint8_t type) const {
  if (loadCase < 1 || loadCase > kMaxCombinationCases) return false;
  TTeherKombRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetType(i) == type && GetCombination(i, r) && r.Factors[loadCase - 1] != 0) return true;
  return false;
}

void TDBTeherKombObj::MarkCombinationsWithCase(int32_t loadCase) {
  if (loadCase < 1 || loadCase > kMaxCombinationCases) return;
  // Only the case's factor is read: this runs for every load added.
  const int32_t offset = int32_t((loadCase - 1) * sizeof(double));
  double factor = 0;
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint8_t* record = GetRecordPtr(i);
    if (!record) continue;
    std::memcpy(&factor, record + offset, sizeof factor);
    if (factor == 0) continue;
    MarkEntryChanged(i);
    any = true;
  }
  if (any && db_) db_->Changed({ckModified, ckCombinationResults});
}

void TDBTeherKombObj::RemoveCaseFromCombinations(int32_t loadCase) {
  if (loadCase < 1 || loadCase > kMaxCombinationCases) return;
  // The case count before the deletion: the table still holds the case.
  const int32_t n = CaseCount();
  TTeherKombRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetCombination(i, r);
    const bool uses = r.Factors[loadCase - 1] != 0;
    for (int32_t c = loadCase; c < n; ++c) r.Factors[c - 1] = r.Factors[c];
    if (n >= 1) r.Factors[n - 1] = 0;
    // The later cases only move down a number: a combination without the
    // case combines the same loads and keeps its results.
    Put(i, &r);
    if (uses) MarkChanged(i);
  }
  if (db_ && Count() > 0) db_->Changed({ckModified, ckCombinationResults});
  RemoveEmptyCombinations();
}

bool TDBTeherKombObj::IsPlainCombination(int64_t i) const {
  TTeherKombRec r;
  if (!GetCombination(i, r) || !db_) return false;
  for (int32_t c = 1; c <= CaseCount(); ++c)
    if (r.Factors[c - 1] != 0 && !db_->LoadCases().IsStandardCase(c)) return false;
  return true;
}

std::unique_ptr<TSwapFile> TDBTeherKombObj::CombinedLoads(TLoadKinds kinds) const {
  auto out = std::make_unique<TSwapFile>();
  out->Create(int32_t(sizeof(TTeherRec)));
  if (!db_) return out;
  const TDBTeherObj& loads = db_->Loads();
  const int32_t n = int32_t(db_->LoadCases().Count());
  TTeherKombRec b;
  TTeherRec r, scaled;
  for (int64_t k = 1; k <= Count(); ++k) {
    GetCombination(k, b);
    for (int64_t i = 1; i <= loads.Count(); ++i) {
      if (!loads.GetLoad(i, r) || !HasKind(kinds, r.Kind) || r.Case < 1 || r.Case > kMaxCombinationCases) continue;
      const double x = b.Factors[r.Case - 1];
      if (x == 0) continue;
      TDBTeherObj::ScaleLoad(r, scaled, x);
      scaled.Case = n + int32_t(k);
      out->Append(&scaled);
    }
  }
  return out;
}

namespace {

// A result block whose records are superposed: the value singles from
// `first` on, and whether the bytes before them come from the cases.
struct TValueBlock {
  uint16_t id;
  int32_t bytes;
  int32_t first;
};

// Families with their progress texts, in order.
struct TFamily {
  int32_t text;
  std::vector<TValueBlock> blocks;
  uint16_t index = 0, indexed = 0;  // an index block and the data block it points into
  int32_t indexedBytes = 0;
  bool sectionFlags = false;        // block 360
  bool smoothing = false;           // the pairs 174/175, 176/177, 178/179
};

const std::vector<TFamily>& Families() {
  static const std::vector<TFamily> families = {
      {2784, {{317, 24, 0}, {319, 24, 0}, {321, 24, 0}}},
      {2785, {{352, 28, 4}, {354, 28, 4}, {356, 4, 0}}, 124, 354, 28},
      {2786, {{358, 72, 0}}, 0, 0, 0, true},
      {2787, {{362, 288, 0}, {364, 288, 0}, {rblk::kSmoothedSurfaceCorners, 128, 0}, {421, 108, 0}, {423, 108, 0}},
       0, 0, 0, false, true},
      {2788, {{405, 24, 0}, {419, 24, 0}, {409, 24, 0}, {412, 36, 0}, {429, 4, 0}}, 406, 405, 24},
  };
  return families;
}

std::vector<uint8_t> ReadAll(const TPackedFile& file, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max<int64_t>(file.GetBlockSize(id), 0)));
  if (!b.empty()) file.ReadBlock(id, b.data(), int64_t(b.size()));
  return b;
}

constexpr uint16_t kSmoothingIndex[] = {174, 176, 178};
constexpr int32_t kSmoothingBytes = 6;

[[noreturn]] void Damaged(uint16_t id, const std::string& why) {
  throw EResultFileDamaged("Result file: block " + std::to_string(id) + " " + why);
}

// Whole records, the same number for each of the N cases.
void CheckRuns(const TPackedFile& file, uint16_t id, int32_t bytes, int32_t N) {
  const int64_t len = std::max<int64_t>(file.GetBlockSize(id), 0);
  if (len % bytes != 0 || (len / bytes) % N != 0)
    Damaged(id, "does not hold " + std::to_string(N) + " equal runs of " + std::to_string(bytes) + "-byte records");
}

// An index block of (int32 start, count) records must point inside its data.
void CheckIndex(const TPackedFile& file, uint16_t index, int32_t indexBytes, int32_t countBytes, uint16_t data,
                int32_t dataBytes, int32_t N) {
  CheckRuns(file, index, indexBytes, N);
  const std::vector<uint8_t> b = ReadAll(file, index);
  const int64_t dataRecords = std::max<int64_t>(file.GetBlockSize(data), 0) / dataBytes;
  for (size_t at = 0; at < b.size(); at += size_t(indexBytes)) {
    int32_t start;
    std::memcpy(&start, &b[at], 4);
    uint16_t count = b[at + 4];
    if (countBytes == 2) std::memcpy(&count, &b[at + 4], 2);
    if (count > 0 && (start < 1 || int64_t(start) + count - 1 > dataRecords))
      Damaged(index, "points past the records of block " + std::to_string(data));
  }
}

// The family of the surface forces and bed reactions with their smoothed
// copies and groups: the one a change of the smoothing settings remakes.
constexpr int32_t kSurfaceFamily = 2787;

bool FamilyTaken(const TFamily& family, bool surfacesOnly) {
  return !surfacesOnly || family.text == kSurfaceFamily;
}

// The blocks of the surface family the smoothing remakes: its copies. The
// raw forces and bed reactions keep their combinations.
bool BlockTaken(const TValueBlock& b, bool surfacesOnly) {
  return !surfacesOnly || b.id == 364 || b.id == rblk::kSmoothedSurfaceCorners || b.id == 423;
}

// groupRuns: the runs of entries the smoothing groups hold, N, or 1 where one
// run stands for every result.
void CheckBlocks(const TPackedFile& file, int32_t N, bool surfacesOnly, int32_t groupRuns) {
  for (const TFamily& family : Families()) {
    if (!FamilyTaken(family, surfacesOnly)) continue;
    for (const TValueBlock& b : family.blocks)
      if (BlockTaken(b, surfacesOnly)) CheckRuns(file, b.id, b.bytes, N);
    if (family.index != 0) CheckIndex(file, family.index, 5, 1, family.indexed, family.indexedBytes, N);
    if (family.sectionFlags) CheckRuns(file, 360, 11, N);
    if (family.smoothing)
      for (uint16_t id : kSmoothingIndex)
        CheckIndex(file, id, kSmoothingBytes, 2, uint16_t(id + 1), kSmoothingBytes, groupRuns);
  }
}

// Records made for the combinations gather in a store paged on disk and reach
// the result file in one append per block, so that neither a whole block nor
// one combination's run has to fit in memory.
class TRunStore {
 public:
  explicit TRunStore(int32_t recordBytes) { store_.CreateSwapped(recordBytes, kChunk, 4, 0); }
  void Add(const void* records, int64_t n) {
    if (n > 0) store_.PutRange(store_.Count() + 1, n, records);
  }
  void AppendTo(TPackedFile& file, uint16_t id) {
    if (store_.Count() > 0) file.AppendSwapFile(id, store_);
  }
  static constexpr int32_t kChunk = 4096;  // records read or written at a time

 private:
  TSwapFile store_;
};

constexpr int32_t kTextBlockTooLarge = 12618;

// Bytes the superposition adds to each block; a block that would pass what a
// block of the result file holds refuses the whole superposition before
// anything is written.
class TGrowth {
 public:
  explicit TGrowth(const TPackedFile& file) : file_(file) {}
  void Add(uint16_t id, int64_t bytes) { added_[id] += bytes; }
  void Check() const {
    for (const auto& [id, bytes] : added_)
      if (bytes > 0 && std::max<int64_t>(file_.GetBlockSize(id), 0) + bytes > file_.BlockLimit())
        throw EKorvError(ProgramText(kTextBlockTooLarge));
  }

 private:
  const TPackedFile& file_;
  std::map<uint16_t, int64_t> added_;
};

int32_t SmoothingCount(const std::vector<uint8_t>& index, int64_t record, int32_t& start) {
  uint16_t count;
  std::memcpy(&start, &index[size_t(record * kSmoothingBytes)], 4);
  std::memcpy(&count, &index[size_t(record * kSmoothingBytes) + 4], 2);
  return count;
}

// The bytes of the entries the combinations copy from their first
// contributing cases.
template <typename Factor>
int64_t SmoothingGrowth(const std::vector<uint8_t>& index, int32_t N, int64_t M, const Factor& factor) {
  const int64_t R = int64_t(index.size() / kSmoothingBytes) / N;
  int64_t entries = 0;
  for (int64_t k = 1; k <= M; ++k) {
    int32_t first = 0;
    for (int32_t i = 1; i <= N && first == 0; ++i)
      if (factor(k, i) != 0) first = i;
    if (first == 0) continue;
    for (int64_t e = 0; e < R; ++e) {
      int32_t start;
      entries += SmoothingCount(index, (first - 1) * R + e, start);
    }
  }
  return entries * kSmoothingBytes;
}

// A combination's smoothing groups are those of its first contributing case;
// where the contributing cases group an entity differently, every entry
// copied for it is marked with 2 in its last byte. The index stays in memory
// (six bytes per entity and case); the entries are read as they are needed.
template <typename Factor>
void SuperposeSmoothing(TPackedFile& file, uint16_t indexId, const std::vector<uint8_t>& index, int32_t N, int64_t M,
                        const Factor& factor) {
  const int64_t R = int64_t(index.size() / kSmoothingBytes) / N;
  if (R == 0) return;
  const uint16_t dataId = uint16_t(indexId + 1);
  const TPackedFileBlock data(file, kSmoothingBytes, dataId);
  TRunStore addIndex(kSmoothingBytes), addData(kSmoothingBytes);
  std::vector<uint8_t> a, b;
  auto entries = [&](int32_t start, uint16_t count, std::vector<uint8_t>& into) {
    into.resize(size_t(count) * kSmoothingBytes);
    for (uint16_t j = 0; j < count; ++j) data.GetRecord(start + j, &into[size_t(j) * kSmoothingBytes]);
  };
  int32_t next = data.GetCount() + 1;
  for (int64_t k = 1; k <= M; ++k)
    for (int64_t e = 0; e < R; ++e) {
      int32_t first = 0, start = 0;
      uint16_t count = 0;
      bool differs = false;
      for (int32_t i = 1; i <= N; ++i) {
        if (factor(k, i) == 0) continue;
        int32_t s;
        const uint16_t c = uint16_t(SmoothingCount(index, (i - 1) * R + e, s));
        if (first == 0) {
          first = i;
          start = s;
          count = c;
          entries(start, count, a);
        } else if (!differs && c != count) {
          differs = true;
        } else if (!differs && c > 0) {
          entries(s, c, b);
          differs = a != b;
        }
      }
      if (first == 0) entries(0, 0, a);
      uint8_t rec[kSmoothingBytes];
      std::memcpy(rec, &next, 4);
      std::memcpy(rec + 4, &count, 2);
      addIndex.Add(rec, 1);
      if (differs)
        for (uint16_t j = 0; j < count; ++j) a[size_t(j + 1) * kSmoothingBytes - 1] = 2;
      addData.Add(a.data(), count);
      next += count;
    }
  addIndex.AppendTo(file, indexId);
  addData.AppendTo(file, dataId);
}

}  // namespace

void TDBTeherKombObj::SuperposeResults(TPackedFile& resultFile, int32_t caseCount, const TProgressHook& progress) const {
  Superpose(resultFile, caseCount, progress, false);
}

void TDBTeherKombObj::RecombineSurfaceResults(TPackedFile& resultFile, int32_t caseCount) const {
  Superpose(resultFile, caseCount, {}, true);
}

void TDBTeherKombObj::Superpose(TPackedFile& resultFile, int32_t caseCount, const TProgressHook& progress,
                                bool surfacesOnly) const {
  const int64_t M = Count();
  if (M == 0 || caseCount < 1) return;
  const int32_t N = caseCount;
  std::vector<TTeherKombRec> combos(static_cast<size_t>(M));
  for (int64_t k = 1; k <= M; ++k) GetCombination(k, combos[size_t(k - 1)]);
  auto factor = [&](int64_t k, int32_t i) { return i <= kMaxCombinationCases ? combos[size_t(k - 1)].Factors[i - 1] : 0.0; };
  // Groups shared by every result stand for the combinations too: each
  // takes the groups of its first contributing case, and all cases group
  // alike. A combination without a contributing case has no groups, so
  // there the groups are written out per result first.
  bool sharedGroups = false, expandGroups = false;
  for (const TFamily& family : Families())
    if (family.smoothing && FamilyTaken(family, surfacesOnly)) sharedGroups = SmoothingGroupsShared(resultFile);
  for (int64_t k = 1; k <= M && sharedGroups; ++k) {
    bool contributes = false;
    for (int32_t i = 1; i <= N && !contributes; ++i) contributes = factor(k, i) != 0;
    expandGroups = expandGroups || !contributes;
  }
  CheckBlocks(resultFile, N, surfacesOnly, sharedGroups ? 1 : N);
  if (expandGroups) {
    TSwapFileUpdate expansion(resultFile);
    if (!ExpandSharedSmoothingGroups(resultFile, N)) throw EKorvError(ProgramText(kTextBlockTooLarge));
    sharedGroups = false;
  }
  auto runs = [&](uint16_t id, int32_t bytes) { return std::max<int64_t>(resultFile.GetBlockSize(id), 0) / bytes / N; };

  // What every block would grow by, refused as a whole before any append.
  TGrowth growth(resultFile);
  bool any = false;
  std::map<uint16_t, std::vector<uint8_t>> smoothingIndex;
  for (const TFamily& family : Families()) {
    if (!FamilyTaken(family, surfacesOnly)) continue;
    if (family.index != 0) growth.Add(family.index, M * runs(family.index, 5) * 5);
    for (const TValueBlock& b : family.blocks) {
      if (!BlockTaken(b, surfacesOnly)) continue;
      const int64_t R = runs(b.id, b.bytes);
      growth.Add(b.id, M * R * b.bytes);
      any = any || R > 0;
    }
    if (family.smoothing && !sharedGroups)
      for (uint16_t id : kSmoothingIndex) {
        const std::vector<uint8_t>& index = smoothingIndex[id] = ReadAll(resultFile, id);
        const int64_t R = int64_t(index.size() / kSmoothingBytes) / N;
        growth.Add(id, M * R * kSmoothingBytes);
        growth.Add(uint16_t(id + 1), SmoothingGrowth(index, N, M, factor));
      }
    if (family.sectionFlags) growth.Add(360, M * runs(360, 11) * 11);
  }
  if (any) growth.Add(kResultIndexBlock, M * 8);
  growth.Check();

  // One flush at the end rather than one per block.
  TSwapFileUpdate update(resultFile);
  for (const TFamily& family : Families()) {
    if (!FamilyTaken(family, surfacesOnly)) continue;
    if (progress) progress(family.text, 1);
    if (family.index != 0) {
      // Index records (int32 start, byte count): the counts of case 1, the
      // starts running on after the data block's records.
      const int64_t R = runs(family.index, 5);
      const int32_t dataRecords = resultFile.GetBlockRecordCount(family.indexed, family.indexedBytes);
      if (R > 0) {
        std::vector<uint8_t> counts(size_t(R * 5));
        resultFile.ReadBlockPart(family.index, 1, int64_t(counts.size()), counts.data());
        TRunStore add(5);
        int32_t start = dataRecords + 1;
        for (int64_t k = 1; k <= M; ++k)
          for (int64_t e = 0; e < R; ++e) {
            uint8_t rec[5];
            rec[4] = counts[size_t(e * 5 + 4)];
            std::memcpy(rec, &start, 4);
            start += rec[4];
            add.Add(rec, 1);
          }
        add.AppendTo(resultFile, family.index);
      }
    }
    for (const TValueBlock& b : family.blocks) {
      if (!BlockTaken(b, surfacesOnly)) continue;
      const int64_t R = runs(b.id, b.bytes);
      if (R == 0) continue;
      const int32_t values = (b.bytes - b.first) / 4;
      TRunStore add(b.bytes);
      std::vector<uint8_t> run(size_t(std::min<int64_t>(R, TRunStore::kChunk) * b.bytes)), part(run.size());
      for (int64_t k = 1; k <= M; ++k)
        for (int64_t e0 = 0; e0 < R; e0 += TRunStore::kChunk) {
          // A chunk of the combination's run: each case's records of it read
          // and added with the case's factor.
          const int64_t n = std::min<int64_t>(R - e0, TRunStore::kChunk);
          std::fill(run.begin(), run.end(), 0);
          for (int32_t i = 1; i <= N; ++i) {
            const double f = factor(k, i);
            if (f == 0) continue;
            resultFile.ReadBlockPart(b.id, ((i - 1) * R + e0) * b.bytes + 1, n * b.bytes, part.data());
            for (int64_t e = 0; e < n; ++e) {
              const uint8_t* src = &part[size_t(e * b.bytes)];
              uint8_t* dst = &run[size_t(e * b.bytes)];
              if (b.first > 0) std::memcpy(dst, src, size_t(b.first));
              for (int32_t v = 0; v < values; ++v) {
                float x, y;
                std::memcpy(&x, src + b.first + 4 * v, 4);
                std::memcpy(&y, dst + b.first + 4 * v, 4);
                y = float(y + f * x);
                std::memcpy(dst + b.first + 4 * v, &y, 4);
              }
            }
          }
          add.Add(run.data(), n);
        }
      add.AppendTo(resultFile, b.id);
    }
    if (family.smoothing && !sharedGroups)
      for (uint16_t id : kSmoothingIndex) SuperposeSmoothing(resultFile, id, smoothingIndex[id], N, M, factor);
    if (family.sectionFlags) {
      // The record of the first contributing case, zero where they differ.
      const int64_t R = runs(360, 11);
      TRunStore add(11);
      std::vector<uint8_t> run, part;
      for (int64_t k = 1; k <= M && R > 0; ++k)
        for (int64_t e0 = 0; e0 < R; e0 += TRunStore::kChunk) {
          const int64_t n = std::min<int64_t>(R - e0, TRunStore::kChunk);
          run.assign(size_t(n * 11), 0);
          part.resize(run.size());
          bool first = true;
          for (int32_t i = 1; i <= N; ++i) {
            if (factor(k, i) == 0) continue;
            resultFile.ReadBlockPart(360, ((i - 1) * R + e0) * 11 + 1, int64_t(part.size()), part.data());
            for (int64_t e = 0; e < n; ++e) {
              const uint8_t* src = &part[size_t(e * 11)];
              uint8_t* dst = &run[size_t(e * 11)];
              if (first) std::memcpy(dst, src, 11);
              else if (std::memcmp(dst, src, 11) != 0) std::memset(dst, 0, 11);
            }
            first = false;
          }
          add.Add(run.data(), n);
        }
      add.AppendTo(resultFile, 360);
    }
    if (progress) progress(0, 0);
  }
  // The result index already names the combinations when only a family is
  // made anew.
  if (!any || surfacesOnly) return;
  for (int64_t k = 1; k <= M; ++k) {
    const int32_t rec[2] = {N + int32_t(k), 1};
    resultFile.AppendBytes(kResultIndexBlock, rec, int32_t(sizeof rec));
  }
}

bool TDBTeherKombObj::TrimCombinationResults(TPackedFile& resultFile, bool resetMap, bool& changed, bool testOnly,
                                             const TProgressHook& progress) {
  changed = false;
  const int32_t N = CaseCount();
  const int64_t M = Count();
  bool found = false;
  // Combination results are always made anew as a whole.
  const std::vector<uint8_t> index = ReadAll(resultFile, kResultIndexBlock);
  const int32_t stored = int32_t(index.size() / rblk::kIndexBytes);
  if (stored > N && M > 0) {
    int32_t combinations = 0;
    for (int32_t r = 0; r < stored; ++r) {
      int32_t id;
      std::memcpy(&id, &index[size_t(r) * rblk::kIndexBytes], 4);
      if (id > N) ++combinations;
    }
    if (RemoveCombinationResults(resultFile, N, combinations, testOnly)) {
      found = true;
      if (testOnly) return true;
    }
  }
  if (M > 0 && resultFile.GetBlockSize(kResultIndexBlock) > 0) {
    found = true;
    if (testOnly) return true;
    SuperposeResults(resultFile, N, progress);
  }
  const int64_t mapLength = map_.Count();
  const int32_t removed = TrimStoredResultSets(resultFile, testOnly, [&](int32_t id) {
    TStoredSetVerdict v;
    v.newId = id;
    if (id <= N) return v;
    const TCaseMapRec m = id - N <= mapLength ? MapEntry(id - N) : TCaseMapRec{0, 0};
    v.remove = m.Changed != 0 || m.Current == 0;
    v.newId = N + m.Current;
    return v;
  });
  if (removed > 0) {
    found = true;
    if (testOnly) return true;
    changed = true;
  }
  if (testOnly) return found;
  EmptyResultFileWithoutResults(resultFile);
  if (resetMap) ResetMap();
  return found;
}

void TDBTeherKombObj::ResetMap() {
  map_.Clear();
  for (int64_t i = 1; i <= Count(); ++i) {
    const TCaseMapRec m{0, int32_t(i)};
    map_.Append(&m);
  }
}

TCaseMapRec TDBTeherKombObj::MapEntry(int64_t old) const {
  TCaseMapRec m{};
  map_.Get(old, &m);
  return m;
}

void TDBTeherKombObj::ReadFromModelFile(TPackedFile& file, bool withMap) {
  LoadFromPacked(file, kCombinationBlock);
  if (withMap) map_.LoadFromPacked(file, kCombinationMapBlock);
  else ResetMap();
  if (file.GetBlockRecordCount(kCombinationTypeBlock, 1) == Count()) {
    types_.LoadFromPacked(file, kCombinationTypeBlock);
  } else {
    types_.Clear();
    const uint8_t zero = 0;
    for (int64_t i = 1; i <= Count(); ++i) types_.Append(&zero);
  }
}

void TDBTeherKombObj::WriteToModelFile(TPackedFile& file, bool withMap) {
  SaveToPacked(file, kCombinationBlock);
  types_.SaveToPacked(file, kCombinationTypeBlock);
  if (withMap) map_.SaveToPacked(file, kCombinationMapBlock);
}
