/*
 * Answers a view's questions about displacements, forces, stresses and support reactions from the
 * result sets held by the model. BindStoreResultObjects hands out a reader fixed to one analysis
 * kind and one envelope kind; each query then finds the set of that kind, picks the per-case,
 * envelope or governing object in it, checks the numbers and copies the record out. A set, object
 * or record that is absent gives false or an empty list, with the output zeroed in nearly all
 * queries. RequestViewResults is the other half: it has the model process the change bits of a
 * result group, so it belongs before the reads that depend on them.
 */
#include "ui/views/StoreResultObjects.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/ResultSets.h"

namespace {

// Kinds 3 to 5 have mode sets; null for kinds 1 and 2 is what sends Displacement on to the static
// sets.
const TRezgesIEredmObj* ModeSetOf(const TResultSets* sets, uint8_t kind) {
  if (!sets) return nullptr;
  if (kind == 3) return sets->RezgesI.get();
  if (kind == 4) return sets->RezgesII.get();
  if (kind == 5) return sets->Stabilitas.get();
  return nullptr;
}

// The resultant pair of a record of a displacement object, when built.
void ReadResultant(const TElmozdulasObj& d, int32_t result, int64_t index, float (&r)[2]) {
  // Zeroed first, so a displacement without a stored resultant still reads as 0 and the caller
  // need not tell the cases apart.
  r[0] = r[1] = 0;
  const TEredoElmozdulasObj* res = d.Resultant();
  if (!res || result < 1) return;
  TEredoElmozdulasRec e{};
  // Records lie result after result, one per entity, numbered from 1: with 100 entities, result 3
  // and index 5 give (3 - 1) * 100 + 5 = 205.
  if (res->GetRecord(int64_t(result - 1) * d.EntityCount() + index, e)) {
    r[0] = e.Translation;
    r[1] = e.Rotation;
  }
}

// Zeroes v before any check, so a false return leaves no values of an earlier read. The index is
// compared with the entity count while still 64 bits wide, before it is narrowed for the store.
bool ReadDisplacement(const TElmozdulasObj* d, int64_t index, int32_t result, TDisplacementValues& v) {
  v = TDisplacementValues{};
  if (!d || index < 1 || index > d->EntityCount() || result < 1) return false;
  TElmozdulasRec r{};
  if (!d->GetDisplacement(result, int32_t(index), r)) return false;
  for (int k = 0; k < 6; ++k) v.v[k] = r.v[k];
  ReadResultant(*d, result, index, v.Resultant);
  return true;
}

// Chooses among the three objects a set keeps for one quantity. Envelope kinds 1 to 3 take the
// envelope object and 4 to 6 the governing one, but the latter only for the linear kind: kind 5
// gives governingObj when linear and perCase otherwise. The chosen pointer may be null and is not
// replaced by another, so callers must test it.
template <class Obj>
const Obj* Pick(uint8_t envelope, bool linear, const Obj* perCase, const Obj* envelopeObj, const Obj* governingObj) {
  if (envelope >= 1 && envelope <= 3) return envelopeObj;
  if (envelope >= 4 && envelope <= 6 && linear) return governingObj;
  return perCase;
}

}  // namespace

// Null for the analysis kinds 3 to 5 as well as for a missing set; this is how the force and
// stress queries come to give nothing for mode shapes.
TStatikaIEredmObj* TStoreResultObjects::StaticSet() const {
  TResultSets* sets = db_.ResultSets();
  if (!sets) return nullptr;
  if (kind_ == 1) return sets->StatikaI.get();
  if (kind_ == 2) return sets->StatikaII.get();
  return nullptr;
}

// Leaves t untouched when there is no displacement, unlike Displacement, which zeroes its output;
// use t only after a true return.
bool TStoreResultObjects::Translation(int32_t kind, int64_t index, int32_t result, TVector3& t) const {
  TDisplacementValues v{};
  if (!Displacement(kind, index, result, v)) return false;
  t = {v.v[0], v.v[1], v.v[2]};
  return true;
}

