/*
 * Keeps one dirty bit per table layout in a single shared bitset.
 */
#include "tables/model/TableRefresh.h"

#include <bitset>

namespace {

std::bitset<kLastRefreshLayout + 1>& RefreshSet() {
  static std::bitset<kLastRefreshLayout + 1> set;
  return set;
}

// Guards the bitset: set, reset and test throw beyond its size, and a negative number would turn
// huge as size_t.
bool HasMark(int32_t layout) { return layout >= 0 && layout <= kLastRefreshLayout; }

}  // namespace

void MarkLayoutDirty(int32_t layout) {
  if (HasMark(layout)) RefreshSet().set(size_t(layout));
}

void MarkLayoutsDirty(std::initializer_list<int32_t> layouts) {
  for (int32_t layout : layouts) MarkLayoutDirty(layout);
}

bool IsLayoutDirty(int32_t layout) { return HasMark(layout) && RefreshSet().test(size_t(layout)); }

void ClearLayoutDirty(int32_t layout) {
  if (HasMark(layout)) RefreshSet().reset(size_t(layout));
}

void ClearLayoutRefreshSet() { RefreshSet().reset(); }
