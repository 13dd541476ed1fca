// The displacements of the beams' result sections (three translations and
// three rotations in each bar's own axes) per static result, with their
// resultant magnitudes, their envelopes and their governing combinations.
// Envelopes and governing combinations exist twice: with the components
// compared in the global axes and in the bar's axes; both store records in
// the bar's axes. The second-order set's governing displacements are those
// its own analysis found.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "model/core/LocalFrame.h"
#include "results/store/RudIgeObj.h"

class TPackedFile;

#pragma pack(push, 1)
struct TRudEredoElmozdulasRec {
  float Translation;
  float Rotation;
};
#pragma pack(pop)
static_assert(sizeof(TRudEredoElmozdulasRec) == 8);

using TBarDisplacementValues = std::array<float, 6>;

// The resultants, record n for data record n of the per-case object.
class TRudEredoElmozdulasObj : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(TRudEredoElmozdulasRec))); }
  // False and zeros outside the store.
  bool GetRecord(int64_t record, TRudEredoElmozdulasRec& r) const;
};

// Per result: the beam force object's stores over the displacement block,
// sharing the beam force index.
class TRudElmozObj : public TRudIgeObj {
 public:
  using TRudIgeObj::TRudIgeObj;
  void BuildResultants();
  const TRudEredoElmozdulasObj* Resultants() const { return resultants_.get(); }

 private:
  std::unique_ptr<TRudEredoElmozdulasObj> resultants_;
};

// The bar axes of every beam, in beam order (the beam lines in line order).
std::vector<TLocalFrame> BeamFrames(TKorvDataBase& db);
// Six components (translations, rotations) between global and bar axes.
TBarDisplacementValues BarToGlobal(const TLocalFrame& m, const TBarDisplacementValues& v);
TBarDisplacementValues GlobalToBar(const TLocalFrame& m, const TBarDisplacementValues& v);

// Minima at entries 1..beams, maxima at beams + 1..2 x beams; the source
// store names the result that gave each component's extreme.
class TBurkRudElmozObj : public TRudIgeObj {
 public:
  TBurkRudElmozObj(TKorvDataBase& db, TStatikaIEredmObj& set, TRudElmozObj& perCase)
      : TRudIgeObj(db, set), perCase_(perCase) {}
  void Create(int32_t beamCount);
  void Clear();
  bool Empty() const { return Count() == 0; }
  // global: the components compared in the global axes, else in the bar's.
  void Build(bool global);
  virtual void BuildEnvelope() = 0;
  bool GetSource(int64_t record, TEnvelopeSourceRec& s) const;

 protected:
  TRudElmozObj& perCase_;
  TSwapFile source_;
};

class TBurkRudGlobElmozObj : public TBurkRudElmozObj {
 public:
  using TBurkRudElmozObj::TBurkRudElmozObj;
  void BuildEnvelope() override { Build(true); }
};

class TBurkRudLokElmozObj : public TBurkRudGlobElmozObj {
 public:
  using TBurkRudGlobElmozObj::TBurkRudGlobElmozObj;
  void BuildEnvelope() override { Build(false); }
};

// The governing minima and maxima under the design code's serviceability
// rules, with per data record the combination of each component.
class TMertRudElmozObj : public TBurkRudElmozObj {
 public:
  using TBurkRudElmozObj::TBurkRudElmozObj;
  void Create(int32_t beamCount);
  void Clear();
  void BuildEnvelope() override {}
  // False, building nothing, when the load cases do not fit a member set.
  bool Build(bool global);
  virtual bool BuildGoverning() { return true; }
  bool BuildFailed() const { return failed_; }
  const std::string& BuildError() const { return buildError_; }
  bool Global() const { return global_; }
  bool GetCombinationRecord(int64_t record, TGoverningDispCombRec& c) const;
  // The combination governing one component at one section of the beam of
  // line: its label and the record of concurrent values in the variant's
  // axes (no position). Section before component.
  virtual void Explain(int32_t line, int32_t section, int32_t component, int32_t extremeKind, std::string& text,
                       TBarDisplacementValues& record);

 protected:
  // The beam number of a beam line, 0 for another line.
  int32_t BeamOfLine(int32_t line) const;
  TSwapFile combinations_;
  bool global_ = false;
  bool failed_ = false;
  std::string buildError_;
  TGoverningModelCache model_;
};

class TMertRudGlobElmozObj : public TMertRudElmozObj {
 public:
  using TMertRudElmozObj::TMertRudElmozObj;
  bool BuildGoverning() override { return Build(true); }
};

class TMertRudLokElmozObj : public TMertRudGlobElmozObj {
 public:
  using TMertRudGlobElmozObj::TMertRudGlobElmozObj;
  bool BuildGoverning() override { return Build(false); }
};

// The second-order set's governing displacements: the two results from
// firstResult hold the minima and maxima its analysis found; block blockId
// holds per data record the numbers of the governing combinations (six
// int32, 0 none) in the model's list of critical combinations.
class TMertRudElmozII : public TMertRudElmozObj {
 public:
  TMertRudElmozII(TKorvDataBase& db, TStatikaIEredmObj& set, TRudElmozObj& perCase, bool global)
      : TMertRudElmozObj(db, set, perCase), globalFlag_(global) {}
  void Create(TPackedFile& file, int32_t beamCount, int32_t firstResult, uint16_t blockId);
  bool BuildGoverning() override { return true; }
  void Load();
  void Explain(int32_t line, int32_t section, int32_t component, int32_t extremeKind, std::string& text,
               TBarDisplacementValues& record) override;

 private:
  bool globalFlag_;
  TPackedFile* file_ = nullptr;
  int32_t first_ = 0;
  uint16_t blockId_ = 0;
};
