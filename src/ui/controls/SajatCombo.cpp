#include "ui/controls/SajatCombo.h"

#include <algorithm>

#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"

namespace {

bool IsFloatType(TEditType t) { return t == edtFloat || t == edtFloatP; }
bool IsIntType(TEditType t) { return t == edtHex || t == edtInteger || t == edtCardinal; }

uint32_t ItemData(const TStrings* items, int32_t n) {
  return uint32_t(reinterpret_cast<uintptr_t>(items->Objects(n)));
}

void SetItemData(TStrings* items, int32_t n, uint32_t data) {
  items->SetObject(n, reinterpret_cast<TObject*>(uintptr_t(data)));
}

// The message the combo with an edit field posts itself after a key in its
// list, so that the edit shows the item chosen.
constexpr UINT kShowItemMessage = WM_USER + 500;

}  // namespace

std::string ItemShortText(const TComboBox* combo, int32_t n) {
  if (!combo || n < 0 || n >= combo->Items()->Count()) return {};
  const std::string& s = combo->Items()->Strings(n);
  return s.substr(0, s.find('|'));
}

// ---- TTmrCombo -----------------------------------------------------------------

TTmrCombo::TTmrCombo(TComponent* AOwner)
    : TComboBox(AOwner), checkTimer_(new TTimer(this)), measure_(std::make_unique<TBitmap>(1, 1)) {
  checkTimer_->SetEnabled(false);
  checkTimer_->SetInterval(2000);
  checkTimer_->OnTimer = [this](TObject*) { ReflectValue(); };
  allowed_ = AllowedChars(editType_);
  WidthNormal = Width();
  SetMargins(2, 0);
}

TTmrCombo::~TTmrCombo() {
  if (images_) images_->RemoveFreeNotification(this);
}

void TTmrCombo::SetColumns(const std::string& c) {
  columns_ = c;
  columnWidths_.assign(c.size(), 0);
}

int32_t TTmrCombo::ColumnWidth(int32_t i) const {
  return i >= 0 && size_t(i) < columnWidths_.size() ? columnWidths_[size_t(i)] : 0;
}

void TTmrCombo::SetImages(TImageList* list) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = list;
  if (list) list->FreeNotification(this);
  Invalidate();
}

void TTmrCombo::Notification(TComponent* c, TOperation op) {
  TComboBox::Notification(c, op);
  if (op == TOperation::opRemove && c == images_) images_ = nullptr;
}

void TTmrCombo::SetEditType(TEditType t) {
  editType_ = t;
  allowed_ = AllowedChars(t);
}

void TTmrCombo::SetValueFmt(const std::string& fmt) {
  valueFmt_ = fmt;
  SetValueExt(GetValueExt());
}

void TTmrCombo::SetWaitingTime(int32_t ms) {
  waitingTime_ = ms;
  checkTimer_->SetInterval(unsigned(std::max(0, ms)));
}

TEditState TTmrCombo::State() const { return {ValueText(), SelStart(), SelLength(), false}; }

double TTmrCombo::GetValueExt() const {
  if (!Modified) return storedValue_;
  return TextToValue(const_cast<TTmrCombo*>(this), ValueText(), editType_, OnStrToVal);
}

int32_t TTmrCombo::GetValueInt() const { return ValueToInt(GetValueExt()); }

void TTmrCombo::SetValueExt(double x) {
  settingValue_ = true;
  storedValue_ = x;
  try {
    SetText(ValueToText(this, x, editType_, valueFmt_, OnValToStr));
  } catch (const std::exception&) {
    SetText("0");
  }
  Modified = false;
  settingValue_ = false;
}

void TTmrCombo::SetValueInt(int32_t n) {
  settingValue_ = true;
  storedValue_ = n;
  try {
    SetText(IntValueToText(this, n, editType_, valueFmt_, OnIntValToStr));
  } catch (const std::exception&) {
    SetText("0");
  }
  Modified = false;
  settingValue_ = false;
}

int32_t TTmrCombo::GetItemFlag(int32_t n) const {
  if (n < 0 || n >= Items()->Count()) return -1;
  return int32_t(ItemData(Items(), n) >> 24);
}

void TTmrCombo::SetItemFlag(int32_t n, int32_t flag) {
  if (n < 0 || n >= Items()->Count()) return;
  SetItemData(Items(), n, (ItemData(Items(), n) & 0xFFFFFF) | (uint32_t(flag & 0xFF) << 24));
}

int32_t TTmrCombo::GetItemId(int32_t n) const {
  if (n < 0 || n >= Items()->Count()) return -1;
  return int32_t(ItemData(Items(), n) & 0xFFFFFF);
}

