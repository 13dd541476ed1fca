/*
 * Extends the open dialog with a panel that shows a picture and the facts of the selected model.
 * SelectionChange does the loading: with the preview checked it opens the file in a second
 * database, preview_, fills the fact list and sets hasPicture_, which PaintPreview needs before it
 * draws. It also keeps a read stream open on the selected file in held_, released on a new
 * selection and when Execute ends. Painting waits for previewReady_, set once the dialog has
 * appeared.
 */
#include "ui/main/OpenKorv.h"

#include <filesystem>

#include "foundation/settings/ShellHooks.h"
#include "files/ModelCommands.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/DirCombo.h"
#include "ui/main/ModelInfo.h"
#include "ui/main/OpenKorvFacts.h"
#include "platform/system/SysFiles.h"

namespace {

enum : int32_t {
  kTextOpenTitle = 834,
  kTextModelFiles = 835,
  kTextKvdFiles = 836,
  kTextPreview = 837,
  kTextFacts = 838,
};

// TColor keeps blue in the high byte and red in the low one, so 0x800000 is a dark blue.
constexpr TColor kNavy = 0x800000, kGreyLine = 0x808080;

// A size of the layout at 96 dots per inch on this screen.
int Scaled(int px) { return px * Screen->PixelsPerInch() / 96; }

void UseDialogFont(TControl* c) {
  TFont f;
  AssignDialogFont(f);
  c->Font().Name = f.Name;
  c->Font().SetHeight(f.Height());
}

}  // namespace

// Builds the controls once, with this dialog as their owner. Most of the bounds given here are
// only starting values, since LayoutPanel at the end sets the final places.
TOpenKorvDialog::TOpenKorvDialog(TComponent* AOwner) : TTransOpenDialog(AOwner), preview_(new TKorvDataBase) {
  Options |= ofCreatePrompt;
  Title = ProgramText(kTextOpenTitle);
  Filter = ProgramText(kTextModelFiles) + " (*.kvs)|*.kvs|" + ProgramText(kTextKvdFiles) + " (*.kvd)|*.kvd";
  preview_->Create();
  OnSelectionChange = [this](TObject*) { SelectionChange(); };

  PicturePanel = new TPanel(this);
  PicturePanel->SetName("PicturePanel");
  PicturePanel->SetCaption("");
  PicturePanel->SetBounds(5, 5, Scaled(560), Scaled(290));
  PicturePanel->SetBevelInner(TBevelCut::bvNone);
  PicturePanel->SetBevelOuter(TBevelCut::bvLowered);
  PicturePanel->SetBorderWidth(0);
  PicturePanel->SetTabOrder(1);
  // The panel is resized with the dialog, and its contents have to be placed anew each time.
  PicturePanel->OnResize = [this](TObject*) { LayoutPanel(); };

  PreviewCheck = new TCheckBox(this);
  PreviewCheck->SetName("PreviewCheck");
  PreviewCheck->SetParent(PicturePanel);
  PreviewCheck->SetCaption(ProgramText(kTextPreview));
  PreviewCheck->SetBounds(300, 1, 120, 28);
  UseDialogFont(PreviewCheck);
  PreviewCheck->SetChecked(false);
  PreviewCheck->OnClick = [this](TObject*) { PreviewCheckClick(); };

  AdatokCimke = new TLabel(this);
  AdatokCimke->SetName("AdatokCimke");
  AdatokCimke->SetParent(PicturePanel);
  AdatokCimke->SetCaption(ProgramText(kTextFacts));
  AdatokCimke->SetBounds(10, 5, 360, 28);
  UseDialogFont(AdatokCimke);

  Adatok = new TListBox(this);
  Adatok->SetName("Adatok");
  Adatok->SetParent(PicturePanel);
  // Owner drawing is needed because the items hold marked row texts, which DrawFact interprets
  // instead of showing them as they are.
  Adatok->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  Adatok->SetBounds(10, 20, 150, 100);
  Adatok->SetColor(clBtnFace);
  UseDialogFont(Adatok);
  Adatok->OnDrawItem = [this](TWinControl*, int i, TRect r, TOwnerDrawState) { DrawFact(i, r); };

  PaintPanel = new TPanel(this);
  PaintPanel->SetName("PaintPanel");
  PaintPanel->SetParent(PicturePanel);
  PaintPanel->SetCaption("");
  PaintPanel->SetBounds(220, 25, 320, 240);
  PaintPanel->SetBevelWidth(1);
  PaintPanel->SetBevelInner(TBevelCut::bvLowered);
  PaintPanel->SetBevelOuter(TBevelCut::bvLowered);
  PaintPanel->SetColor(clWindow);
  PaintPanel->SetTabOrder(0);

  PaintBox = new TPaintBox(this);
  PaintBox->SetName("PaintBox");
  PaintBox->SetParent(PaintPanel);
  PaintBox->SetAlign(TAlign::alClient);
  PaintBox->OnPaint = [this](TObject*) { PaintPreview(); };

  // The defaults the model library shares.
  settings_.Margin = 12;
  settings_.LineColor = kGreyLine;
  settings_.NodeFilter = 0;
  settings_.Background = 1;
  settings_.Architecture = 1;
  settings_.Lines = 1;
  LayoutPanel();
}

