// The placed reinforcement dialog of surface elements: the bars of the four
// layers (x and y at the bottom and at the top face) item by item in a tree
// with an item editor, the largest required reinforcement of the selection,
// and on a second page the crack parameters of the model's design code
// (the Dutch code: the steel, the concrete covers and which layer lies
// outermost, with the bars placed automatically). The placed reinforcement
// tool fills its state from the selected elements, shows it modally (again
// after each pick-up of another element's layout) and writes what it holds
// back to the elements.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/surface/VasKiosztasLayers.h"
#include "design/rcbeam/surface/VasKiosztasState.h"
#include "loads/data/DBSzabvanyObj.h"
#include "ui/controls/frPara.h"

class TAction;
class TActionList;
class TCheckBox;
class TComboBox;
class TFrameBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TNotebook;
class TPageControl;
class TPage;
class TRadioButton;
class TTabSheet;
class TTmrCombo;
class TTmrEdit;
class TTreeNode;
class TTreeView;
class TWinControl;

class TfrmVasKiosztas : public TfrmPara {
 public:
  // The private message that finishes an edit after the control's own
  // handling: parameter 1 commits the edited item, 0 shows the selection.
  static constexpr UINT kCommitMessage = 1530;

  // code: the model's design-code object (its steels; a library steel is
  // added to the model when the parameters are read); not owned.
  TfrmVasKiosztas(TComponent* AOwner, TDBSzabvanyObj* code);
  ~TfrmVasKiosztas() override;

  // ---- The state the tool hands over and reads back ----
  vaskioszt::TLayers LayerStore;           // layer L at index L - 1
  std::array<bool, 4> LayerSet{true, true, true, true};
  std::array<float, 17> ReqValues{};
  TReinforcementParamRec Params{};
  std::array<uint8_t, 21> Mask{};
  uint8_t NENTopDir = 0, NENBottomDir = 0;
  float NENTopCover = 0, NENBottomCover = 0;
  std::vector<TVasKiosztasPreset> Diameters, Spacings, Covers;
  int32_t SpacingIndex = -1, CoverIndex = -1;
  std::vector<double> NENCovers;
  int32_t ViewComponent = 0;
  TVasKiosztasClose CloseMode = vkcCancel;
  // The minimum covers of one parameter set (x bottom, y bottom, x top,
  // y top); set by the factory from the model's design stores.
  vaskioszt::TCoversOf MinimumCoversOf;
  // The parameter sets of the selected elements; the factory lists them
  // from the model on opening.
  std::vector<TReinforcementParamRec> SelectedSets;

  void SetParamsAndMask(const TReinforcementParamRec& r, const std::array<uint8_t, 21>& m);
  void GetParams(TReinforcementParamRec& r);
  void GetMask(std::array<uint8_t, 21>& m);
  // Top and bottom direction (0 x outermost, 1 y), c_t and c_b.
  void GetLayerHeader(uint8_t& topDir, uint8_t& bottomDir, float& ct, float& cb) const;

