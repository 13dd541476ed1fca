// The closing buttons of the reinforcement parameter dialogs: pick up at the
// left, OK and Cancel at the right of one row; each notes how the dialog was
// closed before closing it.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/vcl/Buttons.h"
#include "ui/controls/frPara.h"

struct TParamDialogRow {
  int32_t pickUpLeft = 8, okLeft = 0, top = 0;
};

// Makes the pick-up button (named "btnFelvesz") and places and wires the
// dialog's OK and Cancel buttons.
template <class Mode>
TButton* PlaceCloseButtons(TfrmPara& form, const TParamDialogRow& row, const std::string& pickUpCaption, Mode& mode,
                           std::type_identity_t<Mode> ok, std::type_identity_t<Mode> cancel,
                           std::type_identity_t<Mode> pickUp) {
  auto* button = new TButton(&form);
  button->SetName("btnFelvesz");
  button->SetParent(&form);
  button->SetBounds(row.pickUpLeft, row.top, 100, 25);
  button->SetCaption(pickUpCaption);
  button->OnClick = [&form, &mode, pickUp](TObject*) {
    mode = pickUp;
    form.SetModalResult(mrCancel);
  };
  form.btnOK->SetBounds(row.okLeft, row.top, 82, 25);
  form.btnCancel->SetBounds(row.okLeft + 90, row.top, 82, 25);
  form.btnOK->OnClick = [&form, &mode, ok](TObject*) {
    mode = ok;
    form.SetModalResult(mrOk);
  };
  form.btnCancel->OnClick = [&form, &mode, cancel](TObject*) {
    mode = cancel;
    form.SetModalResult(mrCancel);
  };
  return button;
}
