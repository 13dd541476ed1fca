#include "foundation/gui/FoundationRegister.h"

#include "foundation/background/GeomList.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFileError.h"
#include "foundation/text/Debug.h"

THookRegister FoundationHookRegister() {
  return {
      InstalledHook("ShowWarningProc", ShowWarningProc),
      InstalledHook("ShowInfoProc", ShowInfoProc),
      InstalledHook("ShowErrorProc", ShowErrorProc),
      InstalledHook("AskYesNoProc", AskYesNoProc),
      InstalledHook("ShowExceptionMessageProc", ShowExceptionMessageProc),
      InstalledHook("AskQuestionProc", AskQuestionProc),
      InstalledHook("ProcessMessagesProc", ProcessMessagesProc),
      InstalledHook("ScreenSizeProc", ScreenSizeProc),
      InstalledHook("SuspendCoordinateWindowProc", SuspendCoordinateWindowProc),
      InstalledHook("OpenModelFileNameProc", OpenModelFileNameProc),
      InstalledHook("FontInstalledProc", FontInstalledProc),
      InstalledHook("FontCharsetProc", FontCharsetProc),
      InstalledHook("CreateCellListProc", CreateCellListProc),
      InstalledHook("FreeCellListProc", FreeCellListProc),
      InstalledHook("DXFReadProc", DXFReadProc),
      InstalledHook("SwapErrorWords", SwapErrorWords),
      WaitingHook("MouseSettingReader", MouseSettingReader, "a desktop whose mouse settings can be read"),
  };
}
