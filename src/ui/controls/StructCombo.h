// A combo box whose drop-down is a tree: load cases, combinations and result
// components are chosen from their groups. Items are a flat list in which
// leading underscores give the depth; each item carries an object id, and the
// value is the id of the chosen leaf.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"

class TStructCombo;

// The id an item carries as its object, and back.
inline TObject* StructItemId(int32_t id) { return reinterpret_cast<TObject*>(intptr_t(id)); }
inline int32_t StructItemIdOf(const TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

class TDropButton : public TSpeedButton {
 public:
  explicit TDropButton(TComponent* AOwner);
};

// The drop-down list; it lives on the combo's form, so the form may free it
// first: it then tells its combo.
class TComboTree : public TTreeView {
 public:
  TComboTree(TComponent* AOwner, TStructCombo* combo);
  ~TComboTree() override;
  TStructCombo* Combo() const { return combo_; }

 private:
  friend class TStructCombo;
  TStructCombo* combo_;
};

class TStructCombo : public TCustomControl {
 public:
  explicit TStructCombo(TComponent* AOwner);
  ~TStructCombo() override;

  // Any value but left-justified puts the tree's right edge under the box's.
  TAlignment Alignment = TAlignment::taLeftJustify;
  TColor ParentNodeColor = clMaroon;
  // Largest height of the tree in pixels; 0 or less: no limit.
  int TreeHeight = 125;
  // Indent of the tree's levels, applied by BuildTree.
  int TreeIndent = 0;
  // Largest width of the tree; 0 or less: no limit.
  int TreeMaxWidth = 0;
  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;

  void SetCaption(const std::string& s) override;
  TStringList* Items() const { return items_.get(); }
  // Copies the list and rebuilds the tree.
  void SetItems(const TStrings& list);
  void AddItem(const std::string& text, int32_t id);
  void BuildTree();
  int32_t ObjectIndex() const { return objectIndex_; }
  void SetObjectIndex(int32_t id);
  // Selects the node of the first item with the id; the value stays.
  void SelectObject(int32_t id);
  // Id of the leaf reached from the first node through first children; -1
  // for an empty tree.
  int32_t FirstLeafObject() const;
  // Opens the tree, or closes it when open.
  virtual void DropDown();
  bool DroppedDown() const { return tree_ && tree_->Visible(); }

  TComboTree* Tree() const { return tree_; }
  TDropButton* Button() const { return button_; }
  // The filter put in place of the application's message handler while the
  // tree is open: a press outside the tree closes it.
  void AppMessage(TMsg& msg, bool& handled);
  void SetEnabled(bool v) override;
  void SetVisible(bool v) override;

 protected:
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  bool WantsKey(WORD key) const override { return key == VK_RETURN; }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;

 private:
  friend class TComboTree;
  void PlaceButton();
  void PlaceTree();
  void ParentTree();
  void ChooseLeaf(TTreeNode* n);
  void RestoreMessageHandler();
  void TreeChange(TTreeNode* n);
  void TreeKeyDown(WORD& key);
  void TreeMouseDown(TMouseButton b, int x, int y);
  void TreeCustomDraw(TTreeNode* n, TOwnerDrawState state, bool& defaultDraw);
  void TreeEnter();
  void TreeExit();

  TDropButton* button_ = nullptr;
  TComboTree* tree_ = nullptr;
  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TBitmap> measure_;
  TMessageEvent savedHandler_;
  bool filterInstalled_ = false;
  int32_t objectIndex_ = -1;
  int treeHeight_ = 0;
  bool drawing_ = false;
};
