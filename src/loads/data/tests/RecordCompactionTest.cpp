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

struct TPattern {
  const char* what;
  int64_t n;
  std::function<bool(int64_t)> goes;
};

// Large enough that the stretches after the first tens of thousands gone
// are shared out; a count that is no multiple of 64.
std::vector<TPattern> Patterns() {
  constexpr int64_t kMany = 300007;
  return {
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
}

}  // namespace

TEST(RecordCompactionTest, TheKeptRecordsEndUpInOrderWhateverThePieces) {
  const std::vector<TPattern> table = Patterns();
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

// Several tables compacted by the same marks in one pass: each ends up as
// its own compaction would leave it, and every record that goes is told
// once, in a slot of the pieces or of the calling thread, while it still
// holds what it held (a record told after a stretch moved over it reads
// another's bytes).
TEST(RecordCompactionTest, TablesCompactedTogetherTellEachRecordGoneOnceAsItWas) {
  // The second table: a word per record holding its number's low bits.
  constexpr size_t kWordSize = 2;
  struct TTold {
    std::vector<uint8_t> times;     // by record
    std::vector<uint8_t> wrong;     // by record: the bytes told were not its own
    std::vector<uint8_t> badSlot;   // by record
    int32_t slots = 0;
  };
  const TGoneVisit visit = [](void* context, int32_t slot, int64_t i, const uint8_t* record) {
    auto& told = *static_cast<TTold*>(context);
    int64_t held;
    int32_t check;
    std::memcpy(&held, record, 8);
    std::memcpy(&check, record + 8, 4);
    ++told.times[size_t(i)];
    told.wrong[size_t(i)] = held != i || check != int32_t(~i);
    told.badSlot[size_t(i)] = slot < 0 || slot >= told.slots;
  };
  const fixture::TForcedThreadsReset restore;
  for (const TPattern& c : Patterns()) {
    std::vector<int64_t> expected;
    TGoneRecords gone(c.n);
    int64_t goneCount = 0;
    for (int64_t i = 1; i <= c.n; ++i) {
      if (c.goes(i)) {
        gone.Mark(i);
        ++goneCount;
      } else {
        expected.push_back(i);
      }
    }
    for (const int32_t threads : {1, 4}) {
      solver::ForcedThreadCount = threads;
      for (const int32_t pieces : {1, 4}) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(pieces) + " pieces on " +
                     std::to_string(threads) + " threads");
        std::vector<uint8_t> records(size_t(c.n) * kSize), words(size_t(c.n) * kWordSize);
        for (int64_t i = 1; i <= c.n; ++i) {
          Write(records, i);
          const uint16_t w = uint16_t(i);
          std::memcpy(words.data() + size_t(i - 1) * kWordSize, &w, kWordSize);
        }
        TTold told;
        told.times.assign(size_t(c.n) + 1, 0);
        told.wrong.assign(size_t(c.n) + 1, 0);
        told.badSlot.assign(size_t(c.n) + 1, 0);
        told.slots = pieces + 1;
        TKeptTable tables[2] = {{records.data(), kSize, false}, {words.data(), kWordSize, false}};
        const int64_t kept = CompactKeptTables(tables, 2, c.n, gone, pieces, visit, &told);
        ASSERT_EQ(kept, int64_t(expected.size()));
        EXPECT_EQ(tables[0].moved, tables[1].moved);
        size_t misplaced = 0, miswritten = 0;
        for (int64_t place = 1; place <= kept; ++place) {
          const int64_t i = expected[size_t(place - 1)];
          misplaced += Read(records, place) != i;
          uint16_t w;
          std::memcpy(&w, words.data() + size_t(place - 1) * kWordSize, kWordSize);
          miswritten += w != uint16_t(i);
        }
        EXPECT_EQ(misplaced, 0u);
        EXPECT_EQ(miswritten, 0u);
        int64_t toldOnce = 0, toldWrong = 0, toldUngone = 0, inBadSlot = 0;
        for (int64_t i = 1; i <= c.n; ++i) {
          const bool goes = gone.Has(i);
          toldOnce += goes && told.times[size_t(i)] == 1;
          toldUngone += !goes && told.times[size_t(i)] != 0;
          toldWrong += told.wrong[size_t(i)];
          inBadSlot += told.badSlot[size_t(i)];
        }
        EXPECT_EQ(toldOnce, goneCount);
        EXPECT_EQ(toldUngone, 0);
        EXPECT_EQ(toldWrong, 0);
        EXPECT_EQ(inBadSlot, 0);
      }
    }
  }
}
