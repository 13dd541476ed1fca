// The support zones of the force diagrams: the reduced and plain point
// lists, their densification, envelopes and extremes.
#include "design/rcbeam/beam/BeamChain.h"

void TBeamChain::BuildDiagrams() {
  ReduceAtSupports();
  Densify(0.02);
  FindForceExtremes();
}

void TBeamChain::ReduceAtSupports() {}
void TBeamChain::Densify(double) {}
void TBeamChain::ShiftSupportPoints(int32_t, int32_t) {}
void TBeamChain::FindForceExtremes() {
  FindForceEnvelopes();
  FindForceLabels();
}
void TBeamChain::FindForceEnvelopes() {}
