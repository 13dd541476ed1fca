#include "design/rcbeam/beam/PixelColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPixelColumnReducer::TPixelColumnReducer(double left, double columnWidth, std::vector<TPlotPoint>& out)
    : left_(left),
      inv_(columnWidth > 0 && std::isfinite(columnWidth) ? 1 / columnWidth : 0),
      width_(columnWidth),
      reduce_(inv_ > 0 && std::isfinite(inv_)),
      out_(out) {}

void TPixelColumnReducer::Add(double x, double y) {
  if (!reduce_) {
    out_.push_back({x, y});
    return;
  }
  const TKept k{index_++, {x, y}};
  if (count_ > 0 && !(x >= colStart_ && x < colEnd_)) {
    // Far off the window a column number is only compared, never used as a size.
    const double c = std::floor((x - left_) * inv_);
    const int64_t column = c > -9e15 && c < 9e15 ? int64_t(c) : (c > 0 ? std::numeric_limits<int64_t>::max() : 0);
    if (column != column_) Flush();
  }
  if (count_ == 0) {
    const double c = std::floor((x - left_) * inv_);
    column_ = c > -9e15 && c < 9e15 ? int64_t(c) : (c > 0 ? std::numeric_limits<int64_t>::max() : 0);
    // Inside the column, away from its bounds by more than rounding could
    // move a point; nearer to a bound the division decides.
    const double margin = 1e-9 * width_;
    colStart_ = left_ + double(column_) * width_ + margin;
    colEnd_ = left_ + double(column_ + 1) * width_ - margin;
    low_ = high_ = k;
  } else {
    if (y < low_.P.Y) low_ = k;
    if (y > high_.P.Y) high_ = k;
  }
  ++count_;
}

void TPixelColumnReducer::Flush() {
  if (count_ == 0) return;
  const TKept* first = low_.Index <= high_.Index ? &low_ : &high_;
  const TKept* second = first == &low_ ? &high_ : &low_;
  out_.push_back(first->P);
  if (second->Index != first->Index) out_.push_back(second->P);
  count_ = 0;
}

void TPixelColumnReducer::Finish() { Flush(); }

std::vector<TPlotPoint> ReduceToPixelColumns(const std::vector<TPlotPoint>& line, double left, double columnWidth) {
  std::vector<TPlotPoint> out;
  TPixelColumnReducer r(left, columnWidth, out);
  for (const TPlotPoint& p : line) r.Add(p.X, p.Y);
  r.Finish();
  return out;
}
