// The spring, gap and bed reaction objects of a static result set.
#include <array>
#include <exception>

#include "foundation/stores/OwnedPtr.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// Request kinds: envelope and governing values of the bed reactions (shared
// with the support forces), the springs and the gap elements.
constexpr int kRequestBedEnvelope = 50, kRequestBedGoverning = 51;
constexpr int kRequestSpringEnvelope = 53, kRequestSpringGoverning = 54;
constexpr int kRequestGapEnvelope = 56, kRequestGapGoverning = 57;
// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseGapEnvelope = 11004, kPhaseGapGoverning = 11005;
constexpr int32_t kPhaseSpringEnvelope = 11006, kPhaseSpringGoverning = 11007;
// The beam and the rib beds both report under these two codes.
constexpr int32_t kPhaseBedEnvelope = 11008, kPhaseBedGoverning = 11009;
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;

// Makes the three objects of one family. The per-case object must exist before the other two,
// which are constructed on it, and all three share the value count N and the element count.
template <int32_t N>
void OpenValueFamily(TKorvDataBase& db, TStatikaIEredmObj& set, TPackedFile& file, bool nonlinear, int32_t count,
                     uint8_t lineKind, uint16_t block, uint16_t blockII, int32_t envelopeText,
                     int32_t governingText,
                     TOwnedPtr<TElementValueObj<N>>& perCase,
                     TOwnedPtr<TBurkElementValueObj<N>>& envelope,
                     TOwnedPtr<TMertElementValueObj<N>>& governing) {
  perCase = std::make_unique<TElementValueObj<N>>(db);
  perCase->Create(file, count, nonlinear ? blockII : block);
  envelope = std::make_unique<TBurkElementValueObj<N>>(db, set, *perCase, envelopeText, lineKind);
  envelope->Create(count);
  // The nonlinear set ends with a null governing object, also when an earlier opening had made
  // one, so whoever uses it has to test the pointer.
  governing.reset();
  if (nonlinear) return;
  governing = std::make_unique<TMertElementValueObj<N>>(db, set, *perCase, governingText, lineKind);
  governing->Create(count);
}

// The pointers are borrowed from the set and either may be null, in which case its request is
// passed over. A refused governing build is reported by the message alone; only an exception
// reaches the caller as a failure.
template <int32_t N>
void PrepareValueFamily(TKorvDataBase& db, const TDBChangeSet& request, int envelopeKind, int governingKind,
                        TBurkElementValueObj<N>* envelope, TMertElementValueObj<N>* governing) {
  // Only an empty envelope is prepared, so asking again for one already filled costs nothing.
  if (request.Has(envelopeKind) && envelope && envelope->Empty()) envelope->Prepare();
  // A build refused once is not tried again until the results change.
  if (request.Has(governingKind) && governing && governing->Empty() && !governing->BuildFailed() &&
      !governing->Build())
    db.PostErrorMessage(kErrorTooManyCases, int32_t(db.LoadCaseCount()), kMemberSetCases, governing->BuildError());
}

}  // namespace

// The element counts are taken from the model once, at opening, and indexed by line kind. Beams
// and ribs appear here for their beds, with 6 values for a beam and 9 for a rib, so they need
// separate families and blocks.
void TStatikaIEredmObj::OpenElementValueObjects(TPackedFile& file, bool nonlinear) {
  std::array<int32_t, 10> kinds{};
  db_.Lines().GetKindCounts(kinds);
  OpenValueFamily<6>(db_, *this, file, nonlinear, kinds[lkSpring], lkSpring, rblk::kSpringForces, rblk::kSpringForcesII,
                     kPhaseSpringEnvelope, kPhaseSpringGoverning, SpringForces, SpringForceEnvelope,
                     GoverningSpringForces);
  OpenValueFamily<1>(db_, *this, file, nonlinear, kinds[lkGap], lkGap, rblk::kContactForces, rblk::kContactForcesII,
                     kPhaseGapEnvelope, kPhaseGapGoverning, ContactForces, ContactForceEnvelope,
                     GoverningContactForces);
  OpenValueFamily<6>(db_, *this, file, nonlinear, kinds[lkBeam], lkBeam, rblk::kBeamBeds, rblk::kBeamBedsII,
                     kPhaseBedEnvelope, kPhaseBedGoverning, BeamBedReactions, BeamBedEnvelope, GoverningBeamBeds);
  OpenValueFamily<9>(db_, *this, file, nonlinear, kinds[lkRib], lkRib, rblk::kRibBeds, rblk::kRibBedsII,
                     kPhaseBedEnvelope, kPhaseBedGoverning, RibBedReactions, RibBedEnvelope, GoverningRibBeds);
}

// One try block covers all four families in turn: if the springs throw, the gaps and beds are not
// reached in this call. What was filled before the exception stays, and a later request takes up
// only the objects that are still empty.
bool TStatikaIEredmObj::PrepareElementValues(const TDBChangeSet& request) {
  try {
    PrepareValueFamily<6>(db_, request, kRequestSpringEnvelope, kRequestSpringGoverning, SpringForceEnvelope.get(),
                          GoverningSpringForces.get());
    PrepareValueFamily<1>(db_, request, kRequestGapEnvelope, kRequestGapGoverning, ContactForceEnvelope.get(),
                          GoverningContactForces.get());
    // Kinds 50 and 51 go to both bed families, so a single request of 50 prepares the beam
    // envelope here and the rib envelope below. PrepareSupports answers the same two kinds.
    PrepareValueFamily<6>(db_, request, kRequestBedEnvelope, kRequestBedGoverning, BeamBedEnvelope.get(),
                          GoverningBeamBeds.get());
    PrepareValueFamily<9>(db_, request, kRequestBedEnvelope, kRequestBedGoverning, RibBedEnvelope.get(),
                          GoverningRibBeds.get());
  } catch (const std::exception&) {
    // A store that failed leaves its object empty; the caller shows nothing.
    return false;
  }
  return true;
}

// Drops the envelopes but keeps the per-case objects they are built from, so a later request can
// prepare them again. The beam stress envelope is dropped here as well, although
// OpenBeamStressObjects makes it and PrepareBeamStresses fills it.
void TStatikaIEredmObj::ClearElementValueEnvelopes() {
  if (SpringForceEnvelope) SpringForceEnvelope->Clear();
  if (ContactForceEnvelope) ContactForceEnvelope->Clear();
  if (BeamBedEnvelope) BeamBedEnvelope->Clear();
  if (RibBedEnvelope) RibBedEnvelope->Clear();
  if (BeamStressEnvelope) BeamStressEnvelope->Clear();
}

// The counterpart for governing values, again including the beam stresses. In a nonlinear set
// these pointers are null, so each is tested first.
void TStatikaIEredmObj::ClearElementValueGoverning() {
  if (GoverningSpringForces) GoverningSpringForces->Clear();
  if (GoverningContactForces) GoverningContactForces->Clear();
  if (GoverningBeamBeds) GoverningBeamBeds->Clear();
  if (GoverningRibBeds) GoverningRibBeds->Clear();
  if (GoverningBeamStresses) GoverningBeamStresses->Clear();
}
