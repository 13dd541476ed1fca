// A text table in one viewport of a function diagram: rows of cells split at
// "|", a row "----" a rule, a row without "|" centred across the viewport.
// Values that follow the position are overlay rows painted over the table
// cell by cell, so that moving the marker repaints no plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

class TListDrawing : public TStdDrawing {
 public:
  TListDrawing(TPaintDevice* device, TControl* owner);

  int32_t Viewport = 1;
  std::vector<std::string> Rows;
  std::vector<std::string> OverlayRows;
  std::vector<double> ColumnWidths;
  std::vector<uint8_t> ColumnAligns;  // 0 left, 1 right, 2 centre
  std::vector<int32_t> ColumnColors;
  int32_t VerticalAlign = 0;  // 0 top, 6 middle, 8 bottom
  int32_t RowPitch = 120;     // percent of the height of "l"
  double FirstRowY = 0, TableLeft = 0, RowStep = 0, WorldWidth = 0, WorldHeight = 0;

  void AddColumn(uint8_t align, int32_t colorIndex, double width);
  void ComputeLayout(TPaintDevice* device);
  // Overlay rows: a cell holding a single blank leaves the table under it alone.
  void DrawRows(TPaintDevice* device, const std::vector<std::string>& rows, bool overlay);
  void DrawOverlay(TPaintDevice* device);

  void PrepareDraw() override {}
  void Draw() override;
};
