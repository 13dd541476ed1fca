#include "solver/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/SysProcess.h"

namespace solver {

int32_t ForcedThreadCount = 0;
bool ForcedSharing = false;

namespace {

// Whether the running thread is inside a body of the pool. A whole word:
// the linker lays out a one-byte thread-local block so that a sanitizer
// build cannot load.
thread_local int32_t insideBody = 0;
// The team whose member the running thread is, and whether it runs a piece
// of a shared loop (whose own loops then run on it alone).
thread_local TTaskTeam* memberOf = nullptr;
thread_local int32_t insidePiece = 0;

int32_t EnvironmentLimit() {
  const char* text = std::getenv("KORVAN_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1) return 0;  // not a positive whole number: no limit
  return int32_t(std::min<long>(n, 4096));
}

class TWorkerPool {
 public:
  TWorkerPool() : pid_(sys::ProcessId()) {}
  ~TWorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    for (auto& w : wake_) w->notify_one();
    // A copy made by fork has no workers to wait for: their handles are
    // left as they are.
    if (sys::ProcessId() != pid_) {
      new std::vector<std::thread>(std::move(threads_));
      return;
    }
    for (std::thread& t : threads_) t.join();
  }

  // False when the pool cannot take the call (busy, or another process).
  bool Run(int32_t threads, const std::function<void(int32_t)>& body) {
    if (sys::ProcessId() != pid_) return false;
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (int32_t(threads_.size()) < threads - 1) {
        const int32_t index = int32_t(threads_.size()) + 1;
        wake_.push_back(std::make_unique<std::condition_variable>());
        threads_.emplace_back([this, index] { Work(index); });
      }
      body_ = &body;
      wanted_ = threads;
      running_ = 0;
      closed_ = false;
      ++generation_;
    }
    // Only the workers wanted are woken.
    for (int32_t w = 1; w < threads; ++w) wake_[size_t(w - 1)]->notify_one();
    insideBody = 1;
    std::exception_ptr failure;
    try {
      body(0);
    } catch (...) {
      failure = std::current_exception();
    }
    insideBody = 0;
    // A worker that has not begun by now finds the work done and is not
    // waited for: on a busy machine it may not run for a while.
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    done_.wait(lock, [this] { return running_ == 0; });
    body_ = nullptr;
    ++WaitCounts().calls;
    if (failure) std::rethrow_exception(failure);
    return true;
  }

 private:
  void Work(int32_t index) {
    insideBody = 1;
    uint64_t seen = 0;
    // The caller may still be adding workers, and the list of wake-up
    // signals moves as it grows: it is read under the lock.
    std::unique_lock<std::mutex> lock(mutex_);
    std::condition_variable& wake = *wake_[size_t(index - 1)];
    for (;;) {
      wake.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      if (index >= wanted_ || closed_) continue;
      ++running_;
      ++WaitCounts().workerBodies;
      const std::function<void(int32_t)>* body = body_;
      lock.unlock();
      (*body)(index);
      lock.lock();
      if (--running_ == 0 && closed_) done_.notify_one();
    }
  }

  const int pid_;
  std::mutex busy_;  // one call at a time
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::condition_variable>> wake_;  // one per worker
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void(int32_t)>* body_ = nullptr;
  int32_t wanted_ = 0;
  int32_t running_ = 0;  // bodies begun and not yet returned
  bool closed_ = false;  // the caller's own body has returned
  uint64_t generation_ = 0;
  bool quit_ = false;
};

TWorkerPool& Pool() {
  static TWorkerPool pool;
  return pool;
}

}  // namespace

TWaitCounts& WaitCounts() {
  static TWaitCounts counts;
  return counts;
}

int32_t SolverThreadCount() {
  if (ForcedThreadCount > 0) return ForcedThreadCount;
  int32_t n = std::max(1, sys::ProcessorCount());
  const int32_t limit = EnvironmentLimit();
  if (limit > 0) n = std::min(n, limit);
  return n;
}

void RunOnThreads(int32_t threads, const std::function<void(int32_t)>& body) {
  if (threads > 1 && !insideBody && Pool().Run(threads, body)) return;
  for (int32_t w = 0; w < std::max(threads, 1); ++w) body(w);
}

