// The governing combinations of records of more than six values (the rib
// forces' 18, the rib stresses' 33): the values taken six at a time through
// the common governing build, and the rebuild of the combination of one
// value with its concurrent values over the whole record.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/FamilyRecords.h"
#include "results/store/GoverningRules.h"

// All n values of one load case's record.
using TRecordReader = std::function<void(int32_t loadCase, float* v)>;

// Per value: governing minimum and maximum with their combinations.
struct TGoverningValue {
  float Min = 0, Max = 0;
  uint8_t MinLead = 0, MaxLead = 0, MinLead2 = 0, MaxLead2 = 0;
  TCaseSet13 MinSet{}, MaxSet{};
};

void BuildGoverningRecord(const TGoverningModel& m, int32_t n, const TRecordReader& read,
                          std::vector<TGoverningValue>& out);

// The combination governing value `chosen` (0-based) of an n-value record:
// factors and label in `e`, all n concurrent values in `values`. Every case
// adds factor x its record; the seismic case the rules hold back comes
// last: values for which ownSign(k) holds take it with their sign, the
// others by magnitude with the sign of the sum so far.
void ExplainRecord(const TGoverningModel& m, uint8_t lead, uint8_t lead2, const TCaseSet13& members, int32_t side,
                   int32_t n, int32_t chosen, int32_t resultCount, const TRecordReader& read,
                   const std::function<bool(int32_t k)>& ownSign, std::vector<float>& values, TExplained& e);

// Value i of the minimum's and the maximum's combination records (Leading,
// Leading2 and Members per value) from its governing value.
template <class TCombRec>
void SetGoverningCombination(TCombRec& lo, TCombRec& hi, int32_t i, const TGoverningValue& g) {
  lo.Leading[i] = g.MinLead;
  lo.Leading2[i] = g.MinLead2;
  lo.Members[i] = g.MinSet;
  hi.Leading[i] = g.MaxLead;
  hi.Leading2[i] = g.MaxLead2;
  hi.Members[i] = g.MaxSet;
}

// Record `rib` (1..ribCount) of the minima (extremeKind 1) or the maxima (2)
// of a store holding the minima at 1..ribCount and the maxima after them;
// false and an empty record when out of range or not stored.
template <class TRec>
bool GetRibExtremeRecord(const TSwapFile& store, int32_t ribCount, int32_t extremeKind, int32_t rib, TRec& r) {
  r = TRec{};
  if ((extremeKind != 1 && extremeKind != 2) || rib < 1 || rib > ribCount) return false;
  if (store.Get(int64_t(extremeKind - 1) * ribCount + rib, &r)) return true;
  r = TRec{};
  return false;
}
