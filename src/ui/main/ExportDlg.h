// The export save dialog: the nine export file types, and below the file
// list whether only the selection goes out, whether bars join into members
// and the unit of length of a drawing, shown as the chosen type takes them.
#pragma once

#include <cstdint>

#include "ui/main/TransDlg.h"

class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;

// The filter indexes of the export file types.
enum TExportType : int32_t {
  etViewDXF2000 = 1, etViewDXF12 = 2, etAOF = 3, etXSteelASCII = 4, etSTEP = 5, etBoCAD = 6,
  etReinforcementDXF = 7, etReinforcementLayersDXF = 8, etBeamModel = 9,
};
constexpr int32_t kExportTypeCount = 9;

// The extension (without the dot) of a filter index; "" for another index.
const char* ExportExtension(int32_t filterIndex);
// The filter of the nine types, in filter index order.
std::string ExportFilter();

class TExportDialog : public TTransSaveDialog {
 public:
  explicit TExportDialog(TComponent* AOwner = nullptr);
  bool Execute() override;

  // Whether some line or surface element is selected: only then may the
  // export be limited to the selection.
  bool HasSelection = false;

  // Read when the dialog closes.
  bool ExportSelected = false;
  bool JoinMembers = true;
  int32_t LengthUnit = 1;  // 1-based, of the length units

  TPanel* PanelBox;
  TCheckBox* CheckboxExp;
  TCheckBox* CheckboxAut;
  TComboBox* ComboKoord;
  TLabel* LabelKoord;

  // Shows the options the file type takes and sets its extension.
  void TypeChange(int32_t filterIndex);
};
