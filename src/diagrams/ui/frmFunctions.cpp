/*
 * Runs a plot window in two layers: the drawings paint into a bitmap, which is copied to the draw
 * box with the markers on top. Refresh drives the screen path: DefineAndCreate replaces both
 * devices and asks the subclass for viewports and drawings, SetPosition hands them the position,
 * and the invalidated box comes back through PaintBox and DrawMarkers. Dragging a marker or typing
 * a position ends in SetPosition and a paint with repaint_ still false, so the bitmap is reused.
 * Printing and metafiles go through PaintAll, which fills the same drawing lists for the other
 * device, so Refresh must follow to give the screen its drawings back.
 */
#include "diagrams/ui/frmFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "diagrams/FunctionWindowCore.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/SaveDrawing.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableHooks.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/StructCombo.h"
#include "ui/controls/ToolGlyphs.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"

namespace {

// Used both to write the position text and to read it back; the two must agree, or a shown
// position would be read in another unit.
constexpr int32_t kFnLengthQuantity = 2;
constexpr int32_t kFnTextPrint = 287, kFnTextCopy = 1479, kFnTextCopyHint = 1480, kFnTextReport = 3166;
constexpr int32_t kFnTextPicture = 1566, kFnTextPictureHint = 403;
constexpr int32_t kFnTextMakingPicture = 3996, kFnTextCreator = 3841, kFnTextModel = 3843;
// The program's version in the metafile's creator text.
constexpr int32_t kFnMajorVersion = 7, kFnMinorVersion = 0;
// The world window of the picture's viewports, both ways.
constexpr double kFnWorld = 360;
constexpr int32_t kFnFrameColor = 68;

constexpr int32_t kFnCaseComboWidth = 160;
// Flat tool buttons round glyphs of 22 pixels.
constexpr int32_t kFnGlyphSize = 22, kFnToolWidth = 29, kFnToolHeight = 28;
// The output flag the metafile device clears for the diagrams.
constexpr uint8_t kFnClearedOutputFlag = 8;

// Drops the single '&' that marks a shortcut letter, keeps one '&' of a pair inside the text, and
// cuts the text at the first '|'. "&Save && close|More" becomes "Save & close".
std::string FnNoMarks(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  // Without a '|' find gives npos, and substr then returns the whole text.
  return out.substr(0, out.find('|'));
}

}  // namespace

// The panel number is ignored because there is one panel. PaintAll remakes the window's drawings
// on this device and restores the screen's own before it returns.
void TFnGenerator::DrawPanel(int32_t, TPaintDevice& device) { Window->PaintAll(device); }

void TFnGenerator::GetPageSize(int32_t& width, int32_t& height) { Window->GetDiagramSize(width, height); }

// The same 0 to 360 window that MakeMetafile gives its viewports.
void TFnGenerator::GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = yMin = 0;
  xMax = yMax = kFnWorld;
}

