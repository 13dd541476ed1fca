// The packed block file keeps its blocks whole and in place, reads damaged
// files without reading past the data and never changes them by opening
// them, saves a file whole or not at all; record stores and block views
// travel through its blocks.
#include "foundation/stores/PackedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/SwapFileError.h"
#include "foundation/stores/tests/SparseBlockFile.h"
#include "foundation/stores/tests/StoreFixture.h"
#include "platform/system/FileFaults.h"

namespace {

std::string Block(uint16_t id, const std::string& data, int32_t claimed = -1) {
  std::string b(6, '\0');
  const int32_t len = claimed == -1 ? int32_t(data.size()) : claimed;
  std::memcpy(b.data(), &id, 2);
  std::memcpy(b.data() + 2, &len, 4);
  return b + data;
}

std::string BlockData(TPackedFile& f, uint16_t id) {
  std::string s;
  f.ReadStringBlock(id, s);
  return s;
}

// The blocks a container should hold, in their order: where the list holds
// the block of an id, -1 where it holds none.
int Find(const std::vector<std::pair<uint16_t, std::string>>& list, uint16_t id) {
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k].first == id) return int(k);
  return -1;
}

// n random letters.
std::string Letters(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = char('a' + rng() % 26);
  return s;
}

}  // namespace

using PackedFileTest = StoreTest;

TEST_F(PackedFileTest, BlocksStayWholeAndInPlace) {
  const std::string name = Path("model.kvs");
  {
    TPackedFile f;
    f.CreateOpen(name, 0, 0);
    int64_t len = 99;
    EXPECT_EQ(f.FindBlock(1, len), 0);
    EXPECT_EQ(len, 0);
    f.WriteBlock(7, "abc", 3);  // the first block starts at byte 0
    f.WriteBlock(8, "", 0);     // an empty block keeps its head
    f.WriteBlock(9, "tail", 4);
    EXPECT_EQ(f.FindBlock(7, len), 7);
    EXPECT_EQ(f.FindBlock(8, len), 16);
    EXPECT_EQ(len, 0);
    f.WriteBlock(7, "abcdefgh", 8);  // longer, then shorter: later blocks follow
    EXPECT_EQ(BlockData(f, 9), "tail");
    f.WriteBlock(7, "z", 1);
    EXPECT_EQ(BlockData(f, 9), "tail");
    EXPECT_EQ(BlockData(f, 7), "z");
    f.WriteStringBlock(9, "");  // leaves the block as it is
    EXPECT_EQ(BlockData(f, 9), "tail");
    f.RenameBlock(9, 10);
    EXPECT_EQ(f.GetBlockSize(9), 0);
    EXPECT_EQ(BlockData(f, 10), "tail");
  }
  EXPECT_EQ(ReadAll(name), Block(7, "z") + Block(8, "") + Block(10, "tail"));
  {
    TPackedFile f;
    f.CreateOpen(name, 16, 2);  // paged this time
    f.DeleteBlockBytes(10, 2, 2);
    EXPECT_EQ(BlockData(f, 10), "tl");
    f.DeleteBlockBytes(10, 5, 1);  // beyond the data: nothing
    EXPECT_EQ(BlockData(f, 10), "tl");
    f.DeleteBlockBytes(10, 1, 100);  // everything: the block goes
    int64_t len;
    EXPECT_EQ(f.FindBlock(10, len), 0);
    f.DeleteBlock(8);
    char buf[4] = {};
    EXPECT_FALSE(f.ReadBlock(7, buf, 2));  // another length: another version
    EXPECT_TRUE(f.ReadBlock(7, buf, 1));
    EXPECT_EQ(buf[0], 'z');
    EXPECT_TRUE(f.ReadBlockPart(7, 1, 1, buf));
    EXPECT_FALSE(f.ReadBlockPart(7, 1, 2, buf));
  }
  EXPECT_EQ(ReadAll(name), Block(7, "z"));
  // Two blocks of one id: lookups see the first.
  WriteAll(name, Block(3, "first") + Block(3, "second"));
  TPackedFile r;
  r.CreateOpenRead(name, 0, 0);
  EXPECT_EQ(BlockData(r, 3), "first");
  r.WriteBlock(3, "x", 1);  // read-only: nothing
  EXPECT_EQ(BlockData(r, 3), "first");
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, AppendedValuesReadBackInOrder) {
  TPackedFile f;
  f.Create();
  TSwapFile store;
  store.CreateSwapped(12, 8, 2, 0);  // paged: copied through the transfer buffer
  for (int32_t i = 1; i <= 50; ++i) {
    int32_t rec[3] = {i, -i, i * i};
    store.Append(rec);
  }
  f.AppendString(5, "héllo");
  f.AppendStore(5, store);
  f.AppendString(5, "");
  f.AppendBytes(5, "\x01\x02", 2);
  EXPECT_FALSE(f.GetFileName().empty());  // the first append gave it a swap file

  ASSERT_TRUE(f.BeginRead(5));
  std::string s = "x";
  EXPECT_TRUE(f.ReadString(s));
  EXPECT_EQ(s, "héllo");
  TSwapFile back;
  back.Create(12);
  EXPECT_TRUE(f.ReadStore(back));
  EXPECT_TRUE(back.SameAs(store));
  EXPECT_TRUE(f.ReadString(s));
  EXPECT_EQ(s, "");
  uint8_t two[3];
  EXPECT_FALSE(f.ReadBytes(two, 3));  // only two remain: nothing read
  EXPECT_TRUE(f.ReadBytes(two, 2));
  EXPECT_EQ(two[1], 2);
  EXPECT_FALSE(f.BeginRead(6));
  EXPECT_FALSE(f.ReadBytes(two, 1));

  ASSERT_TRUE(f.BeginRead(5));
  f.ReadString(s);
  TSwapFile other;
  other.Create(8);
  EXPECT_FALSE(f.ReadStore(other));  // written with another record size

  // A block whose length is no multiple of the record size keeps its tail.
  f.WriteBlock(9, "abc", 3);
  f.AppendSwapFile(9, store);
  EXPECT_EQ(f.GetBlockSize(9), 3 + 50 * 12);
  char head[3];
  f.ReadBlockPart(9, 1, 3, head);
  EXPECT_EQ(std::string(head, 3), "abc");
}

