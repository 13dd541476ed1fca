// The main window: the pages with their tool bars, the main menu and the
// views' pop-up menu built from the menu tables, the action list whose
// enabled states follow the model and the task stack, the status bar, and
// the model view desktop that holds the open model. It owns the autosave
// timer, fills in what the file commands and the start-up sequence need of
// the windows, and decides whether the program may close.
#pragma once

#include "loads/data/DBSzamParamList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/ActionState.h"

class TAction;
class TActionList;
class TControl;
class TIconPanel;
class TStatusButtons;
class TAutoSaveTimer;
class TMainMenu;
class TMenu;
class TMenuItem;
class TModellViewDesktop;
class TPageControl;
class TPanel;
class TPopupMenu;
class TProcessBar;
class TSpeedButton;
class TStatusBar;
class TTabSheet;
class TTimer;
class TToolBar;
class TToolButton;
struct TPreferenceEffects;
struct TDrawingSettingsViews;

// The page change asks for this once the new page's idle work has begun:
// every view panel is refreshed.
constexpr UINT WM_KV_REFRESHPANELS = WM_USER + 512;  // 1536
// A task cursor asks the window to close its hint window (WParam), outside
// the cursor's own handler.
constexpr UINT WM_KV_CLOSEWINDOW = WM_USER + 101;  // 1125
// A result page's combo whose list closed (WParam) gives the keyboard back to
// the active view.
constexpr UINT WM_KV_FOCUSVIEW = WM_USER + 503;  // 1527

struct TMsg;
// What the current task is handed (as its data notice, with the window as
// the object) for every message of the application's queue.
struct TAppMessageData {
  TMsg* Msg = nullptr;
  bool* Handled = nullptr;
};

// The program's pages on the web.
constexpr const char* kWebSiteAddress = "https://korvan.example/";
constexpr const char* kDownloadsAddress = "https://korvan.example/downloads";
// The floating palettes whose help F1 shows before the page's, in order.
constexpr const char* kHelpPaletteNames[6] = {"frmKijelolo", "FrmHalo",   "FrmVonal",
                                              "frmRefer",    "FrmNagyit", "FrmNezet"};

constexpr int32_t kMainPageCount = 8;
constexpr int32_t kFirstResultPage = 3;

// Texts of the window's own.
enum TMainWindowText : int32_t {
  kTextProgramName = 1426,
  kTextUntitled = 1,
  kTextFileFilter = 12300,
  kTextNewModelTitle = 127,
  kTextNewModelExists = 1567,
  kTextNewModelOpenIt = 1568,
};
// The program's major version in the caption.
constexpr int32_t kCaptionVersion = 7;

class TfrmKorv : public TfrmDefault {
 public:
  explicit TfrmKorv(TComponent* AOwner);
  ~TfrmKorv() override;

