// Multiply-add contraction is allowed here only, as in the profile kernels.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=fast")
#endif

#include "solver/FrontKernel.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "solver/KernelVector.h"
#include "solver/ProfileKernel.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

// Columns eliminated before the trailing part takes their update.
constexpr int32_t kPanel = 48;

// y[i] -= a x[i], i < n.
template <class V, int W>
KORVAN_INLINE void SubtractScaled(double* y, const double* x, double a, int64_t n) {
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V xv, yv;
    std::memcpy(&xv, x + i, sizeof(V));
    std::memcpy(&yv, y + i, sizeof(V));
    yv -= xv * a;
    std::memcpy(y + i, &yv, sizeof(V));
  }
  for (; i < n; ++i) y[i] -= x[i] * a;
}

// The columns k0 .. k1 - 1 (rows k0 .. m - 1), given that every column
// before k0 has updated them: each column reduces the later ones of the
// panel, then is divided by its pivot.
template <class V, int W>
KORVAN_INLINE void FactorPanel(double* F, int64_t m, int32_t k0, int32_t k1, double* pivots) {
  for (int32_t k = k0; k < k1; ++k) {
    double* fk = F + k * m;
    const double d = fk[k];
    pivots[k] = d;
    const double dd = PivotDivisor(d);
    for (int32_t j = k + 1; j < k1; ++j) SubtractScaled<V, W>(F + j * m + j, fk + j, fk[j] / dd, m - j);
    int64_t i = k + 1;
    for (; i + W <= m; i += W) {
      V x;
      std::memcpy(&x, fk + i, sizeof(V));
      x /= dd;
      std::memcpy(fk + i, &x, sizeof(V));
    }
    for (; i < m; ++i) fk[i] /= dd;
  }
}

// U(i, j) -= sum over k < kc of L(i, k) W(j, k) for rows i0 .. i0 + R W - 1
// and C columns from j0, in registers; rows above a column's own are left
// alone.
template <class V, int W, int R, int C>
KORVAN_INLINE void Tile(double* U, int64_t ldu, const double* L, int64_t ldl, const double* Wt, int64_t ldw, int32_t kc,
                        int32_t i0, int32_t j0) {
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] = V{};
  const double* l = L + i0;
  const double* w = Wt + j0;
  for (int32_t k = 0; k < kc; ++k, l += ldl, w += ldw) {
    V lv[R];
    KORVAN_UNROLL for (int r = 0; r < R; ++r) std::memcpy(&lv[r], l + r * W, sizeof(V));
    KORVAN_UNROLL for (int c = 0; c < C; ++c) {
      const double x = w[c];
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] += lv[r] * x;
    }
  }
  KORVAN_UNROLL for (int c = 0; c < C; ++c) {
    double* u = U + (j0 + c) * ldu + i0;
    if (i0 >= j0 + C) {
      KORVAN_UNROLL for (int r = 0; r < R; ++r) {
        V uv;
        std::memcpy(&uv, u + r * W, sizeof(V));
        uv -= acc[r][c];
        std::memcpy(u + r * W, &uv, sizeof(V));
      }
    } else {
      for (int q = 0; q < R * W; ++q)
        if (i0 + q >= j0 + c) u[q] -= acc[q / W][c][q % W];
    }
  }
}

// The same for any rows and columns, term by term.
KORVAN_INLINE void Terms(double* U, int64_t ldu, const double* L, int64_t ldl, const double* Wt, int64_t ldw,
                         int32_t kc, int32_t i0, int32_t i1, int32_t j0, int32_t j1) {
  for (int32_t j = j0; j < j1; ++j)
    for (int32_t i = std::max(i0, j); i < i1; ++i) {
      double s = 0;
      for (int32_t k = 0; k < kc; ++k) s += L[i + k * ldl] * Wt[j + k * ldw];
      U[i + j * ldu] -= s;
    }
}

