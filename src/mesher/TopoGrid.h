// A hash grid of ids at places, for finding what lies at or near a place
// without scanning everything.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mesher/TopoMath.h"

class TTopoGrid {
 public:
  explicit TTopoGrid(double cell = 1) { SetCell(cell); }

  void SetCell(double cell) {
    fCell = cell > 0 && std::isfinite(cell) ? cell : 1;
    fInv = 1 / fCell;
    Clear();
  }
  double Cell() const { return fCell; }
  void Clear() {
    fCells.clear();
    fLarge.clear();
  }

  void Insert(int32_t id, TTopoPoint p) { fCells[Key(Ix(p.X), Ix(p.Y))].push_back(id); }
  // Enters the id in every cell that the box touches.
  void InsertBox(int32_t id, TTopoPoint min, TTopoPoint max) {
    const int64_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Ix(min.Y), y1 = Ix(max.Y);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
      fLarge.push_back(id);
      return;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) fCells[Key(x, y)].push_back(id);
  }
  void Remove(int32_t id, TTopoPoint p) {
    auto it = fCells.find(Key(Ix(p.X), Ix(p.Y)));
    if (it == fCells.end()) return;
    auto& v = it->second;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == id) {
        v[i] = v.back();
        v.pop_back();
        return;
      }
  }
  // Visits the ids of every cell that the box touches (an id entered by box
  // may come more than once); the visitor returns false to stop.
  template <class F>
  bool Visit(TTopoPoint min, TTopoPoint max, F&& visit) const {
    for (int32_t id : fLarge)
      if (!visit(id)) return false;
    const int64_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Ix(min.Y), y1 = Ix(max.Y);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(fCells.size()) * 4) {
      for (const auto& [key, ids] : fCells)
        for (int32_t id : ids)
          if (!visit(id)) return false;
      return true;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) {
        auto it = fCells.find(Key(x, y));
        if (it == fCells.end()) continue;
        for (int32_t id : it->second)
          if (!visit(id)) return false;
      }
    return true;
  }

 private:
  int64_t Ix(double v) const {
    const double c = std::floor(v * fInv);
    if (!(c > -1e15)) return -1000000000000000LL;
    if (!(c < 1e15)) return 1000000000000000LL;
    return static_cast<int64_t>(c);
  }
  static uint64_t Key(int64_t x, int64_t y) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ULL);
  }
  double fCell = 1, fInv = 1;
  std::unordered_map<uint64_t, std::vector<int32_t>> fCells;
  std::vector<int32_t> fLarge;
};
