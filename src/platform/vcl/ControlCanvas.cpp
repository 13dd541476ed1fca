#include "platform/vcl/ControlCanvas.h"

#include "platform/vcl/Bridge.h"

#include <QPainter>
#include <QWidget>

namespace {
TCanvas* BeginCanvas(QPainter* painter, TControl* control) {
  TControlCanvas* c = EnsureControlCanvas(control);
  c->BeginPaint(painter);
  return c;
}

void EndCanvas(TCanvas* canvas) {
  if (auto* c = dynamic_cast<TControlCanvas*>(canvas)) c->EndPaint();
}
}  // namespace

TPainterCanvasHooks& PainterCanvasHooks() {
  static TPainterCanvasHooks h{&BeginCanvas, &EndCanvas};
  return h;
}

TControlCanvas* EnsureControlCanvas(TControl* c) {
  if (!c->ownCanvas_) {
    c->ownCanvas_ = std::make_unique<TControlCanvas>(c);
    c->canvas_ = c->ownCanvas_.get();
  }
  return static_cast<TControlCanvas*>(c->ownCanvas_.get());
}

QWidget* TControlCanvas::SurfaceWidget() const {
  if (surface_) return surface_;
  if (auto* w = dynamic_cast<TWinControl*>(control_)) return w->ContainerWidget();
  return control_->Widget();
}

bool TControlCanvas::Fit(int w, int h) {
  QImage& img = buffer_.image;
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (img.width() == w && img.height() == h) return false;
  EndTextPainter(buffer_);
  QImage grown(w, h, QImage::Format_RGB32);
  grown.fill(QColor::fromRgb(ToRgb32(ColorToRGB(control_->Color()))));
  if (!img.isNull() && w > 0 && h > 0) {
    QPainter p(&grown);
    p.drawImage(0, 0, img);
  }
  img = grown;
  painted_ = false;
  showPending_ = false;
  return true;
}

void TControlCanvas::BeginPaint(QPainter* painter) {
  QPaintDevice* dev = painter->device();
  if (auto* w = dynamic_cast<QWidget*>(dev)) surface_ = w;
  Fit(dev->width(), dev->height());
  QRect full = buffer_.image.rect();
  QTransform t = painter->worldTransform();
  QRect area = painter->hasClipping() ? t.mapRect(painter->clipBoundingRect()).toAlignedRect() & full : full;
  TSession s{painter, area, area == full, false};
  s.showOnly = s.whole && showPending_ && painted_;
  if (!s.showOnly) {
    // A fresh device context: no clip, the origin where the painter has it,
    // the control's font and colour, the area cleared as a window's
    // background is before it paints.
    clip_.reset();
    viewportOrg_ = {int32_t(t.dx()), int32_t(t.dy())};
    Font.Assign(control_->Font());
    Brush.Color = control_->Color();
    Brush.Style = TBrushStyle::bsSolid;
    // A control that answers WM_ERASEBKGND with non-zero paints all of
    // itself: what it showed stays until it paints over it.
    if (control_->Perform(WM_ERASEBKGND) == 0) {
      EndTextPainter(buffer_);
      QPainter p(&buffer_.image);
      p.fillRect(area, QColor::fromRgb(ToRgb32(ColorToRGB(control_->Color()))));
    }
  }
  sessions_.push_back(s);
}

void TControlCanvas::EndPaint() {
  if (sessions_.empty()) return;
  TSession s = sessions_.back();
  sessions_.pop_back();
  QPainter* p = s.painter;
  p->save();
  p->resetTransform();
  p->drawImage(s.area.topLeft(), buffer_.image, s.area);
  p->restore();
  if (s.whole) painted_ = true;
}

void TControlCanvas::Changing() {
  if (!sessions_.empty()) return;
  if (QWidget* w = SurfaceWidget()) Fit(w->width(), w->height());
}

void TControlCanvas::Changed() {
  if (!sessions_.empty()) return;
  // Drawn outside a paint event: the widget shows the buffer as it is now,
  // without asking the program to paint it again.
  if (!painted_) return;
  showPending_ = true;
  if (QWidget* w = SurfaceWidget()) w->update();
}

void PaintOnCanvas(TControl* c, QWidget* w, const std::function<void()>& paint) {
  auto& hooks = PainterCanvasHooks();
  if (!hooks.Begin) return paint();
  QPainter p(w);
  TCanvas* cv = hooks.Begin(&p, c);
  TCanvas* old = c->Canvas();
  c->SetCanvas(cv);
  auto* cc = dynamic_cast<TControlCanvas*>(cv);
  if (!cc || !cc->ShowOnly()) paint();
  c->SetCanvas(old);
  if (hooks.End) hooks.End(cv);
}
