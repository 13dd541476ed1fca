// The thin-walled ring of the section editor (a pipe wall): its outer
// diameter, wall thickness and rotation, with the circle's insertion points.
#pragma once

#include "edit/sections/frSZ_Kor.h"

class TfrmGyuru : public TfrmKor {
 public:
  explicit TfrmGyuru(TComponent* AOwner);

  TTmrEdit* teVast = nullptr;
  TLabelMertek* lmVast = nullptr;
  TLabel* lblV = nullptr;

  double Thickness = 0;  // m

 protected:
  void SetTexts() override;
  void ResultsToLabels() override;
  void LabelsToResults() override;
  bool ParametersValid() override;
  void Repair() override;
  void DrawShape(TCanvas& c, double alpha) override;
  int32_t MarkerColorEntry() const override { return kThinOutline; }
};