int32_t ThreadsForWork(int64_t work) {
  // About 100 us of work on one core: a sleeping worker takes tens of
  // microseconds to wake and to report back.
  constexpr int64_t kWorkPerThread = int64_t(1) << 19;
  if (ForcedSharing) return SolverThreadCount();
  return int32_t(std::clamp<int64_t>(work / kWorkPerThread, 1, SolverThreadCount()));
}

void ParallelFor(int64_t count, const std::function<void(int64_t)>& body, int32_t maxThreads) {
  if (count <= 0) return;
  if (memberOf != nullptr && !insidePiece) {
    memberOf->Share(count, body, maxThreads);
    return;
  }
  std::atomic<int64_t> next{0};
  int32_t threads = int32_t(std::min<int64_t>(SolverThreadCount(), count));
  if (maxThreads > 0) threads = std::min(threads, maxThreads);
  RunOnThreads(threads, [&](int32_t) {
    for (int64_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) body(i);
  });
}

struct TTaskTeam::TJob {
  TJob(const std::function<void(int64_t)>* b, int64_t c, int32_t r) : body(b), count(c), room(r) {}
  const std::function<void(int64_t)>* body;
  int64_t count;
  int32_t room;                      // helpers still taken, under the team's mutex
  std::atomic<int64_t> next{0};      // the first piece not taken
  std::atomic<int64_t> done{0};      // pieces finished
  std::exception_ptr failure;        // of a piece, under the team's mutex
};

namespace {

// About the time a sleeping thread takes to wake: work that comes sooner is
// taken without sleeping.
constexpr int64_t kTeamSpinNanoseconds = 30000;

int64_t TeamClock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Spins until changed() or the spin is over; whether it changed.
template <class Changed>
bool SpinFor(Changed changed) {
  const int64_t since = TeamClock();
  for (int spin = 1;; ++spin) {
    if (changed()) return true;
    if (spin % 64 == 0 && TeamClock() - since > kTeamSpinNanoseconds) return false;
    __builtin_ia32_pause();
  }
}

}  // namespace

void TTaskTeam::Changed() {
  version_.fetch_add(1, std::memory_order_release);
  changed_.notify_all();
}

void TTaskTeam::Ready(int32_t task, double priority) {
  std::lock_guard<std::mutex> lock(mutex_);
  ready_.emplace_back(priority, -task);  // the lower task first among equals
  std::push_heap(ready_.begin(), ready_.end());
  Changed();
}

void TTaskTeam::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_.store(true, std::memory_order_release);
  Changed();
}

void TTaskTeam::Run(int32_t threads, int32_t count, const std::function<void(int32_t, int32_t)>& run,
                    const std::function<void(int32_t)>& between) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_ = std::max(threads, 1);
    count_ = count;
    finished_ = 0;
    failure_ = nullptr;
    leaderIn_ = false;
  }
  RunOnThreads(threads_, [&](int32_t worker) { Member(worker, run, between); });
  std::lock_guard<std::mutex> lock(mutex_);
  ready_.clear();
  if (failure_) std::rethrow_exception(failure_);
}

void TTaskTeam::Member(int32_t worker, const std::function<void(int32_t, int32_t)>& run,
                       const std::function<void(int32_t)>& between) {
  TTaskTeam* const outer = memberOf;
  memberOf = this;
  std::unique_lock<std::mutex> lock(mutex_);
  auto callBetween = [&] {
    if (!between) return;
    lock.unlock();
    between(worker);
    lock.lock();
  };
  // The calling thread takes the first task: it reports the progress, and
  // a small decomposition might otherwise be done before it gets one.
  if (worker == 0) {
    leaderIn_ = true;
    Changed();
  } else {
    changed_.wait(lock, [&] { return leaderIn_; });
  }
  while (!stopped_.load(std::memory_order_relaxed) && finished_ < count_) {
    if (!ready_.empty()) {
      std::pop_heap(ready_.begin(), ready_.end());
      const int32_t task = -ready_.back().second;
      ready_.pop_back();
      lock.unlock();
      std::exception_ptr failure;
      try {
        run(task, worker);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure && !failure_) failure_ = failure;
      if (failure) stopped_.store(true, std::memory_order_release);
      if (++finished_ == count_ || failure) Changed();
      callBetween();
      continue;
    }
    // A piece of a shared loop, taken under the lock so that its owner
    // waits for it.
    bool helped = false;
    for (TJob* job : open_)
      if (job->room > 0) {
        const int64_t first = job->next.fetch_add(1, std::memory_order_relaxed);
        if (first >= job->count) continue;
        --job->room;
        lock.unlock();
        Help(*job, first);
        lock.lock();
        helped = true;
        break;
      }
    if (helped || HelpGraph(lock, nullptr)) continue;
    AwaitChange(lock);
    callBetween();
  }
  lock.unlock();
  memberOf = outer;
}

