// The structural member chains of the selected line elements as the steel
// parameter dialog and tool use them: each chain is the run of line numbers
// of one member from one end to the other. Mode 1 ends a member where other
// lines meet or a nodal support is; mode 0 runs through such nodes.
#pragma once

#include <cstdint>
#include <vector>

class TKorvDataBase;

using TSteelChains = std::vector<std::vector<int32_t>>;

// The chains of the selected trusses, beams and ribs in the mode; the line
// selection is as it was afterwards.
TSteelChains FindSteelChains(TKorvDataBase& db, uint8_t mode);
// The length of a chain: the sum of its lines' lengths (numbers outside the
// line table skipped).
double SteelChainLength(const TKorvDataBase& db, const std::vector<int32_t>& chain);
// The smallest chain length, 0 when there is no chain.
double ShortestSteelChain(const TKorvDataBase& db, const TSteelChains& chains);