// Gives sections for lines of kind 1 only, and an empty list for others. The line number is turned
// into the element's own number first, since BeamSections counts beams and not lines.
void TStoreResultObjects::BarSections(int64_t line, int32_t result, int32_t,
                                      std::vector<TBarSection>& sections) const {
  sections.clear();
  if (line < 1 || line > db_.Lines().Count() || db_.Lines().GetKind(line) != 1) return;
  // The beams' displacements share the sections of their forces: whatever
  // the group shows, the deformed shape takes them.
  std::vector<TBeamSectionValues> s;
  // The 1 stands for any group but 9: BeamSections then reads displacements instead of forces.
  BeamSections(db_.Lines().GetResultIndex(line), result, 1, s);
  for (const TBeamSectionValues& r : s) sections.push_back(TBarSection{r.Position, TVector3{r.v[0], r.v[1], r.v[2]}});
}

// The kind indexes arrays of displacement objects and must be 0 to 2, which is checked before
// either kind of set is touched. Mode sets are tried first and take no notice of the envelope;
// when none is found, the static set of the analysis kind is used.
bool TStoreResultObjects::Displacement(int32_t kind, int64_t index, int32_t result, TDisplacementValues& v) const {
  v = TDisplacementValues{};
  if (kind < 0 || kind > 2) return false;
  if (const TRezgesIEredmObj* modes = ModeSetOf(db_.ResultSets(), kind_))
    return ReadDisplacement(modes->ModeShapes[size_t(kind)].get(), index, result, v);
  TStatikaIEredmObj* set = StaticSet();
  if (!set) return false;
  const size_t k = size_t(kind);
  const TElmozdulasObj* d = Pick<TElmozdulasObj>(envelope_, kind_ == 1, set->Displacements[k].get(),
                                                 set->DisplacementEnvelopes[k].get(),
                                                 set->GoverningDisplacements[k].get());
  return ReadDisplacement(d, index, result, v);
}

// Reads the sections of one beam: group 9 gives the forces, any other group the displacements. The
// index entry of the result and beam says where its records start and how many there are, as their
// number can differ from beam to beam.
void TStoreResultObjects::BeamSections(int32_t beam, int32_t result, int32_t group,
                                       std::vector<TBeamSectionValues>& s) const {
  s.clear();
  TStatikaIEredmObj* set = StaticSet();
  if (!set || beam < 1 || result < 1) return;
  const TRudIgeObj* obj = nullptr;
  const TRudEredoElmozdulasObj* resultants = nullptr;
  if (group == 9) {
    obj = Pick<TRudIgeObj>(envelope_, kind_ == 1, set->BeamForces.get(), set->BeamForceEnvelope.get(),
                           set->GoverningBeamForces.get());
  } else {
    // Envelopes of the beams' displacements compared in the bars' own axes,
    // in which the sections hold them.
    obj = Pick<TRudIgeObj>(envelope_, kind_ == 1, set->BarDisplacements.get(), set->BarDisplacementEnvelopes[1].get(),
                           set->GoverningBarDisplacements[1].get());
    // Resultants are taken only with the per-case object, whose record numbers they share; for
    // envelope or governing values they stay 0. The second test matters when both pointers are
    // null, which would compare equal and then be dereferenced.
    if (obj == set->BarDisplacements.get() && set->BarDisplacements) resultants = set->BarDisplacements->Resultants();
  }
  if (!obj) return;
  TResultIndexRec e{};
  if (!obj->GetIndexEntry(result, beam, e)) return;
  const int32_t first = Val(e.First);
  // With First 11 and Count 3 this reads records 11, 12 and 13. A record that cannot be read ends
  // the loop, and the sections read before it are kept.
  for (int32_t k = 0; k < int32_t(e.Count); ++k) {
    TRudIgeRec r{};
    if (!obj->GetRecord(first + k, r)) break;
    TBeamSectionValues v{};
    v.Position = r.x;
    for (int c = 0; c < 6; ++c) v.v[c] = r.v[c];
    TRudEredoElmozdulasRec res{};
    if (resultants && resultants->GetRecord(first + k, res)) {
      v.Resultant[0] = res.Translation;
      v.Resultant[1] = res.Rotation;
    }
    s.push_back(v);
  }
}

