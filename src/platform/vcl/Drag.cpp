// Dragging one control onto another inside the program. The drag is the
// program's own, not the desktop's: the source keeps the pointer from the
// press on, and the layer finds the control under it and asks it.
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Control.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <cstdlib>

namespace {
struct TDrag {
  TControl* source = nullptr;
  TDragObject* object = nullptr;
  TPoint start{};
  int threshold = 0;
  bool active = false;  // the pointer has moved far enough
  TControl* target = nullptr;
  bool accepted = false;
  bool cursorShown = false;
};
TDrag drag;

TObject* SourceObject(const TDrag& d) { return d.object ? static_cast<TObject*>(d.object) : d.source; }

void ShowCursor(TCursor c) {
  if (drag.cursorShown)
    QApplication::changeOverrideCursor(ToQCursor(c));
  else
    QApplication::setOverrideCursor(ToQCursor(c));
  drag.cursorShown = true;
}

// Takes the drag's state out, so that handlers of its end (which may show
// dialogs or begin another drag) see none under way.
TDrag TakeDrag() {
  TDrag d = drag;
  if (drag.cursorShown) QApplication::restoreOverrideCursor();
  drag = TDrag{};
  return d;
}

// The enabled control under a screen point, or nullptr.
TControl* ControlAtScreen(TPoint p) {
  QWidget* w = QApplication::widgetAt(p.x, p.y);
  TControl* c = w ? TControl::FromWidget(w) : nullptr;
  while (c && !c->Enabled()) c = c->Parent();
  return c;
}

// Asks a target about the drag at a screen point; false when the drag
// ended meanwhile (a handler cancelled it or freed the source).
bool AskTarget(TControl* t, TPoint screen, TDragState state, bool& accept);
}  // namespace

// The protected steps of a control, for the drag.
struct TDragCalls {
  static void Over(TControl* t, TObject* source, TPoint p, TDragState state, bool& accept) {
    t->DragOver(source, p.x, p.y, state, accept);
  }
  static void Drop(TControl* t, TObject* source, TPoint p) { t->DragDrop(source, p.x, p.y); }
  static void End(TControl* s, TObject* target, TPoint p) { s->DoEndDrag(target, p.x, p.y); }
  static void Start(TControl* s, TDragObject*& o) { s->DoStartDrag(o); }
  static bool CanAuto(const TControl* c, int x, int y) { return c->CanAutoDrag(x, y); }
};

namespace {
bool AskTarget(TControl* t, TPoint screen, TDragState state, bool& accept) {
  TControl* source = drag.source;
  accept = false;
  TDragCalls::Over(t, SourceObject(drag), t->ScreenToClient(screen), state, accept);
  return drag.source == source && source;
}

// The pointer is at a screen point: leave the old target, enter the new
// one, and show whether it takes the drag.
void MoveTo(TPoint screen) {
  TControl* now = ControlAtScreen(screen);
  bool accept = false;
  if (now != drag.target) {
    if (TControl* old = drag.target) {
      drag.target = nullptr;
      if (!AskTarget(old, screen, TDragState::dsDragLeave, accept)) return;
    }
    drag.target = now;
    if (now && !AskTarget(now, screen, TDragState::dsDragEnter, accept)) return;
  }
  accept = false;
  if (drag.target && !AskTarget(drag.target, screen, TDragState::dsDragMove, accept)) return;
  drag.accepted = drag.target && accept;
  ShowCursor(drag.accepted ? drag.source->DragCursor : crNoDrop);
}

// The source and target of drags whose last handlers run, innermost first:
// a control freed by such a handler is struck off.
struct TEnding {
  TControl* source;
  TControl* target;
  TEnding* outer;
};
TEnding* endings = nullptr;

// Ends the drag at a screen point: the target that took the last move gets
// the drop, and the source hears the end in every case.
void Finish(bool drop, TPoint screen) {
  if (drag.active && drop) MoveTo(screen);
  if (!drag.source) return;
  TDrag d = TakeDrag();
  TEnding e{d.source, d.target, endings};
  endings = &e;
  bool dropped = false;
  if (e.target) {
    bool accept = false;
    TDragCalls::Over(e.target, d.object ? d.object : static_cast<TObject*>(e.source),
                     e.target->ScreenToClient(screen), TDragState::dsDragLeave, accept);
    dropped = drop && d.active && d.accepted && e.source && e.target;
  }
  if (dropped)
    TDragCalls::Drop(e.target, d.object ? d.object : static_cast<TObject*>(e.source), e.target->ScreenToClient(screen));
  endings = e.outer;
  TControl* target = dropped ? e.target : nullptr;
  if (e.source) TDragCalls::End(e.source, target, (target ? target : e.source)->ScreenToClient(screen));
}
}  // namespace

TControl* DragSource() { return drag.source; }

bool TControl::Dragging() const { return drag.source == this; }

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (drag.source) return;
  drag = TDrag{};
  drag.source = this;
  drag.start = LastMessageCursorPos();
  drag.threshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
  TDragObject* o = nullptr;
  TDragCalls::Start(this, o);
  if (drag.source != this) return;  // the handler ended it
  drag.object = o;
  if (Immediate) {
    drag.active = true;
    ShowCursor(crNoDrop);
  }
}

void TControl::EndDrag(bool Drop) {
  if (drag.source == this) Finish(Drop, LastMessageCursorPos());
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  accept = bool(OnDragOver);
  if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

bool DragInput(TControl* c, const TMessage& m) {
  if (!drag.source) {
    if (m.Msg == WM_LBUTTONDOWN && c->DragMode() == TDragMode::dmAutomatic &&
        TDragCalls::CanAuto(c, LoWordX(m.LParam), HiWordY(m.LParam)))
      c->BeginDrag(false);
    return false;
  }
  if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN) {
    // A press while a drag is under way: its release was lost (outside
    // the program's windows); the old drag is cancelled.
    Finish(false, LastMessageCursorPos());
    return DragInput(c, m);
  }
  if (m.Msg == WM_KEYDOWN) {
    if (m.WParam != VK_ESCAPE) return false;
    bool active = drag.active;
    Finish(false, LastMessageCursorPos());
    return active;
  }
  bool release = m.Msg == WM_LBUTTONUP || m.Msg == WM_RBUTTONUP || m.Msg == WM_MBUTTONUP;
  if (m.Msg != WM_MOUSEMOVE && !release) return false;
  TPoint screen = c->ClientToScreen(Point(LoWordX(m.LParam), HiWordY(m.LParam)));
  if (release) {
    // Released before the drag started: the press was a click after all,
    // and the control has its release.
    bool active = drag.active;
    Finish(true, screen);
    return active;
  }
  if (!drag.active) {
    if (std::abs(screen.x - drag.start.x) < drag.threshold && std::abs(screen.y - drag.start.y) < drag.threshold)
      return true;
    drag.active = true;
  }
  MoveTo(screen);
  return true;
}

void DragSourceFreed(TControl* c) {
  if (drag.target == c) drag.target = nullptr;
  if (drag.source == c) TakeDrag();
  for (TEnding* e = endings; e; e = e->outer) {
    if (e->source == c) e->source = nullptr;
    if (e->target == c) e->target = nullptr;
  }
}
