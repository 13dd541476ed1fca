#include "platform/vcl/Control.h"

#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysCommand.h"

#include "platform/system/SysLocale.h"
#include "platform/system/Utf8Encode.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
std::unordered_map<const QWidget*, TControl*>& WidgetMap() {
  static std::unordered_map<const QWidget*, TControl*> m;
  return m;
}
std::unordered_set<const TWinControl*>& LiveWinControls() {
  static std::unordered_set<const TWinControl*> s;
  return s;
}
thread_local TNativeEvent* currentNative = nullptr;
TShiftState lastShift = 0;
// Shift, Ctrl and Alt as the window system last reported them with its own key and pointer
// events. A move the toolkit makes up itself (after the pointer was placed by code) is stamped
// with the toolkit's remembered modifiers, which a key sent by code leaves held after its
// release; such a move takes these instead, so that it never brings a let-go key back.
Qt::KeyboardModifiers systemModifiers;
constexpr Qt::KeyboardModifiers kHeldKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
TControl* captureControl = nullptr;

Qt::CursorShape CursorShape(TCursor c) {
  switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

TShiftState CurrentShiftState() { return lastShift; }

bool IsAccel(char32_t key, const std::string& caption) {
  QList<uint> cps = QString::fromStdString(caption).toUcs4();
  for (qsizetype i = 0; i + 1 < cps.size(); ++i) {
    if (cps[i] != '&') continue;
    if (cps[i + 1] == '&') {
      ++i;
      continue;
    }
    std::string a, b;
    sys::Utf8Append(a, char32_t(cps[i + 1]));
    sys::Utf8Append(b, key);
    return sys::UpperCase(a) == sys::UpperCase(b);
  }
  return false;
}

std::string CodePointToUtf8(char32_t cp) {
  std::string s;
  sys::Utf8Append(s, cp);
  return s;
}

TControl* GetCaptureControl() { return captureControl; }
void SetCaptureControl(TControl* c) { captureControl = c; }
void SetCurrentShiftState(TShiftState s) { lastShift = s; }

std::string GetShortHint(const std::string& hint) {
  size_t p = hint.find('|');
  return p == std::string::npos ? hint : hint.substr(0, p);
}

std::string GetLongHint(const std::string& hint) {
  size_t p = hint.find('|');
  return p == std::string::npos ? hint : hint.substr(p + 1);
}

TForm* GetParentForm(const TControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return c ? dynamic_cast<TForm*>(const_cast<TControl*>(c)) : nullptr;
}

// --- TControl ---

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  EnsureApplication();
  WindowProc = [this](TMessage& m) { WndProc(m); };
  font_.OnChange = [this] {
    parentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  BeginDestroy();
  if (captureControl == this) captureControl = nullptr;
  DragSourceFreed(this);
  if (action_) action_->UnregisterClient(this);
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  DetachWidget();
  if (parent_) parent_->RemoveControl(this);
  delete widget_;
  widget_ = nullptr;
}

void TControl::DetachWidget() {
  if (!widget_ || widget_->property("korvanDetached").toBool()) return;
  // The control is going: the signals of its widget and of the widget's own
  // parts (not those of child controls) must not reach it any more.
  for (QObject* o : widget_->findChildren<QObject*>()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || FromWidget(w) == this) QObject::disconnect(o, nullptr, nullptr, nullptr);
  }
  QObject::disconnect(widget_, nullptr, nullptr, nullptr);
  WidgetMap().erase(widget_);
  widget_->setProperty("korvanDetached", true);
}

TControl* TControl::FromWidget(const QWidget* w) {
  auto& m = WidgetMap();
  for (; w; w = w->parentWidget()) {
    auto it = m.find(w);
    if (it != m.end()) return it->second;
  }
  return nullptr;
}

void TControl::AttachWidget(QWidget* w) {
  widget_ = w;
  WidgetMap()[w] = this;
  w->hide();
  w->setFont(ToQFont(font_));
  if (width_ == 0 && height_ == 0) {
    QSize s = w->sizeHint();
    width_ = s.isValid() ? s.width() : 80;
    height_ = s.isValid() ? s.height() : 24;
  }
  w->setGeometry(left_, top_, width_, height_);
  WatchChildWidgets(this, w);
}

void TControl::SetParent(TWinControl* p) {
  if (p == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  if (p) p->InsertControl(this);
}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  applyingGeometry_ = true;
  widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
  applyingGeometry_ = false;
}

