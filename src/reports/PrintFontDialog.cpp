/*
 * Builds a font dialog from a table of rows and edits the fonts as copies, which reach the
 * settings when OK is clicked. The constructor makes the controls, FormCreate fills in texts and
 * fonts, and FormShow writes the descriptions. A row's 1-based tag, carried by its controls, leads
 * the mouse, click and paint handlers back to its entry. SetEntryFont brings a new font into a
 * row, whether it comes from the settings, the font dialog or the defaults. WriteFontSettings then
 * carries the entries into ProgramFonts and saves them.
 */
#include "reports/PrintFontDialog.h"

#include <algorithm>

#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"
#include "reports/PrintFonts.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kPrintFontDlgTableCaption = 3714, kPrintFontDlgDrawingCaption = 3820;
constexpr int32_t kPrintFontDlgDefaultText = 3730;
// A frame is 38 + 6 = 44 pixels high, so the row height of 46 leaves 2 pixels between the frames
// of neighbouring rows; a taller sample needs a greater row height.
constexpr int32_t kPrintFontDlgRowHeight = 46, kPrintFontDlgTop = 12;
constexpr int32_t kPrintFontDlgSampleLeft = 170, kPrintFontDlgSampleWidth = 220, kPrintFontDlgSampleHeight = 38;
constexpr int32_t kPrintFontDlgClientWidth = 600;
// The colour of the frame round the row under the mouse.
constexpr TColor kPrintFontDlgFrameColor = 0x00C08000;

TFontSetting PrintFontDlgDefault(const char* name, int32_t size, uint8_t style, TColor color = 0) {
  return TFontSetting{EASTEUROPE_CHARSET, color, size, 0, name, 0, style};
}

}  // namespace

// The order here is the order on screen, and a row's index plus one becomes its tag. Stem must be
// unique within the table because the control names are made from it.
const std::vector<TPrintFontRow>& TablePrintFontRows() {
  static const std::vector<TPrintFontRow> rows = {
      {"Munka", 3723, fePrinterProject, PrintFontDlgDefault("Arial", 12, fsBold)},
      {"Fejlec", 3724, fePrinterHeader, PrintFontDlgDefault("Arial", 9, 0)},
      {"Tablacim", 3726, fePrinterTitle, PrintFontDlgDefault("Arial", 12, 0)},
      {"Megj", 3725, fePrinterRemark, PrintFontDlgDefault("Times New Roman", 9, fsItalic)},
      {"TablaFejlec", 3728, fePrinterTableHeader, PrintFontDlgDefault("Times New Roman", 9, fsItalic)},
      {"Normal", 3729, fePrinter, PrintFontDlgDefault("Times New Roman", 9, 0)},
  };
  return rows;
}

// The project, header and remark rows edit the same records as the table dialog, so a change
// stored by one dialog also shows in the other.
const std::vector<TPrintFontRow>& DrawingPrintFontRows() {
  static const std::vector<TPrintFontRow> rows = {
      {"Munka", 3723, fePrinterProject, PrintFontDlgDefault("Arial", 12, fsBold)},
      {"Fejlec", 3724, fePrinterHeader, PrintFontDlgDefault("Arial", 9, 0)},
      {"Megj", 3725, fePrinterRemark, PrintFontDlgDefault("Times New Roman", 9, fsItalic)},
      {"Rajzfel", 3731, fePrinterDrawings, PrintFontDlgDefault("Verdana", 6, 0)},
      {"InfAbl", 3732, fePrinterWindows, PrintFontDlgDefault("Verdana", 6, 0, clBtnText)},
  };
  return rows;
}

TfrmFont::TfrmFont(TComponent* AOwner) : TfrmFont(AOwner, TablePrintFontRows(), kPrintFontDlgTableCaption) {
  SetName("frmFont");
}

// Keeps a copy of the rows. Build comes first so that the handlers find one entry and one set of
// controls for each row.
TfrmFont::TfrmFont(TComponent* AOwner, const std::vector<TPrintFontRow>& rows, int32_t captionText)
    : TfrmPara(AOwner), rows_(rows), captionText_(captionText) {
  Build();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
}

