// Internal forces, stresses and bed reactions of surface points, the
// spread of the forces over an element and the nonlinear bed moduli.
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueryParts.h"
#include "results/store/FelAgyReaObj.h"
#include "results/store/FelFeszObj.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/ResultIds.h"
#include "results/store/ResultSets.h"

namespace {

// Reads forces, stresses, bed reactions, force spread and bed moduli of surfaces. For forces and
// stresses the work is split: a Request method asks for what a case kind needs and a Read method
// only looks it up, so a caller can request once and then read many points, while the Get method
// does both for one. Records cover a whole element, and rq::SurfacePoint picks the point, counted
// from 1, with 0 for a query that has none. Envelope extremes are read through the number of the
// result that gave them, governing ones through Explain.
constexpr int kSurfaceForces = 42, kSurfaceForceEnvelope = 43;
// Governing forces with partial factors and without them.
constexpr int kSurfaceForceGoverning[2] = {44, 45};
constexpr int kSurfaceBeds = 58, kSurfaceBedEnvelope = 59, kSurfaceBedGoverning = 60;
constexpr int kSurfaceStresses = 61, kSurfaceStressEnvelope = 62, kSurfaceStressGoverning = 63;
// Bed slots count from component 58. The stress components 87 to 113 are 27 numbers, each standing
// for one layer and one stress of that layer.
constexpr int32_t kFirstBedReaction = 58, kFirstSurfaceStress = 87, kLastSurfaceStress = 113;
constexpr int kSurfaceForceSpread = 48;
// Components 18..25 stored, 26..36 derived.
constexpr int32_t kFirstSurfaceForce = 18, kSurfaceForceSlots = 19;

// The stored forces of a point, completed with the derived values unless
// underived is given, which is then set.
bool ReadPoint(TKorvDataBase& db, const TFeluletIgeObj& forces, int32_t result, int32_t surface, int32_t point,
               TSurfaceNodeRec& out, bool* underived) {
  TFelIgeRec r;
  // The record has no initial values, so nothing may be read from it unless this call succeeds.
  if (!forces.GetForces(result, surface, r)) return false;
  TSurfaceForceRec f;
  // The point is copied as raw bytes, so the two layouts must match; a change in the size of only
  // one of them stops the build here.
  static_assert(sizeof f == sizeof r.p[0]);
  std::memcpy(&f, &r.p[point - 1], sizeof f);
  // A caller that passes underived gets only the stored forces and must complete them itself when
  // the flag comes back true.
  if (underived) {
    out.forces = f;
    *underived = true;
  } else {
    db.SurfaceDerivedForces(f, out);
  }
  return true;
}

}  // namespace

void TKorvDataBase::GetSurfaceForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                     int32_t caseNo, int32_t component, TSurfaceNodeRec& record, bool variant,
                                     std::string& caseName) {
  caseName.clear();
  record = TSurfaceNodeRec{};
  int32_t surface = 0;
  // The point is resolved here just to avoid a request for a query that has none;
  // ReadSurfaceForces resolves it again for its own use.
  if (rq::SurfacePoint(*this, query, surface) == 0) return;
  RequestSurfaceForces(caseKind, variant);
  ReadSurfaceForces(query, resultSet, caseKind, caseNo, component, record, variant, &caseName);
}

void TKorvDataBase::RequestSurfaceForces(uint8_t caseKind, bool variant) {
  // The variant picks between governing forces with partial factors and without them.
  // ReadSurfaceForces picks its governing store by the same flag, so both calls must be given the
  // same value.
  rq::Request(*this, caseKind, kSurfaceForces, kSurfaceForceEnvelope, kSurfaceForceGoverning[variant ? 1 : 0]);
}

