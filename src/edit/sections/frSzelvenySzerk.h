// The cross-section editor window: one section drawn and edited in a modal
// window, with the tool bars of solid and thin-walled sections, the hole
// switch, undo and redo of the section, the copied picture, the floating
// properties table and the coordinate window of its panel. What it keeps and
// decides lives in its TSzelvSzerkState; the window binds the state to its
// panel and makes itself the program's one open editor while it exists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "ui/controls/frDefaul.h"

class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TComboBox;
class TfrmSzelvKoord;
class TfrmSzelvTorles;
class TFrmSzelvInfo;
class TKoordObj;
class TKorvDataBase;
class TKorvTaskDesktop;
class TLabel;
class TMainMenu;
class TMenuItem;
class TMetafile;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TSzelvGenerator;
class TSzelvSzerkRajz;
class TSzelvTaskPanel;
class TToolBar;
class TForm;

class TfrmSzelvenySzerk : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 18, kHelpContext = 263;
  static constexpr int32_t kTextCaption = 4465, kTextNoName = 4478, kTextHole = 4466, kTextTypeLabel = 4467,
                           kTextSolid = 4468, kTextThinWalled = 4469, kTextTypeQuestion = 4479,
                           kTextCloseTitle = 4488, kTextCloseNew = 4489, kTextCloseExisting = 4490,
                           kTextSaveNewTitle = 4484, kTextSaveExistingTitle = 4485, kTextSaveName = 4486,
                           kTextKeepChoice = 4493, kTextNewChoice = 4494, kTextPointsFullTitle = 4480,
                           kTextPointsFull = 4481, kTextZeroTorsionTitle = 472, kTextCopying = 3996,
                           kTextPickWalls = 4491, kTextClosedCellsStep = 84;
  static constexpr int32_t kDocTextDefaultName = 1039;
  // The parts of an editor drawing.
  static constexpr uint32_t kAllDrawingParts = 0x3FFFF;

  // model: the open model, whose editor settings the window takes and gives
  // back; none in a window without a model (defaults).
  TfrmSzelvenySzerk(TComponent* AOwner, TKorvDataBase* model);
  ~TfrmSzelvenySzerk() override;

  TSzelvSzerkState State;
  TSzelvenyList& Sections() { return State.Sections; }
  TKorvDataBase* Model = nullptr;

  // --- view ---
  TKorvTaskDesktop* Desktop = nullptr;
  TSzelvTaskPanel* Panel = nullptr;
  std::unique_ptr<TSzelvSzerkRajz> Drawing;
  TFrmSzelvInfo* InfoPanel = nullptr;
  TfrmSzelvKoord* Koord = nullptr;
  std::unique_ptr<TSzelvGenerator> Generator;
  TfrmSzelvTorles* DeleteDialog = nullptr;

  // --- controls ---
  TPanel* ToolPanel = nullptr;
  TToolBar *toolTomor = nullptr, *toolVekony = nullptr, *toolJobb = nullptr;
  TLabel* lblmSzelvTip = nullptr;
  TComboBox* tmrcmbSzelvTip = nullptr;
  TCheckBox* cbLyuk = nullptr;
  TSpeedButton *btnNagyit = nullptr, *btnKicsinyit = nullptr, *btnTeljes = nullptr, *btnEltol = nullptr,
               *btnViewUndo = nullptr, *btnViewRedo = nullptr, *btnUndoList = nullptr, *btnRedoList = nullptr,
               *btnUndo = nullptr, *btnRedo = nullptr, *btnCopy = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;
  TMainMenu* MainMenu = nullptr;
  TPopupMenu* SzelvenyPopup = nullptr;
  TActionList* Actions = nullptr;

  // The window's action of a name ("acUndo", "acTomorKor", ...), nullptr for none.
  TAction* Action(const std::string& name) const;

  // --- operations of the tools and the settings dialog ---
  void GetSettings(TViewSettingsRec& out) const { State.GetSettings(out); }
  void SetSettings(const TViewSettingsRec& settings) { State.SetSettings(settings); }
  void NotifyChange(const TSzerkChanges& changes) { State.NotifyChange(changes); }
  void ValidateChanges(const TSzerkChanges& changes);
  bool RefreshOutlines(const TSzerkChanges& changes);
  void UpdateInfo();
  void UpdateActions();
  // A new section type; asks first when a section would be lost.
  void SetSectionType(uint8_t type);
  void SetHoleMode(bool on);
  // Closed cells of the selected walls (selected first when none is).
  void MakeClosedCells();
  // Undo or redo one step of the section.
  void UndoRedo(bool redo);
  // The refresh after the section went back or forward in its history.
  void AfterStepChange();
  // The editor picture; the caller owns it.
  std::unique_ptr<TMetafile> MakeMetafile();
  void CopyPicture();
  // Paints the drawing on the panel.
  void PaintPanel();
  // Full view of the section.
  void ZoomAll();

  // --- life ---
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void AfterCreate() override;
  // The save question; false when nothing is stored.
  bool ConfirmSave();

  // The view button of a panel button kind (1 zoom in, 2 zoom out, 4 pan).
  TSpeedButton* ViewButton(uint8_t kind) const;
  // Whether the window is shown (modal or not).
  bool Shown() const { return shown_; }

 private:
  void BuildControls();
  void BuildActions();
  void BuildMenus();
  void RunToolAction(TAction* action);
  void ApplyTypeBars();

  TSzelvSzerkEditor editorRef_;
  std::map<std::string, TAction*> actions_;
  TKoordObj* savedKoord_ = nullptr;
  TForm* savedKoordForm_ = nullptr;
  bool savedKoordVisible_ = false;
  bool shown_ = false;
  bool afterCreateDone_ = false;
};
