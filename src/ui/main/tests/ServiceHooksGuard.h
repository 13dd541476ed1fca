// Keeps the hooks that the program's start-up installs and puts them back
// when it goes, so that a test that runs the start-up leaves the other
// tests of the program as it found them. A hook the start-up installs and
// this guard forgets stays installed for every later test: the start-up
// test compares the registers before and after to catch that.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "display/DisplayRegister.h"
#include "exchange/KorvClipboard.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/Debug.h"
#include "loads/data/DesignFormulas.h"
#include "mesher/DomainMeshDriver.h"
#include "mesher/TopoLists.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/PendingOwners.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/OutsideLibrary.h"
#include "platform/vcl/Application.h"
#include "results/store/ResultCaptions.h"
#include "ui/controls/FormHooks.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/ResultValueWindow.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"
#include "ui/views/ViewLegend.h"
#include "ui/views/Views.h"

class TServiceHooksGuard {
 public:
  TServiceHooksGuard() {
    // The boxes.
    Keep(ShowWarningProc);
    Keep(ShowInfoProc);
    Keep(ShowErrorProc);
    Keep(AskYesNoProc);
    Keep(ShowExceptionMessageProc);
    Keep(AskQuestionProc);
    // The analysis' windows and dialogs.
    Keep(CreateMeshWindow);
    Keep(CreateCalcWindow);
    Keep(AnalysisParamsDialog);
    Keep(CreateErrorListView);
    Keep(ModelDesktopShell.ErrorText);
    // The views' results, legends and value windows.
    Keep(BindResultObjectsProc);
    Keep(BindDesignResultsProc);
    Keep(MakeViewLegend);
    Keep(MakeResultDrawing);
    Keep(ResultUpdateProc);
    Keep(MakeResultValueWindow);
    Keep(ShowReinforcementInfoProc);
    Keep(ResultCaptionHooks);
    Keep(owners::ResultLabelTextProc);
    // The model's owners of later subsystems.
    Keep(owners::ReportStoreFactory);
    Keep(owners::ColumnSectionFactory);
    Keep(owners::StructuralChainProc);
    Keep(owners::DesignStoreFactory);
    // Files, the clipboard's formats and the window's services.
    Keep(FontCharsetProc);
    Keep(CheckModelFileVersionProc);
    Keep(DowngradeModelFileProc);
    Keep(DXFReadProc);
    Keep(TableRegionClipFormat);
    Keep(BinaryTableClipFormat);
    Keep(SectionClipFormat);
    Keep(MaterialClipFormat);
    Keep(ProcessMessagesProc);
    Keep(TopoProcessMessagesProc);
    Keep(ScreenSizeProc);
    Keep(FontInstalledProc);
    Keep(OpenModelFileNameProc);
    Keep(MainWindowProc);
    Keep(PaletteRefocusProc);
    Keep(BeginViewUpdateProc);
    Keep(EndViewUpdateProc);
    Keep(MouseButtonPendingProc);
    Keep(DialogAnchorProc);
    Keep(CreateCellListProc);
    Keep(FreeCellListProc);
  }
  TServiceHooksGuard(const TServiceHooksGuard&) = delete;
  TServiceHooksGuard& operator=(const TServiceHooksGuard&) = delete;
  ~TServiceHooksGuard() {
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
    SetClipboard(std::make_unique<TClipboard>());
    if (Application) Application->OnException = onException_;
    // The start-up's design formulas go with it.
    InstallDesignFormulas(nullptr);
    // The program's end closes the text tables: those open before open again.
    if (programTexts_ && !ProgramTexts) OpenProgramTexts();
    if (documentTexts_ && !DocumentTexts) ReloadDocumentTexts();
  }

 private:
  template <class T>
  void Keep(T& hook) {
    restore_.push_back([&hook, kept = hook] { hook = kept; });
  }

  std::vector<std::function<void()>> restore_;
  sys::TBuiltInLibrariesGuard libraries_;
  decltype(Application->OnException) onException_ = Application ? Application->OnException : nullptr;
  bool programTexts_ = ProgramTexts != nullptr;
  bool documentTexts_ = DocumentTexts != nullptr;
};
