// The record store keeps every record it was given, in memory and paged alike:
// sizing, page swapping, moves, sort, filtering, files, clipboard, share modes.
#include "foundation/stores/SwapFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/stores/SwapFileError.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/stores/tests/StoreFixture.h"
#include "platform/system/SysClipboard.h"

namespace {

using Rec = std::array<uint8_t, 12>;

Rec MakeRec(uint32_t v) {
  Rec r{};
  std::memcpy(r.data(), &v, 4);
  for (size_t k = 4; k < r.size(); ++k) r[k] = uint8_t(v * 7 + k);
  return r;
}

uint32_t Key(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::vector<Rec> Contents(TSwapFile& s) {
  std::vector<Rec> out(size_t(s.Count()));
  for (int64_t i = 1; i <= s.Count(); ++i) s.Get(i, out[size_t(i - 1)].data());
  return out;
}

}  // namespace

using SwapFileTest = StoreTest;

TEST_F(SwapFileTest, SizingFollowsTheRecordSize) {
  struct Case {
    int32_t size, firstPage, minGrowth;
  };
  for (const Case c : {Case{8, 256, 256}, Case{117, 17, 70}, Case{102, 20, 20},
                       Case{103, 19, 79}, Case{3000, 1, 2}}) {
    SCOPED_TRACE(c.size);
    TSwapFile s;
    s.Create(c.size);
    EXPECT_TRUE(s.InMemory());
    EXPECT_EQ(s.PageRecords(), c.firstPage);
    EXPECT_EQ(s.GrowthStep(), c.minGrowth);
    std::vector<uint8_t> rec(size_t(c.size), 1);
    for (int k = 0; k <= c.firstPage; ++k) s.Append(rec.data());
    EXPECT_GE(s.PageRecords(), c.firstPage + c.minGrowth);
  }
}

TEST_F(SwapFileTest, ReservedRoomTakesItsRecordsWithoutMovingThePage) {
  TSwapFile s;
  s.Create(117);
  std::vector<uint8_t> rec(117);
  for (int k = 1; k <= 40; ++k) {
    std::fill(rec.begin(), rec.end(), uint8_t(k));
    s.Append(rec.data());
  }
  s.Reserve(5000);
  EXPECT_EQ(s.Count(), 40);
  EXPECT_GE(s.PageRecords(), 5000);
  const uint8_t* page = s.PageMemory();
  for (int k = 41; k <= 5000; ++k) {
    std::fill(rec.begin(), rec.end(), uint8_t(k));
    s.Append(rec.data());
  }
  EXPECT_EQ(s.PageMemory(), page) << "the reserved room moved";
  EXPECT_EQ(s.Count(), 5000);
  for (int k : {1, 40, 41, 5000}) {
    ASSERT_TRUE(s.Get(k, rec.data()));
    EXPECT_EQ(rec.front(), uint8_t(k));
    EXPECT_EQ(rec.back(), uint8_t(k));
  }
  // Less than the room there is, and a store paged on a file: nothing changes.
  s.Reserve(10);
  EXPECT_EQ(s.PageMemory(), page);
  TSwapFile paged;
  paged.CreateTemp(Path("r.swp"), 8, 16, 4, 0);
  paged.Reserve(100000);
  EXPECT_FALSE(paged.InMemory());
  EXPECT_EQ(paged.PageRecords(), 16);
}

// Room reserved to be written: an empty store of large records, its room
// once another store's (given back with its bytes), reads back what was
// written and zeros where a gap is put past it; a store that holds records
// keeps them, as Reserve does.
TEST_F(SwapFileTest, RoomReservedToWriteReadsBackWhatWasWrittenAndKeepsHeldRecords) {
  constexpr int32_t kSize = 256;
  constexpr int64_t kRecords = 40000;  // past the size from which stores take large blocks
  std::vector<uint8_t> rec(kSize);
  for (const int64_t held : {int64_t(0), int64_t(3)}) {
    SCOPED_TRACE(held);
    {
      TSwapFile before;
      before.Create(kSize);
      std::fill(rec.begin(), rec.end(), uint8_t(0xA5));
      before.Reserve(kRecords + 100);
      for (int64_t k = 1; k <= kRecords + 100; ++k) before.Append(rec.data());
    }
    TSwapFile s;
    s.Create(kSize);
    for (int64_t k = 1; k <= held; ++k) {
      std::fill(rec.begin(), rec.end(), uint8_t(k));
      s.Append(rec.data());
    }
    s.ReserveToWrite(kRecords);
    EXPECT_EQ(s.Count(), held);
    EXPECT_GE(s.PageRecords(), kRecords);
    const uint8_t* page = s.PageMemory();
    for (int64_t k = held + 1; k <= kRecords; ++k) {
      std::fill(rec.begin(), rec.end(), uint8_t(k % 200 + 7));
      s.PutRange(k, 1, rec.data());
    }
    EXPECT_EQ(s.PageMemory(), page) << "the reserved room moved";
    for (int64_t k = 1; k <= kRecords; ++k) {
      ASSERT_TRUE(s.Get(k, rec.data()));
      const uint8_t want = k <= held ? uint8_t(k) : uint8_t(k % 200 + 7);
      ASSERT_EQ(std::count(rec.begin(), rec.end(), want), kSize) << k;
    }
    std::fill(rec.begin(), rec.end(), uint8_t(9));
    s.PutZeroGap(kRecords + 50, rec.data());
    ASSERT_TRUE(s.Get(kRecords + 20, rec.data()));
    EXPECT_EQ(std::count(rec.begin(), rec.end(), 0), kSize);
  }
}

TEST_F(SwapFileTest, ClearKeepingRoomKeepsThePageAndShowsNoneOfTheOldRecords) {
  TSwapFile s;
  s.Create(12);
  s.KeepRoomOnClear(true);
  for (uint32_t k = 1; k <= 20000; ++k) s.Append(MakeRec(k).data());
  const uint8_t* page = s.PageMemory();
  const int32_t room = s.PageRecords();
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.PageMemory(), page);
  EXPECT_EQ(s.PageRecords(), room);
  Rec r{};
  EXPECT_FALSE(s.Get(1, r.data()));
  // A record put past the end with a zero gap shows none of the old ones.
  s.PutZeroGap(3, MakeRec(90).data());
  ASSERT_EQ(s.Count(), 3);
  for (int64_t i : {1, 2}) {
    ASSERT_TRUE(s.Get(i, r.data()));
    EXPECT_EQ(r, Rec{}) << i;
  }
  ASSERT_TRUE(s.Get(3, r.data()));
  EXPECT_EQ(r, MakeRec(90));
  for (uint32_t k = 4; k <= 20000; ++k) s.Append(MakeRec(k).data());
  EXPECT_EQ(s.PageMemory(), page) << "filled again at its size, the store moved";
  // Without the switch, clearing gives the room back.
  s.KeepRoomOnClear(false);
  s.Clear();
  EXPECT_LT(s.PageRecords(), room);
}

