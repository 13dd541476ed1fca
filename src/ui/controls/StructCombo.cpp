#include "ui/controls/StructCombo.h"

#include <algorithm>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PictureStore.h"
#include "platform/gdi/TextDraw.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"

namespace {

constexpr int kBorder = 2;  // the sunken single border

// The item text without its depth underscores, and the depth.
std::string StripDepth(const std::string& s, int& depth) {
  size_t k = 0;
  while (k < s.size() && s[k] == '_') ++k;
  depth = int(k);
  return s.substr(k);
}

bool IsLeaf(const TTreeNode* n) { return n && !n->HasChildren(); }

}  // namespace

// --- TDropButton ---

TDropButton::TDropButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

// --- TComboTree ---

TComboTree::TComboTree(TComponent* AOwner, TStructCombo* combo) : TTreeView(AOwner), combo_(combo) {}

TComboTree::~TComboTree() {
  if (combo_) {
    combo_->RestoreMessageHandler();
    combo_->tree_ = nullptr;
  }
}

// --- TStructCombo ---

TStructCombo::TStructCombo(TComponent* AOwner)
    : TCustomControl(AOwner), items_(std::make_unique<TStringList>()), measure_(std::make_unique<TBitmap>()) {
  SetBounds(left_, top_, 100, 20);
  color_ = clWindow;
  defaultColor_ = clWindow;
  tabStop_ = true;

  button_ = new TDropButton(this);
  button_->SetParent(this);
  button_->SetBounds(0, 0, VerticalScrollBarWidth(), height_ - 4);
  button_->OnClick = [this](TObject*) { DropDown(); };
  PlaceButton();
  TBitmap glyph;
  if (LoadPicture("DROPBUTTON12", glyph)) button_->SetGlyphFile(PictureFolder() + "DROPBUTTON12.bmp");

  tree_ = new TComboTree(this, this);
  tree_->AutoExpand = false;
  tree_->SetBorderStyle(TBorderStyle::bsNone);
  tree_->SetVisible(false);
  tree_->SetBounds(0, 0, width_, 4 * height_);
  tree_->ReadOnly = true;
  tree_->SetHotTrack(true);
  tree_->OnChange = [this](TObject*, TTreeNode* n) { TreeChange(n); };
  tree_->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { TreeKeyDown(key); };
  tree_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { TreeMouseDown(b, x, y); };
  tree_->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState s, bool& d) { TreeCustomDraw(n, s, d); };
  tree_->OnEnter = [this](TObject*) { TreeEnter(); };
  tree_->OnExit = [this](TObject*) { TreeExit(); };
}

TStructCombo::~TStructCombo() {
  RestoreMessageHandler();
  if (tree_) {
    tree_->combo_ = nullptr;
    delete tree_;
    tree_ = nullptr;
  }
}

void TStructCombo::RestoreMessageHandler() {
  if (!filterInstalled_) return;
  filterInstalled_ = false;
  Application->OnMessage = savedHandler_;
  savedHandler_ = nullptr;
}

void TStructCombo::SetCaption(const std::string& s) {
  caption_ = s;
  Invalidate();
}

void TStructCombo::PlaceButton() {
  if (!button_) return;
  button_->SetBounds(width_ - button_->Width() - 4, 0, button_->Width(), height_ - 4);
}

void TStructCombo::ParentTree() {
  if (!tree_ || tree_->Parent()) return;
  TForm* f = GetParentForm(this);
  if (!f) return;
  tree_->SetParent(f);
  tree_->SetVisible(false);
  PlaceTree();
}

void TStructCombo::PlaceTree() {
  if (!tree_ || !tree_->Parent()) return;
  TPoint p = tree_->Parent()->ScreenToClient(ClientToScreen(Point(0, height_)));
  int left = p.x;
  if (Alignment != TAlignment::taLeftJustify) left += width_ - tree_->Width();
  tree_->SetBounds(left, p.y, tree_->Width(), tree_->Height());
}

void TStructCombo::SetItems(const TStrings& list) {
  items_->Assign(list);
  BuildTree();
}

void TStructCombo::AddItem(const std::string& text, int32_t id) { items_->AddObject(text, StructItemId(id)); }

