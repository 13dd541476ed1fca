// A uniform grid of cells over pixel boxes, for finding the boxes near a
// given one without scanning all of them. Each box is registered in every
// cell that its range, widened by one pixel to the left and right, touches;
// cells beyond the grid's range fold onto its border cells, so any box can
// be registered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TLabelGrid {
 public:
  // Cells of cellWidth x cellHeight pixels over x0..x1, y0..y1, for ids
  // 0..ids-1; every id starts unregistered.
  void Reset(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cellWidth, int32_t cellHeight, size_t ids);
  void Clear();
  void Insert(int32_t id, int32_t l, int32_t t, int32_t r, int32_t b);
  void Remove(int32_t id);
  bool Registered(int32_t id) const { return range_[size_t(id)][0] >= 0; }

  // f(id) once for every registered id sharing a cell with the box.
  template <class F>
  void ForEachNear(int32_t l, int32_t t, int32_t r, int32_t b, F&& f) {
    const std::array<int32_t, 4> c = Cells(l, t, r, b);
    ++stamp_;
    for (int32_t cy = c[1]; cy <= c[3]; ++cy)
      for (int32_t cx = c[0]; cx <= c[2]; ++cx)
        for (int32_t id : cells_[size_t(cy) * size_t(nx_) + size_t(cx)]) {
          if (seen_[size_t(id)] == stamp_) continue;
          seen_[size_t(id)] = stamp_;
          f(id);
        }
  }

 private:
  std::array<int32_t, 4> Cells(int32_t l, int32_t t, int32_t r, int32_t b) const;

  int32_t x0_ = 0, y0_ = 0, cw_ = 1, ch_ = 1, nx_ = 1, ny_ = 1;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<std::array<int32_t, 4>> range_;  // cell range of each id; -1 when not registered
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};
