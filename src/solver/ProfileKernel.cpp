// The kernels are written once over a vector type and compiled for three
// vector units (AVX-512, AVX2 with FMA, the SSE2 floor); the widest that the
// processor has is chosen at the first call. Multiply-add contraction is
// allowed here only: these sums are dot products whose order is already the
// vector unit's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=fast")
#endif

#include "solver/ProfileKernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "solver/KernelVector.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

#ifndef KORVAN_PANEL
#define KORVAN_PANEL 96
#endif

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

// The factorisation goes panel by panel: columns a .. e with a span of
// about a quarter of the first column's height (16 .. kPanel). A panel is
// worked in strips of 2W columns, each strip a task of its own:
// - its terms above the panel are reduced by the rows above, in increasing
//   order R rows at a time, g(r, b) = a(r, b) - sum over k < r of L(k, r)
//   g(k, b), each row as soon as it is final, and divided by the pivots;
// - it forms its share of the sums that the panel's own rows need,
//   w(i, b) = sum over k < a of L(k, a + i) g(k, a + b), i <= b, once the
//   strips before it have their factors above the panel;
// - the last strip to finish completes the panel's own triangle and pivots.
// The next panel's strips start while a panel is completed. Which thread
// takes a task changes no sum: every sum has one fixed order.
struct TPanelPlan {
  int32_t a = 0, e = 0;     // first and last column
  int32_t rowFirst = 0;     // highest row that a column of the panel reaches
  int32_t ld = 0;           // width rounded up to whole strips
  int32_t strips = 0;
  int64_t firstTask = 0;
};

// Work memory of a panel being factorised; panels use a ring of these.
struct TPanelSlot {
  std::vector<double> gp;    // strip s: rows x 2W at s (a - rowFirst) 2W, row k at (k - rowFirst) 2W
  std::vector<double> w;     // width x ld
  std::vector<double> diag;  // each diagonal less the rows above the panel
  std::atomic<uint64_t> reduced{0};  // strips whose factors above the panel are final
  std::atomic<int32_t> left{0};      // strips still to finish
};

class TFactorRun;
using StripFn = void (*)(TFactorRun&, int32_t panel, int32_t strip);

class TFactorRun {
 public:
  TFactorRun(const TColumnView& v, int32_t p, int32_t q, double* pivots, int32_t block, int32_t threads)
      : view(v), pivots(pivots), block(block) {
    constexpr int32_t kPanel = KORVAN_PANEL;
    int32_t maxRows = 0, maxLen = 1;
    for (int32_t a = p; a <= q;) {
      const int32_t span = std::clamp(v.Len(a) / 4, 16, kPanel);
      TPanelPlan plan;
      plan.a = a;
      plan.e = std::min(q, a + span - 1);
      plan.rowFirst = a;
      for (int32_t j = a; j <= plan.e; ++j) {
        plan.rowFirst = std::min(plan.rowFirst, v.Top(j));
        maxLen = std::max(maxLen, v.Len(j));
      }
      plan.ld = (plan.e - a + 1 + block - 1) / block * block;
      plan.strips = plan.ld / block;
      plan.firstTask = tasks;
      tasks += plan.strips;
      maxRows = std::max(maxRows, a - plan.rowFirst);
      panels.push_back(plan);
      a = plan.e + 1;
    }
    const int32_t ld = (kPanel + block - 1) / block * block;
    slots.resize(size_t(std::max(2, threads + 1)));
    for (auto& slot : slots) {
      slot = std::make_unique<TPanelSlot>();
      slot->gp.resize(size_t(maxRows) * size_t(ld));
      slot->w.resize(size_t(kPanel) * size_t(ld));
      slot->diag.resize(size_t(kPanel));
    }
    for (int32_t P = 0; P < int32_t(slots.size()); ++P) ResetSlot(P);
    panelDone_.assign(panels.size(), 0);
    zeros.assign(size_t(maxLen) + 1, 0.0);
    finalRows.store(p, std::memory_order_relaxed);
    reported_ = p;
  }

