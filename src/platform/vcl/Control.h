// Controls and windowed controls: placement, parent and children, visibility,
// font and colour, focus, mouse and key events, and a replaceable window
// procedure fed with message records. Each control wraps one widget of the
// toolkit; the toolkit itself is hidden behind a forward declaration.
#pragma once

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Messages.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TControl;
class TCanvas;
class TPopupMenu;
class TWinControl;
class TForm;
class TBasicAction;
struct TNativeEvent;
class QEvent;

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TWndMethod = std::function<void(TMessage&)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Key is the typed character's Unicode code point; setting it to 0 drops it.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// Dragging one control onto another inside the program: the source begins
// the drag (by code or, in automatic mode, on a left press), the controls
// under the pointer are asked whether they take it, the one under the
// pointer when a button is released gets the drop, and the source hears
// the end in every case.
enum class TDragMode : uint8_t { dmManual, dmAutomatic };
enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
// What a drag carries when the source's OnStartDrag gives one; else the
// source control is the drag's source. Owned by whoever made it.
class TDragObject : public TObject {};
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is nullptr when nothing took the drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Shift state of the message being handled (keys and buttons).
TShiftState CurrentShiftState();
// Set by every key and mouse event; tests set it as if keys were held.
void SetCurrentShiftState(TShiftState s);

// True when the caption marks the character as its accelerator ("&S" for s
// or S); "&&" is a plain ampersand.
bool IsAccel(char32_t key, const std::string& caption);
// A code point as UTF-8.
std::string CodePointToUtf8(char32_t cp);

// Smallest and largest width and height of a control; 0 is no limit. A
// change applies to the control's present size at once.
class TSizeConstraints {
 public:
  explicit TSizeConstraints(TControl* c) : control_(c) {}
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }
  void SetMinWidth(int v);
  void SetMinHeight(int v);
  void SetMaxWidth(int v);
  void SetMaxHeight(int v);
  // A size held within the limits (a smallest size wins over a largest).
  int ConstrainWidth(int w) const { return Constrain(w, minWidth_, maxWidth_); }
  int ConstrainHeight(int h) const { return Constrain(h, minHeight_, maxHeight_); }

 private:
  static int Constrain(int v, int lo, int hi) {
    if (hi > 0 && v > hi) v = hi;
    if (lo > 0 && v < lo) v = lo;
    return v;
  }
  void Changed();
  TControl* control_;
  int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* p);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int l, int t, int w, int h);
  TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v) { SetWidth(v + width_ - ClientWidth()); }
  void SetClientHeight(int v) { SetHeight(v + height_ - ClientHeight()); }
  virtual TPoint ClientToScreen(TPoint p) const;
  virtual TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors a) { anchors_ = a; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all its parents.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);

  // Caption and Text are one value, as in the class library.
  virtual std::string Caption() const { return caption_; }
  virtual void SetCaption(const std::string& s);
  std::string Text() const { return Caption(); }
  void SetText(const std::string& s) { SetCaption(s); }

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* m);
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* a);
  int HelpContext = 0;

  // The window procedure; replace it to see (and perhaps keep) every message
  // before the control handles it. Call the saved one to pass a message on.
  TWndMethod WindowProc;
  // Sends a message through WindowProc at once and answers its Result.
  LRESULT Perform(UINT msg, WPARAM w = 0, LPARAM l = 0);
  // Handler for a message number, in place of a message method of a class.
  void SetMessageHandler(UINT msg, TWndMethod handler) { handlers_[msg] = std::move(handler); }

  void Invalidate();
  void Repaint();
  void Refresh() { Repaint(); }
  void Update();
  void BringToFront();
  void SendToBack();
  // Canvas of a painted control; bound by the drawing layer, else nullptr.
  TCanvas* Canvas() const { return canvas_; }
  void SetCanvas(TCanvas* c) { canvas_ = c; }

  virtual void Click();
  virtual void DblClick();

  // The control takes the mouse: from a button press on it until the
  // release, or while set by code.
  bool MouseCapture() const;
  void SetMouseCapture(bool v);

  // Dragging. A drag begun without Immediate starts once the pointer has
  // moved Threshold pixels (-1: the desktop's distance); released before,
  // the press stays a click. Escape cancels a drag.
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode m) { dragMode_ = m; }
  TCursor DragCursor = crDrag;
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: dropped where the pointer is, or cancelled.
  void EndDrag(bool Drop);
  bool Dragging() const;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  // Size limits.
  TSizeConstraints* Constraints() { return &constraints_; }
  const TSizeConstraints* Constraints() const { return &constraints_; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // The wrapped widget: for the platform layer and its tests only.
  QWidget* Widget() const { return widget_; }
  static TControl* FromWidget(const QWidget* w);

  // Called by the action linked to this control when the action changes.
  virtual void ActionChanged();

 protected:
  // Default handling of the messages that every control understands; ends
  // with Dispatch.
  virtual void WndProc(TMessage& msg);
  // Message handler table, then DefaultHandler.
  virtual void Dispatch(TMessage& msg);
  // Lets the toolkit handle the native event behind the message, if any.
  virtual void DefaultHandler(TMessage& msg);

  virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y);
  virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y);
  virtual void MouseMove(TShiftState s, int x, int y);
  virtual void Resize();
  virtual void Paint() {}
  virtual void DoStartDrag(TDragObject*& dragObject);
  // Accept starts as whether an OnDragOver handler is there.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y);
  virtual void DoEndDrag(TObject* target, int x, int y);
  // May an automatic drag begin with a left press at this point?
  virtual bool CanAutoDrag(int x, int y) const {
    (void)x;
    (void)y;
    return true;
  }
  friend struct TDragCalls;
  // Size and place changes made by the toolkit (the user dragging a frame).
  virtual void WidgetResized(int w, int h);
  virtual void WidgetMoved(int l, int t);
  // Font or colour changed: pass them to the widget.
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void ParentFontChanged();
  void Notification(TComponent* c, TOperation op) override;

  // Derived constructors create their widget and attach it here.
  void AttachWidget(QWidget* w);
  // Clicks made of a left press and release inside (panels, labels, images).
  bool clickOnMouseUp_ = false;
  bool captureLeft_ = false;
  TCanvas* canvas_ = nullptr;
  // The canvas of a painted control, drawing into its back buffer.
  std::unique_ptr<TCanvas> ownCanvas_;
  // Paint runs on the canvas in every paint event (controls the program
  // paints itself).
  bool paintsOnCanvas_ = false;
  friend class TControlCanvas* EnsureControlCanvas(TControl* c);
  TColor defaultColor_ = clBtnFace;

  friend class TWinControl;
  friend class TForm;
  friend bool BridgeEvent(TControl*, QWidget*, QEvent*, const std::function<bool(QEvent*)>&);
  void DetachWidget();
  void ApplyGeometry();

  QWidget* widget_ = nullptr;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool visible_ = true;
  bool enabled_ = true;
  bool parentFont_ = true;
  bool parentColor_ = false;
  TFont font_;
  TColor color_ = clBtnFace;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  TDragMode dragMode_ = TDragMode::dmManual;
  TSizeConstraints constraints_{this};
  TPopupMenu* popupMenu_ = nullptr;
  TBasicAction* action_ = nullptr;
  std::map<UINT, TWndMethod> handlers_;
  bool applyingGeometry_ = false;
};

