/*
 * Runs the modal window that shows the nonlinear diagram and sends the same drawing to the screen,
 * a metafile, the clipboard or a printer. The curves live in one TNonlinearCurves shared by the
 * whole program, so choices outlast the window. ShowNonlinearFunctionWindow creates the window,
 * calls Open and then shows it in a loop: a pick request from the parameters dialog closes the
 * window, the pick runs, and the next showing reopens the dialog with its result. One TIgeRajz
 * serves the different devices, so Rebuild is set whenever the device or size changes, and the
 * screen is redrawn after drawing elsewhere.
 */
#include "diagrams/ui/frmNemLinFuggvAbr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "diagrams/FunctionWindowCore.h"
#include "diagrams/ui/frmFunctions.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Panels.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/SaveDrawing.h"
#include "results/texts/TextContext.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/ToolGlyphs.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"

// While ShowParameters is unset, the curves button does nothing.
TNonlinearWindowHooks NonlinearWindowHooks;
// Set by the constructor and cleared by the destructor, but not owned: whoever reads it must allow
// for null.
TfrmNemLinFuggvAbr* NonlinearDiagramWindow = nullptr;

namespace {

constexpr int32_t kNlwPlacement = 56, kNlwHelp = 277;
constexpr int32_t kNlwClientWidth = 637, kNlwClientHeight = 460, kNlwPanelHeight = 37;
constexpr int32_t kNlwMinWidth = 640, kNlwMinHeight = 480;
constexpr int32_t kNlwTextCaption = 4133, kNlwTextOk = 908, kNlwTextPrintHint = 4134, kNlwTextCopyHint = 3987;
constexpr int32_t kNlwTextCurvesHint = 4135, kNlwTextPrintButtonHint = 3986, kNlwTextPicture = 1566,
                  kNlwTextPictureHint = 403;
// The captions of the tool buttons, shown when a glyph is missing.
constexpr int32_t kNlwTextPrintCaption = 287, kNlwTextCopyCaption = 1479;
constexpr int32_t kNlwTextMakingPicture = 3996, kNlwTextCreator = 3841, kNlwTextModel = 3843;
constexpr int32_t kNlwMajorVersion = 7, kNlwMinorVersion = 0;
constexpr int32_t kNlwPrintSource = 5;
constexpr int32_t kNlwFrameColor = 68;
// The output flag the metafile device clears for the diagrams.
constexpr uint8_t kNlwClearedOutputFlag = 8;

// The text without its "&" markers and its long hint after "|".
std::string NlwNoMarks(const std::string& s) {
  // An "&" is dropped unless another follows or it ends the text: "&Print|Print it" gives "Print",
  // and "A && B" gives "A & B", since the first of the pair is kept and the second dropped.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  return out.substr(0, out.find('|'));
}

// In the default rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. The
// value must fit into 32 bits.
int32_t NlwRound(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace

TNonlinearCurves& NonlinearDiagramCurves() {
  // Created at the first call and kept until the program ends, so the reference stays valid from
  // one window to the next.
  static TNonlinearCurves curves;
  return curves;
}

// ---- the picture generator --------------------------------------------------------------

void TNLFnGenerator::DrawPanel(int32_t, TPaintDevice& device) { Window->DrawOnDevice(device); }

void TNLFnGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = Window->db->Width();
  height = Window->db->Height();
}

// The world starts at 0, 0. Without a drawing the width is 1000, and without a positive world
// height the height is worked out from the draw box's pixels, so a caller gets a window even
// before the first drawing.
void TNLFnGenerator::GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = yMin = 0;
  xMax = Window->Drawing ? Window->Drawing->WorldWidth : 1000;
  yMax = Window->Drawing && Window->Drawing->WorldHeight > 0 ? Window->Drawing->WorldHeight
                                                             : NlWorldHeight(Window->db->Width(), Window->db->Height());
}

// ---- the window -------------------------------------------------------------------------

