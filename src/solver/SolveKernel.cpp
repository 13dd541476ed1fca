// Forward reduction and back-substitution of a set of vectors with the
// factors of a profile matrix, in groups of rows on worker threads. A row's
// sum runs in one fixed order whichever thread takes its group, so the
// solution is bit-identical for any number of threads. Multiply-add
// contraction as in the factorisation.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=fast")
#endif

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

// Columns (or rows) taken between waits for the rows they need.
constexpr int32_t kChunk = 64;
// Groups of rows in one task of a forward or backward pass: a task hands its
// rows over once, so that threads meet every few hundred thousand
// multiply-adds rather than every few thousand.
constexpr int32_t kSubgroups = 8;
// One vector has little work per row: its tasks take twice the rows, which
// halves the hand-overs (a column of about a thousand terms still reaches
// enough tasks to keep four threads going).
constexpr int32_t kSubgroupsOne = 2 * kSubgroups;
int32_t TaskGroups(int32_t n) { return n == 1 ? kSubgroupsOne : kSubgroups; }
// Below this many multiply-adds a pass runs on the calling thread alone:
// waking the workers would cost more than they save.
constexpr int64_t kThreadedWork = int64_t(1) << 20;
// Columns ahead whose factors a backward group asks for early.
constexpr int32_t kPrefetch = 24;

// Shared state of one forward or backward pass over rows first .. last.
class TSolveRun {
 public:
  // Tasks of taskRows rows (a whole number of groups of rowsPerGroup).
  TSolveRun(const TColumnView& v, int32_t first, int32_t last, double* x, int32_t n, int32_t rowsPerGroup,
            int32_t taskRows, int32_t threads, int32_t lowest)
      : view(v), first(first), last(last), lowest(lowest), x(x), n(n), rowsPerGroup(rowsPerGroup),
        taskRows(taskRows) {
    int32_t maxLen = 1;
    for (int32_t j = first; j <= last; ++j) maxLen = std::max(maxLen, v.Len(j));
    zeros.assign(size_t(maxLen) + kChunk, 0.0);
    groups = (last - first + taskRows) / taskRows;
    aboveGroups = (first - lowest + taskRows - 1) / taskRows;
    workSize = size_t(taskRows) * (2 * size_t(n) + kChunk);
    work.assign(size_t(std::max(threads, 1)) * workSize, 0.0);
    indexes.assign(size_t(std::max(threads, 1)) * kChunk, 0);
  }
  // Threads worth waking for a pass of these tasks: none beyond the tasks,
  // none while the work is small, and one more for every two tasks a column
  // reaches: a task waits for the last one above it before its own rows,
  // which is about a third of its work at that height, so more threads
  // than that spend their time waiting and waking one another.
  int32_t Threads(int32_t threads, int64_t tasks) const {
    const int64_t terms = int64_t(view.Ptr[last + 1 - view.Base]) - view.Ptr[first - view.Base];
    if (ForcedSharing) return int32_t(std::max<int64_t>(1, std::min<int64_t>(threads, tasks)));
    if (terms * n < kThreadedWork) return 1;
    const int64_t height = terms / (last - first + 1);
    return int32_t(std::max<int64_t>(1, std::min<int64_t>({threads, tasks, 1 + height / (2 * taskRows)})));
  }

  double* Work(int32_t worker) { return work.data() + size_t(worker) * workSize; }
  // The last column of the view reaching each row from lowest on: columns
  // by their tops, then the largest so far.
  void Reach() {
    reach.assign(size_t(last - lowest + 1), 0);
    for (int32_t c = first; c <= last; ++c) {
      int32_t& r = reach[size_t(view.Top(c) - lowest)];
      r = std::max(r, c);
    }
    for (size_t i = 1; i < reach.size(); ++i) reach[i] = std::max(reach[i], reach[i - 1]);
  }
  int32_t* Indexes(int32_t worker) { return indexes.data() + size_t(worker) * kChunk; }
  bool WaitFront(int32_t rows) {
    return signal.WaitUntil([&] { return front.load(std::memory_order_acquire) >= rows; }, stop);
  }
  bool WaitBack(int32_t row) {
    return signal.WaitUntil([&] { return back.load(std::memory_order_acquire) <= row; }, stop);
  }

