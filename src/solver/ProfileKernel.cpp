// The kernels are written once over a vector type and compiled for three
// vector units (AVX-512, AVX2 with FMA, the SSE2 floor); the widest that the
// processor has is chosen at the first call. Multiply-add contraction is
// allowed here only: these sums are dot products whose order is already the
// vector unit's.
#pragma GCC optimize("fp-contract=fast")

#include "solver/ProfileKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace solver {

namespace {

#define KORVAN_UNROLL _Pragma("GCC unroll 16")
#define KORVAN_INLINE inline __attribute__((always_inline))

typedef double V8 __attribute__((vector_size(64)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V2 __attribute__((vector_size(16)));

constexpr double kTinyPivot = 1e-30;

KORVAN_INLINE double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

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

// acc[i][b] = sum over k < n of l[i][k] g[b][k].
template <class V, int W, int R, int C>
KORVAN_INLINE void TileDots(const double* const* pl, const double* const* pg, int64_t n,
                            double (*acc)[C]) {
  V s[R][C];
  const double* l[R];
  const double* g[C];
  KORVAN_UNROLL for (int i = 0; i < R; ++i) l[i] = pl[i];
  KORVAN_UNROLL for (int b = 0; b < C; ++b) g[b] = pg[b];
  KORVAN_UNROLL for (int i = 0; i < R; ++i) KORVAN_UNROLL for (int b = 0; b < C; ++b) s[i][b] = V{};
  int64_t k = 0;
  for (; k + W <= n; k += W) {
    V gv[C];
    KORVAN_UNROLL for (int b = 0; b < C; ++b) std::memcpy(&gv[b], g[b] + k, sizeof(V));
    KORVAN_UNROLL for (int i = 0; i < R; ++i) {
      V lv;
      std::memcpy(&lv, l[i] + k, sizeof(V));
      KORVAN_UNROLL for (int b = 0; b < C; ++b) s[i][b] += lv * gv[b];
    }
  }
  KORVAN_UNROLL for (int i = 0; i < R; ++i) KORVAN_UNROLL for (int b = 0; b < C; ++b) {
    double t = 0;
    KORVAN_UNROLL for (int w = 0; w < W; ++w) t += s[i][b][w];
    acc[i][b] = t;
  }
  for (; k < n; ++k)
    KORVAN_UNROLL for (int i = 0; i < R; ++i) KORVAN_UNROLL for (int b = 0; b < C; ++b)
      acc[i][b] += l[i][k] * g[b][k];
}

// Sum of a[k] b[k] over a short run, without the vector set-up.
KORVAN_INLINE double ShortDot(const double* a, const double* b, int64_t n) {
  double s = 0;
  for (int64_t k = 0; k < n; ++k) s += a[k] * b[k];
  return s;
}

template <class V, int W, int R, int C>
KORVAN_INLINE void ReduceTargetsT(const TColumnView& v, int32_t rowFirst, int32_t rowLast,
                                  const TTargetColumns& t) {
  double* S = v.S;
  double* T = t.T;
  std::vector<int32_t> started, late;
  started.reserve(size_t(t.Count));
  late.reserve(size_t(t.Count));
  for (int32_t r0 = rowFirst; r0 <= rowLast; r0 += R) {
    const int rows = int(std::min<int32_t>(R, rowLast - r0 + 1));
    // Row r0 + i: its factors L(k, r0 + i) for k = r0 - 1 upward, as far as
    // its column reaches.
    const double* pl[R];
    int64_t lenL[R];
    int32_t rowTop[R];
    int64_t rowDiag[R];
    for (int i = 0; i < R; ++i) {
      int ii = i < rows ? i : rows - 1;
      int32_t r = r0 + ii;
      rowDiag[i] = v.Diag(r);
      rowTop[i] = v.Top(r);
      pl[i] = S + rowDiag[i] + ii + 1;
      lenL[i] = std::max<int64_t>(0, int64_t(r0) - rowTop[i]);
    }
    // Targets whose profile reaches above the row group take the blocked
    // sums; those starting inside it only the rows of the group.
    started.clear();
    late.clear();
    for (int32_t b = 0; b < t.Count; ++b) {
      if (t.Top[b] < r0) started.push_back(b);
      else if (t.Top[b] <= r0 + rows - 1) late.push_back(b);
    }
    const int32_t ns = int32_t(started.size());
    for (int32_t b0 = 0; b0 < ns; b0 += C) {
      const int cols = int(std::min<int32_t>(C, ns - b0));
      const double* pg[C];
      int64_t lenG[C];
      int32_t idx[C];
      int64_t n = INT64_MAX;
      for (int b = 0; b < C; ++b) {
        idx[b] = started[size_t(b0 + (b < cols ? b : cols - 1))];
        pg[b] = T + t.Origin[idx[b]] - r0 + 1;
        lenG[b] = int64_t(r0) - t.Top[idx[b]];
        for (int i = 0; i < R; ++i) n = std::min(n, std::min(lenL[i], lenG[b]));
      }
      double acc[R][C];
      TileDots<V, W, R, C>(pl, pg, n, acc);
      for (int i = 0; i < rows; ++i) {
        const int32_t r = r0 + i;
        for (int b = 0; b < cols; ++b) {
          const int32_t bb = idx[b];
          double s = acc[i][b];
          int64_t m = std::min(lenL[i], lenG[b]);
          if (m - n > 32)
            s += DotRunT<V, W>(pl[i] + n, pg[b] + n, m - n);
          else
            s += ShortDot(pl[i] + n, pg[b] + n, m - n);
          // Rows of this group above r: their terms are final by now.
          const int32_t kFirst = std::max({r0, t.Top[bb], rowTop[i]});
          for (int32_t k = kFirst; k < r; ++k)
            s += S[rowDiag[i] + (r - k)] * T[t.Origin[bb] - k];
          T[t.Origin[bb] - r] -= s;
        }
      }
    }
    for (int32_t bb : late) {
      const int32_t top = t.Top[bb];
      for (int i = top - r0; i < rows; ++i) {
        const int32_t r = r0 + i;
        double s = 0;
        const int32_t kFirst = std::max(top, rowTop[i]);
        for (int32_t k = kFirst; k < r; ++k) s += S[rowDiag[i] + (r - k)] * T[t.Origin[bb] - k];
        T[t.Origin[bb] - r] -= s;
      }
    }
  }
}

template <class V, int W, int R, int C>
KORVAN_INLINE void FactorColumnsT(const TColumnView& v, int32_t p, int32_t q, double* pivots) {
  constexpr int32_t kPanel = 64;
  double* S = v.S;
  int64_t origin[kPanel];
  int32_t top[kPanel];
  int64_t above[kPanel];       // rows of a panel column above the panel
  const double* lp[kPanel];    // their factors L(k, j), k = a - 1 upward
  const double* gp[kPanel];    // their reduced terms g(k, j), k = a - 1 upward
  std::vector<double> factors;
  std::vector<double> w(size_t(kPanel) * kPanel);
  for (int32_t a = p; a <= q;) {
    const int32_t e = std::min(q, a + kPanel - 1);
    const int32_t width = e - a + 1;
    int32_t rowFirst = a;
    int64_t total = 0;
    for (int32_t j = a; j <= e; ++j) {
      origin[j - a] = v.Diag(j) + j;
      top[j - a] = v.Top(j);
      rowFirst = std::min(rowFirst, top[j - a]);
      above[j - a] = std::max<int64_t>(0, int64_t(a) - top[j - a]);
      total += above[j - a];
    }
    // The panel's terms are first met in descending order, a line at a
    // time in each of its columns; bring them in as one ascending run.
    for (const double* x = S + v.Diag(a); x < S + v.Diag(e) + v.Len(e); x += 8)
      __builtin_prefetch(x, 1, 3);
    if (rowFirst < a) {
      // The rows above the panel, reduced by every finished column at once.
      TTargetColumns t{S, origin, top, width};
      ReduceTargetsT<V, W, R, C>(v, rowFirst, a - 1, t);
      // Their factors, and the sums over them that the panel's own rows
      // need: w(i, b) = sum over k < a of L(k, a + i) g(k, a + b).
      factors.resize(size_t(total));
      double* f = factors.data();
      for (int32_t b = 0; b < width; ++b) {
        gp[b] = S + origin[b] - (a - 1);
        lp[b] = f;
        for (int64_t k = 0; k < above[b]; ++k) f[k] = gp[b][k] / PivotDivisor(pivots[a - 1 - k]);
        f += above[b];
      }
      for (int32_t i0 = 0; i0 < width; i0 += R)
        for (int32_t b0 = i0; b0 < width; b0 += C) {
          const double* pl[R];
          const double* pg[C];
          int64_t lenL[R], lenG[C], n = INT64_MAX;
          const int rows = std::min<int32_t>(R, width - i0), cols = std::min<int32_t>(C, width - b0);
          for (int i = 0; i < R; ++i) {
            int ii = i0 + (i < rows ? i : rows - 1);
            pl[i] = lp[ii], lenL[i] = above[ii];
          }
          for (int b = 0; b < C; ++b) {
            int bb = b0 + (b < cols ? b : cols - 1);
            pg[b] = gp[bb], lenG[b] = above[bb];
            for (int i = 0; i < R; ++i) n = std::min(n, std::min(lenL[i], lenG[b]));
          }
          double acc[R][C];
          TileDots<V, W, R, C>(pl, pg, n, acc);
          for (int i = 0; i < rows; ++i)
            for (int b = 0; b < cols; ++b) {
              int64_t m = std::min(lenL[i], lenG[b]);
              double s = acc[i][b];
              if (m - n > 32)
                s += DotRunT<V, W>(pl[i] + n, pg[b] + n, m - n);
              else
                s += ShortDot(pl[i] + n, pg[b] + n, m - n);
              w[size_t(i0 + i) * kPanel + size_t(b0 + b)] = s;
            }
        }
    } else {
      for (int32_t i = 0; i < width; ++i)
        for (int32_t b = 0; b < width; ++b) w[size_t(i) * kPanel + b] = 0.0;
    }
    // Inside the panel, column by column: rows of the panel, then the
    // division by the pivots and the new pivot.
    for (int32_t j = a; j <= e; ++j) {
      const int64_t dj = v.Diag(j);
      const int32_t tj = v.Top(j);
      for (int32_t r = std::max(a, tj); r < j; ++r) {
        const int64_t dr = v.Diag(r);
        const int32_t tr = v.Top(r);
        double s = w[size_t(r - a) * kPanel + size_t(j - a)];
        int64_t m = r - std::max({tr, tj, a});
        if (m > 0) s += ShortDot(S + dr + 1, S + dj + (j - r) + 1, m);
        S[dj + (j - r)] -= s;
      }
      double ajj = S[dj];
      for (int32_t r = tj; r < j; ++r) {
        double g = S[dj + (j - r)];
        double l = g / PivotDivisor(pivots[r]);
        ajj -= g * l;
        S[dj + (j - r)] = l;
      }
      S[dj] = ajj;
      pivots[j] = ajj;
    }
    a = e + 1;
  }
}

using ReduceFn = void (*)(const TColumnView&, int32_t, int32_t, const TTargetColumns&);
using FactorFn = void (*)(const TColumnView&, int32_t, int32_t, double*);
using DotFn = double (*)(const double*, const double*, int64_t);

struct Kernels {
  ReduceFn reduce;
  FactorFn factor;
  DotFn dot;
  const char* name;
};

__attribute__((target("avx512f"))) void Reduce512(const TColumnView& v, int32_t a, int32_t b,
                                                  const TTargetColumns& t) {
  ReduceTargetsT<V8, 8, 4, 4>(v, a, b, t);
}
__attribute__((target("avx512f"))) void Factor512(const TColumnView& v, int32_t p, int32_t q,
                                                  double* d) {
  FactorColumnsT<V8, 8, 4, 4>(v, p, q, d);
}
__attribute__((target("avx512f"))) double Dot512(const double* a, const double* b, int64_t n) {
  return DotRunT<V8, 8>(a, b, n);
}

__attribute__((target("avx2,fma"))) void Reduce256(const TColumnView& v, int32_t a, int32_t b,
                                                   const TTargetColumns& t) {
  ReduceTargetsT<V4, 4, 2, 4>(v, a, b, t);
}
__attribute__((target("avx2,fma"))) void Factor256(const TColumnView& v, int32_t p, int32_t q,
                                                   double* d) {
  FactorColumnsT<V4, 4, 2, 4>(v, p, q, d);
}
__attribute__((target("avx2,fma"))) double Dot256(const double* a, const double* b, int64_t n) {
  return DotRunT<V4, 4>(a, b, n);
}

void Reduce128(const TColumnView& v, int32_t a, int32_t b, const TTargetColumns& t) {
  ReduceTargetsT<V2, 2, 2, 4>(v, a, b, t);
}
void Factor128(const TColumnView& v, int32_t p, int32_t q, double* d) {
  FactorColumnsT<V2, 2, 2, 4>(v, p, q, d);
}
double Dot128(const double* a, const double* b, int64_t n) { return DotRunT<V2, 2>(a, b, n); }

const Kernels& Pick() {
  static const Kernels k = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return Kernels{Reduce512, Factor512, Dot512, "avx512f"};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      return Kernels{Reduce256, Factor256, Dot256, "avx2"};
    return Kernels{Reduce128, Factor128, Dot128, "sse2"};
  }();
  return k;
}

}  // namespace

void ReduceTargets(const TColumnView& v, int32_t rowFirst, int32_t rowLast,
                   const TTargetColumns& t) {
  if (rowFirst <= rowLast && t.Count > 0) Pick().reduce(v, rowFirst, rowLast, t);
}

void FactorColumns(const TColumnView& v, int32_t p, int32_t q, double* pivots) {
  if (p <= q) Pick().factor(v, p, q, pivots);
}

double DotRun(const double* a, const double* b, int64_t n) {
  return n > 0 ? Pick().dot(a, b, n) : 0.0;
}

const char* KernelName() { return Pick().name; }

}  // namespace solver
