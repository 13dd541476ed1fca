// The design result stores of one model database: the required surface
// reinforcement (and, beside it, the check of placed reinforcement when its
// store is built). The model makes them with its result sets through the
// factory InstallSurfaceDesignStores installs, forgets their results on the
// change notices, and asks them for point records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/rcbeam/surface/SurfaceDesignSource.h"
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

  // Forgetting the required reinforcement tells the views to draw it anew.
  void Clear(bool required, bool check, bool cracks, bool steel) override;
  bool Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
            std::string& caseName) override;

  // The required reinforcement of the model.
  TVasalasObj& Required() { return required_; }
  // Whether element i (1..) has reinforcement parameters and the design code
  // designs its kind.
  bool DesignsSurface(int64_t i);
  TKorvDataBase& Model() { return db_; }

 private:
  TKorvDataBase& db_;
  TModelSurfaceSource source_;
  TVasalasObj required_;
};

// The stores of a model database, as the model's factory makes them.
std::unique_ptr<TDesignStoreOwner> MakeSurfaceDesignStores(TKorvDataBase& db);
// Every model database made from now on owns surface design stores.
void InstallSurfaceDesignStores();
// The stores of a model (null when the model has none, or others).
TSurfaceDesignStores* SurfaceDesignStoresOf(TKorvDataBase& db);
