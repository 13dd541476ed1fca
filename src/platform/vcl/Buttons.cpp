#include "platform/vcl/Buttons.h"

#include "platform/vcl/Bridge.h"
#include "platform/vcl/Form.h"

#include <QCheckBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
template <class W>
W* Make(TControl* c) {
  auto* w = new TBridged<W>;
  w->control = c;
  return w;
}
}  // namespace

// --- TButton ---

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 75;
  height_ = 25;
  auto* w = Make<QPushButton>(this);
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, [this] { Click(); });
  AttachWidget(w);
}

void TButton::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QPushButton*>(widget_)->setText(QString::fromStdString(s));
}

void TButton::Click() {
  if (ModalResult != 0)
    if (TForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  static const char* captions[] = {"", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All"};
  static const int results[] = {0, mrOk, mrCancel, 0, mrYes, mrNo, 0, mrAbort, mrRetry, mrIgnore, mrAll};
  if (k == TBitBtnKind::bkCustom) return;
  SetCaption(captions[int(k)]);
  ModalResult = results[int(k)];
  Default = k == TBitBtnKind::bkOK || k == TBitBtnKind::bkYes;
  Cancel = k == TBitBtnKind::bkCancel || k == TBitBtnKind::bkNo;
}

void TBitBtn::SetGlyphFile(const std::string& fileName) {
  static_cast<QPushButton*>(widget_)->setIcon(QIcon(QString::fromStdString(fileName)));
}

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner) {
  width_ = 23;
  height_ = 22;
  auto* w = Make<QToolButton>(this);
  w->setFocusPolicy(Qt::NoFocus);
  QObject::connect(w, &QToolButton::clicked, [this] { Click(); });
  AttachWidget(w);
}

void TSpeedButton::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QToolButton*>(widget_)->setText(QString::fromStdString(s));
}

void TSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (!v && down_ && !AllowAllUp) {
    // The last button of a group stays down unless all may be up.
    bool other = false;
    if (parent_)
      for (int i = 0; i < parent_->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(parent_->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_ && b->down_)
          other = true;
    if (!other) {
      static_cast<QToolButton*>(widget_)->setChecked(true);
      return;
    }
  }
  down_ = v;
  auto* w = static_cast<QToolButton*>(widget_);
  w->setCheckable(groupIndex_ != 0);
  w->setChecked(v);
  if (v && parent_)
    for (int i = 0; i < parent_->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(parent_->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
        b->down_ = false;
        static_cast<QToolButton*>(b->widget_)->setChecked(false);
      }
}

void TSpeedButton::SetGroupIndex(int g) {
  groupIndex_ = g;
  static_cast<QToolButton*>(widget_)->setCheckable(g != 0);
}

void TSpeedButton::SetFlat(bool v) {
  flat_ = v;
  static_cast<QToolButton*>(widget_)->setAutoRaise(v);
}

void TSpeedButton::SetGlyphFile(const std::string& fileName) {
  glyphFile_ = fileName;
  static_cast<QToolButton*>(widget_)->setIcon(QIcon(QString::fromStdString(fileName)));
}

bool TSpeedButton::Pressed() const { return static_cast<QToolButton*>(widget_)->isDown(); }

void TSpeedButton::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_MOUSEENTER:
      if (!mouseInControl_ && enabled_ && !GetCaptureControl()) mouseInControl_ = true;
      break;
    case CM_MOUSELEAVE:
      if (mouseInControl_ && enabled_) {
        mouseInControl_ = false;
        widget_->setAttribute(Qt::WA_UnderMouse, false);
        widget_->update();
      }
      break;
    default: break;
  }
  TControl::WndProc(msg);
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) SetDown(AllowAllUp ? !down_ : true);
  TControl::Click();
}

// --- TCheckBox ---

namespace {
// Clicks go unchecked, checked, grayed (when grayed is allowed), unchecked.
class TCheckWidget : public TBridged<QCheckBox> {
 protected:
  void nextCheckState() override {
    Qt::CheckState s = checkState();
    if (s == Qt::Unchecked) setCheckState(Qt::Checked);
    else if (s == Qt::Checked && static_cast<TCheckBox*>(control)->AllowGrayed()) setCheckState(Qt::PartiallyChecked);
    else setCheckState(Qt::Unchecked);
  }
};
}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 97;
  height_ = 17;
  auto* w = new TCheckWidget;
  w->control = this;
  QObject::connect(w, &QCheckBox::stateChanged, [this](int) { Toggled(); });
  AttachWidget(w);
}

void TCheckBox::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QCheckBox*>(widget_)->setText(QString::fromStdString(s));
}

void TCheckBox::SetAllowGrayed(bool v) {
  allowGrayed_ = v;
  static_cast<QCheckBox*>(widget_)->setTristate(v);
}

void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  auto* w = static_cast<QCheckBox*>(widget_);
  // Grayed is a state code may set even when the user cannot reach it.
  if (s == TCheckBoxState::cbGrayed) w->setTristate(true);
  setting_ = true;
  state_ = s;
  w->setCheckState(s == TCheckBoxState::cbChecked ? Qt::Checked : s == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  setting_ = false;
  Click();
}

void TCheckBox::Toggled() {
  if (setting_) return;
  auto* w = static_cast<QCheckBox*>(widget_);
  Qt::CheckState q = w->checkState();
  // A user click never gives grayed unless grayed is allowed.
  if (q == Qt::PartiallyChecked && !allowGrayed_) {
    setting_ = true;
    w->setTristate(false);
    w->setCheckState(Qt::Checked);
    setting_ = false;
    q = Qt::Checked;
  }
  state_ = q == Qt::Checked ? TCheckBoxState::cbChecked : q == Qt::PartiallyChecked ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked;
  Click();
}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 113;
  height_ = 17;
  auto* w = Make<QRadioButton>(this);
  // Grouping by parent is ours: the toolkit's own exclusivity is off.
  w->setAutoExclusive(false);
  QObject::connect(w, &QRadioButton::toggled, [this](bool on) {
    if (setting_) return;
    if (on) SetChecked(true);
    else {
      // A click on a checked radio button leaves it checked.
      setting_ = true;
      static_cast<QRadioButton*>(widget_)->setChecked(true);
      setting_ = false;
    }
  });
  AttachWidget(w);
}

void TRadioButton::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QRadioButton*>(widget_)->setText(QString::fromStdString(s));
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) {
    setting_ = true;
    static_cast<QRadioButton*>(widget_)->setChecked(v);
    setting_ = false;
    return;
  }
  checked_ = v;
  setting_ = true;
  static_cast<QRadioButton*>(widget_)->setChecked(v);
  setting_ = false;
  if (!v) return;
  if (parent_)
    for (int i = 0; i < parent_->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(parent_->Controls(i)); r && r != this && r->checked_) r->SetChecked(false);
  Click();
}