// The rows j0 .. m2 - 1 of C columns from j0: whole tiles of R vectors,
// then of two and of one vector, and the last rows term by term.
template <class V, int W, int C, int R = 2>
KORVAN_INLINE void Columns(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl, const double* Wt,
                           int64_t ldw, int32_t kc, int32_t j0) {
  int32_t i0 = j0;
  if constexpr (R > 2)
    for (; i0 + R * W <= m2; i0 += R * W) Tile<V, W, R, C>(U, ldu, L, ldl, Wt, ldw, kc, i0, j0);
  for (; i0 + 2 * W <= m2; i0 += 2 * W) Tile<V, W, 2, C>(U, ldu, L, ldl, Wt, ldw, kc, i0, j0);
  if (i0 + W <= m2) {
    Tile<V, W, 1, C>(U, ldu, L, ldl, Wt, ldw, kc, i0, j0);
    i0 += W;
  }
  Terms(U, ldu, L, ldl, Wt, ldw, kc, i0, m2, j0, j0 + C);
}

// U(i, j) -= sum over k < kc of L(i, k) W(j, k), i >= j, i < m2, for the
// columns jFirst .. jLast - 1 (jFirst a multiple of kSchurGroup): groups of
// C columns from column 0 in tiles of R vectors of rows, single columns
// after the last whole group. Every term's sum runs over k in increasing
// order, whichever columns a call takes.
template <class V, int W, int C, int R>
KORVAN_INLINE void SchurColumnsT(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl, const double* Wt,
                                 int64_t ldw, int32_t kc, int32_t jFirst, int32_t jLast) {
  int32_t j0 = jFirst;
  for (; j0 + C <= std::min(m2, jLast); j0 += C) Columns<V, W, C, R>(U, ldu, m2, L, ldl, Wt, ldw, kc, j0);
  for (; j0 < jLast; ++j0) Columns<V, W, 1>(U, ldu, m2, L, ldl, Wt, ldw, kc, j0);
}

// Runs of the update's columns begin at multiples of this.
constexpr int32_t kSchurGroup = 8;

using PanelFn = void (*)(double*, int64_t, int32_t, int32_t, double*);
using SchurFn = void (*)(double*, int64_t, int32_t, const double*, int64_t, const double*, int64_t, int32_t, int32_t,
                         int32_t);

__attribute__((target("avx512f"))) void Panel512(double* F, int64_t m, int32_t k0, int32_t k1, double* p) {
  FactorPanel<V8, 8>(F, m, k0, k1, p);
}
__attribute__((target("avx512f"))) void Schur512(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl,
                                                 const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  // 24 accumulators of the 32 vector registers.
  SchurColumnsT<V8, 8, 8, 3>(U, ldu, m2, L, ldl, Wt, ldw, kc, j0, j1);
}
__attribute__((target("avx2,fma"))) void Panel256(double* F, int64_t m, int32_t k0, int32_t k1, double* p) {
  FactorPanel<V4, 4>(F, m, k0, k1, p);
}
__attribute__((target("avx2,fma"))) void Schur256(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl,
                                                  const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V4, 4, 4, 2>(U, ldu, m2, L, ldl, Wt, ldw, kc, j0, j1);
}
void Panel128(double* F, int64_t m, int32_t k0, int32_t k1, double* p) { FactorPanel<V2, 2>(F, m, k0, k1, p); }
void Schur128(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl, const double* Wt, int64_t ldw,
              int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V2, 2, 4, 2>(U, ldu, m2, L, ldl, Wt, ldw, kc, j0, j1);
}

// y[i] += a x[i], i < n.
template <class V, int W>
KORVAN_INLINE void AddScaled(double* y, const double* x, double a, int64_t n) {
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V xv, yv;
    std::memcpy(&xv, x + i, sizeof(V));
    std::memcpy(&yv, y + i, sizeof(V));
    yv += xv * a;
    std::memcpy(y + i, &yv, sizeof(V));
  }
  for (; i < n; ++i) y[i] += x[i] * a;
}