// Goes through the index entry as BeamSections does, but hands the stored records over unchanged.
void TStoreResultObjects::BeamStresses(int32_t beam, int32_t result, std::vector<TRudFeszRec>& s) const {
  s.clear();
  TStatikaIEredmObj* set = StaticSet();
  if (!set || beam < 1 || result < 1) return;
  const TRudFeszObj* obj = Pick<TRudFeszObj>(envelope_, kind_ == 1, set->BeamStresses.get(), set->BeamStressEnvelope.get(),
                                             set->GoverningBeamStresses.get());
  if (!obj) return;
  TResultIndexRec e{};
  if (!obj->GetIndexEntry(result, beam, e)) return;
  const int32_t first = Val(e.First);
  for (int32_t k = 0; k < int32_t(e.Count); ++k) {
    TRudFeszRec r{};
    if (!obj->GetRecord(first + k, r)) break;
    s.push_back(r);
  }
}

// Zeroes v and checks both numbers here, because GetForce returns the bare value and its result is
// taken as valid. A false return thus means no value, while true with 0 is a real zero force.
bool TStoreResultObjects::TrussForce(int32_t truss, int32_t result, float& v) const {
  v = 0;
  TStatikaIEredmObj* set = StaticSet();
  if (!set) return false;
  const TRacsIgeObj* obj = Pick<TRacsIgeObj>(envelope_, kind_ == 1, set->TrussForces.get(), set->TrussForceEnvelope.get(),
                                             set->GoverningTrussForces.get());
  if (!obj || obj->Empty() || truss < 1 || truss > obj->TrussCount() || result < 1) return false;
  v = obj->GetForce(result, truss);
  return true;
}

// Same checks as TrussForce, against the stress object's own truss count.
bool TStoreResultObjects::TrussStress(int32_t truss, int32_t result, float& v) const {
  v = 0;
  TStatikaIEredmObj* set = StaticSet();
  if (!set) return false;
  const TRacsFeszObj* obj = Pick<TRacsFeszObj>(envelope_, kind_ == 1, set->TrussStresses.get(),
                                               set->TrussStressEnvelope.get(), set->GoverningTrussStresses.get());
  if (!obj || obj->Empty() || truss < 1 || truss > obj->TrussCount() || result < 1) return false;
  v = obj->GetStress(result, truss);
  return true;
}

namespace {
// Used in place of Pick because surface forces have no governing object. Envelope kinds 4 to 6
// give null for a linear set, so the surface queries report nothing; for a nonlinear set they fall
// through to the per-case forces, in line with Pick.
const TFeluletIgeObj* SurfaceObject(TStatikaIEredmObj* set, uint8_t envelope) {
  if (!set) return nullptr;
  if (envelope >= 1 && envelope <= 3) return set->SurfaceForceEnvelope.get();
  if (envelope >= 4 && envelope <= 6 && !set->Nonlinear()) return nullptr;  // no governing surface forces
  return set->SurfaceForces.get();
}
}  // namespace

bool TStoreResultObjects::SurfaceForces(int64_t surface, int32_t result, TFelIgeRec& r) const {
  r = TFelIgeRec{};
  const TFeluletIgeObj* obj = SurfaceObject(StaticSet(), envelope_);
  return obj && obj->Opened() && obj->GetForces(result, int32_t(surface), r);
}

bool TStoreResultObjects::SurfaceDerived(int64_t surface, int32_t result, TFelIgeDerivRec& r) const {
  r = TFelIgeDerivRec{};
  const TFeluletIgeObj* obj = SurfaceObject(StaticSet(), envelope_);
  return obj && obj->HasDerived() && obj->GetDerivedForces(result, int32_t(surface), r);
}

// Reads n surfaces from first on into r, with a flag for each in ok; both arrays must have room
// for n entries. One call serves the whole run when it lies within the stored surfaces.
void TStoreResultObjects::SurfaceDerivedRun(int64_t first, int32_t n, int32_t result, TFelIgeDerivRec* r,
                                            uint8_t* ok) const {
  const TFeluletIgeObj* obj = SurfaceObject(StaticSet(), envelope_);
  // The last surface is first + n - 1: with 10 surfaces, first 8 and n 5 end at 12, so the run is
  // not read whole.
  const bool whole = obj && obj->HasDerived() && first >= 1 && first + n - 1 <= obj->SurfaceCount() &&
                     obj->GetDerivedRun(result, int32_t(first), n, r);
  if (whole) {
    std::fill(ok, ok + n, uint8_t(1));
    return;
  }
  // Surface by surface, so that one missing record costs only its own flag. SurfaceDerived zeroes
  // each record first, which also clears anything an unsuccessful run left in r.
  for (int32_t i = 0; i < n; ++i) ok[i] = SurfaceDerived(first + i, result, r[i]) ? 1 : 0;
}

