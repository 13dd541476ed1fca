#include "design/rcbeam/surface/VasalasEllReaders.h"

#include <cstring>

bool TVasalasEllHintSource::CheckRecord(int64_t surface, TVasalasEllRec& record) const {
  return store_.GetRecord(surface, record);
}

int32_t TVasalasEllHintSource::CheckError(int64_t surface, int32_t point, int32_t direction) const {
  return store_.GetError(surface, point, direction);
}

bool TVasalasEllResultReader::ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16],
                                                 uint8_t& status) const {
  TVasalasEllRec record;
  if (point < 1 || point > 9 || !store_.GetRecord(surface, record)) return false;
  const TVasalasEllPoint& p = record.Points[point - 1];
  std::memcpy(pairs, p.Pairs, sizeof pairs);
  status = uint8_t(p.State);
  return true;
}
