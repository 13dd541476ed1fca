/*
 * Turns one identification hit into one stored load and hands it to the owning load tool. In the
 * choosing picks, Execute reads the hit and looks up its loads in LoadChain. A single load is
 * taken at once; several switch the pick into the Choosing state, where NextCandidate moves
 * Current and a further Execute accepts it. Results travel through the owner's PickedIndex,
 * PickedKind and PickedLoad, written just before Running is cleared. The surface pick has no
 * choosing state and reports the first load of the chain it finds.
 */
#include "loads/edit/TehFelveszTaszk.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/GlPanel.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/edit/TeherTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

constexpr uint8_t kBeam = 1, kRib = 2;
constexpr int32_t kTextNodeLoad = 3040, kTextNodeLoadWithReference = 3041;
constexpr int32_t kTextBarForceGlobal = 3042, kTextBarForceLocal = 3043;
constexpr int32_t kTextBarLoadGlobal = 3044, kTextBarLoadProjected = 3045, kTextBarLoadLocal = 3046;
constexpr int32_t kTextOnBeam = 3047, kTextOnRib = 3048;
// Offsets in the load record.
constexpr int kNodeLoadReference = 33;
constexpr int kBarForceDirection = 37;
constexpr int kBarLoadDirection = 57, kBarLoadProjection = 66;

// Line numbers are 1-based, so 0 and anything above Count are rejected before the kind is read.
bool LineIsBeamOrRib(const TKorvDataBase* db, int32_t line) {
  if (!db || line < 1 || line > db->Lines().Count()) return false;
  const uint8_t kind = db->Lines().GetKind(line);
  return kind == kBeam || kind == kRib;
}

// The candidate text of a bar load: its head, the beam or rib suffix, the
// element number put in.
std::string BarCandidateText(TKorvDataBase* db, const TTeherRec& r, int32_t head) {
  // An entity out of range or a line that is neither beam nor rib yields an empty text, which
  // leaves only the suffix part in the status line.
  if (!db || r.Entity < 1 || r.Entity > db->Lines().Count()) return {};
  const uint8_t kind = db->Lines().GetKind(r.Entity);
  if (kind != kBeam && kind != kRib) return {};
  const std::string text = ProgramText(head) + " " + ProgramText(kind == kBeam ? kTextOnBeam : kTextOnRib) + ".";
  return Format(text, db->Lines().GetResultIndex(r.Entity));
}

}  // namespace

// ---- the choosing picks --------------------------------------------------------------------

TLoadChoosingPick::TLoadChoosingPick(int32_t level, const TAzonKindSet& kinds, TTeherTaszk* owner)
    : TFelveszTaszk(level, kinds, owner) {
  Choosing = false;
}

TKorvDataBase* TLoadChoosingPick::Database() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

// The constructor takes a TTeherTaszk as owner, which is what makes this unchecked downcast valid;
// Owner must not be set to another task type.
TTeherTaszk* TLoadChoosingPick::LoadOwner() const { return static_cast<TTeherTaszk*>(Owner); }

// Clears the old list before any check, so a missing chain or an entity outside 1..Count leaves no
// candidates and Execute goes on waiting for another click.
void TLoadChoosingPick::CollectCandidates(int32_t entity) {
  Candidates.clear();
  if (!LoadChain || entity < 1 || entity > LoadChain->Count()) return;
  Candidates = LoadChain->ChainValues(entity);
}