TEST_F(PackedFileTest, StoresSaveAndLoadAsBlocks) {
  TPackedFile f;
  f.CreateSwapped(64, 4);
  f.WriteBlock(1, "before", 6);
  for (int paged = 0; paged < 2; ++paged) {
    SCOPED_TRACE(paged);
    TSwapFile s;
    if (paged) s.CreateSwapped(8, 16, 2, 0);
    else s.Create(8);
    for (int64_t i = 1; i <= 300; ++i) s.Append(&i);
    s.SaveToPacked(f, 2);
    EXPECT_EQ(f.GetBlockSize(2), 2400);
    TSwapFile back;
    if (paged) back.Create(8);
    else back.CreateSwapped(8, 16, 2, 0);
    back.LoadFromPacked(f, 2);
    EXPECT_TRUE(back.SameAs(s));
    back.LoadFromPacked(f, 99);  // missing: empty
    EXPECT_EQ(back.Count(), 0);
    s.DeleteRange(101, 200);
    s.SaveToPacked(f, 2);  // shrinks in place
    EXPECT_EQ(f.GetBlockSize(2), 800);
    s.SaveToPackedAt(f, 2, 51);  // records 51..150: grows the block
    EXPECT_EQ(f.GetBlockSize(2), 1200);
    TPackedFileBlock b(f, 8, 2);
    EXPECT_EQ(b.GetCount(), 150);
    int64_t v = 0;
    EXPECT_TRUE(b.GetRecord(51, &v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(b.GetRecord(50, &v));
    EXPECT_EQ(v, 50);
    EXPECT_FALSE(b.GetRecord(151, &v));
    EXPECT_FALSE(b.GetRecord(0, &v));
    v = -1;
    EXPECT_TRUE(b.PutRecord(150, &v));
    EXPECT_FALSE(b.PutRecord(151, &v));
    EXPECT_EQ(BlockData(f, 1), "before");
    f.DeleteBlock(2);
  }
  // Export and import a block's data as a plain file.
  f.WriteBlock(4, "exported", 8);
  f.ExportBlock(4, Path("block.bin"));
  EXPECT_EQ(ReadAll(Path("block.bin")), "exported");
  f.ImportBlock(1, Path("block.bin"));
  EXPECT_EQ(BlockData(f, 1), "exported");
  f.ImportBlock(1, Path("missing.bin"));
  EXPECT_EQ(f.GetBlockSize(1), 0);
  std::filesystem::remove(Path("block.bin"));
}

TEST_F(PackedFileTest, BlockViewsReadTheFileInPlace) {
  const std::string name = Path("lib.kvs");
  struct Remove {
    std::string name;
    ~Remove() { std::filesystem::remove(name); }
  } removeAfter{name};
  TPackedFile f;
  f.CreateOpen(name, 0, 0);
  TSwapFile s;
  s.Create(12);
  for (int32_t i = 1; i <= 500; ++i) {
    int32_t rec[3] = {i, 2 * i, 3 * i};
    s.Append(rec);
  }
  f.WriteBlock(1, "head", 4);
  s.SaveToPacked(f, 2);
  f.WriteBlock(3, "after", 5);
  for (float percent : {0.0f, 50.0f}) {
    TSwapFile view;
    view.CreateOnBlock(f, 2, 12, 16, 3, percent);  // paged, then in memory
    EXPECT_EQ(view.Mode(), sfmBlockView);
    EXPECT_TRUE(view.ReadOnly());
    EXPECT_TRUE(view.SameAs(s));
    int32_t rec[3];
    EXPECT_FALSE(view.Get(501, rec));  // never the next block's bytes
    view.Put(1, rec);
    EXPECT_EQ(view.Count(), 500);
  }
  TSwapFile none;
  none.CreateOnBlock(f, 77, 12, 16, 3, 0);
  EXPECT_EQ(none.Count(), 0);
  {
    // The container's page file (the working copy) gone from the disk: the
    // view cannot open it.
    TPackedFile gone;
    gone.CreateOpen(Path("gone.kvs"), 0, 0);
    gone.WriteBlock(1, "data", 4);
    gone.Flush();
    std::vector<std::string> working;
    for (const auto& e : std::filesystem::directory_iterator(sys::TempFolder()))
      if (!f.UsesFile(e.path().string())) working.push_back(e.path().string());
    ASSERT_EQ(working.size(), 1u);
    std::filesystem::remove(working[0]);
    std::filesystem::remove(Path("gone.kvs"));
    TSwapFile lost;
    try {
      lost.CreateOnBlock(gone, 1, 1, 0, 0, 0);
      ADD_FAILURE() << "no error";
    } catch (const ESwapFileError& e) {
      EXPECT_EQ(e.Code, 3);
    }
  }
  // A container in memory gets its swap file for the view.
  TPackedFile mem;
  mem.Create();
  s.SaveToPacked(mem, 2);
  TSwapFile view;
  view.CreateOnBlock(mem, 2, 12, 0, 0, 0);
  EXPECT_TRUE(view.SameAs(s));
}

// A streamed pass over a paged view reads what its slots hold from them and
// the rest from the file, without loading or evicting a page.
TEST_F(PackedFileTest, AStreamedReadOfAPagedViewEvictsNoPage) {
  const std::string name = Path("streamed.kvs");
  struct Remove {
    std::string name;
    ~Remove() { std::filesystem::remove(name); }
  } removeAfter{name};
  TPackedFile f;
  f.CreateOpen(name, 0, 0);
  TSwapFile s;
  s.Create(12);
  for (int32_t i = 1; i <= 500; ++i) {
    int32_t rec[3] = {i, 2 * i, 3 * i};
    s.Append(rec);
  }
  s.SaveToPacked(f, 2);
  f.WriteBlock(3, "after", 5);
  TSwapFile view;
  view.CreateOnBlock(f, 2, 12, 16, 3, 0);  // pages of 16 records, 3 slots
  ASSERT_FALSE(view.InMemory());
  int32_t one[3];
  ASSERT_TRUE(view.Get(40, one));  // page 33..48 in a slot
  const int64_t reads = view.PageReads();
  // (first, count): inside a page, across the held page, to the last record
  // and past it.
  const std::pair<int64_t, int64_t> ranges[] = {{1, 5}, {20, 100}, {33, 16}, {450, 51}, {490, 20}};
  for (const auto& [first, count] : ranges) {
    std::vector<int32_t> streamed(size_t(count) * 3, -1), paged(size_t(count) * 3, -1);
    EXPECT_EQ(view.GetRangeStreamed(first, count, streamed.data()), first + count - 1 <= 500) << first;
    EXPECT_EQ(view.PageReads(), reads) << first;
    s.GetRange(first, count, paged.data());
    EXPECT_EQ(streamed, paged) << first;  // never the next block's bytes
  }
  EXPECT_FALSE(view.GetRangeStreamed(501, 1, one));
  EXPECT_FALSE(view.GetRangeStreamed(0, 1, one));
}

// Damaged files: no open changes them, and only whole blocks are found. The
// read-write open gives a read-only container until the user's save repairs
// it, and that save keeps the damaged original beside the file.
struct Damage {
  const char* name;
  std::string tail;
};

class PackedFileDamage : public StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PackedFileDamage, NoOpenChangesItTheSaveRepairsItAndKeepsTheOriginal) {
  const std::string whole = Block(1, "one") + Block(2, "two!");
  const std::string file = whole + GetParam().tail;
  const std::string name = Path("damaged.kvs");
  WriteAll(name, file);
  for (int paged = 0; paged < 2; ++paged) {
    TPackedFile r;
    r.CreateOpenRead(name, paged ? 4 : 0, paged ? 2 : 0);
    EXPECT_EQ(BlockData(r, 2), "two!");
    EXPECT_EQ(r.GetBlockSize(9), 0);  // the damaged block is not there
    EXPECT_FALSE(r.BeginRead(9));
    TPackedFileBlock b(r, 4, 9);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(r.DamagedTailPosition() == 0, GetParam().tail.empty());
  }
  EXPECT_EQ(ReadAll(name), file);
  const bool damaged = !GetParam().tail.empty();
  for (int paged = 0; paged < 2; ++paged) {
    SCOPED_TRACE(paged);
    WriteAll(name, file);
    {
      TPackedFile w;
      w.CreateOpen(name, paged ? 4 : 0, paged ? 2 : 0);
      EXPECT_EQ(w.OpenedDamagedAt(), damaged ? int64_t(whole.size()) + 1 : 0);
      EXPECT_EQ(w.ReadOnly(), damaged);
      EXPECT_EQ(BlockData(w, 2), "two!");
      w.WriteBlock(9, "new", 3);  // nothing while damaged
      w.Flush();
      EXPECT_EQ(ReadAll(name), damaged ? file : whole + Block(9, "new"));
      if (damaged) {
        w.Repair();
        EXPECT_FALSE(w.ReadOnly());
        EXPECT_EQ(w.DamagedTailPosition(), 0);
        EXPECT_EQ(ReadAll(name), file);  // untouched until the save
        w.WriteBlock(9, "new", 3);
        w.Flush();
        EXPECT_EQ(w.DamagedCopyName(), name + ".damaged");
        EXPECT_EQ(ReadAll(name + ".damaged"), file);
        std::filesystem::remove(name + ".damaged");
      }
    }
    EXPECT_EQ(ReadAll(name), whole + Block(9, "new"));
  }
  std::filesystem::remove(name);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, PackedFileDamage,
    ::testing::Values(Damage{"Whole", ""}, Damage{"HalfAHead", std::string("\x09\x00\x05", 3)},
                      Damage{"PastTheEnd", Block(9, "abc", 1000)},
                      Damage{"NegativeLength", Block(9, "abc", -5)},
                      Damage{"HugeLength", Block(9, "abcd", 0x7FFFFFFF)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Blocks 1..n of a version: lengths differ between versions, so that a
// rewrite moves the blocks behind.
std::string VersionData(int version, int id) {
  std::string d(size_t(200 + (version * 37 + id * 11) % 300), '\0');
  for (size_t k = 0; k < d.size(); ++k) d[k] = char(version * 13 + id * 7 + int(k));
  return d;
}

std::string WriteVersion(TPackedFile& f, int version, int blocks) {
  std::string bytes;
  for (int id = 1; id <= blocks; ++id) {
    const std::string d = VersionData(version, id);
    f.WriteBlock(uint16_t(id), d.data(), int32_t(d.size()));
    bytes += Block(uint16_t(id), d);
  }
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (!e.is_directory()) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace

// A save that fails at any of its writes (nothing written, or half and then a
// full disk), or whose flush to the disk or rename fails, leaves the file
// byte for byte as it was and nothing beside it; the changes stay in the
// container, and the next Flush saves them.
TEST_F(PackedFileTest, AFailedSaveLeavesTheFileByteIdentical) {
  const std::string name = Path("library.sec");
  for (sys::FileFault fault : {sys::FileFault::WriteFails, sys::FileFault::ShortWrite,
                               sys::FileFault::SyncFails, sys::FileFault::RenameFails}) {
    SCOPED_TRACE(int(fault));
    std::string before, after;
    {
      TPackedFile f;
      f.CreateOpen(name, 64, 4);
      before = WriteVersion(f, 1, 30);
    }
    ASSERT_EQ(ReadAll(name), before);
    TPackedFile f;
    f.CreateOpen(name, 64, 4);
    after = WriteVersion(f, 2, 30);
    int failures = 0;
    for (int64_t k = 1; k < 1000; ++k) {
      sys::ClearFileFaults();
      sys::InjectFileFault(fault, k);
      try {
        f.Flush();
        break;
      } catch (const ESwapFileError& e) {
        ++failures;
        EXPECT_TRUE(e.Code == sweWrite || e.Code == sweOpen) << int(e.Code);
        // What happened and where, for the message.
        EXPECT_EQ(e.Error, fault == sys::FileFault::WriteFails || fault == sys::FileFault::ShortWrite ? ENOSPC : EIO)
            << "fault at " << k;
        EXPECT_FALSE(e.Path.empty()) << "fault at " << k;
        ASSERT_EQ(ReadAll(name), before) << "fault at " << k;
        ASSERT_EQ(FilesIn(dir_), std::vector<std::string>{"library.sec"});
      }
    }
    sys::ClearFileFaults();
    EXPECT_GT(failures, 0);
    EXPECT_EQ(ReadAll(name), after);
  }
  std::filesystem::remove(name);
}

// A whole file written block by block inside one update bracket is committed
// once, at the bracket's end; a bracket left by an error commits nothing.
TEST_F(PackedFileTest, AnUpdateBracketCommitsOnceAtItsEnd) {
  const std::string name = Path("model.kvs");
  WriteAll(name, Block(1, "old"));
  {
    TPackedFile f;
    f.CreateOpen(name, 64, 4);
    {
      TSwapFileUpdate update(f);
      for (uint16_t id = 2; id <= 40; ++id) {
        f.WriteBlock(id, "block", 5);
        f.AppendString(id, "more");
        f.Flush();
      }
      EXPECT_EQ(ReadAll(name), Block(1, "old"));
    }
    EXPECT_EQ(f.GetBlockSize(40), 5 + 4 + 4);
    const std::string saved = ReadAll(name);
    EXPECT_NE(saved, Block(1, "old"));

    try {
      TSwapFileUpdate update(f);
      f.WriteBlock(41, "half", 4);
      throw std::runtime_error("the disk is full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(f.Updating());
    EXPECT_EQ(ReadAll(name), saved);
  }
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, ASavedFileKeepsItsModeItsLinkAndItsShareRule) {
  namespace fs = std::filesystem;
  const std::string name = Path("lib.sec");
  WriteAll(name, Block(1, "old"));
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("lib.sec", Path("link.sec"));
  {
    TPackedFile f;
    f.CreateOpen(Path("link.sec"), 1, 1024);
    f.WriteBlock(1, "new!", 4);
    f.Flush();
    EXPECT_EQ(ReadAll(name), Block(1, "new!"));
    // Still the holder of the new file: a second writer is refused.
    TPackedFile second;
    EXPECT_THROW(second.CreateOpen(name, 1, 1024), ESwapFileError);
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.sec")));
  EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(Path("link.sec"));
  fs::remove(name);
}

// A store given up keeps its file as the last commit left it, also when it
// is freed (which otherwise commits).
TEST_F(PackedFileTest, AnAbandonedStoreLeavesItsFileAsCommitted) {
  const std::string name = Path("results.kve");
  WriteAll(name, Block(1, "old"));
  {
    TPackedFile f;
    f.CreateOpen(name, 64, 4);
    f.BeginUpdate();
    f.DeleteBlock(1);
    f.WriteBlock(2, "new", 3);
    f.Flush();
    f.Abandon();
    EXPECT_TRUE(f.ReadOnly());
  }
  EXPECT_EQ(ReadAll(name), Block(1, "old"));
  // Emptied and given up: the file is not taken for an empty one and stays.
  {
    TPackedFile f;
    f.CreateOpen(name, 64, 4);
    f.Clear();
    f.Abandon();
  }
  EXPECT_EQ(ReadAll(name), Block(1, "old"));
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"results.kve"});
  std::filesystem::remove(name);
}

// A file derived from a model's name is never read or written through a
// link: one standing there reads as no file, and a commit replaces the link
// itself, leaving what it led to as it was.
TEST_F(PackedFileTest, ADerivedFileNeverReachesThroughALink) {
  namespace fs = std::filesystem;
  const std::string target = Path("victim.txt"), name = Path("m.kve");
  WriteAll(target, Block(7, "secret"));
  fs::create_symlink(target, name);
  {
    TPackedFile read;
    read.NeverFollowLinks();
    read.CreateOpenRead(name, 64, 4);
    EXPECT_EQ(read.Count(), 0);
    TPackedFile whole;
    whole.NeverFollowLinks();
    whole.Create();
    whole.LoadFromFile(name);
    EXPECT_EQ(whole.Count(), 0);
    TPackedFile write;
    write.NeverFollowLinks();
    EXPECT_THROW(write.CreateOpen(name, 64, 4), ESwapFileError);
  }
  // Opened while it was a plain file, the link planted before the commit.
  fs::remove(name);
  WriteAll(name, Block(1, "old"));
  {
    TPackedFile f;
    f.NeverFollowLinks();
    f.CreateOpen(name, 64, 4);
    f.WriteBlock(1, "new", 3);
    fs::remove(name);
    fs::create_symlink(target, name);
    f.Flush();
  }
  EXPECT_FALSE(fs::is_symlink(name));
  EXPECT_EQ(ReadAll(name), Block(1, "new"));
  EXPECT_EQ(ReadAll(target), Block(7, "secret"));
  fs::remove(name);
  fs::remove(target);
}

TEST_F(PackedFileTest, AbsurdCountsReadNothing) {
  TPackedFile f;
  f.Create();
  // A store that claims 2^31 - 1 records of 8 bytes, and a string that
  // claims 2 GiB, with only a few bytes behind them.
  const int32_t store[4] = {0x7FFFFFFF, 8, 1, 2};
  f.WriteBlock(1, store, sizeof store);
  const int32_t negative[2] = {-3, 8};
  f.WriteBlock(2, negative, sizeof negative);
  const int32_t text[2] = {0x7FFFFFFF, 0x41414141};
  f.WriteBlock(3, text, sizeof text);
  TSwapFile s;
  s.Create(8);
  int64_t keep = 5;
  s.Append(&keep);
  ASSERT_TRUE(f.BeginRead(1));
  EXPECT_FALSE(f.ReadStore(s));
  EXPECT_EQ(s.Count(), 1);  // untouched
  ASSERT_TRUE(f.BeginRead(2));
  EXPECT_FALSE(f.ReadStore(s));
  ASSERT_TRUE(f.BeginRead(3));
  std::string str = "kept";
  EXPECT_FALSE(f.ReadString(str));
  EXPECT_EQ(str, "kept");

  // Random bytes never crash a reader and never count beyond the file.
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(size_t(rng() % 64), '\0');
    for (auto& c : bytes) c = char(rng() % 4 == 0 ? 0 : rng());
    WriteAll(Path("random.kvs"), bytes);
    TPackedFile r;
    r.CreateOpenRead(Path("random.kvs"), 8, 2);
    for (uint16_t id = 0; id < 4; ++id) {
      int64_t len;
      const int64_t pos = r.FindBlock(id, len);
      if (pos > 0) {
        EXPECT_LE(pos - 1 + len, int64_t(bytes.size()));
      }
      if (r.BeginRead(id)) {
        r.ReadString(str);
        r.ReadStore(s);
      }
    }
  }
  std::filesystem::remove(Path("random.kvs"));
}

// Random block work on a container paged in tiny pages against a list of
// blocks: the bytes of the file are always the blocks in their order.
TEST_F(PackedFileTest, RandomBlockWorkMatchesAList) {
  TPackedFile f;
  f.CreateSwapped(16, 3);
  std::vector<std::pair<uint16_t, std::string>> model;
  std::mt19937 rng(5);
  for (int step = 0; step < 600; ++step) {
    const uint16_t id = uint16_t(1 + rng() % 6);
    const int k = Find(model, id);
    switch (rng() % 5) {
      case 0: {
        const std::string d = Letters(rng, rng() % 40);
        f.WriteBlock(id, d.data(), int32_t(d.size()));
        if (k < 0) model.emplace_back(id, d);
        else model[size_t(k)].second = d;
        break;
      }
      case 1:
        f.DeleteBlock(id);
        if (k >= 0) model.erase(model.begin() + k);
        break;
      case 2: {
        const std::string d = Letters(rng, rng() % 20);
        f.AppendBytes(id, d.data(), int32_t(d.size()));
        if (k < 0) model.emplace_back(id, d);
        else model[size_t(k)].second += d;
        break;
      }
      case 3:
        if (k >= 0) {
          const int32_t off = int32_t(1 + rng() % 10), n = int32_t(1 + rng() % 10);
          f.DeleteBlockBytes(id, off, n);
          std::string& d = model[size_t(k)].second;
          if (off <= int32_t(d.size())) {
            d.erase(size_t(off - 1), size_t(n));
            if (d.empty()) model.erase(model.begin() + k);
          }
        }
        break;
      case 4: {
        const uint16_t to = uint16_t(1 + rng() % 6);
        if (k >= 0 && Find(model, to) < 0) {
          f.RenameBlock(id, to);
          model[size_t(k)].first = to;
        }
        break;
      }
    }
    std::string expected;
    for (auto& [bid, data] : model) expected += Block(bid, data);
    ASSERT_EQ(f.Count(), int64_t(expected.size())) << step;
    std::string got(expected.size(), '\0');
    f.GetRange(1, int64_t(got.size()), got.data());
    ASSERT_EQ(got, expected) << step;
  }
}

// --- The directory layout of result files ---

namespace {

// Reads every block of a file the way a later session does.
std::vector<std::pair<uint16_t, std::string>> Blocks(const std::string& name) {
  TPackedFile f;
  f.CreateOpenRead(name, 4096, 4);
  std::vector<std::pair<uint16_t, std::string>> out;
  for (const uint16_t id : f.BlockIds()) out.emplace_back(id, BlockData(f, id));
  return out;
}

}  // namespace

TEST_F(PackedFileTest, DirectoryLayoutMatchesAListAndMovesOnlyTheBlockChanged) {
  // Random block work on a file written in place, committed and reopened
  // now and then: every block reads as a list of blocks says, in the list's
  // order, and no block other than the one worked on changes its place.
  const std::string name = Path("results.kve");
  auto f = std::make_unique<TPackedFile>();
  f->CreateOpenDirect(name, 64, 4);
  std::vector<std::pair<uint16_t, std::string>> model;
  std::mt19937 rng(11);
  for (int step = 0; step < 800; ++step) {
    const uint16_t id = uint16_t(1 + rng() % 6);
    const int k = Find(model, id);
    std::vector<std::pair<uint16_t, int64_t>> places;
    for (const auto& [other, data] : model) {
      int64_t len;
      if (other != id) places.emplace_back(other, f->FindBlock(other, len));
    }
    switch (rng() % 7) {
      case 0: {
        const std::string d = Letters(rng, rng() % 300);
        f->WriteBlock(id, d.data(), int32_t(d.size()));
        if (k < 0) model.emplace_back(id, d);
        else model[size_t(k)].second = d;
        break;
      }
      case 1:
        f->DeleteBlock(id);
        if (k >= 0) model.erase(model.begin() + k);
        break;
      case 2: {
        const std::string d = Letters(rng, rng() % 200);
        f->AppendBytes(id, d.data(), int32_t(d.size()));
        if (k < 0) model.emplace_back(id, d);
        else model[size_t(k)].second += d;
        break;
      }
      case 3:
        if (k >= 0) {
          std::string& d = model[size_t(k)].second;
          // Cuts inside and at the end alike.
          const int32_t off = int32_t(1 + rng() % (d.size() + 1)), n = int32_t(1 + rng() % 40);
          f->DeleteBlockBytes(id, off, n);
          if (off <= int32_t(d.size())) {
            d.erase(size_t(off - 1), size_t(n));
            if (d.empty()) model.erase(model.begin() + k);
          }
        }
        break;
      case 4: {
        const uint16_t to = uint16_t(1 + rng() % 6);
        if (k >= 0 && Find(model, to) < 0) {
          f->RenameBlock(id, to);
          model[size_t(k)].first = to;
        }
        break;
      }
      case 5:
        if (k >= 0 && model[size_t(k)].second.size() >= 4) {
          TPackedFileBlock block(*f, 4, id);
          const int32_t i = int32_t(1 + rng() % (model[size_t(k)].second.size() / 4));
          f->Flush();  // the record written over is listed by a commit
          block.PutRecord(i, "ABCD");
          model[size_t(k)].second.replace(size_t(i - 1) * 4, 4, "ABCD");
        }
        break;
      case 6:
        if (rng() % 2) {
          f->Flush();
        } else {
          f.reset();
          ASSERT_EQ(Blocks(name), model) << step;
          f = std::make_unique<TPackedFile>();
          f->CreateOpenDirect(name, 64, 4);
        }
        break;
    }
    ASSERT_TRUE(f->DirectoryLayout() || model.empty()) << step;
    for (const auto& [other, at] : places) {
      int64_t len;
      if (Find(model, other) >= 0) {
        ASSERT_EQ(f->FindBlock(other, len), at) << "block " << other << " moved at " << step;
      }
    }
    std::vector<std::pair<uint16_t, std::string>> got;
    for (const uint16_t b : f->BlockIds()) got.emplace_back(b, BlockData(*f, b));
    ASSERT_EQ(got, model) << step;
  }
  f.reset();
  EXPECT_EQ(Blocks(name), model);
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, AFileOfThePlainLayoutReadsAndTakesTheDirectoryAtItsFirstCommit) {
  const std::string name = Path("old.kve");
  const std::string plain = Block(317, std::string(5000, 'd')) + Block(340, "index") + Block(364, "forces");
  WriteAll(name, plain);
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 256, 4);
    EXPECT_FALSE(f.DirectoryLayout());
    EXPECT_EQ(BlockData(f, 340), "index");
    EXPECT_EQ(f.ContentBytes(), int64_t(plain.size()));
  }
  // Read, not changed: the file stays byte for byte.
  EXPECT_EQ(ReadAll(name), plain);
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 256, 4);
    f.AppendBytes(364, "+more", 5);
    EXPECT_EQ(BlockData(f, 317), std::string(5000, 'd'));
  }
  const std::string after = ReadAll(name);
  uint16_t first = 0;
  std::memcpy(&first, after.data(), 2);
  EXPECT_EQ(first, TPackedFile::kHeaderBlockId);
  EXPECT_EQ(Blocks(name), (std::vector<std::pair<uint16_t, std::string>>{
                              {317, std::string(5000, 'd')}, {340, "index"}, {364, "forces+more"}}));
  // From then on it is written in place: a block grown moves alone.
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 256, 4);
    int64_t len;
    const int64_t index = f.FindBlock(340, len);
    f.AppendBytes(317, "e", 1);
    EXPECT_EQ(f.FindBlock(340, len), index);
  }
  EXPECT_EQ(Blocks(name)[0].second, std::string(5000, 'd') + "e");
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, AStopBeforeTheCommitLeavesTheLastCommitWhole) {
  // What stands on disk between two commits, or with the newer header slot
  // torn, reads as the commit before: the blocks it lists are never written
  // over until the next header names other ones.
  const std::string name = Path("results.kve");
  const std::vector<std::pair<uint16_t, std::string>> first = {
      {1, std::string(3000, 'a')}, {2, std::string(2000, 'b')}, {3, "c"}};
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    for (const auto& [id, d] : first) f.WriteBlock(id, d.data(), int32_t(d.size()));
  }
  const std::string committed = ReadAll(name);
  std::string between;
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    TSwapFileUpdate update(f);
    f.WriteBlock(1, std::string(3000, 'x').data(), 3000);
    f.DeleteBlockBytes(2, 1, 1000);
    f.AppendBytes(3, std::string(4000, 'y').data(), 4000);
    f.DeleteBlock(3);
    f.WriteBlock(4, "new", 3);
    f.Flush();  // inside the bracket: the pages go to the file, nothing is committed
    between = ReadAll(name);
  }
  WriteAll(Path("between.kve"), between);
  EXPECT_EQ(Blocks(Path("between.kve")), first);
  const std::vector<std::pair<uint16_t, std::string>> second = {
      {1, std::string(3000, 'x')}, {2, std::string(1000, 'b')}, {4, "new"}};
  EXPECT_EQ(Blocks(name), second);
  // The slot the commit writes, torn: the other still names the first commit.
  const std::string after = ReadAll(name);
  const size_t slot = 6 + (after.substr(6, 64) == committed.substr(6, 64) ? 64 : 0);
  std::string torn = between;
  torn.replace(slot, 40, after.substr(slot, 40));
  WriteAll(Path("torn.kve"), torn);
  EXPECT_EQ(Blocks(Path("torn.kve")), first);
  for (const char* n : {"between.kve", "torn.kve", "results.kve"}) std::filesystem::remove(Path(n));
}

