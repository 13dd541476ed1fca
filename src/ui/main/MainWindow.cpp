/*
 * Builds the main window and turns its commands into calls on the model views, the task manager
 * and the dialogs. The constructor creates actions first, then controls, menus and tool bars that
 * show them, then texts, then global hooks that other modules call; the destructor takes these
 * apart again. A command arrives at ExecuteAction, which tests the current conditions, usually
 * runs the work inside BusyBracket and refreshes the enabled states. Desktop, TaskManager and the
 * autosave timer are the shared state: a command ends the running tools before it opens a window,
 * and the autosave rests during longer work.
 */
#include "ui/main/MainWindow.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "exchange/arch/ArchStatConversion.h"
#include "exchange/arch/ArchTasks.h"
#include "exchange/arch/frArchStat.h"
#include "exchange/arch/frArchi.h"
#include "design/rccolumn/ColumnSelection.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/steel/ui/frmJoint.h"
#include "display/frmMetsz.h"
#include "files/ModelCommands.h"
#include "files/RecoveryFiles.h"
#include "foundation/background/GeomList.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "analysis/AnalysisRun.h"
#include "foundation/stores/FlagsObj.h"
#include "model/AutoSaveTimer.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/CombinationTable.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/core/UnitDefaults.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "platform/system/RecentDocuments.h"
#include "platform/system/SysFiles.h"
#include "reports/HeaderDialog.h"
#include "reports/DrawingPrintDialog.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/KvComp00.h"
#include "edit/elements/ElemMerolegesTaszk.h"
#include "edit/elements/RefTaszk.h"
#include "edit/elements/frmInterfacePalette.h"
#include "edit/elements/frmRefer.h"
#include "edit/elements/frmSuritesMod.h"
#include "edit/geometry/GeoMerolegesTaszk.h"
#include "edit/geometry/KottaModTaszk.h"
#include "edit/geometry/frmGeo.h"
#include "edit/geometry/frmHalo.h"
#include "edit/geometry/frmIv.h"
#include "edit/geometry/frmVonal.h"
#include "edit/geometry/frmVonalzo.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/frmKotta.h"
#include "edit/geometry/frmVonalzoBeallito.h"
#include "loads/edit/CspTeherTaszk.h"
#include "loads/edit/CspTomegTaszk.h"
#include "loads/edit/FETeherTaszk.h"
#include "loads/edit/FelKoncTaszk.h"
#include "loads/edit/FMTeherTaszk.h"
#include "loads/edit/FelVonTaszk.h"
#include "loads/edit/RMTeherTaszk.h"
#include "ui/main/AlapBeallTaszk.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/ElementsPageBinding.h"
#include "ui/main/LibraryDialogs.h"
#include "ui/main/FunctionDiagramBinding.h"
#include "ui/main/SectionEditorBinding.h"
#include "ui/main/LoadsPageBinding.h"
#include "ui/main/BarLoadActions.h"
#include "ui/main/DisplacementLoadActions.h"
#include "ui/main/ThermalFluidWeightActions.h"
#include "ui/main/ResultPageTasksBinding.h"
#include "ui/main/ElementActions.h"
#include "ui/main/ResultDisplayActions.h"
#include "ui/main/AnimationActions.h"
#include "diagrams/NonlinearDiagramHooks.h"
#include "ui/main/GeometryActions.h"
#include "ui/main/KoordBinding.h"
#include "ui/tasks/tskKorv.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/controls/SpdTrig.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/IconPanel.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MertekegysegTaszk.h"
#include "ui/main/MenuTexts.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/RecentFiles.h"
#include "ui/main/ResultPages.h"
#include "ui/main/StartUp.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/PartsCommand.h"
#include "ui/main/frGyResz.h"
#include "reports/Printer.h"
#include "reports/PrinterError.h"
#include "ui/main/ReportHookBinding.h"
#include "ui/main/TaskHookBinding.h"
#include "ui/main/NewModelChoice.h"
#include "ui/main/frInfo.h"
#include "ui/main/frmNagyit.h"
#include "ui/main/frmNew.h"
#include "ui/main/frmLayers.h"
#include "ui/main/frmNezet.h"
#include "ui/main/frmPersp.h"
#include "ui/main/frOperList.h"
#include "ui/main/frmSplash.h"
#include "ui/main/frmSzerviz.h"
#include "ui/main/OpenKorv.h"
#include "ui/main/frAT.h"
#include "ui/main/SaveKorv.h"
#include "ui/main/ExportModel.h"
#include "ui/main/ImportModel.h"
#include "reports/PrintFileDialog.h"
#include "reports/ReportWindow.h"
#include "tables/model/frmTbl.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/frmFindElement.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

// The one main window, set at the start of the constructor and cleared in the destructor. The
// error save reads it without holding a window pointer of its own, so it must be tested for null.
TfrmKorv* frmKorv = nullptr;

namespace {

// The commands this build carries out; every other action of the menus and
// tool bars is shown disabled until its window or tool exists.
const std::set<std::string>& BuiltActions() {
  // The gate for the commands: CreateActions and UpdateAllActions keep a name outside this set
  // disabled, and ExecuteAction returns at once for it. A new command needs its name here as well
  // as a branch in ExecuteAction. Names are compared exactly, so the capital in "AcNezetekPnl"
  // counts.
  static const std::set<std::string> names = {
      "acUj", "acBetolt", "acMent", "acMentesNevvel", "acExport", "acImport", "acKilep", "acModellTar", "acUndo", "acRedo", "acInfo", "acRedraw",
      "acAblVizsz", "acAblFugg", "acAblTorles", "acTeljes_sh", "acViewUndo_sh", "acViewRedo_sh", "acMertek",
      "acAutoMetszShort", "acSelectAll", "acJelol", "acKeres",
      "acNagyit_Sh", "acKicsinyit_Sh", "acMozgat_Sh", "acForgat_sh", "acCopy", "acDelete", "acAblInfo", "acAblColor",
      "acAblKoord",
      "acHelpContents", "acHelpIndex", "acHelpOnHelp", "acWeb", "acWebService", "acBeall", "acAdatbiztonsag",
      "acSzinek", "acBetutipusok", "acNyelv", "acSzerviz", "acGridKurzor", "acSzerkesztes", "acRajz",
      "acSzervGridKurzor", "acPerspbe", "acNezetXZ", "acNezetXY", "acNezetYZ", "acPersp", "AcNezetekPnl", "AcNagyitPnl",
      "acStatikaI", "acStatikaII", "acRezgesI", "acRezgesII", "acStabilitas",
      "acGrafCsp", "acMetszes", "acGeomEll", "acfelkereso",
      "acHorOsztas", "acVerOsztas", "acVonFelArany",
      "acGeoMeroleg", "acGeoParh", "acGeo",
      "acEltol", "acHaloPnl",
      "acForgat", "acTukroz", "acSkalaz",
      "acRMTeher", "acRKTeher", "acRudHom", "acHosszValt", "acFeszit",
      "acFelHom", "acFolyTeher", "acOnsuly",
      "acFMTeher", "acFelElm", "acKoncRegio", "acVonRegio",
      "acCsTeher", "acCsTomeg",
      "acTamMozg", "acHatasAbra",
      "acFoldreng",
      "acRud", "acFelulet", "acTartomany", "acLyuk", "acHaloGeneralas",
      "acCsTamasz", "acVTamasz", "acFTamasz", "acSzabFok", "acRugo", "acKontakt",
      "acInterfaceP", "acInterfaceL",
      "acTest", "acCspSurit", "acElSurit", "acTartSurit", "acAltSurit",
      "acElemMeroleg", "acElemParh", "acRefPnl",
      "acStatAbraz", "acRezgAbraz", "acStabAbraz", "acVasAbraz", "acAcelAbraz",
      "acStatAnim", "acRezgAnim", "acStabAnim", "acVasAnim",
      "acStatMinMax", "acRezgMinMax", "acStabMinMax", "acVasMinMax", "acAcelMinMax",
      "acVonalzo", "acVonalzoBeall",
      "acKotta", "acMetszet", "acFoliak",
      "acReszlet",
      "acPrintSetup",
      "acSzimbolum", "acSzimbolumok", "acFeliratozas", "acMegjelenites", "acAbrModPnl", "acAbout",
      "acSzabvany", "acGravitacio", "acTehereset", "acTablak", "acSzelveny",
      "acAnyag", "acAnyagTar", "acSulyelem", "acTeherKomb", "acSzelvTar",
      "acFejlec", "acPrintFile", "acPrint", "acZelReport",
      "acVasParam", "acVaskiosztas", "acVBO", "acGerenda", "acAcelParam", "acJoint",
      "acArchiCAD", "acFuggvAbr",
  };
  return names;
}

// The architectural model window, modal; the tool it chose starts after it
// is gone.
void OpenArchModelWindow(TModellViewDesktop* desktop) {
  // Starts as the closed result, so a window that is dismissed without a choice starts no tool
  // below.
  uint8_t chosen = TfrmArchi::arClosed;
  {
    // The inner block destroys the window before a tool starts, so the result is copied out first.
    // Starting the task inside the block would put the tool under a window that still exists.
    auto window = std::make_unique<TfrmArchi>(nullptr, desktop);
    window->ShowModal();
    chosen = window->Result;
  }
  // Asked after the modal window, because the state of the task manager at the time of the call
  // says nothing about the moment the window closes.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return;
  if (chosen == TfrmArchi::arBuild) TaskManager->StartTask(std::make_unique<TArchStatVazTaszk>());
  else if (chosen == TfrmArchi::arDelete) TaskManager->StartTask(std::make_unique<TArchObjTorlesTaszk>());
}

// Captions of the actions whose texts the window numbers itself.
struct TOwnCaption {
  // Text is the number of the program text that becomes the caption. ApplyTexts derives the hint
  // from the same text, so one number serves both.
  const char* Action;
  int32_t Text;
};
// Applied first in ApplyTexts; a non-empty text from MainWindowTextRows for the same action
// replaces it afterwards. Two actions may share a text: 12356 and 12357 serve the geometry page's
// pair and the elements page's pair alike.
constexpr TOwnCaption kOwnCaptions[] = {
    {"acMentesNevvel", 12301}, {"acExport", 12302},      {"acImport", 12303},       {"acFejlec", 12304},
    {"acPrintSetup", 12305},   {"acModellTar", 12306},   {"acAnyagTar", 12307},     {"acSzelvTar", 12308},
    {"acKilep", 12309},        {"acSelectAll", 12310},   {"acCopy", 12311},         {"acDelete", 12312},
    {"acInfo", 12313},         {"acRedraw", 12314},      {"acSzimbolumok", 12315},  {"acFeliratozas", 12316},
    {"acMegjelenites", 12317}, {"acGridKurzor", 12318},  {"acSzerkesztes", 12319},  {"acRajz", 12320},
    {"acVonalzoBeall", 12321}, {"acSzabvany", 12322},    {"acMertek", 12323},       {"acGravitacio", 12324},
    {"acAdatbiztonsag", 12325}, {"acSzinek", 12326},     {"acBetutipusok", 12327},  {"acNyelv", 12328},
    {"acNezetXZ", 12329},      {"acNezetXY", 12330},     {"acNezetYZ", 12331},      {"acPersp", 12332},
    {"acAblInfo", 12333},      {"acAblKoord", 12334},    {"acAblColor", 12335},     {"acAblVizsz", 12336},
    {"acAblFugg", 12337},      {"acAblTorles", 12338},   {"acHelpContents", 12339}, {"acHelpIndex", 12340},
    {"acHelpOnHelp", 12341},   {"acWeb", 12342},         {"acWebService", 12343},   {"acAbout", 12344},
    {"acGrafCsp", 12345},      {"acHorOsztas", 12346},   {"acVerOsztas", 12347},    {"acVonFelArany", 12348},
    {"acMetszes", 12349},      {"acEltol", 12350},       {"acForgat", 12351},       {"acTukroz", 12352},
    {"acSkalaz", 12353},       {"acGeomEll", 12354},     {"acfelkereso", 12355},    {"acGeoMeroleg", 12356},
    {"acGeoParh", 12357},      {"acAnyag", 12358},       {"acSzelveny", 12359},     {"acRud", 12360},
    {"acFelulet", 12361},      {"acCsTamasz", 12362},    {"acVTamasz", 12363},      {"acFTamasz", 12364},
    {"acTest", 12365},         {"acRugo", 12366},        {"acKontakt", 12367},      {"acSzabFok", 12368},
    {"acTartomany", 12369},    {"acLyuk", 12370},        {"acHaloGeneralas", 12371}, {"acTehereset", 12372},
    {"acTeherKomb", 12373},    {"acCsTeher", 12374},     {"acRKTeher", 12375},      {"acRMTeher", 12376},
    {"acRudHom", 12377},       {"acFelHom", 12378},      {"acFMTeher", 12379},      {"acFelElm", 12380},
    {"acFolyTeher", 12381},    {"acOnsuly", 12382},      {"acTamMozg", 12383},      {"acCsTomeg", 12384},
    {"acFoldreng", 12385},     {"acHosszValt", 12386},   {"acFeszit", 12387},       {"acHatasAbra", 12388},
    {"acTablak", 3145},        {"acAltSurit", 13881},
    {"acElemMeroleg", 12356},  {"acElemParh", 12357},    {"acArchiCAD", 4155},
};

// The tools of the three model pages, in the order of their tool bars.
const std::array<std::vector<const char*>, 3> kPageToolActions = {{
    {"acGrafCsp", "acHorOsztas", "acVerOsztas", "acVonFelArany", "acMetszes", "acEltol", "acForgat", "acTukroz",
     "acSkalaz", "acGeomEll", "acfelkereso", "acGeoMeroleg", "acGeoParh", "acArchiCAD"},
    {"acAnyag", "acSzelveny", "acRud", "acFelulet", "acCsTamasz", "acVTamasz", "acFTamasz", "acTest", "acRugo",
     "acKontakt", "acSzabFok", "acTartomany", "acLyuk", "acHaloGeneralas",
     "acElemMeroleg", "acElemParh"},
    {"acTehereset", "acTeherKomb", "acCsTeher", "acRKTeher", "acRMTeher", "acRudHom", "acHosszValt", "acFeszit",
     "acHatasAbra", "acFelHom", "acFMTeher", "acFelElm", "acKoncRegio", "acVonRegio", "acFolyTeher", "acOnsuly", "acTamMozg",
     "acCsTomeg", "acFoldreng"},
}};
// The geometry page's buttons that show their tools running, by action.
const std::map<std::string, std::string>& ToolButtonNames() {
  // Component names for the tool buttons that other code finds by name. The combination hook looks
  // up "btnTeherkomb", and ExecuteAction passes the geometry buttons found here to their tools. A
  // button of an action missing from this map stays unnamed.
  static const std::map<std::string, std::string> names = {{"acTeherKomb", "btnTeherkomb"},
                                                           {"acVonFelArany", "btnVonraCspt"},
                                                           {"acMetszes", "btnMetszp"},
                                                           {"acHorOsztas", "btnHorFelo"},
                                                           {"acVerOsztas", "btnVerFelo"}};
  return names;
}
// The first result page, of the static analyses.
constexpr int32_t kPageStatics = 3;
// The column check's question when no concrete column is selected.
constexpr int32_t kTextColumnCheckTitle = 47301, kTextNoColumnSelected = 47323;
// Its modal selection of the columns (beams), and its question when the
// selected columns differ in cross-section or length.
constexpr int32_t kTextSelectColumns = 47459, kTextColumnsDiffer = 47460;
// Object kinds here are numbers for the modal selection's filter, separate from the line kinds in
// kBeamChainLineKinds: a beam is 4 as an object but 1 as a line.
constexpr int32_t kObjKindBeam = 4;
// The beam reinforcement's modal selection of beams and ribs.
constexpr int32_t kTextSelectBeams = 1541;
constexpr int32_t kObjKindRib = 5;
// The joint design: its error lists' caption and its modal selection of
// the joints' nodes and beams.
constexpr int32_t kTextJointDesign = 1564, kTextSelectJoints = 1570;
constexpr int32_t kObjKindNode = 0, kObjKindTruss = 3;
// Lines of these kinds make a chain of beams: beams (1) and ribs (2).
constexpr uint16_t kBeamChainLineKinds = (1u << 1) | (1u << 2);
// In page order. The names also tie the tabs to their captions, since ApplyTexts compares each
// text row's control name with them, so renaming a tab here alone would leave it without a
// caption.
constexpr const char* kPageTabs[kMainPageCount] = {"tabGeometria", "tabElemek",   "tabTerhek",  "tabStatika",
                                                   "TabRezges",    "tabKihajlas", "tabVasalas", "tabAcel"};
// The views' pop-up menu in order: the window's pop-up actions ("acpop..."),
// the seven view items that run the active view's own actions ("pmi..."),
// and separators ("-"). Source: the main action whose caption, hint and
// picture a pop-up action shows.
struct TPopupRow {
  // The prefix of Name decides what BuildPopupMenu makes of the row: "-" a separator, "pmi" a bare
  // item whose action is assigned at each opening, anything else an item with an action of its
  // own.
  const char* Name;
  const char* Source;
};
// The order of the rows is the order in the menu. A non-empty Source does two jobs:
// ApplyPopupTexts copies the main action's texts and picture from it, and ExecutePopupAction runs
// it for the rows without a branch of their own. A row with an empty Source therefore needs such a
// branch.
constexpr TPopupRow kPopupRows[] = {
    {"acpopCancel", ""},          {"acpopModositas", ""},         {"-", ""},
    {"acpopUndo", "acUndo"},      {"acpopRedo", "acRedo"},        {"acpopAbrazolas", ""},
    {"acPopKijelolesVege", ""},   {"acpopSelectAll", "acSelectAll"}, {"acpopDelete", "acDelete"},
    {"acpopFilter", ""},          {"-", ""},                      {"pmiNagyit", ""},
    {"pmiKicsinyit", ""},         {"pmiTeljes", ""},              {"pmiEltolas", ""},
    {"pmiForgatas", ""},          {"pmiViewUndo", ""},            {"pmiViewRedo", ""},
    {"-", ""},                    {"acpopNezetXZ", "acNezetXZ"},  {"acpopNezetXY", "acNezetXY"},
    {"acpopNezetYZ", "acNezetYZ"}, {"acpopPersp", "acPersp"},     {"-", ""},
    {"acpopReszlet", "acReszlet"}, {"acpopSzimbolum", "acSzimbolum"},
};
// The view items: the active view's action each one takes, and the text of
// the View menu's item whose short part is its caption.
struct TPopupViewItem {
  // Must match a "pmi" row of kPopupRows, because GlobalPopupPopup finds the item through the name
  // under which BuildPopupMenu stored it.
  const char* Name;
  TPanelButton Button;
  int32_t Text;
};
// Button indexes the active view's ButtonActions. The items carry no fixed action, so with another
// view active the same item runs that other view's command.
constexpr TPopupViewItem kPopupViewItems[] = {
    {"pmiNagyit", pbKind1, 1378}, {"pmiKicsinyit", pbKind2, 1380}, {"pmiTeljes", pbFit, 1367},
    {"pmiEltolas", pbKind4, 863}, {"pmiForgatas", pbKind5, 864},   {"pmiViewUndo", pbUndo, 377},
    {"pmiViewRedo", pbRedo, 378},
};
// The display action of each result page (static, vibration, buckling,
// reinforced concrete, steel).
constexpr const char* kPageDisplayActions[kMainPageCount - kFirstResultPage] = {
    "acStatAbraz", "acRezgAbraz", "acStabAbraz", "acVasAbraz", "acAcelAbraz"};
// The symbols item's own picture.
constexpr int32_t kPopupSymbolsImage = 32;
// In the order of the buttons on the file bar. Being listed here also creates the actions, which
// is why UpdateUndoActions and UpdateAllActions can use acUndo, acRedo and acBetolt without a null
// test.
constexpr const char* kFileTools[] = {"acUj", "acBetolt", "acMent", "acUndo", "acRedo", "acRedraw", "acInfo"};
constexpr int32_t kUndoButtonWidth = 170;

// The undo history's step that names the window's own layout steps.
constexpr int32_t kTextSplitStep = 3;
constexpr uint16_t kSplitStepMask = 2560;

}  // namespace

