// Surface elements designed in turns: the model's stores may be read by one
// thread only, the design of the elements shares out over every core. The
// calling thread reads what a turn's elements need, all threads design them,
// and the calling thread stores the results in element order. While a turn is
// designed, the calling thread reads the next one into the other of two
// buffers, and joins the design when it is done: reading no longer waits for
// the design nor the design for reading.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

#include "solver/WorkerPool.h"

// Elements read and designed per turn, and elements per piece of work a
// thread takes.
constexpr int32_t kDesignTurn = 4096;
constexpr int32_t kDesignPiece = 16;

// Elements 1 .. count: read(buffer, j, i) on the calling thread, design(buffer,
// j, i) on up to threads threads (0: all), store(buffer, j, i) in element order
// on the calling thread, where i is the element, j its place in its turn
// (0 .. turn - 1) and buffer 0 or 1 the buffer of its turn. An exception of a
// design is passed on when the store reaches its element (the elements before
// it stored, its piece left undone); one of a read after the turn being
// designed is stored. On one thread each turn is read just before its design
// and buffer is always 0.
template <class Read, class Design, class Store>
void DesignInTurns(int32_t count, int32_t turn, int32_t threads, Read read, Design design, Store store) {
  if (count <= 0) return;
  turn = std::max(1, std::min(turn, count));
  const int32_t workers = std::max(1, threads > 0 ? threads : solver::SolverThreadCount());
  auto readTurn = [&](int32_t buffer, int32_t first) {
    const int32_t n = std::min(turn, count - first + 1);
    for (int32_t j = 0; j < n; ++j) read(buffer, j, first + j);
  };
  // One thread reads each turn just before designing it, in one buffer.
  const bool ahead = workers > 1;
  std::vector<std::exception_ptr> failures;
  if (ahead) readTurn(0, 1);
  int32_t buffer = 0;
  for (int32_t first = 1; first <= count; first += turn, buffer ^= ahead ? 1 : 0) {
    const int32_t n = std::min(turn, count - first + 1), next = ahead ? first + turn : count + 1;
    if (!ahead) readTurn(buffer, first);
    failures.assign(size_t(n), nullptr);
    std::exception_ptr readFailure;
    const int64_t pieces = (n + kDesignPiece - 1) / kDesignPiece;
    std::atomic<int64_t> taken{0};
    solver::RunOnThreads(int32_t(std::min<int64_t>(workers, pieces + (next <= count ? 1 : 0))), [&](int32_t worker) {
      if (worker == 0 && next <= count) {
        try {
          readTurn(buffer ^ 1, next);
        } catch (...) {
          readFailure = std::current_exception();
        }
      }
      for (int64_t piece; (piece = taken.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
        const int32_t from = int32_t(piece) * kDesignPiece, to = std::min(n, from + kDesignPiece);
        for (int32_t j = from; j < to; ++j) {
          try {
            design(buffer, j, first + j);
          } catch (...) {
            failures[size_t(j)] = std::current_exception();
            break;
          }
        }
      }
    });
    for (int32_t j = 0; j < n; ++j) {
      if (failures[size_t(j)]) std::rethrow_exception(failures[size_t(j)]);
      store(buffer, j, first + j);
    }
    if (readFailure) std::rethrow_exception(readFailure);
  }
}
