#include "ui/controls/ExportWork.h"

#include <algorithm>
#include <system_error>

TExportWorkers::TExportWorkers(int32_t count) : count_(std::max(count, 1)) {}

TExportWorkers::~TExportWorkers() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  given_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TExportWorkers::Run(std::function<void()> task) {
  std::unique_lock<std::mutex> hold(lock_);
  tasks_.push_back(std::move(task));
  // A task already waiting for each idle thread: one more thread while
  // there may be.
  if (size_t(idle_) < tasks_.size() && threads_.size() < size_t(count_)) {
    try {
      threads_.emplace_back([this] { Work(); });
      return;
    } catch (const std::system_error&) {
      // The system gives no more threads: those there are take the task,
      // and without any the caller learns that it cannot run.
      if (threads_.empty()) {
        tasks_.pop_back();
        throw;
      }
    }
  }
  hold.unlock();
  given_.notify_one();
}

void TExportWorkers::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    if (tasks_.empty()) {
      if (ending_) return;
      ++idle_;
      given_.wait(hold, [this] { return ending_ || !tasks_.empty(); });
      --idle_;
      continue;
    }
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    hold.unlock();
    task();
    task = nullptr;
    hold.lock();
  }
}

TChunkWriter::TChunkWriter(TExportWorkers& workers, TWrite write, size_t ahead)
    : workers_(workers), write_(std::move(write)), ahead_(std::max<size_t>(ahead, 1)) {
  writer_ = std::thread([this] { WriteInOrder(); });
}

TChunkWriter::~TChunkWriter() {
  std::unique_lock<std::mutex> hold(lock_);
  // What is still to come is dropped; the chunks with the workers are
  // waited for, neither formatted nor written any more.
  ending_ = true;
  waiting_.clear();
  given_ = handedOut_;
  formatted_.notify_all();
  written_.wait(hold, [this] { return done_ == handedOut_; });
  hold.unlock();
  writer_.join();
}

void TChunkWriter::Add(TFormat format) {
  std::lock_guard<std::mutex> hold(lock_);
  waiting_.push_back(std::move(format));
  ++given_;
  HandOut();
}

void TChunkWriter::HandOut() {
  while (!waiting_.empty() && size_t(handedOut_ - done_) < ahead_) {
    const int64_t k = handedOut_;
    // The task takes the format as its own; counted only once the workers
    // took the task (Run throws where no thread can be had).
    workers_.Run([this, k, format = waiting_.front()] { Format(k, format); });
    ++handedOut_;
    waiting_.pop_front();
  }
}

void TChunkWriter::Format(int64_t k, const TFormat& format) {
  TChunkBytes b;
  bool skip;
  {
    std::lock_guard<std::mutex> hold(lock_);
    skip = ending_ || k > failedAt_;
    if (!rooms_.empty()) {
      b = std::move(rooms_.back());
      rooms_.pop_back();
    }
  }
  std::exception_ptr failure;
  if (!skip) {
    try {
      format(b);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  if (failure) Fail(k, failure);
  ready_.emplace(k, std::move(b));
  formatted_.notify_all();
}

void TChunkWriter::WriteInOrder() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    formatted_.wait(hold, [this] { return ready_.count(done_) != 0 || (ending_ && done_ == handedOut_); });
    const auto next = ready_.find(done_);
    if (next == ready_.end()) return;
    TChunkBytes b = std::move(next->second);
    ready_.erase(next);
    const bool skip = ending_ || done_ >= failedAt_;
    hold.unlock();
    std::exception_ptr failure;
    if (!skip) {
      try {
        write_(b.data.get(), b.size);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    hold.lock();
    if (failure) Fail(done_, failure);
    rooms_.push_back(std::move(b));
    ++done_;
    HandOut();
    written_.notify_all();
  }
}

void TChunkWriter::Fail(int64_t k, std::exception_ptr failure) {
  if (k >= failedAt_) return;
  failedAt_ = k;
  failed_ = std::move(failure);
}

void TChunkWriter::Drain() {
  std::unique_lock<std::mutex> hold(lock_);
  written_.wait(hold, [this] { return done_ == given_; });
}

void TChunkWriter::Finish() {
  Drain();
  std::lock_guard<std::mutex> hold(lock_);
  if (failed_) std::rethrow_exception(failed_);
}
