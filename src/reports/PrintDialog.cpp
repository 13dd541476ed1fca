/*
 * Runs the print dialog: choice of output, printer, paper, margins, scale, header and bitmap size,
 * with a small page picture whose margins can be dragged. FormCreate restores the stored choices,
 * and each output's click handler then shows and enables the controls that fit it. Changes of
 * paper or margins pass through UpdatePaper and SyncMargins, which keep fields, limits, margin
 * lines and drag handles in step, while InvalidatePreview marks the picture for rebuilding at the
 * next paint. Most choices reach the shared settings in FormClose after OK, but the header switch
 * and the DXF paper are stored at once.
 */
#include "reports/PrintDialog.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Cursors.h"
#include "reports/BitmapResample.h"
#include "reports/HeaderDialog.h"
#include "reports/PrintFileList.h"
#include "reports/PrinterCapabilities.h"
#include "reports/PrinterError.h"

namespace {

// Program texts of the dialog.
constexpr int32_t kPrintDlgTextCaption = 3733;
constexpr int32_t kPrintDlgTextNotAvailable = 3789;
constexpr int32_t kPrintDlgTextBitmapTitle = 3703;
constexpr int32_t kPrintDlgTextBitmapSize = 3704;
// What the page picture says when the printer is off.
constexpr const char* kPrintDlgSwitchOn = "Kapcsolja be a nyomtatót!";

constexpr int32_t kPrintDlgWidth = 720;
constexpr int32_t kPrintDlgHeight = 470;
constexpr int32_t kPrintDlgBoxSize = 240;
// Units 1, 2 and 5 of the length unit: mm, cm and in.
constexpr int32_t kPrintDlgMarginUnits[3] = {1, 2, 5};
constexpr double kPrintDlgMmPerInch = 25.4;

// Keeps the final slash: "docs/a.prn" gives "docs/", and a bare file name gives an empty string.
std::string PrintDlgFolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string PrintDlgUpper(std::string s) {
  // The cast matters: std::toupper is undefined for a negative char, which bytes above 127 can be.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The margin unit's own when the program has none (before start-up).
class TPrintDlgLength : public THosszMertek {};

}  // namespace

// ---- The preview picture ------------------------------------------------------

void TPrintPreview::Clear() {
  metafile_ = nullptr;
  ownMetafile_.reset();
  bitmap_.reset();
  Changed();
}

// The picture is borrowed, so the caller has to keep it alive until another one is set. It must
// not be the metafile owned here, which is released before the pointer is taken.
void TPrintPreview::ShowMetafile(const TMetafile* m) {
  ownMetafile_.reset();
  bitmap_.reset();
  metafile_ = m;
  Changed();
}

void TPrintPreview::SetMetafile(std::unique_ptr<TMetafile> m) {
  bitmap_.reset();
  ownMetafile_ = std::move(m);
  // metafile_ points into the owned object as well, so readers use one pointer for borrowed and
  // owned pictures alike. A null argument leaves the preview without a metafile.
  metafile_ = ownMetafile_.get();
  Changed();
}

void TPrintPreview::SetBitmap(std::unique_ptr<TBitmap> b) {
  metafile_ = nullptr;
  ownMetafile_.reset();
  bitmap_ = std::move(b);
  Changed();
}

int32_t TPrintPreview::Width() const {
  // A metafile takes precedence over a bitmap, though each setter drops the other kind; with
  // neither the size is 0.
  return metafile_ ? metafile_->Width() : bitmap_ ? bitmap_->Width() : 0;
}

int32_t TPrintPreview::Height() const {
  return metafile_ ? metafile_->Height() : bitmap_ ? bitmap_->Height() : 0;
}

// The dialog hooks this to PictureChanged, which takes over the new picture's size. The sender is
// null, so a handler must not use it.
void TPrintPreview::Changed() {
  if (OnChange) OnChange(nullptr);
}

std::string PrintDlgStatusLine(const TPrinterInfo& info, bool ready) {
  // Readiness outranks the reported status: a printer that is not ready shows the "not available"
  // text whatever its flags say.
  if (!ready) return " " + ProgramText(kPrintDlgTextNotAvailable);
  return PrinterStatusLine(info.Attributes, info.Status);
}

bool PrintPortIsFile(const std::string& port) {
  // Only the part before the first colon counts, in any letter case: "FILE:" and "file:/tmp/x" are
  // files, "LPT1:/file" is not. Without a colon the whole name is searched, and FILE may stand
  // anywhere in it.
  const size_t colon = port.find(':');
  const std::string scheme = colon == std::string::npos ? port : port.substr(0, colon);
  return PrintDlgUpper(scheme).find("FILE") != std::string::npos;
}

// ---- Creation ---------------------------------------------------------------

TfrmPrintDlg::TfrmPrintDlg(TComponent* AOwner) : TfrmDefault(AOwner) {
  // Controls are created first and the handlers attached only near the end, so the ranges and
  // starting values set in between run none of the dialog's own code. Captions and stored values
  // follow in FormCreate.
  SetName("frmPrintDlg");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kPrintDlgWidth);
  SetClientHeight(kPrintDlgHeight);
  KeyPreview = true;

  // Output.
  gbOutput = MakeControl<TGroupBox>(this, this, "gbOutput", 8, 4, 300, 64);
  Label9 = MakeControl<TLabel>(this, gbOutput, "Label9", 8, 2, 200, 14);
  btnNyomtato = MakeControl<TRadioButton>(this, gbOutput, "btnNyomtato", 8, 20, 92, 18);
  btnDXF = MakeControl<TRadioButton>(this, gbOutput, "btnDXF", 102, 20, 92, 18);
  btnBMP = MakeControl<TRadioButton>(this, gbOutput, "btnBMP", 196, 20, 92, 18);
  btnJPG = MakeControl<TRadioButton>(this, gbOutput, "btnJPG", 8, 40, 92, 18);
  btnWMF = MakeControl<TRadioButton>(this, gbOutput, "btnWMF", 102, 40, 92, 18);

  // Printer.
  gbPrinter = MakeControl<TGroupBox>(this, this, "gbPrinter", 8, 72, 300, 136);
  Label8 = MakeControl<TLabel>(this, gbPrinter, "Label8", 8, 4, 120, 14);
  Label11 = MakeControl<TLabel>(this, gbPrinter, "Label11", 8, 34, 60, 14);
  Label2 = MakeControl<TLabel>(this, gbPrinter, "Label2", 8, 52, 60, 14);
  Label3 = MakeControl<TLabel>(this, gbPrinter, "Label3", 8, 70, 60, 14);
  Label13 = MakeControl<TLabel>(this, gbPrinter, "Label13", 68, 34, 226, 14);
  Label14 = MakeControl<TLabel>(this, gbPrinter, "Label14", 68, 52, 226, 14);
  Label15 = MakeControl<TLabel>(this, gbPrinter, "Label15", 68, 70, 226, 14);
  for (TLabel* l : {Label13, Label14, Label15}) l->SetAutoSize(false);
  sbInfo = MakeControl<TSpeedButton>(this, gbPrinter, "sbInfo", 180, 4, 22, 22);
  sbInfo->SetCaption("i");
  Button1 = MakeControl<TButton>(this, gbPrinter, "Button1", 208, 4, 84, 24);
  cbPrintToFile = MakeControl<TCheckBox>(this, gbPrinter, "cbPrintToFile", 8, 100, 150, 18);
  Label1 = MakeControl<TLabel>(this, gbPrinter, "Label1", 164, 102, 56, 14);
  edCopy = MakeControl<TTmrSpinEdit>(this, gbPrinter, "edCopy", 222, 98, 70, 22);
  // Both pairs of limits get the same bounds; the underflow and overflow handlers attached below
  // write these very numbers back into the field.
  edCopy->SetEditType(edtInteger);
  edCopy->SetMinValue(1);
  edCopy->SetMaxValue(10000000);
  edCopy->MinValueF = 1;
  edCopy->MaxValueF = 10000000;
  edCopy->SetValueInt(1);

  // Bitmap size, in the printer group's place.
  GroupBox7 = MakeControl<TGroupBox>(this, this, "GroupBox7", 8, 72, 300, 136);
  // Lies on exactly the same rectangle as gbPrinter, so the output handlers have to show one of
  // the two and hide the other.
  lbBitmapMeret = MakeControl<TLabel>(this, GroupBox7, "lbBitmapMeret", 8, 4, 200, 14);
  sex = MakeControl<TTmrSpinEdit>(this, GroupBox7, "sex", 8, 28, 90, 22);
  sey = MakeControl<TTmrSpinEdit>(this, GroupBox7, "sey", 110, 28, 90, 22);
  lbUnit = MakeControl<TLabel>(this, GroupBox7, "lbUnit", 8, 62, 60, 14);
  coUnit = MakeControl<TComboBox>(this, GroupBox7, "coUnit", 70, 58, 90, 22);
  coUnit->SetStyle(TComboBoxStyle::csDropDownList);
  lbdpi = MakeControl<TLabel>(this, GroupBox7, "lbdpi", 8, 94, 110, 14);
  edDpi = MakeControl<TTmrSpinEdit>(this, GroupBox7, "edDpi", 120, 90, 80, 22);
  edDpi->SetEditType(edtInteger);
  edDpi->MinValueF = kPrintDpiMin;
  edDpi->MaxValueF = kPrintDpiMax;
  edDpi->SetMinValue(kPrintDpiMin);
  edDpi->SetMaxValue(kPrintDpiMax);
  for (TTmrSpinEdit* e : {sex, sey}) {
    e->SetEditType(edtFloat);
    e->MinValueF = kPrintBitmapFieldMin;
    e->MaxValueF = kPrintBitmapFieldMax;
  }

  // Scale.
  gbScale = MakeControl<TGroupBox>(this, this, "gbScale", 8, 212, 300, 48);
  Label19 = MakeControl<TLabel>(this, gbScale, "Label19", 8, 2, 200, 14);
  rbTeljes = MakeControl<TRadioButton>(this, gbScale, "rbTeljes", 8, 22, 130, 18);
  rbArany = MakeControl<TRadioButton>(this, gbScale, "rbArany", 150, 22, 40, 18);
  edArany = MakeControl<TTmrEdit>(this, gbScale, "edArany", 192, 20, 90, 22);
  edArany->SetEditType(edtFloat);
  // The field is the N of 1:N. A lower bound above zero keeps the scale from becoming a division
  // by zero.
  edArany->MinValue = 1e-6;
  edArany->MaxValue = 1e9;

  // Windows printed.
  GroupBox4 = MakeControl<TGroupBox>(this, this, "GroupBox4", 8, 264, 300, 48);
  Label22 = MakeControl<TLabel>(this, GroupBox4, "Label22", 8, 2, 200, 14);
  rbAktivAblak = MakeControl<TRadioButton>(this, GroupBox4, "rbAktivAblak", 8, 22, 130, 18);
  rbMindenAblak = MakeControl<TRadioButton>(this, GroupBox4, "rbMindenAblak", 150, 22, 130, 18);
  // Hidden from the start. UpdateScaleControls counts the choice of all windows only while this
  // group is visible and enabled.
  GroupBox4->SetVisible(false);

