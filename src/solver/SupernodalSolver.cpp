#include "solver/SupernodalSolver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "solver/FrontKernel.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

constexpr double kTinyPivot = 1e-30;
// As in the profile solver: a pivot this small divides as kTinyPivot.
double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

}  // namespace

// The scratch of one thread's decomposition: the front, the map from
// equations to its rows, and the update matrices waiting on a stack, each
// lower triangle packed by columns.
struct TSupernodalSolver::TFrontWork {
  std::unique_ptr<double[]> front;
  std::unique_ptr<double[]> stack;  // as large as its peak: never moved
  int64_t stackTop = 0;
  std::vector<int64_t> entryStart;
  std::vector<int32_t> local;
};

namespace {

// A subtree is decomposed apart when its work is at most this share of the
// whole: enough subtrees to keep eight threads busy, few enough that the
// updates waiting above them stay small.
constexpr double kSubtreeShare = 1.0 / 64;
// Columns of a large front's pass taken by one thread at a time.
constexpr int64_t kColumnRun = 16;

}  // namespace

TSupernodalSolver::TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group, bool keepPattern)
    : structure_(AnalyseSupernodes(a, FillReducingOrder(a, group))), keptPattern_(keepPattern) {
  if (keepPattern) start_ = a.Start, row_ = a.Row;
  const TSupernodalStructure& s = structure_;
  const int32_t count = s.SuperCount;
  blockStart_.assign(size_t(count) + 1, 0);
  for (int32_t t = 0; t < count; ++t)
    blockStart_[size_t(t) + 1] = blockStart_[size_t(t)] + int64_t(s.Height(t)) * s.Columns(t);
  childStart_.assign(size_t(count) + 1, 0);
  for (int32_t t = 0; t < count; ++t)
    if (s.SuperParent[size_t(t)] >= 0) ++childStart_[size_t(s.SuperParent[size_t(t)]) + 1];
  for (int32_t t = 0; t < count; ++t) childStart_[size_t(t) + 1] += childStart_[size_t(t)];
  children_.resize(size_t(childStart_[size_t(count)]));
  {
    std::vector<int32_t> next(childStart_.begin(), childStart_.end() - 1);
    for (int32_t t = 0; t < count; ++t)
      if (s.SuperParent[size_t(t)] >= 0) children_[size_t(next[size_t(s.SuperParent[size_t(t)])]++)] = t;
  }
  // Work of each subtree; supernodes come in a postorder, so a subtree is
  // the run from its first descendant to its root.
  std::vector<double> work(size_t(count), 0.0);
  subtreeFirst_.resize(size_t(count));
  double total = 0;
  for (int32_t t = 0; t < count; ++t) {
    const double m = s.Height(t), nc = s.Columns(t);
    work[size_t(t)] += nc * m * m;
    total += nc * m * m;
    subtreeFirst_[size_t(t)] = t;
    for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c) {
      const int32_t child = children_[size_t(c)];
      work[size_t(t)] += work[size_t(child)];
      subtreeFirst_[size_t(t)] = std::min(subtreeFirst_[size_t(t)], subtreeFirst_[size_t(child)]);
    }
  }
  rootSlot_.assign(size_t(count), -1);
  const double limit = total * kSubtreeShare;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t parent = s.SuperParent[size_t(t)];
    if (work[size_t(t)] <= limit && (parent < 0 || work[size_t(parent)] > limit)) subtrees_.push_back(t);
  }
  std::stable_sort(subtrees_.begin(), subtrees_.end(),
                   [&](int32_t x, int32_t y) { return work[size_t(x)] > work[size_t(y)]; });
  for (size_t i = 0; i < subtrees_.size(); ++i) {
    rootSlot_[size_t(subtrees_[i])] = int32_t(i);
    subtreeWork_ += work[size_t(subtrees_[i])];
  }
  rootUpdates_.resize(subtrees_.size());
  // The peaks of memory as Decompose runs: each subtree on a stack of its
  // own, then the part above with the subtrees' updates waiting beside it.
  inSubtree_.assign(size_t(count), 0);
  for (const int32_t root : subtrees_) {
    int64_t stack = 0, peak = 0, front = 0;
    std::vector<int64_t> sizes;
    for (int32_t t = subtreeFirst_[size_t(root)]; t <= root; ++t) {
      inSubtree_[size_t(t)] = 1;
      const int64_t m = s.Height(t), m2 = m - s.Columns(t);
      front = std::max(front, m * m);
      for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c) {
        stack -= sizes.back();
        sizes.pop_back();
      }
      if (t == root) {
        rootUpdateDoubles_ += m2 * (m2 + 1) / 2;
      } else {
        sizes.push_back(m2 * (m2 + 1) / 2);
        stack += sizes.back();
        peak = std::max(peak, stack);
      }
    }
    subtreeStackPeak_ = std::max(subtreeStackPeak_, peak);
    subtreeFrontPeak_ = std::max(subtreeFrontPeak_, front);
  }
  {
    int64_t stack = 0;
    std::vector<int64_t> sizes;
    for (int32_t t = 0; t < count; ++t) {
      if (inSubtree_[size_t(t)]) continue;
      const int64_t m = s.Height(t), m2 = m - s.Columns(t);
      topFrontPeak_ = std::max(topFrontPeak_, m * m);
      for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c)
        if (rootSlot_[size_t(children_[size_t(c)])] < 0) {
          stack -= sizes.back();
          sizes.pop_back();
        }
      sizes.push_back(m2 * (m2 + 1) / 2);
      stack += sizes.back();
      topStackPeak_ = std::max(topStackPeak_, stack);
    }
  }
  // The analysis: its permutations, tree, counts and supernodes, the
  // matrix's terms in the new order, and the kept pattern.
  const int64_t n = s.N, terms = int64_t(a.Row.size());
  const int64_t analysis = 4 * (8 * n + int64_t(s.Rows.size()) + 2 * int64_t(count)) + 8 * terms +
                           8 * int64_t(blockStart_.size() + s.MatrixStart.size() + s.RowStart.size()) +
                           8 * int64_t(start_.size()) + 4 * int64_t(row_.size());
  fixedBytes_ = 8 * (blockStart_.back() + n) + analysis;
}

