/*
 * Builds the label, panel, group, radio, bevel, shape, image, paint and scroll controls on top of
 * Qt widgets. Each constructor sets a default size, creates a bridged widget, points it back at
 * the control and attaches it, so later code can cast widget_ to the Qt class it was made from.
 * Setters store the value first and then either pass it to the widget or ask for a repaint. Panels
 * paint in Paint, while bevels and shapes paint in a WM_PAINT handler installed by their
 * constructor. The radio group and the scroll box also manage inner parts, whose layout is worked
 * out again when sizes or items change.
 */
#include "platform/vcl/Panels.h"

#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/Buttons.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

#include <algorithm>

namespace {
// The right and bottom lines are drawn last, so the corners they share with the left and top lines
// take the second colour. A QRect's right and bottom are its last pixels: one of width 10 at 0
// ends at 9, inside the rectangle.
void DrawEdge(QPainter& p, QRect r, bool raised) {
  QColor light = QApplication::palette().color(QPalette::Light);
  QColor dark = QApplication::palette().color(QPalette::Dark);
  p.setPen(raised ? light : dark);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// Values other than centre, right or bottom fall back to left and top.
Qt::Alignment QtAlign(TAlignment a, TTextLayout l) {
  Qt::Alignment h = a == TAlignment::taCenter ? Qt::AlignHCenter : a == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  Qt::Alignment v = l == TTextLayout::tlCenter ? Qt::AlignVCenter : l == TTextLayout::tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  return h | v;
}
}  // namespace

// --- TLabel ---

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  auto* w = new TBridged<QLabel>;
  w->control = this;
  clickOnMouseUp_ = true;
  AttachWidget(w);
  // Both calls work on widget_, so they come after AttachWidget.
  ApplyAlignment();
  Fit();
}

// caption_ keeps the text as given, ampersands included, and the widget gets the stripped text.
// "&File" shows as "File" and "A && B" as "A & B".
void TLabel::SetCaption(const std::string& s) {
  caption_ = s;
  // "&" marks the hot key in captions, as in buttons; "&&" is an ampersand.
  std::string shown;
  for (size_t i = 0; i < s.size(); ++i) {
    // An ampersand at the very end has nothing to mark, so it fails this test and is shown as it
    // is.
    if (s[i] == '&' && i + 1 < s.size()) {
      if (s[i + 1] == '&') shown += '&';
      ++i;
      if (s[i] != '&') shown += s[i];
      continue;
    }
    shown += s[i];
  }
  static_cast<QLabel*>(widget_)->setText(QString::fromStdString(shown));
  Fit();
}

// Sizes the label to Qt's hint for its present text and font; without autosize the bounds stay as
// they are. With word wrap the width is kept and just the height follows the hint. An empty
// caption still leaves at least one pixel each way.
void TLabel::Fit() {
  if (!autoSize_) return;
  auto* w = static_cast<QLabel*>(widget_);
  QSize s = w->sizeHint();
  if (wordWrap_) s.setWidth(width_);
  SetBounds(left_, top_, std::max(1, s.width()), std::max(1, s.height()));
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  Fit();
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  Fit();
}

void TLabel::ApplyAlignment() { static_cast<QLabel*>(widget_)->setAlignment(QtAlign(alignment_, layout_)); }

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  ApplyAlignment();
}

void TLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  ApplyAlignment();
}

void TLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  // The hint depends on the wrap mode, so the widget is told before Fit measures it.
  static_cast<QLabel*>(widget_)->setWordWrap(v);
  Fit();
}

void TLabel::SetTransparent(bool v) {
  transparent_ = v;
  widget_->setAutoFillBackground(!v);
}

// --- TPanel ---

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  width_ = 185;
  height_ = 41;
  auto* w = new TBridged<QFrame>;
  w->control = this;
  w->setAutoFillBackground(true);
  clickOnMouseUp_ = true;
  AttachWidget(w);
}

void TPanel::SetCaption(const std::string& s) {
  caption_ = s;
  widget_->update();
}

// Bevels and border take space from ClientRect, so a change needs a repaint and a new layout of
// the aligned children. SetAlignment moves the caption alone and skips Realign.
void TPanel::SetBevelOuter(TBevelCut b) {
  bevelOuter_ = b;
  widget_->update();
  Realign();
}

void TPanel::SetBevelInner(TBevelCut b) {
  bevelInner_ = b;
  widget_->update();
  Realign();
}