  const TColumnView view;
  const int32_t first, last;
  const int32_t lowest;  // highest row the columns reach (backward)
  double* const x;
  const int32_t n;
  const int32_t rowsPerGroup;
  const int32_t taskRows;
  int32_t groups = 0;       // tasks of the rows first .. last
  int32_t aboveGroups = 0;  // tasks of the rows lowest .. first - 1 (backward)
  std::vector<double> zeros;
  std::vector<double> work;  // per worker: sums of the task's rows, their factors packed, further sums
  double* y = nullptr;       // the product's result
  size_t workSize = 0;
  std::vector<int32_t> indexes;  // per worker: the columns of the factors
  std::vector<int32_t> reach;  // backward: the last column reaching row lowest + i
  std::atomic<int32_t> front{0};  // forward: every row before it is final
  std::atomic<int32_t> back{0};   // backward: every row from it on is final
  std::atomic<int64_t> next{0};
  std::atomic<bool> stop{false};
  TProgressSignal signal;
};

// The next narrower vector type, down to one double.
template <class V>
struct THalf;
template <>
struct THalf<V8> {
  using T = V4;
};
template <>
struct THalf<V4> {
  using T = V2;
};
template <>
struct THalf<V2> {
  using T = double;
};

// acc(i, q ..) += sum over k in [k0, k1) of L(k, row i) x(k, q ..) for the
// vectors from q on: strips of 2W and W vectors, then narrower ones.
template <class V, int W, int R>
KORVAN_INLINE void ForwardStrips(const TSolveRun& run, const double* const* col, const int32_t* top, int32_t k0,
                                 int32_t k1, double* acc, int32_t q) {
  const int32_t n = run.n;
  for (; n - q >= 2 * W; q += 2 * W) {
    V c[R][2];
    KORVAN_UNROLL for (int i = 0; i < R; ++i) for (int u = 0; u < 2; ++u)
      std::memcpy(&c[i][u], acc + int64_t(i) * n + q + u * W, sizeof(V));
    RowProducts<V, W, R, 2>(run.zeros.data(), col, top, k0, k1, run.x + q, 1, n, c);
    KORVAN_UNROLL for (int i = 0; i < R; ++i) for (int u = 0; u < 2; ++u)
      std::memcpy(acc + int64_t(i) * n + q + u * W, &c[i][u], sizeof(V));
  }
  if (n - q >= W) {
    V c[R][1];
    KORVAN_UNROLL for (int i = 0; i < R; ++i) std::memcpy(&c[i][0], acc + int64_t(i) * n + q, sizeof(V));
    RowProducts<V, W, R, 1>(run.zeros.data(), col, top, k0, k1, run.x + q, 1, n, c);
    KORVAN_UNROLL for (int i = 0; i < R; ++i) std::memcpy(acc + int64_t(i) * n + q, &c[i][0], sizeof(V));
    q += W;
  }
  if constexpr (W > 1)
    if (q < n) ForwardStrips<typename THalf<V>::T, W / 2, R>(run, col, top, k0, k1, acc, q);
}

// acc(q ..) += sum over k in [k0, r) of L(k, r) x(k, q ..) for row r,
// the factors at col[-k], for the vectors from q on.
template <class V, int W>
KORVAN_INLINE void LowerRowStrips(const TSolveRun& run, const double* col, int32_t k0, int32_t r, double* acc,
                                  int32_t q) {
  const int32_t n = run.n;
  const double* X = run.x;
  for (; n - q >= W; q += W) {
    V c;
    std::memcpy(&c, acc + q, sizeof(V));
    for (int32_t k = k0; k < r; ++k) {
      V xk;
      std::memcpy(&xk, X + int64_t(k - 1) * n + q, sizeof(V));
      c += col[-k] * xk;
    }
    std::memcpy(acc + q, &c, sizeof(V));
  }
  if constexpr (W > 1)
    if (q < n) LowerRowStrips<typename THalf<V>::T, W / 2>(run, col, k0, r, acc, q);
}

