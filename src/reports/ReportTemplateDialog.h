// The template dialog of the report window: the RTF template file the
// reports are written through, typed or chosen with an open dialog. The
// dialog runs again until it names an existing file or is cancelled.
#pragma once

#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frPara.h"

class TfrmSablon : public TfrmPara {
 public:
  explicit TfrmSablon(TComponent* AOwner);

  TLabel* laTemp = nullptr;
  TEdit* eTemp = nullptr;
  TSpeedButton* sbOpen = nullptr;

  // The open dialog: a chosen file goes into the edit and closes the dialog
  // with OK at once.
  void sbOpenClick(TObject* Sender);
};

// The template file name: the current one, or the name given with OK that
// names an existing file; a name that does not exist shows an error box and
// the dialog opens again, until an existing file or Cancel (which gives the
// current name back).
std::string RunReportTemplateDialog(TComponent* owner, const std::string& current);
