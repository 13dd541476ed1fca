// The result objects a view binds, read from the model's result sets: the
// per-case objects of a static set, its envelopes (results 1 minimum, 2
// maximum) or its governing combinations, or the mode shapes of a
// vibration or buckling set.
#pragma once

#include <cstdint>

#include "ui/views/ViewData.h"

class TStatikaIEredmObj;

class TStoreResultObjects : public TViewResultObjects {
 public:
  TStoreResultObjects(TKorvDataBase& db, uint8_t analysisKind, uint8_t envelopeKind)
      : db_(db), kind_(analysisKind), envelope_(envelopeKind) {}

  bool Translation(int32_t kind, int64_t index, int32_t result, TVector3& t) const override;
  void BarSections(int64_t line, int32_t result, int32_t group, std::vector<TBarSection>& sections) const override;
  bool Displacement(int32_t kind, int64_t index, int32_t result, TDisplacementValues& v) const override;
  void BeamSections(int32_t beam, int32_t result, int32_t group, std::vector<TBeamSectionValues>& s) const override;
  void BeamStresses(int32_t beam, int32_t result, std::vector<TRudFeszRec>& s) const override;
  bool TrussForce(int32_t truss, int32_t result, float& v) const override;
  bool TrussStress(int32_t truss, int32_t result, float& v) const override;
  bool SurfaceForces(int64_t surface, int32_t result, TFelIgeRec& r) const override;
  bool SurfaceDerived(int64_t surface, int32_t result, TFelIgeDerivRec& r) const override;
  void SurfaceDerivedRun(int64_t first, int32_t n, int32_t result, TFelIgeDerivRec* r, uint8_t* ok) const override;
  bool SurfaceDerivedAt(int64_t surface, int32_t result, int32_t point, TFelIgeDerivPont& r) const override;
  bool SurfaceVariations(int64_t surface, int32_t result, TFelIgeRangeRec& r) const override;
  bool SurfaceBedModuli(int64_t surface, int32_t result, TFelNLRugModRec& r) const override;
  void SupportForces(int64_t support, int32_t result, std::vector<TSupportForceValues>& f) const override;
  bool BeamBed(int32_t ordinal, int32_t result, TRudAgyReaRec& r) const override;
  bool RibBed(int32_t ordinal, int32_t result, TBordaAgyReaRec& r) const override;
  bool SpringForces(int32_t spring, int32_t result, TRugoIgeRec& r) const override;
  bool GapForce(int32_t gap, int32_t result, float& v) const override;

  TKorvDataBase& Database() const { return db_; }
  uint8_t AnalysisKind() const { return kind_; }
  uint8_t EnvelopeKind() const { return envelope_; }

 private:
  // The static set of the analysis kind; null for modes or without results.
  TStatikaIEredmObj* StaticSet() const;
  // Envelope objects for kinds 1 to 3, governing ones for 4 to 6 of the
  // linear set; the nonlinear set stores its governing results as cases.
  bool Enveloped() const { return envelope_ >= 1 && envelope_ <= 3; }
  bool Governing() const { return envelope_ >= 4 && envelope_ <= 6 && kind_ == 1; }
  TKorvDataBase& db_;
  uint8_t kind_, envelope_;
};

// The objects of the model's result set of an analysis kind and envelope
// kind, for BindResultObjectsProc; null without a model.
const TViewResultObjects* BindStoreResultObjects(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind);

// Asks the model's result sets to build what a view needs to show the
// group of an analysis kind and envelope kind (resultants, envelopes,
// governing values, stresses, surface forces and their variations).
void RequestViewResults(TKorvDataBase& db, uint8_t analysisKind, uint8_t envelopeKind, int32_t group);
