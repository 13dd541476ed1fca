// The points of one grouping of coincident points split into slabs along x,
// so that large sets group on several threads at once. A cut stands only
// where no two points on either side of it lie within the tolerance of each
// other: every chain of near points then keeps to one slab, and a slab
// groups on its own exactly as within the whole (the grouping of a point
// depends only on the points it reaches by such chains, in their order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

struct TPointSlabs {
  // The places of the points, slab by slab, each slab in increasing order.
  std::vector<int32_t> places;
  // Where each slab begins in places, and its end: one more than the slabs.
  std::vector<size_t> begin;

  size_t Count() const { return begin.empty() ? 0 : begin.size() - 1; }
};

// Slabs of about slabPoints points each where cuts can stand; one slab of
// all the points when they are few, the tolerance is infinite or no cut can
// stand. Points with a coordinate that is not a number go to the first slab
// (they stay alone in any).
TPointSlabs SlabsForGrouping(std::span<const TVector3> points, double tolerance, size_t slabPoints);

// Groups the points of slab s as GroupCoincidentPoints groups all of them,
// and writes their entries of map (which holds an entry for every point,
// naming openers by their 1-based place among all points). Slabs write
// entries of their own only, so that several may be grouped at once.
void GroupSlab(std::span<const TVector3> points, const TPointSlabs& slabs, size_t s, double tolerance,
               std::vector<int32_t>& map);
