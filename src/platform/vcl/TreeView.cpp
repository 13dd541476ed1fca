/*
 * Keeps a tree of nodes on top of a QTreeWidget: the widget's items hold structure and order,
 * while a map from item to node holds texts, data and picture indexes. Navigation asks the item
 * and turns the answer into a node through NodeOf. The widget's signals become the view's events;
 * setting_ is raised around changes that must not come back as events. shown_ keeps the node last
 * reported as selected, so a deletion can tell whether the selection moved. The widget subclass
 * asks the view before it draws a row, takes a press or opens an editor.
 */
#include "platform/vcl/TreeView.h"

#include "platform/vcl/Bridge.h"
#include "platform/vcl/ControlCanvas.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/OwnerDraw.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>

namespace {
class TTreeWidget : public TBridged<QTreeWidget> {
 public:
  TTreeView* view = nullptr;
  bool Editing() const { return state() == EditingState; }
  QTreeWidgetItem* ItemOf(const QModelIndex& i) const { return itemFromIndex(i); }

 protected:
  void drawRow(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    auto& hooks = PainterCanvasHooks();
    if (!view || !view->OwnerDrawRows() || !hooks.Begin) {
      QTreeWidget::drawRow(p, o, i);
      return;
    }
    // The program's canvas works in client coordinates and covers the row.
    QPoint off = viewport()->mapTo(this, QPoint(0, 0));
    p->save();
    // Clipped before the shift, because o.rect is in viewport coordinates.
    p->setClipRect(o.rect, Qt::IntersectClip);
    // With a frame of one pixel off is (1, 1), so client point (1, 1) lands on viewport point (0,
    // 0).
    p->translate(-off.x(), -off.y());
    TCanvas* c = hooks.Begin(p, view);
    // The view's canvas is swapped for the call, so handlers that draw through Canvas() reach this
    // painter; the old one is back before the hook ends the temporary one.
    TCanvas* old = view->Canvas();
    view->SetCanvas(c);
    uint16_t state = 0;
    // The current row gets 1, and 17 while the tree has the focus.
    if (currentIndex() == i) state |= 1;
    if (currentIndex() == i && hasFocus()) state |= 16;
    view->CustomDrawRow(view->Items()->NodeOf(itemFromIndex(i)), state);
    view->SetCanvas(old);
    if (hooks.End) hooks.End(c);
    p->restore();
  }
  void mousePressEvent(QMouseEvent* e) override {
    // As in the system's tree, a press on a node's indentation selects
    // nothing; only its expand button (left of the cell) acts.
    QPoint pos = e->position().toPoint();
    QModelIndex i = indexAt(pos);
    if (e->button() == Qt::RightButton && view && !view->RightClickSelect) {
      e->accept();
      return;
    }
    if (i.isValid()) {
      QRect cell = visualRect(i);
      QTreeWidgetItem* item = itemFromIndex(i);
      // The button zone is one indentation wide. With the cell at 40 and an indentation of 20, a
      // press at 25 on a node with children goes on to Qt; at 15, or on a node without children,
      // it is swallowed.
      bool button = item && item->childCount() > 0 && pos.x() >= cell.left() - indentation();
      if (pos.x() < cell.left() && !button) {
        e->accept();
        return;
      }
    }
    QTreeWidget::mousePressEvent(e);
  }
  void drawBranches(QPainter* p, const QRect& r, const QModelIndex& i) const override {
    if (view && view->OwnerDrawRows()) return;
    QTreeWidget::drawBranches(p, r, i);
  }

  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    // Calls with NoEditTriggers open no editor and pass without asking; the others, EditText's
    // included, need CanEdit's consent first.
    if (trigger != NoEditTriggers && view) {
      TTreeNode* n = view->Items()->NodeOf(itemFromIndex(index));
      if (!n || !view->CanEdit(n)) return false;
    }
    return QTreeWidget::edit(index, trigger, event);
  }
};