bool TStoreResultObjects::SurfaceDerivedAt(int64_t surface, int32_t result, int32_t point, TFelIgeDerivPont& r) const {
  r = TFelIgeDerivPont{};
  const TFeluletIgeObj* obj = SurfaceObject(StaticSet(), envelope_);
  return obj && obj->HasDerived() && obj->GetDerivedPoint(result, int32_t(surface), point, r);
}

bool TStoreResultObjects::SurfaceVariations(int64_t surface, int32_t result, TFelIgeRangeRec& r) const {
  r = TFelIgeRangeRec{};
  const TFeluletIgeObj* obj = SurfaceObject(StaticSet(), envelope_);
  return obj && obj->HasRanges() && obj->GetRange(result, int32_t(surface), r);
}

// Reads the StatikaII set whatever the reader's analysis and envelope kind, as it does not go
// through StaticSet or Pick.
bool TStoreResultObjects::SurfaceBedModuli(int64_t surface, int32_t result, TFelNLRugModRec& r) const {
  r = TFelNLRugModRec{};
  TResultSets* sets = db_.ResultSets();
  if (!sets || !sets->StatikaII || !sets->StatikaII->SurfaceBedModuli) return false;
  return sets->StatikaII->SurfaceBedModuli->GetModuli(result, int32_t(surface), r);
}

// A support can have several records, given in stored order. The resultants come from the picked
// object itself, so envelope and governing forces can have them too, unlike the beam
// displacements.
void TStoreResultObjects::SupportForces(int64_t support, int32_t result, std::vector<TSupportForceValues>& f) const {
  f.clear();
  TStatikaIEredmObj* set = StaticSet();
  if (!set || support < 1 || result < 1) return;
  const TTamIgeObj* obj = Pick<TTamIgeObj>(envelope_, kind_ == 1, set->SupportForces.get(), set->SupportForceEnvelope.get(),
                                           set->GoverningSupportForces.get());
  if (!obj) return;
  TResultIndexRec e{};
  if (!obj->GetIndexEntry(result, int32_t(support), e)) return;
  const int32_t first = Val(e.First);
  const TTamIgeEredoObj* resultants = obj->Resultants();
  for (int32_t k = 0; k < int32_t(e.Count); ++k) {
    TTamIgeRec r{};
    if (!obj->GetRecord(first + k, r)) break;
    TSupportForceValues v{};
    for (int c = 0; c < 6; ++c) v.v[c] = r.v[c];
    TTamIgeEredoRec res{};
    if (resultants && resultants->GetRecord(first + k, res)) {
      v.Resultant[0] = res.Force;
      v.Resultant[1] = res.Moment;
    }
    f.push_back(v);
  }
}

namespace {
// Shared by the elements that store a fixed number N of values per result: 6 for beam beds and
// springs, 9 for rib beds, 1 for gaps. A null object from Pick is accepted and reads as no values.
template <int32_t N>
bool ReadValues(const TElementValueObj<N>* obj, int32_t element, int32_t result, TElementValueRec<N>& r) {
  r = TElementValueRec<N>{};
  if (!obj || element < 1 || element > obj->ElementCount() || result < 1) return false;
  return obj->GetValues(result, element, r);
}
}  // namespace

// The record is cleared here as well as in ReadValues, since that is not reached when there is no
// static set.
bool TStoreResultObjects::BeamBed(int32_t ordinal, int32_t result, TRudAgyReaRec& r) const {
  TStatikaIEredmObj* set = StaticSet();
  r = TRudAgyReaRec{};
  if (!set) return false;
  return ReadValues<6>(Pick<TRudAgyReaObj>(envelope_, kind_ == 1, set->BeamBedReactions.get(), set->BeamBedEnvelope.get(),
                                           set->GoverningBeamBeds.get()),
                       ordinal, result, r);
}

bool TStoreResultObjects::RibBed(int32_t ordinal, int32_t result, TBordaAgyReaRec& r) const {
  TStatikaIEredmObj* set = StaticSet();
  r = TBordaAgyReaRec{};
  if (!set) return false;
  return ReadValues<9>(Pick<TBordaAgyReaObj>(envelope_, kind_ == 1, set->RibBedReactions.get(), set->RibBedEnvelope.get(),
                                             set->GoverningRibBeds.get()),
                       ordinal, result, r);
}

