#include "design/rcbeam/surface/RepedesReaders.h"

#include <algorithm>
#include <cstring>
#include <iterator>

bool RepedesCrackWidths(const TRepedesObj& store, int64_t surface, int32_t point, int32_t half, float (&values)[4]) {
  std::fill(std::begin(values), std::end(values), 0.0f);
  TRepedesPontRec p;
  if (half < 1 || half > 2 || !store.GetPointRecord(surface, point, p)) return false;
  const TRepedesOldalRec& f = p.Face[half - 1];
  values[0] = f.W1;
  values[1] = f.W2;
  values[2] = f.Ws1;
  values[3] = f.Ws2;
  return true;
}

int32_t RepedesComponentFace(int32_t component) { return (component - repedes::kFirstComponent) % 2 == 0 ? 1 : 2; }

bool RepedesReadPoint(TRepedesObj& store, const TDesignResultAsk& ask, void* record, int32_t bytes,
                      int32_t& caseNumber) {
  caseNumber = 0;
  if (ask.Kind != drkCrackWidth || record == nullptr || bytes != int32_t(sizeof(TRepedesPontRec)) || ask.Point < 1 ||
      ask.Point > 9)
    return false;
  store.Update(ask.ResultSet, ask.CaseKind, ask.Case);
  TRepedesPontRec p;
  if (!store.GetPointRecord(ask.Entity, ask.Point, p)) return false;
  std::memcpy(record, &p, sizeof p);
  caseNumber = store.CaseNumber(ask.Entity, ask.Point, RepedesComponentFace(ask.Component));
  return true;
}
