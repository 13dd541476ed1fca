/*
 * Ties a drawing panel to the task stack: input, focus and paint events arrive here, and the panel
 * decides whether the current task, its own view handling or both get them. Changes of the view go
 * through the projector, whose change callback rebinds the two paint devices, updates the axes and
 * stored perspective, and tells the task. On a desktop with several panels the active one shows
 * its strips of scroll bars and buttons, and a focus change passes strips, frame and a pressed
 * view button from one panel to the next. Devices must be bound to the projector before pixels are
 * converted to world units. The drawn cursor is hidden around moves and repaints, and scope exits
 * restore it on early returns too.
 */
#include "ui/views/TaskPanel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/ProjUndo.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewMath.h"

namespace {

// Keeps Shift, Alt and Ctrl and drops the other bits of the current state, such as held mouse
// buttons, so a task can compare key combinations directly.
TShiftState KeyboardShift() { return TShiftState(CurrentShiftState() & (ssShift | ssAlt | ssCtrl)); }

// Replaces NaN and both infinities by the fallback, so a damaged stored angle never reaches the
// projector.
double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// ---- TEmptyPanel -------------------------------------------------------------------

TEmptyPanel::TEmptyPanel(TComponent* AOwner) : TPanel(AOwner) {}

void TEmptyPanel::WndProc(TMessage& msg) {
  // A nonzero result tells Windows that the background is already erased, which avoids the flicker
  // of filling a strip before its bars and buttons are drawn over it.
  if (msg.Msg == WM_ERASEBKGND) {
    msg.Result = 1;
    return;
  }
  TPanel::WndProc(msg);
}

// ---- scroll positions -----------------------------------------------------------------

int32_t HorzScrollPosition(double x1, double x2, double xMin, double xMax) {
  // The bar covers the window's whole travel, from just left of the extent (0) to just right of it
  // (100), a distance of the extent plus one window width. Extent 0 to 10 and window 2 to 7 give 7
  // * 100 / 15, so 47.
  const double e = xMax - xMin;
  if (e > GeomTolerance) return RoundInt((x2 - xMin) * 100 / (e + x2 - x1));
  // An extent without width is placed inside the window instead: a point at 5 in a window from 0
  // to 10 gives 100 - 50 = 50. The window itself must have a width, as it is the divisor.
  return 100 - RoundInt((xMax - x1) * 100 / (x2 - x1));
}

// Scroll bars count downwards while world y grows upwards, so the share is taken from 100: extent
// 0 to 10 and window 2 to 7 give 100 - 47 = 53.
int32_t VertScrollPosition(double y1, double y2, double yMin, double yMax) {
  const double e = yMax - yMin;
  if (e > GeomTolerance) return 100 - RoundInt((y2 - yMin) * 100 / (e + y2 - y1));
  return RoundInt((yMax - y1) * 100 / (y2 - y1));
}

// Inverse of HorzScrollPosition, returning the window's left edge for a window of width w.
// Position 47 with extent 0 to 10 and w 5 gives 47 * 15 / 100 - 5 = 2.05; the difference from 2 is
// the rounding to whole positions.
double HorzWindowForPosition(int32_t pos, double w, double xMin, double xMax) {
  const double e = xMax - xMin;
  if (e > GeomTolerance) return xMin + pos * (e + w) / 100 - w;
  return xMax - (100 - pos) * w / 100;
}

// Inverse of VertScrollPosition, returning the bottom edge. Position 0 gives yMax, a window just
// above the extent, and position 100 gives yMin - h, one just below it.
double VertWindowForPosition(int32_t pos, double h, double yMin, double yMax) {
  const double e = yMax - yMin;
  if (e > GeomTolerance) return yMin + (100 - pos) * (e + h) / 100 - h;
  return yMax - pos * h / 100;
}

// ---- TTaskPanel ------------------------------------------------------------------------

TTaskPanel::TTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top,
                       float width, float height)
    : TGlPanel(AOwner) {
  // Stays hidden while it is built; Create shows it through PlaceOnDesktop once its place is
  // known.
  SetVisible(false);
  Desktop = desktop;
  if (desktop) SetParent(desktop);
  SetPaintMethod(GLBitmapPaint);
  const int32_t w = std::max(1, Width()), h = std::max(1, Height());
  gdiDevice_ = std::make_unique<TGDIPaintDevice>();
  gdiDevice_->Create(&Bitmap()->Canvas(), w, h, false);
  gdiDevice_->SetFitMode(1);
  gdiDevice_->SelectViewport(2);
  glDevice_ = std::make_unique<TGlPaintDevice>();
  glDevice_->Create(&Bitmap()->Canvas(), Bitmap(), nullptr);
  glDevice_->SetFitMode(1);
  glDevice_->SelectViewport(2);
  projUndo_ = std::make_unique<TProjUndo>(Projector());
  SetTabStop(true);
  SetShading(shWireFrame);
  SetGLOptions(0);
  SplitterIndex = splitterIndex;
  MakeStrips();
  Frame[0] = left;
  Frame[1] = top;
  Frame[2] = width;
  Frame[3] = height;
  SetViewKind(kViewXZ);
  // Only a placeholder until a real window is stored or fitted; the first Paint applies whatever
  // is pending then.
  SetStoredWindow(0, 0, 10, 10);
}

void TTaskPanel::Create() {
  // A second call does nothing, so the panel cannot be added to the desktop twice from here.
  if (created_) return;
  created_ = true;
  SetDesktop(Desktop);
  InitControls();
  PlaceOnDesktop(true);
  BottomStrip->SetVisible(false);
  RightStrip->SetVisible(false);
  FocusOnMouseEnter = false;
  // Only a desktop without MultiPanel gets the panel added here.
  if (Desktop && !Desktop->MultiPanel) Desktop->AddPanel(this);
}

TTaskPanel::~TTaskPanel() {
  TGlPanel::EndInteraction();
  if (Desktop) {
    Desktop->RemovePanel(this);
    // Only a splitter index above 0 names a splitter that this panel has to give back.
    if (SplitterIndex > 0) Desktop->FreeSplitter(SplitterIndex);
  }
  overlayBitmap_.reset();
  // The actions may belong to the form, which outlives the panel.
  for (TSpeedButton* b : Buttons)
    if (b) b->SetAction(nullptr);
  // The buttons were detached first because they outlive the list: they are components of the
  // panel and go later, in the base destructors. The TAction objects are owned by the list and go
  // with it.
  delete Actions;
  Actions = nullptr;
}

