/*
 * Implements list boxes, check list boxes and combo boxes on top of Qt widgets. Edits of the item
 * list reach the widget through the InsertRow, RemoveRow and SetRow hooks, which keep the row
 * numbers equal on both sides. Where code changes rows or the selection, syncing_ is raised so
 * that the Qt signals this causes are not taken for the user's actions. Owner drawing runs from
 * the widget's paint through TOwnerDrawDelegate to DrawItem, with the control's canvas exchanged
 * for the length of the call. Combo boxes add a widget class of their own for the drop-down list
 * and the closed field.
 */
#include "platform/vcl/Lists.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/LineEdit.h"
#include "platform/vcl/OwnerDraw.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <optional>

void TOwnerDrawDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  auto& hooks = PainterCanvasHooks();
  // Without a Begin hook there is no canvas to hand out, so the row falls through to Qt's own
  // painting at the end.
  if ((Draw || DrawIndex) && hooks.Begin) {
    uint16_t state = 0;
    // The bits are those of TOwnerDrawStateFlag: odSelected 1, odDisabled 4, odFocused 16. A
    // chosen row with the focus gives 1 | 16 = 17.
    if (o.state & QStyle::State_Selected) state |= 1;
    if (!(o.state & QStyle::State_Enabled)) state |= 4;
    if (o.state & QStyle::State_HasFocus) state |= 16;
    // The canvas covers this item only: what it shows of the back buffer
    // is the item's rectangle.
    p->save();
    p->setClipRect(o.rect, Qt::IntersectClip);
    TCanvas* c = hooks.Begin(p, control_);
    TCanvas* old = control_->Canvas();
    control_->SetCanvas(c);
    if (c && (state & 1)) {
      // A chosen item is drawn in the highlight colours unless the handler
      // says otherwise.
      c->Brush.Color = clHighlight;
      c->Font.Color = clHighlightText;
    }
    QRect r = o.rect;
    // QRect::right() is the last pixel inside, while TRect ends one past it: a row at 0 that is
    // 100 wide has right() 99 and becomes Right = 100.
    TRect rect = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    bool drawn = DrawIndex ? DrawIndex(i, rect, state) : Draw(i.row(), rect, state);
    std::optional<TFont> font;
    TColor brush = clWindow;
    // The handler declined to draw but may have set font and brush. They are copied now, while the
    // canvas is still bound, for the default drawing further down.
    if (!drawn && DefaultUsesCanvas && c) {
      font = c->Font;
      brush = c->Brush.Color;
    }
    // The old canvas goes back before End, so the control never points at a canvas whose painting
    // has ended.
    control_->SetCanvas(old);
    if (hooks.End) hooks.End(c);
    p->restore();
    if (drawn) return;
    if (font) {
      QStyleOptionViewItem opt(o);
      opt.font = ToQFont(*font);
      opt.fontMetrics = QFontMetrics(opt.font);
      QColor fg = ToQColor(font->Color), bg = ToQColor(brush);
      // The style takes Text for a plain row and HighlightedText for a chosen one; setting both
      // makes the handler's font colour count in either case.
      opt.palette.setColor(QPalette::Text, fg);
      opt.palette.setColor(QPalette::HighlightedText, fg);
      opt.palette.setColor(QPalette::Highlight, bg);
      // The Highlight entry only serves chosen rows, so the brush colour is filled in here for the
      // others too.
      p->fillRect(o.rect, bg);
      QStyledItemDelegate::paint(p, opt, i);
      return;
    }
  }
  QStyledItemDelegate::paint(p, o, i);
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QSize s = QStyledItemDelegate::sizeHint(o, i);
  // A height of 0 or less keeps Qt's own size. The Height callbacks below return 0 for the styles
  // that are not owner-drawn.
  if (Height) {
    int h = Height(i.row());
    if (h > 0) s.setHeight(h);
  }
  return s;
}

namespace {
QListWidget* LW(QWidget* w) { return static_cast<QListWidget*>(w); }
QComboBox* CB(QWidget* w) { return static_cast<QComboBox*>(w); }
}  // namespace

