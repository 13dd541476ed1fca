// Displacements of nodes, line middles, surface centres, beam sections and
// rib points, and the mode and buckling shapes.
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ResultQueryParts.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/ResultSets.h"

namespace {

// Request kinds of the displacements: linear set, nonlinear set.
constexpr int kLinearKinds[3] = {29, 30, 31};
// Each triple is ordered as single result, envelope, governing combination, the order in which
// GetDisplacement passes them to rq::Request.
constexpr int kNonlinearKinds[3] = {32, 33, 34};
constexpr int kVibrationShapes = 64, kBucklingShapes = 65;

// The displacement object an object kind reads: nodes, lines, surfaces;
// -1 for kinds that have none.
int EntityOf(uint8_t objectKind) {
  // The value is used directly as an index into the per-entity arrays of a result set and into the
  // shapes of ReadShape, so callers must turn away -1 first.
  switch (objectKind) {
    case qoNode: return deNodes;
    case qoLine: return deLines;
    case qoSurface: return deSurfaces;
    default: return -1;
  }
}

void ToValues(const TElmozdulasRec& r, TResultValues8& out) { rq::CompleteLengths(r.v, out); }

// Copies exactly six floats, so v must point at no fewer. The result type is the one that
// BarToGlobal and GlobalToBar work on.
TBarDisplacementValues Six(const float* v) {
  TBarDisplacementValues s{};
  std::memcpy(s.data(), v, sizeof(float) * 6);
  return s;
}

// One entity's displacement for a case kind of the set; the result named.
void ReadEntity(TStatikaIEredmObj& set, int entity, int32_t index, uint8_t caseKind, int32_t caseNo,
                int32_t component, TElmozdulasRec& r, std::string& caseName) {
  // Zeroed before any test, so each early return below leaves a zero displacement.
  r = TElmozdulasRec{};
  const TElmozdulasObj* perCase = set.Displacements[size_t(entity)].get();
  // Entities count from 1, so index 0 and an index above the count both end here.
  if (!perCase || index < 1 || index > perCase->EntityCount()) return;
  if (caseKind == 0) {
    perCase->GetDisplacement(caseNo, index, r);
    rq::NameResult(set, caseNo, caseName);
    return;
  }
  // For envelope and governing kinds caseNo stands for an extreme and not for a result; 0 means
  // that it names none.
  const int32_t extreme = rq::ExtremeOf(caseNo);
  // Displacement components already count from 1 to 6, so the component serves as its own slot,
  // with no offset to subtract.
  if (extreme == 0 || !rq::HasSlot(component, component, 6)) return;
  if (IsEnvelopeCaseKind(caseKind)) {
    const TBurkElmozdulasObj* envelope = set.DisplacementEnvelopes[size_t(entity)].get();
    TEnvelopeSourceRec source{};
    // Sources lie extreme by extreme, one entry per entity. With 100 entities, extreme 2 and index
    // 5 give entry (2 - 1) * 100 + 5 = 105. The cast comes before the multiplication so that the
    // product is formed in 64 bits.
    if (!envelope || !envelope->GetSource((int64_t(extreme) - 1) * envelope->EntityCount() + index, source)) return;
    // The envelope keeps only the number of the result that gives each component's extreme. The
    // whole record is then read from that result, so the other five components are those occurring
    // together with the extreme, not extremes of their own.
    const int32_t result = source.Result[component - 1];
    perCase->GetDisplacement(result, index, r);
    rq::NameResult(set, result, caseName);
  } else if (IsGoverningCaseKind(caseKind)) {
    if (TMertElmozdulasObj* governing = set.GoverningDisplacements[size_t(entity)].get())
      governing->GetGoverning(index, component, r, caseName, extreme);
  }
}

// A beam section: the six components in the bar's axes (governing: in the
// variant's axes) and the section's place along the bar.
void ReadBeam(TKorvDataBase& db, TStatikaIEredmObj& set, int64_t line, int32_t section, uint8_t caseKind,
              int32_t caseNo, int32_t component, bool global, TResultValues8& values, float& position,
              std::string& caseName) {
  TRudElmozObj* perCase = set.BarDisplacements.get();
  if (!perCase) return;
  // The per-case store and the envelope index go by the line's result index, while Explain below
  // takes the line number itself; the two must not be mixed up.
  const int32_t beam = db.Lines().GetResultIndex(line);
  TRudIgeRec r{};
  // Tells whether r still has to be turned when global axes are wanted.
  bool inBarAxes = true;
  if (caseKind == 0) {
    if (!perCase->GetForce(caseNo, beam, r, section)) return;
    rq::NameResult(set, caseNo, caseName);
  } else {
    const int32_t extreme = rq::ExtremeOf(caseNo);
    if (extreme == 0 || !rq::HasSlot(component, component, 6)) return;
    // Variant 0 belongs to global axes and variant 1 to bar axes. The choice has to follow the
    // axes asked for, because an extreme of a global component can come from another result than
    // that of a bar component.
    const size_t variant = global ? 0 : 1;
    if (IsEnvelopeCaseKind(caseKind)) {
      const TBurkRudElmozObj* envelope = set.BarDisplacementEnvelopes[variant].get();
      TResultIndexRec e{};
      TEnvelopeSourceRec source{};
      // The index entry gives the bar's own run of sections. With First 41 and Count 5, section 3
      // reads source 41 + 3 - 1 = 43, and section 6 is refused because it would lie outside the
      // run.
      if (!envelope || !envelope->GetIndexEntry(extreme, beam, e) || section < 1 || section > e.Count ||
          !envelope->GetSource(int64_t(e.First) + section - 1, source))
        return;
      const int32_t result = source.Result[component - 1];
      if (!perCase->GetForce(result, beam, r, section)) return;
      rq::NameResult(set, result, caseName);
    } else if (IsGoverningCaseKind(caseKind)) {
      TMertRudElmozObj* governing = set.GoverningBarDisplacements[variant].get();
      if (!governing || section < 1 || section > perCase->GetSectionCount(beam)) return;
      TBarDisplacementValues six{};
      governing->Explain(int32_t(line), section, component, extreme, caseName, six);
      // Explain gives the six components but no place along the bar, so r.x is still zero after
      // this copy.
      std::memcpy(r.v, six.data(), sizeof r.v);
      // The section's place is the same in every result.
      TRudIgeRec first{};
      perCase->GetForce(1, beam, first, section);
      r.x = first.x;
      inBarAxes = !global;
    } else {
      return;
    }
  }
  position = r.x;
  TBarDisplacementValues six = Six(r.v);
  // Governing values from the global variant are already in global axes, and turning them again
  // would give wrong components.
  if (global && inBarAxes) {
    TLocalFrame frame{};
    db.Lines().GetLocalSystem(line, frame);
    six = BarToGlobal(frame, six);
  }
  float v[6];
  std::memcpy(v, six.data(), sizeof v);
  rq::CompleteLengths(v, values);
}

// A rib point: its first node, its own middle record or its second node.
void ReadRib(TKorvDataBase& db, TStatikaIEredmObj& set, int64_t line, int32_t point, uint8_t caseKind,
             int32_t caseNo, int32_t component, bool global, TResultValues8& values, float& position,
             std::string& caseName) {
  if (point < 1 || point > 3) return;
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  const int32_t index = point == 1 ? int32_t(info.StartNode) : point == 3 ? int32_t(info.EndNode) : int32_t(line);
  TElmozdulasRec r{};
  ReadEntity(set, point == 2 ? deLines : deNodes, index, caseKind, caseNo, component, r, caseName);
  // Points 1, 2 and 3 lie at the start, middle and end: a line of length 6 gives 0, 3 and 6. The
  // position is set even when no displacement was found.
  position = float(db.Lines().GetLength(line) * (point - 1) * 0.5);
  TBarDisplacementValues six = Six(r.v);
  // Node and line records are taken as global, the reverse of a beam's, so here the turn is needed
  // when bar axes are wanted.
  if (!global) {
    TLocalFrame frame{};
    db.Lines().GetLocalSystem(line, frame);
    six = GlobalToBar(frame, six);
  }
  float v[6];
  std::memcpy(v, six.data(), sizeof v);
  rq::CompleteLengths(v, values);
}

// The three shapes must stand in the order nodes, lines, surfaces, since EntityOf supplies the
// index. An entry may be null, which leaves the values as the caller cleared them.
void ReadShape(TElmozdulasObj* const (&shapes)[3], const TAzonositasRec& query, int32_t mode,
               TResultValues8& values) {
  const int entity = EntityOf(query.Kind);
  if (entity < 0 || !shapes[entity]) return;
  TElmozdulasRec r{};
  shapes[entity]->GetDisplacement(mode, query.Index, r);
  ToValues(r, values);
}

}  // namespace

