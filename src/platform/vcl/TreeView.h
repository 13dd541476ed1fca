// Tree views: nodes with text, data, images and state images, expanding,
// selection, label editing and custom drawing.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/Lists.h"

#include <map>
#include <memory>

class QTreeWidgetItem;
class TTreeView;
class TTreeNodes;
class TImageList;

// Where a client point lies on a tree (flags, several may hold at once).
enum THitTest : uint16_t {
  htAbove = 1, htBelow = 2, htNowhere = 4, htOnItem = 8, htOnButton = 16, htOnIcon = 32,
  htOnIndent = 64, htOnLabel = 128, htOnRight = 256, htOnStateIcon = 512, htToLeft = 1024, htToRight = 2048
};
using THitTests = uint16_t;

class TTreeNode : public TObject {
 public:
  const std::string& Text() const { return text_; }
  void SetText(const std::string& s);
  void* Data = nullptr;
  // The overlay picture's index; programs also keep a small number of their
  // own there.
  int OverlayIndex = -1;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int i);
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int i);
  TTreeNode* Parent() const;
  int Count() const;
  TTreeNode* Item(int i) const;
  TTreeNode* getFirstChild() const { return Count() ? Item(0) : nullptr; }
  TTreeNode* GetLastChild() const { return Count() ? Item(Count() - 1) : nullptr; }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in depth-first order, or nullptr after the last.
  TTreeNode* GetNext() const;
  bool HasChildren() const { return Count() > 0; }
  // The node's row (textOnly false) or the rectangle of its text, in the
  // tree's client coordinates; empty when the node is not laid out (inside a
  // collapsed parent).
  TRect DisplayRect(bool textOnly) const;
  // The next node shown (parents expanded), or nullptr.
  TTreeNode* GetNextVisible() const;
  int Level() const;
  int Index() const;
  int AbsoluteIndex() const;
  bool Expanded() const;
  void SetExpanded(bool v);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool v);
  bool Focused() const { return Selected(); }
  void MakeVisible();
  void EditText();
  void Delete();
  void DeleteChildren();
  TTreeNodes* Owner() const { return owner_; }
  TTreeView* TreeView() const;
  QTreeWidgetItem* NativeItem() const { return item_; }

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  void UpdateIcon();
  TTreeNodes* owner_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
  std::string text_;
  int imageIndex_ = -1, selectedIndex_ = -1, stateIndex_ = -1;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view) : view_(view) {}
  ~TTreeNodes();
  // A node after the last sibling of sibling (at the top level when nil).
  TTreeNode* Add(TTreeNode* sibling, const std::string& s) { return AddObject(sibling, s, nullptr); }
  TTreeNode* AddObject(TTreeNode* sibling, const std::string& s, void* data);
  TTreeNode* AddFirst(TTreeNode* sibling, const std::string& s);
  TTreeNode* AddChild(TTreeNode* parent, const std::string& s) { return AddChildObject(parent, s, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* parent, const std::string& s, void* data);
  TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& s);
  // A node before sibling.
  TTreeNode* Insert(TTreeNode* sibling, const std::string& s);
  void Delete(TTreeNode* node);
  void Clear();
  int Count() const { return int(nodes_.size()); }
  // Node by position in depth-first order.
  TTreeNode* Item(int i) const;
  TTreeNode* GetFirstNode() const;
  TTreeView* Owner() const { return view_; }
  void BeginUpdate();
  void EndUpdate();
  TTreeNode* NodeOf(const QTreeWidgetItem* item) const;

 private:
  TTreeNode* Make(QTreeWidgetItem* parent, int index, const std::string& s, void* data);
  void Forget(QTreeWidgetItem* item);
  TTreeView* view_;
  std::map<const QTreeWidgetItem*, std::unique_ptr<TTreeNode>> nodes_;
  int updating_ = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
using TTVCustomDrawItemEvent = std::function<void(TObject* Sender, TTreeNode* Node, TOwnerDrawState State, bool& DefaultDraw)>;

class TTreeView : public TWinControl {
 public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  TTreeNodes* Items() const { return nodes_.get(); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* n);
  TTreeNode* TopItem() const;
  TTreeNode* GetNodeAt(int x, int y) const;
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* l);
  TImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TImageList* l);
  bool ReadOnly = false;
  bool HideSelection = true;
  // A right press selects the node under it; without it the selection stays.
  bool RightClickSelect = false;
  // Pixels per level of indentation.
  int Indent() const;
  void SetIndent(int v);
  // The item under the mouse is marked.
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  // Selecting a node expands it (kept; the layer's tree expands by its buttons).
  bool AutoExpand = false;
  void SetBorderStyle(TBorderStyle b);
  THitTests GetHitTestInfoAt(int x, int y) const;
  // The program draws whole rows (lines, buttons, pictures and text) in
  // OnCustomDrawItem, on a canvas in client coordinates that covers the row;
  // the tree then draws no lines or buttons of its own.
  bool OwnerDrawRows() const { return ownerDrawRows_; }
  void SetOwnerDrawRows(bool v);
  // Where the text of a node starts right of its cell: the room of its
  // pictures (the node-image list's width when the program draws rows).
  int TextOffset(const TTreeNode* n) const;
  void SetShowRoot(bool v);
  void SetShowButtons(bool v);
  void FullExpand();
  void FullCollapse();
  bool IsEditing() const;

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnDeletion;
  TTVCustomDrawItemEvent OnCustomDrawItem;

  // For the widget.
  bool CanEdit(TTreeNode* n);
  // Asked before a node collapses (by the user or by code): fires
  // OnCollapsing; false keeps it expanded.
  virtual bool CanCollapse(TTreeNode* n);
  // Draws a whole row when the program draws rows: fires OnCustomDrawItem.
  virtual void CustomDrawRow(TTreeNode* n, TOwnerDrawState state);
  // A node leaves the tree (deleted or cleared; not while the tree itself
  // goes): after OnDeletion, for a tree that owns what its nodes hold.
  virtual void NodeDeleted(TTreeNode*) {}
  // Row height when the program draws rows: the node-image list's height
  // and the font's, with a margin.
  int OwnerRowHeight() const;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  std::unique_ptr<TTreeNodes> nodes_;
  TImageList* images_ = nullptr;
  TImageList* stateImages_ = nullptr;
  TTreeNode* shown_ = nullptr;
  bool setting_ = false;
  bool hotTrack_ = false;
  bool ownerDrawRows_ = false;
};
