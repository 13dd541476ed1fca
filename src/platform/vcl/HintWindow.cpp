#include "platform/vcl/HintWindow.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"

#include <QFontMetrics>
#include <QLabel>

THintWindow::THintWindow(TComponent* AOwner) : TControl(AOwner) {
  auto* w = new TBridged<QLabel>;
  w->control = this;
  w->setWindowFlags(Qt::ToolTip);
  w->setMargin(2);
  w->setFrameStyle(QFrame::Box | QFrame::Plain);
  w->setAutoFillBackground(true);
  AttachWidget(w);
  color_ = Application->HintColor;
  ColorChanged();
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  auto* w = static_cast<QLabel*>(widget_);
  caption_ = hint;
  w->setText(QString::fromStdString(hint));
  left_ = rect.Left;
  top_ = rect.Top;
  width_ = rect.Width();
  height_ = rect.Height();
  w->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  w->show();
  visible_ = true;
}

void THintWindow::ReleaseHandle() {
  widget_->hide();
  visible_ = false;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) const {
  QFontMetrics fm(widget_->font());
  QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, QString::fromStdString(hint));
  return Rect(0, 0, r.width() + 8, r.height() + 6);
}

bool THintWindow::Active() const { return widget_->isVisible(); }
