/*
 * Carries one drawing from the dialog's controls to a printed page or an output file. Control
 * handlers pass their values to a composer made in DrawingFormCreate, and SetSource reads the
 * source window again and reshapes the offered outputs. BuildPreview and DrawingFormClose both
 * branch on GetOutputKind and call the same Prepare method first, so preview and output share
 * their setup. The create handler has to run before showing or closing, because those use
 * FComposer without a test. A cancelled or failed output revokes the close, and the dialog stays
 * open.
 */
#include "reports/DrawingPrintDialog.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Form.h"
#include "reports/Composer.h"
#include "reports/DrawingOutputFiles.h"
#include "reports/PenWidthDialog.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PrintFontDialog.h"

namespace {

// Export folder kinds of the settings.
constexpr int32_t kDrawingDlgExportBmp = 1;
constexpr int32_t kDrawingDlgExportDxf = 3;
constexpr int32_t kDrawingDlgExportWmf = 4;
constexpr int32_t kDrawingDlgExportJpg = 10;

// The last slash stays in the result: "out/a/plan.dxf" gives "out/a/", and a bare "plan.dxf" gives
// an empty folder.
std::string DrawingDlgFolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The folder is cut off before the dot is sought, so a dot in a folder name cannot end the name
// early. Only the last extension goes: "jobs/hall.v2.dat" gives "hall.v2".
std::string DrawingDlgBaseName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The composer's margins are whole tenths of a millimetre, while the fields hold millimetres:
// 12.36 becomes 124.
int32_t DrawingDlgTenths(double mm) { return int32_t(std::lround(mm * 10)); }

}  // namespace