void TPanel::SetBevelWidth(int w) {
  bevelWidth_ = w;
  widget_->update();
  Realign();
}

void TPanel::SetBorderWidth(int w) {
  borderWidth_ = w;
  widget_->update();
  Realign();
}

void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  widget_->update();
}

// A bvSpace bevel counts in full although nothing is drawn for it. A new panel of 185 by 41 with
// one raised bevel of width 1 gives (1, 1, 184, 40). In a panel too small for its edges the
// maximum keeps right and bottom from falling below left and top.
TRect TPanel::ClientRect() const {
  // Aligned children stay inside the bevels and the border.
  int e = borderWidth_ + (bevelOuter_ != TBevelCut::bvNone ? bevelWidth_ : 0) + (bevelInner_ != TBevelCut::bvNone ? bevelWidth_ : 0);
  return Rect(e, e, std::max(e, width_ - e), std::max(e, height_ - e));
}

// Takes the same widths off the rectangle as ClientRect does, so the two must change together. A
// QPainter on a widget works during its paint event, which is why the setters call update() and do
// not draw.
void TPanel::Paint() {
  QPainter p(widget_);
  QRect r(0, 0, width_, height_);
  // Each round draws one ring and shrinks r by a pixel per side; bvSpace shrinks it without
  // drawing.
  auto bevel = [&](TBevelCut cut) {
    if (cut == TBevelCut::bvNone) return;
    for (int i = 0; i < bevelWidth_; ++i) {
      if (cut != TBevelCut::bvSpace) DrawEdge(p, r.adjusted(0, 0, -1, -1), cut == TBevelCut::bvRaised);
      r.adjust(1, 1, -1, -1);
    }
  };
  bevel(bevelOuter_);
  r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  bevel(bevelInner_);
  // By now r is what the bevels and the border leave, so the caption is placed inside them.
  if (!caption_.empty()) {
    p.setPen(ToQColor(font_.Color));
    p.setFont(ToQFont(font_));
    p.drawText(r, int(QtAlign(alignment_, TTextLayout::tlCenter)), QString::fromStdString(caption_));
  }
}

// --- TGroupBox ---

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  width_ = 185;
  height_ = 105;
  auto* w = new TBridged<QGroupBox>;
  w->control = this;
  AttachWidget(w);
}

void TGroupBox::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QGroupBox*>(widget_)->setTitle(QString::fromStdString(s));
}

// --- TRadioGroup ---

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TItemStrings>()) {
  tabStop_ = false;
  width_ = 185;
  height_ = 105;
  auto* w = new TBridged<QGroupBox>;
  w->control = this;
  AttachWidget(w);
  // Each button's handler holds its item's index, so an insert or a removal makes all buttons
  // anew; a changed text just needs a new caption.
  items_->InsertRow = [this](int, const std::string&) { Rebuild(); };
  items_->RemoveRow = [this](int) { Rebuild(); };
  items_->SetRow = [this](int i, const std::string& s) {
    if (i < int(buttons_.size())) buttons_[size_t(i)]->SetCaption(s);
  };
}

TRadioGroup::~TRadioGroup() {
  // These callbacks reach into this object, so they are unhooked before its members are destroyed.
  items_->InsertRow = nullptr;
  items_->RemoveRow = nullptr;
}

void TRadioGroup::SetCaption(const std::string& s) {
  caption_ = s;
  static_cast<QGroupBox*>(widget_)->setTitle(QString::fromStdString(s));
}

// The buttons have no owner, so the group deletes the old ones itself. The checked item is kept by
// position: when the list has become too short for it, the choice falls to -1.
void TRadioGroup::Rebuild() {
  for (TControl* b : buttons_) delete b;
  buttons_.clear();
  for (int i = 0; i < items_->Count(); ++i) {
    auto* b = new TRadioButton(nullptr);
    b->SetCaption(items_->Strings(i));
    b->SetParent(this);
    b->OnClick = [this, i](TObject*) {
      // SetItemIndex checks buttons too, and with setting_ on that neither changes the index nor
      // counts as the user's click.
      if (setting_) return;
      itemIndex_ = i;
      Click();
    };
    buttons_.push_back(b);
  }
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  SetItemIndex(itemIndex_);
  ArrangeButtons();
}