void TControl::SetBounds(int l, int t, int w, int h) {
  w = constraints_.ConstrainWidth(w);
  h = constraints_.ConstrainHeight(h);
  bool sized = w != width_ || h != height_;
  bool moved = l != left_ || t != top_;
  if (!sized && !moved) return;
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
  ApplyGeometry();
  if (sized) Perform(WM_SIZE, 0, MakeLParam(w, h));
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

void TSizeConstraints::SetMinWidth(int v) {
  minWidth_ = std::max(0, v);
  Changed();
}

void TSizeConstraints::SetMinHeight(int v) {
  minHeight_ = std::max(0, v);
  Changed();
}

void TSizeConstraints::SetMaxWidth(int v) {
  maxWidth_ = std::max(0, v);
  Changed();
}

void TSizeConstraints::SetMaxHeight(int v) {
  maxHeight_ = std::max(0, v);
  Changed();
}

void TSizeConstraints::Changed() {
  control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

void TControl::WidgetResized(int w, int h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  Resize();
}

void TControl::WidgetMoved(int l, int t) {
  left_ = l;
  top_ = t;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  if (!widget_) return p;
  QPoint q = widget_->mapToGlobal(QPoint(p.x, p.y));
  return Point(q.x(), q.y());
}

TPoint TControl::ScreenToClient(TPoint p) const {
  if (!widget_) return p;
  QPoint q = widget_->mapFromGlobal(QPoint(p.x, p.y));
  return Point(q.x(), q.y());
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  visible_ = v;
  if (widget_ && parent_) widget_->setVisible(v);
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

bool TControl::Showing() const {
  if (!visible_) return false;
  if (!parent_) return widget_ && widget_->isVisible();
  return parent_->Showing();
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (ownCanvas_) static_cast<TControlCanvas*>(ownCanvas_.get())->Invalidated();
  if (widget_) widget_->setEnabled(v);
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  auto keep = font_.OnChange;
  font_.OnChange = nullptr;
  font_.Assign(parent_->Font());
  font_.OnChange = keep;
  FontChanged();
}

void TControl::FontChanged() {
  if (ownCanvas_) static_cast<TControlCanvas*>(ownCanvas_.get())->Invalidated();
  if (!widget_) return;
  widget_->setFont(ToQFont(font_));
  QPalette pal = widget_->palette();
  if ((font_.Color & kSystemColorFlag) == 0) {
    pal.setColor(QPalette::WindowText, ToQColor(font_.Color));
    pal.setColor(QPalette::Text, ToQColor(font_.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(font_.Color));
    widget_->setPalette(pal);
  }
}

void TControl::SetColor(TColor c) {
  color_ = c;
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) {
    color_ = parent_->Color();
    ColorChanged();
  }
}

void TControl::ColorChanged() {
  if (ownCanvas_) static_cast<TControlCanvas*>(ownCanvas_.get())->Invalidated();
  if (!widget_) return;
  QPalette pal = widget_->palette();
  QColor q = ToQColor(color_);
  pal.setColor(QPalette::Window, q);
  pal.setColor(QPalette::Base, q);
  pal.setColor(QPalette::Button, q);
  widget_->setPalette(pal);
  widget_->setAutoFillBackground(color_ != defaultColor_ || color_ != clBtnFace);
}

void TControl::SetCaption(const std::string& s) { caption_ = s; }

void TControl::SetHint(const std::string& h) {
  hint_ = h;
  if (!widget_) return;
  widget_->setToolTip(showHint_ ? QString::fromStdString(GetShortHint(h)) : QString());
  widget_->setToolTipDuration(Application->HintHidePause);
}

void TControl::SetShowHint(bool v) {
  showHint_ = v;
  SetHint(hint_);
}

QCursor ToQCursor(TCursor c) {
  if (HCURSOR own = c > 0 ? Screen->Cursors(c) : nullptr) return *static_cast<QCursor*>(own);  // registered by number
  return QCursor(CursorShape(c));
}

void TControl::SetCursor(TCursor c) {
  cursor_ = c;
  if (!widget_) return;
  if (c == crDefault)
    widget_->unsetCursor();
  else
    widget_->setCursor(ToQCursor(c));
}

void TControl::SetPopupMenu(TPopupMenu* m) {
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = m;
  if (m) m->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* a) {
  if (action_ == a) return;
  if (action_) action_->UnregisterClient(this);
  action_ = a;
  if (a) {
    a->RegisterClient(this, [this] { ActionChanged(); });
    ActionChanged();
  }
}

void TControl::ActionChanged() {
  auto* a = dynamic_cast<TAction*>(action_);
  if (!a) return;
  SetCaption(a->Caption());
  SetEnabled(a->Enabled());
  SetVisible(a->Visible());
  SetHint(a->Hint());
  HelpContext = a->HelpContext();
}

void TControl::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == popupMenu_) popupMenu_ = nullptr;
  if (c == action_) action_ = nullptr;
}

LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
  TMessage m{msg, w, l, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::Invalidate() {
  if (ownCanvas_) static_cast<TControlCanvas*>(ownCanvas_.get())->Invalidated();
  if (widget_) widget_->update();
}

void TControl::Repaint() {
  if (ownCanvas_) static_cast<TControlCanvas*>(ownCanvas_.get())->Invalidated();
  if (widget_) widget_->repaint();
}

void TControl::Update() {
  if (widget_) widget_->repaint();
}

void TControl::BringToFront() {
  if (widget_) widget_->raise();
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
  }
}

void TControl::SendToBack() {
  if (widget_) widget_->lower();
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin(), this);
  }
}