  TPanelSlot& Slot(int32_t P) { return *slots[size_t(P) % slots.size()]; }
  bool WaitRows(int32_t rows) {
    return signal.WaitUntil([&] { return finalRows.load(std::memory_order_acquire) >= rows; }, stop);
  }
  // The slot of panel P is free once the panel that used it before is done.
  bool WaitSlot(int32_t P) {
    const int32_t before = P - int32_t(slots.size());
    return before < 0 || WaitRows(panels[size_t(before)].e + 1);
  }
  bool WaitReduced(TPanelSlot& slot, uint64_t mask) {
    return signal.WaitUntil([&] { return (slot.reduced.load(std::memory_order_acquire) & mask) == mask; }, stop);
  }
  void Reduced(TPanelSlot& slot, int32_t strip) {
    slot.reduced.fetch_or(uint64_t(1) << strip, std::memory_order_acq_rel);
    signal.Signal();
  }
  // A panel none of whose columns reaches above it (a part of the matrix
  // not coupled to the rows before it) may finish while panels ahead of it
  // are still at work: the rows count as final only up to the first panel
  // not yet done, so that finalRows never runs ahead of a panel at work nor
  // falls back.
  void PanelDone(int32_t P) {
    ResetSlot(P + int32_t(slots.size()));
    {
      std::lock_guard<std::mutex> lock(publish_);
      panelDone_[size_t(P)] = 1;
      int32_t next = published_;
      while (next < int32_t(panels.size()) && panelDone_[size_t(next)]) ++next;
      if (next == published_) return;
      published_ = next;
      finalRows.store(panels[size_t(next - 1)].e + 1, std::memory_order_release);
    }
    signal.Signal();
  }

  // Takes strips until none is left or the run stops; the caller's worker
  // (master) also hands the finished columns over between its strips.
  void Work(StripFn strip, const TColumnsDone* done) {
    size_t P = 0;
    for (;;) {
      if (done && !Report(*done)) {
        stop.store(true, std::memory_order_release);
        signal.Signal();
        return;
      }
      if (stop.load(std::memory_order_acquire)) return;
      const int64_t t = nextTask.fetch_add(1, std::memory_order_relaxed);
      if (t >= tasks) return;
      while (panels[P].firstTask + panels[P].strips <= t) ++P;
      strip(*this, int32_t(P), int32_t(t - panels[P].firstTask));
    }
  }
  bool Report(const TColumnsDone& done) {
    const int32_t f = finalRows.load(std::memory_order_acquire);
    if (f <= reported_) return true;
    const int32_t first = reported_;
    reported_ = f;
    return done(first, f - 1);
  }

  const TColumnView view;
  double* const pivots;
  const int32_t block;
  std::vector<TPanelPlan> panels;
  int64_t tasks = 0;
  std::vector<std::unique_ptr<TPanelSlot>> slots;
  std::vector<double> zeros;  // stands in for the terms above a column's top
  std::atomic<int32_t> finalRows{0};  // every column before it is finished
  std::atomic<int64_t> nextTask{0};
  std::atomic<bool> stop{false};
  TProgressSignal signal;

 private:
  void ResetSlot(int32_t P) {
    if (P >= int32_t(panels.size())) return;
    TPanelSlot& slot = Slot(P);
    slot.reduced.store(0, std::memory_order_relaxed);
    slot.left.store(panels[size_t(P)].strips, std::memory_order_relaxed);
  }
  int32_t reported_ = 0;
  std::mutex publish_;
  std::vector<uint8_t> panelDone_;  // under publish_
  int32_t published_ = 0;           // panels before it are done, under publish_
};

