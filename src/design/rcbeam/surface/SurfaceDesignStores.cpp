/*
 * Connects the model database to three computations on surface elements: the required
 * reinforcement, the check of the placed bars and the crack widths. The source classes turn model
 * tables and static results into the plain records the computations read, and carry messages,
 * progress and view updates back. TSurfaceDesignStores holds the computations with their sources
 * and installs itself as the result reader and its hint sources as a chain. A read brings the
 * wanted store up to date, copies one point's record out and names the load case behind it.
 * Messages depend on pending marks in the database, which are removed once a computation has
 * reported.
 */
#include "design/rcbeam/surface/SurfaceDesignStores.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "design/rcbeam/surface/SurfacePointDesign.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/DesignHintSource.h"

namespace {

constexpr int32_t kSurfStoresConcreteKind = 2;
// Requests of the result store: surface forces, their envelope, their
// governing combinations.
constexpr int kSurfStoresForces = 42, kSurfStoresEnvelope = 43, kSurfStoresGoverning = 44;
// The result components of the required reinforcement and their derived ones.
constexpr int32_t kSurfStoresFirstComponent = 81, kSurfStoresLastComponent = 86;
constexpr int32_t kSurfStoresFirstDerived = 156, kSurfStoresLastDerived = 161;

// Null when the model has no result sets or the analysis kind is neither 1 nor 2, so every caller
// has to test the pointer. The set stays owned by the model's result sets.
TStatikaIEredmObj* SurfStoresSet(const TKorvDataBase& db, int32_t analysisKind) {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  if (analysisKind == 1) return sets->StatikaI.get();
  if (analysisKind == 2) return sets->StatikaII.get();
  return nullptr;
}

// An index outside 1..Count gives an empty record instead of a table access, so Corners and Kind
// answer 0 for an element that does not exist.
TSurfaceRec SurfStoresSurface(const TKorvDataBase& db, int32_t i) {
  TSurfaceRec r{};
  if (i >= 1 && i <= db.Surfaces().Count()) db.Surfaces().GetSurface(i, r);
  return r;
}

// Material i exists and belongs to the code (whatever its kind).
bool SurfStoresMaterialOfCode(const TKorvDataBase& db, int32_t i, int32_t standard) {
  // The index comes from a parameter record and may name no row of the table, so the range is
  // tested before the material is fetched.
  if (i < 1 || i > db.Materials().Count()) return false;
  TMaterialRec r{};
  db.Materials().GetMaterial(i, r);
  return r.Standard == standard;
}

}  // namespace

// --- The model's source ---

TDBSzabvanyObj& TModelSurfaceSource::Code() { return db_.DesignCode(); }
int32_t TModelSurfaceSource::ElementCount() const { return int32_t(db_.Surfaces().Count()); }
int32_t TModelSurfaceSource::Corners(int32_t i) const { return SurfStoresSurface(db_, i).CornerCount; }
int32_t TModelSurfaceSource::Kind(int32_t i) const { return SurfStoresSurface(db_, i).Kind; }
bool TModelSurfaceSource::AnyReinforcementParams() const { return db_.Surfaces().AnyReinforcementParams(); }

bool TModelSurfaceSource::DesignData(int32_t i, TSurfaceDesignData& data) const {
  // Reset before the first exit, so an element without parameters never leaves the caller with the
  // data of the element asked before it.
  data = TSurfaceDesignData{};
  TReinforcementParamRec params{};
  db_.Surfaces().Params().GetParams(i, params);
  if (params.Defined == 0) return false;
  // The parameter record's own thickness decides; the element's data takes
  // the element's thickness when that one is not positive.
  TSurfaceDesignRec rec{};
  db_.Surfaces().GetDesignData(i, rec);
  static_assert(sizeof rec.Material == sizeof data.Concrete);
  static_assert(sizeof rec.RebarSteel == sizeof data.Steel);
  static_assert(sizeof rec.Params == sizeof data.Params);
  // The two sides use different types for the same bytes. The asserts above stop the build when
  // the sizes drift apart, but equal sizes do not prove equal field order, so a change to one
  // layout has to be carried over to the other.
  std::memcpy(&data.Concrete, rec.Material, sizeof data.Concrete);
  std::memcpy(&data.Steel, rec.RebarSteel, sizeof data.Steel);
  std::memcpy(&data.Params, &params, sizeof data.Params);
  return true;
}