// x(r, .) -= acc.
KORVAN_INLINE void SubtractRow(const TSolveRun& run, int32_t r, const double* acc) {
  double* xr = run.x + int64_t(r - 1) * run.n;
  for (int32_t q = 0; q < run.n; ++q) xr[q] -= acc[q];
}

// The rows of forward task t: x(r) -= sum over k < r of L(k, r) x(k), k
// increasing, in groups of R rows. The rows above the task are taken as
// they become final, as far as they are at each look; then the groups of
// the task one after the other, each handed over when done.
template <class V, int W, int R>
KORVAN_INLINE void ForwardTaskT(TSolveRun& run, int32_t worker, int64_t t) {
  const TColumnView& v = run.view;
  double* S = v.S;
  const int32_t n = run.n;
  const int32_t r0 = run.first + int32_t(t) * run.taskRows, m = std::min(run.taskRows, run.last - r0 + 1);
  const int32_t groups = (m + R - 1) / R;
  double* acc = run.Work(worker);  // R x n sums per group
  std::fill(acc, acc + int64_t(groups) * R * n, 0.0);
  const double* col[kSubgroupsOne][R];
  int32_t top[kSubgroupsOne][R];
  int32_t kb[kSubgroupsOne];
  int32_t kFirst = r0;
  for (int32_t s = 0; s < groups; ++s) {
    const int32_t rs = r0 + s * R, ms = std::min<int32_t>(R, m - s * R);
    kb[s] = rs;
    for (int i = 0; i < R; ++i) {
      const int32_t r = rs + std::min(i, ms - 1);
      col[s][i] = S + v.Diag(r) + r;
      top[s][i] = v.Top(r);
      kb[s] = std::min(kb[s], top[s][i]);
    }
    kFirst = std::min(kFirst, kb[s]);
  }
  for (int32_t k0 = kFirst; k0 < r0;) {
    int32_t k1 = std::min(r0, k0 + kChunk);
    int32_t front = run.front.load(std::memory_order_acquire);
    if (front <= k0) {
      if (!run.WaitFront(k1)) return;
      front = run.front.load(std::memory_order_acquire);
    }
    k1 = std::min(k1, front);
    for (int32_t s = 0; s < groups; ++s)
      if (kb[s] < k1) ForwardStrips<V, W, R>(run, col[s], top[s], std::max(k0, kb[s]), k1, acc + int64_t(s) * R * n, 0);
    k0 = k1;
  }
  if (!run.WaitFront(r0)) return;
  for (int32_t s = 0; s < groups; ++s) {
    const int32_t rs = r0 + s * R, ms = std::min<int32_t>(R, m - s * R);
    double* a = acc + int64_t(s) * R * n;
    if (kb[s] < rs) ForwardStrips<V, W, R>(run, col[s], top[s], std::max(r0, kb[s]), rs, a, 0);
    for (int32_t i = 0; i < ms; ++i) {
      LowerRowStrips<V, W>(run, col[s][i], std::max(rs, top[s][i]), rs + i, a + int64_t(i) * n, 0);
      SubtractRow(run, rs + i, a + int64_t(i) * n);
    }
    run.front.store(rs + ms, std::memory_order_release);
    run.signal.Signal();
  }
}

// acc(i, q ..) += sum over the t packed columns of L(row i, c) x(c, q ..),
// C vectors of W at a time.
template <class V, int W, int R, int C>
KORVAN_INLINE void BackwardTile(const TSolveRun& run, const double* packed, const int32_t* index, int32_t t,
                                double* acc, int32_t q) {
  const int32_t n = run.n;
  V c[R][C];
  KORVAN_UNROLL for (int i = 0; i < R; ++i) KORVAN_UNROLL for (int u = 0; u < C; ++u)
    std::memcpy(&c[i][u], acc + int64_t(i) * n + q + u * W, sizeof(V));
  for (int32_t k = 0; k < t; ++k) {
    const double* xc = run.x + int64_t(index[k] - 1) * n + q;
    V x[C];
    KORVAN_UNROLL for (int u = 0; u < C; ++u) std::memcpy(&x[u], xc + u * W, sizeof(V));
    const double* p = packed + int64_t(k) * R;
    KORVAN_UNROLL for (int i = 0; i < R; ++i) {
      const double f = p[i];
      KORVAN_UNROLL for (int u = 0; u < C; ++u) c[i][u] += f * x[u];
    }
  }
  KORVAN_UNROLL for (int i = 0; i < R; ++i) KORVAN_UNROLL for (int u = 0; u < C; ++u)
    std::memcpy(acc + int64_t(i) * n + q + u * W, &c[i][u], sizeof(V));
}

