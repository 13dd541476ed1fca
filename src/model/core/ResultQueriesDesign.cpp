// The design results: required surface reinforcement, its check, crack
// widths and the steel design of bars, answered by the design result
// stores.
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueryParts.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

// Answers queries for design results at surface points and bar sections by turning each one into a
// TDesignResultAsk for owners::ReadDesignResult. The three surface queries differ only in the kind
// and record type they hand to AskSurfaceStore, which resolves the query to a surface and a point
// and asks the store. The steel query does the same with a bar line and also returns a value.
// Outputs are cleared first and filled only after a successful read, so a caller gets either the
// store's answer or an empty one.
template <class TRec>
void AskSurfaceStore(TKorvDataBase& db, TDesignResultKind kind, const TAzonositasRec& query, uint8_t resultSet,
                     uint8_t caseKind, int32_t caseNo, int32_t component, TRec& record, std::string& caseName) {
  caseName.clear();
  record = TRec{};
  int32_t surface = 0;
  const int32_t point = rq::SurfacePoint(db, query, surface);
  if (point == 0) return;
  const TDesignResultAsk ask{kind, resultSet, caseKind, caseNo, component, surface, point};
  // The store call needs somewhere to put a value; the surface queries drop it because their
  // signatures have no place for it.
  int32_t value = 0;
  TRec got{};
  std::string name;
  if (!owners::ReadDesignResult(db, ask, &got, int32_t(sizeof got), value, name)) return;
  record = got;
  caseName = name;
}

}  // namespace

void TKorvDataBase::GetSurfaceReinforcement(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                            int32_t caseNo, int32_t component, TReinforcementPointRec& record,
                                            std::string& caseName) {
  AskSurfaceStore(*this, drkReinforcement, query, resultSet, caseKind, caseNo, component, record, caseName);
}

void TKorvDataBase::GetReinforcementCheck(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                          int32_t caseNo, int32_t component, TReinforcementCheckPointRec& record,
                                          std::string& caseName) {
  AskSurfaceStore(*this, drkReinforcementCheck, query, resultSet, caseKind, caseNo, component, record, caseName);
}

void TKorvDataBase::GetCrackWidth(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                  int32_t component, TCrackWidthPointRec& record, std::string& caseName) {
  AskSurfaceStore(*this, drkCrackWidth, query, resultSet, caseKind, caseNo, component, record, caseName);
}

void TKorvDataBase::GetSteelDesignResult(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                         int32_t caseNo, int32_t component, TSteelDesignSectionRec& record,
                                         int32_t& value, std::string& caseName) {
  caseName.clear();
  record = TSteelDesignSectionRec{};
  value = 0;
  // The mask has one bit per line kind, so only trusses, beams and ribs pass; a line of 0 ends the
  // query with the outputs cleared.
  const int64_t line = rq::BarLine(*this, query, (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib));
  if (line == 0) return;
  // The last two fields carry surface and point for the surface kinds; here they carry the line
  // and the query's Hole.
  const TDesignResultAsk ask{drkSteel, resultSet, caseKind, caseNo, component, int32_t(line), int32_t(query.Hole)};
  TSteelDesignSectionRec got{};
  int32_t v = 0;
  std::string name;
  if (!owners::ReadDesignResult(*this, ask, &got, int32_t(sizeof got), v, name)) return;
  record = got;
  value = v;
  caseName = name;
}
