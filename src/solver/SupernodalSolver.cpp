#include "solver/SupernodalSolver.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/FrontKernel.h"
#include "solver/WorkerPool.h"

namespace solver {

// The scratch of one thread's decomposition, kept from one decomposition
// to the next so that none allocates: the map from equations to the rows of
// the supernode at work, the kernels' scratch, and the update matrices of a
// subtree waiting on a stack, each lower triangle packed by columns.
struct TSupernodalSolver::TFrontWork {
  // A child's update as its parent takes it.
  struct TChild {
    const int32_t* place;   // of its update's rows among the parent's
    const int32_t* runEnd;  // of the run of each row
    int64_t mc;             // rows of its update
    int64_t own;            // of them, the parent's own columns
    const double* u;
  };
  std::vector<TChild> children;
  // The updates of a subtree wait in two stacks, one growing up from the
  // start of the array and one down from stackEnd: a supernode's update
  // goes on the stack its children's are not on, so that it stays where
  // it is written once they are taken. Both together never hold more than
  // one stack of them all would at its peak.
  TWorkArray stack;  // as large as its peak: never moved
  int64_t stackEnd = 0;
  struct TEntry {
    int64_t at;     // of the update in stack
    int64_t below;  // doubles of its stack under it
  };
  int64_t stackUsed[2] = {0, 0};
  std::vector<TEntry> entries[2];
  std::vector<int32_t> local;
  std::vector<int32_t> ownColumn;  // of the children's updates, per column of the supernode at work
  // The children's columns that fall in the update of the supernode at
  // work, by its columns (those of column q from updateStart[q], children
  // in order): which child, and its column.
  struct TUpdateColumn {
    int32_t child, column;
  };
  std::vector<int64_t> updateStart;
  std::vector<TUpdateColumn> updateColumns;
  TFrontScratch scratch;
  // Sized for the given peaks (in doubles), first touched by the thread
  // that works in them.
  void Reserve(int32_t n, int64_t stackPeak) {
    if (local.size() != size_t(n)) local.assign(size_t(n), 0);
    stack.Reserve(size_t(stackPeak));
    stackEnd = stackPeak;
    for (int side = 0; side < 2; ++side) stackUsed[side] = 0, entries[side].clear();
  }
};

namespace {

// The n values of a row of a vector set from src to dst, in blocks the
// compiler copies in place: a call of the library's copy for each row of a
// few dozen values, at rows all over the set, cost more than the copies.
inline void CopyRow(const double* src, int32_t n, double* dst) {
  int32_t v = 0;
  for (; v + 8 <= n; v += 8) std::memcpy(dst + v, src + v, 8 * sizeof(double));
  if (n - v >= 4) std::memcpy(dst + v, src + v, 4 * sizeof(double)), v += 4;
  if (n - v >= 2) std::memcpy(dst + v, src + v, 2 * sizeof(double)), v += 2;
  if (v < n) dst[v] = src[v];
}

// A subtree is decomposed apart when its work is at most this share of the
// whole: enough subtrees to keep eight threads busy, few enough that the
// updates waiting above them stay small.
constexpr double kSubtreeShare = 1.0 / 64;
// Columns of a large front's pass taken by one thread at a time.
constexpr int64_t kColumnRun = 16;
// Terms of an update (1 MB) from which its children's columns are added a
// column of it at a time.
constexpr int64_t kFusedAddTerms = int64_t(1) << 17;

int64_t FusedAddTerms() {
  return TSupernodalSolver::ForcedFusedAddTerms > 0 ? TSupernodalSolver::ForcedFusedAddTerms : kFusedAddTerms;
}

}  // namespace

int64_t TSupernodalSolver::ForcedFusedAddTerms = 0;

TSupernodalSolver::TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group, bool keepPattern)
    : TSupernodalSolver(a, TGivenOrder{FillReducingOrder(a, group)}, keepPattern) {}

