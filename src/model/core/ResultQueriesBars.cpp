// Axial forces and stresses of trusses, internal forces and stresses of
// beam sections and of rib points, and the result sections of a beam.
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueryParts.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ResultSets.h"

namespace {

// Each group of three goes to rq::Request together with the case kind: the plain results first,
// then their envelope, then the governing combinations. Keep that order when passing them on.
constexpr int kBarForces = 36, kBarForceEnvelope = 37, kBarForceGoverning = 38;
constexpr int kBarStresses = 39, kBarStressEnvelope = 40, kBarStressGoverning = 41;
// Components: the axial force, the beam forces 9..14, the stresses 37..41.
constexpr int32_t kAxialForce = 9, kFirstBeamForce = 9, kFirstStress = 37, kLastTrussStress = 39;
// Component 40 has its own case in the slot functions below, while 41 is reached through their
// default branch. Both shear slots are fixed, unlike those of the normal stresses, which come from
// the envelope record.
constexpr int32_t kTauY = 40;
constexpr int32_t kTauYSlot = 10, kTauZSlot = 11;
// What a truss force query names when it found no case.
constexpr const char* kNoCase = "***";

// The stress slot whose source an envelope of beam stresses names: the
// points of the minimum and maximum normal stress as the envelope record
// keeps them, then the two shear stresses.
int32_t StressSlot(const TRudFeszRec& envelope, int32_t component, int32_t extreme) {
  // The result is a 1-based slot, but the two points are taken from the record unchecked, so the
  // caller must test the range before indexing with it.
  const int32_t minPoint = envelope.MinPoint, maxPoint = envelope.MaxPoint;
  switch (component) {
    case kFirstStress: return minPoint;
    case kFirstStress + 1: return maxPoint;
    // Component 39 follows the extreme asked for: with MinPoint 3 and MaxPoint 7, extreme 1 gives
    // slot 3 and extreme 2 gives slot 7.
    case kFirstStress + 2: return extreme == 1 ? minPoint : maxPoint;
    case kTauY: return kTauYSlot;
    default: return kTauZSlot;
  }
}

// The same for the stresses of one node of a rib.
int32_t RibStressSlot(const TBordaFeszRec& envelope, int32_t node, int32_t component, int32_t extreme) {
  // The node is 1-based and must lie in 1..kRibNodes; RibOf returns a line only when its point
  // does.
  const int32_t minPoint = envelope.MinPoint[node - 1], maxPoint = envelope.MaxPoint[node - 1];
  switch (component) {
    case kFirstStress: return minPoint;
    case kFirstStress + 1: return maxPoint;
    case kFirstStress + 2: return extreme == 1 ? minPoint : maxPoint;
    case kTauY: return kTauYSlot;
    default: return kTauZSlot;
  }
}

// The rib and its point of a hit on the rib's line (its middle) or at one
// of its three points; 0 otherwise.
int64_t RibOf(TKorvDataBase& db, const TAzonositasRec& query, int32_t& point) {
  // Tries the hit as a point on a rib first and takes the point from Hole. Only if that finds no
  // line is a hit on the line itself accepted, with the middle point 2.
  const uint8_t kind = query.Kind;
  point = 0;
  int64_t line = rq::BarLine(db, query, 1u << lkRib);
  if (line != 0) {
    point = query.Hole;
  } else if (kind == qoLine) {
    line = query.Index;
    // The range test must stay ahead of GetKind, so that an index outside 1..Count is never looked
    // up.
    if (line < 1 || line > db.Lines().Count() || db.Lines().GetKind(line) != lkRib) return 0;
    point = 2;
  }
  // A point out of range also gives 0, though point then keeps the bad number. Callers must test
  // the returned line before they use point.
  return point >= 1 && point <= kRibNodes ? line : 0;
}

}  // namespace