  // ---- Controls ----
  TPageControl* PageControl1 = nullptr;
  TTabSheet *tsKiosztas = nullptr, *tsParameterek = nullptr;
  TTreeView* tvVas = nullptr;
  TLabel* laVasalas = nullptr;
  TLabelMertek *lmAtm = nullptr, *lmTav = nullptr, *lmTakaras = nullptr;
  TTmrCombo *coAtm = nullptr, *coTav = nullptr, *coTakaras = nullptr;
  TLabel* laAcelbetet = nullptr;
  TComboBox* coAcelbetet = nullptr;
  TLabel *lmAs = nullptr, *lmAsValue = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction *acUj = nullptr, *acTorles = nullptr;
  TButton *btnUj = nullptr, *btnTorles = nullptr;
  TLabel *laMax = nullptr, *laxamax = nullptr, *laxaval = nullptr, *layamax = nullptr, *layaval = nullptr,
         *laxfmax = nullptr, *laxfval = nullptr, *layfmax = nullptr, *layfval = nullptr;
  TLabel *laMinVast = nullptr, *laMinVastValue = nullptr, *laMinVastP = nullptr, *laMinVastValueP = nullptr;
  // Dutch controls of the layout page.
  TLabel *laFelsoMin = nullptr, *laAlsoMin = nullptr, *lacct2 = nullptr, *laccb2 = nullptr;
  TCheckBox* cbAutoPos = nullptr;
  // The parameter page: one notebook page per code.
  TNotebook* Notebook1 = nullptr;
  TPage *pgEC = nullptr, *pgSTAS = nullptr, *pgMSz = nullptr, *pgNEN = nullptr;
  // Eurocode.
  TLabel *laT = nullptr, *laBeta = nullptr, *laI = nullptr, *laI1 = nullptr, *laI2 = nullptr, *laBeta2 = nullptr;
  TTmrEdit *teBeta = nullptr, *teBeta2 = nullptr;
  TRadioButton *rbShort = nullptr, *rbLong = nullptr, *rbBeta2 = nullptr;
  // Romanian.
  TLabel *laFiSTAS = nullptr, *laFi = nullptr, *lanuSTAS = nullptr, *lanu = nullptr, *latauaSTAS = nullptr;
  TTmrEdit *teFiSTAS = nullptr, *tenuSTAS = nullptr, *tetauaSTAS = nullptr;
  // Hungarian.
  TLabel *laHuzott = nullptr, *laPsiAuto = nullptr, *laPsi1 = nullptr;
  TRadioButton *rbPsiAuto = nullptr, *rbPsi1 = nullptr;
  // Dutch.
  TLabel *laAcel = nullptr, *la1 = nullptr, *laF1 = nullptr, *laA1 = nullptr, *lacct = nullptr, *laccb = nullptr;
  TComboBox* coAcel = nullptr;
  TLabelMertek *lmct = nullptr, *lmcb = nullptr;
  TTmrCombo *coct = nullptr, *cocb = nullptr;
  TRadioButton *rbFx = nullptr, *rbFy = nullptr, *rbAx = nullptr, *rbAy = nullptr;
  TFrameBox* FrameBox2 = nullptr;
  TCheckBox* cbAutoCover = nullptr;
  TButton* btnFelvesz = nullptr;

  // ---- Operations (public for the tool and the tests) ----
  bool Dutch() const;
  uint8_t CodeId() const;
  void RebuildTree();
  void ShowSelection();
  void ShowItem(const TVasItemRec& item);
  // The item the editor holds (spare 0).
  TVasItemRec EditedItem() const;
  void CommitItem();
  void UpdateLayerTotals();
  void UpdateMinCovers(bool rebuild);
  void AutoPositionsAll();
  void AutoPositionCurrent();
  void ShowCrackParams();
  void ReadCrackParams();
  void ReadCrackMask();
  bool FindInvalidControl(TWinControl*& control);
  // The id of the selected node; 0 when none.
  int32_t SelectedId() const;
  // The node of an id; null when none carries it.
  TTreeNode* NodeOfId(int32_t id) const;
  void SelectId(int32_t id);
  // The maximum label of a layer (1..4) and its value.
  TLabel* MaxLabel(int32_t layer) const;
  TLabel* MaxValue(int32_t layer) const;
  int32_t RememberedId() const { return rememberedId_; }

  // ---- Handlers ----
  void acUjExecute(TObject* Sender);
  void acTorlesExecute(TObject* Sender);
  void ComboChange(TObject* Sender);
  void ComboUpdate(TObject* Sender);
  void ComboCloseUp(TObject* Sender);
  void ComboKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Overflow(TObject* Sender) override;
  void NENRadioChange(TObject* Sender);
  void cbAutoCoverClick(TObject* Sender);
  void cbAutoPosClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void tvVasChange(TObject* Sender, TTreeNode* Node);
  void tvVasKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Whether the opening steps run on the next show (false after a pick-up).
  bool FirstShow = true;

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void FormCreate();
  void CreateLayoutPage();
  void CreateParameterPage();
  void CreateButtons();
  void FormShowOwn();
  void CheckBeforeClose(bool& canClose);
  void FillPresets();
  vaskioszt::TAutoCoverInput AutoCoverInput() const;
  int32_t SelectedLayer() const;
  void ShowMinCovers();
  vaskioszt::TCrackControls CrackControls() const;
  void ApplyCrackControls(const vaskioszt::TCrackControls& c);
  double CreepOfParams() const;
  void ShowReqValues();
  void SetMaxBold(int32_t layer);
  std::string ItemNodeText(const TVasItemRec& item) const;
  // The item input that holds what no bar can have; null when none.
  TWinControl* InvalidItemControl() const;

  TDBSzabvanyObj* code_ = nullptr;
  std::vector<TDBSzabvanyObj::TComboEntry> steels_;
  // The node id selected next (0: none) and the node being edited.
  int32_t rememberedId_ = 0;
  int32_t editedId_ = 0;
  bool updating_ = false;
  bool editPending_ = false;
};

// The dialog for the model's placed reinforcement, owned by the main window.
std::unique_ptr<TVasKiosztasView> MakeVasKiosztasDialog(TKorvDataBase& db);