// Builds and wires the controls only; captions and the composer wait for the create handler, which
// is why the handlers below test FComposer. Assigning a handler replaces the one set before it, so
// the inherited click methods are called by name inside the new ones.
TfrmDrawing::TfrmDrawing(TComponent* AOwner) : TfrmPrintDlg(AOwner) {
  gbVasMeret = MakeControl<TGroupBox>(this, this, "gbVasMeret", 8, 212, 300, 100);
  laVasMeret = MakeControl<TLabel>(this, gbVasMeret, "laVasMeret", 8, 2, 200, 14);
  rbTeljesVas = MakeControl<TRadioButton>(this, gbVasMeret, "rbTeljesVas", 8, 20, 130, 18);
  rbSkalazottVas = MakeControl<TRadioButton>(this, gbVasMeret, "rbSkalazottVas", 150, 20, 130, 18);
  coVunit = MakeControl<TComboBox>(this, gbVasMeret, "coVunit", 8, 44, 70, 22);
  laVEq = MakeControl<TLabel>(this, gbVasMeret, "laVEq", 82, 48, 10, 14);
  teXVas = MakeControl<TTmrEdit>(this, gbVasMeret, "teXVas", 96, 44, 70, 22);
  laVasX = MakeControl<TLabel>(this, gbVasMeret, "laVasX", 170, 48, 120, 14);
  teYVas = MakeControl<TTmrEdit>(this, gbVasMeret, "teYVas", 96, 70, 70, 22);
  laVasY = MakeControl<TLabel>(this, gbVasMeret, "laVasY", 170, 74, 120, 14);
  btnFonts = MakeControl<TButton>(this, this, "btnFonts", 8, 470 - 34, 120, 25);
  btnPens = MakeControl<TButton>(this, this, "btnPens", 134, 470 - 34, 120, 25);

  // The Checked test makes a notification that arrives while the button is off change nothing.
  rbTeljesVas->OnClick = [this](TObject* s) { if (rbTeljesVas->Checked()) rbTeljesVasClick(s); };
  rbSkalazottVas->OnClick = [this](TObject* s) { if (rbSkalazottVas->Checked()) rbSkalazottVasClick(s); };
  coVunit->OnChange = [this](TObject* s) { coVunitChange(s); };
  teXVas->OnChange = [this](TObject* s) { teVasChange(s); };
  teYVas->OnChange = [this](TObject* s) { teVasChange(s); };
  btnFonts->OnClick = [this](TObject* s) { btnFontsClick(s); };
  btnPens->OnClick = [this](TObject* s) { btnPensClick(s); };
  edMegjegyzes->OnChange = [this](TObject* s) { edMegjegyzesChange(s); };

  // The output choice changes the scale rule: the source is configured again.
  btnNyomtato->OnClick = [this](TObject* s) {
    if (!btnNyomtato->Checked()) return;
    btnNyomtatoClick(s);
    SetSource(FSource);
  };
  btnDXF->OnClick = [this](TObject* s) {
    if (!btnDXF->Checked()) return;
    btnDXFClick(s);
    SetSource(FSource);
  };
  btnBMP->OnClick = [this](TObject* s) {
    if (!btnBMP->Checked()) return;
    btnBMPClick(s);
    SetSource(FSource);
  };
  btnJPG->OnClick = [this](TObject* s) {
    if (!btnJPG->Checked()) return;
    btnBMPClick(s);
    SetSource(FSource);
  };
  btnWMF->OnClick = [this](TObject* s) {
    if (!btnWMF->Checked()) return;
    // Here the source is configured before the inherited click, the reverse of the other outputs,
    // so btnWMFClick finds the controls already set for a metafile.
    SetSource(FSource);
    btnWMFClick(s);
  };
  rbTeljes->OnClick = [this](TObject* s) {
    if (!rbTeljes->Checked()) return;
    rbTeljesClick(s);
    ApplyScaleToComposer();
  };
  rbArany->OnClick = [this](TObject* s) {
    if (!rbArany->Checked()) return;
    rbAranyClick(s);
    ApplyScaleToComposer();
  };
  edArany->OnUpdate = [this](TObject* s) {
    // The composer gets the new scale first, so a redraw started by edAranyUpdate already uses it.
    ApplyScaleToComposer();
    edAranyUpdate(s);
  };
  edCopy->OnChange = [this](TObject*) {
    // An entry of 0 or less still means one copy.
    if (FComposer) FComposer->FCopies = std::max(1, edCopy->ValueInt());
  };
  edOldal->OnChange = [this](TObject*) {
    if (FComposer) FComposer->FFirstPageNumber = edOldal->Value();
  };
  cbFejlec->OnClick = [this](TObject* s) {
    cbFejlecClick(s);
    if (FComposer) FComposer->FFullHeader = cbFejlec->Checked();
    InvalidatePreview();
  };
  coColor->OnChange = [this](TObject* s) {
    // With nothing selected the index is -1, which would turn into 255 as a uint8_t; the clamp
    // makes it 0.
    if (FComposer) FComposer->FColorMode = uint8_t(std::clamp(coColor->ItemIndex(), 0, 2));
    coColorChange(s);
  };
  db->OnHotDrop = [this](TObject* s) {
    dbHotDrop(s);
    if (FComposer) {
      // FMoveOffset is read after dbHotDrop has dealt with the drop, and the preview is redrawn
      // only once the composer has both offsets.
      FComposer->SetOffsetX(float(FMoveOffset.x));
      FComposer->SetOffsetY(float(FMoveOffset.y));
    }
    InvalidatePreview();
  };
  OnCreate = [this](TObject* s) { DrawingFormCreate(s); };
  OnShow = [this](TObject* s) { DrawingFormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { DrawingFormClose(s, a); };
}

// Defined here rather than in the header, where TComposer is only declared: deleting through the
// unique_ptr needs the complete type.
TfrmDrawing::~TfrmDrawing() = default;

// ---- Creation, showing, closing ----------------------------------------------

void TfrmDrawing::DrawingFormCreate(TObject* Sender) {
  // Made before FormCreate, so a control handler that FormCreate sets off already finds a
  // composer.
  FComposer = std::make_unique<TComposer>();
  FormCreate(Sender);
  HelpContext = kDrawingDlgHelpContext;
  SetFormNumber(kPrintDlgFormNumber);
  laVasMeret->SetCaption(ProgramText(3742));
  rbTeljesVas->SetCaption(rbTeljes->Caption());
  rbSkalazottVas->SetCaption(ProgramText(3854));
  laVEq->SetCaption("=");
  coVunit->Items()->Clear();
  for (const char* u : {"1 mm", "1 cm", "1 in"}) coVunit->Items()->Add(u);
  coVunit->SetItemIndex(vasUnit_);
  teXVas->SetValueExt(1);
  teYVas->SetValueExt(1);
  gbVasMeret->SetVisible(false);
  btnFonts->SetCaption(ProgramText(3820));
  btnPens->SetCaption(ProgramText(3821));

  TComposer& c = *FComposer;
  const TPrintSides m = MarginFields();
  c.FMargins = {DrawingDlgTenths(m[psLeft]), DrawingDlgTenths(m[psTop]), DrawingDlgTenths(m[psRight]),
                DrawingDlgTenths(m[psBottom])};
  c.FDate = GetDate();
  c.SetSource(0);
  c.SetComment(edMegjegyzes->Text());
  c.FFirstPageNumber = edOldal->Value();
  c.FCopies = std::max(1, edCopy->ValueInt());
  // Scale 0 stands for the full figure without a fixed scale. A typed scale is rounded to a whole
  // N, so 49.6 becomes 1:50.
  c.SetScale(rbArany->Checked() ? int32_t(std::lround(edArany->ValueExt())) : 0);
  FLiveDrag = false;
  FFitPreview = false;
  FHasComment = false;
  SetSource(0);
}

// Brings the composer up to date with what was set between creation and showing. LoadSettings has
// to come before the scale branch, since it decides which of the two-scale buttons is checked, and
// the closing SetSource works out the offers from the final state of the controls.
void TfrmDrawing::DrawingFormShow(TObject* Sender) {
  ShowDrawingTitle();
  FormShow(Sender);
  LoadSettings();
  TComposer& c = *FComposer;
  c.FDataBase = FDataBase;
  c.FDate = GetDate();
  c.SetComment(edMegjegyzes->Text());
  c.FFullHeader = cbFejlec->Checked();
  c.SetSource(FSource);
  // The window stored here lasts only if a scale is in use: the full figure branch below clears it
  // again through rbTeljesVasClick.
  if (FSource == kDrawingSourceModelView) c.StoreViewWindow();
  if (rbTeljes->Checked() || rbTeljesVas->Checked()) rbTeljesVasClick(this);
  else rbSkalazottVasClick(this);
  c.FColorMode = uint8_t(std::clamp(coColor->ItemIndex(), 0, 2));
  static constexpr int32_t kQuality[] = {4, 2, 1};
  // The list index picks the value: index 1 gives 2, and no selection (-1) is clamped to index 0
  // and gives 4.
  c.FQuality = kQuality[std::clamp(coQual->ItemIndex(), 0, 2)];
  SetSource(FSource);
}

// The output is made while the form is closing. Only mrOk produces one, and keepOpen then decides
// whether the close goes through.
void TfrmDrawing::DrawingFormClose(TObject* Sender, TCloseAction& Action) {
  RestoreRemark();
  bool keepOpen = false;
  if (ModalResult() == mrOk) {
    AskPrintFileName();
    TComposer& c = *FComposer;
    c.FColorMode = uint8_t(std::clamp(coColor->ItemIndex(), 0, 2));
    switch (GetOutputKind()) {
      case kPrintOutPrinter:
        PreparePaperOutput();
        // A cancelled print file name prints nothing and leads back to the dialog, with the page
        // number unchanged.
        if (FPrintFileName == kPrintFileCancelled) {
          keepOpen = true;
        } else {
          // These margins replace the ones PreparePaperOutput has just set, so the page is printed
          // with the values standing in the margin fields. The order is left, top, right, bottom.
          const TPrintSides m = MarginFields();
          c.FMargins = {DrawingDlgTenths(m[psLeft]), DrawingDlgTenths(m[psTop]), DrawingDlgTenths(m[psRight]),
                        DrawingDlgTenths(m[psBottom])};
          c.FFirstPageNumber = edOldal->Value();
          c.FCopies = std::max(1, edCopy->ValueInt());
          static constexpr int32_t kQuality[] = {4, 2, 1};
          c.FQuality = kQuality[std::clamp(coQual->ItemIndex(), 0, 2)];
          c.FPrintFile = FPrintFileName;
          c.FAppendToFile = FAppendToFile;
          c.PrintDrawing();
          // The next page number is offered after a print: a page printed as 7 leaves 8 in the
          // field, however many copies were made.
          edOldal->SetValue(edOldal->Value() + 1);
        }
        break;
      case kPrintOutDxf:
        PrepareFileOutput();
        // The writers answer false both for a cancelled file dialog and for a failed write, so
        // either one keeps the dialog open.
        keepOpen = !WriteDXFFile();
        break;
      case kPrintOutBmp:
        PrepareBitmapOutput();
        keepOpen = !WriteBitmapFile();
        break;
      case kPrintOutWmf:
        PrepareMetafileOutput();
        keepOpen = !WriteMetafileFile();
        break;
      case kPrintOutJpg:
        PrepareBitmapOutput();
        keepOpen = !WriteJPEGFile();
        break;
      default:
        break;
    }
  }
  // The screen's colours come back whatever happened to the output.
  ApplyColorScheme(0, 0);
  // To stay open, the close action is revoked and the modal result cleared, or the modal loop
  // would still end. The title goes back into the remark field because RestoreRemark has run
  // above, and FormClose is left for the close that really happens.
  if (keepOpen) {
    ShowDrawingTitle();
    Action = TCloseAction::caNone;
    SetModalResult(mrNone);
    return;
  }
  FormClose(Sender, Action);
}

void TfrmDrawing::ShowDrawingTitle() {
  const bool titled = FSource == 1 || FSource == 2 || FSource == 3 || FSource == 7 || FSource == 9;
  if (!titled || FDrawingTitle.empty()) return;
  // If the title already stands in the field, nothing is kept. Storing it would replace the user's
  // own remark in FKeptRemark with the title.
  if (edMegjegyzes->Text() == FDrawingTitle) return;
  FKeptRemark = edMegjegyzes->Text();
  edMegjegyzes->SetText(FDrawingTitle);
}

void TfrmDrawing::RestoreRemark() {
  const bool kept = FSource == 1 || FSource == 2 || FSource == 3 || FSource == 9;
  if (kept && !FDrawingTitle.empty()) edMegjegyzes->SetText(FKeptRemark);
}

// ---- Source -----------------------------------------------------------------------

TDrawingOutput TfrmDrawing::CurrentOutput() const {
  switch (GetOutputKind()) {
    case kPrintOutDxf: return TDrawingOutput::Dxf;
    case kPrintOutBmp: return TDrawingOutput::Bmp;
    case kPrintOutWmf: return TDrawingOutput::Wmf;
    case kPrintOutJpg: return TDrawingOutput::Jpg;
    default: return TDrawingOutput::Printer;
  }
}

void TfrmDrawing::ReadSourceState() {
  // The answer can be ignored: a failed search leaves source_ empty, and the state below then
  // takes its default values. The column view kind is the one value that comes from the composer
  // instead of the source.
  FindDrawingSource(FSource, source_);
  sourceState_ = TDrawingSourceState{};
  sourceState_.ViewKind = source_.ViewKind;
  sourceState_.RenderMode = source_.RenderMode;
  sourceState_.JointScalable = source_.PrintToScale;
  sourceState_.JointRaster = source_.RasterPicture;
  if (FComposer) sourceState_.ColumnViewKind = FComposer->FColumnCheckView;
}

// FSource and the source state come first, because the offers are worked out from them and from
// the output now chosen. A source that allows only the full figure switches rbTeljes on before the
// outputs are set, and the composer is bound last.
void TfrmDrawing::SetSource(int32_t kind) {
  FSource = uint8_t(kind);
  ReadSourceState();
  SetCaption(ProgramText(DrawingSourceCaptionText(kind)));
  const TDrawingOffers o = DrawingSourceOffers(kind, FOutputs, CurrentOutput(), sourceState_);
  if (o.FullFigure && !rbTeljes->Checked()) rbTeljes->SetChecked(true);
  SetOutputs(o.Outputs);
  GroupBox4->SetVisible(o.WindowsGroup);
  gbScale->SetVisible(o.ScaleGroup);
  gbVasMeret->SetVisible(o.TwoScaleGroup);
  if (FComposer) FComposer->SetSource(kind);
}

// ---- Overrides ------------------------------------------------------------------------

void TfrmDrawing::GetAspectRatio(double& ratio) {
  // UpdateBitmapSize is borrowed to measure the page: it overwrites FBitmapSize, the ratio is
  // taken, and the kept size is put back. A page of 800 x 600 gives 1.333. Without a generator the
  // ratio is that of the kept size, and a side of 0 gives 1 instead of a division by zero.
  const TSize kept = FBitmapSize;
  UpdateBitmapSize();
  ratio = FBitmapSize.cx > 0 && FBitmapSize.cy > 0 ? double(FBitmapSize.cx) / FBitmapSize.cy : 1;
  SetBitmapSize(kept);
}

void TfrmDrawing::UpdateBitmapSize() {
  if (!FComposer || !FComposer->FGenerator) return;
  int32_t w = 0, h = 0;
  FComposer->FGenerator->GetPageSize(w, h);
  // A page without a positive width and height leaves the present bitmap size alone.
  if (w > 0 && h > 0) SetBitmapSize(TSize{w, h});
}

void TfrmDrawing::UpdateScaleControls() {
  if (FSource == kDrawingSourceModelView) {
    TfrmPrintDlg::UpdateScaleControls();
    return;
  }
  // Outside the model view a scale needs a paper output on offer and a choice other than WMF. A
  // button that gets disabled may not stay checked, so the choice falls back to the full figure:
  // choosing WMF with 1:50 set turns rbTeljes on.
  const bool on = (FOutputs & kPrintOutputsPaper) && !btnWMF->Checked();
  rbArany->SetEnabled(on);
  edArany->SetEnabled(on && rbArany->Checked());
  if (!on && rbArany->Checked()) rbTeljes->SetChecked(true);
  if (FSource == kDrawingSourceColumnCheck) {
    // Column view kind 1 has no two-scale choice, so the same fallback is made to rbTeljesVas.
    const bool two = on && sourceState_.ColumnViewKind != 1;
    rbSkalazottVas->SetEnabled(two);
    if (!two && rbSkalazottVas->Checked()) rbTeljesVas->SetChecked(true);
  }
}

void TfrmDrawing::InvalidatePreview() { TfrmPrintDlg::InvalidatePreview(); }

void TfrmDrawing::RedrawMargins() { TfrmPrintDlg::RedrawMargins(); }

void TfrmDrawing::DragFinished() {
  PageSetupChanged();
  InvalidatePreview();
}

void TfrmDrawing::LoadSettings() {
  const TPrintDialogSettings& st = PrintDialogSettings();
  (st.TwoScale ? rbSkalazottVas : rbTeljesVas)->SetChecked(true);
  vasUnit_ = std::clamp(st.TwoScaleUnit, 0, 2);
  coVunit->SetItemIndex(vasUnit_);
  // The kept scales are read after the button is checked. Its click handler may work them out from
  // the old text of the fields, and these lines then put the stored values in place.
  FScaleXPerInch = st.TwoScaleX;
  FScaleYPerInch = st.TwoScaleY;
  ShowTwoScaleValues();
}

// The scales are stored per inch, whatever unit is shown, so LoadSettings can show them in any
// unit. The unit is stored only to select it again.
void TfrmDrawing::SaveSettings() {
  TPrintDialogSettings& st = PrintDialogSettings();
  st.TwoScale = rbSkalazottVas->Checked();
  st.TwoScaleUnit = vasUnit_;
  st.TwoScaleX = DrawingTwoScalePerInch(teXVas->ValueExt(), vasUnit_);
  st.TwoScaleY = DrawingTwoScalePerInch(teYVas->ValueExt(), vasUnit_);
}

void TfrmDrawing::BuildPreview() {
  TfrmPrintDlg::BuildPreview();
  if (!FComposer) return;
  TComposer& c = *FComposer;
  c.FColorMode = uint8_t(std::clamp(coColor->ItemIndex(), 0, 2));
  // Stays set until the end of the method. A return added in between would leave the composer in
  // preview mode for the real output.
  c.FInPreview = true;
  switch (GetOutputKind()) {
    case kPrintOutPrinter:
      PreparePaperOutput();
      // The drawing is rendered before ShowActualScales, which asks the composer for the scale
      // that came out.
      FPreview.ShowMetafile(c.RenderDrawingMetafile());
      ShowActualScales();
      break;
    case kPrintOutDxf:
      PrepareFileOutput();
      FPreview.ShowMetafile(c.RenderDrawingMetafile());
      ShowActualScales();
      break;
    case kPrintOutBmp:
    case kPrintOutJpg: {
      PrepareBitmapOutput();
      TSize size{0, 0};
      GetBitmapSize(size);
      std::unique_ptr<TBitmap> bitmap = c.RenderBitmap(size.cx, size.cy);
      if (bitmap) {
        FPreview.SetBitmap(std::move(bitmap));
      } else {
        // When no bitmap could be made, the preview is emptied and the size goes back to the
        // generator's page size, which the next attempt then uses.
        FPreview.Clear();
        UpdateBitmapSize();
      }
      ShowActualScales();
      break;
    }
    case kPrintOutWmf:
      PrepareMetafileOutput();
      FPreview.ShowMetafile(c.RenderDrawingMetafile());
      break;
    default:
      break;
  }
  c.FInPreview = false;
}

void TfrmDrawing::RefreshPrinterStatus() { TfrmPrintDlg::RefreshPrinterStatus(); }

bool TfrmDrawing::ActiveViewIsPerspective() {
  return FSource == kDrawingSourceModelView && sourceState_.ViewKind == 3;
}

// This size and the view share below date from the last ReadSourceState. Without an open source
// they are 0 x 0 pixels and a share of 1.
TSize TfrmDrawing::DesktopPixelSize() { return TSize{source_.DesktopWidth, source_.DesktopHeight}; }

void TfrmDrawing::ActiveViewShare(double& width, double& height) {
  width = source_.ViewShareX;
  height = source_.ViewShareY;
}

// ---- Composer preparation ------------------------------------------------------------

void TfrmDrawing::ApplyScaleToComposer() {
  if (!FComposer) return;
  // A checked but disabled rbArany counts as the full figure, so a scale the source does not allow
  // never reaches the composer from here.
  FComposer->SetScale(rbArany->Checked() && rbArany->Enabled() ? int32_t(std::lround(edArany->ValueExt())) : 0);
}

void TfrmDrawing::PreparePaperOutput() {
  TComposer& c = *FComposer;
  c.SetSource(FSource);
  c.FOutputMode = 0;
  c.FPrinter = &Printer();
  // The device is updated only when the printer is ready, and after FPrinter is set.
  if (PrinterOutputReady()) c.UpdateDevice();
  // A hidden group does not count: its button may still be checked from another source, and only
  // one window is drawn then.
  c.FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
  c.FMargins = FMargins;
  c.FDate = GetDate();
  c.SetComment(edMegjegyzes->Text());
  c.FFullHeader = cbFejlec->Checked();
  ApplyScaleToComposer();
}

// No printer is involved here: the page takes its size from FPaperSize and a fixed resolution of
// 96 dpi. The remark is not set again, since edMegjegyzesChange passes on each change.
void TfrmDrawing::PrepareFileOutput() {
  TComposer& c = *FComposer;
  c.SetSource(FSource);
  c.FOutputMode = 2;
  c.FDpi = 96;
  c.FOutputWidth = FPaperSize.x;
  c.FOutputHeight = FPaperSize.y;
  c.FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
  c.FMargins = FMargins;
  ApplyScaleToComposer();
}

void TfrmDrawing::PrepareBitmapOutput() {
  TComposer& c = *FComposer;
  c.SetSource(FSource);
  c.FOutputMode = 1;
  // Only the resolution is set here. The size in pixels comes from GetBitmapSize and is handed
  // over by the callers when they render or write.
  c.FDpi = edDpi->ValueInt();
  c.FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
}

void TfrmDrawing::PrepareMetafileOutput() {
  TComposer& c = *FComposer;
  c.SetSource(FSource);
  c.FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
  c.FOutputMode = 3;
}

void TfrmDrawing::ShowActualScales() {
  // With a fixed scale the field holds the user's own number and must not be overwritten. Only the
  // full figure shows the scale that resulted, and a perspective view (kind 3) leaves the field
  // blank, as it has no single scale.
  if (!rbTeljes->Checked()) return;
  if (FSource == kDrawingSourceModelView) {
    if (sourceState_.ViewKind == 3) edArany->SetText("");
    else edArany->SetValueExt(FComposer->GetActualScale());
  } else if (FSource == 7 || FSource == 8 || FSource == 10) {
    edArany->SetValueExt(FComposer->GetActualScale());
  }
}

// ---- Two scales ------------------------------------------------------------------------

void TfrmDrawing::ShowTwoScaleValues() {
  // Setting the texts can raise teVasChange. Without the flag it would read the shown text back,
  // and a value such as 1/3, shown as 0.333333, would lose digits at each change of unit.
  showingTwoScale_ = true;
  teXVas->SetText(Format("%f", DrawingTwoScaleShown(FScaleXPerInch, vasUnit_)));
  teYVas->SetText(Format("%f", DrawingTwoScaleShown(FScaleYPerInch, vasUnit_)));
  showingTwoScale_ = false;
}

void TfrmDrawing::teVasChange(TObject* Sender) {
  if (showingTwoScale_) return;
  // A value typed in the unit shown; switching the unit later shows it again.
  if (Sender == teXVas) FScaleXPerInch = DrawingTwoScalePerInch(teXVas->ValueExt(), vasUnit_);
  else if (Sender == teYVas) FScaleYPerInch = DrawingTwoScalePerInch(teYVas->ValueExt(), vasUnit_);
  // With the full figure chosen the typed scales are kept but do not affect the drawing, so no
  // redraw is needed.
  if (rbSkalazottVas->Checked()) InvalidatePreview();
}

void TfrmDrawing::rbTeljesVasClick(TObject*) {
  // DrawingFormShow calls this directly, also when only rbTeljes is checked, so the button is not
  // tested here. Everything a scaled drawing left in the composer is reset together.
  if (FComposer) {
    FComposer->SetScale(0);
    FComposer->SetScaleX(0);
    FComposer->SetScaleY(0);
    FComposer->FHeaderNote.clear();
    FComposer->ClearViewWindow();
  }
  if (gbVasMeret->Visible()) {
    teXVas->SetEnabled(false);
    teYVas->SetEnabled(false);
  }
  // SetScale(0) above has also removed a 1:N scale. If rbArany is still chosen it is set again, so
  // 50 goes to 0 and back to 50 before the redraw.
  if (rbArany->Checked()) ApplyScaleToComposer();
  InvalidatePreview();
}

void TfrmDrawing::rbSkalazottVasClick(TObject*) {
  // DrawingFormShow reaches this through its else branch, so the button is tested here as well.
  if (!rbSkalazottVas->Checked()) return;
  teXVas->SetEnabled(true);
  teYVas->SetEnabled(true);
  FScaleXPerInch = DrawingTwoScalePerInch(teXVas->ValueExt(), vasUnit_);
  FScaleYPerInch = DrawingTwoScalePerInch(teYVas->ValueExt(), vasUnit_);
  InvalidatePreview();
}

void TfrmDrawing::coVunitChange(TObject*) {
  // The kept values shown in the new unit, not stored again.
  vasUnit_ = std::clamp(coVunit->ItemIndex(), 0, 2);
  ShowTwoScaleValues();
}

// ---- Other handlers ----------------------------------------------------------------------

void TfrmDrawing::btnFontsClick(TObject*) {
  auto* dialog = NewForm<TfrmDr_Font>(this);
  // The answer is kept in a local because the dialog is freed before it is used.
  const bool ok = dialog->ShowModal() == mrOk;
  dialog->Free();
  if (!ok) return;
  // The composer loads the changed fonts before the preview is drawn again.
  if (FComposer) FComposer->LoadFonts();
  InvalidatePreview();
}

void TfrmDrawing::btnPensClick(TObject*) {
  auto* dialog = NewForm<TfrmToll>(this);
  const bool ok = dialog->ShowModal() == mrOk;
  dialog->Free();
  if (ok) InvalidatePreview();
}

void TfrmDrawing::edMegjegyzesChange(TObject*) {
  if (FComposer) FComposer->SetComment(edMegjegyzes->Text());
  // The composer gets every change, but the preview is redrawn only when a remark appears or
  // disappears: typing "Hall" into an empty field redraws at the "H" alone.
  const bool has = !edMegjegyzes->Text().empty();
  if (has != FHasComment) {
    FHasComment = has;
    InvalidatePreview();
  }
}

// ---- File outputs --------------------------------------------------------------------------

std::string TfrmDrawing::AskOutputFile(int32_t exportKind, int32_t title, const std::string& filter,
                                       int32_t& filterIndex, const std::string& ext) {
  TSaveDialog dialog(nullptr);
  dialog.Title = ProgramText(title);
  dialog.Options = dialog.Options | ofOverwritePrompt;
  dialog.Filter = filter;
  dialog.FilterIndex = filterIndex;
  dialog.DefaultExt = ext;
  if (ProgramSettings) dialog.InitialDir = ProgramSettings->GetExportFolder(exportKind);
  const std::string model = FDataBase ? FDataBase->GetFileName() : std::string();
  // The model's name is suggested with the output's extension: "jobs/hall.dat" becomes "hall.dxf"
  // for a DXF. Without a model file no name is suggested.
  if (!model.empty()) dialog.FileName = DrawingDlgBaseName(model) + "." + ext;
  // Cancelling returns before the filter index and the remembered folder are touched, so both
  // change only with a chosen file.
  if (!dialog.Execute() || dialog.FileName.empty()) return {};
  filterIndex = dialog.FilterIndex;
  if (ProgramSettings) ProgramSettings->SetExportFolder(exportKind, DrawingDlgFolderOf(dialog.FileName));
  return dialog.FileName;
}

bool TfrmDrawing::WriteDXFFile() {
  int32_t filter = 1;
  const std::string file = AskOutputFile(kDrawingDlgExportDxf, 3849, ProgramText(3846) + "|" + ProgramText(3850),
                                         filter, "dxf");
  if (file.empty()) return false;
  // The filter picked in the dialog comes back through the reference and selects the DXF release.
  // The page itself was set up by PrepareFileOutput before this call.
  return WriteDrawingDxfFile(*FComposer, file, DrawingDxfVersion(filter));
}

bool TfrmDrawing::WriteBitmapFile() {
  int32_t filter = 1;
  const std::string file = AskOutputFile(kDrawingDlgExportBmp, 3844, ProgramText(3845), filter, "bmp");
  if (file.empty()) return false;
  FComposer->FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
  TSize size{0, 0};
  GetBitmapSize(size);
  // After a failed write the size falls back to the page size and the preview is drawn again, so
  // the user sees what the next attempt will use. A cancelled dialog has returned above and
  // changes neither.
  if (WriteDrawingBitmapFile(*FComposer, DrawingOutputFileName(file, ".bmp"), size.cx, size.cy, false)) return true;
  UpdateBitmapSize();
  InvalidatePreview();
  return false;
}

// Follows the steps of WriteBitmapFile with its own export folder, texts and extension, and with
// the JPEG flag set; a change to one usually belongs in the other.
bool TfrmDrawing::WriteJPEGFile() {
  int32_t filter = 1;
  const std::string file = AskOutputFile(kDrawingDlgExportJpg, 3847, ProgramText(3848), filter, "jpg");
  if (file.empty()) return false;
  FComposer->FAllWindows = rbMindenAblak->Checked() && GroupBox4->Visible() ? 1 : 0;
  TSize size{0, 0};
  GetBitmapSize(size);
  if (WriteDrawingBitmapFile(*FComposer, DrawingOutputFileName(file, ".jpg"), size.cx, size.cy, true)) return true;
  UpdateBitmapSize();
  InvalidatePreview();
  return false;
}

bool TfrmDrawing::WriteMetafileFile() {
  int32_t filter = 1;
  const std::string file = AskOutputFile(kDrawingDlgExportWmf, 3851, ProgramText(3852) + "|" + ProgramText(3853),
                                         filter, "wmf");
  if (file.empty()) return false;
  // The writer picks the format from the end of the name, so the extension chosen by the filter
  // index decides between a placeable and an enhanced metafile.
  return WriteDrawingMetafileFile(*FComposer, DrawingOutputFileName(file, DrawingMetafileExtension(filter)));
}
