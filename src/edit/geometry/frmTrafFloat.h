// The small floating windows in which the value of a running rotate or
// scale is typed: the rotation angle (in the model's angle unit) and the
// three scale factors (in percent). Enter in a field tells the current task
// (code 10); the tool reads the values. They lie beside the coordinate
// window, as wide as it: below it when it sits in the upper half of the main
// window, else above it. They write in the program's floating-window font,
// taken anew on every show; Delete in a factor field edits the field and
// never reaches the main window's delete commands.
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
  // Lays the window beside the coordinate window of the program, when one
  // shows, and its controls over the new width.
  void PlaceBesideCoordinates();
  // The program's floating-window font to the window and its controls.
  void ApplyWindowFont();

 protected:
  // Enter in a field: the current task takes the values.
  void FieldKeyDown(WORD& key);
  void WireField(TTmrEdit* e);
  // The controls over the panel right of the header, panelWidth wide.
  virtual void Arrange(int32_t panelWidth) = 0;
  void Rearrange();
  // A new font passes to the controls and the window is laid out again.
  void FontChanged() override;
  // Set once the subclass's controls exist.
  bool ready_ = false;
};

class TfrmForgSzog : public TfrmTrafFloat {
 public:
  explicit TfrmForgSzog(TComponent* AOwner);

  TLabel* lmAlfa = nullptr;
  TTmrEdit* teAlfa = nullptr;

  // The angle in radians; empty text counts as 0.
  double Angle() const;
  void SetAngle(double radians);

 protected:
  void Arrange(int32_t panelWidth) override;

 private:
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

 protected:
  void Arrange(int32_t panelWidth) override;

 private:
  // Delete is the field's alone; Tab in Z goes round to X.
  void WireKeys(TTmrEdit* e);
};
