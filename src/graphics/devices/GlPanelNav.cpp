// Navigation of the OpenGL view panel: wheel zoom, middle-button pan and
// fit, the zoom keys, and the zoom, centring and rotation operations that the
// view tasks call. Every operation works on the projector and ends with a new
// picture.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/devices/GlPanel.h"
#include "platform/vcl/Application.h"

namespace {
int32_t Round(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}
}  // namespace

void TGlPanel::StartAutoFunction(TAutoFunction f) {
  if (activeAuto_) StopAutoFunction();
  activeAuto_ = f;
  if (f == AutoMiddleBtnMove) {
    savedCursor_ = Cursor();
    SetCursor(crGlPanelMegfog);
  }
}

bool TGlPanel::StopAutoFunction() {
  if (activeAuto_ & AutoMiddleBtnMove) SetCursor(savedCursor_);
  activeAuto_ = 0;
  return false;
}

void TGlPanel::UpdateCursor() {
  if (activeAuto_ & AutoMiddleBtnMove) SetCursor(dragging_ ? crGlPanelMegfog : crGlPanelMove);
}

void TGlPanel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (!Focused() && CanFocus()) {
    SetFocus();
    Application->ProcessMessages();
  }
  if (b == TMouseButton::mbMiddle) {
    if ((s & ssDouble) && (AutoFunctions & AutoMiddleDblClickFit)) {
      StartAutoFunction(AutoMiddleDblClickFit);
      FitView();
      StopAutoFunction();
    } else if (!(s & ssDouble) && (AutoFunctions & AutoMiddleBtnMove)) {
      StartAutoFunction(AutoMiddleBtnMove);
    }
  }
  if ((activeAuto_ & AutoMiddleBtnMove) && b == TMouseButton::mbMiddle) {
    if (dragging_) {
      dragging_ = false;
      EndDrag();
    } else {
      dragging_ = true;
      dragStart_ = lastPoint_ = {x, y};
      BeginDrag();
    }
    UpdateCursor();
  }
  // The base notes the press that makes a click at the release.
  TCustomControl::MouseDown(b, s, x, y);
}

void TGlPanel::MouseMove(TShiftState s, int x, int y) {
  if (cursor_) cursor_->SetPosition(x, y);
  if (dragging_ && (activeAuto_ & AutoMiddleBtnMove)) {
    autoFit_ = false;
    TVector3 from, to;
    PixelToWindowDepth(lastPoint_.x, lastPoint_.y, from, 0);
    PixelToWindowDepth(x, y, to, 0);
    // The picture follows the pointer, five times faster with Ctrl.
    const double k = (s & ssCtrl) ? 5 : 1;
    projector_->PanWindow(k * (from.x - to.x), k * (from.z - to.z));
    lastPoint_ = {x, y};
    InvalidateView();
  }
  if (OnMouseMove) TCustomControl::MouseMove(s, x, y);
}

void TGlPanel::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (b == TMouseButton::mbMiddle && (activeAuto_ & AutoMiddleBtnMove)) {
    EndDrag();
    dragging_ = false;
    StopAutoFunction();
  } else if (b == TMouseButton::mbLeft) {
    EndDrag();
  }
  dragging_ = false;
  TCustomControl::MouseUp(b, s, x, y);
}

bool TGlPanel::MouseWheel(int32_t delta, TShiftState shift, TPoint pos) {
  const bool down = delta < 0;
  // The wheel reaches the panel under the pointer, focused or not: there is
  // nothing else it could mean to an engineer over a view.
  if (activeAuto_ & AutoMiddleBtnMove) return false;
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, delta, pos, handled);
  if (handled || !(AutoFunctions & AutoMouseWheelZoom)) return handled;
  StartAutoFunction(AutoMouseWheelZoom);
  const TRect cr = ClientRect();
  if (pos.x >= cr.Left && pos.y >= cr.Top && pos.x < cr.Right && pos.y < cr.Bottom) {
    autoFit_ = false;
    TVector3 m;
    projector_->PixelToWindow(pos.x, pos.y, m);
    double f = WheelZoomFactor;
    if (shift & ssCtrl) f *= 1.5;
    if (!down) f = 1 / f;
    // The window grows (wheel down) or shrinks about the point under the pointer.
    const TProjector& p = *projector_;
    projector_->SetWindow(m.x - (m.x - p.WinLeft) * f, m.z - (m.z - p.WinBottom) * f, m.x + (p.WinRight - m.x) * f,
                          m.z + (p.WinTop - m.z) * f);
    InvalidateView();
    handled = true;
  }
  StopAutoFunction();
  return handled;
}

