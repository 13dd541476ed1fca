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
#ifndef KORVAN_PANEL
#define KORVAN_PANEL 96
#endif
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
  static thread_local std::vector<int32_t> started, late;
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

// acc[i][b] = sum over k < nk of l[k R + i] g[k ldg + b] for R rows and 2W
// targets: the rows' factors packed k by k, the targets' terms packed k by k.
template <class V, int W, int R>
KORVAN_INLINE void PackedProducts(const double* l, const double* g, int64_t ldg, int64_t nk,
                                  double* acc, int64_t ldacc) {
  V c[R][2];
  KORVAN_UNROLL for (int i = 0; i < R; ++i) c[i][0] = V{}, c[i][1] = V{};
  for (int64_t k = 0; k < nk; ++k) {
    V g0, g1;
    std::memcpy(&g0, g + k * ldg, sizeof(V));
    std::memcpy(&g1, g + k * ldg + W, sizeof(V));
    KORVAN_UNROLL for (int i = 0; i < R; ++i) {
      const double x = l[k * R + i];
      c[i][0] += x * g0;
      c[i][1] += x * g1;
    }
  }
  KORVAN_UNROLL for (int i = 0; i < R; ++i) {
    std::memcpy(acc + i * ldacc, &c[i][0], sizeof(V));
    std::memcpy(acc + i * ldacc + W, &c[i][1], sizeof(V));
  }
}

