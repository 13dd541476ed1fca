// List views in report style: columns, items with sub-items, data,
// pictures, check boxes and selection.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/ItemStrings.h"
#include "platform/vcl/Panels.h"

#include <memory>
#include <vector>

// Declares a list control whose items each point to a QTreeWidgetItem. The view owns its columns
// and one TListItems collection, and the collection owns the items. Columns, items and collection
// hold a plain pointer back to the view and, as its friends, can reach its private row and header
// syncing. Captions and picture indexes are read from the fields kept here, not from the widget,
// so their setters are the way to change them.
class QTreeWidgetItem;
class TListView;
class TImageList;

class TListColumn {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s);
  int Width() const;
  void SetWidth(int w);
  TAlignment Alignment = TAlignment::taLeftJustify;
  int Index() const { return index_; }

 private:
  friend class TListView;
  TListView* view_ = nullptr;
  // A stored position, returned by Index() as it is, so whatever changes the order of the view's
  // columns has to renumber it.
  int index_ = 0;
  std::string caption_;
};

class TListItem : public TObject {
 public:
  ~TListItem() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s);
  // The item keeps ownership: the pointer must not be deleted by the caller or used after the item
  // is gone.
  TStrings* SubItems() const { return subItems_.get(); }
  void* Data = nullptr;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  // The picture of StateImages left of the item's own; -1 for none.
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int i);
  bool Selected() const;
  void SetSelected(bool v);
  bool Checked() const;
  void SetChecked(bool v);
  int Index() const;
  void MakeVisible();
  void Delete();
  TListView* ListView() const { return view_; }

 private:
  friend class TListView;
  friend class TListItems;
  TListView* view_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
  std::string caption_;
  std::unique_ptr<TItemStrings> subItems_;
  int imageIndex_ = -1;
  int stateIndex_ = -1;
};

class TListItems {
 public:
  explicit TListItems(TListView* v) : view_(v) {}
  TListItem* Add();
  TListItem* Insert(int i);
  int Count() const { return int(items_.size()); }
  // The cast turns a negative index into a huge one, so at() throws std::out_of_range for -1 just
  // as it does for an index equal to Count().
  TListItem* Item(int i) const { return items_.at(size_t(i)).get(); }
  TListItem* operator[](int i) const { return Item(i); }
  void Delete(int i);
  void Clear();
  int IndexOf(const TListItem* item) const;
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListView;
  friend class TListItem;
  TListView* view_;
  // Holds the only owning pointers. Erasing an entry destroys the item, and a TListItem pointer
  // handed out earlier by Item() then dangles.
  std::vector<std::unique_ptr<TListItem>> items_;
  int updating_ = 0;
};

enum class TViewStyle : uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TItemChange : uint8_t { ctText, ctImage, ctState };
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVCustomDrawItemEvent = std::function<void(TObject* Sender, TListItem* Item, uint16_t State, bool& DefaultDraw)>;
using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;

class TListView : public TWinControl {
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;
  int ColumnCount() const { return int(columns_.size()); }
  TListColumn* Columns(int i) const { return columns_.at(size_t(i)).get(); }
  TListColumn* AddColumn();
  void ClearColumns();
  TListItems* Items() const { return items_.get(); }
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int ItemIndex() const;
  void SetItemIndex(int i);
  int SelCount() const;
  TListItem* GetItemAt(int x, int y) const;
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle s);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool v);
  void SetGridLines(bool v);
  void SetRowSelect(bool v);
  // An automatic drag begins on any point of an item's row; without it
  // only on the item's own picture and caption.
  bool FullDrag() const { return fullDrag_; }
  // Only stores the flag, so it can be changed at any time without touching the widget.
  void SetFullDrag(bool v) { fullDrag_ = v; }
  bool ReadOnly = true;
  // The three picture lists are plain pointers that are not owned through these fields. Assigning
  // one runs no code, so the assignment by itself does not refresh rows already shown.
  TImageList* SmallImages = nullptr;
  TImageList* LargeImages = nullptr;
  TImageList* StateImages = nullptr;
  // Sorts the items with OnCompare.
  void AlphaSort();
  void CustomSort(const std::function<int(TListItem*, TListItem*)>& compare);

  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVChangeEvent OnChange;
  // The handler returns nothing; its answer goes into the last argument, Compare, which is passed
  // by reference.
  TLVCompareEvent OnCompare;
  // Drawing an item with the canvas bound by the drawing layer; leaving
  // DefaultDraw set lets the list draw it as well.
  TLVCustomDrawItemEvent OnCustomDrawItem;

 protected:
  bool CanAutoDrag(int x, int y) const override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  TListItem* ItemOf(const QTreeWidgetItem* it) const;
  void SyncRow(TListItem* item);
  void SyncHeader();
  // Declared before items_, and members are destroyed in reverse order, so the items go first and
  // the columns after them.
  std::vector<std::unique_ptr<TListColumn>> columns_;
  std::unique_ptr<TListItems> items_;
  TViewStyle viewStyle_ = TViewStyle::vsIcon;
  bool multiSelect_ = false;
  bool checkboxes_ = false;
  bool fullDrag_ = false;
  bool setting_ = false;
};