// Highlight and unhighlight calls must come in pairs for the same load: wasSelected_ holds the
// flag of one load only, so highlighting a second one before the first is restored would lose the
// first one's state.
void TLoadChoosingPick::DrawCandidate(int32_t load, int32_t mode) {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db || load < 1 || load > db->Loads().Count()) return;
  // The views draw a load highlighted while its selection flag is on: the
  // flag is lent for the highlight and given back as it was.
  TDBTeherObj& loads = db->Loads();
  switch (mode) {
    case kLoadDrawHighlighted:
      wasSelected_ = loads.IsSelected(load);
      loads.SetSelected(load, true);
      d->HighlightLoad(load, true, true, true, 0);
      break;
    case kLoadDrawUnhighlight:
      loads.SetSelected(load, wasSelected_);
      d->HighlightLoad(load, wasSelected_, true, true, 0);
      break;
    default: break;  // taking the highlight off drew it as it is
  }
  // The highlight reaches the OpenGL views' lists; they show it when they
  // render again.
  for (int32_t i = 1; i <= d->ViewCount(); ++i)
    if (TViewPanel* v = d->View(i)) v->MarkInvalid(kGLRender);
}

// Highlighted is an index into Candidates, not a load number, so this has to run while Candidates
// still holds the list that was highlighted. At -1 nothing is drawn, which makes repeated calls
// harmless.
void TLoadChoosingPick::Unhighlight() {
  if (Highlighted >= 0 && Highlighted < int32_t(Candidates.size())) {
    DrawCandidate(Candidates[size_t(Highlighted)], kLoadDrawUnhighlight);
    DrawCandidate(Candidates[size_t(Highlighted)], kLoadDrawNormal);
  }
  Highlighted = -1;
}

// Ends the pick with the current candidate. The highlight comes off before the owner's fields are
// written, so the lent selection flag is already back when the result is there to read.
void TLoadChoosingPick::TakeCurrent() {
  if (TTaskCursor* c = Cursor()) c->HideIfShown();
  Unhighlight();
  if (TTeherTaszk* owner = LoadOwner()) {
    owner->PickedIndex = PickedEntity;
    owner->PickedKind = ResultKind();
    // A Current outside the list is reported as load 0, meaning no load.
    owner->PickedLoad = Current >= 0 && Current < int32_t(Candidates.size()) ? Candidates[size_t(Current)] : 0;
  }
  Choosing = false;
  Running = false;
}

// Runs in two phases. While Choosing, the call accepts the current candidate without looking at
// the hits, so the second click may land anywhere; otherwise it tries to start a choice from the
// hit.
void TLoadChoosingPick::Execute() {
  TTaskObj::Execute();
  if (Choosing) {
    TakeCurrent();
    return;
  }
  TModellAzonositoObj* id = Identifier();
  // Anything but exactly one hit is ignored and the pick keeps running. The same holds below for
  // an ineligible entity or one without loads.
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  if (!EntityEligible(hit.Index)) return;
  CollectCandidates(hit.Index);
  if (Candidates.empty()) return;
  PickedEntity = hit.Index;
  // With one candidate there is nothing to step through: it is taken without having been
  // highlighted, and TakeCurrent finds Highlighted at -1.
  if (Candidates.size() == 1) {
    Current = 0;
    TakeCurrent();
    return;
  }
  Choosing = true;
  // Starting at -1 lets the forward step below land on index 0, so the first candidate is
  // highlighted by the same path as later ones.
  Current = -1;
  Highlighted = -1;
  NextCandidate(false);
}

// The highlight is removed before the base class cancels; otherwise the load would keep the
// selection flag lent to it.
void TLoadChoosingPick::Cancel() {
  Unhighlight();
  Choosing = false;
  TFelveszTaszk::Cancel();
}

void TLoadChoosingPick::NextCandidate(bool backwards) {
  if (!Choosing || Candidates.empty()) return;
  const int32_t n = int32_t(Candidates.size());
  // The index wraps both ways. With three candidates, forward from 2 gives 3 and then 0; backwards
  // from 0 gives -1 and then 2.
  Current += backwards ? -1 : 1;
  if (Current >= n) Current = 0;
  if (Current < 0) Current = n - 1;
  // The cursor is drawn again over the changed picture.
  TTaskCursor* c = Cursor();
  if (c) c->HideForChange();
  // Current already names the new candidate while Highlighted still names the old one, so this
  // restores the old load before the next line saves the new load's flag. Highlighted is updated
  // only after the drawing.
  Unhighlight();
  DrawCandidate(Candidates[size_t(Current)], kLoadDrawHighlighted);
  NotifyHint();
  if (c) c->ShowAfterChange();
  Highlighted = Current;
}

