#include "platform/vcl/CustomControl.h"

#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  auto* w = new TBridged<QWidget>;
  w->control = this;
  w->setFocusPolicy(Qt::StrongFocus);
  // The system tells a window of every move of the mouse over it, buttons
  // down or not; the toolkit only when tracking is on.
  w->setMouseTracking(true);
  AttachWidget(w);
  EnsureControlCanvas(this);
  paintsOnCanvas_ = true;
}

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* w = new TBridged<QWidget>;
  w->control = this;
  clickOnMouseUp_ = true;
  AttachWidget(w);
  EnsureControlCanvas(this);
  paintsOnCanvas_ = true;
}

void TGraphicControl::Paint() {
  if (OnPaint) OnPaint(this);
}
