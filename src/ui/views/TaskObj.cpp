#include "ui/views/TaskObj.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ModalBegin.h"
#include "ui/controls/FormHooks.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewMath.h"

namespace {

uint8_t ShiftBits(TShiftState s) { return uint8_t(s & (ssShift | ssAlt | ssCtrl)); }

// Frees a cursor with the steps that reach its own drawing (erase, hint).
void FreeCursor(std::unique_ptr<TTaskCursor>& c) {
  if (!c) return;
  std::unique_ptr<TTaskCursor> old = std::move(c);
  old->DropHint();
  old->ForceHide();
  old.reset();
}

}  // namespace

// ---- TTaskObj ----------------------------------------------------------------

TTaskObj::TTaskObj(int32_t level) : Level(level) {
  viewInfo_ = std::make_unique<TCursorViewInfo>();
  SetCursor(std::make_unique<TTaskCursor>(this, viewInfo_.get()));
  SetAuxCursor(std::make_unique<TTaskCursor>(this, viewInfo_.get()));
}

TTaskObj::~TTaskObj() {
  Leave();
  FreeCursor(cursor_);
  FreeCursor(auxCursor_);
  viewInfo_.reset();
}

void TTaskObj::Leave() {
  if (left_) return;
  left_ = true;
  if (Active) Deactivate();
  // A task that leaves takes its hint along, also when it is freed later.
  for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()})
    if (c) c->DropHint();
  if (Manager) Manager->EndTasksFrom(Level + 1);
  Leaving();
  if (Manager && Manager->CurrentTask == this) Manager->Pop();
  ended_ = true;
}

void TTaskObj::Free() {
  if (Manager && Manager->Dispatching()) {
    if (ended_) return;
    Leave();
    Manager->Bury(this);
    return;
  }
  if (Manager && ended_) return;  // buried already: the manager frees it
  Leave();
  delete this;
}

void TTaskObj::GetStatusText(std::string& text) { text.clear(); }

uint8_t TTaskObj::GetOptions() {
  uint8_t o = Options;
  if ((o & kTaskEditorUndo) && Parent && !(Parent->GetOptions() & kTaskEditorUndo)) o &= uint8_t(~kTaskEditorUndo);
  return o;
}

void TTaskObj::SetAuxCursor(std::unique_ptr<TTaskCursor> cursor) {
  FreeCursor(auxCursor_);
  auxCursor_ = std::move(cursor);
  if (!auxCursor_) return;
  auxCursor_->Task = this;
  auxCursor_->SetViewInfo(viewInfo_.get());
  auxCursor_->KeepSystemCursor = true;
  auxCursor_->FollowMouse = false;
  if (viewInfo_ && viewInfo_->IsValid()) {
    TCursorViewRec rec;
    viewInfo_->Fill(rec);
    auxCursor_->Step = rec.CursorStep;
  }
}

void TTaskObj::SetCursor(std::unique_ptr<TTaskCursor> cursor) {
  FreeCursor(cursor_);
  cursor_ = std::move(cursor);
  if (!cursor_) return;
  cursor_->Task = this;
  cursor_->SetViewInfo(viewInfo_.get());
  InstallCursorCallbacks(cursor_.get());
}

void TTaskObj::InstallCursorCallbacks(TTaskCursor* c) {
  c->OnMove = [this](TTaskCursor* cur, const TVector3& p) { CursorMoved(cur, p); };
  c->OnShowChanged = [this](TOwnerDrawCursor* cur) {
    auto* main = static_cast<TTaskCursor*>(cur);
    if (AuxLinked && auxCursor_) auxCursor_->ShowCursor(main->Shown);
    CursorChanged(main);
  };
  c->OnBeforeHintChange = [this](TOwnerDrawCursor* cur) { HideOtherCursors(cur, true); };
  c->OnAfterHintChange = [this](TOwnerDrawCursor* cur) { HideOtherCursors(cur, false); };
}

void TTaskObj::HideOtherCursors(TOwnerDrawCursor* except, bool hide) {
  for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()}) {
    if (!c || c == except) continue;
    if (hide)
      c->HideForChange();
    else
      c->ShowAfterChange();
  }
}

