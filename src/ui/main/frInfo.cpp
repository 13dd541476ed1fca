/*
 * Builds the model information window in code and refills it whenever it is shown. The constructor
 * creates the controls and wires their events, FormCreate puts the window's own hint handler into
 * the application, and the destructor hands the saved one back. FormShow runs Fill, which collects
 * the facts of the model once and derives the header, the rows, the size text and the title from
 * them. Drawing and hints then work from these stored results, so the list must keep the order of
 * rows_.
 */
#include "ui/main/frInfo.h"

#include <algorithm>

#include <initializer_list>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/KvHint.h"

namespace {

constexpr int32_t kClientWidth = 249;
constexpr int32_t kClientHeight = 401;
constexpr int32_t kRowHeight = 14;
constexpr int32_t kHintMaxWidth = 400;
constexpr int32_t kHintHideTimeout = 60000;
constexpr int32_t kTextCaption = 907;
constexpr int32_t kTextOK = 908;
constexpr int32_t kTextSize = 906;

// The bare file name without folder and last extension: "a/b/house.old.x" gives "house.old".
// Without a slash find_last_of answers npos, and npos + 1 is 0, so the whole string is kept. A dot
// in first place is no extension, so ".x" stays whole.
std::string FileTitle(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

TfrmInfo::TfrmInfo(TComponent* AOwner, TKorvDataBase* model) : TfrmDefault(AOwner), model_(model) {
  SetName("frmInfo");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetCaption("");
  Panel1->SetBounds(0, 0, kClientWidth, kClientHeight);

  stNev = new TLabel(this);
  stNev->SetName("stNev");
  stNev->SetParent(Panel1);
  stNev->SetBounds(8, 8, 190, 18);
  stNev->Font().Style = fsBold;
  stNev->Font().SetHeight(-14);
  // Controls without a hint text get no hint; the text itself comes from
  // the window's hint event.
  stNev->SetHint(" ");
  stNev->SetShowHint(true);

  imIcon = new TImage(this);
  imIcon->SetName("imIcon");
  imIcon->SetParent(Panel1);
  imIcon->SetBounds(205, 15, 32, 32);

  laOszto = new TPanel(this);
  laOszto->SetName("laOszto");
  laOszto->SetParent(Panel1);
  laOszto->SetBevelOuter(TBevelCut::bvNone);
  laOszto->SetCaption("");
  laOszto->SetColor(clNavy);
  laOszto->SetBounds(0, 29, kClientWidth, 2);

  lbInfo = new TListBox(this);
  lbInfo->SetName("lbInfo");
  lbInfo->SetParent(Panel1);
  lbInfo->SetBounds(32, 45, 206, 308);
  // Each row is painted by LBDrawItem, and all rows share one height, which Fill may raise to suit
  // the font.
  lbInfo->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbInfo->SetItemHeight(kRowHeight);
  lbInfo->SetBorderStyle(TBorderStyle::bsNone);
  lbInfo->SetColor(clBtnFace);
  lbInfo->SetTabStop(false);
  lbInfo->Tag = 1;
  lbInfo->SetHint(" ");
  lbInfo->SetShowHint(true);
  lbInfo->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState s) { LBDrawItem(c, i, r, s); };

  laMeret0 = new TLabel(this);
  laMeret0->SetName("laMeret0");
  laMeret0->SetParent(Panel1);
  laMeret0->SetBounds(8, 364, 60, 14);
  laMeret = new TLabel(this);
  laMeret->SetName("laMeret");
  laMeret->SetParent(Panel1);
  laMeret->SetBounds(8, 380, 150, 14);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(Panel1);
  btnOK->SetBounds(166, 366, 75, 25);
  btnOK->Default = true;
  // With Default and Cancel both set, Enter and Esc press the same button.
  btnOK->Cancel = true;
  btnOK->ModalResult = mrOk;

  // The panel covers the whole client area, so the form itself gets no presses there; the handlers
  // go on the panel and the passive controls. The list and the button are left out and keep the
  // mouse for themselves.
  for (TControl* c : std::initializer_list<TControl*>{Panel1, stNev, imIcon, laOszto, laMeret0, laMeret}) {
    c->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FreeSpotMouseDown(s, b, sh, x, y); };
    c->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FreeSpotMouseMove(s, sh, x, y); };
    c->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FreeSpotMouseUp(s, b, sh, x, y); };
  }
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

TfrmInfo::~TfrmInfo() {
  // The hint handler captures this, so it must be gone from the application before the window is.
  // If FormCreate never ran, nothing was saved and there is nothing to put back.
  if (hooked_) {
    Application->HintShortPause = savedShortPause_;
    Application->OnShowHint = savedHintEvent_;
  }
}

void TfrmInfo::FormCreate(TObject*) {
  SetFormNumber(kInfoFormNumber);
  // Saved before the handler is replaced below; the other way round the window would save its own
  // handler and leave it behind.
  savedHintEvent_ = Application->OnShowHint;
  savedShortPause_ = Application->HintShortPause;
  hooked_ = true;
  Application->OnShowHint = [this](std::string& s, bool& can, THintInfo& info) { ShowHint(s, can, info); };
  SetCaption(ProgramText(kTextCaption));
  btnOK->SetCaption(ProgramText(kTextOK));
  SetActiveControl(btnOK);
  laMeret->Font().Color = clNavy;
}