TfrmFont::~TfrmFont() = default;

void TfrmFont::Build() {
  DrawBox1->SetVisible(false);
  // Sized once before the loop, so the reference e taken in each pass stays valid.
  entries_.resize(rows_.size());
  const int32_t descriptionLeft = kPrintFontDlgSampleLeft + kPrintFontDlgSampleWidth + 14;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::string stem = rows_[i].Stem;
    const intptr_t tag = intptr_t(i + 1);
    const int32_t top = kPrintFontDlgTop + int32_t(i) * kPrintFontDlgRowHeight;
    TEntry& e = entries_[i];
    e.Frame = new TShape(this);
    e.Frame->SetName("sh" + stem);
    e.Frame->SetParent(this);
    e.Frame->SetBounds(kPrintFontDlgSampleLeft - 3, top - 3, kPrintFontDlgSampleWidth + 6,
                       kPrintFontDlgSampleHeight + 6);
    e.Frame->Pen().Color = kPrintFontDlgFrameColor;
    e.Frame->Pen().Width = 2;
    e.Frame->Brush().Style = TBrushStyle::bsClear;
    e.Frame->SetVisible(false);
    e.Sample = new TPaintBox(this);
    e.Sample->SetName("pb" + stem);
    e.Sample->SetParent(this);
    e.Sample->SetBounds(kPrintFontDlgSampleLeft, top, kPrintFontDlgSampleWidth, kPrintFontDlgSampleHeight);
    e.Caption = new TLabel(this);
    e.Caption->SetName("la" + stem);
    e.Caption->SetParent(this);
    e.Caption->SetBounds(12, top + 11, kPrintFontDlgSampleLeft - 24, 16);
    e.Description = new TLabel(this);
    e.Description->SetName("la" + stem + "F");
    e.Description->SetParent(this);
    e.Description->SetBounds(descriptionLeft, top + 11, kPrintFontDlgClientWidth - descriptionLeft - 12, 16);
    // The frame takes part too: it reaches 3 pixels beyond the sample, and a mouse move or click
    // there must still count for the row.
    for (TControl* c : std::initializer_list<TControl*>{e.Caption, e.Sample, e.Description, e.Frame}) {
      c->Tag = tag;
      c->OnClick = [this](TObject* s) { ChangeFont(s); };
      c->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PaintBoxMouseMove(s, sh, x, y); };
    }
    e.Sample->OnPaint = [this](TObject* s) { Painting(s); };
  }
  // Six rows put the buttons at 12 + 6 x 46 + 8 = 296 and make the client area 333 high. The size
  // is set before btnDef is placed, because a control anchored to the bottom moves when the height
  // changes later.
  const int32_t buttonsTop = kPrintFontDlgTop + int32_t(rows_.size()) * kPrintFontDlgRowHeight + 8;
  SetClientWidth(kPrintFontDlgClientWidth);
  SetClientHeight(buttonsTop + 37);
  btnDef = new TButton(this);
  btnDef->SetName("btnDef");
  btnDef->SetParent(this);
  btnDef->SetBounds(12, buttonsTop, 120, 25);
  btnDef->SetAnchors(akLeft | akBottom);
  btnDef->OnClick = [this](TObject* s) { btnDefClick(s); };
  btnOK->SetBounds(kPrintFontDlgClientWidth - 188, buttonsTop, 82, 25);
  btnCancel->SetBounds(kPrintFontDlgClientWidth - 94, buttonsTop, 82, 25);
  btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
  FontDialog1 = new TFontDialog(this);
  FontDialog1->SetName("FontDialog1");
}

void TfrmFont::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  // The dialog keeps no placement of its own.
  SetFormNumber(0);
  Position = TPosition::poMainFormCenter;
  SetCaption(ProgramText(captionText_));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  btnDef->SetCaption(ProgramText(kPrintFontDlgDefaultText));
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].Caption->SetCaption(ProgramText(rows_[i].CaptionText));
    // Adds bold and keeps the other styles; Style is set directly, so Changed() is called by hand.
    entries_[i].Caption->Font().Style = TFontStyles(entries_[i].Caption->Font().Style | fsBold);
    entries_[i].Caption->Font().Changed();
  }
  ReadFontSettings();
}

