#include "design/rcbeam/beam/PixelColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPixelColumnSplitter::TPixelColumnSplitter(double left, double columnWidth)
    : left_(left),
      inv_(columnWidth > 0 && std::isfinite(columnWidth) ? 1 / columnWidth : 0),
      width_(columnWidth),
      reduce_(inv_ > 0 && std::isfinite(inv_)) {}

bool TPixelColumnSplitter::Enter(double x) {
  // Far off the window a column number is only compared, never used as a size.
  const double c = std::floor((x - left_) * inv_);
  const int64_t column = c > -9e15 && c < 9e15 ? int64_t(c) : (c > 0 ? std::numeric_limits<int64_t>::max() : 0);
  if (started_ && column == column_) return false;
  started_ = true;
  column_ = column;
  // Inside the column, away from its bounds by more than rounding could
  // move a point; nearer to a bound the division decides.
  const double margin = 1e-9 * width_;
  colStart_ = left_ + double(column_) * width_ + margin;
  colEnd_ = left_ + double(column_ + 1) * width_ - margin;
  return true;
}

TPixelColumnReducer::TPixelColumnReducer(double left, double columnWidth, std::vector<TPlotPoint>& out)
    : split_(left, columnWidth), out_(out) {}

void TPixelColumnReducer::Add(double x, double y) {
  const TKept k{index_++, {x, y}};
  if (split_.Starts(x)) Flush();
  if (count_ == 0) {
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

void TPixelColumnReducer::Finish() {
  Flush();
  split_.Restart();
}

std::vector<TPlotPoint> ReduceToPixelColumns(const std::vector<TPlotPoint>& line, double left, double columnWidth) {
  std::vector<TPlotPoint> out;
  TPixelColumnReducer r(left, columnWidth, out);
  for (const TPlotPoint& p : line) r.Add(p.X, p.Y);
  r.Finish();
  return out;
}

TColumnExtremes ColumnExtremes(const double* y, size_t n) {
  const double y0 = y[0];
  if (std::isnan(y0)) return {0, 0};
  // The extremes in four independent lanes (a value that is not a number
  // never wins a comparison), then the first point that reaches each.
  double l0 = y0, l1 = y0, l2 = y0, l3 = y0, h0 = y0, h1 = y0, h2 = y0, h3 = y0;
  size_t i = 1;
  for (; i + 4 <= n; i += 4) {
    const double a = y[i], b = y[i + 1], c = y[i + 2], d = y[i + 3];
    l0 = a < l0 ? a : l0;
    l1 = b < l1 ? b : l1;
    l2 = c < l2 ? c : l2;
    l3 = d < l3 ? d : l3;
    h0 = a > h0 ? a : h0;
    h1 = b > h1 ? b : h1;
    h2 = c > h2 ? c : h2;
    h3 = d > h3 ? d : h3;
  }
  for (; i < n; ++i) {
    const double v = y[i];
    l0 = v < l0 ? v : l0;
    h0 = v > h0 ? v : h0;
  }
  l0 = l1 < l0 ? l1 : l0;
  l2 = l3 < l2 ? l3 : l2;
  const double low = l2 < l0 ? l2 : l0;
  h0 = h1 > h0 ? h1 : h0;
  h2 = h3 > h2 ? h3 : h2;
  const double high = h2 > h0 ? h2 : h0;
  TColumnExtremes e;
  while (!(y[e.Low] == low)) ++e.Low;
  while (!(y[e.High] == high)) ++e.High;
  return e;
}