TSupernodalSolver::TSupernodalSolver(const TSymmetricMatrix& a, TGivenOrder order, bool keepPattern)
    : fillOrder_(std::move(order.Order)), structure_(AnalyseSupernodes(a, fillOrder_)), keptPattern_(keepPattern) {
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
  solvePriority_.assign(size_t(count), 0.0);
  double total = 0;
  for (int32_t t = 0; t < count; ++t) {
    const double m = s.Height(t), nc = s.Columns(t);
    work[size_t(t)] += nc * m * m;
    total += nc * m * m;
    solvePriority_[size_t(t)] += nc * m;
    subtreeFirst_[size_t(t)] = t;
    for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c) {
      const int32_t child = children_[size_t(c)];
      work[size_t(t)] += work[size_t(child)];
      solvePriority_[size_t(t)] += solvePriority_[size_t(child)];
      subtreeFirst_[size_t(t)] = std::min(subtreeFirst_[size_t(t)], subtreeFirst_[size_t(child)]);
    }
  }
  const double limit = total * kSubtreeShare;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t parent = s.SuperParent[size_t(t)];
    if (work[size_t(t)] <= limit && (parent < 0 || work[size_t(parent)] > limit)) subtrees_.push_back(t);
  }
  std::stable_sort(subtrees_.begin(), subtrees_.end(),
                   [&](int32_t x, int32_t y) { return work[size_t(x)] > work[size_t(y)]; });
  // The kernels' scratch: the scaled factors of a pass of columns (and
  // twice that for its operands packed for the tiles).
  for (int32_t t = 0; t < count; ++t)
    scratchPeak_ = std::max<int64_t>(scratchPeak_, int64_t(s.Height(t)) * std::min(s.Columns(t), 256));
  scratchPeak_ *= 3;
  // A front factored in tiles keeps its panels' rows packed.
  for (int32_t t = 0; t < count; ++t)
    if (FrontInTiles(s.Height(t), s.Columns(t)))
      scratchPeak_ = std::max(scratchPeak_, TiledScratch(s.Height(t), s.Columns(t)));
  // Each row of a supernode's update: its place among its parent's rows,
  // and the end of the run of rows whose places follow one another, so
  // that the parent adds the update run by run.
  {
    const size_t rowCount = s.Rows.size();
    place_.assign(rowCount, 0);
    runEnd_.assign(rowCount, 0);
    std::vector<int32_t> local(size_t(s.N), 0);
    for (int32_t p = 0; p < count; ++p) {
      const int32_t* rows = s.Rows.data() + s.RowStart[size_t(p)];
      for (int32_t i = 0; i < s.Height(p); ++i) local[size_t(rows[i])] = i;
      for (int32_t c = childStart_[size_t(p)]; c < childStart_[size_t(p) + 1]; ++c) {
        const int32_t child = children_[size_t(c)];
        const int64_t first = s.RowStart[size_t(child)] + s.Columns(child), last = s.RowStart[size_t(child) + 1];
        for (int64_t q = first; q < last; ++q) place_[size_t(q)] = local[size_t(s.Rows[size_t(q)])];
        for (int64_t q = last; q-- > first;)
          runEnd_[size_t(q)] = q + 1 < last && place_[size_t(q) + 1] == place_[size_t(q)] + 1 ? runEnd_[size_t(q) + 1]
                                                                                              : int32_t(q + 1 - first);
      }
    }
  }
  // Each subtree runs on the stacks of the thread that takes it: a
  // supernode inside writes its update on the other stack than its
  // children's, which it still reads and which are on top of theirs, so
  // that nothing is moved once they are taken; the subtree's root's
  // children on the first (stackSide_: per supernode the stack of its
  // children's updates). Their peak together, as of one stack that held
  // the same updates:
  inSubtree_.assign(size_t(count), 0);
  stackSide_.assign(size_t(count), 0);
  for (const int32_t root : subtrees_) {
    for (int32_t t = root; t-- > subtreeFirst_[size_t(root)];)
      stackSide_[size_t(t)] = char(1 - stackSide_[size_t(s.SuperParent[size_t(t)])]);
    int64_t stack = 0, peak = 0;
    std::vector<int64_t> sizes;
    for (int32_t t = subtreeFirst_[size_t(root)]; t < root; ++t) {
      inSubtree_[size_t(t)] = 1;
      const int64_t m2 = s.Height(t) - s.Columns(t), size = m2 * (m2 + 1) / 2;
      peak = std::max(peak, stack + size);
      for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c) {
        stack -= sizes.back();
        sizes.pop_back();
      }
      sizes.push_back(size);
      stack += size;
    }
    inSubtree_[size_t(root)] = 1;
    subtreeStackPeak_ = std::max(subtreeStackPeak_, peak);
  }
  // The others (the subtrees' roots and every supernode above them) may
  // finish on any thread in any order: each keeps its update in a slot
  // until its parent has taken it. A slot serves again a supernode above
  // its last one's parent, which on any thread begins only after that
  // parent is done: in the supernodes' order, a slot whose last one lies
  // below the supernode but is not its child, the largest such.
  std::vector<char> isRoot(size_t(count), 0);
  for (const int32_t root : subtrees_) isRoot[size_t(root)] = 1;
  slot_.assign(size_t(count), -1);
  std::vector<int64_t> slotSize;
  std::vector<int32_t> lastOf;  // per slot its last supernode
  for (int32_t t = 0; t < count; ++t) {
    const bool interior = inSubtree_[size_t(t)] && !isRoot[size_t(t)];
    const int64_t m2 = s.Height(t) - s.Columns(t);
    if (interior || m2 <= 0) continue;
    int32_t chosen = -1;
    for (size_t k = 0; k < lastOf.size(); ++k) {
      const int32_t x = lastOf[k];
      if (x < subtreeFirst_[size_t(t)] || s.SuperParent[size_t(x)] == t) continue;
      if (chosen < 0 || slotSize[k] > slotSize[size_t(chosen)]) chosen = int32_t(k);
    }
    if (chosen < 0) {
      chosen = int32_t(lastOf.size());
      lastOf.push_back(t);
      slotSize.push_back(0);
    }
    lastOf[size_t(chosen)] = t;
    slotSize[size_t(chosen)] = std::max(slotSize[size_t(chosen)], m2 * (m2 + 1) / 2);
    slot_[size_t(t)] = chosen;
  }
  slotOffset_.assign(1, 0);
  for (const int64_t size : slotSize) slotOffset_.push_back(slotOffset_.back() + size);
  // The tasks of a decomposition: each subtree whole, and each supernode
  // above them once its children are done. Those with the most work on
  // their way to the root go first.
  priority_.assign(size_t(count), 0.0);
  for (int32_t t = count; t-- > 0;) {
    const int32_t parent = s.SuperParent[size_t(t)];
    const double m = s.Height(t), nc = s.Columns(t), above = parent >= 0 ? priority_[size_t(parent)] : 0.0;
    priority_[size_t(t)] = (isRoot[size_t(t)] ? work[size_t(t)] : nc * m * m) + above;
  }
  totalWork_ = total;
  // A thread's list of the children it adds into a supernode and its table
  // of their columns among the supernode's own, each kept at its largest
  // (which two different supernodes may set).
  int64_t mostChildren = 0, largestTable = 0, largestUpdateTable = 0;
  fusedAddTerms_ = FusedAddTerms();
  for (int32_t t = 0; t < count; ++t) {
    int64_t kids = 0, rows = 0;
    for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c) {
      const int32_t child = children_[size_t(c)];
      kids += s.Height(child) > s.Columns(child);
      rows += s.Height(child) - s.Columns(child);
    }
    mostChildren = std::max(mostChildren, kids);
    largestTable = std::max(largestTable, kids * s.Columns(t));
    // A large update's table of its children's columns by its own: at most
    // one for each row of their updates.
    const int64_t m2 = s.Height(t) - s.Columns(t);
    if (kids >= 2 && m2 * (m2 + 1) / 2 >= fusedAddTerms_)
      largestUpdateTable = std::max(largestUpdateTable, (m2 + 1) * int64_t(sizeof(int64_t)) +
                                                            rows * int64_t(sizeof(TFrontWork::TUpdateColumn)));
  }
  childTableBytes_ = mostChildren * int64_t(sizeof(TFrontWork::TChild)) + largestTable * int64_t(sizeof(int32_t)) +
                     largestUpdateTable;
  // The analysis: its permutations (the fill order among them), tree,
  // counts and supernodes, each update row's place and run, the matrix's
  // terms in the new order, and the kept pattern.
  const int64_t n = s.N, terms = int64_t(a.Row.size());
  const int64_t analysis = 4 * (9 * n + 3 * int64_t(s.Rows.size()) + 2 * int64_t(count)) + 8 * terms +
                           8 * int64_t(blockStart_.size() + s.MatrixStart.size() + s.RowStart.size()) +
                           8 * int64_t(start_.size()) + 4 * int64_t(row_.size());
  fixedBytes_ = 8 * (blockStart_.back() + n) + analysis;
}

