#include "ui/views/TaskCursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/GlPanel.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Timer.h"
#include "ui/controls/FormHooks.h"
#include "ui/views/CursorHint.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewMath.h"

namespace {

bool EmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect UnionOf(const TRect& a, const TRect& b) {
  if (EmptyRect(a)) return b;
  if (EmptyRect(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

int32_t systemCursorCount = 0;

// Selects viewport 2 of a device for a scope and puts the one before back.
class TViewportScope {
 public:
  explicit TViewportScope(TPaintDevice* d) : d_(d), saved_(d ? d->SwitchViewport(2) : 0) {}
  ~TViewportScope() {
    if (d_) d_->SelectViewport(saved_);
  }
  TViewportScope(const TViewportScope&) = delete;
  TViewportScope& operator=(const TViewportScope&) = delete;

 private:
  TPaintDevice* d_;
  int32_t saved_;
};

// Hides a shown cursor for a change and shows it again after, also when the
// change fails.
class THiddenForChange {
 public:
  explicit THiddenForChange(TOwnerDrawCursor* c) : c_(c->Shown ? c : nullptr) {
    if (c_) c_->HideForChange();
  }
  ~THiddenForChange() {
    if (c_) c_->ShowAfterChange();
  }
  THiddenForChange(const THiddenForChange&) = delete;
  THiddenForChange& operator=(const THiddenForChange&) = delete;

 private:
  TOwnerDrawCursor* c_;
};

// Re-showing a cursor after a change of its own is no new show request: the
// focus and pointer rules of task cursors do not apply to it.
thread_local int32_t reshowing = 0;

// The snapping steps of a cursor move in the view's two screen axes: the
// grid's (finer with Ctrl in fine mode) or the cursor's own step.
struct TSnapSteps {
  bool ctrlFine, persp, grid;
  int32_t h, v;
  double sh, sv;
};

TSnapSteps SnapSteps(const TCursorViewRec& rec, TShiftState shift, double step, bool fineMode, bool gridSnap) {
  TSnapSteps s{};
  s.ctrlFine = (shift & ssCtrl) && fineMode;
  s.persp = rec.ViewKind == kViewPersp;
  s.grid = rec.GridSnap && !s.persp && gridSnap;
  s.h = rec.HorzAxis - 1;
  s.v = rec.VertAxis - 1;
  s.sh = s.sv = step;
  if (s.grid) {
    s.sh = rec.GridSteps[s.h] * (s.ctrlFine ? rec.FineFactor : 1.0);
    s.sv = rec.GridSteps[s.v] * (s.ctrlFine ? rec.FineFactor : 1.0);
  }
  return s;
}

// A point one step outside the visible window steps back into it.
void KeepInsideWindow(TPaintDevice* dev, const TSnapSteps& s, TVector3& p) {
  double xMin, yMin, xMax, yMax;
  dev->GetViewportWindow(2, xMin, yMin, xMax, yMax);
  if (xMin > xMax) std::swap(xMin, xMax);
  if (yMin > yMax) std::swap(yMin, yMax);
  if (p[s.h] > xMax) p[s.h] -= s.sh;
  if (p[s.h] < xMin) p[s.h] += s.sh;
  if (p[s.v] > yMax) p[s.v] -= s.sv;
  if (p[s.v] < yMin) p[s.v] += s.sv;
}

}  // namespace

TRect SpanOf(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

THiddenCursor::THiddenCursor(TTaskCursor* c) : c_(c), shown_(c && c->Shown) {
  if (c_) c_->HideIfShown();
}

THiddenCursor::~THiddenCursor() {
  if (c_ && shown_) c_->ShowIfHidden();
}

void ViewKindAxes(uint8_t kind, int32_t& horz, int32_t& vert, int32_t& depth) {
  switch (kind) {
    case kViewXY: horz = 1, vert = 2, depth = 3; break;
    case kViewYZ: horz = 2, vert = 3, depth = 1; break;
    default: horz = 1, vert = 3, depth = 2; break;  // X-Z, and any other direction
  }
}

TPenMode CursorPenMode() { return RubberBandPenMode; }

TColor ViewDrawColor(int32_t n) {
  if (n < 0 || n >= kDrawColorCount) return clBlack;
  return DrawColors[n];
}

TPenStyle DrawPenStyle(int32_t n) {
  uint8_t styles[sizeof(TPenSettings)];
  std::memcpy(styles, &ProgramPens, sizeof styles);
  if (n < 0 || n >= int32_t(sizeof styles)) return TPenStyle::psSolid;
  const uint8_t s = styles[n];
  return s <= uint8_t(TPenStyle::psInsideFrame) ? TPenStyle(s) : TPenStyle::psSolid;
}

void ShowSystemCursor(bool show) {
  const bool wasShown = systemCursorCount >= 0;
  systemCursorCount += show ? 1 : -1;
  const bool nowShown = systemCursorCount >= 0;
  if (wasShown != nowShown) Screen->SetCursor(nowShown ? crDefault : crNone);
}

int32_t SystemCursorCount() { return systemCursorCount; }

namespace {
// The innermost control of a form under a screen point, or nullptr when
// the point lies outside the form.
TControl* ControlOfFormAt(TForm* f, TPoint screen) {
  if (!f || !f->Visible() || f->Parent()) return nullptr;
  const TPoint p = f->ScreenToClient(screen);
  if (p.x < 0 || p.y < 0 || p.x >= f->ClientWidth() || p.y >= f->ClientHeight()) return nullptr;
  TControl* found = f;
  TWinControl* w = f;
  while (w) {
    TControl* c = w->ControlAtPos(w->ScreenToClient(screen));
    if (!c) break;
    found = c;
    w = dynamic_cast<TWinControl*>(c);
  }
  return found;
}
}  // namespace

TControl* ControlAtScreenPoint(TPoint screen) {
  // The window in front takes the point: a window opened over the main
  // window (a modal one with a view of its own) covers the main window's
  // controls beneath it.
  for (HWND h = GetTopWindow(); h; h = GetNextWindow(h, GW_HWNDNEXT))
    if (TControl* c = ControlOfFormAt(dynamic_cast<TForm*>(TWinControl::FindControl(h)), screen)) return c;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TControl* c = ControlOfFormAt(Screen->Forms(i), screen)) return c;
  return nullptr;
}

// ---- TOwnerDrawCursor ------------------------------------------------------------

TOwnerDrawCursor::TOwnerDrawCursor(int32_t tag) : Tag(tag) {
  hoverTimer_ = std::make_unique<TTimer>(nullptr);
  hoverTimer_->SetEnabled(false);
  hoverTimer_->SetInterval(unsigned(HoverDelay));
  hoverTimer_->OnTimer = [this](TObject*) { HoverTimerFired(); };
  saveBitmap_ = std::make_unique<TBitmap>();
  saveBitmap_->Canvas().Lock();
}

TOwnerDrawCursor::~TOwnerDrawCursor() {
  DropHint();
  hoverTimer_.reset();
  ForceHide();
  saveBitmap_.reset();
}

void TOwnerDrawCursor::Draw() {
  if (OnDraw) OnDraw(Shown, X, Y, Color);
}

void TOwnerDrawCursor::GetPos(TPoint& p) { p = {X, Y}; }

void TOwnerDrawCursor::MovePixelTo(TPoint p) {
  if (p.x == X && p.y == Y) return;
  {
    THiddenForChange hidden(this);
    X = p.x;
    Y = p.y;
  }
  CheckHint();
  RestartHover();
}

void TOwnerDrawCursor::SetPos(TPoint p) { MovePixelTo(p); }

void TOwnerDrawCursor::BeginBuffer(const TRect&) {}
void TOwnerDrawCursor::EndBuffer(const TRect&) {}
void TOwnerDrawCursor::EraseBuffered(const TRect&) {}
void TOwnerDrawCursor::GetBoundsRect(TRect& r) { r = TRect{}; }

void TOwnerDrawCursor::BeforeHintChange() {
  if (OnBeforeHintChange) OnBeforeHintChange(this);
}

void TOwnerDrawCursor::AfterHintChange() {
  if (OnAfterHintChange) OnAfterHintChange(this);
}

void TOwnerDrawCursor::GetHintText(std::string& text, int32_t index) {
  text.clear();
  if (OnGetHintText) OnGetHintText(text, index);
}

void TOwnerDrawCursor::CloseHint() {
  if (!HintWindow) return;
  BeforeHintChange();
  TfrmCursorHint* w = HintWindow;
  HintWindow = nullptr;
  // Freed from the event loop; off the screen at once.
  w->SetVisible(false);
  w->Release();
  AfterHintChange();
}

void TOwnerDrawCursor::HideForChange() {
  if (Buffered) {
    if (--ShowCount <= 0) Shown = false;
    return;
  }
  const bool keep = KeepSystemCursor, hint = HintEnabled;
  KeepSystemCursor = true;
  HintEnabled = false;
  TScopeExit back{[&] {
    KeepSystemCursor = keep;
    HintEnabled = hint;
  }};
  ShowCursor(false);
}

void TOwnerDrawCursor::ShowAfterChange() {
  if (Buffered && ShowCount < 0) {
    ++ShowCount;
    return;
  }
  const bool keep = KeepSystemCursor;
  KeepSystemCursor = true;
  ++reshowing;
  TScopeExit back{[&] {
    KeepSystemCursor = keep;
    --reshowing;
  }};
  ShowCursor(true);
}

void TOwnerDrawCursor::ShowCursor(bool show) {
  ShowCount += show ? 1 : -1;
  const bool now = ShowCount > 0;
  if (now == Shown || Frozen) return;
  Shown = now;
  if (now) {
    if (OnShowChanged) OnShowChanged(this);
    if (!KeepSystemCursor) ShowSystemCursor(false);
  }
  PaintCursor();
  if (!now) {
    if (OnShowChanged) OnShowChanged(this);
    if (!KeepSystemCursor) ShowSystemCursor(true);
  }
}

void TOwnerDrawCursor::PaintCursor() {
  if (!PaintEnabled || Frozen) return;
  if (!Buffered) {
    Draw();
    return;
  }
  if (Shown) {
    GetBoundsRect(NewRect);
    if (EmptyRect(NewRect)) return;
    UnionRect = UnionOf(NewRect, DrawnRect);
    BeginBuffer(UnionRect);
    Draw();
    EndBuffer(UnionRect);
    DrawnRect = NewRect;
  } else if (!EmptyRect(DrawnRect)) {
    EraseBuffered(DrawnRect);
    DrawnRect = TRect{};
  }
}

void TOwnerDrawCursor::GetScreenPos(TPoint& p) { p = {X, Y}; }

void TOwnerDrawCursor::CreateHint() {
  if (OnCreateHint) OnCreateHint(this);
}

void TOwnerDrawCursor::ShowHint(bool flag) {
  if (!HintWindow) return;
  BeforeHintChange();
  std::string text;
  GetHintText(text, 0);
  const bool visible = flag && !text.empty();
  HintAnchorX = X;
  HintAnchorY = Y;
  if (visible) {
    int32_t left = HintWindow->Left(), top = HintWindow->Top();
    if (TWinControl* parent = HintWindow->Parent()) {
      const int32_t w = parent->ClientWidth(), h = parent->ClientHeight();
      if (left < 0) left = 2;
      if (top < 0) top = 2;
      if (left + HintWindow->Width() > w) left -= left + HintWindow->Width() - w + 2;
      if (top + HintWindow->Height() > h) top -= top + HintWindow->Height() - h + 2;
    }
    HintWindow->SetBounds(left, top, HintWindow->Width(), HintWindow->Height());
  }
  HintWindow->SetVisible(visible);
  AfterHintChange();
}

void TOwnerDrawCursor::CheckHint() {
  if (!HintWindow || !HintWindow->Visible()) return;
  if (HintFollows) {
    PlaceHint();
    return;
  }
  TPoint s;
  GetScreenPos(s);
  if (PointInHint(s) || std::abs(X - HintAnchorX) > HintKeepDistance || std::abs(Y - HintAnchorY) > HintKeepDistance)
    DropHint();
}

void TOwnerDrawCursor::DropHint() {
  if (HintWindow) CloseHint();
  HintWindow = nullptr;
  if (hoverTimer_) hoverTimer_->SetEnabled(false);
}

void TOwnerDrawCursor::PlaceHint() {
  if (!HintWindow) return;
  std::string text;
  GetHintText(text, 0);
  HintWindow->SetText(text);
  TWinControl* parent = HintWindow->Parent();
  TPoint p = GetCursorPos();
  int32_t cw = Screen->Width(), ch = Screen->Height();
  if (parent) {
    p = parent->ScreenToClient(p);
    cw = parent->ClientWidth();
    ch = parent->ClientHeight();
  }
  const int32_t w = HintWindow->Width(), h = HintWindow->Height();
  int32_t left = p.x + HintOffsetX;
  if (left + w > cw) left = cw - std::abs(HintOffsetX) - w;
  int32_t top = HintOffsetY < 0 ? p.y + HintOffsetY - h : p.y + HintOffsetY;
  if (top + h > ch) top = p.y - std::abs(HintOffsetY) - h;
  const int32_t lines = HintWindow->LineCount();
  if (lines > 1) top -= 2 * lines;
  BeforeHintChange();
  HintWindow->SetBounds(left, top, w, h);
  AfterHintChange();
}

void TOwnerDrawCursor::RefreshHint() {
  if (!HintWindow) return;
  std::string text;
  GetHintText(text, 0);
  HintWindow->SetText(text);
}

void TOwnerDrawCursor::HideIfShown() {
  if (Shown) ShowCursor(false);
}

void TOwnerDrawCursor::ShowIfHidden() {
  if (!Shown) ShowCursor(true);
}

void TOwnerDrawCursor::ForceHide() {
  if (!Shown) return;
  Shown = false;
  PaintCursor();
  if (OnShowChanged) OnShowChanged(this);
  if (!KeepSystemCursor) ShowSystemCursor(true);
}

void TOwnerDrawCursor::SetWinCursor(TCursor c) {
  WinCursor = c;
  WinCursorChanged();
}

void TOwnerDrawCursor::SetColor(TColor c) {
  if (c == Color) return;
  THiddenForChange hidden(this);
  Color = c;
}

void TOwnerDrawCursor::SetX(int32_t x) {
  {
    THiddenForChange hidden(this);
    X = x;
  }
  CheckHint();
  RestartHover();
}

void TOwnerDrawCursor::SetY(int32_t y) {
  {
    THiddenForChange hidden(this);
    Y = y;
  }
  CheckHint();
  RestartHover();
}

void TOwnerDrawCursor::SetHintEnabled(bool on) {
  HintEnabled = on;
  if (on)
    RestartHover();
  else
    DropHint();
}

void TOwnerDrawCursor::SetHoverDelay(int32_t ms) {
  HoverDelay = ms;
  hoverTimer_->SetInterval(unsigned(std::max(ms, 0)));
}

void TOwnerDrawCursor::SetKeepSystemCursor(bool keep) {
  if (keep == KeepSystemCursor) return;
  THiddenForChange hidden(this);
  KeepSystemCursor = keep;
}

void TOwnerDrawCursor::SetPaintEnabled(bool on) { PaintEnabled = on; }

bool TOwnerDrawCursor::PointInHint(TPoint screen) const {
  if (!HintWindow || !HintWindow->Visible()) return false;
  const TPoint p = HintWindow->ScreenToClient(screen);
  return p.x >= 0 && p.y >= 0 && p.x < HintWindow->Width() && p.y < HintWindow->Height();
}

void TOwnerDrawCursor::RestartHover() {
  if (!HintEnabled || !hoverTimer_) return;
  hoverTimer_->SetInterval(unsigned(std::max(HoverDelay, 0)));
  hoverTimer_->SetEnabled(false);
  hoverTimer_->SetEnabled(true);
}

void TOwnerDrawCursor::HoverTimerFired() {
  if (!Shown) return;
  hoverTimer_->SetEnabled(false);
  if (!HintWindow) CreateHint();
  PlaceHint();
  ShowHint(true);
}

// ---- TTaskCursor -------------------------------------------------------------------

TTaskCursor::TTaskCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : ViewInfo(viewInfo), Task(task) {
  HintOffsetX = 5;
  HintOffsetY = -5;
  HintKeepDistance = 5;
  SetHoverDelay(2000);
}

TTaskCursor::~TTaskCursor() { DropHint(); }

bool TTaskCursor::HasView() const { return ViewInfo && ViewInfo->IsValid(); }

bool TTaskCursor::FillView(TCursorViewRec& rec) const {
  if (!HasView()) return false;
  ViewInfo->Fill(rec);
  return rec.Device && rec.HorzAxis >= 1 && rec.HorzAxis <= 3 && rec.VertAxis >= 1 && rec.VertAxis <= 3 &&
         rec.DepthAxis >= 1 && rec.DepthAxis <= 3;
}

void TTaskCursor::WinCursorChanged() {
  if (!IsViewFocused()) return;
  if (auto* view = dynamic_cast<TWinControl*>(GetViewControl()))
    view->Perform(WM_SETCURSOR, WPARAM(view->Handle()), MakeLParam(1, WM_MOUSEMOVE));
}

TControl* TTaskCursor::GetViewControl() const {
  if (!HasView()) return nullptr;
  TCursorViewRec rec;
  ViewInfo->Fill(rec);
  return rec.ViewControl;
}

TCanvas* TTaskCursor::GetScreenCanvas() const {
  TControl* c = GetViewControl();
  if (!c) return nullptr;
  if (!c->Canvas()) EnsureControlCanvas(c);
  return c->Canvas();
}

TCanvas* TTaskCursor::GetBackCanvas() const {
  auto* gl = dynamic_cast<TGlPanel*>(GetViewControl());
  if (gl && gl->Bitmap()) return &gl->Bitmap()->Canvas();
  return GetScreenCanvas();
}

bool TTaskCursor::IsViewFocused() const {
  auto* w = dynamic_cast<TWinControl*>(GetViewControl());
  return w && w->Focused();
}

int32_t TTaskCursor::GetPaintMethod() const {
  auto* gl = dynamic_cast<TGlPanel*>(GetViewControl());
  if (!gl) return 1;
  return gl->PaintMethod() == GLBufferPaint ? 0 : 1;
}

bool TTaskCursor::GetClientRect(TRect& r) const {
  TControl* c = GetViewControl();
  if (!c) return false;
  r = c->ClientRect();
  return true;
}

TCanvas* TTaskCursor::GetCanvas() const {
  if (!HasView()) return nullptr;
  if (Buffered && GetPaintMethod() == 1) return &saveBitmap_->Canvas();
  return GetScreenCanvas();
}

TPenMode TTaskCursor::GetDrawMode() const { return Buffered ? TPenMode::pmCopy : CursorPenMode(); }

void TTaskCursor::SetViewInfo(TCursorViewInfo* info) {
  THiddenForChange hidden(this);
  ViewInfo = info;
}

void TTaskCursor::SetMark(const TVector3& p) {
  const bool redraw = Shown && DrawMark && !(HasMark && p == MarkPoint);
  if (redraw) {
    THiddenForChange hidden(this);
    MarkPoint = p;
    HasMark = true;
    return;
  }
  MarkPoint = p;
  HasMark = true;
}

void TTaskCursor::SetHasMark(bool flag) {
  if (Shown && DrawMark && flag != HasMark) {
    THiddenForChange hidden(this);
    HasMark = flag;
    return;
  }
  HasMark = flag;
}

void TTaskCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (HasView()) GetClientRect(r);
}

void TTaskCursor::BeginBuffer(const TRect& r) {
  if (!HasView()) return;
  auto* gl = dynamic_cast<TGlPanel*>(GetViewControl());
  if (GetPaintMethod() == 0) {
    if (gl) gl->PresentGL();
    return;
  }
  TRect client;
  GetClientRect(client);
  if (saveBitmap_->Width() != client.Width() || saveBitmap_->Height() != client.Height())
    saveBitmap_->SetSize(client.Width(), client.Height());
  if (TCanvas* back = GetBackCanvas()) saveBitmap_->Canvas().CopyRect(r, *back, r);
}

void TTaskCursor::EndBuffer(const TRect& r) {
  if (!HasView() || GetPaintMethod() == 0) return;
  if (TCanvas* screen = GetScreenCanvas()) screen->CopyRect(r, saveBitmap_->Canvas(), r);
}

void TTaskCursor::EraseBuffered(const TRect& r) {
  if (!HasView()) return;
  if (GetPaintMethod() == 0) {
    if (auto* gl = dynamic_cast<TGlPanel*>(GetViewControl())) gl->PresentGL();
    return;
  }
  TCanvas* back = GetBackCanvas();
  TCanvas* screen = GetScreenCanvas();
  if (back && screen && back != screen) screen->CopyRect(r, *back, r);
}

void TTaskCursor::AfterHintChange() {
  if (TControl* c = GetViewControl()) c->Update();
  TOwnerDrawCursor::AfterHintChange();
}

void TTaskCursor::CloseHint() {
  if (!HintWindow) return;
  Application->CancelHint();
  TfrmCursorHint* w = HintWindow;
  HintWindow = nullptr;
  // The main window closes the hint later, outside the handler that drops it;
  // it leaves the screen at once, before a dialog that comes up draws.
  w->SetVisible(false);
  if (TForm* main = MainWindow()) {
    w->SetParent(main);
    Application->Post(main->Handle(), WM_USER + 101, WPARAM(w->Handle()), 0);
  } else {
    w->Release();
  }
}

void TTaskCursor::ShowCursor(bool show) {
  if (show && ShowCount == 0 && reshowing == 0 && HasView()) {
    TControl* view = GetViewControl();
    if (!IsViewFocused()) return;
    if (FollowMouse) {
      if (ControlAtScreenPoint(GetCursorPos()) != view) return;
      const TPoint p = view->ScreenToClient(GetCursorPos());
      SetX(p.x);
      SetY(p.y);
      SetPos(p);
    }
  }
  TOwnerDrawCursor::ShowCursor(show);
}

void TTaskCursor::GetScreenPos(TPoint& p) {
  p = {X, Y};
  if (TControl* c = GetViewControl()) p = c->ClientToScreen(p);
}

void TTaskCursor::CreateHint() {
  auto* hint = new TfrmCursorHint(nullptr);
  hint->SetVisible(false);
  hint->MoveCursorOnShow = false;
  TCursorViewRec rec;
  if (HasView()) {
    ViewInfo->Fill(rec);
    if (rec.HintParent) hint->SetParent(rec.HintParent);
  }
  HintWindow = hint;
  PlaceHint();
  TOwnerDrawCursor::CreateHint();
}

void TTaskCursor::SetPos(TPoint p) {
  TOwnerDrawCursor::SetPos(p);
  MoveToPixel(p.x, p.y, true, CurrentShiftState());
  if (OnMove) OnMove(this, Point);
}

bool TTaskCursor::PointToPixel(const TVector3& p, int32_t& px, int32_t& py) const {
  TCursorViewRec rec;
  if (!FillView(rec)) return false;
  // A perspective view draws the projected point.
  TVector3 q = p;
  if (rec.ViewKind == kViewPersp && rec.PointTransform) rec.PointTransform(p, q);
  TViewportScope vp(rec.Device);
  px = rec.Device->MapX(q[rec.HorzAxis - 1]);
  py = rec.Device->MapY(q[rec.VertAxis - 1]);
  return true;
}

void TTaskCursor::SetPoint3D(const TVector3& p) {
  TCursorViewRec rec;
  if (!FillView(rec)) return;
  TPaintDevice* dev = rec.Device;
  const int32_t h = rec.HorzAxis - 1, v = rec.VertAxis - 1;
  bool changed = false;
  int32_t px = 0, py = 0;
  {
    TViewportScope vp(dev);
    if (!dev->PointInWindow(p[h], p[v]) && FollowMouse) return;
    const TVector3 prev = Point;
    Point = p;
    if (rec.ViewKind != kViewPersp)
      for (int i = 0; i < 3; ++i) Point[i] = SnapToStep(Point[i], Step);
    px = dev->MapX(Point[h]);
    py = dev->MapY(Point[v]);
    changed = std::memcmp(&prev, &Point, sizeof Point) != 0 || px != X || py != Y;
  }
  if (!changed) return;
  if (OnMove) OnMove(this, Point);
  if (MovePixel) MovePixelTo({px, py});
}

bool TTaskCursor::MoveToPixel(int32_t x, int32_t y, bool move, TShiftState shift) {
  if (!Idle || !HasView()) return false;
  TCursorViewRec rec;
  if (!FillView(rec)) return false;
  Idle = false;
  TScopeExit idle{[this] { Idle = true; }};
  const TSnapSteps st = SnapSteps(rec, shift, Step, FineMode, GridSnap);
  const bool ctrlFine = st.ctrlFine, persp = st.persp, grid = st.grid;
  const int32_t h = st.h, v = st.v;
  const double sh = st.sh, sv = st.sv;
  TPaintDevice* dev = rec.Device;
  const TVector3 old = Point;
  TVector3 nw = old;
  {
    TViewportScope vp(dev);
    if (move) {
      if (ctrlFine)
        DisableMouseAcceleration();
      else
        RestoreMouseAcceleration();
    }
    const double wx = dev->UnmapX(x), wy = dev->UnmapY(y);
    const bool samePixel = x == dev->MapX(old[h]) && y == dev->MapY(old[v]);
    const bool fine = ctrlFine && (grid ? (Shown || !move) : Shown);
    if (fine) {
      if (grid || !samePixel) {
        nw[h] = SnapToStep(old[h] + (wx - old[h]) * rec.FineFactor, sh);
        nw[v] = SnapToStep(old[v] + (wy - old[v]) * rec.FineFactor, sv);
      }
      const bool moved = grid ? (std::abs(nw[h] - old[h]) >= sh || std::abs(nw[v] - old[v]) >= sv) : !(nw == old);
      if (moved && move && FollowMouse && rec.ViewControl)
        SetCursorPos(rec.ViewControl->ClientToScreen({dev->MapX(nw[h]), dev->MapY(nw[v])}));
    } else if (grid) {
      nw[h] = SnapToStep(wx, sh);
      nw[v] = SnapToStep(wy, sv);
    } else if (!samePixel) {
      nw[h] = persp ? wx : SnapToStep(wx, sh);
      nw[v] = persp ? wy : SnapToStep(wy, sv);
    }
    KeepInsideWindow(dev, st, nw);
  }
  if (nw == old) return false;
  if (move) {
    {
      THiddenForChange hidden(this);
      SetPoint3D(nw);
    }
    if (!(persp && !grid)) SetMark(nw);
  }
  return true;
}

void TTaskCursor::SnapPoint(const TVector3& p, const TVector3& origin, TVector3& result) {
  result = p;
  if (!Idle || !HasView()) return;
  TCursorViewRec rec;
  if (!FillView(rec)) return;
  Idle = false;
  TScopeExit idle{[this] { Idle = true; }};
  const TShiftState shift = CurrentShiftState();
  const TSnapSteps st = SnapSteps(rec, shift, Step, FineMode, GridSnap);
  const bool ctrlFine = st.ctrlFine, persp = st.persp, grid = st.grid;
  const int32_t h = st.h, v = st.v;
  const double sh = st.sh, sv = st.sv;
  TPaintDevice* dev = rec.Device;
  TViewportScope vp(dev);
  TVector3 nw = p;
  const TVector3 old = Point;
  if (grid) {
    auto snap = [&](int32_t a, double s, double bias) {
      if (!(s > 0) || !std::isfinite(s)) return;
      nw[a] = origin[a] + RoundEven((p[a] - origin[a]) / s - bias) * s;
    };
    const double bias = ctrlFine && Shown ? 0.0 : 0.001;
    snap(h, sh, bias);
    snap(v, sv, bias);
  } else {
    const bool samePixel = dev->MapX(p[h]) == dev->MapX(old[h]) && dev->MapY(p[v]) == dev->MapY(old[v]);
    if (!samePixel) {
      if (ctrlFine && Shown) {
        nw[h] = SnapToStep(old[h] + (p[h] - old[h]) * rec.FineFactor, Step);
        nw[v] = SnapToStep(old[v] + (p[v] - old[v]) * rec.FineFactor, Step);
        if (!(nw == old) && FollowMouse && rec.ViewControl)
          SetCursorPos(rec.ViewControl->ClientToScreen({dev->MapX(nw[h]), dev->MapY(nw[v])}));
      } else if (!persp) {
        nw[h] = SnapToStep(p[h], Step);
        nw[v] = SnapToStep(p[v], Step);
      }
    }
  }
  KeepInsideWindow(dev, st, nw);
  result = nw;
}

void TTaskCursor::SnapAlongLine(const TVector3& a, const TVector3& b, const TVector3& origin, TVector3& result,
                                const TVector3& p) {
  int32_t differing = 0, axis = -1;
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > GeomTolerance) {
      ++differing;
      axis = i;
    }
  result = p;
  if (differing != 1) return;
  TVector3 snapped;
  SnapPoint(p, origin, snapped);
  result[axis] = snapped[axis];
}

void TTaskCursor::SetPointAndMouse(const TVector3& p) {
  THiddenForChange hidden(this);
  TCursorViewRec rec;
  if (!FillView(rec)) {
    SetPoint3D(p);
    return;
  }
  if (!InsideViewWindow(p[rec.HorzAxis - 1], p[rec.VertAxis - 1])) return;
  SetPoint3D(p);
  if (FollowMouse && rec.ViewControl) SetCursorPos(rec.ViewControl->ClientToScreen({X, Y}));
}

bool TTaskCursor::InsideViewWindow(double x, double y) const {
  TCursorViewRec rec;
  if (!FillView(rec)) return false;
  if (auto* gl = dynamic_cast<TGlPanel*>(rec.ViewControl); gl && gl->Projector())
    return gl->Projector()->WindowContains(x, y);
  TViewportScope vp(rec.Device);
  return rec.Device->PointInWindow(x, y);
}

bool TTaskCursor::MouseSettled() {
  int32_t dx = 0, dy = 0;
  return !PendingMouseDelta(dx, dy);
}

// ---- the cursor shapes -------------------------------------------------------------

void THosszuSzalkereszt::Draw() {
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  TRect r;
  if (!c || !GetClientRect(r)) return;
  c->Pen.Color = Color;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Style = TPenStyle::psSolid;
  c->MoveTo(X, r.Top);
  c->LineTo(X, r.Bottom);
  c->MoveTo(r.Left, Y);
  c->LineTo(r.Right, Y);
  c->Pen.Mode = TPenMode::pmCopy;
}

TBoxCursor::TBoxCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : THosszuSzalkereszt(task, viewInfo) {
  Color = ViewDrawColor(72);
}

void TBoxCursor::SetAnchor(const TVector3& p) {
  THiddenForChange hidden(this);
  Anchor = p;
  Anchored = true;
}

void TBoxCursor::Draw() {
  if (!Anchored) {
    THosszuSzalkereszt::Draw();
    return;
  }
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  int32_t px = 0, py = 0;
  if (!c || !PointToPixel(Anchor, px, py)) return;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Color = FrameColor;
  c->Pen.Style = FrameStyle;
  c->Brush.Color = ViewDrawColor(1);
  const TPoint pts[5] = {{X, Y}, {px, Y}, {px, py}, {X, py}, {X, Y}};
  c->Polyline(pts, 5);
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Style = TPenStyle::psSolid;
}

TNagyitoCursor::TNagyitoCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : TBoxCursor(task, viewInfo) {
  FrameColor = ViewDrawColor(74);
  Color = ViewDrawColor(74);
  FrameStyle = DrawPenStyle(2);
}

TKijeloloCursor::TKijeloloCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : TBoxCursor(task, viewInfo) {
  FrameColor = ViewDrawColor(75);
  FrameStyle = DrawPenStyle(3);
  Color = ViewDrawColor(72);
}
