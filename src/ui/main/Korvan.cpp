// The program: starts the program-wide state, shows the splash while the
// main window is made, runs the start-up sequence over the command line and
// the event loop and, when the window is closed, shuts down in order.
//
//   korvan [--smoke-test] [model file [architectural model file]]
//
// --smoke-test closes the window by itself once it is showing, so that an
// unattended run goes through start-up, the event loop and shut-down; its
// message boxes take their default answer and are written to the standard
// error stream.
#include "files/RecoveryFiles.h"
#include "foundation/text/Debug.h"
#include "foundation/text/KorvError.h"
#include "foundation/gui/DebugForm.h"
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
#include "ui/main/BoxHooks.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frMeshAbort.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/StartUp.h"
#include "ui/main/frmSplash.h"
#include "ui/main/frKvMeN.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* kProgramName = "Korvan";

// Answers the boxes of an unattended run with their focus button, and says
// what they were when it ends.
class TUnattended {
 public:
  TUnattended() {
    responder_.OnShowModal = [this](TForm& form) {
      auto* box = dynamic_cast<TfrmKvMeN*>(&form);
      if (!box) return mrCancel;
      boxes_.push_back({"MessageBox", box->laCim->Caption(), box->laUzenet->Caption(), 0});
      if (box->FocusButton) box->FocusButton->Click();
      return mrCancel;
    };
  }
  ~TUnattended() {
    for (const TShownRecord& r : responder_.Shown)
      if (r.Kind != "ShowModal") boxes_.push_back(r);
    for (const TShownRecord& r : boxes_)
      std::fprintf(stderr, "%s: %s \"%s\": %s\n", kProgramName, r.Kind.c_str(), r.Caption.c_str(), r.Text.c_str());
  }

 private:
  TTestResponder responder_;
  std::vector<TShownRecord> boxes_;
};

// This copy's own recovery pair while the program runs: an orderly end
// deletes it, a crash leaves it for the next start.
struct TRecoveryScope {
  TRecoverySession session;
  TRecoveryScope() {
    if (session.Open()) SetRecoverySession(&session);
  }
  ~TRecoveryScope() { SetRecoverySession(nullptr); }
};

int Run(bool smokeTest, const std::vector<std::string>& modelFiles,
        std::chrono::steady_clock::time_point started) {
  EnsureApplication();
  const std::unique_ptr<TUnattended> unattended = smokeTest ? std::make_unique<TUnattended>() : nullptr;
  IsFirstInstance = !CheckOtherInstance(kProgramName);
  const TRecoveryScope recovery;
  Application->Title = kProgramName;
  InstallMessageBoxes();
  InstallMeshWindow();
  FontCharsetProc = LayerFontSupportsCharset;

  try {
    InitializeProgram();
  } catch (const EKorvError& e) {
    shell::ShowError(e.what(), 1);
    return 1;
  }
  Application->OnException = AppException;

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

  // A window that never shows fails the unattended run instead of hanging it.
  bool neverShown = false;
  if (smokeTest) {
    TTimer* closer = new TTimer(window);
    closer->SetInterval(200);
    closer->OnTimer = [window, closer, &neverShown, ticks = 0](TObject*) mutable {
      if (!window->Showing() && ++ticks < 100) return;
      closer->SetEnabled(false);
      neverShown = !window->Showing();
      PostMessage(window->Handle(), WM_CLOSE, 0, 0);
    };
    closer->SetEnabled(true);
  }

  Application->Run();

  window->Free();
  FinalizeProgram();
  ReleaseInstanceLock();
  return neverShown ? 3 : 0;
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