TOpenKorvDialog::~TOpenKorvDialog() { CloseHeld(); }

void TOpenKorvDialog::CloseHeld() { held_.reset(); }

// Places the controls from right to left. Each step uses the bounds set by the one before, so the
// order matters: picture, list, check box, then the label in what is left.
void TOpenKorvDialog::LayoutPanel() {
  const TRect r = PicturePanel->ClientRect();
  const int w = r.Width(), h = r.Height();
  // The picture takes 11/20 of the width, rounded: a panel 560 wide gives 6170 / 20 = 308. Its
  // left edge is then 560 - 308 - 10 = 242, and the list gets 222.
  const int paintWidth = int((int64_t(w) * 11 + 10) / 20);
  // The height is kept from going negative when the panel is very low.
  PaintPanel->SetBounds(w - paintWidth - 10, 25, paintWidth, std::max(0, h - 35));
  Adatok->SetBounds(10, 25, std::max(0, PaintPanel->Left() - 10 - 10), PaintPanel->Height());
  PreviewCheck->SetLeft(PaintPanel->Left() + PaintPanel->Width() - PreviewCheck->Width());
  AdatokCimke->SetWidth(std::max(0, PreviewCheck->Left() - 5 - AdatokCimke->Left()));
}

bool TOpenKorvDialog::Execute() {
  // Reset for each run, since the same dialog object may be executed again and must wait for its
  // window once more.
  previewReady_ = false;
  Panel = PicturePanel;
  LayoutPanel();
  // The picture is first drawn once the dialog has appeared.
  OnAfterShow = [this](TObject*) {
    previewReady_ = true;
    PaintBox->Invalidate();
  };
  bool ok = false;
  try {
    ok = TTransOpenDialog::Execute();
  } catch (...) {
    // The stream is released on the way out of an exception too, so the file does not stay open
    // after a failed dialog.
    CloseHeld();
    throw;
  }
  CloseHeld();
  Application->CancelHint();
  return ok;
}

void TOpenKorvDialog::SelectionChange() {
  const std::string name = FileName;
  std::error_code ec;
  // The error_code form does not throw. A folder, an empty name or one that does not exist returns
  // here and leaves the present preview and held file as they are.
  if (name.empty() || !std::filesystem::is_regular_file(name, ec) || ec) return;
  lastSelected_ = name;
  TCanvas* c = AdatokCimke->Canvas();
  // Shortens the path to the label's width, which needs a canvas for measuring; without one only
  // the file name is shown.
  AdatokCimke->SetCaption(c ? TDirCombo::MinimizeName(name, *c, AdatokCimke->Width() - 4)
                            : std::filesystem::path(name).filename().string());
  if (PreviewCheck->Checked()) {
    // Cleared before the attempt, so a file that fails to open leaves an empty background and not
    // the picture of the model before it.
    hasPicture_ = false;
    bool opened = false;
    try {
      // A file read only as far as it is whole is no model to show; a
      // shipped sample is shown from a copy, so nothing is written beside it.
      opened = (IsShippedSample(name) ? OpenSampleCopy(*preview_, name) : preview_->OpenSilently(name)) &&
               preview_->ModelFile() && !preview_->ModelFileCut();
    } catch (...) {
      opened = false;
    }
    if (opened) {
      // The facts are taken only after a successful open, because they are read from preview_
      // itself.
      const std::vector<std::string> rows = OpenDialogFactRows(CollectModelInfo(*preview_));
      Adatok->Items()->Clear();
      for (const std::string& row : rows) Adatok->Items()->Add(row);
      hasPicture_ = true;
    }
    PaintBox->Invalidate();
  }
  // The hold on the earlier selection ends before the new file is opened.
  CloseHeld();
  // Only a plain file is held: opening a pipe would wait for a writer.
  if (!sys::FileExists(name)) return;
  auto f = std::make_unique<std::ifstream>(name, std::ios::binary);
  if (f->is_open()) held_ = std::move(f);
}

