#include "platform/vcl/CustomControl.h"

#include "platform/vcl/Bridge.h"

#include <QPainter>

namespace {
void PaintWith(TControl* c, QWidget* w, const std::function<void()>& paint) {
  auto& hooks = PainterCanvasHooks();
  if (!hooks.Begin) return paint();
  QPainter p(w);
  TCanvas* cv = hooks.Begin(&p, c);
  TCanvas* old = c->Canvas();
  c->SetCanvas(cv);
  paint();
  c->SetCanvas(old);
  if (hooks.End) hooks.End(cv);
}
}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  auto* w = new TBridged<QWidget>;
  w->control = this;
  w->setFocusPolicy(Qt::StrongFocus);
  AttachWidget(w);
}

void TCustomControl::Paint() {
  if (OnPaint) PaintWith(this, widget_, [this] { OnPaint(this); });
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* w = new TBridged<QWidget>;
  w->control = this;
  clickOnMouseUp_ = true;
  AttachWidget(w);
}

void TGraphicControl::Paint() {
  if (OnPaint) PaintWith(this, widget_, [this] { OnPaint(this); });
}
