// The wall thickness of the section editor's thin-walled polygon tool. A
// thickness of 0 or less would make every point of the polygon fail, so OK
// refuses it like the shape dialogs refuse invalid sizes.
#pragma once

#include "ui/controls/frPara.h"

class TLabel;
class TLabelMertek;
class TTmrEdit;

class TfrmSzelvVPoliVast : public TfrmPara {
 public:
  explicit TfrmSzelvVPoliVast(TComponent* AOwner);

  TLabel* lblVastagsag = nullptr;
  TLabelMertek* lmVastagsag = nullptr;
  TTmrEdit* tmredVastagsag = nullptr;

  double Thickness = 0;  // m; the result field

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
};