TEST_F(SwapFileTest, MemoryPercentChoosesMemoryOrPages) {
  TSwapMngr& m = SwapMngr();
  const int64_t budget = m.Budget();
  m.SetBudget(1000000);
  {
    TSwapFile small;  // 100 x 10 x 8 bytes fit 10 % of the budget
    small.CreateSwapped(8, 100, 10, 10);
    EXPECT_TRUE(small.InMemory());
    EXPECT_EQ(small.PageRecords(), 1000);
    TSwapFile big;  // 1000 x 100 x 8 bytes do not: paged within the share
    big.CreateSwapped(8, 1000, 100, 10);
    EXPECT_FALSE(big.InMemory());
    EXPECT_EQ(big.SlotCount(), 100000 / 8 / 1000);
    EXPECT_FALSE(big.GetFileName().empty());
  }
  m.SetBudget(budget);
}

TEST_F(SwapFileTest, IndexEdgesOfSingleRecords) {
  TSwapFile s;
  s.Create(12);
  Rec r = MakeRec(5), out;
  s.Append(r.data());
  EXPECT_FALSE(s.Get(0, out.data()));
  EXPECT_EQ(out, Rec{});
  out = r;
  EXPECT_FALSE(s.Get(2, out.data()));
  EXPECT_EQ(out, Rec{});
  EXPECT_EQ(s.GetRecordPtr(2), nullptr);
  EXPECT_EQ(s.GetRecordPtr(0), nullptr);

  s.Put(s.Count() + 5, r.data());
  EXPECT_EQ(s.Count(), 6);
  s.PutZeroGap(s.Count() + 5, r.data());
  EXPECT_EQ(s.Count(), 11);
  for (int i = 7; i <= 10; ++i) {
    s.Get(i, out.data());
    EXPECT_EQ(out, Rec{}) << i;
  }
  s.Put(0, r.data());  // ignored
  EXPECT_EQ(s.Count(), 11);

  s.Insert(s.Count() + 1, MakeRec(9).data());  // acts as Append
  EXPECT_EQ(s.Count(), 12);
  s.Get(12, out.data());
  EXPECT_EQ(out, MakeRec(9));
  s.InsertGap(20, 3);  // beyond the count: only the count rises
  EXPECT_EQ(s.Count(), 22);
  s.DeleteRange(5, 100);  // reaches past the end: records 1..4 stay
  EXPECT_EQ(s.Count(), 4);
  s.Insert(0, r.data());
  s.InsertGap(0, 2);
  EXPECT_EQ(s.Count(), 4);

  // Parts outside the record are refused, not read from the neighbour.
  uint8_t part[8];
  std::memset(part, 0x55, sizeof part);
  EXPECT_FALSE(s.GetPart(1, 8, part, 8));
  EXPECT_EQ(part[0], 0);
  EXPECT_TRUE(s.GetPart(1, 4, part, 8));
  s.PutPart(1, -1, part, 4);
  s.PutPart(1, 10, part, 4);
  s.Get(1, out.data());
  EXPECT_EQ(out, r);
}

// Random work on a store against the same work on a vector: in memory, and
// paged with pages so small that every operation crosses page bounds.
struct StoreShape {
  const char* name;
  int32_t pageRecords, pageCount;
};

class SwapFileModel : public StoreTest, public ::testing::WithParamInterface<StoreShape> {};