TSupernodalSolver::~TSupernodalSolver() = default;

int64_t TSupernodalSolver::WorkingBytes() const {
  const int64_t threads = std::min<int64_t>(SolverThreadCount(), ThreadsForWork(int64_t(totalWork_)));
  // The waiting updates' slots, and per thread a subtree's stack, the
  // kernels' scratch, its map of rows and its table of children.
  return fixedBytes_ + 8 * (slotOffset_.back() + threads * (subtreeStackPeak_ + scratchPeak_)) +
         threads * (4 * int64_t(structure_.N) + childTableBytes_);
}

void TSupernodalSolver::Eliminate(int32_t t, const double* values, TFrontWork& w) {
  const TSupernodalStructure& s = structure_;
  const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t);
  const int64_t m = s.Height(t), m2 = m - nc;
  const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
  int32_t* local = w.local.data();
  for (int32_t i = 0; i < m; ++i) local[rows[i]] = i;
  // The passes over a large front's columns are shared out in runs fixed by
  // the front alone; each term is reckoned as on one thread.
  const int32_t threads = ThreadsForWork(m * m);
  auto eachColumn = [&](int64_t first, int64_t count, const auto& body) {
    if (threads <= 1 || count - first <= kColumnRun) {
      for (int64_t j = first; j < count; ++j) body(j);
      return;
    }
    ParallelFor((count - first + kColumnRun - 1) / kColumnRun, [&](int64_t r) {
      for (int64_t j = first + r * kColumnRun; j < std::min(count, first + (r + 1) * kColumnRun); ++j) body(j);
    }, threads);
  };
  double* block = factor_.get() + blockStart_[size_t(t)];
  // The children's update matrices, children in order: from their slots,
  // or inside a subtree from the top of the stack. Their columns among the
  // supernode's own are added before it is factored, the rest into its
  // update after.
  const int32_t* kids = children_.data() + childStart_[size_t(t)];
  const int32_t kidCount = childStart_[size_t(t) + 1] - childStart_[size_t(t)];
  int32_t stacked = 0;
  for (int32_t k = 0; k < kidCount; ++k) stacked += slot_[size_t(kids[k])] < 0 && s.Height(kids[k]) > s.Columns(kids[k]);
  const int kidSide = stackSide_[size_t(t)];
  std::vector<TFrontWork::TEntry>& kidEntries = w.entries[kidSide];
  const size_t firstEntry = kidEntries.size() - size_t(stacked);
  using TChild = TFrontWork::TChild;
  std::vector<TChild>& kidsAt = w.children;
  kidsAt.clear();
  size_t entry = firstEntry;
  for (int32_t k = 0; k < kidCount; ++k) {
    const int32_t c = kids[k];
    TChild child;
    const int64_t first = s.RowStart[size_t(c)] + s.Columns(c);
    child.place = place_.data() + first;
    child.runEnd = runEnd_.data() + first;
    child.mc = s.Height(c) - s.Columns(c);
    if (child.mc == 0) continue;
    const int32_t slot = slot_[size_t(c)];
    child.u = slot >= 0 ? slots_.get() + slotOffset_[size_t(slot)] : w.stack.get() + kidEntries[entry++].at;
    // The places are increasing, the supernode's own columns first.
    child.own = std::lower_bound(child.place, child.place + child.mc, nc) - child.place;
    kidsAt.push_back(child);
  }
  // Column jj of a packed lower triangle of mc rows, its row i at
  // packed(mc, jj)[i]: after jj columns of mc, mc - 1, ... terms.
  static constexpr auto packed = [](int64_t mc, int64_t jj) { return jj * mc - jj * (jj + 1) / 2; };
  // Column jj of a child's update added into the column of the front at
  // target (its row i at target[i]), run by run.
  const AddRunsFn addRuns = AddRunsKernel();
  auto addColumn = [addRuns](const TChild& c, int64_t jj, double* target) {
    addRuns(target, c.u + packed(c.mc, jj), c.place, c.runEnd, jj, c.mc);
  };
  // The supernode's columns are assembled in their place in the factor a
  // column at a time, while it is in the first-level cache: cleared from
  // the diagonal down (no kernel reads or writes a column above it), the
  // matrix's terms, then the children's columns that fall in it, children
  // in order (ownColumn: per child and column of the supernode, the
  // child's column there, or -1).
  const int64_t kidsWithRows = int64_t(kidsAt.size());
  std::vector<int32_t>& ownColumn = w.ownColumn;
  ownColumn.assign(size_t(kidsWithRows * nc), -1);
  for (int64_t k = 0; k < kidsWithRows; ++k)
    for (int64_t jj = 0; jj < kidsAt[size_t(k)].own; ++jj)
      ownColumn[size_t(k * nc + kidsAt[size_t(k)].place[jj])] = int32_t(jj);
  eachColumn(0, nc, [&](int64_t j) {
    double* column = block + j * m;
    std::fill(column + j, column + m, 0.0);
    for (int64_t p = s.MatrixStart[size_t(f + j)]; p < s.MatrixStart[size_t(f + j) + 1]; ++p)
      column[local[s.MatrixRow[size_t(p)]]] += values[s.MatrixSource[size_t(p)]];
    for (int64_t k = 0; k < kidsWithRows; ++k)
      if (const int32_t jj = ownColumn[size_t(k * nc + j)]; jj >= 0) addColumn(kidsAt[size_t(k)], jj, column);
  });
  // The update goes to its slot, or inside a subtree on the top of the
  // stack its children's are not on, where it stays.
  const int32_t slot = slot_[size_t(t)];
  const int64_t size = m2 * (m2 + 1) / 2;
  const int side = 1 - kidSide;
  const int64_t at = side == 0 ? w.stackUsed[0] : w.stackEnd - w.stackUsed[1] - size;
  double* const u = m2 == 0 ? nullptr : slot >= 0 ? slots_.get() + slotOffset_[size_t(slot)] : w.stack.get() + at;
  // A large front in tiles, whose pieces idle threads take from any front
  // at work; the others in passes.
  const bool tiled = FrontInTiles(m, nc);
  if (tiled)
    FactorFrontInTiles(block, m, nc, pivots_.data() + f, u, w.scratch);
  else if (m2 > 0)
    FactorFrontAndStore(block, m, nc, pivots_.data() + f, u, w.scratch);
  else
    FactorFront(block, m, nc, pivots_.data() + f, w.scratch);
  if (m2 > 0) {
    // The rest of the children's columns into the update. One beyond the
    // second-level cache takes them a column of it at a time, each column
    // its children's in their order, so that a column is fetched and
    // written back once for all of them, not once for each; a smaller one
    // child by child. Each term adds alike either way.
    if (kidsWithRows < 2 || size < fusedAddTerms_) {
      for (const TChild& c : kidsAt)
        eachColumn(c.own, c.mc, [&](int64_t jj) { addColumn(c, jj, u + packed(m2, int64_t(c.place[jj]) - nc) - nc); });
    } else {
      std::vector<int64_t>& start = w.updateStart;
      std::vector<TFrontWork::TUpdateColumn>& from = w.updateColumns;
      start.assign(size_t(m2) + 1, 0);
      for (const TChild& c : kidsAt)
        for (int64_t jj = c.own; jj < c.mc; ++jj) ++start[size_t(c.place[jj] - nc) + 1];
      for (int64_t q = 0; q < m2; ++q) start[size_t(q) + 1] += start[size_t(q)];
      from.resize(size_t(start[size_t(m2)]));
      for (int64_t k = 0; k < kidsWithRows; ++k) {
        const TChild& c = kidsAt[size_t(k)];
        for (int64_t jj = c.own; jj < c.mc; ++jj)
          from[size_t(start[size_t(c.place[jj] - nc)]++)] = {int32_t(k), int32_t(jj)};
      }
      // Each start is now the next column's: column q's from start[q - 1].
      eachColumn(0, m2, [&](int64_t q) {
        double* const target = u + packed(m2, q) - nc;
        for (int64_t e = q > 0 ? start[size_t(q) - 1] : 0; e < start[size_t(q)]; ++e)
          addColumn(kidsAt[size_t(from[size_t(e)].child)], from[size_t(e)].column, target);
      });
    }
  }
  if (firstEntry < kidEntries.size()) {
    w.stackUsed[kidSide] = kidEntries[firstEntry].below;
    kidEntries.resize(firstEntry);
  }
  if (m2 > 0 && slot < 0) {
    w.entries[side].push_back({at, w.stackUsed[side]});
    w.stackUsed[side] += size;
  }
}