// --- TListBox ---

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TItemStrings>()) {
  width_ = 121;
  height_ = 97;
  defaultColor_ = clWindow;
  color_ = clWindow;
  auto* w = new TBridged<QListWidget>;
  w->control = this;
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  // A list box scrolls sideways only when asked to (it has no scroll width
  // here): a row wider than the list is cut at its edge.
  w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A list box hears every move of the mouse over it, with or without a
  // button down (lists that mark the rows under the mouse need the moves).
  w->viewport()->setMouseTracking(true);
  items_->InsertRow = [this, w](int i, const std::string& s) {
    syncing_ = true;
    w->insertItem(i, QString::fromStdString(s));
    // Runs while syncing_ is still set, so the check state that TCheckListBox gives a new row does
    // not count as a click.
    RowInserted(i);
    syncing_ = false;
  };
  items_->RemoveRow = [this, w](int i) {
    syncing_ = true;
    // Has to be read before the row is taken out, because Qt then moves the current row to a
    // neighbour. takeItem hands the row over to the caller, hence the delete.
    bool chosen = w->item(i)->isSelected() || w->currentRow() == i;
    delete w->takeItem(i);
    // Removing the chosen item leaves none chosen.
    if (chosen && !multiSelect_) {
      w->setCurrentItem(nullptr);
      w->clearSelection();
    }
    syncing_ = false;
  };
  items_->SetRow = [w](int i, const std::string& s) { w->item(i)->setText(QString::fromStdString(s)); };
  // A user's choice is a click; a choice made by code is not.
  QObject::connect(w, &QListWidget::itemSelectionChanged, [this] {
    if (!syncing_) Click();
  });
  auto* d = new TOwnerDrawDelegate(w, this);
  d->Draw = [this](int row, TRect r, uint16_t state) {
    // Returning false tells the delegate that nothing was drawn, and Qt paints the row.
    if (style_ == TListBoxStyle::lbStandard) return false;
    DrawItem(row, r, state);
    return true;
  };
  d->Height = [this](int row) {
    if (style_ == TListBoxStyle::lbStandard) return 0;
    int h = itemHeight_;
    if (style_ == TListBoxStyle::lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, row, h);
    return h;
  };
  w->setItemDelegate(d);
  AttachWidget(w);
  // Item and measuring handlers use the canvas, in paint events and out.
  EnsureControlCanvas(this);
}

TListBox::~TListBox() {
  items_->InsertRow = nullptr;
}

// With multiple selection this is the current row, chosen or not. Otherwise the selection is
// asked, since Qt can have a current row that is not selected.
int TListBox::ItemIndex() const {
  auto* w = LW(widget_);
  if (multiSelect_) return w->currentRow();
  auto sel = w->selectedItems();
  return sel.isEmpty() ? -1 : w->row(sel.first());
}