void TKorvDataBase::GetDisplacement(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                                    int32_t component, bool global, TResultValues8& values, float& position,
                                    std::string& caseName) {
  caseName.clear();
  values = TResultValues8{};
  position = 0;
  const uint8_t kind = query.Kind;
  const int entity = EntityOf(kind);
  // A bar point on anything but a beam or a rib has no displacement of its own.
  const int64_t bar = rq::BarLine(*this, query, (1u << lkBeam) | (1u << lkRib));
  // Turned away before the request, so a query that cannot be answered asks for no results. The
  // position stays 0 for nodes, lines and surfaces, since only the beam and rib readers set it.
  if (entity < 0 && bar == 0) return;
  const int* kinds = resultSet == 1 ? kLinearKinds : kNonlinearKinds;
  rq::Request(*this, caseKind, kinds[0], kinds[1], kinds[2]);
  TStatikaIEredmObj* set = rq::StaticSet(*this, resultSet);
  if (!set || caseKind > 6) return;
  const int32_t point = query.Hole;
  if (bar != 0 && Lines().GetKind(bar) == lkBeam) {
    ReadBeam(*this, *set, bar, point, caseKind, caseNo, component, global, values, position, caseName);
  } else if (bar != 0) {
    ReadRib(*this, *set, bar, point, caseKind, caseNo, component, global, values, position, caseName);
  } else {
    TElmozdulasRec r{};
    ReadEntity(*set, entity, query.Index, caseKind, caseNo, component, r, caseName);
    ToValues(r, values);
  }
}

