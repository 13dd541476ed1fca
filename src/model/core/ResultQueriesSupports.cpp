// Reactions of nodal and line supports and of the elastic beds of beams and
// ribs, and the forces of springs and gap elements.
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueryParts.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/ResultSets.h"

namespace {

// Finds the reactions of nodal and line supports and of bar beds, and the forces in springs and
// gaps. Each public query clears its outputs, requests the results its case kind needs, and hands
// the stores of the static set to ReadSupport, ReadBed or ReadElementValues. The readers follow
// one pattern: case kind 0 reads the numbered result, an envelope kind finds which result gave the
// extreme and reads that result's record, and a governing kind has the store explain the
// combination.
constexpr int kSupportForces = 49, kSupportEnvelope = 50, kSupportGoverning = 51;
constexpr int kSpringForces = 52, kSpringEnvelope = 53, kSpringGoverning = 54;
constexpr int kGapForces = 55, kGapEnvelope = 56, kGapGoverning = 57;
// A slot is the component less the first number of its group, plus 1: component 44 is slot 3 of a
// nodal reaction, and 52 is slot 3 of a line reaction. Spring components run from 62 to 67, and
// the single gap component follows at 68.
constexpr int32_t kFirstNodalReaction = 42, kFirstLineReaction = 50, kFirstSpringForce = 62, kGapForce = 68;
// Points of the bed record of a beam (its ends) and of a rib (ends, middle).
constexpr int32_t kBeamBedPoints = 2, kRibBedPoints = 3;

// A support's point: one result's record, the record of the result that
// gives an envelope's extreme of the slot, or the governing combination's.
void ReadSupport(TStatikaIEredmObj& set, int32_t support, int32_t point, uint8_t caseKind, int32_t caseNo,
                 int32_t component, int32_t slot, TResultValues8& values, std::string& caseName) {
  TTamIgeObj* perCase = set.SupportForces.get();
  if (!perCase) return;
  TTamIgeRec r{};
  if (caseKind == 0) {
    // A single result returns all the components of the point, so component and slot play no part
    // on this path.
    if (!perCase->GetPoint(caseNo, support, point, r)) return;
    rq::NameResult(set, caseNo, caseName);
  } else {
    const int32_t extreme = rq::ExtremeOf(caseNo);
    // An extreme belongs to one component, so a component without one of the six slots has no
    // answer.
    if (extreme == 0 || !rq::HasSlot(component, slot, 6)) return;
    if (IsEnvelopeCaseKind(caseKind)) {
      const TBurkTamIgeObj* envelope = set.SupportForceEnvelope.get();
      TResultIndexRec e{};
      TEnvelopeSourceRec source{};
      // The entry for this extreme gives the support's run of points. With First 11 and Count 3,
      // point 2 reads source 11 + 2 - 1 = 12; a point outside 1 to 3 is refused before the source
      // is read.
      if (!envelope || !envelope->GetIndexEntry(extreme, support, e) || point < 1 || point > e.Count ||
          !envelope->GetSource(int64_t(e.First) + point - 1, source))
        return;
      // The source holds one result number per slot. Reading that result gives the components
      // acting together with the extreme one.
      const int32_t result = source.Result[slot - 1];
      if (!perCase->GetPoint(result, support, point, r)) return;
      rq::NameResult(set, result, caseName);
    } else if (IsGoverningCaseKind(caseKind)) {
      TResultIndexRec e{};
      // The number of points is taken from the index entry of result 1 in the per-case store, so
      // Explain is reached only with a point the support has.
      if (!set.GoverningSupportForces || !perCase->GetIndexEntry(1, support, e) || point < 1 || point > e.Count)
        return;
      set.GoverningSupportForces->Explain(support, slot, point, extreme, caseName, r);
    } else {
      return;
    }
  }
  rq::CompleteLengths(r.v, values);
}

// The three forces of one point of a bed record of N values (points of
// three); the moments stay zero.
template <int32_t N>
void ReadBed(TElementValueObj<N>* perCase, TBurkElementValueObj<N>* envelope, TMertElementValueObj<N>* governing,
             TStatikaIEredmObj& set, int64_t line, int32_t element, int32_t point, uint8_t caseKind, int32_t caseNo,
             int32_t component, int32_t slot, TResultValues8& values, std::string& caseName) {
  // N / 3 is the number of points: 2 for a beam's record of 6 values and 3 for a rib's record of
  // 9.
  if (!perCase || point < 1 || point > N / 3) return;
  TElementValueRec<N> r{};
  if (caseKind == 0) {
    if (!perCase->GetValues(caseNo, element, r)) return;
    rq::NameResult(set, caseNo, caseName);
  } else {
    const int32_t extreme = rq::ExtremeOf(caseNo);
    // Beds have forces only: the moment slots have no values.
    if (extreme == 0 || !rq::HasSlot(component, slot, 3)) return;
    // Values lie point by point, three to a point: point 2, slot 3 is value (2 - 1) * 3 + 3 = 6.
    // The number counts from 1, hence the - 1 when it indexes the source.
    const int32_t value = (point - 1) * 3 + slot;
    if (IsEnvelopeCaseKind(caseKind)) {
      typename TBurkElementValueObj<N>::TSourceRec source{};
      if (!envelope || !envelope->GetSource(extreme, element, source)) return;
      int16_t result = 0;
      // Copying the bytes out reads the number without relying on the alignment of the source
      // record.
      std::memcpy(&result, &source.Result[value - 1], sizeof result);
      if (!perCase->GetValues(result, element, r)) return;
      rq::NameResult(set, result, caseName);
    } else if (IsGoverningCaseKind(caseKind)) {
      if (!governing) return;
      // Explain goes by the line number, while the per-case and envelope stores go by the
      // element's result index.
      governing->Explain(int32_t(line), value, extreme, caseName, r);
    } else {
      return;
    }
  }
  float six[6] = {};
  // The record covers all points of the bar, so only the three floats of the one asked for are
  // taken; for point 3 of a rib these are r.v[6] to r.v[8].
  std::memcpy(six, &r.v[(point - 1) * 3], sizeof(float) * 3);
  rq::CompleteLengths(six, values);
}

// A spring's or gap's record: one result's, the one of the result that
// gives an envelope's extreme of the slot, or the governing combination's.
template <int32_t N>
bool ReadElementValues(TElementValueObj<N>* perCase, TBurkElementValueObj<N>* envelope,
                       TMertElementValueObj<N>* governing, TStatikaIEredmObj& set, int64_t line, int32_t element,
                       uint8_t caseKind, int32_t caseNo, int32_t component, int32_t slot, TElementValueRec<N>& r,
                       std::string& caseName) {
  if (!perCase) return false;
  if (caseKind == 0) {
    if (!perCase->GetValues(caseNo, element, r)) return false;
    rq::NameResult(set, caseNo, caseName);
    return true;
  }
  const int32_t extreme = rq::ExtremeOf(caseNo);
  // N is also the number of slots: springs accept 1 to 6, while a gap accepts slot 1 only.
  if (extreme == 0 || !rq::HasSlot(component, slot, N)) return false;
  if (IsEnvelopeCaseKind(caseKind)) {
    typename TBurkElementValueObj<N>::TSourceRec source{};
    if (!envelope || !envelope->GetSource(extreme, element, source)) return false;
    int16_t result = 0;
    std::memcpy(&result, &source.Result[slot - 1], sizeof result);
    // The numbered result is read whole, so for a spring the other five values are those that
    // accompany the extreme.
    if (!perCase->GetValues(result, element, r)) return false;
    rq::NameResult(set, result, caseName);
    return true;
  }
  // A governing kind without a governing store falls through to false, as an unknown case kind
  // does.
  if (IsGoverningCaseKind(caseKind) && governing) {
    governing->Explain(int32_t(line), slot, extreme, caseName, r);
    return true;
  }
  return false;
}

// One nonzero value among the three is enough for a bed: 0, 0, 500 counts, and 0, 0, 0 does not.
bool HasBed(const TDBVonalObj& lines, int64_t line) {
  float bed[3];
  std::memcpy(bed, lines.Attr(line).Beam.Bed, sizeof bed);
  return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
}

}  // namespace

