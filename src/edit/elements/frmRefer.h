// The reference palette: point, vector, axis and plane references. A press
// starts its tool and hands the tool over to the main window's reference
// button, which repeats it (its click, picture and hint) until another is
// chosen.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TToolButton;

class TfrmRefer : public TFloatingTool {
 public:
  static constexpr int32_t kHelpContext = 194;

  // refButton: the main window's reference button (not owned); its picture
  // (8 point, 9 vector, 10 plane, 11 axis) chooses the palette's pressed button.
  TfrmRefer(TComponent* AOwner, TToolButton* refButton);

  TActionList* Actions = nullptr;
  TAction *acRefPont = nullptr, *acRefVekt = nullptr, *acRefTeng = nullptr, *acRefSik = nullptr;
  TSpeedButton *btnRefPont = nullptr, *btnRefVekt = nullptr, *btnRefTeng = nullptr, *btnRefSik = nullptr;
  TToolButton* RefButton = nullptr;

  std::array<TSpeedButton*, 4> Buttons() const { return {btnRefPont, btnRefVekt, btnRefTeng, btnRefSik}; }
  TSpeedButton* ButtonOfImage(int32_t image) const;
  // Enabled as the element commands: not busy and a tool may start.
  void UpdateActions(bool canStart);
  // All buttons up, the chosen one down; the reference button takes its
  // tool and the palette hides.
  void GombClick(TSpeedButton* button);
  void HandOver(TSpeedButton* button);

 private:
  TAction* ActionOf(TSpeedButton* button) const;
};
