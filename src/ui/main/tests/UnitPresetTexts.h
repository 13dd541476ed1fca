// Unit systems for the tests of the unit dialogs: a uniform system and its
// text as a preset file holds it.
#pragma once

#include <string>

#include "foundation/settings/UnitSystem.h"

namespace unitpresets {

// A system of every quantity kind: unit u, decimals d.
inline std::string SystemText(const std::string& name, int u, int d) {
  std::string s = "[" + name + "]\n";
  for (int k = 1; k <= kQuantityKindCount; ++k)
    s += GetQuantityKey(k) + "=" + std::to_string(u) + ",0," + std::to_string(d) + "\n";
  return s;
}

inline TUnitSystem Uniform(int u, int d) {
  TUnitSystem units{};
  for (int k = 1; k <= kQuantityKindCount; ++k) units[k] = {u, 0, d};
  return units;
}

}  // namespace unitpresets