// One strip of a panel: its terms above the panel, its share of the
// panel's sums, and the panel's own triangle when it is the last.
template <class V, int W, int R>
KORVAN_INLINE void FactorStripT(TFactorRun& run, int32_t P, int32_t s) {
  constexpr int32_t kBlock = 2 * W;
  const TPanelPlan& pl = run.panels[size_t(P)];
  const TColumnView& v = run.view;
  double* S = v.S;
  double* pivots = run.pivots;
  const int32_t a = pl.a, width = pl.e - pl.a + 1, rowFirst = pl.rowFirst, rows = a - rowFirst;
  const int32_t b0 = s * kBlock, nb = std::min(kBlock, width - b0);
  if (!run.WaitSlot(P)) return;
  TPanelSlot& slot = run.Slot(P);
  double* g = slot.gp.data() + int64_t(s) * rows * kBlock;
  int64_t origin[kBlock];
  int32_t top[kBlock];
  int32_t minTop = a;
  for (int32_t bb = 0; bb < nb; ++bb) {
    const int32_t j = a + b0 + bb;
    origin[bb] = v.Diag(j) + j;
    top[bb] = v.Top(j);
    minTop = std::min(minTop, top[bb]);
  }
  const double* col[R];
  int32_t first[R];
  V c[R][2];
  if (rows > 0) {
    std::fill(g, g + int64_t(rows) * kBlock, 0.0);
    for (int32_t bb = 0; bb < nb; ++bb)
      for (int32_t k = std::max(rowFirst, top[bb]); k < a; ++k)
        g[int64_t(k - rowFirst) * kBlock + bb] = S[origin[bb] - k];
    // Rows above the first that a column of the strip reaches stay 0.
    for (int32_t r0 = rowFirst + (minTop - rowFirst) / R * R; r0 < a; r0 += R) {
      const int32_t n = std::min<int32_t>(R, a - r0);
      if (!run.WaitRows(r0 + n)) return;
      int32_t kb = r0;
      for (int i = 0; i < R; ++i) {
        const int32_t r = r0 + std::min(i, n - 1);
        col[i] = S + v.Diag(r) + r;
        first[i] = std::max(rowFirst, v.Top(r));
        kb = std::min(kb, first[i]);
      }
      kb = std::max(kb, minTop);
      KORVAN_UNROLL for (int i = 0; i < R; ++i) c[i][0] = V{}, c[i][1] = V{};
      RowProducts<V, W, R, 2>(run.zeros.data(), col, first, kb, std::max(kb, r0), g, rowFirst, kBlock, c);
      // The rows of the group one after the other: the rows above each are
      // final by then.
      for (int32_t i = 0; i < n; ++i) {
        const int32_t r = r0 + i;
        V c0 = c[i][0], c1 = c[i][1];
        for (int32_t k = std::max(r0, first[i]); k < r; ++k) {
          const double x = col[i][-k];
          const double* gk = g + int64_t(k - rowFirst) * kBlock;
          V g0, g1;
          std::memcpy(&g0, gk, sizeof(V));
          std::memcpy(&g1, gk + W, sizeof(V));
          c0 += x * g0;
          c1 += x * g1;
        }
        double* gr = g + int64_t(r - rowFirst) * kBlock;
        V g0, g1;
        std::memcpy(&g0, gr, sizeof(V));
        std::memcpy(&g1, gr + W, sizeof(V));
        g0 -= c0;
        g1 -= c1;
        std::memcpy(gr, &g0, sizeof(V));
        std::memcpy(gr + W, &g1, sizeof(V));
      }
    }
  }
  // Back into the columns as factors, each diagonal losing the rows above
  // the panel in increasing order.
  for (int32_t bb = 0; bb < nb; ++bb) {
    const int32_t j = a + b0 + bb;
    const int64_t dj = v.Diag(j);
    double d = S[dj];
    for (int32_t r = top[bb]; r < a; ++r) {
      const double gr = g[int64_t(r - rowFirst) * kBlock + bb];
      const double l = gr / PivotDivisor(pivots[r]);
      d -= gr * l;
      S[dj + (j - r)] = l;
    }
    slot.diag[size_t(b0 + bb)] = d;
  }
  run.Reduced(slot, s);
  // The panel's sums w(i, b) for the strip's b and i <= b need the factors
  // above the panel of every column up to the strip's.
  const uint64_t need = s == 63 ? ~uint64_t(0) : (uint64_t(1) << (s + 1)) - 1;
  if (!run.WaitReduced(slot, need)) return;
  double* w = slot.w.data();
  for (int32_t i0 = 0; i0 < b0 + nb; i0 += R) {
    const int32_t n = std::min<int32_t>(R, width - i0);
    int32_t kb = a;
    for (int i = 0; i < R; ++i) {
      const int32_t r = a + i0 + std::min(i, n - 1);
      col[i] = S + v.Diag(r) + r;
      first[i] = std::max(rowFirst, v.Top(r));
      kb = std::min(kb, first[i]);
    }
    kb = std::max(kb, minTop);
    KORVAN_UNROLL for (int i = 0; i < R; ++i) c[i][0] = V{}, c[i][1] = V{};
    RowProducts<V, W, R, 2>(run.zeros.data(), col, first, kb, std::max(kb, a), g, rowFirst, kBlock, c);
    for (int32_t i = 0; i < n; ++i) {
      std::memcpy(w + int64_t(i0 + i) * pl.ld + b0, &c[i][0], sizeof(V));
      std::memcpy(w + int64_t(i0 + i) * pl.ld + b0 + W, &c[i][1], sizeof(V));
    }
  }
  if (slot.left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The panel's own rows, column by column: the sums over the rows above
  // the panel come from w.
  for (int32_t j = a; j <= pl.e; ++j) {
    const int64_t dj = v.Diag(j);
    const int32_t tj = v.Top(j);
    for (int32_t r = std::max(a, tj); r < j; ++r) {
      const int64_t dr = v.Diag(r);
      const int32_t tr = v.Top(r);
      double sum = w[int64_t(r - a) * pl.ld + (j - a)];
      const int64_t m = r - std::max({tr, tj, a});
      if (m > 24)
        sum += DotRunT<V, W>(S + dr + 1, S + dj + (j - r) + 1, m);
      else if (m > 0)
        sum += ShortDot(S + dr + 1, S + dj + (j - r) + 1, m);
      S[dj + (j - r)] -= sum;
    }
    double ajj = slot.diag[size_t(j - a)];
    for (int32_t r = std::max(a, tj); r < j; ++r) {
      const double gr = S[dj + (j - r)];
      const double l = gr / PivotDivisor(pivots[r]);
      ajj -= gr * l;
      S[dj + (j - r)] = l;
    }
    S[dj] = ajj;
    pivots[j] = ajj;
  }
  run.PanelDone(P);
}

// The coupled parts' terms c0 .. c1 - 1 packed for the products of
// CouplingRowsT: blocks of 2W parts, each k by k, as long as its longest.
struct TCouplingPack {
  int32_t c0 = 0, c1 = 0, block = 0, blocks = 0;
  std::vector<int32_t> blockLen;
  std::vector<int64_t> blockStart;
  std::vector<double> g;
};

TCouplingPack PackCoupling(const double* G, const int32_t* ptr, int32_t c0, int32_t c1, int32_t block) {
  TCouplingPack p;
  p.c0 = c0, p.c1 = c1, p.block = block;
  auto len = [ptr](int32_t i) { return ptr[i + 1] - ptr[i]; };
  p.blocks = (c1 - c0 + block - 1) / block;
  p.blockLen.assign(size_t(p.blocks), 0);
  p.blockStart.assign(size_t(p.blocks) + 1, 0);
  for (int32_t t = 0; t < p.blocks; ++t) {
    for (int32_t c = c0 + t * block; c < std::min(c1, c0 + (t + 1) * block); ++c)
      p.blockLen[t] = std::max(p.blockLen[t], len(c));
    p.blockStart[t + 1] = p.blockStart[t] + int64_t(p.blockLen[t]) * block;
  }
  p.g.assign(size_t(p.blockStart[p.blocks]), 0.0);
  for (int32_t t = 0; t < p.blocks; ++t)
    for (int32_t b = 0; b < block && c0 + t * block + b < c1; ++b) {
      const int32_t c = c0 + t * block + b;
      for (int32_t k = 0; k < len(c); ++k) p.g[size_t(p.blockStart[t] + int64_t(k) * block + b)] = G[ptr[c] + k];
    }
  return p;
}

// out[r ldo + (c - c0)] = sum over k < min(len r, len c) of L_r[k] G_c[k]
// for the rows r0 .. r0 + R - 1 (below c1), r <= c, c0 <= c < c1; part i
// starts at ptr[i] and runs ptr[i + 1] - ptr[i] terms. The rows' factors
// are packed R at a time k by k, so that the sums are packed products.
template <class V, int W, int R>
KORVAN_INLINE void CouplingRowsT(const double* L, const int32_t* ptr, const TCouplingPack& p, int32_t r0,
                                 double* out, int64_t ldo) {
  constexpr int32_t kBlock = 2 * W;
  auto len = [ptr](int32_t i) { return ptr[i + 1] - ptr[i]; };
  const int32_t n = std::min<int32_t>(R, p.c1 - r0);
  int32_t maxLen = 0;
  for (int32_t i = 0; i < n; ++i) maxLen = std::max(maxLen, len(r0 + i));
  if (maxLen == 0) return;
  std::vector<double> pl(size_t(maxLen) * R, 0.0);
  double acc[R * kBlock];
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < len(r0 + i); ++k) pl[size_t(k) * R + i] = L[ptr[r0 + i] + k];
  for (int32_t t = std::max(0, (r0 - p.c0) / kBlock); t < p.blocks; ++t) {
    const int32_t nk = std::min(maxLen, p.blockLen[t]);
    const int32_t cFirst = p.c0 + t * kBlock;
    if (nk == 0 || cFirst + kBlock - 1 < r0) continue;
    PackedProducts<V, W, R>(pl.data(), p.g.data() + p.blockStart[t], kBlock, nk, acc, kBlock);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t b = 0; b < kBlock && cFirst + b < p.c1; ++b)
        if (r0 + i <= cFirst + b) out[int64_t(r0 + i) * ldo + (cFirst + b - p.c0)] = acc[size_t(i) * kBlock + b];
  }
}

