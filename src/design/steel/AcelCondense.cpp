#include "design/steel/AcelCondense.h"

#include <algorithm>
#include <cstring>

void MergePointResults(const double* buffer, int32_t p, int32_t caseCount, int32_t resultCount, int32_t ratioCount,
                       const std::vector<uint8_t>& caseNumbers, TAcelPointResult& point, TSteelGoverning& member) {
  std::memset(&point, 0, sizeof point);
  const int32_t columns = std::min(resultCount, kSteelColumns);
  double kept[kSteelColumns] = {};
  for (int32_t c = 0; c < caseCount; ++c) {
    const double* pairs = buffer + (size_t(p) * size_t(caseCount) + size_t(c)) * size_t(resultCount) * 2;
    const uint8_t number = size_t(c) < caseNumbers.size() ? caseNumbers[size_t(c)] : uint8_t(0);
    for (int32_t k = 0; k < columns; ++k) {
      const double value = pairs[2 * k], limit = pairs[2 * k + 1];
      const double r = SteelRatio(value, limit);
      if (c == 0 || r > kept[k]) {
        kept[k] = r;
        point.Pairs[k][0] = float(value);
        point.Pairs[k][1] = float(limit);
        point.Cases[k] = number;
      }
      // Only the ratio columns compete for the member's governing ratio.
      if ((k < ratioCount && r > member.Ratio) || (!member.Set && c == 0 && k == 0)) {
        member.Ratio = r;
        member.Case = c;
        member.Set = true;
      }
    }
  }
}