void TLoadChoosingPick::GetStatusText(std::string& text) {
  if (Choosing && Current >= 0 && Current < int32_t(Candidates.size())) {
    text = CandidateText(Candidates[size_t(Current)]) + " " + Suffix;
    return;
  }
  text = Prompt;
}

// ---- the three choosing picks --------------------------------------------------------------

std::string TCspTehFelveszTaszk::CandidateText(int32_t load) {
  TKorvDataBase* db = Database();
  TTeherRec r{};
  if (!db || !db->Loads().GetLoad(load, r)) return {};
  // A nonzero reference is shown by its number, so 5 becomes "R5" in the text that has a place for
  // it; zero selects the text with the node number alone.
  const int32_t reference = LoadInt(r, kNodeLoadReference);
  if (reference != 0)
    return Format(ProgramText(kTextNodeLoadWithReference), Format("R%d", reference), int32_t(r.Entity));
  return Format(ProgramText(kTextNodeLoad), int32_t(r.Entity));
}

std::string TRKTehFelveszTaszk::CandidateText(int32_t load) {
  TKorvDataBase* db = Database();
  TTeherRec r{};
  if (!db || !db->Loads().GetLoad(load, r)) return {};
  const bool global = char(LoadByte(r, kBarForceDirection)) == 'G';
  return BarCandidateText(db, r, global ? kTextBarForceGlobal : kTextBarForceLocal);
}

bool TRKTehFelveszTaszk::EntityEligible(int32_t line) { return LineIsBeamOrRib(Database(), line); }

std::string TRMTehFelveszTaszk::CandidateText(int32_t load) {
  TKorvDataBase* db = Database();
  TTeherRec r{};
  if (!db || !db->Loads().GetLoad(load, r)) return {};
  // The projection byte matters only for direction 'G'. Any other direction gives the local text,
  // whatever that byte holds.
  int32_t head = kTextBarLoadLocal;
  if (char(LoadByte(r, kBarLoadDirection)) == 'G')
    head = LoadByte(r, kBarLoadProjection) != 0 ? kTextBarLoadProjected : kTextBarLoadGlobal;
  return BarCandidateText(db, r, head);
}

bool TRMTehFelveszTaszk::EntityEligible(int32_t line) { return LineIsBeamOrRib(Database(), line); }

// ---- the surface pick ----------------------------------------------------------------------

TFMTehFelveszTaszk::TFMTehFelveszTaszk(int32_t level, const TAzonKindSet& kinds, TTeherTaszk* owner)
    : TFelveszTaszk(level, kinds, owner) {}

// Unlike the choosing picks, this one ends on any single hit, even when no load is found: the
// owner then receives the hit's index and kind with PickedLoad 0 and has to handle that case.
void TFMTehFelveszTaszk::Execute() {
  TTaskObj::Execute();
  TModellAzonositoObj* id = Identifier();
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  // Kind 4 is looked up among surface elements, kinds 5 and 6 among domains. Another kind has no
  // chain, so FoundLoad stays 0.
  TChainFile* chain = hit.Kind == 4 ? SurfaceChain : (hit.Kind == 5 || hit.Kind == 6) ? DomainChain : nullptr;
  FoundLoad = 0;
  if (chain && hit.Index >= 1 && hit.Index <= chain->Count()) {
    const std::vector<int32_t> loads = chain->ChainValues(hit.Index);
    if (!loads.empty()) FoundLoad = loads.front();
  }
  if (TTaskCursor* c = Cursor()) c->HideIfShown();
  if (auto* owner = static_cast<TTeherTaszk*>(Owner)) {
    owner->PickedIndex = hit.Index;
    owner->PickedKind = hit.Kind;
    owner->PickedLoad = FoundLoad;
  }
  Running = false;
}