using ReduceFn = void (*)(const TColumnView&, int32_t, int32_t, const TTargetColumns&);
using DotFn = double (*)(const double*, const double*, int64_t);
using CouplingFn = void (*)(const double*, const int32_t*, const TCouplingPack&, int32_t, double*, int64_t);

struct Kernels {
  ReduceFn reduce;
  StripFn strip;
  int32_t block;  // columns of a strip
  DotFn dot;
  CouplingFn coupling;
  int32_t couplingRows;  // rows of one coupling task
  const char* name;
};

__attribute__((target("avx512f"))) void Reduce512(const TColumnView& v, int32_t a, int32_t b,
                                                  const TTargetColumns& t) {
  ReduceTargetsT<V8, 8, 4, 4>(v, a, b, t);
}
__attribute__((target("avx512f"))) void Strip512(TFactorRun& run, int32_t panel, int32_t strip) {
  FactorStripT<V8, 8, 8>(run, panel, strip);
}
__attribute__((target("avx512f"))) void Coupling512(const double* l, const int32_t* ptr, const TCouplingPack& p,
                                                    int32_t r0, double* o, int64_t ld) {
  CouplingRowsT<V8, 8, 8>(l, ptr, p, r0, o, ld);
}
__attribute__((target("avx512f"))) double Dot512(const double* a, const double* b, int64_t n) {
  return DotRunT<V8, 8>(a, b, n);
}

