/*
 * Runs the modal window in which reports are arranged: a tree of reports and items, a page for the
 * selected item and a picture gallery. Tree nodes carry a report number or an item position in
 * Data; editing commands turn the selection into these numbers, change the TReporter, refill the
 * tree and select a node again. Selecting a node commits the old page and loads the new one.
 * WM_REPORT_INIT, posted when the window is shown, starts an undo session that FormClose commits
 * on OK and rolls back otherwise. A store that is absent or failed to load makes the window
 * read-only.
 */
#include "reports/ReportWindow.h"
#include "model/core/ModelRecords.h"
#include "reports/ReportGalleryView.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "reports/GridManager.h"
#include "reports/PrintDialogSettings.h"
#include "reports/ReportEditor.h"
#include "reports/Printer.h"
#include "reports/ReportItemMoves.h"
#include "reports/ReportNames.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTree.h"
#include "reports/ReportTemplateDialog.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/TablePrintDialog.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmTablaFormatum.h"
#include "ui/controls/SajatGrid.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

// Set by ShowReportWindow for as long as the window runs, and null otherwise. The window is owned
// by that function, not by this pointer.
TfrmReport* frmReport = nullptr;

namespace {

// Program texts of the window.
constexpr int32_t kReportWindowCaptionText = 5236;
constexpr int32_t kReportWindowAddReportText = 5295, kReportWindowAddReportHint = 5296;
constexpr int32_t kReportWindowRenameText = 919;
constexpr int32_t kReportWindowReportDeleteText = 5256, kReportWindowReportClearText = 5257;
constexpr int32_t kReportWindowDeleteImagesText = 5292;
constexpr int32_t kReportWindowPageBreakText = 5240, kReportWindowPageBreakHint = 5254;
constexpr int32_t kReportWindowAddTextText = 5244, kReportWindowAddTextHint = 5245;
constexpr int32_t kReportWindowDeleteText = 222, kReportWindowDeleteHint = 5255;
constexpr int32_t kReportWindowUpText = 5252, kReportWindowUpHint = 5250;
constexpr int32_t kReportWindowDownText = 5253, kReportWindowDownHint = 5251;
constexpr int32_t kReportWindowTemplateText = 5267;
constexpr int32_t kReportWindowRtfText = 5248, kReportWindowRtfHint = 5249;
constexpr int32_t kReportWindowPreviewText = 5246, kReportWindowPreviewHint = 5247;
constexpr int32_t kReportWindowPrintText = 287, kReportWindowPrintHint = 5301;
constexpr int32_t kReportWindowExitText = 1354;
constexpr int32_t kReportWindowReportMenuText = 3166, kReportWindowEditMenuText = 1356;
constexpr int32_t kReportWindowMoveText = 5310, kReportWindowCopyText = 5311;
constexpr int32_t kReportWindowConfirmText = 5316;
constexpr int32_t kReportWindowCancelText = 221, kReportWindowOkText = 908;
constexpr int32_t kReportWindowSaveTitle = 5279, kReportWindowRtfFilter = 2483;
constexpr int32_t kReportWindowCopyProgress = 5289, kReportWindowRelocating = 5234;
constexpr int32_t kReportWindowNameLabel = 1837;
constexpr int32_t kReportWindowAddMessage = 5285, kReportWindowRenameMessage = 5286;
constexpr int32_t kReportWindowItemQuestion = 5314, kReportWindowReportQuestion = 5312;
constexpr int32_t kReportWindowClearQuestion = 5315, kReportWindowImagesQuestion = 5313;
constexpr int32_t kReportWindowNoPrinterTitle = 1427, kReportWindowNoPrinterText = 3270;
constexpr int32_t kReportWindowUndoName = 103;
constexpr int32_t kReportWindowRemarkText = 3725, kReportWindowTitleText = 3727;
constexpr int32_t kReportWindowTextPageText = 5269, kReportWindowEditText = 5268;
constexpr int32_t kReportWindowColumnsText = 2603;
constexpr int32_t kReportWindowOneEntity = 4042, kReportWindowEntities = 4041, kReportWindowFilterText = 4043;
constexpr int32_t kReportWindowPartsText = 897, kReportWindowMaterialsText = 893, kReportWindowSectionsText = 898;
constexpr int32_t kReportWindowLengthText = 3114, kReportWindowThicknessText = 3115;
// Indexed directly by a snapshot's MinMaxOption, so the order of the three ids is tied to the
// option values. The bound tested in ShowTableInfo has to follow the length of this array.
constexpr int32_t kReportWindowMinMaxTexts[] = {5231, 5233, 5232};
constexpr int32_t kReportWindowCoverDocText = 649;
constexpr int32_t kReportWindowColumnButtonText = 2603;
// Texts of this window's own: the notices of a store that could not be read
// and of a Cancel that cannot restore, and the failed RTF output.
constexpr int32_t kReportWindowReadOnlyText = 16080;
constexpr int32_t kReportWindowNoUndoText = 16081;
constexpr int32_t kReportWindowNoRtfText = 16082;
constexpr int32_t kReportWindowNoTemplateText = 16083;
constexpr int32_t kReportWindowRtfFailedTitle = 16084;

constexpr int32_t kReportWindowWidth = 880, kReportWindowHeight = 560;
constexpr int32_t kReportWindowMargin = 6;
constexpr int32_t kReportWindowTreeWidth = 270;
constexpr int32_t kReportWindowGalleryWidth = 230;
// Height kept free under the panes. The move buttons, the notice, the progress bar and the OK and
// Cancel buttons all have to fit in it.
constexpr int32_t kReportWindowBottom = 64;
constexpr int32_t kReportWindowToolHeight = 28;

std::string ReportWindowText(int32_t id) { return ProgramText(id); }

// A text of the table with its placeholders filled by the values as they stand.
std::string ReportWindowFormat(int32_t id, const std::vector<std::string>& args) {
  return FormatTextArgs(ProgramText(id), args);
}

// The caption without "&" markers and a trailing "...".
std::string ReportWindowPlain(std::string s) {
  // The markers go first, then the dots are tested at the very end of the string, so "&Rename..."
  // gives "Rename". Dots elsewhere in the text stay.
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0) s.resize(s.size() - 3);
  return s;
}

// Report number and position kept in a node's data.
void* ReportWindowData(int32_t v) { return reinterpret_cast<void*>(intptr_t(v)); }
// A null node gives 0, the same as a node without data. Report numbers and item positions both
// count from 1, so callers can read 0 as "none".
int32_t ReportWindowDataOf(const TTreeNode* n) { return n ? int32_t(reinterpret_cast<intptr_t>(n->Data)) : 0; }

// Small plain pictures for the tree: report, page break, table, text,
// picture, then the tables of the design windows (column, beam, steel, joint).
void ReportWindowFillImages(TImageList& list) {
  // The order is the image index that ReportTreeItem hands out: 0 for a report, 1 to 4 for the
  // item kinds, and 5 to 8 for tables whose icon value is 1 to 4. Inserting a colour in the middle
  // shifts the pictures of all kinds after it.
  static constexpr uint32_t kColours[] = {0x00806000, 0x00808080, 0x00008000, 0x00000000, 0x00800000,
                                          0x000060C0, 0x00C06000, 0x00606060, 0x000000A0};
  for (const uint32_t c : kColours) {
    std::vector<uint32_t> px(16 * 16, 0x00FFFFFF);
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) {
        // Each picture is a 12 by 12 box, from pixel 2 to 13 both ways, with a coloured edge.
        // Inside it lines run at y = 3, 6, 9 and 12 from x = 4 to 11, and the rest is nearly
        // white.
        const bool edge = y == 2 || y == 13 || x == 2 || x == 13;
        const bool line = (y % 3 == 0) && x > 3 && x < 12;
        px[size_t(y * 16 + x)] = edge || line ? c : 0x00F8F8F8;
      }
    list.AddPixels(16, 16, px.data());
  }
}

// Appends text in a colour (kRichAutoColor: the edit's own) to a document's
// last paragraph; "\n" starts a new paragraph.
void ReportWindowAppend(TRichDocument& doc, const std::string& text, uint32_t colour, int32_t sizeHalfPt = 0,
                        bool bold = false) {
  // The loop below writes into Paragraphs.back(), so an empty document needs its first paragraph
  // before anything else.
  if (doc.Paragraphs.empty()) doc.Paragraphs.emplace_back();
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    const std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // An empty part adds no run but its line break still counts: "a\n\nb" gives three paragraphs,
    // the middle one without text.
    if (!part.empty()) {
      TRichRun run;
      run.Format.FontName = doc.DefaultFont;
      // Sizes are in half points, so 16 means 8 pt. With 0 the run keeps the size its format
      // starts with.
      if (sizeHalfPt > 0) run.Format.SizeHalfPt = sizeHalfPt;
      run.Format.Bold = bold;
      run.Format.Color = colour;
      run.Text = part;
      doc.Paragraphs.back().Runs.push_back(run);
    }
    if (nl == std::string::npos) break;
    TRichParagraph next;
    // The new paragraph takes over the alignment of the one before. MakeCoverText depends on this,
    // as it centres just the first paragraph and adds the others through "\n".
    next.Align = doc.Paragraphs.back().Align;
    doc.Paragraphs.push_back(next);
    start = nl + 1;
  }
}

