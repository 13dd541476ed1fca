/*
 * Shows a progress bar with a Cancel button that sets a flag instead of closing the form. Whoever
 * runs the computation moves the bar, polls Cancelled and ends the dialog.
 */
#include "design/rccolumn/ui/frVBOpr2.h"

#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/DrawBox.h"

namespace {
constexpr int32_t kWidth = 300, kHeight = 80;
}  // namespace

TfrmVBOProgress2::TfrmVBOProgress2(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmVBOProgress2");
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  DrawBox1->SetVisible(false);
  btnOK->SetVisible(false);
  btnCancel->SetBounds(kWidth - 90, kHeight - 33, 82, 25);
  // Cancel asks the computation to stop; the dialog stays until it does.
  btnCancel->ModalResult = mrNone;
  btnCancel->OnClick = [this](TObject*) { Cancelled = true; };
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(8, 12, kWidth - 16, 18);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(1000);
  // The flag is cleared at creation, not at each showing, so a form shown again after Cancel still
  // reports it.
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    Cancelled = false;
  };
}
