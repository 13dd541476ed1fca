/*
 * Keeps the rows in a swap-file store and their names in a vector, matched by position alone, so
 * adding, clearing and deleting must change both alike.
 */
#include "design/rccolumn/SwapVRIge.h"

#include <algorithm>

TSwapVRIge::TSwapVRIge() { rows_.Create(int32_t(sizeof(TColumnForceRow))); }

void TSwapVRIge::Add(const TColumnForceRow& row, const std::string& name) {
  rows_.Append(&row);
  names_.push_back(name);
}

void TSwapVRIge::Clear() {
  rows_.Clear();
  names_.clear();
}

void TSwapVRIge::DeleteRows(int32_t first, int32_t count) {
  const int32_t n = Count();
  if (first < 1 || first > n || count <= 0) return;
  // Cuts the range at the last row, so that the erase below stays inside the names: with 5 rows,
  // first 4 and count 10 give 2, names 3 and 4 counted from 0.
  count = std::min(count, n - first + 1);
  rows_.DeleteRange(first, count);
  names_.erase(names_.begin() + (first - 1), names_.begin() + (first - 1 + count));
}

TColumnForceRow TSwapVRIge::Get(int32_t row) const {
  TColumnForceRow r{};
  if (row >= 1 && row <= Count()) rows_.Get(row, &r);
  return r;
}

std::string TSwapVRIge::GetName(int32_t row) const {
  if (row < 1 || row > Count()) return std::string();
  return names_[size_t(row - 1)];
}

void TSwapVRIge::PutCheckPart(int32_t row, const TColumnCheckPart& part) {
  if (row < 1 || row > Count()) return;
  rows_.PutPart(row, int32_t(offsetof(TColumnForceRow, Check)), &part, int32_t(sizeof part));
}

int32_t TSwapVRIge::FindRowOfElement(int32_t number, const std::function<int32_t(int32_t)>& numberOf) const {
  const int32_t n = Count();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t element = GetElement(i);
    // The tests before the call keep numberOf from getting a line below 1; an empty numberOf
    // matches nothing, giving -1.
    if (element > 0 && numberOf && numberOf(element) == number) return i;
  }
  return -1;
}
