#include "solver/ElementForming.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>

#include "solver/IOFile.h"
#include "solver/Model.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

// Elements a thread forms per batch: a batch takes a few milliseconds for
// surface elements, long beside waking the workers.
constexpr int32_t kFormedPerThread = 32;
// Elements a thread works on per batch of an element loop after the
// solve at most: each takes some tens of microseconds, so a batch of this
// many outweighs waking the workers and waiting for the last of them.
constexpr int32_t kSweptPerThread = 256;
// Fewer elements than this per thread are not worth a worker's wake-up.
constexpr int32_t kLeastPerThread = 8;

// A batch's elements per thread are reckoned for kinds of nine nodes; a
// kind of fewer nodes takes about as much less per element as it has fewer
// pairs of nodes (a bar a twentieth), so it takes as many more per batch.
int32_t NodePairScale(const TElement& kind) {
  const int32_t nodes = std::max(kind.NodeCount, 1);
  return std::max(1, 81 / (nodes * nodes));
}

// One element formed on a worker: its terms, or the error its forming set,
// or what it threw.
struct TFormedElement {
  TElementTerms Terms, Extra;
  bool Failed = false;
  TErrorMessage Error;
  std::exception_ptr Thrown;
};

void AddTerms(const TElementTerms& terms, double* target) {
  const int64_t* position = terms.Position.data();
  const double* value = terms.Value.data();
  const size_t n = terms.Position.size();
  for (size_t k = 0; k < n; ++k) target[position[k]] += value[k];
}

void AssembleOneByOne(TElement& kind, bool diagonalOnly, double* target, double* extraTarget, bool progress,
                      const TElementForm& form) {
  TElementMatrix K;
  TElement::NewElementMatrix(K);
  TElementTerms extra;
  kind.EachElement(progress, [&](int32_t index) {
    TElement::ClearElementMatrix(K);
    extra.Position.clear();
    extra.Value.clear();
    form(kind, index, K, extra);
    if (TElement::ErrorSet()) return;
    kind.AssembleElementMatrix(index, diagonalOnly, target, K);
    AddTerms(extra, extraTarget);
  });
}

// Adds elements first .. last of a batch in order; false at the first that
// failed, with its error set on this thread.
bool AddFormed(std::vector<TFormedElement>& batch, int32_t first, int32_t last, double* target, double* extraTarget) {
  for (int32_t index = first; index <= last; ++index) {
    TFormedElement& f = batch[size_t(index - first)];
    if (f.Thrown) std::rethrow_exception(f.Thrown);
    if (f.Failed) {
      ErrorMessage = f.Error;
      return false;
    }
    AddTerms(f.Terms, target);
    AddTerms(f.Extra, extraTarget);
  }
  return true;
}

}  // namespace

void AssembleElementMatrices(TElement& kind, bool diagonalOnly, double* target, double* extraTarget, bool onWorkers,
                             bool progress, const TElementForm& form) {
  const int32_t count = kind.Count;
  const int32_t threads =
      int32_t(std::min<int64_t>(SolverThreadCount(), (int64_t(count) + kLeastPerThread - 1) / kLeastPerThread));
  if (!onWorkers || threads <= 1 || TElement::ErrorSet()) {
    AssembleOneByOne(kind, diagonalOnly, target, extraTarget, progress, form);
    return;
  }
  // Worker 0 runs on this thread and forms on the kind itself.
  std::vector<std::unique_ptr<TElement>> copies(static_cast<size_t>(threads));
  for (int32_t w = 1; w < threads; ++w) {
    copies[size_t(w)] = kind.WorkerCopy();
    // A kind derived from one with worker copies, without its own, would
    // get copies of its base.
    const TElement* copy = copies[size_t(w)].get();
    if (!copy || typeid(*copy) != typeid(kind)) {
      AssembleOneByOne(kind, diagonalOnly, target, extraTarget, progress, form);
      return;
    }
  }
  // A kind of fewer nodes takes more elements per batch, but no fewer than
  // eight batches where it has the elements: the adding overlaps the forming.
  const int32_t batch = threads * std::clamp<int32_t>(count / (8 * threads), kFormedPerThread,
                                                     kFormedPerThread * NodePairScale(kind));
  std::vector<TFormedElement> batches[2] = {std::vector<TFormedElement>(size_t(batch)),
                                            std::vector<TFormedElement>(size_t(batch))};
  std::vector<TElementMatrix> matrices(static_cast<size_t>(threads));
  for (TElementMatrix& K : matrices) TElement::NewElementMatrix(K);
  std::atomic<bool> stop{false};
  bool failed = false;
  // The batch formed last and not yet added: its elements and its buffer.
  int32_t pendingFirst = 1, pendingLast = 0;
  int pending = 1;
  for (int32_t first = 1;;) {
    const bool forming = first <= count && !stop.load();
    const int32_t last = forming ? std::min(first + batch - 1, count) : first - 1;
    if (!forming && pendingLast < pendingFirst) break;
    std::vector<TFormedElement>& formed = batches[pending ^ 1];
    std::atomic<int32_t> next{first};
    RunOnThreads(forming ? threads : 1, [&](int32_t w) {
      if (w == 0 && pendingLast >= pendingFirst &&
          !AddFormed(batches[pending], pendingFirst, pendingLast, target, extraTarget)) {
        stop.store(true);
        failed = true;
        return;
      }
      TElement& on = w == 0 ? kind : *copies[size_t(w)];
      TElementMatrix& K = matrices[size_t(w)];
      // Elements are taken in increasing order, so every element before
      // one that fails has been taken, and is formed, before the stop.
      for (int32_t index; forming && !stop.load(std::memory_order_relaxed) &&
                          (index = next.fetch_add(1, std::memory_order_relaxed)) <= last;) {
        TFormedElement& f = formed[size_t(index - first)];
        f.Failed = false;
        f.Thrown = nullptr;
        f.Extra.Position.clear();
        f.Extra.Value.clear();
        try {
          on.PrepareElement(index);
          if (!TElement::ErrorSet()) {
            TElement::ClearElementMatrix(K);
            form(on, index, K, f.Extra);
          }
          if (TElement::ErrorSet()) {
            f.Failed = true;
            f.Error = ErrorMessage;
            ErrorMessage.Clear();
            stop.store(true);
          } else {
            on.ElementMatrixTerms(index, diagonalOnly, K, f.Terms);
          }
        } catch (...) {
          f.Thrown = std::current_exception();
          stop.store(true);
        }
      }
    });
    if (failed) return;
    if (progress && pendingLast >= pendingFirst) kind.ElementProgress(pendingLast);
    pending ^= 1;
    pendingFirst = first, pendingLast = last;
    first = last + 1;
    if (kind.Model->Stopped()) return;
  }
}