void TTmrCombo::SetItemId(int32_t n, int32_t id) {
  if (n < 0 || n >= Items()->Count()) return;
  SetItemData(Items(), n, (ItemData(Items(), n) & 0xFF000000u) | (uint32_t(id) & 0xFFFFFF));
}

int32_t TTmrCombo::IndexOfItemId(int32_t id) const {
  for (int32_t i = 0; i < Items()->Count(); ++i)
    if (GetItemId(i) == id) return i;
  return -1;
}

int32_t TTmrCombo::SelectedItemId() const { return ItemIndex() < 0 ? -1 : GetItemId(ItemIndex()); }

void TTmrCombo::SelectItemId(int32_t id) { SetItemIndex(IndexOfItemId(id)); }

int32_t TTmrCombo::IndexOfText(const std::string& text) const {
  if (text.find('|') != std::string::npos) return Items()->IndexOf(text);
  for (int32_t i = Items()->Count() - 1; i >= 0; --i)
    if (ItemShortText(this, i) == text) return i;
  return -1;
}

bool TTmrCombo::Focused() const {
  TForm* f = GetParentForm(this);
  if (!f || !f->Active()) return false;
  for (const TControl* c = f->ActiveControl(); c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// The combo of a table grid keeps Enter: it writes the chosen item to the cell
// and moves on, never pressing the form's default button.
bool TTmrCombo::WantsKey(WORD key) const {
  return (key == VK_TAB && wantTab_) || (key == VK_RETURN && Grid) || TComboBox::WantsKey(key);
}

// ---- drawing ----

int32_t TTmrCombo::PlainWidth(TCanvas& c, const std::string& s) {
  if (s.empty()) return 0;
  return TEXOutput ? tex_.TextWidth(s) : c.TextWidth(s);
}

void TTmrCombo::PlainOut(TCanvas& c, int32_t x, int32_t y, const std::string& s) {
  if (s.empty()) return;
  if (TEXOutput)
    tex_.TextOut(x, y, s);
  else
    c.TextOut(x, y, s);
}

// The part after an "&" stands at nine tenths of the font height, directly
// after the first part and a tenth of the height higher.
void TTmrCombo::DrawPart(TCanvas& c, int32_t x, int32_t y, const std::string& part) {
  size_t amp = part.find('&');
  if (amp == std::string::npos) {
    PlainOut(c, x, y, part);
    return;
  }
  std::string first = part.substr(0, amp), rest = part.substr(amp + 1);
  PlainOut(c, x, y, first);
  int32_t w = PlainWidth(c, first);
  int32_t h = c.Font.Height();
  c.Font.SetHeight(h * 9 / 10);
  if (TEXOutput) tex_.SetFontFromCanvas(c);
  PlainOut(c, x + w, y + h / 10, rest);
  c.Font.SetHeight(h);
  if (TEXOutput) tex_.SetFontFromCanvas(c);
}

int32_t TTmrCombo::PartWidth(TCanvas& c, const std::string& part) {
  size_t amp = part.find('&');
  if (amp == std::string::npos) return PlainWidth(c, part);
  int32_t w = PlainWidth(c, part.substr(0, amp));
  int32_t h = c.Font.Height();
  c.Font.SetHeight(h * 9 / 10);
  if (TEXOutput) tex_.SetFontFromCanvas(c);
  w += PlainWidth(c, part.substr(amp + 1));
  c.Font.SetHeight(h);
  if (TEXOutput) tex_.SetFontFromCanvas(c);
  return w;
}

void TTmrCombo::DrawText(TCanvas& c, int32_t x, int32_t y, const std::string& text) {
  const std::string_view mark = kColumnEndMarkUtf8;
  if (text.find(mark) == std::string::npos) {
    DrawPart(c, x, y, text);
    return;
  }
  size_t pos = 0;
  for (size_t i = 0; i < columnWidths_.size(); ++i) {
    size_t end = text.find(mark, pos);
    if (end == std::string::npos) break;  // what follows the last mark is not shown
    std::string part = text.substr(pos, end - pos);
    int32_t at = x;
    if (columns_[i] == ']') at = x + columnWidths_[i] - PartWidth(c, part);
    DrawPart(c, at, y, part);
    x += columnWidths_[i];
    pos = end + mark.size();
  }
}

void TTmrCombo::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* c = Canvas();
  if (!c) return;
  drawingEdit_ = (state & odComboBoxEdit) || !DroppedDown();
  c->FillRect(rect);
  std::string text = index >= 0 && index < Items()->Count() ? Items()->Strings(index) : std::string();
  bool separator = !text.empty() && text.back() == '-';
  if (separator) text.pop_back();
  size_t bar = text.find('|');
  std::string shown = bar == std::string::npos ? text : drawingEdit_ ? text.substr(0, bar) : text.substr(bar + 1);
  c->Font.Color = (state & odSelected) ? clHighlightText : Enabled() ? clWindowText : clGrayText;
  int32_t x = rect.Left + 2;
  if (images_) {
    int32_t image = GetItemFlag(index);
    if (image >= 0 && (state & odSelected)) image += SelImBase < 1 ? 1 : SelImBase;
    images_->Draw(c, rect.Left + 2, rect.Top, image, Enabled());
    x = rect.Left + images_->Width() + 4;
  }
  if (TEXOutput) tex_.SetDC(c);
  int32_t y = rect.Top + std::max(0, (rect.Height() - c->TextHeight("Ag")) / 2);
  DrawText(*c, x, y, shown);
  if (TEXOutput) tex_.SetDC(nullptr);
  if (separator && !drawingEdit_) {
    c->Pen.Color = clGray;
    c->Pen.Style = TPenStyle::psSolid;
    c->Pen.Width = 1;
    c->MoveTo(rect.Left, rect.Top);
    c->LineTo(rect.Right, rect.Top);
  }
}

void TTmrCombo::AdjustDropDownWidth() {
  TCanvas& c = measure_->Canvas();
  c.Font.Assign(Font());
  if (TEXOutput) tex_.SetDC(&c);
  const std::string_view mark = kColumnEndMarkUtf8;
  int32_t widest = 0;
  for (int32_t n = 0; n < Items()->Count(); ++n) {
    const std::string& item = Items()->Strings(n);
    if (columns_.empty()) {
      widest = std::max(widest, PlainWidth(c, item));
      continue;
    }
    size_t bar = item.find('|');
    if (bar == std::string::npos) continue;
    size_t pos = bar + 1;
    for (size_t i = 0; i < columnWidths_.size(); ++i) {
      size_t end = item.find(mark, pos);
      if (end == std::string::npos) break;
      columnWidths_[i] = std::max(columnWidths_[i], PartWidth(c, item.substr(pos, end - pos)));
      pos = end + mark.size();
    }
  }
  if (TEXOutput) tex_.SetDC(nullptr);
  int32_t width = images_ ? images_->Width() + 4 : 2;
  if (!columns_.empty())
    for (int32_t w : columnWidths_) width += w;
  else
    width += widest;
  width += VerticalScrollBarWidth() + 4;
  SetDroppedWidth(std::max(width, DroppedWidth()));
}

// ---- the list ----

void TTmrCombo::DoDropDown() {
  TComboBox::DoDropDown();
  DropDownNotify();
}

void TTmrCombo::DoCloseUp() { CloseUpNotify(); }

void TTmrCombo::CloseUpNotify() { TComboBox::DoCloseUp(); }

// ---- the value check ----

void TTmrCombo::RestartTimer(bool enable) {
  checkTimer_->SetEnabled(false);
  checkTimer_->SetInterval(unsigned(std::max(0, waitingTime_)));
  checkTimer_->SetEnabled(enable);
}

void TTmrCombo::Change() {
  if (waitingTime_ > 0 && Visible() && Focused()) RestartTimer(true);
  Modified = !settingValue_;
  TComboBox::Change();
}

void TTmrCombo::Click() {
  Modified = true;
  TComboBox::Click();
}

void TTmrCombo::ReflectValue() {
  if (ReflectTimer) {
    ReflectTimer = false;
    if (OnChange) OnChange(this);
    auto fire = [this](const TNotifyEvent& e) {
      if (Visible() && e) e(this);
    };
    const bool empty = ValueText().empty();
    int over = 0;
    if (empty) {
      if (OnEmpty) OnEmpty(this);
    } else if (IsIntType(editType_)) {
      int32_t v = GetValueInt();
      over = v > MaxValue ? 1 : v >= MinValue ? 0 : -1;
    } else if (IsFloatType(editType_)) {
      double v = GetValueExt();
      over = v > MaxValue ? 1 : v >= MinValue ? 0 : -1;
    }
    if (!empty && editType_ != edtBin) {
      if (over > 0) fire(OnOverflow ? OnOverflow : OnUpdate);
      else if (over < 0) fire(OnUnderflow ? OnUnderflow : OnUpdate);
      else fire(OnUpdate);
    }
  }
  checkTimer_->SetEnabled(false);
  ReflectTimer = true;
}

void TTmrCombo::DblClick() {
  if (checkTimer_->Enabled()) ReflectValue();
  TComboBox::DblClick();
}

void TTmrCombo::DoExit() {
  if (ValueText().empty()) {
    if (OnEmpty) OnEmpty(this);
  } else if (checkTimer_->Enabled()) {
    ReflectValue();
  } else if (IsIntType(editType_) || IsFloatType(editType_)) {
    double v = IsIntType(editType_) ? double(GetValueInt()) : GetValueExt();
    if (v < MinValue && OnUnderflow) OnUnderflow(this);
    if (v > MaxValue && OnOverflow) OnOverflow(this);
  }
  Perform(CB_SETEDITSEL, 0, MakeLParam(-1, 0));
  TComboBox::DoExit();
}

// ---- keys and the clipboard ----

void TTmrCombo::KeyPress(char32_t& key) {
  if (AcceptsChar(editType_, allowed_, State(), key)) {
    if (key == 27) {
      Undo();
      key = 0;
      return;
    }
    if (DroppedDown()) SetDroppedDown(false);
    TComboBox::KeyPress(key);
    return;
  }
  RestartTimer(checkTimer_->Enabled());
  if (key == '\r') {
    if (OnEnterKey) OnEnterKey(this);
    TComboBox::KeyPress(key);
    return;
  }
  key = 0;
}

void TTmrCombo::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN) ReflectValue();
  if (Grid) {
    const int32_t mode = Grid->GridMode();
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    bool toGrid = false;
    if (DroppedDown()) {
      toGrid = key == VK_ESCAPE && mode == 1;
    } else if (mods == 0) {
      if (Style() == TComboBoxStyle::csDropDown || Style() == TComboBoxStyle::csSimple) {
        // In typed text the arrows move the caret until they reach an end.
        int32_t length = int32_t(Utf8Length(Text()));
        if (key == VK_RIGHT) toGrid = SelLength() == 0 && SelStart() >= length;
        else if (key == VK_LEFT) toGrid = SelLength() == 0 && SelStart() == 0;
      } else {
        toGrid = (key == VK_ESCAPE && mode == 1) || key == VK_PRIOR || key == VK_NEXT || key == VK_END ||
                 key == VK_HOME || key == VK_LEFT || key == VK_RIGHT || ((key == VK_UP || key == VK_DOWN) && mode == 0);
      }
    } else if (mods == ssShift || mods == ssCtrl) {
      toGrid = key >= VK_PRIOR && key <= VK_DOWN;
    }
    if (toGrid) {
      Grid->GridKeyDown(key, shift);
      key = 0;
    } else if (key == VK_SPACE) {
      SetDroppedDown(!DroppedDown());
      key = 0;
    }
  }
  if (key != 0) TComboBox::KeyDown(key, shift);
}

