// A long polyline made short for the screen: of the points that fall into
// one pixel column only the lowest and the highest are kept, in their order
// along the line (one point when they are the same). The line drawn
// through them covers the vertical run of every column, and a join between
// two columns is off the whole line by less than a pixel, so a chain of half
// a million points repaints through a few thousand (each kept point costs
// the device a join of a wide pen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPlotPoint {
  double X = 0, Y = 0;
};

// Where a line's columns start, point by point along it.
class TPixelColumnSplitter {
 public:
  // Columns are columnWidth wide (world units) from left; a width that is
  // not positive makes every point a column of its own.
  TPixelColumnSplitter(double left, double columnWidth);
  // Whether the point at x starts a new column (the first point does).
  bool Starts(double x) {
    if (!reduce_) return true;
    if (started_ && x >= colStart_ && x < colEnd_) return false;
    return Enter(x);
  }
  // The next point starts a new line.
  void Restart() { started_ = false; }

 private:
  bool Enter(double x);

  double left_, inv_, width_;
  bool reduce_, started_ = false;
  // The x range of the current column: points along the chain mostly stay
  // in it, which a comparison tells without a division.
  double colStart_ = 0, colEnd_ = 0;
  int64_t column_ = 0;
};

class TPixelColumnReducer {
 public:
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

  TPixelColumnSplitter split_;
  std::vector<TPlotPoint>& out_;
  int64_t count_ = 0, index_ = 0;
  TKept low_, high_;
};

// The whole line at once.
std::vector<TPlotPoint> ReduceToPixelColumns(const std::vector<TPlotPoint>& line, double left, double columnWidth);

// The columns of points [from, to) whose abscissae x(i) ascend, split once
// for every line drawn over the same points: Starts holds the first point
// of each column and then `to`.
struct TPixelColumnRuns {
  std::vector<size_t> Starts;
  size_t Columns() const { return Starts.empty() ? 0 : Starts.size() - 1; }
};
template <class X>
void SplitPixelColumns(size_t from, size_t to, double left, double columnWidth, X&& x, TPixelColumnRuns& runs) {
  runs.Starts.clear();
  TPixelColumnSplitter split(left, columnWidth);
  for (size_t i = from; i < to; ++i)
    if (split.Starts(x(i))) runs.Starts.push_back(i);
  if (from < to) runs.Starts.push_back(to);
}

// The first lowest and the first highest of n values (n > 0), as the
// reducer picks them: a value that is not a number is never picked unless it
// is the first, which then stands for the whole column.
struct TColumnExtremes {
  size_t Low = 0, High = 0;
};
TColumnExtremes ColumnExtremes(const double* y, size_t n);

// The extremes of a column whose first point is `first`, handed on in their
// order along the line.
template <class Keep>
void KeepColumn(const TColumnExtremes& e, size_t first, const double* y, Keep& keep) {
  if (e.Low <= e.High) {
    keep(first + e.Low, y[e.Low]);
    if (e.High != e.Low) keep(first + e.High, y[e.High]);
  } else {
    keep(first + e.High, y[e.High]);
    keep(first + e.Low, y[e.Low]);
  }
}

// The lowest and highest drawn value y(i) of each of the columns
// [firstColumn, lastColumn), handed to keep(i, y(i)) in their order along the
// line (once when they are the same point): what TPixelColumnReducer keeps of
// the same points. The values are worked column by column into `buffer`,
// which a column's points fit in the cache; parts of the columns can be
// reduced apart (on other threads) and their points joined in column order.
template <class Y, class Keep>
void ReducePixelColumns(const TPixelColumnRuns& runs, size_t firstColumn, size_t lastColumn, Y&& y, Keep&& keep,
                        std::vector<double>& buffer) {
  const size_t* s = runs.Starts.data();
  for (size_t c = firstColumn; c < lastColumn; ++c) {
    const size_t a = s[c], m = s[c + 1] - a;
    if (buffer.size() < m) buffer.resize(m);
    // Nothing y reads lies in the buffer: its values need not be read again
    // after every store.
    double* __restrict b = buffer.data();
    for (size_t k = 0; k < m; ++k) b[k] = y(a + k);
    KeepColumn(ColumnExtremes(b, m), a, b, keep);
  }
}

// Two lines over the same points in one pass (a minimum and a maximum lying
// side by side in one record).
template <class Y1, class Y2, class Keep1, class Keep2>
void ReducePixelColumnPair(const TPixelColumnRuns& runs, size_t firstColumn, size_t lastColumn, Y1&& y1, Y2&& y2,
                           Keep1&& keep1, Keep2&& keep2, std::vector<double>& buffer1, std::vector<double>& buffer2) {
  const size_t* s = runs.Starts.data();
  for (size_t c = firstColumn; c < lastColumn; ++c) {
    const size_t a = s[c], m = s[c + 1] - a;
    if (buffer1.size() < m) buffer1.resize(m);
    if (buffer2.size() < m) buffer2.resize(m);
    double* __restrict b1 = buffer1.data();
    double* __restrict b2 = buffer2.data();
    for (size_t k = 0; k < m; ++k) {
      b1[k] = y1(a + k);
      b2[k] = y2(a + k);
    }
    KeepColumn(ColumnExtremes(b1, m), a, b1, keep1);
    KeepColumn(ColumnExtremes(b2, m), a, b2, keep2);
  }
}

// count lines over the same points in one pass (values of one record each,
// read once): y(j, i) is line j's value at point i, keep(j, i, y) takes line
// j's kept points as keep(i, y) does above. buffer holds count columns.
template <class Y, class Keep>
void ReducePixelColumnLines(const TPixelColumnRuns& runs, size_t firstColumn, size_t lastColumn, size_t count, Y&& y,
                            Keep&& keep, std::vector<double>& buffer) {
  const size_t* s = runs.Starts.data();
  for (size_t c = firstColumn; c < lastColumn; ++c) {
    const size_t a = s[c], m = s[c + 1] - a;
    if (buffer.size() < m * count) buffer.resize(m * count);
    double* __restrict b = buffer.data();
    for (size_t k = 0; k < m; ++k)
      for (size_t j = 0; j < count; ++j) b[j * m + k] = y(j, a + k);
    for (size_t j = 0; j < count; ++j) {
      const auto keepLine = [&](size_t i, double v) { keep(j, i, v); };
      KeepColumn(ColumnExtremes(b + j * m, m), a, b + j * m, keepLine);
    }
  }
}
