// The load groups of the analysis tests that build combinations: case 1 in
// a permanent group, the other cases in a variable one.
#pragma once

#include <cstdint>

#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

// Group 1 "G" permanent (factors 1.35 / 1.0) holds case 1, group 2 "Q"
// variable (1.5, combination factor 0.7, 1.0) cases 2..cases; the design
// code of those factors.
inline void SetPermanentAndVariableCases(TKorvDataBase& db, int32_t cases) {
  TTeherCsoportRec g{};
  TDBTeherCsoportObj::SetGroupName(g, "G");
  g.Kind = gkPermanent;
  g.Factors[0] = 1.35;
  g.Factors[1] = 1.0;
  db.LoadGroups().AddGroup(g);
  TTeherCsoportRec q = g;
  TDBTeherCsoportObj::SetGroupName(q, "Q");
  q.Kind = gkVariable;
  q.Factors[0] = 1.5;
  q.Factors[2] = 0.7;
  q.Factors[5] = 1.0;
  db.LoadGroups().AddGroup(q);
  for (int32_t c = 1; c <= cases; ++c) {
    TTeherEsetRec r{};
    db.LoadCases().GetLoadCase(c, r);
    r.Group = uint8_t(c == 1 ? 1 : 2);
    db.LoadCases().PutZeroGap(c, &r);
  }
  db.ModelSettings.DesignCode = 2;
  db.ModelSettings.Reserved1096 = 1;
}
