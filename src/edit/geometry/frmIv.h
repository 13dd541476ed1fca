// The arc palette: the arc by centre and two points, and the circle through
// three points. A press starts its tool and hands the tool over to the main
// window's arc button, which repeats it (its click, picture and hint) until
// the other is chosen.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TToolButton;

class TfrmIv : public TFloatingTool {
 public:
  // The picture each button gives the arc button.
  static constexpr int32_t kCentreImage = 28, kThreePointImage = 29;
  static constexpr int32_t kTextHint = 388, kTextCentreHint = 389, kTextThreePointHint = 390;

  // arcButton: the main window's arc button (not owned); its picture
  // chooses the palette's pressed button.
  TfrmIv(TComponent* AOwner, TToolButton* arcButton);

  TActionList* Actions = nullptr;
  TAction *acKp2p = nullptr, *ac3p = nullptr;
  TSpeedButton *tbKp2P = nullptr, *tb3p = nullptr;
  TToolButton* ArcButton = nullptr;

  std::array<TSpeedButton*, 2> Buttons() const { return {tbKp2P, tb3p}; }
  // Enabled as the geometry commands: a tool may start.
  void UpdateActions(bool canStart);
  // All buttons up, the chosen one down; the arc button takes its tool and
  // the palette hides.
  void GombClick(TSpeedButton* button);
  void HandOver(TSpeedButton* button);
};

// Starts the arc tool of a picture index; false for another picture or
// when no tool may start.
bool StartArcTool(int32_t image);