// work(i) += sum over k < nc of L(nc + i, k) y(k) for the rows i0 .. i1 - 1
// below a supernode's columns (block: its rows x columns by columns).
template <class V, int W>
KORVAN_INLINE void GatherRowsT(const double* block, int64_t m, int32_t nc, const double* yf, int64_t n, double* work,
                               int64_t i0, int64_t i1) {
  for (int32_t k = 0; k < nc; ++k) {
    const double* l = block + int64_t(k) * m + nc;
    const double* yk = yf + k * n;
    if (n == 1)
      AddScaled<V, W>(work + i0, l + i0, yk[0], i1 - i0);
    else
      for (int64_t i = i0; i < i1; ++i) AddScaled<V, W>(work + i * n, yk, l[i], n);
  }
}

// y(k) -= sum over i < m2 of L(nc + i, k) work(i) for the columns k0 .. k1 - 1.
template <class V, int W>
KORVAN_INLINE void ReduceColumnsT(const double* block, int64_t m, int32_t nc, double* yf, int64_t n,
                                  const double* work, int64_t m2, int32_t k0, int32_t k1) {
  for (int32_t k = k0; k < k1; ++k) {
    const double* l = block + int64_t(k) * m + nc;
    double* yk = yf + k * n;
    if (n == 1)
      yk[0] -= DotRunT<V, W>(l, work, m2);
    else
      for (int64_t i = 0; i < m2; ++i) SubtractScaled<V, W>(yk, work + i * n, l[i], n);
  }
}

using GatherFn = void (*)(const double*, int64_t, int32_t, const double*, int64_t, double*, int64_t, int64_t);
using ReduceFn = void (*)(const double*, int64_t, int32_t, double*, int64_t, const double*, int64_t, int32_t, int32_t);

__attribute__((target("avx512f"))) void Gather512(const double* b, int64_t m, int32_t nc, const double* y, int64_t n,
                                                  double* w, int64_t i0, int64_t i1) {
  GatherRowsT<V8, 8>(b, m, nc, y, n, w, i0, i1);
}
__attribute__((target("avx2,fma"))) void Gather256(const double* b, int64_t m, int32_t nc, const double* y, int64_t n,
                                                   double* w, int64_t i0, int64_t i1) {
  GatherRowsT<V4, 4>(b, m, nc, y, n, w, i0, i1);
}
void Gather128(const double* b, int64_t m, int32_t nc, const double* y, int64_t n, double* w, int64_t i0,
               int64_t i1) {
  GatherRowsT<V2, 2>(b, m, nc, y, n, w, i0, i1);
}
__attribute__((target("avx512f"))) void Reduce512(const double* b, int64_t m, int32_t nc, double* y, int64_t n,
                                                  const double* w, int64_t m2, int32_t k0, int32_t k1) {
  ReduceColumnsT<V8, 8>(b, m, nc, y, n, w, m2, k0, k1);
}
__attribute__((target("avx2,fma"))) void Reduce256(const double* b, int64_t m, int32_t nc, double* y, int64_t n,
                                                   const double* w, int64_t m2, int32_t k0, int32_t k1) {
  ReduceColumnsT<V4, 4>(b, m, nc, y, n, w, m2, k0, k1);
}
void Reduce128(const double* b, int64_t m, int32_t nc, double* y, int64_t n, const double* w, int64_t m2,
               int32_t k0, int32_t k1) {
  ReduceColumnsT<V2, 2>(b, m, nc, y, n, w, m2, k0, k1);
}

// Rows of a gather taken by one thread at a time; a multiple of every
// vector width, so that each row is reckoned alike in any run.
constexpr int64_t kGatherRun = 256;
// Columns of a reduction taken by one thread at a time.
constexpr int32_t kReduceRun = 16;

