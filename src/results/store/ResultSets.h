// The result sets: the entry points to the results of one analysis kind in
// the result file. A static set numbers the results of its entries (linear:
// one per load case, then one per user combination, so result i is case id
// i; nonlinear: a run of increments per analysed case); a vibration or
// buckling set numbers the modes of its entries. Every accessor answers a
// number outside its range with 0, false or a zero-filled record.
//
// The sets own the per-element result objects with their envelopes and
// governing objects, and build the derived results on request (Prepare).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/OwnedPtr.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/ElementValueObj.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/FelAgyReaObj.h"
#include "results/store/FelFeszObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/RacsIgeObj.h"
#include "results/store/RudElmozObj.h"
#include "results/store/RudFeszObj.h"
#include "results/store/RudIgeObj.h"
#include "results/store/TamIgeObj.h"
#include "results/store/TeherKapcsObj.h"

struct TDBChangeSet;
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

  // Binds the set to the result file's blocks and makes its result objects.
  virtual void Open(TPackedFile& file);
  virtual int32_t GetEntryCase(int32_t entry) const;
  virtual int32_t GetCaseEntry(int32_t caseId) const;
  // The model's envelope flags of this set (null without a model store).
  virtual TTeherKapcsObj* GetEnvelopeFlags() const;
  // One descriptor per included result, in result order.
  virtual void GetEnvelopeBlocks(TEredmBlokkList& list) const;
  // The descriptor of result r alone.
  virtual void GetResultBlock(int32_t result, TEredmBlokkList& list) const;
  // Builds the derived results that the request's kinds ask for and that
  // are still empty; false when a builder failed.
  virtual bool Prepare(const TDBChangeSet& request);
  // The caption of result r in descriptors.
  virtual std::string ResultCaption(int32_t result) const;
  // Empties the envelopes / the governing objects (the model's change
  // notice); the next request builds them again.
  virtual void ClearEnvelopes();
  virtual void ClearGoverning();

  // The reaction components present in the model: springs (6 flags), nodal
  // and line supports (8: six components, more than one translation, more
  // than one rotation), surface supports (3); whether any is set.
  bool GetSpringComponents(std::array<bool, 6>& flags) const;
  bool GetNodeSupportComponents(std::array<bool, 8>& flags) const;
  bool GetLineSupportComponents(std::array<bool, 8>& flags) const;
  bool GetSurfaceSupportComponents(std::array<bool, 3>& flags) const;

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

  // Displacements of nodes, line midpoints and surface centres (by
  // TDispEntity): per case, envelope, governing (governing: linear set; the
  // nonlinear set's read what its run stored).
  std::array<TOwnedPtr<TElmozdulasObj>, 3> Displacements;
  std::array<TOwnedPtr<TBurkElmozdulasObj>, 3> DisplacementEnvelopes;
  std::array<TOwnedPtr<TMertElmozdulasObj>, 3> GoverningDisplacements;
  // Beam internal forces (governing: linear set only).
  TOwnedPtr<TRudIgeObj> BeamForces;
  TOwnedPtr<TBurkRudIgeObj> BeamForceEnvelope;
  TOwnedPtr<TMertRudIgeObj> GoverningBeamForces;
  // Displacements of the beams' sections, with envelopes and governing
  // combinations compared in the global axes [0] and the bars' axes [1].
  TOwnedPtr<TRudElmozObj> BarDisplacements;
  std::array<TOwnedPtr<TBurkRudElmozObj>, 2> BarDisplacementEnvelopes;
  std::array<TOwnedPtr<TMertRudElmozObj>, 2> GoverningBarDisplacements;
  // Support forces (governing: linear set only).
  TOwnedPtr<TTamIgeObj> SupportForces;
  TOwnedPtr<TBurkTamIgeObj> SupportForceEnvelope;
  TOwnedPtr<TMertTamIgeObj> GoverningSupportForces;
  // Surface internal forces, opened for the smoothing mode on request, their
  // envelope, and (second-order set) the plate elements' bed moduli.
  TOwnedPtr<TFeluletIgeObj> SurfaceForces;
  TOwnedPtr<TBurkFeluletIgeObj> SurfaceForceEnvelope;
  TOwnedPtr<TFelNLRugModObj> SurfaceBedModuli;
  // Governing surface forces (linear set only): [0] design combinations,
  // [1] combinations without partial factors.
  std::array<TOwnedPtr<TMertFeluletIgeObj>, 2> GoverningSurfaceForces;
  // After a change of the smoothing mode or limits: opened anew on request.
  void ClearSurfaceForces();
  // Bed reactions under the surface elements, read for the smoothing mode
  // (governing: linear set only).
  TOwnedPtr<TFelAgyReaObj> SurfaceBedReactions;
  TOwnedPtr<TBurkFelAgyReaObj> SurfaceBedEnvelope;
  TOwnedPtr<TMertFelAgyReaObj> GoverningSurfaceBeds;
  // Stresses of the surface elements in three layers, worked out from the
  // surface forces on request (governing: linear set only).
  TOwnedPtr<TFelFeszObj> SurfaceStresses;
  TOwnedPtr<TBurkFelFeszObj> SurfaceStressEnvelope;
  TOwnedPtr<TMertFelFeszObj> GoverningSurfaceStresses;
  // Truss axial forces and normal stresses (governing: linear set only).
  TOwnedPtr<TRacsIgeObj> TrussForces;
  TOwnedPtr<TBurkRacsIgeObj> TrussForceEnvelope;
  TOwnedPtr<TMertRacsIgeObj> GoverningTrussForces;
  TOwnedPtr<TRacsFeszObj> TrussStresses;
  TOwnedPtr<TBurkRacsFeszObj> TrussStressEnvelope;
  TOwnedPtr<TMertRacsFeszObj> GoverningTrussStresses;
  // After a change of cross-sections: stresses are built anew on request.
  void ClearStresses();
  // Spring and gap forces, bed reactions of beams and ribs (governing:
  // linear set only).
  TOwnedPtr<TRugoIgeObj> SpringForces;
  TOwnedPtr<TBurkRugoIgeObj> SpringForceEnvelope;
  TOwnedPtr<TMertRugoIgeObj> GoverningSpringForces;
  TOwnedPtr<TKontaktIgeObj> ContactForces;
  TOwnedPtr<TBurkKontaktIgeObj> ContactForceEnvelope;
  TOwnedPtr<TMertKontaktIgeObj> GoverningContactForces;
  TOwnedPtr<TRudAgyReaObj> BeamBedReactions;
  TOwnedPtr<TBurkRudAgyReaObj> BeamBedEnvelope;
  TOwnedPtr<TMertRudAgyReaObj> GoverningBeamBeds;
  TOwnedPtr<TBordaAgyReaObj> RibBedReactions;
  TOwnedPtr<TBurkBordaAgyReaObj> RibBedEnvelope;
  TOwnedPtr<TMertBordaAgyReaObj> GoverningRibBeds;
  // Stresses at the beams' stress points, worked out from the beam forces
  // on request (governing: linear set only).
  TOwnedPtr<TRudFeszObj> BeamStresses;
  TOwnedPtr<TBurkRudFeszObj> BeamStressEnvelope;
  TOwnedPtr<TMertRudFeszObj> GoverningBeamStresses;
  // After a change of the sections: worked out anew on request.
  void ClearBeamStresses();
  // Rib forces of the whole T-section (the plate's share added on loading)
  // and the rib stresses worked out from them on request (governing:
  // linear set only).
  TOwnedPtr<TBordaIgeObj> RibForces;
  TOwnedPtr<TBurkBordaIgeObj> RibForceEnvelope;
  TOwnedPtr<TMertBordaIgeObj> GoverningRibForces;
  TOwnedPtr<TBordaFeszObj> RibStresses;
  TOwnedPtr<TBurkBordaFeszObj> RibStressEnvelope;
  TOwnedPtr<TMertBordaFeszObj> GoverningRibStresses;
  // After a change of the sections: worked out anew on request.
  void ClearRibStresses();

  TKorvDataBase& Database() const { return db_; }
  bool Nonlinear() const { return nonlinear_; }

 protected:
  void OpenIndex(const TPackedFile& file, uint16_t indexBlock);
  void OpenObjects(TPackedFile& file, bool nonlinear);
  void ComputeReactionComponents();
  // The support force objects, and what a request asks of them.
  void OpenSupportObjects(TPackedFile& file, bool nonlinear);
  void OpenBarDisplacementObjects(TPackedFile& file, bool nonlinear);
  bool PrepareBarDisplacements(const TDBChangeSet& request);
  bool PrepareSupports(const TDBChangeSet& request);
  void OpenSurfaceObjects(TPackedFile& file, bool nonlinear);
  bool PrepareSurfaces(const TDBChangeSet& request);
  void OpenSurfaceBedObjects(int32_t surfaces, bool nonlinear);
  bool PrepareSurfaceBeds(const TDBChangeSet& request);
  void OpenSurfaceStressObjects(int32_t surfaces, bool nonlinear);
  bool PrepareSurfaceStresses(const TDBChangeSet& request);
  void ClearSurfaceBedsAndStresses(bool envelopes, bool governing);
  void OpenTrussObjects(TPackedFile& file, bool nonlinear);
  bool PrepareTrusses(const TDBChangeSet& request);
  void OpenElementValueObjects(TPackedFile& file, bool nonlinear);
  bool PrepareElementValues(const TDBChangeSet& request);
  void ClearElementValueEnvelopes();
  void ClearElementValueGoverning();
  void OpenBeamStressObjects(int32_t beams, bool nonlinear);
  bool PrepareBeamStresses(const TDBChangeSet& request);
  void OpenRibObjects(TPackedFile& file, bool nonlinear);
  bool PrepareRibs(const TDBChangeSet& request);
  TKorvDataBase& db_;
  TPackedFile* surfaceFile_ = nullptr;
  bool nonlinear_ = false;
  int32_t entryCount_ = 0;
  int32_t resultCount_ = 0;
  TStepRec step_{};
  std::array<bool, 6> springComponents_{};
  std::array<bool, 8> nodeSupportComponents_{}, lineSupportComponents_{};
  std::array<bool, 3> surfaceSupportComponents_{};
};

