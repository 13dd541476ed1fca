#include "mesher/ParallelMeshing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "mesher/MeshArena.h"
#include "solver/WorkerPool.h"

int32_t MeshThreadCount() { return solver::SolverThreadCount(); }

namespace {

// What the threads share: the jobs' progress, the stop and the count of jobs
// finished. Only the GUI thread talks to the window.
class TSharedProgress {
 public:
  TSharedProgress(const std::vector<TMeshJob>& jobs, TMeshProgressSink* window)
      : fWindow(window), fShares(jobs.size()), fDone(jobs.size()) {
    // Each job's share of the work: its area, the triangles it will make.
    std::vector<double> area(jobs.size(), 0);
    double total = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
      for (const TMeshPolygon& p : jobs[j].input.polygons)
        for (size_t k = 0; k + 1 < p.size(); ++k) area[j] += p[k].X * p[k + 1].Y - p[k + 1].X * p[k].Y;
      area[j] = std::max(std::fabs(area[j]) / 2, 1e-300);
      total += area[j];
    }
    fWeights.resize(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) fWeights[j] = area[j] / total;
    for (auto& s : fShares) s.store(0, std::memory_order_relaxed);
  }

  bool Stopped() const { return fStop.load(std::memory_order_acquire); }
  // On the GUI thread: a click on the window's stop button stops all.
  bool PollWindow() {
    if (fWindow && !Stopped() && fWindow->StopRequested()) fStop.store(true, std::memory_order_release);
    return Stopped();
  }
  void SetShare(size_t job, double share) { fShares[job].store(share, std::memory_order_relaxed); }
  // On the GUI thread: the window shows the share of all the work done,
  // counted in domains (the counter) and within the current one (the bar).
  void Show() {
    if (!fWindow) return;
    double done = 0;
    for (size_t j = 0; j < fShares.size(); ++j) done += fWeights[j] * fShares[j].load(std::memory_order_relaxed);
    const int32_t count = static_cast<int32_t>(fShares.size());
    const double domains = std::clamp(done, 0.0, 1.0) * count;
    const int32_t whole = std::min(count - 1, static_cast<int32_t>(domains));
    fWindow->ShowProgress(whole + 1, 1, domains - whole);
  }
  void Finished(size_t job) {
    SetShare(job, 1);
    std::lock_guard<std::mutex> lock(fMutex);
    ++fFinished;
    fChanged.notify_all();
  }
  // On the GUI thread, after it took its last job: until every job is
  // finished, keeps the window alive.
  void WaitForAll() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(fMutex);
        if (fChanged.wait_for(lock, std::chrono::milliseconds(10), [&] { return fFinished == fDone; })) return;
      }
      // Every wake-up is a few milliseconds after the last.
      if (TopoMessagesOnThisThread) TopoProcessMessagesWhenDue();
      PollWindow();
      Show();
    }
  }

 private:
  TMeshProgressSink* fWindow;
  std::vector<std::atomic<double>> fShares;
  std::vector<double> fWeights;
  std::atomic<bool> fStop{false};
  std::mutex fMutex;
  std::condition_variable fChanged;
  size_t fFinished = 0;  // under fMutex
  const size_t fDone;
};

// The window of one job: it records the job's progress; on the GUI thread
// it also shows the progress of all, now and then, and reads the stop
// button.
class TJobSink : public TMeshProgressSink {
 public:
  TJobSink(TSharedProgress& shared, size_t job, bool guiThread) : fShared(shared), fJob(job), fGui(guiThread) {}
  void ShowProgress(int32_t, int32_t phase, double fraction) override {
    // The front's share of the job; compaction and smoothing follow it.
    fShared.SetShare(fJob, phase == 1 ? std::clamp(fraction, 0.0, 1.0) * 0.9 : 0.9);
    if (fGui && ++fShown % 64 == 0) fShared.Show();
  }
  bool StopRequested() override { return fGui ? fShared.PollWindow() : fShared.Stopped(); }

 private:
  TSharedProgress& fShared;
  size_t fJob;
  bool fGui;
  uint32_t fShown = 0;
};

}  // namespace

void MeshJobsInParallel(std::vector<TMeshJob>& jobs, double elementSize, double modelTolerance, int32_t threads,
                        TMeshProgressSink* window) {
  if (jobs.empty()) return;
  threads = std::clamp<int32_t>(threads, 1, static_cast<int32_t>(jobs.size()));
  TSharedProgress shared(jobs, window);
  // A folder of exchange files for each thread.
  std::vector<std::unique_ptr<TMeshExchangeFolder>> folders;
  for (int32_t w = 0; w < threads; ++w) folders.push_back(std::make_unique<TMeshExchangeFolder>());
  std::atomic<size_t> next{0};
  // A stop asked for already: no job begins.
  shared.PollWindow();
  const std::thread::id gui = std::this_thread::get_id();
  solver::RunOnThreads(threads, [&](int32_t worker) {
    const bool onGui = std::this_thread::get_id() == gui;
    const bool messages = TopoMessagesOnThisThread;
    TopoMessagesOnThisThread = onGui && messages;
    // The thread's runs take their memory from an arena of its own, given
    // back when the thread has no more runs to do.
    std::unique_ptr<MeshArena::TThreadScope> arena;
    for (size_t j; (j = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) {
      TMeshJob& job = jobs[j];
      if (!shared.Stopped()) {
        try {
          if (!arena) arena = std::make_unique<MeshArena::TThreadScope>();
          TJobSink sink(shared, j, onGui);
          job.result = MeshDomain(*folders[static_cast<size_t>(worker)], job.input, elementSize, modelTolerance,
                                  static_cast<int32_t>(j) + 1, window ? &sink : nullptr);
          job.ran = true;
        } catch (...) {
          job.error = std::current_exception();
        }
      }
      shared.Finished(j);
    }
    arena.reset();
    TopoMessagesOnThisThread = messages;
    if (onGui) shared.WaitForAll();
  });
}