template <class V, int W, int R>
KORVAN_INLINE void BackwardStrips(const TSolveRun& run, const double* packed, const int32_t* index, int32_t t,
                                  double* acc, int32_t q) {
  const int32_t n = run.n;
  for (; n - q >= 2 * W; q += 2 * W) BackwardTile<V, W, R, 2>(run, packed, index, t, acc, q);
  if (n - q >= W) {
    BackwardTile<V, W, R, 1>(run, packed, index, t, acc, q);
    q += W;
  }
  if constexpr (W > 1)
    if (q < n) BackwardStrips<typename THalf<V>::T, W / 2, R>(run, packed, index, t, acc, q);
}

// acc(q ..) += sum over the columns cc = cLast .. r + 1 that reach row r
// of L(r, cc) x(cc, q ..), for the vectors from q on.
template <class V, int W>
KORVAN_INLINE void UpperRowStrips(const TSolveRun& run, int32_t r, int32_t cLast, double* acc, int32_t q) {
  const TColumnView& v = run.view;
  const int32_t n = run.n;
  const double* X = run.x;
  for (; n - q >= W; q += W) {
    V c;
    std::memcpy(&c, acc + q, sizeof(V));
    for (int32_t cc = cLast; cc > r; --cc) {
      if (v.Top(cc) > r) continue;
      V xc;
      std::memcpy(&xc, X + int64_t(cc - 1) * n + q, sizeof(V));
      c += v.S[v.Diag(cc) + (cc - r)] * xc;
    }
    std::memcpy(acc + q, &c, sizeof(V));
  }
  if constexpr (W > 1)
    if (q < n) UpperRowStrips<typename THalf<V>::T, W / 2>(run, r, cLast, acc, q);
}

// The rows r0 .. r0 + m - 1 of a backward pass: x(r) -= sum over the
// columns c > r of the view (first .. last) of L(r, c) x(c), c decreasing.
// Rows above first take the columns of the view only; the rows of the view
// their later columns within it too.
// acc(i, .) += sum over the columns c = cMax .. cLow of the view that reach
// row r0 + i of L(r0 + i, c) x(c, .), c decreasing, R rows (m real), the
// columns taken kChunk at a time once final.
template <class V, int W, int R>
KORVAN_INLINE bool UpperProducts(TSolveRun& run, int32_t worker, int32_t r0, int32_t m, int32_t cMax, int32_t cLow,
                                 double* acc, bool wait) {
  const TColumnView& v = run.view;
  double* S = v.S;
  double* packed = run.Work(worker) + int64_t(R) * run.n;  // kChunk x R factors
  int32_t* index = run.Indexes(worker);
  const int32_t rLast = r0 + m - 1;
  for (int32_t c0 = cMax; c0 >= cLow;) {
    // The next columns that reach the group, their factors of its rows
    // packed R at a time (0 where a column does not reach a row).
    int32_t t = 0;
    for (; c0 >= cLow && t < kChunk; --c0) {
      // Each column gives the group one line, far from the last: fetch
      // those of the columns ahead while these are packed.
      if (c0 - kPrefetch >= cLow) {
        const double* ahead = S + v.Diag(c0 - kPrefetch) + (c0 - kPrefetch - r0);
        __builtin_prefetch(ahead, 0, 0);
        __builtin_prefetch(ahead - (R - 1), 0, 0);
      }
      const int32_t top = v.Top(c0);
      if (top > rLast) continue;
      const double* f = S + v.Diag(c0) + (c0 - r0);  // L(r0 + i, c0) at f[-i]
      double* p = packed + int64_t(t) * R;
      for (int i = 0; i < R; ++i) p[i] = i < m && r0 + i >= top ? f[-i] : 0.0;
      index[t++] = c0;
    }
    if (t == 0) continue;
    if (wait && !run.WaitBack(c0 + 1)) return false;
    BackwardStrips<V, W, R>(run, packed, index, t, acc, 0);
  }
  return true;
}

