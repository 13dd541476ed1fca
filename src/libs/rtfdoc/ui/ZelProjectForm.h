// The project-data dialog of the document library ("Projektdaten für ..."):
// the values of the project fields @a to @p, their labels and the title text
// of the field @X, with buttons to take the values from another project
// file, save them to one, and open or choose the template. The dialog edits
// the library's record in place; the library reads and writes the files.
#pragma once

#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"

#include <array>

class TZelProjectForm : public TForm {
 public:
  explicit TZelProjectForm(TComponent* AOwner);

  std::array<TLabel*, ZelProjectFields> lbFields;
  std::array<TEdit*, ZelProjectFields> edValues;  // 1002 to 1017
  std::array<TEdit*, ZelProjectFields> edLabels;  // 1025 to 1040
  TLabel* lbTitle;
  TEdit* edTitle;                                 // 1018
  TCheckBox* cbChangeLabels;                      // 1041
  TButton* btnChooseTemplate;                     // 1047
  TButton* btnOpenTemplate;                       // 1046
  TButton* btnSaveAs;                             // 1042
  TButton* btnTakeFrom;                           // 1001
  TButton* btnSaveClose;                          // 1
  TButton* btnCancel;                             // 2

  // Shows the record's fields; the form edits them until Store.
  void Bind(ZelProjectDialog* dialog);
  // The fields as edited, back into the record.
  void Store();

 private:
  void Fetch();
  void LabelsMode(bool labels);
  ZelProjectDialog* dialog_ = nullptr;
};