TEST_P(SwapFileModel, RandomWorkMatchesAVector) {
  const StoreShape shape = GetParam();
  TSwapFile s;
  s.CreateSwapped(12, shape.pageRecords, shape.pageCount, 0);
  TSwapFile other;
  other.Create(12);
  std::vector<Rec> model;
  std::mt19937 rng(1234);
  auto pick = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  uint32_t next = 1;
  for (int step = 0; step < 3000; ++step) {
    const int64_t n = int64_t(model.size());
    switch (pick(0, 11)) {
      case 0:
      case 1: {
        Rec r = MakeRec(next++);
        ASSERT_EQ(s.Append(r.data()), n + 1);
        model.push_back(r);
        break;
      }
      case 2:
        if (n > 0) {
          const int64_t i = pick(1, n);
          Rec r = MakeRec(next++);
          s.Put(i, r.data());
          model[size_t(i - 1)] = r;
        }
        break;
      case 3: {
        const int64_t i = pick(1, n + 1);
        Rec r = MakeRec(next++);
        s.Insert(i, r.data());
        model.insert(model.begin() + (i - 1), r);
        break;
      }
      case 4:
        if (n > 0) {
          const int64_t i = pick(1, n);
          s.Delete(i);
          model.erase(model.begin() + (i - 1));
        }
        break;
      case 5:
        if (n > 0) {
          const int64_t i = pick(1, n), k = pick(1, 20);
          s.DeleteRange(i, k);
          model.erase(model.begin() + (i - 1), model.begin() + std::min(n, i - 1 + k));
        }
        break;
      case 6: {
        const int64_t k = pick(1, 25);
        std::vector<Rec> block(static_cast<size_t>(k));
        for (auto& r : block) r = MakeRec(next++);
        const int64_t i = pick(1, n + 1);
        s.PutRange(i, k, block.data());
        if (i + k - 1 > n) model.resize(size_t(i + k - 1));
        std::copy(block.begin(), block.end(), model.begin() + (i - 1));
        break;
      }
      case 7:
        if (n > 1) {
          const int64_t i = pick(1, n), j = pick(1, n);
          s.Exchange(i, j);
          std::swap(model[size_t(i - 1)], model[size_t(j - 1)]);
        }
        break;
      case 8:
        if (n > 0) {
          const int64_t i = pick(1, n), k = pick(1, 30);
          s.InsertGap(i, k);
          model.insert(model.begin() + (i - 1), size_t(k), Rec{});
          s.ZeroRange(i, k);  // the gap's content is left open; zero it on both sides
        }
        break;
      case 9:
        if (n > 0) {
          const int64_t i = pick(1, n), k = pick(1, 40);
          std::vector<Rec> got(static_cast<size_t>(k));
          const bool all = s.GetRange(i, k, got.data());
          EXPECT_EQ(all, i + k - 1 <= n);
          for (int64_t q = 0; q < std::min(k, n - i + 1); ++q)
            ASSERT_EQ(got[size_t(q)], model[size_t(i - 1 + q)]) << step;
        }
        break;
      case 10:
        if (n > 10 && pick(0, 5) == 0) {
          const int64_t i = pick(1, n);
          s.TruncateAt(i);
          model.resize(size_t(i - 1));
        }
        break;
      case 11:
        if (n > 0) {  // copy a run to another store and back into this one
          const int64_t i = pick(1, n), k = pick(1, 30), j = pick(1, n + 1);
          other.Clear();
          other.CopyFrom(s, i, 1, k);
          s.CopyFrom(other, 1, j, k);
          const int64_t m = std::min(k, n - i + 1);
          std::vector<Rec> run(model.begin() + (i - 1), model.begin() + (i - 1 + m));
          if (j + m - 1 > n) model.resize(size_t(j + m - 1));
          std::copy(run.begin(), run.end(), model.begin() + (j - 1));
        }
        break;
    }
    ASSERT_EQ(s.Count(), int64_t(model.size())) << "step " << step;
  }
  ASSERT_EQ(Contents(s), model);

  s.Sort([](const void* a, const void* b) { return Key(a) < Key(b); });
  std::sort(model.begin(), model.end(), [](const Rec& a, const Rec& b) { return Key(a.data()) < Key(b.data()); });
  // Zero records share key 0; compare keys, then the multiset of records.
  std::vector<Rec> got = Contents(s);
  for (size_t k = 0; k < got.size(); ++k) ASSERT_EQ(Key(got[k].data()), Key(model[k].data())) << k;
  std::sort(got.begin(), got.end());
  std::sort(model.begin(), model.end());
  EXPECT_EQ(got, model);

  s.Flush();
  TSwapFile copy;
  copy.Create(12);
  copy.Assign(s);
  EXPECT_TRUE(copy.SameAs(s));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SwapFileModel,
                         ::testing::Values(StoreShape{"InMemory", 0, 0},
                                           StoreShape{"SmallPages", 7, 3},
                                           StoreShape{"OneSlot", 16, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapFileTest, OldestLoadedSlotIsWrittenBackFirst) {
  TSwapFile s;
  s.CreateSwapped(4, 4, 3, 0);  // three slots of four records
  for (int32_t v = 1; v <= 12; ++v) s.Put(v, &v);  // pages 1, 2, 3, all dirty
  const std::string file = s.GetFileName();
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  int32_t v;
  s.Get(1, &v);  // page 1 is the last used, but still the oldest loaded
  v = 13;
  s.Put(13, &v);  // page 4 needs a slot: page 1 goes to disk
  std::string bytes = ReadAll(file);
  ASSERT_EQ(bytes.size(), 16u);
  for (int32_t k = 1; k <= 4; ++k) {
    std::memcpy(&v, bytes.data() + 4 * (k - 1), 4);
    EXPECT_EQ(v, k);
  }
  s.Get(1, &v);  // page 1 comes back into the next slot in turn (page 2's)
  EXPECT_EQ(v, 1);
  EXPECT_EQ(ReadAll(file).size(), 32u);
  for (int32_t k = 1; k <= 13; ++k) {
    s.Get(k, &v);
    EXPECT_EQ(v, k);
  }
}

TEST_F(SwapFileTest, FiftyOpenFilesAtMost) {
  TSwapMngr& m = SwapMngr();
  const size_t before = m.OpenCount();
  std::vector<std::unique_ptr<TSwapFile>> stores;
  int32_t v = 0;
  for (int k = 0; k < 51 - int(before); ++k) {
    auto s = std::make_unique<TSwapFile>();
    s->CreateSwapped(4, 4, 1, 0);
    for (int32_t i = 1; i <= 8; ++i) s->Put(i, &i);  // two pages: one is on disk
    stores.push_back(std::move(s));
  }
  EXPECT_EQ(m.OpenCount(), size_t(TSwapMngr::kMaxOpenFiles));
  EXPECT_FALSE(stores[0]->FileOpen());
  EXPECT_TRUE(stores[1]->FileOpen());
  stores[0]->Get(1, &v);  // reopens its file and closes the next oldest
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(stores[0]->FileOpen());
  EXPECT_FALSE(stores[1]->FileOpen());
  EXPECT_EQ(m.OpenCount(), size_t(TSwapMngr::kMaxOpenFiles));
  for (auto& s : stores)
    for (int32_t i = 1; i <= 8; ++i) {
      s->Get(i, &v);
      ASSERT_EQ(v, i);
    }
}

TEST_F(SwapFileTest, NamedFilesKeepTheirRecordsAndShareModes) {
  const std::string name = Path("records.dat");
  {
    TSwapFile s;
    s.CreateOpen(name, 4, 0, 0);
    for (int32_t i = 1; i <= 1000; ++i) s.Append(&i);
    // Another writer is refused while this store holds the file.
    TSwapFile second;
    try {
      second.CreateOpen(name, 4, 0, 0);
      ADD_FAILURE() << "two writers on one file";
    } catch (const ESwapFileError& e) {
      EXPECT_EQ(e.Code, 1);
    }
  }
  EXPECT_EQ(std::filesystem::file_size(name), 4000u);
  {
    TSwapFile r;
    r.CreateOpenRead(name, 4, 16, 2, 0);
    EXPECT_TRUE(r.ReadOnly());
    EXPECT_EQ(r.Count(), 1000);
    int32_t v;
    r.Get(777, &v);
    EXPECT_EQ(v, 777);
    EXPECT_EQ(r.Append(&v), 0);
    r.Clear();
    r.Delete(1);
    EXPECT_EQ(r.Count(), 1000);
  }
  {
    TSwapFile s;  // ends with 0 records: no file stays
    s.CreateOpen(name, 4, 8, 2);
    EXPECT_EQ(s.Count(), 1000);
    s.Clear();
  }
  EXPECT_FALSE(std::filesystem::exists(name));

  TSwapFile missing;
  missing.CreateOpenRead(Path("nothing.dat"), 4, 0, 0, 0);
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.GetFileName(), "");
}

TEST_F(SwapFileTest, SwapFilesCarryThePrefixAndGoWithTheirStore) {
  const std::string old = SwapFilePrefix();
  SetSwapFilePrefix("KSW");
  std::string name;
  {
    TSwapFile s;
    s.CreateSwapped(8, 16, 2, 0);
    name = s.GetFileName();
    EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "KSW");
    EXPECT_EQ(std::filesystem::path(name).extension().string(), ".TMP");
    // In the user's private folder, readable by the user alone.
    EXPECT_EQ(std::filesystem::path(name).parent_path().string() + "/", sys::TempFolder());
    EXPECT_EQ(sys::TempFolder().rfind(dir_, 0), 0u);
    EXPECT_EQ(std::filesystem::status(sys::TempFolder()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(name).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  EXPECT_FALSE(std::filesystem::exists(name));
  {
    TSwapFile mem;  // in memory until a flush asks for a file
    mem.Create(8);
    EXPECT_EQ(mem.GetFileName(), "");
    mem.Flush();
    EXPECT_TRUE(std::filesystem::exists(mem.GetFileName()));
  }
  SetSwapFilePrefix(old);
  // While an analysis runs, swap files go to the current folder instead.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::create_directory(Path("model"));
  std::filesystem::current_path(Path("model"));
  SwapMngr().SwapInCurrentFolder = true;
  {
    TSwapFile s;
    s.CreateSwapped(8, 16, 2, 0);
    EXPECT_EQ(std::filesystem::path(s.GetFileName()).parent_path(),
              std::filesystem::current_path());
  }
  SwapMngr().SwapInCurrentFolder = false;
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_empty(Path("model")));
  std::filesystem::remove(Path("model"));
}

TEST_F(SwapFileTest, FreeingTheManagerReleasesLiveStores) {
  auto paged = std::make_unique<TSwapFile>();
  paged->CreateSwapped(8, 16, 2, 0);
  auto named = std::make_unique<TSwapFile>();
  named->CreateOpen(Path("kept.dat"), 4, 0, 0);
  int32_t v = 42;
  named->Append(&v);
  const std::string swap = paged->GetFileName();
  FreeSwapMngr();
  EXPECT_FALSE(std::filesystem::exists(swap));
  EXPECT_EQ(ReadAll(Path("kept.dat")).size(), 4u);  // flushed on the way out
  EXPECT_EQ(paged->Count(), 0);
  EXPECT_EQ(paged->Append(&v), 0);
  paged.reset();
  named.reset();
  std::filesystem::remove(Path("kept.dat"));
  EXPECT_EQ(SwapMngr().StoreCount(), 0u);
}

// A store grown record by record far past the size at which its page is a
// large block, and shrunk and grown again, keeps every record it holds.
TEST_F(SwapFileTest, LargeStoresKeepTheirRecordsAsTheyGrow) {
  TSwapFile s;
  s.Create(24);
  constexpr int64_t kRecords = int64_t(3) << 20;  // 72 MB
  auto record = [](int64_t i) {
    std::array<int64_t, 3> r{i, -i, i * 7};
    return r;
  };
  for (int64_t i = 1; i <= kRecords; ++i) s.Append(record(i).data());
  s.TruncateAt(kRecords / 8 + 1);
  s.Clear();
  for (int64_t i = 1; i <= kRecords; ++i) s.Append(record(i).data());
  ASSERT_EQ(s.Count(), kRecords);
  int64_t wrong = 0;
  std::array<int64_t, 3> r{};
  for (int64_t i = 1; i <= kRecords; ++i) {
    s.Get(i, r.data());
    wrong += r == record(i) ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
}

// Room made ahead for a store is made without touching it: taken, the store
// holds its records in a page of that room, into which records are then
// appended without moving it, whether the page is a small block copied or
// a large one moved, with the records as they are when it is taken; made
// before the store grew, it is refused and the store stays as it is. A
// holder that copies the records itself is given the copy a small page
// takes as it stands when it is taken, and none where the page moves or
// the room is refused.
TEST_F(SwapFileTest, RoomMadeAheadIsTakenWithTheRecordsOrRefusedOnceTheStoreChanged) {
  const struct {
    const char* what;
    int64_t records, room;
    bool changed, moves, written, holderCopies;
  } cases[] = {
      {"a small page", 100, 300, false, false, false, false},
      {"a large page", int64_t(1) << 20, int64_t(3) << 20, false, true, false, false},
      {"changed since", 100, 300, true, false, false, false},
      {"a small page's record written since", 100, 300, false, false, true, false},
      {"a large page's record written since", int64_t(1) << 20, int64_t(3) << 20, false, true, true, false},
      {"a small page copied by its holder", 100, 300, false, false, true, true},
      {"a large page copied by its holder", int64_t(1) << 20, int64_t(3) << 20, false, true, true, true},
      {"changed since, copied by its holder", 100, 300, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSwapFile s;
    s.Create(12);
    for (int64_t i = 1; i <= c.records; ++i) s.Append(MakeRec(uint32_t(i)).data());
    const std::vector<Rec> held = Contents(s);
    const uint8_t* page = s.PageMemory();
    const int32_t pageRecords = s.PageRecords();
    TSwapFile::TRoom room = s.PrepareRoom(c.room);
    ASSERT_NE(room.pages, nullptr);
    EXPECT_EQ(room.moves, c.moves);
    EXPECT_EQ(s.PageMemory(), page);
    EXPECT_EQ(s.PageRecords(), pageRecords);
    EXPECT_EQ(Contents(s), held);
    if (c.changed) s.Append(MakeRec(0).data());
    if (c.written) s.Put(c.records / 2, MakeRec(7).data());
    const std::vector<Rec> before = Contents(s);
    if (c.holderCopies) {
      const TSwapFile::TRoomCopy copy = s.RoomCopy(room);
      const bool copies = !c.changed && !c.moves;
      EXPECT_EQ(copy.bytes, copies ? size_t(s.Count()) * 12 : 0u);
      if (copies) {
        ASSERT_EQ(copy.to, room.pages);
        ASSERT_EQ(copy.from, s.PageMemory());
      }
      if (copy.bytes > 0) std::memcpy(copy.to, copy.from, copy.bytes);
      room.copied = copy.bytes > 0;
    }
    const bool taken = s.TakeRoom(room);
    EXPECT_EQ(room.pages, nullptr);
    EXPECT_EQ(Contents(s), before);
    if (c.changed) {
      EXPECT_FALSE(taken);
      EXPECT_EQ(s.PageMemory(), page);
      EXPECT_EQ(s.PageRecords(), pageRecords);
      continue;
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(s.PageRecords(), c.room);
    if (c.written) continue;
    const uint8_t* takenPage = s.PageMemory();
    for (int64_t i = c.records + 1; i <= c.room; ++i) s.Append(MakeRec(uint32_t(i)).data());
    EXPECT_EQ(s.PageMemory(), takenPage);
    int64_t wrong = 0;
    Rec r{};
    for (int64_t i = 1; i <= c.room; ++i) {
      s.Get(i, r.data());
      wrong += r == MakeRec(uint32_t(i)) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SwapMngrBudget, FollowsReportedPhysicalMemory) {
  constexpr uint64_t MiB = 1 << 20;
  EXPECT_EQ(TSwapMngr::BudgetFor(16 * MiB), 12582912);
  EXPECT_EQ(TSwapMngr::BudgetFor(1024 * MiB), 1052770304);
  EXPECT_EQ(TSwapMngr::BudgetFor(3072 * MiB), int64_t(2048 - 20) * int64_t(MiB));
}

TEST_F(SwapFileTest, DeleteWhereTellsOriginalIndexesAndKeepsRewrites) {
  struct Counting : TSwapFile {
    std::vector<int64_t> removed;
    void RecordRemoved(int64_t index, void* record, void*) override {
      removed.push_back(index);
      EXPECT_EQ(Key(record) % 3, 0u);
    }
  } s;
  s.CreatePaged(4, 4);
  for (int32_t i = 1; i <= 20; ++i) s.Append(&i);
  std::vector<int64_t> seen;
  const int64_t n = s.DeleteWhere(nullptr, [&](int64_t i, void* rec, void*) {
    seen.push_back(i);
    int32_t v = int32_t(Key(rec));
    if (v % 3 == 0) return true;
    v *= 10;
    std::memcpy(rec, &v, 4);
    return false;
  });
  EXPECT_EQ(n, 6);
  EXPECT_EQ(s.removed, (std::vector<int64_t>{3, 6, 9, 12, 15, 18}));
  EXPECT_EQ(seen.size(), 20u);
  ASSERT_EQ(s.Count(), 14);
  int32_t v;
  s.Get(3, &v);
  EXPECT_EQ(v, 40);
}

// Records the filter passes over are not asked about and stay as they are,
// while the later ones close up over the removed records around them.
TEST_F(SwapFileTest, DeleteWhereAskedPassesOverFilteredRecords) {
  TSwapFile s;
  s.CreatePaged(4, 4);
  for (int32_t i = 1; i <= 20; ++i) s.Append(&i);
  const int32_t odd = 1;
  std::vector<int64_t> seen;
  const int64_t n = s.DeleteWhereAsked(
      nullptr,
      [&](int64_t i, void* rec, void*) {
        seen.push_back(i);
        int32_t v = int32_t(Key(rec));
        if (v % 4 == 0) return true;
        v *= 10;
        std::memcpy(rec, &v, 4);
        return false;
      },
      [](const void* context, const uint8_t* rec) {
        return int32_t(Key(rec)) % 2 != *static_cast<const int32_t*>(context);
      },
      &odd);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  std::vector<int32_t> left;
  for (int64_t i = 1; i <= s.Count(); ++i) {
    int32_t v;
    s.Get(i, &v);
    left.push_back(v);
  }
  EXPECT_EQ(left, (std::vector<int32_t>{1, 20, 3, 5, 60, 7, 9, 100, 11, 13, 140, 15, 17, 180, 19}));
}

// The predicate sees the store as it was before the call, whatever it
// removed or rewrote before; the survivors close up in order, on stores in
// memory, paged and swapped alike.
TEST_F(SwapFileTest, DeleteWhereAsksOverTheStoreAsItWas) {
  struct Case {
    const char* name;
    std::function<bool(int32_t)> gone;
    bool rewrite;
  };
  const Case cases[] = {
      {"none, none rewritten", [](int32_t) { return false; }, false},
      {"none, all rewritten", [](int32_t) { return false; }, true},
      {"every third", [](int32_t v) { return v % 3 == 0; }, true},
      {"the first and the last", [](int32_t v) { return v == 1 || v == 50; }, false},
      {"all", [](int32_t) { return true; }, false},
  };
  for (const int mode : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      TSwapFile s;
      if (mode == 0) s.Create(4);
      else if (mode == 1) s.CreatePaged(4, 4);
      else s.CreateSwapped(4, 4, 3, 0);  // 13 pages through 3 slots
      for (int32_t i = 1; i <= 50; ++i) s.Append(&i);
      std::vector<int32_t> expected;
      const int64_t n = s.DeleteWhere(nullptr, [&](int64_t i, void* rec, void*) {
        int32_t neighbour = 0;
        if (i > 1) {
          s.Get(i - 1, &neighbour);
          EXPECT_EQ(neighbour, int32_t(i - 1));
        }
        if (i < 50) {
          s.Get(i + 1, &neighbour);
          EXPECT_EQ(neighbour, int32_t(i + 1));
        }
        int32_t v = int32_t(Key(rec));
        if (c.gone(v)) return true;
        if (c.rewrite) v += 1000;
        std::memcpy(rec, &v, 4);
        expected.push_back(v);
        return false;
      });
      EXPECT_EQ(n, 50 - int64_t(expected.size()));
      ASSERT_EQ(s.Count(), int64_t(expected.size()));
      for (size_t k = 0; k < expected.size(); ++k) {
        int32_t v = 0;
        s.Get(int64_t(k + 1), &v);
        EXPECT_EQ(v, expected[k]);
      }
    }
  }
}

// Removing by marks leaves what DeleteWhere with the same index test
// leaves, RecordRemoved told alike, on stores in memory, paged and swapped;
// records past the marks stay.
TEST_F(SwapFileTest, DeleteMarkedLeavesWhatDeleteWhereLeaves) {
  struct Counting : TSwapFile {
    std::vector<int64_t> removed;
    void RecordRemoved(int64_t index, void* record, void*) override {
      removed.push_back(index);
      EXPECT_EQ(Key(record), uint64_t(index)) << "told before anything moved over it";
    }
  };
  const std::vector<std::function<bool(int64_t)>> marks = {
      [](int64_t) { return false; },        [](int64_t i) { return i % 3 == 0; },
      [](int64_t i) { return i == 1 || i == 50; }, [](int64_t i) { return i > 10 && i < 40; },
      [](int64_t) { return true; },
  };
  for (const int mode : {0, 1, 2}) {
    for (size_t c = 0; c < marks.size(); ++c) {
      for (const int64_t marked : {50, 45}) {
        SCOPED_TRACE("mode " + std::to_string(mode) + ", case " + std::to_string(c) + ", marks " +
                     std::to_string(marked));
        Counting a, b;
        for (Counting* s : {&a, &b}) {
          if (mode == 0) s->Create(4);
          else if (mode == 1) s->CreatePaged(4, 4);
          else s->CreateSwapped(4, 4, 3, 0);
          for (int32_t i = 1; i <= 50; ++i) s->Append(&i);
        }
        std::vector<uint8_t> gone(size_t(marked) + 1, 0);
        for (int64_t i = 1; i <= marked; ++i) gone[size_t(i)] = marks[c](i);
        const int64_t removed =
            a.DeleteWhere(nullptr, [&](int64_t i, void*, void*) { return i <= marked && gone[size_t(i)]; });
        EXPECT_EQ(b.DeleteMarked(gone), removed);
        EXPECT_EQ(b.removed, a.removed);
        ASSERT_EQ(b.Count(), a.Count());
        EXPECT_TRUE(b.SameAs(a));
        // Stores told nothing of what they lose (a plain one and one of
        // values) read no removed record, and keep the same.
        TSwapFile plain;
        TSwapLong values;
        if (mode == 0) plain.Create(4), values.Create();
        else if (mode == 1) plain.CreatePaged(4, 4), values.CreatePaged(4);
        else plain.CreateSwapped(4, 4, 3, 0), values.CreateSwapped(4, 3, 0);
        for (int32_t i = 1; i <= 50; ++i) plain.Append(&i), values.Add(i);
        EXPECT_EQ(plain.DeleteMarked(gone), removed);
        EXPECT_EQ(values.DeleteMarked(gone), removed);
        ASSERT_EQ(plain.Count(), a.Count());
        ASSERT_EQ(values.Count(), a.Count());
        EXPECT_TRUE(plain.SameAs(a));
        EXPECT_TRUE(values.SameAs(a));
      }
    }
  }
}

TEST_F(SwapFileTest, SortLeavesShortStoresAndSortsTypedOnes) {
  TSwapLong l;
  l.Create();
  l.SortAscending();
  l.Add(5);
  l.SortAscending();
  EXPECT_EQ(l.GetValue(1), 5);
  std::mt19937 rng(7);
  TSwapDouble d;
  d.CreateSwapped(50, 3, 0);  // paged: 20 pages through 3 slots
  std::vector<double> model;
  for (int k = 0; k < 1000; ++k) {
    const double x = std::uniform_real_distribution<double>(-1, 1)(rng);
    d.Add(x);
    model.push_back(x);
  }
  d.Sort();
  std::sort(model.begin(), model.end());
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(d.GetValue(k + 1), model[size_t(k)]);
  // Many equal keys must not unbalance or break the partition.
  TSwapLong same;
  same.Create();
  for (int k = 0; k < 5000; ++k) same.Add(k % 2);
  same.SortAscending();
  EXPECT_EQ(same.GetValue(2500), 0);
  EXPECT_EQ(same.GetValue(2501), 1);
}

TEST_F(SwapFileTest, MakeUniqueNameCases) {
  std::vector<std::string> names = {"Beam", "Beam_1", "Column", "X"};
  TSwapFile s;
  s.Create(1);
  for (size_t k = 0; k < names.size(); ++k) s.AppendByte(0);
  auto get = [&](int64_t i, std::string& n) { n = names[size_t(i - 1)]; };
  struct Case {
    const char* name;
    int64_t skip;
    int32_t maxLength;
    bool ignoreCase;
    const char* expected;
  };
  for (const Case c : {Case{"Beam", 0, 20, false, "Beam_2"}, Case{"  Beam  ", 0, 20, false, "  Beam  _1"},
                       Case{"Column", 0, 5, false, "Col_1"}, Case{"   ", 0, 20, false, ""},
                       Case{"Slab", 0, 20, false, "Slab"}, Case{"beam", 0, 20, false, "beam"},
                       Case{"beam", 0, 20, true, "beam_2"}, Case{"Beam", 1, 20, false, "Beam"},
                       Case{"X", 0, 1, false, "_1"}}) {
    std::string result;
    s.MakeUniqueName(c.name, c.skip, get, c.maxLength, c.ignoreCase, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST_F(SwapFileTest, ClipboardTakesSixteenMebibytesAtMost) {
  const uint16_t fmt = sys::RegisterClipboardFormat("KORVAN_TEST_RECORDS");
  TSwapFile s;
  s.Create(1024);
  s.ZeroRange(1, 16385);
  int32_t mark = 77;
  s.PutPart(16384, 0, &mark, 4);
  EXPECT_TRUE(s.CopyToClipboard(fmt, 1, 16384));  // exactly 16 MiB
  try {
    s.CopyToClipboard(fmt, 1, 16385);
    ADD_FAILURE() << "no error";
  } catch (const ESwapFileError& e) {
    EXPECT_EQ(e.Code, 6);
    EXPECT_STREQ(e.what(), "SWAPERROR");
    EXPECT_EQ(e.TextId(), 473);
  }
  TSwapFile t;
  t.CreateSwapped(1024, 64, 4, 0);
  EXPECT_TRUE(t.PasteFromClipboard(fmt, 2));
  EXPECT_EQ(t.Count(), 16385);
  int32_t v;
  t.GetPart(16385, 0, &v, 4);
  EXPECT_EQ(v, 77);
  EXPECT_FALSE(t.CopyToClipboard(fmt, 0, 1));
  sys::EmptyClipboard();
  EXPECT_FALSE(t.PasteFromClipboard(fmt, 1));
}

TEST_F(SwapFileTest, PlainFilesOfRecordsRoundTrip) {
  TSwapFile s;
  s.CreateSwapped(8, 10, 2, 0);
  for (int64_t i = 1; i <= 95; ++i) s.Append(&i);
  s.SaveToFile(Path("a.rec"));
  s.SaveRangeToFile(Path("b.rec"), 90, 50);  // clipped at the end
  EXPECT_EQ(std::filesystem::file_size(Path("a.rec")), 760u);
  EXPECT_EQ(std::filesystem::file_size(Path("b.rec")), 48u);
  // A range that starts nowhere, as a missing block's does, gives an empty
  // file and reads nothing before the first record.
  for (const auto& [first, n] : {std::pair<int64_t, int64_t>{0, 0}, {0, 5}, {-3, 2}, {96, 4}}) {
    s.SaveRangeToFile(Path("c.rec"), first, n);
    EXPECT_EQ(std::filesystem::file_size(Path("c.rec")), 0u) << first << " " << n;
  }
  std::filesystem::remove(Path("c.rec"));

  TSwapFile t;
  t.Create(8);
  t.LoadFromFile(Path("missing.rec"));
  EXPECT_EQ(t.Count(), 0);
  t.LoadFromFile(Path("a.rec"));
  EXPECT_TRUE(t.SameAs(s));
  t.AppendFromFile(Path("b.rec"));
  EXPECT_EQ(t.Count(), 101);
  int64_t v;
  t.Get(101, &v);
  EXPECT_EQ(v, 95);
  TSwapFile p;  // paged, loaded from the middle on
  p.CreateSwapped(8, 4, 2, 0);
  p.LoadFromFileAt(Path("a.rec"), 3);
  EXPECT_EQ(p.Count(), 97);
  p.Get(97, &v);
  EXPECT_EQ(v, 95);
  std::filesystem::remove(Path("a.rec"));
  std::filesystem::remove(Path("b.rec"));
}

TEST_F(SwapFileTest, TypedStoresReadThroughTheirPointer) {
  struct Watch {
    int calls = 0;
    void* base = nullptr;
  } w;
  TSwapLong l;
  l.Create();
  l.SetMemoryCallback([](void* data, TSwapFile*, void* base) {
    auto* w = static_cast<Watch*>(data);
    ++w->calls;
    w->base = base;
  }, &w);
  EXPECT_EQ(w.calls, 1);
  for (int32_t i = 1; i <= 2000; ++i) l.Add(i % 3 == 0 ? 0 : i);
  EXPECT_GT(w.calls, 1);
  EXPECT_EQ(w.base, l.PageMemory());
  EXPECT_EQ(l.GetValue(0), 0);
  EXPECT_EQ(l.GetValue(2001), 0);
  EXPECT_EQ(l.IndexOf(0), 3);
  l.NumberZeros();
  EXPECT_EQ(l.GetValue(3), 3);
  EXPECT_EQ(l.IndexOf(0), 0);

  TSwapSingle f;
  f.Create();
  f.Add(0);
  f.Add(-50);
  f.Add(10.5f);
  EXPECT_EQ(f.IndexOfRelative(0.1f, 10), 3);  // passes the 0 and the -50
  EXPECT_EQ(f.IndexOfRelative(0.1f, 0), 1);
  EXPECT_EQ(f.IndexOf(0.6f, 10), 3);
  EXPECT_EQ(f.AddUnique(0.6f, 10), 3);
  EXPECT_EQ(f.AddUnique(0.1f, 10), 4);

  TSwapBool b;
  b.CreatePaged(8);
  b.SetRange(1, 20);
  b.ClearRange(5, 3);
  EXPECT_TRUE(b.GetValue(4));
  EXPECT_FALSE(b.GetValue(7));
  EXPECT_TRUE(b.GetValue(8));

  TSwapByte bytes;
  bytes.CreateSwapped(4, 2, 0);
  for (uint8_t k = 1; k <= 10; ++k) bytes.AppendByte(k);
  uint8_t buf[4];
  EXPECT_TRUE(bytes.ReadNext(buf, 4));
  EXPECT_TRUE(bytes.ReadNext(buf, 4));
  EXPECT_EQ(buf[3], 8);
  EXPECT_FALSE(bytes.AtEnd());
  EXPECT_FALSE(bytes.ReadNext(buf, 4));  // only two remain
  EXPECT_TRUE(bytes.AtEnd());

  TSwapWord words;
  words.Create();
  words.SetValue(3, 65535);
  EXPECT_EQ(words.Count(), 3);
  EXPECT_EQ(words.GetValue(3), 65535);
}

// A run read in place takes the records of a store held whole in memory and
// leaves the current page where it was; a paged store (whose slots such a
// read would move) and a run past the records refuse, the buffer untouched.
TEST_F(SwapFileTest, RunsReadInPlaceOnlyFromAStoreHeldInMemory) {
  TSwapLong whole;
  whole.Create();
  TSwapLong paged;
  paged.CreateSwapped(4, 2, 0);  // 4 records a page, two slots
  TSwapLong empty;
  empty.Create();
  for (int32_t v = 1; v <= 30; ++v) {
    whole.Add(v * 10);
    paged.Add(v * 10);
  }
  struct Case {
    const TSwapLong* store;
    int64_t first, count;
    bool read;
  };
  const Case cases[] = {
      {&whole, 1, 30, true},  {&whole, 7, 5, true},    {&whole, 30, 1, true}, {&whole, 30, 2, false},
      {&whole, 0, 3, false},  {&whole, 5, 0, false},   {&empty, 1, 1, false}, {&paged, 1, 4, false},
      {&paged, 29, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    std::vector<int32_t> got(size_t(std::max<int64_t>(c.count, 1)), -1);
    const int64_t readsBefore = c.store->PageReads();
    ASSERT_EQ(c.store->ReadRunInPlace(c.first, c.count, got.data()), c.read);
    EXPECT_EQ(c.store->PageReads(), readsBefore);
    for (int64_t k = 0; k < c.count; ++k) EXPECT_EQ(got[size_t(k)], c.read ? int32_t(c.first + k) * 10 : -1);
  }
}

// Records so large that the transfer buffer holds two of them: every move
// and copy of a paged store runs in many chunks, upwards and downwards.
TEST_F(SwapFileTest, PagedMovesInManyChunks) {
  constexpr int32_t R = 131072;
  TSwapFile s;
  s.CreateSwapped(R, 3, 2, 0);
  std::vector<uint32_t> model;
  std::vector<uint8_t> rec(R);
  auto make = [&](uint32_t key) {
    std::fill(rec.begin(), rec.end(), uint8_t(key));
    std::memcpy(rec.data(), &key, 4);
    std::memcpy(rec.data() + R - 4, &key, 4);
    return rec.data();
  };
  auto check = [&](int line) {
    ASSERT_EQ(s.Count(), int64_t(model.size())) << line;
    for (size_t k = 0; k < model.size(); ++k) {
      s.Get(int64_t(k + 1), rec.data());
      uint32_t head, tail;
      std::memcpy(&head, rec.data(), 4);
      std::memcpy(&tail, rec.data() + R - 4, 4);
      ASSERT_EQ(head, model[k]) << line << " at " << k;
      ASSERT_EQ(tail, model[k]) << line << " at " << k;
    }
  };
  for (uint32_t k = 1; k <= 20; ++k) {
    s.Append(make(k));
    model.push_back(k);
  }
  s.Insert(2, make(100));
  model.insert(model.begin() + 1, 100);
  check(__LINE__);
  s.Delete(3);
  model.erase(model.begin() + 2);
  check(__LINE__);
  s.DeleteRange(4, 7);
  model.erase(model.begin() + 3, model.begin() + 10);
  check(__LINE__);
  s.InsertGap(2, 5);
  model.insert(model.begin() + 1, 5, 0);
  s.ZeroRange(2, 5);
  check(__LINE__);
  s.CopyFrom(s, 1, 4, 10);  // overlapping, upwards
  {
    std::vector<uint32_t> run(model.begin(), model.begin() + 10);
    if (model.size() < 13) model.resize(13);
    std::copy(run.begin(), run.end(), model.begin() + 3);
  }
  check(__LINE__);
  s.CopyFrom(s, 6, 2, 8);  // overlapping, downwards
  {
    std::vector<uint32_t> run(model.begin() + 5, model.begin() + 13);
    std::copy(run.begin(), run.end(), model.begin() + 1);
  }
  check(__LINE__);
  s.Sort([](const void* a, const void* b) { return Key(a) < Key(b); });
  std::sort(model.begin(), model.end());
  check(__LINE__);
}