enum TDispEntity : int32_t { deNodes = 0, deLines = 1, deSurfaces = 2 };

class TStatikaIIEredmObj : public TStatikaIEredmObj {
 public:
  using TStatikaIEredmObj::TStatikaIEredmObj;
  void Open(TPackedFile& file) override;
  int32_t GetEntryCase(int32_t entry) const override;
  int32_t GetCaseEntry(int32_t caseId) const override;
  TTeherKapcsObj* GetEnvelopeFlags() const override;
  std::string ResultCaption(int32_t result) const override;

  bool GetIncrement(int32_t result, TStepRec& r) const;
  bool GetCaseParams(int32_t entry, TCaseParamsRec& r) const;
  uint8_t GetCaseParamFlag(int32_t entry) const;
  // Whether an increment of the case (its id) holds the bed moduli of a
  // surface on a nonlinear bed.
  bool HasSpringResults(int32_t caseId) const;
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

  virtual void Open(TPackedFile& file);
  // Kind 64 (vibration) or 65 (buckling): the resultants of the mode shapes.
  bool Prepare(const TDBChangeSet& request);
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
  // Mode shapes of nodes, lines and surfaces (by TDispEntity).
  std::array<TOwnedPtr<TElmozdulasObj>, 3> ModeShapes;

 protected:
  struct TBlocks {
    uint16_t entries, modes, params;
    int32_t entryBytes, modeBytes;
    bool vibration;
  };
  void OpenBlocks(TPackedFile& file, const TBlocks& blocks, uint16_t firstShapeBlock);
  int32_t prepareKind_ = 64;
  TKorvDataBase& db_;
  const TPackedFile* file_ = nullptr;
  TBlocks blocks_{};
  std::vector<int32_t> first_, count_, case_;
  int32_t modeTotal_ = 0;
};

