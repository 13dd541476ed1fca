// A store of node pairs, one 8-byte record per index from 1, whose indices
// refer to a point store it is bound to: the base of the line table and a
// plain segment list wherever one is needed.
#pragma once

#include <cstdint>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/SwapFile.h"

struct TBox3;
class TCspKoordObj;

#pragma pack(push, 1)
struct TLineNodeRec {
  int32_t N1;
  int32_t N2;
};
#pragma pack(pop)
static_assert(sizeof(TLineNodeRec) == 8);

class TVonalObj : public TSwapFile {
 public:
  TVonalObj() = default;

  // In memory, bound to points (not owned).
  void Create(TCspKoordObj* points);
  // The same with room for pageRecords lines before the store first grows.
  void Create(TCspKoordObj* points, int32_t pageRecords);

  // Zero record and false outside 1..Count.
  bool GetLine(int64_t i, TLineNodeRec& r) const { return Get(i, &r); }
  void PutLine(int64_t i, const TLineNodeRec& r) { Put(i, &r); }
  const TLineNodeRec& Line(int64_t i) const { return lines_[i - 1]; }

  // The nodes' points (the zero point for a node outside the point store).
  void GetEndPoints(int64_t i, TVector3& a, TVector3& b) const;
  void GetMidPoint(int64_t i, TVector3& m) const;
  void GetBox(int64_t i, TBox3& box) const;
  double GetLength(int64_t i) const;
  // The first listed line stored as (min(a, b), max(a, b)); 0 when none.
  int64_t FindLineInList(const TSwapLong& list, int32_t a, int32_t b) const;

  TCspKoordObj* Points() const { return points_; }

 protected:
  void MemoryMoved() override;

  TLineNodeRec* lines_ = nullptr;
  TCspKoordObj* points_ = nullptr;
};