// Builds the same design data from a bare parameter record, without an element. The surface table
// is not consulted, so no element thickness is filled in, and the materials come from the indices
// inside the record.
bool TModelSurfaceSource::ParameterData(const TSurfaceParamBytes& params, TSurfaceDesignData& data) const {
  data = TSurfaceDesignData{};
  data.Params = params;
  TReinforcementParamRec p{};
  static_assert(sizeof p == sizeof params);
  std::memcpy(&p, &params, sizeof p);
  // An index of 0 or one past the table leaves the concrete as initialised; the steel below
  // follows the same rule. The answer is still true, so a caller cannot tell a missing material
  // from the return value.
  if (p.Concrete >= 1 && p.Concrete <= db_.Materials().Count()) {
    TMaterialRec m{};
    db_.Materials().GetMaterial(p.Concrete, m);
    std::memcpy(&data.Concrete, &m, sizeof data.Concrete);
  }
  if (p.RebarSteel >= 1 && p.RebarSteel <= db_.RebarSteels().Count())
    db_.RebarSteels().GetRebarSteel(p.RebarSteel, data.Steel);
  return true;
}

// The concrete is tested before the steel, and the first failure ends the check, so an element
// with both wrong reports only its concrete.
int32_t TModelSurfaceSource::MaterialCheck(int32_t i, int32_t& index) const {
  TReinforcementParamRec params{};
  db_.Surfaces().Params().GetParams(i, params);
  const int32_t standard = db_.DesignCode().OwnMaterialCodeNumber();
  // Set before the test so that a failing return already carries the number to report. Success
  // puts it back to 0 at the end.
  index = params.Concrete;
  // This one test fails for a missing row, a foreign code or a wrong kind. The second lookup
  // separates them: a material of the code is "not concrete", while index 0 fails the range test
  // there and is reported as belonging to another code.
  if (!db_.Materials().IsOfCodeAndKind(params.Concrete, standard, kSurfStoresConcreteKind))
    return SurfStoresMaterialOfCode(db_, params.Concrete, standard) ? vasalas::kNotConcrete
                                                                     : vasalas::kConcreteOfOtherCode;
  index = params.RebarSteel;
  if (!db_.RebarSteels().IsOfCode(params.RebarSteel, standard)) return vasalas::kSteelOfOtherCode;
  index = 0;
  return 0;
}

int32_t TModelSurfaceSource::CaseCount(int32_t analysisKind) const {
  const TStatikaIEredmObj* set = SurfStoresSet(db_, analysisKind);
  return set ? set->ResultCount() : 0;
}

bool TModelSurfaceSource::InEnvelope(int32_t analysisKind, int32_t s) const {
  const TStatikaIEredmObj* set = SurfStoresSet(db_, analysisKind);
  const TTeherKapcsObj* flags = set ? set->GetEnvelopeFlags() : nullptr;
  // Cases count from 1. A missing set, missing flags or a number past the flags all mean "not in
  // the envelope".
  return flags && s >= 1 && s <= flags->Count() && flags->GetValue(s);
}