TfrmFunctions::TfrmFunctions(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetClientWidth(786);
  SetClientHeight(516);
  pnButtons = new TPanel(this);
  pnButtons->SetParent(this);
  pnButtons->SetAlign(TAlign::alTop);
  pnButtons->SetHeight(34);
  btOK = new TButton(this);
  btOK->SetParent(pnButtons);
  btOK->SetCaption("OK");
  btOK->ModalResult = mrOk;
  btOK->SetBounds(ClientWidth() - 80, 4, 75, 25);
  // One row for each tool button; Button is the address of the window's member that receives the
  // new button.
  struct TFnTool {
    TToolButton** Button;
    const char* Name;
    const char* Glyph;
    int32_t Caption, Hint;
    void (TfrmFunctions::*Click)();
  };
  const TFnTool tools[] = {{&tbPrint, "tbPrint", "FV_PRINT", kFnTextPrint, 0, &TfrmFunctions::acDiagPrintExecute},
                           {&tbCopy, "tbCopy", "FV_COPY", kFnTextCopy, kFnTextCopyHint, &TfrmFunctions::tbCopyClick},
                           {&tbDok, "tbDok", "FV_DOK", kFnTextReport, 0, &TfrmFunctions::tbDokClick},
                           {&tbDokFoto, "tbDokFoto", "FV_DOKFOTO", kFnTextPicture, kFnTextPictureHint,
                            &TfrmFunctions::tbDokFotoClick}};
  ImageList1 = new TImageList(this);
  ImageList1->SetName("ImageList1");
  ImageList1->SetWidth(kFnGlyphSize);
  ImageList1->SetHeight(kFnGlyphSize);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(pnButtons);
  ToolBar1->SetAlign(TAlign::alNone);
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetButtonWidth(kFnToolWidth);
  ToolBar1->SetButtonHeight(kFnToolHeight);
  for (const TFnTool& t : tools) {
    auto* b = new TToolButton(this);
    b->SetName(t.Name);
    b->SetParent(ToolBar1);
    // Without its glyph the button shows the caption.
    b->SetCaption(FnNoMarks(ProgramText(t.Caption)));
    b->SetHint(t.Hint > 0 ? ProgramText(t.Hint) : FnNoMarks(ProgramText(t.Caption)));
    b->SetShowHint(true);
    b->SetImageIndex(AddPictureGlyph(*ImageList1, t.Glyph));
    // The member pointer is copied because the row belongs to a local array that is gone when the
    // constructor returns, while the handler lives on.
    const auto click = t.Click;
    b->OnClick = [this, click](TObject*) { (this->*click)(); };
    *t.Button = b;
  }
  ToolBar1->ArrangeButtons();
  int32_t toolsWidth = 0;
  for (TToolButton* b : {tbPrint, tbCopy, tbDok, tbDokFoto}) toolsWidth += b->Width();
  // The bar is 34 high and the tools 28 + 4 = 32, so the top is (34 - 32) / 2 = 1. The left edge
  // is set later by LayoutButtonBar.
  ToolBar1->SetBounds(0, (34 - kFnToolHeight - 4) / 2, toolsWidth, kFnToolHeight + 4);
  dbPaint = new TDrawBox(this);
  dbPaint->SetParent(this);
  dbPaint->SetAlign(TAlign::alClient);
  sePosition = new TEdit(this);
  sePosition->SetParent(this);
  sePosition->SetBounds(0, 0, 100, 22);
  sePosition->SetVisible(false);
  // Set before OnChange is attached, so this first text does not count as typed.
  sePosition->SetText("0");
  sePosition->OnChange = [this](TObject*) { PositionTyped(); };
  dbPaint->OnDraw = [this](TObject*) { PaintBox(); };
  dbPaint->OnHotDrag = [this](TObject*) { HotDrag(); };
  dbPaint->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { MouseMoved(x, y); };
  cmbStatEset = new TStructCombo(this);
  cmbStatEset->SetParent(pnButtons);
  cmbStatEset->SetBounds(0, 6, kFnCaseComboWidth, 22);
  LayoutButtonBar(4);
  cmbStatEset->TreeIndent = 16;
  // Filling the combo from SetCases must not look like a choice by the user, hence the flag.
  cmbStatEset->OnChange = [this](TObject*) {
    if (!settingCase_) cmbStatEsetChange();
  };
  // Attached after the sizes above are set: FormResize reaches the pure virtual HasDiagram, which
  // must not be called before the subclass is constructed.
  OnResize = [this](TObject*) { FormResize(); };
  plots_ = std::make_unique<TBitmap>();
  // Closed, the window hands the pointer back to the member that was clicked.
  RememberCursor = true;
  Generator = std::make_unique<TFnGenerator>(this);
  PictureTitle = ProgramText(kFnTextMakingPicture);
}

// Defined here, where the types the header only declares are complete, as the unique_ptr members
// need for deletion.
TfrmFunctions::~TfrmFunctions() = default;

const TBitmap& TfrmFunctions::Picture() const { return dbPaint->Bitmap(); }

// The old drawings go first, since they were made on the devices replaced below. Both devices get
// the same viewports, because the plots are painted on the buffer and the markers on the screen
// device. Callers must still set the position and ask for a repaint, as Refresh does.
void TfrmFunctions::DefineAndCreate() {
  FunctionDrawings.clear();
  TrackDrawing.reset();
  ListDrawings.clear();
  SectionDrawings.clear();
  // A collapsed box still gets a usable bitmap: a width of 10 gives 64.
  const int32_t w = std::max(dbPaint->Width(), 64), h = std::max(dbPaint->Height(), 48);
  plots_->SetSize(w, h);
  dbPaint->ClearCanvas();
  buffer_ = std::make_unique<TPnlPaintDevice>();
  buffer_->Create(&plots_->Canvas(), w, h, false);
  screen_ = std::make_unique<TPnlPaintDevice>();
  screen_->Create(&dbPaint->DrCanvas(), w, h, false);
  DefineViewports(*screen_);
  DefineViewports(*buffer_);
  CreateDrawings(*buffer_);
}