void TTmrCombo::WndProc(TMessage& msg) {
  if (msg.Msg == WM_PASTE) {
    std::string clip;
    if (!sys::GetClipboardText(clip) || !AcceptsPaste(editType_, allowed_, State(), clip)) return;
  }
  TComboBox::WndProc(msg);
}

// ---- TTmrECombo ---------------------------------------------------------------------

TTmrECombo::TTmrECombo(TComponent* AOwner) : TTmrCombo(AOwner), ValueEdit(new TTmrEdit(this)) {
  SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  // The edit takes the Tab stop: entering the combo passes the focus on to it.
  SetTabStop(false);
  ValueEdit->SetParent(this);
  ValueEdit->SetEditType(EditType());
  ValueEdit->SetWaitingTime(WaitingTime());
  ValueEdit->OnChange = [this](TObject*) {
    Change();
    if (OnEditChange) OnEditChange(this);
  };
  ValueEdit->OnClick = [this](TObject*) {
    if (DroppedDown()) SetDroppedDown(false);
    FocusEdit();
  };
  ValueEdit->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) {
      if (DroppedDown()) {
        CloseText = EditText();
        SetDroppedDown(false);
      } else if (OnEnterKey) {
        OnEnterKey(this);
      }
    } else if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) {
      MoveInList(key);
      key = 0;
    }
  };
  SetMessageHandler(kShowItemMessage, [this](TMessage&) { CloseUpNotify(); });
  LayoutEdit();
}

