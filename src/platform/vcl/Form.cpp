#include "platform/vcl/Form.h"

#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalBegin.h"
#include "platform/vcl/TestResponder.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {
// The form's outer widget; the menu bar sits at its top and the client
// widget, which holds the controls, below it.
class TFormWidget : public TBridged<QWidget> {
 public:
  TFormWidget() : TBridged<QWidget>(nullptr, Qt::Window) {}

 protected:
  // The raised edge of a dialog frame, for forms that the system frames not.
  void paintEvent(QPaintEvent* e) override {
    TBridged<QWidget>::paintEvent(e);
    auto* f = static_cast<TForm*>(control);
    if (!f || !f->DialogFrame() || width() < 4 || height() < 4) return;
    QPainter p(this);
    const QPalette& pal = QApplication::palette();
    const int r = width() - 1, b = height() - 1;
    auto edge = [&](int i, QPalette::ColorRole lit, QPalette::ColorRole dark) {
      p.setPen(pal.color(lit));
      p.drawLine(i, i, r - i, i);
      p.drawLine(i, i, i, b - i);
      p.setPen(pal.color(dark));
      p.drawLine(i, b - i, r - i, b - i);
      p.drawLine(r - i, i, r - i, b - i);
    };
    edge(0, QPalette::Midlight, QPalette::Shadow);
    edge(1, QPalette::Light, QPalette::Dark);
  }
};
// A window of its own opens whole inside the screen's work area, its frame
// included, wherever the code that shows it placed it; one larger than the
// area keeps its top left corner inside. The frame is known only once the
// window is on the screen (none before, or without a window manager).
void KeepInWorkArea(TForm& f, QWidget* w) {
  if (f.Parent() || f.WindowState() != TWindowState::wsNormal) return;
  const TRect area = Screen->WorkAreaRect();
  const QRect inner = w->geometry(), outer = w->frameGeometry();
  const int left = inner.left() - outer.left(), top = inner.top() - outer.top();
  const int right = outer.right() - inner.right(), bottom = outer.bottom() - inner.bottom();
  int x = std::min(f.Left(), area.Right - right - f.Width());
  int y = std::min(f.Top(), area.Bottom - bottom - f.Height());
  x = std::max(x, area.Left + left);
  y = std::max(y, area.Top + top);
  if (x != f.Left() || y != f.Top()) f.SetBounds(x, y, f.Width(), f.Height());
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  visible_ = false;
  width_ = 320;
  height_ = 240;
  auto* w = new TFormWidget;
  w->control = this;
  client_ = new QWidget(w);
  client_->setGeometry(0, 0, width_, height_);
  AttachWidget(w);
  Screen->AddForm(this);
}

TForm::~TForm() {
  BeginDestroy();
  Screen->RemoveForm(this);
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (menu_) menu_->MenuBar()->setParent(nullptr);
  // Children first, while the client widget still exists.
  DetachWidget();
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    delete c;
    if (!controls_.empty() && controls_.back() == c) controls_.pop_back();
  }
  DestroyComponents();
}

void TForm::AfterConstruction() {
  if (created_) return;
  created_ = true;
  DoCreate();
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Free() {
  if (OnDestroy) OnDestroy(this);
  delete this;
}

void TForm::Release() {
  // Freed later, from the event loop, once the caller has returned.
  QTimer::singleShot(0, [f = this, h = Handle()] {
    if (TWinControl::FindControl(h) == f) f->Free();
  });
}

void TForm::SetCaption(const std::string& s) {
  caption_ = s;
  widget_->setWindowTitle(QString::fromStdString(s));
}

void TForm::SetModalResult(TModalResult r) {
  modalResult_ = r;
}

void TForm::PlaceOnScreen() {
  TForm* ref = nullptr;
  switch (Position) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
      SetBounds((Screen->Width() - width_) / 2, (Screen->Height() - height_) / 2, width_, height_);
      break;
    case TPosition::poMainFormCenter: ref = Application->MainForm(); break;
    case TPosition::poOwnerFormCenter: ref = dynamic_cast<TForm*>(Owner()); break;
    default: break;
  }
  if (ref && ref != this)
    SetBounds(ref->Left() + (ref->Width() - width_) / 2, ref->Top() + (ref->Height() - height_) / 2, width_, height_);
}

