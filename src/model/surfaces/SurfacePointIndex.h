// The surface elements by position, for a run of point searches during which
// the surfaces and their nodes stay where they are: a search then visits the
// few surfaces whose box holds the point instead of every surface, and still
// finds the lowest index a scan would find.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TDBFeluletObj;

class TSurfacePointIndex {
 public:
  explicit TSurfacePointIndex(const TDBFeluletObj& surfaces);

  // The surfaces whose box (widened beyond what a containment test accepts)
  // holds p, lowest index first.
  void Candidates(const TVector3& p, std::vector<int32_t>& out) const;

 private:
  bool CellOf(const TVector3& p, int64_t (&c)[3]) const;

  double cell_ = 1;
  int64_t count_ = 0;
  std::vector<uint64_t> keys_;    // the cells holding surfaces, ascending
  std::vector<int32_t> firsts_;   // cell k's surfaces: surfaces_[firsts_[k] .. firsts_[k + 1])
  std::vector<int32_t> surfaces_;
  std::vector<int32_t> large_;    // surfaces in too many cells or out of the cells' range
};
