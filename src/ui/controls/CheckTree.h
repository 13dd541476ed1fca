// A read-only tree whose items carry three-state check boxes from the tree's
// state pictures, with disabled variants: checking a parent checks its whole
// subtree, and a parent shows the combined state of its children. And a
// label that toggles the check box it is bound to, or focuses its control.
#pragma once

#include <functional>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"

// State index of an item: its picture in the state images.
constexpr int kCheckNone = -1;
constexpr int kCheckUnchecked = 1;
constexpr int kCheckPartly = 2;
constexpr int kCheckChecked = 3;
constexpr int kCheckUncheckedDisabled = 4;
constexpr int kCheckPartlyDisabled = 5;
constexpr int kCheckCheckedDisabled = 6;

using TCheckEvent = std::function<void(TObject* Sender, int Index, bool NodeChecked)>;

class TCheckTree : public TTreeView {
 public:
  explicit TCheckTree(TComponent* AOwner);

  bool AllowCollapseNode = true;
  // A press on an item's text toggles it as a press on its box does.
  bool ToggleOnLabel = true;
  TCheckEvent OnStateChange;

  void Toggle(TTreeNode* node);
  static bool IsChecked(const TTreeNode* node);
  bool IsCheckedIndex(int absoluteIndex) const;
  static bool IsDisabled(const TTreeNode* node);
  void SetItemState(int absoluteIndex, int state);
  void SetNodeState(TTreeNode* node, int state);
  void CheckAll(bool checked);
  void DisableItem(int absoluteIndex);
  void CollapseNode(TTreeNode* node);
  void CollapseAll();
  // Recomputes a node from its children, then its ancestors.
  void UpdateState(TTreeNode* node);

  bool CanCollapse(TTreeNode* n) override;

 protected:
  void WndProc(TMessage& msg) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  void SetSubtreeState(TTreeNode* node, int state);
  static void Disable(TTreeNode* node);
  void PaintItem(TTreeNode* n, bool& defaultDraw);
};

class TLabelFocus : public TLabel {
 public:
  explicit TLabelFocus(TComponent* AOwner) : TLabel(AOwner) {}
  void Click() override;
};