// Fills column by column. Five items in two columns need (5 + 2 - 1) / 2 = 3 rows, so item 4 lands
// in column 1, row 1. At 185 by 105 a column is 84 wide and a row 28 high, which puts that button
// at (92, 44), with its height capped at 20.
void TRadioGroup::ArrangeButtons() {
  int n = int(buttons_.size());
  if (n == 0) return;
  int cols = std::max(1, columns_);
  int rows = (n + cols - 1) / cols;
  int top = 16, bottom = 4, side = 8;
  int colWidth = (width_ - 2 * side) / cols;
  int rowHeight = std::max(1, (height_ - top - bottom) / rows);
  for (int i = 0; i < n; ++i) {
    int c = i / rows, r = i % rows;
    buttons_[size_t(i)]->SetBounds(side + c * colWidth, top + r * rowHeight, colWidth, std::min(rowHeight, 20));
  }
}

void TRadioGroup::Resize() {
  ArrangeButtons();
  TWinControl::Resize();
}

// An index outside the list unchecks all the buttons.
void TRadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  setting_ = true;
  for (int k = 0; k < int(buttons_.size()); ++k) static_cast<TRadioButton*>(buttons_[size_t(k)])->SetChecked(k == i);
  setting_ = false;
}

void TRadioGroup::SetColumns(int n) {
  columns_ = std::clamp(n, 1, 16);
  ArrangeButtons();
}

// --- TBevel ---

namespace {
class TPaintedWidget : public TBridged<QWidget> {};
}  // namespace

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner) {
  width_ = 50;
  height_ = 50;
  auto* w = new TPaintedWidget;
  w->control = this;
  AttachWidget(w);
  // Painting is done in the message handler below, so the bevel needs none of
  // its own class.
  SetMessageHandler(WM_PAINT, [this](TMessage& m) {
    // The default handling comes first, so that the bevel is drawn over it.
    DefaultHandler(m);
    QPainter p(widget_);
    QRect r(0, 0, width_ - 1, height_ - 1);
    bool raised = style_ == TBevelStyle::bsRaised;
    QColor light = QApplication::palette().color(QPalette::Light);
    QColor dark = QApplication::palette().color(QPalette::Dark);
    // Two parallel lines in opposite shades, one pixel apart, look like a groove or a ridge.
    auto line = [&](QPoint a, QPoint b, QPoint off) {
      p.setPen(raised ? light : dark);
      p.drawLine(a, b);
      p.setPen(raised ? dark : light);
      p.drawLine(a + off, b + off);
    };
    switch (shape_) {
      case TBevelShape::bsBox: DrawEdge(p, r, raised); break;
      case TBevelShape::bsFrame:
        DrawEdge(p, r.adjusted(0, 0, -1, -1), !raised);
        DrawEdge(p, r.adjusted(1, 1, 0, 0), raised);
        break;
      case TBevelShape::bsTopLine: line(QPoint(0, 0), QPoint(width_, 0), QPoint(0, 1)); break;
      // Starting two pixels up leaves room for the second line: at height 50 they run at 48 and
      // 49.
      case TBevelShape::bsBottomLine: line(QPoint(0, height_ - 2), QPoint(width_, height_ - 2), QPoint(0, 1)); break;
      case TBevelShape::bsLeftLine: line(QPoint(0, 0), QPoint(0, height_), QPoint(1, 0)); break;
      case TBevelShape::bsRightLine: line(QPoint(width_ - 2, 0), QPoint(width_ - 2, height_), QPoint(1, 0)); break;
      default: break;
    }
  });
}

void TBevel::SetShape(TBevelShape s) {
  shape_ = s;
  widget_->update();
}

void TBevel::SetStyle(TBevelStyle s) {
  style_ = s;
  widget_->update();
}

// --- TShape ---

