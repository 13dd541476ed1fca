/*
 * Runs the pick as a two-stage task: Execute first turns a click on a node into candidates, and if
 * there are several it sets Choosing, lets KeyDown step through them by NextCandidate, and accepts
 * the highlighted one on its next call. Highlight borrows the selection flag of one element and
 * keeps the old value in lentFlag_, so one highlight must be taken off before the next goes on and
 * before Choosing is cleared. Running turns false once a candidate is accepted or the task is
 * cancelled.
 */
#include "diagrams/ui/FvElemFelveszTaszk.h"

#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "platform/vcl/Messages.h"
#include "ui/views/TaskCursor.h"

namespace {



// Both support kinds share one flag store. A node candidate gives nullptr, so Highlight leaves it
// unmarked.
TFlagsObj* FvPickFlagsOf(TKorvDataBase& db, uint8_t kind) {
  switch (kind) {
    case pcLine: return &db.Lines().Flags();
    case pcSurface: return &db.Surfaces().Flags();
    case pcNodalSupport:
    case pcLineSupport: return &db.Supports().Flags();
    default: return nullptr;
  }
}

}  // namespace

TFvElemFelveszTaszk::TFvElemFelveszTaszk(int32_t level, int32_t component, const TFunctionPickResult& picked,
                                         uint8_t analysisKind)
    : TKorvTaszk(level), Result(picked) {
  ClearSelectionOnStart = false;
  Running = true;
  Choosing = false;
  // Without a desktop or a database Chains stays null, and Execute then ignores clicks.
  if (TModellViewDesktop* d = Desktop(); d && d->Database)
    Chains = std::make_unique<TFunctionPickCandidates>(*d->Database, component, analysisKind);
  NotifyHint();
}

TFvElemFelveszTaszk::~TFvElemFelveszTaszk() = default;

void TFvElemFelveszTaszk::Activate() {
  TKorvTaszk::Activate();
  // Nodes only: the candidates are what lies at the clicked node.
  if (TModellAzonositoObj* id = Identifier()) {
    id->Kinds = TAzonKindSet::Of({0});
    id->KindsSet = 1;
  }
}

void TFvElemFelveszTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  if (TTaskCursor* c = Cursor()) c->SetWinCursor(ModelCursorNumber("NORMAL_URES"));
}

void TFvElemFelveszTaszk::Start() {
  TKorvTaszk::Start();
  if (TModellViewDesktop* d = Desktop()) {
    SavedUndoEnabled = d->UndoEnabled();
    d->SetUndoEnabled(false);
    // Tells Leaving that there is a saved undo state to give back; Leaving clears it, so the state
    // is restored once.
    startedUndo_ = true;
  }
}

void TFvElemFelveszTaszk::Leaving() {
  // Whatever ended the pick, no highlight stays and undo is as it was.
  if (Choosing && CandidatePos >= 0) Highlight(CandidatePos, false, true);
  Choosing = false;
  if (startedUndo_)
    if (TModellViewDesktop* d = Desktop()) d->SetUndoEnabled(SavedUndoEnabled);
  startedUndo_ = false;
  TKorvTaszk::Leaving();
}

void TFvElemFelveszTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Result.Node = 0;
  Result.Text.clear();
  // The highlight lent a selection flag: it goes back as it was, and the
  // engineer's own selection stays.
  if (Choosing && CandidatePos >= 0) Highlight(CandidatePos, false, true);
  Choosing = false;
  Running = false;
}

void TFvElemFelveszTaszk::HideHint() {
  if (TTaskCursor* c = Cursor()) c->HideIfShown();
}