// The order matters. Actions come before the controls, because the icon panel and palettes look
// them up by name while they are built. The pop-up menu needs Desktop, and the texts need the
// menus and tool bars they label. The file hooks need Desktop and autoSave_. The page task starts
// last, when the hooks it may call are in place.
TfrmKorv::TfrmKorv(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmKorv");
  frmKorv = this;
  KeyPreview = true;
  // A task manager that already exists is used but not owned. The flag makes the destructor free
  // only one created here.
  if (!TaskManager) {
    CreateTaskManager();
    ownsTaskManager_ = true;
  }
  autoSave_ = std::make_unique<TAutoSaveTimer>();
  CreateActions();
  CreateControls();
  BuildMainMenu();
  BuildPopupMenu();
  BuildPageTools();
  ApplyTexts();
  // The pop-up's separators are decided each time it opens: its view items
  // follow the active view's actions, which change at every idle pass.
  FoMenu->OnChange = [this](TMenu* m, TMenuItem* i, bool rebuild) { FoMenuChange(m, i, rebuild); };
  HookFileCommands();
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  Application->OnHint = [this](TObject* s) { AppHint(s); };
  // While the program is in the background the current task is deactivated, and it is activated
  // again on return. AppInactive records the same state for the window.
  Application->OnActivate = [this](TObject*) {
    if (TaskManager) TaskManager->ActivateCurrent();
    AppInactive = false;
  };
  Application->OnDeactivate = [this](TObject*) {
    if (TaskManager) TaskManager->DeactivateCurrent();
    AppInactive = true;
  };
  if (ProgramSettings)
    ProgramSettings->OnRecentFilesChanged = [this](TKorvIniFile*) { UpdateRecentFilesMenu(); };
  HookShellEvents();
  // From here on, modules that know nothing of this window reach it through the bound hooks. Each
  // binding has its counterpart in the destructor; a new one needs both, or a call would reach a
  // window that is gone.
  BindTaskHooks(this);
  BindReportHooks(this);
  BindGeometryPage();
  BindElementsPage(this);
  BindLibraryDialogs();
  BindSectionEditor();
  BindFunctionDiagrams(this);
  BindLoadsPage(this);
  BindResultPages();
  BindResultPageTasks(this);
  // The flag feeds SubsetCommandRuns in Conditions, so the actions are updated at once and do not
  // wait for the next idle pass.
  SectionDialogOpenProc() = [this](bool open) {
    SectionDialogOpen = open;
    UpdateAllActions();
  };
  // A null button is passed on when there is no icon panel, so SetTrigDown receives null in that
  // case.
  SelectionToolButtonProc = [this](bool down) { SetTrigDown(IconPanel ? IconPanel->Button("btnKijelolIco") : nullptr, down); };
  // The combination button stays down while a combination table is open.
  CombinationButtonProc = [this](bool down) {
    // The button is looked up by name at each call and touched only when its state differs, which
    // spares a redraw.
    if (auto* b = dynamic_cast<TToolButton*>(FindComponent("btnTeherkomb")); b && b->Down() != down) b->SetDown(down);
  };
  UpdateRecentFilesMenu();
  UpdateCaption();
  StartPageTask();
}

// Takes the window apart in dependency order: hooks first, so nothing calls in while parts
// disappear; then the palette choices are saved; then the tasks end while the views they work on
// still exist; then the desktop with its model goes; and a task manager owned by this window goes
// last.
TfrmKorv::~TfrmKorv() {
  // The menus' items go with the window's components, after its own state.
  FoMenu->OnChange = nullptr;
  UnhookShellEvents();
  UnbindTaskHooks();
  UnbindReportHooks();
  UnbindGeometryPage();
  UnbindElementsPage();
  UnbindLibraryDialogs();
  UnbindSectionEditor();
  UnbindFunctionDiagrams();
  UnbindLoadsPage();
  UnbindResultPageTasks();
  UnbindResultPages();
  // A roll-out button's picture index doubles as the remembered tool. The Build...Button methods
  // read the same setting back as the first picture at the next start, so the values must stay
  // valid picture indices.
  if (ProgramSettings && btnVonalak) ProgramSettings->SetLineTool(btnVonalak->ImageIndex());
  if (ProgramSettings && btnPolFelo) ProgramSettings->SetDivisionMethod(btnPolFelo->ImageIndex());
  if (ProgramSettings && btnRef) ProgramSettings->SetReferenceTool(btnRef->ImageIndex());
  if (ProgramSettings && btnInterface) ProgramSettings->SetInterfaceTool(btnInterface->ImageIndex());
  SelectionToolButtonProc = nullptr;
  CombinationButtonProc = nullptr;
  SectionDialogOpenProc() = nullptr;
  Application->OnHint = nullptr;
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
  if (ProgramSettings) ProgramSettings->OnRecentFilesChanged = nullptr;
  // Ends the tasks of every level while Desktop is still alive. After the desktop is deleted a
  // task would be left with views that no longer exist.
  if (TaskManager) TaskManager->EndTasksFrom(0);
  WriteErrorSaveProc = nullptr;
  // The shells are global structures whose callbacks capture this window. Assigning an empty
  // structure drops them together, including any callback added later in HookFileCommands.
  ModelFileShell = TModelFileShell{};
  ForgetCoordWindow();
  // Cleared only when it still points at this window's timer, so a pointer set by someone else in
  // the meantime is left alone.
  if (TaskAutoSaveTimer == autoSave_.get()) TaskAutoSaveTimer = nullptr;
  ModelDesktopShell = TModelDesktopShell{};
  DesktopHooks = TDesktopHooks{};
  StartupShell = TStartupShell{};
  ArchStatDialogProc = nullptr;
  if (frmOperList) frmOperList->Desktop = nullptr;
  // The list is one of this window's components: it goes with it.
  if (ownsOperList_) frmOperList = nullptr;
  // The desktop and the model go before the task manager they report to;
  // the history they clear on the way reports to nobody.
  Desktop->SetUndoChangeEvent(nullptr);
  delete Desktop;
  // Set to null because UpdateAllActions, ChangeUndo and UpdateCaption test Desktop and may still
  // be reached while the base class and the components are destroyed.
  Desktop = nullptr;
  if (ownsTaskManager_) FreeTaskManager();
  if (frmKorv == this) frmKorv = nullptr;
}

// Gives null for an unknown name. Callers that use the result untested rely on CreateActions
// having made that action, so removing a name from the lists there can break them.
TAction* TfrmKorv::Action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// The map holds the named items of the main menu and those of the pop-up. A pop-up item with its
// own action is stored under the action's name, so "acpopUndo" finds an item as well as an action.
TMenuItem* TfrmKorv::MenuItem(const std::string& name) const {
  const auto it = menuItems_.find(name);
  return it == menuItems_.end() ? nullptr : it->second;
}

bool TfrmKorv::IsBuiltAction(const std::string& name) { return BuiltActions().count(name) != 0; }

// Gathers the names from the menus, keys, tool bars, icon panel and result pages into a set, so
// that an action appearing in several places, such as acGrafCsp, is created once and shared. The
// enabled state and texts then need setting in one place for everything that shows it.
void TfrmKorv::CreateActions() {
  acfrmKorv = new TActionList(this);
  acfrmKorv->SetName("acfrmKorv");
  std::set<std::string> names;
  for (const TMenuRow& r : MainMenuRows())
    if (r.Action && *r.Action) names.insert(r.Action);
  // A key's target may also be a menu item or the help handler. Only targets starting with "ac"
  // become actions; a key for an item is assigned in BuildMainMenu, when the items exist.
  for (const TKeyRow& k : MainKeyRows())
    if (std::string(k.Target).rfind("ac", 0) == 0) names.insert(k.Target);
  for (const auto& page : kPageToolActions) names.insert(page.begin(), page.end());
  for (const char* a : kFileTools) names.insert(a);
  for (const TIconButtonRow& r : IconButtonRows())
    if (*r.Action) names.insert(r.Action);
  // The preferences command, which the preferences menu's items run, and
  // the drawing settings on their first page.
  names.insert("acBeall");
  names.insert("acSzervGridKurzor");
  // The subdivision palette's: it follows the pattern chosen last.
  names.insert("acHaloPnl");
  // The reference palette's roll-out.
  names.insert("acRefPnl");
  // The interface palette's two tools, which its button repeats.
  names.insert("acInterfaceP");
  names.insert("acInterfaceL");
  // The runs and tools of the result pages.
  for (const std::string& name : ResultPageActionNames()) names.insert(name);
  // The weights of the model in the table browser.
  names.insert("acSulyelem");
  for (const std::string& name : names) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(acfrmKorv);
    // Name is captured by value because the loop variable belongs to a local set that is gone when
    // the action runs.
    a->OnExecute = [this, name](TObject*) { ExecuteAction(name); };
    a->SetEnabled(IsBuiltAction(name));
    actions_[name] = a;
  }
  for (const TKeyRow& k : MainKeyRows())
    if (TAction* a = Action(k.Target)) a->SetShortCut(k.Key);
  // One pass updates every action: the rules share the model's counts.
  acfrmKorv->OnUpdate = [this](TBasicAction* a, bool& handled) {
    // The event comes once per action of the list. The first one triggers the full pass and the
    // rest are only reported as handled, so the model is examined once per round and not once per
    // action.
    if (a == acfrmKorv->Actions(0)) UpdateAllActions();
    handled = true;
  };
}

