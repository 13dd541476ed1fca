// The threads of one table export: workers kept for the whole export, which
// read and format its chunks of rows in the order they are given, and for
// each file a writer of its own that writes the formatted chunks strictly in
// their order. No worker ever waits for another's chunk, so that any number
// of chunks goes through any number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The formatted bytes of one chunk. Its room is left unset (the formatter
// writes every byte it counts) and is used again for a later chunk, whose
// pages are then already mapped in.
struct TChunkBytes {
  std::unique_ptr<char[]> data;
  size_t capacity = 0, size = 0;
  char* Room(size_t bytes) {
    if (bytes > capacity) {
      data.reset(new char[bytes]);
      capacity = bytes;
    }
    size = 0;
    return data.get();
  }
};

// Worker threads that take the tasks given them in their order, up to the
// count at a time. A thread is started when a task finds none idle, so that
// a small export starts few. A task must not wait for one given after it.
class TExportWorkers {
 public:
  // count < 1 stands for one.
  explicit TExportWorkers(int32_t count);
  // The tasks given are run before the threads end.
  ~TExportWorkers();
  TExportWorkers(const TExportWorkers&) = delete;
  TExportWorkers& operator=(const TExportWorkers&) = delete;

  int32_t Count() const { return count_; }
  void Run(std::function<void()> task);
  // f's result, or what it threw, from the future. Unlike std::async's, the
  // future's end does not wait for f: the caller waits before what f uses
  // goes.
  template <class F>
  auto Async(F&& f) -> std::future<decltype(f())> {
    auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::forward<F>(f));
    auto result = task->get_future();
    Run([task] { (*task)(); });
    return result;
  }

 private:
  void Work();
  const int32_t count_;
  std::mutex lock_;
  std::condition_variable given_;
  std::deque<std::function<void()>> tasks_;
  int32_t idle_ = 0;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

// The chunks of one file: each formatted on a worker, all written on a
// thread of this writer's own strictly in the order given, chunk k once
// k - 1 is written. At most ahead chunks are with the workers or formatted
// and not yet written; the later ones wait here in their order, so that the
// formatted bytes held stay bounded while the caller goes on. A failed
// format or write fails the file: the chunks before it are written, none
// from it on, and Finish throws what failed.
class TChunkWriter {
 public:
  // On the writer's thread; throws to fail the file.
  using TWrite = std::function<void(const char* data, size_t size)>;
  // On a worker: the chunk's bytes into the room given.
  using TFormat = std::function<void(TChunkBytes&)>;

  TChunkWriter(TExportWorkers& workers, TWrite write, size_t ahead);
  // Waits for the chunks with the workers; the rest are dropped unwritten.
  ~TChunkWriter();
  TChunkWriter(const TChunkWriter&) = delete;
  TChunkWriter& operator=(const TChunkWriter&) = delete;

  // The next chunk; never waits.
  void Add(TFormat format);
  // Waits until every chunk given is written or dropped after a failure.
  void Drain();
  // Drain, then throws the failure if there was one.
  void Finish();

 private:
  void HandOut();  // with lock_ held
  void Format(int64_t k, const TFormat& format);
  // Chunk k failed: it and those after it are not written (with lock_ held).
  void Fail(int64_t k, std::exception_ptr failure);
  void WriteInOrder();

  TExportWorkers& workers_;
  const TWrite write_;
  const size_t ahead_;
  std::mutex lock_;
  std::condition_variable formatted_;  // a chunk is formatted, or the writer is to end
  std::condition_variable written_;  // a chunk is written or dropped
  std::deque<TFormat> waiting_;  // given, not yet handed to the workers
  std::map<int64_t, TChunkBytes> ready_;  // formatted, not yet written
  std::vector<TChunkBytes> rooms_;  // the rooms of chunks written, for later ones
  int64_t given_ = 0, handedOut_ = 0, done_ = 0;
  // The first chunk that failed, and what it threw.
  int64_t failedAt_ = INT64_MAX;
  std::exception_ptr failed_;
  bool ending_ = false;
  std::thread writer_;
};
