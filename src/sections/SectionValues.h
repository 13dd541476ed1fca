// The properties of a section as its geometry gives them, without storing
// them: drawing and showing a section never change it, so a torsion
// constant the engineer typed stays until the geometry is edited.
#pragma once

#include <cstdint>
#include <vector>

#include "sections/SectionTorsion.h"
#include "sections/SzelvenyList.h"

// What ComputeProperties of section i would store, into rec; false when there
// is no section i (a section without geometry gives its record as stored).
bool SectionPropertiesOf(TSzelvenyList& list, int32_t i, TSzelvenyRec& rec, float& yc, float& zc, float& i1,
                         float& i2, float& alpha);
// The outline and hole contours of section i as the torsion rules take them.
std::vector<TSolidPiece> SolidPiecesOf(const TSzelvenyList& list, int32_t i);