// The gather of a large supernode in runs of rows, the reduction in runs of
// columns, on the worker threads; each term is reckoned as on one thread.
void GatherRows(GatherFn fn, const double* block, int64_t m, int32_t nc, const double* yf, int64_t n, double* work) {
  const int64_t m2 = m - nc, runs = (m2 + kGatherRun - 1) / kGatherRun;
  const int32_t threads = ThreadsForWork(m2 * nc * n);
  auto run = [&](int64_t r) { fn(block, m, nc, yf, n, work, r * kGatherRun, std::min(m2, (r + 1) * kGatherRun)); };
  if (threads > 1)
    ParallelFor(runs, run, threads);
  else
    for (int64_t r = 0; r < runs; ++r) run(r);
}

void ReduceColumns(ReduceFn fn, const double* block, int64_t m, int32_t nc, double* yf, int64_t n, const double* work) {
  const int64_t m2 = m - nc;
  const int32_t threads = ThreadsForWork(m2 * nc * n);
  if (threads <= 1) {
    fn(block, m, nc, yf, n, work, m2, 0, nc);
    return;
  }
  ParallelFor((nc + kReduceRun - 1) / kReduceRun, [&](int64_t r) {
    fn(block, m, nc, yf, n, work, m2, int32_t(r) * kReduceRun, std::min(nc, int32_t(r + 1) * kReduceRun));
  }, threads);
}

// Rows below a supernode's columns gather into work, so that its block is
// read column by column, contiguously.
template <class V, int W>
KORVAN_INLINE void ForwardPassT(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart,
                                double* y, int32_t nv, std::vector<double>& work, const TPassRange& range,
                                GatherFn gather) {
  const int64_t n = nv;
  const int32_t last = range.Last < 0 ? s.SuperCount - 1 : range.Last;
  for (int32_t t = range.First; t <= last; ++t) {
    if (range.Skip && range.Skip[t]) continue;
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t), m2 = m - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor + blockStart[t];
    double* yf = y + int64_t(f) * n;
    for (int32_t k = 0; k < nc; ++k) {
      const double* l = block + int64_t(k) * m;
      const double* yk = yf + k * n;
      if (n == 1)
        SubtractScaled<V, W>(yf + k + 1, l + k + 1, yk[0], nc - k - 1);
      else
        for (int32_t i = k + 1; i < nc; ++i) SubtractScaled<V, W>(yf + i * n, yk, l[i], n);
    }
    if (m2 == 0) continue;
    work.assign(size_t(m2 * n), 0.0);
    GatherRows(gather, block, m, nc, yf, n, work.data());
    for (int32_t i = 0; i < m2; ++i) {
      const int32_t row = rows[nc + i];
      double* target = range.Outside >= 0 && row >= range.Outside ? range.Buffer + int64_t(range.Local[row]) * n
                                                                    : y + int64_t(row) * n;
      SubtractScaled<V, W>(target, work.data() + i * n, 1.0, n);
    }
  }
}

template <class V, int W>
KORVAN_INLINE void BackwardPassT(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart,
                                 double* y, int32_t nv, std::vector<double>& work, const TPassRange& range,
                                 ReduceFn reduce) {
  const int64_t n = nv;
  const int32_t last = range.Last < 0 ? s.SuperCount - 1 : range.Last;
  for (int32_t t = last; t >= range.First; --t) {
    if (range.Skip && range.Skip[t]) continue;
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t), m2 = m - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor + blockStart[t];
    double* yf = y + int64_t(f) * n;
    if (m2 > 0) {
      work.resize(size_t(m2 * n));
      for (int32_t i = 0; i < m2; ++i) std::copy_n(y + rows[nc + i] * n, n, work.data() + i * n);
      ReduceColumns(reduce, block, m, nc, yf, n, work.data());
    }
    for (int32_t k = nc - 1; k >= 0; --k) {
      const double* l = block + int64_t(k) * m;
      double* yk = yf + k * n;
      if (n == 1)
        yk[0] -= DotRunT<V, W>(l + k + 1, yf + k + 1, nc - k - 1);
      else
        for (int32_t i = k + 1; i < nc; ++i) SubtractScaled<V, W>(yk, yf + i * n, l[i], n);
    }
  }
}

using PassFn = void (*)(const TSupernodalStructure&, const double*, const int64_t*, double*, int32_t,
                        std::vector<double>&, const TPassRange&);

