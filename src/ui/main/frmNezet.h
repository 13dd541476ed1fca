// The view palette: the X-Z, X-Y and Y-Z views, the perspective view and the
// view picker of the active view, each a button with its own action.
#pragma once

#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TModellViewDesktop;
class TSpeedButton;

class TFrmNezet : public TFloatingTool {
 public:
  explicit TFrmNezet(TComponent* AOwner, TModellViewDesktop* desktop);

  TActionList* Actions = nullptr;
  TAction* acNezetXZ = nullptr;
  TAction* acNezetXY = nullptr;
  TAction* acNezetYZ = nullptr;
  TAction* acPersp = nullptr;
  TAction* ac3Nezet = nullptr;
  TSpeedButton* btnNezetXZ = nullptr;
  TSpeedButton* btnNezetXY = nullptr;
  TSpeedButton* btnNezetYZ = nullptr;
  TSpeedButton* btnPersp = nullptr;
  TSpeedButton* btn3Nezet = nullptr;
  // The work-plane button: kept hidden, without an action.
  TSpeedButton* btnMunkasik = nullptr;

  // Checks and enables the actions by the active view and the task stack.
  void UpdateActions();
  // The view picker: the chosen direction's action runs on the active view.
  void PickView();

 private:
  TModellViewDesktop* desktop_;
};