TShape::TShape(TComponent* AOwner) : TControl(AOwner) {
  width_ = 65;
  height_ = 65;
  // A shape hears clicks as every control does.
  clickOnMouseUp_ = true;
  auto* w = new TPaintedWidget;
  w->control = this;
  AttachWidget(w);
  // Pen() and Brush() hand out references, so a caller can change them without a setter; these
  // hooks bring the repaint.
  pen_.OnChange = [this] { widget_->update(); };
  brush_.OnChange = [this] { widget_->update(); };
  SetMessageHandler(WM_PAINT, [this](TMessage& m) {
    DefaultHandler(m);
    QPainter p(widget_);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (pen_.Style == TPenStyle::psClear)
      p.setPen(Qt::NoPen);
    else
      p.setPen(QPen(ToQColor(pen_.Color), pen_.Width));
    if (brush_.Style == TBrushStyle::bsClear)
      p.setBrush(Qt::NoBrush);
    else
      p.setBrush(ToQColor(brush_.Color));
    // The outline straddles the rectangle's edge, so the shape shrinks by the pen's width to stay
    // inside the control. A size of 65 with a pen of 1 gives a rectangle of 64; without a pen the
    // fill gets all 65.
    int pw = pen_.Style == TPenStyle::psClear ? 0 : pen_.Width;
    QRect r(pw / 2, pw / 2, width_ - pw, height_ - pw);
    if (shape_ == TShapeType::stSquare || shape_ == TShapeType::stRoundSquare || shape_ == TShapeType::stCircle) {
      // Centres the largest square that fits: 99 by 59 becomes 59 by 59, moved 20 to the right.
      int s = std::min(r.width(), r.height());
      r = QRect(r.left() + (r.width() - s) / 2, r.top() + (r.height() - s) / 2, s, s);
    }
    switch (shape_) {
      case TShapeType::stEllipse: case TShapeType::stCircle: p.drawEllipse(r); break;
      case TShapeType::stRoundRect: case TShapeType::stRoundSquare:
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 4.0, std::min(r.width(), r.height()) / 4.0);
        break;
      default: p.drawRect(r); break;
    }
  });
}

void TShape::SetShape(TShapeType s) {
  shape_ = s;
  widget_->update();
}

// --- TImage ---

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
  width_ = 105;
  height_ = 105;
  auto* w = new TBridged<QLabel>;
  w->control = this;
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  clickOnMouseUp_ = true;
  AttachWidget(w);
}

bool TImage::LoadFromFile(const std::string& fileName) {
  QPixmap p(QString::fromStdString(fileName));
  // A file that cannot be read leaves the present picture in place.
  if (p.isNull()) return false;
  static_cast<QLabel*>(widget_)->setPixmap(p);
  return true;
}

bool TImage::Empty() const { return static_cast<QLabel*>(widget_)->pixmap().isNull(); }

void TImage::SetStretch(bool v) {
  stretch_ = v;
  static_cast<QLabel*>(widget_)->setScaledContents(v);
}

void TImage::SetCenter(bool v) {
  center_ = v;
  static_cast<QLabel*>(widget_)->setAlignment(v ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

// --- TPaintBox ---

TPaintBox::TPaintBox(TComponent* AOwner) : TControl(AOwner) {
  width_ = 105;
  height_ = 105;
  auto* w = new TPaintedWidget;
  w->control = this;
  // A paint box hears the pointer move without a button held, as every
  // control does (a picture shows a hand over the places it answers to).
  w->setMouseTracking(true);
  clickOnMouseUp_ = true;
  AttachWidget(w);
  EnsureControlCanvas(this);
  paintsOnCanvas_ = true;
}

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

// --- TScrollBox ---

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
  tabStop_ = false;
  width_ = 185;
  height_ = 41;
  auto* w = new TBridged<QScrollArea>;
  w->control = this;
  // The scroll area takes ownership of this inner widget. Its size is set by the WM_SIZE handler
  // below, hence setWidgetResizable(false).
  auto* inner = new QWidget;
  inner->resize(1, 1);
  w->setWidget(inner);
  w->setWidgetResizable(false);
  AttachWidget(w);
  SetMessageHandler(WM_SIZE, [this](TMessage& m) {
    DefaultHandler(m);
    // The inner widget grows to the farthest right and bottom edge of the children and is at least
    // the box less 4. In a box 185 wide, a child at 150 with width 100 makes it 250 wide, so the
    // box scrolls sideways.
    int r = width_ - 4, b = height_ - 4;
    for (TControl* c : controls_) {
      r = std::max(r, c->Left() + c->Width());
      b = std::max(b, c->Top() + c->Height());
    }
    ContainerWidget()->resize(r, b);
  });
}

QWidget* TScrollBox::ContainerWidget() const { return static_cast<QScrollArea*>(widget_)->widget(); }

void TScrollBox::SetVerticalOnly(bool v) {
  auto* area = static_cast<QScrollArea*>(widget_);
  area->setFrameShape(v ? QFrame::NoFrame : QFrame::StyledPanel);
  area->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

int TScrollBox::FrameWidth() const { return static_cast<QScrollArea*>(widget_)->frameWidth(); }

// A null control, or one without a widget, is ignored.
void TScrollBox::ScrollInView(TControl* c) {
  if (c && c->Widget()) static_cast<QScrollArea*>(widget_)->ensureWidgetVisible(c->Widget());
}
