// Displacements of nodes, of line midpoints and of surface element centres:
// per result (or mode), their resultants, their envelopes over the included
// results, and the displacements of the design code's governing
// combinations, built from the load groups (linear results) or taken from
// what a nonlinear run of the governing combinations stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "loads/data/MertKombListObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TPackedFile;
class TStatikaIEredmObj;

#pragma pack(push, 1)
struct TElmozdulasRec {
  float v[6];  // ux, uy, uz, rotations about x, y, z
};
struct TEredoElmozdulasRec {
  float Translation;
  float Rotation;
};
#pragma pack(pop)
static_assert(sizeof(TElmozdulasRec) == 24);
static_assert(sizeof(TEredoElmozdulasRec) == 8);

class TEredoElmozdulasObj : public TSwapFile {
 public:
  bool GetRecord(int64_t record, TEredoElmozdulasRec& r) const;
};

class TElmozdulasObj : public TSwapFile {
 public:
  explicit TElmozdulasObj(TKorvDataBase& db) : db_(db) {}
  // Views one block; records (result - 1) x entityCount + entity.
  void Create(TPackedFile& file, int32_t entityCount, uint16_t blockId);
  int32_t EntityCount() const { return entityCount_; }
  bool GetDisplacement(int32_t result, int32_t entity, TElmozdulasRec& r) const;
  bool GetRecord(int64_t record, TElmozdulasRec& r) const;
  void BuildResultant();
  // Absent until built.
  const TEredoElmozdulasObj* Resultant() const { return resultant_.get(); }

 protected:
  // An empty in-memory store (envelope and governing objects).
  void CreateInMemory(int32_t entityCount);
  TKorvDataBase& db_;
  int32_t entityCount_ = 0;
  std::unique_ptr<TEredoElmozdulasObj> resultant_;
};

class TBurkElmozdulasObj : public TElmozdulasObj {
 public:
  TBurkElmozdulasObj(TKorvDataBase& db, TElmozdulasObj& perCase, TStatikaIEredmObj& set)
      : TElmozdulasObj(db), perCase_(perCase), set_(set) {}
  void Create(int32_t entityCount);
  virtual void Clear();
  bool Empty() const { return Count() == 0; }
  void Build();
  // Record (side - 1) x count + entity.
  bool GetSource(int64_t record, TEnvelopeSourceRec& s) const;

 protected:
  TElmozdulasObj& perCase_;
  TStatikaIEredmObj& set_;
  TSwapFile source_;
};

class TMertElmozdulasObj : public TBurkElmozdulasObj {
 public:
  using TBurkElmozdulasObj::TBurkElmozdulasObj;
  virtual ~TMertElmozdulasObj() = default;
  virtual void Refresh() { Build(); }
  // False when nothing could be built (BuildError says why).
  virtual bool Build() { return true; }
  virtual void GetGoverning(int32_t entity, int32_t component, TElmozdulasRec& r, std::string& text, int32_t side);
  void GetMembers(int32_t entity, int32_t component, TAutoKombA& members, int32_t side);
  const TEredmBlokkV& Descriptor() const { return descriptor_; }
  const TAutoKombA& Members() const { return members_; }
  bool BuildFailed() const { return failed_; }
  const std::string& BuildError() const { return buildError_; }

 protected:
  TEredmBlokkV descriptor_;
  TAutoKombA members_;
  std::string buildError_;
  bool failed_ = false;
};

class TMertElmozdulasI : public TMertElmozdulasObj {
 public:
  using TMertElmozdulasObj::TMertElmozdulasObj;
  void Create(int32_t entityCount);
  void Clear() override;
  bool Build() override;
  void GetGoverning(int32_t entity, int32_t component, TElmozdulasRec& r, std::string& text, int32_t side) override;
  bool GetCombinationRecord(int64_t record, TGoverningDispCombRec& c) const;
  // Counting hooks: reads of the load groups and cases, and of combination
  // records, since the object was made.
  int64_t ModelLoads() const { return model_.Loads(); }
  int64_t CombinationReads() const { return combinationReads_; }

 private:
  TSwapFile combinations_;
  TGoverningModelCache model_;
  mutable int64_t combinationReads_ = 0;
};

class TMertElmozdulasII : public TMertElmozdulasObj {
 public:
  using TMertElmozdulasObj::TMertElmozdulasObj;
  // baseResult: the first result of the governing entry (0: none); blockId
  // holds the governing combination numbers.
  void Create(TPackedFile& file, int32_t entityCount, int32_t baseResult, uint16_t blockId);
  void Refresh() override;
  void GetGoverning(int32_t entity, int32_t component, TElmozdulasRec& r, std::string& text, int32_t side) override;

 private:
  TPackedFile* file_ = nullptr;
  int32_t base_ = 0;
  uint16_t blockId_ = 0;
  std::unique_ptr<TSwapFile> numbers_;
};