// Builds from the frame inwards: the top panel with file bar and pages, the status bar, the icon
// column, then the desktop in the space left. The palettes follow because most of them take
// Desktop or look up actions. LayoutBars runs at the end, when the heights of the result panels
// are known.
void TfrmKorv::CreateControls() {
  SetWindowState(TWindowState::wsMaximized);
  SetBounds(0, 0, 1000, 720);

  pnlfelso = new TPanel(this);
  pnlfelso->SetName("pnlfelso");
  pnlfelso->SetParent(this);
  pnlfelso->SetAlign(TAlign::alTop);
  pnlfelso->SetBevelOuter(TBevelCut::bvNone);
  pnlfelso->SetCaption("");

  ToolFile = new TToolBar(this);
  ToolFile->SetName("ToolFile");
  ToolFile->SetParent(pnlfelso);
  ToolFile->SetShowCaptions(true);
  ToolFile->SetButtonHeight(22);

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(pnlfelso);
  for (int32_t i = 0; i < kMainPageCount; ++i) {
    auto* t = new TTabSheet(this);
    t->SetName(kPageTabs[i]);
    t->SetPageControl(PageControl1);
    // The index is the page number, so page 0 gets 172 and page 7 gets 232. Inserting a page means
    // extending kPageTabs and kPageHelpContexts at the same position.
    t->HelpContext = kPageHelpContexts[size_t(i)];
    Tabs[size_t(i)] = t;
  }
  for (size_t i = 0; i < PageTools.size(); ++i) {
    auto* bar = new TToolBar(this);
    bar->SetParent(Tabs[i]);
    bar->SetAlign(TAlign::alClient);
    bar->SetShowCaptions(true);
    PageTools[i] = bar;
  }
  PageTools[0]->SetName("ToolGeometria");
  PageTools[1]->SetName("ToolElemek");
  PageTools[2]->SetName("ToolTerhek");
  PageControl1->SetActivePageIndex(0);
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };

  pnlAlso = new TPanel(this);
  pnlAlso->SetName("pnlAlso");
  pnlAlso->SetParent(this);
  pnlAlso->SetAlign(TAlign::alBottom);
  pnlAlso->SetBevelOuter(TBevelCut::bvNone);
  pnlAlso->SetCaption("");
  pnlAlso->SetHeight(22);
  sb1 = new TStatusBar(this);
  sb1->SetName("sb1");
  sb1->SetParent(pnlAlso);
  sb1->SetAlign(TAlign::alClient);
  sb1->AddPanel()->Style = TStatusPanelStyle::psOwnerDraw;
  // The first panel is drawn by the window itself. The canvas may be missing, in which case
  // nothing is drawn.
  sb1->OnDrawPanel = [](TStatusBar* bar, TStatusPanel* panel, const TRect& r) {
    if (panel->Index() == 0 && bar->Canvas()) DrawStatusPanel(*bar->Canvas(), r, panel->Text());
  };
  StatusButtons = std::make_unique<TStatusButtons>(this, pnlAlso);

  ProgressBar = new TProcessBar(this);
  ProgressBar->SetParent(sb1);
  ProgressBar->SetVisible(false);

  IconPanel = std::make_unique<TIconPanel>(this, this, [this](const std::string& name) { return Action(name); });
  // Tabs 3 to 7 are the result pages in the order of the result kinds, so kind 0 sits on tab 3.
  // The action callback lets the panels share the window's actions.
  ResultPages = std::make_unique<TResultPagePanels>(
      this, std::array<TTabSheet*, kResultPageKindCount>{Tabs[3], Tabs[4], Tabs[5], Tabs[6], Tabs[7]},
      [this](const std::string& name) { return Action(name); });

  Desktop = new TModellViewDesktop(this, this);
  Desktop->SetAlign(TAlign::alClient);
  Desktop->FitViewsOnOpen = true;
  Desktop->Create();
  // Every change of the undo history reports here, so the captions of undo and redo follow without
  // waiting for the idle pass. The destructor removes the event before the desktop clears its
  // history.
  Desktop->SetUndoChangeEvent([this](TUndoManager*) { ChangeUndo(); });
  // StatusButtons was created before the desktop, so it receives the model only now.
  StatusButtons->DataBase = Desktop->Database.get();
  FrmNezet = new TFrmNezet(this, Desktop);
  FrmNezet->SetParent(this);
  FrmGyResz = new TfrmGyResz(this, Desktop);
  FrmGyResz->SetParent(this);
  if (auto* parts = dynamic_cast<TSpeedTrig*>(StatusButtons->Button(qbParts))) {
    parts->SetTrigMeret(8);
    parts->OnRoll = [this, parts](TObject*) { ShowPartsPalette(TfrmGyResz::kParts, parts); };
  }
  // The sections button rolls out the same palette over section lines and planes.
  if (auto* sections = dynamic_cast<TSpeedTrig*>(StatusButtons->Button(qbSections))) {
    sections->SetTrigMeret(8);
    sections->OnRoll = [this, sections](TObject*) { ShowPartsPalette(TfrmGyResz::kSections, sections); };
  }
  FrmNagyit = new TFrmNagyit(this, [this](const std::string& name) { return Action(name); });
  FrmNagyit->SetParent(this);
  FrmVonalzo = new TfrmVonalzo(this, Desktop, nullptr);
  FrmVonalzo->SetParent(this);
  FrmGeo = new TfrmGeo(this, [this](const std::string& name) { return Action(name); });
  FrmGeo->SetParent(this);
  (new TfrmKotta(this, Desktop))->SetParent(this);
  BuildDisplayPalettes();
  Kijelolo = new TfrmKijelolo(this);
  Kijelolo->SetParent(this);
  // Runs only while a default task is current. The dispatch object is held for the whole call, so
  // the selection runs as a dispatch of the task manager, the same way EditObject is called from
  // the pop-up menu.
  Kijelolo->State().OnSelectAll = [] {
    if (!TaskManager || !TaskManager->CurrentTask) return;
    TTaskManager::TDispatch dispatch(TaskManager);
    if (auto* t = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask)) t->SelectAllObjects();
  };
  Kijelolo->OnPartsButton = [this](TSpeedButton* b) { ShowSelectionPartsPalette(b); };
  Kijelolo->SetVisible(false);
  JelTip = new TfrmJelTip(this, Kijelolo);
  JelTip->SetParent(this);
  // The zoom and view buttons of the icon column roll their palettes out.
  for (const char* name : {"btnnagyitico", "btnNezetIco", "btnGeo"})
    if (auto* roll = dynamic_cast<TSpeedTrig*>(IconPanel->Button(name))) {
      roll->SetTrigMeret(8);
      roll->OnRoll = [roll](TObject*) {
        if (TBasicAction* a = roll->Action(); a && roll->Enabled()) a->Execute();
      };
    }
  // The page tabs in the window's font made bold, their pages in the dialog font.
  PageControl1->Font().Assign(Font());
  PageControl1->Font().Style |= 1;
  PageControl1->Font().Changed();
  for (TTabSheet* t : Tabs) ApplyDialogFont(t);
  // The bars follow the panel's width once it has taken the window's.
  pnlfelso->OnResize = [this](TObject*) { LayoutBars(); };
  LayoutBars();
}

void TfrmKorv::ApplyDialogFont(TControl* control) {
  if (!control) return;
  AssignDialogFont(control->Font());
  control->Font().Changed();
}

void TfrmKorv::LayoutIconPanel() {
  if (IconPanel) IconPanel->Layout();
}

// Sizes the top panel from its contents. With 22-pixel buttons the file bar takes 26. If the page
// control is 100 high and shows 74, its tabs and borders take 26; a tallest row of 44 then gives
// 70 for the pages and 26 + 70 + 2 = 98 for the panel. Subtracting the shown area first keeps
// repeated calls from making the panel grow.
void TfrmKorv::LayoutBars() {
  const int32_t toolHeight = ToolFile->ButtonHeight() + 4;
  ToolFile->SetBounds(0, 0, pnlfelso->Width(), toolHeight);
  PageControl1->SetBounds(0, toolHeight, pnlfelso->Width(), PageControl1->Height());
  // Every page shows its row of tools whole: the pages are as tall as the
  // tallest row, with room for the scroll bar below a result page's row when
  // the window is narrower than the row.
  const TRect pages = PageControl1->DisplayRect();
  int32_t row = ToolFile->ButtonHeight() + 4;
  if (ResultPages)
    for (const TResultPagePanel& p : ResultPages->Pages) {
      // The frame counts on both sides. A panel 40 high in a scroller with a 2-pixel frame needs
      // 44, and more only when the row is wider than the page and the scroll bar appears.
      const int32_t frame = 2 * p.Scroller->FrameWidth();
      int32_t height = p.Panel->Height() + frame;
      if (p.Panel->Width() + frame > pages.Width()) height += VerticalScrollBarWidth();
      row = std::max(row, height);
    }
  const int32_t pageHeight = PageControl1->Height() - pages.Height() + row;
  pnlfelso->SetHeight(toolHeight + pageHeight + 2);
  PageControl1->SetBounds(0, toolHeight, pnlfelso->Width(), pageHeight);
}

// Can run while the window is still being built, hence the null tests. ProgressBar is created
// after sb1 and lies inside it, so its own test covers both.
void TfrmKorv::Resize() {
  TfrmDefault::Resize();
  if (sb1 && sb1->PanelCount() > 0) sb1->Panels(0)->SetWidth(sb1->Width());
  if (ProgressBar) ProgressBar->SetBounds(3, 4, std::max(0, sb1->Width() - 6), std::max(0, sb1->Height() - 6));
}

// Turns the flat rows into a tree. parents[n] is the item that rows of level n are added to: a
// level 0 menu becomes parents[1], and a submenu at level 1 becomes parents[2]. A row therefore
// joins the menu that came last before it, and the order of the rows is essential.
void TfrmKorv::BuildMainMenu() {
  FoMenu = new TMainMenu(this);
  FoMenu->SetName("FoMenu");
  std::vector<TMenuItem*> parents(3, nullptr);
  parents[0] = FoMenu->Items();
  for (const TMenuRow& r : MainMenuRows()) {
    auto* item = new TMenuItem(this);
    std::string name = r.Name ? r.Name : "";
    // The recent-file items keep the names the recent list looks for.
    if (r.Tag > 0) name = "F" + std::to_string(r.Tag) + "1";
    if (!name.empty()) {
      item->SetName(name);
      menuItems_[name] = item;
    }
    item->Tag = r.Tag;
    if (r.Kind == TMenuRowKind::Separator) item->SetCaption("-");
    if (r.Kind == TMenuRowKind::Radio) item->SetRadioItem(true);
    parents[r.Level]->Add(item);
    if (r.Kind == TMenuRowKind::Menu && r.Level + 1 < 3) parents[r.Level + 1] = item;
    if (r.Action && *r.Action) {
      if (TAction* a = Action(r.Action)) item->SetAction(a);
    } else if (r.Kind == TMenuRowKind::Radio || r.Kind == TMenuRowKind::Check ||
               (r.Kind == TMenuRowKind::Item && r.Tag == 0)) {
      // Items without an action start disabled, since clicking them would do nothing. Those with a
      // handler are enabled where it is attached, as mnPerspBeall is below. Recent files have a
      // tag above 0 and stay out of this rule.
      item->SetEnabled(false);
    }
    if (r.Hidden) item->SetVisible(false);
  }
  // A key given to a menu item goes to the action the item shows.
  for (const TKeyRow& k : MainKeyRows())
    if (TMenuItem* m = MenuItem(k.Target)) {
      // When the item shows an action the key is set on the action, which keeps the key and the
      // command in one place; otherwise the item holds the key itself.
      if (auto* a = dynamic_cast<TAction*>(m->Action()))
        a->SetShortCut(k.Key);
      else
        m->SetShortCut(k.Key);
    }
  if (TMenuItem* m = MenuItem("mnPerspBeall")) {
    m->SetEnabled(true);
    m->OnClick = [this](TObject* s) { mnPerspBeallClick(s); };
  }
  HookRenderModeItems();
}

// Creates the items once. What is shown, enabled and captioned is decided anew in GlobalPopupPopup
// each time the menu opens, so nothing set here about visibility would last.
void TfrmKorv::BuildPopupMenu() {
  GlobalPopup = new TPopupMenu(this);
  GlobalPopup->SetName("GlobalPopup");
  // The pop-up actions are the window's own: shown and enabled by the task
  // and the hit under the cursor when the menu opens, not by the idle pass.
  for (const TPopupRow& row : kPopupRows) {
    const std::string name = row.Name;
    auto* item = new TMenuItem(this);
    if (name == "-") {
      item->SetCaption("-");
    } else if (name.rfind("pmi", 0) == 0) {
      item->SetName(name);
      menuItems_[name] = item;
    } else {
      // The action carries the name and the menu item stays unnamed. The action joins no action
      // list, so UpdateAllActions does not overwrite the state the pop-up decision gives it.
      auto* a = new TAction(this);
      a->SetName(name);
      a->OnExecute = [this, name](TObject*) { ExecutePopupAction(name); };
      popupActions_[name] = a;
      menuItems_[name] = item;
      item->SetAction(a);
    }
    GlobalPopup->Items()->Add(item);
  }
  GlobalPopup->OnPopup = [this](TObject* s) { GlobalPopupPopup(s); };
  // One menu serves the views of the desktop; the view it acts on is the active one at the moment
  // of opening.
  Desktop->SetViewPopupMenu(GlobalPopup);
}

TAction* TfrmKorv::PopupAction(const std::string& name) const {
  const auto it = popupActions_.find(name);
  return it == popupActions_.end() ? nullptr : it->second;
}

// Three passes, later ones winning: texts and picture copied from the main action, then the
// captions the text rows give the pop-up actions themselves, then the symbols item's own picture.
// It must run after the main actions have their texts, or empty or old captions would be copied.
void TfrmKorv::ApplyPopupTexts(const std::function<std::string(int32_t)>& text) {
  for (const TPopupRow& row : kPopupRows)
    if (TAction* a = PopupAction(row.Name))
      if (const TAction* source = *row.Source ? Action(row.Source) : nullptr) {
        a->SetCaption(source->Caption());
        a->SetHint(source->Hint());
        a->SetImageIndex(source->ImageIndex());
      }
  for (const TTextRow& row : MainWindowTextRows())
    if (TAction* a = PopupAction(row.Control)) {
      const TControlTexts t = BuildControlTexts(row, text);
      if (t.SetsCaption) a->SetCaption(t.Caption);
    }
  if (TAction* a = PopupAction("acpopSzimbolum")) a->SetImageIndex(kPopupSymbolsImage);
}

// Buttons appear in the order they are created, so the roll-out buttons are built in the middle of
// the loop: line, arc and subdivision right after acGrafCsp, interface and reference after
// acKontakt, refinement after acHaloGeneralas. Moving one of these names in kPageToolActions moves
// its followers too.
void TfrmKorv::BuildPageTools() {
  for (const char* name : kFileTools) {
    auto* b = new TToolButton(this);
    b->SetParent(ToolFile);
    b->SetAction(Action(name));
    const std::string action = name;
    if (action != "acUndo" && action != "acRedo") continue;
    // Undo and redo name their step: they keep one width, so that a longer
    // name never moves the buttons after them under the pointer.
    b->SetWidth(kUndoButtonWidth);
    b->SetAutoSize(false);
    // The arrow beside undo (redo) lists the steps it would walk.
    const bool redo = action == "acRedo";
    auto* list = new TToolButton(this);
    list->SetName(redo ? "btnRedoList" : "btnUndoList");
    list->SetParent(ToolFile);
    list->SetCaption("\u25BE");
    // The list opens under its arrow: the point at the button's lower left corner is turned into
    // window coordinates. The desktop is handed over at each opening because frmOperList may have
    // existed before this window.
    list->OnClick = [this, list, redo](TObject*) {
      if (!frmOperList) return;
      frmOperList->Desktop = Desktop;
      frmOperList->ShowForModel(redo, ScreenToClient(list->ClientToScreen(Point(0, list->Height()))), list);
    };
    (redo ? btnRedoList : btnUndoList) = list;
  }
  // Arranged once all buttons have their actions; ApplyTexts arranges again when the captions are
  // known.
  ToolFile->ArrangeButtons();
  for (size_t p = 0; p < PageTools.size(); ++p) {
    for (const char* name : kPageToolActions[p]) {
      auto* b = new TToolButton(this);
      if (const auto named = ToolButtonNames().find(name); named != ToolButtonNames().end())
        b->SetName(named->second);
      b->SetParent(PageTools[p]);
      b->SetAction(Action(name));
      if (std::string(name) == "acGrafCsp") {
        BuildLineButton(PageTools[p]);
        BuildArcButton(PageTools[p]);
        BuildSubdivisionButton(PageTools[p]);
      }
      if (std::string(name) == "acHaloGeneralas") BuildRefinementButton(PageTools[p]);
      if (std::string(name) == "acKontakt") {
        BuildInterfaceButton(PageTools[p]);
        BuildReferenceButton(PageTools[p]);
      }
    }
    PageTools[p]->ArrangeButtons();
  }
}