void TControl::Click() {
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::MouseCapture() const { return captureControl == this; }

void TControl::SetMouseCapture(bool v) {
  if (v) {
    captureControl = this;
    if (widget_ && widget_->isVisible() && QWidget::mouseGrabber() != widget_) widget_->grabMouse();
  } else if (captureControl == this) {
    captureControl = nullptr;
    if (widget_ && QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
  }
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == TMouseButton::mbLeft) captureLeft_ = true;
  if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  bool click = b == TMouseButton::mbLeft && captureLeft_ && x >= 0 && y >= 0 && x < width_ && y < height_;
  if (b == TMouseButton::mbLeft) captureLeft_ = false;
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
  if (click && clickOnMouseUp_) Click();
}

void TControl::MouseMove(TShiftState s, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, s, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::WndProc(TMessage& msg) {
  TShiftState s = 0;
  auto mouseShift = [&] {
    s = 0;
    if (msg.WParam & MK_SHIFT) s |= ssShift;
    if (msg.WParam & MK_CONTROL) s |= ssCtrl;
    if (msg.WParam & MK_LBUTTON) s |= ssLeft;
    if (msg.WParam & MK_RBUTTON) s |= ssRight;
    if (msg.WParam & MK_MBUTTON) s |= ssMiddle;
    if (lastShift & ssAlt) s |= ssAlt;
    return s;
  };
  int x = LoWordX(msg.LParam), y = HiWordY(msg.LParam);
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      captureControl = this;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (captureControl == this && !(msg.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) SetMouseCapture(false);
      break;
    default: break;
  }
  switch (msg.Msg) {
    case WM_LBUTTONDOWN: MouseDown(TMouseButton::mbLeft, mouseShift(), x, y); break;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, mouseShift(), x, y); break;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, mouseShift(), x, y); break;
    case WM_LBUTTONUP: MouseUp(TMouseButton::mbLeft, mouseShift(), x, y); break;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, mouseShift(), x, y); break;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, mouseShift(), x, y); break;
    case WM_LBUTTONDBLCLK:
      MouseDown(TMouseButton::mbLeft, mouseShift() | ssDouble, x, y);
      DblClick();
      break;
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, mouseShift() | ssDouble, x, y); break;
    case WM_MOUSEMOVE: MouseMove(mouseShift(), x, y); break;
    case WM_MOUSEWHEEL:
      if (OnMouseWheel) {
        bool handled = false;
        OnMouseWheel(this, mouseShift(), int16_t(msg.WParam >> 16), Point(x, y), handled);
        if (handled) return;
      }
      break;
    case WM_SIZE: Resize(); break;
    case WM_CONTEXTMENU:
      if (popupMenu_ && popupMenu_->AutoPopup) {
        popupMenu_->PopupComponent = this;
        TPoint p = x == -1 && y == -1 ? ClientToScreen(Point(0, 0)) : Point(x, y);
        popupMenu_->Popup(p.x, p.y);
        msg.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      Application->DoHint(this);
      break;
    case CM_MOUSELEAVE:
      // The pointer is back over the parent, or out of the window: the
      // hint is what is under it now (a control entered next gives its own).
      Application->DoHint(Parent());
      break;
    case WM_PAINT:
      // The widget draws its own face first (through a handler of the
      // message, if any); the control paints over it.
      Dispatch(msg);
      if (paintsOnCanvas_ && widget_ && currentNative && currentNative->control == this &&
          currentNative->ev && currentNative->ev->type() == QEvent::Paint)
        PaintOnCanvas(this, widget_, [this] { Paint(); });
      else
        Paint();
      return;
    default: break;
  }
  Dispatch(msg);
}

void TControl::Dispatch(TMessage& msg) {
  auto it = handlers_.find(msg.Msg);
  if (it != handlers_.end() && it->second) {
    it->second(msg);
    return;
  }
  DefaultHandler(msg);
}

void TControl::DefaultHandler(TMessage& msg) {
  TNativeEvent* n = currentNative;
  if (!n || n->control != this || n->msg != msg.Msg || n->reached) return;
  n->reached = true;
  if (!n->deferred && n->base) n->result = n->base(n->ev);
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { LiveWinControls().insert(this); }

TWinControl::~TWinControl() {
  BeginDestroy();
  LiveWinControls().erase(this);
  Application->DropMessagesFor(Handle());
  DetachWidget();
  // Children go with their parent, whoever owns them.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    delete c;
    if (!controls_.empty() && controls_.back() == c) controls_.pop_back();
  }
}

TWinControl* TWinControl::FindControl(HWND h) {
  auto* c = reinterpret_cast<TWinControl*>(h);
  return LiveWinControls().count(c) ? c : nullptr;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  if (c->widget_ && ContainerWidget()) PlaceChildWidget(c);
  c->ParentFontChanged();
  if (c->parentColor_) c->SetParentColor(true);
  if (c->align_ != TAlign::alNone) Realign();
}

void TWinControl::PlaceChildWidget(TControl* c) {
  c->widget_->setParent(ContainerWidget());
  c->ApplyGeometry();
  c->widget_->setVisible(c->visible_);
}

