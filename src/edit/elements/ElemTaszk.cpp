/*
 * Carries the life of an element tool and of the modal pick nested in it. RunPickModal starts the
 * pick as a locked task and pumps messages until the pick clears Running or leaves the task stack.
 * The pick writes its result straight into its Owner's fields, so the owning tool must stay
 * readable for as long as the pick runs. Both task classes share the cursor set-up and let go of
 * the program constraint when they end.
 */
#include "edit/elements/ElemTaszk.h"

#include "edit/elements/ElemHooks.h"
#include "foundation/gui/ModelCursors.h"
#include "platform/vcl/Application.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr WORD kTabKey = 9;
constexpr int32_t kSwitchHiddenLines = swHiddenLines;
constexpr int32_t kSwitchReferences = 24;
constexpr int32_t kLoadKind = 26;

// The constraint's flag byte off: the element tools hold no guide of their own.
void ClearConstraintFlags() {
  if (ProgramConstraint) ProgramConstraint->Enabled = 0;
}

void ReleaseConstraint() {
  if (TKenyszerObj* k = ProgramConstraint) {
    if (k->IsActive()) k->Release();
    k->Enabled = 0;
  }
}

// The task's desktop while it still exists: a task ended inside a nested
// message loop goes only when the outer event returns, which may be after
// its window (and desktop) went.
TModellViewDesktop* LiveDesktop(const TKorvTaszk& task) {
  TModellViewDesktop* d = task.Desktop();
  return d && d == TModellViewDesktop::Current() ? d : nullptr;
}

// The cursor the task has, shown as the plain pointer.
void InitPlainCursor(TKorvTaszk& task) {
  TTaskCursor* c = task.Cursor();
  if (!c) {
    // The qualified call goes to the base version. A plain InitCursor would reach the override,
    // which calls this function again, and with no cursor made yet that would never end.
    task.TKorvTaszk::InitCursor();
    c = task.Cursor();
    if (!c) return;
  }
  c->SetWinCursor(ModelCursorNumber("NORMAL_URES"));
  c->SetPaintEnabled(false);
  c->GridSnap = false;
}

}  // namespace

// ---- the element tool ----------------------------------------------------------------------

TAzonKindSet TElemTaszk::ElementPickKinds() {
  TAzonKindSet s = TDefaultTaszk::DefaultPickKinds();
  s.Exclude(kLoadKind);
  return s;
}

TElemTaszk::TElemTaszk(int32_t level) : TKorvTaszk(level) {
  ClearSelectionOnStart = true;
  if (TModellViewDesktop* d = Desktop()) d->ClearUndoGroup();
  NotifyHint();
  Changed = false;
  ExecuteTypedPoints = true;
}

TElemTaszk::~TElemTaszk() { ReleaseConstraint(); }

void TElemTaszk::Activate() {
  TKorvTaszk::Activate();
  SetPickKinds(ElementPickKinds());
  ClearConstraintFlags();
}

void TElemTaszk::InitCursor() { InitPlainCursor(*this); }

void TElemTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TKorvTaszk::Notify(code, sender, a, b);
  // Notice code 1 cancels the tool, but an ended tool is left alone, as the base call just above
  // may already have ended it.
  if (code == 1 && !Ended()) Cancel();
}

bool TElemTaszk::NoteChange(bool changed) {
  // Changed only ever goes up here: a later record that was not written cannot take back an
  // earlier one that was.
  if (changed && !Changed) Changed = true;
  return changed;
}

void TElemTaszk::AppendStepText(const std::string& text) {
  if (StepText.empty())
    StepText = text;
  else
    StepText += "; " + text;
}

void TElemTaszk::ShowReferences() {
  TModellViewDesktop* d = Desktop();
  TViewPanel* v = d ? d->ActiveView() : nullptr;
  if (!v) return;
  // With hidden lines already off and references already on there is nothing to switch, and the
  // view is spared a repaint.
  if (!v->Switches.On(kSwitchHiddenLines) && v->Switches.On(kSwitchReferences)) return;
  v->SetSwitch(kSwitchHiddenLines, 0);
  v->SetSwitch(kSwitchReferences, 1);
  v->Invalidate({0});
}

bool TElemTaszk::IsLive() const { return Manager && Manager->IsLive(this, TTaskManager::SerialOf(this)); }

std::function<bool()>& TElemTaszk::PickPump() {
  static std::function<bool()> pump;
  return pump;
}

bool TElemTaszk::PickObjectModal(const TAzonKindSet& kinds, const std::string& prompt) {
  auto pick = std::make_unique<TFelveszTaszk>(kLevelPick, kinds, this);
  pick->Prompt = prompt;
  return RunPickModal(std::move(pick));
}

