#include "ui/controls/TabList.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "foundation/text/TextMarks.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"
#include "platform/vcl/FrameControl.h"

namespace {

// Style codes that draw a separator above their row.
bool IsSeparatorCode(int32_t code) { return code == 1 || code == 3 || code == 6 || code == 7; }
bool IsBoldCode(int32_t code) { return code == 2 || code == 3; }

// The position of a style marker that is not the text's last character.
size_t MarkerPos(const std::string& text) {
  size_t p = text.find(kCellCodeMarkUtf8);
  if (p == std::string::npos || p + kCellCodeMarkUtf8.size() >= text.size()) return std::string::npos;
  return p;
}

void SplitLine(const std::string& line, std::string& left, std::string& right, bool& twoParts) {
  size_t bar = line.find('|');
  twoParts = bar != std::string::npos;
  left = twoParts ? line.substr(0, bar) : line;
  right = twoParts ? line.substr(bar + 1) : std::string();
}

}  // namespace

TTabList::TTabList(TComponent* AOwner) : TListBox(AOwner), tex_(std::make_unique<TTEX>()) {
  flags1_ = FlagsOf(align1_);
  flags2_ = FlagsOf(align2_);
  defaultFlags_ = FlagsOf(defaultAlign_);
  SetBorderStyle(TBorderStyle::bsNone);
  SetStyle(TListBoxStyle::lbOwnerDrawFixed);
}

TTabList::~TTabList() = default;

uint32_t TTabList::FlagsOf(TAlignment a) {
  switch (a) {
    case TAlignment::taLeftJustify: return DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    case TAlignment::taCenter: return DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    default: return DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
  }
}

void TTabList::SetAlign1(TAlignment a) {
  align1_ = a;
  flags1_ = FlagsOf(a);
  Invalidate();
}

void TTabList::SetAlign2(TAlignment a) {
  align2_ = a;
  flags2_ = FlagsOf(a);
  Invalidate();
}

void TTabList::SetDefaultAlign(TAlignment a) {
  defaultAlign_ = a;
  defaultFlags_ = FlagsOf(a);
  Invalidate();
}

void TTabList::SetUseTeX(bool v) {
  useTeX_ = v;
  Invalidate();
}

void TTabList::SetUseTeXOffset(bool v) {
  tex_->IndexMarkup = v;
  Invalidate();
}

void TTabList::SetUseBold(bool v) {
  useBold_ = v;
  Invalidate();
}

std::string TTabList::StripStyleCode(const std::string& text) {
  size_t p = MarkerPos(text);
  return p == std::string::npos ? text : text.substr(0, p);
}

int32_t TTabList::TakeStyleCode(std::string& text) {
  size_t p = MarkerPos(text);
  if (p == std::string::npos) return 0;
  std::string rest = text.substr(p + kCellCodeMarkUtf8.size());
  text.resize(p);
  int32_t code = 0;
  const char* first = rest.data();
  const char* last = first + rest.size();
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, code);
  return ec == std::errc() && end == last ? code : 0;
}

int32_t TTabList::PartWidth(const std::string& text) {
  TCanvas* c = Canvas();
  if (useTeX_) {
    tex_->SetDC(c);
    return tex_->TextWidth(text);
  }
  return c->TextWidth(text);
}

void TTabList::MeasureColumns() {
  widestLine_ = widestLeft_ = widestRight_ = 0;
  TCanvas* c = Canvas();
  if (!c) return;
  c->Font.Assign(Font());
  if (useBold_) c->Font.Style = TFontStyles(c->Font.Style | fsBold);
  std::string left, right;
  bool two = false;
  for (int i = 0; i < Items()->Count(); ++i) {
    SplitLine(Items()->Strings(i), left, right, two);
    // Codes are never shown, so they take no room.
    if (two) {
      widestLeft_ = std::max(widestLeft_, PartWidth(StripStyleCode(left)));
      widestRight_ = std::max(widestRight_, PartWidth(StripStyleCode(right)));
    } else {
      widestLine_ = std::max(widestLine_, PartWidth(StripStyleCode(left)));
    }
  }
  if (useBold_) c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
}

void TTabList::AutoSize() {
  MeasureColumns();
  widestLine_ = std::max(widestLine_, widestLeft_ + widestRight_);
  SetWidth(widestLine_ + 8);
  SetHeight(Items()->Count() * ItemHeight());
  Invalidate();
}

void TTabList::DrawPart(const TRect& r, const std::string& text, uint32_t flags) {
  TCanvas* c = Canvas();
  if (useTeX_) {
    tex_->SetDC(c);
    tex_->DrawInRect(r, text, flags);
  } else {
    TRect rr = r;
    DrawText(*c, text, rr, flags);
  }
}

void TTabList::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* c = Canvas();
  if (!c || index < 0 || index >= Items()->Count()) return;
  std::string left, right;
  bool two = false;
  SplitLine(Items()->Strings(index), left, right, two);
  int32_t code1 = TakeStyleCode(left);
  int32_t code2 = TakeStyleCode(right);
  bool bold = IsBoldCode(code1) || IsBoldCode(code2);

  c->Font.Assign(Font());
  if (bold) {
    c->Brush.Color = BoldBackColor;
    c->Font.Style = TFontStyles(c->Font.Style | fsBold);
    c->Font.Color = BoldColor;
  } else {
    c->Brush.Color = Color();
    c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  }
  c->Brush.Style = TBrushStyle::bsSolid;
  c->FillRect(rect);

  TRect t = rect;
  if (useTeX_ && !UseTeXOffset()) t.Top -= std::abs(Font().Height()) / 6 + 1;

  auto partColour = [&](int32_t code, TColor regular) {
    switch (code) {
      case 4: case 6: return clBtnShadow;
      case 5: case 7: return clRed;
      default: return regular;
    }
  };
  if (two) {
    TRect lr = t;
    lr.Left = 2;
    if (align1_ == TAlignment::taRightJustify) lr.Right = widestLeft_ + 2;
    TRect rr = t;
    if (align2_ == TAlignment::taLeftJustify) rr.Left = rect.Right - widestRight_ - 4;
    if (!bold) c->Font.Color = partColour(code1, Color1);
    DrawPart(lr, left, flags1_);
    if (!bold) c->Font.Color = partColour(code2, Color2);
    DrawPart(rr, right, flags2_);
  } else {
    c->Font.Color = code1 == 5 ? clRed : DefaultColor;
    DrawPart(t, left, defaultFlags_);
  }

  if (IsSeparatorCode(code1) || IsSeparatorCode(code2)) {
    TPen old = c->Pen;
    c->Pen.Style = TPenStyle::psSolid;
    c->Pen.Width = 1;
    c->Pen.Color = LineColor;
    c->MoveTo(rect.Left, rect.Top);
    c->LineTo(rect.Right, rect.Top);
    c->Pen = old;
  }
  if (state & odFocused) DrawFocusRect(c, rect);
}