// acc(i, .) += sum over the columns c = cMax .. cLow of the view that reach
// row r0 + i of L(r0 + i, c) x(c, .), c decreasing, for the m rows of a task
// in groups of R, the columns taken kChunk at a time once final. Each
// column's terms of the task's rows are one run, packed group by group.
template <class V, int W, int R>
KORVAN_INLINE bool TaskUpperProducts(TSolveRun& run, int32_t worker, int32_t r0, int32_t m, int32_t cMax,
                                     int32_t cLow, double* acc) {
  const TColumnView& v = run.view;
  double* S = v.S;
  const int32_t n = run.n;
  const int32_t groups = (m + R - 1) / R;
  double* packed = run.Work(worker) + int64_t(run.taskRows) * n;  // per group kChunk x R factors
  int32_t* index = run.Indexes(worker);
  const int32_t rLast = r0 + m - 1;
  for (int32_t c0 = cMax; c0 >= cLow;) {
    int32_t t = 0;
    for (; c0 >= cLow && t < kChunk; --c0) {
      if (c0 - kPrefetch >= cLow) {
        const double* ahead = S + v.Diag(c0 - kPrefetch) + (c0 - kPrefetch - r0);
        for (int32_t i = 0; i < m; i += 8) __builtin_prefetch(ahead - i, 0, 0);
        __builtin_prefetch(ahead - (m - 1), 0, 0);
      }
      const int32_t top = v.Top(c0);
      if (top > rLast) continue;
      const double* f = S + v.Diag(c0) + (c0 - r0);  // L(r0 + i, c0) at f[-i]
      for (int32_t s = 0; s < groups; ++s) {
        double* p = packed + (int64_t(s) * kChunk + t) * R;
        for (int i = 0; i < R; ++i) {
          const int32_t row = s * R + i;
          p[i] = row < m && r0 + row >= top ? f[-row] : 0.0;
        }
      }
      index[t++] = c0;
    }
    if (t == 0) continue;
    if (!run.WaitBack(c0 + 1)) return false;
    for (int32_t s = 0; s < groups; ++s)
      BackwardStrips<V, W, R>(run, packed + int64_t(s) * kChunk * R, index, t, acc + int64_t(s) * R * n, 0);
  }
  return true;
}

// The rows r0 .. r0 + m - 1 of backward task t: the view's groups from the
// last, then the rows above the view, which wait until the whole view is
// final. False when the run stops while waiting.
inline bool BackwardTaskRows(TSolveRun& run, int64_t t, int32_t& r0, int32_t& m) {
  const int32_t B = run.taskRows;
  if (t < run.groups) {
    const int32_t g = run.groups - 1 - int32_t(t);
    r0 = run.first + g * B;
    m = std::min(B, run.last - r0 + 1);
    return true;
  }
  const int32_t h = int32_t(t - run.groups);
  r0 = std::max(run.lowest, run.first - (h + 1) * B);
  m = run.first - h * B - r0;
  return run.WaitBack(run.first);
}

// Backward task t: x(r) -= sum over the columns c > r of the view (first ..
// last) of L(r, c) x(c), c decreasing, for the rows of the task. Tasks of
// the view run from the last rows up and hand their rows over in groups;
// rows above first take the columns of the view only, once all are final.
template <class V, int W, int R>
KORVAN_INLINE void BackwardTaskT(TSolveRun& run, int32_t worker, int64_t t) {
  int32_t r0, m;
  const bool inView = t < run.groups;
  if (!BackwardTaskRows(run, t, r0, m)) return;
  const TColumnView& v = run.view;
  const int32_t n = run.n;
  const int32_t rLast = r0 + m - 1;
  double* acc = run.Work(worker);
  std::fill(acc, acc + int64_t((m + R - 1) / R) * R * n, 0.0);
  // The task's own columns are read last, near their diagonals.
  for (int32_t cc = std::max(r0 + 1, run.first); cc <= rLast; ++cc) __builtin_prefetch(v.S + v.Diag(cc), 0, 1);
  if (!TaskUpperProducts<V, W, R>(run, worker, r0, m, run.reach[size_t(rLast - run.lowest)],
                                  std::max(rLast + 1, run.first), acc))
    return;
  if (inView && !run.WaitBack(rLast + 1)) return;
  // Rows of the view: the later rows of the task first.
  for (int32_t i = m - 1; i >= 0; --i) {
    if (r0 + i >= run.first) UpperRowStrips<V, W>(run, r0 + i, rLast, acc + int64_t(i) * n, 0);
    SubtractRow(run, r0 + i, acc + int64_t(i) * n);
    if (inView && i % R == 0) {
      run.back.store(r0 + i, std::memory_order_release);
      run.signal.Signal();
    }
  }
}

