// What the result store knows of the result ids (components 1 to 188): which
// components have envelope and governing values, and how the surface stress
// ids split into a layer and a stress. The result texts and the model's
// result queries both answer through these, so the two never disagree.
#pragma once

#include <cstdint>

// False for ids 0 and below and for the components that have no envelope
// (or no governing result): 7, 8, 48, 49, 56, 57, 61, 122 to 129, 169, 170.
// Ids above 175 have one.
bool ResultIdHasEnvelope(int32_t id);
// Surface stresses, nine ids per layer from 87: (layer 1..3, stress 1..9);
// every other id gives (1, 1).
void SplitStressResultId(int32_t id, int32_t& layer, int32_t& stress);
