// The axial forces of the trusses for every static result, read in place,
// and on request, in memory: their normal stresses, the envelopes of both
// over the results included in envelopes and, for linear results, their
// values in the design code's governing combinations.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

#pragma pack(push, 1)
// The combination that gives one governing truss value.
struct TTrussCombRec {
  uint8_t Leading;   // load case, 0 none
  uint8_t Leading2;  // accidental or seismic leading case, 0 none
  TCaseSet13 Members;
};
#pragma pack(pop)
static_assert(sizeof(TTrussCombRec) == 15);

// Records (result - 1) x truss count + truss; an envelope or governing
// object holds the minima as result 1 and the maxima as result 2.
class TRacsIgeObj : public TSwapFile {
 public:
  explicit TRacsIgeObj(TKorvDataBase& db) : db_(db) {}
  // A block that is not whole results of the model's trusses reads as empty.
  void Create(TPackedFile& file, int32_t trussCount, uint16_t blockId);
  int32_t TrussCount() const { return trussCount_; }
  int32_t ResultCount() const { return trussCount_ > 0 ? int32_t(Count() / trussCount_) : 0; }
  bool Empty() const { return Count() == 0; }
  // 0 outside the store.
  float GetForce(int32_t result, int32_t truss) const;
  // The sum of factor x force over the descriptor's results.
  float Combine(const TEredmBlokkV& d, int32_t truss) const;

 protected:
  void CreateInMemory(int32_t trussCount);
  TKorvDataBase& db_;
  int32_t trussCount_ = 0;
};

// The normal stress of every truss in every result.
class TRacsFeszObj : public TSwapFile {
 public:
  TRacsFeszObj(TKorvDataBase& db, TRacsIgeObj& forces) : db_(db), forces_(forces) {}
  void Create(int32_t trussCount);
  int32_t TrussCount() const { return trussCount_; }
  int32_t ResultCount() const { return trussCount_ > 0 ? int32_t(Count() / trussCount_) : 0; }
  bool Empty() const { return Count() == 0; }
  // Force over the area of each truss's own section; a section without a
  // usable area gives 0.
  void Build();
  float GetStress(int32_t result, int32_t truss) const;

 protected:
  TKorvDataBase& db_;
  TRacsIgeObj& forces_;
  int32_t trussCount_ = 0;
};

class TBurkRacsIgeObj : public TRacsIgeObj {
 public:
  TBurkRacsIgeObj(TKorvDataBase& db, TStatikaIEredmObj& set, TRacsIgeObj& perCase)
      : TRacsIgeObj(db), set_(set), perCase_(perCase) {}
  void Create(int32_t trussCount);
  void Clear();
  void Prepare();
  // The result that gave the extreme (extreme kind 1 / 2); 0 outside.
  int32_t GetSource(int32_t extremeKind, int32_t truss) const;

 protected:
  TStatikaIEredmObj& set_;
  TRacsIgeObj& perCase_;
  TSwapFile source_;  // int16 result numbers
};

class TBurkRacsFeszObj : public TRacsFeszObj {
 public:
  TBurkRacsFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TRacsIgeObj& forces, TRacsFeszObj& perCase)
      : TRacsFeszObj(db, forces), set_(set), perCase_(perCase) {}
  void Create(int32_t trussCount);
  void Clear();
  // Builds the per-result stresses first when they are empty.
  void Prepare();
  int32_t GetSource(int32_t extremeKind, int32_t truss) const;

 protected:
  TStatikaIEredmObj& set_;
  TRacsFeszObj& perCase_;
  TSwapFile source_;  // one byte per record: results 1 to 255
};

class TMertRacsIgeObj : public TBurkRacsIgeObj {
 public:
  using TBurkRacsIgeObj::TBurkRacsIgeObj;
  void Create(int32_t trussCount);
  void Clear();
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int32_t extremeKind, int32_t truss, TTrussCombRec& c) const;
  // The governing combination of the truss of model line `line`: its value
  // and label; the working descriptor holds its factors.
  void Explain(int64_t line, int32_t extremeKind, std::string& text, float& value);
  void GetCombination(int64_t line, int32_t extremeKind, TEredmBlokkV& d);
  const TEredmBlokkV& Descriptor() const { return descriptor_; }

 private:
  TSwapFile combinations_;
  TEredmBlokkV descriptor_;
  std::string buildError_;
  bool buildFailed_ = false;
  TGoverningModelCache model_;
};

class TMertRacsFeszObj : public TBurkRacsFeszObj {
 public:
  using TBurkRacsFeszObj::TBurkRacsFeszObj;
  void Create(int32_t trussCount);
  void Clear();
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int32_t extremeKind, int32_t truss, TTrussCombRec& c) const;
  void Explain(int64_t line, int32_t extremeKind, std::string& text, float& value);

 private:
  TSwapFile combinations_;
  std::string buildError_;
  bool buildFailed_ = false;
  TGoverningModelCache model_;
};
