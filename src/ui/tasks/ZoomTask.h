// The view buttons' task (level 20, above every tool, which waits while it
// runs): zoom in or out by a window or about a point, pan and rotate by
// dragging. It works on the one panel whose button started it and lets the
// panel release the button, with a view undo step when the view changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/geometry/VectorGeom.h"
#include "ui/tasks/tskKorv.h"

class TTaskPanel;

class TZoomTask : public TKorvTaszk {
 public:
  // The view button kinds.
  static constexpr uint8_t kZoomIn = 1, kZoomOut = 2, kPan = 4, kRotate = 5;
  // Status texts: the first corner of a zoom in or out, the second corner.
  static constexpr int32_t kTextZoomIn = 409, kTextSecondCorner = 410, kTextZoomOut = 411;
  // A window narrower or lower than this (pixels) zooms about its centre.
  static constexpr int32_t kPointWindow = 4;

  TZoomTask(TTaskPanel* panel, uint8_t mode);
  ~TZoomTask() override;

  bool ViewChanged = false;
  int32_t LastX = 0, LastY = 0;
  bool Dragging = false;
  int32_t CornerCount = 0;
  TVector3 Corners[2]{};
  uint8_t Mode;
  TTaskPanel* Panel;
  bool FirstRotation = true;

  void GetStatusText(std::string& text) override;
  void DblClick(TTaskPanel* panel) override;
  void MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) override;
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  void Cancel() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void InitCursor() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;

 private:
  bool ZoomsByWindow() const { return Mode == kZoomIn || Mode == kZoomOut; }
  // The zoom cursor's current point (the main cursor's without one).
  TVector3 CursorPoint() const;
  void AddCorner(const TVector3& p);
  void ClearCorners();
  // Both corners given: zoom and end.
  void ZoomToCorners();
  // In an axis view the rotation turns about the model point at the
  // window's centre: the target moves there, the picture stays.
  void CentreTargetOnWindow();
};

// The perspective window shows the rotated view's angles; unset while there
// is none.
extern std::function<void()> RefreshPerspectiveWindowProc;

// The panels' view buttons start a TZoomTask.
void InstallZoomTask();
