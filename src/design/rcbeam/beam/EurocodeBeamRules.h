// The Eurocode beam design rules (and those of its variant): the material
// values of a case and the shear and torsion design of a point (standard
// method or variable strut inclination, thin-walled closed section for
// torsion, crack control by the spacing of links).
#pragma once

#include <cstdint>

#include "design/rcbeam/beam/BeamDesignRecords.h"

class TEC2_GerSzam : public TSzabvGerSzam {
 public:
  void MinimumSteelRule(TGerPointWork& w, double d) const override;
  bool PrepareCase(int32_t c) override;
  int32_t ReservedQuery() const override { return 0; }
  void DesignShear(TGerPointWork& w) const override;
};

// The minimum shear reinforcement ratio of the Eurocode for the steel's
// fyk and the concrete's fck (both kN/m²).
double EurocodeMinimumShearRatio(double fyk, double fck);