int64_t TSupernodalSolver::WorkingBytes() const {
  const int64_t threads = subtrees_.empty() ? 1 : std::min<int64_t>(SolverThreadCount(), int64_t(subtrees_.size()));
  return fixedBytes_ +
         8 * (rootUpdateDoubles_ + topStackPeak_ + topFrontPeak_ + threads * (subtreeStackPeak_ + subtreeFrontPeak_)) +
         4 * threads * structure_.N;
}

void TSupernodalSolver::Eliminate(int32_t t, const double* values, TFrontWork& w) {
  const TSupernodalStructure& s = structure_;
  const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t);
  const int64_t m = s.Height(t), m2 = m - nc;
  const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
  int32_t* local = w.local.data();
  for (int32_t i = 0; i < m; ++i) local[rows[i]] = i;
  double* front = w.front.get();
  // The passes over a large front's columns are shared out in runs fixed by
  // the front alone; each term is reckoned as on one thread.
  const int32_t threads = ThreadsForWork(m * m);
  auto eachColumn = [&](int64_t count, const auto& body) {
    if (threads <= 1) {
      for (int64_t j = 0; j < count; ++j) body(j);
      return;
    }
    ParallelFor((count + kColumnRun - 1) / kColumnRun, [&](int64_t r) {
      for (int64_t j = r * kColumnRun; j < std::min(count, (r + 1) * kColumnRun); ++j) body(j);
    }, threads);
  };
  // The lower triangle, and the whole of the columns kept as factors.
  eachColumn(m, [&](int64_t j) { std::fill(front + j * m + (j < nc ? 0 : j), front + (j + 1) * m, 0.0); });
  for (int32_t j = 0; j < nc; ++j)
    for (int64_t p = s.MatrixStart[size_t(f + j)]; p < s.MatrixStart[size_t(f + j) + 1]; ++p)
      front[local[s.MatrixRow[size_t(p)]] + j * m] += values[s.MatrixSource[size_t(p)]];
  // The children's update matrices added in, children in order: a
  // subtree's from its slot, the others from the top of the stack.
  const int32_t* kids = children_.data() + childStart_[size_t(t)];
  const int32_t kidCount = childStart_[size_t(t) + 1] - childStart_[size_t(t)];
  int32_t stacked = 0;
  for (int32_t k = 0; k < kidCount; ++k) stacked += rootSlot_[size_t(kids[k])] < 0;
  const size_t firstEntry = w.entryStart.size() - size_t(stacked);
  size_t entry = firstEntry;
  for (int32_t k = 0; k < kidCount; ++k) {
    const int32_t c = kids[k];
    const int32_t* cr = s.Rows.data() + s.RowStart[size_t(c)] + s.Columns(c);
    const int64_t mc = s.Height(c) - s.Columns(c);
    const bool slotted = rootSlot_[size_t(c)] >= 0;
    const double* u = slotted ? rootUpdates_[size_t(rootSlot_[size_t(c)])].get() : w.stack.get() + w.entryStart[entry++];
    // Column jj of the packed lower triangle starts after jj columns of
    // mc, mc - 1, ... terms.
    eachColumn(mc, [&](int64_t jj) {
      const double* uj = u + jj * mc - jj * (jj - 1) / 2;
      double* fj = front + int64_t(local[cr[jj]]) * m;
      for (int64_t ii = jj; ii < mc; ++ii) fj[local[cr[ii]]] += *uj++;
    });
    if (slotted) rootUpdates_[size_t(rootSlot_[size_t(c)])].reset();
  }
  if (firstEntry < w.entryStart.size()) {
    w.stackTop = w.entryStart[firstEntry];
    w.entryStart.resize(firstEntry);
  }
  FactorFront(front, m, nc, pivots_.data() + f);
  if (m2 > 0) {
    // A subtree's root keeps its update in its slot for the part above.
    double* u;
    if (rootSlot_[size_t(t)] >= 0) {
      std::unique_ptr<double[]>& slot = rootUpdates_[size_t(rootSlot_[size_t(t)])];
      slot.reset(new double[size_t(m2 * (m2 + 1) / 2)]);
      u = slot.get();
    } else {
      w.entryStart.push_back(w.stackTop);
      u = w.stack.get() + w.stackTop;
      w.stackTop += m2 * (m2 + 1) / 2;
    }
    eachColumn(m2, [&](int64_t j) {
      const double* col = front + (nc + j) * m;
      std::copy(col + nc + j, col + m, u + j * m2 - j * (j - 1) / 2);
    });
  }
  double* block = factor_.get() + blockStart_[size_t(t)];
  eachColumn(nc, [&](int64_t j) { std::copy(front + j * m, front + (j + 1) * m, block + j * m); });
}

