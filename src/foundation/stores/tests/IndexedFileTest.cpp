// One-to-many files keep every entry's run (or chain) intact while others
// grow, shrink or go, survive a trip through a packed file, and never follow
// a damaged header outside their data.
#include "foundation/stores/IndexedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "foundation/stores/BooleanAStack.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/tests/StoreFixture.h"

namespace {

#pragma pack(push, 1)
struct Entry {  // a header of 8 bytes and one user field
  int32_t first;
  int32_t count;
  int32_t tag;
};
#pragma pack(pop)

std::vector<int32_t> RunOf(const TIndexedFile& f, int64_t i) {
  std::vector<int32_t> out(static_cast<size_t>(f.GetSubCount(i)));
  f.GetSubItems(i, out.data());
  return out;
}

std::vector<int32_t> Chain(TChainFile& c, int64_t i) { return c.ChainValues(i); }

using V = std::vector<int32_t>;

}  // namespace

using IndexedFileTest = StoreTest;

TEST_F(IndexedFileTest, RunsMoveTogetherWhenOneChanges) {
  TLongIndexFile f;
  f.CreateSimple(sizeof(Entry), 4);
  Entry e{99, 99, 7};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f.Add(&e), k + 1);
    EXPECT_EQ(e.first, f.SubItemTotal() + 1);  // the stored record comes back
    EXPECT_EQ(e.count, 0);
    const int32_t vals[2] = {10 * (k + 1), 10 * (k + 1) + 1};
    f.AddSubItems(k + 1, 2, vals);  // the newest entry: appended at the end
  }
  EXPECT_EQ(RunOf(f, 3), (V{30, 31}));
  const int32_t more[3] = {1, 2, 3};
  f.AddSubItems(1, 3, more);  // the first: the other two runs move up
  EXPECT_EQ(RunOf(f, 1), (V{10, 11, 1, 2, 3}));
  EXPECT_EQ(RunOf(f, 2), (V{20, 21}));
  EXPECT_EQ(RunOf(f, 3), (V{30, 31}));
  f.GetItem(2, &e);
  EXPECT_EQ(e.first, 6);
  EXPECT_EQ(e.tag, 7);

  f.DeleteSubItems(1, 4, 100);  // only to the end of the run
  EXPECT_EQ(RunOf(f, 1), (V{10, 11, 1}));
  f.DeleteSubItems(1, 9, 1);  // beyond the run: nothing
  const int32_t x = 77;
  f.PutSubItem(2, 2 + 5, &x);  // beyond the run: appended as record 3
  EXPECT_EQ(RunOf(f, 2), (V{20, 21, 77}));
  f.PutSubItem(2, 1, &x);
  int32_t got = 0;
  EXPECT_TRUE(f.GetSubItem(2, 1, &got));
  EXPECT_EQ(got, 77);
  EXPECT_FALSE(f.GetSubItem(2, 4, &got));
  f.SetSubItems(3, 3, more);
  EXPECT_EQ(RunOf(f, 3), (V{1, 2, 3}));
  f.SetSubItems(3, 3, more + 0);  // same length: in place
  EXPECT_EQ(f.SubItemTotal(), 9);
  f.Delete(1);
  EXPECT_EQ(f.Count(), 2);
  EXPECT_EQ(RunOf(f, 1), (V{77, 21, 77}));
  EXPECT_EQ(RunOf(f, 2), (V{1, 2, 3}));
  EXPECT_EQ(f.SubItemTotal(), 6);
  f.Add(&e);
  f.Delete(3);  // an empty run: only the index record goes
  EXPECT_EQ(f.SubItemTotal(), 6);
  EXPECT_EQ(f.GetSubCount(9), 0);  // beyond the count: empty
}

TEST_F(IndexedFileTest, CountFieldLimitsTheRun) {
  TByteIndexFile b;
  b.CreateSimple(5, 1);
  uint8_t rec[5] = {};
  b.Add(rec);
  std::vector<uint8_t> bytes(256, 3);
  b.AddSubItems(1, 255, bytes.data());
  EXPECT_EQ(b.GetSubCount(1), 255);
  EXPECT_THROW(b.AddSubItem(1, bytes.data()), std::length_error);
  EXPECT_EQ(b.GetSubCount(1), 255);  // refused before anything changed
  EXPECT_EQ(b.SubItemTotal(), 255);
  TWordIndexFile w;
  w.CreateFull(6, 0, 0, 1, 0, 0);
  w.Add(rec);
  EXPECT_EQ(w.MaxRun(), 65535);
}