void TStructCombo::BuildTree() {
  if (!items_ || !tree_) return;
  measure_->SetSize(1, 1);
  ParentTree();
  tree_->SetIndent(TreeIndent);
  tree_->SetBorderStyle(TBorderStyle::bsNone);
  tree_->Items()->Clear();
  if (items_->Count() == 0) return;

  bool complete = true;
  TTreeNodes* nodes = tree_->Items();
  nodes->BeginUpdate();
  TTreeNode* last[3] = {nullptr, nullptr, nullptr};  // the last node of depths 0..2
  for (int i = 0; i < items_->Count(); ++i) {
    int k;
    std::string text = StripDepth(items_->Strings(i), k);
    if (items_->Strings(i).empty()) {
      complete = false;
      break;
    }
    TTreeNode* parent = k >= 1 && k <= 3 ? last[k - 1] : nullptr;
    TTreeNode* n = parent ? nodes->AddChild(parent, text) : nodes->Add(nullptr, text);
    // The tree has no state images: the state index keeps the id.
    n->SetStateIndex(StructItemIdOf(items_->Objects(i)));
    int level = n->Level();
    if (level < 3) {
      last[level] = n;
      for (int d = level + 1; d < 3; ++d) last[d] = nullptr;
    }
  }
  nodes->EndUpdate();
  if (!complete) return;

  TCanvas& mc = measure_->Canvas();
  mc.Font = font_;
  int widest = 0;
  int indent = tree_->Indent();
  for (TTreeNode* n = nodes->GetFirstNode(); n; n = n->GetNext()) {
    mc.Font.Style = n->HasChildren() ? TFontStyles(font_.Style | fsBold) : TFontStyles(font_.Style & ~fsBold);
    widest = std::max(widest, (n->Level() + 1) * indent + mc.TextWidth(n->Text()));
  }
  int width = widest + VerticalScrollBarWidth() + 10;
  if (TreeMaxWidth > 0) width = std::min(width, TreeMaxWidth);
  if (width > tree_->Width()) tree_->SetWidth(width);

  TTreeNode* first = nodes->GetFirstNode();
  first->MakeVisible();
  TRect r = first->DisplayRect(false);
  int rowHeight = r.Bottom - r.Top;
  treeHeight_ = (nodes->Count() + 1) * rowHeight;
  if (TreeHeight > 0 && TreeHeight < treeHeight_) treeHeight_ = TreeHeight;
  tree_->SetHeight(treeHeight_);
}

void TStructCombo::SetObjectIndex(int32_t id) {
  if (id == objectIndex_) return;
  objectIndex_ = id;
  int i = items_->IndexOfObject(StructItemId(id));
  if (i < 0) {
    objectIndex_ = -1;
    if (tree_ && tree_->Parent()) tree_->SetSelected(nullptr);
    SetCaption("");
    if (OnChange) OnChange(this);
    return;
  }
  int depth;
  std::string text = StripDepth(items_->Strings(i), depth);
  if (tree_ && tree_->Parent()) {
    TTreeNode* n = tree_->Items()->Item(i);
    if (n) {
      if (IsLeaf(n)) SetCaption(text);
      n->MakeVisible();
      tree_->SetSelected(n);
    }
  }
}

void TStructCombo::SelectObject(int32_t id) {
  int i = items_->IndexOfObject(StructItemId(id));
  if (i < 0 || !tree_) return;
  if (TTreeNode* n = tree_->Items()->Item(i)) tree_->SetSelected(n);
}

int32_t TStructCombo::FirstLeafObject() const {
  if (!tree_) return -1;
  TTreeNode* n = tree_->Items()->GetFirstNode();
  if (!n) return -1;
  while (n->HasChildren()) n = n->getFirstChild();
  return n->StateIndex();
}

void TStructCombo::DropDown() {
  if (!items_ || items_->Count() == 0 || !Enabled() || !tree_) return;
  ParentTree();
  bool show = !tree_->Visible();
  if (show) {
    PlaceTree();
    tree_->BringToFront();
  }
  tree_->SetVisible(show);
  if (show)
    tree_->SetFocus();
  else
    SetFocus();
}

void TStructCombo::ChooseLeaf(TTreeNode* n) {
  SetCaption(n->Text());
  objectIndex_ = n->StateIndex();
}

void TStructCombo::AppMessage(TMsg& msg, bool& handled) {
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      if (tree_) {
        TRect r = tree_->ClientRect();
        TPoint p = tree_->ScreenToClient(msg.pt);
        if (p.x < r.Left || p.x >= r.Right || p.y < r.Top || p.y >= r.Bottom) {
          SetFocus();
          handled = true;
          return;
        }
      }
      break;
    default: break;
  }
  if (savedHandler_) savedHandler_(msg, handled);
}

// --- the tree's handlers ---

void TStructCombo::TreeChange(TTreeNode* n) {
  if (!tree_ || !tree_->Visible() || drawing_ || !IsLeaf(n)) return;
  ChooseLeaf(n);
  Invalidate();
  if (OnChange) OnChange(this);
}

