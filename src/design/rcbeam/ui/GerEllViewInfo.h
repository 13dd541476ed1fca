// The cursor view adapter of the beam reinforcement window: the tools of the
// window draw their cursors on its panel and device, in the plane of the
// drawing, with the grid, cursor steps, aura and angles of the window's
// service settings; supports are picked through the window. It finds the
// open window through the window's program-wide reference at every call.
#pragma once

#include "ui/views/TaskCursor.h"

struct TViewSettingsRec;

class TGerEllViewInfo : public TCursorViewInfo {
 public:
  // The beam window with its panel is open.
  bool IsValid() override;
  void Fill(TCursorViewRec& rec) override;
  // Points of the drawing are view points.
  void TransformPoint(const TVector3& in, TVector3& out) override { out = in; }
  // The support at a point of the drawing (-1: none or no window).
  int32_t SupportAt(double x, double y) const;
};

// The window's service settings into a view record, each value out of range
// (zero, negative, not finite) replaced by the one a new model starts with.
void FillGerEllCursorSettings(const TViewSettingsRec& settings, TCursorViewRec& rec);
