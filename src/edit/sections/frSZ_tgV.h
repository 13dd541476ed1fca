// The thin-walled rectangle of the section editor: one straight wall of a
// length and a thickness, turned, with the rectangle's insertion points.
#pragma once

#include "edit/sections/frSZ_tgT.h"

class TfrmVekonyTegla : public TfrmTomorTegla {
 public:
  explicit TfrmVekonyTegla(TComponent* AOwner);

  double Thickness = 0;  // m; SideB is the length

 protected:
  void ResultsToLabels() override;
  void LabelsToResults() override;
  bool ParametersValid() override;
  void Repair() override;
  void DrawShape(TCanvas& c, double alpha) override;
};
