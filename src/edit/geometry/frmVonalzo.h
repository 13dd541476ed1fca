// The ruler palette: one button for each way of placing rulers (along the
// view's horizontal axis, its vertical axis, both, through two points, and
// through two points with the one square to it). A press starts the ruler
// tool of that kind; the axis kinds need an axis view.
#pragma once

#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TControl;
class TModellViewDesktop;
class TSpeedButton;

class TfrmVonalzo : public TFloatingTool {
 public:
  static constexpr int32_t kHelpContext = 279;
  static constexpr int32_t kTextAxisHint = 4947, kTextBothHint = 4948, kTextSlopeHint = 4949,
                           kTextSlopeSquareHint = 4950;

  // rulerButton: the main window's ruler button (not owned), which stays
  // down while the tool runs.
  TfrmVonalzo(TComponent* AOwner, TModellViewDesktop* desktop, TControl* rulerButton);

  TActionList* Actions = nullptr;
  TAction *acV = nullptr, *acH = nullptr, *acHV = nullptr, *acSl = nullptr, *acSlHV = nullptr;
  TSpeedButton *tbV = nullptr, *tbH = nullptr, *tbHV = nullptr, *tbSl = nullptr, *ToolButton1 = nullptr;
  TModellViewDesktop* Desktop = nullptr;
  TControl* RulerButton = nullptr;

  // The hints name the active view's axes.
  void FormShow();
  // The axis kinds in an axis view only; all while a tool may start.
  void UpdateActions();
  // Starts the ruler tool of a kind (0..4); false when none started.
  bool StartKind(uint8_t kind);

 private:
  uint8_t ActiveViewKind() const;
};
