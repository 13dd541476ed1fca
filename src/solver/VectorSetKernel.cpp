// Multiply-add contraction as in the other kernels: each sum below is one
// chain in a fixed order.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=fast")
#endif

#include "solver/VectorSetKernel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "solver/KernelVector.h"
#include "solver/ProfileKernel.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

// Equations of one partial projection; the partials are added in order.
constexpr int32_t kSlice = 2048;
// Equations read at a time for one tile of a projection.
constexpr int32_t kSubSlice = 256;
// Equations of one task of a transformation.
constexpr int32_t kRowsPerTask = 64;

template <class V>
struct TNarrower;
template <>
struct TNarrower<V8> {
  using T = V4;
};
template <>
struct TNarrower<V4> {
  using T = V2;
};
template <>
struct TNarrower<V2> {
  using T = double;
};

// P(j, i ..) += sum over e in [e0, e1) of V(e, j) U(e, i ..) for the rows
// j = jb .. jb + m - 1 and C W columns from i; U holds un values an
// equation, V vn, P pn a row.
template <class V, int W, int R, int C>
KORVAN_INLINE void CrossTile(const double* U, int32_t un, const double* Vs, int32_t vn, int32_t e0, int32_t e1,
                             int32_t jb, int32_t m, int32_t i, int32_t pn, double* P) {
  int32_t j[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) j[r] = jb + (r < m ? r : m - 1);
  V c[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int u = 0; u < C; ++u)
    std::memcpy(&c[r][u], P + int64_t(j[r]) * pn + i + u * W, sizeof(V));
  for (int32_t e = e0; e < e1; ++e) {
    const double* ue = U + int64_t(e) * un + i;
    const double* ve = Vs + int64_t(e) * vn;
    V x[C];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&x[u], ue + u * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = ve[j[r]];
      KORVAN_UNROLL for (int u = 0; u < C; ++u) c[r][u] += f * x[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r)
    if (r < m)
      KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(P + int64_t(j[r]) * pn + i + u * W, &c[r][u], sizeof(V));
}

template <class V, int W, int R, int C>
KORVAN_INLINE void ProjectTile(const double* U, const double* Vs, int32_t e0, int32_t e1, int32_t n, int32_t jb,
                               int32_t m, int32_t i, double* P) {
  CrossTile<V, W, R, C>(U, n, Vs, n, e0, e1, jb, m, i, n, P);
}

// Every tile of the columns from i on whose rows reach i .. (j <= column).
template <class V, int W, int R>
KORVAN_INLINE void ProjectStrips(const double* U, const double* Vs, int32_t e0, int32_t e1, int32_t n, int32_t i,
                                 double* P) {
  for (; n - i >= 2 * W; i += 2 * W)
    for (int32_t jb = 0; jb < i + 2 * W; jb += R)
      ProjectTile<V, W, R, 2>(U, Vs, e0, e1, n, jb, std::min<int32_t>(R, n - jb), i, P);
  if (n - i >= W) {
    for (int32_t jb = 0; jb < i + W; jb += R) ProjectTile<V, W, R, 1>(U, Vs, e0, e1, n, jb, std::min<int32_t>(R, n - jb), i, P);
    i += W;
  }
  if constexpr (W > 1)
    if (i < n) ProjectStrips<typename TNarrower<V>::T, W / 2, R>(U, Vs, e0, e1, n, i, P);
}

template <class V, int W, int R>
KORVAN_INLINE void ProjectSliceT(const double* U, const double* Vs, int32_t e0, int32_t e1, int32_t n, double* P) {
  for (int32_t s = e0; s < e1; s += kSubSlice) ProjectStrips<V, W, R>(U, Vs, s, std::min(e1, s + kSubSlice), n, 0, P);
}

// out(r, j ..) = sum over i of X(e0 + r, i) T(i, j ..) for R rows and C W
// columns from j.
template <class V, int W, int R, int C>
KORVAN_INLINE void TransformTile(const double* X, int32_t e0, int32_t m, int32_t n, const double* T, int32_t j,
                                 double* out) {
  const double* x[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) x[r] = X + int64_t(e0 + (r < m ? r : m - 1)) * n;
  V c[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int u = 0; u < C; ++u) c[r][u] = V{};
  for (int32_t i = 0; i < n; ++i) {
    V t[C];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&t[u], T + int64_t(i) * n + j + u * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = x[r][i];
      KORVAN_UNROLL for (int u = 0; u < C; ++u) c[r][u] += f * t[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r)
    if (r < m)
      KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(out + int64_t(r) * n + j + u * W, &c[r][u], sizeof(V));
}

template <class V, int W, int R>
KORVAN_INLINE void TransformStrips(const double* X, int32_t e0, int32_t m, int32_t n, const double* T, int32_t j,
                                   double* out) {
  for (; n - j >= 2 * W; j += 2 * W) TransformTile<V, W, R, 2>(X, e0, m, n, T, j, out);
  if (n - j >= W) {
    TransformTile<V, W, R, 1>(X, e0, m, n, T, j, out);
    j += W;
  }
  if constexpr (W > 1)
    if (j < n) TransformStrips<typename TNarrower<V>::T, W / 2, R>(X, e0, m, n, T, j, out);
}

// Rows e0 .. e1 - 1 of X through T, R rows at a time by way of out (R x n).
template <class V, int W, int R>
KORVAN_INLINE void TransformRowsT(double* X, int32_t e0, int32_t e1, int32_t n, const double* T, double* out) {
  for (int32_t e = e0; e < e1; e += R) {
    const int32_t m = std::min<int32_t>(R, e1 - e);
    TransformStrips<V, W, R>(X, e, m, n, T, 0, out);
    std::memcpy(X + int64_t(e) * n, out, sizeof(double) * size_t(m) * size_t(n));
  }
}

// Every tile of P(j, i ..) += sum over e of V(e, j) U(e, i ..) for the m
// rows j < m and the columns from i on (n of them, U holding n values an
// equation, V vn).
template <class V, int W, int R>
KORVAN_INLINE void CrossStrips(const double* U, int32_t n, const double* Vs, int32_t vn, int32_t m, int32_t e0,
                               int32_t e1, int32_t i, double* P) {
  for (; n - i >= 2 * W; i += 2 * W)
    for (int32_t jb = 0; jb < m; jb += R)
      CrossTile<V, W, R, 2>(U, n, Vs, vn, e0, e1, jb, std::min<int32_t>(R, m - jb), i, n, P);
  if (n - i >= W) {
    for (int32_t jb = 0; jb < m; jb += R)
      CrossTile<V, W, R, 1>(U, n, Vs, vn, e0, e1, jb, std::min<int32_t>(R, m - jb), i, n, P);
    i += W;
  }
  if constexpr (W > 1)
    if (i < n) CrossStrips<typename TNarrower<V>::T, W / 2, R>(U, n, Vs, vn, m, e0, e1, i, P);
}

template <class V, int W, int R>
KORVAN_INLINE void CrossSliceT(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n, int32_t e0,
                               int32_t e1, double* P) {
  for (int32_t s = e0; s < e1; s += kSubSlice) CrossStrips<V, W, R>(Y, n, X, ldx, m, s, std::min(e1, s + kSubSlice), 0, P);
}

// Y(e0 + r, j ..) -= sum over l < m of X(e0 + r, l) P(l, j ..) for R rows (k
// real) and C W columns from j, l increasing; X holds ldx values an
// equation, Y and P n.
template <class V, int W, int R, int C>
KORVAN_INLINE void SubtractTile(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t e0,
                                int32_t k, int32_t j, double* Y) {
  const double* x[R];
  double* y[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const int32_t e = e0 + (r < k ? r : k - 1);
    x[r] = X + int64_t(e) * ldx;
    y[r] = Y + int64_t(e) * n + j;
  }
  V c[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int u = 0; u < C; ++u)
    std::memcpy(&c[r][u], y[r] + u * W, sizeof(V));
  for (int32_t l = 0; l < m; ++l) {
    V t[C];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&t[u], P + int64_t(l) * n + j + u * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = x[r][l];
      KORVAN_UNROLL for (int u = 0; u < C; ++u) c[r][u] -= f * t[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r)
    if (r < k)
      KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(y[r] + u * W, &c[r][u], sizeof(V));
}

template <class V, int W, int R>
KORVAN_INLINE void SubtractStrips(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t e0,
                                  int32_t k, int32_t j, double* Y) {
  for (; n - j >= 2 * W; j += 2 * W) SubtractTile<V, W, R, 2>(X, ldx, m, P, n, e0, k, j, Y);
  if (n - j >= W) {
    SubtractTile<V, W, R, 1>(X, ldx, m, P, n, e0, k, j, Y);
    j += W;
  }
  if constexpr (W > 1)
    if (j < n) SubtractStrips<typename TNarrower<V>::T, W / 2, R>(X, ldx, m, P, n, e0, k, j, Y);
}

template <class V, int W, int R>
KORVAN_INLINE void SubtractRowsT(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t e0,
                                 int32_t e1, double* Y) {
  for (int32_t e = e0; e < e1; e += R) SubtractStrips<V, W, R>(X, ldx, m, P, n, e, std::min<int32_t>(R, e1 - e), 0, Y);
}

// Y(e, .) = d(e) X(e, .) for the rows e0 .. e1 - 1, whole vectors of W
// values, then single ones: one multiply each term, in any unit.
template <class V, int W>
KORVAN_INLINE void ScaleRowsT(const double* d, int32_t e0, int32_t e1, int32_t n, const double* X, double* Y) {
  for (int32_t e = e0; e < e1; ++e) {
    const double f = d[e];
    const double* x = X + int64_t(e) * n;
    double* y = Y + int64_t(e) * n;
    int32_t v = 0;
    for (; v + W <= n; v += W) {
      V t;
      std::memcpy(&t, x + v, sizeof(V));
      t *= f;
      std::memcpy(y + v, &t, sizeof(V));
    }
    for (; v < n; ++v) y[v] = f * x[v];
  }
}

// The widest unit takes a set whose last register is a part (n not a
// multiple of 8) with that part in the tiles of the whole registers before
// it, rather than in strips of narrower vectors that each read the run of
// equations again. Every term's sum is the chain the narrower strips
// reckon, so the results are the same to the bit.
#define KORVAN_SET_512 __attribute__((target("avx512f")))

KORVAN_SET_512 KORVAN_INLINE V8 LoadSetPart(const double* p, __mmask8 part) { return _mm512_maskz_loadu_pd(part, p); }
KORVAN_SET_512 KORVAN_INLINE void StoreSetPart(double* p, __mmask8 part, V8 x) { _mm512_mask_storeu_pd(p, part, x); }

// The columns of a set whose last register is a part: strips of two whole
// registers up to split, then one strip of C whole registers (none, one or
// two) and the part.
struct TSetStrips {
  int32_t split;
  int32_t whole;
  __mmask8 part;
};
inline TSetStrips SetStrips(int32_t n) {
  const int32_t registers = n / 8, whole = registers == 0 ? 0 : registers % 2 == 1 ? 1 : 2;
  return {8 * (registers - whole), whole, __mmask8((1u << (n % 8)) - 1)};
}

// CrossTile of R rows from jb (m of them real) for the C whole registers
// from i and the part after them.
template <int R, int C>
KORVAN_SET_512 KORVAN_INLINE void CrossMixedTile(const double* U, int32_t un, const double* Vs, int32_t vn, int32_t e0,
                                                int32_t e1, int32_t jb, int32_t m, int32_t i, int32_t pn,
                                                __mmask8 part, double* P) {
  int32_t j[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) j[r] = jb + (r < m ? r : m - 1);
  V8 c[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const double* pr = P + int64_t(j[r]) * pn + i;
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&c[r][u], pr + u * 8, sizeof(V8));
    c[r][C] = LoadSetPart(pr + C * 8, part);
  }
  for (int32_t e = e0; e < e1; ++e) {
    const double* ue = U + int64_t(e) * un + i;
    const double* ve = Vs + int64_t(e) * vn;
    V8 x[C + 1];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&x[u], ue + u * 8, sizeof(V8));
    x[C] = LoadSetPart(ue + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = ve[j[r]];
      KORVAN_UNROLL for (int u = 0; u <= C; ++u) c[r][u] += f * x[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    if (r >= m) break;
    double* pr = P + int64_t(j[r]) * pn + i;
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(pr + u * 8, &c[r][u], sizeof(V8));
    StoreSetPart(pr + C * 8, part, c[r][C]);
  }
}

// ProjectTile of R rows from jb (all of them real) for the C whole registers
// from i and the part after them.
template <int R, int C>
KORVAN_SET_512 KORVAN_INLINE void ProjectMixedTile(const double* U, const double* Vs, int32_t e0, int32_t e1,
                                                  int32_t n, int32_t jb, int32_t i, __mmask8 part, double* P) {
  CrossMixedTile<R, C>(U, n, Vs, n, e0, e1, jb, R, i, n, part, P);
}

// The last rows, fewer than eight from jb, for the part alone.
KORVAN_SET_512 KORVAN_INLINE void ProjectPartRows(const double* U, const double* Vs, int32_t e0, int32_t e1, int32_t n,
                                                 int32_t jb, __mmask8 part, double* P) {
  switch (n - jb) {
    case 1: ProjectMixedTile<1, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    case 2: ProjectMixedTile<2, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    case 3: ProjectMixedTile<3, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    case 4: ProjectMixedTile<4, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    case 5: ProjectMixedTile<5, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    case 6: ProjectMixedTile<6, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
    default: ProjectMixedTile<7, 0>(U, Vs, e0, e1, n, jb, jb, part, P); break;
  }
}

// The last strip, C whole registers from split and the part: every row
// above it, then the rows within it from their own register on, so that
// no tile reckons terms below the diagonal there.
template <int C>
KORVAN_SET_512 KORVAN_INLINE void ProjectLastStrip(const double* U, const double* Vs, int32_t e0, int32_t e1,
                                                  int32_t n, int32_t split, __mmask8 part, double* P) {
  for (int32_t jb = 0; jb < split; jb += 8) ProjectMixedTile<8, C>(U, Vs, e0, e1, n, jb, split, part, P);
  if constexpr (C >= 1) ProjectMixedTile<8, C>(U, Vs, e0, e1, n, split, split, part, P);
  if constexpr (C >= 2) ProjectMixedTile<8, C - 1>(U, Vs, e0, e1, n, split + 8, split + 8, part, P);
  ProjectPartRows(U, Vs, e0, e1, n, split + 8 * C, part, P);
}

KORVAN_SET_512 KORVAN_INLINE void ProjectMixedStrips(const double* U, const double* Vs, int32_t e0, int32_t e1,
                                                    int32_t n, const TSetStrips& s, double* P) {
  for (int32_t i = 0; i < s.split; i += 16)
    for (int32_t jb = 0; jb < i + 16; jb += 8) ProjectTile<V8, 8, 8, 2>(U, Vs, e0, e1, n, jb, 8, i, P);
  if (s.whole == 0)
    ProjectLastStrip<0>(U, Vs, e0, e1, n, s.split, s.part, P);
  else if (s.whole == 1)
    ProjectLastStrip<1>(U, Vs, e0, e1, n, s.split, s.part, P);
  else
    ProjectLastStrip<2>(U, Vs, e0, e1, n, s.split, s.part, P);
}

// TransformTile of R rows for the C whole registers from j and the part
// after them.
template <int R, int C>
KORVAN_SET_512 KORVAN_INLINE void TransformMixedTile(const double* X, int32_t e0, int32_t m, int32_t n, const double* T,
                                                    int32_t j, __mmask8 part, double* out) {
  const double* x[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) x[r] = X + int64_t(e0 + (r < m ? r : m - 1)) * n;
  V8 c[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int u = 0; u <= C; ++u) c[r][u] = V8{};
  for (int32_t i = 0; i < n; ++i) {
    const double* ti = T + int64_t(i) * n + j;
    V8 t[C + 1];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&t[u], ti + u * 8, sizeof(V8));
    t[C] = LoadSetPart(ti + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = x[r][i];
      KORVAN_UNROLL for (int u = 0; u <= C; ++u) c[r][u] += f * t[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    if (r >= m) break;
    double* o = out + int64_t(r) * n + j;
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(o + u * 8, &c[r][u], sizeof(V8));
    StoreSetPart(o + C * 8, part, c[r][C]);
  }
}

template <int R>
KORVAN_SET_512 KORVAN_INLINE void TransformMixedStrips(const double* X, int32_t e0, int32_t m, int32_t n,
                                                      const double* T, const TSetStrips& s, double* out) {
  for (int32_t j = 0; j < s.split; j += 16) TransformTile<V8, 8, R, 2>(X, e0, m, n, T, j, out);
  if (s.whole == 0)
    TransformMixedTile<R, 0>(X, e0, m, n, T, s.split, s.part, out);
  else if (s.whole == 1)
    TransformMixedTile<R, 1>(X, e0, m, n, T, s.split, s.part, out);
  else
    TransformMixedTile<R, 2>(X, e0, m, n, T, s.split, s.part, out);
}

// The overlaps with the rows jb < m, for each of the set's strips.
KORVAN_SET_512 KORVAN_INLINE void CrossMixedStrips(const double* U, int32_t n, const double* Vs, int32_t vn, int32_t m,
                                                  int32_t e0, int32_t e1, const TSetStrips& s, double* P) {
  for (int32_t i = 0; i < s.split; i += 16)
    for (int32_t jb = 0; jb < m; jb += 8)
      CrossTile<V8, 8, 8, 2>(U, n, Vs, vn, e0, e1, jb, std::min<int32_t>(8, m - jb), i, n, P);
  for (int32_t jb = 0; jb < m; jb += 8) {
    const int32_t rows = std::min<int32_t>(8, m - jb);
    if (s.whole == 0)
      CrossMixedTile<8, 0>(U, n, Vs, vn, e0, e1, jb, rows, s.split, n, s.part, P);
    else if (s.whole == 1)
      CrossMixedTile<8, 1>(U, n, Vs, vn, e0, e1, jb, rows, s.split, n, s.part, P);
    else
      CrossMixedTile<8, 2>(U, n, Vs, vn, e0, e1, jb, rows, s.split, n, s.part, P);
  }
}

// SubtractTile of R rows from e0 (k of them real) for the C whole registers
// from j and the part after them.
template <int R, int C>
KORVAN_SET_512 KORVAN_INLINE void SubtractMixedTile(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n,
                                                   int32_t e0, int32_t k, int32_t j, __mmask8 part, double* Y) {
  const double* x[R];
  double* y[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const int32_t e = e0 + (r < k ? r : k - 1);
    x[r] = X + int64_t(e) * ldx;
    y[r] = Y + int64_t(e) * n + j;
  }
  V8 c[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&c[r][u], y[r] + u * 8, sizeof(V8));
    c[r][C] = LoadSetPart(y[r] + C * 8, part);
  }
  for (int32_t l = 0; l < m; ++l) {
    const double* pl = P + int64_t(l) * n + j;
    V8 t[C + 1];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&t[u], pl + u * 8, sizeof(V8));
    t[C] = LoadSetPart(pl + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double f = x[r][l];
      KORVAN_UNROLL for (int u = 0; u <= C; ++u) c[r][u] -= f * t[u];
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    if (r >= k) break;
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(y[r] + u * 8, &c[r][u], sizeof(V8));
    StoreSetPart(y[r] + C * 8, part, c[r][C]);
  }
}

KORVAN_SET_512 KORVAN_INLINE void SubtractMixedStrips(const double* X, int32_t ldx, int32_t m, const double* P,
                                                     int32_t n, int32_t e0, int32_t k, const TSetStrips& s,
                                                     double* Y) {
  for (int32_t j = 0; j < s.split; j += 16) SubtractTile<V8, 8, 8, 2>(X, ldx, m, P, n, e0, k, j, Y);
  if (s.whole == 0)
    SubtractMixedTile<8, 0>(X, ldx, m, P, n, e0, k, s.split, s.part, Y);
  else if (s.whole == 1)
    SubtractMixedTile<8, 1>(X, ldx, m, P, n, e0, k, s.split, s.part, Y);
  else
    SubtractMixedTile<8, 2>(X, ldx, m, P, n, e0, k, s.split, s.part, Y);
}

using ProjectFn = void (*)(const double*, const double*, int32_t, int32_t, int32_t, double*);
using TransformFn = void (*)(double*, int32_t, int32_t, int32_t, const double*, double*);
using CrossFn = void (*)(const double*, int32_t, int32_t, const double*, int32_t, int32_t, int32_t, double*);
using SubtractFn = void (*)(const double*, int32_t, int32_t, const double*, int32_t, int32_t, int32_t, double*);
using ScaleFn = void (*)(const double*, int32_t, int32_t, int32_t, const double*, double*);

__attribute__((target("avx512f"))) void Scale512(const double* d, int32_t e0, int32_t e1, int32_t n, const double* X,
                                                 double* Y) {
  ScaleRowsT<V8, 8>(d, e0, e1, n, X, Y);
}
__attribute__((target("avx2,fma"))) void Scale256(const double* d, int32_t e0, int32_t e1, int32_t n, const double* X,
                                                  double* Y) {
  ScaleRowsT<V4, 4>(d, e0, e1, n, X, Y);
}
void Scale128(const double* d, int32_t e0, int32_t e1, int32_t n, const double* X, double* Y) {
  ScaleRowsT<V2, 2>(d, e0, e1, n, X, Y);
}

__attribute__((target("avx512f"))) void Project512(const double* U, const double* Vs, int32_t e0, int32_t e1,
                                                   int32_t n, double* P) {
  if (n % 8 == 0) {
    ProjectSliceT<V8, 8, 8>(U, Vs, e0, e1, n, P);
    return;
  }
  const TSetStrips strips = SetStrips(n);
  for (int32_t s = e0; s < e1; s += kSubSlice) ProjectMixedStrips(U, Vs, s, std::min(e1, s + kSubSlice), n, strips, P);
}
__attribute__((target("avx512f"))) void Transform512(double* X, int32_t e0, int32_t e1, int32_t n, const double* T,
                                                     double* out) {
  if (n % 8 == 0) {
    TransformRowsT<V8, 8, 8>(X, e0, e1, n, T, out);
    return;
  }
  const TSetStrips strips = SetStrips(n);
  for (int32_t e = e0; e < e1; e += 8) {
    const int32_t m = std::min<int32_t>(8, e1 - e);
    TransformMixedStrips<8>(X, e, m, n, T, strips, out);
    std::memcpy(X + int64_t(e) * n, out, sizeof(double) * size_t(m) * size_t(n));
  }
}
__attribute__((target("avx2,fma"))) void Project256(const double* U, const double* Vs, int32_t e0, int32_t e1,
                                                    int32_t n, double* P) {
  ProjectSliceT<V4, 4, 4>(U, Vs, e0, e1, n, P);
}
__attribute__((target("avx2,fma"))) void Transform256(double* X, int32_t e0, int32_t e1, int32_t n, const double* T,
                                                      double* out) {
  TransformRowsT<V4, 4, 4>(X, e0, e1, n, T, out);
}
void Project128(const double* U, const double* Vs, int32_t e0, int32_t e1, int32_t n, double* P) {
  ProjectSliceT<V2, 2, 4>(U, Vs, e0, e1, n, P);
}
void Transform128(double* X, int32_t e0, int32_t e1, int32_t n, const double* T, double* out) {
  TransformRowsT<V2, 2, 4>(X, e0, e1, n, T, out);
}

__attribute__((target("avx512f"))) void Cross512(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n,
                                                 int32_t e0, int32_t e1, double* P) {
  if (n % 8 == 0) {
    CrossSliceT<V8, 8, 8>(X, ldx, m, Y, n, e0, e1, P);
    return;
  }
  const TSetStrips strips = SetStrips(n);
  for (int32_t s = e0; s < e1; s += kSubSlice)
    CrossMixedStrips(Y, n, X, ldx, m, s, std::min(e1, s + kSubSlice), strips, P);
}
__attribute__((target("avx512f"))) void Subtract512(const double* X, int32_t ldx, int32_t m, const double* P,
                                                    int32_t n, int32_t e0, int32_t e1, double* Y) {
  if (n % 8 == 0) {
    SubtractRowsT<V8, 8, 8>(X, ldx, m, P, n, e0, e1, Y);
    return;
  }
  const TSetStrips strips = SetStrips(n);
  for (int32_t e = e0; e < e1; e += 8)
    SubtractMixedStrips(X, ldx, m, P, n, e, std::min<int32_t>(8, e1 - e), strips, Y);
}
__attribute__((target("avx2,fma"))) void Cross256(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n,
                                                  int32_t e0, int32_t e1, double* P) {
  CrossSliceT<V4, 4, 4>(X, ldx, m, Y, n, e0, e1, P);
}
__attribute__((target("avx2,fma"))) void Subtract256(const double* X, int32_t ldx, int32_t m, const double* P,
                                                     int32_t n, int32_t e0, int32_t e1, double* Y) {
  SubtractRowsT<V4, 4, 4>(X, ldx, m, P, n, e0, e1, Y);
}
void Cross128(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n, int32_t e0, int32_t e1, double* P) {
  CrossSliceT<V2, 2, 4>(X, ldx, m, Y, n, e0, e1, P);
}
void Subtract128(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t e0, int32_t e1,
                 double* Y) {
  SubtractRowsT<V2, 2, 4>(X, ldx, m, P, n, e0, e1, Y);
}

#undef KORVAN_SET_512

struct TSetKernels {
  ProjectFn project;
  TransformFn transform;
  CrossFn cross;
  SubtractFn subtract;
  ScaleFn scale;
  int32_t rows;
};

TSetKernels Chosen() {
  const std::string name = KernelName();
  if (name == "avx512f") return {Project512, Transform512, Cross512, Subtract512, Scale512, 8};
  if (name == "avx2") return {Project256, Transform256, Cross256, Subtract256, Scale256, 4};
  return {Project128, Transform128, Cross128, Subtract128, Scale128, 4};
}

}  // namespace

namespace {

// ProjectSets with V, or with d U when d is given; given Y too (and d), the
// projections of Y on U as well into RY.
void ProjectSetsOf(const double* U, const double* V, const double* d, int32_t neq, int32_t n, double* R,
                   const double* Y = nullptr, double* RY = nullptr) {
  const size_t square = size_t(n) * size_t(n);
  std::fill(R, R + square, 0.0);
  if (RY) std::fill(RY, RY + square, 0.0);
  if (neq <= 0 || n <= 0) return;
  const TSetKernels k = Chosen();
  const int32_t slices = (neq + kSlice - 1) / kSlice;
  const int32_t results = RY ? 2 : 1;
  std::vector<double> partial(size_t(slices) * size_t(results) * square, 0.0);
  ParallelFor(
      slices,
      [&](int64_t s) {
        const int32_t e0 = int32_t(s) * kSlice;
        const int32_t e1 = std::min(neq, e0 + kSlice);
        double* p = partial.data() + size_t(s) * size_t(results) * square;
        if (!d) {
          k.project(U, V, e0, e1, n, p);
          return;
        }
        // Each run of equations that one pass of the tiles takes is scaled
        // first where it stays in the cache, and handed to the very kernel
        // (the tiles' sums are the same, term by term, as those of the
        // whole set scaled before); Y's projections on the run while it is
        // there.
        std::vector<double> scaled(size_t(kSubSlice) * size_t(n));
        for (int32_t r = e0; r < e1; r += kSubSlice) {
          const int32_t count = std::min(e1, r + kSubSlice) - r;
          const double* u = U + int64_t(r) * n;
          if (Y) k.project(Y + int64_t(r) * n, u, 0, count, n, p + square);
          for (int32_t e = 0; e < count; ++e) {
            const double f = d[r + e];
            for (int32_t v = 0; v < n; ++v) scaled[size_t(e) * n + v] = f * u[int64_t(e) * n + v];
          }
          k.project(u, scaled.data(), 0, count, n, p);
        }
      },
      ThreadsForWork(int64_t(neq) * n * (n + 1) / 2 * results));
  for (int32_t s = 0; s < slices; ++s)
    for (int32_t t = 0; t < results; ++t) {
      const double* p = partial.data() + (size_t(s) * size_t(results) + size_t(t)) * square;
      double* to = t == 0 ? R : RY;
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = j; i < n; ++i) to[size_t(j) * n + i] += p[size_t(j) * n + i];
    }
}

}  // namespace

void ProjectSets(const double* U, const double* V, int32_t neq, int32_t n, double* R) {
  ProjectSetsOf(U, V, nullptr, neq, n, R);
}

void ProjectWeightedSets(const double* U, const double* d, int32_t neq, int32_t n, double* R) {
  ProjectSetsOf(U, U, d, neq, n, R);
}

void ProjectSetsAndWeighted(const double* Y, const double* U, const double* d, int32_t neq, int32_t n, double* R,
                            double* Rd) {
  ProjectSetsOf(U, U, d, neq, n, Rd, Y, R);
}

void TransformSet(double* X, int32_t first, int32_t last, int32_t n, const double* T) {
  if (last <= first || n <= 0) return;
  const TSetKernels k = Chosen();
  const int64_t tasks = (int64_t(last - first) + kRowsPerTask - 1) / kRowsPerTask;
  const int32_t threads =
      int32_t(std::min<int64_t>(ThreadsForWork(int64_t(last - first) * n * n), tasks));
  std::vector<double> out(size_t(std::max(threads, 1)) * size_t(k.rows) * size_t(n));
  std::atomic<int64_t> next{0};
  RunOnThreads(threads, [&](int32_t worker) {
    double* o = out.data() + size_t(worker) * size_t(k.rows) * size_t(n);
    for (int64_t t; (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks;) {
      const int32_t e0 = first + int32_t(t) * kRowsPerTask;
      k.transform(X, e0, std::min(last, e0 + kRowsPerTask), n, T, o);
    }
  });
}

namespace {

// ProjectCrossSets with Y, or with d Y when d is given.
void ProjectCrossSetsOf(const double* X, int32_t ldx, int32_t m, const double* d, const double* Y, int32_t n,
                        int32_t neq, double* P) {
  const size_t block = size_t(m) * size_t(n);
  std::fill(P, P + block, 0.0);
  if (neq <= 0 || m <= 0 || n <= 0) return;
  const TSetKernels k = Chosen();
  const int32_t slices = (neq + kSlice - 1) / kSlice;
  std::vector<double> partial(size_t(slices) * block, 0.0);
  ParallelFor(
      slices,
      [&](int64_t s) {
        const int32_t e0 = int32_t(s) * kSlice;
        const int32_t e1 = std::min(neq, e0 + kSlice);
        double* p = partial.data() + size_t(s) * block;
        if (!d) {
          k.cross(X, ldx, m, Y, n, e0, e1, p);
          return;
        }
        // As ProjectSetsOf: each run of equations that one pass of the
        // tiles takes is scaled first where it stays in the cache.
        std::vector<double> scaled(size_t(kSubSlice) * size_t(n));
        for (int32_t r = e0; r < e1; r += kSubSlice) {
          const int32_t count = std::min(e1, r + kSubSlice) - r;
          const double* u = Y + int64_t(r) * n;
          for (int32_t e = 0; e < count; ++e) {
            const double f = d[r + e];
            for (int32_t v = 0; v < n; ++v) scaled[size_t(e) * n + v] = f * u[int64_t(e) * n + v];
          }
          k.cross(X + int64_t(r) * ldx, ldx, m, scaled.data(), n, 0, count, p);
        }
      },
      ThreadsForWork(int64_t(neq) * m * n));
  for (int32_t s = 0; s < slices; ++s) {
    const double* p = partial.data() + size_t(s) * block;
    for (size_t i = 0; i < block; ++i) P[i] += p[i];
  }
}

}  // namespace

void ProjectCrossSets(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n, int32_t neq, double* P) {
  ProjectCrossSetsOf(X, ldx, m, nullptr, Y, n, neq, P);
}

void ProjectWeightedCrossSets(const double* X, int32_t ldx, int32_t m, const double* d, const double* Y, int32_t n,
                              int32_t neq, double* P) {
  ProjectCrossSetsOf(X, ldx, m, d, Y, n, neq, P);
}

void SubtractProducts(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t neq, double* Y) {
  if (neq <= 0 || m <= 0 || n <= 0) return;
  const TSetKernels k = Chosen();
  const int64_t tasks = (int64_t(neq) + kRowsPerTask - 1) / kRowsPerTask;
  const int32_t threads = int32_t(std::min<int64_t>(ThreadsForWork(int64_t(neq) * m * n), tasks));
  std::atomic<int64_t> next{0};
  RunOnThreads(threads, [&](int32_t) {
    for (int64_t t; (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks;) {
      const int32_t e0 = int32_t(t) * kRowsPerTask;
      k.subtract(X, ldx, m, P, n, e0, std::min(neq, e0 + kRowsPerTask), Y);
    }
  });
}

void ScaleSet(const double* d, int32_t neq, int32_t n, const double* X, double* Y) {
  constexpr int32_t kBlock = 4096;
  if (neq <= 0 || n <= 0) return;
  const TSetKernels k = Chosen();
  ParallelFor((int64_t(neq) + kBlock - 1) / kBlock, [&](int64_t b) {
    k.scale(d, int32_t(b) * kBlock, std::min<int32_t>(neq, int32_t(b + 1) * kBlock), n, X, Y);
  }, ThreadsForWork(int64_t(neq) * n));
}

}  // namespace solver