// Looks up without requesting anything, so RequestSurfaceForces has to come first with the same
// case kind and variant. Both caseName and underived may be null. The underived flag can turn true
// for single results and envelopes only; with a governing kind it stays false.
void TKorvDataBase::ReadSurfaceForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                      int32_t caseNo, int32_t component, TSurfaceNodeRec& record, bool variant,
                                      std::string* caseName, bool* underived) {
  if (caseName) caseName->clear();
  if (underived) *underived = false;
  record = TSurfaceNodeRec{};
  int32_t surface = 0;
  const int32_t point = rq::SurfacePoint(*this, query, surface);
  if (point == 0) return;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  // The per-case forces are needed for an envelope too, because the envelope supplies only a
  // result number.
  if (!set || !set->SurfaceForces) return;
  if (caseKind == 0) {
    if (ReadPoint(*this, *set->SurfaceForces, caseNo, surface, point, record, underived) && caseName)
      rq::NameResult(*set, caseNo, *caseName);
    return;
  }
  // Component 18 becomes slot 1, 26, the first derived one, slot 9, and 36 slot 19. Derived values
  // can therefore have extremes as well as stored ones.
  const int32_t slot = component - kFirstSurfaceForce + 1;
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (extreme == 0 || !rq::HasSlot(component, slot, kSurfaceForceSlots)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    TFelIgeSourceRec source;
    if (!set->SurfaceForceEnvelope || !set->SurfaceForceEnvelope->GetSource(extreme, surface, source)) return;
    int16_t result = 0;
    // Each point has its own row of result numbers, one per slot, so two points of an element can
    // take the same extreme from different results.
    std::memcpy(&result, &source.Result[point - 1][slot - 1], sizeof result);
    if (ReadPoint(*this, *set->SurfaceForces, result, surface, point, record, underived) && caseName)
      rq::NameResult(*set, result, *caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (TMertFeluletIgeObj* governing = set->GoverningSurfaceForces[variant ? 1 : 0].get()) {
      // Explain needs a string to write the name to, so this one takes it when the caller wants
      // none.
      std::string dropped;
      governing->Explain(surface, slot, record, caseName ? *caseName : dropped, extreme, point);
    }
  }
}

void TKorvDataBase::GetSurfaceForceSpread(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                          int32_t caseNo, int32_t, TFelIgeRangeRec& record,
                                          std::string& caseName) {
  caseName.clear();
  record = TFelIgeRangeRec{};
  const uint8_t kind = query.Kind;
  // A surface query names its element in Index, while node and line queries name it in Hole; other
  // kinds have no element to look up.
  if (kind != qoNode && kind != qoLine && kind != qoSurface) return;
  // The spread belongs to the element, not to one of its points.
  const int32_t surface = kind == qoSurface ? int32_t(query.Index) : int32_t(query.Hole);
  ProcessChanges({kSurfaceForceSpread});
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  // The spread is answered for single results only; with an envelope or governing kind the record
  // stays cleared.
  if (!set || !set->SurfaceForces || caseKind != 0) return;
  if (set->SurfaceForces->GetRange(caseNo, surface, record)) rq::NameResult(*set, caseNo, caseName);
}

void TKorvDataBase::GetSurfaceSpringModulus(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                            int32_t caseNo, int32_t, TFelNLRugModRec& record,
                                            std::string& caseName) {
  caseName.clear();
  record = TFelNLRugModRec{};
  int32_t surface = 0;
  // The moduli are answered only for result set 2 and single results. The point just has to exist,
  // since the record returned is that of the whole element.
  if (rq::SurfacePoint(*this, query, surface) == 0 || resultSet != 2 || caseKind != 0) return;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->SurfaceBedModuli) return;
  if (set->SurfaceBedModuli->GetModuli(caseNo, surface, record)) rq::NameResult(*set, caseNo, caseName);
}

void TKorvDataBase::GetSurfaceStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                       int32_t caseNo, int32_t component, TFelFeszLayer& record,
                                       std::string& caseName) {
  caseName.clear();
  record = TFelFeszLayer{};
  int32_t surface = 0;
  // Tested before the request, so a query without a surface point asks for no stress results.
  if (rq::SurfacePoint(*this, query, surface) == 0) return;
  RequestSurfaceStresses(caseKind);
  ReadSurfaceStresses(query, resultSet, caseKind, caseNo, component, record, &caseName);
}

void TKorvDataBase::RequestSurfaceStresses(uint8_t caseKind) {
  rq::Request(*this, caseKind, kSurfaceStresses, kSurfaceStressEnvelope, kSurfaceStressGoverning);
}