void TTaskObj::SetViewInfo(std::unique_ptr<TCursorViewInfo> viewInfo) {
  // The cursors move to the new adapter before the old one goes.
  std::unique_ptr<TCursorViewInfo> old = std::move(viewInfo_);
  viewInfo_ = std::move(viewInfo);
  TCursorViewRec rec;
  const bool valid = viewInfo_ && viewInfo_->IsValid();
  if (valid) viewInfo_->Fill(rec);
  for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()}) {
    if (!c) continue;
    c->SetViewInfo(viewInfo_.get());
    if (valid) c->Step = rec.CursorStep;
  }
}

void TTaskObj::Click(TTaskPanel*) {
  if (cursor_) cursor_->DropHint();
  Clicked = true;
  Execute();
}

void TTaskObj::DblClick(TTaskPanel*) {
  if (cursor_) cursor_->DropHint();
}

void TTaskObj::CursorMoved(TTaskCursor*, const TVector3&) {}
void TTaskObj::CursorChanged(TTaskCursor*) {}
void TTaskObj::QueryCoordInput(int32_t, TVector3&, bool& handled, bool&) { handled = false; }
void TTaskObj::FocusLost() { Deactivate(); }
void TTaskObj::FocusGained() { Activate(); }

void TTaskObj::MouseDown(TTaskPanel*, TMouseButton, TShiftState shift, int32_t, int32_t) {
  Shift = ShiftBits(shift);
  for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()})
    if (c) c->PressPoint = c->Point;
}

void TTaskObj::MouseUp(TTaskPanel*, TMouseButton, TShiftState shift, int32_t, int32_t) {
  Shift = ShiftBits(shift);
  for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()})
    if (c) c->ReleasePoint = c->Point;
}

void TTaskObj::MouseMove(TTaskPanel*, TShiftState shift, int32_t x, int32_t y) {
  Shift = ShiftBits(shift);
  TTaskCursor* c = cursor_.get();
  if (!c || !c->Shown || !MouseMoveFree || (x == c->X && y == c->Y)) return;
  MouseMoveFree = false;
  const bool linked = AuxLinked;
  TScopeExit done{[this, linked] {
    LinkAuxCursor(linked);
    MouseMoveFree = true;
  }};
  LinkAuxCursor(false);
  c->MoveToPixel(x, y, true, shift);
}

void TTaskObj::Activate() {
  Active = true;
  InitCursor();
  NotifyHint();
}

void TTaskObj::Deactivate() {
  Active = false;
  NotifyHint();
}

void TTaskObj::DataNotify(TObject*, intptr_t) {}
void TTaskObj::BeforePaint() { ShowCursor(false); }
void TTaskObj::AfterPaint() { ShowCursor(true); }
void TTaskObj::BeginBusy() { ShowCursor(false); }
void TTaskObj::EndBusy() { ShowCursor(true); }
void TTaskObj::Suspend(TTaskObj*) {}
void TTaskObj::Resume() {}
void TTaskObj::EnterMenuLoop() { Deactivate(); }

void TTaskObj::ExitMenuLoop() {
  Activate();
  // A click that closed the menu over the view must reach the view, not the
  // control that had the focus on its form.
  if (!HasView() || !MouseButtonPendingProc || !MouseButtonPendingProc()) return;
  TControl* view = GetViewControl();
  if (view && ControlAtScreenPoint(GetCursorPos()) == view)
    if (TForm* f = GetParentForm(view)) f->SetActiveControl(nullptr);
}

void TTaskObj::Cancel() {
  if (cursor_) cursor_->DropHint();
  if (GetOptions() & kTaskCancelFrees) Free();
}

void TTaskObj::Execute() {
  if (cursor_) cursor_->DropHint();
}

void TTaskObj::CanProceed(bool& result) { result = true; }
void TTaskObj::DeleteKey() {}
void TTaskObj::SelectAll() {}
void TTaskObj::CoordinatesEntered(TObject*) {}
void TTaskObj::InitCursor() {}

