// The column check window: a modal window on one concrete column member.
// Its input page shows the cross-section with the bars of the edited column
// section; its check page runs the interaction calculation and shows the
// result panels (interaction curves, level contours, eccentricity curves)
// with the design forces of the selected members. It works on private
// copies (TVBOEllSession); the model changes only when the user saves the
// column section or closes the window with OK, which assigns it to the
// selected members. Esc and the close box write nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "ui/controls/frDefaul.h"

class TAction;
class TButton;
class TComboBox;
class TfrmInfoListForm;
class TfrmVasTabla;
class TfrmVBOInfoList;
class TfrmVBOKmtInfoList;
class TKenyszerObj;
class TKoordObj;
class TKorvDataBase;
class TKorvPageCtrl;
class TKorvTaskDesktop;
class TLabel;
class TLabelMertek;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TTaskPanel;
class TTmrCombo;
class TTmrSpinEdit;
class TPanel;
class TTabSheet;
class TVBOCoverUpkeep;
class TVBOEllBarTools;
class TVBOEllTaskPanel;
class TVBOMultiTaskDesktop;
class TVBOKoord;
struct TColumnCheckSubject;
struct TColumnLoadChoice;
struct TVBOPictureFileQuestion;

// Why closing or switching the page asks to save: the close query, a new
// reinforcement, the way to the check page, a load.
enum TVBOEllCloseKind : int32_t { vckClose = 0, vckNew = 1, vckCheckPage = 2, vckLoad = 3 };

// The window's calls to its dialogs, one each, so that a test can stand in.
// Unset: the column dialogs.
struct TVBOEllDialogs {
  // The parameters of the working section: true on OK with the new values.
  std::function<bool(TColumnParamBlock& block, TLineRCParamRec& line, double& length)> Parameters;
  // The place and name to save under: true on OK (target 1..count + 1).
  std::function<bool(int32_t& target, std::string& name)> SaveAs;
  // The cross-section and column section of the model to load: true on OK.
  std::function<bool(TColumnLoadChoice& choice)> Load;
  // The picture file to save: true on OK with the name, type and views.
  std::function<bool(TVBOPictureFileQuestion& question)> PictureFile;
};

class TfrmVBOEll : public TfrmDefault, public TVBOWindowLink {
 public:
  TfrmVBOEll(TComponent* AOwner, TKorvDataBase* model);
  ~TfrmVBOEll() override;

  // Set by the opener between creation and showing.
  int32_t Line = 0;
  int32_t CallerSection = 0;
  int32_t CallerColumnSection = 0;
  double Length = 0;
  // The column section the selected members share (0: none, or they carry
  // different ones), -1: the member's own.
  int32_t SelectionColumnSection = -1;

  TKorvDataBase* Model;
  std::unique_ptr<TVBOEllSession> Session;
  TVBOEllDialogs Dialogs;

  TPanel* pnlAlso;
  TButton* btnOK;
  TButton* btnCancel;
  TPanel* pnlTop;
  TKorvPageCtrl* VBOKorvPageCtrl;
  TTabSheet* tsVasalasMegad;
  TTabSheet* tsOszlopEll;
  TPanel* pnlInputTools;
  TPanel* pnlCheckTools;
  TButton* btnBetolt;
  TButton* btnExport;
  TButton* btnParameterek;
  TButton* btnUndo;
  TButton* btnRedo;
  TButton* btnTablazat;
  TButton* btnAbrazolasDialogus;
  TButton* btnVizszintes;  // split the active result panel, one above the other
  TButton* btnFuggoleges;  // side by side
  TButton* btnMegszuntet;  // close the active result panel
  TComboBox* tcmbAbrMod;
  TLabelMertek* lblmN;
  TTmrCombo* tmrcmbN;
  // The active result panel's scales of its mode (0 to 50 in steps of 0.5).
  TLabel* lblH = nullptr;
  TTmrSpinEdit* tseH = nullptr;
  TLabel* lblV = nullptr;
  TTmrSpinEdit* tseV = nullptr;
  TMainMenu* MainMenu = nullptr;
  TPopupMenu* EllPopup = nullptr;  // the panels' pop-up menu
  TButton* btnKoordinata;
  TKorvTaskDesktop* SectionDesktop;
  TVBOEllTaskPanel* SectionPanel;
  TVBOMultiTaskDesktop* ResultDesktop;
  TfrmVasTabla* Table = nullptr;
  TVBOKoord* Koord = nullptr;  // the window's own coordinate window

  TAction* acBetolt;
  TAction* acExport;
  TAction* acParameterek;
  TAction* acNewVas;
  TAction* acUndo;
  TAction* acRedo;
  TAction* acTablazat;
  TAction* acAbrazolasDialogus;
  TAction* acKoordinata;
  TAction* acVizszintesFelosztas;
  TAction* acFuggolegesFelosztas;
  TAction* acAblakMegszuntetes;
  TAction* acMegsem = nullptr;  // Cancel to the current task
  // The bar editor, pictures, 3-D view, info lists and printing: shown,
  // disabled until they are built (the bar actions are enabled by BarTools).
  std::vector<TAction*> LaterActions;
  // The cover region and the upkeep of the bars (diameter, cover, bars
  // outside the concrete).
  std::unique_ptr<TVBOCoverUpkeep> CoverUpkeep;
  // The cover (m) the region and the tools work with.
  std::function<double()> CoverValue;
  // The bar tools of the input page: buttons, value boxes, the editor's tasks.
  std::unique_ptr<TVBOEllBarTools> BarTools;

