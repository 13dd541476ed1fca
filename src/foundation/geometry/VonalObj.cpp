/*
 * Stores lines as pairs of node indices and turns them into geometry by looking the nodes up in a
 * bound point store. GetEndPoints does that lookup, and the midpoint, box and length are worked
 * out from its two points. Create has to bind the points before these are called.
 */
#include "foundation/geometry/VonalObj.h"

#include "foundation/geometry/CspKoordObj.h"
#include "foundation/geometry/LineGeom.h"

#include <algorithm>

void TVonalObj::Create(TCspKoordObj* points) {
  points_ = points;
  TSwapFile::Create(int32_t(sizeof(TLineNodeRec)));
}

void TVonalObj::Create(TCspKoordObj* points, int32_t pageRecords) {
  points_ = points;
  TSwapFile::CreatePaged(int32_t(sizeof(TLineNodeRec)), pageRecords);
}

void TVonalObj::MemoryMoved() {
  // Line() indexes this pointer directly, so it is usable only while inMemory_ is set; GetLine
  // goes through the store instead.
  lines_ = inMemory_ ? reinterpret_cast<TLineNodeRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TVonalObj::GetEndPoints(int64_t i, TVector3& a, TVector3& b) const {
  TLineNodeRec r;
  GetLine(i, r);
  points_->GetCoord(r.N1, a);
  points_->GetCoord(r.N2, b);
}

void TVonalObj::GetMidPoint(int64_t i, TVector3& m) const {
  TVector3 a, b;
  GetEndPoints(i, a, b);
  m = TVector3{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
}

void TVonalObj::GetBox(int64_t i, TBox3& box) const {
  TVector3 a, b;
  GetEndPoints(i, a, b);
  box.min = TVector3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  box.max = TVector3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

double TVonalObj::GetLength(int64_t i) const {
  TVector3 a, b;
  GetEndPoints(i, a, b);
  return PointDistance(a, b);
}

int64_t TVonalObj::FindLineInList(const TSwapLong& list, int32_t a, int32_t b) const {
  // Only the query is sorted: a record stored as (2, 1) is not found.
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  for (int64_t k = 1; k <= list.Count(); ++k) {
    TLineNodeRec r;
    if (GetLine(list.GetValue(k), r) && r.N1 == lo && r.N2 == hi) return list.GetValue(k);
  }
  return 0;
}
