/*
 * Wraps toolkit widgets as controls of this layer. Each constructor makes a TBridged widget,
 * points its control at the new object and hands it to AttachWidget; the small cast helpers are
 * unchecked and rely on widget_ being of that very class. Scroll, track and progress bars keep
 * range and position in the widget and read them back from it. The status bar paints its panels
 * from its own records. A tool bar gives its buttons their places, while a button takes pictures
 * and caption style from its parent bar and asks for a new arrangement when its style or AutoSize
 * changes.
 */
#include "platform/vcl/Bars.h"

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSize>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

// --- TScrollBar ---

namespace {
QScrollBar* SBar(QWidget* w) { return static_cast<QScrollBar*>(w); }
}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 121;
  height_ = 16;
  auto* w = new TBridged<QScrollBar>;
  w->control = this;
  w->setOrientation(Qt::Horizontal);
  w->setRange(0, 100);
  // A moved thumb repaints the bar alone: filled with its own background, the bar does not make
  // the control under it (a model view, repainted while it scrolls) paint again beneath it.
  w->setAutoFillBackground(true);
  // The toolkit sends this once the slider position has moved but before the value follows, so
  // OnScroll runs ahead of OnChange.
  QObject::connect(w, &QScrollBar::actionTriggered, [this, w](int action) {
    if (setting_) return;
    TScrollCode code = TScrollCode::scPosition;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = TScrollCode::scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = TScrollCode::scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = TScrollCode::scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = TScrollCode::scTop; break;
      case QAbstractSlider::SliderToMaximum: code = TScrollCode::scBottom; break;
      case QAbstractSlider::SliderMove: code = TScrollCode::scTrack; break;
      default: break;
    }
    int pos = w->sliderPosition();
    if (OnScroll) {
      OnScroll(this, code, pos);
      // The handler gets pos by reference and what it leaves there wins: a step to 41 that it
      // turns into 50 makes the value 50.
      w->setSliderPosition(pos);
    }
  });
  // A dragged thumb that is let go tells its final place, as a click on the
  // bar does.
  QObject::connect(w, &QScrollBar::sliderReleased, [this, w] {
    if (setting_ || !OnScroll) return;
    int pos = w->sliderPosition();
    OnScroll(this, TScrollCode::scPosition, pos);
    w->setSliderPosition(pos);
  });
  // Covers the user's changes; those made by SetParams are held back by setting_ and reported
  // there.
  QObject::connect(w, &QScrollBar::valueChanged, [this](int) {
    if (!setting_ && OnChange) OnChange(this);
  });
  AttachWidget(w);
}

