// The moment capacity of the bending module without minimum reinforcement,
// until that module is in the library: a weak entry that its own
// definition replaces. It serves the crack checks, which never ask for the
// minimum; asked for it, it gives status 9.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/QxnExport.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

// Takes x from equilibrium with elastic compression steel, solves again where that steel turns out
// unstressed or yielding, then sums the moments of the forces about the compression face. Mu keeps
// its old value on status 9, and also when the strength lookup gives status 2.
QXN_EXPORT __attribute__((weak)) void VBC_8_1_1_MU(const float* fck, float* fyk, const int32_t* kind,
                                                   const int32_t* r, const float* b, const float* h, const float* c1,
                                                   const float* c2, const int32_t* minimumFlag, const float* As,
                                                   const float* AsC, float* Mu, int32_t* status) {
  using vbc::UsableSize;
  if (*minimumFlag == 0 || !UsableSize(*fyk) || !UsableSize(*b) || !(*b > 0.0f) || !UsableSize(*h) ||
      !UsableSize(*c1) || !UsableSize(*c2) || !UsableSize(*As) || !UsableSize(*AsC) || !(*c1 < *h)) {
    *status = 9;
    return;
  }
  *status = 0;
  if (*As < 0.1f) {
    *Mu = 0.0f;
    return;
  }
  float gammaC = 0.0f, fb = 0.0f;
  VBC_6_1_1(fck, kind, r, &gammaC, &fb, status);
  if (*status == 2) return;
  float fs = 0.0f, gammaS = 0.0f;
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  int32_t steelClass = 0, classStatus = 0;
  float fsClass = 0.0f, epsS = 0.0f, epsSu = 0.0f;
  // The capacity goes on with fs from VBC_6_2_1, found before this lookup gets the writable fyk;
  // none of the local values it fills is used below.
  VBC_6_2_5(&steelClass, kind, r, fyk, &fsClass, &epsS, &epsSu, &classStatus);
  const float es = 200000.0f, epsBu = 0.0035f;
  const float d = *h - *c1;
  bool ok = true;
  auto limit = [&](float x) {
    // With fs = 435 the limit is 500 / 935 = 0.535, so d = 450 allows x up to about 240.6.
    const float lambda = 500.0f / (fs + 500.0f);
    if (x / d > lambda) {
      ok = false;
      return lambda * d;
    }
    return x;
  };
  const float bf = *b * fb;
  const float fc = *AsC * epsBu * es, ft = *As * fs;
  const float root = std::sqrt(std::max(0.0f, 3.0f * *c2 * bf * fc + fc * fc - 2.0f * ft * fc + ft * ft));
  float x = -0.6666667f * (fc - ft - root) / bf;
  x = limit(x);
  float epsC = (x - *c2) * epsBu / x;
  if (epsC < 0.0f) {
    x = limit(1.3333334f * *As * fs / bf);
    epsC = 0.0f;
  }
  float sigmaC = es * epsC;
  if (std::fabs(sigmaC) >= fs) {
    x = limit(-1.3333334f * (*AsC * fs - *As * fs) / bf);
    sigmaC = fs;
  }
  const float cs = *AsC * sigmaC;
  const float cc = 0.75f * x * bf;
  // A limited x leaves the concrete and compression steel with less force than As * fs; the
  // tension can then be no more than what they balance.
  const float t = std::min(*As * fs, cc + cs);
  *Mu = d * t - 0.3888889f * x * cc - *c2 * cs;
  if (!ok) *status = 1;
}