bool SweepElements(TElement& kind, bool progress, const TElementSweep& sweep) {
  const int32_t count = kind.Count;
  const int32_t threads =
      int32_t(std::min<int64_t>(SolverThreadCount(), (int64_t(count) + kLeastPerThread - 1) / kLeastPerThread));
  if (threads <= 1 || TElement::ErrorSet()) return false;
  std::vector<std::unique_ptr<TElement>> copies(static_cast<size_t>(threads));
  for (int32_t w = 1; w < threads; ++w) {
    copies[size_t(w)] = kind.WorkerCopy();
    const TElement* copy = copies[size_t(w)].get();
    if (!copy || typeid(*copy) != typeid(kind)) return false;
  }
  // At least eight batches where the kind has the elements, so that this
  // thread's reading and writing overlaps the workers' work.
  const int32_t perThread =
      std::clamp<int32_t>(count / (8 * threads), kLeastPerThread, kSweptPerThread * NodePairScale(kind));
  const int32_t batch = threads * perThread;
  std::vector<TSweptElement> batches[2] = {std::vector<TSweptElement>(size_t(batch)),
                                           std::vector<TSweptElement>(size_t(batch))};
  std::atomic<bool> stop{false};
  bool failed = false;
  // Writes elements first .. last of a batch in order; false after the
  // first that failed, with its error set on this thread.
  auto writeBatch = [&](std::vector<TSweptElement>& done, int32_t first, int32_t last) {
    for (int32_t index = first; index <= last; ++index) {
      TSweptElement& e = done[size_t(index - first)];
      if (e.Thrown) std::rethrow_exception(e.Thrown);
      if (e.Began) sweep.Write(index, e);
      if (e.Failed) {
        ErrorMessage = e.Error;
        return false;
      }
    }
    return true;
  };
  int32_t pendingFirst = 1, pendingLast = 0;
  int pending = 1;
  for (int32_t first = 1;;) {
    const bool working = first <= count && !stop.load();
    const int32_t last = working ? std::min(first + batch - 1, count) : first - 1;
    if (!working && pendingLast < pendingFirst) break;
    std::vector<TSweptElement>& worked = batches[pending ^ 1];
    // The batch's elements are others than the pending batch's, so reading
    // them before that batch is written reads what one thread would.
    for (int32_t index = first; index <= last; ++index) sweep.Read(index, worked[size_t(index - first)]);
    std::atomic<int32_t> next{first};
    RunOnThreads(working ? threads : 1, [&](int32_t w) {
      if (w == 0 && pendingLast >= pendingFirst && !writeBatch(batches[pending], pendingFirst, pendingLast)) {
        stop.store(true);
        failed = true;
        return;
      }
      TElement& on = w == 0 ? kind : *copies[size_t(w)];
      // Elements are taken in increasing order, so every element before
      // one that fails has been taken, and is worked, before the stop.
      for (int32_t index; working && !stop.load(std::memory_order_relaxed) &&
                          (index = next.fetch_add(1, std::memory_order_relaxed)) <= last;) {
        TSweptElement& e = worked[size_t(index - first)];
        e.Began = e.Failed = false;
        e.Thrown = nullptr;
        try {
          if (!sweep.Unprepared) on.PrepareElement(index);
          if (!TElement::ErrorSet()) {
            e.Began = true;
            sweep.Work(on, index, e);
          }
          if (TElement::ErrorSet()) {
            e.Failed = true;
            e.Error = ErrorMessage;
            ErrorMessage.Clear();
            stop.store(true);
          }
        } catch (...) {
          e.Thrown = std::current_exception();
          stop.store(true);
        }
      }
    });
    if (failed) return true;
    if (progress && pendingLast >= pendingFirst) kind.ElementProgress(pendingLast);
    pending ^= 1;
    pendingFirst = first, pendingLast = last;
    first = last + 1;
    if (!sweep.Unstoppable && kind.Model->Stopped()) return true;
  }
  return true;
}

}  // namespace solver
