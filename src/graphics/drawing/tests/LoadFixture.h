// Load records for the load drawing tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "loads/data/LoadRecords.h"
#include "model/tests/ModelFixture.h"

// A load of the kind on the entity in case 1, with the single values given
// by their offsets in the record.
inline TTeherRec Load(uint8_t kind, int32_t entity, std::initializer_list<std::pair<int, float>> singles) {
  TTeherRec r = fixture::MakeLoad(1, entity, kind);
  for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
  return r;
}