__attribute__((target("avx2,fma"))) void Reduce256(const TColumnView& v, int32_t a, int32_t b,
                                                   const TTargetColumns& t) {
  ReduceTargetsT<V4, 4, 2, 4>(v, a, b, t);
}
__attribute__((target("avx2,fma"))) void Strip256(TFactorRun& run, int32_t panel, int32_t strip) {
  FactorStripT<V4, 4, 4>(run, panel, strip);
}
__attribute__((target("avx2,fma"))) void Coupling256(const double* l, const int32_t* ptr, const TCouplingPack& p,
                                                     int32_t r0, double* o, int64_t ld) {
  CouplingRowsT<V4, 4, 4>(l, ptr, p, r0, o, ld);
}
__attribute__((target("avx2,fma"))) double Dot256(const double* a, const double* b, int64_t n) {
  return DotRunT<V4, 4>(a, b, n);
}

void Reduce128(const TColumnView& v, int32_t a, int32_t b, const TTargetColumns& t) {
  ReduceTargetsT<V2, 2, 2, 4>(v, a, b, t);
}
void Strip128(TFactorRun& run, int32_t panel, int32_t strip) { FactorStripT<V2, 2, 4>(run, panel, strip); }
void Coupling128(const double* l, const int32_t* ptr, const TCouplingPack& p, int32_t r0, double* o, int64_t ld) {
  CouplingRowsT<V2, 2, 4>(l, ptr, p, r0, o, ld);
}
double Dot128(const double* a, const double* b, int64_t n) { return DotRunT<V2, 2>(a, b, n); }