void TTaskObj::KeyDown(TTaskPanel*, WORD& key, TShiftState shift) {
  Shift = ShiftBits(shift);
  int32_t dh = 0, dv = 0, dd = 0;
  switch (key) {
    case 35: dd = -1; break;  // End
    case 36: dd = 1; break;   // Home
    case 37: dh = -1; break;  // Left
    case 38: dv = 1; break;   // Up
    case 39: dh = 1; break;   // Right
    case 40: dv = -1; break;  // Down
    default: return;
  }
  key = 0;
  StepCursor(dh, dv, dd, shift);
}

void TTaskObj::KeyPress(TTaskPanel*, char32_t& ch, TShiftState shift) {
  Shift = ShiftBits(shift);
  bool handled = false;
  if (shift & ssAlt) {
  } else if (shift & ssCtrl) {
    if (ch == 1 && (GetOptions() & kTaskCtrlASelectsAll)) {
      handled = true;
      SelectAll();
    }
  } else if (ch == 13 || ch == 32) {
    handled = true;
    if (cursor_) cursor_->DropHint();
    for (TTaskCursor* c : {cursor_.get(), auxCursor_.get()})
      if (c) c->PressPoint = c->Point;
    Clicked = false;
    ch = 0;
    Execute();
    return;
  } else if (ch == 27) {
    if (Options & kTaskEscCancels) {
      handled = true;
      if (cursor_) cursor_->DropHint();
      ch = 0;
      Cancel();
      return;
    }
  } else if (ch == '.') {
    if (GetOptions() & kTaskDotDeletes) {
      handled = true;
      ch = 0;
      DeleteKey();
      return;
    }
  }
  if (handled) ch = 0;
}

void TTaskObj::KeyUp(TTaskPanel*, WORD&, TShiftState shift) { Shift = ShiftBits(shift); }

void TTaskObj::UndoStepClosed() {
  if (Manager) Manager->UndoOwner = nullptr;
}

void TTaskObj::PanelEntered(int32_t, double) {}
void TTaskObj::ProjectionChanged(TProjector*, uint32_t) {}
void TTaskObj::ContextPopup(TTaskPanel*, TPopupMenu*) {}
void TTaskObj::Start() {}
void TTaskObj::Leaving() {}

void TTaskObj::Notify(int32_t code, TObject*, intptr_t, intptr_t) {
  if (code == 1 && (GetOptions() & kTaskNotifyFrees)) Free();
}

bool TTaskObj::ActionEnabled(int32_t, TForm*, intptr_t, intptr_t) { return true; }
void TTaskObj::DesktopResized(TObject*) {}
void TTaskObj::ShowMessage(const std::string&) {}

void TTaskObj::ShowCursor(bool show) {
  if (cursor_) cursor_->ShowCursor(show);
}

void TTaskObj::NotifyHint() {
  TApplication* app = Application;
  if (app->OnHint) app->OnHint(this);
}

bool TTaskObj::HasView() const { return viewInfo_ && viewInfo_->IsValid(); }

TControl* TTaskObj::GetViewControl() const {
  if (!HasView()) return nullptr;
  TCursorViewRec rec;
  viewInfo_->Fill(rec);
  return rec.ViewControl;
}

TCanvas* TTaskObj::GetCanvas() const {
  TControl* c = GetViewControl();
  return c ? c->Canvas() : nullptr;
}

void TTaskObj::LinkAuxCursor(bool link) {
  if (!link) {
    SavedAuxShown = auxCursor_ && auxCursor_->Shown;
    AuxLinked = false;
    return;
  }
  AuxLinked = true;
  if (!auxCursor_ || !cursor_ || auxCursor_->Shown == cursor_->Shown) return;
  if (!SavedAuxShown) auxCursor_->ShowCursor(false);
  auxCursor_->ShowCursor(cursor_->Shown);
  CursorChanged(cursor_.get());
}