template <class V, int W, int R>
KORVAN_INLINE void FactorColumnsT(const TColumnView& v, int32_t p, int32_t q, double* pivots) {
  constexpr int32_t kPanel = KORVAN_PANEL;
  constexpr int32_t kBlock = 2 * W;  // targets of one packed product
  double* S = v.S;
  int64_t origin[kPanel];
  int32_t top[kPanel];
  // Packed copies: gp holds the panel's reduced terms g(k, j) row by row
  // (k from the panel's highest row), lp the factors of a group of rows.
  // Kept between calls: the work memory of a panel is touched once, not
  // fetched fresh from the system for every run of columns.
  static thread_local std::vector<double> gp, lp, acc, w;
  for (int32_t a = p; a <= q;) {
    // A panel of about a quarter of the column height keeps the panel's own
    // triangle (single sums) small beside the packed products above it.
    const int32_t span = std::clamp(v.Len(a) / 4, 16, kPanel);
    const int32_t e = std::min(q, a + span - 1);
    const int32_t width = e - a + 1;
    const int32_t ld = (width + kBlock - 1) / kBlock * kBlock;
    int32_t rowFirst = a;
    for (int32_t j = a; j <= e; ++j) {
      origin[j - a] = v.Diag(j) + j;
      top[j - a] = v.Top(j);
      rowFirst = std::min(rowFirst, top[j - a]);
    }
    for (int32_t b = width; b < ld; ++b) top[b] = a;  // padding starts below every row
    // The panel's terms are first met in descending order, a line at a
    // time in each of its columns; bring them in as one ascending run.
    for (const double* x = S + v.Diag(a); x < S + v.Diag(e) + v.Len(e); x += 8)
      __builtin_prefetch(x, 1, 3);
    const int32_t rows = a - rowFirst;
    w.assign(size_t(kPanel) * ld, 0.0);
    if (rows > 0) {
      // The rows above the panel in groups of R, in increasing order:
      // g(r, b) = a(r, b) - sum over k < r of L(k, r) g(k, b). A term outside
      // a column's profile is 0 in the packed copies, so every sum may run
      // over the same rows.
      gp.assign(size_t(rows) * ld, 0.0);
      lp.resize(size_t(rows) * R);
      acc.resize(size_t(R) * ld);
      // The panel's terms above the panel, row by row; each column is read
      // as one ascending run.
      for (int32_t b = 0; b < width; ++b) {
        const double* col = S + origin[b];  // term of row k at col[-k]
        for (int32_t k = a - 1; k >= std::max(rowFirst, top[b]); --k)
          gp[size_t(k - rowFirst) * ld + b] = col[-k];
      }
      for (int32_t r0 = rowFirst; r0 < a; r0 += R) {
        const int32_t n = std::min<int32_t>(R, a - r0);
        // The next group's columns are read next: have them on their way.
        if (r0 + R < a) {
          const int32_t last = std::min(a - 1, r0 + 2 * R - 1);
          for (const double* x = S + v.Diag(r0 + R); x < S + v.Diag(last) + v.Len(last); x += 8)
            __builtin_prefetch(x, 0, 3);
        }
        int32_t kLo = r0;
        for (int32_t i = 0; i < n; ++i) kLo = std::min(kLo, std::max(rowFirst, v.Top(r0 + i)));
        const int32_t nk = r0 - kLo;
        std::fill(lp.begin(), lp.begin() + int64_t(nk) * R, 0.0);
        for (int32_t i = 0; i < n; ++i) {
          const int32_t r = r0 + i;
          const double* col = S + v.Diag(r) + r;  // L(k, r) at col[-k]
          for (int32_t k = r0 - 1; k >= std::max(kLo, v.Top(r)); --k) lp[size_t(k - kLo) * R + i] = col[-k];
        }
        for (int32_t b0 = 0; b0 < ld; b0 += kBlock) {
          int32_t kb = r0;
          for (int32_t b = b0; b < b0 + kBlock; ++b) kb = std::min(kb, top[b]);
          kb = std::max(kb, kLo);
          if (kb >= r0) {
            for (int32_t i = 0; i < R; ++i)
              for (int32_t b = b0; b < b0 + kBlock; ++b) acc[size_t(i) * ld + b] = 0.0;
            continue;
          }
          PackedProducts<V, W, R>(lp.data() + size_t(kb - kLo) * R,
                                  gp.data() + size_t(kb - rowFirst) * ld + b0, ld, r0 - kb,
                                  acc.data() + b0, ld);
        }
        // The rows of the group one after the other: the rows above each
        // are final by then. Terms outside a column's profile stay 0.
        for (int32_t i = 0; i < n; ++i) {
          const int32_t r = r0 + i;
          const double* col = S + v.Diag(r) + r;
          double* ai = acc.data() + size_t(i) * ld;
          for (int32_t k = std::max(r0, v.Top(r)); k < r; ++k) {
            const double x = col[-k];
            const double* gk = gp.data() + size_t(k - rowFirst) * ld;
            for (int32_t b = 0; b < ld; b += W) {
              V av, gv;
              std::memcpy(&av, ai + b, sizeof(V));
              std::memcpy(&gv, gk + b, sizeof(V));
              av += x * gv;
              std::memcpy(ai + b, &av, sizeof(V));
            }
          }
          double* gr = gp.data() + size_t(r - rowFirst) * ld;
          for (int32_t b = 0; b < ld; b += W) {
            V av, gv;
            std::memcpy(&av, ai + b, sizeof(V));
            std::memcpy(&gv, gr + b, sizeof(V));
            gv -= av;
            std::memcpy(gr + b, &gv, sizeof(V));
          }
        }
      }
      // Back into the columns, each as one ascending run.
      for (int32_t b = 0; b < width; ++b) {
        double* col = S + origin[b];
        for (int32_t k = a - 1; k >= std::max(rowFirst, top[b]); --k)
          col[-k] = gp[size_t(k - rowFirst) * ld + b];
      }
      // The panel's own rows need the sums over the rows above the panel:
      // w(i, b) = sum over k < a of L(k, a + i) g(k, a + b), for i <= b.
      for (int32_t i0 = 0; i0 < width; i0 += R) {
        const int32_t n = std::min<int32_t>(R, width - i0);
        int32_t kLo = a;
        for (int32_t i = 0; i < n; ++i) kLo = std::min(kLo, std::max(rowFirst, top[i0 + i]));
        const int32_t nk = a - kLo;
        if (nk <= 0) continue;
        for (int32_t k = kLo; k < a; ++k) {
          const double d = 1.0 / PivotDivisor(pivots[k]);
          const double* gk = gp.data() + size_t(k - rowFirst) * ld + i0;
          double* lk = lp.data() + size_t(k - kLo) * R;
          for (int32_t i = 0; i < R; ++i) lk[i] = i < n ? gk[i] * d : 0.0;
        }
        for (int32_t b0 = i0 / kBlock * kBlock; b0 < ld; b0 += kBlock) {
          PackedProducts<V, W, R>(lp.data(), gp.data() + size_t(kLo - rowFirst) * ld + b0, ld, nk,
                                  acc.data() + b0, ld);
          for (int32_t i = 0; i < n; ++i)
            for (int32_t b = b0; b < b0 + kBlock; ++b)
              w[size_t(i0 + i) * ld + b] = acc[size_t(i) * ld + b];
        }
      }
    }
    // Inside the panel, column by column: rows of the panel, then the
    // division by the pivots and the new pivot.
    for (int32_t j = a; j <= e; ++j) {
      const int64_t dj = v.Diag(j);
      const int32_t tj = v.Top(j);
      for (int32_t r = std::max(a, tj); r < j; ++r) {
        const int64_t dr = v.Diag(r);
        const int32_t tr = v.Top(r);
        double s = w[size_t(r - a) * ld + size_t(j - a)];
        int64_t m = r - std::max({tr, tj, a});
        if (m > 24)
          s += DotRunT<V, W>(S + dr + 1, S + dj + (j - r) + 1, m);
        else if (m > 0)
          s += ShortDot(S + dr + 1, S + dj + (j - r) + 1, m);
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

// out[(r) ldo + (c - c0)] = sum over k < min(len r, len c) of L_r[k] G_c[k]
// for the parts r <= c, c0 <= c < c1; part i starts at ptr[i] and runs
// ptr[i + 1] - ptr[i] terms. Rows are packed R at a time, targets 2W at a
// time, both k by k, so that the sums are packed products.
template <class V, int W, int R>
KORVAN_INLINE void CouplingProductsT(const double* L, const double* G, const int32_t* ptr,
                                     int32_t c0, int32_t c1, double* out, int64_t ldo) {
  constexpr int32_t kBlock = 2 * W;
  auto len = [ptr](int32_t i) { return ptr[i + 1] - ptr[i]; };
  const int32_t nt = c1 - c0;
  const int32_t blocks = (nt + kBlock - 1) / kBlock;
  std::vector<int32_t> blockLen(size_t(blocks), 0);
  std::vector<int64_t> blockStart(size_t(blocks) + 1, 0);
  for (int32_t t = 0; t < blocks; ++t) {
    for (int32_t c = c0 + t * kBlock; c < std::min(c1, c0 + (t + 1) * kBlock); ++c)
      blockLen[t] = std::max(blockLen[t], len(c));
    blockStart[t + 1] = blockStart[t] + int64_t(blockLen[t]) * kBlock;
  }
  std::vector<double> pg(size_t(blockStart[blocks]), 0.0);
  for (int32_t t = 0; t < blocks; ++t)
    for (int32_t b = 0; b < kBlock && c0 + t * kBlock + b < c1; ++b) {
      const int32_t c = c0 + t * kBlock + b;
      for (int32_t k = 0; k < len(c); ++k) pg[size_t(blockStart[t] + int64_t(k) * kBlock + b)] = G[ptr[c] + k];
    }
  std::vector<double> pl, acc(static_cast<size_t>(R * kBlock));
  for (int32_t r0 = 0; r0 < c1; r0 += R) {
    const int32_t n = std::min<int32_t>(R, c1 - r0);
    int32_t maxLen = 0;
    for (int32_t i = 0; i < n; ++i) maxLen = std::max(maxLen, len(r0 + i));
    if (maxLen == 0) continue;
    pl.assign(size_t(maxLen) * R, 0.0);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t k = 0; k < len(r0 + i); ++k) pl[size_t(k) * R + i] = L[ptr[r0 + i] + k];
    for (int32_t t = std::max(0, (r0 - c0) / kBlock); t < blocks; ++t) {
      const int32_t nk = std::min(maxLen, blockLen[t]);
      const int32_t cFirst = c0 + t * kBlock;
      if (nk == 0 || cFirst + kBlock - 1 < r0) continue;
      PackedProducts<V, W, R>(pl.data(), pg.data() + blockStart[t], kBlock, nk, acc.data(), kBlock);
      for (int32_t i = 0; i < n; ++i)
        for (int32_t b = 0; b < kBlock && cFirst + b < c1; ++b)
          if (r0 + i <= cFirst + b) out[int64_t(r0 + i) * ldo + (cFirst + b - c0)] = acc[size_t(i) * kBlock + b];
    }
  }
}

using ReduceFn = void (*)(const TColumnView&, int32_t, int32_t, const TTargetColumns&);
using FactorFn = void (*)(const TColumnView&, int32_t, int32_t, double*);
using DotFn = double (*)(const double*, const double*, int64_t);
using CouplingFn = void (*)(const double*, const double*, const int32_t*, int32_t, int32_t, double*, int64_t);

struct Kernels {
  ReduceFn reduce;
  FactorFn factor;
  DotFn dot;
  CouplingFn coupling;
  const char* name;
};

__attribute__((target("avx512f"))) void Reduce512(const TColumnView& v, int32_t a, int32_t b,
                                                  const TTargetColumns& t) {
  ReduceTargetsT<V8, 8, 4, 4>(v, a, b, t);
}
__attribute__((target("avx512f"))) void Factor512(const TColumnView& v, int32_t p, int32_t q,
                                                  double* d) {
  FactorColumnsT<V8, 8, 8>(v, p, q, d);
}
__attribute__((target("avx512f"))) void Coupling512(const double* l, const double* g, const int32_t* p, int32_t c0,
                                  int32_t c1, double* o, int64_t ld) {
  CouplingProductsT<V8, 8, 8>(l, g, p, c0, c1, o, ld);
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
  FactorColumnsT<V4, 4, 4>(v, p, q, d);
}
__attribute__((target("avx2,fma"))) void Coupling256(const double* l, const double* g, const int32_t* p, int32_t c0,
                                  int32_t c1, double* o, int64_t ld) {
  CouplingProductsT<V4, 4, 4>(l, g, p, c0, c1, o, ld);
}
__attribute__((target("avx2,fma"))) double Dot256(const double* a, const double* b, int64_t n) {
  return DotRunT<V4, 4>(a, b, n);
}

void Reduce128(const TColumnView& v, int32_t a, int32_t b, const TTargetColumns& t) {
  ReduceTargetsT<V2, 2, 2, 4>(v, a, b, t);
}
void Factor128(const TColumnView& v, int32_t p, int32_t q, double* d) {
  FactorColumnsT<V2, 2, 4>(v, p, q, d);
}
void Coupling128(const double* l, const double* g, const int32_t* p, int32_t c0,
                                  int32_t c1, double* o, int64_t ld) {
  CouplingProductsT<V2, 2, 4>(l, g, p, c0, c1, o, ld);
}
double Dot128(const double* a, const double* b, int64_t n) { return DotRunT<V2, 2>(a, b, n); }

Kernels Best() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return Kernels{Reduce512, Factor512, Dot512, Coupling512, "avx512f"};
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    return Kernels{Reduce256, Factor256, Dot256, Coupling256, "avx2"};
  return Kernels{Reduce128, Factor128, Dot128, Coupling128, "sse2"};
}

Kernels& Pick() {
  static Kernels k = Best();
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

void CouplingProducts(const double* L, const double* G, const int32_t* ptr, int32_t c0, int32_t c1,
                      double* out, int64_t ldo) {
  if (c0 < c1) Pick().coupling(L, G, ptr, c0, c1, out, ldo);
}

double DotRun(const double* a, const double* b, int64_t n) {
  return n > 0 ? Pick().dot(a, b, n) : 0.0;
}

const char* KernelName() { return Pick().name; }

bool SelectKernel(const std::string& name) {
  __builtin_cpu_init();
  if (name == "avx512f" && __builtin_cpu_supports("avx512f")) {
    Pick() = Kernels{Reduce512, Factor512, Dot512, Coupling512, "avx512f"};
  } else if (name == "avx2" && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    Pick() = Kernels{Reduce256, Factor256, Dot256, Coupling256, "avx2"};
  } else if (name == "sse2") {
    Pick() = Kernels{Reduce128, Factor128, Dot128, Coupling128, "sse2"};
  } else if (name.empty()) {
    Pick() = Best();
  } else {
    return false;
  }
  return true;
}

}  // namespace solver
