// The go-to-row dialog of the table window: one whole number.
#pragma once

#include "ui/controls/frPara.h"

class TLabel;
class TTmrEdit;

class TfrmGoTo : public TfrmPara {
 public:
  explicit TfrmGoTo(TComponent* AOwner);

  TLabel* Label1;
  TTmrEdit* teRange;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
};
