// Beam stresses: the normal stress at each stress point of the section and
// the two mean shear stresses, at every section of every beam, worked out
// in memory from the beam internal forces and the sections' properties when
// first asked for; with the envelope over the included results and, for
// linear results, the values of the design code's governing combinations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

class TKorvDataBase;
class TRudIgeObj;
class TStatikaIEredmObj;
struct TSzelvenyRec;

// Slots 1..9 the stress points, 10 tau y, 11 tau z.
constexpr int32_t kStressSlots = 11, kStressPointSlots = 9;

#pragma pack(push, 1)
struct TRudFeszRec {
  float x;
  float Stress[kStressPointSlots];  // slots above PointCount are 0
  float TauY, TauZ;
  uint8_t MinPoint, MaxPoint;  // from 1; 0 without points
  uint8_t PointCount;
};
struct TRudFeszSourceRec {
  int16_t Result[kStressSlots];
};
#pragma pack(pop)
static_assert(sizeof(TRudFeszRec) == 51);
static_assert(sizeof(TRudFeszSourceRec) == 22);

// Slot s (1..11) of a record, by value.
float StressSlot(const TRudFeszRec& r, int32_t slot);
void SetStressSlot(TRudFeszRec& r, int32_t slot, float v);
// Points of the smallest and largest normal stress; ties keep the earlier.
void FindStressPoints(TRudFeszRec& r);
// One section's stresses from its force record (N, Vy, Vz, Tx, My, Mz). A
// section whose area or Iy·Iz − Iyz² is zero or not finite gives zeros and
// no stress points; one with more than nine points uses the first nine. A
// stress that would be no number or beyond a single's range (a damaged
// record) is 0.
TRudFeszRec BeamSectionStresses(const TSzelvenyRec& section, const TRudIgeRec& force);

class TRudFeszObj : public TByteIndexFile {
 public:
  TRudFeszObj(TKorvDataBase& db, TRudIgeObj& forces) : db_(db), forces_(forces) {}
  ~TRudFeszObj() override = default;
  void Create(int32_t beamCount);
  void Clear() { TByteIndexFile::Clear(); }
  bool Empty() const { return Count() == 0; }
  // The stresses of every result of the force object.
  void Build();
  int32_t BeamCount() const { return beamCount_; }
  // Same entries and record numbers as the forces; false and zeros outside.
  bool GetIndexEntry(int32_t result, int32_t beam, TResultIndexRec& e) const;
  bool GetRecord(int64_t record, TRudFeszRec& r) const;
  // Section 1.. of (result or extreme kind, beam).
  bool GetStress(int32_t result, int32_t beam, int32_t section, TRudFeszRec& r) const;

 protected:
  TKorvDataBase& db_;
  TRudIgeObj& forces_;
  int32_t beamCount_ = 0;
};

class TBurkRudFeszObj : public TRudFeszObj {
 public:
  TBurkRudFeszObj(TKorvDataBase& db, TStatikaIEredmObj& set, TRudFeszObj& perCase, TRudIgeObj& forces)
      : TRudFeszObj(db, forces), set_(set), perCase_(perCase) {}
  void Create(int32_t beamCount);
  void Clear();
  // Builds the per-case stresses when missing, clears and builds.
  void Prepare();
  bool GetSource(int64_t record, TRudFeszSourceRec& s) const;

 protected:
  TStatikaIEredmObj& set_;
  TRudFeszObj& perCase_;
  TSwapFile source_;
};

class TMertRudFeszObj : public TBurkRudFeszObj {
 public:
  // Slots 1..6 and 7..11 each have the combinations of six components.
  using TCombRec = std::array<TGoverningCombRec, 2>;
  using TBurkRudFeszObj::TBurkRudFeszObj;
  void Create(int32_t beamCount);
  void Clear();
  // False, building nothing, when the model's load cases do not fit a
  // member set (BuildError says so).
  bool Build();
  const std::string& BuildError() const { return buildError_; }
  bool BuildFailed() const { return buildFailed_; }
  bool GetCombinationRecord(int64_t record, TCombRec& c) const;
  // The combination governing the stress of result id 37..41 (the minimum
  // point's, the maximum point's or the minimum point's again, tau y, tau
  // z) at a section of the beam on a line: its label and the concurrent
  // stresses.
  void Explain(int32_t line, int32_t resultId, int32_t section, int32_t extremeKind, std::string& text,
               TRudFeszRec& record);
  void ExplainBeam(int32_t beam, int32_t resultId, int32_t section, int32_t extremeKind, std::string& text,
               TRudFeszRec& record);

 private:
  TSwapFile combinations_;
  std::string buildError_;
  // The load groups the rebuilds read, kept until the model changes.
  TGoverningModelCache model_;
  bool buildFailed_ = false;
};