// A range end as the description shows it.
std::string ReportWindowNumber(double v) {
  char buffer[32];
  // "%g" keeps six significant digits and drops trailing zeros: 12.50 shows as 12.5, and 1234567
  // as 1.23457e+06.
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The blue byte is the high one in these colours, so 0x800000 is navy and not dark red.
constexpr uint32_t kReportWindowNavy = 0x800000;
constexpr uint32_t kReportWindowBlack = 0x000000;
constexpr uint32_t kReportWindowGray = 0x808080;

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

TfrmReport::TfrmReport(TComponent* AOwner, TModellViewDesktop* desktop)
    : TfrmDefault(AOwner), FDesktop(desktop ? desktop : TModellViewDesktop::Current()) {
  // FDesktop can still be null here when no desktop was passed and none is current, which is why
  // the methods that need the database test it first. The event handlers are attached after Build,
  // so the controls they use exist by then.
  SetName("frmReport");
  Build();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

TfrmReport::~TfrmReport() {
  // The pointer is cleared only if it refers to this window, so destroying another instance leaves
  // the running one registered.
  if (frmReport == this) frmReport = nullptr;
}

// The order of creation matters. The image list comes first because the actions and the tree take
// it, then the actions because the menus and the toolbar bind to them, and the menus before the
// tree because it takes PopupMenu1. Most captions stay empty until SetTexts fills them.
void TfrmReport::Build() {
  SetClientWidth(kReportWindowWidth);
  SetClientHeight(kReportWindowHeight);
  KeyPreview = true;

  imgGrid = new TImageList(this);
  imgGrid->SetName("imgGrid");
  ReportWindowFillImages(*imgGrid);

  BuildActions();
  BuildMenus();

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(TAlign::alTop);
  ToolBar1->SetHeight(kReportWindowToolHeight);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonWidth(92);
  // A null entry stands for a separator. The cast is needed because a bare nullptr in the braces
  // has another type than TAction*, and the list's element type could then not be deduced.
  for (TAction* a : {acAddReport, acAddText, acAddPageBreak, acDelete, static_cast<TAction*>(nullptr), acPreview,
                     static_cast<TAction*>(nullptr), acRTF, acPrint}) {
    auto* b = new TToolButton(this);
    b->SetParent(ToolBar1);
    if (a) {
      b->SetAction(a);
      b->SetAutoSize(true);
    } else {
      b->SetStyle(TToolButtonStyle::tbsSeparator);
    }
  }

  // The panes start at 28 + 6 = 34 and are 560 - 34 - 64 = 462 high. These are the design sizes;
  // the anchors set below adapt the controls when the window is resized.
  const int32_t top = kReportWindowToolHeight + kReportWindowMargin;
  const int32_t paneHeight = kReportWindowHeight - top - kReportWindowBottom;
  tvReport = new TTreeView(this);
  tvReport->SetName("tvReport");
  tvReport->SetParent(this);
  tvReport->SetBounds(kReportWindowMargin, top, kReportWindowTreeWidth, paneHeight);
  tvReport->SetAnchors(akLeft | akTop | akBottom);
  // Captions come from the store, so they cannot be typed over in the tree. A report name has to
  // pass the check in AskReportName.
  tvReport->ReadOnly = true;
  tvReport->HideSelection = false;
  // A right click also moves the selection, so the commands of the popup menu, which work on the
  // selected node, act on the node under the mouse.
  tvReport->RightClickSelect = true;
  tvReport->SetImages(imgGrid);
  tvReport->SetPopupMenu(PopupMenu1);
  tvReport->OnChange = [this](TObject* s, TTreeNode* n) { tvReportChange(s, n); };
  tvReport->OnChanging = [this](TObject* s, TTreeNode* n, bool& allow) { tvReportChanging(s, n, allow); };
  tvReport->OnEnter = [this](TObject* s) { tvReportEnter(s); };
  tvReport->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { tvReportKeyDown(s, k, sh); };
  tvReport->OnDblClick = [this](TObject* s) { tvReportDblClick(s); };
  tvReport->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    tvReportMouseDown(s, b, sh, x, y);
  };
  tvReport->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { tvReportMouseMove(s, sh, x, y); };
  // Each drag is accepted while it hovers. The drop handler below decides what the source was and
  // whether the drop changes anything.
  tvReport->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  tvReport->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) {
    // Gallery pictures and tree items are dropped on the same control, so the gallery is asked
    // first. Any other drop goes on to tvReportEndDrag as the move of an item.
    if (FPictureSide && FPictureSide->IsGalleryDrag(source)) {
      if (CanChange()) {
        TReportDropKind kind;
        int32_t r = 0, p = 0;
        TTreeNode* n = tvReport->GetNodeAt(x, y);
        if (!n) kind = TReportDropKind::OnEmpty;
        else if (n->Level() == 0) kind = TReportDropKind::OnReport, r = ReportWindowDataOf(n);
        else kind = TReportDropKind::OnItem, r = ReportWindowDataOf(n->Parent()), p = ReportWindowDataOf(n);
        if (kind == TReportDropKind::OnReport) p = 1;
        if (kind == TReportDropKind::OnEmpty) {
          // Dropping on empty space aims at the report with the highest number and at its last
          // item. With 4 items there, p is 4 and position 5 is selected afterwards.
          r = FReporter->ReportCount();
          p = FReporter->ItemCount(r);
        }
        // The edits of the open page are stored before the items shift. FillTree runs with the
        // selection handlers detached, so it would not commit them by itself.
        CommitPage();
        FPictureSide->InsertGalleryPictures(r, p);
        FillTree();
        SelectItem(r, p + 1);
        UpdateGalleryUsage();
      }
      // Stands outside the CanChange test, so the gallery's drag is ended even when nothing could
      // be inserted.
      FPictureSide->EndGalleryDrag();
      return;
    }
    tvReportEndDrag(s, tvReport, x, y);
  };
  tvReport->OnEndDrag = [this](TObject*, TObject* target, int, int) {
    // A drop elsewhere ends the drag without a move.
    if (target != tvReport) {
      FDragging = false;
      FDragNode = nullptr;
    }
  };
  tvReport->OnCustomDrawItem = [this](TObject* s, TTreeNode* n, TOwnerDrawState st, bool& d) {
    tvReportCustomDrawItem(s, n, st, d);
  };

  // The middle column takes what the tree and the gallery leave: it starts at 12 + 270 = 282 and
  // is 880 - 282 - 230 - 12 = 356 wide.
  const int32_t pageLeft = kReportWindowMargin * 2 + kReportWindowTreeWidth;
  const int32_t pageWidth = kReportWindowWidth - pageLeft - kReportWindowGalleryWidth - 2 * kReportWindowMargin;
  sbFel = new TSpeedButton(this);
  sbFel->SetName("sbFel");
  sbFel->SetParent(this);
  sbFel->SetBounds(kReportWindowMargin, kReportWindowHeight - kReportWindowBottom + 4, 28, 24);
  sbFel->SetAnchors(akLeft | akBottom);
  sbFel->SetCaption("\u25B2");
  sbFel->OnClick = [this](TObject* s) { sbFelClick(s); };
  sbLe = new TSpeedButton(this);
  sbLe->SetName("sbLe");
  sbLe->SetParent(this);
  sbLe->SetBounds(kReportWindowMargin + 32, kReportWindowHeight - kReportWindowBottom + 4, 28, 24);
  sbLe->SetAnchors(akLeft | akBottom);
  sbLe->SetCaption("\u25BC");
  sbLe->OnClick = [this](TObject* s) { sbLeClick(s); };

  Notebook1 = new TNotebook(this);
  Notebook1->SetName("Notebook1");
  Notebook1->SetParent(this);
  Notebook1->SetBounds(pageLeft, top, pageWidth, paneHeight);
  Notebook1->SetAnchors(akLeft | akTop | akRight | akBottom);
  // ShowPage uses the item kind itself as the page index, so the pages must be added in the order
  // of the kinds: page break, table, text, picture.
  for (const char* page : {"PageBreak", "Table", "Text", "Picture"}) Notebook1->Pages()->Add(page);
  Notebook1->SetPageIndex(rpPageBreak);

  TPage* tablePage = Notebook1->Page(rpTable);
  laGrid = new TLabel(this);
  laGrid->SetName("laGrid");
  laGrid->SetParent(tablePage);
  laGrid->SetBounds(4, 2, pageWidth - 8, 20);
  laGrid->SetAlign(TAlign::alTop);
  laGrid->Font().Style = TFontStyles(laGrid->Font().Style | fsBold);
  laGrid->Font().Color = clWindowText;
  gbGrid = new TGroupBox(this);
  gbGrid->SetName("gbGrid");
  gbGrid->SetParent(tablePage);
  gbGrid->SetBounds(4, 22, pageWidth - 8, 80);
  gbGrid->SetAlign(TAlign::alTop);
  laMegj = new TLabel(this);
  laMegj->SetName("laMegj");
  laMegj->SetParent(gbGrid);
  laMegj->SetBounds(8, 18, 80, 16);
  teMegj = new TEdit(this);
  teMegj->SetName("teMegj");
  teMegj->SetParent(gbGrid);
  teMegj->SetBounds(90, 16, pageWidth - 110, 22);
  // Leaving the field stores the remark at once. The selection need not change for that, so
  // CommitPage alone would store it later.
  teMegj->OnExit = [this](TObject* s) { teMegjExit(s); };
  btnOszlopok = new TButton(this);
  btnOszlopok->SetName("btnOszlopok");
  btnOszlopok->SetParent(gbGrid);
  btnOszlopok->SetBounds(8, 46, 110, 24);
  btnOszlopok->OnClick = [this](TObject* s) { btnOszlopokClick(s); };
  cbTitleRequired = new TCheckBox(this);
  cbTitleRequired->SetName("cbTitleRequired");
  cbTitleRequired->SetParent(gbGrid);
  cbTitleRequired->SetBounds(126, 48, pageWidth - 140, 20);
  cbTitleRequired->OnClick = [this](TObject* s) { cbTitleRequiredClick(s); };
  RichEdit1 = new TRichEdit(this);
  RichEdit1->SetName("RichEdit1");
  RichEdit1->SetParent(tablePage);
  RichEdit1->SetBounds(4, 108, pageWidth - 8, paneHeight - 112);
  RichEdit1->SetAlign(TAlign::alClient);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(TScrollStyle::ssVertical);
  RichEdit1->SetWordWrap(true);
  RichEdit1->Font().SetHeight(-10);

  TPage* textPage = Notebook1->Page(rpText);
  laTxt = new TLabel(this);
  laTxt->SetName("laTxt");
  laTxt->SetParent(textPage);
  laTxt->SetBounds(4, 4, 100, 18);
  laTxt->Font().Style = TFontStyles(laTxt->Font().Style | fsBold);
  laTxt->Font().Color = clWindowText;
  btnEdit = new TButton(this);
  btnEdit->SetName("btnEdit");
  btnEdit->SetParent(textPage);
  btnEdit->SetBounds(pageWidth - 92, 0, 88, 24);
  btnEdit->OnClick = [this](TObject* s) { btnEditClick(s); };
  reText = new TRichEdit(this);
  reText->SetName("reText");
  reText->SetParent(textPage);
  reText->SetBounds(0, 28, pageWidth, paneHeight - 28);
  reText->SetAnchors(akLeft | akTop | akRight | akBottom);
  reText->SetReadOnly(true);
  reText->SetScrollBars(TScrollStyle::ssVertical);

  pnlGallery = new TPanel(this);
  pnlGallery->SetName("pnlGallery");
  pnlGallery->SetParent(this);
  pnlGallery->SetBounds(kReportWindowWidth - kReportWindowGalleryWidth - kReportWindowMargin, top,
                        kReportWindowGalleryWidth, paneHeight);
  pnlGallery->SetAnchors(akTop | akRight | akBottom);
  pnlGallery->SetBevelOuter(TBevelCut::bvNone);
  pnlGallery->SetCaption("");

  // A hidden rich edit used as a work area. MakeCoverText lays out the cover in it, and print and
  // preview lend it to their composer.
  reFormatter = new TRichEdit(this);
  reFormatter->SetName("reFormatter");
  reFormatter->SetParent(this);
  reFormatter->SetBounds(0, 0, 600, 40);
  reFormatter->SetVisible(false);

  const int32_t bottomTop = kReportWindowHeight - kReportWindowBottom + 4;
  laNotice = new TLabel(this);
  laNotice->SetName("laNotice");
  laNotice->SetParent(this);
  laNotice->SetBounds(70, bottomTop + 4, kReportWindowWidth - 260, 18);
  laNotice->SetAnchors(akLeft | akBottom | akRight);
  laNotice->Font().Color = clRed;
  laNotice->SetCaption("");
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(70, bottomTop + 30, kReportWindowWidth - 260, 14);
  ProgressBar1->SetAnchors(akLeft | akBottom | akRight);
  laProgress = new TLabel(this);
  laProgress->SetName("laProgress");
  laProgress->SetParent(this);
  laProgress->SetBounds(70, bottomTop + 16, kReportWindowWidth - 260, 14);
  laProgress->SetAnchors(akLeft | akBottom | akRight);
  laProgress->SetCaption("");

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(kReportWindowWidth - 2 * (80 + kReportWindowMargin), bottomTop + 20, 80, 26);
  btnOK->SetAnchors(akRight | akBottom);
  btnOK->ModalResult = mrOk;
  // The button's ModalResult closes the window, and the page is committed on the click as well as
  // in FormClose. Committing twice does no harm, since a remark is written only when it differs
  // from the stored one.
  btnOK->OnClick = [this](TObject*) { CommitPage(); };
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(kReportWindowWidth - (80 + kReportWindowMargin), bottomTop + 20, 80, 26);
  btnCancel->SetAnchors(akRight | akBottom);
  btnCancel->ModalResult = mrCancel;
  // Escape then acts like this button, so it also ends the window without mrOk and leads to the
  // rollback in FormClose.
  btnCancel->Cancel = true;
}