// On false the caller's array is left untouched, so a caller that goes on regardless has to supply
// the zeros itself, as CaseForces does.
bool TModelSurfaceSource::Forces(int32_t analysisKind, int32_t s, int32_t i,
                                 TSurfacePointForces (&forces)[kVasalasPoints]) const {
  const TStatikaIEredmObj* set = SurfStoresSet(db_, analysisKind);
  if (!set || !set->SurfaceForces) return false;
  TFelIgeRec r{};
  if (!set->SurfaceForces->GetForces(s, i, r)) return false;
  for (int32_t k = 0; k < kVasalasPoints; ++k) {
    // The six values are taken in the order nx, ny, nxy, mx, my, mxy, the same order in which
    // GoverningForces fills this record.
    const float* v = r.p[k].v;
    forces[k] = TSurfacePointForces{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  return true;
}

namespace {
// The governing surface forces of the linear static set (design variant).
TMertFeluletIgeObj* SurfStoresGoverning(const TKorvDataBase& db) {
  TStatikaIEredmObj* set = SurfStoresSet(db, 1);
  TMertFeluletIgeObj* governing = set ? set->GoverningSurfaceForces[0].get() : nullptr;
  // An empty set is answered like a missing one, which leaves callers with a single null test.
  return governing && !governing->Empty() ? governing : nullptr;
}
}  // namespace

// Explains the same extreme twice, once with the design factors (mode 0) and once with the service
// factors (mode 1), so both answers belong to the same element, component and point. Only the
// linear static set is consulted.
bool TModelSurfaceSource::GoverningForces(int32_t i, int32_t extreme, int32_t component, int32_t point,
                                          TSurfacePointForces& design, TSurfacePointForces& service) {
  design = service = TSurfacePointForces{};
  TMertFeluletIgeObj* governing = SurfStoresGoverning(db_);
  if (!governing) return false;
  TSurfaceNodeRec rec{};
  std::string text;
  // Both passes write into the same rec, so its forces have to be copied out before the next pass
  // replaces them.
  for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
    governing->ExplainAs(mode, i, component, rec, text, extreme, point);
    const TSurfaceForceRec& f = rec.forces;
    (mode == 0 ? design : service) = TSurfacePointForces{f.nx, f.ny, f.nxy, f.mx, f.my, f.mxy};
  }
  return true;
}

// Answers which cases make up the combination whose forces GoverningForces gives. The outputs are
// cleared first, so a false answer reads as no leading case and no members.
bool TModelSurfaceSource::GoverningCombination(int32_t i, int32_t extreme, int32_t component, int32_t point,
                                               uint8_t& leading, uint8_t& leading2,
                                               uint8_t (&members)[kVasalasCaseSetBytes]) {
  leading = leading2 = 0;
  std::memset(members, 0, sizeof members);
  TMertFeluletIgeObj* governing = SurfStoresGoverning(db_);
  TFelIgeKombRec r{};
  if (!governing || !governing->GetCombinationRecord(extreme, i, r)) return false;
  // Point and component fold into one flat index that serves the leading case, the second leading
  // case and the member set alike.
  const int32_t entry = SurfaceEntry(point, component);
  leading = r.Leading[entry];
  leading2 = r.Leading2[entry];
  static_assert(sizeof(r.Members[0]) == kVasalasCaseSetBytes);
  std::memcpy(members, r.Members[entry].data(), kVasalasCaseSetBytes);
  return true;
}

void TModelSurfaceSource::PrepareResults(int32_t caseKind) {
  TDBChangeSet request{kSurfStoresForces};
  // The plain forces are requested whatever the case kind; the kinds add to them. Kind 2 asks for
  // 42 and 43, kind 5 for 42 and 44, and kind 0, a single case, for 42 alone.
  if (caseKind >= 1 && caseKind <= 3) request.Include(kSurfStoresEnvelope);
  if (caseKind >= 4 && caseKind <= 6) request.Include(kSurfStoresGoverning);
  owners::RequestResults(db_, request);
}

bool TModelSurfaceSource::MessagesPending() const { return db_.PendingChanges.Has(ckRequiredMessages); }
void TModelSurfaceSource::ClearErrors() { db_.Errors().Clear(); }
void TModelSurfaceSource::AddError(int32_t id, int32_t value, int32_t secondValue, const std::string& text) {
  db_.Errors().Add(id, value, {}, {}, text, secondValue);
}

// The order matters: the pending mark is read before it is removed, and the messages are shown
// before the list is emptied. The list is emptied even when nothing was shown, so old messages
// cannot surface after a later computation. The views are told last, when the scales are already
// reset.
void TModelSurfaceSource::Finish() {
  if (MessagesPending() && db_.Errors().Count() > 0) db_.ShowErrors(vasalas::kErrorTitle);
  db_.Errors().Clear();
  db_.ClearChanges(TDBChangeSet{ckRequiredMessages});
  db_.ResetResultScales(kSurfStoresFirstComponent, kSurfStoresLastComponent);
  db_.ResetResultScales(kSurfStoresFirstDerived, kSurfStoresLastDerived);
  db_.NotifyReinforcement();
}

void TModelSurfaceSource::ProgressBegin(int32_t textId, double maximum) { db_.ProgressBegin(textId, maximum); }
void TModelSurfaceSource::ProgressStep() { db_.ProgressStep(); }
void TModelSurfaceSource::ProgressEnd() { db_.ProgressEnd(); }

// --- The check's source ---

void TModelCheckSource::BeginRequest(uint8_t caseKind) {
  // Kept because AnyParams receives no arguments but needs the case kind to request the right
  // results.
  caseKind_ = caseKind;
  // AnyParams raises the counter, so comparing it with this mark tells whether the request really
  // computed or was answered from what was stored. The lists below are emptied so that each
  // request reports a given kind or material once.
  requestStart_ = computations_;
  reportedKinds_ = 0;
  reportedMaterials_.clear();
  reportedSteels_.clear();
}

int64_t TModelCheckSource::ElementCount() const { return surfaces_.ElementCount(); }
int32_t TModelCheckSource::CornerCount(int64_t e) const { return surfaces_.Corners(int32_t(e)); }

bool TModelCheckSource::AnyParams() const {
  // Asked once at the start of every computation.
  ++computations_;
  // Has to come before any force or envelope flag is read, and this is the first call of a
  // computation. It relies on the case kind left by BeginRequest.
  surfaces_.PrepareResults(caseKind_);
  return surfaces_.AnyReinforcementParams();
}

// Decides whether an element takes part in the check and adds the reason when the user should hear
// of it. The tests run from parameters through element kind to materials, and the first failure
// ends them. Elements without parameters are passed over silently.
bool TModelCheckSource::Designable(int64_t e, std::vector<TVasalasEllMessage>& messages) {
  TSurfaceDesignData data;
  if (!surfaces_.DesignData(int32_t(e), data)) return false;
  TDBSzabvanyObj& code = surfaces_.Code();
  // State 0 drops the element without a word, while state 2 adds a message for each such element,
  // unlike the kind and material messages below, which are not repeated within a request.
  const int32_t state = VasalasParamsState(data, code.UsesSurfaceFormulas());
  if (state == 0) return false;
  if (state == 2) {
    messages.push_back({vasalas::kBadParameters, e, 0});
    return false;
  }
  const int32_t kind = surfaces_.Kind(int32_t(e));
  if (!code.DesignsSurfaceKind(kind)) {
    // One bit per element kind: kind 3 sets 1 << 3 = 8. The mask with 7 keeps the shift inside the
    // eight bits, and the message names the first element met with that kind.
    const uint8_t bit = uint8_t(1u << (kind & 7));
    if (!(reportedKinds_ & bit)) {
      reportedKinds_ = uint8_t(reportedKinds_ | bit);
      messages.push_back({vasalas::kKindNotDesigned, e, 0});
    }
    return false;
  }
  int32_t index = 0;
  const int32_t error = surfaces_.MaterialCheck(int32_t(e), index);
  if (error == 0) return true;
  // Materials and steels are numbered in separate tables, so concrete 3 and steel 3 must not hide
  // each other. Both concrete errors carry a material number and therefore share a list.
  std::vector<int32_t>& reported = error == vasalas::kSteelOfOtherCode ? reportedSteels_ : reportedMaterials_;
  if (std::find(reported.begin(), reported.end(), index) == reported.end()) {
    reported.push_back(index);
    // The element field of this message holds the material or steel number, not the element.
    messages.push_back({error, index, 0});
  }
  return false;
}

bool TModelCheckSource::HasParams(int64_t e) const {
  TSurfaceDesignData data;
  return surfaces_.DesignData(int32_t(e), data) && data.Params.b[0] != 0;
}

void TModelCheckSource::DesignData(int64_t e, TSurfaceDesignData& data) const {
  // The answer can be ignored because DesignData resets the record first: an element without
  // parameters gives the initial values.
  surfaces_.DesignData(int32_t(e), data);
}

void TModelCheckSource::LayerItems(int64_t e, int32_t layer, TBarDistribution& items) const {
  items.clear();
  TDBVasKiosztObj& placed = db_.Surfaces().Distribution();
  // Elements and layers count from 1. A number outside the placed bars answers the emptied list,
  // which reads as no bars in that layer.
  if (e < 1 || e > placed.Count() || layer < 1 || layer > TDBVasKiosztObj::kLayers) return;
  placed.GetItems(e, layer, items);
}

// Case kind 0 gives the one case asked for, or nothing when its index is below 1. Other kinds give
// the enveloped cases in ascending order: of four cases with flags on 1 and 3, the list is 1, 3.
std::vector<int32_t> TModelCheckSource::Cases(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) const {
  std::vector<int32_t> cases;
  const int32_t count = surfaces_.CaseCount(analysisKind);
  // A single case is checked as asked, as the required reinforcement
  // designs it: a case without forces gives forces of zero.
  if (caseKind == 0) {
    if (caseIndex >= 1) cases.push_back(caseIndex);
    return cases;
  }
  for (int32_t s = 1; s <= count; ++s)
    if (surfaces_.InEnvelope(analysisKind, s)) cases.push_back(s);
  return cases;
}

namespace {
TSurfaceForceRec SurfStoresForceRec(const TSurfacePointForces& f) {
  // Starts from an initialised record because GoverningPairs compares these records byte by byte,
  // and a member not assigned below would otherwise hold chance values.
  TSurfaceForceRec r{};
  r.nx = f.nx, r.ny = f.ny, r.nxy = f.nxy, r.mx = f.mx, r.my = f.my, r.mxy = f.mxy;
  return r;
}
}  // namespace

void TModelCheckSource::CaseForces(uint8_t analysisKind, int32_t c, int64_t e,
                                   TSurfaceForceRec (&forces)[9]) const {
  TSurfacePointForces points[kVasalasPoints] = {};
  if (!surfaces_.Forces(analysisKind, c, int32_t(e), points)) {
    for (TSurfaceForceRec& f : forces) f = TSurfaceForceRec{};
    return;
  }
  for (int32_t k = 0; k < kVasalasPoints; ++k) forces[k] = SurfStoresForceRec(points[k]);
}

// Collects the distinct force states that govern one point, each as design forces with the
// matching service forces. A shell asks for 2 extremes of 6 components, so at most 12 pairs;
// plates and plane elements ask for 3 components, so at most 6.
std::vector<TVasalasEllForcePair> TModelCheckSource::GoverningPairs(uint8_t analysisKind, uint8_t, int64_t e,
                                                                    int32_t p) const {
  std::vector<TVasalasEllForcePair> pairs;
  // GoverningForces reads the linear set whatever is asked, so another analysis kind must stop
  // here or it would receive linear forces.
  if (analysisKind != 1) return pairs;
  // The force components whose extremes govern the element's kind.
  const int32_t kind = surfaces_.Kind(int32_t(e));
  // With last below first the component loop does not run, so an element kind not named below
  // gives no pairs.
  int32_t first = 0, last = -1;
  if (kind == sdkPlaneStress || kind == sdkPlaneStrain) first = 1, last = 3;
  else if (kind == sdkPlate) first = 4, last = 6;
  else if (kind == sdkShell) first = 1, last = 6;
  auto same = [](const TSurfaceForceRec& a, const TSurfaceForceRec& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (int32_t extreme = 1; extreme <= 2; ++extreme)
    for (int32_t c = first; c <= last; ++c) {
      TSurfacePointForces design{}, service{};
      if (!surfaces_.GoverningForces(int32_t(e), extreme, c, p, design, service)) continue;
      const TVasalasEllForcePair pair{SurfStoresForceRec(design), SurfStoresForceRec(service)};
      // Several components often share one combination, and designing it again would add nothing.
      // Both halves have to match: equal design forces with different service forces stay two
      // pairs.
      const bool known = std::any_of(pairs.begin(), pairs.end(), [&](const TVasalasEllForcePair& q) {
        return same(q.first, pair.first) && same(q.second, pair.second);
      });
      if (!known) pairs.push_back(pair);
    }
  return pairs;
}

void TModelCheckSource::StartProgress(int32_t text, int64_t maximum) {
  surfaces_.ProgressBegin(text, double(maximum));
}
void TModelCheckSource::AdvanceProgress() { surfaces_.ProgressStep(); }
void TModelCheckSource::EndProgress() { surfaces_.ProgressEnd(); }

// --- The crack widths' source ---

void TModelCrackSource::LayerItems(int32_t i, int32_t layer, TBarDistribution& items) const {
  items.clear();
  TDBVasKiosztObj& placed = db_.Surfaces().Distribution();
  if (i < 1 || i > placed.Count() || layer < 1 || layer > TDBVasKiosztObj::kLayers) return;
  placed.GetItems(i, layer, items);
}

bool TModelCrackSource::EnvelopeCases(int32_t analysisKind, int32_t i, int32_t extreme,
                                      int32_t (&cases)[kVasalasPoints][6]) const {
  // Zeroed first, so a false answer leaves no case numbers from an earlier element.
  std::memset(cases, 0, sizeof cases);
  const TStatikaIEredmObj* set = SurfStoresSet(db_, analysisKind);
  TFelIgeSourceRec r{};
  if (!set || !set->SurfaceForceEnvelope || !set->SurfaceForceEnvelope->GetSource(extreme, i, r)) return false;
  // The envelope record may hold more points than are used here but never fewer, or the loop below
  // would read past it.
  static_assert(kVasalasPoints <= int32_t(std::size(r.Result)));
  for (int32_t k = 0; k < kVasalasPoints; ++k)
    for (int32_t c = 0; c < 6; ++c) cases[k][c] = r.Result[k][c];
  return true;
}

bool TModelCrackSource::GoverningEntry(int32_t i, int32_t extreme, int32_t component, int32_t point,
                                       TRepedesEntry& entry) {
  // The design forces are fetched only because GoverningForces answers both sets; they are
  // dropped, and the service forces go straight into the entry.
  entry = TRepedesEntry{};
  TSurfacePointForces design{};
  // The crack widths take the combination with its service factors.
  if (!surfaces_.GoverningForces(i, extreme, component, point, design, entry.Forces)) return false;
  // The answer is not tested: without a combination record the case fields come back as 0 and the
  // forces already in the entry still stand. CaseNumber repeats Case and so has to be set after
  // this call.
  surfaces_.GoverningCombination(i, extreme, component, point, entry.Case, entry.Case2, entry.Cases);
  entry.CaseNumber = entry.Case;
  return true;
}

void TModelCrackSource::ClearErrors() { db_.Errors().Clear(); }
void TModelCrackSource::AddError(int32_t id, int32_t value, int32_t secondValue) {
  db_.Errors().Add(id, value, {}, {}, std::string(), secondValue);
}

void TModelCrackSource::Finish() {
  // The crack widths have a pending mark of their own, so reporting them does not use up the
  // messages of the required reinforcement. As there, the mark is read before it is removed.
  if (db_.PendingChanges.Has(ckCrackMessages) && db_.Errors().Count() > 0) db_.ShowErrors(repedes::kErrorTitle);
  db_.Errors().Clear();
  db_.ClearChanges(TDBChangeSet{ckCrackMessages});
  db_.ResetResultScales(repedes::kFirstComponent, repedes::kFirstComponent + 3);
  db_.NotifyCrackWidths();
}

// --- The stores ---

namespace {
// The hint source the check's answers go before: never another model's
// check, which may go before this one.
TDesignHintSource& SurfStoresHintBase() {
  // The casts follow the order in which the constructor links the chain: crack hints in front,
  // check hints behind them, the base last. With another model's chain installed both are stepped
  // over and the base remains; a bare base passes through unchanged.
  TDesignHintSource* installed = &DesignHintSource();
  if (auto* cracks = dynamic_cast<TRepedesHintSource*>(installed)) installed = &cracks->Next();
  if (auto* check = dynamic_cast<TVasalasEllHintSource*>(installed)) installed = &check->Next();
  return *installed;
}
}  // namespace

// SurfStoresHintBase runs while the members are being initialised, before the body installs this
// model's chain, so it still sees the source that was there before.
TSurfaceDesignStores::TSurfaceDesignStores(TKorvDataBase& db)
    : db_(db),
      source_(db),
      required_(source_),
      checkSource_(source_, db),
      checkReader_(check_, *this),
      checkHints_(check_, SurfStoresHintBase()),
      crackSource_(source_, db),
      cracks_(crackSource_),
      crackHints_(cracks_, checkHints_) {
  // Installed in the body, when all members are built, so that no request reaches a half-made
  // object. From here on this model's stores answer, in place of those of a model opened earlier.
  InstallDesignResultReader(this);
  InstallDesignHintSource(&crackHints_);
}

TSurfaceDesignStores::~TSurfaceDesignStores() {
  // Another model may have installed its stores since, and those must stay. Reader and hint source
  // are therefore taken back only when they are still this object's own, and the hints return to
  // the base found at construction.
  if (&DesignResults() == this) InstallDesignResultReader(nullptr);
  if (&DesignHintSource() == &crackHints_ || &DesignHintSource() == &checkHints_)
    InstallDesignHintSource(&checkHints_.Next());
}

bool TSurfaceDesignStores::CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const {
  return RepedesCrackWidths(cracks_, surface, point, half, values);
}

bool TSurfaceDesignStores::ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16],
                                              uint8_t& status) const {
  return checkReader_.ReinforcementCheck(surface, point, pairs, status);
}

