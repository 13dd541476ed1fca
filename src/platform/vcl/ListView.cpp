#include "platform/vcl/ListView.h"

#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/OwnerDraw.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>

namespace {
QTreeWidget* TW(QWidget* w) { return static_cast<QTreeWidget*>(w); }
}  // namespace

// --- TListColumn ---

void TListColumn::SetCaption(const std::string& s) {
  caption_ = s;
  if (view_) view_->SyncHeader();
}

int TListColumn::Width() const { return view_ ? TW(view_->Widget())->columnWidth(index_) : 50; }

void TListColumn::SetWidth(int w) {
  if (view_) TW(view_->Widget())->setColumnWidth(index_, w);
}

// --- TListItem ---

TListItem::~TListItem() {
  if (subItems_) subItems_->AfterSync = nullptr;
}

void TListItem::SetCaption(const std::string& s) {
  caption_ = s;
  view_->SyncRow(this);
}

void TListItem::SetImageIndex(int i) {
  imageIndex_ = i;
  view_->SyncRow(this);
}

void TListItem::SetStateIndex(int i) {
  stateIndex_ = i;
  view_->SyncRow(this);
}

bool TListItem::Selected() const { return item_->isSelected(); }

void TListItem::SetSelected(bool v) {
  if (v && !view_->multiSelect_) TW(view_->Widget())->clearSelection();
  item_->setSelected(v);
  if (v) TW(view_->Widget())->setCurrentItem(item_, 0, QItemSelectionModel::NoUpdate);
}

bool TListItem::Checked() const { return item_->checkState(0) == Qt::Checked; }

void TListItem::SetChecked(bool v) {
  view_->setting_ = true;
  item_->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
  view_->setting_ = false;
}

int TListItem::Index() const { return view_->items_->IndexOf(this); }

void TListItem::MakeVisible() { TW(view_->Widget())->scrollToItem(item_); }

void TListItem::Delete() { view_->items_->Delete(Index()); }

// --- TListItems ---

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int i) {
  i = std::clamp(i, 0, Count());
  auto item = std::make_unique<TListItem>();
  TListItem* it = item.get();
  it->view_ = view_;
  it->item_ = new QTreeWidgetItem;
  it->subItems_ = std::make_unique<TItemStrings>();
  it->subItems_->AfterSync = [v = view_, it] { v->SyncRow(it); };
  it->subItems_->InsertRow = [](int, const std::string&) {};
  it->subItems_->RemoveRow = [](int) {};
  it->subItems_->SetRow = [](int, const std::string&) {};
  view_->setting_ = true;
  TW(view_->Widget())->insertTopLevelItem(i, it->item_);
  if (view_->checkboxes_) it->item_->setCheckState(0, Qt::Unchecked);
  view_->setting_ = false;
  items_.insert(items_.begin() + i, std::move(item));
  return it;
}

void TListItems::Delete(int i) {
  TListItem* it = items_.at(size_t(i)).get();
  view_->setting_ = true;
  bool chosen = it->item_->isSelected();
  delete it->item_;
  // Deleting the selected item leaves none selected.
  if (chosen) {
    auto* w = TW(view_->Widget());
    w->setCurrentItem(nullptr);
    w->clearSelection();
    for (auto& other : items_)
      if (other.get() != it) other->item_->setData(0, Qt::UserRole + 1, false);
  }
  view_->setting_ = false;
  items_.erase(items_.begin() + i);
}

void TListItems::Clear() {
  view_->setting_ = true;
  TW(view_->Widget())->clear();
  view_->setting_ = false;
  items_.clear();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[size_t(i)].get() == item) return i;
  return -1;
}

void TListItems::BeginUpdate() {
  if (updating_++ == 0) view_->Widget()->setUpdatesEnabled(false);
}

void TListItems::EndUpdate() {
  if (--updating_ == 0) view_->Widget()->setUpdatesEnabled(true);
}

// --- TListView ---

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TListItems>(this)) {
  width_ = 250;
  height_ = 150;
  defaultColor_ = clWindow;
  color_ = clWindow;
  auto* w = new TBridged<QTreeWidget>;
  w->control = this;
  w->setRootIsDecorated(false);
  w->setColumnCount(1);
  w->setHeaderHidden(true);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(w, &QTreeWidget::itemSelectionChanged, [this, w] {
    if (setting_) return;
    for (auto& it : items_->items_) {
      bool sel = it->item_->isSelected();
      bool was = it->item_->data(0, Qt::UserRole + 1).toBool();
      if (sel == was) continue;
      it->item_->setData(0, Qt::UserRole + 1, sel);
      if (OnSelectItem) OnSelectItem(this, it.get(), sel);
      if (OnChange) OnChange(this, it.get(), TItemChange::ctState);
    }
    (void)w;
  });
  QObject::connect(w->header(), &QHeaderView::sectionClicked, [this](int i) {
    if (OnColumnClick && i < ColumnCount()) OnColumnClick(this, Columns(i));
  });
  QObject::connect(w, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* it, int) {
    if (setting_) return;
    if (TListItem* li = ItemOf(it); li && OnChange) OnChange(this, li, TItemChange::ctState);
  });
  auto* d = new TOwnerDrawDelegate(w, this);
  d->DrawIndex = [this](const QModelIndex& i, TRect, uint16_t state) {
    if (!OnCustomDrawItem || i.column() != 0 || i.parent().isValid()) return false;
    if (i.row() < 0 || i.row() >= items_->Count()) return false;
    bool defaultDraw = true;
    OnCustomDrawItem(this, ItemOf(TW(widget_)->topLevelItem(i.row())), state, defaultDraw);
    return !defaultDraw;
  };
  w->setItemDelegate(d);
  AttachWidget(w);
  // Item and measuring handlers use the canvas, in paint events and out.
  EnsureControlCanvas(this);
}

