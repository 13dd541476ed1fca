// Sorts the values offered for a numeric column by their numbers. Texts
// that are no numbers compare with nothing; they keep their order after
// the numbers, so the order stays strict and the sort well defined.
#pragma once

#include "platform/system/Strings.h"

class TStringSorter {
 public:
  explicit TStringSorter(TStrings& strings) : Strings(strings) {}
  // True when both texts are numbers and the first is the smaller.
  bool Less(int i, int j) const;
  // Replaces the texts (with their objects) by the sorted order.
  void Sort();

  TStrings& Strings;
};
