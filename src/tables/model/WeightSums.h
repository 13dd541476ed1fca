// The sums of the weight tables: every counted element adds an amount (its
// length or area), a volume and a mass to one record of a table. The
// elements are taken in blocks whose bounds depend on the element and
// record counts alone, shared out on the compute threads, and the block sums
// are added in block order, so the totals are the same for any number of
// threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One counted element: the record it adds to (outside 0 .. records - 1 it
// adds to none), its three quantities, and a value the record keeps from
// its first element where it is not 0 (the mass per length of a group).
struct TWeightItem {
  int32_t Slot;
  double Amount;
  double Volume;
  double Mass;
  double First = 0;
};

// The sums of one record.
struct TWeightSum {
  double Amount = 0;
  double Volume = 0;
  double Mass = 0;
  double First = 0;
};

// Adds element k = 0 .. n - 1 into sums (sums.size() records) as item(k, it)
// describes it; item answers false for an element that adds to none. item
// is called on several threads at once, so it only reads. threads 0: the
// compute threads of the machine; 1: the calling thread alone.
void SumWeightElements(int64_t n, std::vector<TWeightSum>& sums,
                       const std::function<bool(int64_t k, TWeightItem& it)>& item, int32_t threads = 0);
// The same over items made beforehand.
void SumWeightItems(const std::vector<TWeightItem>& items, std::vector<TWeightSum>& sums, int32_t threads = 0);
