// What the views read of the surface design results (required
// reinforcement, its check, crack widths): one reader per
// model, static analysis kind and envelope kind, holding no records of its
// own. A walk over the reinforcement brings the model's store up to date for
// the shown result first; the reads then answer from the store.
#pragma once

#include <cstdint>

#include "ui/views/ViewData.h"

class TKorvDataBase;
class TSurfaceDesignStores;

class TSurfaceViewResults : public TViewDesignResults {
 public:
  TSurfaceViewResults(TKorvDataBase& db, uint8_t analysisKind, uint8_t envelopeKind)
      : db_(db), analysisKind_(analysisKind), envelopeKind_(envelopeKind) {}

  void Prepare(int32_t group, int32_t result) const override;
  bool DesignsSurface(int64_t surface) const override;
  bool Reinforcement(int64_t surface, TSurfaceRebarRec& r) const override;
  bool ReinforcementCheck(int64_t surface, TRebarCheckRec& r) const override;
  bool Cracks(int64_t surface, TCrackWidthRec& r) const override;
  float PlacedAmount(int64_t surface, int32_t layer) const override;

 private:
  // The model's stores of the moment (they come and go with its results).
  TSurfaceDesignStores* Stores() const;

  TKorvDataBase& db_;
  uint8_t analysisKind_, envelopeKind_;
};

// The reader of a model for BindDesignResultsProc; null without a model or
// for an analysis kind without surface design (modes).
const TViewDesignResults* BindSurfaceViewResults(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind);
// The views read the required reinforcement of their models from now on.
void InstallSurfaceViewResults();
