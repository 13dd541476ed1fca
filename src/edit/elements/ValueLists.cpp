/*
 * Turns raw numbers into short lists by sorting them and comparing each with the last one kept,
 * not with its neighbour. NaN and infinite values are dropped before the sort, since NaN would
 * break the ordering std::sort needs.
 */
#include "edit/elements/ValueLists.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

std::vector<double> DistinctSorted(std::vector<double> values, double tolerance, double minimum) {
  std::erase_if(values, [minimum](double v) { return !(v >= minimum) || !std::isfinite(v); });
  std::sort(values.begin(), values.end());
  std::vector<double> out;
  // With tolerance 1, the values 1, 1.8 and 2.5 give 1 and 2.5: 1.8 is dropped, and 2.5 is
  // measured from 1.
  for (const double v : values)
    if (out.empty() || v - out.back() > tolerance) out.push_back(v);
  return out;
}

std::vector<double> DistinctInOrder(const std::vector<double>& values, double tolerance, double minimum) {
  std::vector<std::pair<double, size_t>> found;
  found.reserve(values.size());
  for (size_t k = 0; k < values.size(); ++k)
    if (values[k] >= minimum && std::isfinite(values[k])) found.emplace_back(values[k], k);
  std::sort(found.begin(), found.end());
  // Per cluster: its smallest value and the first place one of it was met.
  std::vector<std::pair<size_t, double>> kept;
  // With tolerance 0.1, the values 5.05, 1, 5 give 5, 1: the cluster takes its smallest value, 5,
  // but the place of 5.05.
  for (const auto& [v, k] : found) {
    if (kept.empty() || v - kept.back().second > tolerance) kept.emplace_back(k, v);
    else kept.back().first = std::min(kept.back().first, k);
  }
  std::sort(kept.begin(), kept.end());
  std::vector<double> out;
  out.reserve(kept.size());
  for (const auto& [k, v] : kept) out.push_back(v);
  return out;
}

std::vector<double> DistinctRelative(std::vector<double> values, double seed, double tolerance) {
  auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b)); };
  // The seed is listed first, so a value near it is that value.
  std::erase_if(values, [&](double v) { return !(v >= 0) || !std::isfinite(v) || near(v, seed); });
  std::sort(values.begin(), values.end());
  std::vector<double> out;
  out.reserve(values.size() + 1);
  for (const double v : values)
    if (out.empty() || !near(v, out.back())) out.push_back(v);
  // Values near the seed are already gone, so it gets no twin, and lower_bound keeps the order
  // ascending.
  out.insert(std::lower_bound(out.begin(), out.end(), seed), seed);
  return out;
}
