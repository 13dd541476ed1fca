// The model's load cases: their records with the load count of each, a
// drawing scale record per case, the map that lets stored results follow
// deleted and changed cases, and the records of the generated modal cases.
// There is always at least one case.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kLoadCaseBlock = 440;
constexpr uint16_t kLoadCaseMapBlock = 330;
constexpr uint16_t kModalCaseBlock = 462;
// The name of new cases, followed by a number.
constexpr int32_t kTextLoadCaseName = 3003;

enum TLoadCaseType : uint8_t { ctStandard = 0, ctInfluence = 1, ctSeismic = 2, ctModalSeismic = 3 };

struct TModalCaseRec {
  float Values[3];
};
static_assert(sizeof(TModalCaseRec) == 12);

class TDBTeherEsetObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();
  void CreateDefaultCase();

  // --- Records ---
  bool GetLoadCase(int64_t i, TTeherEsetRec& r) const { return Get(i, &r); }
  std::string CaseName(int64_t i) const;
  static void SetCaseName(TTeherEsetRec& r, const std::string& name);
  int64_t AddCase(const TTeherEsetRec& r);
  void SetLoadCase(int64_t i, const TTeherEsetRec& r);
  void MarkCaseChanged(int64_t i);
  // Case a with its loads, its place in the other tables and its results.
  void DeleteCase(int32_t a);

  bool IsStandardCase(int64_t i) const;
  bool HasSeismicCase() const { return FirstSeismicCase() > 0; }
  int32_t FirstSeismicCase() const;
  int32_t FirstModalCase() const;
  int32_t ModalCaseCount() const;
  void GetModalRecord(int64_t i, TModalCaseRec& r) const;
  int32_t FindCaseByName(const std::string& name) const;
  void MakeUniqueName(const std::string& base, std::string& name) const;
  int32_t GetInfluenceComponent(int64_t i) const;
  // Every case's load count from the load table.
  void RecountLoads();
  void SetDesignCode(int32_t oldId, int32_t newId);
  // The source's loads times factor into target (a new case past the last);
  // an existing target's own loads go first unless they are to be kept.
  void CopyCaseLoads(int32_t source, int32_t target, double factor, bool keepTargetLoads = false);

  // --- Drawing scales ---
  void GetDrawingScale(int64_t i, TLoadDrawingScaleRec& r) const;
  void SetDrawingScale(int64_t i, const TLoadDrawingScaleRec& r);
  void ComputeLoadDrawingScales();
  int32_t DrawnLength(int32_t group, int64_t i, double value) const;

  // --- Result map ---
  void ResetMap();
  int64_t MapCount() const { return map_.Count(); }
  TCaseMapRec MapEntry(int64_t oldCase) const;
  // The stored nonlinear, vibration and buckling results of deleted and
  // changed cases go, those of renumbered cases follow their case (and
  // combination ids the new case count). Whether anything was (test only:
  // would be) removed.
  bool TrimCaseResults(TPackedFile& resultFile, bool resetMap, bool testOnly);
  // Seismic cases with loads whose vibration results are gone lose their
  // reference, and the linear results built on it go.
  bool ClearStaleSeismicReferences(TPackedFile& resultFile, bool testOnly);

  // --- Seismic cases ---
  // One modal case per mode of the first seismic case's vibration results,
  // with its equivalent nodal forces, and a record of the mode's effective
  // mass ratios. The modal cases made before are deleted first; false (said
  // in a message) when the new ones cannot be made, and they stay deleted.
  // True, making nothing, without a seismic case.
  bool GenerateModalSeismicCases();
  // Every modal case goes, with the modal records.
  void DeleteModalCases();
  // The modal cases whose seismic data were cleared (vibration entry -1).
  void DeleteUnassignedModalCases();
  // base without a final "+" or "-", cut to 13 characters, and the number
  // in two digits at least.
  static std::string ModalCaseName(const std::string& base, int32_t number);
  // The response factor of period T by the model's design code.
  double SpectrumFactor(double tc, double t) const;
  static double SpectrumFactorOfCode(int32_t code, double tc, double t);
  // The periods of the first seismic case's modes (zeroes beyond them);
  // false without a seismic case or when its vibration results are gone.
  bool GetSeismicModePeriods(float (&periods)[100]) const;

  // --- Model file (440, 462 and, when asked, 330) ---
  void ReadFromModelFile(TPackedFile& file, bool withMap);
  void WriteToModelFile(TPackedFile& file, bool withMap);

 private:

  TKorvDataBase* db_ = nullptr;
  TSwapFile scales_;
  TSwapFile map_;
  TSwapFile modal_;
};
