// The solid rectangle of the section editor: width, height and rotation,
// with the centre, the corners and the edge middles offered as insertion
// points.
#pragma once

#include "edit/sections/SzelvShapeDialog.h"

class TfrmTomorTegla : public TSzelvShapeDialog {
 public:
  explicit TfrmTomorTegla(TComponent* AOwner);

  TTmrEdit *teHossz = nullptr, *teVast = nullptr;
  TLabelMertek *lmHossz = nullptr, *lmVast = nullptr;
  TLabel *lbHossz = nullptr, *lbVast = nullptr;

  double SideB = 0, SideH = 0;  // m

 protected:
  // secondText: the text of the second size (the height, or a wall's thickness).
  TfrmTomorTegla(TComponent* AOwner, int32_t secondText);
  void SetTexts() override;
  void ResultsToLabels() override;
  void LabelsToResults() override;
  bool ParametersValid() override;
  void Repair() override;
  void DrawShape(TCanvas& c, double alpha) override;
  void HideLetters() override;
  int32_t MarkerColorEntry() const override { return kThinOutline; }
  void DrawRectangle(TCanvas& c, double alpha, TColor outline, TColor fill);

 private:
  int32_t secondText_;
};
