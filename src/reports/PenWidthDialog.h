// The pen width dialog: the three line widths of printed drawings, shown in
// millimetres or inches. The widths are kept in millimetres whatever the
// unit shown; OK stores them, and the unit chosen is kept even on Cancel.
#pragma once

#include <cstdint>

#include "foundation/settings/Mertek.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frPara.h"

class TfrmToll : public TfrmPara {
 public:
  explicit TfrmToll(TComponent* AOwner);
  ~TfrmToll() override;

  TLabel* laToll = nullptr;
  TLabelMertek* LM1 = nullptr;
  TLabelMertek* LM2 = nullptr;
  TLabelMertek* LM3 = nullptr;
  TTmrEdit* te1 = nullptr;
  TTmrEdit* te2 = nullptr;
  TTmrEdit* te3 = nullptr;
  TShape* Shape1 = nullptr;
  TShape* Shape2 = nullptr;
  TShape* Shape3 = nullptr;
  TRadioButton* rbmm = nullptr;
  TRadioButton* rbin = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void RadioChange(TObject* Sender);

  void ShowUnitNames();
  // Width n (1 to 3) in millimetres, as the field holds it.
  double GetPenWidth(int32_t n) const;
  void SetPenWidth(int32_t n, double mm);
  // 1 millimetres, 5 inches; another unit, or the one shown, changes nothing.
  void SetUnit(int32_t u);
  int32_t Unit() const { return FUnit; }

 private:
  TLabelMertek* Label(int32_t n) const;
  // The unit shown; 0 until the dialog shows.
  int32_t FUnit = 0;
  // Lengths in millimetres, shown in FUnit.
  THosszMertek FLength;
};