Kernels Best() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return Kernels{Reduce512, Strip512, 16, Dot512, Coupling512, 8, "avx512f"};
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    return Kernels{Reduce256, Strip256, 8, Dot256, Coupling256, 4, "avx2"};
  return Kernels{Reduce128, Strip128, 4, Dot128, Coupling128, 4, "sse2"};
}

Kernels& Pick() {
  static Kernels k = Best();
  return k;
}

}  // namespace

void ReduceTargets(const TColumnView& v, int32_t rowFirst, int32_t rowLast,
                   const TTargetColumns& t) {
  if (rowFirst > rowLast || t.Count <= 0) return;
  // Targets in fixed runs, each reduced on its own: a target's sums depend
  // on the run it is in, never on the thread.
  constexpr int32_t kRun = 32;
  const ReduceFn reduce = Pick().reduce;
  ParallelFor((t.Count + kRun - 1) / kRun, [&](int64_t r) {
    const int32_t b0 = int32_t(r) * kRun;
    const TTargetColumns part{t.T, t.Origin + b0, t.Top + b0, std::min(kRun, t.Count - b0)};
    reduce(v, rowFirst, rowLast, part);
  });
}

void FactorColumns(const TColumnView& v, int32_t p, int32_t q, double* pivots, const TColumnsDone& done) {
  if (p > q) return;
  const Kernels& k = Pick();
  // Short columns leave the threads little to share: a panel of them is a
  // few microseconds of work, about what a hand-over between threads costs,
  // and on a strip of plates ten wide (mean height 73) 15 threads took 13
  // times as long as one. One thread per kHeightPerThread of mean height.
  constexpr int64_t kHeightPerThread = 128;
  const int64_t meanHeight = (int64_t(v.Ptr[q + 1 - v.Base]) - v.Ptr[p - v.Base]) / (int64_t(q) - p + 1);
  const int32_t threads = ForcedSharing ? SolverThreadCount()
                                        : int32_t(std::clamp<int64_t>(meanHeight / kHeightPerThread, 1,
                                                                      SolverThreadCount()));
  TFactorRun run(v, p, q, pivots, k.block, threads);
  const TColumnsDone* report = done ? &done : nullptr;
  RunOnThreads(int32_t(std::min<int64_t>(threads, run.tasks)),
               [&](int32_t worker) { run.Work(k.strip, worker == 0 ? report : nullptr); });
  if (report && !run.stop.load()) run.Report(done);
}

void CouplingProducts(const double* L, const double* G, const int32_t* ptr, int32_t c0, int32_t c1,
                      double* out, int64_t ldo) {
  if (c0 >= c1) return;
  const Kernels& k = Pick();
  const TCouplingPack pack = PackCoupling(G, ptr, c0, c1, k.block);
  ParallelFor((c1 + k.couplingRows - 1) / k.couplingRows,
              [&](int64_t g) { k.coupling(L, ptr, pack, int32_t(g) * k.couplingRows, out, ldo); });
}

double DotRun(const double* a, const double* b, int64_t n) {
  return n > 0 ? Pick().dot(a, b, n) : 0.0;
}

const char* KernelName() { return Pick().name; }

bool SelectKernel(const std::string& name) {
  __builtin_cpu_init();
  if (name == "avx512f" && __builtin_cpu_supports("avx512f")) {
    Pick() = Kernels{Reduce512, Strip512, 16, Dot512, Coupling512, 8, "avx512f"};
  } else if (name == "avx2" && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    Pick() = Kernels{Reduce256, Strip256, 8, Dot256, Coupling256, 4, "avx2"};
  } else if (name == "sse2") {
    Pick() = Kernels{Reduce128, Strip128, 4, Dot128, Coupling128, 4, "sse2"};
  } else if (name.empty()) {
    Pick() = Best();
  } else {
    return false;
  }
  return true;
}

}  // namespace solver