void TfrmReport::BuildActions() {
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  ActionList1->Images = imgGrid;
  // Creates an action owned by the form and listed in ActionList1, where key 0 means no shortcut.
  // Captions and hints are left to SetTexts.
  auto action = [this](const char* name, TShortCut key, std::function<void(TObject*)> run) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->SetShortCut(key);
    a->OnExecute = std::move(run);
    return a;
  };
  acAddReport = action("acAddReport", 0, [this](TObject* s) { acAddReportExecute(s); });
  acRename = action("acRename", 0, [this](TObject* s) { acRenameExecute(s); });
  acReportDelete = action("acReportDelete", 0, [this](TObject* s) { acReportDeleteExecute(s); });
  acReportClear = action("acReportClear", 0, [this](TObject* s) { acReportClearExecute(s); });
  acDeleteImages = action("acDeleteImages", 0, [this](TObject* s) { acDeleteImagesExecute(s); });
  // Letter keys have virtual key codes equal to their capital letters, so 'B' can be combined with
  // the modifier flags directly.
  acAddPageBreak = action("acAddPageBreak", TShortCut(scCtrl | scAlt | 'B'),
                          [this](TObject* s) { acAddPageBreakExecute(s); });
  acAddText = action("acAddText", TShortCut(scCtrl | 'T'), [this](TObject* s) { acAddTextExecute(s); });
  acDelete = action("acDelete", TShortCut(scCtrl | VK_DELETE), [this](TObject* s) { acDeleteExecute(s); });
  // The move actions run the same handlers as the two arrow buttons, so the menu and the buttons
  // cannot drift apart.
  acMoveUp = action("acMoveUp", 0, [this](TObject* s) { sbFelClick(s); });
  acMoveDown = action("acMoveDown", 0, [this](TObject* s) { sbLeClick(s); });
  acTemplate = action("acTemplate", 0, [this](TObject* s) { acTemplateExecute(s); });
  acRTF = action("acRTF", TShortCut(scCtrl | 'W'), [this](TObject* s) { acRTFExecute(s); });
  acPreview = action("acPreview", VK_F3, [this](TObject* s) { acPreviewExecute(s); });
  acPrint = action("acPrint", TShortCut(scCtrl | 'P'), [this](TObject* s) { acPrintExecute(s); });
  acExit = action("acExit", 0, [this](TObject* s) { acExitExecute(s); });
  // One handler serves the whole list. It does its work on the turn of acAddReport and sets the
  // state of the other actions and controls along with it.
  ActionList1->OnUpdate = [this](TBasicAction* a, bool& handled) { ActionList1Update(a, handled); };
}

void TfrmReport::BuildMenus() {
  // Without an action the entry becomes a separator line, which is how the null entries in the
  // lists below take effect.
  auto item = [this](TMenuItem* parent, const char* name, TAction* a) {
    auto* m = new TMenuItem(this);
    if (name) m->SetName(name);
    if (a) m->SetAction(a);
    else m->SetCaption("-");
    parent->Add(m);
    return m;
  };
  auto submenu = [this](TMenuItem* parent, const char* name) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    parent->Add(m);
    return m;
  };
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  miReport = new TMenuItem(this);
  miReport->SetName("miReport");
  MainMenu1->Items()->Add(miReport);
  for (TAction* a : {acAddReport, acReportDelete, acRename, static_cast<TAction*>(nullptr), acTemplate, acRTF,
                     static_cast<TAction*>(nullptr), acPreview, acPrint, static_cast<TAction*>(nullptr), acExit})
    item(miReport, nullptr, a);
  miEdit = new TMenuItem(this);
  miEdit->SetName("miEdit");
  MainMenu1->Items()->Add(miEdit);
  miEdit->OnClick = [this](TObject* s) { miEditClick(s); };
  item(miEdit, nullptr, acAddText);
  item(miEdit, nullptr, acAddPageBreak);
  item(miEdit, nullptr, nullptr);
  item(miEdit, nullptr, acMoveUp);
  item(miEdit, nullptr, acMoveDown);
  // The move and copy submenus stay empty here. Their entries are one per target report and are
  // filled by FillMoveMenus when the parent menu opens.
  miMove = submenu(miEdit, "miMove");
  miCopy = submenu(miEdit, "miCopy");
  item(miEdit, nullptr, nullptr);
  miDelete = item(miEdit, "miDelete", acDelete);
  miConfirmDelete = submenu(miEdit, "miConfirmDelete");
  // The entry has no action because it switches FConfirmDelete and shows it as a check mark, which
  // miEditClick sets again on each opening.
  miConfirmDelete->OnClick = [this](TObject* s) { miConfirmDeleteClick(s); };
  item(miEdit, nullptr, nullptr);
  item(miEdit, nullptr, acReportClear);
  item(miEdit, nullptr, acDeleteImages);
  Gallery1 = new TMenuItem(this);
  Gallery1->SetName("Gallery1");
  MainMenu1->Items()->Add(Gallery1);
  SetMenu(MainMenu1);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  TMenuItem* root = PopupMenu1->Items();
  pmiMove = submenu(root, "pmiMove");
  pmiCopy = submenu(root, "pmiCopy");
  // A null entry is again a separator. The actions are the same objects as in the main menu, so
  // their captions, shortcuts and enabled states are shared.
  for (TAction* a : {acDelete, acRename, static_cast<TAction*>(nullptr), acPreview, static_cast<TAction*>(nullptr),
                     acAddReport, acAddPageBreak, acAddText, static_cast<TAction*>(nullptr), acReportClear,
                     acReportDelete})
    item(root, nullptr, a);
  PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
}

void TfrmReport::SetTexts() {
  // A hint id of 0 clears the hint. That is why plain, which derives the hint from the caption,
  // has to come after set for the same action.
  auto set = [](TAction* a, int32_t caption, int32_t hint) {
    a->SetCaption(ReportWindowText(caption));
    a->SetHint(hint > 0 ? ReportWindowText(hint) : std::string());
  };
  auto plain = [](TAction* a) { a->SetHint(ReportWindowPlain(a->Caption())); };
  set(acAddReport, kReportWindowAddReportText, kReportWindowAddReportHint);
  acRename->SetCaption(ReportWindowText(kReportWindowRenameText) + "...");
  set(acReportDelete, kReportWindowReportDeleteText, 0);
  plain(acReportDelete);
  set(acReportClear, kReportWindowReportClearText, 0);
  plain(acReportClear);
  set(acDeleteImages, kReportWindowDeleteImagesText, 0);
  plain(acDeleteImages);
  set(acAddPageBreak, kReportWindowPageBreakText, kReportWindowPageBreakHint);
  set(acAddText, kReportWindowAddTextText, kReportWindowAddTextHint);
  set(acDelete, kReportWindowDeleteText, kReportWindowDeleteHint);
  set(acMoveUp, kReportWindowUpText, kReportWindowUpHint);
  set(acMoveDown, kReportWindowDownText, kReportWindowDownHint);
  set(acTemplate, kReportWindowTemplateText, 0);
  set(acRTF, kReportWindowRtfText, kReportWindowRtfHint);
  set(acPreview, kReportWindowPreviewText, kReportWindowPreviewHint);
  acPrint->SetCaption(ReportWindowText(kReportWindowPrintText));
  // A hint of the form "short|long" has two parts: the one before the bar is for the popup hint,
  // the one after it for longer help such as a status line.
  acPrint->SetHint(ReportWindowPlain(acPrint->Caption()) + "|" + ReportWindowText(kReportWindowPrintHint));
  set(acExit, kReportWindowExitText, 0);
  miReport->SetCaption(ReportWindowText(kReportWindowReportMenuText));
  miEdit->SetCaption(ReportWindowText(kReportWindowEditMenuText));
  for (TMenuItem* m : {miMove, pmiMove}) {
    m->SetCaption(ReportWindowText(kReportWindowMoveText));
    m->Hint = ReportWindowPlain(m->Caption());
  }
  for (TMenuItem* m : {miCopy, pmiCopy}) {
    m->SetCaption(ReportWindowText(kReportWindowCopyText));
    m->Hint = ReportWindowPlain(m->Caption());
  }
  miConfirmDelete->SetCaption(ReportWindowText(kReportWindowConfirmText));
  // The arrow buttons copy the hints of the move actions, so this has to follow the set calls for
  // acMoveUp and acMoveDown.
  sbFel->SetHint(acMoveUp->Hint());
  sbLe->SetHint(acMoveDown->Hint());
  laMegj->SetCaption(ReportWindowText(kReportWindowRemarkText));
  cbTitleRequired->SetCaption(ReportWindowText(kReportWindowTitleText));
  btnOszlopok->SetCaption(ReportWindowText(kReportWindowColumnButtonText) + "...");
  laTxt->SetCaption(ReportWindowText(kReportWindowTextPageText));
  btnEdit->SetCaption(ReportWindowText(kReportWindowEditText));
  btnOK->SetCaption(ReportWindowText(kReportWindowOkText));
  btnCancel->SetCaption(ReportWindowText(kReportWindowCancelText));
}

void TfrmReport::FormCreate(TObject*) {
  SetFormNumber(kReportWindowFormNumber);
  // Each step down to the database may be missing. Without a desktop or a database there is no
  // reporter, and the window opens empty and read-only.
  TKorvDataBase* db = FDesktop ? FDesktop->Database.get() : nullptr;
  FReporter = db ? ModelReporter(*db) : nullptr;
  // A store that failed to load counts as read-only too, so the window does not write over
  // contents it could not read. FReporter stays set in that case and the reports can still be
  // listed.
  FReadOnly = !FReporter || FReporter->LoadFailed();
  if (FReporter) {
    // The template path comes from the settings where there are any, otherwise from the program's
    // own folder. FormClose writes the path back to the settings.
    FReporter->TemplateFile =
        ProgramSettings ? ProgramSettings->GetRTFTemplate() : sys::ExecutableFolder() + "NormalSablon.rtf";
    FReporter->OnAskFileName = [this](TReporter*, const std::string& report, std::string& fileName) {
      return AskRTFFileName(report, fileName);
    };
    // Both callbacks capture this window, and they are set before RelocateFiles so that a report
    // of progress during that call already finds the bar.
    FReporter->OnProgress = [this](TReporter*, const std::string& fileName, int32_t index, int32_t last) {
      ShowCopyProgress(fileName, index, last);
    };
    if (!FReadOnly) {
      laProgress->SetCaption(ReportWindowText(kReportWindowRelocating));
      // The guard empties the bar and its label when the block ends, also when RelocateFiles
      // leaves by an exception.
      TScopeExit finished{[this] {
        ProgressBar1->SetPosition(0);
        laProgress->SetCaption("");
      }};
      FReporter->RelocateFiles();
    }
  }
  SetTexts();
  TRTFParser parser;
  std::string message;
  // The styles' fonts are read once from the template. If it cannot be read, FTemplateStyles stays
  // as it was and the message is not shown, so the window still opens.
  if (FReporter && parser.ReadTemplate(FReporter->TemplateFile, message))
    for (int32_t k = 0; k < kReportTemplateStyleCount; ++k) parser.GetStyleFont(k, FTemplateStyles[size_t(k)]);
  // May be null, so each use of FPictureSide in this window is guarded by a test. Setup comes
  // after SetTexts and after the controls have been built.
  FPictureSide = CreatePictureSide();
  if (FPictureSide) FPictureSide->Setup();
  // Asking before an item is deleted is on again in each new window; the switch in the Edit menu
  // is not stored.
  FConfirmDelete = true;
}