void TfrmFunctions::LayoutButtonBar(int32_t left) {
  cmbStatEset->SetLeft(left);
  left += cmbStatEset->Width() + 8;
  ToolBar1->SetLeft(left);
}

// Replaces the list and the combo's content together, without calling cmbStatEsetChange. The
// choice is set last, once the items and their tree exist.
void TfrmFunctions::SetCases(std::vector<TDiagramCaseItem> items, int32_t chosen) {
  CaseItems = std::move(items);
  settingCase_ = true;
  TScopeExit done{[this] { settingCase_ = false; }};
  cmbStatEset->Items()->Clear();
  for (const TDiagramCaseItem& c : CaseItems) cmbStatEset->AddItem(c.Caption, c.Object);
  cmbStatEset->BuildTree();
  cmbStatEset->SetObjectIndex(chosen);
}

// Objects of 0 or less count as no case. The pointer leads into CaseItems, so it is invalid after
// the next SetCases.
const TDiagramCaseItem* TfrmFunctions::ChosenCase() const {
  const int32_t object = cmbStatEset->ObjectIndex();
  if (object <= 0) return nullptr;
  for (const TDiagramCaseItem& c : CaseItems)
    if (c.Object == object) return &c;
  return nullptr;
}

// The new drawings know nothing of the position, so it is set again before the paint. Does nothing
// while there is no diagram, so it can be called from a resize before any data is loaded.
void TfrmFunctions::Refresh() {
  if (!HasDiagram()) return;
  DefineAndCreate();
  SetPosition(Position);
  repaint_ = true;
  dbPaint->Invalidate();
}

void TfrmFunctions::PaintAll(TPaintDevice& device) {
  // The screen's drawings come back whatever happens on the other device.
  TScopeExit back{[this] { Refresh(); }};
  // Nothing has been cleared yet at this point, and the Refresh on leaving returns early as well.
  if (!HasDiagram()) return;
  FunctionDrawings.clear();
  TrackDrawing.reset();
  ListDrawings.clear();
  SectionDrawings.clear();
  DefineViewports(device);
  CreateDrawings(device);
  // Comes before painting, so that the markers and the value table already hold the position.
  SetPosition(Position);
  for (auto& d : FunctionDrawings) {
    // Plots, tables and markers all go to the one device here, with no bitmap between them, so
    // each marker directly follows its plot.
    d->Paint(kAllParts);
    d->DrawPositionMarker(&device, false);
  }
  for (auto& d : ListDrawings) {
    d->Paint(kAllParts);
    d->DrawOverlay(&device);
  }
  for (auto& d : SectionDrawings) d->Paint(kAllParts);
  if (TrackDrawing) {
    // Printed, the track writes the position beside its marker.
    TrackDrawing->ShowValue = true;
    TrackDrawing->Paint(kAllParts);
    TrackDrawing->DrawPositionMarker(&device, false);
    TrackDrawing->ShowValue = false;
  }
}

void TfrmFunctions::GetDiagramSize(int32_t& width, int32_t& height) const {
  width = dbPaint->Width();
  height = dbPaint->Height();
}

