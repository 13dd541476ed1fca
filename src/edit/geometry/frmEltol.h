// The translate tool's dialog: the mode (by increment, by division, at a
// given distance, multiple, move), which nodes are joined to their copies,
// whether elements, loads and dimension lines are copied, the number of
// copies and the distance between them. It opens with the remembered
// choices and stores them again on closing, also when cancelled.
#pragma once

#include <cstdint>

#include "edit/geometry/EltolTaszk.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TLabel;
class TLabelMertek;
class TRadioGroup;
class TTmrEdit;
class TTmrSpinEdit;

constexpr int32_t kTranslateDialogHelp = 183;

class TfrmEltol : public TfrmPara {
 public:
  static constexpr int32_t kTextCaption = 11, kTextTitle = 974, kTextConnectTitle = 983, kTextElements = 980,
                           kTextLoads = 981, kTextDimensions = 982, kTextN = 987, kTextD = 988, kTextNTooSmall = 991,
                           kTextDTooSmall = 992, kTextErrorTitle = 470;
  static constexpr int32_t kTextModes[5] = {975, 976, 977, 978, 979};
  static constexpr int32_t kTextConnect[3] = {984, 985, 986};
  // The pictures of the modes, in mode order.
  static constexpr const char* kModePictures[5] = {"ELTOLNOV", "ELTOLFEL", "ELTOLTAV", "ELTOLPOLI", "ELTOLMOZG"};

  // editTolerance: the least distance d (metres).
  TfrmEltol(TComponent* AOwner, double editTolerance, int32_t gatherResult);

  // The picture of the chosen mode.
  TFrameBox* fbAbrak = nullptr;
  TLabel* laEltolas = nullptr;
  TRadioGroup* rgModszer = nullptr;
  TLabel* laOssze = nullptr;
  TRadioGroup* rgOssze = nullptr;
  TCheckBox* cbElemek = nullptr;
  TCheckBox* cbTerhek = nullptr;
  TCheckBox* cbKottak = nullptr;
  TLabelMertek* lm_N = nullptr;
  TTmrSpinEdit* tesp_N = nullptr;
  TLabelMertek* lm_d = nullptr;
  TTmrEdit* te_d = nullptr;

  // What the controls hold.
  TTransformChoice Choice() const;
  void ModeChanged();
  void cbElemekClick();
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;
  // The choices to the settings and the run record.
  void StoreChoice();

 private:
  void FormCreate();
  double editTolerance_;
  int32_t gatherResult_;
};

// The dialog shown modally, owned by the main form; false for Cancel. The choices
// are stored either way.
bool RunTranslateDialog(TTransformChoice& choice, int32_t gatherResult, double editTolerance);
