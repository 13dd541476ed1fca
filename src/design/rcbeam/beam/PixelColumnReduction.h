// A long polyline made short for the screen: of the points that fall into
// one pixel column only the lowest and the highest are kept, in their order
// along the line (one point when they are the same). The line drawn
// through them covers the vertical run of every column, and a join between
// two columns is off the whole line by less than a pixel, so a chain of half
// a million points repaints through a few thousand (each kept point costs
// the device a join of a wide pen).
#pragma once

#include <cstdint>
#include <vector>

struct TPlotPoint {
  double X = 0, Y = 0;
};

class TPixelColumnReducer {
 public:
  // Columns are columnWidth wide (world units) from left; a width that is
  // not positive keeps every point.
  TPixelColumnReducer(double left, double columnWidth, std::vector<TPlotPoint>& out);
  void Add(double x, double y);
  // Writes the last column; the reducer can then take a new line.
  void Finish();

 private:
  struct TKept {
    int64_t Index = -1;
    TPlotPoint P;
  };
  void Flush();

  double left_, inv_, width_;
  // The x range of the current column: points along the chain mostly stay
  // in it, which a comparison tells without a division.
  double colStart_ = 0, colEnd_ = 0;
  bool reduce_;
  std::vector<TPlotPoint>& out_;
  int64_t column_ = 0, count_ = 0, index_ = 0;
  TKept low_, high_;
};

// The whole line at once.
std::vector<TPlotPoint> ReduceToPixelColumns(const std::vector<TPlotPoint>& line, double left, double columnWidth);
