// The program: starts the program-wide state, shows the splash while the
// main window is made, runs the start-up sequence over the command line and
// the event loop and, when the window is closed, shuts down in order.
//
//   korvan [--smoke-test] [model file [architectural model file]]
//
// --smoke-test closes the window by itself once it is showing, so that an
// unattended run goes through start-up, the event loop and shut-down; its
// message boxes take their default answer (a changed model is not saved)
// and are written to the standard error stream as they are shown.
#include "foundation/text/KorvError.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/gui/ProgramInit.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DisplayCheck.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/StartUp.h"
#include "ui/main/frmSplash.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frMentes.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* kProgramName = "Korvan";

// Answers the boxes of an unattended run with their focus button (the
// question whether to save a changed model with No, so that the window
// closes), and writes each to the standard error stream as it is shown.
class TUnattended {
 public:
  TUnattended() {
    responder_.OnShowModal = [](TForm& form) {
      if (auto* box = dynamic_cast<TfrmKvMeN*>(&form)) {
        Say("MessageBox", box->laCim->Caption(), box->laUzenet->Caption());
        if (box->FocusButton) box->FocusButton->Click();
        return mrCancel;
      }
      if (auto* question = dynamic_cast<TfrmMentes*>(&form)) {
        Say("MessageBox", question->laCim->Caption(), question->laUzenet->Caption());
        question->btnNem->Click();
        return mrNo;
      }
      return mrCancel;
    };
    // Boxes of the layer itself, dialogs and other forms; the program's own
    // boxes were told above.
    responder_.OnShown = [](const TShownRecord& r) {
      if (r.Kind == "ShowModal" && (r.Text == "frmKvMeN" || r.Text == "frmMentes")) return;
      Say(r.Kind, r.Caption, r.Text);
    };
  }

 private:
  static void Say(const std::string& kind, const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s \"%s\": %s\n", kProgramName, kind.c_str(), caption.c_str(), text.c_str());
  }
  TTestResponder responder_;
};

int Run(bool smokeTest, const std::vector<std::string>& modelFiles,
        std::chrono::steady_clock::time_point started) {
  EnsureApplication();
  const std::unique_ptr<TUnattended> unattended = smokeTest ? std::make_unique<TUnattended>() : nullptr;
  IsFirstInstance = !CheckOtherInstance(kProgramName);
  const TRecoveryScope recovery;

  try {
    StartProgram();
  } catch (const EKorvError& e) {
    shell::ShowError(e.what(), 1);
    return 1;
  }

  // Up before the long creation of the windows begins.
  (new TfrmSplash(Application))->AfterConstruction();
  frmSplash->ShowSplash();

  TfrmKorv* window = nullptr;
  Application->CreateForm(window);
  // The window shows itself once its creation messages are handled.
  Application->ProcessMessages();
  if (smokeTest && window->Showing())
    std::fprintf(stderr, "%s: main window shown %lld ms after start\n", kProgramName,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count()));
  // The window is ready: the splash goes before start-up may show a box.
  if (frmSplash) frmSplash->Finish(window);
  window->StartupSequence(modelFiles);

  // A window that never shows, or that keeps refusing to close, fails the
  // unattended run instead of hanging it.
  bool neverShown = false, refused = false;
  if (smokeTest) {
    TTimer* closer = new TTimer(window);
    closer->SetInterval(200);
    closer->OnTimer = [window, &neverShown, &refused, ticks = 0, closes = 0](TObject*) mutable {
      if (closes == 0 && !window->Showing() && ++ticks < 100) return;
      if (closes == 0) neverShown = !window->Showing();
      if (++closes > 25) {
        refused = true;
        std::fprintf(stderr, "%s: the main window refuses to close\n", kProgramName);
        Application->Terminate();
        return;
      }
      PostMessage(window->Handle(), WM_CLOSE, 0, 0);
    };
    closer->SetEnabled(true);
  }

  Application->Run();

  window->Free();
  FinalizeProgram();
  ReleaseInstanceLock();
  return neverShown || refused ? 3 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  bool smokeTest = false;
  std::vector<std::string> modelFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--smoke-test")
      smokeTest = true;
    else
      modelFiles.push_back(arg);
  }

  // The toolkit would end the process on a display it cannot open.
  const std::string noDisplay = NoDisplayReason();
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "%s cannot start: %s.\n", kProgramName, noDisplay.c_str());
    return 2;
  }

  const int status = Run(smokeTest, modelFiles, started);
  // The stores' manager outlives everything that may still hold a store.
  FreeSwapMngr();
  return status;
}
