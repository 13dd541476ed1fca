// The printer capabilities dialog: the selected printer's device values and
// the features it supports or not, as a tree (groups bold, unsupported
// features grey, a state picture before each feature), saved on request as
// a text report. The printer dialogs open it from their pop-up menus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "reports/PrinterCapsTree.h"
#include "ui/controls/frPara.h"

class TImageList;

// The selected printer's values as the capability tree reads them; false,
// touching nothing, when there is no printer.
bool ReadSelectedPrinterCaps(TPrinterCapsValues& values);

class TfrmPrinterCapabilities : public TfrmPara {
 public:
  explicit TfrmPrinterCapabilities(TComponent* AOwner);
  ~TfrmPrinterCapabilities() override;

  TLabel* laPrinter;
  TTreeView* tvCapabilities;
  TButton* btnSave;

  void FormCreate(TObject* Sender);
  void tvCapabilitiesCustomDrawItem(TObject* Sender, TTreeNode* Node, TOwnerDrawState State, bool& DefaultDraw);
  void btnSaveClick(TObject* Sender);

  // Reads the selected printer and fills the tree; nothing without printers.
  void BuildTree();
  // Fills the tree from the given values (the printer's name stays as set).
  void FillTree(const TPrinterCapsValues& values);

  TTreeNode* AddGroup(TTreeNode* parent, const std::string& text);
  TTreeNode* AddCheck(TTreeNode* parent, const std::string& text, bool supported);
  TTreeNode* AddValue(TTreeNode* parent, const std::string& text);

  // The rows of the tree in tree order, as the report writes them.
  std::vector<TCapsNode> TreeRows() const;

 private:
  TTreeNode* AddRow(TTreeNode* parent, const TCapsNode& row);
  const TCapsNode* RowOf(const TTreeNode* node) const;
  std::unique_ptr<TImageList> stateImages_;
  std::vector<TCapsNode> rows_;
};