void TTaskObj::StepCursor(int32_t dh, int32_t dv, int32_t dd, TShiftState shift) {
  TTaskCursor* c = cursor_.get();
  if (!c || !c->Shown || !HasView()) return;
  TCursorViewRec rec;
  viewInfo_->Fill(rec);
  if (!rec.Device || rec.HorzAxis < 1 || rec.VertAxis < 1 || rec.DepthAxis < 1) return;
  if (dd != 0 && rec.ViewKind == kViewPersp) return;
  TVector3 p;
  {
    TPaintDevice* dev = rec.Device;
    const int32_t saved = dev->SwitchViewport(2);
    TScopeExit restore{[dev, saved] { dev->SelectViewport(saved); }};
    double step[3] = {rec.GridSteps[0], rec.GridSteps[1], rec.GridSteps[2]};
    if ((shift & ssCtrl) && c->FineMode)
      for (double& s : step) s *= rec.FineFactor;
    const TVector3 start = auxCursor_ ? auxCursor_->Point : c->Point;
    p = start;
    const double cs = c->Step;
    if (dd == 0) {
      const int32_t h = rec.HorzAxis - 1, v = rec.VertAxis - 1;
      p[h] = SnapToStep(dh * step[h] + p[h], cs);
      p[v] = SnapToStep(dv * step[v] + p[v], cs);
      if (TControl* vc = rec.ViewControl; vc && vc->Canvas()) {
        TRect clip = vc->Canvas()->ClipRect();
        if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) clip = vc->ClientRect();  // not drawn on yet
        const int32_t px = dev->MapX(p[h]), py = dev->MapY(p[v]);
        if (px < clip.Left || px >= clip.Right) p[h] = start[h];
        if (py < clip.Top || py >= clip.Bottom) p[v] = start[v];
      }
    } else {
      const int32_t d = rec.DepthAxis - 1;
      p[d] = SnapToStep(dd * step[d] + p[d], cs);
    }
  }
  const bool linked = AuxLinked;
  LinkAuxCursor(false);
  TScopeExit relink{[this, linked] { LinkAuxCursor(linked); }};
  c->HideForChange();
  TScopeExit show{[c] { c->ShowAfterChange(); }};
  c->SetPointAndMouse(p);
  c->SetPoint3D(p);
}

// ---- TTaskManager --------------------------------------------------------------

TTaskManager::TTaskManager() { StartTask(std::make_unique<TTaskObj>(kLevelBase)); }

TTaskManager::~TTaskManager() {
  Clear();
  buried_.clear();
}

void TTaskManager::Bury(TTaskObj* task) { buried_.emplace_back(task); }

void TTaskManager::EndDispatch() {
  if (--dispatchDepth_ > 0 || buried_.empty()) return;
  std::vector<std::unique_ptr<TTaskObj>> gone = std::move(buried_);
  buried_.clear();
  ++dispatchDepth_;  // what the destructors send is an event too
  TScopeExit back{[this] { --dispatchDepth_; }};
  gone.clear();
}

template <class F>
void TTaskManager::ToCurrent(F&& f) {
  if (!CurrentTask) return;
  TDispatch d(this);
  f(CurrentTask);
}

bool TTaskManager::StartTask(std::unique_ptr<TTaskObj> task) {
  if (!task) return false;
  if (!CanStart(task->Level)) return false;  // freed on return
  TDispatch d(this);
  TTaskObj* t = task.release();
  Push(t);
  if (!t->ended_) t->Start();
  if (!t->ended_) t->Activate();
  return true;
}

TTaskObj* TTaskManager::StartLockedTask(std::unique_ptr<TTaskObj> task) {
  if (!task) return nullptr;
  if (!CanStart(task->Level)) return nullptr;
  TDispatch d(this);
  TTaskObj* t = task.release();
  Push(t);
  t->SavedLocked = Locked;
  t->SavedLockLevel = LockLevel;
  Locked = true;
  LockLevel = t->Level;
  if (!t->ended_) t->Start();
  if (!t->ended_) t->Activate();
  return t->ended_ ? nullptr : t;
}

TLockedRun TTaskManager::RunLockedTask(std::unique_ptr<TTaskObj> task, const std::function<bool(TTaskObj&)>& finished,
                                       const std::function<void()>& pumpOne) {
  TTaskObj* t = StartLockedTask(std::move(task));
  if (!t) return TLockedRun::Refused;
  const uint64_t serial = t->serial_;
  while (IsLive(t, serial) && !finished(*t)) {
    if (pumpOne)
      pumpOne();
    else
      Application->HandleMessage();
  }
  if (!IsLive(t, serial)) return TLockedRun::Ended;
  t->Free();
  return TLockedRun::Finished;
}

