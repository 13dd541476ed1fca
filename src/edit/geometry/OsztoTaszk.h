// The horizontal and vertical division tool: a screen-wide (or screen-high)
// line cursor follows the mouse in an axis view; a click where it crosses a
// shown line cuts the model along that level (see LevelCut), one undo step
// per cut. The tool stays until Esc; in a perspective view a click does
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GeomTaszk.h"

class TOsztoTaszk;

class TOsztoCursor : public TViewCursor {
 public:
  TOsztoCursor(TOsztoTaszk* task, TCursorViewInfo* viewInfo);

  uint8_t Direction = 0;  // 0 horizontal, 1 vertical
  int32_t Axis = 3;       // the model axis whose coordinate gives the level
  // The span along the axis of the line found crossing last.
  double RangeMin = 0, RangeMax = 0;

  void Draw() override;
  // A band 3 pixels wide around the line.
  void GetBoundsRect(TRect& r) override;
  // Whether the level of the cursor's point reaches a line the view shows.
  bool CrossesLine();
  // The point whose level counts: the snap mark when there is one.
  TVector3 LevelPoint() const { return HasMark ? MarkPoint : Point; }

 private:
  TOsztoTaszk* tool_;
};

class TOsztoTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextHorizontal = 271, kTextVertical = 273, kTextDepthLockOnly = 1106;

  TOsztoTaszk(int32_t level, uint8_t direction);

  uint8_t Direction = 0;
  std::string UndoName;

  TOsztoCursor* LevelCursor() const;
  // The view's axis along which the level is measured, refreshed from the active view.
  int32_t LevelAxis() const;

  void Activate() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // One cut at the level of the cursor.
  void DivideAtCursor();
};