// An index outside the list clears the choice instead of failing. Click() is not called for a
// choice made here.
void TListBox::SetItemIndex(int i) {
  auto* w = LW(widget_);
  syncing_ = true;
  if (i < 0 || i >= items_->Count()) {
    w->setCurrentItem(nullptr);
    w->clearSelection();
  } else {
    // With multiple selection only the current row moves and the chosen rows stay as they are;
    // otherwise row i replaces the old choice.
    w->setCurrentRow(i, multiSelect_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    w->scrollToItem(w->item(i));
  }
  syncing_ = false;
}

void TListBox::SetMultiSelect(bool v) {
  multiSelect_ = v;
  // ExtendedSelect is a plain field read at this moment, so it has to be set before this call to
  // take effect.
  LW(widget_)->setSelectionMode(v ? (ExtendedSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection)
                                  : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int i) const {
  items_->Strings(i);  // range check
  return LW(widget_)->item(i)->isSelected();
}

void TListBox::SetSelected(int i, bool v) {
  items_->Strings(i);
  syncing_ = true;
  if (!multiSelect_ && v) LW(widget_)->clearSelection();
  LW(widget_)->item(i)->setSelected(v);
  syncing_ = false;
}

// A list with single selection answers -1 rather than 0 or 1, so callers must not use the result
// as a plain count.
int TListBox::SelCount() const { return multiSelect_ ? int(LW(widget_)->selectedItems().size()) : -1; }

void TListBox::SetStyle(TListBoxStyle s) {
  style_ = s;
  // With uniform sizes Qt measures one row and uses its height for the rest, which would defeat a
  // different height per row.
  LW(widget_)->setUniformItemSizes(s != TListBoxStyle::lbOwnerDrawVariable);
  // The style decides what the Height callback returns, so the rows are laid out again to have it
  // asked.
  LW(widget_)->doItemsLayout();
}

void TListBox::SetBorderStyle(TBorderStyle b) {
  borderStyle_ = b;
  LW(widget_)->setFrameShape(b == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  if (TCanvas* c = Canvas()) {
    c->FillRect(rect);
    if (index >= 0 && index < items_->Count()) c->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
  }
}

// Shows only in the owner-drawn styles; for lbStandard the Height callback returns 0 and Qt's own
// height stays.
void TListBox::SetItemHeight(int h) {
  itemHeight_ = h;
  LW(widget_)->doItemsLayout();
}

// Probes the viewport near its top left corner. An empty list gives 0 as well, so the result alone
// does not prove that a row exists.
int TListBox::TopIndex() const {
  QListWidgetItem* it = LW(widget_)->itemAt(2, 2);
  return it ? LW(widget_)->row(it) : 0;
}

void TListBox::SetTopIndex(int i) {
  if (i >= 0 && i < items_->Count()) LW(widget_)->scrollToItem(LW(widget_)->item(i), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(TPoint p, bool existing) const {
  auto* w = LW(widget_);
  // Client points count from the widget's corner but itemAt expects viewport points. With a frame
  // one pixel wide, (5, 1) becomes (5, 0).
  QPoint vp = w->viewport()->mapFrom(w, QPoint(p.x, p.y));
  QListWidgetItem* it = w->itemAt(vp);
  if (it) return w->row(it);
  // Below the last row a caller that accepts no item gets Count(): 3 in a list of three, which is
  // one past the last valid index.
  return existing ? -1 : items_->Count();
}

TRect TListBox::ItemRect(int i) const {
  auto* w = LW(widget_);
  if (i < 0 || i >= items_->Count()) return {};
  QRect r = w->visualItemRect(w->item(i));
  // The opposite shift to the one in ItemAtPos: from viewport to client coordinates.
  r.translate(w->viewport()->pos());
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// --- TCheckListBox ---

TCheckListBox::TCheckListBox(TComponent* AOwner) : TListBox(AOwner) {
  // Qt sends itemChanged for a mark set by code as well; syncing_, raised during SetState and row
  // inserts, keeps those from OnClickCheck.
  QObject::connect(LW(widget_), &QListWidget::itemChanged, [this](QListWidgetItem*) {
    if (!syncing_ && OnClickCheck) OnClickCheck(this);
  });
}

void TCheckListBox::RowInserted(int i) {
  QListWidgetItem* it = LW(widget_)->item(i);
  it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Unchecked);
}

TCheckBoxState TCheckListBox::State(int i) const {
  items_->Strings(i);
  Qt::CheckState s = LW(widget_)->item(i)->checkState();
  return s == Qt::Checked ? TCheckBoxState::cbChecked : s == Qt::PartiallyChecked ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked;
}

void TCheckListBox::SetState(int i, TCheckBoxState s) {
  items_->Strings(i);
  syncing_ = true;
  LW(widget_)->item(i)->setCheckState(s == TCheckBoxState::cbChecked ? Qt::Checked : s == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  syncing_ = false;
}

bool TCheckListBox::ItemEnabled(int i) const {
  items_->Strings(i);
  return LW(widget_)->item(i)->flags() & Qt::ItemIsEnabled;
}

void TCheckListBox::SetItemEnabled(int i, bool v) {
  items_->Strings(i);
  QListWidgetItem* it = LW(widget_)->item(i);
  it->setFlags(v ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

// --- TComboBox ---

namespace {
class TComboWidget : public TBridged<QComboBox> {
 public:
  // Set to null by the TComboBox destructor, as the widget can still get calls after that; hence
  // the tests before use.
  TComboBox* combo = nullptr;
  void showPopup() override {
    // Comes before the width is read and the list is shown, so an OnDropDown handler can still
    // fill the items or call SetDroppedWidth for this opening.
    if (combo) combo->DoDropDown();
    if (combo) view()->setMinimumWidth(std::max(0, combo->DroppedWidth()));
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // The key that closed the list may still reach the combo itself: until
    // events are handled again, it stays the list's key, not the dialog's.
    listKeyPending = true;
    QTimer::singleShot(0, this, [this] { listKeyPending = false; });
    // The list is hidden first, so an OnCloseUp handler already finds it closed.
    QComboBox::hidePopup();
    if (combo) combo->DoCloseUp();
  }
  bool listKeyPending = false;

 protected:
  // An owner-drawn combo without an edit part shows its chosen item through
  // the owner's drawing too, in the edit-part state.
  void paintEvent(QPaintEvent* e) override {
    auto& hooks = PainterCanvasHooks();
    // The comparison relies on the order of TComboBoxStyle, where the two owner-drawn styles come
    // last.
    if (!combo || isEditable() || combo->Style() < TComboBoxStyle::csOwnerDrawFixed || !hooks.Begin) {
      QComboBox::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws only frame and arrow here; text and icon are left out because DrawItem fills
    // the field.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    TCanvas* c = hooks.Begin(&p, combo);
    TCanvas* old = combo->Canvas();
    combo->SetCanvas(c);
    TRect rect = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    uint16_t state = odComboBoxEdit;
    // A focused, enabled field gives 4096 | 1 | 16 = 4113.
    if (hasFocus()) state |= odSelected | odFocused;
    if (!isEnabled()) state |= odDisabled;
    if (c) {
      c->Brush.Color = (state & odSelected) ? clHighlight : combo->Color();
      c->Font.Assign(combo->Font());
      if (state & odSelected) c->Font.Color = clHighlightText;
      // With nothing chosen the index is -1, so the field is only filled and the handler is not
      // called for an item that does not exist.
      if (currentIndex() >= 0)
        combo->DrawItem(currentIndex(), rect, state);
      else
        c->FillRect(rect);
    }
    combo->SetCanvas(old);
    if (hooks.End) hooks.End(c);
    p.restore();
  }
};
}  // namespace

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TItemStrings>()) {
  width_ = 145;
  height_ = 21;
  auto* w = new TComboWidget;
  w->control = this;
  w->combo = this;
  w->setEditable(true);
  w->setInsertPolicy(QComboBox::NoInsert);
  items_->InsertRow = [this, w](int i, const std::string& s) {
    syncing_ = true;
    // Holds what the user typed while no item was current. Qt would make the first item inserted
    // into an empty combo current and show its text; the index goes back to -1 and then the text
    // is restored, in that order, because -1 empties the edit part.
    QString keep = w->isEditable() ? w->currentText() : QString();
    int idx = w->currentIndex();
    w->insertItem(i, QString::fromStdString(s));
    // Inserting into an empty combo must not select the new item.
    if (idx < 0) w->setCurrentIndex(-1);
    if (w->isEditable() && idx < 0) w->setEditText(keep);
    syncing_ = false;
  };
  items_->RemoveRow = [this, w](int i) {
    syncing_ = true;
    QString keep = w->currentText();
    // Read before the removal, since Qt picks a neighbour when the current item goes. Removing the
    // current item leaves none chosen; removing another one keeps the typed text.
    bool wasCurrent = w->currentIndex() == i;
    w->removeItem(i);
    if (wasCurrent) w->setCurrentIndex(-1);
    if (w->isEditable() && !wasCurrent) w->setEditText(keep);
    syncing_ = false;
  };
  items_->SetRow = [w](int i, const std::string& s) { w->setItemText(i, QString::fromStdString(s)); };
  // Qt sends activated for a user's choice even if the same item is picked again, so OnSelect,
  // Click and Change run then too, in this order.
  QObject::connect(w, &QComboBox::activated, [this](int) {
    if (syncing_) return;
    if (OnSelect) OnSelect(this);
    Click();
    Change();
  });
  auto* d = new TOwnerDrawDelegate(w, this);
  d->Draw = [this](int row, TRect r, uint16_t state) {
    if (style_ < TComboBoxStyle::csOwnerDrawFixed) return false;
    DrawItem(row, r, state);
    return true;
  };
  d->Height = [this](int row) {
    if (style_ < TComboBoxStyle::csOwnerDrawFixed) return 0;
    int h = ItemHeight;
    if (style_ == TComboBoxStyle::csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, row, h);
    return h;
  };
  w->setItemDelegate(d);
  AttachWidget(w);
  // Item and measuring handlers use the canvas, in paint events and out.
  EnsureControlCanvas(this);
  // Works on widget_, so it has to follow AttachWidget. It also replaces Qt's own line edit with a
  // TLineEditWidget.
  SetStyle(TComboBoxStyle::csDropDown);
}

TComboBox::~TComboBox() {
  // The widget hides on its way out and would tell a combo that is no more.
  static_cast<TComboWidget*>(widget_)->combo = nullptr;
  items_->InsertRow = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  style_ = s;
  auto* w = CB(widget_);
  bool editable = s == TComboBoxStyle::csDropDown || s == TComboBoxStyle::csSimple;
  syncing_ = true;
  int idx = w->currentIndex();
  w->setEditable(editable);
  w->setCurrentIndex(idx);
  syncing_ = false;
  if (editable) {
    // Qt drops the line edit when the combo stops being editable and makes a plain one when it is
    // editable again. Going from csDropDown to csSimple keeps the present one. setLineEdit takes
    // ownership of the new object.
    if (!dynamic_cast<TLineEditWidget*>(w->lineEdit())) {
      auto* line = new TLineEditWidget;
      line->target = this;
      w->setLineEdit(line);
    }
    w->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    // SetStyle can run repeatedly on the same line edit; the mark on it prevents a second
    // connection, which would call Change twice for one edit.
    if (!w->lineEdit()->property("korvanConnected").toBool()) {
      w->lineEdit()->setProperty("korvanConnected", true);
      QObject::connect(w->lineEdit(), &QLineEdit::textEdited, [this](const QString&) {
        if (!syncing_) Change();
      });
    }
    WatchChildWidgets(this, w);
  }
}

// Qt keeps its current index while the user types: with "Red" current and "Re" in the edit part
// the result is -1, and typing the "d" again brings the index back.
int TComboBox::ItemIndex() const {
  auto* w = CB(widget_);
  int i = w->currentIndex();
  // Typed text that is not the current item's leaves no item chosen.
  if (i >= 0 && w->isEditable() && w->currentText() != w->itemText(i)) return -1;
  return i;
}

void TComboBox::SetItemIndex(int i) {
  auto* w = CB(widget_);
  syncing_ = true;
  w->setCurrentIndex(i >= 0 && i < items_->Count() ? i : -1);
  // If no item was current, setting -1 changes nothing for Qt and typed text would stay, so it is
  // cleared separately.
  if (i < 0 && w->isEditable()) w->setEditText(QString());
  syncing_ = false;
}

std::string TComboBox::Caption() const {
  auto* w = CB(widget_);
  return w->currentText().toStdString();
}

void TComboBox::SetCaption(const std::string& s) {
  auto* w = CB(widget_);
  syncing_ = true;
  int i = w->findText(QString::fromStdString(s), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (w->isEditable()) {
    // The index comes first because changing it overwrites the edit text; with no match it is -1
    // and the text set next still stands. Without an edit part, text that matches no item is
    // ignored.
    w->setCurrentIndex(i);
    w->setEditText(QString::fromStdString(s));
  } else if (i >= 0) {
    w->setCurrentIndex(i);
  }
  // Text set by code is no change by the user: OnChange stays quiet.
  syncing_ = false;
}

void TComboBox::SetDropDownCount(int n) {
  dropDownCount_ = n;
  CB(widget_)->setMaxVisibleItems(n);
}

bool TComboBox::DroppedDown() const { return CB(widget_)->view()->isVisible(); }

void TComboBox::SetDroppedDown(bool v) {
  if (v)
    CB(widget_)->showPopup();
  else
    CB(widget_)->hidePopup();
}

void TComboBox::SetMaxLength(int n) {
  // Kept even when there is no edit part, so that SetStyle can apply it to a later one. A value of
  // 0 or less means Qt's default of 32767.
  maxLength_ = n;
  if (QLineEdit* e = CB(widget_)->lineEdit()) e->setMaxLength(n > 0 ? n : 32767);
}

void TComboBox::Clear() {
  items_->Clear();
  // Removing items leaves typed text in place, so this call is what empties the edit part.
  SetItemIndex(-1);
}

void TComboBox::SelectAll() {
  if (QLineEdit* e = CB(widget_)->lineEdit()) e->selectAll();
}

int TComboBox::SelStart() const {
  QLineEdit* e = CB(widget_)->lineEdit();
  if (!e) return 0;
  // The cursor may stand at either end of a selection. Selecting backwards from 3 to 1 leaves it
  // at 1, forwards at 3, and both report 1.
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TComboBox::SetSelStart(int i) {
  // Moving the cursor drops the selection, so set the start first and the length after it.
  if (QLineEdit* e = CB(widget_)->lineEdit()) e->setCursorPosition(i);
}

int TComboBox::SelLength() const {
  QLineEdit* e = CB(widget_)->lineEdit();
  return e ? int(e->selectedText().size()) : 0;
}

void TComboBox::SetSelLength(int n) {
  if (QLineEdit* e = CB(widget_)->lineEdit()) e->setSelection(SelStart(), n);
}

std::string TComboBox::SelText() const {
  QLineEdit* e = CB(widget_)->lineEdit();
  return e ? e->selectedText().toStdString() : std::string();
}

bool TComboBox::CanUndo() const {
  QLineEdit* e = CB(widget_)->lineEdit();
  return e && e->isUndoAvailable();
}

void TComboBox::DefaultHandler(TMessage& msg) {
  QLineEdit* e = CB(widget_)->lineEdit();
  if (msg.Msg == CB_SETEDITSEL) {
    // Low word the start, high word the end; a start of -1 removes the selection.
    int start = LoWordX(msg.LParam), end = HiWordY(msg.LParam);
    // Start 2 and end 5 select 3 characters; end -1 selects from the start to the end of the text,
    // 6 characters of 8. An end before the start gives length 0.
    if (e) {
      if (start < 0)
        e->deselect();
      else
        e->setSelection(start, end < 0 ? int(e->text().size()) - start : std::max(0, end - start));
    }
    msg.Result = e ? 1 : 0;
    return;
  }
  // The edit part gets the message first; what it does not handle, or has no line edit for, goes
  // on to the base class.
  if (e && LineEditMessage(e, msg)) return;
  TWinControl::DefaultHandler(msg);
}

TRect TComboBox::EditFieldRect() const {
  auto* w = CB(widget_);
  QStyleOptionComboBox opt;
  // initStyleOption is protected in QComboBox, so the option is filled by hand with what the style
  // needs to place the field.
  opt.initFrom(w);
  opt.editable = w->isEditable();
  opt.frame = w->hasFrame();
  QRect r = w->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w);
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TComboBox::SetMargins(int left, int right) {
  if (QLineEdit* e = CB(widget_)->lineEdit()) e->setTextMargins(left, 0, right, 0);
}

int VerticalScrollBarWidth() {
  // The style is asked only after this call, so the function can be used before the first control
  // is made.
  EnsureApplication();
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Reached from the delegate for rows of the open list and from TComboWidget::paintEvent for the
// closed field. Both bind the canvas beforehand, and the default drawing fills with the brush it
// finds there.
void TComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  if (TCanvas* c = Canvas()) {
    c->FillRect(rect);
    if (index >= 0 && index < items_->Count()) c->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
  }
}

void TComboBox::DoDropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

bool TComboBox::WantsKey(WORD key) const {
  // Enter and Escape belong to the list while it is open and until the timer started in hidePopup
  // has run. The cast holds because the constructor always creates a TComboWidget.
  return (key == VK_RETURN || key == VK_ESCAPE) &&
         (DroppedDown() || static_cast<const TComboWidget*>(widget_)->listKeyPending);
}

// Called when the user picks an item or edits the text; the setters keep it quiet through
// syncing_.
void TComboBox::Change() {
  if (OnChange) OnChange(this);
}
