// The parameter sets of the analyses, one per analysis type and case id.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kAnalysisParamBlock = 571;

enum TAnalysisType : uint8_t {
  atLinearStatic = 0, atNonlinearStatic = 1, atVibration1 = 2, atVibration2 = 3, atBuckling = 4,
};

#pragma pack(push, 1)
struct TSzamParamRec {
  uint8_t Type;     // TAnalysisType
  int32_t CaseId;   // a case, a combination N + k, or an envelope -6..-4
  uint8_t Params[124];
};
#pragma pack(pop)
static_assert(sizeof(TSzamParamRec) == 129);

class TDBSzamParamList : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  bool GetParams(int64_t i, TSzamParamRec& r) const { return Get(i, &r); }
  void PutParams(int64_t i, const TSzamParamRec& r) { PutZeroGap(i, &r); }
  int64_t FindParams(uint8_t type, int32_t caseId) const;
  // Replaces the set of the record's type and case id, or appends.
  int64_t StoreParams(const TSzamParamRec& r);
  // The sets of the case go, those of later ids move down; envelope sets stay.
  void RemoveCase(int32_t caseId);

  void ReadFromModelFile(TPackedFile& file) { LoadFromPacked(file, kAnalysisParamBlock); }
  void WriteToModelFile(TPackedFile& file) { SaveToPacked(file, kAnalysisParamBlock); }

 private:
  TKorvDataBase* db_ = nullptr;
};