int32_t TSupernodalSolver::Decompose(const TSymmetricMatrix& a, const std::function<bool(int32_t)>& done) {
  return Decompose(a.Value.data(), done);
}

int32_t TSupernodalSolver::Decompose(const double* values, const std::function<bool(int32_t)>& done) {
  const TSupernodalStructure& s = structure_;
  const int32_t n = s.N, count = s.SuperCount;
  if (n <= 0) return 0;
  // The large fronts near the root are filled by few threads at a time:
  // the first touch of their pages is shared out.
  factor_.Reserve(size_t(std::max<int64_t>(blockStart_[size_t(count)], 1)), true);
  slots_.Reserve(size_t(std::max<int64_t>(slotOffset_.back(), 1)), true);
  pivots_.assign(size_t(n), 0.0);
  std::vector<char> finished(size_t(count), 0);
  // The subtrees and the supernodes above them as tasks of a team: a
  // supernode above begins once its children are done, on whichever thread
  // is free, and shares its passes with the threads that find nothing else
  // ready. The calling thread (worker 0) reports the columns finished.
  const int32_t threads = ThreadsForWork(int64_t(totalWork_));
  if (works_.size() < size_t(threads)) works_.resize(size_t(threads));
  for (int32_t k = 0; k < threads; ++k) works_[size_t(k)].Reserve(n, std::max<int64_t>(subtreeStackPeak_, 1));
  std::vector<std::atomic<int32_t>> waiting(static_cast<size_t>(count));
  TTaskTeam team;
  int32_t tasks = int32_t(subtrees_.size());
  for (int32_t t = 0; t < count; ++t) {
    if (inSubtree_[size_t(t)]) continue;
    ++tasks;
    waiting[size_t(t)].store(childStart_[size_t(t) + 1] - childStart_[size_t(t)], std::memory_order_relaxed);
    if (waiting[size_t(t)].load(std::memory_order_relaxed) == 0) team.Ready(t, priority_[size_t(t)]);
  }
  for (const int32_t root : subtrees_) team.Ready(root, priority_[size_t(root)]);
  // Each supernode finished adds its columns to the log; the calling
  // thread reports the log entry by entry, as it would on its own.
  std::mutex logMutex;
  std::vector<int32_t> log;
  log.reserve(size_t(count));
  int32_t sum = 0;
  size_t reported = 0;
  auto report = [&](int32_t worker) {
    if (worker != 0 || !done) return;
    while (!team.Stopped()) {
      int32_t sofar;
      {
        std::lock_guard<std::mutex> lock(logMutex);
        if (reported == log.size()) return;
        sofar = log[reported++];
      }
      if (!done(sofar)) team.Stop();
    }
  };
  auto finish = [&](int32_t t, int32_t worker) {
    finished[size_t(t)] = 1;
    if (done) {
      std::lock_guard<std::mutex> lock(logMutex);
      log.push_back(sum += s.Columns(t));
    }
    report(worker);
  };
  team.Run(threads, tasks, [&](int32_t task, int32_t worker) {
    TFrontWork& w = works_[size_t(worker)];
    // A subtree's root is its task; its supernodes run in their order.
    const int32_t first = inSubtree_[size_t(task)] ? subtreeFirst_[size_t(task)] : task;
    for (int32_t t = first; t <= task; ++t) {
      if (team.Stopped()) return;
      Eliminate(t, values, w);
      finish(t, worker);
    }
    const int32_t parent = s.SuperParent[size_t(task)];
    if (parent >= 0 && waiting[size_t(parent)].fetch_sub(1, std::memory_order_acq_rel) == 1)
      team.Ready(parent, priority_[size_t(parent)]);
  }, report);
  report(0);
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

void TSupernodalSolver::Solve(const double* from, double* vectors, int32_t n) const {
  const TSupernodalStructure& s = structure_;
  const int32_t neq = s.N;
  if (neq <= 0 || n <= 0) return;
  // The vectors in the factor's order, in memory kept from one solution to
  // the next (a subspace iteration solves for its vectors at every step).
  // The rows of a subtree are taken in by its forward task and given back
  // by its backward one, while they are at hand, on the thread that takes
  // it; those of the supernodes above before and after the passes. Every
  // row is taken in before the first is given back, so from may be
  // vectors.
  solveVectors_.Reserve(size_t(neq) * size_t(n));
  double* const y = solveVectors_.get();
  auto takeIn = [&](int32_t first, int32_t end) {
    for (int32_t k = first; k < end; ++k)
      CopyRow(from + int64_t(s.Order[size_t(k)]) * n, n, y + int64_t(k) * n);
  };
  auto giveBack = [&](int32_t first, int32_t end) {
    for (int32_t k = first; k < end; ++k)
      CopyRow(y + int64_t(k) * n, n, vectors + int64_t(s.Order[size_t(k)]) * n);
  };
  for (int32_t t = 0; t < s.SuperCount; ++t)
    if (!inSubtree_[size_t(t)]) takeIn(s.SuperFirst[size_t(t)], s.SuperFirst[size_t(t) + 1]);
  // The subtrees side by side, forward each sending its updates of the rows
  // above it to a buffer of its own, which are then added in their fixed
  // order; backward after the part above them. The sums do not depend on
  // the number of threads.
  const int32_t subtrees = int32_t(subtrees_.size());
  const int32_t threads =
      subtrees == 0 ? 1 : std::min(ThreadsForWork(int64_t(s.FactorNonzeros) * n), subtrees);
  if (solveScratch_.size() < size_t(threads)) solveScratch_.resize(size_t(threads));
  solveBuffers_.resize(size_t(subtrees));
  auto eachSubtree = [&](const auto& body) {
    std::atomic<int32_t> next{0};
    RunOnThreads(threads, [&](int32_t worker) {
      TSolveScratch& scratch = solveScratch_[size_t(worker)];
      for (int32_t i; (i = next.fetch_add(1)) < subtrees;) body(i, scratch);
    });
  };
  eachSubtree([&](int32_t i, TSolveScratch& scratch) {
    const int32_t root = subtrees_[size_t(i)], nc = s.Columns(root), m2 = s.Height(root) - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(root)] + nc;
    if (scratch.local.size() != size_t(neq)) scratch.local.assign(size_t(neq), 0);
    for (int32_t k = 0; k < m2; ++k) scratch.local[size_t(rows[k])] = k;
    solveBuffers_[size_t(i)].assign(size_t(m2) * size_t(n), 0.0);
    TPassRange range;
    range.First = subtreeFirst_[size_t(root)];
    range.Last = root;
    range.Outside = s.SuperFirst[size_t(root) + 1];
    range.Local = scratch.local.data();
    range.Buffer = solveBuffers_[size_t(i)].data();
    takeIn(s.SuperFirst[size_t(range.First)], range.Outside);
    ForwardPass(s, factor_.get(), blockStart_.data(), y, n, scratch.work, range);
  });
  for (int32_t i = 0; i < subtrees; ++i) {
    const int32_t root = subtrees_[size_t(i)], nc = s.Columns(root), m2 = s.Height(root) - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(root)] + nc;
    const double* b = solveBuffers_[size_t(i)].data();
    for (int32_t k = 0; k < m2; ++k) {
      double* yr = y + int64_t(rows[k]) * n;
      for (int32_t v = 0; v < n; ++v) yr[v] += b[int64_t(k) * n + v];
    }
  }
  TPassRange top;
  top.Skip = inSubtree_.data();
  std::vector<double>& work = solveScratch_[0].work;
  ForwardPass(s, factor_.get(), blockStart_.data(), y, n, work, top);
  // Backward, the supernodes above the subtrees and the subtrees whole as
  // tasks of a team: each once its parent is done, when the rows it reads
  // above its columns are final. Siblings write apart and each supernode
  // reckons alike on any thread, so the order they run in changes nothing.
  // Each supernode's rows are divided by their pivots as its step begins.
  int32_t tasks = 0;
  for (int32_t t = 0; t < s.SuperCount; ++t) tasks += !inSubtree_[size_t(t)];
  tasks += subtrees;
  TTaskTeam team;
  for (int32_t t = 0; t < s.SuperCount; ++t)
    if (s.SuperParent[size_t(t)] < 0) team.Ready(t, solvePriority_[size_t(t)]);
  team.Run(std::max(threads, 1), tasks, [&](int32_t t, int32_t worker) {
    TPassRange range;
    range.First = inSubtree_[size_t(t)] ? subtreeFirst_[size_t(t)] : t;
    range.Last = t;
    range.Pivots = pivots_.data();
    BackwardPass(s, factor_.get(), blockStart_.data(), y, n, solveScratch_[size_t(worker)].work, range);
    // Its rows are final: the supernodes below only read them.
    giveBack(s.SuperFirst[size_t(range.First)], s.SuperFirst[size_t(t) + 1]);
    if (inSubtree_[size_t(t)]) return;
    for (int32_t c = childStart_[size_t(t)]; c < childStart_[size_t(t) + 1]; ++c)
      team.Ready(children_[size_t(c)], solvePriority_[size_t(children_[size_t(c)])]);
  });
}

}  // namespace solver
