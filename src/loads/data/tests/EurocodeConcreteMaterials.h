// The concrete and bar steel of the concrete design tests and use cases:
// C30/37 with alpha_cc = 1.0 (fcd = 30 / 1.5 = 20 N/mm², eps_c2 = 2 per mille,
// eps_cu2 = 3.5 per mille) and B500 with gamma_s = 1.15 (fyd = 434.78 N/mm²,
// Es = 200 000 N/mm², eps_ud = 0.9 x 5 % = 0.045), both of the Eurocode's own
// material library code.
#pragma once

#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/MaterialRecords.h"

inline TMaterialRec EurocodeC3037() {
  TMaterialRec c{};
  c.Name.Set("C30/37");
  c.Kind = kMaterialConcrete;
  c.Standard = MaterialCodeNumber(dcEurocode);
  c.Ex = 3.2e7;
  c.Poisson = 0.2;
  SetMaterialValue(c, 173, 20000);
  SetMaterialValue(c, 189, 0.002);
  SetMaterialValue(c, 205, 0.002);
  SetMaterialValue(c, 213, 0.0035);
  SetMaterialValue(c, 221, 30000);
  SetMaterialValue(c, 229, 1.5);
  SetMaterialValue(c, 237, 1.0);
  return c;
}

inline TRebarSteelRec EurocodeB500() {
  TRebarSteelRec s{};
  s.Name.Set("B500");
  s.Standard = MaterialCodeNumber(dcEurocode);
  s.E = 2e8;
  s.Strength = 500000.0 / 1.15;
  s.Strain1 = s.Strength / 2e8;
  s.Strain2 = 0.045;
  return s;
}
