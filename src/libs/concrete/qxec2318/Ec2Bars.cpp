#include "libs/concrete/qxec2318/Ec2Bars.h"

#include <cmath>

#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

namespace {

// Largest group count read from a caller's arrays: a count beyond it is
// taken for a damaged argument, not a section.
constexpr int32_t kEc2MaxGroups = 10000;

// Adds one set's Σ n·φ² and Σ n·φ (or area); false for unusable input.
bool Ec2AddSet(int32_t k, const int32_t* counts, const double* diameters, const int32_t* pairs, double* squares,
               double* sums) {
  if (k < 0 || k > kEc2MaxGroups) return false;
  if (k > 0 && (!counts || !diameters)) return false;
  for (int32_t i = 0; i < k; ++i) {
    const int32_t n = counts[i];
    const int32_t p = pairs ? pairs[i] : 0;
    const double phi = diameters[i];
    if (n < 0 || p < 0 || 2 * static_cast<int64_t>(p) > n || !NonNegative(phi)) return false;
    *squares += n * phi * phi;  // a pair of φ has the area of one bar of φ·√2
    *sums += (n - 2.0 * p) * phi + p * std::sqrt(2.0) * phi;
  }
  return true;
}

}  // namespace

int32_t EC2_kendiameter(BetonDllTable* /*table*/, int32_t k1, const int32_t* counts1, const double* diameters1,
                        const int32_t* pairs1, int32_t k2, const int32_t* counts2, const double* diameters2,
                        const int32_t* pairs2, double* out) {
  if (!out) return 0;
  *out = 0.0;
  double squares = 0.0, sums = 0.0;
  if (!Ec2AddSet(k1, counts1, diameters1, pairs1, &squares, &sums) ||
      !Ec2AddSet(k2, counts2, diameters2, pairs2, &squares, &sums))
    return 0;
  if (sums > 0.0) *out = squares / sums;
  return 1;
}

int32_t EC2_opp_diameter(BetonDllTable* /*table*/, int32_t k1, const int32_t* counts1, const double* diameters1,
                         int32_t k2, const int32_t* counts2, const double* diameters2, double* out) {
  if (!out) return 0;
  *out = 0.0;
  double squares = 0.0, sums = 0.0;
  if (!Ec2AddSet(k1, counts1, diameters1, nullptr, &squares, &sums) ||
      !Ec2AddSet(k2, counts2, diameters2, nullptr, &squares, &sums))
    return 0;
  *out = 0.25 * M_PI * squares;
  return 1;
}