void TOpenKorvDialog::PreviewCheckClick() {
  if (PreviewCheck->Checked()) {
    Adatok->SetColor(clWindow);
    // The held stream is released before SelectionChange opens the same file for the preview. That
    // call then loads the current selection, which was passed over while the box was unchecked.
    CloseHeld();
    lastSelected_.clear();
    SelectionChange();
  } else {
    // Dropping hasPicture_ along with the rows makes a later check of the box load the model again
    // before anything is drawn.
    Adatok->Items()->Clear();
    hasPicture_ = false;
    PaintBox->Invalidate();
    Adatok->SetColor(clBtnFace);
  }
}

void TOpenKorvDialog::PaintPreview() {
  if (!previewReady_) return;
  TCanvas* c = PaintBox->Canvas();
  if (!c) return;
  const TRect r = PaintBox->ClientRect();
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = clWindow;
  c->FillRect(r);
  if (PreviewCheck->Checked()) {
    if (!hasPicture_) return;
    // Works on a copy, so the rectangle of this paint does not end up in the shared settings.
    TPreviewParams p = settings_;
    p.Rect = r;
    BuildPreview(*preview_, state_, p);
    DrawPreview(*preview_, state_, *c, "", p);
  } else {
    // With the preview off, two grey diagonals mark the area as unused.
    c->Pen.Color = clGray;
    c->MoveTo(r.Left, r.Top);
    c->LineTo(r.Right, r.Bottom);
    c->MoveTo(r.Right, r.Top);
    c->LineTo(r.Left, r.Bottom);
  }
}

void TOpenKorvDialog::DrawFact(int index, TRect rect) {
  TCanvas* c = Adatok->Canvas();
  // The index is tested against the items because the text is fetched by it further down.
  if (!c || index < 0 || index >= Adatok->Items()->Count()) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = clWindow;
  c->FillRect(rect);
  c->Font.Name = Adatok->Font().Name;
  c->Font.SetHeight(-11);
  c->Font.Color = kNavy;
  c->Font.Style = 0;
  std::string text = Adatok->Items()->Strings(index);
  bool italic = false;
  // These two marks belong to the open dialog's rows. ParseInfoRow does not know them, so they
  // must go first or they would hide an "x" or "#" behind them.
  if (!text.empty() && (text[0] == 'i' || text[0] == 'b')) {
    italic = text[0] == 'i';
    text.erase(0, 1);
  }
  const TInfoRowParts row = ParseInfoRow(text);
  if (italic) c->Font.Style = fsItalic;
  if (row.GreyLabel || italic) c->Font.Color = clGray;
  // The second row is bold whatever its marks; this replaces an italic style set above but keeps
  // the colour.
  if (index == 1) c->Font.Style = fsBold;
  c->Brush.Style = TBrushStyle::bsClear;
  c->TextOut(rect.Left + 3, rect.Top + (rect.Height() - c->TextHeight(row.Label)) / 2, row.Label);
  if (!row.Value.empty()) {
    // Set after the label is drawn, so "#Lines:@14" has a navy label and a grey value.
    if (row.GreyValue) c->Font.Color = clGray;
    // The text width is subtracted so that all values end 6 pixels from the right edge.
    c->TextOut(rect.Right - 6 - c->TextWidth(row.Value), rect.Top + 2, row.Value);
  }
  // The line lies on the top edge of this row and so divides it from the one above.
  if (row.Separator) {
    c->Pen.Color = clGray;
    c->MoveTo(rect.Left, rect.Top);
    c->LineTo(rect.Right - 5, rect.Top);
  }
}
