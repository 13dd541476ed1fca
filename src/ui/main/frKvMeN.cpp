/*
 * Builds the form behind the message, question and input boxes, along with drawing, placing,
 * closing and dragging helpers that work on other forms too. The constructor creates every button
 * hidden; a caller then picks the look with SetKind and the answers with PlaceButtons, which moves
 * and shows the buttons asked for. The table kButtons drives creation, captions, placing and
 * lookup, and each slots array must list the members in the table's order. With SetRequireAll,
 * empty edits block both the OK button and closing with an answer other than cancel.
 */
#include "ui/main/frKvMeN.h"

#include <algorithm>
#include <memory>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"

namespace {

constexpr int32_t kBoxWidth = 370;
constexpr int32_t kBoxHeight = 132;
constexpr int32_t kMessageLeft = 57;
constexpr int32_t kMessageWidth = 280;
constexpr int32_t kOkLeft = 274;
constexpr int32_t kButtonWidth = 75;
constexpr int32_t kButtonHeight = 25;

// One button: its bit in the set given to PlaceButtons, its caption as a program text number and
// as a fixed text for when no program texts are loaded, and the modal result it closes the box
// with.
struct TButtonSpec {
  uint16_t bit;
  const char* name;
  int32_t textId;
  const char* fixedCaption;
  TModalResult result;
};
// In the order of placing, from the right.
constexpr TButtonSpec kButtons[] = {
    {kBtnCancel, "btnCancel", 221, "Mégsem", mrCancel}, {kBtnOK, "btnOK", 220, "OK", mrOk},
    {kBtnNo, "btnNem", 1270, "Nem", mrNo},              {kBtnYes, "btnIgen", 1269, "Igen", mrYes},
    {kBtnExit, "btnKilep", 1271, "Kilép", mrAbort},     {kBtnContinue, "btnIgnore", 225, "Tovább", mrIgnore},
    {kBtnAll, "btnMind", 1273, "Mind", mrAll},
};

// The colour of the strip and the divider for an icon number; false: keep.
bool KindColor(int32_t icon, TColor& c) {
  switch (icon) {
    case biWarning:
    case biError: c = clRed; return true;
    case biQuestion: c = clGreen; return true;
    case biInformation: c = clNavy; return true;
    case biInput: c = clTeal; return true;
    // biCriticalQuestion ends here too: its disc is red, but strip and divider keep their colour,
    // which on a new form is the red of the constructor's SetKind(biWarning).
    default: return false;
  }
}

// A circle 30 across, one pixel inside the 32 x 32 icon cell.
void Disc(TCanvas& c, int32_t x, int32_t y, TColor fill) {
  c.Pen.Color = clBlack;
  c.Brush.Color = fill;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Ellipse(x + 1, y + 1, x + 31, y + 31);
}

void Letter(TCanvas& c, int32_t x, int32_t y, const char* text, TColor color) {
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Name = "DejaVu Sans";
  c.Font.Style = fsBold;
  c.Font.SetHeight(-20);
  c.Font.Color = color;
  // Measured only after the font is set, then centred in the cell: a text of 12 x 24 is drawn 10
  // right and 4 down. The clear brush lets the shape behind show through.
  const TSize s = c.TextExtent(text);
  c.TextOut(x + (32 - s.cx) / 2, y + (32 - s.cy) / 2, text);
}

}  // namespace

// Pen, brush and font of the canvas stay changed afterwards. An unknown number draws nothing.
void DrawBoxIcon(TCanvas& c, int32_t n, int32_t x, int32_t y) {
  switch (n) {
    case biWarning: {
      c.Pen.Color = clMaroon;
      c.Brush.Color = clRed;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Polygon({Point(x + 16, y + 1), Point(x + 31, y + 29), Point(x + 1, y + 29)});
      // Three pixels lower than centred, where the triangle is wider.
      Letter(c, x, y + 3, "!", clWhite);
      break;
    }
    case biError: {
      c.Pen.Color = clMaroon;
      c.Brush.Color = clRed;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Polygon({Point(x + 10, y + 1), Point(x + 22, y + 1), Point(x + 31, y + 10), Point(x + 31, y + 22),
                 Point(x + 22, y + 31), Point(x + 10, y + 31), Point(x + 1, y + 22), Point(x + 1, y + 10)});
      c.Brush.Color = clWhite;
      c.Pen.Color = clWhite;
      // The white bar across the middle of the octagon.
      c.Rectangle(x + 7, y + 14, x + 26, y + 19);
      break;
    }
    case biQuestion: Disc(c, x, y, clGreen); Letter(c, x, y, "?", clWhite); break;
    case biInformation: {
      c.Pen.Color = clNavy;
      c.Brush.Color = clBlue;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Polygon({Point(x + 16, y + 1), Point(x + 31, y + 16), Point(x + 16, y + 31), Point(x + 1, y + 16)});
      Letter(c, x, y, "i", clWhite);
      break;
    }
    case biInput: Disc(c, x, y, clTeal); Letter(c, x, y, "?", clWhite); break;
    case biCriticalQuestion: Disc(c, x, y, clRed); Letter(c, x, y, "?", clWhite); break;
    default: break;
  }
}

