// The model the tests of a model's surface design stores work on.
#pragma once

#include <cstdint>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

// A 2 x 3 grid of plates whose parameters name a concrete beyond the
// material table.
inline void SurfStoresTestPlatesWithUnknownConcrete(TKorvDataBase& db) {
  fixture::BuildGrid(db, 3, 4, false);
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    TSurfaceRec r;
    db.Surfaces().GetSurface(i, r);
    r.Kind = ekPlate;
    db.Surfaces().Put(i, &r);
    TReinforcementParamRec p{};
    p.Defined = 1;
    p.Thickness = 0.2f;
    p.Concrete = 99;
    p.RebarSteel = 1;
    db.Surfaces().Params().PutParams(i, p);
  }
}
