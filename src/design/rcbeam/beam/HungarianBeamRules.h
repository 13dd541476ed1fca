// The Hungarian code's beam design: the material values of a run and the
// shear and torsion design of one point. Bending, the envelopes, the span
// and support rules and the Hungarian minimum steel are the common run's.
#pragma once

#include <cstdint>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamRuleValues.h"

// What the Hungarian shear and torsion design of a point reads (m, kN,
// kN/m²).
struct TMszShearValues {
  double b = 0, h = 0;     // web width, height
  double ua = 0, uf = 0;   // bottom and top bars from their faces
  int32_t nw = 0;          // stirrup legs
  double Asw1 = 0;         // area of one stirrup leg, π·φw²/4
  double fcd = 0;          // design compressive strength (positive)
  double fctd = 0;         // design tensile strength
  double fyd = 0;          // longitudinal steel
  double fywd = 0;         // stirrup steel
  double Ak = 0, uk = 0;   // torsion core: (b − φw)·(h − φw) and its perimeter
};

// The values of a section and its materials: b, h, ua, uf, φw, nw and the
// design strengths fcd, fctd, fyd, fywd (kN/m²).
TMszShearValues MakeMszShearValues(double b, double h, double ua, double uf, double phiW, int32_t nw, double fcd,
                                   double fctd, double fyd, double fywd);

// The shear and torsion design of one point: reads w.N (signed), |w.Vr|,
// w.Mv and w.T; writes w.Shear (Q = r, S, Sg, Smax, R1 = Vc, R2 = Vmax,
// R3 = VR, Code) and w.Torsion (T, Q = r, ST, Asl). A concrete shear
// resistance that an axial tension would make negative is taken as 0: the
// stirrups then carry the whole shear. Torsion on a section no wider or
// higher than the stirrup diameter (no core) fails with kGerNoTorsionCore.
void DesignMszShear(const TMszShearValues& v, TGerPointWork& w);

class TMSZ_GerSzam : public TSzabvGerSzam {
 public:
  void MinimumSteelRule(TGerPointWork& w, double d) const override;
  bool PrepareCase(int32_t c) override;
  int32_t ReservedQuery() const override { return 0; }
  void DesignShear(TGerPointWork& w) const override;

  const TMszShearValues& ShearValues() const { return shear_; }

 private:
  TMszShearValues shear_{};
  bool strengthsGiven_ = false;  // fcd, fyd and fywd above zero
};