int32_t TSupernodalSolver::Decompose(const TSymmetricMatrix& a, const std::function<bool(int32_t)>& done) {
  return Decompose(a.Value.data(), done);
}

int32_t TSupernodalSolver::Decompose(const double* values, const std::function<bool(int32_t)>& done) {
  const TSupernodalStructure& s = structure_;
  const int32_t n = s.N, count = s.SuperCount;
  if (n <= 0) return 0;
  if (!factor_) factor_.reset(new double[size_t(blockStart_[size_t(count)])]);
  pivots_.assign(size_t(n), 0.0);
  for (std::unique_ptr<double[]>& u : rootUpdates_) u.reset();
  std::vector<char> finished(size_t(count), 0);
  std::atomic<int64_t> columns{0};
  std::atomic<bool> stop{false};
  // The subtrees side by side; the calling thread (worker 0) reports the
  // columns finished so far after each of its own supernodes.
  const int32_t threads = subtrees_.empty() ? 1
                          : std::min<int32_t>(ThreadsForWork(int64_t(subtreeWork_)), int32_t(subtrees_.size()));
  std::vector<TFrontWork> works(static_cast<size_t>(threads));
  std::atomic<int32_t> next{0};
  RunOnThreads(threads, [&](int32_t worker) {
    TFrontWork& w = works[size_t(worker)];
    w.local.assign(size_t(n), 0);
    w.front.reset(new double[size_t(std::max<int64_t>(subtreeFrontPeak_, 1))]);
    w.stack.reset(new double[size_t(std::max<int64_t>(subtreeStackPeak_, 1))]);
    for (int32_t i; (i = next.fetch_add(1)) < int32_t(subtrees_.size());) {
      const int32_t root = subtrees_[size_t(i)];
      for (int32_t t = subtreeFirst_[size_t(root)]; t <= root; ++t) {
        if (stop.load(std::memory_order_relaxed)) return;
        Eliminate(t, values, w);
        finished[size_t(t)] = 1;
        const int64_t sofar = columns.fetch_add(s.Columns(t)) + s.Columns(t);
        if (worker == 0 && done && !done(int32_t(sofar))) {
          stop = true;
          return;
        }
      }
    }
  });
  works.resize(1);
  TFrontWork& w = works[0];
  if (!stop) {
    w.local.assign(size_t(n), 0);
    w.front.reset(new double[size_t(std::max<int64_t>(topFrontPeak_, 1))]);
    w.stack.reset(new double[size_t(std::max<int64_t>(topStackPeak_, 1))]);
    w.stackTop = 0;
    w.entryStart.clear();
    for (int32_t t = 0; t < count; ++t) {
      if (inSubtree_[size_t(t)]) continue;
      Eliminate(t, values, w);
      finished[size_t(t)] = 1;
      columns += s.Columns(t);
      if (done && !done(int32_t(columns.load()))) break;
    }
  }
  // Pivots counted in the order of elimination, as the profile solver
  // counts them.
  int64_t counter = int64_t(n) + 1;
  for (int32_t t = 0; t < count; ++t) {
    if (!finished[size_t(t)]) continue;
    for (int32_t k = s.SuperFirst[size_t(t)]; k < s.SuperFirst[size_t(t) + 1]; ++k) {
      if (pivots_[size_t(k)] < 0)
        --counter;
      else if (pivots_[size_t(k)] == 0)
        counter = 0;
    }
  }
  if (counter >= 1 && counter <= n) return int32_t(counter - n - 1);
  return int32_t(counter);
}

