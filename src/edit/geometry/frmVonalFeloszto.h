// The line division dialog: how the selected lines are divided (at a ratio,
// at a distance from the start, into N equal parts, into parts of at most a
// given length) with the value of the way chosen, and a preview bar that
// stands for the longest selected line. Values beyond their limits are
// answered with a warning and a value that fits; the way chosen, the ratio,
// the distance and N are kept in the user's settings.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TLabel;
class TLabelMertek;
class TMertekObj;
class TRadioGroup;
class TTmrEdit;
class TTmrSpinEdit;

constexpr int32_t kLineDivisionDialogHelp = 181;

class TfrmVonalFeloszto : public TfrmPara {
 public:
  // tolerance: the model's editing tolerance; lengthUnit shows lengths
  // (none: metres).
  TfrmVonalFeloszto(TComponent* AOwner, double tolerance, TMertekObj* lengthUnit);

  TRadioGroup* rgModszer = nullptr;
  TLabelMertek* lm_ArH = nullptr;
  TTmrEdit* te_ArH = nullptr;
  TTmrSpinEdit* tsp_N = nullptr;
  TLabel *la0 = nullptr, *la1 = nullptr, *laMin = nullptr, *laFelosztas = nullptr;

  // Set by the tool before the dialog shows.
  double Longest = 0;
  double Shortest = 0;
  // Kept for the preview: the share of the bar up to the (first) division
  // point, and whether the field holds a value.
  double PreviewRatio = 0;
  bool Valid = false;

  int32_t Mode() const;
  // The value of the mode chosen: ratio, distance, N or the longest piece.
  double Value() const;
  // The part count the preview shows (modes 2 and 3).
  int32_t PreviewParts() const;

  void rgModszerClick();
  void UpdateParams();
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;
  void DrawBox1Draw();

 private:
  void FormCreate();
  void FormShow();
  void FormClose(TCloseAction& action);
  void SetValue(double x);
  double ratio_ = 0.5, distance_ = 0.5;
  int32_t parts_ = 4;
  double tolerance_;
  TMertekObj* lengthUnit_;
};
