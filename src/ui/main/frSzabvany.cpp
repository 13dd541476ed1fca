/*
 * Lists the design codes, draws a badge for each and applies the confirmed choice to the model.
 * Each list entry carries its code id in its object slot, so selection, drawing and the final
 * change work by id whatever order the sorted names take. Creation reads the texts and the current
 * code's name; showing fills the list and selects the model's code. Clicks only refresh the title
 * and the icon: the model is written when the form closes with OK on a different code, with the
 * two hooks run around the conversion.
 */
#include "ui/main/frSzabvany.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeChange.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/FrameControl.h"

namespace {

// The id is stored in the pointer value itself. Nothing is allocated, so the list has no objects
// to free, and the pointer must not be dereferenced.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

struct TIconLook {
  TColor Colour;
  const char* Letter;
};
// By code id: Hungarian, Romanian, Eurocode, DIN 1045, Dutch, user-defined,
// DIN 1045-1, SIA 162, Eurocode (German annex).
constexpr TIconLook kIcons[kDesignCodeCount] = {
    {TColor(0x00246BCE), "H"}, {TColor(0x00A05A00), "R"}, {TColor(0x00993300), "E"},
    {TColor(0x00333333), "D"}, {TColor(0x000066FF), "N"}, {TColor(0x00808080), "U"},
    {TColor(0x00555555), "D1"}, {TColor(0x000000CC), "S"}, {TColor(0x00663399), "ED"},
};

}  // namespace

// An id outside the table gets the dcCustom badge instead of reading past the array. The canvas
// keeps the changed brush, pen, font colour and height; only the font style is put back, so a
// caller that draws on must set its own.
void DrawCodeIcon(TCanvas& c, int32_t x, int32_t y, int32_t codeId) {
  const TIconLook& look = kIcons[codeId >= 0 && codeId < kDesignCodeCount ? codeId : dcCustom];
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = look.Colour;
  c.Pen.Color = clBlack;
  c.Rectangle(x, y, x + kCodeIconSize, y + kCodeIconSize);
  // A clear brush keeps the letter's background from painting over the badge colour.
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clWhite;
  c.Font.Style = fsBold;
  c.Font.SetHeight(-9);
  const std::string letter = look.Letter;
  // Centred by the measured size: a letter 7 pixels wide in the 16-pixel badge starts at x + 4.
  c.TextOut(x + (kCodeIconSize - c.TextWidth(letter)) / 2, y + (kCodeIconSize - c.TextHeight(letter)) / 2, letter);
  c.Font.Style = 0;
}

TfrmSzabvany::TfrmSzabvany(TComponent* AOwner, TKorvDataBase& db, TDesignCodeChangeHooks hooks)
    : TfrmPara(AOwner), db_(db), hooks_(std::move(hooks)) {
  SetName("frmSzabvany");
  SetClientWidth(380);
  SetClientHeight(300);
  DrawBox1->SetVisible(false);
  btnOK->SetBounds(202, 266, 82, 25);
  btnCancel->SetBounds(290, 266, 82, 25);
  PaintBox1 = new TPaintBox(this);
  PaintBox1->SetName("PaintBox1");
  PaintBox1->SetParent(this);
  PaintBox1->SetBounds(8, 10, kCodeIconSize, kCodeIconSize);
  PaintBox1->OnPaint = [this](TObject* s) { PaintBox1Paint(s); };
  laCurrent = new TLabel(this);
  laCurrent->SetName("laCurrent");
  laCurrent->SetParent(this);
  laCurrent->SetBounds(32, 10, 340, 16);
  lbSzabvany = new TListBox(this);
  lbSzabvany->SetName("lbSzabvany");
  lbSzabvany->SetParent(this);
  lbSzabvany->SetBounds(8, 34, 364, 222);
  // Rows are 22 pixels high, which leaves 3 pixels above and below the 16-pixel icon.
  lbSzabvany->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbSzabvany->SetItemHeight(22);
  lbSzabvany->OnClick = [this](TObject* s) { lbSzabvanyClick(s); };
  lbSzabvany->OnDblClick = [this](TObject* s) { lbSzabvanyDblClick(s); };
  lbSzabvany->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) {
    lbSzabvanyDrawItem(c, i, r, st);
  };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmSzabvany::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kSzabvanyHelpContext;
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  currentName_ = CodeLongName(db_.GetDesignCode());
  laCurrent->SetCaption(Format(ProgramText(2362), currentName_));
  hasCodeData_ = db_.LoadGroups().Count() > 0 || db_.LoadCases().HasSeismicCase();
}

