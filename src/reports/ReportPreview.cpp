/*
 * Shows a composer's pages one at a time. A page change goes to the composer first;
 * ShowPreviewPage then renders the page and brings the panel, the page edit and the caption into
 * line with it. Buttons and keys go through Paging, while the page edit sets the composer's page
 * directly. Zoom concerns the panel alone and asks nothing of the composer. settingPage_ and
 * settingZoom_ mark changes the code itself makes to the page edit and the zoom list, so that
 * their handlers ignore them. The composer must be set before the window is shown, because
 * FormShow lays out and renders the first page.
 */
#include "reports/ReportPreview.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "reports/Composer.h"

namespace {

constexpr int32_t kReportPreviewWidth = 640;
constexpr int32_t kReportPreviewHeight = 560;
constexpr int32_t kReportPreviewMargin = 8;
// What the page panel leaves of the window: the margins and the bottom row.
constexpr int32_t kReportPreviewPanelLessWidth = 2 * kReportPreviewMargin;
// Made up of the margin above the panel, the one between panel and row, the row itself and the
// margin below it: 8 + 8 + 25 + 8 = 49.
constexpr int32_t kReportPreviewPanelLessHeight = 49;
constexpr int32_t kReportPreviewRowHeight = 25;
constexpr int32_t kReportPreviewPageEditWidth = 56;
constexpr int32_t kReportPreviewToolGap = 12;

// Program texts of the window.
constexpr int32_t kReportPreviewOkText = 908;
constexpr int32_t kReportPreviewPageText = 3814;
constexpr int32_t kReportPreviewFirstHint = 3817;
constexpr int32_t kReportPreviewLastHint = 3818;
constexpr int32_t kReportPreviewPreviousHint = 3829;
constexpr int32_t kReportPreviewNextHint = 3830;
constexpr int32_t kReportPreviewPageWidthText = 5230;
constexpr int32_t kReportPreviewWholePageText = 5235;

// The zoom value itself travels in the list entry's object slot; it is no real object and must not
// be dereferenced or freed. Going through intptr_t keeps -1 intact in both directions.
TObject* ReportPreviewZoomObject(int32_t zoom) { return reinterpret_cast<TObject*>(intptr_t(zoom)); }
int32_t ReportPreviewZoomOf(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

// A wording with two page numbers; a wording that does not take them gets
// them after it.
std::string ReportPreviewPageText(int32_t page, int32_t last) {
  const std::string f = ProgramText(kReportPreviewPageText);
  try {
    return Format(f, page, last);
  } catch (...) {
    return f + " " + std::to_string(page) + "/" + std::to_string(last);
  }
}

}  // namespace

TfrmReportPreview::TfrmReportPreview(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmReportPreview");
  SetClientWidth(kReportPreviewWidth);
  SetClientHeight(kReportPreviewHeight);

  MetafilePanel1 = new TMetafilePanel(this);
  MetafilePanel1->SetName("MetafilePanel1");
  MetafilePanel1->SetParent(this);
  MetafilePanel1->SetBounds(kReportPreviewMargin, kReportPreviewMargin,
                            kReportPreviewWidth - kReportPreviewPanelLessWidth,
                            kReportPreviewHeight - kReportPreviewPanelLessHeight);
  MetafilePanel1->SetAnchors(akLeft | akTop | akRight | akBottom);

  const int32_t rowTop = kReportPreviewHeight - kReportPreviewRowHeight - kReportPreviewMargin;
  coZoom = new TComboBox(this);
  coZoom->SetName("coZoom");
  coZoom->SetParent(this);
  coZoom->SetStyle(TComboBoxStyle::csDropDownList);
  coZoom->SetBounds(kReportPreviewMargin, rowTop, 160, 22);
  coZoom->SetAnchors(akLeft | akBottom);
  coZoom->SetDropDownCount(24);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(kReportPreviewWidth - kReportPreviewMargin - 75, rowTop, 75, kReportPreviewRowHeight);
  btnOK->SetAnchors(akRight | akBottom);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnOK->SetCaption(ProgramText(kReportPreviewOkText));

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetAlign(TAlign::alNone);
  ToolBar1->SetParent(this);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetAnchors(akRight | akBottom);
  auto button = [this](const char* name, const char* caption, int32_t mode, int32_t hint) {
    auto* b = new TToolButton(this);
    b->SetName(name);
    b->SetParent(ToolBar1);
    b->SetCaption(caption);
    // PagingClick reads the image index back as the paging mode, so changing a button's picture
    // also changes what it does.
    b->SetImageIndex(mode);
    if (hint > 0) {
      b->SetHint(ProgramText(hint));
      b->SetShowHint(true);
    }
    b->OnClick = [this](TObject* s) { PagingClick(s); };
    return b;
  };
  tbStart = button("tbStart", "|\u25C0", rppFirst, kReportPreviewFirstHint);
  tbPrev = button("tbPrev", "\u25C0", rppPrevious, kReportPreviewPreviousHint);
  // A disabled button of fixed width that only reserves room: the page edit is laid over it, with
  // 2 pixels free on either side.
  tbPageSpace = new TToolButton(this);
  tbPageSpace->SetName("tbPageSpace");
  tbPageSpace->SetParent(ToolBar1);
  tbPageSpace->SetAutoSize(false);
  tbPageSpace->SetWidth(kReportPreviewPageEditWidth + 4);
  tbPageSpace->SetEnabled(false);
  tbNext = button("tbNext", "\u25B6", rppNext, kReportPreviewNextHint);
  tbFinal = button("tbFinal", "\u25B6|", rppLast, kReportPreviewLastHint);
  // The buttons must be arranged before they are measured: both the toolbar's width and the place
  // of the page edit are taken from their positions.
  ToolBar1->ArrangeButtons();
  int32_t toolWidth = 0;
  for (int i = 0; i < ToolBar1->ButtonCount(); ++i)
    toolWidth = std::max(toolWidth, ToolBar1->Buttons(i)->Left() + ToolBar1->Buttons(i)->Width());
  ToolBar1->SetBounds(btnOK->Left() - kReportPreviewToolGap - toolWidth, rowTop - 2, toolWidth,
                      ToolBar1->ButtonHeight() + 4);

  tePage = new TSpinEdit(this);
  tePage->SetName("tePage");
  tePage->SetParent(ToolBar1);
  tePage->SetBounds(tbPageSpace->Left() + 2, tbPageSpace->Top(), kReportPreviewPageEditWidth, ToolBar1->ButtonHeight());
  tePage->SetMinValue(1);
  tePage->SetMaxValue(1);
  tePage->SetValue(1);
  // Attached after the limits and the first value are set, so that this setup raises no page
  // change.
  tePage->OnChange = [this](TObject* s) { tePageChange(s); };

  coZoom->OnChange = [this](TObject* s) { coZoomChange(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  SetFormNumber(kReportPreviewFormNumber);
}

void TfrmReportPreview::FormShow(TObject* Sender) {
  // The layout below uses the client size as it stands after the base's FormShow, not the size set
  // in the constructor.
  TfrmDefault::FormShow(Sender);
  // The page panel fills the window above the bottom row; the OK button's
  // right edge meets the panel's.
  MetafilePanel1->SetBounds(kReportPreviewMargin, kReportPreviewMargin,
                            std::max(1, ClientWidth() - kReportPreviewPanelLessWidth),
                            std::max(1, ClientHeight() - kReportPreviewPanelLessHeight));
  const int32_t rowTop = ClientHeight() - kReportPreviewRowHeight - kReportPreviewMargin;
  btnOK->SetBounds(MetafilePanel1->Left() + MetafilePanel1->Width() - btnOK->Width(), rowTop, btnOK->Width(),
                   btnOK->Height());
  coZoom->SetTop(rowTop);
  ToolBar1->SetBounds(btnOK->Left() - kReportPreviewToolGap - ToolBar1->Width(), rowTop - 2, ToolBar1->Width(),
                      ToolBar1->Height());

  // The one call that asks for a layout; paging later renders from the pages already laid out.
  ShowPreviewPage(true);

  // The list is filled with the flag up, so that no zoom is applied from a half-built list. The
  // explicit coZoomChange afterwards applies the first entry, the page width, once.
  settingZoom_ = true;
  coZoom->Items()->Clear();
  for (int32_t zoom : kReportPreviewZooms) {
    std::string text = zoom == 0    ? ProgramText(kReportPreviewPageWidthText)
                       : zoom < 0   ? ProgramText(kReportPreviewWholePageText)
                                    : std::to_string(zoom) + "%";
    coZoom->Items()->AddObject(text, ReportPreviewZoomObject(zoom));
  }
  coZoom->SetItemIndex(0);
  settingZoom_ = false;
  coZoomChange(coZoom);

  // Cleared only after the opening render, so a value set by the caller holds for that render and
  // not for later paging.
  if (FComposer) FComposer->FPreviewByItem = false;
}

// Without a composer the panel gets no page and the page edit keeps its limits. The limits are set
// before the value so that they admit the new page; the maximum is held at the first page or
// above, even if the last page number is lower.
void TfrmReportPreview::ShowPreviewPage(bool layoutFirst) {
  TMetafile* page = FComposer ? FComposer->RenderPreviewPage(layoutFirst, false) : nullptr;
  MetafilePanel1->SetMetafile(page);
  if (FComposer) {
    tePage->SetMinValue(FComposer->FFirstPage);
    tePage->SetMaxValue(std::max(FComposer->FFirstPage, FComposer->FLastPage));
    SetPageEdit(FComposer->FPreviewPage);
  }
  UpdateCaption();
}

// An edit that already reads the page is left alone. Otherwise the flag keeps tePageChange from
// rendering the same page a second time.
void TfrmReportPreview::SetPageEdit(int32_t page) {
  if (tePage->Text() == std::to_string(page)) return;
  settingPage_ = true;
  tePage->SetValue(page);
  settingPage_ = false;
}

void TfrmReportPreview::UpdateCaption() {
  if (!FComposer) {
    SetCaption(FTitle);
    return;
  }
  SetCaption(FTitle + " - " + ReportPreviewPageText(FComposer->FPreviewPage, FComposer->FLastPage));
}

void TfrmReportPreview::coZoomChange(TObject*) {
  if (settingZoom_) return;
  const int i = coZoom->ItemIndex();
  // With no entry selected the zoom falls back to 0, the page width.
  MetafilePanel1->SetZoom(i >= 0 ? ReportPreviewZoomOf(coZoom->Items()->Objects(i)) : 0);
  UpdateZoomTexts();
}

// Relies on the zoom list starting with page width and whole page. With zoom 0 and an actual zoom
// of 87, the first entry ends in " (87%)" and the second shows its plain text; with a fixed
// percentage both are plain. Returns early while the list is not filled yet, as on a resize before
// the first show.
void TfrmReportPreview::UpdateZoomTexts() {
  if (coZoom->Items()->Count() < 2) return;
  const int32_t zoom = MetafilePanel1->FZoom;
  const std::string actual = " (" + std::to_string(MetafilePanel1->FActualZoom) + "%)";
  settingZoom_ = true;
  coZoom->Items()->SetString(0, ProgramText(kReportPreviewPageWidthText) + (zoom == 0 ? actual : std::string()));
  coZoom->Items()->SetString(1, ProgramText(kReportPreviewWholePageText) + (zoom < 0 ? actual : std::string()));
  // Selects the entry again after its text was replaced. The flag is still up, since coZoomChange
  // would otherwise call back into this method.
  if (zoom == 0) coZoom->SetItemIndex(0);
  else if (zoom < 0) coZoom->SetItemIndex(1);
  settingZoom_ = false;
}

void TfrmReportPreview::FormResize(TObject*) { UpdateZoomTexts(); }

// Window messages can arrive while the constructor is still running, hence the test that both
// controls exist.
void TfrmReportPreview::WndProc(TMessage& msg) {
  TfrmDefault::WndProc(msg);
  // Told once the panel has followed the window's new size.
  if (msg.Msg == WM_WINDOWPOSCHANGED && coZoom && MetafilePanel1) FormResize(this);
}

// With pages 3 to 7 and page 7 shown, next and last return false without rendering, while previous
// goes to 6 and first to 3.
bool TfrmReportPreview::Paging(int32_t mode) {
  if (!FComposer) return false;
  const int32_t first = FComposer->FFirstPage, last = FComposer->FLastPage;
  const int32_t shown = FComposer->FPreviewPage;
  int32_t page = shown;
  switch (mode) {
    case rppFirst:
      if (!(first < shown)) return false;
      page = first;
      break;
    case rppPrevious:
      if (!(first < shown)) return false;
      page = shown - 1;
      break;
    case rppNext:
      if (!(shown < last)) return false;
      page = shown + 1;
      break;
    case rppLast:
      if (!(shown < last)) return false;
      page = last;
      break;
    default: return false;
  }
  // The composer must have the page first: ShowPreviewPage renders the page the composer holds and
  // reads its number back for the edit and the caption.
  FComposer->SetPreviewPage(page);
  ShowPreviewPage(false);
  // Lets waiting messages through, paints among them, before the handler returns. Another key or
  // click may be handled in here, so nothing after this call should rely on the page numbers read
  // above.
  Application->ProcessMessages();
  return true;
}

void TfrmReportPreview::PagingClick(TObject* Sender) {
  if (auto* b = dynamic_cast<TToolButton*>(Sender)) Paging(b->ImageIndex());
}

void TfrmReportPreview::tePageChange(TObject*) {
  if (settingPage_ || !FComposer) return;
  FComposer->SetPreviewPage(tePage->Value());
  ShowPreviewPage(false);
  Application->ProcessMessages();
}

void TfrmReportPreview::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  TfrmDefault::FormKeyDown(Sender, Key, Shift);
  // Only the plain keys turn pages; combinations with Shift, Ctrl or Alt are left as they came.
  if (Shift & (ssShift | ssCtrl | ssAlt)) return;
  int32_t mode = -1;
  switch (Key) {
    case VK_PRIOR: mode = rppPrevious; break;
    case VK_NEXT: mode = rppNext; break;
    case VK_HOME: mode = rppFirst; break;
    case VK_END: mode = rppLast; break;
    default: return;
  }
  Paging(mode);
  // The key counts as used even when Paging did nothing, so that Home on the first page does not
  // go on to act in a control.
  Key = 0;
}
