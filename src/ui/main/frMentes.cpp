/*
 * Builds the save question box, a form without a title bar that offers yes, no, save under another
 * name and cancel. The answer is the modal result of the button pressed. The close button and the
 * dragging come from the message box form's helpers. Title and message are created empty, so the
 * caller fills them in, while FormCreate sets the button captions.
 */
#include "ui/main/frMentes.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "ui/main/frKvMeN.h"

namespace {
constexpr int32_t kClientWidth = 436;
constexpr int32_t kClientHeight = 149;
}  // namespace

// Painted from back to front, body first, then shutter, slot and label; each shape covers part of
// the one before, so the order must stay.
void DrawFloppy(TCanvas& c, int32_t x, int32_t y) {
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Pen.Color = clBlack;
  c.Brush.Color = clNavy;
  c.Polygon({Point(x + 1, y + 1), Point(x + 27, y + 1), Point(x + 31, y + 5), Point(x + 31, y + 31), Point(x + 1, y + 31)});
  // The shutter and the label.
  c.Brush.Color = clSilver;
  c.Rectangle(x + 8, y + 1, x + 24, y + 11);
  c.Brush.Color = clNavy;
  c.Rectangle(x + 18, y + 3, x + 22, y + 9);
  c.Brush.Color = clWhite;
  c.Rectangle(x + 5, y + 16, x + 27, y + 31);
  c.Pen.Color = clGray;
  // Four lines, at 20, 23, 26 and 29 below the top.
  for (int32_t ly = y + 20; ly < y + 30; ly += 3) {
    c.MoveTo(x + 8, ly);
    c.LineTo(x + 24, ly);
  }
}

TfrmMentes::TfrmMentes(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmMentes");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetDialogFrame(true);
  Position = TPosition::poScreenCenter;
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  shKeret = new TShape(this);
  shKeret->SetName("shKeret");
  shKeret->SetParent(this);
  shKeret->SetBounds(0, 0, kClientWidth, 16);
  shKeret->Brush().Color = clOlive;
  shKeret->Pen().Color = clOlive;

  imKep = new TPaintBox(this);
  imKep->SetName("imKep");
  imKep->SetParent(this);
  imKep->SetBounds(14, 24, 32, 32);
  imKep->OnPaint = [this](TObject*) {
    if (TCanvas* c = imKep->Canvas()) DrawFloppy(*c, 0, 0);
  };

  laCim = new TLabel(this);
  laCim->SetName("laCim");
  laCim->SetParent(this);
  laCim->SetBounds(57, 22, 360, 17);
  laCim->Font().Name = "Arial";
  laCim->Font().Charset = EASTEUROPE_CHARSET;
  laCim->Font().Style = fsBold;
  laCim->Font().SetHeight(-14);

  laOszto = new TShape(this);
  laOszto->SetName("laOszto");
  laOszto->SetParent(this);
  laOszto->SetBounds(57, 42, kClientWidth - 57 - 8, 2);
  laOszto->Brush().Color = clOlive;
  laOszto->Pen().Color = clOlive;

  laUzenet = new TLabel(this);
  laUzenet->SetName("laUzenet");
  laUzenet->SetParent(this);
  laUzenet->SetBounds(57, 52, 360, 50);
  // The size is fixed so that a long message cannot grow over the buttons: the label ends at 102
  // and they begin at 112.
  laUzenet->SetAutoSize(false);
  laUzenet->SetWordWrap(true);

  struct TSpec {
    TButton** slot;
    const char* name;
    int32_t left, width;
    TModalResult result;
  };
  // From left to right, which is also the tab order. The last button ends at 426, 10 before the
  // right edge.
  const TSpec specs[] = {{&btnIgen, "btnIgen", 57, 75, mrYes},
                         {&btnNem, "btnNem", 139, 75, mrNo},
                         {&btnRetry, "btnRetry", 221, 122, mrSaveAs},
                         {&btnCancel, "btnCancel", 351, 75, mrCancel}};
  int tab = 0;
  for (const TSpec& s : specs) {
    auto* b = new TButton(this);
    b->SetName(s.name);
    b->SetParent(this);
    b->SetBounds(s.left, 112, s.width, 25);
    b->ModalResult = s.result;
    b->SetTabOrder(tab++);
    *s.slot = b;
  }
  btnIgen->Default = true;
  BitBtn1 = MakeCloseButton(this, kClientWidth);
  // Esc and the cross give mrCancel, the same answer as btnCancel.
  BitBtn1->Cancel = true;

  DragByClientArea(this);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmMentes::FormCreate(TObject*) {
  btnCancel->SetCaption("&" + ProgramText(221));
  btnIgen->SetCaption("&" + ProgramText(1269));
  btnNem->SetCaption("&" + ProgramText(1270));
  // This caption is taken as it stands, without an added "&".
  btnRetry->SetCaption(ProgramText(1840));
}

void TfrmMentes::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  CenterOnScreen();
  // The focus goes back to yes at every showing, whichever button had it before.
  SetActiveControl(btnIgen);
}
