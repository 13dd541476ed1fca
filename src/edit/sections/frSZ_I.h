// The solid I-shape of the section editor, which with a flange or an
// overhang of 0 also gives T, channel and angle shapes: six sizes and the
// rotation, the centroid and sixteen points of the outline offered as
// insertion points, centroidal axes and letters that place themselves.
#pragma once

#include <array>

#include "edit/sections/SzelvShapeDialog.h"

class TLabelTEX;

class TfrmIkmt : public TSzelvShapeDialog {
 public:
  explicit TfrmIkmt(TComponent* AOwner);

  TTmrEdit *teA1 = nullptr, *teA2 = nullptr, *teA3 = nullptr, *teB1 = nullptr, *teB2 = nullptr, *teB3 = nullptr;
  TLabelMertek *lmA1 = nullptr, *lmA2 = nullptr, *lmA3 = nullptr, *lmB1 = nullptr, *lmB2 = nullptr, *lmB3 = nullptr;
  TLabelTEX *lbA1 = nullptr, *lbA2 = nullptr, *lbA3 = nullptr, *lbB1 = nullptr, *lbB2 = nullptr, *lbB3 = nullptr;

  // Result fields (m); InsertPoint -1 is the centroid.
  double A1 = 0, A2 = 0, A3 = 0, B1 = 0, B2 = 0, B3 = 0;

  // The sizes as the edits hold them (internal units).
  TIShapeSizes Sizes() const;

 protected:
  void SetTexts() override;
  void ResultsToLabels() override;
  void LabelsToResults() override;
  bool ParametersValid() override;
  void Repair() override;
  void DrawShape(TCanvas& c, double alpha) override;
  void HideLetters() override;
  int32_t MarkerColorEntry() const override { return kSolidOutline; }
  int32_t MarkerOfInsertPoint(int32_t point) const override;
  int32_t InsertPointOfMarker(int32_t marker) const override;

 private:
  std::array<TLabelMertek*, 6> labels() const { return {lmA1, lmA2, lmA3, lmB1, lmB2, lmB3}; }
  std::array<TLabelTEX*, 6> letters() const { return {lbA1, lbA2, lbA3, lbB1, lbB2, lbB3}; }
};