TEST_F(IndexedFileTest, FilteringSeesOldNumbersAndLeavesRunsInOrder) {
  TLongIndexFile f;
  f.CreateFull(sizeof(Entry), 4, 2, 4, 4, 2);  // paged on both sides
  Entry e{};
  for (int32_t k = 1; k <= 6; ++k) {
    e.tag = k;
    f.Add(&e);
  }
  for (int32_t k = 6; k >= 1; --k)  // runs in reverse order in the data
    for (int32_t j = 1; j <= k; ++j) {
      const int32_t v = 10 * k + j;
      f.AddSubItem(k, &v);
    }
  std::vector<int64_t> seen;
  EXPECT_EQ(f.DeleteWhere(nullptr, [&](int64_t i, void* rec, void*) {
              seen.push_back(i);
              return static_cast<Entry*>(rec)->tag % 2 == 0;
            }), 3);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(f.Count(), 3);
  EXPECT_EQ(RunOf(f, 2), (V{31, 32, 33}));
  f.DeleteSubItemsWhere(nullptr, [](int64_t i, int64_t j, void*, void* rec) {
    int32_t v;
    std::memcpy(&v, rec, 4);
    v += 100;
    std::memcpy(rec, &v, 4);
    return i == 3 && j % 2 == 1;
  });
  EXPECT_EQ(RunOf(f, 1), (V{111}));
  EXPECT_EQ(RunOf(f, 2), (V{131, 132, 133}));
  EXPECT_EQ(RunOf(f, 3), (V{152, 154}));
  f.GetItem(3, &e);
  EXPECT_EQ(e.first, 5);  // contiguous, in entry order
}

TEST_F(IndexedFileTest, StringsBlobsAndSets) {
  TSwapString s;
  s.Create();
  EXPECT_EQ(s.Add("beam"), 1);
  EXPECT_EQ(s.Add("column"), 2);
  Entry e;
  s.GetItem(1, &e);
  s.SetString(1, "bm");  // shorter: same first record
  Entry after;
  s.GetItem(1, &after);
  EXPECT_EQ(after.first, e.first);
  EXPECT_EQ(s.GetString(1), "bm");
  s.SetString(1, "longer beam");  // longer: moves to the end of the data
  s.GetItem(1, &after);
  EXPECT_EQ(after.first, 11);
  EXPECT_EQ(s.GetString(1), "longer beam");
  EXPECT_EQ(s.GetString(2), "column");
  s.SetString(4, "far");
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(s.GetString(3), "");
  TSwapString copy;
  copy.Create();
  copy.Assign(s);
  EXPECT_EQ(copy.GetString(4), "far");

  TVariableRecFile v;
  v.Create(0, 0, 0, 0);
  std::istringstream in(std::string("blob\0data", 9));
  EXPECT_EQ(v.AddStream(in), 1);
  std::ostringstream out;
  v.GetStream(1, out);
  EXPECT_EQ(out.str(), std::string("blob\0data", 9));
  std::istringstream empty("");
  v.SetStream(1, empty);
  EXPECT_EQ(v.GetSubCount(1), 0);

  TBoolIndex b;
  b.Create(8);
  uint8_t rec[8] = {};
  b.Add(rec);
  b.Add(rec);
  const int32_t set[3] = {2, 5, 7};
  b.AddSubItems(1, 3, set);
  const int32_t other[2] = {5, 9};
  b.AddSubItems(2, 2, other);
  b.RemoveValue(5);
  EXPECT_EQ(RunOf(b, 1), (V{2, 6}));
  EXPECT_EQ(RunOf(b, 2), (V{8}));
  TSwapLong map;
  map.Create();
  for (int32_t x = 1; x <= 6; ++x) map.Add(x == 2 ? 0 : x * 10);
  b.Renumber(map);  // 2 maps to 0 and 8 lies outside: both go
  EXPECT_EQ(RunOf(b, 1), (V{60}));
  EXPECT_EQ(RunOf(b, 2), V{});
}

