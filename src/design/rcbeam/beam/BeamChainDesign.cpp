// The design request of a chain, its run and the result curves.
// Placeholder bodies until the design run is written.
#include "design/rcbeam/beam/BeamChain.h"

int32_t TBeamChain::RunDesign(TKorvDataBase&) {
  DesignDone = false;
  return 0;
}

void TBeamChain::PrepareDesignInput() {}

void TBeamChain::FillResultCurves() {
  for (auto& curve : ResultCurves) curve.clear();
  BendingCodes.clear();
  ShearCodes.clear();
}
