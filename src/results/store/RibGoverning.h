// The governing combinations of records of more than six values (the rib
// forces' 18, the rib stresses' 33): the values taken six at a time through
// the common governing build, and the rebuild of the combination of one
// value with its concurrent values over the whole record.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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