// An unchecked cast: it holds because the constructor attaches a TTreeWidget as the view's widget.
QTreeWidget* TW(QWidget* w) { return static_cast<QTreeWidget*>(w); }
}  // namespace

// --- TTreeNode ---

TTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

void TTreeNode::SetText(const std::string& s) {
  text_ = s;
  // setText emits itemChanged, whose handler leaves at once while setting_ is up.
  TreeView()->setting_ = true;
  item_->setText(0, QString::fromStdString(s));
  TreeView()->setting_ = false;
}

// The picture depends on the selection: with image 2 and selected image 5 the node shows 5 while
// selected and 2 otherwise; a selected index of -1 keeps 2. So this must run again whenever the
// selection, an index or an image list changes.
void TTreeNode::UpdateIcon() {
  TTreeView* v = TreeView();
  QIcon icon = ImageListIcon(v->images_, Selected() && selectedIndex_ >= 0 ? selectedIndex_ : imageIndex_);
  QIcon state = ImageListIcon(v->stateImages_, stateIndex_);
  v->setting_ = true;
  if (state.isNull()) {
    item_->setIcon(0, icon);
  } else {
    // The state picture stands left of the node's own picture.
    QPixmap a = state.pixmap(16, 16), b = icon.isNull() ? QPixmap() : icon.pixmap(16, 16);
    // Two pictures of 16 x 16 give 32 x 16, with the node's own at x 16; without an own picture
    // only the state picture's width remains.
    QPixmap both(a.width() + b.width(), std::max(a.height(), b.height()));
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawPixmap(0, 0, a);
    if (!b.isNull()) p.drawPixmap(a.width(), 0, b);
    // Painting ends before the pixmap is copied into the icon.
    p.end();
    item_->setIcon(0, QIcon(both));
  }
  v->setting_ = false;
}

void TTreeNode::SetImageIndex(int i) {
  imageIndex_ = i;
  UpdateIcon();
}

void TTreeNode::SetSelectedIndex(int i) {
  selectedIndex_ = i;
  UpdateIcon();
}

void TTreeNode::SetStateIndex(int i) {
  stateIndex_ = i;
  UpdateIcon();
}

TTreeNode* TTreeNode::Parent() const { return owner_->NodeOf(item_->parent()); }

int TTreeNode::Count() const { return item_->childCount(); }

TTreeNode* TTreeNode::Item(int i) const { return owner_->NodeOf(item_->child(i)); }

// A top-level item has no parent item, so the tree itself gives its position.
int TTreeNode::Index() const {
  QTreeWidgetItem* p = item_->parent();
  return p ? p->indexOfChild(item_) : item_->treeWidget()->indexOfTopLevelItem(item_);
}

TTreeNode* TTreeNode::getNextSibling() const {
  QTreeWidgetItem* p = item_->parent();
  int i = Index() + 1;
  QTreeWidgetItem* n = p ? (i < p->childCount() ? p->child(i) : nullptr) : item_->treeWidget()->topLevelItem(i);
  return owner_->NodeOf(n);
}

TTreeNode* TTreeNode::getPrevSibling() const {
  QTreeWidgetItem* p = item_->parent();
  int i = Index() - 1;
  if (i < 0) return nullptr;
  return owner_->NodeOf(p ? p->child(i) : item_->treeWidget()->topLevelItem(i));
}

// Goes to the first child, else to the next sibling of the nearest node on the way up that has
// one. For A with children B and C, followed by D, the order is A, B, C, D: C has no sibling, so
// the climb reaches A and finds D.
TTreeNode* TTreeNode::GetNext() const {
  if (Count()) return Item(0);
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

int TTreeNode::Level() const {
  int l = 0;
  for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent()) ++l;
  return l;
}

// Counts GetNext steps from the first node, so the cost grows with the position.
int TTreeNode::AbsoluteIndex() const {
  int i = 0;
  for (TTreeNode* n = owner_->GetFirstNode(); n; n = n->GetNext(), ++i)
    if (n == this) return i;
  return -1;
}