TEST_F(IndexedFileTest, ChainsLinkUnlinkWalkAndCompact) {
  TChainFile c;
  c.CreateDefault();
  uint8_t head[12] = {};
  for (int k = 0; k < 3; ++k) c.Add(head);
  for (int32_t v = 1; v <= 6; ++v) c.Append(1 + (v % 3), &v);  // interleaved
  EXPECT_EQ(Chain(c, 1), (V{3, 6}));
  EXPECT_EQ(Chain(c, 2), (V{1, 4}));
  EXPECT_EQ(Chain(c, 0), V{});
  EXPECT_EQ(Chain(c, 4), V{});  // beyond the count
  EXPECT_EQ(c.GetChainCount(3), 2);
  const int32_t last = 6;
  EXPECT_TRUE(c.RemoveRecord(1, &last));  // the last: the header's last moves back
  ChainHeader h;
  c.GetItem(1, &h);
  EXPECT_EQ(h.last, h.first);
  const int32_t seven = 7;
  c.Append(1, &seven);
  EXPECT_EQ(Chain(c, 1), (V{3, 7}));
  const int32_t three = 3;
  EXPECT_TRUE(c.RemoveRecord(1, &three));
  EXPECT_TRUE(c.RemoveRecord(1, &seven));
  EXPECT_EQ(c.GetChainCount(1), 0);
  EXPECT_FALSE(c.RemoveRecord(1, &seven));
  c.Append(1, &seven);
  EXPECT_EQ(Chain(c, 1), (V{7}));
  c.ClearChain(3);
  EXPECT_EQ(Chain(c, 3), V{});

  const int64_t before = c.SubItemTotal();
  ASSERT_TRUE(c.Compact());
  EXPECT_EQ(Chain(c, 1), (V{7}));
  EXPECT_EQ(Chain(c, 2), (V{1, 4}));
  EXPECT_EQ(c.SubItemTotal(), before);  // the data keeps its old count
  c.GetItem(2, &h);
  EXPECT_EQ(h.first, 2);  // chain 1 first, then chain 2, contiguous
  EXPECT_EQ(h.last, 3);

  // Damaged links that loop end the walk instead of running forever.
  int32_t loop[2] = {1, 0};
  c.PutDataRecord(1, loop);
  EXPECT_LE(Chain(c, 1).size(), size_t(c.SubItemTotal()));
}

// Appending many at once leaves the bytes one Append after another leaves:
// on empty and on started chains, heads outside the table skipped.
TEST_F(IndexedFileTest, AppendEachLeavesWhatAppendsInTurnLeave) {
  const std::vector<int32_t> heads = {2, 1, 2, 0, 4, 3, 2, 9, 1, 2};
  std::vector<int32_t> values(heads.size());
  for (size_t k = 0; k < values.size(); ++k) values[k] = int32_t(100 + k);
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "started chains" : "empty chains");
    TChainFile a, b;
    for (TChainFile* c : {&a, &b}) {
      c->CreateDefault();
      uint8_t head[12] = {};
      for (int k = 0; k < 4; ++k) c->Add(head);
      if (started)
        for (int32_t v = 1; v <= 3; ++v) c->Append(v, &v);
    }
    for (size_t k = 0; k < heads.size(); ++k) a.Append(heads[k], &values[k]);
    b.AppendEach(heads, values);
    EXPECT_TRUE(b.IndexStore().SameAs(a.IndexStore()));
    EXPECT_TRUE(b.DataStore().SameAs(a.DataStore()));
    EXPECT_EQ(Chain(b, 1), started ? (V{1, 101, 108}) : (V{101, 108}));
    EXPECT_EQ(Chain(b, 4), V{104});
  }
}

// A chain's values read at once are those a walk step by step reads, on
// data held in memory and on paged data alike, with the walk left where the
// steps leave it: intact, with a count that says more or fewer records than
// the links reach, and with links that loop.
TEST_F(IndexedFileTest, ChainValuesReadWhatAWalkReads) {
  enum Damage { kIntact, kCountTooSmall, kCountTooLarge, kLoop };
  struct Case {
    const char* name;
    Damage damage;
  };
  const Case cases[] = {{"intact", kIntact}, {"count too small", kCountTooSmall},
                        {"count too large", kCountTooLarge}, {"looping links", kLoop}};
  for (const bool paged : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(paged ? "paged " : "in memory ") + k.name);
      TChainFile c;
      if (paged) c.CreateFull(12, 4, 2, 8, 4, 2);
      else c.CreateDefault();
      uint8_t head[12] = {};
      for (int i = 0; i < 3; ++i) c.Add(head);
      // Chain 2 holds 0, 3, 6, ..., 27 in records 1, 4, 7, ...
      for (int32_t v = 0; v < 30; ++v) c.Append(1 + (v + 1) % 3, &v);
      ASSERT_EQ(c.DataStore().InMemory(), !paged);
      V expected = {0, 3, 6, 9, 12, 15, 18, 21, 24, 27};
      ChainHeader h{};
      c.GetItem(2, &h);
      if (k.damage == kCountTooSmall) h.count = 4;  // the walk follows the links
      if (k.damage == kCountTooLarge) h.count = 40;
      c.PutItem(2, &h);
      if (k.damage == kLoop) {
        int32_t back[2] = {4, 12};  // the fifth record of the chain links back to its second
        c.PutDataRecord(13, back);
        expected.clear();
        for (int32_t v = 0; int64_t(expected.size()) < c.SubItemTotal(); v = v == 12 ? 3 : v + 3)
          expected.push_back(v);
      }
      EXPECT_EQ(c.ChainValues(2), expected);
      const TChainFile::WalkState after = c.GetWalk();
      // Read into storage that held a longer answer, then a chain past the
      // last: nothing of the earlier answer is left.
      V reused(50, -1);
      c.ChainValues(2, reused);
      EXPECT_EQ(reused, expected);
      c.ChainValues(c.Count() + 1, reused);
      EXPECT_TRUE(reused.empty());
      V walked;
      c.First(2);
      for (int32_t v = 0; c.NextPayload(&v) != 0;) walked.push_back(v);
      EXPECT_EQ(walked, expected);
      const TChainFile::WalkState steps = c.GetWalk();
      EXPECT_EQ(after.current, steps.current);
      EXPECT_EQ(after.next, steps.next);
      EXPECT_EQ(after.steps, steps.steps);
    }
  }
}