// The early returns leave the value at 0 and the name empty. Once the checks are passed, a name
// still empty at the end becomes kNoCase, so a caller can tell the two outcomes apart.
void TKorvDataBase::GetTrussForce(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                  int32_t component, float& value, std::string& caseName) {
  caseName.clear();
  value = 0;
  const int64_t line = rq::BarLine(*this, query, 1u << lkTruss);
  if (line == 0) return;
  // Request runs before the set is fetched, so the store pointers tested and used below are taken
  // after it has done its work. The other queries here keep the same order.
  rq::Request(*this, caseKind, kBarForces, kBarForceEnvelope, kBarForceGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->TrussForces) return;
  // Envelopes and governing combinations (kinds 1 to 6) answer for component 9 only. For case kind
  // 0 the component is ignored.
  if (caseKind != 0 && caseKind <= 6 && component != kAxialForce) return;
  // The force and envelope stores are addressed by this result index, whereas Explain of the
  // governing store takes the line number. The two must not be swapped.
  const int32_t truss = Lines().GetResultIndex(line);
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (caseKind == 0) {
    value = set->TrussForces->GetForce(caseNo, truss);
    rq::NameResult(*set, caseNo, caseName);
  } else if (IsEnvelopeCaseKind(caseKind)) {
    if (extreme != 0 && set->TrussForceEnvelope) {
      // The envelope supplies only the number of the result that gave the extreme. The value is
      // then read from the plain forces of that result, so value and name belong to the same case.
      const int32_t result = set->TrussForceEnvelope->GetSource(extreme, truss);
      value = set->TrussForces->GetForce(result, truss);
      rq::NameResult(*set, result, caseName);
    }
  } else if (IsGoverningCaseKind(caseKind)) {
    if (extreme != 0 && set->GoverningTrussForces) set->GoverningTrussForces->Explain(line, extreme, caseName, value);
  }
  if (caseName.empty()) caseName = kNoCase;
}