std::unique_ptr<TReportPictureSide> TfrmReport::CreatePictureSide() {
  return NewReportPictureSide(*this);
}

void TfrmReport::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  TKorvDataBase* db = FDesktop ? FDesktop->Database.get() : nullptr;
  // A filter is created only if the model has none, and FCreatedFilter remembers it. FormDestroy
  // then takes away this one and leaves a filter that was there before.
  if (db && !ModelFilter(*db)) {
    EnsureModelFilter(*db);
    FCreatedFilter = true;
  }
  tvReport->Items()->Clear();
  // Keeps at least one report in a writable store, so that the commands have a report to work on.
  // This happens before the undo session begins.
  if (FReporter && !FReadOnly && FReporter->ReportCount() == 0) FReporter->AddDefaultReport();
  if (FPictureSide) FPictureSide->ForgetLoadedPicture();
  // The message is posted, not sent, so the tree is filled after the showing has finished.
  // tvReportChange ignores selections as long as the window is not visible.
  PostMessage(Handle(), WM_REPORT_INIT, 0, 0);
}

void TfrmReport::WndProc(TMessage& msg) {
  if (msg.Msg == WM_REPORT_INIT) {
    WMReportInit();
    return;
  }
  TfrmDefault::WndProc(msg);
}

void TfrmReport::WMReportInit() {
  // FormShow posts the message each time the window is shown. The flag makes sure that the session
  // begins and the tree is filled once, and without a reporter nothing is started.
  if (FInitDone || !FReporter) return;
  FInitDone = true;
  if (!FReadOnly) {
    // The session begins before MakeCoverText, so the writing of the cover falls inside it. The
    // modified mark is cleared last, so that opening the window does not count as a change by
    // itself.
    FSession.Begin(FDesktop, FReporter, ReportWindowText(kReportWindowUndoName));
    MakeCoverText();
    FReporter->SetModified(false);
  }
  FillTree();
  if (TTreeNode* first = tvReport->Items()->GetFirstNode()) {
    const int32_t r = ReportWindowDataOf(first);
    // The report is selected first, then its first item if it has one. An empty report leaves the
    // report node selected.
    SelectItem(r, 0);
    if (first->HasChildren()) SelectItem(r, 1);
  }
  if (FPictureSide) {
    FPictureSide->FillGallery();
    FPictureSide->SortGallery();
    FPictureSide->FillUnitList();
  }
  UpdateCaption();
  // Shown again explicitly, because the selection above was made before the gallery was filled.
  ShowPage(tvReport->Selected());
}

void TfrmReport::FormClose(TObject* Sender, TCloseAction& Action) {
  // Anything but mrOk counts as Cancel, closing by the window frame included.
  const bool ok = ModalResult() == mrOk;
  // Has to be read before RollBack, because the session is no longer pending in the same way once
  // it has been ended.
  const bool restoring = !ok && FSession.Pending();
  if (ok) {
    // The open page is committed before the session, so that a remark typed last belongs to what
    // OK keeps.
    CommitPage();
    FSession.Commit();
  } else {
    FSession.RollBack();
  }
  // The window's current report, unless Cancel put the reports back as
  // they were (with the current report they had).
  if (FReporter && !FReadOnly) {
    if (restoring) FReporter->SetCurrentReport(FSession.StartReport());
    else if (CurrentReport() > 0) FReporter->SetCurrentReport(CurrentReport());
  }
  TfrmDefault::FormClose(Sender, Action);
  if (FReporter && !FReadOnly) {
    // The grids are freed after the page has been committed and the base class has run. ShownGrid
    // asks the manager each time, so the window holds no pointer to them that could go stale.
    FReporter->GridManager().FreeGrids();
    FReporter->RemoveEmptyImagesFolder();
  }
  if (FPictureSide) FPictureSide->SaveSettings();
  // The template path is a program setting and not part of the undo session, so it is kept after
  // Cancel as well.
  if (ProgramSettings && FReporter) ProgramSettings->SetRTFTemplate(FReporter->TemplateFile);
}

void TfrmReport::FormDestroy(TObject*) {
  // The preview dialog is created at the first preview and reused after that, so it is freed here
  // and not where it is used.
  if (FPreviewDialog) {
    FPreviewDialog->Free();
    FPreviewDialog = nullptr;
  }
  TKorvDataBase* db = FDesktop ? FDesktop->Database.get() : nullptr;
  // Takes back only the filter that FormShow created. The flag is cleared afterwards, so a second
  // call changes nothing.
  if (FCreatedFilter && db) db->TakeElementFilter();
  FCreatedFilter = false;
}

// ---- The tree ----------------------------------------------------------------------------------

int32_t TfrmReport::CurrentReport() const {
  const TTreeNode* n = tvReport->Selected();
  // Without a selection, as after FillTree, the report with the highest number is meant. The
  // result is 0 if there is no reporter or no report, which callers catch with r < 1.
  if (!n) return FReporter ? FReporter->ReportCount() : 0;
  return n->Level() == 0 ? ReportWindowDataOf(n) : ReportWindowDataOf(n->Parent());
}

int32_t TfrmReport::CurrentPosition() const {
  // 0 stands for a selected report node as well as for no selection. Callers that must tell these
  // apart look at the node itself.
  const TTreeNode* n = tvReport->Selected();
  return n && n->Level() > 0 ? ReportWindowDataOf(n) : 0;
}

void TfrmReport::RebuildTree(const std::function<void(TTreeNodes*)>& fill) {
  // Runs a change of the nodes with the selection handlers detached, because deleting or adding
  // nodes would otherwise commit and load pages for nodes in between. Where the selected node
  // stood is kept first for RestoreTreeScroll. Afterwards nothing is selected, so the caller has
  // to select a node, usually through SelectItem.
  if (TTreeNode* n = tvReport->Selected()) {
    const TRect rect = n->DisplayRect(false);
    FScrollTop = rect.Top;
    FScrollRight = rect.Right;
  }
  const TTVChangedEvent change = tvReport->OnChange;
  const TTVChangingEvent changing = tvReport->OnChanging;
  tvReport->OnChange = nullptr;
  tvReport->OnChanging = nullptr;
  TTreeNodes* nodes = tvReport->Items();
  nodes->BeginUpdate();
  fill(nodes);
  nodes->EndUpdate();
  tvReport->SetSelected(nullptr);
  // Messages still waiting are handled while the handlers are off. Putting the handlers back first
  // would let late notices of the rebuild reach them.
  ProcessMessages();
  tvReport->OnChange = change;
  tvReport->OnChanging = changing;
}

void TfrmReport::FillTree() {
  // Rebuilds the whole tree from the store. All TTreeNode pointers taken before the call are
  // invalid after it, so callers keep report numbers and positions instead.
  RebuildTree([this](TTreeNodes* nodes) {
    nodes->Clear();
    if (FReporter)
      for (const TReportTreeReport& report : ReportTreeRows(*FReporter)) {
        TTreeNode* rn = nodes->AddObject(nullptr, report.Caption, ReportWindowData(report.Report));
        rn->SetImageIndex(kReportTreeReportImage);
        rn->SetSelectedIndex(kReportTreeReportImage);
        for (const TReportTreeItem& item : report.Items) {
          TTreeNode* in = nodes->AddChildObject(rn, item.Caption, ReportWindowData(item.Position));
          in->SetStateIndex(item.StateIndex);
          in->SetImageIndex(item.ImageIndex);
          in->SetSelectedIndex(item.ImageIndex);
        }
      }
    // All reports come back expanded, whatever the user had collapsed before.
    for (TTreeNode* rn = nodes->GetFirstNode(); rn; rn = rn->getNextSibling()) rn->SetExpanded(true);
  });
}

// Refreshes the items of the given reports and reuses the nodes that exist, so the other reports
// stay untouched. It is meant for changes that keep the set, names and order of the reports; if
// the report nodes do not match the store, it falls back to FillTree.
void TfrmReport::RefillReports(const std::vector<int32_t>& reports) {
  if (!FReporter) {
    FillTree();
    return;
  }
  // The report nodes must stand as a refill would make them.
  const std::vector<int32_t> order = ReportTreeOrder(*FReporter);
  std::vector<TTreeNode*> reportNodes;
  reportNodes.reserve(order.size());
  for (TTreeNode* rn = tvReport->Items()->GetFirstNode(); rn; rn = rn->getNextSibling()) reportNodes.push_back(rn);
  // The count is compared first, so the loop may index both lists by the same i. A report must
  // match in number and in caption to count as unchanged.
  bool same = reportNodes.size() == order.size();
  for (size_t i = 0; same && i < order.size(); ++i)
    same = ReportWindowDataOf(reportNodes[i]) == order[i] && reportNodes[i]->Text() == FReporter->GetReportName(order[i]);
  if (!same) {
    FillTree();
    return;
  }
  RebuildTree([&](TTreeNodes* nodes) {
    // The selected node may be among those deleted or rewritten below, so the selection is dropped
    // first.
    tvReport->SetSelected(nullptr);
    for (size_t i = 0; i < order.size(); ++i) {
      if (std::find(reports.begin(), reports.end(), order[i]) == reports.end()) continue;
      TTreeNode* rn = reportNodes[i];
      const TReportTreeReport report = ReportTreeRow(*FReporter, order[i]);
      // Surplus nodes go from the end, the rest are rewritten in place and missing ones are added.
      // A report that went from 5 items to 4 loses its last node and keeps four with new contents.
      const int32_t wanted = int32_t(report.Items.size());
      while (rn->Count() > wanted) rn->Item(rn->Count() - 1)->Delete();
      // When the existing nodes run out, a new one is appended as the last child. It has no next
      // sibling, so the remaining items are appended the same way and in order.
      TTreeNode* in = rn->getFirstChild();
      for (const TReportTreeItem& item : report.Items) {
        if (in) {
          // Only values that differ are written, which spares the control needless updates.
          if (in->Text() != item.Caption) in->SetText(item.Caption);
          in->Data = ReportWindowData(item.Position);
        } else {
          in = nodes->AddChildObject(rn, item.Caption, ReportWindowData(item.Position));
        }
        if (in->StateIndex() != item.StateIndex) in->SetStateIndex(item.StateIndex);
        if (in->ImageIndex() != item.ImageIndex) in->SetImageIndex(item.ImageIndex);
        if (in->SelectedIndex() != item.ImageIndex) in->SetSelectedIndex(item.ImageIndex);
        in = in->getNextSibling();
      }
    }
    for (TTreeNode* rn : reportNodes) rn->SetExpanded(true);
  });
}

// Selects item p of report r, or the report node if p is 0. If position p is missing among the
// items, the report node is selected and the result is false. A report without items gives true
// for any p, with its own node selected.
bool TfrmReport::SelectItem(int32_t r, int32_t p) {
  TTreeNode* rn = nullptr;
  for (TTreeNode* n = tvReport->Items()->GetFirstNode(); n; n = n->getNextSibling())
    if (ReportWindowDataOf(n) == r) {
      rn = n;
      break;
    }
  if (!rn) return false;
  TTreeNode* target = rn;
  bool found = true;
  if (p > 0 && rn->HasChildren()) {
    found = false;
    for (TTreeNode* c = rn->getFirstChild(); c; c = c->getNextSibling())
      if (ReportWindowDataOf(c) == p) {
        target = c;
        found = true;
        break;
      }
  }
  // This runs tvReportChanging and tvReportChange, which commit the old page and load the new one.
  // The store and the node data have to agree before this call, and keys of deleted items have to
  // be cleared.
  tvReport->SetSelected(target);
  target->MakeVisible();
  return found;
}

