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

bool VasalasEllReadPoint(TVasalasEllObj& store, TDBSzabvanyObj& code, TVasalasEllSource& source,
                         const TDesignResultAsk& ask, void* record, int32_t bytes, bool reportErrors) {
  if (ask.Kind != drkReinforcementCheck || record == nullptr || bytes != int32_t(sizeof(TVasalasEllPoint)) ||
      ask.Point < 1 || ask.Point > 9)
    return false;
  store.Update(code, source, ask.ResultSet, ask.CaseKind, ask.Case, reportErrors);
  TVasalasEllRec r;
  if (!store.GetRecord(ask.Entity, r)) return false;
  std::memcpy(record, &r.Points[ask.Point - 1], sizeof(TVasalasEllPoint));
  return true;
}
