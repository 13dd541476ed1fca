// The layer manager: one tree of the model's own layers (with the fixed
// structure entry) and of the imported DXF drawings with their layers; a
// click on an entry's two picture cells shows or hides it and makes it
// identifiable or not, in the active view or in all; the panel beside edits
// the pen and the name of the selected layer or drawing. Every change is made
// at once inside one undo step begun at the show: OK keeps it, Cancel puts
// the model back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Form.h"
#include "ui/controls/frPara.h"
#include "ui/views/LayerManager.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TIconTreeView;
class TImageList;
class TLabel;
class TLineweightCombo2;
class TModellViewDesktop;
class TPenStyleCombo;
class TShape;
class TTreeNode;

// The kinds of tree entries.
enum TLayerTreeKind : int32_t {
  ltDxfGroup = 1,
  ltOwnGroup = 2,
  ltDxfFile = 3,
  ltDxfLayer = 4,
  ltOwnLayer = 5,
  ltStructure = 9,
};

// The data block of a tree entry; its first byte is the tree's cell flag.
#pragma pack(push, 1)
struct TLayerTreeData {
  uint8_t Cells;
  int32_t Kind;
  int32_t Group;  // DXF entries: the drawing, from 0
  int32_t State;  // bits 2-3 visibility, 0-1 identifiability: none, all, some
  int32_t Item;   // own layer: layer index; DXF layer: position in its drawing
};
#pragma pack(pop)

class TfrmLayers : public TfrmPara {
 public:
  static constexpr int32_t kFormNumber = 88, kTextCaption = 5426, kTextNameRefused = 5417,
                           kTextPathRefused = 5418, kTextAskDeleteLayer = 5419, kTextLayerZero = 5420,
                           kTextAskDeleteFile = 5421, kTextOwnGroup = 5422, kTextDxfGroup = 5424,
                           kTextAskClearOwn = 5441, kTextAskClearDxf = 5442, kTextDeletedLayers = 5443,
                           kTextDeletedFiles = 5444, kTextEmptyDxf = 5445, kTextEmptyOwn = 5446;
  static constexpr uint16_t kUndoMask = 0x1420;

  TfrmLayers(TComponent* AOwner, TModellViewDesktop* desktop);
  ~TfrmLayers() override;

  TIconTreeView* TV = nullptr;
  TGroupBox* LayerPanel = nullptr;
  TCheckBox *cbVisible = nullptr, *cbSenzored = nullptr;
  TShape* shpColor = nullptr;
  TLabel *lMultiColor = nullptr, *lSzin = nullptr, *lVonalVast = nullptr, *lVonalTipus = nullptr,
         *lLayerNev = nullptr;
  TPenStyleCombo* coPenStyle = nullptr;
  TLineweightCombo2* coLineweight = nullptr;
  TEdit* eLayerName = nullptr;
  TButton *btnResetToLayer = nullptr, *btnAddLayer = nullptr, *btnDelete = nullptr,
          *btnClearAllKorvLayer = nullptr, *btnClearAllDXFLayer = nullptr, *btnClearEmptyKorvLayers = nullptr,
          *btnClearEmptyDXFLayers = nullptr;
  TCheckBox *cbFullPath = nullptr, *cbFrissites = nullptr, *cbMindenhol = nullptr;

  TModellViewDesktop* Desktop = nullptr;
  TLayerManager& Manager() { return *manager_; }

  void TVChange();
  void TVEditing(TTreeNode* node, bool& allow);
  void TVEdited(TTreeNode* node, std::string& text);
  void TVImageClicked(TTreeNode* node, int cell);
  void TVGetItemImage(TTreeNode* node, int cell, int& image);
  void cbVisibleClick();
  void cbSenzoredClick();
  void coPenStyleChange();
  void coLineweightChange();
  void shpColorMouseDown(int x, int y);
  void eLayerNameChange();
  void eLayerNameExit();
  void btnAddLayerClick();
  void btnDeleteClick();
  void btnClearAllKorvLayerClick();
  void btnClearAllDXFLayerClick();
  void btnClearEmptyKorvLayersClick();
  void btnClearEmptyDXFLayersClick();
  void btnResetToLayerClick();
  void cbFrissitesClick();
  void cbFullPathClick();

  // The entry of a kind and item (drawing group for DXF entries); nullptr when none.
  TTreeNode* FindEntry(int32_t kind, int32_t group, int32_t item) const;
  static TLayerTreeData* Data(const TTreeNode* node);

 private:
  void FormShowOwn();
  void FormCloseOwn();
  void FillTree();
  // The tree again, the same entry selected when it still exists.
  void Rebuild(int32_t kind, int32_t group, int32_t item);
  void ShowEntry(TTreeNode* node);
  void UpdateFileStates();
  void UpdateClearButtons();
  // The layers the panel's entry stands for: one layer, or a drawing's layers.
  std::vector<int32_t> PanelLayers() const;
  int32_t LayerOf(const TLayerTreeData& d) const;
  std::string EntryText(const TLayerTreeData& d) const;
  // A name or path typed for the panel's entry that may not stay: put back
  // with its error; true when it was refused.
  bool RefusePendingName();
  // Checks and stores a name or path for an entry; false when refused.
  bool StoreName(const TLayerTreeData& d, const std::string& text);
  void SelectAfterDelete(int32_t kind, int32_t group, int32_t position);

  std::unique_ptr<TLayerManager> manager_;
  std::unique_ptr<TImageList> images_;
  TTreeNode* panelEntry_ = nullptr;
  bool updating_ = false;
  bool undoBegun_ = false;
};

// The small dialog that chooses which pen values the items take from their layer.
class TfrmResetLayer : public TfrmPara {
 public:
  static constexpr int32_t kFormNumber = 89;
  explicit TfrmResetLayer(TComponent* AOwner);
  TCheckBox *cbColorByLayer = nullptr, *cbPenStyleByLayer = nullptr, *cbPenWidthByLayer = nullptr;
  TLabel* lPanelName = nullptr;
  // Remembered for the program run; all chosen at first.
  static TPenFromLayer Remembered;
};

// Shows the layer manager over owner modally; the modal result.
int32_t ShowLayerManager(TComponent* owner, TModellViewDesktop* desktop);
// The manager while it is shown, else nullptr.
extern TfrmLayers* frmLayers;