bool TTreeNode::Expanded() const { return item_->isExpanded(); }
void TTreeNode::SetExpanded(bool v) { item_->setExpanded(v); }

// Children are visited even when OnExpanding refused to open this node.
void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

// Selected means Qt's current item, not its selection set.
bool TTreeNode::Selected() const { return item_->treeWidget()->currentItem() == item_; }

// Deselecting a node that is not the current one leaves the selection alone.
void TTreeNode::SetSelected(bool v) {
  if (v)
    TreeView()->SetSelected(this);
  else if (Selected())
    TreeView()->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() { item_->treeWidget()->scrollToItem(item_); }

void TTreeNode::EditText() { item_->treeWidget()->editItem(item_, 0); }

void TTreeNode::Delete() { owner_->Delete(this); }

// Takes the last child each time; Delete shortens Count, which ends the loop.
void TTreeNode::DeleteChildren() {
  while (Count()) owner_->Delete(Item(Count() - 1));
}

// --- TTreeNodes ---

TTreeNodes::~TTreeNodes() = default;

// Null and unknown items both give nullptr, so callers can pass on what Qt answers, such as the
// missing parent of a top-level item, without a test.
TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : it->second.get();
}

TTreeNode* TTreeNodes::Make(QTreeWidgetItem* parent, int index, const std::string& s, void* data) {
  auto* item = new QTreeWidgetItem;
  auto node = std::make_unique<TTreeNode>();
  node->owner_ = this;
  node->item_ = item;
  node->text_ = s;
  node->Data = data;
  TTreeNode* n = node.get();
  // Registered before the item joins the tree, so that a lookup during the insertion finds the
  // node. The map owns the node, the tree owns the item.
  nodes_[item] = std::move(node);
  view_->setting_ = true;
  item->setText(0, QString::fromStdString(s));
  // Without this flag Qt opens no editor on the item.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (parent) {
    // A negative index appends: with three children, -1 becomes 3.
    parent->insertChild(index < 0 ? parent->childCount() : index, item);
  } else {
    QTreeWidget* t = TW(view_->Widget());
    t->insertTopLevelItem(index < 0 ? t->topLevelItemCount() : index, item);
  }
  view_->setting_ = false;
  return n;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& s, void* data) {
  return Make(sibling ? sibling->item_->parent() : nullptr, -1, s, data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const std::string& s) {
  return Make(sibling ? sibling->item_->parent() : nullptr, 0, s, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& s, void* data) {
  return Make(parent ? parent->item_ : nullptr, -1, s, data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const std::string& s) {
  return Make(parent ? parent->item_ : nullptr, 0, s, nullptr);
}

// The new node takes the sibling's place and moves it down: before a sibling at 2, it gets 2 and
// the sibling becomes 3. Without a sibling it goes last at the top level.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& s) {
  if (!sibling) return Add(nullptr, s);
  return Make(sibling->item_->parent(), sibling->Index(), s, nullptr);
}

// Drops the nodes of a whole branch, children first, so a handler of OnDeletion still finds the
// node's parent. The items themselves stay until Delete frees them.
void TTreeNodes::Forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return;
  if (!view_->Destroying()) {
    if (view_->OnDeletion) view_->OnDeletion(view_, it->second.get());
    view_->NodeDeleted(it->second.get());
  }
  // Cleared before the node is freed, so shown_ does not dangle.
  if (view_->shown_ == it->second.get()) view_->shown_ = nullptr;
  nodes_.erase(it);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  QTreeWidgetItem* item = node->item_;
  view_->setting_ = true;
  // Must come before the delete: it walks the child items, which the item's destructor frees along
  // with it.
  Forget(item);
  delete item;
  view_->setting_ = false;
  if (!view_->Destroying()) {
    // Selection signals were muted during the removal, so the change is reported here, once. If
    // the selected node went and the widget chose a neighbour, OnChange gets the neighbour; if
    // nothing is left, both sides are null and it stays silent.
    TTreeNode* now = view_->Selected();
    if (now != view_->shown_) {
      view_->shown_ = now;
      if (view_->OnChange) view_->OnChange(view_, now);
    }
  }
}

void TTreeNodes::Clear() {
  QTreeWidget* t = TW(view_->Widget());
  while (t->topLevelItemCount()) Delete(NodeOf(t->topLevelItem(t->topLevelItemCount() - 1)));
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  QTreeWidget* t = TW(view_->Widget());
  return t->topLevelItemCount() ? NodeOf(t->topLevelItem(0)) : nullptr;
}

// Walks i steps from the first node, so a loop by index over a big tree gets slow; GetNext is the
// cheaper way. Past the end it gives nullptr.
TTreeNode* TTreeNodes::Item(int i) const {
  TTreeNode* n = GetFirstNode();
  while (n && i-- > 0) n = n->GetNext();
  return n;
}

// Calls nest: only the outermost pair switches painting, so each BeginUpdate needs its EndUpdate.
void TTreeNodes::BeginUpdate() {
  if (updating_++ == 0) view_->Widget()->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  if (--updating_ == 0) view_->Widget()->setUpdatesEnabled(true);
}

// --- TTreeView ---

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), nodes_(std::make_unique<TTreeNodes>(this)) {
  width_ = 121;
  height_ = 97;
  defaultColor_ = clWindow;
  color_ = clWindow;
  auto* w = new TTreeWidget;
  w->control = this;
  w->view = this;
  w->setHeaderHidden(true);
  w->setColumnCount(1);
  w->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  QObject::connect(w, &QTreeWidget::currentItemChanged, [this, w](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
    if (setting_) return;
    TTreeNode* n = nodes_->NodeOf(cur);
    bool allow = true;
    if (OnChanging) OnChanging(this, n, allow);
    if (!allow) {
      // Qt has already moved on when the signal comes, so a refusal puts the previous item back,
      // muted to keep OnChanging from being asked again.
      setting_ = true;
      w->setCurrentItem(prev);
      setting_ = false;
      return;
    }
    // Both nodes may have a separate picture for the selected state.
    if (TTreeNode* p = nodes_->NodeOf(prev)) p->UpdateIcon();
    if (n) n->UpdateIcon();
    // Stored before OnChange, so a Delete inside the handler compares against the new selection.
    shown_ = n;
    if (OnChange) OnChange(this, n);
  });
  QObject::connect(w, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* it) {
    TTreeNode* n = nodes_->NodeOf(it);
    bool allow = true;
    if (OnExpanding) OnExpanding(this, n, allow);
    // The signal comes after the node has opened, so a refusal closes it again.
    if (!allow) {
      it->setExpanded(false);
      return;
    }
    if (OnExpanded) OnExpanded(this, n);
  });
  QObject::connect(w, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* it) {
    TTreeNode* n = nodes_->NodeOf(it);
    if (!CanCollapse(n)) {
      it->setExpanded(true);
      return;
    }
    if (OnCollapsed) OnCollapsed(this, n);
  });
  QObject::connect(w, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* it, int) {
    if (setting_) return;
    TTreeNode* n = nodes_->NodeOf(it);
    if (!n) return;
    std::string s = it->text(0).toStdString();
    // Only a new text counts as an edit. OnEdited may alter it: if the user types "abc" and the
    // handler makes it "ABC", SetText stores "ABC" in node and item.
    if (s == n->text_) return;
    if (OnEdited) OnEdited(this, n, s);
    n->SetText(s);
  });
  auto* d = new TOwnerDrawDelegate(w, this);
  // A handler that leaves the drawing to the tree sets its font and colours.
  d->DefaultUsesCanvas = true;
  d->DrawIndex = [this, w](const QModelIndex& i, TRect, uint16_t state) {
    if (!OnCustomDrawItem) return false;
    bool defaultDraw = true;
    OnCustomDrawItem(this, nodes_->NodeOf(w->ItemOf(i)), state, defaultDraw);
    // True means the handler drew the item itself; false leaves it to the tree.
    return !defaultDraw;
  };
  d->Height = [this](int) { return ownerDrawRows_ ? OwnerRowHeight() : 0; };
  w->setItemDelegate(d);
  AttachWidget(w);
  // Item and measuring handlers use the canvas, in paint events and out.
  EnsureControlCanvas(this);
}