void TForm::SetVisible(bool v) {
  if (v == visible_ && (!v || widget_->isVisible() || parent_)) return;
  visible_ = v;
  if (parent_) {
    TControl::SetVisible(v);
    return;
  }
  if (v) {
    if (!shownOnce_) {
      shownOnce_ = true;
      PlaceOnScreen();
    }
    KeepInWorkArea(*this, widget_);
    switch (windowState_) {
      case TWindowState::wsMaximized: widget_->showMaximized(); break;
      case TWindowState::wsMinimized: widget_->showMinimized(); break;
      default: widget_->show(); break;
    }
    MoveToFrontOfZOrder(this);
    // A form inside another window is a part of that window, which stays
    // the active one: its controls count as focused through it.
    if (!parent_) Screen->SetActiveForm(this);
    DoShow();
    // The form's own show handler may have placed it anew.
    KeepInWorkArea(*this, widget_);
    // The active control (else the first in tab order) takes the focus and
    // hears OnEnter.
    TWinControl* first = activeControl_;
    activeControl_ = nullptr;
    if (first && first->CanFocus())
      first->SetFocus();
    else
      SelectNext(nullptr, true);
  } else {
    widget_->hide();
    if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    DoHide();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::BringToFront() {
  TWindowPos pos{Handle(), HWND_TOP, left_, top_, width_, height_, SWP_NOMOVE | SWP_NOSIZE};
  Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  widget_->raise();
  if (parent_) {
    TControl::BringToFront();
    return;
  }
  MoveToFrontOfZOrder(this);
  // While another form is modal, the others come forward without becoming
  // active, as disabled windows do.
  if (TForm* a = Screen->ActiveForm(); a && a != this && a->Modal() && a->Visible()) return;
  widget_->activateWindow();
  Screen->SetActiveForm(this);
}

void TForm::SendToBack() {
  TWindowPos pos{Handle(), HWND_BOTTOM, left_, top_, width_, height_, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE};
  Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (parent_) {
    TControl::SendToBack();
    return;
  }
  widget_->lower();
  MoveToBackOfZOrder(this);
}

void TForm::SetDialogFrame(bool v) {
  dialogFrame_ = v;
  widget_->update();
}

void TForm::SetParent(TWinControl* p) {
  TWinControl::SetParent(p);
  ColorChanged();
}

void TForm::ColorChanged() {
  TWinControl::ColorChanged();
  // Inside another window no system background shows the form's colour:
  // the form fills it itself.
  if (widget_ && Parent() && eraseBackground_) widget_->setAutoFillBackground(true);
}

void TForm::SetEraseBackground(bool v) {
  eraseBackground_ = v;
  for (QWidget* w : {widget_, client_}) {
    w->setAttribute(Qt::WA_OpaquePaintEvent, !v);
    w->setAttribute(Qt::WA_NoSystemBackground, !v);
  }
  client_->setAutoFillBackground(v && client_->autoFillBackground());
}

bool TForm::Active() const { return Screen->ActiveForm() == this; }

void TForm::SetActiveControl(TWinControl* c) {
  if (c && c->CanFocus() && visible_) {
    c->SetFocus();
  } else if (!c && visible_ && activeControl_) {
    // The focus goes to the form itself: the controls left hear their exit,
    // and a handler may take the focus back.
    if (QWidget* fw = QApplication::focusWidget(); fw && widget_->isAncestorOf(fw)) fw->clearFocus();
    FocusChanged(nullptr);
  } else {
    activeControl_ = c;
  }
}

void TForm::FocusChanged(TWinControl* c) {
  if (c == this || c == activeControl_) return;
  TWinControl* old = activeControl_;
  activeControl_ = c;
  // The controls that lose the focus are left from the focused one outwards,
  // up to the one that holds both; those that gain it are entered from the
  // outside in. A handler that moves the focus on ends the walk.
  auto holds = [](const TControl* outer, const TControl* inner) {
    for (const TControl* x = inner; x; x = x->Parent())
      if (x == outer) return true;
    return false;
  };
  for (TWinControl* x = old; x && x != this && !holds(x, c); x = x->Parent()) {
    x->DoExit();
    if (activeControl_ != c) return;
  }
  std::vector<TWinControl*> entered;
  for (TWinControl* x = c; x && x != this && !holds(x, old); x = x->Parent()) entered.push_back(x);
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    (*it)->DoEnter();
    if (activeControl_ != c) return;
  }
}

void TForm::ControlRemoved(TControl* c) {
  for (TControl* x = activeControl_; x; x = x->Parent())
    if (x == c) {
      activeControl_ = nullptr;
      return;
    }
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  borderStyle_ = s;
  Qt::WindowFlags f = Qt::Window;
  switch (s) {
    case TFormBorderStyle::bsNone: f |= Qt::FramelessWindowHint; break;
    case TFormBorderStyle::bsDialog: f = Qt::Dialog; break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin: f = Qt::Tool; break;
    default: break;
  }
  if (formStyle_ == TFormStyle::fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  bool shown = widget_->isVisible();
  widget_->setWindowFlags(f);
  if (shown) widget_->show();
}

void TForm::SetFormStyle(TFormStyle s) {
  formStyle_ = s;
  SetBorderStyle(borderStyle_);
}

void TForm::SetWindowState(TWindowState s) {
  windowState_ = s;
  if (!widget_->isVisible()) return;
  switch (s) {
    case TWindowState::wsMaximized: widget_->showMaximized(); break;
    case TWindowState::wsMinimized: widget_->showMinimized(); break;
    default: widget_->showNormal(); break;
  }
}

void TForm::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == TOperation::opRemove && c == menu_) {
    menu_ = nullptr;
    menuHeight_ = 0;
    if (!Destroying()) Realign();
  }
}