// The picture is set before the palette is constructed, because the palette receives the button
// with the remembered tool already on it. Without program settings the plain line tool is shown.
// The destructor stores the picture again.
void TfrmKorv::BuildLineButton(TToolBar* bar) {
  btnVonalak = new TToolTrigButton(this);
  btnVonalak->SetName("btnVonalak");
  btnVonalak->SetParent(bar);
  btnVonalak->SetImageIndex(ProgramSettings ? ProgramSettings->GetLineTool() : TFrmVonal::kLineImage);
  btnVonalak->OnRoll = [this](TObject*) { ShowLinePalette(); };
  // The palette gives the button its tool, caption and hint.
  FrmVonal = new TFrmVonal(this, btnVonalak);
  FrmVonal->SetParent(this);
}

void TfrmKorv::BuildArcButton(TToolBar* bar) {
  btnIv = new TToolTrigButton(this);
  btnIv->SetName("btnIv");
  btnIv->SetParent(bar);
  btnIv->SetImageIndex(TfrmIv::kCentreImage);
  btnIv->OnRoll = [this](TObject*) { ShowArcPalette(); };
  // The palette gives the button its tool, caption and hint.
  FrmIv = new TfrmIv(this, btnIv);
  FrmIv->SetParent(this);
}

// The palette's tools are enabled for the situation at the moment of opening: a tool may start and
// the desktop is not busy. A disabled button opens nothing. The roll button is handed over before
// Show so the palette knows its button when it appears.
void TfrmKorv::ShowArcPalette() {
  if (!FrmIv || !btnIv || !btnIv->Enabled()) return;
  FrmIv->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy);
  // Under the top panel, at the arc button's left edge plus 2 pixels.
  const int32_t left = ScreenToClient(btnIv->ClientToScreen(TPoint{2, 0})).x;
  const int32_t top = pnlfelso ? pnlfelso->Top() + pnlfelso->Height() : 0;
  FrmIv->SetBounds(left, top, FrmIv->Width(), FrmIv->Height());
  FrmIv->SetRollButton(btnIv);
  FrmIv->Show();
  FrmIv->SetFocus();
}

void TfrmKorv::BuildRefinementButton(TToolBar* bar) {
  btnSur = new TToolTrigButton(this);
  btnSur->SetName("btnSur");
  btnSur->SetParent(bar);
  // Starts on the nodes picture each time; unlike the line and subdivision buttons, this choice is
  // not read from the settings.
  btnSur->SetImageIndex(TfrmSuritesMod::kNodesImage);
  btnSur->OnRoll = [this](TObject*) { ShowRefinementPalette(); };
  FrmSuritesMod = new TfrmSuritesMod(this, btnSur, [](const std::string& action) { ExecuteElementAction(action); });
  FrmSuritesMod->SetParent(this);
}

// Works like the other palettes, with one more condition: the tools also learn whether the model
// has any surfaces, since the palette offers different tools with and without them.
void TfrmKorv::ShowRefinementPalette() {
  if (!FrmSuritesMod || !btnSur || !btnSur->Enabled()) return;
  const bool surfaces = Desktop && Desktop->Database && Desktop->Database->Surfaces().Count() > 0;
  FrmSuritesMod->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy, surfaces);
  TPoint p = ScreenToClient(btnSur->ClientToScreen(TPoint{2, btnSur->Height()}));
  // Keeps the palette inside the window. With a button at 900, 60 wide, a palette of 200 and a
  // client width of 1000, the right edge would be 902 + 200 = 1102, so the palette is placed to
  // end at 964 and starts at 764.
  if (p.x + FrmSuritesMod->Width() > ClientWidth())
    p.x = ScreenToClient(btnSur->ClientToScreen(TPoint{btnSur->Width() + 4, 0})).x - FrmSuritesMod->Width();
  FrmSuritesMod->SetBounds(p.x, p.y, FrmSuritesMod->Width(), FrmSuritesMod->Height());
  FrmSuritesMod->SetRollButton(btnSur);
  FrmSuritesMod->Show();
  FrmSuritesMod->SetFocus();
}

// The palette gets ExecuteAction as its way to run a tool, so a click on this button passes the
// same checks as the menu command, and ExecuteAction hands the choice back to the palette's own
// methods.
void TfrmKorv::BuildInterfaceButton(TToolBar* bar) {
  btnInterface = new TToolTrigButton(this);
  btnInterface->SetName("btnInterface");
  btnInterface->SetParent(bar);
  btnInterface->SetImageIndex(ProgramSettings ? ProgramSettings->GetInterfaceTool() : kInterfacePointImage);
  btnInterface->OnRoll = [this](TObject*) { ShowInterfacePalette(); };
  // The palette gives the button its tool, caption and hint; a click runs
  // the window's action of the tool it shows.
  FrmInterface = new TfrmInterface(this, btnInterface, [this](const std::string& action) { ExecuteAction(action); });
  FrmInterface->SetParent(this);
}

// The second argument tells the palette whether the model has lines, the same requirement the
// interface button follows in UpdateAllActions.
void TfrmKorv::ShowInterfacePalette() {
  if (!FrmInterface || !btnInterface || !btnInterface->Enabled()) return;
  FrmInterface->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy,
                              Desktop && Desktop->Database && Desktop->Database->Lines().Count() > 0);
  // Under the top panel, at the interface button's left edge plus 2 pixels.
  const int32_t left = ScreenToClient(btnInterface->ClientToScreen(TPoint{2, 0})).x;
  const int32_t top = pnlfelso ? pnlfelso->Top() + pnlfelso->Height() : 0;
  FrmInterface->SetBounds(left, top, FrmInterface->Width(), FrmInterface->Height());
  FrmInterface->SetRollButton(btnInterface);
  FrmInterface->Show();
  FrmInterface->SetFocus();
}

void TfrmKorv::BuildReferenceButton(TToolBar* bar) {
  btnRef = new TToolTrigButton(this);
  btnRef->SetName("btnRef");
  btnRef->SetParent(bar);
  btnRef->SetImageIndex(ProgramSettings ? ProgramSettings->GetReferenceTool() : kRefPointImage);
  btnRef->OnRoll = [this](TObject*) { ShowReferencePalette(); };
  // The palette gives the button its tool, caption and hint.
  FrmRefer = new TfrmRefer(this, btnRef);
  FrmRefer->SetParent(this);
}

void TfrmKorv::ShowReferencePalette() {
  if (!FrmRefer || !btnRef || !btnRef->Enabled()) return;
  FrmRefer->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy);
  // Under the top panel, at the reference button's left edge plus 2 pixels;
  // ending at the button's right edge where it would pass the window's.
  int32_t left = ScreenToClient(btnRef->ClientToScreen(TPoint{2, 0})).x;
  // Same rule as in ShowRefinementPalette: past the window's right edge, the palette is moved left
  // until it ends 4 pixels beyond the button.
  if (left + FrmRefer->Width() > ClientWidth())
    left = ScreenToClient(btnRef->ClientToScreen(TPoint{btnRef->Width() + 4, 0})).x - FrmRefer->Width();
  const int32_t top = pnlfelso ? pnlfelso->Top() + pnlfelso->Height() : 0;
  FrmRefer->SetBounds(left, top, FrmRefer->Width(), FrmRefer->Height());
  FrmRefer->SetRollButton(btnRef);
  FrmRefer->Show();
  FrmRefer->SetFocus();
}

// The chosen pattern is shown in two places, the button and the action acHaloPnl. The action is
// handed to the palette so that later choices update both, and the picture is copied once here so
// that they agree from the start.
void TfrmKorv::BuildSubdivisionButton(TToolBar* bar) {
  btnPolFelo = new TToolTrigButton(this);
  btnPolFelo->SetName("btnPolFelo");
  btnPolFelo->SetParent(bar);
  btnPolFelo->SetImageIndex(ProgramSettings ? ProgramSettings->GetDivisionMethod() : TFrmHalo::kQuadImage);
  btnPolFelo->OnRoll = [this](TObject*) { ShowSubdivisionPalette(); };
  // The palette gives the button (and acHaloPnl) its pattern, caption and hint.
  FrmHalo = new TFrmHalo(this, btnPolFelo);
  FrmHalo->PanelAction = Action("acHaloPnl");
  FrmHalo->SetParent(this);
  if (FrmHalo->PanelAction) FrmHalo->PanelAction->SetImageIndex(btnPolFelo->ImageIndex());
}

void TfrmKorv::ShowSubdivisionPalette() {
  if (!FrmHalo || !btnPolFelo || !btnPolFelo->Enabled()) return;
  FrmHalo->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy);
  // Under the button: its left + 2, at the foot of the top panel.
  const TPoint p = ScreenToClient(btnPolFelo->ClientToScreen(TPoint{2, btnPolFelo->Height()}));
  FrmHalo->SetBounds(p.x, p.y, FrmHalo->Width(), FrmHalo->Height());
  FrmHalo->SetRollButton(btnPolFelo);
  FrmHalo->Show();
  FrmHalo->SetFocus();
}

// The palette grows upwards from the status bar, so the limits are set before Build. With the
// button at 700, a top panel of 100 and a 40-pixel icon column in a 1000-pixel window, it may be
// 596 high and 956 wide. Without an active view there is nothing to show parts in, and it does not
// open.
void TfrmKorv::ShowPartsPalette(int32_t kind, TControl* button) {
  if (!FrmGyResz || !button || !Desktop->ActiveView()) return;
  // Above the button, no higher than the bottom of the top panel, no wider
  // than the window beside the icon column.
  const TPoint at = ScreenToClient(button->ClientToScreen(TPoint{0, 0}));
  const int32_t topPanel = pnlfelso ? pnlfelso->Height() : 0;
  const TControl* icons = dynamic_cast<TControl*>(FindComponent("pnlIkon"));
  FrmGyResz->MaxHeight = at.y - topPanel - 4;
  FrmGyResz->MaxWidth = ClientWidth() - (icons ? icons->Width() : 0) - 4;
  FrmGyResz->AnchorY = at.y;
  FrmGyResz->AnchorLeft = at.x;
  FrmGyResz->Above = true;
  // The palette object is shared with other callers that use it in different modes, so the mode
  // flags are set at each opening and not assumed from the last one.
  FrmGyResz->LabelMode = false;
  FrmGyResz->AllEnabled = true;
  FrmGyResz->SetRollButton(button);
  FrmGyResz->SetKind(kind);
  FrmGyResz->Build();
  FrmGyResz->Show();
  FrmGyResz->SetFocus();
}

void TfrmKorv::ShowLinePalette() {
  if (!FrmVonal || !btnVonalak || !btnVonalak->Enabled()) return;
  FrmVonal->UpdateActions(TaskManager && TaskManager->CanStart(kLevelTool) && !Desktop->Busy);
  const TPoint p = ScreenToClient(btnVonalak->ClientToScreen(TPoint{2, btnVonalak->Height()}));
  FrmVonal->SetBounds(p.x, p.y, FrmVonal->Width(), FrmVonal->Height());
  FrmVonal->SetRollButton(btnVonalak);
  FrmVonal->Show();
  FrmVonal->SetFocus();
}

// Applies the texts in layers: numbered captions, result page captions, then the text rows, then
// what depends on finished captions, namely the pop-up actions, the separators and the sizes of
// the bars. Layout comes last because button widths follow from the captions.
void TfrmKorv::ApplyTexts() {
  const auto text = [](int32_t id) { return ProgramText(id); };
  for (const TOwnCaption& c : kOwnCaptions)
    if (TAction* a = Action(c.Action)) {
      // The hint has two halves split by "|": a caption "&Open..." gives "Open|Open". AppHint
      // shows the second half in the status bar.
      const std::string caption = text(c.Text);
      a->SetCaption(caption);
      a->SetHint(CaptionHint(caption, ShortPart(caption)));
    }
  for (const std::string& name : ResultPageActionNames())
    if (TAction* a = Action(name); a && ResultPageCaption(name) != 0) a->SetCaption(text(ResultPageCaption(name)));
  for (const TTextRow& row : MainWindowTextRows()) {
    // The pop-up actions take theirs from the main actions first, below.
    if (PopupAction(row.Control)) continue;
    const TControlTexts t = BuildControlTexts(row, text);
    const std::string name = row.Control;
    if (TAction* a = Action(name)) {
      // An empty text leaves an action's earlier caption or hint in place. Menu items below take
      // even an empty text, because they have no earlier layer to keep.
      if (t.SetsCaption && !t.Caption.empty()) a->SetCaption(t.Caption);
      if (t.SetsHint && !t.Hint.empty()) a->SetHint(t.Hint);
    } else if (TMenuItem* m = MenuItem(name)) {
      if (t.SetsCaption) m->SetCaption(t.Caption);
      if (t.SetsHint) m->Hint = t.Hint;
    } else {
      for (TTabSheet* tab : Tabs)
        if (tab->Name() == name && t.SetsCaption) tab->SetCaption(t.Caption);
    }
  }
  // The view items of the main menu show their view's action by the item's
  // own short caption.
  for (const char* item : {"mnNagyit", "mnKicsinyit", "mnTeljes", "mnEltol", "mnForgat", "mnViewUndo", "mnViewRedo"})
    if (TMenuItem* m = MenuItem(item))
      if (TBasicAction* a = m->Action())
        if (auto* act = dynamic_cast<TAction*>(a); act && act->Caption().empty()) act->SetCaption(m->Caption());
  if (TMenuItem* m = MenuItem("mnPerspBeall")) m->SetCaption(ShortPart(text(8)) + "...");
  ApplyPopupTexts(text);
  // The item is kept for its texts only; its action hides it.
  if (TAction* rtf = Action("acSaveToRTF")) rtf->SetVisible(false);
  // Run after the texts and after the hidden action, since a separator is redundant depending on
  // which items around it are visible.
  HideRedundantSeparators(FoMenu);
  if (TAction* a = Action("acAutoMetszShort")) StatusButtons->ApplyTexts(ShortCutToText(a->GetShortCut()));
  // The bar and the tool bars take their sizes from the texts.
  SetMenu(FoMenu);
  ToolFile->ArrangeButtons();
  for (TToolBar* bar : PageTools) bar->ArrangeButtons();
  for (int32_t k = 0; k < kResultPageKindCount; ++k) ResultPages->Layout(k);
  LayoutBars();
}

