#include "ui/controls/CheckTree.h"

#include "platform/gdi/Canvas.h"

namespace {
bool CheckedState(int s) { return s == kCheckChecked || s == kCheckCheckedDisabled; }
}  // namespace

TCheckTree::TCheckTree(TComponent* AOwner) : TTreeView(AOwner) {
  ReadOnly = true;
  OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState, bool& d) { PaintItem(n, d); };
}

bool TCheckTree::IsChecked(const TTreeNode* node) { return node && CheckedState(node->StateIndex()); }

bool TCheckTree::IsCheckedIndex(int absoluteIndex) const { return IsChecked(Items()->Item(absoluteIndex)); }

bool TCheckTree::IsDisabled(const TTreeNode* node) { return node && node->StateIndex() > kCheckChecked; }

void TCheckTree::Disable(TTreeNode* node) {
  if (node->StateIndex() <= kCheckChecked) node->SetStateIndex(node->StateIndex() + 3);
  for (int i = 0; i < node->Count(); ++i) Disable(node->Item(i));
}

void TCheckTree::SetSubtreeState(TTreeNode* node, int state) {
  for (int i = 0; i < node->Count(); ++i) {
    TTreeNode* c = node->Item(i);
    if (IsDisabled(c)) continue;
    c->SetStateIndex(state);
    if (c->HasChildren()) {
      SetSubtreeState(c, state);
      UpdateState(c);
    }
  }
}

void TCheckTree::UpdateState(TTreeNode* node) {
  for (; node && !IsDisabled(node); node = node->Parent()) {
    if (!node->HasChildren()) continue;
    int s = node->Item(0)->StateIndex();
    if (s == kCheckPartly) {
      node->SetStateIndex(kCheckPartly);
      continue;
    }
    bool c = CheckedState(s);
    node->SetStateIndex(c ? kCheckChecked : kCheckUnchecked);
    for (int i = 1; i < node->Count(); ++i) {
      int t = node->Item(i)->StateIndex();
      if (t == kCheckPartly || CheckedState(t) != c) {
        node->SetStateIndex(kCheckPartly);
        break;
      }
    }
  }
}

void TCheckTree::SetNodeState(TTreeNode* node, int state) {
  if (!node) return;
  if (state != kCheckUnchecked && state != kCheckChecked && state != kCheckUncheckedDisabled &&
      state != kCheckCheckedDisabled)
    return;
  node->SetStateIndex(state);
  if (node->HasChildren()) {
    SetSubtreeState(node, state);
    UpdateState(node);
  } else {
    UpdateState(node->Parent());
  }
}

void TCheckTree::SetItemState(int absoluteIndex, int state) {
  if (absoluteIndex < 0 || absoluteIndex >= Items()->Count()) return;
  SetNodeState(Items()->Item(absoluteIndex), state);
}

void TCheckTree::CheckAll(bool checked) {
  for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext()) {
    int s = n->StateIndex();
    if (checked)
      n->SetStateIndex(s < kCheckUncheckedDisabled ? kCheckChecked : kCheckCheckedDisabled);
    else if (s >= kCheckUncheckedDisabled)
      n->SetStateIndex(kCheckUncheckedDisabled);
    else if (s > 0 || s == kCheckNone)
      n->SetStateIndex(kCheckUnchecked);
  }
}

void TCheckTree::DisableItem(int absoluteIndex) {
  TTreeNode* n = Items()->Item(absoluteIndex);
  if (absoluteIndex < 0 || !n) return;
  Disable(n);
  TTreeNode* p = n->Parent();
  if (!p) return;
  for (int i = 0; i < p->Count(); ++i)
    if (!IsDisabled(p->Item(i))) return;
  if (p->StateIndex() <= kCheckChecked) p->SetStateIndex(p->StateIndex() + 3);
}

void TCheckTree::Toggle(TTreeNode* node) {
  if (!node || IsDisabled(node)) return;
  int s = node->StateIndex();
  if (s == kCheckPartly && node->HasChildren()) {
    int first = kCheckPartly;
    for (int i = 0; i < node->Count(); ++i) {
      int t = node->Item(i)->StateIndex();
      first = IsDisabled(node->Item(i)) ? kCheckPartly : t;
      if (first != kCheckPartly) break;
    }
    node->SetStateIndex(CheckedState(first) ? kCheckUnchecked : kCheckChecked);
  } else if (s == kCheckChecked) {
    node->SetStateIndex(kCheckUnchecked);
  } else if (s == kCheckPartly || s == kCheckUnchecked || s == kCheckNone) {
    node->SetStateIndex(kCheckChecked);
  }
  if (node->HasChildren()) {
    SetSubtreeState(node, node->StateIndex());
    UpdateState(node);
  } else {
    UpdateState(node->Parent());
  }
  if (OnStateChange) OnStateChange(this, node->AbsoluteIndex(), IsChecked(node));
}

void TCheckTree::CollapseNode(TTreeNode* node) {
  AllowCollapseNode = true;
  if (node) node->Collapse(false);
}

void TCheckTree::CollapseAll() {
  AllowCollapseNode = true;
  FullCollapse();
}

bool TCheckTree::CanCollapse(TTreeNode* n) {
  TTreeView::CanCollapse(n);
  return AllowCollapseNode;
}

void TCheckTree::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return;  // only the left button acts, not even selecting
    case WM_LBUTTONDOWN: {
      int x = int16_t(msg.LParam & 0xFFFF), y = int16_t((msg.LParam >> 16) & 0xFFFF);
      TTreeNode* n = GetNodeAt(x, y);
      if (!n) return;
      THitTests h = GetHitTestInfoAt(x, y);
      if ((h & htOnStateIcon) || ((h & htOnLabel) && ToggleOnLabel)) {
        Toggle(n);
        return;
      }
      if (n->Expanded()) AllowCollapseNode = true;
      break;
    }
    default: break;
  }
  TTreeView::WndProc(msg);
}

void TCheckTree::KeyDown(WORD& key, TShiftState shift) {
  TTreeNode* n = Selected();
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      Toggle(n);
      key = 0;
      break;
    case VK_ADD:
      if (n && n->HasChildren()) {
        if (n->Expanded()) {
          FullExpand();
          n->MakeVisible();
        } else {
          n->Expand(false);
        }
      }
      key = 0;
      break;
    case VK_SUBTRACT:
      if (n && n->HasChildren()) {
        if (n->Expanded())
          n->Collapse(false);
        else
          FullCollapse();
      } else if (n && n->Parent()) {
        n->Parent()->Collapse(false);
      }
      key = 0;
      break;
    default: break;
  }
  TTreeView::KeyDown(key, shift);
}

void TCheckTree::PaintItem(TTreeNode* n, bool& defaultDraw) {
  defaultDraw = true;
  TCanvas* c = Canvas();
  if (!c || !n) return;
  c->Brush.Color = clWindow;
  c->Pen.Color = clWindow;
  c->Font.Style = n->HasChildren() ? TFontStyles(c->Font.Style | fsBold) : TFontStyles(c->Font.Style & ~fsBold);
  c->Font.Color = IsDisabled(n) ? clGray : clWindowText;
}

void TLabelFocus::Click() {
  TLabel::Click();
  if (!FocusControl) return;
  if (auto* box = dynamic_cast<TCheckBox*>(FocusControl))
    box->SetChecked(!box->Checked());
  else
    FocusControl->SetFocus();
}
