// The geometry palette of the icon column: the perpendicular and the
// parallel construction over the drawing tool that waits for its next
// point. Its buttons carry the main window's hints for the same commands.
#pragma once

#include <functional>
#include <string>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;

class TfrmGeo : public TFloatingTool {
 public:
  // mainAction: the main window's action of a name (for the hints), nullptr for none.
  TfrmGeo(TComponent* AOwner, std::function<TAction*(const std::string&)> mainAction);

  TActionList* Actions = nullptr;
  TAction *acMeroleges = nullptr, *acParhuzamos = nullptr;
  TSpeedButton *btnMeroleges = nullptr, *btnParhuzamos = nullptr;

  // Both enabled while a construction may start over the current task.
  void UpdateActions();
  // The hints of the main window's commands, taken when the palette shows.
  void TakeHints();

 private:
  std::function<TAction*(const std::string&)> mainAction_;
};