void PlaceButton(TControl* button, int32_t& x, int32_t& y, int32_t startX, int32_t leftmost) {
  button->SetBounds(x, y, button->Width(), button->Height());
  x -= button->Width() + 8;
  // Tests the button just placed, which stays where it is even when it begins too far left; only
  // the next one moves. With startX 274, width 75 and leftmost 100 the buttons land at 274, 191,
  // 108 and 25, and the fifth starts a new row at 274, 33 lower for a height of 25.
  if (button->Left() < leftmost) {
    x = startX;
    y += button->Height() + 8;
  }
  button->SetVisible(true);
}

TBitBtn* MakeCloseButton(TForm* form, int32_t clientWidth) {
  // The form owns the button, so the caller must not delete it.
  auto* b = new TBitBtn(form);
  b->SetName("BitBtn1");
  b->SetParent(form);
  // Leaves 4 pixels to the right edge, and the anchors keep that gap when the form's width
  // changes.
  b->SetBounds(clientWidth - 16, 3, 12, 12);
  b->SetAnchors(akTop | akRight);
  b->SetCaption("\xC3\x97");  // a multiplication sign as the cross
  b->Font().SetHeight(-10);
  b->SetTabStop(false);
  b->ModalResult = mrCancel;
  return b;
}

void DragByClientArea(TForm* form) {
  // The press point in screen coordinates and the form's place then.
  struct TDrag {
    bool on = false;
    TPoint from;
    TPoint origin;
  };
  // The state must outlive this call, so the three handlers share it and the last one to go frees
  // it. They take the place of any mouse handlers the form had before.
  auto drag = std::make_shared<TDrag>();
  form->OnMouseDown = [form, drag](TObject*, TMouseButton b, TShiftState, int, int) {
    if (b != TMouseButton::mbLeft) return;
    drag->on = true;
    // Screen coordinates, because client coordinates would shift with the form as it moves.
    drag->from = GetCursorPos();
    drag->origin = Point(form->Left(), form->Top());
  };
  form->OnMouseMove = [form, drag](TObject*, TShiftState shift, int, int) {
    // A release that never reached the form leaves the flag set, so the button must really be
    // down.
    if (!drag->on || !(shift & ssLeft)) return;
    const TPoint p = GetCursorPos();
    // Reckoned from the press, not from the last move, so no error adds up: pressed at (500, 300)
    // with the form at (100, 80), a cursor at (520, 290) puts the form at (120, 70).
    form->SetBounds(drag->origin.x + p.x - drag->from.x, drag->origin.y + p.y - drag->from.y, form->Width(),
                    form->Height());
  };
  form->OnMouseUp = [drag](TObject*, TMouseButton, TShiftState, int, int) { drag->on = false; };
}

TfrmKvMeN::TfrmKvMeN(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmKvMeN");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetDialogFrame(true);
  Position = TPosition::poScreenCenter;
  SetClientWidth(kBoxWidth);
  SetClientHeight(kBoxHeight);

  shKeret = new TShape(this);
  shKeret->SetName("shKeret");
  shKeret->SetParent(this);
  shKeret->SetBounds(0, 0, kBoxWidth, 16);
  shKeret->SetAnchors(akLeft | akTop | akRight);

  imIcon = new TPaintBox(this);
  imIcon->SetName("imIcon");
  imIcon->SetParent(this);
  imIcon->SetBounds(14, 24, 32, 32);
  imIcon->OnPaint = [this](TObject*) {
    if (TCanvas* c = imIcon->Canvas()) DrawBoxIcon(*c, icon_, 0, 0);
  };

  laCim = new TLabel(this);
  laCim->SetName("laCim");
  laCim->SetParent(this);
  laCim->SetBounds(kMessageLeft, 22, kMessageWidth, 17);
  laCim->Font().Name = "Arial";
  laCim->Font().Charset = EASTEUROPE_CHARSET;
  laCim->Font().Style = fsBold;
  laCim->Font().SetHeight(-14);
  laCim->SetTransparent(true);

  laOszto = new TShape(this);
  laOszto->SetName("laOszto");
  laOszto->SetParent(this);
  laOszto->SetBounds(kMessageLeft, 42, kBoxWidth - kMessageLeft - 8, 2);

  laUzenet = new TLabel(this);
  laUzenet->SetName("laUzenet");
  laUzenet->SetParent(this);
  laUzenet->SetBounds(kMessageLeft, 50, kMessageWidth, 14);
  laUzenet->SetWordWrap(true);
  laUzenet->SetTransparent(true);

  // Slot i receives the button made from kButtons[i], so both must keep the same order.
  TButton** slots[] = {&btnCancel, &btnOK, &btnNem, &btnIgen, &btnKilep, &btnIgnore, &btnMind};
  // Tab order: the answers that take Enter first.
  constexpr int kTabOrder[] = {3, 0, 2, 1, 4, 5, 6};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    auto* b = new TButton(this);
    b->SetName(kButtons[i].name);
    b->SetParent(this);
    // Only the size matters here; PlaceButtons gives the place later.
    b->SetBounds(kOkLeft, 96, kButtonWidth, kButtonHeight);
    b->ModalResult = kButtons[i].result;
    b->SetTabOrder(kTabOrder[i]);
    b->SetVisible(false);
    *slots[i] = b;
  }
  BitBtn1 = MakeCloseButton(this, kBoxWidth);
  // Esc thus answers mrCancel even in a box that shows no cancel button.
  BitBtn1->Cancel = true;

  DragByClientArea(this);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
  // Comes after the controls are created, since it colours the strip and the divider and repaints
  // the icon.
  SetKind(biWarning);
}