// Fills the global shells through which the file commands, the start-up code and the model desktop
// reach this window. The callbacks capture the window or its model, so they hold only as long as
// the window does; the destructor empties the shells.
void TfrmKorv::HookFileCommands() {
  TModelFileShell& s = ModelFileShell;
  s.DataBase = Desktop->Database.get();
  s.AutoSaveTimer = autoSave_.get();
  s.EndTasksFrom = [](int32_t level) {
    if (TaskManager) TaskManager->EndTasksFrom(level);
  };
  s.ResetModel = [this] { Desktop->ResetModel(); };
  s.HidePerspective = [this] {
    if (Perspective && Perspective->Visible()) Perspective->SpeedButton3Click(this);
  };
  // The coordinate window is still to come: the views are drawn anew.
  s.RefreshAfterLoad = [this] {
    Desktop->InvalidateAllViews({0});
    // The result page's lists belong to the model read.
    ResultControls->ResultPageKind = 0;
    // Opening ended every task: the page's idle task takes the model read; a
    // result page's task shows the model's own results, or none.
    const bool idle = TaskManager && TaskManager->CurrentTask && TaskManager->CurrentTask->Level < kLevelPage;
    // Restarts the page task in two cases: no task of page level is running, or a result page is
    // open, whose task has to show the new model's results. On a model page with a running page
    // task nothing is restarted.
    if (TaskManager && (idle || IsResultPage())) StartPageTask();
  };
  s.StartGeometryTask = [this] { StartPageTask(); };
  s.BeginViewUpdate = [this] { Desktop->BeginViewUpdate(); };
  s.EndViewUpdate = [this] { Desktop->EndViewUpdate(); };
  s.ValidateAllViews = [this] { Desktop->ValidateAllViews({0}); };
  s.UpdateResultDisplay = [this] { Desktop->RefreshResultViews(); };
  s.FocusActiveView = [this] {
    if (TViewPanel* v = Desktop->ActiveView()) v->FocusPanel();
  };
  s.UpdateCaption = [this] { UpdateCaption(); };
  s.RepaintMainWindow = [this] { Repaint(); };
  s.PageChanged = [this] { PageControl1Change(PageControl1); };
  // A desktop that keeps no such list loses nothing: the program's own
  // recent files are kept apart.
  s.AddToRecentDocuments = [](const std::string& fileName) {
    sys::AddToRecentDocuments(sys::ExpandFileName(fileName), "korvan");
  };
  // Reports 0 when there are no result sets or no linear static ones, so callers need not tell the
  // two apart.
  s.LinearStaticCaseCount = [this]() -> int64_t {
    const TResultSets* sets = Desktop->Database->ResultSets();
    return sets && sets->StatikaI ? sets->StatikaI->EntryCount() : 0;
  };
  s.OpenDialog = [](const std::string& preset, const std::string& folder, std::string& chosen) {
    TOpenKorvDialog d;
    d.DefaultExt = "kvs";
    d.FileName = preset;
    d.InitialDir = folder;
    // Cancel returns false and leaves the caller's file name untouched. The save dialog below does
    // the same with the name, the version and the results choice.
    if (!d.Execute()) return false;
    chosen = d.FileName;
    return true;
  };
  s.SaveDialog = [](const std::string& folder, const std::string& fileName, std::string& chosen, int32_t& version,
                    bool& withResults) {
    TSaveKorvDialog d;
    d.DefaultExt = "kvs";
    d.FileName = fileName;
    d.InitialDir = folder;
    // The dialog itself asks before an existing file is replaced.
    d.Options |= ofOverwritePrompt;
    if (!d.Execute()) return false;
    chosen = d.FileName;
    version = d.VersionCode();
    withResults = d.WithResults;
    return true;
  };
  s.AskYesNoCancel = [](const std::string& t) { return shell::AskYesNoCancel(t, 0); };
  s.AskSaveModel = [](const std::string& t) { return shell::AskSaveModel(t); };

  // The plain pointer is copied into several callbacks here and below, so they are valid only
  // while Desktop keeps this same Database object.
  TKorvDataBase* db = Desktop->Database.get();
  autoSave_->ModelModified = [db] { return db->PendingChanges.Has(ckModified); };
  autoSave_->CurrentPage = [this] { return ActivePageIndex(); };
  autoSave_->WriteAutoSave = [db] { return WriteAutoSave(*db); };
  autoSaveTick_ = new TTimer(this);
  autoSaveTick_->OnTimer = [this](TObject*) { autoSave_->Tick(); };
  // Set before Create, so that a change of the timer raised there already reaches the real timer.
  // The interval is set before the timer is enabled, so it never runs with the old one.
  autoSave_->OnTimerChanged = [this](bool enabled, uint32_t interval) {
    autoSaveTick_->SetInterval(interval);
    autoSaveTick_->SetEnabled(enabled);
  };
  autoSave_->Create();
  TaskAutoSaveTimer = autoSave_.get();
  WriteErrorSaveProc = [] {
    // Captures nothing and goes through the global pointer, testing it and the desktop, since it
    // may be called when the window is partly gone. A model without nodes is not written.
    if (frmKorv && frmKorv->Desktop && frmKorv->Desktop->Database->NodeCount() > 0)
      WriteErrorSave(*frmKorv->Desktop->Database);
  };

  ModelDesktopShell.WorkPage = [this] { return ActivePageIndex(); };
  ModelDesktopShell.ResetPalettes = [this] {
    if (Kijelolo) Kijelolo->Reset();
  };
  // The rows asked for are the list's kind; the mode is the boxes' own.
  ModelDesktopShell.ShowErrorList = [](const std::string& title, TDBErrorList& errors, int32_t rows, int32_t,
                                       const std::string& text) {
    TErrorRecA records;
    errors.GetAll(records);
    shell::ShowErrorList(title, records, rows, text);
  };
  ModelDesktopShell.ShowWorkPage = [this](int32_t page) {
    // A page that is out of range or already open is ignored. Setting the page index in code does
    // not raise the page control's change event, so the handler is called explicitly; without it
    // the old page's task would keep running.
    if (page >= 0 && page < kMainPageCount && page != ActivePageIndex()) {
      PageControl1->SetActivePageIndex(page);
      PageControl1Change(PageControl1);
    }
  };
  CreateCoordWindow(this, Desktop);
  DesktopHooks.OpenModel = [db] { return db; };
  // A file that gives no object leaves the kept architectural model as it was.
  StartupShell.ImportArchModel = [db](const std::string& fileName) { return db->Arch().LoadArchModel(fileName); };
  ArchStatDialogProc = [](TKorvDataBase& model) {
    auto dialog = std::make_unique<TfrmArchStat>(nullptr, model);
    // Only OK counts as agreement; closing the dialog in any other way gives false.
    return dialog->ShowModal() == mrOk;
  };
  // The imported building shown in every view, shown and picked by every
  // floor and kind, and the active view fitted to it and the model.
  StartupShell.RefreshResultViews = [this] { Desktop->RefreshResultViews(); };
  StartupShell.ShowArchModel = [this] {
    for (int32_t n : {61, 8, 63, 64, 62, 65, 66}) Desktop->SetDisplaySwitch(n, 1);
    Desktop->InvalidateAllViews({0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38});
    if (TViewPanel* v = Desktop->ActiveView()) v->ZoomAll();
  };
  DesktopHooks.ValidateAllViews = [this] { Desktop->ValidateAllViews({0}); };
  DesktopHooks.UnitsChanged = [this] { Desktop->UnitsChanged(); };
  // An operation list that already exists is reused and not owned. The flag tells the destructor
  // whether the global pointer refers to a component of this window.
  if (!frmOperList) {
    frmOperList = NewForm<TfrmOperList>(this);
    ownsOperList_ = true;
  }
  frmOperList->Desktop = Desktop;
}

void TfrmKorv::AfterCreate() {
  TfrmDefault::AfterCreate();
  SetVisible(true);
}

// Handles the window's own refresh message, posted by PageControl1Change, then offers the message
// to the shell handlers, and passes on to the base class only what neither has taken.
void TfrmKorv::WndProc(TMessage& msg) {
  if (msg.Msg == WM_KV_REFRESHPANELS) {
    Desktop->RefreshAll();
    msg.Result = 1;
    return;
  }
  if (HandleShellMessage(msg)) return;
  TfrmDefault::WndProc(msg);
}

void TfrmKorv::StartupSequence(const std::vector<std::string>& args) {
  ::StartupSequence(args);
  // Views are fitted only when arguments were given, that is, when the sequence may have brought
  // in something to show.
  if (!args.empty()) FitAllViews();
  UpdateAllActions();
}

void TfrmKorv::FitAllViews() { Desktop->FitAllViews(); }

// Writes the full path into the window caption and the bare name into the application title:
// "/home/a/frame.kvs" gives "frame.kvs", and a name without a slash is used whole. Without a
// desktop the file is empty.
void TfrmKorv::UpdateCaption() {
  const std::string file = Desktop ? Desktop->Database->GetFileName() : std::string();
  SetCaption(FormatTextArgs("%s %d R%s - %s", {ProgramText(kTextProgramName), std::to_string(kCaptionVersion),
                                               kReleaseDesignation, file}));
  const size_t slash = file.find_last_of('/');
  Application->Title = slash == std::string::npos ? file : file.substr(slash + 1);
}

void TfrmKorv::AfterNewModel() {
  UpdateAllActions();
  UpdateCaption();
  Repaint();
}

// Finds the recent files by item name, so it keeps working when rows are added above them.
// RecentFilesIndex is the first of them, with the separator directly before it: at 12, the
// separator is 11. Zero means not found and ends the method, which also keeps the index of the
// separator from going negative.
void TfrmKorv::UpdateRecentFilesMenu() {
  TMenuItem* file = MenuItem("mnFajl");
  if (!file) return;
  std::vector<std::string> names;
  for (int32_t i = 0; i < file->Count(); ++i) names.push_back(file->Items(i)->Name());
  RecentFilesIndex = FindRecentFilesItem(names);
  if (RecentFilesIndex == 0) return;
  const TRecentFilesMenu menu = RecentFilesMenu(ProgramSettings ? ProgramSettings->RecentFiles
                                                                 : std::vector<std::string>{});
  file->Items(RecentFilesIndex - 1)->SetVisible(menu.SeparatorVisible);
  // Stops at the number of recent items or at the end of the menu, whichever comes first. Unneeded
  // items are hidden, not removed, so the positions stay the same.
  for (int32_t i = 0; i < kRecentFileItems && RecentFilesIndex + i < file->Count(); ++i) {
    TMenuItem* item = file->Items(RecentFilesIndex + i);
    item->SetVisible(menu.Items[size_t(i)].Visible);
    item->SetCaption(menu.Items[size_t(i)].Caption);
    item->OnClick = [this](TObject* s) { RecentFileClick(s); };
  }
}

// The tag, 1 to 9, selects the entry in the settings. An empty entry does nothing, and the load is
// dropped if the desktop is already busy.
void TfrmKorv::RecentFileClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || !ProgramSettings) return;
  const std::string name = ProgramSettings->GetRecentFile(int32_t(item->Tag));
  if (name.empty()) return;
  BusyBracket(false, [&] { LoadModelFile(name, true); });
}

// Anything outside the known pages, including -1 for no page, is read as page 0, so callers can
// index the page tables with the result untested.
int32_t TfrmKorv::ActivePageIndex() const {
  const int32_t i = PageControl1 ? PageControl1->ActivePageIndex() : 0;
  return i < 0 || i >= kMainPageCount ? 0 : i;
}

bool TfrmKorv::IsResultPage() const { return PageControl1 && ActivePageIndex() >= kFirstResultPage; }

// Records the page in the model's settings, then swaps the page task while the views are
// suspended. The panel refresh is posted, not called, so it runs after this event has finished and
// the views are drawing again.
void TfrmKorv::PageControl1Change(TObject*) {
  const int32_t page = ActivePageIndex();
  Desktop->Database->ModelSettings.ActivePage = page;
  // The page's own work begins on a clean stack: whatever ran on the old
  // page ends.
  // On a result page its idle task turns the views and the controls over.
  // The views keep their picture meanwhile and draw once after it, with the
  // panels' refresh: each control the task fills would draw them anew, which
  // takes seconds on a large model.
  Desktop->SuspendAllViews();
  {
    // Resumes the views even when starting the task throws; otherwise they would stay frozen.
    TScopeExit resumed{[this] { Desktop->ResumeAllViews(); }};
    StartPageTask();
  }
  if (TViewPanel* v = Desktop->ActiveView()) v->Invalidate({0});
  PostMessage(Handle(), WM_KV_REFRESHPANELS, 0, 0);
}

// Ends everything from page level up before the new task starts, so that two pages' tasks never
// run side by side.
void TfrmKorv::StartPageTask() {
  if (!TaskManager) return;
  TaskManager->EndTasksFrom(kLevelPage);
  TaskManager->StartTask(CreatePageTask(ActivePageIndex()));
}

// Collects what the enabling rules ask about into one value. Most fields are a snapshot, while
// CanStart and ActionEnabled ask the task manager at the time they are called. After a modal
// dialog the snapshot may be out of date, which is why OpenBeamWindow and OpenJointWindow take a
// new one.
TActionConditions TfrmKorv::Conditions() const {
  TActionConditions c;
  c.NotBusy = !Desktop->Busy;
  c.CanStart = [](int32_t level) { return TaskManager && TaskManager->CanStart(level); };
  c.ActionEnabled = [this](int32_t action) {
    return TaskManager && TaskManager->ActionEnabled(action, const_cast<TfrmKorv*>(this), 0, 0);
  };
  c.TaskOptions = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->GetOptions() : 0;
  c.HasActiveView = Desktop->ActiveView() != nullptr;
  c.PanelCount = Desktop->PanelCount();
  c.PrinterCount = int32_t(Printer().PrinterList().size());
  bool canUndo = false, canRedo = false;
  int32_t a = 0, b = 0, d = 0, e = 0;
  // Only the two flags are kept here; the step numbers are needed for the names and are read
  // separately in UpdateUndoActions.
  Desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, d, e);
  c.UndoRange = canUndo;
  c.RedoRange = canRedo;
  c.UndoEnabled = Desktop->UndoEnabled();
  c.RunParameters = bool(AnalysisParamsDialog);
  c.SubsetCommandRuns = PartsDialogOpen || SectionDialogOpen;
  // The load tools follow the type of the case the active view shows.
  const TViewPanel* view = Desktop->ActiveView();
  // A view that shows no load case counts as showing case 1, so the load tools still have a case
  // to follow. CaseKind keeps its default if the model has no such case. Type 1 is an influence
  // line, 2 and above seismic, anything else ordinary.
  const int32_t shownCase = view && view->CaseId > 0 ? view->CaseId : 1;
  TTeherEsetRec loadCase{};
  if (Desktop->Database && shownCase <= Desktop->Database->LoadCaseCount() &&
      Desktop->Database->LoadCases().GetLoadCase(shownCase, loadCase))
    c.CaseKind = loadCase.Type == 1 ? kCaseInfluenceLine : loadCase.Type >= 2 ? kCaseSeismic : kCaseOrdinary;
  const TPackedFile* results = Desktop->Database ? Desktop->Database->ResultFile() : nullptr;
  c.VibrationResults = results && HasVibrationResults(*results);
  c.NonlinearDiagramWindow = bool(NonlinearDiagramHooks.ShowWindow);
  const TResultSets* sets = Desktop->Database ? Desktop->Database->ResultSets() : nullptr;
  // Applies to views of second-order results only. The requested entry must lie between 1 and the
  // entry count, as entries are numbered from 1; otherwise the increment count keeps its default.
  if (view && view->AnalysisKind == 2 && sets && sets->StatikaII) {
    const int32_t entry = view->RequestedCase;
    if (entry >= 1 && entry <= sets->StatikaII->EntryCount())
      c.NonlinearViewIncrements = sets->StatikaII->GetResultCount(entry);
  }
  return c;
}