void TWinControl::UnplaceChildWidget(TControl* c) {
  c->widget_->hide();
  c->widget_->setParent(nullptr);
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  c->parent_ = nullptr;
  if (TForm* f = GetParentForm(this)) f->ControlRemoved(c);
  if (c->widget_ && !Destroying()) UnplaceChildWidget(c);
  if (c->align_ != TAlign::alNone && !Destroying()) Realign();
}

TControl* TWinControl::ControlAtPos(TPoint p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    TRect r = c->BoundsRect();
    if (c->Visible() && p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom) return c;
  }
  return nullptr;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
  if (TForm* f = GetParentForm(this)) f->FocusChanged(this);
}

bool TWinControl::Focused() const {
  TForm* f = GetParentForm(this);
  if (f == this) return f->ActiveControl() == nullptr && f->Active();
  return f && f->ActiveControl() == this && f->Active();
}

void TWinControl::SetTabStop(bool v) {
  tabStop_ = v;
  if (widget_ && !v) widget_->setFocusPolicy(Qt::ClickFocus);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (!Destroying())
    for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::SetBounds(int l, int t, int w, int h) {
  int ow = width_, oh = height_, ol = left_, ot = top_;
  TControl::SetBounds(l, t, w, h);
  if (ow != width_ || oh != height_) AlignControls(ow, oh);
  if (ow != width_ || oh != height_ || ol != left_ || ot != top_) WindowPosChanged();
}

void TWinControl::WidgetResized(int w, int h) {
  int ow = width_, oh = height_;
  TControl::WidgetResized(w, h);
  if (ow != width_ || oh != height_) AlignControls(ow, oh);
}

void TWinControl::WindowPosChanged() {
  // Told after the children have followed, so that a handler which places
  // the window again starts from a finished layout.
  TWindowPos pos{Handle(), HWND_TOP, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE};
  Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void TWinControl::Realign() { AlignControls(width_, height_); }

TRect TWinControl::AlignRect() const { return ClientRect(); }

void TWinControl::AlignControls(int oldWidth, int oldHeight) {
  if (alignDisabled_ > 0 || Destroying()) return;
  ++alignDisabled_;
  int dw = width_ - oldWidth, dh = height_ - oldHeight;
  // Anchored children keep their distances to the anchored sides.
  if (dw || dh) {
    for (TControl* c : controls_) {
      if (c->align_ != TAlign::alNone) continue;
      int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
      if (c->anchors_ & akRight) {
        if (c->anchors_ & akLeft) w += dw; else l += dw;
      }
      if (c->anchors_ & akBottom) {
        if (c->anchors_ & akTop) h += dh; else t += dh;
      }
      c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    }
  }
  TRect r = AlignRect();
  auto pass = [&](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == a && c->visible_) list.push_back(c);
    // Nearer the side first: by position, then by order of insertion.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case TAlign::alTop: return x->top_ < y->top_;
        case TAlign::alBottom: return x->top_ + x->height_ > y->top_ + y->height_;
        case TAlign::alLeft: return x->left_ < y->left_;
        case TAlign::alRight: return x->left_ + x->width_ > y->left_ + y->width_;
        default: return false;
      }
    });
    for (TControl* c : list) {
      switch (a) {
        case TAlign::alTop:
          c->SetBounds(r.Left, r.Top, r.Width(), c->height_);
          r.Top += c->height_;
          break;
        case TAlign::alBottom:
          c->SetBounds(r.Left, r.Bottom - c->height_, r.Width(), c->height_);
          r.Bottom -= c->height_;
          break;
        case TAlign::alLeft:
          c->SetBounds(r.Left, r.Top, c->width_, std::max(0, r.Height()));
          r.Left += c->width_;
          break;
        case TAlign::alRight:
          c->SetBounds(r.Right - c->width_, r.Top, c->width_, std::max(0, r.Height()));
          r.Right -= c->width_;
          break;
        case TAlign::alClient:
          c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
          break;
        default: break;
      }
    }
  };
  pass(TAlign::alTop);
  pass(TAlign::alBottom);
  pass(TAlign::alLeft);
  pass(TAlign::alRight);
  pass(TAlign::alClient);
  --alignDisabled_;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  TForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview) {
    f->KeyDown(key, shift);
    if (key == 0) return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  TForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview) {
    f->KeyUp(key, shift);
    if (key == 0) return;
  }
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  TForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview) {
    f->KeyPress(key);
    if (key == 0) return;
  }
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = WORD(msg.WParam);
      TShiftState shift = lastShift;
      TForm* f = GetParentForm(this);
      // Shortcuts of menus and actions come first, then the form's dialog
      // keys (Enter and Esc for the default and cancel buttons) unless the
      // control keeps the key, then the key events.
      if (f && f->IsShortCut(key, shift)) {
        msg.Result = 1;
        return;
      }
      if (f && (key == VK_RETURN || key == VK_ESCAPE) && !WantsKey(key) && f->DialogKey(key, shift)) {
        msg.Result = 1;
        return;
      }
      // F1 asks for the help topic of the control, else of its nearest parent
      // that names one.
      if (key == VK_F1 && shift == 0) {
        for (TControl* x = this; x; x = x->Parent())
          if (x->HelpContext != 0) {
            Application->HelpContext(x->HelpContext);
            msg.Result = 1;
            return;
          }
      }
      // Tab moves between the form's controls, unless the control keeps it.
      if (f && key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !WantsKey(VK_TAB)) {
        f->SelectNext(f == this ? nullptr : this, !(shift & ssShift));
        msg.Result = 1;
        return;
      }
      KeyDown(key, shift);
      if (key == 0) {
        msg.Result = 1;
        return;
      }
      msg.WParam = key;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = WORD(msg.WParam);
      KeyUp(key, lastShift);
      if (key == 0) {
        msg.Result = 1;
        return;
      }
      break;
    }
    case WM_CHAR: {
      char32_t c = char32_t(msg.WParam);
      KeyPress(c);
      if (c == 0) {
        msg.Result = 1;
        return;
      }
      // A character the control has no use for may be an accelerator.
      if (c >= 32 && !WantsChars())
        if (TForm* f = GetParentForm(this); f && f->Perform(CM_DIALOGCHAR, c, 0)) {
          msg.Result = 1;
          return;
        }
      msg.WParam = WPARAM(c);
      break;
    }
    case WM_SYSCHAR:
      if (TForm* f = GetParentForm(this); f && f->Perform(CM_DIALOGCHAR, msg.WParam, 0)) {
        msg.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      // The control's own handler first, then its children in turn, until
      // one takes the character.
      Dispatch(msg);
      for (size_t i = 0; msg.Result == 0 && i < controls_.size(); ++i) {
        TControl* c = controls_[i];
        if (c->Visible() && c->Enabled()) msg.Result = c->Perform(CM_DIALOGCHAR, msg.WParam, msg.LParam);
      }
      return;
    case WM_SETFOCUS:
      if (TForm* f = GetParentForm(this)) f->FocusChanged(this);
      break;
    default: break;
  }
  TControl::WndProc(msg);
}

