/*
 * Extends the base print form with a column of page controls and drives one TComposer, which lays
 * out, previews and prints the grids or a report. FormCreate makes the composer, FormShow
 * refreshes it, and the change handlers copy single control values into it and ask for a new
 * preview where the picture depends on them. FLayoutNeeded carries the request for a new page
 * layout to the next BuildPreview, which passes it on and clears it. On OK, FormClose hands over
 * all settings, fills the print list and prints. The composer does not exist before FormCreate, so
 * handlers that can run earlier test for it.
 */
#include "reports/TablePrintDialog.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "reports/PageViewWindow.h"
#include "reports/PrintFontDialog.h"
#include "reports/Printer.h"
#include "reports/Reporter.h"
#include "reports/TablePrintJob.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Program texts of the dialog.
constexpr int32_t kTablePrintTextCaption = 3813;
constexpr int32_t kTablePrintTextPage = 3814;
constexpr int32_t kTablePrintTextFirst = 3817;
constexpr int32_t kTablePrintTextLast = 3818;
constexpr int32_t kTablePrintTextSubtitle = 3819;
constexpr int32_t kTablePrintTextFonts = 3820;
constexpr int32_t kTablePrintTextPages = 3823;
constexpr int32_t kTablePrintTextAll = 3824;
constexpr int32_t kTablePrintTextCurrent = 3825;
constexpr int32_t kTablePrintTextRange = 3826;
constexpr int32_t kTablePrintTextRangeHint = 3827;
constexpr int32_t kTablePrintTextRangeExample = 3828;
constexpr int32_t kTablePrintTextPrevious = 3829;
constexpr int32_t kTablePrintTextNext = 3830;
constexpr int32_t kTablePrintTextEvery = 3831;
constexpr int32_t kTablePrintTextOdd = 3832;
constexpr int32_t kTablePrintTextEven = 3833;
constexpr int32_t kTablePrintTextBadRange = 3834;
constexpr int32_t kTablePrintTextErrorTitle = 1427;

// The column of the dialog's own controls, right of the printer dialog's.
constexpr int32_t kTablePrintColumnWidth = 200;

}  // namespace

