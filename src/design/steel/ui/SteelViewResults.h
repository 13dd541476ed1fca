// What the views read of the steel design results: one reader per model,
// static analysis kind and envelope kind, holding no records of its own. A
// walk over the steel components brings the model's steel results up to
// date for the shown case first; the reads then answer from them. Every
// other read goes to the reader installed before (the surface design's).
#pragma once

#include <array>
#include <cstdint>

#include "ui/views/ViewData.h"

class TKorvDataBase;

class TSteelViewResults : public TViewDesignResults {
 public:
  // next: the reader of the same model and kinds installed before; may be
  // null.
  TSteelViewResults(TKorvDataBase& db, uint8_t analysisKind, uint8_t envelopeKind, const TViewDesignResults* next)
      : db_(db), analysisKind_(analysisKind), envelopeKind_(envelopeKind), next_(next) {}

  void Prepare(int32_t group, int32_t result) const override;
  bool DesignsSurface(int64_t surface) const override;
  bool Reinforcement(int64_t surface, TSurfaceRebarRec& r) const override;
  bool Cracks(int64_t surface, TCrackWidthRec& r) const override;
  bool ReinforcementCheck(int64_t surface, TRebarCheckRec& r) const override;
  bool SteelLineEntry(int64_t line, TSteelLineEntry& e) const override;
  bool SteelRecord(int64_t record, TSteelDesignRec& r) const override;
  float PlacedAmount(int64_t surface, int32_t layer) const override;
  bool ShowsSecondValue(int32_t id) const override;
  bool SteelCheckGroups(std::array<int32_t, 3>& counts) const override;

 private:
  const TViewDesignResults& Next() const { return next_ ? *next_ : NoDesignResults(); }

  TKorvDataBase& db_;
  uint8_t analysisKind_, envelopeKind_;
  const TViewDesignResults* next_;
};

// The reader of a model for BindDesignResultsProc; null without a model or
// for an analysis kind without steel design.
const TViewDesignResults* BindSteelViewResults(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind);
// The views read the steel design results of their models from now on,
// beside what the reader installed before gives (installing twice wraps
// once).
void InstallSteelViewResults();
