// The line palette: line, polyline, rectangle and skew rectangle. A press
// starts its tool and hands the tool over to the main window's line button,
// which repeats it (its click, picture and hint) until another is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TToolButton;

class TFrmVonal : public TFloatingTool {
 public:
  // The picture each button gives the main window's line button.
  static constexpr int32_t kLineImage = 1, kPolylineImage = 14, kRectangleImage = 15, kSkewRectangleImage = 16;
  static constexpr int32_t kHelpContext = 177;

  // lineButton: the main window's line button (not owned); its picture
  // chooses the palette's pressed button.
  TFrmVonal(TComponent* AOwner, TToolButton* lineButton);

  TActionList* Actions = nullptr;
  TAction *acVonal = nullptr, *acPoligon = nullptr, *acTegla = nullptr, *acFTegla = nullptr;
  TSpeedButton *btnVonal = nullptr, *btnPoligon = nullptr, *btnTeglalap = nullptr, *btnFTeglalap = nullptr;
  TToolButton* LineButton = nullptr;

  std::array<TSpeedButton*, 4> Buttons() const { return {btnVonal, btnPoligon, btnTeglalap, btnFTeglalap}; }
  // The button of a picture index; nullptr for another.
  TSpeedButton* ButtonOfImage(int32_t image) const;
  // Enabled as the geometry commands: a tool may start.
  void UpdateActions(bool canStart);
  // All buttons up, the chosen one down; the line button takes its tool
  // and the palette hides.
  void GombClick(TSpeedButton* button);
  // The line button takes the button's tool, picture, caption and hint.
  void HandOver(TSpeedButton* button);

 private:
  TAction* ActionOf(TSpeedButton* button) const;
};

// Starts the line tool of a picture index (line, polyline, rectangle, skew
// rectangle); false for another picture.
bool StartLineTool(int32_t image);