// acc[j] += f[j] xc for j < count: one multiply-add for each term, the
// same whether it falls in a whole vector or in the scalar rest.
template <class V, int W>
KORVAN_INLINE void RunAxpy(double* acc, const double* f, int32_t count, double xc) {
  int32_t j = 0;
  for (; j + W <= count; j += W) {
    V a, b;
    std::memcpy(&a, acc + j, sizeof(V));
    std::memcpy(&b, f + j, sizeof(V));
    a += b * xc;
    std::memcpy(acc + j, &a, sizeof(V));
  }
  for (; j < count; ++j) acc[j] += f[j] * xc;
}

// Backward task t for one vector: the task's rows take the columns after
// them one at a time, c decreasing, each column's run over the rows being
// contiguous; then the task's own columns, each as soon as its row is
// final. Row r0 + i sums at acc[m - 1 - i], the columns' order.
template <class V, int W>
KORVAN_INLINE void BackwardOneT(TSolveRun& run, int32_t worker, int64_t t) {
  int32_t r0, m;
  const bool inView = t < run.groups;
  if (!BackwardTaskRows(run, t, r0, m)) return;
  const TColumnView& v = run.view;
  const double* S = v.S;
  double* x = run.x;
  const int32_t rLast = r0 + m - 1;
  double* acc = run.Work(worker);
  std::fill(acc, acc + m, 0.0);
  const int32_t cLow = std::max(rLast + 1, run.first);
  for (int32_t c0 = run.reach[size_t(rLast - run.lowest)]; c0 >= cLow;) {
    // Columns are taken kChunk at a time once final, those kPrefetch
    // ahead fetched meanwhile.
    const int32_t c1 = std::max(cLow, c0 - kChunk + 1);
    if (!run.WaitBack(c1)) return;
    for (int32_t c = c0; c >= c1; --c) {
      if (c - kPrefetch >= cLow) {
        const double* ahead = S + v.Diag(c - kPrefetch) + (c - kPrefetch - rLast);
        for (int32_t i = 0; i < m; i += 8) __builtin_prefetch(ahead + i, 0, 0);
      }
      const int32_t top = v.Top(c);
      if (top > rLast) continue;
      // L(r, c) for r = max(top, r0) .. rLast at S[Diag(c) + c - r].
      const int32_t skip = std::max(0, top - r0);
      RunAxpy<V, W>(acc, S + v.Diag(c) + (c - rLast), m - skip, x[c - 1]);
    }
    c0 = c1 - 1;
  }
  if (inView && !run.WaitBack(rLast + 1)) return;
  for (int32_t i = m - 1; i >= 0; --i) {
    const int32_t r = r0 + i;
    x[r - 1] -= acc[m - 1 - i];
    if (inView) {
      // Column r reaches the rows above it within the task.
      const int32_t top = v.Top(r);
      const int32_t skip = std::max(0, top - r0);
      if (i > skip) RunAxpy<V, W>(acc + (m - i), S + v.Diag(r) + 1, i - skip, x[r - 1]);
    }
    if (inView && i % run.rowsPerGroup == 0) {
      run.back.store(r, std::memory_order_release);
      run.signal.Signal();
    }
  }
}

