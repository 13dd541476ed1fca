// The small floating windows in which the value of a running rotate or
// scale is typed: the rotation angle (in the model's angle unit) and the
// three scale factors (in percent). Enter in a field tells the current task
// (code 10); the tool reads the values. They lie beside the coordinate
// window: below it when it sits in the upper half of the main window, else
// above it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/settings/QuantityObjects.h"
#include "ui/controls/Floatfrm.h"

class TLabel;
class TLabelMertek;
class TTmrEdit;

// The code a floating value window sends when Enter confirms its value.
constexpr int32_t kNotifyValueTyped = 10;

// Where a window of height h goes beside the coordinate window at coord in a
// parent of height parentHeight: its left edge and width the coordinate
// window's, its top directly below or above.
TRect PlaceBesideCoordWindow(const TRect& coord, int32_t parentHeight, int32_t h);

class TfrmTrafFloat : public TFloatingForm {
 public:
  explicit TfrmTrafFloat(TComponent* AOwner);
  ~TfrmTrafFloat() override;
  // The window goes (also with its owner): the tool forgets it.
  std::function<void()> OnGone;
  // Lays the window beside the coordinate window of the program, when one shows.
  void PlaceBesideCoordinates();

 protected:
  // Enter in a field: the current task takes the values.
  void FieldKeyDown(WORD& key);
  void WireField(TTmrEdit* e);
};

class TfrmForgSzog : public TfrmTrafFloat {
 public:
  explicit TfrmForgSzog(TComponent* AOwner);

  TLabel* lmAlfa = nullptr;
  TTmrEdit* teAlfa = nullptr;

  // The angle in radians; empty text counts as 0.
  double Angle() const;
  void SetAngle(double radians);

 private:
  void Arrange();
  TKvSzogMertek degrees_;
};

class TfrmSkSzorzo : public TfrmTrafFloat {
 public:
  explicit TfrmSkSzorzo(TComponent* AOwner);

  TLabel *laX = nullptr, *laY = nullptr, *laZ = nullptr;
  TTmrEdit *teX = nullptr, *teY = nullptr, *teZ = nullptr;

  // The three factors in percent.
  std::array<double, 3> Percent() const;
  // Shows the factors (1 = 100 %).
  void SetFactors(const std::array<double, 3>& factors);
  // Focuses the field of axis 'X', 'Y' or 'Z' (either case); false for other keys.
  bool FocusAxis(char32_t key);

 private:
  void Arrange();
};