// --- the bridge between toolkit events and messages ---

namespace {
WPARAM MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  WPARAM w = 0;
  if (b & Qt::LeftButton) w |= MK_LBUTTON;
  if (b & Qt::RightButton) w |= MK_RBUTTON;
  if (b & Qt::MiddleButton) w |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) w |= MK_SHIFT;
  if (m & Qt::ControlModifier) w |= MK_CONTROL;
  return w;
}

UINT MouseMessage(QEvent::Type t, Qt::MouseButton b) {
  int k = b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0;
  static const UINT down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  if (t == QEvent::MouseButtonPress) return down[k];
  if (t == QEvent::MouseButtonRelease) return up[k];
  return dbl[k];
}

// Runs one message for a native event; returns whether the default was reached.
struct NativeScope {
  TNativeEvent n;
  NativeScope(TControl* c, UINT msg, QEvent* e, std::function<bool(QEvent*)> base, bool deferred) {
    n.control = c;
    n.msg = msg;
    n.ev = e;
    n.base = std::move(base);
    n.deferred = deferred;
    n.outer = currentNative;
    currentNative = &n;
  }
  ~NativeScope() { currentNative = n.outer; }
};

// WM_SETCURSOR to the control under the pointer: the window is the control itself, the hit
// code the client area (1) and the message the move. Unhandled, the widget shows its Cursor().
void AskPointerShape(TControl* c) {
  auto* wc = dynamic_cast<TWinControl*>(c);
  if (!wc) return;
  try {
    wc->Perform(WM_SETCURSOR, WPARAM(wc->Handle()), MakeLParam(1, WM_MOUSEMOVE));
  } catch (const std::exception& ex) {
    Application->HandleException(c, ex);
  }
}

bool Send(TControl* c, TMessage& m, QEvent* e, const std::function<bool(QEvent*)>& base, bool deferred, bool& result) {
  NativeScope scope(c, m.Msg, e, base, deferred);
  try {
    c->WindowProc(m);
  } catch (const std::exception& ex) {
    Application->HandleException(c, ex);
  }
  result = scope.n.result;
  return scope.n.reached;
}

// One character message per code point of a typed text; what the messages
// leave (a handler may change or drop each character) goes into kept. False
// when every character was dropped.
bool SendChars(TControl* c, const QString& text, QEvent* e, const std::function<bool(QEvent*)>& base, QString& kept) {
  kept.clear();
  bool any = false;
  for (uint cp : text.toUcs4()) {
    TMessage cm{WM_CHAR, cp, 1, 0};
    bool r;
    if (!Send(c, cm, e, base, true, r)) continue;
    char32_t out = char32_t(cm.WParam);
    kept += QString::fromUcs4(&out, 1);
    any = true;
  }
  return any;
}

