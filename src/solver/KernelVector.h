// Vector building blocks of the solver's kernels, written once over a vector
// type (8, 4 or 2 doubles) and compiled inside the kernels' per-unit entry
// points. For the kernel modules only, after their contraction pragma.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace solver {
namespace {

#define KORVAN_UNROLL _Pragma("GCC unroll 16")
#define KORVAN_INLINE inline __attribute__((always_inline))

typedef double V8 __attribute__((vector_size(64)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V2 __attribute__((vector_size(16)));

constexpr double kTinyPivot = 1e-30;

KORVAN_INLINE double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

// x /= d for each term, rounded as the division rounds it, given inv =
// 1 / d (rounded): the product q = x inv is within a unit in the last place
// of the quotient, and one step q + (x - q d) inv, the remainder exact in a
// multiply-add, rounds to the quotient itself. The division unit takes
// many times as long per term as the multiply-add units. Where a term (not
// zero) or the divisor lies outside the range in which no step overflows
// or loses bits below the normal numbers, the division itself; without
// multiply-adds (and for single terms) the division. The vector forms are
// for a unit's kernels, inlined into them. The factor's kernels do not call
// them: the rows below a panel take the product by the reciprocal alone
// (within 1.5 units in the last place), and the other divisions divide.
template <class V>
KORVAN_INLINE void DivideExactly(V& x, double d, double) {
  x /= d;
}
inline __attribute__((target("avx512f"))) void DivideExactly(V8& x, double d, double inv) {
  const __m512d v = reinterpret_cast<__m512d>(x), a = _mm512_abs_pd(v);
  const __mmask8 zero = _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_EQ_OQ);
  const __mmask8 kept = _mm512_cmp_pd_mask(a, _mm512_set1_pd(0x1p500), _CMP_LE_OQ) &
                        (_mm512_cmp_pd_mask(a, _mm512_set1_pd(0x1p-500), _CMP_GE_OQ) | zero);
  if (kept != 0xFF || !(std::fabs(d) <= 0x1p400 && std::fabs(d) >= 0x1p-400)) {
    x /= d;
    return;
  }
  // A zero term keeps the product's sign, which the step's sum of zeros
  // would lose.
  const __m512d r = _mm512_set1_pd(inv), q = _mm512_mul_pd(v, r);
  x = reinterpret_cast<V8>(
      _mm512_mask_blend_pd(zero, _mm512_fmadd_pd(_mm512_fnmadd_pd(q, _mm512_set1_pd(d), v), r, q), q));
}
inline __attribute__((target("avx2,fma"))) void DivideExactly(V4& x, double d, double inv) {
  const __m256d v = reinterpret_cast<__m256d>(x), a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
  const __m256d zero = _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ);
  const __m256d kept = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(0x1p500), _CMP_LE_OQ),
                                     _mm256_or_pd(_mm256_cmp_pd(a, _mm256_set1_pd(0x1p-500), _CMP_GE_OQ), zero));
  if (_mm256_movemask_pd(kept) != 0xF || !(std::fabs(d) <= 0x1p400 && std::fabs(d) >= 0x1p-400)) {
    x /= d;
    return;
  }
  const __m256d r = _mm256_set1_pd(inv), q = _mm256_mul_pd(v, r);
  x = reinterpret_cast<V4>(
      _mm256_blendv_pd(_mm256_fmadd_pd(_mm256_fnmadd_pd(q, _mm256_set1_pd(d), v), r, q), q, zero));
}

template <class V, int W>
KORVAN_INLINE double DotRunT(const double* a, const double* b, int64_t n) {
  V s0{}, s1{};
  int64_t k = 0;
  for (; k + 2 * W <= n; k += 2 * W) {
    V a0, a1, b0, b1;
    std::memcpy(&a0, a + k, sizeof(V));
    std::memcpy(&b0, b + k, sizeof(V));
    std::memcpy(&a1, a + k + W, sizeof(V));
    std::memcpy(&b1, b + k + W, sizeof(V));
    s0 += a0 * b0;
    s1 += a1 * b1;
  }
  s0 += s1;
  double t = 0;
  KORVAN_UNROLL for (int w = 0; w < W; ++w) t += s0[w];
  for (; k < n; ++k) t += a[k] * b[k];
  return t;
}

// Sum of a[k] b[k] over a short run, without the vector set-up.
KORVAN_INLINE double ShortDot(const double* a, const double* b, int64_t n) {
  double s = 0;
  for (int64_t k = 0; k < n; ++k) s += a[k] * b[k];
  return s;
}

// c[i][v] += sum over t < count of l[i][-t] x[t ldx + v W]: R rows, C
// vectors of W values.
template <class V, int W, int R, int C>
KORVAN_INLINE void ProductRun(const double* const* l, int32_t count, const double* x, int64_t ldx, V (&c)[R][C]) {
  const double* p[R];
  KORVAN_UNROLL for (int i = 0; i < R; ++i) p[i] = l[i];
  for (int32_t t = 0; t < count; ++t, x += ldx) {
    V xv[C];
    KORVAN_UNROLL for (int v = 0; v < C; ++v) std::memcpy(&xv[v], x + v * W, sizeof(V));
    KORVAN_UNROLL for (int i = 0; i < R; ++i) {
      const double f = p[i][-t];
      KORVAN_UNROLL for (int v = 0; v < C; ++v) c[i][v] += f * xv[v];
    }
  }
}

// c[i] += sum over k in [kb, kEnd) of L(k, row i) x(k), x(k) the C W values
// at x + (k - xFirst) ldx: row i's factor of row k lies at col[i][-k] from
// first[i] on and is 0 above. The rows' first rows cut the range into runs
// in which the same rows take part; a row not yet begun reads zeros (a run
// of at least kEnd - kb of them).
template <class V, int W, int R, int C>
KORVAN_INLINE void RowProducts(const double* zeros, const double* const* col, const int32_t* first, int32_t kb,
                               int32_t kEnd, const double* x, int32_t xFirst, int64_t ldx, V (&c)[R][C]) {
  int32_t cuts[R + 1];
  int n = 0;
  for (int i = 0; i < R; ++i) {
    const int32_t f = first[i] < kb ? kb : (first[i] > kEnd ? kEnd : first[i]);
    int m = n++;
    while (m > 0 && cuts[m - 1] > f) cuts[m] = cuts[m - 1], --m;
    cuts[m] = f;
  }
  cuts[n] = kEnd;
  for (int s = 0; s <= n; ++s) {
    const int32_t k0 = s == 0 ? kb : cuts[s - 1], k1 = cuts[s];
    if (k1 <= k0) continue;
    const double* p[R];
    // zeros[k1 - 1 - k] for k0 <= k < k1.
    KORVAN_UNROLL for (int i = 0; i < R; ++i) p[i] = first[i] <= k0 ? col[i] - k0 : zeros + (k1 - 1 - k0);
    ProductRun<V, W, R, C>(p, k1 - k0, x + int64_t(k0 - xFirst) * ldx, ldx, c);
  }
}

}  // namespace
}  // namespace solver
