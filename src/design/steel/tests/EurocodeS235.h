// The steel of the steel design tests, benches and use cases: S235 of the
// Eurocode's own material library code, every design strength 235 N/mm².
#pragma once

#include <cstdint>

#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/MaterialRecords.h"

inline TMaterialRec EurocodeS235() {
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.Kind = kMaterialSteel;
  m.Standard = MaterialCodeNumber(dcEurocode);
  for (int32_t offset : {173, 181, 189, 197}) SetMaterialValue(m, offset, 235000);
  return m;
}