// The list is cleared and refilled at each showing. The selection is set after the fill because
// SelectCode searches the entries, and the title after that because it reads the selection.
void TfrmSzabvany::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  lbSzabvany->SetSorted(true);
  lbSzabvany->Items()->BeginUpdate();
  lbSzabvany->Items()->Clear();
  for (int32_t id = 0; id < kDesignCodeCount; ++id) lbSzabvany->Items()->AddObject(CodeLongName(id), AsObject(id));
  lbSzabvany->Items()->EndUpdate();
  SelectCode(db_.GetDesignCode());
  UpdateTitle();
  PaintBox1->Invalidate();
}

int32_t TfrmSzabvany::SelectedCode() const {
  const int i = lbSzabvany->ItemIndex();
  return i < 0 ? db_.GetDesignCode() : ObjectInt(lbSzabvany->Items()->Objects(i));
}

// Searches by id, since a sorted position says nothing about the code. An id with no entry leaves
// the selection as it was.
void TfrmSzabvany::SelectCode(int32_t codeId) {
  for (int i = 0; i < lbSzabvany->Items()->Count(); ++i)
    if (ObjectInt(lbSzabvany->Items()->Objects(i)) == codeId) lbSzabvany->SetItemIndex(i);
}

void TfrmSzabvany::UpdateTitle() {
  const int32_t selected = SelectedCode();
  if (selected == db_.GetDesignCode())
    SetCaption(currentName_);
  else
    SetCaption(Format("%s -> %s", currentName_, CodeLongName(selected)));
}

void TfrmSzabvany::lbSzabvanyClick(TObject*) {
  if (lbSzabvany->ItemIndex() < 0) return;
  UpdateTitle();
  PaintBox1->Invalidate();
}

// Acts like OK: the modal result closes the form, and FormClose then does the conversion.
void TfrmSzabvany::lbSzabvanyDblClick(TObject*) {
  if (lbSzabvany->ItemIndex() >= 0) SetModalResult(mrOk);
}

// The row's background goes first, then the focus frame, the icon and the name, so that the fill
// covers none of them.
void TfrmSzabvany::lbSzabvanyDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = lbSzabvany->Canvas();
  if (!c) return;
  const bool selected = (State & odSelected) != 0;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = selected ? clHighlight : clWindow;
  c->FillRect(Rect);
  if (State & odFocused) DrawFocusRect(c, Rect);
  const int32_t code = ObjectInt(lbSzabvany->Items()->Objects(Index));
  DrawCodeIcon(*c, Rect.Left, Rect.Top + (Rect.Bottom - Rect.Top - kCodeIconSize) / 2, code);
  c->Brush.Style = TBrushStyle::bsClear;
  // Set after the icon, because DrawCodeIcon leaves the font white.
  c->Font.Color = selected ? clHighlightText : clWindowText;
  const std::string text = lbSzabvany->Items()->Strings(Index);
  c->TextOut(Rect.Left + kCodeIconSize + 6, (Rect.Top + Rect.Bottom - c->TextHeight(text)) / 2, text);
}

// Shows the model's code, not the selected entry.
void TfrmSzabvany::PaintBox1Paint(TObject*) {
  if (TCanvas* c = PaintBox1->Canvas()) DrawCodeIcon(*c, 0, 0, db_.GetDesignCode());
}

void TfrmSzabvany::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  const int32_t code = SelectedCode();
  if (ModalResult() != mrOk || code == db_.GetDesignCode()) return;
  if (hooks_.Before) hooks_.Before();
  // The cast loses nothing: a code that differs from the model's comes from a list entry, so it
  // lies between 0 and kDesignCodeCount - 1.
  ChangeModelDesignCode(db_, uint8_t(code));
  if (hooks_.After) hooks_.After();
}
