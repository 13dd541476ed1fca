// Internal forces of surface points, their spread over an element and the
// nonlinear bed moduli of the surfaces.
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueryParts.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int kSurfaceForces = 42, kSurfaceForceEnvelope = 43, kSurfaceForceGoverning = 44;
constexpr int kSurfaceForceSpread = 48;
// Components 18..25 stored, 26..36 derived.
constexpr int32_t kFirstSurfaceForce = 18, kSurfaceForceSlots = 19;

// The stored forces of a point completed with the derived values.
bool ReadPoint(TKorvDataBase& db, const TFeluletIgeObj& forces, int32_t result, int32_t surface, int32_t point,
               TSurfaceNodeRec& out) {
  TFelIgeRec r;
  if (!forces.GetForces(result, surface, r)) return false;
  TSurfaceForceRec f;
  static_assert(sizeof f == sizeof r.p[0]);
  std::memcpy(&f, &r.p[point - 1], sizeof f);
  db.SurfaceDerivedForces(f, out);
  return true;
}

}  // namespace

void TKorvDataBase::GetSurfaceForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                     int32_t caseNo, int32_t component, TSurfaceNodeRec& record, bool variant,
                                     std::string& caseName) {
  (void)variant;
  caseName.clear();
  record = TSurfaceNodeRec{};
  int32_t surface = 0;
  const int32_t point = rq::SurfacePoint(*this, query, surface);
  if (point == 0) return;
  rq::Request(*this, caseKind, kSurfaceForces, kSurfaceForceEnvelope, kSurfaceForceGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->SurfaceForces) return;
  if (caseKind == 0) {
    if (ReadPoint(*this, *set->SurfaceForces, caseNo, surface, point, record))
      rq::NameResult(*set, caseNo, caseName);
    return;
  }
  const int32_t slot = component - kFirstSurfaceForce + 1;
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (extreme == 0 || !rq::HasSlot(component, slot, kSurfaceForceSlots)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    TFelIgeSourceRec source;
    if (!set->SurfaceForceEnvelope || !set->SurfaceForceEnvelope->GetSource(extreme, surface, source)) return;
    int16_t result = 0;
    std::memcpy(&result, &source.Result[point - 1][slot - 1], sizeof result);
    if (ReadPoint(*this, *set->SurfaceForces, result, surface, point, record))
      rq::NameResult(*set, result, caseName);
  }
}

void TKorvDataBase::GetSurfaceForceSpread(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                          int32_t caseNo, int32_t, TFelIgeRangeRec& record,
                                          std::string& caseName) {
  caseName.clear();
  record = TFelIgeRangeRec{};
  const uint8_t kind = query.Kind;
  if (kind != qoNode && kind != qoLine && kind != qoSurface) return;
  // The spread belongs to the element, not to one of its points.
  const int32_t surface = kind == qoSurface ? int32_t(query.Index) : int32_t(query.Hole);
  ProcessChanges({kSurfaceForceSpread});
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->SurfaceForces || caseKind != 0) return;
  if (set->SurfaceForces->GetRange(caseNo, surface, record)) rq::NameResult(*set, caseNo, caseName);
}

void TKorvDataBase::GetSurfaceSpringModulus(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                            int32_t caseNo, int32_t, TFelNLRugModRec& record,
                                            std::string& caseName) {
  caseName.clear();
  record = TFelNLRugModRec{};
  int32_t surface = 0;
  if (rq::SurfacePoint(*this, query, surface) == 0 || resultSet != 2 || caseKind != 0) return;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->SurfaceBedModuli) return;
  if (set->SurfaceBedModuli->GetModuli(caseNo, surface, record)) rq::NameResult(*set, caseNo, caseName);
}