void TfrmInfo::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  Fill();
}

void TfrmInfo::FreeSpotMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != TMouseButton::mbLeft) return;
  dragging_ = true;
  dragFrom_ = Point(X, Y);
}

void TfrmInfo::FreeSpotMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  // The held button is tested as well as the flag: if the release went elsewhere, dragging_ is
  // still set, and the window must not follow a free mouse. With a press at (10, 10), a move to
  // (14, 9) shifts the window 4 right and 1 up.
  if (!dragging_ || !(Shift & ssLeft)) return;
  // The spot moves with the window, so it stays under the mouse.
  SetBounds(Left() + X - dragFrom_.x, Top() + Y - dragFrom_.y, Width(), Height());
}

void TfrmInfo::FreeSpotMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == TMouseButton::mbLeft) dragging_ = false;
}

void TfrmInfo::Fill() {
  // Without a model the controls stay as they are.
  if (!model_) return;
  facts_ = CollectModelInfo(*model_);
  header_ = facts_.Header1 + "|" + facts_.Header2;
  rows_ = BuildModelInfoRows(facts_);
  // A value stands 2 pixels below its row's top: the row is tall enough for
  // the font in use, so that the next row's separator never crosses it.
  if (TCanvas* c = lbInfo->Canvas()) {
    TFont font;
    // The same font as in LBDrawItem, so that the height measured here is the height drawn there.
    AssignDialogFont(font);
    c->Font.Name = font.Name;
    c->Font.SetHeight(font.Height());
    // A text height of 16 gives a row of 19: 2 pixels above the value and 1 below it. Small fonts
    // still get 14.
    lbInfo->SetItemHeight(std::max(kRowHeight, c->TextHeight("Ag") + 3));
  }
  TStrings* items = lbInfo->Items();
  items->BeginUpdate();
  items->Clear();
  for (const std::string& r : rows_.Rows) items->Add(r);
  items->EndUpdate();
  laMeret->SetCaption(ModelSizeText(facts_));
  laMeret0->SetCaption(ProgramText(kTextSize) + ": ");
  stNev->SetCaption(FileTitle(facts_.FileName));
}

void TfrmInfo::LBDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = lbInfo->Canvas();
  if (!c || Index < 0 || Index >= lbInfo->Items()->Count()) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect);
  TFont font;
  AssignDialogFont(font);
  c->Font.Name = font.Name;
  c->Font.SetHeight(font.Height());
  // The canvas keeps its font between rows, so colour and style are reset here; otherwise the grey
  // or bold of one row would run on into the next.
  c->Font.Color = clBtnText;
  c->Font.Style = 0;
  const TInfoRowParts row = ParseInfoRow(lbInfo->Items()->Strings(Index));
  if (row.GreyLabel) c->Font.Color = clGray;
  // The list's tag marks its second row (the results) bold.
  if (Index == lbInfo->Tag) c->Font.Style = fsBold;
  c->Brush.Style = TBrushStyle::bsClear;
  // Centred in the row: a text 13 high in a row of 19 starts 3 pixels below the top.
  const int32_t labelTop = Rect.Top + (Rect.Bottom - Rect.Top - c->TextHeight(row.Label)) / 2;
  c->TextOut(Rect.Left + 3, labelTop, row.Label);
  if (!row.Value.empty()) {
    c->Font.Color = row.GreyValue ? clGray : clNavy;
    // Right-aligned, ending 6 pixels before the edge. The width is measured after the style is
    // set, since bold text is wider.
    c->TextOut(Rect.Right - 6 - c->TextWidth(row.Value), Rect.Top + 2, row.Value);
  }
  if (row.Separator) {
    c->Pen.Color = clGray;
    c->MoveTo(Rect.Left, Rect.Top);
    c->LineTo(Rect.Right - 5, Rect.Top);
  }
}

void TfrmInfo::ShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
  if (HintInfo.HintControl == stNev) {
    HintStr = header_;
  } else if (HintInfo.HintControl == lbInfo) {
    // CursorPos is relative to the list. With true, a point below the last row answers -1 instead
    // of a row number.
    const int row = lbInfo->ItemAtPos(HintInfo.CursorPos, true);
    if (row < 0) {
      CanShow = false;
      return;
    }
    // The row's rectangle: another row asks for the hint again.
    HintInfo.CursorRect = lbInfo->ItemRect(row);
    HintStr = ModelInfoRowHint(facts_, rows_, row);
  } else {
    // Hints of other controls pass through with text and settings unchanged.
    return;
  }
  HintInfo.HintWindowClass = THintWindowClassOf<TKvHint>();
  HintInfo.HintMaxWidth = kHintMaxWidth;
  HintInfo.HideTimeout = kHintHideTimeout;
  // An empty text shows no hint, so a row with nothing to list stays silent.
  CanShow = !HintStr.empty();
}
