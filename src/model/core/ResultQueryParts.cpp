/*
 * Turns a picked object into the indices a result lookup needs, and has the derived results worked
 * out beforehand. Request gathers the wanted change kinds into one set and hands it to
 * ProcessChanges in a single call. SurfacePoint and BarLine answer 0 for a hit they cannot place,
 * so a caller must test for 0 before using the value as an index.
 */
#include "model/core/ResultQueryParts.h"

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ResultIds.h"
#include "results/store/ResultSets.h"

namespace rq {

TStatikaIEredmObj* StaticSet(TKorvDataBase& db, uint8_t resultSet) {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  if (resultSet == 1) return sets->StatikaI.get();
  return sets->StatikaII.get();
}

void Request(TKorvDataBase& db, uint8_t caseKind, int base, int envelope, int governing, int further) {
  TDBChangeSet request;
  if (base >= 0) request.Include(base);
  if (further >= 0) request.Include(further);
  if (IsEnvelopeCaseKind(caseKind) && envelope >= 0) request.Include(envelope);
  if (IsGoverningCaseKind(caseKind) && governing >= 0) request.Include(governing);
  db.ProcessChanges(request);
}

bool HasSlot(int32_t component, int32_t slot, int32_t slots) {
  return ResultIdHasEnvelope(component) && slot >= 1 && slot <= slots;
}

int32_t SurfacePoint(TKorvDataBase& db, const TAzonositasRec& query, int32_t& surface) {
  const uint8_t kind = query.Kind;
  const int32_t index = query.Index;
  const int64_t count = db.Surfaces().Count();
  // A hit on the surface itself carries its number in Index; for a node or line Index names that
  // object, and Hole carries the surface.
  surface = kind == qoSurface ? index : int32_t(query.Hole);
  if (surface < 1 || surface > count) {
    surface = 0;
    return 0;
  }
  switch (kind) {
    case qoNode: {
      const int32_t k = db.Surfaces().IndexOfCorner(surface, index);
      // Corners take the odd points and edge middles the even ones: corner 3 is point 5, edge 3 is
      // point 6.
      return k >= 1 ? 2 * k - 1 : 0;
    }
    case qoLine: {
      const int32_t k = db.Surfaces().IndexOfEdge(surface, index);
      return k >= 1 ? 2 * k : 0;
    }
    case qoSurface: {
      const uint8_t corners = db.Surfaces().Surface(surface).CornerCount;
      // The centre follows the last edge middle: point 7 with three corners, 9 with four.
      return corners == 3 || corners == 4 ? 2 * corners + 1 : 0;
    }
    default:
      return 0;
  }
}

int64_t BarLine(TKorvDataBase& db, const TAzonositasRec& query, uint16_t kinds) {
  const uint8_t kind = query.Kind;
  if (kind != qoBarPoint && kind != qoBarPoint3) return 0;
  const int64_t line = query.Index;
  if (line < 1 || line > db.Lines().Count()) return 0;
  const uint8_t lineKind = db.Lines().GetKind(line);
  // The mask has 16 bits, so higher kinds are refused before the shift; a mask of 6 accepts kinds
  // 1 and 2.
  return lineKind < 16 && ((kinds >> lineKind) & 1) ? line : 0;
}

void NameResult(const TStatikaIEredmObj& set, int32_t result, std::string& caseName) {
  caseName = set.ResultCaption(result);
}

}  // namespace rq
