// The task panel of the program's windows: the model views, the section
// editor and the design windows derive from it. It reads its scroll steps
// from the settings, starts the zoom task when a view button is pressed,
// paints on the program's view background, renders pictures in the colours
// of printed output, and ends the zoom task before its own navigation ends.
#pragma once

#include <memory>

#include "ui/views/TaskPanel.h"

class TTaskObj;

// The zoom and view task of a panel for a view button kind (1, 2: a window
// picked with the zoom cursor, 4: pan, 5: rotate); it calls the panel's
// ReleaseViewButton when it ends. Unset until the tasks of the model views
// exist: no task starts and the button only records its kind.
using TZoomTaskMaker = std::unique_ptr<TTaskObj> (*)(TTaskPanel* panel, uint8_t kind);
extern TZoomTaskMaker MakeZoomTask;

class TKorvTaskPanel : public TTaskPanel {
 public:
  using TTaskPanel::TTaskPanel;
  // A zoom task working on the panel ends before the panel goes.
  ~TKorvTaskPanel() override;

  int32_t MaxGlyph = 6;
  double ViewMemory[4] = {0, 0, 0, 0};

  void InitControls() override;
  void PressViewButton(uint8_t kind) override;
  void GetReservedRect(TRect& r) override;
  bool GetNavigationWireframe() override;
  void EndInteraction() override;
  bool RenderToBitmap(TBitmap* bitmap, const TRect& r) override;
  // The maximize glyph follows the panel's state (5 while maximized).
  void UpdateMaximizeAction(TAction* action) override;
  // Glyph of each button in the main window's view images (-1: none).
  int32_t ButtonGlyphs[kPanelButtonCount] = {4, 6, 0, 1, 7, 8, 9, 2, 3};

  void SaveView();
  void RestoreView();
  void SetScaledWindow(double scale, double width, double height);
  // Scroll positions a page of the bars moves.
  int32_t PageSteps() const;

 protected:
  void Paint() override;
};