  // The floating information lists: the edited column section and the
  // check's results, with the actions that show them.
  TfrmVBOKmtInfoList* SectionInfo = nullptr;
  TfrmVBOInfoList* ResultInfo = nullptr;
  TAction* acVBOKmtInfo = nullptr;
  TAction* acVBOInfo = nullptr;
  // Shows or hides each list by its action and gives it its record.
  void UpdateSectionInfo();
  void UpdateResultInfo();
  void UpdateInfoLists();
  // What the check and the lists read: the working sections, the member's
  // buckling data and length.
  TColumnCheckSubject CheckSubject() const;

  // --- TVBOWindowLink ---
  TVBOWindowData& WindowData() override { return Session->Data; }
  TEUCinoutdrw* CheckDriver() override;
  const TSwapVRIge* ForceRows() override;
  const TDBSzabvanyObj* DesignCode() override;
  void SetCheckPageEnabled(bool enabled) override;
  void ShowPanelControls(const TVBOPanelControls& controls) override;
  TfrmKoord* CoordWindow() override;
  TPopupMenu* PanelPopup() override { return EllPopup; }
  // The visible information lists in pictures of a panel: the section list
  // over the section panel, both over a result panel, at their places
  // relative to the panel.
  void CopyInfoLists(TTaskPanel* panel, TBitmap& picture) override;
  void DrawInfoLists(TTaskPanel* panel, TPaintDevice& device) override;
  // The View items of the main menu and the pop-up menu run this panel's
  // view actions.
  void BindViewActions(TTaskPanel* panel) override;
  // A later tool's action by its name (nullptr when none).
  TAction* LaterAction(const std::string& name) const;

  // The save question and the write-back of the close query (kind 0);
  // go-on false keeps the window open (or the page unchanged). The answer
  // asked (mrYes, mrNo, mrCancel), or mrYes when nothing was asked.
  int32_t CloseQ(bool fromCloseQuery, bool& goOn, int32_t kind);
  // Switches to the check page (running the check when its results are not
  // valid) or back; false when refused.
  bool ShowCheckPage();
  bool ShowInputPage();
  bool CheckPageActive() const;

  // Actions.
  bool acBetoltExecute();      // false: cancelled or refused
  bool acExportExecute();      // false: cancelled or refused
  bool acParameterekExecute(); // false: cancelled
  // A new reinforcement on the cross-section, after the save question;
  // false: refused or cancelled.
  bool acNewVasExecute();
  void acUndoExecute();
  void acRedoExecute();
  void acTablazatExecute();
  bool acAbrazolasDialogusExecute();  // the display dialog of the active result panel
  // Brings the actions' enabled state up to date.
  void UpdateActionStates();
  // The check run: the calculation, the rows' verdicts; false with the
  // reason shown when it failed.
  bool RunCheck();
  // The message of the last failed check (empty when none).
  std::string CheckError;

  // Where the window takes its settings from and puts them back (the
  // model's view settings record B).
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();

 private:
  bool PageChanging();
  void PageChanged();
  void AfterShow() override;
  void InvalidateSection();
  // After a cross-section or column section came in: the bars outside the
  // concrete go (when judged), the cover box takes the bars' smallest clear
  // cover (when asked) and the cover region follows the cover.
  void AfterLoad(bool judgeBars, bool coverFromBars);
  // Empties the working column section (a new one, no bars) and asks its
  // parameters.
  void StartNewReinforcement();
  void LevelChosen();
  void SetCoordWindowShown(bool show);
  void ReloadView();
  void BuildMenus();
  // The copy, picture and print actions: what they run, and when they may.
  void InstallPictureActions();
  void UpdatePictureActions();
  // The lists a picture of the panel shows, in drawing order, and the
  // panel's top-left corner in the window's client area.
  std::vector<TfrmInfoListForm*> PictureInfoLists(TTaskPanel* panel) const;
  TPoint PanelOrigin(TTaskPanel* panel) const;
  void CreateInfoLists();
  // The lists' places: kept per page, the top-right corner of the page's
  // panels at first.
  void StoreInfoPlaces(bool checkPage);
  void PlaceInfoLists(bool checkPage);
  void ResultInfoClosed();
  bool CrossSectionNamed() const;
  TPoint infoPlaces_[2][2]{};  // [page][section list, result list]
  bool infoPlaced_[2] = {false, false};
  bool pageChanging_ = false;
  uint64_t infoRevision_ = 0;  // of the bars the section list shows
  // A scale box changed: the value goes to the active panel's mode, unless
  // it is not a scale (0 or less, or not a number), which puts the panel's
  // value back into the box; a value above the limit is taken as the limit.
  void ScaleBoxUpdate(TTmrSpinEdit* box, bool horizontal);
  std::vector<TMenuItem*> viewItems_;  // the six view items of both menus
  bool assigned_ = false;
  bool loaded_ = false;
  bool newStarted_ = false;
  // The program's coordinate window and constraint while this window is open.
  TKoordObj* savedKoord_ = nullptr;
  TKenyszerObj* savedConstraint_ = nullptr;
  TForm* savedKoordForm_ = nullptr;
  bool savedKoordVisible_ = false;
};

// Opens the window modally on a member of the model (0: none) and frees it;
// the modal result.
int32_t ShowColumnCheckWindow(TKorvDataBase* model, int32_t line, int32_t selectionColumnSection = -1);
