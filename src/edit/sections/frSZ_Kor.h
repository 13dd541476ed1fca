// The solid circle of the section editor: its diameter and rotation, with
// the centre and four points of the circle offered as insertion points.
#pragma once

#include "edit/sections/SzelvShapeDialog.h"

class TfrmKor : public TSzelvShapeDialog {
 public:
  explicit TfrmKor(TComponent* AOwner);

  TTmrEdit* teAtm = nullptr;
  TLabelMertek* lmAtm = nullptr;
  TLabel* lblD = nullptr;

  double Diameter = 0;  // m

 protected:
  TfrmKor(TComponent* AOwner, int32_t sizeRows);
  void SetTexts() override;
  void ResultsToLabels() override;
  void LabelsToResults() override;
  bool ParametersValid() override;
  void Repair() override;
  void DrawShape(TCanvas& c, double alpha) override;
  int32_t MarkerColorEntry() const override { return kSolidFill; }
  // The circle (with the ring's wall v when v > 0) and its marks.
  void DrawCircle(TCanvas& c, double alpha, double d, double v, TColor outline, TColor fill);
};