// Looks up only, so RequestSurfaceStresses must have been called for this case kind. A null
// caseName means that the name is not wanted.
void TKorvDataBase::ReadSurfaceStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                        int32_t caseNo, int32_t component, TFelFeszLayer& record,
                                        std::string* caseName) {
  if (caseName) caseName->clear();
  record = TFelFeszLayer{};
  int32_t surface = 0;
  const int32_t point = rq::SurfacePoint(*this, query, surface);
  if (point == 0) return;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  // The component is checked for single results too, unlike with forces, because it decides which
  // layer is returned.
  if (!set || !set->SurfaceStresses || component < kFirstSurfaceStress || component > kLastSurfaceStress) return;
  int32_t layer = 1, stress = 1;
  SplitStressResultId(component, layer, stress);
  TFelFeszRec r;
  if (caseKind == 0) {
    if (!set->SurfaceStresses->GetStresses(caseNo, surface, r)) return;
    // The whole layer is returned, with all its stresses and not just the one the component names.
    record = r.p[point - 1][layer - 1];
    if (caseName) rq::NameResult(*set, caseNo, *caseName);
    return;
  }
  const int32_t extreme = rq::ExtremeOf(caseNo);
  // Here the slot is the stress within its layer, so the limit is the number of stresses in one
  // layer; the layer was found by the split above.
  if (extreme == 0 || !rq::HasSlot(component, stress, kLayerStresses)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    TFelFeszSourceRec source;
    if (!set->SurfaceStressEnvelope || !set->SurfaceStressEnvelope->GetSource(extreme, surface, source)) return;
    int16_t result = 0;
    // A point's sources lie layer by layer, so layer 2, stress 3 sits at index kLayerStresses + 2.
    std::memcpy(&result, &source.Result[point - 1][(layer - 1) * kLayerStresses + stress - 1], sizeof result);
    // The same record is filled again from the result that gave the extreme, so the layer's other
    // stresses belong to that result.
    if (!set->SurfaceStresses->GetStresses(result, surface, r)) return;
    record = r.p[point - 1][layer - 1];
    if (caseName) rq::NameResult(*set, result, *caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (set->GoverningSurfaceStresses) {
      std::string dropped;
      set->GoverningSurfaceStresses->Explain(surface, stress, record, caseName ? *caseName : dropped, extreme, layer,
                                             point);
    }
  }
}

void TKorvDataBase::GetSurfaceSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                            int32_t caseNo, int32_t component, TSurfaceBedValues& values,
                                            std::string& caseName) {
  caseName.clear();
  values = TSurfaceBedValues{};
  int32_t surface = 0;
  const int32_t point = rq::SurfacePoint(*this, query, surface);
  if (point == 0) return;
  rq::Request(*this, caseKind, kSurfaceBeds, kSurfaceBedEnvelope, kSurfaceBedGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->SurfaceBedReactions) return;
  TFelAgyReaRec r;
  TFelAgyReaPont p{};
  if (caseKind == 0) {
    // On failure this returns before the name is set, so no result is named for values that were
    // not found.
    if (!set->SurfaceBedReactions->GetReactions(caseNo, surface, r)) return;
    p = r.p[point - 1];
    rq::NameResult(*set, caseNo, caseName);
  } else {
    // The slot is needed only to find an extreme: component 58 gives slot 1. A single result
    // returns the whole point whatever the component.
    const int32_t slot = component - kFirstBedReaction + 1;
    const int32_t extreme = rq::ExtremeOf(caseNo);
    if (extreme == 0 || !rq::HasSlot(component, slot, kBedComponents)) return;
    if (IsEnvelopeCaseKind(caseKind)) {
      TFelAgyReaSourceRec source;
      if (!set->SurfaceBedEnvelope || !set->SurfaceBedEnvelope->GetSource(extreme, surface, source)) return;
      int16_t result = 0;
      std::memcpy(&result, &source.Result[point - 1][slot - 1], sizeof result);
      if (!set->SurfaceBedReactions->GetReactions(result, surface, r)) return;
      p = r.p[point - 1];
      rq::NameResult(*set, result, caseName);
    } else if (IsGoverningCaseKind(caseKind)) {
      if (!set->GoverningSurfaceBeds) return;
      // Explain fills the one point directly, so no element record is picked apart on this path.
      set->GoverningSurfaceBeds->Explain(surface, slot, p, caseName, extreme, point);
    } else {
      return;
    }
  }
  // Each path that found an answer meets here with p filled. The size is taken from the target, so
  // p.v must hold at least as many bytes.
  std::memcpy(values.v, p.v, sizeof values.v);
}