// Brings the window in line with the model and the running tasks. It runs in the idle pass, after
// most commands and before the pop-up opens, so it must stay cheap: the conditions and the model's
// counts are taken once and shared by all the rules, and several controls are touched only when
// their state changes.
void TfrmKorv::UpdateAllActions() {
  if (!Desktop) return;
  const TActionConditions c = Conditions();
  const TModelContents& m = contents_.Get(*Desktop->Database);
  // The view commands are set once, by the active view (below): an action
  // switched on and off again in one pass redraws every menu item it shows.
  for (const auto& [name, a] : actions_)
    if (!FollowsActiveView(name)) a->SetEnabled(IsBuiltAction(name) && ActionEnabledByRule(name, c, m));
  // Follows the general loop because it decides undo and redo once more together with their
  // captions and list buttons, so its result is the one that stays.
  UpdateUndoActions(c);
  // Recent files open a model: they follow the open command.
  if (TMenuItem* file = MenuItem("mnFajl"); file && RecentFilesIndex > 0) {
    // The recent items have no action of their own, so the state of the open command is copied to
    // them one by one, skipping those that already agree.
    const bool open = Action("acBetolt")->Enabled();
    for (int32_t i = 0; i < kRecentFileItems && RecentFilesIndex + i < file->Count(); ++i)
      if (TMenuItem* item = file->Items(RecentFilesIndex + i); item->Enabled() != open) item->SetEnabled(open);
  }
  // Pages can be changed only when a page task may start; otherwise the tabs are locked so that a
  // running command is not cut off by a page change.
  const bool pages = TaskManager && TaskManager->CanStart(kLevelPage);
  if (PageControl1->Enabled() != pages) PageControl1->SetEnabled(pages);
  StatusButtons->View = Desktop->ActiveView();
  StatusButtons->Update();
  UpdateDisplayModeButton();
  if (btnVonalak) {
    const bool lines = c.NotBusy && c.Can(kLevelTool);
    if (btnVonalak->Enabled() != lines) btnVonalak->SetEnabled(lines);
  }
  if (btnIv) {
    const bool arcs = c.NotBusy && c.Can(kLevelTool);
    if (btnIv->Enabled() != arcs) btnIv->SetEnabled(arcs);
  }
  if (btnPolFelo) {
    const bool tools = c.NotBusy && c.Can(kLevelTool);
    if (btnPolFelo->Enabled() != tools) btnPolFelo->SetEnabled(tools);
  }
  if (btnInterface) {
    // As the interface actions: a tool may start and the model has lines.
    const bool tools = Action("acInterfaceP")->Enabled();
    if (btnInterface->Enabled() != tools) btnInterface->SetEnabled(tools);
  }
  // The model's design code decides whether the concrete and steel pages, tabs 6 and 7, are
  // available, so a change of code shows at the next update.
  const TDBSzabvanyObj& code = Desktop->GetDesignCodeObject();
  const TDesignPages design = DesignPagesFor(code.GetFlags(), code.CodeId());
  Tabs[6]->SetEnabled(design.Rc);
  Tabs[7]->SetEnabled(design.Steel);
  UpdateShellActions(c);
}

// Updates state, caption and hint of undo and redo together. It is also called from the undo
// history's change event, possibly before the list buttons exist, hence their null tests.
void TfrmKorv::UpdateUndoActions(const TActionConditions& c) {
  bool canUndo = false, canRedo = false;
  int32_t undoFrom = 0, undoTo = 0, redoFrom = 0, redoTo = 0;
  Desktop->Undo().GetUndoRedoRange(canUndo, undoFrom, undoTo, canRedo, redoFrom, redoTo);
  // Empty contents are passed because these two rules are decided from the conditions; the model's
  // counts play no part and need not be gathered at every history change.
  TModelContents none;
  const bool undo = ActionEnabledByRule("acUndo", c, none);
  const bool redo = ActionEnabledByRule("acRedo", c, none);
  std::string undoName, redoName;
  // A name is fetched only when the command is available, since the range is meaningless
  // otherwise; the name then stays empty. The redo name is looked up one place before redoFrom.
  if (undo) Desktop->GetUndoStepName(undoFrom, undoName);
  if (redo) Desktop->GetUndoStepName(redoFrom - 1, redoName);
  TAction* u = Action("acUndo");
  TAction* r = Action("acRedo");
  u->SetEnabled(undo);
  r->SetEnabled(redo);
  if (btnUndoList) btnUndoList->SetEnabled(undo);
  if (btnRedoList) btnRedoList->SetEnabled(redo);
  const std::string undoCaption = UndoCaption(false, undo, undoName);
  const std::string redoCaption = UndoCaption(true, redo, redoName);
  // Rearranging the bar is costly and visible, so it happens only when a caption has changed. The
  // enabled states are already set by then.
  if (undoCaption == u->Caption() && redoCaption == r->Caption()) return;
  u->SetCaption(undoCaption);
  r->SetCaption(redoCaption);
  u->SetHint(undoCaption);
  r->SetHint(redoCaption);
  if (ToolFile) ToolFile->ArrangeButtons();
}

void TfrmKorv::ChangeUndo() {
  if (Desktop) UpdateUndoActions(Conditions());
}

// Runs a command as the single busy operation of the desktop. If another one holds it, the body is
// skipped and false returned. On the way out, also after an exception, the autosave resumes before
// the busy state ends. The body runs within the call, so it may capture locals by reference.
bool TfrmKorv::BusyBracket(bool suspendAutoSave, const std::function<void()>& body) {
  if (!Desktop->TryBeginBusy()) return false;
  if (suspendAutoSave) autoSave_->Suspend();
  TScopeExit done{[&] {
    if (suspendAutoSave) autoSave_->Resume();
    Desktop->EndBusy();
  }};
  body();
  return true;
}

// Settles the selection and the questions first and enters the busy bracket only for the window
// itself. Each question can end the command, and nothing has been changed by then except the
// selection.
void TfrmKorv::OpenColumnCheck() {
  TKorvDataBase* db = Desktop->Database.get();
  if (!db) return;
  // Without a selected column the beams are selected first (Cancel ends the
  // command); the window opens on the first selected concrete beam or rib.
  TColumnSelection selection = CheckColumnSelection(*db);
  if (selection.Count == 0 && ModelHasBeams(*db)) {
    if (!SelectObjectsModal(kTextSelectColumns, TObjKindSet::Of({kObjKindBeam}))) return;
    // Read again because the modal selection has changed what is selected; the first reading would
    // still report zero columns.
    selection = CheckColumnSelection(*db);
  }
  const std::string title = ProgramText(kTextColumnCheckTitle) + "|";
  // Without one it opens empty when the user agrees.
  if (selection.Count == 0 && !shell::AskYesNo(title + ProgramText(kTextNoColumnSelected), 0)) return;
  // One column section stands for columns of one cross-section and length.
  if (selection.Differ && !shell::AskYesNo(title + ProgramText(kTextColumnsDiffer), 0)) return;
  // Copied out because the body below runs after the tools have ended, and the window needs the
  // line that was current when the questions were answered.
  const int32_t line = selection.FirstLine;
  BusyBracket(true, [&] {
    TaskManager->EndTasksFrom(kLevelTool);
    // Columns of different column sections get a new one: none of theirs
    // is given to the others unasked.
    ShowColumnCheckWindow(db, line, selection.ColumnSection);
  });
}

void TfrmKorv::OpenBeamWindow() {
  TKorvDataBase* db = Desktop->Database.get();
  if (!db) return;
  // Without a selected beam or rib they are selected first; Cancel, or a
  // selection without one, ends the command.
  if (db->Lines().CountSelectedOfKinds(kBeamChainLineKinds) == 0) {
    if (!SelectObjectsModal(kTextSelectBeams, TObjKindSet::Of({kObjKindBeam, kObjKindRib}))) return;
    if (db->Lines().CountSelectedOfKinds(kBeamChainLineKinds) == 0) return;
  }
  // Asked again here, since the modal selection may have run in between and the task manager may
  // no longer allow a tool.
  if (!Conditions().Can(kLevelTool)) return;
  BusyBracket(true, [&] {
    TaskManager->EndTasksFrom(kLevelTool);
    ShowBeamWindow(db);
  });
}

// Looks for a line whose start or end node is also selected and stops at the first. Lines are
// numbered from 1, so the loop runs to Count inclusive. Both counts are tested first to spare a
// walk through a large model with nothing selected. Failing that, the user selects, and Cancel
// returns false.
bool TfrmKorv::EnsureJointSelection() {
  TKorvDataBase* db = Desktop->Database.get();
  if (!db) return false;
  // A selected line with a selected end node is a joint to design.
  if (db->Lines().SelectedCount() > 0 && db->Nodes().Flags().SelectedCount() > 0)
    for (int64_t l = 1; l <= db->Lines().Count(); ++l) {
      if (!db->Lines().HasFlag(l, kFlagsSelected)) continue;
      TLineInfoRec info{};
      db->Lines().GetLineInfo(l, info);
      if (db->Nodes().Flags().HasFlag(info.StartNode, kFlagsSelected) ||
          db->Nodes().Flags().HasFlag(info.EndNode, kFlagsSelected))
        return true;
    }
  return SelectObjectsModal(kTextSelectJoints, TObjKindSet::Of({kObjKindNode, kObjKindTruss, kObjKindBeam, kObjKindRib}));
}

void TfrmKorv::OpenJointWindow() {
  TKorvDataBase* db = Desktop->Database.get();
  if (!db || !EnsureJointSelection()) return;
  if (!Conditions().Can(kLevelTool)) return;
  joint::TJointView view;
  // The window opens on what the active view shows. Analysis kind 2 is passed as 2 and any other
  // kind as 1; without an active view the default values stand.
  if (TViewPanel* v = Desktop->ActiveView()) view = {uint8_t(v->AnalysisKind == 2 ? 2 : 1), v->EnvelopeKind, v->CaseId};
  BusyBracket(true, [&] {
    TaskManager->EndTasksFrom(kLevelTool);
    ShowJointWindow(db, view, [](int32_t intro, const TErrorRecA& list) {
      // The height of the list follows the number of errors within 3 to 10 rows: 1 error gives 3,
      // 7 give 7, and 25 give 10 with scrolling.
      shell::ShowErrorList(ProgramText(kTextJointDesign), list, std::clamp(int32_t(list.size()), 3, 10), ProgramText(intro));
    });
  });
}

// Warns after a static run when a load acts on a constrained direction. Types above 1 are not
// static and return at once. The linear analysis checks every record, the other only its last one:
// with 6 records it looks at number 6 alone. One warning is enough, so the first hit ends the
// check.
void TfrmKorv::CheckStaticEquilibrium(const TSzamParamRec& params) {
  const TResultSets* sets = Desktop->Database->ResultSets();
  if (!sets || params.Type > 1) return;
  const TKiegyTeherObj& records = params.Type == 0 ? sets->StatikaI->Equilibrium : sets->StatikaII->Equilibrium;
  const int32_t first = params.Type == 0 ? 1 : records.Count();
  // The lower limit of 1 covers an empty record list: with a count of 0 the loop does not start.
  for (int32_t i = std::max(first, 1); i <= records.Count(); ++i) {
    if (!records.HasConstrainedLoad(i)) continue;
    shell::ShowError(ProgramText(472) + "|" + ProgramText(1226) + "\r\n" + ProgramText(1227) + "\n\r\n\r" +
                         ProgramText(1228) + "\n\r" + ProgramText(1229),
                     0);
    return;
  }
}