// The nodes go while the widget still exists, since Clear works through it. Forget and Delete test
// Destroying, so that no events run on a view being taken down.
TTreeView::~TTreeView() {
  BeginDestroy();
  nodes_->Clear();
}

// ReadOnly refuses before OnEditing is asked.
bool TTreeView::CanEdit(TTreeNode* n) {
  if (ReadOnly) return false;
  bool allow = true;
  if (OnEditing) OnEditing(this, n, allow);
  return allow;
}

TTreeNode* TTreeView::Selected() const { return nodes_->NodeOf(TW(widget_)->currentItem()); }

void TTreeView::SetSelected(TTreeNode* n) {
  // Chosen by code: OnChange runs, as the class library's tree does.
  TW(widget_)->setCurrentItem(n ? n->item_ : nullptr);
  // Qt keeps the current item and the selection apart, so the highlight is cleared as well.
  if (!n) TW(widget_)->clearSelection();
}

TTreeNode* TTreeView::TopItem() const { return nodes_->NodeOf(TW(widget_)->itemAt(2, 2)); }

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  auto* w = TW(widget_);
  // Callers give client coordinates, while itemAt expects viewport ones, which start inside the
  // frame.
  QPoint vp = w->viewport()->mapFrom(w, QPoint(x, y));
  return nodes_->NodeOf(w->itemAt(vp));
}