void TKorvDataBase::GetDisplacementStatic(const TAzonositasRec& query, int32_t caseNo, bool global,
                                          TResultValues8& values, std::string& caseName) {
  float position = 0;
  // Case kind 0 reads one result whole, so component 0 is never looked at; the position along a
  // bar is dropped.
  GetDisplacement(query, 1, 0, caseNo, 0, global, values, position, caseName);
}

void TKorvDataBase::GetModeShape(const TAzonositasRec& query, uint8_t set, int32_t mode, TResultValues8& values) {
  values = TResultValues8{};
  if (EntityOf(query.Kind) < 0) return;
  // The pointers below are taken only after this call, so they reflect the state once changes have
  // been processed.
  ProcessChanges({kVibrationShapes});
  TResultSets* sets = ResultSets();
  if (!sets) return;
  // Set 3 selects RezgesI and any other number RezgesII; the cast brings both branches to one
  // pointer type.
  TRezgesIEredmObj* vibration = set == 3 ? static_cast<TRezgesIEredmObj*>(sets->RezgesI.get()) : sets->RezgesII.get();
  if (!vibration) return;
  TElmozdulasObj* const shapes[3] = {vibration->ModeShapes[0].get(), vibration->ModeShapes[1].get(),
                                     vibration->ModeShapes[2].get()};
  ReadShape(shapes, query, mode, values);
}

void TKorvDataBase::GetBucklingShape(const TAzonositasRec& query, int32_t mode, TResultValues8& values) {
  values = TResultValues8{};
  if (EntityOf(query.Kind) < 0) return;
  ProcessChanges({kBucklingShapes});
  TResultSets* sets = ResultSets();
  if (!sets || !sets->Stabilitas) return;
  // These are borrowed pointers; the stores stay owned by the result set.
  TElmozdulasObj* const shapes[3] = {sets->Stabilitas->ModeShapes[0].get(), sets->Stabilitas->ModeShapes[1].get(),
                                     sets->Stabilitas->ModeShapes[2].get()};
  ReadShape(shapes, query, mode, values);
}