TfrmNemLinFuggvAbr::TfrmNemLinFuggvAbr(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmNemLinFuggvAbr");
  Position = TPosition::poScreenCenter;
  SetClientWidth(kNlwClientWidth);
  SetClientHeight(kNlwClientHeight);
  ImageList1 = new TImageList(this);
  ImageList1->SetName("ImageList1");
  ImageList1->SetWidth(22);
  ImageList1->SetHeight(22);
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  ActionList1->Images = ImageList1;
  // Binds an action to a method by member pointer; the action is owned by the window, so the
  // captured pointer is valid as long as the action is.
  const auto action = [this](const char* name, TShortCut key, void (TfrmNemLinFuggvAbr::*execute)()) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->SetShortCut(key);
    a->OnExecute = [this, execute](TObject*) { (this->*execute)(); };
    return a;
  };
  acPrintGraph = action("acPrintGraph", scCtrl | 'P', &TfrmNemLinFuggvAbr::acPrintGraphExecute);
  acCopyGraph = action("acCopyGraph", scCtrl | 'C', &TfrmNemLinFuggvAbr::acCopyGraphExecute);
  acDokFoto = action("acDokFoto", VK_F9, &TfrmNemLinFuggvAbr::acDokFotoExecute);
  // The glyphs the function diagrams share; one that fails to load leaves
  // its button showing the caption.
  acPrintGraph->SetImageIndex(AddPictureGlyph(*ImageList1, "FV_PRINT"));
  acCopyGraph->SetImageIndex(AddPictureGlyph(*ImageList1, "FV_COPY"));
  acDokFoto->SetImageIndex(AddPictureGlyph(*ImageList1, "FV_DOKFOTO"));

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(TAlign::alTop);
  Panel1->SetHeight(kNlwPanelHeight);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(Panel1);
  ToolBar1->Flat = true;
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetButtonWidth(35);
  ToolBar1->SetButtonHeight(30);
  ToolBar1->SetBounds(2, 3, 400, 31);
  // A null action makes a separator instead of a button.
  const auto tool = [this](const char* name, TAction* a) {
    auto* b = new TToolButton(this);
    b->SetName(name);
    b->SetParent(ToolBar1);
    if (a)
      b->SetAction(a);
    else
      b->SetStyle(TToolButtonStyle::tbsSeparator);
    return b;
  };
  tbNyomtat = tool("tbNyomtat", acPrintGraph);
  tbMasol = tool("tbMasol", acCopyGraph);
  ToolButton2 = tool("ToolButton2", acDokFoto);
  ToolButton1 = tool("ToolButton1", nullptr);
  tbABfgv = new TToolButton(this);
  tbABfgv->SetName("tbABfgv");
  tbABfgv->SetParent(ToolBar1);
  tbABfgv->SetCaption("ABfgv");
  tbABfgv->OnClick = [this](TObject*) { tbABfgvClick(); };

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(Panel1);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnOK->SetAnchors(akTop | akRight);
  btnOK->SetBounds(kNlwClientWidth - 80, 6, 75, 25);

  db = new TDrawBox(this);
  db->SetName("db");
  db->SetParent(this);
  db->SetAlign(TAlign::alClient);
  db->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { dbMouseMove(x, y); };
  db->OnHotDrag = [this](TObject*) { dbHotDrag(); };
  // The draw box takes its new size after the window's own resizing: its
  // picture and the device follow it then.
  db->OnResize = [this](TObject*) { DrawBoxResized(); };

  // OnResize is left out here and set at the end of FormCreate, because FormResize works with
  // sizes and an aspect ratio that do not exist yet.
  OnCreate = [this](TObject*) { FormCreate(); };
  OnDestroy = [this](TObject*) { FormDestroy(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  SetMessageHandler(AM_UPDATEPICTURE, [this](TMessage& m) { AMUpdatePicture(m); });
  NonlinearDiagramWindow = this;
}

TfrmNemLinFuggvAbr::~TfrmNemLinFuggvAbr() {
  // A newer window may have taken the pointer over; then it is left alone.
  if (NonlinearDiagramWindow == this) NonlinearDiagramWindow = nullptr;
  // Harmless after OnDestroy has already run it, as resetting an empty unique_ptr does nothing.
  FormDestroy();
}

// Makes the device, the drawing and the generator, in the order they need each other, and only
// then turns resizing on. Open needs the drawing, so it has to come after this.
void TfrmNemLinFuggvAbr::FormCreate() {
  // Taken once from the outer size at creation; FormResize holds the window to this ratio from
  // then on.
  AspectRatio = float(Width()) / float(std::max(1, Height()));
  HelpContext = kNlwHelp;
  SetFormNumber(kNlwPlacement);
  SetCaption(ProgramText(kNlwTextCaption));
  btnOK->SetCaption(ProgramText(kNlwTextOk));
  acPrintGraph->SetHint(ProgramText(kNlwTextPrintHint));
  acCopyGraph->SetHint(ProgramText(kNlwTextCopyHint));
  tbABfgv->SetHint(ProgramText(kNlwTextCurvesHint));
  acDokFoto->SetHint(ProgramText(kNlwTextPicture) + "|" + ProgramText(kNlwTextPictureHint));
  acPrintGraph->SetCaption(NlwNoMarks(ProgramText(kNlwTextPrintCaption)));
  acCopyGraph->SetCaption(NlwNoMarks(ProgramText(kNlwTextCopyCaption)));
  acDokFoto->SetCaption(ProgramText(kNlwTextPicture));
  // The buttons' own hints, after their actions gave them the actions' ones.
  tbNyomtat->SetHint(ProgramText(kNlwTextPrintButtonHint));
  tbMasol->SetHint(ProgramText(kNlwTextCopyHint));
  ToolBar1->ArrangeButtons();

  TNonlinearCurves& curves = NonlinearDiagramCurves();
  // The shared flags are put aside and switched off while the window is being set up; FormShow
  // puts them back. Open may clear the saved ones in between.
  SavedShown1 = curves.Shown1;
  SavedShown2 = curves.Shown2;
  curves.Shown1 = curves.Shown2 = false;

  db->ClearCanvas();
  Device = std::make_unique<TPnlPaintDevice>();
  // A side of zero pixels is raised to 1, here and at each later resize.
  Device->Create(&db->DrCanvas(), std::max(1, db->Width()), std::max(1, db->Height()), false);
  Device->SetOutputFlags(kOutputCanvas | kOutputBitmap);
  cache_ = std::make_unique<TBitmap>();
  // The drawing keeps the device's plain pointer, so the device must be made first and destroyed
  // last.
  Drawing = std::make_unique<TIgeRajz>(Device.get(), this, curves);
  // The cache holds the screen's picture only: a drawing on a printer page
  // or a metafile neither keeps nor puts back anything.
  Drawing->KeepPicture = [this] {
    if (Drawing->Device != Device.get()) return;
    cache_->SetSize(db->Bitmap().Width(), db->Bitmap().Height());
    cache_->Canvas().Draw(0, 0, db->Bitmap());
  };
  Drawing->RestorePicture = [this] {
    if (Drawing->Device == Device.get()) db->DrCanvas().Draw(0, 0, *cache_);
  };
  db->OnDraw = [this](TObject*) { dbDraw(); };

  // The size FormResize compares with to find which side was changed.
  LastWidth = Width();
  LastHeight = Height();
  // One hot rectangle for each of the two sliders, placed by PlaceHotRects.
  db->SetHotCount(2);
  DiagramState = kNlStateIdle;
  curves.Points1.clear();
  curves.Points2.clear();
  Generator = std::make_unique<TNLFnGenerator>(this);
  // The smallest size for the window system too; the size of creation is
  // held to it at once.
  Constraints()->SetMinWidth(kNlwMinWidth);
  Constraints()->SetMinHeight(kNlwMinHeight);
  OnResize = [this](TObject*) { FormResize(); };
  // Called by hand once, so that the minimum size, the button's place and the device's size are
  // right before the first showing.
  FormResize();
}

// Keeps a pointer to the model, which must therefore outlive the window. Follow comes before the
// test of HasSaved, as it is what drops the choices of another model.
void TfrmNemLinFuggvAbr::Open(TKorvDataBase& model, int32_t result) {
  model_ = &model;
  result_ = result;
  TNonlinearCurves& curves = NonlinearDiagramCurves();
  curves.Follow(model);
  // Another model's diagram is gone: nothing of it shows again.
  if (!curves.HasSaved) SavedShown1 = SavedShown2 = false;
  TakeCurves();
}

void TfrmNemLinFuggvAbr::FormShow() {
  TfrmDefault::FormShow(this);
  // Posted, not sent: the message is handled after this method returns, so the Shown flags below
  // are already back when the picture is updated or the dialog opens.
  PostMessage(Handle(), AM_UPDATEPICTURE, 0, 0);
  TNonlinearCurves& curves = NonlinearDiagramCurves();
  curves.Shown1 = SavedShown1;
  curves.Shown2 = SavedShown2;
}

void TfrmNemLinFuggvAbr::AMUpdatePicture(TMessage&) {
  if (Drawing) Drawing->Rebuild = true;
  db->Invalidate();
  // Still in the pick state, the window has been shown again after a pick, so the dialog reopens
  // by itself to receive the result.
  if (DiagramState == kNlStatePick) tbABfgvClick();
}

void TfrmNemLinFuggvAbr::TakeCurves() {
  if (!Drawing) return;
  Drawing->TakeCurves();
  const TNonlinearCurves& curves = NonlinearDiagramCurves();
  // The captions follow the axis order X1, Y1, X2, Y2 of the components.
  for (size_t k = 0; k < 4; ++k) Drawing->Captions[k] = CurveComponentCaption(curves.Components[k]);
  db->Invalidate();
}

void TfrmNemLinFuggvAbr::dbDraw() {
  if (!Drawing || !Device) return;
  Drawing->DrawOn(Device.get(), nullptr, kAllParts);
  // Must follow the drawing, which is what sets the sliders' positions and heights.
  PlaceHotRects();
}

void TfrmNemLinFuggvAbr::PlaceHotRects() {
  // A slider never drawn has no grip to place yet.
  if (Drawing->Hot1HalfHeight > 0) db->HotRect(0).Place(Drawing->Hot1X, Drawing->Hot1Y, 3, Drawing->Hot1HalfHeight, true);
  if (Drawing->Hot2HalfHeight > 0) db->HotRect(1).Place(Drawing->Hot2X, Drawing->Hot2Y, 3, Drawing->Hot2HalfHeight, true);
}

void TfrmNemLinFuggvAbr::dbHotDrag() {
  if (!Drawing) return;
  const int32_t index = db->ClickIndex();
  // Only the two slider grips can be dragged; an index outside 0 and 1 is ignored.
  if (index != 0 && index != 1) return;
  Drawing->DragSlider(index, db->DragPoint().x);
  db->Invalidate();
}

void TfrmNemLinFuggvAbr::dbMouseMove(int32_t x, int32_t y) {
  if (!Drawing) return;
  const TCursor c = Drawing->SliderCursor(x, y);
  // The cursor is set only when it changes, not at each mouse move.
  if (c == cursor_) return;
  cursor_ = c;
  db->SetCursor(c);
}

// Keeps the aspect ratio by deriving one side from the other. At ratio 1.4 and last size 700 x
// 500, a width of 840 gives height 840 / 1.4 = 600; a height of 600 with the width unchanged gives
// width 840. If both sides changed, the width decides, because its branch also updates LastHeight
// and the second test then fails.
void TfrmNemLinFuggvAbr::FormResize() {
  // SetBounds below can call this handler again; the flag stops that nested call, and the scope
  // exit clears it on each way out.
  if (resizing_) return;
  resizing_ = true;
  TScopeExit done{[this] { resizing_ = false; }};
  if (Drawing) Drawing->Rebuild = true;
  int32_t w = std::max(Width(), kNlwMinWidth), h = std::max(Height(), kNlwMinHeight);
  const double aspect = AspectRatio > 0 ? AspectRatio : 1.0;
  if (w != LastWidth) {
    h = NlwRound(w / aspect);
    LastWidth = w;
    LastHeight = h;
  }
  if (h != LastHeight) {
    w = NlwRound(h * aspect);
    LastWidth = w;
    LastHeight = h;
  }
  // Held to the aspect, a size may fall below the smallest again: it grows
  // to it, keeping the aspect.
  if (w < kNlwMinWidth || h < kNlwMinHeight) {
    // At ratio 1.4 a width of 640 gives height 457, under 480. The factor is 480 / 457 = 1.05,
    // which makes the width 672 and the height 672 / 1.4 = 480. The larger of the two factors is
    // used so that both sides reach their minimum.
    const double k = std::max(double(kNlwMinWidth) / w, double(kNlwMinHeight) / h);
    w = std::max(kNlwMinWidth, NlwRound(w * k));
    h = std::max(kNlwMinHeight, NlwRound(w / aspect));
    LastWidth = w;
    LastHeight = h;
  }
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  btnOK->SetLeft(Panel1->Width() - btnOK->Width() - 5);
  // Called even if the bounds did not change, so the device always matches the draw box
  // afterwards.
  DrawBoxResized();
}

// The picture is laid out for one size only, so the drawing is marked for rebuilding, the old
// canvas is cleared and the device takes the box's new size.
void TfrmNemLinFuggvAbr::DrawBoxResized() {
  if (Drawing) Drawing->Rebuild = true;
  db->ClearCanvas();
  if (Device) Device->Resize(std::max(1, db->Width()), std::max(1, db->Height()));
}

void TfrmNemLinFuggvAbr::FormKeyDown(WORD& key, TShiftState shift) {
  TfrmDefault::FormKeyDown(this, key, shift);
  // The mask leaves only Shift, Alt and Ctrl, so a held mouse button does not matter, while
  // Ctrl+Shift+C is not taken as a copy.
  if (key == 'C' && (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl) acCopyGraphExecute();
}

// Runs the parameters dialog through the hook, with x carrying data both ways. After a pick
// request the pick and its slot go in; otherwise the saved choices do. The DialogState that comes
// back decides whether the window closes for a pick, gathers new curves or goes idle.
void TfrmNemLinFuggvAbr::tbABfgvClick() {
  if (!NonlinearWindowHooks.ShowParameters) return;
  TNonlinearCurves& curves = NonlinearDiagramCurves();
  TNlParameterExchange x;
  if (lastDialogState_ == kNlStatePick) {
    x.Picked = PickResult;
    x.PickSlot = PendingPickSlot;
  } else {
    for (size_t k = 0; k < 4; ++k) {
      // A place the model no longer has is not offered again.
      if (model_ && curves.SavedChoiceFits(*model_, TCurveAxis(k)))
        x.Saved[k] = curves.Saved[k];
      else
        x.Saved[k].Component = curves.Saved[k].Component;
    }
  }
  x.DialogState = DiagramState;
  // Counted before the hook runs, so that ShowNonlinearFunctionWindow can tell whether a showing
  // of the window got as far as the dialog.
  ++dialogShowings_;
  NonlinearWindowHooks.ShowParameters(*this, x);
  // Remembered for the next call: only right after a pick request is PickResult handed in instead
  // of the saved choices.
  lastDialogState_ = x.DialogState;
  switch (x.DialogState) {
    case kNlStatePick:
      PendingPickSlot = x.PickSlot;
      PendingPickComponent = x.PickComponent;
      DiagramState = kNlStatePick;
      // Ends ShowModal, so the pick runs while the window is closed. Slot and component are stored
      // first, as the loop outside and the next showing need them.
      Close();
      break;
    case kNlStateOk:
      if (model_) curves.Gather(*model_, NonlinearEntryOfResult(*model_, result_), x.Request);
      // Shown again after a later pick, the window shows these curves, so
      // that a Cancel then leaves the diagram as it was.
      SavedShown1 = curves.Shown1;
      SavedShown2 = curves.Shown2;
      DiagramState = kNlStateOk;
      TakeCurves();
      break;
    default:
      DiagramState = kNlStateIdle;
      break;
  }
}

void TfrmNemLinFuggvAbr::FormDestroy() {
  // The order matters: the generator points to this window and the drawing to the device, so the
  // device goes last.
  Generator.reset();
  Drawing.reset();
  Device.reset();
}

const TBitmap& TfrmNemLinFuggvAbr::Picture() const { return db->Bitmap(); }

// Draws into the box's canvas at once instead of waiting for a paint message. The background is
// filled first, so nothing of the former picture shows through; Invalidate then brings the result
// to the screen.
void TfrmNemLinFuggvAbr::RepaintScreen() {
  if (!Drawing) return;
  Drawing->Rebuild = true;
  TCanvas& c = db->DrCanvas();
  c.Brush.Color = clBtnFace;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(TRect{0, 0, db->Bitmap().Width(), db->Bitmap().Height()});
  dbDraw();
  db->Invalidate();
}

void TfrmNemLinFuggvAbr::DrawOnDevice(TPaintDevice& device) {
  // The drawing's slider grips and scales are the screen's again at once,
  // so that a drag before the next paint reads the screen's pixels.
  TScopeExit back{[this] { RepaintScreen(); }};
  DrawElsewhere(device);
}

// Leaves the drawing laid out for the other device, so the caller must see to RepaintScreen;
// DrawOnDevice and MakeMetafile both do so with a scope exit. Rebuild is set before, to lay out
// for this device, and after, so that the next drawing does not reuse that layout.
void TfrmNemLinFuggvAbr::DrawElsewhere(TPaintDevice& device) {
  if (!Drawing) return;
  Drawing->Rebuild = true;
  Drawing->DrawOn(&device, nullptr, kAllParts);
  Drawing->Rebuild = true;
}

std::unique_ptr<TMetafile> TfrmNemLinFuggvAbr::MakeMetafile() {
  if (ProcessBar) ProcessBar->Start(ProgramText(kNlwTextMakingPicture), false, 0);
  // Runs on each way out, exceptions included, so the progress bar cannot stay open and the screen
  // gets its own layout back.
  TScopeExit finished{[this] {
    if (ProcessBar) ProcessBar->Finish();
    RepaintScreen();
    ApplyColorScheme(0, 0);
  }};
  auto m = std::make_unique<TMetafile>();
  std::string file = model_ ? model_->GetFileName() : std::string();
  // Keeps what follows the last slash: "models/beam.dat" gives "beam.dat". A name without a slash
  // is kept whole.
  file = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  const std::string creator = texts::Fmt(ProgramText(kNlwTextCreator), kNlwMajorVersion, kNlwMinorVersion);
  const std::string description = texts::Fmt(ProgramText(kNlwTextModel), file);
  const TCanvas& canvas = db->DrCanvas();
  const TDiagramPictureSize size =
      DiagramMetafileSize(db->Width(), db->Height(), canvas.PixelsPerInchX, canvas.PixelsPerInchY);
  m->SetWidth(size.Width);
  m->SetHeight(size.Height);
  {
    // Lives only in this block, so the device is destroyed before the metafile gets its texts and
    // is handed out.
    TWMFPaintDevice device;
    device.Create(m.get(), &canvas, creator, description);
    // Clears that one bit and keeps the others: 11 becomes 3. The cast is needed because "~" works
    // on int.
    device.SetOutputFlags(uint8_t(device.OutputFlags & ~kNlwClearedOutputFlag));
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The order differs between the two calls: here both x limits come first, while DefineViewport
    // takes the lower corner and then the upper one. Viewports 1 and 2 cover the same area.
    Generator->GetPanelWindow(1, x1, x2, y1, y2);
    for (int32_t v : {1, 2}) device.DefineViewport(v, 0, 0, size.Width, size.Height, x1, y1, x2, y2);
    DrawElsewhere(device);
    // The frame, 2 pixels inside the picture's lower and right edges.
    device.SelectViewport(2);
    device.Pen.Color = DrawColor(kNlwFrameColor);
    device.Pen.Style = TPenStyle::psSolid;
    device.Pen.Changed();
    // Offsets are in world units, so the 2 pixels are multiplied by the units per pixel: at 1.5
    // units per pixel, a right edge of 1000 moves to 997.
    device.GetViewportWindow(2, x1, y1, x2, y2);
    device.Rectangle(x1, y1 + 2 * device.WorldPerPixelY, x2 - 2 * device.WorldPerPixelX, y2, 0);
    device.SelectViewport(1);
  }
  m->CreatedBy = creator;
  m->Description = description;
  return m;
}

void TfrmNemLinFuggvAbr::CopyToClipboard() {
  std::unique_ptr<TMetafile> m = MakeMetafile();
  if (m) PutDiagramOnClipboard(*m);
}

void TfrmNemLinFuggvAbr::acCopyGraphExecute() { CopyToClipboard(); }

void TfrmNemLinFuggvAbr::acDokFotoExecute() {
  if (!model_) return;
  // The metafile stays owned here and is destroyed on return; the save gets a plain pointer.
  std::unique_ptr<TMetafile> m = MakeMetafile();
  if (m) SaveDrawingAsMetafile(*model_, m.get());
}

void TfrmNemLinFuggvAbr::acPrintGraphExecute() {
  // No autosave while the dialog runs, and no pick task left under it.
  if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
  if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
  TScopeExit resume{[] {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
  }};
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  // Declared after the resume guard, so it runs first: the dialog is freed before autosave starts
  // again, even if an exception ends the dialog.
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = model_;
  dialog->SetSource(kNlwPrintSource);
  dialog->ShowModal();
}

// Returns false, without making a window, if the result has no nonlinear entry; otherwise true,
// whatever the user did. One window object serves all the showings, so its pick state and saved
// flags carry over from one to the next.
bool ShowNonlinearFunctionWindow(TKorvDataBase& model, int32_t result, const TNlAxisPick& pick) {
  if (NonlinearEntryOfResult(model, result) <= 0) return false;
  TfrmNemLinFuggvAbr* w = NewForm<TfrmNemLinFuggvAbr>(nullptr);
  TScopeExit freeWindow{[w] { w->Free(); }};
  w->Open(model, result);
  bool first = true;
  do {
    // The count before the showing; if it is the same afterwards, the dialog was not opened during
    // it.
    const int32_t showings = w->DialogShowings();
    w->ShowModal();
    // Closed before the dialog could come back with the last pick: the
    // pick is dropped rather than asked for again and again.
    if (w->DiagramState == kNlStatePick && !first && showings == w->DialogShowings()) w->DiagramState = kNlStateIdle;
    // An empty pick function gives a default choice, so the dialog still comes back, only without
    // a picked place.
    if (w->DiagramState == kNlStatePick) w->PickResult = pick ? pick(w->PendingPickComponent) : TCurveAxisChoice{};
    first = false;
  } while (w->DiagramState > kNlStateIdle);
  return true;
}
