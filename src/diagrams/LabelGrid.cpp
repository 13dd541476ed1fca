/*
 * Sorts rectangles into the cells of a uniform grid, so that those near each other can be found by
 * cell. Reset sizes the grid and the id range and must come before Insert; range_ remembers the
 * cells each id occupies, which lets Remove work without its coordinates.
 */
#include "diagrams/LabelGrid.h"

#include <algorithm>
#include <utility>

namespace {

// With origin 100, size 20 and 5 cells, 145 gives cell 2 and 900 the last, 4.
int32_t GridCellOf(int64_t v, int32_t origin, int32_t size, int32_t count) {
  int64_t c = v - origin;
  c = c < 0 ? -1 : c / size;  // everything left of the grid folds onto cell 0
  return int32_t(std::clamp<int64_t>(c, 0, count - 1));
}

}  // namespace

void TLabelGrid::Reset(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cellWidth, int32_t cellHeight,
                       size_t ids) {
  // A cell size of at least 1 keeps the divisions below valid.
  cw_ = std::max(1, cellWidth);
  ch_ = std::max(1, cellHeight);
  x0_ = x0;
  y0_ = y0;
  nx_ = int32_t(std::max<int64_t>(1, (int64_t(x1) - x0) / cw_ + 1));
  ny_ = int32_t(std::max<int64_t>(1, (int64_t(y1) - y0) / ch_ + 1));
  cells_.assign(size_t(nx_) * size_t(ny_), {});
  range_.assign(ids, {-1, -1, -1, -1});
  seen_.assign(ids, 0);
  stamp_ = 0;
}

void TLabelGrid::Clear() {
  cells_.clear();
  range_.clear();
  seen_.clear();
}

// Accepts corners in either order. The sides are widened by one pixel, in 64 bits so the extremes
// cannot overflow.
std::array<int32_t, 4> TLabelGrid::Cells(int32_t l, int32_t t, int32_t r, int32_t b) const {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {GridCellOf(int64_t(l) - 1, x0_, cw_, nx_), GridCellOf(t, y0_, ch_, ny_),
          GridCellOf(int64_t(r) + 1, x0_, cw_, nx_), GridCellOf(b, y0_, ch_, ny_)};
}

void TLabelGrid::Insert(int32_t id, int32_t l, int32_t t, int32_t r, int32_t b) {
  // Without this, cells of the old place would keep the id.
  if (Registered(id)) Remove(id);
  const std::array<int32_t, 4> c = Cells(l, t, r, b);
  range_[size_t(id)] = c;
  for (int32_t cy = c[1]; cy <= c[3]; ++cy)
    for (int32_t cx = c[0]; cx <= c[2]; ++cx) cells_[size_t(cy) * size_t(nx_) + size_t(cx)].push_back(id);
}

void TLabelGrid::Remove(int32_t id) {
  const std::array<int32_t, 4> c = range_[size_t(id)];
  if (c[0] < 0) return;
  for (int32_t cy = c[1]; cy <= c[3]; ++cy)
    for (int32_t cx = c[0]; cx <= c[2]; ++cx) {
      std::vector<int32_t>& cell = cells_[size_t(cy) * size_t(nx_) + size_t(cx)];
      const auto it = std::find(cell.begin(), cell.end(), id);
      // The last entry fills the gap, so the order within a cell is not kept.
      if (it != cell.end()) {
        *it = cell.back();
        cell.pop_back();
      }
    }
  range_[size_t(id)] = {-1, -1, -1, -1};
}
