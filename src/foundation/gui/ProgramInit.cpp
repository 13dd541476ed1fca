#include "foundation/gui/ProgramInit.h"

#include "foundation/settings/ProgramStartup.h"
#include "foundation/gui/ModelCursors.h"
#include "foundation/gui/UiProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"

void InitializeProgram(const std::string& programDir) {
  Application->HelpFile = StartProgramSettings(programDir.empty() ? sys::ExecutableFolder() : programDir);
  StartTextsAndSwapFiles();
  // Screens here are true colour: the desktop's pixel format never asks for a palette.
  StartPalette(ScreenColorCount(), ScreenHasPalette(), TPixelFormatInfo{});
  StartDrawingSettings();
  LoadCursors();
  FinishProgramStart();
}

void FinalizeProgram() {
  StopDrawingSettings();
  DestroyCursors();
  StopProgram();
}