// The rows r0 .. r0 + m - 1 of y = A x for the whole symmetric matrix of
// the view: y(r) = (A(r, r) x(r) + the column's terms above the diagonal
// times x) + the row's terms right of the diagonal times x.
template <class V, int W, int R>
KORVAN_INLINE void MultiplyGroupT(TSolveRun& run, int32_t worker, int32_t g) {
  const TColumnView& v = run.view;
  double* S = v.S;
  const int32_t n = run.n;
  const int32_t r0 = run.first + g * R, m = std::min<int32_t>(R, run.last - r0 + 1), rLast = r0 + m - 1;
  double* lower = run.Work(worker);
  double* upper = lower + int64_t(R) * n + int64_t(kChunk) * R;
  std::fill(lower, lower + int64_t(R) * n, 0.0);
  std::fill(upper, upper + int64_t(R) * n, 0.0);
  const double* col[R];
  int32_t top[R];
  int32_t kb = r0;
  for (int i = 0; i < R; ++i) {
    const int32_t r = r0 + std::min(i, m - 1);
    col[i] = S + v.Diag(r) + r;
    top[i] = v.Top(r);
    kb = std::min(kb, top[i]);
  }
  if (kb < r0) ForwardStrips<V, W, R>(run, col, top, kb, r0, lower, 0);
  UpperProducts<V, W, R>(run, worker, r0, m, run.reach[size_t(rLast - run.lowest)], rLast + 1, upper, false);
  for (int32_t i = 0; i < m; ++i) {
    const int32_t r = r0 + i;
    double* lo = lower + int64_t(i) * n;
    double* up = upper + int64_t(i) * n;
    LowerRowStrips<V, W>(run, col[i], std::max(r0, top[i]), r, lo, 0);
    UpperRowStrips<V, W>(run, r, rLast, up, 0);
    const double d = S[v.Diag(r)];
    const double* xr = run.x + int64_t(r - 1) * n;
    double* yr = run.y + int64_t(r - 1) * n;
    for (int32_t q = 0; q < n; ++q) yr[q] = (d * xr[q] + lo[q]) + up[q];
  }
}

using GroupFn = void (*)(TSolveRun&, int32_t worker, int64_t task);

__attribute__((target("avx512f"))) void Forward512(TSolveRun& run, int32_t worker, int64_t g) {
  ForwardTaskT<V8, 8, 8>(run, worker, g);
}
__attribute__((target("avx512f"))) void Backward512(TSolveRun& run, int32_t worker, int64_t t) {
  BackwardTaskT<V8, 8, 8>(run, worker, t);
}
__attribute__((target("avx2,fma"))) void Forward256(TSolveRun& run, int32_t worker, int64_t g) {
  ForwardTaskT<V4, 4, 4>(run, worker, g);
}
__attribute__((target("avx2,fma"))) void Backward256(TSolveRun& run, int32_t worker, int64_t t) {
  BackwardTaskT<V4, 4, 4>(run, worker, t);
}
void Forward128(TSolveRun& run, int32_t worker, int64_t g) { ForwardTaskT<V2, 2, 4>(run, worker, g); }
__attribute__((target("avx512f"))) void Multiply512(TSolveRun& run, int32_t worker, int64_t g) {
  MultiplyGroupT<V8, 8, 8>(run, worker, int32_t(g));
}
__attribute__((target("avx2,fma"))) void Multiply256(TSolveRun& run, int32_t worker, int64_t g) {
  MultiplyGroupT<V4, 4, 4>(run, worker, int32_t(g));
}
void Multiply128(TSolveRun& run, int32_t worker, int64_t g) { MultiplyGroupT<V2, 2, 4>(run, worker, int32_t(g)); }
void Backward128(TSolveRun& run, int32_t worker, int64_t t) { BackwardTaskT<V2, 2, 4>(run, worker, t); }
__attribute__((target("avx512f"))) void BackwardOne512(TSolveRun& run, int32_t worker, int64_t t) {
  BackwardOneT<V8, 8>(run, worker, t);
}
__attribute__((target("avx2,fma"))) void BackwardOne256(TSolveRun& run, int32_t worker, int64_t t) {
  BackwardOneT<V4, 4>(run, worker, t);
}
void BackwardOne128(TSolveRun& run, int32_t worker, int64_t t) { BackwardOneT<V2, 2>(run, worker, t); }