void TForm::SetMenu(TMainMenu* m) {
  if (menu_) {
    menu_->MenuBar()->hide();
    menu_->MenuBar()->setParent(nullptr);
    menu_->RemoveFreeNotification(this);
    menu_->SetWindow(nullptr);
  }
  menu_ = m;
  if (m) {
    m->FreeNotification(this);
    m->SetWindow(Handle());
  }
  int top = 0;
  if (m) {
    QMenuBar* bar = m->MenuBar();
    bar->setParent(widget_);
    bar->setGeometry(0, 0, width_, bar->sizeHint().height());
    bar->show();
    top = bar->sizeHint().height();
  }
  menuHeight_ = top;
  client_->setGeometry(0, top, width_, std::max(0, height_ - top));
  Realign();
}

void TForm::SetIconFile(const std::string& fileName) {
  iconFile_ = fileName;
  widget_->setWindowIcon(QIcon(QString::fromStdString(fileName)));
}

TPoint TForm::ClientToScreen(TPoint p) const {
  return TControl::ClientToScreen(Point(p.x, p.y + menuHeight_));
}

TPoint TForm::ScreenToClient(TPoint p) const {
  const TPoint q = TControl::ScreenToClient(p);
  return Point(q.x, q.y - menuHeight_);
}

TRect TForm::ClientRect() const { return Rect(0, 0, width_, std::max(0, height_ - menuHeight_)); }

void TForm::AlignControls(int oldWidth, int oldHeight) {
  if (client_) client_->setGeometry(0, menuHeight_, width_, std::max(0, height_ - menuHeight_));
  if (menu_) menu_->MenuBar()->setGeometry(0, 0, width_, menuHeight_);
  TWinControl::AlignControls(oldWidth, oldHeight);
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caHide: SetVisible(false); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    case TCloseAction::caFree:
      SetVisible(false);
      Release();
      break;
    case TCloseAction::caNone: return;
  }
  if (Application->MainForm() == this) Application->Terminate();
}