  // Colour and quality.
  coColor = MakeControl<TComboBox>(this, this, "coColor", 8, 320, 140, 22);
  coColor->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  laQual = MakeControl<TLabel>(this, this, "laQual", 160, 324, 60, 14);
  coQual = MakeControl<TComboBox>(this, this, "coQual", 220, 320, 88, 22);
  coQual->SetStyle(TComboBoxStyle::csDropDownList);

  // Paper and orientation.
  gbPaper = MakeControl<TGroupBox>(this, this, "gbPaper", 316, 4, 396, 64);
  lbOrientacio = MakeControl<TLabel>(this, gbPaper, "lbOrientacio", 8, 2, 100, 14);
  Label23 = MakeControl<TLabel>(this, gbPaper, "Label23", 8, 22, 60, 14);
  cbPapir = MakeControl<TComboBox>(this, gbPaper, "cbPapir", 70, 18, 318, 22);
  cbPapir->SetStyle(TComboBoxStyle::csDropDownList);
  Label21 = MakeControl<TLabel>(this, gbPaper, "Label21", 8, 44, 80, 14);
  btnPortrait = MakeControl<TRadioButton>(this, gbPaper, "btnPortrait", 90, 42, 100, 18);
  btnLandscape = MakeControl<TRadioButton>(this, gbPaper, "btnLandscape", 200, 42, 100, 18);

  // The page picture and the margins.
  db = MakeControl<TDrawBox>(this, this, "db", 316, 72, kPrintDlgBoxSize, kPrintDlgBoxSize);
  gbMargins = MakeControl<TGroupBox>(this, this, "gbMargins", 560, 72, 152, 240);
  lbMargok = MakeControl<TLabel>(this, gbMargins, "lbMargok", 8, 2, 130, 14);
  // The five tables share the order left, top, right, bottom. The same order is used for every
  // loop that casts its index to TPrintSide, so a change here has to be made there too.
  TLabel** captions[4] = {&lbMrgBal, &lbMrgFelso, &lbMrgJobb, &lbMrgAlso};
  TTmrSpinEdit** edits[4] = {&edBal, &edFelso, &edJobb, &edAlso};
  TLabelMertek** units[4] = {&lbBal, &lbFelso, &lbJobb, &lbAlso};
  const char* captionNames[4] = {"lbMrgBal", "lbMrgFelso", "lbMrgJobb", "lbMrgAlso"};
  const char* editNames[4] = {"edBal", "edFelso", "edJobb", "edAlso"};
  const char* unitNames[4] = {"lbBal", "lbFelso", "lbJobb", "lbAlso"};
  for (int i = 0; i < 4; ++i) {
    // Rows are 40 apart, at 22, 62, 102 and 142, each field 16 below its caption; the unit row at
    // 182 continues the spacing.
    const int32_t y = 22 + i * 40;
    *captions[i] = MakeControl<TLabel>(this, gbMargins, captionNames[i], 8, y, 130, 14);
    *edits[i] = MakeControl<TTmrSpinEdit>(this, gbMargins, editNames[i], 8, y + 16, 80, 22);
    (*edits[i])->SetEditType(edtFloat);
    (*edits[i])->UpdateOnButtons = true;
    *units[i] = MakeControl<TLabelMertek>(this, gbMargins, unitNames[i], 8, y + 20, 40, 14);
    (*units[i])->SetEqSign(false);
  }
  lbEgyseg = MakeControl<TLabel>(this, gbMargins, "lbEgyseg", 8, 186, 50, 14);
  cbMargoEgyseg = MakeControl<TComboBox>(this, gbMargins, "cbMargoEgyseg", 60, 182, 80, 22);
  cbMargoEgyseg->SetStyle(TComboBoxStyle::csDropDownList);
  cbPreview = MakeControl<TCheckBox>(this, this, "cbPreview", 316, 316, 20, 18);
  lbPreview = MakeControl<TLabel>(this, this, "lbPreview", 338, 318, 150, 14);

  // Header.
  gb3 = MakeControl<TGroupBox>(this, this, "gb3", 316, 340, 396, 88);
  cbFejlec = MakeControl<TCheckBox>(this, gb3, "cbFejlec", 8, 4, 20, 18);
  lbFejlec = MakeControl<TLabel>(this, gb3, "lbFejlec", 30, 6, 100, 14);
  btnFejlec = MakeControl<TButton>(this, gb3, "btnFejlec", 280, 2, 108, 24);
  lbDatum = MakeControl<TLabel>(this, gb3, "lbDatum", 8, 34, 60, 14);
  dtpDatum = MakeControl<TDateTimePicker>(this, gb3, "dtpDatum", 70, 30, 110, 22);
  lbOldal = MakeControl<TLabel>(this, gb3, "lbOldal", 190, 34, 130, 14);
  edOldal = MakeControl<TSpinEdit>(this, gb3, "edOldal", 322, 30, 66, 22);
  // The same range of 1 to 1000 is applied when the page number is loaded in FormCreate and stored
  // in FormClose.
  edOldal->SetMinValue(1);
  edOldal->SetMaxValue(1000);
  edOldal->SetValue(1);
  lbMegjegyzes = MakeControl<TLabel>(this, gb3, "lbMegjegyzes", 8, 62, 60, 14);
  edMegjegyzes = MakeControl<TEdit>(this, gb3, "edMegjegyzes", 70, 58, 318, 22);

  btnOK = MakeControl<TButton>(this, this, "btnOK", kPrintDlgWidth - 180, kPrintDlgHeight - 34, 82, 25);
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", kPrintDlgWidth - 90, kPrintDlgHeight - 34, 82, 25);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  // No modal result is given here, unlike for OK: btnCancelClick sets it and closes the window.
  btnCancel->Cancel = true;

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  pmiCapabilities = new TMenuItem(this);
  pmiCapabilities->SetName("pmiCapabilities");
  PopupMenu1->Items()->Add(pmiCapabilities);
  gbPrinter->SetPopupMenu(PopupMenu1);
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  // Off until the printer output is chosen; btnNyomtatoClick starts it, and the other outputs and
  // FormClose stop it.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kPrintDlgStatusInterval);
  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  // Holds the page as last painted, without margin lines, so that a drag can restore it instead of
  // drawing the whole page again.
  FBackground = std::make_unique<TBitmap>();