void TfrmFont::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  ShowFontDescriptions();
}

// Drops only the row records; the controls belong to the form as their owner. EntryCount() is 0
// from here on, so ChangeFont and Painting turn back at their tag checks.
void TfrmFont::FormDestroy(TObject*) { entries_.clear(); }

void TfrmFont::ReadFontSettings() {
  for (size_t i = 0; i < entries_.size(); ++i)
    SetEntryFont(int32_t(i + 1), FontFromSetting(ProgramFonts[rows_[i].Record]));
}

// Updates the records in memory first and then saves them; without ProgramSettings the change
// lasts only in ProgramFonts.
void TfrmFont::WriteFontSettings() {
  for (size_t i = 0; i < entries_.size(); ++i) StoreFontSetting(entries_[i].Font, ProgramFonts[rows_[i].Record]);
  if (ProgramSettings) ProgramSettings->SaveFonts(ProgramFonts);
}

void TfrmFont::ShowFontDescriptions() {
  for (TEntry& e : entries_) e.Description->SetCaption(FontDescription(e.Font));
}

// Sets the entry's font and the sample's copy together, so that what is drawn and what OK stores
// agree. A row number outside 1 to EntryCount() is ignored.
void TfrmFont::SetEntryFont(int32_t k, const TFont& font) {
  if (k < 1 || k > EntryCount()) return;
  TEntry& e = Entry(k);
  e.Font.Assign(font);
  e.Sample->Font().Assign(font);
  e.Sample->Font().Changed();
  e.Sample->Invalidate();
  ShowFontDescriptions();
}

// The font dialog starts from the row's present font and works on its own copy, so cancelling it
// leaves the row as it was.
void TfrmFont::ChangeFont(TObject* Sender) {
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (!c || c->Tag < 1 || c->Tag > EntryCount()) return;
  const int32_t k = int32_t(c->Tag);
  FontDialog1->Font.Assign(Entry(k).Font);
  if (FontDialog1->Execute()) SetEntryFont(k, FontDialog1->Font);
}

void TfrmFont::Painting(TObject* Sender) {
  auto* box = dynamic_cast<TPaintBox*>(Sender);
  if (!box || box->Tag < 1 || box->Tag > EntryCount()) return;
  TCanvas* canvas = box->Canvas();
  if (!canvas) return;
  const TRect r = box->ClientRect();
  canvas->Brush.Style = TBrushStyle::bsSolid;
  canvas->Brush.Color = clWindow;
  canvas->FillRect(r);
  canvas->Font.Assign(box->Font());
  TRect inner = Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
  DrawText(*canvas, StripMenuCaption(Entry(int32_t(box->Tag)).Caption->Caption()), inner,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TfrmFont::HighlightEntry(int32_t k) {
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].Frame->SetVisible(int32_t(i + 1) == k);
}

void TfrmFont::PaintBoxMouseMove(TObject* Sender, TShiftState, int, int) {
  if (const auto* c = dynamic_cast<TControl*>(Sender)) HighlightEntry(int32_t(c->Tag));
}

// The bare form gets the mouse once it has left a row's controls; tags start at 1, so 0 matches no
// row.
void TfrmFont::FormMouseMove(TObject*, TShiftState, int, int) { HighlightEntry(0); }

// Changes the dialog only: ProgramFonts keeps the old values until OK, and Cancel can still drop
// the defaults.
void TfrmFont::btnDefClick(TObject*) {
  for (size_t i = 0; i < entries_.size(); ++i) SetEntryFont(int32_t(i + 1), FontFromSetting(rows_[i].Default));
}

void TfrmFont::btnOKClick(TObject*) { WriteFontSettings(); }

TfrmDr_Font::TfrmDr_Font(TComponent* AOwner) : TfrmFont(AOwner, DrawingPrintFontRows(), kPrintFontDlgDrawingCaption) {
  SetName("frmDr_Font");
}