void TfrmReport::RestoreTreeScroll() {
  // The right edge is 0 until RebuildTree has saved the place of a selected node, so there is
  // nothing to restore before that.
  if (FScrollRight == 0) return;
  TTreeNode* n = tvReport->Selected();
  if (!n) return;
  // A node above the visible part is brought to the top edge, and one below it to 18 pixels above
  // the bottom: with a client height of 300, a saved top of 420 becomes 282.
  int32_t top = std::max(FScrollTop, 0);
  if (top > tvReport->ClientHeight()) top = tvReport->ClientHeight() - 18;
  n->MakeVisible();
  // The number of nodes bounds the loop, so it ends even if the wanted place cannot be reached
  // exactly.
  for (int guard = 0; guard < tvReport->Items()->Count(); ++guard) {
    const int32_t now = n->DisplayRect(false).Top;
    if (now == top) break;
    TTreeNode* topNode = tvReport->TopItem();
    if (!topNode) break;
    TTreeNode* next = nullptr;
    // The node has to come down, so the row just above the top one is made visible. That is the
    // last child of the previous sibling if it is expanded, else that sibling, or the parent for a
    // first child.
    if (now < top) {
      // Scroll up: the node before the top node in display order.
      if (TTreeNode* prev = topNode->getPrevSibling()) next = prev->Expanded() && prev->HasChildren() ? prev->GetLastChild() : prev;
      else next = topNode->Parent();
    } else {
      next = topNode->GetNextVisible();
    }
    if (!next) break;
    next->MakeVisible();
    const int32_t after = n->DisplayRect(false).Top;
    // Ends when a step moved nothing, as at the start of the list, or reached or passed the wanted
    // place, so the loop cannot swing back and forth.
    if (after == now || (now < top && after >= top) || (now > top && after <= top)) break;
  }
}

// Refreshes one item node after its content has changed. Position and number of items must be
// unchanged, because the node's Data is used as it stands.
void TfrmReport::UpdateNode(TTreeNode* node) {
  if (!node || node->Level() == 0 || !FReporter) return;
  const TReportTreeItem item = ReportTreeItem(*FReporter, ReportWindowDataOf(node->Parent()), ReportWindowDataOf(node));
  node->SetText(item.Caption);
  node->SetStateIndex(item.StateIndex);
  node->SetImageIndex(item.ImageIndex);
  node->SetSelectedIndex(item.ImageIndex);
}

void TfrmReport::tvReportCustomDrawItem(TObject*, TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
  // The handler sets just the font and the brush; the control still draws the node itself.
  defaultDraw = true;
  TCanvas* c = tvReport->Canvas();
  if (!c || !n || !FReporter) return;
  const bool enabled = tvReport->Enabled();
  if (n->Level() == 0) {
    c->Font.Style = TFontStyles(c->Font.Style | fsBold);
    c->Font.Color = enabled ? clNavy : clGray;
    return;
  }
  // Bold is taken away explicitly, in case the canvas still carries it from a report node.
  c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  const int32_t r = ReportWindowDataOf(n->Parent()), p = ReportWindowDataOf(n);
  if (state & odSelected) {
    c->Brush.Color = enabled ? clHighlight : clGray;
    c->Font.Color = enabled ? clHighlightText : tvReport->Color();
  } else {
    switch (FReporter->GetItemKind(r, p)) {
      case rikPageBreak: c->Font.Color = clGray; break;
      case rikPicture: c->Font.Color = clNavy; break;
      default: c->Font.Color = clBlack; break;
    }
    if (!enabled) c->Font.Color = clGray;
  }
  // Comes last so that a missing source shows red whatever was chosen above, also on a selected
  // node or in a disabled tree.
  if (!FReporter->ItemSourceExists(r, p)) c->Font.Color = clRed;
}

void TfrmReport::tvReportChanging(TObject*, TTreeNode*, bool& AllowChange) {
  AllowChange = true;
  // The old node's page and keys are still in place here. The later tvReportChange loads the new
  // page over them, so this is the last moment to store the remark or the picture page.
  CommitPage();
}

void TfrmReport::tvReportChange(TObject*, TTreeNode* Node) {
  // Selections made while the window is hidden load no page; WMReportInit calls ShowPage itself at
  // the end.
  if (!Visible()) return;
  FDragging = false;
  FDragNode = nullptr;
  UpdateCaption();
  ShowPage(Node);
}

void TfrmReport::ShowPage(TTreeNode* node) {
  if (!node || !FReporter) {
    FPageReport = 0;
    FPagePosition = 0;
    Notebook1->SetPageIndex(rpPageBreak);
    return;
  }
  // A report node has no page of its own and shows the page-break page. With both keys at 0,
  // CommitPage and btnEditClick find no table or text to work on.
  if (node->Level() == 0) {
    FPageReport = ReportWindowDataOf(node);
    FPagePosition = 0;
    FGridKey = 0;
    FTextKey = 0;
    Notebook1->SetPageIndex(rpPageBreak);
    return;
  }
  const int32_t r = ReportWindowDataOf(node->Parent()), p = ReportWindowDataOf(node);
  FPageReport = r;
  FPagePosition = p;
  // Both keys are cleared before the kind is looked at, so at most one is set afterwards, and it
  // belongs to the page on view.
  FGridKey = 0;
  FTextKey = 0;
  const TReportItemKind kind = FReporter->GetItemKind(r, p);
  laGrid->SetCaption(node->Text());
  Notebook1->SetPageIndex(int32_t(kind));
  // Setting the check box from code fires its click handler. The flag makes cbTitleRequiredClick
  // return at once, and the guard resets it however the loading ends.
  FLoadingPage = true;
  TScopeExit loaded{[this] { FLoadingPage = false; }};
  const int32_t key = FReporter->GetItemKey(r, p);
  switch (kind) {
    case rikTable: {
      FGridKey = key;
      teMegj->SetCaption(FReporter->GridManager().GetRemark(key));
      ShowTableInfo(key);
      break;
    }
    case rikText:
      FTextKey = key;
      FReporter->RTFManager().LoadText(key, *reText);
      break;
    case rikPicture:
      if (FPictureSide) FPictureSide->ShowPictureItem(key);
      break;
    default: break;
  }
}

void TfrmReport::tvReportEnter(TObject*) {
  ShowPage(tvReport->Selected());
  CommitPage();
}

void TfrmReport::tvReportKeyDown(TObject*, WORD& Key, TShiftState) {
  TTreeNode* n = tvReport->Selected();
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      // Return and Space fold or unfold a node. Items have no children, so nothing happens on
      // them.
      if (n && n->HasChildren()) n->SetExpanded(!n->Expanded());
      break;
    // Plain Delete works while the tree has the focus, next to the shortcut with Ctrl. The handler
    // is called directly, so it makes its own check that changes are allowed.
    case VK_DELETE: acDeleteExecute(tvReport); break;
    case VK_ADD:
      // On a report that is already expanded, plus expands all reports. A collapsed one is left to
      // the tree's own handling of the key, so pressing plus twice opens everything.
      if (n && n->Level() == 0 && n->Expanded()) {
        for (TTreeNode* r = tvReport->Items()->GetFirstNode(); r; r = r->getNextSibling()) r->SetExpanded(true);
        n->MakeVisible();
      }
      break;
    case VK_SUBTRACT:
      // The counterpart of plus: on a collapsed report, minus collapses all of them. On an item it
      // folds up the report around it and selects that report, since the item is no longer
      // visible.
      if (n && n->Level() == 0 && !n->Expanded()) {
        for (TTreeNode* r = tvReport->Items()->GetFirstNode(); r; r = r->getNextSibling()) r->SetExpanded(false);
      } else if (n && n->Level() > 0) {
        n->Parent()->SetExpanded(false);
        tvReport->SetSelected(n->Parent());
      }
      break;
    default: break;
  }
}

void TfrmReport::tvReportDblClick(TObject*) {
  TTreeNode* n = tvReport->Selected();
  // Text items open in the editor on a double click. btnEditClick works on FTextKey, which
  // ShowPage set when this node was selected.
  if (n && n->Level() > 0 && FReporter &&
      FReporter->GetItemKind(ReportWindowDataOf(n->Parent()), ReportWindowDataOf(n)) == rikText)
    btnEditClick(tvReport);
}

void TfrmReport::tvReportMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // Only the left button on an item prepares a drag. Report nodes, empty space and other buttons
  // clear the saved numbers, and FDragReport = 0 then means that there is nothing to drop.
  TTreeNode* n = Button == TMouseButton::mbLeft ? tvReport->GetNodeAt(X, Y) : nullptr;
  if (n && n->Level() > 0) {
    FDragPoint = TPoint{X, Y};
    FDragNode = n;
    FDragReport = ReportWindowDataOf(n->Parent());
    FDragPosition = ReportWindowDataOf(n);
  } else {
    FDragNode = nullptr;
    FDragReport = 0;
    FDragPosition = 0;
  }
  FDragging = false;
}

void TfrmReport::tvReportMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  if (!FDragNode || FDragging || !(Shift & ssLeft) || !CanChange()) return;
  // For whole pixels both tests mean the same: the drag begins once the mouse has moved 4 pixels
  // either way, so a slightly unsteady click does not start one.
  if (std::abs(X - FDragPoint.x) > 3 || std::abs(Y - FDragPoint.y) >= 4) {
    FDragging = true;
    tvReport->BeginDrag(true);
  }
}

void TfrmReport::tvReportEndDrag(TObject*, TObject* Target, int X, int Y) {
  // The guard clears the drag on every way out, but only after DropAt has read the dragged report
  // and position.
  TScopeExit cleared{[this] {
    FDragging = false;
    FDragNode = nullptr;
    FDragReport = 0;
    FDragPosition = 0;
  }};
  if (Target != tvReport || FDragReport == 0 || !CanChange()) return;
  DropAt(X, Y);
}

void TfrmReport::DropAt(int32_t X, int32_t Y) {
  // Finds what lies under the mouse and lets ReportDropMove work out the move from it. The store
  // is touched only if that gives a valid move.
  if (!FReporter || FDragReport == 0) return;
  TTreeNode* n = tvReport->GetNodeAt(X, Y);
  TReportDropKind kind = TReportDropKind::OnEmpty;
  int32_t t = 0, p = 0;
  if (n && n->Level() == 0) {
    kind = TReportDropKind::OnReport;
    t = ReportWindowDataOf(n);
  } else if (n) {
    kind = TReportDropKind::OnItem;
    t = ReportWindowDataOf(n->Parent());
    p = ReportWindowDataOf(n);
  }
  const TReportMove m = ReportDropMove(ReportSlots(*FReporter), FDragReport, FDragPosition, kind, t, p);
  if (!m.Valid) return;
  // Committed while the node data still match the store; after MoveItem the same position may be
  // another item.
  CommitPage();
  FReporter->MoveItem(m.Report, m.Position, m.ToPosition, m.ToReport);
  // Source and target may be the same report. Naming it twice is harmless, because RefillReports
  // just looks up whether a report is in the list.
  RefillReports({m.Report, m.ToReport});
  SelectItem(m.SelectReport, m.SelectPosition);
}

// ---- Pages -------------------------------------------------------------------------------------