TModalResult TForm::ShowModal() {
  if (modal_) throw std::logic_error("Cannot make a visible window modal");
  NotifyModalBegin(this);
  TForm* previous = Screen->ActiveForm();
  modal_ = true;
  modalResult_ = mrNone;
  widget_->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  TTestResponder* responder = TTestResponder::Active();
  for (int round = 0;; ++round) {
    if (modalResult_ == mrNone) {
      if (responder) {
        if (round >= 16) throw std::logic_error("A modal form in a test was never closed: " + caption_);
        int r = responder->OnShowModal ? responder->OnShowModal(*this) : mrCancel;
        if (modalResult_ == mrNone) modalResult_ = r == mrNone ? mrCancel : r;
      } else {
        // The program's own loop: toolkit events, posted messages, and idle
        // updates of actions while nothing waits.
        HWND self = Handle();
        while (modalResult_ == mrNone && !Application->Terminated()) {
          Application->HandleMessage();
          if (TWinControl::FindControl(self) != this || Destroying()) return mrCancel;
        }
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
      }
    }
    if (modalResult_ == mrNone) continue;
    // Closing can still be refused.
    if (!CloseQuery()) {
      modalResult_ = mrNone;
      continue;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) {
      modalResult_ = mrNone;
      continue;
    }
    break;
  }
  TModalResult result = modalResult_;
  if (responder) responder->Record({"ShowModal", caption_, Name(), result});
  modal_ = false;
  SetVisible(false);
  widget_->setWindowModality(Qt::NonModal);
  if (previous && previous != this) Screen->SetActiveForm(previous);
  return result;
}

TControl* TForm::FindButton(bool defaultButton) const {
  std::vector<const TWinControl*> stack{this};
  while (!stack.empty()) {
    const TWinControl* w = stack.back();
    stack.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      if (!c->Visible() || !c->Enabled()) continue;
      if (auto* b = dynamic_cast<TButton*>(c); b && (defaultButton ? b->Default : b->Cancel)) return b;
      if (auto* wc = dynamic_cast<TWinControl*>(c)) stack.push_back(wc);
    }
  }
  return nullptr;
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
  (void)shift;
  TControl* target = nullptr;
  if (key == VK_RETURN) {
    // A focused button answers Enter itself.
    target = dynamic_cast<TButton*>(activeControl_);
    if (!target) target = FindButton(true);
  } else if (key == VK_ESCAPE) {
    target = FindButton(false);
  }
  if (!target) return false;
  target->Click();
  return true;
}

void TForm::SelectNext(TWinControl* current, bool goForward) {
  // Depth first, each parent's children by tab order (then by insertion).
  std::vector<TWinControl*> order;
  std::function<void(const TWinControl*)> walk = [&](const TWinControl* w) {
    std::vector<TWinControl*> kids;
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* k = dynamic_cast<TWinControl*>(w->Controls(i))) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* k : kids) {
      if (!k->Visible() || !k->Enabled()) continue;
      if (k->TabStop() && k->CanFocus()) order.push_back(k);
      walk(k);
    }
  };
  walk(this);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), current);
  size_t n = order.size();
  size_t i = it == order.end() ? (goForward ? n - 1 : 0) : size_t(it - order.begin());
  TWinControl* next = order[goForward ? (i + 1) % n : (i + n - 1) % n];
  next->SetFocus();
}

bool TForm::IsShortCut(WORD key, TShiftState shift) {
  if (key == 0) return false;
  bool handled = false;
  if (OnShortCut) OnShortCut(key, shift, handled);
  if (handled) return true;
  TShortCut sc = ShortCut(key, shift);
  if (menu_ && menu_->IsShortCut(sc)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TActionList*>(Components(i)); l && l->IsShortCut(sc)) return true;
  return false;
}

void TForm::WndProc(TMessage& msg) {
  if (msg.Msg == WM_CLOSE) {
    Close();
    return;
  }
  TWinControl::WndProc(msg);
}

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}
