// The extremes of the surface forces and their derived values over runs of
// force records, folded without deriving what cannot move them.
#pragma once

#include "results/store/FeluletIgeObj.h"

class TKorvDataBase;

// Folds one record's forces and derived values into running extremes lo and
// hi (TFeluletIgeObj::kResultExtremeValues each: the forces of every point,
// then the derived values of every point) to the bit as deriving every
// point (DeriveSurfaceRecord) and folding it would: a value replaces an
// extreme only when strictly beyond it. A tensor's principal values are
// worked out only where their bounds can pass the running extreme or the
// seed: a value other records of the same result reach (+-infinity for
// none), which a value must pass strictly to matter. lo and hi are arrays
// apart from each other and from the record.
void FoldSurfaceRecordExtremes(const TKorvDataBase& db, const TFelIgeRec& in, float* lo, float* hi,
                               const float* seedLo, const float* seedHi);
