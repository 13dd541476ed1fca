// The node tool: every click or typed point makes a node (or reuses what
// lies under the cursor, as the geometry tools' base decides); its cursor
// marks the point with a small square.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GeomTaszk.h"
#include "ui/views/TaskCursor.h"

class TGrafCspCursor : public TTaskCursor {
 public:
  using TTaskCursor::TTaskCursor;
  void Draw() override;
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
