// List boxes, check list boxes and combo boxes. Items are string lists that
// carry an object per item; ItemIndex is -1 when nothing is selected.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/ItemStrings.h"

#include <memory>

enum TOwnerDrawStateFlag : uint16_t { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odDefault = 32, odComboBoxEdit = 4096 };
using TOwnerDrawState = uint16_t;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

enum class TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum class TBorderStyle : uint8_t { bsNone, bsSingle };

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;
  TStrings* Items() const { return items_.get(); }
  int ItemIndex() const;
  void SetItemIndex(int i);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect = true;
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  int SelCount() const;
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle s);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  int TopIndex() const;
  void SetTopIndex(int i);
  void Clear() { items_->Clear(); }
  // The item at a client point; -1 (or the nearest item when not existing).
  int ItemAtPos(TPoint p, bool existing) const;
  TRect ItemRect(int i) const;
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle b);
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  // Draws one item of an owner-drawn list on Canvas(): OnDrawItem, else
  // the item's text.
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);

 protected:
  virtual void RowInserted(int) {}
  std::unique_ptr<TItemStrings> items_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  bool multiSelect_ = false;
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  int itemHeight_ = 16;
  bool syncing_ = false;
};

class TCheckListBox : public TListBox {
 public:
  explicit TCheckListBox(TComponent* AOwner);
  bool Checked(int i) const { return State(i) == TCheckBoxState::cbChecked; }
  void SetChecked(int i, bool v) { SetState(i, v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State(int i) const;
  void SetState(int i, TCheckBoxState s);
  bool ItemEnabled(int i) const;
  void SetItemEnabled(int i, bool v);
  bool AllowGrayed = false;
  TNotifyEvent OnClickCheck;

 protected:
  void RowInserted(int i) override;
};

// Width of the system's vertical scroll bar, in pixels.
int VerticalScrollBarWidth();

enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  TStrings* Items() const { return items_.get(); }
  int ItemIndex() const;
  void SetItemIndex(int i);
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n);
  bool DroppedDown() const;
  void SetDroppedDown(bool v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  int ItemHeight = 16;
  void Clear();
  void SelectAll();
  // The selection in the edit part (editable styles; 0 without one). The
  // selection message CB_SETEDITSEL with a start of -1 removes it.
  int SelStart() const;
  void SetSelStart(int i);
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  // The edit part's own undo of the user's last change.
  bool CanUndo() const;
  void Undo() { Perform(WM_UNDO); }
  // The least width of the dropped-down list, in pixels (0: the combo's).
  int DroppedWidth() const { return droppedWidth_; }
  void SetDroppedWidth(int w) { droppedWidth_ = w; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  // The part that shows the chosen item or the typed text, in client pixels.
  TRect EditFieldRect() const;
  // Inner margins of the edit part's text, in pixels.
  void SetMargins(int left, int right);

  // For the widget: the drop-down list opens or closes.
  virtual void DoDropDown();
  virtual void DoCloseUp();
  // Draws one item of an owner-drawn combo on Canvas(): OnDrawItem, else
  // the item's text. In the edit part the state holds odComboBoxEdit.
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);

 protected:
  bool WantsKey(WORD key) const override;
  // The clipboard and undo messages of the edit part, and CB_SETEDITSEL,
  // end here.
  void DefaultHandler(TMessage& msg) override;
  // The user changed the text or chose an item: OnChange.
  virtual void Change();
  std::unique_ptr<TItemStrings> items_;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int dropDownCount_ = 8;
  int maxLength_ = 0;
  int droppedWidth_ = 0;
  bool syncing_ = false;
};
