/*
 * Builds the start-up window, paints its picture and takes the window away again. ShowSplash sets
 * the font, hooks the application's modal notice and shows the form, whose FormShow then fills the
 * labels. Finish records that start-up is over and, given a main window, closes the splash.
 * Closing frees the form, and the destructor clears both the global frmSplash and the hook, so
 * frmSplash has to be tested before it is used.
 */
#include "ui/main/frmSplash.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "ui/controls/DialogLook.h"

TfrmSplash* frmSplash = nullptr;

namespace {

constexpr int32_t kSplashWidth = 449;
constexpr int32_t kSplashHeight = 320;
enum : int32_t { kTextStarting = 260, kTextRelease = 262 };

constexpr TColor kBackground = 0x5A3A1E;  // deep blue (BGR)
// TColor keeps blue in the high byte and red in the low one: 0x2FA6E8 is red E8, green A6, blue
// 2F.
constexpr TColor kAccent = 0x2FA6E8;      // amber

// The picture: a stylised truss over the program's name.
void DrawPicture(TCanvas& c, int32_t w, int32_t h) {
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = kBackground;
  c.Pen.Color = kBackground;
  c.Rectangle(0, 0, w, h);
  c.Pen.Color = kAccent;
  c.Pen.Width = 3;
  const int32_t left = 40, right = w - 40, bottom = 150, top = 70, bays = 6;
  // Bays are whole pixels: at the width of 449 the span is 409 - 40 = 369 and a bay 61, so the
  // lower chord ends at 40 + 6 * 61 = 406. The chords reckon with bays * bay rather than right, so
  // that they meet the last diagonal.
  const int32_t bay = (right - left) / bays;
  c.MoveTo(left, bottom);
  c.LineTo(left + bays * bay, bottom);
  c.MoveTo(left + bay / 2, top);
  c.LineTo(left + bays * bay - bay / 2, top);
  for (int32_t i = 0; i < bays; ++i) {
    c.MoveTo(left + i * bay, bottom);
    c.LineTo(left + i * bay + bay / 2, top);
    c.LineTo(left + (i + 1) * bay, bottom);
  }
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Name = "DejaVu Sans";
  c.Font.Style = fsBold;
  c.Font.SetHeight(-44);
  c.Font.Color = clWhite;
  c.TextOut(40, 180, "Korvan");
}

}  // namespace

TfrmSplash::~TfrmSplash() {
  // Another splash may have taken over frmSplash, so the pointer is cleared only if it is this
  // form's. The modal hook captures this and must not outlive the form.
  if (frmSplash == this) frmSplash = nullptr;
  if (Application) Application->OnModalBegin = nullptr;
}

TfrmSplash::TfrmSplash(TComponent* AOwner) : TForm(AOwner) {
  frmSplash = this;
  SetName("frmSplash");
  SetBorderStyle(TFormBorderStyle::bsNone);
  BorderIcons = 0;
  Position = TPosition::poScreenCenter;
  SetFormStyle(TFormStyle::fsStayOnTop);
  KeyPreview = true;
  SetClientWidth(kSplashWidth);
  SetClientHeight(kSplashHeight);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetBounds(0, 0, kSplashWidth, kSplashHeight);
  Panel1->SetAlign(TAlign::alClient);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetColor(kBackground);

  Image1 = new TPaintBox(this);
  Image1->SetName("Image1");
  Image1->SetParent(Panel1);
  Image1->SetBounds(0, 0, kSplashWidth, kSplashHeight);
  Image1->OnPaint = [this](TObject*) {
    if (TCanvas* c = Image1->Canvas()) DrawPicture(*c, Image1->Width(), Image1->Height());
  };

  auto label = [this](const char* name, int32_t x, int32_t y, TColor color) {
    TLabel* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(Panel1);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetTransparent(true);
    // Colours of their own, whatever the form's font becomes.
    l->SetParentFont(false);
    l->Font().Color = color;
    l->Font().Changed();
    return l;
  };
  // The shadow first, so that the release text lies over it.
  laReleaseShadow = label("laReleaseShadow", 42, 242, clBlack);
  laRelease = label("laRelease", 40, 240, clWhite);
  laOsszeall = label("laOsszeall", 40, 280, kAccent);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // The paint box and the labels lie over the panel and receive the clicks made on them, so they
  // share the panel's handler.
  for (TControl* c : {static_cast<TControl*>(Panel1), static_cast<TControl*>(Image1),
                      static_cast<TControl*>(laReleaseShadow), static_cast<TControl*>(laRelease),
                      static_cast<TControl*>(laOsszeall)})
    c->OnClick = [this](TObject* s) { Panel1Click(s); };
}

void TfrmSplash::FormCreate(TObject*) {
  StartupDone = false;
  Font().Color = clBlack;
  Font().Changed();
}

// Takes only the name and height from the dialog font; the colour stays as FormCreate set it.
void TfrmSplash::ApplyFont() {
  TFont dialog;
  AssignDialogFont(dialog);
  Font().Name = dialog.Name;
  Font().Charset = EASTEUROPE_CHARSET;
  Font().SetHeight(dialog.Height());
}

void TfrmSplash::FillTexts() {
  laRelease->SetCaption(FormatTextArgs(ProgramText(kTextRelease), {kReleaseDesignation}));
  laReleaseShadow->SetCaption(laRelease->Caption());
  laOsszeall->SetCaption(ProgramText(kTextStarting));
}

void TfrmSplash::FormShow(TObject*) { FillTexts(); }

void TfrmSplash::ShowSplash() {
  ApplyFont();
  // On top of everything, it would hide a box that start-up shows and
  // waits on: it steps aside first.
  Application->OnModalBegin = [this](TObject*) {
    if (Visible()) Hide();
  };
  Show();
  Update();
}

void TfrmSplash::Finish(TForm* mainWindow) {
  // Set even without a main window: the splash then stays up, but a click now closes it instead of
  // hiding it.
  StartupDone = true;
  mainWindow_ = mainWindow;
  // The main window is ready: the splash gives way to it at once.
  if (mainWindow_) Close();
}

void TfrmSplash::FormKeyPress(TObject*, char32_t& Key) {
  Key = 0;
  Close();
}

void TfrmSplash::Panel1Click(TObject*) {
  // Until start-up is done the form is only hidden, so that frmSplash stays valid for the later
  // Finish.
  if (StartupDone)
    Close();
  else
    Hide();
}

void TfrmSplash::FormClose(TObject*, TCloseAction& Action) {
  // caFree destroys the form once it is closed. If a key closes it before Finish, mainWindow_ is
  // still null and there is nothing to enable.
  Action = TCloseAction::caFree;
  if (mainWindow_) mainWindow_->SetEnabled(true);
}
