#include "loads/data/DBTeherKombObj.h"

#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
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
  TCaseMapRec m;
  for (int64_t k = 1; k <= map_.Count(); ++k) {
    map_.Get(k, &m);
    if (m.Current != int32_t(i)) continue;
    m.Changed = 1;
    map_.Put(k, &m);
    break;
  }
  if (db_) db_->Changed({ckModified, ckCombinationResults});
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
  DeleteGeneratedCombinations();
  TDBSzabvanyObj& code = db_->DesignCode();
  const int32_t error = TDBMertKombListObj::Generate(code, code.Owner(), true, 3);
  if (error != 0) return error;
  const TDBMertKombListObj& lists = db_->CriticalCombinations();
  for (int64_t i = 1; i <= lists.Count(); ++i) {
    TTeherKombRec r{};
    lists.GetFactors(i, r.Factors);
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
  TTeherKombRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetCombination(i, r) && r.Factors[loadCase - 1] != 0) MarkChanged(i);
}

void TDBTeherKombObj::RemoveCaseFromCombinations(int32_t loadCase) {
  if (loadCase < 1 || loadCase > kMaxCombinationCases) return;
  // The case count before the deletion: the table still holds the case.
  const int32_t n = CaseCount();
  TTeherKombRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetCombination(i, r);
    if (r.Factors[loadCase - 1] != 0) MarkChanged(i);
    for (int32_t c = loadCase; c < n; ++c) r.Factors[c - 1] = r.Factors[c];
    if (n >= 1) r.Factors[n - 1] = 0;
    SetCombination(i, r);
  }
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
      {2787, {{362, 288, 0}, {364, 288, 0}, {421, 108, 0}, {423, 108, 0}}, 0, 0, 0, false, true},
      {2788, {{405, 24, 0}, {419, 24, 0}, {409, 24, 0}, {412, 36, 0}, {429, 4, 0}}, 406, 405, 24},
  };
  return families;
}

std::vector<uint8_t> ReadAll(const TPackedFile& file, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max(file.GetBlockSize(id), 0)));
  if (!b.empty()) file.ReadBlock(id, b.data(), int32_t(b.size()));
  return b;
}

constexpr uint16_t kSmoothingIndex[] = {174, 176, 178};
constexpr int32_t kSmoothingBytes = 6;

[[noreturn]] void Damaged(uint16_t id, const std::string& why) {
  throw EResultFileDamaged("Result file: block " + std::to_string(id) + " " + why);
}

// Whole records, the same number for each of the N cases.
void CheckRuns(const TPackedFile& file, uint16_t id, int32_t bytes, int32_t N) {
  const int32_t len = std::max(file.GetBlockSize(id), 0);
  if (len % bytes != 0 || (len / bytes) % N != 0)
    Damaged(id, "does not hold " + std::to_string(N) + " equal runs of " + std::to_string(bytes) + "-byte records");
}

// An index block of (int32 start, count) records must point inside its data.
void CheckIndex(const TPackedFile& file, uint16_t index, int32_t indexBytes, int32_t countBytes, uint16_t data,
                int32_t dataBytes, int32_t N) {
  CheckRuns(file, index, indexBytes, N);
  const std::vector<uint8_t> b = ReadAll(file, index);
  const int64_t dataRecords = std::max(file.GetBlockSize(data), 0) / dataBytes;
  for (size_t at = 0; at < b.size(); at += size_t(indexBytes)) {
    int32_t start;
    std::memcpy(&start, &b[at], 4);
    uint16_t count = b[at + 4];
    if (countBytes == 2) std::memcpy(&count, &b[at + 4], 2);
    if (count > 0 && (start < 1 || int64_t(start) + count - 1 > dataRecords))
      Damaged(index, "points past the records of block " + std::to_string(data));
  }
}

void CheckBlocks(const TPackedFile& file, int32_t N) {
  for (const TFamily& family : Families()) {
    for (const TValueBlock& b : family.blocks) CheckRuns(file, b.id, b.bytes, N);
    if (family.index != 0) CheckIndex(file, family.index, 5, 1, family.indexed, family.indexedBytes, N);
    if (family.sectionFlags) CheckRuns(file, 360, 11, N);
    if (family.smoothing)
      for (uint16_t id : kSmoothingIndex)
        CheckIndex(file, id, kSmoothingBytes, 2, uint16_t(id + 1), kSmoothingBytes, N);
  }
}