bool TSurfaceDesignStores::RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                                                 uint8_t& status) const {
  // Cleared before the tests, so a bad point or group, or an element without a record, gives zeros
  // with status 0. No update is requested here, unlike in Read: the answer is what the store
  // holds.
  std::fill(std::begin(values), std::end(values), 0.0f);
  status = 0;
  if (point < 1 || point > kVasalasPoints || (group != 1 && group != 2)) return false;
  TVasalasRec r{};
  if (!required_.GetRecord(surface, r)) return false;
  const TVasalasPontRec& p = r.p[point - 1];
  // Group 1 takes the main values and group 2 the first extra set. Only the two failure states
  // reach the caller, and the last one found wins: a failure in X at slot 0 and in Y at slot 2
  // answers Y.
  for (int32_t k = 0; k < kVasalasSlots; ++k) {
    values[k] = group == 1 ? p.Value[k] : p.Extra1[k];
    if (p.Status[k] == vsFailedX || p.Status[k] == vsFailedY) status = p.Status[k];
  }
  return true;
}

// Each flag drops one store's results, and the unnamed fourth is ignored. Crack widths and
// required reinforcement also tell the views, while the check is dropped without notice.
void TSurfaceDesignStores::Clear(bool required, bool check, bool cracks, bool) {
  if (check) check_.Forget();
  if (cracks) {
    // The shown widths belong to other bars or parameters now: the views
    // draw them anew.
    cracks_.Forget();
    db_.NotifyCrackWidths();
  }
  if (!required) return;
  required_.Forget();
  db_.NotifyReinforcement();
}

