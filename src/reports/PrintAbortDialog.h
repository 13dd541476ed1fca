// The print progress window: the job's title, the operation under way and a
// progress bar, with a Cancel button (or Esc) that asks the printing code to
// end the job at the next page. It is modeless; the printing code shows it,
// feeds it between pages and frees it when the job ends.
#pragma once

#include <string>

#include "platform/vcl/Bars.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frPara.h"

// The title width the panel holds without growing, and the panel's width then.
constexpr int kAbortTitleRoom = 273;
constexpr int kAbortPanelWidth = 305;
// The window is this much wider than its panel.
constexpr int kAbortWindowMargin = 25;

class TfrmAbort : public TfrmPara {
 public:
  explicit TfrmAbort(TComponent* AOwner);

  TPanel* Panel1 = nullptr;
  TLabel* laJobTitle = nullptr;
  TLabel* laOperation = nullptr;
  TProgressBar* pbPrintProgress = nullptr;

  // True once the user asked to end the job.
  bool FCancelled = false;
  bool Cancelled() const { return FCancelled; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void btnCancelClick(TObject* Sender);

  // What the printing code feeds the window. SetJobTitle before Show sizes
  // the window to the title.
  void SetJobTitle(const std::string& title);
  // Maximum of the bar (the page count); the step becomes maximum / 20, at least 1.
  void SetPageCount(int pages);
  void SetOperation(const std::string& text);
  void SetProgress(int position);
  // Lets the waiting window messages run (painting, the Cancel click).
  void ProcessMessages();

 private:
  void FitToTitle();
};
