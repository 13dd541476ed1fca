#include "ui/main/ProgramStart.h"

#include "exchange/KorvClipboard.h"
#include "exchange/import/DXFImport.h"
#include "files/VersionCheck.h"
#include "foundation/gui/DebugForm.h"
#include "foundation/gui/ProgramInit.h"
#include "foundation/text/Debug.h"
#include "platform/vcl/Application.h"
#include "ui/main/BoxHooks.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/main/frMeshAbort.h"

namespace {
constexpr const char* kProgramName = "Korvan";
}  // namespace

void InstallProgramServices() {
  InstallMessageBoxes();
  InstallMeshWindow();
  FontCharsetProc = LayerFontSupportsCharset;
  // Older model files are converted at open, and saved down on request.
  InstallVersionDriver();
  // Background drawings are read again from their files.
  InstallDXFReader();
  InitializeKorvClipboard();
}

void StartProgram(const std::string& programDir) {
  EnsureApplication();
  Application->Title = kProgramName;
  InstallProgramServices();
  InitializeProgram(programDir);
  Application->OnException = AppException;
}