// Translates key, mouse and focus events; kind 0 means not translated.
bool Translate(TControl* c, QWidget* w, QEvent* e, const std::function<bool(QEvent*)>& base, bool deferred,
               bool& handledByBase, QEvent*& replacement) {
  handledByBase = false;
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (e->spontaneous()) systemModifiers = k->modifiers() & kHeldKeys;
      SetCurrentShiftState(ShiftFromQt(k->modifiers()));
      WORD vk = QtKeyToVirtualKey(k->key(), k->modifiers() & Qt::KeypadModifier);
      bool down = e->type() == QEvent::KeyPress;
      if (down && DragInput(c, TMessage{WM_KEYDOWN, vk, 1, 0})) return false;
      bool alt = k->modifiers() & Qt::AltModifier;
      TMessage m{down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP), vk, 1, 0};
      bool r;
      if (vk && !Send(c, m, e, base, true, r)) return false;
      if (down && !k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QString kept;
        if (!SendChars(c, k->text(), e, base, kept)) return false;
        if (kept != k->text()) replacement = new QKeyEvent(QEvent::KeyPress, k->key(), k->modifiers(), kept);
      } else if (down && alt && !(k->modifiers() & Qt::ControlModifier)) {
        // Alt and a character: a menu or control accelerator.
        char32_t ch = 0;
        if (!k->text().isEmpty()) ch = char32_t(k->text().toLower().toUcs4().value(0));
        else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) ch = char32_t(vk >= 'A' ? vk - 'A' + 'a' : vk);
        if (ch >= 32) {
          TMessage sm{WM_SYSCHAR, ch, 1, 0};
          if (!Send(c, sm, e, base, true, r)) return false;
        }
      }
      return true;
    }
    case QEvent::InputMethod: {
      // Text composed by an input method arrives as characters too.
      auto* im = static_cast<QInputMethodEvent*>(e);
      if (im->commitString().isEmpty()) return true;
      QString kept;
      bool any = SendChars(c, im->commitString(), e, base, kept);
      if (kept != im->commitString()) {
        if (!any && im->preeditString().isEmpty()) return false;
        auto* r = new QInputMethodEvent(im->preeditString(), im->attributes());
        r->setCommitString(kept, im->replacementStart(), im->replacementLength());
        replacement = r;
      }
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      Qt::KeyboardModifiers mods = me->modifiers();
      if (me->source() == Qt::MouseEventSynthesizedByQt)
        mods = (mods & ~kHeldKeys) | systemModifiers;
      else if (e->spontaneous())
        systemModifiers = mods & kHeldKeys;
      SetCurrentShiftState(ShiftFromQt(mods, me->buttons()));
      QPoint p = me->position().toPoint();
      if (w != c->Widget()) p = w->mapTo(c->Widget(), p);
      SetLastMessageCursorPos(Point(int(me->globalPosition().x()), int(me->globalPosition().y())));
      if (e->type() == QEvent::MouseMove) MarkPointerInputHandled();
      UINT msg = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), me->button());
      // The control under a free pointer chooses its shape before each move, as on the system;
      // a held button keeps the shape the press had.
      if (e->type() == QEvent::MouseMove && me->buttons() == Qt::NoButton) AskPointerShape(c);
      TMessage m{msg, MouseKeys(me->buttons() | me->button(), mods), MakeLParam(p.x(), p.y()), 0};
      if (e->type() == QEvent::MouseButtonRelease) m.WParam &= ~(msg == WM_LBUTTONUP ? MK_LBUTTON : msg == WM_RBUTTONUP ? MK_RBUTTON : MK_MBUTTON);
      // A drag under way takes the pointer's moves and the release.
      if (DragInput(c, m)) return false;
      return Send(c, m, e, base, deferred, handledByBase);
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      QPoint p = we->position().toPoint();
      if (w != c->Widget()) p = w->mapTo(c->Widget(), p);
      TMessage m{WM_MOUSEWHEEL, (WPARAM(uint16_t(int16_t(we->angleDelta().y()))) << 16) | MouseKeys(we->buttons(), we->modifiers()),
                 MakeLParam(p.x(), p.y()), 0};
      return Send(c, m, e, base, deferred, handledByBase);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      TMessage m{e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0};
      return Send(c, m, e, base, deferred, handledByBase);
    }
    case QEvent::ContextMenu: {
      auto* ce = static_cast<QContextMenuEvent*>(e);
      TMessage m{WM_CONTEXTMENU, 0, MakeLParam(ce->globalPos().x(), ce->globalPos().y()), 0};
      if (ce->reason() == QContextMenuEvent::Keyboard) m.LParam = MakeLParam(-1, -1);
      return Send(c, m, e, base, deferred, handledByBase);
    }
    case QEvent::Enter:
    case QEvent::Leave: {
      TMessage m{e->type() == QEvent::Enter ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0, 0};
      const bool reached = Send(c, m, e, base, deferred, handledByBase);
      if (e->type() == QEvent::Enter && QGuiApplication::mouseButtons() == Qt::NoButton) AskPointerShape(c);
      return reached;
    }
    default: break;
  }
  handledByBase = base ? base(e) : false;
  return true;
}
}  // namespace