  // --- controls ---
  TPanel* pnlfelso = nullptr;
  TToolBar* ToolFile = nullptr;
  TToolButton* btnUndoList = nullptr;
  TToolButton* btnRedoList = nullptr;
  // The geometry page's line button: the line tool chosen last, and the line palette rolled out.
  class TToolTrigButton* btnVonalak = nullptr;
  TPageControl* PageControl1 = nullptr;
  std::array<TTabSheet*, kMainPageCount> Tabs{};
  std::array<TToolBar*, 3> PageTools{};  // geometry, elements, loads
  TPanel* pnlAlso = nullptr;
  TStatusBar* sb1 = nullptr;
  TProcessBar* ProgressBar = nullptr;
  TMainMenu* FoMenu = nullptr;
  TPopupMenu* GlobalPopup = nullptr;
  TActionList* acfrmKorv = nullptr;
  TModellViewDesktop* Desktop = nullptr;
  // The left icon column (pnlIkon) and the quick buttons (pnlGyorsGombok).
  std::unique_ptr<TIconPanel> IconPanel;
  std::unique_ptr<TStatusButtons> StatusButtons;
  // The result pages' panels with their tools and controls, and what fills
  // and syncs those controls.
  std::unique_ptr<class TResultPagePanels> ResultPages;
  std::unique_ptr<class TResultPageControls> ResultControls;
  // Made when first shown; owned by the window.
  class TfrmPerspective* Perspective = nullptr;
  // The view palette, made with the window.
  class TFrmNezet* FrmNezet = nullptr;
  class TfrmVonalzo* FrmVonalzo = nullptr;
  // The zoom palette, made with the window.
  class TFrmNagyit* FrmNagyit = nullptr;
  // The line palette, made with the window.
  class TFrmVonal* FrmVonal = nullptr;
  // The geometry page's arc button: the arc tool chosen last, and the arc palette rolled out.
  class TToolTrigButton* btnIv = nullptr;
  class TfrmIv* FrmIv = nullptr;
  // The geometry palette of the icon column (perpendicular and parallel construction).
  class TfrmGeo* FrmGeo = nullptr;
  // The refinement palette and its button on the elements bar, made with the window.
  class TfrmSuritesMod* FrmSuritesMod = nullptr;
  class TToolTrigButton* btnSur = nullptr;
  // The reference palette and its button on the elements bar, made with the window.
  class TfrmRefer* FrmRefer = nullptr;
  class TToolTrigButton* btnRef = nullptr;
  // The interface palette and its button on the elements bar, made with the window.
  class TfrmInterface* FrmInterface = nullptr;
  class TToolTrigButton* btnInterface = nullptr;
  // The subdivision palette and its button on the geometry bar, made with the window.
  class TFrmHalo* FrmHalo = nullptr;
  class TToolTrigButton* btnPolFelo = nullptr;
  // The quick parts palette the parts button of the status bar rolls out.
  class TfrmGyResz* FrmGyResz = nullptr;
  // The quick buttons' palettes of what the active view shows, the display
  // mode palette of the icon column and the load-case pop-up of the loads
  // page's tool bar, made with the window.
  std::array<class TfrmSwitchPalette*, 5> SwitchPalettes{};
  class TfrmAbrMod* FrmAbrMod = nullptr;
  class TPopupMenu* pmTeheresetek = nullptr;

  // --- fields ---
  int32_t RecentFilesIndex = 0;
  // The last pick of a function diagram's place: the pick record, the
  // clicked node (0 none) and the description of the element taken.
  TAzonositasRec PickHit{};
  int32_t PickNode = 0;
  std::string PickText;
  bool AppInactive = false;
  bool PartsDialogOpen = false;
  bool SectionDialogOpen = false;

  TAction* Action(const std::string& name) const;
  // The quick parts palette of kind 7 (parts) or 8 (sections) above a quick button.
  void ShowPartsPalette(int32_t kind, TControl* button);
  // The selection palette's parts button: the parts as labels beside it,
  // a click choosing one for the selection.
  void ShowSelectionPartsPalette(TSpeedButton* button);
  TMenuItem* MenuItem(const std::string& name) const;
  TAutoSaveTimer& AutoSave() const { return *autoSave_; }

  // The start-up sequence over the command line; a model named there is
  // shown whole in its views.
  void StartupSequence(const std::vector<std::string>& args);
  void UpdateCaption();
  void AfterNewModel();
  void UpdateRecentFilesMenu();
  void RecentFileClick(TObject* Sender);

  int32_t ActivePageIndex() const;
  bool IsResultPage() const;
  void PageControl1Change(TObject* Sender);

