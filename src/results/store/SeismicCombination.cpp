#include "results/store/SeismicCombination.h"

#include <algorithm>
#include <cmath>

#include "foundation/stores/SwapFile.h"

namespace {

// Modes within this relative distance of the group's last frequency join it.
constexpr long double kCloseness = 0.1L;
// Records handled at once per mode: bounded working memory.
constexpr int64_t kChunkBytes = int64_t(8) << 20;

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
  const int32_t m = int32_t(modes.size());
  std::vector<double> v(size_t(std::max(m, 1)));
  for (int32_t c = 0; c < floats; ++c) {
    for (int32_t p = 0; p < m; ++p) v[size_t(p)] = modes[size_t(p)][c];
    const float value = float(CombineModeValues(rule, v.data(), frequencies, m));
    combined[c] = value;
    // A zero stays an ordinary zero in the twin.
    negated[c] = 0.0f - value;
  }
}

void CombineSeismicRecords(TSwapFile& store, int64_t elements, int32_t floats, TSeismicRule rule,
                           const std::vector<TSeismicCaseModes>& cases) {
  if (elements <= 0 || floats <= 0 || store.Count() == 0) return;
  const int64_t results = store.Count() / elements;
  const int64_t recordBytes = int64_t(floats) * 4;
  for (const TSeismicCaseModes& s : cases) {
    const int32_t m = int32_t(s.Frequencies.size());
    if (m <= 0 || s.Result < 1 || s.Result + 1 > results || s.FirstMode < 1 || s.FirstMode + m - 1 > results) continue;
    const int64_t chunk = std::max<int64_t>(1, std::min<int64_t>(elements, kChunkBytes / (recordBytes * m)));
    std::vector<float> modeRows(size_t(chunk * floats * m)), combined(size_t(chunk * floats)),
        negated(size_t(chunk * floats));
    std::vector<double> v(static_cast<size_t>(m));
    for (int64_t e0 = 1; e0 <= elements; e0 += chunk) {
      const int64_t n = std::min(chunk, elements - e0 + 1);
      for (int32_t p = 0; p < m; ++p)
        store.GetRange((int64_t(s.FirstMode) + p - 1) * elements + e0, n, &modeRows[size_t(int64_t(p) * chunk * floats)]);
      for (int64_t e = 0; e < n; ++e)
        for (int32_t c = 0; c < floats; ++c) {
          for (int32_t p = 0; p < m; ++p) v[size_t(p)] = modeRows[size_t((int64_t(p) * chunk + e) * floats + c)];
          const float value = float(CombineModeValues(rule, v.data(), s.Frequencies.data(), m));
          combined[size_t(e * floats + c)] = value;
          negated[size_t(e * floats + c)] = 0.0f - value;
        }
      store.PutRange((int64_t(s.Result) - 1) * elements + e0, n, combined.data());
      store.PutRange(int64_t(s.Result) * elements + e0, n, negated.data());
    }
  }
}
