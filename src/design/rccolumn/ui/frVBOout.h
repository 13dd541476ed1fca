// The save dialog of the column window: the name and the place under which
// the edited column section is saved into the model. The list shows the
// model's column sections; a name typed or picked that exists (without
// regard to case, blanks around it removed) overwrites that section once the
// user agrees, any other name is appended. An empty name or No to the
// overwrite question keeps the dialog open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnSectionChoice.h"
#include "ui/controls/frPara.h"

class TEdit;
class TLabel;
class TListBox;
class TVBOKmtList;

class TfrmVBOout : public TfrmPara {
 public:
  explicit TfrmVBOout(TComponent* AOwner);

  TLabel* lblMentesMaskent = nullptr;
  TEdit* edNev = nullptr;
  TListBox* lbVasalasok = nullptr;

  // The model's column sections listed (set before showing).
  const TVBOKmtList* Columns = nullptr;
  // Preset: the section selected at showing (-1: the first). After OK: the
  // existing section to overwrite, or Count + 1 to append.
  int32_t Target = -1;
  // After OK: the name to store.
  std::string ResultName;

  void btnOKClick();

 private:
  void FormShow(TObject* Sender);
  void CopySelectedName();
  std::vector<TColumnChoiceItem> items_;
};

// Shows the dialog over the model's column sections with `target` preset;
// true on OK, with the target and the name to store.
bool RunColumnSaveDialog(const TVBOKmtList& columns, int32_t& target, std::string& name, TComponent* owner = nullptr);