TEST_F(PackedFileTest, ADamagedHeaderOrDirectoryOpensReadOnlyAndIsKept) {
  const std::string name = Path("results.kve");
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    f.WriteBlock(7, "seven", 5);
  }
  const std::string good = ReadAll(name);
  struct Case {
    const char* what;
    size_t at;
  };
  // Both header slots, and the directory (the last bytes of the file).
  for (const Case c : {Case{"header", 6}, Case{"directory", good.size() - 20}}) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    for (size_t k = c.at; k < std::min(bad.size(), c.at + 128); ++k) bad[k] = char(~bad[k]);
    WriteAll(name, bad);
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    EXPECT_TRUE(f.ReadOnly());
    EXPECT_EQ(f.OpenedDamagedAt(), 1);
    EXPECT_EQ(f.GetBlockSize(7), 0);
    f.WriteBlock(8, "eight", 5);
    EXPECT_EQ(ReadAll(name), bad);
  }
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, ABlockRewrittenAgainAndAgainReusesTheSpaceTheLastCommitFreed) {
  const std::string name = Path("results.kve");
  constexpr int32_t kBytes = 1 << 20;
  const std::string a(kBytes, 'a'), b(kBytes, 'b');
  for (int round = 0; round < 12; ++round) {
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    // A run's pattern: cut the tail, rewrite, append it again.
    if (round > 0) f.DeleteBlockBytes(1, kBytes / 2 + 1, kBytes / 2);
    f.WriteBlock(1, a.data(), kBytes / 2);
    f.AppendBytes(1, a.data(), kBytes / 2);
    if (round == 0) f.WriteBlock(2, b.data(), kBytes);
  }
  EXPECT_EQ(Blocks(name), (std::vector<std::pair<uint16_t, std::string>>{{1, a}, {2, b}}));
  EXPECT_LE(std::filesystem::file_size(name), uint64_t(4) * kBytes);
  std::filesystem::remove(name);
}

