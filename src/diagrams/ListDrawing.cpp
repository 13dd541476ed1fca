/*
 * Lays out and paints a text table in the world units of its viewport, with y growing upwards and
 * rows running down from FirstRowY. Draw clears the viewport and paints Rows, while DrawOverlay
 * paints OverlayRows on a device it is given, without clearing. Both go through DrawRows, which
 * calls ComputeLayout first, so changed rows, widths or pitch take effect at the next paint. The
 * three column vectors are parallel and have to grow together, as AddColumn does.
 */
#include "diagrams/ListDrawing.h"

#include "diagrams/FunctionDrawing.h"

namespace {

// Starts with one cell, so an empty row gives one empty cell and "a|" gives two, the second empty.
std::vector<std::string> ListCells(const std::string& row) {
  std::vector<std::string> cells(1);
  for (char c : row)
    if (c == '|')
      cells.emplace_back();
    else
      cells.back() += c;
  return cells;
}

// Plain character tests: GCC 12 warns of the string comparisons here falsely.
bool ListIsRule(const std::string& row) {
  return row.size() == 4 && row[0] == '-' && row[1] == '-' && row[2] == '-' && row[3] == '-';
}

// An empty string is not blank: as an overlay cell it still erases the table cell under it.
bool ListIsBlank(const std::string& s) { return s.size() == 1 && s[0] == ' '; }

bool ListHasCells(const std::string& row) {
  for (char c : row)
    if (c == '|') return true;
  return false;
}

}  // namespace

TListDrawing::TListDrawing(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {}

void TListDrawing::AddColumn(uint8_t align, int32_t colorIndex, double width) {
  ColumnAligns.push_back(align);
  ColumnColors.push_back(colorIndex);
  ColumnWidths.push_back(width);
}

void TListDrawing::ComputeLayout(TPaintDevice* device) {
  device->SelectViewport(Viewport);
  double x1, y1, x2, y2;
  device->GetViewportWindow(Viewport, x1, y1, x2, y2);
  WorldWidth = x2 - x1;
  WorldHeight = y2 - y1;
  RowStep = device->TextHeight("l") * RowPitch / 100;
  // The count comes from Rows even when overlay rows are painted, so overlay row i lands on table
  // row i.
  const double n = double(Rows.size());
  // With 10 rows of step 20 in a height of 400, the middle case starts at (200 + 400) / 2 = 300
  // and ends at 100; the bottom case starts at 215 and ends at 15.
  if (VerticalAlign == 6)
    FirstRowY = (n * RowStep + WorldHeight) / 2;
  else if (VerticalAlign == 8)
    FirstRowY = n * RowStep + 15;
  else
    FirstRowY = WorldHeight - 15;
  double total = 0;
  for (double w : ColumnWidths) total += w;
  TableLeft = (WorldWidth - total) / 2;
}

void TListDrawing::DrawRows(TPaintDevice* device, const std::vector<std::string>& rows, bool overlay) {
  TPaintDevice& d = *device;
  ComputeLayout(device);
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.Brush.Changed();
  d.Pen.Color = TFunctionDrawing::ColorOf(kFnColorFrame);
  d.Pen.Changed();
  d.SetTextAlign(0, 0);
  double total = 0;
  for (double w : ColumnWidths) total += w;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const double y = FirstRowY - double(i) * RowStep;
    if (ListIsRule(row)) {
      d.Line(TableLeft, y - RowStep / 2, TableLeft + total, y - RowStep / 2);
      continue;
    }
    // A row of one blank passes on to the cell loop, which draws nothing for it, so it serves as
    // an empty line.
    if (!ListHasCells(row) && !ListIsBlank(row)) {
      const double w = d.MarkupTextWidth(row);
      if (overlay) d.FillRect(0, y - RowStep, WorldWidth, y);
      d.Font.Color = TFunctionDrawing::ColorOf(kFnColorTitle);
      d.MarkupTextOut(row, (WorldWidth - w) / 2, y);
      continue;
    }
    const std::vector<std::string> cells = ListCells(row);
    double x = TableLeft;
    for (size_t k = 0; k < cells.size() && k < ColumnWidths.size(); ++k) {
      const double wk = ColumnWidths[k];
      if (!ListIsBlank(cells[k])) {
        if (overlay) d.FillRect(x, y - RowStep, x + wk, y);
        const double tw = d.MarkupTextWidth(cells[k]);
        // For x = 500, wk = 400 and tw = 150, right alignment starts the text at 750 and centring
        // at 625.
        const double tx = ColumnAligns[k] == 1 ? x + wk - tw : ColumnAligns[k] == 2 ? x + (wk - tw) / 2 : x;
        d.Font.Color = TFunctionDrawing::ColorOf(ColumnColors[k]);
        d.MarkupTextOut(cells[k], tx, y);
      }
      x += wk;
    }
  }
  d.Pen.Color = TFunctionDrawing::ColorOf(kFnColorFrame);
  d.Pen.Changed();
  d.RectEdges(uint8_t(Parts & 15), 0, 0, WorldWidth, WorldHeight);
}

void TListDrawing::Draw() {
  TPaintDevice& d = *Device;
  d.SelectViewport(Viewport);
  d.ClearColor = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.ClearViewport();
  DrawRows(Device, Rows, false);
}

void TListDrawing::DrawOverlay(TPaintDevice* device) {
  // Device stays switched until EndPaint has run, so that the begin and end of painting see the
  // same device.
  TPaintDevice* own = Device;
  Device = device;
  device->SelectViewport(Viewport);
  BeginPaint();
  DrawRows(device, OverlayRows, true);
  device->Font.Color = TFunctionDrawing::ColorOf(kFnColorTitle);
  EndPaint();
  Device = own;
}
