// The row list of the surface-edge load table: one (load, edge) record per
// loaded edge, the edge numbered 1 to 4 on its surface element.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

#pragma pack(push, 1)
struct TEdgeLoadRow {
  int32_t Load;
  int32_t Edge;
};
#pragma pack(pop)
static_assert(sizeof(TEdgeLoadRow) == 8);

class TSwapEl : public TSwapTyped<TEdgeLoadRow> {
 public:
  // The new record count.
  int64_t Add(int32_t edge, int32_t load) { return TSwapTyped::Add(TEdgeLoadRow{load, edge}); }
  // 0 outside 1..Count.
  int32_t GetLoad(int64_t i) const { return Read(i).Load; }
  int32_t GetEdge(int64_t i) const { return Read(i).Edge; }
  // Ascending by load, then edge.
  void SortRows();
};
