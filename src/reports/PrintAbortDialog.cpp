/*
 * Shows a running print job's title, operation and progress, and records a wish to cancel. The
 * window does not stop anything itself: the Cancel button and the window frame both only set
 * FCancelled, which the printing code has to poll through Cancelled. That code must also call
 * ProcessMessages regularly, since the click is handled only when messages run. FormCreate clears
 * the flag, so a new window starts uncancelled.
 */
#include "reports/PrintAbortDialog.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"

namespace {

constexpr int32_t kPrintAbortCaptionText = 4231;

}  // namespace

TfrmAbort::TfrmAbort(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmAbort");
  DrawBox1->SetVisible(false);
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetCaption("");
  Panel1->SetBevelOuter(TBevelCut::bvLowered);
  Panel1->SetBounds(12, 10, kAbortPanelWidth, 86);
  laJobTitle = new TLabel(Panel1);
  laJobTitle->SetName("laJobTitle");
  laJobTitle->SetParent(Panel1);
  laJobTitle->SetBounds(16, 10, 100, 16);
  laOperation = new TLabel(Panel1);
  laOperation->SetName("laOperation");
  laOperation->SetParent(Panel1);
  laOperation->SetBounds(16, 32, 100, 16);
  pbPrintProgress = new TProgressBar(Panel1);
  pbPrintProgress->SetName("pbPrintProgress");
  pbPrintProgress->SetParent(Panel1);
  pbPrintProgress->SetBounds(16, 56, kAbortPanelWidth - 32, 18);
  pbPrintProgress->SetAnchors(akLeft | akTop | akRight);
  pbPrintProgress->SetMin(0);
  pbPrintProgress->SetMax(100);
  pbPrintProgress->SetPosition(0);
  SetClientWidth(kAbortPanelWidth + kAbortWindowMargin);
  SetClientHeight(140);
  btnOK->SetBounds(ClientWidth() - 180, 106, 82, 25);
  btnCancel->SetBounds((ClientWidth() - 82) / 2, 106, 82, 25);
  btnCancel->SetAnchors(akBottom);
  // The window stays up while the job runs: Cancel only raises the flag.
  btnCancel->ModalResult = mrNone;
  btnCancel->OnClick = [this](TObject* s) { btnCancelClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  // Closing the window by its frame asks to end the job as Cancel does; the
  // printing code frees the window.
  OnCloseQuery = [this](TObject*, bool& canClose) {
    FCancelled = true;
    canClose = false;
  };
}

void TfrmAbort::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  FCancelled = false;
  btnOK->SetVisible(false);
  SetCaption(ProgramText(kPrintAbortCaptionText));
  laJobTitle->Font().Style = TFontStyles(laJobTitle->Font().Style | fsBold);
  laJobTitle->Font().Changed();
}

// Widens the panel by what the title needs beyond kAbortTitleRoom and lets the rest follow. A
// title 300 wide exceeds 273 by 27, so the panel becomes 332, the window 357 and the bar 300. A
// short title gives an excess of 0, which brings back the basic width.
void TfrmAbort::FitToTitle() {
  const int excess = std::max(0, laJobTitle->Width() - kAbortTitleRoom);
  Panel1->SetWidth(kAbortPanelWidth + excess);
  SetWidth(Panel1->Width() + kAbortWindowMargin);
  pbPrintProgress->SetWidth(Panel1->Width() - 32);
  btnCancel->SetLeft((ClientWidth() - btnCancel->Width()) / 2);
}

void TfrmAbort::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  FitToTitle();
  btnOK->SetVisible(false);
}

void TfrmAbort::btnCancelClick(TObject*) { FCancelled = true; }

void TfrmAbort::SetJobTitle(const std::string& title) {
  laJobTitle->SetCaption(title);
  // Before the window is shown nothing is fitted here, because FormShow does it.
  if (Visible()) FitToTitle();
}

void TfrmAbort::SetPageCount(int pages) {
  // At least 1, so a count of zero still leaves the bar a range. The step is 5 for 100 pages and 1
  // for 7.
  const int maximum = std::max(pages, 1);
  pbPrintProgress->SetMax(maximum);
  pbPrintProgress->Step = std::max(maximum / 20, 1);
}

void TfrmAbort::SetOperation(const std::string& text) { laOperation->SetCaption(text); }

void TfrmAbort::SetProgress(int position) { pbPrintProgress->SetPosition(position); }

void TfrmAbort::ProcessMessages() {
  // Painting comes first, so the new texts and bar position appear before the queued input is
  // handled.
  Update();
  Application->ProcessMessages();
}