// A combination's smoothing groups are those of its first contributing case;
// where the contributing cases group an entity differently, every entry
// copied for it is marked with 2 in its last byte.
template <typename Factor>
void SuperposeSmoothing(TPackedFile& file, uint16_t indexId, int32_t N, int64_t M, const Factor& factor) {
  const std::vector<uint8_t> index = ReadAll(file, indexId), data = ReadAll(file, uint16_t(indexId + 1));
  const int64_t R = int64_t(index.size() / kSmoothingBytes) / N;
  if (R == 0) return;
  auto record = [&](int32_t i, int64_t e, int32_t& start, uint16_t& count) {
    const size_t at = size_t(((i - 1) * R + e) * kSmoothingBytes);
    std::memcpy(&start, &index[at], 4);
    std::memcpy(&count, &index[at + 4], 2);
  };
  std::vector<uint8_t> addIndex, addData;
  int32_t next = int32_t(data.size() / kSmoothingBytes) + 1;
  for (int64_t k = 1; k <= M; ++k)
    for (int64_t e = 0; e < R; ++e) {
      int32_t first = 0, start = 0;
      uint16_t count = 0;
      bool differs = false;
      for (int32_t i = 1; i <= N; ++i) {
        if (factor(k, i) == 0) continue;
        int32_t s;
        uint16_t c;
        record(i, e, s, c);
        if (first == 0) {
          first = i;
          start = s;
          count = c;
        } else if (c != count || (c > 0 && std::memcmp(&data[size_t(s - 1) * kSmoothingBytes],
                                                       &data[size_t(start - 1) * kSmoothingBytes],
                                                       size_t(c) * kSmoothingBytes) != 0)) {
          differs = true;
        }
      }
      uint8_t rec[kSmoothingBytes];
      std::memcpy(rec, &next, 4);
      std::memcpy(rec + 4, &count, 2);
      addIndex.insert(addIndex.end(), rec, rec + kSmoothingBytes);
      for (uint16_t j = 0; j < count; ++j) {
        const size_t at = size_t(start - 1 + j) * kSmoothingBytes;
        addData.insert(addData.end(), data.begin() + ptrdiff_t(at), data.begin() + ptrdiff_t(at + kSmoothingBytes));
        if (differs) addData.back() = 2;
      }
      next += count;
    }
  file.AppendBytes(indexId, addIndex.data(), int32_t(addIndex.size()));
  if (!addData.empty()) file.AppendBytes(uint16_t(indexId + 1), addData.data(), int32_t(addData.size()));
}

}  // namespace

void TDBTeherKombObj::SuperposeResults(TPackedFile& resultFile, int32_t caseCount, const TProgressHook& progress) const {
  const int64_t M = Count();
  if (M == 0 || caseCount < 1) return;
  const int32_t N = caseCount;
  std::vector<TTeherKombRec> combos(static_cast<size_t>(M));
  for (int64_t k = 1; k <= M; ++k) GetCombination(k, combos[size_t(k - 1)]);
  auto factor = [&](int64_t k, int32_t i) { return i <= kMaxCombinationCases ? combos[size_t(k - 1)].Factors[i - 1] : 0.0; };
  CheckBlocks(resultFile, N);
  bool any = false;
  for (const TFamily& family : Families()) {
    if (progress) progress(family.text, 1);
    if (family.index != 0) {
      // Index records (int32 start, byte count): the counts of case 1, the
      // starts running on after the data block's records.
      const std::vector<uint8_t> index = ReadAll(resultFile, family.index);
      const int64_t R = int64_t(index.size() / 5) / N;
      const int32_t dataRecords = resultFile.GetBlockRecordCount(family.indexed, family.indexedBytes);
      if (R > 0) {
        std::vector<uint8_t> add;
        int32_t start = dataRecords + 1;
        for (int64_t k = 1; k <= M; ++k)
          for (int64_t e = 0; e < R; ++e) {
            uint8_t rec[5];
            std::memcpy(&rec[4], &index[size_t(e * 5 + 4)], 1);
            std::memcpy(rec, &start, 4);
            start += rec[4];
            add.insert(add.end(), rec, rec + 5);
          }
        resultFile.AppendBytes(family.index, add.data(), int32_t(add.size()));
      }
    }
    for (const TValueBlock& b : family.blocks) {
      const std::vector<uint8_t> data = ReadAll(resultFile, b.id);
      const int64_t R = int64_t(data.size() / size_t(b.bytes)) / N;
      if (R == 0) continue;
      any = true;
      const int32_t values = (b.bytes - b.first) / 4;
      std::vector<uint8_t> run(size_t(R * b.bytes));
      for (int64_t k = 1; k <= M; ++k) {
        std::fill(run.begin(), run.end(), 0);
        for (int32_t i = 1; i <= N; ++i) {
          const double f = factor(k, i);
          if (f == 0) continue;
          for (int64_t e = 0; e < R; ++e) {
            const uint8_t* src = &data[size_t(((i - 1) * R + e) * b.bytes)];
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
        resultFile.AppendBytes(b.id, run.data(), int32_t(run.size()));
      }
    }
    if (family.smoothing)
      for (uint16_t id : kSmoothingIndex) SuperposeSmoothing(resultFile, id, N, M, factor);
    if (family.sectionFlags) {
      // The record of the first contributing case, zero where they differ.
      const std::vector<uint8_t> data = ReadAll(resultFile, 360);
      const int64_t R = int64_t(data.size() / 11) / N;
      for (int64_t k = 1; k <= M && R > 0; ++k) {
        std::vector<uint8_t> run(size_t(R * 11), 0);
        for (int64_t e = 0; e < R; ++e) {
          bool first = true;
          for (int32_t i = 1; i <= N; ++i) {
            if (factor(k, i) == 0) continue;
            const uint8_t* src = &data[size_t(((i - 1) * R + e) * 11)];
            uint8_t* dst = &run[size_t(e * 11)];
            if (first) std::memcpy(dst, src, 11);
            else if (std::memcmp(dst, src, 11) != 0) std::memset(dst, 0, 11);
            first = false;
          }
        }
        resultFile.AppendBytes(360, run.data(), int32_t(run.size()));
      }
    }
    if (progress) progress(0, 0);
  }
  if (!any) return;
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