  // One idle pass: the window's own state and every action's rule.
  void UpdateAllActions();
  // Frame of the analysis actions: ends the tools, pauses the autosave and
  // runs the analysis; a run that started shows its page and its results.
  void RunAnalysisAction(uint8_t kind);
  // The seismic parameters of the active view's seismic case, then its
  // modal cases made anew from the vibration results, as one undo step.
  void RunSeismicProcedure();
  // --- the result pages (ResultPagesShell.cpp) ---
  // A result page becomes the current one: its kind is the one in use, its
  // controls are filled and every view takes what it keeps for the page.
  void StartResultPage(int32_t kind);
  // The controls of the result page shown, filled anew and in step with the
  // active view (after a run, a change of units).
  void RefillResultPage();
  // A view's result state changed: the controls follow the active view.
  void RefreshResultPage(class TViewData* view);
  // The modal pick of a function diagram axis's place for the component, in
  // the active view, into PickHit, PickNode and PickText; statusText shows
  // while the pick waits for a node, choicePrefix after the description of
  // the candidate while several are stepped through.
  void PickFunctionLines(int32_t component, const std::string& statusText, const std::string& choicePrefix);
  // The nonlinear function diagram (acFuggvAbr) of the active view's
  // nonlinear case; each pick its window asks for runs in the view.
  void OpenNonlinearDiagram();
  // Warns when a static run left loads on restrained freedoms.
  void CheckStaticEquilibrium(const TSzamParamRec& params);
  // The undo and redo actions follow the history.
  void ChangeUndo();
  TActionConditions Conditions() const;
  const TModelContentsCache& ContentsCache() const { return contents_; }
  // Whether the action's command exists in this build (the others stay
  // disabled with their texts and keys).
  static bool IsBuiltAction(const std::string& name);

  // The program's dialog font on a tab sheet, button, combo or spin edit.
  static void ApplyDialogFont(TControl* control);
  void LayoutIconPanel();

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void AppHint(TObject* Sender);
  // The views' pop-up menu opens: its items by the task, the page and the
  // selection; the view items run the active view's own actions.
  void GlobalPopupPopup(TObject* Sender);
  // A menu's item changed: its superfluous separators are hidden.
  void FoMenuChange(TMenu* Sender, TMenuItem* Source, bool Rebuild);
  // The window's pop-up actions (nullptr for another name).
  TAction* PopupAction(const std::string& name) const;
  void acpopCancelExecute(TObject* Sender);
  void acpopModositasExecute(TObject* Sender);
  // The page's idle task on a clean stack (at start-up and at a page change).
  void StartPageTask();
  // The selection palette and its shape palette, made once with the window.
  class TfrmKijelolo* Kijelolo = nullptr;
  class TfrmJelTip* JelTip = nullptr;

  // --- the application's messages, help and the window's own commands ---
  HWND LastMessageWindow = nullptr;
  // Every message of the application's queue: mouse presses to the palette
  // shown, moves to the palette that hides itself, then to the current task.
  void AppMessage(TMsg& Msg, bool& Handled);
  // The application's help event: the help file opens in the browser, with
  // an error box when it cannot.
  bool CheckHelpFile(WORD Command, intptr_t Data, bool& CallHelp);
  // The window's own help event: the context of the palette shown, else of
  // the page.
  bool FormHelp(WORD Command, intptr_t Data, bool& CallHelp);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The Window menu opens: its check marks follow the windows.
  void mnAblakokClick(TObject* Sender);
  // The perspective window over the desktop for the active view.
  void mnPerspBeallClick(TObject* Sender);
  // The View menu opens: the render-mode items check the active view's mode
  // and the wireframe-while-moving item the setting.
  void mnNezetekClick(TObject* Sender);
  // Render mode 0 wireframe, 1 hidden lines, 3 rendered on the active view.
  void SetActiveRenderMode(uint8_t mode);
  void MozgataskorDrotvaz1Click(TObject* Sender);
  // The view palette beside its roll button, focused.
  void ShowViewPalette();
  // The zoom palette beside its roll button, focused.
  void ShowZoomPalette();
  void ShowRulerPalette();
  // A palette with its left edge at the roll button's right edge and its
  // top 3 pixels above the button's top, shown and focused.
  void ShowPalette(class TFloatingTool* palette, const char* rollButton);
  // The line palette under the line button, its pressed button the tool chosen last.
  void ShowLinePalette();
  void BuildLineButton(TToolBar* bar);
  void BuildArcButton(TToolBar* bar);
  void ShowArcPalette();
  // The refinement palette under the refinement button, right-aligned when
  // it would pass the window's edge.
  void ShowRefinementPalette();
  void BuildRefinementButton(TToolBar* bar);
  void ShowReferencePalette();
  void ShowInterfacePalette();
  void BuildInterfaceButton(TToolBar* bar);
  void BuildReferenceButton(TToolBar* bar);
  void BuildSubdivisionButton(TToolBar* bar);
  void ShowSubdivisionPalette();
  void BuildDisplayPalettes();
  // The palette of a quick button standing on top of it, focused.
  void ShowSwitchPalette(int32_t quickButton);
  void ShowDisplayModePalette();
  // The icon column's display mode button shows the active view's mode.
  void UpdateDisplayModeButton();
  // The display settings dialog, frame P on its icon button.
  void ShowDisplaySettings();
  void ShowAbout();
  void pmTeheresetekPopup();
  // Down: the button becomes a toggle of its own (all up allowed) and is
  // pressed; up: released, and neither any more.
  void SetTrigDown(TSpeedButton* button, bool down);