// True when the element exists, has parameters and is of a kind the code designs. The materials
// are not tested, so an element accepted here can still be refused by the check.
bool TSurfaceDesignStores::DesignsSurface(int64_t i) {
  if (i < 1 || i > source_.ElementCount()) return false;
  TSurfaceDesignData data;
  return source_.DesignData(int32_t(i), data) && source_.Code().DesignsSurfaceKind(source_.Kind(int32_t(i)));
}

// Routes a request to the check, the crack widths or the required reinforcement. False means an
// unknown kind, a wrong record size or point, or no result; value is 0 on every path.
bool TSurfaceDesignStores::Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
                                std::string& caseName) {
  value = 0;
  caseName.clear();
  if (ask.Kind == drkReinforcementCheck) return ReadCheck(ask, record, bytes);
  if (ask.Kind == drkCrackWidth) {
    int32_t s = 0;
    // s receives the number of the case behind the result; 0 leaves the case name empty. For
    // governing kinds it is passed over, because the text then describes a whole combination.
    if (!RepedesReadPoint(cracks_, ask, record, bytes, s)) return false;
    if (IsGoverningCaseKind(uint8_t(ask.CaseKind))) {
      // The service combination behind the component's face.
      TGoverningModel m;
      m.Load(db_);
      TRepedesOldalRec face;
      cracks_.GoverningCombinationText(ask.Entity, ask.Component, ask.Point, m, face, caseName);
    } else if (s > 0) {
      if (const TStatikaIEredmObj* set = SurfStoresSet(db_, ask.ResultSet)) caseName = set->ResultCaption(s);
    }
    return true;
  }
  // The record is an untyped buffer of the caller, so its size has to match exactly before
  // anything is copied into it.
  if (ask.Kind != drkReinforcement || bytes != int32_t(sizeof(TVasalasPontRec))) return false;
  if (ask.Point < 1 || ask.Point > kVasalasPoints) return false;
  // Has to precede GetRecord, which would otherwise answer for whichever analysis kind and case
  // the store was last computed with.
  required_.Update(ask.ResultSet, ask.CaseKind, ask.Case);
  TVasalasRec r{};
  if (!required_.GetRecord(ask.Entity, r)) return false;
  std::memcpy(record, &r.p[ask.Point - 1], sizeof(TVasalasPontRec));
  // The case of the component's slot, by its whole number.
  const int32_t slot = ask.Component >= kSurfStoresFirstComponent && ask.Component < kSurfStoresFirstComponent + 4
                           ? ask.Component - kSurfStoresFirstComponent
                           : 0;
  // Components 81 to 84 map to slots 0 to 3, so 83 reads slot 2; any other component falls back to
  // slot 0.
  const int32_t s = r.CaseNumber[ask.Point - 1][slot];
  if (IsGoverningCaseKind(uint8_t(ask.CaseKind))) {
    // The design combination behind the slot.
    TGoverningModel m;
    m.Load(db_);
    TVasalasPontRec point;
    // Only the text is wanted: point is a scratch record, as the caller's copy was made above.
    required_.GoverningCombinationText(ask.Entity, slot, ask.Point, m, point, caseName);
  } else if (s > 0) {
    if (const TStatikaIEredmObj* set = SurfStoresSet(db_, ask.ResultSet)) caseName = set->ResultCaption(s);
  }
  return true;
}

