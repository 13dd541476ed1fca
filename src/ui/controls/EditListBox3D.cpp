/*
 * Draws list lines that may carry a picture and lets only their text be edited. A stored line is
 * the text, a mark byte and a decimal picture index; GetItemText and ImageIndexOf take it apart,
 * while SetItemText and SetItemImage each replace one half and keep the other. The base class
 * edits through these overrides, so the index stays out of the editor. DrawItem also records the
 * width that later sizes the editor, so painting and editing share state.
 */
#include "ui/controls/EditListBox3D.h"

#include <cstdlib>

#include "graphics/markup/uTEX.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"
#include "platform/vcl/FrameControl.h"

namespace {
// The picture index after the mark; -1 for none. The format always holds a
// decimal number there; anything else counts as no picture.
int ParseImage(const std::string& line) {
  size_t m = line.find(kLineImageMark);
  if (m == std::string::npos) return -1;
  const char* s = line.c_str() + m + 1;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // Digits must run to the end of the line: 12 after the mark gives 12, while 12a or nothing at
  // all gives -1.
  if (end == s || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return -1;
  return int(v);
}
}  // namespace

TEditListBox3D::TEditListBox3D(TComponent* AOwner) : TEditListBox(AOwner), tex_(std::make_unique<TTEX>()) {
  SetColor(clBtnFace);
  SetEditListStyle(TEditListStyle::es3D);
}

// Defined here because the header only declares TTEX, and the unique_ptr needs the full type to
// delete it.
TEditListBox3D::~TEditListBox3D() = default;

void TEditListBox3D::SetImages(TImageList* l) {
  images_ = l;
  leftOffset_ = l ? l->Width() + 6 : 0;
}

void TEditListBox3D::SetPointSpacing(int v) {
  // DrawItem divides by the spacing, so zero must not get in; a value out of range leaves the old
  // one. A width of 200 allows 1 to 49.
  if (v > 0 && v < Width() / 4) pointSpacing_ = v;
}

void TEditListBox3D::SetEditListStyle(TEditListStyle s) {
  style3D_ = s;
  SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  leftOffset_ = 0;
  topOffset_ = 0;
  if (images_) leftOffset_ = images_->Width() + 6;
  // A font height may be negative, hence the absolute value: -13 gives lines of 21 in es3D and 17
  // in es2D.
  int fh = std::abs(Font().Height());
  switch (s) {
    case TEditListStyle::es2D:
      ColorNormal = clWindow;
      ColorSelected = clHighlight;
      SetItemHeight(fh + 4);
      SetColor(clWindow);
      SetBorderStyle(TBorderStyle::bsSingle);
      break;
    case TEditListStyle::es3D:
      ColorNormal = clBtnFace;
      ColorSelected = clBtnFace;
      SetItemHeight(fh + 8);
      SetColor(clBtnFace);
      SetBorderStyle(TBorderStyle::bsNone);
      break;
    case TEditListStyle::esLines:
      ColorSelected = clHighlight;
      SetItemHeight(fh + 4);
      editor_->Constraints()->SetMaxHeight(ItemHeight() + 4);
      editor_->Constraints()->SetMinHeight(ItemHeight() - 2);
      SetBorderStyle(TBorderStyle::bsSingle);
      break;
    case TEditListStyle::esPoints:
      ColorSelected = clHighlight;
      SetItemHeight(fh + 3);
      SetBorderStyle(TBorderStyle::bsSingle);
      break;
  }
  editor_->SetHeight(ItemHeight());
  Invalidate();
}

void TEditListBox3D::Loaded() {
  TEditListBox::Loaded();
  // Set after the base call, which would otherwise replace these limits with its own.
  editor_->Constraints()->SetMaxHeight(ItemHeight() + 2);
  editor_->Constraints()->SetMinHeight(ItemHeight() - 2);
  if (!images_) return;
  // A picture 16 high needs a line of 20, or 22 with the es3D edges.
  int need = images_->Height() + 4 + (style3D_ == TEditListStyle::es3D ? 2 : 0);
  if (ItemHeight() < need) SetItemHeight(need);
  imageWidth_ = images_->Width();
  if (ImageAlign == TAlignment::taCenter) SetEditable(false);
}

std::string TEditListBox3D::GetItemText(int index) const {
  if (index < 0 || index >= Items()->Count()) return "";
  const std::string& s = Items()->Strings(index);
  size_t m = s.find(kLineImageMark);
  return m == std::string::npos ? s : s.substr(0, m);
}

int TEditListBox3D::ImageIndexOf(int index) const {
  if (index < 0 || index >= Items()->Count()) return -1;
  return ParseImage(Items()->Strings(index));
}

void TEditListBox3D::SetItemImage(int index, int image) {
  if (index < 0 || index >= Items()->Count()) return;
  Items()->SetString(index, GetItemText(index) + kLineImageMark + std::to_string(image));
}

void TEditListBox3D::SetItemText(int index, const std::string& text) {
  if (index < 0 || index >= Items()->Count()) return;
  // A line without a picture gets -1 after the mark, which ParseImage again reads as none.
  Items()->SetString(index, text + kLineImageMark + std::to_string(ImageIndexOf(index)));
}

int TEditListBox3D::IndexOfText(const std::string& text) const {
  // Searches from the end, so the last of equal texts is found: in A, B, A the text A gives 2.
  for (int i = Items()->Count() - 1; i >= 0; --i)
    if (GetItemText(i) == text) return i;
  return -1;
}

bool TEditListBox3D::IsDuplicate(const std::string& text) {
  // Compares exactly, unlike the base class: Bolt and bolt may stand side by side.
  for (int i = 0; i < Items()->Count(); ++i)
    if (i != EditTag() && GetItemText(i) == text) return true;
  return false;
}

// Goes through SetItemText so that the picture index survives; the base version would store the
// bare text.
void TEditListBox3D::WriteEdit() { SetItemText(EditTag(), EditText()); }

void TEditListBox3D::PlaceEditorForShow() {
  // Zero means that no drawing has set the width yet, so it is worked out from the control: width
  // 200 and offset 22 give 177.
  if (editWidth_ == 0) editWidth_ = Width() - leftOffset_ - 1;
  editor_->SetWidth(editWidth_);
  editor_->SetLeft(leftOffset_);
}

void TEditListBox3D::PrepareEditor(int index) {
  TEditListBox::PrepareEditor(index);
  TFont f = editor_->Font();
  // One editor serves all lines, so bold must also be switched off for a plain line that follows a
  // bold one.
  f.Style = IsBold(ImageIndexOf(index)) ? TFontStyles(f.Style | fsBold) : TFontStyles(f.Style & ~fsBold);
  editor_->Font() = f;
}

void TEditListBox3D::DrawItem(int index, TRect r, TOwnerDrawState state) {
  TCanvas* c = Canvas();
  if (!c) return;
  bool selected = state & odSelected;
  c->Font = Font();
  tex_->SetDC(c);
  c->Brush.Style = TBrushStyle::bsSolid;
  if (!selected) {
    c->Brush.Color = ColorNormal;
  } else if (style3D_ == TEditListStyle::es3D) {
    c->Brush.Color = ColorSelected;
  } else {
    c->Brush.Color = clHighlight;
    c->Font.Color = clHighlightText;
  }
  c->FillRect(r);
  if (state & odFocused) DrawFocusRect(c, r);

  int dx = 5, dy = 2;
  if (style3D_ == TEditListStyle::es3D) {
    // Swapped edge colours make the selected line look pressed in, and its text offsets grow by
    // one to match.
    c->Pen.Color = selected ? clBtnShadow : clBtnHighlight;
    c->MoveTo(r.Right, r.Top);
    c->LineTo(1, r.Top);
    c->LineTo(1, r.Bottom - 1);
    c->Pen.Color = selected ? clBtnHighlight : clBtnShadow;
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Right - 1, r.Top);
    if (selected) dx = 6, dy = 3;
  } else if (style3D_ == TEditListStyle::esLines) {
    c->Pen.Color = clBtnShadow;
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Right, r.Bottom - 1);
    dx = 3, dy = 0;
  }
  // This is also the editor's width at its next showing: a right edge of 200 and a picture 16 wide
  // give 178.
  editWidth_ = imageWidth_ > 0 ? r.Right - leftOffset_ : r.Right;
  int image = images_ ? ImageIndexOf(index) : -1;
  std::string text = GetItemText(index);

  if (style3D_ == TEditListStyle::esPoints) {
    dx = 3, dy = 0;
    // Rounding down to a multiple of the spacing puts the dots of all lines in the same columns:
    // text width 50, left 0 and spacing 6 give 62, then 60.
    int x = (c->TextWidth(text) + r.Left + 2 * pointSpacing_) / pointSpacing_ * pointSpacing_;
    for (; x < editWidth_; x += pointSpacing_) c->SetPixel(x, (r.Top + r.Bottom) / 2, TColor(16));
  }

  TRect t = r;
  if (images_) {
    if (ImageAlign == TAlignment::taLeftJustify) t.Left += leftOffset_;
    if (ImageAlign == TAlignment::taRightJustify) t.Right -= leftOffset_;
  }
  t.Left += dx;
  if (TEXOutput)
    t.Top -= dy / 2;
  else
    t.Top += dy;
  t.Right -= 2;
  c->Font.Style = IsBold(image) ? TFontStyles(c->Font.Style | fsBold) : TFontStyles(c->Font.Style & ~fsBold);
  // Stored before OnDrawItem runs, so its handler can already read the edges of this line's text.
  lastTextLeft_ = t.Left;
  lastTextRight_ = t.Right;
  if (TEXOutput) {
    tex_->SetFontFromCanvas(*c);
    tex_->DrawInRect(Rect(t.Left, t.Top + 1, t.Right, t.Bottom - 1), text, DT_VCENTER);
  } else {
    DrawText(*c, text, t, DT_VCENTER);
  }

  if (image != -1 && images_) {
    TImageList* list = selected && SelectedImages ? SelectedImages : images_;
    int x = 3;
    if (ImageAlign == TAlignment::taRightJustify) x = editWidth_ + 3;
    if (ImageAlign == TAlignment::taCenter) x = (r.Right - list->Width()) / 2;
    list->Draw(c, x, r.Top + 2 + (style3D_ == TEditListStyle::es3D ? 1 : 0), image);
  }
  if (OnDrawItem) OnDrawItem(this, index, r, state);
}
