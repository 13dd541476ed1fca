// A floating information window of the section editor: the floating form's
// header with its close button beside a two-column tab list.
#pragma once

#include "ui/controls/Floatfrm.h"

class TTabList;

class TfrmSzvInf : public TFloatingForm {
 public:
  explicit TfrmSzvInf(TComponent* AOwner);

  TTabList* TabListInf = nullptr;

  void FormShow(TObject* Sender);
};