void TTaskPanel::Notification(TComponent* c, TOperation op) {
  TGlPanel::Notification(c, op);
  // Reached when the form frees the action list before the panel goes. Clearing the pointers keeps
  // the destructor from deleting the list again and makes UpdateButton return early.
  if (op != TOperation::opRemove || !c || c != Actions) return;
  Actions = nullptr;
  for (TAction*& a : ButtonActions) a = nullptr;
}

void TTaskPanel::MakeStrips() {
  // Both strips take the system's scroll bar width, but at least 8 pixels, so the square buttons
  // cut from that size remain usable.
  stripHeight_ = std::max(8, VerticalScrollBarWidth());
  stripWidth_ = stripHeight_;
  const int32_t h = stripHeight_, w = stripWidth_;
  auto strip = [this](TWinControl* parent) {
    auto* p = new TEmptyPanel(this);
    p->SetParent(parent);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    // The bars and buttons keep the face of controls: the view's own
    // background colour (black on a dark scheme, none yet before the scheme
    // is applied) would otherwise reach them through their parent.
    p->SetColor(clBtnFace);
    p->SetVisible(false);
    return p;
  };
  BottomStrip = strip(this);
  BottomStrip->SetHeight(h);
  RightStrip = strip(this);
  RightStrip->SetWidth(w);
  ViewButtons = strip(BottomStrip);
  // With h 17 the group is 132 pixels wide: the last of the seven buttons ends at 121, which
  // leaves 11 pixels before the scroll bar begins.
  ViewButtons->SetBounds(0, 0, 7 * h + 13, h);
  ViewButtons->SetVisible(true);
  WindowButtons = strip(RightStrip);
  WindowButtons->SetBounds(0, 0, w, 2 * w + 9);
  WindowButtons->SetVisible(true);
  HScroll = new TScrollBar(this);
  HScroll->SetParent(BottomStrip);
  HScroll->SetKind(TScrollBarKind::sbHorizontal);
  VScroll = new TScrollBar(this);
  VScroll->SetParent(RightStrip);
  VScroll->SetKind(TScrollBarKind::sbVertical);
  for (TScrollBar* bar : {HScroll, VScroll}) {
    bar->SetParams(0, 0, 100);
    bar->SetTabStop(false);
    bar->OnScroll = [this, bar](TObject*, TScrollCode code, int& pos) {
      // The window is moved first and the bar then gets the position worked out from the new
      // window, so the thumb follows the real view and not the position the bar proposed.
      BarScrolled(bar == VScroll, code, pos);
      pos = bar == VScroll ? VertScrollPos() : HorzScrollPos();
    };
  }

  // The form's shortcut handling finds the list among its components.
  TForm* form = GetParentForm(this);
  // Without a parent form the owner is tried. If that is no form either, the list has no owner and
  // the panel's destructor alone frees it.
  if (!form) form = dynamic_cast<TForm*>(Owner());
  Actions = new TActionList(form);
  // The form may free the list before the panel.
  Actions->FreeNotification(this);
  for (int32_t i = 0; i < kPanelButtonCount; ++i) {
    const auto b = TPanelButton(i);
    auto* a = new TAction(Actions);
    a->SetActionList(Actions);
    a->OnExecute = [this, b](TObject*) { ExecuteButton(b); };
    a->OnUpdate = [this, b](TObject*) { UpdateButton(b); };
    ButtonActions[i] = a;
    auto* btn = new TSpeedButton(this);
    // Relies on the order of TPanelButton: the values up to pbMaximize are the window buttons, and
    // those after it are view buttons.
    btn->SetParent(b <= pbMaximize ? WindowButtons : ViewButtons);
    btn->SetAction(a);
    btn->SetShowHint(true);
    Buttons[i] = btn;
  }
  Buttons[pbClose]->SetBounds(0, 0, w, w);
  Buttons[pbMaximize]->SetBounds(0, w + 2, w, w);
  Buttons[pbMaximize]->SetFlat(true);
  // Kind 1, kind 2, fit (2 pixels further), kind 4, kind 5, undo, redo.
  const TPanelButton row[] = {pbKind1, pbKind2, pbFit, pbKind4, pbKind5, pbUndo, pbRedo};
  // The 2 extra pixels set the first two buttons apart from the rest. With h 17 the left edges are
  // 0, 17, 36, 53, 70, 87 and 104.
  for (int32_t k = 0; k < 7; ++k) Buttons[row[k]]->SetBounds(k * h + (k >= 2 ? 2 : 0), 0, h, h);
  for (TPanelButton b : {pbKind1, pbKind2, pbKind4, pbKind5}) {
    // One shared group keeps at most one of these buttons down. AllowAllUp is needed so that
    // ReleaseViewButton can lift the last one.
    Buttons[b]->SetGroupIndex(1);
    Buttons[b]->AllowAllUp = true;
  }
  ButtonActions[pbKind1]->SetShortCut(TShortCut(scCtrl | 0xBF));
  ButtonActions[pbKind2]->SetShortCut(TShortCut(scCtrl | scShift | 0xBF));
  ButtonActions[pbFit]->SetShortCut(TextToShortCut("Ctrl+W"));
  ButtonActions[pbUndo]->SetShortCut(TextToShortCut("Ctrl+["));
  ButtonActions[pbRedo]->SetShortCut(TextToShortCut("Ctrl+]"));
}

namespace {
// Kinds without a button of their own, 0 and 3 among them, give nullptr, which both callers test
// for.
TSpeedButton* KindButton(TSpeedButton* const* buttons, uint8_t kind) {
  switch (kind) {
    case 1: return buttons[pbKind1];
    case 2: return buttons[pbKind2];
    case 4: return buttons[pbKind4];
    case 5: return buttons[pbKind5];
    default: return nullptr;
  }
}
}  // namespace