// A rewrite goes into free space while the last commit's copy stays; the
// commit after it keeps the space the old copy leaves at the end for the
// next rewrite instead of cutting the file and growing it again. Space of
// a block deleted goes.
TEST_F(PackedFileTest, ABlockRewrittenAtEveryCommitKeepsTheFileAtOneLengthAndADeletedBlockCutsIt) {
  const std::string name = Path("rewritten.kve");
  constexpr int32_t kBytes = 1 << 20;
  const std::string small(kBytes / 4, 's');
  std::vector<uint64_t> lengths;
  for (int round = 0; round < 6; ++round) {
    const std::string data(kBytes, char('a' + round));
    {
      TPackedFile f;
      f.CreateOpenDirect(name, 65536, 4);
      if (round == 0) f.WriteBlock(2, small.data(), int64_t(small.size()));
      f.WriteBlock(1, data.data(), kBytes);
    }
    lengths.push_back(std::filesystem::file_size(name));
    TPackedFile back;
    back.CreateOpenRead(name, 65536, 4);
    std::string got(kBytes, '\0');
    ASSERT_TRUE(back.ReadBlock(1, got.data(), kBytes)) << round;
    EXPECT_TRUE(got == data) << round;
  }
  // Two copies of block 1 (the new one and the space of the old), block 2,
  // and the header and directory.
  const uint64_t whole = uint64_t(2) * kBytes + small.size();
  for (size_t k = 1; k < lengths.size(); ++k) {
    EXPECT_GE(lengths[k], whole) << k;
    EXPECT_LT(lengths[k], whole + 4096) << k;
  }
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    f.DeleteBlock(1);
  }
  {
    // The commit after the delete still lists block 1's space as taken;
    // the next one lets it go.
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    f.WriteBlock(3, "x", 1);
  }
  EXPECT_LT(std::filesystem::file_size(name), uint64_t(kBytes) + small.size());
  TPackedFile back;
  back.CreateOpenRead(name, 65536, 4);
  EXPECT_EQ(back.GetBlockSize(1), 0);
  EXPECT_EQ(back.GetBlockSize(2), int64_t(small.size()));
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, WrittenPartsAndReservedRoomMatchAListAndAReservedBlockGrowsWhereItLies) {
  // Parts written into blocks and room reserved for them, in memory (the
  // plain layout) and in a result file (the directory layout), committed
  // and reopened now and then: every block reads as a list says; in the
  // directory layout a block rewritten and given room stays where it lies
  // while parts are written within that room, and no other block moves.
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "directory layout" : "plain layout");
    const std::string name = Path("parts.kve");
    auto open = [&] {
      auto f = std::make_unique<TPackedFile>();
      if (direct) f->CreateOpenDirect(name, 64, 4);
      else f->CreateSwapped(16, 3);
      return f;
    };
    auto f = open();
    std::vector<std::pair<uint16_t, std::string>> model;
    // Per id: the room reserved since the block was last rewritten whole
    // (0: none; what the last commit lists is never written over, so only
    // a block rewritten since takes parts in place).
    std::vector<int64_t> reserved(5, 0);
    std::vector<bool> rewritten(5, false);
    std::mt19937 rng(17);
    for (int step = 0; step < 600; ++step) {
      const uint16_t id = uint16_t(1 + rng() % 4);
      const int k = Find(model, id);
      const int64_t size = k < 0 ? 0 : int64_t(model[size_t(k)].second.size());
      std::vector<std::pair<uint16_t, int64_t>> places;
      for (const auto& [other, data] : model) {
        int64_t len;
        places.emplace_back(other, f->FindBlock(other, len));
      }
      bool mayMove = true;
      switch (rng() % 6) {
        case 0:
        case 1: {
          // Inside the block, across its end, right after it, or (refused
          // and nothing written) past it.
          const int64_t offset = 1 + int64_t(rng() % uint64_t(size + 3));
          const std::string d = Letters(rng, 1 + rng() % 60);
          mayMove = offset + int64_t(d.size()) - 1 > reserved[id];
          f->WriteBlockPart(id, offset, int64_t(d.size()), d.data());
          if (offset <= size + 1) {
            if (k < 0) rewritten[id] = true;
            if (k < 0) model.emplace_back(id, d);
            else model[size_t(k)].second.replace(size_t(offset - 1), d.size(), d);
          }
          break;
        }
        case 2: {
          const int64_t room = int64_t(rng() % 400);
          f->ReserveBlock(id, room);
          if (k >= 0 && rewritten[id]) reserved[id] = std::max(reserved[id], room);
          break;
        }
        case 3: {
          const std::string d = Letters(rng, rng() % 100);
          f->WriteBlock(id, d.data(), int64_t(d.size()));
          if (k < 0) model.emplace_back(id, d);
          else model[size_t(k)].second = d;
          rewritten[id] = true;
          reserved[id] = 0;
          break;
        }
        case 4:
          f->DeleteBlock(id);
          if (k >= 0) model.erase(model.begin() + k);
          rewritten[id] = false;
          reserved[id] = 0;
          break;
        case 5:
          // A commit lists the blocks: they move at their next change.
          if (rng() % 2) {
            f->Flush();
          } else {
            f.reset();
            f = open();
            if (!direct) model.clear();  // a store in memory goes with its container
          }
          std::fill(reserved.begin(), reserved.end(), 0);
          std::fill(rewritten.begin(), rewritten.end(), false);
          break;
      }
      if (direct) {
        for (const auto& [other, at] : places) {
          int64_t len;
          if (Find(model, other) >= 0 && (other != id || !mayMove)) {
            ASSERT_EQ(f->FindBlock(other, len), at) << "block " << other << " moved at " << step;
          }
        }
      }
      std::vector<std::pair<uint16_t, std::string>> got;
      for (const uint16_t b : f->BlockIds()) got.emplace_back(b, BlockData(*f, b));
      ASSERT_EQ(got, model) << step;
    }
    f.reset();
    if (direct) {
      EXPECT_EQ(Blocks(name), model);
    }
    std::filesystem::remove(name);
  }
}

