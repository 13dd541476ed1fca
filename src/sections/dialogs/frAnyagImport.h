// The material library dialog: the material libraries of the design codes as
// a tree of codes and their design standards, the materials of the chosen
// node, and the properties and colours of the focused material. On OK it
// hands back copies of the selected records and whether to add them or to
// overwrite the current material.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sections/dialogs/MaterialLibrary.h"
#include "ui/controls/frPos.h"

class TGroupBox;
class TLabel;
class TListBox;
class TRadioButton;
class TShape;
class TTabList;
class TTreeNode;
class TTreeView;

class TfrmAnyagImport : public TParForm {
 public:
  static constexpr int32_t kFormNumber = 75;
  static constexpr int32_t kTextCaption = 3883, kTextCodes = 2291, kTextMaterials = 893, kTextLoadMode = 3884,
                           kTextAdd = 2114, kTextOverwrite = 3885, kTextCustom = 3179;
  static constexpr int32_t kCodeCount = 9;

  // modelCode: the open model's design code id, whose library is selected first.
  TfrmAnyagImport(TComponent* AOwner, int32_t modelCode);

  TTreeView* lbSzabvany = nullptr;
  TListBox* lbBal = nullptr;
  TTabList* tlJell = nullptr;
  TShape* shMaterial = nullptr;
  TLabel *lbJell = nullptr, *laSzabvany = nullptr, *lbAdatbazis = nullptr, *lbMod = nullptr;
  TGroupBox* gbMod = nullptr;
  TRadioButton *rbHozzaadas = nullptr, *rbFeluliras = nullptr;

  // One library per code number 0 to 8; nil where none is present.
  std::array<std::unique_ptr<TMaterialLibrary>, kCodeCount> Libraries;
  std::vector<TTreeNode*> CodeNodes;
  std::vector<int32_t> LoadedCodes;
  std::vector<std::string> StandardNames;
  int32_t CurrentCode = 0;
  std::vector<TMaterialRec> SelectedMaterials;

  // No library at all: the dialog is not shown.
  bool NoLibrary() const { return LoadedCodes.empty(); }
  bool AddLibrary(int32_t slot);
  void AddStandardNodes(int32_t code);
  void FillMaterialList();
  void lbBalClick();
  void lbBalDblClick();
  // The record index of each list item.
  const std::vector<size_t>& ListedRecords() const { return listed_; }

 private:
  void FormCreateOwn();
  int32_t modelCode_ = 0;
  std::vector<size_t> listed_;
};
