// Worker threads of the solver's compute kernels (the factorisation, block
// solves, the eigensolver's products). The analyses run on the caller's
// thread; inside one kernel call the work is shared out in pieces whose
// arithmetic does not depend on which thread takes them, so that results are
// bit-identical for any number of threads. Idle workers sleep: nothing spins
// between calls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace solver {

// Threads the kernels use: ForcedThreadCount when it is not 0, otherwise the
// processors this process may run on, limited by the environment variable
// KORVAN_THREADS (a positive whole number) when it is set.
int32_t SolverThreadCount();
// Tests and benchmarks stand in a machine of this many processors (0: none).
extern int32_t ForcedThreadCount;
// Tests share every pass out on as many threads as it has pieces, however
// small its work, so that small systems take the threaded paths.
extern bool ForcedSharing;

// Calls body(worker) for worker 0 on the calling thread and for the workers
// 1 .. threads - 1 on pool threads at the same time, and returns when every
// call has returned. A pool thread that has not begun when worker 0's call
// returns is not called at all. Inside a body, in another process made by
// fork or while another thread holds the pool, the calls run one after
// another on the calling thread. Bodies therefore take their work from shared
// counters and wait only for work taken before their own.
void RunOnThreads(int32_t threads, const std::function<void(int32_t worker)>& body);

// Hand-overs between threads since the program began, for benchmarks.
struct TWaitCounts {
  std::atomic<int64_t> calls{0};         // calls of RunOnThreads run on the pool
  std::atomic<int64_t> workerBodies{0};  // bodies run on pool threads
  std::atomic<int64_t> waits{0};         // waits for other workers that found their work not ready
  std::atomic<int64_t> sleeps{0};        // of those, waits that went to sleep
  std::atomic<int64_t> wakes{0};         // sleepers woken
};
TWaitCounts& WaitCounts();

// Threads worth waking for a pass of this many multiply-adds (or like
// steps): one while waking another would cost about what it takes over,
// at most SolverThreadCount().
int32_t ThreadsForWork(int64_t work);

// body(i) for i = 0 .. count - 1, taken in increasing order by up to
// SolverThreadCount() threads, or by no more than maxThreads when given.
void ParallelFor(int64_t count, const std::function<void(int64_t i)>& body, int32_t maxThreads = 0);

// A pass whose pieces become ready as others finish: body(piece, ready)
// runs a piece and appends to ready the pieces it was the last to wait for.
// Of the ready pieces the lowest is taken first, by up to maxThreads
// threads (0: any); first holds those ready at the start, and the pass
// returns once count pieces have run. Inside a task of a team the idle
// members take its pieces one at a time, between the team's own tasks, so
// that no piece waits for a whole step of the pass: only for the pieces it
// needs.
using TGraphBody = std::function<void(int64_t piece, std::vector<int64_t>& ready)>;
void ParallelGraph(int64_t count, const std::vector<int64_t>& first, const TGraphBody& body, int32_t maxThreads = 0);

// Tasks that become ready as others finish (the fronts of a tree once
// their children are done), worked through by a team of threads. A
// ParallelFor inside a task is shared with the members that find no task
// ready, so that the few large tasks near a tree's root still keep the team
// busy. Which member runs a task or a piece of its loops does not change
// what it reckons.
class TTaskTeam {
 public:
  TTaskTeam() = default;
  TTaskTeam(const TTaskTeam&) = delete;
  TTaskTeam& operator=(const TTaskTeam&) = delete;
  // The task may run (called before Run or by a task); larger priorities
  // first.
  void Ready(int32_t task, double priority);
  // No further task begins; Run returns once the running ones have.
  void Stop();
  bool Stopped() const { return stopped_.load(std::memory_order_acquire); }
  // run(task, worker) for each ready task on up to threads threads (worker
  // 0 the calling thread) until count tasks have run or Stop was called;
  // between(worker), when given, after each task and whenever an idle
  // member wakes. The first exception of a task stops the team and is
  // thrown here.
  void Run(int32_t threads, int32_t count, const std::function<void(int32_t task, int32_t worker)>& run,
           const std::function<void(int32_t worker)>& between = {});
  // ParallelFor of a task: body(i) for i < count, taken by the task's own
  // thread and by up to maxThreads - 1 idle members (0: any).
  void Share(int64_t count, const std::function<void(int64_t i)>& body, int32_t maxThreads);
  // ParallelGraph of a task: its thread takes the pieces, and pieces of the
  // other tasks' passes while none of its own is ready; up to
  // maxThreads - 1 idle members help (0: any).
  void ShareGraph(int64_t count, const std::vector<int64_t>& first, const TGraphBody& body, int32_t maxThreads);