void TKorvDataBase::GetNodalSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                          int32_t caseNo, int32_t component, TResultValues8& values,
                                          std::string& caseName) {
  caseName.clear();
  values = TResultValues8{};
  const uint8_t kind = query.Kind;
  if (kind != qoNodalSupport) return;
  rq::Request(*this, caseKind, kSupportForces, kSupportEnvelope, kSupportGoverning);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set) return;
  // A nodal support is read through the same reader as a line support, with its point fixed at 1.
  ReadSupport(*set, query.Index, 1, caseKind, caseNo, component, component - kFirstNodalReaction + 1, values,
              caseName);
}

void TKorvDataBase::GetLineSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind,
                                         int32_t caseNo, int32_t component, TResultValues8& values,
                                         std::string& caseName) {
  caseName.clear();
  values = TResultValues8{};
  rq::Request(*this, caseKind, kSupportForces, kSupportEnvelope, kSupportGoverning, ckSupports);
  const uint8_t kind = query.Kind;
  const int32_t slot = component - kFirstLineReaction + 1;
  const int32_t point = query.Hole;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set) return;
  if (kind == qoLineSupport) {
    ReadSupport(*set, query.Index, point, caseKind, caseNo, component, slot, values, caseName);
    return;
  }
  // Bed reactions share the component numbers of line supports, but for extremes only 50 to 52
  // have values, since ReadBed accepts three slots.
  if (kind != qoBarPoint3) return;
  const int64_t line = rq::BarLine(*this, query, (1u << lkBeam) | (1u << lkRib));
  // A bar with no bed is left with zero values and an empty name, and its stores are not asked.
  if (line == 0 || !HasBed(Lines(), line)) return;
  const int32_t element = Lines().GetResultIndex(line);
  // The line kind decides the record size, which must match the stores passed: two points of three
  // forces for a beam, three points for a rib.
  if (Lines().GetKind(line) == lkBeam) {
    ReadBed<6>(set->BeamBedReactions.get(), set->BeamBedEnvelope.get(), set->GoverningBeamBeds.get(), *set, line,
               element, point, caseKind, caseNo, component, slot, values, caseName);
  } else {
    ReadBed<9>(set->RibBedReactions.get(), set->RibBedEnvelope.get(), set->GoverningRibBeds.get(), *set, line,
               element, point, caseKind, caseNo, component, slot, values, caseName);
  }
}

