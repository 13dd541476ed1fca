// The Romanian code's beam design: the working-condition factors of the
// materials, the limit depth of the compression zone, the shear and torsion
// design of one point (inclined cracks, the stirrup spacing found by
// stepping down) and the code's own smoothing of the spacings. Bending, the
// envelopes, the span and support rules and the minimum steel by beam type
// are the common run's.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamRuleValues.h"

// What the Romanian shear and torsion design of a point reads (m, kN,
// kN/m²).
struct TStasShearValues {
  double b = 0, h = 0;     // web width, height
  double ua = 0, uf = 0;   // bottom and top bars from their faces
  int32_t nw = 0;          // stirrup legs
  double Asw1 = 0;         // area of one stirrup leg, π·φw²/4
  double Rt = 0;           // concrete's design tensile strength × mbt
  double Ra = 0;           // longitudinal steel's design strength
  double Rat = 0;          // stirrup steel's design strength × its coefficient
};

// The step of the stirrup spacing search (m).
constexpr double kStasSpacingStep = 0.005;

// Beam types of the seismic classes whose critical zones at the supports and
// at the span's negative moment the run does not apply: the run names them
// in its warnings instead of passing over them.
bool StasBeamTypeAsksCriticalZones(int32_t beamType);

// The shear and torsion design of one point: reads |w.V| (the unreduced
// shear), w.Mv, w.T and w.Agov; writes w.Shear (S, Sg, Smax, R1 = c,
// R2 = Qb, R3 = Qsw, Code; Q stays 0) and w.Torsion (T, Q = τr, ST, Asl).
// critical: the rules of a seismic critical zone (stress limit 2, closer
// maximum spacing, reduced concrete term). Torsion on a section whose bar
// distances leave no core inside the stirrups fails with kGerNoTorsionCore.
void DesignStasShear(const TStasShearValues& v, TGerPointWork& w, bool critical = false);

class TSTAS_GerSzam : public TSzabvGerSzam {
 public:
  double LimitBlockDepth(double d) const override;
  void BeginRun() override;
  void EndRun() override;
  void MarkSupportZones() override;
  void MarkSpanZone(int32_t point) override;
  void SmoothSpacings() override;
  void MinimumSteelRule(TGerPointWork& w, double d) const override;
  bool PrepareCase(int32_t c) override;
  void DesignShear(TGerPointWork& w) const override;

  // The beam classification the critical zones hang on: above 1 the zones
  // are flagged. The run never sets it, so it stays 0.
  void SetCriticalClass(int32_t value) { criticalClass_ = value; }
  // The flag of point j (1-based) during a run.
  bool IsCritical(int32_t j) const { return !zones_.empty() && zones_[size_t(j - 1)] != 0; }

  const TStasShearValues& ShearValues() const { return shear_; }

 private:
  TStasShearValues shear_{};
  int32_t beamType_ = 0;
  double xi0_ = 0;
  bool strengthsGiven_ = false;  // Rt, Ra and Rat above zero
  int32_t criticalClass_ = 0;
  std::vector<uint8_t> zones_;  // one flag per point while a run lasts
};
