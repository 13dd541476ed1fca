// The zoom palette: zoom in, zoom out, the whole model, pan, rotate and view
// undo and redo, each button carrying the main window's command.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;

class TFrmNagyit : public TFloatingTool {
 public:
  // action(name) gives the main window's command of each button.
  TFrmNagyit(TComponent* AOwner, const std::function<TAction*(const std::string&)>& action);

  TActionList* Actions = nullptr;
  TAction* acForm = nullptr;
  TSpeedButton* btnNagyit = nullptr;
  TSpeedButton* btnKicsinyit = nullptr;
  TSpeedButton* btnTeljes = nullptr;
  TSpeedButton* btnMozgat = nullptr;
  TSpeedButton* btnForgat = nullptr;
  TSpeedButton* btnViewUndo = nullptr;
  TSpeedButton* btnViewRedo = nullptr;

  // The buttons in their row order.
  std::array<TSpeedButton*, 7> Buttons() const {
    return {btnNagyit, btnKicsinyit, btnTeljes, btnMozgat, btnForgat, btnViewUndo, btnViewRedo};
  }
  // True when any button's command may run.
  bool AnyButtonEnabled() const;
};