bool TTaskManager::IsLive(const TTaskObj* task, uint64_t serial) const {
  if (!task) return false;
  if (task != CurrentTask && std::find(Stack.begin(), Stack.end(), task) == Stack.end()) return false;
  return !task->ended_ && task->serial_ == serial;
}

bool TTaskManager::CanStart(int32_t level) const { return !Locked || LockLevel < level; }

void TTaskManager::EndTasksFrom(int32_t level) {
  TDispatch d(this);
  TTaskObj* const first = CurrentTask;
  const bool wasActive = first ? first->Active : true;
  while (!Stack.empty() && CurrentTask && CurrentTask->Level >= level) CurrentTask->Free();
  // Only a pop activates: without one there is nothing to take back.
  if (!wasActive && CurrentTask && CurrentTask != first) CurrentTask->Deactivate();
}

void TTaskManager::Push(TTaskObj* task) {
  TDispatch d(this);
  if (!task->cursorInitialised_) {
    // The last step of a task's construction, taken here so that the
    // subclass's own cursor set-up runs.
    task->cursorInitialised_ = true;
    task->InitCursor();
  }
  EndTasksFrom(task->Level);
  DeactivateCurrent();
  if (CurrentTask) CurrentTask->Suspend(task);
  Stack.push_back(CurrentTask);
  task->Parent = CurrentTask;
  CurrentTask = task;
  task->Manager = this;
  task->serial_ = nextSerial_++;
}

void TTaskManager::Pop() {
  TDispatch d(this);
  TTaskObj* leaving = CurrentTask;
  if (!Stack.empty()) {
    if (leaving && Locked && leaving->Level == LockLevel) {
      Locked = leaving->SavedLocked;
      LockLevel = leaving->SavedLockLevel;
    }
    CurrentTask = Stack.back();
    Stack.pop_back();
  } else {
    CurrentTask = nullptr;
  }
  if (leaving && UndoOwner == leaving) UndoOwner = nullptr;
  if (TTaskObj* t = CurrentTask) {
    t->Resume();
    if (t == CurrentTask && !t->ended_) t->Activate();
  }
}

void TTaskManager::Clear() {
  while (CurrentTask) CurrentTask->Free();
}

void TTaskManager::ActivateCurrent() { ToCurrent([](TTaskObj* t) { t->Activate(); }); }
void TTaskManager::DeactivateCurrent() { ToCurrent([](TTaskObj* t) { t->Deactivate(); }); }
void TTaskManager::BeforePaint() { ToCurrent([](TTaskObj* t) { t->BeforePaint(); }); }
void TTaskManager::AfterPaint() { ToCurrent([](TTaskObj* t) { t->AfterPaint(); }); }
void TTaskManager::BeginBusy() { ToCurrent([](TTaskObj* t) { t->BeginBusy(); }); }
void TTaskManager::EndBusy() { ToCurrent([](TTaskObj* t) { t->EndBusy(); }); }
void TTaskManager::Click(TTaskPanel* p) { ToCurrent([p](TTaskObj* t) { t->Click(p); }); }
void TTaskManager::DblClick(TTaskPanel* p) { ToCurrent([p](TTaskObj* t) { t->DblClick(p); }); }
void TTaskManager::CancelCurrent() { ToCurrent([](TTaskObj* t) { t->Cancel(); }); }
void TTaskManager::DeleteInCurrent() { ToCurrent([](TTaskObj* t) { t->DeleteKey(); }); }

void TTaskManager::QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) {
  handled = false;
  ToCurrent([&](TTaskObj* t) { t->QueryCoordInput(field, point, handled, result); });
}

void TTaskManager::CoordinatesEntered(TObject* w) { ToCurrent([w](TTaskObj* t) { t->CoordinatesEntered(w); }); }
void TTaskManager::EnterMenuLoop() { ToCurrent([](TTaskObj* t) { t->EnterMenuLoop(); }); }
void TTaskManager::ExitMenuLoop() { ToCurrent([](TTaskObj* t) { t->ExitMenuLoop(); }); }

