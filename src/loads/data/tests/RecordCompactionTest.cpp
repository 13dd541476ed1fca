// The compaction of a table held in one block leaves the records kept in
// their order, whatever pieces the moves are shared out in: the stretches
// moved on threads must never overwrite a record another stretch has still
// to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "loads/data/RecordCompaction.h"
#include "model/tests/ForcedThreadsReset.h"
#include "solver/WorkerPool.h"

namespace {

// Records of 12 bytes (not a multiple of a word), each holding its number
// and a check of it.
constexpr size_t kSize = 12;

void Write(std::vector<uint8_t>& table, int64_t i) {
  const int64_t check = ~i;
  std::memcpy(table.data() + size_t(i - 1) * kSize, &i, 8);
  std::memcpy(table.data() + size_t(i - 1) * kSize + 8, &check, 4);
}

int64_t Read(const std::vector<uint8_t>& table, int64_t place) {
  int64_t i;
  int32_t check;
  std::memcpy(&i, table.data() + size_t(place - 1) * kSize, 8);
  std::memcpy(&check, table.data() + size_t(place - 1) * kSize + 8, 4);
  return check == int32_t(~i) ? i : -1;
}

}  // namespace

TEST(RecordCompactionTest, TheKeptRecordsEndUpInOrderWhateverThePieces) {
  struct TPattern {
    const char* what;
    int64_t n;
    std::function<bool(int64_t)> goes;
  };
  // Large enough that the stretches after the first tens of thousands gone
  // are shared out; a count that is no multiple of 64.
  constexpr int64_t kMany = 300007;
  const TPattern table[] = {
      {"none go", kMany, [](int64_t) { return false; }},
      {"all go", kMany, [](int64_t) { return true; }},
      {"all but the last go", kMany, [](int64_t i) { return i < kMany; }},
      {"only the first goes", kMany, [](int64_t i) { return i == 1; }},
      {"only the last goes", kMany, [](int64_t i) { return i == kMany; }},
      {"the first 50 000, then every fifth", kMany, [](int64_t i) { return i <= 50000 || i % 5 == 0; }},
      {"about a quarter, scattered", kMany,
       [](int64_t i) { return (uint64_t(i) * 0x9E3779B97F4A7C15ull >> 60) < 4; }},
      {"every other", kMany, [](int64_t i) { return i % 2 == 0; }},
      {"a run in the middle only", kMany, [](int64_t i) { return i > 100000 && i <= 160000; }},
      {"the second half", kMany, [](int64_t i) { return i > kMany / 2; }},
      {"runs of 70 000 gone and kept in turn", kMany, [](int64_t i) { return (i / 70000) % 2 == 0; }},
      {"a table of 63", 63, [](int64_t i) { return i % 3 == 0; }},
      {"a table of 64", 64, [](int64_t i) { return i % 3 == 1; }},
      {"a table of one that goes", 1, [](int64_t) { return true; }},
  };
  const fixture::TForcedThreadsReset restore;
  for (const TPattern& c : table) {
    // Expected, by the rule: the records not gone, in their order; a record
    // moves when one before it goes.
    std::vector<int64_t> expected;
    bool expectMoved = false, anyGone = false;
    TGoneRecords gone(c.n);
    for (int64_t i = 1; i <= c.n; ++i) {
      if (c.goes(i)) {
        gone.Mark(i);
        anyGone = true;
      } else {
        expected.push_back(i);
        expectMoved |= anyGone;
      }
    }
    for (const int32_t threads : {1, 4}) {
      solver::ForcedThreadCount = threads;
      for (const int32_t pieces : {1, 2, 4, 7}) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(pieces) + " pieces on " +
                     std::to_string(threads) + " threads");
        std::vector<uint8_t> records(size_t(c.n) * kSize);
        for (int64_t i = 1; i <= c.n; ++i) Write(records, i);
        bool moved = !expectMoved;
        const int64_t kept = CompactKeptRecords(records.data(), kSize, c.n, gone, pieces, moved);
        ASSERT_EQ(kept, int64_t(expected.size()));
        EXPECT_EQ(moved, expectMoved);
        size_t wrong = 0;
        for (int64_t place = 1; place <= kept; ++place)
          if (Read(records, place) != expected[size_t(place - 1)] && wrong++ == 0)
            ADD_FAILURE() << "place " << place << " holds " << Read(records, place) << ", not "
                          << expected[size_t(place - 1)];
        EXPECT_EQ(wrong, 0u);
      }
    }
  }
}
