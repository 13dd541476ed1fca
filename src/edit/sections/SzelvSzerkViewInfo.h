// The view adapter of the cross-section editor's tools: their cursors work on
// the editor's panel and device, in the plane of the second and third axes,
// with the grid, cursor steps, Ctrl factor, aura and angle steps of the
// editor's settings; and the identification reads the editor's outlines,
// its section list and the coordinate window's origin. Both find the open
// editor through its program-wide reference at every call.
#pragma once

#include "ui/tasks/SzelvAzonosit.h"
#include "ui/views/TaskCursor.h"

struct TViewSettingsRec;

class TSzelvSzerkViewInfo : public TCursorViewInfo {
 public:
  // An editor with its panel is open.
  bool IsValid() override;
  void Fill(TCursorViewRec& rec) override;
  // Section points are view points.
  void TransformPoint(const TVector3& in, TVector3& out) override { out = in; }
  void RedrawView() override;
};

// The editor's settings into a view record, each value out of range (zero,
// negative, not finite) replaced by the setting a new editor starts with.
void FillEditorCursorSettings(const TViewSettingsRec& settings, TCursorViewRec& rec);

// The identification's view of the open editor.
class TSzelvSzerkAzonView : public TSzelvenyAzonView {
 public:
  explicit TSzelvSzerkAzonView(TCursorViewInfo* info) { Info = info; }
  bool HasView() override;
};

// A section point as the selection shapes see it: (x, y) in the plane.
TVector3 SectionPlanePoint(const TVector3& world);