void TTaskManager::KeyDown(TTaskPanel* p, WORD& key, TShiftState s) {
  ToCurrent([&](TTaskObj* t) { t->KeyDown(p, key, s); });
}
void TTaskManager::KeyPress(TTaskPanel* p, char32_t& ch, TShiftState s) {
  ToCurrent([&](TTaskObj* t) { t->KeyPress(p, ch, s); });
}
void TTaskManager::KeyUp(TTaskPanel* p, WORD& key, TShiftState s) {
  ToCurrent([&](TTaskObj* t) { t->KeyUp(p, key, s); });
}
void TTaskManager::MouseDown(TTaskPanel* p, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
  ToCurrent([&](TTaskObj* t) { t->MouseDown(p, b, s, x, y); });
}
void TTaskManager::MouseUp(TTaskPanel* p, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
  ToCurrent([&](TTaskObj* t) { t->MouseUp(p, b, s, x, y); });
}
void TTaskManager::MouseMove(TTaskPanel* p, TShiftState s, int32_t x, int32_t y) {
  ToCurrent([&](TTaskObj* t) { t->MouseMove(p, s, x, y); });
}

void TTaskManager::CloseUndoOwner() {
  if (!UndoOwner) return;
  TDispatch d(this);
  UndoOwner->UndoStepClosed();
}

void TTaskManager::ContextPopup(TTaskPanel* p, TPopupMenu* m) { ToCurrent([&](TTaskObj* t) { t->ContextPopup(p, m); }); }
void TTaskManager::ProjectionChanged(TProjector* pr, uint32_t f) {
  ToCurrent([&](TTaskObj* t) { t->ProjectionChanged(pr, f); });
}
void TTaskManager::DataNotify(TObject* o, intptr_t d) { ToCurrent([&](TTaskObj* t) { t->DataNotify(o, d); }); }
void TTaskManager::Notify(int32_t code, TObject* s, intptr_t a, intptr_t b) {
  ToCurrent([&](TTaskObj* t) { t->Notify(code, s, a, b); });
}

bool TTaskManager::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  bool r = false;
  ToCurrent([&](TTaskObj* t) { r = t->ActionEnabled(action, form, a, b); });
  return r;
}

void TTaskManager::DesktopResized(TObject* d) { ToCurrent([d](TTaskObj* t) { t->DesktopResized(d); }); }

void TTaskManager::GetStatusText(std::string& text) {
  text.clear();
  ToCurrent([&](TTaskObj* t) {
    if (t->Active) t->GetStatusText(text);
  });
}

void TTaskManager::ShowCursor(bool show) { ToCurrent([show](TTaskObj* t) { t->ShowCursor(show); }); }
void TTaskManager::ShowTaskMessage(const std::string& text) { ToCurrent([&](TTaskObj* t) { t->ShowMessage(text); }); }
void TTaskManager::PanelEntered(int32_t kind, double depth) {
  ToCurrent([&](TTaskObj* t) { t->PanelEntered(kind, depth); });
}

// ---- the program's manager ---------------------------------------------------------

TTaskManager* TaskManager = nullptr;
TMouseButtonPendingProc MouseButtonPendingProc = nullptr;

void CreateTaskManager() {
  if (TaskManager) return;
  TaskManager = new TTaskManager;
  EnterMenuLoopProc = [] {
    if (TaskManager) TaskManager->EnterMenuLoop();
  };
  ExitMenuLoopProc = [] {
    if (TaskManager) TaskManager->ExitMenuLoop();
  };
  // The hover hint names what lies under the pointer in a view: a dialog or
  // a box that comes up takes the pointer's place, and the hint goes.
  ModalBeginProc = [] {
    if (!TaskManager) return;
    std::vector<TTaskObj*> tasks = TaskManager->Stack;
    tasks.push_back(TaskManager->CurrentTask);
    for (TTaskObj* t : tasks)
      if (t)
        for (TTaskCursor* c : {t->Cursor(), t->AuxCursor()})
          if (c) c->DropHint();
  };
}

void FreeTaskManager() {
  ModalBeginProc = nullptr;
  EnterMenuLoopProc = nullptr;
  ExitMenuLoopProc = nullptr;
  delete TaskManager;
  TaskManager = nullptr;
}
