// An export's chunks go through a fixed number of workers to a writer that writes them strictly in their order: more chunks than workers never stall behind a slow first one, and a failed format or write stops the file there, with its error, and writes nothing after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/controls/ExportWork.h"

namespace {

// Chunk k's bytes: its number and a line end.
void PutChunk(int32_t k, TChunkBytes& b) {
  const std::string text = std::to_string(k) + "\n";
  std::memcpy(b.Room(text.size()), text.data(), text.size());
  b.size = text.size();
}

std::string Chunks(int32_t from, int32_t to) {
  std::string s;
  for (int32_t k = from; k < to; ++k) s += std::to_string(k) + "\n";
  return s;
}

}  // namespace

// Two workers and forty chunks, the first of which is formatted only after
// two later ones: the other worker must format them both while the first
// waits, which a worker that waits for its turn to write would never do.
// The file is still every chunk in its order.
TEST(ExportWork, ASlowFirstChunkNeitherStallsTheOthersNorLosesItsPlace) {
  constexpr int32_t kChunks = 40;
  std::mutex lock;
  std::condition_variable moved;
  int32_t laterFormatted = 0;
  bool waitedInVain = false;
  std::string file;
  {
    TExportWorkers workers(2);
    TChunkWriter writer(workers, [&file](const char* data, size_t size) { file.append(data, size); }, 4);
    for (int32_t k = 0; k < kChunks; ++k)
      writer.Add([&, k](TChunkBytes& b) {
        if (k == 0) {
          std::unique_lock<std::mutex> hold(lock);
          // Only so that a stalled writer fails the test instead of hanging it.
          waitedInVain = !moved.wait_for(hold, std::chrono::seconds(60), [&] { return laterFormatted >= 2; });
        } else {
          std::lock_guard<std::mutex> hold(lock);
          ++laterFormatted;
          moved.notify_all();
        }
        PutChunk(k, b);
      });
    writer.Finish();
  }
  EXPECT_FALSE(waitedInVain);
  EXPECT_EQ(laterFormatted, kChunks - 1);
  EXPECT_EQ(file, Chunks(0, kChunks));
}

// A chunk whose format or write fails fails the file with that error, after
// the chunks before it and with none after it, whatever the workers; a
// writer given up on at once (its owner failed) ends without waiting for
// the chunks still to come and leaves only whole chunks in their order.
TEST(ExportWork, AFailedChunkEndsTheFileThere) {
  enum TWhy { kFormatFails, kWriteFails, kGivenUp };
  struct TCase {
    TWhy why;
    int32_t workers;
    int32_t failing;
  };
  constexpr int32_t kChunks = 30;
  for (const TCase& c : {TCase{kFormatFails, 1, 0}, TCase{kFormatFails, 3, 7}, TCase{kWriteFails, 1, 5},
                         TCase{kWriteFails, 4, 29}, TCase{kGivenUp, 1, 0}, TCase{kGivenUp, 3, 0}}) {
    SCOPED_TRACE(std::to_string(int(c.why)) + " workers " + std::to_string(c.workers) + " at " +
                 std::to_string(c.failing));
    std::string file;
    std::string message;
    {
      TExportWorkers workers(c.workers);
      TChunkWriter writer(
          workers,
          [&](const char* data, size_t size) {
            if (c.why == kWriteFails && std::string(data, size) == std::to_string(c.failing) + "\n")
              throw std::runtime_error("the disk is full");
            file.append(data, size);
          },
          3);
      for (int32_t k = 0; k < kChunks; ++k) {
        writer.Add([&c, k](TChunkBytes& b) {
          if (c.why == kFormatFails && k == c.failing) throw std::runtime_error("no room for the chunk");
          PutChunk(k, b);
        });
      }
      if (c.why != kGivenUp) {
        try {
          writer.Finish();
        } catch (const std::runtime_error& e) {
          message = e.what();
        }
      }
    }
    EXPECT_EQ(message, c.why == kFormatFails ? "no room for the chunk" : c.why == kWriteFails ? "the disk is full" : "");
    if (c.why == kGivenUp) {
      // Given up at once: whatever went is the first chunks in their order.
      const int32_t lines = int32_t(std::count(file.begin(), file.end(), '\n'));
      EXPECT_EQ(file, Chunks(0, lines));
    } else {
      EXPECT_EQ(file, Chunks(0, c.failing));
    }
  }
}

