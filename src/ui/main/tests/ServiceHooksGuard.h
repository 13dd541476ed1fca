// Keeps the hooks that the program's start-up installs and puts them back
// when it goes, so that a test that runs the start-up leaves the other
// tests of the program as it found them.
#pragma once

#include <functional>
#include <memory>

#include "analysis/AnalysisRun.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/Debug.h"
#include "loads/data/DesignFormulas.h"
#include "mesher/DomainMeshDriver.h"
#include "mesher/TopoLists.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/PendingOwners.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/OutsideLibrary.h"
#include "platform/vcl/Application.h"
#include "ui/controls/FormHooks.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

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
    owners::ReportStoreFactory = reportStore_;
    owners::ColumnSectionFactory = columnSections_;
    owners::StructuralChainProc = structuralChain_;
    DXFReadProc = dxf_;
    ProcessMessagesProc = processMessages_;
    TopoProcessMessagesProc = topoMessages_;
    ScreenSizeProc = screenSize_;
    FontInstalledProc = fontInstalled_;
    OpenModelFileNameProc = modelFileName_;
    MainWindowProc = mainWindow_;
    DialogAnchorProc = dialogAnchor_;
    CreateCellListProc = createCells_;
    FreeCellListProc = freeCells_;
    BeginViewUpdateProc = beginViews_;
    EndViewUpdateProc = endViews_;
    MouseButtonPendingProc = mouseButton_;
    AnalysisParamsDialog = paramsDialog_;
    ModelDesktopShell.ErrorText = errorText_;
    SetClipboard(std::make_unique<TClipboard>());
    if (Application) Application->OnException = onException_;
    // The start-up's design formulas go with it.
    InstallDesignFormulas(nullptr);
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
  owners::TReportStoreFactory reportStore_ = owners::ReportStoreFactory;
  owners::TColumnSectionFactory columnSections_ = owners::ColumnSectionFactory;
  owners::TStructuralChainProc structuralChain_ = owners::StructuralChainProc;
  TDXFReadProc dxf_ = DXFReadProc;
  TProcessMessagesProc processMessages_ = ProcessMessagesProc;
  TTopoMessagesProc topoMessages_ = TopoProcessMessagesProc;
  TScreenSizeProc screenSize_ = ScreenSizeProc;
  TFontInstalledProc fontInstalled_ = FontInstalledProc;
  TFileNameProc modelFileName_ = OpenModelFileNameProc;
  TMainWindowProc mainWindow_ = MainWindowProc;
  TDialogAnchorProc dialogAnchor_ = DialogAnchorProc;
  std::function<void()> createCells_ = CreateCellListProc;
  std::function<void()> freeCells_ = FreeCellListProc;
  TViewUpdateProc beginViews_ = BeginViewUpdateProc;
  TViewUpdateProc endViews_ = EndViewUpdateProc;
  TMouseButtonPendingProc mouseButton_ = MouseButtonPendingProc;
  TAnalysisParamsDialog paramsDialog_ = AnalysisParamsDialog;
  decltype(ModelDesktopShell.ErrorText) errorText_ = ModelDesktopShell.ErrorText;
  sys::TBuiltInLibrariesGuard libraries_;
  decltype(Application->OnException) onException_ = Application ? Application->OnException : nullptr;
};