void TfrmReport::CommitPage() {
  // Stores what the open page holds unsaved: the remark of a table or the state of the picture
  // page. Texts are read-only on their page and the check box writes at once, so they need nothing
  // here. Commands can call this freely, since an unchanged remark is not written again.
  if (!Visible() || !FReporter || FReadOnly) return;
  if (Notebook1->PageIndex() == rpTable && FGridKey > 0) {
    const std::string remark = teMegj->Caption();
    if (FReporter->GridManager().GetRemark(FGridKey) != remark) FReporter->GridManager().SetRemark(FGridKey, remark);
    // A grid already in memory gets the remark as well, so that it agrees with the stored one. If
    // none is loaded, there is nothing to bring up to date.
    if (TTmrDrawGrid* grid = ShownGrid()) grid->SetTableRemark(remark);
  } else if (Notebook1->PageIndex() == rpPicture && FPictureSide) {
    FPictureSide->CommitPicturePage();
  }
}

void TfrmReport::teMegjExit(TObject*) {
  // Does the same as the table part of CommitPage, but without asking for the page index; the key
  // alone tells that a table is shown.
  if (!Visible() || FReadOnly || FGridKey <= 0 || !FReporter) return;
  const std::string remark = teMegj->Caption();
  if (FReporter->GridManager().GetRemark(FGridKey) != remark) FReporter->GridManager().SetRemark(FGridKey, remark);
  if (TTmrDrawGrid* grid = ShownGrid()) grid->SetTableRemark(remark);
}

void TfrmReport::cbTitleRequiredClick(TObject*) {
  // Clicks caused by ShowPage loading the box are not the user's and must not be stored.
  if (FLoadingPage) return;
  CommitPage();
  if (!Visible() || FReadOnly || FGridKey <= 0 || !FReporter) return;
  const bool on = cbTitleRequired->Checked();
  TSnapshotRec rec{};
  // Written only if the record could be read and its flag differs, so a click handler that runs
  // without a real change leaves the store alone.
  if (FReporter->GridManager().GetInfo(FGridKey, rec) && (rec.TitleRequired != 0) != on)
    FReporter->GridManager().SetTitleRequired(FGridKey, on);
  if (TTmrDrawGrid* grid = ShownGrid()) grid->TitleRequired = on;
}

// The manager frees its grids when a report has been written or printed; the window keeps
// only the table's key and asks for the grid each time, never a pointer it may have freed.
TTmrDrawGrid* TfrmReport::ShownGrid() const {
  // Gives null when no table is shown or its grid is not in memory, so callers test the result
  // each time.
  return FReporter && FGridKey > 0 ? FReporter->GridManager().CachedGrid(FGridKey) : nullptr;
}

TTmrDrawGrid* TfrmReport::LoadShownGrid(int32_t key) {
  TGridManager& grids = FReporter->GridManager();
  TKorvDataBase* db = grids.DataBase();
  if (!db) return nullptr;
  // Not used by name: what counts is its lifetime. It is created before LoadGrid and destroyed
  // after the grid has been fetched, so it spans the whole loading.
  TGridRunState kept(*db, grids.Link());
  return grids.LoadGrid(key);
}

void TfrmReport::ShowTableInfo(int32_t key) {
  TGridManager& grids = FReporter->GridManager();
  TSnapshotRec rec{};
  grids.GetInfo(key, rec);
  btnOszlopok->Tag = key;
  // When btnOszlopokClick calls this method, FLoadingPage is not set. The click handler may then
  // run, but the box equals the stored flag, so it writes nothing.
  cbTitleRequired->SetChecked(rec.TitleRequired != 0);
  TTmrDrawGrid* grid = LoadShownGrid(key);
  TRichDocument doc;
  doc.DefaultFont = RichEdit1->DefAttributes().FontName;
  const int32_t size = 16;
  // A heading starts with a line break, so it opens a paragraph of its own after whatever was
  // written before.
  auto heading = [&](int32_t id) { ReportWindowAppend(doc, "\n" + ReportWindowText(id), kReportWindowNavy, size); };
  doc.Paragraphs.emplace_back();
  ReportWindowAppend(doc, ReportWindowText(kReportWindowColumnsText), kReportWindowNavy, size);
  doc.Paragraphs.emplace_back();
  if (grid) {
    bool first = true;
    // Column 0 is left out of the list, just as the column dialog leaves it out of its flags.
    for (size_t i = 1; i < grid->Columns.size(); ++i) {
      std::string caption = grid->Columns[i].Caption;
      // The bar is turned into a space so that a caption split by it reads as running text.
      if (const size_t bar = caption.find('|'); bar != std::string::npos) caption[bar] = ' ';
      caption = ExpandLetterEscapes(caption, false);
      if (!first) ReportWindowAppend(doc, ", ", kReportWindowBlack, size);
      // Hidden columns stay in the list but in grey, so the reader sees what could be switched on.
      ReportWindowAppend(doc, caption, grid->Columns[i].Visible ? kReportWindowBlack : kReportWindowGray, size);
      first = false;
    }
  }
  // Adds up the entities over the lists the snapshot has. With lists of 3 and 5 the text speaks of
  // 8; a sum of 0 writes nothing, and 1 has a wording of its own.
  int32_t sum = 0;
  for (int32_t k = 0; k < kGridListKinds; ++k)
    if (rec.EntityLists[k] > 0) sum += grids.FilterCount(key, k);
  if (sum > 0) {
    ReportWindowAppend(doc, "\n \n", kReportWindowBlack, size);
    ReportWindowAppend(doc, sum == 1 ? ReportWindowText(kReportWindowOneEntity)
                                     : ReportWindowFormat(kReportWindowEntities, {std::to_string(sum)}),
                       kReportWindowBlack, size);
    ReportWindowAppend(doc, "\n ", kReportWindowBlack, size);
  }
  TKorvDataBase* db = grids.DataBase();
  // The filter part appears when the table has a part set or took its rows from the filter. Names
  // are looked up in the model of now, so the database is needed.
  if (db && (rec.PartSet > 0 || rec.RowsFromFilter != 0)) {
    ReportWindowAppend(doc, "\n \n" + ReportWindowText(kReportWindowFilterText) + "\n ", kReportWindowBlack, size);
    // One layout for the three sets: a heading, then the names on one indented line, as "     A,
    // B". The caller passes the way to find a name, as parts, materials and sections keep theirs
    // in different places.
    auto names = [&](int32_t id, const std::vector<int32_t>& members, auto nameOf) {
      heading(id);
      std::string line = "     ";
      for (size_t i = 0; i < members.size(); ++i) line += (i ? ", " : "") + nameOf(members[i]);
      ReportWindowAppend(doc, "\n" + line, kReportWindowBlack, size);
    };
    if (rec.PartSet > 0)
      names(kReportWindowPartsText, grids.PartSet(key), [&](int32_t m) { return db->Parts().GetPartName(m); });
    if (rec.MaterialSet > 0)
      names(kReportWindowMaterialsText, grids.MaterialSet(key), [&](int32_t m) { return db->Materials().GetName(m); });
    if (rec.SectionSet > 0)
      names(kReportWindowSectionsText, grids.SectionSet(key), [&](int32_t m) { return db->Sections().GetName(m); });
    // Limits of 100 and 2500 come out as "100-2500" under their heading.
    auto range = [&](int32_t id, double from, double to) {
      heading(id);
      ReportWindowAppend(doc, "\n     " + ReportWindowNumber(from) + "-" + ReportWindowNumber(to), kReportWindowBlack, size);
    };
    if (rec.LengthRangeOn) range(kReportWindowLengthText, rec.LengthFrom, rec.LengthTo);
    if (rec.ThicknessRangeOn) range(kReportWindowThicknessText, rec.ThicknessFrom, rec.ThicknessTo);
  }
  // The option is described only for table ids from 2000 to 2999. The test against 2 keeps the
  // index inside the three texts.
  if (rec.TableId >= 2000 && rec.TableId <= 2999 && rec.MinMaxOption <= 2)
    ReportWindowAppend(doc, "\n\n" + ReportWindowText(kReportWindowMinMaxTexts[rec.MinMaxOption]), kReportWindowNavy,
                       size);
  RichEdit1->SetDocument(doc);
}

void TfrmReport::btnOszlopokClick(TObject*) {
  CommitPage();
  // In a read-only window no grid is fetched and so no dialog opens; the description is still
  // refreshed below.
  TTmrDrawGrid* grid = FGridKey > 0 && !FReadOnly ? LoadShownGrid(FGridKey) : nullptr;
  if (grid) {
    // The dialog has no owner, so the smart pointer alone frees it.
    std::unique_ptr<TfrmTablaFormatum> dialog(NewForm<TfrmTablaFormatum>(nullptr));
    dialog->SetGrid(grid);
    const TPoint at = gbGrid->Parent()->ClientToScreen(TPoint{gbGrid->Left(), gbGrid->Top()});
    dialog->SetBounds(at.x, at.y, dialog->Width(), dialog->Height());
    if (dialog->ShowModal() == mrOk) {
      // The flags leave out column 0: flag 0 belongs to Columns[1] and is stored as column 0 of
      // the snapshot. Both the loaded grid and the store are set, so they stay in step. The second
      // bound guards against more flags than columns.
      for (size_t i = 0; i < dialog->ShownFlags.size() && i + 1 < grid->Columns.size(); ++i) {
        grid->Columns[i + 1].Visible = dialog->ShownFlags[i];
        FReporter->GridManager().SetColumnVisible(FGridKey, int32_t(i), dialog->ShownFlags[i]);
      }
      grid->UpdateVisibleColumns(false);
    }
  }
  // Written anew so that the grey and black column names follow the choice.
  if (FGridKey > 0) ShowTableInfo(FGridKey);
}

void TfrmReport::MakeCoverText() {
  TKorvDataBase* db = FDesktop ? FDesktop->Database.get() : nullptr;
  // Writes the cover as four centred paragraphs: two project lines, a version line and the model's
  // file name. It runs each time the window is opened for writing, so the cover follows changed
  // project data.
  if (!db || !FReporter) return;
  TRichDocument doc;
  doc.DefaultFont = reFormatter->DefAttributes().FontName;
  TRichParagraph centred;
  centred.Align = TRichAlign::raCenter;
  doc.Paragraphs.push_back(centred);
  // The first project line is cut to 70 bytes and set in 16 pt; the sizes passed here and below
  // are half points.
  ReportWindowAppend(doc, db->ProjectData.First.Get().substr(0, 70), kRichAutoColor, 32, true);
  ReportWindowAppend(doc, "\n" + db->ProjectData.Second.Get(), kRichAutoColor, 24);
  const std::string version = FormatTextArgs(DocumentText(kReportWindowCoverDocText), {"7", "0", "2b"});
  ReportWindowAppend(doc, "\n" + version, kRichAutoColor, 12);
  ReportWindowAppend(doc, "\n" + std::filesystem::path(db->GetFileName()).filename().string(), kRichAutoColor, 16);
  // SetCoverText takes its text from a rich edit, so the document is first put into the hidden
  // one.
  reFormatter->SetDocument(doc);
  // Block 1 is the cover; a store whose first block is a text of the
  // engineer's keeps it rather than have it overwritten.
  TRTFManager& texts = FReporter->RTFManager();
  // The count is tested first, so the style of block 1 is not asked for in an empty store.
  if (texts.BlockCount() > 0 && texts.GetStyle(1) != kCoverTextStyle) return;
  texts.SetCoverText(*reFormatter);
}

// ---- Names -------------------------------------------------------------------------------------