bool TStoreResultObjects::SpringForces(int32_t spring, int32_t result, TRugoIgeRec& r) const {
  TStatikaIEredmObj* set = StaticSet();
  r = TRugoIgeRec{};
  if (!set) return false;
  return ReadValues<6>(Pick<TRugoIgeObj>(envelope_, kind_ == 1, set->SpringForces.get(), set->SpringForceEnvelope.get(),
                                         set->GoverningSpringForces.get()),
                       spring, result, r);
}

bool TStoreResultObjects::GapForce(int32_t gap, int32_t result, float& v) const {
  v = 0;
  TStatikaIEredmObj* set = StaticSet();
  if (!set) return false;
  TKontaktIgeRec r{};
  if (!ReadValues<1>(Pick<TKontaktIgeObj>(envelope_, kind_ == 1, set->ContactForces.get(), set->ContactForceEnvelope.get(),
                                          set->GoverningContactForces.get()),
                     gap, result, r))
    return false;
  v = r.v[0];
  return true;
}

// Null for a missing model or an analysis kind outside 1 to 5. The readers stay owned by the map
// and are never erased, so the caller must not delete the pointer, and equal arguments give the
// same one again.
const TViewResultObjects* BindStoreResultObjects(TKorvDataBase* db, uint8_t analysisKind, uint8_t envelopeKind) {
  if (!db || analysisKind < 1 || analysisKind > 5) return nullptr;
  // One reader per model, kind and envelope; they hold no results of their
  // own and read the model's current sets at every call.
  static std::map<std::tuple<TKorvDataBase*, uint8_t, uint8_t>, std::unique_ptr<TStoreResultObjects>> readers;
  // Looking up a new key inserts an empty slot, which the next line fills.
  auto& slot = readers[{db, analysisKind, envelopeKind}];
  if (!slot) slot = std::make_unique<TStoreResultObjects>(*db, analysisKind, envelopeKind);
  return slot.get();
}

// Collects the change bits a view's result group depends on and has the model process them in one
// go. Does nothing without result sets.
void RequestViewResults(TKorvDataBase& db, uint8_t analysisKind, uint8_t envelopeKind, int32_t group) {
  if (!db.ResultSets()) return;
  TDBChangeSet request;
  // Mode shapes need one bit whatever the group and envelope kind.
  if (analysisKind == 3 || analysisKind == 4) request.Include(64);
  if (analysisKind == 5) request.Include(65);
  if (analysisKind == 1 || analysisKind == 2) {
    // Only groups 1 and 15 have separate bits for nonlinear results; the other groups use the same
    // ones for both kinds.
    const bool nonlinear = analysisKind == 2;
    const bool enveloped = envelopeKind >= 1 && envelopeKind <= 3;
    const bool governing = envelopeKind >= 4 && envelopeKind <= 6;
    // The per-case bit is requested in every case and the envelope's comes on top: nonlinear with
    // envelope kind 2 asks for 32 and 33.
    if (group == 1 || group == 15) {
      request.Include(nonlinear ? 32 : 29);
      if (enveloped) request.Include(nonlinear ? 33 : 30);
      if (governing) request.Include(nonlinear ? 34 : 31);
    }
    if (group == 9) {
      if (enveloped) request.Include(37);
      if (governing) request.Include(38);
    }
    // Exactly one bit here: the envelope or governing one replaces the per-case bit instead of
    // joining it.
    if (group == 37) request.Include(enveloped ? 40 : governing ? 41 : 39);
    // Group 122 needs all that group 18 does and bit 48 besides. Governing kinds add nothing, as
    // SurfaceObject has no such object.
    if (group == 18 || group == 122) {
      request.Include(42);
      if (enveloped) request.Include(43);
      if (group == 122) request.Include(48);
    }
    if (group == 42 || group == 50) {
      request.Include(49);
      if (enveloped) request.Include(50);
      if (governing) request.Include(51);
    }
    if (group == 62 && (enveloped || governing)) request.Include(enveloped ? 53 : 54);
    if (group == 68 && (enveloped || governing)) request.Include(enveloped ? 56 : 57);
  }
  db.ProcessChanges(request);
}
