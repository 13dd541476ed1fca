/*
 * Holds the ownership and bounds checks of the merge list, whose items stay at fixed addresses as
 * it grows, and the segment count for line division.
 */
#include "model/nodes_lines/InterfMergeList.h"

#include <cmath>
#include <stdexcept>

TInterfMergeList* ActiveInterfMergeList = nullptr;

TInterfMergeItem::TInterfMergeItem() {
  lines_.Create();
  interfaces_.Create();
}

TInterfMergeItem& TInterfMergeList::GetItem(int64_t index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("interface merge list index out of bounds");
  return *items_[size_t(index)];
}

TInterfMergeItem& TInterfMergeList::Add() {
  items_.push_back(std::make_unique<TInterfMergeItem>());
  return *items_.back();
}

int32_t DivisionCount(double value, double tolerance) {
  const double whole = std::trunc(value);
  const double up = std::trunc(value + tolerance);
  // With tolerance 0.01, 3.4 passes both tests and gives 4; 3.005 drops to 2 and 2.995 rises to 3,
  // so both give 3.
  if (up <= whole && std::trunc(value - tolerance) >= whole) return int32_t(whole) + 1;
  return int32_t(up);
}
