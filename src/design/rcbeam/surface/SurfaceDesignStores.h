// The design result stores of one model database: the required surface
// reinforcement, the check of placed reinforcement and the crack widths. The model makes them with its result sets through the
// factory InstallSurfaceDesignStores installs, forgets their results on the
// change notices, and asks them for point records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/surface/RepedesObj.h"
#include "design/rcbeam/surface/RepedesReaders.h"
#include "design/rcbeam/surface/SurfaceDesignSource.h"
#include "design/rcbeam/surface/VasalasEllObj.h"
#include "design/rcbeam/surface/VasalasEllReaders.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "model/core/DesignResultReader.h"
#include "model/core/DesignStoreOwner.h"

class TKorvDataBase;

// What the required reinforcement reads of a model database and its static
// result sets, and where its messages go.
class TModelSurfaceSource : public TSurfaceDesignSource {
 public:
  explicit TModelSurfaceSource(TKorvDataBase& db) : db_(db) {}

  TDBSzabvanyObj& Code() override;
  int32_t ElementCount() const override;
  int32_t Corners(int32_t i) const override;
  int32_t Kind(int32_t i) const override;
  bool AnyReinforcementParams() const override;
  bool DesignData(int32_t i, TSurfaceDesignData& data) const override;
  int32_t MaterialCheck(int32_t i, int32_t& index) const override;
  bool ParameterData(const TSurfaceParamBytes& params, TSurfaceDesignData& data) const override;
  int32_t CaseCount(int32_t analysisKind) const override;
  bool InEnvelope(int32_t analysisKind, int32_t s) const override;
  bool Forces(int32_t analysisKind, int32_t s, int32_t i,
              TSurfacePointForces (&forces)[kVasalasPoints]) const override;
  bool GoverningForces(int32_t i, int32_t extreme, int32_t component, int32_t point, TSurfacePointForces& design,
                       TSurfacePointForces& service) override;
  bool GoverningCombination(int32_t i, int32_t extreme, int32_t component, int32_t point, uint8_t& leading,
                            uint8_t& leading2, uint8_t (&members)[kVasalasCaseSetBytes]) override;
  void PrepareResults(int32_t caseKind) override;
  bool MessagesPending() const override;
  void ClearErrors() override;
  void AddError(int32_t id, int32_t value, int32_t secondValue, const std::string& text) override;
  void Finish() override;
  void ProgressBegin(int32_t textId, double maximum) override;
  void ProgressStep() override;
  void ProgressEnd() override;

 private:
  TKorvDataBase& db_;
};

// What the check of placed reinforcement reads of a model database: the
// design data, forces and governing forces through the required
// reinforcement's source, the placed layers from the surface elements'
// placed reinforcement.
class TModelCheckSource : public TVasalasEllSource {
 public:
  explicit TModelCheckSource(TModelSurfaceSource& surfaces, TKorvDataBase& db) : surfaces_(surfaces), db_(db) {}

  // Called before every request: the results of the case kind are made
  // ready when the check recomputes, and the refusals are reported once
  // per cause within one computation.
  void BeginRequest(uint8_t caseKind);
  // Whether the check computed since BeginRequest.
  bool Recomputed() const { return computations_ != requestStart_; }
  // The computations of the check so far.
  int32_t Computations() const { return computations_; }

  int64_t ElementCount() const override;
  int32_t CornerCount(int64_t e) const override;
  bool AnyParams() const override;
  bool Designable(int64_t e, std::vector<TVasalasEllMessage>& messages) override;
  bool HasParams(int64_t e) const override;
  void DesignData(int64_t e, TSurfaceDesignData& data) const override;
  void LayerItems(int64_t e, int32_t layer, TBarDistribution& items) const override;
  std::vector<int32_t> Cases(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) const override;
  void CaseForces(uint8_t analysisKind, int32_t c, int64_t e, TSurfaceForceRec (&forces)[9]) const override;
  std::vector<TVasalasEllForcePair> GoverningPairs(uint8_t analysisKind, uint8_t caseKind, int64_t e,
                                                   int32_t p) const override;
  void StartProgress(int32_t text, int64_t maximum) override;
  void AdvanceProgress() override;
  void EndProgress() override;

 private:
  TModelSurfaceSource& surfaces_;
  TKorvDataBase& db_;
  uint8_t caseKind_ = 0;
  mutable int32_t computations_ = 0;
  int32_t requestStart_ = 0;
  uint8_t reportedKinds_ = 0;
  std::vector<int32_t> reportedMaterials_, reportedSteels_;
};

// What the crack widths read of a model database: the design data, forces
// and governing combinations through the required reinforcement's source,
// the placed layers, the envelope's cases; its messages are shown when the
// crack messages are pending.
class TModelCrackSource : public TRepedesSource {
 public:
  TModelCrackSource(TModelSurfaceSource& surfaces, TKorvDataBase& db) : surfaces_(surfaces), db_(db) {}

