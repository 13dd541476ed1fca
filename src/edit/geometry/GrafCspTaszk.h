// The node tool: every click or typed point makes a node (or reuses what
// lies under the cursor, as the geometry tools' base decides); its cursor
// marks the point with a small square.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GeomTaszk.h"
#include "ui/views/TaskCursor.h"

class TCanvas;

// The geometry tools' cursors paint in the cursor colours and the pen style
// of the settings, read when they paint so that a new colour scheme shows at
// once.
class TGrafCspCursor : public TTaskCursor {
 public:
  // Entries of the drawing colour table: the cursor (and first rubber-line)
  // colour and the second rubber-line colour; the pen style entry of a
  // cursor without a valid point.
  static constexpr int32_t kCursorColorEntry = 72, kLooseColorEntry = 73, kLoosePenEntry = 1;

  using TTaskCursor::TTaskCursor;
  void Draw() override;

 protected:
  // A rubber line: 2 pixels solid in the first colour while the cursor
  // holds a valid 3-D point, else 1 pixel in the second colour and style.
  void SetRubberPen(TCanvas& c, bool valid) const;
  // Copy mode, 1 pixel, solid.
  static void ResetRubberPen(TCanvas& c);
  // Draws the cursor; when the task holds a valid first point, gives the
  // canvas and that point's pixel to draw a rubber band from, else null.
  TCanvas* RubberFromFirstPoint(const TGeomTaszk* task, int32_t& px, int32_t& py);
};

class TGrafCspTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextStatus = 404;

  explicit TGrafCspTaszk(int32_t level = kLevelTool);
  ~TGrafCspTaszk() override;

  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void UndoStepClosed() override;
  void GetStatusText(std::string& text) override;

 protected:
  // The node symbols of the active view are turned on when they are off.
  void ShowNodeSymbols();
  void TakePoint(bool useHits);
};
