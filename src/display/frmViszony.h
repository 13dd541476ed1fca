// What 100 % means for the percentage components: the largest magnitude of
// the component in the whole model, in the shown part, or a typed value.
// The caller sets RangeKind and CustomRange and reads them back after OK.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TLabel;
class TRadioButton;
class TTmrEdit;

class TfrmViszony : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 26;
  static constexpr int32_t kTextCaption = 3953, kTextWhole = 3954, kTextPart = 3955, kTextCustom = 3956;

  TfrmViszony(TComponent* AOwner, TPoint rightAnchor, TPoint leftAnchor);

  uint8_t RangeKind = 0;  // 0 whole model, 1 shown part, 2 custom
  float CustomRange = 0;

  TRadioButton *rbTeljes, *rbReszlet, *rbEgyedi;
  TTmrEdit* edEgyedi;
  TLabel* stViszony;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void rbTeljesClick(TObject* Sender);
  void rbReszletClick(TObject* Sender);
  void rbEgyediClick(TObject* Sender);
  void PlaceDefault() override;

 private:
  TPoint right_, left_;
};