  TDBSzabvanyObj& Code() override { return surfaces_.Code(); }
  int32_t ElementCount() const override { return surfaces_.ElementCount(); }
  int32_t Corners(int32_t i) const override { return surfaces_.Corners(i); }
  int32_t Kind(int32_t i) const override { return surfaces_.Kind(i); }
  bool AnyReinforcementParams() const override { return surfaces_.AnyReinforcementParams(); }
  bool DesignData(int32_t i, TSurfaceDesignData& data) const override { return surfaces_.DesignData(i, data); }
  int32_t MaterialCheck(int32_t i, int32_t& index) const override { return surfaces_.MaterialCheck(i, index); }
  void LayerItems(int32_t i, int32_t layer, TBarDistribution& items) const override;
  int32_t CaseCount(int32_t analysisKind) const override { return surfaces_.CaseCount(analysisKind); }
  bool InEnvelope(int32_t analysisKind, int32_t s) const override { return surfaces_.InEnvelope(analysisKind, s); }
  bool Forces(int32_t analysisKind, int32_t s, int32_t i,
              TSurfacePointForces (&forces)[kVasalasPoints]) const override {
    return surfaces_.Forces(analysisKind, s, i, forces);
  }
  bool EnvelopeCases(int32_t analysisKind, int32_t i, int32_t extreme,
                     int32_t (&cases)[kVasalasPoints][6]) const override;
  bool GoverningEntry(int32_t i, int32_t extreme, int32_t component, int32_t point, TRepedesEntry& entry) override;
  void PrepareResults(int32_t caseKind) override { surfaces_.PrepareResults(caseKind); }
  void ClearErrors() override;
  void AddError(int32_t id, int32_t value, int32_t secondValue) override;
  void Finish() override;
  void ProgressBegin(int32_t textId, double maximum) override { surfaces_.ProgressBegin(textId, maximum); }
  void ProgressStep() override { surfaces_.ProgressStep(); }
  void ProgressEnd() override { surfaces_.ProgressEnd(); }

 private:
  TModelSurfaceSource& surfaces_;
  TKorvDataBase& db_;
};

// The stores also answer the model's design result reader (the scales of
// the reinforcement components) from what they computed last; the stores of
// the model made last are the ones installed.
class TSurfaceDesignStores : public TDesignStoreOwner, public TDesignResultReader {
 public:
  explicit TSurfaceDesignStores(TKorvDataBase& db);
  ~TSurfaceDesignStores() override;
  TSurfaceDesignStores(const TSurfaceDesignStores&) = delete;
  TSurfaceDesignStores& operator=(const TSurfaceDesignStores&) = delete;

  bool RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                             uint8_t& status) const override;
  bool ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16], uint8_t& status) const override;
  bool CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const override;

  // Forgetting the required reinforcement tells the views to draw it anew.
  void Clear(bool required, bool check, bool cracks, bool steel) override;
  bool Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
            std::string& caseName) override;

  // The required reinforcement of the model.
  TVasalasObj& Required() { return required_; }
  // The check of placed reinforcement of the model.
  TVasalasEllObj& Check() { return check_; }
  // Makes the check valid for the request; the messages of a computation
  // are shown when they are due.
  void UpdateCheck(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex);
  TModelCheckSource& CheckSource() { return checkSource_; }
  // The crack widths of the model.
  TRepedesObj& Cracks() { return cracks_; }
  // Whether element i (1..) has reinforcement parameters and the design code
  // designs its kind.
  bool DesignsSurface(int64_t i);
  TKorvDataBase& Model() { return db_; }

 private:
  // The check's point record of the request; its messages shown when due.
  bool ReadCheck(const TDesignResultAsk& ask, void* record, int32_t bytes);
  bool CheckMessagesDue() const;
  void ShowCheckMessages(bool due);

  TKorvDataBase& db_;
  TModelSurfaceSource source_;
  TVasalasObj required_;
  TModelCheckSource checkSource_;
  TVasalasEllObj check_;
  TVasalasEllResultReader checkReader_;
  TVasalasEllHintSource checkHints_;
  TModelCrackSource crackSource_;
  TRepedesObj cracks_;
  TRepedesHintSource crackHints_;
};

// The stores of a model database, as the model's factory makes them.
std::unique_ptr<TDesignStoreOwner> MakeSurfaceDesignStores(TKorvDataBase& db);
// Every model database made from now on owns surface design stores.
void InstallSurfaceDesignStores();
// The stores of a model (null when the model has none, or others).
TSurfaceDesignStores* SurfaceDesignStoresOf(TKorvDataBase& db);