// The single entry for menus, keys, tool bars and palettes. Shell commands are tried first, then
// commands with special needs, then whole families recognised by their Is... tests, and last the
// chain of single names. Branches repeat the level and busy tests and do not rely on the button's
// state, because an action can also be run from code.
void TfrmKorv::ExecuteAction(const std::string& name) {
  if (!IsBuiltAction(name) || ExecuteShellAction(name)) return;
  const TActionConditions c = Conditions();
  if (name == "acVonalzo" || name == "acVonalzoBeall") {
    if (name == "acVonalzo" && c.Can(kLevelTool) && c.NotBusy) ShowRulerPalette();
    if (name == "acVonalzoBeall" && c.NotBusy) EditRulers(this, Desktop, 0);
    UpdateAllActions();
    return;
  }
  if (name == "acReszlet") {
    if (!ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) return;
    PartsDialogOpen = true;
    UpdateAllActions();
    autoSave_->Suspend();
    TScopeExit done{[this] {
      autoSave_->Resume();
      UpdateAllActions();
      PartsDialogOpen = false;
    }};
    EditParts(this, *Desktop);
    return;
  }
  if (name == "acVBO") {
    if (ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) OpenColumnCheck();
    UpdateAllActions();
    return;
  }
  if (name == "acGerenda") {
    if (ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) OpenBeamWindow();
    UpdateAllActions();
    return;
  }
  if (name == "acJoint") {
    if (ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) OpenJointWindow();
    UpdateAllActions();
    return;
  }
  if (name == "acFuggvAbr") {
    if (ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) OpenNonlinearDiagram();
    UpdateAllActions();
    return;
  }
  if (name == "acArchiCAD") {
    if (ActionEnabledByRule(name, c, contents_.Get(*Desktop->Database))) OpenArchModelWindow(Desktop);
    UpdateAllActions();
    return;
  }
  if (name == "acFoliak") {
    // The layer window ends the running tools itself, inside the bracket, so that nothing is ended
    // when the desktop is busy and the command does not run.
    if (c.Can(kLevelTool))
      BusyBracket(true, [&] {
        TaskManager->EndTasksFrom(kLevelTool);
        ShowLayerManager(this, Desktop);
      });
    UpdateAllActions();
    return;
  }
  if (name == "acKotta") {
    // With dimension lines selected the action edits them instead.
    if (c.Can(kLevelTool) && c.NotBusy && FrmKotta && Desktop->Database) {
      // A result above 0 is the number of the first selected dimension line; the others in the
      // selection do not start tasks of their own.
      const int64_t selected = Desktop->Database->Dimensions().FirstSelected();
      if (selected > 0)
        TaskManager->StartTask(std::make_unique<TKottaModTaszk>(kLevelTool, int32_t(selected)));
      else
        TaskManager->StartTask(std::make_unique<TKottaTaszk>(kLevelTool));
    }
    UpdateAllActions();
    return;
  }
  if (name == "acMetszet") {
    // The sections run ends the tools itself; its button stays down while it lasts.
    if (c.Can(kLevelTool) && c.NotBusy) RunSectionsEditing(Desktop);
    UpdateAllActions();
    return;
  }
  if (name == "acGeo") {
    if (FrmGeo && c.NotBusy) {
      FrmGeo->UpdateActions();
      FrmGeo->TakeHints();
      ShowPalette(FrmGeo, "btnGeo");
    }
    return;
  }
  if (name == "acGeoMeroleg" || name == "acGeoParh") {
    // Runs above the tool that waits for its next point.
    if (c.NotBusy) StartGeoMeroleges(name == "acGeoParh");
    UpdateAllActions();
    return;
  }
  if (name == "acElemMeroleg" || name == "acElemParh") {
    // Runs above the element tool that waits for its next point.
    if (c.NotBusy) StartElemMeroleges(name == "acElemParh");
    UpdateAllActions();
    return;
  }
  if (IsGeometryAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) {
      // The button is passed so that the tool can show it pressed. An action without a named
      // button passes null.
      const auto named = ToolButtonNames().find(name);
      ExecuteGeometryAction(name, Desktop,
                            named == ToolButtonNames().end() ? nullptr : dynamic_cast<TControl*>(FindComponent(named->second)));
    }
    UpdateAllActions();
    return;
  }
  if ((name == "acInterfaceP" || name == "acInterfaceL") && FrmInterface) {
    // The palette chooses the tool, hands it to the interface button and starts it.
    if (c.Can(kLevelTool) && c.NotBusy) {
      if (name == "acInterfaceP") FrmInterface->acPointExecute();
      else FrmInterface->acLineExecute();
    }
    UpdateAllActions();
    return;
  }
  if (IsElementAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) ExecuteElementAction(name);
    UpdateAllActions();
    return;
  }
  if (IsBarLoadAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) ExecuteBarLoadAction(name);
    UpdateAllActions();
    return;
  }
  if (IsDisplacementLoadAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) ExecuteDisplacementLoadAction(name);
    UpdateAllActions();
    return;
  }
  if (IsThermalFluidWeightAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) ExecuteThermalFluidWeightAction(name);
    UpdateAllActions();
    return;
  }
  if (IsResultDisplayAction(name)) {
    if (c.NotBusy) ExecuteResultDisplayAction(name, Desktop);
    UpdateAllActions();
    return;
  }
  if (IsAnimationAction(name)) {
    if (c.NotBusy) ExecuteAnimationAction(name, Desktop);
    UpdateAllActions();
    return;
  }
  if (IsMinMaxAction(name)) {
    if (c.Can(kLevelTool) && c.NotBusy) BusyBracket(false, [this, &name] { ExecuteMinMaxAction(name, Desktop); });
    UpdateAllActions();
    return;
  }
  if (name == "acUj") {
    // A new model needs permission from level 0, the same demand that opening a model and closing
    // the window make.
    if (c.Can(0)) BusyBracket(false, [this] { NewModel(); });
  } else if (name == "acBetolt") {
    if (c.Can(0)) BusyBracket(false, [] { OpenModelCommand(); });
  } else if (name == "acMent") {
    BusyBracket(false, [] { SaveModelCommand(); });
  } else if (name == "acMentesNevvel") {
    BusyBracket(false, [this] { SaveAs(); });
  } else if (name == "acExport") {
    if (c.Can(kLevelTool) && c.NotBusy) ExportModel(*Desktop);
    UpdateAllActions();
  } else if (name == "acImport") {
    if (c.Can(kLevelTool) && c.NotBusy) ImportModel(*Desktop);
    UpdateAllActions();
  } else if (name == "acModellTar") {
    if (c.Can(0)) BusyBracket(false, [this] { ShowModelLibrary(); });
  } else if (name == "acPrintSetup") {
    if (c.Can(10) && c.NotBusy && c.PrinterCount > 0)
      BusyBracket(false, [] {
        if (TaskManager) TaskManager->EndTasksFrom(10);
        TPrinterSetupDialog dialog(nullptr);
        // A printer failure is shown here, inside the bracket, so it does not travel out through
        // the command; the bracket then ends as usual.
        try {
          ExecutePrinterSetup(dialog, Printer());
        } catch (const EPrinter& e) {
          shell::ShowError(e.Message(), 0);
        }
      });
  } else if (name == "acKilep") {
    Close();
  } else if (name == "acUndo" || name == "acRedo") {
    const bool redo = name == "acRedo";
    // Asks the desktop directly, because the enabled state dates from the last update and the
    // history may have changed since.
    if (!(redo ? Desktop->CanRedo() : Desktop->CanUndo())) return;
    BusyBracket(false, [this, redo] {
      if (redo)
        Desktop->RedoStep();
      else
        Desktop->UndoStep();
      // Redraws inside the bracket, after the step, so the views show the restored model.
      Desktop->InvalidateAllViews({0});
    });
    UpdateAllActions();
  } else if (const int32_t run = AnalysisRunKind(name); run >= 0) {
    RunAnalysisAction(uint8_t(run));
  } else if (name == "acInfo") {
    ShowInfo();
  } else if (name == "acFejlec") {
    // The header lines printed at the top of pages belong to the model.
    if (c.Can(kLevelPick) && c.NotBusy)
      BusyBracket(true, [this] {
        TaskManager->EndTasksFrom(kLevelPick);
        TfrmHeader* dialog = NewForm<TfrmHeader>(this, *Desktop->Database);
        // Frees the dialog when the body is left, also by an exception. The same pattern follows
        // in the other dialog commands.
        TScopeExit freeDialog{[dialog] { dialog->Free(); }};
        dialog->ShowModal();
      });
    UpdateAllActions();
  } else if (name == "acSzabvany") {
    ShowDesignCodeDialog();
    UpdateAllActions();
  } else if (name == "acGravitacio") {
    ShowGravityDialog();
  } else if (name == "acTablak") {
    if (c.Can(kLevelTool) && c.NotBusy)
      BusyBracket(true, [this] {
        // A result page opens the table of the shown result.
        const TViewPanel* view = Desktop->ActiveView();
        // On a result page the browser follows the component the active view shows; elsewhere, or
        // without an active view, it follows the selection.
        if (IsResultPage() && view) TableBrowser(this)->ShowForResult(view->Component);
        else TableBrowser(this)->ShowForSelection();
      });
    UpdateAllActions();
  } else if (name == "acSzelveny") {
    // The model's cross-sections: table 1 of the table browser.
    if (c.Can(kLevelTool) && c.NotBusy) BusyBracket(true, [this] { TableBrowser(this)->ShowTable(1); });
    UpdateAllActions();
  } else if (name == "acTeherKomb") {
    // The model's load combinations: table 15 of the table browser.
    if (c.Can(kLevelTool) && c.NotBusy)
      BusyBracket(true, [this] {
        if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
        TableBrowser(this)->ShowTable(15);
      });
    UpdateAllActions();
  } else if (name == "acSzelvTar") {
    if (c.Can(kLevelTool) && c.NotBusy)
      BusyBracket(true, [this] {
        if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
        ShowSectionLibraries();
      });
    UpdateAllActions();
  } else if (name == "acSulyelem") {
    // The weights of the model: table 18 of the table browser.
    if (c.Can(kLevelTool) && c.NotBusy) BusyBracket(true, [this] { TableBrowser(this)->ShowTable(18); });
    UpdateAllActions();
  } else if (name == "acAnyag" || name == "acAnyagTar") {
    if (c.Can(kLevelTool) && c.NotBusy)
      BusyBracket(true, [this, name] {
        if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
        TKorvDataBase* db = Desktop->Database.get();
        // The first command opens the model's materials, table 45. The other opens the material
        // library, whose table number depends on the model's design code, so it is asked for at
        // each call.
        if (db) TableBrowser(this)->ShowTable(name == "acAnyag" ? 45 : db->DesignCode().MaterialLibraryTableId());
      });
    UpdateAllActions();
  } else if (name == "acPrint") {
    // The drawing of the model views goes to a printer or a file; the
    // autosave waits and the picking tools end meanwhile.
    if (c.Can(kLevelPick) && c.NotBusy)
      BusyBracket(true, [this] {
        if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
        auto* dialog = NewForm<TfrmDrawing>(nullptr);
        TScopeExit freed{[dialog] { dialog->Free(); }};
        dialog->FDataBase = Desktop->Database.get();
        dialog->SetSource(kDrawingSourceModelView);
        dialog->ShowModal();
      });
    UpdateAllActions();
  } else if (name == "acZelReport") {
    // The model's reports in their window; the views wait meanwhile.
    if (c.Can(kLevelTool) && c.NotBusy && Desktop && Desktop->Database)
      BusyBracket(true, [this] {
        // View updates are held back while the report window is open and released by the scope
        // exit, even if the window throws.
        Desktop->BeginViewUpdate();
        TScopeExit resumed{[this] { Desktop->EndViewUpdate(); }};
        ShowReportWindow(this, *Desktop);
      });
    UpdateAllActions();
  } else if (name == "acPrintFile") {
    // Print files go to a printer; the autosave waits and the picking tools end meanwhile.
    if (c.Can(kLevelPick) && c.NotBusy)
      BusyBracket(true, [this] {
        if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
        auto* dialog = NewForm<TfrmPrintFileDlg>(this);
        TScopeExit freed{[dialog] { dialog->Free(); }};
        dialog->ShowModal();
      });
    UpdateAllActions();
  } else if (name == "acTehereset") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) BusyBracket(true, [this] { ShowLoadCaseDialog(); });
    UpdateAllActions();
  } else if (name == "acRMTeher") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TRMTeherTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acFMTeher") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TFMTeherTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acKoncRegio") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TFelKoncTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acFelElm") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TFETeherTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acVonRegio") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TFelVonTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acCsTeher") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TCspTeherTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acFoldreng") {
    // Two more conditions than the other load tools: the active view must show a seismic load
    // case, and there must be vibration results to work from.
    if (c.Can(kLevelTool) && c.NotBusy && c.CaseKind == kCaseSeismic && c.VibrationResults) RunSeismicProcedure();
    UpdateAllActions();
  } else if (name == "acCsTomeg") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager) TaskManager->StartTask(std::make_unique<TCspTomegTaszk>(kLevelTool));
    UpdateAllActions();
  } else if (name == "acJelol") {
    if (c.Can(kLevelTool) && c.NotBusy) StartSelectionTool(ActivePageIndex());
  } else if (name == "acRedraw") {
    // A full redraw announces kinds 0 to 18 and 71 to 74 as changed before the views are
    // invalidated, so that whatever listens to these changes is renewed first and the views draw
    // from current data.
    TDBChangeSet changes;
    for (int32_t k = 0; k <= 18; ++k) changes.Include(k);
    for (int32_t k = 71; k <= 74; ++k) changes.Include(k);
    Desktop->Database->Changed(changes);
    Desktop->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  } else if (name == "acAblVizsz" || name == "acAblFugg") {
    SplitView(name == "acAblFugg");
  } else if (name == "acAblTorles") {
    RemoveView();
  } else if (name == "acMertek") {
    if (TaskManager)
      TaskManager->StartTask(std::make_unique<TMertekegysegTaszk>(this, [this] {
        if (TViewPanel* v = Desktop->ActiveView()) v->FocusPanel();
      }));
  } else if (name == "acBeall") {
    if (c.Can(kLevelTool) && c.NotBusy && TaskManager)
      TaskManager->StartTask(std::make_unique<TAlapBeallTaszk>(this, PreferenceEffects(), [this] {
        if (TViewPanel* v = Desktop->ActiveView()) v->FocusPanel();
      }));
  } else if (const int32_t page = PreferencesPageOf(name); page >= 0) {
    if (ProgramSettings) ProgramSettings->SetPreferencesPage(page);
    // The page is written to the settings before the general command runs, because the preferences
    // open on the page stored there. The drawing settings further down use the same stored page
    // with acSzerviz.
    Action("acBeall")->Execute();
  } else if (name == "acSzerviz") {
    RunPaletteDialog("btnszerviz", [this] {
      auto* dialog = NewForm<TfrmSzerviz>(this, Desktop->Database.get(), DrawingSettingsViews());
      TScopeExit freed{[dialog] { dialog->Free(); }};
      dialog->ShowModal();
    });
  } else if (name == "acSzimbolum") {
    ShowDisplaySettings();
  } else if (name == "acSzimbolumok" || name == "acFeliratozas" || name == "acMegjelenites") {
    // The dialog opens on the page it finds in the settings.
    if (ProgramSettings) ProgramSettings->SetSymbolsPage(name == "acSzimbolumok" ? 0 : name == "acFeliratozas" ? 1 : 2);
    // Runs the general display command on the page stored just before: 0 for symbols, 1 for
    // labels, 2 for appearance. Going through the action keeps its checks in one place.
    Action("acSzimbolum")->Execute();
  } else if (name == "acAbrModPnl") {
    ShowDisplayModePalette();
  } else if (name == "acAbout") {
    ShowAbout();
  } else if (name == "acKeres") {
    RunPaletteDialog("btnkeres", [this] {
      auto* dialog = NewForm<TfrmFindElement>(this, Desktop);
      TScopeExit freed{[dialog] { dialog->Free(); }};
      dialog->ShowModal();
    });
  } else if (const int32_t settingsPage = DrawingSettingsPageOf(name); settingsPage >= 0) {
    // The dialog opens on the page it finds in the settings.
    if (ProgramSettings) ProgramSettings->SetPreferencesPage(settingsPage);
    Action("acSzerviz")->Execute();
  } else if (name == "acAutoMetszShort") {
    // The key does what a click would: it flips the button and then reports the click, because
    // setting the state alone does not tell the status buttons anything. A disabled button ignores
    // the key.
    TSpeedButton* b = StatusButtons->Button(qbAutoIntersect);
    if (!b->Enabled()) return;
    b->SetDown(!b->Down());
    StatusButtons->Clicked(qbAutoIntersect);
  } else if (name == "acTeljes_sh" || name == "acViewUndo_sh" || name == "acViewRedo_sh") {
    TViewPanel* v = Desktop->ActiveView();
    if (!v) return;
    if (name == "acTeljes_sh")
      v->ZoomAll();
    else if (name == "acViewUndo_sh")
      v->UndoView();
    else
      v->RedoView();
  }
}

// Hands the preferences the actions they need without giving them the window. The callbacks run
// while the preferences are applied, so this window must outlive them. The coordinate window adds
// its own effects at the end.
TPreferenceEffects TfrmKorv::PreferenceEffects() {
  TPreferenceEffects e;
  e.SetUndoDepth = [this](int32_t depth) { Desktop->Undo().History().SetDepth(depth); };
  e.RestartAutoSave = [this] { autoSave_->Reset(); };
  e.SetContrastColour = [this](TColor colour) { Desktop->Database->Background().DefaultColor = int32_t(colour); };
  e.RedrawViews = [this] { Desktop->InvalidateAllViews({0}); };
  BindCoordWindow(e);
  return e;
}