namespace {
// Presses of the mouse pass through the application's message handler
// before the control sees them, as input messages do on the system; a
// handler that keeps one (a drop-down closing on a click outside) stops it.
bool PressKeptByApplication(TControl* c, QWidget* w, QEvent* e) {
  if (!Application || !Application->OnMessage) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  TMsg m;
  switch (me->button()) {
    case Qt::LeftButton: m.message = WM_LBUTTONDOWN; break;
    case Qt::RightButton: m.message = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: m.message = WM_MBUTTONDOWN; break;
    default: return false;
  }
  TWinControl* wc = dynamic_cast<TWinControl*>(c);
  if (!wc) wc = c->Parent();
  m.hwnd = wc ? wc->Handle() : nullptr;
  QPoint g = me->globalPosition().toPoint();
  QPoint local = c->Widget() ? c->Widget()->mapFromGlobal(g) : w->mapFromGlobal(g);
  m.lParam = MakeLParam(local.x(), local.y());
  m.pt = Point(g.x(), g.y());
  bool handled = false;
  Application->OnMessage(m, handled);
  return handled;
}
}  // namespace

bool BridgeEvent(TControl* c, QWidget* w, QEvent* e, const std::function<bool(QEvent*)>& base) {
  if (w->property("korvanDetached").toBool()) return base(e);
  if (e->type() == QEvent::MouseButtonPress && PressKeptByApplication(c, w, e)) {
    e->accept();
    return true;
  }
  switch (e->type()) {
    case QEvent::Resize: {
      bool r = base(e);
      if (c->applyingGeometry_) return r;
      QSize s = static_cast<QResizeEvent*>(e)->size();
      if (s.width() == c->width_ && s.height() == c->height_) return r;
      c->WidgetResized(s.width(), s.height());
      TMessage m{WM_SIZE, 0, MakeLParam(s.width(), s.height()), 0};
      bool dummy;
      Send(c, m, nullptr, nullptr, true, dummy);
      if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->WindowPosChanged();
      return r;
    }
    case QEvent::Move: {
      bool r = base(e);
      if (!c->applyingGeometry_) {
        QPoint p = c->Parent() ? w->pos() : w->geometry().topLeft();
        int ol = c->left_, ot = c->top_;
        c->WidgetMoved(p.x(), p.y());
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && (ol != c->left_ || ot != c->top_)) wc->WindowPosChanged();
      }
      return r;
    }
    case QEvent::ToolTip:
      // The program's own hint window, of the class the program chooses.
      if (c->ShowHint() && !c->Hint().empty()) {
        QPoint p = static_cast<QHelpEvent*>(e)->pos();
        if (w != c->Widget()) p = w->mapTo(c->Widget(), p);
        Application->ActivateHintAt(c, Point(p.x(), p.y()));
        return true;
      }
      return base(e);
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Leave:
    case QEvent::Wheel:
      if (Application->ShownHintWindow()) Application->CancelHint();
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      bool active = e->type() == QEvent::WindowActivate;
      auto* f = dynamic_cast<TForm*>(c);
      // A form inside another window hears its window's activation too; it
      // leaves the active form to that window.
      if (active && f && f->Visible() && !f->Parent()) {
        // The user brought a form forward: it goes to the front of the
        // windows, which its z-order handling hears first.
        TWindowPos pos{f->Handle(), HWND_TOP, f->left_, f->top_, f->width_, f->height_, SWP_NOMOVE | SWP_NOSIZE};
        f->Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        MoveToFrontOfZOrder(f);
        Screen->SetActiveForm(f);
      }
      bool r = base(e);
      if (f) {
        TMessage m{WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0, 0};
        bool dummy;
        Send(c, m, nullptr, nullptr, true, dummy);
      }
      return r;
    }
    case QEvent::Paint: {
      TMessage m{WM_PAINT, 0, 0, 0};
      bool r = false;
      if (!Send(c, m, e, base, false, r)) return true;
      return r;
    }
    case QEvent::WindowStateChange:
      // The toolkit tells some changes twice, the second time as no change.
      if (dynamic_cast<TForm*>(c) && static_cast<QWindowStateChangeEvent*>(e)->oldState() != w->windowState()) {
        const Qt::WindowStates s = w->windowState();
        c->Perform(WM_SYSCOMMAND, s & Qt::WindowMinimized   ? SC_MINIMIZE
                                  : s & Qt::WindowMaximized ? SC_MAXIMIZE
                                                            : SC_RESTORE);
      }
      break;
    case QEvent::Close: {
      TMessage m{WM_CLOSE, 0, 0, 0};
      bool r = false;
      if (!Send(c, m, e, base, false, r)) {
        e->ignore();
        return true;
      }
      return r;
    }
    default: break;
  }
  bool byBase = false;
  QEvent* replacement = nullptr;
  QPointer<QWidget> alive(w);
  bool pass = Translate(c, w, e, base, true, byBase, replacement);
  bool translated = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
                    e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                    e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove ||
                    e->type() == QEvent::Wheel || e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut ||
                    e->type() == QEvent::ContextMenu || e->type() == QEvent::Enter || e->type() == QEvent::Leave ||
                    e->type() == QEvent::InputMethod;
  if (!translated) return byBase;
  if (!pass) {
    e->accept();
    return true;
  }
  if (!alive || !TControl::FromWidget(w)) {  // freed while handling
    delete replacement;
    return true;
  }
  bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  bool r;
  if (replacement) {
    r = base(replacement);
    delete replacement;
  } else {
    r = base(e);
  }
  // Keys belong to the focused control alone, and the buttons and moves of
  // the mouse to the control under it: they do not travel on to the parents
  // as the toolkit would let them (the wheel does, as in the system).
  bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
               e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove;
  if (key || mouse) {
    e->accept();
    return true;
  }
  return r;
}

