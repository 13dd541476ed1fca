// Grids of ids at places, for finding what lies at or near a place without
// scanning everything. The hash grid takes any spread of places: its cells
// live in one open-addressed table and the ids of a cell in a chain through
// one array, so that filling and visiting it allocate nothing per id.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesher/MeshArena.h"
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
    fKeys.assign(64, kNoKey);
    fHeads.assign(64, -1);
    fCells = 0;
    fIds.clear();
    fNext.clear();
  }
  void Reserve(size_t ids) {
    fIds.reserve(ids);
    fNext.reserve(ids);
    size_t size = fKeys.size();
    while (size < ids * 2) size *= 2;
    if (size > fKeys.size()) Rehash(size);
  }

  void Insert(int32_t id, TTopoPoint p) {
    int32_t& head = Head(Key(Ix(p.X), Ix(p.Y)));
    fIds.push_back(id);
    fNext.push_back(head);
    head = static_cast<int32_t>(fIds.size() - 1);
  }
  // Visits the ids of every cell that the box touches; the visitor returns
  // false to stop. Ids of one cell come newest first.
  template <class F>
  bool Visit(TTopoPoint min, TTopoPoint max, F&& visit) const {
    const int64_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Ix(min.Y), y1 = Ix(max.Y);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(fCells) * 4) {
      for (size_t i = 0; i < fIds.size(); ++i)
        if (!visit(fIds[i])) return false;
      return true;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) {
        const size_t slot = Find(Key(x, y));
        if (fKeys[slot] == kNoKey) continue;
        for (int32_t i = fHeads[slot]; i >= 0; i = fNext[static_cast<size_t>(i)])
          if (!visit(fIds[static_cast<size_t>(i)])) return false;
      }
    return true;
  }

 private:
  static constexpr uint64_t kNoKey = ~0ULL;
  // The whole number at or below v / cell, held to +-10^15 (not a number
  // at the low end). Inside those bounds the quotient converts exactly, and
  // truncation towards zero is one short below zero off whole numbers.
  int64_t Ix(double v) const {
    const double c = v * fInv;
    if (!(c > -1e15)) return -1000000000000000LL;
    if (!(c < 1e15)) return 1000000000000000LL;
    const int64_t i = static_cast<int64_t>(c);
    return static_cast<double>(i) > c ? i - 1 : i;
  }
  static uint64_t Key(int64_t x, int64_t y) {
    const uint64_t k = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ULL);
    return k == kNoKey ? 0 : k;
  }
  size_t Find(uint64_t key) const {
    const size_t mask = fKeys.size() - 1;
    size_t i = static_cast<size_t>((key * 0xD6E8FEB86659FD93ULL) >> 32) & mask;
    while (fKeys[i] != kNoKey && fKeys[i] != key) i = (i + 1) & mask;
    return i;
  }
  int32_t& Head(uint64_t key) {
    if ((fCells + 1) * 2 > fKeys.size()) Rehash(fKeys.size() * 2);
    const size_t slot = Find(key);
    if (fKeys[slot] == kNoKey) {
      fKeys[slot] = key;
      fHeads[slot] = -1;
      ++fCells;
    }
    return fHeads[slot];
  }
  void Rehash(size_t size) {
    TArenaVector<uint64_t> keys(size, kNoKey);
    TArenaVector<int32_t> heads(size, -1);
    keys.swap(fKeys);
    heads.swap(fHeads);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == kNoKey) continue;
      const size_t slot = Find(keys[i]);
      fKeys[slot] = keys[i];
      fHeads[slot] = heads[i];
    }
  }

  double fCell = 1, fInv = 1;
  TArenaVector<uint64_t> fKeys;  // cell keys, kNoKey where free
  TArenaVector<int32_t> fHeads;  // newest id entry of each cell
  size_t fCells = 0;
  TArenaVector<int32_t> fIds;
  TArenaVector<int32_t> fNext;
};