TEST_F(IndexedFileTest, FilesTravelThroughPackedBlocks) {
  struct Remove {  // after the container, whose last save would make it again
    std::string name;
    ~Remove() { std::filesystem::remove(name); }
  } removeAfter{Path("tables.kvs")};
  TPackedFile p;
  p.CreateOpen(Path("tables.kvs"), 0, 0);
  TLongIndexFile f;
  f.CreatePaged(sizeof(Entry), 4, 4, 8);
  Entry e{0, 0, 0};
  for (int32_t k = 1; k <= 20; ++k) {
    e.tag = k;
    f.Add(&e);
    for (int32_t j = 0; j < k; ++j) f.AddSubItem(k, &j);
  }
  f.SaveToPacked(p, 10, 11);
  TChainFile c;
  c.CreateFull(16, 4, 2, 8, 4, 2);
  uint8_t head[16] = {};
  for (int k = 0; k < 5; ++k) c.Add(head);
  for (int32_t v = 0; v < 40; ++v) c.Append(1 + v % 5, &v);
  c.SaveToPacked(p, 20, 21);

  TLongIndexFile g;
  g.CreateSimple(sizeof(Entry), 4);
  g.LoadFromPacked(p, 10, 11);
  ASSERT_EQ(g.Count(), 20);
  for (int32_t k = 1; k <= 20; ++k) ASSERT_EQ(RunOf(g, k), RunOf(f, k));
  TLongIndexFile view;  // read-only on the blocks themselves
  view.CreateOnBlocks(p, 10, sizeof(Entry), 4, 2, 11, 4, 16, 2, 0, 0);
  EXPECT_EQ(RunOf(view, 17), RunOf(f, 17));
  view.AddSubItem(17, &e);
  view.Delete(1);
  EXPECT_EQ(view.Count(), 20);
  EXPECT_EQ(view.GetSubCount(17), 17);
  TChainFile d;
  d.Create(16, 8);
  d.LoadFromPacked(p, 20, 21);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(Chain(d, k), Chain(c, k));

  // An index whose runs point outside its data reads them as empty, and a
  // write through such an entry cannot stretch the data to the claimed place.
  Entry bad[2] = {{2000000000, 5, 0}, {-4, 3, 0}};
  p.WriteBlock(30, bad, sizeof bad);
  const int32_t few[2] = {1, 2};
  p.WriteBlock(31, few, sizeof few);
  TLongIndexFile h;
  h.CreateSimple(sizeof(Entry), 4);
  h.LoadFromPacked(p, 30, 31);
  EXPECT_EQ(h.GetSubCount(1), 0);
  EXPECT_EQ(h.GetSubCount(2), 0);
  const int32_t v = 5;
  h.PutSubItem(1, 3, &v);
  EXPECT_EQ(h.SubItemTotal(), 3);
}

// The boolean stack: runs come back last in, first out with their own
// lengths; popping an empty stack answers false and leaves the target alone.
TEST(BooleanAStack, PopsRunsInReverseOrderWithTheirLengths) {
  TBooleanAStack s;
  s.Create();
  s.Push(std::vector<uint8_t>{1, 0, 1});
  s.Push(std::vector<uint8_t>{});
  s.Push(std::vector<uint8_t>{0, 1});
  EXPECT_EQ(s.Count(), 3);
  std::vector<uint8_t> v{9};
  ASSERT_TRUE(s.Pop(v));
  EXPECT_EQ(v, (std::vector<uint8_t>{0, 1}));
  ASSERT_TRUE(s.Pop(v));
  EXPECT_TRUE(v.empty());
  TSwapBool b;
  b.Create();
  ASSERT_TRUE(s.Pop(b));
  ASSERT_EQ(b.Count(), 3);
  EXPECT_TRUE(b.GetValue(1) && !b.GetValue(2) && b.GetValue(3));
  EXPECT_FALSE(s.Pop(b));
  EXPECT_EQ(b.Count(), 3);
  std::vector<uint8_t> kept{7, 7};
  EXPECT_FALSE(s.Pop(kept));
  EXPECT_EQ(kept, (std::vector<uint8_t>{7, 7}));
  EXPECT_EQ(s.SubItemTotal(), 0);
}
