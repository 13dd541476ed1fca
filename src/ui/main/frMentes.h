// The question whether to save the changed model: Yes, No, save under
// another name and Cancel, under a floppy disk on an olive frame.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"

class TfrmMentes : public TfrmDefault {
 public:
  explicit TfrmMentes(TComponent* AOwner);
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);

  TShape* shKeret;
  TShape* laOszto;
  TPaintBox* imKep;
  TLabel* laCim;
  TLabel* laUzenet;
  TButton* btnIgen;
  TButton* btnNem;
  TButton* btnRetry;
  TButton* btnCancel;
  TBitBtn* BitBtn1;
};

// A floppy disk, 32 x 32, with its top left corner at (x, y).
void DrawFloppy(TCanvas& canvas, int32_t x, int32_t y);
