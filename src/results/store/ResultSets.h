// The result sets: the entry points to the results of one analysis kind in
// the result file. A static set numbers the results of its entries (linear:
// one per load case, then one per user combination, so result i is case id
// i; nonlinear: a run of increments per analysed case); a vibration or
// buckling set numbers the modes of its entries. Every accessor answers a
// number outside its range with 0, false or a zero-filled record.
//
// The per-element result objects, their envelopes and governing objects, the
// envelope flags and the derived results (Prepare) are not here yet: they
// join the sets where the fields are marked below.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "results/store/KvEredmFile.h"

class TKorvDataBase;

#pragma pack(push, 1)
struct TEredmenyIndexRec {
  int32_t First;  // first result number of the entry
  int32_t Count;  // its results (increments)
};
#pragma pack(pop)
static_assert(sizeof(TEredmenyIndexRec) == 8);

using TStepRec = std::array<uint8_t, rblk::kStepBytes>;
using TCaseParamsRec = std::array<uint8_t, rblk::kParamBytes>;
using TEquilibriumRec = std::array<double, 12>;

// The result index of a static set (block 340 or 341), read in place.
class TEredmenyIndexObj {
 public:
  void Create(const TPackedFile& file, uint16_t blockId);
  int32_t Count() const { return count_; }
  bool GetEntry(int32_t entry, TEredmenyIndexRec& r) const;

 private:
  const TPackedFile* file_ = nullptr;
  uint16_t id_ = 0;
  int32_t count_ = 0;
};

// The equilibrium records of a static set (block 238 or 239), in memory:
// the totals of the applied loads, then of the loads on constrained degrees
// of freedom.
class TKiegyTeherObj {
 public:
  // Zeroed to count records when the block holds another number.
  void Create(const TPackedFile& file, uint16_t blockId, int32_t count);
  int32_t Count() const { return int32_t(records_.size()); }
  bool GetRecord(int32_t i, TEquilibriumRec& r) const;
  bool HasConstrainedLoad(int32_t i) const;

 private:
  std::vector<TEquilibriumRec> records_;
};

class TStatikaIEredmObj {
 public:
  explicit TStatikaIEredmObj(TKorvDataBase& db) : db_(db) {}
  virtual ~TStatikaIEredmObj() = default;
  TStatikaIEredmObj(const TStatikaIEredmObj&) = delete;
  TStatikaIEredmObj& operator=(const TStatikaIEredmObj&) = delete;

  // Binds the set to the result file's blocks.
  virtual void Open(const TPackedFile& file);
  virtual int32_t GetEntryCase(int32_t entry) const;
  virtual int32_t GetCaseEntry(int32_t caseId) const;

  int32_t EntryCount() const { return entryCount_; }
  int32_t ResultCount() const { return resultCount_; }
  int32_t GetResultCase(int32_t result) const;
  int32_t GetResultCount(int32_t entry) const;
  int32_t GetResultNumber(int32_t entry, int32_t step) const;
  bool FindResult(int32_t result, int32_t& caseId, int32_t& step) const;
  // The step record of the linear run.
  const TStepRec& StepRecord() const { return step_; }

  TEredmenyIndexObj Index;
  TKiegyTeherObj Equilibrium;
  // Result objects (displacements, bar, surface, support, spring and gap
  // results with their envelope and governing objects) and the reaction
  // components present: to come with the result object family.

 protected:
  void OpenIndex(const TPackedFile& file, uint16_t indexBlock);
  TKorvDataBase& db_;
  int32_t entryCount_ = 0;
  int32_t resultCount_ = 0;
  TStepRec step_{};
};

class TStatikaIIEredmObj : public TStatikaIEredmObj {
 public:
  using TStatikaIEredmObj::TStatikaIEredmObj;
  void Open(const TPackedFile& file) override;
  int32_t GetEntryCase(int32_t entry) const override;
  int32_t GetCaseEntry(int32_t caseId) const override;

  bool GetIncrement(int32_t result, TStepRec& r) const;
  bool GetCaseParams(int32_t entry, TCaseParamsRec& r) const;
  uint8_t GetCaseParamFlag(int32_t entry) const;
  // The envelope entries (case ids -6 .. -4).
  bool HasSpecialEntries() const { return special_; }
  int32_t FirstResultOfCase4() const { return first4_; }
  int32_t FirstResultOfCase5() const { return first5_; }

 private:
  std::vector<TStepRec> increments_;
  std::vector<TCaseParamsRec> params_;
  bool special_ = false;
  int32_t first4_ = 0, first5_ = 0;
};

// First-order vibration; the second-order and buckling sets read their own
// blocks with the same numbering.
class TRezgesIEredmObj {
 public:
  explicit TRezgesIEredmObj(TKorvDataBase& db) : db_(db) {}
  virtual ~TRezgesIEredmObj() = default;
  TRezgesIEredmObj(const TRezgesIEredmObj&) = delete;
  TRezgesIEredmObj& operator=(const TRezgesIEredmObj&) = delete;

  virtual void Open(const TPackedFile& file);
  int32_t GetEntryCase(int32_t entry) const;
  int32_t GetCaseEntry(int32_t loadCase) const;
  int32_t EntryCount() const { return int32_t(first_.size()); }
  int32_t ModeTotal() const { return modeTotal_; }
  int32_t GetModeCount(int32_t entry) const;
  int32_t GetResultNumber(int32_t entry, int32_t mode) const;
  bool FindResult(int32_t mode, int32_t& loadCase, int32_t& modeInEntry) const;
  int32_t GetResultCase(int32_t mode) const;
  // The 50-byte (buckling: 44-byte) mode record; the first double is the
  // frequency (buckling: the critical load factor).
  bool GetMode(int32_t mode, std::vector<uint8_t>& r) const;
  // The entry record (22 bytes; buckling 8).
  bool GetEntry(int32_t entry, std::vector<uint8_t>& r) const;
  bool GetCaseParams(int32_t entry, TCaseParamsRec& r) const;
  // Mode shapes of nodes, lines and surfaces: to come with the displacement
  // results.

 protected:
  struct TBlocks {
    uint16_t entries, modes, params;
    int32_t entryBytes, modeBytes;
    bool vibration;
  };
  void OpenBlocks(const TPackedFile& file, const TBlocks& blocks);
  TKorvDataBase& db_;
  const TPackedFile* file_ = nullptr;
  TBlocks blocks_{};
  std::vector<int32_t> first_, count_, case_;
  int32_t modeTotal_ = 0;
};

class TRezgesIIEredmObj : public TRezgesIEredmObj {
 public:
  using TRezgesIEredmObj::TRezgesIEredmObj;
  void Open(const TPackedFile& file) override;
};

class TStabilitasEredmObj : public TRezgesIEredmObj {
 public:
  using TRezgesIEredmObj::TRezgesIEredmObj;
  void Open(const TPackedFile& file) override;
};

// The five result sets of the open model, made in this order whenever the
// model database makes its result file or makes the sets anew.
struct TResultSets {
  std::unique_ptr<TStatikaIEredmObj> StatikaI;
  std::unique_ptr<TStatikaIIEredmObj> StatikaII;
  std::unique_ptr<TRezgesIEredmObj> RezgesI;
  std::unique_ptr<TRezgesIIEredmObj> RezgesII;
  std::unique_ptr<TStabilitasEredmObj> Stabilitas;

  TResultSets(TKorvDataBase& db, const TPackedFile& file);
  // The sum of the result counts of the five sets.
  int64_t ResultTotal() const;
};
