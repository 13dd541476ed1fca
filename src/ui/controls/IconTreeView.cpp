#include "ui/controls/IconTreeView.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"

TIconTreeView::TIconTreeView(TComponent* AOwner) : TTreeView(AOwner), spacer_(std::make_unique<TImageList>()) {
  spacer_->SetWidth(0);
  SetImages(spacer_.get());
  SetOwnerDrawRows(true);
}

TIconTreeView::~TIconTreeView() {
  // The nodes' data blocks are the tree's; the nodes go with the base.
  for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext()) {
    std::free(n->Data);
    n->Data = nullptr;
  }
  SetImages(nullptr);
}

void TIconTreeView::NodeDeleted(TTreeNode* n) {
  std::free(n->Data);
  n->Data = nullptr;
}

void* TIconTreeView::NewNodeData(size_t size, bool cells) {
  void* p = std::calloc(size ? size : 1, 1);
  if (!p) throw std::bad_alloc();
  static_cast<uint8_t*>(p)[0] = cells ? 1 : 0;
  return p;
}

bool TIconTreeView::HasCells(const TTreeNode* n) {
  return n && n->Data && static_cast<const uint8_t*>(n->Data)[0] != 0;
}

void TIconTreeView::ApplySpacer() {
  if (!imageList_) return;
  spacer_->SetWidth(imageCellCount_ * imageList_->Width());
  spacer_->SetHeight(imageList_->Height());
  SetImages(spacer_.get());
  Invalidate();
}

void TIconTreeView::SetImageCellCount(int n) {
  imageCellCount_ = n;
  ApplySpacer();
}

void TIconTreeView::SetImageList(TImageList* l) {
  imageList_ = l;
  ApplySpacer();
}

void TIconTreeView::Loaded() {
  spacer_->SetWidth(imageList_ ? imageCellCount_ * imageList_->Width() : 0);
  if (imageList_) spacer_->SetHeight(imageList_->Height());
  SetImages(spacer_.get());
  SetIndent(spacer_->Width() + 2 * ButtonSize);
}

TTreeNode* TIconTreeView::AddNode(TTreeNode* sibling, const std::string& text, void* data) {
  TTreeNode* n = Items()->Add(sibling, text);
  if (!n->Data) n->Data = data;
  return n;
}

TTreeNode* TIconTreeView::AddChildNode(TTreeNode* parent, const std::string& text, void* data) {
  TTreeNode* n = Items()->AddChild(parent, text);
  if (!n->Data) n->Data = data;
  return n;
}

int TIconTreeView::CellImage(TTreeNode* n, int cell) {
  int index = 0;
  if (OnGetItemImage) OnGetItemImage(this, n, cell, index);
  return index;
}

void TIconTreeView::RefreshImageCells(TTreeNode* node) {
  if (!HasCells(node)) return;
  // The cells are drawn with the row; asking for their pictures now keeps
  // the handler's calls as they were, and the row shows them at once.
  for (int c = 1; c <= imageCellCount_; ++c) CellImage(node, c);
  Invalidate();
  Update();
}

void TIconTreeView::CustomDrawRow(TTreeNode* n, TOwnerDrawState state) {
  TTreeView::CustomDrawRow(n, state);
  TCanvas* c = Canvas();
  if (!c || !n) return;
  const int W = imageList_ ? imageList_->Width() : 0, S = spacer_->Width(), I = Indent(), B = ButtonSize;
  bool selected = state & odSelected;
  c->Font = Font();
  TColor remembered = selected ? clHighlight : Color();
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = selected ? clWindow : Color();
  c->FillRect(n->DisplayRect(false));

  TRect r = n->DisplayRect(true);
  r.Left -= S + I + B;
  DrawLinesAndButton(*c, n, r);
  r.Left += I + B;
  if (HasCells(n) && imageList_) {
    for (int cell = 1; cell <= imageCellCount_; ++cell) {
      int index = CellImage(n, cell);
      imageList_->Draw(c, r.Left + (cell - 1) * W, r.Top + (r.Bottom - r.Top) / 2 - imageList_->Height() / 2, index);
    }
  }
  r.Left += S;
  c->Brush.Color = remembered;
  c->Font.Color = selected ? clHighlightText : Font().Color;
  bool bold = n->HasChildren() || n->Level() == 0;
  c->Font.Style = bold ? TFontStyles(c->Font.Style | fsBold) : TFontStyles(c->Font.Style & ~fsBold);
  c->SetBkMode(OPAQUE);
  c->TextOut(r.Left, r.Top, n->Text());
}

void TIconTreeView::DrawLinesAndButton(TCanvas& c, TTreeNode* n, const TRect& r) {
  const int I = Indent(), B = ButtonSize;
  TPen saved;
  saved.Assign(c.Pen);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = clBtnShadow;
  int mid = r.Top + (r.Bottom - r.Top) / 2;
  int x = r.Left + I / 2;
  bool children = n->HasChildren();
  bool userDrawn = false;
  if (OnHorizLineDraw) OnHorizLineDraw(this, n, r, userDrawn);
  if (!userDrawn) {
    c.MoveTo(children ? x + B : x, mid);
    c.LineTo(r.Left + I + B, mid);
    if (!HasCells(n) && children && n->Expanded()) {
      c.MoveTo(r.Left + I, mid + std::abs(c.Font.Height()) / 2);
      c.LineTo(r.Left + I, r.Bottom);
    }
  }
  c.MoveTo(x, children ? mid - B : mid);
  c.LineTo(x, r.Top - 1);
  TTreeNode* next = n->GetNextVisible();
  if ((next && next->Level() == n->Level()) || n->getNextSibling()) {
    c.MoveTo(x, children ? mid + B : mid);
    c.LineTo(x, r.Bottom + 1);
  }
  if (children) {
    c.Rectangle(x - B, mid - B, x + B + 1, mid + B + 1);
    c.Pen.Color = clWindowText;
    c.MoveTo(x - B + 2, mid);
    c.LineTo(x + B - 1, mid);
    if (!n->Expanded()) {
      c.MoveTo(x, mid - B + 2);
      c.LineTo(x, mid + B - 1);
    }
    c.Pen.Color = clBtnShadow;
  }
  for (TTreeNode* a = n->Parent(); a; a = a->Parent()) {
    x -= I;
    if (a->getNextSibling()) {
      c.MoveTo(x, r.Top);
      c.LineTo(x, r.Bottom);
    }
  }
  c.Pen.Assign(saved);
}

void TIconTreeView::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TTreeView::MouseDown(b, s, x, y);
  imageClick_ = false;
  TTreeNode* n = GetNodeAt(x, y);
  if (!HasCells(n)) return;
  const int W = imageList_ ? imageList_->Width() : 0;
  TRect r = n->DisplayRect(true);
  int start = r.Left - spacer_->Width();
  if (!(start <= x && x < r.Left)) return;
  imageClick_ = true;
  for (int cell = 1; cell <= imageCellCount_; ++cell) {
    if (start + (cell - 1) * W < x && x < start + cell * W) {
      if (OnImageClicked) {
        OnImageClicked(this, n, cell);
        RefreshImageCells(n);
      }
      return;
    }
  }
}

void TIconTreeView::WndProc(TMessage& msg) {
  // A double click on the cells neither expands nor edits.
  if (msg.Msg == WM_LBUTTONDBLCLK && imageClick_) return;
  TTreeView::WndProc(msg);
}