bool TSurfaceDesignStores::CheckMessagesDue() const { return db_.PendingChanges.Has(ckCheckMessages); }

// When nothing was computed the function leaves before touching the mark, so the messages stay due
// for the next real computation. After a computation the mark goes even if there was nothing to
// show.
void TSurfaceDesignStores::ShowCheckMessages(bool due) {
  // The messages of a computation are shown once, when they were due.
  if (!due || !checkSource_.Recomputed()) return;
  TDBErrorList& errors = db_.Errors();
  // The error list is shared by the whole model, so it is emptied before filling, to show the
  // check's messages alone, and again afterwards.
  errors.Clear();
  for (const TVasalasEllMessage& m : check_.Messages())
    errors.Add(m.Text, int32_t(m.Element), {}, {}, std::string(), m.Point);
  if (errors.Count() > 0) db_.ShowErrors(vasalas::kErrorTitle);
  errors.Clear();
  db_.ClearChanges(TDBChangeSet{ckCheckMessages});
}

void TSurfaceDesignStores::UpdateCheck(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) {
  // Read once, ahead of the computation, so that the update and the display below act on the same
  // answer. BeginRequest must come next, since Recomputed depends on the mark it sets.
  const bool due = CheckMessagesDue();
  checkSource_.BeginRequest(caseKind);
  check_.Update(db_.DesignCode(), checkSource_, analysisKind, caseKind, caseIndex, due);
  ShowCheckMessages(due);
}

bool TSurfaceDesignStores::ReadCheck(const TDesignResultAsk& ask, void* record, int32_t bytes) {
  const bool due = CheckMessagesDue();
  checkSource_.BeginRequest(uint8_t(ask.CaseKind));
  // Reading a point may itself trigger the computation, which is why it is framed by the same
  // steps as UpdateCheck.
  const bool found = VasalasEllReadPoint(check_, db_.DesignCode(), checkSource_, ask, record, bytes, due);
  ShowCheckMessages(due);
  return found;
}

std::unique_ptr<TDesignStoreOwner> MakeSurfaceDesignStores(TKorvDataBase& db) {
  return std::make_unique<TSurfaceDesignStores>(db);
}

// Only sets the factory pointer; the stores are made when the factory is called for a database.
void InstallSurfaceDesignStores() { owners::DesignStoreFactory = &MakeSurfaceDesignStores; }

// Null when the database has no design stores or when they are of another type, so the result has
// to be tested.
TSurfaceDesignStores* SurfaceDesignStoresOf(TKorvDataBase& db) {
  return dynamic_cast<TSurfaceDesignStores*>(db.DesignStores());
}