void TStructCombo::TreeKeyDown(WORD& key) {
  TTreeNode* n = tree_->Selected();
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      if (!n) break;
      if (IsLeaf(n)) {
        ChooseLeaf(n);
        SetFocus();
      } else {
        n->SetExpanded(!n->Expanded());
      }
      key = 0;
      break;
    case VK_ESCAPE:
      SetFocus();
      key = 0;
      break;
    case VK_ADD:
      if (n && n->HasChildren() && n->Expanded()) {
        for (TTreeNode* r = tree_->Items()->GetFirstNode(); r; r = r->getNextSibling()) r->Expand(true);
        n->MakeVisible();
      }
      break;
    case VK_SUBTRACT:
      if (n && n->HasChildren() && !n->Expanded()) {
        for (TTreeNode* r = tree_->Items()->GetFirstNode(); r; r = r->getNextSibling()) r->Collapse(true);
      } else if (IsLeaf(n) && n->Parent()) {
        n->Parent()->Collapse(false);
      }
      break;
    default: break;
  }
}

void TStructCombo::TreeMouseDown(TMouseButton b, int x, int y) {
  (void)b;
  TTreeNode* n = tree_->GetNodeAt(x, y);
  if (!n) return;
  if (x <= (n->Level() + 1) * tree_->Indent()) return;  // indentation and expand button
  if (IsLeaf(n)) {
    int32_t before = objectIndex_;
    ChooseLeaf(n);
    SetFocus();
    if (objectIndex_ != before && OnChange) OnChange(this);
  } else {
    n->SetExpanded(!n->Expanded());
  }
}

void TStructCombo::TreeCustomDraw(TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
  defaultDraw = true;
  TCanvas* c = tree_->Canvas();
  if (!c || !n) return;
  drawing_ = true;
  if (n->HasChildren()) {
    c->Brush.Color = tree_->Color();
    c->Font.Style = TFontStyles(c->Font.Style | fsBold);
    c->Font.Color = ParentNodeColor;
  } else if (state & odSelected) {
    c->Brush.Color = clHighlight;
    c->Font.Color = clHighlightText;
    c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  } else {
    c->Brush.Color = tree_->Color();
    c->Font.Color = tree_->Font().Color;
    c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  }
  drawing_ = false;
}

void TStructCombo::TreeEnter() {
  if (filterInstalled_) return;
  savedHandler_ = Application->OnMessage;
  filterInstalled_ = true;
  Application->OnMessage = [this](TMsg& m, bool& h) { AppMessage(m, h); };
}

void TStructCombo::TreeExit() {
  RestoreMessageHandler();
  if (tree_) tree_->SetVisible(false);
  if (OnCloseUp) OnCloseUp(this);
}

// --- the box ---

void TStructCombo::KeyDown(WORD& key, TShiftState shift) {
  if (!DroppedDown() && (key == VK_RETURN || key == VK_SPACE || key == VK_DOWN)) {
    DropDown();
    key = 0;
    return;
  }
  TCustomControl::KeyDown(key, shift);
}

void TStructCombo::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b != TMouseButton::mbLeft) return;
  DropDown();
  TCustomControl::MouseDown(b, s, x, y);
}

void TStructCombo::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TStructCombo::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TStructCombo::SetEnabled(bool v) {
  TCustomControl::SetEnabled(v);
  if (button_) button_->SetEnabled(v);
}

void TStructCombo::SetVisible(bool v) {
  TCustomControl::SetVisible(v);
  PlaceButton();
}

void TStructCombo::Resize() {
  TCustomControl::Resize();
  PlaceButton();
}

void TStructCombo::Paint() {
  TCanvas* c = Canvas();
  if (!c) return;
  TRect r = Rect(0, 0, width_, height_);
  // The single border, sunken.
  c->Pen.Color = clBtnShadow;
  c->MoveTo(0, height_ - 1);
  c->LineTo(0, 0);
  c->LineTo(width_ - 1, 0);
  c->Pen.Color = clBtnHighlight;
  c->LineTo(width_ - 1, height_ - 1);
  c->LineTo(0, height_ - 1);
  c->Pen.Color = clWindowText;
  c->MoveTo(1, height_ - 2);
  c->LineTo(1, 1);
  c->LineTo(width_ - 2, 1);
  c->Pen.Color = clBtnFace;
  c->LineTo(width_ - 2, height_ - 2);
  c->LineTo(1, height_ - 2);
  r = Rect(kBorder, kBorder, width_ - kBorder, height_ - kBorder);
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = color_;
  c->FillRect(r);

  c->Font = font_;
  if (Focused()) {
    TRect h = Rect(r.Left + 1, r.Top + 1, r.Right - 1 - (button_ ? button_->Width() : 0), r.Bottom - 1);
    c->Brush.Color = clHighlight;
    c->FillRect(h);
    c->Font.Color = clHighlightText;
  }
  c->SetBkMode(TRANSPARENT);
  TRect t = r;
  t.Left += 4;
  int textHeight = c->TextHeight("W");
  t.Top = r.Top + (r.Bottom - r.Top - textHeight) / 2;
  t.Bottom = t.Top + textHeight;
  DrawText(*c, caption_, t, DT_LEFT | DT_VCENTER);
}
