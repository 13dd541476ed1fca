// The sums of the weight tables: every counted element adds an amount (its
// length or area), a volume and a mass to one record of a table. The sums
// run over contiguous arrays, shared out on the compute threads in blocks
// whose bounds depend on the element and record counts alone, and the block
// sums are added in block order, so the totals are the same for any number
// of threads.
#pragma once

#include <cstdint>
#include <vector>

// One counted element: the record it adds to (outside 0 .. records - 1 it
// adds to none) and its three quantities.
struct TWeightItem {
  int32_t Slot;
  double Amount;
  double Volume;
  double Mass;
};

// The sums of one record.
struct TWeightSum {
  double Amount = 0;
  double Volume = 0;
  double Mass = 0;
};

// Adds the items into sums (sums.size() records). threads 0: the compute
// threads of the machine; 1: the calling thread alone.
void SumWeightItems(const std::vector<TWeightItem>& items, std::vector<TWeightSum>& sums, int32_t threads = 0);
