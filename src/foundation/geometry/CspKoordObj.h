// A store of points, one 24-byte record (x, y, z) per index from 1: the base
// of the node table and a plain point list wherever one is needed. Finding a
// point by coordinates answers as a scan of the whole store would (the lowest
// index whose every axis lies within the tolerance) but through a grid of
// cells kept beside the records, so that building a model point by point
// does not cost a scan per point.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/SwapFile.h"

using TCoordRec = TVector3;
static_assert(sizeof(TCoordRec) == 24);

// The cells of a point store: every finite point lies in the chain of its
// cell. It only speeds up searches; every candidate is tested on its stored
// coordinates.
class TCoordIndex {
 public:
  bool Valid() const { return valid_; }
  double CellSize() const { return cell_; }
  int64_t Indexed() const { return indexed_; }
  void Invalidate();
  void Build(const TCoordRec* points, int64_t n, double cell);
  // Point i (the next one to be indexed, or any indexed one after Remove).
  void Insert(int64_t i, const TCoordRec& p);
  void Remove(int64_t i, const TCoordRec& p);
  void Append(int64_t i, const TCoordRec& p);
  // The lowest index in first..last within t of p on every axis; -1 when the
  // cells to visit are too many and the caller should scan.
  int64_t Find(const TCoordRec* points, const TCoordRec& p, int64_t first, int64_t last,
               double t) const;

 private:
  int64_t CellOf(double x) const;
  uint64_t Key(int64_t cx, int64_t cy, int64_t cz) const;

  // One slot of the cell table: a cell's key and the first point of its
  // chain (0 when the chain is empty), side by side so that a look-up costs
  // one cache line.
  struct TCellSlot {
    uint64_t key;
    int32_t head;
    int32_t unused;
  };
  static constexpr uint64_t kNoKey = ~0ull;
  int32_t* FindHead(uint64_t key) const;
  int32_t& InsertHead(uint64_t key);
  void Rehash(size_t capacity);

  bool valid_ = false;
  double cell_ = 0;
  double inv_ = 0;
  int64_t indexed_ = 0;
  std::vector<TCellSlot> cells_;  // open addressing, a power of two long
  size_t used_ = 0;
  std::vector<int32_t> next_;  // next point of the same cell; -1: not indexed
};

class TCspKoordObj : public TSwapFile {
 public:
  TCspKoordObj() = default;

  void Create() { TSwapFile::Create(int32_t(sizeof(TCoordRec))); }
  void CreatePaged(int32_t pageRecords) {
    TSwapFile::CreatePaged(int32_t(sizeof(TCoordRec)), pageRecords);
  }

  // Point i straight from the records; the zero point outside 1..Count.
  void GetCoord(int64_t i, TCoordRec& p) const {
    if (coords_ && i >= 1 && i <= count_) p = coords_[i - 1];
    else if (!Get(i, &p)) p = TCoordRec{};
  }
  const TCoordRec& Coord(int64_t i) const { return coords_[i - 1]; }
  // Writes point i; an index past the end extends the store to it.
  void SetCoord(int64_t i, const TCoordRec& p);
  int64_t AppendCoord(const TCoordRec& p);

  // The lowest index in first..last (last < 0: to the end) whose point lies
  // within t of p on each axis separately; 0 when none.
  int64_t FindCoord(const TCoordRec& p, int64_t first, int64_t last, double t);
  // The first listed index whose point lies within t of p on each axis.
  int64_t FindCoordInList(const TSwapLong& list, const TCoordRec& p, double t) const;

  // Writes that bypass SetCoord drop the cells; they are rebuilt when needed.
  void Put(int64_t i, const void* buffer);
  int64_t Append(const void* buffer);
  void PutRange(int64_t i, int64_t n, const void* buffer);
  void ZeroRange(int64_t i, int64_t n);
  void FillRange(int64_t i, int64_t n, const void* record);
  void Insert(int64_t i, const void* buffer);
  void Delete(int64_t i);
  void DeleteRange(int64_t i, int64_t n);
  void TruncateAt(int64_t i);
  void Exchange(int64_t i, int64_t j);
  void Clear();
  void Assign(TSwapFile& source);
  void CopyFrom(TSwapFile& source, int64_t i, int64_t j, int64_t n);
  void LoadFromPacked(TPackedFile& container, uint16_t blockId);
  int64_t DeleteWhere(void* param, const TRecordPredicate& predicate) override;
  int64_t DeleteMarked(const std::vector<uint8_t>& gone);
  void InvalidateIndex() { index_.Invalidate(); }
  const TCoordIndex& Index() const { return index_; }

 protected:
  void MemoryMoved() override;

  TCoordRec* coords_ = nullptr;

 private:
  bool Matches(int64_t i, const TCoordRec& p, double t) const;
  int64_t Scan(const TCoordRec& p, int64_t first, int64_t last, double t) const;

  TCoordIndex index_;
};
