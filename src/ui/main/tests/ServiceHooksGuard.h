// Keeps the hooks that the program's start-up installs and puts them back
// when it goes, so that a test that runs the start-up leaves the other
// tests of the program as it found them.
#pragma once

#include <memory>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/Debug.h"
#include "mesher/DomainMeshDriver.h"
#include "model/core/ModelFileCheck.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Application.h"

class TServiceHooksGuard {
 public:
  TServiceHooksGuard() = default;
  TServiceHooksGuard(const TServiceHooksGuard&) = delete;
  TServiceHooksGuard& operator=(const TServiceHooksGuard&) = delete;
  ~TServiceHooksGuard() {
    ShowWarningProc = warning_;
    ShowErrorProc = error_;
    AskYesNoProc = yesNo_;
    ShowExceptionMessageProc = exception_;
    AskQuestionProc = question_;
    CreateMeshWindow = meshWindow_;
    FontCharsetProc = charset_;
    CheckModelFileVersionProc = check_;
    DowngradeModelFileProc = downgrade_;
    DXFReadProc = dxf_;
    SetClipboard(std::make_unique<TClipboard>());
    if (Application) Application->OnException = onException_;
  }

 private:
  TMessageBoxProc warning_ = ShowWarningProc;
  TErrorBoxProc error_ = ShowErrorProc;
  TAskYesNoProc yesNo_ = AskYesNoProc;
  TExceptionMessageProc exception_ = ShowExceptionMessageProc;
  TAskQuestionProc question_ = AskQuestionProc;
  TMeshWindowFactory meshWindow_ = CreateMeshWindow;
  TFontCharsetProc charset_ = FontCharsetProc;
  TCheckModelFileVersionProc check_ = CheckModelFileVersionProc;
  TDowngradeModelFileProc downgrade_ = DowngradeModelFileProc;
  TDXFReadProc dxf_ = DXFReadProc;
  decltype(Application->OnException) onException_ = Application ? Application->OnException : nullptr;
};