void TTreeView::SetImages(TImageList* l) {
  images_ = l;
  // Items hold finished icons, not indexes, so each one is rebuilt from the new list.
  for (TTreeNode* n = nodes_->GetFirstNode(); n; n = n->GetNext()) n->UpdateIcon();
}

void TTreeView::SetStateImages(TImageList* l) {
  stateImages_ = l;
  for (TTreeNode* n = nodes_->GetFirstNode(); n; n = n->GetNext()) n->UpdateIcon();
}

void TTreeView::SetShowRoot(bool v) { TW(widget_)->setRootIsDecorated(v); }
// Sets the same root decoration as SetShowRoot, so the later call of the two decides.
void TTreeView::SetShowButtons(bool v) { TW(widget_)->setItemsExpandable(true), TW(widget_)->setRootIsDecorated(v); }

void TTreeView::FullExpand() { TW(widget_)->expandAll(); }
void TTreeView::FullCollapse() { TW(widget_)->collapseAll(); }

bool TTreeView::IsEditing() const { return static_cast<TTreeWidget*>(widget_)->Editing(); }

// --- geometry, hit tests, rows drawn by the program ---

namespace {
QPoint ViewportOffset(QTreeWidget* w) { return w->viewport()->mapTo(w, QPoint(0, 0)); }
}  // namespace

int TTreeView::TextOffset(const TTreeNode* n) const {
  if (ownerDrawRows_) return images_ ? images_->Width() : 0;
  auto* w = TW(widget_);
  int room = 0;
  if (n && !n->item_->icon(0).isNull()) {
    QSize s = w->iconSize();
    // With no icon size set, a node with a picture gets 16 + 4 + 3 = 23 pixels, one without gets
    // 3.
    room = (s.width() > 0 ? s.width() : 16) + 4;
  }
  return room + 3;
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
  auto* w = TW(TreeView()->Widget());
  QRect r = w->visualItemRect(item_);
  if (!r.isValid() || r.isEmpty()) return Rect(0, 0, 0, 0);
  QPoint off = ViewportOffset(w);
  r.translate(off);
  // QRect's bottom is the last row inside, TRect's lies one past it: top 20 and height 18 give 37,
  // so 38 is returned. The full row spans the viewport, whatever the node's indentation.
  if (!textOnly) return Rect(off.x(), r.top(), off.x() + w->viewport()->width(), r.bottom() + 1);
  int left = r.left() + TreeView()->TextOffset(this);
  QFont f = w->font();
  int width = QFontMetrics(f).horizontalAdvance(QString::fromStdString(text_)) + 4;
  return Rect(left, r.top(), left + width, r.bottom() + 1);
}

