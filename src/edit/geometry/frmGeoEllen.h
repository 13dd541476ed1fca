// The geometry check's dialog: the tolerance within which objects count as
// standing on top of each other (in the current length unit, positive
// only), and whether the check also selects the nodes and lines that hang
// loose. The model import shows its placement button as well.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TCheckBox;
class TLabelMertek;
class TMertekObj;
class TTmrEdit;

constexpr int32_t kGeometryCheckDialogHelp = 187;

class TfrmGeoEllen : public TfrmPara {
 public:
  // tolerance in metres: the model's editing tolerance; lengthUnit shows it
  // in the current unit (none: metres).
  TfrmGeoEllen(TComponent* AOwner, double tolerance, TMertekObj* lengthUnit);

  TLabelMertek* lmInter = nullptr;
  TTmrEdit* tmrDelta = nullptr;
  TCheckBox* cbKulonallo = nullptr;
  TButton* btnElhelyezes = nullptr;
  // Set by the placement button, for the model import.
  bool PlacementRequested = false;

  // The tolerance in metres.
  double Tolerance() const;
  bool SelectUnconnected() const;
  void btnElhelyezesClick();

 private:
  void FormCreate();
  double tolerance_;
  TMertekObj* lengthUnit_;
};
