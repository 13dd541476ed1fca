// The response-spectrum combination of the modal results of a seismic load
// case: per element and component, the values of the case's modes become one
// non-negative value (the seismic case's result), and its negation (the
// result of the case after it). The design code chooses the rule.
#pragma once

#include <cstdint>
#include <vector>

class TSwapFile;

enum class TSeismicRule { Mean, Closeness };

// Codes 1 and 2 group modes of close frequencies; the others take the mean
// of the square sum and the largest square.
TSeismicRule SeismicRuleOfCode(int32_t code);

// The combined value of one component: v and f hold the m modes' values and
// frequencies in stored order. Finite for finite values, whatever the
// frequencies.
double CombineModeValues(TSeismicRule rule, const double* v, const double* f, int32_t m);

// One seismic case of a run: its result, the result of its first mode case
// and its modes' frequencies.
struct TSeismicCaseModes {
  int32_t Result = 0;
  int32_t FirstMode = 0;
  std::vector<double> Frequencies;
};

// Combines, in place, the records of a store that holds `elements` records
// of `floats` singles per result, result after result.
void CombineSeismicRecords(TSwapFile& store, int64_t elements, int32_t floats, TSeismicRule rule,
                           const std::vector<TSeismicCaseModes>& cases);

// The same for one element's records handed over as rows of singles, one
// per mode: the combined row and its negation.
void CombineSeismicRow(TSeismicRule rule, const std::vector<const float*>& modes, const double* frequencies,
                       int32_t floats, float* combined, float* negated);