namespace {

// A store that claims more records than its page holds: enough to drive a
// container's size arithmetic past 2 GiB without gigabytes of memory. It
// must be refused before a record is read.
class TClaimingStore : public TSwapFile {
 public:
  TClaimingStore(int32_t recordSize, int64_t claimed) {
    Create(recordSize);
    SetCount(claimed);
  }
  ~TClaimingStore() override { SetCount(0); }
};

}  // namespace

TEST_F(PackedFileTest, ABlockPastWhatItsLayoutHoldsIsRefusedWholeAndTheFileKeepsWhatItHeld) {
  // The plain layout's head holds a signed 32-bit length; the directory
  // layout takes blocks up to 2^60 bytes, beyond which the file would be too
  // large for any disk.
  constexpr int64_t kPlain = 2147483647, kDirect = int64_t(1) << 60;
  struct Case {
    const char* what;
    int32_t recordSize;
    // Records claimed by the store, or the record position written: in the
    // plain layout, in the directory layout.
    int64_t plain, direct;
    // What the directory layout says: the file too large, or (the store's
    // count head being 32 bits) the block limit.
    uint8_t directCode;
    std::function<void(TPackedFile&, TSwapFile&, int64_t)> write;
  };
  // Block 364 holds 16 bytes before each write.
  const Case cases[] = {
      {"a store saved as a block one record past the limit", 1 << 20, 2048, (kDirect >> 20) + 1, sweWrite,
       [](TPackedFile& f, TSwapFile& s, int64_t) { s.SaveToPacked(f, 364); }},
      {"a store appended behind the block's 16 bytes", 1, kPlain - 15, kDirect - 15, sweWrite,
       [](TPackedFile& f, TSwapFile& s, int64_t) { f.AppendSwapFile(364, s); }},
      {"a store whose records fit but not with their count head", 1, kPlain - 23, kPlain + 1, sweBlockLimit,
       [](TPackedFile& f, TSwapFile& s, int64_t) { f.AppendStore(364, s); }},
      {"one record written at a position past the limit", 1 << 20, 2048, (kDirect >> 20) + 1, sweWrite,
       [](TPackedFile& f, TSwapFile& s, int64_t j) { s.SaveToPackedAt(f, 364, j); }},
      {"one record at a position whose byte offset overflows", 1 << 20, int64_t(1) << 50, int64_t(1) << 50,
       sweWrite, [](TPackedFile& f, TSwapFile& s, int64_t j) { s.SaveToPackedAt(f, 364, j); }},
  };
  const std::string before(16, 'r');
  const std::vector<std::pair<uint16_t, std::string>> held{{340, "index"}, {364, before}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The positioned writes write a store of one record.
    const bool positioned = &c >= &cases[3];
    const std::string name = Path("results.kve");
    {
      TPackedFile f;
      f.CreateOpenDirect(name, 65536, 4);
      f.WriteStringBlock(340, "index");
      f.WriteStringBlock(364, before);
      f.Flush();
      TClaimingStore store(c.recordSize, positioned ? 1 : c.direct);
      try {
        c.write(f, store, c.direct);
        ADD_FAILURE() << "written";
      } catch (const ESwapFileError& e) {
        EXPECT_EQ(e.Code, c.directCode);
        EXPECT_EQ(e.Error, c.directCode == sweWrite ? EFBIG : 0);
        EXPECT_EQ(e.Path, name);
      }
      // Nothing of the refused write stands, and the container goes on.
      EXPECT_EQ(BlockData(f, 364), before);
      f.WriteStringBlock(400, "later");
    }
    std::vector<std::pair<uint16_t, std::string>> expected = held;
    expected.push_back({400, "later"});
    EXPECT_EQ(Blocks(name), expected);
    std::filesystem::remove(name);

    // The container in memory (the plain layout) refuses at 2 GiB.
    TPackedFile m;
    m.Create();
    m.WriteStringBlock(364, before);
    TClaimingStore store(c.recordSize, positioned ? 1 : c.plain);
    try {
      c.write(m, store, c.plain);
      ADD_FAILURE() << "written in memory";
    } catch (const ESwapFileError& e) {
      EXPECT_EQ(e.Code, sweBlockLimit);
    }
    EXPECT_EQ(m.BlockIds(), std::vector<uint16_t>{364});
    EXPECT_EQ(BlockData(m, 364), before);
  }
}