// A control that can hold other controls, take the focus and receive keys.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(size_t(i)); }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // The widget that child controls are placed in.
  virtual QWidget* ContainerWidget() const { return widget_; }
  // Puts a new child's widget in place, and takes it out again; page
  // controls and tool bars place their children themselves.
  virtual void PlaceChildWidget(TControl* c);
  virtual void UnplaceChildWidget(TControl* c);
  // The child at a client point (visible children only), or nullptr.
  TControl* ControlAtPos(TPoint p) const;

  HWND Handle() const { return reinterpret_cast<HWND>(const_cast<TWinControl*>(this)); }
  bool HandleAllocated() const { return true; }
  static TWinControl* FindControl(HWND h);

  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int v) { tabOrder_ = v; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign() { if (--alignDisabled_ == 0) Realign(); }
  void Realign();
  void SetBounds(int l, int t, int w, int h) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // The focus moved to or from this control (called by the form).
  virtual void DoEnter();
  virtual void DoExit();
  // Tells the control (WM_WINDOWPOSCHANGED) that its place or size changed,
  // by code or by the user; the layer calls it after every change.
  void WindowPosChanged();

 protected:
  void WndProc(TMessage& msg) override;
  // Keys the control keeps for itself rather than passing on to the form's
  // default and cancel buttons (Enter in a memo, say).
  virtual bool WantsKey(WORD key) const { (void)key; return false; }
  // Typed characters are the control's own (text controls); a control
  // without use for them leaves them to the accelerators of the form.
  virtual bool WantsChars() const { return true; }
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // A new font (its own or its parent's) passes on to the children that
  // take their parent's.
  void FontChanged() override;
  void WidgetResized(int w, int h) override;
  // Lays out aligned children and moves anchored ones after a size change.
  virtual void AlignControls(int oldWidth, int oldHeight);
  TRect AlignRect() const;

  friend class TControl;
  std::vector<TControl*> controls_;
  int tabOrder_ = 0;
  bool tabStop_ = true;
  int alignDisabled_ = 0;
  int alignedWidth_ = 0, alignedHeight_ = 0;
};

// The control whose drag is under way (begun, perhaps not yet started by
// the pointer's move), or nullptr.
TControl* DragSource();

// The control that has the mouse, or nullptr.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* c);

// The form that holds a control, or nullptr.
TForm* GetParentForm(const TControl* c);

// Short and long parts of a hint "short|long".
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

// A new control of type T owned by owner, placed on parent at the given
// bounds and named (the name the form's settings and tests find it by).
template <class T>
T* MakeControl(TComponent* owner, TWinControl* parent, const char* name, int l, int t, int w, int h) {
  T* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}