void TTaskTeam::AwaitChange(std::unique_lock<std::mutex>& lock) {
  const uint64_t seen = version_.load(std::memory_order_acquire);
  lock.unlock();
  const bool soon = SpinFor([&] { return version_.load(std::memory_order_acquire) != seen; });
  lock.lock();
  if (!soon) changed_.wait(lock, [&] { return version_.load(std::memory_order_acquire) != seen; });
}

struct TTaskTeam::TGraphJob {
  TGraphJob(const TGraphBody* b, int64_t c, int32_t r) : body(b), count(c), room(r) {}
  const TGraphBody* body;
  int64_t count;
  int32_t room;                // helpers still taken
  std::vector<int64_t> heap;   // the ready pieces, lowest on top
  int64_t finished = 0;        // pieces run
  int32_t running = 0;         // pieces begun and not yet finished
  std::exception_ptr failure;  // of a piece: no further piece begins
  // Everything under the team's mutex.
  bool Takes() const { return !heap.empty() && !failure; }
  bool Over() const { return failure ? running == 0 : finished == count; }
};

void TTaskTeam::RunPiece(TGraphJob& job, std::unique_lock<std::mutex>& lock) {
  std::pop_heap(job.heap.begin(), job.heap.end(), std::greater<>());
  const int64_t piece = job.heap.back();
  job.heap.pop_back();
  ++job.running;
  lock.unlock();
  std::vector<int64_t> ready;
  std::exception_ptr failure;
  const int32_t outer = insidePiece;
  insidePiece = 1;
  try {
    (*job.body)(piece, ready);
  } catch (...) {
    failure = std::current_exception();
  }
  insidePiece = outer;
  lock.lock();
  for (const int64_t p : ready) {
    job.heap.push_back(p);
    std::push_heap(job.heap.begin(), job.heap.end(), std::greater<>());
  }
  --job.running;
  ++job.finished;
  if (failure && !job.failure) job.failure = failure;
  // The members waiting for work, and the owner for its last piece.
  if (!ready.empty() || job.Over()) Changed();
}

bool TTaskTeam::HelpGraph(std::unique_lock<std::mutex>& lock, const TGraphJob* mine) {
  for (TGraphJob* job : graphs_)
    if (job != mine && job->room > 0 && job->Takes()) {
      --job->room;
      RunPiece(*job, lock);
      ++job->room;
      return true;
    }
  return false;
}

void TTaskTeam::ShareGraph(int64_t count, const std::vector<int64_t>& first, const TGraphBody& body,
                           int32_t maxThreads) {
  const int32_t room = std::min(maxThreads > 0 ? maxThreads : threads_, threads_) - 1;
  TGraphJob job(&body, count, std::max(room, 0));
  job.heap = first;
  std::make_heap(job.heap.begin(), job.heap.end(), std::greater<>());
  std::unique_lock<std::mutex> lock(mutex_);
  graphs_.push_back(&job);
  Changed();
  while (!job.Over()) {
    if (job.Takes()) {
      RunPiece(job, lock);
      continue;
    }
    if (job.heap.empty() && job.running == 0) break;  // nothing left that could make a piece ready
    // While its next pieces wait for those on other threads, the owner
    // helps another task's pass rather than wait.
    if (!HelpGraph(lock, &job)) AwaitChange(lock);
  }
  graphs_.erase(std::find(graphs_.begin(), graphs_.end(), &job));
  const std::exception_ptr failure = job.failure;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
  // A pass whose pieces never became ready is a fault of its caller.
  if (job.finished < count) throw std::logic_error("a pass ended with pieces that never became ready");
}

