// The labels of the force diagrams and the result curves of a chain.
// Placeholder bodies until the label rules are written.
#include "design/rcbeam/beam/BeamChain.h"

void TBeamChain::FindForceLabels() {
  for (auto& list : ForceLabels) list.clear();
}

void TBeamChain::FindResultExtremes() {
  for (auto& list : ResultLabels) list.clear();
  ResultMin.fill(0);
  ResultMax.fill(0);
}