// Draws the diagram through PaintAll into a new metafile that the caller owns. The progress bar is
// finished on every way out.
std::unique_ptr<TMetafile> TfrmFunctions::MakeMetafile() {
  if (ProcessBar) ProcessBar->Start(PictureTitle, false, 0);
  TScopeExit finished{[] {
    if (ProcessBar) ProcessBar->Finish();
  }};
  auto m = std::make_unique<TMetafile>();
  TKorvDataBase* db = Database();
  std::string file = db ? db->GetFileName() : std::string();
  // Keeps the part after the last slash: "models/frame.dat" has it at 6, so the name starts at 7.
  // Without a slash the whole text stays.
  file = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  const std::string description = texts::Fmt(ProgramText(kFnTextModel), file);
  const std::string creator = texts::Fmt(ProgramText(kFnTextCreator), kFnMajorVersion, kFnMinorVersion);
  const TCanvas& canvas = dbPaint->DrCanvas();
  const TDiagramPictureSize size =
      DiagramMetafileSize(dbPaint->Width(), dbPaint->Height(), canvas.PixelsPerInchX, canvas.PixelsPerInchY);
  m->SetWidth(size.Width);
  m->SetHeight(size.Height);
  {
    // The block ends the device's life before the metafile is labelled and handed out.
    TWMFPaintDevice device;
    device.Create(m.get(), &canvas, creator, description);
    // Clears that one bit and leaves the others: 15 would become 7.
    device.SetOutputFlags(uint8_t(device.OutputFlags & ~kFnClearedOutputFlag));
    // Both viewports cover the whole picture; the frame below is drawn in the second.
    for (int32_t v : {1, 2}) device.DefineViewport(v, 0, 0, size.Width, size.Height, 0, 0, kFnWorld, kFnWorld);
    PrintMode = true;
    TScopeExit done{[this] { PrintMode = false; }};
    PaintAll(device);
    // The frame, 2 pixels inside the picture's lower and right edges.
    device.SelectViewport(2);
    device.Pen.Color = DrawColor(kFnFrameColor);
    device.Pen.Style = TPenStyle::psSolid;
    device.Pen.Changed();
    // The corners of the viewport's window as the device fitted it to the picture.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    device.GetViewportWindow(2, x1, y1, x2, y2);
    const double px = device.WorldPerPixelX, py = device.WorldPerPixelY;
    // World units per pixel turn the 2 pixel inset into world lengths: at 0.5 units per pixel the
    // right side moves in by 1 and the lower side up by 1.
    device.Rectangle(x1, y1 + 2 * py, x2 - 2 * px, y2, 0);
    device.SelectViewport(1);
  }
  m->CreatedBy = creator;
  m->Description = description;
  return m;
}

void TfrmFunctions::CopyToClipboard() {
  std::unique_ptr<TMetafile> m = MakeMetafile();
  if (m) PutDiagramOnClipboard(*m);
}

void PutDiagramOnClipboard(const TMetafile& picture) {
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), picture.SaveToEmf());
  // At least one pixel each way, so an empty picture still gives a valid bitmap.
  TBitmap played(std::max(1, picture.Width()), std::max(1, picture.Height()));
  picture.Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), played.SaveToPngBytes());
}

// Without a database it returns before a metafile is made, so the screen's drawings are not
// disturbed.
std::string TfrmFunctions::SavePicture() {
  TKorvDataBase* db = Database();
  if (!db) return {};
  std::unique_ptr<TMetafile> m = MakeMetafile();
  return m ? SaveDrawingAsMetafile(*db, m.get()) : std::string();
}

void TfrmFunctions::acDiagPrintExecute() {
  // No autosave while the dialog runs, and no pick task left under it.
  if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
  if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
  // Guards run in reverse order: PrintMode is cleared, the dialog freed, and last of all the timer
  // resumed and the screen refreshed, so this Refresh sees PrintMode off.
  TScopeExit resume{[this] {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
    Refresh();
  }};
  // Created without an owner, so the guard below has to free it.
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = Database();
  dialog->FDrawingTitle = PrintTitle;
  dialog->SetSource(PrintKind);
  PrintMode = true;
  TScopeExit printed{[this] { PrintMode = false; }};
  dialog->ShowModal();
}

void TfrmFunctions::tbCopyClick() {
  PrintMode = true;
  TScopeExit done{[this] { PrintMode = false; }};
  CopyToClipboard();
}

void TfrmFunctions::tbDokFotoClick() {
  PrintMode = true;
  TScopeExit done{[this] { PrintMode = false; }};
  SavePicture();
}

void TfrmFunctions::tbDokClick() {
  // The hook may be unset; the button then does nothing.
  if (TableHooks().ShowReports) TableHooks().ShowReports();
}

// Stores the position in the window and its drawings but paints nothing; the caller invalidates
// the box. Position is set before UpdateValueTable so that an override can read it.
void TfrmFunctions::SetPosition(double p) {
  Position = p;
  for (auto& d : FunctionDrawings) d->Position = p;
  if (TrackDrawing) TrackDrawing->Position = p;
  UpdateValueTable();
}

