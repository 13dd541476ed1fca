#include "ui/main/ProgramStart.h"

#include <string>

#include "design/rccolumn/VBOKmtList.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/steel/SteelDesignStores.h"
#include "design/steel/ui/SteelViewResults.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/ui/SurfaceViewResults.h"
#include "design/rcbeam/ui/frmVasInfo.h"
#include "design/steel/SteelDesignFormulas.h"
#include "design/steel/SzerkezetiLancKereso.h"
#include "display/ResultDrawings.h"
#include "display/frColorMap.h"
#include "display/frErtek.h"
#include "exchange/KorvClipboard.h"
#include "exchange/import/DXFImport.h"
#include "files/VersionCheck.h"
#include "foundation/gui/DebugForm.h"
#include "foundation/gui/ProgramInit.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/Debug.h"
#include "loads/edit/CaseCombinatorEntry.h"
#include "mesher/TopoLists.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "platform/system/Strings.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "reports/Reporter.h"
#include "results/store/ResultCaptions.h"
#include "results/texts/CaseNames.h"
#include "results/texts/ResultHints.h"
#include "ui/controls/FormHooks.h"
#include "ui/controls/KvCells.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/BoxHooks.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/frMeshAbort.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskObj.h"

namespace {
constexpr const char* kProgramName = "Korvan";

TModellViewDesktop* MainDesktop() { return frmKorv ? frmKorv->Desktop : nullptr; }
}  // namespace

void InstallProgramServices() {
  InstallMessageBoxes();
  InstallMeshWindow();
  InstallCalcWindow();
  // The nonlinear, vibration and buckling runs ask for their parameters.
  InstallAnalysisParamsDialogs();
  BindResultObjectsProc = BindStoreResultObjects;
  InstallErrorListDialog();
  InstallErrorTexts();
  // Every view gets its colour legend, and draws its results.
  InstallColourLegend();
  InstallResultDrawings();
  // A pick on a result shows its values.
  InstallResultValueWindow();
  // Its parameters button lists a surface element's reinforcement parameters.
  InstallVasInfoWindow();
  FontCharsetProc = LayerFontSupportsCharset;
  // Older model files are converted at open, and saved down on request.
  InstallVersionDriver();
  // Background drawings are read again from their files.
  InstallDXFReader();
  InitializeKorvClipboard();
  // The load combinations of the codes that have them made by a combinator
  // are made by our own, bound as that library.
  InstallCaseCombinator();
  // The design codes compute the required surface reinforcement with the
  // section design formulas of their national codes.
  InstallSurfaceDesignFormulas();
  // ... and design chains of beams with the beam design of their codes.
  InstallBeamDesignFormulas();
  // ... and check steel members with the member checks of their codes.
  InstallSteelDesignFormulas();
  // Result labels of the model show the result text at their anchor.
  owners::ResultLabelTextProc = [](const TAzonositasRec& hit, int32_t options) {
    std::string text;
    ResultHintText(hit, options, text);
    return text;
  };
  // Every model carries its reports.
  InstallReportStore();
  // Every model keeps its column sections in a list of their own.
  InstallColumnSectionList();
  // A steel member whose lines no longer chain is dropped by the chain finder's pair test.
  InstallStructuralChainTest();
  // Every model computes its required surface reinforcement with its result sets.
  InstallSurfaceDesignStores();
  // ... and its steel design results beside them.
  InstallSteelDesignStores();
  // The views show the required reinforcement of their models.
  InstallSurfaceViewResults();
  // ... and their steel design results.
  InstallSteelViewResults();
  // The result store names results as the case texts do.
  ResultCaptionHooks.CaseName = [](int32_t caseId, std::string& text) { GetLoadCaseName(caseId, 0, text); };
  ResultCaptionHooks.CaseNameWithFactor = [](int32_t caseId, float factor, std::string& text) {
    GetLoadCaseNameWithFactor(caseId, text, factor);
  };

  // Long work of the data side keeps the window alive.
  ProcessMessagesProc = [] { Application->ProcessMessages(); };
  TopoProcessMessagesProc = [] { Application->ProcessMessages(); };
  ScreenSizeProc = [](int32_t& width, int32_t& height) {
    width = Screen->Width();
    height = Screen->Height();
  };
  FontInstalledProc = [](const std::string& face) { return Screen->Fonts()->IndexOf(face) >= 0; };
  OpenModelFileNameProc = [] {
    const TKorvDataBase* db = DesktopOpenModel();
    return db ? db->GetFileName() : std::string();
  };
  MainWindowProc = []() -> TForm* { return frmKorv; };
  // The tables remember their current cells for one run of the program.
  CreateCellListProc = CreateCellList;
  FreeCellListProc = FreeCellList;
  // A parameter dialog without a stored place opens at the geometry page's
  // first tool button, just below the top panel.
  DialogAnchorProc = [](TPoint& clientPoint) {
    if (!frmKorv || !frmKorv->PageControl1 || !frmKorv->btnPolFelo || !frmKorv->pnlfelso) return false;
    clientPoint = Point(frmKorv->PageControl1->Left() + frmKorv->btnPolFelo->Left() + 2, frmKorv->pnlfelso->Height() - 3);
    return true;
  };
  PaletteRefocusProc = []() -> TWinControl* {
    TModellViewDesktop* d = MainDesktop();
    TWinControl* view = d ? d->ActivePanel() : nullptr;
    return view && view != Screen->ActiveControl() ? view : nullptr;
  };
  // The views pause while a box is open.
  BeginViewUpdateProc = [] {
    if (TModellViewDesktop* d = MainDesktop()) d->BeginViewUpdate();
  };
  EndViewUpdateProc = [] {
    if (TModellViewDesktop* d = MainDesktop()) d->EndViewUpdate();
  };
  MouseButtonPendingProc = [] {
    return PeekMessagePending(WM_LBUTTONDOWN) || PeekMessagePending(WM_RBUTTONDOWN) ||
           PeekMessagePending(WM_MBUTTONDOWN);
  };
}

void StartProgram(const std::string& programDir) {
  EnsureApplication();
  Application->Title = kProgramName;
  InstallProgramServices();
  InitializeProgram(programDir);
  Application->OnException = AppException;
}