void TKorvDataBase::GetSpringForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                    int32_t component, TElementValueRec<6>& record, std::string& caseName) {
  caseName.clear();
  record = TElementValueRec<6>{};
  rq::Request(*this, caseKind, kSpringForces, kSpringEnvelope, kSpringGoverning);
  // Springs are served as elements on their line only (object kind 3).
  const uint8_t kind = query.Kind;
  const int64_t line = kind == qoBarPoint3 ? rq::BarLine(*this, query, 1u << lkSpring) : 0;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (line == 0 || !set) return;
  // A spring has one record for the whole line, so no point is passed on. The reader's answer is
  // not needed, as the record was cleared above.
  ReadElementValues<6>(set->SpringForces.get(), set->SpringForceEnvelope.get(), set->GoverningSpringForces.get(),
                       *set, line, Lines().GetResultIndex(line), caseKind, caseNo, component,
                       component - kFirstSpringForce + 1, record, caseName);
}

void TKorvDataBase::GetGapForce(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                int32_t component, float& value, std::string& caseName) {
  caseName.clear();
  value = 0;
  rq::Request(*this, caseKind, kGapForces, kGapEnvelope, kGapGoverning);
  const uint8_t kind = query.Kind;
  const int64_t line = kind == qoBarPoint3 ? rq::BarLine(*this, query, 1u << lkGap) : 0;
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (line == 0 || !set) return;
  TElementValueRec<1> r{};
  // The value is copied only when a record was read, so in the other cases it stays 0.
  if (ReadElementValues<1>(set->ContactForces.get(), set->ContactForceEnvelope.get(),
                           set->GoverningContactForces.get(), *set, line, Lines().GetResultIndex(line), caseKind,
                           caseNo, component, component - kGapForce + 1, r, caseName))
    std::memcpy(&value, &r.v[0], sizeof value);
}
