// The steps every result query shares: the static set asked for, the change
// kinds it requests, the extreme of an envelope or governing case, the
// result point of a surface hit, the vector lengths of a six-component
// record and the name of a result.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/core/ResultQueries.h"

class TKorvDataBase;
class TStatikaIEredmObj;

namespace rq {

// 1 the linear static set, any other value the nonlinear; null without
// result sets.
TStatikaIEredmObj* StaticSet(TKorvDataBase& db, uint8_t resultSet);

// Brings the derived results up to date: the base kind, with the
// envelope's kind for case kinds 1..3 and the governing kind for 4..6, and
// a further kind the query reads (a kind below 0 is not requested).
void Request(TKorvDataBase& db, uint8_t caseKind, int base, int envelope, int governing, int further = -1);

// The extreme (1 minimum, 2 maximum) an envelope or governing query asks
// for, 0 for any other case.
constexpr int32_t ExtremeOf(int32_t caseNo) { return caseNo == 1 || caseNo == 2 ? caseNo : 0; }

// An envelope or governing query for this component can be answered: the
// component has such values and its slot lies in 1..slots.
bool HasSlot(int32_t component, int32_t slot, int32_t slots);

// The result point of a surface query and its surface: a corner (hit on a
// node), an edge middle (hit on a line) or the centre (hit on the surface);
// 0 when the hit names no surface or no corner or edge of it.
int32_t SurfacePoint(TKorvDataBase& db, const TAzonositasRec& query, int32_t& surface);

// The line of a hit on a bar point (object kinds 2 and 3) with one of the
// kinds in the mask (bit k: line kind k); 0 otherwise.
int64_t BarLine(TKorvDataBase& db, const TAzonositasRec& query, uint16_t kinds);

// Six components (read from packed records, so taken as bytes) and the
// lengths of the first and the second three.
inline void CompleteLengths(const void* sixFloats, TResultValues8& out) {
  float six[6];
  std::memcpy(six, sixFloats, sizeof six);
  for (int k = 0; k < 6; ++k) out.v[k] = six[k];
  out.v[6] = float(std::sqrt(double(six[0]) * six[0] + double(six[1]) * six[1] + double(six[2]) * six[2]));
  out.v[7] = float(std::sqrt(double(six[3]) * six[3] + double(six[4]) * six[4] + double(six[5]) * six[5]));
}

// The name of result `result` of the set (nonlinear: with its load factor).
void NameResult(const TStatikaIEredmObj& set, int32_t result, std::string& caseName);

}  // namespace rq