TListView::~TListView() {
  BeginDestroy();
  items_->items_.clear();
}

TListItem* TListView::ItemOf(const QTreeWidgetItem* it) const {
  for (auto& i : items_->items_)
    if (i->item_ == it) return i.get();
  return nullptr;
}

void TListView::SyncRow(TListItem* item) {
  setting_ = true;
  QTreeWidgetItem* it = item->item_;
  it->setText(0, QString::fromStdString(item->caption_));
  for (int i = 0; i < item->subItems_->Count(); ++i) it->setText(i + 1, QString::fromStdString(item->subItems_->Strings(i)));
  for (int i = item->subItems_->Count() + 1; i < it->columnCount(); ++i) it->setText(i, QString());
  for (int i = 0; i < ColumnCount() && i < it->columnCount(); ++i) {
    TAlignment a = columns_[size_t(i)]->Alignment;
    Qt::Alignment h = a == TAlignment::taRightJustify ? Qt::AlignRight
                      : a == TAlignment::taCenter     ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    it->setTextAlignment(i, h | Qt::AlignVCenter);
  }
  QIcon icon = ImageListIcon(viewStyle_ == TViewStyle::vsIcon ? LargeImages : SmallImages, item->imageIndex_);
  QIcon state = ImageListIcon(StateImages, item->stateIndex_);
  if (!state.isNull()) {
    // The state picture stands left of the item's own picture.
    QPixmap a = state.pixmap(16, 16), b = icon.isNull() ? QPixmap() : icon.pixmap(16, 16);
    QPixmap both(a.width() + b.width(), std::max(a.height(), b.height()));
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawPixmap(0, 0, a);
    if (!b.isNull()) p.drawPixmap(a.width(), 0, b);
    p.end();
    icon = QIcon(both);
  }
  it->setIcon(0, icon);
  setting_ = false;
}

void TListView::SyncHeader() {
  auto* w = TW(widget_);
  QStringList labels;
  for (auto& c : columns_) labels << QString::fromStdString(c->caption_);
  w->setColumnCount(std::max(1, ColumnCount()));
  w->setHeaderLabels(labels);
  w->setHeaderHidden(viewStyle_ != TViewStyle::vsReport || columns_.empty());
}

TListColumn* TListView::AddColumn() {
  auto c = std::make_unique<TListColumn>();
  c->view_ = this;
  c->index_ = ColumnCount();
  columns_.push_back(std::move(c));
  SyncHeader();
  return columns_.back().get();
}

void TListView::ClearColumns() {
  columns_.clear();
  SyncHeader();
}

TListItem* TListView::Selected() const {
  auto* w = TW(widget_);
  auto sel = w->selectedItems();
  if (sel.isEmpty()) return nullptr;
  // The first selected item in list order.
  for (auto& i : items_->items_)
    if (i->item_->isSelected()) return i.get();
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  TW(widget_)->clearSelection();
  if (item) item->SetSelected(true);
}

int TListView::ItemIndex() const {
  TListItem* s = Selected();
  return s ? s->Index() : -1;
}

void TListView::SetItemIndex(int i) { SetSelected(i >= 0 && i < items_->Count() ? items_->Item(i) : nullptr); }

int TListView::SelCount() const { return int(TW(widget_)->selectedItems().size()); }

TListItem* TListView::GetItemAt(int x, int y) const {
  auto* w = TW(widget_);
  return ItemOf(w->itemAt(w->viewport()->mapFrom(w, QPoint(x, y))));
}

void TListView::SetViewStyle(TViewStyle s) {
  viewStyle_ = s;
  SyncHeader();
}

void TListView::SetMultiSelect(bool v) {
  multiSelect_ = v;
  TW(widget_)->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::SetCheckboxes(bool v) {
  checkboxes_ = v;
  setting_ = true;
  for (auto& i : items_->items_)
    if (v)
      i->item_->setCheckState(0, Qt::Unchecked);
    else
      i->item_->setData(0, Qt::CheckStateRole, QVariant());
  setting_ = false;
}

void TListView::SetGridLines(bool) {}

void TListView::SetRowSelect(bool v) { TW(widget_)->setAllColumnsShowFocus(v); }

bool TListView::CanAutoDrag(int x, int y) const {
  auto* w = TW(widget_);
  QPoint p = w->viewport()->mapFrom(w, QPoint(x, y));
  QTreeWidgetItem* it = w->itemAt(p);
  if (!it) return false;
  return fullDrag_ || w->visualRect(w->indexFromItem(it, 0)).contains(p);
}

void TListView::CustomSort(const std::function<int(TListItem*, TListItem*)>& compare) {
  auto& v = items_->items_;
  std::stable_sort(v.begin(), v.end(), [&](auto& a, auto& b) { return compare(a.get(), b.get()) < 0; });
  auto* w = TW(widget_);
  setting_ = true;
  std::vector<bool> selected;
  for (auto& i : v) selected.push_back(i->item_->isSelected());
  QTreeWidgetItem* current = w->currentItem();
  for (auto& i : v) w->takeTopLevelItem(w->indexOfTopLevelItem(i->item_));
  for (auto& i : v) w->addTopLevelItem(i->item_);
  // Sorting moves items but keeps which are selected.
  if (current) w->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (size_t k = 0; k < v.size(); ++k) v[k]->item_->setSelected(selected[k]);
  setting_ = false;
}

void TListView::AlphaSort() {
  CustomSort([this](TListItem* a, TListItem* b) {
    int r = 0;
    if (OnCompare)
      OnCompare(this, a, b, 0, r);
    else
      r = AnsiCompareText(a->Caption(), b->Caption());
    return r;
  });
}