// The cells of a uniform grid over a known box: their size, counts and the
// cell of a place, places outside the box falling into its border cells.
class TGridFrame {
 protected:
  void Frame(TTopoPoint min, TTopoPoint max, double cell, int64_t maxCells) {
    fMin = min;
    const double w = std::max(max.X - min.X, 0.0), h = std::max(max.Y - min.Y, 0.0);
    if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({w, h, 1.0});
    // Thin or sparse domains would need too many cells: coarser ones then.
    while ((w / cell + 1) * (h / cell + 1) > static_cast<double>(maxCells)) cell *= 1.5;
    fInv = 1 / cell;
    fNx = static_cast<int32_t>(w * fInv) + 1;
    fNy = static_cast<int32_t>(h * fInv) + 1;
    fLastX = fNx - 1;
    fLastY = fNy - 1;
  }
  int32_t Ix(double x) const { return Clamp((x - fMin.X) * fInv, fNx, fLastX); }
  int32_t Iy(double y) const { return Clamp((y - fMin.Y) * fInv, fNy, fLastY); }
  // last: n - 1, kept as a double for the comparison.
  static int32_t Clamp(double v, int32_t n, double last) {
    if (!(v > 0)) return 0;
    if (v >= last) return n - 1;
    return static_cast<int32_t>(v);
  }
  size_t Cell(int32_t ix, int32_t iy) const {
    return static_cast<size_t>(iy) * static_cast<size_t>(fNx) + static_cast<size_t>(ix);
  }
  TTopoPoint fMin;
  double fInv = 1;
  int32_t fNx = 1, fNy = 1;
  double fLastX = 0, fLastY = 0;
};

// A uniform grid of cells over a known box, for places spread over it; places
// outside the box fall into its border cells. Each cell holds a chain of
// blocks of entries, and neighbouring places find their cells near each
// other in memory, which the hash grid scatters.
template <class E>
class TCellGrid : private TGridFrame {
 public:
  TCellGrid() = default;
  TCellGrid(const TCellGrid&) = delete;
  TCellGrid& operator=(const TCellGrid&) = delete;
  ~TCellGrid() { FreePages(); }

  void Reset(TTopoPoint min, TTopoPoint max, double cell, int64_t maxCells) {
    Frame(min, max, cell, maxCells);
    fHead.assign(static_cast<size_t>(fNx) * static_cast<size_t>(fNy), -1);
    FreePages();
    fBlockCount = 0;
  }
  using TGridFrame::Ix;
  using TGridFrame::Iy;
  void Add(int32_t ix, int32_t iy, const E& e) {
    int32_t& head = fHead[Cell(ix, iy)];
    if (head < 0 || Block(head).count == kBlock) {
      // Pages are not cleared: a block is filled before it is read.
      if ((fBlockCount & (kPage - 1)) == 0) {
        fPages.reserve(fPages.size() + 1);
        fPages.push_back(static_cast<TBlock*>(MeshArena::Allocate(sizeof(TBlock) * kPage)));
      }
      TBlock& b = Block(fBlockCount);
      b.next = head;
      b.count = 0;
      head = fBlockCount++;
    }
    TBlock& b = Block(head);
    b.items[b.count++] = e;
  }
  void AddBox(TTopoPoint min, TTopoPoint max, const E& e) {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) Add(x, y, e);
  }
  // AddBox into the cells (by CellIndex) that keep says yes to.
  template <class K>
  void AddBoxTo(TTopoPoint min, TTopoPoint max, const E& e, K&& keep) {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        if (keep(Cell(x, y))) Add(x, y, e);
  }
  int32_t Columns() const { return fNx; }
  int32_t Rows() const { return fNy; }
  size_t CellIndex(int32_t ix, int32_t iy) const { return Cell(ix, iy); }
  // Visits the entries of every cell that the box touches; the visitor
  // returns false to stop.
  template <class F>
  bool Visit(TTopoPoint min, TTopoPoint max, F&& visit) const {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        for (int32_t b = fHead[Cell(x, y)]; b >= 0; b = Block(b).next) {
          const TBlock& block = Block(b);
          for (int32_t i = 0; i < block.count; ++i)
            if (!visit(block.items[i])) return false;
        }
    return true;
  }

 private:
  static constexpr int32_t kBlock = 12;
  static constexpr int32_t kPageShift = 12;
  static constexpr int32_t kPage = 1 << kPageShift;
  struct TBlock {
    int32_t next;
    int32_t count;
    E items[kBlock];
  };
  TBlock& Block(int32_t b) { return fPages[static_cast<size_t>(b >> kPageShift)][b & (kPage - 1)]; }
  const TBlock& Block(int32_t b) const { return fPages[static_cast<size_t>(b >> kPageShift)][b & (kPage - 1)]; }
  void FreePages() {
    for (TBlock* page : fPages) MeshArena::Free(page, sizeof(TBlock) * kPage);
    fPages.clear();
  }
  TArenaVector<int32_t> fHead;
  std::vector<TBlock*> fPages;  // blocks never move; E is a plain record
  int32_t fBlockCount = 0;
};