// Only the direction changes; width and height stay as they were, so the caller resizes the bar.
void TScrollBar::SetKind(TScrollBarKind k) {
  kind_ = k;
  SBar(widget_)->setOrientation(k == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

int TScrollBar::Min() const { return SBar(widget_)->minimum(); }
// The toolkit's maximum is the last position of the thumb; ours counts the page.
int TScrollBar::Max() const { return SBar(widget_)->maximum() + std::max(0, pageSize_ - 1); }
int TScrollBar::Position() const { return SBar(widget_)->value(); }
void TScrollBar::SetMin(int v) { SetParams(Position(), v, Max()); }
void TScrollBar::SetMax(int v) { SetParams(Position(), Min(), v); }
void TScrollBar::SetPosition(int v) { SetParams(v, Min(), Max()); }

// Every change of range or position by code comes through here. setting_ silences the widget's own
// signals, because a new range can move the value before setValue moves it again; comparing with
// the old value afterwards gives one OnChange at most.
void TScrollBar::SetParams(int position, int min, int max) {
  auto* w = SBar(widget_);
  int old = w->value();
  setting_ = true;
  // The thumb stops a page short of the end: Max 100 with a page of 10 gives a toolkit maximum of
  // 91, and Max() adds the 9 back. A page larger than the range leaves the thumb the single
  // position min.
  w->setRange(min, std::max(min, max - std::max(0, pageSize_ - 1)));
  w->setValue(position);
  setting_ = false;
  if (w->value() != old && OnChange) OnChange(this);
}

int TScrollBar::SmallChange() const { return SBar(widget_)->singleStep(); }
void TScrollBar::SetSmallChange(int v) { SBar(widget_)->setSingleStep(v); }
int TScrollBar::LargeChange() const { return SBar(widget_)->pageStep(); }
void TScrollBar::SetLargeChange(int v) { SBar(widget_)->setPageStep(v); }

// The page also becomes the toolkit's page step, which LargeChange reads, so a different
// LargeChange has to be set after this call.
void TScrollBar::SetPageSize(int v) {
  // Read before pageSize_ changes, since Max() is worked out from it. Going from page 0 to 10 with
  // Max 100, a later read would give 109.
  int max = Max();
  pageSize_ = v;
  SBar(widget_)->setPageStep(std::max(1, v));
  // The shorter travel can push the position back: 95 becomes 91 in a range of 0 to 100 with a
  // page of 10, and OnChange tells of it.
  SetParams(Position(), Min(), max);
}

// --- TTrackBar ---

namespace {
QSlider* SL(QWidget* w) { return static_cast<QSlider*>(w); }
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = 45;
  auto* w = new TBridged<QSlider>;
  w->control = this;
  w->setOrientation(Qt::Horizontal);
  w->setRange(0, 10);
  w->setTickPosition(QSlider::TicksBelow);
  w->setTickInterval(1);
  // There is no guard as in the scroll bar: OnChange also runs when code sets the position, or
  // when a new limit forces the value to move.
  QObject::connect(w, &QSlider::valueChanged, [this](int) {
    if (OnChange) OnChange(this);
  });
  AttachWidget(w);
}

int TTrackBar::Min() const { return SL(widget_)->minimum(); }
int TTrackBar::Max() const { return SL(widget_)->maximum(); }
int TTrackBar::Position() const { return SL(widget_)->value(); }
// The toolkit keeps the limits in order: a minimum above the maximum takes the maximum up with it,
// and SetMax does the reverse.
void TTrackBar::SetMin(int v) { SL(widget_)->setMinimum(v); }
void TTrackBar::SetMax(int v) { SL(widget_)->setMaximum(v); }
void TTrackBar::SetPosition(int v) { SL(widget_)->setValue(v); }
int TTrackBar::Frequency() const { return SL(widget_)->tickInterval(); }
void TTrackBar::SetFrequency(int v) { SL(widget_)->setTickInterval(v); }

void TTrackBar::SetOrientation(TTrackBarOrientation o) {
  orientation_ = o;
  SL(widget_)->setOrientation(o == TTrackBarOrientation::trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

// --- TProgressBar ---

namespace {
QProgressBar* PB(QWidget* w) { return static_cast<QProgressBar*>(w); }
}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = 16;
  auto* w = new TBridged<QProgressBar>;
  w->control = this;
  w->setRange(0, 100);
  // A new toolkit bar stands at a reset value below its minimum; this makes Position start at 0.
  w->setValue(0);
  w->setTextVisible(false);
  AttachWidget(w);
}

int TProgressBar::Min() const { return PB(widget_)->minimum(); }
int TProgressBar::Max() const { return PB(widget_)->maximum(); }
int TProgressBar::Position() const { return PB(widget_)->value(); }
void TProgressBar::SetMin(int v) { PB(widget_)->setMinimum(v); }
void TProgressBar::SetMax(int v) { PB(widget_)->setMaximum(v); }
// The toolkit ignores a value outside the range, so without the clamp a step from 95 by 10 would
// leave the bar at 95 and not fill it to 100.
void TProgressBar::SetPosition(int v) { PB(widget_)->setValue(std::clamp(v, Min(), Max())); }

// --- TStatusBar ---

void TStatusPanel::SetText(const std::string& s) {
  // A panel made outside AddPanel has no bar and just keeps its values.
  text_ = s;
  if (bar_) bar_->Invalidate();
}

void TStatusPanel::SetWidth(int w) {
  width_ = w;
  if (bar_) bar_->Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  if (bar_) bar_->Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  width_ = 200;
  height_ = 19;
  auto* w = new TBridged<QWidget>;
  w->control = this;
  w->setAutoFillBackground(true);
  AttachWidget(w);
  align_ = TAlign::alBottom;
}

TStatusBar::~TStatusBar() = default;

// The bar owns the panel. The pointer returned stays good while more panels are added, since the
// vector moves only the owning pointers, and ends with ClearPanels or the bar.
TStatusPanel* TStatusBar::AddPanel() {
  auto p = std::make_unique<TStatusPanel>();
  p->bar_ = this;
  p->index_ = PanelCount();
  panels_.push_back(std::move(p));
  Invalidate();
  return panels_.back().get();
}

void TStatusBar::ClearPanels() {
  panels_.clear();
  Invalidate();
}

void TStatusBar::SetSimplePanel(bool v) {
  simplePanel_ = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& s) {
  simpleText_ = s;
  Invalidate();
}

// Sums the widths up to panel i. In a bar 200 wide, panels of 50, 80 and 50 give 0 to 48, 50 to
// 128 and 130 to 198: the last is stretched to 70, and 2 pixels part neighbours. An index out of
// range gives an empty rectangle.
TRect TStatusBar::PanelRect(int i) const {
  int x = 0;
  for (int k = 0; k < PanelCount(); ++k) {
    // The last panel takes the rest of the bar.
    int w = k == PanelCount() - 1 ? std::max(panels_[size_t(k)]->width_, width_ - x) : panels_[size_t(k)]->width_;
    if (k == i) return Rect(x, 2, x + w - 2, height_);
    x += w;
  }
  return {};
}

void TStatusBar::Paint() {
  QPainter p(widget_);
  p.setFont(ToQFont(font_));
  QColor dark = QApplication::palette().color(QPalette::Dark);
  QColor light = QApplication::palette().color(QPalette::Light);
  auto panel = [&](TRect r, const std::string& text, TAlignment a, TBevelCut bevel) {
    // Lines include their end points, so the box is made one pixel smaller each way to stay inside
    // the panel.
    QRect q(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    if (bevel != TBevelCut::bvNone) {
      // Dark on the top and left with light on the bottom and right looks sunken; a raised bevel
      // swaps the two.
      p.setPen(bevel == TBevelCut::bvLowered ? dark : light);
      p.drawLine(q.topLeft(), q.topRight());
      p.drawLine(q.topLeft(), q.bottomLeft());
      p.setPen(bevel == TBevelCut::bvLowered ? light : dark);
      p.drawLine(q.bottomLeft(), q.bottomRight());
      p.drawLine(q.topRight(), q.bottomRight());
    }
    p.setPen(ToQColor(font_.Color));
    int flags = Qt::AlignVCenter | (a == TAlignment::taCenter ? Qt::AlignHCenter : a == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    p.drawText(q.adjusted(3, 0, -3, 0), flags, QString::fromStdString(text));
  };
  // Without panels the bar is one sunken field across its width, showing the simple text in simple
  // mode and otherwise the caption.
  if (simplePanel_ || panels_.empty()) {
    panel(Rect(0, 2, width_, height_), simplePanel_ ? simpleText_ : caption_, TAlignment::taLeftJustify, TBevelCut::bvLowered);
    return;
  }
  for (int i = 0; i < PanelCount(); ++i) {
    TStatusPanel& sp = *panels_[size_t(i)];
    const TRect r = PanelRect(i);
    const bool own = sp.Style == TStatusPanelStyle::psOwnerDraw && OnDrawPanel;
    // An owner-drawn panel still gets its bevel here, only with no text; without a handler it is
    // drawn as a text panel.
    panel(r, own ? std::string() : sp.text_, sp.alignment_, sp.Bevel);
    if (!own || r.Width() <= 2 || r.Height() <= 2) continue;
    // The program draws the inside of the bevel on a canvas of its own.
    const TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    TRasterTarget target;
    // The picture is as large as the whole bar, so the client coordinates given to the handler fit
    // it without shifting.
    target.image = QImage(std::max(1, width_), std::max(1, height_), QImage::Format_RGB32);
    target.image.fill(ToQColor(color_));
    TCanvas canvas;
    BindCanvas(canvas, &target);
    canvas.Font.Assign(font_);
    canvas.Brush.Color = color_;
    // The handler draws through the bar's Canvas(), so the local one stands in for the call and
    // the former one must be back before canvas and target go out of scope.
    TCanvas* old = Canvas();
    SetCanvas(&canvas);
    OnDrawPanel(this, &sp, inner);
    SetCanvas(old);
    const QRect q(inner.Left, inner.Top, inner.Width(), inner.Height());
    // Only the inner part is copied, so drawing outside the rectangle can't spoil other panels.
    p.drawImage(q, target.image, q);
  }
}

// --- TToolBar ---

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  width_ = 200;
  height_ = 29;
  auto* w = new TBridged<QWidget>;
  w->control = this;
  AttachWidget(w);
  align_ = TAlign::alTop;
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (TControl* c : controls_)
    if (dynamic_cast<TToolButton*>(c)) ++n;
  return n;
}

// Counts tool buttons alone, separators included: with a button, an edit and a button on the bar,
// index 1 is the third control. The index goes down only when a button is met; past the last one
// the answer is nullptr.
TToolButton* TToolBar::Buttons(int i) const {
  for (TControl* c : controls_)
    if (auto* b = dynamic_cast<TToolButton*>(c); b && i-- == 0) return b;
  return nullptr;
}

void TToolBar::SetButtonWidth(int w) {
  buttonWidth_ = w;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int h) {
  buttonHeight_ = h;
  ArrangeButtons();
}

// The looks come first, because ArrangeButtons measures size hints that depend on caption and
// style.
void TToolBar::SetShowCaptions(bool v) {
  showCaptions_ = v;
  for (TControl* c : controls_)
    if (auto* b = dynamic_cast<TToolButton*>(c)) b->UpdateLook();
  ArrangeButtons();
}

void TToolBar::SetImages(TImageList* l) {
  images_ = l;
  for (TControl* c : controls_)
    if (auto* b = dynamic_cast<TToolButton*>(c)) b->UpdateLook();
}

// A button's look depends on its parent bar, so it is worked out again once the button is placed
// here.
void TToolBar::PlaceChildWidget(TControl* c) {
  TWinControl::PlaceChildWidget(c);
  if (auto* b = dynamic_cast<TToolButton*>(c)) b->UpdateLook();
  ArrangeButtons();
}

void TToolBar::AlignControls(int oldWidth, int oldHeight) {
  TWinControl::AlignControls(oldWidth, oldHeight);
  ArrangeButtons();
}

// Sets buttons side by side in the order of controls_, in one row without wrapping. With a button
// width of 23, a plain button, a separator and a drop-down button start at 0, 23 and 31, and the
// next at 66. Hidden buttons and other controls take no room.
void TToolBar::ArrangeButtons() {
  int x = 0;
  // Held up while bounds are set, since AlignControls itself ends in this method; it is a count,
  // so each raise needs its matching decrement.
  ++alignDisabled_;
  for (TControl* c : controls_) {
    auto* b = dynamic_cast<TToolButton*>(c);
    if (!b || !b->Visible()) continue;
    bool sep = b->Style() == TToolButtonStyle::tbsSeparator || b->Style() == TToolButtonStyle::tbsDivider;
    int w = sep ? 8 : b->Style() == TToolButtonStyle::tbsDropDown ? buttonWidth_ + 12 : buttonWidth_;
    if (!b->AutoSize() && !sep)
      w = b->Width();
    else if (showCaptions_ && !sep)
      w = std::max(w, b->Widget()->sizeHint().width());
    b->SetBounds(x, 2, w, buttonHeight_);
    // The ellipsis depends on the width just given, so the caption of a fixed-width button is cut
    // afresh.
    if (!b->AutoSize()) b->UpdateLook();
    x += w;
  }
  --alignDisabled_;
}

// --- TToolButton ---

namespace {
QToolButton* TB(QWidget* w) { return static_cast<QToolButton*>(w); }
}  // namespace

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner) {
  width_ = 23;
  height_ = 22;
  auto* w = new TBridged<QToolButton>;
  w->control = this;
  w->setAutoRaise(true);
  // A click leaves the keyboard focus where it was.
  w->setFocusPolicy(Qt::NoFocus);
  QObject::connect(w, &QToolButton::clicked, [this] { Click(); });
  AttachWidget(w);
}

// Rebuilds the widget's whole look from the fields and the parent bar, so it can be called again
// after any change.
void TToolButton::UpdateLook() {
  auto* w = TB(widget_);
  auto* bar = dynamic_cast<TToolBar*>(parent_);
  w->setIcon(ImageListIcon(bar ? bar->Images() : nullptr, imageIndex_));
  // The pictures show at the size of their list, not scaled to the style's.
  if (bar && bar->Images()) w->setIconSize(QSize(bar->Images()->Width(), bar->Images()->Height()));
  bool captions = bar && bar->ShowCaptions();
  w->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  if (w->icon().isNull()) w->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QString text = QString::fromStdString(StripHotkey(caption_));
  w->setText(text);
  if (!autoSize_ && !text.isEmpty()) {
    // The room the caption has is the width less what the button adds to it.
    const QFontMetrics metrics(w->font());
    // Measured with the full text already set. If the hint is 50 for a text of 40, the margins are
    // 10, and a button 40 wide leaves the caption 30.
    const int margins = w->sizeHint().width() - metrics.horizontalAdvance(text);
    w->setText(metrics.elidedText(text, Qt::ElideRight, std::max(0, width_ - margins)));
  }
  bool sep = style_ == TToolButtonStyle::tbsSeparator || style_ == TToolButtonStyle::tbsDivider;
  w->setEnabled(enabled_ && !sep);
  if (sep) w->setText(QString());
}

void TToolButton::SetStyle(TToolButtonStyle s) {
  style_ = s;
  TB(widget_)->setCheckable(s == TToolButtonStyle::tbsCheck);
  TB(widget_)->setPopupMode(s == TToolButtonStyle::tbsDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
  UpdateLook();
  if (auto* bar = dynamic_cast<TToolBar*>(parent_)) bar->ArrangeButtons();
}

// Releasing neighbours calls this again with false, which skips the group part, so the recursion
// ends there.
void TToolButton::SetDown(bool v) {
  down_ = v;
  // The toolkit refuses to check a button that isn't checkable, so a plain button becomes
  // checkable while it is held down.
  TB(widget_)->setCheckable(style_ == TToolButtonStyle::tbsCheck || v);
  TB(widget_)->setChecked(v);
  // Grouped check buttons next to each other are down one at a time.
  if (v && Grouped && style_ == TToolButtonStyle::tbsCheck && parent_) {
    std::vector<TControl*> list;
    for (int i = 0; i < parent_->ControlCount(); ++i) list.push_back(parent_->Controls(i));
    auto me = std::find(list.begin(), list.end(), this);
    // Answers whether the run goes on; a separator, another control or an ungrouped button ends
    // it. With A, B, separator, C, pressing A releases B and leaves C alone.
    auto clear = [&](auto it) {
      auto* b = dynamic_cast<TToolButton*>(*it);
      if (!b || !b->Grouped || b->style_ != TToolButtonStyle::tbsCheck) return false;
      if (b != this && b->down_) b->SetDown(false);
      return true;
    };
    for (auto it = me; it != list.end() && clear(it); ++it) {}
    // Looks at the control before the iterator, so the first one in the list is covered and begin
    // is never stepped past.
    for (auto it = me; it != list.begin() && clear(it - 1); --it) {}
  }
}

void TToolButton::SetAutoSize(bool v) {
  autoSize_ = v;
  UpdateLook();
  if (auto* bar = dynamic_cast<TToolBar*>(parent_)) bar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int i) {
  imageIndex_ = i;
  UpdateLook();
}

void TToolButton::SetCaption(const std::string& s) {
  caption_ = s;
  UpdateLook();
}

void TToolButton::Click() {
  // The toolkit has already flipped its own checked state, and SetDown brings it back in line: a
  // grouped button that was down stays down. It comes before the handlers, so they see the new
  // Down().
  if (style_ == TToolButtonStyle::tbsCheck) SetDown(Grouped ? true : !down_);
  // The menu item stands in only when the button has neither a handler nor an action of its own.
  if (MenuItem && !OnClick && !action_) {
    MenuItem->Click();
    return;
  }
  TControl::Click();
}

void TToolButton::ActionChanged() {
  TControl::ActionChanged();
  if (auto* a = dynamic_cast<TAction*>(action_)) {
    // Written to the field directly, as the UpdateLook at the end shows it.
    imageIndex_ = a->ImageIndex();
    if (style_ == TToolButtonStyle::tbsCheck || a->Checked()) SetDown(a->Checked());
  }
  UpdateLook();
}