void TfrmKvMeN::FormCreate(TObject*) {
  SetWidth(kBoxWidth);
  SetHeight(kBoxHeight);
  // Without loaded program texts the fixed captions serve, so a box can be labelled even then. The
  // "&" that marks the access key is added only to program texts.
  const bool texts = ProgramTexts != nullptr;
  TButton* slots[] = {btnCancel, btnOK, btnNem, btnIgen, btnKilep, btnIgnore, btnMind};
  for (size_t i = 0; i < std::size(kButtons); ++i)
    slots[i]->SetCaption(texts ? "&" + ProgramText(kButtons[i].textId) : std::string(kButtons[i].fixedCaption));
}

void TfrmKvMeN::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  CenterOnScreen();
  // A button outside the placed set is hidden, and OK may be disabled by SetRequireAll; neither
  // can take the focus.
  if (FocusButton && FocusButton->Visible() && FocusButton->Enabled()) SetActiveControl(FocusButton);
}

void TfrmKvMeN::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancel gets through even with empty fields; any other result needs every edit filled while the
  // flag is set.
  CanClose = !requireAll_ || ModalResult() == mrCancel || AllFieldsFilled();
}

void TfrmKvMeN::EditChange(TObject*) {
  // Without the flag the state of OK is left alone.
  if (requireAll_) btnOK->SetEnabled(AllFieldsFilled());
}

void TfrmKvMeN::SetKind(int32_t icon) {
  icon_ = icon;
  TColor c;
  // When KindColor answers false it has not set c, so c is used only inside this branch. The icon
  // changes in either case.
  if (KindColor(icon, c)) {
    shKeret->Brush().Color = c;
    shKeret->Pen().Color = c;
    laOszto->Brush().Color = c;
    laOszto->Pen().Color = c;
    shKeret->Invalidate();
    laOszto->Invalidate();
  }
  imIcon->Invalidate();
}

void TfrmKvMeN::SetRequireAll(bool v) {
  requireAll_ = v;
  // A form without edits counts as filled, so edits added after this call affect OK only at the
  // next EditChange.
  if (v) btnOK->SetEnabled(AllFieldsFilled());
}

bool TfrmKvMeN::AllFieldsFilled() const {
  // Looks through the components the form owns, not through Fields, so an edit with another owner
  // is not seen. A single space counts as text.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TEdit*>(Components(i)); e && e->Text().empty()) return false;
  return true;
}

TButton* TfrmKvMeN::ButtonOf(uint16_t bit) const {
  const TButton* slots[] = {btnCancel, btnOK, btnNem, btnIgen, btnKilep, btnIgnore, btnMind};
  // Compares for equality, so bit must be one single flag; a combination of flags finds no entry
  // and answers nullptr.
  for (size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i].bit == bit) return slots[i]->Visible() ? const_cast<TButton*>(slots[i]) : nullptr;
  return nullptr;
}

int32_t TfrmKvMeN::PlaceButtons(uint16_t set, int32_t x, int32_t y, int32_t leftmost) {
  TButton* slots[] = {btnCancel, btnOK, btnNem, btnIgen, btnKilep, btnIgnore, btnMind};
  const int32_t startX = x;
  int32_t lowest = y;
  // The table's order decides, not the value of the bits: for yes and no from x 274, no stands at
  // 274 and yes to its left at 191.
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    if (!(set & kButtons[i].bit)) continue;
    // Noted before placing, as PlaceButton may already move y down to a new row that no button
    // ends up using.
    lowest = y;
    PlaceButton(slots[i], x, y, startX, leftmost);
  }
  return lowest;
}