// Build runs before the events are connected because FormCreate and FormShow write to the controls
// it makes. FComposer is still null when the constructor ends.
TfrmComposer::TfrmComposer(TComponent* AOwner) : TfrmPrintDlg(AOwner) {
  SetName("frmComposer");
  Build();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

TfrmComposer::~TfrmComposer() = default;

// Adds the controls to the finished base form. The column start is read before the client width
// grows, so it lies just right of the old edge.
void TfrmComposer::Build() {
  // The page choice, paging, subtitle and fonts go in a column of their own
  // at the right; the OK and Cancel buttons move along.
  const int32_t left = ClientWidth() + 4;
  // With a base width of 500 the column starts at 504, its controls are 184 wide and end at 688,
  // which leaves 12 free before the new edge at 700.
  const int32_t w = kTablePrintColumnWidth - 16;
  SetClientWidth(ClientWidth() + kTablePrintColumnWidth);
  for (TButton* b : {btnOK, btnCancel}) b->SetLeft(b->Left() + kTablePrintColumnWidth);

  ToolBar1 = MakeControl<TToolBar>(this, this, "ToolBar1", left, 12, w, 26);
  // A VCL toolbar aligns itself to the top of its parent by default, so the alignment is switched
  // off first and the bounds are set again after it.
  ToolBar1->SetAlign(TAlign::alNone);
  ToolBar1->SetBounds(left, 12, w, 26);
  ToolBar1->SetShowCaptions(true);
  const char* names[] = {"tbStart", "tbPrev", "tbNext", "tbFinal"};
  const char* captions[] = {"|<", "<", ">", ">|"};
  TToolButton** buttons[] = {&tbStart, &tbPrev, &tbNext, &tbFinal};
  // The loop index becomes the image index, and PagingClick passes that to GoToPage as the kind.
  // The three arrays must therefore keep the order first, previous, next, last (0 to 3).
  for (int i = 0; i < 4; ++i) {
    TToolButton* b = new TToolButton(this);
    b->SetName(names[i]);
    b->SetParent(ToolBar1);
    b->SetCaption(captions[i]);
    b->SetImageIndex(i);  // the paging kind
    b->SetShowHint(true);
    b->OnClick = [this](TObject* s) { PagingClick(s); };
    *buttons[i] = b;
  }
  ToolBar1->ArrangeButtons();
  laPage = MakeControl<TLabel>(this, this, "laPage", left, 42, w, 16);
  laPage->OnClick = [this](TObject* s) { laPageClick(s); };
  btnFonts = MakeControl<TButton>(this, this, "btnFonts", left, 64, w, 25);
  btnFonts->OnClick = [this](TObject* s) { btnFontsClick(s); };

  gbMegj2 = MakeControl<TGroupBox>(this, this, "gbMegj2", left, 98, w, 62);
  laMegj2 = MakeControl<TLabel>(this, gbMegj2, "laMegj2", 8, 16, w - 16, 14);
  edMegj2 = MakeControl<TEdit>(this, gbMegj2, "edMegj2", 8, 32, w - 16, 22);
  edMegj2->OnChange = [this](TObject* s) { edMegj2Change(s); };

  laNyOld = MakeControl<TLabel>(this, this, "laNyOld", left, 170, w, 16);
  rbOsszes = MakeControl<TRadioButton>(this, this, "rbOsszes", left + 8, 190, w - 8, 20);
  rbAktualis = MakeControl<TRadioButton>(this, this, "rbAktualis", left + 8, 212, w - 8, 20);
  rbTartomany = MakeControl<TRadioButton>(this, this, "rbTartomany", left + 8, 234, w - 8, 20);
  // Each handler captures its own button and reacts only when that button is the checked one.
  for (TRadioButton* r : {rbOsszes, rbAktualis, rbTartomany})
    r->OnClick = [this, r](TObject* s) {
      if (r->Checked()) TartomanyClick(s);
    };
  laTartomany = MakeControl<TLabel>(this, this, "laTartomany", left + 8, 260, w - 8, 14);
  teTartomany = MakeControl<TEdit>(this, this, "teTartomany", left + 8, 276, w - 8, 22);
  coPP = MakeControl<TComboBox>(this, this, "coPP", left + 8, 304, w - 8, 22);
  coPP->SetStyle(TComboBoxStyle::csDropDownList);

  // These assignments replace the handlers on controls of the base form. The header, preview and
  // printer button handlers call the base version themselves; the others do not.
  cbFejlec->OnClick = [this](TObject* s) { cbFejlecClick(s); };
  cbPreview->OnClick = [this](TObject* s) { cbPreviewClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  edMegjegyzes->OnChange = [this](TObject* s) { edMegjegyzesChange(s); };
  edCopy->OnUpdate = [this](TObject* s) { edCopyChange(s); };
  dtpDatum->OnChange = [this](TObject* s) { edDatumChange(s); };
  edOldal->OnChange = [this](TObject* s) { edOldalChange(s); };
}

// ---- Interface ------------------------------------------------------------------------

void TfrmComposer::SetImageList(TImageList* images) {
  // Kept in the form as well, because the list may arrive before the composer exists; FormCreate
  // and FormShow hand it on.
  FImages = images;
  if (FComposer) FComposer->FImages = images;
}

// A negative count is taken as 0. Shrinking drops grids from the end, growing adds null slots, and
// the composer learns of either only through ApplyGrids.
void TfrmComposer::SetGridCount(int32_t n) {
  FGridCount = std::max(0, n);
  FGrids.resize(size_t(FGridCount), nullptr);
}

// The form keeps a plain pointer and never deletes the grid, so the grid must outlive its use
// here.
void TfrmComposer::SetGrid(TTmrDrawGrid* grid) {
  SetGridCount(1);
  FGrids[0] = grid;
}

void TfrmComposer::ApplyGrids() {
  if (FComposer) FComposer->SetGrids(FGrids);
}

// ---- Preview --------------------------------------------------------------------------

void TfrmComposer::BuildPreview() {
  if (!FComposer) return;
  TComposer& c = *FComposer;
  c.FMargins = FMargins;
  c.FComment = edMegjegyzes->Text();
  c.FFullHeader = cbFejlec->Checked();
  // The grids first, so that the subtitle reaches them.
  ApplyGrids();
  // SetComment takes the table subtitle, while the FComment field above holds the comment of the
  // page header. The two are easily mixed up.
  c.SetComment(edMegj2->Text());
  // The first argument says whether the pages must be laid out again. The page controls are
  // updated afterwards because they read the first and last page from the composer.
  FPreview.ShowMetafile(c.RenderPreviewPage(FLayoutNeeded, false));
  FLayoutNeeded = false;
  UpdatePageControls();
}

// Only marks the layout as stale. The caller still has to invalidate the preview, as btnFontsClick
// does.
void TfrmComposer::PageSetupChanged() { FLayoutNeeded = true; }

// PagingTarget turns the kind into a page within the laid-out range, then the preview is drawn
// again for that page.
void TfrmComposer::GoToPage(int32_t kind) {
  if (!FComposer) return;
  TComposer& c = *FComposer;
  const int32_t shown = c.FPreviewPage;
  const int32_t target = PagingTarget(kind, c.FFirstPage, c.FLastPage, shown);
  // A step that would stay on the shown page ends here without a redraw. A reset goes on
  // regardless, so that the preview is renewed.
  if (kind != pkReset && target == shown) return;
  c.SetPreviewPage(target);
  // Plain paging never lays the pages out again; a layout still pending
  // is kept for the next change.
  const bool keep = FLayoutNeeded;
  // The range begins at pkPrevious, so pkFirst and pkReset leave a pending layout switched on for
  // the redraw.
  const bool paging = kind >= pkPrevious && kind <= pkLast;
  if (paging) FLayoutNeeded = false;
  InvalidatePreview();
  // Lets the messages queued by the invalidation run before the preview is asked for.
  Application->ProcessMessages();
  if (cbPreview->Checked() && !FPaintSuspended) PreviewReady();
  // BuildPreview clears the flag, so without this a layout requested by PageSetupChanged before
  // the paging would be lost.
  if (paging) FLayoutNeeded = keep;
}

// All pages is the fallback, so it also holds while no radio button is checked.
TPageChoice TfrmComposer::PageChoice() const {
  if (rbAktualis->Checked()) return pcCurrentPage;
  if (rbTartomany->Checked()) return pcRange;
  return pcAllPages;
}

// Collects the state of the form, lets PageControlsState decide, and applies the answer. The rules
// for enabling and showing controls belong there, not here. It also works without a composer.
void TfrmComposer::UpdatePageControls() {
  TPageControlsInput in;
  in.HasComposer = FComposer != nullptr;
  in.PreviewOn = cbPreview->Checked();
  if (FComposer) {
    in.First = FComposer->FFirstPage;
    in.Last = FComposer->FLastPage;
    // Preview page 0 means that no page was chosen, so the page of the current row is taken. It is
    // then raised to the first page: with pages 3 to 7 and a result of 0, page 3 counts as shown.
    in.Shown = FComposer->FPreviewPage != 0 ? FComposer->FPreviewPage : FComposer->PageOfCurrentRow();
    if (in.Shown < in.First) in.Shown = in.First;
  }
  in.Choice = PageChoice();
  // An empty combo box has index -1, which counts as filter 0.
  in.Filter = std::max(0, coPP->ItemIndex());
  in.RangeText = teTartomany->Text();
  const TPageControlsState s = PageControlsState(in);

  laPage->SetCaption(Format(ProgramText(kTablePrintTextPage), s.LabelPage, s.LabelPages));
  laPage->SetVisible(s.LabelVisible);
  ToolBar1->SetVisible(s.ToolBarVisible);
  tbStart->SetEnabled(s.FirstEnabled);
  tbPrev->SetEnabled(s.PrevEnabled);
  tbNext->SetEnabled(s.NextEnabled);
  tbFinal->SetEnabled(s.LastEnabled);
  laNyOld->SetEnabled(s.HeadingEnabled);
  rbOsszes->SetEnabled(s.AllEnabled);
  rbAktualis->SetEnabled(s.CurrentEnabled);
  rbTartomany->SetEnabled(s.RangeEnabled);
  // Only a fall back to all pages is written to the radio buttons; other differences leave the
  // user's choice alone.
  if (s.Choice != in.Choice && s.Choice == pcAllPages) rbOsszes->SetChecked(true);
  laTartomany->SetEnabled(s.RangeLabelEnabled);
  teTartomany->SetEnabled(s.RangeTextEnabled);
  if (teTartomany->Text() != s.RangeText) teTartomany->SetText(s.RangeText);
  coPP->SetEnabled(s.FilterEnabled);
  // The count test matters before FormShow fills the list: with index -1, filter 0 and no items,
  // nothing is selected.
  if (coPP->ItemIndex() != s.Filter && coPP->Items()->Count() > s.Filter) coPP->SetItemIndex(s.Filter);
}

// Called for a print with the preview on, since the range refers to the pages of the last layout.
// The print list is already cleared when this returns false, so the caller must not print then.
bool TfrmComposer::ParsePageRange(const std::string& text) {
  if (!FComposer) return false;
  if (FillTablePrintList(*FComposer, true, text, std::max(0, coPP->ItemIndex()))) return true;
  ShowError(ProgramText(kTablePrintTextErrorTitle) + "|" + Format(ProgramText(kTablePrintTextBadRange), text));
  return false;
}

// ---- Events ---------------------------------------------------------------------------

void TfrmComposer::FormCreate(TObject* Sender) {
  TfrmPrintDlg::FormCreate(Sender);
  HelpContext = kTablePrintHelpContext;
  SetFormNumber(kPrintDlgFormNumber);
  SetCaption(ProgramText(kTablePrintTextCaption));
  btnFonts->SetCaption(ProgramText(kTablePrintTextFonts));
  tbStart->SetHint(ProgramText(kTablePrintTextFirst));
  tbPrev->SetHint(ProgramText(kTablePrintTextPrevious));
  tbNext->SetHint(ProgramText(kTablePrintTextNext));
  tbFinal->SetHint(ProgramText(kTablePrintTextLast));
  laMegj2->SetCaption(ProgramText(kTablePrintTextSubtitle));
  laNyOld->SetCaption(ProgramText(kTablePrintTextPages));
  laNyOld->Font().Name = Font().Name;
  laNyOld->Font().Style = TFontStyles(laNyOld->Font().Style | fsBold);
  laNyOld->Font().Changed();
  rbOsszes->SetCaption(ProgramText(kTablePrintTextAll));
  rbAktualis->SetCaption(ProgramText(kTablePrintTextCurrent));
  rbTartomany->SetCaption(ProgramText(kTablePrintTextRange));
  laTartomany->SetCaption(ProgramText(kTablePrintTextRange) + ":");
  // VCL hints have a short part for the popup before the bar and a long part after it; here the
  // popup also shows the example.
  const std::string hint = ProgramText(kTablePrintTextRangeHint) + "\n" + ProgramText(kTablePrintTextRangeExample) +
                           "|" + ProgramText(kTablePrintTextRangeHint);
  for (TControl* c : std::initializer_list<TControl*>{teTartomany, laTartomany}) {
    c->SetHint(hint);
    c->SetShowHint(true);
  }
  // In the VCL, checking a radio button from code fires its click, so UpdatePageControls may run
  // here while there is no composer yet.
  rbOsszes->SetChecked(true);
  teTartomany->SetText("");

  FComposer = std::make_unique<TComposer>(&Printer());
  FComposer->UpdateDevice();
  FComposer->FImages = FImages;
  const TPrintSides m = MarginFields();
  // Millimetres become whole tenths: 25.4 is stored as 254.
  for (size_t i = 0; i < 4; ++i) FComposer->FMargins[i] = int32_t(std::lround(m[i] * 10));
  FComposer->FComment = edMegjegyzes->Text();
  FComposer->FDate = GetDate();
  FComposer->FFirstPageNumber = edOldal->Value();
  // Remembers whether there is a comment, so that edMegjegyzesChange can tell when the header
  // changes its height.
  FHasComment = !edMegjegyzes->Text().empty();
  FLayoutNeeded = true;
  SetOutputs(kPrintOutputsPrinter);
  FLiveDrag = false;
  FFitPreview = false;
  laQual->SetVisible(false);
  coQual->SetVisible(false);
  // Creation resets to grid mode. A caller that wants a report must set this after creating the
  // form and before showing it, because FormShow reads it.
  FReporter = nullptr;
}

void TfrmComposer::FormShow(TObject* Sender) {
  TfrmPrintDlg::FormShow(Sender);
  // The page picture's bitmap takes the picture's size.
  db->ClearCanvas();
  // Filled anew at each show, so a second show does not double the entries.
  coPP->Items()->Clear();
  // The position in the list is the filter number handed to the range parser: 0 every page, 1 odd,
  // 2 even.
  for (int32_t t : {kTablePrintTextEvery, kTablePrintTextOdd, kTablePrintTextEven}) coPP->Items()->Add(ProgramText(t));
  coPP->SetItemIndex(0);
  UpdatePageControls();
  // Repeats part of FormCreate, because these values may have changed between creating and showing
  // the form.
  FComposer->FDate = GetDate();
  FComposer->FComment = edMegjegyzes->Text();
  FComposer->FImages = FImages;
  if (FReporter) FComposer->SetReporter(FReporter);
  else FComposer->FReporter = nullptr;
  // The subtitle belongs to tables, so its box is hidden while a report is printed.
  gbMegj2->SetVisible(FReporter == nullptr);
}

// Prints while the form is closing with OK. Each early return sets caNone first, which keeps the
// form open; any other result goes straight to the base handler.
void TfrmComposer::FormClose(TObject* Sender, TCloseAction& Action) {
  if (ModalResult() == mrOk && FComposer) {
    AskPrintFileName();
    ApplyGrids();
    // AskPrintFileName reports a cancelled choice through this special name, so it must be tested
    // before the name reaches the composer.
    if (FPrintFileName == kPrintFileCancelled) {
      Action = TCloseAction::caNone;
      return;
    }
    TComposer& c = *FComposer;
    c.FOwnerWindow = this;
    TTablePrintSettings s;
    s.MarginsMm = MarginFields();
    s.FirstPageNumber = edOldal->Value();
    s.Copies = std::max(1, edCopy->ValueInt());
    s.Subtitle = edMegj2->Text();
    s.Comment = edMegjegyzes->Text();
    s.Date = GetDate();
    s.PrintFile = FPrintFileName;
    s.AppendToFile = FAppendToFile;
    // Has to come before the print, as it writes the margins, numbering, copies and target into
    // the composer.
    ApplyTablePrintSettings(c, s);
    if (cbPreview->Checked()) {
      if (!ParsePageRange(teTartomany->Text())) {
        // Puts the user back into the range text, but only if it can take the focus.
        if (teTartomany->Enabled() && teTartomany->CanFocus()) teTartomany->SetFocus();
        Action = TCloseAction::caNone;
        return;
      }
    } else {
      c.FPrintList->Clear();
    }
    if (!c.Print()) {
      Action = TCloseAction::caNone;
      return;
    }
    // The next print continues the numbering.
    edOldal->SetValue(edOldal->Value() + TablePrintPageCount(c));
    FPrintFileName.clear();
  }
  TfrmPrintDlg::FormClose(Sender, Action);
}

void TfrmComposer::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  TfrmDefault::FormKeyDown(Sender, Key, Shift);
  // Keys with Shift, Ctrl or Alt keep their usual meaning, and without a visible toolbar there is
  // nothing to page through.
  if (Shift != 0 || !ToolBar1->Visible()) return;
  int32_t kind = -2;
  switch (Key) {
    case VK_PRIOR: kind = pkPrevious; break;
    case VK_NEXT: kind = pkNext; break;
    case VK_END: kind = pkLast; break;
    case VK_HOME: kind = pkFirst; break;
    default: return;
  }
  GoToPage(kind);
  // A zero key counts as handled, so the focused control does not act on it too.
  Key = 0;
}

void TfrmComposer::btnFontsClick(TObject*) {
  auto* fonts = NewForm<TfrmFont>(this);
  // The result is read before the form is freed.
  const bool ok = fonts->ShowModal() == mrOk;
  fonts->Free();
  if (!ok || !FComposer) return;
  FComposer->LoadFonts();
  // Other fonts change the heights of the text, so the page breaks must be found again.
  PageSetupChanged();
  InvalidatePreview();
}

void TfrmComposer::Button1Click(TObject* Sender) {
  TfrmPrintDlg::Button1Click(Sender);
  if (!FComposer) return;
  // Another printer or paper: the page geometry is read again.
  FComposer->UpdateDevice();
  FComposer->InvalidateLayout(false);
}

void TfrmComposer::cbFejlecClick(TObject* Sender) {
  TfrmPrintDlg::cbFejlecClick(Sender);
  if (FComposer) FComposer->FFullHeader = cbFejlec->Checked();
  InvalidatePreview();
}

void TfrmComposer::cbPreviewClick(TObject* Sender) {
  TfrmPrintDlg::cbPreviewClick(Sender);
  // The first preview lays the pages out before the page controls read them.
  if (cbPreview->Checked() && !FPaintSuspended) PreviewReady();
  UpdatePageControls();
  GoToPage(pkReset);
  FLayoutNeeded = false;
}

void TfrmComposer::edCopyChange(TObject*) {
  // Zero or negative copies count as one, the same floor that FormClose uses.
  if (FComposer) FComposer->FCopies = std::max(1, edCopy->ValueInt());
}

void TfrmComposer::edDatumChange(TObject*) {
  if (FComposer) FComposer->FDate = GetDate();
}

void TfrmComposer::edOldalChange(TObject*) {
  if (FComposer) FComposer->FFirstPageNumber = edOldal->Value();
}

void TfrmComposer::edMegjegyzesChange(TObject*) {
  if (!FComposer) return;
  FComposer->FComment = edMegjegyzes->Text();
  // The header grows or shrinks by the comment line.
  if (FHasComment != !edMegjegyzes->Text().empty()) {
    FHasComment = !FHasComment;
    PageSetupChanged();
  }
  InvalidatePreview();
}

void TfrmComposer::edMegj2Change(TObject*) {
  if (!FComposer) return;
  FComposer->SetComment(edMegj2->Text());
  // Same test as for the header comment: a new layout is needed only when the subtitle appears or
  // disappears.
  if (FHasSubtitle != !edMegj2->Text().empty()) {
    FHasSubtitle = !FHasSubtitle;
    PageSetupChanged();
  }
  InvalidatePreview();
}

void TfrmComposer::TartomanyClick(TObject*) { UpdatePageControls(); }

void TfrmComposer::PagingClick(TObject* Sender) {
  // The image index holds the paging kind given in Build; a sender that is not a tool button is
  // ignored.
  if (auto* b = dynamic_cast<TToolButton*>(Sender)) GoToPage(b->ImageIndex());
}

void TfrmComposer::laPageClick(TObject*) {
  const TMetafile* page = FPreview.Metafile();
  // There is no picture until a preview has been made, and then the click does nothing.
  if (!page) return;
  // Without a main window this form becomes the owner instead.
  TComponent* owner = Application && Application->MainForm() ? static_cast<TComponent*>(Application->MainForm()) : this;
  auto* view = NewForm<TfrmPreview>(owner);
  view->SetPage(page);
  view->ShowModal();
  view->Free();
}