  // A radio button may report a click when it loses its check too, so each handler tests that its
  // button is the checked one; otherwise leaving an output could set the dialog up for it again.
  // BMP and JPG share a handler.
  btnNyomtato->OnClick = [this](TObject* s) { if (btnNyomtato->Checked()) btnNyomtatoClick(s); };
  btnDXF->OnClick = [this](TObject* s) { if (btnDXF->Checked()) btnDXFClick(s); };
  btnBMP->OnClick = [this](TObject* s) { if (btnBMP->Checked()) btnBMPClick(s); };
  btnJPG->OnClick = [this](TObject* s) { if (btnJPG->Checked()) btnBMPClick(s); };
  btnWMF->OnClick = [this](TObject* s) { if (btnWMF->Checked()) btnWMFClick(s); };
  cbPapir->OnChange = [this](TObject* s) { cbPapirChange(s); };
  btnPortrait->OnClick = [this](TObject* s) { if (btnPortrait->Checked()) btnPortraitClick(s); };
  btnLandscape->OnClick = [this](TObject* s) { if (btnLandscape->Checked()) btnLandscapeClick(s); };
  cbMargoEgyseg->OnChange = [this](TObject* s) { cbMargoEgysegChange(s); };
  for (int i = 0; i < 4; ++i) {
    // Captured by value in the lambdas below, since they run long after this loop variable is
    // gone.
    const TPrintSide side = TPrintSide(i);
    TTmrSpinEdit* e = MarginEdit(side);
    e->OnUpdate = [this, side](TObject*) { edMarginUpdate(side); };
    e->OnUnderflow = [this, side](TObject*) { edMarginUnderflow(side); };
    e->OnOverflow = [this, side](TObject*) { edMarginOverflow(side); };
  }
  coColor->OnChange = [this](TObject* s) { coColorChange(s); };
  cbFejlec->OnClick = [this](TObject* s) { cbFejlecClick(s); };
  lbFejlec->OnClick = [this](TObject*) { cbFejlec->SetChecked(!cbFejlec->Checked()); };
  btnFejlec->OnClick = [this](TObject* s) { btnFejlecClick(s); };
  rbTeljes->OnClick = [this](TObject* s) { if (rbTeljes->Checked()) rbTeljesClick(s); };
  rbArany->OnClick = [this](TObject* s) { if (rbArany->Checked()) rbAranyClick(s); };
  edArany->OnUpdate = [this](TObject* s) { edAranyUpdate(s); };
  rbMindenAblak->OnClick = [this](TObject* s) { if (rbMindenAblak->Checked()) rbMindenAblakClick(s); };
  rbAktivAblak->OnClick = [this](TObject* s) { if (rbAktivAblak->Checked()) rbAktivAblakClick(s); };
  sex->OnUpdate = [this](TObject* s) { sexUpdate(s); };
  sey->OnUpdate = [this](TObject* s) { seyUpdate(s); };
  for (TTmrSpinEdit* e : {sex, sey}) {
    // After the bound is written the update is called by hand, so that the other field follows the
    // corrected value just as it follows a typed one.
    e->OnUnderflow = [this, e](TObject* s) {
      e->SetValueExt(kPrintBitmapFieldMin);
      e == sex ? sexUpdate(s) : seyUpdate(s);
    };
    e->OnOverflow = [this, e](TObject* s) {
      e->SetValueExt(kPrintBitmapFieldMax);
      e == sex ? sexUpdate(s) : seyUpdate(s);
    };
  }
  coUnit->OnChange = [this](TObject* s) { coUnitChange(s); };
  edDpi->OnUpdate = [this](TObject* s) { edDpiUpdate(s); };
  edDpi->OnUnderflow = [this](TObject* s) {
    edDpi->SetValueInt(kPrintDpiMin);
    edDpiUpdate(s);
  };
  edDpi->OnOverflow = [this](TObject* s) {
    edDpi->SetValueInt(kPrintDpiMax);
    edDpiUpdate(s);
  };
  edCopy->OnUnderflow = [this](TObject*) { edCopy->SetValueInt(1); };
  edCopy->OnOverflow = [this](TObject*) { edCopy->SetValueInt(10000000); };
  cbPreview->OnClick = [this](TObject* s) { cbPreviewClick(s); };
  lbPreview->OnClick = [this](TObject*) {
    // The label acts as the caption of the box, so it must not switch the box while SetOutputs has
    // it disabled.
    if (cbPreview->Enabled()) cbPreview->SetChecked(!cbPreview->Checked());
  };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  // The info button and the printer group's popup menu item lead to the same capabilities window.
  sbInfo->OnClick = [this](TObject* s) { pmiCapabilitiesClick(s); };
  pmiCapabilities->OnClick = [this](TObject* s) { pmiCapabilitiesClick(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  btnCancel->OnClick = [this](TObject* s) { btnCancelClick(s); };
  db->OnDraw = [this](TObject* s) { dbDraw(s); };
  db->OnHotDrag = [this](TObject* s) { dbHotDrag(s); };
  db->OnHotDrop = [this](TObject* s) { dbHotDrop(s); };
  db->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { dbMouseMove(s, sh, x, y); };
  FPreview.OnChange = [this](TObject*) { PictureChanged(); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TfrmPrintDlg::~TfrmPrintDlg() {
  // The labels let go of the unit object before it may go.
  for (int i = 0; i < 4; ++i)
    if (MarginLabel(TPrintSide(i))) MarginLabel(TPrintSide(i))->SetMertek(nullptr);
  // FPreview is a member and outlives this destructor's body; without the handler it can no longer
  // call into a dialog that is being taken down.
  FPreview.OnChange = nullptr;
}

// The default branch stands for the bottom side, so a value outside the four sides would also give
// the bottom field.
TTmrSpinEdit* TfrmPrintDlg::MarginEdit(TPrintSide side) const {
  switch (side) {
    case psLeft: return edBal;
    case psTop: return edFelso;
    case psRight: return edJobb;
    default: return edAlso;
  }
}

TLabelMertek* TfrmPrintDlg::MarginLabel(TPrintSide side) const {
  switch (side) {
    case psLeft: return lbBal;
    case psTop: return lbFelso;
    case psRight: return lbJobb;
    default: return lbAlso;
  }
}

// Prefers the program's own unit object, so a unit chosen in the dialog applies to that shared
// object as well. Without one a private unit in millimetres with one decimal is created on first
// use and kept for the dialog's life, because the margin labels hold a pointer to it.
TMertekObj& TfrmPrintDlg::MarginUnit() const {
  if (TMertekObj* m = MarginsUnit()) return *m;
  if (!ownUnit_) {
    auto* self = const_cast<TfrmPrintDlg*>(this);
    self->ownUnit_ = std::make_unique<TPrintDlgLength>();
    self->ownUnit_->BaseUnit = 1;
    self->ownUnit_->DisplayUnit = 1;
    self->ownUnit_->Decimals = 1;
  }
  return *ownUnit_;
}

// The label and not the edit field is read, because the label does the conversion: the result is
// in millimetres whatever unit the field shows.
double TfrmPrintDlg::MarginField(TPrintSide side) const { return MarginLabel(side)->ValueExt(); }

void TfrmPrintDlg::SetMarginField(TPrintSide side, double mm) {
  // The flag makes edMarginUpdate ignore changes that the program itself writes. The earlier value
  // is put back instead of false, so a call made while an outer one holds the flag does not
  // release it.
  const bool was = updatingMargins_;
  updatingMargins_ = true;
  MarginLabel(side)->SetValueExt(mm);
  updatingMargins_ = was;
}

TPrintSides TfrmPrintDlg::MarginFields() const {
  return {MarginField(psLeft), MarginField(psTop), MarginField(psRight), MarginField(psBottom)};
}

void TfrmPrintDlg::SetBold(TLabel* label) {
  label->Font().Style = TFontStyles(label->Font().Style | fsBold);
  label->Font().Changed();
}

void TfrmPrintDlg::SetMarginIncrement() {
  // The step is given in millimetres: with inches shown it is 0.1 in = 2.54 mm, with millimetres
  // or centimetres it is 1 mm.
  const double inc = MarginUnit().DisplayUnit == 5 ? 0.1 * kPrintDlgMmPerInch : 1.0;
  for (int i = 0; i < 4; ++i) {
    MarginLabel(TPrintSide(i))->SetIncFloat(inc);
    MarginEdit(TPrintSide(i))->SetIncFloat(inc);
  }
}

void TfrmPrintDlg::FormCreate(TObject*) {
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Holds back dbDraw while the controls are being filled; the message posted at the end of
  // FormShow lifts it.
  FPaintSuspended = true;
  SetFormNumber(kPrintDlgFormNumber);
  // Typed values are taken 2 seconds after the last key.
  for (TTmrSpinEdit* e : {sex, sey, edDpi, edBal, edFelso, edJobb, edAlso}) e->SetWaitingTime(2000);
  edArany->SetWaitingTime(2000);
  // Has to come before the stored output is restored, since that choice is accepted only when its
  // button is enabled.
  SetOutputs(kPrintOutputsAtCreation);
  TPrintDialogSettings& st = PrintDialogSettings();
  FAppendToFile = st.AppendToFile;
  // Reads the printer's papers and takes orientation and copies from its device mode. The
  // orientation must be known before the margin set is picked further down.
  GetPrinterParams();

  SetCaption(ProgramText(kPrintDlgTextCaption));
  Label9->SetCaption(ProgramText(3734));
  btnNyomtato->SetCaption(ProgramText(3735));
  btnDXF->SetCaption(ProgramText(3756));
  btnBMP->SetCaption(ProgramText(3757));
  btnJPG->SetCaption(ProgramText(16050));
  btnWMF->SetCaption(ProgramText(3758));
  Label8->SetCaption(ProgramText(3735));
  Label11->SetCaption(" " + ProgramText(3736));
  Label2->SetCaption(" " + ProgramText(3737));
  Label3->SetCaption(" " + ProgramText(3738));
  Label1->SetCaption(ProgramText(3739));
  Button1->SetCaption(ProgramText(3740));
  cbPrintToFile->SetCaption(ProgramText(3741));
  sbInfo->SetHint(ProgramText(3807));
  sbInfo->SetShowHint(true);
  pmiCapabilities->SetCaption(ProgramText(3807));
  Label23->SetCaption(ProgramText(3759));
  btnPortrait->SetCaption(ProgramText(3754));
  btnLandscape->SetCaption(ProgramText(3755));
  lbOrientacio->SetCaption(ProgramText(3763));
  Label21->SetCaption(ProgramText(3753));
  lbMrgBal->SetCaption(ProgramText(3749));
  lbMrgFelso->SetCaption(ProgramText(3750));
  lbMrgJobb->SetCaption(ProgramText(3751));
  lbMrgAlso->SetCaption(ProgramText(3752));
  lbMargok->SetCaption(ProgramText(3762));
  lbEgyseg->SetCaption(ProgramText(3760));
  lbPreview->SetCaption(ProgramText(837));
  lbFejlec->SetCaption(ProgramText(3744));
  lbDatum->SetCaption(ProgramText(3745));
  lbMegjegyzes->SetCaption(ProgramText(3746));
  lbOldal->SetCaption(ProgramText(3747));
  btnFejlec->SetCaption(ProgramText(3748));
  rbTeljes->SetCaption(ProgramText(3743));
  rbArany->SetCaption("1:");
  Label19->SetCaption(ProgramText(3742));
  rbAktivAblak->SetCaption(ProgramText(3765));
  rbMindenAblak->SetCaption(ProgramText(3766));
  Label22->SetCaption(ProgramText(3764));
  lbUnit->SetCaption(ProgramText(3760));
  lbdpi->SetCaption(ProgramText(3774));
  edDpi->SetHint(ProgramText(3808));
  edDpi->SetShowHint(true);
  lbBitmapMeret->SetCaption(ProgramText(3761));
  laQual->SetCaption(ProgramText(3770));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));

  // The margins in the program's length unit: mm, cm or in.
  TMertekObj& unit = MarginUnit();
  cbMargoEgyseg->Items()->Clear();
  for (int32_t u : kPrintDlgMarginUnits) cbMargoEgyseg->Items()->Add(unit.GetUnitNameOf(u));
  // Unit numbers 1, 2 and 5 become list positions 0, 1 and 2; any other display unit selects
  // millimetres.
  cbMargoEgyseg->SetItemIndex(unit.DisplayUnit == 2 ? 1 : unit.DisplayUnit == 5 ? 2 : 0);
  for (int i = 0; i < 4; ++i) {
    MarginLabel(TPrintSide(i))->SetSister(MarginEdit(TPrintSide(i)));
    MarginLabel(TPrintSide(i))->SetMertek(&unit);
  }
  SetMarginIncrement();
  edDpi->SetValueInt(96);
  edDpi->SetValueInt(ClampPrintDpi(st.Dpi));
  coUnit->Items()->Clear();
  // The entries stand in the order of the bitmapUnit_ values 0 to 3, because the list position is
  // used directly as the unit.
  coUnit->Items()->Add(ProgramText(2313));
  coUnit->Items()->Add("mm");
  coUnit->Items()->Add("cm");
  coUnit->Items()->Add("in");
  bitmapUnit_ = std::clamp(st.BitmapUnit, 0, 3);
  coUnit->SetItemIndex(bitmapUnit_);

  // The stored choices.
  const bool printers = !Printer().PrinterList().empty();
  // A stored output is taken only if its button is enabled. With a stored printer choice but no
  // printer installed, the chain ends at DXF, provided that DXF is offered.
  if (printers && st.OutputKind == kPrintSetOutputPrinter && btnNyomtato->Enabled()) {
    cbPrintToFile->SetChecked(st.PrintToFile);
    edCopy->SetValueInt(std::max(1, st.Copies));
    btnNyomtato->SetChecked(true);
  } else if (st.OutputKind == kPrintSetOutputBmp && btnBMP->Enabled()) {
    btnBMP->SetChecked(true);
  } else if (st.OutputKind == kPrintSetOutputWmf && btnWMF->Enabled()) {
    btnWMF->SetChecked(true);
  } else if (btnDXF->Enabled()) {
    btnDXF->SetChecked(true);
  }
  (st.ScaleMode == 1 ? rbArany : rbTeljes)->SetChecked(true);
  // A stored scale that is zero or negative is replaced by 1:100.
  edArany->SetValueExt(st.ScaleN > 0 ? st.ScaleN : 100);
  cbFejlec->SetChecked(st.Header);
  edMegjegyzes->SetText(st.Comment);
  dtpDatum->SetDate(PrintDialogHeaderDate(st));
  // A picture is built only for a checked box, so opening the dialog does not wait for a preview.
  cbPreview->SetChecked(false);
  edOldal->SetValue(std::clamp(st.FirstPage, 1, 1000));
  (st.Windows == 1 ? rbMindenAblak : rbAktivAblak)->SetChecked(true);
  // DXF has an orientation of its own in the settings; for the printer the one read from its
  // device mode stays.
  if (GetOutputKind() == kPrintOutDxf) (st.DxfOrientation == 1 ? btnLandscape : btnPortrait)->SetChecked(true);
  // Portrait and landscape have separate margin sets, so this is read only after the orientation
  // buttons have been settled.
  const bool landscape = btnLandscape->Checked();
  const TPrintMarginSet& m = landscape ? st.LandscapeMargins : st.PortraitMargins;
  SetMarginField(psLeft, m.Left);
  SetMarginField(psTop, m.Top);
  SetMarginField(psRight, m.Right);
  SetMarginField(psBottom, m.Bottom);
  // Fits the margins just loaded to the actual paper: SyncMargins replaces values that the paper
  // cannot hold.
  UpdatePaper();
  LoadSettings();
  Screen->SetCursor(saved);
}

void TfrmPrintDlg::FormShow(TObject* Sender) {
  FPaintSuspended = true;
  UpdateBitmapSize();
  TfrmDefault::FormShow(Sender);
  TPrintDialogSettings& st = PrintDialogSettings();
  coColor->Items()->Clear();
  for (int32_t t : {3767, 3768, 3769}) coColor->Items()->Add(ProgramText(t));
  // This value means that no colour mode was chosen, so the printer's own ability decides;
  // otherwise the stored mode is the list position.
  if (st.ColorMode == kPrintColorByPrinter) SelectDefaultColorMode();
  else coColor->SetItemIndex(std::clamp(st.ColorMode, 0, 2));
  coQual->Items()->Clear();
  for (int32_t t : {3771, 3772, 3773}) coQual->Items()->Add(ProgramText(t));
  coQual->SetItemIndex(std::clamp(st.Quality, 0, 2));
  SetActiveControl(btnOK);
  CursorButton = btnOK;
  // The handler is called directly, so that visible groups, enabled controls and the paper list
  // match the chosen output even if checking its button raised no click.
  switch (GetOutputKind()) {
    case kPrintOutPrinter: btnNyomtatoClick(this); break;
    case kPrintOutDxf: btnDXFClick(this); break;
    case kPrintOutBmp:
    case kPrintOutJpg: btnBMPClick(this); break;
    case kPrintOutWmf: btnWMFClick(this); break;
    default: break;
  }
  if (rbArany->Checked()) rbAranyClick(this);
  else rbTeljesClick(this);
  FBackground->SetSize(db->Width(), db->Height());
  RefreshPrinterStatus();
  for (TLabel* l : {Label9, Label8, Label19, Label21, Label22, laQual, lbBitmapMeret, lbMargok, lbFejlec, lbOrientacio})
    SetBold(l);
  // Posted and not sent, so it is handled after the showing is done; WndProc answers it by letting
  // the page picture be painted.
  PostMessage(Handle(), WM_USER + 507, 0, 0);
}

void TfrmPrintDlg::WndProc(TMessage& msg) {
  if (msg.Msg == WM_USER + 507) {
    // Waiting messages are worked off while painting is still held back, so the paint requests
    // among them draw nothing and one full paint follows.
    Application->ProcessMessages();
    FPaintSuspended = false;
    db->Invalidate();
    return;
  }
  TfrmDefault::WndProc(msg);
}

void TfrmPrintDlg::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  // Stopped on every way of closing, before the test for OK.
  Timer1->SetEnabled(false);
  if (ModalResult() != mrOk) return;
  TPrintDialogSettings& st = PrintDialogSettings();
  const int32_t kind = GetOutputKind();
  // Copies and printing to file belong to the printer only; each other output resets them to 1 and
  // false.
  if (kind == kPrintOutPrinter) {
    st.OutputKind = kPrintSetOutputPrinter;
    st.PrintToFile = cbPrintToFile->Checked();
    st.Copies = std::max(1, edCopy->ValueInt());
  } else {
    st.PrintToFile = false;
    st.Copies = 1;
    if (kind == kPrintOutDxf) st.OutputKind = kPrintSetOutputDxf;
    else if (kind == kPrintOutBmp) st.OutputKind = kPrintSetOutputBmp;
    else if (kind == kPrintOutWmf) st.OutputKind = kPrintSetOutputWmf;
  }
  st.ScaleMode = rbArany->Checked() ? 1 : 0;
  // An empty or invalid scale field leaves the stored scale as it was.
  if (edArany->ValueExt() > 0) st.ScaleN = edArany->ValueExt();
  st.Header = cbFejlec->Checked();
  st.Comment = edMegjegyzes->Text();
  st.HeaderDate = dtpDatum->Date();
  st.Preview = cbPreview->Checked();
  st.FirstPage = std::clamp(edOldal->Value(), 1, 1000);
  // No selection in the list is stored as "by printer", which FormShow turns into a choice again.
  st.ColorMode = coColor->ItemIndex() >= 0 ? coColor->ItemIndex() : kPrintColorByPrinter;
  st.Quality = std::max(0, coQual->ItemIndex());
  st.Windows = rbMindenAblak->Checked() ? 1 : 0;
  if (kind == kPrintOutDxf) st.DxfOrientation = btnLandscape->Checked() ? 1 : 0;
  st.Dpi = ClampPrintDpi(edDpi->ValueInt());
  st.AppendToFile = FAppendToFile;
  st.BitmapUnit = bitmapUnit_;
  // Only the set of the orientation in force is written; the margins of the other orientation keep
  // their stored values.
  TPrintMarginSet& m = btnLandscape->Checked() ? st.LandscapeMargins : st.PortraitMargins;
  m.Left = MarginField(psLeft);
  m.Top = MarginField(psTop);
  m.Right = MarginField(psRight);
  m.Bottom = MarginField(psBottom);
  SaveSettings();
}

void TfrmPrintDlg::btnCancelClick(TObject*) {
  SetModalResult(mrCancel);
  Close();
}

// ---- Outputs ----------------------------------------------------------------

int32_t TfrmPrintDlg::GetOutputKind() const {
  // The output is not stored in a field but derived from the radio buttons on each call, so it
  // changes as soon as a button is checked. With none checked the result is kPrintOutNone.
  if (btnNyomtato->Checked()) return kPrintOutPrinter;
  if (btnDXF->Checked()) return kPrintOutDxf;
  if (btnBMP->Checked()) return kPrintOutBmp;
  if (btnWMF->Checked()) return kPrintOutWmf;
  if (btnJPG->Checked()) return kPrintOutJpg;
  return kPrintOutNone;
}

// Applies the set of offered outputs. The click handlers pass the current flags with only the
// paper bit changed: on for printer and DXF, off for the picture files.
void TfrmPrintDlg::SetOutputs(uint8_t flags) {
  FOutputs = flags;
  UpdateScaleControls();
  // A scale of 1:N needs a paper to refer to, so without the paper bit the choice goes back to
  // filling the page.
  if (!(flags & kPrintOutputsPaper) && rbArany->Checked()) rbTeljes->SetChecked(true);
  btnWMF->SetEnabled(flags & kPrintOutputsWmf);
  btnBMP->SetEnabled(flags & kPrintOutputsBmp);
  btnJPG->SetEnabled(flags & kPrintOutputsJpg);
  btnDXF->SetEnabled(flags & kPrintOutputsDxf);
  // The flag alone is not enough here: at least one printer must be ready as well.
  btnNyomtato->SetEnabled((flags & kPrintOutputsPrinter) && Printer().AnyPrinterReady());
  // A chosen output that is no longer offered gives way along the chain.
  if (btnNyomtato->Checked() && !btnNyomtato->Enabled()) btnDXF->SetChecked(true);
  // The order of these tests makes the check travel in one pass: with only WMF offered, a checked
  // printer button hands over to DXF, DXF to BMP and BMP to WMF.
  if (btnDXF->Checked() && !btnDXF->Enabled()) btnBMP->SetChecked(true);
  if (btnBMP->Checked() && !btnBMP->Enabled()) btnWMF->SetChecked(true);
  if (btnWMF->Checked() && !btnWMF->Enabled()) btnWMF->SetChecked(false);
  if (!btnNyomtato->Enabled() && !btnDXF->Enabled() && !btnBMP->Enabled() && !btnWMF->Enabled()) {
    cbPreview->SetChecked(false);
    cbPreview->SetEnabled(false);
  } else {
    cbPreview->SetEnabled(true);
  }
}

void TfrmPrintDlg::ShowPrinterControls(bool enabled) {
  // Asking for the controls has no effect while no printer is installed. The info button needs a
  // ready printer in addition.
  const bool printers = enabled && !Printer().PrinterList().empty();
  edCopy->SetEnabled(printers);
  Button1->SetEnabled(printers);
  cbPrintToFile->SetEnabled(printers);
  sbInfo->SetEnabled(printers && Printer().PrinterReady());
}

// Works in two levels: the argument governs the header box itself, and the fields behind it also
// need the box to be checked. The button for the header dialog needs FDataBase too, because that
// dialog works on it.
void TfrmPrintDlg::SetHeaderEnabled(bool enabled) {
  cbFejlec->SetEnabled(enabled);
  lbFejlec->SetEnabled(enabled);
  const bool on = enabled && cbFejlec->Checked();
  for (TControl* c : std::initializer_list<TControl*>{dtpDatum, lbDatum, edMegjegyzes, lbMegjegyzes, edOldal, lbOldal})
    c->SetEnabled(on);
  btnFejlec->SetEnabled(on && FDataBase);
}

// A printer that cannot be asked counts as not ready: EPrinter becomes false here, while other
// exceptions pass to the caller. An empty list is settled before the printer is queried.
bool TfrmPrintDlg::PrinterOutputReady() {
  try {
    return !Printer().PrinterList().empty() && Printer().PrinterReady();
  } catch (const EPrinter&) {
    return false;
  }
}

void TfrmPrintDlg::WriteDeviceOrientation() {
  TPrinterDeviceMode* mode = nullptr;
  if (!GetDevMode(mode) || !mode) return;
  // The device mode uses 1 for portrait and 2 for landscape. Without a device mode the function
  // has already returned and the printer keeps its orientation.
  mode->Orientation = btnLandscape->Checked() ? 2 : 1;
  SaveDevMode(mode);
}

void TfrmPrintDlg::btnNyomtatoClick(TObject*) {
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  if (PrinterOutputReady()) {
    // The paper list is shared with the DXF output, which fills it with fixed sizes, so it is
    // filled again for the printer here.
    FillPrinterPaperCombo();
    try {
      // Goes to the printer before UpdatePaper below, which reads the page geometry back from the
      // device.
      WriteDeviceOrientation();
    } catch (const Exception&) {
      // The printer keeps what it had.
    }
  }
  ShowPrinterControls(true);
  GroupBox7->SetVisible(false);
  gbPrinter->SetVisible(true);
  gbPaper->SetVisible(true);
  gbMargins->SetVisible(true);
  SetOutputs(uint8_t(FOutputs | kPrintOutputsPaper));
  cbPapir->SetEnabled(true);
  btnPortrait->SetEnabled(true);
  btnLandscape->SetEnabled(true);
  coColor->SetEnabled(true);
  // Taken from the settings because the other outputs clear the box; they do so while it is
  // disabled, which keeps the stored value intact.
  cbFejlec->SetChecked(PrintDialogSettings().Header);
  SetHeaderEnabled(true);
  gb3->SetVisible(true);
  SetBold(Label8);
  Timer1->SetEnabled(true);
  UpdatePaper();
  UpdateScaleControls();
  InvalidatePreview();
  Screen->SetCursor(saved);
}

void TfrmPrintDlg::btnDXFClick(TObject*) {
  ShowPrinterControls(false);
  Timer1->SetEnabled(false);
  GroupBox7->SetVisible(false);
  gbPrinter->SetVisible(true);
  gbPaper->SetVisible(true);
  gbMargins->SetVisible(true);
  // Disabled first: switching the header off here is no choice of the user's.
  SetHeaderEnabled(false);
  cbFejlec->SetChecked(false);
  SetOutputs(uint8_t(FOutputs | kPrintOutputsPaper));
  // Colour cannot be chosen for this output, so the list is set to its first entry and locked.
  coColor->SetItemIndex(0);
  coColor->SetEnabled(false);
  cbPapir->SetEnabled(true);
  btnPortrait->SetEnabled(true);
  btnLandscape->SetEnabled(true);
  gb3->SetVisible(false);
  cbPapir->Items()->BeginUpdate();
  cbPapir->Items()->Clear();
  // The entries follow the order of the paper table, so the list position is at the same time the
  // number that UpdatePaper passes to FixedPaperGeometry.
  for (const TPrintPaperEntry& e : PrintPaperTable()) cbPapir->Items()->Add(e.Name);
  cbPapir->Items()->EndUpdate();
  cbPapir->SetItemIndex(std::clamp(PrintDialogSettings().DxfPaper, 0, kPrintPaperCount - 1));
  UpdatePaper();
  InvalidatePreview();
}

// Serves BMP and JPG directly and is the first half of the WMF setup. Paper, margins and header
// are hidden, since a picture file has no page.
void TfrmPrintDlg::btnBMPClick(TObject*) {
  ShowPrinterControls(false);
  Timer1->SetEnabled(false);
  gbPrinter->SetVisible(false);
  GroupBox7->SetVisible(true);
  gbPaper->SetVisible(false);
  gbMargins->SetVisible(false);
  SetHeaderEnabled(false);
  cbFejlec->SetChecked(false);
  // Clearing the paper bit makes the scale 1:N unavailable, and UpdateScaleControls falls back to
  // full size if it was chosen.
  SetOutputs(uint8_t(FOutputs & ~kPrintOutputsPaper));
  coColor->SetItemIndex(0);
  coColor->SetEnabled(false);
  gb3->SetVisible(false);
  // Removes the drag areas that a paper output may have left on the page picture.
  db->SetHotCount(0);
  UpdatePaper();
  UpdateBitmapSize();
  UpdateScaleControls();
  InvalidatePreview();
}

void TfrmPrintDlg::btnWMFClick(TObject* Sender) {
  btnBMPClick(Sender);
  // Starts from the bitmap setup and swaps the groups back, since the pixel size fields do not
  // apply to a metafile. The printer controls return disabled, as the bitmap setup left them.
  GroupBox7->SetVisible(false);
  gbPrinter->SetVisible(true);
  rbTeljes->SetChecked(true);
  UpdateScaleControls();
}

void TfrmPrintDlg::UpdateScaleControls() {
  if (!rbArany) return;
  const bool allWindows = GroupBox4->Visible() && GroupBox4->Enabled() && rbMindenAblak->Checked();
  // A scale can be kept only for a single window on paper. A perspective view has no one scale,
  // and a metafile carries no paper.
  const bool on = (FOutputs & kPrintOutputsPaper) && !btnWMF->Checked() && !allWindows && !ActiveViewIsPerspective();
  rbArany->SetEnabled(on);
  edArany->SetEnabled(on && rbArany->Checked());
  if (!on && rbArany->Checked()) rbTeljes->SetChecked(true);
}

// ---- Paper and margins --------------------------------------------------------

void TfrmPrintDlg::UpdatePaper() {
  // Finds the geometry of the paper in force and derives everything else from it: page picture,
  // size and offsets, lowest margins, and through SyncMargins the lines and handles. It has to run
  // after a change of output, paper or orientation.
  const int32_t kind = GetOutputKind();
  const bool landscape = btnLandscape->Checked();
  TPrintPaperGeometry paper;
  if (kind == kPrintOutDxf) {
    // With nothing selected the list position is -1, which is raised to the first paper.
    paper = FixedPaperGeometry(std::max(0, cbPapir->ItemIndex()), landscape);
  } else if (kind == kPrintOutPrinter && PrinterOutputReady()) {
    try {
      paper = PrinterPaperGeometry(Printer().InfoHandle());
    } catch (const Exception&) {
      // A printer that fails while being asked gets the first fixed paper, so the page picture can
      // still be laid out.
      paper = FixedPaperGeometry(0, landscape);
    }
  } else {
    paper = FixedPaperGeometry(0, landscape);
  }
  FPicture = LayoutPagePicture(paper, db->Width(), db->Height());
  // Kept in tenths of a millimetre: 210 x 297 mm becomes 2100 x 2970.
  FPaperSize = TPoint{int32_t(std::lround(paper.WidthMm * 10)), int32_t(std::lround(paper.HeightMm * 10))};
  FPrinterOffset = TPoint{int32_t(std::lround(paper.Unprintable[psLeft] * 10)),
                          int32_t(std::lround(paper.Unprintable[psTop] * 10))};
  // Raster and metafile outputs have no unprintable edges.
  for (int i = 0; i < 4; ++i) {
    const double least = kind == kPrintOutBmp || kind == kPrintOutWmf || kind == kPrintOutJpg
                              ? 0.0
                              : paper.Unprintable[size_t(i)];
    MarginLabel(TPrintSide(i))->SetMinValue(least);
  }
  // Needs the new FPicture and the lower limits set just above; run earlier it would place the
  // lines on the former paper.
  SyncMargins();
  PageSetupChanged();
}

void TfrmPrintDlg::SyncMargins() {
  // Brings lines, fields, limits and handles into agreement. While an edge or corner is dragged
  // the lines follow the mouse and the fields follow the lines; otherwise the fields decide. The
  // middle handle is left out, because it moves the print and not the margins.
  TPrintMarginState st;
  if (FDragging && dragHandle_ >= 0 && dragHandle_ < kPrintHandleMiddle)
    st = DragMarginLines(FPicture, FLines, dragHandle_, dragPoint_);
  else
    st = PlaceMarginLines(FPicture, MarginFields());
  FLines = st.Lines;
  // Only fields that differ by more than 1e-9 are written, so a margin the paper accepts as it is
  // does not have its text replaced.
  const TPrintSides now = MarginFields();
  for (int i = 0; i < 4; ++i)
    if (std::abs(now[size_t(i)] - st.Margins[size_t(i)]) > 1e-9) SetMarginField(TPrintSide(i), st.Margins[size_t(i)]);
  // Taken after the lines are placed, since the room for one margin depends on where the others
  // stand.
  const TPrintSides max = MarginMaximums(FPicture, FLines);
  for (int i = 0; i < 4; ++i) MarginLabel(TPrintSide(i))->SetMaxValue(max[size_t(i)]);
  FMargins = MarginsInTenths(MarginFields());
  const std::array<TRect, 9> hot = MarginHotRects(FLines);
  const bool handles = GetOutputKind() == kPrintOutPrinter || GetOutputKind() == kPrintOutDxf;
  // Eight handles on edges and corners and one in the middle; outputs without paper have none.
  db->SetHotCount(handles ? 9 : 0);
  if (handles)
    for (int i = 0; i < 9; ++i) {
      const TRect& r = hot[size_t(i)];
      // Each drag area reaches at least 3 pixels from its centre, so that even a tiny handle can
      // be caught with the mouse.
      db->HotRect(i).Place((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, std::max(3, r.Width() / 2),
                           std::max(3, r.Height() / 2), false);
    }
}

// Sets a margin from code along the path of a typed one: below the lower limit it ends at that
// limit, above the upper one at that limit, and otherwise it is taken as it is.
void TfrmPrintDlg::TypeMargin(TPrintSide side, double mm) {
  MarginEdit(side)->SetValueExt(mm);
  const double least = MarginLabel(side)->MinValue(), most = MarginLabel(side)->MaxValue();
  if (mm < least) edMarginUnderflow(side);
  else if (mm > most) edMarginOverflow(side);
  else edMarginUpdate(side);
}

void TfrmPrintDlg::edMarginUpdate(TPrintSide side) {
  if (updatingMargins_) return;
  const TPrintMarginState st = PlaceMarginLines(FPicture, MarginFields());
  const int32_t before[4] = {FLines.Left, FLines.Top, FLines.Right, FLines.Bottom};
  const int32_t after[4] = {st.Lines.Left, st.Lines.Top, st.Lines.Right, st.Lines.Bottom};
  // A change too small to move this side's line by a pixel skips the full synchronising and only
  // renews FMargins, so the typed value keeps its precision.
  if (before[side] != after[side]) SyncMargins();
  else FMargins = MarginsInTenths(MarginFields());
  FMarginTyped = true;
  PageSetupChanged();
  InvalidatePreview();
}

void TfrmPrintDlg::edMarginUnderflow(TPrintSide side) {
  // Written under the guard of SetMarginField, which runs no update, so edMarginUpdate has to be
  // called explicitly afterwards.
  SetMarginField(side, MarginLabel(side)->MinValue());
  edMarginUpdate(side);
}

void TfrmPrintDlg::edMarginOverflow(TPrintSide side) {
  SetMarginField(side, MarginLabel(side)->MaxValue());
  edMarginUpdate(side);
}

void TfrmPrintDlg::cbMargoEgysegChange(TObject*) {
  const int32_t i = cbMargoEgyseg->ItemIndex();
  if (i < 0 || i > 2) return;
  // The margins are saved in millimetres before the unit changes and written back after it: 25.4
  // mm shown as 25.4 becomes 1 in inches and keeps its length.
  const TPrintSides keep = MarginFields();
  TMertekObj& unit = MarginUnit();
  unit.DisplayUnit = kPrintDlgMarginUnits[i];
  for (int s = 0; s < 4; ++s) {
    MarginLabel(TPrintSide(s))->SetMertek(&unit);
    SetMarginField(TPrintSide(s), keep[size_t(s)]);
  }
  SetMarginIncrement();
  UpdatePaper();
}

void TfrmPrintDlg::cbPapirChange(TObject*) {
  const int32_t kind = GetOutputKind();
  const int32_t i = cbPapir->ItemIndex();
  if (kind == kPrintOutPrinter && i >= 0 && i < int32_t(FPaperNames.size())) {
    TPrinterDeviceMode* mode = nullptr;
    try {
      if (GetDevMode(mode) && mode) {
        // FillPrinterPaperCombo adds one entry for each of FPaperNames, so the list position finds
        // the device's own name even where the list shows another text.
        mode->Paper = FPaperNames[size_t(i)];
        mode->Orientation = btnLandscape->Checked() ? 2 : 1;
        SaveDevMode(mode);
      }
    } catch (const Exception&) {
      // The printer keeps its paper.
    }
  } else if (kind == kPrintOutDxf && i >= 0) {
    // Stored at once and not on OK, because btnDXFClick reads it back whenever DXF is chosen
    // again.
    PrintDialogSettings().DxfPaper = i;
  }
  UpdatePaper();
  InvalidatePreview();
}

void TfrmPrintDlg::btnPortraitClick(TObject*) {
  if (GetOutputKind() == kPrintOutPrinter) {
    try {
      // Reads the orientation from the radio buttons, which is why landscape can use this handler
      // too. A printer that refuses keeps its setting, and UpdatePaper then shows its actual page.
      WriteDeviceOrientation();
    } catch (const Exception&) {
    }
  }
  UpdatePaper();
  InvalidatePreview();
}

void TfrmPrintDlg::btnLandscapeClick(TObject* Sender) { btnPortraitClick(Sender); }

// ---- The page picture ---------------------------------------------------------

void TfrmPrintDlg::InvalidatePreview() {
  // Nothing is built here: the flag makes the next paint that needs a picture build it, so several
  // changes in a row cost one build.
  FPreviewValid = false;
  if (db) db->Invalidate();
}

bool TfrmPrintDlg::PreviewReady() {
  if (!FPreviewValid) {
    // Set before the build, so a build that yields no picture is not tried again at every paint;
    // only InvalidatePreview asks for a new one.
    FPreviewValid = true;
    ++buildCount_;
    BuildPreview();
  }
  return !FPreview.Empty();
}

void TfrmPrintDlg::cbPreviewClick(TObject*) { db->Invalidate(); }

void TfrmPrintDlg::dbDraw(TObject*) {
  if (FPaintSuspended) return;
  db->ClearCanvas();
  TCanvas& c = db->DrCanvas();
  const int32_t kind = GetOutputKind();
  const int32_t w = db->Width(), h = db->Height();
  // Printing to a file is still possible with the printer off, so the message appears only when
  // that box is unchecked as well.
  if (kind == kPrintOutPrinter && !PrinterOutputReady() && !cbPrintToFile->Checked()) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(8, 8, kPrintDlgSwitchOn);
    return;
  }
  if (kind == kPrintOutBmp || kind == kPrintOutWmf || kind == kPrintOutJpg) {
    if (!cbPreview->Checked() || !PreviewReady()) return;
    double ratio = 1;
    // The picture's own proportions come first; a picture without a height takes those of the
    // windows on the desktop.
    if (FPreview.Height() > 0) ratio = double(FPreview.Width()) / FPreview.Height();
    else GetAspectRatio(ratio);
    if (!(ratio > 0)) ratio = 1;
    // Leaves 10 pixels on each side. In a box of 240 the room is 220 x 220: a ratio of 2 gives 220
    // x 110, while a ratio of 0.5 would be 440 high and is turned into 110 x 220.
    const int32_t aw = w - 20, ah = h - 20;
    int32_t pw = aw, ph = int32_t(std::lround(aw / ratio));
    if (ph > ah) {
      ph = ah;
      pw = int32_t(std::lround(ah * ratio));
    }
    const TRect r{(w - pw) / 2, (h - ph) / 2, (w - pw) / 2 + pw, (h - ph) / 2 + ph};
    c.Pen.Color = clBlack;
    c.Brush.Color = clWhite;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    if (FPreview.Bitmap()) StretchDrawBitmap(c, r, const_cast<TBitmap&>(*FPreview.Bitmap()));
    else if (FPreview.Metafile()) c.StretchDraw(r, *FPreview.Metafile());
    return;
  }
  SyncMargins();
  const TRect& p = FPicture.PaperRect;
  c.Pen.Color = clBlack;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clBlack;
  // The paper's shadow, shifted by 2 pixels; the white page drawn next covers all but its right
  // and bottom edges.
  c.FillRect(TRect{p.Left + 2, p.Top + 2, p.Right + 2, p.Bottom + 2});
  c.Brush.Color = clWhite;
  c.Rectangle(p);
  if (cbPreview->Checked() && PreviewReady()) {
    const TRect m{FLines.Left, FLines.Top, FLines.Right, FLines.Bottom};
    const int32_t cx = (m.Left + m.Right) / 2, cy = (m.Top + m.Bottom) / 2;
    // The picture stays 2 pixels clear of each margin line, and the room never falls below 1 pixel
    // even when the margins meet.
    const int32_t mw = std::max(1, m.Width() - 4), mh = std::max(1, m.Height() - 4);
    int32_t pw = FPreview.Width(), ph = FPreview.Height();
    // Only a picture that is too large, or has no size, is fitted; a smaller one keeps its size
    // and is just centred between the margins.
    if (pw > mw || ph > mh || pw <= 0 || ph <= 0) {
      double ratio = ph > 0 ? double(pw) / ph : 1;
      if (!(ratio > 0)) ratio = 1;
      pw = mw;
      ph = int32_t(std::lround(mw / ratio));
      if (ph > mh) {
        ph = mh;
        pw = int32_t(std::lround(mh * ratio));
      }
    }
    TRect r{cx - pw / 2, cy - ph / 2, cx - pw / 2 + pw, cy - ph / 2 + ph};
    // Without fitting, the picture stands for the whole printable area and ignores the margins.
    if (!FFitPreview) r = FPicture.Printable;
    if (FPreview.Bitmap()) StretchDrawBitmap(c, r, const_cast<TBitmap&>(*FPreview.Bitmap()));
    else if (FPreview.Metafile()) c.StretchDraw(r, *FPreview.Metafile());
  }
  // Copied before the margin lines are drawn. RedrawMargins and DrawMoveFrame start from this
  // copy, so lines included here would stay behind during a drag.
  FBackground->SetSize(w, h);
  FBackground->Canvas().CopyRect(TRect{0, 0, w, h}, c, TRect{0, 0, w, h});
  DrawMarginLines();
}

void TfrmPrintDlg::DrawMarginLines() {
  TCanvas& c = db->DrCanvas();
  const TRect& p = FPicture.PaperRect;
  const TColor text = clWindowText;
  // Dotted: every third pixel.
  for (int32_t x = p.Left; x < p.Right; x += 3) {
    c.SetPixel(x, FLines.Top, text);
    c.SetPixel(x, FLines.Bottom, text);
  }
  for (int32_t y = p.Top; y < p.Bottom; y += 3) {
    c.SetPixel(FLines.Left, y, text);
    c.SetPixel(FLines.Right, y, text);
  }
  const std::array<TRect, 9> hot = MarginHotRects(FLines);
  c.Brush.Color = text;
  c.Brush.Style = TBrushStyle::bsSolid;
  // The first eight areas are drawn as solid handles; the ninth, in the middle, can be dragged but
  // is not shown.
  for (int i = 0; i < 8; ++i) c.FillRect(hot[size_t(i)]);
}

void TfrmPrintDlg::RedrawMargins() {
  SyncMargins();
  const int32_t w = db->Width(), h = db->Height();
  // A copy of another size does not fit the box and is skipped; the lines are then drawn over what
  // is there.
  if (FBackground->Width() == w && FBackground->Height() == h)
    db->DrCanvas().CopyRect(TRect{0, 0, w, h}, FBackground->Canvas(), TRect{0, 0, w, h});
  DrawMarginLines();
  db->Flush();
}

void TfrmPrintDlg::DrawMoveFrame() {
  const int32_t w = db->Width(), h = db->Height();
  TCanvas& c = db->DrCanvas();
  if (FBackground->Width() == w && FBackground->Height() == h)
    c.CopyRect(TRect{0, 0, w, h}, FBackground->Canvas(), TRect{0, 0, w, h});
  // Only the outline moves with the mouse; the margins stay unchanged, and DragHandle works out
  // the movement at the drop.
  const TPoint off = db->DragOffset();
  c.Pen.Color = clBlue;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Rectangle(FLines.Left + off.x, FLines.Top + off.y, FLines.Right + off.x, FLines.Bottom + off.y);
  db->Flush();
}

// Completes a drag of handle h that ended at p. The middle handle sets FMoveOffset and leaves the
// margins alone; the others set the margins and clear that offset.
void TfrmPrintDlg::DragHandle(int32_t h, TPoint p) {
  dragHandle_ = h;
  dragPoint_ = p;
  FDragging = true;
  if (h == kPrintHandleMiddle) {
    // Cleared at once, so that a later SyncMargins places the lines from the fields and not from
    // this drag.
    FDragging = false;
    const TRect hot = MarginHotRects(FLines)[size_t(kPrintHandleMiddle)];
    const TPoint centre{(hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2};
    const bool move = (FOutputs & kPrintOutputsMove) &&
                      (GetOutputKind() == kPrintOutPrinter || GetOutputKind() == kPrintOutDxf);
    FMoveOffset = move ? TPoint{int32_t(std::lround((p.x - centre.x) / FPicture.K)),
                                int32_t(std::lround((p.y - centre.y) / FPicture.K))}
                       : TPoint{0, 0};
    if (FLiveDrag) DragFinished();
    else {
      PageSetupChanged();
      InvalidatePreview();
    }
    dragHandle_ = -1;
    return;
  }
  // Must run while FDragging and dragHandle_ are still set, because that is how SyncMargins knows
  // to take the margins from the drag point.
  SyncMargins();
  FDragging = false;
  dragHandle_ = -1;
  FMoveOffset = TPoint{0, 0};
  FMargins = MarginsInTenths(MarginFields());
  if (FLiveDrag) DragFinished();
  else {
    PageSetupChanged();
    InvalidatePreview();
  }
  db->Invalidate();
}

void TfrmPrintDlg::dbMouseMove(TObject*, TShiftState, int X, int Y) {
  if (FDragging) return;
  const int32_t h = db->HitTest(X, Y);
  TCursor cursor = crDefault;
  // The handles are numbered row by row: 0, 1, 2 along the top, 3 and 4 at the sides, 5, 6, 7
  // along the bottom. Opposite corners therefore share a cursor, and a point on none of these
  // falls through to the last test.
  if (h == 0 || h == 7) cursor = crSizeNWSE;
  else if (h == 2 || h == 5) cursor = crSizeNESW;
  else if (h == 1 || h == 6) cursor = crSizeNS;
  else if (h == 3 || h == 4) cursor = crSizeWE;
  else if ((FOutputs & kPrintOutputsMove) && GetOutputKind() == kPrintOutPrinter) cursor = crHandPoint;
  db->SetCursor(cursor);
}

void TfrmPrintDlg::dbHotDrag(TObject*) {
  const int32_t h = db->DragIndex();
  if (h < 0) return;
  // These three fields are what SyncMargins reads to place the lines by the mouse, so they are set
  // before anything is redrawn.
  FDragging = true;
  dragHandle_ = h;
  dragPoint_ = db->DragPoint();
  if (h == kPrintHandleMiddle) {
    if ((FOutputs & kPrintOutputsMove) && GetOutputKind() == kPrintOutPrinter) {
      db->SetCursor(crCross);
      DrawMoveFrame();
    }
    return;
  }
  // A live drag rebuilds the picture at each move; otherwise the stored background is restored and
  // only the lines are drawn anew.
  if (FLiveDrag) {
    SyncMargins();
    PageSetupChanged();
    InvalidatePreview();
  } else {
    RedrawMargins();
  }
}

void TfrmPrintDlg::dbHotDrop(TObject*) {
  // The handle noted during the drag counts first; the box's own index serves when no drag event
  // came before the drop.
  const int32_t h = dragHandle_ >= 0 ? dragHandle_ : db->DragIndex();
  if (h < 0) {
    FDragging = false;
    return;
  }
  DragHandle(h, db->DragPoint());
  db->SetCursor(crDefault);
}

// ---- Colour, header, scale, windows -------------------------------------------

void TfrmPrintDlg::SelectDefaultColorMode() {
  bool colour = false;
  try {
    // More than one bit per pixel is taken as a colour device; a printer that is not ready or
    // fails to answer gives grey.
    colour = PrinterOutputReady() && Printer().InfoHandle().BitsPixel > 1;
  } catch (const Exception&) {
    colour = false;
  }
  coColor->SetItemIndex(colour ? kPrintColorColor : kPrintColorGray);
}

void TfrmPrintDlg::coColorChange(TObject*) {
  const int32_t i = coColor->ItemIndex();
  if (i < 0) return;
  // The print system has no colour field in its device mode: the choice
  // reaches the composer through the settings when the dialog closes.
  InvalidatePreview();
}

void TfrmPrintDlg::cbFejlecClick(TObject*) {
  const bool enabled = cbFejlec->Enabled();
  SetHeaderEnabled(enabled);
  // Stored at once, but only while the box is enabled. The output handlers disable it before
  // clearing it, so their change does not reach the settings.
  if (enabled) PrintDialogSettings().Header = cbFejlec->Checked();
  PageSetupChanged();
}

void TfrmPrintDlg::btnFejlecClick(TObject*) {
  if (!FDataBase) return;
  auto* dialog = NewForm<TfrmHeader>(this, *FDataBase);
  // The result is kept before the dialog is freed; only OK makes the preview stale.
  const bool ok = dialog->ShowModal() == mrOk;
  dialog->Free();
  if (ok) InvalidatePreview();
}

void TfrmPrintDlg::rbTeljesClick(TObject*) {
  edArany->SetEnabled(false);
  InvalidatePreview();
}

void TfrmPrintDlg::rbAranyClick(TObject*) {
  // The field follows the button's own state, so it stays locked where 1:N is not available.
  edArany->SetEnabled(rbArany->Enabled());
  InvalidatePreview();
}

void TfrmPrintDlg::edAranyUpdate(TObject*) { InvalidatePreview(); }

void TfrmPrintDlg::rbMindenAblakClick(TObject*) {
  // Several windows have no common scale, so full size is chosen first; UpdateScaleControls then
  // locks the scale if the windows group is in use.
  rbTeljes->SetChecked(true);
  UpdateScaleControls();
  const int32_t kind = GetOutputKind();
  if (kind == kPrintOutDxf || kind == kPrintOutBmp || kind == kPrintOutWmf || kind == kPrintOutJpg) {
    const TSize desk = DesktopPixelSize();
    if (desk.cx > 0 && desk.cy > 0) SetBitmapSize(desk);
  }
  // FAspect ties the two bitmap size fields together, so it is renewed whenever the windows to be
  // printed change.
  GetAspectRatio(FAspect);
  InvalidatePreview();
}

void TfrmPrintDlg::rbAktivAblakClick(TObject*) {
  UpdateScaleControls();
  const TSize desk = DesktopPixelSize();
  double sw = 1, sh = 1;
  // Gives the view's part of the desktop in each direction: half the width of a desktop 1920 wide
  // is 960 pixels. The result is held to at least 1 pixel.
  ActiveViewShare(sw, sh);
  if (desk.cx > 0 && desk.cy > 0)
    SetBitmapSize(TSize{std::max(1, int32_t(std::lround(desk.cx * sw))), std::max(1, int32_t(std::lround(desk.cy * sh)))});
  GetAspectRatio(FAspect);
  InvalidatePreview();
}

void TfrmPrintDlg::GetAspectRatio(double& ratio) {
  const TSize desk = DesktopPixelSize();
  double sw = 1, sh = 1;
  // All windows together cover the whole desktop, so both shares stay 1. Half the width of a 1920
  // x 1080 desktop at full height gives 960 / 1080 = 0.89.
  if (!rbMindenAblak->Checked()) ActiveViewShare(sw, sh);
  const double w = desk.cx * sw, h = desk.cy * sh;
  ratio = w > 0 && h > 0 ? w / h : 1;
}

// ---- Bitmap size --------------------------------------------------------------

void TfrmPrintDlg::ApplyBitmapSize(TSize px) {
  // px is a copy that the clamp may reduce, while FBitmapSize still holds what the fields asked
  // for. The message can therefore name the requested size; callers have to store it there first.
  if (ClampBitmapPixels(px)) {
    // The fields asked for more than a bitmap can hold: say so and take the largest.
    ShowWarning(ProgramText(kPrintDlgTextBitmapTitle) + "|" +
                    Format(ProgramText(kPrintDlgTextBitmapSize), FBitmapSize.cx, FBitmapSize.cy),
                0);
  }
  SetBitmapSize(px);
}

void TfrmPrintDlg::sexUpdate(TObject*) {
  // SetBitmapSize writes both fields; without this test each of them would compute the other
  // again.
  if (updatingBitmap_) return;
  const int32_t dpi = ClampPrintDpi(edDpi->ValueInt());
  const double w = ClampBitmapField(sex->ValueExt());
  // The aspect is width over height, so at 2 a width of 400 goes with a height of 200. An aspect
  // that is not positive is replaced by 1.
  double ratio = FAspect > 0 ? FAspect : 1;
  const double h = ClampBitmapField(BitmapHeightFromWidth(w, ratio, bitmapUnit_));
  const int32_t pw = BitmapUnitToPixels(w, bitmapUnit_, dpi), ph = BitmapUnitToPixels(h, bitmapUnit_, dpi);
  // A negative pixel count is no size, so the one in force stays.
  if (pw < 0 || ph < 0) return;
  FBitmapSize = TSize{pw, ph};
  ApplyBitmapSize(FBitmapSize);
  InvalidatePreview();
}

void TfrmPrintDlg::seyUpdate(TObject*) {
  if (updatingBitmap_) return;
  const int32_t dpi = ClampPrintDpi(edDpi->ValueInt());
  // The mirror of sexUpdate: here the height leads and the width follows from the aspect.
  const double h = ClampBitmapField(sey->ValueExt());
  double ratio = FAspect > 0 ? FAspect : 1;
  const double w = ClampBitmapField(BitmapWidthFromHeight(h, ratio, bitmapUnit_));
  const int32_t pw = BitmapUnitToPixels(w, bitmapUnit_, dpi), ph = BitmapUnitToPixels(h, bitmapUnit_, dpi);
  if (pw < 0 || ph < 0) return;
  FBitmapSize = TSize{pw, ph};
  ApplyBitmapSize(FBitmapSize);
  InvalidatePreview();
}

void TfrmPrintDlg::coUnitChange(TObject*) {
  const int32_t u = coUnit->ItemIndex();
  if (u < 0 || u > 3) return;
  bitmapUnit_ = u;
  const bool whole = u == pbuPixel || u == pbuMm;
  // Pixels and millimetres are entered as whole numbers, centimetres and inches with decimals. The
  // type is set before the values are written below.
  for (TTmrSpinEdit* e : {sex, sey}) e->SetEditType(whole ? edtInteger : edtFloat);
  // The size in pixels stays the same and is only expressed in the new unit.
  SetBitmapSize(FBitmapSize);
}

void TfrmPrintDlg::edDpiUpdate(TObject*) {
  const int32_t dpi = ClampPrintDpi(edDpi->ValueInt());
  if (dpi != edDpi->ValueInt()) edDpi->SetValueInt(dpi);
  // The fields keep their values; a unit of length gives other pixels now.
  if (bitmapUnit_ != pbuPixel) {
    const int32_t pw = BitmapUnitToPixels(sex->ValueExt(), bitmapUnit_, dpi);
    const int32_t ph = BitmapUnitToPixels(sey->ValueExt(), bitmapUnit_, dpi);
    if (pw >= 0 && ph >= 0) {
      TSize px{pw, ph};
      // A resolution that would make the bitmap too large reduces the pixels, and then the fields
      // are rewritten to match. Otherwise only the pixel count changes: 10 cm is about 378 pixels
      // at 96 dpi and about 1181 at 300.
      if (ClampBitmapPixels(px)) SetBitmapSize(px);
      else FBitmapSize = px;
    }
  }
  InvalidatePreview();
}

void TfrmPrintDlg::GetBitmapSize(TSize& size) const {
  // Worked out from the fields at each call; FBitmapSize is only the substitute when they give a
  // negative count. The result is held to what a bitmap can have.
  const int32_t dpi = ClampPrintDpi(edDpi->ValueInt());
  const int32_t pw = BitmapUnitToPixels(sex->ValueExt(), bitmapUnit_, dpi);
  const int32_t ph = BitmapUnitToPixels(sey->ValueExt(), bitmapUnit_, dpi);
  if (pw < 0 || ph < 0) {
    size = FBitmapSize;
    return;
  }
  size = TSize{pw, ph};
  ClampBitmapPixels(size);
}

void TfrmPrintDlg::SetBitmapSize(TSize size) {
  // The one place that writes both fields. The size is limited first, so FBitmapSize and the
  // fields agree, and the flag keeps the fields' own updates from answering.
  ClampBitmapPixels(size);
  FBitmapSize = size;
  const int32_t dpi = ClampPrintDpi(edDpi->ValueInt());
  updatingBitmap_ = true;
  sex->SetValueExt(BitmapPixelsToUnit(size.cx, bitmapUnit_, dpi));
  sey->SetValueExt(BitmapPixelsToUnit(size.cy, bitmapUnit_, dpi));
  updatingBitmap_ = false;
}

// Runs on each change of the preview picture and takes its size as the bitmap size; a cleared
// preview or one without an extent changes nothing.
void TfrmPrintDlg::PictureChanged() {
  if (FPreview.Empty()) return;
  if (FPreview.Width() > 0 && FPreview.Height() > 0) SetBitmapSize(TSize{FPreview.Width(), FPreview.Height()});
}

// ---- Date -----------------------------------------------------------------------

double TfrmPrintDlg::GetDate() const { return dtpDatum->Date(); }

void TfrmPrintDlg::SetDate(double date) { dtpDatum->SetDate(date); }

// ---- Printer ------------------------------------------------------------------

bool TfrmPrintDlg::GetPrinterInfo(TPrinterInfo& info) {
  try {
    if (Printer().PrinterList().empty()) return false;
    return Printer().GetPrinterInfo(info);
  } catch (const Exception&) {
    return false;
  }
}

// On success mode points to the device mode handed out by the printer, which is not released here.
// Changes to it are passed back through SaveDevMode; on failure the pointer is null unless the
// printer set it before failing.
bool TfrmPrintDlg::GetDevMode(TPrinterDeviceMode*& mode) {
  mode = nullptr;
  try {
    if (Printer().PrinterList().empty()) return false;
    std::string device, driver, port;
    Printer().GetDevice(device, driver, port, mode);
    return mode != nullptr;
  } catch (const Exception&) {
    return false;
  }
}

void TfrmPrintDlg::SaveDevMode(TPrinterDeviceMode* mode) {
  if (!mode) return;
  try {
    std::string device, driver, port;
    TPrinterDeviceMode* current = nullptr;
    // Asked again only for the three names, which SetDevice needs together with the mode; the
    // current mode is not used.
    Printer().GetDevice(device, driver, port, current);
    // A copy is handed over, because the mode passed in is usually the printer's own, which
    // SetDevice may replace.
    Printer().SetDevice(device, driver, port, std::make_unique<TPrinterDeviceMode>(*mode));
  } catch (const Exception&) {
    // Errors while selecting the printer again are ignored.
  }
}

// Fills three lists that belong together by position: entry i of each describes the same paper.
// Other code uses the list position of cbPapir as that i.
void TfrmPrintDlg::GetPrinterParams() {
  FPaperCodes.clear();
  FPaperNames.clear();
  FPaperSizes.clear();
  TPrinter& printer = Printer();
  if (printer.PrinterList().empty()) return;
  try {
    TPrinterDeviceMode* mode = nullptr;
    if (GetDevMode(mode)) {
      // Selects the device again with its own mode before its values are read.
      SaveDevMode(mode);
      const prn::TDeviceValues& dv = printer.InfoHandle();
      for (size_t i = 0; i < dv.Papers.size(); ++i) {
        // The codes are simply positions counted from 1.
        FPaperCodes.push_back(int32_t(i + 1));
        FPaperNames.push_back(dv.Papers[i].Name);
        FPaperSizes.push_back(TSize{dv.Papers[i].Width, dv.Papers[i].Height});
      }
      FillPrinterPaperCombo();
      TPrinterDeviceMode* now = nullptr;
      // The mode is fetched anew, since saving handed the printer another copy and the earlier
      // pointer may no longer be valid.
      if (GetDevMode(now) && now) {
        (now->Orientation == 2 ? btnLandscape : btnPortrait)->SetChecked(true);
        edCopy->SetValueInt(std::max(1, now->Copies));
      }
    }
  } catch (const Exception&) {
    // A failure halfway could leave the lists with different lengths, so all three are emptied.
    FPaperCodes.clear();
    FPaperNames.clear();
    FPaperSizes.clear();
    edCopy->SetValueInt(1);
  }
  RefreshPrinterStatus();
}

void TfrmPrintDlg::FillPrinterPaperCombo() {
  cbPapir->Items()->BeginUpdate();
  cbPapir->Items()->Clear();
  try {
    if (PrinterOutputReady()) {
      const prn::TDeviceValues& dv = Printer().InfoHandle();
      for (size_t i = 0; i < FPaperNames.size(); ++i) {
        // The readable text is shown where the device has one; the plain name serves otherwise, so
        // there is an entry for every paper and positions stay aligned.
        const std::string& text = i < dv.Papers.size() && !dv.Papers[i].Text.empty() ? dv.Papers[i].Text : FPaperNames[i];
        cbPapir->Items()->Add(text);
      }
      const TPrintPaperGeometry g = PrinterPaperGeometry(dv);
      const bool landscape = dv.PhysicalWidth > dv.PhysicalHeight;
      int32_t found = -1;
      for (size_t i = 0; i < FPaperSizes.size() && found < 0; ++i) {
        // Sizes are stored upright in tenths of a millimetre, so 2100 x 2970 becomes 210 x 297 and
        // is swapped to 297 x 210 for a landscape page. A difference of up to 1 mm still matches.
        int32_t w = int32_t(std::lround(FPaperSizes[i].cx / 10.0)), h = int32_t(std::lround(FPaperSizes[i].cy / 10.0));
        if (landscape) std::swap(w, h);
        if (std::abs(w - g.WidthMm) <= 1 && std::abs(h - g.HeightMm) <= 1) found = int32_t(i);
      }
      // The device mode's own paper, when the sizes did not tell.
      if (found < 0) {
        TPrinterDeviceMode* mode = nullptr;
        if (GetDevMode(mode) && mode)
          for (size_t i = 0; i < FPaperNames.size() && found < 0; ++i)
            if (FPaperNames[i] == mode->Paper) found = int32_t(i);
      }
      if (found < 0 && !FPaperNames.empty()) found = 0;
      // The update is closed before the selection is set, and the return keeps the second call at
      // the end from running.
      cbPapir->Items()->EndUpdate();
      cbPapir->SetItemIndex(found);
      return;
    }
  } catch (const Exception&) {
  }
  // Reached when the printer is not ready or failed, so that BeginUpdate gets its counterpart on
  // this path too.
  cbPapir->Items()->EndUpdate();
}

void TfrmPrintDlg::RefreshPrinterStatus() {
  TPrinterInfo info;
  if (GetPrinterInfo(info) && !info.PrinterName.empty()) {
    FPrinterName = info.PrinterName;
    Label13->SetCaption(" " + FPrinterName);
    FPortIsFile = PrintPortIsFile(info.PortName);
    Label15->SetCaption(" " + info.PortName);
    const bool ready = PrinterOutputReady();
    const std::string status = PrintDlgStatusLine(info, ready);
    // The timer comes here again and again, so an unchanged status is not written anew.
    if (Label14->Caption() != status) Label14->SetCaption(status);
    sbInfo->SetEnabled(ready);
  } else {
    std::string entry;
    try {
      const std::vector<std::string>& list = Printer().PrinterList();
      if (!list.empty()) {
        // When the printer gives no details its name is still shown from the list, provided the
        // selected number lies within it.
        const int32_t n = Printer().SelectedPrinter();
        if (n >= 0 && n < int32_t(list.size())) entry = list[size_t(n)];
      }
    } catch (const Exception&) {
    }
    Label13->SetCaption(" " + entry);
    Label14->SetCaption("");
    Label15->SetCaption("");
    FPortIsFile = false;
    sbInfo->SetEnabled(false);
  }
}

void TfrmPrintDlg::Timer1Timer(TObject*) {
  if (GetOutputKind() == kPrintOutPrinter) RefreshPrinterStatus();
}

void TfrmPrintDlg::Button1Click(TObject*) {
  TPrinter& printer = Printer();
  int32_t kept = -1;
  try {
    // Remembered before SelectReadyPrinter, which may already change the selection ahead of the
    // setup dialog. Cancelling that dialog brings the remembered printer back.
    kept = printer.SelectedPrinter();
    printer.SelectReadyPrinter();
  } catch (const Exception&) {
  }
  if (ExecutePrinterSetup(*PrinterSetupDialog1, printer)) {
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // The new printer's papers and orientation are read first, because UpdatePaper depends on
    // them.
    GetPrinterParams();
    SelectDefaultColorMode();
    UpdatePaper();
    InvalidatePreview();
    Screen->SetCursor(saved);
  } else {
    try {
      if (kept >= 0) printer.SelectPrinter(kept);
    } catch (const Exception&) {
    }
    RefreshPrinterStatus();
  }
}

void TfrmPrintDlg::pmiCapabilitiesClick(TObject*) {
  auto* dialog = NewForm<TfrmPrinterCapabilities>(this);
  std::string name = Label13->Caption();
  // RefreshPrinterStatus puts a space before the name for display; it is removed here, and a
  // caption of spaces only gives an empty name.
  const size_t a = name.find_first_not_of(' ');
  name = a == std::string::npos ? std::string() : name.substr(a);
  dialog->laPrinter->SetCaption(name);
  dialog->ShowModal();
  dialog->Free();
}

// ---- Print file ---------------------------------------------------------------

TfrmPrintFileChoice::TfrmPrintFileChoice(TComponent* AOwner, const std::string& file, bool append)
    : TfrmDefault(AOwner) {
  SetName("frmPrintFileChoice");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(420);
  SetClientHeight(150);
  SetCaption(ProgramText(3776));
  lbMessage = MakeControl<TLabel>(this, this, "lbMessage", 12, 10, 396, 44);
  lbMessage->SetAutoSize(false);
  lbMessage->SetWordWrap(true);
  std::string text;
  try {
    // A program text whose placeholders do not suit the argument can make the formatting throw;
    // the file name is then added after the plain text, so the question still names the file.
    text = Format(ProgramText(3811), file);
  } catch (...) {
    text = ProgramText(3811) + " " + file;
  }
  lbMessage->SetCaption(text + " " + ProgramText(3812));
  rbReplace = MakeControl<TRadioButton>(this, this, "rbReplace", 24, 60, 200, 18);
  rbAppend = MakeControl<TRadioButton>(this, this, "rbAppend", 24, 84, 200, 18);
  rbReplace->SetCaption(ProgramText(3809));
  rbAppend->SetCaption(ProgramText(3810));
  (append ? rbAppend : rbReplace)->SetChecked(true);
  btnOK = MakeControl<TButton>(this, this, "btnOK", 236, 116, 82, 25);
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", 326, 116, 82, 25);
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  CursorButton = btnOK;
}

// Gives -1 when cancelled, 0 to replace and 1 to append. The last answer is offered first, and the
// button is read before the window is freed.
int32_t TfrmPrintDlg::AskReplaceOrAppend(const std::string& file) {
  auto* ask = NewForm<TfrmPrintFileChoice>(this, file, FAppendToFile);
  const bool ok = ask->ShowModal() == mrOk;
  const bool append = ask->rbAppend->Checked();
  ask->Free();
  if (!ok) return -1;
  return append ? 1 : 0;
}

void TfrmPrintDlg::AskPrintFileName() {
  // A printer whose port is itself a file gets no name from here, and neither does a job that goes
  // to paper; the name left from an earlier job is cleared.
  if (!cbPrintToFile->Checked() || FPortIsFile) {
    FPrintFileName.clear();
    return;
  }
  TSaveDialog dialog(this);
  dialog.Title = ProgramText(3776);
  dialog.Options |= ofEnableSizing;
  dialog.Filter = ProgramText(3775) + " (*.prn)|*.PRN|" + ProgramText(2615) + " (*.*)|*.*";
  dialog.DefaultExt = "prn";
  std::string last = ProgramSettings ? ProgramSettings->GetPrintFile() : std::string();
  // The first time, with no print file stored, the open model's name is suggested and its folder
  // is where the dialog starts.
  if (last.empty()) last = OpenModelFileName();
  dialog.FileName = last;
  dialog.InitialDir = PrintDlgFolderOf(last);
  for (;;) {
    if (!dialog.Execute()) {
      // A special value and not an empty name, since empty already means that no file name is
      // needed.
      FPrintFileName = kPrintFileCancelled;
      return;
    }
    std::string file = dialog.FileName;
    if (sys::FileExists(file)) {
      const int32_t choice = AskReplaceOrAppend(file);
      // Cancelling the question about an existing file goes back to the file dialog, so another
      // name can be picked without starting over.
      if (choice < 0) continue;
      // Set only for a file that exists; for a new one the earlier choice stays and is offered the
      // next time.
      FAppendToFile = choice == 1;
    }
    FPrintFileName = file;
    if (ProgramSettings) {
      ProgramSettings->SetPrintFile(file);
      ProgramSettings->SetExportFolder(5, PrintDlgFolderOf(file));
    }
    return;
  }
}