bool TfrmReport::AskReportName(const std::string& title, const std::string& message, std::string& name) {
  const auto& input = TableHooks().InputFields;
  // The input dialog is a hook that may not be set; without it the question counts as cancelled.
  if (!input) return false;
  // Asks until the name is accepted or the user cancels. A refused entry stays in name and is
  // offered again, so name may have changed even when the result is false, and callers use it only
  // after true.
  for (;;) {
    std::vector<std::string> values;
    const int32_t result = input(title + "|" + message, {"e" + ReportWindowText(kReportWindowNameLabel) + "|" + name},
                                 values);
    if (result != mrOk || values.empty()) return false;
    name = values[0];
    // 0 means accepted. Any other result is itself the id of the text that gives the reason, and
    // the one for an existing name has a placeholder for it.
    const int32_t refusal = CheckReportName(*FReporter, name);
    if (refusal == 0) return true;
    ShowError(ReportWindowText(kReportNameTitleText) + "|" +
              (refusal == kReportNameExistsText ? ReportWindowFormat(refusal, {name}) : ReportWindowText(refusal)));
  }
}

void TfrmReport::acAddReportExecute(TObject*) {
  if (!FReporter || !CanChange()) return;
  CommitPage();
  std::string name;
  if (!AskReportName(ReportWindowText(kReportWindowAddReportText), ReportWindowText(kReportWindowAddMessage), name))
    return;
  const int32_t r = FReporter->AddReport(name);
  FillTree();
  // Without a valid number the tree is refilled but nothing is selected.
  if (r > 0) SelectItem(r, 0);
}

void TfrmReport::acRenameExecute(TObject*) {
  if (!FReporter || !CanChange()) return;
  // Read before the tree is refilled, because FillTree drops the selection these numbers come
  // from.
  const int32_t r = CurrentReport(), a = CurrentPosition();
  if (r < 1) return;
  CommitPage();
  std::string name = FReporter->GetReportName(r);
  if (!AskReportName(ReportWindowPlain(ReportWindowText(kReportWindowRenameText)),
                     ReportWindowFormat(kReportWindowRenameMessage, {FReporter->GetReportName(r)}), name))
    return;
  FReporter->RenameReport(r, name);
  // The tree is ordered by name, so the renamed report may move to another place and a full refill
  // is needed. It is found again by its number r.
  FillTree();
  SelectItem(r, a);
  UpdateCaption();
}

// ---- Deleting ----------------------------------------------------------------------------------

void TfrmReport::acDeleteExecute(TObject*) {
  TTreeNode* n = tvReport->Selected();
  if (!n || !FReporter || !CanChange()) return;
  const int32_t r = CurrentReport(), a = CurrentPosition();
  const std::string name = FReporter->GetReportName(r);
  if (n->Level() > 0) {
    // The switch for confirmation covers items only; deleting a report asks in any case. The "%s"
    // put in front takes the item's caption, and the report's name goes to the question's own
    // placeholder.
    if (FConfirmDelete &&
        !AskQuestion(ReportWindowText(kReportWindowDeleteText) + "|" +
                     FormatTextArgs("%s\r\n\r\n" + ReportWindowText(kReportWindowItemQuestion), {FReporter->GetItemCaption(r, a), name})))
      return;
    // Asked before deleting, since afterwards position a belongs to the next item or to none.
    const bool picture = FReporter->GetItemKind(r, a) == rikPicture;
    FReporter->DeleteItem(r, a);
    // SelectItem below commits the page that is still open. With the keys cleared it cannot write
    // a remark to the table just deleted.
    FGridKey = 0;
    FTextKey = 0;
    if (FPictureSide) FPictureSide->ForgetPictureItem();
    RefillReports({r});
    // The item count is taken after the deletion, so the position chosen fits the shortened
    // report.
    SelectItem(r, ReportPositionAfterDelete(FReporter->ItemCount(r), a));
    if (picture) UpdateGalleryUsage();
  } else {
    if (!AskQuestion(ReportWindowText(kReportWindowDeleteText) + "|" +
                     ReportWindowFormat(kReportWindowReportQuestion, {name}))) {
      SelectItem(r, a);
      return;
    }
    FReporter->DeleteReport(r);
    // The reports are kept from running out: deleting the last one leaves a fresh default report.
    if (FReporter->ReportCount() == 0) FReporter->AddDefaultReport();
    FGridKey = 0;
    FTextKey = 0;
    if (FPictureSide) FPictureSide->ForgetPictureItem();
    FillTree();
    // FillTree has left no node selected, so the page is emptied by hand. CurrentReport then falls
    // back to the report with the highest number.
    ShowPage(nullptr);
    UpdateCaption();
    UpdateGalleryUsage();
  }
  // Needs the selection made above to scroll to. After a report has been deleted nothing is
  // selected, and the call returns at once.
  RestoreTreeScroll();
}

void TfrmReport::acReportDeleteExecute(TObject*) {
  // Unlike acDelete, this command refuses to delete the only report. It also works when an item is
  // selected, and then deletes the report around it.
  if (!FReporter || !CanChange() || !tvReport->Selected() || FReporter->ReportCount() <= 1) return;
  const int32_t r = CurrentReport(), a = CurrentPosition();
  if (!AskQuestion(ReportWindowText(kReportWindowDeleteText) + "|" +
                   ReportWindowFormat(kReportWindowReportQuestion, {FReporter->GetReportName(r)}))) {
    // After a "no" the same node is selected again, so the tree stands as before the question.
    SelectItem(r, a);
    return;
  }
  FReporter->DeleteReport(r);
  FGridKey = 0;
  FTextKey = 0;
  if (FPictureSide) FPictureSide->ForgetPictureItem();
  FillTree();
  ShowPage(nullptr);
  UpdateCaption();
  UpdateGalleryUsage();
}

void TfrmReport::acReportClearExecute(TObject*) {
  if (!FReporter || !CanChange()) return;
  const int32_t r = CurrentReport(), a = CurrentPosition();
  if (r < 1) return;
  if (AskQuestion(ReportWindowText(kReportWindowDeleteText) + "|" +
                  ReportWindowFormat(kReportWindowClearQuestion, {FReporter->GetReportName(r)}))) {
    FReporter->ClearReport(r);
    // The items shown are gone, so the keys are cleared before SelectItem commits the page.
    FGridKey = 0;
    FTextKey = 0;
    if (FPictureSide) FPictureSide->ForgetPictureItem();
    FillTree();
    // The cleared report comes back as the last one.
    SelectItem(FReporter->ReportCount(), 0);
  } else {
    SelectItem(r, a);
  }
  UpdateGalleryUsage();
}

void TfrmReport::acDeleteImagesExecute(TObject*) {
  if (!FReporter || !CanChange()) return;
  const int32_t r = CurrentReport(), a = CurrentPosition();
  if (r < 1) return;
  if (AskQuestion(ReportWindowText(kReportWindowDeleteText) + "|" +
                  ReportWindowFormat(kReportWindowImagesQuestion, {FReporter->GetReportName(r)}))) {
    // Removes just the pictures of this report, so the table and text keys may stay, and only the
    // picture side has to forget its item.
    FReporter->DeleteItemsOfKind(rikPicture, r);
    if (FPictureSide) FPictureSide->ForgetPictureItem();
    FillTree();
    // The positions have shifted and the old one may be gone, so the report node is selected.
    SelectItem(r, 0);
  } else {
    SelectItem(r, a);
  }
  RestoreTreeScroll();
  UpdateGalleryUsage();
}

void TfrmReport::UpdateGalleryUsage() {
  if (FPictureSide) FPictureSide->UpdateGalleryUsage();
}

// ---- Adding ------------------------------------------------------------------------------------

void TfrmReport::acAddPageBreakExecute(TObject*) {
  if (!FReporter || !CanChange() || !tvReport->Selected()) return;
  CommitPage();
  const int32_t r = CurrentReport(), a = CurrentPosition();
  FReporter->AddPageBreak(r, a);
  FillTree();
  // Position a is selected again, and with a report node selected that is the report itself, since
  // a is 0.
  SelectItem(r, a);
}

void TfrmReport::acAddTextExecute(TObject*) {
  if (!FReporter || !CanChange() || !tvReport->Selected()) return;
  // Fixed before the editor opens. If the editor is cancelled, nothing has been committed or
  // changed yet.
  const int32_t r = CurrentReport(), a = CurrentPosition();
  std::string rtf;
  int32_t style = 0;
  if (!RunEditor(true, 0, rtf, style)) return;
  CommitPage();
  // AddText takes its content from a rich edit, so the result passes through reText. If it cannot
  // be loaded, no item is added.
  if (!reText->LoadRtf(rtf)) return;
  FReporter->AddText(r, a, *reText, style);
  FTextKey = FReporter->RTFManager().BlockCount();
  FillTree();
  // The new text is selected one place after the old selection: item 3 leads to 4, and a report
  // node, where a is 0, leads to item 1.
  SelectItem(r, a + 1);
}

void TfrmReport::btnEditClick(TObject*) {
  // The key is above 0 only while a text item is on view, so the double click and the button do
  // nothing elsewhere.
  if (!FReporter || !CanChange() || FTextKey <= 0) return;
  std::string rtf;
  int32_t style = FReporter->RTFManager().GetStyle(FTextKey);
  // The first style is passed by value and the last by reference, so one variable can serve both.
  // After Cancel it still holds the old style.
  if (!RunEditor(false, style, rtf, style)) return;
  CommitPage();
  if (!reText->LoadRtf(rtf)) return;
  FReporter->RTFManager().ReplaceText(FTextKey, *reText, style);
  // The text keeps its key and place, so refreshing this one node is enough and the selection
  // stays.
  UpdateNode(tvReport->Selected());
}

bool TfrmReport::RunEditor(bool newText, int32_t style, std::string& rtf, int32_t& chosenStyle) {
  auto* editor = NewForm<TfrmEditor>(this);
  // The editor is freed on each way out, so its results are copied into the caller's variables
  // before the method returns.
  TScopeExit freed{[editor] { editor->Free(); }};
  editor->FNewText = newText;
  if (!newText) editor->FStyle = style;
  if (editor->ShowModal() != mrOk) return false;
  rtf = editor->ResultRtf();
  // A negative style from the editor is stored as 0.
  chosenStyle = std::max(editor->ResultStyle(), 0);
  return true;
}

// ---- Moving and copying ------------------------------------------------------------------------

void TfrmReport::MoveSelected(int32_t direction) {
  TTreeNode* n = tvReport->Selected();
  if (!n || n->Level() == 0 || !FReporter || !CanChange()) return;
  const int32_t r = CurrentReport(), a = CurrentPosition();
  // The move is worked out on the slots of all reports, so it may lead into another report. That
  // is why the move carries its own source, target and selection, and why both reports are
  // refilled.
  const std::vector<TReportSlot> slots = ReportSlots(*FReporter);
  const TReportMove m = direction < 0 ? ReportMoveUp(slots, r, a) : ReportMoveDown(slots, r, a);
  if (!m.Valid) return;
  CommitPage();
  FReporter->MoveItem(m.Report, m.Position, m.ToPosition, m.ToReport);
  RefillReports({m.Report, m.ToReport});
  SelectItem(m.SelectReport, m.SelectPosition);
}

void TfrmReport::sbFelClick(TObject*) { MoveSelected(-1); }
void TfrmReport::sbLeClick(TObject*) { MoveSelected(+1); }