void TTaskPanel::ExecuteButton(TPanelButton b) {
  switch (b) {
    case pbClose:
      // A zoom-level task started by a view button is ended before the panel it works in is
      // closed.
      if (ViewButton && TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
      // The close is posted, not called, so the desktop acts on it after this button's handler has
      // returned; closing directly could destroy the button and panel while their code still runs.
      if (Desktop) PostMessage(Desktop->Handle(), WM_TASKDESKTOP_CLOSEPANEL, WPARAM(GetIndex()), 0);
      break;
    case pbMaximize:
      if (!Desktop) break;
      if (IsMaximized())
        Desktop->Restore();
      else
        Desktop->Maximize(GetIndex());
      break;
    case pbKind1: PressViewButton(1); break;
    case pbKind2: PressViewButton(2); break;
    case pbFit: FitButton(); break;
    case pbKind4: PressViewButton(4); break;
    case pbKind5: PressViewButton(5); break;
    case pbUndo: UndoView(); break;
    case pbRedo: RedoView(); break;
    default: break;
  }
}

// Close and maximize need a second panel on the desktop. Undo and redo ask the view history, and
// the remaining buttons need a zoom-level task to be allowed to start; without a task manager that
// condition counts as met.
void TTaskPanel::UpdateButton(TPanelButton b) {
  TAction* a = ButtonActions[b];
  if (!a) return;
  // Only the active panel answers the shortcuts, which every panel's list
  // holds: a key in one view must not act on another.
  const bool startable = (!TaskManager || TaskManager->CanStart(kLevelZoom)) && IsActive();
  switch (b) {
    case pbClose: a->SetEnabled(Desktop && Desktop->PanelCount() > 1); break;
    case pbMaximize: UpdateMaximizeAction(a); break;
    case pbKind5: a->SetEnabled(startable && (DisplayFlags & kPanelRotateButton)); break;
    case pbUndo: a->SetEnabled(projUndo_->CanUndo() && IsActive()); break;
    case pbRedo: a->SetEnabled(projUndo_->CanRedo() && IsActive()); break;
    default: a->SetEnabled(startable); break;
  }
}

void TTaskPanel::UpdateMaximizeAction(TAction* action) {
  if (action) action->SetEnabled(Desktop && Desktop->PanelCount() > 1);
}

// Index 0 stands for no panel, which is why IsActive and IsMaximized test for it before they
// compare.
int32_t TTaskPanel::GetIndex() const { return Desktop ? Desktop->IndexOf(this) : 0; }

bool TTaskPanel::IsActive() const {
  if (!Desktop) return true;
  const int32_t i = GetIndex();
  // Without the test for 0, a panel not yet on the desktop would match an ActiveIndex of 0 and
  // count as active.
  return (i != 0 && Desktop->ActiveIndex == i) || Focused();
}

bool TTaskPanel::IsMaximized() const {
  return Desktop && Desktop->MaximizedIndex != 0 && Desktop->MaximizedIndex == GetIndex();
}

uint8_t TTaskPanel::GetViewKind() const { return uint8_t(Projector()->GetViewKind()); }

void TTaskPanel::UpdateAxes() { ViewKindAxes(GetViewKind(), HorzDir, VertDir, DepthDir); }

void TTaskPanel::SetViewKind(uint8_t kind) {
  // A view goes into the undo history only once the panel has been painted and the kind really
  // changes, so setting up a panel or choosing the same kind again adds no step.
  if (!FirstPaint && kind != GetViewKind()) projUndo_->PushCurrent();
  if (kind <= kViewYZ) {
    Projector()->SetViewKind(kind);
  } else {
    const TPerspectiveRec& p = PerspectiveSettings;
    // A mode other than proOrtho is taken as perspective, so an unknown stored value still gives a
    // usable view.
    Projector()->SetView(p.Mode == proOrtho ? proOrtho : proPersp, Finite(p.Angles[0], 0), Finite(p.Angles[1], 0),
                         Finite(p.Angles[2], 0));
    SetDistance(p.Distance);
  }
  UpdateAxes();
  if (Desktop && IsActive() && TaskManager) {
    // DepthDir counts axes from 1, hence the index minus 1. UpdateAxes has to run first, or the
    // task would get the cursor's coordinate along the old kind's depth axis.
    TaskManager->PanelEntered(GetViewKind(), Desktop->CursorPoint[DepthDir - 1]);
    TaskManager->Notify(2, this, 0, 0);
  }
}

void TTaskPanel::SetDistance(double d) {
  // A stored record may hold no distance (0) or a damaged one: the fitting
  // distance stands in, so that the projector never divides by it.
  if (!(d > 0) || !std::isfinite(d)) d = Projector()->FitDistance();
  PerspectiveSettings.Distance = float(d);
  Projector()->SetDistance(d);
}

// In another view kind the mode and angles are only kept, and SetViewKind applies them when the
// perspective is chosen. The distance goes to the projector in either case.
void TTaskPanel::SetPerspective(const TPerspectiveRec& rec) {
  PerspectiveSettings = rec;
  if (GetViewKind() == kViewPersp)
    Projector()->SetView(rec.Mode == proOrtho ? proOrtho : proPersp, Finite(rec.Angles[0], 0),
                         Finite(rec.Angles[1], 0), Finite(rec.Angles[2], 0));
  SetDistance(rec.Distance);
}

void TTaskPanel::SetTarget(const TVector3& p) {
  Target = p;
  Projector()->SetTarget(p);
}

// Does not touch the projector: Paint applies the window, and only on the first paint. This lets a
// stored view be set before the panel has its final size.
void TTaskPanel::SetStoredWindow(double x1, double y1, double x2, double y2) {
  StoredWindow[0] = x1;
  StoredWindow[1] = y1;
  StoredWindow[2] = x2;
  StoredWindow[3] = y2;
  WindowPending = true;
}

void TTaskPanel::SetDisplayFlags(uint8_t flags) {
  const uint8_t changed = uint8_t(flags ^ DisplayFlags);
  DisplayFlags = flags;
  // Bits that changed show up as 1 in the exclusive or, so setting a flag that was already set
  // does not lay the strips out again.
  if (changed & (kPanelHScroll | kPanelVScroll | kPanelWindowButtons | kPanelViewButtons)) LayoutStrips();
}

void TTaskPanel::SetDesktop(TTaskDesktop* desktop) {
  Desktop = desktop;
  // Window buttons and a frame belong to panels that share a desktop. The strips are not laid out
  // here; the new flag shows at the next LayoutStrips.
  const bool multi = desktop && desktop->MultiPanel;
  DisplayFlags = multi ? uint8_t(DisplayFlags | kPanelWindowButtons) : uint8_t(DisplayFlags & ~kPanelWindowButtons);
  Framed = multi;
}

void TTaskPanel::GetFrame(float& left, float& top, float& right, float& bottom) const {
  left = Frame[0];
  top = Frame[1];
  right = Frame[0] + Frame[2];
  bottom = Frame[1] + Frame[3];
}

void TTaskPanel::SetFrame(float left, float top, float right, float bottom) {
  // Frame keeps a corner and a size, while callers give and get edges: SetFrame(2, 1, 5, 3) stores
  // 2, 1, 3, 2, and GetFrame returns the original four values.
  Frame[0] = left;
  Frame[1] = top;
  Frame[2] = right - left;
  Frame[3] = bottom - top;
  PlaceOnDesktop(Visible());
}

void TTaskPanel::PlaceOnDesktop(bool visible) {
  if (TaskManager) TaskManager->ShowCursor(false);
  // Runs on the return without a desktop as well, so the visibility asked for is set in that case
  // too. The cursor comes back last, over the panel in its final place.
  TScopeExit show{[this, visible] {
    SetVisible(visible);
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  if (!Desktop) return;
  const TRect c = Desktop->DesktopClientRect();
  float l, t, r, b;
  GetFrame(l, t, r, b);
  TRect px = FramePixelRect(l, t, r, b, c.Width(), c.Height());
  // Moves the rectangle to the desktop's client origin and draws each side in by kPanelInset. With
  // a client left of 10, pixels 0 to 400 become 10 plus the inset to 410 minus the inset.
  px.Left += c.Left + kPanelInset;
  px.Top += c.Top + kPanelInset;
  px.Right += c.Left - kPanelInset;
  px.Bottom += c.Top - kPanelInset;
  SetBounds(px.Left, px.Top, std::max(1, px.Right - px.Left), std::max(1, px.Bottom - px.Top));
}

// Made on first request at the panel's size and kept in step by Resize. The panel owns it, so the
// pointer is void after FreeOverlayBitmap.
TBitmap* TTaskPanel::GetOverlayBitmap() {
  if (!overlayBitmap_) overlayBitmap_ = std::make_unique<TBitmap>(std::max(1, Width()), std::max(1, Height()));
  return overlayBitmap_.get();
}

void TTaskPanel::FreeOverlayBitmap() { overlayBitmap_.reset(); }

void TTaskPanel::BeginSuspendDrawing() {
  // Calls nest: only the outermost saves the output flags. Saving them again inside would record
  // the redirected flags and lose the real ones.
  if (SuspendCount++ > 0) return;
  SuspendFlags = gdiDevice_->OutputFlags;
  if (gdiDevice_->HasBitmap) gdiDevice_->SetOutputFlags(kOutputBitmap);
  DrawingEnabled = false;
}

void TTaskPanel::EndSuspendDrawing() {
  // A call without a matching begin is ignored and does not push the count below 0. After two
  // begins the first end leaves 1 and returns; the second reaches 0, restores the flags and
  // presents the picture.
  if (SuspendCount <= 0 || --SuspendCount > 0) return;
  gdiDevice_->SetOutputFlags(SuspendFlags);
  DrawingEnabled = true;
  PresentGL();
}

void TTaskPanel::FocusPanel() {
  if (TaskManager) TaskManager->ShowCursor(false);
  TScopeExit show{[] {
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  if (CanFocus()) SetFocus();
}

// Opens a pending undo step that ReleaseViewButton commits, so one whole use of the button can
// become one step. Kind 0 just clears the record of the pressed button.
void TTaskPanel::PressViewButton(uint8_t kind) {
  ViewButton = kind;
  if (kind == 0) return;
  if (TSpeedButton* b = KindButton(Buttons, kind)) b->SetDown(true);
  projUndo_->BeginPending();
  if (CanFocus() && !Focused()) SetFocus();
}

void TTaskPanel::ReleaseViewButton(uint8_t kind, bool commit) {
  if (TSpeedButton* b = KindButton(Buttons, kind)) b->SetDown(false);
  ViewButton = 0;
  // A release without commit puts nothing into the view history here.
  if (commit) projUndo_->CommitPending();
}

// Stands in where there is no model: a square from -1 to 1 gives ZoomAll and the scroll positions
// an extent that is not empty.
void TTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  xMin = -1;
  yMin = -1;
  xMax = 1;
  yMax = 1;
}

void TTaskPanel::ZoomAll() {
  double x1, y1, x2, y2;
  GetModelExtent(x1, y1, x2, y2);
  ModelExtent[0] = x1;
  ModelExtent[1] = y1;
  ModelExtent[2] = x2;
  ModelExtent[3] = y2;
  Projector()->SetWindow(x1, y1, x2, y2);
  // Before the first paint the fitted window must also be stored, because Paint would otherwise
  // replace it with the window still pending.
  if (FirstPaint) SetStoredWindow(x1, y1, x2, y2);
  if (Framed) {
    // The margin is in pixels, so the devices must first take the scale of the window just set.
    // With strips of 17 it is 37 pixels a side, or 3.7 units at 0.1 unit per pixel.
    BindDevices();
    const int32_t margin = stripHeight_ + 20;
    const double dx = std::abs(gdiDevice_->PixelsToWorldX(margin));
    const double dy = std::abs(gdiDevice_->PixelsToWorldY(margin));
    const TProjector& p = *Projector();
    Projector()->SetWindow(p.WinLeft - dx, p.WinBottom - dy, p.WinRight + dx, p.WinTop + dy);
    // p refers to the projector itself, so these values already include the margin.
    if (FirstPaint) SetStoredWindow(p.WinLeft, p.WinBottom, p.WinRight, p.WinTop);
  }
  InvalidateView();
}

void TTaskPanel::FitButton() {
  if (TaskManager && !TaskManager->CanStart(kLevelZoom)) return;
  // The old view is recorded before anything changes it. Zoom-level tasks then end, and the
  // current task is inactive while the view jumps; the scope exit activates whichever task is
  // current by then.
  projUndo_->PushCurrent();
  if (TaskManager) {
    TaskManager->EndTasksFrom(kLevelZoom);
    TaskManager->DeactivateCurrent();
  }
  TScopeExit back{[] {
    if (TaskManager) TaskManager->ActivateCurrent();
  }};
  ZoomAll();
}

void TTaskPanel::UndoView() {
  // Checked before the tasks are ended, so an undo with an empty history does not break off a
  // running zoom.
  if (!projUndo_->CanUndo()) return;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
  projUndo_->Undo();
}

void TTaskPanel::RedoView() {
  if (!projUndo_->CanRedo()) return;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
  projUndo_->Redo();
}

bool TTaskPanel::ZoomAtMouse(bool in) {
  const TPoint p = ScreenToClient(GetCursorPos());
  const TRect cr = ClientRect();
  // The right and bottom edges are outside. False means that nothing was done and no undo step was
  // added, and KeyPress then hands the key to the task.
  if (p.x < cr.Left || p.y < cr.Top || p.x >= cr.Right || p.y >= cr.Bottom) return false;
  projUndo_->PushCurrent();
  if (TaskManager) TaskManager->ShowCursor(false);
  TScopeExit show{[] {
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  if (in)
    ZoomInAt(p);
  else
    ZoomOutAt(p);
  if (TaskManager && TaskManager->CurrentTask) {
    TTaskObj* t = TaskManager->CurrentTask;
    TTaskCursor* main = t->Cursor();
    TTaskCursor* aux = t->AuxCursor();
    // A task with two cursors gets its auxiliary one set to the main one's mark and point after
    // the zoom, so both describe the same place.
    if (main && aux) {
      if (main->HasMark)
        aux->SetMark(main->MarkPoint);
      else
        aux->SetHasMark(false);
      aux->SetPoint3D(main->Point);
    }
  }
  return true;
}

void TTaskPanel::GetViewportWindow(double window[4], uint32_t flags) {
  // A handler replaces the device's answer entirely.
  if (OnGetViewportWindow) {
    OnGetViewportWindow(this, window, flags);
    return;
  }
  gdiDevice_->GetViewportWindow(2, window[0], window[1], window[2], window[3]);
}

void TTaskPanel::LayoutStrips() {
  // The strips do not exist until MakeStrips has run; the viewport is set even then.
  if (BottomStrip) {
    const int32_t h = stripHeight_, w = stripWidth_;
    const bool active = IsActive();
    const bool bottom = (DisplayFlags & (kPanelHScroll | kPanelViewButtons)) && active;
    const bool right = (DisplayFlags & (kPanelVScroll | kPanelWindowButtons)) && active;
    const int32_t cw = std::max(1, ClientWidth()), ch = std::max(1, ClientHeight());
    BottomStrip->SetBounds(0, ch - h, cw, h);
    // The right strip stops above the bottom one, so they do not overlap in the corner. With a 400
    // by 300 client, strips of 17 and all parts shown, it is 283 high, and the horizontal bar
    // starts at 132 and is 251 wide.
    RightStrip->SetBounds(cw - w, 0, w, std::max(1, ch - (bottom ? h : 0)));
    ViewButtons->SetVisible(DisplayFlags & kPanelViewButtons);
    WindowButtons->SetVisible(DisplayFlags & kPanelWindowButtons);
    const int32_t hx = (DisplayFlags & kPanelViewButtons) ? ViewButtons->Width() : 0;
    HScroll->SetBounds(hx, 0, std::max(1, cw - hx - (right ? w : 0)), h);
    HScroll->SetVisible(DisplayFlags & kPanelHScroll);
    const int32_t vy = (DisplayFlags & kPanelWindowButtons) ? WindowButtons->Height() : 0;
    VScroll->SetBounds(0, vy, w, std::max(1, RightStrip->Height() - vy));
    VScroll->SetVisible(DisplayFlags & kPanelVScroll);
    BottomStrip->SetVisible(bottom);
    RightStrip->SetVisible(right);
  }
  TRect r;
  GetViewRect(r);
  // Comes last because showing or hiding the strips can change the room for the view, and the
  // projector must draw into what is left.
  Projector()->SetViewport(r);
}

void TTaskPanel::UpdateScrollBars() {
  if (!HScroll) return;
  // A window far from the extent gives positions outside the bar: extent 0 to 10 with window 20 to
  // 25 works out at 167 and is shown as 100.
  HScroll->SetPosition(std::clamp(HorzScrollPos(), 0, 100));
  VScroll->SetPosition(std::clamp(VertScrollPos(), 0, 100));
}

// The offset is in pixels of picture movement. The devices are bound first so that it is converted
// at the current scale.
void TTaskPanel::ScrollPicture(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  if (TaskManager) TaskManager->ShowCursor(false);
  TScopeExit show{[] {
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  BindDevices();
  // The picture moves one way, the world window the other; the whole view
  // is drawn again, the reserved corner included.
  const double wx = gdiDevice_->PixelsToWorldX(dx), wy = gdiDevice_->PixelsToWorldY(dy);
  const TProjector& p = *Projector();
  Projector()->SetWindow(p.WinLeft - wx, p.WinBottom + wy, p.WinRight - wx, p.WinTop + wy);
  InvalidateView();
}

// Line and page steps move the picture by a pixel distance; dragging and the two ends compute a
// window from the bar position. Up steps are positive because moving the window up or left shifts
// the picture down or right.
void TTaskPanel::BarScrolled(bool vertical, TScrollCode code, int32_t pos) {
  const int32_t line = std::max(1, LineScroll), page = std::max(1, PageScroll);
  int32_t d = 0;
  switch (code) {
    case TScrollCode::scLineUp: d = line; break;
    case TScrollCode::scLineDown: d = -line; break;
    case TScrollCode::scPageUp: d = page; break;
    case TScrollCode::scPageDown: d = -page; break;
    case TScrollCode::scTrack:
    case TScrollCode::scPosition:
    case TScrollCode::scTop:
    case TScrollCode::scBottom: {
      if (code == TScrollCode::scTop) pos = 0;
      if (code == TScrollCode::scBottom) pos = 100;
      pos = std::clamp(pos, 0, 100);
      GetModelExtent(ModelExtent[0], ModelExtent[1], ModelExtent[2], ModelExtent[3]);
      const TProjector& p = *Projector();
      if (vertical) {
        const double h = p.WinTop - p.WinBottom;
        const double y1 = VertWindowForPosition(pos, h, ModelExtent[1], ModelExtent[3]);
        // The size was read before the move, so the window keeps it exactly. A result that is not
        // finite, from a damaged extent or window, leaves the view as it is.
        if (std::isfinite(y1)) Projector()->SetWindow(p.WinLeft, y1, p.WinRight, y1 + h);
      } else {
        const double w = p.WinRight - p.WinLeft;
        const double x1 = HorzWindowForPosition(pos, w, ModelExtent[0], ModelExtent[2]);
        if (std::isfinite(x1)) Projector()->SetWindow(x1, p.WinBottom, x1 + w, p.WinTop);
      }
      InvalidateView();
      break;
    }
    default: break;
  }
  if (d != 0) {
    if (vertical)
      ScrollPicture(0, d);
    else
      ScrollPicture(d, 0);
  }
}

void TTaskPanel::AlignFloatingForm(TControl* form, uint32_t flags) {
  if (!form) return;
  TRect r;
  GetViewRect(r);
  const TPoint tl = ClientToScreen(TPoint{r.Left, r.Top});
  const TPoint br = ClientToScreen(TPoint{r.Right, r.Bottom});
  // Starts from the present position, so a direction without a flag stays unchanged. Bit 4 is
  // right and wins over 1, left; bit 2 is top and wins over 8, bottom. A right edge at 800 and a
  // form 200 wide give x = 596, leaving a gap of 4 pixels.
  int32_t x = form->Left(), y = form->Top();
  if (flags & 4)
    x = br.x - 4 - form->Width();
  else if (flags & 1)
    x = tl.x + 4;
  if (flags & 2)
    y = tl.y + 4;
  else if (flags & 8)
    y = br.y - 4 - form->Height();
  form->SetBounds(x, y, form->Width(), form->Height());
}

int32_t TTaskPanel::HorzScrollPos() {
  // The extent is read afresh each time, since the model may have changed since the last scroll.
  // ModelExtent is overwritten as a side effect.
  GetModelExtent(ModelExtent[0], ModelExtent[1], ModelExtent[2], ModelExtent[3]);
  const TProjector& p = *Projector();
  return HorzScrollPosition(p.WinLeft, p.WinRight, ModelExtent[0], ModelExtent[2]);
}

int32_t TTaskPanel::VertScrollPos() {
  GetModelExtent(ModelExtent[0], ModelExtent[1], ModelExtent[2], ModelExtent[3]);
  const TProjector& p = *Projector();
  return VertScrollPosition(p.WinBottom, p.WinTop, ModelExtent[1], ModelExtent[3]);
}

void TTaskPanel::GetViewRect(TRect& r) {
  TGlPanel::GetViewRect(r);
  // Only the active panel shows strips, so the view rectangle can change with the activation
  // alone. This is why focus changes go through LayoutStrips, which passes the new rectangle on.
  if (!(DisplayFlags & kPanelStripsTakeRoom) || !IsActive()) return;
  if (DisplayFlags & (kPanelHScroll | kPanelViewButtons)) r.Bottom -= stripHeight_;
  if (DisplayFlags & (kPanelVScroll | kPanelWindowButtons)) r.Right -= stripWidth_;
}

// Gives both devices the same size, resolution and mapping as the projector, so GDI and GL drawing
// coincide. Methods that convert pixels call it first.
void TTaskPanel::BindDevices() {
  const TProjector& p = *Projector();
  const TRect v = p.Viewport;
  const int32_t w = std::max(1, Width()), h = std::max(1, Height());
  for (TPaintDevice* d : {static_cast<TPaintDevice*>(gdiDevice_.get()), static_cast<TPaintDevice*>(glDevice_.get())}) {
    // The constructor makes glDevice_ after gdiDevice_, so a call between the two finds it still
    // null.
    if (!d) continue;
    if (d->Width != w || d->Height != h) d->Resize(w, h);
    d->SetDpiX(ScreenDpiX);
    d->SetDpiY(ScreenDpiY);
    // The right and bottom edges are kept at least one pixel past the left and top, so an empty
    // viewport does not give a mapping with a zero size.
    d->DefineViewport(2, v.Left, v.Top, std::max(v.Right, v.Left + 1), std::max(v.Bottom, v.Top + 1), p.WinLeft,
                      p.WinBottom, p.WinRight, p.WinTop);
    d->SelectViewport(2);
  }
}

void TTaskPanel::ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) {
  TGlPanel::ProjectorChanged(projector, changed);
  if (!gdiDevice_) return;  // still being made
  BindDevices();
  UpdateAxes();
  if (!changed) return;
  const bool persp = GetViewKind() == kViewPersp;
  // Rotation is remembered only in the perspective view; the plane views have fixed directions
  // that would overwrite the angles to which the user returns.
  if ((changed & pcRotation) && persp) {
    PerspectiveSettings.Angles[0] = float(projector->Alfa);
    PerspectiveSettings.Angles[1] = float(projector->Beta);
    PerspectiveSettings.Angles[2] = float(projector->Gamma);
  }
  if (changed & pcProjection) {
    PerspectiveSettings.Distance = float(projector->Distance);
    if (persp) PerspectiveSettings.Mode = uint8_t(projector->Projection);
  }
  // A view changed while maximized comes back with the restore; the window
  // that only follows the larger viewport of the maximized panel does not.
  if (IsMaximized() && !(changed & pcViewport)) {
    SavedWindow[0] = projector->WinLeft;
    SavedWindow[1] = projector->WinBottom;
    SavedWindow[2] = projector->WinRight;
    SavedWindow[3] = projector->WinTop;
  }
  InvalidateView();
  // Comes after the devices and axes are updated, so a task that reacts by drawing or converting
  // points works with the new view.
  if (TaskManager) TaskManager->ProjectionChanged(projector, changed);
}

void TTaskPanel::SetupGL() {
  TGlPanel::SetupGL();
  BindDevices();
}

void TTaskPanel::GDIPaint() {
  // A handler takes over completely: the task gets no paint events from here and the output flags
  // are left alone.
  if (OnGDIPaint) {
    OnGDIPaint(this);
    return;
  }
  SavedDeviceFlags = gdiDevice_->OutputFlags;
  // When the picture is built in a bitmap, GDI drawing must go there as well, or it would be
  // covered when the bitmap is shown. The scope exit puts the flags back after the task's
  // AfterPaint.
  if (PaintMethod() == GLBitmapPaint && gdiDevice_->HasBitmap) gdiDevice_->SetOutputFlags(kOutputBitmap);
  if (TaskManager) TaskManager->BeforePaint();
  TScopeExit after{[this] {
    if (TaskManager) TaskManager->AfterPaint();
    gdiDevice_->SetOutputFlags(SavedDeviceFlags);
  }};
  PaintGDI();
}

void TTaskPanel::Paint() {
  if (FirstPaint && WindowPending) {
    Projector()->SetWindow(StoredWindow[0], StoredWindow[1], StoredWindow[2], StoredWindow[3]);
    WindowPending = false;
  }
  if (TaskManager) {
    // The drawn cursor goes before the picture changes beneath it and returns only after the task
    // has finished painting, in the reverse order.
    TaskManager->ShowCursor(false);
    TaskManager->BeforePaint();
  }
  TScopeExit after{[this] {
    if (TaskManager) {
      TaskManager->AfterPaint();
      TaskManager->ShowCursor(true);
    }
    // Cleared at the end, so code that runs during the first paint, such as ZoomAll, still sees it
    // as the first.
    FirstPaint = false;
  }};
  TGlPanel::Paint();
  if (Desktop) Desktop->PaintPanelFrame(this);
  UpdateScrollBars();
}

void TTaskPanel::Resize() {
  TGlPanel::Resize();
  // The bitmap is resized only if it is in use; otherwise GetOverlayBitmap makes it later at the
  // size of that moment.
  if (overlayBitmap_) overlayBitmap_->SetSize(std::max(1, Width()), std::max(1, Height()));
  LayoutStrips();
  BindDevices();
}

void TTaskPanel::EndInteraction() { TGlPanel::EndInteraction(); }

// True while the view itself is being turned, dragged or moved automatically. The mouse handlers
// then keep their events from the task, and WM_SETCURSOR goes to the base class.
bool TTaskPanel::GLModeRuns() const { return ActiveAutoFunctions() != 0 || Dragging() || Interaction != 0; }

void TTaskPanel::KeyDown(WORD& key, TShiftState) {
  if (TaskManager) TaskManager->KeyDown(this, key, KeyboardShift());
  // A task that used the key sets it to 0, which keeps the base class from acting on it as well.
  if (key != 0) TGlPanel::KeyDown(key, KeyboardShift());
}

void TTaskPanel::KeyUp(WORD& key, TShiftState) {
  if (TaskManager) TaskManager->KeyUp(this, key, KeyboardShift());
  if (key != 0) TGlPanel::KeyUp(key, KeyboardShift());
}

void TTaskPanel::KeyPress(char32_t& key) {
  if (key == 27) {
    // Escape first stops a running view movement and is used up by it. Only a press with nothing
    // running reaches the task and can cancel it.
    if (Interaction != 0 || ActiveAutoFunctions() != 0) {
      EndInteraction();
      StopAutoFunction();
      key = 0;
      return;
    }
  } else if ((key == '+' || key == '-') && (DisplayFlags & kPanelZoomKeys)) {
    if (ZoomAtMouse(key == '+')) {
      key = 0;
      return;
    }
  }
  if (TaskManager) TaskManager->KeyPress(this, key, KeyboardShift());
}

void TTaskPanel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  // The task gets a press only in a panel that already has the focus and has been through
  // FocusEntered, so the click that brings the focus is not also taken as input.
  if (!GLModeRuns() && Focused() && HasFocus && TaskManager) {
    if (!Desktop) {
      TaskManager->MouseDown(this, b, s, x, y);
    } else if (Desktop->TryBeginBusy()) {
      TScopeExit done{[this] { Desktop->EndBusy(); }};
      TaskManager->MouseDown(this, b, s, x, y);
    }
  }
  TGlPanel::MouseDown(b, s, x, y);
}

void TTaskPanel::MouseMove(TShiftState s, int x, int y) {
  if (!GLModeRuns() && TaskManager) TaskManager->MouseMove(this, s, x, y);
  TGlPanel::MouseMove(s, x, y);
}

void TTaskPanel::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (!GLModeRuns() && TaskManager) {
    if (b == TMouseButton::mbRight && PopupMenu()) {
      if (!Focused() && CanFocus()) SetFocus();
      // The task is made inactive and may then adjust the menu. Here only the screen position is
      // noted; WndProc opens the menu once the release has been fully handled.
      TaskManager->DeactivateCurrent();
      TaskManager->ContextPopup(this, PopupMenu());
      popupPending_ = true;
      popupAt_ = ClientToScreen(Point(x, y));
    } else {
      TaskManager->MouseUp(this, b, s, x, y);
    }
  }
  TGlPanel::MouseUp(b, s, x, y);
}

void TTaskPanel::Click() {
  auto run = [this] {
    if (Focused() && HasFocus) {
      if (TaskManager) TaskManager->Click(this);
    } else {
      if (Desktop)
        if (TTaskPanel* active = Desktop->GetPanel(Desktop->ActiveIndex); active && active != this) {
          // The setting to follow the mouse belongs to whichever panel is active, so it moves
          // along to this one and is switched off in the old.
          FocusOnMouseEnter = active->FocusOnMouseEnter;
          active->FocusOnMouseEnter = false;
        }
      if (CanFocus()) SetFocus();
    }
  };
  if (!Desktop) {
    run();
  } else if (Desktop->TryBeginBusy()) {
    TScopeExit done{[this] { Desktop->EndBusy(); }};
    run();
  }
  TGlPanel::Click();
}

void TTaskPanel::DblClick() {
  if (TaskManager) {
    if (!Desktop) {
      TaskManager->DblClick(this);
    } else if (Desktop->TryBeginBusy()) {
      TScopeExit done{[this] { Desktop->EndBusy(); }};
      TaskManager->DblClick(this);
    }
  }
  TGlPanel::DblClick();
}

void TTaskPanel::DoEnter() {
  TGlPanel::DoEnter();
  FocusEntered();
}

void TTaskPanel::DoExit() {
  TGlPanel::DoExit();
  FocusLeft();
}

void TTaskPanel::FocusEntered() {
  uint8_t oldButton = 0;
  const int32_t idx = GetIndex();
  TTaskPanel* old = nullptr;
  if (Desktop) {
    const int32_t oldIndex = Desktop->ActiveIndex;
    old = Desktop->GetPanel(oldIndex);
    if (old && oldIndex != 0 && idx != oldIndex) {
      // Sent while ActiveIndex still names the old panel; a and b carry the new and the old index.
      if (TaskManager) TaskManager->Notify(2, this, idx, oldIndex);
      old->HasFocus = false;
      // Read before the tasks end, since ending them may release the button and clear the field.
      // The same kind is pressed again in this panel below.
      oldButton = old->ViewButton;
      if (oldButton && TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
      Desktop->NotifyLayoutChanged();
    } else {
      // Nothing was left behind: the focus came back to the same panel or there was none before,
      // so no other panel needs a new layout or frame.
      old = nullptr;
    }
  }
  HasFocus = true;
  // Must be set before the two layouts, which ask IsActive: this panel then shows its strips and
  // the old one hides them.
  if (Desktop) Desktop->ActiveIndex = idx;
  LayoutStrips();
  if (old) old->LayoutStrips();
  if (Desktop) {
    if (TaskManager) TaskManager->BeforePaint();
    TScopeExit after{[] {
      if (TaskManager) TaskManager->AfterPaint();
    }};
    Desktop->PaintPanelFrame(this);
    if (old) Desktop->PaintPanelFrame(old);
  }
  if (TaskManager) TaskManager->PanelEntered(GetViewKind(), Desktop ? Desktop->CursorPoint[DepthDir - 1] : 0.0);
  if (oldButton) PressViewButton(oldButton);
  // The task becomes active last, when the layout, the depth of the view and any carried-over
  // button are in place.
  if (TaskManager) TaskManager->ActivateCurrent();
}

void TTaskPanel::FocusLeft() {
  // ActiveIndex is left alone, so a panel on a desktop still counts as active and keeps its strips
  // while the focus is in another window.
  HasFocus = false;
  LayoutStrips();
  if (TaskManager) TaskManager->DeactivateCurrent();
}

void TTaskPanel::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_CONTEXTMENU:
      // The popup menu opens on the right-button release, through the task.
      msg.Result = 1;
      return;
    case WM_RBUTTONUP:
      // Cleared first because the base class calls MouseUp while it handles this message, and only
      // that call may ask for the menu. Opening it afterwards keeps the menu's loop out of the
      // mouse handler.
      popupPending_ = false;
      TGlPanel::WndProc(msg);
      if (popupPending_) OpenPendingPopup();
      return;
    case CM_MOUSEENTER:
      TGlPanel::WndProc(msg);
      if (FocusOnMouseEnter && Application->Active() && CanFocus() && !Focused()) SetFocus();
      if (Focused() && TaskManager) TaskManager->ActivateCurrent();
      return;
    case CM_MOUSELEAVE:
      TGlPanel::WndProc(msg);
      // The task is active only while the mouse is over the focused panel; CM_MOUSEENTER activates
      // it again.
      if (Focused() && TaskManager) TaskManager->DeactivateCurrent();
      return;
    case WM_TASKPANEL_MAXIMIZE:
      if (Desktop) Desktop->Maximize(GetIndex());
      msg.Result = 1;
      return;
    case WM_SETCURSOR:
      if (GLModeRuns()) break;
      // WParam is the window under the pointer, so over a scroll bar or strip it differs from the
      // panel's handle and the task's pointer shape is not used.
      ChoosePointerShape(msg.WParam == WPARAM(Handle()));
      msg.Result = 1;
      return;
    default: break;
  }
  TGlPanel::WndProc(msg);
}

void TTaskPanel::OpenPendingPopup() {
  popupPending_ = false;
  TPopupMenu* menu = PopupMenu();
  // Without a menu, or with one that may not open by itself, nothing is shown and no end of a menu
  // loop is reported.
  if (!menu || !menu->AutoPopup) return;
  menu->PopupComponent = this;
  const TPoint at = popupAt_;
  menu->Popup(at.x, at.y);
  // The menu's loop is over: the task that it paused goes on.
  if (TaskManager) TaskManager->ExitMenuLoop();
}

void TTaskPanel::ChoosePointerShape(bool overPanel) {
  // There may be no task, or a task without a cursor; the pointer over the focused panel is then
  // left as it is.
  TTaskCursor* main = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->Cursor() : nullptr;
  if (overPanel && Focused()) {
    if (main) SetCursor(main->WinCursor);
    return;
  }
  // Off the view, or without the focus, a cursor still drawn would stay behind in the picture, so
  // it is hidden before the ordinary pointer is set.
  if (main && main->Shown) main->ShowCursor(false);
  SetCursor(PanelCursor);
}

// ---- TTaskPanelViewInfo ------------------------------------------------------------------

void TTaskPanelViewInfo::Fill(TCursorViewRec& rec) {
  // Reset first, so that no values of an earlier call survive when there is no panel.
  rec = TCursorViewRec{};
  if (!Panel) return;
  rec.ViewControl = Panel;
  rec.Device = Panel->GdiDevice();
  rec.ViewKind = Panel->GetViewKind();
  ViewKindAxes(rec.ViewKind, rec.HorzAxis, rec.VertAxis, rec.DepthAxis);
  rec.HintParent = GetParentForm(Panel);
  rec.CursorStep = 0.00001;
}