bool TElemTaszk::RunPickModal(std::unique_ptr<TFelveszTaszk> pick) {
  // The result of an earlier pick is wiped first, so a caller that finds PickedIndex 0 knows that
  // this pick gave nothing.
  PickCancelled = false;
  PickedIndex = 0;
  TTaskManager* m = Manager;
  if (!m || !IsLive()) return false;
  TFelveszTaszk* running = pick.get();
  TTaskObj* t = m->StartLockedTask(std::move(pick));
  if (!t) {
    // Refused: as if cancelled.
    PickCancelled = true;
    return IsLive();
  }
  // The serial is read while the pick surely exists. From here on pointer and serial are asked
  // together, because the pick may be freed inside the loop and its address alone would prove
  // nothing.
  const uint64_t serial = TTaskManager::SerialOf(t);
  if (ElemHooks().UpdateActions) ElemHooks().UpdateActions();
  if (ElemHooks().FocusMainWindow) ElemHooks().FocusMainWindow();
  // A pick ended by another (the window closed) may be gone already: it is
  // only read while it is live.
  bool endedByOther = false;
  for (;;) {
    // This test must come before the read of Running, which would touch freed memory if the pick
    // had gone.
    if (!m->IsLive(t, serial)) {
      endedByOther = true;
      break;
    }
    if (!running->Running) break;
    const auto& pump = PickPump();
    // Without a pump of the caller's, one application message is handled and the loop goes on
    // until the application terminates. A stop here leaves Running set, which the code below turns
    // into a cancel.
    if (!(pump ? pump() : (Application->HandleMessage(), !Application->Terminated()))) break;
  }
  if (!endedByOther) {
    // A pick that got its object has cleared Running already, so its result is not overwritten by
    // Cancel. Finish is called by hand because the destructor may run later, and the tool needs
    // undo back as soon as this returns.
    if (running->Running) running->Cancel();
    running->Finish();
    t->Free();
  } else {
    PickedIndex = 0;
    PickCancelled = true;
  }
  return IsLive();
}

// ---- the modal pick ------------------------------------------------------------------------

TFelveszTaszk::TFelveszTaszk(int32_t level, const TAzonKindSet& kinds, TElemTaszk* owner)
    : TKorvTaszk(level), Owner(owner), kinds_(kinds) {
  ClearSelectionOnStart = false;
  if (TModellViewDesktop* d = Desktop()) d->ClearUndoGroup();
  if (Owner) Owner->PickCancelled = false;
  if (TModellAzonositoObj* id = Identifier()) id->Kinds = kinds;
  Running = true;
  NotifyHint();
  ShowIdentifiedText = true;
}

TFelveszTaszk::~TFelveszTaszk() { Finish(); }

void TFelveszTaszk::Finish() {
  if (finished_) return;
  // Set at once, so the destructor's call after an explicit Finish does not write the undo state a
  // second time over what the tool has set since.
  finished_ = true;
  ReleaseConstraint();
  // A pick that never started has saved no undo state, and writing the field's default would
  // switch undo on for a desktop that had it off.
  if (started_)
    if (TModellViewDesktop* d = LiveDesktop(*this)) d->SetUndoEnabled(SavedUndoEnabled);
}

void TFelveszTaszk::Start() {
  TKorvTaszk::Start();
  if (TModellViewDesktop* d = Desktop()) {
    d->ClearUndoGroup();
    SavedUndoEnabled = d->UndoEnabled();
    d->SetUndoEnabled(false);
    started_ = true;
  }
}

void TFelveszTaszk::Activate() {
  TKorvTaszk::Activate();
  if (TModellAzonositoObj* id = Identifier()) {
    id->Kinds = kinds_;
    id->KindsSet = 1;
  }
  ClearConstraintFlags();
}

void TFelveszTaszk::InitCursor() { InitPlainCursor(*this); }

void TFelveszTaszk::Execute() {
  TTaskObj::Execute();
  TModellAzonositoObj* id = Identifier();
  // Running stays true for any count but one, so the loop in RunPickModal keeps waiting for the
  // next click.
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  if (Owner) {
    Owner->PickedIndex = hit.Index;
    Owner->PickedKind = hit.Kind;
  }
  Running = false;
}

void TFelveszTaszk::Cancel() {
  TKorvTaszk::Cancel();
  if (Owner) {
    Owner->PickedIndex = 0;
    Owner->PickCancelled = true;
  }
  Running = false;
}

void TFelveszTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  // The key is passed on by reference and the base handler may change it, so the Tab test uses the
  // value as it came in.
  const WORD pressed = key;
  TKorvTaszk::KeyDown(panel, key, shift);
  if (pressed == kTabKey) NextCandidate((shift & ssShift) != 0);
}

void TFelveszTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TKorvTaszk::Notify(code, sender, a, b);
  // Without the Running test a notice that arrives after a successful pick would set PickedIndex
  // back to 0.
  if (code == 1 && Running) Cancel();
}

void TFelveszTaszk::GetStatusText(std::string& text) { text = Prompt; }

void TFelveszTaszk::NextCandidate(bool) {}

// ---- value lists ---------------------------------------------------------------------------

void CopyDoublesToValueList(TLabelMertek& label, const std::vector<double>& values) {
  label.ClearValues();
  for (double x : values) label.AddValue(x);
}

void CopySinglesToValueList(TLabelMertek& label, const std::vector<float>& values) {
  label.ClearValues();
  for (float x : values) label.AddValue(double(x));
}