__attribute__((target("avx512f"))) void Forward512(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                   double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V8, 8>(s, f, b, y, n, w, r, Gather512);
}
__attribute__((target("avx512f"))) void Backward512(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                    double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V8, 8>(s, f, b, y, n, w, r, Reduce512);
}
__attribute__((target("avx2,fma"))) void Forward256(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                    double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V4, 4>(s, f, b, y, n, w, r, Gather256);
}
__attribute__((target("avx2,fma"))) void Backward256(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                     double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V4, 4>(s, f, b, y, n, w, r, Reduce256);
}
void Forward128(const TSupernodalStructure& s, const double* f, const int64_t* b, double* y, int32_t n,
                std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V2, 2>(s, f, b, y, n, w, r, Gather128);
}
void Backward128(const TSupernodalStructure& s, const double* f, const int64_t* b, double* y, int32_t n,
                 std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V2, 2>(s, f, b, y, n, w, r, Reduce128);
}

// Multiply-adds of one task of the update.
constexpr int64_t kTaskWork = int64_t(1) << 18;

}  // namespace

void FactorFront(double* F, int64_t m, int32_t nc, double* pivots) {
  // The vector unit the profile kernels use, so that one choice (and the
  // tests' SelectKernel) holds for both solvers.
  const std::string_view unit = KernelName();
  const PanelFn panel = unit == "avx512f" ? Panel512 : unit == "avx2" ? Panel256 : Panel128;
  const SchurFn schur = unit == "avx512f" ? Schur512 : unit == "avx2" ? Schur256 : Schur128;
  std::vector<double> w;
  std::vector<int32_t> cuts;
  for (int32_t k0 = 0; k0 < nc; k0 += kPanel) {
    const int32_t k1 = std::min(nc, k0 + kPanel), kc = k1 - k0;
    panel(F, m, k0, k1, pivots);
    const int32_t m2 = int32_t(m - k1);
    if (m2 <= 0) continue;
    // W = L D of the panel's rows below it, the pivots taken as they divide.
    w.resize(size_t(m2) * size_t(kc));
    for (int32_t k = 0; k < kc; ++k) {
      const double dd = PivotDivisor(pivots[k0 + k]);
      const double* l = F + (k0 + k) * m + k1;
      double* wk = w.data() + int64_t(k) * m2;
      for (int32_t j = 0; j < m2; ++j) wk[j] = l[j] * dd;
    }
    // The update in runs of whole groups of columns, of about equal work;
    // the runs depend on the front alone.
    cuts.assign(1, 0);
    int64_t work = 0, total = 0;
    for (int32_t j = 0; j < m2; ++j) {
      work += int64_t(m2 - j) * kc;
      if (work >= kTaskWork && (j + 1) % kSchurGroup == 0) {
        cuts.push_back(j + 1);
        total += work;
        work = 0;
      }
    }
    total += work;
    if (cuts.back() < m2) cuts.push_back(m2);
    double* U = F + k1 + k1 * m;
    const double* L = F + k1 + k0 * m;
    ParallelFor(int64_t(cuts.size()) - 1,
                [&](int64_t t) { schur(U, m, m2, L, m, w.data(), m2, kc, cuts[size_t(t)], cuts[size_t(t) + 1]); },
                ThreadsForWork(total));
  }
}

void ForwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                 int32_t n, std::vector<double>& work, const TPassRange& range) {
  const std::string_view unit = KernelName();
  const PassFn pass = unit == "avx512f" ? Forward512 : unit == "avx2" ? Forward256 : Forward128;
  pass(s, factor, blockStart, y, n, work, range);
}

void BackwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                  int32_t n, std::vector<double>& work, const TPassRange& range) {
  const std::string_view unit = KernelName();
  const PassFn pass = unit == "avx512f" ? Backward512 : unit == "avx2" ? Backward256 : Backward128;
  pass(s, factor, blockStart, y, n, work, range);
}

}  // namespace solver
