#include "results/store/SeismicCombination.h"

#include <algorithm>
#include <cmath>

#include "foundation/stores/SwapFile.h"

namespace {

// Modes within this relative distance of the group's last frequency join it.
constexpr long double kCloseness = 0.1L;
// Records handled at once per mode: bounded working memory.
constexpr int64_t kChunkBytes = int64_t(1) << 20;

// A frequency joins the group of reference ref: a lower one always; a
// higher one within the closeness. A reference that is not positive has no
// relative distance: only frequencies not above it join.
bool Joins(long double f, long double ref) {
  if (!(f > ref)) return f == f && ref == ref;
  if (!(ref > 0)) return false;
  return (f - ref) / ref < kCloseness;
}

}  // namespace

TSeismicRule SeismicRuleOfCode(int32_t code) {
  return code == 1 || code == 2 ? TSeismicRule::Closeness : TSeismicRule::Mean;
}

double CombineModeValues(TSeismicRule rule, const double* v, const double* f, int32_t m) {
  if (m <= 0) return 0;
  if (rule == TSeismicRule::Mean) {
    long double sum = 0, largest = 0;
    for (int32_t p = 0; p < m; ++p) {
      const long double a = std::fabs(static_cast<long double>(v[p]));
      sum += a * a;
      largest = std::max(largest, a);
    }
    return double(std::sqrt(0.5L * sum + 0.5L * largest * largest));
  }
  long double total = 0, group = std::fabs(static_cast<long double>(v[0]));
  long double ref = f[0];
  for (int32_t q = 1; q < m; ++q) {
    const long double a = std::fabs(static_cast<long double>(v[q]));
    if (Joins(f[q], ref)) {
      group += a;
    } else {
      total += group * group;
      group = a;
    }
    ref = f[q];
  }
  total += group * group;
  return double(std::sqrt(total));
}

void CombineSeismicRow(TSeismicRule rule, const std::vector<const float*>& modes, const double* frequencies,
                       int32_t floats, float* combined, float* negated) {
  constexpr int32_t kHeld = 128;
  const int32_t m = std::min<int32_t>(int32_t(modes.size()), kHeld);
  double v[kHeld];
  for (int32_t c = 0; c < floats; ++c) {
    for (int32_t p = 0; p < m; ++p) v[p] = modes[size_t(p)][c];
    const float value = float(CombineModeValues(rule, v, frequencies, m));
    combined[c] = value;
    // A zero stays an ordinary zero in the twin.
    negated[c] = 0.0f - value;
  }
}

void CombineSeismicRecords(TSwapFile& store, int64_t elements, int32_t floats, TSeismicRule rule,
                           const std::vector<TSeismicCaseModes>& cases) {
  if (elements <= 0 || floats <= 0 || store.Count() == 0) return;
  const int64_t results = store.Count() / elements;
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result < 1 || s.Result + 1 > results || s.FirstMode < 1 || s.FirstMode + m - 1 > results) continue;
    // The groups depend on the frequencies alone: the modes are taken one
    // after the other over a run of elements, in the order and with the
    // arithmetic of CombineModeValues.
    std::vector<uint8_t> startsGroup(static_cast<size_t>(m), 0);
    for (int32_t q = 1; q < m; ++q)
      startsGroup[size_t(q)] = Joins(s.Frequencies[size_t(q)], s.Frequencies[size_t(q - 1)]) ? 0 : 1;
    const int64_t chunk =
        std::max<int64_t>(1, std::min<int64_t>(elements, kChunkBytes / (int64_t(floats) * (4 + 2 * 16))));
    const size_t width = size_t(chunk * floats);
    std::vector<float> row(width), combined(width), negated(width);
    std::vector<long double> first(width), second(width);
    for (int64_t e0 = 1; e0 <= elements; e0 += chunk) {
      const int64_t n = std::min(chunk, elements - e0 + 1);
      const size_t values = size_t(n * floats);
      std::fill(first.begin(), first.begin() + long(values), 0.0L);
      std::fill(second.begin(), second.begin() + long(values), 0.0L);
      for (int32_t p = 0; p < m; ++p) {
        store.GetRange((int64_t(s.FirstMode) + p - 1) * elements + e0, n, row.data());
        if (rule == TSeismicRule::Mean) {
          // first: the sum of squares; second: the largest magnitude.
          for (size_t k = 0; k < values; ++k) {
            const long double a = std::fabs(static_cast<long double>(row[k]));
            first[k] += a * a;
            second[k] = std::max(second[k], a);
          }
        } else if (p > 0 && startsGroup[size_t(p)]) {
          // first: the squares of the closed groups; second: the open group.
          for (size_t k = 0; k < values; ++k) {
            first[k] += second[k] * second[k];
            second[k] = std::fabs(static_cast<long double>(row[k]));
          }
        } else {
          for (size_t k = 0; k < values; ++k) second[k] += std::fabs(static_cast<long double>(row[k]));
        }
      }
      for (size_t k = 0; k < values; ++k) {
        const long double total = rule == TSeismicRule::Mean ? 0.5L * first[k] + 0.5L * second[k] * second[k]
                                                             : first[k] + second[k] * second[k];
        combined[k] = float(double(std::sqrt(total)));
        // A zero stays an ordinary zero in the twin.
        negated[k] = 0.0f - combined[k];
      }
      store.PutRange((int64_t(s.Result) - 1) * elements + e0, n, combined.data());
      store.PutRange(int64_t(s.Result) * elements + e0, n, negated.data());
    }
  }
}