struct TSolveKernels {
  GroupFn forward, backward, multiply;
  GroupFn backwardOne;  // one vector
  int32_t rows;         // rows of a group
};

TSolveKernels Chosen() {
  const std::string name = KernelName();
  if (name == "avx512f") return {Forward512, Backward512, Multiply512, BackwardOne512, 8};
  if (name == "avx2") return {Forward256, Backward256, Multiply256, BackwardOne256, 4};
  return {Forward128, Backward128, Multiply128, BackwardOne128, 4};
}

// Takes tasks in order until none is left or the run stops; worker 0 hands
// the rows finished over between its tasks.
void Work(TSolveRun& run, int64_t tasks, GroupFn task, int32_t worker, const TRowsDone* done, bool backward) {
  int32_t reported = backward ? run.last + 1 : run.first;
  for (;;) {
    if (done) {
      const int32_t f = backward ? run.back.load(std::memory_order_acquire) : run.front.load(std::memory_order_acquire);
      if (f != reported) {
        const bool go = backward ? (*done)(f, reported - 1) : (*done)(reported, f - 1);
        reported = f;
        if (!go) {
          run.stop.store(true, std::memory_order_release);
          run.signal.Signal();
          return;
        }
      }
    }
    if (run.stop.load(std::memory_order_acquire)) return;
    const int64_t t = run.next.fetch_add(1, std::memory_order_relaxed);
    if (t >= tasks) return;
    task(run, worker, t);
  }
}

}  // namespace

bool ForwardRows(const TColumnView& v, int32_t first, int32_t last, double* x, int32_t n, const TRowsDone& done) {
  if (first > last) return true;
  const TSolveKernels k = Chosen();
  const int32_t threads = SolverThreadCount();
  TSolveRun run(v, first, last, x, n, k.rows, k.rows * TaskGroups(n), threads, first);
  run.front.store(first, std::memory_order_relaxed);
  const TRowsDone* report = done ? &done : nullptr;
  RunOnThreads(run.Threads(threads, run.groups), [&](int32_t worker) {
    Work(run, run.groups, k.forward, worker, worker == 0 ? report : nullptr, false);
  });
  return !run.stop.load();
}

bool BackwardRows(const TColumnView& v, int32_t first, int32_t last, double* x, int32_t n, const TRowsDone& done) {
  if (first > last) return true;
  const TSolveKernels k = Chosen();
  const int32_t threads = SolverThreadCount();
  int32_t lowest = first;
  for (int32_t c = first; c <= last; ++c) lowest = std::min(lowest, v.Top(c));
  TSolveRun run(v, first, last, x, n, k.rows, k.rows * TaskGroups(n), threads, lowest);
  run.Reach();
  run.back.store(last + 1, std::memory_order_relaxed);
  const int64_t tasks = int64_t(run.groups) + run.aboveGroups;
  const TRowsDone* report = done ? &done : nullptr;
  const GroupFn task = n == 1 ? k.backwardOne : k.backward;
  RunOnThreads(run.Threads(threads, tasks), [&](int32_t worker) {
    Work(run, tasks, task, worker, worker == 0 ? report : nullptr, true);
  });
  return !run.stop.load();
}

void MultiplyRows(const TColumnView& v, int32_t neq, const double* x, double* y, int32_t n) {
  if (neq <= 0 || n <= 0) return;
  const TSolveKernels k = Chosen();
  const int32_t threads = SolverThreadCount();
  // The product only reads x.
  TSolveRun run(v, 1, neq, const_cast<double*>(x), n, k.rows, k.rows, threads, 1);
  run.y = y;
  run.Reach();
  const bool small =
      !ForcedSharing && (int64_t(v.Ptr[neq + 1 - v.Base]) - v.Ptr[1 - v.Base]) * n < kThreadedWork;
  RunOnThreads(small ? 1 : int32_t(std::min<int64_t>(threads, run.groups)), [&](int32_t worker) {
    for (int64_t t; (t = run.next.fetch_add(1, std::memory_order_relaxed)) < run.groups;) k.multiply(run, worker, t);
  });
}

}  // namespace solver