TTreeNode* TTreeNode::GetNextVisible() const {
  auto* w = TW(TreeView()->Widget());
  return owner_->NodeOf(w->itemBelow(item_));
}

int TTreeView::Indent() const { return TW(widget_)->indentation(); }
void TTreeView::SetIndent(int v) { TW(widget_)->setIndentation(std::max(0, v)); }

void TTreeView::SetHotTrack(bool v) {
  hotTrack_ = v;
  TW(widget_)->viewport()->setAttribute(Qt::WA_Hover, v);
  TW(widget_)->viewport()->setMouseTracking(v);
}

void TTreeView::SetBorderStyle(TBorderStyle b) {
  TW(widget_)->setFrameShape(b == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TTreeView::SetOwnerDrawRows(bool v) {
  ownerDrawRows_ = v;
  widget_->update();
}

THitTests TTreeView::GetHitTestInfoAt(int x, int y) const {
  auto* w = TW(widget_);
  QPoint vp = w->viewport()->mapFrom(w, QPoint(x, y));
  QRect area = w->viewport()->rect();
  THitTests h = 0;
  // Outside the viewport two flags can join, such as htAbove with htToLeft at a corner; no node is
  // looked up then.
  if (vp.y() < 0) h |= htAbove;
  if (vp.y() >= area.height()) h |= htBelow;
  if (vp.x() < 0) h |= htToLeft;
  if (vp.x() >= area.width()) h |= htToRight;
  if (h) return h;
  QTreeWidgetItem* item = w->itemAt(vp);
  TTreeNode* n = nodes_->NodeOf(item);
  if (!n) return htNowhere;
  QRect cell = w->visualItemRect(item);
  if (vp.x() < cell.left()) {
    // The same zone as in mousePressEvent, so keep the two in step. Top-level nodes have a button
    // only while the root is decorated.
    bool buttons = n->HasChildren() && (n->Level() > 0 || w->rootIsDecorated());
    return buttons && vp.x() >= cell.left() - w->indentation() ? htOnButton : htOnIndent;
  }
  TRect t = n->DisplayRect(true);
  // The text rectangle is in client coordinates, so x is compared here and not vp.x().
  if (x < t.Left) {
    // The state picture stands left of the node's own picture.
    bool state = stateImages_ && n->StateIndex() >= 0;
    bool own = images_ && n->ImageIndex() >= 0;
    int textLeft = t.Left - ViewportOffset(w).x();  // in the viewport, as cell
    // With both pictures the room is split in the middle: a cell at 20 and text at 43 give 31, and
    // points left of that hit the state picture. With a state picture alone, the whole room is its
    // own.
    int mid = cell.left() + (textLeft - cell.left()) / 2;
    if (state && (!own || vp.x() < mid)) return THitTests(htOnItem | htOnStateIcon);
    return THitTests(htOnItem | htOnIcon);
  }
  if (x < t.Right) return THitTests(htOnItem | htOnLabel);
  return htOnRight;
}

void TTreeView::CustomDrawRow(TTreeNode* n, TOwnerDrawState state) {
  // What the handler leaves in defaultDraw is not read, as a row drawn by the program has no
  // default drawing.
  bool defaultDraw = false;
  if (OnCustomDrawItem) OnCustomDrawItem(this, n, state, defaultDraw);
}

int TTreeView::OwnerRowHeight() const {
  // A font height of 13 gives 17 and pictures of 16 give 18, so the row is 18 high.
  int text = QFontMetrics(widget_->font()).height() + 4;
  return std::max(text, images_ ? images_->Height() + 2 : 0);
}

bool TTreeView::CanCollapse(TTreeNode* n) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, n, allow);
  return allow;
}