namespace {

using sparsefile::Directory;
using sparsefile::Head;
using sparsefile::Slot;

uint32_t SlotVersion(const std::string& file, int slot) {
  uint32_t v = 0;
  std::memcpy(&v, &file[size_t(6 + 64 * slot + 8)], 4);
  return v;
}

// Bytes of a file read at a 0-based position.
std::string ReadAt(const std::string& name, int64_t at, size_t n) {
  std::ifstream f(name, std::ios::binary);
  f.seekg(at);
  std::string s(n, '\0');
  f.read(s.data(), std::streamsize(n));
  return s;
}

}  // namespace

TEST_F(PackedFileTest, AnOrdinaryResultFileStaysByteForByteInTheFirstVersionOfTheLayout) {
  // A new file with one block: the header block (two slots of 64 bytes),
  // the block behind it, then the directory; the first commit's slot
  // (generation 1, no directory) stays in slot 1, the file's one (generation
  // 2) goes to slot 0. Worked from the layout, byte by byte (0-based):
  // header 0..133, block head 134..139 and data 140..144 (1-based data
  // position 141), directory head 145..150 and its 34 bytes 151..184.
  const std::string name = Path("results.kve");
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    f.WriteBlock(7, "seven", 5);
  }
  const std::string expected = Head(TPackedFile::kHeaderBlockId, 128) + Slot(1, 2, 152, 34) + Slot(1, 1, 0, 0) +
                               Head(7, 5) + "seven" + Directory({{7, 141, 5, 5}});
  ASSERT_EQ(expected.size(), 185u);
  EXPECT_EQ(ReadAll(name), expected);
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, ABlockWrittenAPartAtATimeHasItsWholeLengthInItsHeadOnceCommitted) {
  // The head before a block's data (its id and length) is written by the
  // commit, not by each part that grows the block: once committed it names
  // the whole length, however many parts made it.
  const std::string name = Path("parts-head.kve");
  int64_t pos = 0;
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 512, 4);
    f.WriteBlock(7, "", 0);
    f.ReserveBlock(7, 40);
    for (int k = 0; k < 10; ++k) f.WriteBlockPart(7, 4 * k + 1, 4, "abcd");
    int64_t len = 0;
    pos = f.FindBlock(7, len);
    ASSERT_EQ(len, 40);
  }
  const std::string bytes = ReadAll(name);
  ASSERT_GE(pos, 7);
  ASSERT_GE(int64_t(bytes.size()), pos - 1 + 40);
  EXPECT_EQ(bytes.substr(size_t(pos - 1 - 6), 6), Head(7, 40));
  EXPECT_EQ(bytes.substr(size_t(pos - 1), 8), "abcdabcd");
  std::filesystem::remove(name);
}