std::string TTmrECombo::EditText() const { return ValueEdit->Text(); }

void TTmrECombo::SetEditText(const std::string& s) { ValueEdit->SetText(s); }

void TTmrECombo::SetEditType(TEditType t) {
  TTmrCombo::SetEditType(t);
  ValueEdit->SetEditType(t);
}

void TTmrECombo::SetWaitingTime(int32_t ms) {
  TTmrCombo::SetWaitingTime(ms);
  ValueEdit->SetWaitingTime(ms);
}

void TTmrECombo::LayoutEdit() {
  TRect r = EditFieldRect();
  if (r.Width() <= 0 || r.Height() <= 0) r = Rect(2, 2, Width() - VerticalScrollBarWidth() - 2, Height() - 2);
  ValueEdit->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

void TTmrECombo::Resize() {
  TTmrCombo::Resize();
  LayoutEdit();
}

void TTmrECombo::FocusEdit() {
  if (ValueEdit->Visible() && ValueEdit->CanFocus() && !ValueEdit->TWinControl::Focused()) ValueEdit->SetFocus();
}

void TTmrECombo::DoEnter() {
  TTmrCombo::DoEnter();
  if (!DroppedDown()) FocusEdit();
}

void TTmrECombo::ShowInEdit(const std::string& text) {
  ValueEdit->SetText(text);
  // A value chosen from the list reads from the text.
  ValueEdit->Modified = true;
}

double TTmrECombo::GetValueExt() const {
  if (!ValueEdit->Modified) return storedValue_;
  return TextToValue(const_cast<TTmrECombo*>(this), EditText(), editType_, OnStrToVal);
}

int32_t TTmrECombo::GetValueInt() const { return ValueToInt(GetValueExt()); }

void TTmrECombo::SetValueExt(double x) {
  settingValue_ = true;
  storedValue_ = x;
  try {
    ValueEdit->SetText(ValueToText(this, x, editType_, valueFmt_, OnValToStr));
  } catch (const std::exception&) {
    ValueEdit->SetText("0");
  }
  ValueEdit->Modified = false;
  Modified = false;
  settingValue_ = false;
}

void TTmrECombo::SetValueInt(int32_t n) {
  settingValue_ = true;
  storedValue_ = n;
  try {
    ValueEdit->SetText(IntValueToText(this, n, editType_, valueFmt_, OnIntValToStr));
  } catch (const std::exception&) {
    ValueEdit->SetText("0");
  }
  ValueEdit->Modified = false;
  Modified = false;
  settingValue_ = false;
}

void TTmrECombo::SelectItem(int32_t index) {
  if (index < -1 || index >= Items()->Count()) return;
  SetItemIndex(index);
  if (index >= 0) ShowInEdit(ItemShortText(this, index));
  if (Focused()) FocusEdit();
  ValueEdit->SelectAll();
}

void TTmrECombo::CloseUpNotify() {
  if (ItemIndex() >= 0) ShowInEdit(ItemShortText(this, ItemIndex()));
  TTmrCombo::CloseUpNotify();
  CloseText.clear();
  FocusEdit();
  ValueEdit->SelectAll();
}

void TTmrECombo::Change() {
  if (Focused()) FocusEdit();
  TTmrCombo::Change();
}

void TTmrECombo::MoveInList(WORD key) {
  int32_t n = Items()->Count();
  if (n == 0) return;
  int32_t page = std::max(1, DropDownCount() - 1);
  int32_t i = ItemIndex();
  switch (key) {
    case VK_UP: i = std::max(0, i - 1); break;
    case VK_DOWN: i = std::min(n - 1, i + 1); break;
    case VK_PRIOR: i = std::max(0, i - page); break;
    case VK_NEXT: i = std::min(n - 1, std::max(0, i) + page); break;
    default: return;
  }
  if (i == ItemIndex()) return;
  SetItemIndex(i);
  Click();
  Change();
  PostMessage(Handle(), kShowItemMessage, 0, 0);
}

void TTmrECombo::KeyDown(WORD& key, TShiftState shift) {
  TTmrCombo::KeyDown(key, shift);
  PostMessage(Handle(), kShowItemMessage, 0, 0);
}

void TTmrECombo::KeyPress(char32_t& key) {
  if (AcceptsChar(editType_, allowed_, State(), key)) {
    if (key == 27) {
      Undo();
    } else {
      // Typed on the combo itself: the character goes into the edit.
      if (DroppedDown()) SetDroppedDown(false);
      FocusEdit();
      ValueEdit->SetSelText(CodePointToUtf8(key));
    }
  } else {
    RestartTimer(checkTimer_->Enabled());
    if (key == '\r' && OnEnterKey) OnEnterKey(this);
  }
  key = 0;
}