void TSupernodalSolver::Solve(double* vectors, int32_t n) const {
  const TSupernodalStructure& s = structure_;
  const int32_t neq = s.N;
  if (neq <= 0 || n <= 0) return;
  std::vector<double> y(size_t(neq) * size_t(n));
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(vectors + int64_t(s.Order[size_t(k)]) * n, n, y.begin() + int64_t(k) * n);
  // The subtrees side by side, forward each sending its updates of the rows
  // above it to a buffer of its own, which are then added in their fixed
  // order; backward after the part above them. The sums do not depend on
  // the number of threads.
  const int32_t subtrees = int32_t(subtrees_.size());
  const int32_t threads =
      subtrees == 0 ? 1 : std::min(ThreadsForWork(int64_t(s.FactorNonzeros) * n), subtrees);
  std::vector<std::vector<double>> buffers(static_cast<size_t>(subtrees));
  auto eachSubtree = [&](const auto& body) {
    std::atomic<int32_t> next{0};
    RunOnThreads(threads, [&](int32_t) {
      std::vector<double> work;
      std::vector<int32_t> local;
      for (int32_t i; (i = next.fetch_add(1)) < subtrees;) body(i, work, local);
    });
  };
  eachSubtree([&](int32_t i, std::vector<double>& work, std::vector<int32_t>& local) {
    const int32_t root = subtrees_[size_t(i)], nc = s.Columns(root), m2 = s.Height(root) - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(root)] + nc;
    if (local.empty()) local.resize(size_t(neq));
    for (int32_t k = 0; k < m2; ++k) local[size_t(rows[k])] = k;
    buffers[size_t(i)].assign(size_t(m2) * size_t(n), 0.0);
    TPassRange range;
    range.First = subtreeFirst_[size_t(root)];
    range.Last = root;
    range.Outside = s.SuperFirst[size_t(root) + 1];
    range.Local = local.data();
    range.Buffer = buffers[size_t(i)].data();
    ForwardPass(s, factor_.get(), blockStart_.data(), y.data(), n, work, range);
  });
  for (int32_t i = 0; i < subtrees; ++i) {
    const int32_t root = subtrees_[size_t(i)], nc = s.Columns(root), m2 = s.Height(root) - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(root)] + nc;
    const double* b = buffers[size_t(i)].data();
    for (int32_t k = 0; k < m2; ++k) {
      double* yr = y.data() + int64_t(rows[k]) * n;
      for (int32_t v = 0; v < n; ++v) yr[v] += b[int64_t(k) * n + v];
    }
  }
  buffers.clear();
  TPassRange top;
  top.Skip = inSubtree_.data();
  std::vector<double> work;
  ForwardPass(s, factor_.get(), blockStart_.data(), y.data(), n, work, top);
  for (int32_t k = 0; k < neq; ++k) {
    const double d = PivotDivisor(pivots_[size_t(k)]);
    double* yk = y.data() + int64_t(k) * n;
    for (int32_t v = 0; v < n; ++v) yk[v] /= d;
  }
  BackwardPass(s, factor_.get(), blockStart_.data(), y.data(), n, work, top);
  eachSubtree([&](int32_t i, std::vector<double>& w, std::vector<int32_t>&) {
    const int32_t root = subtrees_[size_t(i)];
    TPassRange range;
    range.First = subtreeFirst_[size_t(root)];
    range.Last = root;
    BackwardPass(s, factor_.get(), blockStart_.data(), y.data(), n, w, range);
  });
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(y.begin() + int64_t(k) * n, n, vectors + int64_t(s.Order[size_t(k)]) * n);
}

}  // namespace solver
