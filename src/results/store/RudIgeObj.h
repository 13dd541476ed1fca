// The internal forces of beams at their result sections: per result (a load
// case or a user combination), as envelopes over the included results, and
// as the governing combinations of the design code, with the rebuild of a
// governing combination. The per-case object views the result file's blocks;
// the envelope and governing objects keep their records in memory, minima at
// entries 1..beams and maxima at beams + 1..2 x beams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/MertKombListObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

// The section selector of the extreme searches.
constexpr int32_t kEndSections = -2, kAllSections = -1;

class TRudIgeObj : public TByteIndexFile {
 public:
  TRudIgeObj(TKorvDataBase& db, TStatikaIEredmObj& set) : db_(db), set_(set) {}
  ~TRudIgeObj() override = default;

  // Views the two blocks. A pair that contradicts itself (an index that is
  // not whole results of beamCount entries, a run outside the data, a section
  // count of 0 or 255, beams whose runs differ between results) reads as
  // empty.
  void Create(TPackedFile& file, int32_t beamCount, uint16_t dataBlock, uint16_t indexBlock);
  int32_t BeamCount() const { return beamCount_; }
  // Results held: index entries / beam count.
  int32_t ResultCount() const { return resultCount_; }

  bool GetIndexEntry(int32_t result, int32_t beam, TResultIndexRec& e) const;
  bool GetRecord(int64_t record, TRudIgeRec& r) const;
  int32_t GetSectionCount(int32_t beam) const;
  // Section 1..section count of (result, beam); false and zeros outside.
  bool GetForce(int32_t result, int32_t beam, TRudIgeRec& r, int32_t section) const;

  // The sections of one beam where component (1..6) of a result reaches its
  // minimum (extreme 0) or maximum (1); selector kEndSections, kAllSections
  // or one section; reportSection (1..n, or negative for none) replaces the
  // records by that section's. captions: the labels of the records (list
  // searches only; may be null).
  virtual void GetExtremes(int32_t result, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                           int32_t reportSection, std::vector<std::string>* captions, TRudIgeA& records);
  void GetListExtremes(const TEredmBlokkList& list, int32_t beam, int32_t component, int32_t extreme,
                       int32_t selector, int32_t reportSection, std::vector<std::string>* captions,
                       TRudIgeA& records);
  // The section's record for the combination the descriptor describes,
  // every case superposed linearly.
  void Combine(const TEredmBlokkV& d, int32_t beam, int32_t section, TRudIgeRec& r) const;

  TStatikaIEredmObj& ResultSet() const { return set_; }

 protected:
  // Makes empty in-memory stores (envelope and governing objects).
  void CreateInMemory(int32_t beamCount);
  TKorvDataBase& db_;
  TStatikaIEredmObj& set_;
  int32_t beamCount_ = 0;
  int32_t resultCount_ = 0;
  bool valid_ = false;  // the stores hold a consistent pair
};

class TBurkRudIgeObj : public TRudIgeObj {
 public:
  using TRudIgeObj::TRudIgeObj;
  void Create(int32_t beamCount);
  virtual void Clear();
  bool Empty() const { return Count() == 0; }
  // Readies what the envelope reads, clears and builds.
  void Prepare();
  void Build();
  void GetExtremes(int32_t result, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                   int32_t reportSection, std::vector<std::string>* captions, TRudIgeA& records) override;
  // The source record of a data record (extreme kind's numbering).
  bool GetSource(int64_t record, TEnvelopeSourceRec& s) const;

 protected:
  TSwapFile source_;
};

class TMertRudIgeObj : public TBurkRudIgeObj {
 public:
  using TBurkRudIgeObj::TBurkRudIgeObj;
  void Create(int32_t beamCount);
  void Clear() override;
  // Fills the governing minima and maxima of every section; false (nothing
  // built) when the model's load cases exceed a member set.
  bool Build();
  // Whether the last Build could build nothing, and why.
  bool BuildFailed() const { return failed_; }
  const std::string& BuildError() const { return buildError_; }
  bool GetCombinationRecord(int64_t record, TGoverningCombRec& c) const;

  void GetCombination(int32_t line, int32_t component, int32_t section, int32_t extremeKind, TEredmBlokkV& d);
  // Rebuilds the combination governing one component at one section: the
  // working descriptor, the member list, the label and the record of
  // concurrent values.
  void Explain(int32_t line, int32_t component, int32_t section, int32_t extremeKind, std::string& text,
               TRudIgeRec& record);
  void GetDescriptors(int32_t beam, int32_t selector, TEredmBlokkList& list);
  void GetExtremes(int32_t result, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                   int32_t reportSection, std::vector<std::string>* captions, TRudIgeA& records) override;

  // The last rebuilt combination.
  const TEredmBlokkV& Descriptor() const { return descriptor_; }
  const TAutoKombA& Members() const { return members_; }

 protected:
  void ExplainBeam(int32_t beam, int32_t component, int32_t section, int32_t extremeKind, std::string& text,
                   TRudIgeRec& record);
  TSwapFile combinations_;
  TEredmBlokkV descriptor_;
  TAutoKombA members_;
  std::string buildError_;
  bool failed_ = false;
  // The load groups and cases the rebuilds read, kept from the build.
  TGoverningModelCache model_;
};
