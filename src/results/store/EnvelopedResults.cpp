/*
 * Collects, in ascending order, the numbers of the results flagged for envelopes, stopping at the
 * available count or the end of the flags.
 */
#include "results/store/EnvelopedResults.h"

#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"

std::vector<int32_t> EnvelopedResults(const TStatikaIEredmObj& set, int32_t available) {
  std::vector<int32_t> r;
  const TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  if (!flags) return r;
  for (int32_t i = 1; i <= available && i <= flags->Count(); ++i)
    if (flags->GetValue(i)) r.push_back(i);
  return r;
}