void TfrmFunctions::PaintBox() {
  // No devices exist until the first Refresh with a diagram.
  if (!buffer_) return;
  if (repaint_) {
    for (auto& d : FunctionDrawings) d->Paint(kAllParts);
    for (auto& d : ListDrawings) d->Paint(kAllParts);
    for (auto& d : SectionDrawings) d->Paint(kAllParts);
    if (TrackDrawing) {
      TrackDrawing->Paint(kAllParts);
      // The edit is a child of the form and not of the draw box, so the box's own offset is added:
      // a box at top 34 and an EditTop of 100 give 134.
      sePosition->SetBounds(dbPaint->Left() + TrackDrawing->EditLeft, dbPaint->Top() + TrackDrawing->EditTop,
                            TrackDrawing->EditWidth, 22);
      sePosition->SetVisible(true);
    }
    repaint_ = false;
  }
  // Copying the whole bitmap wipes the old markers, which is why DrawMarkers is told not to erase
  // them.
  dbPaint->DrCanvas().Draw(0, 0, *plots_);
  DrawMarkers(false);
}

// Draws the markers on the screen device and moves the draggable areas to them. Area 0 belongs to
// the track and area i + 1 to plot i; HotDrag relies on this numbering.
void TfrmFunctions::DrawMarkers(bool eraseOld) {
  TPaintDevice* s = screen_.get();
  if (!s) return;
  for (size_t i = 0; i < FunctionDrawings.size(); ++i) {
    TFunctionDrawing& d = *FunctionDrawings[i];
    d.DrawPositionMarker(s, eraseOld);
    // The height is taken as an absolute value, so it does not matter which marker end has the
    // larger pixel coordinate.
    dbPaint->HotRect(int32_t(i) + 1).Place(d.MarkerX, d.MarkerMidY, 4, std::abs(d.MarkerBottom - d.MarkerTop), true);
  }
  if (TrackDrawing) {
    TrackDrawing->DrawPositionMarker(s, eraseOld);
    dbPaint->HotRect(0).Place(TrackDrawing->MarkerX, TrackDrawing->MarkerY, 4, TrackDrawing->MarkerPixelHeight, true);
  }
  for (auto& d : ListDrawings) d->DrawOverlay(s);
}

void TfrmFunctions::HotDrag() {
  if (!TrackDrawing) return;
  const int32_t x = dbPaint->DragPoint().x, index = dbPaint->DragIndex();
  // With 3 plots the indexes 0 to 3 are valid, and 3 means FunctionDrawings[2].
  if (index < 0 || size_t(index) > FunctionDrawings.size()) return;
  const double p = index == 0 ? TrackDrawing->PixelToPosition(x)
                              : FunctionDrawings[size_t(index - 1)]->PixelToPosition(x);
  SetPosition(p);
  ShowPositionText();
  dbPaint->Invalidate();
}

void TfrmFunctions::ShowPositionText() {
  // The shown text is rounded: reading it back would move the marker.
  showingPosition_ = true;
  sePosition->SetText(DiagramPositionText(Position, GetQuantityObject(kFnLengthQuantity)));
  showingPosition_ = false;
}

// Leaves the edit's text alone, so typing is not interrupted by reformatting.
void TfrmFunctions::PositionTyped() {
  if (!TrackDrawing || showingPosition_) return;
  const double p =
      DiagramPositionFromText(sePosition->Text(), GetQuantityObject(kFnLengthQuantity), TrackDrawing->TotalLength);
  // An edit that still reads as the same position needs no repaint.
  if (p == Position) return;
  SetPosition(p);
  dbPaint->Invalidate();
}

// Shows the resize cursor near any marker. The last state is remembered, so the cursor is set only
// when the pointer enters or leaves that zone.
void TfrmFunctions::MouseMoved(int32_t x, int32_t y) {
  if (!TrackDrawing) return;
  bool near = DiagramPointerNearMarker(x, y, TrackDrawing->MarkerX, TrackDrawing->MarkerTop, TrackDrawing->MarkerBottom);
  for (const auto& d : FunctionDrawings)
    near = near || DiagramPointerNearMarker(x, y, d->MarkerX, d->MarkerTop, d->MarkerBottom);
  if (near == nearMarker_) return;
  nearMarker_ = near;
  dbPaint->SetCursor(near ? crSizeWE : crDefault);
}

void TfrmFunctions::FormResize() {
  // Keeps a 5 pixel margin on the right: a bar of 786 and a button of 75 give 706, the place
  // chosen in the constructor.
  btOK->SetLeft(pnButtons->Width() - btOK->Width() - 5);
  Refresh();
}