class TRezgesIIEredmObj : public TRezgesIEredmObj {
 public:
  using TRezgesIEredmObj::TRezgesIEredmObj;
  void Open(TPackedFile& file) override;
};

class TStabilitasEredmObj : public TRezgesIEredmObj {
 public:
  using TRezgesIEredmObj::TRezgesIEredmObj;
  void Open(TPackedFile& file) override;
};

// The five result sets of the open model, made in this order whenever the
// model database makes its result file or makes the sets anew.
struct TResultSets {
  TOwnedPtr<TStatikaIEredmObj> StatikaI;
  TOwnedPtr<TStatikaIIEredmObj> StatikaII;
  TOwnedPtr<TRezgesIEredmObj> RezgesI;
  TOwnedPtr<TRezgesIIEredmObj> RezgesII;
  TOwnedPtr<TStabilitasEredmObj> Stabilitas;

  TResultSets(TKorvDataBase& db, TPackedFile& file);
  // The sum of the result counts of the five sets.
  int64_t ResultTotal() const;
  // Every set builds what the request asks for; false when one failed.
  bool Prepare(const TDBChangeSet& request);
  void ClearEnvelopes();
  void ClearGoverning();
  void ClearSurfaceForces();
  void ClearStresses();
  void ClearBeamStresses();
};
