// The hand-over between the line merge and the domain operation that drives
// it: per merged chain the lines it took and the interface elements on its
// first line, so that the interfaces can follow the merge. Also the segment
// count of the line division tool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/stores/SwapFile.h"

class TInterfMergeItem {
 public:
  TInterfMergeItem();

  // Set by the line merge when the chain's line-to-line interfaces can be
  // merged into one.
  bool MergeInterfaces = false;
  // The interface's first line is the chain's first line.
  bool SameDirection = false;
  TSwapLong& Lines() { return lines_; }
  TSwapLong& Interfaces() { return interfaces_; }

 private:
  TSwapLong lines_;
  TSwapLong interfaces_;
};

class TInterfMergeList {
 public:
  int64_t Count() const { return int64_t(items_.size()); }
  // 0-based; a bad index throws std::out_of_range.
  TInterfMergeItem& GetItem(int64_t index) const;
  // Appends a fresh item; the list owns it.
  TInterfMergeItem& Add();

 private:
  std::vector<std::unique_ptr<TInterfMergeItem>> items_;
};

// The list of the merge that runs now; null between merges. The driving
// operation sets and clears it.
extern TInterfMergeList* ActiveInterfMergeList;

// Segments for a division of value (length / wanted segment length): the
// ceiling, where values within tolerance of a whole number count as it.
int32_t DivisionCount(double value, double tolerance);