void TFvElemFelveszTaszk::Execute() {
  TKorvTaszk::Execute();
  if (!Running || !Chains) return;
  if (Choosing) {
    HideHint();
    // Copied out before the state is cleared; a position outside the list gives a default
    // candidate.
    const TPickCandidate c =
        CandidatePos >= 0 && CandidatePos < int32_t(Candidates.size()) ? Candidates[size_t(CandidatePos)] : TPickCandidate{};
    if (CandidatePos >= 0) Highlight(CandidatePos, false, true);
    Choosing = false;
    Accept(c);
    return;
  }
  TModellAzonositoObj* id = Identifier();
  // An ambiguous or empty hit is ignored and the task goes on waiting.
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  // Only a node names the place; any other hit changes nothing.
  if (hit.Kind != pcNode) return;
  Node = hit.Index;
  Result.Node = Node;
  const int32_t n = Chains->CandidateCount(Node);
  // A node without candidates leaves Running true, so another node can be clicked.
  if (n == 0) return;
  Result.Hit.Point = hit.Point;
  Result.Hit.ViewPoint = hit.ViewPoint;
  if (n > 1) {
    Choosing = true;
    Candidates = Chains->Collect(Node);
    // With both positions at -1 the step forward lands on candidate 0, and there is no earlier
    // highlight to take off.
    CandidatePos = PreviousPos = -1;
    NextCandidate(false);
    return;
  }
  HideHint();
  Accept(Chains->Single(Node));
}

void TFvElemFelveszTaszk::Accept(const TPickCandidate& c) {
  // A node candidate must be the clicked node itself; otherwise nothing is taken and Running stays
  // true.
  if (c.Kind == pcNode && c.Index != Node) return;
  Chains->Accept(c, Node, Result);
  Running = false;
}

void TFvElemFelveszTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  TKorvTaszk::KeyDown(panel, key, shift);
  if (key == VK_TAB && Choosing) {
    NextCandidate((shift & ssShift) != 0);
    // The key is used up here, so Tab has no further effect on the caller's side.
    key = 0;
  }
}

void TFvElemFelveszTaszk::NextCandidate(bool backwards) {
  if (!Choosing || Candidates.empty()) return;
  const int32_t n = int32_t(Candidates.size());
  // With three candidates, forward from 2 wraps to 0 and backwards from 0 wraps to 2; backwards
  // from -1 also gives 2.
  CandidatePos = backwards ? (CandidatePos <= 0 ? n - 1 : CandidatePos - 1) : (CandidatePos + 1 >= n ? 0 : CandidatePos + 1);
  // The old highlight goes off first, since lentFlag_ has room for one borrowed flag.
  if (PreviousPos >= 0) Highlight(PreviousPos, false, true);
  Highlight(CandidatePos, true, true);
  NotifyHint();
  PreviousPos = CandidatePos;
}

void TFvElemFelveszTaszk::Highlight(int32_t pos, bool on, bool draw) {
  if (pos < 0 || pos >= int32_t(Candidates.size())) return;
  TModellViewDesktop* d = Desktop();
  if (!d || !d->Database) return;
  const TPickCandidate c = Candidates[size_t(pos)];
  TFlagsObj* flags = FvPickFlagsOf(*d->Database, c.Kind);
  // Element indices count from 1, unlike the positions in Candidates.
  if (!flags || c.Index < 1 || c.Index > int64_t(flags->Count())) return;
  auto paint = [&](bool highlighted) {
    int32_t index = c.Index;
    switch (c.Kind) {
      case pcLine: d->HighlightLines(&index, 0, highlighted, true, 0); break;
      case pcSurface: d->HighlightSurface(index, highlighted, true, 0); break;
      // Only supports reach the default branch: the kinds without a flag store have already
      // returned.
      default: d->HighlightSupport(index, highlighted, true, 0); break;
    }
  };
  if (on) {
    // The flag is read before it is overwritten, so an element the engineer had selected comes
    // back selected.
    lentFlag_ = flags->HasFlag(c.Index, kFlagsSelected);
    flags->SetFlagState(c.Index, kFlagsSelected, true);
    if (draw) paint(true);
  } else {
    if (draw) {
      // The highlight is erased in the alternate colours.
      ToggleAltColors();
      TScopeExit back{[] { ToggleAltColors(); }};
      paint(true);
    }
    // The flag goes back after the erasing and before the last painting, which then shows the
    // element in its own state, selected or not.
    flags->SetFlagState(c.Index, kFlagsSelected, lentFlag_);
    if (draw) paint(lentFlag_);
  }
  d->InvalidateAllViews({vcRepaint, vcRedrawGL});
}

void TFvElemFelveszTaszk::GetStatusText(std::string& text) {
  if (Choosing && Chains && CandidatePos >= 0 && CandidatePos < int32_t(Candidates.size())) {
    text = Chains->Describe(Candidates[size_t(CandidatePos)]) + " - " + ChoicePrefix;
    return;
  }
  text = StatusText;
}