TEST_F(PackedFileTest, ABlockPastTwoGiBIsStoredInTheSecondVersionAndReadsBackToItsLastByte) {
  // A result file made by hand in the first version: block 364 of 2^31 - 8
  // bytes with room for 4096 more, sparse.
  constexpr int64_t kTwoGiB = int64_t(1) << 31;
  constexpr int64_t kLength = kTwoGiB - 8, kRoom = kLength + 4096;
  constexpr int64_t kData = sparsefile::kBlockData;
  const std::string name = Path("results.kve");
  sparsefile::MakeOneBlockFile(name, 364, kLength, kRoom, "tailtail");

  // Appended to past 2 GiB: the block takes its room in place.
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    ASSERT_TRUE(f.DirectoryLayout());
    ASSERT_EQ(f.GetBlockSize(364), kLength);
    f.AppendBytes(364, "0123456789abcdef", 16);
    EXPECT_EQ(f.GetBlockSize(364), kTwoGiB + 8);
  }
  // Both slots in the second version: the file's state for this reader,
  // and no slot a reader of the first version alone would take.
  const std::string header = ReadAt(name, 0, 134);
  EXPECT_EQ(SlotVersion(header, 0), 2u);
  EXPECT_EQ(SlotVersion(header, 1), 2u);
  EXPECT_EQ(header.substr(6, 64), header.substr(70, 64));
  {
    TPackedFile f;
    f.CreateOpenRead(name, 65536, 4);
    EXPECT_EQ(f.DamagedTailPosition(), 0);
    int64_t length = 0;
    EXPECT_EQ(f.FindBlock(364, length), kData);
    EXPECT_EQ(length, kTwoGiB + 8);
    std::string tail(24, '\0');
    ASSERT_TRUE(f.ReadBlockPart(364, kLength - 7, 24, tail.data()));
    EXPECT_EQ(tail, "tailtail0123456789abcdef");
    EXPECT_FALSE(f.ReadBlockPart(364, kLength - 7, 25, tail.data()));
    // A view of the block as records of 8 bytes reaches its last one.
    TSwapFile view;
    view.CreateOnBlock(f, 364, 8, 1024, 2, 0);
    EXPECT_EQ(view.Count(), (kTwoGiB + 8) / 8);
    char last[8];
    ASSERT_TRUE(view.Get(view.Count(), last));
    EXPECT_EQ(std::string(last, 8), "89abcdef");
  }

  // Cut back to 2^31 - 8 bytes: the next commit is in the first version again.
  {
    TPackedFile f;
    f.CreateOpenDirect(name, 65536, 4);
    f.DeleteBlockBytes(364, kLength + 1, 16);
  }
  const std::string cut = ReadAt(name, 0, 134);
  uint64_t generation = 0;
  std::memcpy(&generation, &cut[6 + 64 + 12], 8);
  EXPECT_EQ(generation, 3u);
  EXPECT_EQ(SlotVersion(cut, 1), 1u);
  {
    TPackedFile f;
    f.CreateOpenRead(name, 65536, 4);
    EXPECT_EQ(f.GetBlockSize(364), kLength);
    std::string tail(8, '\0');
    ASSERT_TRUE(f.ReadBlockPart(364, kLength - 7, 8, tail.data()));
    EXPECT_EQ(tail, "tailtail");
  }
  std::filesystem::remove(name);
}