void ParallelGraph(int64_t count, const std::vector<int64_t>& first, const TGraphBody& body, int32_t maxThreads) {
  if (count <= 0) return;
  if (memberOf != nullptr && !insidePiece) {
    memberOf->ShareGraph(count, first, body, maxThreads);
    return;
  }
  int32_t threads = SolverThreadCount();
  if (maxThreads > 0) threads = std::min(threads, maxThreads);
  if (threads > 1 && !insidePiece) {
    // A team of its own, whose one task is the pass.
    TTaskTeam team;
    team.Ready(0, 0);
    team.Run(threads, 1, [&](int32_t, int32_t) { team.ShareGraph(count, first, body, maxThreads); });
    return;
  }
  std::vector<int64_t> heap = first, ready;
  std::make_heap(heap.begin(), heap.end(), std::greater<>());
  int64_t finished = 0;
  for (; !heap.empty(); ++finished) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    const int64_t piece = heap.back();
    heap.pop_back();
    ready.clear();
    body(piece, ready);
    for (const int64_t p : ready) {
      heap.push_back(p);
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
  }
  if (finished < count) throw std::logic_error("a pass ended with pieces that never became ready");
}

void TTaskTeam::Help(TJob& job, int64_t first) {
  // The next piece is taken before this one is counted done: the owner
  // waits for every piece, so the job lives while one is held.
  const int64_t count = job.count;
  const std::function<void(int64_t)>& body = *job.body;
  for (int64_t i = first;;) {
    insidePiece = 1;
    try {
      body(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!job.failure) job.failure = std::current_exception();
    }
    insidePiece = 0;
    const int64_t next = job.next.fetch_add(1, std::memory_order_relaxed);
    if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
      std::lock_guard<std::mutex> lock(mutex_);
      jobDone_.notify_all();
    }
    if (next >= count) return;
    i = next;
  }
}

void TTaskTeam::Share(int64_t count, const std::function<void(int64_t)>& body, int32_t maxThreads) {
  const int32_t room = std::min(maxThreads > 0 ? maxThreads : threads_, threads_) - 1;
  if (room <= 0 || count <= 1) {
    insidePiece = 1;
    for (int64_t i = 0; i < count; ++i) body(i);
    insidePiece = 0;
    return;
  }
  TJob job(&body, count, room);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(&job);
    Changed();
  }
  std::exception_ptr failure;
  for (int64_t i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < count;) {
    insidePiece = 1;
    try {
      body(i);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    insidePiece = 0;
    job.done.fetch_add(1, std::memory_order_acq_rel);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  open_.erase(std::find(open_.begin(), open_.end(), &job));
  if (job.done.load(std::memory_order_acquire) < count) {
    lock.unlock();
    const bool soon = SpinFor([&] { return job.done.load(std::memory_order_acquire) == count; });
    lock.lock();
    if (!soon) jobDone_.wait(lock, [&] { return job.done.load(std::memory_order_acquire) == count; });
  }
  if (!failure) failure = job.failure;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void TProgressSignal::Pause() { __builtin_ia32_pause(); }

void TProgressSignal::Counted(bool slept) {
  WaitCounts().waits.fetch_add(1, std::memory_order_relaxed);
  if (slept) WaitCounts().sleeps.fetch_add(1, std::memory_order_relaxed);
}

void TProgressSignal::Sleep(TSleeper& sleeper) {
  std::unique_lock<std::mutex> lock(mutex_);
  sleeper.next = sleepers_;
  sleepers_ = &sleeper;
  sleeping_.fetch_add(1, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  while (!sleeper.Due()) sleeper.wake.wait(lock);
  // One woken by Wake was no longer counted as sleeping from then on.
  if (!sleeper.woken) sleeping_.fetch_sub(1, std::memory_order_relaxed);
  for (TSleeper** p = &sleepers_; *p; p = &(*p)->next)
    if (*p == &sleeper) {
      *p = sleeper.next;
      break;
    }
}

void TProgressSignal::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (TSleeper* s = sleepers_; s; s = s->next)
    if (!s->woken && s->Due()) {
      s->woken = true;
      sleeping_.fetch_sub(1, std::memory_order_relaxed);
      s->wake.notify_one();
      WaitCounts().wakes.fetch_add(1, std::memory_order_relaxed);
    }
}

bool TProgressSignal::SpinOver(int64_t& since) {
  // About the time a sleeping thread takes to wake: a hand-over between
  // running threads comes sooner, a thread that waits longer gives its
  // processor away.
  constexpr int64_t kSpinNanoseconds = 20000;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (since == 0) since = now;
  return now - since > kSpinNanoseconds;
}

}  // namespace solver