// Works as GetTrussForce does, except that the component must be 37 to 39 for every case kind and
// that a missing case leaves the name empty instead of kNoCase. The component only filters the
// request: it is not passed on to any store.
void TKorvDataBase::GetTrussStress(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                   int32_t component, float& value, std::string& caseName) {
  caseName.clear();
  value = 0;
  const int64_t line = rq::BarLine(*this, query, 1u << lkTruss);
  if (line == 0) return;
  rq::Request(*this, caseKind, kBarStresses, kBarStressEnvelope, kBarStressGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->TrussStresses || component < kFirstStress || component > kLastTrussStress) return;
  const int32_t truss = Lines().GetResultIndex(line);
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (caseKind == 0) {
    value = set->TrussStresses->GetStress(caseNo, truss);
    rq::NameResult(*set, caseNo, caseName);
  } else if (IsEnvelopeCaseKind(caseKind)) {
    if (extreme == 0 || !set->TrussStressEnvelope) return;
    const int32_t result = set->TrussStressEnvelope->GetSource(extreme, truss);
    value = set->TrussStresses->GetStress(result, truss);
    rq::NameResult(*set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (extreme != 0 && set->GoverningTrussStresses)
      set->GoverningTrussStresses->Explain(line, extreme, caseName, value);
  }
}

// Hands back a whole section record, not a single value. For an envelope the component decides
// which result is the source, and the record then holds the forces of that one result, not the
// extreme of each component.
void TKorvDataBase::GetBeamForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                  int32_t component, TRudIgeRec& record, std::string& caseName) {
  caseName.clear();
  record = TRudIgeRec{};
  const int64_t line = rq::BarLine(*this, query, 1u << lkBeam);
  if (line == 0) return;
  rq::Request(*this, caseKind, kBarForces, kBarForceEnvelope, kBarForceGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->BeamForces) return;
  const int32_t beam = Lines().GetResultIndex(line);
  const int32_t section = query.Hole;
  if (caseKind == 0) {
    // The name is filled in only when the read succeeds, so an empty name marks a query without a
    // result.
    if (set->BeamForces->GetForce(caseNo, beam, record, section)) rq::NameResult(*set, caseNo, caseName);
    return;
  }
  // Slots count from 1: component 9 gives slot 1 and component 14 slot 6. Component 12 gives slot
  // 4, which reads source.Result[3] below.
  const int32_t slot = component - kFirstBeamForce + 1;
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (extreme == 0 || !rq::HasSlot(component, slot, 6)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    const TBurkRudIgeObj* envelope = set->BeamForceEnvelope.get();
    TResultIndexRec e{};
    TEnvelopeSourceRec source{};
    // The order of these tests matters: GetIndexEntry fills e, whose Count then bounds the section
    // before First is used. With First 101, section 3 is found at 103.
    if (!envelope || !envelope->GetIndexEntry(extreme, beam, e) || section < 1 || section > e.Count ||
        !envelope->GetSource(int64_t(e.First) + section - 1, source))
      return;
    const int32_t result = source.Result[slot - 1];
    if (set->BeamForces->GetForce(result, beam, record, section)) rq::NameResult(*set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    // There is no index entry to bound the section here, so the section count of the plain beam
    // forces does it.
    if (!set->GoverningBeamForces || section < 1 || section > set->BeamForces->GetSectionCount(beam)) return;
    set->GoverningBeamForces->Explain(int32_t(line), slot, section, extreme, caseName, record);
  }
}

// Finding the source takes two envelope records: the extremes tell at which stress point the
// extreme occurs, and the source record tells which result produced it there.
void TKorvDataBase::GetBeamStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                    int32_t caseNo, int32_t component, TRudFeszRec& record, std::string& caseName) {
  caseName.clear();
  record = TRudFeszRec{};
  const int64_t line = rq::BarLine(*this, query, 1u << lkBeam);
  if (line == 0) return;
  rq::Request(*this, caseKind, kBarStresses, kBarStressEnvelope, kBarStressGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->BeamStresses) return;
  const int32_t beam = Lines().GetResultIndex(line);
  const int32_t section = query.Hole;
  if (caseKind == 0) {
    if (set->BeamStresses->GetStress(caseNo, beam, section, record)) rq::NameResult(*set, caseNo, caseName);
    return;
  }
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (extreme == 0 || component < kFirstStress || component > kFirstStress + 4 || !rq::HasSlot(component, 1, 1))
    return;
  if (IsEnvelopeCaseKind(caseKind)) {
    const TBurkRudFeszObj* envelope = set->BeamStressEnvelope.get();
    TResultIndexRec e{};
    TRudFeszRec extremes{};
    TRudFeszSourceRec source{};
    if (!envelope || !envelope->GetIndexEntry(extreme, beam, e) || section < 1 || section > e.Count) return;
    // Extremes and sources are read at the same position, so both describe the same section.
    const int64_t at = int64_t(e.First) + section - 1;
    if (!envelope->GetRecord(at, extremes) || !envelope->GetSource(at, source)) return;
    const int32_t slot = StressSlot(extremes, component, extreme);
    // The slot may come straight from the stored record, so it is checked before it indexes
    // Result. For component 38 and MaxPoint 5 the source is Result[4].
    if (slot < 1 || slot > kStressSlots) return;
    const int32_t result = source.Result[slot - 1];
    if (set->BeamStresses->GetStress(result, beam, section, record)) rq::NameResult(*set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (!set->GoverningBeamStresses || section < 1 || section > set->BeamForces->GetSectionCount(beam)) return;
    // Explain takes the component number itself here, while the force query passes a slot counted
    // from 1.
    set->GoverningBeamStresses->Explain(int32_t(line), component, section, extreme, caseName, record);
  }
}

// The record is read for the rib as a whole, without a point. The point of the hit only selects
// which envelope source or governing combination is asked for.
void TKorvDataBase::GetRibForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                 int32_t component, TBordaIgeRec& record, std::string& caseName) {
  caseName.clear();
  record = TBordaIgeRec{};
  int32_t point = 0;
  const int64_t line = RibOf(*this, query, point);
  if (line == 0) return;
  rq::Request(*this, caseKind, kBarForces, kBarForceEnvelope, kBarForceGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->RibForces) return;
  const int32_t rib = Lines().GetResultIndex(line);
  if (caseKind == 0) {
    if (set->RibForces->GetForce(caseNo, rib, record)) rq::NameResult(*set, caseNo, caseName);
    return;
  }
  const int32_t slot = component - kFirstBeamForce + 1;
  const int32_t extreme = rq::ExtremeOf(caseNo);
  if (extreme == 0 || !rq::HasSlot(component, slot, kRibComponents)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    TBordaIgeSourceRec source;
    if (!set->RibForceEnvelope || !set->RibForceEnvelope->GetSource(extreme, rib, source)) return;
    int16_t result = 0;
    // The sources lie point after point, kRibComponents to each: point 2 with slot 3 is element
    // kRibComponents + 2. Copying the bytes makes no demand on the alignment of the field.
    std::memcpy(&result, &source.Result[(point - 1) * kRibComponents + slot - 1], sizeof result);
    if (set->RibForces->GetForce(result, rib, record)) rq::NameResult(*set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (set->GoverningRibForces) set->GoverningRibForces->Explain(line, slot, point, extreme, caseName, record);
  }
}

void TKorvDataBase::GetRibStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                   int32_t component, TBordaFeszRec& record, std::string& caseName) {
  caseName.clear();
  record = TBordaFeszRec{};
  int32_t point = 0;
  const int64_t line = RibOf(*this, query, point);
  if (line == 0) return;
  rq::Request(*this, caseKind, kBarStresses, kBarStressEnvelope, kBarStressGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->RibStresses) return;
  const int32_t rib = Lines().GetResultIndex(line);
  if (caseKind == 0) {
    if (set->RibStresses->GetStress(caseNo, rib, record)) rq::NameResult(*set, caseNo, caseName);
    return;
  }
  // Every component has rib stress envelopes: the slot follows the
  // component as for beams.
  const int32_t extreme = rq::ExtremeOf(caseNo);
  // This test comes after case kind 0 has been served, because there caseNo is the number of a
  // result and not a minimum or maximum.
  if (extreme == 0) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    TBordaFeszRec extremes;
    TBordaFeszSourceRec source;
    if (!set->RibStressEnvelope || !set->RibStressEnvelope->GetStress(extreme, rib, extremes) ||
        !set->RibStressEnvelope->GetSource(extreme, rib, source))
      return;
    // The point picks the node whose minimum and maximum points are consulted, and the same point
    // picks the row of source.Result below, so the two must agree.
    const int32_t slot = RibStressSlot(extremes, point, component, extreme);
    if (slot < 1 || slot > kRibStressSlots) return;
    int16_t result = 0;
    std::memcpy(&result, &source.Result[point - 1][slot - 1], sizeof result);
    if (set->RibStresses->GetStress(result, rib, record)) rq::NameResult(*set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (set->GoverningRibStresses)
      set->GoverningRibStresses->Explain(line, component, point, extreme, caseName, record);
  }
}

// Pending changes are processed before the line is checked, so its number, kind and result index
// are all read afterwards.
int32_t TKorvDataBase::GetBeamResultPointCount(int64_t line, uint8_t resultSet) {
  ProcessChanges({ckLineElements, kBarForces});
  if (line < 1 || line > Lines().Count() || Lines().GetKind(line) != lkBeam) return 0;
  if (resultSet != 1 && resultSet != 2) return 0;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || !set->BeamForces) return 0;
  // The entry starts zeroed and the outcome of the lookup is not tested, so an entry left unfilled
  // yields a count of 0. Only the entry under number 1 is consulted.
  TResultIndexRec e{};
  set->BeamForces->GetIndexEntry(1, Lines().GetResultIndex(line), e);
  return e.Count;
}