void TGlPanel::KeyPress(char32_t& key) {
  // Keys count only while the pointer is over the panel.
  const TPoint p = ScreenToClient(GetCursorPos());
  const TRect cr = ClientRect();
  if (p.x < cr.Left || p.y < cr.Top || p.x >= cr.Right || p.y >= cr.Bottom) return;
  switch (key) {
    case '+':
      ZoomInAt(p);
      key = 0;
      return;
    case '-':
      ZoomOutAt(p);
      key = 0;
      return;
    case 27:
      if (Interaction != 0) {
        EndInteraction();
        key = 0;
      }
      return;
    default: break;
  }
  TCustomControl::KeyPress(key);
}

// ---- zoom and centring -------------------------------------------------------------------

namespace {
// The window rectangle under a pixel rectangle: (left, bottom) and (right, top).
void PixelRectToWindow(const TProjector& p, int32_t l, int32_t t, int32_t r, int32_t b, double& x1, double& y1,
                       double& x2, double& y2) {
  TVector3 a, c;
  p.PixelToWindow(l, b, a);
  p.PixelToWindow(r, t, c);
  x1 = std::min(a.x, c.x);
  x2 = std::max(a.x, c.x);
  y1 = std::min(a.z, c.z);
  y2 = std::max(a.z, c.z);
}
}  // namespace

void TGlPanel::ZoomToPixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right - left <= 4 && bottom - top <= 4) return;
  double x1, y1, x2, y2;
  PixelRectToWindow(*projector_, left, top, right, bottom, x1, y1, x2, y2);
  const TProjector& p = *projector_;
  const double ratio = (p.WinRight - p.WinLeft) / (p.WinTop - p.WinBottom);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double w = x2 - x1, h = y2 - y1;
  // Enlarged to the window's aspect, about its centre.
  if (h == 0 || w / h > ratio)
    h = w / ratio;
  else
    w = h * ratio;
  projector_->SetWindow(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
  InvalidateView();
}

void TGlPanel::ZoomOutToPixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right - left <= 4 && bottom - top <= 4) return;
  double x1, y1, x2, y2;
  PixelRectToWindow(*projector_, left, top, right, bottom, x1, y1, x2, y2);
  const TProjector& p = *projector_;
  const double ratio = (p.WinRight - p.WinLeft) / (p.WinTop - p.WinBottom);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double w = x2 - x1, h = y2 - y1;
  // Shrunk to the window's aspect, about its centre.
  if (h != 0 && w / h >= ratio)
    w = h * ratio;
  else
    h = w / ratio;
  const double r1x = cx - w / 2, r2x = cx + w / 2, r1y = cy - h / 2, r2y = cy + h / 2;
  // The window that the map taking the present window onto R carries back:
  // the present picture ends up inside the rectangle.
  auto back = [](double w1, double w2, double r1, double r2, double& n1, double& n2) {
    const double g = (r1 - r2) / (w1 - w2), o = r1 - w1 * g;
    n1 = (w1 - o) / g;
    n2 = (w2 - o) / g;
  };
  double nx1, nx2, ny1, ny2;
  back(p.WinLeft, p.WinRight, r1x, r2x, nx1, nx2);
  back(p.WinBottom, p.WinTop, r1y, r2y, ny1, ny2);
  if (!std::isfinite(nx1) || !std::isfinite(nx2) || !std::isfinite(ny1) || !std::isfinite(ny2)) return;
  projector_->SetWindow(nx1, ny1, nx2, ny2);
  InvalidateView();
}

