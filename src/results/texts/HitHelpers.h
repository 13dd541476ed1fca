// Helpers of the result hints on identification hits: where a hit lies along
// a bar among its result sections, the line hits at a node, and whether a
// bar's steel design parameter set is new among a list of hits.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

// The fraction of the hit within its result section (beams) or half (ribs),
// storing the section index in hit.Hole; -2 for a truss (section 1), -1 for
// other lines. Never infinite or not a number: degenerate bars give 0.
float PositionOnBar(TAzonositasRec& hit);
// Copies of the node's hit, one per element line (kind 7 excluded) that ends
// at the node, as object kind 3 with the line's index.
void CollectLineHitsAtNode(const TAzonositasRec& nodeHit, std::vector<TAzonositasRec>& hits);
// False when a line among the hits has the line's steel design parameter set.
bool IsLineAttrValueUnique(int64_t line, const std::vector<TAzonositasRec>& hits);
