// The user's load combinations: one factor per load case, a type per
// combination (entered or generated), and the map that lets stored results
// follow changed and deleted combinations. Combination k has the case id
// N + k (N the number of load cases); its results are the factor-weighted
// sums of the linear static results of the cases.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kCombinationBlock = 195;
constexpr uint16_t kCombinationMapBlock = 331;
constexpr uint16_t kCombinationTypeBlock = 667;
// The result file's index of stored result sets: (case id, 1) per set.
constexpr uint16_t kResultIndexBlock = 340;
constexpr int kMaxCombinationCases = 99;

struct TTeherKombRec {
  double Factors[kMaxCombinationCases];  // factor of case i at i - 1
};
static_assert(sizeof(TTeherKombRec) == 792);

enum TCombinationType : uint8_t { ctUser = 0, ctGenerated = 1 };

// Told a program text and 1 before a family of result blocks, 0 and 0 after it.
using TProgressHook = std::function<void(int32_t text, int32_t on)>;

class TDBTeherKombObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();

  bool GetCombination(int64_t i, TTeherKombRec& r) const { return Get(i, &r); }
  uint8_t GetType(int64_t i) const { return types_.GetValue(i); }
  int64_t AddCombination(const TTeherKombRec& r, uint8_t type);
  void SetCombination(int64_t i, const TTeherKombRec& r);
  void MarkChanged(int64_t i);
  void DeleteCombination(int64_t i);
  void DeleteCombinationsOfType(uint8_t type);
  void DeleteGeneratedCombinations() { DeleteCombinationsOfType(ctGenerated); }
  // Combinations without a factor for an existing case.
  void RemoveEmptyCombinations();
  bool TypeUsesCase(int32_t loadCase, uint8_t type) const;
  void MarkCombinationsWithCase(int32_t loadCase);
  // Case c is deleted: the factors of later cases move down a place.
  void RemoveCaseFromCombinations(int32_t loadCase);
  bool IsPlainCombination(int64_t i) const;
  // The loads of every combination, scaled, under the combination's case id.
  std::unique_ptr<TSwapFile> CombinedLoads(TLoadKinds kinds) const;
  // The (case, factor) pairs of the non-zero factors of the existing cases, in case order.
  void FactorsToPairs(const TTeherKombRec& r, TAutoKombA& pairs) const;
  // The generated combinations are replaced by the critical combination
  // lists the design code generates; its error code, or 0.
  int32_t CriticalToUserCombinations();

  // The combination results after a linear static analysis, superposed from
  // the stored results of the caseCount cases and appended with their ids
  // to the result index.
  // A result file whose blocks do not hold whole runs per case is refused
  // (EResultFileDamaged) before anything is appended.
  void SuperposeResults(TPackedFile& resultFile, int32_t caseCount, const TProgressHook& progress = {}) const;
  // The same for the smoothed copies of the surface forces and bed reactions
  // and the smoothing groups alone, whose blocks hold the caseCount case
  // results only (the raw forces and bed reactions, the other blocks and the
  // result index keep their combinations).
  void RecombineSurfaceResults(TPackedFile& resultFile, int32_t caseCount) const;
  // The stored combination results are made anew from the case results, and
  // the nonlinear, vibration and buckling results of deleted and changed
  // combinations go while those of renumbered ones follow. Whether anything
  // was (test only: would be) removed or made; changed tells that analysis
  // entries were removed.
  bool TrimCombinationResults(TPackedFile& resultFile, bool resetMap, bool& changed, bool testOnly,
                              const TProgressHook& progress = {});

  void ResetMap();
  int64_t MapCount() const { return map_.Count(); }
  TCaseMapRec MapEntry(int64_t old) const;

  void ReadFromModelFile(TPackedFile& file, bool withMap);
  void WriteToModelFile(TPackedFile& file, bool withMap);

 private:
  // The map entry of combination i marked, without a notice.
  void MarkEntryChanged(int64_t i);
  void Superpose(TPackedFile& resultFile, int32_t caseCount, const TProgressHook& progress, bool surfacesOnly) const;
  int32_t CaseCount() const;
  TKorvDataBase* db_ = nullptr;
  TSwapByte types_;
  TSwapFile map_;
};
