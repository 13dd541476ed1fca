// The boxes of the domains in the cells of a uniform grid, for the passes
// that compare each domain with every other one on their boxes first: the
// domains whose boxes can meet a box are found from the cells it covers
// instead of by looking at every domain, which over a pass costs the square
// of the domains. A query answers a superset of the boxes that meet (the
// caller keeps its own test), in domain order, so that the passes see the
// same domains in the same order as a search through all of them.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/LineGeom.h"

class TDomainBoxGrid {
 public:
  // Box k belongs to domain k + 1. A box with a coordinate that is not
  // finite, lo above hi, or covering many cells is a candidate of every
  // query.
  void Build(const std::vector<TBox3>& boxes);
  // Nothing indexed: Built() false until the next Build.
  void Reset();
  bool Built() const { return built_; }
  // Domain d's box changed, or d was appended (d = Count() + 1): it is a
  // candidate of every query until the next Build.
  void Changed(int64_t d);
  // Domains whose changes have made them candidates of every query.
  size_t ChangedCount() const { return changed_.size(); }
  int64_t Count() const { return count_; }
  // The domains, ascending and each once, whose boxes may meet box: every
  // domain for a box that is not finite or has lo above hi.
  void Query(const TBox3& box, std::vector<int32_t>& domains);

 private:
  // Boxes spanning more cells than this wait in the list of every query.
  static constexpr int64_t kMaxCellsPerBox = 64;
  // The cell range of [lo, hi] along an axis, clamped to the grid.
  void Range(int axis, double lo, double hi, int64_t& first, int64_t& last) const;

  bool built_ = false;
  int64_t count_ = 0;
  double origin_[3] = {0, 0, 0};
  double cell_ = 1;
  int64_t dims_[3] = {1, 1, 1};
  std::vector<int32_t> cellStart_;  // by cell: where its domains start in entries_
  std::vector<int32_t> entries_;    // the domains of each cell, ascending
  std::vector<int32_t> always_;     // domains of every query, ascending
  std::vector<int32_t> changed_;    // changed or appended since the build
  std::vector<uint32_t> seen_;      // by domain: the query that took it
  uint32_t query_ = 0;
};