void TfrmReport::MoveSelectionTo(int32_t t) {
  TTreeNode* n = tvReport->Selected();
  // The target comes from a menu entry's Tag, so it is checked against the present number of
  // reports.
  if (!n || !FReporter || !CanChange() || t < 1 || t > FReporter->ReportCount()) return;
  CommitPage();
  const int32_t r = CurrentReport(), a = CurrentPosition();
  if (n->Level() > 0) {
    // The item goes to the end of report t. If t had 3 items, the moved one is number 4
    // afterwards, and the count read after the move selects it.
    FReporter->MoveItem(r, a, FReporter->ItemCount(t), t);
    FillTree();
    if (t != r) SelectItem(t, FReporter->ItemCount(t));
    else SelectItem(r, 0);
  } else {
    // With a report node selected, all of its items are moved to report t.
    FReporter->MoveAllItems(r, t);
    FillTree();
    SelectItem(t, FReporter->ItemCount(t));
  }
}

void TfrmReport::CopySelectionTo(int32_t t) {
  TTreeNode* n = tvReport->Selected();
  if (!n || !FReporter || !CanChange() || t < 1 || t > FReporter->ReportCount()) return;
  CommitPage();
  const int32_t r = CurrentReport(), a = CurrentPosition();
  FReporter->CopyItem(r, a, t);
  FillTree();
  // A copy within the same report leaves the selection on the source item. Otherwise the last item
  // of the target is selected.
  if (t == r && a > 0) SelectItem(r, a);
  else SelectItem(t, FReporter->ItemCount(t));
  UpdateGalleryUsage();
}

void TfrmReport::FillMoveMenus(TMenuItem* move, TMenuItem* copy) {
  if (!FReporter) return;
  // Both menus are filled from the same reports, and each entry's Tag gives the target that the
  // click handlers pass on.
  FReporter->FillReportMenu(*move, [this](TObject* s) { MoveMenuClick(s); }, 1);
  FReporter->FillReportMenu(*copy, [this](TObject* s) { CopyMenuClick(s); }, 1);
}

void TfrmReport::miEditClick(TObject*) {
  // Filled on each opening, since reports may have been added, renamed or deleted since the last
  // time.
  FillMoveMenus(miMove, miCopy);
  miConfirmDelete->SetChecked(FConfirmDelete);
}

void TfrmReport::PopupMenu1Popup(TObject*) { FillMoveMenus(pmiMove, pmiCopy); }

void TfrmReport::MoveMenuClick(TObject* Sender) {
  if (auto* m = dynamic_cast<TMenuItem*>(Sender)) MoveSelectionTo(m->Tag);
}

void TfrmReport::CopyMenuClick(TObject* Sender) {
  if (auto* m = dynamic_cast<TMenuItem*>(Sender)) CopySelectionTo(m->Tag);
}

void TfrmReport::miConfirmDeleteClick(TObject*) {
  FConfirmDelete = !FConfirmDelete;
  miConfirmDelete->SetChecked(FConfirmDelete);
}

// ---- Output ------------------------------------------------------------------------------------

void TfrmReport::acPrintExecute(TObject*) {
  if (!FReporter) return;
  CommitPage();
  ProcessMessages();
  if (!Printer().AnyPrinterReady()) {
    ShowError(ReportWindowText(kReportWindowNoPrinterTitle) + "|" + ReportWindowText(kReportWindowNoPrinterText));
    return;
  }
  // Declared before the guard that frees the dialog, so it runs after it. Printing may have freed
  // the grid on view, and ShowPage loads it again.
  TScopeExit shown{[this] { ShowPage(tvReport->Selected()); }};
  PrintDialogSettings().FirstPage = 1;
  auto* dialog = NewForm<TfrmComposer>(this);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  // The dialog and its composer each hold their own pointers to the database and the reporter, so
  // both are set before the dialog runs.
  dialog->FDataBase = &FReporter->Database();
  dialog->FComposer->FDataBase = dialog->FDataBase;
  dialog->SetImageList(imgGrid);
  dialog->FReporter = FReporter;
  dialog->FComposer->FReporter = FReporter;
  dialog->FComposer->FReportIndex = CurrentReport();
  dialog->FComposer->FFormatter = reFormatter;
  dialog->ShowModal();
}

void TfrmReport::acPreviewExecute(TObject*) {
  if (!FReporter) return;
  CommitPage();
  ProcessMessages();
  if (!Printer().AnyPrinterReady()) {
    ShowError(ReportWindowText(kReportWindowNoPrinterTitle) + "|" + ReportWindowText(kReportWindowNoPrinterText));
    return;
  }
  // This dialog is not shown here; it is kept for its composer, which the preview window draws
  // with. Later previews use it again, and only the values that can change are set anew.
  if (!FPreviewDialog) {
    FPreviewDialog = NewForm<TfrmComposer>(this);
    FPreviewDialog->FDataBase = &FReporter->Database();
    FPreviewDialog->FComposer->FDataBase = &FReporter->Database();
  }
  FPreviewDialog->SetImageList(imgGrid);
  FPreviewDialog->FReporter = FReporter;
  TComposer& composer = *FPreviewDialog->FComposer;
  composer.FReporter = FReporter;
  composer.FReportIndex = CurrentReport();
  // Starts the preview at the selected item; a selected report node gives 0.
  composer.FPreviewByItem = true;
  composer.FPreviewItem = CurrentPosition();
  composer.FFormatter = reFormatter;
  // The composer outlives this call, so the flag must not stay on for its next use. This guard
  // stands before the preview's, so the preview is freed first while the composer still exists.
  TScopeExit cleared{[&composer] { composer.FPreviewByItem = false; }};
  auto* preview = NewForm<TfrmReportPreview>(Owner());
  TScopeExit freed{[preview] { preview->Free(); }};
  preview->FComposer = &composer;
  preview->FTitle = FReporter->GetReportName(CurrentReport());
  preview->ShowModal();
}

void TfrmReport::acRTFExecute(TObject*) {
  if (!FReporter) return;
  CommitPage();
  // If the template is missing, the user gets a chance to pick one. The second test catches a
  // cancelled dialog or a path that does not exist either.
  if (!sys::FileExists(FReporter->TemplateFile)) acTemplateExecute(this);
  if (!sys::FileExists(FReporter->TemplateFile)) {
    ShowError(ReportWindowText(kReportWindowRtfFailedTitle) + "|" +
              ReportWindowFormat(kReportWindowNoTemplateText, {FReporter->TemplateFile}));
    return;
  }
  const int32_t r = CurrentReport();
  // Three outcomes are told to the user differently: a failure with an error text as an error, a
  // success with an error text as a warning, and a failure without a text not at all.
  const bool written = FReporter->WriteRTF(r);
  if (!written && !FReporter->LastError().empty())
    ShowError(ReportWindowText(kReportWindowRtfFailedTitle) + "|" +
              ReportWindowFormat(kReportWindowNoRtfText, {FReporter->LastError()}));
  // Written, but with tables left out: the engineer is told which.
  else if (written && !FReporter->LastError().empty())
    ShowWarning(ReportWindowText(kReportWindowRtfFailedTitle) + "|" + FReporter->LastError(), 0);
}

void TfrmReport::acTemplateExecute(TObject*) {
  if (!FReporter) return;
  FReporter->TemplateFile = ChooseReportTemplate(FReporter->TemplateFile);
}

std::string TfrmReport::ChooseReportTemplate(const std::string& current) {
  return RunReportTemplateDialog(this, current);
}

bool TfrmReport::AskRTFFileName(const std::string& report, std::string& fileName) {
  TSaveDialog dialog(this);
  dialog.Title = ReportWindowFormat(kReportWindowSaveTitle, {report});
  dialog.Filter = ReportWindowText(kReportWindowRtfFilter);
  dialog.Options = dialog.Options | ofOverwritePrompt;
  // The dialog opens in the folder of the suggested name. On Cancel the suggestion is returned
  // unchanged, together with false.
  dialog.InitialDir = std::filesystem::path(fileName).parent_path().string();
  dialog.FileName = fileName;
  dialog.DefaultExt = "rtf";
  if (!dialog.Execute()) return false;
  // The ending is forced to .rtf, so "plan.doc" becomes "plan.rtf".
  fileName = std::filesystem::path(dialog.FileName).replace_extension(".rtf").string();
  return true;
}

void TfrmReport::ShowCopyProgress(const std::string& fileName, int32_t index, int32_t last) {
  laProgress->SetCaption(ReportWindowFormat(kReportWindowCopyProgress, {fileName}));
  // At least 1, so that the bar has a valid range even when last is 0.
  ProgressBar1->SetMax(std::max(last, 1));
  ProgressBar1->SetPosition(index);
  // Drawn at once, because the copying keeps the program busy and ordinary paint messages would
  // wait until it is over.
  ProgressBar1->Repaint();
}

// Exit counts as OK and not as Cancel, so the changes are kept.
void TfrmReport::acExitExecute(TObject*) { btnOK->Click(); }

void TfrmReport::ActionList1Update(TBasicAction* Action, bool& Handled) {
  Handled = true;
  // The event comes for each action in turn. Doing the work on one of them sets everything once
  // per round instead of once per action.
  if (Action != acAddReport) return;
  const bool change = CanChange() && FReporter;
  const int32_t r = CurrentReport();
  const bool selected = tvReport->Selected() != nullptr;
  for (TAction* a : {acAddReport, acRename, acReportDelete, acDelete, acMoveUp, acMoveDown}) a->SetEnabled(change);
  // The test of change comes first and includes FReporter, so the item counts are not asked for
  // without a store.
  acReportClear->SetEnabled(change && FReporter->ItemCount(r) > 0);
  acDeleteImages->SetEnabled(change && FReporter->CountItemsOfKind(r, rikPicture) > 0);
  acAddPageBreak->SetEnabled(change && selected);
  acAddText->SetEnabled(change && selected);
  sbFel->SetEnabled(change);
  sbLe->SetEnabled(change);
  btnEdit->SetEnabled(change);
  btnOszlopok->SetEnabled(change);
  teMegj->SetReadOnly(!change);
  cbTitleRequired->SetEnabled(change);
}

void TfrmReport::UpdateCaption() {
  std::string caption = ReportWindowText(kReportWindowCaptionText);
  if (tvReport->Selected() && FReporter) {
    caption = FormatTextArgs("%s - %s", {caption, FReporter->GetReportName(CurrentReport())});
  }
  // Read-only is reported before a missing undo. The latter is shown only after WMReportInit,
  // since no session has begun before that. The notice appears in the title in brackets, in the
  // red label and as the hint of Cancel.
  std::string notice;
  if (FReadOnly) notice = ReportWindowText(kReportWindowReadOnlyText);
  else if (FInitDone && !FSession.Recording()) notice = ReportWindowText(kReportWindowNoUndoText);
  if (!notice.empty()) caption += " [" + notice + "]";
  SetCaption(caption);
  laNotice->SetCaption(notice);
  btnCancel->SetHint(notice);
  btnCancel->SetShowHint(!notice.empty());
}

// ---- Running the window ------------------------------------------------------------------------

int32_t ShowReportWindow(TComponent* owner, TModellViewDesktop& desktop) {
  auto* window = NewForm<TfrmReport>(owner, &desktop);
  // Clears the global pointer before the window is freed, so that it does not point to a window
  // being destroyed.
  TScopeExit freed{[window] {
    frmReport = nullptr;
    window->Free();
  }};
  frmReport = window;
  // The warning is for a store that exists but could not be read. Without any store the window
  // opens read-only with no message here.
  if (window->FReadOnly && window->FReporter && window->FReporter->LoadFailed())
    ShowWarning(ReportWindowText(kTextErrorTitle) + "|" + ReportWindowText(kReportWindowReadOnlyText) +
                    (window->FReporter->LoadError().empty() ? std::string() : "\n" + window->FReporter->LoadError()),
                0);
  // The result is taken before the guard frees the window.
  return window->ShowModal();
}