bool BridgeChildEvent(TControl* c, QWidget* child, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && PressKeptByApplication(c, child, e)) return true;
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
    case QEvent::InputMethod: {
      bool byBase;
      QEvent* replacement = nullptr;
      bool pass = Translate(c, child, e, nullptr, true, byBase, replacement);
      bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::InputMethod;
      if (pass && key && TControl::FromWidget(child) == c) {
        // The inner widget handles the key here, so that the key does not
        // travel on to the control's own widget and arrive twice.
        static_cast<QObject*>(child)->event(replacement ? replacement : e);
        delete replacement;
        e->accept();
        return true;
      }
      delete replacement;
      return !pass;
    }
    default: return false;
  }
}

namespace {
class TChildWatcher : public QObject {
 public:
  explicit TChildWatcher(TControl* c, QObject* parent) : QObject(parent), control(c) {}
  TControl* control;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !TControl::FromWidget(w) || TControl::FromWidget(w) != control) return false;
    // Events of widgets that are controls of their own are theirs.
    if (w == control->Widget()) return false;
    // A mouse event of an inner part is the control's already: should the
    // part leave it, it must not reach the control's own widget as a second.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
        e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove)
      w->setAttribute(Qt::WA_NoMousePropagation);
    return BridgeChildEvent(control, w, e);
  }
};
}  // namespace

void WatchChildWidgets(TControl* c, QWidget* w) {
  QObject* watcher = w->findChild<QObject*>("korvanWatcher", Qt::FindDirectChildrenOnly);
  if (!watcher) {
    watcher = new TChildWatcher(c, w);
    watcher->setObjectName("korvanWatcher");
  }
  for (QWidget* child : w->findChildren<QWidget*>()) {
    if (child->property("korvanWatched").toBool()) continue;
    child->setProperty("korvanWatched", true);
    child->installEventFilter(watcher);
  }
}

// --- conversions ---

QColor ToQColor(TColor c) {
  if (c & kSystemColorFlag) {
    QPalette p = QApplication::palette();
    switch (c) {
      case clWindow: return p.color(QPalette::Base);
      case clWindowText: case clBtnText: return p.color(QPalette::WindowText);
      case clHighlight: case clActiveCaption: return p.color(QPalette::Highlight);
      case clHighlightText: return p.color(QPalette::HighlightedText);
      case clBtnFace: return p.color(QPalette::Button);
      case clBtnShadow: return p.color(QPalette::Dark);
      case clGrayText: case clInactiveCaptionText: return p.color(QPalette::PlaceholderText);
      case clBtnHighlight: return p.color(QPalette::Light);
      case clInfoBk: return p.color(QPalette::ToolTipBase);
      case clInfoText: return p.color(QPalette::ToolTipText);
      case clScrollBar: return p.color(QPalette::Mid);
      default: return p.color(QPalette::Window);
    }
  }
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& c) { return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

QFont ToQFont(const TFont& f) {
  QFont q(QString::fromStdString(f.Name));
  int h = f.Height();
  if (h < 0)
    q.setPixelSize(-h);
  else if (h > 0)
    q.setPixelSize(std::max(1, h * 4 / 5));
  q.setBold(f.Style & fsBold);
  q.setItalic(f.Style & fsItalic);
  q.setUnderline(f.Style & fsUnderline);
  q.setStrikeOut(f.Style & fsStrikeOut);
  if (f.Pitch == TFontPitch::fpFixed) q.setFixedPitch(true);
  return q;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

namespace {
// The main keyboard's "/" key and its square brackets.
constexpr WORD VK_OEM_2 = 0xBF;
constexpr WORD VK_OEM_4 = 0xDB;
constexpr WORD VK_OEM_6 = 0xDD;
const std::pair<int, WORD> kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP}, {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
};
}  // namespace

WORD QtKeyToVirtualKey(int k, bool keypad) {
  // The main keyboard's "/" (with Shift "?") is a key of its own; only the
  // keypad's is the divide key.
  if (!keypad && (k == Qt::Key_Slash || k == Qt::Key_Question)) return VK_OEM_2;
  // The bracket keys, also with Shift (braces).
  if (k == Qt::Key_BracketLeft || k == Qt::Key_BraceLeft) return VK_OEM_4;
  if (k == Qt::Key_BracketRight || k == Qt::Key_BraceRight) return VK_OEM_6;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return WORD('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return WORD('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return WORD(VK_F1 + (k - Qt::Key_F1));
  for (auto& [q, v] : kKeys)
    if (q == k) return v;
  return 0;
}

int VirtualKeyToQtKey(WORD vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
  if (vk == VK_OEM_2) return Qt::Key_Slash;
  if (vk == VK_OEM_4) return Qt::Key_BracketLeft;
  if (vk == VK_OEM_6) return Qt::Key_BracketRight;
  for (auto& [q, v] : kKeys)
    if (v == vk) return q;
  return 0;
}
