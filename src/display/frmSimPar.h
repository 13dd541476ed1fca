// The two angle limits of the smoothing of surface forces: elements at a
// node are smoothed together only when their local z axes and their local x
// axes lie within these angles. The caller binds the angle unit to both
// labels and sets and reads the values through them, in internal units.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TLabelMertek;
class TPanelMertek;
class TTmrEdit;

class TfrmSimPar : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 25, kHelpContext = 233;
  static constexpr int32_t kTextCaption = 3950, kTextAngleZ = 3951, kTextAngleX = 3952;

  // Anchors in screen coordinates: the calling button's lower right and
  // lower left corners.
  TfrmSimPar(TComponent* AOwner, TPoint rightAnchor, TPoint leftAnchor);

  TPanelMertek* pmSimitas;
  TLabelMertek *laLokz, *laLokx;
  TTmrEdit *edLokz, *edLokx;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void PlaceDefault() override;

 private:
  TPoint right_, left_;
};
