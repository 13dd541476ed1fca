// How many vibration modes a model can give before it is analysed: the
// eigensolver finds at most one mode for every three freedoms that carry
// mass (with masses lumped at the nodes), so the vibration dialog offers
// no more than that.
#pragma once

#include <cstdint>

class TKorvDataBase;

// The translations of nodes that surely carry mass and move: ends and corners
// of elements whose material has a density, nodes with concentrated masses;
// without nodes held by supports and translations held in the node. Never
// more than the solver counts, so the modes it allows are never too many.
int64_t FreeMassTranslations(TKorvDataBase& db);
// At most one mode for three of them, at least one.
int32_t ModesTheMassesAllow(TKorvDataBase& db);
// The first offer of the vibration dialog: six modes, fewer when the model allows fewer.
int32_t DefaultVibrationModes(TKorvDataBase& db);