 protected:
  void AfterCreate() override;
  void WndProc(TMessage& msg) override;
  void Resize() override;

 private:
  void CreateControls();
  void CreateActions();
  void BuildMainMenu();
  // The View menu's render-mode items, enabled and hooked.
  void HookRenderModeItems();
  void BuildPopupMenu();
  void ApplyPopupTexts(const std::function<std::string(int32_t)>& text);
  void ExecutePopupAction(const std::string& name);
  void RunMainAction(const std::string& name);
  // The current task is deactivated for the time of the body.
  void WithTaskPaused(const std::function<void()>& body);
  void BuildPageTools();
  void ApplyTexts();
  void HookFileCommands();
  void ExecuteAction(const std::string& name);
  bool BusyBracket(bool suspendAutoSave, const std::function<void()>& body);
  // The column check window on the first selected concrete column (acVBO).
  void OpenColumnCheck();
  // The beam reinforcement window on the chain of the selected beams and
  // ribs (acGerenda).
  void OpenBeamWindow();
  // Joint design on the selected nodes and beams, chosen first when none are.
  bool EnsureJointSelection();
  void OpenJointWindow();
  void UpdateUndoActions(const TActionConditions& c);
  void NewModel();
  // What OK in the preferences changes in the open model and its views.
  TPreferenceEffects PreferenceEffects();
  // What the drawing settings change in the views.
  TDrawingSettingsViews DrawingSettingsViews();
  // A dialog of the icon column: with the desktop busy, the button pressed
  // and the autosave suspended while body runs; nothing when a palette
  // task may not start or the desktop is busy.
  void RunPaletteDialog(const char* button, const std::function<void()>& body);
  void SaveAs();
  void ShowInfo();
  // The design code, load case and gravity dialogs (LoadCodeCommands.cpp).
  void ShowDesignCodeDialog();
  void ShowLoadCaseDialog();
  void ShowGravityDialog();
  // The model library window, modal.
  void ShowModelLibrary();
  // The table browser at the section libraries, or an error when the
  // program folder holds none.
  void ShowSectionLibraries();
  void SplitView(bool vertical);
  void RemoveView();
  void FitAllViews();
  void LayoutBars();
  // The application's messages, help and the commands of the shell's own
  // module (MainWindowShell.cpp).
  void HookShellEvents();
  void UnhookShellEvents();
  bool HandleShellMessage(TMessage& msg);
  bool ExecuteShellAction(const std::string& name);
  // The view commands, whose states the active view's own actions decide.
  static bool FollowsActiveView(const std::string& name);
  void UpdateShellActions(const TActionConditions& c);
  bool formHelpHooked_ = true;
  void BindResultPages();
  void UnbindResultPages();
  // Above 0 while the controls' own handlers or a run move the views.
  int32_t resultPageQuiet_ = 0;

  std::map<std::string, TAction*> actions_;
  std::map<std::string, TMenuItem*> menuItems_;
  std::map<std::string, TAction*> popupActions_;
  bool hidingSeparators_ = false;
  std::unique_ptr<TAutoSaveTimer> autoSave_;
  TTimer* autoSaveTick_ = nullptr;
  mutable TModelContentsCache contents_;
  bool ownsTaskManager_ = false;
  bool ownsOperList_ = false;
  // The hit under the cursor when the pop-up opened: Modify edits it.
  std::vector<uint8_t> popupHit_;
};

extern TfrmKorv* frmKorv;
