#include "platform/vcl/Edits.h"

#include "platform/vcl/Bridge.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <climits>
#include <cmath>

// --- TEdit ---

namespace {
QLineEdit* LE(QWidget* w) { return static_cast<QLineEdit*>(w); }
}  // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 121;
  height_ = 21;
  defaultColor_ = clWindow;
  color_ = clWindow;
  auto* w = new TBridged<QLineEdit>;
  w->control = this;
  clickOnMouseUp_ = true;
  QObject::connect(w, &QLineEdit::textChanged, [this](const QString& t) {
    if (setting_) return;
    if (CharCase != TCharCase::ecNormal) {
      QString c = CharCase == TCharCase::ecUpperCase ? t.toUpper() : t.toLower();
      if (c != t) {
        int pos = LE(widget_)->cursorPosition();
        setting_ = true;
        LE(widget_)->setText(c);
        LE(widget_)->setCursorPosition(pos);
        setting_ = false;
      }
    }
    Modified = true;
    Change();
  });
  AttachWidget(w);
}

std::string TEdit::Caption() const { return LE(widget_)->text().toStdString(); }

void TEdit::SetCaption(const std::string& s) {
  QString q = QString::fromStdString(s);
  if (q == LE(widget_)->text()) return;
  setting_ = true;
  LE(widget_)->setText(q);
  setting_ = false;
  // Text set by code is a change too, as in the class library.
  Change();
}

void TEdit::SetMaxLength(int n) {
  maxLength_ = n;
  LE(widget_)->setMaxLength(n > 0 ? n : 32767);
}

void TEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  LE(widget_)->setReadOnly(v);
}

void TEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  LE(widget_)->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int TEdit::SelStart() const {
  auto* w = LE(widget_);
  return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

void TEdit::SetSelStart(int i) { LE(widget_)->setCursorPosition(i); }

int TEdit::SelLength() const { return int(LE(widget_)->selectedText().size()); }

void TEdit::SetSelLength(int n) { LE(widget_)->setSelection(SelStart(), n); }

std::string TEdit::SelText() const { return LE(widget_)->selectedText().toStdString(); }

void TEdit::SelectAll() { LE(widget_)->selectAll(); }

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

// --- TMemo ---

namespace {
QPlainTextEdit* PE(QWidget* w) { return static_cast<QPlainTextEdit*>(w); }
}  // namespace

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TItemStrings>()) {
  width_ = 185;
  height_ = 89;
  defaultColor_ = clWindow;
  color_ = clWindow;
  auto* w = new TBridged<QPlainTextEdit>;
  w->control = this;
  clickOnMouseUp_ = true;
  w->setTabChangesFocus(true);
  // The widget holds the text; the lines follow it on every change.
  auto rewrite = [this, w] {
    if (setting_) return;
    setting_ = true;
    std::string t = lines_->Text();
    if (!t.empty() && t.back() == '\n') t.pop_back();
    w->setPlainText(QString::fromStdString(t));
    setting_ = false;
  };
  lines_->InsertRow = [this, w, rewrite](int i, const std::string& s) {
    // Lines added at the end (a trace, a log) are appended, not rewritten.
    bool empty = w->document()->isEmpty();
    if (setting_ || (!(empty && i == 0) && i != w->blockCount())) return rewrite();
    setting_ = true;
    if (empty && i == 0 && lines_->Count() == 1)
      w->setPlainText(QString::fromStdString(s));
    else if (!empty || i > 0)
      w->appendPlainText(QString::fromStdString(s));
    else
      setting_ = false, rewrite();
    setting_ = false;
  };
  lines_->RemoveRow = [rewrite](int) { rewrite(); };
  lines_->SetRow = [rewrite](int, const std::string&) { rewrite(); };
  QObject::connect(w, &QPlainTextEdit::textChanged, [this] {
    if (setting_) return;
    PullText();
    Modified = true;
    if (OnChange) OnChange(this);
  });
  AttachWidget(w);
}

TMemo::~TMemo() { lines_->InsertRow = nullptr; }

void TMemo::PullText() {
  setting_ = true;
  lines_->SetText(PE(widget_)->toPlainText().toStdString());
  setting_ = false;
}

std::string TMemo::Caption() const { return PE(widget_)->toPlainText().toStdString(); }

void TMemo::SetCaption(const std::string& s) {
  setting_ = true;
  PE(widget_)->setPlainText(QString::fromStdString(s));
  lines_->SetText(s);
  setting_ = false;
  if (OnChange) OnChange(this);
}

void TMemo::SetReadOnly(bool v) {
  readOnly_ = v;
  PE(widget_)->setReadOnly(v);
}

void TMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  PE(widget_)->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
  bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
  PE(widget_)->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  PE(widget_)->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SelectAll() { PE(widget_)->selectAll(); }

// --- TSpinEdit ---

namespace {
QSpinBox* SB(QWidget* w) { return static_cast<QSpinBox*>(w); }
}  // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 121;
  height_ = 22;
  auto* w = new TBridged<QSpinBox>;
  w->control = this;
  w->setRange(INT_MIN, INT_MAX);
  QObject::connect(w, &QSpinBox::valueChanged, [this](int) {
    if (!setting_ && OnChange) OnChange(this);
  });
  AttachWidget(w);
}

int TSpinEdit::Value() const { return SB(widget_)->value(); }

void TSpinEdit::SetValue(int v) {
  if (v == Value()) return;
  SB(widget_)->setValue(v);
}

// MinValue = MaxValue means no limits, as in the class library.
void TSpinEdit::ApplyRange() {
  setting_ = true;
  if (min_ == max_ || min_ > max_)
    SB(widget_)->setRange(INT_MIN, INT_MAX);
  else
    SB(widget_)->setRange(min_, max_);
  setting_ = false;
}

void TSpinEdit::SetMinValue(int v) {
  min_ = v;
  ApplyRange();
}

void TSpinEdit::SetMaxValue(int v) {
  max_ = v;
  ApplyRange();
}

void TSpinEdit::SetIncrement(int v) {
  increment_ = v;
  SB(widget_)->setSingleStep(v);
}

std::string TSpinEdit::Caption() const { return SB(widget_)->text().toStdString(); }

void TSpinEdit::SetCaption(const std::string& s) {
  try {
    SetValue(std::stoi(s));
  } catch (const std::exception&) {
  }
}

// --- dates ---

namespace {
// Days from 0001-01-01 (proleptic Gregorian) to the given date.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return double(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t z = int64_t(std::floor(dt)) + DaysFromCivil(1899, 12, 30) + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(y + (month <= 2));
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 186;
  height_ = 21;
  auto* w = new TBridged<QDateEdit>;
  w->control = this;
  w->setCalendarPopup(true);
  w->setDate(QDate::currentDate());
  QObject::connect(w, &QDateEdit::dateChanged, [this](QDate) {
    if (!setting_ && OnChange) OnChange(this);
  });
  AttachWidget(w);
}

TDateTime TDateTimePicker::Date() const {
  QDate d = static_cast<QDateEdit*>(widget_)->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TDateTimePicker::SetDate(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  setting_ = true;
  static_cast<QDateEdit*>(widget_)->setDate(QDate(y, m, day));
  setting_ = false;
}
