/*
 * Runs the progress windows that the document library addresses by number. Opening, showing,
 * ticking and closing run at once on the windows' thread and are queued from any other; the later
 * calls look the number up when they run and skip one that is not open. A cancel begins in the
 * form, which hides itself and sets its own flag. Showing, or asking on the windows' thread,
 * carries that flag into a shared table, from which the question is answered yes once. One lock
 * guards the table of forms and cancel states.
 */
#include "libs/rtfdoc/ui/ZelProgressForm.h"

#include "libs/rtfdoc/ui/ZelUiTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"

#include <map>
#include <mutex>

TZelProgressForm::TZelProgressForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ZelProgress");
  SetCaption("Zel-Ablaufinformation");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  BorderIcons = biSystemMenu;
  Position = TPosition::poScreenCenter;
  SetClientWidth(280);
  SetClientHeight(64);
  // Lets the form see Escape before the focused control does.
  KeyPreview = true;
  lbLine2 = new TLabel(this);
  lbLine2->SetParent(this);
  lbLine2->SetAutoSize(false);
  lbLine2->SetBounds(8, 4, 264, 16);
  lbLine1 = new TLabel(this);
  lbLine1->SetParent(this);
  lbLine1->SetAutoSize(false);
  lbLine1->SetBounds(8, 22, 264, 16);
  pbProgress = new TProgressBar(this);
  pbProgress->SetParent(this);
  pbProgress->SetMin(0);
  pbProgress->SetMax(100);
  pbProgress->SetBounds(8, 42, 196, 16);
  lbTime = new TLabel(this);
  lbTime->SetParent(this);
  lbTime->SetAutoSize(false);
  lbTime->SetAlignment(TAlignment::taRightJustify);
  lbTime->SetBounds(208, 42, 64, 16);
  lbTime->SetCaption("00:00:00");
  OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      // Clearing the key keeps it from being handled any further.
      key = 0;
      AskCancel();
    }
  };
  OnCloseQuery = [this](TObject*, bool& canClose) {
    canClose = false;  // hidden here; the library removes it
    AskCancel();
  };
}

void TZelProgressForm::SetLines(const std::string& line1, const std::string& line2) {
  lbLine1->SetCaption(line1);
  lbLine2->SetCaption(line2);
}

void TZelProgressForm::SetClock(const std::string& clock) { lbTime->SetCaption(clock); }

void TZelProgressForm::SetPercent(int percent) { pbProgress->SetPosition(percent); }

// The flag is never taken back for this form, so later updates leave the window hidden.
void TZelProgressForm::AskCancel() {
  cancelAsked_ = true;
  Hide();
}

namespace zelui {

namespace {

// The open progress windows by the library's numbers. The forms are touched
// only on the windows' thread; the cancel flags are read from any.
struct TProgressWindows {
  std::mutex lock;
  std::map<int32_t, TZelProgressForm*> forms;
  std::map<int32_t, int> cancelled;  // 0 not asked, 1 asked, 2 asked and answered
};

TProgressWindows& ProgressWindows() {
  static TProgressWindows windows;
  return windows;
}

// The lock covers the lookup only, not the use of the form that is returned.
TZelProgressForm* ProgressFind(int32_t window) {
  TProgressWindows& w = ProgressWindows();
  std::lock_guard<std::mutex> hold(w.lock);
  const auto it = w.forms.find(window);
  return it == w.forms.end() ? nullptr : it->second;
}

// Runs the work on the windows' thread: at once there, queued from others.
void ProgressOnGuiThread(std::function<void()> work) {
  if (OnGuiThread()) work();
  else QueueOnGuiThread(std::move(work));
}

// Raises the state from 0 to 1 only. The form's flag stays set, so without this test a state of 2
// would fall back to 1 and the same cancel would be reported again.
void ProgressNoteCancel(int32_t window, TZelProgressForm* form) {
  if (!form->CancelAsked()) return;
  TProgressWindows& w = ProgressWindows();
  std::lock_guard<std::mutex> hold(w.lock);
  int& state = w.cancelled[window];
  if (state == 0) state = 1;
}

}  // namespace

TZelProgressForm* ProgressForm(int32_t window) { return ProgressFind(window); }

void ProgressOpen(int32_t window, const char* caption) {
  // The text is copied because queued work may run after the caller's pointer has ceased to be
  // valid.
  const std::string text = caption ? caption : "";
  ProgressOnGuiThread([window, text]() {
    auto* form = NewForm<TZelProgressForm>(nullptr);
    // The caption of the library's boxes; the window's own name when there is none.
    if (!text.empty()) form->SetCaption(text);
    {
      TProgressWindows& w = ProgressWindows();
      std::lock_guard<std::mutex> hold(w.lock);
      // The form is entered under its number before it is shown, with its cancel state at 0.
      w.forms[window] = form;
      w.cancelled[window] = 0;
    }
    form->Show();
  });
}

void ProgressShow(int32_t window, const char* line1, const char* line2, const char* clock, int32_t percent) {
  const std::string l1 = line1 ? line1 : "", l2 = line2 ? line2 : "", c = clock ? clock : "";
  ProgressOnGuiThread([=]() {
    TZelProgressForm* form = ProgressFind(window);
    if (!form) return;
    form->SetLines(l1, l2);
    form->SetClock(c);
    // A negative percentage leaves the bar where it is while lines and clock still change.
    if (percent >= 0) form->SetPercent(percent);
    // Brings back a window that is hidden for some other reason, but not one hidden by a cancel.
    if (!form->CancelAsked() && !form->Visible()) form->Show();
    // The window stays alive while its caller works on this thread.
    Application->ProcessMessages();
    ProgressNoteCancel(window, form);
  });
}

// The light update for the clock: it neither moves the bar, shows the window, handles messages nor
// looks for a cancel.
void ProgressTick(int32_t window, const char* line1, const char* line2, const char* clock) {
  const std::string l1 = line1 ? line1 : "", l2 = line2 ? line2 : "", c = clock ? clock : "";
  ProgressOnGuiThread([=]() {
    if (TZelProgressForm* form = ProgressFind(window)) {
      form->SetLines(l1, l2);
      form->SetClock(c);
    }
  });
}

int32_t ProgressCancelled(int32_t window) {
  // On the windows' thread this also picks up a cancel made since the last show. Other threads
  // must not touch the form and see only what the table already holds.
  if (OnGuiThread())
    if (TZelProgressForm* form = ProgressFind(window)) ProgressNoteCancel(window, form);
  TProgressWindows& w = ProgressWindows();
  std::lock_guard<std::mutex> hold(w.lock);
  const auto it = w.cancelled.find(window);
  // A number without an entry, a state of 0 and a state of 2 all answer 0.
  if (it == w.cancelled.end() || it->second != 1) return 0;
  it->second = 2;  // answered once
  return 1;
}

void ProgressClose(int32_t window) {
  ProgressOnGuiThread([window]() {
    TZelProgressForm* form = nullptr;
    {
      TProgressWindows& w = ProgressWindows();
      std::lock_guard<std::mutex> hold(w.lock);
      const auto it = w.forms.find(window);
      if (it == w.forms.end()) return;
      form = it->second;
      // The number goes first, so work queued for it finds nothing from now on. The form is freed
      // after the lock is released, since the lock cannot be taken twice by one thread.
      w.forms.erase(it);
      w.cancelled.erase(window);
    }
    form->Free();
  });
}

}  // namespace zelui