void TGlPanel::ZoomInAt(TPoint p) {
  const int32_t hw = ViewWidth() / 2, hh = ViewHeight() / 2;
  autoFit_ = false;
  ZoomToPixelRect(Round(p.x - hw / ZoomFactor), Round(p.y - hh / ZoomFactor), Round(p.x + hw / ZoomFactor),
                  Round(p.y + hh / ZoomFactor));
  TRect v;
  GetViewRect(v);
  SetCursorPos(ClientToScreen({(v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2}));
}

void TGlPanel::ZoomOutAt(TPoint p) {
  const int32_t hw = ViewWidth() / 2, hh = ViewHeight() / 2;
  autoFit_ = false;
  TVector3 m;
  projector_->PixelToWindow(p.x, p.y, m);
  const TProjector& pr = *projector_;
  projector_->PanWindow(m.x - (pr.WinLeft + pr.WinRight) / 2, m.z - (pr.WinBottom + pr.WinTop) / 2);
  TRect v;
  GetViewRect(v);
  const double cx = (v.Left + v.Right) / 2.0, cy = (v.Top + v.Bottom) / 2.0;
  ZoomOutToPixelRect(Round(cx - hw / ZoomFactor), Round(cy - hh / ZoomFactor), Round(cx + hw / ZoomFactor),
                     Round(cy + hh / ZoomFactor));
  SetCursorPos(ClientToScreen({(v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2}));
}

void TGlPanel::CentreOnPoint(double x, double y) {
  const TProjector& p = *projector_;
  if (!p.WindowContains(x, y)) {
    const double hw = (p.WinRight - p.WinLeft) / 2, hh = (p.WinTop - p.WinBottom) / 2;
    projector_->SetWindow(x - hw, y - hh, x + hw, y + hh);
  }
  status_ |= kGLRender;
  Repaint();
}

void TGlPanel::PixelToWindowDepth(int32_t px, int32_t py, TVector3& w, double depth) const {
  projector_->PixelToWindowDepth(px, py, w, depth);
}

// ---- rotation ----------------------------------------------------------------------------------

void TGlPanel::BeginRotate(int32_t x, int32_t y) {
  MakeCurrent();
  verticalAxis_ = 1;
  horizontalAxis_ = 3;
  verticalSign_ = horizontalSign_ = 1;
  double depth = 0;
  rotationHit_ = ReadDepthNear(x, y, depth, CursorAura);
  rotationStartDepth_ = rotationHit_ ? depth : 0;
  ReleaseCurrent();
  int32_t tx, ty, px2, py2;
  double d2;
  projector_->ProjectToPixel(projector_->Target, tx, targetDepth_, ty);
  const TVector3 up{projector_->Target.x, projector_->Target.y, projector_->Target.z + 1};
  projector_->ProjectToPixel(up, px2, d2, py2);
  TVector3 et, eu;
  projector_->WorldToEye(projector_->Target, et);
  projector_->WorldToEye(up, eu);
  if (rotationHit_)
    horizontalSign_ = py2 > ty ? -1 : 1;  // world Z points down on the screen
  else if (std::abs(eu.y - et.y) <= std::sin(20 * std::numbers::pi / 180))
    horizontalSign_ = py2 > ty ? 1 : -1;  // world Z lies near the screen plane
  else if (y <= Height() / 2)
    horizontalSign_ = d2 > targetDepth_ ? -1 : 1;
  else
    horizontalSign_ = d2 > targetDepth_ ? 1 : -1;
}

void TGlPanel::RotateByMouse(int32_t x0, int32_t y0, int32_t x, int32_t y) {
  const double w = ViewWidth(), h = ViewHeight();
  if (w < 1 || h < 1) return;
  // Half speed in the middle of the panel, one and a half at its edges.
  const double wx = (1.5 - std::sin(std::numbers::pi * x / w)) * horizontalSign_;
  const double wy = (1.5 - std::sin(std::numbers::pi * y / h)) * verticalSign_;
  const double dx = x0 - x, dy = y0 - y;
  double horizontal = GetAngle(horizontalAxis_), vertical = GetAngle(verticalAxis_);
  if (!rotationHit_) {
    horizontal += wx * 180 * dx / w;
    vertical -= wy * 180 * dy / h;
  } else if (rotationStartDepth_ > targetDepth_) {
    horizontal += wx * 180 * dx / w;
    vertical += wy * 180 * dy / h;
  } else {
    horizontal -= wx * 120 * dx / w;
    vertical -= wy * 120 * dy / h;
  }
  SetAngle(horizontalAxis_, horizontal);
  SetAngle(verticalAxis_, vertical);
}

void TGlPanel::BeginDrag() {
  if (GetNavigationWireframe()) BeginNavigation();
}

void TGlPanel::EndDrag() {
  if (!GetNavigationWireframe()) return;
  EndNavigation();
  if (activeAuto_ & AutoMiddleBtnMove) InvalidateView();
}