// A busy bracket for dialogs that belong to a button of the icon column: the button stays down
// while the dialog is open and comes up on any exit. The busy state is taken last in the test, so
// a refusal for another reason has nothing to undo.
void TfrmKorv::RunPaletteDialog(const char* button, const std::function<void()>& body) {
  if (!TaskManager || !TaskManager->CanStart(kLevelZoom) || !Desktop->TryBeginBusy()) return;
  TSpeedButton* pressed = IconPanel ? IconPanel->Button(button) : nullptr;
  TScopeExit done{[this, pressed] {
    autoSave_->Resume();
    SetTrigDown(pressed, false);
    Desktop->EndBusy();
  }};
  TaskManager->EndTasksFrom(kLevelZoom);
  SetTrigDown(pressed, true);
  autoSave_->Suspend();
  body();
}

// Gives the drawing settings access to the grid and the redraw. The grid is read from the active
// view and written as a display switch, with 1 for shown and 0 for hidden.
TDrawingSettingsViews TfrmKorv::DrawingSettingsViews() {
  TDrawingSettingsViews v;
  v.GridShown = [this] { return Desktop->GetActiveSwitch(swGrid); };
  v.ShowGrid = [this](bool shown) { Desktop->SetDisplaySwitch(swGrid, shown ? 1 : 0); };
  v.RedrawAll = [this] { Desktop->InvalidateAllViews({0}); };
  BindCoordWindow(v);
  return v;
}

// The order protects the user's choices: unsaved work is asked about first, then the dialog, and
// only after OK is the old model cleared. The dialog lives until the end because its fields are
// read after the model is new, and the caption is renewed on every exit after it was created.
void TfrmKorv::NewModel() {
  if (AskSaveChanges(false, 0) == kAnswerCancel) return;
  auto* dialog = NewForm<TfrmUjModell>(this);
  TScopeExit freed{[this, dialog] {
    dialog->Free();
    UpdateCaption();
  }};
  if (dialog->ShowModal() != mrOk) return;
  // Opening a model of the new name would bring in that model's units.
  const TUnitSystem chosenUnits = CurrentUnits;
  NewModelCommand();
  TKorvDataBase& db = *Desktop->Database;
  const std::string name = dialog->ModelName();
  if (!name.empty()) {
    db.ModelName = name;
    // A name whose file does not exist yet is opened without a question. If the file exists the
    // user decides; on No, the new model keeps the name but the file is not read.
    const std::string file = NewModelFileName(name);
    const bool open = !sys::FileExists(file) ||
                      shell::AskYesNo(ShortPart(ProgramText(kTextNewModelTitle)) + "|" +
                                          ProgramText(kTextNewModelExists) + "\n\r" +
                                          FormatTextArgs(ProgramText(kTextNewModelOpenIt), {name}),
                                      0);
    if (open) db.Open(file, false);
  } else {
    db.ModelName = ProgramText(kTextUntitled);
  }
  // Project lines and design code are written after Open, so the values from the dialog are the
  // ones that stay.
  db.ProjectData.First.Set(dialog->edMunka->Text());
  db.ProjectData.Second.Set(dialog->edTervezo->Text());
  db.SetDesignCode(uint8_t(dialog->DesignCode()));
  // Puts back the units saved before the old model was cleared, and only then applies them, sets
  // the model's unit defaults and tells the views. Doing this earlier would let the opened model's
  // units win.
  CurrentUnits = chosenUnits;
  ApplyUnitSystem();
  SetUnitDefaults(db);
  Desktop->UnitsChanged();
  AfterNewModel();
}

void TfrmKorv::SaveAs() {
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  SaveModelAsCommand();
  UpdateCaption();
}

// The chosen model is opened while the library is being freed, which happens at the end of this
// method and therefore still inside the busy bracket of the caller. The tools end first because
// that step replaces the model under them.
void TfrmKorv::ShowModelLibrary() {
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  auto* library = NewForm<TfrmAdattar>(this, Desktop->Database.get());
  // Freeing the window opens the model chosen in it.
  TScopeExit freed{[library] { library->Free(); }};
  library->ShowModal();
}

void TfrmKorv::ShowSectionLibraries() {
  // The browser at its section libraries when the program folder holds one.
  TSzelvenyFileList libraries;
  libraries.Create(ProgramFolder(), 0);
  if (libraries.Count() > 0) {
    TableBrowser(this)->ShowLibraries();
    return;
  }
  std::string folder = libraries.Folder();
  // Drops the closing slash for the message: "/opt/app/" becomes "/opt/app", while the root "/"
  // keeps its only character.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ::ShowError(ProgramText(3294) + "|" + Format(ProgramText(3295), folder));
}

// The cursor of the current task is hidden while the window is open. The guards unwind in reverse
// order, so the window is freed before the cursor returns.
void TfrmKorv::ShowInfo() {
  if (TaskManager) TaskManager->ShowCursor(false);
  TScopeExit shown{[] {
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  auto* info = NewForm<TfrmInfo>(this, Desktop->Database.get());
  TScopeExit freed{[info] { info->Free(); }};
  info->ShowModal();
}

void TfrmKorv::SplitView(bool vertical) {
  BusyBracket(true, [this, vertical] {
    // Saved before the split so that undo returns to the layout without it.
    Desktop->SaveUndoStep(ProgramText(kTextSplitStep), kSplitStepMask);
    const int32_t active = Desktop->GetActiveIndex();
    if (vertical)
      Desktop->SplitVertical(active, 0.5);
    else
      Desktop->SplitHorizontal(active, 0.5);
  });
}

void TfrmKorv::RemoveView() {
  autoSave_->Suspend();
  TScopeExit resumed{[this] { autoSave_->Resume(); }};
  // The last remaining view is never removed, since commands and palettes work on an active one.
  if (Desktop->PanelCount() > 1)
    if (TTaskPanel* p = Desktop->ActivePanel()) Desktop->RemovePanel(p);
}

// Closing is refused while the task manager does not allow level 0 or when the user cancels the
// question about unsaved changes. The autosave file is deleted only after both have passed;
// deleting it earlier would lose it for a window that stays open.
void TfrmKorv::FormCloseQuery(TObject*, bool& CanClose) {
  if (!TaskManager || !TaskManager->CanStart(0)) {
    CanClose = false;
    return;
  }
  if (AskSaveChanges(false, 0) == kAnswerCancel) {
    CanClose = false;
    return;
  }
  DeleteAutoSave();
  CanClose = true;
}

// Shows the long half of the hint, after "|". When nothing is pointed at, the hint is empty and
// the running task supplies its own prompt, so the status bar goes back to the instruction.
void TfrmKorv::AppHint(TObject*) {
  std::string text = GetLongHint(Application->Hint());
  if (text.empty() && TaskManager) TaskManager->GetStatusText(text);
  if (sb1->PanelCount() > 0) sb1->Panels(0)->SetText(text);
}

// Prepares the menu just before it opens: collects the task, the hit under the cursor and the
// states of the main actions, lets DecidePopup choose, and applies the result to the pop-up
// actions. UpdateAllActions comes first because the states read below would otherwise date from
// the last idle pass.
void TfrmKorv::GlobalPopupPopup(TObject*) {
  UpdateAllActions();
  // The view items run the active view's own actions under the View menu's
  // captions.
  if (TViewPanel* view = Desktop ? Desktop->ActiveView() : nullptr)
    for (const TPopupViewItem& v : kPopupViewItems)
      if (TMenuItem* m = MenuItem(v.Name)) {
        // The caption is set after the action, because assigning an action brings its own caption
        // along and would overwrite the short one.
        m->SetAction(view->ButtonActions[v.Button]);
        m->SetCaption(ShortPart(ProgramText(v.Text)));
      }
  const auto enabled = [this](const char* name) {
    const TAction* a = Action(name);
    return a && a->Enabled();
  };
  TPopupContext c;
  c.TaskOptions = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->GetOptions() : 0;
  // Emptied at each opening, so Modify cannot act on a hit kept from an earlier menu.
  popupHit_.clear();
  if (auto* task = TaskManager ? dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask) : nullptr) {
    // A page's idle task (role 1) or the modal selection (role 2).
    c.TaskRole = task->PageIdle ? 1 : 2;
    const int32_t page = ActivePageIndex();
    // Pages 0 to 2 map to Geometry, Elements and Loads; the enumeration starts with None, hence
    // the plus one. Result pages and the modal selection keep None.
    if (task->PageIdle && page <= 2) c.DefaultTask = TDefaultTaskPage(page + 1);
    if (const TModellAzonositoObj* id = task->Identifier()) {
      c.HitCount = int32_t(id->Count());
      // A hit is kept only when it is the single one; with none or several under the cursor Modify
      // would not know which to edit. Hits are numbered from 1.
      if (c.HitCount == 1) {
        TAzonositasRec hit;
        id->GetHit(1, hit);
        c.HitKind = hit.Kind;
        // The record is kept as raw bytes, so it must stay a plain structure without pointers it
        // owns. acpopModositasExecute checks the length before it copies the bytes back.
        popupHit_.assign(reinterpret_cast<const uint8_t*>(&hit), reinterpret_cast<const uint8_t*>(&hit) + sizeof hit);
      }
    }
  }
  c.ResultPage = IsResultPage();
  c.HasSelection = Desktop && Desktop->Database->HasSelection();
  c.UndoEnabled = enabled("acUndo");
  c.RedoEnabled = enabled("acRedo");
  c.SelectAllEnabled = enabled("acSelectAll");
  c.DeleteEnabled = enabled("acDelete");
  c.PartsEnabled = enabled("acReszlet");
  c.SymbolsEnabled = enabled("acSzimbolum");
  // The result page test stands first on purpose: on a model page the index would be negative.
  // Page 4, for example, takes entry 1, the vibration display.
  c.DisplayEnabled = c.ResultPage && enabled(kPageDisplayActions[ActivePageIndex() - kFirstResultPage]);
  const char* const views[4] = {"acNezetXZ", "acNezetXY", "acNezetYZ", "acPersp"};
  for (size_t i = 0; i < 4; ++i) c.ViewEnabled[i] = enabled(views[i]);
  // The rules themselves live in DecidePopup, which sees nothing but this context. A new condition
  // goes into TPopupContext and is filled here.
  const TPopupDecision d = DecidePopup(c);
  const std::pair<const char*, TPopupItem> decided[] = {
      {"acpopCancel", d.Cancel},         {"acpopModositas", d.Modify},       {"acpopUndo", d.Undo},
      {"acpopRedo", d.Redo},             {"acpopAbrazolas", d.Display},      {"acPopKijelolesVege", d.FinishSelection},
      {"acpopSelectAll", d.SelectAll},   {"acpopDelete", d.Delete},          {"acpopFilter", d.Filter},
      {"acpopNezetXZ", d.Views[0]},      {"acpopNezetXY", d.Views[1]},       {"acpopNezetYZ", d.Views[2]},
      {"acpopPersp", d.Views[3]},        {"acpopReszlet", d.Parts},          {"acpopSzimbolum", d.Symbols},
  };
  for (const auto& [name, item] : decided)
    if (TAction* a = PopupAction(name)) {
      a->SetVisible(item.Visible);
      a->SetEnabled(item.Enabled);
    }
  // The caption number is 0 when Modify is not offered, so the text is looked up only for a
  // visible item.
  if (d.Modify.Visible)
    if (TAction* a = PopupAction("acpopModositas")) a->SetCaption(ProgramText(d.ModifyCaption));
  // Comes after the visibility is applied, since it depends on which items are shown.
  HideRedundantSeparators(GlobalPopup);
}

void TfrmKorv::FoMenuChange(TMenu* Sender, TMenuItem*, bool) {
  // Hiding a separator changes the menu again.
  if (hidingSeparators_ || !Sender) return;
  // Guards against re-entry: the change made by hiding a separator raises this event again, and
  // without the flag the handler would call itself. The flag falls back on any exit.
  hidingSeparators_ = true;
  TScopeExit done{[this] { hidingSeparators_ = false; }};
  HideRedundantSeparators(Sender);
}

// Commands that open a dialog pause the current task around it; cancel, modify, the end of a
// selection and the filter act on the task or the palette directly. Whatever is left is passed to
// the main action named as its source, so its conditions are checked in ExecuteAction.
void TfrmKorv::ExecutePopupAction(const std::string& name) {
  if (name == "acpopCancel") {
    acpopCancelExecute(this);
  } else if (name == "acpopModositas") {
    acpopModositasExecute(this);
  } else if (name == "acpopReszlet" || name == "acpopSzimbolum") {
    WithTaskPaused([this, &name] { RunMainAction(name == "acpopReszlet" ? "acReszlet" : "acSzimbolum"); });
  } else if (name == "acpopAbrazolas") {
    // Checked again for the index into kPageDisplayActions, which is valid on result pages only.
    if (IsResultPage())
      WithTaskPaused([this] { RunMainAction(kPageDisplayActions[ActivePageIndex() - kFirstResultPage]); });
  } else if (name == "acPopKijelolesVege") {
    // The selection palette's OK while a selection tool runs.
    if (TKijeloloState* p = SelectionPalette; p && p->Modal) p->ClickOK();
  } else if (name == "acpopFilter") {
    // It presses the selection palette's filter button.
    if (Kijelolo && Kijelolo->btnSzuro && Kijelolo->btnSzuro->Enabled()) Kijelolo->btnSzuro->Click();
  } else {
    // Rows without a source are skipped, so an unknown or unhandled name does nothing.
    for (const TPopupRow& row : kPopupRows)
      if (name == row.Name && *row.Source) RunMainAction(row.Source);
  }
}

void TfrmKorv::acpopCancelExecute(TObject*) {
  if (TaskManager) TaskManager->CancelCurrent();
}

void TfrmKorv::acpopModositasExecute(TObject*) {
  // Only a page's default task edits the hit the menu kept for it.
  auto* task = TaskManager ? dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask) : nullptr;
  // An empty buffer, meaning no single hit at the last opening, has the wrong size and ends here,
  // as does a current task that is not a default task.
  if (!task || popupHit_.size() != sizeof(TAzonositasRec)) return;
  TAzonositasRec hit;
  std::memcpy(&hit, popupHit_.data(), sizeof hit);
  // The edit runs as a dispatch of the task manager, held until the method returns. The hit is a
  // local copy, so the kept bytes may change meanwhile.
  TTaskManager::TDispatch dispatch(TaskManager);
  task->EditObject(hit);
}

// Runs the action and not ExecuteAction directly, so the command takes the same way as a click in
// the main menu. An unknown name is ignored.
void TfrmKorv::RunMainAction(const std::string& name) {
  if (TAction* a = Action(name)) a->Execute();
}

void TfrmKorv::WithTaskPaused(const std::function<void()>& body) {
  // The task's cursor is not drawn over the dialog the command opens.
  if (TaskManager) TaskManager->DeactivateCurrent();
  // The task is activated again on any exit, including an exception from the dialog. The manager
  // is tested anew because the body may have changed it.
  TScopeExit back{[] {
    if (TaskManager) TaskManager->ActivateCurrent();
  }};
  body();
}