 private:
  struct TJob;
  struct TGraphJob;
  // Runs the lowest ready piece of job (under mutex_, held again on return).
  void RunPiece(TGraphJob& job, std::unique_lock<std::mutex>& lock);
  // A piece of a pass other than mine, with room for a helper, run; whether
  // there was one (under mutex_).
  bool HelpGraph(std::unique_lock<std::mutex>& lock, const TGraphJob* mine);
  // Until the state under mutex_ changes: a short spin, then a sleep.
  void AwaitChange(std::unique_lock<std::mutex>& lock);
  void Member(int32_t worker, const std::function<void(int32_t, int32_t)>& run,
              const std::function<void(int32_t)>& between);
  void Help(TJob& job, int64_t first);
  void Changed();  // under mutex_: wakes the idle members

  std::mutex mutex_;
  std::condition_variable changed_, jobDone_;
  std::atomic<uint64_t> version_{0};  // of the state below, for idle members' spin
  std::atomic<bool> stopped_{false};
  std::vector<std::pair<double, int32_t>> ready_;  // a heap, under mutex_
  std::vector<TJob*> open_;                        // shared loops with pieces left, under mutex_
  std::vector<TGraphJob*> graphs_;                 // shared passes not yet done, under mutex_
  int32_t threads_ = 1, count_ = 0, finished_ = 0;
  bool leaderIn_ = false;  // the calling thread has joined
  std::exception_ptr failure_;
};

// Waits on the progress of other workers: until ready() holds or stop is
// set (false then). A short spin first, for hand-overs between running
// threads, then sleeps until a Signal finds ready() true for it: each
// sleeper is woken only for what it waits for.
class TProgressSignal {
 public:
  template <class Ready>
  bool WaitUntil(Ready ready, const std::atomic<bool>& stop) {
    if (ready()) return true;
    int64_t since = 0;
    for (int spin = 1;; ++spin) {
      if (ready()) {
        Counted(false);
        return true;
      }
      if (stop.load(std::memory_order_acquire)) return false;
      if (spin % 64 == 0 && SpinOver(since)) break;
      Pause();
    }
    TSleeper sleeper([](const void* r) { return (*static_cast<const Ready*>(r))(); }, &ready, &stop);
    Sleep(sleeper);
    Counted(true);
    return !stop.load(std::memory_order_acquire) || ready();
  }
  // After a change that a waiter may wait for (made before this call).
  void Signal() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst) == 0) return;
    Wake();
  }

 private:
  struct TSleeper {
    TSleeper(bool (*r)(const void*), const void* c, const std::atomic<bool>* s) : ready(r), context(c), stop(s) {}
    bool (*ready)(const void*);
    const void* context;
    const std::atomic<bool>* stop;
    std::condition_variable wake;
    TSleeper* next = nullptr;
    bool woken = false;  // notified once: a sleeper is not woken twice
    bool Due() const { return ready(context) || stop->load(std::memory_order_acquire); }
  };
  static void Pause();
  static void Counted(bool slept);
  // Whether a spin that began at since (set at the first call) has lasted
  // long enough to sleep instead.
  static bool SpinOver(int64_t& since);
  void Sleep(TSleeper& sleeper);
  void Wake();

  std::atomic<int32_t> sleeping_{0};
  std::mutex mutex_;
  TSleeper* sleepers_ = nullptr;  // under mutex_
};

}  // namespace solver
