// The header dialog: the model's two header lines printed at the top of
// pages, each at most 70 characters. OK writes them into the model and marks
// the model changed since saving.
#pragma once

#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frPara.h"

class TKorvDataBase;

// Where the header dialog keeps its placement.
constexpr int32_t kHeaderDialogNumber = 23;
// Characters of a header line.
constexpr int32_t kHeaderDialogLineLength = 70;

class TfrmHeader : public TfrmPara {
 public:
  TfrmHeader(TComponent* AOwner, TKorvDataBase& model);

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  TKorvDataBase& model_;
};