// A uniform grid of boxes over a known box, each box with an id and a flag,
// for finding the boxes that meet a box. It has the cells of TCellGrid over
// the same box and cell size; a cell keeps its boxes coordinate by
// coordinate in blocks, so that a query tests the boxes of a block together
// and reads only the records of those that meet it.
class TBoxGrid : private TGridFrame {
 public:
  static constexpr int32_t kBlock = 12;
  struct TBlock {
    double minX[kBlock], minY[kBlock], maxX[kBlock], maxY[kBlock];
    int32_t id[kBlock];
    uint8_t flag[kBlock];
    int32_t next;
    int32_t count;
  };

  TBoxGrid() = default;
  TBoxGrid(const TBoxGrid&) = delete;
  TBoxGrid& operator=(const TBoxGrid&) = delete;
  ~TBoxGrid() { FreePages(); }

  void Reset(TTopoPoint min, TTopoPoint max, double cell, int64_t maxCells) {
    Frame(min, max, cell, maxCells);
    fHead.assign(static_cast<size_t>(fNx) * static_cast<size_t>(fNy), -1);
    FreePages();
    fBlockCount = 0;
  }
  using TGridFrame::Ix;
  using TGridFrame::Iy;
  int32_t Columns() const { return fNx; }
  int32_t Rows() const { return fNy; }
  size_t CellIndex(int32_t ix, int32_t iy) const { return Cell(ix, iy); }
  void Add(int32_t ix, int32_t iy, TTopoPoint min, TTopoPoint max, int32_t id, uint8_t flag) {
    int32_t& head = fHead[Cell(ix, iy)];
    if (head < 0 || Block(head).count == kBlock) {
      // Pages are not cleared: a block is filled before it is read.
      if ((fBlockCount & (kPage - 1)) == 0) {
        fPages.reserve(fPages.size() + 1);
        fPages.push_back(static_cast<TBlock*>(MeshArena::Allocate(sizeof(TBlock) * kPage)));
      }
      TBlock& b = Block(fBlockCount);
      b.next = head;
      b.count = 0;
      head = fBlockCount++;
    }
    TBlock& b = Block(head);
    const int32_t i = b.count++;
    b.minX[i] = min.X;
    b.minY[i] = min.Y;
    b.maxX[i] = max.X;
    b.maxY[i] = max.Y;
    b.id[i] = id;
    b.flag[i] = flag;
  }
  // Into every cell the box touches.
  void AddBox(TTopoPoint min, TTopoPoint max, int32_t id, uint8_t flag) {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) Add(x, y, min, max, id, flag);
  }
  // AddBox into the cells (by CellIndex) that keep says yes to.
  template <class K>
  void AddBoxTo(TTopoPoint min, TTopoPoint max, int32_t id, uint8_t flag, K&& keep) {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        if (keep(Cell(x, y))) Add(x, y, min, max, id, flag);
  }
  // Visits the blocks of every cell that the box touches; the visitor
  // returns false to stop.
  template <class F>
  bool VisitBlocks(TTopoPoint min, TTopoPoint max, F&& visit) const {
    const int32_t x0 = Ix(min.X), x1 = Ix(max.X), y0 = Iy(min.Y), y1 = Iy(max.Y);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        for (int32_t b = fHead[Cell(x, y)]; b >= 0; b = Block(b).next)
          if (!visit(Block(b))) return false;
    return true;
  }

 private:
  static constexpr int32_t kPageShift = 12;
  static constexpr int32_t kPage = 1 << kPageShift;
  TBlock& Block(int32_t b) { return fPages[static_cast<size_t>(b >> kPageShift)][b & (kPage - 1)]; }
  const TBlock& Block(int32_t b) const { return fPages[static_cast<size_t>(b >> kPageShift)][b & (kPage - 1)]; }
  void FreePages() {
    for (TBlock* page : fPages) MeshArena::Free(page, sizeof(TBlock) * kPage);
    fPages.clear();
  }
  TArenaVector<int32_t> fHead;
  std::vector<TBlock*> fPages;  // blocks never move
  int32_t fBlockCount = 0;
};
